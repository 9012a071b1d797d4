// Stat sections of the item tooltip: bonus pairs, the strengthen line and the
// equipment-defined attributes named by the server.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "logic/ItemTestSupport.h"
#include "logic/ItemTipData.h"
#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipStats.h"
#include "logic/ZRItemTipTables.h"
#include "messages/ItemNameTables.h"

namespace ZRItemTipStats_test {

namespace {

tagItemAttr A(int32_t code, int64_t v1, int64_t v2 = 0) {
    tagItemAttr a;
    a.m_wType = static_cast<uint16_t>(code);
    a.m_nValue1 = v1;
    a.m_nValue2 = v2;
    return a;
}

TEST(ItemTipStats, BonusPairsOnTheBonusListOnly) {
    CGameItem copy;
    copy.m_data.m_vecAttr = {A(835, 50)};
    // 835 gets both 6416 and 6419 taken off; 838 goes to 0 and disappears.
    copy.m_data.m_vecAddAttr = {A(835, 30, 7), A(6416, 5), A(6419, 4), A(838, 3), A(6411, 3), A(839, 9)};
    SubtractBonusAttrs(copy);
    EXPECT_EQ(copy.m_data.m_vecAddAttr, (std::vector<tagItemAttr>{A(835, 21, 7), A(6416, 5), A(6419, 4), A(6411, 3),
                                                                 A(839, 9)}));
    EXPECT_EQ(copy.m_data.m_vecAttr, (std::vector<tagItemAttr>{A(835, 50)}));
}

TEST(ItemTipStats, StrengthenLineNeedsBothValues) {
    CGameItem copy;
    copy.m_data.m_vecAddAttr = {A(5122, 3, 0)};
    EXPECT_EQ(BuildStrengthenText(copy), "");
    copy.m_data.m_vecAddAttr = {A(5122, 3, 10)};
    const char* text = GetEiatText(5122);
    EXPECT_EQ(BuildStrengthenText(copy), std::string(text ? text : "") + ":3/10");
}

TEST(ItemTipStats, EquipDefinedAttrsNamedByTheServerGroupedByNumber) {
    CGameItem copy;
    tagItemAttrEx plain, percent, unnamed;
    plain.m_attr = A(6912 + 2, 15);
    plain.m_anExt[0] = 250;
    plain.m_anExt[1] = 2;
    percent.m_attr = A(838, 7);  // percent code 1
    percent.m_anExt[0] = 300;    // outside the palette: 255
    percent.m_anExt[1] = 1;
    unnamed.m_attr = A(7168 + 9, 1);
    unnamed.m_anExt[1] = 1;
    copy.m_data.m_vecAttrEx = {plain, percent, unnamed};
    copy.m_data.m_strAux = Utf8ToGbk("<头>");
    copy.m_data.m_nAux = 251;
    SetExtraAttrNames({Utf8ToGbk("力量"), Utf8ToGbk("敏捷")});
    const AttrLineEnv env;
    const std::string head = "<font color='" + ZRColor::PaletteToHex(251) + "'>&lt;头&gt;</font><br/>";
    EXPECT_EQ(BuildEquipDefinedAttrs(copy, env),
              head + "<font color='" + ZRColor::PaletteToHex(255) + "'>力量7%</font><br/>" + "<font color='" +
                  ZRColor::PaletteToHex(250) + "'>敏捷15</font><br/>");
    SetExtraAttrNames({});
    copy.m_data.m_vecAttrEx.clear();
    EXPECT_EQ(BuildEquipDefinedAttrs(copy, env), "");
}

// Tables whose entries write "<code>:<a>" in white (colour choice 3), one per code.
struct StatTables {
    ItemTipTables tables;
    AttrLineEnv env;
    explicit StatTables(const std::string& attrs) {
        const std::string xml = "<AttrsClass><Attrs id='0'>" + attrs + "</Attrs></AttrsClass>";
        EXPECT_TRUE(tables.ParseHoverTips(xml.data(), xml.size(), "t", AttrTipColourDefaults{}));
        env.tables = &tables;
    }
};

std::string W(const std::string& text) { return "<font color='#ffffff'>" + text + "</font>"; }

TEST(ItemTipStats, MainStatsSortAcMacFirstAndCritRateLastWithTheBonusAsExtra) {
    std::string attrs;
    for (int code : {768, 769, 771, 772, 791, 800})
        attrs += "<A id='" + std::to_string(code) + "' type='1' priority_color_select='3' desc1='" +
                 std::to_string(code) + ":{}'/>";
    // 770: condition 1, the bonus shown beside the sum when it is the extra.
    attrs += "<A id='770' type='1' condition='1' priority_color_select='3' desc1='S{}+{}' desc2='S{}'/>";
    attrs += "<A id='6500' type='1' condition='1' priority_color_select='3' desc1='V{}+{}' desc2='V{}'/>";
    StatTables t(attrs);
    CGameItem copy;
    copy.m_data.m_vecAttr = {A(800, 9), A(791, 50), A(16, 1), A(768, 1), A(771, 2), A(770, 10), A(769, 3), A(772, 4)};
    copy.m_data.m_vecAddAttr = {A(770, 5), A(6500, 7)};
    const struct {
        bool showItemValue;
        std::string want;
    } cases[] = {
        // Off: the bonus is added in, no extra; 16 never shows.
        {false, W("771:2") + W("772:4") + W("768:1") + W("769:3") + W("S15") + W("791:50") + W("V7") + W("800:9")},
        // On: 770 shows its bonus; a bonus-only code above 6400 has no extra.
        {true, W("771:2") + W("772:4") + W("768:1") + W("769:3") + W("S15+5") + W("791:50") + W("V7") + W("800:9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showItemValue);
        EXPECT_EQ(BuildMainStatText(copy, c.showItemValue, t.env), c.want);
    }
    // A bonus-only code of at most 6400 takes itself as the extra when shown.
    copy.m_data.m_vecAttr.clear();
    copy.m_data.m_vecAddAttr = {A(770, 4)};
    EXPECT_EQ(BuildMainStatText(copy, true, t.env), W("S4+4"));
    EXPECT_EQ(BuildMainStatText(copy, false, t.env), W("S4"));
}

TEST(ItemTipStats, ExtendedGroupsTitlesStarsAndRefineLevel) {
    itemtest::LoadTestTemplates();
    StatTables t("<A id='768' type='3' priority_color_select='3' desc1='攻{}-{}'/>");
    ASSERT_EQ(t.tables.FindClass(10), nullptr);
    CGameItem copy = itemtest::MakeItem(itemtest::kSword, 1);
    copy.m_data.m_vecAttr.push_back(A(9, 0, 250));  // name colour: palette 250
    copy.m_data.m_vecExtAttr[0] = {A(5392, 3), A(768, 1, 2)};
    copy.m_data.m_vecExtAttr[1] = {A(768, 4, 5), A(5393, 5)};
    copy.m_data.m_vecExtAttr[2] = {A(768, 6, 7)};
    copy.m_data.m_vecExtAttr[3] = {A(768, 8, 9)};
    ItemTipData tip;
    tip.m_strName = "N";
    // Two titles: groups 2 and 3 stay out.
    const std::string text = BuildExtAttrGroups(copy, tip, {"强化", "升星"}, t.tables, t.env);
    // Class 10 made when missing: colour 146, second colour 255, left block.
    const AttrTipClass* made = t.tables.FindClass(10);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_byColor, 146);
    EXPECT_EQ(made->m_byColorSub, 255);
    EXPECT_EQ(made->m_byShowPos, 1);
    EXPECT_TRUE(made->m_strText.empty());
    const std::string c = ZRColor::PaletteToHex(146);
    EXPECT_EQ(text, "<font color='" + c + "'>[强化 + 3]</font><br/>" + W("攻1-2") + "DividerLine<br/>" + "<font color='" +
                        c + "'>[升星]</font><br/>" + W("攻4-5"));
    EXPECT_EQ(tip.m_nStarLevel, 5);
    EXPECT_EQ(tip.m_strName, "N");

    // "精炼": value 2 of the group's first attribute after the name, in the
    // name colour (a palette index, or the item's own RGB value).
    copy.m_data.m_vecExtAttr[0] = {A(768, 1, 4)};
    ItemTipData refined;
    refined.m_strName = "N";
    BuildExtAttrGroups(copy, refined, {"精炼"}, t.tables, t.env);
    EXPECT_EQ(refined.m_strName, "N<font color='" + ZRColor::PaletteToHex(250) + "' size='14'> +4</font>");
    copy.m_data.m_vecAttr.back() = A(9, 1, 0x12ab56);
    refined.m_strName = "N";
    BuildExtAttrGroups(copy, refined, {"精炼"}, t.tables, t.env);
    EXPECT_EQ(refined.m_strName, "N<font color='#12ab56' size='14'> +4</font>");
    // A refine value of 0 and a group that writes nothing leave the name alone.
    copy.m_data.m_vecExtAttr[0] = {A(768, 1, 0)};
    refined.m_strName = "N";
    BuildExtAttrGroups(copy, refined, {"精炼"}, t.tables, t.env);
    EXPECT_EQ(refined.m_strName, "N");
    copy.m_data.m_vecExtAttr[0] = {A(5392, 1, 9)};
    EXPECT_EQ(BuildExtAttrGroups(copy, refined, {"精炼"}, t.tables, t.env), "");
    EXPECT_EQ(refined.m_strName, "N");
}

TEST(ItemTipStats, EquipDefinedAttrsWithoutServerNamesGoThroughTheTipTable) {
    SetExtraAttrNames({});
    StatTables t("<A id='768' type='3' desc1='攻击&amp;{}-{}'/><A id='769' type='1' desc1='魔{}'>"
                  "<Special dec='特V1' condition='V1&gt;3'/></A>");
    CGameItem copy;
    tagItemAttrEx dc, mc, unknown;
    dc.m_attr = A(768, 1, 2);
    dc.m_anExt[0] = 250;
    dc.m_anExt[1] = 3;
    mc.m_attr = A(769, 4);
    mc.m_anExt[0] = 251;
    mc.m_anExt[1] = 3;
    unknown.m_attr = A(9999, 1);  // no table entry: no line
    unknown.m_anExt[1] = 1;
    copy.m_data.m_vecAttrEx = {dc, unknown, mc};
    // Each line in its record's colour, a backquote between the two of group 3:
    // the text list's line (no break of its own) and the special line (whose
    // break gives way).
    const std::string c250 = ZRColor::PaletteToHex(250), c251 = ZRColor::PaletteToHex(251);
    EXPECT_EQ(BuildEquipDefinedAttrs(copy, t.env),
              "<font color='" + c250 + "'>攻击</font><font color='" + c250 + "'>\t1-2</font>`" + "<font color='" +
                  c251 + "'>特4</font><br/>");
}

}  // namespace

}  // namespace ZRItemTipStats_test
