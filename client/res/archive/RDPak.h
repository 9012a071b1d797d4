#pragma once
// Enciphered image package (.pak) of kind 5 or 6.
#include <cstdint>
#include <string>
#include <vector>

#include "res/archive/RDFile.h"
#include "res/archive/RDPakCipher.h"

// True, with the kind (5 or 6), when the file begins with one of the two magics.
bool RDProbePak(const std::u16string& extension, const std::u16string& path, uint8_t& kind);

class RDPak : public RDFile {
public:
    static constexpr uint32_t kMaxDataLength = 16777216;
    static constexpr uint16_t kMaxSide = 2048;

    explicit RDPak(uint8_t kind) : RDFile(kind) {}
    ~RDPak() override = default;

    int32_t GetImageCount() const override;
    bool Open(const std::u16string& path, const std::string& password) override;
    bool ReadEntry(int32_t index, std::vector<uint8_t>& out) override;
    void Close(uint8_t state) override;

private:
    uint32_t m_nImageCount = 0;
    uint32_t m_nIndexOffset = 0;
    std::string m_strCheck;
    RDPakKey m_key;
    std::vector<uint32_t> m_offsets;
};
