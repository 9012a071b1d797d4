// fui-shot on the demo's "Menus": the combo box's value after each change and
// the popup menu item chosen.
#include <gtest/gtest.h>

#include <vector>

#include "DemoScript_test.h"

TEST(FuiShotMenus, ComboChangesAndMenuChoices) {
    // The combo box sits at (10, 10), 100 x 24, its rows 20 px from y 34; the
    // menu button at (150, 10), 80 x 24, its menu rows 20 px from y 34.
    const std::vector<fuishottest::ScriptCase> cases = {
        {"click 60 20; click 60 84", {"Changed combo value b index 2"}, {"ClickMenu Open"}},
        // Pressing the open box again only closes it.
        {"click 60 20; click 60 20; click 60 64", {}, {"Changed combo value g index 1"}},
        {"click 190 20; click 200 64", {"ClickMenu Save"}, {"Changed combo value r index 0"}},
        // "Quit" is grayed: nothing is chosen and the menu stays open for "Open".
        {"click 190 20; click 200 84; wait 1; click 200 44", {"ClickMenu Open"}, {"ClickMenu Quit"}},
    };
    fuishottest::RunDemoScripts("Menus", cases);
}
