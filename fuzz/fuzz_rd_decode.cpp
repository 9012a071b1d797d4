// Raw image entries (pixels + trailer) as the resource server may send them:
// decoding stays in bounds, and decoding in place gives the same result.
#include <cstdlib>

#include "fuzz_rd_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> raw(data, data + size);
    std::vector<uint8_t> out, same = raw;
    int16_t w = 0, h = 0, x = 0, y = 0, w2 = 0, h2 = 0, x2 = 0, y2 = 0;
    const bool ok = RDDecodeImage(raw, out, w, h, x, y, u"");
    const bool ok2 = RDDecodeImage(same, same, w2, h2, x2, y2, u"");
    if (ok != ok2) std::abort();
    if (ok && (same != out || w != w2 || h != h2 || w <= 0 || h <= 0)) std::abort();
    return 0;
}
