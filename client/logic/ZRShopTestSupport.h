/*
 * Gives the service tests a fixed set of items and a host whose answers they control. The fixture
 * installs both before a test body runs; the test then sets the host's public fields, drives a
 * service and compares the text lines the host has gathered. Dialog callbacks are held, not run,
 * so the test decides when the player confirms. For the network side, a captured request is cut
 * into header and body, and the Put helpers write the bytes that body is compared with.
 */
#pragma once
// Test support of the shop, warehouse, stall, trade and exchange-shop tests: a
// template table with the goods these services deal in, a host that also
// records the trade hooks, and a fixture over the item fixture. Header only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ItemTestSupport.h"
#include "messages/CBaseMessage.h"

namespace shoptest {

using itemtest::MakeItem;
using itemtest::RequestPeer;

enum : int32_t {
    kBookWizard = 6001,  // 魔法书: skill book for job 1 only (job condition 2)
    kBookAny = 6002,     // 基础剑法: skill book without a job condition
    kSunWater = 6003,    // 太阳水: consumable, quick bar, stacks to 20, StdMode 3, price 50
    kIronSword = 6004,   // 铁剑: weapon, durability 8000/10000, StdMode 5, price 200
    kGodSword = 6005,    // 神剑: weapon with EIAT_SPECIAL 1, StdMode 5, price 900
    kPlainRing = 6006,   // 铜戒指: ring, StdMode 22, price 30
};

// Extends the item fixture's basic description with the shop columns. The icon is derived from the
// id, so each template gets its own: 6004 gives 106004.
inline itemtables::ItemDesc ShopDesc(int32_t id, const std::string& name, const std::string& type, int32_t stdMode,
                                     int32_t price, int32_t quickBar, std::vector<itemtables::ItemAttrDesc> attrs) {
    itemtables::ItemDesc d = itemtest::Desc(id, name, type, quickBar, std::move(attrs));
    d.stdMode = stdMode;
    d.price = price;
    d.icon = id + 100000;
    return d;
}

// Sends the rows through workbook bytes and the real template reader, so the tests use templates
// parsed the way ReadItemTemplates does it. The global table is replaced as a whole, and only
// after both steps succeed. A failed ASSERT leaves this function only; the caller's set-up goes on
// with the table it had.
inline void LoadShopTemplates() {
    const std::vector<itemtables::ItemDesc> items = {
        ShopDesc(kBookWizard, "魔法书", "EIT_SKILLBOOK", 4, 1000, 0, {{"257", 2, 0}}),
        ShopDesc(kBookAny, "基础剑法", "EIT_SKILLBOOK", 4, 800, 0, {}),
        ShopDesc(kSunWater, "太阳水", "EIT_CONSUME", 3, 50, 1, {{"0", 20, 0}}),
        ShopDesc(kIronSword, "铁剑", "EIT_WEAPON", 5, 200, 0, {{"7", 8000, 10000}}),
        ShopDesc(kGodSword, "神剑", "EIT_WEAPON", 5, 900, 0, {{"6", 1, 0}, {"7", 5000, 5000}}),
        ShopDesc(kPlainRing, "铜戒指", "EIT_RING", 22, 30, 0, {}),
        itemtest::Desc(itemtest::kHpPotion, "金创药", "EIT_CONSUME", 1, {{"0", 100, 0}, {"514", 30, 0}}),
        itemtest::Desc(itemtest::kBoundPotion, "金创药(绑)", "EIT_CONSUME", 1, {{"0", 100, 0}, {"4", 1, 0}}),
        itemtest::Desc(itemtest::kSword, "木剑", "EIT_WEAPON", 0, {{"7", 5000, 5000}}),
    };
    std::string bytes, error;
    ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, bytes, &error)) << error;
    ItemTemplateStore store;
    ASSERT_TRUE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store));
    ItemTemplates() = std::move(store);
}

// A bound copy of a template's item (the binding lives in the instance).
inline CGameItem BoundItem(int32_t templateId, uint64_t guid) {
    CGameItem item = MakeItem(templateId, guid);
    // Attribute 4 with value 1 is what the bound potion's template row carries. Here it is added
    // to the copy, so other items made from the same template are unaffected.
    item.m_data.m_vecAttr.push_back({4, 1, 0});
    return item;
}

