#pragma once
// The Login scene (type 4, package "登录注册-电脑端" in "LoginUI/"). Its panels and
// flow come with the scene's own work; here it is made and entered like every scene.
#include "core/ZRSceneObject.h"

class ZRScene_Login : public ZRSceneObject {
public:
    static ZRScene_Login* create();

    ZRScene_Login() : ZRSceneObject(4) {}
    ~ZRScene_Login() override = default;

    void onBlockRegister() override {}
};
