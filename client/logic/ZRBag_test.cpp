/*
 * Checks a bag's item records and the interface cells that show them, which share an index. The
 * first test sizes a bare ZRBag itself; the rest use the fixture's bag of 46 cells, where 0-5 are
 * the quick bar. Tests mostly write m_items directly, so a cell shows nothing until a refresh or
 * an update by id points it at its record. Later tests cover the recycle selection, the values
 * read from the settings and the money texts.
 */
#include "logic/ZRBag.h"

#include <gtest/gtest.h>

#include <climits>

#include "ItemTestSupport.h"
#include "logic/BagCellsTestSupport.h"
#include "testing/LogCapture.h"
#include "settings/ZRSettings.h"
#include "core/ZRSceneObject.h"

namespace {

// With 40 cells the valid indexes are 0-39, so -1 and 40 are the nearest values on either side
// that must give null.
TEST(ZRBag, CountsHeldItemsAndChecksSlotIndexes) {
    ZRBag bag;
    EXPECT_EQ(bag.GetIndexMaxAll(), 0);  // no record before the counts are set
    bag.ResizeCells(40);
    EXPECT_EQ(bag.GetIndexMaxAll(), 40);
    EXPECT_EQ(bag.m_itemComps.GetCount(), 40);
    const auto held = [&bag] {
        int32_t n = 0;
        for (const CGameItem& record : bag.m_items) n += record.IsEmpty() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(held(), 0);
    ASSERT_NE(bag.GetValidItemByBagIdx(0), nullptr);
    // Setting the template index is enough to make a record count as held; no id or count is
    // needed.
    bag.GetValidItemByBagIdx(0)->m_nTemplateIndex = 7;
    bag.GetValidItemByBagIdx(39)->m_nTemplateIndex = 8;
    EXPECT_EQ(held(), 2);
    EXPECT_EQ(bag.GetValidItemByBagIdx(-1), nullptr);
    EXPECT_EQ(bag.GetValidItemByBagIdx(40), nullptr);
    // The result is the number of cells cleared, 40, not the 2 items that were held.
    EXPECT_EQ(bag.ClearAllItem(), 40);
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(bag.m_itemComps.GetName(), "玩家背包格子");
}

}  // namespace

// ---- the bag service ----------------------------------------------------------

namespace {

using namespace itemtest;
using BagService = ItemFixture;

// The largest number of extension pages is Setup.json's bag "extend_page_max",
// taken when the game scene is entered; the open pages are held to it.
TEST_F(BagService, EnteringTheGameTakesTheLargestPageCountFromSetupJson) {
    struct BagScene : ZRSceneObject {
        explicit BagScene(int32_t type) : ZRSceneObject(type) {}
        void onBlockRegister() override {}
    };
    // The rows in turn: a setting of 3 is taken, -4 is raised to 0, and a scene of type 7 leaves
    // the earlier maximum of 2 in place.
    const struct {
        int32_t setting, sceneType, max;
    } rows[] = {{3, 100, 3}, {-4, 100, 0}, {3, 7, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.setting << " " << row.sceneType);
        ZRSettings settings;
        settings.m_setupJson.bag.extend_page_max = row.setting;
        bag->SetSettings(&settings);
        // A starting maximum that differs from the first two expected results, so a row that
        // changes nothing can be told from one that does.
        bag->SetExtendPageMax(2);
        BagScene scene(row.sceneType);
        bag->OnSceneEnter(&scene);
        EXPECT_EQ(bag->GetExtendPageMax(), row.max);
        // Asking for 5 pages, more than any row allows, shows that the open pages stop at the
        // maximum.
        bag->SetExtendPage(5);
        EXPECT_EQ(bag->GetExtendPage(), row.max);
        // The settings object ends with this pass of the loop while the bag lives on, so the bag
        // must drop its pointer first.
        bag->SetSettings(nullptr);
    }
}

TEST_F(BagService, SlotArithmeticUsesTheUsableCells) {
    EXPECT_EQ(bag->GetIndexMaxAll(), 46);
    EXPECT_EQ(bag->GetMaxIndexUsable(), 46);
    bag->SetExtendPage(1);
    EXPECT_EQ(bag->GetExtendPage(), 1);
    EXPECT_TRUE(host.Called("Event bagUpdateExtendPageNumber 1"));
    EXPECT_EQ(bag->GetMaxIndexUsable(), 46);  // the vector is not grown by a page
    // Extension cells are numbered after the 46 base cells, 20 to a page: page 0 offset 0 is 46,
    // and page 1 offset 19 is 46 + 20 + 19 = 85.
    EXPECT_EQ(bag->ExtendOffset2BagIndex(0, 0), 46);
    // The index can be computed although no record exists there, so the query has to answer false
    // instead of reading past the vector.
    EXPECT_FALSE(bag->HasItemAtIndex(46));
    EXPECT_EQ(bag->ExtendOffset2BagIndex(1, 19), 85);
    EXPECT_EQ(bag->ExtendOffset2BagIndex(2, 0), -1);
    // Offsets within a page run 0-19, so 20 is refused and does not spill over into the next page.
    EXPECT_EQ(bag->ExtendOffset2BagIndex(0, 20), -1);
    bag->SetExtendPage(5);
    EXPECT_EQ(bag->GetExtendPage(), 2);
    EXPECT_TRUE(host.Called("Event bagUpdateExtendPageNumber 2")) << "the page count kept, not the one asked";
    // Cells 0-5 belong to the quick bar, so the first cell outside it is 6. The flag of IsInRange
    // below likewise decides whether those six count.
    EXPECT_EQ(bag->GetIndexStart(false), 6);
    EXPECT_TRUE(bag->IsInRange(5, true));
    EXPECT_FALSE(bag->IsInRange(5, false));
    EXPECT_FALSE(bag->IsInRange(46, true));
    EXPECT_TRUE(bag->IsInQuickBarRange(5));
    EXPECT_FALSE(bag->IsInQuickBarRange(6));
    EXPECT_EQ(bag->GetValidItemByBagIdx(-1), nullptr);
    EXPECT_NE(bag->GetValidItemByBagIdx(45), nullptr);  // returned valid or not
    EXPECT_EQ(bag->GetValidItemByBagIdx(46), nullptr);
    bag->SetNum(6, 40, 20);
    EXPECT_TRUE(host.Called("Trigger 主界面/快捷栏"));
    // A hostile count from the server cannot size the arrays past a cell byte.
    bag->SetNum(6, 100000, 20);
    EXPECT_EQ(bag->GetIndexMaxAll(), 255);
    // Two script-given counts whose sum leaves the int range.
    bag->SetNum(INT32_MAX, INT32_MAX, 20);
    // The sum is 4294967294, which would wrap to -2 in 32 bits. The expected count is the upper
    // limit, not a negative or empty size.
    EXPECT_EQ(bag->GetIndexMaxAll(), 255);
}

TEST_F(BagService, FullnessIgnoresTheQuickBarWhenAsked) {
    // Fills cells 6-45 and leaves the quick bar empty, so the two calls below must disagree: with
    // false the bag is full, with true there is still room.
    for (int32_t i = 6; i < 46; ++i) bag->m_items[i] = MakeItem(kSword, 100 + i);
    EXPECT_TRUE(bag->IsFull(false));
    EXPECT_FALSE(bag->IsFull(true));
    bag->m_items[20].Clear();
    EXPECT_FALSE(bag->IsFull(false));
    // An item whose template is not loaded still takes its cell.
    bag->m_items[20] = MakeUnloadedItem(120, 20);
    EXPECT_TRUE(bag->IsFull(false));
}

TEST_F(BagService, LookupsByIdAndByRememberedSlot) {
    // A held item with id 0 is put in the bag on purpose: a plain comparison of ids would find it.
    bag->m_items[3] = MakeItem(kHpPotion, 0);
    EXPECT_EQ(bag->FindItemById(0), nullptr);  // id 0 finds nothing
    bag->m_items[10] = MakeItem(kSword, 7, 1, 10);
    bag->m_items[12] = MakeItem(kSword, 8, 1, 12);
    EXPECT_EQ(bag->FindItemById(8), &bag->m_items[12]);
    // The slot an item remembers is only a hint. Cell 10 holds id 7, not 8, so the lookup must go
    // on to find id 8 in cell 12.
    CGameItem probe = MakeItem(kSword, 8, 1, 10);  // the remembered slot holds another item
    EXPECT_EQ(bag->GetItemBagIndex(&probe), 12);
    probe.m_bySlot = 12;
    EXPECT_EQ(bag->GetItemBagIndex(&probe), 12);
    EXPECT_EQ(bag->GetItemBagIndex(nullptr), -1);
    CGameItem invalid;
    EXPECT_EQ(bag->GetItemBagIndex(&invalid), -1);
    // Cells 10 and 12 both hold swords with attribute code 7; the lower index wins.
    EXPECT_EQ(bag->FindFirstMyItemBagIndexByAttr(7, false), 10);
    // An earlier cell whose item has the code only in its added, template-copy,
    // extended or attribute-ex lists does not count; in its own list it does.
    bag->m_items[8] = MakeItem(kHpPotion, 9, 1, 8);
    // Confirms that the potion in cell 8 does not match by itself, so a later change of result can
    // only come from the lists filled below.
    ASSERT_EQ(bag->FindFirstMyItemBagIndexByAttr(7, false), 10);
    tagItemAttr code7;
    code7.m_wType = 7;
    bag->m_items[8].m_data.m_vecAddAttr.push_back(code7);
    bag->m_items[8].m_data.m_vecTplAttr.push_back(code7);
    bag->m_items[8].m_data.m_vecExtAttr[0].push_back(code7);
    tagItemAttrEx ex;
    ex.m_attr.m_wType = 7;
    bag->m_items[8].m_data.m_vecAttrEx.push_back(ex);
    EXPECT_EQ(bag->FindFirstMyItemBagIndexByAttr(7, false), 10);
    bag->m_items[8].m_data.m_vecAttr.push_back(code7);
    EXPECT_EQ(bag->FindFirstMyItemBagIndexByAttr(7, false), 8);
    bag->m_items[8].Clear();
    // Given the sword of cell 10, the search returns the other sword, in cell 12, and not the
    // record passed in.
    EXPECT_EQ(bag->GetMyBagItemByItemIndex(&bag->m_items[10], false), &bag->m_items[12]);
    EXPECT_TRUE(bag->RemoveItemById(7));
    EXPECT_FALSE(bag->RemoveItemById(7));
    // Again the number of cells, although only a few items are left.
    EXPECT_EQ(bag->ClearAllItem(), 46);
}

TEST_F(BagService, UpdateByIdNumbersTheCellAndRedrawsTheCells) {
    BagCellButtons cells(*bag, 0, 46);
    // The record in cell 9 remembers slot 30, and so does the update. The bag must find it by id 5
    // and write the real index 9 over the stale slot.
    bag->m_items[9] = MakeItem(kSword, 5, 1, 30);
    // Created before the update so that the message sent by it is collected.
    RequestPeer peer(1);
    CGameItem changed = MakeItem(kSword, 5, 1, 30);
    changed.m_data.m_strName = "新名";
    EXPECT_TRUE(bag->UpdateItemById(changed));
    EXPECT_EQ(bag->m_items[9].m_bySlot, 9);
    // No refresh is called here: the update itself points the cell at the record.
    ASSERT_EQ(cells.Shown(9), &bag->m_items[9]);
    EXPECT_EQ(cells.Shown(9)->m_data.m_strName, "新名");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
    // One entry pairs the item id with its corrected cell, 5 and 9, so the server learns the new
    // index.
    EXPECT_EQ(body.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{5, 9}}));
    // No record has id 6, so nothing is updated and the item is not added.
    EXPECT_FALSE(bag->UpdateItemById(MakeItem(kSword, 6)));
}

