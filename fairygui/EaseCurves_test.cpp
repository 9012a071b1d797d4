/*
 * Compares the easing curves with a second, double-precision set of formulas, and checks motion
 * paths by their segments, lengths and points. expected() is the reference for the curves and
 * picks its formula by number, so the test also pins the numeric value of each kind. The path
 * tests build short paths from point() whose lengths and midpoints can be worked out by hand.
 */
#include "fairygui/EaseCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using fairygui::EaseCurves;
using fairygui::EaseKind;
using fairygui::MotionPath;
using fairygui::MotionPathPoint;

constexpr double kPi = 3.14159265358979323846;

// The curves written out again in double precision, on the unit duration
// scaled to d, straight from the formulas.
double bounceOut(double x) {
    // Four parabolas that meet at height 1. As 2.75 squared is 7.5625, the first reaches 1 at x =
    // 1 / 2.75; the second starts there, dips to 0.75 at 1.5 / 2.75 and is back at 0.25 + 0.75 = 1
    // at 2 / 2.75.
    if (x < 1 / 2.75) return 7.5625 * x * x;
    if (x < 2 / 2.75) return 7.5625 * (x - 1.5 / 2.75) * (x - 1.5 / 2.75) + 0.75;
    if (x < 2.5 / 2.75) return 7.5625 * (x - 2.25 / 2.75) * (x - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (x - 2.625 / 2.75) * (x - 2.625 / 2.75) + 0.984375;
}

double expected(int kind, double t, double d) {
    // n runs from 0 to 1 over the duration and m from 0 to 2, so the in-out curves change halves
    // at m = 1. s is the same number the test passes to evaluate().
    const double n = t / d, m = t / (d / 2), s = 1.70158;
    // Which is 0 for in, 1 for out, 2 for in-out. The period is a share of the duration because
    // the test passes a period of 0.
    auto elastic = [&](int which) {
        const double p = d * (which == 2 ? 0.45 : 0.3);
        const double amp = s;  // >= 1: the phase comes from asin
        // This phase makes the wave fit the ends: for the out curve at n = 0 the sine is -1 / amp,
        // so amp * (-1 / amp) + 1 = 0.
        const double ph = p / (2 * kPi) * std::asin(1 / amp);
        if (t == 0) return 0.0;
        if (which == 0) {
            if (n == 1) return 1.0;
            return -(amp * std::pow(2, 10 * (n - 1)) * std::sin(((n - 1) * d - ph) * 2 * kPi / p));
        }
        if (which == 1) {
            if (n == 1) return 1.0;
            return amp * std::pow(2, -10 * n) * std::sin((n * d - ph) * 2 * kPi / p) + 1;
        }
        if (m == 2) return 1.0;
        const double k = m - 1;
        if (m < 1) return -0.5 * amp * std::pow(2, 10 * k) * std::sin((k * d - ph) * 2 * kPi / p);
        return 0.5 * amp * std::pow(2, -10 * k) * std::sin((k * d - ph) * 2 * kPi / p) + 1;
    };
    switch (kind) {
        case 0: return n;
        case 1: return 1 - std::cos(n * kPi / 2);
        case 2: return std::sin(n * kPi / 2);
        case 3: return -0.5 * (std::cos(kPi * n) - 1);
        case 4: return n * n;
        // Both halves give 0.5 at m = 1. At n = 0.75, m is 1.5 and the second half gives -0.5 *
        // (0.5 * -1.5 - 1) = 0.875.
        case 6: return m < 1 ? 0.5 * m * m : -0.5 * ((m - 1) * (m - 3) - 1);
        case 7: return n * n * n;
        case 8: return std::pow(n - 1, 3) + 1;
        case 9: return m < 1 ? 0.5 * std::pow(m, 3) : 0.5 * (std::pow(m - 2, 3) + 2);
        case 10: return std::pow(n, 4);
        case 11: return -(std::pow(n - 1, 4) - 1);
        case 12: return m < 1 ? 0.5 * std::pow(m, 4) : -0.5 * (std::pow(m - 2, 4) - 2);
        case 13: return std::pow(n, 5);
        case 14: return std::pow(n - 1, 5) + 1;
        case 15: return m < 1 ? 0.5 * std::pow(m, 5) : 0.5 * (std::pow(m - 2, 5) + 2);
        // Without the special case the start would be 2^-10, about 0.001, far outside the test's
        // tolerance; the next two kinds fix their ends for the same reason.
        case 16: return t == 0 ? 0 : std::pow(2, 10 * (n - 1));
        case 17: return t == d ? 1 : 1 - std::pow(2, -10 * n);
        case 18:
            if (t == 0) return 0;
            if (t == d) return 1;
            return m < 1 ? 0.5 * std::pow(2, 10 * (m - 1)) : 0.5 * (2 - std::pow(2, -10 * (m - 1)));
        case 19: return -(std::sqrt(1 - n * n) - 1);
        case 20: return std::sqrt(1 - (n - 1) * (n - 1));
        case 21: return m < 1 ? -0.5 * (std::sqrt(1 - m * m) - 1) : 0.5 * (std::sqrt(1 - (m - 2) * (m - 2)) + 1);
        case 22: return elastic(0);
        case 23: return elastic(1);
        case 24: return elastic(2);
        // The back curves leave the range 0 to 1: at n = 0.25 this is 0.0625 * (2.70158 * 0.25 -
        // 1.70158), about -0.064.
        case 25: return n * n * ((s + 1) * n - s);
        case 26: return (n - 1) * (n - 1) * ((s + 1) * (n - 1) + s) + 1;
        case 27: {
            const double s2 = s * 1.525;
            if (m < 1) return 0.5 * m * m * ((s2 + 1) * m - s2);
            return 0.5 * ((m - 2) * (m - 2) * ((s2 + 1) * (m - 2) + s2) + 2);
        }
        case 28: return 1 - bounceOut((d - t) / d);
        // Bounce-in is bounce-out run backwards and turned upside down.
        case 29: return bounceOut(n);
        case 30: return t < d / 2 ? 0.5 * (1 - bounceOut((d - 2 * t) / d)) : 0.5 * bounceOut((2 * t - d) / d) + 0.5;
        default: return -n * (n - 2);  // QuadOut, and every value outside the table
    }
}

TEST(EaseCurves, EveryKindAgainstItsFormula) {
    // A duration other than 1 shows up a curve that forgets to divide by it.
    const double d = 2.0;
    for (int kind = 0; kind <= 32; ++kind) {
        // The two ends, a point in the first half and the exact middle, where the in-out curves
        // switch. These fractions are exact in binary, so the comparisons with 0 and d in
        // expected() hold.
        for (double frac : {0.0, 0.25, 0.5, 1.0}) {
            const double t = frac * d;
            const float got = EaseCurves::evaluate(static_cast<EaseKind>(kind), static_cast<float>(t),
                                                   static_cast<float>(d), 1.70158f, 0.0f);
            EXPECT_NEAR(got, expected(kind, t, d), 2e-5) << "kind " << kind << " at " << frac;
        }
    }
    // Values outside the table (31 included) are QuadOut.
    EXPECT_FLOAT_EQ(EaseCurves::evaluate(static_cast<EaseKind>(31), 0.5f, 1.0f, 1.70158f, 0), 0.75f);
    // -0.5 * (0.5 - 2) = 0.75; a negative kind falls back just like one that is too large.
    EXPECT_FLOAT_EQ(EaseCurves::evaluate(static_cast<EaseKind>(-4), 0.5f, 1.0f, 1.70158f, 0), 0.75f);
}

TEST(EaseCurves, EdgeCases) {
    // BounceInOut at half the duration takes the bounce-out half: exactly 0.5.
    EXPECT_FLOAT_EQ(EaseCurves::evaluate(EaseKind::BounceInOut, 1.0f, 2.0f, 1.70158f, 0), 0.5f);
    // ElasticIn with amplitude below 1: amplitude 1, phase a quarter period; period 0 -> 0.3 d.
    const double d = 2, t = 0.5, n = t / d, p = 0.3 * d, q = p / 4;
    // Here n = 0.25, p = 0.6 and q = 0.15, so the sine is taken at -5.5 pi, where it is 1, and the
    // result is -(2^-7.5), about -0.0055.
    const double want = -(std::pow(2, 10 * (n - 1)) * std::sin(((n - 1) * d - q) * 2 * kPi / p));
    EXPECT_NEAR(EaseCurves::evaluate(EaseKind::ElasticIn, 0.5f, 2.0f, 0.5f, 0.0f), want, 1e-6);
    // A zero duration never divides: the end at once.
    for (int kind = 0; kind <= 30; ++kind)
        EXPECT_EQ(EaseCurves::evaluate(static_cast<EaseKind>(kind), 0, 0, 1.70158f, 0), 1.0f) << kind;
}

// The kind given here shapes the stretch that leaves this point, not the one that arrives at it.
MotionPathPoint point(float x, float y, int kind) {
    MotionPathPoint p;
    p.pos = {x, y, 0};
    p.curveKind = kind;
    return p;
}

TEST(MotionPath, SegmentsLengthsAndPoints) {
    MotionPath path;
    EXPECT_EQ(path.getPointAt(0.5f).x, 0.0f);  // empty
    // One straight point, then a spline run.
    MotionPathPoint pts[] = {point(0, 0, MotionPathPoint::Straight), point(10, 0, MotionPathPoint::CatmullRom),
                             point(10, 10, MotionPathPoint::CatmullRom), point(20, 10, MotionPathPoint::CatmullRom)};
    path.create(pts, 4);
    ASSERT_EQ(path.getSegments().size(), 2u);
    EXPECT_EQ(path.getSegments()[0].type, MotionPathPoint::Straight);
    EXPECT_FLOAT_EQ(path.getSegments()[0].length, 10.0f);
    EXPECT_EQ(path.getSegments()[1].type, MotionPathPoint::CatmullRom);
    // (10,0) (10,10) (20,10) with the first point doubled and the last tripled:
    // six points, the doubled ones adding nothing to the length.
    EXPECT_EQ(path.getSegments()[1].pointCount, 3 + 3);
    // A spline counts by the straight distances between its points, not by the length of the curve
    // drawn through them.
    EXPECT_FLOAT_EQ(path.getSegments()[1].length, 10.0f + 10.0f);
    EXPECT_FLOAT_EQ(path.getLength(), path.getSegments()[0].length + path.getSegments()[1].length);
    const cocos2d::Vec3 end = path.getPointAt(1.0f);
    EXPECT_FLOAT_EQ(end.x, 20.0f);
    EXPECT_FLOAT_EQ(end.y, 10.0f);
    // Positions are fractions of the whole length; beyond 1 the path's end is returned, and below
    // 0 its start.
    const cocos2d::Vec3 clamped = path.getPointAt(7.0f);
    EXPECT_FLOAT_EQ(clamped.x, end.x);
    const cocos2d::Vec3 start = path.getPointAt(-1.0f);
    EXPECT_FLOAT_EQ(start.x, 0.0f);
    // Half of the straight part: 5 of the 30 units.
    const cocos2d::Vec3 q = path.getPointAt(5.0f / 30.0f);
    EXPECT_NEAR(q.x, 5.0f, 1e-4);
    EXPECT_NEAR(q.y, 0.0f, 1e-4);
}

TEST(MotionPath, BezierCurves) {
    MotionPath path;
    MotionPathPoint a = point(0, 0, MotionPathPoint::Bezier);
    a.handle1 = {5, 10, 0};
    MotionPathPoint b = point(10, 0, MotionPathPoint::CubicBezier);
    b.handle1 = {10, 10, 0};
    b.handle2 = {20, 10, 0};
    // The last point only closes the path: no segment starts from it, so its kind shapes nothing.
    MotionPathPoint c = point(20, 0, MotionPathPoint::Straight);
    MotionPathPoint pts[] = {a, b, c};
    path.create(pts, 3);
    ASSERT_EQ(path.getSegments().size(), 2u);
    // Two ends and one handle for the quadratic, two ends and two handles for the cubic.
    EXPECT_EQ(path.getSegments()[0].pointCount, 3);
    EXPECT_EQ(path.getSegments()[1].pointCount, 4);
    // The middle of the quadratic: 0.25 p0 + 0.5 c0 + 0.25 p1.
    const cocos2d::Vec3 mid = path.getPointAt(0.25f);
    // Each segment counts by its 10-unit distance from end to end, so 0.25 of 20 is 5, halfway
    // along the first. There x = 0.5 * 5 + 0.25 * 10 = 5 and y = 0.5 * 10 = 5.
    EXPECT_NEAR(mid.x, 5.0f, 1e-4);
    EXPECT_NEAR(mid.y, 5.0f, 1e-4);
    // The middle of the cubic: (p0 + 3 c0 + 3 c1 + p1) / 8.
    const cocos2d::Vec3 mid2 = path.getPointAt(0.75f);
    // 0.75 of 20 is 15, halfway along the second segment, which gives the point (15, 7.5).
    EXPECT_NEAR(mid2.x, (10 + 30 + 60 + 20) / 8.0f, 1e-4);
    EXPECT_NEAR(mid2.y, (0 + 30 + 30 + 0) / 8.0f, 1e-4);
}

}  // namespace
