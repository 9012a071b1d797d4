// Bag cell interactions: double clicks, carried-item codes, merge before swap,
// sell mode, right clicks with the restore guard, sorting checks, extra pages,
// script dialog boxes, gold pick-up and drops.
#include <algorithm>
#include <array>

#include "ItemTestSupport.h"
#include "logic/BagCellsTestSupport.h"
#include "logic/ItemTipData.h"
#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTrade.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgUI.h"
#include "ui/UIItemComp.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ZRAuction.h"
#include "logic/ZRDeal.h"
#include "logic/ZRExchangeShop.h"
#include "logic/ZRHeroBag.h"
#include "logic/ZRMail.h"
#include "logic/ZRMall.h"
#include "logic/ZRNewItem.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTrade.h"
#include "logic/ZRZodiac.h"
#include "testing/LogCapture.h"

namespace {
using namespace itemtest;

// Id for the gold template that SetUp adds, needed because PickUpMoneyInBag builds its item from
// the name.
constexpr int32_t kBagCellsGold = 6301;

// Fixture with a bag of 46 button cells, a local player, a hero and a fake host that records what
// the bag asks of it. Tests fill cells and the hand directly, click, then look at the recorded
// calls and at the messages a RequestPeer received.
class BagCells : public ItemFixture {
protected:
    void SetUp() override {
        // The base has to run first: the bag, the settings and the templates changed below come
        // from it.
        ItemFixture::SetUp();
        tagItemTemplate gold;
        gold.m_nId = kBagCellsGold;
        gold.m_strName = gold.m_strShowName = "金币";
        gold.m_wType = 1;
        ItemTemplates().Records().push_back(gold);
        // The table is rebuilt after the record is added, so the new template can be found.
        ItemTemplates().Rebuild();
        cells = std::make_unique<BagCellButtons>(*bag, 0, 46);
        // With right-click use on, every right click would use the item and the hero bag route
        // could not be reached.
        values.SetBool("CXX-基础-右键使用", false);
        InitHeroInfo();
        g_pHeroInfo->m_bHeroExists = 1;
        g_pLocalPlayer = &player;
        // The fake then lets go of its carried pointer when the bag clears the hand, so tests can
        // check for null.
        host.clearDropsCarried = true;
    }
    void TearDown() override {
        // The player, the hero data and the cells are undone before the base tears down the bag
        // they work with. The two globals would otherwise carry over into the next test.
        g_pLocalPlayer = nullptr;
        *g_pHeroInfo = HeroInfo();
        cells.reset();
        ItemFixture::TearDown();
    }
    CGameItem& Put(int32_t cell, int32_t templateId, uint64_t guid, int32_t count = 1) {
        // Writes the record straight into the bag without PutBagItemAt, so preparing a cell sends
        // no message and the peer counts stay those of the action under test.
        bag->m_items[static_cast<size_t>(cell)] = MakeItem(templateId, guid, count, static_cast<uint8_t>(cell));
        return bag->m_items[static_cast<size_t>(cell)];
    }
    void Carry(const CGameItem& item, int32_t source, int32_t cell) {
        // The host gets a pointer to the fixture's own item. A second Carry therefore replaces
        // what is in the hand, whatever an earlier click left there.
        carried = item;
        host.carried = &carried;
        host.carriedType = source;
        host.carriedCell = cell;
    }
    std::unique_ptr<BagCellButtons> cells;
    ItemTestActor player;
    CGameItem carried;
};

TEST_F(BagCells, DoubleClickWithinTenUnitsUsesTheItem) {
    Put(10, kHpPotion, 1);
    // Only the two put-downs below reach the peer; picking an item up sends nothing.
    RequestPeer peer(2);
    EXPECT_FALSE(bag->ClickItemByIndex(10, 100, 100, false));  // picks it up
    EXPECT_TRUE(host.Called("Carry 1 0:10"));
    EXPECT_TRUE(host.Called("At 100,100")) << "carried from where it was clicked";
    EXPECT_FALSE(bag->m_items[10].IsValid());
    // Both axes are 9.5 from the last click, so the double click stands. The item is in the hand
    // from the first click, and this one puts it back and uses it.
    EXPECT_FALSE(bag->ClickItemByIndex(10, 109.5f, 90.5f, true));  // back and used
    EXPECT_TRUE(bag->m_items[10].IsValid());
    EXPECT_TRUE(host.Called("Use 10 slot -1"));
    EXPECT_TRUE(host.Called("MouseState 1 7"));
    // The use above is wiped from the record, so the check for no second use means something.
    host.calls.clear();
    // Far from the last click and not a double one: it picks the potion up again and sets the new
    // reference point.
    EXPECT_FALSE(bag->ClickItemByIndex(10, 200, 200, false));
    // True marks the plain put-down, which shows that the double click was turned into a single
    // one.
    EXPECT_TRUE(bag->ClickItemByIndex(10, 210, 200, true));  // 10 apart on one axis: a single click
    EXPECT_FALSE(host.Called("Use 10 slot -1"));
    // Each put-down tells the server the cell.
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& bytes : got) {
        CMSG_CLIENT_UPDATE_ITEM_INDEX index;
        EXPECT_EQ(RequestPeer::Decode(bytes, index), 1602008);
        // The entry pairs the item's guid with its cell: potion 1 in cell 10, the same both times.
        EXPECT_EQ(index.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{1, 10}}));
    }
    // Index 3 lies in the quick bar, so the result is what the fake host answers.
    EXPECT_TRUE(bag->ClickItemByIndex(3, 0, 0, false));  // the quick bar answers
    EXPECT_TRUE(host.Called("QuickBar 3"));
    // A click a script fires has no input event: the item is carried from the
    // engine's last mouse position.
    Put(12, kHpPotion, 2);
    host.calls.clear();
    bag->m_itemComps.At(12)->GetComponent()->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(host.Called("Carry 2 0:12"));
    EXPECT_TRUE(host.Called("At 7,8"));
}

