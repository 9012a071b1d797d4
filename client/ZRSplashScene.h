#pragma once
// The first scene the client runs: a plain splash picture. It reports its
// entering and leaving to the engine as every client scene does.
#include <cstdint>
#include <string>

#include "core/ZRSceneObject.h"

class ZRSplashScene : public ZRSceneObject {
public:
    // Shown when the UI folder holds no "splash.png".
    static constexpr uint8_t kPanelColour[4] = {196, 160, 72, 255};

    ZRSplashScene() : ZRSceneObject(kTypeIntro) {}
    ~ZRSplashScene() override = default;

    // Names the scene and builds its picture from uiFolder + "splash.png", or a
    // plain panel when there is none; false when no picture can be made.
    bool onInit(const std::string& name, const std::string& uiFolder);

    void onEnter() override;
    void onExit() override;

    uint8_t m_byFlag = 0;
    uint32_t m_dwWord1 = 0;
    uint32_t m_dwWord2 = 0;
};
