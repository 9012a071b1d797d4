// Item use from the bag: the refusals, the potion interval, eat and wear
// requests on a loopback peer for every item type, the ring pair, the slot switches, the skill
// book's confirmation and the busy treasure box.
#include <functional>

#include "logic/ItemTestSupport.h"
#include "logic/ZRBox.h"
#include "logic/ZREquipBetter.h"
#include "messages/MessageIds.h"
#include "messages/MsgEquip.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRProtection.h"
#include "res/ZRRes.h"
#include "world/HumanServicesFake.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"

using namespace itemtest;

namespace {

// Runs item use against a protocol object in a fake world and checks what comes out of it. A test
// places items straight into the bag, the hero's bag or the equipment cells, calls a use entry
// point, then compares the return value, stack counts, pending requests and the messages a
// loopback peer received. The fixture loads a small template table first, and the attributes in it
// decide which path an item takes. Confirmation boxes are captured, so a test continues a halted
// use by calling the stored callback. Hero cells and hero info are globals, which is why several
// tests put them back at the end.
enum : int32_t {
    kBook = 8001,
    kBoxItem = 8002,
    kCostly = 8003,
    kNormal = 8004,
    kDice = 8005,
    kKeyItem = 8006,
    kTitle = 8007,
    kInscription = 8008,
    kStored = 8009,
    kSlotted = 8010,
    kIpPotion = 8011,
};

// Stands in for the player at a confirmation box: calling ok() is pressing OK, and not calling it
// leaves the box open. Just the latest callback is kept, and it is empty until a box was asked
// for, so tests assert the number of boxes before they call it.
struct ConfirmHost : protocoltest::RecordingHost {
    std::vector<std::string> confirms;
    std::function<void()> ok;
    void ShowConfirmBox(const std::string& text, const std::string& title, std::function<void()> onOk) override {
        // Title and text are joined with a bar, so an untitled box is recorded with a leading "|",
        // the form the expected strings below use.
        confirms.push_back(title + "|" + text);
        ok = std::move(onOk);
    }
};

// Gives each test its own template table, protection object and world. SetUp swaps the global
// protection pointer and TearDown puts the old one back, so a test may change protection settings
// freely.
class ItemUseTest : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        // The attribute rows steer the tests: 268 with 9 makes a plain item wearable in slot 9,
        // 4097 with 2 and 500 is a cost of 500 in money type 2, and 518 marks an internal-power
        // potion. Changing a row changes the path its item takes.
        const std::vector<itemtables::ItemDesc> extra = {
            Desc(kHpPotion, "金创药", "EIT_CONSUME", 1, {{"0", 100, 0}, {"514", 30, 0}}),
            Desc(kRing, "金戒指", "EIT_RING", 0, {}),
            Desc(kScroll, "回城卷", "EIT_CONSUME", 0, {{"0", 10, 0}}),
            Desc(kBook, "火球术", "EIT_SKILLBOOK", 0, {}),
            Desc(kBoxItem, "宝箱", "EIT_TREASUREBOX", 0, {{"0", 10, 0}, {"3584", 1, 0}}),
            Desc(kCostly, "神秘卷", "EIT_CONSUME", 0, {{"0", 10, 0}, {"4097", 2, 500}}),
            Desc(kNormal, "书信", "EIT_NORMAL", 0, {}),
            Desc(kDice, "骰子", "EIT_DICE", 0, {}),
            Desc(kKeyItem, "钥匙", "EIT_TREASUREKEY", 0, {{"3584", 1, 0}}),
            Desc(kTitle, "称号", "EIT_TITLE", 0, {}),
            Desc(kInscription, "铭文", "EIT_INSCRIPTION", 0, {}),
            Desc(kStored, "储物袋", "EIT_NORMAL", 0, {{"527", 1, 0}}),
            Desc(kSlotted, "腰牌", "EIT_NORMAL", 0, {{"268", 9, 0}}),
            Desc(kIpPotion, "内力丹", "EIT_CONSUME", 0, {{"0", 10, 0}, {"518", 20, 0}}),
        };
        // The table goes through workbook bytes and the real template reader instead of being
        // filled in by hand, so a row the reader rejects stops the test here.
        std::string bytes, error;
        ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet(extra)}, bytes, &error)) << error;
        ItemTemplateStore store;
        ASSERT_TRUE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store));
        // The assignment replaces the whole store, so an item id needs a row in the list above to
        // have a template in these tests.
        ItemTemplates() = std::move(store);
        // Made after the fixture's item and bag services, which stay the instances.
        protection = std::make_unique<ZRProtection>();
        previous = g_pProtection;
        g_pProtection = protection.get();
        // Whose turn it is in the ring pair is kept outside the fixture. Without this reset the
        // first answer with both rings worn would depend on the tests that ran before.
        ResetWearPairFlags();
    }
    void TearDown() override {
        // The global is pointed back before the object is destroyed, so it never refers to a dead
        // protection object while the base fixture shuts down.
        g_pProtection = previous;
        protection.reset();
        ItemFixture::TearDown();
    }
    // Overwrites the cell directly, without any request or reply. The index is written into the
    // item as well as used to find the cell; it is narrowed to a byte, so it must stay below 256
    // and name a valid cell.
    void Put(int32_t index, int32_t templateId, uint64_t guid, int32_t count = 1) {
        *bag->GetValidItemByBagIdx(index) = MakeItem(templateId, guid, count, uint8_t(index));
    }
    // The frame's other item steps (durability warning, repair, pick-up) stay
    // out of what a per-frame case sends.
    void QuietPerFrameSteps() {
        values.SetBool("CXX-基础-持久警告", false);
        values.SetBool("CXX-基础-自动修理", false);
        values.SetBool("CXX-物品-自动拾取", false);
    }

    protocoltest::World world;
    ConfirmHost confirm;  // installed after the world's host: the action host of these tests
    ZRProtection* previous = nullptr;
    std::unique_ptr<ZRProtection> protection;
};

