#pragma once
// The map service (core member 9): the cells of the current .map file, a cache
// of the map that was current before, walk and door tests, cell/point
// conversion, the walk path and the two path finders.
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZRService.h"
#include "res/ZRSpritePlacement.h"
#include "world/AStar.h"
#include "world/ZRMapMarkers.h"
#include "world/ZRWorldHost.h"

class ZRRes;
class ZRCloudTcp;

// The 52-byte file header, kept as read; width and height come from it.
struct MapHeader {
    static constexpr size_t kSize = 52;
    static constexpr size_t kFormatOffset = 28;
    std::array<uint8_t, kSize> bytes{};
    uint16_t GetWidth() const { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
    uint16_t GetHeight() const { return static_cast<uint16_t>(bytes[2] | (bytes[3] << 8)); }
    uint8_t GetFormat() const { return bytes[kFormatOffset]; }
};

// One cell in memory: the first min(S, 16) bytes of the file's cell, rest zero.
struct MapCell {
    std::array<uint8_t, 16> bytes{};
    uint16_t Word(size_t index) const {
        return static_cast<uint16_t>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
    }
    void SetWord(size_t index, uint16_t value) {
        bytes[index * 2] = static_cast<uint8_t>(value);
        bytes[index * 2 + 1] = static_cast<uint8_t>(value >> 8);
    }
    bool IsBackBlocked() const { return (Word(0) & 0x8000) != 0; }
    bool IsObjectBlocked() const { return (Word(2) & 0x8000) != 0; }
    bool HasDoor() const { return (bytes[6] & 0x80) != 0; }
    uint8_t DoorIndex() const { return bytes[6] & 0x7F; }
    bool IsDoorOpen() const { return (bytes[7] & 0x80) != 0; }
    // Not blocked, and either no door or an open one.
    bool IsWalkable() const {
        return !IsBackBlocked() && !IsObjectBlocked() && (!HasDoor() || IsDoorOpen());
    }
};

// Result of decoding the bytes of a .map file.
struct MapDecodeResult {
    bool ok = false;
    bool packed = false;
    uint32_t cellSize = 0;  // bytes per cell in the file
    std::string error;      // why the bytes were refused
};

class ZRMap : public ZRService {
public:
    static constexpr int32_t kCellWidth = 48;
    static constexpr int32_t kCellHeight = 32;
    static constexpr int32_t kSmallFinderNodes = 1024;
    static constexpr int32_t kLargeFinderNodes = 65536;
    static constexpr int32_t kMaxPickupRadius = 12;
    static constexpr int32_t kDoorReach = 10;
    static constexpr int32_t kDoorCloseBack = 8;
    // Cell tables beyond this are refused: a file of tiny cells would otherwise
    // cost sixteen bytes of memory per file byte (real maps are far smaller).
    static constexpr uint64_t kMaxCells = uint64_t(4096) * 4096;

    explicit ZRMap(ZRService* parent = nullptr);
    ~ZRMap() override;

    // Decodes plain or packed ("zmap" + zlib/gzip) file bytes into a header and
    // row-major cells. On refusal header and cells are left untouched.
    static MapDecodeResult DecodeMapBytes(const uint8_t* data, size_t size, MapHeader& header,
                                          std::vector<MapCell>& cells);
    // The file's cell size S for a file of `fileSize` bytes (0 when none fits).
    static uint32_t ComputeCellSize(size_t fileSize, uint16_t width, uint16_t height, uint8_t format);
    // A server map name usable as a file name: no separators, "..", NUL, not empty.
    static bool IsPlainMapName(const std::string& name);

    void SetMap(const std::string& name, const std::string& id);
    bool LoadMap(const std::string& previousName);
    void ClearCells();
    bool IsLoaded() const { return m_bLoaded; }