// A script may bind a cell before its slot maker runs (a named callback, a
// block event): the maker drops them, so one click runs only the slot's own
// action; the button's own listeners stay, and a later binding of the script
// takes again. A script that makes the same cell twice leaves one set of the
// maker's listeners.
TEST_F(BagCells, SlotMakersDropTheScriptListenersAndKeepTheButtonsOwn) {
    // The makers' listeners work on these objects, so they are declared outside the loop and
    // outlive every button.
    ZRHeroBag heroBag;
    ZRMail mail;
    ZRZodiac zodiac;
    ZRExchangeShop shop;
    ZRMall mall;
    ZRRefine refine;
    ZRTrade trade;
    ZRNewItem newItem;
    ZRAuction auction;
    ZRStall stall;
    ZRStorage storage;
    ZRDeal deal;
    stall.OnServerConfig(5);
    // The bag row needs something to pick up: the potion with guid 5 in cell 12 gives the call
    // "Carry 5 0:12".
    Put(12, kHpPotion, 5);
    const int click = fairygui::UIEventType::Click;
    const int rollOver = fairygui::UIEventType::RollOver;
    // One row for each maker. The owner is the tag its listeners are looked up by, and the rows
    // that name rollOver are looked up by that event instead of a click.
    const struct {
        const char* what;
        const void* owner;
        std::function<void(fairygui::GButton*)> make;
        const char* action;  // what the maker's click asks of the host ("": not looked at)
        int event = fairygui::UIEventType::Click;  // an event the maker answers
    } rows[] = {
        {"bag cell", bag.get(), [this](fairygui::GButton* b) { bag->CreateBagUIItemComp(b, 12, false); },
         "Carry 5 0:12"},
        {"hero bag cell", &heroBag, [&](fairygui::GButton* b) { heroBag.CreateHeroBagUIItemComp(b, 0); }, ""},
        {"mail slot", &mail, [&](fairygui::GButton* b) { mail.CreateWriteItemBxo(b, 0); }, ""},
        {"zodiac slot", &zodiac, [&](fairygui::GButton* b) { zodiac.CreateMyItemComp(b, 3); }, ""},
        {"exchange shop slot", &shop, [&](fairygui::GButton* b) { shop.CreateItemComp(b, 0); }, ""},
        {"mall goods slot", &mall, [&](fairygui::GButton* b) { mall.CreateItemComp(b, 0); }, ""},
        {"mall type button", &mall, [&](fairygui::GButton* b) { mall.CreateButtonType(b, 1); }, ""},
        {"refine slot", &refine, [&](fairygui::GButton* b) { refine.CreateItemComp(b, 0); }, ""},
        {"consignment slot", &trade, [&](fairygui::GButton* b) { trade.CreateItemBox(b, 2, 0); }, ""},
        {"new item slot", &newItem, [&](fairygui::GButton* b) { newItem.CreateUIItemComp(b); }, "", rollOver},
        {"auction operator slot", &auction, [&](fairygui::GButton* b) { auction.CreateOperatorItemBox(0, b); }, ""},
        {"auction list slot", &auction, [&](fairygui::GButton* b) { auction.CreateListItemBox(0, b); }, "", rollOver},
        {"own stall slot", &stall, [&](fairygui::GButton* b) { stall.CreateSelfItemBox(b, 0); }, ""},
        {"viewed stall slot", &stall, [&](fairygui::GButton* b) { stall.CreateOtherItemBox(b, 0); }, ""},
        {"storage slot", &storage, [&](fairygui::GButton* b) { storage.CreateStorageUIItemComp(b, 0, 0); }, ""},
        {"deal slot", &deal, [&](fairygui::GButton* b) { deal.CreateItemcomp(1, b, 0); }, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fairygui::GButton* button = fairygui::GButton::create();
        // The button is held by hand, since nothing else here keeps it alive; the release at the
        // end of the loop is its counterpart.
        button->retain();
        int own = 0, named = 0;
        // An untagged listener stands for the button's own behaviour and has to survive the maker.
        button->addEventListener(click, [&own](fairygui::EventContext*) { ++own; });
        // What the script API leaves on a button it binds.
        button->setEventListenerCallName(click, "OnCell");
        button->addScriptEventListener(click, [&named](fairygui::EventContext*) { ++named; });
        // The third kind of binding, by name for a window. It sits on roll-over, so the test fires
        // that event as well.
        button->RegisterBlockEvent("背包", fairygui::UIEventType::RollOver, "OnCellOver");
        row.make(button);
        // Had the second make added its listeners on top of the first, the count of one action
        // further down would become two.
        row.make(button);  // the script makes the cell again
        EXPECT_TRUE(button->getEventListenerCallName(click).empty());
        // Looked up by the owner's tag, because the button's own untagged listener would satisfy a
        // plain search for clicks.
        EXPECT_TRUE(button->hasEventListener(row.event, fairygui::EventTag(row.owner)));
        // The capture starts after the makers have run, so only what the two events below write is
        // searched for the callback's name.
        zrtest::LogCapture log;
        host.calls.clear();
        button->dispatchEvent(click);
        button->dispatchEvent(fairygui::UIEventType::RollOver);
        EXPECT_EQ(named, 0) << "the script's named callback went";
        EXPECT_FALSE(log.contains("OnCellOver")) << "the script's block event went";
        EXPECT_EQ(own, 1) << "the button's own listener stays";
        if (*row.action != '\0')
            EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), row.action), 1) << "one click, one action";
        // Bound again after the make, the script's listener answers; the
        // untagged removal of its code takes it with every other listener.
        button->setEventListenerCallName(click, "OnCell");
        button->addScriptEventListener(click, [&named](fairygui::EventContext*) { ++named; });
        button->dispatchEvent(click);
        EXPECT_EQ(named, 1);
        // Removal without a tag takes every click listener, the maker's and the button's own too.
        // That is why the last dispatch leaves both counters where they were: named at 1, own at
        // 2.
        button->removeEventListener(click);
        button->dispatchEvent(click);
        EXPECT_EQ(named, 1);
        EXPECT_EQ(own, 2);
        EXPECT_FALSE(button->hasEventListener(click));
        // The bag row ends with the potion in the hand; it is put away so that later rows start
        // with an empty one.
        if (host.carried != nullptr) host.ClearMovingItem();
        button->release();
    }
    cells.reset();
}

