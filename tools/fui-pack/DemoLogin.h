// The login scene's package "登录注册-电脑端": its "主界面" holds the seven
// panels (label components), their text inputs, buttons, the security-question
// combo box and the door clip, each carrying its UI-block module name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuipack {

struct LoginPackageOptions {
    bool doorClip = true;  // the "登录界面/开门动画" clip (two blank frames, 100 ms each)
};

// The package file bytes (package id "zrsc0004").
std::vector<uint8_t> writeLoginScenePackage(const LoginPackageOptions& options = {});

// Where each module's object sits in the 1280x720 main component (panel
// origin plus the object's own position): for clicks and typing in tests.
struct LoginWidget {
    std::string module;
    int x, y, width, height;
};
std::vector<LoginWidget> loginWidgets();

}  // namespace fuipack
