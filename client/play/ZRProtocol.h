#pragma once
// The player-action service (core member 15): every action of the local
// player reaches the server through it — moves, attacks, spells, item use,
// chat and script commands. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "core/ZRService.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "messages/MsgSession.h"
#include "world/ZRMagicRecords.h"
#include "world/ZRWorldHost.h"

// The source name the service's log lines carry.
inline constexpr char kProtocolLogSource[] = "Classes/ZR/Client/ZRProtocol";

class CBaseMessage;
class CMsgBody;
class CGameItem;
class ZRActorObject;
class ZRActor;
class ZRAttack;
class ZRClientMessage;
class ZRMap;
class ZRSettings;
class ZRSkill;
class ZRSound;
class ZREffect;
struct MagicInfo;
struct tagMsgStatus;

// The time the server's clear-objects notice set the map-clearing hold
// (g_bMapClearing); 0 while none is timed.
extern uint32_t g_nMapClearingTime;

// The armed special hits the server switches on and off (1701xxx actions).
extern bool g_bSmiteHitArmed;
extern bool g_bSmiteLongHitArmed;
extern bool g_bSmiteWideHitArmed;
extern bool g_bSmiteLongHit2;
extern bool g_bSmiteLongHit3;
extern bool g_bSmiteWideHit2;
extern bool g_bHeroLongHit2;

// ---- switches and values of the server configuration (1703250) ----
extern uint8_t g_abWalkThrough[4];  // block 1, 2, 3, 6
extern bool g_bRunFirstStep;        // the first run step after start may run
extern bool g_bFreeRun;             // status bits 0x20/0x40 do not stop running
extern bool g_bFreeWalk;
extern bool g_bFreeAttack;
extern bool g_bFreeSpell;
extern bool g_bDropConfirm;         // dropping from the bags asks first
extern uint8_t g_byActorDisplay;    // block 44

// The time of the last attack command that passed its first checks.
extern uint32_t g_nAttackCommandTime;
// The square-power gauge (current, maximum) the server reports; the attack
// sends its square-power hit only while the charge is above 0, the main
// screen's long bar shows it. Kept across maps.
extern int32_t g_nSquarePowerCur;
extern int32_t g_nSquarePowerMax;

// The first run-mode step after the start is a walk; counts such steps.
extern int32_t g_nFirstStepCount;
// Time the player's rush (skill 27) went out (0 none), written by the cast;
// the rush replies clear it, the own-move step 500 ms later.
extern uint32_t g_nKeyHoldTime;
// The whisper target of the last "/name text" chat line.
extern std::string g_strLastWhisperTarget;
// Set by other code: no fire-series request while set.
extern uint8_t g_bFireSeriesBlocked;
// The series skill the ready message announced: the low 16 bits of its eight
// bytes, the joint-skill count it needs, and whether it may be fired now (the
// cast flag is the hero record's g_bSeriesSkillFired). The game scene's
// handlers write them; the hunt's fight step reads the ready flag.
extern uint16_t g_nSeriesSkillId;
extern int32_t g_nSeriesSkillNeed;
extern uint8_t g_bSeriesSkillReady;

// ---- skill casting ----
// Cast delay + 200 of the last cast with an effect, 0 after one without (the
// hunt adds it to its spell interval).
extern uint32_t g_nSpellWait;
// The time of the last cast with an effect.
extern uint32_t g_nSpellCastTime;
// When the MP and the cooldown notices were last shown.
extern uint32_t g_nManaNoticeTime;
extern uint32_t g_nCooldownNoticeTime;

// A periodic step: runs when enabled and its interval has passed.
struct ZRActionTimer {
    bool m_bEnabled = false;
    uint32_t m_nInterval = 0;
    uint32_t m_nTime = 0;
};

// The action-lock switch and the server configuration's cooldown-check switch
// (the other settings the action paths read live in Setup.json).
struct ActionSettings {
    bool ActionLockSwitch = true;
    bool bCooldownCheck = false;
};

// A player item use carried to its second half (also through a confirmation).
struct PendingItemUse {
    uint64_t itemId = 0;
    int32_t index = -1;  // bag index
    bool potion = false;
    uint32_t time = 0;
};


// A skill's amplifier as the server activated it (1701034).
// The two series of the debug read-outs.
struct DebugSeries {
    uint32_t last = 0;
    uint32_t start = 0;
    int32_t count = 0;
};

