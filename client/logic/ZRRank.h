#pragma once
// Ranking.
#include <cstdint>

#include "core/ZRService.h"

class ZRRank : public ZRService {
public:
    ZRRank();
    ~ZRRank() override;

    bool m_bFirstOpen = true;
};
