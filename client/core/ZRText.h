#pragma once
// Text at the edges: GB18030 (servers, console), UTF-16 (window texts) and UTF-8
// inside. Conversions use glibc iconv; UTF-16 is handled as UTF-16LE so characters
// outside the Basic Multilingual Plane survive as surrogate pairs.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "os/TextCodec.h"

// 0 on success, -1 when the converter cannot be opened, the input is invalid or
// the output buffer is too small. The output buffer is cleared first.
using textcodec::IconvConvert;

std::string GbkToUtf8(std::string text);          // failure: the input unchanged
std::string Utf8ToGbk(std::string text);          // failure: the input unchanged
std::u16string GbkToWide(std::string text);       // failure: empty
std::string WideToUtf8ViaIconv(std::u16string text); // up to the first zero unit; failure: ""
std::u16string Utf8ToWide(std::string text);      // failure: empty
std::string WideToUtf8(std::u16string text);      // up to the first zero unit; failure: ""

// printf-style formatting into a byte string (type-safe through fmt). A format
// the formatter rejects gives an empty text.
template <typename... Args>
void FormatToString(std::string& out, const char* format, const Args&... args) {
    try {
        out = fmt::sprintf(format, args...);
    } catch (const std::exception&) {
        out.clear();
    }
}

// A "{}" pattern read at run time (settings, data tables) names no field wider
// or more precise than this, nor one whose width an argument gives: a
// "{:<2147483647}" in a file would otherwise ask for gigabytes.
constexpr int kMaxPatternFieldWidth = 1024;
bool PatternFieldsBounded(std::string_view pattern);

// The run-time pattern filled with the values; none when a field is unbounded
// (above) or the formatter refuses the pattern.
template <typename... Args>
std::optional<std::string> FormatRuntimePattern(std::string_view pattern, const Args&... args) {
    if (!PatternFieldsBounded(pattern)) return std::nullopt;
    try {
        return fmt::format(fmt::runtime(pattern), args...);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string IntToString(int value);
std::string Int64ToString(int64_t value);
// Base-10 by strtol rules (leading blanks and sign, stops at the first non-digit);
// the default for an empty text; values beyond 32 bits saturate.
int StringToIntOr(const std::string& text, int defaultValue);
float StringToFloat(const std::string& text);