TEST_F(ItemUseTest, PotionIntervalRefusesOnlyPotions) {
    RequestPeer peer(2);
    Put(0, kHpPotion, 101, 5);
    Put(1, kScroll, 102, 5);
    // With the last use at 0 the elapsed time is the clock itself, which is still below the huge
    // interval. The potion is therefore refused although none was drunk yet.
    world.protocol.m_nPotionTime = 0;
    world.res.settings.m_setupJson.bag.potion_interval = 1000000000;  // far beyond the clock
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 0);
    // An interval of 0 rules out the timing refusal, so the next 0 can come only from the missing
    // map layer.
    world.res.settings.m_setupJson.bag.potion_interval = 0;
    confirm.mapLayerReady = false;  // the scene is there, its map layer not yet
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 0);
    EXPECT_EQ(bag->GetValidItemByBagIdx(0)->m_data.m_nCount, 5);
    confirm.mapLayerReady = true;
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 1);
    EXPECT_EQ(bag->GetValidItemByBagIdx(0)->m_data.m_nCount, 4);
    // The successful use stamps the potion time. That stamp is what makes the next call fail once
    // the long interval is back.
    EXPECT_NE(world.protocol.m_nPotionTime, 0u);
    world.res.settings.m_setupJson.bag.potion_interval = 1000000000;
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 0);  // within the interval now
    EXPECT_EQ(world.protocol.UseItem(1, true, -1), 1);  // not a potion
    // One sound for the potion and one for the scroll: the three refused calls were silent.
    EXPECT_EQ(host.sounds, (std::vector<int32_t>{107, 107}));
    const auto& messages = peer.Messages();
    ASSERT_GE(messages.size(), 2u);
    CMSG_CLIENT_EAT eat;
    EXPECT_EQ(RequestPeer::Decode(messages[0], eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 101u);
    EXPECT_EQ(eat.m_nValue, 0);
    EXPECT_EQ(RequestPeer::Decode(messages[1], eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 102u);
}

// The hero's eat plays its use sound even for a potion the protection lists name
// (only the player's own use is silent for those).
TEST_F(ItemUseTest, HeroEatPlaysTheUseSoundForListedPotions) {
    RequestPeer peer(1);
    ZRProtectItem listed;
    listed.m_sItem = "金创药";
    protection->m_listHP.push_back(listed);
    // Checks the precondition by name. If the potion were not on a protection list, the sound
    // check below would pass without testing the listed case.
    ASSERT_TRUE(protection->IsProtectionPotionName("金创药"));
    g_HeroItems[0] = MakeItem(kHpPotion, 301, 3, 0);
    g_HeroItems[1] = MakeItem(kNormal, 302, 1, 1);
    world.protocol.PerformHeroEat(0);
    world.protocol.PerformHeroEat(1);
    EXPECT_EQ(host.sounds, (std::vector<int32_t>{107, 118}));
    // The hero's cells are global and are not part of this fixture object, so they are emptied by
    // hand.
    g_HeroItems[0] = CGameItem();
    g_HeroItems[1] = CGameItem();
}

TEST_F(ItemUseTest, RingsAlternateOnceBothSlotsAreWorn) {
    const CGameItem ring = MakeItem(kRing, 1);
    // A free slot wins over taking turns: with nothing worn the answer is 7, and with 7 filled it
    // is 8.
    EXPECT_EQ(WearSlotOfType(15, ring, false, nullptr), 7);
    g_EquipItems[7] = MakeItem(kRing, 2);
    EXPECT_EQ(WearSlotOfType(15, ring, false, nullptr), 8);
    g_EquipItems[8] = MakeItem(kRing, 3);
    // Both worn: the turns start with the second slot and are shared with the
    // inherit lookup, whichever of the two asks.
    std::vector<int32_t> slots;
    // Three calls give 8, 7, 8, the inherit lookup takes the next turn with 7, and the last call
    // gives 8 again. Were the inherit lookup on a toggle of its own, it would start with 8 and the
    // sequence would break at the fourth entry.
    for (int i = 0; i < 3; ++i) slots.push_back(WearSlotOfType(15, ring, false, nullptr));
    slots.push_back(InheritWearSlot(ring));
    slots.push_back(WearSlotOfType(15, ring, false, nullptr));
    EXPECT_EQ(slots, (std::vector<int32_t>{8, 7, 8, 7, 8}));
    // The hero's toggle is its own.
    g_EquipItemsSecond[7] = MakeItem(kRing, 4);
    g_EquipItemsSecond[8] = MakeItem(kRing, 5);
    // With both hero rings worn the first answer is slot 7, where the player's pair began with 8.
    EXPECT_EQ(WearSlotOfType(15, ring, true, nullptr), 7);
}

TEST_F(ItemUseTest, SlotSwitchesFollowThePlayerInfoFlags) {
    ZRSettings settings;
    // One ring serves for all the types, because the slot follows from the type argument and not
    // from the item's template.
    const CGameItem item = MakeItem(kRing, 1);
    const struct {
        int32_t type;
        int32_t slot;
    } cases[] = {{17, 10}, {18, 11}, {11, 2}, {19, 12}, {31, 52}};
    // Run before any flag is touched, so it also pins that the five switches are on by default.
    for (const auto& c : cases) EXPECT_EQ(WearSlotOfType(c.type, item, false, &settings), c.slot) << c.type;
    settings.m_setupJson.player_info.belt_show = false;
    settings.m_setupJson.player_info.boots_show = false;
    settings.m_setupJson.player_info.medal_show = false;
    settings.m_setupJson.player_info.charm_show = false;
    settings.m_setupJson.player_info.amulet_show = false;
    for (const auto& c : cases) EXPECT_EQ(WearSlotOfType(c.type, item, false, &settings), -1) << c.type;
    // Types 19 and 2 share slot 12, but only 19 obeys a switch. With all five off, type 2 still
    // gets its slot, while type 0 has none at all.
    EXPECT_EQ(WearSlotOfType(2, item, false, &settings), 12);  // the HP/MP supplement has no switch
    EXPECT_EQ(WearSlotOfType(0, item, false, &settings), -1);
}

TEST_F(ItemUseTest, SkillBookAsksFirstAndItsOkSendsTheUse) {
    RequestPeer peer(1);
    Put(2, kBook, 201);
    world.res.settings.m_setupJson.skill.book_no_ask = false;
    // The call returns 1 as soon as the question is shown, although nothing is pending yet. A
    // return of 1 therefore does not mean that a request went out; the cost question further down
    // returns 0 instead.
    EXPECT_EQ(world.protocol.UseItem(2, true, -1), 1);
    ASSERT_EQ(confirm.confirms.size(), 1u);
    EXPECT_EQ(confirm.confirms[0], "|是否确认开始练习 <火球术/FCOLOR=249> ？");
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    confirm.ok();
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    CMSG_CLIENT_EAT eat;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages().at(0), eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 201u);
}

