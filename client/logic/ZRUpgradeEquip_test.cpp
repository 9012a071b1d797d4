// The weapon upgrade window: list JSON, icon positions, the box click trade,
// the three requests and the 500 ms lock.
#include "logic/ZRUpgradeEquip.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "ItemTestSupport.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgEquip.h"
#include "testing/MainThreadPump.h"

namespace {
using namespace itemtest;

class UpgradeWindow : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        box = fairygui::GButton::create();
        box->retain();
        upgrade.CreateItemComp(box);
        host.clearDropsCarried = true;
    }
    void TearDown() override {
        upgrade.m_slots.Resize(0);
        box->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        ItemFixture::TearDown();
    }
    ZRUpgradeEquip upgrade;
    fairygui::GButton* box = nullptr;
};

std::string UpgradeLocalTime(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// The box is made on a cell the script passes: the script's listeners on it
// go, the button's own stay.
TEST_F(UpgradeWindow, TheBoxTakesItsCellFromTheScript) {
    fairygui::GButton* cell = fairygui::GButton::create();
    cell->retain();
    int own = 0, script = 0;
    cell->addEventListener(fairygui::UIEventType::Click, [&own](fairygui::EventContext*) { ++own; });
    cell->addScriptEventListener(fairygui::UIEventType::Click, [&script](fairygui::EventContext*) { ++script; });
    upgrade.CreateItemComp(cell);
    cell->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(script, 0);
    EXPECT_EQ(own, 1);
    upgrade.CreateItemComp(box);
    cell->release();
}

TEST_F(UpgradeWindow, ListDataJsonAndIconPositions) {
    std::vector<CGameItem> list;
    CGameItem first = MakeItem(kSword, 1);
    first.m_data.m_vecAttr.push_back(tagItemAttr{9, 1, 0x123456});  // colour value itself
    first.m_data.m_vecAddAttr.push_back(tagItemAttr{3840, 0, 1700000000});
    CGameItem second = MakeItem(kRing, 2);
    second.m_data.m_vecAttr.push_back(tagItemAttr{9, 0, 300});  // index out of the palette: 255
    list.push_back(first);
    list.push_back(second);
    for (uint64_t i = 3; i <= 13; ++i) list.push_back(MakeItem(kRing, i));
    upgrade.SetList(list);
    EXPECT_EQ(upgrade.GetEquipVecSize(), 13);
    const std::string json = upgrade.GetUpdateItemData(0, 2);
    EXPECT_EQ(json, "[{\"color\":1193046,\"imgID\":" + std::to_string(first.GetIcon()) + ",\"name\":\"木剑\",\"time\":\"" +
                        UpgradeLocalTime(1700000000) + "\"},{\"color\":" + std::to_string(ZRColorPalette[255]) +
                        ",\"imgID\":" + std::to_string(second.GetIcon()) + ",\"name\":\"金戒指\",\"time\":\"-1\"}]");
    EXPECT_EQ(upgrade.GetUpdateItemData(5, 3), "null");
    EXPECT_EQ(upgrade.GetUpdateItemData(13, 20), "null");
    upgrade.ClearIconRecord();
    upgrade.GetUpdateItemData(1, 13);  // twelve items, ten icon positions
    EXPECT_EQ(upgrade.m_iconRecord[0], 1);
    EXPECT_EQ(upgrade.m_iconRecord[9], 10);
    EXPECT_EQ(upgrade.GetItemNameByIndex(1), "金戒指");
    EXPECT_EQ(upgrade.GetItemNameByIndex(13), "");
    EXPECT_EQ(upgrade.GetItemIDByIndex(0), "1");
    EXPECT_EQ(upgrade.GetItemIDByIndex(-1), "");
    upgrade.UpdateImage(nullptr, 0);  // no button: nothing
    upgrade.UpdateImage(box, 10);     // outside the ten positions: nothing
    EXPECT_FALSE(upgrade.m_iconFlags[0]);
}

TEST_F(UpgradeWindow, BoxClickTradesWithTheCarriedBagItem) {
    CGameItem weapon = MakeItem(kSword, 5, 1, 7);
    host.carried = &weapon;
    host.carriedType = 2;  // from the hero bag: refused
    host.carriedCell = 3;
    EXPECT_FALSE(upgrade.UIItemCompBoxClick());
    EXPECT_FALSE(upgrade.IsBoxVaild());
    host.carriedType = 0;
    host.carriedCell = 7;
    EXPECT_TRUE(upgrade.UIItemCompBoxClick());  // placed; nothing left on the mouse
    EXPECT_TRUE(upgrade.IsBoxVaild());
    EXPECT_TRUE(upgrade.IsBoxItemCanUpgrade());
    EXPECT_EQ(upgrade.m_item.m_bySlot, 255);
    EXPECT_TRUE(host.Called("Event ShowWeaponImg 0"));
    CGameItem ring = MakeItem(kRing, 6, 1, 8);
    host.carried = &ring;
    host.carriedCell = 8;
    EXPECT_FALSE(upgrade.UIItemCompBoxClick());  // traded: the sword is carried from the bag
    EXPECT_EQ(upgrade.m_item.m_data.m_nGuid, 6u);
    ASSERT_NE(host.carried, nullptr);
    EXPECT_EQ(host.carried->m_data.m_nGuid, 5u);
    EXPECT_EQ(host.carried->m_bySlot, 8);
    host.carried = nullptr;
    EXPECT_FALSE(upgrade.UIItemCompBoxClick());  // picked out of the box
    EXPECT_TRUE(host.Called("Carry 6 21:0"));
    EXPECT_FALSE(upgrade.IsBoxVaild());
}

TEST_F(UpgradeWindow, RequestsAndTheUpgradeLock) {
    std::vector<CGameItem> list = {MakeItem(kSword, 0x55)};
    upgrade.SetList(list);
    RequestPeer peer(3);
    upgrade.ShowRequestData();  // clears the list, asks for it
    EXPECT_EQ(upgrade.GetEquipVecSize(), 0);
    upgrade.SetList(list);
    upgrade.SendGetBackEquip(1);  // out of range: nothing
    upgrade.SendGetBackEquip(0);
    upgrade.SendUpgradeEquip(3);  // empty box: nothing
    upgrade.m_item = MakeItem(kSword, 0x0102030405060708ull);
    host.frameTime = 1000;
    EXPECT_TRUE(upgrade.IsCanSendUpgradeEquip());
    upgrade.SendUpgradeEquip(3);
    host.frameTime = 1499;
    EXPECT_FALSE(upgrade.IsCanSendUpgradeEquip());
    host.frameTime = 1500;
    EXPECT_TRUE(upgrade.IsCanSendUpgradeEquip());

    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CBaseMessage list0;
    list0.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    EXPECT_EQ(list0.GetId(), 1602156);
    EXPECT_EQ(got[0].size(), static_cast<size_t>(CBaseMessage::kHeaderLength));
    CMSG_CLIENT_GETBACKUPGRADEEQUIP back;
    EXPECT_EQ(RequestPeer::Decode(got[1], back), 1602157);
    EXPECT_EQ(back.m_nItemId, 0x55u);
    // 1602158: one raw kind byte, then the box item's id (fixed mode: 8 bytes little-endian).
    const std::vector<uint8_t> body(got[2].begin() + CBaseMessage::kHeaderLength, got[2].end());
    EXPECT_EQ(body, (std::vector<uint8_t>{3, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(upgrade.m_byMode, 3);
}

TEST_F(UpgradeWindow, BackItemAndClearing) {
    upgrade.m_item = MakeItem(kSword, 9, 1, 11);
    upgrade.BackItem();
    EXPECT_FALSE(upgrade.IsBoxVaild());
    EXPECT_EQ(bag->m_items[11].m_data.m_nGuid, 9u);
    upgrade.m_item = MakeItem(kSword, 10);
    upgrade.ClearItemBox();
    EXPECT_FALSE(upgrade.IsBoxVaild());
    EXPECT_TRUE(host.Called("Event ShowWeaponImg 1"));
    upgrade.m_item = MakeItem(kSword, 11);
    upgrade.ClearUIItemComp();
    EXPECT_FALSE(upgrade.IsBoxVaild());
}

}  // namespace

namespace {

// Icons of the list page: each position's icon is set once until the record is cleared.
TEST(UpgradeWindowIcons, UpdateImageSetsEachPositionOnce) {
    restest::Fixture f;
    f.cloud().StoreDecodedImage(restest::Ready("items", 7, 16, 16));
    f.res.appDidFinishLaunch();
    ZREngine* previous = g_pEngine;
    ZREngine* engine = new ZREngine();
    engine->m_pRes = &f.res;
    g_pEngine = engine;
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(2);
    table.Records()[1].m_nId = 1;
    table.Records()[1].m_strName = table.Records()[1].m_strShowName = "弓";
    table.Records()[1].m_wType = 10;
    table.Records()[1].m_nIcon = 7;
    table.Rebuild();
    // The picture arrives from the resource connection's cache on first use (bounded only against a hang).
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    for (ZRImage* image = nullptr; std::chrono::steady_clock::now() < until;) {
        image = f.res.GetImageById(7, 0, 0);
        if (image != nullptr && image->m_texture != nullptr) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        ZRUpgradeEquip upgrade;
        CGameItem bow(1);
        bow.m_data.m_nGuid = 5;
        upgrade.SetList({bow});
        upgrade.GetUpdateItemData(0, 1);
        fairygui::GButton* button = fairygui::GButton::create();
        button->retain();
        button->setVisible(false);
        upgrade.UpdateImage(button, 0);
        EXPECT_TRUE(upgrade.m_iconFlags[0]);  // the icon was set
        EXPECT_TRUE(button->isVisible());
        button->setVisible(false);
        upgrade.UpdateImage(button, 0);  // already set once: nothing at all
        EXPECT_FALSE(button->isVisible());
        upgrade.ClearIconRecord();
        EXPECT_FALSE(upgrade.m_iconFlags[0]);
        upgrade.UpdateImage(button, 0);  // the record is empty again: nothing
        EXPECT_FALSE(upgrade.m_iconFlags[0]);
        upgrade.GetUpdateItemData(0, 1);
        upgrade.UpdateImage(button, 0);
        EXPECT_TRUE(upgrade.m_iconFlags[0]);
        upgrade.SetBtnSpriteImg(button, 7, 3);
        EXPECT_TRUE(upgrade.m_iconFlags[3]);
        upgrade.SetBtnSpriteImg(button, 7, 12);  // outside the ten positions: no flag, no fault
        upgrade.SetBtnSpriteImg(button, 9999, 4);  // no such picture: no flag
        EXPECT_FALSE(upgrade.m_iconFlags[4]);
        ZRUpgradeEquip::ClearBtnSprite(button);
        button->release();
    }
    ItemTemplates().Clear();
    g_pEngine = previous;
    engine->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
