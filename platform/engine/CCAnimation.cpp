#include "engine/CCAnimation.h"

#include "engine/CCSpriteFrame.h"

namespace cocos2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    auto* frame = new AnimationFrame();
    frame->setSpriteFrame(spriteFrame);
    frame->_delayUnits = delayUnits;
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame() { CC_SAFE_RELEASE(_spriteFrame); }

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (frame == _spriteFrame) return;
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const {
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits);
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation::~Animation() { clearFrames(); }

void Animation::clearFrames() {
    for (AnimationFrame* f : _frames) f->release();
    _frames.clear();
    _totalDelayUnits = 0;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops) {
    for (AnimationFrame* f : frames)
        if (f) f->retain();
    clearFrames();
    for (AnimationFrame* f : frames) {
        if (!f) continue;
        _frames.push_back(f);
        _totalDelayUnits += f->getDelayUnits();
    }
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    std::vector<AnimationFrame*> frames;
    for (AnimationFrame* f : _frames) frames.push_back(f->clone());
    copy->initWithAnimationFrames(frames, _delayPerUnit, _loops);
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
    g_animationCache = nullptr;
    cache->release();
}

AnimationCache::~AnimationCache() {
    for (auto& [name, animation] : _animations) animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation == nullptr) return;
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

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

}  // namespace cocos2d
