// fui-shot on the demo's "Lists": wheel turns move the list's pane and clicks
// report the clicked item and the selection.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "FuiPack.h"
#include "FuiShot.h"
#include "testing/TempDir.h"

namespace {

bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(FuiShotLists, WheelAndClicksOnTheDemoList) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    const std::string pkg = dir.path() + "/Demo";
    struct Case {
        const char* script;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        // Three notches of 50 px: item 7 (140..160) is the first in view.
        {"wheel 3; frames 30", {"list list posY 150 first 7"}, {"ClickItem 7"}},
        // The list sits at y 20 with 20 px items: y 70 is item 2.
        {"click 50 70", {"ClickItem 2", "selection 2", "list list posY 0 first 0"}, {}},
        // After scrolling the same point is item 10; the single selection moves with it.
        {"click 50 70; wheel 3; frames 30; click 50 70", {"ClickItem 10", "selection 10"}, {"selection 2,10"}},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const int rc = fuishot::RunScript(pkg, "Lists", c.script, "", out, err);
        if (rc == fuishot::kNoRender) GTEST_SKIP() << err.str();
        ASSERT_EQ(rc, fuishot::kOk) << err.str();
        for (const std::string& line : c.lines) EXPECT_TRUE(has(out.str(), line)) << c.script << "\n" << out.str();
        for (const std::string& line : c.absent) EXPECT_FALSE(has(out.str(), line)) << c.script << "\n" << out.str();
    }
}
