// The attack command: which of the warrior's attack kinds goes to the server
// (from the server-switched mode flags, the MP and the options), the step to
// a thrust cell and the approach toward a target out of reach.
#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCLog.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRSkill.h"
#include "messages/CGameItem.h"
#include "messages/MsgActor.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "world/AStar.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

uint32_t g_nAttackCommandTime = 0;
int32_t g_nSquarePowerCur = 0;
int32_t g_nSquarePowerMax = 0;

namespace {
constexpr int32_t kAttrMining = 1047;  // EIAT_MINING
constexpr int32_t kHalfMoonSkill = 25;
constexpr int32_t kThrustSkill = 12;

// The fallback counts only when the settings table or the name is missing; a stored value wins,
// even a stored false.
bool Option(const char* name, bool fallback) {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr || !values->Has(name)) return fallback;
    return values->GetBool(name, false);
}

bool IsAlive(const ZRActorObject& actor) { return actor.m_bDead == 0; }

// Looks the skill up in the protection object's skill service, not through SkillService(). Without
// that object no skill counts as learned, so the half moon and the thrust across a cell are both
// refused.
bool HasSkill(int32_t id) {
    ZRSkill* skill = g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr;
    return skill != nullptr && skill->FindSkill(id) != nullptr;
}
}  // namespace

// Sends one attack from the player's present cell and gives the player actor the same message. The
// target id is taken from g_pFocusActor, not from a parameter, so the caller must set the focus
// first; without a focus the id is 0. A skill of 0 leaves the body's skill fields at their
// defaults.
void ZRProtocol::SendAttack(uint32_t now, int32_t kind, uint8_t dir, int32_t skill, bool queueFirst) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return;
    CMSG_CLIENT_ATTACK body;
    body.m_byDir = dir;
    body.m_nX = int16_t(player->m_nCellX);
    body.m_nY = int16_t(player->m_nCellY);
    if (skill > 0) {
        AttackMagicInfo info;
        FillAttackMagicInfo(info, skill);
        body.m_wSkillId = info.skillId;
        body.m_nSkillLevel = int16_t(info.level);
        body.m_nValue1 = info.magicCode;
        body.m_nValue2 = info.value;
    }
    // The attacked actor goes in the body's target id and in the header.
    const uint64_t target = g_pFocusActor != nullptr ? g_pFocusActor->m_nObjectId : 0;
    body.m_nTargetId = target;
    ZRClientMessage message(kind, int32_t(now));
    message.SetObjectId(target);
    // The body must be written before the branch below, since both the queue and the server get
    // this one message.
    body.Write(message);
    // The player's queue takes a copy so the swing shows at once.
    if (queueFirst) {
        player->PushMsg(message);
        SendActionMessage(now, message);
    } else {
        SendActionMessage(now, message);
        player->PushMsg(message);
    }
}

