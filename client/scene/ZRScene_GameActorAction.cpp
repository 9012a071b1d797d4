// The game scene's actor action handlers: moves, turns, rushes, hits, spells,
// deaths and hits taken reach the actors' queues or the actor router.
#include <iterator>
#include "settings/ValueOptions.h"

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "play/ZRProtection.h"
#include "engine/CCLog.h"
#include "gui/UIMainModule.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRWorldHost.h"
#include "core/ZREngineServices.h"
#include "logic/ZRSkill.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgSkill.h"
#include "play/ZRSkillLists.h"
#include "res/ZRRes.h"
#include "world/ZRHeroInfo.h"
#include "scene/ZRScene_GameTable.h"

namespace {

// OnHit compares incoming ids with this one to decide whether the body must be read for the skill
// level; it has to stay equal to its entry in the binding table below.
constexpr int32_t kIdHeavyHit = 1702014;
// OnButch never binds to this id; it relabels the 1702053 messages of other actors with it before
// queueing them.
constexpr int32_t kIdSitDown = 1702011;
// Two ids are bound to OnDeath, 1702032 and 1702034. For an actor that cannot be found, both go to
// the router under this one.
constexpr int32_t kIdDeath = 1702032;
constexpr int32_t kIdMagicFireFail = 1703074;
constexpr int16_t kHeavyHitEffectLevel = 108;
// Two state bits, 0x200000 and 0x800. AutoShieldDue needs both clear, so either one alone is
// enough to hold the cast back.
constexpr uint32_t kShieldBlockMask = 0x200800;

// The position is the meaning: reason n of the message is entry n - 1, so a text added or removed
// in the middle shifts all that follow. Reason 6, for example, reads entry 5, "MP不足".
const char* const kMagicFireFailTexts[] = {
    "地图限制不允许使用该技能", "技能开关未开启", "预热中", "冷却中", "冰冻中", "MP不足", "内功不足", "符或粉不足",
    "麻痹/定身(不能移动, 伤害加倍)受到伤害解除(ESS_DONTMOVE)", "不是战士技能", "超出攻击范围", "非法的施展对象",
    "配置错误", "技能已禁用", "技能未学习", "不是主动技能", "地图区域不允许使用", "攻击路径有阻挡, 不可通过",
    "目标丢失", "指定方向无可用位置", "达到技能随从数量限制", "达到召唤随从数量限制", "达到总随从数量限制",
    "达到参数指定随从数量限制", "对象创建失败", "状态不存在", "状态已存在", "当前状态不允许施展该技能",
    "附加的状态不匹配", "冰冻状态不可使用该技能", "石化等不可移动状态不可使用该技能", "等级限制", "分身数量限制",
    "目标位置是不可移动位置", "盾已存在", "无空闲位置", "连击技能步骤错误", "动作切换时间检查未通过",
    "魔法间隔检查未通过", "其它未整理",
};

using zrsvc::Option;

// Null while the engine or its settings are missing, and each caller picks its own fallback for
// that: StruckNumbersOn answers true, ShowsNumberFor and AutoShieldDue answer false. The pointer
// leads into the settings object and is not owned by the caller.
const ClientSetupTable* Setup() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr ? &settings->m_clientSetup : nullptr;
}

// The whole message into a copy made with the dispatch context; read position on the body.
void CopyInto(ZRClientMessage& copy, const CBaseMessage& message, int32_t newId = 0) {
    // The whole buffer is copied, not the rest after the read position, so a handler may read its
    // message first and still pass on a full copy. A newId of 0 keeps the message's own id;
    // another one is set after the header is parsed, so the id in the header does not replace it.
    copy.Assign(message.GetData(), message.GetLength());
    copy.ParseHeader();
    if (newId != 0) copy.SetId(newId);
    copy.SeekToBody();
}

// False when there is no local player. OnWalk then routes every move, while OnHit and OnButch test
// for the missing player themselves and drop the message.
bool IsLocalPlayerId(uint64_t id) { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_nObjectId == id; }

