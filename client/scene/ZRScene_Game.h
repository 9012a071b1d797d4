#pragma once
// The game scene (type 100): the world's frame, the actors of the current map,
// the game connection's message handlers, map switches and reconnection.
// Its work is split over ZRScene_GameFrame.cpp (the frame and its timers),
// ZRScene_GameActors.cpp (actor list and routing), ZRScene_GameHandlers.cpp
// (handler binding: a registration row's family names the one table that binds
// it), ZRScene_GameMsgs.cpp (on-screen messages, leave and link commands),
// ZRScene_GameInput.cpp (mouse input and targets), ZRScene_GameConn.cpp (kick
// and after-dispatch) and one file per handler family, each with its table:
// ZRScene_GameActionRelay.cpp, ZRScene_GameSeriesSkill.cpp,
// ZRScene_GameStall.cpp, ZRScene_GameTreasureBox.cpp, ZRScene_GamePurchase.cpp,
// ZRScene_GameLogon.cpp (with the map switch and reconnection),
// ZRScene_GameActorAction.cpp, ZRScene_GameCharacterStats.cpp,
// ZRScene_GameDisconnect.cpp, ZRScene_GameHintChat.cpp, ZRScene_GameItemBag.cpp,
// ZRScene_GameGroundItem.cpp, ZRScene_GameHeroState.cpp,
// ZRScene_GameCastleWar.cpp, ZRScene_GameNameInfo.cpp and
// ZRScene_GameSceneServices.cpp (the table of the scene services, whose
// handlers live in the files of the services they serve, named below).
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZRSceneObject.h"
#include "net/ZRMsgDispatcher.h"
#include "world/IHumanServices.h"
#include "world/ZRMapLayer.h"

// The server clock: the local tick count at receipt and the server time, both
// in milliseconds. The role selection sets them from its session reply, the
// keep-alive reply refreshes them on the receive thread; 0 until then.
struct ServerClockBase {
    static std::atomic<uint64_t> s_nLocalTick;
    static std::atomic<uint64_t> s_nServerTime;
};
inline std::atomic<uint64_t>& g_nServerTimeBase = ServerClockBase::s_nServerTime;
inline std::atomic<uint64_t>& g_nLocalTimeBase = ServerClockBase::s_nLocalTick;


namespace cocos2d {
class LayerColor;
class Node;
class Size;
}  // namespace cocos2d

class CGameItem;
struct GroundItem;
class ZRMapLayer;
class ZRCloudTcp;
class UIMainModule;
class UIMessageBoxWnd;
class UIScriptDlgWnd;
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
class GRoot;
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

// A line's text as drawn: "%d" becomes the whole seconds left, otherwise "%D"
// the duration text of them; the text is never used as a format.
std::string ShowMsgDisplayText(const ShowMsgEntry& entry, uint32_t now);
// The address OpenUrl opens ("http://" put in front of one without a scheme);
// "" for anything that is not http(s).
std::string ShowUrlTarget(const std::string& url);
// Server text (GB18030) as UTF-8; bytes that still are not UTF-8 show as U+FFFD.
std::string ServerTextUtf8(const std::string& gbk);
// A name-information name: the parts around the first backslash swapped, then
// the trailing decimal digits removed.
std::string NameInfoName(const std::string& converted);
// A custom script message's text (UTF-8): the block and function names and
// the compact "data" text ("null" when missing); ok false when nothing is
// to be called (not an object, a parse error (logged), an empty name).
std::string ScriptCustomData(const std::string& text, std::string& block, std::string& function, bool& ok);
// A server sound name without its prefix Wav and one backslash: only a plain relative name
// passes (no "..", no absolute path, no NUL); "" otherwise (logged).
std::string ServerSoundName(const std::string& name);
// The audio id of the music the server last started (-1: none).
int32_t& ServerMusicId();
// The window and page an open-window message names (who, page); false when it names none.
bool ScriptOpenDlgTarget(int32_t who, int32_t page, std::string& window, std::string& pageName);
// Converted strings as a compact JSON array.
std::string ScriptStringListData(const std::vector<std::string>& texts);
// A client value stored by the option's type; false when nothing was stored.
bool StoreScriptClientValue(const std::string& name, const std::string& value);
// Whether a JSON text nests deeper than the script messages accept (256).
bool ScriptJsonTooDeep(const std::string& text);
// A local progress-bar order of the script-to-client kind 3 (UTF-8 JSON):
// false unless "sec" holds 1-65534; "dec" and "showAll" only when present
// (showAll -1 when absent, else whether it is true).
struct ScriptProgress {
    int32_t seconds = 0;
    bool hasDescription = false;
    std::string description;
    int32_t showAll = -1;
};
bool ScriptProgressFromJson(const std::string& text, ScriptProgress& out);
// The block window and page a window-opening code shows; null for codes that
// show no block window.
const char* ScriptWindowForCode(int32_t code, std::string& page);
// The name of an attack mode 0-7; null for any other value.
const char* AttackModeName(int32_t mode);
extern int32_t g_nAttackMode;
extern std::string g_pszAttackModeName;
// Target cycling of the target key: the kind its caller selects (0 monsters,
// 1 heroes, 2 other players), one cursor per kind and the last chosen actor
// (compared, never read).
extern int32_t g_nTargetCycleKind;
extern int32_t g_nTargetCycleCursor[3];
extern const ZRActorObject* g_pTargetCycleLast;

