// Automatic hunting: the fight state with the skill rotation, the shield and
// joint skill, the Taoist's summons, support casts and poisons; and the
// once-a-second safety step, the flight from players and the struck reaction.
#include <algorithm>

#include "core/ZRDirection.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRProtectItem.h"
#include "messages/MsgActor.h"
#include "play/ZRAutoHunt.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRAutoHuntOptions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// Job numbers as compared with m_nJob. Fight has no branch for other values: such a player is
// never marked as attacking and just keeps walking along the path.
constexpr int32_t kFightWarrior = 0;
constexpr int32_t kFightWizard = 1;
constexpr int32_t kFightTaoist = 2;
// Age in milliseconds after which IsReady, when called with freeLock, drops a pending action
// instead of waiting for it any longer.
constexpr uint32_t kFightLockStaleMs = 1000;
constexpr uint32_t kJointSkillGapMs = 3000;
constexpr int32_t kFightCharmSlot = 9;
// Bits of m_nStateFlags. TaoistStep pairs the red bit with powder kind 1 and the green bit with
// kind 2; SupportStep pairs the armour bit with skill 15 and the shield bit with skill 14. A set
// bit means the matching cast is skipped.
constexpr uint32_t kStatusRedPoison = 0x1, kStatusGreenPoison = 0x2, kStatusArmour = 0x200, kStatusShield = 0x400;
constexpr uint32_t kStatusMagicShieldA = 1u << 11, kStatusMagicShieldB = 1u << 21;

// Kind of powder worn in the charm slot, or 0 when the slot is empty, so an empty slot matches
// neither kind 1 nor kind 2 in TaoistStep.
int32_t FightWornPoisonKind() {
    const CGameItem& worn = g_EquipItems[kFightCharmSlot];
    return worn.IsValid() ? worn.GetPowderKind() : 0;
}

// Puts the bag cell's amulet or poison on (the wear request for the amulet
// slot); the cell is emptied while the request waits for the server.
bool FightWearCharm(int32_t cell) {
    ZRItem* items = ZRItem::GetInstance();
    ZRBag* bag = ZRBag::GetInstance();
    // A failed bag search gives -1 and ends here, which lets callers pass the search result
    // straight in without testing it.
    if (items == nullptr || bag == nullptr || cell < 0 || cell >= bag->GetIndexMaxAll()) return false;
    // The cell is cleared only after the wear request was accepted; a refused request must leave
    // the item in the bag.
    if (!items->WearAmuletFromBag(cell)) return false;
    bag->m_items[size_t(cell)].Clear();
    return true;
}

// The bag item named by an option (quick bar included), any type; -1 none.
int32_t FightBagItemByOption(const char* option) {
    // An option without text gives -1 before any search, so callers treat "not configured" and
    // "not in the bag" alike.
    const std::string name = HuntOptionText(option);
    return name.empty() ? -1 : ZRItem::FindBagIndexByName(name, -1, true);
}
}  // namespace

// ---------------------------------------------------------------- readiness

bool ZRAutoHunt::IsReady(uint32_t now, bool freeLock) const {
    // Gate in front of the automatic casts: the player must be alive and idle, no map change may
    // be running, and the protocol must allow an action now. A false result just means trying
    // again on a later pass.
    ZRActorObject* player = g_pLocalPlayer;
    ZRProtocol* protocol = Protocol();
    if (player == nullptr || protocol == nullptr || player->m_bDead || g_bMapClearing || g_bMapSwitchWait) return false;
    if (IsInPushWait(now) || !player->IsActionIdle() || !protocol->CanSendAction(now)) return false;
    // With freeLock a pending action blocks for up to 1000 ms and is then cleared: at an age of
    // 1000 the answer is still false, at 1001 the flag is reset and the check passes. Without
    // freeLock the flag is not looked at here. The method is const, yet it changes the protocol's
    // state.
    if (freeLock && protocol->m_bActionPending != 0) {
        if (now - protocol->m_nActionTime <= kFightLockStaleMs) return false;
        protocol->m_bActionPending = 0;
    }
    return true;
}

// True once more than the required wait has gone by since the last spell. The unsigned subtraction
// from now stays right when the millisecond clock wraps around.
bool ZRAutoHunt::IsAttackIntervalPassed(uint32_t now) const {
    const ZRProtocol* protocol = Protocol();
    if (protocol == nullptr) return false;
    // The wait after the last cast with an effect plus the server's spell base.
    int64_t interval = int64_t(g_nSpellWait) + g_nSpellBaseInterval;
    AutoPlayHost& host = GetAutoPlayHost();
    // Each boost point takes 20 ms off. With a wait of 1000, a base of 500 and 10 points the
    // interval is 1500 - 200 = 1300 ms. The inner minimum stops a large boost from pushing the
    // interval below zero.
    if (host.IsSpeedBoostOn()) interval -= std::min<int64_t>(interval, int64_t(host.GetSpeedBoostPoints()) * 20);
    return now - protocol->GetLastSpellTime() > uint32_t(std::clamp<int64_t>(interval, 0, UINT32_MAX));
}

