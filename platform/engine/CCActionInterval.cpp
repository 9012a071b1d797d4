/*
 * Runs the actions that take time. ActionInterval::step turns elapsed seconds into a fraction from
 * 0 to 1 and hands it to update, which sets the target's property from the values saved by
 * startWithTarget. Repeat, RepeatForever, Sequence, Spawn and TargetedAction drive inner actions
 * through the same cycle of start, update or step, and stop. A budget kept per thread limits how
 * many repeated runs one step may make, and updateHolding tells a container when an inner action
 * still has runs due. An action must be initialised and started before it is stepped, and starting
 * it again resets it for another run.
 */
#include "engine/CCActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDrawPrimitives.h"
#include "engine/CCNode.h"

namespace cocos2d {

namespace {

template <typename T>
T* IntervalAutoreleased(T* action) {
    // Hands the reference from new to the autorelease pool. A caller that wants to keep the action
    // beyond the current pool has to retain it.
    action->autorelease();
    return action;
}

// Does not clamp: a t outside 0..1 goes past the ends, so callers that narrow the result to a byte
// clamp first.
float IntervalLerp(float a, float b, float t) { return a + (b - a) * t; }

// Whole inner runs one step of the actions may make, shared by every Repeat
// in it (an inner Repeat's run counts as one too), so that a script's huge
// counts of zero-length runs cannot hang a frame however they are nested,
// grouped or spread over actions: the rest is spread over the next steps.
constexpr int kRepeatRunsPerStep = 10000;

// nesting makes the outermost step the owner of the budget. Steps opened inside it, such as an
// inner action's own step, draw from the same count instead of getting a fresh one.
struct RepeatStepBudget {
    int nesting = 0;  // open steps on this thread
    int left = 0;
    unsigned long long step = 0;  // number of the open step
    // A Repeat stopped for want of budget with runs still due, within the
    // inner action being watched (see ActionInterval::updateHolding).
    bool cut = false;
};
// One budget per thread, so actions stepped on different threads neither share a count nor need a
// lock.
thread_local RepeatStepBudget t_repeatBudget;

// Takes one run for a Repeat; false (marking the step cut) when none is left.
// A Repeat making its first run of the step gets it even from a spent budget:
// at most one per Repeat, so the step stays bounded.
bool TakeRepeatRun(unsigned long long& lastRunStep) {
    RepeatStepBudget& b = t_repeatBudget;
    // With one run left, the first caller gets it and left becomes 0. If the same Repeat asks
    // again, lastRunStep equals the step number and it is refused, while a Repeat that has not run
    // in this step still gets its one run.
    if (b.left > 0) {
        --b.left;
    } else if (lastRunStep == b.step) {
        b.cut = true;
        return false;
    }
    // Recorded on both paths that grant a run, because the extra first run is judged by this
    // number once the budget is spent.
    lastRunStep = b.step;
    return true;
}

}  // namespace

ActionStepBudget::ActionStepBudget() {
    // Just the outermost guard, which finds nesting at 0, refills the budget. Advancing the step
    // number at the same moment makes every Repeat's stored number out of date, so each is again
    // entitled to a first run.
    if (t_repeatBudget.nesting++ == 0) {
        t_repeatBudget.left = kRepeatRunsPerStep;
        t_repeatBudget.cut = false;
        ++t_repeatBudget.step;
    }
}

ActionStepBudget::~ActionStepBudget() {
    // Clears the mark when the outermost step closes, so a cut from this step is not read as one
    // in the next.
    if (--t_repeatBudget.nesting == 0) t_repeatBudget.cut = false;
}

bool ActionInterval::updateHolding(FiniteTimeAction* inner, float time) {
    // Watches this inner action alone: a cut before it (a sibling's) is kept
    // for the callers above, and this one's is added to it.
    const bool before = t_repeatBudget.cut;
    // Cleared so that the value read after update comes from this inner action. If a sibling was
    // cut earlier and this one was not, the method returns false, yet the shared mark is put back
    // to true for the callers above.
    t_repeatBudget.cut = false;
    inner->update(time);
    const bool cut = t_repeatBudget.cut;
    t_repeatBudget.cut = before || cut;
    return cut;
}

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero: the smallest positive one instead.
    // Negative or not-a-number durations end at once.
    _duration = (std::isfinite(d) && d > 0.0f) ? d : 0.0f;
    // Infinite durations become 0 as well, because isfinite rejects them. A zero is kept as zero
    // and is handled in step. The method has no failing case and returns true.
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

// Resets the clock and the held mark, so that one action object can be run many times, as Repeat
// does with its inner action.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _runsHeld = false;
}

void ActionInterval::step(float dt) {
    // Opened before update so that the repeats reached from this step draw on one budget. Inside a
    // larger step it just adds a level of nesting.
    const ActionStepBudget budget;
    // The first step counts as time 0 and its dt is dropped, since that time passed before the
    // action began. With a duration of 2 and steps of 0.5, update gets 0, 0.25, 0.5 and so on.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // A zero duration goes straight to 1, which avoids the division and puts the action in its end
    // state on the first step. The clamp keeps a long last frame from overshooting.
    const float t = _duration > 0.0f ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    update(t);
}

// ---------------------------------------------------------------- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return MadeWithDuration<MoveBy>(duration, delta); }
MoveBy* MoveBy::create(float duration, const Vec3& delta) { return MadeWithDuration<MoveBy>(duration, delta); }

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    return initWithDuration(duration, Vec3(delta.x, delta.y, 0));
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

// Copies duration and delta but not the saved start, so the copy has to be started on a target of
// its own.
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, Vec3(-_delta.x, -_delta.y, -_delta.z)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read here and not at init, because the target may have moved between the two.
    if (target != nullptr) _start = target->getPosition3D();
}

