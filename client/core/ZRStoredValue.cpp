/*
 * Turns settings values into printable text and back. Encoding enciphers the bytes in many passes,
 * maps each byte to one symbol of a 256-symbol alphabet and puts a marker in front; decoding
 * undoes this in reverse order. Text without the marker, or with symbols outside the alphabet,
 * comes back unchanged, so plain values stay readable. Both directions use the table chosen by
 * GetStoredValueCipherTable, so a value has to be decoded under the key that encoded it.
 */
#include "core/ZRStoredValue.h"

#include <array>
#include <mutex>
#include <vector>

#include <openssl/sha.h>

#include "core/ZRBase.h"
#include "core/ZRCipherTables.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRGlobals.h"
#include "core/ZRText.h"
#include "os/ByteOrder.h"

namespace {
const char kMarker[] = "\xE9\xBE\x8D";  // "龍"
// Counted in bytes, not characters: the one marker character takes three bytes in UTF-8.
constexpr size_t kMarkerLen = 3;
// Many more passes than the file cipher: the stored values are short.
constexpr int kValuePasses = 61;
// Per-pass constants mixed with the key table, so that values shorter than one
// block (which only meet the tail step) depend on the key as well.
uint8_t StartIndex(const uint32_t* t, int pass) { return static_cast<uint8_t>(0x43 + pass * 29 + (t[pass] >> 8)); }
// Reads the table from its far end: passes 0 to 60 use words 255 down to 195, while StartIndex
// uses words 0 to 60, so the two never share a word.
uint8_t TailByte(const uint32_t* t, int pass) { return static_cast<uint8_t>(0xA7 + pass * 13 + t[255 - pass]); }

std::mutex g_keyMutex;
bool g_bCustomKey = false;
std::array<uint32_t, 256> g_customTable{};

// Symbol -> byte, first position wins; -1 for symbols outside the alphabet.
const std::vector<int16_t>& ReverseAlphabet() {
    static const std::vector<int16_t> rev = [] {
        // With 65536 entries every char16_t value is a valid index, so lookups need no range
        // check.
        std::vector<int16_t> r(65536, -1);
        // Counting down makes the lowest position write last, and so win, if a symbol occurs
        // twice.
        for (int i = 255; i >= 0; --i) r[StoredValueAlphabet[i]] = static_cast<int16_t>(i);
        return r;
    }();
    return rev;
}
}  // namespace

void EncipherValueBytes(const uint32_t* table, uint8_t* bytes, size_t count) {
    if (!table || !bytes) return;
    for (int pass = 0; pass < kValuePasses; ++pass)
        ZRFile::EncipherPass(table, bytes, count, StartIndex(table, pass), TailByte(table, pass));
}

void DecipherValueBytes(const uint32_t* table, uint8_t* bytes, size_t count) {
    if (!table || !bytes) return;
    // Each pass worked on the output of the one before, so they are undone from the last to the
    // first, with the same start index and tail byte.
    for (int pass = kValuePasses - 1; pass >= 0; --pass)
        ZRFile::DecipherPass(table, bytes, count, StartIndex(table, pass), TailByte(table, pass));
}

void SetStoredValueKey(const std::string& keyText) {
    std::lock_guard<std::mutex> lock(g_keyMutex);
    // Empty text switches back to the default table; the custom one keeps its old words but is no
    // longer used.
    if (keyText.empty()) {
        g_bCustomKey = false;
        return;
    }
    // 32 SHA-256 blocks of (counter, key) give the 1024 bytes of the table.
    for (uint32_t block = 0; block < 32; ++block) {
        // The counter in the first four bytes gives each block a different digest from the same
        // key.
        std::string input(4, '\0');
        byteorder::StoreLe32(reinterpret_cast<uint8_t*>(input.data()), block);
        input += keyText;
        uint8_t digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
        // A digest fills eight words, so block 2 writes words 16 to 23. The fixed byte order gives
        // the same table on every machine.
        for (int w = 0; w < 8; ++w) g_customTable[block * 8 + w] = byteorder::LoadLe32(digest + w * 4);
    }
    g_bCustomKey = true;
}

const uint32_t* GetStoredValueCipherTable() {
    {
        std::lock_guard<std::mutex> lock(g_keyMutex);
        if (g_bCustomKey) return g_customTable.data();
    }
    // Without a custom key the engine's base supplies the table; the built-in one serves when
    // there is no engine or base yet.
    if (g_pEngine && g_pEngine->getBase()) return g_pEngine->getBase()->GetValueCipherTable();
    return zr_cipher::kValueCipherData.data();
}

std::u16string MapBytesToAlphabet(const uint8_t* bytes, size_t count) {
    std::u16string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(StoredValueAlphabet[bytes[i]]);
    return out;
}

// An empty value becomes the marker alone, which DecodeStoredValue turns back into an empty
// string.
std::string EncodeStoredValue(const std::string& value) {
    std::vector<uint8_t> buf(value.begin(), value.end());
    EncipherValueBytes(GetStoredValueCipherTable(), buf.data(), buf.size());
    return std::string(kMarker) + WideToUtf8(MapBytesToAlphabet(buf.data(), buf.size()));
}

std::string DecodeStoredValue(const std::string& text) {
    if (text.compare(0, kMarkerLen, kMarker) != 0) return text;
    const std::string body = text.substr(kMarkerLen);
    if (body.empty()) return std::string();
    const std::u16string symbols = Utf8ToWide(body);
    if (symbols.empty()) return text;  // not UTF-8: keep it as a plain value
    const std::vector<int16_t>& rev = ReverseAlphabet();
    std::vector<uint8_t> bytes;
    bytes.reserve(symbols.size());
    for (char16_t c : symbols) {
        const int16_t b = rev[c];
        // One foreign symbol means the text was not made by EncodeStoredValue, so the whole input
        // is returned and nothing half decoded.
        if (b < 0) return text;
        bytes.push_back(static_cast<uint8_t>(b));
    }
    DecipherValueBytes(GetStoredValueCipherTable(), bytes.data(), bytes.size());
    return std::string(bytes.begin(), bytes.end());
}
