// The demo's item and character windows: one package "演示物品" holding the
// bag ("背包"), the character and equipment window ("角色"), the hero bag
// ("英雄背包"), the quick-equip popup ("自动穿戴"), the refine window ("合成"),
// the weapon upgrade ("武器升级") and the skill key window ("技能设置"), and the
// script modules that fill them through the game's bound services (ZRBag,
// ZRHeroBag, ZRPlayer, ZRNewItem, ZRRefine, ZRUpgradeEquip, ZRSkillBtnSetting,
// ZRScript). The game scene's entry describes the
// windows; the client and the scripts show them by name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demoroot {

// The package: its file below the root (without ".fui") and its name.
inline constexpr const char* kItemWindowsPath = "GameUI/演示物品";
inline constexpr const char* kItemWindowsPackage = "演示物品";

// One window: the name the client and the scripts show it by, the package
// component, and the module its window object belongs to.
struct ItemWindow {
    std::string name;
    std::string component;
    std::string module;
};
const std::vector<ItemWindow>& itemWindows();

// Cells each bag window shows: the bag all its main cells (from its first
// cell after the quick bar, which the main screen shows) in rows of 10, the
// hero bag from 0 in rows of 8; and the equipment slots of "角色" (0 ..).
inline constexpr int kItemWindowBagCells = 40;
inline constexpr int kItemWindowBagPerRow = 10;
// The bag window's size: the client puts it right of the storage (x 490), at
// the storage's height; the storage comes up at the top left, so the bag
// stands at the screen's top clear of the storage on a window 1024 or more
// wide, and ends above the player in the middle.
inline constexpr int kItemWindowBagWidth = 514;
inline constexpr int kItemWindowBagHeight = 310;
inline constexpr int kItemWindowHeroBagCells = 8;
inline constexpr int kItemWindowEquipSlots = 14;
// Skill cells of each skill row of "角色" (the player's and the hero's): the
// scripts' skills per page.
inline constexpr int kItemWindowSkillCells = 5;

// The line the manager prints once the windows are described.
inline constexpr const char* kItemWindowsLine = "演示物品窗口：已登记 7";

// Writes the package below dir, and the titles' default icon.
bool writeItemWindowPackage(const std::string& dir, std::string* error);
// The picture a title without an icon of its own shows (the title service
// loads it by this name): 24 x 24 of kTitleDefaultIconColour, rim darker.
inline constexpr const char* kTitleDefaultIconPath = "Image/Txt/TitleDefaultIcon.png";
inline constexpr int kTitleDefaultIconSize = 24;
inline constexpr uint8_t kTitleDefaultIconColour[3] = {230, 180, 40};
bool writeTitleDefaultIcon(const std::string& dir, std::string* error);
// The script UI modules of the windows' objects, in writing order.
std::vector<std::string> itemWindowModules();
// The Lua text of one of those modules, empty for any other name.
std::string itemWindowModuleScript(const std::string& module);
// The manager's part: `zrDemoDescribeItemWindows()` (run by the game scene's
// entry) and `zrDemoOpenItemWindow(name)`.
std::string itemWindowsManagerScript();
// The currencies' label words in the client's order (1 .. 10) and the keys of
// their amounts in ZRScript:GetAllKindMoney.
std::vector<std::pair<std::string, std::string>> moneyAmountKeys();

}  // namespace demoroot
