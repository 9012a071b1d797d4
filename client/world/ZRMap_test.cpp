/*
 * Checks the map service from the bytes of a map file up to the walking decisions made on its
 * cells. Most tests describe a map as a MapLayout, turn it into bytes with the map writer, put
 * them into a temp Maps/ folder and call SetMap, which finds, decodes and caches the file or
 * queues a download. MapFixture ties together the folder, the cloud connection, the service and a
 * fake host that stands in for the scene. The search paths and look-up cache of FileUtils are
 * shared by the whole process, so the fixture restores them. Decoder tests skip the folder and
 * call DecodeMapBytes directly.
 */
#include "world/ZRMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ZRCompress.h"
#include "engine/CCFileUtils.h"
#include "net/ZRCloudTcp.h"
#include "res/ResTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "tools/map-writer/MapWriter.h"
#include "world/WorldTestHost.h"

namespace ZRMap_test {

using mapwriter::MapLayout;

namespace {

// Builds the string from a range, so zero bytes inside the map data are kept.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A map service whose "Maps/" folder is a temp folder on the search path.
struct MapFixture {
    zrtest::TempDir dir{"zr-map"};
    std::vector<std::string> savedPaths;
    ZRCloudTcp cloud{nullptr, 0};
    ZRMap map;
    worldtest::FakeHost host;

    MapFixture() {
        // The paths must be read before the temp folder is added, or the destructor would put that
        // folder back as well.
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        map.SetCloud(&cloud);
        host.map = &map;
    }
    ~MapFixture() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The name has to be given in lower case, because SetMap looks for the file that way: MapA is
    // read from mapa.map. The purge makes FileUtils search the disk again, so a file written after
    // a failed or earlier look-up is noticed.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write("Maps/" + name + ".map", Bytes(bytes));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    void Put(const std::string& name, const MapLayout& layout) { Put(name, mapwriter::WriteMap(layout)); }
    // The queue is how the tests see whether a download was asked for; the cloud has no connection
    // behind it.
    std::vector<ZRCloudTcp::CloudJob> Jobs() { return cloud.GetQueuedJobs(); }
};

// Sets no block or door flag, so every cell can be walked on until a test marks some. Later
// changes to a layout have no effect once Put has written it.
MapLayout Open(uint16_t w, uint16_t h, uint32_t cellSize = 12) {
    MapLayout s;
    s.width = w;
    s.height = h;
    s.cellSize = cellSize;
    return s;
}

// Cells with distinct contents in every byte the writer fills.
MapLayout Varied(uint16_t w, uint16_t h, uint32_t cellSize, int format) {
    MapLayout s = Open(w, h, cellSize);
    s.format = format;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            mapwriter::CellLayout& c = s.at(x, y);
            // The factor 100 keeps x and y apart: cell (1, 2) gets 103 and cell (2, 1) gets 202,
            // so swapped axes or a shifted slot show up in the comparison.
            c.backTile = static_cast<uint16_t>(100 * x + y + 1);
            c.middleTile = static_cast<uint16_t>(7 * x + 3 * y + 2);
            c.object = static_cast<uint16_t>(x + 11 * y + 5);
            c.animation = static_cast<uint8_t>(x + y);
            c.tick = 3;
            c.objectLib = static_cast<uint8_t>(x);
            c.backLib = static_cast<uint8_t>(y);
            c.middleLib = 9;
        }
    return s;
}

}  // namespace

// A hand-written file: 2 columns x 1 row of 12-byte cells, format byte 0.
TEST(ZRMap, HandWrittenFileReadsColumnMajorIntoRows) {
    // The bytes are set by hand so that the reader is checked without the writer. The map is 2
    // wide and 3 high: 52 header bytes plus 6 cells of 12 make 124, and (124 - 52) / 6 gives back
    // the cell size of 12.
    std::vector<uint8_t> file(52, 0);
    file[0] = 2;  // width 2
    file[2] = 3;  // height 3
    // Cells in file order (0,0) (0,1) (0,2) (1,0) (1,1) (1,2); byte 0 tells them apart.
    for (uint8_t k = 0; k < 6; ++k) {
        std::vector<uint8_t> cell(12, 0);
        cell[0] = static_cast<uint8_t>(0x10 + k);
        cell[11] = 0xCC;
        file.insert(file.end(), cell.begin(), cell.end());
    }
    MapHeader header;
    std::vector<MapCell> cells;
    const MapDecodeResult r = ZRMap::DecodeMapBytes(file.data(), file.size(), header, cells);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.packed);
    EXPECT_EQ(r.cellSize, 12u);
    ASSERT_EQ(cells.size(), 6u);
    // Memory is row-major: index y * width + x.
    const uint8_t expected[3][2] = {{0x10, 0x13}, {0x11, 0x14}, {0x12, 0x15}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(cells[size_t(y) * 2 + x].bytes[0], expected[y][x]) << x << "," << y;
            EXPECT_EQ(cells[size_t(y) * 2 + x].bytes[11], 0xCC);
            // A cell in memory has 16 bytes; those the file does not fill stay zero.
            EXPECT_EQ(cells[size_t(y) * 2 + x].bytes[12], 0);
        }
}

