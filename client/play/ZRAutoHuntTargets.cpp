// Automatic hunting: the target filter, the trust test, target choice with
// the patrol hops, and the loot pick-up decision and walk.
#include <climits>
#include <algorithm>
#include <cmath>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "play/ActionHost.h"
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
// Decides what automatic hunting goes for next and records the choice as a state number and an
// object id. ChooseTarget tries a forced target, then loot through TryPickUp, then the cheapest
// reachable actor that IsValidTarget accepts, and last the next stretch of the patrol path. Loot
// picked by ChooseGroundItem is walked to by GoToGroundItem, which looks the item up again by id
// on each call because it may have gone. Options are read afresh at each decision, while the name
// lists, the patrol path and the ids are members of ZRAutoHunt.
constexpr int32_t kHuntSummonedKind = 2;
constexpr int32_t kHuntPatrolHop = 4;
// Upper bound of the cost, so a candidate at or above it is never chosen. With no other terms this
// is a squared distance: 316 cells in a line cost 99856 and pass, 317 cost 100489 and do not.
constexpr int64_t kHuntNoTargetCost = 100000;
constexpr const char* kHuntGold = "金币";

// Empty when there is no hero. IsValidTarget compares it only with an owner name that is not
// empty, so a missing hero matches nobody.
std::string HuntHeroName() {
    return g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0 ? g_pHeroInfo->m_strName : std::string();
}

// maxHP x weight / -50 truncated, held inside 64 bits (a huge HP or weight never
// converts an out-of-range float).
int64_t HuntHpTerm(int64_t maxHp, float weight) {
    // The negative divisor turns health into a discount: 1000 HP at weight 0.5 gives -10, so with
    // a positive weight the stronger monster is preferred at equal distance.
    const long double term = static_cast<long double>(maxHp) * weight / -50.0L;
    // Only NaN differs from itself; it comes from a NaN weight, or from zero HP times an infinite
    // one.
    if (!(term == term)) return 0;
    // A quarter of the range leaves room for the caller to add the distance to the term without
    // overflow.
    if (term >= static_cast<long double>(INT64_MAX / 4)) return INT64_MAX / 4;
    if (term <= static_cast<long double>(INT64_MIN / 4)) return INT64_MIN / 4;
    return static_cast<int64_t>(term);
}
}  // namespace

// The result is a reference, so the empty name has to be a static. A null actor is fine, as
// dynamic_cast turns null into null.
const std::string& HuntGuildName(const ZRActorObject* actor) {
    static const std::string kNone;
    const auto* human = dynamic_cast<const ZRATHuman_Player*>(actor);
    return human != nullptr ? human->m_strGuildName : kNone;
}

bool HuntPlayerHasSkill(int32_t skillId) {
    return g_pProtection != nullptr && g_pProtection->m_skill.FindSkill(skillId) != nullptr;
}

bool HuntCanAutoCast(int32_t skillId, const ZRActorObject* target) {
    return g_pProtection != nullptr && g_pProtection->m_skill.CanAutoCast(skillId, target);
}

// ---------------------------------------------------------------- filter

bool ZRAutoHunt::IsTrusted(const ZRActorObject* actor) const {
    if (actor == nullptr || g_pLocalPlayer == nullptr) return false;
    const std::string& mine = HuntGuildName(g_pLocalPlayer);
    if (HuntOptionOn("CXX-RAIN-信任行会成员") && !mine.empty() && mine == HuntGuildName(actor)) return true;
    if (HuntOptionOn("CXX-RAIN-信任队友") && g_pProtection != nullptr) {
        for (const auto& member : g_pProtection->m_team.m_vecMembers)
            if (member.m_body.m_nMemberId == actor->m_nObjectId) return true;
    }
    return HuntOptionOn("CXX-RAIN-信任其他人") && HuntListHas(m_trustedOthers, actor->m_strName);
}