// False means that the skill was not found. True does not prove that a cast went out, because
// UseSkill applies its own checks and its result is not read. Callers that stamp a timer on true
// therefore count attempts.
bool ZRAutoHunt::CastSkillOn(uint32_t now, int32_t skillId, ZRActorObject* actor, int32_t x, int32_t y) {
    MagicInfo* skill = g_pProtection != nullptr ? g_pProtection->m_skill.FindSkill(skillId) : nullptr;
    if (skill == nullptr) return false;
    ZRProtocol* protocol = Protocol();
    const ZRActorObject* player = g_pLocalPlayer;
    if (protocol == nullptr || player == nullptr) return true;
    g_pMagicTarget = actor;
    // A negative x asks for the cell to be filled in: the actor's cell, or the player's own when
    // there is no actor. Summons pass a real cell and a null actor instead.
    if (x < 0) {
        const ZRActorObject* at = actor != nullptr ? actor : player;
        x = at->m_nCellX;
        y = at->m_nCellY;
    }
    // The one casting path: MP, cooldown, range and the action gates are its own.
    protocol->UseSkill(now, x, y, skill, true, true);
    return true;
}

// Casts a buff unless one of the statusMask bits is already set. A null actor gives false, so the
// result of FindActor can be passed in unchecked.
bool ZRAutoHunt::CastBuffOn(uint32_t now, int32_t skillId, ZRActorObject* actor, uint32_t statusMask) {
    if (actor == nullptr || (actor->m_nStateFlags & statusMask) != 0) return false;
    return CastSkillOn(now, skillId, actor, -1, -1);
}

// ---------------------------------------------------------------- fight

void ZRAutoHunt::Fight(uint32_t now) {
    // A forced target replaces the chosen one on every pass until it is given up or found dead.
    if (m_nForcedTargetId != 0) m_nTargetId = m_nForcedTargetId;
    ZRActorObject* target = FindActor(m_nTargetId);
    ZRActorObject* player = g_pLocalPlayer;
    ZRProtocol* protocol = Protocol();
    // Back to state 0 with no targets left, and with the first-cast flag set so that the "close in
    // first" option applies to the next target.
    auto giveUp = [this] {
        m_nState = 0;
        m_bFirstCast = 1;
        m_nTargetId = m_nForcedTargetId = m_nItemTargetId = 0;
    };
    // Tested before IsValidTarget, because a failure there goes through giveUp and would skip the
    // configured pause. State 7 lasts until m_tWaitUntil, 1000 ms ahead by default.
    if (HuntOptionOn("CXX-RAIN-打死怪后等待") && target != nullptr && target->m_bDead) {
        m_nState = 7;
        m_nTargetId = m_nForcedTargetId = 0;
        m_tWaitUntil = now + uint32_t(HuntOptionInt("CXX-RAIN-打死怪后等待时长", 1000));
        return;
    }
    if (!IsValidTarget(target) || player == nullptr || protocol == nullptr) {
        giveUp();
        return;
    }
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    const int32_t d = HuntChebyshev(px, py, target->m_nCellX, target->m_nCellY);
    const bool magic = HuntOptionOn("CXX-RAIN-使用魔法攻击");
    const bool closeFirst = HuntOptionOn("CXX-RAIN-初次施法先近身") && m_bFirstCast != 0;
    // Approaching is needed for warriors, when magic is off, when the target is beyond cast
    // distance, or while the first cast must be made from close up.
    bool closeIn = !(player->m_nJob != kFightWarrior && magic && d <= CastDistance() && !closeFirst);
    if (closeIn) {
        // Plans at most once per replan interval, since this runs on each pass. When no path can
        // be found the target is dropped rather than waited for.
        if (now - m_tLastPlan > GetReplanInterval()) {
            m_tLastPlan = now;
            m_path.clear();
            if (!PlanPath({px, py}, {target->m_nCellX, target->m_nCellY}, true, false, false, 0)) {
                giveUp();
                return;
            }
        }
        // Only the first-cast approach walks and returns here, until the target is adjacent. The
        // others carry on with a planned path: a warrior 5 cells away plans, passes the shield
        // step, finds the target beyond 2 cells and takes its step at the end of the switch.
        closeIn = closeFirst && d > 1;
        if (closeIn) {
            StepAlongPath();
            return;
        }
    }
    if (ShieldAndJointStep(now)) return;
    bool attacked = false;
    switch (player->m_nJob) {
        case kFightWarrior:
            if (d <= 2) {
                protocol->AttackTarget(now, target);
                attacked = true;
            }
            break;
        case kFightWizard:
            if (d <= CastDistance()) {
                const ZRSettings* settings = Settings();
                const int32_t groupDis = settings != nullptr ? settings->m_setupJson.guaji.group_dis : 1;
                const int32_t groupNum = settings != nullptr ? settings->m_setupJson.guaji.group_num : 2;
                // Fire wall needs its switch, enough targets around the victim and no fire wall
                // already on that cell; the last test avoids casting onto a cell that is still
                // burning. With no settings loaded it is skipped.
                if (settings != nullptr && settings->m_hangUp.swt[8] &&
                    CountTargetsAround(target->m_nCellX, target->m_nCellY, groupDis) >= groupNum &&
                    !GetAutoPlayHost().HasFireWallAt(target->m_nCellX, target->m_nCellY))
                    CastSkillOn(now, 22, target, -1, -1);
                attacked = true;
            }
            break;
        case kFightTaoist: attacked = TaoistStep(now, target); break;
        default: break;
    }
    // Nothing was in reach for this job, so the pass is spent on one step along the path planned
    // above.
    if (!attacked) {
        g_pFocusActor = nullptr;
        StepAlongPath();
        return;
    }
    // Stamped as soon as the target is in reach, whether or not a cast follows. CheckSafety
    // measures its "no attack for a long time" and "surrounded" waits from this time.
    m_tLastAction = now;
    m_bFirstCast = 0;
    // m_tLastStep holds the time of the last successful rotation pass. The physical attack steps
    // in when none has succeeded for skill_fail_dt: with the last one at 10000 and 2000 ms
    // allowed, it starts at 10001 + 2000 = 12001.
    if (CastRotation(now, target)) m_tLastStep = now;
    const ZRSettings* settings = Settings();
    const uint32_t failDt = settings != nullptr ? settings->m_setupJson.guaji.skill_fail_dt : 2000;
    if (HuntOptionOn("CXX-RAIN-使用物理攻击") && int64_t(now) > int64_t(m_tLastStep) + int64_t(failDt))
        protocol->AttackTarget(now, target);
}

