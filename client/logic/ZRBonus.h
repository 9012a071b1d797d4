#pragma once
// Bonus points.
#include <cstdint>

#include "core/ZRService.h"
#include "messages/MsgCharacter.h"

class ZRBonus : public ZRService {
public:
    ZRBonus();
    ~ZRBonus() override;

    // The server's adjustment: points left and the three 72-byte records
    // (the server's two and a cleared third).
    int32_t m_nPoints = 0;
    BonusTable m_records[3];
};
