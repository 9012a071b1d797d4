// Skill casting: the one path by which the local player casts (keys, clicks,
// the automatic steps, the hunt and the series skill), with its MP, cooldown,
// target and range checks; and the server's spell of another actor.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "logic/ZRSkill.h"
#include "messages/MsgActor.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSkillLists.h"
#include "settings/SetupJsonConfig.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/ZRMarkup.h"
#include "world/IHumanServices.h"
#include "world/ZRActorObject.h"
#include "world/ZREffect.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

// Turns a learned skill into a spell in one of two ways. A skill without a cast effect is sent at
// once; one with a cast effect plays that effect, is registered as a magic record under a serial,
// and is queued on the player as message 1601012 carrying that serial. The series skill ends in
// the same UseSkill call, while ProcessSpellMsg does the matching record work for spells the
// server reports. The spell target g_pMagicTarget is shared state and is settled before the
// interval, range and readiness checks, so a refused cast can still change it.
uint32_t g_nSpellWait = 0;
uint32_t g_nSpellCastTime = 0;
uint32_t g_nManaNoticeTime = 0;
uint32_t g_nCooldownNoticeTime = 0;

namespace {
// Compared with "now <= last + gap", so the next notice is possible 1001 ms after the last; the
// too-far gap below is compared with "<" and opens at the same 1001 ms.
constexpr uint32_t kCastNoticeGapMs = 1000;
constexpr uint32_t kTooFarNoticeGapMs = 1001;
// Wide enough that the range check passes a self-cast even when a given cell or the mouse cell has
// replaced the player's own.
constexpr int32_t kSelfCastRange = 1000000;
constexpr int32_t kNpcRace = 50;

// The fallback counts only while there is no value system or the name was never set; a stored
// false wins over a fallback of true.
bool CastOption(const char* name, bool fallback) {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr || !values->Has(name)) return fallback;
    return values->GetBool(name, false);
}


// The array length is deduced from the argument, so an id can be added to a list below without
// touching a count.
template <size_t N>
bool CastListHas(const int32_t (&list)[N], int32_t id) {
    for (int32_t value : list)
        if (value == id) return true;
    return false;
}

// For these ids the pointed actor does not replace the current spell target.
constexpr int32_t kKeepTargetIds[] = {3, 4, 7, 12, 25, 26, 40, 42, 43, 56, 66, 75, 113};
constexpr int32_t kFocusIds[] = {82};
// Consulted only for ids that IsMagicUnlocked accepts: these aim at the pointed actor, the other
// unlocked ones at the mouse cell.
constexpr int32_t kPointedTargetIds[] = {2, 22, 23, 33, 58, 82};
// These aim like other skills, but the spell target held before the cast is put back afterwards.
constexpr int32_t kKeepSpellTargetIds[] = {2, 14, 15, 16};
// Fixed exemptions; the ids in the setup's vec_no_distance are exempt as well.
constexpr int32_t kNoRangeCheckIds[] = {2, 17, 30, 39, 70};
// Cast on the player's own cell, these stay there instead of moving one cell ahead.
constexpr int32_t kNoForwardStepIds[] = {43, 56, 66, 113};

// The scene knows the actor (it is in the scene's actor list).
bool IsSceneActor(const ZRActorObject* actor) {
    // The actor is looked up by address only; without a world host no actor counts as being in the
    // scene.
    IWorldHost* host = GetWorldHost();
    if (actor == nullptr || host == nullptr) return false;
    for (const ZRActorObject* a : host->GetActors())
        if (a == actor) return true;
    return false;
}

// A spell record names its effect only when the effect service knows it; 0 otherwise.
int32_t RecordedEffectId(ZREffect* effects, int32_t id) {
    return effects != nullptr && effects->HasEffect(id) ? id : 0;
}

void MouseCell(int32_t& x, int32_t& y) {
    // Cleared first, so that without a world host the caller gets cell (0, 0) and not leftover
    // values.
    x = y = 0;
    if (IWorldHost* host = GetWorldHost()) host->GetMouseCell(x, y);
}

