#pragma once
// The game scene (type 100): the world's frame, the actors of the current map,
// the game connection's message handlers, map switches and reconnection.
// Its work is split over ZRScene_GameFrame.cpp (the frame and its timers),
// ZRScene_GameActors.cpp (actor list and routing), ZRScene_GameHandlers.cpp
// (handler binding and the player-state handlers) and ZRScene_GameLogon.cpp
// (log-on, server configuration, map switch and reconnection).
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"
#include "net/ZRMsgDispatcher.h"
#include "world/IHumanServices.h"

// The server clock: the local tick count at receipt and the server time, both
// in milliseconds. The role selection sets them from its session reply, the
// keep-alive reply refreshes them on the receive thread; 0 until then.
struct ServerClockBase {
    static std::atomic<uint64_t> s_nLocalTick;
    static std::atomic<uint64_t> s_nServerTime;
};
inline std::atomic<uint64_t>& g_nServerTimeBase = ServerClockBase::s_nServerTime;
inline std::atomic<uint64_t>& g_nLocalTimeBase = ServerClockBase::s_nLocalTick;

// The square-power gauge (current, maximum); kept across maps.
extern int32_t g_nSquarePowerCur;
extern int32_t g_nSquarePowerMax;

class ZRMapLayer;
class UIMainModule;
class ZRActorObject;
class ZRATNpc_Npc;
struct ActorFeature;
struct GroundItem;
struct HotkeyActorInfo;
namespace cocos2d {
class Layer;
}
namespace fairygui {
class GComponent;
class GRichTextField;
}

// What NewActor creates or finds.
struct ActorSpawn {
    uint64_t id = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t dir = 0;
    const ActorFeature* feature = nullptr;  // required
    uint32_t stateFlags = 0;
    uint8_t dead = 0;
    uint8_t updateLocalPlayer = 0;
};

// When the text starts with the prefix, removes it and answers true; an empty
// prefix answers true; otherwise false and the text is unchanged.
bool StripPrefix(std::string& text, const std::string& prefix);
// Sorts the actors by their cell distance (the larger of the two axis
// distances) from the local player, nearest first; equal distances in no set order.
void SortActorsByDistance(std::vector<ZRActorObject*>& actors);

class ZRScene_Game : public ZRSceneObject, public ZRMsgDispatcher {
public:
    static constexpr const char* kSceneName = "游戏主界面-电脑端";
    static constexpr const char* kFolder = "GameUI/";
    static constexpr uint32_t kPingIntervalMs = 3000;
    static constexpr uint32_t kReconnectIntervalMs = 3000;
    static constexpr uint32_t kReconnectLimitMs = 90000;
    static constexpr uint32_t kTargetRestoreMs = 3000;
    static constexpr int32_t kTargetRestoreCells = 12;
    static constexpr int32_t kFallbackLook = 27;
    static constexpr int32_t kIdGroupAct = 1701000;
    static constexpr int32_t kIdNewMap = 1703011;
    static constexpr int32_t kIdChangeMap = 1703070;
    static constexpr int32_t kIdLogon = 1703010;
    static constexpr int32_t kIdPing = 500001;
    static constexpr int32_t kIdReconnect = 1602002;
    static constexpr int32_t kIdLoginNoticeOk = 1602028;

    // A scene named "游戏主界面-电脑端" on that package, or null.
    static ZRScene_Game* create();

    ZRScene_Game();
    ~ZRScene_Game() override;

    void onBlockRegister() override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // The main screen, the screen effects and the script dialogs' package go.
    void onRelease() override;
    void onUpdate(float dt) override;
    uint32_t GetFrameTimeMs() const override { return m_nCurTime; }
    // The clock the frame reads (GetElapsedMs).
    virtual uint32_t NowMs() const;
    ZRMapLayer* GetMapLayer() const { return m_pMapLayer; }
    UIMainModule* GetMainModule() const { return m_pUIMainModule; }

    // ---- connection side ----
    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;
    void OnMessageDispatched(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime) override;
    // Receive thread: the keep-alive reply (two i64).
    void OnKeepAlive(CBaseMessage& message) override;

