// The mouse's in-place actions: digging with a mining tool, butchering a
// corpse and the swing without a target walk. Each is sent and played by the
// player actor at once, without waiting for the server's echo.
#include <cstdlib>

#include "core/ZRDirection.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGlobalItems.h"
#include "messages/CGameItem.h"
#include "messages/MsgActor.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "world/ZRActorObject.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
constexpr int32_t kDigAttrMining = 1047;  // EIAT_MINING
constexpr int32_t kDigThrustSkill = 12;

// The player may start an in-place action now (alive, connected, past the
// push wait, idle).
bool DigPlayerReady(uint32_t now) {
    // Used for mining and butchering. SendHit makes its own checks, because it also accepts the
    // last frame of a running action.
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || player->m_bDead != 0 || GetActionHost().IsWeakNetwork()) return false;
    if (IsInPushWait(now)) return false;
    return player->IsActionIdle();
}

void DigMouseCell(int32_t& x, int32_t& y) {
    // Without a world host the cell stays 0, 0, and callers still compute a direction from it.
    x = y = 0;
    if (IWorldHost* host = GetWorldHost()) host->GetMouseCell(x, y);
}

// The request played by the player at once (its queued requests dropped first).
void PlayLocally(ZRClientMessage& message) {
    // The body has just been written, so the message is set back to its start before the actor
    // gets it.
    message.SeekToBody();
    if (g_pLocalPlayer != nullptr) g_pLocalPlayer->RemoveQueuedMsg(message);
}
}  // namespace

// Returns 0 when the dig was sent, -1 without a valid mining tool in equipment slot 1, -2 when the
// cell faced can be walked on, and -3 when there is no player or it cannot act now.
int32_t ZRProtocol::SendMine(uint32_t now, bool turnToCursor) {
    const CGameItem& weapon = g_EquipItems[1];
    if (!weapon.IsValid() || !weapon.HasAttr(kDigAttrMining)) return -1;
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return -3;
    if (turnToCursor) {
        int32_t mx = 0, my = 0;
        DigMouseCell(mx, my);
        const int32_t dir = GetDirection8(player->m_nCellX, player->m_nCellY, mx, my);
        int fx = 0, fy = 0;
        GetNextCell(player->m_nCellX, player->m_nCellY, dir, fx, fy);
        ZRMap* map = Map();
        // A walkable neighbour cell is nothing to dig. When the map is not loaded or has no such
        // cell, the dig goes ahead.
        if (map != nullptr && map->IsLoaded() && map->GetCell(fx, fy) != nullptr && map->IsMapCellWalkable(fx, fy))
            return -2;
        // Kept before the readiness checks, so even after a -3 a later call without turnToCursor
        // digs in this direction.
        m_nDigDir = dir;
    }
    if (!DigPlayerReady(now) || !CanSendAction(now) || !CheckAttackInterval(now, true)) return -3;
    CMSG_CLIENT_ATTACK body;
    body.m_byDir = uint8_t(m_nDigDir);
    body.m_nX = int16_t(player->m_nCellX);
    body.m_nY = int16_t(player->m_nCellY);
    body.m_nTargetId = g_pFocusActor != nullptr ? g_pFocusActor->m_nObjectId : 0;
    ZRClientMessage message(1601010, int32_t(now));
    message.SetObjectId(body.m_nTargetId);
    body.Write(message);
    SendActionMessage(now, message);
    PlayLocally(message);
    return 0;
}

