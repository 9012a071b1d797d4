/*
 * Checks the finder's routes, costs and pool use on small maps that are given as blocked sets,
 * drawn rows or cost tables and reach the finder through a walk callback. The simple cases compare
 * exact cells or use ExpectConnected where several routes are equally good. Two broader tests
 * compare whole searches with an independent answer: CheapestCost for the price of a route, and an
 * expander built on Visit for the finder's own expansion. The pseudo-random maps come from fixed
 * seeds, so each run sees the same ones. The callbacks refer to their maps, which must therefore
 * outlive the finders.
 */
#include "world/AStar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

// Pairs can be compared with literal lists and looked up directly in the sets of blocked cells.
Cells ToCells(const AStar::Path& path) {
    Cells out;
    for (const AStarCell& c : path) out.emplace_back(c.x, c.y);
    return out;
}

// A bounded grid; cells listed as blocked cannot be entered.
struct Grid {
    int32_t width = 0;
    int32_t height = 0;
    std::set<std::pair<int32_t, int32_t>> blocked;
    // The callback holds this, not a copy, so the grid must outlive the finder and cells blocked
    // later count as well. The bounds check matters because the finder knows no map edge: without
    // it an unreachable goal would use up the pool.
    AStar::WalkFn Walk() const {
        return [this](const AStarNode&, int32_t x, int32_t y) -> int32_t {
            if (x < 0 || y < 0 || x >= width || y >= height) return 0;
            return blocked.count({x, y}) ? 0 : 1;
        };
    }
};

// Neighbouring cells may differ by at most 1 on each axis and must not repeat. An empty or
// one-cell list passes, so callers check the ends themselves.
void ExpectConnected(const Cells& cells, bool diagonal) {
    for (size_t i = 1; i < cells.size(); ++i) {
        const int dx = std::abs(cells[i].first - cells[i - 1].first);
        const int dy = std::abs(cells[i].second - cells[i - 1].second);
        EXPECT_LE(dx, 1);
        EXPECT_LE(dy, 1);
        EXPECT_GT(dx + dy, 0);
        if (!diagonal) {
            EXPECT_EQ(dx + dy, 1) << "step " << i;
        }
    }
}

TEST(AStar, OctileHeuristic) {
    EXPECT_EQ(AStar::Heuristic({0, 0}, {0, 0}), 0);
    EXPECT_EQ(AStar::Heuristic({0, 0}, {3, 0}), 30);
    EXPECT_EQ(AStar::Heuristic({0, 0}, {2, 2}), 28);
    // dx is 5 and dy is 3, giving 62: three diagonal steps (42) and two straight ones (20).
    EXPECT_EQ(AStar::Heuristic({5, 1}, {0, 4}), 10 * 8 - 6 * 3);
}

TEST(AStar, StartEqualsGoalAndNearGoal) {
    Grid grid{20, 20, {}};
    AStar finder(grid.Walk(), 1024);
    AStar::Path path;
    ASSERT_TRUE(finder.FindPath({4, 4}, {4, 4}, false, path, nullptr));
    EXPECT_EQ(ToCells(path), (Cells{{4, 4}}));

    // One diagonal step away with near: the start itself is close enough.
    ASSERT_TRUE(finder.FindPath({4, 4}, {5, 5}, true, path, nullptr));
    EXPECT_EQ(ToCells(path), (Cells{{4, 4}}));
    // The start was accepted as soon as it was taken, before any neighbour got a node.
    EXPECT_EQ(finder.GetUsed(), 1);
}

