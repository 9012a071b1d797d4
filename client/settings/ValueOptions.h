#pragma once
// The switches and numbers of the value system as most sources read them: a
// switch missing from the tables counts as on; without a value system every
// switch is off and every number 0. Sources name them inside their anonymous
// namespace (`using zrsvc::Option;`) so sources compiled in one batch share them.

#include <cstdint>

#include "settings/ValueSystem.h"

namespace zrsvc {

inline bool Option(const char* name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->GetBool(name, true);
}
inline bool OptionOn(const char* name) { return Option(name); }
inline int32_t IntOption(const char* name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr ? values->GetInt(name) : 0;
}

}  // namespace zrsvc