// The on-screen notice of a refused cast: slot (-1, type 6), 3000 ms or 3000
// more; the slot draws rich text, so the notice goes through the markup reader.
void ShowCastNotice(const std::string& text) {
    ShowMsgEntry* slot = GetHumanServices().AcquireShowMsgSlot(-1, 6);
    if (slot == nullptr) return;
    // Read before running is set below; otherwise every notice would look like an extension. A
    // slot showing with 3000 ms goes to 6000, an idle one starts at 3000 whatever time it still
    // holds.
    const bool showing = slot->running;
    slot->colour = 0xFFFFFFFFu;
    slot->colour2 = 0xFF000000u;
    slot->text = BuildRichTextFromMarkup(text, false);
    slot->timeMs = showing ? slot->timeMs + 3000 : 3000;
    slot->running = true;
}

// A cast effect whose definition asks for a charm plays the caster's charm kind.
void GiveCharm(EffectPlayer* cast, int32_t charm) {
    if (cast != nullptr && cast->m_pConfig != nullptr && cast->m_pConfig->poison != 0) cast->SetPoisonVariant(charm);
}

std::string ShownSkillName(ZRSkill* skills, const MagicInfo& skill) {
    const std::string name = SkillNameOf(skill);
    return skills != nullptr ? skills->GetSkillName(name, SkillLevelOf(skill)) : name;
}
}  // namespace

// The growth share rises with the level and is rounded, halves away from zero, before the base is
// added. Growth 7, maximum level 3, level 1: 7 / 4 * 2 = 3.5, which gives 4 plus the base. The "+
// 1" terms give a level 0 skill a share and let a maximum level of 0 divide by 1.
int32_t SkillManaCost(const MagicInfo& skill) {
    const double growth = double(SkillManaGrowthOf(skill)) / double(SkillMaxLevelOf(skill) + 1) *
                          double(SkillLevelOf(skill) + 1);
    return int32_t(std::round(growth)) + SkillBaseManaOf(skill);
}

// Returns 0 for a skill that was never cast and when there is no skill service.
uint32_t ZRProtocol::GetSkillLastUse(int32_t id) {
    const ZRSkill* skills = SkillService();
    if (skills == nullptr) return 0;
    const auto it = skills->m_mapLastCast.find(id);
    return it != skills->m_mapLastCast.end() ? uint32_t(it->second) : 0;
}

void ZRProtocol::SetSkillLastUse(int32_t id, uint32_t now) {
    if (ZRSkill* skills = SkillService()) skills->m_mapLastCast[id] = int32_t(now);
}

