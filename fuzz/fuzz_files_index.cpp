// The files index comes from the resource root: any bytes, plain or as an
// (enciphered) LZ4 body, must be read within bounds and never allocate from
// an unchecked count. The bytes are tried as a whole file and behind a valid
// header for each version and packing, with the configuration files' key.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ZRFile.h"
#include "res/ZRFilesIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        ZRFilesIndex index;
        index.Parse(data, size, GetFileCipherTable());
    }
    const uint8_t variants[][3] = {{2, 0, 0}, {1, 0, 0}, {2, 3, 0}, {2, 3, 1}, {1, 3, 1}};
    for (const auto& v : variants) {
        std::vector<uint8_t> file(ZRFilesIndex::kHeaderSize, 0);
        std::memcpy(file.data(), "ZRCR", 4);
        file[4] = v[0];
        file[6] = v[1];
        file[15] = v[2];
        file.insert(file.end(), data, data + size);
        ZRFilesIndex index;
        index.Parse(file.data(), file.size(), GetFileCipherTable());
        for (const auto& entry : index.entriesV2) (void)index.IsPackedScriptListed(entry.first);
    }
    return 0;
}
