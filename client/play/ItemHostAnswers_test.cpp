// The player actor's item questions and the hot-key and F12 hosts' bag and
// ground-item answers come from the item services' tables.
#include <gtest/gtest.h>

#include <string>

#include "logic/ZRBag.h"
#include "play/F12HostFake.h"
#include "play/HotkeyHostFake.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "play/HotkeyActions.h"
#include "play/ZRHumanLooks.h"
#include "play/ZRSettingsF12.h"
#include "settings/ValueSystem.h"

namespace {

// Two templates: a weapon with durability and a repair water.
void LoadTemplates() {
    ItemTemplateStore store;
    tagItemTemplate sword;
    sword.m_nId = 7;
    sword.m_strName = "木剑";
    sword.m_strShowName = "木剑";
    sword.m_wType = 10;
    tagItemTemplate water;
    water.m_nId = 8;
    water.m_strName = "修复神水";
    water.m_strShowName = "修复神水";
    water.m_wType = 1;
    water.m_vecAttrs = {tagItemAttr{2560, 1, 0}};
    store.Records() = {sword, water};
    store.Rebuild();
    ItemTemplates() = std::move(store);
}

CGameItem Item(int32_t id, uint64_t guid) {
    CGameItem item(id);
    item.m_data.m_nGuid = guid;
    return item;
}

struct Hosts : HotkeyHostFake, F12HostFake {};

TEST(ItemHostAnswers, ActorServicesHotkeysAndF12AnswerFromTheItemTables) {
    LoadTemplates();
    ZRItem items;
    ZRBag bag;
    bag.SetNum(6, 40, 20);
    bag.m_items[3] = Item(8, 1);
    bag.m_items[20] = Item(7, 2);
    g_EquipItems[1] = Item(7, 3);
    g_EquipItems[1].m_data.m_vecAttr = {tagItemAttr{7, 10, 1000}};
    g_HeroItems[4] = Item(8, 4);

    ZRHumanLooks looks(nullptr);
    // The warning and the repair each take their own percentage; the hero's
    // questions read the hero's worn table.
    ValueSystem values;
    values.SetInt("CXX-基础-持久警告-百分比", 20);
    values.SetInt("CXX-基础-自动修理-百分比", 0);
    std::string name;
    EXPECT_EQ(looks.FindDuraWarningSlot(false, name), 1);
    EXPECT_EQ(name, "木剑");
    name.clear();
    EXPECT_EQ(looks.FindAutoRepairSlot(false, name), -1);
    EXPECT_EQ(name, "");
    EXPECT_EQ(looks.FindDuraWarningSlot(true, name), -1);
    g_EquipItemsSecond[3] = Item(7, 7);
    g_EquipItemsSecond[3].m_data.m_vecAttr = {tagItemAttr{7, 0, 1000}};
    EXPECT_EQ(looks.FindDuraWarningSlot(true, name), 3);
    EXPECT_EQ(looks.FindAutoRepairSlot(true, name), 3);  // durability 0 is at 0 %
    EXPECT_EQ(name, "木剑");
    g_EquipItemsSecond[3] = CGameItem();
    EXPECT_EQ(looks.FindBagIndexByName("木剑"), 20);
    EXPECT_EQ(looks.FindFirstRepairItem(), 3);
    EXPECT_EQ(looks.FindHeroBagIndexByName("修复神水"), 4);
    EXPECT_EQ(looks.FindHeroRepairItem(), 4);
    // The hero bag is searched from its last cell back; a locked one is passed over.
    g_HeroItems[30] = Item(8, 5);
    g_HeroItems[35] = Item(8, 6);
    g_HeroItems[35].m_nLock = 1;
    EXPECT_EQ(looks.FindHeroRepairItem(), 30);
    g_HeroItems[30] = CGameItem();
    g_HeroItems[35] = CGameItem();

    Hosts hosts;
    HotkeyHost& hot = hosts;
    EXPECT_EQ(hot.BagItemCount(), 46);
    EXPECT_EQ(hot.BagCapacity(), 46);
    EXPECT_TRUE(hot.IsBagSlotUsable(3));
    EXPECT_FALSE(hot.IsBagSlotUsable(4));
    EXPECT_FALSE(hot.IsBagSlotUsable(46));

    CMSG_MS_ITEMSHOW show;
    show.m_nId = 99;
    show.m_nValue1 = 12;
    show.m_nValue2 = 34;
    show.m_strName = "gold";
    show.m_nValue8 = 1000;
    items.OnItemShow(show, 0);
    const void* handle = hot.GetDropItemByMapXY(12, 34, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(hot.GetDropItemByMapXY(12, 35, 1), nullptr);
    F12Host& f12 = hosts;
    const std::vector<F12GroundItem> ground = f12.GetGroundItems();
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0].item, handle);
    EXPECT_EQ(ground[0].name, "gold");
    ItemFilterEntry entry;
    entry.name = "gold";
    entry.showName = false;
    items.m_itemFilterTable[1] = entry;
    f12.ApplyItemFilterToDropItem(handle);
    EXPECT_EQ(items.GetGroundItems()[0]->m_byShowName, 0);
    f12.ApplyItemFilterToDropItem(&entry);  // not one of the entries: nothing

    for (CGameItem& c : g_EquipItems) c.Clear();
    for (CGameItem& c : g_HeroItems) c.Clear();
    ItemTemplates().Clear();
}

}  // namespace
