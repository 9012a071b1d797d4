#pragma once
// What the item code asks of the layers above it: the main screen (carried
// item, bag and hero-bag views, chat board, boxes), script dialogs, the game
// scene (frame time, notice slots, the local player), the script host (Lua
// events, UI blocks), the storage page and stall cells of the trade services,
// and the red-dot and new-item hooks. The program installs one host at
// start-up; tests install a recording fake. Every answer below is the one of
// "not there", so a host fills in what it owns.
#include <cstdint>
#include <functional>
#include <string>

class CGameItem;
namespace cocos2d {
class Label;
}

struct ItemColour {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ItemColour&) const = default;
};

class ItemHost {
public:
    virtual ~ItemHost() = default;

    // ---- game scene ----
    // The scene's cached frame time, or the millisecond clock without a scene.
    virtual uint32_t GetFrameTime();
    virtual bool HasLocalPlayer() { return false; }
    virtual bool GetPlayerCell(int32_t& x, int32_t& y) { (void)x, (void)y; return false; }
    virtual int64_t GetPlayerGold() { return 0; }
    // A notice in a new on-screen message slot of type 1 for 3000 ms. rich: the
    // text is markup (white with a black outline); otherwise stored as it is with
    // both colours (0, 0, 0, 0).
    virtual void ShowNotice(const std::string& text, bool rich) { (void)text, (void)rich; }

