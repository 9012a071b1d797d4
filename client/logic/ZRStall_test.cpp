/*
 * Drives a ZRStall against a fake host that records calls, message boxes and window positions,
 * then compares these records, the item's whereabouts (bag, temporary item, stall goods) and the
 * bytes of sent requests with expected values. The fixture gives the tests using it a ten-slot
 * stall and a running feature switch. Tests steer the stall by setting host flags such as dead,
 * stallOpen or carried between calls, so the order of steps inside a test matters. Server answers
 * are not played back: a test calls the matching On... method itself.
 */
#include "logic/ZRStall.h"

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "logic/ZRAttack.h"
#include "fairygui/GButton.h"
#include "messages/MsgAuction.h"

using namespace shoptest;

namespace {

// The trade host that also answers the stall's actor and window questions.
class StallHost : public TradeHost {
public:
    // Refuses actor 0 and accepts any other id. isLocal comes from comparing with playerId, so a
    // test picks the own-stall or other-player branch just by the id it passes. The record has the
    // form "actor open look name dir x,y".
    bool ApplyStallResult(uint64_t actorId, uint8_t open, uint16_t look, const std::string& name, int8_t dir,
                          int16_t x, int16_t y, bool& isLocal) override {
        if (actorId == 0) return false;
        isLocal = actorId == playerId;
        applied.push_back(std::to_string(actorId) + " " + std::to_string(open) + " " + std::to_string(look) + " " +
                          name + " " + std::to_string(dir) + " " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    void SetViewedStallName(const std::string& gbk) override { viewedName = gbk; }
    bool GetGameWindowSize(float& w, float& h) override {
        w = 1280, h = 720;
        return true;
    }
    // Only the two windows that OpenBag places have a size here; for another name it returns false
    // and leaves w and h untouched.
    bool GetBlockWindowSize(const std::string& name, float& w, float& h) override {
        if (name == "摆摊-自己") w = 300, h = 500;
        else if (name == "背包") w = 400, h = 450;
        else return false;
        return true;
    }
    // Positions are cut to whole numbers, so the expected strings hold no fractions.
    void SetBlockWindowPos(const std::string& name, float x, float y) override {
        placed.push_back(name + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    std::vector<std::string> applied, placed;
    std::string viewedName;
};

class StallTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&host);
        // The switch is a global shared by the whole test program, so it is set here and again in
        // TearDown; a test that turns it off must not affect the next one.
        g_bStallEnabled = true;
        stall.OnServerConfig(10);
        // These ids are not price types. Price types run 0 and 1, and the failure texts further
        // down pair 金币 with the 150,000,000 limit of type 0 and 元宝 with the 8,000,000 limit of
        // type 1.
        items->SetCurrencyName(1, "元宝");
        items->SetCurrencyName(2, "金币");
    }
    void TearDown() override {
        // Both slot arrays are emptied before the pool is cleared, because buttons made with
        // create() are autoreleased and may go away with the pool.
        stall.m_ownSlots.Resize(0);
        stall.m_viewedSlots.Resize(0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        g_bStallEnabled = true;
        TradeFixture::TearDown();
    }
    StallHost host;
    ZRStall stall;
};

}  // namespace

TEST_F(StallTest, SlotCountsFromTheServerConfiguration) {
    // The expected count is the configured one rounded down to a multiple of five and held within
    // 5 to 50; the type is slots / 5 - 1. So 49 gives 45 slots and type 8, while 0 is raised to 5
    // slots and type 0, and 65535 ends at 50 and type 9.
    const struct {
        uint16_t count;
        int32_t slots, type;
    } cases[] = {{0, 5, 0}, {4, 5, 0}, {7, 5, 0}, {12, 10, 1}, {49, 45, 8}, {50, 50, 9}, {51, 50, 9}, {65535, 50, 9}};
    for (const auto& c : cases) {
        ZRStall fresh;
        fresh.OnServerConfig(c.count);
        EXPECT_EQ(fresh.GetSlotCount(), c.slots) << c.count;
        EXPECT_EQ(fresh.m_ownGoods.size(), static_cast<size_t>(c.slots));
        EXPECT_EQ(fresh.m_viewedSlots.GetCount(), c.slots);
        EXPECT_EQ(values.GetInt("TEMP-摆摊-格子数类型"), c.type) << c.count;
    }
    // A later configuration while the own stall window exists only resets the state.
    host.windows["摆摊-自己"] = true;
    stall.m_tempItem = MakeItem(kIronSword, 5);
    stall.m_nViewedSeller = 9;
    stall.OnServerConfig(50);
    // 50 would give a fresh stall fifty slots; with the window present the ten from SetUp stay.
    EXPECT_EQ(stall.GetSlotCount(), 10);
    EXPECT_FALSE(stall.m_tempItem.IsValid());
    EXPECT_EQ(bag->FindItemById(5), nullptr);  // emptied, not returned
    EXPECT_EQ(stall.m_nViewedSeller, 0u);
}

TEST_F(StallTest, PriceRulesAndTheTemporaryItem) {
    // Upper limits are inclusive and a price of 0 is refused. A price out of range returns 1 for
    // type 0 or 2 for type 1 and keeps the item waiting, so the seller can enter another price. An
    // unknown price type returns 1001 and sends the item back to the bag.
    const struct {
        int32_t type, price, result;
        bool tempStays, inBag, onStall;
    } cases[] = {
        {0, 150000000, 0, false, false, true},  {0, 150000001, 1, true, false, false},
        {0, 0, 1, true, false, false},          {1, 8000000, 0, false, false, true},
        {1, 8000001, 2, true, false, false},    {2, 5, 1001, false, true, false},
    };
    uint64_t id = 100;
    for (const auto& c : cases) {
        // Ids run from 101 to 106 in case order; 101 and 104 are the two accepted items, and 101
        // is looked up again at the end of the test.
        ++id;
        stall.m_tempItem = MakeItem(kIronSword, id);
        EXPECT_EQ(stall.SetItemSellInfo(c.type, c.price), c.result) << c.type << " " << c.price;
        EXPECT_EQ(stall.m_tempItem.IsValid(), c.tempStays);
        EXPECT_EQ(bag->FindItemById(id) != nullptr, c.inBag);
        CGameItem* placed = stall.FindItemById(id);
        EXPECT_EQ(placed != nullptr, c.onStall);
        if (placed != nullptr) {
            EXPECT_EQ(placed->m_nPriceType, c.type);
            EXPECT_EQ(placed->m_nPrice, c.price);
        }
        stall.m_tempItem.Clear();
    }
    // The price is valid, but no temporary item is waiting, which gives 1002.
    EXPECT_EQ(stall.SetItemSellInfo(0, 10), 1002);
    // The shared refusals are raised one flag at a time, so each code has a single cause: 6 when
    // dead, 5 with the own stall open, 1000 without the main module. The refusal for a dead player
    // also returns the waiting item to the bag.
    host.dead = true;
    stall.m_tempItem = MakeItem(kPlainRing, 300);
    EXPECT_EQ(stall.SetItemSellInfo(0, 10), 6);
    EXPECT_NE(bag->FindItemById(300), nullptr);
    host.dead = false;
    host.stallOpen = true;
    EXPECT_EQ(stall.BackMyStallItem(), 5);
    host.stallOpen = false;
    host.mainModule = false;
    EXPECT_EQ(stall.BuySelectedItem(), 1000);
    host.mainModule = true;
    // Taking the goods back removes them from the stall and resets the price to 0, so an item in
    // the bag carries no trace of its former offer.
    EXPECT_EQ(stall.BackMyStallItem(), 0);
    EXPECT_NE(bag->FindItemById(101), nullptr);
    EXPECT_EQ(bag->FindItemById(101)->m_nPrice, 0);
    EXPECT_EQ(stall.FindItemById(101), nullptr);
}

TEST_F(StallTest, OpeningRequestGoldenBytesNameLimitAndTheEmptyClose) {
    CGameItem sword = MakeItem(kIronSword, 0x0102030405060708ull);
    sword.SetPrice(1, 5000);
    // Put straight into slot 3, past the pricing step, so that the slot index in the request
    // differs from the item's position 0 in the list.
    stall.m_ownGoods[3] = sword;
    const std::string thirty = "一二三四五六七八九十一二三四五";  // 15 characters, 30 GB18030 bytes
    ASSERT_EQ(Utf8ToGbk(thirty).size(), 30u);
    EXPECT_EQ(stall.StartSelf(""), 1);
    // One more byte makes 31, which would leave no room for the closing zero in the 31-byte name
    // field.
    EXPECT_EQ(stall.StartSelf(thirty + "a"), 4);
    host.frameTime = 4321;
    RequestPeer peer(2);
    EXPECT_EQ(stall.StartSelf(thirty), 0);
    EXPECT_TRUE(host.Called("StallPose 4321"));
    // No server answer arrives in this test, so the open state is set by hand before the stall is
    // closed.
    host.stallOpen = true;
    stall.StopSelf();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    const RequestHeader open = SplitRequest(got[0]);
    EXPECT_EQ(open.id, 1602122);
    EXPECT_EQ(open.objectId, 777u);
    // The body is an i32 open flag, a 31-byte name, a u32 count and then 15 bytes per item: id 8,
    // price 4, price type 1, slot 2. With one item that makes 4 + 31 + 4 + 15 = 54 bytes.
    std::vector<uint8_t> expected;
    PutI32(expected, 1);
    const std::string gbk = Utf8ToGbk(thirty);
    expected.insert(expected.end(), gbk.begin(), gbk.end());
    expected.push_back(0);  // zero-padded to 31 bytes
    PutI32(expected, 1);    // u32 count
    PutU64(expected, 0x0102030405060708ull);
    PutI32(expected, 5000);
    expected.push_back(1);  // price type
    PutU16(expected, 3);    // own-slot index
    EXPECT_EQ(open.body, expected);
    const RequestHeader close = SplitRequest(got[1]);
    EXPECT_EQ(close.id, 1602122);
    // Closing uses the same message with flag 0, a blank name and no items, hence 39 zero bytes.
    std::vector<uint8_t> empty(4 + 31 + 4, 0);
    EXPECT_EQ(close.body, empty);
    // No goods at all: 2.
    host.stallOpen = false;
    stall.m_ownGoods[3].Clear();
    EXPECT_EQ(stall.StartSelf("摊"), 2);
}

TEST(StallFacingRule, EvenDirectionsTurnToTheNextOdd) {
    // -1 must count as 7 and stay there, which a bare % 8 would not give since it yields -1 in
    // C++; 8 wraps to 0 and then turns to 1.
    const int32_t in[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1};
    const int32_t out[] = {1, 1, 3, 3, 5, 5, 7, 7, 1, 7};
    for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(StallFacing(in[i]), out[i]) << in[i];
}

TEST_F(StallTest, ShelfRulesForCarriedItems) {
    // The host holds a plain pointer to the carried item, so these locals have to outlive the
    // clicks that use them.
    CGameItem first = MakeItem(kIronSword, 41);
    host.carried = &first;
    host.carriedSource = 0;
    stall.OnSelfSlotClick(0);
    EXPECT_EQ(stall.m_tempItem.m_data.m_nGuid, 41u);
    EXPECT_EQ(values.GetString("TEMP-摆摊-出售物品名字"), "铁剑");
    EXPECT_TRUE(host.Called("Trigger 摆摊/摆摊-物品上架"));
    // A second item before pricing: the first goes back to the bag.
    CGameItem second = MakeItem(kPlainRing, 42);
    host.carried = &second;
    stall.OnSelfSlotClick(0);
    EXPECT_EQ(stall.m_tempItem.m_data.m_nGuid, 42u);
    EXPECT_NE(bag->FindItemById(41), nullptr);
    // An item already on the stall: carrying ends, nothing changes.
    ASSERT_EQ(stall.SetItemSellInfo(0, 10), 0);
    CGameItem again = MakeItem(kPlainRing, 42);
    // Slot 1 is empty and this is a separate object, so the refusal can rest only on the id 42
    // that is already on the stall.
    host.carried = &again;
    host.calls.clear();
    stall.OnSelfSlotClick(1);
    EXPECT_TRUE(host.Called("ClearMovingItem"));
    EXPECT_FALSE(stall.m_tempItem.IsValid());
    // Bound: back with the box.
    CGameItem bound = BoundItem(itemtest::kBoundPotion, 43);
    host.carried = &bound;
    stall.OnSelfSlotClick(1);
    // The whole list is compared, which also shows that the earlier clicks in this test raised no
    // box.
    EXPECT_EQ(host.boxes, std::vector<std::string>{"绑定物品无法出售！"});
    // Nothing carried while the stall is open: nothing is picked up.
    host.carried = nullptr;
    host.stallOpen = true;
    host.calls.clear();
    stall.OnSelfSlotClick(0);
    // The recorded numbers are item id, container and slot: 17 is kOwnContainer.
    EXPECT_FALSE(host.Called("PickUp 42 17 0"));
    EXPECT_NE(stall.FindItemById(42), nullptr);
    host.stallOpen = false;
    stall.OnSelfSlotClick(0);
    EXPECT_TRUE(host.Called("PickUp 42 17 0"));
    EXPECT_EQ(stall.FindItemById(42), nullptr);
}

TEST_F(StallTest, ViewedStallFillsBoundSlotsWithinTheSlotCount) {
    // The buttons give the viewed slots their components; selecting slot 4 below relies on one
    // being there.
    std::vector<fairygui::GButton*> buttons;
    for (int32_t i = 0; i < 10; ++i) {
        buttons.push_back(fairygui::GButton::create());
        stall.CreateOtherItemBox(buttons.back(), i);
    }
    CMSG_MS_USERSTALL message;
    message.m_strStallName = Utf8ToGbk("演示摊主");
    // The order matters: slot 8 comes eleventh and is cut off, while slot 9 comes fourth and is
    // filled. Ids are 500 + slot, so an item in a wrong slot shows at once.
    for (uint8_t slot : {0, 255, 4, 9, 1, 2, 3, 5, 6, 7, 8}) {
        message.m_vecItems.push_back(MakeItem(kPlainRing, 500 + slot));
        message.m_vecItems.back().m_bySlot = slot;
    }
    stall.OnUserStall(888, message);
    EXPECT_EQ(stall.m_nViewedSeller, 888u);
    EXPECT_EQ(host.viewedName, Utf8ToGbk("演示摊主"));
    EXPECT_EQ(values.GetString("TEMP-摆摊-他人摊位名字"), "演示摊主");
    EXPECT_TRUE(host.Called("Show 摆摊-他人 1"));
    // Eleven items, ten slots: only the first ten are read, the one of slot 255 skipped.
    EXPECT_EQ(stall.m_viewedGoods[0].m_data.m_nGuid, 500u);
    EXPECT_EQ(stall.m_viewedGoods[9].m_data.m_nGuid, 509u);
    EXPECT_FALSE(stall.m_viewedGoods[8].IsValid());
    // Selecting and buying asks first; OK sends the buy request.
    stall.OnOtherSlotClick(4);
    ASSERT_EQ(stall.m_pSelected, stall.m_viewedSlots.At(4));
    RequestPeer peer(1);
    // 0 means that the question was put, not that the item was bought; the request leaves only
    // when the dialog's OK runs.
    EXPECT_EQ(stall.BuySelectedItem(), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "11:你将以0金币购买[铜戒指]，确定吗？");
    host.dialogOk();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_BUYSTALLITEM buy;
    EXPECT_EQ(RequestPeer::Decode(got[0], buy), 1602123);
    EXPECT_EQ(buy.m_nStallOwner, 888u);
    EXPECT_EQ(buy.m_nItemId, 504u);
    EXPECT_EQ(buy.m_nValue, 1);
    // Without a selection the purchase stops with 1 before asking.
    stall.ResetSelected();
    EXPECT_EQ(stall.BuySelectedItem(), 1);
}

TEST_F(StallTest, OpenResultsAndFailureTexts) {
    CMSG_MS_OPENSTALL result;
    result.m_byDir = 3;
    result.m_nX = 10;
    result.m_nY = 20;
    result.m_state.m_byOpen = 1;
    result.m_state.m_wValue = 2;
    // A name filling the whole 32 bytes runs into what the reader keeps as the i32.
    const std::string name = Utf8ToGbk("演示摊主的摊位十六个字符满满的满");
    ASSERT_EQ(name.size(), 32u);
    // Raw layout: open flag at byte 0, the value as a little-endian u16 at bytes 2 and 3, the name
    // from byte 4. Decode fills the state from these bytes, and the 32-byte name leaves no zero to
    // end it within its field.
    uint8_t raw[StallState::kSize] = {1, 0, 2, 0};
    std::memcpy(raw + 4, name.data(), 32);
    result.m_state.Decode(raw);
    stall.OnOpenStallResult(777, result);
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0], "777 1 2 演示摊主的摊位十六个字符满满的满 3 10,20");
    EXPECT_TRUE(host.Called("Show 摆摊-他人 1") == false);
    // Closing: the viewed seller's stall hides "摆摊-他人", another's does not.
    stall.m_nViewedSeller = 55;
    result.m_state.m_byOpen = 0;
    // Earlier calls are dropped so that a hide seen below stems from the closing results. Seller
    // 66 comes first, while 55 is still the viewed one.
    host.calls.clear();
    stall.OnOpenStallResult(66, result);
    EXPECT_FALSE(host.Called("Show 摆摊-他人 0"));
    stall.OnOpenStallResult(55, result);
    EXPECT_TRUE(host.Called("Show 摆摊-他人 0"));
    stall.OnOpenStallResult(777, result);
    EXPECT_TRUE(host.Called("Show 摆摊-自己 0"));

