/*
 * Turns command-line options into a sparse map layout and writes it as a binary map file.
 * RunMapWriter collects the options, settles blocked cells and gaps once the size is known, and
 * passes the layout to WriteMapFile. That calls WriteMap, which lays out a 52-byte header and then
 * one record per cell, built by CellBytes, and can compress the whole. Multi-byte numbers are
 * stored low byte first.
 */
#include "tools/map-writer/MapWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/ZRCompress.h"

namespace mapwriter {

// Builds the full 16-byte record; WriteMap cuts or extends it to the wanted size. Bytes 11, 14 and
// 15 stay zero.
std::vector<uint8_t> CellBytes(const CellLayout& c) {
    std::vector<uint8_t> b(16, 0);
    // The top bit marks the cell as blocked, which leaves 15 bits for the tile. Tile 5 on a
    // blocked cell gives 0x8005, stored as 05 80.
    const uint16_t w0 = static_cast<uint16_t>((c.backTile & 0x7FFF) | (c.backBlocked ? 0x8000 : 0));
    const uint16_t w2 = static_cast<uint16_t>((c.object & 0x7FFF) | (c.objectBlocked ? 0x8000 : 0));
    b[0] = static_cast<uint8_t>(w0);
    b[1] = static_cast<uint8_t>(w0 >> 8);
    b[2] = static_cast<uint8_t>(c.middleTile);
    b[3] = static_cast<uint8_t>(c.middleTile >> 8);
    b[4] = static_cast<uint8_t>(w2);
    b[5] = static_cast<uint8_t>(w2 >> 8);
    // Bit 7 says that the cell is a door and the low seven bits hold its index, so door 3 is
    // stored as 0x83.
    b[6] = static_cast<uint8_t>(c.door | (c.isDoor ? 0x80 : 0));
    b[7] = c.doorState;
    b[8] = c.animation;
    b[9] = c.tick;
    b[10] = c.objectLib;
    b[12] = c.backLib;
    b[13] = c.middleLib;
    return b;
}

std::vector<uint8_t> WriteMap(const MapLayout& layout) {
    std::vector<uint8_t> out(52, 0);
    out[0] = static_cast<uint8_t>(layout.width);
    out[1] = static_cast<uint8_t>(layout.width >> 8);
    out[2] = static_cast<uint8_t>(layout.height);
    out[3] = static_cast<uint8_t>(layout.height >> 8);
    int format = layout.format;
    // A negative format means that the cell size decides: 14 gives 1, 36 gives 6 and any other
    // size gives 0.
    if (format < 0) format = layout.cellSize == 14 ? 1 : layout.cellSize == 36 ? 6 : 0;
    out[28] = static_cast<uint8_t>(format);
    // The bytes the client does not read carry a recognisable pattern.
    for (size_t i = 4; i < 28; ++i) out[i] = static_cast<uint8_t>(0xA0 + i);
    // The two pattern loops leave out byte 28 so that the format survives. This one runs from 0xCD
    // at byte 29 to 0xE3 at byte 51.
    for (size_t i = 29; i < 52; ++i) out[i] = static_cast<uint8_t>(0xB0 + i);
    const CellLayout empty;
    // Cells are stored column by column, so cell (x, y) starts at 52 + (x * height + y) *
    // cellSize. With height 20 and cell size 14, cell (1, 2) starts at 360. Swapping the loops
    // would transpose the map.
    for (int x = 0; x < layout.width; ++x) {
        for (int y = 0; y < layout.height; ++y) {
            auto it = layout.cells.find({x, y});
            std::vector<uint8_t> cell = CellBytes(it == layout.cells.end() ? empty : it->second);
            // The record is kept at 16 bytes or more so that the fill from byte 16 stays in range.
            // Size 36 gets 20 fill bytes; size 14 drops the last two bytes, which are zero.
            cell.resize(std::max<size_t>(layout.cellSize, 16), layout.tailFill);
            std::fill(cell.begin() + 16, cell.end(), layout.tailFill);
            out.insert(out.end(), cell.begin(), cell.begin() + layout.cellSize);
        }
    }
    if (!layout.packed) return out;
    std::vector<uint8_t> packed;
    // A full-flush stream without its end marker inflates like a finished one.
    if (!DeflateBuffer(out.data(), out.size(), packed, layout.gzip ? 3 : 2))
        throw std::runtime_error("deflate failed");
    // The mark stays outside the compressed data, while the 52-byte header is inside it.
    std::vector<uint8_t> file = {'z', 'm', 'a', 'p'};
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

bool WriteMapFile(const MapLayout& layout, const std::string& path) {
    // Built before the file is opened, so an exception from a failed compression leaves an
    // existing file as it was.
    const std::vector<uint8_t> bytes = WriteMap(layout);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

namespace {

// Exactly `count` integers separated by `sep`.
bool ParseInts(const std::string& text, char sep, std::vector<int>& out, size_t count) {
    out.clear();
    size_t pos = 0;
    for (;;) {
        const size_t end = text.find(sep, pos);
        const std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        size_t used = 0;
        int value = 0;
        // stoi throws on an empty part and on a value too large for int, so "3," and "3,,4" are
        // both refused.
        try {
            value = std::stoi(part, &used);
        } catch (...) {
            return false;
        }
        // stoi stops at the first foreign character; comparing lengths refuses "4a".
        if (used != part.size()) return false;
        out.push_back(value);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out.size() == count;
}

const char* kUsage =
    "usage: map-writer --size WxH [--cell N] [--format B] [--packed] [--gzip]\n"
    "       [--block-column X] [--block-row Y] [--block X,Y] [--gap X,Y]\n"
    "       [--door X,Y,INDEX] [--open-door X,Y,INDEX] [--tile X,Y,N] [--object X,Y,N] OUT.map\n";

}  // namespace

// Returns 0 on success, 1 when the file cannot be written and 2 for bad arguments. It prints
// nothing itself: err holds the text for the caller.
int RunMapWriter(const std::vector<std::string>& args, std::string& err) {
    MapLayout layout;
    std::string outPath;
    std::vector<std::pair<int, int>> blocked, gaps;
    std::vector<int> blockColumns, blockRows;
    bool haveSize = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it again as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        std::vector<int> n;
        if (a == "--packed") {
            layout.packed = true;
        } else if (a == "--gzip") {
            layout.packed = true;
            layout.gzip = true;
        } else if (a == "--size") {
            if (!value(v) || !ParseInts(v, 'x', n, 2) || n[0] <= 0 || n[1] <= 0 || n[0] > 65535 || n[1] > 65535) {
                err = "bad --size\n";
                return 2;
            }
            layout.width = static_cast<uint16_t>(n[0]);
            layout.height = static_cast<uint16_t>(n[1]);
            haveSize = true;
        } else if (a == "--cell" || a == "--format" || a == "--block-column" || a == "--block-row") {
            if (!value(v) || !ParseInts(v, ',', n, 1) || n[0] < 0 || n[0] > 65535) {
                err = "bad " + a + "\n";
                return 2;
            }
            if (a == "--cell") layout.cellSize = static_cast<uint32_t>(n[0]);
            // Replaces the negative automatic choice, even with 0. Only the low byte is kept, so
            // 256 becomes 0.
            if (a == "--format") layout.format = n[0] & 0xFF;
            if (a == "--block-column") blockColumns.push_back(n[0]);
            if (a == "--block-row") blockRows.push_back(n[0]);
        } else if (a == "--block" || a == "--gap") {
            if (!value(v) || !ParseInts(v, ',', n, 2)) {
                err = "bad " + a + "\n";
                return 2;
            }
            (a == "--block" ? blocked : gaps).emplace_back(n[0], n[1]);
        } else if (a == "--door" || a == "--open-door" || a == "--tile" || a == "--object") {
            if (!value(v) || !ParseInts(v, ',', n, 3)) {
                err = "bad " + a + "\n";
                return 2;
            }
            // The size may not be known yet, so coordinates are not checked here. WriteMap visits
            // only cells inside the size.
            CellLayout& c = layout.at(n[0], n[1]);
            if (a == "--tile") c.backTile = static_cast<uint16_t>(n[2]);
            if (a == "--object") c.object = static_cast<uint16_t>(n[2]);
            if (a == "--door" || a == "--open-door") {
                c.isDoor = true;
                // Bit 7 is reserved for the door mark, so index 130 becomes 2.
                c.door = static_cast<uint8_t>(n[2] & 0x7F);
                if (a == "--open-door") c.doorState = 0x80;
            }
        } else if (!a.empty() && a[0] != '-' && outPath.empty()) {
            outPath = a;
        } else {
            err = std::string("unknown argument ") + a + "\n" + kUsage;
            return 2;
        }
    }
    if (!haveSize || outPath.empty() || layout.cellSize == 0) {
        err = kUsage;
        return 2;
    }
    // Columns and rows are expanded only now because --size may follow them on the command line.
    for (int x : blockColumns)
        for (int y = 0; y < layout.height; ++y) blocked.emplace_back(x, y);
    for (int y : blockRows)
        for (int x = 0; x < layout.width; ++x) blocked.emplace_back(x, y);
    // Positions outside the map are dropped here, including whole columns or rows beyond the edge.
    for (const auto& c : blocked)
        if (c.first >= 0 && c.second >= 0 && c.first < layout.width && c.second < layout.height)
            layout.at(c.first, c.second).backBlocked = true;
    // Runs after the blocking, so a gap wins whatever the option order: --gap 3,5 opens one cell
    // in --block-row 5. Tiles, objects and doors stay.
    for (const auto& c : gaps) {
        auto it = layout.cells.find(c);
        if (it != layout.cells.end()) {
            it->second.backBlocked = false;
            it->second.objectBlocked = false;
        }
    }
    if (!WriteMapFile(layout, outPath)) {
        err = "cannot write " + outPath + "\n";
        return 1;
    }
    return 0;
}

}  // namespace mapwriter
