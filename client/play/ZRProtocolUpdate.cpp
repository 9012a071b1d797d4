// The action service's own frame step and the player's automatic functions:
// shield, practice and automatic-use skills, durability and repair,
// internal-power items, dig and butcher, automatic pick-up, the hero step,
// the route walk and the recycling of removed actors.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "messages/CGameItem.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSettingsF12.h"
#include "play/ZRSkillLists.h"
#include "settings/ClientSetupTable.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/AStar.h"
#include "world/IHumanServices.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRDurability.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// Runs the player's automatic functions from one call per frame, with the shield first and the
// recycling of removed actors last. Practice, options, hero step and recycling wait for their own
// timers, and inside them single jobs keep further time stamps, so most calls do little. The steps
// share the global pointers to the player, the focus target and the magic target, which are
// cleared once their actor has left the scene. Casting, digging and picking up first check whether
// an earlier action or a waiting time still holds the player back.
constexpr int32_t kShieldSkill = 31;
constexpr uint32_t kPotionTickMs = 200;
// Used by both the durability warning and the automatic repair, which keep separate time stamps.
constexpr uint32_t kDuraStepMs = 20000;
constexpr uint32_t kPowerItemStepMs = 30000;
constexpr uint32_t kHeroSummonGapMs = 10000;
constexpr uint32_t kRouteStepMs = 200;
constexpr uint32_t kRecycleAfterMs = 9000;
// Bounds the pick-up search to a square of 129 by 129 cells, 16641 lookups at most.
constexpr int32_t kPickUpRangeCap = 64;
constexpr int32_t kAttrAddIpPoint = 518;     // EIAT_ADDIPPOINT
constexpr int32_t kAttrAddIpPointPer = 519;  // EIAT_ADDIPPOINTPER

// The fallback counts just while the option is absent; once it exists its own value is returned,
// so an option set to off beats a fallback of true.
bool UpdateOption(const char* name, bool fallback) {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr || !values->Has(name)) return fallback;
    return values->GetBool(name, false);
}

int32_t UpdateOptionInt(const char* name, int32_t fallback) {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr || !values->Has(name)) return fallback;
    return values->GetInt(name);
}

// Compares addresses and does not read the actor, so it can be asked about a pointer whose object
// may already be gone.
bool IsListedActor(const ZRActorObject* actor) {
    IWorldHost* host = GetWorldHost();
    if (actor == nullptr || host == nullptr) return false;
    for (const ZRActorObject* a : host->GetActors())
        if (a == actor) return true;
    return false;
}

ZRSettingsF12* SettingsF12() { return g_pProtection != nullptr ? &g_pProtection->m_settingsF12 : nullptr; }

// The server configuration's switch of an option (no F12 service: allowed).
bool ServerAllows(const char* option) {
    ZRSettingsF12* f12 = SettingsF12();
    return f12 == nullptr || f12->GetConfigShowSettingsSetup(option) != 0;
}

// A hero-bag item that restores internal power: the code in the item's own
// attributes or its template's (no added, extended or extra lists).
bool RestoresInternalPower(const CGameItem& item, int32_t code) {
    return item.IsValid() && item.m_nLock == 0 && item.FindAttr(code) != nullptr;
}
}  // namespace