// Tries the skills in a fixed priority and returns after the first one accepted, so a pass makes
// at most one rotation cast. A skill id of 0 means that slot is unused.
bool ZRAutoHunt::CastRotation(uint32_t now, ZRActorObject* target) {
    const ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || target == nullptr || !HuntOptionOn("CXX-RAIN-使用魔法攻击")) return false;
    if (player->m_Ability.m_nMP < HuntOptionInt("CXX-RAIN-停止施法的魔法值", 0)) return false;
    if (!IsReady(now, false) || !IsAttackIntervalPassed(now)) return false;
    // This both tests and casts. It must stay the last operand in the conditions below, or a skill
    // would go out before its timer or target count was checked.
    auto castable = [&](int32_t skill) {
        return skill != 0 && HuntCanAutoCast(skill, target) && CastSkillOn(now, skill, target, -1, -1);
    };
    // Strictly later than last plus the option's milliseconds, computed in 64 bits so the sum
    // cannot wrap. A timer is stamped only after an accepted cast, so a skill that was refused
    // stays due.
    auto due = [&](uint32_t last, const char* option) {
        return int64_t(now) > int64_t(last) + HuntOptionInt(option, 999);
    };
    if (due(m_tSelfSkill, "CXX-RAIN-自身技能间隔") && castable(m_nSelfSkill)) {
        m_tSelfSkill = now;
        return true;
    }
    IWorldHost* world = GetWorldHost();
    bool boxedIn = world != nullptr;
    // Boxed in means that none of the eight neighbouring cells can be walked on; the loop ends at
    // the first free one. Without a world the flag starts false and the hiding skill is not
    // considered.
    for (int32_t dir = 0; dir < 8 && boxedIn; ++dir) {
        int32_t x = player->m_nCellX, y = player->m_nCellY;
        StepCell(dir, x, y);
        if (world->CanWalk(x, y)) boxedIn = false;
    }
    if (boxedIn && player->m_nJob == kFightTaoist && HuntPlayerHasSkill(18) && HuntOptionOn("CXX-技能-自动隐身") &&
        castable(18))
        return true;
    // The second skill is paced by main casts, not by time. With an option value of 5, the fifth
    // main cast after it brings the countdown from 5 to 0 and the next pass tries the second skill
    // again.
    if (m_nSecondCountdown == 0 && castable(m_nSecondSkill)) {
        m_nSecondCountdown = HuntOptionInt("CXX-RAIN-副技能间隔", 5);
        return true;
    }
    if (due(m_tSpecialSkill, "CXX-RAIN-特定怪的技能间隔") && HuntListHas(m_specialMonsters, target->m_strName) &&
        castable(m_nSpecialSkill)) {
        m_tSpecialSkill = now;
        return true;
    }
    const ZRSettings* settings = Settings();
    const int32_t groupDis = settings != nullptr ? settings->m_setupJson.guaji.group_dis : 1;
    const int32_t groupNum = settings != nullptr ? settings->m_setupJson.guaji.group_num : 2;
    if (due(m_tAreaSkill, "CXX-RAIN-面技能间隔") &&
        CountTargetsAround(target->m_nCellX, target->m_nCellY, groupDis) >= groupNum && castable(m_nAreaSkill)) {
        m_tAreaSkill = now;
        return true;
    }
    const int32_t dx = target->m_nCellX - player->m_nCellX, dy = target->m_nCellY - player->m_nCellY;
    // In line means the same row, column or exact diagonal: offsets (3, -3) and (0, 4) qualify,
    // (3, 1) does not. Standing on the same cell does not count.
    const bool inLine = !(dx == 0 && dy == 0) && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
    if (due(m_tLineSkill, "CXX-RAIN-线技能间隔") && inLine && castable(m_nLineSkill)) {
        m_tLineSkill = now;
        return true;
    }
    if (due(m_tMainSkill, "CXX-RAIN-主技能间隔") && castable(m_nMainSkill)) {
        m_tMainSkill = now;
        if (m_nSecondSkill != 0) m_nSecondCountdown -= 1;
        return true;
    }
    if (due(m_tSecond2Skill, "CXX-RAIN-副技能2间隔") && castable(m_nSecond2Skill)) {
        m_tSecond2Skill = now;
        return true;
    }
    return false;
}

