/*
 * Lets item code run in a test against real item services but a scripted surrounding. ItemFixture
 * loads the templates, creates ZRItem and ZRBag and installs RecordingHost; a test sets the host's
 * fields to choose its answers, runs item code, then reads what the host recorded. RequestPeer
 * adds a real socket connected to a loopback server and makes it the request socket, so the bytes
 * of a request can be decoded and compared. It has to be created after the fixture's SetUp, which
 * resets that socket to null, and before the first send.
 */
#pragma once
// Test support of the item tests: the item templates written with the item
// table writer and read by the item service's own reader, a recording item
// host, a fixture that gives every test fresh services and tables, and a
// loopback game peer that takes the client's request frames apart.
// Header only; used by the *_test.cpp files of this folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ItemTables.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/Records.h"
#include "net/CTCPClientSocket.h"
#include "net/NetTestSupport.h"
#include "settings/ValueSystem.h"
#include "testing/ManualClock.h"
#include "world/ZRActorObject.h"
#include "logic/ItemHostFake.h"

namespace itemtest {

// Template ids of the test table.
enum : int32_t {
    kHpPotion = 1001,    // 金创药: consumable, quick bar, stacks to 100, EIAT_ADDHP
    kMpPotion = 1002,    // 魔法药: consumable, quick bar, stacks to 100, EIAT_ADDMP
    kBoundPotion = 1003, // 金创药(绑): as the HP potion, bound
    kSword = 2001,       // 木剑: weapon with durability
    kBracelet = 2002,    // 铁手镯: arm ring
    kGlove = 2003,       // 皮手套: arm ring
    kRing = 2004,        // 金戒指: ring
    kScroll = 3001,      // 回城卷: not a quick-bar item, stacks to 10
    kAmulet = 4001,      // 护身符: talisman with charges
    kGreyPowder = 4002,  // 灰色药粉
    kRepairWater = 5001, // 修复神水
    kReplenisher = 5002, // 灵泉: refills kind 7
    kGourd = 5003,       // 葫芦: refillable kind 7
    kElixir = 5004,      // Elixir: a plain consumable named in Latin letters
};

// Uses one text as both key name and shown name, so a test can expect the same string in a request
// and in a message to the player.
inline itemtables::ItemDesc Desc(int32_t id, const std::string& name, const std::string& type, int32_t quickBar,
                                 std::vector<itemtables::ItemAttrDesc> attrs) {
    itemtables::ItemDesc d;
    d.id = id;
    d.name = name;
    d.showName = name;
    d.type = type;
    d.quickBar = quickBar;
    d.attrs = std::move(attrs);
    return d;
}

// Writes the test workbook and reads it with the item service's reader.
inline void LoadTestTemplates() {
    // An attribute is a key and two values. Key 0 holds the stack limit, 100 for the potions and
    // 10 for the scroll; keys 541 and 540 tie kReplenisher to kGourd through the shared kind 7.
    // Bracelet, glove and ring need no attributes, as their type alone decides where they are
    // worn.
    const std::vector<itemtables::ItemDesc> items = {
        Desc(kHpPotion, "金创药", "EIT_CONSUME", 1, {{"0", 100, 0}, {"514", 30, 0}}),
        Desc(kMpPotion, "魔法药", "EIT_CONSUME", 1, {{"0", 100, 0}, {"516", 30, 0}}),
        Desc(kBoundPotion, "金创药(绑)", "EIT_CONSUME", 1, {{"0", 100, 0}, {"514", 30, 0}, {"4", 1, 0}}),
        Desc(kSword, "木剑", "EIT_WEAPON", 0, {{"7", 5000, 5000}, {"268", 1, 0}}),
        Desc(kBracelet, "铁手镯", "EIT_ARMRING", 0, {}),
        Desc(kGlove, "皮手套", "EIT_ARMRING", 0, {}),
        Desc(kRing, "金戒指", "EIT_RING", 0, {}),
        Desc(kScroll, "回城卷", "EIT_NORMAL", 0, {{"0", 10, 0}}),
        Desc(kAmulet, "护身符", "EIT_BUJUK", 0, {{"1539", 1, 0}, {"8", 50, 100}}),
        Desc(kGreyPowder, "灰色药粉", "EIT_BUJUK", 0, {{"1536", 1, 0}}),
        Desc(kRepairWater, "修复神水", "EIT_CONSUME", 1, {{"2560", 1, 0}}),
        Desc(kReplenisher, "灵泉", "EIT_CONSUME", 0, {{"541", 7, 0}}),
        Desc(kGourd, "葫芦", "EIT_CONSUME", 0, {{"540", 7, 0}}),
        Desc(kElixir, "Elixir", "EIT_CONSUME", 0, {}),
    };
    std::string bytes, error;
    // ASSERT_TRUE leaves only this function, so after a failure the test is marked failed but the
    // caller carries on with the template table it had before.
    ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, bytes, &error)) << error;
    // Read into a local store first and moved over at the end, so the shared table is replaced
    // only by a completely read one.
    ItemTemplateStore store;
    ASSERT_TRUE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store));
    ItemTemplates() = std::move(store);
}

