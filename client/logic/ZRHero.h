#pragma once
// The hero.
#include <cstdint>

#include "core/ZRService.h"

class ZRHero : public ZRService {
public:
    ZRHero();
    ~ZRHero() override;

    bool m_bHeroPresent = false;
};
