/*
 * Brings the client up from launch to its first scene and carries out the steps the base engine
 * leaves to the client's subsystems. Launch prepares folders, configuration, window and remembered
 * login, and only then lets the base start its services; the scene start is a separate call. The
 * launch parameters in the settings object are the shared state: window creation writes the
 * possibly lowered design size back into them, and the cloud download takes its server from them.
 * The free functions at the end forward to the global engine object and cope with its absence.
 */
#include "app/ZREngineStart.h"


#include <cmath>
#include <new>

#include "app/ZRCoreServices.h"
#include "core/ZRBase.h"
#include "core/ZRCoreHost.h"
#include "core/ZRFile.h"
#include "core/ZRGlobals.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MessageIdConstants.h"
#include "net/ZRClient.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_Intro.h"
#include "app/ZRIO.h"
#include "settings/RememberedLogin.h"
#include "settings/ZRSettings.h"

namespace {
// Drops the window events the base service refuses (keyboard close, maximise
// with a fixed resolution) before the engine acts on them.
bool SysCommandEventFilter(const cocos2d::InputEvent& event) {
    return g_pEngine && g_pEngine->getBase() && g_pEngine->getBase()->FilterInputEvent(event);
}

// An odd result goes up by one: 1365.2 becomes 1366, 1366 stays, 1367 becomes 1368.
int32_t RoundUpEven(double v) {
    const int32_t n = static_cast<int32_t>(std::ceil(v));
    return (n % 2 == 0) ? n : n + 1;
}

// Gives false when the engine, its client or the socket is missing, so the quit steps also run
// without a connection. The id goes by address and is valid only during the call.
bool SendOnGameSocket(int32_t id, const CMsgBody& body) {
    if (!g_pEngine || !g_pEngine->getClient()) return false;
    CTCPClientSocket* socket = g_pEngine->getClient()->m_pClientSocket;
    if (!socket) return false;
    const uint64_t objectId = 0;
    return socket->SendMessage(id, &objectId, &body);
}
}  // namespace


// The size 16 is repeated in the header. A shorter list would leave null pointers at the end,
// which the request loop would pass on as names.
const char* const ZRClientEngine::kCloudGameFiles[16] = {
    "Camp.xml",
    "GroupItemList.xml",
    "Guild.xml",
    "Item.xlsx",
    "MapQuest.xml",
    "StartPoint.txt",
    "Status.xml",
    "Client/EffectImageList.txt",
    "Client/DZItemDescList.txt",
    "Client/AvatarOther.xml",
    "Client/EquipOther.xml",
    "Client/TitleOther.xml",
    "Client/ClientSetup.ini",
    "Client/FilterItemList.txt",
    "Client/Setting.xml",
    "Client/Setup.json",
};

cocos2d::Size DesignSizeForResolutionIndex(int index) {
    // Indexes 1 to 17 pick their own row; 0, negative and larger values use row 4, so no other row
    // is ever read.
    const ZRDesignSize& s = DesignResolutionTable[(index <= 0 || index > 17) ? 4 : index];
    return cocos2d::Size(static_cast<float>(s.width), static_cast<float>(s.height));
}

DesktopMetrics MeasureDesktop() {
    DesktopMetrics m;
    const cocos2d::Rect bounds = cocos2d::GLView::getDisplayBounds();
    const cocos2d::Rect usable = cocos2d::GLView::getDisplayUsableBounds();
    m.captionHeight = static_cast<float>(cocos2d::GLView::getCaptionHeight());
    m.fullWidth = usable.size.width;
    // The caption comes off the usable height: 1040 with a caption of 24 gives 1016. The clamp
    // prevents a negative height on a tiny display.
    m.fullHeight = std::max(0.0f, usable.size.height - m.captionHeight);
    m.screenWidth = bounds.size.width;
    m.screenHeight = bounds.size.height;
    m.physicalWidth = std::round(bounds.size.width * cocos2d::GLView::getDisplayScale());
    return m;
}

