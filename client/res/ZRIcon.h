#pragma once
// The icon table (ids of 100000 and more). The table itself is read with the
// icon service; until then no icon is known and every lookup yields null.
#include <cstdint>

#include "core/ZRService.h"

class ZRImage;

class ZRIcon : public ZRService {
public:
    explicit ZRIcon(ZRService* parent = nullptr) : ZRService(parent) {}
    ~ZRIcon() override = default;

    // time 0: the icon's first frame, -1: the current one. Counts the asks.
    ZRImage* GetImage(int32_t id, int32_t kind, int32_t level, int32_t time, int32_t* outFrame);
    uint32_t GetAskCount() const { return m_nAsks; }

private:
    uint32_t m_nAsks = 0;
};