void MoveBy::update(float time) {
    if (_target == nullptr) return;
    // The position is worked out from the start each time, so errors do not add up: start 10,
    // delta 100 and time 0.25 give 35. The 2D setter is used while depth is not involved. If other
    // code has changed z since the start, the 3D branch puts the saved z back.
    if (_delta.z == 0.0f && _start.z == _target->getPositionZ())
        _target->setPosition(Vec2(_start.x + _delta.x * time, _start.y + _delta.y * time));
    else
        _target->setPosition3D(Vec3(_start.x + _delta.x * time, _start.y + _delta.y * time, _start.z + _delta.z * time));
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return MadeWithDuration<MoveTo>(duration, position); }
MoveTo* MoveTo::create(float duration, const Vec3& position) { return MadeWithDuration<MoveTo>(duration, position); }

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    // A 2D destination means z 0, so a target standing at z 5 is brought to depth 0 along the way.
    return initWithDuration(duration, Vec3(position.x, position.y, 0));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position) {
    ActionInterval::initWithDuration(duration);
    _end = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs _start, so the base call has to come first. _end stays absolute, which lets the action
    // be started again from another place.
    _delta = Vec3(_end.x - _start.x, _end.y - _start.y, _end.z - _start.z);
}

// ---------------------------------------------------------------- RotateBy / RotateTo

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* a = new RotateBy();
    a->initWithDuration(duration, deltaAngle);
    return IntervalAutoreleased(a);
}
RotateBy* RotateBy::create(float duration, float x, float y) { return MadeWithDuration<RotateBy>(duration, x, y); }
RotateBy* RotateBy::create(float duration, const Vec3& d) { return MadeWithDuration<RotateBy>(duration, d); }

// The same angle on both skew axes is a plain rotation.
bool RotateBy::initWithDuration(float duration, float deltaAngle) { return initWithDuration(duration, deltaAngle, deltaAngle); }

bool RotateBy::initWithDuration(float duration, float x, float y) {
    ActionInterval::initWithDuration(duration);
    _is3D = false;
    _delta = Vec3(x, y, 0);
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& d) {
    ActionInterval::initWithDuration(duration);
    _is3D = true;
    _delta = d;
    return true;
}

RotateBy* RotateBy::clone() const {
    auto* a = new RotateBy();
    // Fills the fields directly instead of choosing a create overload, so the 2D or 3D mode is
    // carried over along with the delta.
    a->ActionInterval::initWithDuration(_duration);
    a->_is3D = _is3D;
    a->_delta = _delta;
    return IntervalAutoreleased(a);
}

RotateBy* RotateBy::reverse() const {
    RotateBy* a = clone();
    a->_delta = Vec3(-_delta.x, -_delta.y, -_delta.z);
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    // Reads the same properties that update will write in this mode. The 2D mode works on the two
    // skew rotations and leaves z at 0.
    _start = _is3D ? target->getRotation3D() : Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0);
}

void RotateBy::update(float time) {
    if (_target == nullptr) return;
    if (_is3D) {
        _target->setRotation3D(Vec3(_start.x + _delta.x * time, _start.y + _delta.y * time, _start.z + _delta.z * time));
    } else {
        _target->setRotationSkewX(_start.x + _delta.x * time);
        _target->setRotationSkewY(_start.y + _delta.y * time);
    }
}

// The single angle is passed for both axes, so both end at the same value.
RotateTo* RotateTo::create(float duration, float dstAngle) { return MadeWithDuration<RotateTo>(duration, dstAngle, dstAngle); }
RotateTo* RotateTo::create(float duration, float x, float y) { return MadeWithDuration<RotateTo>(duration, x, y); }
RotateTo* RotateTo::create(float duration, const Vec3& d) { return MadeWithDuration<RotateTo>(duration, d); }

bool RotateTo::initWithDuration(float duration, float x, float y) {
    ActionInterval::initWithDuration(duration);
    _is3D = false;
    _dst = Vec3(x, y, 0);
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& d) {
    ActionInterval::initWithDuration(duration);
    _is3D = true;
    _dst = d;
    return true;
}

RotateTo* RotateTo::clone() const {
    // The mode decides the overload. Passing the stored vector for a 2D action would turn the copy
    // into a 3D one.
    return _is3D ? create(_duration, _dst) : create(_duration, _dst.x, _dst.y);
}

namespace {

// The turn from `from` to `to` the short way: within -180..180 degrees.
float ShortestTurn(float& from, float to) {
    // Changes the caller's value in place, so that start plus turn fit together: a start of 450
    // becomes 90. A value that is not finite counts as 0.
    from = std::isfinite(from) ? std::fmod(from, 360.0f) : 0.0f;
    if (from > 180.0f) from -= 360.0f;
    if (from < -180.0f) from += 360.0f;
    // From 170 to -170 the plain difference is -340. Adding 360 gives a turn of 20, which ends at
    // 190, the same heading as -170. A difference of exactly 180 or -180 is left as it is and
    // keeps its sign.
    float diff = std::isfinite(to) ? to - from : 0.0f;
    diff = std::fmod(diff, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    return diff;
}

}  // namespace

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _start = _is3D ? target->getRotation3D() : Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0);
    // Each call also normalises the matching part of _start, so the first update may write 90
    // where the node held 450, which looks the same.
    _diff.x = ShortestTurn(_start.x, _dst.x);
    _diff.y = ShortestTurn(_start.y, _dst.y);
    _diff.z = _is3D ? ShortestTurn(_start.z, _dst.z) : 0.0f;
}

void RotateTo::update(float time) {
    if (_target == nullptr) return;
    if (_is3D) {
        _target->setRotation3D(Vec3(_start.x + _diff.x * time, _start.y + _diff.y * time, _start.z + _diff.z * time));
    } else {
        _target->setRotationSkewX(_start.x + _diff.x * time);
        _target->setRotationSkewY(_start.y + _diff.y * time);
    }
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float s) { return MadeWithDuration<ScaleTo>(duration, s); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return MadeWithDuration<ScaleTo>(duration, sx, sy); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) { return MadeWithDuration<ScaleTo>(duration, sx, sy, sz); }

