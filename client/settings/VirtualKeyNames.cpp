/*
 * Translates between key codes and their display names through one table built at compile time and
 * indexed by code. Code to name is a plain index; name to code is a scan from code 0 upwards that
 * ignores ASCII case. Codes without a name hold null text and length 0, and both lookups depend on
 * that.
 */
#include "settings/VirtualKeyNames.h"

#include <array>

namespace {

constexpr std::array<VirtualKeyNameEntry, kVirtualKeyNameCount> BuildTable() {
    std::array<VirtualKeyNameEntry, kVirtualKeyNameCount> t{};
    for (auto& e : t) e = {nullptr, 0};
    // Lengths are counted in bytes, not characters, with a loop because strlen is not usable in a
    // constant expression. A code outside the array would stop the build, as the table is
    // evaluated by the compiler.
    auto set = [&t](int code, const char* name) {
        size_t n = 0;
        while (name[n] != '\0') ++n;
        t[code] = {name, n};
    };
    set(0, "NONE");
    set(1, "鼠标左键");
    set(2, "鼠标右键");
    set(4, "鼠标中键");
    set(5, "鼠标侧键1");
    set(6, "鼠标侧键2");
    set(8, "BACKSPACE");
    set(9, "TAB");
    set(13, "ENTER");
    set(16, "SHIFT");
    set(17, "CTRL");
    set(18, "ALT");
    set(19, "PAUSE");
    set(20, "CAPS LOCK");
    set(27, "ESC");
    set(32, "SPACE");
    set(33, "PAGE UP");
    set(34, "PAGE DOWN");
    set(35, "END");
    set(36, "HOME");
    set(37, "←");
    set(38, "↑");
    set(39, "→");
    set(40, "↓");
    set(44, "PRINT SCREEN");
    set(45, "INSERT");
    set(46, "DELETE");
    const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i) set(48 + i, digits[i]);
    const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Letters sit at their ASCII codes, 65 for A to 90 for Z.
    for (int i = 0; i < 26; ++i) set(65 + i, letters[i]);
    set(91, "左WIN键");
    set(92, "右WIN键");
    set(93, "FN");
    const char* numpad[] = {"NUM 0", "NUM 1", "NUM 2", "NUM 3", "NUM 4",
                            "NUM 5", "NUM 6", "NUM 7", "NUM 8", "NUM 9"};
    for (int i = 0; i < 10; ++i) set(96 + i, numpad[i]);
    set(106, "*");
    set(107, "+");
    set(108, "ENTER SMALL");
    set(109, "-");
    set(110, ".");
    set(111, "/");
    const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // F1 is 112, so F12 lands on 123.
    for (int i = 0; i < 12; ++i) set(112 + i, fkeys[i]);
    set(144, "NUM LOCK");
    set(145, "SCROLL LOCK");
    set(160, "左SHIFT");
    set(161, "右SHIFT");
    set(162, "左CTR");
    set(163, "右CTR");
    set(164, "左ALT");
    set(165, "右ALT");
    set(173, "静音");
    set(174, "音量加");
    set(175, "音量减");
    set(186, ";");
    set(187, "=");
    set(189, "-");
    set(191, "?");
    set(192, "`");
    set(219, "[");
    set(220, "\\");
    set(221, "]");
    set(222, "'");
    return t;
}

// Bytes outside A to Z pass unchanged, so the Chinese names must match byte for byte.
unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

constexpr std::array<VirtualKeyNameEntry, kVirtualKeyNameCount> VirtualKeyNames = BuildTable();

// Returns the lowest matching code: "-" is stored at 109 and 189 and gives 109, so 189 does not
// survive a round trip. The text needs no terminator.
int32_t KeyNameToCode(const char* text, size_t length) {
    // Without the length check an empty text would match the first unnamed slot and return 3.
    if (length == 0 || text == nullptr) return -1;
    for (int code = 0; code < kVirtualKeyNameCount; ++code) {
        const VirtualKeyNameEntry& e = VirtualKeyNames[code];
        // Also keeps the null text of unnamed slots from being read, as their length 0 never
        // equals a non-zero length.
        if (e.length != length) continue;
        bool same = true;
        for (size_t i = 0; i < length; ++i) {
            if (FoldAscii(static_cast<unsigned char>(e.text[i])) != FoldAscii(static_cast<unsigned char>(text[i]))) {
                same = false;
                break;
            }
        }
        if (same) return code;
    }
    return -1;
}

VirtualKeyNameEntry VirtualKeyName(uint32_t code) {
    // A negative code converted to unsigned becomes huge and is refused here. Unnamed codes give
    // the same null result, so callers must test the text.
    if (code >= static_cast<uint32_t>(kVirtualKeyNameCount)) return {nullptr, 0};
    return VirtualKeyNames[code];
}