// Returns true once the spell is sent or queued, false on any refusal. The arguments x and y
// matter only with atCell; automatic limits the MP and cooldown notices and is passed on in the
// message.
bool ZRProtocol::UseSkill(uint32_t now, int32_t x, int32_t y, MagicInfo* skill, bool atCell, bool automatic) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || player->m_bDead != 0 || IsVending(player) || skill == nullptr) return false;
    const int32_t id = SkillIdOf(*skill);
    if (id == 0) return false;
    ZRSkill* skills = SkillService();
    // Mutes the MP and cooldown notices only; the cast is still refused.
    const bool quiet = skills != nullptr && skills->IsSilentSkill(id);

    // MP.
    const int32_t cost = SkillManaCost(*skill);
    // Only the low 32 bits of the MP are compared, and MP equal to the cost is enough.
    if (int32_t(uint64_t(player->m_Ability.m_nMP) & 0xFFFFFFFFu) < cost) {
        if (quiet || now <= g_nManaNoticeTime + kCastNoticeGapMs) return false;
        // Stamped before the options are read, so an automatic refusal that shows nothing also
        // starts the one-second gap.
        g_nManaNoticeTime = now;
        if (automatic && (!CastOption("CXX-技能-自动使用提示", false) || !CastOption("CXX-提示-自动技能蓝量不足显示", true)))
            return false;
        ShowCastNotice("需要 " + std::to_string(cost) + " 魔法值才能释放 " + ShownSkillName(skills, *skill));
        return false;
    }
    // Cooldown, when the server asks the client to check it.
    if (m_actionSettings.bCooldownCheck) {
        // The unsigned sum may wrap and is then read as signed, so a finished cooldown comes out
        // as zero or less. Cooldown 5000, last use 20000, now 23500 leaves 1500.
        const int32_t remaining = int32_t(uint32_t(SkillCooldownOf(*skill)) + GetSkillLastUse(id) - now);
        if (remaining > 0) {
            if (quiet || now <= g_nCooldownNoticeTime + kCastNoticeGapMs) return false;
            g_nCooldownNoticeTime = now;
            if (automatic && (!CastOption("CXX-技能-自动使用提示", false) || !CastOption("CXX-提示-自动技能冷却显示", true)))
                return false;
            // Whole seconds, cut off: 1500 ms reads as 1, and 999 ms shows no notice though the
            // cast is refused.
            if (remaining / 1000 > 0)
                ShowCastNotice("[" + ShownSkillName(skills, *skill) + "] 技能冷却时间还有" +
                               std::to_string(remaining / 1000) + "秒");
            return false;
        }
    }

    // Spell target.
    const bool selfCast = ZRSkill::IsSelfCastSkill(id);
    // Kept for the ids in kKeepSpellTargetIds, which get it back once the aim is copied into tx,
    // ty and targetId.
    ZRActorObject* const previousTarget = g_pMagicTarget;
    ZRActorObject* pointed = g_pMouseActor;
    if (pointed != nullptr && !IsVending(pointed) && !selfCast && pointed != player && IsSceneActor(pointed) &&
        pointed->m_bDead == 0 && pointed->GetRace() != kNpcRace && !CastListHas(kKeepTargetIds, id))
        g_pMagicTarget = pointed;
    if (CastListHas(kFocusIds, id) && pointed != nullptr) g_pFocusActor = pointed;
    // The focus target steps in only when there is no spell target; if both are null, the aim is
    // the mouse cell.
    if (g_pMagicTarget == nullptr) g_pMagicTarget = g_pFocusActor;
    int32_t tx = 0, ty = 0;
    uint64_t targetId = 0;
    if (g_pMagicTarget != nullptr) {
        tx = g_pMagicTarget->m_nCellX, ty = g_pMagicTarget->m_nCellY, targetId = g_pMagicTarget->m_nObjectId;
    } else {
        MouseCell(tx, ty);
    }
    int32_t range = skills != nullptr ? skills->m_nCastDistance : 8;
    if (selfCast) {
        range = kSelfCastRange;
        // Target id 0 means the spell names no actor; g_pMagicTarget itself is left alone.
        tx = player->m_nCellX, ty = player->m_nCellY, targetId = 0;
    } else if (g_pMagicTarget == player) {
        MouseCell(tx, ty);
        targetId = 0;
    }

    // A skill without a cast effect goes to the server at once.
    if (SkillHasEffectOf(*skill) == 0) {
        // The rush may go inside the spell interval, but only with g_bFreeSpell set or both 0x60
        // state bits clear.
        const bool rush = id == 27 && (g_bFreeSpell || (player->m_nStateFlags & 0x60u) == 0);
        if (!CheckSpellInterval(now, true) && !rush) return false;
        // No cast delay applies on this path, so a wait left by an earlier spell is dropped.
        g_nSpellWait = 0;
        SendSpell(now, uint8_t(player->m_nDir), 0, 0, uint16_t(id), nullptr, false);
        SetSkillLastUse(id, now);
        // The player waits for the rush's answer; the own-move step gives up 500 ms on.
        if (id == 27) g_nKeyHoldTime = now;
        return true;
    }

    if (!CheckSpellInterval(now, false)) return false;
    const bool unlocked = ZRSkill::IsMagicUnlocked(id);
    // A given cell overrides the aim found so far, and comes before the mouse aim of unlocked
    // skills.
    if (atCell) {
        tx = x, ty = y;
    } else if (unlocked) {
        if (pointed != nullptr && CastListHas(kPointedTargetIds, id)) {
            tx = pointed->m_nCellX, ty = pointed->m_nCellY, targetId = pointed->m_nObjectId;
            g_pMagicTarget = pointed;
        } else {
            MouseCell(tx, ty);
            targetId = 0;
        }
    }
    if (CastListHas(kKeepSpellTargetIds, id)) g_pMagicTarget = previousTarget;

    bool rangeExempt = CastListHas(kNoRangeCheckIds, id);
    if (!rangeExempt) {
        if (ZRSettings* settings = Settings())
            for (int32_t listed : settings->m_setupJson.skill.vec_no_distance)
                if (listed == id) rangeExempt = true;
    }
    // Each axis is checked alone, so the reach is a square and a distance equal to the range
    // passes. The 64-bit difference cannot overflow.
    if (!rangeExempt &&
        (std::abs(int64_t(player->m_nCellX) - tx) > range || std::abs(int64_t(player->m_nCellY) - ty) > range)) {
        if (now - m_nTooFarNoticeTime < kTooFarNoticeGapMs) return false;
        m_nTooFarNoticeTime = now;
        ShowCastNotice("目标太远了，施展魔法失败！！！");
        return false;
    }
    // Asked after the range, so the too-far notice can appear while the player is busy, and before
    // the charm is prepared, so a cast refused here changes no equipment.
    if (!IsReadyForAction(now, 2) || !CanSendAction(now)) return false;
    // The automatic protection puts the amulet or poison this skill needs on
    // (not for casts aimed at a given cell); the record carries the kind worn.
    int32_t charm = 0;
    if (g_pProtection != nullptr)
        charm = atCell ? g_pProtection->m_nWornCharmKind : g_pProtection->PrepareSpellCharm(id, g_pMagicTarget);
    g_nSpellCastTime = now;
    // Packs type and level into one number: type 2 at level 3 gives 20003.
    const int32_t code = SkillMagicTypeOf(*skill) * 10000 + SkillLevelOf(*skill);
    int32_t dir = 0;
    // A target on the player's own cell gives no direction, so the facing is used. An ordinary
    // skill then moves one cell ahead: from (10, 10) facing 2 to (11, 10).
    if (tx == player->m_nCellX && ty == player->m_nCellY) {
        dir = player->m_nDir;
        if (!unlocked && !selfCast && !CastListHas(kNoForwardStepIds, id)) {
            int nx = tx, ny = ty;
            GetNextCell(tx, ty, dir, nx, ny);
            tx = nx, ty = ny;
        }
    } else {
        dir = DirectionFromOffset(float(player->m_nCellX), float(player->m_nCellY), float(tx), float(ty), true);
    }
    const int32_t effectId = SkillEffectIdOf(*skill);
    ZREffect* effects = Effects();
    if (effects != nullptr)
        GiveCharm(effects->PlayOnActor(nullptr, now, effectId, 0, code, player->m_nObjectId, dir), charm);

    MagicRecord* record = m_MagicRecords.Acquire();
    if (record == nullptr) return false;
    record->m_nSpellFired = 0;
    record->m_nAttackMagicId = RecordedEffectId(effects, effectId);
    record->m_nAttackSkillId = id;
    record->m_nMagicValue = code;
    record->m_nMagicType = SkillMagicTypeOf(*skill);
    record->m_nCharm = charm;
    record->m_nCasterId = player->m_nObjectId;
    // The skill's own delay plus 200 ms: 600 becomes 800.
    g_nSpellWait = uint32_t(SkillCastDelayOf(*skill)) + 200;
    int16_t serial = 0;
    // Fills in the serial the message must carry; without one nothing is queued.
    if (!AddSpellRecord(record, serial, now)) return false;

    CMSG_CLIENT_SPELL body;
    body.m_byDir = uint8_t(dir);
    body.m_nTargetX = int16_t(tx);
    body.m_nTargetY = int16_t(ty);
    body.m_wMagicId = uint16_t(id);
    body.m_nValue3 = serial;
    body.m_byValue4 = automatic ? 1 : 0;
    ZRClientMessage message(1601012, int32_t(now));
    message.SetObjectId(targetId);
    body.Write(message);
    // Queued as an action of the player and not sent here; the serial in m_nValue3 links it to the
    // record.
    player->PushMsg(message);

    if (m_debug.skill != 0) {
        // A pause of over 5000 ms starts a new series, and its first cast is not reported. Casts
        // at 10000, 11000 and 12500 report count 1 with total 0, then count 2 with total 1500.
        if (now > m_debugSkill.last + 5000) {
            m_debugSkill = DebugSeries{now, 0, 0};
        } else {
            if (m_debugSkill.count == 0) m_debugSkill.start = now;
            ++m_debugSkill.count;
            GetActionHost().AddChatMessage("当前释放：" + ShownSkillName(skills, *skill) +
                                               "，间隔：" + std::to_string(now - m_debugSkill.last) +
                                               "，次数：" + std::to_string(m_debugSkill.count) +
                                               "，总时间：" + std::to_string(now - m_debugSkill.start),
                                           cocos2d::Color4B(255, 255, 255, 255), cocos2d::Color4B(0, 0, 255, 255));
            m_debugSkill.last = now;
        }
    }
    // Reached only by a queued cast, so a refused one starts no cooldown.
    SetSkillLastUse(id, now);
    return true;
}

