#pragma once
// Worn-out equipment and used-up repair supplies of the player and his hero:
// on-screen warnings and the automatic use of repair items. The player
// actions' frame step runs both every 20 s while their options are on.
#include <string>

// Warns for the player and for the hero (shared on-screen entry 4).
void CheckDurabilityWarning();
// Uses a repair item for the player, else for the hero.
void AutoRepairEquipment();
void ShowRepairWarning(const std::string& prefix, const std::string& itemName);
void ShowSupplyWarning(const std::string& prefix);
