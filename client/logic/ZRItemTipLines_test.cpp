// Header, state and requirement lines of the item tooltip against markup
// written by hand.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "logic/ItemTipData.h"
#include "logic/ZRItemTipLines.h"

#include "logic/ItemTestSupport.h"

namespace ZRItemTipLines_test {

namespace {

// Both instance lists are replaced outright, yet template values still show through for codes left
// out: an item built without code 7 gets its durability from the template. Templates are loaded
// first because the item is made from one.
CGameItem Sword(std::vector<tagItemAttr> own = {}, std::vector<tagItemAttr> bonus = {}) {
    itemtest::LoadTestTemplates();
    CGameItem item = itemtest::MakeItem(itemtest::kSword, 1);
    item.m_data.m_vecAttr = std::move(own);
    item.m_data.m_vecAddAttr = std::move(bonus);
    return item;
}

// The code is narrowed to 16 bits, so values passed here must fit.
tagItemAttr A(int32_t code, int64_t v1, int64_t v2 = 0) {
    tagItemAttr a;
    a.m_wType = static_cast<uint16_t>(code);
    a.m_nValue1 = v1;
    a.m_nValue2 = v2;
    return a;
}

// Probes both sides of the limit: 39 against 40 is unmet, while exactly 40 is met because the
// comparison is strict.
TEST(ItemTipLines, LevelRequirementRedOnlyForTheOwnCharacter) {
    const CGameItem item = Sword({A(258, 40)});
    TipCharacter who;
    who.level = 39;
    const TipLineLook look;
    EXPECT_EQ(BuildRequirementText(item, who, false, look, {}), "<font color='#ff0000'>等级：40</font><br/>");
    EXPECT_EQ(BuildRequirementText(item, who, true, look, {}), "<font color='#ffffff'>等级：40</font><br/>");
    who.level = 40;
    EXPECT_EQ(BuildRequirementText(item, who, false, look, {}), "<font color='#ffffff'>等级：40</font><br/>");
}

// Each row runs on a fresh item and look, and expects the complete text, so an extra or misplaced
// line fails as well. The attributes of the last row are deliberately out of display order, which
// shows that the output order comes from the function and not from the list.
TEST(ItemTipLines, RequirementLinesInTheirOrderAndRules) {
    struct Case {
        std::vector<tagItemAttr> attrs;
        bool showNeed;
        bool forOther;
        std::string expected;
    };
    // The figures make both outcomes reachable: a power of 10 misses the need of 20, gender 1
    // misses 0 but meets 1, and job 1 is absent from mask 5 but present in mask 3.
    TipCharacter wizard;
    wizard.job = 1;
    wizard.gender = 1;
    wizard.maxDC = 10;
    wizard.level = 5;
    const std::vector<Case> cases = {
        // Attack needs only with ShowItemNeed; for another player's item never red.
        {{A(259, 20)}, false, false, ""},
        {{A(259, 20)}, true, false, "<font color='#ff0000'>需要攻击力：20</font><br/>"},
        {{A(259, 20)}, true, true, "<font color='#ffffff'>需要攻击力：20</font><br/>"},
        // Gender and job stay coloured for another player's item.
        {{A(256, 0)}, false, true, "<font color='#ff0000'>性别：男</font><br/>"},
        {{A(256, 2)}, false, false, ""},
        {{A(257, 5)}, false, true, "<font color='#ff0000'>职业：战士 道士</font><br/>"},
        {{A(257, 3)}, false, false, "<font color='#ffffff'>职业：战士 法师</font><br/>"},
        {{A(257, 0)}, false, false, ""},
        // Capacity: used up only on a store item; a replenisher with value 2 of 0 still shows it.
        {{A(8, 3, 0), A(527, 1)}, false, false, "<font color='#ff0000'>容量用尽</font><br/>"},
        {{A(8, 3, 0)}, false, false, ""},
        {{A(8, 3, 9), A(541, 7, 0)}, false, false, "<font color='#ffffff'>容量：3/9</font><br/>"},
        {{A(8, 3, 9), A(541, 7, 1)}, false, false, ""},
        {{A(12, 12345)}, false, false, "<font color='#ffffff'>品质：12</font><br/>"},
        {{A(2560, 4999, 10000)}, false, false, "<font color='#00ff00'>可修复持久：4/10</font><br/>"},
        {{A(265, 0)}, false, false, ""},
        {{A(265, 4)}, false, false, "<font color='#ffffff'>沙城城主专用</font><br/>"},
        {{A(265, 5)}, false, false, ""},
        {{A(266, (7 << 16) | 3, 0x100000002LL)}, false, false, "<font color='#ffffff'>需要VIP 7-2 以上</font><br/>"},
        {{A(4097, 2, 50)}, false, false, "<font color='#ffffff'>释放条件：50货币1</font><br/>"},
        {{A(4097, 5, 50)}, false, false, ""},
        // Order: level, rebirth, gender, reputation, inner power.
        {{A(264, 2), A(263, 9), A(256, 1), A(262, 3), A(258, 1)},
         false,
         false,
         "<font color='#ffffff'>等级：1</font><br/><font color='#ffffff'>需要转生：3级</font><br/>"
         "<font color='#ffffff'>性别：女</font><br/><font color='#ffffff'>需要声望：9</font><br/>"
         "<font color='#ffffff'>需要内功：2级</font><br/>"},
    };
    // Echoes the code it receives, so the expected text reveals the mapping: condition value 2
    // must ask for currency code 1.
    const TipCurrencyName currency = [](int32_t code) { return "货币" + std::to_string(code); };
    for (size_t i = 0; i < cases.size(); ++i) {
        TipLineLook look;
        look.showItemNeed = cases[i].showNeed;
        const CGameItem item = Sword(cases[i].attrs);
        // The index is printed on failure, since the rows carry no names.
        EXPECT_EQ(BuildRequirementText(item, wizard, cases[i].forOther, look, currency), cases[i].expected) << i;
    }
}

// Code 4875 is the second progress slot, so the fallback label must end in 2 although it is the
// only bar on the item.
TEST(ItemTipLines, ProgressLabelsFallBackToTheirNumber) {
    const CGameItem item = Sword({A(4875, 3, 8)});
    const std::string line =
        "<font color='#ffffff'>{}</font>`<progress src=\"ui://游戏主界面-电脑端/物品信息_进度条\" value=\"3\" "
        "max=\"8\" /><br/>";
    // Fills the first pair of braces by plain text replacement; nothing else in the template line
    // is interpreted.
    auto with = [&](const std::string& label) {
        std::string s = line;
        s.replace(s.find("{}"), 2, label);
        return s;
    };
    // The three calls cover no callback at all, a callback with an empty answer, and a usable
    // name. The first two must give the same label.
    EXPECT_EQ(BuildProgressText(item, {}), with("进度条2"));
    EXPECT_EQ(BuildProgressText(item, [](const char*) { return std::string(); }), with("进度条2"));
    EXPECT_EQ(BuildProgressText(item, [](const char*) { return std::string("灵力"); }), with("灵力"));
}

// With the type line off, the result still begins with a break, because the durability line brings
// its own.
TEST(ItemTipLines, DurabilityBelowOneThousandShownZeroInRed) {
    TipLineLook look;
    look.showType = false;
    EXPECT_EQ(BuildTypeLines(Sword({A(7, 800, 5000)}), look), "<br/><font color='#ff0000' size='12'>持久：0/5</font>");
    // The bonus is not divided.
    EXPECT_EQ(BuildTypeLines(Sword({A(7, 5000, 5000)}, {A(7, 2000)}), look),
              "<br/><font color='#ffffff' size='12'>持久：5/5  [+2000]</font>");
    look.showType = true;
    // 1000 is the lowest value that shows in white, as it divides to exactly 1.
    EXPECT_EQ(BuildTypeLines(Sword({A(7, 1000, 5000)}), look),
              "<font color='#ffffff' size='12'>类型：武器</font><br/><font color='#ffffff' size='12'>持久：1/5</font>");
}

// Row 2 has a label of its own, so the output shows which row was used. Grade 2 is the last valid
// row, 3 is one past the end and 0 is the fallback, where the item's type replaces the row's value
// text.
TEST(ItemTipLines, GradeRowsChooseLabelValueAndColour) {
    TipLineLook look;
    look.levelEnum = 30;
    look.tipsItem = {{"#aaaaaa", "品级", "", "无"}, {"#bbbbbb", "品级", "", "一品"}, {"#cccccc", "品阶", "", "二品"}};
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {2, "<font color='#cccccc' size='12'>品阶：二品</font>"},
        {0, "<font color='#aaaaaa' size='12'>品级：武器</font>"},
        {3, "<font color='#aaaaaa' size='12'>品级：武器</font>"},
    };
    // For grade 0 the own value is -1 and the bonus 1, so a negative part has to cancel out before
    // the row is chosen.
    for (const auto& [grade, expected] : cases) {
        // The grade is split between the own list and the bonus list.
        const CGameItem item = Sword({A(30, grade - 1)}, {A(30, 1)});
        // The template's durability 5000/5000 follows.
        EXPECT_EQ(BuildTypeLines(item, look), expected + "<br/><font color='#ffffff' size='12'>持久：5/5</font>") << grade;
    }
    // Grade 1 takes its row's colour; -1 and 3 lie just outside the three rows and get the fixed
    // fallback.
    EXPECT_EQ(GetItemNameColor(Sword({A(30, 1)}), false, look), "#bbbbbb");
    EXPECT_EQ(GetItemNameColor(Sword({A(30, -1)}), false, look), "#6b6b5a");
    EXPECT_EQ(GetItemNameColor(Sword({A(30, 3)}), false, look), "#6b6b5a");
}

TEST(ItemTipLines, NameLineMarksAPendingUpgrade) {
    const TipLineLook look;
    CGameItem item = Sword();
    // A name made of markup characters shows that it is escaped in the plain and in the marked
    // form.
    item.m_data.m_strName = "<b>";
    // Taken from the function instead of a literal, because without a grade attribute the colour
    // depends on the item itself.
    const std::string colour = GetItemNameColor(item, false, look);
    EXPECT_EQ(BuildNameLine(item, look), "<font color='" + colour + "' size='14'>&lt;b&gt;</font>");
    item.m_data.m_vecAddAttr = {A(3840, 1)};
    EXPECT_EQ(BuildNameLine(item, look), "<font color='#ff0000' size='14'>（*&lt;b&gt;）升级待定</font>");
    // The star code comes first here, so a later plain code must not turn the star back into an
    // asterisk.
    item.m_data.m_vecAddAttr = {A(3844, 1), A(3840, 1)};
    EXPECT_EQ(BuildNameLine(item, look), "<font color='#ff0000' size='14'>（★&lt;b&gt;）升级待定</font>");
}

// Builds the expected markup from runs of kind and count. One counter spans all runs, so numbering
// and row breaks do not restart when the kind changes.
std::string Stars(std::initializer_list<std::pair<int, int>> runs) {
    std::string out;
    int counter = 0;
    for (const auto& [kind, n] : runs)
        for (int i = 0; i < n; ++i, ++counter) {
            if (counter != 0 && counter % 10 == 0) out += "<br/>";
            out += "<star:NewopUI:" + std::to_string(kind) + ":6:200:0:0:" + std::to_string(counter) + ">";
        }
    return out;
}

TEST(ItemTipLines, StarsTenToARow) {
    TipLineLook look;
    EXPECT_EQ(BuildDisplayLines(Sword({A(6144, 345)}), look), Stars({{550, 3}, {540, 4}, {530, 5}}));
    // Spells out one tag in full as a check apart from the helper. Three and four stars come
    // first, so kind 530 holds numbers 7 to 11, and number 10 must open the second row.
    EXPECT_NE(BuildDisplayLines(Sword({A(6144, 345)}), look).find("<br/><star:NewopUI:530:6:200:0:0:10>"),
              std::string::npos);
    // Above 1000 the remainder is dropped: 1234 gives ten stars of kind 550 and nothing for the
    // 34.
    EXPECT_EQ(BuildDisplayLines(Sword({A(6144, 1234)}), look), Stars({{550, 10}}));
    // Own and bonus star levels add up; a negative own level counts as 0.
    EXPECT_EQ(BuildDisplayLines(Sword({A(6144, 20)}, {A(6144, 3)}), look), Stars({{540, 2}, {530, 3}}));
    EXPECT_EQ(BuildDisplayLines(Sword({A(6144, -5)}, {A(6144, 3)}), look), Stars({{530, 3}}));
    look.showStar = 2;
    EXPECT_EQ(BuildDisplayLines(Sword({A(6144, 345)}), look), "");
}

TEST(ItemTipLines, DisplayRecordsEscapedWithTheirBar) {
    CGameItem item = Sword();
    tagItemRecord r;
    r.m_strText = "a<b";
    // Colour index 300 lies beyond the palette and must come out as entry 255; 4 and 9 are the
    // bar's value and maximum.
    r.m_anValue = {300, 4, 9, 0, 0, 0};
    item.m_data.m_vecRecord = {r};
    TipLineLook look;
    // Records must appear even with stars switched off.
    look.showStar = 0;
    EXPECT_EQ(BuildDisplayLines(item, look),
              "<font color='" + ZRColor::PaletteToHex(255) +
                  "'>a&lt;b</font><progress src='ui://游戏主界面-电脑端/物品信息_进度条' value='4' max='9'/><br/>");
}

// Covers both values that only set the mark, two that also give text, and 8, which is unknown and
// must leave the mark at its initial 0.
TEST(ItemTipLines, BindFreezeAndSpecialLines) {
    struct Case {
        int64_t bind;
        int32_t mark;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{1, 2, ""},
                                           {3, 2, ""},
                                           {4, 1, "<font color='#00ff00'>得到后绑定</font><br/>"},
                                           {7, 1, "<font color='#00ff00'>装备后绑定（不能解绑）</font><br/>"},
                                           {8, 0, ""}}) {
        // A new object for each case keeps a mark from one case from satisfying the next.
        ItemTipData tip;
        EXPECT_EQ(BuildBindLine(Sword({A(4, c.bind)}), tip), c.text) << c.bind;
        EXPECT_EQ(tip.m_nBindMark, c.mark) << c.bind;
    }
    EXPECT_EQ(BuildFreezeLine(Sword({A(5, 3)})), "<font color='#ffff00'>已冻结</font><br/>");
    // The expected time comes from the same formatter, so the check does not depend on the format
    // it produces.
    EXPECT_EQ(BuildFreezeLine(Sword({A(5, 2, 0)})), "<font color='#0000ff'>解冻中 " + FormatLocalTime(1, 0) + "</font><br/>");
    // A time beyond the calendar gives an empty date.
    EXPECT_EQ(BuildFreezeLine(Sword({A(5, 2, INT64_MAX)})), "<font color='#0000ff'>解冻中 </font><br/>");
    EXPECT_EQ(BuildFreezeLine(Sword({A(5, 4)})), "");

    TipLineLook look;
    // Bits 0 and 2 are set but slot 0 is empty, so only the text of slot 2 may appear, with no
    // separator. Filling slot 0 below then brings in exactly one.
    look.specialDec = {"", "", "c", "", "", "", "", ""};
    look.specialSep = "|";
    EXPECT_EQ(BuildSpecialLine(Sword({A(6, 0b101)}), look), "<font color='#CFB53B'>c</font><br/>");
    look.specialDec[0] = "a";
    EXPECT_EQ(BuildSpecialLine(Sword({A(6, 0b101)}), look), "<font color='#CFB53B'>a|c</font><br/>");
    // The only set bit points at an empty slot, so even the surrounding font tag must be absent.
    EXPECT_EQ(BuildSpecialLine(Sword({A(6, 0b10)}), look), "");
}

}  // namespace

}  // namespace ZRItemTipLines_test