// Whether numbers float over struck actors: the "Bleed" setting hands the
// choice to the option, without it they always do.
bool StruckNumbersOn() {
    // Without settings this is true, yet no number appears, because the callers also ask
    // ShowsNumberFor and that refuses without settings.
    const ClientSetupTable* setup = Setup();
    if (setup != nullptr && setup->Bleed) return Option("CXX-基础-数字显血");
    return true;
}

// The choice is the local player against all others: another player who is struck follows the
// MonStruckShowNumber setting, just as a monster does.
bool ShowsNumberFor(const ZRActorObject* actor) {
    const ClientSetupTable* setup = Setup();
    if (setup == nullptr) return false;
    return actor == g_pLocalPlayer ? setup->HumStruckShowNumber : setup->MonStruckShowNumber;
}

constexpr int32_t kIdPlainHit = 1702013;  // the one id of the attack trace
constexpr uint32_t kTraceSeriesGapMs = 5000;
constexpr uint32_t kTraceAttackColour = 0xFFFF0000u;  // red text
constexpr uint32_t kTraceBackColour = 0xFF000000u;    // on black

// With the option on, an actor of race 0 skips this call; for other races the option is not even
// looked up. Only the call depends on it: both struck handlers go on to write HP and MP
// afterwards.
void StruckPose(ZRActorObject* actor, ZRClientMessage& copy) {
    if (actor->GetRace() != 0 || !Option("CXX-基础-稳如泰山")) actor->RemoveQueuedMsg(copy);
}

}  // namespace

// Reasons count from 1. Zero, negative values and values past the end of the table give null,
// which the caller must test before showing the text. The lower bound is checked first, so a
// negative reason never reaches the unsigned cast.
const char* MagicFireFailText(int32_t reason) {
    if (reason < 1 || size_t(reason) > std::size(kMagicFireFailTexts)) return nullptr;
    return kMagicFireFailTexts[reason - 1];
}

// All conditions must hold at the moment of the hit: job 1, neither shield bit set, AttackDun in
// the setup and the player's own option. With flags 0x800 the mask leaves 0x800, so no cast is
// due.
bool AutoShieldDue(const ZRActorObject& player) {
    const ClientSetupTable* setup = Setup();
    return player.m_nJob == 1 && (player.m_nStateFlags & kShieldBlockMask) == 0 && setup != nullptr &&
           setup->AttackDun && Option("CXX-技能-被攻击开盾");
}

// Used where the actor need not be known yet: the router gets the copy without a lookup here,
// unlike PushCopy, which drops messages for unknown actors. The copy lives only until
// ProcessActorMsg returns.
void ZRScene_Game::RouteCopy(CBaseMessage& message, tagMsgStatus& status, int32_t newId) {
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    CopyInto(copy, message, newId);
    ProcessActorMsg(copy);
}

// The lookup comes before the copy, so a message for an actor the scene does not hold costs
// nothing more and is dropped without a trace.
void ZRScene_Game::PushCopy(CBaseMessage& message, tagMsgStatus& status) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    CopyInto(copy, message);
    actor->PushMsg(copy);
}

void ZRScene_Game::OnTurn(CBaseMessage& message, tagMsgStatus& status) { RouteCopy(message, status); }

// The main module is part of the condition because the only product of this switch is a chat line,
// and building its text without a window to show it would be wasted.
bool ZRScene_Game::DebugBloodOn() {
    const ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    return protocol != nullptr && protocol->m_debug.blood != 0 && UIMainModule::GetInstance() != nullptr;
}

void ZRScene_Game::OnRoutedActorMsg(CBaseMessage& message, tagMsgStatus& status) { RouteCopy(message, status); }

void ZRScene_Game::OnRush(CBaseMessage& message, tagMsgStatus& status) {
    // The player's wait for its rush (the protocol's key-hold time) ends.
    g_nKeyHoldTime = 0;
    RouteCopy(message, status);
}

void ZRScene_Game::OnRushFail(CBaseMessage&, tagMsgStatus&) {
    g_nKeyHoldTime = 0;
    // The held movement keys are let go, so the refused rush is not sent again.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->clearMooteboKeycode();
}

void ZRScene_Game::OnWalk(CBaseMessage& message, tagMsgStatus& status) {
    // The local player's own moves are played from its own requests.
    if (IsLocalPlayerId(message.GetObjectId())) return;
    RouteCopy(message, status);
}

