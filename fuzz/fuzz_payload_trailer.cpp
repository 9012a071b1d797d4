// The resource directory at the end of the installer: whatever the bytes,
// parsing never reads outside them and every entry it accepts lies between
// the program and the directory.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/AppendedResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zrl::ResourceDirectory dir;
    if (!zrl::ParseResourceDirectory(std::span<const uint8_t>(data, size), dir)) {
        return 0;
    }
    if (dir.programSize > size) {
        std::abort();
    }
    for (const zrl::AppendedResource& e : dir.entries) {
        if (e.offset < dir.programSize || e.offset > size || e.length > size - e.offset) {
            std::abort();
        }
    }
    (void)zrl::FindResource(dir, "zip", 131);
    (void)zrl::FindResource(dir, "Config", 132);
    return 0;
}
