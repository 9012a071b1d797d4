#pragma once
// Attribute points: the script side of the bonus record (the "属性加点" window).
#include <cstdint>
#include <string>

#include "core/ZRService.h"

class ZRAdjustAbility : public ZRService {
public:
    ZRAdjustAbility();
    ~ZRAdjustAbility() override;

    bool GetPointInc(int32_t kind, int32_t n);
    bool GetPointDec(int32_t kind, int32_t n);
    // Every pending point back to the unspent count.
    void onBackData();
    // 1602111: the unspent count and the nine pending counts; the record stays.
    void SendAdjustBonus();
    // The window's JSON ("TEMP-属性加点信息"), its refresh and, on request, the
    // confirm button enabled again.
    void UpdateToUI(bool enableConfirm);
    void onHideWindow() {}

    // The JSON text of the state; empty without a player.
    static std::string BuildAbilityJson();
};