    // ---- main screen ----
    virtual bool HasMainModule() { return false; }
    // The item carried with the mouse: null when none.
    virtual const CGameItem* GetCarriedItem() { return nullptr; }
    virtual void ClearMovingItem() {}
    virtual void RestoreMovingItem() {}
    virtual void SetCarriedIconVisible(bool visible) { (void)visible; }
    virtual bool HasBagView() { return false; }
    virtual bool IsBagShow() { return false; }
    virtual void RefreshBagWindow() {}
    virtual void RefreshHeroBagWindow() {}
    virtual bool IsHeroBagOpen() { return false; }
    virtual void RefreshRefineWindow() {}
    virtual void AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) {
        (void)text, (void)fore, (void)back;
    }
    // An OK box (type 10) replacing any open box; the held keys are cleared.
    virtual void ShowOkBox(const std::string& text) { (void)text; }
    // A numeric single-line input box replacing any open one; onOk gets its text.
    virtual void AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) {
        (void)text, (void)onOk;
    }
    // Puts a copy into the item box of the open script dialog of that owner;
    // false when no such dialog is open.
    virtual bool PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) {
        (void)owner, (void)box, (void)item;
        return false;
    }

    // ---- scripts ----
    // "BAG_UPDATE" with {leftNum, itemName, strGuid}.
    virtual void DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) {
        (void)leftNum, (void)itemName, (void)strGuid;
    }
    virtual void TriggerUpdateCxx(const std::string& key) { (void)key; }
    // The name is on the scripts' rare-drop list.
    virtual bool IsAuxiliaryTipName(const std::string& name) { (void)name; return false; }

    // ---- other services ----
    virtual void OnRedPointDataChanged() {}
    virtual void OfferNewItem(const CGameItem& item) { (void)item; }
    virtual void PlaySoundById(int32_t id) { (void)id; }
    // Storage pages: the one shown and the number opened.
    virtual int32_t GetStorageCurrentPage() { return 0; }
    virtual int32_t GetStorageMaxPage() { return 0; }
    // The own stall's cell holding that item id; null when none.
    virtual CGameItem* FindStallItem(uint64_t itemId) { (void)itemId; return nullptr; }
    // The refine window's three item cells: all emptied.
    virtual void ClearRefineCells() {}
    // ---- windows of the item, shop and equipment answers ----
    // The main screen keeps the quick-bar item the server deleted until `until` (ms).
    virtual void RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) {
        (void)item, (void)slot, (void)until;
    }
    // A Lua global called without arguments.
    virtual void CallLuaFunctionNoArgs(const std::string& name) { (void)name; }
    // A script block window shown (mode 1), hidden (0) or opened its own way (-1).
    virtual void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) {
        (void)name, (void)mode, (void)text;
    }
    // The main screen's refine window shown; false when there is none.
    virtual bool ShowRefineWindow() { return false; }
    // The main screen's equipment-upgrade window, made when missing; false when
    // it still does not exist. Show: shown (when it exists).
    virtual bool EnsureUpgradeWindow() { return false; }
    virtual void ShowUpgradeWindow() {}
    // The main screen's exchange-shop window: whether it exists, and shown.
    virtual bool HasExchangeShopWindow() { return false; }
    virtual void ShowExchangeShopWindow() {}
    // The bag window: its x now (false without one), placed, opened.
    virtual bool GetBagWindowX(float& x) { (void)x; return false; }
    // The top offset of the game window's frame (0 without a frame).
    virtual int32_t GetWindowFrameTop() { return 0; }
    virtual void PlaceBagWindow(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OpenBagWindow() {}
    // The storage password box "请输入仓库密码" replacing the current input box;
    // onOk gets the text. False when no scene is current (no box).
    virtual bool AskStoragePassword(std::function<void(const std::string&)> onOk) {
        (void)onOk;
        return false;
    }
    // The current guild level's exchange shop id; false without a guild level.
    virtual bool GetGuildExchangeShopId(int32_t& shopId) { (void)shopId; return false; }
    // The guild service's handler of a guild message (still unread).
    virtual void OnGuildMessage(const std::string& bytes, int32_t second) { (void)bytes, (void)second; }

    // ---- equipment, hero bag, new-item, refine and upgrade windows ----
    // The carried item's source (container type, cell); false when nothing is carried.
    virtual bool GetCarriedSource(int32_t& type, int32_t& cell) { (void)type, (void)cell; return false; }
    // Carries a copy of the item from that source, at the pointer.
    virtual void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) { (void)item, (void)type, (void)cell; }
    // The main screen's split mode, and its split dialog for an item.
    virtual bool IsSplitMode() { return false; }
    virtual void OpenSplitDialog(const CGameItem& item) { (void)item; }
    // The player actions' item use: bag index with cost confirmation and a worn
    // slot (-1: from the item type); the hero's use of a hero bag cell.
    virtual void UseBagItem(int32_t index, int32_t slot) { (void)index, (void)slot; }
    virtual void HeroUseItem(int32_t index) { (void)index; }
    // A script block window exists / is showing; its content pane's title text.
    virtual bool HasBlockWindow(const std::string& name) { (void)name; return false; }
    virtual bool IsBlockWindowShowing(const std::string& name) { (void)name; return false; }
    virtual void SetBlockWindowTitle(const std::string& name, const std::string& text) { (void)name, (void)text; }
    // The player has a skill of that name.
    virtual bool HasSkillNamed(const std::string& name) { (void)name; return false; }
    // The UI-event dispatch with a number (delivers nothing in this build).
    virtual void DispatchUiEvent(const std::string& name, int32_t value) { (void)name, (void)value; }
    // An OK-and-Cancel box (type 11) replacing any open box.
    virtual void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) {
        (void)text, (void)onOk, (void)onCancel;
    }
    // A numeric input box whose cancel is reported too.
    virtual void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                                   std::function<void()> onCancel) {
        (void)text, (void)onOk, (void)onCancel;
    }
    // The text of every UI object registered under "module/element".
    virtual void SetBlockObjectsText(const std::string& name, const std::string& text) { (void)name, (void)text; }
    // ---- bag cells ----
    // The main screen's quick-bar click; its result.
    virtual bool OnQuickBarClick(int32_t index, bool doubleClick) { (void)index, (void)doubleClick; return false; }
    virtual bool IsShopSellMode() { return false; }
    virtual bool IsStorageShowing() { return false; }
    virtual bool IsCurStoragePageFull() { return false; }
    // Moves the bag item into the open script dialog's item box (the script service's move).
    virtual void MoveItemToScriptDlg(int32_t bagIndex) { (void)bagIndex; }
    // The dialog accepts items in that box.
    virtual bool IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) {
        (void)dialogId, (void)box;
        return false;
    }
    // The script dialog and box the carried item came from (source 25).
    virtual bool GetCarriedScriptBox(int64_t& dialogId, std::string& box) { (void)dialogId, (void)box; return false; }
    // When the last carried bag item was put back (ms), 0 none; and its clearing.
    virtual uint32_t GetLastRestoreTime() { return 0; }
    virtual void ClearLastRestoreTime() {}
    // The game scene's mouse state pair (what its click processing sets).
    virtual void SetSceneMouseState(int32_t first, int32_t second) { (void)first, (void)second; }
    // The main screen's bag query (sort refresh).
    virtual void SendBagRefresh(uint8_t mode) { (void)mode; }
    virtual bool IsPlayerVending() { return false; }
    // The pointer position of the engine (toolkit coordinates).
    virtual void GetMousePosition(float& x, float& y) { (void)x, (void)y; }
    // The server's drop-count switch (ask how many of a stack to drop).
    virtual bool IsDropCountOn() { return false; }
    // The game scene's weapon-upgrade allowed time (ms, frame clock).
    virtual uint32_t GetUpgradeAllowedTime() { return 0; }
    virtual void SetUpgradeAllowedTime(uint32_t time) { (void)time; }

    // A name label from the label pool (null without one) and its return.
    virtual cocos2d::Label* AcquireTextLabel() { return nullptr; }
    virtual void ReleaseTextLabel(cocos2d::Label*& label) { label = nullptr; }
};

// The host in use; null removes it. Without a host every answer is the neutral one.
void SetItemHost(ItemHost* host);
ItemHost& GetItemHost();
