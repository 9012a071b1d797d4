// The held mouse buttons: the fixed answer of the tests and the real mouse of
// a display without input.
#include <gtest/gtest.h>

#include "engine/CCDesktop.h"

using namespace cocos2d::desktop;

TEST(Desktop, HeldMouseButtonsFixedThenReal) {
    const struct {
        int fake;
        int held;
    } cases[] = {{kMouseRight, kMouseRight}, {kMouseLeft | kMouseRight, 3}, {0xFF, 3}, {0, 0}};
    for (const auto& c : cases) {
        SetFakeMouseButtons(c.fake);
        EXPECT_EQ(HeldMouseButtons(), c.held) << c.fake;
    }
    SetFakeMouseButtons(-1);
    EXPECT_EQ(HeldMouseButtons() & ~(kMouseLeft | kMouseRight), 0);
}
