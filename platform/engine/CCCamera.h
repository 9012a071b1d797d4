// The eye a scene is seen through, its background brushes, and the lights a
// scene may hold. The 2-D renderer draws every scene through its design-area
// projection; cameras still keep real perspective and orthographic
// projections, look-at orientations and view matrices, and project points with
// them (for scripts and for hit tests). Lights keep their values: the 2-D
// renderer lights nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/CCMathTypes.h"
#include "engine/CCNode.h"

namespace cocos2d {

class Scene;
class TextureCube;
class CameraBackgroundBrush;

namespace experimental {
class FrameBuffer;
// A window area in pixels (origin at the bottom left).
struct Viewport {
    int _left = 0, _bottom = 0;
    unsigned int _width = 0, _height = 0;
};
}  // namespace experimental

// The up vector of a look-at without one.
inline constexpr Vec3 kCameraDefaultUp{0.0f, 1.0f, 0.0f};

// A box in world space.
struct AABB {
    Vec3 _min;
    Vec3 _max;
};

class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };
    // Which nodes a camera shows: those whose camera mask has its bit.
    enum class CameraFlag : unsigned short { DEFAULT = 1, USER1 = 1 << 1, USER2 = 1 << 2, USER3 = 1 << 3 };

    // Orthographic over the design area (the 2-D default).
    static Camera* create();
    // Field of view in degrees (vertical). Null for a degenerate volume
    // (zero or negative sizes, equal planes, a field of view outside 0..180).
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    // The box from (0, 0) to (zoomX, zoomY) between the planes.
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);
    // The running scene's camera; the camera whose scene is being drawn (null outside).
    static Camera* getDefaultCamera();
    static Camera* getVisitingCamera();
    // The area project() maps into (the window's when never set).
    static const experimental::Viewport& getDefaultViewport();
    static void setDefaultViewport(const experimental::Viewport& viewport);

    Camera();
    ~Camera() override;
    // Looks at the whole design area from its origin.
    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }
    // Order among the cameras of a scene (lower first): a signed 8-bit value.
    int8_t getDepth() const { return _depth; }
    void setDepth(int8_t depth);
    // The drawing order key: the depth.
    int getRenderOrder() const { return _depth; }

    // Turns the camera to look from its position at `target` (up: (0, 1, 0)
    // by default). A target at the eye, or an up along the line of sight,
    // keeps the orientation.
    virtual void lookAt(const Vec3& target, const Vec3& up = kCameraDefaultUp);
    // World -> eye (inverse of the camera's place and orientation), eye ->
    // clip (times the additional projection), and the two combined.
    Mat4 getViewMatrix() const;
    const Mat4& getProjectionMatrix() const { return _projection; }
    Mat4 getViewProjectionMatrix() const;
    // Clip -> clip, applied after the camera's own projection.
    void setAdditionalProjection(const Mat4& matrix);
    // True once a matrix was asked for after the last change.
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }
    // Distance in front of the eye of a transform's origin.
    float getDepthInView(const Mat4& transform) const;
    // A world point in viewport pixels: from the top (project) or from the
    // bottom (projectGL). A point at the eye's plane gives (0, 0).
    Vec2 project(const Vec3& src) const;
    Vec2 projectGL(const Vec3& src) const;
    // A viewport point back into the world: x and y in pixels from the top
    // left of the viewport (or of a viewport of the given size), z the depth
    // from 0 (near plane) to 1 (far plane). A singular projection gives (0, 0, 0).
    Vec3 unproject(const Vec3& src) const;
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    // False for no box or a box wholly outside one of the six planes.
    bool isVisibleInFrustum(const AABB* aabb) const;

    // The brush the background is cleared with (retained; null: none).
    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _brush; }
    bool isBrushValid();
    // Clears with the brush (a GL context current).
    void clearBackground();

    // The camera as the visiting camera with its viewport and frame buffer,
    // and back. Frame buffers are kept, not drawn into, by the 2-D renderer.
    void apply();
    void applyViewport();
    void applyFrameBufferObject();
    void restore();
    void restoreViewport();
    void restoreFrameBufferObject();
    void setViewport(const experimental::Viewport& viewport);
    const experimental::Viewport& getViewport() const { return _viewport; }
    void setFrameBufferObject(experimental::FrameBuffer* fbo) { _fbo = fbo; }
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }
    // The scene the camera belongs to (not retained: the scene owns its cameras).
    void setScene(Scene* scene) { _scene = scene; }