// The script's use of a bag cell is true only when the use went out: an empty
// cell asks nothing, a use the player actions refuse answers false.
TEST_F(BagCells, UseByIndexIsTrueOnlyWhenTheUseWentOut) {
    // Cell 14 is filled and 15 stays empty. The rows cover a use that goes out, one the host
    // refuses, and one that is never asked for.
    Put(14, kHpPotion, 3);
    const struct {
        int32_t index;
        bool sent, asked, result;
    } rows[] = {{14, true, true, true}, {14, false, true, false}, {15, true, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.index << " " << row.sent);
        host.calls.clear();
        // Sets what the fake host answers to a use, which UseItemByIndex has to pass on unchanged.
        host.useSent = row.sent;
        EXPECT_EQ(bag->UseItemByIndex(row.index, 2), row.result);
        // The offset of 2 shows up in the host's call: cell 14 is asked for as 16.
        EXPECT_EQ(host.Called("Use " + std::to_string(row.index + 2) + " slot -1"), row.asked);
    }
}

TEST_F(BagCells, CarriedCodesAndSellMode) {
    // Five messages are expected: the sale, the two moves and the two take-offs. The item given
    // back to the bag and the gold send none.
    RequestPeer peer(5);
    host.sellMode = true;
    // In sell mode a click on the sword sells it instead of picking it up. The mode is switched
    // off afterwards so the next clicks go by the carried item.
    Put(7, kSword, 0x77);
    bag->ClickItemByIndex(7, 0, 0, false);
    host.sellMode = false;
    Carry(MakeItem(kRing, 0x11), 1, 3);
    bag->ClickItemByIndex(12, 0, 0, false);
    Carry(MakeItem(kRing, 0x12), 2, 4);
    bag->ClickItemByIndex(13, 0, 0, false);
    // Source 3 sends its cell as it is, so slot 8 is expected; source 12 below adds 30 to cell 2
    // and gives 32.
    Carry(MakeItem(kRing, 0x13), 3, 8);
    bag->ClickItemByIndex(14, 0, 0, false);
    Carry(MakeItem(kRing, 0x14), 12, 2);
    bag->ClickItemByIndex(15, 0, 0, false);
    // The ring remembers slot 20 and the click is on 16. It lands in 20, since this route ignores
    // the clicked cell.
    Carry(MakeItem(kRing, 0x15, 1, 20), 21, 0);  // given back to the bag
    bag->ClickItemByIndex(16, 0, 0, false);
    EXPECT_EQ(bag->m_items[20].m_data.m_nGuid, 0x15u);
    Carry(MakeItem(kBagCellsGold, 0x16), 42, -1);  // gold: nothing
    EXPECT_FALSE(bag->ClickItemByIndex(17, 0, 0, false));
    const auto& got = peer.Messages();
    // An assertion rather than an expectation, because the checks further down index into the
    // list.
    ASSERT_EQ(got.size(), 5u);
    // With no free bag cell an item given back to the bag stays in the hand.
    for (size_t i = 0; i < bag->m_items.size(); ++i)
        if (bag->m_items[i].IsEmpty()) Put(static_cast<int32_t>(i), kSword, 0x100 + i);
    // All the sources that share the give-back branch are tried against the full bag.
    for (const int32_t source : {17, 21, 22, 27, 39}) {
        SCOPED_TRACE(source);
        Carry(MakeItem(kRing, 0x17, 1, 30), source, 0);
        EXPECT_FALSE(bag->ClickItemByIndex(16, 0, 0, false));
        EXPECT_EQ(host.carried, &carried);
        // Cell 16 still holds its filler sword, guid 0x100 + 16 = 0x110, so the ring neither
        // replaced it nor traded places with it.
        EXPECT_EQ(bag->m_items[16].m_data.m_nGuid, 0x110u);
        EXPECT_EQ(bag->FindItemById(0x17), nullptr);
    }
    // The buy-back window's sale request: value 0, then the guid.
    EXPECT_EQ(std::vector<uint8_t>(got[0].begin() + CBaseMessage::kHeaderLength, got[0].end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 0x77, 0, 0, 0, 0, 0, 0, 0}));
    // The same message read through its class: the twelve bytes are a four-byte value followed by
    // the guid, low byte first.
    CMSG_CLIENT_SHOP_SELL sell;
    EXPECT_EQ(RequestPeer::Decode(got[0], sell), 1602193);
    EXPECT_EQ(sell.m_nItemId, 0x77u);
    EXPECT_EQ(sell.m_nValue, 0);
    // Storage and hero bag moves share one body type and differ in the message id alone.
    CMSG_CLIENT_MOVEITEM fromStorage, fromHero;
    EXPECT_EQ(RequestPeer::Decode(got[1], fromStorage), 1602139);
    EXPECT_EQ(std::make_pair(fromStorage.m_nItemId, fromStorage.m_nIndex), std::make_pair(uint64_t{0x11}, 12));
    EXPECT_EQ(RequestPeer::Decode(got[2], fromHero), 1602137);
    EXPECT_EQ(fromHero.m_nIndex, 13);
    CMSG_CLIENT_TAKEITEM off, zodiac;
    EXPECT_EQ(RequestPeer::Decode(got[3], off), 1602019);
    EXPECT_EQ(off.m_nSlot, 8);
    EXPECT_EQ(RequestPeer::Decode(got[4], zodiac), 1602019);
    // Cell 2 of source 12 plus the shift of 30.
    EXPECT_EQ(zodiac.m_nSlot, 32);
}

