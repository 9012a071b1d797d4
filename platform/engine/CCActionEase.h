#pragma once
// Ease actions: wrap an interval action and run it along a timing curve
// (the curves are the engine's one set, CCEaseCurves.h).
#include "engine/CCActionInterval.h"

namespace cocos2d {

// Runs the inner action (retained) with the time the subclass's curve gives;
// this base passes the time through unchanged.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    virtual ActionInterval* getInnerAction() { return _inner; }

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    // The inner action at the eased time (nothing without one).
    void updateInner(float easedTime) {
        if (_inner != nullptr) _runsHeld = updateHolding(_inner, easedTime);
    }
    ActionInterval* _inner = nullptr;
};

// A rate-driven curve; this base passes the time through.
class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create(ActionInterval* action, float rate);
    bool initWithAction(ActionInterval* action, float rate);
    EaseRateAction* clone() const override;
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

protected:
    float _rate = 2.0f;
};

#define CC_EASE_RATE_CLASS(NAME)                                   \
    class NAME : public EaseRateAction {                           \
    public:                                                        \
        static NAME* create(ActionInterval* action, float rate);   \
        NAME* clone() const override;                              \
        EaseRateAction* reverse() const override;                  \
        void update(float time) override;                          \
    };
CC_EASE_RATE_CLASS(EaseIn)
CC_EASE_RATE_CLASS(EaseOut)
CC_EASE_RATE_CLASS(EaseInOut)
#undef CC_EASE_RATE_CLASS

// An elastic curve of a period (0.3 by default); this base passes the time
// through.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = 0.3f);
    EaseElastic* clone() const override;
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    float _period = 0.3f;
};

#define CC_EASE_ELASTIC_CLASS(NAME)                                        \
    class NAME : public EaseElastic {                                      \
    public:                                                                \
        static NAME* create(ActionInterval* action, float period = 0.3f);  \
        NAME* clone() const override;                                      \
        EaseElastic* reverse() const override;                             \
        void update(float time) override;                                  \
    };
CC_EASE_ELASTIC_CLASS(EaseElasticIn)
CC_EASE_ELASTIC_CLASS(EaseElasticOut)
CC_EASE_ELASTIC_CLASS(EaseElasticInOut)
#undef CC_EASE_ELASTIC_CLASS

// The fixed curves.
#define CC_EASE_PLAIN_CLASS(NAME)                        \
    class NAME : public ActionEase {                     \
    public:                                              \
        static NAME* create(ActionInterval* action);     \
        NAME* clone() const override;                    \
        ActionEase* reverse() const override;            \
        void update(float time) override;                \
    };
CC_EASE_PLAIN_CLASS(EaseBackIn)
CC_EASE_PLAIN_CLASS(EaseBackInOut)
CC_EASE_PLAIN_CLASS(EaseBackOut)
CC_EASE_PLAIN_CLASS(EaseBounceIn)
CC_EASE_PLAIN_CLASS(EaseBounceInOut)
CC_EASE_PLAIN_CLASS(EaseBounceOut)
CC_EASE_PLAIN_CLASS(EaseCircleActionIn)
CC_EASE_PLAIN_CLASS(EaseCircleActionInOut)
CC_EASE_PLAIN_CLASS(EaseCircleActionOut)
CC_EASE_PLAIN_CLASS(EaseCubicActionIn)
CC_EASE_PLAIN_CLASS(EaseCubicActionInOut)
CC_EASE_PLAIN_CLASS(EaseCubicActionOut)
CC_EASE_PLAIN_CLASS(EaseExponentialIn)
CC_EASE_PLAIN_CLASS(EaseExponentialInOut)
CC_EASE_PLAIN_CLASS(EaseExponentialOut)
CC_EASE_PLAIN_CLASS(EaseQuadraticActionIn)
CC_EASE_PLAIN_CLASS(EaseQuadraticActionInOut)
CC_EASE_PLAIN_CLASS(EaseQuadraticActionOut)
CC_EASE_PLAIN_CLASS(EaseQuarticActionIn)
CC_EASE_PLAIN_CLASS(EaseQuarticActionInOut)
CC_EASE_PLAIN_CLASS(EaseQuarticActionOut)
CC_EASE_PLAIN_CLASS(EaseQuinticActionIn)
CC_EASE_PLAIN_CLASS(EaseQuinticActionInOut)
CC_EASE_PLAIN_CLASS(EaseQuinticActionOut)
CC_EASE_PLAIN_CLASS(EaseSineIn)
CC_EASE_PLAIN_CLASS(EaseSineInOut)
CC_EASE_PLAIN_CLASS(EaseSineOut)
#undef CC_EASE_PLAIN_CLASS

// A cubic Bezier curve of the time through four values (a straight line
// until they are set).
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    EaseBezierAction* clone() const override;
    EaseBezierAction* reverse() const override;
    void update(float time) override;
    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

protected:
    float _p0 = 0.0f, _p1 = 1.0f / 3.0f, _p2 = 2.0f / 3.0f, _p3 = 1.0f;
};

}  // namespace cocos2d
