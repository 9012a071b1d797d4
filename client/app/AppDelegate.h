#pragma once
// The program's application object: forwards the engine's life-cycle callbacks to
// the engine object and supplies the GL attributes and the two window hooks.
#include "engine/CCApplication.h"

class AppDelegate : public cocos2d::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Per-frame window-drag step (the base service keeps the drag state).
    static void WindowDragHook();
    // The user asks to close the window: the engine decides (always false here).
    static bool CloseRequestHook();
};
