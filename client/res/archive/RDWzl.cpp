#include "res/archive/RDWzl.h"

#include <cstring>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

bool RDProbeWzl(const std::u16string& extension, const std::u16string& path) {
    if (extension != u"wzl") return false;
    std::u16string index = path;
    RDReplaceExtension(index, u"wzx");
    if (!RDPathExists(path) || !RDPathExists(index)) return false;
    std::vector<uint8_t> data, idx;
    if (!RDReadFileW(path, data, RDWzl::kHeaderSize) || data.size() != RDWzl::kHeaderSize) return false;
    const int32_t count = RDLe32(data.data() + 44);
    if (count < 1) return false;
    if (!RDReadFileW(index, idx, RDWzl::kIndexHeaderSize) || idx.size() != RDWzl::kIndexHeaderSize) return false;
    return RDLe32(idx.data() + 44) == count;
}

int32_t RDWzl::GetImageCount() const { return IsOpen() ? RDLe32(m_header + 44) : 0; }

void RDWzl::Close(uint8_t state) {
    RDFile::Close(state);
    m_offsets.clear();
}

bool RDWzl::Open(const std::u16string& path, const std::string& /*password*/) {
    m_strPath = path;
    std::u16string index = path;
    RDReplaceExtension(index, u"wzx");
    RDLoadIndexFile(index, kIndexHeaderSize, std::string(), m_offsets);
    if (!OpenDataFile(path)) {
        Close(RD_STATE_NO_FILE);
        return false;
    }
    std::memset(m_header, 0, sizeof(m_header));
    ReadAt(0, m_header, kHeaderSize);  // a short header leaves zeros, and the count check fails
    if (static_cast<int64_t>(m_offsets.size()) != RDLe32(m_header + 44) || m_offsets.empty()) {
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    m_nState = RD_STATE_OPEN;
    return true;
}

bool RDWzl::ReadEntry(int32_t index, std::vector<uint8_t>& out) {
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= m_offsets.size()) return false;
    const int32_t offset = m_offsets[static_cast<size_t>(index)];
    if (offset <= 0 || offset < static_cast<int32_t>(kHeaderSize) ||
        static_cast<int64_t>(offset) + static_cast<int64_t>(kEntryHeaderSize) >= m_nFileSize)
        return false;
    uint8_t h[kEntryHeaderSize];
    if (!ReadAt(offset, h, sizeof(h))) return false;
    const uint8_t format = h[0];
    int bpp = 0;
    switch (format) {
        case 3: bpp = 1; break;
        case 5: bpp = 2; break;
        case 6: bpp = 3; break;
        default: return false;
    }
    RDEntryTrailer t;
    t.kind = m_nKind;
    t.format = format;
    t.width = RDLe16(h + 4);
    t.height = RDLe16(h + 6);
    t.x = RDLe16(h + 8);
    t.y = RDLe16(h + 10);
    if (t.width <= 0 || t.height <= 0) return false;
    t.stride = (bpp * t.width + 3) & ~3;
    const int64_t plain = static_cast<int64_t>(t.stride) * t.height;
    int64_t length = RDLe32(h + 12);
    if (length < 0) return false;
    const bool compressed = length != 0 && length != plain;
    if (length == 0) length = plain;
    t.flags = compressed ? 1 : 0;
    return ReadPixels(static_cast<int64_t>(offset) + kEntryHeaderSize, static_cast<uint64_t>(length), t, out);
}
