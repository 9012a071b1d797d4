// The application loop with a real (offscreen) window: close requests go
// through the hook, minimise/restore reach background/foreground, and the
// last scene leaves with nothing pending when the loop ends.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CCApplication.h"
#include "engine/CCDevice.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"

using namespace cocos2d;

namespace {

using Events = std::vector<std::string>;

// Records its exit together with whether the director still has a next scene waiting. The event
// list is borrowed and must outlive the scene.
class ExitTracingScene : public Scene {
public:
    explicit ExitTracingScene(Events* events) : _events(events) {}
    void onExit() override {
        _events->push_back(std::string("scene.exit pending=") +
                           (Director::getInstance()->isNextScenePending() ? "1" : "0"));
        Scene::onExit();
    }

private:
    Events* _events;
};

// Logs each callback of the application into the shared event list, so the test can compare the
// whole order at once.
class WindowApp : public Application {
public:
    explicit WindowApp(Events* events) : _events(events) {}
    void initGLContextAttrs() override {
        _events->push_back("attrs");
        GLContextAttrs attrs;  // 8/8/8/8, depth 24, stencil 8
        GLView::setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        _events->push_back("launched");
        GLViewImpl* view = GLViewImpl::createWithRect("app-test", Rect(0, 0, 32, 32));
        // A missing window makes run() return 1, which fails the test at its exit code check.
        if (view == nullptr) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        auto* scene = new ExitTracingScene(_events);
        scene->init();
        // Gives the creating reference to the pool; the director has to hold the scene from here
        // on.
        scene->autorelease();
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { _events->push_back("background"); }
    void applicationWillEnterForeground() override { _events->push_back("foreground"); }

private:
    Events* _events;
};

// Puts a window event in SDL's queue as if the desktop had sent it. It takes effect when the loop
// next polls events.
void pushWindowEvent(Uint8 which) {
    SDL_Window* window = Director::getInstance()->getOpenGLView()->getWindow();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    // SDL window events name their window by id, so the event has to carry that of the director's
    // view.
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(ApplicationLoop, CloseRequestsMinimiseAndTheLastSceneLeaving) {
    // The final 0 keeps a video driver that the environment already chose.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Starts from a new director, so the frame count and ended state of an earlier test do not
    // matter here.
    Director::destroyInstance();
    Events ev;
    {
        WindowApp app(&ev);
        app.setAnimationInterval(1.0 / 500.0);
        int frames = 0;
        int asked = 0;
        app.setCloseRequestHook([&]() {
            ++asked;
            ev.push_back("close asked");
            // The first quit must leave the loop running and the second must end it, which covers
            // both answers of the hook.
            return asked >= 2;  // the first request is refused
        });
        app.setFrameHook([&]() {
            ++frames;
            // The hook runs after the frame's event poll, so whatever is posted here arrives one
            // frame later: minimise in frame 2, restore in 3, the quits in 4 and 6.
            if (frames == 1) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            if (frames == 2) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            if (frames == 3 || frames == 5) pushQuit();
            // Meant to catch a loop that ignores the close request; the expected run needs only 6
            // frames.
            ASSERT_LT(frames, 50) << "the loop did not stop";
        });
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(frames, 6);  // the quit posted after frame 5 is seen in frame 6's events
        EXPECT_TRUE(Director::getInstance()->isEnded());
        // The director has let go of the window by the time run() returns.
        EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
        EXPECT_GE(Director::getInstance()->getTotalFrames(), 6u);
    }
    // A single comparison checks the order as well as the content; the scene's exit must come
    // last, with no scene waiting.
    EXPECT_EQ(ev, (Events{"attrs", "launched", "background", "foreground", "close asked", "close asked",
                          "scene.exit pending=0"}));
    Director::destroyInstance();
    // Drops what the test left in the pool while the event list that the scene points to still
    // exists.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ApplicationLocale, LanguageAndCodeComeFromTheProcessLocale) {
    struct LocaleApp : Application {
        bool applicationDidFinishLaunching() override { return true; }
    } app;
    const char* saved = std::getenv("LC_ALL");
    // Copied, because the setenv calls below may invalidate the text getenv returned.
    const std::string savedText = saved != nullptr ? saved : "";
    struct Case {
        const char* locale;
        Application::LanguageType language;
        const char* code;
    } cases[] = {
        {"zh_CN.UTF-8", Application::LanguageType::CHINESE, "zh"},
        {"de_DE@euro", Application::LanguageType::GERMAN, "de"},
        {"C", Application::LanguageType::ENGLISH, "en"},
        {"xx_YY", Application::LanguageType::ENGLISH, "xx"},
        {"toolong", Application::LanguageType::ENGLISH, "en"},
    };
    // LC_ALL is consulted first, so the machine's own LC_MESSAGES and LANG cannot affect the
    // cases. "xx_YY" shows that the code can be unknown to the language table, and "toolong" that
    // a name of another length falls back to "en".
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(app.getCurrentLanguage(), c.language) << c.locale;
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code) << c.locale;
    }
    // Puts the variable back, or removes it if it was not set, so that later tests see the
    // original locale.
    if (saved != nullptr)
        ::setenv("LC_ALL", savedText.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(app.getTargetPlatform(), Application::Platform::OS_LINUX);
    EXPECT_EQ(app.getVersion(), "");
    app.setVersion("2.3");
    EXPECT_EQ(app.getVersion(), "2.3");
    // Only web addresses may be handed on, so a file address has to be turned down.
    EXPECT_FALSE(Application::openURL("file:///etc/passwd"));
}

TEST(DeviceTest, DpiAndKeepScreenOn) {
    const int dpi = Device::getDPI();
    EXPECT_GE(dpi, 1);
    EXPECT_LE(dpi, 10000);
    // The screen checks need SDL's video part; the matching quit below balances this start.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    Device::setKeepScreenOn(true);
    EXPECT_TRUE(Device::isKeepScreenOn());
    Device::setKeepScreenOn(false);
    EXPECT_FALSE(Device::isKeepScreenOn());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Device::vibrate(1.0f);  // nothing to shake on a desktop
    Device::setAccelerometerEnabled(true);
}
