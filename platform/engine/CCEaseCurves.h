// Easing curves: the eased position of a time within a duration, and motion
// paths made of straight, quadratic, cubic and Catmull-Rom spline segments.
// One set of formulas serves the engine's ease actions and the UI toolkit's
// tweens.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CCMathTypes.h"

namespace cocos2d {

enum class EaseKind : int32_t {
    Linear = 0,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

class EaseCurves {
public:
    // Eased position of `time` within `duration`; kinds outside 0..30 ease as
    // QuadOut. A duration of 0 or less gives 1 (the end value at once).
    static float evaluate(EaseKind type, float time, float duration, float overshootOrAmplitude, float period);
    // evaluate for QuadOut (the toolkit's default curve), inline for passes
    // that ease many values.
    static float quadOut(float time, float duration) {
        if (!(duration > 0.0f)) return 1.0f;
        const float n = time / duration;
        return -n * (n - 2.0f);
    }
    // The rate curves on a unit time: t^rate, t^(1/rate), and the two halves.
    static float rateIn(float time, float rate);
    static float rateOut(float time, float rate);
    static float rateInOut(float time, float rate);
    // A cubic Bezier value of the unit time between the four values.
    static float bezier(float p0, float p1, float p2, float p3, float time);
};

struct MotionPathPoint {
    enum CurveKind : int32_t { CatmullRom = 0, Bezier = 1, CubicBezier = 2, Straight = 3 };
    Vec3 pos;
    Vec3 handle1;
    Vec3 handle2;
    int32_t curveKind = CatmullRom;
};

class MotionPath {
public:
    struct Segment {
        int32_t type = 0;
        float length = 0;
        int32_t firstPoint = 0;
        int32_t pointCount = 0;
    };

    void create(const MotionPathPoint* points, int count);
    // Clamped to 0..1; (0, 0, 0) for an empty path.
    Vec3 getPointAt(float t) const;
    float getLength() const { return totalLength; }
    const std::vector<Segment>& getSegments() const { return segments; }

    std::vector<Segment> segments;
    std::vector<Vec3> points;
    float totalLength = 0;

private:
    void closeSpline();
    Vec3 evaluateSegment(const Segment& seg, float t) const;
};

}  // namespace cocos2d
