/*
 * Fades in a logo while the address of the server list is worked out and the list fetched, then
 * changes to the loading scene. A worker thread picks a server on its own copy of the launch data
 * and posts the result to the main thread, which stores it and sends the HTTP request. The reply
 * comes back to onHttpResult, where a parsed list sets the ready flag that onUpdate waits for; a
 * failure opens a box whose OK button starts the worker again. The worker is joined before another
 * start and before the scene goes.
 */
#include "scene/ZRScene_Intro.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "core/IHttpResultReceiver.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "net/ZRHttp.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Loading.h"
#include "settings/ServerPick.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {
// The request carries this tag, and onHttpResult uses it to tell its own reply from others; the
// failure reported without a request uses it too.
constexpr char kServerListTag[] = "http_get_server_list";
}  // namespace

ZRScene_Intro* ZRScene_Intro::create() {
    return createScene(new (std::nothrow) ZRScene_Intro(), "启动场景", "Setup/UI/");
}

ZRScene_Intro::~ZRScene_Intro() {
    // Destroying a std::thread that is still joinable ends the program, so this covers a scene
    // that is deleted without having passed through onExit.
    joinRequestWorker();
    if (m_pLogo != nullptr) m_pLogo->release();
}

void ZRScene_Intro::onExit() {
    // The worker's checks use the settings host and the HTTP client: it ends
    // before the base's exit, which may shut the services down.
    joinRequestWorker();
    ZRSceneObject::onExit();
}

void ZRScene_Intro::joinRequestWorker() {
    // After a join the thread is no longer joinable, so repeated calls from onExit, the destructor
    // or a new start do nothing. While the worker runs, the caller blocks until it ends.
    if (m_listWorker.joinable()) m_listWorker.join();
}

void ZRScene_Intro::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    showLogo();
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    const std::string appId = settings != nullptr ? settings->GetLaunchParameters().appId : std::string();
    // An empty id, which also stands for missing settings, or the no-list id needs no server list;
    // the scene then waits only for the logo's time.
    if (!appId.empty() && appId != kNoListAppId)
        startRequestWorker();
    else
        m_bListReady = true;
    if (ValueSystem* values = ValueSystem::GetInstance()) values->Reload(0);
}

// A failure at any step leaves m_pLogo null, and the scene goes on without a picture.
void ZRScene_Intro::showLogo() {
    auto* image = new (std::nothrow) cocos2d::Image();
    if (image == nullptr) return;
    if (!image->initWithImageData(kZRLogoPng, static_cast<ssize_t>(kZRLogoPngSize))) {
        image->release();
        return;
    }
    auto* texture = new (std::nothrow) cocos2d::Texture2D();
    const bool made = texture != nullptr && texture->initWithImage(image);
    image->release();
    if (!made) {
        if (texture != nullptr) texture->release();
        return;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    // The sprite holds its own reference to the texture, so the one from new is given up here; if
    // no sprite was made, this frees the texture.
    texture->release();
    if (sprite == nullptr) return;
    m_pLogo = sprite;
    // This reference is separate from the parent's and is given back either in onUpdate or in the
    // destructor.
    m_pLogo->retain();
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    m_pLogo->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    m_pLogo->setPosition(win.width / 2, win.height / 2);
    const cocos2d::Size own = m_pLogo->getContentSize();
    if (own.width > 0) {
        // Half the window wide, aspect kept.
        const float scale = win.width / own.width * 0.5f;
        // With a window 1280 wide and a logo of 400 the scale is 1280 / 400 * 0.5 = 1.6, which
        // shows it 640 wide.
        m_pLogo->setScale(scale);
    }
    m_pLogo->setOpacity(0);
    addChild(m_pLogo);
}

void ZRScene_Intro::requestServerList(ServerListPick pick) {
    // The checks may wait on the network, so they run here on the worker's own
    // copy; the main thread takes over what they found and sends the request.
    const HostAddressTable before = pick.hosts;
    int64_t port = 0;
    const int32_t index = PickServerIn(pick.servers, pick.hosts, port);
    HostAddressTable found;
    for (auto& [host, addresses] : pick.hosts) {
        const auto it = before.find(host);
        // Only addresses that the pick added or changed are sent back, so the main thread does not
        // overwrite the rest with an older copy.
        if (it == before.end() || it->second != addresses) found[host] = std::move(addresses);
    }
    std::string host = index >= 0 ? pick.servers[static_cast<size_t>(index)].host : std::string();
    std::string url =
        index >= 0 ? ServerListUrlFor(pick.servers[static_cast<size_t>(index)], port, pick.appId) : std::string();
    // The callback captures values and no scene, so it stays valid if the scene has gone by the
    // time it runs. It is mutable because it moves its captures out.
    cocos2d::Director::postToMainThread([index, found = std::move(found), host = std::move(host),
                                         url = std::move(url)]() mutable {
        ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        ZRHttp* http = ZRSceneIO::Get().http;
        if (settings == nullptr || http == nullptr) return;
        LaunchParameters& lp = settings->GetLaunchParameters();
        for (auto& [name, addresses] : found) lp.hostAddresses[name] = std::move(addresses);
        if (index >= 0) {
            // The live server list may differ from the worker's copy by now, so the index is
            // checked against it again.
            if (static_cast<size_t>(index) < lp.servers.size()) lp.servers[static_cast<size_t>(index)].host = host;
            settings->m_server.m_strServerListUrl = std::move(url);
        }
        if (settings->m_server.m_strServerListUrl.empty()) {
            // No server passed the address checks (no network) and no address was
            // built before: the request fails as one without a reply does.
            ZRLOG("SCENE", "没有可用的服务器列表地址");
            if (auto* scene = dynamic_cast<IHttpResultReceiver*>(cocos2d::Director::getInstance()->getRunningScene()))
                scene->onHttpResult(kServerListTag, false, "", nullptr);
            return;
        }
        http->SendRequest(kServerListTag, settings->m_server.m_strServerListUrl, ZRHttp::kTypeGet, "", nullptr);
    });
}

void ZRScene_Intro::startRequestWorker() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr || ZRSceneIO::Get().http == nullptr) return;
    // A copy for the worker: the live records stay the main thread's.
    const LaunchParameters& lp = settings->GetLaunchParameters();
    ServerListPick pick{lp.servers, lp.hostAddresses, lp.appId};
    // The previous worker handed its result over before its retry box could
    // ask again, so this wait is short.
    joinRequestWorker();
    try {
        // The thread takes over the copy and the function needs no scene object, so the worker
        // shares no data with this one.
        m_listWorker = std::thread(&ZRScene_Intro::requestServerList, std::move(pick));
    } catch (const std::system_error& e) {
        ZRLOG("SCENE", "服务器列表线程启动失败: %s", e.what());
        showServerListRetry(e.what());
    }
}

