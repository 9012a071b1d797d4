#pragma once
// Names of the Windows virtual-key codes 0-222, as hot keys are written and shown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct VirtualKeyNameEntry {
    const char* text;  // null for a code without a name
    size_t length;     // bytes, 0 for a code without a name
};

constexpr int kVirtualKeyNameCount = 223;

// Indexed by virtual-key code; codes without a name hold {nullptr, 0}.
extern const std::array<VirtualKeyNameEntry, kVirtualKeyNameCount> VirtualKeyNames;

// The code whose name equals the text (ASCII letters compared without case), the
// lowest code when two share a name; -1 for an empty or unknown name. The text
// needs no terminator.
int32_t KeyNameToCode(const char* text, size_t length);
inline int32_t KeyNameToCode(std::string_view text) { return KeyNameToCode(text.data(), text.size()); }

// The entry for codes up to 222; an empty entry above.
VirtualKeyNameEntry VirtualKeyName(uint32_t code);
