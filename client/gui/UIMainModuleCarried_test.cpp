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
#include "gui/MainScreenHostFake.h"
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

class CarriedGame : public MainScreenHostFake {
public:
    bool GetFrameTime(uint32_t& t) override {
        t = frame;
        return true;
    }
    bool GetMapPointer(float& x, float& y) override {
        x = 100, y = 60;
        return true;
    }
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        return ::SendGameMessage(id, &objectId, body);
    }
    uint32_t frame = 7000;
};

class CarriedScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        SetMainScreenHost(&game);
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        s.engine.m_pSettings = &settings;
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        module->retain();
        ItemTemplates().Records().resize(1);
        ItemTemplates().Records()[0].m_nId = 1;
        ItemTemplates().Records()[0].m_strName = "金创药";
        ItemTemplates().Records()[0].m_strShowName = "金创药";
        ItemTemplates().Rebuild();
        protection->m_bag.m_items.resize(46);
        UIMainModule::s_nPutBackSlot = -1;
    }
    void TearDown() override {
        ItemTemplates().Clear();
        for (CGameItem& item : g_EquipItems) item = CGameItem();
        for (CGameItem& item : g_EquipItemsSecond) item = CGameItem();
        for (CGameItem& item : g_HeroItems) item = CGameItem();
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        s.engine.m_pSettings = nullptr;
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        s.Stop();
    }
    CGameItem Potion(uint64_t id, int32_t count = 1) {
        CGameItem item(1);
        item.m_data.m_nGuid = id;
        item.m_data.m_nCount = count;
        item.m_data.m_vecAttr.push_back({0, 1, 0});  // stacks
        return item;
    }
    int BagCopies(uint64_t id) const {
        int n = 0;
        for (const CGameItem& item : protection->m_bag.m_items)
            if (item.IsValid() && item.m_data.m_nGuid == id) ++n;
        return n;
    }

    zrtest::DialogStage s{"carried"};
    CarriedGame game;
    ZRSettings settings;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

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

    // Storage: slot 53 is cell 3 of page 1; the storage record still holds it.
    UIItemComp* storageSlot = slotOf(1);
    ASSERT_TRUE(protection->m_storage.m_slots[1].Set(3, storageSlot));
    CGameItem* stored = ZRStorage::GetContainerItem(1, 53);
    ASSERT_NE(stored, nullptr);
    *stored = Potion(id + 1);
    carryBack(1, 53);
    EXPECT_EQ(storageSlot->GetItem(), stored);
    EXPECT_EQ(BagCopies(id), 0);
    carryBack(1, 10000);  // beyond the pages: nothing
    EXPECT_EQ(BagCopies(id), 0);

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

// ---- the party panel and the hero portrait (same screen) ----

TEST_F(CarriedScreen, TheLeaderConfirmsRemovingTheMemberOfTheRow) {
    const char* names[] = {"甲", "乙", "丙"};
    for (const char* name : names) {
        tagGroupMember member;
        const std::string gbk = Utf8ToGbk(name);
        std::snprintf(member.m_body.m_szName, sizeof(member.m_body.m_szName), "%s", gbk.c_str());
        protection->m_team.m_vecMembers.push_back(member);
    }
    for (int32_t row : {-1, 3}) {
        UIMessageBoxWnd::CloseCurrent();
        module->LeaderDeleteTeamMemberAt(row);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr) << row;
    }
    module->LeaderDeleteTeamMemberAt(1);
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "是否删除队员：乙");
    EXPECT_TRUE(box->m_okCallback);
    UIMessageBoxWnd::CloseCurrent();
    module->MemberQuitTeam();
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "是否退出编组？");
    EXPECT_TRUE(UIMessageBoxWnd::GetCurrent()->m_okCallback);
}

