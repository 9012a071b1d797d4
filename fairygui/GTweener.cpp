/*
 * Drives a single tween: an elapsed time becomes an eased fraction, the fraction becomes a value,
 * and applyValue() runs once the value is set. Chainable setters store the settings, while seek()
 * and kill() choose elapsedTime and leave the calculation to update(). The flags started, ended
 * and killed carry progress between these calls. For reuse, clearForPool() drops references and
 * callbacks and resetForUse() restores the settings and values; neither does the other's work.
 */
#include "fairygui/GTweener.h"

#include <cmath>
#include <string>

#include "engine/CCRandomHelper.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"
#include "fairygui/GTweenerStep.h"

namespace fairygui {

// ---------------------------------------------------------------- TweenVector

void TweenVector::throwOutOfBounds(int index) {
    // The thrown object is a std::string, so a handler for std::exception does not catch it.
    throw std::string("Index out of bounds: " + std::to_string(index));
}

namespace {

// Drops the fraction and keeps the low eight bits, so 127.9 gives 127 but 256 wraps to 0. Going
// through int32_t keeps small negative values defined, which a direct cast to uint8_t would not.
uint8_t channel(float v) { return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF); }

}  // namespace

cocos2d::Color4B TweenVector::getColor() const { return {channel(x), channel(y), channel(z), channel(w)}; }

void TweenVector::setColor(const cocos2d::Color4B& c) {
    x = c.r;
    y = c.g;
    z = c.b;
    w = c.a;
}

// ---------------------------------------------------------------- GTweener

GTweener::GTweener() { setTypeName("GTweener"); }

GTweener::~GTweener() {
    if (refTarget != nullptr) refTarget->release();
    refTarget = nullptr;
    objTarget = nullptr;
}

void GTweener::resetForUse() {
    delay = 0;
    duration = 0;
    // Negative means no pause point; 0 is a real one, because update() tests for >= 0.
    pausePoint = -1;
    easeType = EaseKind::QuadOut;
    timeScale = 1;
    easePeriod = 0;
    easeOvershoot = 1.70158f;
    snapping = false;
    repeat = 0;
    yoyo = false;
    valueSize = 0;
    started = false;
    killed = false;
    paused = false;
    elapsedTime = 0;
    timeFraction = 0;
    ended = 0;
    startValue.setZero();
    endValue.setZero();
    value.setZero();
    deltaValue.setZero();
}

void GTweener::clearForPool() {
    if (refTarget != nullptr) refTarget->release();
    refTarget = nullptr;
    objTarget = nullptr;
    target = nullptr;
    userData = cocos2d::Value();
    path = nullptr;
    onUpdateCallback = nullptr;
    hasUpdateCallback = false;
    onStartCallback = nullptr;
    onCompleteWithTweenerCallback = nullptr;
    onCompleteCallback = nullptr;
}

GTweener* GTweener::setDelay(float v) {
    delay = v;
    return this;
}
GTweener* GTweener::setDuration(float v) {
    duration = v;
    return this;
}
GTweener* GTweener::setPausePoint(float v) {
    pausePoint = v;
    return this;
}
GTweener* GTweener::setEase(EaseKind v) {
    easeType = v;
    return this;
}
GTweener* GTweener::setEasePeriod(float v) {
    easePeriod = v;
    return this;
}
GTweener* GTweener::setEaseOvershoot(float v) {
    easeOvershoot = v;
    return this;
}
GTweener* GTweener::setRepeat(int r, bool y) {
    repeat = r;
    yoyo = y;
    return this;
}
GTweener* GTweener::setTimeScale(float v) {
    timeScale = v;
    return this;
}
GTweener* GTweener::setSnapping(bool v) {
    snapping = v;
    return this;
}
// The raw pointer is not retained, so its owner must keep it alive while the tween uses it.
GTweener* GTweener::setTargetObject(void* v) {
    if (refTarget != nullptr) refTarget->release();
    refTarget = nullptr;
    objTarget = nullptr;
    target = v;
    return this;
}
GTweener* GTweener::setTarget(cocos2d::Ref* v, TweenProperty prop) {
    if (v != nullptr) v->retain();  // before the release: the same object may come again
    if (refTarget != nullptr) refTarget->release();
    target = v;
    refTarget = v;
    // Null when v is not a GObject. This pointer holds no reference of its own and relies on the
    // one kept through refTarget.
    objTarget = dynamic_cast<GObject*>(v);
    propType = prop;
    return this;
}
GTweener* GTweener::setUserData(const cocos2d::Value& v) {
    userData = v;
    return this;
}
GTweener* GTweener::setPath(MotionPath* v) {
    path = v;
    return this;
}
GTweener* GTweener::setPaused(bool v) {
    paused = v;
    return this;
}
GTweener* GTweener::onUpdate(GTweenCallback cb) {
    onUpdateCallback = std::move(cb);
    // Must follow every change of the callback: callUpdate() calls it without testing whether it
    // is set.
    hasUpdateCallback = static_cast<bool>(onUpdateCallback);
    return this;
}
GTweener* GTweener::onStart(GTweenCallback cb) {
    onStartCallback = std::move(cb);
    return this;
}
GTweener* GTweener::onComplete(GTweenCallback0 cb) {
    onCompleteCallback = std::move(cb);
    return this;
}
GTweener* GTweener::onCompleteWithTweener(GTweenCallback cb) {
    onCompleteWithTweenerCallback = std::move(cb);
    return this;
}

void GTweener::callUpdate() {
    GTweenCallback cb = onUpdateCallback;
    cb(this);
}