// Actors of a race other than 0 get the message unchanged and no record. For race 0 the effect is
// played, a record is registered, and the message is rebuilt with the record's serial.
void ZRProtocol::ProcessSpellMsg(CBaseMessage& message, const tagMsgStatus& status) {
    IWorldHost* host = GetWorldHost();
    ZRActorObject* actor = host != nullptr ? host->FindActorById(int64_t(message.GetObjectId())) : nullptr;
    if (actor == nullptr) return;
    if (actor->GetRace() != 0) {
        ZRClientMessage copy(status.status, status.frameTime, status.arrivalTime);
        copy.CopyFrom(message);
        actor->PushMsg(copy);
        return;
    }
    CMSG_MS_SPELL spell;
    spell.Read(message);
    int32_t id = spell.m_nValue1;
    // Changes only the effect id: skill 62 plays effect 10062, while the record below keeps 62 as
    // its skill.
    if (id >= 60 && id <= 65 && (actor->m_Feature.m_nValue0 & 0xFF) == 0) id += 10000;
    const uint32_t time = uint32_t(status.frameTime);
    const int32_t code = int32_t(spell.m_byValue3) * 10000 + spell.m_bySkillLevel;
    const int32_t dir =
        (spell.m_nTargetX == actor->m_nCellX && spell.m_nTargetY == actor->m_nCellY)
            ? actor->m_nDir
            : DirectionFromOffset(float(actor->m_nCellX), float(actor->m_nCellY), float(spell.m_nTargetX),
                                  float(spell.m_nTargetY), true);
    ZREffect* effects = Effects();
    if (effects != nullptr)
        GiveCharm(effects->PlayOnActor(nullptr, time, id, 0, code, actor->m_nObjectId, dir), spell.m_byValue4);
    MagicRecord* record = m_MagicRecords.Acquire();
    if (record == nullptr) return;
    record->m_nSpellFired = 0;
    record->m_nAttackMagicId = RecordedEffectId(effects, id);
    record->m_nAttackSkillId = spell.m_nValue1;
    record->m_nMagicValue = code;
    record->m_nCharm = spell.m_byValue4;
    record->m_nCasterId = actor->m_nObjectId;
    int16_t serial = 0;
    if (!AddSpellRecord(record, serial, time)) return;  // the message is dropped
    // Replaces the serial that came with the message, so the queued action leads to the record
    // just added.
    spell.m_nMagicId = serial;
    ZRClientMessage rewritten(status.status, status.frameTime, status.arrivalTime, 1702016);
    rewritten.SetObjectId(actor->m_nObjectId);
    spell.Write(rewritten);
    actor->PushMsg(rewritten);
}

