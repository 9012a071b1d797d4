/*
 * Turns queued messages and the local player's own requests into the state of one actor on the
 * map: its cell, direction, running action, flags, magic data and sounds. PushMsg stores copies,
 * TakeDueMessages takes them out while no action runs, and DecodeActionMsg reads the body, sets
 * the action and calls BeginAction. EndAction clears the action, which lets the next queued
 * message in. Own requests first pass through RewriteOwnRequest, which gives them the form of a
 * server action so that both kinds share one decoding path. The resource, map, settings, rules and
 * effects pointers are shared by all actors and are tested for null before use.
 */
#include "world/ZRActorObject.h"
#include "world/ZRActorBits.h"
#include "settings/ValueOptions.h"

#include <algorithm>
#include <cmath>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCSprite.h"
#include "messages/MessageIdConstants.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRAnimationRender.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// These three are borrowed pointers set by SetServices. While one is null, the matching accessor
// below falls back to g_pEngine.
ZRRes* g_pActorRes = nullptr;
ZRMap* g_pActorMap = nullptr;
ZRSettings* g_pActorSettings = nullptr;
// Rules and effects have no engine fallback: while they are null, the steps that need them are
// skipped or use a default such as skill level 0.
IActorRules* g_pActorRules = nullptr;
IActorEffects* g_pActorEffects = nullptr;

constexpr uint32_t kStateRedName = 0x8000;
using namespace actorbits;
// A change of this state bit, in either direction, is what makes SetStateFlags play the effect
// with the id below.
constexpr uint32_t kStateEffect75 = 0x80000;
constexpr int32_t kStateEffectId = 75;
const char* const kOptionHideCorpse = "CXX-基础-隐藏尸体";

ZRRes* ActorRes() {
    if (g_pActorRes) return g_pActorRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}

// The order is the pointer that was set, then the settings of the resource object, then those of
// the engine. Once a resource object exists its answer is final, even if it is null.
ZRSettings* ActorSettings() {
    if (g_pActorSettings) return g_pActorSettings;
    if (ZRRes* res = ActorRes()) return res->GetSettings();
    return g_pEngine ? g_pEngine->getSettings() : nullptr;
}

ZRMap* ActorMap() {
    if (g_pActorMap) return g_pActorMap;
    return g_pEngine ? g_pEngine->getMap() : nullptr;
}

using zrsvc::OptionOn;

// A message body read from its start; a cut or malformed body leaves the
// fields after the fault at their defaults. The position is rewound after.
template <class Body>
void ReadActorBody(ZRClientMessage& message, Body& body) {
    message.SeekToBody();
    // Only a thrown const char* is swallowed here; an exception of another type goes on to the
    // caller.
    try {
        body.Read(message);
    } catch (const char*) {
    }
    message.SeekToBody();
}

// Integer division drops the last three digits, so 1601000 to 1601999 all count as own requests.
bool IsOwnRequestId(int32_t id) { return id / 1000 == 1601; }

// These ids share the CMSG_MS_MOVE body. TURN and ALIVE belong here because of that body, although
// IsMoving does not count them as movement.
bool IsMoveFamily(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_HORSERUN:
        case MSG_MS2C_ACT_RUSHKUNG:
        case MSG_MS2C_ACT_BACKSTEP:
        case MSG_MS2C_ACT_TURN:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_ALIVE: return true;
        default: return false;
    }
}

// These ids carry a CMSG_MS_RUSHEX body, which gives no feature or state flags, so the actor keeps
// the ones it has.
bool IsRushFamily(int32_t id) {
    return id == MSG_MS2C_ACT_RUSH || id == MSG_MS2C_ACT_RUSHEX || id == MSG_MS2C_ACT_PUSHEX;
}

// For these attacks the cell in the message is the target, not the place of the attacker;
// DecodeActionMsg therefore leaves the actor where it stands.
bool IsSpecialAttack(int32_t id) {
    return id == MSG_MS2C_ACT_WWJATTACK || id == MSG_MS2C_ACT_WSJATTACK || id == MSG_MS2C_ACT_WTJATTACK;
}


// The server action an attack request of the local player plays as; 0 for
// other ids.
int32_t AttackActionOf(int32_t request) {
    switch (request) {
        case MSG_C2MS_ACT_PURSUEHIT: return MSG_MS2C_ACT_PURSUEHIT;
        case MSG_C2MS_ACT_SUQHIT: return MSG_MS2C_ACT_SUQHIT;
        case MSG_C2MS_ACT_SMITEHIT: return MSG_MS2C_ACT_SMITEHIT;
        case MSG_C2MS_ACT_HIT: return MSG_MS2C_ACT_HIT;
        case MSG_C2MS_ACT_HEAVYHIT: return MSG_MS2C_ACT_HEAVYHIT;
        case MSG_C2MS_ACT_BIGHIT: return MSG_MS2C_ACT_BIGHIT;
        case MSG_C2MS_ACT_POWERHIT: return MSG_MS2C_ACT_POWERHIT;
        case MSG_C2MS_ACT_LONGHIT: return MSG_MS2C_ACT_LONGHIT;
        case MSG_C2MS_ACT_HERO_LONGHIT2: return MSG_MS2C_ACT_HERO_LONGHIT2;
        case MSG_C2MS_ACT_WIDEHIT: return MSG_MS2C_ACT_WIDEHIT;
        case MSG_C2MS_ACT_FIREHIT: return MSG_MS2C_ACT_FIREHIT;
        case MSG_C2MS_ACT_CRSHIT: return MSG_MS2C_ACT_CRSHIT;
        case MSG_C2MS_ACT_TWNHIT: return MSG_MS2C_ACT_TWNHIT;
        case MSG_C2MS_ACT_SMITELONGHIT: return MSG_MS2C_ACT_SMITELONGHIT;
        case MSG_C2MS_ACT_SMITEWIDEHIT: return MSG_MS2C_ACT_SMITEWIDEHIT;
        case MSG_C2MS_ACT_SMITELONGHIT2: return MSG_MS2C_ACT_SMITELONGHIT2;
        case MSG_C2MS_ACT_SMITEWIDEHIT2: return MSG_MS2C_ACT_SMITEWIDEHIT2;
        case MSG_C2MS_ACT_SMITELONGHIT3: return MSG_MS2C_ACT_SMITELONGHIT3;
        default: return 0;
    }
}

