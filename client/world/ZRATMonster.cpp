/*
 * Runs one monster on the client, from queued server messages to the sprites, labels, sounds and
 * effects seen on screen. PushMsg stores messages, ProcessMsgQueue and UpdateAction move due ones
 * into m_CurMsg, and _proc_msg decodes them and starts the matching action. Within a message the
 * order counts: direction, cell and flags come first, then StartAction, then sounds and effects,
 * because records are found through m_nDir and m_nAction. m_nCellX and m_nCellY hold the logical
 * cell, while the draw cell and the shift hold where the body appears on its way there. The draw
 * methods only read that state.
 */
#include "world/ZRATMonster.h"
#include "world/ZRActorBits.h"
#include "settings/ValueOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "messages/MessageHelpers.h"
#include "messages/MessageIdConstants.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {

// Set through SetActorService and not deleted here. While it is null, MonsterActors asks the
// engine instead, and that can also yield null, so callers check the result.
ZRActor* g_pMonsterActors = nullptr;

// While this bit is set on a living monster that has reached its drawn cell, UpdateAction freezes
// the body on its current frame.
constexpr uint32_t kStateHeld = 0x20;
using namespace actorbits;
// Top bit of word 2 of a map cell. It is set and cleared by mask so that the other 15 bits of the
// word survive.
constexpr uint16_t kRunBlockBit = 0x8000;
// Stage numbers handed to the effect service. An attack plays start, then fire, then target hit,
// each one started from the handle of the one before.
constexpr int32_t kStageFly = 1;
constexpr int32_t kStageFire = 3;
constexpr int32_t kStageTargetHit = 4;
constexpr int32_t kStageStruck = 6;
constexpr int32_t kNameTargetZ = 15728640;
constexpr int32_t kNameZ = 1;
constexpr int32_t kHealthLabelZ = 3;
constexpr int32_t kBadgeHeight = 74;
constexpr int32_t kLookSimple = 0;

// Indexed by m_nRank, so the order must match the rank constants. The name is used as both folder
// and file prefix: index 2 gives Image/Boss/boss/boss_1.png.
const char* const kRankNames[] = {"none", "elite", "boss", "legend", "epic"};

ZRActor* MonsterActors() {
    if (g_pMonsterActors) return g_pMonsterActors;
    return g_pEngine ? g_pEngine->getActor() : nullptr;
}

using zrsvc::OptionOn;

// Rewinds before and after reading, so one message can be decoded twice, as when _proc_msg reads a
// body and PlayFlyEffect then reads it again. If Read throws a const char*, the exception ends
// here and the caller goes on with the body as Read left it.
template <class Body>
void ReadMonsterBody(ZRClientMessage& message, Body& body) {
    message.SeekToBody();
    try {
        body.Read(message);
    } catch (const char*) {
    }
    message.SeekToBody();
}

// These ids share the CMSG_MS_ATTACK body, so a single branch of _proc_msg decodes them all.
bool IsAttackFamily(int32_t id) {
    return ZRActorObject::IsPlainAttackId(id) || id == MSG_MS2C_ACT_WWJATTACK || id == MSG_MS2C_ACT_WSJATTACK ||
           id == MSG_MS2C_ACT_WTJATTACK;
}

// These ids carry a CMSG_MS_MOVE body whose feature and state flags are applied along with the
// cell. Rush, backstep and push are left out because they have branches of their own.
bool IsMoveRow(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_HORSERUN:
        case MSG_MS2C_ACT_RUSHKUNG:
        case MSG_MS2C_ACT_TURN:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_ALIVE: return true;
        default: return false;
    }
}

bool IsLighting(int32_t id) {
    return id == MSG_MS2C_ACT_LIGHTING || id == MSG_MS2C_ACT_LIGHTING_1 || id == MSG_MS2C_ACT_LIGHTING_2 ||
           id == MSG_MS2C_ACT_LIGHTING_3;
}

// The four ids share the CMSG_MS_FLYAXE body and the flight effect that follows it.
bool IsFlyAxe(int32_t id) {
    return id == MSG_MS2C_ACT_FLYAXE || id == MSG_MS2C_ACT_81 || id == MSG_MS2C_ACT_82 || id == MSG_MS2C_ACT_83;
}

// Moves that UpdateAction chains itself (the queue waits for their end).
bool IsChainedAction(int32_t id) {
    switch (id) {
        case MSG_MS2C_ACT_RUSH:
        case MSG_MS2C_ACT_BACKSTEP:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_SPELL:
        case MSG_MS2C_ACT_PUSHEX: return true;
        default: return false;
    }
}

// Actions that slide the body from one cell to another. StartAction keeps the old draw cell for
// these, and for all others it snaps the body to the logical cell. Hit and spell are chained too,
// but they do not move the body.
bool IsStepMove(int32_t id) {
    return id == MSG_MS2C_ACT_RUSH || id == MSG_MS2C_ACT_BACKSTEP || id == MSG_MS2C_ACT_WALK ||
           id == MSG_MS2C_ACT_RUN || id == MSG_MS2C_ACT_PUSHEX;
}

}  // namespace

void ZRATMonster::SetActorService(ZRActor* actors) { g_pMonsterActors = actors; }

// The block kind comes from the id of the look passed in: 900 is large, 901 to 906 block a single
// cell. LoadLook may replace m_pLook later but does not revisit this choice.
ZRATMonster::ZRATMonster(AvatarConfig* look) : ZRActorObject(kKindMonster), m_pLook(look) {
    m_BodyRender.m_nPkgFlag = 1;
    m_OverlayRender.m_nPkgFlag = 0;
    const int32_t id = look ? look->id : 0;
    if (id == 900)
        m_nBlockKind = kBlockLarge;
    else if (id >= 901 && id <= 906)
        m_nBlockKind = kBlockCell;
}

// DrawRankBadge retains the badge, so it has to be released here as well as detached from its
// parent.
ZRATMonster::~ZRATMonster() {
    if (m_pRankBadge) {
        m_pRankBadge->removeFromParentAndCleanup(true);
        m_pRankBadge->release();
        m_pRankBadge = nullptr;
    }
    m_PendingSounds.clear();
}

// ---------------------------------------------------------------- looks

const std::string& ZRATMonster::GetTitle() {
    // The method returns a reference, so the empty result must outlive the call; a static string
    // does.
    static const std::string kEmpty;
    return m_pLook ? m_pLook->desc : kEmpty;
}

// Takes the look named by the feature, or kFallbackLook if that id has no configuration. Without
// an actor service the previous look stays, so m_pLook can still be null and readers must check
// it.
void ZRATMonster::LoadLook() {
    ZRActor* actors = MonsterActors();
    if (!actors) return;
    ZRActorConfig& config = actors->GetConfig();
    AvatarConfig* look = config.GetAvatarConfig(static_cast<uint32_t>(m_Feature.m_nValue8));
    m_pLook = look ? look : config.GetAvatarConfig(kFallbackLook);
}

void ZRATMonster::ReloadLooks(uint32_t now) {
    LoadLook();
    // The renders hold records of the look being replaced, so both are cleared before the current
    // action restarts with variant 0. The overlay stays empty until the next StartAction.
    m_BodyRender.Reset();
    m_OverlayRender.Reset();
    StartBodyAnimation(now, m_nAction, 0);
}

// Picks the look to show in order of priority: the simplified look, the temporary look, then
// m_pLook. The result can be null. This getter also has a side effect, since it clears a temporary
// look that has run out.
AvatarConfig* ZRATMonster::GetCurrentLook() {
    ZRActor* actors = MonsterActors();
    // Monsters that block cells are exempt from the simplified look. If the configured id has no
    // look, the search goes on below.
    if (actors && m_nBlockKind == kBlockNone && OptionOn("CXX-基础-怪物简装")) {
        ZRSettings* settings = ServiceSettings();
        const int32_t simple = settings ? settings->m_setupJson.simple_show.monster : kLookSimple;
        if (AvatarConfig* look = actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(simple))) return look;
    }
    if (m_Feature.m_nValue25 > 0) {
        // The temporary look lasts while its end tick lies ahead: with m_nValue26 at 5000 it is
        // used at tick 4999 and cleared at 5000.
        if (m_Feature.m_nValue26 > GetSystemTicks(false)) {
            if (actors)
                if (AvatarConfig* look = actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(m_Feature.m_nValue25)))
                    return look;
        } else {
            m_Feature.m_nValue25 = 0;
            m_Feature.m_nValue26 = 0;
        }
    }
    return m_pLook;
}