void ZRProtocol::Update(uint32_t now) {
    AutoShield(now);
    // More than the interval must have passed. The time is stamped before the work, so the next
    // run is counted from the start of this one.
    if (m_timerAutoPractice.m_bEnabled && now - m_timerAutoPractice.m_nTime > m_timerAutoPractice.m_nInterval) {
        m_timerAutoPractice.m_nTime = now;
        AutoPractice(now);
    }
    if (m_timerAutoOptions.m_bEnabled && now - m_timerAutoOptions.m_nTime > m_timerAutoOptions.m_nInterval) {
        m_timerAutoOptions.m_nTime = now;
        UpdateOptions(now);
    }
    AutoSummonHero(now);
    // AutoPractice may already have taken this tick in the same call; the next-tick time set there
    // makes this second call return at once.
    StepPotionTick(now);
    // A start time of 0 means that none was noted, and the flag is then left alone. This comes
    // after the potion tick, so ticks held back by the flag go on with the next call.
    if (g_bMapClearing && g_nMapClearingTime != 0 && now - g_nMapClearingTime > kMapClearingHoldMs) {
        g_bMapClearing = false;
        g_nMapClearingTime = 0;
    }
    // Comes before the hunt, so a route that ends in this call lets the hunt run without waiting
    // for another frame.
    WalkRoute(now);
    // The automatic hunt runs while no route walk does; a stop that asked for a
    // restart starts hunting again 3000 ms after the request.
    if (!m_bRouteActive && g_pProtection != nullptr) {
        ZRAutoHunt& hunt = g_pProtection->m_autoHunt;
        hunt.Update(now);
        if (hunt.m_bRestartPending != 0 && now > hunt.m_tRestartRequested + 3000) hunt.SetHunting(true, true, std::string());
    }
    if (m_timerActorRecycle.m_bEnabled && now - m_timerActorRecycle.m_nTime > m_timerActorRecycle.m_nInterval) {
        m_timerActorRecycle.m_nTime = now;
        RecycleRemovedActors(now);
    }
}

void ZRProtocol::StepPotionTick(uint32_t now) {
    if (g_bMapClearing || now <= m_nNextPotionTick) return;
    // Counted from now and not from the time that was due, so a long frame is followed by one tick
    // and not by a burst. A tick at 1000 allows the next one from 1201.
    m_nNextPotionTick = now + kPotionTickMs;
    ++m_nPotionTicks;
    if (g_pProtection != nullptr) g_pProtection->UpdatePlayerProtection(now);
}

void ZRProtocol::RecycleRemovedActors(uint32_t now) {
    IWorldHost* host = GetWorldHost();
    if (host == nullptr) return;
    std::list<ZRActorObject*>& removed = host->GetRemovedActors();
    // Pools set on the protocol go before those of the engine.
    ZRActor* pools = m_pActorPools != nullptr ? m_pActorPools : g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    for (auto it = removed.begin(); it != removed.end();) {
        // An actor removed at 1000 stays listed up to 10000 and can go from 10001.
        ZRActorObject* actor = *it;
        // The local player is never recycled here: the scene keeps it to its end.
        if (actor == nullptr || actor == g_pLocalPlayer || now - actor->m_nRemoveTime <= kRecycleAfterMs) {
            ++it;
            continue;
        }
        // The erase returns the next entry, so the loop goes on from there without a further step.
        it = removed.erase(it);
        // These pointers are cleared before the record is recycled; otherwise they would silently
        // name whichever actor gets the record next.
        for (ZRActorObject** held : {&g_pFocusActor, &g_pMagicTarget, &g_pMouseActor})
            if (*held == actor) *held = nullptr;
        // A summoned creature of the player leaves his list before its record is reused.
        if (auto* owner = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer)) std::erase(owner->m_Pets, actor);
        if (pools != nullptr) pools->RecycleActor(actor);
    }
}

void ZRProtocol::AutoShield(uint32_t now) {
    // The player is read below without a null test, so this check has to stay in front and must
    // refuse when there is no player.
    if (!IsReadyForAction(now, 2)) return;
    ZRActorObject* player = g_pLocalPlayer;
    if (player->m_bDead != 0) return;
    // An action without an answer blocks the shield for kActionPendingMs; after that the flag is
    // dropped, so a lost answer cannot block it for good.
    if (m_bActionPending) {
        if (now - m_nActionTime <= kActionPendingMs) return;
        m_bActionPending = 0;
    }
    if (!UpdateOption("CXX-技能-自动开盾", true) || !ServerAllows("CXX-技能-自动开盾")) return;
    // Either of the two state bits is enough to skip the cast.
    if ((player->m_nStateFlags & (0x800u | 0x200000u)) != 0) return;
    ZRSkill* skills = SkillService();
    MagicInfo* shield = skills != nullptr ? skills->FindSkillOfType(0, kShieldSkill) : nullptr;
    // The skill is aimed at the player's own cell. The last argument is the option negated, so it
    // is true when the option is absent.
    UseSkill(now, player->m_nCellX, player->m_nCellY, shield, false, !UpdateOption("CXX-技能-自动使用提示", false));
}

