// Quality, poison, suit, gem and source sections of the item tooltip against
// markup written by hand.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "logic/ZRItemTipSections.h"
#include "logic/ZRItemTipTables.h"

#include "logic/ItemTestSupport.h"

namespace ZRItemTipSections_test {

namespace {

// The code is narrowed to 16 bits, as the field stores it, so test codes must stay below 65536.
tagItemAttr A(int32_t code, int64_t v1, int64_t v2 = 0) {
    tagItemAttr a;
    a.m_wType = static_cast<uint16_t>(code);
    a.m_nValue1 = v1;
    a.m_nValue2 = v2;
    return a;
}

// Takes the two attribute lists apart because the sections read them differently: the quality bars
// look only at the bonus list, the poison line needs both.
CGameItem Item(int32_t id, uint64_t guid, std::vector<tagItemAttr> own = {}, std::vector<tagItemAttr> bonus = {}) {
    CGameItem item = itemtest::MakeItem(id, guid);
    item.m_data.m_vecAttr = std::move(own);
    item.m_data.m_vecAddAttr = std::move(bonus);
    return item;
}

// Spells the bar out by hand instead of sharing the format string, so a change to the markup shows
// up as a failure. The colour is fixed to white, which both kinds of bar use.
std::string Bar(const std::string& label, int v, int m) {
    return "<font color='#ffffff'>" + label +
           "</font><progress src='ui://游戏主界面-电脑端/物品信息_进度条' value='" + std::to_string(v) + "' max='" +
           std::to_string(m) + "'/><br/>";
}

// With 7 and 3 the second value picks the third grade name and also caps the bar, hence 3 of 3 and
// not 7 of 3.
TEST(ItemTipSections, QualityAndSoulBars) {
    itemtest::LoadTestTemplates();
    EXPECT_EQ(BuildQualityText(Item(itemtest::kSword, 1, {}, {A(5120, 7, 3)})),
              "<font color='#00fb00'>品质：稀有</font><br/>" + Bar("品阶：", 3, 3));
    // No grade, maximum 0: the bar alone.
    EXPECT_EQ(BuildQualityText(Item(itemtest::kSword, 1, {}, {A(5120, 7, 0)})), Bar("品阶：", 0, 0));
    // The sword's template type has no label of its own, so the general progress label is
    // expected.
    EXPECT_EQ(BuildQualityText(Item(itemtest::kSword, 1, {}, {A(5121, 2, 9)})), Bar("进度：", 2, 9));
    // Only the bonus list counts.
    EXPECT_EQ(BuildQualityText(Item(itemtest::kSword, 1, {A(5120, 7, 3)})), "");
}

TEST(ItemTipSections, PoisonLineGoesToSectionNineOnlyWithBothScriptValues) {
    itemtest::LoadTestTemplates();
    std::string s9, s4 = "x";
    BuildPoisonLine(Item(itemtest::kSword, 1, {A(1050, 30, 4)}, {A(6408, 1)}), s9, s4);
    // With 6408 alone the line goes to section 4, behind the text already there, and section 9
    // stays untouched.
    EXPECT_EQ(s9, "");
    EXPECT_EQ(s4, "x<font color='#f20595'>攻击30%触发绿毒伤害</font><br/>");
    s4.clear();
    // The two bonus codes are given in reverse order to show that their order has no effect. The
    // speed 4 is the second value of 1050.
    BuildPoisonLine(Item(itemtest::kSword, 1, {A(1050, 30, 4)}, {A(6409, 1), A(6408, 1)}), s9, s4);
    EXPECT_EQ(s9, "<font color='#ffffff'>攻击30%触发绿毒伤害, 掉血速度4</font><br/>");
    EXPECT_EQ(s4, "");
}

// A simple line writer passed in place of the real one: it prints code and first value in the
// colour it is handed, so the tests can see which attributes and which colour reached it.
std::string Lines(const std::vector<tagItemAttr>& attrs, const std::string& colour) {
    std::string out;
    for (const tagItemAttr& a : attrs)
        out += "<font color='" + colour + "'>" + std::to_string(a.m_wType) + ":" + std::to_string(a.m_nValue1) +
               "</font><br/>";
    return out;
}

TEST(ItemTipSections, SuitCountsEachWornItemOnce) {
    itemtest::LoadTestTemplates();
    SuitTables suits;
    // Two slots share one name on purpose: a single ring must not fill both.
    const std::string xml = "<S><Suit id='1' name='演示套装'><Slot name='金戒指'/><Slot name='金戒指'/>"
                            "<Achieved count='2'><Attr type='EIAT_DC' value1='2'/></Achieved></Suit></S>";
    ASSERT_TRUE(suits.Parse(xml.data(), xml.size()));
    const ItemTipTables tips;
    SuitLook look;
    look.attr = false;  // the tier lines have their own tests
    // Palette 243 marks the heading and the worn pieces, 247 the missing ones. The expected texts
    // end without a line break because the suit builder strips the last one.
    const std::string on = "<font color='" + ZRColor::PaletteToHex(243) + "'>";
    const std::string off = "<font color='" + ZRColor::PaletteToHex(247) + "'>";
    const CGameItem ring = Item(itemtest::kRing, 10), ring2 = Item(itemtest::kRing, 11);
    const CGameItem sword = Item(itemtest::kSword, 12);
    // One worn ring counts for one of the two ring pieces.
    EXPECT_EQ(BuildSuitText(ring, {&sword, &ring}, 0, look, suits, tips, Lines),
              on + "[演示套装(1/2)]</font><br/>" + on + "金戒指</font><br/>" + off + "金戒指</font>");
    EXPECT_EQ(BuildSuitText(ring, {&ring, &ring2}, 0, look, suits, tips, Lines),
              on + "[演示套装(2/2)]</font><br/>" + on + "金戒指</font><br/>" + on + "金戒指</font>");
    // The same item listed twice still counts once.
    EXPECT_EQ(BuildSuitText(ring, {&ring, &ring}, 0, look, suits, tips, Lines).find("(1/2)") != std::string::npos, true);
    // No suit has a slot with the sword's name, so the worn ring changes nothing and the text is
    // empty.
    EXPECT_EQ(BuildSuitText(sword, {&ring}, 0, look, suits, tips, Lines), "");
}

TEST(ItemTipSections, GemHolesAtMostSix) {
    itemtest::LoadTestTemplates();
    const std::string head = "DividerLine<br/><font color='#01fffd'>[镶嵌宝石]</font><br/>";
    const std::string empty =
        "<img src='Image/Hole/Hole_1.png' width='12' height='12' />`<font color='#aaaaaa'>可镶嵌铭文</font><br/>";
    // Nine holes are asked for below, yet only six empty lines may come out.
    std::string six = head;
    for (int i = 0; i < 6; ++i) six += empty;
    EXPECT_EQ(BuildGemText(Item(itemtest::kSword, 1, {A(3072, 9)}), Lines), six);
    EXPECT_EQ(BuildGemText(Item(itemtest::kSword, 1, {A(3072, 0)}), Lines), "");
    EXPECT_EQ(BuildGemText(Item(itemtest::kSword, 1), Lines), "");
    // A loaded gem without a description gives only its attribute lines, in green.
    CGameItem item = Item(itemtest::kSword, 1, {A(3072, 2)});
    // The index is 1, so the gem sits in the second hole. The first keeps its default id, which
    // finds no template and gives the empty line.
    item.m_data.m_anAux[1] = itemtest::kHpPotion;
    EXPECT_EQ(BuildGemText(item, Lines), head + empty + "<font color='#00ff00'>0:100</font><br/>" +
                                             "<font color='#00ff00'>514:30</font><br/>");
}

TEST(ItemTipSections, SourceRecordEscapesServerTexts) {
    itemtest::LoadTestTemplates();
    CGameItem item = Item(itemtest::kSword, 1);
    item.m_data.m_strSourceMap = Utf8ToGbk("比奇");
    // The part before the colon must vanish, and the tags after it must arrive escaped.
    item.m_data.m_strSourceFrom = Utf8ToGbk("怪物:<b>鹿</b>");
    item.m_data.m_strSourceRole = Utf8ToGbk("<i>玩家");
    item.m_data.m_nGetTime = 86400;
    EXPECT_EQ(BuildSourceText(item, 100000),
              "DividerLine<br/><font color='#01fffd'>[物品来源]</font><br/><font color='#ffff00'>地图：比奇</font><br/>"
              "<font color='#ffff00'>出处：&lt;b&gt;鹿&lt;/b&gt;</font><br/>"
              "<font color='#ffff00'>角色：&lt;i&gt;玩家</font><br/>"
              "<font color='#ffff00'>时间：" + FormatLocalTime(1, 86400) + "</font><br/>");
    // Without a colon the whole text is the origin. The "<" in the searched string is the start of
    // the closing tag, which proves that nothing follows the name.
    item.m_data.m_strSourceFrom = Utf8ToGbk("商店");
    EXPECT_NE(BuildSourceText(item, 0).find("出处：商店<"), std::string::npos);
    // An empty origin suppresses the whole block, although map, role and time are still set.
    item.m_data.m_strSourceFrom.clear();
    EXPECT_EQ(BuildSourceText(item, 0), "");
}

}  // namespace

}  // namespace ZRItemTipSections_test