// Returns true only when a joint skill was fired, which ends Fight's pass. The series skill and
// the shield may go out here too, but they leave the result false or let the joint check go on.
bool ZRAutoHunt::ShieldAndJointStep(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRProtocol* protocol = Protocol();
    if (player == nullptr || protocol == nullptr) return false;
    AutoPlayHost& host = GetAutoPlayHost();
    // The series skill the server announced goes first (the fire-series request).
    if (g_bSeriesSkillReady != 0) protocol->FireSeriesSkill(now);
    // Either magic shield bit counts as shielded. If the shield cast returns null, the joint skill
    // is left out for this pass and Fight still goes on to its normal attack.
    if (HuntOptionOn("CXX-技能-自动开盾") && (player->m_nStateFlags & (kStatusMagicShieldA | kStatusMagicShieldB)) == 0 &&
        IsAttackIntervalPassed(now)) {
        // The skill service's shield cast (skill 31 at the player's own cell).
        if (g_pProtection == nullptr || g_pProtection->m_skill.CastShield(now, player->m_nCellX, player->m_nCellY) == nullptr)
            return false;
    }
    const bool heroOut = g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    const int32_t anger = host.GetHeroAnger();
    // Anger must be above zero as well as at the threshold, so a threshold of 0 does not fire the
    // skill with no anger. At least 3001 ms must lie between two joint skills.
    if (!heroOut || anger <= 0 || anger < host.GetHeroAngerThreshold() || now - m_tLastJointSkill <= kJointSkillGapMs ||
        !IsReady(now, false))
        return false;
    // The attack timing only asks here: a stamp before the skill is known to
    // go out would fail the second ask and hold back the warrior's own swing,
    // so the time is stamped below when the joint skill is really fired.
    if (player->m_nJob == kFightWarrior) {
        if (!protocol->CheckAttackInterval(now, false)) return false;
    } else if (!IsAttackIntervalPassed(now)) {
        return false;
    }
    // Any one of skills 60 to 65 is enough. The number found only proves that the player has a
    // joint skill; CastJointSkill is not told which one it was.
    for (int32_t skill = 60; skill <= 65; ++skill) {
        if (!HuntPlayerHasSkill(skill)) continue;
        protocol->LastAttackTime() = now;
        m_tLastAction = now;
        CastJointSkill(now);
        m_tLastJointSkill = now;
        return true;
    }
    return false;
}

// The equip timer is shared with EquipPoisonStep and SupportStep, so at most one of them searches
// the bag per interval, 2000 ms by default. It is moved on before the search, and a bag without a
// match also uses up the interval.
bool ZRAutoHunt::EquipAmuletStep(uint32_t now, int32_t minCount) {
    if (now < m_tNextEquip) return false;
    m_tNextEquip = now + uint32_t(m_nEquipInterval);
    return FightWearCharm(ZRItem::FindBagAmuletWithCount(minCount));
}