// Tries the queued skill, then one automatic skill, then the practice skill, and stops at the
// first cast that succeeds.
void ZRProtocol::AutoPractice(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || player->m_bDead != 0) return;
    // Stands before the waits below, so a failed move, a weak network or a running action does not
    // hold up the player's protection.
    StepPotionTick(now);
    if (m_bMoveFailHold) {
        // Compared as signed numbers: a fail time 500 ms ahead of now gives -500 and still holds,
        // where an unsigned difference would be huge and end the hold.
        if (int32_t(now - m_nMoveFailTime) < int32_t(kMoveFailHoldMs)) return;
        m_bMoveFailHold = false;
    }
    if (g_bMapClearing || GetActionHost().IsWeakNetwork()) return;
    if (IsInPushWait(now)) return;
    // A player who is not idle may still cast after one of these two actions, if nothing is queued
    // and its last frame has been reached.
    if (!player->IsActionIdle()) {
        const int32_t action = player->m_nCurAction;
        if (player->GetQueuedCount() != 0 || (action != 1702010 && action != 1702012) ||
            player->m_nFrame < player->m_nFrameCount)
            return;
    }
    if (!CanSendAction(now)) return;
    ZRSkill* skills = SkillService();
    auto find = [skills](int32_t id) { return skills != nullptr ? skills->FindSkillOfType(0, id) : nullptr; };

    if (m_nQueuedSkillId >= 1 && m_nQueuedSkillId <= 255) {
        const int32_t id = m_nQueuedSkillId;
        // Cleared before the cast, so a queued skill is tried once; if it fails, the automatic
        // skills get their turn. It is also tried before the spell interval is checked.
        m_nQueuedSkillId = 0;
        if (UseSkill(now, player->m_nCellX, player->m_nCellY, find(id), false, false)) return;
    }
    if (!CheckSpellInterval(now, false)) return;

    if (ZRSettingsF12* f12 = SettingsF12()) {
        // The list is filled on first need and tested again afterwards, as it may still be empty.
        if (f12->autoSkills.empty()) f12->AutoUseSkillInit();
        if (!f12->autoSkills.empty()) {
            // One entry is drawn per call. If its option is off or its condition fails, no other
            // entry is tried and the practice skill follows. The list is not empty here, so size
            // minus one cannot wrap.
            const uint32_t pick = RandomUpTo(uint32_t(f12->autoSkills.size() - 1));
            if (pick < f12->autoSkills.size()) {
                AutoSkillEntry& entry = f12->autoSkills[pick];
                // The condition is tested for being set before it is called. The spell time and
                // the use time are noted just after a successful cast.
                if (UpdateOption(entry.optionName.c_str(), false) && entry.condition && entry.condition() &&
                    UseSkill(now, player->m_nCellX, player->m_nCellY, find(entry.skill.id), false, true)) {
                    LastSpellTime() = now;
                    m_mapAutoSkillUse[entry.skill.id] = now;
                    return;
                }
            }
        }
    }

    if (UpdateOption("CXX-自动练功", false) && now > m_nNextPracticeTime) {
        // The next time is set before the cast, so a failed cast waits as well. The floor of 500
        // is applied before the conversion to unsigned: a setting of 100 or -1 gives 500, not a
        // huge wait.
        m_nNextPracticeTime = now + uint32_t(std::max(UpdateOptionInt("CXX-自动练功-间隔", 4000), 500));
        int32_t mx = 0, my = 0;
        // The practice skill is aimed at the cell under the mouse; without a world host the aim
        // stays at (0,0).
        if (IWorldHost* host = GetWorldHost()) host->GetMouseCell(mx, my);
        if (UseSkill(now, mx, my, find(UpdateOptionInt("CXX-自动练功-技能", 0)), false, true)) LastSpellTime() = now;
    }
}

