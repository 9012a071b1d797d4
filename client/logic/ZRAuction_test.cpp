/*
 * Checks ZRAuction against a fake host: reading records, paging, the order of the refusal codes,
 * server results and dragging on the sell slot. AuctionHost answers money, clock and size calls
 * from its fields and fixed numbers, and logs what the auction asks of it for the tests to
 * compare. RequestPeer collects the messages sent, so their ids and bodies can be examined. Tests
 * also set public fields of the auction directly to reach a state. Steps inside a test build on
 * what earlier ones left behind, so their order matters.
 */
#include "logic/ZRAuction.h"

#include "ZRShopTestSupport.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "core/ZRText.h"
#include "logic/SocialHostFake.h"
#include "messages/MsgAuction.h"
#include "ui/UIItemComp.h"

using namespace shoptest;

namespace {

// Replaces the calls the auction tests need to steer or observe. Script calls and update triggers
// go to lua, item and window moves to calls.
class AuctionHost : public TradeHost {
public:
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& v, const std::string*) override {
        // Logs the function name and its first value, with -1 standing for an empty argument list.
        lua.push_back(name + " " + std::to_string(v.empty() ? -1 : v[0]));
    }
    // Shares the list with the script calls, so lua.back() is the latest of either kind.
    void TriggerUpdateCxx(const std::string& key) override { lua.push_back("Trigger " + key); }
    // Currency 2 is the one with money, which is why the bidding records below use it.
    int64_t GetPlayerMoney(int32_t currency) override { return currency == 2 ? money : 0; }
    int64_t GetServerTimeMs() override { return serverMs; }
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) override {
        // Keeps a copy because the auction clears the item it passed right after this call.
        // Pointing carried at the copy lets the next click find an item on the cursor with the
        // given source.
        moving = item;
        carried = &moving;
        carriedSource = type;
        calls.push_back("Moving " + std::to_string(item.m_data.m_nGuid) + " " + std::to_string(type) + " " +
                        std::to_string(cell));
    }
    bool GetGameWindowSize(float& w, float& h) override {
        // Fixed sizes, here and below, make the positions OpenBag works out predictable.
        w = 1280, h = 720;
        return true;
    }
    bool GetBlockWindowSize(const std::string& name, float& w, float& h) override {
        if (name == "拍卖行") w = 400, h = 300;
        else if (name == "背包") w = 300, h = 400;
        else return false;
        return true;
    }
    void SetBlockWindowPos(const std::string& name, float x, float y) override {
        calls.push_back("Pos " + name + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    CGameItem moving;
    std::vector<std::string> lua;
    int64_t money = 0, serverMs = 0;
};

class AuctionTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        // Comes after the base set-up, so that this host is the one in force during the test.
        SetItemHost(&host2);
    }
    void TearDown() override {
        // Objects from create() wait in the autorelease pool, and no main loop empties it in a
        // test. It is drained before the base fixture takes its own set-up down.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        TradeFixture::TearDown();
    }
    // Declared ahead of the auction, so it is destroyed after it and is still there while the
    // auction's destructor clears its slots.
    AuctionHost host2;
    ZRAuction auction;
};

// The starting price is set equal to the current one. Names are given in UTF-8 and stored in GBK,
// as ZRAuction expects of its records; an empty bidder means that nobody has bid yet.
AuctionItem AuctionRecord(uint64_t id, int32_t currency, int32_t cur, int32_t buyout, const char* seller,
                          const char* bidder) {
    AuctionItem r;
    r.m_item = MakeItem(kIronSword, id);
    r.m_nCurrencyType = currency;
    r.m_nCurBid = cur;
    r.m_nStartPrice = cur;
    r.m_nBuyoutPrice = buyout;
    r.m_strSeller = Utf8ToGbk(seller);
    r.m_strBidder = Utf8ToGbk(bidder);
    return r;
}

