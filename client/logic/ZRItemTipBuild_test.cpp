// The tooltip builder on a fixed set of demo items against markup written by
// hand: requirement and durability colours, stars, a suit, gem holes, prices,
// the distribution into the text blocks and the description's endings.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRColor.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRItemTipTables.h"

#include "logic/ItemTestSupport.h"

namespace {

// Shorthand for one attribute; a code above 65535 would be cut to 16 bits.
tagItemAttr A(int32_t code, int64_t v1, int64_t v2 = 0) {
    tagItemAttr a;
    a.m_wType = static_cast<uint16_t>(code);
    a.m_nValue1 = v1;
    a.m_nValue2 = v2;
    return a;
}

// The context points at the tables and suits of this object, and the worn callback captures its
// address, so a Demo must stay where it was built and not be copied or moved.
struct Demo {
    ItemTipTables tables;
    SuitTables suits;
    ItemTipContext ctx;
    std::vector<CGameItem> worn;

    Demo() {
        // Items find their name and type through the templates, so these are loaded before any
        // test makes an item.
        itemtest::LoadTestTemplates();
        AttrTipClass base;
        base.m_strText = "基础";
        base.m_byColor = 250;
        // No position is set for class 0, which puts it in the left block. Class 5 below takes
        // position 2, the right block.
        tables.FindOrAddClass(0, base);
        AttrTipClass suit;
        suit.m_strText = "套装";
        suit.m_byColor = 251;
        suit.m_byShowPos = 2;
        tables.FindOrAddClass(5, suit);
        // A suit of two pieces with its bonus at two, so that one worn ring leaves it incomplete
        // at 1/2.
        const std::string xml = "<S><Suit id='1' name='演示套装'><Slot name='金戒指'/><Slot name='铁手镯'/>"
                                "<Achieved count='2'><Attr type='EIAT_DC' value1='2'/></Achieved></Suit></S>";
        EXPECT_TRUE(suits.Parse(xml.data(), xml.size()));
        ctx.hasMainScreen = ctx.hasPlayer = true;
        // One level below the 40 that the first test's sword asks for, which is what turns that
        // line red.
        ctx.player.level = 39;
        ctx.tables = &tables;
        ctx.suits = &suits;
        ctx.suitLook.attr = false;
        // Only the player, owner 0, wears anything. The pointers lead into the vector, so it must
        // not change while a build uses them.
        ctx.worn = [this](int32_t owner) {
            std::vector<const CGameItem*> out;
            if (owner == 0)
                for (const CGameItem& w : worn) out.push_back(&w);
            return out;
        };
        ctx.currency = [](int32_t code) { return code == 1 ? std::string("元宝") : std::string("金币"); };
    }
};

// Replaces the item's own attribute list completely. What the template has beyond it is added by
// the builder.
CGameItem Sword(std::vector<tagItemAttr> own) {
    CGameItem item = itemtest::MakeItem(itemtest::kSword, 7);
    item.m_data.m_vecAttr = std::move(own);
    return item;
}

// Built before main runs, so PaletteToHex must work during static initialisation.
const std::string kName = "<font color='" + ZRColor::PaletteToHex(255) + "' size='14'>木剑</font>";

// Durability is shown in whole thousands, cut off and not rounded: 800 of 5000 reads 0/5. The
// sword has no main stat lines, so the level requirement stands in the left block under the title
// of class 0.
TEST(ItemTipBuild, DemoSwordLevelAndDurabilityInRedWithPriceOfKindZero) {
    Demo d;
    CGameItem item = Sword({A(258, 40), A(7, 800, 5000)});
    // Kind 0 asks the currency callback for code 2, which Demo answers with 金币.
    item.m_nPriceType = 0;
    item.m_nPrice = 50;
    ItemTipData tip;
    BuildItemTips(&item, tip, false, false, d.ctx);
    EXPECT_EQ(tip.m_nIconTemplateId, itemtest::kSword);
    EXPECT_EQ(tip.m_strName, kName);
    EXPECT_EQ(tip.m_strType,
              "<font color='#ffffff' size='12'>类型：武器</font><br/><font color='#ff0000' size='12'>持久：0/5</font>");
    EXPECT_EQ(tip.m_strLeft,
              "DividerLine<br/><font color='250'>基础</font><br/><font color='#ff0000'>等级：40</font><br/>"
              "DividerLine<br/><font color='#00ff00' size='12'>售价：50金币</font>");
    EXPECT_EQ(tip.m_strRight, "");
    EXPECT_EQ(tip.m_strDescription, "");
    EXPECT_EQ(tip.m_nCompareMark, 0);
    // Another player's item: the level is not red.
    BuildItemTips(&item, tip, false, true, d.ctx);
    // The player is still level 39, but for another player's item the requirement is not marked as
    // unmet.
    EXPECT_NE(tip.m_strLeft.find("<font color='#ffffff'>等级：40</font>"), std::string::npos);
}

TEST(ItemTipBuild, DemoRingSuitStarsHolesAndPriceOfKindOne) {
    Demo d;
    // A second ring with another instance number is the worn one, so the suit counts one piece of
    // two whichever ring the tip describes.
    d.worn = {itemtest::MakeItem(itemtest::kRing, 20)};
    CGameItem ring = itemtest::MakeItem(itemtest::kRing, 21);
    ring.m_data.m_vecAttr = {A(6144, 345), A(3072, 9)};
    ring.m_nPriceType = 1;
    ring.m_nPrice = 8;
    ItemTipData tip;
    BuildItemTips(&ring, tip, false, false, d.ctx);
    std::string stars;
    // The value 345 is read digit by digit: 3 stars of kind 550, 4 of kind 540 and 5 of kind 530,
    // so the kind changes at i = 3 and i = 7. That makes 12 stars, with a line break after the
    // tenth.
    for (int i = 0; i < 12; ++i) {
        if (i == 10) stars += "<br/>";
        const int kind = i < 3 ? 550 : i < 7 ? 540 : 530;
        stars += "<star:NewopUI:" + std::to_string(kind) + ":6:200:0:0:" + std::to_string(i) + ">";
    }
    EXPECT_EQ(tip.m_strExtra, stars);
    // The first colour marks the suit's heading and the worn slot, the second the slot still
    // missing.
    const std::string on = "<font color='" + ZRColor::PaletteToHex(243) + "'>";
    const std::string off = "<font color='" + ZRColor::PaletteToHex(247) + "'>";
    EXPECT_EQ(tip.m_strRight, "DividerLine<br/><font color='251'>套装</font><br/>" + on + "[演示套装(1/2)]</font><br/>" +
                                  on + "金戒指</font><br/>" + off + "铁手镯</font>");
    const std::string hole =
        "<img src='Image/Hole/Hole_1.png' width='12' height='12' />`<font color='#aaaaaa'>可镶嵌铭文</font><br/>";
    std::string left = "DividerLine<br/><font color='#01fffd'>[镶嵌宝石]</font><br/>";
    // Six equal hole lines are expected, and the price then follows in the same left block behind
    // its own divider.
    for (int i = 0; i < 6; ++i) left += hole;
    left += "DividerLine<br/><font color='#e6a000' size='12'>售价：8元宝</font>";
    EXPECT_EQ(tip.m_strLeft, left);
}

TEST(ItemTipBuild, InvalidItemAndMissingGameState) {
    Demo d;
    ItemTipData tip;
    // Old text shows that even a null item clears the record before the name is set.
    tip.m_strLeft = "old";
    BuildItemTips(nullptr, tip, false, false, d.ctx);
    ItemTipData invalid;
    invalid.m_strName = "无效物品";
    EXPECT_EQ(std::tie(tip.m_strName, tip.m_strLeft, tip.m_nIconTemplateId, tip.m_nIconEffect),
              std::tie(invalid.m_strName, invalid.m_strLeft, invalid.m_nIconTemplateId, invalid.m_nIconEffect));
    CGameItem bad;  // no template
    BuildItemTips(&bad, tip, false, false, d.ctx);
    EXPECT_EQ(tip.m_strName, "无效物品");

    // The same record goes on to the next builds, so the name 无效物品 from the last one has to
    // disappear as well.
    const CGameItem item = Sword({A(258, 40)});
    d.ctx.hasMainScreen = false;
    BuildItemTips(&item, tip, false, false, d.ctx);
    // -1 is the icon id of a cleared record. The item is valid, so this tells a build that stopped
    // early from one that ran.
    EXPECT_EQ(std::tie(tip.m_strName, tip.m_strLeft, tip.m_nIconTemplateId), std::make_tuple("", "", -1));
    d.ctx.hasMainScreen = true;
    // Demo leaves the hero absent, so asking for the hero's tip ends as early as a missing main
    // screen does.
    BuildItemTips(&item, tip, true, false, d.ctx);  // hero not present
    EXPECT_EQ(tip.m_nIconTemplateId, -1);
}

TEST(ItemTipBuild, CompareMarkValueConsumedByEveryCall) {
    Demo d;
    const CGameItem item = Sword({});
    ItemTipData tip;
    // Values on both sides of the range 2 to 4 are included. The last pair also checks that mark 3
    // from the build before it does not linger in the reused record.
    for (const auto& [value, mark] : std::vector<std::pair<uint8_t, int32_t>>{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}}) {
        // Set anew for every round, because the build before has put it back to 0.
        ItemTipCompareValue() = value;
        BuildItemTips(&item, tip, false, false, d.ctx);
        EXPECT_EQ(tip.m_nCompareMark, mark) << int(value);
        EXPECT_EQ(ItemTipCompareValue(), 0);
    }
}