// The message keeps its header and stream mode; its body becomes `body`.
template <class Body>
void ReplaceBody(ZRClientMessage& message, int32_t id, const Body& body) {
    const uint8_t mode = message.GetMode();
    message.Reset(false);
    message.SetMode(mode);
    message.SetId(id);
    body.Write(message);
    message.SeekToBody();
}

// The keys text lists single numbers and "a..b" ranges separated by commas, in the form
// IntInListText takes.
struct FootstepRule {
    const char* keys;
    int32_t sound;
};

// Tried from the top, and the first matching row ends the search. Key 340 falls in 330..349 and
// gives 9. Later steps of FootstepSoundFor can still replace the result.
const FootstepRule kFootstepRules[] = {
    {"330..349,450..454,550..554,750..754,950..954,1250..1254,1400..1424,1455..1474,1500..1524,1550..1574", 9},
    {"250..254,1005..1009,1050..1054,1060..1064,1450..1454,1650..1654", 13},
    {"605..609,650..654,660..664,2000..2049,3025..3049,2400..2424,4625..4649,4675..4678", 5},
    {"1825..1924,2150..2174,3075..3099,3325..3349,3375..3399", 21},
    {"3230,3231,3246,3277", 17},
    {"3780..3799", 17},
};
}  // namespace

// The pointers are kept as given and apply to every actor at once. Passing null brings back the
// engine fallback for that service.
void ZRActorObject::SetServices(ZRRes* res, ZRMap* map, ZRSettings* settings) {
    g_pActorRes = res;
    g_pActorMap = map;
    g_pActorSettings = settings;
}
void ZRActorObject::SetRules(IActorRules* rules) { g_pActorRules = rules; }
IActorRules* ZRActorObject::GetRules() { return g_pActorRules; }
void ZRActorObject::SetEffects(IActorEffects* effects) { g_pActorEffects = effects; }
IActorEffects* ZRActorObject::GetEffects() { return g_pActorEffects; }
ZRRes* ZRActorObject::ServiceRes() { return ActorRes(); }
ZRMap* ZRActorObject::ServiceMap() { return ActorMap(); }
ZRSettings* ZRActorObject::ServiceSettings() { return ActorSettings(); }

// The label and the bars are borrowed from the resource pools, and the kind decides which label
// pool is used. Without a resource object they are not acquired here.
ZRActorObject::ZRActorObject(int32_t kind) : m_nKind(kind) {
    m_Feature.Init();
    m_Feature.m_wValue7 = kRaceHuman;
    m_TransformFeature.Init();
    m_Ability.Clear();
    // With a load factor of 1, eight buckets take at least eight entries before the table has to
    // grow.
    m_EffectRenders.max_load_factor(1.0f);
    m_EffectRenders.rehash(8);
    if (ZRRes* res = ActorRes()) {
        m_pNameLabel = kind == kKindNpc ? res->AcquireNpcLabel() : res->AcquireTextLabel();
        if (m_pNameLabel) {
            m_pNameLabel->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::TOP);
            m_pNameLabel->setAnchorPoint(cocos2d::Vec2(0, 1));
        }
        m_pHpBarBack = res->AcquireBarBackground();
        m_pHpBar = res->AcquireBloodBar(ZRResPools::kBarRed);
    }
}

ZRActorObject::~ZRActorObject() {
    m_MsgQueue.clear();
    ClearBuffIcons();
    ReleaseLabels();
    for (AnimSlot& slot : m_TitleSlots) slot.Release();
}

// Hands the pooled nodes back. The name label must return to the pool the constructor took it
// from, so m_nKind has to stay the same for the life of the actor. Without a resource object
// nothing is returned.
void ZRActorObject::ReleaseLabels() {
    ZRRes* res = ActorRes();
    if (!res) return;
    if (m_nKind == kKindNpc)
        res->ReleaseNpcLabel(m_pNameLabel);
    else
        res->ReleaseTextLabel(m_pNameLabel);
    res->ReleaseTextLabel(m_pCampLabel);
    res->ReleaseTextLabel(m_pChatLabel);
    res->ReleaseTextLabel(m_pExtraLabel);
    if (m_pHpBarBack) {
        // Passing false detaches the node without stopping its actions, since it goes back to the
        // pool for reuse. Clearing the pointer afterwards keeps a second call from putting the
        // same node in the pool twice.
        m_pHpBarBack->removeFromParentAndCleanup(false);
        res->m_pools.m_barBackgrounds.push_back(m_pHpBarBack);
        m_pHpBarBack = nullptr;
    }
    res->ReleaseBloodBar(m_pHpBar);
}

// ---------------------------------------------------------------- virtual operations

const std::string& ZRActorObject::GetTitle() { return m_strTitle; }
// Empty defaults for subclasses to override. DecodeActionMsg calls BeginAction on whatever actor
// it decodes for, so the base needs a version that does nothing.
void ZRActorObject::ProcessMsgQueue(uint32_t) {}
void ZRActorObject::UpdateAction(uint32_t, int32_t) {}
void ZRActorObject::ProcessInstantMsgs(uint32_t) {}
void ZRActorObject::BeginAction(uint32_t, int32_t) {}

