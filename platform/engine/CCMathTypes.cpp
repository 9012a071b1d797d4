/*
 * Does the vector, quaternion and matrix arithmetic behind the engine's transforms. Matrices are
 * column-major: element (row, column) sits at m[column * 4 + row], the axes fill the first three
 * columns and the translation is m[12] to m[14]. Vectors stand on the right, so in a product the
 * right-hand matrix acts first. The create functions overwrite their output, starting from the
 * identity, and do nothing when it is null; decompose reads the same layout back.
 */
#include "engine/CCMathTypes.h"

#include <cmath>

#include "engine/CCGeometry.h"

namespace cocos2d {

void Vec3::cross(const Vec3& v) { cross(*this, v, this); }

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    if (dst == nullptr) return;
    // Built apart from dst, which may be a or b, as in the member form above; storing component by
    // component would spoil values still to be read.
    const Vec3 r(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    *dst = r;
}

void Mat4::setIdentity() { *this = Mat4(); }

// Fills inv with the transposed cofactors, then divides by the determinant. For a scale of 2 on x,
// y and z, inv[0] is 4, det is 8 and m[0] becomes 0.5.
bool Mat4::inverse() {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] -
             a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] +
             a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] -
             a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] +
              a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] +
             a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] -
             a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] +
             a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] -
              a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
             a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] +
             a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] -
              a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] +
              a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
             a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
             a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
              a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The negated comparison refuses a NaN determinant too. The limit is absolute: a uniform scale
    // of 0.001 gives about 1e-9 and passes, 0.00001 gives 1e-15 and is refused.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
    // The pointer a refers to m itself, so m may change only once inv and det are complete.
    for (int i = 0; i < 16; ++i) m[i] = inv[i] / det;
    return true;
}

// A matrix without inverse comes back as a plain copy; a caller who must know the difference has
// to use inverse and its result.
Mat4 Mat4::getInversed() const {
    Mat4 r = *this;
    r.inverse();
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// Multiplying on the right applies the shift before the transform already held: after a scale of
// 2, a shift of 3 along x moves the origin by 6.
void Mat4::translate(const Vec3& t) {
    Mat4 tr;
    createTranslation(t, &tr);
    *this = *this * tr;
}

// The lengths of the first three columns give the scale, and the columns divided by them the
// rotation. Translation and scale are already written when this returns false.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation != nullptr) *translation = Vec3(m[12], m[13], m[14]);
    if (scale == nullptr && rotation == nullptr) return true;
    float sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    const float sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    // A mirrored basis keeps its sign on x.
    const float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
                      m[8] * (m[1] * m[6] - m[2] * m[5]);
    // A quaternion can't hold a mirror, so a scale must. A flip of y alone comes out as scale (-1,
    // 1, 1) with a half turn about z.
    if (det < 0.f) sx = -sx;
    if (scale != nullptr) *scale = Vec3(sx, sy, sz);
    if (rotation == nullptr) return true;
    if (std::fabs(sx) < 1e-6f || std::fabs(sy) < 1e-6f || std::fabs(sz) < 1e-6f) return false;
    const float r00 = m[0] / sx, r10 = m[1] / sx, r20 = m[2] / sx;
    const float r01 = m[4] / sy, r11 = m[5] / sy, r21 = m[6] / sy;
    const float r02 = m[8] / sz, r12 = m[9] / sz, r22 = m[10] / sz;
    const float trace = r00 + r11 + r22 + 1.f;
    Quaternion q;
    // The sum equals 4 * w * w, so near a half turn w is too small to divide by. The other
    // branches then start from the largest diagonal element, which keeps the root away from zero.
    if (trace > 1e-6f) {
        const float s = 0.5f / std::sqrt(trace);
        q = Quaternion((r21 - r12) * s, (r02 - r20) * s, (r10 - r01) * s, 0.25f / s);
    } else if (r00 > r11 && r00 > r22) {
        const float s = 0.5f / std::sqrt(1.f + r00 - r11 - r22);
        q = Quaternion(0.25f / s, (r01 + r10) * s, (r02 + r20) * s, (r21 - r12) * s);
    } else if (r11 > r22) {
        const float s = 0.5f / std::sqrt(1.f + r11 - r00 - r22);
        q = Quaternion((r01 + r10) * s, 0.25f / s, (r12 + r21) * s, (r02 - r20) * s);
    } else {
        const float s = 0.5f / std::sqrt(1.f + r22 - r00 - r11);
        q = Quaternion((r02 + r20) * s, (r12 + r21) * s, 0.25f / s, (r10 - r01) * s);
    }
    *rotation = q;
    return true;
}

void Mat4::transformVector(Vec4* v) const {
    if (v == nullptr) return;
    const Vec4 in = *v;
    *v = Vec4(m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12] * in.w, m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13] * in.w,
              m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14] * in.w, m[3] * in.x + m[7] * in.y + m[11] * in.z + m[15] * in.w);
}

// Drops the fourth component without dividing by it, so a perspective result needs the Vec4 form.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    if (dst == nullptr) return;
    *dst = Vec3(m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                m[2] * x + m[6] * y + m[10] * z + m[14] * w);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    if (dst == nullptr) return;
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

// The angle is in radians and turns x towards y: a quarter turn takes (1, 0) to (0, 1).
void Mat4::createRotationZ(float angle, Mat4* dst) {
    if (dst == nullptr) return;
    dst->setIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

// Expects a unit quaternion, as nothing here normalises it; another length gives a matrix that is
// no pure rotation.
void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    if (dst == nullptr) return;
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2, yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    dst->setIdentity();
    dst->m[0] = 1.f - yy - zz;
    dst->m[1] = xy + wz;
    dst->m[2] = xz - wy;
    dst->m[4] = xy - wz;
    dst->m[5] = 1.f - xx - zz;
    dst->m[6] = yz + wx;
    dst->m[8] = xz + wy;
    dst->m[9] = yz - wx;
    dst->m[10] = 1.f - xx - yy;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
    if (dst == nullptr) return;
    float x = axis.x, y = axis.y, z = axis.z;
    const float n = std::sqrt(x * x + y * y + z * z);
    // The formula below needs an axis of length 1; the first test avoids a division by zero.
    if (n > 0.f && n != 1.f) {
        x /= n;
        y /= n;
        z /= n;
    }
    const float c = std::cos(angle), s = std::sin(angle), t = 1.f - c;
    dst->setIdentity();
    dst->m[0] = t * x * x + c;
    dst->m[1] = t * x * y + s * z;
    dst->m[2] = t * x * z - s * y;
    dst->m[4] = t * x * y - s * z;
    dst->m[5] = t * y * y + c;
    dst->m[6] = t * y * z + s * x;
    dst->m[8] = t * x * z + s * y;
    dst->m[9] = t * y * z - s * x;
    dst->m[10] = t * z * z + c;
}

// Solves A + S * (B - A) = C + T * (D - C). S and T aren't limited to 0..1, so true means the
// endless lines cross, and a caller with segments checks both ranges. For (0, 0) to (2, 0) and (1,
// -1) to (1, 1), denom is 4 and both come out as 0.5.
bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T) {
    if (A == B || C == D) return false;
    const Vec2 ab = B - A, cd = D - C, ac = C - A;
    const float denom = ab.x * cd.y - ab.y * cd.x;
    // Parallel lines, even ones lying on each other, end here with S and T unwritten.
    if (denom == 0.f) return false;
    if (S != nullptr) *S = (ac.x * cd.y - ac.y * cd.x) / denom;
    if (T != nullptr) *T = (ac.x * ab.y - ac.y * ab.x) / denom;
    return true;
}

}  // namespace cocos2d
