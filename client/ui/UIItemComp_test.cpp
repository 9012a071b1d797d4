// Item slots: count titles, positions, hand-back and item records, the live
// check, type filters.
#include "ui/UIItemComp.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "core/ZREngine.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIObjectFactory.h"
#include "settings/ZRSettings.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"

namespace {

// The count is cut, not rounded: 123456 / 10000 gives 12, so "x12W", and 99999999 still reads
// "x9999W" until 100000000 turns into "x1E". Counts of 1 or less give no text.
TEST(ItemSlotCount, Texts) {
    struct Case {
        int64_t count;
        int32_t shown;
        const char* text;
    };
    // An override above 0 takes the place of the count and is shown even at 1: count 5 with
    // override 1 gives "x1", while a plain count of 1 gives an empty text.
    const Case cases[] = {{0, 0, ""},        {-3, 0, ""},         {1, 0, ""},          {2, 0, "x2"},
                          {9999, 0, "x9999"}, {10000, 0, "x1W"},   {123456, 0, "x12W"}, {99999999, 0, "x9999W"},
                          {100000000, 0, "x1E"}, {5, 1, "x1"},     {5, 20000, "x2W"}};
    for (const Case& c : cases) EXPECT_EQ(ItemCountText(c.count, c.shown), c.text) << c.count << "/" << c.shown;
}

// Gives each test one slot on a retained button, two items of the same template and an engine
// whose settings the test can change. The items are members, so they are still there when TearDown
// lets the slot go.
class ItemSlot : public ::testing::Test {
protected:
    void SetUp() override {
        ItemTemplateStore& table = ItemTemplates();
        table.Records().resize(2);
        // An item whose m_nTemplateIndex is 1 resolves to this record, so both fixture items carry
        // its name and its type 12. Rebuild follows once the records are filled in.
        table.Records()[0].m_nId = 1;
        table.Records()[0].m_strName = "剑";
        table.Records()[0].m_wType = 12;
        table.Records()[1].m_nId = 2;
        table.Rebuild();
        component = fairygui::GButton::create();
        // Both the button and the slot come autoreleased. The extra references keep them alive
        // when a test clears the pool before its end.
        component->retain();
        slot = UIItemComp::create(component, 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getObjectName(), "UIItemComp");
        slot->retain();
        sword.m_nTemplateIndex = 1;
        sword.m_data.m_nCount = 3;
        other.m_nTemplateIndex = 1;
        other.m_data.m_nCount = 1;
        previousEngine = g_pEngine;
        // The slot code reaches the settings through the global engine pointer, so a change a test
        // makes to the settings member is seen by the next SetItem or RefreshView.
        engine.m_pSettings = &settings;
        g_pEngine = &engine;
    }
    void TearDown() override {
        g_pEngine = previousEngine;
        // The slot is null here when a test has already released it or failed to make a new one,
        // and a second release would be one too many.
        if (slot != nullptr) slot->release();
        component->release();
        // The pool still holds the reference that create left, so the slot and button are only
        // destroyed here; the templates are cleared after that.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemTemplates().Clear();
    }
    ZREngine engine;
    ZRSettings settings;
    ZREngine* previousEngine = nullptr;
    fairygui::GComponent* component = nullptr;
    UIItemComp* slot = nullptr;
    CGameItem sword, other;
};

TEST_F(ItemSlot, PositionsHideOrShowTheDetail) {
    struct Case {
        int32_t position;
        bool hidden;
    };
    // Of the positions tried, only -1, 2 and 99 show the detail. Positions 4 and 20 are hidden
    // here because helmet_show is still off; the later steps turn it on.
    const Case cases[] = {{-2, true}, {-1, false}, {0, true},  {1, true},  {13, true}, {16, true}, {17, true},
                          {18, true}, {48, true},  {51, true}, {4, true},  {20, true}, {2, false}, {99, false}};
    for (const Case& c : cases) {
        // Emptying the slot first makes the next call a real change of item. Setting the item it
        // already holds takes another path, which clears the display.
        UIItemComp::SetItem(slot, nullptr, -1);
        UIItemComp::SetItem(slot, &sword, c.position);
        EXPECT_EQ(slot->IsDetailHidden(), c.hidden) << c.position;
        EXPECT_EQ(slot->GetItem(), &sword) << c.position;
        // A hidden detail also leaves out the count title: the sword has a count of 3, so the
        // button reads "x3" when shown and nothing when hidden.
        EXPECT_EQ(component->getText(), c.hidden ? "" : "x3") << c.position;
    }
    // With the character window's helmets shown, positions 4 and 20 show too.
    settings.m_setupJson.player_info.helmet_show = true;
    // Swapping between the two items makes each call a change of item without emptying the slot in
    // between.
    UIItemComp::SetItem(slot, &other, 20);
    EXPECT_FALSE(slot->IsDetailHidden());
    UIItemComp::SetItem(slot, &sword, 4);
    EXPECT_FALSE(slot->IsDetailHidden());
    settings.m_setupJson.player_info.helmet_show = false;
    UIItemComp::SetItem(slot, &other, 4);
    EXPECT_TRUE(slot->IsDetailHidden());
    UIItemComp::SetItem(slot, &other, -1);
    // Shown on the bag's slot: the data value is the name.
    EXPECT_EQ(component->getCustomData().asString(), other.GetName());
}

// The level text comes from the item-info display row the item's grade value
// picks (its third text, coloured by its first); the star text shows above
// star display level 1.
TEST_F(ItemSlot, LevelAndStarTextsFollowTheDisplaySettings) {
    // The slot from SetUp was made before the text children existed. A new one is needed because a
    // slot looks up its named children when it is made.
    slot->release();
    slot = nullptr;
    for (const char* name : {"level_info", "star_info"}) {
        fairygui::GObject* text = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
        text->name = name;
        component->addChild(text);
    }
    slot = UIItemComp::create(component, 0);
    ASSERT_NE(slot, nullptr);
    slot->retain();
    auto* level = dynamic_cast<fairygui::GTextField*>(component->getChild("level_info"));
    auto* star = dynamic_cast<fairygui::GTextField*>(component->getChild("star_info"));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(star, nullptr);
    auto& info = settings.m_setupJson.item_info;
    info.level_enum = 300;
    // Rows are picked by the grade value, starting at 0. Grade 1 picks the second row, so the
    // level text is its third entry "+1" in red; row 0 has an empty third entry.
    info.tips_item = {{"#ffffff", "普通", "", ""}, {"#ff0000", "精良", "+1", "一阶"}, {"", "稀有", "+2", "二阶"}};
    struct Case {
        int64_t grade;  // -1: no grade attribute
        int32_t showStar;
        const char* level;
        const char* star;
        cocos2d::Color3B colour;
    };
    const cocos2d::Color3B red(255, 0, 0);
    // The cases depend on their order, since the slot and its text are reused. The red of the
    // first case is what the second and third still show, and the last one gets white from row 0.
    const Case cases[] = {
        {1, 2, "+1", "+5", red},
        {2, 2, "+2", "+5", red},  // no colour text: the colour stays
        {3, 1, "", "", red},      // past the table's end; stars need a level above 1
        {-1, 3, "", "+5", cocos2d::Color3B::WHITE},  // no grade attribute: total 0, row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        sword.m_data.m_vecAttr.clear();
        // The star text takes its number from this entry: value 5 reads "+5" once show_star is
        // above 1.
        sword.m_data.m_vecAttr.push_back({6144, 5, 0});
        if (c.grade >= 0) sword.m_data.m_vecAttr.push_back({300, c.grade, 0});
        settings.m_setupJson.item_comp.show_star = c.showStar;
        // The sword's attributes were changed in place, so the slot is emptied first to have the
        // same pointer treated as a new item.
        UIItemComp::SetItem(slot, nullptr, -1);
        UIItemComp::SetItem(slot, &sword, -1);
        slot->RefreshView();
        EXPECT_EQ(level->getText(), c.level);
        EXPECT_EQ(star->getText(), c.star);
        EXPECT_EQ(level->getColor(), c.colour);
    }
    // Without a grade attribute named, no level text.
    info.level_enum = -1;
    // The last case left the sword without a grade. This one would pick row 1 if the attribute
    // were still named, so the empty text comes from level_enum alone.
    sword.m_data.m_vecAttr.push_back({300, 1, 0});
    UIItemComp::SetItem(slot, nullptr, -1);
    UIItemComp::SetItem(slot, &sword, -1);
    slot->RefreshView();
    EXPECT_EQ(level->getText(), "");
}

// The rows come from Config/Setup.json as the settings read it; the item's
// total first value of the grade attribute (instance and bonus lists added),
// cut to its low 32 bits, picks the row whose mark and colour the slot shows.
TEST_F(ItemSlot, FrameStyleRowFromSetupJson) {
    zrtest::FixtureRoot root;
    auto* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getOriginalSearchPaths();
    // The search paths are shared by the whole process. Purging the cached entries keeps a path
    // resolved earlier from being used instead of the fixture's file.
    files->setSearchPaths({root.root()});
    files->purgeCachedEntries();
    root.add("Config/Setup.json",
             R"({"item_info":{"level_enum":5120,"tips_item":[["#ffffff","品级","",""],)"
             R"(["#00ff00","品级","精","一品"],["#0000ff","品级","极","二品"]]}})");
    const bool loaded = settings.LoadSetupJson();
    // The paths are put back before the result is asserted, because a failing ASSERT leaves the
    // function at once and later tests would keep the fixture's paths.
    files->setSearchPaths(saved);
    files->purgeCachedEntries();
    ASSERT_TRUE(loaded);
    ASSERT_NE(GetItemFrameStyle(2), nullptr);
    EXPECT_EQ((*GetItemFrameStyle(2))[2], "极");
    // Three rows were read, so row 2 is the last and row 3 gives null rather than the nearest row.
    EXPECT_EQ(GetItemFrameStyle(3), nullptr);

    slot->release();
    slot = nullptr;
    fairygui::GObject* text = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
    text->name = "level_info";
    component->addChild(text);
    slot = UIItemComp::create(component, 0);
    ASSERT_NE(slot, nullptr);
    slot->retain();
    auto* level = dynamic_cast<fairygui::GTextField*>(component->getChild("level_info"));
    ASSERT_NE(level, nullptr);
    struct Case {
        int64_t own, bonus;  // the grade attribute's first value in each list; 0: absent
        const char* mark;
        cocos2d::Color3B colour;
    };
    // Order matters here too: a grade past the rows empties the mark but keeps the colour of the
    // case before. 2 + 1 = 3 keeps blue from row 2, and -1 keeps the green set by the 2^32 + 1
    // case, whose low 32 bits are 1.
    const Case cases[] = {
        {1, 0, "精", cocos2d::Color3B(0, 255, 0)},
        {1, 1, "极", cocos2d::Color3B(0, 0, 255)},                   // the lists add up
        {2, 1, "", cocos2d::Color3B(0, 0, 255)},                     // past the rows: emptied
        {(int64_t(1) << 32) + 1, 0, "精", cocos2d::Color3B(0, 255, 0)},  // low 32 bits
        {-1, 0, "", cocos2d::Color3B(0, 255, 0)},                    // 0xFFFFFFFF: past the rows
        {0, 0, "", cocos2d::Color3B::WHITE},                         // no grade: row 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << "+" << c.bonus);
        sword.m_data.m_vecAttr.clear();
        sword.m_data.m_vecAddAttr.clear();
        if (c.own != 0) sword.m_data.m_vecAttr.push_back({5120, c.own, 0});
        if (c.bonus != 0) sword.m_data.m_vecAddAttr.push_back({5120, c.bonus, 0});
        UIItemComp::SetItem(slot, nullptr, -1);
        UIItemComp::SetItem(slot, &sword, -1);
        slot->RefreshView();
        EXPECT_EQ(level->getText(), c.mark);
        EXPECT_EQ(level->getColor(), c.colour);
    }
}

TEST_F(ItemSlot, HandBackAndTheSameItem) {
    // The slot was empty, so there is nothing to hand back. It keeps the caller's pointer and not
    // a copy, which is why GetItem can be compared with the address of the sword.
    EXPECT_EQ(UIItemComp::SetItem(slot, &sword, -1), nullptr);
    // The same item again: kept, display cleared, nothing handed back.
    EXPECT_EQ(UIItemComp::SetItem(slot, &sword, -1), nullptr);
    EXPECT_EQ(slot->GetItem(), &sword);
    // Another item hands the first back.
    EXPECT_EQ(UIItemComp::SetItem(slot, &other, -1), &sword);
    EXPECT_EQ(UIItemComp::SetItem(slot, nullptr, -1), &other);
    EXPECT_EQ(slot->GetItem(), nullptr);
}

TEST_F(ItemSlot, ItemRecordsAreCopiedAndEmptied) {
    CGameItem record;
    // With a record of its own the slot copies items into it instead of pointing at them, so
    // nothing is ever handed back here and GetItem stays on the record.
    slot->m_bHasItemRecord = true;
    slot->m_pItem = &record;
    CGameItem invalid;
    // No template has the number 7, so the item is invalid. Setting it empties the record, index
    // -1, rather than copying the 7.
    invalid.m_nTemplateIndex = 7;
    EXPECT_EQ(UIItemComp::SetItem(slot, &invalid, -1), nullptr);
    EXPECT_EQ(record.m_nTemplateIndex, -1);
    EXPECT_EQ(UIItemComp::SetItem(slot, &sword, -1), nullptr);
    EXPECT_EQ(slot->GetItem(), &record);
    EXPECT_EQ(record.m_nTemplateIndex, 1);
    EXPECT_EQ(record.m_data.m_nCount, 3);
    // Even when asked to hand the item back, the slot returns null: the record is emptied in place
    // and stays attached for the next SetItem.
    EXPECT_EQ(slot->ClearItem(true), nullptr);
    EXPECT_EQ(record.m_nTemplateIndex, -1);
    EXPECT_EQ(slot->GetItem(), &record);
}

TEST_F(ItemSlot, DeadAndNullSlotsAreRefused) {
    zrtest::LogCapture log;
    EXPECT_EQ(UIItemComp::SetItem(nullptr, &sword, -1), nullptr);
    EXPECT_TRUE(log.hasLine("UIItemComp: 空指针！"));
    // Only the address is kept. After the slot is destroyed it may be looked up but not followed,
    // which is what FindLive and SetItem rely on.
    UIItemComp* gone = slot;
    EXPECT_TRUE(UIItemComp::FindLive(gone));
    slot->release();
    slot = nullptr;
    // Releasing the fixture's reference is not enough, as the pool still holds the one from
    // create. Clearing it destroys the slot, and the same address is then refused with a different
    // message from null.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(UIItemComp::FindLive(gone));
    EXPECT_EQ(UIItemComp::SetItem(gone, &sword, -1), nullptr);
    EXPECT_TRUE(log.hasLine("UIItemComp: 野指针！"));
}

// The lock mark: the slot's own lock, or (bag slots only) an item offered on
// the player's stall.
TEST(ItemSlotLock, StallItemsShowTheLockOnBagSlotsOnly) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "剑";
    table.Rebuild();
    struct Case {
        int32_t container;
        int32_t stall;
        bool locked;
        bool shown;
    };
    // The same stall value 1 shows the mark in container 0 but not in container 2, while the
    // slot's own lock shows in container 2 without a stall offer.
    const Case cases[] = {{0, 1, false, true}, {0, 0, false, false}, {2, 1, false, false}, {2, 0, true, true}};
    for (const Case& c : cases) {
        fairygui::GButton* button = fairygui::GButton::create();
        fairygui::GImage* lock = fairygui::GImage::create();
        // The name has to be set before the slot is made, or the slot would not find its lock
        // child.
        lock->name = "item_lock";
        button->addChild(lock);
        UIItemComp* slot = UIItemComp::create(button, c.container);
        ASSERT_NE(slot, nullptr);
        CGameItem item;
        item.m_nTemplateIndex = 1;
        item.m_nLock = c.stall;
        UIItemComp::SetItem(slot, &item, -1);
        slot->SetLocked(c.locked);
        slot->RefreshView();
        EXPECT_EQ(lock->isVisible(), c.shown) << c.container << "/" << c.stall << "/" << c.locked;
        // The item is local to this round, so the slot lets go of it before the pool drops the
        // slot and the button, neither of which was retained.
        UIItemComp::SetItem(slot, nullptr, -1);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ItemTemplates().Clear();
}

TEST_F(ItemSlot, TypeFiltersAndLocks) {
    EXPECT_TRUE(slot->AcceptsItemType(sword));
    // Only "12" joins the set; "7x" is ignored as a whole and does not count as 7. The sword
    // passes because its template has type 12.
    slot->SetTypeFilter({"12", "abc", "7x", ""});
    EXPECT_TRUE(slot->AcceptsItemType(sword));
    CGameItem invalid;
    EXPECT_FALSE(slot->AcceptsItemType(invalid));
    slot->SetTypeFilter({"0"});
    // An item without a template counts as type 0: refused while the set holds only 12, accepted
    // once 0 is in it.
    EXPECT_TRUE(slot->AcceptsItemType(invalid));
    slot->SetLocked(true);
    EXPECT_TRUE(slot->m_bLocked);
    EXPECT_EQ(UIItemComp::create(nullptr, 0), nullptr);
}

}  // namespace

namespace {

// Twelve slots from an item array, with or without a mapping; a negative index
// from the mapping stops; a slot not made is passed over.
TEST(ItemSlotRows, SetSlotItemsFillsTwelveSlotsByTheMapping) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "戒";
    table.Rebuild();
    std::vector<CGameItem> items(12);
    for (CGameItem& item : items) item.m_nTemplateIndex = 1;
    std::vector<UIItemComp*> slots(12, nullptr);
    for (int i = 0; i < 12; ++i) {
        if (i == 5) continue;  // never made
        // Slots and buttons are left to the autorelease pool, so they stay valid until it is
        // cleared at the end, while the items they point at still exist.
        slots[i] = UIItemComp::create(fairygui::GButton::create(), 0);
        ASSERT_NE(slots[i], nullptr);
    }
    SetSlotItems(slots.data(), items.data(), nullptr);
    for (int i = 0; i < 12; ++i)
        if (slots[i] != nullptr) EXPECT_EQ(slots[i]->GetItem(), &items[i]) << i;
    // Reversed, stopping before slot 3.
    SetSlotItems(slots.data(), items.data(), [](int32_t i) { return i < 3 ? 11 - i : -1; });
    EXPECT_EQ(slots[0]->GetItem(), &items[11]);
    EXPECT_EQ(slots[2]->GetItem(), &items[9]);
    EXPECT_EQ(slots[3]->GetItem(), &items[3]);  // not reached: unchanged
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    ItemTemplates().Clear();
}

TEST(ItemSlotTips, ShowItemTipsForAValidItemOnly) {
    zrtest::TestUiHost host;
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "戒";
    table.Rebuild();
    CGameItem valid, invalid;
    valid.m_nTemplateIndex = 1;
    invalid.m_nTemplateIndex = -1;
    ShowItemTipsFor(&invalid);
    ShowItemTipsFor(nullptr);
    ShowItemTipsFor(&valid);
    // One entry in the list shows that the invalid item and the null pointer brought up no
    // tooltip; its value 0 is the owner code.
    EXPECT_EQ(host.shownTips, std::vector<int32_t>{0});
    ItemTemplates().Clear();
}

}  // namespace