// Ends the running action and so reopens the queue, because TakeDueMessages only works while
// m_nCurAction is 0. For the local player, a rush, backstep or push also records the end time and
// a cooldown in globals; the cooldown is 0 when there are no settings.
void ZRActorObject::EndAction(uint32_t now) {
    if (IsLocalPlayer() && (m_nCurAction == MSG_MS2C_ACT_RUSH || m_nCurAction == MSG_MS2C_ACT_BACKSTEP ||
                            m_nCurAction == MSG_MS2C_ACT_PUSHEX)) {
        g_nActionEndTime = now;
        ZRSettings* settings = ActorSettings();
        int32_t cooldown = 0;
        if (settings) {
            const auto& skill = settings->m_setupJson.skill;
            if (m_nCurAction == MSG_MS2C_ACT_RUSH)
                cooldown = skill.tdd_rush;
            else if (m_nCurAction == MSG_MS2C_ACT_BACKSTEP)
                cooldown = skill.tdd_backstep;
            else
                cooldown = skill.tdd_pushex;
        }
        g_nActionCooldown = cooldown;
    }
    // Must run before m_nCurAction is cleared. The finished action is remembered only while a move
    // target with a positive x exists; otherwise 0 is stored.
    m_nLastAction = g_moveTargetX > 0 ? m_nCurAction : 0;
    m_nCurAction = 0;
    m_nActionTime = 0;
}

void ZRActorObject::ReleaseFrames(uint32_t, bool release) {
    if (release) m_pBodyFrame = nullptr;
}

// Copies the decoded feature into the fields used elsewhere. Other races leave at once and keep
// their earlier sex, feature word and extras.
void ZRActorObject::ApplyFeature() {
    if (GetRace() != kRaceHuman) return;
    const int32_t sex = m_Feature.m_byValue10;
    if (sex != m_nSex) {
        // Stored before the windows are refreshed, so a refresh that reads the sex from this actor
        // gets the new one.
        m_nSex = sex;
        IWorldHost* host = GetWorldHost();
        if (host && IsLocalPlayer()) host->RefreshScriptWindow("角色");
        // The hero is recognised by its object id. The test against 0 keeps an actor with id 0
        // from being taken for the hero while there is none.
        if (host && g_pHeroInfo && g_pHeroInfo->m_nHeroId != 0 &&
            g_pHeroInfo->m_nHeroId == m_nObjectId) {
            host->UpdateHeroIcon();
            host->RefreshScriptWindow("英雄");
        }
    }
    m_nSex = sex;
    m_nFeatureWord = m_Feature.m_nValue9;
    TakeAppearanceExtras(m_Feature);
}

void ZRActorObject::TakeAppearanceExtras(const ActorFeature& feature) {
    m_nHonourLevel1 = feature.m_byValue16;
    m_nHonourLevel2 = feature.m_byValue17;
    m_nHonourLevel3 = feature.m_byValue18;
    m_nLineValue1 = feature.m_wValue19;
    m_nLineValue2 = feature.m_wValue20;
    m_bGreenPoint = feature.m_byValue21;
}

// Turns an own request into the server action it would cause, so that it plays without waiting for
// an answer. False means a walk or run was refused and the message is unchanged. True covers both
// a rewritten message and an id that needs no rewriting. In each rewriting case the request is
// copied to m_OwnRequest first, because ReplaceBody discards the original body.
bool ZRActorObject::RewriteOwnRequest(ZRClientMessage& message) {
    const int32_t id = message.GetId();
    IWorldHost* host = GetWorldHost();
    IActorRules* rules = g_pActorRules;
    switch (id) {
        case MSG_C2MS_ACT_HORSERUN:
        case MSG_C2MS_ACT_TURN:
        case MSG_C2MS_ACT_WALK:
        case MSG_C2MS_ACT_RUN: {
            CMSG_CLIENT_MOVE request;
            ReadActorBody(message, request);
            // A walk is judged by its target cell alone, a run by its start and target cells.
            // Without a host both are refused, while turns and horse runs are not checked here.
            if (id == MSG_C2MS_ACT_WALK && !(host && host->CanWalk(request.m_nX, request.m_nY))) return false;
            if (id == MSG_C2MS_ACT_RUN && !(host && host->CanRun(m_nCellX, m_nCellY, request.m_nX, request.m_nY)))
                return false;
            m_OwnRequest.CopyFrom(message);
            // Only direction and cell are filled in. The feature and state fields stay as
            // constructed, which is why DecodeActionMsg must not take them from a rewritten move.
            CMSG_MS_MOVE move;
            move.m_byDir = request.m_byDir;
            move.m_nX = request.m_nX;
            move.m_nY = request.m_nY;
            const int32_t newId = id == MSG_C2MS_ACT_HORSERUN ? MSG_MS2C_ACT_HORSERUN
                                  : id == MSG_C2MS_ACT_TURN   ? MSG_MS2C_ACT_TURN
                                  : id == MSG_C2MS_ACT_WALK   ? MSG_MS2C_ACT_WALK
                                                              : MSG_MS2C_ACT_RUN;
            ReplaceBody(message, newId, move);
            return true;
        }
        case MSG_C2MS_ACT_SITDOWN: {
            CMSG_CLIENT_MOVE request;
            ReadActorBody(message, request);
            m_OwnRequest.CopyFrom(message);
            CMSG_MS_DIGDOWN sit;
            sit.m_byDir = request.m_byDir;
            sit.m_nX = request.m_nX;
            sit.m_nY = request.m_nY;
            ReplaceBody(message, MSG_MS2C_ACT_SITDOWN, sit);
            return true;
        }
        case MSG_C2MS_ACT_SPELL: {
            CMSG_CLIENT_SPELL request;
            ReadActorBody(message, request);
            m_OwnRequest.CopyFrom(message);
            // Later choices override earlier ones: the direction of the request, then towards the
            // magic target, then the current facing for special cast skills, and last towards the
            // mouse cell when IsMagicUnlocked accepts the skill.
            int32_t dir = request.m_byDir;
            if (g_pMagicTarget)
                dir = DirectionFromOffset(static_cast<float>(m_nCellX), static_cast<float>(m_nCellY),
                                          static_cast<float>(g_pMagicTarget->m_nCellX),
                                          static_cast<float>(g_pMagicTarget->m_nCellY), true);
            if (rules && rules->IsSpecialCastSkill(request.m_wMagicId)) dir = m_nDir;
            if (rules && rules->IsMagicUnlocked(request.m_wMagicId)) {
                // Without a host the mouse cell stays 0,0, and the spell then faces that corner of
                // the map.
                int32_t mouseX = 0, mouseY = 0;
                if (host) host->GetMouseCell(mouseX, mouseY);
                dir = DirectionFromOffset(static_cast<float>(m_nCellX), static_cast<float>(m_nCellY),
                                          static_cast<float>(mouseX), static_cast<float>(mouseY), true);
            }
            CMSG_MS_SPELL spell;
            spell.m_nTargetX = request.m_nTargetX;
            spell.m_nTargetY = request.m_nTargetY;
            // The two ids must not be swapped. The skill level is looked up by m_wMagicId, while
            // decoding finds the magic record by m_nMagicId, which comes from m_nValue3 of the
            // request.
            spell.m_nValue1 = request.m_wMagicId;
            spell.m_bySkillLevel = static_cast<uint8_t>(rules ? rules->GetSkillLevel(request.m_wMagicId) : 0);
            spell.m_byValue3 = m_nSpellMode;
            spell.m_nMagicId = request.m_nValue3;
            spell.m_byDir = static_cast<uint8_t>(dir);
            ReplaceBody(message, MSG_MS2C_ACT_SPELL, spell);
            return true;
        }
        default: break;
    }
    const int32_t attack = AttackActionOf(id);
    if (attack == 0) return true;  // not rewritten: decoded as it stands
    CMSG_CLIENT_ATTACK request;
    ReadActorBody(message, request);
    m_OwnRequest.CopyFrom(message);
    CMSG_MS_ATTACK hit;
    hit.m_byDir = request.m_byDir;
    hit.m_nX = request.m_nX;
    hit.m_nY = request.m_nY;
    hit.m_wSkillId = request.m_wSkillId;
    hit.m_nSkillLevel = request.m_nSkillLevel;
    hit.m_nValue1 = request.m_nValue1;
    hit.m_nValue2 = request.m_nValue2;
    // This byte arrives in m_Magic.m_nMagicLevel when the rewritten attack is decoded.
    hit.m_nValue3 = rules ? rules->GetLearnedSkillByte(request.m_wSkillId) : 0;
    ReplaceBody(message, attack, hit);
    return true;
}

