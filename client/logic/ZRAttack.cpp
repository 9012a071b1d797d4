#include "logic/ZRAttack.h"

#include "core/ZRDirection.h"
#include "logic/ItemRequests.h"
#include "messages/MessageIdConstants.h"

// The attack interval check compares with the game's millisecond clock (the
// process's elapsed time): the service starts at that clock, so the first
// attack waits one interval after the start and never for the epoch's count.
ZRAttack::ZRAttack() : ZRService(nullptr), m_nLastAttackTime(GetElapsedMs()) {}

ZRAttack::~ZRAttack() = default;

bool ZRAttack::TakeNpcClick(uint32_t now) {
    if (!NpcClickDue(now)) return false;
    m_nLastClickTime = now == 0 ? 1 : now;  // 0 stands for "no click yet"
    return true;
}

bool SendClickNpc(uint64_t objectId) { return SendGameMessage(MSG_C2MS_NORMAL_CLICKNPC, &objectId, nullptr); }
