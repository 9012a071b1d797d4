#pragma once
// The reader interface of the image-library layer and the trailer every reader
// appends to a raw entry.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Reader kinds; also byte 0 of every entry trailer.
enum : uint8_t {
    RD_KIND_WZL = 1,
    RD_KIND_WIL = 2,
    RD_KIND_PAK5 = 5,
    RD_KIND_PAK6 = 6,
};

// Reader states; callers read m_nState directly.
enum : uint8_t {
    RD_STATE_CLOSED = 0,
    RD_STATE_OPEN = 1,
    RD_STATE_BAD_KIND = 2,
    RD_STATE_NO_FILE = 3,
    RD_STATE_BAD_INDEX = 4,
    RD_STATE_BAD_PASSWORD = 5,
};

// The largest image index served by the manager; no index holds more entries.
constexpr uint32_t RD_MAX_IMAGE_INDEX = 999999;
constexpr uint32_t RD_MAX_INDEX_COUNT = RD_MAX_IMAGE_INDEX + 1;

// 15 bytes after the stored pixel bytes of a raw entry, little-endian.
struct RDEntryTrailer {
    static constexpr size_t kSize = 15;
    uint8_t kind = 0;
    uint8_t format = 0;  // 3 palette, 5 RGB565, 6 BGR, 7 BGRA
    uint8_t flags = 0;   // bit 0 zlib stream, bit 1 32-bit pixels carry alpha
    int32_t stride = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t x = 0;
    int16_t y = 0;

    void WriteTo(uint8_t* p) const;
    static RDEntryTrailer ReadFrom(const uint8_t* p);
};

class ZRRD_FILE {
public:
    explicit ZRRD_FILE(uint8_t kind) : m_nKind(kind) {}
    virtual ~ZRRD_FILE() = default;
    ZRRD_FILE(const ZRRD_FILE&) = delete;
    ZRRD_FILE& operator=(const ZRRD_FILE&) = delete;

    virtual bool IsOpen() const { return m_nState == RD_STATE_OPEN; }
    virtual int32_t GetImageCount() const = 0;

    const uint8_t m_nKind;
    std::u16string m_strPath;
    std::u16string m_strKey;
    int64_t m_nFileSize = 0;
    uint8_t m_nState = RD_STATE_CLOSED;
};

class RDFile : public ZRRD_FILE {
public:
    using ZRRD_FILE::ZRRD_FILE;
    ~RDFile() override;

    virtual bool Open(const std::u16string& path, const std::string& password) = 0;
    virtual bool ReadEntry(int32_t index, std::vector<uint8_t>& out) = 0;
    virtual void Close(uint8_t state);

protected:
    // Opens the data file and measures it; false when it cannot be opened.
    bool OpenDataFile(const std::u16string& path);
    // Exactly count bytes at offset; a short read is a failure.
    bool ReadAt(int64_t offset, void* dest, size_t count);
    // Reads count pixel bytes at offset into out, followed by the trailer.
    // The bytes must lie inside the file.
    bool ReadPixels(int64_t offset, uint64_t count, const RDEntryTrailer& trailer, std::vector<uint8_t>& out);

    std::ifstream m_file;
};
