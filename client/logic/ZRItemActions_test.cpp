// Item actions: stack merges and their refusal, item drops and their answers,
// gold drops, the talisman and refill requests and the item sounds. Requests
// are read back by a loopback game peer.
#include "ItemTestSupport.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "core/ZRText.h"
#include "settings/ZRSettings.h"

namespace {

using namespace itemtest;

using ItemMerge = ItemFixture;
using ItemDrop = ItemFixture;
using ItemSound = ItemFixture;

// The limit is pinned from both sides: 70 + 30 is accepted and 71 + 30 refused. The other refused
// rows each break a different rule while their sums stay small.
TEST_F(ItemMerge, MergeRules) {
    struct Case {
        const char* what;
        int32_t receivingTemplate, receivingCount;
        int32_t mergedTemplate, mergedCount;
        bool accepted;
    } cases[] = {
        {"same template, sum below the maximum", kHpPotion, 40, kHpPotion, 30, true},
        {"sum equals the maximum", kHpPotion, 70, kHpPotion, 30, true},
        {"one piece more than the maximum", kHpPotion, 71, kHpPotion, 30, false},
        {"bound and unbound", kHpPotion, 1, kBoundPotion, 1, false},
        {"other template", kHpPotion, 1, kMpPotion, 1, false},
        {"receiver not stackable", kSword, 1, kSword, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Local items, placed in no container. SendItemSumCount works on the references it is
        // given, so the bag is not needed to check the rules.
        CGameItem receiving = MakeItem(c.receivingTemplate, 1, c.receivingCount);
        CGameItem merged = MakeItem(c.mergedTemplate, 2, c.mergedCount);
        EXPECT_EQ(items->SendItemSumCount(0, receiving, merged), c.accepted);
        EXPECT_EQ(receiving.m_data.m_nCount, c.accepted ? c.receivingCount + c.mergedCount : c.receivingCount);
        // Id 1 is the receiver's, the key of the record. A refused merge must leave no record
        // behind, or a later failure would reset a count that was never raised.
        EXPECT_EQ(items->FindPendingMerge(1) != nullptr, c.accepted);
        items->OnSumCountFail(1, true);  // clears the record for the next case
    }
}

// Follows one merge through its refusal twice over: first between two bag cells, then with the
// merged stack on the mouse, where the flag decides whether it is put back.
TEST_F(ItemMerge, ARefusalRestoresBothCountsAndTheCarriedItemOnlyWhenAsked) {
    bag->m_items[6] = MakeItem(kHpPotion, 10, 40);
    bag->m_items[7] = MakeItem(kHpPotion, 11, 25);
    RequestPeer peer(1);
    ASSERT_TRUE(items->SendItemSumCount(0, bag->m_items[6], bag->m_items[7]));
    // 40 + 25 shows at once, before any answer: the client does not wait for the server to raise
    // the receiver.
    EXPECT_EQ(bag->m_items[6].m_data.m_nCount, 65);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_ITEMSUMCOUNT body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602129);
    // The receiver goes out as the source id and the merged stack as the destination id. Swapping
    // them would still compile, so both are checked.
    EXPECT_EQ(body.m_nSrcItemId, 10u);
    EXPECT_EQ(body.m_nDstItemId, 11u);
    EXPECT_EQ(body.m_nValue, 0);
    // With the count at 0, the 25 expected below can only come from the saved record.
    bag->m_items[7].m_data.m_nCount = 0;  // the client had taken it away meanwhile
    items->OnSumCountFail(10, false);
    EXPECT_EQ(bag->m_items[6].m_data.m_nCount, 40);
    EXPECT_EQ(bag->m_items[7].m_data.m_nCount, 25);
    // The first failure erased the record, so this call returns early and the count stays at 40.
    items->OnSumCountFail(10, false);  // a second failure finds nothing
    EXPECT_EQ(bag->m_items[6].m_data.m_nCount, 40);

    // The merged stack carried with the mouse (storage container).
    g_ItemList[0] = MakeItem(kHpPotion, 20, 5);
    CGameItem carried = MakeItem(kHpPotion, 21, 5);
    // The host holds the address of this very object, which SendItemSumCount compares with the
    // merged item before it hides the icon.
    host.carried = &carried;
    // No peer reads from here on. The merge still returns true, and only its local effects on the
    // stack and the icon are checked.
    SetItemRequestSocket(nullptr);
    ASSERT_TRUE(items->SendItemSumCount(1, g_ItemList[0], carried));
    EXPECT_TRUE(host.Called("HideIcon"));
    // The true case runs first, while RestoreMovingItem has not been called yet; in the other
    // order the check for its absence would prove nothing.
    items->OnSumCountFail(20, true);  // first field 0: not put back
    EXPECT_FALSE(host.Called("RestoreMovingItem"));
    EXPECT_TRUE(host.Called("ShowIcon"));
    EXPECT_EQ(g_ItemList[0].m_data.m_nCount, 5);
    // The same pair can be merged again because the failure brought the receiver back to 5 and
    // erased its record.
    ASSERT_TRUE(items->SendItemSumCount(1, g_ItemList[0], carried));
    items->OnSumCountFail(20, false);
    EXPECT_TRUE(host.Called("RestoreMovingItem"));
}

// Each row starts from a pending stack of 20 with id 60, so a number up to 20 is sent as typed and
// 25 becomes 0. Text without a positive number sends nothing and returns the item.
TEST_F(ItemDrop, DropCountEntryAndTheDropRequests) {
    struct Case {
        const char* text;
        bool hero;
        bool sent;
        int16_t count;
    } cases[] = {
        {"3", false, true, 3},
        {"25", false, true, 0},  // above the stack: the whole stack (0)
        {"7", true, true, 7},
        {"0", false, false, 0},
        {"-4", false, false, 0},
        {"abc", true, false, 0},
        {"12x", false, true, 12},  // the leading number
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.boxes.clear();
        items->PendingDrop(c.hero) = MakeItem(kHpPotion, 60, 20);
        // The argument is the number of requests expected: one for an accepted entry, none for a
        // refused one.
        RequestPeer peer(c.sent ? 1 : 0);
        items->OnDropCountEntered(c.text, c.hero);
        if (!c.sent) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0], "丢弃数量最低为1！");
            EXPECT_FALSE(items->PendingDrop(c.hero).IsValid());  // returned
            EXPECT_TRUE(c.hero ? ZRItem::FindHeroBagItem(60) != nullptr : bag->FindItemById(60) != nullptr);
            // The returned item has to leave its bag again, or the next refused row could find
            // this one's id 60 and pass without a return of its own.
            if (c.hero)
                ZRItem::RemoveFromHeroBag(60);
            else
                bag->RemoveItemById(60);
            continue;
        }
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_DROPITEM body;
        // The two sides use different request numbers but the same body, so the number alone shows
        // that the hero flag was followed.
        EXPECT_EQ(RequestPeer::Decode(got[0], body), c.hero ? 1602144 : 1602014);
        EXPECT_EQ(body.m_nCount, c.count);
        // The name travels in GBK while the client keeps UTF-8, so the expected text is converted
        // before comparing.
        EXPECT_EQ(body.m_strItemName, Utf8ToGbk("金创药"));
        EXPECT_EQ(body.m_nItemId, 60u);
        EXPECT_TRUE(items->IsDropping(60));
        // Only the id needs forgetting. The pending record is still filled after a request, and
        // the next row that uses this side overwrites it.
        items->ForgetPendingDrop(60);
    }
}