MainWindowLayout ComputeMainWindowLayout(int resolutionIndex, const cocos2d::Size& designSize, bool resolutionFixed,
                                         const DesktopMetrics& d) {
    MainWindowLayout out;
    out.designSize = designSize;
    // Device pixels per desktop unit, for example 2880 / 1920 = 1.5. A zero width gives 1 instead
    // of a division by zero.
    const float scale = d.fullWidth > 0 ? d.physicalWidth / d.fullWidth : 1.0f;
    // fullHeight already excludes the caption, so this strip holds task bar and caption together:
    // 1080 - 1010 = 70 for a bar of 40 and a caption of 30.
    const float taskBar = std::max(0.0f, d.screenHeight - d.fullHeight);
    // With a height of 1010, a caption of 30 and scale 1.5 this is 1515 + 45 + 2 = 1562, which is
    // already even.
    out.maxHeight = RoundUpEven(std::ceil(d.fullHeight * scale) + std::ceil(d.captionHeight * scale) + 2);
    out.maxWidth = RoundUpEven(d.physicalWidth);
    // Index 0 takes the maximum size at the origin and returns before the fixed-resolution flag is
    // looked at; the design size stays as passed in.
    if (resolutionIndex == 0) {
        out.rect = cocos2d::Rect(0, 0, static_cast<float>(out.maxWidth), static_cast<float>(out.maxHeight));
        out.zoom = 1.0f;
        out.fillDesktop = true;
        out.x = 0;
        out.y = 0;
        return out;
    }
    out.zoom = scale;
    // Width and height are lowered separately, so the aspect ratio can change: 1920 x 1080 under
    // limits of 1366 x 730 becomes 1366 x 730. Lowering either one also sets the zoom to 1, since
    // the limits are already in device pixels. A fixed resolution keeps its size and may hang over
    // the desktop.
    if (!resolutionFixed) {
        if (out.designSize.width > out.maxWidth) {
            out.designSize.width = static_cast<float>(out.maxWidth);
            out.zoom = 1.0f;
        }
        if (out.designSize.height > out.maxHeight) {
            out.designSize.height = static_cast<float>(out.maxHeight);
            out.zoom = 1.0f;
        }
    } else {
        out.zoom = 1.0f;
    }
    out.rect = cocos2d::Rect(0, 0, out.designSize.width, out.designSize.height);
    // Centres the zoomed window; one larger than the space gets a negative position. 1280 x 720 at
    // 1.5 covers 1920 x 1080, so on that desktop x is 0 and y is (1010 - 1080) / 2 = -35.
    out.x = static_cast<int32_t>((d.screenWidth - out.designSize.width * out.zoom) / 2);
    out.y = static_cast<int32_t>(((d.screenHeight - taskBar) - out.designSize.height * out.zoom) / 2);
    return out;
}

// ---------------------------------------------------------------------------
// start-up

bool ZRClientEngine::appDidFinishLaunch() {
    ZRSettings* settings = getSettings();
    if (!settings) return false;
    cocos2d::Director::getInstance()->setProjection(cocos2d::Director::Projection::_2D);
    // A desktop start carries no launch intent.
    ZRLOG("UriScheme", "intent: %s", "");
    if (!settings->CheckDirectories()) return false;
    if (!settings->LoadLaunchConfig()) return false;
    LaunchParameters& lp = settings->GetLaunchParameters();
    // Taken from the table again on each launch, because CreateMainWindow reads this value and may
    // have lowered it the time before.
    lp.designSize = DesignSizeForResolutionIndex(lp.resolutionIndex);
    if (!CreateMainWindow()) return false;
    LoadRememberedLogin(settings->m_loginSelection);
    return ZRService::appDidFinishLaunch();
}