    // ---- frame pieces (public for the scripts and the tests) ----
    // Binds every row of the registration table whose handler exists.
    void RegisterMsgHandlers();
    // Whether an id is bound by RegisterMsgHandlers.
    static bool IsBoundHere(int32_t id);
    void OnRefresh(uint32_t now);
    // Frame steps of the services around the world (see onUpdate).
    void StepResourceConnections(uint32_t now);
    void StepWorldServices(uint32_t now);
    void StepScript(float dt);
    void StepJointAttackAndPets(uint32_t now);
    void StepTopLayer(uint32_t now);
    // The callbacks of the scene's boxes and buttons: the notice's OK, and the
    // OK of a box whose closing ends the client.
    void LoginNoticeConfirm() { OnLoginNoticeClick(); }
    static void ExitAppConfirm();
    void GetClearMemoryNt(uint32_t now);
    // The 25-second purge tick and the 60-second play-time tick.
    void OnPurgeTick();
    void OnPlayTimeTick();
    // The login notice: shown with a countdown of 10 from `now`.
    void ShowLoginNotice(uint32_t now);
    void OnLoginNoticeClick();
    bool IsLoginNoticeVisible() const { return m_bNoticeVisible; }
    // The notice window "公告提示" on the UI root, hidden, centred, its OK button bound.
    void BuildLoginNotice();
    // The timed on-screen message (the drawing belongs to the on-screen message code).
    void AddShowMsg(int32_t id, int32_t type, const std::string& text, uint32_t durationMs);
    void ApplyPendingMapSwitch(uint32_t now);
    void reconnectServer();
    void CloseReconnect() { m_bReconnecting = 0; }
    bool IsReconnect() const { return m_bReconnecting != 0; }
    void AppExit() { m_bExiting = 1; }

    // ---- actor list ----
    void ProcessActorMsg(ZRClientMessage& message);
    ZRActorObject* NewActor(const ActorSpawn& spawn);
    ZRActorObject* FindActorById(uint64_t id) const;
    ZRActorObject* FindActor(const std::string& name) const;
    ZRActorObject* FindActorXY(int32_t x, int32_t y) const;
    std::vector<ZRActorObject*> GetActorsAround(int32_t x, int32_t y) const;
    ZRActorObject* ButchAnimal(int32_t x, int32_t y) const;
    bool IsValidActor(const ZRActorObject* actor) const;
    ZRActorObject* FindCanAttackActor(int32_t range) const;
    void SetActorDrawLevel(ZRActorObject* actor, int32_t level);
    int32_t DeleteActor(uint32_t time, uint64_t id, bool force);
    void DelActor(uint32_t time, ZRActorObject* actor);
    void CleanObjects();
    void ClearActors();
    // The frame's actor loop.
    void UpdateActors(uint32_t now);
    // The hero: the actor whose id is the hero record's, null without one.
    ZRActorObject* GetHero() const;
    bool IsLocalPet(const ZRActorObject* actor) const;
    // A non-player character from the actor service's pool with a fresh blue
    // health bar; null when the pool is exhausted.
    ZRATNpc_Npc* AcquireNpcActor();

    // ---- scene queries (scripts and the hot keys) ----
    // The first ground item on the cell under a point of the map's pixel plane.
    GroundItem* GetDropItemByScreenXY(int32_t x, int32_t y) const;
    // The same, null while a map change is under way or pending, without a
    // loaded map or while the map layer is not ready.
    GroundItem* GetFocusDropItem(int32_t x, int32_t y) const;
    // The local player's escort cart: with the escort quest accepted (state 2),
    // the actor named as a guided cart of the local player.
    ZRActorObject* GetMySelfDartCar() const;
    // A label for the on-screen messages of a display type, on the UI root.
    fairygui::GRichTextField* CreateShowMsgLabel(int32_t type);
    // What the hot keys ask of the scene: a local player, the actor under the
    // mouse, the player's cell, the map layer ready for input; the notice hidden
    // without a request (the key sends it) and the main screen shown.
    bool HasLocalPlayer() const;
    bool GetHoveredActor(HotkeyActorInfo& out) const;
    void GetPlayerCell(int32_t& x, int32_t& y) const;
    bool IsMapLayerActive() const;
    void HideLoginNotice();
    void ShowBaseUI();

