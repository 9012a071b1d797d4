/*
 * Turns the time fraction of a running action into a value and hands it on: to a callback, a keyed
 * delegate, a progress timer, a sprite's frame, or the eye of a camera. Creation stores the end
 * values, startWithTarget works out what depends on the target or the start, and update then
 * interpolates from those fields, so a start has to come before the steps. The kind of target is
 * tested with dynamic_cast, and an action on a node of another kind runs its time without touching
 * it. Animate also owns references to its animation and to the frame it may put back.
 */
#include "engine/CCActionExtra.h"

#include <cmath>

#include "engine/CCAnimation.h"
#include "engine/CCNode.h"
#include "engine/CCProgressTimer.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"

namespace cocos2d {

namespace {

constexpr float kExtraDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

// ---------------------------------------------------------------- ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback) {
    return MadeWithDuration<ActionFloat>(duration, from, to, std::move(callback));
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback) {
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    // Lets getValue answer with the start value before the first step has run.
    _value = from;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const { return create(_duration, _from, _to, _callback); }
ActionFloat* ActionFloat::reverse() const { return create(_duration, _to, _from, _callback); }

void ActionFloat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The span is worked out here and not at creation, so update needs a start first; until then
    // _delta is 0 and the value would stay at _from.
    _delta = _to - _from;
}

void ActionFloat::update(float delta) {
    // From 10 to 30, a fraction of 0.25 gives 10 + 20 * 0.25 = 15. The fraction is not clamped, so
    // one above 1 goes past _to.
    _value = _from + _delta * delta;
    // Calling an empty std::function throws, so the check is what makes a missing callback
    // allowed.
    if (_callback) _callback(_value);
}

// ---------------------------------------------------------------- ActionTween

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return MadeWithDuration<ActionTween>(duration, key, from, to);
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    ActionInterval::initWithDuration(duration);
    _key = key;
    _from = from;
    _to = to;
    return true;
}

ActionTween* ActionTween::clone() const { return create(_duration, _key, _from, _to); }
ActionTween* ActionTween::reverse() const { return create(_duration, _key, _to, _from); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

// Counts back from the end value, so a fraction of 1 gives exactly _to with no rounding from the
// span. From 10 to 30 at 0.25 this is 30 - 20 * 0.75 = 15.
void ActionTween::update(float dt) {
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target.get()))
        delegate->updateTweenAction(_to - _delta * (1.0f - dt), _key);
}

// ---------------------------------------------------------------- progress

ProgressTo* ProgressTo::create(float duration, float percent) { return MadeWithDuration<ProgressTo>(duration, percent); }

bool ProgressTo::initWithDuration(float duration, float percent) {
    ActionInterval::initWithDuration(duration);
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // The start percentage is read when the action starts, not when it is made, so in a sequence
    // it goes on from wherever the timer then stands. That is also why only the target percentage
    // is a creation argument.
    _from = timer != nullptr ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float time) {
    // From 20 to 80, half the time gives 20 + 60 * 0.5 = 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target.get())) timer->setPercentage(_from + (_to - _from) * time);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return MadeWithDuration<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::initWithDuration(float duration, float from, float to) {
    ActionInterval::initWithDuration(duration);
    // Both ends are fixed here and starting does not read the timer, which is what lets reverse
    // simply swap them.
    _from = from;
    _to = to;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return create(_duration, _from, _to); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(_duration, _to, _from); }

void ProgressFromTo::update(float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target.get())) timer->setPercentage(_from + (_to - _from) * time);
}

// ---------------------------------------------------------------- Animate

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    // Only a null animation is refused. The object is not in the autorelease pool yet at that
    // point, so it is deleted directly.
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    CC_SAFE_RELEASE(_animation);
    CC_SAFE_RELEASE(_origFrame);
}

