#pragma once
// The player's automatic-hunting choices edited in the F12 window, kept across runs
// as the JSON text of the string option "CXX-挂机".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct HangUpSettings {
    std::array<uint8_t, 7> cbx{};             // check boxes
    std::array<bool, 10> swt{};               // switches
    std::vector<std::string> monster;         // monsters not to attack
    std::vector<std::string> player;          // players to leave alone
    int32_t skill_0 = 0;                      // skill ids, -1 none
    int32_t skill_1 = 0;
    std::vector<std::string> tips_item;       // item names marked in tips
    std::vector<std::string> tips_actor;      // actor names marked in tips

    // Compact JSON, members in ascending name order.
    std::string ToJson() const;
    // Overwrites the fields whose members are present and well formed; a text that
    // does not parse changes nothing.
    void FromJson(const std::string& text);
};
