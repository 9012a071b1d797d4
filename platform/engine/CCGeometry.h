/*
 * Provides the value types for 2D positions, extents, boxes and affine maps, with the arithmetic
 * that connects them. Rectangles are built from a point and a size, and transforms map all three
 * kinds of value. The transform's member functions forward to free functions, so both spellings
 * give the same result. Combining transforms is order dependent: concatenation runs its left
 * operand first, while the translate, scale and rotate helpers put their new step in front of the
 * existing transform. Nothing here allocates or reports errors; degenerate input yields a defined
 * value instead.
 */
#pragma once
// 2D geometry: points, sizes, rectangles and affine transforms.
#include <cmath>

namespace cocos2d {

// A pair of floats used for both positions and directions. Anchors are also stored this way, as
// fractions of a box with y growing upwards, so (0.5, 1) is the middle of the top edge.
class Vec2 {
public:
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) { x = xx; y = yy; }
    void setZero() { x = y = 0.f; }
    bool isZero() const { return x == 0.f && y == 0.f; }

    Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v) { x += v.x; y += v.y; return *this; }
    Vec2& operator-=(const Vec2& v) { x -= v.x; y -= v.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison without tolerance: computed values that differ only by rounding are
    // unequal, and a NaN component makes a vector unequal even to itself.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    bool equals(const Vec2& v) const { return *this == v; }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const { return (*this - v).length(); }
    // Saves the square root when only comparing distances; the limit must then be squared too, so
    // "nearer than 5" becomes "below 25".
    float distanceSquared(const Vec2& v) const { return (*this - v).lengthSquared(); }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    // A zero vector stays zero.
    void normalize();
    // Works on a copy, so the vector it is called on keeps its length.
    Vec2 getNormalized() const { Vec2 v(*this); v.normalize(); return v; }
    // Lines A-B and C-D meet at A + S(B - A) = C + T(D - C); false for
    // parallel lines or a line given by one point (S and T then unchanged).
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);

    // The class is still incomplete at this point, so constants of its own type can only be
    // declared here; their values are in CCGeometry.cpp.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the factor stand on the left, which a member operator cannot offer for a float.
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

// Has the same layout idea as Vec2 but is a separate type. Conversions both ways are explicit, so
// a position cannot slip in where an extent is expected without a visible cast.
class Size {
public:
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& p) : width(p.x), height(p.y) {}

    void setSize(float w, float h) { width = w; height = h; }
    Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    Size operator*(float a) const { return {width * a, height * a}; }
    Size operator/(float a) const { return {width / a, height / a}; }
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }
    bool equals(const Size& s) const { return *this == s; }
    explicit operator Vec2() const { return {width, height}; }

    static const Size ZERO;
};

// Stored as a corner and an extent; the far edges are computed on demand, so changing origin moves
// the whole box. Sizes are expected to be non-negative and nothing normalises them: with width -5,
// getMaxX() lies below getMinX() and containsPoint() is false for every point.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& pos, const Size& sz) : origin(pos), size(sz) {}

    void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator==(const Rect& r) const { return equals(r); }
    bool operator!=(const Rect& r) const { return !equals(r); }
    // Edges included.
    bool containsPoint(const Vec2& p) const {
        // Because both ends are inclusive, two boxes sharing an edge both contain the points on
        // it, and an empty rectangle contains its own origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    bool intersectsRect(const Rect& r) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;

    static const Rect ZERO;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    // (a, b) is where the unit x vector lands and (c, d) where the unit y vector lands, before
    // (tx, ty) is added. The defaults make a fresh transform the identity.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    // this transform first, then t
    AffineTransform concat(const AffineTransform& t) const;
    Vec2 apply(const Vec2& p) const;
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // A singular transform is returned unchanged.
    AffineTransform invert() const;
    // Compares all six values exactly, as the vector comparison does.
    bool operator==(const AffineTransform& t) const;
    bool operator!=(const AffineTransform& t) const { return !(*this == t); }

    static const AffineTransform IDENTITY;
};

// The small ones are inline: hit tests and drawing run them per object.
inline AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}
// t1 first, then t2
inline AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // Order matters. Scaling by 2 and then moving by 5 sends x = 1 to 7; moving first and then
    // scaling sends it to 12, because t1's translation goes through t2's linear part.
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,  //
                               t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,  //
                               t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}
inline Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t) {
    // Treats p as a position, so the translation is included; for a pure direction or extent use
    // the size variant, which leaves it out.
    return Vec2(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
inline AffineTransform AffineTransformInvert(const AffineTransform& t) {
    // The determinant is the signed factor by which areas grow; at zero the plane collapses onto a
    // line or point and no inverse exists.
    const float det = t.a * t.d - t.b * t.c;
    // An overflowed or NaN determinant is handled like a singular one. The caller gets no signal,
    // so where this matters the determinant has to be tested beforehand.
    if (det == 0.f || !std::isfinite(det)) return t;
    const float inv = 1.f / det;
    // The translation is undone through the inverted linear part. Scale (2, 4) with offset (6, 8)
    // has determinant 8 and inverts to scale (0.5, 0.25) with offset (-3, -2), which brings (8,
    // 12) back to (1, 1).
    return AffineTransformMake(inv * t.d, -inv * t.b, -inv * t.c, inv * t.a, inv * (t.c * t.ty - t.d * t.tx),
                               inv * (t.b * t.tx - t.a * t.ty));
}
// These members are defined down here because the free functions they call are declared only after
// the struct.
inline AffineTransform AffineTransform::concat(const AffineTransform& t) const { return AffineTransformConcat(*this, t); }
inline Vec2 AffineTransform::apply(const Vec2& p) const { return PointApplyAffineTransform(p, *this); }
inline AffineTransform AffineTransform::invert() const { return AffineTransformInvert(*this); }
// Each applies the new step before t: translate/scale/rotate in t's local space.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// The angle is in radians; a positive one turns the x axis towards the y axis, and the position of
// t's local origin is kept.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angleRadians);

}  // namespace cocos2d
