// The carried item on a main screen built from the demo package: putting it
// back per container type, the key rule, the shown id, and the split prompt
// with its request on a loopback peer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmath>
#include <cstdio>

#include "core/UIMessageBoxWnd.h"
#include "gui/MainScreenStageTestSupport.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenHost.h"
#include "gui/UIContexMenu.h"
#include "gui/ZRRainWnd.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIObjectFactory.h"
#include "settings/ValueSystem.h"
#include "gui/UIMainModule.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "fairygui/GList.h"
#include "logic/ZRGuild.h"
#include "logic/ZRMail.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTrade.h"
#include "logic/ZRAuction.h"
#include "logic/ZRUpgradeEquip.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRTeam.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "messages/MsgGuild.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

class CarriedScreen : public guitest::MainScreenStage {};

// Putting a carried item back into the bag shows it in the bag cell at once.
TEST_F(CarriedScreen, PuttingBackIntoTheBagRedrawsThatCell) {
    ZRBag& bag = protection->m_bag;
    bag.m_itemComps.Resize(static_cast<int32_t>(bag.m_items.size()));
    fairygui::GButton* button = fairygui::GButton::create();
    button->retain();
    bag.CreateBagUIItemComp(button, 7, false);
    UIItemComp* cell = bag.m_itemComps.At(7);
    ASSERT_NE(cell, nullptr);
    module->SetMovingItem(Potion(501), 0, 7);
    module->RestoreMovingItem(0);
    EXPECT_EQ(bag.m_items[7].m_data.m_nGuid, 501u);
    EXPECT_EQ(cell->GetItem(), &bag.m_items[7]);
    // A cell that meanwhile holds an item whose template is not loaded keeps it;
    // ours goes to a free cell.
    bag.m_items[8].m_nTemplateIndex = 1 << 20;
    bag.m_items[8].m_data.m_nGuid = 700;
    bag.m_items[8].m_bySlot = 8;
    ASSERT_FALSE(bag.m_items[8].IsValid());
    module->SetMovingItem(Potion(502), 0, 8);
    module->RestoreMovingItem(0);
    EXPECT_EQ(bag.m_items[8].m_data.m_nGuid, 700u);
    EXPECT_EQ(bag.m_items[8].m_nTemplateIndex, 1 << 20);
    EXPECT_EQ(BagCopies(502), 1);
    // The hero bag likewise: the item in the cell stays, ours takes a free one.
    g_HeroItems[3] = Potion(701);
    module->SetMovingItem(Potion(503), 2, 3);
    module->RestoreMovingItem(0);
    EXPECT_EQ(g_HeroItems[3].m_data.m_nGuid, 701u);
    int heroCopies = 0;
    for (const CGameItem& hero : g_HeroItems)
        if (hero.m_data.m_nGuid == 503u) ++heroCopies;
    EXPECT_EQ(heroCopies, 1);
    bag.m_itemComps.Resize(0);
    button->release();
}

TEST_F(CarriedScreen, EachContainerTypeGetsItsItemBackOrOnlyEmptiesTheHand) {
    struct Case {
        int32_t type, slot;
        CGameItem* record;  // where it must land; null: nowhere
        bool toBag;         // returned to a free bag cell instead
    } cases[] = {
        {0, 7, &protection->m_bag.m_items[7], false},
        {15, 9, &protection->m_bag.m_items[9], false},
        {2, 5, &g_HeroItems[5], false},
        {3, 4, &g_EquipItems[4], false},
        {6, 8, &g_EquipItems[8], false},
        {4, 2, &g_EquipItemsSecond[2], false},
        {7, 3, &g_EquipItemsSecond[3], false},
        {12, 1, &g_EquipItems[31], false},
        {13, 0, &g_EquipItemsSecond[30], false},
        {17, 2, nullptr, true},
        {39, 1, nullptr, true},
        {40, 0, nullptr, true},
    };
    uint64_t id = 100;
    for (const Case& c : cases) {
        ++id;
        module->SetMovingItem(Potion(id), c.type, c.slot);
        module->RestoreMovingItem(0);
        EXPECT_TRUE(module->m_movingItem.IsEmpty()) << c.type;
        EXPECT_FALSE(module->m_uiMovingItemButton->isVisible()) << c.type;
        if (c.record != nullptr) {
            EXPECT_EQ(c.record->m_data.m_nGuid, id) << c.type;
        }
        EXPECT_EQ(BagCopies(id), (c.type == 0 || c.type == 15 || c.toBag) ? 1 : 0) << c.type;
    }
    // The bag's put-back is stamped (the bag's right click waits after it).
    EXPECT_EQ(UIMainModule::s_nPutBackSlot, 9);
    EXPECT_EQ(UIMainModule::s_nPutBackTick, UIMainModule::NowMs());

    // Views, deals, displays, the hand itself and unknown types keep nothing.
    for (int32_t type : {5, 8, 16, 18, 24, 26, 29, 37, 9, 41, -1}) {
        ++id;
        module->SetMovingItem(Potion(id), type, 3);
        module->RestoreMovingItem(0);
        EXPECT_TRUE(module->m_movingItem.IsEmpty()) << type;
        EXPECT_EQ(BagCopies(id), 0) << type;
        EXPECT_FALSE(g_EquipItems[3].IsValid()) << type;
    }
    // Slots outside their arrays store nothing either.
    for (int32_t type : {0, 2, 3, 12}) {
        ++id;
        module->SetMovingItem(Potion(id), type, type == 12 ? 60 : 1000);
        module->RestoreMovingItem(0);
        EXPECT_TRUE(module->m_movingItem.IsEmpty()) << type;
        EXPECT_EQ(BagCopies(id), 0) << type;
    }
}