// Runs from the general refusals to the player rules and then the creature rules; the first rule
// that applies decides. Target type 0 leaves other players alone, 1 takes players only, and 2 puts
// the priority list ahead of the trust test.
bool ZRAutoHunt::IsValidTarget(const ZRActorObject* actor) const {
    const ZRActorObject* player = g_pLocalPlayer;
    if (actor == nullptr || player == nullptr || actor == player) return false;
    const int32_t type = actor->GetRace();
    if (type == 12 || type == 24 || type == 45 || type == 50 || type == 56) return false;
    if (actor->m_strName.empty() || actor->m_bDead || actor->m_bRemoveNow) return false;
    // The player's own hero; other players' heroes are players like any.
    if (IsOwnHero(*actor)) return false;
    const bool attackPlayers = GetAutoPlayHost().IsPlayerAttackAllowed();
    const int32_t targetType = HuntOptionInt("CXX-RAIN-攻击目标类型", 0);
    if (actor->m_nKind == ZRActorObject::kKindHuman) {
        if (!attackPlayers) return false;
        // A player already being fought stays valid whatever the target type or trust options say,
        // but only while the server allows attacks on players.
        if (m_nTargetId != 0 && actor->m_nObjectId == m_nTargetId) return true;
        if (targetType == 0) return false;
        if (targetType == 2 && HuntListHas(m_priorityPlayers, actor->m_strName)) return true;
        return !IsTrusted(actor);
    }
    if (targetType == 1) return false;
    const std::string& owner = actor->GetOwnerName();
    // One name serves as a creature's master and a monster's claimer: the
    // player's own name may mark only his claim, so his own creatures are
    // known from his follower list; the master rules hold for them too.
    const bool othersCreature = !owner.empty() && owner != player->m_strName;
    // Summoned creatures follow the rules for players: they are out when player attacks are not
    // allowed or when the option spares them. Those of the player's own hero are out in any case.
    if (actor->m_nKind == kHuntSummonedKind && (othersCreature || IsPlayerSummon(actor))) {
        if (!attackPlayers || HuntOptionOn("CXX-RAIN-不攻击宝宝")) return false;
        if (othersCreature && owner == HuntHeroName()) return false;
    }
    const ZRSettings* settings = Settings();
    // With this switch on, a monster that carries another player's name is left to him.
    if (settings != nullptr && settings->m_hangUp.swt[7] && !owner.empty() && owner != player->m_strName) return false;
    const int32_t mode = HuntOptionInt("CXX-RAIN-攻击怪物", 0);
    // One list, two meanings: in mode 0 the listed names are refused and others may pass, in any
    // other mode only the listed names are attacked.
    if (HuntListHas(m_attackMonsters, actor->m_strName)) return mode != 0;
    if (mode != 0) return false;
    if (settings != nullptr && HuntListHas(settings->m_hangUp.monster, actor->m_strName)) return false;
    return !IsPlayerSummon(actor);
}

// The radius is a Chebyshev distance, so the area is a square: radius 2 covers 5 by 5 cells around
// the centre. Without a world the count is 0.
int32_t ZRAutoHunt::CountTargetsAround(int32_t x, int32_t y, int32_t radius) const {
    IWorldHost* world = GetWorldHost();
    if (world == nullptr) return 0;
    int32_t n = 0;
    for (const ZRActorObject* actor : world->GetActors())
        if (HuntChebyshev(actor->m_nCellX, actor->m_nCellY, x, y) <= radius && IsValidTarget(actor)) ++n;
    return n;
}

// Gives the first match in the world's order, which need not be the nearest. Trust and the target
// options play no part, so a guild mate counts as well.
ZRActorObject* ZRAutoHunt::FindPlayerNear(int32_t radius) const {
    IWorldHost* world = GetWorldHost();
    const ZRActorObject* player = g_pLocalPlayer;
    if (world == nullptr || player == nullptr) return nullptr;
    for (ZRActorObject* actor : world->GetActors()) {
        if (actor->m_nKind != ZRActorObject::kKindHuman || actor == player || IsOwnHero(*actor)) continue;
        if (HuntChebyshev(actor->m_nCellX, actor->m_nCellY, player->m_nCellX, player->m_nCellY) <= radius)
            return actor;
    }
    return nullptr;
}