// Finds a record for the current direction, so m_nDir must already be up to date. With bySlot
// false the number is a message id mapped by ForMessage; with bySlot true it is a slot index and
// is checked against the table size. Null means no look, no slots or no record.
AnimationConfig* ZRATMonster::ActionRecord(int32_t slotOrMessage, bool bySlot) {
    AvatarConfig* look = GetCurrentLook();
    ActionSlots* slots = look ? look->GetActionConfig(static_cast<uint32_t>(m_nDir)) : nullptr;
    if (!slots) return nullptr;
    if (!bySlot) return slots->ForMessage(slotOrMessage);
    if (slotOrMessage < 0 || slotOrMessage >= static_cast<int32_t>(ActionSlots::kCount)) return nullptr;
    return slots->slots[static_cast<size_t>(slotOrMessage)];
}

// This is the R of the timing formulas below. Walks, pushes and overlays use the running frame
// time too, which keeps them in one rhythm.
int32_t ZRATMonster::RunFrameTime() {
    ZRActor* actors = MonsterActors();
    const int32_t r = actors ? actors->ActionFrameTime(MSG_MS2C_ACT_RUN) : 0;
    // No run timing (no configuration yet): the animation's own fallback step.
    return r > 0 ? r : ZRAnimationRender::kFallbackInterval;
}

int32_t ZRATMonster::WalkFrameInterval(int32_t R, int32_t W, int32_t I, bool movesWaiting, int32_t p) {
    if (R <= 0) R = ZRAnimationRender::kFallbackInterval;
    if (I >= W) return R;
    int32_t n = (2 * (W - I)) / R;
    // With no move waiting, one frame fewer is shortened. In the example above n drops to 2 and
    // the walk takes 500.
    if (!movesWaiting && n > 0) n -= 1;
    const int32_t half = R / 2;
    if (n == 0) return R;
    // The short frames are spread by count: one or two at the start, three on frames 0, 2 and 4,
    // four on frames 1 to 4, and from five upward every frame is halved.
    if (n == 1 || n == 2) return p < n ? half : R;
    if (n == 3) return p % 2 == 0 ? half : R;
    if (n == 4) return p >= 1 && p <= 4 ? half : R;
    return half;
}

int32_t ZRATMonster::WalkEndHold(int32_t R, int32_t W, int32_t I, int32_t& holdKind) {
    // An interval of 0 is treated like the slowest case and gets the longest hold.
    if (I == 0 || I >= W + R) {
        holdKind = 2;
        return 3 * R;
    }
    if (I >= W) {
        holdKind = 1;
        return 2 * R;
    }
    holdKind = 0;
    return 0;
}

// ---------------------------------------------------------------- queue

void ZRATMonster::DropOverfullQueue() {
    // A queue of exactly kMaxQueued entries is still accepted.
    if (m_MsgQueue.size() <= kMaxQueued) return;
    const char* what = GetMessageDescription(m_nAction);
    ZRLOG("场景管理", "%s", fmt::format("消息未处理：{}", what ? what : "").c_str());
    // Clearing the action ends the wait for a chained move, so the messages left after the trim
    // can be taken by ProcessMsgQueue.
    m_nAction = 0;
    TrimFloodedQueue();
}

// Queues a private copy, so the caller may reuse its message afterwards. A push is decoded here
// and split up, and the other ids are decoded later in _proc_msg.
void ZRATMonster::PushMsg(ZRClientMessage& message) {
    message.SeekToBody();
    if (message.GetId() != MSG_MS2C_ACT_PUSHEX) {
        auto copy = std::make_unique<ZRClientMessage>();
        copy->SetMode(message.GetMode());
        copy->CopyFrom(message);
        copy->SeekToBody();
        m_MsgQueue.push_back(std::move(copy));
        // Many messages between two frames must not grow the queue without bound.
        DropOverfullQueue();
        return;
    }
    // A push of n cells arrives as one message and plays as n one-cell moves,
    // the farthest cell first.
    CMSG_MS_RUSHEX rush;
    ReadMonsterBody(message, rush);
    // With m_byValue1 = 3, k runs 2, 1, 0, so the last queued step is the one at distance 0 from
    // the cell in the message. A count of 0 queues nothing.
    for (int32_t k = static_cast<int32_t>(rush.m_byValue1) - 1; k >= 0; --k) {
        int cx = rush.m_nX, cy = rush.m_nY;
        GetCellInDirection(rush.m_nX, rush.m_nY, rush.m_byDir, k, cx, cy);
        CMSG_MS_MOVE move;
        move.m_byDir = rush.m_byDir;
        move.m_nX = static_cast<int16_t>(cx);
        move.m_nY = static_cast<int16_t>(cy);
        auto step = std::make_unique<ZRClientMessage>();
        step->SetMode(message.GetMode());
        step->SetId(MSG_MS2C_ACT_PUSHEX);
        step->SetObjectId(message.GetObjectId());
        move.Write(*step);
        step->SeekToBody();
        // ProcessMsgQueue compares m_nStatus with the clock, so 0 makes the step due at once.
        step->m_nStatus = 0;
        step->m_nFrameTime = message.m_nArrivalTime;
        step->m_nArrivalTime = 0;
        m_MsgQueue.push_back(std::move(step));
    }
    DropOverfullQueue();
}

// Works in a fixed order: speed up attacks if hits pile up, let one due push jump the queue, then
// take due messages while the current action allows it. The size limit is applied last, to
// whatever remains.
void ZRATMonster::ProcessMsgQueue(uint32_t now) {
    size_t hits = 0;
    for (const auto& entry : m_MsgQueue)
        if (entry->GetId() == MSG_MS2C_ACT_HIT) ++hits;
    // Every call that finds two or more hits waiting takes 1 off the attack frame time in each
    // direction, for example from 90 to 89, and stops at kAttackFloor. The change is written into
    // the record and stays there.
    if (hits > 1 && m_pLook) {
        // The records are the look's: every monster of the look attacks faster.
        for (auto& [dir, slots] : m_pLook->actions)
            if (AnimationConfig* attack = slots.slots[ActionSlots::kAttack])
                attack->ftime = std::max(attack->ftime - 1, kAttackFloor);
    }
    // A due push goes ahead of older messages and interrupts any action except another push.
    // Pushes that follow wait for the running one, which is why only one is taken per call.
    if (m_nAction != MSG_MS2C_ACT_PUSHEX) {
        for (size_t i = 0; i < m_MsgQueue.size(); ++i) {
            if (m_MsgQueue[i]->GetId() != MSG_MS2C_ACT_PUSHEX) continue;
            if (static_cast<uint32_t>(m_MsgQueue[i]->m_nStatus) > now) continue;
            m_CurMsg.SetMode(m_MsgQueue[i]->GetMode());
            m_CurMsg.CopyFrom(*m_MsgQueue[i]);
            m_MsgQueue.erase(m_MsgQueue.begin() + static_cast<std::ptrdiff_t>(i));
            _proc_msg(now, m_CurMsg);
            break;
        }
    }
    // Several short messages can pass in one frame. The loop ends when nothing is due or when the
    // message just handled started an action that has to play out. The message is copied to
    // m_CurMsg before the erase because the erase destroys the queued object.
    while (IsActionDone(now, true)) {
        const int32_t index = FindDueMsg(now);
        if (index < 0) break;
        m_CurMsg.SetMode(m_MsgQueue[static_cast<size_t>(index)]->GetMode());
        m_CurMsg.CopyFrom(*m_MsgQueue[static_cast<size_t>(index)]);
        m_MsgQueue.erase(m_MsgQueue.begin() + index);
        _proc_msg(now, m_CurMsg);
    }
    DropOverfullQueue();
}

// Tells whether the queue may replace the current action. This is not the same as the animation
// being over: an ordinary action of several frames gives way as soon as more than one frame
// interval has passed. Appearing and reviving must finish a full loop, and chained actions report
// false because UpdateAction ends them.
bool ZRATMonster::IsActionDone(uint32_t now, bool check) {
    const bool raised = (m_nStateFlags & kStateRaised) != 0;
    if ((m_nAction == MSG_MS2C_ACT_DIGUP || m_nAction == MSG_MS2C_ACT_ALIVE) && !raised)
        return m_BodyRender.m_nLoops != 0;
    if (IsChainedAction(m_nAction)) return false;
    const int32_t frames = m_BodyRender.m_pConfig ? m_BodyRender.m_nLast - m_BodyRender.m_nFirst + 1 : 0;
    // A raised monster is pinned to one frame, so there is nothing to wait for, and the same holds
    // for animations of one frame or none.
    if (!check || (m_nAction == MSG_MS2C_ACT_DIGUP && raised) || frames <= 1) return true;
    return m_BodyRender.ElapsedInAnimation(now) > m_BodyRender.m_nInterval;
}