// Applies one message to the actor. The first pass takes feature and flags or rewrites an own
// request, the second takes direction, cell and magic data, and then the action starts. Death and
// skeleton are handled after that block, because an actor that is already dead skips it.
void ZRActorObject::DecodeActionMsg(uint32_t now, ZRClientMessage& message) {
    // A request is rewritten in place: a message lent read-only gets its own bytes.
    if (message.IsAttached()) message.Assign(message.GetData(), message.GetLength());
    message.SeekToBody();
    // Saved for every message, even one that does not move the actor, so after an attack on the
    // spot the previous and current cells are equal.
    m_nPrevCellX = m_nCellX;
    m_nPrevCellY = m_nCellY;
    int32_t id = message.GetId();
    const bool local = IsLocalPlayer();
    IWorldHost* host = GetWorldHost();

    // Must come before the m_bDead test below: a dead actor would otherwise skip the message that
    // revives it.
    if (id == MSG_MS2C_ACT_ALIVE) {
        if (local && host) host->MarkLocalPlayerChanged();
        m_bDead = 0;
        m_bCorpseGone = 0;
    }

    if (!m_bDead) {
        CMSG_MS_MOVE move;
        // Feature and flags are taken in this first pass only, when the id is still the received
        // one. A rewritten own move carries neither, and taking them in the second pass would
        // overwrite the actor's look and state.
        if (IsMoveFamily(id)) {
            ReadActorBody(message, move);
            m_Feature.CopyFrom(move.m_feature);
            // A backstep leaves the stored flags alone, yet the health number switch on the next
            // line still follows the value in its message.
            if (id != MSG_MS2C_ACT_BACKSTEP) SetStateFlags(static_cast<uint32_t>(move.m_nValue1));
            m_bHealthNumberOn = (static_cast<uint32_t>(move.m_nValue1) & kStateHealthNumber) ? 1 : 0;
        } else if (IsRushFamily(id)) {
            CMSG_MS_RUSHEX rush;
            ReadActorBody(message, rush);
            m_nRushCells = rush.m_byValue1;
            // The rush body brings no flags, so the switch is derived from the ones already
            // stored.
            m_bHealthNumberOn = (m_nStateFlags & kStateHealthNumber) ? 1 : 0;
        } else if (id == MSG_MS2C_ACT_DIGUP) {
            message.SeekToBody();
        } else if (local && id >= MSG_C2MS_ACT_PURSUEHIT && id <= MSG_C2MS_ACT_HERO_LONGHIT2) {
            // A refused step returns before any action is set, so m_nCurAction stays 0 and the
            // loop in TakeDueMessages goes straight on to the next due message.
            if (!RewriteOwnRequest(message)) return;
            // The rewrite changed the id, and the branches below test for server actions.
            id = message.GetId();
        }

        auto setCell = [this](int32_t x, int32_t y) {
            m_nCellX = x;
            m_nCellY = y;
        };
        if (IsMoveFamily(id)) {
            // Read again: a rewritten own move was not read above.
            ReadActorBody(message, move);
            SpawnMoveEffects();
            m_nDir = move.m_byDir;
            // A revived local player keeps its present cell; other actors take the one in the
            // message.
            if (!(id == MSG_MS2C_ACT_ALIVE && local)) setCell(move.m_nX, move.m_nY);
            if (g_pActorRules && g_pActorRules->IsNameColourRecheck()) m_bNameColorDirty = 1;
        } else if (IsRushFamily(id)) {
            CMSG_MS_RUSHEX rush;
            ReadActorBody(message, rush);
            SpawnMoveEffects();
            m_nDir = rush.m_byDir;
            setCell(rush.m_nX, rush.m_nY);
        } else if (id == MSG_MS2C_ACT_SITDOWN || id == MSG_MS2C_ACT_DIGDOWN) {
            CMSG_MS_DIGDOWN sit;
            ReadActorBody(message, sit);
            m_nDir = sit.m_byDir;
            setCell(sit.m_nX, sit.m_nY);
        } else if (id == MSG_MS2C_ACT_SPELL) {
            CMSG_MS_SPELL spell;
            ReadActorBody(message, spell);
            m_nDir = spell.m_byDir;
            // Only the low 16 bits form the key, so 65537 would look up record 1.
            const uint16_t key = static_cast<uint16_t>(spell.m_nMagicId);
            ZRMagicRecords* records = ZRMagicRecords::GetActive();
            if (MagicRecord* record = records ? records->Find(key) : nullptr) {
                // The record is copied so that the values of this cast go into the actor's own
                // copy, and Find is paired with Release. If no record is found, m_Magic keeps the
                // data of the previous cast.
                m_Magic = *record;
                m_Magic.m_nMagicSubLevel = spell.m_bySkillLevel;
                m_Magic.m_nMagicLevel = spell.m_byValue4;
                m_Magic.m_nMagicExtra1 = spell.m_byValue3;
                m_Magic.m_nSpellFired = -1;
                records->Release(key);
            }
        } else if (id == MSG_MS2C_ACT_DIGUP) {
            CMSG_MS_DIGUP dig;
            ReadActorBody(message, dig);
            m_nDir = dig.m_byDir;
            setCell(dig.m_nX, dig.m_nY);
            // Assigned directly rather than through SetStateFlags, so no state effect is played
            // here.
            m_nStateFlags = static_cast<uint32_t>(dig.m_nValue2);
        } else if (id == MSG_MS2C_ACT_FLYAXE || id == MSG_MS2C_ACT_81 || id == MSG_MS2C_ACT_82 ||
                   id == MSG_MS2C_ACT_83) {
            CMSG_MS_FLYAXE axe;
            ReadActorBody(message, axe);
            m_nDir = axe.m_byDir;
            setCell(axe.m_nX, axe.m_nY);
        } else if (id == MSG_MS2C_ACT_LIGHTING || id == MSG_MS2C_ACT_LIGHTING_1 || id == MSG_MS2C_ACT_LIGHTING_2 ||
                   id == MSG_MS2C_ACT_LIGHTING_3) {
            CMSG_MS_LIGHTING light;
            ReadActorBody(message, light);
            m_nDir = light.m_byDir;
            setCell(light.m_nX, light.m_nY);
        } else if (id == MSG_MS2C_ACT_STRUCK_EX) {
            CMSG_MS_STRUCK_EX struck;
            ReadActorBody(message, struck);
            m_nStruckKind = struck.m_byHitStyle;
            // Low levels are held longer: level 10 gives 5 * (40 - 10) = 150. Level 24 gives
            // exactly 80, and higher levels stay at that minimum.
            const double hold = std::round(5.0 * (40.0 - static_cast<double>(m_Ability.m_nLevel)));
            m_nStruckHold = static_cast<int32_t>(std::max(80.0, hold));
        } else if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH) {
            CMSG_MS_DEATH death;
            ReadActorBody(message, death);
            m_nDir = death.m_byDir;
            setCell(death.m_nX, death.m_nY);
            m_Ability.m_nMP = death.m_nValue2;
        } else if (ZRActorObject::IsPlainAttackId(id) || IsSpecialAttack(id)) {
            CMSG_MS_ATTACK hit;
            ReadActorBody(message, hit);
            m_nDir = hit.m_byDir;
            if (!IsSpecialAttack(id)) {
                SpawnMoveEffects();
                setCell(hit.m_nX, hit.m_nY);
            } else {
                // The cell of a special attack is stored as the spell target, and m_nCellX and
                // m_nCellY stay as they are.
                m_Magic.m_nSpellTargetX = hit.m_nX;
                m_Magic.m_nSpellTargetY = hit.m_nY;
            }
            m_Magic.m_nAttackSkillId = hit.m_wSkillId;
            m_Magic.m_nAttackMagicId = hit.m_nValue1;
            m_Magic.m_nMagicSubLevel = hit.m_nSkillLevel;
            m_Magic.m_nMagicLevel = hit.m_nValue3;
        }

        // Set for any id that gets here, including one no branch above has decoded. EndAction
        // clears m_nCurAction but leaves m_nActionStartId, which therefore still names the last
        // action started.
        m_nCurAction = id;
        m_nActionStartId = id;
        m_nActionTime = static_cast<int32_t>(now);
        BeginAction(now, message.m_nArrivalTime);
    }

    message.SeekToBody();
    // Read outside the block above so that a death message also reaches an actor that is already
    // dead, updating its corpse flag and MP.
    if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH) {
        CMSG_MS_DEATH death;
        ReadActorBody(message, death);
        // Tested before m_bDead is set, so the host is told of the first death and not of repeated
        // ones.
        if (local && !m_bDead && host) host->MarkLocalPlayerChanged();
        m_bDead = 1;
        // The flag is only ever raised here; a later death message without it does not lower it.
        // ALIVE clears it.
        if (death.m_byFlag != 0) m_bCorpseGone = 1;
        m_Ability.m_nMP = death.m_nValue2;
    } else if (id == MSG_MS2C_ACT_SKELETON) {
        m_nCurAction = id;
        m_nActionStartId = id;
        m_nActionTime = static_cast<int32_t>(now);
        BeginAction(now, message.m_nArrivalTime);
    }
    PlayActionSound();
}

