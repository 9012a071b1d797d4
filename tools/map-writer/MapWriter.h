#pragma once
// Writes .map files for tests, benchmarks and the demo root: the 52-byte
// header, then the cells column by column, each `cellSize` bytes, optionally
// packed behind the "zmap" tag (zlib or gzip framing).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mapwriter {

struct CellLayout {
    uint16_t backTile = 0;    // word 0, bits 0-14
    uint16_t middleTile = 0;  // word 1
    uint16_t object = 0;      // word 2, bits 0-14
    bool backBlocked = false;
    bool objectBlocked = false;
    uint8_t door = 0;       // byte 6: bit 7 set by doorIndex != 0 or isDoor
    bool isDoor = false;
    uint8_t doorState = 0;  // byte 7
    uint8_t animation = 0;  // byte 8
    uint8_t tick = 0;       // byte 9
    uint8_t objectLib = 0;  // byte 10
    uint8_t backLib = 0;    // byte 12
    uint8_t middleLib = 0;  // byte 13
};

struct MapLayout {
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t cellSize = 12;
    int format = -1;  // -1: the usual byte of cellSize (12 -> 0, 14 -> 1, 36 -> 6)
    bool packed = false;
    bool gzip = false;
    std::map<std::pair<int, int>, CellLayout> cells;  // (x, y) -> cell; others empty
    // Bytes 16.. of every cell (for cells longer than 16 bytes), repeated.
    uint8_t tailFill = 0xEE;

    CellLayout& at(int x, int y) { return cells[{x, y}]; }
};

// The 16 leading bytes of one cell as the client keeps them.
std::vector<uint8_t> CellBytes(const CellLayout& cell);
std::vector<uint8_t> WriteMap(const MapLayout& layout);
bool WriteMapFile(const MapLayout& layout, const std::string& path);

// Command line: map-writer [options] OUT.map. Returns the exit code; messages
// go to `err`.
int RunMapWriter(const std::vector<std::string>& args, std::string& err);

}  // namespace mapwriter
