// The automatic hunting controller: start and stop, the per-frame state
// machine, the hero summon and recall rule, the option loading, hunt points,
// the patrol walk and free wandering.
#include "play/ZRAutoHunt.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "engine/CCLog.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRGlobals.h"
#include "logic/ItemRequests.h"
#include "logic/ZRSkillBtnSetting.h"
#include "play/ActionHost.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRAutoHuntOptions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// SendHuntState picks between these two ids, with the player's object id as the message's object.
constexpr int32_t kHuntStartId = 1607001;
constexpr int32_t kHuntStopId = 1607002;
constexpr uint32_t kHuntRestartDelayMs = 3000;
constexpr uint32_t kHeroOutCheckMs = 3000;
// Without a hero, a summon is considered once more than 62000 ms have passed since the stamp.
// Starting a hunt sets the stamp 58000 ms back, so the first summon can come after about 4 seconds
// instead of a full minute.
constexpr uint32_t kHeroSummonCheckMs = 62000;
constexpr uint32_t kHeroSummonHeadStartMs = 58000;
constexpr int32_t kLargeMapWidth = 500;

cocos2d::Color4B HuntRgb(int r, int g, int b) {
    return cocos2d::Color4B(uint8_t(r), uint8_t(g), uint8_t(b), 255);
}
}  // namespace

// ---------------------------------------------------------------- options

bool HuntOptionOn(const std::string& name) {
    // A missing value system and an option that was never set both count as off.
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->Has(name) && values->GetBool(name, false);
}

int32_t HuntOptionInt(const std::string& name, int32_t fallback) {
    ValueSystem* values = ValueSystem::GetInstance();
    // The fallback applies only to a missing option; a stored 0 is returned as 0.
    return values != nullptr && values->Has(name) ? values->GetInt(name) : fallback;
}

std::string HuntOptionText(const std::string& name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->Has(name) ? values->GetString(name) : std::string();
}

