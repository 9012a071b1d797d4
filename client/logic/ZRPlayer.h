#pragma once
// The character panel.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRPlayer : public ZRService {
public:
    ZRPlayer();
    ~ZRPlayer() override;

    std::string m_strInfo;
    std::string m_strExtra;
    int64_t m_nCreditPoint = 0;
    // The character panel shows new values at its next refresh.
    uint8_t m_bAttrDirty = 0;
    // The same for the hero's panel.
    uint8_t m_bHeroAttrDirty = 0;
    // The local player's weights, (current, maximum): bag, worn and hand.
    uint16_t m_wBagWeight[2] = {0, 0};
    uint16_t m_wWornWeight[2] = {0, 0};
    uint16_t m_wHandWeight[2] = {0, 0};
};
