/*
 * Declares the .wzl reader, which adds no fields of its own because everything format-specific is
 * read again with each entry.
 */
#pragma once
// .wzl image library (data) with its .wzx index beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDIndexedLibrary.h"

bool RDProbeWzl(const std::u16string& extension, const std::u16string& path);

class RDWzl : public RDIndexedLibrary {
public:
    static constexpr size_t kHeaderSize = 64;
    static constexpr size_t kIndexHeaderSize = 48;
    // The stored length at offset 12 is the last field, and pixel data starts right after these 16
    // bytes.
    static constexpr size_t kEntryHeaderSize = 16;
    static_assert(kHeaderSize <= kMaxHeaderSize);

    RDWzl() : RDIndexedLibrary(RD_KIND_WZL, kHeaderSize) {}
    ~RDWzl() override = default;

    bool Open(const std::u16string& path, const std::string& password) override;
    bool ReadEntry(int32_t index, std::vector<uint8_t>& out) override;
};
