#pragma once
// Attack requests, and the three times that pace attacks, spells and clicks
// on non-player characters.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRAttack : public ZRService {
public:
    ZRAttack();
    ~ZRAttack() override;

    std::string m_strText;
    // The last committed spell request (the protocol's spell interval check).
    uint32_t m_nLastSpellTime = 0;
    // The last click request on a non-player character (0: none yet).
    uint32_t m_nLastClickTime = 0;
    // The last committed attack (the protocol's attack interval check); the
    // game's millisecond clock when the service is built.
    uint32_t m_nLastAttackTime;
    bool m_bCutMeat = false;  // continuous butchering of a corpse
};
