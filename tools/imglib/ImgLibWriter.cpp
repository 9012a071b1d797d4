/*
 * Builds image libraries in memory as byte strings and writes them to disk. Each builder lays down
 * a fixed header, then walks the entries once, noting the position where each present entry's
 * header starts and 0 for an absent one. Those positions become the index: a second string for
 * .wzl and .wil, a block at the end of the data for packages, where the header is filled in last
 * because it holds the index position. WriteFiles then stores the data and, if there is one, the
 * index beside it.
 */
#include "tools/imglib/ImgLibWriter.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "res/archive/RDHelpers.h"
#include "res/archive/RDPakCipher.h"

namespace imglib {
namespace {

// Low byte first, written over existing bytes: the string must already reach at + 2. An offset of
// -7, cast to 0xFFF9 by the caller, is stored as F9 FF.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}
// Low byte first like Put16, over four existing bytes: 65536 becomes 00 00 01 00.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
void Append(std::string& s, const std::vector<uint8_t>& bytes) { s.append(bytes.begin(), bytes.end()); }

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    RDZlibCompress(data.data(), data.size(), out);
    return out;
}

// Four bytes per entry in entry order, absent ones included, so entry n is found at byte 4 * n of
// the table.
std::string IndexBytes(const std::vector<uint32_t>& offsets) {
    std::string s(offsets.size() * 4, '\0');
    for (size_t i = 0; i < offsets.size(); ++i) Put32(s, 4 * i, offsets[i]);
    return s;
}

}  // namespace

// Formats other than 3 and 5 count as three bytes per pixel. Format 6 at width 5 gives (15 + 3) &
// ~3 = 16.
int32_t WzlStride(uint8_t format, int width) {
    const int bpp = format == 3 ? 1 : format == 5 ? 2 : 3;
    return (bpp * width + 3) & ~3;
}

// 24 bits at width 5 give (120 + 31) / 32 = 4 words, which is 16 bytes.
int32_t PaddedStride(int bits, int width) { return ((bits * width + 31) / 32) * 4; }

// stride must be at least width * bpp, or the copy of the top row would run past the end of the
// buffer. The buffer starts as zeros, so the padding is zero as well.
std::vector<uint8_t> StoreRows(const std::vector<uint8_t>& topFirst, int width, int height, int bpp, int32_t stride) {
    std::vector<uint8_t> out(static_cast<size_t>(stride) * height, 0);
    const size_t row = static_cast<size_t>(width) * bpp;
    for (int y = 0; y < height; ++y) {
        const size_t from = static_cast<size_t>(y) * row;
        // Short input ends the copy. The missing rows are the lowest of the picture, which are
        // stored first, so the start of the result stays zero.
        if (from + row > topFirst.size()) break;
        std::memcpy(out.data() + static_cast<size_t>(height - 1 - y) * stride, topFirst.data() + from, row);
    }
    return out;
}

Files BuildWzl(const std::vector<Entry>& entries) {
    Files f;
    f.data.assign(64, '\0');
    f.data.replace(0, 20, "image library (wzl) ");
    Put32(f.data, 44, static_cast<uint32_t>(entries.size()));
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
        if (!e.present) {
            offsets.push_back(0);
            continue;
        }
        // The 64-byte header comes first, so no present entry can have offset 0. With 10 stored
        // bytes in the first entry, the offsets run 64, then 64 + 16 + 10 = 90.
        offsets.push_back(static_cast<uint32_t>(f.data.size()));
        std::string h(16, '\0');
        h[0] = static_cast<char>(e.format);
        Put16(h, 4, static_cast<uint16_t>(e.width));
        Put16(h, 6, static_cast<uint16_t>(e.height));
        Put16(h, 8, static_cast<uint16_t>(e.x));
        Put16(h, 10, static_cast<uint16_t>(e.y));
        const std::vector<uint8_t> stored = e.compress ? Deflate(e.data) : e.data;
        // zeroLength counts only for uncompressed entries; a compressed one records the size of
        // its zlib stream.
        Put32(h, 12, e.compress || !e.zeroLength ? static_cast<uint32_t>(stored.size()) : 0);
        f.data += h;
        Append(f.data, stored);
    }
    f.index.assign(48, '\0');
    f.index.replace(0, 20, "image index (wzx)   ");
    Put32(f.index, 44, static_cast<uint32_t>(entries.size()));
    f.index += IndexBytes(offsets);
    return f;
}

// The colour mode stands once in the file header and the entry headers carry no format, so all
// entries must hold pixels of the same mode. The data is stored as given: compress, alpha and
// zeroLength have no effect here.
Files BuildWil(const std::vector<Entry>& entries, bool sixteenBit, bool newLayout, bool qelof) {
    Files f;
    f.data.assign(60, '\0');
    f.data.replace(0, 20, "image library (wil) ");
    Put32(f.data, 44, static_cast<uint32_t>(entries.size()));
    Put32(f.data, 48, sixteenBit ? 65536u : 256u);
    Put32(f.data, 56, newLayout ? 1u : 0u);
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
        if (!e.present) {
            offsets.push_back(0);
            continue;
        }
        offsets.push_back(static_cast<uint32_t>(f.data.size()));
        // The four fields fill the first 8 bytes in both layouts; the new layout leaves 4 zero
        // bytes after them.
        std::string h(newLayout ? 12 : 8, '\0');
        Put16(h, 0, static_cast<uint16_t>(e.width));
        Put16(h, 2, static_cast<uint16_t>(e.height));
        Put16(h, 4, static_cast<uint16_t>(e.x));
        Put16(h, 6, static_cast<uint16_t>(e.y));
        f.data += h;
        Append(f.data, e.data);
    }
    std::string header(newLayout ? 52 : 48, '\0');
    header.replace(0, 20, "image index (wix)   ");
    Put32(header, 44, static_cast<uint32_t>(entries.size()));
    // The five letters in front shift the header, so its byte 39 becomes byte 44 of the file and
    // its own count at 44 moves to 49. The two counts take bytes 39 to 42 and 44 to 47 and do not
    // overlap.
    if (qelof) {
        // Readers that look at byte 44 of the file itself find the count there too.
        Put32(header, 39, static_cast<uint32_t>(entries.size()));
        f.index = "QelOf";
    }
    f.index += header;
    f.index += IndexBytes(offsets);
    return f;
}

