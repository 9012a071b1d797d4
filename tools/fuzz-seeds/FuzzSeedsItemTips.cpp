// Starting corpora of the tooltip fuzz targets: a hover-tip document, a suit
// document, an attribute-group workbook and tip texts with image tags.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "ItemTables.h"

namespace fs = std::filesystem;

namespace {

// Creates the folder first because ofstream does not make missing directories. An existing folder
// is no error, and an existing file of that name is replaced.
bool Write(const fs::path& dir, const std::string& name, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Builds all four inputs in memory before it writes the first one, so a workbook that cannot be
// made leaves the folder untouched.
bool WriteItemTipSeeds(const std::string& folder) {
    const fs::path root = folder;
    // Ampersands and greater-than signs are written as entities because the text sits in XML
    // attributes; once parsed, the condition reads V1>2&V3~0. The second and third A elements
    // leave out most attributes.
    const std::string tips =
        "<AttrsClass><Attrs id='0' color='5'><A id='EIAT_DC' class='0' type='3' condition='1' weight='0.5' "
        "desc1='攻击&amp;{}-{}&amp;+{}' desc2='a' dec_separators='\t&amp;\t\t' priority_color_select='1'>"
        "<Special color='7' dec='V1V2V3' condition='V1&gt;2&amp;V3~0'/></A><A id='768'/><A id='EIAT_DC_2'/>"
        "</Attrs><C id='6' color_sub='9' show_azimuth='262'/></AttrsClass>";
    // Two suits are written, with ids 1 and -1, but the test expects the parser to count one.
    const std::string suits =
        "<Suits><Suit id='1' name='演示套装' job='0' desc='a/b'><Slot id='1' name='铁戒指'/><Slot name='R&amp;D'/>"
        "<Achieved count='2' isShow='true'><Attr type='EIAT_DC' value1='1' value2='2' isShow='0'/></Achieved>"
        "<Achieved count='1'><Attr type='EIAT_MC_3'/></Achieved></Suit><Suit id='-1'/></Suits>";
    itemtables::SheetDesc sheet;
    using itemtables::Cell;
    // Both rows carry 1 in the second cell and differ in the first. Row 3 puts the text x where
    // row 2 has a number, so the reader meets both cell types in that column.
    sheet.rows[2] = {Cell::Int(1), Cell::Int(1), Cell::Int(1), Cell::Text("a"), Cell::Text("EIAT_DC"), Cell::Int(1),
                     Cell::Int(2)};
    sheet.rows[3] = {Cell::Int(2), Cell::Int(1), Cell::Int(2), Cell::Text("b"), Cell::Text("EIAT_MC"), Cell::Text("x"),
                     Cell::Int(2)};
    std::string book, error;
    if (!itemtables::WorkbookBytes({sheet}, book, &error)) return false;
    const std::string markup =
        "a<br/>DividerLine<br/><playimg:3:0:4:100:2:-5:1>木<img:0:lib:1:1><star:2:1:1:1:0:0:0>"
        "<img src='x.png'/><font color='#ffffff'>{}-{:<7}</font>";
    // The chain stops at the first write that fails; files written before it stay.
    return Write(root / "fuzz_hover_tips", "tips-0", tips) && Write(root / "fuzz_suits", "suits-0", suits) &&
           Write(root / "fuzz_attrib_group", "group-0", book) && Write(root / "fuzz_tip_markup", "markup-0", markup);
}
