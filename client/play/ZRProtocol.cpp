#include "play/ZRProtocol.h"
#include "logic/ZRChatLua.h"

#include <climits>

#include <fmt/format.h>

#include "core/ZRDirection.h"
#include "core/ZREvent.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "logic/ZRBag.h"
#include "logic/ZRBox.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRRefine.h"
#include "logic/ZRSkill.h"
#include "play/ActionHost.h"
#include "core/ZRMissingHost.h"
#include "play/ActionHostAbsent.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRATHuman_Player.h"
#include "world/IHumanServices.h"
#include "world/ZREffect.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

uint32_t g_nMapClearingTime = 0;
bool g_bSmiteHitArmed = false;
bool g_bSmiteLongHitArmed = false;
bool g_bSmiteWideHitArmed = false;
bool g_bSmiteLongHit2 = false;
bool g_bSmiteLongHit3 = false;
bool g_bSmiteWideHit2 = false;
bool g_bHeroLongHit2 = false;

uint8_t g_abWalkThrough[4] = {0, 0, 0, 0};
bool g_bRunFirstStep = false;
bool g_bFreeRun = false;
bool g_bFreeWalk = false;
bool g_bFreeAttack = false;
bool g_bFreeSpell = false;
bool g_bDropConfirm = false;
uint8_t g_byActorDisplay = 0;
int32_t g_nFirstStepCount = 0;
uint32_t g_nKeyHoldTime = 0;
std::string g_strLastWhisperTarget;
uint8_t g_bFireSeriesBlocked = 0;
uint16_t g_nSeriesSkillId = 0;
int32_t g_nSeriesSkillNeed = 0;
uint8_t g_bSeriesSkillReady = 0;
WalkAwayAnchor g_WalkAwayAnchors[kWalkAwayAnchorCount];

namespace {
ActionHost* g_pActionHost = nullptr;

const cocos2d::Color4B kPurple(128, 0, 128, 255);
const cocos2d::Color4B kWhite(255, 255, 255, 255);
}  // namespace

void SetActionHost(ActionHost* host) { g_pActionHost = host; }
ActionHost* InstalledActionHost() { return g_pActionHost; }
ActionHost& GetActionHost() { return ZRHostOrAbsent<ActionHostAbsent>(g_pActionHost, "ZRProtocol", "ActionHost"); }

bool IsVending(const ZRActorObject* actor) {
    const auto* player = dynamic_cast<const ZRATHuman_Player*>(actor);
    return player != nullptr && player->m_bStallOpen != 0;
}

ZRProtocol::ZRProtocol(ZRService* parent) : ZRService(parent) {
    ZRMagicRecords::SetActive(&m_MagicRecords);
    const uint32_t now = GetElapsedMs();
    m_nActionTime = m_nMoveFailTime = m_nHeroSummonTime = m_nHeroRecallCheckTime = now;
    m_nDuraWarnTime = m_nAutoRepairTime = m_nPlayerPowerItemTime = m_nHeroPowerItemTime = now;
    m_nRankRequestTime = now;
}

ZRProtocol::~ZRProtocol() {
    ClearSkillLists();
    ZRSkill* skill = m_pSkill != nullptr ? m_pSkill : g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr;
    if (skill != nullptr && skill->RecordPool() == &m_poolMagicInfos) skill->SetRecordPool(nullptr);
    if (ZRMagicRecords::GetActive() == &m_MagicRecords) ZRMagicRecords::SetActive(nullptr);
    delete m_pOwnAttack;
}

ZRAttack& ZRProtocol::Attack() {
    if (g_pProtection != nullptr) return g_pProtection->m_attack;
    if (m_pOwnAttack == nullptr) m_pOwnAttack = new ZRAttack();
    return *m_pOwnAttack;
}

ZRAttack* ZRProtocol::CurrentAttack() {
    if (g_pProtection != nullptr) return &g_pProtection->m_attack;
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr ? &protocol->Attack() : nullptr;
}

uint32_t& ZRProtocol::LastAttackTime() { return Attack().m_nLastAttackTime; }

uint32_t& ZRProtocol::LastSpellTime() { return Attack().m_nLastSpellTime; }