// Like the amulet step and on the same timer, but looks for powder of the given kind, 1 or 2.
bool ZRAutoHunt::EquipPoisonStep(uint32_t now, int32_t kind) {
    if (now < m_tNextEquip) return false;
    m_tNextEquip = now + uint32_t(m_nEquipInterval);
    return FightWearCharm(ZRItem::FindBagPowder(kind));
}

// True means this pass was spent on wearing an amulet or on a support cast, and TaoistStep then
// stops before poisons. With no amulets left, wearing a new one is the only thing tried.
bool ZRAutoHunt::SupportStep(uint32_t now, int32_t amulets) {
    if (amulets <= 0) {
        if (now < m_tNextEquip) return false;
        m_tNextEquip = now + uint32_t(m_nEquipInterval);
        return FightWearCharm(ZRItem::FindBagAmuletWithCount(1));
    }
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || !IsReady(now, false) || now < m_tNextSupport) return false;
    // Moved on before the options are read and before anything is cast, so the buff checks run
    // once per interval even when nobody needs a buff.
    m_tNextSupport = now + uint32_t(m_nSupportInterval);
    const ZRSettings* settings = Settings();
    if (settings == nullptr || !settings->m_setupJson.guaji.auto_strength) return false;
    if (settings->m_setupJson.guaji.auto_501 && CastSkillOn(now, 501, player, -1, -1)) return true;
    if (CastBuffOn(now, 14, player, kStatusShield) || CastBuffOn(now, 15, player, kStatusArmour)) return true;
    if (g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0) {
        ZRActorObject* hero = FindActor(g_pHeroInfo->m_nHeroId);
        if (CastBuffOn(now, 14, hero, kStatusShield) || CastBuffOn(now, 15, hero, kStatusArmour)) return true;
    }
    // A copy: a cast may not change the list under the loop.
    const std::vector<ZRActorObject*> followers = PlayerSummons();
    for (ZRActorObject* f : followers) {
        if (f == nullptr || f->m_bDead) continue;
        // Keeps a margin of two cells on each axis: with a cast distance of 8, followers up to 6
        // cells away are buffed and one at 7 is passed over.
        if (std::abs(f->m_nCellX - player->m_nCellX) + 2 > CastDistance() ||
            std::abs(f->m_nCellY - player->m_nCellY) + 2 > CastDistance())
            continue;
        if (CastBuffOn(now, 14, f, kStatusShield) || CastBuffOn(now, 15, f, kStatusArmour)) return true;
    }
    return false;
}

// Works in the order summons, support, poisons, each on its own timer. The result is Fight's
// "attacked" flag: true lets the rotation run after it, false makes the player step closer to the
// target.
bool ZRAutoHunt::TaoistStep(uint32_t now, ZRActorObject* target) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRProtocol* protocol = Protocol();
    if (player == nullptr || protocol == nullptr) return false;
    const ZRSettings* settings = Settings();
    AutoPlayHost& host = GetAutoPlayHost();
    // The Taoist's limits and checks are SetupOld.json's "guaji" values.
    const bool amuletCheck = settings == nullptr || settings->m_setupOld.check_fu != 0;
    // With the check off, or with amulets the host does not count, 999 or 100 is assumed. Both lie
    // above the 5 a summon needs, so neither leads to a change of amulet.
    const int32_t amulets = !amuletCheck ? 999 : host.IsAmuletCounted() ? ZREquip::GetAmuletCount() : 100;
    if (IsReady(now, true) && now >= m_tNextSummonCheck) {
        m_tNextSummonCheck = now + uint32_t(m_nSummonInterval);
        const int32_t limit = settings != nullptr ? settings->m_setupOld.slave_num : 1;
        const int32_t extraLevel = settings != nullptr ? settings->m_setupOld.slave_level_num : 55;
        // One more summon is allowed from the configured level on. With the fallbacks of 1 and 55,
        // a level 54 player may have one and a level 55 player two.
        const int32_t allowed = limit + (player->m_Ability.m_nLevel >= extraLevel ? 1 : 0);
        if (int64_t(PlayerSummons().size()) < allowed) {
            if (amulets >= 5) {
                // The first skill in this order that the player has is cast on a neighbouring
                // cell, and the pass ends there. Further summons wait for the next check.
                for (int32_t skill : {55, 1107, 30, 17}) {
                    if (!HuntPlayerHasSkill(skill)) continue;
                    int32_t x = player->m_nCellX, y = player->m_nCellY;
                    StepCell(RandomIndex(7), x, y);
                    CastSkillOn(now, skill, nullptr, x, y);
                    return true;
                }
            } else if (EquipAmuletStep(now, 5)) {
                // Pushes the next summon check further back after a change of amulet: with the
                // default interval it falls 8000 + 2000 = 10000 ms from now.
                m_tNextSummonCheck += 2000;
                return true;
            }
        }
    }
    if (SupportStep(now, amulets)) return true;
    if (amulets != 0 && (target == nullptr || target == player ||
                         HuntChebyshev(player->m_nCellX, player->m_nCellY, target->m_nCellX, target->m_nCellY) >
                             CastDistance()))
        return false;
    // Poison being off or not yet due still returns true, because the target is in reach and the
    // rotation should go on.
    if (settings == nullptr || !settings->m_setupJson.guaji.auto_posion || !IsReady(now, true) || now < m_tNextPoison)
        return true;
    m_tNextPoison = now + uint32_t(m_nPoisonInterval);
    if (target == nullptr) return true;
    const int64_t hp = target->m_Ability.m_nHP, max = target->m_Ability.m_nMaxHP;
    // Nearly dead targets are not worth a poison. 240 of 1000 HP gives 24 percent and is skipped,
    // 250 gives 25 and is not. The 128-bit product cannot overflow for large HP values, and the
    // test on max avoids a division by zero.
    if (hp < 100 || (max > 0 && static_cast<__int128>(hp) * 100 / max < 25)) return true;
    const bool kindCheck = settings->m_setupOld.check_du != 0;
    const int32_t worn = FightWornPoisonKind();
    // Green comes before red. When the kind check is on and the wrong powder is worn, this pass
    // only changes the powder and the cast follows on a later pass.
    if ((target->m_nStateFlags & kStatusGreenPoison) == 0) {
        bool acted = false;
        if (!kindCheck || worn == 2) acted = CastSkillOn(now, 6, target, -1, -1);
        if (!acted) acted = EquipPoisonStep(now, 2);
        if (acted) return true;
    }
    if ((target->m_nStateFlags & kStatusRedPoison) == 0) {
        bool acted = false;
        if (!kindCheck || worn == 1) acted = CastSkillOn(now, 6, target, -1, -1);
        if (!acted) EquipPoisonStep(now, 1);
    }
    return true;
}