    // A "10:" prefix marks texts shown as a dialog, the others come without it; nullptr expects no
    // message at all. Code -9 puts the item name, converted from GBK, into the text.
    const struct {
        int32_t code;
        const char* shown;
    } cases[] = {
        {-1, "[失败] 当前地图不允许摆摊！"},
        {-5, "[失败] 物品出售价格类型定义错误！"},
        {-6, "10:[失败] 金币价格定义超过允许的范围(1~150,000,000)！"},
        {-7, "10:[失败] 元宝价格定义超过允许的范围(1~8,000,000)！"},
        {-9, "10:[失败] 神剑 不允许出售"},
        {-12, "10:[失败] 只能在安全区摆摊"},
        {-13, nullptr},
    };
    result.m_strItemName = Utf8ToGbk("神剑");
    for (const auto& c : cases) {
        host.boxes.clear();
        result.m_nResult = c.code;
        stall.OnOpenStallResult(777, result);
        if (c.shown == nullptr) {
            EXPECT_TRUE(host.boxes.empty());
        } else {
            ASSERT_EQ(host.boxes.size(), 1u) << c.code;
            EXPECT_EQ(host.boxes[0], c.shown);
        }
    }
    host.boxes.clear();
    // Four calls but three boxes: a purchase result of 0 adds none. Code -13 has a text here as an
    // update result, though the same code stays silent as an opening result.
    stall.OnBuyStallItemResult(-3, Utf8ToGbk("铁剑"));
    stall.OnBuyStallItemResult(-99, "");
    stall.OnUpdateStallItemResult(-13, Utf8ToGbk("神剑"));
    stall.OnBuyStallItemResult(0, "");
    EXPECT_EQ(host.boxes, (std::vector<std::string>{"10:[购买失败] 你当前携带的金币不足以购买 铁剑 ！",
                                                    "10:[失败] 卖家已收摊！", "10:[失败] 神剑 已绑定，不允许出售！"}));
    EXPECT_TRUE(host.Called("Show 摆摊-他人 0"));
}