uint32_t ZRProtocol::GetLastSpellTime() const {
    if (g_pProtection != nullptr) return g_pProtection->m_attack.m_nLastSpellTime;
    return m_pOwnAttack != nullptr ? m_pOwnAttack->m_nLastSpellTime : 0;
}

ZRMap* ZRProtocol::Map() const {
    if (m_pMap != nullptr) return m_pMap;
    return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
}

ZRSettings* ZRProtocol::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

ZRSound* ZRProtocol::Sound() const {
    if (m_pSound != nullptr) return m_pSound;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    return res != nullptr ? &res->m_sound : nullptr;
}

bool ZRProtocol::appDidFinishLaunch() {
    m_timerAutoPractice = {true, 250, 0};
    m_timerAutoOptions = {true, 16, 0};
    m_timerHero = {true, 250, 0};
    m_timerActorRecycle = {true, 1000, 0};
    return true;
}

void ZRProtocol::appWillTerminate() { m_MagicRecords.Clear(); }

void ZRProtocol::appClearResource(uint32_t startTime, bool full) {
    ZRService::appClearResource(startTime, full);
    m_MagicRecords.Trim(full ? 0 : 32);
    m_poolMagicInfos.Trim(full ? 0 : 128);
}

// ---- gates ----

bool ZRProtocol::CanSendAction(uint32_t now) {
    if (g_pLocalPlayer != nullptr && IsVending(g_pLocalPlayer)) return false;
    if (m_bActionPending) {
        if (now - m_nActionTime <= kActionPendingMs) return false;
        m_bActionPending = 0;
    }
    return true;
}

bool ZRProtocol::IsReadyForAction(uint32_t now, int32_t kind) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || IsVending(player) || GetActionHost().IsWeakNetwork()) return false;
    if (IsInPushWait(now)) return false;
    const bool queueEmpty = player->GetQueuedCount() == 0;
    const int32_t action = player->m_nCurAction;
    const bool walkOrRun = action == 1702010 || action == 1702012;
    switch (kind) {
    case 0: return player->IsActionIdle();
    case 1: return action != 1702005;
    case 2:
        if ((action == 0 || action == 1702009) && queueEmpty) return true;
        // A walk or run step is over once its duration has passed since it began.
        if (const auto* human = dynamic_cast<const ZRATHuman_Player*>(player))
            return queueEmpty && walkOrRun &&
                   int64_t(now) >= int64_t(human->m_nActionStart) + int64_t(human->m_nActionTotal);
        return false;
    case 3: return player->IsActionIdle() || (queueEmpty && walkOrRun && player->m_nFrame >= player->m_nFrameCount);
    case 4: return player->IsActionIdle() || (queueEmpty && player->m_nFrame + 1 >= player->m_nFrameCount);
    default: return false;
    }
}

namespace {
bool CheckInterval(ZRProtocol& p, uint32_t now, bool update, bool freeSwitch, uint32_t interval, uint32_t& last) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || IsVending(player)) return false;
    if (!freeSwitch && (player->m_nStateFlags & 0x60u) != 0) return false;
    if (interval < 300) p.m_actionSettings.ActionLockSwitch = false;
    if (now <= last + interval) return false;
    if (update) last = now;
    return true;
}
}  // namespace

bool ZRProtocol::CheckAttackInterval(uint32_t now, bool update) {
    const uint32_t interval = g_pLocalPlayer != nullptr ? GetAttackInterval(*g_pLocalPlayer) : 0;
    return CheckInterval(*this, now, update, g_bFreeAttack, interval, LastAttackTime());
}

bool ZRProtocol::CheckSpellInterval(uint32_t now, bool update) {
    if (g_pLocalPlayer == nullptr) return false;
    return CheckInterval(*this, now, update, g_bFreeSpell, GetSpellInterval(), LastSpellTime());
}

bool ZRProtocol::CanClickMove(uint32_t now) {
    if (m_bMoveFailHold) {
        if (int32_t(now - m_nMoveFailTime) < int32_t(kMoveFailHoldMs)) return false;
        m_bMoveFailHold = false;
    }
    return !g_bMapClearing;
}

bool ZRProtocol::AddSpellRecord(MagicRecord* record, int16_t& serial, uint32_t now) {
    return m_MagicRecords.Register(record, serial, now);
}

// ---- automatic movement ----

