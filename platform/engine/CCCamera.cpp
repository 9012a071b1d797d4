/*
 * Keeps a camera's projection and orientation, and from them computes view matrices, screen
 * positions, visibility and the GL viewport. The init methods check their input and build
 * _projection, lookAt builds _orientation, and getViewMatrix combines the orientation with the
 * node's position anew on each call. apply() makes the camera the visiting one and sets its
 * viewport, and restore() undoes this, so the two belong in pairs. The background brushes clear
 * the depth or colour buffer. GL work here first draws what the renderer has recorded, so that
 * earlier drawing is not affected by the change.
 */
#include "engine/CCCamera.h"

#include <GL/gl.h>

#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

namespace {
// The camera's own GL calls come in order with what the frame recorded:
// that is drawn first.
void DrawRecordedFirst() {
    if (Director::hasInstance())
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->drawRecorded();
}
}  // namespace


namespace {

// Set by apply() and cleared by restore() or the destructor. No reference is held.
Camera* s_visitingCamera = nullptr;
experimental::Viewport s_cameraDefaultViewport;
// While this is false, getDefaultViewport works the viewport out from the window size on each
// call, so it follows a resize.
bool s_cameraDefaultViewportSet = false;

// Column-major products and inverses of the cameras' matrices.
Mat4 CameraMul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a times column of b. In column-major storage row 1 of column 3 is m[13]. The
            // product applies b first and then a.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// A point has w = 1, which brings in the translation in m[12] to m[14].
Vec4 CameraApply(const Mat4& m, const Vec4& v) {
    return Vec4(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12] * v.w,
                m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13] * v.w,
                m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14] * v.w,
                m.m[3] * v.x + m.m[7] * v.y + m.m[11] * v.z + m.m[15] * v.w);
}

Vec3 CameraCross(const Vec3& a, const Vec3& b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool CameraNormalise(Vec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated comparison so that NaN fails too. On failure v is left as it was.
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    v = Vec3(v.x / len, v.y / len, v.z / len);
    return true;
}

// The planes may be negative or in reverse order, as the default camera's near plane of -1024
// needs. Equal planes would make both projections divide by zero.
bool CameraPlanesOk(float nearPlane, float farPlane) {
    return std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane != farPlane;
}

}  // namespace

// ---------------------------------------------------------------- Camera

Camera* Camera::create() {
    auto* camera = new Camera();
    camera->initDefault();
    // The pool gives up the creation reference later, so a caller that keeps the camera has to
    // retain it.
    camera->autorelease();
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (!camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane)) {
        // The new camera is not in a pool yet, so its one reference is given back here and it is
        // destroyed at once.
        camera->release();
        return nullptr;
    }
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (!camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane)) {
        camera->release();
        return nullptr;
    }
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera() {
    // Null without a Director or a running scene, so callers have to check.
    Scene* scene = Director::hasInstance() ? Director::getInstance()->getRunningScene() : nullptr;
    return scene != nullptr ? scene->getDefaultCamera() : nullptr;
}

Camera* Camera::getVisitingCamera() { return s_visitingCamera; }

const experimental::Viewport& Camera::getDefaultViewport() {
    if (!s_cameraDefaultViewportSet) {
        const Size win = Director::hasInstance() ? Director::getInstance()->getWinSize() : Size();
        s_cameraDefaultViewport._left = 0;
        s_cameraDefaultViewport._bottom = 0;
        // Converting a negative float to an unsigned type is undefined, so such sizes become 0.
        s_cameraDefaultViewport._width = win.width > 0 ? static_cast<unsigned int>(win.width) : 0;
        s_cameraDefaultViewport._height = win.height > 0 ? static_cast<unsigned int>(win.height) : 0;
    }
    return s_cameraDefaultViewport;
}

void Camera::setDefaultViewport(const experimental::Viewport& viewport) {
    s_cameraDefaultViewport = viewport;
    s_cameraDefaultViewportSet = true;
}

Camera::Camera() { _cameraMask = static_cast<unsigned short>(CameraFlag::DEFAULT); }

Camera::~Camera() {
    // The pointer holds no reference, so it has to be cleared here or getVisitingCamera would
    // return a destroyed camera.
    if (s_visitingCamera == this) s_visitingCamera = nullptr;
    CC_SAFE_RELEASE(_brush);
}