// S is the file size without the 52 header bytes, divided by the number of cells. If S is 12, 14
// or 36 it is taken as it is. Otherwise the format byte names a nominal size and the smaller of
// the two counts: with 40 bytes written and format 1, S is 800 / 20 = 40, the nominal size is 14,
// and 14 is read.
TEST(ZRMap, CellSizeFromFileSizeAndFormatByte) {
    struct Case {
        uint32_t written;  // bytes per cell in the file
        int format;
        uint32_t read;  // bytes per cell the reader takes
    };
    const Case cases[] = {
        {12, 0, 12},  {14, 1, 14},  {36, 6, 36},   {12, 99, 12},   // exact sizes win over any byte
        {13, 1, 13},  {13, 2, 13},  {13, 0, 12},   {13, 36, 12},  // min(S, nominal)
        {13, 99, 13}, {20, 99, 20}, {40, 6, 36},   {40, 1, 14},   // unknown byte: computed size
        {15, 0, 12},  {17, 7, 17},  {11, 1, 11},   {5, 3, 5},
    };
    for (const Case& c : cases) {
        const uint16_t w = 5, h = 4;
        const std::vector<uint8_t> file = mapwriter::WriteMap(Varied(w, h, c.written, c.format));
        ASSERT_EQ(file.size(), 52u + size_t(w) * h * c.written);
        EXPECT_EQ(ZRMap::ComputeCellSize(file.size(), w, h, static_cast<uint8_t>(c.format)), c.read);
        MapHeader header;
        std::vector<MapCell> cells;
        const MapDecodeResult r = ZRMap::DecodeMapBytes(file.data(), file.size(), header, cells);
        ASSERT_TRUE(r.ok) << c.written << "/" << c.format;
        EXPECT_EQ(r.cellSize, c.read);
        EXPECT_EQ(header.GetFormat(), c.format);
        EXPECT_EQ(0, std::memcmp(header.bytes.data(), file.data(), 52));
        // Each cell is the file's bytes at its own column-major slot, cut at 16.
        const size_t keep = std::min<size_t>(c.read, 16);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                // The step is the size read, not the size written. In the 40/1 case the cell (1,
                // 0) is slot 4 and is taken from 52 + 4 * 14 = 108, although the writer put it at
                // 52 + 4 * 40 = 212.
                const uint8_t* src = file.data() + 52 + (size_t(x) * h + y) * c.read;
                std::array<uint8_t, 16> want{};
                std::memcpy(want.data(), src, keep);
                EXPECT_EQ(cells[size_t(y) * w + x].bytes, want) << c.written << "/" << c.format << " " << x << "," << y;
            }
    }
}

// A packed file is the tag zmap followed directly by a zlib or gzip stream that holds the plain
// file, header included. The cell size therefore comes from the unpacked length: 9 x 7 cells of 14
// bytes plus 52 make 934.
TEST(ZRMap, PackedZlibAndGzipGiveThePlainCells) {
    MapLayout layout = Varied(9, 7, 14, -1);
    const std::vector<uint8_t> plainFile = mapwriter::WriteMap(layout);
    MapHeader plainHeader;
    std::vector<MapCell> plain;
    ASSERT_TRUE(ZRMap::DecodeMapBytes(plainFile.data(), plainFile.size(), plainHeader, plain).ok);
    for (bool gzip : {false, true}) {
        layout.packed = true;
        layout.gzip = gzip;
        const std::vector<uint8_t> file = mapwriter::WriteMap(layout);
        ASSERT_EQ(0, std::memcmp(file.data(), "zmap", 4));
        MapHeader header;
        std::vector<MapCell> cells;
        const MapDecodeResult r = ZRMap::DecodeMapBytes(file.data(), file.size(), header, cells);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.packed);
        EXPECT_EQ(r.cellSize, 14u);
        EXPECT_EQ(header.bytes, plainHeader.bytes);
        ASSERT_EQ(cells.size(), plain.size());
        for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].bytes, plain[i].bytes) << i;
    }
}