// Storage, upgrade, refine, script dialog box, mail, auction, consignment and own-stall slots show the item
// again; a record that meanwhile holds another item keeps it and ours goes to
// the bag, as does a mail item whose slot is taken or gone.
TEST_F(CarriedScreen, WindowSlotsTakeTheirItemBackOrHandItToTheBag) {
    const auto slotOf = [](int32_t type) { return UIItemComp::create(fairygui::GComponent::create(), type); };
    uint64_t id = 300;
    const auto carryBack = [&](int32_t type, int32_t slot) {
        module->SetMovingItem(Potion(++id), type, slot);
        module->RestoreMovingItem(0);
        EXPECT_TRUE(module->m_movingItem.IsEmpty()) << type;
        return id;
    };

    // Storage: slot 3 is cell 3 of page 0, the page shown. The pick-up
    // emptied its record: the item goes back into it and the slot shows it.
    UIItemComp* storageSlot = slotOf(1);
    ASSERT_TRUE(protection->m_storage.m_slots[0].Set(3, storageSlot));
    CGameItem* stored = ZRStorage::GetContainerItem(1, 3);
    ASSERT_NE(stored, nullptr);
    stored->Clear();
    carryBack(1, 3);
    EXPECT_EQ(stored->m_data.m_nGuid, id);
    EXPECT_EQ(stored->m_bySlot, 3);
    EXPECT_EQ(storageSlot->GetItem(), stored);
    EXPECT_EQ(BagCopies(id), 0);
    // The same item found in the storage already (a refresh came while it was
    // carried, and may have moved it) is not stored twice.
    const auto storageCopies = [](uint64_t guid) {
        int copies = 0;
        for (const CGameItem& cell : g_ItemList)
            if (!cell.IsEmpty() && cell.m_data.m_nGuid == guid) ++copies;
        return copies;
    };
    stored->Clear();
    g_ItemList[10] = Potion(id + 1);
    g_ItemList[10].m_bySlot = 10;
    carryBack(1, 3);
    EXPECT_EQ(storageCopies(id), 1);
    EXPECT_TRUE(stored->IsEmpty());
    EXPECT_EQ(BagCopies(id), 0);
    g_ItemList[10].Clear();
    // A record that meanwhile holds another item keeps it; ours takes a free
    // cell of the page shown, not the bag (the server holds it in the storage).
    *stored = Potion(7777);
    carryBack(1, 3);
    EXPECT_EQ(stored->m_data.m_nGuid, 7777u);
    EXPECT_EQ(storageCopies(id), 1);
    EXPECT_EQ(BagCopies(id), 0);
    for (CGameItem& cell : g_ItemList)
        if (!cell.IsEmpty() && cell.m_data.m_nGuid == id) cell.Clear();
    carryBack(1, 10000);  // beyond the pages: nothing
    EXPECT_EQ(BagCopies(id), 0);
    EXPECT_EQ(storageCopies(id), 0);

    // Upgrade box.
    ZRUpgradeEquip& upgrade = protection->m_upgradeEquip;
    UIItemComp* upgradeSlot = slotOf(21);
    ASSERT_TRUE(upgrade.m_slots.Set(0, upgradeSlot));
    carryBack(21, 0);
    EXPECT_EQ(upgrade.m_item.m_data.m_nGuid, id);
    EXPECT_EQ(upgradeSlot->GetItem(), &upgrade.m_item);
    const uint64_t inBox = id;
    carryBack(21, 0);
    EXPECT_EQ(upgrade.m_item.m_data.m_nGuid, inBox);
    EXPECT_EQ(BagCopies(id), 1);

    // Refine entries, by slot.
    fairygui::GComponent* refineComponent = fairygui::GComponent::create();
    protection->m_refine.CreateItemComp(refineComponent, 1);
    carryBack(22, 1);
    EXPECT_EQ(g_RefineEntries[1].m_item.m_data.m_nGuid, id);
    EXPECT_EQ(g_RefineEntries[1].m_item.m_bySlot, 1);
    EXPECT_EQ(protection->m_refine.GetSlot(1)->GetItem(), &g_RefineEntries[1].m_item);
    carryBack(22, 1);
    EXPECT_EQ(BagCopies(id), 1);
    carryBack(22, 3);
    EXPECT_EQ(BagCopies(id), 0);

    // Script dialog box: the stored dialog, or the first open one for key 0.
    UIScriptDlgWnd* first = UIScriptDlgWnd::create();
    UIScriptDlgWnd* second = UIScriptDlgWnd::create();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    first->m_nDlgId = 4;
    second->m_nDlgId = 9;
    for (UIScriptDlgWnd* dialog : {first, second}) {
        UIItemComp* box = slotOf(25);
        box->retain();
        dialog->m_mapItemBoxes["box"] = box;
        module->RegisterScriptDlg(dialog, "NPC");
    }
    // The free-box test: an empty box takes an item, a missing one does not.
    EXPECT_TRUE(first->IsItemBoxUseful("box"));
    EXPECT_FALSE(first->IsItemBoxUseful("none"));
    first->m_mapItemBoxes["box"]->GetComponent()->setVisible(false);
    EXPECT_TRUE(first->IsItemBoxUseful("box")) << "a hidden empty box is still free";
    first->m_mapItemBoxes["box"]->GetComponent()->setVisible(true);
    for (const auto& [owner, dialog] : {std::pair<int64_t, UIScriptDlgWnd*>{9, second}, {0, first}}) {
        module->SetMovingItem(Potion(++id), 25, -1);
        module->m_uiMovingItemBox->m_nOwnerId = owner;
        module->m_uiMovingItemBox->m_strName = "box";
        module->RestoreMovingItem(0);
        const CGameItem* back = dialog->GetItemBoxItem("box");
        ASSERT_NE(back, nullptr) << owner;
        EXPECT_EQ(back->m_data.m_nGuid, id) << owner;
        EXPECT_EQ(module->m_uiMovingItemBox->m_nOwnerId, 0);
    }
    EXPECT_FALSE(first->IsItemBoxUseful("box"));  // it shows a valid item now

    // Mail being written.
    ZRMail& mail = protection->m_mail;
    UIItemComp* mailSlot = slotOf(27);
    ASSERT_TRUE(mail.m_writeSlots.Set(2, mailSlot));
    carryBack(27, 2);
    EXPECT_EQ(mail.m_items[2].m_data.m_nGuid, id);
    EXPECT_EQ(mailSlot->GetItem(), &mail.m_items[2]);
    EXPECT_EQ(BagCopies(id), 0);
    carryBack(27, 2);  // the slot shows an item already
    EXPECT_EQ(BagCopies(id), 1);
    carryBack(27, 5);  // no such slot: not lost
    EXPECT_EQ(BagCopies(id), 1);

    // The auction's sell slot 1 and the consignment's sell slots.
    ZRAuction& auction = protection->m_auction;
    UIItemComp* auctionSlot = slotOf(39);
    ASSERT_TRUE(auction.m_operatorSlots.Set(1, auctionSlot));
    carryBack(39, 1);
    EXPECT_EQ(auction.m_operatorItems[1].m_data.m_nGuid, id);
    EXPECT_EQ(auctionSlot->GetItem(), &auction.m_operatorItems[1]);
    EXPECT_EQ(BagCopies(id), 0);
    carryBack(39, 1);  // the slot holds another item
    EXPECT_EQ(BagCopies(id), 1);
    ZRTrade& market = protection->m_trade;
    UIItemComp* marketSlot = slotOf(40);
    ASSERT_TRUE(market.m_sell.Set(4, marketSlot));
    carryBack(40, 4);
    EXPECT_EQ(market.m_items[4].m_data.m_nGuid, id);
    EXPECT_EQ(marketSlot->GetItem(), &market.m_items[4]);
    EXPECT_EQ(BagCopies(id), 0);
    carryBack(40, 3);  // no slot there
    EXPECT_EQ(BagCopies(id), 1);

    // The own stall's slots (five at the least stall size).
    ZRStall& stall = protection->m_stall;
    stall.OnServerConfig(5);
    UIItemComp* stallSlot = slotOf(17);
    ASSERT_TRUE(stall.m_ownSlots.Set(2, stallSlot));
    carryBack(17, 2);
    EXPECT_EQ(stall.m_ownGoods[2].m_data.m_nGuid, id);
    EXPECT_EQ(stallSlot->GetItem(), &stall.m_ownGoods[2]);
    EXPECT_EQ(BagCopies(id), 0);
    const uint64_t onShelf = id;
    carryBack(17, 2);  // the slot holds another item: it stays, ours goes to the bag
    EXPECT_EQ(stall.m_ownGoods[2].m_data.m_nGuid, onShelf);
    EXPECT_EQ(BagCopies(id), 1);
    for (int32_t missing : {3, 5, -1}) {  // no slot made there / past the stall / none
        carryBack(17, missing);
        EXPECT_EQ(BagCopies(id), 1) << missing;
    }

    *stored = CGameItem();
    for (ItemSlotInfo& entry : g_RefineEntries) entry.m_item = CGameItem();
}

