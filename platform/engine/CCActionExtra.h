#pragma once
// Interval actions on particular targets or values: a float between two
// values, a tween of a named property, a progress timer's percentage, frame
// animations on a sprite, and the camera actions.
#include <functional>
#include <string>

#include "engine/CCActionInterval.h"
#include "engine/CCMathTypes.h"

namespace cocos2d {

class Animation;
class SpriteFrame;

// Calls back with the value between `from` and `to` at each step (nothing
// for an empty callback).
class ActionFloat : public ActionInterval {
public:
    using ActionFloatCallback = std::function<void(float value)>;
    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);
    bool initWithDuration(float duration, float from, float to, ActionFloatCallback callback);
    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float delta) override;
    float getValue() const { return _value; }

protected:
    float _from = 0, _to = 0, _delta = 0, _value = 0;
    ActionFloatCallback _callback;
};

// A target that takes tweened values by key.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Hands the target (when it takes tweens) the value between `from` and `to`
// under the key at each step.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);
    ActionTween* clone() const override;
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float dt) override;

protected:
    std::string _key;
    float _from = 0, _to = 0, _delta = 0;
};

// A progress timer's percentage from its value at the start to `to`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _to = 0, _from = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float time) override;

protected:
    float _to = 0, _from = 0;
};

// Shows the animation's frames on a sprite target, each for its delay units;
// the animation is retained. At the end the first frame comes back when the
// animation asks for it.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool initWithAnimation(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    int getCurrentFrameIndex() const { return _currFrameIndex; }

protected:
    Animation* _animation = nullptr;
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    int _currFrameIndex = 0;
    unsigned int _executedLoops = 0;
    SpriteFrame* _origFrame = nullptr;
};

// A camera set-up: eye, centre and up vectors the action moves.
class ActionCamera : public ActionInterval {
public:
    ActionCamera* clone() const override;
    ActionCamera* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float) override {}
    void setEye(const Vec3& eye) { _eye = eye; }
    void setEye(float x, float y, float z) { _eye = Vec3(x, y, z); }
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center) { _center = center; }
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up) { _up = up; }
    const Vec3& getUp() const { return _up; }

protected:
    Vec3 _center{0, 0, 0};
    Vec3 _eye{0, 0, 1};
    Vec3 _up{0, 1, 0};
};

// Turns the eye round the centre on a sphere: radius, z angle and x angle
// (degrees) change by their deltas over the duration.
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                               float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);
    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
    // The eye's radius and angles (radians) now.
    void sphericalRadius(float* r, float* zenith, float* azimuth) const;

protected:
    float _radius = 0, _deltaRadius = 0, _angleZ = 0, _deltaAngleZ = 0, _angleX = 0, _deltaAngleX = 0;
    float _radZ = 0, _radDeltaZ = 0, _radX = 0, _radDeltaX = 0;
};

}  // namespace cocos2d