// An item of the template with the given guid, stack count and asked cell.
inline CGameItem MakeItem(int32_t templateId, uint64_t guid, int32_t count = 1, uint8_t slot = 255) {
    CGameItem item(templateId);
    // EXPECT_TRUE, because the ASSERT macros cannot be used in a function that returns a value. It
    // fails when the templates are not loaded or the id is not in the test table.
    EXPECT_TRUE(item.IsValid()) << templateId;
    item.m_data.m_nGuid = guid;
    item.m_data.m_nCount = count;
    item.m_bySlot = slot;
    return item;
}

// An item of a template this client has not loaded (a newer server's): it holds
// its cell although it is not valid.
inline CGameItem MakeUnloadedItem(uint64_t guid, uint8_t slot = 255) {
    CGameItem item;
    // 1 << 20 is 1048576, far above the highest test id 5004, so no template is found. The index
    // is set directly on an empty item.
    item.m_nTemplateIndex = 1 << 20;
    item.m_data.m_nGuid = guid;
    item.m_data.m_nCount = 1;
    item.m_bySlot = slot;
    // Both checks guard what the callers rely on: invalid for want of a template, yet not empty,
    // so the cell counts as taken.
    EXPECT_FALSE(item.IsValid());
    EXPECT_FALSE(item.IsEmpty());
    return item;
}