// ---------------------------------------------------------------- safety

bool ZRAutoHunt::UseReturnItem() {
    // True only when UseItem reports success, so CheckSafety can move on to its next condition
    // when nothing suitable was found or used.
    const std::vector<ZRProtectItem>* reel = GetProtectItemLists().reel;
    ZRBag* bag = ZRBag::GetInstance();
    ZRItem* items = ZRItem::GetInstance();
    ZRProtocol* protocol = Protocol();
    if (reel == nullptr || bag == nullptr || protocol == nullptr) return false;
    // No use while an item request waits for the server.
    if (items != nullptr && items->PendingRequestCount(0) != 0) return false;
    // The smaller of both limits keeps the scan inside the usable cells and inside the item array.
    const int32_t end = std::min(bag->GetMaxIndexUsable(), bag->GetIndexMaxAll());
    auto find = [&](bool bundles) {
        for (int32_t i = 0; i < end; ++i) {
            const CGameItem& item = bag->m_items[size_t(i)];
            if (!item.IsValid()) continue;
            const std::string name = item.GetTemplateName();
            for (const ZRProtectItem& entry : *reel) {
                if (!entry.IsEnabled()) continue;
                const bool hit = bundles ? (name == entry.m_sBundle || name == entry.m_sBundleBind)
                                         : (name == entry.m_sItem || name == entry.m_sItemBind);
                // An item with an empty name would equal a list entry whose name fields are blank,
                // so it must not count as a hit.
                if (hit && !name.empty()) return i;
            }
        }
        return -1;
    };
    // Single items are looked for through the whole bag first; a bundle is used only when no
    // single one is there.
    int32_t at = find(false);
    if (at < 0) at = find(true);
    return at >= 0 && protocol->UseItem(at, true, -1) != 0;
}

