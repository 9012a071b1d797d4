#pragma once
// The game scene (type 100), in its least form: it loads "游戏主界面-电脑端"
// from "GameUI/", holds the world's map layer, takes the game connection over
// when it has entered, caches the frame time every update and drains its
// dispatcher.
#include <atomic>
#include <cstdint>
#include <string>

#include "core/ZRSceneObject.h"
#include "net/ZRMsgDispatcher.h"

// The server clock: the local tick count at receipt and the server time, both
// in milliseconds. The role selection sets them from its session reply; the game
// scene reads them every frame.
struct ServerClockBase {
    static std::atomic<uint64_t> s_nLocalTick;
    static std::atomic<uint64_t> s_nServerTime;
};

class ZRMapLayer;
class UIMainModule;

class ZRScene_Game : public ZRSceneObject, public ZRMsgDispatcher {
public:
    static constexpr const char* kSceneName = "游戏主界面-电脑端";
    static constexpr const char* kFolder = "GameUI/";

    ZRScene_Game() : ZRSceneObject(kTypeGame) {}
    ~ZRScene_Game() override;

    void onBlockRegister() override {}
    // Creates the map layer (once) as the child at order 0 and makes it the
    // world's current one.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onUpdate(float dt) override;
    uint32_t GetFrameTimeMs() const override { return m_nFrameTime; }
    // Null before the scene has entered.
    ZRMapLayer* GetMapLayer() const { return m_pMapLayer; }
    // The main screen module; null before the scene has entered or without a main component.
    UIMainModule* GetMainModule() const { return m_pMainModule; }

    // The connection's events while this scene is its listener.
    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;

private:
    void ReleaseConnection();
    // The world stops seeing this scene's map layer.
    void ReleaseMapLayer();

    // Held as a child; it lives as long as the scene.
    ZRMapLayer* m_pMapLayer = nullptr;
    uint32_t m_nFrameTime = 0;
    // Made on the main component when the scene enters; released with the scene.
    UIMainModule* m_pMainModule = nullptr;
};