bool Camera::initDefault() {
    setPosition3D(Vec3());
    setRotation3D(Vec3());
    _orientation = Mat4();
    const Size win = Director::hasInstance() ? Director::getInstance()->getWinSize() : Size();
    setContentSize(win);
    // The 2-D view: the design area, seen straight down z.
    if (!initOrthographic(win.width > 0 ? win.width : 1.0f, win.height > 0 ? win.height : 1.0f, -1024.0f, 1024.0f))
        return false;
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    // Everything is checked before a member changes, so a refused call leaves the camera as it
    // was. The negated comparisons also catch NaN.
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f) || !(aspectRatio > 0.0f) || !std::isfinite(aspectRatio) ||
        !CameraPlanesOk(nearPlane, farPlane))
        return false;
    _type = Type::PERSPECTIVE;
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    // Multiplying degrees by pi / 360 gives half the angle in radians. A field of view of 90 gives
    // f = 1, and a smaller angle gives a larger f and so a larger picture.
    const float f = 1.0f / std::tan(fieldOfView * 3.14159265358979f / 360.0f);
    Mat4 p;
    p.m[0] = f / aspectRatio;
    p.m[5] = f;
    // Together with m[14] this maps the near plane to -1 and the far plane to 1 after the division
    // by w. With near 1 and far 100, z = -1 gives about 1.02 - 2.02 = -1 and w = 1.
    p.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    p.m[11] = -1.0f;
    p.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    // A new Mat4 is the identity in cocos2d, so this 1 has to be cleared for w to be exactly -z.
    p.m[15] = 0.0f;
    _projection = p;
    projectionChanged();
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    if (!(zoomX > 0.0f) || !(zoomY > 0.0f) || !std::isfinite(zoomX) || !std::isfinite(zoomY) ||
        !CameraPlanesOk(nearPlane, farPlane))
        return false;
    _type = Type::ORTHOGRAPHIC;
    _zoomX = zoomX;
    _zoomY = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4 p;
    // zoomX and zoomY are the width and height of the visible area, with the origin in its lower
    // left corner. For zoomX = 800, x = 0 maps to -1, 400 to 0 and 800 to 1, thanks to the -1 in
    // m[12].
    p.m[0] = 2.0f / zoomX;
    p.m[5] = 2.0f / zoomY;
    p.m[10] = -2.0f / (farPlane - nearPlane);
    p.m[12] = -1.0f;
    p.m[13] = -1.0f;
    p.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    _projection = p;
    projectionChanged();
    return true;
}

void Camera::setDepth(int8_t depth) {
    // An unchanged depth returns early, so the scene is not told to sort its cameras again for
    // nothing.
    if (_depth == depth) return;
    _depth = depth;
    if (_scene != nullptr) _scene->setCameraOrderDirty();
}

void Camera::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 eye = getPosition3D();
    // A camera looks down its negative z axis, so the z axis points from the target back to the
    // eye.
    Vec3 back(eye.x - target.x, eye.y - target.y, eye.z - target.z);
    Vec3 upward = up;
    // If the target is at the eye or up has no length, there is no direction to use and the old
    // orientation stays.
    if (!CameraNormalise(back) || !CameraNormalise(upward)) return;
    Vec3 right = CameraCross(upward, back);
    // The cross product is zero when up is parallel to the view direction, which also leaves the
    // orientation alone.
    if (!CameraNormalise(right)) return;
    // up need not be at a right angle to the view, so it is worked out again from the other two
    // axes. Both are unit vectors at right angles, so the result needs no normalising.
    const Vec3 trueUp = CameraCross(back, right);
    Mat4 r;
    // The axes become the columns. For an eye at (0, 0, 10), a target at the origin and up along
    // y, the result is the identity.
    r.m[0] = right.x, r.m[1] = right.y, r.m[2] = right.z;
    r.m[4] = trueUp.x, r.m[5] = trueUp.y, r.m[6] = trueUp.z;
    r.m[8] = back.x, r.m[9] = back.y, r.m[10] = back.z;
    _orientation = r;
    projectionChanged();
}

Mat4 Camera::getViewMatrix() const {
    // Inverse of translate(eye) * orientation: the transposed rotation, then -eye.
    const Vec3 eye = getPosition3D();
    const Mat4& r = _orientation;
    Mat4 v;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) v.m[c * 4 + row] = r.m[row * 4 + c];
    // The eye goes through the transposed rotation, since the view first moves the world by -eye
    // and then turns it. With no rotation and the eye at z = 10, m[14] is -10, which puts the
    // world origin 10 units in front of the camera.
    v.m[12] = -(v.m[0] * eye.x + v.m[4] * eye.y + v.m[8] * eye.z);
    v.m[13] = -(v.m[1] * eye.x + v.m[5] * eye.y + v.m[9] * eye.z);
    v.m[14] = -(v.m[2] * eye.x + v.m[6] * eye.y + v.m[10] * eye.z);
    _viewProjectionUpdated = true;
    return v;
}

Mat4 Camera::getViewProjectionMatrix() const { return CameraMul(_projection, getViewMatrix()); }