// Runs its checks in order of priority at most once per safety interval, 1000 ms by default. It
// returns true at the first one that acts; false means that the interval has not passed or that
// nothing needed doing.
bool ZRAutoHunt::CheckSafety(uint32_t now) {
    if (now < m_tNextSafety) return false;
    m_tNextSafety = now + uint32_t(m_nSafetyInterval);
    ZRActorObject* player = g_pLocalPlayer;
    ZRProtocol* protocol = Protocol();
    const ZRSettings* settings = Settings();
    if (player == nullptr || protocol == nullptr) return false;
    // Without settings this is an array of zeros, so all the checkbox conditions below are off.
    const auto& cbx = settings != nullptr ? settings->m_hangUp.cbx : std::array<uint8_t, 7>{};
    const ZRBag* bag = ZRBag::GetInstance();
    if (cbx[3] && ZRItem::FindHpMpPotion(true) < 0 && UseReturnItem()) return true;
    if (cbx[4] && ZRItem::FindHpMpPotion(false) < 0 && UseReturnItem()) return true;
    if (cbx[6] && bag != nullptr && bag->IsFull(false) && UseReturnItem()) return true;
    if (player->m_nJob == kFightTaoist && cbx[5]) {
        // Supplies count as used up only when they are missing both in the bag and on the player;
        // for powders, both kinds must be gone.
        if (ZRItem::FindBagAmuletWithCount(1) < 0 && ZREquip::GetAmuletCount() <= 0 && UseReturnItem()) return true;
        if (ZRItem::FindBagPowder(1) < 0 && ZRItem::FindBagPowder(2) < 0 && !ZREquip::HasPowderWorn() && UseReturnItem())
            return true;
    }
    // The option is in seconds and is widened to 64 bits before the multiplication. The time is
    // restarted whatever UseItem returns, so the next try comes after another full wait.
    if (HuntOptionOn("CXX-RAIN-长时间未攻击时") &&
        int64_t(now) > int64_t(m_tLastAction) + int64_t(HuntOptionInt("CXX-RAIN-长时间未攻击时长", 999)) * 1000) {
        const int32_t at = FightBagItemByOption("CXX-RAIN-长时间未攻击物品");
        if (at >= 0) {
            protocol->UseItem(at, true, -1);
            m_tLastAction = now;
            return true;
        }
    }
    if (HuntOptionOn("CXX-RAIN-被包围时")) {
        const int64_t wait = int64_t(HuntOptionInt("CXX-RAIN-被包围时长", 20)) * 1000;
        // Both the last change of cell and the last action must be older than the wait, 20 s by
        // default. Restarting only the cell time is enough to hold the condition off for another
        // wait.
        if (int64_t(now) > int64_t(m_tLastCellChange) + wait && int64_t(now) > int64_t(m_tLastAction) + wait) {
            const int32_t at = FightBagItemByOption("CXX-RAIN-被包围物品");
            if (at >= 0) {
                protocol->UseItem(at, true, -1);
                m_tLastCellChange = now;
                return true;
            }
        }
    }
    IWorldHost* world = GetWorldHost();
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    // The comparison is strict: with the default of 3, dodging starts at the fourth target next to
    // the player.
    if (player->m_nJob != kFightWarrior && world != nullptr && HuntOptionOn("CXX-RAIN-躲避怪物") &&
        CountTargetsAround(px, py, 1) > HuntOptionInt("CXX-RAIN-怪物数量时躲避", 3)) {
        // Searches the 3 by 3 block around the player for the walkable cells with the fewest
        // adjacent targets. For counts of 5, 3 and 3 the list is emptied at the first 3 and ends
        // with both cells of 3. If least is still 8, no cell was better and no step is made.
        int32_t least = 8;
        std::vector<HuntCell> candidates{{px, py}};
        for (int32_t x = px - 1; x <= px + 1; ++x) {
            for (int32_t y = py - 1; y <= py + 1; ++y) {
                if (!world->CanWalk(x, y)) continue;
                const int32_t n = CountTargetsAround(x, y, 1);
                if (n < least) {
                    least = n;
                    candidates.clear();
                }
                if (n == least) candidates.push_back({x, y});
            }
        }
        if (least < 8) {
            // Equal cells are chosen between at random, so the player does not favour one
            // direction.
            const HuntCell to = candidates[size_t(RandomIndex(int32_t(candidates.size()) - 1))];
            CMSG_CLIENT_MOVE move;
            move.m_byDir = uint8_t(GetDirection8(px, py, to.x, to.y));
            move.m_nX = int16_t(to.x);
            move.m_nY = int16_t(to.y);
            ZRClientMessage message(1601006, int32_t(now));
            move.Write(message);
            protocol->SendActionMessage(now, message);
            player->RemoveQueuedMsg(message);
            protocol->m_nLastMoveTime = now;
            return true;
        }
    }
    if (HuntOptionOn("CXX-RAIN-其他玩家靠近就逃跑")) {
        if (ZRActorObject* other = FindPlayerNear(HuntOptionInt("CXX-RAIN-逃跑范围", 5))) {
            // State 5 uses m_nTargetId for the player to run from, not for one to attack. Setting
            // m_tLastPlan to 0 lets Flee plan a route at once instead of waiting out the replan
            // interval.
            m_nState = 5;
            m_nItemTargetId = 0;
            m_tLastPlan = 0;
            m_nTargetId = other->m_nObjectId;
            return true;
        }
    }
    if (HuntOptionOn("CXX-RAIN-其他玩家靠近就使用物品") &&
        int64_t(now) > int64_t(m_tNearPlayerItem) + int64_t(HuntOptionInt("CXX-RAIN-使用物品间隔", 999)) * 1000 &&
        FindPlayerNear(HuntOptionInt("CXX-RAIN-使用物品范围", 2)) != nullptr) {
        const int32_t at = FightBagItemByOption("CXX-RAIN-使用物品");
        // Both times are stamped only after a successful use, so a failed one is tried again at
        // the next safety pass.
        if (at >= 0 && protocol->UseItem(at, true, -1) != 0) {
            m_tLastAction = now;
            m_tNearPlayerItem = now;
        }
        return true;
    }
    return false;
}

