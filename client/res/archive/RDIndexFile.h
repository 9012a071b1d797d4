#pragma once
// Index files of the .wzl and .wil libraries: an optional prefix, a header whose
// bytes 44..47 hold the entry count, then one signed 32-bit offset per image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fills offsets from the index file. Bytes the file lacks count as 0. A count
// above the largest index the layer serves leaves the table empty (the caller's
// count check then fails), so nothing is allocated from an unchecked number.
// skipPrefix: when the file begins with these bytes they are skipped.
void RDLoadIndexFile(const std::u16string& path, size_t headerSize, const std::string& skipPrefix,
                     std::vector<int32_t>& offsets);

inline int32_t RDLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline int16_t RDLe16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
