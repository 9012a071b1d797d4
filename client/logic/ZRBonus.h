#pragma once
// Bonus points: the unspent count and, per attribute, the server's divisor and
// counted points and the points allotted since the last server message.
#include <cstdint>

#include "core/ZRService.h"
#include "messages/MsgCharacter.h"

class ZRBonus : public ZRService {
public:
    ZRBonus();
    ~ZRBonus() override;
    static ZRBonus* GetInstance();

    // Array indexes (AC, MAC, DC, MC, SC, HP, MP, Hit, Speed) of the script
    // kinds 0-8 (DC, MC, SC, AC, MAC, HP, MP, Hit, Speed); -1 outside 0-8.
    static int32_t KindIndex(int32_t kind);

    // Moves n unspent points (all that are left when n is more) to the kind's
    // pending count; false with no points left or an unknown kind.
    bool AllotPoints(int32_t kind, int32_t n);
    // Moves n pending points (all of them when n is more) back; false only for
    // an unknown kind.
    bool TakeBackPoints(int32_t kind, int32_t n);
    // The server's message: points, divisors and counted points; pending cleared.
    void SetFromServer(const CMSG_MS_ADJUST_BONUS& adjust);

    // Unspent points; records: 0 divisors, 1 server points, 2 pending points.
    int32_t m_nPoints = 0;
    BonusTable m_records[3];
};