// The drop question of the bag's drop and of the map's (the map asks the count
// only of an item carried from a slot), and what each answer does.
TEST_F(ItemDrop, TheDropQuestionAndItsAnswers) {
    // The rows follow the order of the branches in AskPendingDrop. The bound stack shows that the
    // confirmation wins over the count question; the later rows each switch off one condition of
    // the count question and expect an immediate drop.
    struct Case {
        const char* what;
        int32_t templateId, count;
        bool bound, dropCount, mayAskCount;
        const char* box;  // nullptr: dropped whole at once
    } cases[] = {
        {"bound", kBoundPotion, 1, true, true, true, "confirm <金创药(绑)/FCOLOR=249> 为绑定物品，丢弃后摧毁，是否丢弃？"},
        {"bound stack", kBoundPotion, 5, true, true, true, "confirm <金创药(绑)/FCOLOR=249> 为绑定物品，丢弃后摧毁，是否丢弃？"},
        {"stack", kHpPotion, 5, false, true, true, "number 输入需要丢弃的物品数量："},
        {"stack carried from no slot", kHpPotion, 5, false, true, false, nullptr},
        {"stack, count option off", kHpPotion, 5, false, false, true, nullptr},
        {"one of a stackable", kHpPotion, 1, false, true, true, nullptr},
        {"not stackable", kRing, 1, false, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.boxes.clear();
        host.dropCount = c.dropCount;
        CGameItem item = MakeItem(c.templateId, 61, c.count);
        if (c.bound) item.m_data.m_vecAttr.push_back(tagItemAttr{4, 1, 0});
        items->PendingDrop(false) = item;
        items->AskPendingDrop(false, c.mayAskCount);
        // Without a box the request has already gone out when the call returns, so the id is
        // listed as dropping. With a box nothing may be sent until it is answered.
        if (c.box == nullptr) {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_TRUE(items->IsDropping(61));
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0], c.box);
            EXPECT_FALSE(items->IsDropping(61));
        }
        // Both traces of the row are removed: the id in the dropping list and the item in the
        // pending record. Neither removal covers the other.
        items->ForgetPendingDrop(61);
        items->PendingDrop(false).Clear();
    }
    // The confirmation's OK drops the whole item; cancelling either box puts it back.
    CGameItem bound = MakeItem(kBoundPotion, 62, 3);
    bound.m_data.m_vecAttr.push_back(tagItemAttr{4, 1, 0});
    // This part uses the hero's side, so the callback must also have kept the flag: with the wrong
    // one it would find the other record empty.
    items->PendingDrop(true) = bound;
    items->AskPendingDrop(true, true);
    ASSERT_TRUE(host.confirmOk);
    host.confirmOk();
    EXPECT_TRUE(items->IsDropping(62));
    items->ForgetPendingDrop(62);
    items->PendingDrop(true).Clear();
    for (const bool stack : {false, true}) {
        SCOPED_TRACE(stack ? "number box" : "confirmation");
        // Both kinds of box leave their cancel callback in this one member. It is emptied first,
        // so the assertion below cannot pass on the callback of the previous round.
        host.confirmCancel = nullptr;
        CGameItem kept = stack ? MakeItem(kHpPotion, 63, 5) : bound;
        // The bound copy came with id 62. Giving both items 63 lets the checks after the cancel
        // serve both rounds.
        kept.m_data.m_nGuid = 63;
        items->PendingDrop(false) = kept;
        items->AskPendingDrop(false, true);
        ASSERT_TRUE(host.confirmCancel);
        host.confirmCancel();
        EXPECT_FALSE(items->PendingDrop(false).IsValid());
        // Cancelling must do three things: empty the record, put the item into the bag and leave
        // no id in the dropping list.
        EXPECT_NE(bag->FindItemById(63), nullptr);
        EXPECT_FALSE(items->IsDropping(63));
        bag->RemoveItemById(63);
    }
}

