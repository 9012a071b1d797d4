// The demo scenario "ui": the client (offscreen window, silent audio) on a demo
// root written for that scenario; its login scene shows the nodes the demo
// script makes through the engine module, read back from a picture of the scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DemoPeer.h"
#include "DemoRoot.h"
#include "DemoUi.h"
#include "ZREntry.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCRenderTexture.h"
#include "testing/TempDir.h"

namespace {

struct DemoUiShot {
    bool reached = false;  // the login scene was drawn
    std::vector<uint8_t> pixels;  // RGBA, top row first
    int width = 0, height = 0;
    int code = -1;

    demoroot::DemoRgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

// One run of the client up to its login scene's 30th frame, shared by the cases.
const DemoUiShot& DemoUiLoginShot() {
    static DemoUiShot shot;
    static bool ran = false;
    if (ran) return shot;
    ran = true;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    demopeer::Options options;
    options.deadlineS = 60;
    options.maxConnections = 4;
    demopeer::DemoPeer peer(options, [](const std::string&) {});
    std::string error;
    if (!peer.start(&error)) {
        ADD_FAILURE() << error;
        return shot;
    }
    zrtest::TempDir dir;
    const std::string root = dir.path() + "/root";
    demoroot::Options rootOptions = demoroot::DemoOptions(peer.httpPort(), ProgramDirectory() + "/Temp");
    rootOptions.scenario = "ui";
    if (!demoroot::writeDemoRoot(root, rootOptions, &error)) {
        ADD_FAILURE() << error;
        return shot;
    }
    int frames = 0, loginFrames = 0;
    const std::string cmd = "127.0.0.1 " + std::to_string(peer.loginPort()) + " 4 pkg:zr+plat:pc \"" + root + "/\"";
    shot.code = ZRProgramEntry(Utf8ToWide(cmd), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            cocos2d::Director* director = cocos2d::Director::getInstance();
            if (++frames > 60 * 60) {
                director->end();
                return;
            }
            auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
            if (scene == nullptr || scene->GetSceneName() != "登录注册-电脑端" || ++loginFrames < 30) return;
            cocos2d::Scene* running = director->getRunningScene();
            const cocos2d::Size win = director->getWinSize();
            cocos2d::RenderTexture* texture =
                cocos2d::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
            if (running != nullptr && texture != nullptr) {
                texture->begin();
                running->visit(director->getRenderer(), cocos2d::AffineTransform::IDENTITY);
                texture->end();
                shot.pixels = texture->getPixels();
                shot.width = texture->getPixelWidth();
                shot.height = texture->getPixelHeight();
                shot.reached = true;
            }
            director->end();
        });
        return app.run();
    });
    peer.stop();
    return shot;
}

bool DemoUiNear(const demoroot::DemoRgb& got, const demoroot::DemoRgb& want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::string DemoUiText(const demoroot::DemoRgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace

// The banner's horizontal gradient at a tenth and at nine tenths of its width
// (clear of its label in the middle), the sprite's top-left checker square and
// a tile of the map's top and bottom rows.
TEST(DemoUi, LoginSceneShowsTheBannerSpriteAndMap) {
    const DemoUiShot& shot = DemoUiLoginShot();
    EXPECT_EQ(shot.code, 0);
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    const demoroot::DemoUiBanner& b = demoroot::demoUiBanner();
    for (const double f : {0.1, 0.9}) {
        const int x = b.x + static_cast<int>(b.width * f);
        const double t = (x - b.x + 0.5) / b.width;
        const demoroot::DemoRgb want{static_cast<int>(b.start.r + (b.end.r - b.start.r) * t),
                                     static_cast<int>(b.start.g + (b.end.g - b.start.g) * t),
                                     static_cast<int>(b.start.b + (b.end.b - b.start.b) * t)};
        const demoroot::DemoRgb got = shot.at(x, b.y + b.height / 2);
        EXPECT_TRUE(DemoUiNear(got, want, 10)) << "banner at " << f << ": " << DemoUiText(got) << " want "
                                               << DemoUiText(want);
    }
    // The sprite's checkerboard: its top-left square and the next one differ.
    const demoroot::DemoUiSprite& s = demoroot::demoUiSprite();
    const int left = s.centreX - s.size / 2, top = s.centreY - s.size / 2;
    const demoroot::DemoRgb a = shot.at(left + 4, top + 4), b2 = shot.at(left + 12, top + 4);
    EXPECT_GT(std::abs(a.r - b2.r) + std::abs(a.g - b2.g) + std::abs(a.b - b2.b), 60)
        << DemoUiText(a) << " " << DemoUiText(b2);
    // The map (three rows of 16 pixels): its top row begins with grass, its
    // bottom row with earth.
    const int mapX = demoroot::kDemoUiMapX + 8, bottom = demoroot::kDemoUiMapBottom;
    EXPECT_TRUE(DemoUiNear(shot.at(mapX, bottom - 40), {70, 170, 60}, 6)) << DemoUiText(shot.at(mapX, bottom - 40));
    EXPECT_TRUE(DemoUiNear(shot.at(mapX, bottom - 8), {150, 110, 60}, 6)) << DemoUiText(shot.at(mapX, bottom - 8));
}

// The sprite is drawn through the demo script's own program with its uniform
// "u_gray" at 1: both checker squares are the grey of their colour.
TEST(DemoUiShader, TheSpriteIsGrey) {
    const DemoUiShot& shot = DemoUiLoginShot();
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    const demoroot::DemoUiSprite& s = demoroot::demoUiSprite();
    const int left = s.centreX - s.size / 2, top = s.centreY - s.size / 2;
    const auto grey = [](const demoroot::DemoRgb& c) {
        const int g = static_cast<int>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5);
        return demoroot::DemoRgb{g, g, g};
    };
    const demoroot::DemoRgb first = shot.at(left + 4, top + 4), second = shot.at(left + 12, top + 4);
    EXPECT_TRUE(first.r == first.g && first.g == first.b) << DemoUiText(first);
    EXPECT_TRUE(DemoUiNear(first, grey(s.first), 3)) << DemoUiText(first) << " want " << DemoUiText(grey(s.first));
    EXPECT_TRUE(DemoUiNear(second, grey(s.second), 3)) << DemoUiText(second) << " want " << DemoUiText(grey(s.second));
}
