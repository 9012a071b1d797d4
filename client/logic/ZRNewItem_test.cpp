// The new-item popup: off until configured, immediate use, the queue, the
// countdown text, the window time limit and the requirement filter.
#include "logic/ZRNewItem.h"

#include "ItemTestSupport.h"
#include "logic/ZREquipBetter.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemTipWindowFake.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {
using namespace itemtest;

constexpr int32_t kNewItemBook = 6201;

// Gives each test a level 10 player, an unlearned skill book template and a popup slot on a real
// button.
class NewItemPopup : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        tagItemTemplate t;
        t.m_nId = kNewItemBook;
        t.m_strName = t.m_strShowName = "烈火剑法";
        t.m_wType = 8;
        ItemTemplates().Records().push_back(t);
        ItemTemplates().Rebuild();
        // AddNewItem reads pick_tips through the ZRItem instance, so the settings must be attached
        // there for books to be offered.
        items->SetSettings(&settings);
        settings.m_setupJson.skill.pick_tips = true;
        g_pLocalPlayer = &player;
        player.m_Ability.m_nLevel = 10;
        // An entry set to false means the window exists but is hidden; without the entry
        // UpdateData would return at once.
        host.blockWindows["自动穿戴"] = false;
        button = fairygui::GButton::create();
        // The extra reference keeps the button alive when the autorelease pool is cleared;
        // TearDown gives it back.
        button->retain();
        newItem.CreateUIItemComp(button);
    }
    void TearDown() override {
        // The global points at a fixture member, so it must not outlive the test.
        g_pLocalPlayer = nullptr;
        // The slot is dropped before the button it was made on is released, and the pool is
        // cleared last.
        newItem.m_slots.Resize(0);
        button->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    // An item in the bag at the cell (the popup uses it from there).
    CGameItem InBag(int32_t templateId, uint64_t guid, int32_t cell) {
        CGameItem item = MakeItem(templateId, guid, 1, static_cast<uint8_t>(cell));
        bag->m_items[static_cast<size_t>(cell)] = item;
        return item;
    }
    ZRSettings settings;
    ZRNewItem newItem;
    ItemTestActor player;
    fairygui::GButton* button = nullptr;
};

// Follows one popup through three states: unconfigured, immediate use, and a book that is queued
// even in mode 0.
TEST_F(NewItemPopup, OffUntilConfiguredThenImmediateUse) {
    const CGameItem sword = InBag(kSword, 1, 8);
    // The mode is still -1, so the sword is turned away before any host call.
    newItem.AddNewItem(&sword);
    EXPECT_TRUE(newItem.m_queue.empty());
    EXPECT_TRUE(host.calls.empty());
    newItem.Configure(0, 0, 0, -1, 0);  // mode 0: used at once, no popup
    newItem.AddNewItem(&sword);
    EXPECT_TRUE(host.Called("Use 8 slot -1"));  // the sword names its own slot
    EXPECT_TRUE(newItem.m_queue.empty());
    const CGameItem book = InBag(kNewItemBook, 2, 9);
    newItem.AddNewItem(&book);  // a skill book not learned is still offered
    ASSERT_EQ(newItem.m_queue.size(), 1u);
    EXPECT_TRUE(host.Called("Window 自动穿戴 1"));
    EXPECT_TRUE(host.Called("Title 自动穿戴 快捷装备"));
    EXPECT_EQ(newItem.m_shownItem.m_data.m_nGuid, 2u);
    host.skills = {"烈火剑法"};
    // Emptied by hand so that the learned book is judged alone; a leftover entry would hide the
    // result.
    newItem.m_queue.clear();
    newItem.AddNewItem(&book);
    EXPECT_TRUE(newItem.m_queue.empty());
}

