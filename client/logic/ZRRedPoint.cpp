#include "logic/ZRRedPoint.h"

ZRRedPoint::ZRRedPoint() : ZRService(nullptr) {}

ZRRedPoint::~ZRRedPoint() = default;

bool ZRRedPoint::TakeRefreshTurn(uint32_t now) {
    if (m_bRefreshed && now - m_nLastRefresh < kRefreshIntervalMs) return false;
    m_bRefreshed = true;
    m_nLastRefresh = now;
    return true;
}
