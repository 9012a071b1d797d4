// One tween: up to four floats, one double, a shake or a plain delayed call,
// eased from a start to an end value over a duration, with delay, repeats,
// ping-pong, a break point and an optional motion path. Tweeners are pooled
// and stepped by TweenRegistry; owners keep a pointer only while the tween
// is alive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCRef.h"
#include "engine/CCTypes.h"
#include "engine/CCValue.h"
#include "fairygui/EaseCurves.h"

namespace fairygui {

class GObject;
class GTweener;

struct TweenVector {
    float x = 0, y = 0, z = 0, w = 0;
    double d = 0;

    // 0..3 give x, y, z, w; any other index throws "Index out of bounds: N".
    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throwOutOfBounds(index);
        }
    }
    float operator[](int index) const { return const_cast<TweenVector&>(*this)[index]; }
    [[noreturn]] static void throwOutOfBounds(int index);

    cocos2d::Vec2 getVec2() const { return {x, y}; }
    void setVec2(const cocos2d::Vec2& v) {
        x = v.x;
        y = v.y;
    }
    cocos2d::Vec3 getVec3() const { return {x, y, z}; }
    void setVec3(const cocos2d::Vec3& v) {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    cocos2d::Vec4 getVec4() const { return {x, y, z, w}; }
    void setVec4(const cocos2d::Vec4& v) {
        x = v.x;
        y = v.y;
        z = v.z;
        w = v.w;
    }
    // Channels truncated toward zero, low 8 bits kept.
    cocos2d::Color4B getColor() const;
    void setColor(const cocos2d::Color4B& c);
    void setZero() {
        x = y = z = w = 0;
        d = 0;
    }
};

enum class TweenProperty : int32_t {
    None = 0,
    X,
    Y,
    Position,
    Width,
    Height,
    Size,
    ScaleX,
    ScaleY,
    Scale,
    Rotation,
    Alpha,
    Progress,
};

using GTweenCallback = std::function<void(GTweener*)>;
using GTweenCallback0 = std::function<void()>;

// Aligned to a cache line: what a step reads (see `killed`) then spans
// three lines.
class alignas(64) GTweener : public cocos2d::Ref {
public:
    GTweener();
    ~GTweener() override;

    GTweener* setDelay(float value);
    float getDelay() const { return delay; }
    GTweener* setDuration(float value);
    float getDuration() const { return duration; }
    GTweener* setBreakpoint(float value) { return setPausePoint(value); }
    GTweener* setPausePoint(float value);
    GTweener* setEase(EaseKind value);
    GTweener* setEasePeriod(float value);
    GTweener* setEaseOvershoot(float value);
    GTweener* setRepeat(int repeatCount, bool yoyoValue = false);
    int getRepeat() const { return repeat; }
    GTweener* setTimeScale(float value);
    GTweener* setSnapping(bool value);
    GTweener* setTargetObject(void* value);
    GTweener* setTarget(cocos2d::Ref* value, TweenProperty propType = TweenProperty::None);
    void* getTarget() const { return target; }
    GTweener* setUserData(const cocos2d::Value& value);
    const cocos2d::Value& getUserData() const { return userData; }
    GTweener* setPath(MotionPath* value);
    GTweener* setPaused(bool value);
    GTweener* onUpdate(GTweenCallback callback);
    GTweener* onStart(GTweenCallback callback);
    GTweener* onComplete(GTweenCallback0 callback);
    GTweener* onCompleteWithTweener(GTweenCallback callback);

    float getTimeFraction() const { return timeFraction; }
    bool isCompleted() const { return ended != 0; }
    bool allCompleted() const { return ended == 1; }
    bool isKilled() const { return killed; }
    bool isPaused() const { return paused; }

    // Jumps to `time` (seconds since creation) and steps once; ignored once killed.
    void seek(float time);
    // With `complete` an unfinished tween jumps to its end and both
    // completion callbacks run; either way it is killed.
    void kill(bool complete = false);

    // ----- used by TweenRegistry and TweenFactory -----
    // What every step of a running tween reads comes first, together: a
    // frame steps every running tween, so each should cost few cache lines.
    // From `killed` up to startValue's second channel it spans three (a tween
    // of one or two channels reads no more); the rest follows.
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool snapping = false;

private:
    // onUpdateCallback is set (the callback itself lies outside those lines).
    bool hasUpdateCallback = false;

public:
    int32_t ended = 0;
    TweenProperty propType = TweenProperty::None;
    int32_t valueSize = 0;
    EaseKind easeType = EaseKind::QuadOut;
    int32_t repeat = 0;
    float delay = 0;
    float duration = 0;
    float pausePoint = -1;
    float easeOvershoot = 1.70158f;
    float easePeriod = 0;
    float timeScale = 1;
    float elapsedTime = 0;
    float timeFraction = 0;
    cocos2d::Ref* refTarget = nullptr;
    // refTarget as a toolkit object (null when it is another kind): looked up
    // once when the target is set, not on every step.
    GObject* objTarget = nullptr;
    MotionPath* path = nullptr;

    // A step writes the value and its delta and reads the channels it uses
    // of the end and start values: the start value last, so a tween of up to
    // two channels reads nothing past the third line.
    TweenVector value;
    TweenVector deltaValue;
    TweenVector endValue;
    TweenVector startValue;

    bool yoyo = false;
    void* target = nullptr;
    cocos2d::Value userData;

private:
    // Set through onUpdate, which keeps hasUpdateCallback.
    GTweenCallback onUpdateCallback;

public:
    GTweenCallback onStartCallback;
    GTweenCallback onCompleteWithTweenerCallback;
    GTweenCallback0 onCompleteCallback;

    // The defaults of a tweener handed out (new or recycled).
    void resetForUse();
    // Drops target, user data, path and callbacks (going back to the pool).
    void clearForPool();
    // One step at the current elapsed time.
    void update();
    // The same step for a running tween of plain values (see GTweenerStep.h).
    inline void step();
    // Runs both completion callbacks (in that order).
    void callComplete();

private:
    // The values of a plain tween (one to four floats) at timeFraction.
    inline void writePlainValues();
    // The value into the target's property, then the update callback.
    inline void applyValue();
    // The update callback (through a copy: it may replace itself); out of
    // line so a step without one keeps no room for it.
    [[gnu::noinline]] void callUpdate();
};

}  // namespace fairygui