// The chat text of a magic-fire failure 1-40; null for any other reason.
const char* MagicFireFailText(int32_t reason);
// Whether a hit on the player raises the automatic shield (job 1, no shield
// state, the "AttackDun" setting and its option).
bool AutoShieldDue(const ZRActorObject& player);

// The message-box texts of a mall purchase failure and of a present result
// (currency names filled in where the texts name currencies).
std::string BugItemFailText(int32_t code, int32_t moneyType);
std::string PresendItemFailText(uint8_t gold, int32_t code);
// The chat texts of a failed item use by reason 1-4 (player or hero), before the
// currency names; null for any other reason.
const char* EatFailText(uint8_t reason, bool hero);

// The text of a kick reason ("服务器断开了连接！" for an unknown one).
const char* KickReasonText(int32_t reason);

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
    bool onInit(const std::string& packageName, const std::string& folder) override;
    void onExit() override;
    bool isShowUIComponent(const char* name) override;
    // The game scene names no UI component: its screen is the main module's.
    fairygui::GComponent* findUIComponent(const char* name) override;
    // The main screen, the screen effects and the script dialogs' package go.
    void onRelease() override;
    void onUpdate(float dt) override;
    // Escape: the popup, then the topmost window that Escape may close.
    void onKeyUp(fairygui::EventContext* context) override;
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
    // Frame steps of the services around the world (see onUpdate). A pushed
    // reload waits while the frame's settle step found the loader running.
    void StepResourceConnections(uint32_t now, bool loaderRunning);
    // Whether no load has read every game table (none ran, or the last one
    // failed or was stopped) and the downloads they wait for still run (the
    // scene's entry asks).
    static bool FirstTablesDue();
    // While the frames wait for the first tables: a gateway link that failed
    // since its start or last login (it could not log in, or gave up jobs)
    // shows its failure notice, whose OK leaves the game (once per failure).
    // True while the notice stands: the frames keep waiting under it. A link
    // that logs in again (no failure since) brings the files after all: the
    // notice goes when it is still the current box, and the wait goes on as
    // before it (false). A link that gave up its verification keeps it.
    bool EndWaitForUnreachableTables(ZRCloudTcp& gateway);
    // The failure box of a link, shown by the link (the cloud notice host asks
    // first): while the frames wait for the first tables from the gateway
    // link, that link's box is the wait's exit box, whose OK leaves the game,
    // so no box whose OK only closes stands over a world that cannot go on.
    // False for any other link or time: the caller shows its own box.
    bool ShowWaitedLinkFailure(const ZRCloudTcp& link, const std::string& text);
    // While the frames wait, for the first tables or for the loader the role
    // selection started (`loaderRunning`), and no failure notice stands, an
    // on-screen line tells the player so (it takes no input); it goes when the
    // wait ends.
    void StepTablesWaitLine(uint32_t now, float dt, bool loaderRunning);
    static constexpr const char* kTablesWaitText = "正在下载游戏配置，请稍候...";
    // The centre notice lines; an id no server line uses (the server's lines
    // wait with the frames, and this one goes before they come).
    static constexpr int32_t kTablesWaitLineType = 5;
    static constexpr int32_t kTablesWaitLineId = INT32_MIN;
    // Installs the tables of a game-table loader that has ended and shows its
    // error when no start showed it. True while the loader still runs (the
    // frame's one read of its state).
    bool SettleTableLoader();
    void StepWorldServices(uint32_t now);
    void StepScript(float dt);
    void StepJointAttackAndPets(uint32_t now);
    void StepTopLayer(uint32_t now);
    // Frame step 3: the main screen's modifier keys.
    void StepModifierKeys();
    // Frame step 21: the main screen's frame, then a pending popup close
    // (bit 1 every toolkit popup, bit 2 the item tips).
    void StepPendingPopupClose(uint32_t now, float dt);
    // The callbacks of the scene's boxes and buttons: the notice's OK, and the
    // OK of a box whose closing ends the client.
    void LoginNoticeConfirm() { OnLoginNoticeClick(); }
    static void ExitAppConfirm();
    void GetClearMemoryNt(uint32_t now);
    // The 25-second purge tick and the 60-second play-time tick.
    void OnPurgeTick();
    void OnPlayTimeTick();
    // The frame steps the scene times (README, "Settings the client names
    // itself"): each keeps its shortest, average and longest duration in
    // microseconds of the performance counter over the game.
    enum TimedStep {
        kTimeFrame,
        kTimeMessages,
        kTimeActors,
        kTimeWorld,
        kTimeScripts,
        kTimeMapLayer,
        kTimeShowMsgs,
        kTimedStepCount
    };
    struct StepDuration {
        uint32_t count = 0;
        int64_t total = 0, shortest = 0, longest = 0;
        void Add(int64_t us);
    };
    static const char* const kTimedStepNames[kTimedStepCount];
    StepDuration m_StepDurations[kTimedStepCount];
    // At exit: one "name:{}, tk:{}/{}/{}" line per timed step that ran (name,
    // shortest, average, longest) into the miscellany service's profiling list
    // while it holds fewer than 64, each accepted line also logged.
    void AppendFrameProfile();
    // The login notice: shown with a countdown of 10 from `now`.
    void ShowLoginNotice(uint32_t now);
    void OnLoginNoticeClick();
    bool IsLoginNoticeVisible() const { return m_bNoticeVisible; }
    // The notice window "公告提示" on the UI root, hidden, centred, its OK button bound.
    void BuildLoginNotice();
    // A plain white on-screen line of a type for durationMs (ZRScene_GameMsgs.cpp).
    void AddShowMsg(int32_t id, int32_t type, const std::string& text, uint32_t durationMs);
    void ApplyPendingMapSwitch(uint32_t now);
    void reconnectServer();
    void CloseReconnect() { m_bReconnecting = 0; }
    bool IsReconnect() const { return m_bReconnecting != 0; }

    // ---- on-screen messages and scene commands (ZRScene_GameMsgs.cpp) ----
    static constexpr int32_t kShowMsgTypes = 10;
    static constexpr int32_t kShowMsgStackLimit = 9;
    static constexpr uint32_t kShowMsgForever = 0xFFFFFFFFu;
    static constexpr uint32_t kMarqueePassMs = 30000;
    static constexpr uint32_t kNoticeMs = 3000;
    // Finds or makes the entry of an id (-1: always a new one) for a type.
    ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type);
    // Colours are 0xAARRGGBB; time is a duration in ms (types 3 and 4: passes).
    void AddShowMsg(int32_t id, int32_t type, const std::string& text, uint32_t colour, uint32_t colour2,
                    uint32_t time, int32_t fontSize, int32_t x, int32_t y, int32_t rich, uint8_t clearOnMapChange);
    void ClearShowMsg(int32_t id);
    void ClearShowMsgByType(int32_t type);
    void ClearShowMsgChangeMap();
    // Frame step 22: expiry, then drawing and placing of every entry.
    void UpdateShowMsgs(uint32_t now, float dt);
    void LayoutShowMsgAreas();
    // The on-screen line objects (tests and pixels read them).
    struct ShowMsgArea {
        float x = 0;
        float y = 0;
        float step = 0;
    };
    ShowMsgArea m_ShowMsgPos[kShowMsgTypes];
    std::vector<cocos2d::Node*> m_ShowMsgLines[kShowMsgTypes];
    struct Marquee {
        cocos2d::Node* text = nullptr;
        cocos2d::LayerColor* band = nullptr;
        uint32_t colour = 0;
    };
    std::vector<Marquee> m_Marquees;
    // The line object of a type; null when none can be made.
    virtual cocos2d::Node* CreateShowMsgLabel(int32_t type);
    // The line objects and marquees go (onExit, destruction).
    void ReleaseShowMsgLabels();
    // The engine's window has the keyboard and is not minimised.
    bool WindowActive() const;
    void PointerToCell();
    // The window size the lines are placed in.
    virtual cocos2d::Size ShowMsgViewSize() const;
    void GotoSelectPlayerScene();
    void GotoLoginScene();
    void GotoExitGame();
    // http(s) only; "http://" goes in front of an address without a scheme.
    static bool OpenUrl(const std::string& url);
    bool OpenInsideUrl(const std::string& text);
    // Soft close to the server, the program quits 0.5 s later.
    void AppExit();
    // Back to the role selection (or the login screen); ignored while one runs.
    int32_t AppLogoutEx(bool toLogin);
    static bool s_bLogoutRunning;

    // ---- connection control (ZRScene_GameConn.cpp) ----
    void onMsgUserKick(CBaseMessage& message, tagMsgStatus& status);
    void onMsgReconnectOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgClientExitGame(CBaseMessage& message, tagMsgStatus& status);
    // The results of the scene's HTTP requests are only logged.
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override;
    // The first steps after dispatch: action ids go to the protocol service and
    // without a local player only the listed ids go on; false: stop here.
    bool AfterDispatchGate(CBaseMessage& message, int32_t frameTime);
    // The handler the registration binds to an id (from the table of its row's
    // family), or null when the scene binds none.
    using MsgHandler = void (ZRScene_Game::*)(CBaseMessage&, tagMsgStatus&);
    static MsgHandler HandlerFor(int32_t id);

    // ---- skill lists, hero energy and the treasure box (ZRScene_GameSkills.cpp; OnSpell in
    // ZRScene_GameActorAction.cpp, the box in ZRScene_GameTreasureBox.cpp) ----
    void onMsgAddMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroAddMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSendMyMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroMyMagics(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDelMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroDelMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgConvertMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHConvertMagic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMagicLvExp(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroMagicLvExp(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMagicMaxLv(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroPowerUp(CBaseMessage& message, tagMsgStatus& status);
    void OnCloseBox(CBaseMessage& message, tagMsgStatus& status);
    // 1702016: the server's spell of an actor, to the action service.
    void OnSpell(CBaseMessage& message, tagMsgStatus& status);
    // 1703140: another role's state, to the action service.
    void OnSendUserState(CBaseMessage& message, tagMsgStatus& status);
    void OnSeleteBoxFlash(CBaseMessage& message, tagMsgStatus& status);
    void OnOpenBox(CBaseMessage& message, tagMsgStatus& status);
    void OnOpenBoxFail(CBaseMessage& message, tagMsgStatus& status);

    // ---- mouse input (ZRScene_GameInput.cpp) ----
    void UpdateMouse(uint32_t now, float dt);
    bool ProcessMouseClick();
    bool ProcessMouseClickRight();
    bool ProcessClickNpc(ZRActorObject* actor);
    bool ProcessClickMagic(ZRActorObject* actor);
    bool ProcessClickAutoAttack(ZRActorObject* actor);
    void ProcessClickReplaceTarget(ZRActorObject* actor);
    bool UpdateAutoMove();
    // The swing in place while Shift alone and the left button (not the
    // right) are held and the pointer is on no living other actor.
    bool TryAttack(uint32_t now);
    // Butchering while Alt alone and the left button (not the right) are held.
    bool TryCutMeat(uint32_t now);
    void ClearActionState();
    // The actor under a map-layer point (y upwards), or null.
    ZRActorObject* GetActorPickup(float px, float py, bool extended, bool includeSelf);
    // The actor a click at a map-layer point means (null while the map or its
    // layer is not ready or a map change runs), its after-image asked for.
    ZRActorObject* GetAttackFocusPlayer(uint32_t now, int32_t x, int32_t y, bool livingOnly, bool withSelf);
    // The ground item to pick up at a cell, or null ("〖提示〗背包已满" when the bag is full).
    const GroundItem* GetDropItemByMapXY(int32_t x, int32_t y, bool force);
    bool CanWalk(int32_t x, int32_t y) const;
    bool CanWalkEx(int32_t x, int32_t y) const;
    bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    bool CrashMan(int32_t x, int32_t y) const;
    bool CrashManEx(int32_t x, int32_t y) const;
    // A side-step direction from dir (tries dir-1, dir+1, ... dir+3) with its cell, or -1.
    int32_t moveDirFind(int32_t dir, int32_t& x, int32_t& y) const;
    // Movement by mouse stays locked for a second after a UI click or a swing.
    void StepMoveLock(float dt);
    MapPointerState m_Pointer;
    uint8_t m_bLeftDown = 0;
    uint8_t m_bRightDown = 0;
    uint8_t m_bLeftReleased = 0;
    uint8_t m_bMoveAllowed = 1;
    float m_fMoveLockTime = 0;
    uint8_t m_bAutoMoving = 0;
    uint32_t m_nLastTurnTime = 0;
    uint8_t m_bAutoAttack = 1;
    uint8_t m_bAttackStarted = 0;
    uint8_t m_bDigLock = 0;
    int32_t m_nClickUsed = 0;
    int32_t m_nSwingSent = 0;
    // The modifier keys the main screen's keyboard poll reports.
    uint8_t m_bCtrlDown = 0;
    uint8_t m_bAltDown = 0;
    uint8_t m_bShiftDown = 0;
    int32_t m_nMouseCellX = 0;
    int32_t m_nMouseCellY = 0;
    // The copy of the mouse cell that movement uses.
    int32_t m_nMoveCellX = 0;
    int32_t m_nMoveCellY = 0;
    uint32_t m_nTurnIntervalMs = 300;
    uint32_t m_nTurnMoveDelayMs = 0;

    // ---- actor actions (ZRScene_GameActorAction.cpp) ----
    static constexpr int32_t kAutoShieldSkill = 31;
    // A copy of the whole message to the actor router (newId != 0: under that id).
    void RouteCopy(CBaseMessage& message, tagMsgStatus& status, int32_t newId = 0);
    // A copy to the queue of the actor the message names; none: nothing.
    void PushCopy(CBaseMessage& message, tagMsgStatus& status);
    void OnTurn(CBaseMessage& message, tagMsgStatus& status);
    void OnRoutedActorMsg(CBaseMessage& message, tagMsgStatus& status);
    void OnRush(CBaseMessage& message, tagMsgStatus& status);
    void OnRushFail(CBaseMessage& message, tagMsgStatus& status);
    void OnWalk(CBaseMessage& message, tagMsgStatus& status);
    void OnFoxState(CBaseMessage& message, tagMsgStatus& status);
    // Special attacks and magic fire: pushed to the actor.
    void OnPushedAction(CBaseMessage& message, tagMsgStatus& status);
    void OnFlyAxe(CBaseMessage& message, tagMsgStatus& status);
    void OnLighting(CBaseMessage& message, tagMsgStatus& status);
    void OnMoveFail(CBaseMessage& message, tagMsgStatus& status);
    void OnButch(CBaseMessage& message, tagMsgStatus& status);
    void OnHit(CBaseMessage& message, tagMsgStatus& status);
    void OnMagicFireFail(CBaseMessage& message, tagMsgStatus& status);
    void OnDeath(CBaseMessage& message, tagMsgStatus& status);
    void OnStruck(CBaseMessage& message, tagMsgStatus& status);
    void OnStruckEx(CBaseMessage& message, tagMsgStatus& status);
    // The skill service's queued cast, tried while it is at most 200 ms old.
    void StepQueuedCast(uint32_t now);

    // ---- statistics (ZRScene_GameCharacterStats.cpp) ----
    // A white-on-black notice of a type for 3000 ms (id -1, rich text).
    void AddTimedNotice(int32_t type, const std::string& text);
    void ShowExpGain(bool hero, int32_t gain);
    void OnAbility(CBaseMessage& message, tagMsgStatus& status);
    void OnSubAbility(CBaseMessage& message, tagMsgStatus& status);
    void OnMoneyChanged(CBaseMessage& message, tagMsgStatus& status);
    void OnInternalPower(CBaseMessage& message, tagMsgStatus& status);
    void OnWinExp(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroWinExp(CBaseMessage& message, tagMsgStatus& status);
    void OnWinNimbusExp(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroWinNimbusExp(CBaseMessage& message, tagMsgStatus& status);
    void OnWinIpExp(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroWinIpExp(CBaseMessage& message, tagMsgStatus& status);
    void OnLevelUp(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroLevelUp(CBaseMessage& message, tagMsgStatus& status);
    void OnHealthSpellChanged(CBaseMessage& message, tagMsgStatus& status);
    void OnChangeFace(CBaseMessage& message, tagMsgStatus& status);
    void OnOpenHealth(CBaseMessage& message, tagMsgStatus& status);
    void OnCloseHealth(CBaseMessage& message, tagMsgStatus& status);
    void OnInstanceHealGauge(CBaseMessage& message, tagMsgStatus& status);
    void OnBreakWeapon(CBaseMessage& message, tagMsgStatus& status);

    // ---- hints, chat, names, visibility, hero (ZRScene_GameHintChat.cpp,
    // ZRScene_GameNameInfo.cpp, ZRScene_GameHeroState.cpp) ----
    // One line on the main screen's chat board (colours 0xAARRGGBB).
    // The "/debug blood" switch is on and a main screen shows the chat lines.
    static bool DebugBloodOn();
    virtual void AddChatLine(uint32_t colour, uint32_t colour2, bool mask, const std::vector<CGameItem>* items,
                             const std::string& text, const std::string& name);
    void OnHint(CBaseMessage& message, tagMsgStatus& status);
    void OnChat(CBaseMessage& message, tagMsgStatus& status);
    // `gbkName` is the sender as received, which the friend list is matched against.
    void ShowPrivateChat(const std::string& gbkName, const std::string& name, const std::string& text, uint8_t colour,
                         uint8_t colour2, const std::vector<CGameItem>& items);
    void OnAttackMode(CBaseMessage& message, tagMsgStatus& status);
    void OnChangeHeroRelax(CBaseMessage& message, tagMsgStatus& status);
    void OnChangeSlaveRelax(CBaseMessage& message, tagMsgStatus& status);
    void OnMoveObjNameInfo(CBaseMessage& message, tagMsgStatus& status);
    void OnPlayerNameInfo(CBaseMessage& message, tagMsgStatus& status);
    void OnAfterImage(CBaseMessage& message, tagMsgStatus& status);
    void OnHideActor(CBaseMessage& message, tagMsgStatus& status);
    void OnDigUp(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroState(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroAbility(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroSubAbility(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroGone(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroLoyalty(CBaseMessage& message, tagMsgStatus& status);
    // The style digit of the chat line being added.
    int32_t m_nChatLineStyle = 0;

    // ---- team, trade, guild, clock, doors, map events (ZRScene_GameSocial.cpp,
    // ZRScene_GameSocialTrade.cpp; castle war and map events in ZRScene_GameCastleWar.cpp,
    // the disconnection notice in ZRScene_GameDisconnect.cpp) ----
    void onMsgOpenDoorLock(CBaseMessage& message, tagMsgStatus& status);
    void onMsgCloseDoor(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenQuest(CBaseMessage& message, tagMsgStatus& status);
    // 1703264-1703266: handed straight to the quest service.
    void onMsgQuest(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOutputInformation(CBaseMessage& message, tagMsgStatus& status);
    void onMsgClearObjects(CBaseMessage& message, tagMsgStatus& status);
    void onMsgNormalEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgLoopNormalEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSendNotice(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPostionMove(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupModeChanged(CBaseMessage& message, tagMsgStatus& status);
    void onMsgCreateGroupOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupCurLocation(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupChgLocation(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupApplyRet(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupApplyNew(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupInvite(CBaseMessage& message, tagMsgStatus& status);
    void onMsgCreateGroupFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupAddMemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupDelMemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupCancel(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupMembers(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGroupUpdateMember(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenShopDlg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAuctionItems(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAuctionOwnItems(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAuctionInvolvedItems(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAuctionRet(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAuctionItemInfo(CBaseMessage& message, tagMsgStatus& status);
    void onMsgRoleTrade(CBaseMessage& message, tagMsgStatus& status);
    void onMsgBuyStorage(CBaseMessage& message, tagMsgStatus& status);
    void onMsgExBagPage(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealTryFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealMenu(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealCancel(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealAddItemOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealAddItemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealRemoteAddItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealChgGold(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealRemoteChgGold(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDealSuccess(CBaseMessage& message, tagMsgStatus& status);
    // NPC shop replies (1703291-1703293, 1703316, 1703317) and the pet shop's data (1703289).
    void onMsgShop(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPetStoreData(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayerInfo(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayerSimpleInfo(CBaseMessage& message, tagMsgStatus& status);
    void onMsgBeaten(CBaseMessage& message, tagMsgStatus& status);
    void onMsgReadMiniMapOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgReadMiniMapFail(CBaseMessage& message, tagMsgStatus& status);
    // Both replies reload the minimap: the main screen loads the picture and a
    // shown map window reloads its own.
    virtual void ReloadMiniMap(uint32_t now);
    void onMsgAutoGotoXY(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMenuOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDonate(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSummon(CBaseMessage& message, tagMsgStatus& status);
    // ---- guild replies (ZRScene_GameGuild.cpp): forwarded to the guild service ----
    void onMsgGuild(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGuildChanged(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGuildRefreshUI(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayDice(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMedal(CBaseMessage& message, tagMsgStatus& status);
    void onMsgVipLevel(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHotKey(CBaseMessage& message, tagMsgStatus& status);
    void onMsgCopyClipboard(CBaseMessage& message, tagMsgStatus& status);
    void onMsgServerTime(CBaseMessage& message, tagMsgStatus& status);
    void onMsgClientSoftClose(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOnlineTimeLimit(CBaseMessage& message, tagMsgStatus& status);
    void onMsgClientCfgChanged(CBaseMessage& message, tagMsgStatus& status);
    void onMsgItemBaseChecksum(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSkillCooldown(CBaseMessage& message, tagMsgStatus& status);
    void onMsgItemCapacityChange(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPkLevel(CBaseMessage& message, tagMsgStatus& status);
    void onMsgNameBaseColor(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMonsterDropLimit(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMonsterDropLimitList(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMonsterSlaveRemove(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPickupRange(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAddPickRange(CBaseMessage& message, tagMsgStatus& status);
    void onMsgShadowShow(CBaseMessage& message, tagMsgStatus& status);
    void onMsgStruckEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPositionTrace(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMagicBall(CBaseMessage& message, tagMsgStatus& status);
    void OnCastleWarStart(CBaseMessage& message, tagMsgStatus& status);
    void OnCastleChange(CBaseMessage& message, tagMsgStatus& status);
    void OnCastleWarStop(CBaseMessage& message, tagMsgStatus& status);
    void OnShowEvent(CBaseMessage& message, tagMsgStatus& status);
    void OnHideEvent(CBaseMessage& message, tagMsgStatus& status);
    void OnOutOfConnection(CBaseMessage& message, tagMsgStatus& status);
    // Connects the second resource connection to the game gateway and asks for a
    // configuration file; false (nothing queued) for a name that is not plain.
    static bool RequestConfigFile(const std::string& name);
    // The login notice's state: shown once per scene.
    uint8_t m_bNoticeShown = 0;
    std::string m_strNoticeText;
    // ---- item, equipment, shop and ranking handlers (ZRScene_GameItemBag.cpp,
    // ZRScene_GameGroundItem.cpp, ZRScene_GameStall.cpp, ZRScene_GamePurchase.cpp, ZRScene_GameEquip.cpp;
    // the rankings in ZRScene_GameTreasureBox.cpp) ----
    void OnAddItem(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroAddItem(CBaseMessage& message, tagMsgStatus& status);
    void OnAddStorageItem(CBaseMessage& message, tagMsgStatus& status);
    void OnBagItems(CBaseMessage& message, tagMsgStatus& status);
    void OnRefreshBagUI(CBaseMessage& message, tagMsgStatus& status);
    void OnStorageItems(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroBagItems(CBaseMessage& message, tagMsgStatus& status);
    void OnCounterItemChange(CBaseMessage& message, tagMsgStatus& status);
    void OnCounterStorageItemChange(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroCounterItemChange(CBaseMessage& message, tagMsgStatus& status);
    void OnUpdateItem(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroUpdateItem(CBaseMessage& message, tagMsgStatus& status);
    void OnDelItem(CBaseMessage& message, tagMsgStatus& status);
    void OnDelStorageItem(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroDelItem(CBaseMessage& message, tagMsgStatus& status);
    void OnDelItems(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroDelItems(CBaseMessage& message, tagMsgStatus& status);
    void OnDropItemSuccess(CBaseMessage& message, tagMsgStatus& status);
    void OnDropItemFail(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroDropItemSuccess(CBaseMessage& message, tagMsgStatus& status);
    void OnHeroDropItemFail(CBaseMessage& message, tagMsgStatus& status);
    void OnItemShow(CBaseMessage& message, tagMsgStatus& status);
    void OnItemHide(CBaseMessage& message, tagMsgStatus& status);
    void OnOpenDoorOk(CBaseMessage& message, tagMsgStatus& status);
    void OnPickupFail(CBaseMessage& message, tagMsgStatus& status);
    void OnUpdateStallItem(CBaseMessage& message, tagMsgStatus& status);
    void OnBuyStallItem(CBaseMessage& message, tagMsgStatus& status);
    void OnOpenStall(CBaseMessage& message, tagMsgStatus& status);
    void OnUserStall(CBaseMessage& message, tagMsgStatus& status);
    void OnLevelRank(CBaseMessage& message, tagMsgStatus& status);
    void OnZhanliRank(CBaseMessage& message, tagMsgStatus& status);
    void OnApprenticeRank(CBaseMessage& message, tagMsgStatus& status);
    void OnBugItemFail(CBaseMessage& message, tagMsgStatus& status);
    void OnPresendItemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAddItemToHeroBag(CBaseMessage& message, tagMsgStatus& status);
    void onMsgAddItemToStorage(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGetItemFromHeroBag(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGetItemFromStorage(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroExchgBagItemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgExchgStorageItemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgItemSumCountFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTakeOnOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTakeOnFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroTakeOnOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroTakeOnFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTakeOffOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroTakeOffOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTakeOffFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroTakeOffFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSendEquips(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroEquips(CBaseMessage& message, tagMsgStatus& status);
    void onMsgDuraChange(CBaseMessage& message, tagMsgStatus& status);
    void onMsgCapacityChange(CBaseMessage& message, tagMsgStatus& status);
    void onMsgWeightChanged(CBaseMessage& message, tagMsgStatus& status);
    void onMsgQueryRefineItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgRespondUpgradeEquip(CBaseMessage& message, tagMsgStatus& status);
    void onMsgUpgradeEquipOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgUpgradeEquipFail(CBaseMessage& message, tagMsgStatus& status);
    // The new-item popup's configuration (1703329).
    void onMsgAutoWear(CBaseMessage& message, tagMsgStatus& status);
    void onMsgEatOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroEatOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgEatFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgHeroEatFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOfferItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgRespondExchangeShopItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgGuildExchangeShopItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenExchangeShop(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenUpgradeEquip(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenStorage(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenBag(CBaseMessage& message, tagMsgStatus& status);
    // The found-item notice: type 1, white on black, 3000 ms (more when the slot runs).
    void ShowFoundNotice(const std::string& text);
    // When the upgrade answers last allowed an upgrade (their dispatch time).
    uint32_t m_nUpgradeAllowedTime = 0;
    // ---- script dialogs, yield boxes, custom script messages, centre messages, RPC, mail
    // (ZRScene_GameScript.cpp, ZRScene_GameScriptMsgs.cpp) ----
    void onMsgScriptDlgOpen(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgClose(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgYield(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetCtrlSelIndex(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetVisible(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetPosition(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetProgress(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgCreateText(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetText(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetTextColor(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetTextRGB(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetTextOutlineColor(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetTextOutlineRGB(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetTextFontSize(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgCreateBtn(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgCloseBtn(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnTitle(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnIcon(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetLoader(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetDrawInfo(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnTitleColor(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnTitleRGB(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnTitleFontSize(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnSelected(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetBtnEnabled(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetListData(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetListSelIndex(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgItemOk(CBaseMessage& message, tagMsgStatus& status);
    // Item slots and messages of script dialogs (ZRScene_GameScriptSlots.cpp).
    void onMsgScriptDlgSetShowItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgClearShowItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgShowItemBoxBg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSetItemBoxItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgClearItemBoxItem(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgSendMsg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgItemFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgYieldMsgBox(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptDlgYieldInputBox(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptCustomMsg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptStringData(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptClientValue(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptCenterMsg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptCenterMsgStop(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptRpc(CBaseMessage& message, tagMsgStatus& status);
    void onMsgShowEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayWindowEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgProgressBar(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptToClientMsg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgClientDlgShow(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMailOpen(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSceneVibration(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlaySound(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPlayMusic(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScreenEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgScriptMapEffect(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMainButtonInfo(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpNormal(CBaseMessage& message, tagMsgStatus& status);
    // The server starts, stops and offers automatic play (first value of the universal body).
    void onMsgStartAutoPlay(CBaseMessage& message, tagMsgStatus& status);
    void onMsgStopAutoPlay(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenAutoPlay(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenUrl(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenDlg(CBaseMessage& message, tagMsgStatus& status);
    void onMsgServerBoxButton(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOpenMallDlg(CBaseMessage& message, tagMsgStatus& status);
    // ---- markets: the consignment market's replies (ZRScene_GameMarket.cpp) ----
    void onMsgTradeSellResult(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTradeBuyResult(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTradeCancelResult(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTradeOrderList(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTradeSetup(CBaseMessage& message, tagMsgStatus& status);
    void onMsgTradeBlacklistResult(CBaseMessage& message, tagMsgStatus& status);
    // The series skill, the server's sound order and address (ZRScene_GameSeriesSkill.cpp).
    void OnSeriesSkillReady(CBaseMessage& message, tagMsgStatus& status);
    void OnFireSeriesSkill(CBaseMessage& message, tagMsgStatus& status);
    void OnServerPlaySound(CBaseMessage& message, tagMsgStatus& status);
    void OnShellExecute(CBaseMessage& message, tagMsgStatus& status);
    // The hero's flying spell with its burst, struck effects and fireworks.
    void OnHeroSpell(CBaseMessage& message, tagMsgStatus& status);
    void OnStruckEffectEx(CBaseMessage& message, tagMsgStatus& status);
    void OnFireworks(CBaseMessage& message, tagMsgStatus& status);
    // The script RPC body, installed by the program (it owns the script I/O hub).
    using ScriptRpcHook = void (*)(CBaseMessage& message);
    static ScriptRpcHook s_pfnScriptRpc;
    // The dialog a key addresses: key 0 the first window of the smallest open key.
    UIScriptDlgWnd* ScriptDlgFor(uint64_t key) const;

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
    // The next target of the selected kind within 7 cells, nearest first, in turn.
    ZRActorObject* FindCanAttackActorByType() const;
    void SetActorDrawLevel(ZRActorObject* actor, int32_t level);
    int32_t DeleteActor(uint32_t time, uint64_t id, bool force);
    void DelActor(uint32_t time, ZRActorObject* actor);
    void CleanObjects();
    void ClearActors();
    // The frame's actor loop.
    void UpdateActors(uint32_t now);
    // Calls `visit` for each listed actor over a snapshot of the list, so
    // `visit` may add, remove or recycle actors (a script it raises can clear
    // them all); an actor that left meanwhile is not passed on, and
    // ActorLeftDuringWalk tells a visitor whether the one it holds is gone.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit);
    bool ActorLeftDuringWalk(const ZRActorObject* actor) const;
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
    // What the hot keys ask of the scene: a local player, the actor under the
    // mouse, the player's cell, the map layer ready for input; the notice hidden
    // without a request (the key sends it) and the main screen shown.
    bool HasLocalPlayer() const;
    bool GetHoveredActor(HotkeyActorInfo& out) const;
    void GetPlayerCell(int32_t& x, int32_t& y) const;
    bool IsMapLayerActive() const;
    // The world can be pointed at: no map change under way or pending, a map
    // loaded and the map layer ready.
    bool IsWorldPickReady() const;
    void HideLoginNotice();
    void ShowBaseUI();

    // ---- handlers (message positioned on its body): the action relay's (ZRScene_GameActionRelay.cpp),
    // the log-on ones (ZRScene_GameLogon.cpp), the main screen's two (ZRScene_GameMainScreen.cpp)
    // and the shared no-op (ZRScene_GameHandlers.cpp) ----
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
    // 1711007: the validation question goes to the main screen.
    void OnShowGameValidateDlg(CBaseMessage& message, tagMsgStatus& status);
    // 1704003: the server's buttons and buffs go to the main screen.
    void onMsgOtherUserButton(CBaseMessage& message, tagMsgStatus& status);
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
    // Pings sent so far (the keep-alive requests of this scene).
    uint32_t m_nPingsSent = 0;
    // Effects drawn above everything, redrawn every frame.
    cocos2d::Layer* m_pScreenTopLayer = nullptr;
    uint32_t m_nLastJointAttack = 0;
    uint32_t m_nLastPetTarget = 0;

    // ---- relations and mail (the relation list in ZRScene_GameNameInfo.cpp, the mail in
    // ZRScene_GameRelations.cpp) ----
    // 1703023: the relation list replaces the relation service's, every actor's name colour is recomputed.
    void OnRelationship(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMailList(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMailNew(CBaseMessage& message, tagMsgStatus& status);
    void onMsgMailResult(CBaseMessage& message, tagMsgStatus& status);

    // ---- item details, guild name texts, energy, script item boxes, magic frame
    // (ZRScene_GameSocialTrade.cpp, ZRScene_GameScriptSlots.cpp) ----
    // 1703296: the tips of an item the player asked about (source 39).
    void onMsgItemDetailInfo(CBaseMessage& message, tagMsgStatus& status);
    // 1703138: the guild name texts, kept by the player-action service.
    void onMsgChangeGuildName(CBaseMessage& message, tagMsgStatus& status);
    // 1703314: the square-power gauge pair that the main screen's long bar shows.
    void onMsgEnergyChanged(CBaseMessage& message, tagMsgStatus& status);
    // 1705033: a dialog's item boxes give their items back to the bag.
    void onMsgScriptDlgReturnItemBoxItem(CBaseMessage& message, tagMsgStatus& status);
    // 1703335: the main screen's magic frame.
    void onMsgEspStartFrameRect(CBaseMessage& message, tagMsgStatus& status);
    // Removes the root's current (topmost) popup from its parent and forgets
    // it; false when the root shows none.
    static bool RemoveCurrentPopup(fairygui::GRoot* root);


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
    // The debug traces of "/debug slave" (monsters with an owner) and
    // "/debug monster" (the watched name): whether they follow the actor, and
    // one line of a series; a gap of more than 5 s restarts the series and
    // writes nothing.
    static bool IsTracedActor(const ZRActorObject& actor);
    void AddTraceLine(uint32_t now, const ZRActorObject& actor, const char* what, int32_t id, int32_t x, int32_t y,
                      int32_t dir, uint32_t colour);
    // An actor leaves the scene: every global actor pointer that points at it
    // becomes null, it leaves the local player's pet list, and the running
    // actor loop will not touch it again.
    void ForgetActor(const ZRActorObject* actor);
    void RecycleToPool(ZRActorObject* actor);
    // The OK box whose OK leaves the game (null when no scene shows one).
    UIMessageBoxWnd* ShowTimeoutBox(const char* text);
    // The wait for the first tables meets a gateway link that cannot get
    // through: its notice with the exit OK, kept as the wait's own box.
    void ShowTablesExitBox(const std::string& text);
    bool m_bTimersScheduled = false;
    // The start reply came before the configuration downloads of the login
    // ended and no loader has read the game tables: the map server's frames
    // wait for the reload that follows the downloads.
    bool m_bFirstTablesDue = false;
    // The wait above met a gateway link that cannot get through: its notice is up.
    bool m_bTablesUnreachable = false;
    // That notice's box while it lives: the box and a mark only its OK action
    // holds (it goes with the box, so a new box at the same address is never
    // taken for it).
    UIMessageBoxWnd* m_pTablesExitBox = nullptr;
    std::weak_ptr<const void> m_tablesExitBoxMark;
    // Set by that box's OK (the way out is taken): the notice is not shown again.
    std::shared_ptr<bool> m_tablesExitChosen = std::make_shared<bool>(false);
    // The on-screen line of the wait is up.
    bool m_bTablesWaitShown = false;
    // A walk over the actor list: the snapshot is taken at the start, every
    // actor that leaves while a walk runs (walks nest) is noted, and the ones
    // sent back to their pool meanwhile are recycled when the outer walk ends.
    using ActorSnapshot = std::vector<std::pair<ZRActorObject*, std::list<ZRActorObject*>::iterator>>;
    void BeginActorWalk(ActorSnapshot& snapshot);
    void EndActorWalk();
    int32_t m_nActorWalkDepth = 0;
    std::unordered_set<const ZRActorObject*> m_LeftDuringLoop;
    std::vector<ZRActorObject*> m_RecycleAfterWalk;
};
