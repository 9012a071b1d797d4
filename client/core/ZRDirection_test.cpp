/*
 * Runs the direction, random, clock and text functions against tables of worked cases. Tests that
 * depend on the map size use MapFixture, which installs a fake host of 100 by 80 cells; the plain
 * tests need no host. Two tests depend on process-wide state: the clock test needs the first
 * GetElapsedMs call, and the text test switches the time zone to UTC.
 */
#include "core/ZRDirection.h"

#include <gtest/gtest.h>

#include <set>

#include "core/ZRCoreHost.h"
#include "core/ZRCoreHostFake.h"

namespace {

struct Map100 : ZRCoreHostFake {
    ZRMapSize MapSize() override { return ZRMapSize{100, 80}; }
};

// The fake host is a member and dies with the fixture, so TearDown must reinstall the previous
// host or the installed pointer would dangle.
struct MapFixture : ::testing::Test {
    Map100 host;
    ZRCoreHost* previousHost = nullptr;
    void SetUp() override { previousHost = ZRCoreHost::Install(&host); }
    void TearDown() override { ZRCoreHost::Install(previousHost); }
};

TEST(Direction, StepTable) {
    const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int d = 0; d < 8; ++d) {
        int x = 10, y = 10;
        StepCell(d, x, y);
        EXPECT_EQ(x, 10 + dx[d]) << d;
        EXPECT_EQ(y, 10 + dy[d]) << d;
    }
    int x = 3, y = 4, ox, oy;
    // Directions 8 and -1 lie just outside the table on either side and must leave the cell
    // unchanged.
    StepCell(8, x, y);
    EXPECT_EQ(x, 3);
    GetNextCell(3, 4, -1, ox, oy);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, 4);
}

TEST(Direction, Direction8) {
    struct Case {
        int x2, y2, d;
    };
    // The cases sit around the snapping limits from (10, 10): (15, 9) is one row up and snaps to
    // 2, (15, 8) is two rows up and stays diagonal, and (11, 9) is too near to snap.
    for (const Case& c : std::vector<Case>{{11, 15, 4}, {15, 9, 2}, {15, 11, 3}, {10, 10, 4}, {10, 5, 0},
                                           {5, 5, 7}, {5, 10, 6}, {5, 15, 5}, {11, 9, 1}, {15, 8, 1}}) {
        EXPECT_EQ(GetDirection8(10, 10, c.x2, c.y2), c.d) << c.x2 << "," << c.y2;
    }
}

TEST_F(MapFixture, DirectionFromOffset) {
    struct Case {
        float x2, y2;
        int d;
    };
    // For a dx of 10 the limits are 25 and about 3.33, so 26 gives 4, 24 gives 3 and 3 gives 2.
    for (const Case& c : std::vector<Case>{{10, 26, 4}, {10, 24, 3}, {10, 3, 2}, {0, -5, 0}, {0, 5, 4},
                                           {-5, 0, 6}, {5, 0, 2}, {10, -30, 0}, {10, -2, 2}, {10, -10, 1},
                                           {-10, 2, 6}, {-10, 30, 4}, {-10, 10, 5}, {-10, -30, 0},
                                           {-10, -2, 6}, {-10, -10, 7}}) {
        EXPECT_EQ(DirectionFromOffset(0, 0, c.x2, c.y2, true), c.d) << c.x2 << "," << c.y2;
    }
    // Scene coordinates flip y (map height 80 cells of 32 pixels).
    EXPECT_EQ(DirectionFromOffset(0, 100, 0, 200, false), 0);
}

TEST(Direction, Direction16) {
    struct Case {
        float dx, r;
        int s;
    };
    // A positive second value points up here. The zero offset gives 8 because the vertical case
    // asks for a value above 0.
    for (const Case& c : std::vector<Case>{{0, 5, 0}, {0, -5, 8}, {0, 0, 8}, {-3, 0, 12}, {3, 0, 4},
                                           {1, 5, 0}, {1, 2, 1}, {1, 1, 2}, {1, 0.3f, 3}, {1, 0.1f, 4},
                                           {1, -5, 8}, {1, -2, 7}, {1, -1, 6}, {1, -0.3f, 5},
                                           {-1, -5, 8}, {-1, -2, 9}, {-1, -1, 10}, {-1, -0.3f, 11}, {-1, -0.1f, 12},
                                           {-1, 5, 0}, {-1, 2, 15}, {-1, 1, 14}, {-1, 0.3f, 13}}) {
        EXPECT_EQ(GetDirection16(0, 0, c.dx, c.r), c.s) << c.dx << "," << c.r;
    }
}