TEST_F(BagCells, MergeBeforeSwap) {
    Put(10, kHpPotion, 1, 5);
    Put(11, kSword, 2);
    RequestPeer peer(2);
    // The carried stack has the same template as the one in cell 10, so the merge is tried and no
    // swap follows.
    Carry(MakeItem(kHpPotion, 3, 4, 20), 0, 20);
    bag->ClickItemByIndex(10, 0, 0, false);  // same potion: a merge request, no swap
    EXPECT_EQ(bag->m_items[10].m_data.m_nGuid, 1u);
    EXPECT_TRUE(host.Called("HideIcon")) << "the carried stack hides while the merge waits";
    // 5 in the cell plus 4 from the hand. The sum shows at once, without an answer from the
    // server.
    EXPECT_EQ(bag->m_items[10].m_data.m_nCount, 9);
    Carry(MakeItem(kRing, 4, 1, 21), 0, 21);
    bag->ClickItemByIndex(11, 0, 0, false);  // different: the two trade places
    EXPECT_EQ(bag->m_items[11].m_data.m_nGuid, 4u);
    EXPECT_EQ(bag->m_items[11].m_bySlot, 11);
    ASSERT_NE(host.carried, nullptr);
    // The sword is now in the hand with slot 21, the place the ring came from, while the ring took
    // on slot 11.
    EXPECT_EQ(host.carried->m_data.m_nGuid, 2u);
    EXPECT_EQ(host.carried->m_bySlot, 21);
    // A cell holding an item of an unloaded template is neither written over nor
    // swapped: the carried item stays carried.
    bag->m_items[12] = MakeUnloadedItem(5, 12);
    // Clears the record so that the check for ClearMovingItem covers this click alone.
    host.calls.clear();
    bag->ClickItemByIndex(12, 0, 0, false);
    EXPECT_EQ(bag->m_items[12].m_data.m_nGuid, 5u);
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 2u);
    EXPECT_FALSE(host.Called("ClearMovingItem"));
    const auto& got = peer.Messages();
    // One message for the merge and one for the swap. The refused drop onto the unloaded item sent
    // nothing.
    ASSERT_EQ(got.size(), 2u);
    CBaseMessage merge;
    merge.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    EXPECT_EQ(merge.GetId(), 1602129);
    CMSG_CLIENT_UPDATE_ITEM_INDEX index;
    EXPECT_EQ(RequestPeer::Decode(got[1], index), 1602008);
    // Only the ring, guid 4, is reported with its new cell; the sword in the hand has no cell to
    // report yet.
    EXPECT_EQ(index.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{4, 11}}));
}

