// The click-to-move step: the clicked cell (g_moveTargetX/Y) and the click
// mode (g_moveStepMode: 1 walk, 2 run) become at most one move request a
// frame; before it the action the player actor set aside goes out, and
// windows opened at a place the player has left are closed.
#include <cstdlib>
#include <stdexcept>

#include "core/ZRDirection.h"
#include "engine/CCLog.h"
#include "messages/MsgActor.h"
#include "messages/MsgSession.h"
#include "logic/ItemRequests.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "world/AStar.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// Counts steps when a diagonal move costs the same as a straight one: from (3,7) to (6,8) it gives
// 3.
int32_t Chebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

bool CanWalkCell(int32_t x, int32_t y) {
    IWorldHost* host = GetWorldHost();
    return host != nullptr && host->CanWalk(x, y);
}

bool CanRunCells(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    IWorldHost* host = GetWorldHost();
    return host != nullptr && host->CanRun(x1, y1, x2, y2);
}

// The cell `steps` cells along the direction.
void StepAlong(int32_t dir, int32_t steps, int32_t& x, int32_t& y) {
    for (int32_t i = 0; i < steps; ++i) StepCell(dir, x, y);
}
}  // namespace

// Runs as a ladder of early returns. A return that leaves g_moveTargetX set keeps the click for a
// later call, while setting it to -1 drops the click.
void ZRProtocol::UpdateClickMove(uint32_t now) {
    m_nLastUpdate = now;
    ZRActorObject* player = g_pLocalPlayer;
    // The wait set after a door request holds back the whole call, so the action set aside is not
    // flushed during it either.
    if (player == nullptr || now < m_nNextStepTime) return;
    ActionHost& host = GetActionHost();
    if (g_nKeyHoldTime != 0) {
        // A hold begun at 1000 still blocks at 1500 and is released at 1501. The releasing call
        // returns as well, so stepping resumes with the next one.
        if (now > g_nKeyHoldTime + 500) {
            g_nKeyHoldTime = 0;
            host.ClearHeldMouseKey();
        }
        return;
    }
    // Comes before the target test, so an action set aside goes out even when no cell is clicked.
    FlushDeferredAction(now);
    // A negative X alone means there is no target; g_moveTargetY keeps its old value and must not
    // be read then.
    if (g_moveTargetX < 0 || player->m_bDead || host.IsWeakNetwork()) return;
    if (IsInPushWait(now)) return;
    if (!player->IsActionIdle() || !CanSendAction(now)) return;
    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    if (px == g_moveTargetX && py == g_moveTargetY) return;
    // A refusal here drops the click, unlike the waits above, which keep it for a later call.
    if (!CanClickMove(now)) {
        g_moveTargetX = -1;
        return;
    }
    if (host.HasGameScene() && host.TryAttack(now)) return;
    // Beside the focused actor no step is taken. Farther off, a path to it is searched first; when
    // none is found the step goes on with the clicked cell.
    if (g_pFocusActor != nullptr && !host.IsRightButtonDown()) {
        if (Chebyshev(px, py, g_pFocusActor->m_nCellX, g_pFocusActor->m_nCellY) <= 1) return;
        if (ZRMap* map = Map()) {
            AStar::Path path;
            if (map->GetSmallFinder().FindPath({px, py}, {g_pFocusActor->m_nCellX, g_pFocusActor->m_nCellY}, true,
                                                path, nullptr))
                map->ChooseNextMoveStep(path);
        }
    }
    // Either of the two bits is enough to count as held. Walking and running each have their own
    // flag that lifts the hold.
    const bool held = (player->m_nStateFlags & 0x60u) != 0;
    switch (g_moveStepMode) {
    case 1:
        if (held && !g_bFreeWalk) return;
        WalkTowardTarget(now, px, py);
        return;
    case 2: {
        if (held && !g_bFreeRun) return;
        // Unless g_bRunFirstStep is set, a run opens with one walked step; the counter then lets
        // later calls run.
        if (!g_bRunFirstStep && g_nFirstStepCount < 1) {
            ++g_nFirstStepCount;
            WalkTowardTarget(now, px, py);
            return;
        }
        const int32_t d = Chebyshev(px, py, g_moveTargetX, g_moveTargetY);
        const int32_t dir = GetDirection8(px, py, g_moveTargetX, g_moveTargetY);
        // A mount covers three cells, so it needs a target at least that far: from (10,10) to
        // (15,10) the request names (13,10). At distance 1 or 2 a rider falls through to the
        // two-cell run below.
        if (host.IsRiding(*player) && d >= 3) {
            int32_t x = px, y = py;
            StepAlong(dir, 3, x, y);
            if (CanRunCells(px, py, x, y)) {
                SendMoveStep(now, 1601004, uint8_t(dir), int16_t(x), int16_t(y));
            } else {
                // The mode stays at 1 after this call, so later steps walk too until something
                // sets it to 2 again.
                g_moveStepMode = 1;
                WalkTowardTarget(now, px, py);
            }
            return;
        }
        // The arrival test above already ruled out distance 0, so this matters only if a call in
        // between moved the target.
        if (d < 1) {
            WalkTowardTarget(now, px, py);
            return;
        }
        int32_t x = px, y = py;
        StepAlong(dir, 2, x, y);
        // Running needs at least 10 HP as well as free cells; failing either, the step becomes a
        // walk.
        if (player->m_Ability.m_nHP >= 10 && CanRunCells(px, py, x, y)) {
            SendMoveStep(now, 1601008, uint8_t(dir), int16_t(x), int16_t(y));
        } else {
            g_moveStepMode = 1;
            WalkTowardTarget(now, px, py);
        }
        return;
    }
    default: g_moveTargetX = -1; return;
    }
}

