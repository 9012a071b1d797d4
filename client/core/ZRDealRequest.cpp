#include "core/ZRDealRequest.h"

uint32_t m_nReqGuardTime = 0;

bool TakeDealRequest(uint32_t now) {
    if (now <= m_nReqGuardTime) return false;
    m_nReqGuardTime = now + kDealRequestGapMs;
    return true;
}
