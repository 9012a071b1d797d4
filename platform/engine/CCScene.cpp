/*
 * Builds the root node of a tree and draws that tree as seen from one or more eyes. The camera is
 * made in the constructor, before either init sets the size, and is held until the destructor.
 * Drawing several views comes down to one full visit of the tree for each eye.
 */
#include "engine/CCScene.h"

#include "engine/CCCamera.h"
#include "engine/CCDirector.h"

namespace cocos2d {

// -------------------------------------------------------------------- scene

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    // Hands the creating reference to the pool, so a caller that keeps the scene must retain it.
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = new Scene();
    if (!scene->initWithSize(size)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _defaultCamera = Camera::create();
    _defaultCamera->retain();
}

Scene::~Scene() { CC_SAFE_RELEASE(_defaultCamera); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

void Scene::onProjectionChanged(EventCustom* event) {
    if (event == nullptr || _defaultCamera == nullptr) return;
    _defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections,
                   unsigned int multiViewCount) {
    if (renderer == nullptr || eyeTransforms == nullptr) return;
    // Each pass goes through the virtual single-eye overload, so a subclass overriding that one
    // sees every view. A count of 0 draws nothing.
    for (unsigned int i = 0; i < multiViewCount; ++i)
        render(renderer, eyeTransforms[i], eyeProjections != nullptr ? &eyeProjections[i] : nullptr);
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4*) {
    if (renderer == nullptr) return;
    // The view: what the eye's transform puts at the origin. Only the part
    // a 2-D frame shows (seen along z) reaches the renderer.
    const AffineTransform eye =
        AffineTransformMake(eyeTransform.m[0], eyeTransform.m[1], eyeTransform.m[4], eyeTransform.m[5],
                            eyeTransform.m[12], eyeTransform.m[13]);
    // Cleared before the visit, so a mark set while nodes are visited lasts until the next render.
    _cameraOrderDirty = false;
    // With an unrotated, unscaled eye at (100, 50), the inverse moves the tree by (-100, -50).
    visitHeld(this, renderer, eye.invert());
}

}  // namespace cocos2d