TEST_F(NewItemPopup, CountdownTextThenUse) {
    host.frameTime = 1000;
    // The manual flag is set, yet the countdown still runs, because the flag matters only when the
    // countdown is 0. Window 0 means no time limit.
    newItem.Configure(0, 1, 0, 5, 1);
    const CGameItem ring = InBag(kRing, 3, 10);
    newItem.AddNewItem(&ring);
    ASSERT_EQ(newItem.m_queue.size(), 1u);
    host.calls.clear();
    // 999 ms after opening is still zero whole seconds, so the text stays at 5.
    host.frameTime = 1999;
    newItem.UpdateData(0);
    host.frameTime = 2000;
    newItem.UpdateData(0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Text 自动穿戴/使用按钮 使用(5)", "Text 自动穿戴/使用按钮 使用(4)"}));
    host.calls.clear();
    // Five full seconds have passed since 1000, and 5 is no longer below the countdown, so the
    // item is used.
    host.frameTime = 6000;
    newItem.UpdateData(0);
    EXPECT_TRUE(host.Called("Window 自动穿戴 0"));
    // Cell 10 comes from the bag, and slot 7 is the one chosen when the popup opened.
    EXPECT_TRUE(host.Called("Use 10 slot 7"));
    EXPECT_EQ(newItem.m_lastUsed.m_data.m_nGuid, 3u);
    // The test makes this call itself after the window is hidden; it removes the used ring from
    // the queue.
    newItem.OnHideClearData();
    EXPECT_TRUE(newItem.m_queue.empty());
    EXPECT_EQ(newItem.m_nTargetSlot, -1);
}

TEST_F(NewItemPopup, WindowLimitAndRequirements) {
    host.frameTime = 0;
    newItem.Configure(0, 1, 60, -1, 0);
    CGameItem needs = InBag(kRing, 4, 11);
    needs.m_data.m_vecAttr.push_back(tagItemAttr{258, 11, 0});  // level 11 for a level 10 player
    newItem.AddNewItem(&needs);
    EXPECT_TRUE(newItem.m_queue.empty());
    // The level now suffices, which leaves the time window as the only reason for the next
    // refusal.
    player.m_Ability.m_nLevel = 11;
    host.frameTime = 61000;  // 61 s after the configuration
    newItem.AddNewItem(&needs);
    EXPECT_TRUE(newItem.m_queue.empty());
    // Exactly 60 seconds is still inside the window, as only a longer time is refused.
    host.frameTime = 60000;
    newItem.AddNewItem(&needs);
    EXPECT_EQ(newItem.m_queue.size(), 1u);
    // A window whose milliseconds pass 32 bits still admits an item a minute later.
    newItem.m_queue.clear();
    host.frameTime = 0;
    newItem.Configure(0, 1, 4294968, -1, 0);  // x 1000 wraps to 704 in 32 bits
    host.frameTime = 61000;
    // A limit wrapped to 704 ms would refuse this item at 61000; the 64-bit product admits it.
    newItem.AddNewItem(&needs);
    EXPECT_EQ(newItem.m_queue.size(), 1u);
}

TEST_F(NewItemPopup, EachRequirementIsHeldAgainstThePlayersOwnValue) {
    // Level 10, DC/MC/SC maxima 30/40/50, rebirth level 2.
    player.m_Ability.m_nValue6 = 30;
    player.m_Ability.m_nValue8 = 40;
    player.m_Ability.m_nValue10 = 50;
    player.m_nRebirthLevel = 2;
    // Each code is tried at the player's exact value and one above it, with distinct values so
    // that a mixed-up field would show. Needs of 0 and -1 hold as well.
    struct Case {
        uint16_t code;
        int64_t need;
        bool holds;
    } cases[] = {
        {258, 10, true}, {258, 11, false}, {259, 30, true}, {259, 31, false}, {260, 40, true},
        {260, 41, false}, {261, 50, true}, {261, 51, false}, {262, 2, true},  {262, 3, false},
        {262, 0, true},  {262, -1, true},
    };
    for (const Case& c : cases) {
        // A fresh ring for each case, so that it carries only its own requirement.
        CGameItem item = InBag(kRing, 40, 12);
        item.m_data.m_vecAttr.push_back(tagItemAttr{c.code, c.need, 0});
        EXPECT_EQ(NewItemRequirementsHold(item), c.holds) << c.code << " needs " << c.need;
    }
    // A rebirth condition keeps the item from the popup until the player reaches it.
    newItem.Configure(0, 1, 0, -1, 0);
    CGameItem reborn = InBag(kRing, 41, 13);
    reborn.m_data.m_vecAttr.push_back(tagItemAttr{262, 3, 0});
    newItem.AddNewItem(&reborn);
    EXPECT_TRUE(newItem.m_queue.empty());
    // Reaching the value exactly is enough: 3 against a need of 3.
    player.m_nRebirthLevel = 3;
    newItem.AddNewItem(&reborn);
    EXPECT_EQ(newItem.m_queue.size(), 1u);
}

// The first arrival keeps the popup while the others wait; after that the queue is served from its
// back, so 23 comes before 22.
TEST_F(NewItemPopup, ThreeArrivalsShowFirstThenNewestFirst) {
    // Countdown -1 keeps UpdateData from using an item, so that only the order of the popups is
    // tested.
    newItem.Configure(0, 2, 0, -1, 1);
    const CGameItem a = InBag(kRing, 21, 12);
    const CGameItem b = InBag(kBracelet, 22, 13);
    const CGameItem c = InBag(kSword, 23, 14);
    newItem.AddNewItem(&a);
    newItem.AddNewItem(&b);
    newItem.AddNewItem(&c);
    ASSERT_EQ(newItem.m_queue.size(), 3u);
    EXPECT_EQ(newItem.m_popupItem.m_data.m_nGuid, 21u);
    newItem.Refresh();  // dismissed
    // Removes ring 21, which m_popupItem still names, since a dismissed item leaves m_lastUsed
    // empty.
    newItem.OnHideClearData();
    // No item has been used yet, so the pause is measured as now + 1, here 1001, which is past the
    // 500 ms limit.
    host.frameTime = 1000;
    newItem.UpdateData(0);
    EXPECT_EQ(newItem.m_popupItem.m_data.m_nGuid, 23u);
    // Hides the window directly; clearing then drops 23 and leaves 22 at the back.
    host.blockWindows["自动穿戴"] = false;
    newItem.OnHideClearData();
    newItem.UpdateData(0);
    EXPECT_EQ(newItem.m_popupItem.m_data.m_nGuid, 22u);
}

TEST_F(NewItemPopup, SceneEntryTurnsItOff) {
    // Hero target, mode and countdown all differ from their reset values, so each check below can
    // fail.
    newItem.Configure(1, 1, 0, 3, 0);
    struct NewItemGameScene : ZRSceneObject {
        // 100 is the scene type that OnSceneEnter resets on.
        NewItemGameScene() : ZRSceneObject(100) {}
        void onBlockRegister() override {}
    } scene;
    newItem.OnSceneEnter(&scene);
    EXPECT_EQ(newItem.m_nMode, -1);
    EXPECT_EQ(newItem.m_nCountdown, -1);
    EXPECT_FALSE(newItem.m_bHeroTarget);
}

}  // namespace