// A player actor the item rules read (job, gender, level, dead flag).
struct ItemTestActor : ZRActorObject {
    ItemTestActor() : ZRActorObject(kKindHuman) {}
    // Empty like DrawBody, so an actor in a test loads no look and draws nothing.
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Records what the item code asks of the layers above.
class RecordingHost : public ItemHostFake {
public:
    // Questions such as this one are answered from public fields the test sets beforehand. Most
    // actions append a line of text to calls instead, in the order they happen. The time stands
    // still until the test changes frameTime.
    uint32_t GetFrameTime() override { return frameTime; }
    bool HasLocalPlayer() override { return localPlayer; }
    // Succeeds even when localPlayer is false; the two answers are set independently.
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        x = playerX;
        y = playerY;
        return true;
    }
    int64_t GetPlayerGold() override { return gold; }
    // Rich notices get the prefix "rich:", so one list shows both the text and the way it was
    // asked to be shown.
    void ShowNotice(const std::string& text, bool rich) override { notices.push_back((rich ? "rich:" : "") + text); }
    bool HasMainModule() override { return mainModule; }
    const CGameItem* GetCarriedItem() override { return carried; }
    // By default the call is only recorded and carried stays set; with clearDropsCarried it also
    // ends the carrying, for code that looks at the carried item again afterwards.
    void ClearMovingItem() override {
        calls.push_back("ClearMovingItem");
        if (clearDropsCarried) carried = nullptr;
    }
    // The hook runs after the call is recorded, so a test can change state in the middle of the
    // item code's own work.
    void RestoreMovingItem() override {
        calls.push_back("RestoreMovingItem");
        if (onRestore) onRestore();
    }
    void SetCarriedIconVisible(bool visible) override { calls.push_back(visible ? "ShowIcon" : "HideIcon"); }
    bool HasBagView() override { return bagView; }
    bool IsBagShow() override { return bagShow; }
    void RefreshBagWindow() override { calls.push_back("RefreshBagWindow"); }
    void RefreshHeroBagWindow() override { calls.push_back("RefreshHeroBagWindow"); }
    bool IsHeroBagOpen() override { return heroBagOpen; }
    void RefreshRefineWindow() override { calls.push_back("RefreshRefineWindow"); }
    // The three lists grow together: the entry at one index in chat, chatFore and chatBack belongs
    // to the same message.
    void AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) override {
        chat.push_back(text);
        chatFore.push_back(fore);
        chatBack.push_back(back);
    }
    void ShowOkBox(const std::string& text) override { boxes.push_back(text); }
    // Nothing is answered here. The test plays the user by calling numberOk with the typed text; a
    // later question replaces the stored callback.
    void AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) override {
        boxes.push_back(text);
        numberOk = std::move(onOk);
    }
    // Accepts an item only for the dialog whose id is openDialog. Item 5 put in box "a" is
    // recorded as "a:5"; a refused item leaves no trace.
    bool PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) override {
        if (owner != openDialog) return false;
        dialogItems.push_back(box + ":" + std::to_string(item.m_data.m_nGuid));
        return true;
    }
    void DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) override {
        calls.push_back("BAG_UPDATE " + std::to_string(leftNum) + " " + itemName + " " + strGuid);
    }
    void TriggerUpdateCxx(const std::string& key) override { calls.push_back("Trigger " + key); }
    bool IsAuxiliaryTipName(const std::string& name) override {
        for (const std::string& n : auxNames) {
            if (n == name) return true;
        }
        return false;
    }
    void OnRedPointDataChanged() override { calls.push_back("RedPoint"); }
    void OfferNewItem(const CGameItem& item) override { calls.push_back("NewItem " + std::to_string(item.m_data.m_nGuid)); }
    void PlaySoundById(int32_t id) override { sounds.push_back(id); }
    int32_t GetStorageCurrentPage() override { return storagePage; }
    int32_t GetStorageMaxPage() override { return storagePages; }
    // Returns a pointer into stall, so the item code can change the cell itself. It is valid only
    // until the vector grows or is cleared; of two cells with the same guid the first is found.
    CGameItem* FindStallItem(uint64_t itemId) override {
        for (CGameItem& cell : stall) {
            if (cell.m_data.m_nGuid == itemId) return &cell;
        }
        return nullptr;
    }
    void ClearRefineCells() override { calls.push_back("ClearRefineCells"); }
    void RebuildAutoSkills() override { calls.push_back("AutoSkills"); }
    void CallLuaFunctionNoArgs(const std::string& name) override { calls.push_back("Lua " + name); }
    void CallLuaFunctionWithString(const std::string& name, const std::string& text) override {
        calls.push_back("Lua " + name + " " + text);
    }
    bool IsAmuletCheckOn() override { return amuletCheck; }
    // Null stands for a player without skill lists, which differs from an empty list; set
    // skillLists to get the vectors. They hold plain pointers, so the test must keep the records
    // alive.
    const std::vector<MagicInfo*>* GetSkillList(bool hero) override {
        if (!skillLists) return nullptr;
        return hero ? &heroSkills : &playerSkills;
    }
    void SetSkillKeyCapture(bool on) override { calls.push_back(on ? "Capture on" : "Capture off"); }
    bool UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag, bool flag) override;

    // ---- equipment, hero bag, new-item, refine and upgrade windows ----
    bool GetCarriedSource(int32_t& type, int32_t& cell) override {
        // When nothing is carried, type and cell keep the caller's values.
        if (carried == nullptr) return false;
        type = carriedType;
        cell = carriedCell;
        return true;
    }
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) override {
        // Copies the item and points carried at the copy, so the source cell can be emptied while
        // the item is carried. Item 5 from type 1, cell 3 is recorded as "Carry 5 1:3".
        moving = item;
        carried = &moving;
        carriedType = type;
        carriedCell = cell;
        calls.push_back("Carry " + std::to_string(item.m_data.m_nGuid) + " " + std::to_string(type) + ":" +
                        std::to_string(cell));
    }
    void SetMovingItemAt(const CGameItem& item, int32_t type, int32_t cell, float x, float y) override {
        // Leaves two records, the "Carry" line and then the "At" line. The position is cut to
        // whole numbers: 7.9 becomes 7.
        SetMovingItem(item, type, cell);
        calls.push_back("At " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    bool IsSplitMode() override { return splitMode; }
    void OpenSplitDialog(const CGameItem& item, bool hero) override {
        calls.push_back(std::string(hero ? "Split hero " : "Split ") + std::to_string(item.m_data.m_nGuid));
    }
    bool UseBagItem(int32_t index, int32_t slot) override {
        calls.push_back("Use " + std::to_string(index) + " slot " + std::to_string(slot));
        // The answer comes from useSent, so a test can play a use that was not sent; the call is
        // recorded either way.
        return useSent;
    }
    void HeroUseItem(int32_t index) override { calls.push_back("HeroUse " + std::to_string(index)); }
    // A name in blockWindows means the window exists, and its value whether it is showing. Looking
    // up with count or find keeps a question from adding the window.
    bool HasBlockWindow(const std::string& name) override { return blockWindows.count(name) != 0; }
    bool IsBlockWindowShowing(const std::string& name) override {
        auto it = blockWindows.find(name);
        return it != blockWindows.end() && it->second;
    }
    void SetBlockWindowTitle(const std::string& name, const std::string& text) override {
        calls.push_back("Title " + name + " " + text);
    }
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) override {
        // Changes only windows the test has entered; an unknown name is recorded but does not come
        // into being. A nonzero mode shows the window, zero hides it.
        if (blockWindows.count(name) != 0) blockWindows[name] = mode != 0;
        // The text follows the mode without a space, so mode 1 with text "abc" gives "1abc".
        calls.push_back("Window " + name + " " + std::to_string(mode) + text);
        return nullptr;
    }
    bool HasSkillNamed(const std::string& name) override {
        for (const std::string& n : skills)
            if (n == name) return true;
        return false;
    }
    void DispatchUiEvent(const std::string& name, int32_t value) override {
        calls.push_back("Event " + name + " " + std::to_string(value));
    }
    uint32_t GetUpgradeAllowedTime() override { return upgradeAllowed; }
    bool HasUpgradeClock() override { return true; }
    // Sets the field GetUpgradeAllowedTime reads back and records nothing; a test checks
    // upgradeAllowed itself.
    void SetUpgradeAllowedTime(uint32_t time) override { upgradeAllowed = time; }
    bool EnsureUpgradeWindow() override { return true; }
    // Keeps both answers for the test: confirmOk plays a yes, confirmCancel a no. The "confirm "
    // prefix tells this question from the others in boxes.
    void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) override {
        boxes.push_back("confirm " + text);
        confirmOk = std::move(onOk);
        confirmCancel = std::move(onCancel);
    }
    // Shares numberOk with AskNumber and confirmCancel with AskConfirm, so those hold the
    // callbacks of the latest question only.
    void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                           std::function<void()> onCancel) override {
        boxes.push_back("number " + text);
        numberOk = std::move(onOk);
        confirmCancel = std::move(onCancel);
    }
    bool IsDropCountOn() override { return dropCount; }
    void SetBlockObjectsText(const std::string& name, const std::string& text) override {
        calls.push_back("Text " + name + " " + text);
    }

    // ---- bag cells ----
    bool OnQuickBarClick(int32_t index, bool doubleClick) override {
        calls.push_back("QuickBar " + std::to_string(index) + (doubleClick ? " double" : ""));
        return true;
    }
    bool IsShopSellMode() override { return sellMode; }
    bool IsStorageShowing() override { return storageShown; }
    bool IsCurStoragePageFull() override { return storageFull; }
    void MoveItemToScriptDlg(int32_t bagIndex) override { calls.push_back("ToScriptDlg " + std::to_string(bagIndex)); }
    // Both must match: a box of the right name in another dialog is not useful.
    bool IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) override {
        return dialogId == openDialog && box == usefulBox;
    }
    // Fills both outputs whatever the answer; the answer is true only while carriedType is 25.
    bool GetCarriedScriptBox(int64_t& dialogId, std::string& box) override {
        dialogId = openDialog;
        box = usefulBox;
        return carriedType == 25;
    }
    uint32_t GetLastRestoreTime() override { return restoreTime; }
    void ClearLastRestoreTime() override { restoreTime = 0; }
    void SetSceneMouseState(int32_t first, int32_t second) override {
        calls.push_back("MouseState " + std::to_string(first) + " " + std::to_string(second));
    }
    // std::to_string turns the byte into a number, so mode 1 is recorded as "BagRefresh 1" and not
    // as a character.
    void SendBagRefresh(uint8_t mode) override { calls.push_back("BagRefresh " + std::to_string(mode)); }
    bool IsPlayerVending() override { return vending; }
    // A fixed point, so an item picked up at the mouse position is recorded with "At 7,8".
    void GetMousePosition(float& x, float& y) override {
        x = 7;
        y = 8;
    }

    // Matches whole records only, and says nothing of order or repeats; a test that cares about
    // those compares calls directly.
    bool Called(const std::string& call) const {
        for (const std::string& c : calls) {
            if (c == call) return true;
        }
        return false;
    }

    uint32_t frameTime = 0;
    bool localPlayer = true;
    int32_t playerX = 100, playerY = 100;
    int64_t gold = 0;
    bool mainModule = true;
    // Not owned. A test may point it at an item of its own, which must then outlive the carrying;
    // SetMovingItem points it at moving.
    const CGameItem* carried = nullptr;
    bool bagView = true, bagShow = true, heroBagOpen = true;
    int32_t storagePage = 0, storagePages = 3;
    int64_t openDialog = 0;
    bool amuletCheck = false;
    bool skillLists = false;
    std::vector<MagicInfo*> playerSkills, heroSkills;
    std::vector<CGameItem> stall;
    std::vector<std::string> auxNames;
    std::vector<std::string> calls, notices, chat, boxes, dialogItems;
    std::vector<ItemColour> chatFore, chatBack;
    std::vector<int32_t> sounds;
    std::function<void(const std::string&)> numberOk;
    CGameItem moving;
    // -1 until SetMovingItem or the test gives the carried item a source. A test that sets carried
    // directly has to set these two as well if the source matters.
    int32_t carriedType = -1, carriedCell = -1;
    bool splitMode = false, dropCount = false;
    bool useSent = true;  // what the item use answers
    bool clearDropsCarried = false;  // ClearMovingItem also ends the carrying
    std::map<std::string, bool> blockWindows;
    std::vector<std::string> skills;
    uint32_t upgradeAllowed = 0;
    std::function<void()> confirmOk, confirmCancel;
    std::function<void()> onRestore;
    bool sellMode = false, storageShown = false, storageFull = false, vending = false;
    std::string usefulBox;
    uint32_t restoreTime = 0;
};

