#pragma once
// Process-wide tables built before the program entry and destroyed after it
// (static objects: constructed in source order, destroyed in reverse order).
// These carry the program's vocabulary; the other subsystems keep their own
// process-wide records beside their code.
#include <cstdint>
#include <random>
#include <string>

#include "core/XLCellReadWrap.h"
#include "core/ZRTiming.h"

struct ZRDesignSize {
    int32_t width;
    int32_t height;
};
// Indexed by the launch parameters' resolution index 0..17.
extern const ZRDesignSize DesignResolutionTable[18];

extern const char* const ActorActionNames[11];
// The item workbook headers are the workbook reader's own list.
inline const std::array<std::string_view, 27>& ItemWorkbookHeaders = kItemWorkbookHeaders;

extern const char* const MeridianChannelNames[4];
extern const char* const MeridianAcupointNames[20];
extern const char* const MeridianComboNames[12];
extern const char* const MeridianLevelTexts[7];
extern const char* const MeridianAttributeTexts[12];
struct MeridianSegment {
    int32_t channel;
    int32_t x1, y1, x2, y2;
};
constexpr int kMeridianSegmentCount = 39;
extern const MeridianSegment MeridianChannelLayout[kMeridianSegmentCount];

extern const char* const ColorNameTexts[8];

// 256 distinct symbols; the symbol for byte b is the unit at index b.
extern const char16_t StoredValueAlphabet[256];

// The auto-hunt controller's generator: MT19937 with the standard seed 5489.
std::mt19937& GetAutoHuntRandom();

// Seven texts, empty at start.
extern std::string g_SevenTexts[7];