TEST_F(BagService, RefreshRangesAndMissingCells) {
    for (int32_t i = 0; i < 46; ++i) bag->m_items[i] = MakeItem(kSword, 1 + i);
    BagCellButtons cells(*bag, 0, 46);
    // The first flag draws the quick bar, cells 0-5, and the second the cells from 6 on. Cell 6 is
    // still empty after this call, which shows that the ranges do not overlap.
    bag->RefreshItems(true, false);
    EXPECT_TRUE(cells.ShowsItem(5));
    EXPECT_FALSE(cells.ShowsItem(6));
    bag->RefreshItems(false, true);
    EXPECT_TRUE(cells.ShowsItem(45));
    EXPECT_EQ(cells.Shown(45), &bag->m_items[45]);  // the record itself, not a copy
    EXPECT_EQ(bag->m_itemComps.At(45)->GetComponent()->getCustomData().asString(), "木剑");
    // Ids were given as index + 1, so cell 45 holds id 46, returned as text.
    EXPECT_EQ(bag->GetUIItemGuidByIndex(45), "46");
    EXPECT_EQ(bag->GetUIItemNameByIndex(45), "木剑");
    EXPECT_EQ(bag->GetUIItemCountByIndex(45), 1);
    EXPECT_EQ(bag->GetUIItemGuidByIndex(46), "");
    // The cell queries read what the cell shows: a record changed after the
    // refresh is what they answer, and a cleared one answers nothing.
    bag->m_items[45].m_data.m_nCount = 7;
    EXPECT_EQ(bag->GetUIItemCountByIndex(45), 7);
    // The cell still points at this record, so the queries below must test whether the item is
    // valid and not just whether the pointer is set.
    bag->m_items[45].Clear();
    EXPECT_FALSE(bag->CheckUIItemIsVaildByIndex(45));
    EXPECT_EQ(bag->GetUIItemNameByIndex(45), "");
    EXPECT_EQ(bag->GetUIItemCountByIndex(45), 0);
    // A missing cell is logged and passed over.
    bag->m_items[3] = MakeItem(kSword, 300);
    bag->m_items[4] = MakeItem(kSword, 400);
    // Removes the cell but keeps its record, so that only the interface side is missing.
    bag->m_itemComps.Set(3, nullptr);
    {
        zrtest::LogCapture log;
        bag->RefreshItems(true, false);
        EXPECT_TRUE(log.hasLine("Classes/ZR/Logic/ZRBag(1674): ZR>>ZRBag>> 背包格子ui[idx=3]为空！"));
        // One missing cell gives one line, and the loop goes on: cell 4 shows its new item, id
        // 400, below.
        EXPECT_EQ(log.count("背包格子ui"), 1u);
    }
    // This lookup goes through the cell, so it gives null even though record 3 holds id 300.
    EXPECT_EQ(bag->GetItemByItemBoxIdx(3), nullptr);  // no cell there
    EXPECT_EQ(bag->GetItemByItemBoxIdx(4), &bag->m_items[4]);
    EXPECT_EQ(bag->GetUIItemGuidByIndex(4), "400");
    // Fewer cells than records: the range ends at the cells.
    bag->m_itemComps.Resize(10);
    // There are 46 records but 10 cells now. The refresh must stop at index 9 and must not add
    // cells to match the records.
    bag->RefreshItems(true, true);
    EXPECT_EQ(bag->m_itemComps.GetCount(), 10);
}