void ZRAutoHunt::Flee(uint32_t now) {
    const ZRActorObject* other = FindActor(m_nTargetId);
    const ZRActorObject* player = g_pLocalPlayer;
    // The flight ends when the other player is gone, dead or being removed. State 0 with the
    // first-cast flag set starts the hunt afresh.
    if (other == nullptr || other->m_bDead || other->m_bRemoveNow || player == nullptr) {
        m_nTargetId = m_nItemTargetId = 0;
        m_bFirstCast = 1;
        m_nState = 0;
        return;
    }
    if (now - m_tLastPlan > GetReplanInterval()) {
        m_tLastPlan = now;
        const ZRMap* map = Map();
        const int32_t width = map != nullptr ? map->GetWidth() : 0, height = map != nullptr ? map->GetHeight() : 0;
        const int32_t px = player->m_nCellX, py = player->m_nCellY;
        const int32_t d = GetDirection8(px, py, other->m_nCellX, other->m_nCellY);
        // Tries the direction facing away first and the one toward the other player second. With
        // the other in direction 1, the order is 5, then 1.
        for (int32_t dir : {(d + 4) % 8, d}) {
            int32_t gx = px, gy = py;
            for (int32_t i = 0; i < 10; ++i) StepCell(dir, gx, gy);
            // The goal lies 10 cells out and is pulled back inside the map. The inner maximum
            // keeps the upper bound at 0 when there is no map, as clamp needs a range that is not
            // reversed.
            gx = std::clamp(gx, 0, std::max(0, width - 1));
            gy = std::clamp(gy, 0, std::max(0, height - 1));
            if (PlanPath({px, py}, {gx, gy}, false, false, true, 9)) break;
        }
    }
    StepAlongPath();
}

// Reacts to being hit by other players or their summons while a hunt is running and allowed; plain
// monsters are ignored.
void ZRAutoHunt::OnStruck(uint64_t attackerId) {
    if (m_bHunting == 0 || m_bAllowed == 0 || g_pLocalPlayer == nullptr) return;
    ZRActorObject* attacker = FindActor(attackerId);
    if (attacker == nullptr) return;
    // A summon stands for its owner, who is looked up by name among the present actors. If the
    // owner is not there or is not a human, the hit is ignored.
    if (attacker->m_nKind == ZRActorObject::kKindMonster && !attacker->GetOwnerName().empty()) {
        IWorldHost* world = GetWorldHost();
        ZRActorObject* master = nullptr;
        for (ZRActorObject* actor : world->GetActors())
            if (actor->m_strName == attacker->GetOwnerName()) {
                master = actor;
                break;
            }
        if (master == nullptr || master->m_nKind != ZRActorObject::kKindHuman) return;
        attacker = master;
    } else if (attacker->m_nKind != ZRActorObject::kKindHuman) {
        return;
    }
    if (IsTrusted(attacker)) return;
    ZRMap* map = Map();
    AStar::Path path;
    // An attacker the small path finder cannot reach is ignored, for the item action as well as
    // for the counterattack.
    if (map == nullptr || !map->GetSmallFinder().FindPath({g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY},
                                                          {attacker->m_nCellX, attacker->m_nCellY}, true, path, nullptr))
        return;
    const int32_t action = HuntOptionInt("CXX-RAIN-被攻击时的动作", 0);
    if (action == 1) {
        // Makes the attacker the target. The cleared plan time lets the next pass plan a path
        // toward him without delay.
        m_nState = 3;
        m_nItemTargetId = 0;
        m_tLastPlan = 0;
        m_nTargetId = attacker->m_nObjectId;
    } else if (action == 2) {
        IWorldHost* world = GetWorldHost();
        const uint32_t now = world != nullptr ? world->GetFrameTime() : GetElapsedMs();
        // The interval is in seconds and starts again only after a successful use, so a missing
        // item does not hold back a later try.
        if (int64_t(now) <= int64_t(m_tStruckItem) + int64_t(HuntOptionInt("CXX-RAIN-被攻击时使用物品间隔", 0)) * 1000) return;
        const int32_t at = FightBagItemByOption("CXX-RAIN-被攻击时使用物品");
        ZRProtocol* protocol = Protocol();
        if (at >= 0 && protocol != nullptr && protocol->UseItem(at, true, -1) != 0) m_tStruckItem = now;
    }
}
