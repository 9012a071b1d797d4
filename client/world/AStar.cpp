/*
 * Runs an A* search over grid cells, with nodes drawn from a pool that is allocated once and
 * reused by each search. FindPath resets the per-search state, files the start, then keeps popping
 * the cheapest node from a binary heap and expanding it, through Expand or through a caller's
 * expander that calls back into Visit, GetNode and PushOpen. Cells lead to pool indexes through
 * stamped tiles, and parent links between nodes form the route. Heap entries and m_heapPos must
 * move together, which Place does, until a duplicate or outside push switches the heap to reading
 * costs through the nodes. Node pointers are good only until the next search.
 */
#include "world/AStar.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// A negative capacity counts as 0, and if either array cannot be allocated the capacity also drops
// to 0. GetNode then has no node to give, so FindPath fails at the start cell without touching the
// arrays.
AStar::AStar(WalkFn walk, int32_t capacity, int32_t, int32_t, HeuristicFn heuristic)
    : m_nCapacity(std::max<int32_t>(capacity, 0)), m_walk(std::move(walk)), m_heuristic(std::move(heuristic)) {
    m_pool.reset(new (std::nothrow) AStarNode[static_cast<size_t>(m_nCapacity)]);
    m_heapPos.reset(new (std::nothrow) int32_t[static_cast<size_t>(m_nCapacity)]);
    if (!m_pool || !m_heapPos) m_nCapacity = 0;
    // Must be read before the default is filled in, since afterwards m_heuristic is never empty.
    m_bDefaultHeuristic = !m_heuristic;
    if (!m_heuristic) m_heuristic = &AStar::Heuristic;
    // The size has to stay a power of two, because the mask stands in for a modulo; growing
    // doubles it. New slots carry stamp 0 while m_stamp starts at 1, so they read as free.
    m_tileDir.resize(64);
    m_tileDirMask = 63;
}

AStar::~AStar() = default;

// A diagonal step replaces two straight ones and saves 6. For dx 4 and dy 1: 10 * 5 - 6 * 1 = 44,
// one diagonal (14) and three straight steps (30). With step factors of 1 or more this never
// exceeds the real cost, which keeps routes cheapest.
int32_t AStar::Heuristic(const AStarCell& cell, const AStarCell& goal) {
    const int32_t dx = std::abs(cell.x - goal.x);
    const int32_t dy = std::abs(cell.y - goal.y);
    return 10 * (dx + dy) - 6 * std::min(dx, dy);
}

namespace {
// The unsigned casts make negative tile numbers wrap in a defined way. The shift folds high bits
// into the low ones, as the mask keeps only those.
uint32_t TileHash(int32_t tx, int32_t ty) {
    uint32_t h = static_cast<uint32_t>(tx) * 0x9E3779B1u ^ static_cast<uint32_t>(ty) * 0x85EBCA77u;
    return h ^ (h >> 15);
}
}  // namespace

// Probes linearly from the hashed slot. A slot with another stamp is free and ends the probe,
// which works because a search never removes a tile; the directory is kept at most half full, so a
// free slot always turns up.
uint32_t* AStar::FindTile(int32_t tx, int32_t ty, bool create) {
    uint32_t i = TileHash(tx, ty) & m_tileDirMask;
    for (; m_tileDir[i].stamp == m_stamp; i = (i + 1) & m_tileDirMask) {
        if (m_tileDir[i].tx == tx && m_tileDir[i].ty == ty) {
            m_tileSeen[SeenSlot(tx, ty)] = TileSeen{tx, ty, m_tileDir[i].cells};
            return m_tileDir[i].cells;
        }
    }
    if (!create) return nullptr;
    // With 64 slots the 32nd tile still fits (64 > 64 is false) and the 33rd (66 > 64) doubles the
    // directory. The slot found above is then meaningless, so the lookup starts over.
    if (static_cast<size_t>(m_tilesUsed + 1) * 2 > m_tileDir.size()) {
        GrowTileDirectory();
        return FindTile(tx, ty, true);
    }
    // A search files at most one tile per node, so the tiles stay within
    // the pool's bound.
    const size_t block = static_cast<size_t>(m_tilesUsed / kTilesPerBlock);
    // Blocks survive from search to search, so memory is added only when a search needs more tiles
    // than any before it.
    if (block == m_tileBlocks.size())
        m_tileBlocks.push_back(std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(kTilesPerBlock) * kTileCells));
    uint32_t* cells = m_tileBlocks[block].get() + static_cast<size_t>(m_tilesUsed % kTilesPerBlock) * kTileCells;
    ++m_tilesUsed;
    // The cells hold either raw memory or an earlier search's indexes, so they must be wiped
    // before use.
    std::fill_n(cells, kTileCells, kNoNode);
    m_tileDir[i] = TileSlot{tx, ty, m_stamp, cells};
    m_tileSeen[SeenSlot(tx, ty)] = TileSeen{tx, ty, cells};
    return cells;
}