// The byte is consumed and nothing in the scene changes.
void ZRScene_Game::OnFoxState(CBaseMessage& message, tagMsgStatus&) { message.ReadUInt8(); }

void ZRScene_Game::OnPushedAction(CBaseMessage& message, tagMsgStatus& status) { PushCopy(message, status); }

void ZRScene_Game::OnFlyAxe(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_FLYAXE axe;
    axe.Read(message);
    // The read above moved only the read position; the actor still receives the complete message,
    // placed at the start of its body.
    PushCopy(message, status);
}

void ZRScene_Game::OnLighting(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_LIGHTING lighting;
    lighting.Read(message);
    PushCopy(message, status);
}

// Puts the player back where the server says it stands: the running action is wiped, the cell and
// direction are taken from the message, queued requests are dropped, and the walk target is set
// again at the end.
void ZRScene_Game::OnMoveFail(CBaseMessage& message, tagMsgStatus& status) {
    // Answers the player's own move; without a player there is nothing to put back.
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_MOVE move;
    move.Read(message);
    // Kept aside because the globals are cleared to -1 while the player is being reset; without
    // these copies the destination of a longer walk would be lost with a single refused step.
    const int32_t targetX = g_moveTargetX;
    const int32_t targetY = g_moveTargetY;
    g_moveTargetX = g_moveTargetY = -1;
    g_pLocalPlayer->m_nAttackAction = 0;
    g_pLocalPlayer->m_Magic.m_nAttackMagicId = 0;
    g_pLocalPlayer->m_nCurAction = 0;
    g_pLocalPlayer->m_nActionTime = 0;
    g_pLocalPlayer->m_nLastAction = 0;
    // The server's cell replaces the one the client had moved to ahead of the answer.
    g_pLocalPlayer->m_nCellX = move.m_nX;
    g_pLocalPlayer->m_nCellY = move.m_nY;
    g_pLocalPlayer->m_nDir = move.m_byDir;
    // Requests still queued were made on the assumption that the refused move would succeed.
    g_pLocalPlayer->RemoveQueuedRequests();
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) {
        protocol->m_bActionPending = 0;
        // The own-move step pauses 750 ms after a refused move.
        protocol->m_bMoveFailHold = true;
        protocol->m_nMoveFailTime = uint32_t(status.frameTime);
    }
    if (UIMainModule* main = UIMainModule::GetInstance()) main->clearMooteboKeycode();
    // -1 means there was no target, and then nothing is restored. With a target of (120, 88) both
    // the globals and the scene's move cell get 120 and 88 again, and step mode 2 falls to 1;
    // other modes stay as they are.
    if (targetX >= 0 && targetY >= 0) {
        if (g_moveStepMode == 2) g_moveStepMode = 1;
        g_moveTargetX = targetX;
        g_moveTargetY = targetY;
        m_nMoveCellX = targetX;
        m_nMoveCellY = targetY;
    }
}

void ZRScene_Game::OnButch(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_BUTCH butch;
    butch.Read(message);
    // Without a local player there is no own butchering to tell apart.
    if (g_pLocalPlayer == nullptr || IsLocalPlayerId(message.GetObjectId())) return;
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    // The actor's queue gets the action under the sit-down id 1702011 instead of the butch id,
    // with the body unchanged.
    CopyInto(copy, message, kIdSitDown);
    actor->PushMsg(copy);
}