// Picks a sound in layers, where each later match replaces the earlier one: ground key, then
// middle tile, then object. Key 340 gives 9, middle tile 50 resets that to 1, and object 230 makes
// it 5. If nothing matches, the result is 1.
int32_t ZRActorObject::FootstepSoundFor(int32_t key, int32_t middle, int32_t object) {
    int32_t sound = 1;
    bool matched = false;
    for (const FootstepRule& rule : kFootstepRules) {
        if (IntInListText(key, rule.keys)) {
            sound = rule.sound;
            matched = true;
            break;
        }
    }
    // Every 25th key from 3825 sounds different: 3850 gives 17 and 3851 gives 1.
    if (!matched && key >= 3825 && key <= 4434) {
        sound = (key - 3825) % 25 == 0 ? 17 : 1;
        matched = true;
    }
    if (!matched) {
        if (IntInListText(key, "2075..2099,2125..2149"))
            sound = 25;
        else if (IntInListText(key, "1800..1824"))
            sound = 29;
    }
    // Keys are taken in groups of 25, and the even groups are replaced. Key 830 is in group 0 and
    // gives 5; key 850 is in group 1 and keeps what it had.
    if (key >= 825 && key <= 1349 && ((key - 825) / 25) % 2 == 0) sound = 5;
    if (key >= 1375 && key <= 1799 && ((key - 1375) / 25) % 2 == 0) sound = 21;
    // Must follow the line above: key 1385 is in group 0 there and gets 21, which is then replaced
    // by 17.
    if (key == 1385 || key == 1386 || key == 1391 || key == 1392) sound = 17;
    // Tiles outside both ranges, including -1 for an empty one, leave the ground sound in place.
    if (middle >= 0 && middle <= 115)
        sound = 1;
    else if (middle >= 120 && middle <= 124)
        sound = 9;
    if (IntInListText(object, "221..289,583..658,1183..1206,7163..7295,7404..7414"))
        sound = 5;
    else if (IntInListText(object, "3125..3267,3757..3948,6030..6999"))
        sound = 17;
    else if (object >= 3316 && object <= 3589)
        sound = 25;
    return sound;
}