TEST(ZRMap, RefusedFilesLeaveNoMapLoaded) {
    std::vector<uint8_t> good = mapwriter::WriteMap(Open(4, 3));
    // One byte short of the 52-byte header.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 51);
    std::vector<uint8_t> zeroWidth = good;
    zeroWidth[0] = zeroWidth[1] = 0;
    std::vector<uint8_t> zeroHeight = good;
    zeroHeight[2] = zeroHeight[3] = 0;
    // 52 + fewer bytes than one byte per cell: the cell size computes to 0.
    std::vector<uint8_t> noCells(good.begin(), good.begin() + 52 + 11);
    std::vector<uint8_t> notDeflate = {'z', 'm', 'a', 'p', 1, 2, 3, 4, 5, 6, 7, 8};
    // A valid stream that unpacks to nothing. It has its own message, apart from the one for data
    // that cannot be unpacked at all.
    std::vector<uint8_t> emptyStream = {'z', 'm', 'a', 'p'};
    {
        std::vector<uint8_t> z;
        ASSERT_TRUE(DeflateBuffer(nullptr, 0, z, 2));
        emptyStream.insert(emptyStream.end(), z.begin(), z.end());
    }
    // 5000 x 5000 cells: more than any map has, refused before the sizes are looked at.
    std::vector<uint8_t> tooMany(52 + 100, 0);
    // Width and height are stored low byte first: 0x88 0x13 is 0x1388 = 5000. The 100 bytes behind
    // the header would also be too few for 25 million cells, so the message tells which check
    // comes first.
    tooMany[0] = tooMany[2] = 0x88;
    tooMany[1] = tooMany[3] = 0x13;
    // Exactly the four tag bytes: too short to be packed, too short as plain.
    std::vector<uint8_t> tagOnly = {'z', 'm', 'a', 'p'};
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        const char* log;
    };
    const Case cases[] = {
        {"short", &shortHeader, "map文件头不完整"},    {"w0", &zeroWidth, "map文件宽高为0"},
        {"h0", &zeroHeight, "map文件宽高为0"},          {"nocells", &noCells, "map文件格子数据不足"},
        {"garbage", &notDeflate, "map文件解压失败"},     {"empty", &emptyStream, "map文件解压后为空"},
        {"tag", &tagOnly, "map文件头不完整"},          {"many", &tooMany, "map文件格子数过多"},
    };
    for (const Case& c : cases) {
        MapFixture f;
        // A good map is current first: a refused one must not leave it half in place.
        f.Put("good", good);
        f.Put(c.name, *c.bytes);
        f.map.SetMap("good", "1");
        ASSERT_TRUE(f.map.IsLoaded());
        // The capture starts after the good map is loaded, so the line found below belongs to the
        // refused file.
        zrtest::LogCapture log;
        f.map.SetMap(c.name, "2");
        EXPECT_FALSE(f.map.IsLoaded()) << c.name;
        EXPECT_TRUE(f.map.GetCells().empty()) << c.name;
        EXPECT_EQ(f.map.GetCell(0, 0), nullptr) << c.name;
        EXPECT_FALSE(f.map.IsMapCellWalkable(0, 0)) << c.name;
        EXPECT_EQ(f.map.GetWidth(), 0) << c.name;
        EXPECT_TRUE(log.contains(c.log)) << c.name;
        EXPECT_TRUE(f.Jobs().empty()) << c.name;  // a bad file is not downloaded again
        // The good map went to the cache and comes back from it.
        f.map.SetMap("good", "1");
        EXPECT_TRUE(f.map.IsLoaded());
        EXPECT_EQ(f.map.GetWidth(), 4);
    }
}

// A cell can be walked on when neither its back nor its object flag blocks it and, if it is a
// door, when the door stands open. Each of the six cells tries one combination of these bits.
TEST(ZRMap, WalkTestReadsBlockAndDoorBits) {
    MapFixture f;
    MapLayout s = Open(6, 1, 14);
    s.at(0, 0).backBlocked = true;
    s.at(1, 0).objectBlocked = true;
    s.at(2, 0).isDoor = true;
    s.at(2, 0).door = 4;
    s.at(3, 0).isDoor = true;
    s.at(3, 0).door = 4;
    s.at(3, 0).doorState = 0x80;
    s.at(4, 0).doorState = 0x80;  // open bit without a door: plain cell
    // All 15 lower bits set: the largest tile number must not be taken for the block bit above it.
    s.at(5, 0).backTile = 0x7FFF;
    f.Put("w", s);
    // The file is already in the folder, but without SetMap there are no cells, and the answer is
    // false rather than a read from an empty array.
    EXPECT_FALSE(f.map.IsMapCellWalkable(5, 0));  // no map yet
    f.map.SetMap("w", "");
    ASSERT_TRUE(f.map.IsLoaded());
    const bool expected[] = {false, false, false, true, true, true};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(f.map.IsMapCellWalkable(x, 0), expected[x]) << x;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {6, 0}, {0, -1}, {0, 1}})
        EXPECT_FALSE(f.map.IsMapCellWalkable(x, y));
    EXPECT_EQ(f.map.GetDoorIndex(2, 0), 4);
    EXPECT_EQ(f.map.GetDoorIndex(4, 0), 0);
    EXPECT_EQ(f.map.GetDoorIndex(9, 0), 0);
    // The third argument says whether the cell becomes walkable.
    f.map.SetCellBlocked(5, 0, false);
    EXPECT_FALSE(f.map.IsMapCellWalkable(5, 0));
    // Blocking sets the top bit of the object word, at byte 2. The back word keeps its value, so
    // the drawing of the ground does not change.
    EXPECT_EQ(f.map.GetCell(5, 0)->Word(2), 0x8000);
    f.map.SetCellBlocked(5, 0, true);
    EXPECT_TRUE(f.map.IsMapCellWalkable(5, 0));
    EXPECT_EQ(f.map.GetCell(5, 0)->Word(0), 0x7FFF);  // the back tile is not touched
    // Cell (1, 0) was blocked by the file itself; making it walkable clears that same object bit.
    f.map.SetCellBlocked(1, 0, true);
    EXPECT_TRUE(f.map.IsMapCellWalkable(1, 0));
    f.map.SetCellBlocked(60, 0, false);  // outside: nothing
}

