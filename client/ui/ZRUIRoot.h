#pragma once
// The game's UI root: the toolkit's root instance while it lives.
#include "fairygui/GRoot.h"

namespace cocos2d {
class Scene;
}

namespace fairygui {
class Window;
}

class ZRUIRoot : public fairygui::GRoot {
public:
    // Attached to the scene and autoreleased; null when attaching fails.
    static ZRUIRoot* create(cocos2d::Scene* scene, int zOrder = 1000);

    ZRUIRoot();
    ~ZRUIRoot() override;

    // The close button's handler of the main screen's windows: a shown window hides.
    static void OnCloseButton(fairygui::Window* window);
};
