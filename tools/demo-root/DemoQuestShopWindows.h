// The demo's quest and shop windows: block windows of the package writer with
// the demo scripts that drive the quest, bonus-point, shop, storage, trade,
// stall and exchange services through their script tables.
#pragma once

#include <string>

#include "DemoWindowKit.h"

namespace demoroot {

// "GameUI/演示任务": the windows "任务" (the quest OnQuestOpen names and its
// accept button) and "属性加点" (the points left, nine "+" buttons in kind
// order, confirm and take-back).
const KitPackage& questWindowsPackage();
// "GameUI/演示商店": "NPC商店", "仓库", "面对面交易", "摆摊-他人" and
// "兑换商店"; described to the block service in scenario kShopsScenario only
// (the demo's own storage list would open the storage window at entry), but
// for "仓库", which the scripts make hidden on entering in every scenario.
// Also the pane "宠物商店" the scripts put into the main screen's pet-shop
// window.
const KitPackage& shopWindowsPackage();
inline constexpr const char* kShopsScenario = "shops";
inline constexpr const char* kPetShopWindow = "宠物商店";

// The manager's part of each group (global functions, RPC handlers) and the
// script of one of its modules ("" for a module of neither group).
std::string questWindowsManagerScript();
std::string shopWindowsManagerScript();
std::string questWindowModuleScript(const std::string& module);
std::string shopWindowModuleScript(const std::string& module);

// Writes both packages below dir.
bool writeTradeWindowPackages(const std::string& dir, std::string* error);

}  // namespace demoroot
