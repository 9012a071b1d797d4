#pragma once
// The validity test of a converted text before it goes into JSON (shared by
// the services below the scenes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZRStringHelper.h"  // GetJobName

// 0 when the bytes are not well-formed UTF-8 (continuation counts of the
// old five- and six-byte forms included), 1 when all are below 0x80 (an empty
// text too), 2 otherwise.
int32_t CheckUtf8Text(const char* bytes, size_t length);
inline int32_t CheckUtf8Text(const std::string& text) { return CheckUtf8Text(text.data(), text.size()); }