TEST_F(ItemUseTest, TheHerosSkillBookOkUsesOnlyTheBookItAskedAbout) {
    InitHeroInfo()->m_bHeroExists = 1;
    g_HeroItems[4] = MakeItem(kBook, 401, 1, 4);
    EXPECT_EQ(world.protocol.HeroUseItem(4), 1);
    ASSERT_EQ(confirm.confirms.size(), 1u);
    // The hero bag changed while the box was open: the potion now there is not eaten.
    g_HeroItems[4] = MakeItem(kHpPotion, 402, 5, 4);
    confirm.ok();
    EXPECT_EQ(items->PendingRequestCount(1), 0u);
    EXPECT_EQ(g_HeroItems[4].m_data.m_nCount, 5);
    // Answered while the book is still there: it is used.
    g_HeroItems[4] = MakeItem(kBook, 401, 1, 4);
    RequestPeer peer(1);
    EXPECT_EQ(world.protocol.HeroUseItem(4), 1);
    ASSERT_EQ(confirm.confirms.size(), 2u);
    confirm.ok();
    EXPECT_EQ(items->PendingRequestCount(1), 1u);
    CMSG_CLIENT_EAT eat;
    // The hero's eat has its own message id, 1602142, where the player's is 1602021. Its pending
    // request is likewise counted under owner 1 instead of 0.
    EXPECT_EQ(RequestPeer::Decode(peer.Messages().at(0), eat), 1602142);
    EXPECT_EQ(eat.m_nItemId, 401u);
    items->EndItemRequest(401, 1, false, false);
    g_HeroItems[4].Clear();
    InitHeroInfo()->m_bHeroExists = 0;
}

