#include "world/AStar.h"

#include <algorithm>
#include <cstdlib>
#include <new>

AStar::AStar(WalkFn walk, int32_t capacity, int32_t, int32_t, HeuristicFn heuristic)
    : m_nCapacity(std::max<int32_t>(capacity, 0)), m_walk(std::move(walk)), m_heuristic(std::move(heuristic)) {
    m_pool.reset(new (std::nothrow) AStarNode[static_cast<size_t>(m_nCapacity)]);
    m_heapPos.reset(new (std::nothrow) int32_t[static_cast<size_t>(m_nCapacity)]);
    if (!m_pool || !m_heapPos) m_nCapacity = 0;
    m_bDefaultHeuristic = !m_heuristic;
    if (!m_heuristic) m_heuristic = &AStar::Heuristic;
    size_t slots = 2;
    while (slots < static_cast<size_t>(m_nCapacity) * 4) slots *= 2;
    m_index.resize(slots);
    m_indexMask = static_cast<uint32_t>(slots - 1);
}

AStar::~AStar() = default;

int32_t AStar::Heuristic(const AStarCell& cell, const AStarCell& goal) {
    const int32_t dx = std::abs(cell.x - goal.x);
    const int32_t dy = std::abs(cell.y - goal.y);
    return 10 * (dx + dy) - 6 * std::min(dx, dy);
}

AStarNode* AStar::GetNode(int32_t x, int32_t y) {
    // A 4 x 4 block of cells shares one run of 16 slots, so the neighbours a
    // step looks up are mostly in the cache lines just used.
    const uint32_t bx = static_cast<uint32_t>(x) >> 2, by = static_cast<uint32_t>(y) >> 2;
    uint32_t h = bx * 0x9E3779B1u ^ by * 0x85EBCA77u;
    h ^= h >> 15;
    uint32_t i = ((h << 4) | ((static_cast<uint32_t>(y) & 3u) << 2) | (static_cast<uint32_t>(x) & 3u)) & m_indexMask;
    for (; m_index[i].stamp == m_stamp; i = (i + 1) & m_indexMask) {
        AStarNode* node = &m_pool[static_cast<size_t>(m_index[i].node)];
        if (node->x == x && node->y == y) return node;
    }
    if (m_nUsed >= m_nCapacity) return nullptr;
    m_index[i] = IndexSlot{m_stamp, m_nUsed};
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

void AStar::SiftUp(size_t index) {
    const OpenEntry moving = m_openList[index];
    while (index > 0) {
        const size_t parent = (index - 1) / 2;
        if (!(CostOf(m_openList[parent]) > CostOf(moving))) break;
        Place(index, m_openList[parent]);
        index = parent;
    }
    Place(index, moving);
}

void AStar::PushOpen(AStarNode* node) {
    const int32_t* pos = HeapPosOf(node);
    if (pos == nullptr || *pos >= 0) m_bScanOpen = true;
    m_openList.push_back(OpenEntry{node, node->f});
    SiftUp(m_openList.size() - 1);
}

AStarNode* AStar::PopOpen() {
    AStarNode* top = m_openList.front().node;
    const OpenEntry last = m_openList.back();
    m_openList.pop_back();
    if (int32_t* pos = HeapPosOf(top)) *pos = -1;
    const size_t len = m_openList.size();
    if (len == 0) return top;
    // Hole method: the smaller child moves up level by level (the second one
    // on a tie), then the former last node rises from the hole.
    size_t hole = 0;
    for (;;) {
        const size_t second = 2 * hole + 2;
        size_t pick;
        if (second < len) {
            pick = CostOf(m_openList[second]) > CostOf(m_openList[second - 1]) ? second - 1 : second;
        } else if (second - 1 < len) {
            pick = second - 1;
        } else {
            break;
        }
        Place(hole, m_openList[pick]);
        hole = pick;
    }
    Place(hole, last);
    SiftUp(hole);
    return top;
}

void AStar::BuildChain(const AStarNode* node, Path& out) {
    out.clear();
    for (; node != nullptr; node = node->parent) out.push_front(AStarCell{node->x, node->y});
}

bool AStar::FindPath(AStarCell start, AStarCell goal, bool nearOk, Path& path, Path* partial) {
    m_nUsed = 0;
    if (++m_stamp == 0) {
        // The stamp wrapped: old slots could pass for this search's.
        std::fill(m_index.begin(), m_index.end(), IndexSlot{});
        m_stamp = 1;
    }
    m_openList.clear();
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
        m_pCurrent = PopOpen();
        AStarNode* cur = m_pCurrent;
        const bool atGoal = cur->x == goal.x && cur->y == goal.y;
        const bool near = nearOk && std::abs(goal.x - cur->x) <= 1 && std::abs(goal.y - cur->y) <= 1;
        if (atGoal || near) {
            BuildChain(cur, path);
            return true;
        }
        if (static_cast<int64_t>(m_nUsed) + 32 >= m_nCapacity) {
            if (partial != nullptr) BuildChain(cur, *partial);
            return false;
        }
        if (m_expander) {
            m_expander(*this, *cur);
        } else {
            const int32_t x = cur->x;
            const int32_t y = cur->y;
            Visit({x + 1, y}, 10);
            Visit({x - 1, y}, 10);
            Visit({x, y + 1}, 10);
            Visit({x, y - 1}, 10);
            if (m_bDiagonals) {
                Visit({x + 1, y + 1}, 14);
                Visit({x + 1, y - 1}, 14);
                Visit({x - 1, y - 1}, 14);
                Visit({x - 1, y + 1}, 14);
            }
        }
        cur->closed = 1;
    }
    // Stale cells of an earlier search would make a wrong route: start afresh.
    if (partial != nullptr) BuildChain(m_pCurrent, *partial);
    return false;
}

void AStar::Visit(AStarCell cell, int32_t stepCost) {
    AStarNode* cur = m_pCurrent;
    if (cur == nullptr) return;
    if (cur->parent != nullptr && cur->parent->x == cell.x && cur->parent->y == cell.y) return;
    const int32_t factor = m_walk ? m_walk(*cur, cell.x, cell.y) : 1;
    if (factor == 0) return;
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
        if (!m_bScanOpen) {
            const int32_t pos = *HeapPosOf(n);
            if (pos >= 0) {
                m_openList[static_cast<size_t>(pos)].f = n->f;
                SiftUp(static_cast<size_t>(pos));
            }
            return;
        }
        for (size_t i = 0; i < m_openList.size(); ++i) {
            if (m_openList[i].node->x == cell.x && m_openList[i].node->y == cell.y) {
                SiftUp(i);
                break;
            }
        }
    }
}