void Camera::setAdditionalProjection(const Mat4& matrix) {
    // Multiplied from the left, so matrix acts after the current projection. Repeated calls add
    // up, and calling an init method again discards them.
    _projection = CameraMul(matrix, _projection);
    projectionChanged();
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4 v = getViewMatrix();
    const float x = transform.m[12], y = transform.m[13], z = transform.m[14];
    // The z row of the view matrix applied to the node's origin. It is negated so that things in
    // front have positive depth: with the camera at z = 10 and no rotation, the world origin gives
    // 10.
    return -(v.m[2] * x + v.m[6] * y + v.m[10] * z + v.m[14]);
}

Vec4 Camera::clipOf(const Vec3& src) const {
    return CameraApply(getViewProjectionMatrix(), Vec4(src.x, src.y, src.z, 1.0f));
}

const experimental::Viewport& Camera::viewportForProjection() const {
    return _hasViewport ? _viewport : getDefaultViewport();
}

Vec2 Camera::projectGL(const Vec3& src) const {
    const Vec4 clip = clipOf(src);
    // A point in the plane of the eye has no image, and dividing by its w would give infinity, so
    // the zero vector is returned.
    if (clip.w == 0.0f || !std::isfinite(clip.w)) return Vec2();
    const experimental::Viewport& vp = viewportForProjection();
    const float ndcX = clip.x / clip.w, ndcY = clip.y / clip.w;
    // Maps the range -1 to 1 onto the viewport with y going up. In a viewport 800 wide starting at
    // 0, ndcX = 0 gives 400.
    return Vec2(vp._left + (ndcX + 1.0f) * 0.5f * static_cast<float>(vp._width),
                vp._bottom + (ndcY + 1.0f) * 0.5f * static_cast<float>(vp._height));
}

Vec3 Camera::unproject(const Vec3& src) const {
    const experimental::Viewport& vp = viewportForProjection();
    Vec3 out;
    unproject(Size(static_cast<float>(vp._width), static_cast<float>(vp._height)), &src, &out);
    return out;
}

void Camera::unproject(const Size& viewport, const Vec3* src, Vec3* dst) const {
    // src and dst must not be the same object, because dst is set to zero before src is read.
    if (src == nullptr || dst == nullptr) return;
    *dst = Vec3();
    if (!(viewport.width > 0) || !(viewport.height > 0)) return;
    // Screen y runs downwards here and z runs from 0 at the near plane to 1 at the far plane. In
    // an 800 by 600 viewport, (400, 300, 0) becomes (0, 0, -1), the middle of the near plane.
    const Vec4 ndc(2.0f * src->x / viewport.width - 1.0f, 1.0f - 2.0f * src->y / viewport.height, 2.0f * src->z - 1.0f,
                   1.0f);
    const Vec4 world = CameraApply(getViewProjectionMatrix().getInversed(), ndc);
    if (world.w == 0.0f || !std::isfinite(world.w)) return;
    *dst = Vec3(world.x / world.w, world.y / world.w, world.z / world.w);
}

Vec2 Camera::project(const Vec3& src) const {
    const Vec4 clip = clipOf(src);
    // Checked here as well as in projectGL, because its zero result would otherwise be flipped to
    // y = height.
    if (clip.w == 0.0f || !std::isfinite(clip.w)) return Vec2();
    const Vec2 gl = projectGL(src);
    const experimental::Viewport& vp = viewportForProjection();
    // Turns y to run downwards: with a height of 600, a GL y of 100 becomes 500.
    return Vec2(gl.x, static_cast<float>(vp._height) - gl.y);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const {
    if (aabb == nullptr) return false;
    const Mat4 vp = getViewProjectionMatrix();
    Vec4 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the larger or smaller bound per axis, so i = 5 takes the
        // largest x, the smallest y and the largest z.
        const Vec3 p((i & 1) ? aabb->_max.x : aabb->_min.x, (i & 2) ? aabb->_max.y : aabb->_min.y,
                     (i & 4) ? aabb->_max.z : aabb->_min.z);
        corners[i] = CameraApply(vp, Vec4(p.x, p.y, p.z, 1.0f));
    }
    // Outside when every corner lies beyond the same clip plane.
    for (int plane = 0; plane < 6; ++plane) {
        bool allOut = true;
        for (const Vec4& c : corners) {
            // A point is inside when x, y and z lie between -w and w, so for each plane v > c.w
            // means outside. Comparing with w instead of dividing by it also works for corners
            // behind the eye, where w is not positive.
            const float v = plane == 0 ? c.x : plane == 1 ? -c.x : plane == 2 ? c.y : plane == 3 ? -c.y
                          : plane == 4 ? c.z : -c.z;
            if (v <= c.w) {
                allOut = false;
                break;
            }
        }
        if (allOut) return false;
    }
    // The test leans towards visible: a large box near a corner of the view can be outside without
    // lying wholly beyond one plane. Drawing it costs a little, but nothing that can be seen is
    // dropped.
    return true;
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush) {
    if (brush == _brush) return;
    // Retained before the old brush is released, so the new one survives even if the old brush
    // held the last other reference to it.
    CC_SAFE_RETAIN(brush);
    CC_SAFE_RELEASE(_brush);
    _brush = brush;
}

