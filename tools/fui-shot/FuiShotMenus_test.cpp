// fui-shot on the demo's "Menus": the combo box's value after each change and
// the popup menu item chosen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "FuiShot.h"
#include "testing/TempDir.h"

namespace {

bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(FuiShotMenus, ComboChangesAndMenuChoices) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    struct Case {
        const char* script;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    // The combo box sits at (10, 10), 100 x 24, its rows 20 px from y 34; the
    // menu button at (150, 10), 80 x 24, its menu rows 20 px from y 34.
    const std::vector<Case> cases = {
        {"click 60 20; click 60 84", {"Changed combo value b index 2"}, {"ClickMenu Open"}},
        // Pressing the open box again only closes it.
        {"click 60 20; click 60 20; click 60 64", {}, {"Changed combo value g index 1"}},
        {"click 190 20; click 200 64", {"ClickMenu Save"}, {"Changed combo value r index 0"}},
        // "Quit" is grayed: nothing is chosen and the menu stays open for "Open".
        {"click 190 20; click 200 84; wait 1; click 200 44", {"ClickMenu Open"}, {"ClickMenu Quit"}},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const int rc = fuishot::RunScript(pkg, "Menus", c.script, "", out, err);
        if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
        ASSERT_EQ(rc, fuishot::kOk) << err.str();
        for (const std::string& line : c.lines) EXPECT_TRUE(has(out.str(), line)) << c.script << "\n" << out.str();
        for (const std::string& line : c.absent) EXPECT_FALSE(has(out.str(), line)) << c.script << "\n" << out.str();
    }
}