namespace {

TEST_F(NewItemPopup, HeroTargetUseButtonAndInheritEntries) {
    InitHeroInfo();
    g_pHeroInfo->m_bHeroExists = 1;
    g_pHeroInfo->m_nJob = 0;
    // Index 4 in the hero's items is what "HeroUse 4" reports.
    g_HeroItems[4] = MakeItem(kRing, 41);
    newItem.Configure(1, 0, 0, -1, 0);  // hero, mode 0: used at once from the hero bag
    newItem.AddNewItem(&g_HeroItems[4]);
    EXPECT_TRUE(host.Called("HeroUse 4"));
    const CGameItem gone = MakeItem(kRing, 42);  // not in the hero bag: nothing sent
    host.calls.clear();
    // The ring is judged better, but its lookup in the hero bag fails, so it is neither used nor
    // queued.
    newItem.AddNewItem(&gone);
    EXPECT_TRUE(host.calls.empty());

    newItem.Configure(0, 1, 0, -1, 1);  // the player, popup without countdown
    const CGameItem ring = InBag(kRing, 43, 15);
    newItem.AddNewItem(&ring);
    ASSERT_EQ(newItem.m_queue.size(), 1u);
    EXPECT_TRUE(host.Called("Title 自动穿戴 快捷装备"));
    // An inherit candidate for the worn ring slot is recorded with both ids.
    settings.m_setupJson.item_info.extend_attr = {"强化属性"};
    g_EquipItems[7] = MakeItem(kRing, 70);
    g_EquipItems[8] = MakeItem(kRing, 80);
    ResetWearPairFlags();  // both ring slots worn: the right one answers first
    // The same guid and cell as the popup's ring, so one item stands in both the queue and the
    // inherit list.
    CGameItem strong = MakeItem(kRing, 43, 1, 15);
    strong.m_data.m_vecExtAttr[0].push_back(tagItemAttr{5392, 3, 0});
    bag->m_items[15] = strong;
    newItem.NewInherit(8);
    ASSERT_EQ(newItem.m_inherits.size(), 1u);
    EXPECT_EQ(std::make_pair(newItem.m_inherits[0].wornId, newItem.m_inherits[0].bagId), std::make_pair(int64_t{80}, int64_t{43}));
    host.frameTime = 7000;
    newItem.UseCurItem();
    // Slot 7 was stored when the popup opened; the rings worn since then do not change it.
    EXPECT_TRUE(host.Called("Use 15 slot 7"));
    EXPECT_TRUE(host.Called("Window 自动穿戴 0"));
    EXPECT_EQ(newItem.m_nLastUseTime, 7000u);
    // One call empties both lists: the queue entry matches m_lastUsed, the inherit entry matches
    // m_popupItem.
    newItem.OnHideClearData();
    EXPECT_TRUE(newItem.m_queue.empty());
    EXPECT_TRUE(newItem.m_inherits.empty());
    // The worn items and the hero record are globals, so they are reset for the tests that follow.
    g_EquipItems[7].Clear();
    g_EquipItems[8].Clear();
    *g_pHeroInfo = HeroInfo();
}

// A slot made again on the same button: one hover shows the tip once.
TEST_F(NewItemPopup, ASlotMadeAgainShowsItsTipOncePerHover) {
    struct TipCounter : ItemTipWindowFake {
        void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override { ++shows; }
        int shows = 0;
    } window;
    items->SetTipWindows(&window, nullptr);
    // SetUp already made a slot on this button; a second listener left beside the first would
    // count two shows.
    newItem.CreateUIItemComp(button);
    const CGameItem ring = InBag(kRing, 44, 16);
    // Fills the slot directly, without queue or configuration, as the hover needs only a valid
    // item.
    newItem.SetItem(&ring, false);
    button->dispatchEvent(fairygui::UIEventType::RollOver);
    EXPECT_EQ(window.shows, 1);
    // The counter is a local object, so the pointer to it is withdrawn before it goes out of
    // scope.
    items->SetTipWindows(nullptr, nullptr);
}

}  // namespace
