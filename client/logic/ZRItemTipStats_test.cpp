// Stat sections of the item tooltip: bonus pairs, the strengthen line and the
// equipment-defined attributes named by the server.
#include <gtest/gtest.h>

#include <string>

#include "core/ZRColor.h"
#include "core/ZRText.h"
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

}  // namespace

}  // namespace ZRItemTipStats_test
