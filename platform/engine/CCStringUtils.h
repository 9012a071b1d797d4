#pragma once
// Text helpers: UTF-8 <-> UTF-16 and printf-style formatting.
#include <string>

namespace cocos2d {
namespace StringUtils {

// Strict conversions. Characters outside the BMP become / come from surrogate
// pairs. Invalid input (bad or truncated UTF-8 sequences, overlong forms,
// encoded surrogates, values above U+10FFFF, unpaired surrogates in UTF-16)
// returns false and leaves the output unchanged. Empty input gives empty output.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);

// printf rules; any length.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace StringUtils
}  // namespace cocos2d
