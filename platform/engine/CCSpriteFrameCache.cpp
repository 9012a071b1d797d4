/*
 * Loads frame sheets into one map from name to retained SpriteFrame and drops frames again by
 * name, sheet, texture or disuse. The file loaders pass control along: the one-argument overload
 * settles the image path, the next fetches the texture, and the last parses the sheet and records
 * its names. _frames holds the references, _loadedFiles answers whether a sheet is loaded, and
 * _framesOfFile lists the names a sheet brought so they can be removed together. The free
 * functions at the top read plist fields and build image paths that stay beside the description
 * file.
 */
#include "engine/CCSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

SpriteFrameCache* g_spriteFrameCache = nullptr;

// Up to `count` numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order;
// false when there are fewer or one is not finite.
bool SheetNumbers(const std::string& text, float* out, int count) {
    // Braces, commas and spaces are stepped over, so "{{2,3},{40,20}}" with a count of 4 gives 2,
    // 3, 40, 20, and with a count of 2 stops after 2, 3. On false, out may already be partly
    // written.
    int found = 0;
    const char* p = text.c_str();
    while (*p != '\0' && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // A lone sign or dot parses as no number and leaves end at p; without this step the
            // loop would stay on that character for ever.
            if (end == p) {
                ++p;
                continue;
            }
            // Text such as "1e999" overflows to infinity and is refused here, as is any size above
            // ten million.
            if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
            out[found++] = static_cast<float>(v);
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

// Hands back a shared empty Value for a missing key, so callers can test the type or convert
// without a lookup of their own. The result refers into the map, which must outlive it.
const Value& SheetField(const ValueMap& m, const char* key) {
    static const Value kNone;
    const auto it = m.find(key);
    return it == m.end() ? kNone : it->second;
}

}  // namespace

bool ResourceNameStaysInside(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/' || name[0] == '\\') return false;
    // Refuses a drive prefix such as "C:", which would make the name absolute without a leading
    // slash.
    if (name.size() > 1 && name[1] == ':') return false;
    size_t start = 0;
    // Each part between slashes of either kind is compared as a whole: "a/../b" fails at its
    // second part, while "a..b" passes. The last part ends at the end of the name, and start then
    // moves past it, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// "sheets/hero.plist" gives "sheets/", ready to have a file name appended. A backslash does not
// count as a separator here.
std::string ResourceFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadCharMapDescription(const std::string& file, CharMapDescription& out) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(file);
    const ValueMap dict = fu->getValueMapFromFile(full);
    const auto get = [&dict](const char* key) {
        const auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    const std::string image = get("textureFilename").asString();
    // Checked before anything is written, so out keeps its values when the result is false.
    if (dict.empty() || !ResourceNameStaysInside(image)) return false;
    // The folder comes from the resolved path, or from the path as given when the lookup found
    // none.
    out.image = ResourceFolderOf(full.empty() ? file : full) + image;
    out.itemWidth = get("itemWidth").asInt();
    out.itemHeight = get("itemHeight").asInt();
    out.firstChar = get("firstChar").asInt();
    return true;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (g_spriteFrameCache == nullptr) {
        g_spriteFrameCache = new SpriteFrameCache();
        g_spriteFrameCache->init();
    }
    return g_spriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (g_spriteFrameCache == nullptr) return;
    SpriteFrameCache* cache = g_spriteFrameCache;
    // Cleared before the release, so a getInstance call made during the teardown cannot return the
    // cache being destroyed.
    g_spriteFrameCache = nullptr;
    cache->release();
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::init() {
    removeSpriteFrames();
    return true;
}

// A frame that cannot be read is skipped and the others still load; a missing frames dictionary or
// an unsupported format refuses the whole sheet. The returned names include aliases, so that
// removal by sheet finds those too.
std::vector<std::string> SpriteFrameCache::addFramesFromDictionary(const ValueMap& dict, Texture2D* texture) {
    std::vector<std::string> added;
    const Value& framesValue = SheetField(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: the sheet has no frames dictionary");
        return added;
    }
    // A sheet without a metadata dictionary is read as format 0.
    int format = 0;
    const Value& meta = SheetField(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) format = SheetField(meta.asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet format %d is not supported", format);
        return added;
    }
    for (const auto& [name, value] : framesValue.asValueMap()) {
        if (value.getType() != Value::Type::MAP) continue;
        const ValueMap& f = value.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        float n[4] = {0, 0, 0, 0};
        std::vector<std::string> aliases;
        // Format 0 writes every number under its own key. Formats 1 to 3 write them as brace
        // texts, with format 3 using other key names; rotation is read from format 2 on and
        // aliases in format 3 alone.
        if (format == 0) {
            rect = Rect(SheetField(f, "x").asFloat(), SheetField(f, "y").asFloat(), SheetField(f, "width").asFloat(),
                        SheetField(f, "height").asFloat());
            offset = Vec2(SheetField(f, "offsetX").asFloat(), SheetField(f, "offsetY").asFloat());
            // The sign of the untrimmed size is dropped: -60 is read as 60.
            original = Size(std::fabs(SheetField(f, "originalWidth").asFloat()),
                            std::fabs(SheetField(f, "originalHeight").asFloat()));
        } else {
            const bool v3 = format == 3;
            if (!SheetNumbers(SheetField(f, v3 ? "textureRect" : "frame").asString(), n, 4)) {
                log("SpriteFrameCache: frame '%s' has no readable rectangle", name.c_str());
                continue;
            }
            // Must be taken before the next reads, which overwrite n[0] and n[1].
            rect = Rect(n[0], n[1], n[2], n[3]);
            // An unreadable offset leaves zero, and an unreadable source size falls back to the
            // rectangle's own size, as for an untrimmed frame.
            if (SheetNumbers(SheetField(f, v3 ? "spriteOffset" : "offset").asString(), n, 2)) offset = Vec2(n[0], n[1]);
            if (SheetNumbers(SheetField(f, v3 ? "spriteSourceSize" : "sourceSize").asString(), n, 2))
                original = Size(n[0], n[1]);
            else
                original = rect.size;
            if (format >= 2) rotated = SheetField(f, v3 ? "textureRotated" : "rotated").asBool();
            if (v3) {
                const Value& al = SheetField(f, "aliases");
                if (al.getType() == Value::Type::VECTOR)
                    for (const Value& a : al.asValueVector()) aliases.push_back(a.asString());
            }
        }
        // Format 0 numbers have not been through SheetNumbers, so finiteness is tested here for
        // them. A NaN would pass the comparisons with zero, hence the separate isfinite calls.
        // Zero sizes are accepted.
        if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || rect.size.width < 0 || rect.size.height < 0 ||
            !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height)) {
            log("SpriteFrameCache: frame '%s' has a bad rectangle", name.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        added.push_back(name);
        // An alias is the same frame object under another name, with one more reference held for
        // it.
        for (const std::string& alias : aliases) {
            addSpriteFrame(frame, alias);
            added.push_back(alias);
        }
    }
    return added;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(plist);
    // Parsed here just for the image name; the overload that takes a texture reads the sheet again
    // for its frames.
    const ValueMap dict = fu->getValueMapFromFile(full);
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read the sheet '%s'", plist.c_str());
        return;
    }
    std::string texturePath;
    const Value& meta = SheetField(dict, "metadata");
    if (meta.getType() == Value::Type::MAP) {
        const std::string named = SheetField(meta.asValueMap(), "textureFileName").asString();
        if (!named.empty()) {
            if (!ResourceNameStaysInside(named)) {
                log("SpriteFrameCache: the sheet '%s' names an image outside its folder", plist.c_str());
                // A refused name ends the load; the ".png" fallback below is for sheets that name
                // no image.
                return;
            }
            texturePath = ResourceFolderOf(full.empty() ? plist : full) + named;
        }
    }
    if (texturePath.empty()) {
        texturePath = plist;
        const size_t dot = texturePath.find_last_of('.');
        const size_t slash = texturePath.find_last_of('/');
        // A dot counts as an extension only after the last slash: "ui/hero.plist" becomes
        // "ui/hero.png", and "ui.v2/hero" becomes "ui.v2/hero.png".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) texturePath.erase(dot);
        texturePath += ".png";
    }
    addSpriteFramesWithFile(plist, texturePath);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    // Repeated in each overload because callers may enter at any of the three.
    if (isSpriteFramesWithFileLoaded(plist)) return;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr && !textureFileName.empty() ? cache->addImage(textureFileName) : nullptr;
    if (texture == nullptr) {
        log("SpriteFrameCache: cannot load the image '%s' of the sheet '%s'", textureFileName.c_str(), plist.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* fu = FileUtils::getInstance();
    const ValueMap dict = fu->getValueMapFromFile(fu->fullPathForFilename(plist));
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read the sheet '%s'", plist.c_str());
        return;
    }
    std::vector<std::string> names = addFramesFromDictionary(dict, texture);
    // A sheet that gave no frames is not recorded as loaded, so a later call tries it again.
    if (names.empty()) return;
    _loadedFiles.insert(plist);
    _framesOfFile[plist] = std::move(names);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    // The parser takes its length as an int, so longer text is refused before the cast below could
    // overflow.
    if (plistContent.size() > static_cast<size_t>(INT32_MAX)) return;
    const ValueMap dict =
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    if (dict.empty()) {
        log("SpriteFrameCache: the sheet text is not a property list");
        return;
    }
    // The returned names are dropped: a sheet given as text has no file name to be recorded under,
    // and isSpriteFramesWithFileLoaded does not know of it.
    addFramesFromDictionary(dict, texture);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (frame == nullptr) return;
    // Comes before the release below, so adding the same frame again under its own name cannot
    // free it in between.
    frame->retain();
    auto it = _frames.find(frameName);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(frameName, frame);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) != 0;
}

bool SpriteFrameCache::reloadTexture(const std::string& plist) {
    if (!isSpriteFramesWithFileLoaded(plist)) return false;
    // Has to come first, since the loader returns at once for a sheet that is still marked as
    // loaded. If the reading then fails, the old frames are gone already.
    removeSpriteFramesFromFile(plist);
    addSpriteFramesWithFile(plist);
    // The loaders return nothing, so the loaded mark tells whether the reading worked.
    return isSpriteFramesWithFileLoaded(plist);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, frame] : _frames) frame->release();
    _frames.clear();
    _loadedFiles.clear();
    _framesOfFile.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // A sheet with frames gone counts as not loaded any more.
    for (auto it = _framesOfFile.begin(); it != _framesOfFile.end();) {
        bool whole = true;
        for (const std::string& n : it->second) whole = whole && _frames.count(n) != 0;
        if (!whole) {
            // Dropping the mark lets the next load read the sheet again and bring the missing
            // frames back.
            _loadedFiles.erase(it->first);
            it = _framesOfFile.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return;
    // A name that was removed earlier is passed over quietly by removeSpriteFrameByName.
    for (const std::string& n : it->second) removeSpriteFrameByName(n);
    _framesOfFile.erase(it);
    _loadedFiles.erase(plist);
}

void SpriteFrameCache::removeFramesFromDictionary(const ValueMap& dict) {
    const Value& framesValue = SheetField(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) return;
    // Just the names matter here; the frame descriptions are not read.
    for (const auto& [name, value] : framesValue.asValueMap()) removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent) {
    if (plistContent.size() > static_cast<size_t>(INT32_MAX)) return;
    removeFramesFromDictionary(
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size())));
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Compares pointers, so passing null removes the frames that have no texture.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("SpriteFrameCache: no frame named '%s'", name.c_str());
        return nullptr;
    }
    // The pointer is not retained for the caller, who must retain it to keep the frame past its
    // removal from the cache.
    return it->second;
}

}  // namespace cocos2d
