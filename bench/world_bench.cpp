/*
 * Times A* path finding against a plain breadth-first search on a grid of 1000 by 1000 cells, once
 * across open ground, once around a wall and once over a short distance. Both searches ask the
 * same map whether a cell can be entered. The maps are built on first use and then shared
 * unchanged. The A* finder is built once before its timed loop, while the breadth-first search
 * allocates its tables anew on each call, so that cost is part of its time.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "world/AStar.h"

namespace {

constexpr int32_t kSize = 1000;

struct Map {
    std::vector<uint8_t> blocked = std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize, 0);
    // The range checks come first, so the row-by-row index is computed only for cells on the map;
    // (500, 3) is index 3500.
    bool Walkable(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && !blocked[static_cast<size_t>(y) * kSize + x];
    }
};

const Map& OpenMap() {
    static const Map map;
    return map;
}

// A wall across x = 500 from y = 0 to y = 900: the way round is through the top.
const Map& WallMap() {
    static const Map map = [] {
        Map m;
        for (int32_t y = 0; y <= 900; ++y) m.blocked[static_cast<size_t>(y) * kSize + 500] = 1;
        return m;
    }();
    return map;
}

// The baseline: 8-neighbour breadth-first search, same cells, same walk test.
size_t BreadthFirst(const Map& map, AStarCell start, AStarCell goal) {
    // Doubles as the visited mark: -1 means not reached yet. The start is its own parent, so it is
    // never queued again.
    std::vector<int32_t> parent(static_cast<size_t>(kSize) * kSize, -1);
    std::deque<int32_t> queue;
    const int32_t s = start.y * kSize + start.x;
    const int32_t g = goal.y * kSize + goal.x;
    parent[static_cast<size_t>(s)] = s;
    queue.push_back(s);
    // Read in pairs, four straight steps and then four diagonal ones. A diagonal counts as one
    // step, and the cells beside it are not tested.
    static const int dx[] = {1, -1, 0, 0, 1, 1, -1, -1};
    static const int dy[] = {0, 0, 1, -1, 1, -1, -1, 1};
    while (!queue.empty()) {
        const int32_t c = queue.front();
        queue.pop_front();
        if (c == g) break;
        const int32_t cx = c % kSize, cy = c / kSize;
        for (int i = 0; i < 8; ++i) {
            const int32_t nx = cx + dx[i], ny = cy + dy[i];
            if (!map.Walkable(nx, ny)) continue;
            const int32_t n = ny * kSize + nx;
            if (parent[static_cast<size_t>(n)] != -1) continue;
            parent[static_cast<size_t>(n)] = c;
            queue.push_back(n);
        }
    }
    size_t length = 0;
    // Walks back from the goal, counting steps. An unreached goal gives 0, as does a goal equal to
    // the start; (100, 100) to (900, 700) on the open map gives 800, the larger of the two
    // distances.
    for (int32_t c = g; parent[static_cast<size_t>(c)] != -1 && c != s; c = parent[static_cast<size_t>(c)]) ++length;
    return length;
}

void RunAStar(benchmark::State& state, const Map& map, int32_t capacity, AStarCell start, AStarCell goal) {
    // The map is captured by reference and must outlive the finder; the maps passed in are
    // function statics.
    AStar finder([&map](const AStarNode&, int32_t x, int32_t y) { return map.Walkable(x, y) ? 1 : 0; }, capacity);
    AStar::Path path;
    AStar::Path partial;
    for (auto _ : state) {
        const bool found = finder.FindPath(start, goal, false, path, &partial);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(path.size());
    }
    state.counters["nodes"] = finder.GetUsed();
}

void BM_AStarOpen65536(benchmark::State& s) { RunAStar(s, OpenMap(), 65536, {100, 100}, {900, 700}); }
void BM_BfsOpen(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(BreadthFirst(OpenMap(), {100, 100}, {900, 700}));
}
// The wall forces a climb to y = 901 and back, 801 steps each way, so the breadth-first path is
// 1602 steps for cells only 100 apart.
void BM_AStarWall65536(benchmark::State& s) { RunAStar(s, WallMap(), 65536, {450, 100}, {550, 100}); }
void BM_BfsWall(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(BreadthFirst(WallMap(), {450, 100}, {550, 100}));
}
void BM_AStarShort1024(benchmark::State& s) { RunAStar(s, OpenMap(), 1024, {500, 500}, {512, 505}); }
void BM_BfsShort(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(BreadthFirst(OpenMap(), {500, 500}, {512, 505}));
}

BENCHMARK(BM_AStarOpen65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BfsOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarWall65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BfsWall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AStarShort1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BfsShort)->Unit(benchmark::kMicrosecond);

}  // namespace
