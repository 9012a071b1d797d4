#pragma once
// Resources carried by a program file: data blocks appended after the program,
// followed by a directory and a fixed footer. The loader never trusts a size
// it reads: every offset and length is checked against the file.
//
// Layout (all integers little-endian):
//   [program bytes][resource 1]...[resource n][directory][footer]
//   directory entry: u16 type-name length, type-name bytes, u32 id,
//                    u64 offset, u64 length
//   footer (32 bytes): "ZRAPPRES", u32 version (1), u32 entry count,
//                      u64 directory offset, u64 program size

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zrl {

inline constexpr char kResourceMagic[8] = {'Z', 'R', 'A', 'P', 'P', 'R', 'E', 'S'};
inline constexpr uint32_t kResourceVersion = 1;
inline constexpr size_t kResourceFooterSize = 32;
inline constexpr uint32_t kMaxResourceEntries = 256;
inline constexpr size_t kMaxResourceTypeName = 64;

struct AppendedResource {
    std::string type;  // stored in capitals, as the resource compiler does
    uint32_t id = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct ResourceDirectory {
    uint64_t programSize = 0;  // bytes of the program before the first resource
    std::vector<AppendedResource> entries;
};

// Parses the footer (the last 32 bytes) and the directory of a whole file in
// memory, or of a file on disk (reading only the footer and directory). A file without a footer is a plain program: true with no entries and
// programSize = fileSize. A footer that does not check out gives false.
bool ParseResourceDirectory(std::span<const uint8_t> file, ResourceDirectory& out);
bool ReadResourceDirectory(const std::string& path, ResourceDirectory& out);

// Finds a resource by type name (without regard to case) and id.
const AppendedResource* FindResource(const ResourceDirectory& dir, const std::string& type, uint32_t id);

// Reads one resource of a program file; false when it is absent, unreadable
// or of length 0 (out then empty).
bool LoadAppendedResource(const std::string& path, const std::string& type, uint32_t id,
                          std::vector<uint8_t>& out);

struct ResourceInput {
    std::string type;
    uint32_t id = 0;
    std::vector<uint8_t> bytes;
};

// Writes program + resources + directory + footer to outPath (through a
// temporary file in the same folder, then renamed; mode 0755). Resources that
// the program already carried are dropped first, so packing twice replaces.
bool WriteProgramWithResources(const std::string& programPath, const std::vector<ResourceInput>& resources,
                               const std::string& outPath, std::string& error);

}  // namespace zrl