void ZRProtocol::UpdateOptions(uint32_t now) {
    // The time is stamped whether or not the check finds anything, so it runs at most once in 20
    // seconds.
    if (UpdateOption("CXX-基础-持久警告", true) && now - m_nDuraWarnTime > kDuraStepMs) {
        m_nDuraWarnTime = now;
        CheckDurabilityWarning();
    }
    if (UpdateOption("CXX-基础-自动修理", true) && now - m_nAutoRepairTime > kDuraStepMs) {
        m_nAutoRepairTime = now;
        AutoRepairEquipment();
    }
    ZRActorObject* player = g_pLocalPlayer;
    IHumanServices& services = GetHumanServices();
    if (player != nullptr && services.GetInternalPowerMax(player->m_nSeriesEnergy) > 5 &&
        player->m_nInternalPower < 30 && now - m_nPlayerPowerItemTime > kPowerItemStepMs) {
        // Stamped before the search, so a bag without a fitting item is searched again after 30
        // seconds and not on each pass.
        m_nPlayerPowerItemTime = now;
        // The quick bar first, then the bag from the bottom up.
        if (const int32_t at = ZRItem::FindIpPotion(); at >= 0) UseItem(at, true, -1);
    }
    if (g_pHeroInfo != nullptr) {
        // Brings the hero's values up to date before the tests below read them.
        RefreshHeroInfo(*g_pHeroInfo);
        IWorldHost* host = GetWorldHost();
        // The hero's maximum comes from the actor in the scene; when it is not found the maximum
        // counts as 0 and no item is used.
        ZRActorObject* hero = host != nullptr && g_pHeroInfo->m_nHeroId != 0
                                  ? host->FindActorById(int64_t(g_pHeroInfo->m_nHeroId))
                                  : nullptr;
        const int32_t heroMax = hero != nullptr ? services.GetInternalPowerMax(hero->m_nSeriesEnergy) : 0;
        if (g_pHeroInfo->m_bDead == 0 && heroMax > 5 && g_pHeroInfo->m_nHeroInternalPower < 30 &&
            now - m_nHeroPowerItemTime > kPowerItemStepMs) {
            m_nHeroPowerItemTime = now;
            // Goes from the last bag cell to the first and uses one item, the first that fits.
            for (int32_t i = kHeroBagCellCount - 1; i >= 0; --i) {
                const CGameItem& item = g_HeroItems[i];
                if (RestoresInternalPower(item, kAttrAddIpPoint) || RestoresInternalPower(item, kAttrAddIpPointPer)) {
                    HeroUseItem(i);
                    break;
                }
            }
        }
    }
    // Targets that left the scene are forgotten (an unlisted one is not read:
    // its object may be gone).
    for (ZRActorObject** target : {&g_pFocusActor, &g_pMagicTarget})
        if (*target != nullptr && (!IsListedActor(*target) || (*target)->m_bRemoveNow != 0)) *target = nullptr;
    // The attack on the focus target: a human player only with Shift (or the
    // option that spares it), never a dead one; not while the right button
    // walks.
    ActionHost& actions = GetActionHost();
    // Read after the clean-up above, so a target just forgotten is not attacked.
    ZRActorObject* focus = g_pFocusActor;
    if (focus != nullptr && actions.IsFocusAttackOn() && !actions.IsRightButtonDown() && focus->m_bRemoveNow == 0 &&
        IsListedActor(focus) && !(focus->m_nKind == ZRActorObject::kKindHuman && focus->m_bDead != 0)) {
        // For a human target the player himself is excluded, and then either the option or the
        // held Shift key is needed; other kinds need neither.
        const bool human = focus->m_nKind == ZRActorObject::kKindHuman;
        if (!human || (focus != player && (UpdateOption("CXX-基础-免shift", false) || actions.IsShiftHeld())))
            AttackTarget(now, focus);
    }

    const bool butchering = g_pProtection != nullptr && g_pProtection->m_attack.m_bCutMeat;
    // Digging and butchering share these conditions: a living, idle player with no push wait or
    // weak network, and free to send.
    if ((m_bDigging || butchering) && player != nullptr && player->m_bDead == 0 &&
        !GetActionHost().IsWeakNetwork() && !IsInPushWait(now) &&
        player->IsActionIdle() && CanSendAction(now)) {
        // The dig request checks the interval again and stamps it: asked here
        // without stamping, or it would always find the interval just begun.
        if (butchering || CheckAttackInterval(now, false)) {
            // Both may be on, and then both requests are made in this pass. Butchering goes on
            // without the interval test.
            if (m_bDigging) SendMine(now, false);
            if (butchering) SendButch(now, false);
        }
    }
    // A negative interval from the setup file counts as none.
    const uint32_t pickUpInterval = static_cast<uint32_t>(std::max<int32_t>(AutoPickupInterval, 0));
    if (UpdateOption("CXX-物品-自动拾取", true) && player != nullptr && now - m_nLastPickUpTime > pickUpInterval) {
        // Stamped even when nothing lies around, so the search of the cells also keeps to the
        // interval.
        m_nLastPickUpTime = now;
        AutoPickUp(now);
    }
}

