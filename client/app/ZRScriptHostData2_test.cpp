/*
 * Checks the script-facing calls end to end: a script method is called, and the result is read
 * from its return value, the container's state, the bytes a test peer received or a recorder in
 * place of the look drawing. A shared fixture puts its own gameplay container into g_pProtection
 * and loads three item templates; the main screen is opened by the tests that need it, so the
 * refusals without one can be checked first. Much of the state is global (worn items, hero bag,
 * skill lists, local player, avatar services), so whatever a test points at its own locals must be
 * put back before it ends.
 */
#include "app/ZRScriptHostImpl.h"
#include "app/ScriptHostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

#include "app/ZRIO.h"
#include "app/ZRItemHostImpl.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDrawNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/UIEventType.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRTask.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "messages/Records.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRAvatar.h"
#include "world/ZRWorldHost.h"

using zrnettest::Bytes;

namespace {

// Writes the low byte first, so 24 becomes 18 00 00 00 in hex and -1 becomes four FF bytes. The
// cast to unsigned keeps the shift well defined for negative values.
void Data2PutI32(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}
// Low byte first as well: 0x0102030405060708 goes out as 08 07 06 05 04 03 02 01.
void Data2PutU64(Bytes& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// A 32-bit byte count, then the bytes without a terminator. The count is of the text as passed in,
// so callers convert to GBK first: two Chinese characters count as 4, not as the 6 bytes they take
// in UTF-8.
void Data2PutText(Bytes& out, const std::string& text) {
    Data2PutI32(out, int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// The program's host over a gameplay container, a main screen and the item
// templates, with the script service's item methods on top.
class ScriptHostData2 : public ScriptHostFixture {
protected:
    void SetUp() override {
        AttachScriptHost();
        engine->m_pSettings = &settings;
        // Kept so that TearDown can put back whatever container was there before.
        previousContainer = g_pProtection;
        g_pProtection = &container;
        // Room for the records is made in advance, so adding the three below does not move them.
        ItemTemplates().Records().reserve(8);
        // The last number is the type that decides the wear slot: 10 leads to slot 1 and 17 to
        // slot 10, as the slot test below expects.
        Add(1, "木剑", 10);
        Add(2, "腰带", 17);
        Add(3, "金创药", 0);
        ItemTemplates().Rebuild();
    }
    void TearDown() override {
        DetachScriptHost();
        // The slot components are dropped while the container is still the current one; the
        // screens, the pool and the templates follow, and g_pProtection is restored after them.
        container.m_bag.m_itemComps.Resize(0);
        for (auto& page : container.m_storage.m_slots) page.Resize(0);
        container.m_equip.m_otherEquip.Resize(0);
        container.m_equip.m_ownEquip.Resize(0);
        if (main != nullptr) main->release();
        if (screen != nullptr) screen->release();
        for (CGameItem& item : g_ItemList) item.Clear();
        // Objects made by create() wait in the autorelease pool. Draining it here lets them go
        // while the templates and the container still exist.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemTemplates().Clear();
        g_pProtection = previousContainer;
        ReleaseScriptHost();
    }
    void Add(int32_t id, const char* name, int16_t type) {
        tagItemTemplate& t = ItemTemplates().Records().emplace_back();
        t.m_nId = id;
        t.m_strName = name;
        t.m_wType = type;
    }
    // The GUID tells items of the same template apart; the tests use a different one for each item
    // they look up or select.
    static CGameItem Item(int32_t id, uint64_t guid) {
        CGameItem item(id);
        item.m_data.m_nGuid = guid;
        return item;
    }
    // Kept out of SetUp because several tests first check what happens without a main screen. A
    // failed ASSERT in here leaves this helper, not the calling test.
    void OpenMainScreen() {
        screen = fairygui::GComponent::create();
        // create() hands out an autoreleased object; this reference holds it until TearDown
        // releases it.
        screen->retain();
        zrtest::AddRequiredMainChildren(screen);
        main = UIMainModule::create(screen);
        ASSERT_NE(main, nullptr);
        main->retain();
    }
    // A slot on a fresh component showing the item (null: an empty slot).
    static UIItemComp* Slot(CGameItem* item) {
        UIItemComp* comp = UIItemComp::create(fairygui::GComponent::create(), 0);
        if (item != nullptr) UIItemComp::SetItem(comp, item, -1);
        return comp;
    }

    ZRProtection* previousContainer = nullptr;
    ZRSettings settings;
    ZRProtection container;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* main = nullptr;
};

TEST_F(ScriptHostData2, WearHeroMoveAndRankingRequestsReachTheGameConnection) {
    OpenMainScreen();
    // Six calls follow and three messages are expected: the repeated wear, the unknown name and
    // the second hero move send nothing.
    zrnettest::GameConnectionPeer peer(3);
    ASSERT_TRUE(peer.Connect(client));
    const std::vector<Bytes>& got = peer.Got();

    // The second wear of the same name waits for the first answer: one message.
    script.TakeOnEquip("木剑", 1);
    script.TakeOnEquip("木剑", 1);
    script.TakeOnEquip("无此物", 1);
    // The carried bag item goes to the hero bag and leaves the hand.
    if (main->m_uiMovingItemBox == nullptr) {
        // HeroUseBagItem does nothing without a moving-item box, so one is supplied if the main
        // screen has not made it.
        main->m_uiMovingItemBox = UIItemComp::create(fairygui::GButton::create(), 29);
        main->m_uiMovingItemBox->retain();
    }
    main->m_movingItem = Item(3, 0x0102030405060708ull);
    // Value 0 is the one HeroUseCarriedItem accepts; any other would leave the item in the hand.
    main->m_uiMovingItemBox->m_nWindowValue1 = 0;
    script.HeroUseBagItem();
    EXPECT_FALSE(main->m_movingItem.IsValid());
    script.HeroUseBagItem();  // nothing carried any more
    // No dialog of that name: the user-state request still goes out.
    script.DrawNumberOne("无此对话框", "张三", fairygui::GGraph::create(), 1, 2);

    ASSERT_TRUE(peer.WaitDone());
    ASSERT_EQ(got.size(), 3u);
    Bytes wear = {1, 0};  // slot 1
    Data2PutText(wear, Utf8ToGbk("木剑"));
    // The item was built from its name and never had a GUID, so the message carries 0.
    Data2PutU64(wear, 0);
    EXPECT_EQ(got[0], zrnettest::Message(1602018, 0, wear));
    Bytes move;
    Data2PutU64(move, 0x0102030405060708ull);
    // The target cell is sent as -1, no particular cell being asked for.
    Data2PutI32(move, -1);
    EXPECT_EQ(got[1], zrnettest::Message(1602136, 0, move));
    Bytes state;
    Data2PutText(state, Utf8ToGbk("张三"));
    Data2PutI32(state, 24);
    EXPECT_EQ(got[2], zrnettest::Message(1602126, 0, state));
}

TEST_F(ScriptHostData2, RecycleModeLocksOnlyValidItemsAndUnlockFreesEmptySlots) {
    EXPECT_FALSE(script.SetRecycleState("回收"));  // no main screen
    EXPECT_FALSE(script.GetRecycleState());
    OpenMainScreen();
    CGameItem valid = Item(1, 11), potion = Item(3, 12), broken = Item(1, 13);
    // Three templates are loaded, so index 77 finds none: the item is not empty, yet not valid. It
    // stands for the slot that must not be locked.
    broken.m_nTemplateIndex = 77;  // no such template
    // The bag's items and its slot components are filled separately: the locks are read from the
    // four slots, while selecting by name works on these two items.
    container.m_bag.m_items = {valid, potion};
    ZRItemCompArr& slots = container.m_bag.m_itemComps;
    slots.Resize(4);
    slots.Set(0, Slot(&valid));
    slots.Set(1, Slot(nullptr));
    slots.Set(2, Slot(&broken));
    slots.Set(3, Slot(&potion));

    EXPECT_TRUE(script.SetRecycleState("回收窗口"));
    EXPECT_EQ(script.m_strRecycleWnd, "回收窗口");
    EXPECT_TRUE(script.GetRecycleState());
    const auto locks = [&] {
        std::vector<bool> out;
        for (int i = 0; i < slots.GetCount(); ++i) out.push_back(slots.At(i)->m_bLocked);
        return out;
    };
    // Slots 0 and 3 hold valid items; slot 1 is empty and slot 2 holds the broken one.
    EXPECT_EQ(locks(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(script.SetRecycleState(""));
    EXPECT_EQ(script.m_strRecycleWnd, "回收窗口");

    // Locks the empty and the broken slot by hand, since the recycling mode would not, so that the
    // next call has something to free.
    for (int i = 0; i < 4; ++i) slots.At(i)->SetLocked(true);
    EXPECT_TRUE(script.SetBagItemUnLock("无此物"));  // still frees the empty and broken slots
    EXPECT_EQ(locks(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(script.SetBagItemUnLock("金创药"));
    EXPECT_EQ(locks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(script.SetBagItemUnLock(""));

    // An empty selection is written as an empty object, a filled one as an array.
    EXPECT_EQ(script.GetRecycleItems(), "{}");
    EXPECT_TRUE(script.SetItemSelected("木剑"));
    EXPECT_TRUE(script.SetItemSelected("金创药"));
    // The GUIDs are written as quoted decimal text, in the order they were selected.
    EXPECT_EQ(script.GetRecycleItems(), R"([{"Guid":"11"},{"Guid":"12"}])");
    EXPECT_TRUE(script.SetCancelItemSelected("木剑"));
    EXPECT_EQ(script.GetRecycleItems(), R"([{"Guid":"12"}])");
    // Clearing empties the selection and leaves the mode on; closing, further down, ends the mode
    // too. The sword is selected again in between, so that closing has something to empty.
    EXPECT_TRUE(script.ClearBagRecycle());
    EXPECT_TRUE(script.GetRecycleState());
    EXPECT_TRUE(script.SetItemSelected("木剑"));
    EXPECT_TRUE(script.CloseBagRecycle());
    EXPECT_FALSE(script.GetRecycleState());
    EXPECT_EQ(script.GetRecycleItems(), "{}");
    EXPECT_EQ(locks(), (std::vector<bool>{true, false, false, false}));  // closing leaves the slots

    // Bag fullness: the default counts the quick bar too.
    EXPECT_EQ(script.PlayerBagIsFull(), script.PlayerBagIsFull(true));
    // Both entries of m_items hold items, so no cell is free. Pushing an empty item next adds a
    // free one.
    EXPECT_TRUE(script.PlayerBagIsFull());
    container.m_bag.m_items.push_back(CGameItem());
    EXPECT_FALSE(script.PlayerBagIsFull());
    EXPECT_TRUE(script.IsBagFullMy(false));  // the free cell lies in the quick bar

    // The hero bag is full when every cell holds an item, one whose template is
    // not loaded too: an arrival finds no room there either.
    for (CGameItem& cell : g_HeroItems) cell = Item(3, 40);
    EXPECT_TRUE(script.HeroBagIsFull());
    // An index far beyond the loaded templates makes the last cell invalid but not empty. The
    // assertion after it confirms that, since otherwise the check would prove nothing.
    g_HeroItems[kHeroBagCellCount - 1].m_nTemplateIndex = 1 << 20;
    ASSERT_FALSE(g_HeroItems[kHeroBagCellCount - 1].IsValid());
    EXPECT_TRUE(script.HeroBagIsFull());
    g_HeroItems[kHeroBagCellCount - 1].Clear();
    EXPECT_FALSE(script.HeroBagIsFull());
    // The hero bag is global, so it is emptied again for the tests that follow.
    for (CGameItem& cell : g_HeroItems) cell.Clear();
}

TEST_F(ScriptHostData2, ItemSlotsOfContainersAndEquipmentWindows) {
    CGameItem stored = Item(3, 21);
    ZRItemCompArr& page2 = container.m_storage.m_slots[2];
    page2.Resize(50);
    page2.Set(20, Slot(&stored));
    // Page 0 gets an item at the same position 20, so that emptying page 2 shows whether the page
    // is taken from the index: 120 must fail while 20 still succeeds.
    container.m_storage.m_slots[0].Resize(50);
    container.m_storage.m_slots[0].Set(20, Slot(&stored));
    EXPECT_TRUE(script.HasValidItemAtIdx(120, 1));  // page 2, position 20
    page2.Set(20, Slot(nullptr));
    EXPECT_FALSE(script.HasValidItemAtIdx(120, 1));
    EXPECT_TRUE(script.HasValidItemAtIdx(20, 1));
    // 150 / 50 is page 3, past the pages filled here.
    EXPECT_FALSE(script.HasValidItemAtIdx(150, 1));
    EXPECT_FALSE(script.HasValidItemAtIdx(-1, 1));
    EXPECT_FALSE(script.HasValidItemAtIdx(20, 7));
    EXPECT_FALSE(script.HasValidItemAtIdx(0));  // the bag has no slots yet

    // The viewed player's window only shows tips; the own window also takes clicks.
    g_EquipItemsThird[3] = Item(1, 31);
    g_EquipItems[3] = Item(1, 32);
    // Type 5 uses the viewed player's array and type 3 the own one. With 87 entries the last index
    // is 86, which makes 87 the first one outside.
    container.m_equip.m_otherEquip.Resize(87);
    container.m_equip.m_ownEquip.Resize(87);
    fairygui::GButton* viewed = fairygui::GButton::create();
    fairygui::GButton* own = fairygui::GButton::create();
    script.CreateItemComp(viewed, 3, 5);
    script.CreateItemComp(own, 3, 3);
    for (fairygui::GButton* button : {viewed, own}) {
        EXPECT_TRUE(button->hasEventListener(fairygui::UIEventType::RollOver));
        EXPECT_TRUE(button->hasEventListener(fairygui::UIEventType::RollOut));
        // The button's tag is the slot index it was made for.
        EXPECT_EQ(button->getTag(), 3);
    }
    EXPECT_FALSE(viewed->hasEventListener(fairygui::UIEventType::Click));
    EXPECT_FALSE(viewed->hasEventListener(fairygui::UIEventType::RightClick));
    EXPECT_TRUE(own->hasEventListener(fairygui::UIEventType::Click));
    EXPECT_TRUE(own->hasEventListener(fairygui::UIEventType::RightClick));
    ASSERT_NE(container.m_equip.m_otherEquip.At(3), nullptr);
    // Compared by address: the slot shows the global item itself, not a copy.
    EXPECT_EQ(container.m_equip.m_otherEquip.At(3)->GetItem(), &g_EquipItemsThird[3]);
    // Making the slot again on the same button replaces its listeners, not adds to them.
    const size_t listeners = own->getListenerEntryCount();
    script.CreateItemComp(own, 3, 3);
    EXPECT_EQ(own->getListenerEntryCount(), listeners);
    // Making the position again replaces its slot.
    UIItemComp* first = container.m_equip.m_ownEquip.At(3);
    script.CreateItemComp(fairygui::GButton::create(), 3, 3);
    EXPECT_NE(container.m_equip.m_ownEquip.At(3), first);

    zrtest::LogCapture log;
    script.UpdateItemComp(87, 3);  // outside the array: nothing
    script.UpdateItemComp(3, 9);   // no array for the type
    script.UpdateItemComp(3, 3);
    script.CreateItemComp(fairygui::GButton::create(), 3, 2);  // no array: nothing
    g_EquipItemsThird[3].Clear();
    g_EquipItems[3].Clear();
}

TEST_F(ScriptHostData2, EquipmentSlotsFollowTheSlotSwitchesAndCategoriesTheItemService) {
    EXPECT_EQ(script.GetIdxByEquipName("木剑"), 1);
    EXPECT_EQ(script.GetIdxByEquipName("腰带"), 10);
    // With the belt switched off in the settings its slot is reported as -1, although the template
    // has not changed.
    settings.m_setupJson.player_info.belt_show = false;
    EXPECT_EQ(script.GetIdxByEquipName("腰带"), -1);

    EXPECT_EQ(script.GetItemCateType(), "null");
    // Entered as 3 before 1 on purpose. The expected text places each category at its own number
    // and fills the gaps at 0 and 2 with null.
    container.m_item.m_mapItemCategories[3] = {"药品", {1, 2}};
    container.m_item.m_mapItemCategories[1] = {"武器", {7}};
    EXPECT_EQ(script.GetItemCateType(), R"([null,{"名字":"武器","子类":[7]},null,{"名字":"药品","子类":[1,2]}])");

    container.m_item.SetCurrencyName(10, "积分");
    EXPECT_EQ(script.GetMoneyName(10), "积分");
    // A currency without a name gives a fixed error text, not an empty one.
    EXPECT_EQ(script.GetMoneyName(11), "错误货币类型");

    // Items found by id for the gem lines: worn, bag, or the pending request.
    g_EquipItems[5] = Item(1, 41);
    // Container 3 searches the worn items and 0 the bag. GUID 42 lies in the bag, so asking for it
    // under 3 must find nothing.
    EXPECT_EQ(host.FindContainerItem(41, 3), &g_EquipItems[5]);
    container.m_bag.m_items = {Item(3, 42)};
    EXPECT_EQ(host.FindContainerItem(42, 0), &container.m_bag.m_items[0]);
    EXPECT_EQ(host.FindContainerItem(42, 3), nullptr);
    g_EquipItems[5].Clear();
}

TEST_F(ScriptHostData2, SkillListsAndQuestAims) {
    EXPECT_TRUE(script.IsSkillSingle(26));
    EXPECT_TRUE(script.IsSkillGroup(56));
    EXPECT_FALSE(script.IsSkillGroup(26));
    // Type 2 is not open to scripts, so neither number may turn up in that list.
    script.AddSkillToType({5, 6}, 2);
    script.AddSkillToType({5, 5}, 3);
    // The list starts with 4, 7 and 76; the two fives are appended as given, without removing the
    // duplicate.
    EXPECT_EQ(container.m_skill.m_vecSkillIds[3], (std::vector<int32_t>{4, 7, 76, 5, 5}));
    EXPECT_EQ(container.m_skill.m_vecSkillIds[2], (std::vector<int32_t>{}));

    EXPECT_EQ(script.GetTaskAimCount(900, 0), "");  // no such quest
    // The second argument makes the quest template if it is missing, where the script's own lookup
    // does not.
    tagQuestTemplate* quest = container.m_task.GetQuest(900, true);
    ASSERT_NE(quest, nullptr);
    // Twelve aims, so that index 10 exists in the template and its refusal comes from the script's
    // limit and not from the list's length.
    quest->m_vecAims.resize(12);
    quest->m_vecAims[0].m_nId = 0;
    quest->m_vecAims[0].m_nCount = 10;
    EXPECT_EQ(script.GetTaskAimCount(900, 0), "");  // not an active quest
    // The record of another quest is put in front, so taking the first record instead of the
    // matching one would show up.
    tagQuestRecord other, record;
    other.m_nQuest = 901;
    record.m_nQuest = 900;
    record.m_anCounters[0] = 3;
    record.m_anCounters[9] = 8;
    // Aim 1 names counter 9, so the answer must be 8/20. Reading the counter by the aim's position
    // would pick counter 1 instead.
    quest->m_vecAims[1].m_nId = 9;
    quest->m_vecAims[1].m_nCount = 20;
    container.m_task.m_vecRecords = {other, record};
    EXPECT_EQ(script.GetTaskAimCount(900, 0), "3/10");
    EXPECT_EQ(script.GetTaskAimCount(900, 1), "8/20");  // the counter the aim names
    EXPECT_EQ(script.GetTaskAimCount(900, 10), "");     // aims end at 9, whatever the quest has
    quest->m_vecAims.resize(1);
    EXPECT_EQ(script.GetTaskAimCount(900, 1), "");
}

TEST_F(ScriptHostData2, SkillPagesCountOnlyListedEntries) {
    ZRProgramItemHost itemHost;
    SetItemHost(&itemHost);
    // The global lists are about to point at the records of this test, so they are saved here and
    // put back before those records go away.
    const SkillList savedHero = g_HeroSkillLists.skills, savedPlayer = g_PlayerSkillLists.skills;
    // Sized once: the lists keep pointers to these elements, which growing the vector would break.
    std::vector<MagicInfo> records(30);
    g_HeroSkillLists.skills.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].m_config.m_wMagicId = uint16_t(100 + i);
        // A null goes before each record, giving 60 entries of which 30 are listed. Paging that
        // counted the nulls would land on the wrong skill.
        g_HeroSkillLists.skills.push_back(nullptr);
        g_HeroSkillLists.skills.push_back(&records[i]);
    }
    g_PlayerSkillLists.skills = {nullptr, &records[5]};
    ValueSystem options;

    // Page 0, five per page: the first listed skill of the player.
    EXPECT_NE(script.GetSkillInfo(0, 0).find("\"技能ID\":105"), std::string::npos);
    EXPECT_EQ(script.GetSkillInfo(1, 0), "");
    // Eight to a page and page 2 give 2 * 8 + 3 = 19 for position 3, the skill 100 + 19 = 119. On
    // page 3, position 5 is entry 29, the last one.
    options.SetInt("LUA-技能每页数量", 8, 0);
    options.SetInt("LUA-技能当前页", 2, 0);
    EXPECT_NE(script.GetSkillInfo(3, 1).find("\"技能ID\":119"), std::string::npos);  // hero entry 19
    options.SetInt("LUA-技能当前页", 3, 0);
    EXPECT_NE(script.GetSkillInfo(5, 1).find("\"技能ID\":129"), std::string::npos);
    EXPECT_EQ(script.GetSkillInfo(6, 1), "");  // entry 30: beyond the list
    EXPECT_TRUE(script.HasSkillHero(129));
    EXPECT_FALSE(script.HasSkillHero(99));
    EXPECT_TRUE(script.HasSkillHero(100 + 65536));  // compared as 16 bits

    // The learned table: names in GB18030, null records absent.
    MagicInfo fire;
    const char gbkName[] = "\xbb\xf0\xc7\xf2";  // 火球
    // sizeof counts the closing zero, so the copied name is terminated.
    std::copy(gbkName, gbkName + sizeof(gbkName), fire.m_config.m_szName);
    container.m_skill.m_mapLearned[0][1] = &fire;
    // An id with a null record has no name and does not count as learned, yet GetMySkillAll still
    // lists it, because that call reads the keys alone.
    container.m_skill.m_mapLearned[0][7] = nullptr;
    EXPECT_EQ(script.GetSkillName(1), "火球");
    EXPECT_EQ(script.GetSkillName(7), "");
    EXPECT_TRUE(script.HasSkillPlayer(1));
    EXPECT_FALSE(script.HasSkillPlayer(7));
    EXPECT_EQ(script.GetMySkillAll(), (std::vector<int32_t>{1, 7}));
    // The table points at the local record above, so it is emptied before that record ends.
    container.m_skill.m_mapLearned[0].clear();

    g_HeroSkillLists.skills = savedHero;
    g_PlayerSkillLists.skills = savedPlayer;
    SetItemHost(nullptr);
}

// The look drawing records which item looks it was asked for, by part.
struct Data2LookRecorder : IAvatarServices {
    bool GetItemLook(const CGameItem& item, int32_t& look) override {
        // The template id doubles as the look, so a recorded look tells which item was drawn: look
        // 2 is the belt template, wherever it is worn.
        look = item.GetTemplateId();
        return true;
    }
    bool GetItemIcon(const CGameItem&, int32_t&) override { return false; }
    bool GetItemAttribute(const CGameItem&, int32_t, int64_t&) override { return false; }
    bool DrawLook(uint32_t, cocos2d::Node*, int32_t look, int32_t sex, int32_t part, int32_t) override {
        drawn.push_back({look, sex, part});
        return true;
    }
    bool GetEquipConfig(int32_t, bool& hasBody, bool& hidesHelmet) override {
        hasBody = true;
        hidesHelmet = false;
        return true;
    }
    // Reports no look record, so the figure is judged by the requests that reach DrawLook.
    bool GetLookRecord(int32_t, int32_t, AnimationConfig&) override { return false; }
    bool IsFashionBodyOn() override { return false; }
    bool Drew(int32_t look) const {
        return std::any_of(drawn.begin(), drawn.end(), [look](const std::array<int32_t, 3>& d) { return d[0] == look; });
    }
    std::vector<std::array<int32_t, 3>> drawn;
};

// A human actor whose loading and drawing do nothing, so that just its fields, the sex and the
// appearance, feed the figures under test.
struct Data2Player : ZRActorObject {
    Data2Player() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

TEST_F(ScriptHostData2, OwnFigureNeverShowsTheHelmetAndUnknownViewsDrawNothing) {
    Data2LookRecorder looks;
    // The services are set to a local object, so they are reset to null before the test ends, as
    // is the local player to its earlier value.
    ZRAvatar::SetServices(&looks);
    Data2Player player;
    player.m_nSex = 1;
    ZRActorObject* previousPlayer = g_pLocalPlayer;
    g_pLocalPlayer = &player;
    g_EquipItems[0] = Item(1, 51);  // look 1 in the dress slot
    g_EquipItems[4] = Item(2, 52);  // look 2 in the helmet slot
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->retain();

    script.DrawMySelf("自己", graph);  // no main screen yet
    EXPECT_TRUE(looks.drawn.empty());
    OpenMainScreen();
    script.DrawMySelf("", graph);  // no tag
    EXPECT_TRUE(looks.drawn.empty());
    script.DrawMySelf("自己", graph);
    EXPECT_TRUE(looks.Drew(1));
    EXPECT_FALSE(looks.Drew(2));
    // Each recorded look must carry the player's own sex; the viewed player below has 0, so mixing
    // up the two would fail.
    for (const auto& d : looks.drawn) EXPECT_EQ(d[1], 1);

    looks.drawn.clear();
    script.DrawVipassana(graph, 0, false);  // the own view shows everything worn
    EXPECT_TRUE(looks.Drew(1));
    EXPECT_TRUE(looks.Drew(2));

    looks.drawn.clear();
    g_ViewedPlayer.m_feature.m_byValue10 = 0;
    g_EquipItemsThird[0] = Item(3, 53);
    script.DrawVipassana(graph, 1, false);
    EXPECT_TRUE(looks.Drew(3));
    for (const auto& d : looks.drawn) EXPECT_EQ(d[1], 0);

    looks.drawn.clear();
    // Counted before the call, to show that an unknown view neither adds a figure nor removes the
    // one already there.
    const auto children = graph->displayObject()->getChildrenCount();
    script.DrawVipassana(graph, 3, false);
    EXPECT_TRUE(looks.drawn.empty());
    EXPECT_EQ(graph->displayObject()->getChildrenCount(), children);

    g_pLocalPlayer = nullptr;
    script.DrawVipassana(graph, 0, false);  // no player: nothing
    EXPECT_TRUE(looks.drawn.empty());

    g_pLocalPlayer = previousPlayer;
    ZRAvatar::SetServices(nullptr);
    g_EquipItems[0].Clear();
    g_EquipItems[4].Clear();
    g_EquipItemsThird[0].Clear();
    g_ViewedPlayer = ViewedPlayerState();
    graph->release();
}

// Each drawn look leaves one child in the node, as a sprite would.
struct Data2SpriteLooks : Data2LookRecorder {
    // Adding a child for every look drawn lets a test count what stays in a node after repeated
    // drawing.
    bool DrawLook(uint32_t now, cocos2d::Node* node, int32_t look, int32_t sex, int32_t part, int32_t extra) override {
        Data2LookRecorder::DrawLook(now, node, look, sex, part, extra);
        if (node != nullptr) node->addChild(cocos2d::Node::create());
        return true;
    }
    // The dialog's player preview draws the fashion slots, the body with them.
    bool IsFashionBodyOn() override { return true; }
    // Part 87 is the body drawn together with the fashion slots; the look must match as well, so
    // another part with the same look does not count.
    bool BodyDrawnWith(int32_t look) const {
        return std::any_of(drawn.begin(), drawn.end(),
                           [look](const std::array<int32_t, 3>& d) { return d[2] == 87 && d[0] == look; });
    }
};

TEST_F(ScriptHostData2, FiguresTakeTheAppearanceValueAsLookBaseAndDialogPreviewsKeepTheirNodes) {
    Data2SpriteLooks looks;
    ZRAvatar::SetServices(&looks);
    Data2Player player;
    player.m_nSex = 1;
    player.m_Feature.m_wValue7 = 0;   // a human, as every figure drawn
    // The look base and the hair look get different values, so a figure drawn from the wrong field
    // would show 5 instead of 77.
    player.m_Feature.m_nValue9 = 77;  // the 16-bit appearance value
    player.m_Feature.m_nValue0 = 5;   // the hair look
    ZRActorObject* previousPlayer = g_pLocalPlayer;
    g_pLocalPlayer = &player;
    OpenMainScreen();
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->retain();

    // Without a dress the bare body is drawn with the look base: the same
    // value for every figure.
    script.DrawMySelf("自己", graph);
    EXPECT_TRUE(looks.BodyDrawnWith(77));
    looks.drawn.clear();
    script.DrawMyEquip(graph, "", -1);
    EXPECT_TRUE(looks.BodyDrawnWith(77));
    EXPECT_FALSE(looks.BodyDrawnWith(5));
    looks.drawn.clear();
    script.DrawVipassana(graph, 0, false);
    EXPECT_TRUE(looks.BodyDrawnWith(77));
    // The viewed player's figure takes the same field of its own record.
    looks.drawn.clear();
    const ActorFeature viewed = g_ViewedPlayer.m_feature;
    g_ViewedPlayer.m_feature.m_wValue7 = 0;
    // 66 differs from the local player's 77, which shows that the viewed figure reads its own
    // record.
    g_ViewedPlayer.m_feature.m_nValue9 = 66;
    g_ViewedPlayer.m_feature.m_byValue10 = 0;
    script.DrawVipassana(graph, 1, false);
    EXPECT_TRUE(looks.BodyDrawnWith(66));
    g_ViewedPlayer.m_feature = viewed;

    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    ASSERT_NE(dialog, nullptr);
    dialog->m_nDlgId = 7;
    dialog->m_strName = "预览";
    main->RegisterScriptDlg(dialog, "NPC");
    // The script's nodes are the dialog's own from now on: the script lets
    // them go before the dialog draws.
    fairygui::GGraph* preview = fairygui::GGraph::create();
    script.SetFashionDrawNode("预览", preview);
    fairygui::GGraph* frame = fairygui::GGraph::create();
    fairygui::GGraph* part = fairygui::GGraph::create();
    script.SetFrameDrawNode("预览", frame, 0, 0);
    script.AddEquip("预览", part, "腰带", 1, false);
    ASSERT_EQ(dialog->m_pPlayerPreview, preview);
    // The dialog holds the graph's display node, not the graph itself.
    ASSERT_EQ(dialog->m_frame.node, frame->displayObject());
    ASSERT_EQ(dialog->m_vecFashion.size(), 1u);
    // Drains the references create() left in the pool. What remains is held by the dialog, hence
    // the count of 1 in the next check.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(dialog->m_frame.node->getReferenceCount(), 1u);  // the dialog's own

    // A monster preview keeps the script's scale.
    ZRActorConfig config;
    const char avatars[] = R"(<Avatars><Avatar id="10" desc="Bat"><Config dir="0,1,2,3,4,5,6,7">
  <Action type="stand" pkg="mon" start="100" frame="2" ftime="150"/></Config></Avatar></Avatars>)";
    // The length leaves out the closing zero of the literal. The avatar is needed because a
    // preview that cannot be built is not kept, and the size checks below would fail.
    ASSERT_TRUE(config.ParseAvatarFile("Config/Avatar.xml", avatars, sizeof(avatars) - 1));
    ZRAvatar::SetActorConfig(&config);
    fairygui::GComponent* holder = fairygui::GComponent::create();
    script.DrawUIMonOrNpc("预览", holder, {0, 0, 4, 10, 0}, 1.5f, "");
    ASSERT_EQ(dialog->m_vecMonPreviews.size(), 1u);
    EXPECT_FLOAT_EQ(dialog->m_vecMonPreviews[0]->m_fScale, 1.5f);
    // Called on the dialog directly with another scale and the same holder. The second preview
    // joins the first and does not replace it.
    dialog->DrawUIMonOrNpc(holder, 0, 0, 4, 10, 0.5f, "", 0);
    ASSERT_EQ(dialog->m_vecMonPreviews.size(), 2u);
    EXPECT_FLOAT_EQ(dialog->m_vecMonPreviews[1]->m_fScale, 0.5f);
    // The previews are dropped before the configuration they were built from is taken away.
    dialog->DeleteAllMonOrNpc();
    ZRAvatar::SetActorConfig(nullptr);

    looks.drawn.clear();
    // Seven updates, from 1000 to 1096 in steps of 16. Every look drawn adds a child, so the
    // single child expected afterwards shows that the node is emptied between drawings.
    for (uint32_t now = 1000; now < 1100; now += 16) dialog->UpdatePreviewsEarly(now);
    EXPECT_TRUE(looks.BodyDrawnWith(77));  // the player preview's look base
    // The clothing part's node holds this frame's drawing only.
    EXPECT_EQ(dialog->m_vecFashion[0].graph->displayObject()->getChildrenCount(), 1u);

    main->release();  // the dialog goes with the main screen
    // Set to null so that TearDown does not release the main screen a second time.
    main = nullptr;
    g_pLocalPlayer = previousPlayer;
    ZRAvatar::SetServices(nullptr);
    graph->release();
}

}  // namespace
