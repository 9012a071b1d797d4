/*
 * Loads the current map and answers questions about its cells: walkability, doors, pixel positions
 * and the next step along a path. SetMap stores name and id, then LoadMap takes the table from a
 * one-map cache, the Maps folder or the resource service; failing these it queues a download,
 * whose arrival reaches OnFileDownloaded and runs SetMap again. File bytes pass through
 * DecodeMapBytes into m_header and m_cells, which must belong together because GetCell computes
 * its index from the header's width. While m_bLoaded is false, GetCell returns null and the
 * queries built on it report a blocked cell or no door.
 */
#include "world/ZRMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/ItemWindowHelpers.h"
#include "core/ZRCompress.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCFileUtils.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"

namespace {


// Map names are compared and lowered byte by byte, A-Z only: the rest of a
// double-byte name must stay as it is.
char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerBytes(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = LowerByte(c);
    return out;
}

// A file that begins with these four bytes holds compressed data right after them. There is no
// terminating zero, so the tag is compared by length.
constexpr uint8_t kPackTag[4] = {'z', 'm', 'a', 'p'};

}  // namespace

// The small finder asks the scene, the large one only the map's own cells, so its paths may cross
// cells where actors stand. The large finder's callback captures this, which ties it to the
// object's address.
ZRMap::ZRMap(ZRService* parent)
    : ZRService(parent),
      m_smallFinder(
          [](const AStarNode&, int32_t x, int32_t y) -> int32_t {
              // Cells other actors stand on are blocked: the scene knows them.
              IWorldHost* host = GetWorldHost();
              // Without a scene every cell counts as blocked and the small finder has nowhere to
              // go.
              return (host && host->CanWalk(x, y)) ? 1 : 0;
          },
          kSmallFinderNodes, 0, 0),
      m_largeFinder(
          [this](const AStarNode&, int32_t x, int32_t y) -> int32_t { return IsMapCellWalkable(x, y) ? 1 : 0; },
          kLargeFinderNodes, 0, 0) {
    m_mapRealIdNames.emplace(0, "中州省");
    // Sprites of the world turn grey while the local player is dead.
    SetLocalPlayerState(&s_localPlayerState);
}

// The core reads the map size through the core block's ZRCoreHost::MapSize.
ZRMap::~ZRMap() { SetLocalPlayerState(nullptr); }

bool ZRMap::LocalPlayerState::IsLocalPlayerDead() const {
    return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_bDead != 0;
}

ZRMap::LocalPlayerState ZRMap::s_localPlayerState;

// A resource service set on the map itself wins over the engine's; null when neither exists, so
// callers check the result.
ZRRes* ZRMap::GetRes() const {
    if (m_pRes) return m_pRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}

ZRCloudTcp* ZRMap::GetCloudService() const {
    if (m_pCloud) return m_pCloud;
    ZRRes* res = GetRes();
    return res ? res->GetCloud() : nullptr;
}

// ---------------------------------------------------------------- file bytes

