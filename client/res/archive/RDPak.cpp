/*
 * Serves images by number from an enciphered package whose kind, 5 or 6, is recognised from its
 * leading bytes. Opening works with two keys: one fixed for the kind deciphers the header block,
 * and one made from the password deciphers the check text inside it, the offset index and later
 * each entry header. Reading an entry depends on the password key and the offset table that a
 * successful Open leaves behind, so Open has to come first. Every failed Open goes through Close
 * with a state that tells the reason.
 */
#include "res/archive/RDPak.h"

#include <cstring>
#include <fstream>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDIndexFile.h"

namespace {
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(RDLe32(p)); }
}  // namespace

// The first byte is the length of the magic that follows, so it picks the comparison: 10 for kind
// 6, 9 for kind 5. kind is written only on a match, and extension must already be lower case.
bool RDProbePak(const std::u16string& extension, const std::u16string& path, uint8_t& kind) {
    if (extension != u"pak" || !RDPathExists(path)) return false;
    std::ifstream in(RDNativePath(path), std::ios::binary);
    if (!in.is_open()) return false;
    char head[11] = {};
    in.read(head, sizeof(head));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got < 1) return false;
    const uint8_t m = static_cast<uint8_t>(head[0]);
    if (m == 10 && got >= 11 && std::memcmp(head + 1, RDPakFormat::kMagic6, 10) == 0) {
        kind = RD_KIND_PAK6;
        return true;
    }
    if (m == 9 && got >= 10 && std::memcmp(head + 1, RDPakFormat::kMagic5, 9) == 0) {
        kind = RD_KIND_PAK5;
        return true;
    }
    return false;
}

int32_t RDPak::GetImageCount() const { return IsOpen() ? static_cast<int32_t>(m_nImageCount) : 0; }

void RDPak::Close(uint8_t state) {
    RDFile::Close(state);
    m_offsets.clear();
}

bool RDPak::Open(const std::u16string& path, const std::string& password) {
    m_strPath = path;
    if (!OpenDataFile(path)) {
        Close(RD_STATE_NO_FILE);
        return false;
    }
    // Zero marks a kind without a header place. This has to be settled before the magic or header
    // key is looked up, because both lookups treat everything other than 5 as 6.
    const size_t headerAt = RDPakFormat::HeaderOffset(m_nKind);
    if (headerAt == 0) {
        Close(RD_STATE_BAD_KIND);
        return false;
    }
    uint8_t header[RDPakFormat::kHeaderBlockSize];
    if (!ReadAt(static_cast<int64_t>(headerAt), header, sizeof(header))) {
        // Too short to hold a header: damaged, not a password matter.
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    m_key.Set(password);
    RDPakKey(RDPakFormat::HeaderKey(m_nKind)).Decipher(header, sizeof(header));

    const std::string magic = RDPakFormat::Magic(m_nKind);
    const size_t checkLength = header[RDPakFormat::kCheckLengthAt];
    m_strCheck.clear();
    // Comparing lengths first keeps the copy at 9 or 10 bytes, inside the 16-byte buffer. With
    // another length m_strCheck stays empty and the comparison below refuses the password.
    if (checkLength == magic.size()) {
        uint8_t check[16];
        std::memcpy(check, header + RDPakFormat::kCheckAt, checkLength);
        // The check text is enciphered a second time, under the password, inside the header that
        // the kind's key has just opened.
        m_key.Decipher(check, checkLength);
        m_strCheck.assign(reinterpret_cast<const char*>(check), checkLength);
    }
    if (m_strCheck != magic) {
        Close(RD_STATE_BAD_PASSWORD);
        return false;
    }
    m_nImageCount = U32(header + RDPakFormat::kCountAt);
    m_nIndexOffset = U32(header + RDPakFormat::kIndexOffsetAt);
    // The sum is done in 64 bits: an offset of 0xFFFFFFFC plus one 4-byte slot would wrap to 0 in
    // 32 bits and pass the bound.
    const uint64_t indexBytes = static_cast<uint64_t>(m_nImageCount) * 4;
    if (m_nImageCount > RD_MAX_INDEX_COUNT ||
        static_cast<uint64_t>(m_nIndexOffset) + indexBytes > static_cast<uint64_t>(m_nFileSize)) {
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(indexBytes));
    if (!raw.empty() && !ReadAt(m_nIndexOffset, raw.data(), raw.size())) {
        Close(RD_STATE_BAD_INDEX);
        return false;
    }
    // The index was enciphered as one run, so it must be deciphered whole; taking it offset by
    // offset would restart the chain at each one.
    m_key.Decipher(raw.data(), raw.size());
    m_offsets.assign(m_nImageCount, 0);
    for (size_t i = 0; i < m_offsets.size(); ++i) m_offsets[i] = U32(raw.data() + 4 * i);
    m_nState = RD_STATE_OPEN;
    return true;
}

bool RDPak::ReadEntry(int32_t index, std::vector<uint8_t>& out) {
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= m_offsets.size()) return false;
    const uint64_t offset = m_offsets[static_cast<size_t>(index)];
    // The >= demands at least one byte after the entry header: in a 1000-byte file offset 983
    // passes and 984 is refused.
    if (offset == 0 || offset < RDPakFormat::kHeaderBlockSize ||
        offset + RDPakFormat::kEntryHeaderSize >= static_cast<uint64_t>(m_nFileSize))
        return false;
    uint8_t h[RDPakFormat::kEntryHeaderSize];
    if (!ReadAt(static_cast<int64_t>(offset), h, sizeof(h))) return false;
    m_key.Decipher(h, sizeof(h));
    const uint8_t format = h[0];
    int bits = 0;
    switch (format) {
        case 3: bits = 8; break;
        case 5: bits = 16; break;
        case 6: bits = 24; break;
        case 7: bits = 32; break;
        default: return false;
    }
    const bool alpha = h[3] != 0;
    const uint16_t width = static_cast<uint16_t>(h[4] | (h[5] << 8));
    const uint16_t height = static_cast<uint16_t>(h[6] | (h[7] << 8));
    // The sides are unsigned here, so a stored 0xFF04 counts as 65284 and fails the upper limit.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    RDEntryTrailer t;
    t.kind = m_nKind;
    t.format = format;
    // Rows are padded to 4 bytes: 24 bits at width 10 make 240 bits, 8 words, 32 bytes.
    t.stride = ((bits * width + 31) / 32) * 4;
    t.width = static_cast<int16_t>(width);
    t.height = static_cast<int16_t>(height);
    t.x = RDLe16(h + 8);
    t.y = RDLe16(h + 10);
    uint64_t length = U32(h + 12);
    bool compressed = false;
    // A stored length other than zero marks a compressed stream. Zero means raw pixels, whose size
    // is worked out from the sides.
    if (length != 0) {
        if (length >= kMaxDataLength) return false;
        compressed = true;
    } else {
        length = static_cast<uint64_t>(t.stride) * height;
        // The alpha plane has one byte per pixel, with rows padded to 4: width 10 and height 2 add
        // 2 × 12 = 24 bytes.
        if (alpha) length += static_cast<uint64_t>(height) * (((width * 8u + 31) / 32) * 4);
    }
    t.flags = static_cast<uint8_t>((compressed ? 1 : 0) | (alpha ? 2 : 0));
    return ReadPixels(static_cast<int64_t>(offset + RDPakFormat::kEntryHeaderSize), length, t, out);
}
