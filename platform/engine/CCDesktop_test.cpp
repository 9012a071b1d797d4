// The keyboard and mouse state asked outside the events: from an installed
// source while it is there, from the window system (the view's key table, a
// display without input) otherwise.
#include <gtest/gtest.h>

#include <set>

#include "engine/CCDesktop.h"
#include "engine/InputStateFake.h"
#include "engine/VirtualKeys.h"

using namespace cocos2d::desktop;

TEST(Desktop, InputStateFromTheInstalledSourceThenTheWindowSystem) {
    ClearKeyState();
    // The key table says Return and Left are down: an installed source's
    // answers stand in its place.
    NoteKeyEvent(VK_RETURN, 0, true);
    NoteKeyEvent(VK_LEFT, 0, true);
    int window = 0;
    const struct {
        const char* name;
        bool focus;
        std::set<int> keys;
        int buttons;
        bool focused, returnDown, leftDown;
        int held;
    } rows[] = {
        {"nothing", false, {}, 0, false, false, false, 0},
        {"focus and Return", true, {VK_RETURN}, 0, true, true, false, 0},
        {"Left alone", false, {VK_LEFT}, 0, false, false, true, 0},
        {"right button", true, {}, kMouseRight, true, false, false, kMouseRight},
        {"both buttons", false, {}, kMouseLeft | kMouseRight, false, false, false, 3},
        {"other bits dropped", false, {}, 0xFF, false, false, false, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        InputStateFake fake(row.focus);
        fake.keysDown = row.keys;
        fake.mouseButtons = row.buttons;
        EXPECT_EQ(GetInputStateSource(), &fake);
        EXPECT_EQ(HasKeyboardFocus(&window), row.focused);
        EXPECT_EQ(IsReturnKeyDown(), row.returnDown);
        EXPECT_EQ(IsLeftKeyDown(), row.leftDown);
        EXPECT_EQ(HeldMouseButtons(), row.held);
    }
    // Gone with its fake: the window system answers again, keys from the table.
    EXPECT_EQ(dynamic_cast<InputStateFake*>(GetInputStateSource()), nullptr);
    EXPECT_FALSE(HasKeyboardFocus(nullptr));
    EXPECT_FALSE(HasKeyboardFocus(&window));
    EXPECT_TRUE(IsReturnKeyDown());
    EXPECT_TRUE(IsLeftKeyDown());
    NoteKeyEvent(VK_RETURN, 0, false);
    EXPECT_FALSE(IsReturnKeyDown());
    EXPECT_TRUE(IsLeftKeyDown());
    ClearKeyState();
    EXPECT_FALSE(IsLeftKeyDown());
    EXPECT_EQ(HeldMouseButtons() & ~(kMouseLeft | kMouseRight), 0);
}

TEST(Desktop, InstallingNothingPutsTheWindowSystemBack) {
    InputStateSource* own = GetInputStateSource();
    {
        InputStateFake outer(true);
        {
            InputStateFake inner(false);
            EXPECT_FALSE(HasKeyboardFocus(nullptr));
        }
        // The inner one gives the outer one back.
        EXPECT_EQ(GetInputStateSource(), &outer);
        EXPECT_TRUE(HasKeyboardFocus(nullptr));
        SetInputStateSource(nullptr);
        EXPECT_EQ(GetInputStateSource(), own);
    }
    EXPECT_EQ(GetInputStateSource(), own);
}
