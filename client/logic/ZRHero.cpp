/*
 * Keeps a pointer to the newest ZRHero and clears it when that object dies.
 */
#include "logic/ZRHero.h"

namespace {
ZRHero* g_pHeroService = nullptr;
}  // namespace

ZRHero::ZRHero() : ZRService(nullptr) { g_pHeroService = this; }

ZRHero::~ZRHero() {
    if (g_pHeroService == this) g_pHeroService = nullptr;
}

ZRHero* ZRHero::GetInstance() { return g_pHeroService; }