    // ---- handlers (message positioned on its body) ----
    void OnBaseAct(CBaseMessage& message, tagMsgStatus& status);
    void OnChangeTitle(CBaseMessage& message, tagMsgStatus& status);
    void OnCollectExpState(CBaseMessage& message, tagMsgStatus& status);
    void OnNewMap(CBaseMessage& message, tagMsgStatus& status);
    void OnBook(CBaseMessage& message, tagMsgStatus& status);
    void OnUserStateInfo(CBaseMessage& message, tagMsgStatus& status);
    void OnSquarePowerUp(CBaseMessage& message, tagMsgStatus& status);
    void OnLogon(CBaseMessage& message, tagMsgStatus& status);
    void OnServerConfig1(CBaseMessage& message, tagMsgStatus& status);
    void OnServerConfig3(CBaseMessage& message, tagMsgStatus& status);
    void OnScTimeSync(CBaseMessage& message, tagMsgStatus& status);
    void OnChangeMapServer(CBaseMessage& message, tagMsgStatus& status);
    void OnInSafeZoneFlag(CBaseMessage& message, tagMsgStatus& status);
    void OnAreaState(CBaseMessage& message, tagMsgStatus& status);
    void OnMyStatus(CBaseMessage& message, tagMsgStatus& status);
    void OnMapDescription(CBaseMessage& message, tagMsgStatus& status);
    void OnMainWindowMode(CBaseMessage& message, tagMsgStatus& status);
    void OnPlayerConfig(CBaseMessage& message, tagMsgStatus& status);
    void OnMyTitles(CBaseMessage& message, tagMsgStatus& status);
    void OnCreditPoint(CBaseMessage& message, tagMsgStatus& status);
    void OnServerConfig2(CBaseMessage& message, tagMsgStatus& status);
    void OnAdjustBonus(CBaseMessage& message, tagMsgStatus& status);
    void OnClientWindowShow(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroLogin(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroLogout(CBaseMessage& message, tagMsgStatus& status);
    // A light or firework of a kind at a cell (the hero's log-in 84 and log-out 85).
    static constexpr int32_t kFireworkHeroLogin = 84;
    static constexpr int32_t kFireworkHeroLogout = 85;
    void PlayFireworks(uint32_t now, int32_t kind, int32_t x, int32_t y, uint64_t targetId);
    // 1711007: the validation question goes to the main screen.
    void OnShowGameValidateDlg(CBaseMessage& message, tagMsgStatus& status);
    void DoNothingHandler(CBaseMessage& message, tagMsgStatus& status);

    // ---- fields ----
    UIMainModule* m_pUIMainModule = nullptr;
    ZRMapLayer* m_pMapLayer = nullptr;
    uint32_t m_nNoticeTick = 0;
    int32_t m_nNoticeCountdown = 0;
    bool m_bNoticeVisible = false;
    std::string m_strNoticeButton;
    fairygui::GComponent* m_uiNotice = nullptr;
    uint32_t m_nNextPurgeTime = 0;
    uint8_t m_bNeedHide = 0;
    int32_t m_nNeedHideFlags = 0;
    float m_fDeltaTime = 0;
    float m_fTotalTime = 0;
    uint32_t m_nCurTime = 0;
    uint32_t m_nFrameMs = 0;
    uint32_t m_nNextPingTime = 0;
    uint64_t m_nSystemTicks = 0;
    uint8_t m_bKicked = 0;
    uint8_t m_bPendingMapSwitch = 0;
    ZRClientMessage m_HeldChangeMap;
    uint32_t m_nDisconnectTime = 0;
    struct Timer {
        uint32_t next = 0;
        uint32_t interval = 1000;
        // Fires when now >= next (unsigned) and then moves next on.
        bool Fire(uint32_t now) {
            if (now < next) return false;
            next = now + interval;
            return true;
        }
    } m_ReconnectTimer;
    uint8_t m_bReconnecting = 0;
    uint8_t m_bNoReconnect = 0;
    uint8_t m_bExiting = 0;
    std::list<ZRActorObject*> m_Actors;
    std::list<ZRActorObject*> m_RemovedActors;
    std::list<ShowMsgEntry> m_ShowMsgs;
    int64_t m_nPlayMinutes = -1;
    int64_t m_nPlayLimit = -1;
    uint8_t m_bInProtectedArea = 0;
    // Written by the keep-alive reply on the receive thread.
    std::atomic<int64_t> m_nDelay{0};
    uint8_t m_bResurrection = 0;
    std::string m_strUserStateDlg;
    // The walk tests' walk-through-everything permission (the safe-zone message's W).
    uint8_t m_bWalkThrough = 0;
    // Local player pets (object ids), kept by the pet messages.
    std::vector<uint64_t> m_LocalPets;
    // The hero's object id (the hero record's).
    uint64_t m_nHeroId = 0;
    // Pings sent so far (the keep-alive requests of this scene).
    uint32_t m_nPingsSent = 0;
    // Effects drawn above everything, redrawn every frame.
    cocos2d::Layer* m_pScreenTopLayer = nullptr;
    // The local player's pets rest (the server's pet-rest state).
    uint8_t m_bPetsResting = 0;
    uint32_t m_nLastJointAttack = 0;
    uint32_t m_nLastPetTarget = 0;

private:
    void ReleaseConnection();
    void ReleaseMapLayer();
    void UpdateNotice(uint32_t now);
    void SetNoticeButtonText(const std::string& text);
    void SendPing(uint32_t now);
    void StepStatuses(uint32_t now);
    void DrainDeferredReleases();
    void NewMapBranch(ZRClientMessage& message);
    // A scripted window that was built is hidden.
    void HideBlockWindow(const char* name);
    void LocalPlayerLogon(ZRClientMessage& message);
    void RetireActor(uint32_t time, ZRActorObject* actor);
    // Null every global actor pointer that points at the actor.
    static void ForgetActor(const ZRActorObject* actor);
    void RecycleToPool(ZRActorObject* actor);
    void ShowTimeoutBox(const char* text);
    bool m_bTimersScheduled = false;
};
