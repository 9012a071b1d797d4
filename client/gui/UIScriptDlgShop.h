#pragma once
// What the script dialog's shop windows need of the shop service: its
// script-dialog mode with the current merchant, its sell and repair tests
// and the shop rates of the game settings. One process-wide record, main
// thread only; the program fills the hooks from the shop and logic services
// (until it does, an item with a price sells, an item with durability
// repairs and the rates below hold).
#include <cstdint>
#include <functional>
#include <string>

class CGameItem;

struct ScriptShopRates {
    int32_t sellPercent = 50;
    bool durabilityPricing = true;
    int64_t repairRate = 1;
    int64_t specialRepairRate = 1;
};

struct ScriptDlgShopState {
    bool scriptShop = false;
    uint64_t merchantId = 0;
    int32_t sellPercent = 50;
    bool durabilityPricing = true;
    int64_t repairRate = 1;
    int64_t specialRepairRate = 1;
    std::function<bool(const CGameItem&)> canSell;
    std::function<bool(const CGameItem&)> canRepair;
    // The logic service's rates, read each time a price is described.
    std::function<ScriptShopRates()> rates;
    // Switches the shop service to its script-dialog kind for that merchant.
    std::function<void(uint64_t merchantId)> enterShopMode;

    bool CanSell(const CGameItem& item) const;
    bool CanRepair(const CGameItem& item) const;
    ScriptShopRates CurrentRates() const;
};
ScriptDlgShopState& GetScriptDlgShopState();

// The description a shop window shows for an item in mode 1 (sell), 2
// (repair) or 3 (special repair).
std::string ScriptShopDescription(uint8_t mode, const CGameItem& item);