TEST_F(CarriedScreen, AKeyOfAnotherItemLeavesTheHandAndAnOccupiedBagSlotIsKept) {
    module->SetMovingItem(Potion(55), 0, 7);
    module->RestoreMovingItem(56);
    EXPECT_EQ(module->m_movingItem.m_data.m_nGuid, 55u);
    // Bag slot 7 meanwhile holds another item: it stays, ours takes a free cell.
    protection->m_bag.m_items[7] = Potion(77);
    module->RestoreMovingItem(55);
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    EXPECT_EQ(protection->m_bag.m_items[7].m_data.m_nGuid, 77u);
    EXPECT_EQ(BagCopies(55), 1);
    // Nothing valid carried: nothing happens.
    module->RestoreMovingItem(0);
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
}

// A put-back that falls back on a free bag or hero bag cell and finds none keeps
// the item in the hand, unstamped; once a bag cell is free the item lands there
// and the put-back is stamped with that cell.
TEST_F(CarriedScreen, APutBackFindingNoFreeCellKeepsTheItemInTheHand) {
    ZRBag& bag = protection->m_bag;
    for (size_t i = 0; i < bag.m_items.size(); ++i) {
        bag.m_items[i] = Potion(1000 + i);
        bag.m_items[i].m_bySlot = static_cast<uint8_t>(i);
    }
    for (int32_t i = 0; i < kHeroBagCellCount; ++i) g_HeroItems[i] = Potion(2000 + uint64_t(i));
    g_RefineEntries[1].m_item = Potion(3000);
    const auto heroCopies = [](uint64_t id) {
        int n = 0;
        for (const CGameItem& hero : g_HeroItems)
            if (hero.m_data.m_nGuid == id) ++n;
        return n;
    };
    // Bag and quick-bar cells, a hero bag cell, a refine entry holding another
    // item, and stall, mail, auction and consignment slots that do not exist.
    const struct {
        int32_t type, slot;
    } cases[] = {{0, 7}, {15, 2}, {2, 3}, {22, 1}, {17, 2}, {27, 0}, {39, 1}, {40, 0}};
    uint64_t id = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        UIMainModule::s_nPutBackTick = 0;
        module->SetMovingItem(Potion(++id), c.type, c.slot);
        module->RestoreMovingItem(0);
        EXPECT_EQ(module->m_movingItem.m_data.m_nGuid, id);
        EXPECT_TRUE(module->m_uiMovingItemButton->isVisible());
        EXPECT_EQ(BagCopies(id), 0);
        EXPECT_EQ(heroCopies(id), 0);
        EXPECT_EQ(UIMainModule::s_nPutBackTick, 0u);
        EXPECT_EQ(UIMainModule::s_nPutBackSlot, -1);
        module->ClearMovingItem();
    }
    EXPECT_EQ(bag.m_items[7].m_data.m_nGuid, 1007u);
    EXPECT_EQ(g_HeroItems[3].m_data.m_nGuid, 2003u);
    EXPECT_EQ(g_RefineEntries[1].m_item.m_data.m_nGuid, 3000u);

    bag.m_items[20] = CGameItem();
    module->SetMovingItem(Potion(++id), 0, 7);
    module->RestoreMovingItem(0);
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    EXPECT_EQ(bag.m_items[7].m_data.m_nGuid, 1007u);
    EXPECT_EQ(bag.m_items[20].m_data.m_nGuid, id);
    EXPECT_EQ(UIMainModule::s_nPutBackSlot, 20);
    EXPECT_EQ(UIMainModule::s_nPutBackTick, UIMainModule::NowMs());
    g_RefineEntries[1].m_item = CGameItem();
}