void ZRProtocol::AutoSummonHero(uint32_t now) {
    if (!GetActionHost().HasMainScreen() || g_pLocalPlayer == nullptr) return;
    const bool heroOn = g_pProtection != nullptr && g_pProtection->m_hero.m_bHeroEnabled;
    // Here m_nTime holds the time of the next run, not of the last one as in the timers of Update.
    if (!heroOn || !m_timerHero.m_bEnabled || now < m_timerHero.m_nTime) return;
    m_timerHero.m_nTime = now + m_timerHero.m_nInterval;
    if (g_pProtection != nullptr) {
        g_pProtection->UpdateHeroProtection(now);
        g_pProtection->CheckHeroRecall(now);
    }
    const bool heroOut = g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    // A last summon time of 0 means that none was made yet, so the first one need not wait. Later
    // ones are more than 10 seconds apart, and a hero already out is left alone.
    if (UpdateOption("CXX-基础-自动召唤英雄", false) && !heroOut &&
        (m_nLastAutoSummonTime == 0 || now > m_nLastAutoSummonTime + kHeroSummonGapMs)) {
        m_bHeroSummonAllowed = true;
        IWorldHost* host = GetWorldHost();
        // The request gets the host's frame time, while the gap between summons is kept in the
        // clock of now.
        SummonOrRecallHero(host != nullptr ? host->GetFrameTime() : GetElapsedMs());
        m_nLastAutoSummonTime = now;
    }
}

void ZRProtocol::WalkRoute(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (player == nullptr || map == nullptr || !map->IsLoaded() || !m_bRouteActive) return;
    AStar::Path& route = map->GetWalkPath();
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    // Decides two things: whether the path search may end near the goal, and how close counts as
    // arrived.
    const bool destWalkable = map->IsMapCellWalkable(m_nRouteDestX, m_nRouteDestY);
    // With an empty route no step is made, but the arrival test below still runs.
    if (!route.empty() && now > m_nRouteStepTime + kRouteStepMs) {
        m_nRouteStepTime = now;
        AStarCell aim{m_nRouteDestX, m_nRouteDestY};
        bool nearOk = !destWalkable;
        if (route.size() >= 10) {
            // A long route is walked by way of a nearer aim. With 25 cells it is the cell at index
            // 10, with exactly 10 cells the last one at index 9; shorter routes aim at the goal
            // itself.
            aim = *std::next(route.begin(), std::min<std::ptrdiff_t>(std::ptrdiff_t(route.size()) - 1, 10));
            nearOk = true;
        }
        m_nRouteAimX = aim.x;
        m_nRouteAimY = aim.y;
        AStar::Path path;
        // The route just gives the aim; the step comes from a path searched anew from the player's
        // cell. If none is found, no step is chosen this time.
        if (map->GetLargeFinder().FindPath({px, py}, aim, nearOk, path, nullptr)) map->ChooseNextMoveStep(path);
        for (auto it = route.begin(); it != route.end(); ++it) {
            // Drops the route up to the first cell within one cell of the player. At (10,10) with
            // (10,10), (11,10) and (12,10) ahead, just the first goes. The loop must end here,
            // since the erase has made its iterator invalid.
            if (std::abs(it->x - px) < 2 && std::abs(it->y - py) < 2) {
                route.erase(route.begin(), std::next(it));
                break;
            }
        }
    }
    // A walkable goal must be reached exactly; for a blocked one each of the eight cells around it
    // is enough.
    const bool arrived = destWalkable ? (px == m_nRouteDestX && py == m_nRouteDestY)
                                      : (std::abs(px - m_nRouteDestX) <= 1 && std::abs(py - m_nRouteDestY) <= 1);
    if (!arrived) return;
    // The route state is reset before the quest calls below, so a new route begun by them would
    // not be wiped. The route is a reference, so clearing it empties the map's own path.
    m_bRouteActive = false;
    route.clear();
    m_nRouteDestX = m_nRouteDestY = -1;
    GetActionHost().AddChatMessage("已经到达终点", cocos2d::Color4B(128, 0, 128, 255),
                                   cocos2d::Color4B(255, 255, 255, 255));
    // A quest travel ends here: the aim's NPC is clicked, or the fight starts.
    if (g_pProtection != nullptr) {
        g_pProtection->m_task.SeekQuestNpc();
        g_pProtection->m_task.SetQuestAutoFight();
    }
}

