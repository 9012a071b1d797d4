/*
 * Checks that WalkBack gives exactly what a plain one-record-at-a-time loop gives. The single test
 * builds a table of walks, each a set of extents with a spacing, a gap and a start, and hands each
 * one to ExpectSameWalks. That helper derives target positions from the walk's own values, runs
 * both loops from the last record, and requires the same record and the same bits of the final
 * position.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fairygui/ListWalk.h"

using namespace fairygui;

namespace {

// The walk one step at a time, as the list did it before it skipped blocks.
int PlainWalkBack(int i, int per, int gap, float pos, float& pos2, const std::vector<float>& extents) {
    const float fgap = static_cast<float>(gap);
    for (; i >= 0; i -= per) {
        // Extent and gap are added before the subtraction, as in WalkBack; another grouping could
        // round differently and break the bit comparison.
        pos2 -= extents[static_cast<size_t>(i)] + fgap;
        if (pos >= pos2) return i;
    }
    return -1;
}

struct Walk {
    std::string name;
    std::vector<float> extents;
    // Distance between visited records, counted from the last: 300 extents with per 3 visit 299,
    // 296 and so on down to 2.
    int per;
    int gap;
    float start;
};

// Every target the walk can stop at (each value it passes, one either side
// of it) and a few beyond: the same record and the same bits of pos2.
void ExpectSameWalks(const Walk& w) {
    // NaN is never >= anything, so that walk runs past record 0 and returns -1; +infinity stops at
    // the first record unless the position has become NaN.
    std::vector<float> targets = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::infinity(), -1e9f, 0.0f, -0.0f, w.start};
    float v = w.start;
    for (int i = static_cast<int>(w.extents.size()) - 1; i >= 0; i -= w.per) {
        v -= w.extents[static_cast<size_t>(i)] + static_cast<float>(w.gap);
        targets.push_back(v);
        targets.push_back(std::nextafter(v, -INFINITY));
        targets.push_back(std::nextafter(v, INFINITY));
    }
    const int from = static_cast<int>(w.extents.size()) - 1;
    auto extent = [&w](int i) { return w.extents[static_cast<size_t>(i)]; };
    for (float pos : targets) {
        float plain = w.start;
        float fast = w.start;
        const int expected = PlainWalkBack(from, w.per, w.gap, pos, plain, w.extents);
        const int got = WalkBack(from, w.per, w.gap, pos, fast, extent);
        ASSERT_EQ(got, expected) << w.name << " pos " << pos;
        // Bits are compared because == would take -0 for +0 and would reject two identical NaNs,
        // which the NaN record produces.
        ASSERT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(plain))
            << w.name << " pos " << pos << ": " << fast << " vs " << plain;
    }
}

std::vector<float> filled(int n, float value) { return std::vector<float>(static_cast<size_t>(n), value); }

TEST(ListWalk, BlocksPassedGiveTheStepByStepResult) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Walk> walks = {
        {"whole rows", filled(200, 20.0f), 1, 0, 4000.0f},
        {"whole rows with a gap", filled(200, 20.0f), 1, 3, 5000.0f},
        {"three per line", filled(300, 20.0f), 3, 2, 3000.0f},
        {"zero rows", filled(64, 0.0f), 1, 0, 100.0f},
        {"zero rows from +0", filled(64, 0.0f), 1, 0, 0.0f},
        {"zero rows from -0", filled(64, 0.0f), 1, 0, -0.0f},
        {"fractional rows", filled(100, 20.5f), 1, 0, 2050.0f},
        {"fractional start", filled(100, 20.0f), 1, 0, 2000.25f},
        {"negative gap", filled(100, 20.0f), 1, -4, 2000.0f},
        {"huge gap", filled(40, 1.0f), 1, (1 << 22) + 1, 1e7f},
        {"start past 2^24", filled(40, 2.0f), 1, 0, 16777218.0f},
        {"start just at 2^24", filled(40, 1.0f), 1, 0, 16777216.0f},
        {"walk below -2^24", filled(40, 4194304.0f), 1, 0, 0.0f},
        {"odd steps below -2^24", filled(40, 7.0f), 1, 0, -16777200.0f},
        {"odd start at 2^24 - 1", filled(40, 3.0f), 1, 0, 16777215.0f},
        {"extents past 2^22", filled(40, 4194305.0f), 1, 0, 1e7f},
        {"extents at 2^22", filled(40, 4194304.0f), 1, 0, 16777216.0f},
        {"extents just below 2^22", filled(40, 4194303.0f), 1, 0, 16777216.0f},
        {"gap at 2^22", filled(40, 1.0f), 1, 1 << 22, 16777216.0f},
        {"gap just below 2^22", filled(40, 1.0f), 1, (1 << 22) - 1, 16777216.0f},
        {"long whole rows", filled(1000, 20.0f), 1, 0, 20000.0f},
        {"few records", filled(6, 20.0f), 1, 0, 120.0f},
        {"negative start", filled(100, 20.0f), 1, 0, -100.0f},
    };
    // Rows up and down: the values rise again inside a block.
    std::vector<float> updown = filled(64, 30.0f);
    // Each pair of rows sums to 0: from 1000, record 63 gives 970 and record 62 gives 1000 again.
    // A test of the block's end alone would miss a target of 970 reached inside it.
    for (size_t k = 0; k < updown.size(); k += 2) updown[k] = -30.0f;
    walks.push_back({"rows up and down", updown, 1, 0, 1000.0f});
    // A bad record among whole ones: each block around it is walked step by step.
    for (float bad : {nan, -1.0f, -0.0f, 0.5f, std::numeric_limits<float>::infinity(), 1e30f}) {
        std::vector<float> e = filled(50, 20.0f);
        // The walk starts at record 49, so the first block of 16 covers 49 to 34 and the bad
        // record falls in the second, 33 to 18. For 0.5 the single steps take over at record 33,
        // where the position is 1000 - 16 * 20 = 680.
        e[23] = bad;
        walks.push_back({"bad record " + std::to_string(bad), e, 1, 0, 1000.0f});
    }
    // Mixed whole sizes, and random ones with a fractional record now and then.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<float> e(static_cast<size_t>(20 + random() % 200));
        for (float& x : e) {
            x = static_cast<float>(random() % 60);
            if (round % 4 == 3 && random() % 50 == 0) x += 0.25f;
        }
        const int per = 1 + static_cast<int>(random() % 3);
        const int gap = static_cast<int>(random() % 5);
        float start = 0;
        // All records count towards the start, so a walk with per 1 ends at exactly 0, while per 2
        // or 3 leaves the skipped records' share.
        for (float x : e) start += x + static_cast<float>(gap);
        walks.push_back({"random " + std::to_string(round), e, per, gap, start});
    }
    for (const Walk& w : walks) ExpectSameWalks(w);
}

}  // namespace