TEST_F(MapFixture, CellInDirection) {
    int ox, oy;
    // Column 99 is the last one: two cells on from 98 would be column 100, while one cell still
    // fits.
    EXPECT_FALSE(GetCellInDirection(98, 5, 2, 2, ox, oy));
    EXPECT_EQ(ox, 98);
    EXPECT_TRUE(GetCellInDirection(98, 5, 2, 1, ox, oy));
    EXPECT_EQ(ox, 99);
    // Five cells from (5, 5) land exactly on the corner (0, 0), which is allowed; six would go
    // below zero.
    EXPECT_TRUE(GetCellInDirection(5, 5, 7, 5, ox, oy));
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_FALSE(GetCellInDirection(5, 5, 7, 6, ox, oy));
    EXPECT_TRUE(GetCellInDirection(5, 78, 4, 1, ox, oy));
    EXPECT_FALSE(GetCellInDirection(5, 79, 4, 1, ox, oy));
    EXPECT_FALSE(GetCellInDirection(5, 5, 9, 1, ox, oy));
}

TEST(Direction, Random) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(RandomInt(5, 5), 5);
        EXPECT_EQ(RandomBelow(0), 0);
        EXPECT_EQ(RandomBelow(-3), 0);
        EXPECT_EQ(RandomBelowUnsigned(0), 0u);
        int v = RandomInt(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 2);
        EXPECT_LT(RandomBelow(3), 3);
        EXPECT_LE(RandomUpTo(4), 4u);
    }
    std::set<int32_t> seen;
    // With 200 draws over four values, the chance of missing one is about 4 times 0.75^200, so
    // both ends of the range are expected to appear.
    for (int i = 0; i < 200; ++i) seen.insert(RandomInt(0, 3));
    EXPECT_EQ(seen.size(), 4u);
    (void)RandomUpTo(0xFFFFFFFFu);
    (void)RandomInt(INT32_MIN, INT32_MAX);
}

TEST(Direction, ClocksAndGate) {
    // This must be the first call in the process, as it sets the origin; a call well before it
    // would make the result nonzero.
    EXPECT_EQ(GetElapsedMs(), 0u);
    EXPECT_LT(GetElapsedMs(), 10000u);
    const int64_t ms = GetSystemTicks(true), s = GetSystemTicks(false);
    // The two readings are taken one after the other and may fall on either side of a full second,
    // hence the tolerance.
    EXPECT_NEAR(static_cast<double>(ms / 1000), static_cast<double>(s), 2.0);
    IntervalGate gate{0, 3000};
    EXPECT_TRUE(gate.Due(0));
    EXPECT_FALSE(gate.Due(2999));
    EXPECT_TRUE(gate.Due(3000));
    EXPECT_FALSE(gate.Due(5999));
}

TEST(Direction, DurationAndTimeTexts) {
    struct Case {
        int style;
        int64_t secs;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{0, 3725, "01:02:05"}, {1, 3725, "01:02:05"}, {1, 65, "01:05"},
                                           {1, 5, "05"}, {1, 3605, "01:05"}, {1, 0, "00"}, {0, 0, "00:00:00"},
                                           {7, 99, "99"}}) {
        EXPECT_EQ(FormatDuration(c.style, c.secs), c.text) << c.style << " " << c.secs;
    }
    // The expected texts are in UTC, and tzset makes the new TZ value take effect, as localtime_r
    // need not read it again by itself.
    setenv("TZ", "UTC", 1);
    tzset();
    const int64_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(FormatLocalTime(0, t), "2023-11-14");
    EXPECT_EQ(FormatLocalTime(1, t), "2023-11-14 22:13:20");
    EXPECT_EQ(FormatLocalTime(2, t), "2023-11-14 22:13");
    EXPECT_EQ(FormatLocalTime(3, t), "22:13:20");
    EXPECT_EQ(FormatLocalTime(0, -5), "");
    LocalTimeFields f = LocalTimeParts(t);
    EXPECT_TRUE(f.valid);
    // Years count from 1900, and weekday 2 is Tuesday with Sunday as 0.
    EXPECT_EQ(f.year, 123);
    EXPECT_EQ(f.wday, 2);
}

}  // namespace