// OpenDoor opens the cells around the given one that have the same door index, up to 10 cells
// ahead on both axes with the border included. From (0, 5) the reach ends at (10, 15), so that
// corner opens and (11, 5) does not.
TEST(ZRMap, OpenDoorSkipsColumnAndRowZeroAndOtherDoors) {
    MapFixture f;
    MapLayout s = Open(30, 30);
    auto door = [&](int x, int y, uint8_t index) {
        s.at(x, y).isDoor = true;
        s.at(x, y).door = index;
    };
    door(0, 5, 3);
    door(1, 5, 3);
    door(2, 5, 3);
    door(1, 0, 3);   // row 0
    door(0, 7, 3);   // column 0
    door(3, 5, 2);   // another door
    door(11, 5, 3);  // beyond reach (x + 10 = 10)
    door(10, 15, 3); // at the corner of the reach
    f.Put("d", s);
    EXPECT_FALSE(f.map.OpenDoor(0, 5));  // no map loaded
    f.map.SetMap("d", "");
    EXPECT_TRUE(f.map.OpenDoor(0, 5));
    auto open = [&](int x, int y) { return f.map.GetCell(x, y)->IsDoorOpen(); };
    // The call returned true although the cell it was made on stays shut, because it lies in
    // column 0.
    EXPECT_FALSE(open(0, 5));
    EXPECT_TRUE(open(1, 5));
    EXPECT_TRUE(open(2, 5));
    EXPECT_FALSE(open(1, 0));
    EXPECT_FALSE(open(0, 7));
    EXPECT_FALSE(open(3, 5));
    EXPECT_FALSE(open(11, 5));
    EXPECT_TRUE(open(10, 15));
    EXPECT_TRUE(f.map.IsMapCellWalkable(1, 5));
    // The result says whether the cell exists on a loaded map, not whether a door was opened.
    EXPECT_TRUE(f.map.OpenDoor(20, 20));    // no door: true, nothing changes
    EXPECT_FALSE(f.map.OpenDoor(30, 5));    // outside
    // Closing one cell also shuts its neighbour (2, 5) with the same index, and the way is blocked
    // again.
    f.map.CloseDoor(1, 5);
    EXPECT_FALSE(open(1, 5));
    EXPECT_FALSE(open(2, 5));
    EXPECT_FALSE(f.map.IsMapCellWalkable(1, 5));
}

// The service keeps one earlier map with its changed cells. SetMap swaps the current map with it
// when the name matches without regard to case, so open doors and blocked cells survive a trip to
// another map and back.
TEST(ZRMap, CacheKeepsDoorsAndBlocksOfThePreviousMap) {
    MapFixture f;
    MapLayout a = Open(8, 8);
    a.at(4, 4).isDoor = true;
    a.at(4, 4).door = 1;
    a.at(4, 5).isDoor = true;
    a.at(4, 5).door = 1;
    f.Put("mapa", a);
    f.Put("mapb", Open(5, 5));
    f.map.SetMap("MapA", "id-a");
    ASSERT_TRUE(f.map.IsLoaded());
    f.map.OpenDoor(4, 4);
    f.map.SetCellBlocked(1, 1, true);
    f.map.SetCellBlocked(2, 2, false);
    f.map.SetMap("MapB", "id-b");
    ASSERT_TRUE(f.map.IsLoaded());
    EXPECT_EQ(f.map.GetWidth(), 5);
    EXPECT_EQ(f.map.GetCachedName(), "MapA");
    // The file of A is gone: only the cache can give it back.
    std::filesystem::remove(f.dir.file("Maps/mapa.map"));
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    f.map.SetMap("mapa", "id-a2");
    ASSERT_TRUE(f.map.IsLoaded());
    EXPECT_EQ(f.map.GetWidth(), 8);
    // The id comes from the new call, while the cells come from the cache.
    EXPECT_EQ(f.map.GetMapId(), "id-a2");
    EXPECT_EQ(f.map.GetCachedName(), "MapB");
    EXPECT_TRUE(f.map.GetCell(4, 4)->IsDoorOpen());
    EXPECT_TRUE(f.map.GetCell(4, 5)->IsDoorOpen());
    EXPECT_TRUE(f.map.IsMapCellWalkable(4, 5));
    EXPECT_FALSE(f.map.IsMapCellWalkable(2, 2));
    // And B comes back from the cache in turn.
    std::filesystem::remove(f.dir.file("Maps/mapb.map"));
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    f.map.SetMap("MAPB", "id-b");
    EXPECT_TRUE(f.map.IsLoaded());
    EXPECT_EQ(f.map.GetWidth(), 5);
    EXPECT_TRUE(f.Jobs().empty());
}

