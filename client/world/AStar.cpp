#include "world/AStar.h"

#include <algorithm>
#include <cstdlib>
#include <new>

AStar::AStar(WalkFn walk, int32_t capacity, int32_t, int32_t, HeuristicFn heuristic)
    : m_nCapacity(std::max<int32_t>(capacity, 0)), m_walk(std::move(walk)), m_heuristic(std::move(heuristic)) {
    m_pool.reset(new (std::nothrow) AStarNode[static_cast<size_t>(m_nCapacity)]);
    if (!m_pool) m_nCapacity = 0;
    if (!m_heuristic) m_heuristic = &AStar::Heuristic;
}

AStar::~AStar() = default;

int32_t AStar::Heuristic(const AStarCell& cell, const AStarCell& goal) {
    const int32_t dx = std::abs(cell.x - goal.x);
    const int32_t dy = std::abs(cell.y - goal.y);
    return 10 * (dx + dy) - 6 * std::min(dx, dy);
}

AStarNode* AStar::GetNode(int32_t x, int32_t y) {
    AStarNode*& slot = m_nodeIndex[y][x];
    if (slot != nullptr) return slot;
    if (m_nUsed >= m_nCapacity) return nullptr;
    AStarNode* node = &m_pool[static_cast<size_t>(m_nUsed++)];
    node->x = x;
    node->y = y;
    node->parent = nullptr;
    node->g = 0;
    node->f = 0;
    node->open = 0;
    node->closed = 0;
    slot = node;
    return node;
}

void AStar::SiftUp(size_t index) {
    AStarNode* moving = m_openList[index];
    while (index > 0) {
        const size_t parent = (index - 1) / 2;
        if (!(m_openList[parent]->f > moving->f)) break;
        m_openList[index] = m_openList[parent];
        index = parent;
    }
    m_openList[index] = moving;
}

void AStar::PushOpen(AStarNode* node) {
    m_openList.push_back(node);
    SiftUp(m_openList.size() - 1);
}

AStarNode* AStar::PopOpen() {
    AStarNode* top = m_openList.front();
    AStarNode* last = m_openList.back();
    m_openList.pop_back();
    const size_t len = m_openList.size();
    if (len == 0) return top;
    // Hole method: the smaller child moves up level by level (the second one
    // on a tie), then the former last node rises from the hole.
    size_t hole = 0;
    for (;;) {
        const size_t second = 2 * hole + 2;
        size_t pick;
        if (second < len) {
            pick = m_openList[second]->f > m_openList[second - 1]->f ? second - 1 : second;
        } else if (second - 1 < len) {
            pick = second - 1;
        } else {
            break;
        }
        m_openList[hole] = m_openList[pick];
        hole = pick;
    }
    m_openList[hole] = last;
    SiftUp(hole);
    return top;
}

void AStar::BuildChain(const AStarNode* node, Path& out) {
    out.clear();
    for (; node != nullptr; node = node->parent) out.push_front(AStarCell{node->x, node->y});
}

bool AStar::FindPath(AStarCell start, AStarCell goal, bool nearOk, Path& path, Path* partial) {
    m_nUsed = 0;
    m_nodeIndex.clear();
    m_openList.clear();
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
    first->f = m_heuristic(start, goal);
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
    const int32_t h = m_heuristic(cell, m_goal);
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
        for (size_t i = 0; i < m_openList.size(); ++i) {
            if (m_openList[i]->x == cell.x && m_openList[i]->y == cell.y) {
                SiftUp(i);
                break;
            }
        }
    }
}
