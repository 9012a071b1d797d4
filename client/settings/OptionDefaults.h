#pragma once
// The client's own options: name, type, default and the file each is bound to,
// in registration order (player-file options first, then the unbound ones).
#include <cstddef>
#include <cstdint>

enum class OptionType : uint8_t { kBool, kInt, kString };

struct OptionDefault {
    const char* name;       // UTF-8
    OptionType type;
    int32_t value;          // bool (0/1) or int default
    const char* text;       // string default
    int32_t origin;         // 1 player file, 0 no file
};

extern const OptionDefault kOptionDefaults[];
extern const size_t kOptionDefaultCount;

// Palette indexes and labels of the rare-item colour list, in list order.
struct RareColourEntry {
    int32_t value;
    const char* dec;
};
extern const RareColourEntry kRareColours[8];