// The cell blocked by hand is the probe: reading the file again would make (2, 2) walkable. The
// name keeps its first spelling, and nothing moves into the cache, since the map was not left.
TEST(ZRMap, SameNameInOtherCaseOnlyUpdatesTheId) {
    MapFixture f;
    f.Put("town", Open(3, 3));
    f.map.SetMap("Town", "first");
    ASSERT_TRUE(f.map.IsLoaded());
    f.map.OpenDoor(1, 1);
    f.map.SetCellBlocked(1, 1, true);
    f.map.SetCellBlocked(2, 2, false);
    f.map.SetMap("TOWN", "second");
    EXPECT_EQ(f.map.GetMapId(), "second");
    EXPECT_EQ(f.map.GetMapName(), "Town");
    EXPECT_FALSE(f.map.IsMapCellWalkable(2, 2));  // not read again
    EXPECT_TRUE(f.map.GetCachedName().empty());
    f.map.SetMap("", "third");  // empty name: nothing at all
    EXPECT_EQ(f.map.GetMapId(), "second");
}

// A prefix is taken when the name holds exactly one hash sign: Snow#D201 gives Snow. It keeps its
// upper and lower case, while the file name is lowered as a whole and still includes the prefix.
TEST(ZRMap, HashNamesSetTheResourcePrefix) {
    struct Case {
        const char* name;
        const char* prefix;
        const char* file;
    };
    const Case cases[] = {
        {"Snow#D201", "Snow", "snow#d201"},
        {"a#b#c", "", "a#b#c"},
        {"plain", "", "plain"},
        {"#x", "", "#x"},
    };
    for (const Case& c : cases) {
        MapFixture f;
        f.Put(c.file, Open(2, 2));
        f.map.SetMap(c.name, "id");
        EXPECT_TRUE(f.map.IsLoaded()) << c.name;
        EXPECT_EQ(f.map.GetResPrefix(), c.prefix) << c.name;
    }
}

TEST(ZRMap, MissingFileQueuesOneMapDownloadAndLoadsWhenItArrives) {
    MapFixture f;
    f.map.SetMap("Far#Away", "77");
    EXPECT_FALSE(f.map.IsLoaded());
    const auto jobs = f.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].kind, ZRCloudTcp::kKindMap);
    // The request carries the lowered name with its extension, in the form that OnFileDownloaded
    // later compares without regard to case.
    EXPECT_EQ(jobs[0].name, "far#away.map");
    EXPECT_GT(jobs[0].id, 0);
    // Other files arriving change nothing.
    f.map.OnFileDownloaded("other.map");
    // The whole name must match; one that merely begins like the awaited file is ignored.
    f.map.OnFileDownloaded("far#away.mapx");
    EXPECT_FALSE(f.map.IsLoaded());
    EXPECT_EQ(f.host.refreshes, 0);
    f.Put("far#away", Open(6, 2));
    f.map.OnFileDownloaded("FAR#AWAY.MAP");
    EXPECT_TRUE(f.map.IsLoaded());
    EXPECT_EQ(f.map.GetWidth(), 6);
    // The id given to SetMap is kept while the download is pending, and the host is told to
    // refresh once the map is in place.
    EXPECT_EQ(f.map.GetMapId(), "77");
    EXPECT_EQ(f.host.refreshes, 1);
    // Loaded: a late duplicate of the download does nothing.
    f.map.OnFileDownloaded("far#away.map");
    EXPECT_EQ(f.host.refreshes, 1);
}

// configFileLoad is what sets the map callback of the cloud. The test calls the callback by hand,
// as the connection would when a file arrives, and expects the map that was set earlier to load.
TEST(ZRMap, DownloadHandlerIsInstalledOnTheResourceConnection) {
    MapFixture f;
    std::vector<std::string> names;
    f.map.configFileQuery(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"0.map", "3.map"}));
    EXPECT_TRUE(f.map.configFileLoad(0, names));
    ASSERT_TRUE(f.cloud.m_mapCallback);
    f.map.SetMap("late", "");
    f.Put("late", Open(2, 2));
    ZRCloudTcp::Request request;
    request.kind = ZRCloudTcp::kKindMap;
    request.name = "late.map";
    f.cloud.m_mapCallback(request);
    EXPECT_TRUE(f.map.IsLoaded());
}

