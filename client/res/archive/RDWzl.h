#pragma once
// .wzl image library (data) with its .wzx index beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDFile.h"

bool RDProbeWzl(const std::u16string& extension, const std::u16string& path);

class RDWzl : public RDFile {
public:
    static constexpr size_t kHeaderSize = 64;
    static constexpr size_t kIndexHeaderSize = 48;
    static constexpr size_t kEntryHeaderSize = 16;

    RDWzl() : RDFile(RD_KIND_WZL) {}
    ~RDWzl() override = default;

    int32_t GetImageCount() const override;
    bool Open(const std::u16string& path, const std::string& password) override;
    bool ReadEntry(int32_t index, std::vector<uint8_t>& out) override;
    void Close(uint8_t state) override;

private:
    uint8_t m_header[kHeaderSize] = {};
    std::vector<int32_t> m_offsets;
};
