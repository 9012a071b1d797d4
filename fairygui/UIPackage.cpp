/*
 * Loads binary .fui packages, keeps them in static registries and hands out their items, assets
 * and objects. addPackage reads the file and loadPackage fills the tables of strings, items and
 * sprites. Item textures, frames, animations and fonts are built on request through getItemAsset
 * and cached on the item. An image leads to its sprite record and from there to an atlas, so one
 * request can load another item. The maps by id, path and name share plain pointers, and the one
 * reference behind them is dropped when the package is removed.
 */
#include "fairygui/UIPackage.h"

#include <algorithm>
#include <cstring>

#include "engine/CCAnimation.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCFont.h"
#include "engine/CCLog.h"
#include "engine/CCTexture2D.h"
#include "fairygui/BitmapFont.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GObject.h"
#include "fairygui/PixelHitTest.h"
#include "fairygui/UIObjectFactory.h"

namespace fairygui {

const std::string UIPackage::URL_PREFIX = "ui://";
int UIPackage::constructingDepth = 0;
std::map<std::string, UIPackage*> UIPackage::_packagesById;
std::map<std::string, UIPackage*> UIPackage::_packagesByName;
std::vector<UIPackage*> UIPackage::_packageList;
// Made in addPackage and released in removeAllPackages. It takes the place of an atlas or sprite
// that cannot be found, so that callers still get a frame.
cocos2d::Texture2D* UIPackage::_emptyTexture = nullptr;
// setBranch applies this to packages already loaded and loadPackage reads it for later ones, so a
// branch may be chosen before or after loading.
std::string UIPackage::_branch;
std::map<std::string, std::string> UIPackage::_vars;

namespace {

constexpr uint32_t kMagic = 0x46475549;

// A companion file name stays inside the package's folder: no separators,
// no parent steps, no NUL, not empty.
bool safeFileName(const std::string& name) {
    // For example "atlas0.png" passes, while "a/b.png", "../b.png" and even "a..png" are refused.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// Erases `key` only while it still names `pkg` (a later package may have taken it).
void eraseIfOwned(std::map<std::string, UIPackage*>& map, const std::string& key, UIPackage* pkg) {
    auto it = map.find(key);
    if (it != map.end() && it->second == pkg) map.erase(it);
}

}  // namespace

UIPackage::UIPackage() = default;

UIPackage::~UIPackage() {
    ++_generation;
    // Items held by live objects stay; they no longer name this package.
    for (PackageItem* item : _items) {
        item->owner = nullptr;
        item->release();
    }
}

UIPackage* UIPackage::getById(const std::string& id) {
    auto it = _packagesById.find(id);
    return it != _packagesById.end() ? it->second : nullptr;
}

UIPackage* UIPackage::getByName(const std::string& name) {
    auto it = _packagesByName.find(name);
    return it != _packagesByName.end() ? it->second : nullptr;
}

// The asset path, without its extension, is also a key in the id map, so a second call with the
// same path returns the loaded package without reading the file. On failure the result is null and
// nothing has been registered.
UIPackage* UIPackage::addPackage(const std::string& assetPath) {
    if (UIPackage* existing = getById(assetPath)) return existing;

    if (!_emptyTexture) {
        auto* image = new cocos2d::Image();
        // Four pixels of four bytes each make the 16 bytes, and zero in every channel is fully
        // transparent.
        unsigned char zeros[16] = {};
        if (image->initWithRawData(zeros, sizeof zeros, 2, 2)) {
            auto* texture = new cocos2d::Texture2D();
            if (texture->initWithImage(image))
                _emptyTexture = texture;
            else
                texture->release();
        }
        image->release();
    }

    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(assetPath + ".fui");
    // The size is narrowed to int below, so a larger file has to be turned away here.
    if (data.isNull() || data.getSize() > INT32_MAX) {
        cocos2d::log("FairyGUI: cannot load package from '%s'", assetPath.c_str());
        return nullptr;
    }
    int size = static_cast<int>(data.getSize());
    char* bytes = new char[size];
    std::memcpy(bytes, data.getBytes(), size);
    ByteBuffer buffer(bytes, size, true);

    auto* pkg = new UIPackage();
    pkg->_origin.note();
    if (!pkg->loadPackage(&buffer, assetPath)) {
        // This drops the only reference, and the destructor then releases the items that were read
        // before the failure.
        pkg->release();
        return nullptr;
    }
    // Registration waits until parsing has succeeded. A package that shares an id or a name with
    // an earlier one takes over that key, which is why removal goes through eraseIfOwned.
    _packagesById[pkg->_id] = pkg;
    _packagesById[assetPath] = pkg;
    _packagesByName[pkg->_name] = pkg;
    _packageList.push_back(pkg);
    return pkg;
}

// A name match wins over an id match. The id map also holds asset paths, so the path given to
// addPackage works here too.
void UIPackage::removePackage(const std::string& idOrName) {
    UIPackage* pkg = getByName(idOrName);
    if (!pkg) pkg = getById(idOrName);
    if (!pkg) {
        cocos2d::log("FairyGUI: invalid package name or id: %s", idOrName.c_str());
        return;
    }
    _packageList.erase(std::find(_packageList.begin(), _packageList.end(), pkg));
    eraseIfOwned(_packagesById, pkg->_id, pkg);
    eraseIfOwned(_packagesById, pkg->_assetPath, pkg);
    eraseIfOwned(_packagesByName, pkg->_name, pkg);
    pkg->release();
}

void UIPackage::removeAllPackages() {
    std::vector<UIPackage*> list;
    // The registries are emptied before the first release, so code that runs during a package's
    // destruction cannot look up one that is already gone.
    list.swap(_packageList);
    _packagesById.clear();
    _packagesByName.clear();
    for (UIPackage* pkg : list) pkg->release();
    if (_emptyTexture) {
        _emptyTexture->release();
        _emptyTexture = nullptr;
    }
}

void UIPackage::setBranch(const std::string& value) {
    _branch = value;
    for (UIPackage* pkg : _packageList) {
        if (pkg->_branches.empty()) continue;
        auto it = std::find(pkg->_branches.begin(), pkg->_branches.end(), value);
        // The index is the branch's position in the package's own list: with branches "de" and
        // "fr", choosing "fr" gives 1. A branch the package lacks gives -1.
        pkg->_branchIndex = it != pkg->_branches.end() ? static_cast<int>(it - pkg->_branches.begin()) : -1;
    }
}

const std::string& UIPackage::getVar(const std::string& key) {
    // The function returns a reference, so a missing key needs a string that outlives the call.
    static const std::string empty;
    auto it = _vars.find(key);
    return it != _vars.end() ? it->second : empty;
}

PackageItem* UIPackage::getItem(const std::string& itemId) const {
    auto it = _itemsById.find(itemId);
    return it != _itemsById.end() ? it->second : nullptr;
}

// Items of a branch are keyed with the branch in front, as in "fr/icon", because loadPackage adds
// it to the name.
PackageItem* UIPackage::getItemByName(const std::string& itemName) const {
    auto it = _itemsByName.find(itemName);
    return it != _itemsByName.end() ? it->second : nullptr;
}

// The record stays owned by _sprites, so the pointer must not be kept beyond the life of the
// package.
const SpriteInfo* UIPackage::getSprite(const std::string& spriteId) const {
    auto it = _sprites.find(spriteId);
    return it != _sprites.end() ? it->second.get() : nullptr;
}

PackageItem* UIPackage::getItemByURL(const std::string& url) {
    if (url.empty()) return nullptr;
    size_t p1 = url.find('/');
    if (p1 == std::string::npos) return nullptr;
    if (p1 + 2 < url.size()) {
        size_t p2 = url.find('/', p1 + 2);
        if (p2 != std::string::npos) {
            UIPackage* pkg = getByName(url.substr(p1 + 2, p2 - p1 - 2));
            return pkg ? pkg->getItemByName(url.substr(p2 + 1)) : nullptr;
        }
    }
    if (url.size() > 13) {
        UIPackage* pkg = getById(url.substr(5, 8));
        return pkg ? pkg->getItem(url.substr(13)) : nullptr;
    }
    return nullptr;
}

// Turns a name URL into the id form. A URL with no slash after the prefix is returned unchanged,
// while a name URL whose package or item is not loaded becomes an empty string.
std::string UIPackage::normalizeURL(const std::string& url) {
    if (url.empty()) return url;
    size_t p1 = url.find('/');
    if (p1 == std::string::npos || p1 + 2 >= url.size()) return url;
    size_t p2 = url.find('/', p1 + 2);
    if (p2 == std::string::npos) return url;
    return getItemPkg(url.substr(p1 + 2, p2 - p1 - 2), url.substr(p2 + 1));
}

std::string UIPackage::getItemPkg(const std::string& pkgName, const std::string& resName) {
    UIPackage* pkg = getByName(pkgName);
    if (!pkg) return std::string();
    PackageItem* item = pkg->getItemByName(resName);
    if (!item) return std::string();
    // No separator is written between the two ids; getItemByURL splits them again by taking the
    // package id as eight characters.
    return URL_PREFIX + pkg->_id + item->id;
}

namespace {

cocos2d::Ref* assetOfType(PackageItem* item, PackageItemKind type) {
    // A retained item can outlive its package, whose destructor clears owner; without a package
    // there is nothing to load the asset from.
    if (!item || !item->owner) return nullptr;
    if (type != PackageItemKind::ANY && item->type != type) return nullptr;
    return item->owner->getItemAsset(item);
}

}  // namespace

cocos2d::Ref* UIPackage::getItemAssetPkg(const std::string& pkgName, const std::string& resName,
                                         PackageItemKind type) {
    UIPackage* pkg = getByName(pkgName);
    return pkg ? assetOfType(pkg->getItemByName(resName), type) : nullptr;
}

cocos2d::Ref* UIPackage::getItemAssetByURL(const std::string& url, PackageItemKind type) {
    return assetOfType(getItemByURL(url), type);
}

GObject* UIPackage::createObject(const std::string& pkgName, const std::string& resName) {
    UIPackage* pkg = getByName(pkgName);
    if (!pkg) {
        cocos2d::log("FairyGUI: package not found - %s", pkgName.c_str());
        return nullptr;
    }
    PackageItem* item = pkg->getItemByName(resName);
    if (!item) {
        cocos2d::log("FairyGUI: resource not found - %s", (URL_PREFIX + pkgName + "/" + resName).c_str());
        return nullptr;
    }
    return pkg->createObject(item);
}

GObject* UIPackage::createObjectFromURL(const std::string& url) {
    PackageItem* item = getItemByURL(url);
    if (!item) {
        cocos2d::log("FairyGUI: resource not found - %s", url.c_str());
        return nullptr;
    }
    // The item was found through a registered package, so its owner is set. This matters because
    // the URL may name any loaded package.
    return item->owner->createObject(item);
}

GObject* UIPackage::createObject(PackageItem* item) {
    GObject* obj = UIObjectFactory::newObject(item);
    if (!obj) return nullptr;
    // The depth counts nested creations: a component that creates a child through here while it is
    // being constructed raises it to 2. It is back at zero only when the outermost construction
    // has finished.
    constructingDepth++;
    obj->constructFromResource();
    constructingDepth--;
    return obj;
}

// Each asset is built on first demand and cached on the item, so later calls return the same
// object. The item keeps its own reference; a caller that stores the result beyond the item's life
// must retain it. Kinds without an asset here, such as components and sounds, give null.
cocos2d::Ref* UIPackage::getItemAsset(PackageItem* item) {
    // The result is kept in a named local so that it lasts until the function returns, through the
    // nested loads below.
    const auto rule = _origin.confine();
    switch (item->type) {
        case PackageItemKind::IMAGE:
            if (!item->spriteFrame) {
                auto it = _sprites.find(item->id);
                cocos2d::SpriteFrame* frame = nullptr;
                if (it != _sprites.end()) {
                    frame = makeSpriteFrame(*it->second);
                } else {
                    // An image without a sprite record gets an empty frame on the blank texture,
                    // and that frame is cached like a real one.
                    frame = cocos2d::SpriteFrame::createWithTexture(_emptyTexture, cocos2d::Rect());
                }
                // createWithTexture returns an autoreleased frame, so without this the cached
                // pointer would dangle after the pool is drained.
                frame->retain();
                item->spriteFrame = frame;
                // Tiling needs the texture to repeat. The parameters belong to the texture and not
                // to the frame, so they apply to all sprites cut from it.
                if (item->scaleByTile && frame->getTexture()) {
                    cocos2d::Texture2D::TexParams params{cocos2d::Texture2D::FILTER_LINEAR,
                                                         cocos2d::Texture2D::FILTER_LINEAR,
                                                         cocos2d::Texture2D::WRAP_REPEAT,
                                                         cocos2d::Texture2D::WRAP_REPEAT};
                    frame->getTexture()->setTexParameters(params);
                }
            }
            return item->spriteFrame;
        case PackageItemKind::MOVIECLIP:
            // buildMovieClip drops rawData whether it succeeds or fails, so the data is decoded
            // once. After a failure both fields are empty and later calls return null.
            if (!item->animation && item->rawData) {
                if (!buildMovieClip(item)) return nullptr;
            }
            return item->animation;
        case PackageItemKind::ATLAS:
            if (!item->texture) loadAtlas(item);
            return item->texture;
        case PackageItemKind::FONT:
            if (!item->bitmapFont) buildFont(item);
            return item->bitmapFont;
        default:
            return nullptr;
    }
}

cocos2d::SpriteFrame* UIPackage::makeSpriteFrame(const SpriteInfo& sprite) {
    cocos2d::Texture2D* texture = _emptyTexture;
    if (sprite.atlas) {
        // Called for its effect: it loads the atlas if needed and fills the texture field read
        // next.
        getItemAsset(sprite.atlas);
        texture = sprite.atlas->texture;
    }
    const cocos2d::Rect& r = sprite.rect;
    const cocos2d::Size& o = sprite.originalSize;
    // The package stores the trimmed piece's offset from the top left with y down, while a sprite
    // frame wants the distance between centres with y up. A 60x40 piece at (10, 5) in a 100x80
    // original gives x = 10 - 20 = -10 and y = -(5 - 20) = 15.
    const cocos2d::Vec2 offset(sprite.offset.x - (o.width - r.size.width) * 0.5f,
                               -(sprite.offset.y - (o.height - r.size.height) * 0.5f));
    return cocos2d::SpriteFrame::createWithTexture(texture, r, sprite.rotated, offset, o);
}

bool UIPackage::buildMovieClip(PackageItem* item) {
    auto* animation = new cocos2d::Animation();
    CC_SAFE_RELEASE(item->animation);
    item->animation = animation;  // the reference made here is the item's

    ByteBuffer* buffer = item->rawData.get();
    buffer->seek(0, 0);
    // Times are stored in milliseconds and the animation works in seconds, so 100 becomes 0.1.
    float interval = static_cast<float>(buffer->readInt32()) / 1000.0f;
    item->swing = buffer->readFlag();
    item->repeatDelay = static_cast<float>(buffer->readInt32()) / 1000.0f;

    buffer->seek(0, 1);
    int frameCount = buffer->readInt16();
    if (frameCount < 0 || buffer->failed()) {
        // The half-made animation is removed from the item as well, so that it is not returned as
        // a finished one by the next request.
        CC_SAFE_RELEASE_NULL(item->animation);
        item->rawData.reset();
        return false;
    }
    // Every frame record takes at least its 2-byte length.
    frameCount = std::min(frameCount, buffer->getBytesAvailable() / 2);
    const float scale = cocos2d::Director::getInstance()->getContentScaleFactor();
    const cocos2d::Size clipPixels(static_cast<float>(item->width), static_cast<float>(item->height));
    const cocos2d::Size clipPoints(clipPixels.width / scale, clipPixels.height / scale);

    std::vector<cocos2d::AnimationFrame*> frames;
    for (int i = 0; i < frameCount; i++) {
        if (buffer->getBytesAvailable() < 2) break;
        const int length = buffer->readUint16();
        // A record that claims more bytes than remain ends the loop, and the frames read so far
        // still make up the animation.
        if (length > buffer->getBytesAvailable()) break;
        const int next = buffer->getReadPos() + length;
        const float x = static_cast<float>(buffer->readInt32());
        const float y = static_cast<float>(buffer->readInt32());
        const float w = static_cast<float>(buffer->readInt32());
        const float h = static_cast<float>(buffer->readInt32());
        const float addDelay = static_cast<float>(buffer->readInt32()) / 1000.0f;
        const std::string spriteId = buffer->readStrRef();

        cocos2d::SpriteFrame* frame = nullptr;
        // An empty id marks a frame without a picture. It gets an empty frame, so its time in the
        // sequence is kept.
        auto it = spriteId.empty() ? _sprites.end() : _sprites.find(spriteId);
        if (it != _sprites.end()) {
            frame = makeSpriteFrame(*it->second);
            // Sprites differ in size from frame to frame, so each is given the size of the whole
            // clip and only its offset moves the picture inside it.
            frame->setOriginalSizeInPixels(clipPixels);
            frame->setOriginalSize(clipPoints);
        } else {
            frame = cocos2d::SpriteFrame::createWithTexture(_emptyTexture, cocos2d::Rect());
        }
        frame->setOffset(cocos2d::Vec2(x - (clipPoints.width - w) * 0.5f, -(y - (clipPoints.height - h) * 0.5f)));
        // A zero interval would divide by zero: such a frame lasts one unit.
        const float units = interval != 0 ? addDelay / interval + 1 : 1.0f;
        // Durations count in multiples of the interval: with 100 ms and an extra delay of 50 ms,
        // units is 1.5 and the frame shows for 150 ms.
        frames.push_back(cocos2d::AnimationFrame::create(frame, units));
        // Moving to the recorded end skips any fields of the record that are not read here.
        buffer->setReadPos(next);
    }
    animation->initWithAnimationFrames(frames, interval, 1);
    item->rawData.reset();
    return true;
}

void UIPackage::loadAtlas(PackageItem* item) {
    auto* image = new cocos2d::Image();
    if (item->file.empty() || !image->initWithImageFile(item->file)) {
        // Setting the blank texture also marks the atlas as done, so a missing file is not looked
        // for and logged on every request.
        item->setTexture(_emptyTexture);
        image->release();
        std::string text = "FairyGUI: texture '" + item->file + "' not found in " + _name;
        cocos2d::log("%s : %s", "fairygui::UIPackage::loadAtlas", text.c_str());
        return;
    }
    auto* texture = new cocos2d::Texture2D();
    if (texture->initWithImage(image))
        item->setTexture(texture);
    else
        item->setTexture(_emptyTexture);
    // This gives up the reference from new. The item's own reference keeps a good texture alive,
    // and one that failed to initialise is freed here.
    texture->release();
    image->release();

    // The alpha companion: "name!a.ext" beside the atlas, looked for quietly.
    if (item->texture == _emptyTexture) return;
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string ext = files->getFileExtension(item->file);
    const size_t dot = item->file.rfind('.');
    // For example "Main_atlas0.png" leads to "Main_atlas0!a.png".
    const std::string alphaFile =
        (dot == std::string::npos ? item->file : item->file.substr(0, dot)) + "!a" + ext;
    // The companion is optional, so its absence must not raise a notice. The former setting is
    // saved and put back so that other file lookups behave as before.
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    const bool exists = files->isFileExist(alphaFile);
    files->setPopupNotify(notify);
    if (!exists) return;
    auto* alphaImage = new cocos2d::Image();
    if (alphaImage->initWithImageFile(alphaFile)) {
        auto* alphaTexture = new cocos2d::Texture2D();
        if (alphaTexture->initWithImage(alphaImage)) item->texture->setAlphaTexture(alphaTexture);
        alphaTexture->release();
    }
    alphaImage->release();
}

// Fills a font atlas from the item's raw data in one of two ways: all glyphs lie in one sprite
// that has the font's own id, or each glyph is an image item of its own. Without raw data the font
// is still cached, with no glyphs.
void UIPackage::buildFont(PackageItem* item) {
    BitmapFont* font = BitmapFont::create();
    item->bitmapFont = font;
    auto* atlas = new cocos2d::FontAtlas(*font);  // the item's reference
    font->_fontAtlas = atlas;
    ByteBuffer* buffer = item->rawData.get();
    if (!buffer) return;
    const float scale = cocos2d::Director::getInstance()->getContentScaleFactor();

    buffer->seek(0, 0);
    const bool singleTexture = buffer->readFlag();
    font->_canTint = buffer->readFlag();
    font->_resizable = buffer->readFlag();
    buffer->skip(1);
    int fontSize = buffer->readInt32();
    const int defaultAdvance = buffer->readInt32();
    int lineHeight = buffer->readInt32();

    cocos2d::Texture2D* mainTexture = nullptr;
    const SpriteInfo* mainSprite = nullptr;
    if (singleTexture) {
        // The sprite record shares the font item's id, and its atlas is loaded now because its
        // texture becomes the font's page.
        mainSprite = getSprite(item->id);
        if (mainSprite && mainSprite->atlas)
            mainTexture = static_cast<cocos2d::Texture2D*>(getItemAsset(mainSprite->atlas));
    }

    buffer->seek(0, 1);
    // Each glyph record takes at least its two length bytes.
    const int count = std::clamp(buffer->readInt32(), 0, buffer->getBytesAvailable() / 2);
    for (int i = 0; i < count && !buffer->failed(); i++) {
        const int length = buffer->readUint16();
        const int next = buffer->getReadPos() + length;
        // A record that would run past the end of the data stops the loop; glyphs already added
        // stay.
        if (next > buffer->getReadPos() + buffer->getBytesAvailable()) break;
        cocos2d::FontLetterDefinition def;
        // The code is two bytes wide, so characters above U+FFFF cannot be listed.
        const char32_t code = buffer->readUint16();
        const std::string img = buffer->readStrRef();
        const int bx = buffer->readInt32();
        const int by = buffer->readInt32();
        def.offsetX = static_cast<float>(buffer->readInt32());
        def.offsetY = static_cast<float>(buffer->readInt32());
        int bw = buffer->readInt32();
        int bh = buffer->readInt32();
        int advance = buffer->readInt32();

        if (singleTexture) {
            // A font whose own sprite record is missing has nothing to cut its glyphs from.
            if (mainSprite) {
                // Glyph positions are relative to the font's sprite, so the sprite's place in the
                // atlas is added before scaling: bx 5 in a sprite at x 100 with scale 2 gives
                // 52.5.
                def.U = (static_cast<float>(bx) + mainSprite->rect.origin.x) / scale;
                def.V = (static_cast<float>(by) + mainSprite->rect.origin.y) / scale;
                def.width = static_cast<float>(bw) / scale;
                def.height = static_cast<float>(bh) / scale;
                def.validDefinition = true;
            }
        } else if (PackageItem* glyphItem = getItem(img)) {
            // The picture may be replaced for the active branch, and its width and height then
            // replace those in the glyph record.
            PackageItem* branch = glyphItem->getBranch();
            if (branch) {
                bw = branch->width;
                bh = branch->height;
                if (const SpriteInfo* sprite = getSprite(img)) {
                    def.offsetX += sprite->offset.x;
                    def.offsetY += sprite->offset.y;
                }
                PackageItem* scaled = branch->pickScaledItem();
                // The item chosen for the current resolution has its own sprite record, so the
                // rectangle must come from that record and not from the glyph's.
                const SpriteInfo* frame = scaled ? scaled->owner->getSprite(scaled->id) : nullptr;
                if (frame && frame->atlas) {
                    auto* texture = static_cast<cocos2d::Texture2D*>(scaled->owner->getItemAsset(frame->atlas));
                    def.U = frame->rect.origin.x / scale;
                    def.V = frame->rect.origin.y / scale;
                    def.width = frame->rect.size.width / scale;
                    def.height = frame->rect.size.height / scale;
                    if (!mainTexture) mainTexture = texture;
                    def.validDefinition = true;
                }
                // The glyph's own advance wins, then the font's default, then width plus offset: a
                // glyph 12 wide with offset 2 advances by 14.
                if (advance == 0)
                    advance = defaultAdvance != 0 ? defaultAdvance : static_cast<int>(static_cast<float>(bw) + def.offsetX);
                // When the header gives no size, the height of the first glyph that gets here
                // decides it. With size 0, line height 20 and a glyph 24 high, both values become
                // 24.
                if (fontSize == 0) fontSize = bh;
                lineHeight = std::max(fontSize, lineHeight);
            }
        }
        def.xAdvance = advance;
        atlas->addLetterDefinition(code, def);
        buffer->setReadPos(next);
    }

    // Page 0 is the only page added, and it is left out when no glyph or font sprite led to a
    // texture.
    if (mainTexture) atlas->addTexture(mainTexture, 0);
    atlas->setLineHeight(static_cast<float>(lineHeight));
    font->_originalFontSize = static_cast<float>(fontSize);
    // The font is cached on the item, so the raw data has served its purpose.
    item->rawData.reset();
}

// Parses the package in an order that later steps rely on: strings, then dependencies and
// branches, items, sprites and hit-test data. A false result leaves the package partly filled, so
// the caller must release it and not register it.
bool UIPackage::loadPackage(ByteBuffer* buffer, const std::string& assetPath) {
    _assetPath = assetPath;
    auto refuse = [&]() {
        cocos2d::log("FairyGUI: package '%s' is damaged", assetPath.c_str());
        return false;
    };
    if (buffer->readUint32() != kMagic) {
        cocos2d::log("FairyGUI: old package format found in '%s'", assetPath.c_str());
        return false;
    }
    buffer->version = buffer->readInt32();
    buffer->skip(1);
    _id = buffer->readUtf8();
    _name = buffer->readUtf8();
    buffer->skip(20);
    // Segment offsets are looked up from this position, so it has to be taken before any seek.
    const int table = buffer->getReadPos();
    if (buffer->failed()) return refuse();
    // All required segments are checked before any is read, which is why the seeks to them below
    // ignore the result. Segment 3 is optional and is tested where it is used.
    for (int segment : {0, 1, 2, 4})
        if (!buffer->seek(table, segment)) return refuse();

    // Strings first: every other segment names them.
    buffer->seek(table, 4);
    int count = buffer->readInt32();
    // Each string takes at least two bytes, so a count of 1000 with 100 bytes left is cut to 50.
    // This keeps a damaged count from forcing a huge allocation.
    count = std::clamp(count, 0, buffer->getBytesAvailable() / 2);
    _stringTable.resize(count);
    for (int i = 0; i < count; i++) _stringTable[i] = buffer->readUtf8();
    // The buffer gets a pointer to the package's own table, and the readStrRef calls below depend
    // on it.
    buffer->stringTable = &_stringTable;

    buffer->seek(table, 0);
    count = std::clamp<int>(buffer->readInt16(), 0, buffer->getBytesAvailable() / 4);
    for (int i = 0; i < count; i++) {
        std::map<std::string, std::string> dep;
        dep["id"] = buffer->readStrRef();
        dep["name"] = buffer->readStrRef();
        _dependencies.push_back(std::move(dep));
    }
    if (buffer->version >= 2) {
        int branchCount = buffer->readInt16();
        if (branchCount > 0) {
            buffer->readStrRefList(_branches, branchCount);
            // setBranch may have run before this package was loaded, so its choice is applied here
            // in the same way.
            if (!_branch.empty()) {
                auto it = std::find(_branches.begin(), _branches.end(), _branch);
                _branchIndex = it != _branches.end() ? static_cast<int>(it - _branches.begin()) : -1;
            }
        }
    }
    if (buffer->failed()) return refuse();

    const size_t slash = assetPath.find('/');
    const std::string dirPrefix = slash != std::string::npos ? assetPath.substr(0, slash + 1) : std::string();
    // With the asset path "UI/Main", a companion called "atlas0.png" becomes "UI/Main_atlas0.png".
    const std::string filePrefix = assetPath + "_";

    buffer->seek(table, 1);
    count = buffer->readInt16();
    for (int i = 0; i < count; i++) {
        if (buffer->getBytesAvailable() < 4) break;
        int length = buffer->readInt32();
        // A length that cannot be right ends the list here, and the items already read are kept.
        if (length < 0 || length > buffer->getBytesAvailable()) break;
        const int next = buffer->getReadPos() + length;

        auto* item = new PackageItem();
        item->owner = this;
        item->type = static_cast<PackageItemKind>(buffer->readInt8());
        item->id = buffer->readStrRef();
        item->name = buffer->readStrRef();
        buffer->skip(2);
        const std::string& file = buffer->readStrRef();
        // A refused name becomes empty. The item is kept but its file stays unset, and loadAtlas
        // answers that with the blank texture.
        const std::string safeFile = safeFileName(file) ? file : std::string();
        buffer->skip(1);
        item->width = buffer->readInt32();
        item->height = buffer->readInt32();

        switch (item->type) {
            case PackageItemKind::IMAGE: {
                item->objectKind = 0;
                int scaleOption = buffer->readInt8();
                if (scaleOption == 1) {
                    float x = static_cast<float>(buffer->readInt32());
                    float y = static_cast<float>(buffer->readInt32());
                    float w = static_cast<float>(buffer->readInt32());
                    float h = static_cast<float>(buffer->readInt32());
                    item->scale9Grid = std::make_unique<cocos2d::Rect>(x, y, w, h);
                    item->tileGridIndice = buffer->readInt32();
                } else if (scaleOption == 2) {
                    item->scaleByTile = true;
                }
                buffer->skip(1);
                break;
            }
            case PackageItemKind::MOVIECLIP:
                item->objectKind = 1;
                buffer->skip(1);
                item->rawData = buffer->readSubBuffer();
                break;
            case PackageItemKind::FONT:
                item->rawData = buffer->readSubBuffer();
                break;
            case PackageItemKind::COMPONENT: {
                int kind = buffer->readInt8();
                // The stored kind picks the class, so 12 makes a button. Zero or a negative value
                // means a plain component, which is 9 in UIObjectKind.
                item->objectKind = kind > 0 ? kind : 9;
                item->rawData = buffer->readSubBuffer();
                // The lookup builds its keys from the owner and from the item's id and name, so
                // those must be set by now. It runs before the branch is put in front of the name,
                // so a name URL is matched without it.
                UIObjectFactory::resolvePackageItemExtension(item);
                break;
            }
            case PackageItemKind::SOUND:
            case PackageItemKind::ATLAS:
            case PackageItemKind::MISC:
                if (!safeFile.empty()) item->file = filePrefix + safeFile;
                break;
            case PackageItemKind::SKELETON:
            case PackageItemKind::SKELETON_OTHER: {
                // Skeleton files go by their own name, without the package name in front that
                // sounds, atlases and misc files have.
                if (!safeFile.empty()) item->file = dirPrefix + safeFile;
                float ax = buffer->readFloat32();
                float ay = buffer->readFloat32();
                item->skeletonAnchor = std::make_unique<cocos2d::Vec2>(ax, ay);
                break;
            }
            default:
                break;
        }

        if (buffer->version >= 2) {
            const std::string& branch = buffer->readStrRef();
            // An item "icon" of branch "fr" is stored as "fr/icon", so it does not take the place
            // of the main "icon" in the name map.
            if (!branch.empty()) item->name = branch + "/" + item->name;
            int variants = buffer->readUint8();
            if (variants > 0) {
                if (!_branches.empty()) {
                    item->branches = std::make_unique<std::vector<std::string>>();
                    buffer->readStrRefList(*item->branches, variants);
                } else {
                    // When the package lists no branches, the id read here becomes a second key
                    // for this item, so getItem finds it under either id.
                    _itemsById[buffer->readStrRef()] = item;
                }
            }
            int scaled = buffer->readUint8();
            if (scaled > 0) {
                item->highResolution = std::make_unique<std::vector<std::string>>();
                buffer->readStrRefList(*item->highResolution, scaled);
            }
        }

        // The list holds the reference made by new. The item is added before the length check
        // below, so that refusing the package still releases it.
        _items.push_back(item);
        // When an id or name occurs twice, the later item takes the key; the earlier one stays in
        // _items and is still released with the package.
        _itemsById[item->id] = item;
        if (!item->name.empty()) _itemsByName[item->name] = item;
        // A record whose fields run past its own length is damaged.
        if (buffer->getReadPos() > next) return refuse();
        buffer->setReadPos(next);
    }
    if (buffer->failed()) return refuse();

    // Sprites come after the items because their atlas ids are resolved through getItem.
    buffer->seek(table, 2);
    count = buffer->readInt16();
    for (int i = 0; i < count; i++) {
        if (buffer->getBytesAvailable() < 2) break;
        int length = buffer->readUint16();
        if (length > buffer->getBytesAvailable()) break;
        const int next = buffer->getReadPos() + length;
        auto sprite = std::make_unique<SpriteInfo>();
        const std::string spriteId = buffer->readStrRef();
        // Only an atlas item gives a texture; any other item here (even the image
        // itself) would have its asset asked for its own texture without end.
        PackageItem* atlas = getItem(buffer->readStrRef());
        sprite->atlas = atlas != nullptr && atlas->type == PackageItemKind::ATLAS ? atlas : nullptr;
        float x = static_cast<float>(buffer->readInt32());
        float y = static_cast<float>(buffer->readInt32());
        float w = static_cast<float>(buffer->readInt32());
        float h = static_cast<float>(buffer->readInt32());
        sprite->rect = cocos2d::Rect(x, y, w, h);
        sprite->rotated = buffer->readFlag();
        // A sprite that was not trimmed has no separate size, so the cut rectangle serves as the
        // original size until the optional fields replace it.
        sprite->originalSize = cocos2d::Size(w, h);
        // The version is tested first, so the flag is read only from packages that contain it;
        // reading it from an older one would shift the fields after it.
        if (buffer->version >= 2 && buffer->readFlag()) {
            float ox = static_cast<float>(buffer->readInt32());
            float oy = static_cast<float>(buffer->readInt32());
            sprite->offset = cocos2d::Vec2(ox, oy);
            float ow = static_cast<float>(buffer->readInt32());
            float oh = static_cast<float>(buffer->readInt32());
            sprite->originalSize = cocos2d::Size(ow, oh);
        }
        // A repeated sprite id replaces the earlier record and frees it. No pointer to a record
        // has been handed out while the package is still loading.
        _sprites[spriteId] = std::move(sprite);
        if (buffer->getReadPos() > next) return refuse();
        buffer->setReadPos(next);
    }
    if (buffer->failed()) return refuse();

    // Hit-test data is optional, so a package without this segment still loads.
    if (buffer->seek(table, 3)) {
        count = buffer->readInt16();
        for (int i = 0; i < count; i++) {
            if (buffer->getBytesAvailable() < 4) break;
            int length = buffer->readInt32();
            if (length < 0 || length > buffer->getBytesAvailable()) break;
            const int next = buffer->getReadPos() + length;
            PackageItem* item = getItem(buffer->readStrRef());
            if (item && item->type == PackageItemKind::IMAGE) {
                auto data = std::make_shared<PixelHitData>();
                // The data is attached only when it loads completely; otherwise the item keeps no
                // hit-test data and the record's own length leads on to the next one.
                if (data->load(buffer)) item->pixelHitTestData = std::move(data);
            }
            if (buffer->getReadPos() > next) return refuse();
            buffer->setReadPos(next);
        }
        if (buffer->failed()) return refuse();
    }
    return true;
}

}  // namespace fairygui