// Needs a joint skill, internal power above zero and g_bSeriesSkillFired still 0. The joint list
// is searched before the ordinary one.
void ZRProtocol::CastSeriesSkill(uint32_t now, uint16_t seriesSkillId, int32_t need) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || g_PlayerSkillLists.joint.empty() || g_bSeriesSkillFired != 0 ||
        player->m_nInternalPower <= 0)
        return;
    MagicInfo* skill = FindLastSkill(g_PlayerSkillLists.joint, seriesSkillId);
    if (skill == nullptr) skill = FindLastSkill(g_PlayerSkillLists.skills, seriesSkillId);
    if (skill == nullptr) return;
    if (player->m_nJob != 0) {
        // Jobs other than 0 must hold at least "need" joint skills, counted up to kJointSkillMax.
        // Job 0 skips this count and the fired flag, but may not cast id 100.
        const int32_t held = int32_t(std::min<size_t>(g_PlayerSkillLists.joint.size(), kJointSkillMax));
        if (need > held) return;
        g_bSeriesSkillFired = 1;
    } else if (seriesSkillId == 100) {
        return;
    }
    int32_t mx = 0, my = 0;
    MouseCell(mx, my);
    // With atCell false the mouse cell passed here is not used as the aim; UseSkill picks the
    // target itself.
    UseSkill(now, mx, my, skill, false, true);
}
