/*
 * Cuts, tests and converts byte strings, and handles the folder paths written in them.
 * SplitByAnyOf is the base of the list readers, which convert its pieces to numbers, some after
 * Trim and a number test; SplitFixedWidth and HexToInt play the same parts for colour texts. Case
 * changes touch only the ASCII letters, so bytes above 127 stay as they are. No function keeps
 * state between calls.
 */
#include "core/ZRStringHelper.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/ZRLog.h"
#include "os/ProcessInfo.h"

namespace {
bool IsDelim(char c, const std::string& delims) { return delims.find(c) != std::string::npos; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The error_code overload does not throw for a file system error, so a missing or unreadable path
// simply counts as no folder.
bool IsDir(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}
}  // namespace

// Collects bytes in piece until a delimiter closes it. Empty pieces are dropped, so leading,
// trailing and doubled delimiters add nothing. Each byte of delims is a delimiter of its own. The
// result counts earlier elements too: with "pre" already in the vector, ",a,,b," adds two pieces
// and returns 3.
size_t SplitByAnyOf(std::vector<std::string>& out, const std::string& text, const std::string& delims) {
    if (text.empty() || delims.empty()) return 0;
    std::string piece;
    for (char c : text) {
        if (IsDelim(c, delims)) {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // The last piece has no delimiter after it, so the loop leaves it open.
    if (!piece.empty()) out.push_back(piece);
    return out.size();
}

size_t SplitIntsByAnyOf(std::vector<int32_t>& out, const std::string& text, const std::string& delims) {
    if (text.empty() || delims.empty()) return 0;
    std::vector<std::string> pieces;
    SplitByAnyOf(pieces, text, delims);
    for (const std::string& p : pieces) {
        std::string t = Trim(p);
        // A piece that is no integer is skipped here, while ParseIntListCsv reads it as 0.
        if (IsIntegerString(t)) out.push_back(std::atoi(t.c_str()));
    }
    return out.size();
}

size_t SplitFixedWidth(std::vector<std::string>& out, const std::string& text, size_t width) {
    out.clear();
    if (width == 0 || text.size() < width) return 0;
    for (size_t i = 0; i < text.size(); i += width) out.push_back(text.substr(i, width));
    return out.size();
}

// Works on two strings of equal length. In copy every separator becomes the first one, so a single
// find locates the end of the token; rest keeps the original bytes and supplies the results.
// "//a/b c" with the separators "/ " gives the token "a" and returns "b c".
std::string SplitFirstToken(const std::string& text, std::string& token, const std::string& separators) {
    token.clear();
    if (text.empty()) return std::string();
    if (separators.empty()) {
        token = text;
        return std::string();
    }
    const char first = separators[0];
    std::string copy = text;
    for (char& c : copy)
        if (IsDelim(c, separators)) c = first;
    std::string rest = text;
    size_t skip = 0;
    while (skip < copy.size() && copy[skip] == first) ++skip;
    // Both strings lose the same number of bytes, so a position found in copy stays valid in rest.
    copy.erase(0, skip);
    rest.erase(0, skip);
    size_t p = copy.find(first);
    // A text made of separators alone also ends here, with rest empty and so an empty token.
    if (p == std::string::npos) {
        token = rest;
        return std::string();
    }
    token = rest.substr(0, p);
    // Drops just the one separator that ended the token; further ones stay in front and are
    // skipped when the result is passed in again.
    return rest.substr(p + 1);
}

size_t ParseIntListCsv(const std::string& text, std::vector<int32_t>& out) {
    out.clear();
    if (text.empty()) return 0;
    std::vector<std::string> pieces;
    SplitByAnyOf(pieces, text, ",");
    // atoi gives 0 for a piece without a number: "1,,2,x" becomes 1, 2, 0, the empty piece having
    // been dropped by the split.
    for (const std::string& p : pieces) out.push_back(std::atoi(p.c_str()));
    return out.size();
}

cocos2d::Vec2 ParseVec2(const std::string& text) {
    std::vector<std::string> pieces;
    SplitByAnyOf(pieces, text, ",");
    // Pieces are not trimmed, so "1, 2" fails at its space and gives (0, 0), just as a wrong
    // number of pieces does.
    if (pieces.size() != 2 || !IsNumberString(pieces[0]) || !IsNumberString(pieces[1])) return cocos2d::Vec2(0, 0);
    return cocos2d::Vec2(std::strtof(pieces[0].c_str(), nullptr), std::strtof(pieces[1].c_str(), nullptr));
}

bool IntInListText(int32_t value, const std::string& list) {
    if (list.empty()) return false;
    std::vector<std::string> pieces;
    SplitByAnyOf(pieces, list, ",");
    for (const std::string& raw : pieces) {
        std::string piece = Trim(raw);
        if (IsIntegerString(piece)) {
            if (std::atoi(piece.c_str()) == value) return true;
            continue;
        }
        std::vector<std::string> parts;
        // Empty pieces are dropped by the split, so "5..9" and "5.9" both give 5 and 9.
        SplitByAnyOf(parts, piece, ".");
        if (parts.size() != 2) continue;
        std::string a = Trim(parts[0]), b = Trim(parts[1]);
        if (!IsIntegerString(a) || !IsIntegerString(b)) continue;
        int lo = std::atoi(a.c_str()), hi = std::atoi(b.c_str());
        // Both ends belong to the range, but it has to rise: "5..5" and "9..5" match nothing.
        if (lo < hi && value >= lo && value <= hi) return true;
    }
    return false;
}

namespace {
// Strips leading signs; false when nothing remains.
bool StripSigns(const std::string& text, size_t& pos) {
    pos = 0;
    while (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    return pos < text.size();
}
}  // namespace

// Accepts any run of leading signs followed by digits alone. A space fails the test, which is why
// the list readers trim a piece first.
bool IsIntegerString(const std::string& text) {
    size_t pos;
    if (text.empty() || !StripSigns(text, pos)) return false;
    for (size_t i = pos; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool IsNumberString(const std::string& text) {
    size_t pos;
    if (text.empty() || !StripSigns(text, pos)) return false;
    // A digit has to stand before the dot but none need follow it: ".5" fails, "1." passes.
    if (text[pos] == '.') return false;
    bool dot = false;
    for (size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '.') {
            if (dot) return false;
            dot = true;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

bool InRange(int64_t value, int64_t low, int64_t high) { return low <= value && value <= high; }

// A null or empty text equals nothing, not even itself, because that test comes before the pointer
// comparison. A positive count compares at most that many bytes, so "abcX" equals "abcY" for 3;
// zero or a negative count compares the whole texts.
bool StringEquals(const char* a, const char* b, int count, bool ignoreCase) {
    if (!a || !b || !*a || !*b) return false;
    if (a == b) return true;
    std::string sa(a), sb(b);
    if (ignoreCase) {
        for (char& c : sa) c = UpperAscii(c);
        for (char& c : sb) c = UpperAscii(c);
    }
    if (count > 0) return std::strncmp(sa.c_str(), sb.c_str(), static_cast<size_t>(count)) == 0;
    return sa == sb;
}

bool ContainsText(const char* needle, const char* haystack) {
    if (!needle || !haystack || !*needle || !*haystack) return false;
    return std::strstr(haystack, needle) != nullptr;
}

bool StringContains(const std::string& text, const std::string& part) {
    if (text.empty()) return false;
    return text.find(part) != std::string::npos;
}

std::string Trim(const std::string& text) {
    auto strip = [](const std::string& s, char c) {
        size_t b = 0, e = s.size();
        while (b < e && s[b] == c) ++b;
        while (e > b && s[e - 1] == c) --e;
        return s.substr(b, e - b);
    };
    // Spaces go first, then tabs, once each. A space uncovered by removing a tab therefore stays:
    // tab, space, a, space, tab becomes " a ".
    return strip(strip(text, ' '), '\t');
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to, bool ignoreCase) {
    // An empty search text would match forever; leave the text as it is.
    if (from.empty()) return text;
    std::string result = text;
    // The search runs in hay while result receives the output. Lowering keeps the length and both
    // strings get the same edits, so a position in hay is valid in result, which keeps its own
    // letter case.
    std::string hay = ignoreCase ? ToLowerCopy(text) : text;
    const std::string needle = ignoreCase ? ToLowerCopy(from) : from;
    const std::string toSearchForm = ignoreCase ? ToLowerCopy(to) : to;
    size_t pos = 0;
    while ((pos = hay.find(needle, pos)) != std::string::npos) {
        result.replace(pos, needle.size(), to);
        hay.replace(pos, needle.size(), toSearchForm);
        // Steps over the inserted text so that it is not searched again; replacing "a" by "aa" in
        // "aXa" ends with "aaXaa" instead of growing forever.
        pos += to.size();
    }
    return result;
}

std::string ToLowerCopy(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = LowerAscii(c);
    return out;
}

const char* StringToLowerInPlace(char* text) {
    if (!text || !*text) return "";
    for (char* p = text; *p; ++p) *p = LowerAscii(*p);
    return text;
}

// Both positions are byte indexes and included. On a high byte, the run of high bytes from first
// onward, or from last backward, is counted; an odd count means the position splits a pair. In
// "a", D6 D0, CE C4, "b", first = 2 sees three and moves to 3, while last = 1 sees one and moves
// to 0. The count relies on both bytes of a pair being above 126.
char* SubstrDbcs(char* dest, size_t destSize, const std::string& text, int first, int last) {
    if (!dest || destSize == 0) return dest;
    // Makes dest an empty text at once, which the return for an empty range below relies on.
    std::memset(dest, 0, destSize);
    const int len = static_cast<int>(text.size());
    auto high = [&](int i) { return static_cast<uint8_t>(text[static_cast<size_t>(i)]) > 126; };
    int start = first;
    if (first >= 0 && first < len) {
        if (high(first)) {
            int run = 0;
            for (int i = first; i < len && high(i); ++i) ++run;
            if (run % 2 == 1) ++start;
        }
    } else {
        // A position outside the text also moves one step before the clamps apply: first = -5
        // becomes -4, then 0.
        ++start;
    }
    int end = last;
    if (last >= 0 && last < len) {
        if (high(last)) {
            int run = 0;
            for (int i = last; i >= 0 && high(i); --i) ++run;
            if (run % 2 == 1) --end;
        }
    } else {
        --end;
    }
    // Keep within the real text and the destination.
    if (start < 0) start = 0;
    if (end > len - 1) end = len - 1;
    if (end < start) return dest;
    size_t count = static_cast<size_t>(end - start + 1);
    // Leaves one byte for the terminator: a dest of 3 bytes takes "ab" from "abcdef".
    if (count > destSize - 1) count = destSize - 1;
    std::memcpy(dest, text.data() + start, count);
    dest[count] = '\0';
    return dest;
}

// Lowering first lets one prefix test cover "0X" as well. Without the prefix, everything before
// the first hex digit is skipped, a minus sign included, so "#ff" gives 255 and "-5" gives 5.
// Reading stops at the first other character: "1g" gives 1.
int64_t HexToInt(const std::string& text) {
    std::string t = ToLowerCopy(text);
    if (t.empty()) return 0;
    if (t.size() > 2 && t.compare(0, 2, "0x") == 0) return std::strtoll(t.c_str(), nullptr, 16);
    size_t i = 0;
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    while (i < t.size() && !isHex(t[i])) ++i;
    if (i >= t.size()) return 0;
    return std::strtoll(t.c_str() + i, nullptr, 16);
}

uint32_t ParseHexColor(const std::string& text) {
    if (text.empty()) return 0;
    std::string t = text;
    if (t[0] == '#' || t[0] == '$') t.erase(0, 1);
    std::vector<std::string> parts;
    uint32_t comps[4] = {0, 0, 0, 255};
    if (t.size() == 3 || t.size() == 4) {
        SplitFixedWidth(parts, t, 1);
        // A short form doubles each digit, so "f" is read as "ff", 255.
        for (size_t i = 0; i < parts.size(); ++i)
            comps[i] = static_cast<uint32_t>(HexToInt(parts[i] + parts[i]) & 0xFF);
    } else if (t.size() == 6 || t.size() == 8) {
        SplitFixedWidth(parts, t, 2);
        for (size_t i = 0; i < parts.size(); ++i) comps[i] = static_cast<uint32_t>(HexToInt(parts[i]) & 0xFF);
    } else {
        return 0;
    }
    // The first component lands in the lowest byte: "#11223344" gives 0x44332211. With three
    // components the fourth keeps its 255, so "$102030" gives 0xFF302010.
    return comps[0] | (comps[1] << 8) | (comps[2] << 16) | (comps[3] << 24);
}

bool TruncateAtLastChar(std::string& text, char ch) {
    size_t p = text.rfind(ch);
    if (p == std::string::npos) return false;
    text.erase(p + 1);
    return true;
}

std::string GetDirectoryOfPath(const std::string& path) {
    size_t p = path.rfind('/');
    if (p == std::string::npos) {
        ZRLOG_BARE("不是一个有效路径！");
        return path;
    }
    return path.substr(0, p + 1);
}

std::string ParentDirectory(const std::string& path) {
    size_t p = path.rfind('\\');
    // A '/' counts only when there is no backslash at all: C:\a\b/c gives C:\a.
    if (p == std::string::npos) p = path.rfind('/');
    if (p == std::string::npos) return std::string();
    return path.substr(0, std::min<size_t>(p, 511));
}

std::string ProgramDirectory() {
    std::string folder = GetProgramFolder();
    if (folder.size() > 511) folder.resize(511);
    return folder;
}

// Climbs to the nearest existing folder by recursion and creates the missing ones on the way back.
// Success is judged by IsDir after the attempt, not by the result of the creation, so a folder
// that already exists counts as made.
bool MakeDirs(const std::string& path) {
    if (path.size() <= 1) return false;
    std::string p = path.substr(0, 511);
    // With the trailing separator left on, ParentDirectory would return the same folder instead of
    // the one above it.
    if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    if (p.empty()) return false;
    // Very short paths such as "C:" are only tested, never created; this also ends the climb near
    // a root.
    if (p.size() <= 3) return IsDir(p);
    if (IsDir(p)) return true;
    std::string parent = ParentDirectory(p);
    if (parent.empty()) return false;
    if (!IsDir(parent) && !MakeDirs(parent)) return IsDir(p);
    std::error_code ec;
    std::filesystem::create_directory(p, ec);
    return IsDir(p);
}

std::string GetJobName(int32_t job) {
    switch (job) {
        case 0: return "战士";
        case 1: return "法师";
        case 2: return "道士";
        case 99: return "无职业";
        default: return {};
    }
}

std::string GetJobGenderLabel(int32_t job, int32_t gender) {
    // Job 99 has a name but no label with a gender.
    if (job < 0 || job > 2) return {};
    return GetJobName(job) + (gender == 0 ? "男" : "女");
}

std::string DoubleToFixedText(double value) {
    // The first call has no buffer and only returns the length; the second writes. The extra byte
    // takes the terminator and the resize removes it again. 2 to the power of 100 needs 38
    // characters this way.
    const int n = std::snprintf(nullptr, 0, "%f", value);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", value);
    text.resize(static_cast<size_t>(n));
    return text;
}
