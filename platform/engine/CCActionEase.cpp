/*
 * Bends the time an interval action is given, so it runs for the same duration at a changing pace.
 * A wrapper takes its length from the inner action when initialised, passes start and stop on to
 * it, and on each update turns the linear time into an eased one for updateInner. The curve maths
 * sits in EaseCurves; macros stamp out create, clone, reverse and update for the named curves.
 * Clone and reverse build a new wrapper round a cloned or reversed inner action, and give null
 * when there is no such inner action.
 */
#include "engine/CCActionEase.h"

#include "engine/CCEaseCurves.h"

namespace cocos2d {

namespace {

// Shared last step of the factories: takes a freshly made action and the result of its init. A
// failed one is deleted directly, as nobody else holds it yet; a good one is autoreleased, so a
// caller that keeps it must retain it.
template <typename T>
T* EaseMade(T* a, bool ok) {
    if (!ok) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// The inner action's reverse as an interval action, or null.
ActionInterval* EaseInnerReverse(ActionInterval* inner) {
    // The cast also yields null when the reverse exists but is not an interval action, and
    // initWithAction then refuses it.
    return inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
}

ActionInterval* EaseInnerClone(ActionInterval* inner) { return inner ? inner->clone() : nullptr; }

constexpr float kEaseBackOvershoot = 1.70158f;

// The parameter s serves two curve families: overshoot for the back curves, amplitude for the
// elastic ones. Elastic callers must therefore pass it themselves, or the overshoot default would
// be taken as their amplitude.
float EaseUnit(EaseKind kind, float t, float s = kEaseBackOvershoot, float p = 0.0f) {
    return EaseCurves::evaluate(kind, t, 1.0f, s, p);
}

}  // namespace

// ---------------------------------------------------------------- ActionEase

ActionEase::~ActionEase() { dropInner(_inner); }

// Every check comes before the first change, so a refused call leaves the old inner action and
// duration in place. The duration is copied here once; changing the inner action's duration later
// does not alter this one.
bool ActionEase::initWithAction(ActionInterval* action) {
    // Null needs its own test because refusedInnerActions ignores nulls.
    if (action == nullptr || refusedInnerActions("ActionEase", action)) return false;
    ActionInterval::initWithDuration(action->getDuration());
    // The new action is held before the old one is dropped, so passing the action already held
    // cannot release it in between.
    holdInner(action);
    dropInner(_inner);
    _inner = action;
    return true;
}

// Lets the walk in refusedInnerActions see through this wrapper, which is how cycles and too deep
// nesting are found.
void ActionEase::appendInnerActions(std::vector<const Action*>& out) const {
    if (_inner != nullptr) out.push_back(_inner);
}

ActionEase* ActionEase::clone() const {
    auto* a = new ActionEase();
    return EaseMade(a, a->initWithAction(EaseInnerClone(_inner)));
}

// Reversing the inner action is enough here because this base leaves time unbent. The rate and
// elastic bases inherit this and return a plain ActionEase.
ActionEase* ActionEase::reverse() const {
    auto* a = new ActionEase();
    return EaseMade(a, a->initWithAction(EaseInnerReverse(_inner)));
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner != nullptr) _inner->startWithTarget(target);
}

// Mirrors the start order: the inner action stops while this one still has its target.
void ActionEase::stop() {
    if (_inner != nullptr) _inner->stop();
    ActionInterval::stop();
}

// Curve subclasses replace just this step; updateInner also refreshes _runsHeld from the inner
// action.
void ActionEase::update(float time) { updateInner(time); }

// ---------------------------------------------------------------- rate curves

EaseRateAction* EaseRateAction::create(ActionInterval* action, float rate) {
    auto* a = new EaseRateAction();
    return EaseMade(a, a->initWithAction(action, rate));
}

// The rate is stored only once the inner action has been accepted.
bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

EaseRateAction* EaseRateAction::clone() const { return create(EaseInnerClone(_inner), _rate); }

// FORMULA is pasted into update, so it can use that method's time and the _rate member. Reverse
// inverts the rate, 2 becoming 0.5, and keeps 0 as 0 to avoid dividing by it.
#define CC_EASE_RATE_BODY(NAME, REVERSE, FORMULA)                                                          \
    NAME* NAME::create(ActionInterval* action, float rate) {                                              \
        auto* a = new NAME();                                                                              \
        return EaseMade(a, a->initWithAction(action, rate));                                               \
    }                                                                                                      \
    NAME* NAME::clone() const { return create(EaseInnerClone(_inner), _rate); }                           \
    EaseRateAction* NAME::reverse() const { return REVERSE::create(EaseInnerReverse(_inner), _rate != 0.0f ? 1.0f / _rate : 0.0f); } \
    void NAME::update(float time) { updateInner(FORMULA); }
CC_EASE_RATE_BODY(EaseIn, EaseIn, EaseCurves::rateIn(time, _rate))
CC_EASE_RATE_BODY(EaseOut, EaseOut, EaseCurves::rateOut(time, _rate))
CC_EASE_RATE_BODY(EaseInOut, EaseInOut, EaseCurves::rateInOut(time, _rate))
#undef CC_EASE_RATE_BODY

// ---------------------------------------------------------------- elastic curves

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    _period = period;
    return true;
}