bool Animate::initWithAnimation(Animation* animation) {
    if (animation == nullptr) return false;
    const float single = animation->getDuration();
    const float total = single * static_cast<float>(animation->getLoops());
    // The duration covers all loops: 0.5 seconds with 3 loops runs 1.5 seconds. A product that is
    // infinite or NaN becomes 0.
    ActionInterval::initWithDuration(std::isfinite(total) ? total : 0.0f);
    _nextFrame = 0;
    setAnimation(animation);
    _executedLoops = 0;
    // Where each frame starts, as a fraction of one loop.
    _splitTimes.clear();
    // Delay units of 1, 2 and 1 add up to 4 and give starts of 0, 0.25 and 0.75. The sum is stored
    // before the frame's own units are added, so the first start is 0.
    float accumulated = 0;
    const float units = animation->getTotalDelayUnits();
    for (AnimationFrame* f : animation->getFrames()) {
        // Without any delay units the division is skipped and the frames all start at 0.
        _splitTimes.push_back(units > 0 ? accumulated / units : 0.0f);
        accumulated += f->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation) {
    if (animation == _animation) return;
    // The new animation is retained before the old one is released, so it survives even if the old
    // one held its last reference.
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(_animation);
    _animation = animation;
    // A changed animation starts from its own split times.
    if (animation != nullptr && _splitTimes.size() != animation->getFrames().size()) {
        _splitTimes.assign(animation->getFrames().size(), 0.0f);
        float accumulated = 0;
        const float units = animation->getTotalDelayUnits();
        size_t i = 0;
        for (AnimationFrame* f : animation->getFrames()) {
            _splitTimes[i++] = units > 0 ? accumulated / units : 0.0f;
            accumulated += f->getDelayUnits();
        }
    }
}

Animate* Animate::clone() const { return _animation ? create(_animation->clone()) : nullptr; }

Animate* Animate::reverse() const {
    if (_animation == nullptr) return nullptr;
    std::vector<AnimationFrame*> frames;
    const auto& own = _animation->getFrames();
    // Frames are cloned from last to first, so each copy takes its own delay units along: frames
    // 0, 1, 2 become 2, 1, 0.
    for (auto it = own.rbegin(); it != own.rend(); ++it) frames.push_back((*it)->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    // The restore flag is not an argument of Animation::create and has to be carried over
    // separately.
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops a frame kept by an earlier start that was never stopped, so its reference is not lost
    // when a new one is stored.
    CC_SAFE_RELEASE_NULL(_origFrame);
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite != nullptr && _animation != nullptr && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        // The sprite is about to be given other frames, so the action holds its own reference
        // until stop.
        CC_SAFE_RETAIN(_origFrame);
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_origFrame != nullptr) {
        // The frame goes back before the base stop runs, while _target can still be read.
        // Releasing it to null afterwards makes a second stop skip this block.
        if (auto* sprite = dynamic_cast<Sprite*>(_target.get())) sprite->setSpriteFrame(_origFrame);
        CC_SAFE_RELEASE_NULL(_origFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (_animation == nullptr) return;
    const auto& frames = _animation->getFrames();
    // The shorter of the two lists sets the limit, because the loop below indexes both.
    const size_t count = std::min(frames.size(), _splitTimes.size());
    if (count == 0) return;
    // The time within the current loop.
    const unsigned int loops = _animation->getLoops();
    // With 3 loops, t = 0.5 becomes 1.5: loop number 1, and 0.5 within it. Entering a later loop
    // rewinds _nextFrame. A final t of 1 skips the scaling, since the remainder would be 0 and the
    // last frame would give way to the first.
    if (t < 1.0f && loops > 0) {
        t *= static_cast<float>(loops);
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    auto* sprite = dynamic_cast<Sprite*>(_target.get());
    // Goes on from the frame after the last one shown, so a frame is not set again within a loop.
    // With starts 0, 0.25 and 0.75, t = 0.5 passes frames 0 and 1 and leaves _nextFrame at 2. A
    // long step runs through the frames it skipped and ends on the latest.
    for (size_t i = static_cast<size_t>(_nextFrame); i < count; ++i) {
        if (_splitTimes[i] > t) break;
        _currFrameIndex = static_cast<int>(i);
        if (sprite != nullptr && frames[i]->getSpriteFrame() != nullptr) sprite->setSpriteFrame(frames[i]->getSpriteFrame());
        _nextFrame = static_cast<int>(i) + 1;
    }
}

// ---------------------------------------------------------------- cameras

ActionCamera* ActionCamera::clone() const {
    auto* a = new ActionCamera();
    a->ActionInterval::initWithDuration(_duration);
    a->_center = _center;
    a->_eye = _eye;
    a->_up = _up;
    a->autorelease();
    return a;
}

ActionCamera* ActionCamera::reverse() const { return clone(); }

void ActionCamera::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                                 float deltaAngleX) {
    return MadeWithDuration<OrbitCamera>(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
}

bool OrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX) {
    ActionInterval::initWithDuration(t);
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    _radDeltaZ = deltaAngleZ * kExtraDegToRad;
    _radDeltaX = deltaAngleX * kExtraDegToRad;
    return true;
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    // The start angles must be in radians before update(0) reads them; that call puts the eye at
    // its starting point at once.
    _radZ = _angleZ * kExtraDegToRad;
    _radX = _angleX * kExtraDegToRad;
    update(0.0f);
}

void OrbitCamera::update(float dt) {
    const float r = _radius + _deltaRadius * dt;
    const float za = _radZ + _radDeltaZ * dt;
    const float xa = _radX + _radDeltaX * dt;
    // The first angle is measured from the z axis, the second turns within the x-y plane. With
    // radius 10, angles of 0 put the eye 10 along z from the centre; a first angle of 90 degrees
    // with a second of 0 puts it 10 along x.
    _eye = Vec3(std::sin(za) * std::cos(xa) * r + _center.x, std::sin(za) * std::sin(xa) * r + _center.y,
                std::cos(za) * r + _center.z);
}

// The inverse of the formula in update, taken from the present eye and centre. A null pointer
// skips that result, and an eye on the centre gives 0 instead of dividing by zero.
void OrbitCamera::sphericalRadius(float* r, float* zenith, float* azimuth) const {
    const float ex = _eye.x - _center.x, ey = _eye.y - _center.y, ez = _eye.z - _center.z;
    const float radius = std::sqrt(ex * ex + ey * ey + ez * ez);
    const float s = std::sqrt(ex * ex + ey * ey);
    if (r) *r = radius;
    if (zenith) *zenith = radius > 0 ? std::acos(ez / radius) : 0.0f;
    // asin covers only -90 to 90 degrees, so for a negative x the angle is mirrored about the y
    // axis: an offset of (-1, 0) gives pi, (1, 0) gives 0.
    if (azimuth) *azimuth = s > 0 ? (ex < 0 ? 3.14159265358979323846f - std::asin(ey / s) : std::asin(ey / s)) : 0.0f;
}

}  // namespace cocos2d