// ---------------------------------------------------------------- decoding

void ZRATMonster::_proc_msg(uint32_t now, ZRClientMessage& message) {
    message.SeekToBody();
    const int32_t id = message.GetId();
    // The sound must follow StartAction, because it is chosen by m_nAction, which StartAction may
    // turn into a different action or into 0.
    auto start = [&](int32_t action) {
        StartAction(now, action, 0);
        PlayMonsterSound(0);
    };
    // The mask keeps the direction within 0 to 7, so 9 becomes 1. Only the logical cell is set
    // here; the draw cell keeps its value so that a step can slide from it.
    auto place = [this](int32_t dir, int32_t x, int32_t y) {
        m_nDir = dir & 7;
        m_nCellX = x;
        m_nCellY = y;
    };
    // Shared by a first death and by death messages for a monster already dead. m_bCorpseGone is
    // only raised here and is lowered again on revival.
    auto readDeath = [&](CMSG_MS_DEATH& death) {
        ReadMonsterBody(message, death);
        if (death.m_byFlag != 0) m_bCorpseGone = 1;
        m_bDead = 1;
        m_Ability.m_nMP = death.m_nValue2;
    };
    IActorEffects* effects = GetEffects();
    // Looks up m_nAction, so it gives the new action's effect only when called after start.
    auto slotEffect = [this]() {
        const AnimationConfig* record = ActionRecord(m_nAction, false);
        return record && record->effect > 0 ? record->effect : 0;
    };

    // A dead monster reacts only to revival, skeleton and death messages; others are consumed
    // without effect. A repeated death refreshes the flags but does not restart the animation.
    if (m_bDead) {
        if (id == MSG_MS2C_ACT_ALIVE) {
            m_bDead = 0;
            m_bCorpseGone = 0;
            start(id);
        } else if (id == MSG_MS2C_ACT_SKELETON) {
            start(id);
        } else if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH) {
            CMSG_MS_DEATH death;
            readDeath(death);
        }
        return;
    }

    if (IsAttackFamily(id)) {
        CMSG_MS_ATTACK hit;
        ReadMonsterBody(message, hit);
        place(hit.m_byDir, hit.m_nX, hit.m_nY);
        m_Magic.m_nAttackSkillId = hit.m_wSkillId;
        m_Magic.m_nAttackMagicId = hit.m_nValue1;
        m_Magic.m_nMagicSubLevel = hit.m_nSkillLevel;
        start(id);
        // Called after start because the effect id comes from the record of the action now
        // playing.
        PlayAttackEffect(now, message);
    } else if (id == MSG_MS2C_ACT_RUSH || id == MSG_MS2C_ACT_RUSHEX) {
        CMSG_MS_RUSHEX rush;
        ReadMonsterBody(message, rush);
        m_nRushCells = rush.m_byValue1;
        m_bHealthNumberOn = (m_nStateFlags & kStateHealthNumber) ? 1 : 0;
        // Runs before place, while m_nCellX and m_nCellY still hold the cell being left.
        SpawnMoveEffects();
        place(rush.m_byDir, rush.m_nX, rush.m_nY);
        start(id);
    } else if (id == MSG_MS2C_ACT_BACKSTEP || id == MSG_MS2C_ACT_PUSHEX) {
        CMSG_MS_MOVE move;
        ReadMonsterBody(message, move);
        if (id == MSG_MS2C_ACT_PUSHEX) SpawnMoveEffects();
        place(move.m_byDir, move.m_nX, move.m_nY);
        start(id);
    } else if (id == MSG_MS2C_ACT_SITDOWN || id == MSG_MS2C_ACT_DIGDOWN) {
        CMSG_MS_BUTCH sit;
        ReadMonsterBody(message, sit);
        place(sit.m_byDir, sit.m_nX, sit.m_nY);
        start(id);
    } else if (id == MSG_MS2C_ACT_SPELL) {
        CMSG_MS_SPELL spell;
        ReadMonsterBody(message, spell);
        // A target on the monster's own cell gives no direction, so the monster then keeps the way
        // it faces. A spell does not change the cell.
        if (spell.m_nTargetX != m_nCellX || spell.m_nTargetY != m_nCellY)
            m_nDir = DirectionFromOffset(static_cast<float>(m_nCellX), static_cast<float>(m_nCellY),
                                         static_cast<float>(spell.m_nTargetX), static_cast<float>(spell.m_nTargetY),
                                         true);
        // The animation falls back to variant 0 for values outside 0 to 3. GetSpellEffectId gets
        // the raw value and returns 0, meaning no effect, for anything outside 0 to 2.
        const int32_t variant = spell.m_nEffectKind;
        StartSpell(now, variant >= 0 && variant <= 3 ? variant : 0);
        const int32_t g = GetSpellEffectId(variant);
        if (effects) {
            if (g != 0)
                effects->PlayStageAt(nullptr, now, g, kStageStart, 0, spell.m_nTargetX, spell.m_nTargetY,
                                     message.GetObjectId());
            // Independent of the look's effect above: the message can name an effect of its own,
            // and both may play on the target cell.
            if (effects->HasEffect(spell.m_nEffectId))
                effects->PlayStageAt(nullptr, WorldFrameTime(), spell.m_nEffectId, kStageStart, 0, spell.m_nTargetX,
                                     spell.m_nTargetY, message.GetObjectId());
        }
    } else if (id == MSG_MS2C_ACT_DIGUP) {
        CMSG_MS_DIGUP dig;
        ReadMonsterBody(message, dig);
        place(dig.m_byDir, dig.m_nX, dig.m_nY);
        // The whole flag word is replaced before start, because StartAction tests kStateRaised to
        // choose the action.
        m_nStateFlags = static_cast<uint32_t>(dig.m_nValue2);
        start(id);
    } else if (IsFlyAxe(id)) {
        CMSG_MS_FLYAXE axe;
        ReadMonsterBody(message, axe);
        SpawnMoveEffects();
        place(axe.m_byDir, axe.m_nX, axe.m_nY);
        start(id);
        PlayFlyEffect(now, message);
    } else if (IsLighting(id)) {
        CMSG_MS_LIGHTING light;
        ReadMonsterBody(message, light);
        place(light.m_byDir, light.m_nX, light.m_nY);
        start(id);
        PlayLightingEffect(now, message);
    } else if (id == MSG_MS2C_ACT_STRUCK_EX) {
        CMSG_MS_STRUCK_EX struck;
        ReadMonsterBody(message, struck);
        m_nStruckById = message.GetObjectId();
        m_nStruckKind = struck.m_byHitStyle;
        // The hold shrinks by 5 per level down to a floor of 80: level 10 gives 150, and from
        // level 24 on it stays at 80.
        m_nStruckHold = std::max(80, 200 - 5 * static_cast<int32_t>(m_Ability.m_nLevel));
        start(id);
        if (const int32_t e = slotEffect(); e > 0 && effects)
            effects->PlayOnActorUnder(nullptr, now, e, kStageStruck, 0, message.GetObjectId(), m_nDir);
    } else if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH) {
        CMSG_MS_DEATH death;
        readDeath(death);
        place(death.m_byDir, death.m_nX, death.m_nY);
        start(id);
        if (id == MSG_MS2C_ACT_NOWDEATH) {
            // Searched by slot instead of by m_nAction, which StartAction resets to 0 when the
            // message has no record.
            const AnimationConfig* record = ActionRecord(ActionSlots::kDeath, true);
            if (record && record->effect > 0 && effects)
                effects->PlayOnActorUnder(nullptr, now, record->effect, kStageEvent, 0, m_nObjectId, m_nDir);
        }
    } else if (id == MSG_MS2C_NORMAL_MAGICFIRE) {
        start(id);
        PlayMagicFireEffect(now, message);
    } else if (IsMoveRow(id) || id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW || id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW2) {
        if (effects && id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW)
            effects->PlayOnActorUnder(nullptr, now, 2021, kStageEvent, 0, m_nObjectId, m_nDir);
        else if (effects && id == MSG_MS2C_NORMAL_SPACEMOVE_SHOW2)
            effects->PlayOnActorUnder(nullptr, now, 21, kStageFire, 0, m_nObjectId, m_nDir);
        CMSG_MS_MOVE move;
        ReadMonsterBody(message, move);
        // Feature and flags are applied before start, since a temporary look in the feature and
        // the raised bit both change which animation is chosen.
        m_Feature.CopyFrom(move.m_feature);
        if (id == MSG_MS2C_ACT_TURN || id == MSG_MS2C_ACT_WALK || id == MSG_MS2C_ACT_RUN)
            m_strMoveText = RecordTextCopy(move.m_feature);
        SetStateFlags(static_cast<uint32_t>(move.m_nValue1));
        m_bHealthNumberOn = (static_cast<uint32_t>(move.m_nValue1) & kStateHealthNumber) ? 1 : 0;
        place(move.m_byDir, move.m_nX, move.m_nY);
        start(id);
        if (const int32_t e = slotEffect(); e > 0 && effects)
            effects->PlayOnActorUnder(nullptr, now, e, kStageEvent, 0, m_nObjectId, m_nDir);
    } else {
        const char* name = GetMessageName(id);
        const char* what = GetMessageDescription(id);
        // Null names are replaced by empty strings because fmt throws when it is given a null
        // character pointer.
        ZRLOG("场景管理", "%s",
              fmt::format("ZRATMonster::_proc_msg: 未处理的消息[{}]{}！", name ? name : "", what ? what : "").c_str());
    }
}