bool ZRProtocol::AttackTarget(uint32_t now, ZRActorObject* target) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || target == nullptr || !IsAlive(*player)) return false;
    if (target == player) {
        cocos2d::log("ZRProtocol::AttackTarget: 出现玩家攻击自己！");
        return false;
    }
    // Set before the gates below, because SendAttack reads the target id from here. A refused
    // command therefore still changes the focus and the command time.
    g_pFocusActor = target;
    g_nAttackCommandTime = now;
    const int32_t baseKind = g_EquipItems[1].IsValid() && g_EquipItems[1].HasAttr(kAttrMining) ? 1601010 : 1601009;
    const int32_t px = player->m_nCellX, py = player->m_nCellY, tx = target->m_nCellX, ty = target->m_nCellY;
    // On the target's own cell there is no direction to compute, so the player keeps the present
    // facing.
    const int32_t dir = (px == tx && py == ty) ? player->m_nDir : GetDirection8(px, py, tx, ty);
    // These gates come before any armed flag is cleared, so a command refused here costs no
    // special hit.
    if (IsVending(player) || GetActionHost().IsWeakNetwork() || IsInPushWait(now) || !player->IsActionIdle() ||
        !CanSendAction(now))
        return false;
    const bool targetAlive = IsAlive(*target);
    // A step that went out uses up this command. When the player already stands on a thrust cell,
    // or no step is possible, the function returns false and the attack goes on below.
    if (player->m_nJob == 0 && targetAlive && Option("CXX-RAIN-走位刺杀", false) && StepToThrustCell(now, target))
        return false;
    const int64_t mp = player->m_Ability.m_nMP;
    const uint8_t d = uint8_t(dir);

    // Within one cell on both axes, the same cell included. A dead target skips this block even
    // when it is adjacent.
    if (std::abs(px - tx) <= 1 && std::abs(py - ty) <= 1 && targetAlive) {
        if (CheckAttackInterval(now, false) && mp >= 7) {
            struct Smite {
                bool* flag;
                int32_t kind;
            };
            const Smite smites[] = {{&g_bSmiteHitArmed, 1601003},
                                    {&g_bSmiteLongHitArmed, 1601019},
                                    {&g_bSmiteWideHitArmed, 1601020},
                                    {&g_bSmiteLongHit2, 1601021}};
            for (const Smite& smite : smites) {
                // One flag is used up per command, in table order. With the first two armed, this
                // command sends 1601003 and a later one 1601019.
                if (!*smite.flag) continue;
                *smite.flag = false;
                SendAttack(now, smite.kind, d, 0, false);
                return true;
            }
        }
        if (!CheckAttackInterval(now, true)) return true;
        // The first match wins, and a hit the MP cannot pay for stays armed while the chain goes
        // on. The kinds down to 1601013 clear their flag as one-shot hits; those after it leave
        // theirs on for the next swing. With MP 5, m_bTwinHit (needs 10) and m_bSquHit (needs 3)
        // set, a charge above 0 and nothing else armed, 1601002 goes out and m_bTwinHit stays set.
        int32_t kind = baseKind, skill = 0;
        if (g_bSmiteWideHit2 && mp >= 1) {
            g_bSmiteWideHit2 = false, kind = 1601022, skill = 114;
        } else if (g_bSmiteLongHit3 && mp >= 1) {
            g_bSmiteLongHit3 = false, kind = 1601023, skill = 115;
        } else if (m_bTwinHit && mp >= 10) {
            m_bTwinHit = 0, kind = 1601018, skill = 43;
        } else if (m_bPursueHit && mp >= 7) {
            m_bPursueHit = 0, kind = 1601001, skill = 56;
        } else if (m_bFireHit && mp >= 7) {
            m_bFireHit = 0, kind = 1601016, skill = 26;
        } else if (g_bHeroLongHit2 && mp >= 7) {
            g_bHeroLongHit2 = false, kind = 1601024, skill = 66;
        } else if (m_bPowerHit) {
            m_bPowerHit = 0, kind = 1601013, skill = 7;
        } else if (m_bSquHit && mp >= 3 && g_nSquarePowerCur > 0) {
            kind = 1601002, skill = 42;
        } else if (UseHalfMoon(dir, mp)) {
            kind = 1601015, skill = kHalfMoonSkill;
        } else if (m_bCrsHit && mp >= 6) {
            kind = 1601017, skill = 40;
        } else if (m_bLongHit && CanThrustTwoCells(dir)) {
            kind = 1601014, skill = kThrustSkill;
        }
        SendAttack(now, kind, d, skill, false);
        return true;
    }

    // Ranged: a one-shot attack that reaches, sent when its interval passed.
    struct Ranged {
        bool on;
        int32_t kind;
        int32_t skill;
        // Must match the case numbers of the switch below; 0 also marks the row with the distance
        // test.
        int32_t flag;  // which flag to clear
    };
    const bool within5 = std::abs(px - tx) <= 5 && std::abs(py - ty) <= 5;
    const Ranged rows[] = {
        {g_bSmiteWideHit2 && mp >= 1, 1601022, 0, 0},
        {g_bSmiteLongHit3 && mp >= 1 && HasTargetInDirection(dir), 1601023, 0, 1},
        {g_bSmiteLongHitArmed && mp >= 7 && HasTargetInDirection(dir), 1601019, 0, 2},
        {g_bSmiteLongHit2 && mp >= 7 && HasFocusInDirection(dir), 1601021, 0, 3},
        {m_bPursueHit && mp >= 7 && HasFocusInDirection(dir), 1601001, 56, 4},
        {g_bHeroLongHit2 && mp >= 7 && HasFocusInDirection(dir), 1601024, 66, 5},
    };
    for (const Ranged& row : rows) {
        if (!row.on) continue;
        // A failed check leaves the row's flag armed and does not end the command, which can still
        // reach the thrust or the approach below.
        if (!CheckAttackInterval(now, true)) continue;
        // The first row's distance is tested after its gate.
        if (row.flag == 0 && !within5) continue;
        switch (row.flag) {
            case 0: g_bSmiteWideHit2 = false; break;
            case 1: g_bSmiteLongHit3 = false; break;
            case 2: g_bSmiteLongHitArmed = false; break;
            case 3: g_bSmiteLongHit2 = false; break;
            case 4: m_bPursueHit = 0; break;
            default: g_bHeroLongHit2 = false; break;
        }
        SendAttack(now, row.kind, d, row.skill, true);
        return false;
    }

    // Thrust across a cell.
    if (m_bLongHit && player->m_nJob == 0 && targetAlive &&
        (Option("CXX-技能-隔位刺杀", false) || Option("CXX-RAIN-走位刺杀", false)) && HasSkill(kThrustSkill)) {
        bool fire = IsTwoCellsInLine(px, py, tx, ty);
        // Otherwise a target facing the same way is judged by its drawn position, at 48 by 32
        // units a cell. With the player at (8,5) and the target at (10,6) shifted by -30 in x, cx
        // is 450 / 48 = 9 and cy is 6, so both distances are 1 and the thrust fires. The division
        // truncates: for positive sums a shift of -1 already gives the lower cell, while the next
        // one needs the full 48 or 32.
        if (!fire && player->m_nDir == target->m_nDir) {
            const int32_t cx = (tx * 48 + int32_t(target->m_nShiftX)) / 48;
            const int32_t cy = (ty * 32 + int32_t(target->m_nShiftY)) / 32;
            const int32_t ax = std::abs(cx - px), ay = std::abs(cy - py);
            fire = (ax == 1 && ay <= 1) || (ax == 0 && ay == 1);
        }
        if (fire) {
            if (!CheckAttackInterval(now, true)) {
                // Drops a move target that an earlier ApproachTarget may have left.
                g_moveTargetX = -1;
                return GetActionHost().IsAutoHunting();
            }
            SendAttack(now, 1601014, d, kThrustSkill, false);
            g_moveTargetX = -1;
            return false;
        }
    }
    ApproachTarget(dir, target);
    return false;
}