// Handles the hits of other actors only. The hit is queued first; after that a heavy hit may set
// the effect flag, and a plain hit may add a line to the attack trace.
void ZRScene_Game::OnHit(CBaseMessage& message, tagMsgStatus& status) {
    if (g_pLocalPlayer == nullptr || IsLocalPlayerId(message.GetObjectId())) return;
    ZRActorObject* attacker = FindActorById(message.GetObjectId());
    if (attacker == nullptr) return;
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    CopyInto(copy, message);
    attacker->PushMsg(copy);
    if (message.GetId() == kIdHeavyHit) {
        CMSG_MS_ATTACK attack;
        attack.Read(message);
        // Level 108 alone raises the flag; any other level leaves it as it was, since nothing here
        // clears it.
        if (attack.m_nSkillLevel == kHeavyHitEffectLevel) attacker->m_bHeavyHitEffect = 1;
    }
    // Heavy and plain hits have different ids, so a message whose body was read above always
    // leaves here.
    if (message.GetId() != kIdPlainHit || !IsTracedActor(*attacker)) return;
    // A fresh copy starts at the body, which leaves the read position of the dispatched message
    // untouched.
    ZRClientMessage read(0, status.frameTime, status.arrivalTime);
    CopyInto(read, message);
    CMSG_MS_ATTACK attack;
    attack.Read(read);
    AddTraceLine(m_nCurTime, *attacker, "当前攻击", kIdPlainHit, attack.m_nX, attack.m_nY, attack.m_byDir,
                 kTraceAttackColour);
}

// Either switch is enough: the slave switch takes actors that carry the marker, the monster switch
// takes those whose name equals the watched name exactly.
bool ZRScene_Game::IsTracedActor(const ZRActorObject& actor) {
    const ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol == nullptr) return false;
    if (protocol->m_debug.slave != 0 && actor.CarriesMarker()) return true;
    return protocol->m_debug.monster != 0 && actor.m_strName == protocol->m_debug.watchedMonster;
}

// The series counters sit in ZRActor and not in the traced actor, so hits of several traced actors
// count into one series and the interval is the time since the last hit of any of them.
void ZRScene_Game::AddTraceLine(uint32_t now, const ZRActorObject& actor, const char* what, int32_t id, int32_t x,
                                int32_t y, int32_t dir, uint32_t colour) {
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    if (actors == nullptr || UIMainModule::GetInstance() == nullptr) return;
    // A gap above 5000 ms starts a new series, and that hit only sets the clock without printing.
    // After a long pause, hits at 20000, 21000 and 22500 give no line, then interval 1000, count
    // 1, total 0, then interval 1500, count 2, total 1500. A gap of exactly 5000 still continues
    // the series.
    if (actors->m_nTraceLastTime + kTraceSeriesGapMs < now) {
        actors->m_nTraceFirstTime = 0;
        actors->m_nTraceCount = 0;
        actors->m_nTraceLastTime = now;
        return;
    }
    if (actors->m_nTraceCount == 0) actors->m_nTraceFirstTime = now;
    ++actors->m_nTraceCount;
    // May be null for an id without a description, and fmt does not accept a null string, hence
    // the empty text below.
    const char* description = GetMessageDescription(id);
    AddChatLine(colour, kTraceBackColour, false, nullptr,
                fmt::format("{}{}：{}->{},{},{}，间隔：{}，次数：{}，总时间：{}", actor.m_strName, what,
                            description != nullptr ? description : "", x, y, dir, now - actors->m_nTraceLastTime,
                            actors->m_nTraceCount, now - actors->m_nTraceFirstTime),
                std::string());
    // Must follow the formatting: set any earlier, the printed interval would be 0.
    actors->m_nTraceLastTime = now;
}

void ZRScene_Game::OnMagicFireFail(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_ACT_MAGICFIREFAIL fail;
    fail.Read(message);
    const char* text = MagicFireFailText(fail.m_nValue);
    // A reason outside the table shows no line, but the steps below still end the spell.
    if (text != nullptr && Option("CXX-技能-释放失败提示"))
        AddChatLine(0xFF005A00u, 0xFFFFFFFFu, false, nullptr, text, std::string());
    if (ZRActorObject* actor = FindActorById(message.GetObjectId())) {
        // An empty message of the same id ends the caster's spell action.
        ZRClientMessage end(0, status.frameTime, status.arrivalTime, kIdMagicFireFail);
        // This message is built from nothing rather than copied, so the object id has to be set by
        // hand.
        end.SetObjectId(message.GetObjectId());
        end.SeekToBody();
        actor->PushMsg(end);
    }
    if (g_pLocalPlayer != nullptr) {
        g_pLocalPlayer->m_nCurAction = 0;
        g_pLocalPlayer->m_nActionTime = 0;
        g_pLocalPlayer->m_nLastAction = 0;
    }
}

