/*
 * Ties the game scene to its map layer, the main screen and the game connection. Entering
 * publishes the layer and builds the main screen, the finished transition makes the scene the
 * connection's receiver, and each update runs the base first and the messages after it. Exit and
 * destruction both undo the connection and layer links, so doing this twice must be harmless.
 */
#include "scene/ZRScene_Game.h"

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "net/ZRClient.h"
#include "world/ZRMapLayer.h"

std::atomic<uint64_t> ServerClockBase::s_nLocalTick{0};
std::atomic<uint64_t> ServerClockBase::s_nServerTime{0};

namespace {
ZRClient* Client() { return g_pEngine != nullptr ? g_pEngine->getClient() : nullptr; }
}  // namespace

ZRScene_Game::~ZRScene_Game() {
    ReleaseConnection();
    ReleaseMapLayer();
    if (m_pMainModule != nullptr) m_pMainModule->release();
}

void ZRScene_Game::ReleaseMapLayer() {
    // The global is cleared only while it still names this scene's layer, so a layer another scene
    // has published stays.
    if (m_pMapLayer != nullptr && ::GetMapLayer() == m_pMapLayer) SetMapLayer(nullptr);
}

void ZRScene_Game::onEnter() {
    // onExit keeps m_pMapLayer, so a second entry only publishes it again.
    if (m_pMapLayer == nullptr) {
        m_pMapLayer = ZRMapLayer::create();
        if (m_pMapLayer != nullptr) addChild(m_pMapLayer, 0);
    }
    if (m_pMapLayer != nullptr) SetMapLayer(m_pMapLayer);
    ZRSceneObject::onEnter();
    // The main screen lives as long as the scene.
    if (m_pMainModule == nullptr) {
        if (fairygui::GComponent* main = findUIComponent("Main")) {
            m_pMainModule = UIMainModule::create(main);
            // Balanced by the release in the destructor.
            if (m_pMainModule != nullptr) m_pMainModule->retain();
        }
    }
}

void ZRScene_Game::ReleaseConnection() {
    // The connection outlives the scene; it must not keep calling a scene that is gone.
    ZRClient* client = Client();
    if (client != nullptr && client->GetReceiver() == static_cast<IClientSocketProxy*>(this))
        client->SetReceiver(nullptr);
}

void ZRScene_Game::onEnterTransitionDidFinish() {
    m_nFrameTime = GetElapsedMs();
    ZRSceneObject::onEnterTransitionDidFinish();
    if (ZRClient* client = Client()) client->SetReceiver(this);
    ClearQueue();
}

void ZRScene_Game::onExit() {
    ReleaseConnection();
    ReleaseMapLayer();
    ZRSceneObject::onExit();
}

void ZRScene_Game::onUpdate(float dt) {
    m_nFrameTime = GetElapsedMs();
    ZRSceneObject::onUpdate(dt);
    ProcessMessages(static_cast<int32_t>(m_nFrameTime));
}

void ZRScene_Game::OnConnected() { ZRMsgDispatcher::OnConnected(); }

void ZRScene_Game::OnDisconnected(uint8_t reason) { ZRMsgDispatcher::OnDisconnected(reason); }
