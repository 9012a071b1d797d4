#include "res/archive/RDWil.h"

#include <cstring>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

namespace {
const char kIndexPrefix[] = "QelOf";
}

bool RDProbeWil(const std::u16string& extension, const std::u16string& path) {
    if (extension != u"wil") return false;
    std::u16string index = path;
    RDReplaceExtension(index, u"wix");
    if (!RDPathExists(path) || !RDPathExists(index)) return false;
    std::vector<uint8_t> data, idx;
    if (!RDReadFileW(path, data, RDWil::kHeaderSize) || data.size() != RDWil::kHeaderSize) return false;
    const int32_t count = RDLe32(data.data() + 44);
    if (count < 1) return false;
    // Byte 44 of the file itself, prefix or not: libraries are written so that
    // this holds either way.
    if (!RDReadFileW(index, idx, 52) || idx.size() != 52) return false;
    return RDLe32(idx.data() + 44) == count;
}

int32_t RDWil::GetImageCount() const { return IsOpen() ? RDLe32(m_header + 44) : 0; }

void RDWil::Close(uint8_t state) {
    RDFile::Close(state);
    m_offsets.clear();
}

bool RDWil::Open(const std::u16string& path, const std::string& /*password*/) {
    m_strPath = path;
    if (!OpenDataFile(path)) {
        Close(RD_STATE_NO_FILE);
        return false;
    }
    std::memset(m_header, 0, sizeof(m_header));
    ReadAt(0, m_header, kHeaderSize);  // a short header leaves zeros, and the count check fails
    m_b16Bit = RDLe32(m_header + 48) == kSixteenBitMode ? 1 : 0;
    m_bNewLayout = RDLe32(m_header + 56) != 0;
    std::u16string index = path;
    RDReplaceExtension(index, u"wix");
    RDLoadIndexFile(index, m_bNewLayout ? 52 : 48, kIndexPrefix, m_offsets);
    if (static_cast<int64_t>(m_offsets.size()) != RDLe32(m_header + 44) || m_offsets.empty()) {
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    m_nState = RD_STATE_OPEN;
    return true;
}

bool RDWil::ReadEntry(int32_t index, std::vector<uint8_t>& out) {
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= m_offsets.size()) return false;
    const int32_t offset = m_offsets[static_cast<size_t>(index)];
    if (offset <= 0 || offset < static_cast<int32_t>(kHeaderSize) || static_cast<int64_t>(offset) + 12 >= m_nFileSize)
        return false;
    const size_t headerSize = m_bNewLayout ? 12 : 8;
    uint8_t h[12];
    if (!ReadAt(offset, h, headerSize)) return false;
    const uint16_t width = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const uint16_t height = static_cast<uint16_t>(h[2] | (h[3] << 8));
    if (width < 4 && height < 4) return false;
    // Zero sides hold nothing; sides the trailer's 16-bit fields cannot carry are damage.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return false;
    RDEntryTrailer t;
    t.kind = m_nKind;
    t.format = m_b16Bit ? 5 : 3;
    t.flags = 0;
    const int bits = m_b16Bit ? 16 : 8;
    t.stride = ((bits * width + 31) / 32) * 4;
    t.width = static_cast<int16_t>(width);
    t.height = static_cast<int16_t>(height);
    t.x = RDLe16(h + 4);
    t.y = RDLe16(h + 6);
    const uint64_t length = static_cast<uint64_t>(t.stride) * height;
    return ReadPixels(static_cast<int64_t>(offset) + static_cast<int64_t>(headerSize), length, t, out);
}
