/*
 * Makes altered copies of byte inputs from a seed and a number, and reads the inputs and
 * dictionary words they are made from. At picks an input, then applies a few random edits to it in
 * place, each one a small function that shares the same byte vector and random stream. Since every
 * draw moves that stream on, adding, dropping or reordering a single draw changes the mutants a
 * given seed yields. The readers append to the caller's vectors and stop at the first failure with
 * a reason in error.
 */
#include "FuzzMutants.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace fs = std::filesystem;

namespace fuzzmutants {
namespace {

// splitmix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    size_t Below(size_t n) { return size_t(Next() % n); }
    bool OneIn(size_t n) { return Below(n) == 0; }

private:
    uint64_t m_state;
};

// Values at the edges of the 1, 2, 4 and 8 byte ranges. ChangeBinaryInteger keeps only the low
// bytes that fit its width, so 0x100 written as one byte becomes 0.
const uint64_t kInteresting[] = {0,    1,    2,     0x7F,       0x80,       0xFF,       0x100,     0x7FFF,
                                 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000,
                                 0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF};

void EraseBytes(Bytes& d, Rng& rng) {
    if (d.empty()) return;
    const size_t at = rng.Below(d.size());
    // At most 16 bytes and never past the end: with 10 bytes and at = 7, n is 1 to 3. The whole
    // input may go, so the other edits must cope with an empty d.
    const size_t n = 1 + rng.Below(std::min<size_t>(d.size() - at, 16));
    d.erase(d.begin() + long(at), d.begin() + long(at + n));
}

void InsertBytes(Bytes& d, Rng& rng, size_t maxLen) {
    // Must be >= and not ==: a longer written number may already have taken d past maxLen, and the
    // subtraction for room would then wrap to a huge value.
    if (d.size() >= maxLen) return;
    const size_t at = rng.Below(d.size() + 1);
    const bool repeated = rng.OneIn(2);
    const size_t room = maxLen - d.size();
    // Either a run of 3 to 128 equal bytes or 1 to 4 independent ones, cut to the room left.
    const size_t n = std::min(room, repeated ? 3 + rng.Below(126) : 1 + rng.Below(4));
    const uint8_t fill = rng.OneIn(2) ? uint8_t(rng.Next()) : (rng.OneIn(2) ? 0x00 : 0xFF);
    Bytes add(n, fill);
    if (!repeated)
        for (uint8_t& b : add) b = uint8_t(rng.Next());
    d.insert(d.begin() + long(at), add.begin(), add.end());
}

void ChangeByte(Bytes& d, Rng& rng) {
    if (d.empty()) return;
    uint8_t& b = d[rng.Below(d.size())];
    if (rng.OneIn(2))
        b ^= uint8_t(1u << rng.Below(8));
    else
        b = uint8_t(rng.Next());
}

void ShuffleBytes(Bytes& d, Rng& rng) {
    if (d.size() < 2) return;
    // Leaves at least one byte after the start, so two can be swapped. With 10 bytes and at = 8, n
    // is exactly 2; elsewhere it reaches 8 at most.
    const size_t at = rng.Below(d.size() - 1);
    const size_t n = 2 + rng.Below(std::min<size_t>(d.size() - at - 1, 7));
    // Fisher-Yates from the back: each place swaps with itself or an earlier one, so the order may
    // also come out unchanged.
    for (size_t i = n - 1; i > 0; --i) std::swap(d[at + i], d[at + rng.Below(i + 1)]);
}

void ChangeBinaryInteger(Bytes& d, Rng& rng) {
    static const size_t kWidths[] = {1, 2, 4, 8};
    const size_t width = kWidths[rng.Below(4)];
    if (d.size() < width) return;
    const size_t at = rng.Below(d.size() - width + 1);
    uint64_t value = 0;
    const bool bigEndian = rng.OneIn(2);
    // Reads the bytes in a drawn byte order; the write below uses the same order, so only the
    // value changes. Big-endian 00 FF reads as 255, and adding 1 writes 01 00.
    for (size_t i = 0; i < width; ++i) value |= uint64_t(d[at + i]) << (8 * (bigEndian ? width - 1 - i : i));
    switch (rng.Below(3)) {
        case 0: value = kInteresting[rng.Below(std::size(kInteresting))]; break;
        case 1: value += 1 + rng.Below(16); break;
        // Unsigned arithmetic wraps: 0 minus 1 in two bytes is written as FF FF.
        default: value -= 1 + rng.Below(16); break;
    }
    for (size_t i = 0; i < width; ++i) d[at + i] = uint8_t(value >> (8 * (bigEndian ? width - 1 - i : i)));
}

// A written number (a run of digits) becomes another.
void ChangeTextInteger(Bytes& d, Rng& rng) {
    if (d.empty()) return;
    // The search goes forward from a random place, so it can start inside a run: landing on the 3
    // of "1234" replaces "34" and keeps "12". With no digit from there on, nothing changes.
    size_t at = rng.Below(d.size());
    while (at < d.size() && (d[at] < '0' || d[at] > '9')) ++at;
    if (at == d.size()) return;
    size_t end = at;
    while (end < d.size() && d[end] >= '0' && d[end] <= '9') ++end;
    static const char* const kNumbers[] = {"0", "1", "-1", "255", "256", "65535", "65536", "2147483647",
                                           "2147483648", "-2147483648", "4294967295", "99999999999999999999"};
    // The replacement may be longer than the digits it replaces, and no limit is applied here; At
    // trims the result after the last edit.
    const std::string text = rng.OneIn(3) ? std::to_string(rng.Next() % 100000) : kNumbers[rng.Below(std::size(kNumbers))];
    d.erase(d.begin() + long(at), d.begin() + long(end));
    d.insert(d.begin() + long(at), text.begin(), text.end());
}

void CopyPart(Bytes& d, Rng& rng, size_t maxLen) {
    if (d.empty()) return;
    const size_t from = rng.Below(d.size());
    const size_t n = 1 + rng.Below(std::min<size_t>(d.size() - from, 64));
    // Copied out first, because inserting a range of a vector into itself is not allowed and an
    // overlapping overwrite could spoil the source.
    const Bytes part(d.begin() + long(from), d.begin() + long(from + n));
    // Overwrites when the coin says so or when an insertion would pass maxLen. As n is at most
    // d.size(), the overwrite fits.
    if (rng.OneIn(2) || d.size() + n > maxLen) {
        const size_t to = rng.Below(d.size() - n + 1);
        std::copy(part.begin(), part.end(), d.begin() + long(to));
    } else {
        d.insert(d.begin() + long(rng.Below(d.size() + 1)), part.begin(), part.end());
    }
}

// The head of this input and the tail of another.
void CrossOver(Bytes& d, const Bytes& other, Rng& rng, size_t maxLen) {
    // Both cuts may fall at either end, so the result can be empty or one side whole. Keeping 2 of
    // "abcdef" and taking "12345" from 3 gives "ab45".
    const size_t keep = rng.Below(d.size() + 1);
    const size_t from = rng.Below(other.size() + 1);
    d.resize(keep);
    d.insert(d.end(), other.begin() + long(from), other.end());
    if (d.size() > maxLen) d.resize(maxLen);
}

void PutWord(Bytes& d, const std::string& word, Rng& rng, size_t maxLen) {
    if (word.empty()) return;
    // A word longer than d cannot overwrite and is inserted instead. If it does not fit under
    // maxLen either, d stays as it is.
    if (rng.OneIn(2) && d.size() >= word.size()) {
        const size_t at = rng.Below(d.size() - word.size() + 1);
        std::copy(word.begin(), word.end(), d.begin() + long(at));
    } else if (d.size() + word.size() <= maxLen) {
        d.insert(d.begin() + long(rng.Below(d.size() + 1)), word.begin(), word.end());
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadFile(const fs::path& path, Bytes& out, std::string& error) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return false;
    }
    // Checked before the read, so an oversized file is never loaded into memory.
    if (size > kMaxLength) {
        error = path.string() + " is longer than " + std::to_string(kMaxLength) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    // Catches a file whose size could be asked but which could not be opened.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

}  // namespace

MutantSource::MutantSource(std::vector<Bytes> inputs, std::vector<std::string> words, uint64_t seed)
    : m_inputs(std::move(inputs)), m_words(std::move(words)), m_seed(seed), m_maxLength(4096) {
    // Reads m_inputs, since the parameter has been moved from.
    for (const Bytes& in : m_inputs) m_maxLength = std::max(m_maxLength, in.size());
    m_maxLength = std::min(m_maxLength, kMaxLength);
}

// The index is multiplied by an odd constant, which is one-to-one modulo 2^64, so no two indices
// start from the same generator state. Nothing is kept between calls, so mutants can be asked for
// in any order.
Bytes MutantSource::At(uint64_t index) const {
    // Each mutant its own stream: one can be made again alone from its number.
    Rng rng(Rng(m_seed).Next() ^ (index * 0xD1B54A32D192ED03ull));
    const size_t maxLen = m_maxLength;
    Bytes d;
    if (m_inputs.empty()) {
        // Without inputs: a few random bytes to start from.
        d.resize(1 + rng.Below(64));
        for (uint8_t& b : d) b = uint8_t(rng.Next());
    } else {
        d = m_inputs[rng.Below(m_inputs.size())];
    }
    // Only an input longer than kMaxLength is cut here, as m_maxLength otherwise covers the
    // longest one.
    if (d.size() > maxLen) d.resize(maxLen);
    const size_t edits = 1 + rng.Below(5);
    for (size_t e = 0; e < edits; ++e) {
        // The eleventh choice exists only when there are words, so the default case never draws
        // from an empty list. Byte changes hold two numbers and come up twice as often as each
        // other edit.
        switch (rng.Below(m_words.empty() ? 10 : 11)) {
            case 0: EraseBytes(d, rng); break;
            case 1: InsertBytes(d, rng, maxLen); break;
            case 2:
            case 3: ChangeByte(d, rng); break;
            case 4: ShuffleBytes(d, rng); break;
            case 5: ChangeBinaryInteger(d, rng); break;
            case 6: ChangeTextInteger(d, rng); break;
            case 7: CopyPart(d, rng, maxLen); break;
            case 8:
                if (!m_inputs.empty()) CrossOver(d, m_inputs[rng.Below(m_inputs.size())], rng, maxLen);
                break;
            case 9:
                if (!d.empty()) d.resize(rng.Below(d.size()));
                break;
            default: PutWord(d, m_words[rng.Below(m_words.size())], rng, maxLen); break;
        }
    }
    if (d.size() > maxLen) d.resize(maxLen);  // a longer written number
    // The fuzzer takes no empty input from a mutator (it would ask again):
    // every number is one run.
    if (d.empty()) d.push_back(uint8_t(rng.Next()));
    return d;
}

bool ParseDictionary(const std::string& text, std::vector<std::string>& words, std::string& error) {
    size_t lineNo = 0, pos = 0;
    while (pos <= text.size()) {
        // A last line without a line end finds npos, which the minimum turns into the end of the
        // text.
        const size_t end = std::min(text.find('\n', pos), text.size());
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        // Text before the first quote is passed over, which is how an optional name= is accepted.
        // The last quote closes the word, so escaped quotes lie inside it.
        const size_t open = line.find('"', first);
        const size_t close = line.find_last_of('"');
        const auto bad = [&] {
            error = "dictionary line " + std::to_string(lineNo) + " is not a quoted word";
            return false;
        };
        if (open == std::string::npos || close == open) return bad();
        if (line.find_first_not_of(" \t\r", close + 1) != std::string::npos) return bad();
        std::string word;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\') {
                word.push_back(line[i]);
                continue;
            }
            // A backslash right before the closing quote has nothing to escape, as in "abc\".
            if (i + 1 >= close) return bad();
            const char next = line[++i];
            if (next == '\\' || next == '"') {
                word.push_back(next);
            } else if (next == 'x' && i + 2 < close && HexValue(line[i + 1]) >= 0 && HexValue(line[i + 2]) >= 0) {
                // Two hex digits make one byte: \x4B gives 4 * 16 + 11 = 75, the letter K.
                word.push_back(char(HexValue(line[i + 1]) * 16 + HexValue(line[i + 2])));
                i += 2;
            } else {
                return bad();
            }
        }
        // Words are added as they are read, so those before a bad line stay in the vector when the
        // parse fails.
        words.push_back(std::move(word));
        if (end == text.size()) break;
    }
    return true;
}

