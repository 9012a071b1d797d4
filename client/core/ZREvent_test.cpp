/*
 * Drives the event service with chosen times and a fake host, then checks the lists, the live
 * count and the clocks. The host reads the player's cell from globals and logs each update call
 * into g_updates. The fixture resets those globals and installs the host before each test, and
 * puts the previous host back afterwards. Show changes the lists and the count by hand, as the
 * service leaves adding events to its callers.
 */
#include "core/ZREvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZRCoreHost.h"
#include "core/ZRCoreHostFake.h"

namespace {

int32_t g_px = 0, g_py = 0;
bool g_hasPlayer = true;
std::vector<std::pair<uint64_t, uint32_t>> g_updates;

// The actor layer's player cell and the map layer's redraw.
struct EventHost : ZRCoreHostFake {
    bool PlayerCell(int32_t& x, int32_t& y) override {
        x = g_px;
        y = g_py;
        return g_hasPlayer;
    }
    void UpdateMapEvent(ZREventRecord* r, uint32_t now) override { g_updates.emplace_back(r->id, now); }
};

struct EventTest : ::testing::Test {
    ZREvent ev;
    EventHost host;
    ZRCoreHost* previousHost = nullptr;
    void SetUp() override {
        g_px = g_py = 100;
        g_hasPlayer = true;
        g_updates.clear();
        previousHost = ZRCoreHost::Install(&host);
        ASSERT_TRUE(ev.appDidFinishLaunch());
    }
    void TearDown() override { ZRCoreHost::Install(previousHost); }
    // What the show-event handler does with a new event.
    ZREventRecord* Show(int64_t id, int32_t x, int32_t y, int32_t kind) {
        ZREventRecord* r;
        if (!ev.m_vecFree.empty()) {
            r = ev.m_vecFree.back();
            ev.m_vecFree.pop_back();
        } else {
            r = ZREvent::AllocRecord();
        }
        r->id = id;
        r->x = x;
        r->y = y;
        r->kind = kind;
        ++ev.m_nLiveCount;
        ev.m_vecLive.push_back(r);
        return r;
    }
};

TEST_F(EventTest, RecordDefaultsAndFreeListReserve) {
    EXPECT_GE(ev.m_vecFree.capacity(), 1024u);
    ZREventRecord* r = Show(1, 0, 0, 4);
    EXPECT_EQ(r->nextDue, 120u);
    EXPECT_EQ(r->interval, 120u);
    EXPECT_EQ(r->sharedCounter, nullptr);
    EXPECT_EQ(r->frame, 0u);
    EXPECT_EQ(r->scale, 1.0f);
    EXPECT_EQ(r->alpha, 1.0f);
    EXPECT_EQ(r->plain, 1);
    EXPECT_EQ(r->image, nullptr);
    EXPECT_EQ(ev.m_nLiveLimit, 48000);
}

TEST_F(EventTest, ClocksAdvanceAndWrap) {
    // B gets a shorter interval but keeps its first due time of 120, so both clocks step on the
    // same tick and then part: A is next due at 240, B at 170.
    ev.m_nClockBInterval = 50;
    ev.Tick(119);
    EXPECT_EQ(ev.m_nClockACounter, 0u);
    ev.Tick(120);
    EXPECT_EQ(ev.m_nClockACounter, 1u);
    EXPECT_EQ(ev.m_nClockANextDue, 240u);
    EXPECT_EQ(ev.m_nClockBNextDue, 170u);
    ev.Tick(200);
    EXPECT_EQ(ev.m_nClockACounter, 1u);
    EXPECT_EQ(ev.m_nClockBCounter, 2u);
    EXPECT_EQ(ev.m_nClockBNextDue, 250u);
    // Runs 0 .. 100001, then back to 0.
    ev.m_nClockACounter = 100000;
    // 100000 is not above the wrap limit, so this tick still adds one; the reset comes on the next
    // due tick.
    ev.Tick(1000);
    EXPECT_EQ(ev.m_nClockACounter, 100001u);
    ev.Tick(2000);
    EXPECT_EQ(ev.m_nClockACounter, 0u);
}

TEST_F(EventTest, EveryLiveEventUpdatesInOrder) {
    Show(7, 100, 100, 3);
    Show(8, 101, 100, 5);
    ev.Tick(500);
    ASSERT_EQ(g_updates.size(), 2u);
    EXPECT_EQ(g_updates[0], (std::pair<uint64_t, uint32_t>{7, 500}));
    EXPECT_EQ(g_updates[1].first, 8);
}

TEST_F(EventTest, FarEventsDropOnePerTick) {
    Show(1, 131, 100, 3);   // 31 cells away in x
    Show(2, 130, 130, 3);   // exactly 30 in both: stays
    Show(3, 100, 69, 3);    // 31 away in y
    Show(4, 100, 100, 3);
    // Only event 1 goes, being the first distant one in list order; event 3 has to wait for the
    // second tick. The limit is exclusive, so a distance of 30 stays.
    ev.Tick(1);
    EXPECT_EQ(ev.m_nLiveCount, 3);
    ASSERT_EQ(ev.m_vecLive.size(), 3u);
    EXPECT_EQ(ev.m_vecLive[0]->id, 2);
    EXPECT_EQ(ev.m_vecFree.size(), 1u);
    ev.Tick(2);
    ASSERT_EQ(ev.m_vecLive.size(), 2u);
    EXPECT_EQ(ev.m_vecLive[0]->id, 2);
    EXPECT_EQ(ev.m_vecLive[1]->id, 4);
    ev.Tick(3);
    EXPECT_EQ(ev.m_vecLive.size(), 2u);
    EXPECT_EQ(ev.m_nLiveCount, 2);
    // Without a player nothing is dropped.
    g_hasPlayer = false;
    // Cell 1000 would put both remaining events out of range, so only the missing player keeps
    // them.
    g_px = 1000;
    ev.Tick(4);
    EXPECT_EQ(ev.m_vecLive.size(), 2u);
}

TEST_F(EventTest, FindByCellAndKind) {
    Show(1, 5, 5, 3);
    ZREventRecord* fire = Show(2, 5, 5, 5);
    Show(3, 5, 5, 5);
    // Events 2 and 3 share cell and kind; the search runs in arrival order and returns the earlier
    // one.
    EXPECT_EQ(ev.FindEvent(5, 5, 5), fire);
    EXPECT_EQ(ev.FindEvent(5, 5, 3)->id, 1);
    EXPECT_EQ(ev.FindEvent(5, 6, 3), nullptr);
    ev.ReleaseAll();
    EXPECT_EQ(ev.m_nLiveCount, 0);
    EXPECT_EQ(ev.FindEvent(5, 5, 5), nullptr);
    EXPECT_EQ(ev.m_vecFree.size(), 3u);
}

TEST_F(EventTest, PurgeTrimsTheFreeListAndKeepsLiveEvents) {
    for (int i = 0; i < 100; ++i) Show(i, 0, 0, 1);
    ev.ReleaseAll();
    // Takes one of the 100 freed records back, which leaves 99 on the free list.
    ZREventRecord* live = Show(500, 1, 1, 5);
    // A made-up address that is never dereferenced; the test only needs a non-null value to see it
    // cleared.
    live->image = reinterpret_cast<ZRImage*>(0x1);
    ASSERT_EQ(ev.m_vecFree.size(), 99u);
    // Brings the free list back to 100, well above the 64 that a light purge keeps.
    for (int i = 0; i < 1; ++i) ev.m_vecFree.push_back(ZREvent::AllocRecord());
    ev.appClearResource(0, false);
    EXPECT_EQ(ev.m_vecFree.size(), 64u);
    EXPECT_EQ(live->image, nullptr);
    ASSERT_EQ(ev.m_vecLive.size(), 1u);
    ev.appClearResource(0, true);
    EXPECT_TRUE(ev.m_vecFree.empty());
    EXPECT_EQ(ev.m_vecLive.size(), 1u);
}

TEST_F(EventTest, ShutdownReturnsLiveEvents) {
    Show(1, 0, 0, 1);
    Show(2, 0, 0, 1);
    ev.appWillTerminate();
    EXPECT_EQ(ev.m_nLiveCount, 0);
    EXPECT_TRUE(ev.m_vecLive.empty());
    // Shutdown only moves the records to the free list; the destructor of ev frees them.
    EXPECT_EQ(ev.m_vecFree.size(), 2u);
}

}  // namespace