// The eight debug switches of the chat console and the watched monster name.
struct ActionDebugSwitches {
    uint8_t map = 0, skill = 0, hit = 0, move = 0, slave = 0, monster = 0, cd = 0, blood = 0;
    std::string watchedMonster;
};

// A script command of a dialog, link or input box.
struct ScriptCommand {
    uint64_t dialogId = 0;
    int32_t kind = 0;
    uint8_t flag = 0;
    std::string first;
    std::string second;
};

// The cells where windows were opened; a window closes when the player walks
// eight cells away from its anchor.
struct WalkAwayAnchor {
    int32_t x = -1;
    int32_t y = -1;
};
constexpr int32_t kWalkAwayAnchorCount = 5;
// The shop's goods list: its anchor is only forgotten, it has no window.
constexpr int32_t kWalkAwayShopList = ItemHost::kWalkAnchorShopList;
extern WalkAwayAnchor g_WalkAwayAnchors[kWalkAwayAnchorCount];

class ZRProtocol : public ZRService {
public:
    // The map-clearing hold ends this long after it was set.
    static constexpr uint32_t kMapClearingHoldMs = 5000;
    static constexpr uint32_t kActionPendingMs = 1000;
    static constexpr uint32_t kMoveFailHoldMs = 750;
    static constexpr int32_t kClientVersion = 120020522;
    // The value the game's refresh sets (true, not saved) for the scripts to
    // see that a refresh happened; they may clear it.
    static constexpr const char* kRefreshMarker = "CXX-系统-刷新标记";

    explicit ZRProtocol(ZRService* parent = nullptr);
    ~ZRProtocol() override;

    // ---- service ----
    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void appClearResource(uint32_t startTime, bool full) override;

    // The per-character reset of the scene's refresh: hunt and series skill,
    // ground items, skill lists, the automatic functions' times, the hero
    // record, the box, sounds, targets, holds, attack-mode flags and the item
    // containers (worn items, bag, hero's worn items and bag, storage).
    // 1703138: the player's guild name texts, kept in UTF-8 in m_astrGuildNames.
    void OnChangeGuildName(CBaseMessage& message);
    void ResetOnRefresh();
    // The per-frame step, after the actors and the effects: shield, practice
    // and automatic-use skills, the option step, the hero step, the potion
    // tick, the end of the map-clearing hold (5000 ms after its time), the
    // route walk and the recycling of removed actors.
    void Update(uint32_t now);
    // A 1701xxx action message (read position on the body): reads its u64
    // value and switches the attack-mode flags it names.
    void ProcessActMsg(uint32_t now, CBaseMessage& message);
    // The owned titles of the player or the hero (read position on the body):
    // the title service's table of that side holds the first 30; a player's
    // shown title that is no longer owned is taken down.
    void OnMyTitles(CBaseMessage& message);
    // Another role's state (read position on the body): its title count and
    // its 87 worn items for the other-role window, which is shown again.
    void OnUserState(CBaseMessage& message);
    int32_t m_nOtherRoleTitleCount = 0;
    // ---- skill casting ----
    // The one cast path of the local player; x, y count only with atCell.
    // True when the cast was handed to the player actor (or, without an
    // effect, sent).
    bool UseSkill(uint32_t now, int32_t x, int32_t y, MagicInfo* skill, bool atCell, bool automatic);
    // The server's spell of an actor (read position on the body).
    void ProcessSpellMsg(CBaseMessage& message, const tagMsgStatus& status);
    // The series skill the server started: the announced id and the joint
    // skills it needs (the scene keeps both).
    void CastSeriesSkill(uint32_t now, uint16_t seriesSkillId, int32_t need);
    // When the skill was last cast (0 never): the skill service's last-cast
    // table, which the server's cooldown message also sets.
    uint32_t GetSkillLastUse(int32_t id);
    void SetSkillLastUse(int32_t id, uint32_t now);
    DebugSeries m_debugSkill;

