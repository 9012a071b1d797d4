#pragma once
// Three- and four-component vectors, rotation quaternion and 4x4 matrix.
namespace cocos2d {

struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // This vector becomes this x v.
    void cross(const Vec3& v);
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
};

struct Vec4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    constexpr Vec4() = default;
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
};

struct Quaternion {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
};

// Column-major; starts as the identity.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    void setIdentity();
    // False (unchanged) for a matrix without inverse.
    bool inverse();
    Mat4 getInversed() const;
    Mat4 operator*(const Mat4& other) const;
    // This times a translation.
    void translate(const Vec3& t);
    // Scale, rotation and translation of an affine matrix; a null output is
    // skipped. False when a scale is zero (no rotation is given then).
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    // The vector times this matrix, in place; the four-number form writes x, y, z.
    void transformVector(Vec4* vector) const;
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;

    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createRotation(const Quaternion& q, Mat4* dst);
    // About a (normalised) axis by an angle in radians.
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
};

}  // namespace cocos2d
