// Text encodings at the system's edges: UTF-8 inside, UTF-16 and the GBK family
// (GB18030, a superset of GBK) where files, peers or the system speak them.
// Every converter of the engine, the client core and the launcher is built on
// these, so all decode and reject the same sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textcodec {

constexpr char32_t kReplacement = 0xFFFD;

// One UTF-8 sequence at s[i]. True with cp set for a valid one (shortest form,
// no surrogate, at most U+10FFFF); len is the bytes to step over either way
// (for a broken sequence: up to the byte that broke it).
bool DecodeUtf8(std::string_view s, size_t i, char32_t& cp, size_t& len);
// Appends cp (at most U+10FFFF, not a surrogate) in UTF-8 / UTF-16.
void AppendUtf8(std::string& out, char32_t cp);
void AppendUtf16(std::u16string& out, char32_t cp);

bool IsValidUtf8(std::string_view text);

// Strict: false on the first invalid sequence or lone surrogate, out untouched.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view in, std::string& out);
// Lenient: each invalid sequence or lone surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16Lenient(std::string_view in);
std::string Utf16ToUtf8Lenient(std::u16string_view in);

// One iconv pass from fromName to toName into out (zeroed first, outSize bytes).
// 0 when every input byte was converted and flushed; -1 otherwise (unknown
// encoding, invalid or incomplete input, output too small).
int IconvConvert(const char* fromName, const char* toName, const char* in, size_t inLen, char* out,
                 size_t outSize);

// GBK to UTF-16. Strict: false and an empty out at the first invalid sequence.
// Otherwise each invalid byte becomes U+FFFD; the result says whether all was valid.
bool GbkToUtf16(std::string_view in, std::u16string& out, bool strict);

}  // namespace textcodec
