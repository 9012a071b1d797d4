#pragma once
// The installer's zip payload: read from memory into a name-to-bytes map for
// repairs, or unpacked from a file into the install folder.
//
// Entry names are GBK unless the entry's UTF-8 flag is set; they are turned
// into this system's path encoding (UTF-8) and must be safe relative paths
// (see IsSafeRelativePath): other entries are passed over. An entry whose
// content fails its CRC-32 or does not have its declared size is never used.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zrl {

inline constexpr uint32_t kPayloadResourceId = 131;
inline constexpr const char* kPayloadResourceType = "Zip";
// Largest uncompressed entry accepted; larger declarations are not read.
inline constexpr uint64_t kMaxEntrySize = 1ULL << 31;
// Largest total the memory map may hold.
inline constexpr uint64_t kMaxMapBytes = 1ULL << 32;

struct ZipEntryData {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t mode = 0644;  // permission bits recorded by a Unix archiver, else 0644
};
using ZipEntryMap = std::unordered_map<std::string, ZipEntryData>;

// The entry name as a path: GBK (or UTF-8 with the flag) to UTF-8, refused
// (false) when it cannot be converted or would leave its folder. Folder
// entries keep their trailing '/'.
bool DecodeEntryName(const std::string& stored, bool utf8Flag, std::string& out);

bool LoadZipFromMemory(const std::vector<uint8_t>& payload, ZipEntryMap& map);
bool ExtractZipToFolder(const std::string& archivePath, const std::string& destFolder, std::string& reason);

}  // namespace zrl