// Only this search's slots are filed again; older ones are dropped. The cell pointers are copied
// and the tiles stay where they are, so tile pointers held by Expand or m_tileSeen remain good.
void AStar::GrowTileDirectory() {
    std::vector<TileSlot> old(m_tileDir.size() * 2);
    old.swap(m_tileDir);
    m_tileDirMask = static_cast<uint32_t>(m_tileDir.size() - 1);
    for (const TileSlot& slot : old) {
        if (slot.stamp != m_stamp) continue;
        uint32_t i = TileHash(slot.tx, slot.ty) & m_tileDirMask;
        while (m_tileDir[i].stamp == m_stamp) i = (i + 1) & m_tileDirMask;
        m_tileDir[i] = slot;
    }
}

AStarNode* AStar::NewNode(uint32_t& entry, int32_t x, int32_t y) {
    entry = static_cast<uint32_t>(m_nUsed);
    m_heapPos[static_cast<size_t>(m_nUsed)] = -1;
    AStarNode* node = &m_pool[static_cast<size_t>(m_nUsed++)];
    node->x = x;
    node->y = y;
    node->parent = nullptr;
    node->g = 0;
    node->f = 0;
    node->open = 0;
    node->closed = 0;
    return node;
}

AStarNode* AStar::GetNode(int32_t x, int32_t y) {
    const int32_t tx = x >> kTileShift, ty = y >> kTileShift;
    uint32_t* tile = TileOf(tx, ty);
    const size_t cell = CellInTile(x, y);
    // The shift rounds down, so x = -1 lies in tile -1 at column 7. The closed bit is masked off
    // because closed nodes are returned too.
    if (tile != nullptr && tile[cell] != kNoNode) return &m_pool[tile[cell] & ~kClosedBit];
    // Checked before a tile is taken, so a spent pool files no empty tiles.
    if (m_nUsed >= m_nCapacity) return nullptr;
    if (tile == nullptr) tile = FindTile(tx, ty, true);
    return NewNode(tile[cell], x, y);
}

// Costlier parents move down into the hole until one is no costlier than the moving entry. An
// equal parent stays above, so entries of equal cost do not overtake each other here.
template <bool kScan>
void AStar::SiftUp(size_t index, OpenEntry moving) {
    const int32_t cost = CostOf<kScan>(moving);
    while (index > 0) {
        const size_t parent = (index - 1) / 2;
        if (!(CostOf<kScan>(m_openList[parent]) > cost)) break;
        Place<kScan>(index, m_openList[parent]);
        index = parent;
    }
    Place<kScan>(index, moving);
}

int32_t AStar::PoolIndexOf(const AStarNode* node) const {
    const AStarNode* pool = m_pool.get();
    // std::less orders any two pointers, also ones from outside the pool.
    if (std::less<const AStarNode*>()(node, pool) || !std::less<const AStarNode*>()(node, pool + m_nCapacity)) return -1;
    return static_cast<int32_t>(node - pool);
}

void AStar::PushOpen(AStarNode* node) {
    const int32_t index = PoolIndexOf(node);
    if (index >= 0) {
        // An index past m_nUsed is a pool node this search never handed out, and a place of 0 or
        // more means it is already in the heap. The switch comes before the push so that the entry
        // is sifted in scan form, and it lasts until the next FindPath.
        if (index >= m_nUsed || m_heapPos[static_cast<size_t>(index)] >= 0) m_bScanOpen = true;
        PushPoolNode(index, node->f);
        return;
    }
    m_bScanOpen = true;
    m_outside.push_back(node);
    const OpenEntry entry{node->f, m_nCapacity + static_cast<int32_t>(m_outside.size() - 1)};
    m_openList.push_back(entry);
    SiftUp<true>(m_openList.size() - 1, entry);
}

void AStar::PushPoolNode(int32_t node, int32_t f) {
    const OpenEntry entry{f, node};
    m_openList.push_back(entry);
    if (m_bScanOpen)
        SiftUp<true>(m_openList.size() - 1, entry);
    else
        SiftUp<false>(m_openList.size() - 1, entry);
}