TEST_F(ItemUseTest, BusyTreasureBoxKeepsTheItem) {
    Put(3, kBoxItem, 301, 2);
    EXPECT_EQ(world.protocol.UseItem(3, true, -1), 1);
    // Using the box takes one from the stack of two and hands the item, guid and all, to the
    // protection object's box, which is what makes the second use find it busy.
    EXPECT_EQ(protection->m_box.m_nState, ZRBox::kChosen);
    EXPECT_EQ(bag->GetValidItemByBagIdx(3)->m_data.m_nCount, 1);
    EXPECT_EQ(protection->m_box.m_boxItem.m_data.m_nGuid, 301u);
    // The busy case also returns 1, so the unchanged count and the chat line are what tell it from
    // a real use.
    EXPECT_EQ(world.protocol.UseItem(3, true, -1), 1);
    EXPECT_EQ(bag->GetValidItemByBagIdx(3)->m_data.m_nCount, 1);
    ASSERT_FALSE(confirm.chat.empty());
    EXPECT_EQ(confirm.chat.back().text, "宝箱正在开启中,无法开启新的宝箱");
    EXPECT_EQ(confirm.chat.back().second, cocos2d::Color4B(0, 0, 255, 255));
}

TEST_F(ItemUseTest, RefusalsWhileVendingDeadOrLocked) {
    Put(0, kHpPotion, 101, 5);
    world.player.m_bDead = 1;
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 0);
    // Each cause is lifted before the next is set, so the refusal after this comes from the lock
    // alone.
    world.player.m_bDead = 0;
    bag->GetValidItemByBagIdx(0)->m_nLock = 1;
    EXPECT_EQ(world.protocol.UseItem(0, true, -1), 0);
    EXPECT_EQ(world.protocol.UseItem(7, true, -1), 0);  // empty cell
    EXPECT_TRUE(confirm.boxes.empty());
}

}  // namespace