TEST_F(BagCells, RightClickRoutes) {
    Put(10, kHpPotion, 1);
    // With the storage open on a full page, the click ends at the message box, and the potion is
    // still there for the next step.
    host.storageShown = true;
    host.storageFull = true;
    bag->OnItemRightClick(10);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"当前仓库页已满！"});
    host.storageShown = false;
    RequestPeer peer(1);
    bag->OnItemRightClick(10);  // hero present, right-click use off: to the hero bag
    // The script dialog is asked first. The fake leaves the item in the cell, so the click goes on
    // to the hero bag.
    EXPECT_TRUE(host.Called("ToScriptDlg 10"));
    EXPECT_FALSE(bag->m_items[10].IsValid());
    CMSG_CLIENT_MOVEITEM move;
    ASSERT_EQ(peer.Messages().size(), 1u);
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], move), 1602136);
    // No particular hero bag cell is asked for.
    EXPECT_EQ(move.m_nIndex, -1);

    Put(11, kHpPotion, 2);
    // The setting is still off, so the use below comes from the missing hero alone.
    g_pHeroInfo->m_bHeroExists = 0;  // no hero: used
    host.frameTime = 5000;
    host.restoreTime = 4600;         // a carried item went back 400 ms ago: nothing
    bag->BagRightClickEvent(11, 0);
    EXPECT_FALSE(host.Called("Use 11 slot -1"));
    // Now exactly 500 ms have passed, which the strict comparison lets through.
    host.restoreTime = 4500;
    bag->BagRightClickEvent(11, 0);
    EXPECT_TRUE(host.Called("Use 11 slot -1"));
    // The accepted use also forgets the restore time, so it cannot hold back later clicks.
    EXPECT_EQ(host.restoreTime, 0u);
    Carry(MakeItem(kRing, 9), 0, 30);
    bag->BagRightClickEvent(11, 0);
    // With a ring in the hand the right click restores it instead of using the potion under the
    // pointer.
    EXPECT_TRUE(host.Called("RestoreMovingItem"));
}