// If the map is not loaded or has no such cell, the previous step sound is kept.
void ZRActorObject::ChooseStepSound() {
    ZRMap* map = ActorMap();
    const MapCell* cell = map && map->IsLoaded() ? map->GetCell(m_nCellX, m_nCellY) : nullptr;
    if (!cell) return;
    // The top bit of the word is masked off and the stored number counts from 1. Byte 0 with word
    // 0x8065 gives 101 - 1 = 100, and an empty word gives -1, which matches no range. With byte 1
    // the key starts at 9999, above every range in FootstepSoundFor.
    const int32_t key = cell->bytes[10] * 10000 + (cell->Word(0) & 0x7FFF) - 1;
    const int32_t middle = (cell->Word(1) & 0x7FFF) - 1;
    const int32_t object = (cell->Word(2) & 0x7FFF) - 1;
    int32_t sound = FootstepSoundFor(key, middle, object);
    // The running variant of a step lies two ids higher, so 1 becomes 3 and 17 becomes 19.
    if (m_nCurAction == MSG_MS2C_ACT_RUN || m_nCurAction == MSG_MS2C_ACT_HORSERUN) sound += 2;
    m_nStepSound = sound;
}

// Chooses the sounds for the current action but plays only those for being struck, dying, digging
// up and reviving. Step and swing sounds are just stored in their fields.
void ZRActorObject::PlayActionSound() {
    m_bSoundPending = 1;
    const int32_t action = m_nCurAction;
    if (GetRace() != kRaceHuman) {
        // A struck kind of 1 or more leaves m_nStruckSound as it was set before; the same holds
        // for humans below.
        if (action == MSG_MS2C_ACT_STRUCK_EX && m_nStruckKind < 1) m_nStruckSound = 73;
    } else {
        if (IsLocalPlayer() && IsMoving()) ChooseStepSound();
        // Sex 0 uses voices 138 and 144, any other value 139 and 145.
        m_nStruckVoice = 138 + (m_nSex != 0 ? 1 : 0);
        m_nDeathVoice = 144 + (m_nSex != 0 ? 1 : 0);
        if (ZRActorObject::IsPlainAttackId(action))
            m_nSwingSound = 57;
        else if (action == MSG_MS2C_ACT_WWJATTACK)
            m_nSwingSound = 122;
        else if (action == MSG_MS2C_ACT_WSJATTACK)
            m_nSwingSound = 123;
        else if (action == MSG_MS2C_ACT_WTJATTACK)
            m_nSwingSound = 124;
        else if (action == MSG_MS2C_ACT_STRUCK_EX && m_nStruckKind < 1)
            m_nStruckSound = 83;
    }
    ZRRes* res = ActorRes();
    if (!res) return;
    ZRSound& sound = res->m_sound;
    auto play = [&sound](int32_t id) {
        // A negative id means that no sound is assigned.
        if (id >= 0) sound.PlaySoundById(id);
    };
    switch (action) {
        case MSG_MS2C_ACT_STRUCK_EX:
            play(m_nStruckSound);
            play(m_nStruckVoice);
            break;
        case MSG_MS2C_ACT_NOWDEATH:
            if (m_nDeathVoice >= 0) {
                sound.PlaySoundById(m_nDeathVoice);
                if (IsLocalPlayer()) sound.PlayLocalSound("Setup/Snd/gameover2.mp3", true);
            }
            break;
        case MSG_MS2C_ACT_DIGUP:
        case MSG_MS2C_ACT_ALIVE: sound.PlayBackgroundMusic(""); break;
        default: break;
    }
}

std::pair<int32_t, int32_t> ZRActorObject::GetBodySize() {
    // Without a frame the size of one cell in width and two in height is reported, by the 48 by 32
    // cells used in GetDrawPoint.
    if (!m_pBodyFrame) return {48, 64};
    return {m_pBodyFrame->m_width, m_pBodyFrame->m_height};
}

bool ZRActorObject::HitTest(int32_t x, int32_t y) {
    if (!m_pBodyFrame) return false;
    try {
        if (m_pBodyFrame->HitTest(x, y)) return true;
        // A point that misses still counts if all four points two pixels away hit. This closes
        // small holes in the picture but does not widen a straight edge, where the outer neighbour
        // misses.
        return m_pBodyFrame->HitTest(x - 2, y) && m_pBodyFrame->HitTest(x + 2, y) &&
               m_pBodyFrame->HitTest(x, y - 2) && m_pBodyFrame->HitTest(x, y + 2);
    } catch (...) {
        return false;
    }
}