// ---------------------------------------------------------------- actions

void ZRATMonster::StartSpell(uint32_t now, int32_t variant) {
    StartAction(now, MSG_MS2C_ACT_SPELL, variant);
    PlayMonsterSound(variant);
}

// Turns an action id into a body animation and an optional overlay. The resulting m_nAction can
// differ from id: a raised monster always gets the dig-up action, and a missing record gives 0.
// Code that follows should therefore test m_nAction for what is really playing.
void ZRATMonster::StartAction(uint32_t now, int32_t id, int32_t variant) {
    if (id == MSG_MS2C_ACT_HIT || id == MSG_MS2C_ACT_SPELL || id == MSG_MS2C_ACT_DIGUP || id == MSG_MS2C_ACT_FLYAXE ||
        id == MSG_MS2C_NORMAL_MAGICFIRE)
        m_nLastAttackTime = now;
    // Anything but a step move shows the body on its logical cell at once. Step moves keep the old
    // draw cell, from which UpdateMoveShift measures the slide.
    if (!IsStepMove(id)) {
        m_nDrawCellX = m_nCellX;
        m_nDrawCellY = m_nCellY;
        m_nShiftX = 0;
        m_nShiftY = 0;
    }
    m_nAction = (m_nStateFlags & kStateRaised) ? MSG_MS2C_ACT_DIGUP : id;
    if (m_nBlockKind == kBlockCell) {
        UpdateBlockingCell();
    } else if (m_nBlockKind == kBlockLarge) {
        // A large monster changes its obstacle together with its action. Digging up, or turning to
        // direction 7, closes the cells and makes it unselectable; digging down opens them and
        // makes it selectable; death closes them without the extra run-block bits.
        m_strName.clear();
        if (id == MSG_MS2C_ACT_DIGUP || (id == MSG_MS2C_ACT_TURN && m_nDir == 7)) {
            m_bSelectable = 0;
            UpdateLargeBlock(0);
            m_nAction = MSG_MS2C_ACT_DIGUP;
        } else if (id == MSG_MS2C_ACT_DIGDOWN) {
            m_bSelectable = 1;
            UpdateLargeBlock(1);
        } else if (id == MSG_MS2C_ACT_DEATH || id == MSG_MS2C_ACT_NOWDEATH) {
            m_bSelectable = 0;
            UpdateLargeBlock(2);
        }
    }
    // Without a record the body stands and the action becomes 0, so the queue does not wait for a
    // move that is not playing. Magic fire keeps its id because the overlay choice below and
    // GetSpellEffectId both test for it.
    if (!StartBodyAnimation(now, m_nAction, variant) && m_nAction != MSG_MS2C_NORMAL_MAGICFIRE) m_nAction = 0;
    // The plain death message shows the final pose at once, whereas MSG_MS2C_ACT_NOWDEATH plays
    // the fall from its first frame.
    if (id == MSG_MS2C_ACT_DEATH || (m_nBlockKind == kBlockLarge && id == MSG_MS2C_ACT_TURN && m_nDir == 7))
        m_BodyRender.JumpToStop(m_nBodyOfsX, m_nBodyOfsY);

    m_OverlayRender.Reset();
    AvatarConfig* look = GetCurrentLook();
    ActionSlots* slots = look ? look->GetEffectSlots(static_cast<uint32_t>(m_nDir)) : nullptr;
    if (!slots) return;
    const AnimationConfig* record = nullptr;
    // Variant 0 follows the action; variants 1 to 3 take the skill slots, starting at kSkill for
    // variant 1, and only for spell and magic fire.
    if (variant == 0) {
        record = slots->ForMessage(m_nAction);
    } else if (variant >= 1 && variant <= 3 &&
               (m_nAction == MSG_MS2C_ACT_SPELL || m_nAction == MSG_MS2C_NORMAL_MAGICFIRE)) {
        record = slots->slots[static_cast<size_t>(ActionSlots::kSkill + variant - 1)];
    } else {
        return;
    }
    if (!record) return;
    ZRActor* actors = MonsterActors();
    // Overlays other than death run at the running frame time, counted from the shared tick base.
    // A death overlay appears only if its record has a stop frame, and then it goes straight to
    // it.
    if (m_nAction != MSG_MS2C_ACT_DEATH) {
        m_OverlayRender.SetConfig(now, record, m_nOverlayOfsX, m_nOverlayOfsY, true, 0);
        m_OverlayRender.m_nInterval = RunFrameTime();
        m_OverlayRender.m_nLastTime = actors ? actors->GetTickBase() : now;
        m_OverlayRender.CheckFrameTime();
    } else if (record->stop) {
        m_OverlayRender.SetConfig(now, record, m_nOverlayOfsX, m_nOverlayOfsY, true, 0);
        m_OverlayRender.JumpToStop(m_nOverlayOfsX, m_nOverlayOfsY);
    }
}

// Returns whether the wanted record was found, not whether something is playing: with the standing
// record as substitute it still returns false, and StartAction then clears the action. A skill
// slot with no record falls back to the attack record first and still counts as found.
bool ZRATMonster::StartBodyAnimation(uint32_t now, int32_t id, int32_t variant) {
    AvatarConfig* look = GetCurrentLook();
    ActionSlots* slots = look ? look->GetActionConfig(static_cast<uint32_t>(m_nDir)) : nullptr;
    if (!slots) return false;
    const AnimationConfig* record = nullptr;
    if (variant == 0) {
        record = slots->ForMessage(id);
    } else if (variant >= 1 && variant <= 3 && id == MSG_MS2C_ACT_SPELL) {
        record = slots->slots[static_cast<size_t>(ActionSlots::kSkill + variant - 1)];
        if (!record) record = slots->slots[ActionSlots::kAttack];
    }
    const bool found = record != nullptr;
    if (!record) record = slots->slots[ActionSlots::kStand];
    if (!record) return false;
    m_BodyRender.SetConfig(now, record, m_nBodyOfsX, m_nBodyOfsY, true, 0);
    m_nCurAction = 0;
    ZRActor* actors = MonsterActors();
    const uint32_t base = actors ? actors->GetTickBase() : now;
    const int32_t R = RunFrameTime();
    if (id == MSG_MS2C_ACT_PUSHEX || id == MSG_MS2C_ACT_BACKSTEP) {
        ZRSettings* settings = ServiceSettings();
        // The number is added to the first frame, so 2 plays three frames. Backstep always uses 2;
        // a push adds rush_frm_change, so a setting of 1 gives four frames.
        const int32_t extra = id == MSG_MS2C_ACT_PUSHEX ? (settings ? settings->m_setupJson.skill.rush_frm_change : 0) + 2 : 2;
        m_BodyRender.m_nLast = m_BodyRender.m_nFirst + extra;
        m_BodyRender.m_nInterval = R;
        m_BodyRender.m_nLastTime = base;
        m_BodyRender.CheckFrameTime();
    } else if (id == MSG_MS2C_ACT_WALK && !OptionOn("CXX-基础-平滑模式")) {
        // Outside smooth mode a walk uses the common frame time and starts on the shared tick
        // base. In smooth mode the timing given by SetConfig is left as it is.
        m_BodyRender.m_nInterval = R;
        m_BodyRender.m_nLastTime = base;
        m_BodyRender.CheckFrameTime();
    }
    return found;
}

