// zr-world: looks at .map files with the client's own map code.
//   zr-world mapinfo FILE.map        size, cell size, packing, blocked and door cells
//   zr-world path FILE.map X,Y X,Y   a route by the large path finder over the map
//   zr-world shot --root DIR --map NAME --view X,Y [--monsters N] [--humans N] [--effects K] [--frames F]
//                 --png OUT.png
//                                    the map view of a resource root drawn offscreen
//   zr-world demo DIR                writes a resource root with a demo map for `shot`
//   zr-world markers ROOT MAP        the merged map markers of MAP under the resource root
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "MarkersCommand.h"
#include "tools/zr-world/WorldShot.h"
#include "world/AStar.h"
#include "world/ZRMap.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

bool ParseCell(const std::string& text, AStarCell& cell) {
    int x = 0, y = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return false;
    cell.x = x;
    cell.y = y;
    return true;
}

int Usage() {
    std::cerr << "usage: zr-world mapinfo FILE.map\n       zr-world path FILE.map X,Y X,Y\n"
                 "       zr-world shot --root DIR --map NAME --view X,Y [--monsters N] [--humans N] [--effects K] "
                 "[--frames F] --png OUT.png\n       zr-world demo DIR\n       zr-world markers ROOT MAP\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "markers") return RunMarkersCommand(args, std::cout, std::cerr);
    if (args.size() < 2) return Usage();
    if (args[0] == "shot") return worldshot::RunShot(args, std::cout, std::cerr);
    if (args[0] == "demo" && args.size() == 2) {
        std::string error;
        if (!worldshot::WriteDemoWorld(args[1], error)) {
            std::cerr << "zr-world: " << error << "\n";
            return 1;
        }
        return 0;
    }
    const std::string& command = args[0];
    std::vector<uint8_t> bytes;
    if (!ReadFile(args[1], bytes)) {
        std::cerr << "cannot read " << args[1] << "\n";
        return 1;
    }
    MapHeader header;
    std::vector<MapCell> cells;
    const MapDecodeResult decoded = ZRMap::DecodeMapBytes(bytes.data(), bytes.size(), header, cells);
    if (!decoded.ok) {
        std::cerr << "refused: " << decoded.error << "\n";
        return 1;
    }
    const int32_t width = header.GetWidth();
    const int32_t height = header.GetHeight();
    if (command == "mapinfo" && args.size() == 2) {
        size_t blocked = 0, doors = 0;
        for (const MapCell& c : cells) {
            if (c.IsBackBlocked() || c.IsObjectBlocked()) ++blocked;
            if (c.HasDoor()) ++doors;
        }
        std::cout << width << "x" << height << " cell " << decoded.cellSize << (decoded.packed ? " packed" : " plain")
                  << " blocked " << blocked << " doors " << doors << "\n";
        return 0;
    }
    if (command == "path" && args.size() == 4) {
        AStarCell from, to;
        if (!ParseCell(args[2], from) || !ParseCell(args[3], to)) return Usage();
        // The same finder and walk rule as the map service's large finder.
        AStar finder(
            [&](const AStarNode&, int32_t x, int32_t y) -> int32_t {
                if (x < 0 || y < 0 || x >= width || y >= height) return 0;
                return cells[size_t(y) * width + x].IsWalkable() ? 1 : 0;
            },
            ZRMap::kLargeFinderNodes, 0, 0);
        AStar::Path path;
        if (!finder.FindPath(from, to, false, path, nullptr)) {
            std::cout << "no path\n";
            return 1;
        }
        std::cout << "found " << path.size() << " cells\n";
        bool first = true;
        for (const AStarCell& c : path) {
            std::cout << (first ? "" : " ") << c.x << "," << c.y;
            first = false;
        }
        std::cout << "\n";
        return 0;
    }
    return Usage();
}
