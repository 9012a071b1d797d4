#pragma once
// The zodiac box.
#include <cstdint>

#include "core/ZRService.h"
#include <array>

class ZRZodiac : public ZRService {
public:
    ZRZodiac();
    ~ZRZodiac() override;

    std::array<int32_t, 12> m_anSlots{};
    std::array<int32_t, 12> m_anLevels{};
    std::array<int32_t, 12> m_anStates{};
};