bool ReadInputList(const std::string& listFile, std::vector<Bytes>& inputs, std::string& error) {
    Bytes list;
    if (!ReadFile(listFile, list, error)) return false;
    std::string path;
    for (size_t i = 0; i <= list.size(); ++i) {
        // One step past the end acts as a line end, so a last path without a separator is still
        // read.
        const char c = i < list.size() ? char(list[i]) : '\n';
        if (c != ',' && c != '\n' && c != '\r') {
            path.push_back(c);
            continue;
        }
        // Skips the gap between neighbouring separators, such as the \r\n of one line end. A named
        // file that is empty still counts as an input.
        if (path.empty()) continue;
        Bytes data;
        if (!ReadFile(path, data, error)) return false;
        inputs.push_back(std::move(data));
        path.clear();
    }
    return true;
}

bool ReadDictionary(const std::string& dictFile, std::vector<std::string>& words, std::string& error) {
    Bytes text;
    if (!ReadFile(dictFile, text, error)) return false;
    if (!ParseDictionary(std::string(text.begin(), text.end()), words, error)) {
        // ParseDictionary knows only line numbers, so the file name is added here; ReadFile's own
        // errors already carry the path.
        error = dictFile + ": " + error;
        return false;
    }
    return true;
}

}  // namespace fuzzmutants
