// .map files come from the resource folders and from the resource server: any
// bytes, plain or behind the "zmap" tag, must be refused or read within bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ZRMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapHeader header;
    std::vector<MapCell> cells;
    const MapDecodeResult r = ZRMap::DecodeMapBytes(data, size, header, cells);
    if (r.ok) {
        // Every cell the header names is there.
        if (cells.size() != size_t(header.GetWidth()) * header.GetHeight()) __builtin_trap();
        size_t walkable = 0;
        for (const MapCell& c : cells) walkable += c.IsWalkable() ? 1 : 0;
        (void)walkable;
    }
    return 0;
}