// Called when an action ends with messages waiting. Short ones such as turns are applied one after
// another in the same frame, until one starts an action that must play out or nothing more is due.
void ZRATMonster::ChainDueMessages(uint32_t now) {
    for (;;) {
        const int32_t index = FindDueMsg(now);
        if (index < 0) return;
        m_CurMsg.SetMode(m_MsgQueue[static_cast<size_t>(index)]->GetMode());
        m_CurMsg.CopyFrom(*m_MsgQueue[static_cast<size_t>(index)]);
        m_MsgQueue.erase(m_MsgQueue.begin() + index);
        const int32_t id = m_CurMsg.GetId();
        _proc_msg(now, m_CurMsg);
        // Appearing and reviving must complete a loop before the next message, the same rule
        // IsActionDone applies. A raised monster does not wait.
        if ((id == MSG_MS2C_ACT_DIGUP || id == MSG_MS2C_ACT_ALIVE) && !(m_nStateFlags & kStateRaised) &&
            m_BodyRender.m_nLoops == 0)
            return;
        // The same ids as in IsChainedAction. The two lists must agree, or a move would be cut
        // short by the next message.
        if (id == MSG_MS2C_ACT_WALK || id == MSG_MS2C_ACT_RUN || id == MSG_MS2C_ACT_RUSH || id == MSG_MS2C_ACT_SPELL ||
            id == MSG_MS2C_ACT_BACKSTEP || id == MSG_MS2C_ACT_PUSHEX || id == MSG_MS2C_ACT_HIT)
            return;
    }
}

// Runs one frame for the monster: tune the walk, advance both animations, end or chain the action,
// then work out the shift. The shift comes after the chaining so that a step started in this frame
// is placed by its own frames and cells.
void ZRATMonster::UpdateAction(uint32_t now, int32_t) {
    const int32_t R = RunFrameTime();
    const int32_t frames = m_BodyRender.m_pConfig ? m_BodyRender.m_nLast - m_BodyRender.m_nFirst + 1 : 0;
    const int32_t W = R * frames;
    const bool smooth = OptionOn("CXX-基础-平滑模式");
    // The interval is unsigned, so it is capped first; a larger value would turn negative in the
    // signed comparisons below.
    const int32_t I = static_cast<int32_t>(std::min<uint32_t>(m_nMinWalkInterval, INT32_MAX));

    // 2. Walk records follow the rate at which the server moves the monster.
    const ZRClientMessage* oldest = nullptr;
    for (const auto& entry : m_MsgQueue)
        if (entry->GetId() == MSG_MS2C_ACT_WALK || entry->GetId() == MSG_MS2C_ACT_HIT) {
            oldest = entry.get();
            break;
        }
    m_bMovesWaiting = oldest ? 1 : 0;
    // The unsigned difference stays right when the tick counter wraps, and after the cast a stamp
    // in the future is negative and does not pass the test. Only an entry that has waited more
    // than 40 ticks changes the walk.
    if (oldest && static_cast<int32_t>(now - static_cast<uint32_t>(oldest->m_nFrameTime)) > 40 && m_pLook) {
        for (auto& [dir, slots] : m_pLook->actions) {
            AnimationConfig* walk = slots.slots[ActionSlots::kWalk];
            if (!walk || I == 0 || walk->frame == 0) continue;
            // The interval plus 20 is spread over the frames, rounded up and capped at R. With 6
            // frames and R = 100, an interval of 400 gives 70, while 700 gives 120 and is capped
            // to 100.
            const int32_t step = static_cast<int32_t>(std::ceil(static_cast<double>(I + 20) / walk->frame));
            walk->ftime = std::min(step, R);
        }
    }

    // 3. A walk faster than the animation plays some frames at half time.
    const bool walking = m_nAction == MSG_MS2C_ACT_WALK;
    if (I < W && !smooth && walking) {
        const int32_t p = m_BodyRender.m_nCurrent - m_BodyRender.m_nFirst;
        m_BodyRender.m_nInterval = WalkFrameInterval(R, W, I, m_bMovesWaiting != 0, p);
        m_BodyRender.CheckFrameTime();
        // The overlay takes the body's frame time so that both layers change frames at the same
        // pace.
        m_OverlayRender.m_nInterval = m_BodyRender.m_nInterval;
        m_OverlayRender.CheckFrameTime();
    }

    // 4. Advance.
    if (!m_bDead && m_Ability.m_nHP != 0 && (m_nStateFlags & kStateRaised)) {
        // A raised monster that is alive is pinned to its first frame.
        m_BodyRender.Rewind(0, m_nBodyOfsX, m_nBodyOfsY);
    } else if (!m_bDead && m_Ability.m_nHP != 0 && (m_nStateFlags & kStateHeld) && m_nCellX == m_nDrawCellX &&
               m_nCellY == m_nDrawCellY && m_nAction != MSG_MS2C_ACT_STRUCK_EX) {
        // A held monster stays on the frame it has. This applies only when it stands on its drawn
        // cell, so a slide under way is finished first, and being struck still animates.
        m_BodyRender.Rewind(m_BodyRender.m_nCurrent - m_BodyRender.m_nFirst, m_nBodyOfsX, m_nBodyOfsY);
    } else {
        m_BodyRender.Update(now, m_nBodyOfsX, m_nBodyOfsY, 0);
    }
    m_OverlayRender.Update(now, m_nOverlayOfsX, m_nOverlayOfsY, 0);

    // 5. The last walk frame is held while the server is slower than the walk.
    const bool onLast = m_BodyRender.m_pConfig && m_BodyRender.m_nCurrent == m_BodyRender.m_nLast;
    if (!smooth && walking && onLast) {
        int32_t kind = 0;
        const int32_t hold = WalkEndHold(R, W, I, kind);
        if (kind != 0) {
            m_nWalkHold = kind;
            m_BodyRender.m_nInterval = hold;
            m_BodyRender.CheckFrameTime();
        }
    }

    // 6. End of the action.
    const bool fastWalkDone =
        walking && I < W && onLast &&
        static_cast<int64_t>(m_BodyRender.m_nCurrent - m_BodyRender.m_nFirst) * m_BodyRender.m_nInterval +
                static_cast<int64_t>(static_cast<int32_t>(now - m_BodyRender.m_nLastTime)) >=
            W;
    // A fast walk can end before its loop is counted, once frame offset times frame time plus the
    // time since the last frame change reaches W. With W = 600, frame offset 5 and a frame time of
    // 100, that is 100 into the last frame.
    if (m_BodyRender.m_nLoops > 0 || fastWalkDone) {
        // The body must sit on its logical cell before the next message is decoded, because a
        // following step keeps the draw cell as its starting point.
        m_nDrawCellX = m_nCellX;
        m_nDrawCellY = m_nCellY;
        m_nShiftX = 0;
        m_nShiftY = 0;
        if (m_MsgQueue.empty()) {
            const bool stops = m_BodyRender.m_pConfig && m_BodyRender.m_pConfig->stop != 0;
            // A record with a stop frame keeps its last picture, as a corpse does. A fast walk
            // with nothing queued also stays as it is until its loop completes or a message comes.
            if (!fastWalkDone && !stops) StartAction(now, 0, 0);
        } else {
            ChainDueMessages(now);
        }
    }

    // 7. Where the body stands between its cells.
    if (m_nAction == MSG_MS2C_ACT_WALK || m_nAction == MSG_MS2C_ACT_BACKSTEP || m_nAction == MSG_MS2C_ACT_PUSHEX)
        m_nStepCells = 1;
    else if (m_nAction == MSG_MS2C_ACT_RUN)
        m_nStepCells = 2;
    else
        m_nStepCells = 0;
    UpdateMoveShift(now);

    // 8. A finished looping action returns to standing.
    const AnimationConfig* body = m_BodyRender.m_pConfig;
    // A loop count of 0 has no end here. Step moves are left out because step 6 finishes them.
    if (!IsStepMove(m_nAction) && body && body->loop > 0 && m_BodyRender.m_nLoops >= body->loop && body->stop == 0)
        StartAction(now, 0, 0);

    // 9. Sounds waiting for their frame.
    const int32_t offset = m_BodyRender.m_nCurrent - m_BodyRender.m_nFirst;
    // The delay is a frame offset, and the sound plays when the body is on exactly that frame.
    // Entries that have not matched are kept for later frames, but once the monster is dead only
    // sounds of the death slot survive.
    std::vector<std::pair<AnimationSound, int32_t>> keep;
    for (auto& [sound, slot] : m_PendingSounds) {
        if (!m_bDead || slot == ActionSlots::kDeath) {
            if (sound.delay == offset)
                PlaySoundFile(sound.name);
            else
                keep.emplace_back(sound, slot);
        }
    }
    m_PendingSounds.swap(keep);
}