// Decides whether AttackTarget sends the half moon. With the smart option on, which is also the
// default when it is not stored, m_bWideHit is ignored and the actors around the player decide;
// with it off, the flag alone does. MP 3 and the learned skill are needed either way.
bool ZRProtocol::UseHalfMoon(int32_t dir, int64_t mp) {
    if (mp < 3 || !HasSkill(kHalfMoonSkill)) return false;
    const bool smart = Option("CXX-技能-智能半月", true);
    if (m_bWideHit && !smart) return true;
    if (!smart) return false;
    IWorldHost* host = GetWorldHost();
    if (host == nullptr || g_pLocalPlayer == nullptr) return false;
    std::vector<ZRActorObject*> around;
    for (ZRActorObject* actor : host->GetActors()) {
        if (actor == nullptr || actor == g_pLocalPlayer || actor->m_bRemoveNow) continue;
        if (std::abs(actor->m_nCellX - g_pLocalPlayer->m_nCellX) <= 1 &&
            std::abs(actor->m_nCellY - g_pLocalPlayer->m_nCellY) <= 1)
            around.push_back(actor);
    }
    // Tests the facing, the next two directions and the one before it; one hit is enough. For dir
    // 7 these are 7, 0, 1 and 6.
    for (int32_t step : {0, 1, 2, 7})
        if (IsListedActorInFront(around, (dir + step) % 8)) return true;
    return false;
}

