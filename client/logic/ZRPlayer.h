#pragma once
// The character panel.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRPlayer : public ZRService {
public:
    ZRPlayer();
    ~ZRPlayer() override;

    std::string m_strInfo;
    std::string m_strExtra;
};