// Map names become file names, so those with a slash, a backslash, a colon, a zero byte or two
// dots are refused before any look-up. They must not reach the download queue either.
TEST(ZRMap, ServerNamesThatLeaveTheFolderAreRefused) {
    // The length 3 is needed for the name with a zero byte; without it the string would end at the
    // zero and be a plain x.
    for (const std::string& bad : {std::string("../secret"), std::string("a/b"), std::string("a\\b"),
                                  std::string("/etc/passwd"), std::string("x\0y", 3), std::string(".."),
                                  std::string("c:x")}) {
        MapFixture f;
        // This file lies one level above Maps/, so the name ../secret would find a real map if it
        // were let through.
        f.dir.write("secret.map", Bytes(mapwriter::WriteMap(Open(2, 2))));
        f.map.SetMap(bad, "1");
        EXPECT_FALSE(f.map.IsLoaded()) << bad;
        EXPECT_TRUE(f.Jobs().empty()) << bad;
    }
}

// Here the maps lie under Map/ in the resource folders, not under Maps/ on the search path. The
// two files differ in width, 3 in the main folder and 7 in the sub folder b/, so the width tells
// which one was read.
TEST(ZRMap, MapsFromTheResourceFoldersWhenTheFileUtilsHaveNone) {
    restest::Fixture res;
    res.settings.GetLaunchParameters().launchJson =
        "{\"__pak_path\":\"" + res.dir.path() + "/res/Pak/\",\"__pak_sub\":[\"b/\"]}";
    res.res.SetupPaks();
    res.dir.write("res/Pak/Map/cave.map", Bytes(mapwriter::WriteMap(Open(3, 2))));
    res.dir.write("res/Pak/b/Map/cave.map", Bytes(mapwriter::WriteMap(Open(7, 2))));
    ZRMap map;
    map.SetResources(&res.res);
    map.SetMap("Cave", "");
    ASSERT_TRUE(map.IsLoaded());
    EXPECT_EQ(map.GetWidth(), 7);  // the last folder first
    map.SetMap("none", "");
    EXPECT_FALSE(map.IsLoaded());
    // No SetCloud was called on this map, so the request shows that it uses the connection of its
    // resources.
    const auto jobs = res.cloud().GetQueuedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, "none.map");
}