    // ---- the frame step and the automatic functions ----
    void AutoShield(uint32_t now);
    void AutoPractice(uint32_t now);
    void UpdateOptions(uint32_t now);
    void AutoSummonHero(uint32_t now);
    void WalkRoute(uint32_t now);
    // One automatic pick-up sweep around the player (one request at most).
    void AutoPickUp(uint32_t now);
    // The removed actors 9000 ms after their removal go back to their pools.
    void RecycleRemovedActors(uint32_t now);
    // The shared potion tick of the frame and the practice step (every 200 ms).
    void StepPotionTick(uint32_t now);
    // The actor pools the recycling returns actors to (default: the engine's).
    void SetActorPools(ZRActor* pools) { m_pActorPools = pools; }
    // The skill the main screen's skill keys queued (1-255; 0 none).
    uint16_t m_nQueuedSkillId = 0;
    // When the held skill key last cast skill 27 (ms).
    uint32_t m_nSkill27Time = 0;
    uint32_t m_nNextPotionTick = 0;
    uint32_t m_nPotionTicks = 0;
    uint32_t m_nNextPracticeTime = 0;
    uint32_t m_nLastAutoSummonTime = 0;
    // The automatic pick-up's last sweep (ms); the interval is the client
    // setup table's AutoPickupInterval.
    uint32_t m_nLastPickUpTime = 0;
    // The automatic-use skills' last casts by skill id.
    std::map<int32_t, uint32_t> m_mapAutoSkillUse;
    // The waypoint the last route step aimed at.
    int32_t m_nRouteAimX = -1;
    int32_t m_nRouteAimY = -1;

    // ---- in-place actions of the mouse ----
    // 0 sent, -1 no mining tool, -2 nothing to dig in front, -3 not ready.
    int32_t SendMine(uint32_t now, bool turnToCursor);
    // The corpse under the cursor (or null); the sit-down is played at once.
    ZRActorObject* SendButch(uint32_t now, bool check);
    // The swing in place; true when a request was sent.
    bool SendHit(uint32_t now);
    // The facing of the last dig toward the cursor.
    int32_t m_nDigDir = 0;
    // Digging continues on the option step (the attack service's dig flag).
    bool m_bDigging = false;
    // Digging and the attack service's continuous butchering both stop.
    void ClearDigAndButcher();

    // ---- attack ----
    // True: an adjacent attack was sent or waits for its interval, or the
    // ranged thrust waits during the automatic hunt; false otherwise (also
    // when a ranged attack or a step was sent).
    bool AttackTarget(uint32_t now, ZRActorObject* target);
    // One walk or run step toward a cell two cells from the target; true when sent.
    bool StepToThrustCell(uint32_t now, ZRActorObject* target);
    // The click-move target next to the target.
    void ApproachTarget(int32_t dir, ZRActorObject* target);

    // ---- effects the server asks for ----
    // Fixed kinds (1, 4-7, 77, 84, 85) at the cell; another kind is the effect
    // id, on the target when one is given, else at the cell; kind 0 nothing.
    void PlayMagicEffect(uint32_t now, int32_t kind, int32_t x, int32_t y, const uint64_t* target);
    // The listed kinds' effects on the actor; kind 29 its HP change as a number.
    void PlayActorEffect(const uint64_t* actorId, int32_t kind, int64_t value);
    // The effect id of an action or struck kind that has one of its own ("event" stage
    // on the actor), else 0.
    static int32_t ActorEffectId(int32_t kind);
    void SetEffectService(ZREffect* effects) { m_pEffect = effects; }
    ZREffect* Effects() const;

    // ---- hero ----
    // Recall when the hero is out, else summon; only with the hero switch on,
    // after the one-shot allow flag was set, and at most once in 500 ms.
    void SummonOrRecallHero(uint32_t now);
    bool m_bHeroSummonAllowed = false;

    // ---- item use ----
    // 1 when the use was started or a box or confirmation opened, 0 refused.
    int32_t UseItem(int32_t index, bool confirmCost, int32_t slot);
    void PerformItemUse(int32_t slot, int32_t mode);
    int32_t HeroUseItem(int32_t index);
    void PerformHeroEat(int32_t index);
    PendingItemUse m_pendingUse;

    // ---- skill lists (the server's list messages; read position on the body) ----
    void OnMyMagics(CBaseMessage& message);
    void OnHeroMagics(CBaseMessage& message);
    // The hero's three skill lists are emptied (their records go back to the pool).
    void ClearHeroSkills();
    void OnAddMagic(CBaseMessage& message);
    void OnHeroAddMagic(CBaseMessage& message);
    void OnDelMagic(CBaseMessage& message);
    void OnHeroDelMagic(CBaseMessage& message);
    void OnConvertMagic(CBaseMessage& message);
    void OnHeroConvertMagic(CBaseMessage& message);
    // The skill service the player's records are registered with (default:
    // the gameplay container's).
    void SetSkillService(ZRSkill* skill) { m_pSkill = skill; }
    // The service is given this service's record pool.
    ZRSkill* SkillService();
    // Every list emptied; the hero's records and, when the skill service uses
    // this pool, the player's go back to the pool.
    void ClearSkillLists();
    // The map description: its text (server code page) becomes the map title;
    // music id -1 stops the background music, another id plays "<id>.wav".
    void OnMapDescription(CBaseMessage& message);

