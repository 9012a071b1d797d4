#include "logic/ZRHeroBag.h"

ZRHeroBag::ZRHeroBag() : ZRService(nullptr), m_slots(40, "英雄背包格子") {}

ZRHeroBag::~ZRHeroBag() = default;
