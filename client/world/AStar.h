#pragma once
// A* search over the map's cell grid with a fixed node pool. The map service
// owns a small finder (moves near the player, actors block) and a large one
// (long walks over the map alone).
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

struct AStarCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const AStarCell&) const = default;
};

struct AStarNode {
    int32_t x = 0;
    int32_t y = 0;
    AStarNode* parent = nullptr;
    int32_t g = 0;
    int32_t f = 0;
    uint8_t open = 0;
    uint8_t closed = 0;
};

class AStar {
public:
    // 0: the cell cannot be entered from the node; otherwise a step-cost factor.
    using WalkFn = std::function<int32_t(const AStarNode& current, int32_t x, int32_t y)>;
    using HeuristicFn = std::function<int32_t(const AStarCell& cell, const AStarCell& goal)>;
    using ExpandFn = std::function<void(AStar& finder, AStarNode& current)>;
    using Path = std::list<AStarCell>;

    // The two trailing arguments are accepted and unused (callers pass zeros).
    AStar(WalkFn walk, int32_t capacity, int32_t unused1 = 0, int32_t unused2 = 0,
          HeuristicFn heuristic = nullptr);
    virtual ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // True with the route (start .. end) in path; false leaves path alone and
    // fills partial (when given) with the chain to the last node taken.
    bool FindPath(AStarCell start, AStarCell goal, bool nearOk, Path& path, Path* partial);

    // The node of the cell, created from the pool; null when the pool is spent.
    AStarNode* GetNode(int32_t x, int32_t y);
    // Scores one neighbour of the current node.
    void Visit(AStarCell cell, int32_t stepCost);
    void TryNeighbour(AStarCell cell, int32_t stepCost) { Visit(cell, stepCost); }
    void PushOpen(AStarNode* node);

    // 10 per straight step, 14 per diagonal step.
    static int32_t Heuristic(const AStarCell& cell, const AStarCell& goal);

    void SetDiagonals(bool on) { m_bDiagonals = on; }
    bool GetDiagonals() const { return m_bDiagonals; }
    void SetExpander(ExpandFn expander) { m_expander = std::move(expander); }
    int32_t GetUsed() const { return m_nUsed; }
    int32_t GetCapacity() const { return m_nCapacity; }
    const AStarNode* GetCurrent() const { return m_pCurrent; }

private:
    // An open-list entry carries the node's cost, so ordering the heap reads
    // only the heap itself; the finder refreshes it whenever it lowers a cost.
    // The node is a pool index, or capacity + k for the k-th node a caller
    // pushed from outside the pool; 8 bytes keep more of the heap in cache.
    struct OpenEntry {
        int32_t f;
        int32_t node;
    };
    AStarNode* NodeAt(int32_t node) const {
        return node < m_nCapacity ? &m_pool[static_cast<size_t>(node)] : m_outside[static_cast<size_t>(node - m_nCapacity)];
    }
    // Once a node is in the list twice (or came from outside the search's
    // nodes) its entries are read through the node, as a caller may have set
    // its cost, and the places kept beside the pool no longer say where a
    // node is; the heap code comes in both forms.
    template <bool kScan>
    int32_t CostOf(const OpenEntry& entry) const {
        return kScan ? NodeAt(entry.node)->f : entry.f;
    }
    template <bool kScan>
    void Place(size_t index, const OpenEntry& entry) {
        m_openList[index] = entry;
        if (!kScan || entry.node < m_nCapacity) m_heapPos[static_cast<size_t>(entry.node)] = static_cast<int32_t>(index);
    }
    // Lets the entry rise from the index to its place. The entry comes in
    // by value: reading back one just written in halves stalls the load.
    template <bool kScan>
    void SiftUp(size_t index, OpenEntry moving);
    template <bool kScan>
    AStarNode* PopOpen();
    // Appends a pool node to the open list.
    void PushPoolNode(int32_t node, int32_t f);
    // Moves an open node whose cost just dropped towards the top.
    void Lowered(AStarNode* n, int32_t node, int32_t x, int32_t y);
    // The built-in expansion of the current node (no expander set); returns
    // the node's own cell entry.
    uint32_t* Expand(AStarNode* cur);
    // The node's place in the pool, or -1 for a node from elsewhere.
    int32_t PoolIndexOf(const AStarNode* node) const;
    static void BuildChain(const AStarNode* node, Path& out);

