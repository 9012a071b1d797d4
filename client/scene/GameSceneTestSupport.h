// What the game scene tests share: an engine with the actor service, the map
// service and the player-action service, options for the actors, a manual
// clock and a game scene that has not entered (no UI, no director), and
// builders of server messages.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "os/Clock.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "testing/ManualClock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace gametest {

inline const char kActions[] = R"(<Root><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
  <Run start="128" frame="6" skip="2" ftime="100"/>
  <Hit start="200" frame="6" skip="2" ftime="85"/>
  <Die start="536" frame="4" skip="4" ftime="120"/>
</HumanAction></Root>)";

// An engine whose quitting is only counted.
struct CountingEngine : ZREngine {
    int exits = 0;
    void exitApp(bool) override { ++exits; }
};

// A game scene on the test's manual clock that counts the dispatcher's
// after-dispatch calls.
struct CountingScene : ZRScene_Game {
    uint32_t NowMs() const override { return uint32_t(SystemClock::nowMs()); }
    std::vector<int32_t> dispatched;
    void OnMessageDispatched(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime) override {
        dispatched.push_back(message.GetId());
        ZRScene_Game::OnMessageDispatched(message, frameTime, arrivalTime);
    }
};

struct GameWorld {
    zrtest::ManualClock clock;
    ValueSystem values;
    ZRActor actors;
    ZRMap map;
    ZRProtocol protocol;
    HumanDisplaySettings display;
    CountingEngine* engine = new CountingEngine();
    CountingScene* scene = nullptr;

    GameWorld() {
        for (const char* name : {"CXX-基础-平滑模式", "CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装",
                                 "CXX-基础-隐藏翅膀", "CXX-基础-隐藏武器效果", "CXX-基础-冰咆哮简化",
                                 "CXX-基础-玩家显示名字", "CXX-基础-全名显示", "CXX-基础-显示称号", "CXX-基础-显示封号",
                                 "CXX-基础-数字显血", "CXX-基础-玩家显示等级", "CXX-基础-百分比显示血值",
                                 "CXX-RAIN-开启仇人变色", "CXX-基础-隐藏尸体", "CXX-基础-声音开关",
                                 "CXX-技能-自动合击", "CXX-基础-宝宝随主号攻击"})
            values.SetBool(name, false);
        values.SetInt("CXX-基础-持久警告-百分比", 10);
        values.SetInt("CXX-基础-自动修理-百分比", 10);
        values.SetString("CXX-RAIN-维修物品", "");
        actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1);
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        InitHeroInfo();
        *g_pHeroInfo = HeroInfo();
        g_pEngine = engine;
        engine->m_pActor = &actors;
        engine->m_pMap = &map;
        engine->m_pProtocol = &protocol;
        g_bMapClearing = g_bMapSwitchWait = false;
        g_strMapTitle.clear();
        // Another test's server clock would make the first frame ping.
        g_nServerTimeBase.store(0);
        g_nLocalTimeBase.store(0);
        scene = new CountingScene();
        scene->m_nCurTime = scene->NowMs();
        engine->m_pGameScene = scene;
    }
    ~GameWorld() {
        engine->m_pGameScene = nullptr;
        scene->release();
        g_pLocalPlayer = g_pFocusActor = g_pMagicTarget = g_pMouseActor = nullptr;
        g_bMapClearing = g_bMapSwitchWait = false;
        g_nServerTimeBase.store(0);
        g_nLocalTimeBase.store(0);
        engine->m_pCurrentScene.store(nullptr);
        g_pEngine = nullptr;
        delete engine;
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
    }
    // One frame of the scene after `ms` of the clock.
    void Frame(uint32_t ms = 16) {
        clock.advanceMs(ms);
        scene->onUpdate(float(ms) / 1000.0f);
    }
};

// The game world with the gameplay container in place and, when asked, the
// scene's message handlers registered.
struct ContainerWorld : GameWorld {
    std::unique_ptr<ZRProtection> container = std::make_unique<ZRProtection>();
    ZRProtection* previousContainer = g_pProtection;
    explicit ContainerWorld(bool registerHandlers = false) {
        g_pProtection = container.get();
        if (registerHandlers) scene->RegisterMsgHandlers();
    }
    ~ContainerWorld() { g_pProtection = previousContainer; }
};

// Runs the message through the scene's handler table at the scene's time.
inline void Dispatch(ZRScene_Game& scene, CBaseMessage& message) {
    message.SeekToBody();
    scene.DispatchMessage(message, int32_t(scene.m_nCurTime), 0);
}

