// The cell predicates of the attack command.
#include <algorithm>
#include <cstdlib>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// A live (not removed), attackable actor on the cell; `focusOnly` skips
// actors other than the focus target.
bool HasLiveActorAt(int32_t x, int32_t y, bool focusOnly) {
    IWorldHost* host = GetWorldHost();
    if (host == nullptr) return false;
    for (ZRActorObject* actor : host->GetActors()) {
        if (actor == nullptr || actor->m_bRemoveNow || !actor->m_bSelectable) continue;
        if (actor->m_nCellX != x || actor->m_nCellY != y) continue;
        // Without a focus target this test lets every actor pass, so a focus-only search then
        // accepts any live actor.
        if (focusOnly && g_pFocusActor != nullptr && actor != g_pFocusActor) continue;
        return true;
    }
    return false;
}
}  // namespace

bool CanThrustTwoCells(int32_t dir) {
    ValueSystem* values = ValueSystem::GetInstance();
    // The conditional covers the whole test: without the service or the option the answer is true
    // at once. Just an option that is present and off leads on to the cell check.
    if (values != nullptr && values->Has("CXX-技能-刀刀刺杀") ? values->GetBool("CXX-技能-刀刀刺杀", false) : true)
        return true;
    if (g_pLocalPlayer == nullptr) return false;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetNextCell(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, dir, x1, y1);
    GetNextCell(x1, y1, dir, x2, y2);
    const int32_t dx = std::abs(x2 - g_pLocalPlayer->m_nCellX), dy = std::abs(y2 - g_pLocalPlayer->m_nCellY);
    // The second cell must lie two cells away on at least one axis: from (10,10) the cell (12,10)
    // passes, (11,11) does not.
    if (dx != 2 && dy != 2) return false;
    return HasLiveActorAt(x2, y2, false);
}

bool IsTwoCellsInLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    return (dx == 2 && dy == 0) || (dx == 0 && dy == 2) || (dx == 2 && dy == 2);
}

namespace {
// Looks at the cells from 1 to reach, nearest first; what stands between is not tested, so an
// actor behind others still counts.
bool ScanDirection(int32_t dir, int32_t reach, bool focusOnly) {
    if (g_pLocalPlayer == nullptr) return false;
    for (int32_t n = 1; n <= reach; ++n) {
        // n steps along the direction; cells off the map are skipped (no actor stands there).
        int x = g_pLocalPlayer->m_nCellX, y = g_pLocalPlayer->m_nCellY;
        for (int32_t i = 0; i < n; ++i) StepCell(dir, x, y);
        if (x < 0 || y < 0) continue;
        // The map's size limits the search just when a map is loaded; negative cells are skipped
        // in either case.
        const ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
        if (map != nullptr && map->IsLoaded() && (x >= map->GetWidth() || y >= map->GetHeight())) continue;
        if (HasLiveActorAt(x, y, focusOnly)) return true;
    }
    return false;
}
}  // namespace

// Reaches three cells, so an actor four cells away is missed here but can be found by
// HasFocusInDirection.
bool HasTargetInDirection(int32_t dir) { return ScanDirection(dir, 3, false); }
bool HasFocusInDirection(int32_t dir) { return ScanDirection(dir, 4, true); }

// Checks the neighbouring cell against the given list and filters neither removed nor unselectable
// actors, so the caller must pass live ones.
bool IsListedActorInFront(const std::vector<ZRActorObject*>& actors, int32_t dir) {
    if (g_pLocalPlayer == nullptr) return false;
    int32_t x = 0, y = 0;
    GetNextCell(g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, dir, x, y);
    for (ZRActorObject* actor : actors) {
        if (actor == nullptr || actor->m_nCellX != x || actor->m_nCellY != y) continue;
        // The player's own creature is passed over without ending the search, as another actor may
        // share its cell.
        if (IsPlayerSummon(actor)) continue;
        return true;
    }
    return false;
}
