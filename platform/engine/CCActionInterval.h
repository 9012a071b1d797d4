#pragma once
// Actions that take time (move, rotate, scale, skew, tint, fade, blink, jump,
// curves, delays) and the ways of combining them (one after another, all at
// once, repeated, on another target), plus a plain function call step.
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/CCAction.h"
#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCTypes.h"

namespace cocos2d {

// An action made with `new`, initialised with its duration arguments and
// autoreleased; null (nothing leaked) when the initialiser refuses. Shared by
// the interval, extra and grid actions' creators.
template <typename T, typename... Args>
T* MadeWithDuration(Args&&... args) {
    auto* a = new T();
    if (!a->initWithDuration(std::forward<Args>(args)...)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

// One step of the actions (an action manager's tick, or an action stepped on
// its own): every Repeat in it, at any depth and in any action, draws its
// zero-length runs from one budget, so that a script's nesting, grouping or
// spreading of huge counts over many actions cannot multiply the calls a frame
// makes. Steps opened inside an open one join it.
class ActionStepBudget {
public:
    ActionStepBudget();
    ~ActionStepBudget();
    ActionStepBudget(const ActionStepBudget&) = delete;
    ActionStepBudget& operator=(const ActionStepBudget&) = delete;
};

// Stepped by the action manager: the first step is time 0, done once the
// elapsed time reaches the duration (and no Repeat inside it is holding runs
// over to the next step).
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    bool initWithDuration(float d);
    bool isDone() const override { return _elapsed >= _duration && !_runsHeld; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return _elapsed; }
    // Grid effects scale their amplitude by it.
    virtual void setAmplitudeRate(float) {}
    virtual float getAmplitudeRate() { return 0; }

protected:
    // Updates an inner action; true when a Repeat inside it ran out of the
    // step's budget with runs still due: the caller then neither finishes nor
    // skips past it, so the runs go on at the next step.
    static bool updateHolding(FiniteTimeAction* inner, float time);

    float _elapsed = 0.0f;
    bool _firstTick = true;
    // The last update left an inner Repeat's runs for the next step.
    bool _runsHeld = false;
};

// Moves by a delta (z included) over the duration.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    static MoveBy* create(float duration, const Vec3& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec3& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec3 _delta;
    Vec3 _start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);
    bool initWithDuration(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec3& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec3 _end;
};

// One angle turns the plain rotation; two the skew rotations (x, y); a Vec3
// the 3-D rotation.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);
    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    bool initWithDuration(float duration, const Vec3& deltaAngle3D);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _delta;
    Vec3 _start;
};

// Turns to an angle the shortest way round (never more than 180 degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    static RotateTo* create(float duration, const Vec3& dstAngle3D);
    bool initWithDuration(float duration, float dstAngleX, float dstAngleY);
    bool initWithDuration(float duration, const Vec3& dstAngle3D);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _dst;
    Vec3 _start;
    Vec3 _diff;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy, float sz);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec3 _start;
    Vec3 _end;
    Vec3 _delta;
};

// Multiplies the scale by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);
    bool initWithDuration(float t, float sx, float sy);
    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec2 _start;
    Vec2 _end;
    Vec2 _delta;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Color3B _to;
    Color3B _from;
};

// Deltas per channel; the colour stays within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    int16_t getDeltaR() const { return _deltaR; }
    int16_t getDeltaG() const { return _deltaG; }
    int16_t getDeltaB() const { return _deltaB; }

protected:
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Opacity from its value at the start to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    uint8_t getToOpacity() const { return _toOpacity; }

protected:
    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    ~FadeIn() override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    // The fade its reverse answers (retained); null gives a fresh fade-out.
    void setReverseAction(FadeTo* ac);

protected:
    FadeTo* _reverseAction = nullptr;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    ~FadeOut() override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void setReverseAction(FadeTo* ac);

protected:
    FadeTo* _reverseAction = nullptr;
};

// Hides and shows the target `times` times over the duration: in each blink
// the target is hidden for the first half and shown for the second. Stopping
// puts back the visibility the target had when the blinking started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    int _times = 1;
    bool _originalVisible = true;
};

// Moves by a delta in `jumps` parabolic hops of the given height.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec2 _start;
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 _end;
};

// A cubic curve from the start through two control points to the end.
struct ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Control points relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ccBezierConfig _config;
    Vec2 _start;
};

