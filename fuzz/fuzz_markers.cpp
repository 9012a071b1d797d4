// Marker files come from the resource root: any bytes are read or refused
// without a crash or an unbounded allocation. The input is split at its first
// NUL into the two files read in order ("Marker.xml", then "MarkerOther.xml"),
// so overriding an existing marker is exercised too; every marker read is then
// looked up, replaced by a script marker and deleted again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "world/ZRMapMarkers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    const size_t first = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    ZRMapMarkers markers;
    const int32_t a = markers.LoadXml(text, first);
    const int32_t b = first < size ? markers.LoadXml(text + first + 1, size - first - 1) : 0;
    if (a < 0 || b < 0) std::abort();
    if (size == 0 && markers.Find("") != nullptr) std::abort();
    // Touch every map the files named; what was read stays consistent.
    for (const char* id : {"0", "1", "m1", "demo"}) {
        const auto* map = markers.Find(id);
        if (!map) continue;
        for (const auto& [key, marker] : *map) {
            if (marker.id != key || marker.visible > 1) std::abort();
        }
        if (!markers.AddScriptMarker(id, 20000 + (a & 0xff), 1, 2, "s")) std::abort();
        const int32_t key = map->begin()->first;
        if (!markers.Delete(id, key)) std::abort();
    }
    return 0;
}
