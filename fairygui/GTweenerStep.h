// The per-frame step of a tweener, inline for the tween pass: most running
// tweens move one to four plain floats into an object, and the pass steps
// every one of them on every frame.
#pragma once

#include <cmath>

#include "fairygui/GObject.h"
#include "fairygui/GObjectMove.h"
#include "fairygui/GTween.h"
#include "fairygui/GTweener.h"

namespace fairygui {

[[gnu::always_inline]] inline void GTweener::writePlainValues() {
    // The value starts from zero each step, so each channel's delta is the
    // channel itself (f - 0 is f for every float, -0 and NaN too): written
    // once rather than zeroed and then overwritten. Channels past valueSize
    // stay zero.
    const int n = valueSize;
    const float t = timeFraction;
    float x = 0, y = 0, z = 0, w = 0;
    if (n >= 1) x = startValue.x + (endValue.x - startValue.x) * t;
    if (n >= 2) y = startValue.y + (endValue.y - startValue.y) * t;
    if (n >= 3) z = startValue.z + (endValue.z - startValue.z) * t;
    if (n >= 4) w = startValue.w + (endValue.w - startValue.w) * t;
    if (snapping) {
        // A zero channel rounds to itself.
        x = std::round(x);
        y = std::round(y);
        z = std::round(z);
        w = std::round(w);
    }
    value.x = deltaValue.x = x;
    value.y = deltaValue.y = y;
    value.z = deltaValue.z = z;
    value.w = deltaValue.w = w;
    value.d = x;
    deltaValue.d = 0;
}

[[gnu::always_inline]] inline void GTweener::applyValue() {
    // Moves are most tweens: straight to the object's setter (an object
    // target is the reference target seen as an object, so there is one).
    if (objTarget != nullptr && propType == TweenProperty::Position)
        objTarget->moveTo(value.x, value.y);
    else if (refTarget != nullptr && propType != TweenProperty::None)
        TweenPropertyWriter::applyProperty(refTarget, objTarget, propType, value);
    if (hasUpdateCallback) callUpdate();
}

[[gnu::always_inline]] inline void GTweener::step() {
    // update() for a started tween of plain values with no pause point,
    // repeat or path, inside its duration: the same result by the same
    // arithmetic, without the branches for everything else.
    const float tt = elapsedTime - delay;
    if (!started || valueSize < 1 || valueSize > 4 || path != nullptr || repeat != 0 || pausePoint >= 0 ||
        !(duration > 0) || !(tt < duration)) {
        update();
        return;
    }
    ended = 0;
    // Most tweens keep the default curve: inline.
    timeFraction = easeType == EaseKind::QuadOut ? EaseCurves::quadOut(tt, duration)
                                                 : EaseCurves::evaluate(easeType, tt, duration, easeOvershoot, easePeriod);
    writePlainValues();
    applyValue();
}

}  // namespace fairygui
