#include "logic/ZRAttack.h"

#include "core/ZRDirection.h"

ZRAttack::ZRAttack() : ZRService(nullptr), m_nCreateTime(GetSystemTicks(true)) {}

ZRAttack::~ZRAttack() = default;