// An existing view is kept and only configured again, so a second launch opens no second window.
bool ZRClientEngine::CreateMainWindow() {
    auto* director = cocos2d::Director::getInstance();
    LaunchParameters& lp = getSettings()->GetLaunchParameters();
    cocos2d::GLView* view = director->getOpenGLView();
    if (!view) {
        const MainWindowLayout layout =
            ComputeMainWindowLayout(lp.resolutionIndex, lp.designSize, lp.resolutionFixed, MeasureDesktop());
        // Written back because setDesignResolutionSize below must get the lowered size, not the
        // one from the table.
        lp.designSize = layout.designSize;
        cocos2d::GLViewImpl* impl =
            cocos2d::GLViewImpl::createWithRect(lp.gameName, layout.rect, layout.zoom, false, layout.fillDesktop);
        if (!impl) return false;
        impl->setWindowPosition(layout.x, layout.y);
        view = impl;
        director->setOpenGLView(view);
    }
    director->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    view->setDesignResolutionSize(lp.designSize.width, lp.designSize.height, cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    director->setProjection(cocos2d::Director::Projection::_2D);
    getBase()->InstallSysCommandFilter(view->getWindow());
    view->setEventFilter(SysCommandEventFilter);
    return true;
}

bool ZRClientEngine::sceneStart() {
    const std::vector<uint8_t> index = ZRFile::LoadZrc("files.zrc", true);
    ZRCoreHost& host = ZRCoreHost::Current();
    const bool indexed =
        !index.empty() && host.ParseFilesIndex(index.data(), index.size(), getBase()->GetFileCipherTable());
    // A missing or unparsable index is only logged and the start goes on; empty data never reaches
    // the parser.
    if (!indexed) cocos2d::log("%s(%d): ZR>>加载配置>> files.zrc 加载失败", "Classes/ZR/Res/ZRRes", 764);
    host.InitScriptSys();

    ZRScene_Intro* scene = ZRScene_Intro::create();
    if (!scene) {
        ZRMessageBox("游戏启动失败[-1]", "提示");
        return false;
    }
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景启动 [%s]", "Classes/ZR/ZR", 491, scene->GetSceneName().c_str());
    auto* director = cocos2d::Director::getInstance();
    if (director->getOpenGLView()) m_hMainWindow = director->getOpenGLView()->getWindow();
    director->runWithScene(scene);
    return true;
}

void ZRClientEngine::loadCloudGame() {
    ZRIO* io = getIO();
    ZRSettings* settings = getSettings();
    if (!io || !settings) return;
    const LaunchParameters& lp = settings->GetLaunchParameters();
    // Without a resource server in the launch configuration nothing can arrive:
    // queued downloads would keep the connection busy for good and the game
    // tables, read from the resource root, would never load.
    if (lp.__cd_ip.empty()) {
        ZRLOG("加载配置", "未配置微端服务器，配置文件取自资源目录");
        return;
    }
    // Configuration files come over the gateway connection, which the scenes watch
    // for idleness before the game tables are loaded. Its password is its own
    // setting: the launcher's resource password serves the resource link only.
    // Never logged.
    io->m_cloudGate.Connect(lp.__cd_ip, lp.__cd_port, settings->m_setupJson.setup.gate_password);
    for (const char* name : kCloudGameFiles) io->m_cloudGate.RequestFile(name);
}

// ---------------------------------------------------------------------------
// what the engine's steps ask of the subsystems

bool ZRClientEngine::LoadEngineConfigFiles() {
    ZRSettings* settings = getSettings();
    if (!settings) return false;
    // The order matters: when Setup.json fails, SetupOld is not tried at all.
    if (!settings->LoadSetupJson()) return false;
    return settings->LoadSetupOld();
}

void ZRClientEngine::TrimActorPools(bool full) {
    ZRCoreHost::Current().TrimActorPools(full);
}

ZREngine::ResourceStatistics ZRClientEngine::GetResourceStatistics() {
    return ZRCoreHost::Current().ResourceStatistics();
}

void ZRClientEngine::OnGameSceneExiting(ZRSceneObject* scene) {
    // Every soft quit marks the game scene as leaving, so a server drop after
    // the soft close does not start a reconnect.
    if (auto* game = dynamic_cast<ZRScene_Game*>(scene)) game->m_bExiting = 1;
}

void ZRClientEngine::ReleaseRetainedImages() {
    ZRCoreHost::Current().ClearRetainedImages();
}

void ZRClientEngine::SendGroupModeOff() {
    CMSG_CLIENT_GROUPMODE msg;
    msg.m_byValue = 0;
    SendOnGameSocket(MSG_C2MS_NORMAL_GROUPMODE, msg);
}

// The result tells the caller whether a connection took the message; without a socket it is false.
bool ZRClientEngine::SendSoftClose() {
    CMSG_CLIENT_SOFTCLOSE msg;
    msg.m_byQuitting = 1;
    return SendOnGameSocket(MSG_C2MS_NORMAL_SOFTCLOSE, msg);
}

void ZRClientEngine::ReleaseAllLuaWindows() {
    ZRCoreHost::Current().ReleaseAllLuaWindows();
}

void ZRClientEngine::appWillTerminate() {
    if (ZRLogic* logic = getLogic()) ZRGameEntryHost::AbortAndWait(*logic, 3);
    ZREngine::appWillTerminate();
}

void ZRClientEngine::SaveLoginValues() {
    if (ZRSettings* settings = getSettings()) SaveRememberedLogin(settings->m_loginSelection);
}

// ---------------------------------------------------------------------------
// application object entry points

bool EngineAppDidFinishLaunch() { return g_pEngine && g_pEngine->appDidFinishLaunch(); }
bool EngineCreateMainWindow() { return g_pEngine && g_pEngine->CreateMainWindow(); }
bool EngineSceneStart() { return g_pEngine && g_pEngine->sceneStart(); }
void EngineAppDidEnterBackground() {
    if (g_pEngine) g_pEngine->appDidEnterBackground();
}
void EngineAppWillEnterForeground() {
    if (g_pEngine) g_pEngine->appWillEnterForeground();
}
// Without an engine the director is ended directly, but only if one exists, because getInstance
// would create it.
void EngineExitApp(bool now) {
    if (g_pEngine)
        g_pEngine->exitApp(now);
    else if (cocos2d::Director::hasInstance())
        cocos2d::Director::getInstance()->end();
}
