// Scenario "engine": the client on the demo root of that scenario; at the
// login scene the demo Lua prints the window size and the writable folder and
// saves the running scene through a render texture as "demo-shot.png".
// Run by the ctest entry DemoEngine (ZR_DEMO_ENGINE=1); skipped otherwise, so
// the shards of this program do not run the whole client a second time.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppDelegate.h"
#include "DemoLogin.h"
#include "testing/game/DemoClientSetup.h"
#include "app/ZREntry.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

TEST(DemoEngine, LoginSceneSavesItsPicture) {
    if (std::getenv("ZR_DEMO_ENGINE") == nullptr) GTEST_SKIP() << "run by the ctest entry DemoEngine";
    demopeer::DemoClientSetup::Setup options;
    options.scenario = "engine";
    demopeer::DemoClientSetup setup(options);
    const std::string shot = demopeer::DemoClientSetup::Writable() + "/demo-shot.png";
    std::remove(shot.c_str());
    std::string error;
    ASSERT_TRUE(setup.Start(&error)) << error;

    zrtest::LogCapture log;
    int loginFrames = 0;
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point loginAt;
    cocos2d::Size win;
    (void)ZRProgramEntry(Utf8ToWide(setup.CommandLine()), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            cocos2d::Director* director = cocos2d::Director::getInstance();
            auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
            // Two waits in a row (the login scene, then the log), each bounded by the hang guard.
            if (std::chrono::steady_clock::now() - started > 2 * zrtest::kHangGuard) {
                director->end();
                return;
            }
            if (scene == nullptr || scene->GetSceneName() != "登录注册-电脑端") return;
            win = director->getWinSize();
            if (loginFrames++ == 0) loginAt = std::chrono::steady_clock::now();
            if (loginFrames >= 60 && log.contains("engine demo: demo-shot.png saved")) director->end();
            if (std::chrono::steady_clock::now() - loginAt > zrtest::kHangGuard) director->end();
        });
        return app.run();
    });
    setup.Peer().stop();

    ASSERT_GT(loginFrames, 0) << "the login scene was never reached";
    const std::string size =
        std::to_string(static_cast<int>(win.width)) + "x" + std::to_string(static_cast<int>(win.height));
    EXPECT_TRUE(log.contains("【LUA-print】engine demo: window " + size + " writable ")) << size;
    EXPECT_TRUE(log.contains("engine demo: demo-shot.png saved true"));

    // The picture has the window's size and, inside the login panel, is not
    // the clear colour it starts from (transparent black).
    cocos2d::Image* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(shot)) << shot;
    EXPECT_EQ(image->getWidth(), static_cast<int>(win.width));
    EXPECT_EQ(image->getHeight(), static_cast<int>(win.height));
    int panelX = 0, panelY = 0, panelW = 0, panelH = 0;
    for (const fuipack::LoginWidget& w : fuipack::loginWidgets())
        if (w.module == "登录界面/登录面板") panelX = w.x, panelY = w.y, panelW = w.width, panelH = w.height;
    ASSERT_GT(panelW, 0);
    size_t drawn = 0, total = 0;
    for (int y = panelY; y < panelY + panelH && y < image->getHeight(); ++y) {
        for (int x = panelX; x < panelX + panelW && x < image->getWidth(); ++x) {
            ++total;
            if (image->getPixelRGBA(x, y) != 0) ++drawn;
        }
    }
    image->release();
    std::remove(shot.c_str());
    ASSERT_GT(total, 0u);
    EXPECT_GT(drawn, total / 10) << drawn << " of " << total << " pixels are the clear colour";
}

// The engine scenario's handlers: a clock from a script scheduler entry, and
// F9 (a real key event into the window) captured through a keyboard listener
// as demo-f9.png of the window's size. Run by the ctest entry DemoEngineHandlers.
TEST(DemoEngineHandlers, ClockTicksAndF9CapturesTheScreen) {
    if (std::getenv("ZR_DEMO_ENGINE") == nullptr) GTEST_SKIP() << "run by the ctest entry DemoEngineHandlers";
    demopeer::DemoClientSetup::Setup options;
    options.scenario = "engine";
    demopeer::DemoClientSetup setup(options);
    const std::string shot = demopeer::DemoClientSetup::Writable() + "/demo-f9.png";
    std::remove(shot.c_str());
    std::string error;
    ASSERT_TRUE(setup.Start(&error)) << error;

    zrtest::LogCapture log;
    int frames = 0, pressedAt = 0;
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point pressedTime;
    cocos2d::Size win;
    (void)ZRProgramEntry(Utf8ToWide(setup.CommandLine()), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            cocos2d::Director* director = cocos2d::Director::getInstance();
            // Two waits in a row (the handlers, then the log), each bounded by the hang guard.
            ++frames;
            if (std::chrono::steady_clock::now() - started > 2 * zrtest::kHangGuard) {
                director->end();
                return;
            }
            if (!log.contains("engine demo: handlers ready")) return;
            win = director->getWinSize();
            if (pressedAt == 0) {
                // F9 pressed and released in the window, read on the next frame.
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_F9;
                SDL_PushEvent(&e);
                e.type = SDL_KEYUP;
                SDL_PushEvent(&e);
                pressedAt = frames;
                pressedTime = std::chrono::steady_clock::now();
                return;
            }
            const bool keysDone = log.contains("screenshot ") || log.contains("engine demo: no keyboard listener");
            if (keysDone && log.contains("engine demo: clock 1")) director->end();
            if (std::chrono::steady_clock::now() - pressedTime > zrtest::kHangGuard) director->end();
        });
        return app.run();
    });
    setup.Peer().stop();

    ASSERT_GT(pressedAt, 0) << "the engine demo's handlers were never installed";
    EXPECT_TRUE(log.contains("【LUA-print】engine demo: clock 1"));
    if (log.contains("engine demo: no keyboard listener"))
        GTEST_SKIP() << "the F9 half needs cc.EventDispatcher:addEventListenerWithFixedPriority bound";
    EXPECT_TRUE(log.contains("【LUA-print】screenshot true demo-f9.png"));
    cocos2d::Image* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(shot)) << shot;
    EXPECT_EQ(image->getWidth(), static_cast<int>(win.width));
    EXPECT_EQ(image->getHeight(), static_cast<int>(win.height));
    image->release();
    std::remove(shot.c_str());
}