inline bool RecordingHost::UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag,
                                    bool flag) {
    // The flags appear only when set: time 100 at cell 5,6 with magic id 12 and pointFlag gives
    // "UseSkill 100 5,6 12 p".
    calls.push_back("UseSkill " + std::to_string(time) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(record.m_config.m_wMagicId) + (pointFlag ? " p" : "") + (flag ? " f" : ""));
    return true;
}

// Fresh services, tables, options and host for every test; Q 6, B 40, P 20.
class ItemFixture : public ::testing::Test {
protected:
    // Templates and options come first, then the emptied item tables, then the services, and the
    // host last, so each step finds what it may read already in its fresh state.
    void SetUp() override {
        LoadTestTemplates();
        values.SetBool("CXX-基础-装备比较", false);
        values.SetBool("CXX-基础-整理快捷栏", false);
        values.SetInt("LUA-英雄背包当前格子数", 40);
        values.SetInt("CXX-基础-持久警告-百分比", 20);
        values.SetInt("CXX-基础-自动修理-百分比", 20);
        // These tables are globals that outlive a test; left uncleared, items of the previous test
        // would show up in the next one.
        for (CGameItem& c : g_ItemList) c.Clear();
        for (CGameItem& c : g_HeroItems) c.Clear();
        for (CGameItem& c : g_EquipItems) c.Clear();
        for (CGameItem& c : g_EquipItemsSecond) c.Clear();
        for (CGameItem& c : g_EquipItemsThird) c.Clear();
        g_ViewedEquipMap.clear();
        items = std::make_unique<ZRItem>();
        bag = std::make_unique<ZRBag>();
        // Item code reaches the services through GetInstance, so the instances made here must be
        // the ones it returns.
        ASSERT_EQ(ZRItem::GetInstance(), items.get());
        ASSERT_EQ(ZRBag::GetInstance(), bag.get());
        bag->SetNum(6, 40, 20);
        bag->SetExtendPageMax(2);
        SetItemHost(&host);
        // Drops whatever was recorded while setting up, so calls holds only what the test itself
        // causes.
        host.calls.clear();
        // Without a RequestPeer a test has no socket of its own, and item code that sends requests
        // still runs.
        SetItemRequestSocket(nullptr);
    }
    void TearDown() override {
        // The host is detached before the services are destroyed, so their destructors cannot call
        // it. The bag goes before the item service, the reverse of creation, and the templates
        // last.
        SetItemHost(nullptr);
        SetItemRequestSocket(nullptr);
        bag.reset();
        items.reset();
        ItemTemplates().Clear();
    }

