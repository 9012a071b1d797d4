/*
 * Builds frame-by-frame animations and keeps named ones. A frame pairs a sprite frame with a
 * length in units, and an animation holds a list of frames plus a running unit total, so its
 * duration is that total times the delay per unit. The factories hand out autoreleased objects,
 * while the frame list and the cache hold one reference per entry and drop it on removal or
 * destruction. Plist data goes from file to dictionary, then to a reader chosen by format, and
 * ends in the cache. Sprite sheets must be loaded before the readers run, because frames are found
 * by name in the sprite-frame cache.
 */
#include "engine/CCAnimation.h"

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    return create(spriteFrame, delayUnits, ValueMap());
}

// The creating reference is handed to the autorelease pool, so a caller who wants to keep the
// frame must retain it.
AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

// Can be called again on a used frame, since the setter releases the earlier sprite frame. A null
// sprite frame is accepted and the result is always true.
bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame::~AnimationFrame() { CC_SAFE_RELEASE(_spriteFrame); }

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (frame == _spriteFrame) return;
    // Retain before release: the new sprite frame might be kept alive only through the old one.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

// The sprite frame is cloned too, so the copy does not share it with the original. A frame without
// one yields a clone without one.
AnimationFrame* AnimationFrame::clone() const {
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    Animation* animation = create();
    animation->initWithSpriteFrames(frames, delay, loops);
    return animation;
}

Animation::~Animation() { clearFrames(); }

// Back to no frames, zero delay and one loop; the restore flag is left as it is.
bool Animation::init() {
    clearFrames();
    _delayPerUnit = 0;
    _loops = 1;
    return true;
}

// Drops the list's reference to each frame. Entries need no null check because both ways of adding
// skip null. The unit total is zeroed along with the list, as the two must always agree.
void Animation::clearFrames() {
    for (AnimationFrame* f : _frames) f->release();
    _frames.clear();
    _totalDelayUnits = 0;
}

// Replaces the present frames. Three sprite frames with a delay of 0.1 give 3 units and a duration
// of 0.3; null entries are skipped and add no units.
bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    clearFrames();
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    _delayPerUnit = delay;
    _loops = loops;
    return true;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops) {
    setFrames(frames);
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

// Replaces the list in two passes: first retain the new frames, then release the old ones. A frame
// that is in both lists would otherwise be freed by clearFrames before it could be stored again.
void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    for (AnimationFrame* f : frames)
        if (f) f->retain();
    clearFrames();
    for (AnimationFrame* f : frames) {
        // Nulls are skipped here just as in the retaining pass, so each stored pointer matches one
        // retain.
        if (!f) continue;
        _frames.push_back(f);
        // Units are read once, at this point; a later setDelayUnits on the frame does not alter
        // the total. Frames of 1, 2.5 and 1 units give 4.5, which at 0.2 per unit lasts 0.9.
        _totalDelayUnits += f->getDelayUnits();
    }
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    AnimationFrame* f = AnimationFrame::create(frame, 1.0f);
    // The frame arrives autoreleased; this reference belongs to the list and is given back in
    // clearFrames.
    f->retain();
    _frames.push_back(f);
    _totalDelayUnits += 1.0f;
}

// Adds the whole image as one frame of one unit. If the texture cannot be loaded, the animation
// stays unchanged.
void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (texture == nullptr) return;
    const Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (texture == nullptr) return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* copy = create();
    std::vector<AnimationFrame*> frames;
    // The clones are only held by the autorelease pool until the copy's setFrames retains them.
    for (AnimationFrame* f : _frames) frames.push_back(f->clone());
    copy->initWithAnimationFrames(frames, _delayPerUnit, _loops);
    // The init call does not cover this flag, so it is carried over separately.
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

// ---- AnimationCache ----

namespace {
AnimationCache* g_animationCache = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (g_animationCache == nullptr) g_animationCache = new AnimationCache();
    return g_animationCache;
}

void AnimationCache::destroyInstance() {
    if (g_animationCache == nullptr) return;
    AnimationCache* cache = g_animationCache;
    // Cleared before the release, so that code run by the destructor cannot get the dying cache
    // from getInstance.
    g_animationCache = nullptr;
    cache->release();
}

AnimationCache::~AnimationCache() {
    for (auto& [name, animation] : _animations) animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) return;
    // Retained before the old entry is released, so adding the same animation again under its own
    // name does not free it.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    it->second->release();
    _animations.erase(it);
}

// The pointer is borrowed: removing or replacing the entry can free the animation unless the
// caller retains it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

