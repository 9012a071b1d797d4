/*
 * Reads .wil libraries, taking entry positions from the .wix index and pixels from the data file.
 * Open must run first: it derives the pixel depth and layout flag from the data header, and
 * ReadEntry relies on both. Each entry goes out as pixels plus a trailer describing them.
 */
#include "res/archive/RDWil.h"

#include <cstring>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

namespace {
const char kIndexPrefix[] = "QelOf";
}

bool RDProbeWil(const std::u16string& extension, const std::u16string& path) {
    // Byte 44 of the index file itself, prefix or not: libraries are written so
    // that this holds either way.
    return RDProbeIndexedLibrary(extension, path, u"wil", u"wix", RDWil::kHeaderSize, 52);
}

bool RDWil::Open(const std::u16string& path, const std::string& /*password*/) {
    m_strPath = path;
    if (!OpenDataFile(path)) {
        Close(RD_STATE_NO_FILE);
        return false;
    }
    ReadHeader();
    m_b16Bit = RDLe32(m_header + 48) == kSixteenBitMode ? 1 : 0;
    m_bNewLayout = RDLe32(m_header + 56) != 0;
    // Has to follow ReadHeader, because the layout flag picks how many index header bytes precede
    // the offsets: 52 or 48.
    RDLoadIndexFile(IndexPath(path, u"wix"), m_bNewLayout ? 52 : 48, kIndexPrefix, m_offsets);
    return FinishOpen();
}

bool RDWil::ReadEntry(int32_t index, std::vector<uint8_t>& out) {
    int32_t offset = 0;
    if (!EntryOffset(index, 12, offset)) return false;
    const size_t headerSize = m_bNewLayout ? 12 : 8;
    uint8_t h[12];
    if (!ReadAt(offset, h, headerSize)) return false;
    const uint16_t width = static_cast<uint16_t>(h[0] | (h[1] << 8));
    const uint16_t height = static_cast<uint16_t>(h[2] | (h[3] << 8));
    // Rejects only when both sides are small: 3x3 fails here, 3x4 passes.
    if (width < 4 && height < 4) return false;
    // Zero sides hold nothing; sides the trailer's 16-bit fields cannot carry are damage.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return false;
    RDEntryTrailer t;
    t.kind = m_nKind;
    t.format = m_b16Bit ? 5 : 3;
    t.flags = 0;
    const int bits = m_b16Bit ? 16 : 8;
    // Rows are padded to whole 4-byte units: width 5 gives 8 bytes at 8 bits and 12 at 16 bits.
    t.stride = ((bits * width + 31) / 32) * 4;
    t.width = static_cast<int16_t>(width);
    t.height = static_cast<int16_t>(height);
    t.x = RDLe16(h + 4);
    t.y = RDLe16(h + 6);
    const uint64_t length = static_cast<uint64_t>(t.stride) * height;
    return ReadPixels(static_cast<int64_t>(offset) + static_cast<int64_t>(headerSize), length, t, out);
}
