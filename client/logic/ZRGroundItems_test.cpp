// Ground items near the player: names and counts, colours, the item filter,
// the rare-drop chat line, pruning and the live-entry bound.
#include "ItemTestSupport.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "messages/MsgItem.h"
#include "settings/ZRSettings.h"

namespace {

using namespace itemtest;

using GroundItems = ItemFixture;

// Builds a message as the server would send it, with the name in GB18030. Fields not set here keep
// the message's defaults; tests overwrite them when they matter.
CMSG_MS_ITEMSHOW Show(uint64_t id, int16_t x, int16_t y, const std::string& utf8Name, int32_t duration = 60000,
                      uint32_t colour = 100) {
    CMSG_MS_ITEMSHOW m;
    m.m_nId = id;
    m.m_nValue1 = x;
    m.m_nValue2 = y;
    m.m_nValue3 = 25003;
    m.m_dwValue6 = colour;
    m.m_strName = Utf8ToGbk(utf8Name);
    m.m_nValue8 = duration;
    return m;
}

// Sends each case through OnItemShow and reads the stored entry back. No filter row is set up
// here, so the name colour must equal the default colour.
TEST_F(GroundItems, NamesCountsAndColours) {
    struct Case {
        const char* what;
        std::string wireName;  // GB18030 bytes as sent
        uint32_t colour;
        std::string name;
        uint8_t hasCount;
        int32_t count;
        uint8_t defaultColour;
    } cases[] = {
        {"name, backslash, a letter, 1000", Utf8ToGbk("金币\\x1000"), 7, "金币", 1, 1000, 7},
        {"no backslash", Utf8ToGbk("木剑"), 0, "木剑", 0, 1, 147},
        {"colour 255", Utf8ToGbk("木剑"), 255, "木剑", 0, 1, 147},
        {"count not above 0", Utf8ToGbk("金币\\x0"), 9, "金币", 1, 1, 9},
        {"count saturates", Utf8ToGbk("金币\\x99999999999999999999"), 9, "金币", 1, 2147483647, 9},
        {"a GB18030 trail byte 0x5C is not the separator", std::string("\x81\x5C", 2), 9, GbkToUtf8(std::string("\x81\x5C", 2)), 0, 1, 9},
        {"invalid bytes become U+FFFD", std::string("a\xFF" "b"), 9, "a\xEF\xBF\xBD" "b", 0, 1, 9},
    };
    // A fresh id per case gives each its own entry; a repeated id would update the previous one.
    uint64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMSG_MS_ITEMSHOW m = Show(id, 100, 100, "");
        // The raw bytes replace the helper's name because the invalid sequences could not be
        // produced by converting from UTF-8.
        m.m_strName = c.wireName;
        m.m_dwValue6 = c.colour;
        items->OnItemShow(m, 1000);
        GroundItem* e = items->FindGroundItem(id++);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_strName, c.name);
        EXPECT_EQ(e->m_byHasCount, c.hasCount);
        EXPECT_EQ(e->m_nCount, c.count);
        EXPECT_EQ(e->m_byDefaultColour, c.defaultColour);
        EXPECT_EQ(e->m_byNameColour, c.defaultColour);
        EXPECT_EQ(e->m_nImage, 25003);
    }
}

// Uses values whose sum does not fit in 32 bits: 4294967040 + 2147483647 is 6442450687, where a
// 32-bit sum would wrap to 2147483391.
TEST_F(GroundItems, ExpiryIsComputedIn64BitsAndTheTopQualityEffectComesFromSettings) {
    ZRSettings settings;
    settings.m_setupJson.effect.dropitem_jipin_effect = 4321;
    items->SetSettings(&settings);
    CMSG_MS_ITEMSHOW m = Show(5, 100, 100, "木剑", 0x7FFFFFFF);
    m.m_byFlag1 = 1;
    items->OnItemShow(m, 0xFFFFFF00u);
    GroundItem* e = items->FindGroundItem(5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nExpiry, int64_t{0xFFFFFF00u} + 0x7FFFFFFF);
    EXPECT_EQ(e->m_nEffect, 4321);
    m.m_dwValue4 = 12;  // an effect of its own wins
    // The same id updates the same record, so the pointer e fetched earlier is still good for the
    // next check.
    items->OnItemShow(m, 0);
    EXPECT_EQ(e->m_nEffect, 12);
    // The settings object is local to the test, so the service must let go of it before it is
    // destroyed.
    items->SetSettings(nullptr);
}