// A maker that gives a cell its listener again replaces its own earlier one;
// another owner's listener and the cell's own (untagged) handling stay.
TEST(ItemSlotListeners, AMakeAgainReplacesTheOwnersListenerOnly) {
    fairygui::GButton* cell = fairygui::GButton::create();
    ASSERT_NE(cell, nullptr);
    cell->retain();
    int own = 0, first = 0, again = 0, other = 0;
    cell->addEventListener(fairygui::UIEventType::Click, [&](fairygui::EventContext*) { ++own; });
    // The addresses tell the owners apart, not the values, so two variables that both hold 0 are
    // still different owners.
    const int owner = 0, otherOwner = 0;
    SetSlotListener(cell, fairygui::UIEventType::Click, &owner, [&](fairygui::EventContext*) { ++first; });
    SetSlotListener(cell, fairygui::UIEventType::Click, &otherOwner, [&](fairygui::EventContext*) { ++other; });
    // Same cell, event and owner as the first call, so that listener is dropped before this one is
    // added. A single click then leaves first at 0 and raises the other three counters to 1.
    SetSlotListener(cell, fairygui::UIEventType::Click, &owner, [&](fairygui::EventContext*) { ++again; });
    cell->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(own, 1) << "the cell's own handling stays";
    cell->release();
}
