#include "logic/ZRHero.h"

ZRHero::ZRHero() : ZRService(nullptr) {}

ZRHero::~ZRHero() = default;
