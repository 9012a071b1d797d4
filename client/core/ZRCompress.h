#pragma once
// Whole-buffer wrappers of zlib, LZ4, LZO and the MD5 digest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// kind 1 raw deflate, 2 zlib, 3 gzip, other: zlib or gzip by header.
// Input that stops before the end marker is accepted (what inflated is the result).
// Output beyond 256 MiB fails (a damaged or hostile stream).
bool InflateBuffer(const uint8_t* data, size_t count, std::vector<uint8_t>& out, int kind);
// kind 1 raw, 2 zlib, 3 gzip; other kinds fail. Ends at a full flush: no final
// block, no trailer.
bool DeflateBuffer(const uint8_t* data, size_t count, std::vector<uint8_t>& out, int kind);
// Tries 4, 16, 64, 256 and 1024 times the input size; empty on failure or empty input.
std::vector<uint8_t> Lz4DecompressGrow(const uint8_t* data, size_t count);
// First 4 bytes: unpacked length (LE, signed); the rest LZO1X. Empty when unusable.
std::string LzoUnpackString(const std::string& packed);
// Writes the form LzoUnpackString reads (for tools and tests).
std::string LzoPackString(const std::string& plain);

uint32_t Crc32(const uint8_t* data, size_t count);
uint32_t Crc32OrZero(const uint8_t* data, size_t count);

// 32 upper-case hex digits + terminating zero into a 33-byte buffer.
char* Md5Hex(const uint8_t* data, size_t count, char out[33]);
char* Md5HexOfText(char out[33], const char* text);
// One static buffer, overwritten by every call; not for concurrent use.
const char* Md5HexStatic(const char* text);
// "" for an empty text.
std::string Md5HexString(const std::string& text, bool lowerCase);
void Md5Raw(const uint8_t* data, size_t count, uint8_t out[16]);

class ByteBufferReader {
public:
    ByteBufferReader() = default;
    void Assign(const uint8_t* data, uint32_t count);
    // False (and one log line) when fewer than count bytes remain; the position
    // then moves to the end.
    bool Read(void* dest, uint32_t count);
    uint32_t GetPosition() const { return m_pos; }
    uint32_t GetSize() const { return m_size; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_pos = 0;
    uint32_t m_size = 0;
};