bool Camera::isBrushValid() { return _brush != nullptr && _brush->isValid(); }

void Camera::clearBackground() {
    if (_brush != nullptr) _brush->drawBackground(this);
}

void Camera::setViewport(const experimental::Viewport& viewport) {
    _viewport = viewport;
    _hasViewport = true;
}

void Camera::apply() {
    s_visitingCamera = this;
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyViewport() {
    // Without a GL context nothing is saved or marked as applied, so restoreViewport has nothing
    // to undo.
    if (!Texture2D::isContextAvailable()) return;
    DrawRecordedFirst();
    // There is one place for the saved viewport. A second apply() before restore() would overwrite
    // it with the camera's own viewport, and the outer one would be lost.
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    _viewportApplied = true;
    const experimental::Viewport& vp = viewportForProjection();
    glViewport(vp._left, vp._bottom, static_cast<GLsizei>(vp._width), static_cast<GLsizei>(vp._height));
}

void Camera::applyFrameBufferObject() {}

void Camera::restore() {
    restoreFrameBufferObject();
    restoreViewport();
    // Another camera may have been applied since, and its mark must stay. The camera visited
    // before this one is not brought back.
    if (s_visitingCamera == this) s_visitingCamera = nullptr;
}

void Camera::restoreViewport() {
    if (!_viewportApplied || !Texture2D::isContextAvailable()) return;
    // What was recorded under this camera must reach GL while its viewport is still set.
    DrawRecordedFirst();
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    _viewportApplied = false;
}

void Camera::restoreFrameBufferObject() {}

// ---------------------------------------------------------------- brushes

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush() {
    auto* brush = new CameraBackgroundBrush();
    brush->autorelease();
    return brush;
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth) {
    return CameraBackgroundDepthBrush::create(depth);
}

CameraBackgroundColorBrush* CameraBackgroundBrush::createColorBrush(const Color4F& color, float depth) {
    return CameraBackgroundColorBrush::create(color, depth);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundBrush::createSkyboxBrush(const std::string& px, const std::string& nx,
                                                                      const std::string& py, const std::string& ny,
                                                                      const std::string& pz, const std::string& nz) {
    return CameraBackgroundSkyBoxBrush::create(px, nx, py, ny, pz, nz);
}

void CameraBackgroundBrush::drawBackground(Camera*) {}

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth) {
    auto* brush = new CameraBackgroundDepthBrush();
    brush->_depth = depth;
    brush->autorelease();
    return brush;
}

void CameraBackgroundDepthBrush::drawBackground(Camera*) {
    if (!Texture2D::isContextAvailable()) return;
    DrawRecordedFirst();
    // A depth that is not finite becomes 1, the far end, and others are limited to the range 0 to
    // 1.
    const float depth = std::isfinite(_depth) ? std::fmin(1.0f, std::fmax(0.0f, _depth)) : 1.0f;
    glClearDepth(depth);
    // glClear obeys the depth mask, so with depth writes off the clear would do nothing. The mask
    // is left on afterwards.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth) {
    auto* brush = new CameraBackgroundColorBrush();
    brush->_color = color;
    brush->_depth = depth;
    brush->autorelease();
    return brush;
}

void CameraBackgroundColorBrush::drawBackground(Camera* camera) {
    if (!Texture2D::isContextAvailable()) return;
    DrawRecordedFirst();
    glClearColor(_color.r, _color.g, _color.b, _color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // The depth part is shared with the depth brush, which clears with the _depth stored by
    // create.
    CameraBackgroundDepthBrush::drawBackground(camera);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create() {
    auto* brush = new CameraBackgroundSkyBoxBrush();
    brush->autorelease();
    return brush;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(const std::string& px, const std::string& nx,
                                                                 const std::string& py, const std::string& ny,
                                                                 const std::string& pz, const std::string& nz) {
    CameraBackgroundSkyBoxBrush* brush = create();
    // The names are just stored, in parameter order. No image is loaded at this point, so a wrong
    // name does not make create fail.
    brush->_faces = {px, nx, py, ny, pz, nz};
    return brush;
}

}  // namespace cocos2d
