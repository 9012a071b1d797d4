/*
 * Drives ZRDeal through its public methods and checks what reaches the outside. Time moves only
 * when a test sets host.frameTime or passes a tick to a reply. Results are read back from the item
 * records, the shared value table, the calls and boxes the host recorded, and the requests a
 * RequestPeer received. The reply handlers are called directly, so a test plays the server's part
 * itself.
 */
#include "logic/ZRDeal.h"

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "messages/MsgTrade.h"

using namespace shoptest;

namespace {

// The trade host with window sizes.
class DealHost : public TradeHost {
public:
    bool GetGameWindowSize(float& w, float& h) override {
        w = 1280;
        h = 720;
        return true;
    }
    // The bag has a size only while `bag` is true, which lets one host serve both the paired and
    // the single window placement. Any other name fails and leaves w and h untouched.
    bool GetBlockWindowSize(const std::string& name, float& w, float& h) override {
        if (name == "面对面交易") {
            w = 400, h = 300;
            return true;
        }
        if (name == "背包" && bag) {
            w = 300, h = 500;
            return true;
        }
        return false;
    }
    // Coordinates are cut to whole numbers and kept as text in call order, so a test compares
    // window, position and order in one go.
    void SetBlockWindowPos(const std::string& name, float x, float y) override {
        placed.push_back(name + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    // Hides nothing of the fixture's own `bag`, which is the item store; this one only says
    // whether the bag window reports a size.
    bool bag = true;
    std::vector<std::string> placed;
};

// Gives each test a new ZRDeal and a known start: no trade open and no gold entered on either
// side.
class DealTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&host);
        // These globals outlive the fixture, so a throttle time left by one test would block
        // requests in the next; TearDown clears it again for tests elsewhere.
        g_nReqGuardTime = 0;
        g_bDealIdle = 1;
        values.SetInt("TEMP-面对面交易-自己输入金币", 0);
        values.SetInt("TEMP-面对面交易-对方输入金币", 0);
    }
    void TearDown() override {
        g_nReqGuardTime = 0;
        TradeFixture::TearDown();
    }
    DealHost host;
    ZRDeal deal;
};

}  // namespace

// Four requests must arrive: the close at 10000, the close from OnDialogShow(0), the named request
// at 13999 and the unnamed one from OnDialogShow(-1). The close at 13999 comes 3999 ms after the
// first and the request at 16000 only 2001 ms after its predecessor, so both are dropped.
TEST_F(DealTest, CloseAndRequestThrottlesAndTheDialogOrders) {
    RequestPeer peer(4);
    host.frameTime = 10000;
    deal.SendCloseDeal();
    host.frameTime = 13999;
    deal.SendCloseDeal();  // within 4 s: nothing
    host.windows["面对面交易"] = true;
    deal.OnDialogShow(0);  // the next action time is reset first: sends at once
    deal.OnDialogShow(2);  // nothing
    host.windows["面对面交易"] = false;
    EXPECT_TRUE(deal.SendRequest("对手"));
    host.frameTime = 16000;
    EXPECT_FALSE(deal.SendRequest("对手"));  // within 3 s
    deal.OnDialogShow(-1);  // not open: the request time is reset and a request goes
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(SplitRequest(got[0]).id, 1602074);
    EXPECT_TRUE(SplitRequest(got[0]).body.empty());
    EXPECT_EQ(SplitRequest(got[1]).id, 1602074);
    CMSG_CLIENT_DEALTRY tryBody;
    EXPECT_EQ(RequestPeer::Decode(got[2], tryBody), 1602071);
    // Names are UTF-8 in the client and GBK in the request body.
    EXPECT_EQ(tryBody.m_strText, Utf8ToGbk("对手"));
    EXPECT_EQ(RequestPeer::Decode(got[3], tryBody), 1602071);
    EXPECT_EQ(tryBody.m_strText, "");
}