// The result is the corpse found, or null. Null does not mean that nothing was sent: with no
// corpse near the cursor the request still goes out with id 0. Passing check as false skips the
// readiness tests but not the one for a player.
ZRActorObject* ZRProtocol::SendButch(uint32_t now, bool check) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr) return nullptr;
    if (check && (!DigPlayerReady(now) || !CanSendAction(now))) return nullptr;
    int32_t mx = 0, my = 0;
    DigMouseCell(mx, my);
    const int32_t dir = GetDirection8(player->m_nCellX, player->m_nCellY, mx, my);
    ZRActorObject* corpse = nullptr;
    if (IWorldHost* host = GetWorldHost()) {
        for (ZRActorObject* actor : host->GetActors()) {
            // Takes the first dead actor in list order within one cell of the mouse, not the
            // nearest: for mouse cell 10, 10 both coordinates may be 9 to 11.
            if (actor != nullptr && actor->m_bDead != 0 && std::abs(actor->m_nCellX - mx) <= 1 &&
                std::abs(actor->m_nCellY - my) <= 1) {
                corpse = actor;
                break;
            }
        }
    }
    CMSG_CLIENT_BUTCH body;
    body.m_byDir = uint8_t(dir);
    // The request names the mouse cell, while the sitting move below names the player's own cell.
    body.m_nX = int16_t(mx);
    body.m_nY = int16_t(my);
    const uint64_t corpseId = corpse != nullptr ? corpse->m_nObjectId : 0;
    SendGameMessage(1601025, &corpseId, &body);
    CMSG_CLIENT_MOVE sit;
    sit.m_byDir = uint8_t(dir);
    sit.m_nX = int16_t(player->m_nCellX);
    sit.m_nY = int16_t(player->m_nCellY);
    // This move is only played by the local actor; the server gets just the butcher request above.
    ZRClientMessage message(1601007, int32_t(now));
    message.SetObjectId(player->m_nObjectId);
    sit.Write(message);
    PlayLocally(message);
    return corpse;
}

bool ZRProtocol::SendHit(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || player->m_bDead != 0 || GetActionHost().IsWeakNetwork()) return false;
    if (IsInPushWait(now)) return false;
    // Lets the next swing follow without a gap: with 6 frames, frame 5 already counts as finished,
    // provided nothing is queued.
    const bool lastFrame = player->GetQueuedCount() == 0 && player->m_nFrame + 1 >= player->m_nFrameCount;
    if (!player->IsActionIdle() && !lastFrame) return false;
    if (m_bActionPending) {
        // An unanswered action blocks the swing only for kActionPendingMs. After that the flag is
        // dropped, so a lost answer cannot block it for good.
        if (now - m_nActionTime <= kActionPendingMs) return false;
        m_bActionPending = 0;
    }
    if (!CheckAttackInterval(now, true)) return false;
    int32_t dir = 0;
    ZRActorObject* pointed = g_pMouseActor;
    if (pointed == player) {
        // Both actors share one cell here, so the cells give no direction and the pointer has to
        // supply it.
        dir = GetActionHost().GetPointerDirection(*player);
    } else if (pointed != nullptr) {
        dir = GetDirection8(player->m_nCellX, player->m_nCellY, pointed->m_nCellX, pointed->m_nCellY);
    } else {
        int32_t mx = 0, my = 0;
        DigMouseCell(mx, my);
        dir = GetDirection8(player->m_nCellX, player->m_nCellY, mx, my);
    }
    CMSG_CLIENT_ATTACK body;
    body.m_byDir = uint8_t(dir);
    body.m_nX = int16_t(player->m_nCellX);
    body.m_nY = int16_t(player->m_nCellY);
    body.m_nTargetId = g_pFocusActor != nullptr ? g_pFocusActor->m_nObjectId : 0;
    int32_t id = 1601009;
    // The long thrust comes first and carries the skill's data. Without it, draws from 0 to 34
    // select 1601011 and the rest keep 1601009.
    if (m_bLongHit != 0 && CanThrustTwoCells(dir)) {
        AttackMagicInfo info;
        FillAttackMagicInfo(info, kDigThrustSkill);
        body.m_wSkillId = info.skillId;
        body.m_nSkillLevel = int16_t(info.level);
        body.m_nValue1 = info.magicCode;
        body.m_nValue2 = info.value;
        id = 1601014;
    } else if (RandomInt(0, 99) < 35) {
        id = 1601011;
    }
    ZRClientMessage message(id, int32_t(now));
    message.SetObjectId(body.m_nTargetId);
    body.Write(message);
    // The message goes to the server first, then the same object is rewound and played locally.
    SendActionMessage(now, message);
    PlayLocally(message);
    return true;
}
