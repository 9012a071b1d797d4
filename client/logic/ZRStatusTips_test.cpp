// The status tooltip: its header, level line and attribute lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/ZRStatus.h"
#include "logic/ZRStatusTips.h"

namespace {

// Argument order follows the members: code, first value, second value.
tagItemAttr Attr(uint16_t code, int64_t v1, int64_t v2) { return tagItemAttr{code, v1, v2}; }

// Covers the four line kinds, the three specially worded codes, and codes such as 778 that print
// nothing.
TEST(StatusTips, AttributeLinesByCode) {
    const struct {
        tagItemAttr attr;
        std::string line;
    } cases[] = {
        {Attr(768, 5, 9), "<font color='#fff'>攻击 5-9</font><br/>"},
        {Attr(772, -3, 2), "<font color='#fff'>魔防 -3-2</font><br/>"},
        {Attr(775, 2, 0), "<font color='#fff'>幸运 2</font><br/>"},
        {Attr(814, 4, 0), "<font color='#fff'>毒物躲避 4</font><br/>"},
        {Attr(800, 10, 0), "<font color='#fff'>增加暴击几率 10%</font><br/>"},
        {Attr(810, 7, 0), "<font color='#fff'>魔法增加 7%</font><br/>"},
        {Attr(1045, 0, 0), "<font color='#fff'>无敌</font><br/>"},
        {Attr(787, 30, 5), "<font color='#fff'>5%几率吸血30</font><br/>"},
        {Attr(806, 0, 5), "<font color='#fff'>怪物击杀爆率 5%</font><br/>"},
        {Attr(806, 2, 5), "<font color='#fff'>玩家击杀爆率 2%</font><br/><font color='#fff'>怪物击杀爆率 5%</font><br/>"},
        {Attr(1046, 0, 0), ""},
        {Attr(1046, 1, -1), "<font color='#fff'>不掉背包物品</font><br/><font color='#fff'>不掉身上物品</font><br/>"},
        {Attr(778, 1, 1), ""},
        {Attr(1025, 1, 1), ""},
        {Attr(841, 1, 1), ""},
    };
    // Each attribute is passed as a list of one. The trace adds its code to a failure message, and
    // EXPECT lets the remaining cases run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attr.m_wType);
        EXPECT_EQ(BuildStatusAttrLines("#fff", {c.attr}), c.line);
    }
    // Equal attributes are neither merged nor summed.
    EXPECT_EQ(BuildStatusAttrLines("#fff", {Attr(775, 2, 0), Attr(775, 2, 0)}),
              "<font color='#fff'>幸运 2</font><br/><font color='#fff'>幸运 2</font><br/>");
}

// The records for levels 1, 0 and 65535 hold different attributes, so the last line of each result
// shows which record was picked.
TEST(StatusTips, HeaderLevelLineAndLevelRecord) {
    ZRStatus t;
    t.m_mapConfigs[7].m_levels[1].m_attrs = {Attr(768, 1, 2)};
    t.m_mapConfigs[7].m_levels[0].m_attrs = {Attr(775, 3, 0)};
    t.m_mapConfigs[7].m_levels[65535].m_attrs = {Attr(1024, 0, 0)};
    t.m_mapTexts[7] = {"神力", "攻击提升"};
    // The same data under 10000, the first id that gets no level line, so only that line differs.
    t.m_mapConfigs[10000] = t.m_mapConfigs[7];
    t.m_mapTexts[10000] = t.m_mapTexts[7];
    // A definition alone, to show that a missing text empties the tooltip.
    t.m_mapConfigs[8] = {};
    const std::string head =
        "<font color='#ffffff' size='14'>神力</font><br/><font color='#00ff00'>攻击提升</font><br/>";
    const std::string dc = "<font color='#ffffff'>攻击 1-2</font><br/>";
    EXPECT_EQ(BuildStatusTipText(7, 1, t), head + "<font color='#00ff00'>当前等级 1</font><br/>" + dc);
    // The lookup uses 65537 & 0xFFFF = 1, while the level line keeps the full number.
    EXPECT_EQ(BuildStatusTipText(7, 65537, t), head + "<font color='#00ff00'>当前等级 65537</font><br/>" + dc);
    EXPECT_EQ(BuildStatusTipText(7, 0, t), head + "<font color='#ffffff'>幸运 3</font><br/>");
    // A level of -1 prints no level line and reads record 65535.
    EXPECT_EQ(BuildStatusTipText(7, -1, t), head + "<font color='#ffffff'>隐身</font><br/>");
    EXPECT_EQ(BuildStatusTipText(10000, 1, t), head + dc);
    // Level 2 has no record, so only the header and level line remain.
    EXPECT_EQ(BuildStatusTipText(7, 2, t), head + "<font color='#00ff00'>当前等级 2</font><br/>");
    EXPECT_EQ(BuildStatusTipText(8, 1, t), "");  // no text entry
    EXPECT_EQ(BuildStatusTipText(9, 1, t), "");  // no definition
}

}  // namespace