TEST(AStar, NearEndsBesideBlockedGoal) {
    Grid grid{20, 20, {{10, 5}}};
    AStar finder(grid.Walk(), 1024);
    AStar::Path path;
    ASSERT_TRUE(finder.FindPath({2, 5}, {10, 5}, true, path, nullptr));
    const Cells cells = ToCells(path);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(2, 5));
    EXPECT_EQ(std::abs(cells.back().first - 10) <= 1 && std::abs(cells.back().second - 5) <= 1, true);
    // The goal is blocked and so never gets a node; the route has to end on one of the cells
    // around it.
    EXPECT_NE(cells.back(), std::make_pair(10, 5));
    ExpectConnected(cells, true);
    // Without near the blocked goal cannot be reached.
    AStar::Path untouched{{7, 7}};
    // The 399 open cells fit well within the pool of 1024, so this search ends because its open
    // list runs empty, not for lack of nodes.
    EXPECT_FALSE(finder.FindPath({2, 5}, {10, 5}, false, untouched, nullptr));
    EXPECT_EQ(ToCells(untouched), (Cells{{7, 7}}));
}

TEST(AStar, StraightAndDiagonalPaths) {
    Grid grid{10, 10, {}};
    AStar finder(grid.Walk(), 1024);
    AStar::Path path;
    // Two diagonal steps cost 28 and no other route is as cheap, so the exact cells can be
    // compared.
    ASSERT_TRUE(finder.FindPath({0, 0}, {2, 2}, false, path, nullptr));
    EXPECT_EQ(ToCells(path), (Cells{{0, 0}, {1, 1}, {2, 2}}));

    finder.SetDiagonals(false);
    ASSERT_TRUE(finder.FindPath({0, 0}, {2, 2}, false, path, nullptr));
    const Cells cells = ToCells(path);
    // Four straight steps plus the start cell. Several such routes cost the same, so only the ends
    // and the step lengths are checked.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.front(), std::make_pair(0, 0));
    EXPECT_EQ(cells.back(), std::make_pair(2, 2));
    ExpectConnected(cells, false);
}

TEST(AStar, RouteAroundWall) {
    // A wall at x = 5 from y = 0 to y = 8; the only gap is at y = 9.
    Grid grid{10, 10, {}};
    for (int32_t y = 0; y <= 8; ++y) grid.blocked.insert({5, y});
    AStar finder(grid.Walk(), 1024);
    AStar::Path path;
    ASSERT_TRUE(finder.FindPath({0, 0}, {9, 0}, false, path, nullptr));
    const Cells cells = ToCells(path);
    ExpectConnected(cells, true);
    int32_t cost = 0;
    for (size_t i = 1; i < cells.size(); ++i) {
        EXPECT_EQ(grid.blocked.count(cells[i]), 0u);
        // The price is worked out again from the cells: a step that changes both coordinates is a
        // diagonal. The total should be 96 + 28 + 92 = 216, whichever of the equally cheap routes
        // was taken.
        cost += (cells[i].first != cells[i - 1].first && cells[i].second != cells[i - 1].second) ? 14 : 10;
    }
    // The cheapest route: (0, 0) -> (4, 8) -> (5, 9) -> (6, 8) -> (9, 0).
    EXPECT_EQ(cost, (4 * 14 + 4 * 10) + 14 + 14 + (3 * 14 + 5 * 10));
}

// Cheapest cost from start to every cell (10 straight, 14 diagonal), by a
// plain Dijkstra over the same walk rule.
int32_t CheapestCost(const AStar::WalkFn& walk, int32_t lo, int32_t hi, AStarCell start, AStarCell goal) {
    const int32_t side = hi - lo + 1;
    std::vector<int32_t> best(static_cast<size_t>(side) * side, INT32_MAX);
    // An ordered set works as a queue from which an outdated entry can be removed when a cell gets
    // cheaper.
    std::set<std::pair<int32_t, int32_t>> queue;  // (cost, cell index)
    // Shifts the cells so that indexes start at 0: with lo = -30 and a side of 60, cell (0, 0)
    // becomes 30 * 60 + 30 = 1830.
    auto index = [&](int32_t x, int32_t y) { return (y - lo) * side + (x - lo); };
    best[static_cast<size_t>(index(start.x, start.y))] = 0;
    queue.insert({0, index(start.x, start.y)});
    // The walk rule gets a blank node here, so this only suits rules that look at the cell alone.
    // The factor it returns is tested for 0 but not multiplied in.
    const AStarNode any;
    while (!queue.empty()) {
        // The front is copied out, so erasing it on the next line leaves cost and at intact.
        const auto [cost, at] = *queue.begin();
        queue.erase(queue.begin());
        const int32_t x = at % side + lo, y = at / side + lo;
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < lo || ny < lo || nx > hi || ny > hi || walk(any, nx, ny) == 0) continue;
                const int32_t next = cost + (dx != 0 && dy != 0 ? 14 : 10);
                int32_t& slot = best[static_cast<size_t>(index(nx, ny))];
                if (next < slot) {
                    // Must come before slot changes, as the old cost is part of the key. For a
                    // cell reached for the first time nothing matches and the erase does nothing.
                    queue.erase({slot, index(nx, ny)});
                    slot = next;
                    queue.insert({next, index(nx, ny)});
                }
            }
        }
    }
    // Stays INT32_MAX when the goal was never reached.
    return best[static_cast<size_t>(index(goal.x, goal.y))];
}