TEST_F(ItemDrop, ConfirmationsRefusalsAndTheChatLine) {
    ZRSettings settings;
    // The address is kept, not a copy: switching the option further down takes effect without
    // another SetSettings.
    items->SetSettings(&settings);
    settings.m_setupJson.bag.drop_overlap_tips = true;
    host.frameTime = 4242;
    // Part of a stack in the bag.
    bag->m_items[8] = MakeItem(kHpPotion, 70, 10);
    // The item lies in a bag cell and not in the pending record. 4 out of 10 leaves 6, and the
    // chat line names the 4 dropped.
    items->OnDropSuccess(70, 4, false);
    EXPECT_EQ(bag->m_items[8].m_data.m_nCount, 6);
    // The frame time set above comes back as the last drop time.
    EXPECT_EQ(items->GetLastDropTime(), 4242u);
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0], "丢弃叠加物品[金创药]的数量4");
    EXPECT_EQ(host.chatBack[0], (ItemColour{220, 0, 0, 255}));
    EXPECT_TRUE(host.Called("RefreshBagWindow"));
    // The whole stack: the old count is reported.
    items->OnDropSuccess(70, 6, false);
    EXPECT_FALSE(bag->m_items[8].IsValid());
    EXPECT_EQ(host.chat.back(), "丢弃叠加物品[金创药]的数量6");
    // Not stackable: no line.
    bag->m_items[9] = MakeItem(kSword, 71);
    // A dropped count of 0 means the whole item. The cell is emptied, but a sword lacks the stack
    // attribute, so the chat stays at two lines.
    items->OnDropSuccess(71, 0, false);
    EXPECT_EQ(host.chat.size(), 2u);
    // The option off: no line.
    settings.m_setupJson.bag.drop_overlap_tips = false;
    bag->m_items[9] = MakeItem(kHpPotion, 72, 3);
    items->OnDropSuccess(72, 0, false);
    EXPECT_EQ(host.chat.size(), 2u);
    // Hero side, the item only in the pending record: the rest goes back.
    settings.m_setupJson.bag.drop_overlap_tips = true;
    items->PendingDrop(true) = MakeItem(kHpPotion, 73, 9);
    // Found in no cell of the hero's bag, so the pending record is used: 2 of 9 are dropped and
    // the remaining 7 are added to the hero's bag.
    items->OnDropSuccess(73, 2, true);
    ASSERT_NE(ZRItem::FindHeroBagItem(73), nullptr);
    // An empty cell's reset id (0) names no item.
    EXPECT_EQ(ZRItem::FindHeroBagItem(0), nullptr);
    EXPECT_EQ(ZRItem::FindHeroBagItem(73)->m_data.m_nCount, 7);
    EXPECT_EQ(host.chat.back(), "英雄丢弃叠加物品[金创药]的数量2");
    // An unknown id: nothing.
    const size_t lines = host.chat.size();
    // Neither the bag nor the pending record holds id 74, so the answer ends before the chat line.
    items->OnDropSuccess(74, 1, false);
    EXPECT_EQ(host.chat.size(), lines);
    // A refusal gives the pending item back and forgets its id.
    items->PendingDrop(false) = MakeItem(kRing, 75);
    // No request was sent here, so the id is listed by hand; otherwise the check that the refusal
    // forgets it would hold from the start.
    items->AddDroppingId(75);
    items->OnDropRefused(false);
    EXPECT_NE(bag->FindItemById(75), nullptr);
    EXPECT_FALSE(items->IsDropping(75));
    EXPECT_FALSE(items->PendingDrop(false).IsValid());
    // The settings are a local of this test, so the pointer has to be taken back before they go
    // out of scope.
    items->SetSettings(nullptr);
}

