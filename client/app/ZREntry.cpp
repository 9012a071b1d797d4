#include "app/ZREntry.h"

#include <new>

#include "app/AppDelegate.h"
#include "app/ZRCoreServices.h"
#include "app/ZREngineStart.h"
#include "core/ZRCrashReport.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "core/ZREngine.h"
#include "core/ZRMessageBox.h"
#include "play/ZRProtection.h"
#include "settings/LiveStreamLink.h"
#include "settings/ZRSettings.h"

namespace {
std::function<void(const char*)> g_observer;
void Notify(const char* what) {
    if (g_observer) g_observer(what);
}
}  // namespace

void SetEntryObserver(std::function<void(const char*)> observer) { g_observer = std::move(observer); }

void DestroyEngineObjects() {
    if (g_pProtection) {
        delete g_pProtection;
        g_pProtection = nullptr;
        Notify("protection");
    }
    if (g_pCoreServices) {
        delete g_pCoreServices;
        g_pCoreServices = nullptr;
        Notify("core");
    }
    if (g_pEngine) {
        delete g_pEngine;
        g_pEngine = nullptr;
        Notify("engine");
    }
}

int ZRProgramEntry(const std::u16string& commandLine, const std::function<int(AppDelegate&)>& runApp) {
    ZRMarkMainThread();
    ZRCrashReport crashReport;
    // The command-line parse sets the live-stream link up through this pointer.
    g_pfnConnectLiveStreamIpc = ConnectLiveStreamIpc;
    int exitCode = 0;
    bool run = true;
    // The in-game console lives as long as the program: the director holds it
    // before the script service is made (which takes over its commands), and
    // "/pinglog" switches it on.
    cocos2d::TcpClientConsole console(cocos2d::Director::getInstance()->getConsole());
    cocos2d::Director::getInstance()->setClientConsole(&console);
    struct Detach {
        cocos2d::ZRClientConsole* console;
        ~Detach() {
            if (cocos2d::Director::hasInstance() && cocos2d::Director::getInstance()->getClientConsole() == console)
                cocos2d::Director::getInstance()->setClientConsole(nullptr);
        }
    } detach{&console};
    if (!g_pEngine) {
        g_pProtection = new (std::nothrow) ZRProtection();
        g_pCoreServices = new (std::nothrow) ZRCoreServices();
        g_pEngine = new (std::nothrow) ZRClientEngine();
        // Without all three objects the client cannot start; end as a refused start.
        if (!g_pProtection || !g_pCoreServices || !g_pEngine || !g_pEngine->getSettings() ||
            !g_pEngine->getSettings()->ParseCommandLine(commandLine)) {
            DestroyEngineObjects();
            run = false;
        }
    }
    if (run) {
        {
            AppDelegate app;
            exitCode = runApp ? runApp(app) : cocos2d::Application::getInstance()->run();
        }
        DestroyEngineObjects();
    }
    return exitCode;
}