    // ---- gates ----
    bool CanSendAction(uint32_t now);
    bool IsReadyForAction(uint32_t now, int32_t kind);
    bool CheckAttackInterval(uint32_t now, bool update);
    bool CheckSpellInterval(uint32_t now, bool update);
    bool CanClickMove(uint32_t now);

    // ---- spell records ----
    bool AddSpellRecord(MagicRecord* record, int16_t& serial, uint32_t now);

    // ---- automatic movement ----
    void AutoMoveTo(int32_t x, int32_t y);
    void StopAutoMove(const std::string& message);

    // ---- senders ----
    void SendActionMessage(uint32_t now, ZRClientMessage& message);
    void SendSpell(uint32_t now, uint8_t dir, int16_t x, int16_t y, uint16_t skill, const uint64_t* target,
                   bool markPending);
    // True when the query went out (another human, 501 ms after the last one).
    bool SendQueryUserState(uint32_t now, ZRActorObject* actor);
    void SendRunLogin();
    // The program's HotkeyHost forwards its operations here.
    void SendPickUpItemAt(uint64_t groundItemId);
    void FireSeriesSkill(uint32_t now);

    // ---- server configuration ----
    void OnServerConfig1(CBaseMessage& message);
    // The values of one read message to their receivers.
    void ApplyServerConfig1(const CMSG_MS_SERVERCONFIG1& config);

    // ---- click-to-move ----
    void UpdateClickMove(uint32_t now);
    void FlushDeferredAction(uint32_t now);

    // ---- links, script and chat commands ----
    bool ProcessMoveToLink(const std::string& link);
    void RunScriptCommand(const ScriptCommand& command);
    bool OpenScriptInputBox(std::string& command, const char* prefix, bool numeric, bool filter,
                            const ScriptCommand& record);
    void SendChat(const std::string& text);
    void ProcessPosCommand(const std::string& text);

    // The services the service reads (default: the engine's).
    void SetServices(ZRMap* map, ZRSettings* settings) {
        m_pMap = map;
        m_pSettings = settings;
    }
    ZRMap* Map() const;
    ZRSettings* Settings() const;
    // The sound service the map music goes to (default: the engine's).
    void SetSound(ZRSound* sound) { m_pSound = sound; }
    ZRSound* Sound() const;

    // ---- fields ----
    ZRActionTimer m_timerAutoPractice;
    ZRActionTimer m_timerAutoOptions;
    ZRActionTimer m_timerHero;
    ZRActionTimer m_timerActorRecycle;
    uint32_t m_nTooFarNoticeTime = 0;
    // The player's spell requests awaiting the server (the actors' table):
    // the serial map and the record pool.
    ZRMagicRecords m_MagicRecords;
    uint8_t m_bActionPending = 0;
    uint32_t m_nActionTime = 0;
    bool m_bMoveFailHold = false;
    uint32_t m_nMoveFailTime = 0;
    uint32_t m_nPotionTime = 0;
    uint32_t m_nHeroSummonTime = 0;
    uint32_t m_nHeroRecallCheckTime = 0;
    uint32_t m_nDuraWarnTime = 0;
    uint32_t m_nAutoRepairTime = 0;
    uint32_t m_nPlayerPowerItemTime = 0;
    uint32_t m_nHeroPowerItemTime = 0;
    uint32_t m_nRankRequestTime = 0;
    uint32_t m_nUserStateQueryTime = 0;
    uint32_t m_nNextStepTime = 0;
    ObjectPool<MagicInfo> m_poolMagicInfos{256, 48000};
    int32_t m_nHeroLongHitParam = 0;
    bool m_bRouteActive = false;
    int32_t m_nRouteDestX = -1;
    int32_t m_nRouteDestY = -1;
    uint32_t m_nRouteStepTime = 0;
    uint32_t m_anShoutTime[3] = {0, 0, 0};

    // The attack service that keeps the last attack, spell and click times:
    // the gameplay container's, else one of the protocol's own (tools, tests).
    ZRAttack& Attack();
    // The running program's attack service: the container's, else the engine
    // protocol's own; null without either.
    static ZRAttack* CurrentAttack();
    uint32_t& LastAttackTime();
    uint32_t& LastSpellTime();
    uint32_t GetLastSpellTime() const;
    uint32_t m_nLastMoveTime = 0;
    uint32_t m_nFireSeriesTime = 0;