TEST_F(CarriedScreen, HeroIconNumberAndAttackModeText) {
    EXPECT_EQ(UIMainModule::HeroIconPath(2, 1), "Image/HeroIcon/HeroIcon_7.webp");
    EXPECT_EQ(UIMainModule::HeroIconPath(0, 0), "Image/HeroIcon/HeroIcon_0.webp");
    module->SetAttackMode("和平");
    EXPECT_EQ(module->GetAttackMode(), "和平");
    // The no-op methods stay no-ops.
    module->SetPmpState(3);
    module->CompAttrOfChar("攻击", 1, 2);
    module->RefreshListTeamInfo();
    module->SetLingshouEnergy(4, 9);
    EXPECT_EQ(module->m_nLingshouEnergyMax, 9);
    module->SetTreasureTime(5);
    EXPECT_GT(module->m_tTreasureTime, 1600000000);
}

// ---- the person menu's guild actions (same screen) ----

TEST_F(CarriedScreen, ThePersonMenuExpelsTheMemberOfTheItemOrTheNamedOne) {
    UIContexMenu* menu = module->UIGet_PlayerMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(module->UIGet_PlayerMenu(), menu);
    EXPECT_EQ(menu->name, "UIContexMenu");
    size_t kept = 0;
    for (fairygui::GObject* w : module->Windows()) kept += w == menu ? 1 : 0;
    EXPECT_EQ(kept, 1u);

    ZRGuild& guild = protection->m_guild;
    guild.m_vecMembers.resize(3);
    const char* const names[] = {"张三", "李四", "王五"};
    for (size_t i = 0; i < 3; ++i) {
        guild.m_vecMembers[i].guid = 11 * (i + 1);
        const std::string gbk = Utf8ToGbk(names[i]);
        std::copy(gbk.begin(), gbk.end(), guild.m_vecMembers[i].szPlayerName.begin());
    }
    {
        itemtest::RequestPeer peer(1);
        menu->DeleteMember(0);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "是否确认将 张三 开除出行会？");
        // The id is the one chosen when the item was clicked.
        guild.m_vecMembers[0].guid = 99;
        box->onClickOK();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_GUILDDELMEMBER body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1602100);
        EXPECT_EQ(body.m_nMemberId, 11u);
    }
    // A member given by name: the pending pair, its id read as a decimal number.
    struct Case {
        const char* id;
        bool asks;
    } cases[] = {{"12345", true}, {"", false}, {"12a", false}, {"-1", false}, {"18446744073709551616", false},
                 {"18446744073709551615", true}};
    for (const Case& c : cases) {
        UIMessageBoxWnd::CloseCurrent();
        guild.m_strCurMemberName = "赵六";
        guild.m_strCurMemberId = c.id;
        menu->DeleteMember(7);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        EXPECT_EQ(box != nullptr, c.asks) << c.id;
        if (box != nullptr) EXPECT_EQ(box->GetText(), "是否确认将 赵六 开除出行会？");
    }
    {
        UIMessageBoxWnd::CloseCurrent();
        itemtest::RequestPeer peer(1);
        guild.m_strCurMemberId = "12345";
        menu->DeleteMember(-1);
        ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
        UIMessageBoxWnd::GetCurrent()->onClickOK();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_GUILDDELMEMBER body;
        itemtest::RequestPeer::Decode(got[0], body);
        EXPECT_EQ(body.m_nMemberId, 12345u);
    }
    // The member menu: shown with its two items carrying the index, then hidden.
    UIMessageBoxWnd::CloseCurrent();
    menu->ToggleForMember("王五", 2);
    EXPECT_TRUE(menu->isShowing());
    EXPECT_EQ(menu->GetTitleText(), "王五");
    if (fairygui::GList* list = menu->GetItemList()) {
        ASSERT_EQ(list->numChildren(), 2);
        EXPECT_EQ(list->getChildAt(0)->getText(), "删除成员");
        EXPECT_EQ(list->getChildAt(1)->getText(), "修改职位");
        EXPECT_EQ(list->getChildAt(1)->getTag(), 2);
    }
    menu->ToggleForMember("王五", 2);
    EXPECT_FALSE(menu->isShowing());
    if (fairygui::GList* list = menu->GetItemList()) EXPECT_EQ(list->numChildren(), 0);
    // Hiding empties the title and the pending pair.
    menu->SetTitleText("王五");
    menu->show();
    menu->hideImmediately();
    EXPECT_EQ(menu->GetTitleText(), "");
    EXPECT_EQ(guild.m_strCurMemberName, "");
    EXPECT_EQ(guild.m_strCurMemberId, "");
}

