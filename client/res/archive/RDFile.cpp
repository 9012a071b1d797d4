/*
 * Packs and unpacks the 15-byte entry trailer and gives archive readers their file access: open
 * and measure a data file, read an exact range, and return pixel bytes with a trailer appended.
 * OpenDataFile has to succeed first, since ReadAt needs the open m_file and ReadPixels checks its
 * range against m_nFileSize.
 */
#include "res/archive/RDFile.h"

#include "res/archive/RDHelpers.h"

// p must have room for 15 bytes: kind, format and flags, stride at 3 to 6, then width, height, x
// and y at 7 to 14. Negative values go out as two's complement, so x = -5 becomes FB FF. ReadFrom
// reverses this.
void RDEntryTrailer::WriteTo(uint8_t* p) const {
    p[0] = kind;
    p[1] = format;
    p[2] = flags;
    const uint32_t s = static_cast<uint32_t>(stride);
    for (int i = 0; i < 4; ++i) p[3 + i] = static_cast<uint8_t>(s >> (8 * i));
    const int16_t tail[4] = {width, height, x, y};
    for (int i = 0; i < 4; ++i) {
        const uint16_t v = static_cast<uint16_t>(tail[i]);
        p[7 + 2 * i] = static_cast<uint8_t>(v);
        p[8 + 2 * i] = static_cast<uint8_t>(v >> 8);
    }
}

RDEntryTrailer RDEntryTrailer::ReadFrom(const uint8_t* p) {
    RDEntryTrailer t;
    t.kind = p[0];
    t.format = p[1];
    t.flags = p[2];
    t.stride = static_cast<int32_t>(static_cast<uint32_t>(p[3]) | (static_cast<uint32_t>(p[4]) << 8) |
                                    (static_cast<uint32_t>(p[5]) << 16) | (static_cast<uint32_t>(p[6]) << 24));
    auto i16 = [p](int at) { return static_cast<int16_t>(static_cast<uint16_t>(p[at] | (p[at + 1] << 8))); };
    t.width = i16(7);
    t.height = i16(9);
    t.x = i16(11);
    t.y = i16(13);
    return t;
}

RDFile::~RDFile() {
    // What Close(0) does; the base keeps the strings until it goes.
    if (m_file.is_open()) m_file.close();
}

// A state other than RD_STATE_CLOSED keeps the path and size, so they stay readable after the file
// itself is closed.
void RDFile::Close(uint8_t state) {
    m_nState = state;
    if (state == RD_STATE_CLOSED) {
        m_strPath.clear();
        m_nFileSize = 0;
    }
    if (m_file.is_open()) m_file.close();
    m_file.clear();
}

bool RDFile::OpenDataFile(const std::u16string& path) {
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    const std::string native = RDNativePath(path);
    if (native.empty()) return false;
    m_file.open(native, std::ios::binary);
    if (!m_file.is_open()) return false;
    m_file.seekg(0, std::ios::end);
    const std::streamoff size = m_file.tellg();
    if (size < 0) {
        m_file.close();
        return false;
    }
    m_nFileSize = size;
    m_file.seekg(0, std::ios::beg);
    return true;
}

bool RDFile::ReadAt(int64_t offset, void* dest, size_t count) {
    if (!m_file.is_open() || offset < 0) return false;
    // A short read leaves the stream failed, and seekg does nothing on a failed stream.
    m_file.clear();
    m_file.seekg(offset, std::ios::beg);
    if (!m_file) return false;
    if (count == 0) return true;
    m_file.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
    return static_cast<size_t>(m_file.gcount()) == count;
}

bool RDFile::ReadPixels(int64_t offset, uint64_t count, const RDEntryTrailer& trailer, std::vector<uint8_t>& out) {
    // offset is compared with the size before the subtraction, so the difference cannot be
    // negative. In a 100-byte file, offset 90 allows a count of 10 but not 11.
    if (count == 0 || offset < 0 || offset > m_nFileSize || count > static_cast<uint64_t>(m_nFileSize - offset))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) + RDEntryTrailer::kSize);
    if (!ReadAt(offset, bytes.data(), static_cast<size_t>(count))) return false;
    trailer.WriteTo(bytes.data() + count);
    out.swap(bytes);
    return true;
}