TEST_F(ItemDrop, GoldDropAsksAnAmountWithinTheGold) {
    items->SetCurrencyName(2, "铜钱");
    items->AskDropGold();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "输入你想扔掉铜钱的数量");
    ASSERT_TRUE(host.numberOk);
    // Set only after the box is open, which works because the callback reads the gold when a
    // number is entered.
    host.gold = 500;
    // The gold is 500, so 501 is the first amount refused as too much. The long number fits in 64
    // bits and is stopped by the same comparison.
    struct Case {
        const char* text;
        const char* box;  // null: sent
    } cases[] = {
        {"0", "丢弃数量至少为1！"},
        {"-3", "丢弃数量至少为1！"},
        {"501", "你没有那么多金币！"},
        {"99999999999", "你没有那么多金币！"},
    };
    for (const Case& c : cases) {
        host.boxes.clear();
        host.numberOk(c.text);
        ASSERT_EQ(host.boxes.size(), 1u) << c.text;
        EXPECT_EQ(host.boxes[0], c.box);
    }
    RequestPeer peer(1);
    host.boxes.clear();
    // Exactly the whole gold is accepted. The callback is the one stored when the box opened, used
    // again after the refused entries.
    host.numberOk("500");
    EXPECT_TRUE(host.boxes.empty());
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_DROPGOLD body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602026);
    EXPECT_EQ(body.m_nGold, 500);
}

TEST_F(ItemDrop, HeldItemForTheMapDrop) {
    const CGameItem carried = MakeItem(kScroll, 80, 4);
    host.carried = &carried;
    // Container 0 selects the player's side. The carried item is const here, so the pending record
    // can only be a copy of it.
    items->HoldCarriedItem(0);
    EXPECT_EQ(items->PendingDrop(false).m_data.m_nGuid, 80u);
    items->ReturnPendingDrop(false);
    EXPECT_NE(bag->FindItemById(80), nullptr);
    items->SetNextDropTime(1234);
    EXPECT_EQ(items->GetNextDropTime(), 1234u);
}