    ValueSystem values;
    RecordingHost host;
    std::unique_ptr<ZRItem> items;
    std::unique_ptr<ZRBag> bag;
};

// A loopback game server that takes apart the requests the client sends: at
// most `expected` of them, and none after one with the id `endId` (when not 0),
// a request the test sends last so that "nothing more" needs no time-out.
class RequestPeer {
public:
    // Order matters: the handler is set before the peer starts, the port is known only once it has
    // started, and the owner is attached before Connect so that its 'c' event is not missed. The
    // senders get the socket last, when it is connected.
    explicit RequestPeer(size_t expected, int32_t endId = 0) : m_expected(expected), m_endId(endId) {
        m_peer.setHandler([this](zrtest::TcpConnection& conn) {
            std::vector<zrnettest::Bytes> got;
            zrnettest::ClientMessageStream stream(conn);
            zrnettest::Bytes one;
            // Ends at the expected count, at the end id, or when the stream gives no more messages
            // because the connection has closed.
            while (got.size() < m_expected && stream.Next(one)) {
                got.push_back(std::move(one));
                // The end message is kept in the list and counts towards the expected number. With
                // RequestPeer(5, 1602007), two requests followed by 1602007 give three messages,
                // which proves that nothing else was sent between them.
                if (m_endId != 0 && IdOf(got.back()) == m_endId) break;
            }
            // The finished list is moved over in one step and m_done set after it, so a true
            // m_done means the messages are complete.
            m_messages = std::move(got);
            m_done = true;
        });
        EXPECT_TRUE(m_peer.start());
        m_socket = std::make_unique<CTCPClientSocket>();
        m_socket->SetOwner(&m_owner);
        m_socket->SetHost("127.0.0.1");
        m_socket->SetPort(m_peer.port());
        EXPECT_TRUE(m_socket->Create());
        EXPECT_TRUE(m_socket->Connect(3000));
        EXPECT_TRUE(m_owner.WaitFor('c'));
        SetItemRequestSocket(m_socket.get());
    }
    ~RequestPeer() {
        // Taken away from the senders first, so no request can reach a socket that is being
        // closed. The close also ends a handler still waiting for messages that never came.
        SetItemRequestSocket(nullptr);
        m_socket->Close(false);
        m_socket->SetOwner(nullptr);
        // The handler writes m_messages when the client's close ends its read:
        // it finishes before the members it writes go.
        m_peer.stop();
    }