// Queues a copy, so the caller keeps its own message, which is left rewound to the start of its
// body.
void ZRActorObject::PushMsg(ZRClientMessage& message) {
    message.SeekToBody();
    auto copy = std::make_unique<ZRClientMessage>();
    copy->SetMode(message.GetMode());
    copy->CopyFrom(message);
    copy->SeekToBody();
    m_MsgQueue.push_back(std::move(copy));
    if (m_MsgQueue.size() > kMaxQueued) {
        // A server that floods one actor must not grow memory without bound.
        const char* what = GetMessageDescription(m_nCurAction);
        ZRLOG("场景管理", "消息未处理：%s", what ? what : "");
        // The running action is ended as any action ends (its time, the own moves' cooldown).
        EndAction(WorldFrameTime());
        TrimFloodedQueue();
    }
}

// Keeps the newest message of each of three kinds, at most three in all, and drops the rest, such
// as attacks, spells and own requests. A queue of WALK, DIGUP, HIT, RUN, DEATH becomes DIGUP, RUN,
// DEATH.
void ZRActorObject::TrimFloodedQueue() {
    enum Kind : size_t { kNone, kLife, kGround, kLook, kKinds };
    const auto kindOf = [](int32_t id) {
        // Tested first because ALIVE is also in the move family. It must count as a life message,
        // so that a later walk does not push it out.
        if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH || id == MSG_MS2C_ACT_SKELETON ||
            id == MSG_MS2C_ACT_ALIVE)
            return kLife;
        if (id == MSG_MS2C_ACT_DIGDOWN || id == MSG_MS2C_ACT_DIGUP) return kGround;
        if (IsMoveFamily(id) || IsRushFamily(id)) return kLook;
        return kNone;
    };
    bool kept[kKinds] = {};
    std::vector<std::unique_ptr<ZRClientMessage>> newest;
    for (auto it = m_MsgQueue.rbegin(); it != m_MsgQueue.rend(); ++it) {
        const Kind kind = kindOf((*it)->GetId());
        if (kind == kNone || kept[kind]) continue;
        kept[kind] = true;
        // Moving the pointer leaves an empty entry behind. The walk does not come back to it, and
        // the whole queue is replaced at the end.
        newest.push_back(std::move(*it));
    }
    // Collected from newest to oldest, so the order is turned round to restore the order of
    // arrival.
    std::reverse(newest.begin(), newest.end());
    m_MsgQueue = std::move(newest);
}

// ---------------------------------------------------------------- queue

void ZRActorObject::RemoveQueuedMsg(ZRClientMessage& message) {
    // Replaces rather than just removes: entries with the same id go, for the local player all own
    // requests too, and then a copy of the message is queued. The message must not be an entry of
    // this queue, since erasing would destroy it before it is copied.
    const int32_t id = message.GetId();
    const bool local = IsLocalPlayer();
    std::erase_if(m_MsgQueue, [id, local](const std::unique_ptr<ZRClientMessage>& entry) {
        return entry->GetId() == id || (local && IsOwnRequestId(entry->GetId()));
    });
    PushMsg(message);
}

void ZRActorObject::RemoveQueuedRequests() {
    std::erase_if(m_MsgQueue,
                  [](const std::unique_ptr<ZRClientMessage>& entry) { return IsOwnRequestId(entry->GetId()); });
}

// m_nStatus is used as the time from which a message is due. The first due entry is returned, so a
// message behind one that still has to wait can overtake it.
int32_t ZRActorObject::FindDueMsg(uint32_t now) const {
    for (size_t i = 0; i < m_MsgQueue.size(); ++i)
        if (static_cast<uint32_t>(m_MsgQueue[i]->m_nStatus) <= now) return static_cast<int32_t>(i);
    return -1;
}

// Runs until a decoded message starts an action or nothing more is due.
void ZRActorObject::TakeDueMessages(uint32_t now) {
    while (m_nCurAction == 0) {
        const int32_t index = FindDueMsg(now);
        if (index < 0) break;
        // Copied before the erase, which destroys the queued message.
        m_CurMsg.SetMode(m_MsgQueue[static_cast<size_t>(index)]->GetMode());
        m_CurMsg.CopyFrom(*m_MsgQueue[static_cast<size_t>(index)]);
        m_MsgQueue.erase(m_MsgQueue.begin() + index);
        // A server-driven position move is queued as a turn: the flag ends with
        // the last turn still waiting, so an earlier turn leaves it set.
        if (m_bPositionMove != 0 && m_CurMsg.GetId() == MSG_MS2C_ACT_TURN &&
            std::none_of(m_MsgQueue.begin(), m_MsgQueue.end(), [](const std::unique_ptr<ZRClientMessage>& entry) {
                return entry->GetId() == MSG_MS2C_ACT_TURN;
            }))
            m_bPositionMove = 0;
        // The thousands choose what is decoded: 1702 for actions and 1601 for own requests. A
        // message of another group is taken off the queue without effect.
        const int32_t group = m_CurMsg.GetId() / 1000;
        if (group == 1702 || group == 1601) DecodeActionMsg(now, m_CurMsg);
    }
}

// ---------------------------------------------------------------- state

bool ZRActorObject::IsLocalPlayer() const { return g_pLocalPlayer == this; }

// A turn counts as idle, but a waiting message does not, even if it is not due yet.
bool ZRActorObject::IsActionIdle() const {
    return (m_nCurAction == 0 || m_nCurAction == MSG_MS2C_ACT_TURN) && m_MsgQueue.empty();
}

