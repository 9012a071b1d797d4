// Opening a zip archive that is already in memory, for minizip's unz* calls.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes and the read position minizip moves; must outlive the handle.
struct ZipMemorySource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint64_t position = 0;
};

// An unzFile over the source (close it with unzClose), or null when the bytes are
// not an archive. Reads past the end come back short and seeks outside the
// bytes fail, so a damaged archive ends in minizip's own error codes.
void* OpenZipInMemory(ZipMemorySource& source);
