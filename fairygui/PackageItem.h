// One resource of a loaded package: an image, movie clip, component, font,
// atlas, sound, skeleton or other file, with its data and assets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {
class Animation;
class SpriteFrame;
class Texture2D;
}

namespace fairygui {

class BitmapFont;
class ByteBuffer;
class GObject;
class PackageItem;
class UIPackage;
struct PixelHitData;

enum class PackageItemKind : int32_t {
    IMAGE = 0,
    MOVIECLIP = 1,
    SOUND = 2,
    COMPONENT = 3,
    ATLAS = 4,
    FONT = 5,
    RESERVED = 6,
    MISC = 7,
    ANY = 8,  // only as the wildcard of asset lookups
    SKELETON = 9,
    SKELETON_OTHER = 10,
};

// Makes the object for a component item in place of its class; clearing the
// handled flag makes a null result stand.
using ItemExtensionCreator = std::function<GObject*(PackageItem* item, bool& handled)>;

class PackageItem : public cocos2d::Ref {
public:
    PackageItem();
    ~PackageItem() override;

    // Asks the owner for the item's asset.
    void load();
    // The variant of the current branch, or this item.
    PackageItem* getBranch();
    // The variant for the root's content scale level (`ContentScale::level`), or this item.
    PackageItem* pickScaledItem();
    // What an image, movie clip or loader shows of this item: the scaled variant of the
    // branch variant, whose size becomes the source size. Null, with one log line, when a
    // variant id names no item of the package (damaged data); nothing is drawn then.
    PackageItem* pickDisplayItem(cocos2d::Size& sourceSize);

    UIPackage* owner = nullptr;
    PackageItemKind type = PackageItemKind::IMAGE;
    int32_t objectKind = 9;
    std::string id;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::string file;
    std::unique_ptr<ByteBuffer> rawData;
    std::unique_ptr<std::vector<std::string>> branches;
    std::unique_ptr<std::vector<std::string>> highResolution;
    cocos2d::Texture2D* texture = nullptr;  // one reference held
    // Assets, built on first request and held (one reference each).
    cocos2d::SpriteFrame* spriteFrame = nullptr;  // images
    cocos2d::Animation* animation = nullptr;      // movie clips
    float repeatDelay = 0;                        // movie clips, seconds
    bool swing = false;                           // movie clips
    std::unique_ptr<cocos2d::Rect> scale9Grid;
    bool scaleByTile = false;
    int32_t tileGridIndice = 0;
    std::shared_ptr<const PixelHitData> pixelHitTestData;  // shared with the hit areas made from it
    ItemExtensionCreator extensionCreator;
    std::unique_ptr<cocos2d::Vec2> skeletonAnchor;
    // Font items: built on first request; the item holds one reference to the
    // font's atlas (which keeps the font).
    BitmapFont* bitmapFont = nullptr;

    void setTexture(cocos2d::Texture2D* value);
};

// Points `slot` at `item`, holding it: objects made from a package's items
// may outlive the package (which then leaves its items naming no package).
inline void HoldItem(PackageItem*& slot, PackageItem* item) {
    if (item != nullptr) item->retain();
    if (slot != nullptr) slot->release();
    slot = item;
}

}  // namespace fairygui
