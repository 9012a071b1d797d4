/*
 * Checks the table of key names from both sides: by code, where named entries and gaps are sampled
 * and the named ones counted, and by text, where KeyNameToCode has to find the code again. The
 * last test covers codes past the end of the table.
 */
#include "settings/VirtualKeyNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Name(int code) {
    // operator[] does no range check, so the code must lie in 0-222. A gap comes back as an empty
    // string.
    const VirtualKeyNameEntry& e = VirtualKeyNames[static_cast<size_t>(code)];
    return e.text ? std::string(e.text, e.length) : std::string();
}

TEST(VirtualKeyNames, NamedEntriesAndGaps) {
    struct Case {
        int code;
        const char* name;
    };
    for (const Case& c : {Case{0, "NONE"}, {1, "鼠标左键"}, {6, "鼠标侧键2"}, {13, "ENTER"}, {20, "CAPS LOCK"},
                          {37, "←"}, {40, "↓"}, {48, "0"}, {57, "9"}, {65, "A"}, {90, "Z"}, {91, "左WIN键"},
                          {96, "NUM 0"}, {105, "NUM 9"}, {108, "ENTER SMALL"}, {109, "-"}, {112, "F1"},
                          {123, "F12"}, {162, "左CTR"}, {175, "音量减"}, {189, "-"}, {220, "\\"}, {222, "'"}}) {
        EXPECT_EQ(Name(c.code), c.name) << c.code;
        EXPECT_EQ(VirtualKeyNames[static_cast<size_t>(c.code)].length, std::string(c.name).size()) << c.code;
    }
    for (int code : {3, 7, 10, 12, 14, 15, 21, 26, 28, 31, 41, 43, 47, 58, 64, 94, 95, 124, 143, 146, 159, 166, 172,
                     176, 185, 188, 190, 193, 218}) {
        EXPECT_EQ(VirtualKeyNames[static_cast<size_t>(code)].text, nullptr) << code;
        EXPECT_EQ(VirtualKeyNames[static_cast<size_t>(code)].length, 0u) << code;
    }
    int named = 0;
    // The terms below add up to 114 named entries, which leaves 109 of the 223 codes empty.
    for (const auto& e : VirtualKeyNames) named += e.length > 0 ? 1 : 0;
    // 27 names below the digits, then digits, letters, WIN/FN, keypad, keypad signs, F keys,
    // locks, left/right modifiers, volume, punctuation.
    EXPECT_EQ(named, 27 + 10 + 26 + 3 + 10 + 6 + 12 + 2 + 6 + 3 + 9);
}

TEST(VirtualKeyNames, NameToCode) {
    struct Case {
        std::string text;
        int32_t code;
    };
    // The text is matched whole and untrimmed, so "ESC " fails. "-" names both 109 and 189, and
    // the lower code is expected.
    for (const Case& c : {Case{"ESC", 27}, {"esc", 27}, {"Esc", 27}, {"num 5", 101}, {"-", 109}, {"鼠标左键", 1},
                          {"f12", 123}, {"a", 65}, {"\\", 220}, {"", -1}, {"ESC ", -1}, {",", -1}, {"F13", -1}}) {
        EXPECT_EQ(KeyNameToCode(c.text), c.code) << c.text;
    }
    // Bounded by the length: no terminator needed.
    const char buf[] = {'T', 'A', 'B', 'X'};
    EXPECT_EQ(KeyNameToCode(buf, 3), 9);
}

TEST(VirtualKeyNames, LookupAboveTheTableIsEmpty) {
    EXPECT_EQ(VirtualKeyName(223).text, nullptr);
    // As a signed number this code would be -1, so the bound has to hold for the unsigned value.
    EXPECT_EQ(VirtualKeyName(0xFFFFFFFFu).length, 0u);
    EXPECT_EQ(std::string(VirtualKeyName(222).text), "'");
}

}  // namespace