// The actor's queue plays the death, while the numbers change at once: HP is 0 as soon as this
// returns, whether or not the queue has reached the message.
void ZRScene_Game::OnDeath(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_DEATH death;
    death.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) {
        // An actor the client never saw is created dead by the router.
        RouteCopy(message, status, kIdDeath);
        return;
    }
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    // A known actor gets the message under its own id, so 1702034 stays distinct from 1702032 in
    // its queue.
    CopyInto(copy, message);
    actor->PushMsg(copy);
    actor->m_Ability.m_nHP = 0;
    actor->m_nInternalPower = -1;
    actor->m_Ability.m_nMP = int64_t(death.m_nValue2);
}

// The order is auto-hunt, floating number, automatic shield, struck pose, then the new HP and MP.
// Auto-hunt is told of the attacker even when numbers and poses are switched off.
void ZRScene_Game::OnStruck(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_STRUCK struck;
    struck.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    if (actor == g_pLocalPlayer && g_pProtection != nullptr) g_pProtection->m_autoHunt.OnStruck(struck.m_nAttackerId);
    if (StruckNumbersOn() && ShowsNumberFor(actor)) {
        uint64_t attacker = struck.m_nAttackerId;
        // Damage floats as a negative amount, 150 as -150. Subtracting in unsigned arithmetic
        // keeps the negation defined for every 64-bit value.
        ShowFloatingDamage(actor, int64_t(uint64_t(0) - uint64_t(struck.m_nDamage)), attacker, 0, 0);
    }
    if (actor == g_pLocalPlayer && AutoShieldDue(*actor) && g_pProtection != nullptr) {
        // The player's own cell is the starting value, so without a world host the shield is
        // queued for that cell.
        int32_t x = actor->m_nCellX;
        int32_t y = actor->m_nCellY;
        if (IWorldHost* host = GetWorldHost()) host->GetMouseCell(x, y);
        ZRSkill& skills = g_pProtection->m_skill;
        // Queued before the direct attempt below, so that a refusal there still leaves
        // StepQueuedCast something to retry.
        skills.QueueCast(m_nCurTime, x, y, kAutoShieldSkill);
        // Tried at once from the player's cell; the queue retries for 200 ms.
        ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        if (MagicInfo* shield = skills.FindSkill(kAutoShieldSkill); protocol != nullptr && shield != nullptr)
            protocol->UseSkill(m_nCurTime, actor->m_nCellX, actor->m_nCellY, shield, false,
                               !Option("CXX-技能-自动使用提示"));
    }
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    CopyInto(copy, message);
    StruckPose(actor, copy);
    // The current HP only falls here; a late message must not heal.
    if (struck.m_nHP < actor->m_Ability.m_nHP) actor->m_Ability.m_nHP = struck.m_nHP;
    actor->m_Ability.m_nMaxHP = struck.m_nMaxHP;
    actor->m_Ability.m_nMP = struck.m_nMP;
    actor->m_Ability.m_nMaxMP = struck.m_nMaxMP;
}

// Differs from OnStruck in three ways: the message chooses the style of the number, no automatic
// shield is cast, and HP is taken as sent, upwards as well as downwards.
void ZRScene_Game::OnStruckEx(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_STRUCK_EX struck;
    struck.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    if (actor == g_pLocalPlayer && g_pProtection != nullptr) g_pProtection->m_autoHunt.OnStruck(struck.m_nAttackerId);
    if (StruckNumbersOn() && ShowsNumberFor(actor)) {
        int32_t kind = struck.m_byNumberStyle;
        int32_t extra = 0;
        // Style 2 is not passed on as a kind of its own: it becomes kind 0 with extra 1. Any other
        // style, 3 for example, goes through unchanged with extra 0.
        if (kind == 2) {
            kind = 0;
            extra = 1;
        }
        uint64_t attacker = struck.m_nAttackerId;
        const int64_t amount = int64_t(uint64_t(0) - uint64_t(struck.m_nDamage));
        // Sits inside the number branch, so the debug line appears only for hits that also float a
        // number, and it shows kind and extra after the split above.
        if (DebugBloodOn()) {
            const char* description = GetMessageDescription(message.GetId());
            AddChatLine(0xFFFFFFFFu, 0xFF0000FFu, false, nullptr,
                        fmt::format("[{}] 消息类型：{} 攻击者GUID：{} 飘血对象GUID：{} 飘血值：{} 飘血类型：{} 飘血附加类型：{}",
                                    int64_t(m_nSystemTicks) + g_nServerTimeOffset,
                                    description != nullptr ? description : "", attacker, message.GetObjectId(), amount,
                                    kind, extra),
                        "");
        }
        ShowFloatingDamage(actor, amount, attacker, kind, extra);
    }
    ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
    CopyInto(copy, message);
    StruckPose(actor, copy);
    actor->m_Ability.m_nHP = struck.m_nHP;
    actor->m_Ability.m_nMaxHP = struck.m_nMaxHP;
    actor->m_Ability.m_nMP = struck.m_nMP;
    actor->m_Ability.m_nMaxMP = struck.m_nMaxMP;
}

