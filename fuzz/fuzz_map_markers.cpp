// Marker files come from the resource root: any bytes are read or refused
// without a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "world/ZRMapMarkers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZRMapMarkers markers;
    const int32_t read = markers.LoadXml(reinterpret_cast<const char*>(data), size);
    if (read < 0) std::abort();
    if (read == 0 && size == 0 && markers.Find("") != nullptr) std::abort();
    return 0;
}