// Takes the cheapest entry; the list must not be empty.
template <bool kScan>
AStarNode* AStar::PopOpen() {
    const int32_t topNode = m_openList.front().node;
    const OpenEntry last = m_openList.back();
    m_openList.pop_back();
    if (topNode < m_nCapacity) m_heapPos[static_cast<size_t>(topNode)] = -1;
    const size_t len = m_openList.size();
    if (len == 0) return NodeAt(topNode);
    // Hole method: the smaller child moves up level by level (the second one
    // on a tie), then the former last node rises from the hole.
    size_t hole = 0;
    // For children costing 20 and 30 the test is true and the first is picked; for 30 and 20, or
    // for equal costs, the second.
    for (size_t second = 2; second < len; second = 2 * hole + 2) {
        // Written as arithmetic so the pick is not a branch: which child wins
        // is close to random.
        const size_t pick = second - static_cast<size_t>(CostOf<kScan>(m_openList[second]) > CostOf<kScan>(m_openList[second - 1]));
        Place<kScan>(hole, m_openList[pick]);
        hole = pick;
    }
    // The hole can end above a lone first child: with 4 entries left and the hole at 1, index 3
    // has no sibling and the loop stopped before it.
    if (2 * hole + 1 < len) {
        Place<kScan>(hole, m_openList[2 * hole + 1]);
        hole = 2 * hole + 1;
    }
    SiftUp<kScan>(hole, last);
    return NodeAt(topNode);
}

void AStar::BuildChain(const AStarNode* node, Path& out) {
    out.clear();
    for (; node != nullptr; node = node->parent) out.push_front(AStarCell{node->x, node->y});
}

bool AStar::FindPath(AStarCell start, AStarCell goal, bool nearOk, Path& path, Path* partial) {
    m_nUsed = 0;
    m_tilesUsed = 0;
    // These entries carry no stamp, so they must be emptied here, or they would lead to tiles that
    // are about to be handed out again.
    std::fill(std::begin(m_tileSeen), std::end(m_tileSeen), TileSeen{});
    if (++m_stamp == 0) {
        // The stamp wrapped: old slots could pass for this search's.
        std::fill(m_tileDir.begin(), m_tileDir.end(), TileSlot{});
        m_stamp = 1;
    }
    m_openList.clear();
    m_outside.clear();
    m_bScanOpen = false;
    m_pCurrent = nullptr;
    m_goal = goal;
    AStarNode* first = GetNode(start.x, start.y);
    if (first == nullptr) {
        if (partial != nullptr) partial->clear();
        return false;
    }
    first->open = 1;
    first->closed = 0;
    first->g = 0;
    first->f = HeuristicOf(start);
    first->parent = nullptr;
    PushOpen(first);

    while (!m_openList.empty()) {
        // The form is chosen anew for each pop, as an expander may have switched the heap to
        // scanning in between.
        m_pCurrent = m_bScanOpen ? PopOpen<true>() : PopOpen<false>();
        AStarNode* cur = m_pCurrent;
        // Tested when a node is taken, not when it is first seen, so a cheaper way to the goal
        // found meanwhile still counts.
        const bool atGoal = cur->x == goal.x && cur->y == goal.y;
        const bool near = nearOk && std::abs(goal.x - cur->x) <= 1 && std::abs(goal.y - cur->y) <= 1;
        if (atGoal || near) {
            BuildChain(cur, path);
            return true;
        }
        // Stops while 32 nodes are still free, more than the eight a built-in expansion can add. A
        // capacity of 33 stops at the start node, as 1 + 32 >= 33.
        if (static_cast<int64_t>(m_nUsed) + 32 >= m_nCapacity) {
            if (partial != nullptr) BuildChain(cur, *partial);
            return false;
        }
        uint32_t* own = nullptr;
        if (m_expander) {
            m_expander(*this, *cur);
            if (uint32_t* tile = TileOf(cur->x >> kTileShift, cur->y >> kTileShift)) own = &tile[CellInTile(cur->x, cur->y)];
        } else {
            own = Expand(cur);
        }
        cur->closed = 1;
        // Mirror the flag in the node's cell entry when the entry is this node.
        const int32_t index = PoolIndexOf(cur);
        // The cell may belong to another node when the current one came from outside the pool;
        // then the entry is left alone.
        if (own != nullptr && index >= 0 && *own == static_cast<uint32_t>(index)) *own |= kClosedBit;
    }
    // Stale cells of an earlier search would make a wrong route: start afresh.
    if (partial != nullptr) BuildChain(m_pCurrent, *partial);
    return false;
}

// In scan form the entry is looked up by cell and its cost read through the node, so the old cost
// stored in the entry does no harm.
void AStar::Lowered(AStarNode* n, int32_t node, int32_t x, int32_t y) {
    if (!m_bScanOpen) {
        const int32_t pos = m_heapPos[static_cast<size_t>(node)];
        if (pos >= 0) {
            SiftUp<false>(static_cast<size_t>(pos), OpenEntry{n->f, node});
        }
        return;
    }
    for (size_t i = 0; i < m_openList.size(); ++i) {
        const AStarNode* other = NodeAt(m_openList[i].node);
        if (other->x == x && other->y == y) {
            SiftUp<true>(i, m_openList[i]);
            break;
        }
    }
}