TEST_F(StallTest, OwnStallWindowPlacementAndTheFeatureSwitch) {
    stall.OpenBag(false);
    // The two windows are centred as a pair with a gap of 20: 300 + 20 + 400 = 720, so the left
    // edge is (1280 - 720) / 2 = 280 and the bag starts at 280 + 300 + 20 = 600. The stall's top
    // is (720 - 500) / 2 = 110, and both bottoms lie at 610.
    EXPECT_EQ(host.placed, (std::vector<std::string>{"摆摊-自己 280,110", "背包 600,160"}));
    // With the switch off, neither showing nor toggling may reach the host at all.
    g_bStallEnabled = false;
    host.calls.clear();
    stall.ShowOwnStall(1);
    stall.ToggleShowSelf();
    EXPECT_TRUE(host.calls.empty());
    g_bStallEnabled = true;
    stall.OpenSelf();
    EXPECT_TRUE(host.Called("Show 仓库 0"));
    EXPECT_TRUE(host.Called("Show 摆摊-自己 1"));
    RequestPeer peer(1);
    stall.ClickStallOwner(0);  // no owner: nothing sent
    stall.ClickStallOwner(4242);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    const RequestHeader click = SplitRequest(got[0]);
    EXPECT_EQ(click.id, 1602025);
    EXPECT_EQ(click.objectId, 4242u);
    // The owner's id travels as the object id of the header, so the body stays empty.
    EXPECT_TRUE(click.body.empty());
}

// A stall sign keeps no click gap: two sign clicks in the same millisecond
// both go out (the gap of the clicks on non-player characters is the scene's).
TEST(StallClicks, TheSignSendsEveryClickOutsideTheNpcClickGap) {
    ZRStall stall;
    RequestPeer peer(2);
    stall.ClickStallOwner(4242);
    stall.ClickStallOwner(4243);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(SplitRequest(got[0]).objectId, 4242u);
    EXPECT_EQ(SplitRequest(got[1]).objectId, 4243u);
    // The clock at 0 still counts as a click taken.
    ZRAttack first;
    // The refused click at 499 must not restart the gap: if it did, the one at 501 would come only
    // 2 ms later and be refused too.
    EXPECT_TRUE(first.TakeNpcClick(0));
    EXPECT_FALSE(first.TakeNpcClick(499));
    EXPECT_TRUE(first.TakeNpcClick(501));
}
