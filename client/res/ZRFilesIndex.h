#pragma once
// The index of packed files ("files.zrc"): a 31-byte container header and a
// stream of name/value entries, plain or as one LZ4 block (optionally enciphered).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct ZRFilesIndexValue2 {
    uint32_t value = 0;
    uint8_t extra = 0;
};

class ZRFilesIndex {
public:
    static constexpr size_t kHeaderSize = 31;
    static constexpr uint32_t kMaxCount = 100000000;
    static constexpr uint8_t kPackingPlain = 0;
    static constexpr uint8_t kPackingLz4 = 3;

    ZRFilesIndex();  // default header: "ZRCR", version 2, packing 3

    // Parses a whole file; key: the configuration files' cipher table.
    bool Parse(const uint8_t* data, size_t size, const uint32_t* key);

    uint16_t GetVersion() const;
    uint8_t GetPacking() const { return header[6]; }
    uint8_t GetEnciphered() const { return header[15]; }
    // Whether the path, its extension replaced by "lua", is a version-2 entry.
    bool IsPackedScriptListed(const std::string& path) const;

    uint8_t header[kHeaderSize];
    std::unordered_map<std::string, uint32_t> entriesV1;
    std::unordered_map<std::string, ZRFilesIndexValue2> entriesV2;

private:
    void ReadEntries(const uint8_t* data, size_t size);
};

// Writes an index file (the header fields as given, entries in map order).
// version 1 writes only the value, version 2 value and extra byte.
std::string BuildFilesIndex(uint16_t version, uint8_t packing, bool encipher, const uint32_t* key,
                            const std::unordered_map<std::string, ZRFilesIndexValue2>& entries);