namespace {

// Null when the key is absent. The result points into the map, so it is usable only while that map
// lives and keeps the entry.
const Value* AnimationCacheField(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Frame names of format 1: a list of sprite-frame names, one unit each.
Animation* AnimationCacheFormat1(const ValueMap& entry) {
    const Value* frames = AnimationCacheField(entry, "frames");
    if (frames == nullptr || frames->getType() != Value::Type::VECTOR) return nullptr;
    const Value* delay = AnimationCacheField(entry, "delay");
    std::vector<AnimationFrame*> list;
    for (const Value& name : frames->asValueVector()) {
        SpriteFrame* sf = SpriteFrameCache::getInstance()->getSpriteFrameByName(name.asString());
        // Names not found in the sprite-frame cache are left out and the rest keep their order.
        // Four found names with a delay of 0.2 last 0.8.
        if (sf != nullptr) list.push_back(AnimationFrame::create(sf, 1.0f));
    }
    // Null tells the caller to add nothing, so an animation already cached under this name stays.
    if (list.empty()) return nullptr;
    return Animation::create(list, delay ? delay->asFloat() : 0.0f, 1);
}

// Reads frames that are maps with their own length. An item that is no map, or whose sprite frame
// is not found, is skipped; missing units count as 1, and a notification is kept as user info only
// if it is a map.
Animation* AnimationCacheFormat2(const ValueMap& entry) {
    const Value* frames = AnimationCacheField(entry, "frames");
    if (frames == nullptr || frames->getType() != Value::Type::VECTOR) return nullptr;
    std::vector<AnimationFrame*> list;
    for (const Value& item : frames->asValueVector()) {
        if (item.getType() != Value::Type::MAP) continue;
        const ValueMap& f = item.asValueMap();
        const Value* name = AnimationCacheField(f, "spriteframe");
        SpriteFrame* sf = name ? SpriteFrameCache::getInstance()->getSpriteFrameByName(name->asString()) : nullptr;
        if (sf == nullptr) continue;
        const Value* units = AnimationCacheField(f, "delayUnits");
        const Value* note = AnimationCacheField(f, "notification");
        list.push_back(AnimationFrame::create(sf, units ? units->asFloat() : 1.0f,
                                              note && note->getType() == Value::Type::MAP ? note->asValueMap()
                                                                                          : ValueMap()));
    }
    if (list.empty()) return nullptr;
    const Value* delay = AnimationCacheField(entry, "delayPerUnit");
    const Value* loops = AnimationCacheField(entry, "loops");
    const Value* restore = AnimationCacheField(entry, "restoreOriginalFrame");
    // Loop counts below 1 become 1; a plain cast would turn -1 into 4294967295 loops.
    const int loopCount = loops ? loops->asInt() : 1;
    Animation* animation = Animation::create(list, delay ? delay->asFloat() : 0.0f,
                                             loopCount > 0 ? static_cast<unsigned int>(loopCount) : 1u);
    animation->setRestoreOriginalFrame(restore != nullptr && restore->asBool());
    return animation;
}

}  // namespace

// The plist path serves for the log text and for finding the sheets' folder; the file itself is
// not read here.
void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    const Value* animations = AnimationCacheField(dictionary, "animations");
    if (animations == nullptr || animations->getType() != Value::Type::MAP) {
        log("AnimationCache: no animations in '%s'", plist.c_str());
        return;
    }
    // Without a properties map the format is 1, and any stated value other than 2 is also read as
    // format 1.
    int format = 1;
    if (const Value* props = AnimationCacheField(dictionary, "properties");
        props != nullptr && props->getType() == Value::Type::MAP) {
        const ValueMap& p = props->asValueMap();
        if (const Value* f = AnimationCacheField(p, "format")) format = f->asInt();
        // Sheets come before the animations, since the readers below look up their sprite frames
        // by name. This happens for either format.
        const Value* sheets = AnimationCacheField(p, "spritesheets");
        if (sheets != nullptr && sheets->getType() == Value::Type::VECTOR) {
            const size_t slash = plist.find_last_of('/');
            // Keeps the slash: for "res/anim/walk.plist" the folder is "res/anim/", so a sheet
            // "walk_sheet.plist" loads from "res/anim/walk_sheet.plist".
            const std::string folder = slash == std::string::npos ? std::string() : plist.substr(0, slash + 1);
            for (const Value& sheet : sheets->asValueVector()) {
                const std::string name = sheet.asString();
                // Sheets stay beside the animation file.
                if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) continue;
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + name);
            }
        }
    }
    for (const auto& [name, entry] : animations->asValueMap()) {
        if (entry.getType() != Value::Type::MAP) continue;
        Animation* animation = format == 2 ? AnimationCacheFormat2(entry.asValueMap()) : AnimationCacheFormat1(entry.asValueMap());
        if (animation != nullptr) addAnimation(animation, name);
    }
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    if (plist.empty()) return;
    // The resolved path is passed on rather than the given name, because the sheets' folder is cut
    // from it.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(path);
    if (dictionary.empty()) {
        log("AnimationCache: cannot read '%s'", plist.c_str());
        return;
    }
    addAnimationsWithDictionary(dictionary, path);
}

}  // namespace cocos2d