EaseElastic* EaseElastic::clone() const {
    auto* a = new EaseElastic();
    return EaseMade(a, a->initWithAction(EaseInnerClone(_inner), _period));
}

// The amplitude 0 makes the curves take 1 with a quarter-period phase.
#define CC_EASE_ELASTIC_BODY(NAME, REVERSE, KIND)                                            \
    NAME* NAME::create(ActionInterval* action, float period) {                              \
        auto* a = new NAME();                                                                \
        return EaseMade(a, a->initWithAction(action, period));                               \
    }                                                                                        \
    NAME* NAME::clone() const { return create(EaseInnerClone(_inner), _period); }           \
    EaseElastic* NAME::reverse() const { return REVERSE::create(EaseInnerReverse(_inner), _period); } \
    void NAME::update(float time) { updateInner(EaseUnit(EaseKind::KIND, time, 0.0f, _period)); }
// In and out swap on reverse, while in-out pairs with itself; the fixed curves below follow the
// same rule. Playing backwards needs 1 - f(1 - t): for f = t * t at t = 0.25 that is 1 - 0.5625 =
// 0.4375, a point on the out curve. The period carries over unchanged.
CC_EASE_ELASTIC_BODY(EaseElasticIn, EaseElasticOut, ElasticIn)
CC_EASE_ELASTIC_BODY(EaseElasticOut, EaseElasticIn, ElasticOut)
CC_EASE_ELASTIC_BODY(EaseElasticInOut, EaseElasticInOut, ElasticInOut)
#undef CC_EASE_ELASTIC_BODY

// ---------------------------------------------------------------- fixed curves

#define CC_EASE_PLAIN_BODY(NAME, REVERSE, KIND)                                                   \
    NAME* NAME::create(ActionInterval* action) {                                                 \
        auto* a = new NAME();                                                                     \
        return EaseMade(a, a->initWithAction(action));                                            \
    }                                                                                             \
    NAME* NAME::clone() const { return create(EaseInnerClone(_inner)); }                         \
    ActionEase* NAME::reverse() const { return REVERSE::create(EaseInnerReverse(_inner)); }      \
    void NAME::update(float time) { updateInner(EaseUnit(EaseKind::KIND, time)); }
