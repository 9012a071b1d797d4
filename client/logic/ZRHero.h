#pragma once
// The hero.
#include <cstdint>

#include "core/ZRService.h"

class ZRHero : public ZRService {
public:
    ZRHero();
    ~ZRHero() override;

    bool m_bHeroPresent = false;
    // The server's hero switch: gates summoning and the energy bar.
    bool m_bHeroEnabled = false;
};
