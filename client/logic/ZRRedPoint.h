#pragma once
// Red dots.
#include <cstdint>

#include "core/ZRService.h"

class ZRRedPoint : public ZRService {
public:
    ZRRedPoint();
    ~ZRRedPoint() override;

    int32_t m_nCurrent = -1;

    // The red points are refreshed at most once every 500 ms: true (and the
    // time kept) when a refresh may run at `now` (ms).
    static constexpr uint32_t kRefreshIntervalMs = 500;
    bool TakeRefreshTurn(uint32_t now);
    bool m_bRefreshed = false;
    uint32_t m_nLastRefresh = 0;
};
