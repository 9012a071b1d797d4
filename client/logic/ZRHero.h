#pragma once
// The hero system switch of the server's configuration (seventh byte of 1703251).
#include <cstdint>

#include "core/ZRService.h"

class ZRHero : public ZRService {
public:
    ZRHero();
    ~ZRHero() override;
    // The one service of the running program (the last one built).
    static ZRHero* GetInstance();
    static bool IsHeroSystem() { return GetInstance() != nullptr && GetInstance()->m_bHeroEnabled; }

    // False until the first configuration message.
    bool m_bHeroEnabled = false;
};
