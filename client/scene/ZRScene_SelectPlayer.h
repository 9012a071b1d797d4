#pragma once
// The SelectPlayer scene (type 5, package "选择角色-电脑端" in "LoginUI/"). Its panels and
// flow come with the scene's own work; here it is made and entered like every scene.
#include "core/ZRSceneObject.h"

class ZRScene_SelectPlayer : public ZRSceneObject {
public:
    static ZRScene_SelectPlayer* create();

    ZRScene_SelectPlayer() : ZRSceneObject(5) {}
    ~ZRScene_SelectPlayer() override = default;

    void onBlockRegister() override {}
};