// The lock is taken even when nothing can be sent, and a second confirm sends nothing. It stops
// slot clicks and SetGold, but SendChangeDealGold does not look at it: 300 still goes out, while 0
// and -5 are dropped for not being positive.
TEST_F(DealTest, ConfirmLocksOnceAndThenRefusesItemsAndGold) {
    deal.SendDealOk();  // no socket: locked all the same
    EXPECT_EQ(deal.m_bLocked, 1);
    RequestPeer peer(1);
    deal.SendDealOk();
    deal.SendChangeDealGold(0);
    deal.SendChangeDealGold(-5);
    deal.SendChangeDealGold(300);
    CGameItem sword = MakeItem(kIronSword, 11);
    host.carried = &sword;
    deal.OnSlotClick(10);
    EXPECT_FALSE(deal.SetGold());
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"交易已锁定不能放入物品", "交易已锁定不能放入金币"}));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_DEALCHGGOLD gold;
    EXPECT_EQ(RequestPeer::Decode(got[0], gold), 1602075);
    EXPECT_EQ(gold.m_nGold, 300);
}

// A click at 5000 sends the item, leaves it pending and sets the next action time to 5000 + 200 =
// 5200, so the click at 5199 is ignored.
TEST_F(DealTest, OwnSlotClickSendsTheItemWithItsTemplateKey) {
    CGameItem potion = MakeItem(kSunWater, 21, 7);
    bag->m_items[8] = potion;
    host.carried = &potion;
    host.carriedSource = 0;
    host.carriedIndex = 8;
    host.frameTime = 5000;
    deal.OnSlotClick(3);  // the partner row: nothing
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    RequestPeer peer(1);
    deal.OnSlotClick(12);
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    EXPECT_EQ(deal.m_nNextActionTime, 5200u);
    CGameItem ring = MakeItem(kPlainRing, 22);
    host.carried = &ring;
    host.frameTime = 5199;
    deal.OnSlotClick(12);  // within 200 ms: nothing
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_DEALITEM body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602072);
    EXPECT_EQ(body.m_nValue, 7);
    EXPECT_EQ(body.m_strItemName, Utf8ToGbk("太阳水"));
    EXPECT_EQ(body.m_nItemId, 21u);
    // The server accepts: the pending item fills the first free own record.
    deal.OnAddItemOk(21, 6000);
    // Slot 12 was clicked, yet the item lands in record 0: the reply fills the first free record,
    // not the clicked one. The next action time becomes the reply's own tick.
    EXPECT_EQ(deal.m_ownItems[0].m_data.m_nGuid, 21u);
    EXPECT_EQ(deal.m_nNextActionTime, 6000u);
}

TEST_F(DealTest, BoundFullAndMoneyClicks) {
    CGameItem bound = BoundItem(itemtest::kBoundPotion, 31);
    host.carried = &bound;
    deal.OnSlotClick(10);
    // Ten valid records leave no free slot, so the next click must be refused before anything is
    // queued.
    for (int32_t i = 0; i < ZRDeal::kOwnSlots; ++i) deal.m_ownItems[i] = MakeItem(kPlainRing, 100 + i);
    CGameItem ring = MakeItem(kPlainRing, 32);
    host.carried = &ring;
    deal.OnSlotClick(10);
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"绑定物品无法交易", "物品已放满"}));
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    // Money from the bag: carrying ends and the gold input opens.
    host.carriedSource = 42;
    host.calls.clear();
    // All ten records are still taken here, so money must be recognised before the check for a
    // full row.
    deal.OnSlotClick(10);
    EXPECT_TRUE(host.Called("ClearMovingItem"));
    EXPECT_TRUE(host.Called("Custom 面对面交易/面对面交易窗口 InputMoney "));
    // Gold only once.
    values.SetInt("TEMP-面对面交易-自己输入金币", 5);
    host.boxes.clear();
    EXPECT_FALSE(deal.SetGold());
    EXPECT_EQ(host.boxes, std::vector<std::string>{"只能设置一次交易金币"});
}

// The repeated id 1 takes one record only, so ids 1 to 20 fill records 0 to 19 and id 21 finds no
// room.
TEST_F(DealTest, PartnerItemsOncePerIdAndTwentyAtMost) {
    deal.OnRemoteItem(MakeItem(kPlainRing, 1), 100);
    deal.OnRemoteItem(MakeItem(kPlainRing, 1), 100);
    EXPECT_FALSE(deal.m_otherItems[1].IsValid());
    for (uint64_t id = 2; id <= 21; ++id) deal.OnRemoteItem(MakeItem(kPlainRing, id), 200);
    EXPECT_EQ(deal.m_otherItems[19].m_data.m_nGuid, 20u);  // the 21st (id 21) is dropped
    EXPECT_EQ(deal.m_nNextActionTime, 200u);
}

