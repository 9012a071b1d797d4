#include "logic/ZRAttack.h"

#include "core/ZRDirection.h"

// The attack interval check compares with the game's millisecond clock (the
// process's elapsed time): the service starts at that clock, so the first
// attack waits one interval after the start and never for the epoch's count.
ZRAttack::ZRAttack() : ZRService(nullptr), m_nLastAttackTime(GetElapsedMs()) {}

ZRAttack::~ZRAttack() = default;