namespace {

TEST_F(ItemUseTest, HeroSummonAndRecallAreSpacedAndNeedTheOneShotFlag) {
    RequestPeer peer(3);
    protection->m_hero.m_bHeroEnabled = true;
    InitHeroInfo()->m_bHeroExists = 0;
    // A ring in the hero's equipment shows the side effect of a summon: the worn items are cleared
    // when the request goes out, not when a reply arrives.
    g_EquipItemsSecond[3] = MakeItem(kRing, 9);
    world.protocol.m_nHeroSummonTime = 0;
    world.protocol.SummonOrRecallHero(10000);  // the flag is not set: nothing
    world.protocol.m_bHeroSummonAllowed = true;
    world.protocol.SummonOrRecallHero(10000);
    EXPECT_TRUE(g_EquipItemsSecond[3].IsEmpty());
    EXPECT_FALSE(world.protocol.m_bHeroSummonAllowed);
    world.protocol.m_bHeroSummonAllowed = true;
    // The flag is set again first, so the spacing alone refuses here: 10500 - 10000 is exactly
    // 500, which is still too soon. One millisecond later, at 10501, the call passes and, as the
    // hero now exists, sends the recall.
    world.protocol.SummonOrRecallHero(10500);  // within 500 ms
    g_pHeroInfo->m_bHeroExists = 1;
    world.protocol.m_bHeroSummonAllowed = true;
    world.protocol.SummonOrRecallHero(10501);
    protection->m_hero.m_bHeroEnabled = false;
    world.protocol.m_bHeroSummonAllowed = true;
    world.protocol.SummonOrRecallHero(20000);  // the hero switch is off
    // A marker message that closes the sequence. Summon, recall and this one make three, which
    // proves that the three refused calls sent nothing.
    SendWantMiniMap();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    std::vector<int32_t> ids;
    for (const auto& bytes : got) {
        CBaseMessage message;
        message.Attach(bytes.data(), int32_t(bytes.size()));
        ids.push_back(message.GetId());
        if (ids.size() < 3) EXPECT_EQ(message.GetObjectId(), 10001u);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1602116, 1602117, 1602077}));
    g_pHeroInfo->m_bHeroExists = 0;
}

}  // namespace

namespace {

TEST_F(ItemUseTest, CostConfirmationReentersWithoutAskingAgain) {
    RequestPeer peer(1);
    Put(4, kCostly, 401, 3);
    world.res.settings.m_setupJson.bag.use_confirm_money = {2};
    // Asking about the cost returns 0 and leaves no request pending. The callback then repeats the
    // use with the question marked as answered, otherwise it would open a second box.
    EXPECT_EQ(world.protocol.UseItem(4, true, -1), 0);
    ASSERT_EQ(confirm.confirms.size(), 1u);
    EXPECT_EQ(confirm.confirms[0], std::string("|使用 神秘卷 将消耗 500 ") + GetMoneyTypeName(2));
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
    confirm.ok();
    EXPECT_EQ(confirm.confirms.size(), 1u);
    CMSG_CLIENT_EAT eat;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages().at(0), eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 401u);
    // A money type not on the list uses the item at once.
    world.res.settings.m_setupJson.bag.use_confirm_money = {3};
    // Closes the request of the first use, so that the second use of the same guid does not meet
    // one still pending.
    items->EndItemRequest(401, 0, false, false);
    EXPECT_EQ(world.protocol.UseItem(4, true, -1), 1);
    EXPECT_EQ(confirm.confirms.size(), 1u);
}

