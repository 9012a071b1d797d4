// The demo's tooltip tables: how attributes are shown (ItemHoverTips.xml), one
// attribute group (AttribGroup.xlsx) and a two-piece suit of the demo rings
// (GroupItemList.xml), and the picture of the tips' divider.
#include <filesystem>
#include <string>

#include "DemoCcui.h"
#include "DemoRoot.h"
#include "ItemTables.h"

namespace demoroot {

namespace {

// Classes: 0 main stats, 4 other attributes, 5 suits (title-less), 6 the active
// suit colour, 10 extended groups. Attributes: durability, weight, attack,
// magic and armour ranges.
const char* kHoverTips =
    "<AttrsClass>\n"
    "  <Attrs id='0' dec='基础属性' show_azimuth='1' color='255' color_sub='255'>\n"
    "    <Attr id='EIAT_DC' class='0' type='3' desc1='攻击&amp;{}-{}'/>\n"
    "    <Attr id='EIAT_MC' class='0' type='3' desc1='魔法&amp;{}-{}'/>\n"
    "    <Attr id='EIAT_SC' class='0' type='3' desc1='道术&amp;{}-{}'/>\n"
    "    <Attr id='EIAT_AC' class='0' type='3' desc1='防御&amp;{}-{}'/>\n"
    "    <Attr id='EIAT_MAC' class='0' type='3' desc1='魔御&amp;{}-{}'/>\n"
    "    <Attr id='EIAT_HPMAX' class='4' type='1' desc1='生命上限&amp;+{}'/>\n"
    "  </Attrs>\n"
    "  <Class id='4' dec='附加属性' show_azimuth='1' color='250' color_sub='250'/>\n"
    "  <Class id='5' dec='' show_azimuth='1' color='243' color_sub='243'/>\n"
    "  <Class id='6' dec='套装属性' show_azimuth='1' color='250' color_sub='250'/>\n"
    "  <Class id='10' dec='扩展属性' show_azimuth='1' color='251' color_sub='251'/>\n"
    "</AttrsClass>\n";

const char* kSuits =
    "<Suits>\n"
    "  <Suit id='1' name='演示套装' desc='两枚戒指/同戴生效'>\n"
    "    <Slot id='102' name='铁戒指'/>\n"
    "    <Slot id='103' name='魔法戒指'/>\n"
    "    <Achieved count='2'>\n"
    "      <Attr type='EIAT_DC' value1='1' value2='2'/>\n"
    "      <Attr type='EIAT_HPMAX' value1='20' value2='0'/>\n"
    "    </Achieved>\n"
    "  </Suit>\n"
    "</Suits>\n";

}  // namespace

bool writeItemTipFiles(const std::string& dir, std::string* error) {
    using itemtables::Cell;
    const std::filesystem::path root(dir);
    if (!writeRootFile(root / "Config" / "ItemHoverTips.xml", std::string(kHoverTips), error)) return false;
    if (!writeRootFile(root / "Config" / "GroupItemList.xml", std::string(kSuits), error)) return false;
    itemtables::SheetDesc sheet;
    sheet.rows[1] = {Cell::Text("编号"), Cell::Text("组"), Cell::Text("等级"), Cell::Text("描述"), Cell::Text("属性"),
                     Cell::Text("值1"), Cell::Text("值2")};
    sheet.rows[2] = {Cell::Int(1), Cell::Int(1), Cell::Int(1), Cell::Text("一级"), Cell::Text("EIAT_DC"), Cell::Int(1),
                     Cell::Int(1)};
    sheet.rows[3] = {Cell::Int(2), Cell::Int(1), Cell::Int(2), Cell::Text("二级"), Cell::Text("EIAT_DC"), Cell::Int(2),
                     Cell::Int(3)};
    if (!itemtables::WriteWorkbook((root / "Config" / "AttribGroup.xlsx").string(), {sheet}, error)) return false;
    // The tips' divider: a thin bar the tip window stretches to the free width.
    return DemoCcuiPng(root / "Image" / "Tips" / "Divider.png", 8, 2,
                       [](int, int y) { return y == 0 ? DemoRgb{170, 150, 100} : DemoRgb{90, 80, 60}; }, error);
}

}  // namespace demoroot