// Pins which bracketed numbers count as a count run: (3), (12) and a leading (5) are ignored when
// matching, while (0), (10) and empty brackets stay part of the name and prevent a match.
TEST_F(GroundItems, TheFilterMatchesNamesWithoutCountRuns) {
    ItemFilterEntry rare;
    rare.name = "金创药";
    rare.rareTips = true;
    rare.autoPick = false;
    rare.showName = true;
    rare.colour = 249;
    // The key plays no part in matching; only the row's name is compared.
    items->m_itemFilterTable[1] = rare;
    struct Case {
        const char* name;
        bool matches;
    } cases[] = {
        {"金创药", true}, {"金创药(3)", true}, {"金创药(12)", true}, {"(5)金创药", true},
        {"金创药(0)", false}, {"金创药(10)", false}, {"金创药()", false}, {"金创", false},
    };
    uint64_t id = 10;
    for (const Case& c : cases) {
        // Colour 30 differs from the row's 249, so the name colour shows whether the row was
        // applied.
        items->OnItemShow(Show(id, 100, 100, c.name, 60000, 30), 0);
        GroundItem* e = items->FindGroundItem(id++);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_byRareTips, c.matches ? 1 : 0) << c.name;
        EXPECT_EQ(e->m_byAutoPick, c.matches ? 0 : 1) << c.name;
        EXPECT_EQ(e->m_byNameColour, c.matches ? 249 : 30) << c.name;
        EXPECT_EQ(e->m_strName, c.name);  // the entry's own name is unchanged
    }
    // The runs (1) and (23) go wherever they stand, while (0) is left in place.
    EXPECT_EQ(StripItemCount("a(1)b(23)c(0)"), "abc(0)");
}

// Covers when a chat line appears and how it is built: a name on the host's list gives one line
// per message, and a pattern that cannot be filled in does not suppress the line.
TEST_F(GroundItems, RareDropLineIsRepeatedForEachAnnouncement) {
    ZRSettings settings;
    items->SetSettings(&settings);
    host.auxNames = {"屠龙"};
    host.playerX = 100;
    host.playerY = 100;
    items->OnItemShow(Show(1, 110, 90, "屠龙"), 0);  // right and up
    items->OnItemShow(Show(1, 110, 90, "屠龙"), 10);
    items->OnItemShow(Show(2, 100, 100, "木剑"), 0);  // not on the list
    // Two lines come from the two messages for id 1; the item with id 2 adds none.
    ASSERT_EQ(host.chat.size(), 2u);
    EXPECT_EQ(host.chat[0], "[提示]：发现屠龙(坐标110,90，方向↗)");
    // Three messages leave two entries, because the second one for id 1 updated the first.
    EXPECT_EQ(items->GetGroundItems().size(), 2u);
    // The expected colour is worked out from the palette here, so the test follows the table if
    // its entries change.
    const uint32_t fore = ZRColorPalette[255];
    EXPECT_EQ(host.chatFore[0], (ItemColour{static_cast<uint8_t>(fore >> 16), static_cast<uint8_t>(fore >> 8),
                                            static_cast<uint8_t>(fore), 255}));
    // A malformed pattern from the settings is shown as it is.
    settings.m_setupJson.ui_main.tips_format_item = "发现{0}{";
    // The pattern is read again for each announcement, so changing the settings object is enough
    // and it need not be set again.
    items->OnItemShow(Show(3, 100, 100, "屠龙"), 0);
    EXPECT_EQ(host.chat.back(), "发现{0}{");
    settings.m_setupJson.ui_main.tips_format_item = "发现{9}";
    items->OnItemShow(Show(3, 100, 100, "屠龙"), 0);
    EXPECT_EQ(host.chat.back(), "发现{9}");
    // Without the main module: no line.
    host.mainModule = false;
    items->OnItemShow(Show(4, 100, 100, "屠龙"), 0);
    // Four in total: two for id 1 and one for each malformed pattern. The message sent without the
    // main module added nothing.
    EXPECT_EQ(host.chat.size(), 4u);
    items->SetSettings(nullptr);
}

// Reaches all eight arrows and the dot. Slopes of 0.1 and 10 lie just inside the axis sectors, a
// slope of 1 tests the diagonals, and dx 0 takes the branch that avoids the division.
TEST_F(GroundItems, DirectionArrows) {
    struct Case {
        double dx, dy;
        const char* arrow;
    } cases[] = {
        {0, 5, "↑"}, {0, -5, "↓"}, {0, 0, "·"}, {10, 10, "↗"}, {-10, -10, "↙"}, {10, 1, "→"}, {-10, 1, "←"},
        {10, -10, "↘"}, {-10, 10, "↖"}, {1, 10, "↑"}, {1, -10, "↓"},
    };
    for (const Case& c : cases) EXPECT_EQ(DirectionArrow(c.dx, c.dy), c.arrow) << c.dx << "," << c.dy;
}