    bool IsMapCellWalkable(int32_t x, int32_t y) const;
    void SetCellBlocked(int32_t x, int32_t y, bool walkable);
    int32_t GetDoorIndex(int32_t x, int32_t y) const;
    bool OpenDoor(int32_t x, int32_t y);
    // Clears the open bit of every cell of the door (the door-close message).
    void CloseDoor(int32_t x, int32_t y);
    WorldPoint CellToPixel(int32_t x, int32_t y, bool corner) const;
    void PixelToCell(const WorldPoint& point, int32_t& x, int32_t& y) const;
    static WorldPoint ScreenToMapPoint(const WorldPoint& point);
    int32_t GetPickupRadius() const;
    void SetPickupRadius(int32_t radius) { _pickupRadius = radius; }
    bool ChooseNextMoveStep(const AStar::Path& path) const;

    // Cell (x, y) or null outside the map / without a map.
    const MapCell* GetCell(int32_t x, int32_t y) const;
    MapCell* GetCell(int32_t x, int32_t y);

    uint16_t GetWidth() const { return m_header.GetWidth(); }
    uint16_t GetHeight() const { return m_header.GetHeight(); }
    const MapHeader& GetHeader() const { return m_header; }
    const std::vector<MapCell>& GetCells() const { return m_cells; }
    const std::string& GetMapName() const { return m_strMapName; }
    const std::string& GetResPrefix() const { return m_strResPrefix; }
    const std::string& GetMapId() const { return m_strMapId; }
    const std::string& GetCachedName() const { return m_strCachedName; }
    AStar& GetSmallFinder() { return m_smallFinder; }
    AStar& GetLargeFinder() { return m_largeFinder; }
    AStar::Path& GetWalkPath() { return m_walkPath; }
    std::unordered_map<int32_t, std::string>& GetRealIdNames() { return m_mapRealIdNames; }

    // View extents in cells, set by the map layer.
    void SetViewExtents(int32_t columns, int32_t rows);
    int32_t GetViewColumns() const { return m_nHalfViewCols; }
    int32_t GetViewRows() const { return m_nHalfViewRows; }

    // Collaborators; default: the engine's resource service and its connection.
    void SetResources(ZRRes* res) {
        m_pRes = res;
        m_markers.SetResources(res);
    }
    ZRMapMarkers& GetMarkers() { return m_markers; }
    void SetCloud(ZRCloudTcp* cloud) { m_pCloud = cloud; }

    // The time of the last map change (set by the game scene).
    uint32_t m_nMapChangeTime = 0;

    // The door the client last asked to open: the map it stood on (name and
    // id) and its cell. A later arrival on that map asks for the door's state.
    void RememberDoor(int32_t x, int32_t y);
    // True with the door's cell when the name and id (letter case ignored)
    // are those of the remembered door's map.
    bool FindRememberedDoor(const std::string& name, const std::string& id, int32_t& x, int32_t& y) const;

    void appWillTerminate() override;
    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;
    void OnFileDownloaded(const std::string& fileName);

private:
    struct LocalPlayerState : ILocalPlayerState {
        bool IsLocalPlayerDead() const override;
    };
    static LocalPlayerState s_localPlayerState;

    ZRRes* GetRes() const;
    ZRCloudTcp* GetCloudService() const;

    bool m_bLoaded = false;
    std::vector<MapCell> m_cells;
    MapHeader m_header;
    std::string m_strMapName;
    std::string m_strResPrefix;
    std::string m_strMapId;
    std::string m_strCachedName;
    std::vector<MapCell> m_cachedCells;
    MapHeader m_cachedHeader;
    int32_t m_nHalfViewCols = 0, m_nHalfViewRows = 0;
    int32_t m_nTileCols = 0, m_nTileRows = 0;
    int32_t m_nObjectCols = 0, m_nObjectRows = 0;
    int32_t m_nLayerCols = 0, m_nLayerRows = 0;
    AStar::Path m_walkPath;
    AStar m_smallFinder;
    AStar m_largeFinder;
    int32_t _pickupRadius = 0;
    std::unordered_map<int32_t, std::string> m_mapRealIdNames;
    std::string m_strDoorMapName;  // empty: no door remembered
    std::string m_strDoorMapId;
    int32_t m_nDoorX = 0, m_nDoorY = 0;

    ZRMapMarkers m_markers;
    ZRRes* m_pRes = nullptr;
    ZRCloudTcp* m_pCloud = nullptr;
};
