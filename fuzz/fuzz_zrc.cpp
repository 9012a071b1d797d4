// Packed configuration files come from the resource root and the resource server:
// deciphering and inflating any bytes must stay within bounds, and a stream that
// does unpack must survive a pack / unpack round trip unchanged. The LZ4 and LZO
// helpers used by the file index and the built-in table get the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ZRCompress.h"
#include "core/ZRFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> packed(data, data + size);
    std::vector<uint8_t> plain;
    if (ZRFile::UnpackZrc(packed, plain)) {
        std::vector<uint8_t> again, back;
        if (!ZRFile::PackZrc(plain.data(), plain.size(), again)) std::abort();
        if (!ZRFile::UnpackZrc(again, back) || back != plain) std::abort();
    }
    std::vector<uint8_t> out;
    for (int kind = 0; kind <= 3; ++kind) InflateBuffer(data, size, out, kind);
    (void)Lz4DecompressGrow(data, size);
    (void)LzoUnpackString(std::string(reinterpret_cast<const char*>(data), size));
    ByteBufferReader reader;
    reader.Assign(data, static_cast<uint32_t>(size));
    uint8_t buf[16];
    while (reader.Read(buf, size % 16 + 1)) {
    }
    return 0;
}