void ZRProtocol::AutoMoveTo(int32_t x, int32_t y) {
    m_bRouteActive = true;
    m_nRouteDestX = x;
    m_nRouteDestY = y;
    ZRMap* map = Map();
    if (map != nullptr) map->GetWalkPath().clear();
    bool found = false;
    if (map != nullptr && map->IsLoaded() && g_pLocalPlayer != nullptr) {
        // 64-bit counters: the cell may sit at the 32-bit edge (saturated link numbers).
        for (int64_t cy = int64_t(y) - 1; cy <= int64_t(y) + 1 && !found; ++cy) {
            for (int64_t cx = int64_t(x) - 1; cx <= int64_t(x) + 1; ++cx) {
                if (cx < 0 || cy < 0 || cx > INT32_MAX || cy > INT32_MAX) continue;
                const MapCell* cell = map->GetCell(int32_t(cx), int32_t(cy));
                if (cell == nullptr || !cell->IsWalkable()) continue;
                // Only this first free cell is tried; the search goes to (x, y) itself.
                const bool nearOk = !map->IsMapCellWalkable(x, y);
                found = map->GetLargeFinder().FindPath({g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY}, {x, y},
                                                       nearOk, map->GetWalkPath(), nullptr);
                if (!found) map->GetWalkPath().clear();
                cy = int64_t(y) + 1;
                break;
            }
        }
    }
    if (found) {
        AStar::Path& route = map->GetWalkPath();
        if (!route.empty()) route.pop_front();
        g_pFocusActor = nullptr;
        ClearDigAndButcher();
        GetActionHost().AddChatMessage(
            "自动移动至坐标(" + std::to_string(x) + ":" + std::to_string(y) + ")，点击屏幕任意点停止……", kPurple,
            kWhite);
        return;
    }
    StopAutoMove("自动移动坐标点(" + std::to_string(x) + ":" + std::to_string(y) + ")不可到达");
}

void ZRProtocol::ClearDigAndButcher() {
    m_bDigging = false;
    if (g_pProtection != nullptr) g_pProtection->m_attack.m_bCutMeat = false;
}

void ZRProtocol::StopAutoMove(const std::string& message) {
    if (!m_bRouteActive) return;
    m_bRouteActive = false;
    if (ZRMap* map = Map()) map->GetWalkPath().clear();
    m_nRouteDestX = m_nRouteDestY = -1;
    if (!message.empty()) GetActionHost().AddChatMessage(message, kPurple, kWhite);
}

namespace {
// A container cell emptied the way the refresh wants it: template index -1,
// slot byte 255, instance data reset.
void EmptyRefreshCell(CGameItem& item) {
    item.m_nTemplateIndex = -1;
    item.m_bySlot = 255;
    item.m_data.Reset();
}
}  // namespace