    int32_t HeuristicOf(const AStarCell& cell) const {
        return m_bDefaultHeuristic ? Heuristic(cell, m_goal) : m_heuristic(cell, m_goal);
    }

    // Cell -> pool node. Cells are filed in 8 x 8 tiles, so the neighbours an
    // expansion looks up share one small block; a tile directory (open
    // addressing, stamped per search, so no clearing between searches) finds
    // a tile, and a tile is wiped when a search first takes it. An entry holds
    // the pool index, with kClosedBit once the node is closed, so an expansion
    // passes closed neighbours without reading their nodes.
    static constexpr int32_t kTileShift = 3;
    static constexpr int32_t kTileMask = (1 << kTileShift) - 1;
    static constexpr int32_t kTileCells = 1 << (2 * kTileShift);
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;
    static constexpr uint32_t kClosedBit = 0x80000000u;
    struct TileSlot {
        int32_t tx = 0;
        int32_t ty = 0;
        uint32_t stamp = 0;
        uint32_t* cells = nullptr;
    };
    static size_t CellInTile(int32_t x, int32_t y) {
        return (static_cast<size_t>(y & kTileMask) << kTileShift) | static_cast<size_t>(x & kTileMask);
    }
    // The entries of a tile; null when the search has none there and create
    // is false.
    uint32_t* FindTile(int32_t tx, int32_t ty, bool create);
    uint32_t* TileOf(int32_t tx, int32_t ty) {
        const TileSeen& seen = m_tileSeen[SeenSlot(tx, ty)];
        return seen.cells != nullptr && seen.tx == tx && seen.ty == ty ? seen.cells : FindTile(tx, ty, false);
    }
    void GrowTileDirectory();
    // Files a new pool node for the cell in the entry; the pool must not be spent.
    AStarNode* NewNode(uint32_t& entry, int32_t x, int32_t y);
    std::vector<TileSlot> m_tileDir;
    uint32_t m_tileDirMask = 0;
    uint32_t m_stamp = 1;
    // Tiles are handed out in order from blocks that never move, so a tile
    // stays put while the search adds more.
    static constexpr int32_t kTilesPerBlock = 64;
    int32_t m_tilesUsed = 0;
    std::vector<std::unique_ptr<uint32_t[]>> m_tileBlocks;
    // Tiles found lately, one place per tile position modulo 8 x 8: a search
    // works on a few tiles side by side, which this keeps apart, so most
    // lookups skip the directory. Emptied when a search starts.
    struct TileSeen {
        int32_t tx = 0;
        int32_t ty = 0;
        uint32_t* cells = nullptr;
    };
    static size_t SeenSlot(int32_t tx, int32_t ty) {
        return static_cast<size_t>((tx & 7) | ((ty & 7) << 3));
    }
    TileSeen m_tileSeen[64];
    std::vector<AStarNode*> m_outside;
    // Set when a caller pushes a node twice or one from outside the pool: the
    // open list is then searched by cell, as positions are not unique.
    bool m_bScanOpen = false;
    bool m_bDefaultHeuristic = false;
    std::vector<OpenEntry> m_openList;
    std::unique_ptr<AStarNode[]> m_pool;
    // Place of a pool node in the open list (-1 when not in it), kept beside
    // the pool so heap moves write one small array, not the nodes.
    std::unique_ptr<int32_t[]> m_heapPos;
    int32_t m_nUsed = 0;
    int32_t m_nCapacity = 0;
    bool m_bDiagonals = true;
    WalkFn m_walk;
    HeuristicFn m_heuristic;
    ExpandFn m_expander;
    AStarNode* m_pCurrent = nullptr;
    AStarCell m_goal;
};
