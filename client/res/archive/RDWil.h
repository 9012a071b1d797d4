/*
 * Declares the .wil reader, which keeps two facts from the data header between Open and ReadEntry:
 * pixel depth and entry layout.
 */
#pragma once
// .wil image library (data) with its .wix index beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDIndexedLibrary.h"

bool RDProbeWil(const std::u16string& extension, const std::u16string& path);

class RDWil : public RDIndexedLibrary {
public:
    // Just covers the last field Open uses, the four bytes at offset 56.
    static constexpr size_t kHeaderSize = 60;
    static constexpr int32_t kSixteenBitMode = 65536;
    static_assert(kHeaderSize <= kMaxHeaderSize);

    RDWil() : RDIndexedLibrary(RD_KIND_WIL, kHeaderSize) {}
    ~RDWil() override = default;

    bool Open(const std::u16string& path, const std::string& password) override;
    bool ReadEntry(int32_t index, std::vector<uint8_t>& out) override;

private:
    uint16_t m_b16Bit = 0;
    bool m_bNewLayout = false;
};