// Empty pieces are dropped and spaces are kept: "a,,b\nc" gives a, b and c. Splitting by bytes
// cannot cut a UTF-8 character, as its multi-byte sequences contain neither separator.
std::vector<std::string> SplitHuntList(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (c == '\n' || c == ',') {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

bool HuntListHas(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Gives the squared distance, so limits must be squared too: offsets 3 and 4 give 25, and a limit
// of 100 stands for ten cells.
int64_t HuntDist2(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Cells from the server may lie anywhere in 32 bits: each offset is held at
    // 2^30 so the sum of squares stays inside 64 bits (real maps are far smaller).
    constexpr int64_t kMaxOffset = int64_t(1) << 30;
    const int64_t dx = std::clamp<int64_t>(int64_t(x1) - x2, -kMaxOffset, kMaxOffset);
    const int64_t dy = std::clamp<int64_t>(int64_t(y1) - y2, -kMaxOffset, kMaxOffset);
    return dx * dx + dy * dy;
}

// Counts a diagonal step as one, so offsets 3 and 5 give 5. The subtraction is done in 64 bits,
// and a result too large for 32 bits is held at INT32_MAX.
int32_t HuntChebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t d = std::max(std::abs(int64_t(x1) - x2), std::abs(int64_t(y1) - y2));
    return int32_t(std::min<int64_t>(d, INT32_MAX));
}

// ---------------------------------------------------------------- record

ZRAutoHunt::ZRAutoHunt() = default;
ZRAutoHunt::~ZRAutoHunt() = default;

// A service set on the object wins over the engine's. With neither there the result is null, so
// callers have to check; Map and Settings follow the same rule.
ZRProtocol* ZRAutoHunt::Protocol() const {
    if (m_pProtocol != nullptr) return m_pProtocol;
    return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
}

ZRMap* ZRAutoHunt::Map() const {
    if (m_pMap != nullptr) return m_pMap;
    return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
}

ZRSettings* ZRAutoHunt::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

void ZRAutoHunt::AddHuntChat(const std::string& text, int r, int g, int b) {
    GetActionHost().AddChatMessage(text, HuntRgb(255, 255, 255), HuntRgb(r, g, b));
}

ZRActorObject* ZRAutoHunt::FindActor(uint64_t id) const {
    IWorldHost* world = GetWorldHost();
    return world != nullptr && id != 0 ? world->FindActorById(int64_t(id)) : nullptr;
}

// The fallback 8 matches the default LoadAttackSkills writes when the option is missing.
int32_t ZRAutoHunt::CastDistance() const {
    return g_pProtection != nullptr ? g_pProtection->m_skill.m_nCastDistance : 8;
}

// Milliseconds between two path plans: 400 in mode 0, 200 in mode 1 and 100 in any other mode.
uint32_t ZRAutoHunt::GetReplanInterval() const {
    const int32_t mode = GetAutoPlayHost().GetMoveSpeedMode();
    return mode == 0 ? 400 : mode == 1 ? 200 : 100;
}

int32_t ZRAutoHunt::RandomIndex(int32_t n) {
    // Automatic hunting draws from its own generator (MT19937, default seed).
    std::mt19937& engine = GetAutoHuntRandom();
    // The bound is inclusive: n = 7 gives 0 to 7, so a list needs its size minus one. A negative n
    // skips the range and returns the raw draw, which is no valid index.
    if (n < 0) return static_cast<int32_t>(engine());
    std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(n));
    return static_cast<int32_t>(pick(engine));
}

// Clears only the running state. Options, hunt points, the hunt's map name, m_bAllowed and a
// pending restart survive. The -1 values mean "no cell" and "no goal", so the next Update takes
// the player's cell as new.
void ZRAutoHunt::Reset() {
    m_nState = 0;
    m_bHunting = 0;
    m_nTargetId = m_nItemTargetId = m_nForcedTargetId = 0;
    m_tLastPlan = 0;
    m_lastCellX = -1;
    m_tLastAction = 0;
    m_wanderGoalX = -1;
    m_wanderCandidates.clear();
    m_bFirstCast = 1;
    m_patrolPath.clear();
}

// ---------------------------------------------------------------- start and stop

void ZRAutoHunt::SendHuntState(bool start) {
    // Cleared before the player check, so the map name is forgotten even when no message can be
    // sent.
    m_sHuntMap.clear();
    if (g_pLocalPlayer == nullptr) return;
    const uint64_t playerId = g_pLocalPlayer->m_nObjectId;
    SendGameMessage(start ? kHuntStartId : kHuntStopId, &playerId, nullptr);
}

// Does the whole change of state in both directions, including chat, script callback and the
// on-screen toggle. When m_bAllowed is 0, a request to start runs the stop branch, with its
// message to the server if notifyServer is set.
void ZRAutoHunt::SetHunting(bool on, bool notifyServer, const std::string& reason) {
    AutoPlayHost& host = GetAutoPlayHost();
    IWorldHost* world = GetWorldHost();
    const uint32_t now = world != nullptr ? world->GetFrameTime() : GetElapsedMs();
    m_bHunting = on ? 1 : 0;
    if (m_bAllowed == 0) m_bHunting = 0;
    const ZRSettings* settings = Settings();
    const bool rain = settings != nullptr && settings->m_clientSetup.RainEnable;
    if (m_bHunting != 0) {
        // The script call reports a missing global itself.
        host.CallLuaBool("Cb_GuajiStateChange", true);
        // An automatic route still under way is dropped with its path and destination, otherwise
        // it and the hunt would both steer the player.
        if (ZRProtocol* protocol = Protocol(); protocol != nullptr && protocol->m_bRouteActive) {
            protocol->m_bRouteActive = false;
            if (ZRMap* map = Map()) map->GetWalkPath().clear();
            protocol->m_nRouteDestX = protocol->m_nRouteDestY = -1;
        }
        g_moveTargetX = -1;
        // The actor in focus at the start is remembered as the forced target.
        if (g_pFocusActor != nullptr) m_nForcedTargetId = g_pFocusActor->m_nObjectId;
        if ((g_pHeroInfo == nullptr || g_pHeroInfo->m_bHeroExists == 0) && Protocol() != nullptr)
            Protocol()->m_nHeroRecallCheckTime = now - kHeroSummonHeadStartMs;
        AddHuntChat("[挂机] 开始自动挂机...", 220, 0, 0);
        // Patrolling needs the option, at least one hunt point, the active switch and a player; if
        // one is lacking, the hunt roams freely.
        if (rain && !m_huntPoints.empty() && host.IsHuntPointsActive() && g_pLocalPlayer != nullptr) {
            GetActionHost().AddChatMessage("[挂机] 巡逻挂机中...", HuntRgb(255, 255, 255),
                                           ZRColor::PaletteToColor4B(56));
            const int32_t px = g_pLocalPlayer->m_nCellX, py = g_pLocalPlayer->m_nCellY;
            int64_t best = INT64_MAX;
            for (size_t i = 0; i < m_huntPoints.size(); ++i) {
                const int64_t d = HuntDist2(px, py, m_huntPoints[i].x, m_huntPoints[i].y);
                // The strict comparison keeps the earlier point when two are equally near.
                if (d < best) {
                    best = d;
                    m_nHuntPointIndex = int32_t(i);
                }
            }
            m_patrolPath.clear();
            // A path is planned only when the nearest point is more than ten cells away. m_path
            // serves as scratch space: its cells are copied to m_patrolPath and it is then
            // emptied. If no path is found, m_patrolPath stays empty.
            if (best > 100) {
                const HuntCell goal = m_huntPoints[size_t(m_nHuntPointIndex)];
                if (PlanPath({px, py}, goal, false, true, false, 0))
                    for (const AStarCell& c : m_path) m_patrolPath.push_back({c.x, c.y});
                m_path.clear();
            }
        } else {
            AddHuntChat("[挂机] 自由挂机中...", 220, 0, 0);
        }
        const ZRMap* map = Map();
        // OnMapChanged compares this name in mode 1 to tell whether the player is on the hunt's
        // map.
        m_sHuntMap = map != nullptr ? map->GetMapName() : std::string();
        m_tLastAction = now;
        m_bRestartPending = 0;
        LoadOptions(-1);
    } else {
        // In this branch only SendHuntState clears the hunt's map name, so a stop with
        // notifyServer false keeps it.
        if (notifyServer) SendHuntState(false);
        host.CallLuaBool("Cb_GuajiStateChange", false);
        g_moveTargetX = -1;
        g_pFocusActor = nullptr;
        Reset();
        AddHuntChat(reason.empty() ? std::string("[挂机] 停止自动挂机...") : fmt::format("[挂机] {} 停止自动挂机...", reason),
                    220, 0, 0);
    }
    // Shows the state that was reached, not the one asked for, so a refused start turns the toggle
    // off.
    if (rain && host.IsRainWndBuilt()) host.SetHuntToggle(m_bHunting != 0);
}

bool ZRAutoHunt::SetNeedContinue(uint32_t now, bool stoppedForSwitch) {
    // A restart is accepted for a running hunt, for one just stopped by the map switch, or when
    // one is already pending. A repeated request moves the request time forward.
    if (m_bHunting == 0 && !stoppedForSwitch && m_bRestartPending == 0) return false;
    m_bRestartPending = 1;
    m_tRestartRequested = now;
    return true;
}

void ZRAutoHunt::OnMapChanged(const std::string& newMapName, uint32_t now, bool wasHunting) {
    // Hunt points are cells of the map being left, so they are dropped whatever the settings say.
    m_huntPoints.clear();
    m_bPointsChanged = 1;
    const ZRSettings* settings = Settings();
    AutoPlayHost& host = GetAutoPlayHost();
    if (settings != nullptr && settings->m_clientSetup.RainEnable) {
        host.SetHuntPointText(std::string());
        host.SetHuntPointsActive(false);
    }
    const int32_t mode = settings != nullptr ? settings->m_clientSetup.MapChanges : 0;
    // The scene stopped a running hunt already, so "was hunting" comes from it.
    // The restart is asked for as the scripts ask for it: a hunt the server
    // stopped earlier keeps its map name, but is not brought back by a later
    // return to that map.
    bool scheduled = false;
    // Mode 1 continues only on the map where the hunt began, mode 2 on any map if the hunt was
    // running. In mode 1, a hunt from map A that arrives on B is not scheduled.
    if ((mode == 1 && !m_sHuntMap.empty() && m_sHuntMap == newMapName) || (mode == 2 && wasHunting))
        scheduled = SetNeedContinue(now, wasHunting);
    // The server hears of the stop only when no restart was scheduled. SendHuntState also clears
    // the map name, so a later return to the old map does not match in mode 1.
    if (wasHunting && !scheduled) SendHuntState(false);
}

// ---------------------------------------------------------------- options

void ZRAutoHunt::LoadOptions(int32_t group) {
    // Group -1 loads all the options, as a start does; a single number reloads just that part
    // while the hunt goes on.
    if (group == -1 || group == 1) LoadAttackSkills();
    if (group == -1 || group == 2) LoadSelfSkill();
    if (group == -1 || group == 3) m_trustedOthers = SplitHuntList(HuntOptionText("CXX-RAIN-其他人名单"));
    if (group == -1 || group == 5) m_priorityPlayers = SplitHuntList(HuntOptionText("CXX-RAIN-优先攻击玩家列表"));
    if (group == -1 || group == 6) m_attackMonsters = SplitHuntList(HuntOptionText("CXX-RAIN-攻击怪物列表"));
}

namespace {
// The skill of the hot-key slot the key option names, when its switch is on
// and the player has it; otherwise the fallback.
int32_t HuntSkillFromOptions(const char* switchName, const char* keyName, int32_t keyDefault, int32_t fallback,
                             bool& found) {
    // found tells a skill taken from the key slot from a fallback, which may be a valid skill too.
    found = false;
    if (!HuntOptionOn(switchName)) return fallback;
    const int32_t slot = HuntOptionInt(keyName, keyDefault);
    // Has to come before the table lookup, because the slot number is a free option value used as
    // an index.
    if (slot < 0 || slot > 15) return fallback;
    // The skill bound to the slot in the server's skill key table.
    const int32_t skill = ZRSkillBtnSetting::s_anSkillKeys[size_t(slot)];
    if (skill < 1 || !HuntPlayerHasSkill(skill)) return fallback;
    found = true;
    return skill;
}
}  // namespace

void ZRAutoHunt::LoadAttackSkills() {
    if (g_pProtection != nullptr) g_pProtection->m_skill.m_nCastDistance = HuntOptionInt("CXX-RAIN-施法距离", 8);
    const ZRSettings* settings = Settings();
    const int32_t skill0 = settings != nullptr ? settings->m_hangUp.skill_0 : 0;
    const int32_t skill1 = settings != nullptr ? settings->m_hangUp.skill_1 : 0;
    bool found = false;
    // Without a usable key slot the main skill falls back to skill_0 and the area skill to skill_1
    // of the settings; the others fall back to 0.
    m_nMainSkill = HuntSkillFromOptions("CXX-RAIN-主技能", "CXX-RAIN-主技能按键", 0, skill0, found);
    m_nSecondSkill = HuntSkillFromOptions("CXX-RAIN-副技能", "CXX-RAIN-副技能按键", 1, 0, found);
    // With the switch off, the countdown keeps its earlier value.
    if (HuntOptionOn("CXX-RAIN-副技能")) m_nSecondCountdown = HuntOptionInt("CXX-RAIN-副技能间隔", 5);
    m_nSecond2Skill = HuntSkillFromOptions("CXX-RAIN-副技能2", "CXX-RAIN-副技能2按键", 2, 0, found);
    m_nLineSkill = HuntSkillFromOptions("CXX-RAIN-线技能", "CXX-RAIN-线技能按键", 3, 0, found);
    m_nAreaSkill = HuntSkillFromOptions("CXX-RAIN-面技能", "CXX-RAIN-面技能按键", 4, skill1, found);
    m_nSpecialSkill = HuntSkillFromOptions("CXX-RAIN-特定怪的技能", "CXX-RAIN-特定怪的技能按键", 5, 0, found);
    // Each call overwrites found, so here it speaks only for the special skill. If that is
    // unavailable, the monster list keeps its old content.
    if (found) m_specialMonsters = SplitHuntList(HuntOptionText("CXX-RAIN-特定怪名单"));
}

void ZRAutoHunt::LoadSelfSkill() {
    bool found = false;
    m_nSelfSkill = HuntSkillFromOptions("CXX-RAIN-自身技能", "CXX-RAIN-自身技能按键", 1, 0, found);
}

// ---------------------------------------------------------------- tick

void ZRAutoHunt::Update(uint32_t now) {
    // Runs one step of the hunt per call: stop conditions first, then the safety and hero checks,
    // then the handler of the current state.
    ZRActorObject* player = g_pLocalPlayer;
    if (m_bAllowed == 0 || m_bHunting == 0 || player == nullptr) return;
    if (player->m_bDead) {
        SetHunting(false, true, "已经死亡");
        return;
    }
    // The time is stamped only when the cell changes, so now minus m_tLastCellChange is how long
    // the player has stood still.
    if (player->m_nCellX != m_lastCellX || player->m_nCellY != m_lastCellY) {
        m_lastCellX = player->m_nCellX;
        m_lastCellY = player->m_nCellY;
        m_tLastCellChange = now;
    }
    // Holds the hunt back when the practice action is due within 200 ms. With a stored time of
    // 10000 and an interval of 4000 it is due at 14000, so from 13801 on Update returns here, also
    // when overdue, until the stored time moves. The 64-bit sum avoids wrapping.
    if (HuntOptionOn("CXX-自动练功")) {
        const ZRProtocol* protocol = Protocol();
        const int64_t interval = std::max<int64_t>(HuntOptionInt("CXX-自动练功-间隔", 4000), 500);
        const int64_t due = interval + (protocol != nullptr ? int64_t(protocol->m_nNextPracticeTime) : 0);
        if (due - int64_t(now) < 200) return;
    }
    if (CheckSafety(now)) return;
    CheckHero(now);
    // Fighting is handled before the switch because the lines below clear the focus actor, which
    // the other states do not keep.
    if (m_nState == 3) {
        Fight(now);
        return;
    }
    g_pFocusActor = nullptr;
    m_tLastStep = now;
    switch (m_nState) {
        // State 0 only prepares: the search for a target starts on the next call, and a plan time
        // of 0 makes the first path plan due at once.
        case 0:
            m_nState = 1;
            m_nTargetId = m_nItemTargetId = 0;
            m_tLastPlan = 0;
            break;
        case 1: ChooseTarget(now); break;
        case 2: Wander(now); break;
        case 4: GoToGroundItem(now); break;
        case 5: Flee(now); break;
        case 6: WalkPatrolPath(now); break;
        // State 7 waits until m_tWaitUntil and then starts over from state 0.
        case 7:
            if (now >= m_tWaitUntil) {
                m_nState = 0;
                m_bFirstCast = 1;
                m_nTargetId = m_nItemTargetId = 0;
            }
            break;
        // An unknown state ends the hunt instead of leaving the player idle in it.
        default: SetHunting(false, true, "状态错误！"); break;
    }
}

// Decides whether to call the hero out or back. The time stamp is renewed only when it does so, so
// once the waiting time is over the test is repeated on each call until it succeeds.
void ZRAutoHunt::CheckHero(uint32_t now) {
    AutoPlayHost& host = GetAutoPlayHost();
    ZRProtocol* protocol = Protocol();
    if (!host.PlayerHasHero() || protocol == nullptr || g_pLocalPlayer == nullptr) return;
    bool toggle = false;
    HeroInfo* hero = g_pHeroInfo;
    if (hero != nullptr && hero->m_bHeroExists != 0) {
        if (now - protocol->m_nHeroRecallCheckTime > kHeroOutCheckMs) {
            RefreshHeroInfo(*hero);
            // An HP of 0 causes no recall, and a maximum of 0 is left out because it would divide
            // by zero.
            const int64_t hp = hero->m_Ability.m_nHP, max = hero->m_Ability.m_nMaxHP;
            // HP x 100 / max, rounded, below 20 (in 128 bits: no overflow).
            if (hp != 0 && max != 0) {
                // Doubling both sides rounds to the nearest percent: 195 of 1000 gives 40000 /
                // 2000 = 20 and the hero stays, 194 of 1000 gives 19 and it is recalled.
                const __int128 twice = (static_cast<__int128>(hp) * 200 + max) / (static_cast<__int128>(max) * 2);
                toggle = twice < 20;
            }
        }
    } else if (now - protocol->m_nHeroRecallCheckTime > kHeroSummonCheckMs &&
               CountTargetsAround(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, 8) <= 3) {
        // The hero is called only with at most three targets within range 8; they are counted only
        // after the waiting time has passed.
        toggle = true;
    }
    if (!toggle) return;
    // Renewed before the call, so the next decision waits its full time from here whatever the
    // call achieves.
    protocol->m_nHeroRecallCheckTime = now;
    protocol->m_bHeroSummonAllowed = true;
    protocol->SummonOrRecallHero(now);
}

// ---------------------------------------------------------------- moving

bool ZRAutoHunt::PlanPath(HuntCell from, HuntCell to, bool nearOk, bool wholeMap, bool acceptPartial,
                          size_t minPartial) {
    // Replaces m_path only on success. After a failure the old path is still there, so callers
    // that must not follow it clear it first.
    ZRMap* map = Map();
    if (map == nullptr) return false;
    AStar& finder = wholeMap ? map->GetLargeFinder() : map->GetSmallFinder();
    AStar::Path path, partial;
    if (finder.FindPath({from.x, from.y}, {to.x, to.y}, nearOk, path, acceptPartial ? &partial : nullptr)) {
        m_path = std::move(path);
        return true;
    }
    // The separate empty check matters because callers pass a minimum of 0, which an empty partial
    // path would meet.
    if (acceptPartial && partial.size() >= minPartial && !partial.empty()) {
        m_path = std::move(partial);
        return true;
    }
    return false;
}

bool ZRAutoHunt::StepAlongPath() {
    const ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (player == nullptr || map == nullptr) return false;
    // Drop the cells already walked: the path starts at the player's cell.
    auto here = std::find(m_path.begin(), m_path.end(), AStarCell{player->m_nCellX, player->m_nCellY});
    if (here != m_path.end()) m_path.erase(m_path.begin(), here);
    if (m_path.size() < 2 || !(m_path.front() == AStarCell{player->m_nCellX, player->m_nCellY})) return false;
    return map->ChooseNextMoveStep(m_path);
}

// ---------------------------------------------------------------- hunt points

void ZRAutoHunt::AddHuntPoint(int32_t x, int32_t y) {
    const ZRSettings* settings = Settings();
    if (settings == nullptr || !settings->m_clientSetup.RainEnable) return;
    const ZRMap* map = Map();
    if (map == nullptr || !map->IsLoaded() || !map->IsMapCellWalkable(x, y)) {
        AddHuntChat(fmt::format("挂机点({}:{})不可到达！！！", x, y), 128, 0, 128);
        return;
    }
    for (const HuntCell& p : m_huntPoints) {
        // Points must lie at least ten cells apart: beside (10,10), the cell (19,10) gives 81 and
        // is refused, while (20,10) gives 100 and is accepted.
        if (HuntDist2(p.x, p.y, x, y) < 100) {
            AddHuntChat("已有相同范围挂机点，请重新设置！！！", 128, 0, 128);
            return;
        }
    }
    m_huntPoints.push_back({x, y});
    m_bPointsChanged = 1;
    AutoPlayHost& host = GetAutoPlayHost();
    if (host.IsRainWndBuilt()) host.SetHuntPointText(GetHuntPointsText());
    // Changing the points switches the patrol off, so it has to be activated again before a start
    // will use them.
    host.SetHuntPointsActive(false);
}

std::string ZRAutoHunt::GetHuntPointsText() const {
    std::string text;
    // Each point ends with a bar, the last one too: "10,10|20,10|". No points give an empty text.
    for (const HuntCell& p : m_huntPoints) text += fmt::format("{},{}|", p.x, p.y);
    return text;
}

void ZRAutoHunt::WalkPatrolPath(uint32_t now) {
    const ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return;
    // Between two plans the player goes on along the existing m_path. It is cleared before
    // planning, so a failed plan makes the step below fail and sends the hunt back to state 0.
    if (now - m_tLastPlan > GetReplanInterval()) {
        m_tLastPlan = now;
        m_path.clear();
        if (m_patrolPath.empty() ||
            !PlanPath({player->m_nCellX, player->m_nCellY}, m_patrolPath.front(), false, false, false, 0))
            m_wanderGoalX = -1;
    }
    if (!StepAlongPath()) {
        m_wanderGoalX = -1;
        m_nState = 0;
        m_bFirstCast = 1;
        m_nTargetId = m_nItemTargetId = 0;
    }
}

void ZRAutoHunt::Wander(uint32_t now) {
    if (now - m_tLastPlan <= GetReplanInterval()) return;
    m_tLastPlan = now;
    // A target found here changes the state, and the walk ends at once in favour of it.
    ChooseTarget(now);
    if (m_nState != 2) return;
    const ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    IWorldHost* world = GetWorldHost();
    if (player == nullptr || map == nullptr || world == nullptr) return;
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    const int32_t width = map->GetWidth(), height = map->GetHeight();
    auto clampCell = [&](int32_t& x, int32_t& y) {
        x = std::clamp(x, 0, std::max(0, width - 1));
        y = std::clamp(y, 0, std::max(0, height - 1));
    };
    // Wide maps are roamed in short stretches instead of with far goals, so no cells are sampled
    // and the small finder is enough. A partial path is accepted, as the goal is only a direction.
    if (width >= kLargeMapWidth) {
        int32_t gx = px, gy = py;
        // Tries to keep going three cells in the facing direction; the map's edge or a blocked
        // cell leads to a random turn.
        for (int32_t i = 0; i < 3; ++i) StepCell(player->m_nDir, gx, gy);
        if (gx < 0 || gy < 0 || gx >= width || gy >= height || !world->CanWalk(gx, gy)) {
            // Draws one of the eight directions 0 to 7, then goes twelve cells that way, held
            // inside the map.
            const int32_t dir = RandomIndex(7);
            gx = px, gy = py;
            for (int32_t i = 0; i < 12; ++i) StepCell(dir, gx, gy);
            clampCell(gx, gy);
        }
        m_path.clear();
        PlanPath({px, py}, {gx, gy}, false, false, true, 0);
        m_tLastPlan = now;
        StepAlongPath();
        return;
    }
    // The goal counts as reached when nearer than three cells: an offset of (2,2) gives 8 and is
    // enough, (3,0) gives 9 and is not.
    const bool needGoal = m_wanderGoalX < 0 || HuntDist2(px, py, m_wanderGoalX, m_wanderGoalY) < 9;
    if (needGoal) {
        if (m_wanderCandidates.empty()) {
            // Sample steps as the rule gives them: rows by the width, columns by the height.
            const int32_t sy = std::max(width / 100, 4), sx = std::max(height / 100, 4);
            for (int32_t y = 0; y < height; y += sy)
                for (int32_t x = 0; x < width; x += sx)
                    if (map->IsMapCellWalkable(x, y)) m_wanderCandidates.push_back({x, y});
            if (m_wanderCandidates.empty()) {
                SetHunting(false, true, "地图寻点失败");
                return;
            }
        }
        auto it = m_wanderCandidates.begin();
        // The list cannot be empty at this point, so the inclusive bound is 0 or more and the
        // iterator stays on an element.
        std::advance(it, RandomIndex(int32_t(m_wanderCandidates.size()) - 1));
        m_wanderGoalX = it->x;
        m_wanderGoalY = it->y;
        // Drawn cells are removed, so none is visited twice before the list runs out and is
        // sampled again. The coordinates are copied first because erasing invalidates the
        // iterator.
        m_wanderCandidates.erase(it);
        m_path.clear();
        // An unreachable goal is given up, and a later call draws another cell.
        if (!PlanPath({px, py}, {m_wanderGoalX, m_wanderGoalY}, false, true, false, 0)) m_wanderGoalX = -1;
        m_tLastPlan = now;
    }
    if (!StepAlongPath()) m_wanderGoalX = -1;
}