TEST(AStar, CheapestRoutesOverNegativeCellsWithOneFinder) {
    // Scattered blocks over cells on both sides of 0; one finder serves every
    // search in turn, and a repeated search gives the very same route.
    const int32_t lo = -30, hi = 29;
    std::set<std::pair<int32_t, int32_t>> blocked;
    uint32_t seed = 7;
    // 900 draws over 60 x 60 = 3600 cells, with repeats merged by the set, block at most a quarter
    // of the map.
    for (int i = 0; i < 900; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t x = lo + static_cast<int32_t>((seed >> 8) % 60);
        seed = seed * 1103515245u + 12345u;
        const int32_t y = lo + static_cast<int32_t>((seed >> 8) % 60);
        blocked.insert({x, y});
    }
    const struct {
        AStarCell start, goal;
    } cases[] = {{{-29, -29}, {28, 27}}, {{25, -28}, {-27, 26}}, {{0, 0}, {-1, -1}}, {{-29, -29}, {28, 27}}};
    for (const auto& c : cases) {
        // All ends are freed before the first search, so the map is the same for the first case
        // and for its repeat at the end.
        blocked.erase({c.start.x, c.start.y});
        blocked.erase({c.goal.x, c.goal.y});
    }
    const AStar::WalkFn walk = [&](const AStarNode&, int32_t x, int32_t y) -> int32_t {
        return x >= lo && y >= lo && x <= hi && y <= hi && !blocked.count({x, y}) ? 1 : 0;
    };
    // The whole map has 3600 cells, so even with the 32 held back the pool cannot run short.
    AStar finder(walk, 4096);
    Cells first;
    for (const auto& c : cases) {
        const int32_t cheapest = CheapestCost(walk, lo, hi, c.start, c.goal);
        // Makes sure the map leaves a route at all; otherwise the comparison below would prove
        // nothing.
        ASSERT_NE(cheapest, INT32_MAX);
        AStar::Path path;
        ASSERT_TRUE(finder.FindPath(c.start, c.goal, false, path, nullptr));
        const Cells cells = ToCells(path);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), std::make_pair(c.start.x, c.start.y));
        EXPECT_EQ(cells.back(), std::make_pair(c.goal.x, c.goal.y));
        ExpectConnected(cells, true);
        int32_t cost = 0;
        for (size_t i = 1; i < cells.size(); ++i) {
            EXPECT_EQ(blocked.count(cells[i]), 0u);
            cost += (cells[i].first != cells[i - 1].first && cells[i].second != cells[i - 1].second) ? 14 : 10;
        }
        EXPECT_EQ(cost, cheapest);
        // The last case repeats the first after two other searches, so leftover tiles, nodes or
        // heap places would show up as a different route.
        if (first.empty())
            first = cells;
        else if (c.start == cases[0].start && c.goal == cases[0].goal)
            EXPECT_EQ(cells, first);
    }
}

