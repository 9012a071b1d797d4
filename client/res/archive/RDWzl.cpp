/*
 * Reads .wzl libraries through their .wzx index. Unlike .wil, each entry names its own pixel
 * format and stored length, so Open keeps no depth or layout flag, and ReadEntry works out size
 * and compression per entry.
 */
#include "res/archive/RDWzl.h"

#include <cstring>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

bool RDProbeWzl(const std::u16string& extension, const std::u16string& path) {
    return RDProbeIndexedLibrary(extension, path, u"wzl", u"wzx", RDWzl::kHeaderSize, RDWzl::kIndexHeaderSize);
}

bool RDWzl::Open(const std::u16string& path, const std::string& /*password*/) {
    m_strPath = path;
    // The index header has a fixed size, so this needs nothing from the data file and can run
    // before it is opened.
    RDLoadIndexFile(IndexPath(path, u"wzx"), kIndexHeaderSize, std::string(), m_offsets);
    if (!OpenDataFile(path)) {
        Close(RD_STATE_NO_FILE);
        return false;
    }
    ReadHeader();
    return FinishOpen();
}

bool RDWzl::ReadEntry(int32_t index, std::vector<uint8_t>& out) {
    int32_t offset = 0;
    if (!EntryOffset(index, kEntryHeaderSize, offset)) return false;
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
    // A stored length of 0 or exactly the plain size means raw pixels. Format 5 at 5x2 has stride
    // 12 and plain size 24, so 0 or 24 sets flag 0, while 18 sets flag 1.
    const bool compressed = length != 0 && length != plain;
    if (length == 0) length = plain;
    t.flags = compressed ? 1 : 0;
    return ReadPixels(static_cast<int64_t>(offset) + kEntryHeaderSize, static_cast<uint64_t>(length), t, out);
}
