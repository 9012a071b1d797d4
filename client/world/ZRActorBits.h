#pragma once
// Actor state bits and effect stages that several world sources test; one
// definition so the sources can share a unity batch.
#include <cstdint>

namespace actorbits {
inline constexpr uint32_t kStateTranslucent = 0x100;
inline constexpr uint32_t kStateRaised = 0x8000;
inline constexpr uint32_t kStateHealthNumber = 0x10000;
inline constexpr int32_t kStageStart = 0;
inline constexpr int32_t kStageEvent = 7;
// Animation frames unused this long are dropped from the frame caches.
inline constexpr uint32_t kFrameDropMs = 60000;
}  // namespace actorbits