// New counts may move the records: a cell that showed one is given the record
// of its index again, and a cell that showed none stays empty.
TEST_F(BagService, NewCountsKeepTheCellsOnTheirRecords) {
    for (int32_t i = 0; i < 46; ++i) bag->m_items[i] = MakeItem(kSword, 1 + i);
    BagCellButtons cells(*bag, 0, 46);
    // Only the quick bar is drawn, so cell 6 has a record but shows none; that is the empty case
    // checked after the resize.
    bag->RefreshItems(true, false);
    ASSERT_EQ(cells.Shown(5), &bag->m_items[5]);
    // Growing a vector can move its elements and leave old pointers dangling. The check therefore
    // compares the cell with the address of record 5 taken after the call.
    bag->SetNum(6, 200, 20);
    ASSERT_EQ(bag->GetIndexMaxAll(), 206);
    EXPECT_EQ(cells.Shown(5), &bag->m_items[5]);
    EXPECT_EQ(bag->GetUIItemGuidByIndex(5), "6");
    EXPECT_EQ(cells.Shown(6), nullptr);
    // Shrinks to the quick bar alone. Cell 5 is the last one kept and must still lead to its
    // record.
    bag->SetNum(6, 0, 20);
    EXPECT_EQ(bag->m_itemComps.GetCount(), 6);
    EXPECT_EQ(cells.Shown(5), &bag->m_items[5]);
    EXPECT_EQ(bag->GetUIItemGuidByIndex(5), "6");
}

