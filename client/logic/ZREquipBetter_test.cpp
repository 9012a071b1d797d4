// The better-equipment check, the inherit candidate and the hero-bag lookup.
#include "logic/ZREquipBetter.h"

#include <gtest/gtest.h>

#include <memory>

#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// The overrides do nothing because the checks read only the player's sex and job.
struct BetterActor : ZRActorObject {
    BetterActor() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Template ids, used directly as indexes into the record table. A new id above 7 needs a larger
// resize in BetterTemplates.
enum : int32_t {
    kBetterRing = 1,
    kBetterSword = 2,
    kBetterMedal = 3,
    kBetterDress = 4,
    kBetterPotion = 5,
    kBetterNecklace = 6,
    kBetterHelmet = 7,
};

// A small template table of equipment types (id, name, type).
void BetterTemplates() {
    ItemTemplateStore& table = ItemTemplates();
    table.Clear();
    // The type column decides the worn slot: ring 15 goes to 7 or 8, sword 10 to 1, medal 11 to 2,
    // dress 9 to 0, necklace 12 to 3 and helmet 13 to 4. Type 1 is no equipment.
    const struct {
        int32_t id;
        const char* name;
        int16_t type;
    } rows[] = {{kBetterRing, "戒指", 15},     {kBetterSword, "剑", 10},    {kBetterMedal, "勋章", 11},
                {kBetterDress, "衣服", 9},     {kBetterPotion, "药", 1},    {kBetterNecklace, "项链", 12},
                {kBetterHelmet, "头盔", 13}};
    // Ids 1 to 7 index the records, so eight are needed; record 0 stays unfilled.
    table.Records().resize(8);
    for (const auto& r : rows) {
        tagItemTemplate& t = table.Records()[static_cast<size_t>(r.id)];
        t.m_nId = r.id;
        t.m_strName = r.name;
        t.m_strShowName = r.name;
        t.m_wType = r.type;
    }
    table.Rebuild();
}

// The id picks the template and so the type; guid is the identity of the single item, which the
// bag lookups compare and return.
CGameItem BetterItem(int32_t id, uint64_t guid, std::vector<tagItemAttr> attrs = {}) {
    CGameItem item(id);
    item.m_data.m_nGuid = guid;
    item.m_data.m_vecAttr = std::move(attrs);
    return item;
}

tagItemAttr BetterAttr(int32_t code, int64_t v1, int64_t v2 = 0) { return tagItemAttr{static_cast<uint16_t>(code), v1, v2}; }

class BetterEquip : public ::testing::Test {
protected:
    // The worn tables, hero record, player pointer and pair flags are process-wide, so each test
    // puts them back to a known state. Without the flag reset, the result of a pair test would
    // depend on the tests run before it.
    void SetUp() override {
        BetterTemplates();
        for (CGameItem& c : g_EquipItems) c.Clear();
        for (CGameItem& c : g_EquipItemsSecond) c.Clear();
        for (CGameItem& c : g_HeroItems) c.Clear();
        SetBetterEquipSettings(&settings);
        g_pLocalPlayer = &player;
        player.m_nJob = 0;
        player.m_nSex = 0;
        InitHeroInfo();
        *g_pHeroInfo = HeroInfo();
        // FindInheritCandidate gets its bag from ZRBag::GetInstance, so the tests that find a
        // candidate rely on this object being the one returned.
        bag = std::make_unique<ZRBag>();
        bag->SetNum(6, 40, 20);
        ResetWearPairFlags();
    }
    void TearDown() override {
        // The player and settings pointers refer to members of the fixture and must be cleared
        // before it is destroyed.
        g_pLocalPlayer = nullptr;
        *g_pHeroInfo = HeroInfo();
        SetBetterEquipSettings(nullptr);
        bag.reset();
        for (CGameItem& c : g_EquipItems) c.Clear();
        for (CGameItem& c : g_EquipItemsSecond) c.Clear();
        for (CGameItem& c : g_HeroItems) c.Clear();
        ItemTemplates().Clear();
    }
    ZRSettings settings;
    BetterActor player;
    std::unique_ptr<ZRBag> bag;
};

TEST_F(BetterEquip, ScoreFollowsTheFixedWeights) {
    float score = 0;
    ASSERT_TRUE(BetterEquipScore(BetterItem(kBetterSword, 1, {BetterAttr(768, 10, 20)}), 0, score));
    // 10 * 0.55 + 20: the first value is weighted, the second counts whole.
    EXPECT_FLOAT_EQ(score, 25.5f);
    // Defence sums (value2 of AC and MAC counted too), HP/MP by a hundredth, speed whole.
    ASSERT_TRUE(BetterEquipScore(BetterItem(kBetterSword, 1, {BetterAttr(771, 2, 3), BetterAttr(772, 1, 1), BetterAttr(777, 4), BetterAttr(791, 100), BetterAttr(792, 200), BetterAttr(779, 1)}), 1,
                                 score));
    // The 11 is 2 + 1 + 4 from the first values plus 3 + 1 from the second ones. Job 1 reads main
    // stat 769, which the item lacks, so nothing is added to the half.
    EXPECT_FLOAT_EQ(score, (11.0f + 1.0f + 2.0f + 1.0f) * 0.5f);
    ASSERT_TRUE(BetterEquipScore(BetterItem(kBetterSword, 1, {BetterAttr(768, 100, 100)}), 99, score));
    // Job 99 has no main stat, so the large 768 values are ignored.
    EXPECT_FLOAT_EQ(score, 0.0f);
    EXPECT_FALSE(BetterEquipScore(BetterItem(kBetterSword, 1), 5, score));
}

TEST_F(BetterEquip, RingsFillTheLeftSlotThenTheRight) {
    int32_t slot = -1;
    const CGameItem ring = BetterItem(kBetterRing, 10, {BetterAttr(768, 10)});
    EXPECT_TRUE(IsBetterThanWorn(ring, slot));
    EXPECT_EQ(slot, 7);
    // The new ring scores 5.5 against 11 in slot 7 and 2.75 in slot 8, so only the second slot is
    // an improvement.
    g_EquipItems[7] = BetterItem(kBetterRing, 11, {BetterAttr(768, 20)});
    g_EquipItems[8] = BetterItem(kBetterRing, 12, {BetterAttr(768, 5)});
    slot = -1;
    EXPECT_TRUE(IsBetterThanWorn(ring, slot));
    EXPECT_EQ(slot, 8);
    g_EquipItems[8] = BetterItem(kBetterRing, 12, {BetterAttr(768, 10)});  // equal: not better
    slot = -1;
    EXPECT_FALSE(IsBetterThanWorn(ring, slot));
    // A failed pair check leaves the out slot as it was.
    EXPECT_EQ(slot, -1);
}

TEST_F(BetterEquip, OwnEquipSlotAttributeDecidesAndLeavesTheOutSlot) {
    // 42 is a marker that no rule here produces, so finding it unchanged proves the out slot was
    // not written.
    int32_t slot = 42;
    EXPECT_TRUE(IsBetterThanWorn(BetterItem(kBetterSword, 1, {BetterAttr(268, 3), BetterAttr(768, 1)}), slot));
    EXPECT_EQ(slot, 42);
    // Slot 3 comes from attribute 268, not from the sword's type. The new item scores 0.55 against
    // 2.75 and loses there, although weapon slot 1 is empty.
    g_EquipItems[3] = BetterItem(kBetterNecklace, 2, {BetterAttr(768, 5)});
    EXPECT_FALSE(IsBetterThanWorn(BetterItem(kBetterSword, 1, {BetterAttr(268, 3), BetterAttr(768, 1)}), slot));
    // -1 falls through to the type's slot (weapon 1, empty).
    EXPECT_TRUE(IsBetterThanWorn(BetterItem(kBetterSword, 1, {BetterAttr(268, -1)}), slot));
    EXPECT_EQ(slot, 1);
}

TEST_F(BetterEquip, LevelConditionDecidesFirstWhenSwitchedOn) {
    // By score the new sword loses, 0.55 against 55. With the level switch on, 40 against 35 wins
    // before any score is computed.
    g_EquipItems[1] = BetterItem(kBetterSword, 2, {BetterAttr(258, 35), BetterAttr(768, 100)});
    const CGameItem low = BetterItem(kBetterSword, 1, {BetterAttr(258, 40), BetterAttr(768, 1)});
    int32_t slot = -1;
    EXPECT_FALSE(IsBetterThanWorn(low, slot));
    settings.m_setupJson.bag.better_equip_level = true;
    EXPECT_TRUE(IsBetterThanWorn(low, slot));
    g_EquipItems[1] = BetterItem(kBetterSword, 2, {BetterAttr(258, 45), BetterAttr(768, 1)});
    // The reverse case: 55 against 0.55 by score, yet level 40 loses to 45.
    EXPECT_FALSE(IsBetterThanWorn(BetterItem(kBetterSword, 1, {BetterAttr(258, 40), BetterAttr(768, 100)}), slot));
}

TEST_F(BetterEquip, ConditionsAndOptionalSlots) {
    struct Case {
        const char* name;
        CGameItem item;
        bool medalShow;
        bool expected;
    };
    // Every worn slot is empty, so an item that passes the conditions and has a slot always wins;
    // each false comes from a condition. Mask 6 stands for jobs 1 and 2, mask 5 for jobs 0 and 2,
    // and the player has job 0.
    const Case cases[] = {
        {"not equipment", BetterItem(kBetterPotion, 1), true, false},
        {"medal with the slot shown", BetterItem(kBetterMedal, 1), true, true},
        {"medal with the slot hidden", BetterItem(kBetterMedal, 1), false, false},
        {"gender 1 for a gender 0 player", BetterItem(kBetterDress, 1, {BetterAttr(256, 1)}), true, false},
        {"gender 9 fits anyone", BetterItem(kBetterDress, 1, {BetterAttr(256, 9)}), true, true},
        {"gender 0", BetterItem(kBetterDress, 1, {BetterAttr(256, 0)}), true, true},
        {"job mask without job 0", BetterItem(kBetterDress, 1, {BetterAttr(257, 6)}), true, false},
        {"job mask with job 0", BetterItem(kBetterDress, 1, {BetterAttr(257, 5)}), true, true},
    };
    for (const Case& c : cases) {
        // Set for each case, since the settings object lives through the whole loop and a hidden
        // medal slot would carry over.
        settings.m_setupJson.player_info.medal_show = c.medalShow;
        int32_t slot = -1;
        EXPECT_EQ(IsBetterThanWorn(c.item, slot), c.expected) << c.name;
    }
    // The plain sword has no conditions and its slot is empty, so only the missing player can make
    // this false.
    g_pLocalPlayer = nullptr;
    int32_t slot = -1;
    EXPECT_FALSE(IsBetterThanWorn(BetterItem(kBetterSword, 1), slot));
}

TEST_F(BetterEquip, HeroCheckUsesHeroWornItemsButThePlayersConditions) {
    int32_t slot = -1;
    const CGameItem job2Only = BetterItem(kBetterSword, 1, {BetterAttr(257, 4), BetterAttr(770, 10)});
    EXPECT_FALSE(IsBetterThanHeroWorn(job2Only, slot));  // no hero
    g_pHeroInfo->m_bHeroExists = 1;
    g_pHeroInfo->m_nJob = 2;
    EXPECT_FALSE(IsBetterThanHeroWorn(job2Only, slot));  // the player (job 0) may not wear it
    // The two worn tables hold different swords so that a mix-up shows: the new one scores 5.5 for
    // job 2, above the hero's 2.75 but below the 55 that the player's sword would give.
    g_EquipItems[1] = BetterItem(kBetterSword, 5, {BetterAttr(770, 100)});
    g_EquipItemsSecond[1] = BetterItem(kBetterSword, 6, {BetterAttr(770, 5)});
    const CGameItem sc = BetterItem(kBetterSword, 1, {BetterAttr(770, 10)});
    EXPECT_TRUE(IsBetterThanHeroWorn(sc, slot));
    EXPECT_EQ(slot, 1);
    // For job 0 both swords score 0, and a tie is no improvement.
    EXPECT_FALSE(IsBetterThanWorn(sc, slot));  // job 0 scores no SC; against the player's own
}

CGameItem Strengthened(int32_t id, uint64_t guid, int32_t group, int32_t level) {
    // The group is used twice, as the index of the extended list and in the code 5392 + group; the
    // lookup needs both to agree.
    CGameItem item = BetterItem(id, guid);
    item.m_data.m_vecExtAttr[static_cast<size_t>(group)].push_back(BetterAttr(5392 + group, level));
    return item;
}

TEST_F(BetterEquip, InheritCandidateGroupAndLevels) {
    int64_t worn = 0, bagId = 0;
    CGameItem out;
    // The title appears twice to pin down that the last match counts, which makes the group 2.
    settings.m_setupJson.item_info.extend_attr = {"强化属性", "x", "强化属性"};
    g_EquipItems[1] = Strengthened(kBetterSword, 100, 2, 3);
    bag->m_items[6] = Strengthened(kBetterSword, 200, 2, 3);  // equal: not above
    EXPECT_FALSE(FindInheritCandidate(1, worn, bagId, out));
    bag->m_items[7] = Strengthened(kBetterSword, 201, 2, 5);
    bag->m_items[8] = Strengthened(kBetterSword, 202, 2, 5);  // equal best: the earlier wins
    bag->m_items[9] = Strengthened(kBetterSword, 203, 0, 9);  // group 0 is not the group
    bag->m_items[10] = Strengthened(kBetterSword, 204, 2, 9);
    // Without this mask the level 9 sword would win; it shows that the job condition is applied
    // before levels are compared.
    bag->m_items[10].m_data.m_vecAttr.push_back(BetterAttr(257, 2));    // job 1 only: skipped
    ASSERT_TRUE(FindInheritCandidate(1, worn, bagId, out));
    EXPECT_EQ(worn, 100);
    EXPECT_EQ(bagId, 201);
    EXPECT_EQ(out.m_data.m_nGuid, 201u);

    // A worn item without the level counts as -1: level 1 qualifies, level 0 never.
    g_EquipItems[1] = BetterItem(kBetterSword, 100);
    for (size_t i = 6; i <= 10; ++i) bag->m_items[i].Clear();
    bag->m_items[6] = Strengthened(kBetterSword, 300, 2, 0);
    EXPECT_FALSE(FindInheritCandidate(1, worn, bagId, out));
    bag->m_items[7] = Strengthened(kBetterSword, 301, 2, 1);
    EXPECT_TRUE(FindInheritCandidate(1, worn, bagId, out));
    EXPECT_EQ(bagId, 301);

    // The value 7 marks the outputs, so the checks below show that failed lookups leave them
    // alone.
    worn = bagId = 7;
    EXPECT_FALSE(FindInheritCandidate(87, worn, bagId, out));
    EXPECT_FALSE(FindInheritCandidate(-1, worn, bagId, out));
    EXPECT_EQ(worn, 7);
    // The title sits at index 4, beyond the last accepted group 3.
    settings.m_setupJson.item_info.extend_attr = {"a", "b", "c", "d", "强化属性"};
    EXPECT_FALSE(FindInheritCandidate(1, worn, bagId, out));
    settings.m_setupJson.item_info.extend_attr = {};
    EXPECT_FALSE(FindInheritCandidate(1, worn, bagId, out));
    EXPECT_EQ(bagId, 7);
}

TEST_F(BetterEquip, InheritPairAlternatesWhileBothSlotsAreWorn) {
    settings.m_setupJson.item_info.extend_attr = {"强化属性"};
    g_EquipItems[7] = Strengthened(kBetterRing, 70, 0, 0);
    g_EquipItems[8] = Strengthened(kBetterRing, 80, 0, 0);
    // One ring only, so each search uses exactly one turn of the pair flag. A second matching ring
    // in the bag would use another and change the expected results.
    bag->m_items[6] = Strengthened(kBetterRing, 600, 0, 4);
    int64_t worn = 0, bagId = 0;
    CGameItem out;
    // The flag starts set: the ring goes to 8 first, then 7, then 8 again.
    EXPECT_FALSE(FindInheritCandidate(7, worn, bagId, out));
    EXPECT_TRUE(FindInheritCandidate(7, worn, bagId, out));
    EXPECT_EQ(worn, 70);
    EXPECT_FALSE(FindInheritCandidate(7, worn, bagId, out));
    // One slot free: always that one, the flag untouched.
    g_EquipItems[8].Clear();
    EXPECT_EQ(InheritWearSlot(bag->m_items[6]), 8);
    // Asked twice because a turn taken by the first call would show up in the second.
    EXPECT_EQ(InheritWearSlot(bag->m_items[6]), 8);
}

TEST_F(BetterEquip, HeroBagIndexBySameRecordOrId) {
    g_HeroItems[12] = BetterItem(kBetterSword, 77);
    // A separate object with the same id, so the match cannot come from the address.
    const CGameItem copy = BetterItem(kBetterSword, 77);
    EXPECT_EQ(FindHeroBagIndex(&copy), 12);
    EXPECT_EQ(FindHeroBagIndex(&g_HeroItems[12]), 12);
    const CGameItem other = BetterItem(kBetterSword, 78);
    EXPECT_EQ(FindHeroBagIndex(&other), -1);
    CGameItem invalid;
    // The id matches cell 12, but an item without a valid template id is refused before the
    // search.
    invalid.m_data.m_nGuid = 77;
    EXPECT_EQ(FindHeroBagIndex(&invalid), -1);
    EXPECT_EQ(FindHeroBagIndex(nullptr), -1);
}

}  // namespace
