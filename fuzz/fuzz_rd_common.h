// Shared by the image-library fuzz targets: a private scratch folder, the input
// split into a data file and an index file, and reading every entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "res/archive/RDDecodeImage.h"
#include "res/archive/RDFile.h"

namespace rdfuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto p = std::filesystem::temp_directory_path() / ("rd-fuzz-" + std::to_string(rd()));
        return p;
    }();
    return dir;
}

// The folder exists only while one input runs (the fuzzer may end without exit handlers).
inline void Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(Scratch(), ec);
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// First two bytes: the length of the data part (clamped); the rest after it is the index.
inline void WriteSplit(const uint8_t* data, size_t size, const std::string& dataName, const std::string& indexName) {
    size_t split = 0;
    if (size >= 2) {
        split = static_cast<size_t>(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
    }
    if (split > size) split = size;
    WriteFile(Scratch() / dataName, data, split);
    WriteFile(Scratch() / indexName, data + split, size - split);
}

// Reads the first entries; whatever a reader returns must decode or be refused
// within bounds, and a returned entry always ends in a trailer of the reader's kind.
inline void ReadAll(RDFile& reader) {
    const int32_t count = reader.GetImageCount();
    std::vector<uint8_t> raw;
    for (int32_t i = 0; i < count && i < 64; ++i) {
        if (!reader.ReadEntry(i, raw)) continue;
        if (raw.size() < RDEntryTrailer::kSize || raw[raw.size() - RDEntryTrailer::kSize] != reader.m_nKind) std::abort();
        int16_t w, h, x, y;
        RDDecodeImage(raw, raw, w, h, x, y, u"");
    }
    (void)reader.ReadEntry(-1, raw);
    (void)reader.ReadEntry(count, raw);
}

inline std::u16string Path(const std::string& name) { return Utf8ToWide((Scratch() / name).string()); }

}  // namespace rdfuzz
