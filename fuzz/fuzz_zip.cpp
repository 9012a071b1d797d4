// The installer's payload read from memory: whatever the bytes, reading never
// crashes, and every name it keeps is a safe relative path.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/SafeFs.h"
#include "installer/PayloadArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> payload(data, data + size);
    zrl::ZipEntryMap map;
    if (!zrl::LoadZipFromMemory(payload, map)) {
        return 0;
    }
    for (const auto& [name, entry] : map) {
        if (!zrl::IsSafeRelativePath(name, false) || entry.bytes.empty() || entry.name != name) {
            std::abort();
        }
    }
    return 0;
}