// Writes the byte count and then the bytes, without a terminator.
void PutAuctionString(std::vector<uint8_t>& out, const std::string& s) {
    PutI32(out, int32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

TEST_F(AuctionTest, BothRecordOrdersReadTheirPrices) {
    // One record by hand: note, lead, current, then start/buyout in the own
    // order (buyout/start in the others), expiry, the item, currency, tail, names.
    CBTArray itemBytes;
    MakeItem(kIronSword, 0x0A0B).Write(itemBytes);
    // The fourth and fifth numbers are left to the caller, because the two price fields are the
    // ones that change places between the message types.
    auto record = [&](int32_t fourth, int32_t fifth) {
        std::vector<uint8_t> out;
        PutAuctionString(out, "n");
        PutI32(out, 7);
        PutI32(out, 120);
        PutI32(out, fourth);
        PutI32(out, fifth);
        // Chosen to fill all three time fields: 25 * 3600 + 60 + 1 seconds.
        PutU64(out, 90061);
        out.insert(out.end(), itemBytes.GetData(), itemBytes.GetData() + itemBytes.GetLength());
        PutI32(out, 2);
        PutI32(out, 9);
        PutAuctionString(out, Utf8ToGbk("卖家"));
        PutAuctionString(out, "");
        return out;
    };
    std::vector<uint8_t> own;
    // The own list starts with nothing but its record count.
    PutI32(own, 1);
    const std::vector<uint8_t> ownRecord = record(100, 500);
    own.insert(own.end(), ownRecord.begin(), ownRecord.end());
    CBTArray ownStream;
    ownStream.Attach(own.data(), int32_t(own.size()));
    CMSG_MS_AUCTION_OWN_ITEMS ownList;
    ownList.Read(ownStream);
    std::vector<uint8_t> other;
    // The total of 45 is much larger than the single record that follows, so the page count must
    // come from the total and not from the records.
    PutI32(other, 45);
    PutI32(other, 1);
    PutI32(other, 1);
    // Buyout first this time; the loop below expects the same fields from both streams.
    const std::vector<uint8_t> otherRecord = record(500, 100);
    other.insert(other.end(), otherRecord.begin(), otherRecord.end());
    CBTArray otherStream;
    otherStream.Attach(other.data(), int32_t(other.size()));
    CMSG_MS_AUCTION_ITEMS browse;
    browse.Read(otherStream);
    for (const std::vector<AuctionItem>* list : {&ownList.m_vecItems, &browse.m_vecItems}) {
        ASSERT_EQ(list->size(), 1u);
        const AuctionItem& r = (*list)[0];
        EXPECT_EQ(r.m_nStartPrice, 100);
        EXPECT_EQ(r.m_nBuyoutPrice, 500);
        EXPECT_EQ(r.m_nCurBid, 120);
        EXPECT_EQ(r.m_nCurrencyType, 2);
        EXPECT_EQ(r.m_nExpireTime, 90061);
        EXPECT_EQ(r.m_item.m_data.m_nGuid, 0x0A0Bu);
        EXPECT_EQ(r.m_strSeller, Utf8ToGbk("卖家"));
    }
    // Installed as browse mode 0 with page 0 asked: page 3 of 3.
    auction.m_nQueryPage = 0;
    // 45 items make three pages and page 0 becomes the last. The one record is kept at index 0,
    // because mode 0 takes the records as they were sent without cutting a page.
    auction.OnAuctionItems(browse);
    EXPECT_EQ(auction.GetPageInfo(), R"({"当前页":"3","总页数":"3"})");
    host2.serverMs = 0;
    EXPECT_EQ(auction.GetExpiredTime(0), "25:01:01");
    host2.serverMs = 90002000;
    // 90002000 ms are 90002 seconds, which leaves 59 of the 90061.
    EXPECT_EQ(auction.GetExpiredTime(0), "0:00:59");
    // No record at this index, so the expiry counts as 0.
    EXPECT_EQ(auction.GetExpiredTime(5), "已过期");
    EXPECT_EQ(auction.GetItemInfo(-1), "");
}

TEST_F(AuctionTest, ListsPagesAndOwnItemsCut) {
    std::vector<AuctionItem> records;
    // Ids run from 100, so the id shows a record's place in the full list: record 40 has id 140.
    for (int i = 0; i < 45; ++i) records.push_back(AuctionRecord(100 + uint64_t(i), 1, 10, 20, "甲", ""));
    EXPECT_EQ(auction.GetPageInfo(), "");
    auction.SetRemindType(3, 0);
    auction.m_nQueryPage = 3;
    auction.InstallList(3, 45, records);
    // Page 3 holds what is left after two pages of 20, the records 40 to 44.
    ASSERT_EQ(auction.GetItemCount(), 5);
    EXPECT_EQ(auction.m_items[0].m_item.m_data.m_nGuid, 140u);
    auction.m_nQueryPage = 1;
    // Exactly 20 records are still one page and are installed whole.
    records.resize(20);
    auction.InstallList(3, 20, records);
    EXPECT_EQ(auction.GetItemCount(), 20);
    auction.InstallList(2, 20, records);  // another mode: dropped
    EXPECT_EQ(auction.m_nTotalPages, 1);
    // A total of 0 empties the page although records are passed along with it.
    auction.InstallList(3, 0, records);
    EXPECT_EQ(auction.GetItemCount(), 0);
    EXPECT_EQ(auction.m_nCurPage, 1);
    EXPECT_EQ(auction.m_nTotalPages, 0);
    // Page changes: backwards on page 1 refused; a second change within 200 ms too soon.
    auction.m_nTotalPages = 3;
    host2.frameTime = 1000;
    EXPECT_EQ(auction.ChangePage(false), 2);
    // Works at the same tick as the refusal before it, since a refused change does not start the
    // gap.
    EXPECT_EQ(auction.ChangePage(true), 0);
    EXPECT_EQ(auction.ChangePage(true), 1);
    host2.frameTime = 1200;
    // Exactly 200 ms after the last change is late enough. The page -5 is raised to 0 and
    // accepted.
    EXPECT_EQ(auction.SetQueryPage(-5), 0);
    EXPECT_EQ(auction.m_nQueryPage, 0);
    // Page 0 asks for page index −1.
    RequestPeer peer(3);
    // In mode 1 an empty text sends the list request and a filled one the search; in mode 3 the
    // text is ignored.
    auction.SetRemindType(1, 77);
    auction.QueryItem("", false);
    auction.QueryItem("剑");
    auction.SetRemindType(3, 0);
    auction.QueryItem("x");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    const RequestHeader list = SplitRequest(got[0]);
    EXPECT_EQ(list.id, 1602048);
    std::vector<uint8_t> expected;
    PutI32(expected, 77);
    PutI32(expected, 0);
    PutI32(expected, 2);  // kind code of mode 1
    expected.push_back(0);
    PutI32(expected, -1);
    EXPECT_EQ(list.body, expected);
    const RequestHeader search = SplitRequest(got[1]);
    EXPECT_EQ(search.id, 1602051);
    expected.clear();
    PutI32(expected, 77);
    PutI32(expected, 0);
    PutI32(expected, 2);
    expected.push_back(1);  // the flag defaults to true
    PutI32(expected, -1);
    // The search body has the same fields as the list request, followed by the text in GBK with
    // its length in front.
    PutAuctionString(expected, Utf8ToGbk("剑"));
    EXPECT_EQ(search.body, expected);
    EXPECT_EQ(SplitRequest(got[2]).id, 1602046);
    EXPECT_TRUE(SplitRequest(got[2]).body.empty());
}

TEST_F(AuctionTest, SellBidAndBuyChecksInOrder) {
    // Selling: currency, prices, item, binding, then the template's auction attribute.
    EXPECT_EQ(auction.SellItem(11, 1, 2), 31);
    // The sell slot is still empty here, yet the price codes come back first.
    EXPECT_EQ(auction.SellItem(1, -1, 2), 33);
    EXPECT_EQ(auction.SellItem(1, 5, 5), 34);
    // Currency and prices are valid now, so the empty slot is what gets reported.
    EXPECT_EQ(auction.SellItem(1, 5, 6), 30);
    auction.m_operatorItems[1] = BoundItem(kIronSword, 9);
    EXPECT_EQ(auction.SellItem(1, 5, 6), 32);
    auction.m_operatorItems[1] = MakeItem(kIronSword, 9);
    EXPECT_EQ(auction.SellItem(1, 5, 6), 41);  // the sword's template has no attribute 17
    // Bidding and buying.
    auction.SetRemindType(0, 0);
    // The three records differ in what the checks look at: the first has no bidder, the second has
    // one, and the third is sold by the player.
    auction.InstallList(0, 3,
                        {AuctionRecord(1, 2, 100, 300, "甲", ""), AuctionRecord(2, 2, 100, 300, "甲", "乙"),
                         AuctionRecord(3, 2, 100, 300, "演示玩家", "")});
    // The own-sale test asks for the local player actor's name, not the login role's.
    struct NamedPlayer : SocialHostFake {
        bool GetLocalPlayerName(std::string& name) override {
            name = "演示玩家";
            return true;
        }
    } social;
    SetSocialHost(&social);
    host2.roleName = "登录角色";
    // 150 covers the current price of 100 but not the buyout of 300, so the money test can fail
    // for a bid of 200 as well as for buying.
    host2.money = 150;
    // Index 3 is one past the last record.
    EXPECT_EQ(auction.BiddingItem(3, 100), 1005);
    EXPECT_EQ(auction.BiddingItem(0, 99), 11);
    EXPECT_EQ(auction.BiddingItem(1, 100), 11);  // a bidder exists: more than the current price
    EXPECT_EQ(auction.BiddingItem(0, 301), 12);
    EXPECT_EQ(auction.BiddingItem(2, 100), 2);   // own sale before the money test
    EXPECT_EQ(auction.BuyItem(2), 2);
    // The fake is local to this test and must be unhooked before it goes out of scope.
    SetSocialHost(nullptr);
    EXPECT_EQ(auction.BiddingItem(0, 200), 1);
    EXPECT_EQ(auction.BuyItem(0), 1);            // the buyout price against the money
    // The money is still too low here, so 1000 shows that the missing player is noticed first.
    host2.localPlayer = false;
    EXPECT_EQ(auction.BuyItem(0), 1000);
    host2.localPlayer = true;
    host2.money = 1000;
    RequestPeer peer(2);
    EXPECT_EQ(auction.BiddingItem(0, 100), 0);  // the current price with no bidder
    // Another player's bid on the record does not stand in the way of buying it out.
    EXPECT_EQ(auction.BuyItem(1), 0);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_AUCTION_BID_ITEM bid;
    EXPECT_EQ(RequestPeer::Decode(got[0], bid), 1602049);
    EXPECT_EQ(bid.m_nItemId, 1u);
    EXPECT_EQ(bid.m_nBid, 100);
    CMSG_CLIENT_AUCTION_BUY_ITEM buy;
    EXPECT_EQ(RequestPeer::Decode(got[1], buy), 1602050);
    EXPECT_EQ(buy.m_nItemId, 2u);
}

TEST_F(AuctionTest, ResultsBoxesAndTheSellItem) {
    auction.m_operatorItems[1] = MakeItem(kPlainRing, 55);
    CMSG_MS_AUCTION_CODE code;
    code.m_nResult = 7;
    code.m_nItemId = 56;  // another item: only the box
    auction.OnAuctionResult(code);
    EXPECT_TRUE(auction.m_operatorItems[1].IsValid());
    // Now the id matches: the refused item moves into the bag and the slot is emptied.
    code.m_nItemId = 55;
    auction.OnAuctionResult(code);
    EXPECT_FALSE(auction.m_operatorItems[1].IsValid());
    bool inBag = false;
    for (const CGameItem& item : bag->m_items) inBag = inBag || (item.IsValid() && item.m_data.m_nGuid == 55);
    EXPECT_TRUE(inBag);
    code.m_nResult = 0;
    code.m_nRequest = 1602049;
    auction.OnAuctionResult(code);
    // Result 3 has no case of its own, so it adds no box and the list below stays at four entries.
    code.m_nResult = 3;
    auction.OnAuctionResult(code);
    code.m_nResult = 6;
    auction.OnAuctionResult(code);
    EXPECT_EQ(host2.boxes, (std::vector<std::string>{"10:该物品不可拍卖", "10:该物品不可拍卖", "10:竞拍成功", "10:金钱不足"}));
    // Still the last entry although two failures followed, because those make no script call.
    EXPECT_EQ(host2.lua.back(), "WindowAuctionCheckRemind 0");
    // Without the switch the service is closed.
    EXPECT_FALSE(auction.IsServiceOpen());
    EXPECT_EQ(host2.boxes.back(), "10:功能未开放！");
}

TEST_F(AuctionTest, SellSlotDragAndTheBagBesideTheWindow) {
    auto* sellButton = fairygui::GButton::create();
    auction.CreateOperatorItemBox(1, sellButton);
    auction.CreateOperatorItemBox(2, sellButton);  // outside the two slots: nothing
    ASSERT_NE(auction.m_operatorSlots.At(1), nullptr);
    // The slot points at the operator item itself and not at a copy, so writing through the slot
    // changes the auction's item.
    EXPECT_EQ(auction.m_operatorSlots.At(1)->GetItem(), &auction.m_operatorItems[1]);
    // Looking at a record copies its item into operator item 0 through its slot.
    auction.CreateOperatorItemBox(0, fairygui::GButton::create());
    auction.InstallList(0, 1, {AuctionRecord(77, 1, 5, 9, "甲", "")});
    // The keys come out in sorted order, as the JSON library keeps them, and the currency is the
    // one value without quotes.
    EXPECT_EQ(auction.MakeItemInfo(0), R"({"一口价":"9","当前竞价":"5","货币类型":1,"起拍价":"5"})");
    EXPECT_EQ(auction.m_operatorItems[0].m_data.m_nGuid, 77u);
    EXPECT_EQ(values.GetString("TEMP-拍卖行-操作商品名称"), "铁剑");
    // A bound bag item dropped on the empty sell slot: copied, the hint set.
    CGameItem bound = BoundItem(kIronSword, 81);
    // Slot bytes 12 and 20 differ so that the swap below shows which of them the displaced item
    // carries.
    bound.m_bySlot = 12;
    host2.carried = &bound;
    host2.carriedSource = 0;
    auction.OnOperatorSlotClick(1);
    EXPECT_EQ(auction.m_operatorItems[1].m_data.m_nGuid, 81u);
    EXPECT_TRUE(host2.Called("ClearMovingItem"));
    // The hint is on because the dropped item is bound; it is accepted into the slot all the same.
    EXPECT_TRUE(values.GetBool("TEMP-拍卖行-上架错误提示", false));
    // Another bag item on the filled slot: swapped, the old one carried as from the bag with its slot byte.
    CGameItem ring = MakeItem(kPlainRing, 82);
    ring.m_bySlot = 20;
    host2.carried = &ring;
    auction.OnOperatorSlotClick(1);
    EXPECT_EQ(auction.m_operatorItems[1].m_data.m_nGuid, 82u);
    // Item 81 goes onto the cursor with slot 20, the place the ring came from, and not with its
    // former 12.
    EXPECT_TRUE(host2.Called("Moving 81 0 20"));
    // An item from another container changes nothing.
    host2.calls.clear();
    // Source 2 is neither the bag nor the auction's own slot kind, so the click ends before
    // touching the item or the cursor.
    host2.carriedSource = 2;
    auction.OnOperatorSlotClick(1);
    EXPECT_TRUE(host2.calls.empty());
    // Nothing carried: the sell item goes onto the cursor as source 39; clicking again restores it.
    host2.carried = nullptr;
    auction.OnOperatorSlotClick(1);
    EXPECT_TRUE(host2.Called("Moving 82 39 -1"));
    EXPECT_FALSE(auction.m_operatorItems[1].IsValid());
    EXPECT_EQ(values.GetString("TEMP-拍卖行-操作商品名称"), "请放入物品...");
    // The fake left the item on the cursor with source 39, so this click takes the restoring
    // branch.
    auction.OnOperatorSlotClick(1);
    EXPECT_TRUE(host2.Called("RestoreMovingItem"));
    // The bag beside the shown window.
    host2.windows["拍卖行"] = true;
    auction.OpenBag();
    // (1280 - 400 - 300 - 10) / 2 = 285 for the auction window, and 285 + 400 + 10 = 695 for the
    // bag. The bag is the taller one at 400, so both start at (720 - 400) / 2 = 160.
    EXPECT_TRUE(host2.Called("Pos 拍卖行 285,160"));
    EXPECT_TRUE(host2.Called("Pos 背包 695,160"));
    // List slot 3 bound again to another button keeps one component.
    auto* first = fairygui::GButton::create();
    auto* second = fairygui::GButton::create();
    auction.CreateListItemBox(3, first);
    UIItemComp* slot = auction.m_listSlots.At(3);
    auction.CreateListItemBox(3, second);
    EXPECT_EQ(auction.m_listSlots.At(3), slot);
    EXPECT_EQ(slot->GetComponent(), second);
}