// Computes the pixel offset from the draw cell toward the logical cell, with cells 48 wide and 32
// high. One cell to the right, on the third of six frames, gives a progress of 0.5 and a shift of
// 24. The vertical shift is negated because cell rows and screen height grow in opposite
// directions.
void ZRATMonster::UpdateMoveShift(uint32_t now) {
    ZRActor* actors = MonsterActors();
    const int32_t R = RunFrameTime();
    const int32_t frames = m_BodyRender.m_pConfig ? m_BodyRender.m_nLast - m_BodyRender.m_nFirst + 1 : 0;
    const int64_t W = static_cast<int64_t>(R) * frames;
    // For a walk faster than its animation, the previous shift is kept while the actor service
    // reports local movement whose shift has not changed.
    if (static_cast<int64_t>(m_nMinWalkInterval) < W && actors && actors->m_bLocalMoving &&
        !actors->m_bLocalShiftChanged)
        return;
    // With no frames to measure, the progress stays at 1 and the body is placed on its logical
    // cell.
    double q = 1.0;
    if (OptionOn("CXX-基础-平滑模式")) {
        const double divisor = static_cast<double>(m_BodyRender.m_nInterval) * frames;
        if (divisor != 0.0) q = m_BodyRender.ElapsedInAnimation(now) / divisor;
    } else if (frames != 0) {
        // Adding 1 makes the last frame reach exactly 1, so the body arrives before the action
        // ends.
        q = static_cast<double>(m_BodyRender.m_nCurrent - m_BodyRender.m_nFirst + 1) / frames;
    }
    int32_t dx = m_nCellX - m_nDrawCellX;
    // A gap of three or more cells on an axis counts as a jump: from 10 to 12 the body slides,
    // from 10 to 13 it appears there at once. Each axis is judged separately.
    if (std::abs(dx) >= 3) {
        m_nDrawCellX = m_nCellX;
        dx = 0;
    }
    int32_t dy = m_nCellY - m_nDrawCellY;
    if (std::abs(dy) >= 3) {
        m_nDrawCellY = m_nCellY;
        dy = 0;
    }
    // Floor rounds down on both sides of zero: at a progress of 0.2, one cell to the right gives 9
    // and one to the left gives -10.
    m_nShiftX = static_cast<int32_t>(std::floor(dx * 48 * q));
    m_nShiftY = -static_cast<int32_t>(std::floor(dy * 32 * q));
}

// ---------------------------------------------------------------- sounds

void ZRATMonster::PlaySoundFile(const std::string& name) {
    if (ZRRes* res = ServiceRes()) res->m_sound.PlayEffect(name, 1);
}

// Each record has two sounds, k being 0 or 1. A sound without delay plays now; otherwise it waits
// in m_PendingSounds with its slot, which UpdateAction needs to drop it if the monster dies first.
void ZRATMonster::PlaySlotSound(int32_t slot, int32_t k) {
    if (slot < 0 || slot >= static_cast<int32_t>(ActionSlots::kCount) || k < 0 || k >= 2) return;
    const AnimationConfig* record = ActionRecord(slot, true);
    if (!record) return;
    const AnimationSound& sound = record->sounds[k];
    if (sound.name.empty()) return;
    if (sound.delay != 0)
        m_PendingSounds.emplace_back(sound, slot);
    else
        PlaySoundFile(sound.name);
}

void ZRATMonster::PlayMonsterSound(int32_t variant) {
    // An action that StartAction reset to 0 falls outside this range and stays silent.
    if (m_nAction < 1702009 || m_nAction > 1702052) return;
    AvatarConfig* look = GetCurrentLook();
    switch (m_nAction) {
        case MSG_MS2C_ACT_TURN:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
            // Only one value of the random range lets the sound through, so moving monsters are
            // not heard on every step.
            if (look && RandomInt(0, 7) == 1) PlaySoundFile(look->snd);
            break;
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_DIGDOWN:
        case MSG_MS2C_ACT_FLYAXE:
        case MSG_MS2C_ACT_LIGHTING:
        case MSG_MS2C_ACT_LIGHTING_1:
        case MSG_MS2C_ACT_LIGHTING_2:
        case MSG_MS2C_ACT_LIGHTING_3:
            PlaySlotSound(ActionSlots::kAttack, 0);
            PlaySlotSound(ActionSlots::kAttack, 1);
            break;
        case MSG_MS2C_ACT_POWERHIT: PlaySlotSound(ActionSlots::kAttack, 1); break;
        case MSG_MS2C_ACT_SPELL:
            if (variant >= 0 && variant <= 2) PlaySlotSound(ActionSlots::kSkill + variant, 0);
            break;
        case MSG_MS2C_ACT_DIGUP:
        case MSG_MS2C_ACT_ALIVE:
            // Everything is silenced before the appearance sound starts; in the other order that
            // sound would be cut off too.
            cocos2d::AudioEngine::stopAll();
            if (ZRRes* res = ServiceRes()) res->m_sound.StopBackgroundMusic();
            if (look) PlaySoundFile(look->snd_appear);
            break;
        case MSG_MS2C_ACT_STRUCK_EX: {
            IOverheadServices* services = GetOverheadServices();
            const int32_t weapon = services ? services->GetWornWeaponLook() : 0;
            // The sound depends on the worn weapon look: below 20000 gives 73, 20000 to 20015
            // gives 70, 20016 to 20039 gives 71, and higher values give 72. Without the service
            // the look is 0 and the result 73.
            const int32_t id = weapon < 20000 ? 73 : weapon < 20016 ? 70 : weapon < 20040 ? 71 : 72;
            if (ZRRes* res = ServiceRes()) res->m_sound.PlaySoundById(id);
            PlaySlotSound(ActionSlots::kBeAttack, 0);
            break;
        }
        case MSG_MS2C_ACT_NOWDEATH: PlaySlotSound(ActionSlots::kDeath, 0); break;
        default: break;
    }
}

// ---------------------------------------------------------------- effects

int32_t ZRATMonster::GetSpellEffectId(int32_t variant) {
    const AnimationConfig* record = nullptr;
    if (variant == 0)
        record = ActionRecord(m_nAction, false);
    else if ((variant == 1 || variant == 2) &&
             (m_nAction == MSG_MS2C_ACT_SPELL || m_nAction == MSG_MS2C_NORMAL_MAGICFIRE))
        record = ActionRecord(ActionSlots::kSkill + variant - 1, true);
    return record && record->effect > 0 ? record->effect : 0;
}

void ZRATMonster::PlayAttackEffect(uint32_t now, ZRClientMessage& message) {
    IActorEffects* effects = GetEffects();
    const int32_t e = GetSpellEffectId(0);
    if (!effects || e <= 0) return;
    // The effect is aimed at the cell in front of the monster; the coordinates begin as its own
    // cell and GetNextCell moves them on.
    int fx = m_nCellX, fy = m_nCellY;
    GetNextCell(m_nCellX, m_nCellY, m_nDir, fx, fy);
    void* first = effects->PlayStageAt(nullptr, now, e, kStageStart, 0, fx, fy, message.GetObjectId());
    if (void* fire = effects->StartChildAt(first, now, e, kStageFire, 0, fx, fy))
        effects->StartChildAt(fire, now, e, kStageTargetHit, 0, fx, fy);
}