// Each name appears once, in the order in which the world lists its actors.
std::vector<std::string> ZRAutoHunt::GetNearbyMonsterNames(HuntCell cell, int32_t radius) const {
    std::vector<std::string> names;
    IWorldHost* world = GetWorldHost();
    if (world == nullptr) return names;
    for (const ZRActorObject* actor : world->GetActors())
        if (HuntChebyshev(actor->m_nCellX, actor->m_nCellY, cell.x, cell.y) <= radius && IsValidTarget(actor) &&
            !HuntListHas(names, actor->m_strName))
            names.push_back(actor->m_strName);
    return names;
}

// Does not use IsValidTarget, so players show up even where attacking them is not allowed; only
// the names in the settings' own player list are left out.
std::vector<std::string> ZRAutoHunt::GetNearbyPlayerNames(HuntCell cell, int32_t radius) const {
    std::vector<std::string> names;
    IWorldHost* world = GetWorldHost();
    const ZRSettings* settings = Settings();
    if (world == nullptr) return names;
    for (const ZRActorObject* actor : world->GetActors()) {
        if (actor->m_nKind != ZRActorObject::kKindHuman || actor == g_pLocalPlayer) continue;
        if (HuntChebyshev(actor->m_nCellX, actor->m_nCellY, cell.x, cell.y) > radius) continue;
        if (settings != nullptr && HuntListHas(settings->m_hangUp.player, actor->m_strName)) continue;
        if (!HuntListHas(names, actor->m_strName)) names.push_back(actor->m_strName);
    }
    return names;
}

// ---------------------------------------------------------------- choice

void ZRAutoHunt::ChooseTarget(uint32_t now) {
    // The forced id overrides loot, distance and filter alike, and stays set here, so later calls
    // end at this point too.
    if (m_nForcedTargetId != 0) {
        m_nState = 3;
        m_nItemTargetId = 0;
        m_tLastPlan = 0;
        return;
    }
    // Loot comes before monsters except in state 5. TryPickUp has already set state and item when
    // it returns true.
    if (m_nState != 5 && TryPickUp()) return;
    IWorldHost* world = GetWorldHost();
    const ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (world == nullptr || player == nullptr || map == nullptr) return;
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    const ZRSettings* settings = Settings();
    const float weight = settings != nullptr ? settings->m_setupJson.guaji.search_k_hp : 0.0f;
    const bool priority = HuntOptionInt("CXX-RAIN-攻击目标类型", 0) == 2;
    int64_t best = kHuntNoTargetCost;
    ZRActorObject* chosen = nullptr;
    for (ZRActorObject* actor : world->GetActors()) {
        if (!IsValidTarget(actor)) continue;
        // While a patrol path is left, candidates must lie within 10 cells of its next cell, which
        // keeps the hunt near its route. An offset of (6, 8) gives exactly 100 and passes; (7, 8)
        // gives 113 and is skipped.
        if (m_patrolPath.size() >= 2 &&
            HuntDist2(actor->m_nCellX, actor->m_nCellY, m_patrolPath[1].x, m_patrolPath[1].y) > 100)
            continue;
        int64_t cost = HuntDist2(px, py, actor->m_nCellX, actor->m_nCellY);
        // The bonus outweighs about 31 cells: a listed player 30 cells off costs 900 - 1000 = -100
        // and beats a monster on the next cell, which costs 1 before the health term.
        if (priority && HuntListHas(m_priorityPlayers, actor->m_strName)) cost -= 1000;
        cost += HuntHpTerm(actor->m_Ability.m_nMaxHP, weight);
        // Tested before the path search, so that only candidates able to win pay for one. Best is
        // lowered only when a path exists; an unreachable actor therefore never shuts out a dearer
        // one that can be reached.
        if (cost >= best) continue;
        AStar::Path path;
        if (map->GetSmallFinder().FindPath({px, py}, {actor->m_nCellX, actor->m_nCellY}, true, path, nullptr)) {
            best = cost;
            chosen = actor;
        }
    }
    if (chosen != nullptr) {
        SendQueryAfterImage(now, chosen);
        m_nState = 3;
        m_nItemTargetId = 0;
        m_tLastPlan = 0;
        m_nTargetId = chosen->m_nObjectId;
        return;
    }
    if (m_patrolPath.size() < 2) {
        m_nState = 2;
        m_nTargetId = m_nItemTargetId = 0;
        m_tLastPlan = 0;
        return;
    }
    // Drops up to four cells but keeps the last: ten cells become six, three become one.
    for (int32_t i = 0; i < kHuntPatrolHop && m_patrolPath.size() >= 2; ++i) m_patrolPath.erase(m_patrolPath.begin());
    if (m_patrolPath.size() < 2 && !m_huntPoints.empty()) {
        // Goes round the hunt points: with three of them, index 2 is followed by 0.
        m_nHuntPointIndex = (m_nHuntPointIndex + 1) % int32_t(m_huntPoints.size());
        m_patrolPath.clear();
        const HuntCell goal = m_huntPoints[size_t(m_nHuntPointIndex)];
        AStar::Path path;
        // When no path is found the patrol path stays empty. State 6 is still set, and a later
        // call that finds the path empty and no target goes to state 2.
        if (map->GetLargeFinder().FindPath({px, py}, {goal.x, goal.y}, false, path, nullptr))
            for (const AStarCell& c : path) m_patrolPath.push_back({c.x, c.y});
    }
    m_nState = 6;
}

