/*
 * Converts text between GB18030, UTF-8 and UTF-16, checks run-time format patterns and converts
 * numbers. The iconv-based conversions share one shape: empty input returns early, a zero-filled
 * buffer is sized as a multiple of the input, and the result is cut at the first zero.
 */
#include "core/ZRText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>


namespace {

// The converter reports no output length, so the first zero marks the end. A zero inside the text
// therefore cuts it there too.
std::string BytesUpToZero(const std::vector<char>& buf) {
    size_t n = 0;
    while (n < buf.size() && buf[n] != '\0') ++n;
    return std::string(buf.data(), n);
}

// Units are built low byte first, so 2D 4E gives 0x4E2D. The uint8_t casts keep bytes above 0x7F
// from sign-extending into the high half.
std::u16string Utf16LeUpToZero(const std::vector<char>& buf) {
    std::u16string out;
    for (size_t i = 0; i + 1 < buf.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(buf[i]) |
                                              (static_cast<uint8_t>(buf[i + 1]) << 8));
        if (unit == 0) break;
        out.push_back(unit);
    }
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string text) {
    if (text.empty()) return std::string();
    // The extra byte stays zero and ends the text.
    std::vector<char> buf(text.size() * 6 + 1, 0);
    if (IconvConvert("GB18030", "UTF-8", text.data(), text.size(), buf.data(), buf.size()) != 0) return text;
    return BytesUpToZero(buf);
}

std::string Utf8ToGbk(std::string text) {
    if (text.empty()) return std::string();
    std::vector<char> buf(text.size() * 4 + 1, 0);
    if (IconvConvert("UTF-8", "GB18030//IGNORE", text.data(), text.size(), buf.data(), buf.size()) != 0) return text;
    return BytesUpToZero(buf);
}

std::u16string GbkToWide(std::string text) {
    if (text.empty()) return std::u16string();
    std::vector<char> buf(text.size() * 4 + 2, 0);
    if (IconvConvert("GB18030", "UTF-16LE//IGNORE", text.data(), text.size(), buf.data(), buf.size()) != 0)
        return std::u16string();
    return Utf16LeUpToZero(buf);
}

std::string WideToUtf8ViaIconv(std::u16string text) {
    size_t units = 0;
    while (units < text.size() && text[units] != 0) ++units;
    if (units == 0) return std::string();
    std::vector<char> in(units * 2);
    for (size_t i = 0; i < units; ++i) {
        // Splitting the units by hand gives little-endian bytes whatever the byte order of the
        // host.
        in[2 * i] = static_cast<char>(text[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>((text[i] >> 8) & 0xFF);
    }
    std::vector<char> buf(units * 14 + 1, 0);
    if (IconvConvert("UTF-16LE", "UTF-8//IGNORE", in.data(), in.size(), buf.data(), buf.size()) != 0)
        return std::string();
    return BytesUpToZero(buf);
}

std::u16string Utf8ToWide(std::string text) {
    std::u16string out;
    if (text.empty()) return out;
    if (!textcodec::Utf8ToUtf16(text, out)) return std::u16string();
    return out;
}

std::string WideToUtf8(std::u16string text) {
    size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) text.resize(zero);
    std::string out;
    if (text.empty()) return out;
    if (!textcodec::Utf16ToUtf8(text, out)) return std::string();
    return out;
}

// Judges sizes, not syntax: a malformed pattern may pass here and is then refused by the
// formatter.
bool PatternFieldsBounded(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            ++i;  // an escaped brace
            continue;
        }
        const size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) return true;  // the formatter refuses it
        // For "{0:{1}}" the first closing brace belongs to the inner field, so this piece is
        // "0:{1" and its brace reveals the nested width.
        const std::string_view field = pattern.substr(i + 1, close - i - 1);
        if (field.find('{') != std::string_view::npos) return false;  // a width or precision from an argument
        const size_t colon = field.find(':');
        if (colon != std::string_view::npos) {
            // Every number after the colon (fill, width, precision) within the bound.
            long long number = -1;
            for (size_t k = colon + 1; k <= field.size(); ++k) {
                const char c = k < field.size() ? field[k] : '\0';
                if (c >= '0' && c <= '9') {
                    number = (number < 0 ? 0 : number) * 10 + (c - '0');
                    // Testing after each digit also prevents overflow: the number is at most 1024
                    // before the next digit, so it never exceeds 10249.
                    if (number > kMaxPatternFieldWidth) return false;
                } else {
                    number = -1;
                }
            }
        }
        i = close;
    }
    return true;
}

std::string IntToString(int value) { return fmt::format("{}", value); }
std::string Int64ToString(int64_t value) { return fmt::format("{}", value); }

int StringToIntOr(const std::string& text, int defaultValue) {
    if (text.empty()) return defaultValue;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll saturates at the 64-bit limits itself, so even longer digit strings end up at these
    // bounds.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    // Text without leading digits gives 0, not the default.
    return static_cast<int>(v);
}

float StringToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