private:
    void projectionChanged() { _viewProjectionUpdated = false; }
    Vec4 clipOf(const Vec3& src) const;
    const experimental::Viewport& viewportForProjection() const;

    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    int8_t _depth = -1;
    Type _type = Type::ORTHOGRAPHIC;
    float _fieldOfView = 0.0f, _aspectRatio = 0.0f, _zoomX = 0.0f, _zoomY = 0.0f;
    float _nearPlane = -1024.0f, _farPlane = 1024.0f;
    Mat4 _projection;
    Mat4 _orientation;  // rotation from lookAt (columns: right, up, back)
    mutable bool _viewProjectionUpdated = false;
    CameraBackgroundBrush* _brush = nullptr;
    experimental::Viewport _viewport;
    bool _hasViewport = false;
    experimental::FrameBuffer* _fbo = nullptr;  // not owned
    Scene* _scene = nullptr;
    int _savedViewport[4] = {0, 0, 0, 0};
    bool _viewportApplied = false;
};

// How a camera clears what lies behind the scene.
class CameraBackgroundDepthBrush;
class CameraBackgroundColorBrush;
class CameraBackgroundSkyBoxBrush;

class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType { NONE, DEPTH, COLOR, SKYBOX };

    static CameraBackgroundBrush* createNoneBrush();
    static CameraBackgroundDepthBrush* createDepthBrush(float depth = 1.0f);
    static CameraBackgroundColorBrush* createColorBrush(const Color4F& color, float depth);
    static CameraBackgroundSkyBoxBrush* createSkyboxBrush(const std::string& positive_x, const std::string& negative_x,
                                                          const std::string& positive_y, const std::string& negative_y,
                                                          const std::string& positive_z, const std::string& negative_z);
    CameraBackgroundBrush() = default;
    virtual BrushType getBrushType() const { return BrushType::NONE; }
    // Clears the camera's background (a GL context current; nothing without one).
    virtual void drawBackground(Camera* camera);
    virtual bool init() { return true; }
    virtual bool isValid() { return true; }
};

// Clears the depth buffer to its depth (0..1).
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundDepthBrush* create(float depth);
    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }

protected:
    float _depth = 0.0f;
};

// Clears to its colour, and the depth buffer to its depth.
class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);
    BrushType getBrushType() const override { return BrushType::COLOR; }
    void drawBackground(Camera* camera) override;
    void setColor(const Color4F& color) { _color = color; }
    const Color4F& getColor() const { return _color; }

protected:
    Color4F _color;
};

// The six face pictures of a sky box. The 2-D renderer has no cube textures:
// the brush keeps its pictures and switches and draws nothing.
class CameraBackgroundSkyBoxBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundSkyBoxBrush* create();
    static CameraBackgroundSkyBoxBrush* create(const std::string& positive_x, const std::string& negative_x,
                                               const std::string& positive_y, const std::string& negative_y,
                                               const std::string& positive_z, const std::string& negative_z);
    BrushType getBrushType() const override { return BrushType::SKYBOX; }
    void drawBackground(Camera*) override {}
    bool isValid() override { return _actived && _textureValid; }
    bool isActived() const { return _actived; }
    void setActived(bool actived) { _actived = actived; }
    void setTexture(TextureCube* texture) { _texture = texture; }
    TextureCube* getTexture() const { return _texture; }
    virtual void setTextureValid(bool valid) { _textureValid = valid; }
    const std::array<std::string, 6>& getFacePaths() const { return _faces; }

private:
    std::array<std::string, 6> _faces;
    TextureCube* _texture = nullptr;  // no cube textures exist: never dereferenced
    bool _actived = true;
    bool _textureValid = true;
};

}  // namespace cocos2d