TEST_F(ItemDrop, TalismanAndRefillRequests) {
    zrtest::ManualClock clock(50'000);
    bag->m_items[12] = MakeItem(kAmulet, 90, 1, 12);
    bag->m_items[13] = MakeItem(kReplenisher, 91, 1, 13);
    // Four calls follow but only two requests are expected: the repeated wear and the refill with
    // a ring must both stop before sending.
    RequestPeer peer(2);
    EXPECT_TRUE(items->WearAmuletFromBag(12));
    EXPECT_FALSE(items->WearAmuletFromBag(12));  // already pending
    const CGameItem gourd = MakeItem(kGourd, 92);
    // The ring has no replenisher attribute, so the call returns before its sounds; the sound list
    // checked below would otherwise be longer.
    EXPECT_FALSE(items->ReplenishItem(gourd, 13, MakeItem(kRing, 93), 0, 0));
    EXPECT_TRUE(items->ReplenishItem(gourd, 13, bag->m_items[13], 5, 0));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_TAKEITEM wear;
    EXPECT_EQ(RequestPeer::Decode(got[0], wear), 1602018);
    // The wear request names the slot to fill, the constant 9, and not bag cell 12, which stays in
    // the client's request record.
    EXPECT_EQ(wear.m_nSlot, 9);
    EXPECT_EQ(wear.m_nItemId, 90u);
    EXPECT_EQ(wear.m_strItemName, Utf8ToGbk("护身符"));
    CMSG_CLIENT_ITEM_REPLENISHES refill;
    EXPECT_EQ(RequestPeer::Decode(got[1], refill), 1602199);
    // The value sent is the bag cell 13. The 5 passed as the second value is not in the message
    // and is looked up in the request record at the end.
    EXPECT_EQ(refill.m_nValue, 13);
    EXPECT_EQ(refill.m_byFlag, 0);
    EXPECT_EQ(refill.m_nItemId, 91u);
    EXPECT_EQ(refill.m_strText, Utf8ToGbk("灵泉"));
    // Both sounds belong to the one accepted refill, which plays the replenisher and then its
    // copy. Wearing the talisman adds none.
    EXPECT_EQ(host.sounds, (std::vector<int32_t>{118, 118}));
    ASSERT_NE(items->FindItemRequest(91, 0), nullptr);
    EXPECT_EQ(items->FindItemRequest(91, 0)->m_nTarget, 5);
}

TEST_F(ItemSound, SoundsByItemType) {
    ItemTemplateStore& store = ItemTemplates();
    // Arm rings named with 手镯 / 手套 give 117, a plain one 114.
    struct Case {
        int32_t templateId;
        int32_t sound;
    } cases[] = {
        {kHpPotion, 108},  // a consumable with EIAT_ADDHP (514, inside 512..522)
        {kRepairWater, 118},  // a consumable without any of them
        {kSword, 111}, {kBracelet, 117}, {kGlove, 117}, {kRing, 113}, {kScroll, 118}, {kAmulet, 118},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZRItem::GetItemSoundId(MakeItem(c.templateId, 1)), c.sound) << c.templateId;
    }
    // A default item has no template, which takes the early return and not the default case of the
    // switch.
    EXPECT_EQ(ZRItem::GetItemSoundId(CGameItem()), 118);
    EXPECT_EQ(ZRItem::GetItemSoundId(MakeItem(kReplenisher, 1)), 118);
    // A plain arm ring.
    tagItemTemplate plain = *store.Find(kBracelet);
    // A copy of the bracelet's template under a new id keeps the type, so the name is the only
    // thing that can change the sound from 117 to 114.
    plain.m_nId = 2100;
    plain.m_strName = "青铜臂环";
    store.Records().push_back(plain);
    // Run after the record is added and before MakeItem asks for id 2100, so that the lookup by id
    // can find the new template.
    store.Rebuild();
    EXPECT_EQ(ZRItem::GetItemSoundId(MakeItem(2100, 1)), 114);
    ZRItem::PlayHeroUseSound(1);
    ZRItem::PlayHeroUseSound(0);
    // Only the two hero sounds are listed: GetItemSoundId works out a number and plays nothing.
    // Kind 1 gives 107 and any other kind 118.
    EXPECT_EQ(host.sounds, (std::vector<int32_t>{107, 118}));
}

}  // namespace