void ZRProtocol::ResetOnRefresh() {
    // 1: the shop's sell and buy modes end.
    if (g_pProtection != nullptr) {
        g_pProtection->m_shop.SetSellState(false);
        g_pProtection->m_shop.SetBuyState(false);
    }
    // 2: the tooltip goes, the windows marked to close on refresh close, the
    // automatic hunt stops, the refresh marker is set for the scripts, the
    // series skill is forgotten (the offered skill itself is the scene's,
    // cleared there).
    GetActionHost().HideTooltips();
    GetActionHost().CloseWindowsOnRefresh();
    if (g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0)
        g_pProtection->m_autoHunt.SetHunting(false, false, std::string());
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetBool(kRefreshMarker, true);
    g_bSeriesSkillFired = 0;
    m_nFireSeriesTime = 0;
    // 3: the ground items go (their labels back to the pool).
    if (ZRItem* items = ZRItem::GetInstance()) items->ClearGroundItems();
    // 4: the quest list.
    if (g_pProtection != nullptr) g_pProtection->m_task.ClearQuestRecord();
    // 5, 16: the skill lists; the joint lists are emptied too, so that none
    // names a record the skill service gives back to the pool.
    ClearSkillLists();
    // 6: the automatic functions start again.
    m_nPotionTime = 0;
    m_nNextPotionTick = 0;
    m_nNextPracticeTime = 0;
    m_nLastAutoSummonTime = 0;
    m_nHeroSummonTime = 0;
    m_nNextStepTime = 0;
    m_nQueuedSkillId = 0;
    // 7: the hero's anger values and a new hero record.
    g_nHeroEnergy = g_nHeroEnergyMax = g_nHeroEnergyKind = 0;
    g_bJointCharging = 0;
    g_nJointChargeStart = 0;
    if (g_pHeroInfo != nullptr) *g_pHeroInfo = HeroInfo();
    if (g_pProtection != nullptr) {
        // 6: the mall asks for its list again; 8: its six lists go.
        g_pProtection->m_mall.OnGameRefresh();
        // 9: the stall's held item, seller and cells.
        ZRStall& stall = g_pProtection->m_stall;
        stall.m_tempItem.Clear();
        stall.m_nViewedSeller = 0;
        stall.m_ownSlots.ClearAll();
        stall.ResetSelected();
    }
    // 10: the treasure box.
    if (g_pProtection != nullptr) {
        ZRBox& box = g_pProtection->m_box;
        box.m_nState = ZRBox::kIdle;
        box.m_nCurIndex = -1;
        box.m_nResultIndex = -1;
    }
    // 11: every sound stops and the music is forgotten; the map description
    // the server sends after the refresh starts it again.
    GetActionHost().StopAllSounds();
    // 12: targets and held keys.
    g_moveTargetX = -1;
    g_pFocusActor = nullptr;
    g_pMagicTarget = nullptr;
    g_pMouseActor = nullptr;
    if (GetActionHost().HasMainScreen()) GetActionHost().ClearPressedKeys();
    // 13-15: pending action, the held switches and the attack-mode flags.
    m_bActionPending = 0;
    m_astrGuildNames[0].clear();
    m_astrGuildNames[1].clear();
    g_bMapClearing = false;
    g_bMapSwitchWait = false;
    g_nMapClearingTime = 0;
    GetActionHost().ClearReconnectLogin();
    g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
    g_bSmiteLongHit2 = g_bSmiteLongHit3 = g_bSmiteWideHit2 = g_bHeroLongHit2 = false;
    m_nLastGdValue = 0;
    m_bMoveFailHold = false;
    m_bDigging = false;
    m_bFireHit = m_bPursueHit = m_bLongHit = m_bWideHit = m_bCrsHit = m_bSquHit = m_bTwinHit = m_bPowerHit = 0;
    m_nHeroLongHitParam = 0;
    if (ZRSkill* skill = SkillService()) skill->m_mapInscriptions.clear();
    if (g_pProtection != nullptr) g_pProtection->m_protectTimers = {};
    // 17: the worn items, the bag, the hero's worn items and bag, the storage
    // and the two short lists.
    for (CGameItem& item : g_EquipItems) EmptyRefreshCell(item);
    if (ZRBag* bag = ZRBag::GetInstance()) bag->ClearAllItem();
    for (CGameItem& item : g_EquipItemsSecond) EmptyRefreshCell(item);
    for (CGameItem& item : g_HeroItems) EmptyRefreshCell(item);
    for (CGameItem& item : g_ItemList) EmptyRefreshCell(item);
    for (CGameItem& item : g_ItemShortListA) EmptyRefreshCell(item);
    for (CGameItem& item : g_ItemShortListB) EmptyRefreshCell(item);
    ClearRefineEntries();
    // 18: the quests again, the bag's item slots, the scene's actors, the
    // ground items again, the event images, the team; the scene's objects
    // at the very end.
    if (g_pProtection != nullptr) g_pProtection->m_task.ClearQuestRecord();
    if (ZRBag* bag = ZRBag::GetInstance()) bag->m_itemComps.Resize(0);
    GetActionHost().ClearSceneActors();
    if (ZRItem* items = ZRItem::GetInstance()) items->ClearGroundItems();
    if (ZREvent* events = g_pEngine != nullptr ? g_pEngine->getEvent() : nullptr) events->ReleaseAll();
    if (g_pProtection != nullptr) {
        g_pProtection->m_team.ClearTeam();
        // The player's guild state goes with the rest of the game state.
        g_pProtection->m_guild.LeaveGuild();
    }
    // The history of sent chat lines belongs to the game that ended.
    ClearSentChatLines();
    // Last, the scene's objects.
    GetActionHost().CleanSceneObjects();
}

