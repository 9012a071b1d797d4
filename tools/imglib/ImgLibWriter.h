#pragma once
// Writers of the three image-library formats, for fixtures and the demo root.
// Each builder returns the files' bytes so tests can damage them on purpose.
#include <cstdint>
#include <string>
#include <vector>

namespace imglib {

struct Entry {
    bool present = true;        // false: the index slot holds 0
    uint8_t format = 3;         // 3, 5, 6 (and 7 in packages)
    int16_t width = 0;
    int16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;
    std::vector<uint8_t> data;  // stored rows, bottom row first, padded; then an optional alpha plane
    bool compress = false;      // .wzl / .pak: stored as one zlib stream
    bool alpha = false;         // .pak: alpha flag
    bool zeroLength = false;    // .wzl: an uncompressed entry written with data length 0
};

struct Files {
    std::string data;
    std::string index;  // empty for packages
};

// Bytes of one stored row: .wzl rounds bpp × width + 3 down to 4, the others
// pad bits × width to whole 32-bit words (the same numbers for 1, 2 and 3 bytes).
int32_t WzlStride(uint8_t format, int width);
int32_t PaddedStride(int bits, int width);

Files BuildWzl(const std::vector<Entry>& entries);
// sixteenBit: colour mode 65536 (entries hold RGB565); newLayout: 52-byte index
// header and 12-byte entry headers; qelof: the index begins with "QelOf".
Files BuildWil(const std::vector<Entry>& entries, bool sixteenBit, bool newLayout, bool qelof);
// kind 5 or 6; the password enciphers the check string, index and entry headers.
Files BuildPak(const std::vector<Entry>& entries, uint8_t kind, const std::string& password);

// Writes data (and the index beside it, extension replaced) under path.
bool WriteFiles(const std::string& path, const Files& files);
bool WriteBytes(const std::string& path, const std::string& bytes);

// Stored rows (bottom first, each padded to stride) from tightly packed pixel
// bytes given top row first (width × bpp bytes per row).
std::vector<uint8_t> StoreRows(const std::vector<uint8_t>& topFirst, int width, int height, int bpp, int32_t stride);

// A 24-bit entry (format 6) of one colour, w × h pixels drawn at (x, y). Black is
// transparent to the readers, so fixtures pick other colours.
Entry SolidRgbEntry(int width, int height, int x, int y, uint8_t r, uint8_t g, uint8_t b);

}  // namespace imglib
