// The item messages of the demo scenario through the client's handlers: after
// the containers arrive the bag, the storage and the hero bag are printed
// ("bag 6: 金创药 x5 id=1001 slot=6") and checked against the scenario.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "logic/ZRGlobalItems.h"
#include "play/ZRProtection.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {
// Logs on against the demo peer, waits until the item messages have been handled, and turns the
// three containers into text lines that are compared whole with the expected ones. The lines are
// copied out while the session runs, so the checks after it do not touch the client's containers.
// A line carries both the cell's index and the slot number stored in the item, so a disagreement
// between the two shows up as a missing line.
std::vector<std::string> Print(const char* container, const CGameItem* cells, int count) {
    std::vector<std::string> lines;
    for (int cell = 0; cell < count; ++cell) {
        const CGameItem& item = cells[cell];
        // Empty cells give no line but still count, so the numbers printed are the real cell
        // indices and may jump, as from 1 to 6.
        if (!item.IsValid()) continue;
        char line[256];
        // A longer line would be cut at 255 characters and still end properly. The id is widened
        // to match %llu.
        std::snprintf(line, sizeof line, "%s %d: %s x%d id=%llu slot=%d", container, cell, item.GetName().c_str(),
                      item.m_data.m_nCount, static_cast<unsigned long long>(item.m_data.m_nGuid), item.m_bySlot);
        std::printf("%s\n", line);
        lines.emplace_back(line);
    }
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l == text) return true;
    return false;
}
}  // namespace

TEST(ItemArrivalFlow, ContainersAfterTheScenarioItemMessages) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::vector<std::string> bag, storage, hero;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        // The count change of 1001 comes after the three lists.
        ASSERT_TRUE(s.StepUntil([] {
            // The condition is already asked while the client may not have built this object yet.
            if (g_pProtection == nullptr) return false;
            const CGameItem* potion = g_pProtection->m_bag.FindItemById(1001);
            return potion != nullptr && potion->m_data.m_nCount == 8;
        }));
        ZRBag& b = g_pProtection->m_bag;
        bag = Print("bag", b.m_items.data(), b.GetIndexMaxAll());
        storage = Print("storage", g_ItemList, kStorageCellCount);
        hero = Print("hero", g_HeroItems, kHeroBagCellCount);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703020", "demo-peer: bag 1703020 items=4", "peer 1703021",
                                     "peer 1703198", "peer 1703236"}));
    EXPECT_TRUE(Has(bag, "bag 0: 金创药(小量) x8 id=1001 slot=0"));
    EXPECT_TRUE(Has(bag, "bag 1: 魔法药(小量) x3 id=1002 slot=1"));
    EXPECT_TRUE(Has(bag, "bag 6: 木剑 x1 id=1003 slot=6"));
    EXPECT_TRUE(Has(bag, "bag 7: 布衣 x1 id=1004 slot=7"));
    EXPECT_TRUE(Has(storage, "storage 0: 铁戒指 x1 id=2001 slot=0"));
    EXPECT_TRUE(Has(storage, "storage 1: 金币 x500 id=2002 slot=1"));
    EXPECT_TRUE(Has(hero, "hero 0: 魔法戒指 x1 id=3001 slot=0"));
    EXPECT_TRUE(Has(hero, "hero 1: 金创药(小量) x2 id=3002 slot=1"));
}
