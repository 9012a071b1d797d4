#include <gtest/gtest.h>

#include <iterator>

#include "ItemTestSupport.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRZodiac.h"
#include "world/ZRHeroInfo.h"
#include "ui/UIItemComp.h"

namespace {

class ZodiacTest : public itemtest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        for (fairygui::GButton*& b : buttons) {
            b = fairygui::GButton::create();
            b->retain();
        }
        g_ViewedEquipMap.clear();
    }
    void TearDown() override {
        zodiac.reset();
        for (fairygui::GButton* b : buttons) b->release();
        g_ViewedEquipMap.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    fairygui::GButton* buttons[4] = {};
    std::unique_ptr<ZRZodiac> zodiac = std::make_unique<ZRZodiac>();
};

}  // namespace

TEST_F(ZodiacTest, RowsReferToTheWornEntries) {
    zodiac->CreateMyItemComp(buttons[0], 12);  // outside the row
    zodiac->CreateMyItemComp(buttons[0], -1);
    for (const auto& row : zodiac->m_rows)
        for (UIItemComp* slot : row) EXPECT_EQ(slot, nullptr);
    zodiac->CreateMyItemComp(buttons[0], 3);
    zodiac->CreateZeroItemComp(buttons[1], 3);
    zodiac->CreateOtherItemComp(buttons[2], 1);
    zodiac->CreateOtherItemComp(buttons[3], 2);
    ASSERT_NE(zodiac->m_rows[0][3], nullptr);
    EXPECT_EQ(zodiac->m_rows[0][3]->m_nContainerType, ZRZodiac::kContainer);
    EXPECT_EQ(buttons[0]->getCustomData().asInt(), 3);
    g_EquipItems[33] = itemtest::MakeItem(itemtest::kRing, 70);
    g_EquipItemsSecond[33] = itemtest::MakeItem(itemtest::kBracelet, 71);
    g_ViewedEquipMap[31] = itemtest::MakeItem(itemtest::kGlove, 72);
    g_EquipItemsThird[31] = g_ViewedEquipMap[31];  // as the viewed-player message copies it
    zodiac->UpdateMyItems();
    zodiac->UpdateZeroItems();
    zodiac->UpdateOtherItems();
    EXPECT_EQ(zodiac->m_rows[0][3]->GetItem(), &g_EquipItems[33]);
    EXPECT_EQ(zodiac->m_rows[2][3]->GetItem(), &g_EquipItemsSecond[33]);
    EXPECT_EQ(zodiac->m_rows[1][1]->GetItem(), &g_EquipItemsThird[31]);  // the map entry's lasting copy
    EXPECT_EQ(zodiac->m_rows[1][2]->GetItem(), nullptr);  // not in the viewed map
    zodiac->UpdateItems(0.5f);  // no window open: nothing to redraw, nothing fails
    g_EquipItemsThird[31] = CGameItem();
}

// A second viewed player rebuilds the map before any script refills the row:
// hovering the row still reads live items (the new player's).
TEST_F(ZodiacTest, TheViewedRowSurvivesTheNextViewedPlayer) {
    zodiac->CreateOtherItemComp(buttons[0], 1);
    g_ViewedEquipMap[31] = itemtest::MakeItem(itemtest::kGlove, 72);
    SyncViewedEquipFromMap();
    zodiac->UpdateOtherItems();
    ASSERT_NE(zodiac->m_rows[1][1]->GetItem(), nullptr);
    // The next viewed-player state, as its handler stores it.
    g_ViewedEquipMap.clear();
    g_ViewedEquipMap[31] = itemtest::MakeItem(itemtest::kRing, 73);
    SyncViewedEquipFromMap();
    const CGameItem* shown = zodiac->m_rows[1][1]->GetItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_nTemplateIndex, g_ViewedEquipMap[31].m_nTemplateIndex);
    zodiac->OnSlotRollOver(1, 1);
    zodiac->UpdateItems(0.5f);
    for (CGameItem& item : g_EquipItemsThird) item = CGameItem();
}

