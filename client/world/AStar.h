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
    AStarNode* PopOpen();
    void SiftUp(size_t index);
    static void BuildChain(const AStarNode* node, Path& out);

    int32_t HeuristicOf(const AStarCell& cell) const {
        return m_bDefaultHeuristic ? Heuristic(cell, m_goal) : m_heuristic(cell, m_goal);
    }
    // An open-list entry carries the node's cost, so ordering the heap reads
    // only the heap itself; the finder refreshes it whenever it lowers a cost.
    struct OpenEntry {
        AStarNode* node;
        int32_t f;
    };
    // Place of a pool node in the open list (-1 when not in it), kept beside
    // the pool so heap moves write one small array, not the nodes.
    int32_t* HeapPosOf(const AStarNode* node) {
        return node >= m_pool.get() && node < m_pool.get() + m_nUsed ? &m_heapPos[static_cast<size_t>(node - m_pool.get())]
                                                                      : nullptr;
    }
    // Once a node is in the list twice (or came from outside the pool) its
    // entries are read through the node, as a caller may have set its cost.
    int32_t CostOf(const OpenEntry& entry) const { return m_bScanOpen ? entry.node->f : entry.f; }
    void Place(size_t index, const OpenEntry& entry) {
        m_openList[index] = entry;
        if (int32_t* pos = HeapPosOf(entry.node)) *pos = static_cast<int32_t>(index);
    }

    // Cell -> pool node, open addressing; a slot belongs to the current search
    // only when its stamp is the search's, so no clearing between searches.
    // The cell is read from the pool node, which the caller reads next anyway,
    // so a slot is 8 bytes and more of the table stays in the cache.
    struct IndexSlot {
        uint32_t stamp = 0;
        int32_t node = 0;
    };
    std::vector<IndexSlot> m_index;
    uint32_t m_indexMask = 0;
    uint32_t m_stamp = 1;
    // Set when a caller pushes a node twice or one from outside the pool: the
    // open list is then searched by cell, as positions are not unique.
    bool m_bScanOpen = false;
    bool m_bDefaultHeuristic = false;
    std::vector<OpenEntry> m_openList;
    std::unique_ptr<AStarNode[]> m_pool;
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