bool ScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s, s); }
// Two factors leave z with an end of 1. For ScaleTo that brings the depth scale to 1, and for
// ScaleBy it is a factor that changes nothing.
bool ScaleTo::initWithDuration(float duration, float sx, float sy) { return initWithDuration(duration, sx, sy, 1.0f); }
bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    ActionInterval::initWithDuration(duration);
    _end = Vec3(sx, sy, sz);
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _end.x, _end.y, _end.z); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _start = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _delta = Vec3(_end.x - _start.x, _end.y - _start.y, _end.z - _start.z);
}

void ScaleTo::update(float time) {
    if (_target == nullptr) return;
    _target->setScaleX(_start.x + _delta.x * time);
    _target->setScaleY(_start.y + _delta.y * time);
    _target->setScaleZ(_start.z + _delta.z * time);
}

ScaleBy* ScaleBy::create(float duration, float s) { return MadeWithDuration<ScaleBy>(duration, s); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return MadeWithDuration<ScaleBy>(duration, sx, sy); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) { return MadeWithDuration<ScaleBy>(duration, sx, sy, sz); }
ScaleBy* ScaleBy::clone() const { return create(_duration, _end.x, _end.y, _end.z); }

ScaleBy* ScaleBy::reverse() const {
    // Undoing a scale takes the reciprocal: a factor of 4 becomes 0.25. A factor of 0 has no
    // inverse, and the reverse then uses 0 too instead of dividing by zero.
    auto inv = [](float f) { return f != 0.0f ? 1.0f / f : 0.0f; };
    return create(_duration, inv(_end.x), inv(_end.y), inv(_end.z));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the delta set by the base, which treats _end as a final scale; here it is a factor.
    // Start 2 and factor 3 give a delta of 4 and so an end of 6.
    _delta = Vec3(_start.x * _end.x - _start.x, _start.y * _end.y - _start.y, _start.z * _end.z - _start.z);
}

// ---------------------------------------------------------------- SkewTo / SkewBy

SkewTo* SkewTo::create(float t, float sx, float sy) { return MadeWithDuration<SkewTo>(t, sx, sy); }

bool SkewTo::initWithDuration(float t, float sx, float sy) {
    ActionInterval::initWithDuration(t);
    _end = Vec2(sx, sy);
    return true;
}

SkewTo* SkewTo::clone() const { return create(_duration, _end.x, _end.y); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _start = Vec2(target->getSkewX(), target->getSkewY());
    // Copies are needed because ShortestTurn rewrites its first argument. The normalised values go
    // back into _start below, as the deltas are measured from them.
    float sx = _start.x, sy = _start.y;
    _delta = Vec2(ShortestTurn(sx, _end.x), ShortestTurn(sy, _end.y));
    _start = Vec2(sx, sy);
}

void SkewTo::update(float time) {
    if (_target == nullptr) return;
    _target->setSkewX(_start.x + _delta.x * time);
    _target->setSkewY(_start.y + _delta.y * time);
}

SkewBy* SkewBy::create(float t, float dx, float dy) { return MadeWithDuration<SkewBy>(t, dx, dy); }

bool SkewBy::initWithDuration(float t, float dx, float dy) {
    SkewTo::initWithDuration(t, dx, dy);
    return true;
}

SkewBy* SkewBy::clone() const { return create(_duration, _end.x, _end.y); }
SkewBy* SkewBy::reverse() const { return create(_duration, -_end.x, -_end.y); }

void SkewBy::startWithTarget(Node* target) {
    // Goes past SkewTo's version to the base on purpose of keeping the delta whole: a skew by 400
    // degrees runs the full 400 and is not shortened to 40.
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    _start = Vec2(target->getSkewX(), target->getSkewY());
    _delta = _end;
}

// ---------------------------------------------------------------- TintTo / TintBy

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) { return MadeWithDuration<TintTo>(duration, r, g, b); }
TintTo* TintTo::create(float duration, const Color3B& c) { return create(duration, c.r, c.g, c.b); }

bool TintTo::initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b) {
    ActionInterval::initWithDuration(duration);
    _to = Color3B(r, g, b);
    return true;
}

TintTo* TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) _from = target->getColor();
}

void TintTo::update(float time) {
    if (_target == nullptr) return;
    auto mix = [time](uint8_t a, uint8_t b) {
        // Clamped before the cast, because a time outside 0..1 would give a channel outside a
        // byte. Rounding goes to the nearest value: from 10 to 20 at 0.25 is 12.5 and gives 13.
        return static_cast<uint8_t>(std::lround(std::clamp(IntervalLerp(a, b, time), 0.0f, 255.0f)));
    };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, int16_t r, int16_t g, int16_t b) { return MadeWithDuration<TintBy>(duration, r, g, b); }

bool TintBy::initWithDuration(float duration, int16_t r, int16_t g, int16_t b) {
    ActionInterval::initWithDuration(duration);
    // The deltas are signed 16-bit values, so a channel can go down as well as up by its full
    // range of 255.
    _deltaR = r;
    _deltaG = g;
    _deltaB = b;
    return true;
}

TintBy* TintBy::clone() const { return create(_duration, _deltaR, _deltaG, _deltaB); }