// Plays start, flight, fire and target hit as one chain. The variable previous always holds the
// last stage that did start, so a stage that yields nothing is skipped and the next one hangs on
// the one before it.
void ZRATMonster::PlayFlyEffect(uint32_t now, ZRClientMessage& message) {
    IActorEffects* effects = GetEffects();
    const int32_t e = GetSpellEffectId(0);
    if (!effects || e <= 0) return;
    CMSG_MS_FLYAXE axe;
    ReadMonsterBody(message, axe);
    void* previous = effects->PlayOnActorUnder(nullptr, now, e, kStageStart, 0, m_nObjectId, m_nDir);
    if (effects->IsFlyAuto(e) && effects->FindStageConfig(e, kStageFly, 0))
        if (void* flight = effects->PlayFlight(previous, now, e, 0, m_nObjectId, axe.m_nTargetId, axe.m_nTargetX,
                                               axe.m_nTargetY))
            previous = flight;
    for (int32_t stage : {kStageFire, kStageTargetHit}) {
        void* next = nullptr;
        // With a target id, and a stage that accepts one, the effect is tied to that actor;
        // otherwise it plays on the target cell from the message.
        if (axe.m_nTargetId != 0 && !effects->IsStageNoTarget(e, stage))
            next = effects->PlayOnActorUnder(previous, now, e, stage, 0, axe.m_nTargetId,
                                             stage == kStageFire ? axe.m_byDir : m_nDir);
        else
            next = effects->StartChildAt(previous, now, e, stage, 0, axe.m_nTargetX, axe.m_nTargetY);
        if (next) previous = next;
    }
}

// Like PlayAttackEffect, but placed on the target cell from the message instead of the cell in
// front. The target hit is started only if the fire stage was.
void ZRATMonster::PlayLightingEffect(uint32_t now, ZRClientMessage& message) {
    IActorEffects* effects = GetEffects();
    const int32_t e = GetSpellEffectId(0);
    if (!effects || e <= 0) return;
    CMSG_MS_LIGHTING light;
    ReadMonsterBody(message, light);
    void* first = effects->PlayStageAt(nullptr, now, e, kStageStart, 0, light.m_nTargetX, light.m_nTargetY,
                                       message.GetObjectId());
    if (void* fire = effects->StartChildAt(first, now, e, kStageFire, 0, light.m_nTargetX, light.m_nTargetY))
        effects->StartChildAt(fire, now, e, kStageTargetHit, 0, light.m_nTargetX, light.m_nTargetY);
}

// Starts up to two separate effects: one from the look, with m_nMagicEffect as the variant, and
// one named by the message. The look's chain begins at the fire stage, because the start stage is
// played by the spell branch of _proc_msg.
void ZRATMonster::PlayMagicFireEffect(uint32_t now, ZRClientMessage& message) {
    IActorEffects* effects = GetEffects();
    if (!effects) return;
    CMSG_MS_MAGICFIRE fire;
    ReadMonsterBody(message, fire);
    const int32_t g = GetSpellEffectId(fire.m_nMagicEffect);
    if (g != 0)
        if (void* burst = effects->StartChildAt(nullptr, now, g, kStageFire, 0, fire.m_nTargetX, fire.m_nTargetY))
            effects->StartChildAt(burst, now, g, kStageTargetHit, 0, fire.m_nTargetX, fire.m_nTargetY);
    const int32_t first = fire.m_nValue2;
    const int32_t second = fire.m_nEffectId;
    // m_nEffectId wins only if both ids have an effect; in every other case m_nValue2 is tried,
    // and nothing plays if it has none.
    const int32_t chosen = effects->HasEffect(first) && effects->HasEffect(second) ? second : first;
    if (effects->HasEffect(chosen))
        effects->PlaySkillEffect(chosen, 0, m_nObjectId, fire.m_nTargetId, fire.m_nTargetX, fire.m_nTargetY, m_nDir);
}

// ---------------------------------------------------------------- obstacles

void ZRATMonster::UpdateBlockingCell() {
    ZRMap* map = ServiceMap();
    if (map && map->IsLoaded()) {
        if (MapCell* cell = map->GetCell(m_nCellX, m_nCellY)) {
            const uint16_t word = cell->Word(2);
            cell->SetWord(2, m_bDead ? static_cast<uint16_t>(word & ~kRunBlockBit)
                                     : static_cast<uint16_t>(word | kRunBlockBit));
        }
    }
    if (IWorldHost* host = GetWorldHost()) {
        std::list<ZRActorObject*>& actors = host->GetActors();
        auto it = std::find(actors.begin(), actors.end(), this);
        // Moves this monster to the front of the host's list. Splice relinks the node without
        // copying it, and iterators to it remain valid.
        if (it != actors.end()) actors.splice(actors.begin(), actors, it);
    }
    m_strName.clear();
}

// Updates the obstacle around a large monster, with its cell as the anchor. State 0 blocks the
// nine cells and sets the run-block bit on three of them, state 1 opens the nine, and state 2
// blocks them without setting the bit.
void ZRATMonster::UpdateLargeBlock(int32_t state) {
    ZRMap* map = ServiceMap();
    if (!map || !map->IsLoaded()) return;
    const int32_t x = m_nCellX, y = m_nCellY;
    auto setBit = [map](int32_t cx, int32_t cy, bool on) {
        if (MapCell* cell = map->GetCell(cx, cy)) {
            const uint16_t word = cell->Word(2);
            cell->SetWord(2, on ? static_cast<uint16_t>(word | kRunBlockBit) : static_cast<uint16_t>(word & ~kRunBlockBit));
        }
    };
    const std::pair<int32_t, int32_t> top[] = {{x, y - 2}, {x + 1, y - 1}, {x + 1, y - 2}};
    // The bits are cleared for every state first and set again at the end for state 0 only, after
    // SetCellBlocked has run on the same cells.
    for (const auto& [cx, cy] : top) setBit(cx, cy, false);
    const std::pair<int32_t, int32_t> nine[] = {{x, y},         {x, y - 1},     {x, y - 2},
                                                {x + 1, y - 1}, {x + 1, y - 2}, {x - 1, y - 1},
                                                {x - 1, y},     {x - 1, y + 1}, {x - 2, y}};
    // Part of the shape can lie beyond the map edge, so cells that do not exist are skipped.
    for (const auto& [cx, cy] : nine)
        if (map->GetCell(cx, cy)) map->SetCellBlocked(cx, cy, state != 1);
    if (state == 0)
        for (const auto& [cx, cy] : top) setBit(cx, cy, true);
}

// ---------------------------------------------------------------- drawing

void ZRATMonster::DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node*, int32_t x, int32_t y, bool half, bool) {
    // Monsters that block cells are always drawn, whatever the body setting says. For others, mode
    // 0 hides the body and mode 2 draws it half.
    const int32_t mode = m_nBlockKind != kBlockNone ? 1 : GetBodyDrawMode();
    if (mode == 0 || !node) return;
    // After death only the two death actions are drawn. If StartAction found no death record, the
    // action is 0 and the body disappears.
    if (m_bDead && m_nAction != MSG_MS2C_ACT_DEATH && m_nAction != MSG_MS2C_ACT_NOWDEATH) return;
    half = half || mode == 2;
    const int32_t shade = GetNameColorIndex();
    m_BodyRender.Draw(now, node, x + m_nShiftX, y + m_nShiftY, half, shade, m_nBodyOfsX, m_nBodyOfsY, kBodyZ);
    const AnimationConfig* overlay = m_OverlayRender.m_pConfig;
    if (overlay && overlay->frame > 0)
        m_OverlayRender.Draw(now, node, x + m_nShiftX, y + m_nShiftY, half, shade, m_nOverlayOfsX, m_nOverlayOfsY,
                             kOverlayZ);
    // The check follows the draw, so the overlay's final frame is still shown once. A dead monster
    // ends its overlay after the first loop, even if the record asks for more.
    if (overlay && overlay->stop == 0) {
        if ((overlay->loop > 0 && m_OverlayRender.m_nLoops >= overlay->loop) ||
            (m_bDead && m_OverlayRender.m_nLoops > 0))
            m_OverlayRender.Reset();
    }
}

// Labels go to parent and the badge to drawNode. When the body is hidden by the settings, the
// overhead parts are removed as well, so no name floats over an empty cell.
void ZRATMonster::DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) {
    if (m_nBlockKind != kBlockNone || GetBodyDrawMode() != 0) {
        ZRActorObject::DrawOverhead(now, parent, drawNode, x, y);
        DrawNameLabel(now, parent, x, y);
        DrawHealthNumber(parent, x, y);
        DrawRankBadge(now, drawNode, x, y);
    } else {
        RemoveOverhead();
    }
}

