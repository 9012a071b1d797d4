// The demo's quests: two quests at the demo NPC "老兵" of the demo map, and
// the seven NPC flag pictures the quest service names.
#include <filesystem>
#include <fstream>
#include <vector>

#include "DemoRoot.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

namespace {

// A 24 x 24 flag: a coloured square with a darker frame.
bool writeQuestFlag(const std::filesystem::path& path, unsigned char r, unsigned char g, unsigned char b,
                    std::string* error) {
    constexpr int kFlagSize = 24;
    // Four bytes a pixel, 24 * 24 * 4 = 2304 in all; writeRootPng refuses a buffer whose size
    // differs from width * height * 4.
    std::vector<unsigned char> pixels(static_cast<size_t>(kFlagSize) * kFlagSize * 4);
    for (int y = 0; y < kFlagSize; ++y)
        for (int x = 0; x < kFlagSize; ++x) {
            // The frame is two pixels wide, columns and rows 0, 1, 22 and 23, which leaves 20 x 20
            // pixels of the full colour.
            const bool frame = x < 2 || y < 2 || x >= kFlagSize - 2 || y >= kFlagSize - 2;
            unsigned char* px = &pixels[(static_cast<size_t>(y) * kFlagSize + x) * 4];
            // Integer division halves the colour for the frame: 255 becomes 127, and 0 stays 0.
            px[0] = frame ? r / 2 : r;
            px[1] = frame ? g / 2 : g;
            px[2] = frame ? b / 2 : b;
            px[3] = 255;
        }
    return writeRootPng(path, pixels, kFlagSize, kFlagSize, error);
}

}  // namespace

// The extern declaration in DemoRoot.h gives this constant external linkage; without that include
// it would be local to this file. The PreTask id of the second quest has to match the id of the
// first.
const char* const kDemoQuestTable =
    "<Quests>\n"
    "  <Quest id=\"1\" name=\"拜见老兵\" desc=\"去和老兵说说话\" type=\"0\" recev_npc=\"老兵\" recev_npc_where=\"演示地图\" "
    "finish_npc=\"老兵\" finish_npc_where=\"演示地图\" min_level=\"1\">\n"
    "    <Aim id=\"0\" type=\"1\" name=\"老兵\" count=\"1\" url=\"@MOVETO demo 35 23\"/>\n"
    "    <Awards type=\"1\" name=\"金币\" count=\"100\"/>\n"
    "  </Quest>\n"
    "  <Quest id=\"2\" name=\"老兵的委托\" desc=\"替老兵赶走骷髅\" type=\"1\" recev_npc=\"老兵\" recev_npc_where=\"演示地图\" "
    "finish_npc=\"老兵\" finish_npc_where=\"演示地图\" min_level=\"1\">\n"
    "    <PreTask id=\"1\"/>\n"
    "    <Aim id=\"1\" type=\"2\" name=\"骷髅\" count=\"3\" url=\"@MOVETO demo 33 26\"/>\n"
    "    <Awards type=\"2\" name=\"经验\" count=\"500\"/>\n"
    "  </Quest>\n"
    "</Quests>\n";

// Writes the table, then the flags, and stops at the first failure; files written before it stay
// on disk.
bool writeQuestFiles(const std::string& dir, std::string* error) {
    const std::filesystem::path root(dir);
    std::error_code ec;
    // The error code is not read: if the folder cannot be made, the stream below fails to open and
    // the check after it reports the path.
    std::filesystem::create_directories(root / "Config", ec);
    std::ofstream out(root / "Config" / "MapQuest.xml", std::ios::binary | std::ios::trunc);
    out << kDemoQuestTable;
    if (!out) {
        if (error) *error = "cannot write " + (root / "Config" / "MapQuest.xml").string();
        return false;
    }
    struct Flag {
        const char* name;
        unsigned char r, g, b;
    };
    // Yellow: can be taken; grey: taken, not done; green: done (per quest kind).
    const Flag flags[] = {{"Quest_able_0.png", 255, 220, 0},  {"Quest_able_1.png", 255, 160, 0},
                          {"Quest_able_2.png", 255, 100, 0},  {"Quest_undone.png", 150, 150, 150},
                          {"Quest_done_0.png", 0, 220, 60},   {"Quest_done_1.png", 0, 180, 120},
                          {"Quest_done_2.png", 0, 140, 180}};
    // No folder is made for the flags here, because writeRootPng creates Image/Flag itself and
    // also sets the error text.
    for (const Flag& f : flags)
        if (!writeQuestFlag(root / "Image" / "Flag" / f.name, f.r, f.g, f.b, error)) return false;
    return true;
}

}  // namespace demoroot