TEST(AStar, ClosedAreaRunsOutAndReplacesStalePartial) {
    // The start sits in a 3 x 3 room; the goal lies outside.
    Grid grid{20, 20, {}};
    // Draws the outline of a 5 x 5 square, which leaves the cells 1 to 3 on both axes open inside.
    for (int32_t i = 0; i <= 4; ++i) {
        grid.blocked.insert({i, 0});
        grid.blocked.insert({i, 4});
        grid.blocked.insert({0, i});
        grid.blocked.insert({4, i});
    }
    AStar finder(grid.Walk(), 1024);
    // Marker cells: path must keep its own after the failure, while those in partial must be
    // replaced.
    AStar::Path path{{99, 99}};
    AStar::Path partial{{50, 50}, {51, 51}};
    EXPECT_FALSE(finder.FindPath({2, 2}, {15, 15}, false, path, &partial));
    EXPECT_EQ(ToCells(path), (Cells{{99, 99}}));
    const Cells cells = ToCells(partial);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), std::make_pair(2, 2));
    for (const auto& c : cells) {
        EXPECT_GE(c.first, 1);
        EXPECT_LE(c.first, 3);
        EXPECT_GE(c.second, 1);
        EXPECT_LE(c.second, 3);
    }
    // The current node outlives the search, and partial must end at exactly that node.
    ASSERT_NE(finder.GetCurrent(), nullptr);
    EXPECT_EQ(cells.back(), std::make_pair(finder.GetCurrent()->x, finder.GetCurrent()->y));
    // The room has nine cells, so the pool limit cannot have ended this search.
    EXPECT_LT(finder.GetUsed(), 32);
}

TEST(AStar, PoolLimits) {
    Grid grid{2000, 2000, {}};
    struct Case {
        int32_t capacity;
        bool expands;
    };
    // The search stops once used + 32 reaches the capacity. With 33 that holds for the start alone
    // (1 + 32), so nothing is expanded; with 34 it does not, and the start's neighbours get nodes.
    for (const Case& c : {Case{33, false}, Case{1, false}, Case{34, true}}) {
        AStar finder(grid.Walk(), c.capacity);
        AStar::Path path;
        AStar::Path partial{{9, 9}};
        EXPECT_FALSE(finder.FindPath({100, 100}, {500, 500}, false, path, &partial)) << c.capacity;
        if (!c.expands) {
            EXPECT_EQ(ToCells(partial), (Cells{{100, 100}})) << c.capacity;
            EXPECT_EQ(finder.GetUsed(), 1);
        } else {
            EXPECT_GT(finder.GetUsed(), 1);
        }
    }
    // No pool at all: nothing found, nothing left in partial.
    AStar empty(grid.Walk(), 0);
    AStar::Path path;
    AStar::Path partial{{9, 9}};
    // Even a start that equals the goal fails here, since the start itself needs a node.
    EXPECT_FALSE(empty.FindPath({1, 1}, {1, 1}, false, path, &partial));
    EXPECT_TRUE(partial.empty());
}

TEST(AStar, SmallFinderGivesUpInOpenArea) {
    // The goal is walled in; the open area around the start is large.
    Grid grid{1000, 1000, {}};
    // Blocks the eight cells around (800, 800) and leaves the middle one open but out of reach.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if (dx || dy) grid.blocked.insert({800 + dx, 800 + dy});
    AStar finder(grid.Walk(), 1024);
    AStar::Path path;
    AStar::Path partial;
    EXPECT_FALSE(finder.FindPath({100, 100}, {800, 800}, false, path, &partial));
    // The search gives up once at least 992 nodes are used. Each expansion adds no more than
    // eight, so the pool itself is never filled.
    EXPECT_GE(finder.GetUsed() + 32, 1024);
    EXPECT_LE(finder.GetUsed(), 1024);
    ASSERT_FALSE(partial.empty());
    EXPECT_EQ(ToCells(partial).front(), std::make_pair(100, 100));
    ExpectConnected(ToCells(partial), true);

    // The large finder reaches the goal area's edge with near.
    AStar large(grid.Walk(), 65536);
    EXPECT_TRUE(large.FindPath({100, 100}, {802, 802}, false, path, nullptr));
    EXPECT_EQ(ToCells(path).back(), std::make_pair(802, 802));
}

