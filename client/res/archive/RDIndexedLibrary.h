#pragma once
// What the .wil and .wzl readers share: a data file whose header holds the
// image count at byte 44, and an index file beside it with one offset an image.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDFile.h"

// The probe of such a library: the extension, both files present, a count of
// at least one in the data header, and the same count at byte 44 of the index.
bool RDProbeIndexedLibrary(const std::u16string& extension, const std::u16string& path, const char16_t* dataExtension,
                           const char16_t* indexExtension, size_t headerSize, size_t indexHeaderSize);

class RDIndexedLibrary : public RDFile {
public:
    int32_t GetImageCount() const override;
    void Close(uint8_t state) override;

protected:
    static constexpr size_t kMaxHeaderSize = 64;

    RDIndexedLibrary(uint8_t kind, size_t headerSize) : RDFile(kind), m_nHeaderSize(headerSize) {}

    // The index file's path: the data path with the index extension.
    static std::u16string IndexPath(const std::u16string& path, const char16_t* indexExtension);
    // Reads the data header; a short one leaves zeros, so the count check fails.
    void ReadHeader();
    // The end of Open: the index must list as many images as the header counts
    // (and at least one); otherwise the reader closes with RD_STATE_BAD_INDEX.
    bool FinishOpen();
    // The offset of an image whose entry header (entryHeaderSize bytes) lies
    // past the data header and before the end of the file; false otherwise.
    bool EntryOffset(int32_t index, int64_t entryHeaderSize, int32_t& offset) const;

    const size_t m_nHeaderSize;
    uint8_t m_header[kMaxHeaderSize] = {};
    std::vector<int32_t> m_offsets;
};