// Picks the nearest free cell exactly two cells from the target, straight or diagonal, finds a
// path to it and sends only the first walk or run step. Later commands carry the movement on, each
// choosing its goal afresh.
bool ZRProtocol::StepToThrustCell(uint32_t now, ZRActorObject* target) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    IWorldHost* world = GetWorldHost();
    if (player == nullptr || target == nullptr || map == nullptr || world == nullptr) return false;
    const int32_t px = player->m_nCellX, py = player->m_nCellY, tx = target->m_nCellX, ty = target->m_nCellY;
    auto sq = [](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
    };
    const int32_t current = sq(px, py, tx, ty);
    // Squared distances: 4 is two cells straight, 8 two cells diagonally. A knight's-move offset
    // gives 5 and does not count, as a thrust needs a line.
    if (current == 4 || current == 8) return false;
    std::vector<AStarCell> best;
    int32_t bound = 10000;
    for (int32_t i = tx - 2; i <= tx + 2; ++i) {
        for (int32_t j = ty - 2; j <= ty + 2; ++j) {
            const int32_t toTarget = sq(i, j, tx, ty);
            // The scene's test: a cell an actor stands on is no goal.
            if ((toTarget != 4 && toTarget != 8) || !world->CanWalk(i, j)) continue;
            const int32_t toPlayer = sq(i, j, px, py);
            if (toPlayer < bound) {
                bound = toPlayer;
                best.clear();
            }
            // Runs for a new minimum, just after the clear, and for a tie. With the player at
            // (9,8) and the target at (10,10), cells (8,8) and (10,8) both score 1, and both are
            // kept if walkable.
            if (toPlayer == bound) best.push_back({i, j});
        }
    }
    if (best.empty()) return false;
    // Chooses among equally near cells at random. The empty check above must stay first, or size()
    // - 1 would wrap around.
    const AStarCell goal = best[RandomUpTo(uint32_t(best.size() - 1)) % best.size()];
    AStar::Path path;
    if (!map->GetSmallFinder().FindPath({px, py}, goal, false, path, nullptr)) return false;
    // The extra node lets a path of only two nodes pass the size test and gives the run test a
    // nodes[2] to read.
    path.push_back({0, 0});
    std::vector<AStarCell> nodes(path.begin(), path.end());
    if (nodes.size() < 3) return false;
    // A run needs the middle node halfway between its neighbours. (10,5), (11,5), (12,5) runs to
    // (12,5); (10,5), (11,5), (12,6) bends, so the player walks to (11,5).
    const bool run = nodes[1].x * 2 == nodes[0].x + nodes[2].x && nodes[1].y * 2 == nodes[0].y + nodes[2].y;
    const AStarCell step = run ? nodes[2] : nodes[1];
    SendMoveStep(now, run ? 1601008 : 1601006, uint8_t(GetDirection8(px, py, step.x, step.y)), int16_t(step.x),
                 int16_t(step.y));
    return true;
}

// Sends nothing: it only sets the move target and step mode. It prefers a cell one step from the
// player that already touches the target, and otherwise aims at the target's near side.
void ZRProtocol::ApproachTarget(int32_t dir, ZRActorObject* target) {
    ZRActorObject* player = g_pLocalPlayer;
    ZRMap* map = Map();
    if (player == nullptr || target == nullptr) return;
    const int32_t px = player->m_nCellX, py = player->m_nCellY, tx = target->m_nCellX, ty = target->m_nCellY;
    // Without a map there is no upper bound, so only the zero edge is held.
    const int32_t lastX = map != nullptr ? map->GetWidth() - 1 : INT32_MAX;
    const int32_t lastY = map != nullptr ? map->GetHeight() - 1 : INT32_MAX;
    auto near = [&](int32_t x, int32_t y) { return std::abs(x - tx) <= 1 && std::abs(y - ty) < 2; };
    int32_t nx = px, ny = py;
    GetNextCell(px, py, dir, nx, ny);
    // At a map edge a candidate falls back to the player's own coordinate. The order decides: from
    // (5,5) toward (7,6) the first three are too far, and (6,5) is taken.
    const AStarCell candidates[] = {{px, py == 0 ? py : py - 1},
                                    {px, py >= lastY ? py : py + 1},
                                    {px == 0 ? px : px - 1, py},
                                    {px >= lastX ? px : px + 1, py},
                                    {nx, ny}};
    for (const AStarCell& c : candidates) {
        if (!near(c.x, c.y)) continue;
        g_moveTargetX = c.x;
        g_moveTargetY = c.y;
        g_moveStepMode = 1;
        return;
    }
    // Offsets from the target back toward the player, by direction. For dir 2 and a target at
    // (20,10) the goal is (19,10).
    static const int32_t kSide[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
    // Brings a negative direction into 0 to 7 as well, so -1 becomes 7 and the table index stays
    // valid.
    const int32_t d = ((dir % 8) + 8) % 8;
    g_moveTargetX = tx + kSide[d][0];
    g_moveTargetY = ty + kSide[d][1];
    // Mode 1 when the goal is one step away, 2 when it is farther.
    g_moveStepMode = (std::abs(g_moveTargetX - px) <= 1 && std::abs(g_moveTargetY - py) <= 1) ? 1 : 2;
}
