/*
 * Loads the offset table of an index file: it steps over an optional prefix, takes the entry count
 * from the header and decodes that many little-endian offsets. Every early return leaves the table
 * empty, a result that RDIndexedLibrary::FinishOpen refuses.
 */
#include "res/archive/RDIndexFile.h"

#include <fstream>

#include "res/archive/RDFile.h"
#include "res/archive/RDHelpers.h"

void RDLoadIndexFile(const std::u16string& path, size_t headerSize, const std::string& skipPrefix,
                     std::vector<int32_t>& offsets) {
    offsets.clear();
    offsets.reserve(20000);
    const std::string native = RDNativePath(path);
    if (native.empty()) return;
    std::ifstream in(native, std::ios::binary);
    if (!in.is_open()) return;
    if (!skipPrefix.empty()) {
        std::string prefix(skipPrefix.size(), '\0');
        in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
        if (static_cast<size_t>(in.gcount()) != prefix.size() || prefix != skipPrefix) {
            // A file shorter than the prefix sets the fail bit, and seekg would do nothing until
            // it is cleared.
            in.clear();
            in.seekg(0, std::ios::beg);
        }
    }
    std::vector<uint8_t> header(headerSize, 0);
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(headerSize));
    // The count occupies bytes 44 to 47, so a header under 48 bytes cannot hold it.
    if (headerSize < 48) return;
    const int32_t count = RDLe32(header.data() + 44);
    if (count <= 0 || static_cast<uint32_t>(count) > RD_MAX_INDEX_COUNT) return;
    in.clear();
    std::vector<uint8_t> raw(static_cast<size_t>(count) * 4, 0);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    offsets.assign(static_cast<size_t>(count), 0);
    for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = RDLe32(raw.data() + 4 * i);
}