void ZRScene_Intro::onHttpResult(const char* tag, bool ok, const char* body, void* responseData) {
    (void)responseData;
    if (!StringEquals(tag, kServerListTag, 0, true)) return;
    if (!ok) {
        showServerListRetry("");
        return;
    }
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return;
    std::string error;
    // A missing body is parsed as empty text, so the parser decides the outcome and supplies the
    // error shown in the box.
    if (settings->m_server.ParseServerList(body != nullptr ? body : "", &error))
        m_bListReady = true;
    else
        showServerListRetry(error);
}

void ZRScene_Intro::showServerListRetry(const std::string& error) {
    const std::string text = fmt::format("获取服务器列表失败：{}\n是否重试？", error);
    // The box already open is closed first, so repeated failures do not pile up boxes.
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, UIMessageBoxWnd::kTypeOkCancel);
    if (box == nullptr) return;
    // The box goes with this scene, so the scene outlives its actions.
    box->m_okCallback = [this] { startRequestWorker(); };
    box->m_cancelCallback = [] {
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
    };
}

void ZRScene_Intro::onUpdate(float dt) {
    if (m_fElapsed > kLogoSeconds) {
        // The logo's time is over but the list may still be on its way; the second flag keeps
        // later frames from asking for the scene change again.
        if (!m_bListReady || m_bLeaving) return;
        if (m_pLogo != nullptr) {
            m_pLogo->removeFromParent();
            m_pLogo->release();
            // Clearing the pointer keeps the destructor from releasing the logo a second time.
            m_pLogo = nullptr;
        }
        m_bLeaving = true;  // the change happens at the next frame
        if (ZRScene_Loading* next = ZRScene_Loading::create()) {
            if (g_pEngine != nullptr) g_pEngine->sceneChangeTo(next, nullptr);
        }
        return;
    }
    m_fElapsed += dt;
    if (m_pLogo != nullptr) {
        // The fade takes one second: at 0.5 s the value is 127.5 and is stored as 127, and from 1
        // s on it stays at 255. The limits come before the cast because a float outside the range
        // of uint8_t has no defined result.
        const float value = std::min(255.0f, m_fElapsed * 255.0f);
        m_pLogo->setOpacity(static_cast<uint8_t>(std::max(0.0f, value)));
    }
}
