/*
 * Builds a one-sprite scene and tells the engine when it comes and goes. onInit must succeed
 * before the scene is shown, as it sets the size and adds the picture. onEnter reports after the
 * base class has entered, and onExit reports before the base class leaves, so the engine sees the
 * scene while it is still active.
 */
#include "ZRSplashScene.h"

#include <vector>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"

bool ZRSplashScene::onInit(const std::string& name, const std::string& uiFolder) {
    if (!init()) return false;
    SetSceneName(name);
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    setContentSize(win);

    cocos2d::Sprite* picture = nullptr;
    const std::string file = uiFolder + "splash.png";
    if (cocos2d::FileUtils::getInstance()->isFileExist(file)) picture = cocos2d::Sprite::create(file);
    if (!picture) {
        constexpr int kSide = 8;
        std::vector<uint8_t> pixels(kSide * kSide * 4);
        // Fills 8 * 8 * 4 = 256 bytes, one RGBA group per pixel.
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 4; ++c) pixels[i + c] = kPanelColour[c];
        auto* texture = new (std::nothrow) cocos2d::Texture2D();
        if (!texture) return false;
        const bool made = texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                                cocos2d::Texture2D::PixelFormat::RGBA8888, kSide, kSide,
                                                cocos2d::Size(kSide, kSide));
        if (made) picture = cocos2d::Sprite::createWithTexture(texture);
        // Drops the creation reference on success and failure alike; a sprite made from the
        // texture holds its own.
        texture->release();
        if (!picture) return false;
        // Half of the window, centred.
        picture->setScale(win.width / 2 / kSide, win.height / 2 / kSide);
    }
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture);
    return true;
}

void ZRSplashScene::onEnter() {
    ZRSceneObject::onEnter();
    if (g_pEngine) g_pEngine->appSceneChange(true, this, nullptr);
}

void ZRSplashScene::onExit() {
    if (g_pEngine) {
        g_pEngine->appClearResource(GetElapsedMs(), true);
        g_pEngine->appSceneChange(false, this, nullptr);
    }
    ZRSceneObject::onExit();
}