TEST_F(BagService, RecycleSelectionOnlyInRecycleState) {
    bag->m_items[7] = MakeItem(kSword, 11);
    bag->m_items[8] = MakeItem(kSword, 12);
    // Outside the recycle state a selection is ignored, so the list stays empty.
    bag->SetItemSelected("木剑");
    EXPECT_TRUE(bag->m_recycleGuids.empty());
    bag->SetRecycleState(true);
    bag->SetItemSelected("木剑");
    bag->SetItemSelected("木剑");
    // Two calls with the same name leave each sword's id once, in cell order.
    EXPECT_EQ(bag->m_recycleGuids, (std::vector<std::string>{"11", "12"}));
    // A single cancel by name drops both ids.
    bag->CancelItemSelected("木剑");
    EXPECT_TRUE(bag->m_recycleGuids.empty());
    // The name without an item is not kept, so one name remains although the result is 2.
    EXPECT_EQ(bag->SetEquipRecycle({"木剑", "不存在"}), 2);
    EXPECT_EQ(bag->m_recycleNames.size(), 1u);
    const auto ids = bag->CollectRecycleIds();
    // The ids collected are template ids in a set: two swords of one template give one entry.
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ids.count(kSword));
}

TEST_F(BagService, ButtonAndMoneyFlagsComeFromTheSettings) {
    ZRSettings settings;
    auto& b = settings.m_setupJson.bag;
    b.btn_3 = true;
    b.btn_3_text = "回收";
    b.btn_3_offset = {7, -2};
    b.jinbi_can_drop = false;
    b.diamond = false;
    b.bind_money = true;
    bag->SetSettings(&settings);
    // Kind 3 shows the configured values, kinds 0, 2 and 5 their defaults, and -1 and 6 lie just
    // outside the known kinds and give a hidden button with no text.
    struct Case {
        int32_t kind;
        bool shown;
        const char* text;
        std::pair<int32_t, int32_t> offset;
    } cases[] = {
        {0, true, "整理", {0, 0}},     // defaults
        {2, false, "按钮2", {0, 0}},
        {3, true, "回收", {7, -2}},
        {5, false, "按钮5", {0, 0}},
        {-1, false, "", {0, 0}},       // other kinds
        {6, false, "", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bag->IsButtonShow(c.kind), c.shown) << c.kind;
        EXPECT_EQ(bag->GetButtonText(c.kind), c.text) << c.kind;
        EXPECT_EQ(bag->GetButtonOffset(c.kind), c.offset) << c.kind;
    }
    EXPECT_FALSE(bag->IsConfigDropGold());
    EXPECT_FALSE(bag->IsConfigShowDiamond());
    EXPECT_TRUE(bag->IsconfigShowBangMoney());
    // A fresh object gives the opposite of the three flags set above, which proves that those
    // answers came from the settings and not from fixed values.
    ZRSettings defaults;
    bag->SetSettings(&defaults);
    EXPECT_TRUE(bag->IsConfigDropGold());
    EXPECT_TRUE(bag->IsConfigShowDiamond());
    EXPECT_FALSE(bag->IsconfigShowBangMoney());
}

