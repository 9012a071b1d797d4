/*
 * Pins the exact JSON text of HangUpSettings and the way FromJson treats incomplete or wrong
 * input. Two tests compare whole records through their text, and the last runs a table of inputs
 * against copies of one prepared record.
 */
#include "settings/HangUpSettings.h"

#include <gtest/gtest.h>

namespace {

// The two raw literals join into one string. Comparing it literally fixes the member order and the
// absence of spaces as well as the values.
const char* kEmptyText =
    R"({"cbx":[0,0,0,0,0,0,0],"monster":[],"player":[],"skill_0":0,"skill_1":0,)"
    R"("swt":[false,false,false,false,false,false,false,false,false,false],"tips_actor":[],"tips_item":[]})";

// Equality is judged through ToJson, so a field that ToJson left out would not be compared.
bool Same(const HangUpSettings& a, const HangUpSettings& b) { return a.ToJson() == b.ToJson(); }

TEST(HangUpSettings, EmptyRecordText) {
    HangUpSettings s;
    EXPECT_EQ(s.ToJson(), kEmptyText);
    HangUpSettings back;
    back.FromJson(kEmptyText);
    EXPECT_TRUE(Same(back, s));
}

TEST(HangUpSettings, FullRoundTrip) {
    HangUpSettings s;
    // Includes 255, the largest value a box can hold, to show that boxes travel as numbers and not
    // just as 0 or 1.
    s.cbx = {1, 0, 255, 3, 1, 1, 0};
    s.swt[7] = true;
    s.swt[0] = true;
    s.monster = {"稻草人", "鸡"};
    s.player = {"张三"};
    s.skill_0 = -1;
    s.skill_1 = 1205;
    s.tips_item = {"金条"};
    s.tips_actor = {"a", "b"};
    EXPECT_EQ(s.ToJson(),
              R"({"cbx":[1,0,255,3,1,1,0],"monster":["稻草人","鸡"],"player":["张三"],"skill_0":-1,"skill_1":1205,)"
              R"("swt":[true,false,false,false,false,false,false,true,false,false],"tips_actor":["a","b"],"tips_item":["金条"]})");
    HangUpSettings back;
    back.FromJson(s.ToJson());
    EXPECT_TRUE(Same(back, s));
}

TEST(HangUpSettings, PartialAndMalformedMembers) {
    // The prepared fields differ from the defaults, so a kept value can be told from one that was
    // reset.
    HangUpSettings base;
    base.cbx = {9, 9, 9, 9, 9, 9, 9};
    base.swt.fill(true);
    base.monster = {"old"};
    base.skill_0 = 77;

    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas capture nothing; each gets its
        // record as the argument.
        void (*check)(const HangUpSettings&);
    };
    const Case cases[] = {
        // 6 check boxes: all seven stay.
        {R"({"cbx":[1,2,3,4,5,6]})", [](const HangUpSettings& s) { EXPECT_EQ(s.cbx[0], 9); EXPECT_EQ(s.cbx[6], 9); }},
        // 8 elements: the first 7; booleans give 0/1, numbers keep their low byte.
        {R"({"cbx":[true,false,258,3,4,5,6,7]})",
         [](const HangUpSettings& s) {
             EXPECT_EQ(s.cbx[0], 1);
             EXPECT_EQ(s.cbx[1], 0);
             // 258 is 256 + 2, so its low byte is 2.
             EXPECT_EQ(s.cbx[2], 2);
             // Index 6 takes the seventh element, 6; the eighth, 7, is dropped.
             EXPECT_EQ(s.cbx[6], 6);
         }},
        {R"({"cbx":[1,2,"x",4,5,6,7]})", [](const HangUpSettings& s) { EXPECT_EQ(s.cbx[0], 9); }},
        // Numbers for switches: switches stay, later members are still read.
        {R"({"swt":[0,0,0,0,0,0,0,0,0,0],"monster":["m"],"tips_item":["t"]})",
         [](const HangUpSettings& s) {
             EXPECT_TRUE(s.swt[0]);
             EXPECT_EQ(s.monster, std::vector<std::string>{"m"});
             EXPECT_EQ(s.tips_item, std::vector<std::string>{"t"});
         }},
        {R"({"monster":["a",1],"skill_0":"5","skill_1":-1})",
         [](const HangUpSettings& s) {
             // One number among the texts rejects the entire list, so not even "a" is taken.
             EXPECT_EQ(s.monster, std::vector<std::string>{"old"});
             // The text "5" is not converted to a number.
             EXPECT_EQ(s.skill_0, 77);
             EXPECT_EQ(s.skill_1, -1);
         }},
        {R"({"swt":[false,false,false,false,false,false,false,true,false,false,true]})",
         [](const HangUpSettings& s) {
             // Eleven switches were given: the first ten are used and the last is ignored.
             EXPECT_FALSE(s.swt[0]);
             EXPECT_TRUE(s.swt[7]);
         }},
        // Not JSON / not an object: nothing changes.
        {"{broken", [](const HangUpSettings& s) { EXPECT_EQ(s.skill_0, 77); EXPECT_EQ(s.cbx[3], 9); }},
        {"", [](const HangUpSettings& s) { EXPECT_EQ(s.monster, std::vector<std::string>{"old"}); }},
        {"[1,2]", [](const HangUpSettings& s) { EXPECT_EQ(s.skill_0, 77); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so changes made by one input cannot reach the next.
        HangUpSettings s = base;
        s.FromJson(c.text);
        // Adds the input text to any failure reported by the check, which otherwise would not show
        // which case ran.
        SCOPED_TRACE(c.text);
        c.check(s);
    }
}

}  // namespace
