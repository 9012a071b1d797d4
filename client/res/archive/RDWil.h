#pragma once
// .wil image library (data) with its .wix index beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDFile.h"

bool RDProbeWil(const std::u16string& extension, const std::u16string& path);

class RDWil : public RDFile {
public:
    static constexpr size_t kHeaderSize = 60;
    static constexpr int32_t kSixteenBitMode = 65536;

    RDWil() : RDFile(RD_KIND_WIL) {}
    ~RDWil() override = default;

    int32_t GetImageCount() const override;
    bool Open(const std::u16string& path, const std::string& password) override;
    bool ReadEntry(int32_t index, std::vector<uint8_t>& out) override;
    void Close(uint8_t state) override;

private:
    uint8_t m_header[kHeaderSize] = {};
    std::vector<int32_t> m_offsets;
    uint16_t m_b16Bit = 0;
    bool m_bNewLayout = false;
};