void GTweener::callComplete() {
    // The callbacks may replace themselves: call copies.
    if (onCompleteWithTweenerCallback) {
        GTweenCallback cb = onCompleteWithTweenerCallback;
        cb(this);
    }
    if (onCompleteCallback) {
        GTweenCallback0 cb = onCompleteCallback;
        cb();
    }
}

void GTweener::seek(float time) {
    if (killed) return;
    elapsedTime = time;
    if (elapsedTime < delay) {
        // A started tween cannot go back into its delay. With delay 2, seek(1) on a started tween
        // shows time 2, its first moment; before the start it only stores 1 and writes no value.
        if (started)
            elapsedTime = delay;
        else
            return;
    }
    update();
}

void GTweener::kill(bool complete) {
    if (killed) return;
    if (complete) {
        // A tween that has already ended keeps its final value; otherwise time jumps to the pause
        // point or the end. With delay 1, duration 2 and repeat 2 that is 1 + 2 * 3 = 7, which
        // update() sees as finished.
        if (ended == 0) {
            if (pausePoint >= 0)
                elapsedTime = delay + pausePoint;
            else if (repeat >= 0)
                elapsedTime = delay + duration * static_cast<float>(repeat + 1);
            else
                elapsedTime = delay + duration * 2;
            update();
        }
        callComplete();
    }
    killed = true;
}

void GTweener::update() {
    // 0 means still running, 1 finished, 2 stopped at the pause point.
    ended = 0;
    // Without values the tween is a plain timer: it neither fires the start callback nor applies
    // anything.
    if (valueSize == 0) {
        if (elapsedTime >= delay + duration) ended = 1;
        return;
    }
    if (!started) {
        if (elapsedTime < delay) return;
        started = true;
        if (onStartCallback) {
            GTweenCallback cb = onStartCallback;
            cb(this);
        }
        // The start callback may have killed this tween, and then no value may be written.
        if (killed) return;
    }

    bool reversed = false;
    float tt = elapsedTime - delay;
    if (pausePoint >= 0 && tt >= pausePoint) {
        tt = pausePoint;
        ended = 2;
    }
    // The negated test also sends a NaN duration here.
    if (!(duration > 0)) {
        // Zero-length cycles: the end state at once, never a division by zero.
        tt = 0;
        if (yoyo && repeat > 0) reversed = (repeat % 2) == 1;
        ended = ended == 2 ? 2 : 1;
    } else if (repeat != 0) {
        // With duration 2 and yoyo, 3.5 falls in cycle 1 with 1.5 left over; the odd cycle runs
        // backwards, so easing is evaluated at 0.5.
        const int cycle = static_cast<int>(std::floor(tt / duration));
        tt -= duration * static_cast<float>(cycle);
        if (yoyo) reversed = (cycle % 2) == 1;
        // repeat counts the cycles after the first, so repeat 3 ends on reaching cycle 4, and a
        // negative repeat never ends here. With yoyo an odd repeat finishes on a backward cycle,
        // at the start value.
        if (repeat > 0 && repeat - cycle < 0) {
            if (yoyo) reversed = (repeat % 2) == 1;
            tt = duration;
            ended = 1;
        }
    } else if (tt >= duration) {
        tt = duration;
        ended = 1;
    }

    timeFraction = EaseCurves::evaluate(easeType, reversed ? duration - tt : tt, duration, easeOvershoot, easePeriod);
    if (!(duration > 0) && reversed) timeFraction = 0;

    if (valueSize == 5 || valueSize == 6 || path != nullptr) {
        value.setZero();
        deltaValue.setZero();
    }
    if (valueSize == 5) {
        // Interpolated in double, because a float cannot hold every whole number above 16777216; x
        // receives a rounded copy.
        double d = startValue.d + (endValue.d - startValue.d) * static_cast<double>(timeFraction);
        if (snapping) d = std::round(d);
        deltaValue.d = d - value.d;
        value.d = d;
        value.x = static_cast<float>(d);
    } else if (valueSize == 6) {
        if (ended == 0) {
            // The shake radius shrinks as the fraction grows: w 10 at fraction 0.25 gives 7.5.
            // Each axis draws an offset within that radius and rounds it away from zero, so 3.75
            // becomes 4 and a small offset still moves a whole unit.
            const float r = startValue.w * (1 - timeFraction);
            // The engine's shared generator: seedable, unlike the C library's.
            const float r1 = static_cast<float>(cocos2d::RandomHelper::random_int(0, 32767)) / 32767.0f;
            const float r2 = static_cast<float>(cocos2d::RandomHelper::random_int(0, 32767)) / 32767.0f;
            float rx = r * (r1 * 2 - 1);
            float ry = r * (r2 * 2 - 1);
            rx = rx > 0 ? std::ceil(rx) : std::floor(rx);
            ry = ry > 0 ? std::ceil(ry) : std::floor(ry);
            deltaValue.x = rx;
            deltaValue.y = ry;
            value.x = startValue.x + rx;
            value.y = startValue.y + ry;
        } else {
            // Once ended, the shake returns exactly to its origin, with the delta left at the zero
            // set above.
            value.x = startValue.x;
            value.y = startValue.y;
            value.z = startValue.z;
        }
    } else if (path != nullptr) {
        cocos2d::Vec3 p = path->getPointAt(timeFraction);
        if (snapping) {
            p.x = std::round(p.x);
            p.y = std::round(p.y);
            p.z = std::round(p.z);
        }
        deltaValue.x = p.x - value.x;
        deltaValue.y = p.y - value.y;
        deltaValue.z = p.z - value.z;
        value.x = p.x;
        value.y = p.y;
        value.z = p.z;
    } else {
        writePlainValues();
    }
    applyValue();
}

}  // namespace fairygui