    CMSG_MS_SERVERCONFIG1 m_ServerConfig1;
    ActionSettings m_actionSettings;
    ActionDebugSwitches m_debug;
    DebugSeries m_debugAttack;
    DebugSeries m_debugMove;
    // The tip texts of item tooltips (the message's list, in UTF-8).
    // The two texts of the guild-name message (UTF-8), emptied by the refresh.
    std::string m_astrGuildNames[2];

    uint64_t m_nLastGdValue = 0;
    // The amplifiers the server activated, by skill id.
    uint8_t m_bFireHit = 0;
    uint8_t m_bPursueHit = 0;
    uint8_t m_bLongHit = 0;
    uint8_t m_bWideHit = 0;
    uint8_t m_bCrsHit = 0;
    uint8_t m_bSquHit = 0;
    uint8_t m_bTwinHit = 0;
    uint8_t m_bPowerHit = 0;
    uint32_t m_nLastUpdate = 0;

private:
    void SendAttack(uint32_t now, int32_t kind, uint8_t dir, int32_t skill, bool queueFirst);
    bool UseHalfMoon(int32_t dir, int64_t mp);
    void WalkTowardTarget(uint32_t now, int32_t px, int32_t py);
    void SendMoveStep(uint32_t now, int32_t id, uint8_t dir, int16_t x, int16_t y);
    bool RunConsoleCommand(const std::string& text);
    void RunVsCommand(const std::string& text);

    ZRMap* m_pMap = nullptr;
    ZRSettings* m_pSettings = nullptr;
    ZRSound* m_pSound = nullptr;
    ZRSkill* m_pSkill = nullptr;
    ZRAttack* m_pOwnAttack = nullptr;  // made on first use without a container
    ZREffect* m_pEffect = nullptr;
    ZRActor* m_pActorPools = nullptr;
};

// ---- plain senders (object id 0 unless given) ----
// The storage and deal senders (SendQueryStorageItems, SendStoragePassword,
// SendMoveItemToStorage, SendTakeItemFromStorage, SendDealTry) live with the
// item requests below this library: logic/ItemRequests.h.
bool SendActionRequest(ZRClientMessage& message);  // the prebuilt path (ZRClient::SendDataSafe)
void SendQueryName(const uint64_t* actorId, int16_t x, int16_t y);
void SendQueryAfterImage(uint32_t now, ZRActorObject* actor);
void SendBuyMallItem(int32_t a, const std::string& text, int32_t b, int32_t c);
void SendMallPresend(const std::string& first, const std::string& second);
void SendHeroWearItem(uint8_t slot, const CGameItem& item);
void SendTakeOffItem(uint8_t slot, const CGameItem& item);
void SendHeroTakeOffItem(uint8_t slot, const CGameItem& item);
void SendHeroEat(int32_t value, uint64_t itemId);
struct PickUpRecord {
    int16_t x = 0;
    int16_t y = 0;
    uint64_t id = 0;
};
void SendPickUp(const std::vector<PickUpRecord>& records);
void SendWantMiniMap();
void SendGroupAgreeInvite(uint8_t flag, uint64_t id);
void SendGroupMode(uint8_t mode);
void SendCreateGroup(const std::string& name);
void SendDismantleItem(int32_t flag, int32_t value, const CGameItem& item);
void SendMagicKeyChangeRequest(uint16_t a, uint8_t b, uint8_t c);
void SendMoveItemToHeroBag(uint64_t itemId, int32_t value);
void SendMoveItemFromHeroBag(uint64_t itemId, int32_t value);
void SendQueryPlayerSimpleInfoRequest(const std::string& name, int32_t value);
void SendPlayerConfig(uint8_t first, uint8_t second);

// ---- targeting predicates ----
// A player with an open stall (who neither acts nor uses items).
bool IsVending(const ZRActorObject* actor);
bool CanThrustTwoCells(int32_t dir);
bool IsTwoCellsInLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool HasTargetInDirection(int32_t dir);
bool HasFocusInDirection(int32_t dir);
bool IsListedActorInFront(const std::vector<ZRActorObject*>& actors, int32_t dir);

// ---- text helpers of the links and commands ----
// A decimal number at the start of the text (after blanks and one sign),
// held at the 32-bit edges; 0 without digits.
int32_t ReadDecimalSaturated(const std::string& text);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
