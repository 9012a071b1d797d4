/*
 * Creates the UI root on a scene and keeps it registered as the toolkit's instance from
 * constructor to destructor.
 */
#include "ui/ZRUIRoot.h"

#include "fairygui/Window.h"

ZRUIRoot* ZRUIRoot::create(cocos2d::Scene* scene, int zOrder) {
    auto* root = new ZRUIRoot();
    root->setTypeName("GRoot");
    root->setObjectName("ZRUIRoot");
    if (root->attachToScene(scene, zOrder)) {
        root->autorelease();
        return root;
    }
    // Not autoreleased yet, so it is deleted directly; the destructor also withdraws the instance.
    delete root;
    return nullptr;
}

ZRUIRoot::ZRUIRoot() { setInstance(this); }

ZRUIRoot::~ZRUIRoot() {
    // A newer root may already have taken over.
    if (getInstance() == this) setInstance(nullptr);
}

void ZRUIRoot::OnCloseButton(fairygui::Window* window) {
    if (window != nullptr && window->getParent() != nullptr) window->playHideEffect();
}