TEST(AStar, HeapMovesSecondChildUpOnEqualCost) {
    // The expander of the start opens five cells of equal cost; the order in
    // which they are taken shows the heap's tie rule.
    AStar finder(nullptr, 1024);
    std::vector<int32_t> taken;
    finder.SetExpander([&taken](AStar& self, AStarNode& current) {
        if (current.parent == nullptr && current.x == 0) {
            for (int32_t i = 1; i <= 5; ++i) {
                // This expander bypasses Visit, so it sets the parent, cost and open flag itself.
                // The cost has to be set before PushOpen, which copies it into the heap entry.
                AStarNode* n = self.GetNode(i, 0);
                n->parent = &current;
                n->f = 5;
                n->open = 1;
                self.PushOpen(n);
            }
            return;
        }
        taken.push_back(current.x);
    });
    AStar::Path path;
    EXPECT_FALSE(finder.FindPath({0, 0}, {100, 100}, false, path, nullptr));
    // The heap starts as 1 2 3 4 5. Taking 1 lifts the second child 3 and puts 5 in its place,
    // leaving 3 2 5 4; taking 3 leaves 5 2 4; taking 5 leaves 2 4.
    EXPECT_EQ(taken, (std::vector<int32_t>{1, 3, 5, 2, 4}));
}

TEST(AStar, ExpanderBeyondThePoolIsHarmless) {
    AStar finder([](const AStarNode&, int32_t, int32_t) { return 1; }, 40);
    finder.SetExpander([](AStar& self, AStarNode&) {
        // The start holds one of the 40 nodes, so the first 39 visits get a node and the remaining
        // 61 find the pool spent and must do nothing. The next node taken then ends the search at
        // the pool limit.
        for (int32_t i = 1; i <= 100; ++i) self.Visit({i, 50}, 10);
    });
    AStar::Path path;
    AStar::Path partial;
    EXPECT_FALSE(finder.FindPath({0, 0}, {500, 500}, false, path, &partial));
    EXPECT_EQ(finder.GetUsed(), 40);
}

