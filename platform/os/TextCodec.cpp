/*
 * Converts between UTF-8, UTF-16 and GBK. DecodeUtf8 is the single judge of UTF-8: IsValidUtf8 and
 * both UTF-8 to UTF-16 converters step through their input by the length it reports. The strict
 * and lenient converters share one walk per direction and differ only in a flag that either stops
 * at a broken sequence or puts kReplacement in its place. The GBK and named-encoding conversions
 * go through iconv, with a descriptor opened and closed inside each call.
 */
#include "os/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace textcodec {

// Needs i < s.size(). len is at least 1 even on failure, so callers that add it always move
// forward; cp may hold a partial value when the result is false. Example: E4 B8 AD starts with
// 0x4, becomes 0x138 after B8 and 0x4E2D after AD.
bool DecodeUtf8(std::string_view s, size_t i, char32_t& cp, size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        len = 1;
        return true;
    }
    size_t need = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        len = 1;  // a continuation byte or 0xF8..0xFF as a lead byte
        return false;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            // The breaking byte is not part of len, so it is decoded afresh: in E4 41 the length
            // is 1 and the A survives.
            len = k;
            return false;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    len = need + 1;
    // min rejects overlong forms: C0 AF decodes to 0x2F, below 0x80. len already covers the whole
    // sequence, so a lenient walk writes one replacement for it.
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits
        // 0x200 give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 1;
        if (!DecodeUtf8(text, i, cp, len)) return false;
        i += len;
    }
    return true;
}

namespace {

// Walks UTF-8; strict stops at the first invalid sequence.
bool Utf8ToUtf16Walk(std::string_view in, std::u16string& out, bool strict) {
    // Enough for any input: a unit comes from at least one byte, and a surrogate pair from four.
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        char32_t cp = 0;
        size_t len = 1;
        if (!DecodeUtf8(in, i, cp, len)) {
            if (strict) return false;
            cp = kReplacement;
        }
        i += len;
        AppendUtf16(out, cp);
    }
    return true;
}

bool Utf16ToUtf8Walk(std::u16string_view in, std::string& out, bool strict) {
    // One unit needs at most three bytes; a surrogate pair needs four for its two units.
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i passes over the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict) return false;
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

}  // namespace

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
    std::u16string result;
    if (!Utf8ToUtf16Walk(in, result, true)) return false;
    // Swapped in only after the whole walk has passed, which keeps out unchanged on failure.
    out.swap(result);
    return true;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
    std::string result;
    if (!Utf16ToUtf8Walk(in, result, true)) return false;
    out.swap(result);
    return true;
}

std::u16string Utf8ToUtf16Lenient(std::string_view in) {
    std::u16string out;
    Utf8ToUtf16Walk(in, out, false);
    return out;
}

std::string Utf16ToUtf8Lenient(std::u16string_view in) {
    std::string out;
    Utf16ToUtf8Walk(in, out, false);
    return out;
}

int IconvConvert(const char* fromName, const char* toName, const char* in, size_t inLen, char* out,
                 size_t outSize) {
    iconv_t cd = iconv_open(toName, fromName);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    // The zeroes terminate the result as long as it is shorter than outSize; text that fills the
    // buffer exactly has no terminator. An unknown encoding returns before this, with out not
    // written.
    std::memset(out, 0, outSize);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inLen;
    char* outPtr = out;
    size_t outLeft = outSize;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    int result = 0;
    if (rc == static_cast<size_t>(-1)) result = -1;
    // Flush any shift state; an incomplete trailing sequence also counts as failure.
    if (result == 0 && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) result = -1;
    if (inLeft != 0) result = -1;
    iconv_close(cd);
    return result;
}

bool GbkToUtf16(std::string_view in, std::u16string& out, bool strict) {
    out.clear();
    // Naming the byte order keeps iconv from writing a byte order mark and fixes the order in
    // which the bytes are joined below.
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const size_t produced = buf.size() - dstLeft;
        // Output produced before an error is kept too, so this runs before r is examined.
        for (size_t k = 0; k + 1 < produced; k += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[k]) |
                                                (static_cast<unsigned char>(buf[k + 1]) << 8)));
        }
        if (r == static_cast<size_t>(-1)) {
            // The buffer was merely full; its content is already in out, and the next round reuses
            // it from the start.
            if (errno == E2BIG) continue;
            ok = false;
            if (strict) break;
            out.push_back(static_cast<char16_t>(kReplacement));
            if (errno == EINVAL) break;  // incomplete sequence at the end
            // iconv leaves src at the offending byte, so without this step the loop would meet the
            // same error forever.
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    if (strict && !ok) out.clear();
    return ok;
}

}  // namespace textcodec