bool ZRMap::IsPlainMapName(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails too. Together with the separator and
    // colon checks below this keeps the name a single file name inside the Maps folder.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

// The bytes after the header divided by the cell count give the size; the format only caps a
// quotient that is not 12, 14 or 36. A 100 x 100 map of 130052 bytes gives 13: format 0 caps it to
// 12, format 1 (nominal 14) keeps 13, so reading stays inside the file. Zero means there are no
// cells or less than one byte for each.
uint32_t ZRMap::ComputeCellSize(size_t fileSize, uint16_t width, uint16_t height, uint8_t format) {
    const uint64_t count = uint64_t(width) * height;
    if (count == 0 || fileSize < MapHeader::kSize) return 0;
    const uint64_t computed = (uint64_t(fileSize) - MapHeader::kSize) / count;
    if (computed == 12 || computed == 14 || computed == 36) return static_cast<uint32_t>(computed);
    uint64_t nominal = 0;
    switch (format) {
        case 0:
        case 36: nominal = 12; break;
        case 1:
        case 2: nominal = 14; break;
        case 6: nominal = 36; break;
        default: break;
    }
    const uint64_t size = nominal ? std::min(computed, nominal) : computed;
    // A computed size beyond any cell is bounded by the file itself; keep it
    // in 32 bits (only the first 16 bytes of a cell are used anyway).
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

// header and cells are written only after all checks have passed; a failed decode leaves them as
// they came in, and the caller has to reset them.
MapDecodeResult ZRMap::DecodeMapBytes(const uint8_t* data, size_t size, MapHeader& header,
                                      std::vector<MapCell>& cells) {
    MapDecodeResult result;
    std::vector<uint8_t> inflated;
    // At least one byte must follow the tag; a file of just the four tag bytes is treated as an
    // unpacked one and fails the header check.
    if (size >= 5 && std::memcmp(data, kPackTag, 4) == 0) {
        result.packed = true;
        if (!InflateBuffer(data + 4, size - 4, inflated, 0)) {
            result.error = "map文件解压失败";
            return result;
        }
        if (inflated.empty()) {
            result.error = "map文件解压后为空";
            return result;
        }
        // From here data points into inflated, so that vector must live until the last cell is
        // copied.
        data = inflated.data();
        size = inflated.size();
    }
    if (size < MapHeader::kSize) {
        result.error = "map文件头不完整";
        return result;
    }
    MapHeader read;
    std::memcpy(read.bytes.data(), data, MapHeader::kSize);
    const uint16_t width = read.GetWidth();
    const uint16_t height = read.GetHeight();
    if (width == 0 || height == 0) {
        result.error = "map文件宽高为0";
        return result;
    }
    // Checked before the table is allocated; the product is taken in 64 bits because two 16-bit
    // sides can reach 65535 x 65535.
    if (uint64_t(width) * height > kMaxCells) {
        result.error = "map文件格子数过多";
        return result;
    }
    const uint32_t cellSize = ComputeCellSize(size, width, height, read.GetFormat());
    if (cellSize == 0) {
        result.error = "map文件格子数据不足";
        return result;
    }
    // cellSize <= (size - 52) / (width * height), so every cell lies inside the bytes.
    std::vector<MapCell> table(size_t(width) * height);
    // Only as many bytes as a MapCell holds are copied, but p still advances by the full cellSize
    // to stay on cell borders.
    const size_t keep = std::min<size_t>(cellSize, sizeof(MapCell::bytes));
    const uint8_t* p = data + MapHeader::kSize;
    // The file stores column after column, the table row after row. In a map 3 wide and 2 high the
    // file's second cell is (0, 1) and lands at index 1 * 3 + 0 = 3.
    for (size_t x = 0; x < width; ++x) {
        for (size_t y = 0; y < height; ++y) {
            std::memcpy(table[y * width + x].bytes.data(), p, keep);
            p += cellSize;
        }
    }
    header = read;
    cells.swap(table);
    result.ok = true;
    result.cellSize = cellSize;
    return result;
}

// ---------------------------------------------------------------- map changes

void ZRMap::SetMap(const std::string& name, const std::string& id) {
    if (name.empty()) return;
    // Set before the early return, so a new id for the map already loaded is still taken over.
    m_strMapId = id;
    // A map that failed to load passes this test, so the same name can be tried again;
    // OnFileDownloaded depends on that.
    if (m_bLoaded && EqualsNoCase(m_strMapName, name)) return;
    m_strResPrefix.clear();
    // Only a name with exactly one '#' has a prefix: "ab#3" gives "ab", while "a#b#c" leaves it
    // empty.
    const size_t hash = name.find('#');
    if (hash != std::string::npos && name.find('#', hash + 1) == std::string::npos)
        m_strResPrefix = name.substr(0, hash);
    const std::string previous = m_strMapName;
    m_strMapName = name;
    m_bLoaded = false;
    LoadMap(previous);
}

bool ZRMap::LoadMap(const std::string& previousName) {
    if (m_strMapName.empty()) return false;
    // On a hit the two tables and headers trade places and the cache takes the previous map's
    // name, so going back and forth between two maps reads no file.
    if (!m_cachedCells.empty() && !m_strCachedName.empty() && EqualsNoCase(m_strCachedName, m_strMapName)) {
        m_cells.swap(m_cachedCells);
        std::swap(m_header, m_cachedHeader);
        m_strCachedName = previousName;
        m_bLoaded = true;
        return true;
    }
    // An empty table is not cached, so a failed load does not push out the map kept there.
    if (!m_cells.empty()) {
        m_strCachedName = previousName;
        // m_cells now holds the table that was in the cache. Each path below must replace or clear
        // it, or cells of an older map would stay under the new name.
        m_cells.swap(m_cachedCells);
        m_cachedHeader = m_header;
    }
    const std::string lower = LowerBytes(m_strMapName);
    // The name comes from the server and becomes part of a path.
    if (!IsPlainMapName(lower)) {
        ZRLOG("场景管理", "地图名称不合法：%s", m_strMapName.c_str());
        ClearCells();
        m_header = MapHeader();
        return false;
    }
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile("Maps/" + lower + ".map");
    if (data.isNull() || data.getSize() <= 0) {
        if (ZRRes* res = GetRes()) data = res->LoadMapFile(lower);
    }
    if (data.isNull() || data.getSize() <= 0) {
        // The requested name has the form OnFileDownloaded compares with, the map name plus
        // ".map"; the case may differ.
        if (ZRCloudTcp* cloud = GetCloudService()) cloud->QueueJob(ZRCloudTcp::kKindMap, lower + ".map", -1);
        ClearCells();
        return false;
    }
    const MapDecodeResult decoded =
        DecodeMapBytes(data.getBytes(), static_cast<size_t>(data.getSize()), m_header, m_cells);
    if (!decoded.ok) {
        ClearCells();
        // The table stays consistent with the header in force: none.
        m_header = MapHeader();
        ZRLOG("场景管理", "%s", decoded.error.c_str());
        return false;
    }
    m_bLoaded = true;
    return false;
}

void ZRMap::ClearCells() {
    // Swapping with a temporary frees the memory, which clear() would keep as capacity.
    std::vector<MapCell>().swap(m_cells);
}

void ZRMap::OnFileDownloaded(const std::string& fileName) {
    // A late download is dropped when the map has been loaded meanwhile or, by the next test, when
    // the player is on another map.
    if (m_bLoaded) return;
    if (!EqualsNoCase(fileName, m_strMapName + ".map")) return;
    SetMap(m_strMapName, m_strMapId);
    if (IWorldHost* host = GetWorldHost()) host->RefreshMapLayer();
}

// ---------------------------------------------------------------- cells

const MapCell* ZRMap::GetCell(int32_t x, int32_t y) const {
    if (!m_bLoaded || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return nullptr;
    const size_t index = size_t(y) * GetWidth() + size_t(x);
    // The size test matters when the table was emptied while m_bLoaded is still set, as
    // appWillTerminate does.
    return index < m_cells.size() ? &m_cells[index] : nullptr;
}

MapCell* ZRMap::GetCell(int32_t x, int32_t y) {
    return const_cast<MapCell*>(static_cast<const ZRMap*>(this)->GetCell(x, y));
}

bool ZRMap::IsMapCellWalkable(int32_t x, int32_t y) const {
    const MapCell* cell = GetCell(x, y);
    return cell && cell->IsWalkable();
}

// The flag means walkable: true clears the top bit of word 2, false sets it. The other 15 bits are
// kept.
void ZRMap::SetCellBlocked(int32_t x, int32_t y, bool walkable) {
    MapCell* cell = GetCell(x, y);
    if (!cell) return;
    const uint16_t word = cell->Word(2);
    cell->SetWord(2, walkable ? static_cast<uint16_t>(word & 0x7FFF) : static_cast<uint16_t>(word | 0x8000));
}

// Zero stands for no door as well as for a position outside the map.
int32_t ZRMap::GetDoorIndex(int32_t x, int32_t y) const {
    const MapCell* cell = GetCell(x, y);
    return (cell && cell->HasDoor()) ? cell->DoorIndex() : 0;
}

namespace {
// The cells of a door from `back` cells before to `ahead` cells after (x, y);
// column 0 and row 0 are never door cells of another.
template <typename Fn>
void ForDoorCells(ZRMap& map, int32_t x, int32_t y, uint8_t index, int32_t back, int32_t ahead, bool needDoorBit,
                  Fn fn) {
    for (int32_t i = x - back; i <= x + ahead; ++i) {
        for (int32_t j = y - back; j <= y + ahead; ++j) {
            if (i <= 0 || j <= 0) continue;
            MapCell* other = map.GetCell(i, j);
            if (other && (!needDoorBit || other->HasDoor()) && other->DoorIndex() == index) fn(*other);
        }
    }
}
}  // namespace

void ZRMap::RememberDoor(int32_t x, int32_t y) {
    m_strDoorMapName = m_strMapName;
    m_strDoorMapId = m_strMapId;
    m_nDoorX = x;
    m_nDoorY = y;
}

// Only the last remembered door is known. Name and id must both match, ignoring case; otherwise x
// and y stay untouched.
bool ZRMap::FindRememberedDoor(const std::string& name, const std::string& id, int32_t& x, int32_t& y) const {
    if (m_strDoorMapName.empty() || !EqualsNoCase(name, m_strDoorMapName) || !EqualsNoCase(id, m_strDoorMapId))
        return false;
    x = m_nDoorX;
    y = m_nDoorY;
    return true;
}

// True means the cell exists, not that a door was opened. Bit 7 of byte 7 is the open mark, set on
// the neighbouring door cells with the same number and cleared again by CloseDoor.
bool ZRMap::OpenDoor(int32_t x, int32_t y) {
    const MapCell* cell = GetCell(x, y);
    if (!cell) return false;
    if (cell->HasDoor())
        ForDoorCells(*this, x, y, cell->DoorIndex(), kDoorReach, kDoorReach, true, [](MapCell& c) { c.bytes[7] |= 0x80; });
    return true;
}

void ZRMap::CloseDoor(int32_t x, int32_t y) {
    const MapCell* cell = GetCell(x, y);
    if (!cell || !cell->HasDoor()) return;
    // The closing reaches 8 cells back and 10 ahead and matches the door number alone.
    ForDoorCells(*this, x, y, cell->DoorIndex(), kDoorCloseBack, kDoorReach, false,
                 [](MapCell& c) { c.bytes[7] &= 0x7F; });
}

WorldPoint ZRMap::CellToPixel(int32_t x, int32_t y, bool corner) const {
    WorldPoint p;
    if (m_bLoaded) {
        p.x = static_cast<float>(x * kCellWidth);
        // Map rows count downwards and pixels upwards, so y is mirrored: with height 100, row 0
        // lies 99 cell heights up.
        p.y = static_cast<float>((GetHeight() - 1 - y) * kCellHeight);
    }
    if (corner) {
        p.x -= kCellWidth / 2;
        p.y += kCellHeight / 2;
    }
    return p;
}

void ZRMap::PixelToCell(const WorldPoint& point, int32_t& x, int32_t& y) const {
    if (!m_bLoaded) {
        x = 0;
        y = 0;
        return;
    }
    // Taking off half a cell and rounding up picks the nearest cell centre: 5.3 widths become
    // ceil(4.8) = 5. The row is mirrored back the same way, so CellToPixel without corner is
    // undone.
    x = static_cast<int32_t>(std::ceil((point.x - kCellWidth / 2) / kCellWidth));
    y = static_cast<int32_t>((GetHeight() - 1) - std::ceil((point.y - kCellHeight / 2) / kCellHeight));
}

// Only the layer's position is subtracted; no scale is applied.
WorldPoint ZRMap::ScreenToMapPoint(const WorldPoint& point) {
    IWorldHost* host = GetWorldHost();
    WorldPoint layer;
    if (!host || !host->GetMapLayerPosition(layer)) return WorldPoint{};
    return WorldPoint{point.x - layer.x, point.y - layer.y};
}

// The result is kept within 0 to 12; the stored value is not corrected, so each call with a bad
// value logs again.
int32_t ZRMap::GetPickupRadius() const {
    if (_pickupRadius < 0) {
        ZRLOG("场景管理", "ZRMap::GetPickupRadius： _pickupRadius < 0");
        return 0;
    }
    if (_pickupRadius > kMaxPickupRadius) {
        ZRLOG("场景管理", "ZRMap::GetPickupRadius： _pickupRadius > 12");
        return kMaxPickupRadius;
    }
    return _pickupRadius;
}

// The path must begin with the cell the player stands on. The move targets and step mode change
// only when true is returned.
bool ZRMap::ChooseNextMoveStep(const AStar::Path& path) const {
    if (path.size() < 2) return false;
    IWorldHost* host = GetWorldHost();
    auto it = path.begin();
    const AStarCell a = *it++;
    const AStarCell b = *it++;
    if (!host || !host->CanWalk(b.x, b.y)) return false;
    if (it != path.end()) {
        const AStarCell c = *it;
        // b is the midpoint of a and c when the steps are in line. (5,5), (6,5), (7,5) gives 12 =
        // 12 and 10 = 10, a double step to (7,5); with (7,6) last, 11 differs from 10 and only
        // (6,5) is taken.
        if (a.x + c.x == 2 * b.x && a.y + c.y == 2 * b.y && host->CanWalk(c.x, c.y)) {
            g_moveTargetX = c.x;
            g_moveTargetY = c.y;
            g_moveStepMode = 2;
            return true;
        }
    }
    g_moveTargetX = b.x;
    g_moveTargetY = b.y;
    g_moveStepMode = 1;
    return true;
}

void ZRMap::SetViewExtents(int32_t columns, int32_t rows) {
    m_nHalfViewCols = m_nTileCols = m_nObjectCols = m_nLayerCols = columns;
    m_nHalfViewRows = m_nTileRows = m_nObjectRows = m_nLayerRows = rows;
}

// ---------------------------------------------------------------- service slots

void ZRMap::appWillTerminate() {
    ZRService::appWillTerminate();
    ClearCells();
}

void ZRMap::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back("0.map");
    names.push_back("3.map");
    ZRService::configFileQuery(mode, names);
}

bool ZRMap::configFileLoad(int mode, std::vector<std::string>& names) {
    // This callback turns a finished download into another load attempt; it is set only if the
    // cloud service exists by now.
    if (ZRCloudTcp* cloud = GetCloudService())
        cloud->m_mapCallback = [this](const ZRCloudTcp::Request& request) { OnFileDownloaded(request.name); };
    ZRRes* res = GetRes();
    // The engine's settings are used only when there is no resource service, not when that service
    // returns null.
    ZRSettings* settings = res ? res->GetSettings() : (g_pEngine ? g_pEngine->getSettings() : nullptr);
    if (settings && settings->m_setupJson.map.show_marker) m_markers.Load();
    return ZRService::configFileLoad(mode, names);
}