TEST_F(BagCells, SortChecksPagesAndWindows) {
    // Two blocking windows are open but one box is expected, because the check stops at the first
    // hit.
    host.blockWindows["寄售交易"] = true;
    host.blockWindows["邮件-列表"] = true;
    EXPECT_FALSE(bag->CanSortBag());
    EXPECT_EQ(host.boxes, std::vector<std::string>{"目前无法整理背包！"});
    // The windows are still open here, so this also shows that the vending message comes before
    // theirs.
    host.vending = true;
    EXPECT_FALSE(bag->CanSortBag());
    EXPECT_EQ(host.boxes.back(), "正在摆摊中，无法整理背包！");
    host.vending = false;
    host.blockWindows.clear();
    // Goes through the same check, which is why vending and the windows had to be cleared first.
    bag->SendRefreshBag();
    EXPECT_TRUE(bag->m_sortPending);
    EXPECT_TRUE(host.Called("BagRefresh 1"));
    // Without a local player the sort is refused before the stall and window checks are reached.
    host.localPlayer = false;
    EXPECT_FALSE(bag->CanSortBag());

    RequestPeer peer(1);
    bag->SendAddBagPages(3);
    CMSG_CLIENT_CUSTOMBTN pages;
    ASSERT_EQ(peer.Messages().size(), 1u);
    EXPECT_EQ(RequestPeer::Decode(peer.Messages()[0], pages), 1602173);
    // The call above leaves the button out, so this is the default of SendAddBagPages.
    EXPECT_EQ(pages.m_nButton, 105);
    EXPECT_EQ(pages.m_vecParams, std::vector<std::string>{"3"});
}

TEST_F(BagCells, ScriptDialogBoxes) {
    Put(10, kScroll, 0x31);
    host.openDialog = 77;
    host.usefulBox = "材料";
    // The box itself fits, so the request is registered before the send fails. The next checks
    // show that it was withdrawn and the item kept.
    EXPECT_FALSE(bag->PutItemToScriptDlg(10, 10, 77, "材料"));  // no connection: put back
    EXPECT_TRUE(bag->m_items[10].IsValid());
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    // The right dialog with a box name the host does not accept: refused before any request is
    // made.
    EXPECT_FALSE(bag->PutItemToScriptDlg(10, 10, 77, "别的"));
    EXPECT_FALSE(bag->PutItemToScriptDlg(3, 3, 77, "材料"));  // quick bar
    // From here a connection exists, so the put that failed above now goes through.
    RequestPeer peer(2);
    EXPECT_TRUE(bag->PutItemToScriptDlg(10, 10, 77, "材料"));
    EXPECT_FALSE(bag->m_items[10].IsValid());
    // The way back: source 25 marks an item taken from a dialog box, and clicking a bag cell asks
    // the server for its return.
    Carry(MakeItem(kScroll, 0x32), 25, 0);
    bag->ClickItemByIndex(12, 0, 0, false);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_SCRIPTDLG_PUTITEM put;
    EXPECT_EQ(RequestPeer::Decode(got[0], put), 1603007);
    // The box name is compared in GBK, the form in which it is sent.
    EXPECT_EQ(std::make_tuple(put.m_nDlgId, put.m_strCtrlName, put.m_nItemId),
              std::make_tuple(uint64_t{77}, Utf8ToGbk("材料"), uint64_t{0x31}));
    CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM back;
    EXPECT_EQ(RequestPeer::Decode(got[1], back), 1603008);
    EXPECT_EQ(back.m_nItemId, 0x32u);
}