TintBy* TintBy::reverse() const {
    // Negated in 32 bits, since 32768 does not fit into 16 bits when the value is -32768.
    auto neg = [](int16_t v) { return static_cast<int16_t>(-static_cast<int32_t>(v)); };
    return create(_duration, neg(_deltaR), neg(_deltaG), neg(_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    const Color3B& c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float time) {
    if (_target == nullptr) return;
    auto mix = [time](int16_t from, int16_t delta) {
        // The sum may leave the byte range and is clamped: 200 plus 100 ends at 255. A reverse run
        // afterwards starts from that 255 and ends at 155, so it does not restore the 200.
        return static_cast<uint8_t>(std::lround(std::clamp(from + delta * time, 0.0f, 255.0f)));
    };
    _target->setColor(Color3B(mix(_fromR, _deltaR), mix(_fromG, _deltaG), mix(_fromB, _deltaB)));
}

// ---------------------------------------------------------------- fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return MadeWithDuration<FadeTo>(duration, opacity); }

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without a target there is no opacity to read and the start counts as fully opaque; update
    // returns early in that case.
    _fromOpacity = target != nullptr ? target->getOpacity() : 255;
}

void FadeTo::update(float time) {
    if (_target == nullptr) return;
    const float value = IntervalLerp(_fromOpacity, _toOpacity, std::clamp(time, 0.0f, 1.0f));
    // Adding 0.5 before the cast rounds to the nearest value: halfway from 0 to 255 is 127.5 and
    // gives 128. The clamped time above keeps the sum within a byte.
    _target->setOpacity(static_cast<uint8_t>(value + 0.5f));
}

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->FadeTo::initWithDuration(d, 255);
    return IntervalAutoreleased(a);
}

FadeIn::~FadeIn() { CC_SAFE_RELEASE(_reverseAction); }
FadeIn* FadeIn::clone() const { return create(_duration); }

FadeTo* FadeIn::reverse() const {
    // A stored reverse is handed out as a copy, so the caller can run it without disturbing the
    // stored one.
    if (_reverseAction != nullptr) return _reverseAction->clone();
    FadeOut* out = FadeOut::create(_duration);
    // The new FadeOut remembers this action, so reversing it again gives a copy of this FadeIn.
    // The const_cast is needed because the setter retains its argument. The link goes one way:
    // this action does not hold the FadeOut, so no cycle of references arises here.
    out->setReverseAction(const_cast<FadeIn*>(this));
    return out;
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Sets the end again at each start, so a run ends fully opaque whatever _toOpacity held
    // before.
    _toOpacity = 255;
}

void FadeIn::setReverseAction(FadeTo* ac) {
    if (ac == _reverseAction || ac == this) return;
    // Retains the new action before releasing the old one, in case the old one held the last
    // reference to it. The action itself is turned away above, because retaining itself would keep
    // it alive for good.
    CC_SAFE_RETAIN(ac);
    CC_SAFE_RELEASE(_reverseAction);
    _reverseAction = ac;
}

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->FadeTo::initWithDuration(d, 0);
    return IntervalAutoreleased(a);
}

FadeOut::~FadeOut() { CC_SAFE_RELEASE(_reverseAction); }
FadeOut* FadeOut::clone() const { return create(_duration); }

FadeTo* FadeOut::reverse() const {
    if (_reverseAction != nullptr) return _reverseAction->clone();
    // Unlike FadeIn, no link back is stored here. The new FadeIn builds a fresh FadeOut of the
    // same duration when it is reversed.
    return FadeIn::create(_duration);
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    _toOpacity = 0;
}

void FadeOut::setReverseAction(FadeTo* ac) {
    if (ac == _reverseAction || ac == this) return;
    CC_SAFE_RETAIN(ac);
    CC_SAFE_RELEASE(_reverseAction);
    _reverseAction = ac;
}

// ---------------------------------------------------------------- Blink

Blink* Blink::create(float duration, int times) { return MadeWithDuration<Blink>(duration, times); }

bool Blink::initWithDuration(float duration, int times) {
    ActionInterval::initWithDuration(duration);
    // At least one blink, because update divides by this count.
    _times = times > 0 ? times : 1;
    return true;
}

Blink* Blink::clone() const { return create(_duration, _times); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered because blinking ends on a hidden phase. A node that was hidden at the start is
    // hidden again afterwards.
    _originalVisible = target != nullptr && target->isVisible();
}

void Blink::stop() {
    // Done before the base stop, while _target can still be relied on.
    if (_target != nullptr) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float time) {
    if (_target == nullptr) return;
    // Each blink is hidden for its first half and shown for the second. With two blinks the slice
    // is 0.5, so time 0.1 is hidden and 0.3 is visible. At time 1 the remainder is 0, which is
    // hidden, and stop then restores the saved state.
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---------------------------------------------------------------- jumps

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    return MadeWithDuration<JumpBy>(duration, position, height, jumps);
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // A negative count is refused, but 0 is allowed: the fraction in update then stays 0 and the
    // node slides in a straight line.
    if (jumps < 0) return false;
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// The height keeps its sign, so the way back hops upwards too.
JumpBy* JumpBy::reverse() const { return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) _start = target->getPosition();
}