// ---------------------------------------------------------------- loot

bool ZRAutoHunt::IsAutoPickUpMap() const {
    const ZRSettings* settings = Settings();
    if (settings == nullptr || settings->m_clientSetup.AutoPickUpMap.empty()) return true;
    const ZRMap* map = Map();
    const std::string current = map != nullptr ? map->GetMapName() : std::string();
    bool listed = false;
    size_t start = 0;
    const std::string& text = settings->m_clientSetup.AutoPickUpMap;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const size_t end = bar == std::string::npos ? text.size() : bar;
        // Only a whole piece between the bars counts, so a map name that merely begins like a
        // listed one does not match.
        if (text.compare(start, end - start, current) == 0 && end - start == current.size()) listed = true;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return listed != settings->m_clientSetup.NegateAutoPickUp;
}

// Pieces are compared exactly, with no trimming: in "A, B" the second piece starts with a space
// and does not match "B".
bool ZRAutoHunt::IsNoAutoPickUpItem(const std::string& name) const {
    const ZRSettings* settings = Settings();
    if (settings == nullptr || settings->m_clientSetup.NoAutoPickUpItem.empty()) return false;
    const std::string& text = settings->m_clientSetup.NoAutoPickUpItem;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end - start == name.size() && text.compare(start, end - start, name) == 0) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

bool ZRAutoHunt::TryPickUp() {
    if (!HuntOptionOn("CXX-物品-自动拾取")) return false;
    const ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return false;
    if (HuntOptionOn("CXX-RAIN-使用智能拾取")) {
        const int32_t n = CountTargetsAround(player->m_nCellX, player->m_nCellY, 2);
        // The limit itself is still allowed: with the default of 3, three targets within two cells
        // do not stop the pick-up and four do.
        if (HuntOptionInt("CXX-RAIN-超过多少怪就停止拾取", 3) < n) return false;
    }
    if (!IsAutoPickUpMap()) return false;
    const GroundItem* item = ChooseGroundItem();
    if (item == nullptr) return false;
    m_nState = 4;
    // Keeps the id and not the pointer, because the item can vanish before the walk ends.
    m_nItemTargetId = item->m_nId;
    return true;
}