TEST_F(CarriedScreen, TheCarriedButtonShowsTheIdOnlyWithTheSetting) {
    ASSERT_NE(module->m_uiMovingItemIdx, nullptr);
    module->SetMovingItem(Potion(123456789012ull), 0, 7);
    EXPECT_FALSE(module->m_uiMovingItemIdx->isVisible());
    settings.m_clientSetup.ShowMoveItemMakeIndex = true;
    const cocos2d::Vec2 at(50.4f, 80.6f);
    module->SetMovingItem(Potion(123456789012ull), 0, 7, &at);
    EXPECT_TRUE(module->m_uiMovingItemIdx->isVisible());
    EXPECT_EQ(module->m_uiMovingItemIdx->getText(), "ID: 123456789012");
    fairygui::GButton* button = module->m_uiMovingItemButton;
    EXPECT_EQ(button->getX(), std::round(50.4f - button->getWidth() * 0.5f));
    EXPECT_EQ(button->getY(), std::round(80.6f - button->getHeight() * 0.5f));
    module->HideMovingItemUI();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(module->m_movingItem.IsEmpty());
    module->ShowMovingItemUI();
    EXPECT_TRUE(button->isVisible());
    module->PickUpItem(nullptr, 0, 0);
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
}

// Picked up without a pointer event (a window's click handler, a script), the
// item is centred on the engine's last mouse position, counted from the top
// like the button's own position and the mouse-move that follows it.
TEST_F(CarriedScreen, PickedUpWithoutAnEventTheButtonCentresOnTheLastMousePosition) {
    itemtest::RecordingHost items;  // the last mouse position (7, 8)
    ItemHost* previous = InstalledItemHost();
    SetItemHost(&items);
    const CGameItem potion = Potion(31);
    module->PickUpItem(&potion, 1, 4);
    fairygui::GButton* button = module->m_uiMovingItemButton;
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getX(), std::round(7.0f - button->getWidth() * 0.5f));
    EXPECT_EQ(button->getY(), std::round(8.0f - button->getHeight() * 0.5f));
    module->ClearMovingItem();
    SetItemHost(previous);
}