// A cell is 48 wide and 32 high. Rows count from the top and pixels from the bottom, so y becomes
// (height - 1 - row) * 32. The third argument asks for the upper left corner instead of the
// centre, which moves the point by -24 and +16.
TEST(ZRMap, CellPointConversions) {
    MapFixture f;
    WorldPoint none = f.map.CellToPixel(5, 5, false);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    none = f.map.CellToPixel(5, 5, true);
    // Without a map the centre is (0, 0), and the corner offset is still applied to it.
    EXPECT_EQ(none.x, -24.0f);
    EXPECT_EQ(none.y, 16.0f);
    // Starting at -1 shows that PixelToCell writes both values even when no map is loaded.
    int32_t cx = -1, cy = -1;
    f.map.PixelToCell({500, 500}, cx, cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    f.Put("grid", Open(20, 10));
    f.map.SetMap("grid", "");
    const WorldPoint centre = f.map.CellToPixel(3, 2, false);
    EXPECT_EQ(centre.x, 144.0f);
    EXPECT_EQ(centre.y, 224.0f);  // (10 - 1 - 2) * 32
    const WorldPoint corner = f.map.CellToPixel(3, 2, true);
    EXPECT_EQ(corner.x, 120.0f);
    EXPECT_EQ(corner.y, 240.0f);
    for (int x : {0, 3, 19})
        for (int y : {0, 2, 9}) {
            const WorldPoint p = f.map.CellToPixel(x, y, false);
            f.map.PixelToCell(p, cx, cy);
            EXPECT_EQ(cx, x);
            EXPECT_EQ(cy, y);
            f.map.PixelToCell({p.x + 20, p.y - 10}, cx, cy);  // inside the cell, right and down
            EXPECT_EQ(cx, x);
            EXPECT_EQ(cy, y);
        }
    // The border lies half a cell from the centre, at 24: 20 to the right is still column 3, 25 is
    // column 4.
    f.map.PixelToCell({144.0f + 25.0f, 224.0f}, cx, cy);
    EXPECT_EQ(cx, 4);
    // Screen points are relative to the map layer, (0, 0) without one.
    WorldPoint s = ZRMap::ScreenToMapPoint({100, 50});
    EXPECT_EQ(s.x, 0.0f);
    f.host.hasLayer = true;
    // The layer's position is subtracted: 100 - (-30) = 130 and 50 - 12 = 38. The function is
    // static, so it takes the layer from the host and not from a particular map.
    f.host.layer = {-30, 12};
    s = ZRMap::ScreenToMapPoint({100, 50});
    EXPECT_EQ(s.x, 130.0f);
    EXPECT_EQ(s.y, 38.0f);
}

// SetPickupRadius stores the value as given, and the limits 0 and 12 are applied on reading. A
// value outside them is therefore logged again at each read: two reads give two lines.
TEST(ZRMap, PickupRadiusIsClampedWithOneLogLinePerCall) {
    struct Case {
        int32_t set, get;
        const char* log;
    };
    const Case cases[] = {{0, 0, nullptr}, {12, 12, nullptr}, {7, 7, nullptr},
                          {15, 12, "_pickupRadius > 12"}, {-3, 0, "_pickupRadius < 0"}};
    ZRMap map;
    for (const Case& c : cases) {
        map.SetPickupRadius(c.set);
        // Created after the set call, so the lines counted here come from the reads.
        zrtest::LogCapture log;
        EXPECT_EQ(map.GetPickupRadius(), c.get);
        EXPECT_EQ(map.GetPickupRadius(), c.get);
        EXPECT_EQ(log.size(), c.log ? 2u : 0u) << c.set;
        if (c.log) {
            EXPECT_EQ(log.count(std::string("ZRMap::GetPickupRadius： ") + c.log), 2u);
        }
    }
}

TEST(ZRMap, RealIdTableHasThePresetEntry) {
    ZRMap map;
    ASSERT_EQ(map.GetRealIdNames().size(), 1u);
    EXPECT_EQ(map.GetRealIdNames().at(0), "中州省");
}

// Column 6 is a wall with a single gap at (6, 6). The straight way from x = 1 to x = 10 along row
// 6 uses it, and the path holds both its start and its end: 10 cells.
TEST(ZRMap, FindersUseTheSceneAndTheMap) {
    MapFixture f;
    MapLayout s = Open(12, 12);
    for (int y = 0; y < 12; ++y)
        if (y != 6) s.at(6, y).objectBlocked = true;
    f.Put("p", s);
    f.map.SetMap("p", "");
    AStar::Path path;
    ASSERT_TRUE(f.map.GetLargeFinder().FindPath({1, 6}, {10, 6}, false, path, nullptr));
    bool throughGap = false;
    for (const AStarCell& c : path) throughGap |= (c.x == 6 && c.y == 6);
    EXPECT_TRUE(throughGap);
    EXPECT_EQ(path.size(), 10u);
    // An actor in the gap blocks the small finder only.
    f.host.occupied.insert({6, 6});
    AStar::Path small, partial;
    EXPECT_FALSE(f.map.GetSmallFinder().FindPath({1, 6}, {10, 6}, false, small, &partial));
    EXPECT_FALSE(partial.empty());
    EXPECT_TRUE(f.map.GetLargeFinder().FindPath({1, 6}, {10, 6}, false, path, nullptr));
    EXPECT_EQ(f.map.GetSmallFinder().GetCapacity(), 1024);
    EXPECT_EQ(f.map.GetLargeFinder().GetCapacity(), 65536);
}

// The goal (152, 152) cannot be reached, so the search spreads over the open map until its nodes
// run out: 40000 cells against a capacity of 1024. That bounds the cost of a hopeless search.
TEST(ZRMap, SmallFinderGivesUpInALargeOpenArea) {
    MapFixture f;
    MapLayout s = Open(200, 200);
    // The goal sits inside a closed ring.
    for (int i = 150; i <= 154; ++i) {
        s.at(i, 150).backBlocked = s.at(i, 154).backBlocked = true;
        s.at(150, i).backBlocked = s.at(154, i).backBlocked = true;
    }
    f.Put("open", s);
    f.map.SetMap("open", "");
    AStar::Path path, partial;
    EXPECT_FALSE(f.map.GetSmallFinder().FindPath({10, 10}, {152, 152}, false, path, &partial));
    EXPECT_TRUE(path.empty());
    // The finder may stop a little before the last node; at least 992 of the 1024 must be in use.
    EXPECT_GE(f.map.GetSmallFinder().GetUsed() + 32, 1024);
    ASSERT_FALSE(partial.empty());
    // Even after giving up, the partial path begins at the start cell, so it can be followed like
    // a full one.
    EXPECT_EQ(partial.front(), (AStarCell{10, 10}));
}

// The first path cell is where the actor stands. If the next two cells lie in one direction and
// both are free, the target is the second one and the mode is 2. After a turn, or with the second
// cell occupied, it is the first one with mode 1. The path (10, 10), (11, 10), (12, 11) turns, so
// the target is (11, 10).
TEST(ZRMap, ChooseNextMoveStep) {
    MapFixture f;
    f.Put("s", Open(30, 30));
    f.map.SetMap("s", "");
    struct Case {
        std::vector<AStarCell> path;
        std::set<std::pair<int32_t, int32_t>> occupied;
        bool ok;
        int32_t x, y, mode;
    };
    const Case cases[] = {
        {{{10, 10}, {11, 10}, {12, 10}}, {}, true, 12, 10, 2},
        {{{10, 10}, {11, 10}, {12, 11}}, {}, true, 11, 10, 1},
        {{{10, 10}, {11, 10}, {12, 10}}, {{11, 10}}, false, -5, -5, 7},
        {{{10, 10}, {11, 10}, {12, 10}}, {{12, 10}}, true, 11, 10, 1},
        {{{10, 10}, {11, 11}, {12, 12}, {13, 13}}, {}, true, 12, 12, 2},
        {{{10, 10}, {10, 9}}, {}, true, 10, 9, 1},
        {{{10, 10}}, {}, false, -5, -5, 7},
        {{}, {}, false, -5, -5, 7},
        {{{10, 10}, {10, 9}, {10, 10}}, {}, true, 10, 9, 1},
    };
    for (const Case& c : cases) {
        // Values that no step would produce. They show that a refused move, with a short path or
        // the first cell occupied, leaves the three globals untouched.
        g_moveTargetX = g_moveTargetY = -5;
        g_moveStepMode = 7;
        f.host.occupied = c.occupied;
        const AStar::Path path(c.path.begin(), c.path.end());
        EXPECT_EQ(f.map.ChooseNextMoveStep(path), c.ok) << c.path.size();
        EXPECT_EQ(g_moveTargetX, c.x);
        EXPECT_EQ(g_moveTargetY, c.y);
        EXPECT_EQ(g_moveStepMode, c.mode);
    }
}

// The service can still be asked about cells after termination and must answer false, not read
// freed cells.
TEST(ZRMap, TerminationFreesTheCells) {
    MapFixture f;
    f.Put("t", Open(4, 4));
    f.map.SetMap("t", "");
    ASSERT_FALSE(f.map.GetCells().empty());
    f.map.appWillTerminate();
    EXPECT_TRUE(f.map.GetCells().empty());
    EXPECT_FALSE(f.map.IsMapCellWalkable(1, 1));
}

TEST(ZRMap, CloseDoorReachesEightBackAndTenAheadAndSparesColumnAndRowZero) {
    MapFixture f;
    MapLayout s = Open(40, 40);
    auto door = [&](int x, int y, uint8_t index) {
        s.at(x, y).isDoor = true;
        s.at(x, y).door = index;
    };
    // From (5, 5) the reach covers columns and rows up to 15, so (15, 15) is just inside and (16,
    // 5) just outside. (0, 5) and (5, 0) lie in the spared column and row, and (30, 30) is far
    // away.
    const std::pair<int, int> cells[] = {{5, 5}, {1, 1}, {15, 15}, {0, 5}, {5, 0}, {16, 5}, {12, 12}, {11, 11}, {30, 30}};
    for (auto [x, y] : cells) door(x, y, 3);
    door(3, 3, 2);  // another door
    f.Put("c", s);
    f.map.SetMap("c", "");
    auto open = [&](int x, int y) { return f.map.GetCell(x, y)->IsDoorOpen(); };
    // The top bit of byte 7 marks an open door. It is set directly, so this test does not depend
    // on OpenDoor.
    for (auto [x, y] : cells) f.map.GetCell(x, y)->bytes[7] |= 0x80;
    f.map.GetCell(3, 3)->bytes[7] |= 0x80;

    f.map.CloseDoor(2, 2);  // not a door cell: nothing changes
    EXPECT_TRUE(open(1, 1));

    f.map.CloseDoor(5, 5);
    struct Row {
        int x, y;
        bool stillOpen;
    };
    // Cell (3, 3) is well within reach but has door index 2, so it stays open.
    const Row rows[] = {{5, 5, false}, {1, 1, false}, {15, 15, false}, {0, 5, true}, {5, 0, true},
                        {16, 5, true}, {12, 12, false}, {11, 11, false}, {30, 30, true}, {3, 3, true}};
    for (const Row& row : rows) EXPECT_EQ(open(row.x, row.y), row.stillOpen) << row.x << "," << row.y;

    // From (20, 20) the closing reaches back to 12 only, though the opening reaches 10.
    for (auto [x, y] : cells) f.map.GetCell(x, y)->bytes[7] |= 0x80;
    // Makes (20, 20) a door with index 3: the top bit of byte 6 is the door flag and the lower
    // bits hold the index. The reach is then 20 - 8 = 12 to 20 + 10 = 30, so (12, 12) and (30, 30)
    // close and (11, 11) stays open.
    f.map.GetCell(20, 20)->bytes[6] = 0x83;
    f.map.CloseDoor(20, 20);
    EXPECT_FALSE(open(12, 12));
    EXPECT_TRUE(open(11, 11));
    EXPECT_FALSE(open(30, 30));
}

}  // namespace ZRMap_test
