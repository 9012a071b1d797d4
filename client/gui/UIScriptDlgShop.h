#pragma once
// What the script dialog's shop windows need of the shop service: its
// script-dialog mode with the current merchant, its sell and repair tests
// and the shop rates of the game settings. One process-wide record, main
// thread only; the shop service fills the tests (until it does, an item with
// a price sells and an item with durability repairs).
#include <cstdint>
#include <functional>
#include <string>

class CGameItem;

struct ScriptDlgShopState {
    bool scriptShop = false;
    uint64_t merchantId = 0;
    int32_t sellPercent = 50;
    bool durabilityPricing = true;
    int64_t repairRate = 1;
    int64_t specialRepairRate = 1;
    std::function<bool(const CGameItem&)> canSell;
    std::function<bool(const CGameItem&)> canRepair;

    bool CanSell(const CGameItem& item) const;
    bool CanRepair(const CGameItem& item) const;
};
ScriptDlgShopState& GetScriptDlgShopState();

// The description a shop window shows for an item in mode 1 (sell), 2
// (repair) or 3 (special repair).
std::string ScriptShopDescription(uint8_t mode, const CGameItem& item);