void JumpBy::update(float t) {
    if (_target == nullptr) return;
    // Each hop is a parabola of the height over its share of the time.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // The factor 4 makes the top of the parabola equal the height. With two jumps and a height of
    // 50, time 0.25 gives a fraction of 0.5 and 50 * 4 * 0.25 = 50. At time 1 the fraction is 0,
    // so the node lands on the delta without a leftover hop.
    const float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
    _target->setPosition(Vec2(_start.x + _delta.x * t, _start.y + y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return MadeWithDuration<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    if (!JumpBy::initWithDuration(duration, position, height, jumps)) return false;
    // Kept apart from _delta, which init fills with the absolute position and each start
    // overwrites with the distance from the current one.
    _end = position;
    return true;
}

JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = Vec2(_end.x - _start.x, _end.y - _start.y);
}

// ---------------------------------------------------------------- Bezier curves

namespace {

float BezierAt(float a, float b, float c, float d, float t) {
    // At t = 0 the result is a and at t = 1 it is d; b and c pull the curve without lying on it in
    // general.
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

}  // namespace

BezierBy* BezierBy::create(float t, const ccBezierConfig& c) { return MadeWithDuration<BezierBy>(t, c); }

bool BezierBy::initWithDuration(float t, const ccBezierConfig& c) {
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    auto neg = [](const Vec2& v) { return Vec2(-v.x, -v.y); };
    ccBezierConfig r;
    r.endPosition = neg(_config.endPosition);
    // Seen from the end point, the control points swap places and are shifted by the end. With an
    // end of (100, 0) and controls (20, 50) and (80, 50), the reverse has controls (-20, 50) and
    // (-80, 50) and an end of (-100, 0).
    r.controlPoint_1 = Vec2(_config.controlPoint_2.x - _config.endPosition.x, _config.controlPoint_2.y - _config.endPosition.y);
    r.controlPoint_2 = Vec2(_config.controlPoint_1.x - _config.endPosition.x, _config.controlPoint_1.y - _config.endPosition.y);
    return create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) _start = target->getPosition();
}

void BezierBy::update(float t) {
    if (_target == nullptr) return;
    // The curve begins at 0 because the control points are offsets from the start, which is added
    // afterwards.
    const float x = BezierAt(0, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, t);
    const float y = BezierAt(0, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, t);
    _target->setPosition(Vec2(_start.x + x, _start.y + y));
}

BezierTo* BezierTo::create(float t, const ccBezierConfig& c) { return MadeWithDuration<BezierTo>(t, c); }

bool BezierTo::initWithDuration(float t, const ccBezierConfig& c) {
    ActionInterval::initWithDuration(t);
    // The absolute points are kept here because each start rewrites _config with offsets. A second
    // run can then be worked out afresh from a new position.
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    auto rel = [this](const Vec2& v) { return Vec2(v.x - _start.x, v.y - _start.y); };
    _config.controlPoint_1 = rel(_toConfig.controlPoint_1);
    _config.controlPoint_2 = rel(_toConfig.controlPoint_2);
    _config.endPosition = rel(_toConfig.endPosition);
}

// ---------------------------------------------------------------- PointArray

PointArray* PointArray::create(ssize_t capacity) {
    auto* a = new PointArray();
    a->initWithCapacity(capacity);
    a->autorelease();
    return a;
}

bool PointArray::initWithCapacity(ssize_t capacity) {
    _points.clear();
    // The capacity is just a hint. Reserving at most 64 points keeps a huge number from claiming
    // memory up front, and the vector still grows when more are added.
    if (capacity > 0) _points.reserve(std::min(static_cast<size_t>(capacity), size_t{64}));
    return true;
}

void PointArray::addControlPoint(const Vec2& p) {
    // Points beyond the limit are dropped without a sign to the caller, so count() is the way to
    // find out whether one was taken.
    if (_points.size() < kMaxPoints) _points.push_back(p);
}

void PointArray::insertControlPoint(const Vec2& p, ssize_t index) {
    // An index equal to the size is allowed and appends. The replace and remove methods need an
    // existing point and so refuse that index.
    if (_points.size() >= kMaxPoints || index < 0 || static_cast<size_t>(index) > _points.size()) return;
    _points.insert(_points.begin() + index, p);
}

void PointArray::replaceControlPoint(const Vec2& p, ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= _points.size()) return;
    _points[static_cast<size_t>(index)] = p;
}

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const {
    if (_points.empty()) return Vec2::ZERO;
    const ssize_t last = static_cast<ssize_t>(_points.size()) - 1;
    // Clamps instead of failing: -1 gives the first point and an index past the end gives the
    // last. The spline update relies on this for the neighbours it lacks at both ends.
    return _points[static_cast<size_t>(std::clamp<ssize_t>(index, 0, last))];
}

void PointArray::removeControlPointAtIndex(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= _points.size()) return;
    _points.erase(_points.begin() + index);
}

PointArray* PointArray::reverse() const {
    PointArray* r = clone();
    // Works on a copy of the points, so the array this is called on keeps its order.
    r->reverseInline();
    return r;
}

void PointArray::reverseInline() { std::reverse(_points.begin(), _points.end()); }

PointArray* PointArray::clone() const {
    PointArray* r = create(0);
    r->_points = _points;
    return r;
}

void PointArray::setControlPoints(std::vector<Vec2> points) {
    // Keeps the first points up to the limit, so the array obeys the same bound here as when
    // points are added one by one.
    if (points.size() > kMaxPoints) points.resize(kMaxPoints);
    _points = std::move(points);
}

// ---------------------------------------------------------------- splines

// Cardinal spline between p1 and p2 (p0, p3 the neighbours).
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    // At t = 0 the weight of p1 is 1 and the others are 0; at t = 1 the same holds for p2. The
    // curve therefore passes through the points, and neighbouring segments meet.
    const float t2 = t * t, t3 = t2 * t;
    // Scales the pull of the neighbours: a tension of 1 makes it 0, so p0 and p3 drop out, and a
    // tension of 0 makes it 0.5.
    const float s = (1.0f - tension) / 2.0f;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    return MadeWithDuration<CardinalSplineTo>(duration, points, tension);
}

CardinalSplineTo::~CardinalSplineTo() { CC_SAFE_RELEASE(_points); }

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    // An empty list is refused, since there would be no point to move to.
    if (points == nullptr || points->count() == 0) return false;
    ActionInterval::initWithDuration(duration);
    setPoints(points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::setPoints(PointArray* points) {
    if (points == _points) return;
    // The array is retained and not copied, so changes the caller makes to it later show in this
    // action. The new array is retained before the old one is released.
    CC_SAFE_RETAIN(points);
    CC_SAFE_RELEASE(_points);
    _points = points;
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    // The copy gets its own array, so editing the points of one action leaves the other alone.
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return _points ? create(_duration, _points->reverse(), _tension) : nullptr;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const ssize_t n = _points ? _points->count() : 0;
    // The share of the time each segment gets: 5 points make 4 segments of 0.25. A single point
    // gets the whole time, which avoids dividing by zero. Worked out once per start, so the number
    // of points should stay the same during a run.
    _deltaT = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
    _previousPosition = target != nullptr ? target->getPosition() : Vec2::ZERO;
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float time) {
    if (_target == nullptr || _points == nullptr || _points->count() == 0) return;
    ssize_t p;
    float lt;
    if (time >= 1.0f) {
        // Ends exactly on the last point: the index after it is clamped to the last one, and a
        // local time of 1 picks that point.
        p = _points->count() - 1;
        lt = 1.0f;
    } else {
        // With 5 points and time 0.6 the segment is 2, and the local time is (0.6 - 0.5) / 0.25 =
        // 0.4.
        p = static_cast<ssize_t>(time / _deltaT);
        lt = (time - _deltaT * static_cast<float>(p)) / _deltaT;
    }
    const Vec2 pos = ccCardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                                _points->getControlPointAtIndex(p + 1), _points->getControlPointAtIndex(p + 2),
                                _tension, lt);
    // Goes through a virtual method so that the relative version can shift the point before it is
    // applied.
    updatePosition(pos);
}