// Control points absolute.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    ccBezierConfig _toConfig;
};

// Control points of a spline path.
class PointArray : public Ref {
public:
    // More points than this are refused (a script picks the capacity).
    static constexpr size_t kMaxPoints = 65536;
    static PointArray* create(ssize_t capacity);
    bool initWithCapacity(ssize_t capacity);
    void addControlPoint(const Vec2& controlPoint);
    void insertControlPoint(const Vec2& controlPoint, ssize_t index);
    void replaceControlPoint(const Vec2& controlPoint, ssize_t index);
    // Clamped to the points there are; (0, 0) for none.
    Vec2 getControlPointAtIndex(ssize_t index) const;
    void removeControlPointAtIndex(ssize_t index);
    ssize_t count() const { return static_cast<ssize_t>(_points.size()); }
    PointArray* reverse() const;
    void reverseInline();
    PointArray* clone() const;
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    void setControlPoints(std::vector<Vec2> points);

private:
    std::vector<Vec2> _points;
};

// The point at t (0..1) of the cardinal spline segment from p1 to p2, p0 and
// p3 being their neighbours.
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

// A cardinal spline through the points (absolute positions); tension 0.5 is
// a Catmull-Rom spline.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);
    ~CardinalSplineTo() override;
    bool initWithDuration(float duration, PointArray* points, float tension);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    virtual void updatePosition(const Vec2& newPos);
    PointArray* getPoints() const { return _points; }
    void setPoints(PointArray* points);

protected:
    PointArray* _points = nullptr;
    float _deltaT = 0;
    float _tension = 0;
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

// The points relative to the start.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    CardinalSplineBy* clone() const override;
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void updatePosition(const Vec2& newPos) override;

protected:
    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float dt, PointArray* points);
    bool initWithDuration(float dt, PointArray* points);
    CatmullRomTo* clone() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float dt, PointArray* points);
    bool initWithDuration(float dt, PointArray* points);
    CatmullRomBy* clone() const override;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}
};

// Runs an action again and again; never done. The inner action restarts in the
// step that finishes it, carrying the time left over into its next run.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    ActionInterval* getInnerAction() const { return _inner; }
    void setInnerAction(ActionInterval* action);

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    ActionInterval* _inner = nullptr;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }
    void setInnerAction(FiniteTimeAction* action);
    unsigned int getTimesDone() const { return _total; }

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0;
    // The step (by its number) in which this Repeat last made a run: one that
    // has made none yet in a step may make one even when the budget is spent,
    // so another action's huge count cannot stall it.
    unsigned long long _lastRunStep = 0;
};

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    void update(float time) override;
    virtual void execute();
    // An object the caller names as the function's owner (not retained).
    Ref* getTargetCallback() const { return _selectorTarget; }
    void setTargetCallback(Ref* sel) { _selectorTarget = sel; }

protected:
    std::function<void()> _function;
    Ref* _selectorTarget = nullptr;
};

// Base of Sequence and Spawn: owns (retains) its parts.
class ActionGroup : public ActionInterval {
public:
    ~ActionGroup() override;
    void stop() override;

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    // Whether the parts may not be taken (see refusedInnerActions).
    bool refusedParts(const char* what, const std::vector<FiniteTimeAction*>& parts) const;
    void setParts(std::initializer_list<FiniteTimeAction*> parts);
    void setParts(const std::vector<FiniteTimeAction*>& parts);
    std::vector<FiniteTimeAction*> _parts;
    std::vector<bool> _started;
    std::vector<bool> _finished;
};

// The parts one after another; its duration is their sum.
class Sequence : public ActionGroup {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> parts);
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // False (and nothing kept) when no part is given.
    bool init(const std::vector<FiniteTimeAction*>& parts);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    size_t _index = 0;
};

// The parts at once; its duration is the longest part's.
class Spawn : public ActionGroup {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts);
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
};

// Runs an action on a forced target (not owned) whatever node it is started on.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    bool initWithTarget(Node* target, FiniteTimeAction* action);
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Node* getForcedTarget() const { return _forcedTarget.get(); }
    void setForcedTarget(Node* target) { _forcedTarget = target; }
    FiniteTimeAction* getAction() const { return _action; }

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    FiniteTimeAction* _action = nullptr;
    WeakNodePtr _forcedTarget;
    bool _started = false;
};

}  // namespace cocos2d
