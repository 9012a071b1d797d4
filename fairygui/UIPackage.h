// Loaded packages: the process-wide registry, resource URLs, the branch in
// use, package variables, object creation from items and item assets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "engine/CCGeometry.h"
#include "engine/CCRef.h"
#include "fairygui/PackageItem.h"

namespace cocos2d {
class SpriteFrame;
class Texture2D;
}

namespace fairygui {

class ByteBuffer;
class GObject;

// A rectangle of an atlas that an image, movie-clip frame or glyph uses.
struct SpriteInfo {
    PackageItem* atlas = nullptr;
    cocos2d::Rect rect;
    cocos2d::Size originalSize;
    cocos2d::Vec2 offset;
    bool rotated = false;
};

class UIPackage : public cocos2d::Ref {
public:
    static const std::string URL_PREFIX;  // "ui://"

    UIPackage();
    ~UIPackage() override;

    // ----- registry -----
    // `assetPath` without ".fui"; the registered package when already loaded.
    static UIPackage* addPackage(const std::string& assetPath);
    static void removePackage(const std::string& idOrName);
    static void removeAllPackages();
    // By id or asset path.
    static UIPackage* getById(const std::string& id);
    static UIPackage* getByName(const std::string& name);
    static const std::vector<UIPackage*>& getPackages() { return _packageList; }
    // Moves on whenever a package is destroyed (its items' addresses may be
    // reused): an item once found to have a URL still has it while this is
    // unchanged.
    static uint64_t generation() { return _generation; }

    // ----- URLs and objects -----
    static GObject* createObject(const std::string& pkgName, const std::string& resName);
    static GObject* createObjectFromURL(const std::string& url);
    static PackageItem* getItemByURL(const std::string& url);
    static std::string normalizeURL(const std::string& url);
    static std::string getItemPkg(const std::string& pkgName, const std::string& resName);
    static cocos2d::Ref* getItemAssetPkg(const std::string& pkgName, const std::string& resName,
                                         PackageItemKind type);
    static cocos2d::Ref* getItemAssetByURL(const std::string& url, PackageItemKind type);
    static cocos2d::Texture2D* getEmptyTexture() { return _emptyTexture; }

    // ----- branch and variables -----
    static const std::string& getBranch() { return _branch; }
    static void setBranch(const std::string& value);
    // Empty when the variable is not set.
    static const std::string& getVar(const std::string& key);
    static void setVar(const std::string& key, const std::string& value) { _vars[key] = value; }

    // Above 0 while createObject builds an object from its item.
    static int constructingDepth;

    // ----- one package -----
    const std::string& getId() const { return _id; }
    const std::string& getName() const { return _name; }
    const std::string& getAssetPath() const { return _assetPath; }
    // Whether a script added the package: its files (atlases, sounds) load
    // later, on whatever frame first needs them, under the scripts' rule then.
    const cocos2d::FileUtils::ScriptOrigin& getScriptOrigin() const { return _origin; }
    PackageItem* getItem(const std::string& itemId) const;
    PackageItem* getItemByName(const std::string& itemName) const;
    const std::vector<PackageItem*>& getItems() const { return _items; }
    const SpriteInfo* getSprite(const std::string& spriteId) const;
    const std::vector<std::string>& getBranches() const { return _branches; }
    int getBranchIndex() const { return _branchIndex; }
    const std::vector<std::map<std::string, std::string>>& getDependencies() const { return _dependencies; }
    // Built on first request and kept by the item: image -> sprite frame,
    // movie clip -> animation, atlas -> texture; null for other types.
    cocos2d::Ref* getItemAsset(PackageItem* item);
    // A new (autoreleased) sprite frame for a sprite record.
    cocos2d::SpriteFrame* makeSpriteFrame(const SpriteInfo& sprite);
    // Made through the item's extension or the factory, then built from the item.
    GObject* createObject(PackageItem* item);

    // Reads a whole package file image; false (with a log line) when it is
    // malformed. Public so tools and fuzzing can read bytes without a file.
    bool loadPackage(ByteBuffer* buffer, const std::string& assetPath);

private:
    void loadAtlas(PackageItem* item);
    // False when the data is damaged (the item then has no animation).
    bool buildMovieClip(PackageItem* item);
    void buildFont(PackageItem* item);

    std::string _id;
    std::string _name;
    std::string _assetPath;
    cocos2d::FileUtils::ScriptOrigin _origin;
    std::vector<PackageItem*> _items;
    std::map<std::string, PackageItem*> _itemsById;
    std::map<std::string, PackageItem*> _itemsByName;
    std::map<std::string, std::unique_ptr<SpriteInfo>> _sprites;
    std::vector<std::string> _stringTable;
    std::vector<std::map<std::string, std::string>> _dependencies;
    std::vector<std::string> _branches;
    int _branchIndex = -1;

    static std::map<std::string, UIPackage*> _packagesById;
    static std::map<std::string, UIPackage*> _packagesByName;
    static std::vector<UIPackage*> _packageList;
    static cocos2d::Texture2D* _emptyTexture;
    static std::string _branch;
    static std::map<std::string, std::string> _vars;
    static inline uint64_t _generation = 0;
};

}  // namespace fairygui
