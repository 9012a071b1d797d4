#pragma once
// The first scene: fades in the logo, fetches the server list and moves on to
// the loading scene once the logo has been up for two seconds and the list is
// there. A list that cannot be fetched or read asks whether to retry.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/ZRSceneObject.h"
#include "settings/LaunchParameters.h"

namespace cocos2d {
class Sprite;
}

class ZRScene_Intro : public ZRSceneObject {
public:
    static constexpr float kLogoSeconds = 2.0f;
    // An app id that asks for no server list.
    static constexpr const char* kNoListAppId = "e1111111";

    static ZRScene_Intro* create();

    ZRScene_Intro() : ZRSceneObject(kTypeIntro) {}
    ~ZRScene_Intro() override;

    void onBlockRegister() override {}
    void onEnterTransitionDidFinish() override;
    // Waits for the list worker before the scene (and, at the end, the
    // services) go.
    void onExit() override;
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override;
    void onUpdate(float dt) override;

    void showLogo();
    // What the list request's worker picks from: copies of the launch's
    // servers, host-address table and edition id.
    struct ServerListPick {
        std::vector<ServerEntry> servers;
        std::map<std::string, std::vector<std::string>> hosts;
        std::string appId;
    };
    // Worker thread: picks the server on its copy, then hands what it found to
    // the main thread, which stores it and sends the request.
    static void requestServerList(ServerListPick pick);
    void showServerListRetry(const std::string& error);

    bool IsListReady() const { return m_bListReady; }
    cocos2d::Sprite* GetLogo() const { return m_pLogo; }
    float GetElapsed() const { return m_fElapsed; }

private:
    // Starts the request worker (after the previous one has ended); a worker
    // that cannot start is logged and the retry question is asked.
    void startRequestWorker();
    void joinRequestWorker();

    // The running or finished list worker; joined before a new one starts and
    // when the scene leaves or is destroyed.
    std::thread m_listWorker;

    bool m_bListReady = false;
    bool m_bLeaving = false;
    cocos2d::Sprite* m_pLogo = nullptr;
    float m_fElapsed = 0.0f;
};

// The embedded logo (a PNG made at build time).
extern const unsigned char kZRLogoPng[];
extern const unsigned long kZRLogoPngSize;