// Routes pinned on small hand-made maps: where several routes cost the same,
// the order of the neighbour visits and the heap's tie rule pick one, and
// that choice must not move. The maps straddle cell 0 and the multiples of 8.
TEST(AStar, PinnedRoutesOnSmallMaps) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // '#' blocks a cell; row 0 is y = y0
        int32_t x0, y0;
        AStarCell start, goal;
        bool near;
        int32_t capacity;
        bool diagonal;
        bool found;
        // Pins the number of nodes handed out, which can reveal a changed search even where the
        // route stays the same.
        int32_t used;
        Cells route;  // the path when found, else the partial chain
    };
    const Case cases[] = {
        {"open room, many equal routes",
         {"..........", "..........", "..........", "..........", "..........", "..........", ".........."},
         0, 0, {0, 0}, {9, 3}, false, 1024, true, true, 46,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 2}, {8, 3}, {9, 3}}},
        {"two gaps the same length away",
         {"....#....", "....#....", ".........", "....#....", "....#....", "....#....", ".........", "....#....",
          "....#...."},
         -4, -4, {-4, 0}, {4, 0}, false, 1024, true, true, 49,
         {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 1}, {0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"across tile edges below zero",
         {"...........#....", "..#####....#....", "......#....#....", "......#.........", "......#....#....",
          "..#....#...#....", "..#.........#...", "..#####.....#...", "................"},
         -9, -7, {-8, -6}, {5, 0}, false, 1024, true, true, 62,
         {{-8, -6}, {-7, -5}, {-6, -4}, {-5, -3}, {-4, -3}, {-3, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1},
          {3, -2}, {4, -1}, {5, 0}}},
        {"four-way steps only",
         {"........", "..####..", "..#..#..", "..#..#..", "........"},
         6, 6, {6, 6}, {10, 8}, false, 1024, false, true, 29,
         {{6, 6}, {7, 6}, {7, 7}, {7, 8}, {7, 9}, {7, 10}, {8, 10}, {9, 10}, {9, 9}, {9, 8}, {10, 8}}},
        {"near stops beside the goal",
         {".......", ".#####.", ".#...#.", ".#.#.#.", "......."},
         0, 0, {0, 0}, {3, 3}, true, 1024, true, true, 12,
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 4}}},
        {"walled-in goal empties the list",
         {".........", "...###...", "...#.#...", "...###...", "........."},
         0, 0, {0, 2}, {4, 2}, false, 1024, true, false, 36,
         {{0, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 3}, {8, 3}}},
        {"pool runs out",
         {"....................", "....................", "....................", "....................",
          "...................."},
         0, 0, {0, 0}, {19, 4}, false, 48, true, false, 18,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        const AStar::WalkFn walk = [&c](const AStarNode&, int32_t x, int32_t y) -> int32_t {
            // Turns a cell into a row and column of the drawing. Anything outside the drawn rows
            // counts as blocked, so each map has a closed edge.
            const int32_t cx = x - c.x0, cy = y - c.y0;
            if (cy < 0 || cy >= static_cast<int32_t>(c.rows.size()) || cx < 0 ||
                cx >= static_cast<int32_t>(c.rows[static_cast<size_t>(cy)].size()))
                return 0;
            return c.rows[static_cast<size_t>(cy)][static_cast<size_t>(cx)] == '#' ? 0 : 1;
        };
        // A fresh finder, then one that has just run a different search.
        AStar fresh(walk, c.capacity);
        AStar reused(walk, c.capacity);
        AStar::Path scratch;
        // Runs between the other two corners of the start and goal rectangle, only to leave used
        // nodes, tiles and heap places behind; its result does not matter.
        reused.FindPath({c.goal.x, c.start.y}, {c.start.x, c.goal.y}, false, scratch, nullptr);
        for (AStar* finder : {&fresh, &reused}) {
            finder->SetDiagonals(c.diagonal);
            // The two markers differ, so the check below can tell that the output not meant for
            // this outcome was left alone: partial keeps 98 on success, path keeps 99 on failure.
            AStar::Path path{{99, 99}};
            AStar::Path partial{{98, 98}};
            EXPECT_EQ(finder->FindPath(c.start, c.goal, c.near, path, &partial), c.found) << c.name;
            EXPECT_EQ(ToCells(c.found ? path : partial), c.route) << c.name;
            EXPECT_EQ(ToCells(c.found ? partial : path), (Cells{{c.found ? 98 : 99, c.found ? 98 : 99}})) << c.name;
            EXPECT_EQ(finder->GetUsed(), c.used) << c.name;
        }
    }
}

