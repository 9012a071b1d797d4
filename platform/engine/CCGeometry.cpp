/*
 * Supplies the shared geometry constants and the out-of-line work on vectors, rectangles and
 * affine transforms. Rectangle mapping goes through the inline point mapping of the header, corner
 * by corner, and ends in an axis-aligned box. The translate, scale and rotate helpers return a new
 * transform and leave their input alone. Apart from the constants there is no shared state, so
 * calls may come in any order.
 */
#include "engine/CCGeometry.h"

#include <algorithm>

namespace cocos2d {

// The constructors are constexpr and the arguments constant, so these are set before dynamic
// initialisation runs and other static objects may read them.
const Vec2 Vec2::ZERO(0.f, 0.f);
const Vec2 Vec2::ONE(1.f, 1.f);
const Vec2 Vec2::UNIT_X(1.f, 0.f);
const Vec2 Vec2::UNIT_Y(0.f, 1.f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.f, 0.f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.f, 1.f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.f, 0.f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.f, 1.f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.f);
const Size Size::ZERO(0.f, 0.f);
const Rect Rect::ZERO(0.f, 0.f, 0.f, 0.f);
// Empty braces keep the member defaults, where a and d are 1.
const AffineTransform AffineTransform::IDENTITY{};

void Vec2::normalize() {
    // Testing the squared length first avoids a division by zero and skips the root for unit
    // vectors. For (3, 4) it is 25, so the result is (0.6, 0.8).
    const float n = lengthSquared();
    if (n == 0.f || n == 1.f) return;
    const float len = std::sqrt(n);
    x /= len;
    y /= len;
}


bool Rect::intersectsRect(const Rect& r) const {
    // Two boxes miss each other when one ends before the other begins on either axis. With strict
    // comparisons, a box ending at x = 10 still meets one starting at 10.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& r) const {
    // An empty rectangle still counts as a point: Rect::ZERO joined with (5, 5, 1, 1) gives (0, 0,
    // 6, 6).
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect AffineTransform::apply(const Rect& r) const { return RectApplyAffineTransform(r, *this); }
bool AffineTransform::operator==(const AffineTransform& t) const {
    // Exact float comparison, so a transform combined with its inverse may differ from IDENTITY by
    // rounding.
    return a == t.a && b == t.b && c == t.c && d == t.d && tx == t.tx && ty == t.ty;
}




Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    // A size has no position, so tx and ty are left out. Signs are kept: a = -2 turns width 3 into
    // -6.
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    // Rotation can make any corner the extreme one, so all four are mapped. A quarter turn (a 0, b
    // 1, c -1, d 0) takes (0, 0, 2, 1) to (-1, 0, 1, 2).
    const Vec2 p[4] = {PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMinY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMinY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMinX(), rect.getMaxY()), t),
                       PointApplyAffineTransform(Vec2(rect.getMaxX(), rect.getMaxY()), t)};
    // Starting from a real corner matters: starting from 0 would stretch the box to the origin.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}


AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset passes through t's linear part: under a scale of 2, moving by 5 adds 10 to tx.
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    // sx multiplies the image of the x axis (a, b) and sy that of the y axis (c, d); the
    // translation stays.
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // Equals concatenating the rotation (c, s, -s, c) with t; plain c is the cosine, t.c the
    // matrix entry.
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx,
                               t.ty);
}

}  // namespace cocos2d
