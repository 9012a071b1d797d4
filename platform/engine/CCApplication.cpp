#include "engine/CCApplication.h"

#include <chrono>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "os/OpenUrl.h"

namespace cocos2d {

Application* Application::s_sharedApplication = nullptr;

Application::Application() {
    if (s_sharedApplication != nullptr) log("Application: a second application object replaces the first");
    s_sharedApplication = this;
}

Application::~Application() {
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance() { return s_sharedApplication; }

void Application::setAnimationInterval(double interval) { Director::getInstance()->setAnimationInterval(interval); }

int Application::run() {
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (view != nullptr) {
        view->retain();  // the director drops its reference when it ends
        view->setCloseRequestCallback([this]() { return _closeRequestHook ? _closeRequestHook() : true; });
        view->setMinimizeCallback([this](bool minimized) {
            if (minimized) {
                applicationDidEnterBackground();
            } else {
                applicationWillEnterForeground();
            }
        });
    }

    using Clock = std::chrono::steady_clock;
    while (!director->isEnded()) {
        const Clock::time_point frameStart = Clock::now();
        if (view != nullptr && view->windowShouldClose()) break;
        director->mainLoop();
        if (director->isEnded()) break;
        if (view != nullptr) view->pollEvents();
        if (_frameHook) _frameHook();
        const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        const auto elapsed = Clock::now() - frameStart;
        if (elapsed < interval) std::this_thread::sleep_for(interval - elapsed);
    }

    // Closed by the user: the last scene still leaves in order.
    if (!director->isEnded()) {
        director->end();
        director->mainLoop();
    }
    if (view != nullptr) {
        view->setCloseRequestCallback(nullptr);
        view->setMinimizeCallback(nullptr);
        view->release();
    }
    return 0;
}

}  // namespace cocos2d

namespace cocos2d {
bool Application::openURL(const std::string& url) { return IsOpenableUrl(url) && OpenUrl(url); }
}  // namespace cocos2d