void CardinalSplineTo::updatePosition(const Vec2& newPos) {
    if (_target == nullptr) return;
    _target->setPosition(newPos);
    _previousPosition = newPos;
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    return MadeWithDuration<CardinalSplineBy>(duration, points, tension);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    if (_points == nullptr) return nullptr;
    // The same path walked back: points relative to the end.
    PointArray* r = _points->reverse();
    // The points (0, 0), (10, 0), (10, 5) become (0, 0), (0, -5), (-10, -5), so the way back
    // begins at an offset of 0 from where the node then stands.
    const Vec2 last = _points->getControlPointAtIndex(_points->count() - 1);
    std::vector<Vec2> pts = r->getControlPoints();
    for (Vec2& v : pts) v = Vec2(v.x - last.x, v.y - last.y);
    r->setControlPoints(std::move(pts));
    return create(_duration, r, _tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    _startPosition = target != nullptr ? target->getPosition() : Vec2::ZERO;
}

void CardinalSplineBy::updatePosition(const Vec2& newPos) {
    // Adds the start saved at the beginning of the run and passes an absolute position on, so
    // _previousPosition is absolute in both kinds of spline.
    CardinalSplineTo::updatePosition(Vec2(newPos.x + _startPosition.x, newPos.y + _startPosition.y));
}

CatmullRomTo* CatmullRomTo::create(float dt, PointArray* points) { return MadeWithDuration<CatmullRomTo>(dt, points); }
bool CatmullRomTo::initWithDuration(float dt, PointArray* points) {
    // A fixed tension of 0.5 gives the neighbours a factor of 0.25 in ccCardinalSplineAt.
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}
CatmullRomTo* CatmullRomTo::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

CatmullRomBy* CatmullRomBy::create(float dt, PointArray* points) { return MadeWithDuration<CatmullRomBy>(dt, points); }
bool CatmullRomBy::initWithDuration(float dt, PointArray* points) {
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}
CatmullRomBy* CatmullRomBy::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->initWithDuration(d);
    return IntervalAutoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* a = new RepeatForever();
    if (!a->initWithAction(action)) {
        // A plain delete fits here, as the object has not been given to the autorelease pool yet.
        // The destructor copes with an inner action that was not set.
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

RepeatForever::~RepeatForever() { dropInner(_inner); }

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (action == nullptr || refusedInnerActions("RepeatForever", action)) return false;
    setInnerAction(action);
    return true;
}

void RepeatForever::setInnerAction(ActionInterval* action) {
    if (action == _inner || refusedInnerActions("RepeatForever", action)) return;
    // Takes hold of the new action before letting go of the old one, so the new one survives even
    // if the old one was what kept it alive.
    holdInner(action);
    dropInner(_inner);
    _inner = action;
}

void RepeatForever::appendInnerActions(std::vector<const Action*>& out) const {
    // Reports the direct child and no deeper level, so a caller that wants the whole tree has to
    // ask each child in turn.
    if (_inner != nullptr) out.push_back(_inner);
}

RepeatForever* RepeatForever::clone() const { return _inner ? create(_inner->clone()) : nullptr; }

RepeatForever* RepeatForever::reverse() const {
    if (_inner == nullptr) return nullptr;
    // The reverse must itself be an interval action for this class to repeat it. Otherwise the
    // result is null.
    auto* inner = dynamic_cast<ActionInterval*>(_inner->reverse());
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner != nullptr) _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner != nullptr) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (_inner == nullptr) return;
    // Its up to three inner steps are one step.
    const ActionStepBudget budget;
    _inner->step(dt);
    if (!_inner->isDone()) return;
    const float duration = _inner->getDuration();
    // The time by which the run overshot is carried into the next one, which keeps a loop in step
    // with the clock: duration 1 and elapsed 1.3 carry 0.3.
    float diff = _inner->getElapsed() - duration;
    // A long frame may cover several runs. Whole ones are skipped and the remainder is kept, so
    // 3.3 seconds over a duration of 1 become 0.3.
    if (duration > 0.0f && diff > duration) diff = std::fmod(diff, duration);
    _inner->startWithTarget(_target);
    _inner->step(0.0f);  // the first step of a run is its time 0
    // Needs the zero step before it, because a first step ignores its dt and the carried time
    // would be lost.
    _inner->step(diff);
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* a = new Repeat();
    if (!a->initWithAction(action, times)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

Repeat::~Repeat() { dropInner(_inner); }

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (action == nullptr || refusedInnerActions("Repeat", action)) return false;
    const float d = action->getDuration() * static_cast<float>(times);
    // A product too large for a float becomes 0, which makes the runs due at once; the step budget
    // then spreads them out.
    ActionInterval::initWithDuration(std::isfinite(d) ? d : 0.0f);
    _times = times;
    setInnerAction(action);
    _total = 0;
    return true;
}

void Repeat::setInnerAction(FiniteTimeAction* action) {
    if (action == _inner || refusedInnerActions("Repeat", action)) return;
    holdInner(action);
    dropInner(_inner);
    _inner = action;
}

void Repeat::appendInnerActions(std::vector<const Action*>& out) const {
    if (_inner != nullptr) out.push_back(_inner);
}

Repeat* Repeat::clone() const { return _inner ? create(_inner->clone(), _times) : nullptr; }