TEST_F(ItemUseTest, EveryItemTypeSendsItsRequest) {
    // Items without a wear slot are eaten with mode 1024, store items with -1,
    // consumables with their cell; worn items name their slot.
    const struct {
        // In the rows below, the ring gets slot 7 because no ring is worn, and the tag with
        // attribute 268 is worn in slot 9 although its type is the same as the letter's, which is
        // eaten.
        int32_t templateId;
        int32_t messageId;
        int32_t target1, target2;
        int32_t wornSlot;
    } cases[] = {
        {kNormal, 1602021, -1, 1024, -1},      {kDice, 1602021, -1, 1024, -1},
        {kKeyItem, 1602021, -1, 1024, -1},     {kTitle, 1602021, -1, 1024, -1},
        {kInscription, 1602021, -1, 1024, -1}, {kStored, 1602021, -1, -1, -1},
        {kScroll, 1602021, -1, 5, -1},         {kRing, 1602018, 7, 1024, 7},
        {kSlotted, 1602018, 9, 1024, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        RequestPeer peer(1);
        // The guid is derived from the template, for example 900 + 8005 = 8905 for the dice, so a
        // request found below belongs to the row being tested.
        const uint64_t guid = 900 + uint64_t(c.templateId);
        Put(5, c.templateId, guid, 2);
        ASSERT_EQ(world.protocol.UseItem(5, true, -1), 1);
        const tagItemRequest* request = items->FindItemRequest(guid, 0);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->m_nSourceSlot, c.target1);
        EXPECT_EQ(request->m_nTarget, c.target2);
        const auto sent = peer.Messages().at(0);
        if (c.messageId == 1602021) {
            CMSG_CLIENT_EAT eat;
            EXPECT_EQ(RequestPeer::Decode(sent, eat), 1602021);
            EXPECT_EQ(eat.m_nItemId, guid);
            EXPECT_EQ(eat.m_nValue, 0);
        } else {
            CMSG_CLIENT_TAKEITEM wear;
            EXPECT_EQ(RequestPeer::Decode(sent, wear), 1602018);
            EXPECT_EQ(wear.m_nItemId, guid);
            EXPECT_EQ(int32_t(wear.m_nSlot), c.wornSlot);
        }
        items->EndItemRequest(guid, 0, false, false);
    }
}

TEST_F(ItemUseTest, SlotAttributeOutsideTheSlotsRefuses) {
    // The slot is the value's low 32 bits: 2^32 + 87 is slot 87.
    for (int64_t value : {int64_t(87), int64_t(-2), (int64_t(1) << 32) + 87}) {
        // Putting a new item each time keeps the attributes of earlier rounds from piling up.
        // Without attribute 268 this item would be eaten, so a bad slot has to refuse and not fall
        // back to eating.
        Put(6, kNormal, 601);
        bag->GetValidItemByBagIdx(6)->m_data.m_vecAttr.push_back(tagItemAttr{268, value, 0});
        EXPECT_EQ(world.protocol.UseItem(6, true, -1), 0) << value;
    }
    EXPECT_EQ(items->PendingRequestCount(0), 0u);
}

// Internal power tops out at 100 for everyone.
struct PowerServices : HumanServicesFake {
    // Installed for as long as the object lives, so a test declares it as a local before the calls
    // that ask for the maximum.
    PowerServices() { SetHumanServices(this); }
    ~PowerServices() override { SetHumanServices(nullptr); }
    int32_t GetInternalPowerMax(int32_t) override { return 100; }
};

