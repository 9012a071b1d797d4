/*
 * Compares strictly: after a request at 1000, tick 4000 is refused and 4001 passes.
 */
#include "core/ZRDealRequest.h"

uint32_t g_nReqGuardTime = 0;

bool TakeDealRequest(uint32_t now) {
    if (now <= g_nReqGuardTime) return false;
    g_nReqGuardTime = now + kDealRequestGapMs;
    return true;
}
