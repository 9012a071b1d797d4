/*
 * Reads and writes the packed-file index. Parse keeps the header, uses its packing byte to choose
 * the plain or LZ4 route, and passes the resulting stream to ReadEntries, which fills the map that
 * matches the header's version. BuildFilesIndex performs the same steps in the opposite order, so
 * the two must change together. Parsing adds to the maps without clearing them, so a second Parse
 * on the same object merges its entries into the first.
 */
#include "res/ZRFilesIndex.h"

#include <cstring>
#include <vector>

#include <lz4.h>

#include "core/ZRCompress.h"
#include "core/ZRFile.h"
#include "engine/CCLog.h"

namespace {

constexpr char kMagic[4] = {'Z', 'R', 'C', 'R'};

// Starts at the highest byte, so the result does not depend on the host's byte order or on
// alignment: 01 02 followed by six zeros gives 513.
uint64_t Le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Writes the lowest bytes first and drops those beyond the given number; 513 in four bytes becomes
// 01 02 00 00.
void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

ZRFilesIndex::ZRFilesIndex() {
    // Zeroing first leaves the cipher flag in byte 15 off and the version's high byte 0.
    std::memset(header, 0, sizeof header);
    std::memcpy(header, kMagic, 4);
    header[4] = 2;
    header[6] = kPackingLz4;
}

uint16_t ZRFilesIndex::GetVersion() const { return static_cast<uint16_t>(header[4] | header[5] << 8); }

// True means the container was accepted, not that every entry was read: a packing other than the
// two known ones, or a stream that ends early, also returns true. Once the header has been read it
// stays in the object even when a later step fails.
bool ZRFilesIndex::Parse(const uint8_t* data, size_t size, const uint32_t* key) {
    ByteBufferReader reader;
    if (data == nullptr || size > UINT32_MAX) return false;
    reader.Assign(data, static_cast<uint32_t>(size));
    if (!reader.Read(header, kHeaderSize)) return false;
    if (std::memcmp(header, kMagic, 4) != 0) return false;
    const uint8_t packing = header[6];
    if (packing == kPackingPlain) {
        ReadEntries(data + kHeaderSize, size - kHeaderSize);
        return true;
    }
    if (packing != kPackingLz4) return true;
    // Deciphering works in place, so it needs a copy of the caller's const data.
    std::vector<uint8_t> body(data + kHeaderSize, data + size);
    // The cipher covers the compressed block, so it has to come off before decompression.
    if (header[15] != 0 && key != nullptr) ZRFile::Decipher(key, body.data(), body.size());
    const std::vector<uint8_t> plain = Lz4DecompressGrow(body.data(), body.size());
    // Even an index without entries holds an eight-byte count, so empty output can only mean
    // failure.
    if (plain.empty()) return false;
    ReadEntries(plain.data(), plain.size());
    return true;
}

void ZRFilesIndex::ReadEntries(const uint8_t* data, size_t size) {
    const uint16_t version = GetVersion();
    if (version != 1 && version != 2) return;
    const size_t valueSize = version == 1 ? 4 : 5;
    ByteBufferReader reader;
    reader.Assign(data, static_cast<uint32_t>(size));
    uint8_t word[8];
    // Stops at the first read past the data: a count near the limit over a short
    // body would otherwise fail (and log) once per promised entry.
    if (!reader.Read(word, 8)) return;
    // Only the low 32 bits of the stored count are kept and checked against the limit.
    const uint32_t count = static_cast<uint32_t>(Le64(word));
    if (count > kMaxCount) {
        cocos2d::log("不合理的读取值！");
        return;
    }
    uint8_t value[5] = {0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        bool complete = reader.Read(word, 8);
        if (complete) {
            const uint32_t length = static_cast<uint32_t>(Le64(word));
            if (length > kMaxCount) {
                cocos2d::log("不合理的读取值！");
            } else if (length > 0) {
                const uint32_t remaining = reader.GetSize() - reader.GetPosition();
                if (length > remaining) {
                    // Only what is there is read; the byte after it is the failed read
                    // (logged by the reader), and the entry ends the stream.
                    name.resize(remaining);
                    if (remaining > 0) reader.Read(name.data(), remaining);
                    uint8_t past = 0;
                    reader.Read(&past, 1);
                    complete = false;
                } else {
                    name.resize(length);
                    complete = reader.Read(name.data(), length);
                }
            }
        }
        // Cleared for each entry, so one whose name was cut short is stored with zeros rather than
        // the previous entry's value.
        std::memset(value, 0, sizeof value);
        if (complete) complete = reader.Read(value, static_cast<uint32_t>(valueSize));
        // A repeated name overwrites the earlier entry. The entry at which the data runs out is
        // still stored before reading stops.
        if (version == 1)
            entriesV1[name] = Le32(value);
        else
            entriesV2[name] = ZRFilesIndexValue2{Le32(value), value[4]};
        if (!complete) return;
    }
}

bool ZRFilesIndex::IsPackedScriptListed(const std::string& path) const {
    std::string name = path;
    // A dot counts as an extension only after the last separator: "ui/main.luac" becomes
    // "ui/main.lua", while "a.b/main" becomes "a.b/main.lua". The lookup is exact, including case.
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot + 1);
    else
        name.push_back('.');
    name += "lua";
    return entriesV2.count(name) != 0;
}

std::string BuildFilesIndex(uint16_t version, uint8_t packing, bool encipher, const uint32_t* key,
                            const std::unordered_map<std::string, ZRFilesIndexValue2>& entries) {
    std::string stream;
    PutLe(stream, entries.size(), 8);
    for (const auto& [name, v] : entries) {
        // Each entry is an eight-byte name length, the name and the value: "a.lua" takes 8 + 5 + 4
        // = 17 bytes in version 1 and 18 in version 2.
        PutLe(stream, name.size(), 8);
        stream += name;
        PutLe(stream, v.value, 4);
        if (version == 2) stream.push_back(static_cast<char>(v.extra));
    }
    std::string out(ZRFilesIndex::kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic, 4);
    out[4] = static_cast<char>(version & 0xFF);
    out[5] = static_cast<char>(version >> 8);
    out[6] = static_cast<char>(packing);
    out[15] = encipher ? 1 : 0;
    // A plain stream goes out as it is, matching Parse, which deciphers only on the LZ4 route.
    if (packing != ZRFilesIndex::kPackingLz4) return out + stream;
    std::vector<uint8_t> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(stream.size()))));
    const int n = LZ4_compress_default(stream.data(), reinterpret_cast<char*>(block.data()),
                                       static_cast<int>(stream.size()), static_cast<int>(block.size()));
    // An empty result signals failed compression; a successful one holds at least the header.
    if (n <= 0) return std::string();
    block.resize(static_cast<size_t>(n));
    if (encipher && key != nullptr) ZRFile::Encipher(key, block.data(), block.size());
    return out + std::string(block.begin(), block.end());
}
