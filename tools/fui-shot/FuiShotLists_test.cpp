// fui-shot on the demo's "Lists": wheel turns move the list's pane and clicks
// report the clicked item and the selection.
#include <gtest/gtest.h>

#include <vector>

#include "DemoScript_test.h"

TEST(FuiShotLists, WheelAndClicksOnTheDemoList) {
    const std::vector<fuishottest::ScriptCase> cases = {
        // Three notches of 50 px: item 7 (140..160) is the first in view.
        {"wheel 3; frames 30", {"list list posY 150 first 7"}, {"ClickItem 7"}},
        // The list sits at y 20 with 20 px items: y 70 is item 2.
        {"click 50 70", {"ClickItem 2", "selection 2", "list list posY 0 first 0"}, {}},
        // After scrolling the same point is item 10; the single selection moves with it.
        {"click 50 70; wheel 3; frames 30; click 50 70", {"ClickItem 10", "selection 10"}, {"selection 2,10"}},
    };
    fuishottest::RunDemoScripts("Lists", cases);
}