CC_EASE_PLAIN_BODY(EaseBackIn, EaseBackOut, BackIn)
CC_EASE_PLAIN_BODY(EaseBackInOut, EaseBackInOut, BackInOut)
CC_EASE_PLAIN_BODY(EaseBackOut, EaseBackIn, BackOut)
CC_EASE_PLAIN_BODY(EaseBounceIn, EaseBounceOut, BounceIn)
CC_EASE_PLAIN_BODY(EaseBounceInOut, EaseBounceInOut, BounceInOut)
CC_EASE_PLAIN_BODY(EaseBounceOut, EaseBounceIn, BounceOut)
CC_EASE_PLAIN_BODY(EaseCircleActionIn, EaseCircleActionOut, CircIn)
CC_EASE_PLAIN_BODY(EaseCircleActionInOut, EaseCircleActionInOut, CircInOut)
CC_EASE_PLAIN_BODY(EaseCircleActionOut, EaseCircleActionIn, CircOut)
CC_EASE_PLAIN_BODY(EaseCubicActionIn, EaseCubicActionOut, CubicIn)
CC_EASE_PLAIN_BODY(EaseCubicActionInOut, EaseCubicActionInOut, CubicInOut)
CC_EASE_PLAIN_BODY(EaseCubicActionOut, EaseCubicActionIn, CubicOut)
CC_EASE_PLAIN_BODY(EaseExponentialIn, EaseExponentialOut, ExpoIn)
CC_EASE_PLAIN_BODY(EaseExponentialInOut, EaseExponentialInOut, ExpoInOut)
CC_EASE_PLAIN_BODY(EaseExponentialOut, EaseExponentialIn, ExpoOut)
CC_EASE_PLAIN_BODY(EaseQuadraticActionIn, EaseQuadraticActionOut, QuadIn)
CC_EASE_PLAIN_BODY(EaseQuadraticActionInOut, EaseQuadraticActionInOut, QuadInOut)
CC_EASE_PLAIN_BODY(EaseQuadraticActionOut, EaseQuadraticActionIn, QuadOut)
CC_EASE_PLAIN_BODY(EaseQuarticActionIn, EaseQuarticActionOut, QuartIn)
CC_EASE_PLAIN_BODY(EaseQuarticActionInOut, EaseQuarticActionInOut, QuartInOut)
CC_EASE_PLAIN_BODY(EaseQuarticActionOut, EaseQuarticActionIn, QuartOut)
CC_EASE_PLAIN_BODY(EaseQuinticActionIn, EaseQuinticActionOut, QuintIn)
CC_EASE_PLAIN_BODY(EaseQuinticActionInOut, EaseQuinticActionInOut, QuintInOut)
CC_EASE_PLAIN_BODY(EaseQuinticActionOut, EaseQuinticActionIn, QuintOut)
CC_EASE_PLAIN_BODY(EaseSineIn, EaseSineOut, SineIn)
CC_EASE_PLAIN_BODY(EaseSineInOut, EaseSineInOut, SineInOut)
CC_EASE_PLAIN_BODY(EaseSineOut, EaseSineIn, SineOut)
#undef CC_EASE_PLAIN_BODY

// ---------------------------------------------------------------- Bezier curve

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    auto* a = new EaseBezierAction();
    return EaseMade(a, a->initWithAction(action));
}

EaseBezierAction* EaseBezierAction::clone() const {
    EaseBezierAction* a = create(EaseInnerClone(_inner));
    // create leaves the default straight line, so the four values must be copied afterwards.
    if (a != nullptr) a->setBezierParamer(_p0, _p1, _p2, _p3);
    return a;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    EaseBezierAction* a = create(EaseInnerReverse(_inner));
    if (a != nullptr) a->setBezierParamer(_p3, _p2, _p1, _p0);
    return a;
}

// The time is used directly as the curve parameter, giving _p0 at 0 and _p3 at 1. With the
// defaults, 0.5 gives (0 + 1 + 2 + 1) / 8 = 0.5.
void EaseBezierAction::update(float time) { updateInner(EaseCurves::bezier(_p0, _p1, _p2, _p3, time)); }

// The values are stored unchecked and count from the next update, even in mid-run. A _p0 other
// than 0 or a _p3 other than 1 makes the inner action begin or end away from its own ends.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

}  // namespace cocos2d