const GroundItem* ZRAutoHunt::ChooseGroundItem() const {
    const ZRItem* items = ZRItem::GetInstance();
    const ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (!GetActionHost().HasMainScreen() || player == nullptr || items == nullptr || map == nullptr ||
        items->GetGroundItems().empty())
        return nullptr;
    const int64_t range = HuntOptionInt("CXX-挂机-最大拾取范围", 33);
    // Must come before the range is squared, since -5 would otherwise act like 5.
    if (range < 0) return nullptr;
    const ZRBag* bag = ZRBag::GetInstance();
    const bool bagFull = bag != nullptr && bag->IsFull(false);
    const uint16_t weight = player->m_Ability.m_wValue17;
    const uint16_t maxWeight = player->m_Ability.m_wValue18;
    const ZRSettings* settings = Settings();
    const bool ignoreWeights = settings != nullptr && settings->m_setupJson.guaji.pickup_ignore_weights;
    const bool pickAll = HuntOptionOn("CXX-物品-全部拾取");
    const bool filterOn = HuntOptionOn("CXX-基础-物品过滤");
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    IWorldHost* world = GetWorldHost();
    const uint32_t now = world != nullptr ? world->GetFrameTime() : GetElapsedMs();
    int64_t best = INT64_MIN;
    const GroundItem* chosen = nullptr;
    for (const GroundItem* item : items->GetGroundItems()) {
        // Picking up everything lifts only the item's own flag; refused items, protected loot and
        // the names barred by the settings are still passed over.
        if (!pickAll && item->m_byAutoPick == 0) continue;
        // The server refused this item's pick-up: never collected again.
        if (item->m_bPickupFailed != 0) continue;
        // Another player's loot while its protection lasts.
        const uint64_t owner = item->OwnerId();
        if (owner != 0 && owner != player->m_nObjectId && now < item->ProtectionEnd()) continue;
        if (IsNoAutoPickUpItem(item->m_strName)) continue;
        int64_t score = 0;
        // Gold skips the bag, filter and weight tests and starts from a score of 0.
        if (item->m_strName != kHuntGold) {
            if (bagFull) continue;
            if (filterOn && item->m_byRareTips == 0) continue;
            const tagItemTemplate* tpl = ItemTemplates().FindByName(item->m_strName);
            const int32_t itemWeight = tpl != nullptr ? tpl->m_byWeight : 0;
            // Reaching the limit exactly is allowed: at 95 of 100 an item of 5 is taken and one of
            // 6 is skipped. An item without a template counts as weightless.
            if (itemWeight > 0 && !ignoreWeights && (weight >= maxWeight || int32_t(maxWeight) < weight + itemWeight))
                continue;
            score = (int64_t(item->m_byRareTips != 0 ? 1 : 0) + item->Priority()) * 1000;
        }
        const int64_t d2 = HuntDist2(px, py, item->m_nX, item->m_nY);
        if (d2 > range * range) continue;
        // Each squared cell costs 100 points. A rare item of priority 0 three cells off scores
        // 1000 - 900 = 100 and beats a common one beside the player at -100; at four cells it has
        // -600 and loses. The cap keeps the product inside 64 bits.
        score -= std::min<int64_t>(d2, INT64_MAX / 200) * 100;
        if (score <= best) continue;
        AStar::Path path;
        if (map->GetSmallFinder().FindPath({px, py}, {item->m_nX, item->m_nY}, false, path, nullptr)) {
            best = score;
            chosen = item;
        }
    }
    return chosen;
}

void ZRAutoHunt::GoToGroundItem(uint32_t now) {
    ZRItem* items = ZRItem::GetInstance();
    const ZRActorObject* player = g_pLocalPlayer;
    const ZRBag* bag = ZRBag::GetInstance();
    const GroundItem* item = items != nullptr ? items->FindGroundItem(m_nItemTargetId) : nullptr;
    // The null test on the item stands first because the later terms read through it. A full bag
    // ends the walk except for gold, and a missing bag counts as one with room.
    bool giveUp = item == nullptr || item->m_bPickupFailed != 0 || player == nullptr ||
                  (bag != nullptr && bag->IsFull(false) && item->m_strName != kHuntGold);
    // The path is planned again only after the interval, and calls in between just take the next
    // step. A plan that fails gives the item up at once.
    if (!giveUp && now > m_tLastPlan + GetReplanInterval()) {
        m_tLastPlan = now;
        m_path.clear();
        giveUp = !PlanPath({player->m_nCellX, player->m_nCellY}, {item->m_nX, item->m_nY}, false, false, false, 0);
    }
    if (!giveUp) {
        StepAlongPath();
        return;
    }
    // Giving up clears both ids and returns to state 0, with the first cast due again for the next
    // target.
    m_nItemTargetId = 0;
    m_nTargetId = 0;
    m_bFirstCast = 1;
    m_nState = 0;
}