bool ZRActorObject::IsMoving() const {
    switch (m_nCurAction) {
        case MSG_MS2C_ACT_HORSERUN:
        case MSG_MS2C_ACT_RUSH:
        case MSG_MS2C_ACT_RUSHKUNG:
        case MSG_MS2C_ACT_BACKSTEP:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_RUSHEX:
        case MSG_MS2C_ACT_PUSHEX: return true;
        default: return false;
    }
}

// The larger of the two axis distances, so a diagonal step counts as 1: from (10,10) to (13,8) it
// is 3. The subtraction is done in 64 bits because extreme cells would overflow 32, and the result
// is capped to fit.
int32_t ZRActorObject::CellDistance(const ZRActorObject& other) const {
    const int64_t dx = std::abs(static_cast<int64_t>(m_nCellX) - other.m_nCellX);
    const int64_t dy = std::abs(static_cast<int64_t>(m_nCellY) - other.m_nCellY);
    return static_cast<int32_t>(std::min<int64_t>(std::max(dx, dy), INT32_MAX));
}

// Compares old and new flags, so repeating the same flags does not replay the effect. Setting the
// bit plays the start stage, clearing it the event stage. The new flags are stored after the call,
// so the effects object still sees the old ones on the actor.
void ZRActorObject::SetStateFlags(uint32_t flags) {
    const bool was = (m_nStateFlags & kStateEffect75) != 0;
    const bool is = (flags & kStateEffect75) != 0;
    if (was != is && g_pActorEffects)
        g_pActorEffects->PlayOnActor(WorldFrameTime(), kStateEffectId, is ? kStageStart : kStageEvent, 0, this, m_nDir);
    m_nStateFlags = flags;
}

// The first matching bit wins, so the order of the tests is the priority: flags 0x3 give 4, not 5.
// The colour for the actor under the mouse shows only when none of these bits is set.
int32_t ZRActorObject::GetNameColorIndex() const {
    const int32_t none = g_pMouseActor == this ? 3 : 0;
    const uint32_t f = m_nStateFlags;
    if (f == 0) return none;
    if (f & (kStateRedName | 0x20)) return 1;
    if (f & 0x2) return 4;
    if (f & 0x1) return 5;
    if (f & 0x80) return 12;
    if (f & 0x10) return 8;
    if (f & 0x8) return 7;
    if (f & 0x4) return 6;
    return none;
}

int32_t ZRActorObject::GetBodyDrawMode() const {
    if (m_bHidden) return 0;
    // The option applies to corpses of every race here, whereas IsCorpseHidden leaves human ones
    // out. Once m_bCorpseGone is set, it no longer applies.
    if (m_bDead && !m_bCorpseGone && OptionOn(kOptionHideCorpse)) return 0;
    return (m_nStateFlags & kStateTranslucent) ? 2 : 1;
}

bool ZRActorObject::IsCorpseHidden() const {
    return m_bDead && !m_bCorpseGone && GetRace() != kRaceHuman && OptionOn(kOptionHideCorpse);
}

// DecodeActionMsg calls this before it sets the new cell, so the effects start while the actor
// still has its old one.
void ZRActorObject::SpawnMoveEffects() {
    if (!g_pActorEffects || m_Feature.m_vecPairs.empty()) return;
    const uint32_t now = WorldFrameTime();
    for (const auto& [effectId, level] : m_Feature.m_vecPairs) g_pActorEffects->StartMoveEffect(now, effectId, level, this);
}

void ZRActorObject::ClearBuffIcons() {
    // Each icon is held by one reference of the list (taken when it was added).
    std::vector<cocos2d::Sprite*> icons;
    // The list is emptied before any icon is touched, so code that runs during removal does not
    // find icons that are about to be released.
    icons.swap(m_BuffIcons);
    for (cocos2d::Sprite* icon : icons) {
        if (!icon) continue;
        icon->removeFromParentAndCleanup(true);
        icon->release();
    }
}

// Map rows count downwards while the drawing y grows upwards, so the row is flipped. On a map 100
// cells high, cell (10,20) without a shift gives x = 480 - 24 = 456 and y = 79 * 32 + 16 = 2544.
std::pair<float, float> ZRActorObject::GetDrawPoint() const {
    ZRMap* map = ActorMap();
    if (map && map->IsLoaded()) {
        const float x = static_cast<float>(m_nDrawCellX) * 48.0f - 24.0f + static_cast<float>(m_nShiftX);
        const float y = static_cast<float>(static_cast<int32_t>(map->GetHeight()) - m_nDrawCellY - 1) * 32.0f + 16.0f +
                        static_cast<float>(m_nShiftY);
        return {x, y};
    }
    // Without a map the cell is ignored, and the point is that of column 0 in the bottom row plus
    // the shift.
    return {-24.0f + static_cast<float>(m_nShiftX), 16.0f + static_cast<float>(m_nShiftY)};
}

// These ids share the CMSG_MS_ATTACK body and set the actor's own cell, unlike the three special
// attacks. PlayActionSound also uses this list to choose the common swing sound.
bool ZRActorObject::IsPlainAttackId(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_PURSUEHIT:
        case MSG_MS2C_ACT_SUQHIT:
        case MSG_MS2C_ACT_SMITEHIT:
        case MSG_MS2C_ACT_FIREHIT:
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_HEAVYHIT:
        case MSG_MS2C_ACT_BIGHIT:
        case MSG_MS2C_ACT_POWERHIT:
        case MSG_MS2C_ACT_LONGHIT:
        case MSG_MS2C_ACT_WIDEHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT2:
        case MSG_MS2C_ACT_CRSHIT:
        case MSG_MS2C_ACT_TWNHIT:
        case MSG_MS2C_ACT_SMITELONGHIT:
        case MSG_MS2C_ACT_SMITEWIDEHIT:
        case MSG_MS2C_ACT_SMITELONGHIT2:
        case MSG_MS2C_ACT_SMITEWIDEHIT2:
        case MSG_MS2C_ACT_SMITELONGHIT3: return true;
        default: return false;
    }
}

void ZRActorObject::ReloadLooks(uint32_t now) {
    (void)now;
    LoadLook();
}