    // Waits for the expected messages (the bound only ends a hung test).
    const std::vector<zrnettest::Bytes>& Messages() {
        // Call it after the sends: it blocks until the handler has finished, and the EXPECT below
        // reports a wait that ran out. The returned list belongs to the peer and lives as long as
        // it does.
        m_peer.waitDone(static_cast<int>(zrtest::kHangGuard.count()));
        EXPECT_TRUE(m_done.load());
        return m_messages;
    }

    // Reads the id from the first four bytes, lowest first: D8 71 18 00 gives 1602008. Fewer than
    // four bytes give 0. The bytes are widened to unsigned before shifting, so a high top byte
    // does not shift into a sign bit.
    static int32_t IdOf(const zrnettest::Bytes& bytes) {
        return bytes.size() < 4 ? 0
                                : int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                          uint32_t(bytes[3]) << 24);
    }
    // Decodes message i into the body class; returns its id.
    template <class Body>
    static int32_t Decode(const zrnettest::Bytes& bytes, Body& body) {
        // The body is read by its own message class, so a test checks the sender against the same
        // layout the client uses. Returning the id lets one EXPECT_EQ check it while body is
        // filled for the checks that follow.
        CBaseMessage message;
        message.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        body.Read(message);
        return message.GetId();
    }

private:
    size_t m_expected;
    int32_t m_endId;
    // Members are destroyed in reverse order, so m_messages and m_done go before m_peer; the
    // destructor therefore has to stop the peer itself.
    zrtest::LoopbackTcpPeer m_peer{zrtest::LoopbackTcpPeer::Options{1, static_cast<int>(zrtest::kHangGuard.count())}};
    zrnettest::RecordingOwner m_owner;
    std::unique_ptr<CTCPClientSocket> m_socket;
    std::vector<zrnettest::Bytes> m_messages;
    // Atomic, because the handler sets it while the test may be waiting on another thread.
    std::atomic<bool> m_done{false};
};

}  // namespace itemtest