TEST_F(ZodiacTest, ClicksTakeOffAndPutOn) {
    zodiac->CreateMyItemComp(buttons[0], 3);
    zodiac->CreateZeroItemComp(buttons[1], 4);
    g_EquipItems[33] = itemtest::MakeItem(itemtest::kRing, 70);
    zodiac->UpdateMyItems();
    zodiac->UpdateZeroItems();
    // Nothing carried: the item is taken off locally and carried from container 12.
    zodiac->OnSlotClick(false, 3);
    EXPECT_FALSE(g_EquipItems[33].IsValid());
    EXPECT_EQ(g_EquipItems[33].m_bySlot, 255);
    EXPECT_EQ(host.calls.back(), "Carry 70 12:3");
    // Clicking the box again puts it back.
    zodiac->OnSlotClick(false, 3);
    EXPECT_EQ(host.calls.back(), "RestoreMovingItem");
    // The hero row ignores an item carried from the bag.
    host.calls.clear();
    host.SetMovingItem(itemtest::MakeItem(itemtest::kBracelet, 80), 0, 5);
    host.calls.clear();
    zodiac->OnSlotClick(true, 4);
    EXPECT_TRUE(host.calls.empty());
    // The player row wears it: one request, the carried item cleared.
    zodiac->OnSlotClick(false, 3);
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    const tagItemRequest* request = items->FindItemRequest(80, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->m_nTarget, 33);
    EXPECT_EQ(request->m_nAskedSlot, 5);
    EXPECT_EQ(host.calls.back(), "ClearMovingItem");
    // Indexes outside the row do nothing.
    host.calls.clear();
    zodiac->OnSlotClick(false, 12);
    zodiac->OnSlotClick(false, 0);  // no slot made there
    EXPECT_TRUE(host.calls.empty());
}

namespace {
struct CountingTipWindow : ItemTipWindowFake {
    void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override { ++shown; }
    int shown = 0;
};
}  // namespace

// The zodiac windows' scripts make their boxes each time a window opens: a box
// made again shows its tip once when the pointer arrives, in each of the rows.
TEST_F(ZodiacTest, ABoxMadeAgainAnswersThePointerOnce) {
    CountingTipWindow window;
    items->SetTipWindows(&window, nullptr);
    InitHeroInfo();
    g_pHeroInfo->m_bHeroExists = 1;  // the hero row's tips need a hero
    g_EquipItems[33] = itemtest::MakeItem(itemtest::kRing, 70);
    g_EquipItemsSecond[33] = itemtest::MakeItem(itemtest::kBracelet, 71);
    g_ViewedEquipMap[33] = itemtest::MakeItem(itemtest::kGlove, 72);
    SyncViewedEquipFromMap();
    const struct {
        const char* what;
        void (ZRZodiac::*make)(fairygui::GComponent*, int32_t);
        void (ZRZodiac::*update)();
    } rows[] = {
        {"the player's row", &ZRZodiac::CreateMyItemComp, &ZRZodiac::UpdateMyItems},
        {"the viewed player's row", &ZRZodiac::CreateOtherItemComp, &ZRZodiac::UpdateOtherItems},
        {"the hero's row", &ZRZodiac::CreateZeroItemComp, &ZRZodiac::UpdateZeroItems},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        for (int make = 0; make < 3; ++make) (zodiac.get()->*rows[i].make)(buttons[i], 3);
        (zodiac.get()->*rows[i].update)();
        window.shown = 0;
        buttons[i]->dispatchEvent(fairygui::UIEventType::RollOver);
        EXPECT_EQ(window.shown, 1);
    }
    items->SetTipWindows(nullptr, nullptr);
    *g_pHeroInfo = HeroInfo();
    g_EquipItems[33] = CGameItem();
    g_EquipItemsSecond[33] = CGameItem();
    for (CGameItem& item : g_EquipItemsThird) item = CGameItem();
}