TEST(ItemTipBuild, BodyStartsWithOneDividerAndLosesItsEndings) {
    Demo d;
    // Bind text opens the body; a divider is put in front of it.
    ItemTipData tip;
    const CGameItem bound = Sword({A(4, 4)});
    BuildItemTips(&bound, tip, false, false, d.ctx);
    // The bind line is the whole body here: it has no divider of its own, so one is added, and no
    // line break is left at its end.
    EXPECT_EQ(tip.m_strDescription, "DividerLine<br/><font color='#00ff00'>得到后绑定</font>");
    // The bind line builder gets the record too, and the mark is set along with the text.
    EXPECT_EQ(tip.m_nBindMark, 1);
}

TEST(ItemTipBuild, RequirementsWithoutMainStatsTakeClassZeroTitleInTheLeftBlock) {
    Demo d;
    // Class 0 goes to the right block, but without main stat lines the
    // requirements stand in the left block under its title.
    AttrTipClass right;
    right.m_strText = "基础";
    right.m_byShowPos = 2;
    // Demo has already added class 0, so the assignment through the returned reference makes sure
    // that the new values replace the old ones.
    d.tables.FindOrAddClass(0, right) = right;
    const CGameItem item = Sword({A(258, 1)});
    ItemTipData tip;
    BuildItemTips(&item, tip, false, false, d.ctx);
    // The title shows colour 255 because the new class sets none and keeps its default. Level 1 is
    // within the player's 39, so the line is white.
    EXPECT_EQ(tip.m_strLeft, "DividerLine<br/><font color='255'>基础</font><br/><font color='#ffffff'>等级：1</font><br/>");
    EXPECT_EQ(tip.m_strRight, "");
}

}  // namespace