// The recording host with the trade hooks.
class TradeHost : public itemtest::RecordingHost {
public:
    // Each result is recorded whether or not a dialog takes it: NPC 9001 with result 0 gives
    // "9001:0". The return value is true only for the NPC set in dialogNpc.
    bool NotifyScriptDlgShopResult(uint64_t npcId, int32_t result) override {
        shopResults.push_back(std::to_string(npcId) + ":" + std::to_string(result));
        return npcId == dialogNpc;
    }
    int32_t GetPlayerJob() override { return localPlayer ? job : -1; }
    bool IsPlayerDead() override { return dead; }
    bool IsPlayerStallOpen() override { return stallOpen; }
    uint64_t GetPlayerId() override { return localPlayer ? playerId : 0; }
    void SetPlayerGold(int64_t value) override { gold = value; }
    std::string GetRoleName() override { return roleName; }
    void PrepareStallPose(uint32_t tick) override { calls.push_back("StallPose " + std::to_string(tick)); }
    bool GetCarriedSource(int32_t& type, int32_t& cell) override {
        // With nothing carried, type and cell keep the caller's values.
        if (carried == nullptr) return false;
        type = carriedSource;
        cell = carriedIndex;
        return true;
    }
    void PickUpItem(const CGameItem* item, int32_t source, int32_t index) override {
        if (item == nullptr) {
            calls.push_back("PickUp none");
            carried = nullptr;
            return;
        }
        // The item is copied because carried is a pointer: it must stay valid when the caller's
        // slot is changed or emptied afterwards.
        pickedUp = *item;
        carried = &pickedUp;
        carriedSource = source;
        carriedIndex = index;
        calls.push_back("PickUp " + std::to_string(item->m_data.m_nGuid) + " " + std::to_string(source) + " " +
                        std::to_string(index));
    }
    void ClearMovingItem() override {
        calls.push_back("ClearMovingItem");
        carried = nullptr;
    }
    void RestoreMovingItem() override {
        calls.push_back("RestoreMovingItem");
        carried = nullptr;
    }
    bool ShowDialogBox(const std::string& text, int32_t type, std::function<void()> onOk) override {
        // With dialogs off the box is refused: nothing is recorded and the callback is dropped.
        // Otherwise the callback waits in dialogOk, and a later box replaces it.
        if (!dialogs) return false;
        boxes.push_back(std::to_string(type) + ":" + text);
        dialogOk = std::move(onOk);
        return true;
    }
    bool AskDigits(const std::string& title, std::function<void(const std::string&)> onOk) override {
        boxes.push_back("digits:" + title);
        numberOk = std::move(onOk);
        return true;
    }
    bool HasBlockWindow(const std::string& name) override { return windows.count(name) != 0; }
    bool IsBlockWindowShowing(const std::string& name) override {
        auto it = windows.find(name);
        return it != windows.end() && it->second;
    }
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string&) override {
        calls.push_back("Show " + name + " " + std::to_string(mode));
        // Mode 1 shows and mode 0 hides. Hiding an unknown name adds no entry, because
        // HasBlockWindow counts entries, hidden ones included. Mode -1 toggles, and an unknown
        // name starts as false, so it ends up showing.
        if (mode == 1) windows[name] = true;
        else if (mode == 0 && windows.count(name)) windows[name] = false;
        else if (mode == -1) windows[name] = !windows[name];
        return nullptr;
    }
    void TriggerCustom(const std::string& block, const std::string& event, const std::string& arg) override {
        // An empty argument leaves a trailing space in the recorded line, which an expected string
        // has to include.
        calls.push_back("Custom " + block + " " + event + " " + arg);
    }
    void PlaceStorageWindows() override { calls.push_back("PlaceStorageWindows"); }
    void MarkWalkAwayAnchor(int32_t anchor) override { calls.push_back("Anchor " + std::to_string(anchor)); }
    bool EnsurePetShopWindow() override { return petShopWindow; }

    int32_t job = 0;
    bool dead = false, stallOpen = false, dialogs = true, petShopWindow = true;
    uint64_t playerId = 777, dialogNpc = 0;
    std::string roleName = "演示玩家";
    int32_t carriedSource = 0, carriedIndex = -1;
    CGameItem pickedUp;
    std::map<std::string, bool> windows;
    std::vector<std::string> shopResults;
    std::function<void()> dialogOk;
};

// Fresh item services with the shop table and the trade host.
class TradeFixture : public itemtest::ItemFixture {
protected:
    // The base set-up runs first, so the shop table and trade host installed after it are the ones
    // in force during the test.
    void SetUp() override {
        ItemFixture::SetUp();
        LoadShopTemplates();
        SetItemHost(&trade);
    }
    TradeHost trade;
};

// The header of a request as the peer received it.
struct RequestHeader {
    int32_t id = 0;
    uint64_t objectId = 0;
    std::vector<uint8_t> body;
};

// Relies on the read position standing just past the header once the message is attached;
// everything from there on is the body. The body is copied, so the result outlives the input
// bytes.
inline RequestHeader SplitRequest(const zrnettest::Bytes& bytes) {
    CBaseMessage message;
    message.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
    RequestHeader h;
    h.id = message.GetId();
    h.objectId = message.GetObjectId();
    const int32_t pos = message.GetReadPos();
    h.body.assign(bytes.begin() + pos, bytes.end());
    return h;
}

// Little-endian pieces of a hand-written golden body.
inline void PutI32(std::vector<uint8_t>& out, int32_t v) {
    // The value is made unsigned before shifting, so negative numbers give their two's complement
    // bytes: 258 becomes 02 01 00 00 and -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    // The cast keeps the low byte, so 0x1234 is written as 34 12.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace shoptest
