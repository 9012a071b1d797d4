/*
 * Checks the shared text and window helpers, mostly with tables of inputs and expected results
 * that one loop runs through. The splitter tests also compare data pointers, which proves that the
 * pieces are views and not copies. The component test reads the captured log to see how a null or
 * dead pointer is reported, and the last test uses a small counting type in place of a toolkit
 * window.
 */
#include "core/ItemWindowHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "testing/LogCapture.h"

namespace {

// Copies the views into owned strings, so a result can be compared with the expected lists of
// strings.
std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return std::vector<std::string>(views.begin(), views.end());
}

using V = std::vector<std::string>;

TEST(ItemWindowHelpers, SplitText) {
    struct Case {
        std::string text, delimiter;
        V pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a", ",", {"a"}},
        {"", ",", {}},
        {"a,b", "", {"a,b"}},
        {"x<>y<>", "<>", {"x", "y", ""}},
    };
    // The case is printed with its text, because the loop gives every row the same source line.
    for (const Case& c : cases) EXPECT_EQ(Strings(SplitText(c.text, c.delimiter)), c.pieces) << c.text;
    // The pieces point into the caller's text.
    const std::string text = "ab;cd";
    // "cd" starts at offset 3, after the two letters and the one-byte delimiter.
    EXPECT_EQ(SplitText(text, ";")[1].data(), text.data() + 3);
}

