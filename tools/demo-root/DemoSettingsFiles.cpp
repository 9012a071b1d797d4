/*
 * Turns fixed tables, the settings classes' defaults and the caller's options into the contents of
 * the demo root's start-up files, then writes them one after another. The builders return a
 * finished string or byte vector and touch no disk. Only writeDemoSettingsFiles writes, handing
 * each result on to writeRootFile and stopping at the first failure. The hot keys and the sounds
 * sit in static tables that are built on first use and returned by reference. The role's key file
 * is handled apart: it goes to another folder and is left alone when it exists.
 */
#include "DemoSettingsFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include <nlohmann/json.hpp>

#include "DemoAccount.h"
#include "DemoRoot.h"
#include "ItemTables.h"
#include "core/ZRFile.h"
#include "core/ZRText.h"
#include "res/ZRFilesIndex.h"
#include "settings/HangUpSettings.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"
#include "settings/SetupJsonConfig.h"
#include "settings/VirtualKeyNames.h"

namespace demoroot {

namespace {

using nlohmann::json;

// The option file the client falls back to for a server without one of its
// own: no option set.
constexpr const char* kEmptyOptionFile = "{\n    \"bool\": {},\n    \"double\": {},\n    \"int\": {},\n    \"string\": {}\n}\n";

// The sets of looks, titles and equipment an install adds to the main tables:
// the demo adds none.
constexpr std::pair<const char*, const char*> kOtherTables[] = {
    {"Config/AvatarOther.xml", "<Avatars></Avatars>\n"},
    {"Config/TitleOther.xml", "<Titles></Titles>\n"},
    {"Config/EquipOther.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings></Settings>\n"},
};

// The path operator / drops dir when the right side is absolute, so relative must not start with a
// slash.
bool writeSettingsFile(const std::string& dir, const std::string& relative, const std::string& bytes,
                       std::string* error) {
    return writeRootFile(std::filesystem::path(dir) / relative, bytes, error);
}

}  // namespace

std::string demoSetupJson(const Options& options) {
    json doc;
    // The defaults go in first, because the assignments below replace single keys and leave the
    // rest of each group as it was.
    SetupJsonConfig().ToJson(doc);
    // The demo has no resource server, and its gateway takes any password: no
    // password for either link is stored.
    doc["setup"]["cloud_password"] = "";
    doc["setup"]["gate_password"] = "";
    json& login = doc["login"];
    login["multi_open"] = options.multiOpen;
    if (!options.extraLogin.empty()) {
        // extraLogin holds object members without the outer braces: "a": 1 is parsed as {"a": 1}.
        // With exceptions turned off, bad text gives a discarded value, which fails is_object()
        // and is ignored. The update replaces keys of the same name, so extraLogin can override
        // multi_open.
        const json extra = json::parse("{" + options.extraLogin + "}", nullptr, false);
        if (extra.is_object()) login.update(extra);
    }
    // The tooltips' grade rows (colour, label, unused, value), keyed by the item
    // quality attribute; row 0 is the plain type line of items without one.
    json& itemInfo = doc["item_info"];
    itemInfo["level_enum"] = 11;
    itemInfo["tips_item"] = json::array({json::array({"#ffffff", "类型", "", ""}),
                                         json::array({"#00ff00", "品质", "", "精良"}),
                                         json::array({"#ff9b00", "品质", "", "稀有"})});
    // ensure_ascii is false, so the Chinese labels stay readable UTF-8. The replace handler puts
    // U+FFFD in place of invalid bytes, where the default would throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The three flags of a row are ctrl, alt and shift, in that order: "↑" with true, false, false is
// Ctrl+↑, and "A" with false, true, false is Alt+A.
const std::vector<DemoHotkey>& demoHotkeys() {
    // The skill slots (F1-F8, Shift+F1-F8, Ctrl+F1-F8) and the quick-bar slots
    // (1-6, NUM 1-6) are the client's own bindings; the file adds the rest.
    static const std::vector<DemoHotkey> keys = {
        {"ChatBoardHotKeys", "chat_board_enter", "ENTER", false, false, false, "打开聊天输入/发送"},
        {"ChatBoardHotKeys", "chat_board_enter_small", "ENTER SMALL", false, false, false, "打开聊天输入/发送"},
        {"ChatBoardHotKeys", "chat_board_space", "SPACE", false, false, false, "打开聊天输入"},
        {"ChatBoardHotKeys", "chat_board_scroll_up", "↑", true, false, false, "聊天记录上移一行"},
        {"ChatBoardHotKeys", "chat_board_scroll_down", "↓", true, false, false, "聊天记录下移一行"},
        {"ChatBoardHotKeys", "chat_board_page_up", "PAGE UP", false, false, false, "聊天记录上翻一页"},
        {"ChatBoardHotKeys", "chat_board_page_down", "PAGE DOWN", false, false, false, "聊天记录下翻一页"},
        {"ClientHotKeysKeyDown", "open_bag", "B", false, false, false, "背包"},
        {"ClientHotKeysKeyDown", "show_player_info", "C", false, false, false, "角色装备"},
        {"ClientHotKeysKeyDown", "show_player_skill_info", "S", false, false, false, "角色技能"},
        {"ClientHotKeysKeyDown", "show_player_attr_info", "A", false, true, false, "角色属性"},
        {"ClientHotKeysKeyDown", "show_map_info", "TAB", false, false, false, "小地图"},
        {"ClientHotKeysKeyDown", "show_big_map", "M", false, false, false, "大地图"},
        {"ClientHotKeysKeyDown", "query_team_status", "P", false, false, false, "组队"},
        {"ClientHotKeysKeyDown", "clear_chat_board", "DELETE", true, false, false, "清空聊天记录"},
        {"ClientHotKeysKeyDown", "show_actor_name", "N", false, true, false, "显示玩家名字"},
        {"ClientHotKeysKeyDown", "hide_tip", "H", false, true, false, "关闭提示"},
    };
    return keys;
}

std::string demoDefaultHotkeysJson() {
    // The tables are created up front because no row names ClientHotKeysKeyUp; filled by the loop
    // alone, that key would be absent.
    json doc = {{"ChatBoardHotKeys", json::object()},
                {"ClientHotKeysKeyDown", json::object()},
                {"ClientHotKeysKeyUp", json::object()}};
    for (const DemoHotkey& k : demoHotkeys()) {
        const std::string name = k.key;
        HotkeyCombo combo;
        combo.Ctrl = k.ctrl;
        combo.Alt = k.alt;
        combo.Shift = k.shift;
        // The size is in bytes, not characters: "↑" is three bytes long in UTF-8.
        combo.KeyCode = KeyNameToCode(name.data(), name.size());
        json binding = combo.ToJson();
        binding["Dec"] = k.dec;
        binding["Enable"] = true;
        // Two rows with the same table and action would leave only the later one, and a misspelt
        // table name would add a fourth table.
        doc[k.table][k.action] = std::move(binding);
    }
    return doc.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string demoCustomKeysJson() {
    // Value-initialized tables stand for no bindings. No newline is added after the dump here,
    // unlike in the other JSON builders.
    const HotkeyTables none{};
    return BuildCustomKeysDocument(none).dump(4, ' ', false, json::error_handler_t::replace);
}

std::string demoCustomKeysFileName() { return std::to_string(demoaccount::kRoleId) + ".config1"; }

std::string demoPlayerOptionFile() {
    json doc = {{"bool", json::object()}, {"double", json::object()}, {"int", json::object()}, {"string", json::object()}};
    doc["string"]["CXX-挂机"] = HangUpSettings().ToJson();
    return doc.dump(4, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string demoItemFilterList() {
    std::string text = "0\t金币\t0\t1\t1\t0\t249\n";
    // Each line has seven tab-separated fields, so a name must hold no tab or line break. The text
    // is joined as UTF-8 and converted once, at the end.
    for (const itemtables::ItemDesc& item : itemtables::DemoItems())
        text += "1\t" + item.name + "\t0\t1\t1\t0\t249\n";
    return Utf8ToGbk(text);
}

std::string demoFilesIndex() {
    return BuildFilesIndex(2, ZRFilesIndex::kPackingLz4, true, GetFileCipherTable(), {});
}

const std::vector<DemoSound>& demoSounds() {
    // The role selection's music, the login scene's music and the door of the
    // login's start.
    static const std::vector<DemoSound> sounds = {
        {"Setup/Snd/sellect-loop2.mp3", 1600, 330},
        {"Setup/Snd/log-in-long2.mp3", 1600, 262},
        {"Setup/Snd/open_door.mp3", 400, 523},
    };
    return sounds;
}

std::vector<uint8_t> demoToneWav(int milliseconds, int hertz) {
    constexpr uint32_t kRate = 22050;
    // Zero and negative lengths count as 1 ms (22 samples), so samples - 1 below cannot wrap. 1600
    // ms gives 35280 samples. The product fits 32 bits up to 194783 ms.
    const uint32_t samples = kRate * static_cast<uint32_t>(std::max(milliseconds, 1)) / 1000u;
    std::vector<uint8_t> b;
    b.reserve(44 + samples * 2);
    // WAV numbers are little-endian; shifting makes this independent of the host. 22050 (0x5622)
    // becomes 22 56 00 00.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Copies exactly four characters and no terminating zero, which is why "fmt " needs its
    // trailing space.
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own eight bytes: 70596 for 35280 samples, in a file of 70604
    // bytes.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    // Faded over 20 ms at both ends, so a loop does not click.
    const double fade = kRate * 0.02;
    for (uint32_t i = 0; i < samples; ++i) {
        // The ramp is 441 samples long: 0 at the first and last sample, 1 from sample 441 on. In a
        // tone under 40 ms the two ramps meet before reaching 1.
        const double edge = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        const double v = std::sin(2.0 * std::numbers::pi * hertz * i / kRate) * 6000.0 * edge;
        // The peak of 6000 fits int16_t. Going through the signed type keeps the two's complement
        // bits: -6000 is stored as 90 E8.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
    return b;
}

// The chain stops at the first file that fails; those written before it stay on disk.
bool writeDemoSettingsFiles(const std::string& dir, const Options& options, std::string* error) {
    if (!writeSettingsFile(dir, "Config/Setup.json", demoSetupJson(options), error) ||
        !writeSettingsFile(dir, "Config/DefaultHotkeys.json", demoDefaultHotkeysJson(), error) ||
        !writeSettingsFile(dir, "Config/VsPlayer.json", demoPlayerOptionFile(), error) ||
        !writeSettingsFile(dir, "Config/VsServer.json", kEmptyOptionFile, error) ||
        !writeSettingsFile(dir, "Config/FilterItemList.txt", demoItemFilterList(), error) ||
        !writeSettingsFile(dir, "files.zrc", demoFilesIndex(), error))
        return false;
    for (const auto& [path, text] : kOtherTables)
        if (!writeSettingsFile(dir, path, text, error)) return false;
    for (const DemoSound& sound : demoSounds())
        if (!writeRootFile(std::filesystem::path(dir) / sound.path, demoToneWav(sound.milliseconds, sound.hertz),
                           error))
            return false;
    // The role's own keys, once the client saved them, stay as they are.
    if (options.writableDir.empty()) return true;
    const std::filesystem::path keys = std::filesystem::path(options.writableDir) / demoCustomKeysFileName();
    std::error_code ec;
    // With an error code exists() does not throw. If the check itself fails it returns false, and
    // the write below is tried and reports the outcome.
    if (std::filesystem::exists(keys, ec)) return true;
    return writeRootFile(keys, demoCustomKeysJson(), error);
}

}  // namespace demoroot