// The entry hub as the scene sees it: the speed values it reads and writes,
// the amulet switch and the table reloads, counted; installed while it lives.
struct EntryHost : ZRGameEntryHost {
    std::atomic<int32_t> state{0};
    std::atomic<bool> abort{false};
    std::string error;
    ServerSpeed speed;
    int amuletChecks = -1;
    int reloads = 0;
    ZRGameEntryHost* previous = nullptr;
    EntryHost() { previous = Install(this); }
    ~EntryHost() override { Install(previous); }
    std::atomic<int32_t>& LoaderState() override { return state; }
    std::atomic<bool>& LoaderAbort() override { return abort; }
    std::string& LoaderError() override { return error; }
    std::string LoadGameTables() override { return {}; }
    void PrepareGameTableLoad() override {}
    bool InstallLoadedTables() override { return false; }
    void LoadConfigEnterGame() override {}
    std::string RandomRoleName(int32_t) override { return {}; }
    ServerSpeed GetServerSpeed() override { return speed; }
    void SetServerSpeed(const ServerSpeed& value) override { speed = value; }
    void SetAmuletChecks(bool on) override { amuletChecks = on ? 1 : 0; }
    void ReloadPendingTables() override { ++reloads; }
    void SetPendingFile(const std::string&) override {}
};

inline ActorFeature Feature(uint16_t race, int32_t look = 0) {
    ActorFeature feature;
    feature.m_wValue7 = race;
    feature.m_nValue8 = look;
    return feature;
}

// A whole message (header and body) as the queue holds it.
inline std::unique_ptr<ZRClientMessage> Message(int32_t id, uint64_t objectId, const CMsgBody* body,
                                                uint32_t arrival = 0) {
    auto message = std::make_unique<ZRClientMessage>(0, 0, int32_t(arrival), id);
    message->SetObjectId(objectId);
    if (body != nullptr) body->Write(*message);
    message->SeekToBody();
    return message;
}

inline std::unique_ptr<ZRClientMessage> Move(int32_t id, uint64_t objectId, int x, int y, uint16_t race = 0,
                                             int dir = 4) {
    CMSG_MS_MOVE move;
    move.m_byDir = uint8_t(dir);
    move.m_nX = int16_t(x);
    move.m_nY = int16_t(y);
    move.m_feature = Feature(race);
    return Message(id, objectId, &move);
}

inline std::unique_ptr<ZRClientMessage> Logon(uint64_t objectId, int x, int y) {
    CMSG_MS_LOGON logon;
    logon.m_byDir = 2;
    logon.m_nX = int16_t(x);
    logon.m_nY = int16_t(y);
    logon.m_feature = Feature(0);
    return Message(ZRScene_Game::kIdLogon, objectId, &logon);
}

inline std::unique_ptr<ZRClientMessage> ChangeMap(int32_t id, const std::string& name, int x = 10, int y = 12) {
    CMSG_MS_CHANGEMAP change;
    change.m_byDir = 4;
    change.m_nX = int16_t(x);
    change.m_nY = int16_t(y);
    change.m_nMapValue = 7;
    change.m_strMapName = name;
    change.m_strMapId = name;
    return Message(id, 0, &change);
}

// The actor becomes the local player's pet as in the running client: its name
// information names the player as the owner (1703004).
inline void NameAsPet(ZRScene_Game& scene, uint64_t petId) {
    if (g_pLocalPlayer->m_strName.empty()) g_pLocalPlayer->m_strName = "主人";
    CMSG_MS_MOVEOBJ_NAMEINFO info;
    info.m_strName = Utf8ToGbk("宝宝");
    info.m_strText2 = Utf8ToGbk(g_pLocalPlayer->m_strName);
    tagMsgStatus status{};
    scene.OnMoveObjNameInfo(*Message(1703004, petId, &info), status);
}

// The server's pet mode (1703047): 0 the pets fight, any other value they rest.
inline void SetPetsMode(ZRScene_Game& scene, int32_t mode) {
    CMSG_MS_ATTACKMODE body;
    body.m_nValue = mode;
    tagMsgStatus status{};
    scene.OnChangeSlaveRelax(*Message(1703047, 0, &body), status);
}

// The bytes of a whole message, for the dispatcher's queue.
inline std::vector<uint8_t> Bytes(const CBaseMessage& message) {
    return std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetLength());
}

inline void Queue(ZRScene_Game& scene, const CBaseMessage& message, uint32_t arrival = 0) {
    const std::vector<uint8_t> bytes = Bytes(message);
    scene.Enqueue(bytes.data(), int32_t(bytes.size()), arrival);
}

}  // namespace gametest