// Cancel pays the entered gold back, 1000 + 250 = 1250, and puts the own item into the bag.
// Success empties both rows but returns neither, so gold stays at 1250 and item 43 does not reach
// the bag.
TEST_F(DealTest, CancelReturnsItemsAndGoldSuccessNothing) {
    host.gold = 1000;
    values.SetInt("TEMP-面对面交易-自己输入金币", 250);
    deal.m_ownItems[0] = MakeItem(kIronSword, 41);
    deal.m_otherItems[0] = MakeItem(kPlainRing, 42);
    deal.OnDealCancel();
    EXPECT_EQ(host.gold, 1250);
    EXPECT_NE(bag->FindItemById(41), nullptr);
    EXPECT_FALSE(deal.m_ownItems[0].IsValid());
    EXPECT_TRUE(host.Called("Show 面对面交易 0"));

    deal.m_ownItems[0] = MakeItem(kIronSword, 43);
    deal.OnDealSuccess();
    EXPECT_EQ(host.gold, 1250);
    EXPECT_EQ(bag->FindItemById(43), nullptr);
    EXPECT_FALSE(deal.m_ownItems[0].IsValid());
    EXPECT_FALSE(deal.m_otherItems[0].IsValid());
}

TEST_F(DealTest, RefusedItemReturnsAndOverflowAddsTheRedLine) {
    // No item with id 3 was sent in this test, so the reply must also cope with an id that has
    // nothing pending.
    deal.OnAddItemFail(3, 0, 700);
    EXPECT_TRUE(host.chat.empty());
    deal.OnAddItemFail(3, 1, 800);
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0], "重叠失败,超过最大重叠数");
    EXPECT_EQ(host.chatFore[0], (ItemColour{255, 255, 255, 255}));
    EXPECT_EQ(host.chatBack[0], (ItemColour{220, 0, 0, 255}));
    EXPECT_EQ(deal.m_nNextActionTime, 800u);
}

TEST_F(DealTest, GoldRepliesAndTheMenuPlacement) {
    deal.OnGoldChanged(300, 700, true, 900);
    EXPECT_EQ(host.gold, 700);
    EXPECT_EQ(values.GetInt("TEMP-面对面交易-自己输入金币"), 300);
    deal.OnGoldChanged(50, 0, false, 950);
    EXPECT_EQ(values.GetInt("TEMP-面对面交易-对方输入金币"), 50);
    EXPECT_EQ(host.sounds, std::vector<int32_t>{106});
    // The partner's gold reply at 950 leaves the own next action time at 900.
    EXPECT_EQ(deal.m_nNextActionTime, 900u);

    host.windows["面对面交易"] = false;
    deal.m_bLocked = 1;
    // A new trade must not inherit the last one's lock or gold. With both windows placed, the bag
    // stands 8 to the right of the trade window: 290 + 400 + 8 = 698.
    deal.OnDealMenu(Utf8ToGbk("演示玩家"));
    EXPECT_EQ(values.GetString("TEMP-面对面交易-对方名字"), "演示玩家");
    EXPECT_EQ(values.GetInt("TEMP-面对面交易-自己输入金币"), 0);
    EXPECT_EQ(deal.m_bLocked, 0);
    // (1280 - 400 - 300) / 2 = 290; y = min((720 - 500) / 2, 200) = 110.
    EXPECT_EQ(host.placed, (std::vector<std::string>{"面对面交易 290,110", "背包 698,110"}));
    host.placed.clear();
    host.bag = false;
    // Alone, the trade window is centred at (1280 - 400) / 2 = 440, and its y of (720 - 300) / 2 =
    // 210 is capped at 200.
    deal.OnDealMenu("");
    EXPECT_EQ(host.placed, std::vector<std::string>{"面对面交易 440,200"});
}
