// The root of a tree the Director runs. Its size is the window's design size
// (or the one it is made with); it owns the default camera it is seen through.
#pragma once

#include "engine/CCNode.h"

namespace cocos2d {

class Camera;
class EventCustom;

class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    Scene();
    ~Scene() override;
    bool init() override;
    bool initWithSize(const Size& size);

    // Retained by the scene, not one of its children.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // The cameras are sorted again before the next render.
    void setCameraOrderDirty() { _cameraOrderDirty = true; }
    bool isCameraOrderDirty() const { return _cameraOrderDirty; }
    // The design size changed: the default camera looks at the new area.
    void onProjectionChanged(EventCustom* event);

    // Draws the tree seen from an eye placed by the transform (the view is
    // its inverse). The projection stays the renderer's design-area one: a
    // 2-D frame has no other, so the eye projection is not used. The
    // multi-view form draws each view in turn. A null renderer draws nothing.
    virtual void render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                        unsigned int multiViewCount);
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);

private:
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
};

}  // namespace cocos2d
