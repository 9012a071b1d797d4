#pragma once
// The package cipher: DES keyed from the SHA-1 digest of a key string, in a
// 20-byte chaining mode. Shared by the package reader and the fixture writer.
#include <cstddef>
#include <cstdint>
#include <string>

// Format constants of the package files.
namespace RDPakFormat {
constexpr char kMagic5[] = "GAMEOFQEL";
constexpr char kMagic6[] = "GAMEOFQEL2";
constexpr char kHeaderKey5[] = "4025731849";
constexpr char kHeaderKey6[] = "5173904617";
// The byte that fills the block the starting chaining value is made from.
constexpr uint8_t kChainFill = 0x5A;
constexpr size_t kHeaderBlockSize = 256;
constexpr size_t kEntryHeaderSize = 16;
constexpr size_t kCountAt = 46;
constexpr size_t kIndexOffsetAt = 54;
constexpr size_t kCheckLengthAt = 68;
constexpr size_t kCheckAt = 69;
constexpr size_t kBlock = 20;
// Offset of the header block by kind (5 or 6); 0 for any other kind.
inline size_t HeaderOffset(uint8_t kind) { return kind == 5 ? 10 : kind == 6 ? 13 : 0; }
inline const char* Magic(uint8_t kind) { return kind == 5 ? kMagic5 : kMagic6; }
inline const char* HeaderKey(uint8_t kind) { return kind == 5 ? kHeaderKey5 : kHeaderKey6; }
}  // namespace RDPakFormat

// Round keys and starting chaining value made from one key string.
class RDPakKey {
public:
    RDPakKey();
    explicit RDPakKey(const std::string& keyString) : RDPakKey() { Set(keyString); }
    // Standard SHA-1 for every length (also beyond 55 bytes).
    void Set(const std::string& keyString);

    // Every run starts again from the starting chaining value.
    void Decipher(uint8_t* bytes, size_t count) const;
    void Encipher(uint8_t* bytes, size_t count) const;

    // One DES block under this key.
    void DesEncryptBlock(const uint8_t in[8], uint8_t out[8]) const;
    void DesDecryptBlock(const uint8_t in[8], uint8_t out[8]) const;
    const uint8_t* StartValue() const { return m_start; }

private:
    alignas(8) uint8_t m_schedule[128];  // 16 round keys
    uint8_t m_start[20];
};

// One DES block under a raw 8-byte key (parity bits ignored).
void RDDesBlock(const uint8_t key[8], const uint8_t in[8], uint8_t out[8], bool encrypt);

// SHA-1 digest (20 bytes).
void RDSha1(const uint8_t* data, size_t count, uint8_t out[20]);