Repeat* Repeat::reverse() const {
    if (_inner == nullptr) return nullptr;
    auto* inner = dynamic_cast<FiniteTimeAction*>(_inner->reverse());
    return inner ? create(inner, _times) : nullptr;
}

// Goes by the runs made and not by the elapsed time, so runs held back by the budget are still
// made after the duration has passed. Zero times is done at once.
bool Repeat::isDone() const { return _inner == nullptr || _total >= _times; }

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    // The fraction of the time at which the first run ends: four runs give 0.25. A zero duration
    // gives 0, so the first update already finds runs due.
    _nextDt = (_duration > 0.0f && _times > 0) ? 1.0f / static_cast<float>(_times) : 0.0f;
    ActionInterval::startWithTarget(target);
    if (_inner != nullptr) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_inner != nullptr) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float dt) {
    // Also keeps a count of zero from reaching the division below.
    if (_inner == nullptr || _total >= _times) return;
    const ActionStepBudget budget;
    const float slice = 1.0f / static_cast<float>(_times);
    if (dt >= _nextDt) {
        // Runs that ended within this step; a script's huge count of
        // zero-length runs is spread over frames instead of hanging one.
        while (dt >= _nextDt && _total < _times) {
            // Returns before touching the inner action or the counters, so the next step takes up
            // the same run.
            if (!TakeRepeatRun(_lastRunStep)) return;
            // An inner Repeat out of budget: this run goes on next step.
            if (updateHolding(_inner, 1.0f)) return;
            ++_total;
            // Stop and start come as a pair even after the last run, so the inner action is in a
            // started state when Repeat::stop reaches it.
            _inner->stop();
            _inner->startWithTarget(_target);
            // Computed from the run count instead of adding a slice each time, so rounding errors
            // do not pile up over many runs.
            _nextDt = slice * static_cast<float>(_total + 1);
        }
        // Gives the run now in progress its own share. With four runs and dt 0.6, the loop closes
        // the runs ending at 0.25 and 0.5, and the third gets 0.6 * 4 - 2 = 0.4.
        if (_total < _times && dt < 1.0f) updateHolding(_inner, dt * static_cast<float>(_times) - static_cast<float>(_total));
    } else {
        // No run ended in this step. With four runs, dt 0.3 is 1.2 runs, so the second one is at
        // 0.2.
        updateHolding(_inner, std::fmod(dt * static_cast<float>(_times), 1.0f));
    }
}

// ---------------------------------------------------------------- CallFunc

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new CallFunc();
    a->_function = func;
    return IntervalAutoreleased(a);
}

// Copies the function object. What it captured by pointer or reference is still shared between the
// two actions.
CallFunc* CallFunc::clone() const { return create(_function); }

// Ignores the time and makes the call on each update. Inside a Sequence a part without duration
// gets one update, so the function runs once per pass.
void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
    // Calling an empty std::function throws, so an action made without one does nothing.
    if (_function) _function();
}

// ---------------------------------------------------------------- groups

ActionGroup::~ActionGroup() {
    for (FiniteTimeAction* a : _parts) dropInner(a);
}

void ActionGroup::appendInnerActions(std::vector<const Action*>& out) const {
    out.insert(out.end(), _parts.begin(), _parts.end());
}

bool ActionGroup::refusedParts(const char* what, const std::vector<FiniteTimeAction*>& parts) const {
    return refusedInnerActions(what, std::vector<const Action*>(parts.begin(), parts.end()));
}

void ActionGroup::setParts(std::initializer_list<FiniteTimeAction*> parts) {
    setParts(std::vector<FiniteTimeAction*>(parts));
}

void ActionGroup::setParts(const std::vector<FiniteTimeAction*>& parts) {
    // New parts are held before the old ones are dropped, since an action may be in both lists.
    // One listed twice is held twice and later dropped twice.
    for (FiniteTimeAction* a : parts) holdInner(a);
    for (FiniteTimeAction* a : _parts) dropInner(a);
    _parts.clear();
    // Null entries are left out here, which lets the other group methods use the parts without
    // checking them.
    for (FiniteTimeAction* a : parts)
        if (a != nullptr) _parts.push_back(a);
    _started.assign(_parts.size(), false);
    _finished.assign(_parts.size(), false);
}