TEST_F(BagCells, GoldPickUpAndDrops) {
    bag->PickUpMoneyInBag(30, 40);
    EXPECT_EQ(host.carriedType, 42);
    EXPECT_TRUE(host.Called("At 30,40"));
    // With gold in the hand, the position plays no part.
    bag->PickUpMoneyInBag(0, 0);  // carried gold is put away
    EXPECT_EQ(host.carried, nullptr);
    bag->PickUpMoneyInBag(0, 0);  // (0, 0): at the mouse
    EXPECT_TRUE(host.Called("At 7,8"));
    // Puts the gold away so the drop checks start with an empty hand.
    bag->PickUpMoneyInBag(0, 0);
    EXPECT_EQ(host.carried, nullptr);

    Put(10, kBoundPotion, 1, 5).m_data.m_vecAttr.push_back(tagItemAttr{4, 1, 0});
    // The host would offer a number prompt for stacks. It is switched on so that the confirmation
    // for the bound stack of 5 shows the bound check coming first.
    host.dropCount = true;
    bag->DropItWithTips(10);  // bound: always the confirmation, even for a stack
    ASSERT_EQ(host.boxes.size(), 1u);
    // Only the start of the text is compared, since the rest depends on the item.
    EXPECT_EQ(host.boxes[0].rfind("confirm <", 0), 0u);
    host.confirmCancel();
    Put(11, kHpPotion, 2, 5);
    host.frameTime = 1000;
    bag->DropItWithTips(11);
    EXPECT_EQ(host.boxes.back(), "number 输入需要丢弃的物品数量：");
    // A count below 1 is turned down with a message, and no drop may be left pending after it.
    host.numberOk("0");
    EXPECT_EQ(host.boxes.back(), "丢弃数量最低为1！");
    EXPECT_FALSE(items->PendingDrop(false).IsValid());
    // The stack of 5 can be split, which answers 2; empty cell 12 answers 0.
    EXPECT_EQ(bag->IsCanSplite(11), 2);
    EXPECT_EQ(bag->IsCanSplite(12), 0);
}

}  // namespace

namespace {

// Stands in for the tip window and keeps, for each tip shown, the three template ids and the three
// compare marks. An absent comparison is stored as -1, so it cannot be taken for a real id.
struct BagTipRecorder : ItemTipWindowFake {
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override {
        shown.push_back({tip.m_nIconTemplateId, compare1 != nullptr ? compare1->m_nIconTemplateId : -1,
                         compare2 != nullptr ? compare2->m_nIconTemplateId : -1});
        marks.push_back({tip.m_nCompareMark, compare1 != nullptr ? compare1->m_nCompareMark : -1,
                         compare2 != nullptr ? compare2->m_nCompareMark : -1});
    }
    void Hide() override {}
    std::vector<std::array<int32_t, 3>> shown;
    std::vector<std::array<int32_t, 3>> marks;  // compare marks: 2 left of a pair, 3 right
};

TEST_F(BagCells, TipComparesBothWornRings) {
    BagTipRecorder window;
    // The window is a local object, so it is taken out again at the end of the test, before it
    // goes out of scope.
    items->SetTipWindows(&window, nullptr);
    values.SetBool("CXX-基础-装备比较", true);
    Put(10, kRing, 1);
    // Two worn rings, so the tip for the ring in the bag has to bring both as comparisons.
    g_EquipItems[7] = MakeItem(kRing, 7);
    g_EquipItems[8] = MakeItem(kRing, 8);
    bag->ShowItemInfoByIndex(10);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], (std::array<int32_t, 3>{kRing, kRing, kRing}));
    // The bag's ring itself has mark 0; the worn ones are marked 2 and 3, in the order of slots 7
    // and 8.
    EXPECT_EQ(window.marks[0], (std::array<int32_t, 3>{0, 2, 3}));
    bag->ShowItemInfoByIndex(11);  // an empty cell: no tip
    EXPECT_EQ(window.shown.size(), 1u);
    items->SetTipWindows(nullptr, nullptr);
}

}  // namespace