// Retries the cast left in the skill queue. It ends in one of two ways, success or expiry, and
// both mark the queue with an x of -1.
void ZRScene_Game::StepQueuedCast(uint32_t now) {
    if (g_pProtection == nullptr || g_pLocalPlayer == nullptr) return;
    ZRSkill& skills = g_pProtection->m_skill;
    if (!skills.HasQueuedCast()) return;
    // The player's current action plays out first.
    const ZRActorObject& player = *g_pLocalPlayer;
    // Returning here also puts off the expiry test, so a cast that outlives its 200 ms during an
    // action is dropped at the first step after it, not tried late.
    if (player.m_nCurAction != 0 && player.m_nFrame < player.m_nLastFrame) return;
    // A cast queued at 10000 is still tried at 10200 and dropped at 10201. The 64-bit sum cannot
    // wrap when the queue time is close to the 32-bit limit.
    if (int64_t(now) > int64_t(skills.m_dwQueuedCastTime) + 200) {
        skills.m_nQueuedCastX = -1;
        return;
    }
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    MagicInfo* skill = skills.FindSkill(skills.m_nQueuedCastSkill);
    // The queue is left as it is, so the cast can still go out on a later step or expire.
    if (protocol == nullptr || skill == nullptr) return;
    // When UseSkill refuses, nothing changes and the next step tries again within the time limit.
    if (protocol->UseSkill(now, skills.m_nQueuedCastX, skills.m_nQueuedCastY, skill, false, false)) {
        skills.m_bQueuedCastFlag = true;
        skills.m_nQueuedCastX = -1;
    }
}

namespace {

using zrsvc::Protocol;

}  // namespace

// The protocol gets the dispatched message itself with its status, not a copy, and finds the
// caster on its own; without a protocol the spell is dropped.
void ZRScene_Game::OnSpell(CBaseMessage& message, tagMsgStatus& status) {
    if (ZRProtocol* protocol = Protocol()) protocol->ProcessSpellMsg(message, status);
}