TEST(ItemWindowHelpers, SplitTextLimited) {
    struct Case {
        std::string text, delimiter;
        size_t max;
        V pieces;
    } cases[] = {
        {",a,,b,c", ",", 2, {"a", "b"}},
        {",a,,b,c", ",", 5, {"a", "b", "c"}},
        {"a,b,", ",", 5, {"a", "b"}},
        {"a,b", ",", 0, {}},
        {"", ",", 3, {}},
        {"a,b", "", 3, {"a,b"}},
        {"x<><>y", "<>", 3, {"x", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Strings(SplitTextLimited(c.text, c.delimiter, c.max)), c.pieces) << c.text;
    const std::string text = ",,ab";
    // The two leading empty pieces are skipped without counting, so even with a limit of 1 the
    // piece "ab" at offset 2 is found.
    EXPECT_EQ(SplitTextLimited(text, ",", 1)[0].data(), text.data() + 2);
}

TEST(ItemWindowHelpers, RepeatAndStrip) {
    EXPECT_EQ(RepeatText(3, "ab", 2), "ababab");
    EXPECT_EQ(RepeatText(0, "ab", 2), "");
    EXPECT_EQ(RepeatText(3, "ab", 0), "");
    // count x length above 2^29 gives nothing, and without overflowing the product.
    EXPECT_EQ(RepeatText((size_t(1) << 28) + 1, "ab", 2), "");
    // SIZE_MAX / 2 + 2 times 2 wraps around to 2, so a check on the multiplied size would let this
    // through.
    EXPECT_EQ(RepeatText(SIZE_MAX / 2 + 2, "ab", 2), "");

    struct Case {
        std::string text, piece, left;
        int32_t count;
    } cases[] = {
        {"x<br><br>", "<br>", "x", 2},
        {"<br>", "<br>", "", 1},
        {"x<br>y", "<br>", "x<br>y", 0},
        {"", "<br>", "", 0},
        {"ab", "abc", "ab", 0},
        {"aaaa", "aa", "", 2},
    };
    for (const Case& c : cases) {
        // The function shortens its argument in place, so each row works on a copy and the
        // original stays available for the failure message.
        std::string s = c.text;
        EXPECT_EQ(StripTrailingRepeats(s, c.piece.data(), c.piece.size()), c.count) << c.text;
        EXPECT_EQ(s, c.left) << c.text;
    }
    std::string s = "abc";
    // An empty piece matches at every position without moving the end, so a zero length has to be
    // refused before the loop.
    EXPECT_EQ(StripTrailingRepeats(s, "", 0), 0);
    EXPECT_EQ(s, "abc");
}

TEST(ItemWindowHelpers, EqualsNoCase) {
    const char* word = "Dropitem";
    EXPECT_TRUE(EqualsNoCase("Dropitem", "dROPITEM"));
    EXPECT_TRUE(EqualsNoCase(word, word));
    EXPECT_FALSE(EqualsNoCase("Drop", "Dropitem"));
    EXPECT_FALSE(EqualsNoCase("Dropitem", "Drop"));
    EXPECT_FALSE(EqualsNoCase(nullptr, "a"));
    EXPECT_FALSE(EqualsNoCase("a", nullptr));
    EXPECT_FALSE(EqualsNoCase(nullptr, nullptr));
    EXPECT_TRUE(EqualsNoCase("", ""));
    // These two characters differ by 32, just as a letter's two cases do, so folding by that bit
    // alone would make them equal.
    EXPECT_FALSE(EqualsNoCase("[", "{"));  // only letters fold
    // Text of known length: sizes must agree, embedded bytes compared as they are.
    EXPECT_TRUE(EqualsNoCase(std::string("Elixir"), std::string_view("eLIXIR")));
    // The explicit length 4 keeps the zero byte and what follows it; a compare that stopped at the
    // zero would see only "ab" and "AB" and call them equal.
    EXPECT_FALSE(EqualsNoCase(std::string("ab\0c", 4), std::string("AB\0d", 4)));
    EXPECT_TRUE(EqualsNoCase(std::string("ab\0c", 4), std::string("AB\0C", 4)));
    EXPECT_FALSE(EqualsNoCase(std::string("金创药"), std::string("金创")));
}

TEST(ItemWindowHelpers, RemoveAllChildrenOfLiveComponentsOnly) {
    zrtest::LogCapture log;
    RemoveAllChildren(nullptr);
    EXPECT_TRUE(log.contains("GUI-GComponet: 空指针！"));
    // Zeroed storage with the right size and alignment, in which no component was ever
    // constructed: the pointer is not null, yet no live component is there.
    alignas(fairygui::GComponent) unsigned char notAComponent[sizeof(fairygui::GComponent)] = {};
    RemoveAllChildren(reinterpret_cast<fairygui::GComponent*>(notAComponent));
    EXPECT_TRUE(log.contains("GUI-GComponet: 野指针！"));

    // Components from create() are autoreleased, so this local pool lets them go when the test
    // ends.
    cocos2d::AutoreleasePool pool;
    fairygui::GComponent* parent = fairygui::GComponent::create();
    for (int i = 0; i < 3; ++i) parent->addChild(fairygui::GComponent::create());
    ASSERT_EQ(parent->numChildren(), 3);
    RemoveAllChildren(parent);
    EXPECT_EQ(parent->numChildren(), 0);
}

}  // namespace

namespace {

// HeldWindow asks nothing of its window type but a Hide() method, so a counter is enough.
struct CountingWindow {
    int hides = 0;
    void Hide() { ++hides; }
};

}  // namespace

// A held window is hidden once, only while it shows; the holder whose window
// always exists also gives up its flag when the window is missing after all.
TEST(ItemWindowHelpers, HeldWindowsHideOnlyWhileShowing) {
    // The column always selects HideHeldWindow. The third and sixth rows differ only there: with
    // the window missing, the flag stays set in the one and is cleared in the other.
    const struct {
        bool window, showing, always;
        int hides;
        bool showingAfter;
    } rows[] = {
        {true, true, false, 1, false},  {true, false, false, 0, false}, {false, true, false, 0, true},
        {true, true, true, 1, false},   {true, false, true, 0, false},  {false, true, true, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.window << row.showing << row.always);
        CountingWindow window;
        bool showing = row.showing;
        // The holder refers to the local flag, so the helper's change is seen here although the
        // holder is const and passed by value.
        const HeldWindow<CountingWindow> holder{row.window ? &window : nullptr, showing};
        if (row.always)
            HideHeldWindow(holder);
        else
            HideWindowIfShown(holder);
        EXPECT_EQ(window.hides, row.hides);
        EXPECT_EQ(showing, row.showingAfter);
    }
}