void ZRProtocol::AutoPickUp(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || IsVending(player)) return;
    // Waits for an open action in the same way as AutoShield and drops the flag when it is too
    // old.
    if (m_bActionPending) {
        if (now - m_nActionTime <= kActionPendingMs) return;
        m_bActionPending = 0;
    }
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return;
    ZRMap* map = Map();
    int32_t range = map != nullptr ? map->GetPickupRadius() : 0;
    // The range comes from the server: a hostile value must not stall the frame.
    range = std::clamp(range, 0, kPickUpRangeCap);
    // No cell can be further away than the longer side of the map, so a small map shortens the
    // search again.
    if (map != nullptr && map->IsLoaded()) range = std::min(range, int32_t(std::max(map->GetWidth(), map->GetHeight())));
    const bool all = UpdateOption("CXX-物品-全部拾取", false);
    // Setup.json's bag "pickup_kind1": ground items of kind 1 are picked up too.
    const ZRSettings* settings = Settings();
    // Without settings, items of kind 1 are picked up.
    const bool pickUpKind1 = settings == nullptr || settings->m_setupJson.bag.pickup_kind1;
    ZRBag* bag = ZRBag::GetInstance();
    // A range of 0 still leaves one pass, over the cell the player stands on.
    if (player->m_bDead != 0 || (bag != nullptr && bag->IsFull(false))) range = 0;
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    std::vector<PickUpRecord> records;
    for (int32_t dy = -range; dy <= range; ++dy) {
        for (int32_t dx = -range; dx <= range; ++dx) {
            const int32_t x = px + dx, y = py + dy;
            GroundItem* item = items->GetDropItemByMapXY(x, y);
            // An item whose pick-up has failed is not asked for again.
            if (item == nullptr || item->m_bPickupFailed != 0) continue;
            // The option for all items overrides the item's own automatic pick-up mark, but not
            // the other tests here.
            if (!all && item->m_byAutoPick == 0) continue;
            if (item->m_nM == 1 && !pickUpKind1) continue;
            // What the player dropped is taken back only from under his feet.
            if ((dx != 0 || dy != 0) && items->IsDropping(item->m_nId)) continue;
            records.push_back({int16_t(x), int16_t(y), item->m_nId});
        }
    }
    // With nothing found, no request is sent.
    if (records.empty()) return;
    std::stable_sort(records.begin(), records.end(), [](const PickUpRecord& a, const PickUpRecord& b) {
        return std::abs(a.x) + std::abs(a.y) < std::abs(b.x) + std::abs(b.y);
    });
    // The whole collection goes out in one call, not one call per item.
    SendPickUp(records);
}
