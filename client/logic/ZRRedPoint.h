#pragma once
// Red dots.
#include <cstdint>

#include "core/ZRService.h"

class ZRRedPoint : public ZRService {
public:
    ZRRedPoint();
    ~ZRRedPoint() override;

    int32_t m_nCurrent = -1;
};