// The finder's own expansion must score the neighbours exactly as Visit does
// when called in the documented order: same walk calls (cell and the
// current node's state), same routes, same pool use. The maps mix step-cost
// factors (so open nodes get cheaper routes), span negative cells and many
// 8 x 8 blocks, and one finder serves every search in turn.
TEST(AStar, OwnExpansionMatchesVisitsInOrder) {
    struct Map {
        int32_t lo, hi;
        std::vector<uint8_t> cost;
        int32_t At(int32_t x, int32_t y) const {
            if (x < lo || y < lo || x > hi || y > hi) return 0;
            const int32_t side = hi - lo + 1;
            // With lo = -37 and hi = 40 a row has 78 cells, so cell (-37, -36) is at index 78.
            return cost[static_cast<size_t>((y - lo) * side + (x - lo))];
        }
    };
    struct Run {
        std::vector<int64_t> walks;
        std::vector<std::string> results;
    };
    const auto search = [](const Map& map, bool viaVisit, bool diagonal, bool flatHeuristic, int32_t capacity,
                           const std::vector<std::pair<AStarCell, AStarCell>>& trips) {
        Run run;
        const AStar::WalkFn walk = [&](const AStarNode& cur, int32_t x, int32_t y) -> int32_t {
            // Logging g and f of the current node as well as the cells reveals a cost that was
            // lowered differently, even if the final route agrees.
            for (int64_t v : {int64_t{x}, int64_t{y}, int64_t{cur.x}, int64_t{cur.y}, int64_t{cur.g}, int64_t{cur.f}})
                run.walks.push_back(v);
            return map.At(x, y);
        };
        AStar::HeuristicFn flat;
        // With a heuristic of 0 the search is led by the cost so far alone, and it also goes
        // through the caller-supplied function instead of the built-in one.
        if (flatHeuristic) flat = [](const AStarCell&, const AStarCell&) { return 0; };
        AStar finder(walk, capacity, 0, 0, flat);
        finder.SetDiagonals(diagonal);
        if (viaVisit) {
            // Visit itself ignores the diagonals setting, so the expander needs its own copy of
            // the flag to leave those four calls out.
            finder.SetExpander([diagonal](AStar& self, AStarNode& current) {
                const int32_t x = current.x, y = current.y;
                // Same order and step costs as the finder's own expansion; any other order could
                // settle ties differently and break the comparison.
                self.Visit({x + 1, y}, 10);
                self.Visit({x - 1, y}, 10);
                self.Visit({x, y + 1}, 10);
                self.Visit({x, y - 1}, 10);
                if (!diagonal) return;
                self.Visit({x + 1, y + 1}, 14);
                self.Visit({x + 1, y - 1}, 14);
                self.Visit({x - 1, y - 1}, 14);
                self.Visit({x - 1, y + 1}, 14);
            });
        }
        for (const auto& [from, to] : trips) {
            AStar::Path path, partial;
            const bool found = finder.FindPath(from, to, false, path, &partial);
            std::string text = found ? "found" : "none";
            // Lists whichever chain the search filled, so failed searches are compared by their
            // partial route too.
            for (const AStarCell& c : found ? path : partial) text += " " + std::to_string(c.x) + "," + std::to_string(c.y);
            text += " used " + std::to_string(finder.GetUsed());
            run.results.push_back(text);
        }
        return run;
    };
    uint32_t seed = 12345;
    // The seed is shared by reference and runs on through the rounds, so each round gets a new map
    // and new trips.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 6; ++round) {
        Map map{-37, 40, {}};
        const int32_t side = map.hi - map.lo + 1;
        map.cost.resize(static_cast<size_t>(side) * side);
        // About 22 cells in 100 are blocked. The others cost 1 in even rounds and 1 to 3 in odd
        // ones, where a later and cheaper way to an open node becomes likely.
        for (uint8_t& c : map.cost) c = next() % 100 < 22 ? 0 : static_cast<uint8_t>(1 + (round % 2) * (next() % 3));
        std::vector<std::pair<AStarCell, AStarCell>> trips;
        for (int i = 0; i < 4; ++i) {
            // Ends may fall on blocked cells. A blocked start still works, as the walk rule is not
            // asked about it, and a blocked goal usually gives a partial route to compare.
            const AStarCell from{map.lo + static_cast<int32_t>(next() % side), map.lo + static_cast<int32_t>(next() % side)};
            const AStarCell to{map.lo + static_cast<int32_t>(next() % side), map.lo + static_cast<int32_t>(next() % side)};
            trips.emplace_back(from, to);
        }
        const bool diagonal = round != 4;
        const bool flat = round == 5;
        // The map has 78 x 78 = 6084 cells, so 8192 nodes never run short, while 700 makes a wide
        // search stop at the pool limit.
        const int32_t capacity = round == 3 ? 700 : 8192;
        const Run own = search(map, false, diagonal, flat, capacity, trips);
        const Run visits = search(map, true, diagonal, flat, capacity, trips);
        EXPECT_EQ(own.results, visits.results) << "round " << round;
        EXPECT_EQ(own.walks, visits.walks) << "round " << round;
        // Each walk call logs six numbers, so this asks for more than 1000 calls; two nearly empty
        // logs would agree without proving much.
        EXPECT_GT(own.walks.size(), 6u * 1000u) << "round " << round;
    }
}

}  // namespace
