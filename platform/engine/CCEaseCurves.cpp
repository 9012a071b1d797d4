/*
 * Computes eased values for a time within a duration, and points along a path made of curve
 * segments. The curve side is stateless: evaluate picks one formula per kind, with the helpers
 * above it shared by the bounce and elastic kinds. A path needs two steps: create turns the input
 * points into segments that index one flat point array, then getPointAt picks a segment by
 * distance and evaluateSegment interpolates inside it. Spline points gather in a scratch list
 * shared by all paths until closeSpline turns them into a segment, so create must not run on two
 * threads at once.
 */
#include "engine/CCEaseCurves.h"

#include <cmath>

namespace cocos2d {

namespace {

constexpr float kEasePi = 3.14159265358979323846f;
constexpr float kEasePiOver2 = kEasePi / 2.0f;
constexpr float kEaseTwoPi = kEasePi * 2.0f;

// Four parabolas of equal steepness, each shifted along the time and raised so that neighbours
// meet at 1. At half the duration x is 0.5, the second branch shifts it to about -0.0455, and the
// result is 0.0156 + 0.75 = 0.7656.
float easeBounceOut(float t, float d) {
    float x = t / d;
    if (x < 1.0f / 2.75f) return 7.5625f * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// The out curve run backwards and turned over, so it still goes from 0 to 1.
float easeBounceIn(float t, float d) { return 1.0f - easeBounceOut(d - t, d); }

float easePow2(float e) { return static_cast<float>(std::pow(2.0, static_cast<double>(e))); }

// Amplitude and phase of the elastic curves.
void easeElasticShape(float& a, float p, float& q) {
    // An amplitude below 1 could not reach the end value, so it is raised to 1, which also keeps 1
    // / a within the range of asin. The phase q makes a * sin(q * 2 pi / p) equal 1; at an
    // amplitude of 1 both branches give p / 4.
    if (a < 1.0f) {
        a = 1.0f;
        q = p / 4.0f;
    } else {
        q = p / kEaseTwoPi * static_cast<float>(std::asin(1.0 / static_cast<double>(a)));
    }
}

}  // namespace

// The time is not clamped: callers keep t within 0..d, since beyond it the Circ kinds would take
// the root of a negative number. s is the overshoot of the Back kinds and the amplitude of the
// Elastic ones, p the period of the Elastic ones in the unit of t; the other kinds ignore both.
float EaseCurves::evaluate(EaseKind type, float t, float d, float s, float p) {
    // Zero-length tweens are complete at once: nothing divides by the duration.
    if (!(d > 0.0f)) return 1.0f;
    const float n = t / d;
    // Runs from 0 to 2 over the duration, so the InOut kinds that use it change halves at 1.
    const float m = t / (d * 0.5f);
    switch (type) {
        case EaseKind::Linear: return n;
        case EaseKind::SineIn: return 1.0f - std::cos(n * kEasePiOver2);
        case EaseKind::SineOut: return std::sin(n * kEasePiOver2);
        case EaseKind::SineInOut: return -0.5f * (std::cos(kEasePi * t / d) - 1.0f);
        case EaseKind::QuadIn: return n * n;
        case EaseKind::QuadInOut:
            if (m < 1.0f) return 0.5f * m * m;
            // At three quarters of the duration m is 1.5, and -0.5 * (0.5 * -1.5 - 1) gives 0.875.
            return -0.5f * ((m - 1.0f) * (m - 3.0f) - 1.0f);
        case EaseKind::CubicIn: return n * n * n;
        case EaseKind::CubicOut: {
            const float k = n - 1.0f;
            return k * k * k + 1.0f;
        }
        case EaseKind::CubicInOut: {
            if (m < 1.0f) return 0.5f * m * m * m;
            const float k = m - 2.0f;
            return 0.5f * (k * k * k + 2.0f);
        }
        case EaseKind::QuartIn: return n * n * n * n;
        case EaseKind::QuartOut: {
            const float k = n - 1.0f;
            return -(k * k * k * k - 1.0f);
        }
        case EaseKind::QuartInOut: {
            if (m < 1.0f) return 0.5f * m * m * m * m;
            const float k = m - 2.0f;
            return -0.5f * (k * k * k * k - 2.0f);
        }
        case EaseKind::QuintIn: return n * n * n * n * n;
        case EaseKind::QuintOut: {
            const float k = n - 1.0f;
            return k * k * k * k * k + 1.0f;
        }
        case EaseKind::QuintInOut: {
            if (m < 1.0f) return 0.5f * m * m * m * m * m;
            const float k = m - 2.0f;
            return 0.5f * (k * k * k * k * k + 2.0f);
        }
        // The power alone would start at 2^-10, about 0.001, so the exact end value is returned
        // separately, here and in the two Expo kinds below.
        case EaseKind::ExpoIn: return t == 0.0f ? 0.0f : easePow2(10.0f * (n - 1.0f));
        case EaseKind::ExpoOut: return t == d ? 1.0f : 1.0f - easePow2(-10.0f * n);
        case EaseKind::ExpoInOut:
            if (t == 0.0f) return 0.0f;
            if (t == d) return 1.0f;
            if (m < 1.0f) return 0.5f * easePow2(10.0f * (m - 1.0f));
            return 0.5f * (2.0f - easePow2(-10.0f * (m - 1.0f)));
        case EaseKind::CircIn: return -(std::sqrt(1.0f - n * n) - 1.0f);
        case EaseKind::CircOut: {
            const float k = n - 1.0f;
            return std::sqrt(1.0f - k * k);
        }
        case EaseKind::CircInOut: {
            if (m < 1.0f) return -0.5f * (std::sqrt(1.0f - m * m) - 1.0f);
            const float k = m - 2.0f;
            return 0.5f * (std::sqrt(1.0f - k * k) + 1.0f);
        }
        case EaseKind::ElasticIn: {
            if (t == 0.0f) return 0.0f;
            if (n == 1.0f) return 1.0f;
            // A period of 0 selects the default, 0.3 of the duration (0.45 for ElasticInOut).
            if (p == 0.0f) p = d * 0.3f;
            float a = s, q = 0.0f;
            easeElasticShape(a, p, q);
            const float k = n - 1.0f;
            return -(a * easePow2(10.0f * k) * std::sin((k * d - q) * kEaseTwoPi / p));
        }
        case EaseKind::ElasticOut: {
            if (t == 0.0f) return 0.0f;
            if (n == 1.0f) return 1.0f;
            if (p == 0.0f) p = d * 0.3f;
            float a = s, q = 0.0f;
            easeElasticShape(a, p, q);
            return a * easePow2(-10.0f * n) * std::sin((n * d - q) * kEaseTwoPi / p) + 1.0f;
        }
        case EaseKind::ElasticInOut: {
            if (t == 0.0f) return 0.0f;
            if (m == 2.0f) return 1.0f;
            if (p == 0.0f) p = d * (0.3f * 1.5f);
            float a = s, q = 0.0f;
            easeElasticShape(a, p, q);
            const float k = m - 1.0f;
            // The halves meet at k = 0, where the sine times the amplitude is -1: this one gives
            // 0.5 there and the other -0.5 + 1, also 0.5.
            if (m < 1.0f) return -0.5f * (a * easePow2(10.0f * k) * std::sin((k * d - q) * kEaseTwoPi / p));
            return a * easePow2(-10.0f * k) * std::sin((k * d - q) * kEaseTwoPi / p) * 0.5f + 1.0f;
        }
        // The s term takes the curve below 0 before it rises: with s = 1 and n = 0.25 the value is
        // 0.0625 * (0.5 - 1) = -0.03125.
        case EaseKind::BackIn: return n * n * ((s + 1.0f) * n - s);
        case EaseKind::BackOut: {
            const float k = n - 1.0f;
            return k * k * ((s + 1.0f) * k + s) + 1.0f;
        }
        case EaseKind::BackInOut: {
            const float s2 = s * 1.525f;
            if (m < 1.0f) return 0.5f * (m * m * ((s2 + 1.0f) * m - s2));
            const float k = m - 2.0f;
            return 0.5f * (k * k * ((s2 + 1.0f) * k + s2) + 2.0f);
        }
        case EaseKind::BounceIn: return easeBounceIn(t, d);
        case EaseKind::BounceOut: return easeBounceOut(t, d);
        case EaseKind::BounceInOut:
            // Each half runs a whole bounce at double speed and half height. At three quarters of
            // the duration the second half asks for the middle of the out curve: 0.7656 * 0.5 +
            // 0.5 = 0.8828.
            if (t < d * 0.5f) return easeBounceIn(t * 2.0f, d) * 0.5f;
            return easeBounceOut(t * 2.0f - d, d) * 0.5f + 0.5f;
        case EaseKind::QuadOut:
        default: return quadOut(t, d);
    }
}

float EaseCurves::rateIn(float time, float rate) { return std::pow(time, rate); }

// A rate of 0 has no reciprocal and gives the end value.
float EaseCurves::rateOut(float time, float rate) { return rate != 0.0f ? std::pow(time, 1.0f / rate) : 1.0f; }

// The second half mirrors the first, and both give 0.5 in the middle. With a rate of 2, a time of
// 0.25 gives 0.5 * 0.5^2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875.
float EaseCurves::rateInOut(float time, float rate) {
    time *= 2.0f;
    if (time < 1.0f) return 0.5f * std::pow(time, rate);
    return 1.0f - 0.5f * std::pow(2.0f - time, rate);
}

// The four weights sum to 1: a time of 0 gives p0, 1 gives p3, and p1 and p2 only pull the curve
// towards themselves.
float EaseCurves::bezier(float p0, float p1, float p2, float p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * t * u * u * p1 + 3.0f * t * t * u * p2 + t * t * t * p3;
}

// ---------------------------------------------------------------- motion path

namespace {

// Spline points collected between calls of create; empty outside them.
std::vector<Vec3>& easeSplineScratch() {
    static std::vector<Vec3> list;
    return list;
}

float easePathDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Vec3 easePathLerp(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

// Pads the collected points so that each span has a neighbour on both sides: A B C is stored as A
// A B C C C. Spans run from the second point of a window of four to the third, and the extra copy
// at the end leaves room for the window that t = 1 selects.
void MotionPath::closeSpline() {
    auto& scratch = easeSplineScratch();
    const size_t c = scratch.size();
    if (c == 0) return;
    scratch.insert(scratch.begin(), scratch.front());
    const Vec3 last = scratch.back();
    scratch.push_back(last);
    scratch.push_back(last);
    Segment seg;
    seg.type = MotionPathPoint::CatmullRom;
    seg.firstPoint = static_cast<int32_t>(points.size());
    seg.pointCount = static_cast<int32_t>(c + 3);
    // The length is the sum of the straight distances between points, not the arc length; the
    // doubled ends add 0.
    for (size_t i = 1; i < scratch.size(); ++i) seg.length += easePathDistance(scratch[i - 1], scratch[i]);
    points.insert(points.end(), scratch.begin(), scratch.end());
    totalLength += seg.length;
    segments.push_back(seg);
    scratch.clear();
}

void MotionPath::create(const MotionPathPoint* input, int count) {
    segments.clear();
    points.clear();
    easeSplineScratch().clear();
    totalLength = 0;
    if (input == nullptr || count <= 0) return;
    auto& scratch = easeSplineScratch();
    // The loop below only adds the current point of each pair, so the first one has to be entered
    // here.
    if (input[0].curveKind == MotionPathPoint::CatmullRom) scratch.push_back(input[0].pos);
    for (int i = 1; i < count; ++i) {
        const MotionPathPoint& prev = input[i - 1];
        const MotionPathPoint& cur = input[i];
        // The kind of a point governs the stretch that leaves it, so each pair takes its shape and
        // handles from prev.
        if (prev.curveKind != MotionPathPoint::CatmullRom) {
            Segment seg;
            seg.type = prev.curveKind;
            seg.firstPoint = static_cast<int32_t>(points.size());
            if (prev.curveKind == MotionPathPoint::Straight) {
                points.push_back(prev.pos);
                points.push_back(cur.pos);
                seg.pointCount = 2;
            } else if (prev.curveKind == MotionPathPoint::Bezier) {
                // Both ends come first and the handles after them; evaluateSegment reads the
                // points in this order.
                points.push_back(prev.pos);
                points.push_back(cur.pos);
                points.push_back(prev.handle1);
                seg.pointCount = 3;
            } else {
                points.push_back(prev.pos);
                points.push_back(cur.pos);
                points.push_back(prev.handle1);
                points.push_back(prev.handle2);
                seg.pointCount = 4;
            }
            // For curved segments too this is the distance between the ends, so the speed along a
            // path varies with how far a curve bends away from its chord.
            seg.length = easePathDistance(prev.pos, cur.pos);
            totalLength += seg.length;
            segments.push_back(seg);
        }
        // A point of another kind still ends the running spline, and its own segment starts there
        // in the next round. For the kinds spline, spline, straight, spline at A, B, C, D this
        // gives a spline A B C and a line C D.
        if (cur.curveKind != MotionPathPoint::CatmullRom) {
            if (!scratch.empty()) {
                scratch.push_back(cur.pos);
                closeSpline();
            }
        } else {
            scratch.push_back(cur.pos);
        }
    }
    // A single point left over, like D above, has no stretch leaving it and makes no segment.
    if (scratch.size() > 1) closeSpline();
    scratch.clear();
}

Vec3 MotionPath::evaluateSegment(const Segment& seg, float t) const {
    const size_t first = static_cast<size_t>(seg.firstPoint);
    if (seg.type == MotionPathPoint::Straight) return easePathLerp(points[first], points[first + 1], t);
    if (seg.type == MotionPathPoint::Bezier || seg.type == MotionPathPoint::CubicBezier) {
        const Vec3& p0 = points[first];
        const Vec3& p1 = points[first + 1];
        const Vec3& c0 = points[first + 2];
        const float u = 1.0f - t;
        if (seg.pointCount == 4) {
            const Vec3& c1 = points[first + 3];
            const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            return {a * p0.x + b * c0.x + c * c1.x + e * p1.x, a * p0.y + b * c0.y + c * c1.y + e * p1.y,
                    a * p0.z + b * c0.z + c * c1.z + e * p1.z};
        }
        const float a = u * u, b = 2 * u * t, e = t * t;
        return {a * p0.x + b * c0.x + e * p1.x, a * p0.y + b * c0.y + e * p1.y, a * p0.z + b * c0.z + e * p1.z};
    }
    // Uniform Catmull-Rom over the segment's points (first and last doubled).
    const float q = static_cast<float>(seg.pointCount - 4) * t;
    // The whole part of q picks the span and the fraction is the position within it. Six stored
    // points give q = 2t, so t = 0.75 is halfway through the second span.
    float base = std::floor(q);
    float local = q - base;
    if (t >= 1.0f) local = 1.0f;
    size_t i = first + static_cast<size_t>(base);
    // Keeps the window of four points inside this segment's share of the array.
    if (i + 3 >= first + static_cast<size_t>(seg.pointCount)) i = first + static_cast<size_t>(seg.pointCount) - 4;
    const Vec3& P0 = points[i];
    const Vec3& P1 = points[i + 1];
    const Vec3& P2 = points[i + 2];
    const Vec3& P3 = points[i + 3];
    const float s = local;
    // The weights sum to 1, and the curve passes through P1 at s = 0 and through P2 at s = 1.
    // Halfway they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const float w0 = ((2.0f - s) * s - 1.0f) * s * 0.5f;
    const float w1 = ((3.0f * s - 5.0f) * s * s + 2.0f) * 0.5f;
    const float w2 = ((4.0f - 3.0f * s) * s + 1.0f) * s * 0.5f;
    const float w3 = (s - 1.0f) * s * s * 0.5f;
    return {P0.x * w0 + P1.x * w1 + P2.x * w2 + P3.x * w3, P0.y * w0 + P1.y * w1 + P2.y * w2 + P3.y * w3,
            P0.z * w0 + P1.z * w1 + P2.z * w2 + P3.z * w3};
}

Vec3 MotionPath::getPointAt(float t) const {
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    if (segments.empty()) return {};
    // At the very end no length is left over, so the walk below would never turn negative; the
    // last segment answers directly.
    if (t == 1.0f) return evaluateSegment(segments.back(), 1.0f);
    float len = t * totalLength;
    for (const Segment& seg : segments) {
        // A negative remainder means that the point lies in this segment, that far before its end.
        // With lengths 30 and 10, t = 0.9 leaves 36 - 30 = 6, then 6 - 10 = -4, which is 1 - 0.4 =
        // 0.6 of the second segment.
        len -= seg.length;
        if (len < 0.0f) return evaluateSegment(seg, seg.length > 0 ? 1.0f + len / seg.length : 0.0f);
    }
    return {};
}

}  // namespace cocos2d