// Sends the request kept in the player's m_OwnRequest and then empties it by resetting its id.
// With no request waiting it returns at once, so the window check at the end runs only after a
// request was handled.
void ZRProtocol::FlushDeferredAction(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return;
    ZRClientMessage& buffer = player->m_OwnRequest;
    const int32_t id = buffer.GetId();
    if (id == CBaseMessage::kNoId) return;
    if (id == 1601007) {
        SendActionMessage(now, buffer);
    } else if (id == 1601012) {
        CMSG_CLIENT_SPELL spell;
        // Reading the spell body moves the buffer's read position, so it is saved here and put
        // back afterwards.
        const int32_t position = buffer.GetReadPos();
        buffer.SetReadPos(CBaseMessage::kHeaderLength);
        try {
            spell.Read(buffer);
        } catch (...) {
            // A short spell body reads as zeros past its end.
        }
        buffer.SetReadPos(position);
        const uint64_t target = buffer.GetObjectId();
        SendSpell(now, spell.m_byDir, spell.m_nTargetX, spell.m_nTargetY, spell.m_wMagicId, &target, true);
    }
    // Marks the buffer empty so the request goes out once. A request with any id other than the
    // two above is dropped here unsent.
    buffer.SetId(CBaseMessage::kNoId);

    const int32_t px = player->m_nCellX, py = player->m_nCellY;
    for (int32_t i = 0; i < kWalkAwayAnchorCount; ++i) {
        WalkAwayAnchor& anchor = g_WalkAwayAnchors[i];
        if (anchor.x == -1) continue;
        // With the player at (100,100), an anchor at (107,95) is 7 away and stays, while one at
        // (108,95) is 8 away and is cleared.
        if (Chebyshev(px, py, anchor.x, anchor.y) < 8) continue;
        anchor.x = anchor.y = -1;
        // The shop list's anchor is cleared like the others, but no close call is made for it.
        if (i != kWalkAwayShopList) GetActionHost().CloseWalkAwayWindow(i);
    }
}

// Tries in turn: a step to the next cell, opening a door there, a turn on the spot when standing
// on a door cell, and a step in another free direction.
void ZRProtocol::WalkTowardTarget(uint32_t now, int32_t px, int32_t py) {
    if (g_moveTargetX < 0) {
        cocos2d::log("%s", "g_nTargetX < 0");
        return;
    }
    const int32_t dir = GetDirection8(px, py, g_moveTargetX, g_moveTargetY);
    int32_t nx = px, ny = py;
    StepCell(dir, nx, ny);
    if (CanWalkCell(nx, ny)) {
        SendMoveStep(now, 1601006, uint8_t(dir), int16_t(nx), int16_t(ny));
        return;
    }
    ZRMap* map = Map();
    const MapCell* next = map != nullptr ? map->GetCell(nx, ny) : nullptr;
    // Only a closed door with a positive index is asked to open. Without a map, next is null and
    // this branch is skipped.
    if (now >= m_nNextStepTime && next != nullptr && next->HasDoor() && next->DoorIndex() > 0 && !next->IsDoorOpen()) {
        CMSG_CLIENT_OPENDOOR door;
        door.m_nX = int16_t(nx);
        door.m_nY = int16_t(ny);
        SendGameMessage(1602017, nullptr, &door);
        // Coming back to this map later asks the server how the door stands.
        map->RememberDoor(nx, ny);
        // Leaves time for the door to open; both this branch and UpdateClickMove wait for it, so
        // the request is not repeated every frame.
        m_nNextStepTime = now + 200;
        // If the player already faces the door no turn is sent and the target survives, so the
        // step is tried again after the wait. A turn goes through SendMoveStep, which clears the
        // target.
        if (g_pLocalPlayer != nullptr && dir != g_pLocalPlayer->m_nDir)
            SendMoveStep(now, 1601005, uint8_t(dir), int16_t(px), int16_t(py));
        return;
    }
    const MapCell* own = map != nullptr ? map->GetCell(px, py) : nullptr;
    if (own != nullptr && own->HasDoor() && own->DoorIndex() > 0) {
        SendMoveStep(now, 1601005, uint8_t(dir), int16_t(px), int16_t(py));
        return;
    }
    int32_t freeDir = 0, fx = 0, fy = 0;
    // With no free direction the player only turns towards the target, naming its own cell.
    if (!GetActionHost().FindFreeDirection(dir, freeDir, fx, fy))
        SendMoveStep(now, 1601005, uint8_t(dir), int16_t(px), int16_t(py));
    else
        SendMoveStep(now, 1601006, uint8_t(freeDir), int16_t(fx), int16_t(fy));
}

// The four ids are a one-cell walk (1601006), a two-cell run (1601008), a three-cell ride
// (1601004) and a turn on the spot (1601005).
void ZRProtocol::SendMoveStep(uint32_t now, int32_t id, uint8_t dir, int16_t x, int16_t y) {
    if (id == 1601006 || id == 1601004 || id == 1601008 || id == 1601005) {
        CMSG_CLIENT_MOVE move;
        move.m_byDir = dir;
        move.m_nX = x;
        move.m_nY = y;
        ZRClientMessage message(id, int32_t(now));
        move.Write(message);
        SendActionMessage(now, message);
        if (g_pLocalPlayer != nullptr) g_pLocalPlayer->RemoveQueuedMsg(message);
        // A turn does not change the cell, so it does not count as the last move.
        if (id != 1601005) m_nLastMoveTime = now;
    }
    // One click yields one request: the target is dropped after sending, and for an unknown id as
    // well.
    g_moveTargetX = -1;
}
