#pragma once
// Role texts the services below the scenes share: the job names and the
// validity test of a converted text before it goes into JSON.
#include <cstddef>
#include <cstdint>
#include <string>

// 0 "战士", 1 "法师", 2 "道士", 99 "无职业"; any other job the empty text.
std::string GetJobName(int32_t job);

// 0 when the bytes are not well-formed UTF-8 (continuation counts of the
// old five- and six-byte forms included), 1 when all are below 0x80 (an empty
// text too), 2 otherwise.
int32_t CheckUtf8Text(const char* bytes, size_t length);
inline int32_t CheckUtf8Text(const std::string& text) { return CheckUtf8Text(text.data(), text.size()); }