void ZRProtocol::ProcessActMsg(uint32_t now, CBaseMessage& message) {
    const uint64_t value = message.ReadUInt64();
    const uint8_t on = 1;
    const int32_t id = message.GetId();
    const char* description = GetMessageDescription(id);
    const char* name = GetMessageName(id);
    // The scripts see every action first; a missing handler is logged by the call.
    GetActionHost().CallActMsgScript(id, int32_t(uint32_t(value)), description != nullptr ? description : "",
                                     name != nullptr ? name : "");
    ZRActorObject* player = g_pLocalPlayer;
    switch (id) {
    case 1701001:
        if (value != 0 && value != m_nLastGdValue) {
            m_nLastGdValue = value;
            m_bActionPending = 0;
        }
        break;
    case 1701002: m_bFireHit = on; break;
    case 1701003: m_bFireHit = 0; break;
    case 1701004:
        g_bHeroLongHit2 = true;
        m_nHeroLongHitParam = int32_t(uint32_t(value));
        break;
    case 1701005: g_bHeroLongHit2 = false; break;
    case 1701006: m_bPursueHit = on; break;
    case 1701007: m_bPursueHit = 0; break;
    case 1701008: g_bSmiteLongHit2 = true; break;
    case 1701009: g_bSmiteLongHit2 = false; break;
    case 1701010: g_bSmiteLongHit3 = true; break;
    case 1701011: g_bSmiteLongHit3 = false; break;
    case 1701012:
        g_bSmiteWideHit2 = true;
        GetHumanServices().PlaySoundFile("s6-1.wav");
        break;
    case 1701013: g_bSmiteWideHit2 = false; break;
    case 1701014: g_bSmiteHitArmed = true; break;
    case 1701015: g_bSmiteHitArmed = false; break;
    case 1701016: g_bSmiteLongHitArmed = true; break;
    case 1701017: g_bSmiteLongHitArmed = false; break;
    case 1701018: g_bSmiteWideHitArmed = true; break;
    case 1701019: g_bSmiteWideHitArmed = false; break;
    case 1701020: m_bLongHit = on; break;
    case 1701021: m_bLongHit = 0; break;
    case 1701022: m_bWideHit = on; break;
    case 1701023: m_bWideHit = 0; break;
    case 1701024: m_bCrsHit = on; break;
    case 1701025: m_bCrsHit = 0; break;
    case 1701026: m_bSquHit = on; break;
    case 1701027: m_bSquHit = 0; break;
    case 1701028:
        m_bTwinHit = on;
        if (player != nullptr && Effects() != nullptr) {
            ZRSkill* skills = SkillService();
            const MagicInfo* twin = skills != nullptr ? skills->FindSkillOfType(0, 43) : nullptr;
            if (twin != nullptr)
                Effects()->PlayOnActor(nullptr, now, SkillEffectIdOf(*twin), 0, 0, player->m_nObjectId, player->m_nDir);
        }
        break;
    case 1701029: m_bTwinHit = 0; break;
    case 1701030: m_bPowerHit = on; break;
    case 1701031:
        if (player != nullptr && Effects() != nullptr)
            Effects()->PlayOnActor(nullptr, now, 6000, 3, 0, player->m_nObjectId, player->m_nDir);
        break;
    case 1701032:
        if (player != nullptr) m_bDigging = true;
        break;
    case 1701034:
        // An inscription turned on: read again from the body's start, kept
        // under its skill id until one attack request takes it.
        if (ZRSkill* skill = SkillService()) {
            message.SeekToBody();
            CMSG_MS_AMPLIFIER_ACTIVE active;
            active.Read(message);
            skill->m_mapInscriptions[active.m_wSkillId] = {active.m_wSkillId, active.m_nValue1, active.m_nValue2};
        }
        break;
    default: break;
    }
}

void ZRProtocol::OnMapDescription(CBaseMessage& message) {
    CMSG_MS_MAPDESCRIPTION description;
    description.Read(message);
    g_strMapTitle = GbkToUtf8(description.m_strDescription);
    ZRSound* sound = Sound();
    if (sound == nullptr) return;
    // A map without music also forgets the last map's, so that the music
    // switch does not bring it back here.
    if (description.m_nMusic == -1)
        sound->ForgetBackgroundMusic();
    else
        sound->PlayBackgroundMusic(fmt::format("{}.wav", description.m_nMusic));
}
