// The one cache of named sprite frames. Frame sheets are property lists: a
// "frames" dictionary (name -> frame) and a "metadata" dictionary whose
// "format" (0 to 3) says how a frame is written and whose "textureFileName"
// names the sheet's image beside the sheet file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCValue.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// Whether a file name read from a resource file (a sheet's image, a map's
// tileset) stays inside the folder it is read relative to: not empty, not
// absolute, no ".." part, no zero byte.
bool ResourceNameStaysInside(const std::string& name);
// The folder part of a path with its trailing '/', or "".
std::string ResourceFolderOf(const std::string& path);
// A character-map description (a plist with textureFilename, itemWidth,
// itemHeight and firstChar), its image named by its path beside the
// description. False when the file is no such description or its image name
// leaves the folder.
struct CharMapDescription {
    std::string image;
    int itemWidth = 0;
    int itemHeight = 0;
    int firstChar = 0;
};
bool ReadCharMapDescription(const std::string& file, CharMapDescription& out);

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    ~SpriteFrameCache() override;

    // Forgets every frame and every loaded sheet.
    bool init();

    // Image: the metadata's texture name, else the sheet's name with ".png".
    // A sheet already loaded is not read again.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The sheet given as its text.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    // Retained under the name (replacing a frame of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Reads a loaded sheet again (its frames are replaced); false when the
    // sheet was not loaded or cannot be read.
    bool reloadTexture(const std::string& plist);

    void removeSpriteFrames();
    // Frames nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // Null (logged) when no frame has the name.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    // Adds the frames of a parsed sheet; returns the names added.
    std::vector<std::string> addFramesFromDictionary(const ValueMap& dict, Texture2D* texture);
    void removeFramesFromDictionary(const ValueMap& dict);

    std::map<std::string, SpriteFrame*> _frames;
    std::set<std::string> _loadedFiles;
    std::map<std::string, std::vector<std::string>> _framesOfFile;
};

}  // namespace cocos2d