// The handlers of this family by id, in registration order.
namespace {
// Many ids share one handler, and a handler that must tell them apart asks the message for its id,
// as OnHit does. The id constants at the top repeat numbers from this table, so the two must be
// changed together.
const GameHandlerBinding kActorActionBindings[] = {
    {1702009, &ZRScene_Game::OnTurn},  // MSG_MS2C_ACT_TURN
    {1703016, &ZRScene_Game::OnFoxState},  // MSG_MS2C_NORMAL_FOXSTATE
    {1702008, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_ACT_BACKSTEP
    {1703174, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_SPACEMOVE_HIDE
    {1703180, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_SPACEMOVE_HIDE2
    {1703175, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_SPACEMOVE_SHOW
    {1703181, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_SPACEMOVE_SHOW2
    {1702037, &ZRScene_Game::OnRush},  // MSG_MS2C_ACT_RUSHEX
    {1702005, &ZRScene_Game::OnRush},  // MSG_MS2C_ACT_RUSH
    {1702057, &ZRScene_Game::OnRush},  // MSG_MS2C_ACT_PUSHEX
    {1702006, &ZRScene_Game::OnRush},  // MSG_MS2C_ACT_RUSHKUNG
    {1702056, &ZRScene_Game::OnRushFail},  // MSG_MS2C_ACT_RUSH_FAIL
    {1702010, &ZRScene_Game::OnWalk},  // MSG_MS2C_ACT_WALK
    {1702012, &ZRScene_Game::OnWalk},  // MSG_MS2C_ACT_RUN
    {1702004, &ZRScene_Game::OnWalk},  // MSG_MS2C_ACT_HORSERUN
    {1702027, &ZRScene_Game::OnMoveFail},  // MSG_MS2C_ACT_MOVEFAIL
    {1702053, &ZRScene_Game::OnButch},  // MSG_MS2C_ACT_BUTCH
    {1702001, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_PURSUEHIT
    {1702002, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SUQHIT
    {1702003, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITEHIT
    {1702007, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_FIREHIT
    {1702013, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_HIT
    {1702014, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_HEAVYHIT
    {1702015, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_BIGHIT
    {1702017, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_POWERHIT
    {1702018, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_LONGHIT
    {1702023, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_WIDEHIT
    {1702024, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_HERO_LONGHIT
    {1702025, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_HERO_LONGHIT2
    {1702035, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_CRSHIT
    {1702036, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_TWNHIT
    {1702038, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITELONGHIT
    {1702040, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITELONGHIT2
    {1702042, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITELONGHIT3
    {1702039, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITEWIDEHIT
    {1702041, &ZRScene_Game::OnHit},  // MSG_MS2C_ACT_SMITEWIDEHIT2
    {1702044, &ZRScene_Game::OnPushedAction},  // MSG_MS2C_ACT_WWJATTACK
    {1702045, &ZRScene_Game::OnPushedAction},  // MSG_MS2C_ACT_WSJATTACK
    {1702046, &ZRScene_Game::OnPushedAction},  // MSG_MS2C_ACT_WTJATTACK
    {1702021, &ZRScene_Game::OnFlyAxe},  // MSG_MS2C_ACT_FLYAXE
    {1702047, &ZRScene_Game::OnFlyAxe},  // MSG_MS2C_ACT_81
    {1702048, &ZRScene_Game::OnFlyAxe},  // MSG_MS2C_ACT_82
    {1702049, &ZRScene_Game::OnFlyAxe},  // MSG_MS2C_ACT_83
    {1702022, &ZRScene_Game::OnLighting},  // MSG_MS2C_ACT_LIGHTING
    {1702050, &ZRScene_Game::OnLighting},  // MSG_MS2C_ACT_LIGHTING_1
    {1702051, &ZRScene_Game::OnLighting},  // MSG_MS2C_ACT_LIGHTING_2
    {1702052, &ZRScene_Game::OnLighting},  // MSG_MS2C_ACT_LIGHTING_3
    {1702016, &ZRScene_Game::OnSpell},  // MSG_MS2C_ACT_SPELL
    {1703073, &ZRScene_Game::OnPushedAction},  // MSG_MS2C_NORMAL_MAGICFIRE
    {1703074, &ZRScene_Game::OnMagicFireFail},  // MSG_MS2C_NORMAL_MAGICFIRE_FAIL
    {1702032, &ZRScene_Game::OnDeath},  // MSG_MS2C_ACT_DEATH
    {1702034, &ZRScene_Game::OnDeath},  // MSG_MS2C_ACT_NOWDEATH
    {1702033, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_ACT_SKELETON
    {1702026, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_ACT_ALIVE
    {1702030, &ZRScene_Game::OnStruck},  // MSG_MS2C_ACT_STRUCK
    {1702031, &ZRScene_Game::OnStruckEx},  // MSG_MS2C_ACT_STRUCK_EX
    {1702020, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_ACT_DIGDOWN
    {1703003, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_FEATURECHANGED
    {1703082, &ZRScene_Game::OnRoutedActorMsg},  // MSG_MS2C_NORMAL_PLAYERSTATUSCHANGED
};
}  // namespace

// The span refers to a constant array with static storage, so it stays valid after the call, and
// its length follows the table by itself.
std::span<const GameHandlerBinding> ActorActionHandlers() { return kActorActionBindings; }
