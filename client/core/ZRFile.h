#pragma once
// Configuration files, plain or packed. A plain file that exists and is not
// empty wins; otherwise its packed sibling (extension "zrc": a zlib stream
// enciphered in place with the file cipher) is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCData.h"
#include "engine/CCQuietLookups.h"

namespace ZRFile {

std::vector<uint8_t> LoadZrc(const std::string& path, bool logWhenMissing);
cocos2d::Data LoadZrcData(const std::string& path, bool logWhenMissing);
// Writes the packed form of the bytes to the packed sibling of path.
bool SaveZrc(const std::string& path, const uint8_t* bytes, size_t count);

// Packed form in memory, and back (empty on failure); what LoadZrc / SaveZrc do
// around the file access.
bool PackZrc(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);
bool UnpackZrc(std::vector<uint8_t>& packedInPlace, std::vector<uint8_t>& out);

void Encipher(const uint32_t* table, uint8_t* bytes, size_t count);
void Decipher(const uint32_t* table, uint8_t* bytes, size_t count);

// One pass of the block cipher both encodings use (the stored values run it with
// their own table and pass constants): 20-byte blocks of five little-endian words,
// the first mixed with table[start + block], the other four with entries chosen by
// the first; the bytes after the last whole block are XORed with tail, tail + 1, ...
// DecipherPass undoes EncipherPass with the same table, start and tail.
void EncipherPass(const uint32_t* table, uint8_t* bytes, size_t count, uint8_t start, uint8_t tail);
void DecipherPass(const uint32_t* table, uint8_t* bytes, size_t count, uint8_t start, uint8_t tail);

}  // namespace ZRFile

// The file-cipher table: the base service's copy while it exists, else the
// constant data it is copied from (tools run without the services).
const uint32_t* GetFileCipherTable();

// Replaces the extension of the last path component (keeps the dot); a last
// component without a dot gets "." + extension.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Switches the engine's lookup notices off for the life of a load, on the
// loading thread only (the game-table loader loads beside the main thread).
class PopupNotifyGuard {
public:
    PopupNotifyGuard() = default;
    PopupNotifyGuard(const PopupNotifyGuard&) = delete;
    PopupNotifyGuard& operator=(const PopupNotifyGuard&) = delete;

private:
    cocos2d::QuietLookups m_quiet;
};
