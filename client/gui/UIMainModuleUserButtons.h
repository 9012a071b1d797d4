#pragma once
// The server's own buttons and timed buff icons on the main screen: the
// parsed form of one create entry of the user-button message and the text
// helpers its fields go through.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UserButtonFields {
    bool draggable = false;
    int32_t id = -1;
    int32_t normalImage = 0, overImage = 0, downImage = 0;
    uint32_t location = 0;
    int32_t x = 0, y = 0;
    std::string_view imageLib;
    std::string_view title;      // UTF-8
    std::string_view hoverText;  // as received
    std::string_view command;    // as received

    void Reset() { *this = UserButtonFields(); }
};

// A decimal number with leading blanks and one sign; saturates at the 32-bit
// limits; without digits, the fallback.
int32_t ParseUserButtonNumber(std::string_view text, int32_t fallback);
// The hover text shown for a button: its button-text conversion, trimmed and
// wrapped in "``"; empty when nothing is left.
std::string BuildUserButtonHoverText(const std::string& gbkText);

// What one entry asks for. `converted` are the UTF-8 forms of `received`
// (same count, at least one). Skin library names are looked up by index
// through `skinName` (empty when the index is outside the list) and kept in
// `holder` so the cfg can point at them. Returns false for an unknown
// command word.
bool ParseUserButtonEntry(const std::vector<std::string>& received, const std::vector<std::string>& converted,
                          std::string (*skinName)(int32_t index), std::string& holder, UserButtonFields& cfg);