// Tests both limits of pruning at their edges: 45 cells on either axis is kept and 46 is not, and
// an expiry equal to the given time is kept.
TEST_F(GroundItems, PruningByDistanceAndExpiry) {
    host.playerX = 100;
    host.playerY = 100;
    items->OnItemShow(Show(1, 145, 100, "a", 500), 1000);  // exactly 45 cells
    items->OnItemShow(Show(2, 146, 100, "b", 500), 1000);  // 46 cells
    items->OnItemShow(Show(3, 100, 55, "c", 500), 1000);
    items->OnItemShow(Show(4, 100, 100, "d", 400), 1000);  // expires at 1400
    // Item 2 goes for its distance and item 4 for its expiry of 1400; items 1 and 3 expire at 1500
    // and are exactly 45 cells away.
    items->PruneGroundItems(1500);
    std::vector<uint64_t> left;
    for (GroundItem* e : items->GetGroundItems()) left.push_back(e->m_nId);
    EXPECT_EQ(left, (std::vector<uint64_t>{1, 3}));  // expiry 1500 equals the frame time: stays
    // One tick later 1500 is in the past, so the two remaining items go as well.
    items->PruneGroundItems(1501);
    EXPECT_TRUE(items->GetGroundItems().empty());
    // Retired entries are reused.
    items->OnItemShow(Show(9, 100, 100, "e"), 0);
    EXPECT_EQ(items->GetGroundItems().size(), 1u);
    EXPECT_EQ(items->GetDropItemByMapXY(100, 100)->m_nId, 9u);
    EXPECT_EQ(items->GetDropItemByMapXY(1, 1), nullptr);
    EXPECT_TRUE(items->RemoveGroundItem(9));
    // The first call already took the id out of the live list, so the second finds nothing.
    EXPECT_FALSE(items->RemoveGroundItem(9));
}

// Fills the list through AllocGroundItem directly, then checks that one more allocation gives null
// and that OnItemShow copes with that by dropping the item.
TEST_F(GroundItems, TheLiveListIsBounded) {
    for (size_t i = 0; i < ZRItem::kMaxGroundItems; ++i) ASSERT_NE(items->AllocGroundItem(), nullptr) << i;
    EXPECT_EQ(items->AllocGroundItem(), nullptr);
    items->OnItemShow(Show(1, 100, 100, "x"), 0);
    EXPECT_EQ(items->GetGroundItems().size(), ZRItem::kMaxGroundItems);
}

// Follows the records through the service's life: live, pooled, trimmed and freed. The record
// count shows what is really destroyed, the pool count only what is waiting for reuse.
TEST_F(GroundItems, ServiceSlotsReserveReturnAndTrimThePool) {
    EXPECT_TRUE(items->appDidFinishLaunch());
    // Checked as a minimum, because reserve may give more capacity than asked for.
    EXPECT_GE(items->GetFreeGroundItemCapacity(), ZRItem::kGroundFreeReserve);

    // 200 items shown, then gone: all 200 records wait in the pool.
    for (uint64_t id = 1; id <= 200; ++id) items->OnItemShow(Show(id, 100, 100, "x"), 0);
    // Leaves ids 151 to 200 live, so 150 records are pooled and 50 are in use.
    for (uint64_t id = 1; id <= 150; ++id) ASSERT_TRUE(items->RemoveGroundItem(id));
    EXPECT_EQ(items->GetFreeGroundItemCount(), 150u);
    // A purge keeps 128 pooled records; the 50 in use are not touched.
    items->appClearResource(0, false);
    EXPECT_EQ(items->GetFreeGroundItemCount(), ZRItem::kGroundPoolKeep);
    // Of the 150 pooled records 22 are destroyed, which leaves 128 + 50 = 178.
    EXPECT_EQ(items->GetGroundItemRecordCount(), ZRItem::kGroundPoolKeep + 50);
    EXPECT_EQ(items->GetGroundItems().size(), 50u);
    // Shutdown returns the items in use to the pool.
    items->appWillTerminate();
    EXPECT_TRUE(items->GetGroundItems().empty());
    EXPECT_EQ(items->GetFreeGroundItemCount(), ZRItem::kGroundPoolKeep + 50);
    // A full purge frees every pooled record.
    items->appClearResource(0, true);
    EXPECT_EQ(items->GetFreeGroundItemCount(), 0u);
    // Reaches zero only because the shutdown above had pooled the live items first; a purge alone
    // does not touch records in use.
    EXPECT_EQ(items->GetGroundItemRecordCount(), 0u);
}

}  // namespace