// The order is a length byte, the magic, two zero bytes for kind 6, the header block, the entries
// and the index. Only the entry headers, the index and the header block are enciphered; pixel data
// is appended as it is.
Files BuildPak(const std::vector<Entry>& entries, uint8_t kind, const std::string& password) {
    Files f;
    const std::string magic = RDPakFormat::Magic(kind);
    f.data.push_back(static_cast<char>(magic.size()));
    f.data += magic;
    if (kind == 6) f.data += std::string(2, '\0');
    const size_t headerAt = f.data.size();
    // Reserves the block so that the entry offsets come out right; the real header replaces it at
    // the end.
    f.data.append(RDPakFormat::kHeaderBlockSize, '\0');

    const RDPakKey key(password);
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
        if (!e.present) {
            offsets.push_back(0);
            continue;
        }
        offsets.push_back(static_cast<uint32_t>(f.data.size()));
        const std::vector<uint8_t> stored = e.compress ? Deflate(e.data) : e.data;
        uint8_t h[16] = {};
        h[0] = e.format;
        h[3] = e.alpha ? 1 : 0;
        const int16_t fields[4] = {e.width, e.height, e.x, e.y};
        for (int i = 0; i < 4; ++i) {
            h[4 + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(fields[i]));
            h[5 + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(fields[i]) >> 8);
        }
        // Length 0 marks an entry stored uncompressed, so a reader has to work out its size from
        // the other fields.
        const uint32_t length = e.compress ? static_cast<uint32_t>(stored.size()) : 0;
        for (int i = 0; i < 4; ++i) h[12 + i] = static_cast<uint8_t>(length >> (8 * i));
        // Each entry header is enciphered by itself and only after all its fields are set.
        key.Encipher(h, sizeof(h));
        f.data.append(reinterpret_cast<const char*>(h), sizeof(h));
        Append(f.data, stored);
    }
    const uint32_t indexAt = static_cast<uint32_t>(f.data.size());
    std::string index = IndexBytes(offsets);
    key.Encipher(reinterpret_cast<uint8_t*>(index.data()), index.size());
    f.data += index;

    std::string header(RDPakFormat::kHeaderBlockSize, '\0');
    header.replace(0, 16, "image package   ");
    Put32(header, RDPakFormat::kCountAt, static_cast<uint32_t>(entries.size()));
    Put32(header, RDPakFormat::kIndexOffsetAt, indexAt);
    header[RDPakFormat::kCheckLengthAt] = static_cast<char>(magic.size());
    std::string check = magic;
    // The check string is enciphered with the password key and then once more with the whole
    // header under the key for this kind. A reader undoes the header key first and can then test
    // the password against the magic.
    key.Encipher(reinterpret_cast<uint8_t*>(check.data()), check.size());
    header.replace(RDPakFormat::kCheckAt, check.size(), check);
    RDPakKey(RDPakFormat::HeaderKey(kind)).Encipher(reinterpret_cast<uint8_t*>(header.data()), header.size());
    // The block keeps its size, so the offsets recorded earlier still hold.
    f.data.replace(headerAt, header.size(), header);
    return f;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // gives false.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteFiles(const std::string& path, const Files& files) {
    // The data goes out first, so it is already on disk when a name without a usable extension
    // gives false below.
    if (!WriteBytes(path, files.data)) return false;
    if (files.index.empty()) return true;
    std::string index = path;
    const size_t dot = index.rfind('.');
    const size_t slash = index.rfind('/');
    // The dot must belong to the file name: in "out.d/lib" it is part of the folder, so no index
    // name can be formed.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return false;
    std::string ext = index.substr(dot + 1);
    // Only the extension is lowered: "Items.WZL" gets its index in "Items.wzx".
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // The readers derive the index name with a lower-case extension.
    if (ext == "wzl") ext = "wzx";
    else if (ext == "wil") ext = "wix";
    else return false;
    index = index.substr(0, dot + 1) + ext;
    return WriteBytes(index, files.index);
}

Entry SolidRgbEntry(int width, int height, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    Entry e;
    e.format = 6;
    e.width = static_cast<int16_t>(width);
    e.height = static_cast<int16_t>(height);
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    std::vector<uint8_t> top(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < top.size(); i += 3) {
        // Stored as B, G, R.
        top[i] = b;
        top[i + 1] = g;
        top[i + 2] = r;
    }
    // At width 3 each row has 9 colour bytes and is padded to 12. WzlStride gives the same number,
    // so the entry fits all three builders.
    e.data = StoreRows(top, width, height, 3, PaddedStride(24, width));
    return e;
}

}  // namespace imglib