void ZRATMonster::DrawNameLabel(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y) {
    if (!m_pNameLabel) return;
    const bool target = g_pFocusActor == this;
    // The focused monster shows its name even when dead or when names are switched off.
    if (!target && (m_bDead || !OptionOn("CXX-基础-怪物显示名字"))) {
        m_pNameLabel->setVisible(false);
        return;
    }
    ZRSettings* settings = ServiceSettings();
    std::string text = OptionOn("CXX-基础-全名显示") && !m_strTitle.empty() ? m_strTitle + m_strName : m_strName;
    if (!m_strOwnerName.empty()) text = fmt::format("{}({})", text, m_strOwnerName);
    const int32_t levelMode = settings ? settings->m_setupJson.scene.show_monster_level : 0;
    // Mode 1 adds the level for the focused monster only, mode 2 for all.
    if (levelMode == 2 || (levelMode == 1 && target)) text += fmt::format("\nLv.{}", m_Ability.m_nLevel);
    // Setting a label's text makes it lay out its glyphs again, so it is done only when the text
    // has changed.
    if (m_pNameLabel->getString() != text) m_pNameLabel->setString(text);

    if (m_nNameColorMode == 1) {
        const size_t n = settings ? settings->m_setupJson.name_color.auto_change.size() : 0;
        if (n > 0) {
            // A period of 0 or less becomes 1 to keep the division valid. With a period of 500 and
            // three colours, 1700 ticks after the start gives 3 % 3, so the first colour again.
            const uint32_t period = m_nColorCyclePeriod > 0 ? static_cast<uint32_t>(m_nColorCyclePeriod) : 1u;
            const size_t index = ((now - m_nColorCycleStart) / period) % n;
            m_pNameLabel->setTextColor(ZRColor::PaletteToColor4B(settings->m_setupJson.name_color.auto_change[index]));
        }
    } else if (m_bNameColorDirty) {
        // A fixed colour is worked out only when marked as changed. Value 255 selects the slave
        // list by m_nNameColorNo, clamped to its last entry: number 9 in a list of four takes
        // entry 3. Number 0 or an empty list gives white.
        m_bNameColorDirty = 0;
        cocos2d::Color4B colour = ZRColor::PaletteToColor4B(m_nNameColor);
        if (m_nNameColor == 255) {
            const size_t count = settings ? settings->m_setupJson.name_color.slave.size() : 0;
            if (m_nNameColorNo == 0 || count == 0)
                colour = cocos2d::Color4B{255, 255, 255, 255};
            else
                colour = ZRColor::PaletteToColor4B(
                    settings->m_setupJson.name_color.slave[std::min<size_t>(static_cast<size_t>(std::max(m_nNameColorNo, 0)),
                                                                   count - 1)]);
        }
        m_pNameLabel->setTextColor(colour);
    }
    if (node && m_pNameLabel->getParent() != node) {
        m_pNameLabel->removeFromParentAndCleanup(false);
        node->addChild(m_pNameLabel, target ? kNameTargetZ : kNameZ);
    }
    m_pNameLabel->setVisible(true);
    m_pNameLabel->setPosition(
        cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y) + (settings ? settings->m_setupJson.scene.y_name_monster : 0.0f)));
}

// Three conditions must hold for a living monster: the option is on, one of the three switches is
// set, and there is something to show. The label is taken from the resource service when first
// needed and handed back as soon as a condition fails.
void ZRATMonster::DrawHealthNumber(cocos2d::Node* node, int32_t x, int32_t y) {
    ZRRes* res = ServiceRes();
    IOverheadServices* services = GetOverheadServices();
    const bool switchedOn = m_bHealthNumberOn || m_bTimedHealthNumber || (services && services->IsShowAllHealth());
    const bool worth = m_bHealthNumberShown || (m_Ability.m_nHP > 0 && m_Ability.m_nHP < m_Ability.m_nMaxHP) ||
                       (m_nStateFlags & kStateHealthNumber);
    if (!m_bDead && OptionOn("CXX-基础-数字显血") && switchedOn && worth && res) {
        // Once shown, the number stays even after the monster is healed to full. Its first
        // appearance needs either lost health or the state flag.
        m_bHealthNumberShown = 1;
        if (!m_pExtraLabel) {
            m_pExtraLabel = res->AcquireTextLabel();
            if (m_pExtraLabel) m_pExtraLabel->setTextColor(cocos2d::Color4B{255, 255, 255, 255});
        }
        if (!m_pExtraLabel) return;
        m_pExtraLabel->setString(FormatHealthText(true));
        ZRSettings* settings = ServiceSettings();
        m_pExtraLabel->setPosition(cocos2d::Vec2(
            static_cast<float>(x), static_cast<float>(y) + (settings ? settings->m_setupJson.scene.y_hp_txt : 0.0f)));
        if (node && m_pExtraLabel->getParent() != node) {
            m_pExtraLabel->removeFromParentAndCleanup(false);
            node->addChild(m_pExtraLabel, kHealthLabelZ);
        }
    } else if (res && m_pExtraLabel) {
        res->ReleaseTextLabel(m_pExtraLabel);
    }
}

// Animates the badge over a ranked monster. The sprite's tag holds the frame on screen and
// m_nBadgeFrame the one to load next, so the two differ between changes.
void ZRATMonster::DrawRankBadge(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y) {
    // A rank outside the table has no badge files to show.
    if (m_bDead || m_nRank <= kRankNone || m_nRank > kRankEpic) return;
    const char* rank = kRankNames[m_nRank];
    auto file = [rank](int32_t frame) { return fmt::format("Image/Boss/{}/{}_{}.png", rank, rank, frame); };
    if (!m_pRankBadge) {
        m_nBadgeFrame = 1;
        m_pRankBadge = cocos2d::Sprite::create(file(1));
        if (!m_pRankBadge) {
            // Dropping the rank after a failed load keeps the file from being tried again on every
            // frame.
            m_nRank = kRankNone;
            return;
        }
        m_pRankBadge->setTag(1);
        // Sprite::create returns an autoreleased object, so the retain keeps it alive between
        // frames and while it changes parents. The destructor or a failed frame load releases it.
        m_pRankBadge->retain();
        m_nBadgeFrame = 2;
        m_nBadgeTime = now;
    } else if (now - m_nBadgeTime > kBadgeFrameMs && m_pRankBadge->getTag() != m_nBadgeFrame) {
        if (m_pRankBadge->initWithFile(file(m_nBadgeFrame))) {
            m_pRankBadge->setTag(m_nBadgeFrame);
            // After kBadgeFrames the count returns to 1, as the files are numbered from 1.
            m_nBadgeFrame = m_nBadgeFrame >= kBadgeFrames ? 1 : m_nBadgeFrame + 1;
            m_nBadgeTime = now;
        } else {
            m_pRankBadge->removeFromParentAndCleanup(true);
            m_pRankBadge->release();
            m_pRankBadge = nullptr;
            m_nRank = kRankNone;
            m_nBadgeFrame = 0;
            return;
        }
    }
    m_pRankBadge->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y + kBadgeHeight)));
    cocos2d::Texture2D* texture = m_pRankBadge->getTexture();
    // Using the texture name as z order puts badges with the same texture next to each other,
    // which lets cocos2d batch them. The name can change with each frame, so the order is set
    // again even when the parent stays the same.
    const int32_t z = texture ? static_cast<int32_t>(texture->getName()) : 0;
    if (node && m_pRankBadge->getParent() != node) {
        m_pRankBadge->removeFromParentAndCleanup(false);
        node->addChild(m_pRankBadge, z);
    } else {
        m_pRankBadge->setLocalZOrder(z);
    }
}

// ---------------------------------------------------------------- frames and hits

void ZRATMonster::ReleaseFrames(uint32_t now, bool release) {
    if (!release) return;
    const uint32_t stamp = now - kFrameDropMs;
    for (ZRImage* image : {m_pBodyFrame, m_BodyRender.m_pImage, m_OverlayRender.m_pImage})
        if (image) image->m_lastUse = stamp;
    m_pBodyFrame = nullptr;
    m_BodyRender.m_pImage = nullptr;
    m_OverlayRender.m_pImage = nullptr;
}

// Tests the pixels of the current body image, or falls back to the base test when there is none.
bool ZRATMonster::HitTest(int32_t x, int32_t y) {
    ZRImage* image = m_BodyRender.m_pImage;
    if (!image) return ZRActorObject::HitTest(x, y);
    if (image->HitTest(x, y)) return true;
    // A missed point still counts if the four points two pixels away on each side all hit, so
    // small holes in the sprite remain clickable.
    return image->HitTest(x - 2, y) && image->HitTest(x + 2, y) && image->HitTest(x, y - 2) &&
           image->HitTest(x, y + 2);
}
