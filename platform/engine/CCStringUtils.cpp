/*
 * Hands UTF-8 and UTF-16 conversion to the textcodec functions and formats printf-style text,
 * using a stack buffer when the result is short.
 */
#include "engine/CCStringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "os/TextCodec.h"

namespace cocos2d {
namespace StringUtils {

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) { return textcodec::Utf8ToUtf16(utf8, outUtf16); }

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) { return textcodec::Utf16ToUtf8(utf16, outUtf8); }

std::string format(const char* fmt, ...) {
    if (fmt == nullptr) return std::string();
    char buffer[512];
    std::va_list args;
    va_start(args, fmt);
    std::va_list copy;
    // The first vsnprintf uses up args, so the second pass over long text needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    std::string result;
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
        result.assign(buffer, static_cast<size_t>(n));
    } else if (n >= 0) {
        // n leaves out the terminator: 511 characters fit the buffer, 512 need 513 bytes here.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), fmt, copy);
        result.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    return result;
}

}  // namespace StringUtils
}  // namespace cocos2d
