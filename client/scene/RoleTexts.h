#pragma once
// Texts of the role selection: job and sex names, the clip name of a job and
// sex, the creation failure texts, the role-name rule and the intranet test of
// a gateway host.
#include <cstdint>
#include <string>

#include "core/ZRStringHelper.h"  // GetJobName, GetJobGenderLabel

// The one-character forms: "战", "法", "道", "无"; any other job the empty text.
std::string JobShortName(int32_t job);
// 0 "男", 1 "女", 9 "无"; any other value the empty text.
std::string SexText(int32_t sex);
// The text shown for a refused role creation.
std::string NewPlayerFailText(int32_t code);
// The text shown for a failed role query.
std::string QueryPlayerFailText(int32_t code);
// Empty when a name of the creation panel may be sent, else the refusal text.
// gbkLength is the name's length in GB18030 bytes; allowed is the word filter's
// verdict; limitName the "limit_name" setting.
std::string CheckNewRoleName(const std::string& nameUtf8, size_t gbkLength, bool allowed, bool limitName);
// Only digits and the CJK range U+4E00..U+9FA5, at least one character.
bool IsDigitOrHanziName(const std::u16string& name);
// True when the host text begins with one of the intranet prefixes.
bool IsIntranetHost(const std::string& host);