// ---- the assistant options window (same screen) ----

TEST(RainWindowNames, EnemyListsSplitAtLineFeedsAndCommas) {
    EXPECT_EQ(ZRRainWnd::SplitNameList("甲,乙\n\n丙,"), (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ(ZRRainWnd::SplitNameList(""), std::vector<std::string>{});
    EXPECT_EQ(ZRRainWnd::SplitNameList(",,\n"), std::vector<std::string>{});
    EXPECT_EQ(ZRRainWnd::SplitNameList("a b"), std::vector<std::string>{"a b"});
}

TEST_F(CarriedScreen, TheAssistantWindowOpensOnlyWhenEnabledAndGranted) {
    ValueSystem values;
    values.RegisterDefaults();
    ZRRainWnd* wnd = module->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(module->UIGet_Rain(), wnd);
    EXPECT_EQ(wnd->name, "ZRRainWnd");
    // Off in the set-up file: the notice, and nothing opens.
    module->ShowRainWnd(-1);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "功能未开启！");
    EXPECT_FALSE(wnd->isShowing());
    UIMessageBoxWnd::CloseCurrent();
    settings.m_clientSetup.RainEnable = true;
    module->ShowRainWnd(1);  // not granted by the server yet
    EXPECT_FALSE(wnd->isShowing());
    UIMessageBoxWnd::CloseCurrent();
    protection->m_autoHunt.m_bAllowed = 1;
    module->ShowRainWnd(-1);
    EXPECT_TRUE(wnd->isShowing());
    module->ShowRainWnd(-1);
    EXPECT_FALSE(wnd->isShowing());
    module->ShowRainWnd(1);
    EXPECT_TRUE(wnd->isShowing());
    module->ShowRainWnd(0);
    EXPECT_FALSE(wnd->isShowing());
}

fairygui::GObject* RainChild(fairygui::GComponent* parent, fairygui::UIObjectKind kind, const std::string& name) {
    fairygui::GObject* child = fairygui::UIObjectFactory::newObject(kind);
    child->name = name;
    parent->addChild(child);
    return child;
}

TEST_F(CarriedScreen, TheAssistantControlsShowAndStoreTheirOptions) {
    ValueSystem values;
    values.RegisterDefaults();
    values.SetString("CXX-RAIN-仇人名单", "甲,乙\n丙", 1);
    settings.m_clientSetup.RainEnable = true;
    protection->m_autoHunt.m_bAllowed = 1;
    protection->m_autoHunt.m_bAutoPlayOpened = 1;
    // The layout by hand: the main page, the enemy panel and one sub-page.
    auto* pane = dynamic_cast<fairygui::GComponent*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::COMPONENT));
    auto* red = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "显示红字飘血"));
    auto* weapon = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "武器简装"));
    auto* enemies = dynamic_cast<fairygui::GComponent*>(RainChild(pane, fairygui::UIObjectKind::COMPONENT, "仇人名单"));
    auto* enemyBox = dynamic_cast<fairygui::GComponent*>(RainChild(enemies, fairygui::UIObjectKind::COMPONENT, "仇人输入"));
    auto* enemyInput = dynamic_cast<fairygui::GTextInput*>(RainChild(enemyBox, fairygui::UIObjectKind::INPUTTEXT, "输入"));
    auto* save = RainChild(enemies, fairygui::UIObjectKind::BUTTON, "保存");
    auto* pageBtn = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "挂机页面按钮"));
    auto* huntPage = dynamic_cast<fairygui::GComponent*>(RainChild(pane, fairygui::UIObjectKind::COMPONENT, "挂机页面"));
    auto* hunt = dynamic_cast<fairygui::GButton*>(RainChild(huntPage, fairygui::UIObjectKind::BUTTON, "自动挂机"));
    auto* basic = dynamic_cast<fairygui::GComponent*>(RainChild(huntPage, fairygui::UIObjectKind::COMPONENT, "基本设置详情"));
    RainChild(huntPage, fairygui::UIObjectKind::COMPONENT, "技能设置详情");
    values.SetInt("CXX-RAIN-施法距离", 6, 1);
    auto* physical = dynamic_cast<fairygui::GButton*>(RainChild(basic, fairygui::UIObjectKind::BUTTON, "物理攻击"));
    auto* countBox = dynamic_cast<fairygui::GComponent*>(RainChild(basic, fairygui::UIObjectKind::COMPONENT, "拾取数量设置"));
    auto* count = dynamic_cast<fairygui::GTextInput*>(RainChild(countBox, fairygui::UIObjectKind::INPUTTEXT, "输入"));
    ASSERT_TRUE(red && weapon && enemyInput && pageBtn && hunt && physical && count);
    for (fairygui::GButton* b : {red, weapon, pageBtn, hunt, physical}) b->setMode(fairygui::ButtonMode::CHECK);

    ZRRainWnd* wnd = module->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    wnd->setContentPane(pane);
    module->ShowRainWnd(1);
    ASSERT_TRUE(wnd->m_bInited);
    // Shown as stored (the defaults).
    EXPECT_TRUE(red->isSelected());
    EXPECT_FALSE(weapon->isSelected());
    EXPECT_TRUE(physical->isSelected());
    EXPECT_EQ(count->getText(), "3");
    EXPECT_EQ(enemyInput->getText(), "甲,乙\n丙");
    EXPECT_EQ(wnd->m_vecEnemyNames, (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_TRUE(pageBtn->isVisible());
    EXPECT_EQ(protection->m_skill.m_nCastDistance, 6) << "the skill page hands its cast distance to the skill service";

    // A main-page change is stored without a reload; a sub-page change reloads.
    weapon->setSelected(true);
    weapon->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(values.GetBool("CXX-RAIN-武器简装"));
    EXPECT_EQ(wnd->m_nReloads, 0);
    physical->setSelected(false);
    physical->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(values.GetBool("CXX-RAIN-使用物理攻击"));
    EXPECT_EQ(wnd->m_nReloads, 1);
    EXPECT_EQ(wnd->m_nLastReloadPage, 0);
    // A number field one level deeper stores without a reload.
    count->setText("12");
    count->dispatchEvent(fairygui::UIEventType::Submit);
    EXPECT_EQ(values.GetInt("CXX-RAIN-超过多少怪就停止拾取"), 12);
    EXPECT_EQ(wnd->m_nReloads, 1);
    // Saving the enemy list keeps the text and splits the names.
    enemyInput->setText("丁,戊\n\n己,");
    save->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(values.GetString("CXX-RAIN-仇人名单"), "丁,戊\n\n己,");
    EXPECT_EQ(wnd->m_vecEnemyNames, (std::vector<std::string>{"丁", "戊", "己"}));
    EXPECT_FALSE(enemies->isVisible());
    // The page switch shows and hides the auto-hunt page.
    pageBtn->setSelected(true);
    pageBtn->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(huntPage->isVisible());
    pageBtn->setSelected(false);
    pageBtn->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(huntPage->isVisible());
    // The hunt switch asks the server to start and stop hunting, with the
    // player's id as the hunt's own request carries it.
    struct RainPlayer : ZRActorObject {
        RainPlayer() : ZRActorObject(kKindHuman) { m_nObjectId = 4242; }
        void LoadLook() override {}
        void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    } player;
    ZRActorObject* const savedPlayer = std::exchange(g_pLocalPlayer, &player);
    itemtest::RequestPeer peer(2);
    hunt->setSelected(true);
    hunt->dispatchEvent(fairygui::UIEventType::Click);
    hunt->setSelected(false);
    hunt->dispatchEvent(fairygui::UIEventType::Click);
    g_pLocalPlayer = savedPlayer;
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CBaseMessage first, second;
    first.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    second.Attach(got[1].data(), static_cast<int32_t>(got[1].size()));
    EXPECT_EQ(first.GetId(), 1607001);
    EXPECT_EQ(second.GetId(), 1607002);
    EXPECT_EQ(first.GetObjectId(), 4242u);
    EXPECT_EQ(second.GetObjectId(), 4242u);
    protection->m_autoHunt.m_bAutoPlayOpened = 0;
}

}  // namespace