// Applies the same rules as Visit with the tile lookups shared between directions; the two must
// keep giving the same results.
uint32_t* AStar::Expand(AStarNode* cur) {
    const int32_t x = cur->x;
    const int32_t y = cur->y;
    const int32_t lx = x & kTileMask, ly = y & kTileMask;
    // The tiles around the node's own one (index 4), found when first needed;
    // away from its tile's edge a node has all eight neighbours in its tile.
    uint32_t* around[9];
    bool known[9] = {false, false, false, false, true, false, false, false, false};
    around[4] = TileOf(x >> kTileShift, y >> kTileShift);
    const bool inside = lx > 0 && lx < kTileMask && ly > 0 && ly < kTileMask;
    const size_t homeCell = CellInTile(x, y);
    // One neighbour, as Visit scores it; written out per direction so the
    // offsets and the step cost are constants.
    const auto step = [&](int32_t dx, int32_t dy, int32_t stepCost) __attribute__((always_inline)) {
        const int32_t nx = x + dx;
        const int32_t ny = y + dy;
        const AStarNode* parent = cur->parent;
        if (parent != nullptr && parent->x == nx && parent->y == ny) return;
        const int32_t factor = m_walk ? m_walk(*cur, nx, ny) : 1;
        if (factor == 0) return;
        int side = 4;
        size_t cell;
        if (inside) {
            cell = homeCell + static_cast<size_t>(dy * (1 << kTileShift) + dx);
        } else {
            // ly + dy runs from -1 to 8, so the shift gives -1, 0 or 1. For lx = 7, ly = 0 and a
            // step of (1, -1): 0 * 3 + 1 + 1 = 2, the tile in the first row, last column.
            side = (((ly + dy) >> kTileShift) + 1) * 3 + ((lx + dx) >> kTileShift) + 1;
            if (!known[side]) {
                around[side] = TileOf(nx >> kTileShift, ny >> kTileShift);
                known[side] = true;
            }
            cell = CellInTile(nx, ny);
        }
        uint32_t* tile = around[side];
        AStarNode* n;
        uint32_t node;
        if (tile != nullptr && tile[cell] != kNoNode) {
            node = tile[cell];
            if (node & kClosedBit) return;
            n = &m_pool[node];
            if (n->closed) return;
        } else {
            if (m_nUsed >= m_nCapacity) return;
            if (tile == nullptr) tile = around[side] = FindTile(nx >> kTileShift, ny >> kTileShift, true);
            // The entry goes in by reference; NewNode writes the pool index that the next line
            // reads back.
            n = NewNode(tile[cell], nx, ny);
            node = tile[cell];
        }
        const int32_t g = cur->g + factor * stepCost;
        const int32_t h = HeuristicOf(AStarCell{nx, ny});
        if (!n->open) {
            n->parent = cur;
            n->g = g;
            n->f = g + h;
            PushPoolNode(static_cast<int32_t>(node), n->f);
            n->open = 1;
            return;
        }
        // Compared as floats, which cannot tell 16777217 from 16777216, so at such costs a gain of
        // 1 is not taken. Visit compares the same way.
        if (static_cast<float>(n->f) > static_cast<float>(g + h)) {
            n->parent = cur;
            n->g = g;
            n->f = g + h;
            Lowered(n, static_cast<int32_t>(node), nx, ny);
        }
    };
    // The order settles which of several equally cheap routes wins, so changing it changes routes.
    step(1, 0, 10);
    step(-1, 0, 10);
    step(0, 1, 10);
    step(0, -1, 10);
    if (m_bDiagonals) {
        step(1, 1, 14);
        step(1, -1, 14);
        step(-1, -1, 14);
        step(-1, 1, 14);
    }
    return around[4] != nullptr ? &around[4][homeCell] : nullptr;
}

void AStar::Visit(AStarCell cell, int32_t stepCost) {
    AStarNode* cur = m_pCurrent;
    if (cur == nullptr) return;
    if (cur->parent != nullptr && cur->parent->x == cell.x && cur->parent->y == cell.y) return;
    const int32_t factor = m_walk ? m_walk(*cur, cell.x, cell.y) : 1;
    if (factor == 0) return;
    // Null once the pool is spent; the neighbour is then dropped and the search goes on with the
    // nodes it has.
    AStarNode* n = GetNode(cell.x, cell.y);
    if (n == nullptr || n->closed) return;
    const int32_t g = cur->g + factor * stepCost;
    const int32_t h = HeuristicOf(cell);
    if (!n->open) {
        n->parent = cur;
        n->g = g;
        n->f = g + h;
        PushOpen(n);
        n->open = 1;
        return;
    }
    if (static_cast<float>(n->f) > static_cast<float>(g + h)) {
        n->parent = cur;
        n->g = g;
        n->f = g + h;
        Lowered(n, static_cast<int32_t>(n - m_pool.get()), cell.x, cell.y);
    }
}