TEST_F(ItemUseTest, TheInternalPowerStepTakesTheQuickBarFirstThenTheBagFromTheBottom) {
    PowerServices services;
    QuietPerFrameSteps();
    world.player.m_nInternalPower = 10;
    world.res.settings.m_setupJson.bag.potion_interval = 0;
    Put(10, kIpPotion, 201);
    Put(20, kIpPotion, 202);
    RequestPeer peer(2);
    // Cells 10 and 20 both hold the potion and 20 is taken, since the bag is searched from the
    // highest cell down. In the next round cell 2 wins over the potion still in cell 10, which a
    // plain downward search would have picked.
    world.protocol.UpdateOptions(100000);  // the bag from the bottom up
    Put(2, kIpPotion, 203);                // the quick bar goes first
    world.protocol.UpdateOptions(200000);
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    CMSG_CLIENT_EAT eat;
    EXPECT_EQ(RequestPeer::Decode(messages[0], eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 202u);
    EXPECT_EQ(RequestPeer::Decode(messages[1], eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 203u);
}

// The hero's internal-power step looks for 518 or 519 in the item's own
// attribute list and in its template's, nowhere else: an item that carries
// the code only in its added, template-copy, extended or extra lists is not
// eaten, nor is a locked one.
TEST_F(ItemUseTest, TheHerosInternalPowerItemHasTheCodeInItsOwnOrItsTemplatesList) {
    PowerServices services;
    QuietPerFrameSteps();
    world.player.m_nInternalPower = 100;  // the player's own step stays out
    protocoltest::Actor hero;
    hero.m_nObjectId = 777;
    hero.m_nInternalPower = 10;
    // The world holds the address of a local actor, so the entries are removed at the end of the
    // test, before the actor goes out of scope.
    world.world.actors.push_back(&hero);
    world.world.byId[777] = &hero;
    InitHeroInfo()->m_bHeroExists = 1;
    g_pHeroInfo->m_nHeroId = 777;
    const tagItemAttr ip{518, 20, 0}, ipPer{519, 5, 0};
    const struct {
        const char* what;
        // The scroll is a consumable without 518 or 519 in its template, so in its rows the code
        // comes just from the list that the row fills.
        int32_t templateId;
        std::function<void(CGameItem&)> attrs;
        bool eaten;
    } rows[] = {
        {"518 in its own list", kScroll, [&](CGameItem& i) { i.m_data.m_vecAttr.push_back(ip); }, true},
        {"519 in its own list", kScroll, [&](CGameItem& i) { i.m_data.m_vecAttr.push_back(ipPer); }, true},
        {"518 in the template", kIpPotion, [](CGameItem&) {}, true},
        {"added list only", kScroll, [&](CGameItem& i) { i.m_data.m_vecAddAttr.push_back(ip); }, false},
        {"template copy only", kScroll, [&](CGameItem& i) { i.m_data.m_vecTplAttr.push_back(ipPer); }, false},
        {"extended group only", kScroll, [&](CGameItem& i) { i.m_data.m_vecExtAttr[2].push_back(ip); }, false},
        {"extra list only", kScroll,
         [](CGameItem& i) {
             tagItemAttrEx ex;
             ex.m_attr.m_wType = 518;
             i.m_data.m_vecAttrEx.push_back(ex);
         },
         false},
        {"locked", kIpPotion, [](CGameItem& i) { i.m_nLock = 1; }, false},
    };
    uint64_t guid = 900;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (CGameItem& item : g_HeroItems) item = CGameItem();
        // A new guid per row, from 901 on, keeps a request of one row from being taken for that of
        // another.
        g_HeroItems[7] = MakeItem(row.templateId, ++guid, 1, 7);
        row.attrs(g_HeroItems[7]);
        RequestPeer peer(2, 1602077);
        world.protocol.m_nHeroPowerItemTime = 0;  // the 30 s step is due
        world.protocol.UpdateOptions(100000);
        SendWantMiniMap();  // the last request: nothing came before it when nothing was eaten
        const auto& messages = peer.Messages();
        ASSERT_EQ(messages.size(), row.eaten ? 2u : 1u);
        if (!row.eaten) continue;
        CMSG_CLIENT_EAT eat;
        EXPECT_EQ(RequestPeer::Decode(messages[0], eat), 1602142);
        EXPECT_EQ(eat.m_nItemId, guid);
    }
    for (CGameItem& item : g_HeroItems) item = CGameItem();
    world.world.actors.remove(&hero);
    world.world.byId.erase(777);
    g_pHeroInfo->m_nHeroId = 0;
    g_pHeroInfo->m_bHeroExists = 0;
}

TEST_F(ItemUseTest, MoneyTypeIsComparedAtFullWidth) {
    // 2^32 + 2 is not money type 2: no confirmation, the item is used at once.
    RequestPeer peer(1);
    Put(4, kCostly, 402, 3);
    CGameItem* item = bag->GetValidItemByBagIdx(4);
    // The template still names money type 2, so the silence expected here also means that the
    // item's own entry decides. Cut to 32 bits its value would be 2 and the box would open.
    item->m_data.m_vecAttr.push_back(tagItemAttr{4097, (int64_t(1) << 32) + 2, 500});
    world.res.settings.m_setupJson.bag.use_confirm_money = {2};
    EXPECT_EQ(world.protocol.UseItem(4, true, -1), 1);
    EXPECT_TRUE(confirm.confirms.empty());
    CMSG_CLIENT_EAT eat;
    EXPECT_EQ(RequestPeer::Decode(peer.Messages().at(0), eat), 1602021);
    EXPECT_EQ(eat.m_nItemId, 402u);
}

}  // namespace