TEST_F(BagService, MoneyTextsAndGoldPosition) {
    struct Case {
        int64_t value;
        const char* comma;
        const char* base;
    } cases[] = {
        {1234567, "1,234,567", "1,234,567"}, {123, "123", "123"}, {-1, "", "-1"}, {1000, "1,000", "1,000"},
        {-123456, "-,123,456", "-,123,456"}  // the sign counts as a character,
    };
    // Groups of three are cut from the right of the text, sign included: -123456 gives 456, 123
    // and then the lone sign. In these rows the two functions differ only for -1, where
    // InsertComma returns an empty text.
    for (const Case& c : cases) {
        EXPECT_EQ(ZRBag::InsertComma(c.value), c.comma) << c.value;
        EXPECT_EQ(ZRBag::InsertCommaBase(c.value), c.base) << c.value;
    }
    items->SetCurrencyName(2, "铜钱");
    EXPECT_EQ(bag->ReplaceMoneyName("100金币"), "100铜钱");
    ZRSettings settings;
    settings.m_clientSetup.ShowBagGameGold = true;
    settings.m_clientSetup.ShowBagGameGoldX = 12;
    settings.m_clientSetup.ShowBagGameGoldY = -3;
    bag->SetSettings(&settings);
    // The text is compared exactly, so key order and the spelling of "visble" are part of what a
    // reader of this JSON depends on.
    EXPECT_EQ(bag->GetGoldNumPos(), "{\"posX\":12,\"posY\":-3,\"visble\":true}");
    host.localPlayer = false;
    // The settings are still in place; the missing local player alone empties the object.
    EXPECT_EQ(bag->GetGoldNumPos(), "{}");
    host.frameTime = 1000;
    // Starts a period of 500 at time 1000. It covers 1499 and has ended at 1500, so the end itself
    // is outside.
    bag->RefreshQuestTkc(500);
    host.frameTime = 1499;
    EXPECT_TRUE(bag->CheckClickAndTaskRefreshTkc());
    host.frameTime = 1500;
    EXPECT_FALSE(bag->CheckClickAndTaskRefreshTkc());
}

}  // namespace