TEST_F(CarriedScreen, SplittingAsksWithShiftAndSendsAtMostCountLessOne) {
    protection->m_bag.m_items[10] = Potion(900, 5);
    CGameItem& stack = protection->m_bag.m_items[10];
    module->m_bShiftDown = false;
    EXPECT_FALSE(module->SplitItem(&stack, false));
    module->m_bShiftDown = true;
    CGameItem single = Potion(901, 1);
    EXPECT_FALSE(module->SplitItem(&single, false));
    ASSERT_TRUE(module->SplitItem(&stack, false));
    UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPrompt(), "你想拆分多少 金创药 ？");
    // OK with nothing typed: at least one.
    box->onClickOK();
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "拆分数量最低为1");
    {
        // More than the stack leaves one behind.
        itemtest::RequestPeer peer(1);
        UIMainModule::ConfirmSplit(900, false, "9");
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_DISMANTLEITEM body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1602146);
        EXPECT_EQ(body.m_nValue, 4);
        EXPECT_EQ(body.m_nItemId, 900u);
    }
    for (const char* text : {"0", "abc", "-3"}) {
        UIMessageBoxWnd::CloseCurrent();
        UIMainModule::ConfirmSplit(900, false, text);
        UIMessageBoxWnd* shown = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_EQ(shown->GetText(), "拆分数量最低为1") << text;
    }
    // A stack that went away meanwhile sends nothing (and does not crash).
    protection->m_bag.m_items[10] = CGameItem();
    UIMainModule::ConfirmSplit(900, false, "2");
}

}  // namespace