void ActionGroup::stop() {
    for (size_t i = 0; i < _parts.size(); ++i) {
        // A part that was not reached or has already ended is left alone, so no part is stopped
        // twice. Marking them finished makes a second stop of the group harmless to the parts.
        if (_started[i] && !_finished[i]) _parts[i]->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

namespace {

std::vector<FiniteTimeAction*> GroupClones(const std::vector<FiniteTimeAction*>& parts) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : parts) out.push_back(a->clone());
    return out;
}

bool GroupHasPart(const std::vector<FiniteTimeAction*>& parts) {
    return std::any_of(parts.begin(), parts.end(), [](FiniteTimeAction* a) { return a != nullptr; });
}

}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> parts) {
    return create(std::vector<FiniteTimeAction*>(parts));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Sequence();
    if (!a->init(parts)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* a = new Sequence();
    if (!a->initWithTwoActions(one, two)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    if (!GroupHasPart(parts) || refusedParts("Sequence", parts)) return false;
    setParts(parts);
    _duration = 0;
    // The length is the sum of the parts, taken once. Changing a part's duration later would put
    // it out of step with the times used in update.
    for (FiniteTimeAction* p : _parts) _duration += p->getDuration();
    return true;
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // The pair form insists on both actions, while the list form accepts nulls as long as one real
    // part remains.
    if (one == nullptr || two == nullptr) return false;
    return init({one, two});
}

Sequence* Sequence::clone() const { return _parts.empty() ? nullptr : create(GroupClones(_parts)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = _parts.rbegin(); it != _parts.rend(); ++it)
        if (auto* r = dynamic_cast<FiniteTimeAction*>((*it)->reverse())) parts.push_back(r);
    // If one part has no reverse, the result is null instead of a sequence with a gap in it.
    return parts.size() == _parts.size() && !parts.empty() ? create(parts) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The parts are not started here. Each one starts when update reaches it, so a MoveTo in
    // second place reads the position the first part left behind.
    _index = 0;
    _started.assign(_parts.size(), false);
    _finished.assign(_parts.size(), false);
}

void Sequence::update(float time) {
    _runsHeld = false;
    // Works in seconds from here on. With parts of 1 and 3 seconds, time 0.5 is second 2: the
    // first part is past its end, and the second is at (2 - 1) / 3, about 0.33.
    const float now = time * _duration;
    float begin = 0.0f;
    for (size_t i = 0; i < _index; ++i) begin += _parts[i]->getDuration();
    while (_index < _parts.size()) {
        FiniteTimeAction* part = _parts[_index];
        if (!_started[_index]) {
            part->startWithTarget(_target);
            _started[_index] = true;
        }
        const float d = part->getDuration();
        // A part without duration counts as complete as soon as it is reached. One long step can
        // pass several parts, each being started, brought to its end and stopped in turn.
        const float local = d > 0.0f ? (now - begin) / d : 1.0f;
        // The second test ends the remaining parts at time 1 even if rounding in the sums leaves
        // the last one just short of its end.
        if (local >= 1.0f || time >= 1.0f) {
            // Runs held over: the part neither ends nor is passed this step.
            if (updateHolding(part, 1.0f)) {
                _runsHeld = true;
                break;
            }
            // Stopped before the loop goes on, so that a part's clean-up, such as Blink restoring
            // visibility, happens before the next part starts.
            part->stop();
            _finished[_index] = true;
            begin += d;
            ++_index;
            continue;
        }
        // Rounding could put the present time slightly before the part's beginning, and the part
        // must not see a negative time.
        _runsHeld = updateHolding(part, std::max(local, 0.0f));
        break;
    }
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
    return create(std::vector<FiniteTimeAction*>(parts));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Spawn();
    if (!a->init(parts)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* a = new Spawn();
    if (!a->initWithTwoActions(one, two)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    if (!GroupHasPart(parts) || refusedParts("Spawn", parts)) return false;
    setParts(parts);
    _duration = 0;
    // The longest part sets the length; shorter ones end early in update.
    for (FiniteTimeAction* p : _parts) _duration = std::max(_duration, p->getDuration());
    return true;
}

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (one == nullptr || two == nullptr) return false;
    return init({one, two});
}

Spawn* Spawn::clone() const { return _parts.empty() ? nullptr : create(GroupClones(_parts)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (FiniteTimeAction* p : _parts)
        if (auto* r = dynamic_cast<FiniteTimeAction*>(p->reverse())) parts.push_back(r);
    return parts.size() == _parts.size() && !parts.empty() ? create(parts) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < _parts.size(); ++i) {
        // Unlike in a Sequence, the parts start together, before the first update moves anything,
        // so they read their start values from the target as it stands now.
        _parts[i]->startWithTarget(target);
        _started[i] = true;
        _finished[i] = false;
    }
}

void Spawn::update(float time) {
    _runsHeld = false;
    const float now = time * _duration;
    for (size_t i = 0; i < _parts.size(); ++i) {
        // A part that ended is not updated again, so it does not overwrite what the parts still
        // running, or other code, set on the target.
        if (_finished[i]) continue;
        const float d = _parts[i]->getDuration();
        // With parts of 1 and 4 seconds, time 0.5 is second 2: the first is capped at 1 and ends
        // in this step, and the second is at 0.5.
        const float local = d > 0.0f ? std::min(now / d, 1.0f) : 1.0f;
        // A part holding runs over stays unfinished; the others go on.
        if (updateHolding(_parts[i], time >= 1.0f ? 1.0f : local)) {
            _runsHeld = true;
            continue;
        }
        // The time test makes sure that the longest part ends with the group whatever the
        // rounding. Parts that hold runs have already been skipped above.
        if (local >= 1.0f || time >= 1.0f) {
            _parts[i]->stop();
            _finished[i] = true;
        }
    }
}

// ---------------------------------------------------------------- TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* a = new TargetedAction();
    if (!a->initWithTarget(target, action)) {
        delete a;
        return nullptr;
    }
    return IntervalAutoreleased(a);
}

TargetedAction::~TargetedAction() { dropInner(_action); }

void TargetedAction::appendInnerActions(std::vector<const Action*>& out) const {
    if (_action != nullptr) out.push_back(_action);
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (target == nullptr || action == nullptr || refusedInnerActions("TargetedAction", action)) return false;
    // Has the same length as the inner action, so update can pass its time on without rescaling.
    ActionInterval::initWithDuration(action->getDuration());
    holdInner(action);
    dropInner(_action);
    _action = action;
    _forcedTarget = target;
    return true;
}

TargetedAction* TargetedAction::clone() const {
    return _action ? create(_forcedTarget, _action->clone()) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    if (_action == nullptr) return nullptr;
    auto* r = dynamic_cast<FiniteTimeAction*>(_action->reverse());
    return r ? create(_forcedTarget, r) : nullptr;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Stays false when the forced target is gone, and stop and update then leave the inner action
    // alone because it has not been started.
    _started = false;
    if (_action != nullptr && _forcedTarget != nullptr) {
        _action->startWithTarget(_forcedTarget);
        _started = true;
    }
}

void TargetedAction::stop() {
    // Stops just an inner action that was started, and clearing the flag keeps a second stop from
    // reaching it again.
    if (_started && _action != nullptr) _action->stop();
    _started = false;
    ActionInterval::stop();
}

void TargetedAction::update(float time) {
    // The forced target died: the inner action has nothing left to act on.
    if (!_started || _forcedTarget == nullptr) {
        // Runs held earlier cannot be made without a target, so the mark must not stay set from a
        // previous step.
        _runsHeld = false;
        return;
    }
    // Keeps the answer so that a Repeat inside, cut short by the budget, is known to have runs
    // left even when the time has reached 1.
    _runsHeld = updateHolding(_action, time);
}

}  // namespace cocos2d
