#pragma once
// Attack requests.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRAttack : public ZRService {
public:
    ZRAttack();
    ~ZRAttack() override;

    std::string m_strText;
    int64_t m_nCreateTime;  // milliseconds of system time at construction
    bool m_bCutMeat = false;  // continuous butchering of a corpse
};
