/*
 * Passes application events on to the engine functions. The constructor installs two static hooks,
 * which carry no object and so find the engine through g_pEngine or free functions.
 */
#include "app/AppDelegate.h"

#include "app/ZREngineStart.h"
#include "core/ZRBase.h"
#include "core/ZREngine.h"
#include "engine/CCGLView.h"

AppDelegate::AppDelegate() {
    setFrameHook(&AppDelegate::WindowDragHook);
    setCloseRequestHook(&AppDelegate::CloseRequestHook);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    cocos2d::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    cocos2d::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The first scene is started only on a launched engine; a failure in either step is returned
    // to the caller.
    if (!EngineAppDidFinishLaunch()) return false;
    return EngineSceneStart();
}

void AppDelegate::applicationDidEnterBackground() { EngineAppDidEnterBackground(); }
void AppDelegate::applicationWillEnterForeground() { EngineAppWillEnterForeground(); }

void AppDelegate::WindowDragHook() {
    if (g_pEngine && g_pEngine->getBase()) g_pEngine->getBase()->WindowDragStep();
}

bool AppDelegate::CloseRequestHook() {
    EngineExitApp(false);
    // Returning false leaves the closing to EngineExitApp.
    return false;
}
