#pragma once
// What the item code asks of the layers above it: the main screen (carried
// item, bag and hero-bag views, chat board, boxes), script dialogs, the game
// scene (frame time, notice slots, the local player), the script host (Lua
// events, UI blocks), the storage page and stall cells of the trade services,
// and the red-dot and new-item hooks. The program installs one host at
// start-up and answers every question from what owns it; the "not there"
// answers live in ItemHostAbsent, the base of the tests' ItemHostFake.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameItem;
struct MagicInfo;
namespace cocos2d {
class Label;
class Node;
}
namespace fairygui {
class GObject;
class InputEvent;
class Window;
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
    virtual uint32_t GetFrameTime() = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual bool GetPlayerCell(int32_t& x, int32_t& y) = 0;
    virtual int64_t GetPlayerGold() = 0;
    // A notice in a new on-screen message slot of type 1 for 3000 ms. rich: the
    // text is markup (white with a black outline); otherwise stored as it is with
    // both colours (0, 0, 0, 0).
    virtual void ShowNotice(const std::string& text, bool rich) = 0;

    // ---- main screen ----
    virtual bool HasMainModule() = 0;
    // The item carried with the mouse: null when none.
    virtual const CGameItem* GetCarriedItem() = 0;
    virtual void ClearMovingItem() = 0;
    virtual void RestoreMovingItem() = 0;
    virtual void SetCarriedIconVisible(bool visible) = 0;
    virtual bool HasBagView() = 0;
    virtual bool IsBagShow() = 0;
    virtual void RefreshBagWindow() = 0;
    virtual void RefreshHeroBagWindow() = 0;
    virtual bool IsHeroBagOpen() = 0;
    virtual void RefreshRefineWindow() = 0;
    virtual void AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) = 0;
    // An OK box (type 10) replacing any open box; the held keys are cleared.
    virtual void ShowOkBox(const std::string& text) = 0;
    // A numeric single-line input box replacing any open one; onOk gets its text.
    virtual void AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) = 0;
    // Puts a copy into the item box of the open script dialog of that owner;
    // false when no such dialog is open.
    virtual bool PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) = 0;

    // ---- scripts ----
    // "BAG_UPDATE" with {leftNum, itemName, strGuid}.
    virtual void DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) = 0;
    virtual void TriggerUpdateCxx(const std::string& key) = 0;
    // The name is on the scripts' rare-drop list.
    virtual bool IsAuxiliaryTipName(const std::string& name) = 0;

    // ---- other services ----
    virtual void OnRedPointDataChanged() = 0;
    virtual void OfferNewItem(const CGameItem& item) = 0;
    virtual void PlaySoundById(int32_t id) = 0;
    // Storage pages: the one shown and the number opened.
    virtual int32_t GetStorageCurrentPage() = 0;
    virtual int32_t GetStorageMaxPage() = 0;
    // The own stall's cell holding that item id; null when none.
    virtual CGameItem* FindStallItem(uint64_t itemId) = 0;
    // The refine window's three item cells: all emptied.
    virtual void ClearRefineCells() = 0;
    // ---- windows of the item, shop and equipment answers ----
    // The main screen keeps the quick-bar item the server deleted until `until` (ms).
    virtual void RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) = 0;
    // A Lua global called without arguments.
    virtual void CallLuaFunctionNoArgs(const std::string& name) = 0;
    // A Lua global called with one string argument.
    virtual void CallLuaFunctionWithString(const std::string& name, const std::string& text) = 0;
    // A script block window shown (mode 1), hidden (0) or opened its own way (-1);
    // the window, or null when the block has none.
    virtual fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) = 0;
    // The main screen's refine window shown; false when there is none.
    virtual bool ShowRefineWindow() = 0;
    // The main screen's equipment-upgrade window, made when missing; false when
    // it still does not exist. Show: shown (when it exists).
    virtual bool EnsureUpgradeWindow() = 0;
    virtual void ShowUpgradeWindow() = 0;
    // The main screen's exchange-shop window: whether it exists, shown, and
    // hidden when it shows.
    virtual bool HasExchangeShopWindow() = 0;
    virtual void ShowExchangeShopWindow() = 0;
    virtual void HideExchangeShopWindow() = 0;
    // The bag window: its x now (false without one), placed, opened.
    virtual bool GetBagWindowX(float& x) = 0;
    // The top offset of the game window's frame (0 without a frame).
    virtual int32_t GetWindowFrameTop() = 0;
    virtual void PlaceBagWindow(int32_t x, int32_t y) = 0;
    virtual void OpenBagWindow() = 0;
    // The storage password box "请输入仓库密码" replacing the current input box;
    // onOk gets the text. False when no scene is current (no box).
    virtual bool AskStoragePassword(std::function<void(const std::string&)> onOk) = 0;

    // ---- equipment, hero bag, new-item, refine and upgrade windows ----
    // The carried item's source (container type, cell); false when nothing is carried.
    virtual bool GetCarriedSource(int32_t& type, int32_t& cell) = 0;
    // Carries a copy of the item from that source, at the pointer.
    virtual void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) = 0;
    // The same, the carried icon placed at (x, y) of the UI root.
    virtual void SetMovingItemAt(const CGameItem& item, int32_t type, int32_t cell, float x, float y) = 0;
    // The main screen's split mode, and its split dialog for an item.
    virtual bool IsSplitMode() = 0;
    virtual void OpenSplitDialog(const CGameItem& item, bool hero) = 0;
    // The player actions' item use: bag index with cost confirmation and a worn
    // slot (-1: from the item type), true when the use went out (or waits for
    // the player's confirmation); the hero's use of a hero bag cell.
    virtual bool UseBagItem(int32_t index, int32_t slot) = 0;
    virtual void HeroUseItem(int32_t index) = 0;
    // A script block window exists / is showing; its content pane's title text.
    virtual bool HasBlockWindow(const std::string& name) = 0;
    virtual bool IsBlockWindowShowing(const std::string& name) = 0;
    virtual void SetBlockWindowTitle(const std::string& name, const std::string& text) = 0;
    // The player has a skill of that name.
    virtual bool HasSkillNamed(const std::string& name) = 0;
    // The UI-event dispatch with a number (delivers nothing in this build).
    virtual void DispatchUiEvent(const std::string& name, int32_t value) = 0;
    // An OK-and-Cancel box (type 11) replacing any open box.
    virtual void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) = 0;
    // A numeric input box whose cancel is reported too.
    virtual void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                                   std::function<void()> onCancel) = 0;
    // The text of every UI object registered under "module/element".
    virtual void SetBlockObjectsText(const std::string& name, const std::string& text) = 0;
    // ---- bag cells ----
    // The main screen's quick-bar click; its result.
    virtual bool OnQuickBarClick(int32_t index, bool doubleClick) = 0;
    virtual bool IsShopSellMode() = 0;
    virtual bool IsStorageShowing() = 0;
    virtual bool IsCurStoragePageFull() = 0;
    // Moves the bag item into the open script dialog's item box (the script service's move).
    virtual void MoveItemToScriptDlg(int32_t bagIndex) = 0;
    // The dialog accepts items in that box.
    virtual bool IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) = 0;
    // The script dialog and box the carried item came from (source 25).
    virtual bool GetCarriedScriptBox(int64_t& dialogId, std::string& box) = 0;
    // When the last carried bag item was put back (ms), 0 none; and its clearing.
    virtual uint32_t GetLastRestoreTime() = 0;
    virtual void ClearLastRestoreTime() = 0;
    // The game scene's mouse state pair (what its click processing sets).
    virtual void SetSceneMouseState(int32_t first, int32_t second) = 0;
    // The main screen's bag query (sort refresh).
    virtual void SendBagRefresh(uint8_t mode) = 0;
    virtual bool IsPlayerVending() = 0;
    // The pointer position of the engine (toolkit coordinates).
    virtual void GetMousePosition(float& x, float& y) = 0;
    // The server's drop-count switch (ask how many of a stack to drop).
    virtual bool IsDropCountOn() = 0;
    // The game scene's weapon-upgrade allowed time (ms, frame clock).
    virtual uint32_t GetUpgradeAllowedTime() = 0;
    // Whether a game scene runs (the upgrade clock above is its field).
    virtual bool HasUpgradeClock() = 0;
    virtual void SetUpgradeAllowedTime(uint32_t time) = 0;

    // A name label from the label pool (null without one) and its return.
    virtual cocos2d::Label* AcquireTextLabel() = 0;
    virtual void ReleaseTextLabel(cocos2d::Label*& label) = 0;

    // ---- skills (the skill service asks the action layer) ----
    // The F12 automatic skills rebuilt from the learned skills.
    virtual void RebuildAutoSkills() = 0;
    // The main screen's custom-key capture flag (the next key press goes to
    // the skill settings); nothing without a main screen.
    virtual void SetSkillKeyCapture(bool on) = 0;
    // A skill icon of the skill pages shows the tip of entry `entry` of the
    // player's skill list while the pointer is over it (the main screen's
    // skill tip); nothing without the main screen's layer.
    virtual void BindSkillTip(fairygui::GObject* icon, int32_t entry) = 0;
    // The action service's learned-skill list of the player or the hero, in
    // server order (slots may be null); null without the action layer.
    virtual const std::vector<MagicInfo*>* GetSkillList(bool hero) = 0;
    // The logic service's amulet flag (skill 13 needs an amulet).
    virtual bool IsAmuletCheckOn() = 0;
    // The player's cast request of the action service; false when not sent.
    virtual bool UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag, bool flag) = 0;
    // ---- shops, warehouse, stalls and face-to-face trade ----
    // The open script dialog of that NPC hears a shop result; false when none.
    virtual bool NotifyScriptDlgShopResult(uint64_t npcId, int32_t result) = 0;
    // The local player: job 0-2 (-1 without a player), dead, own stall open, id,
    // gold written back (the bag's gold label refreshed by the caller).
    virtual int32_t GetPlayerJob() = 0;
    virtual bool IsPlayerDead() = 0;
    virtual bool IsPlayerStallOpen() = 0;
    virtual uint64_t GetPlayerId() = 0;
    virtual void SetPlayerGold(int64_t gold) = 0;
    // The role name held by the settings (UTF-8).
    virtual std::string GetRoleName() = 0;
    // Opening a stall: automatic walking off, the player turned to an odd
    // direction and its action ended at the tick.
    virtual void PrepareStallPose(uint32_t tick) = 0;
    // The carried item's source container type and index; -1 without a carried item.
    int32_t CarriedSourceType() {
        int32_t type = -1, cell = -1;
        return GetCarriedSource(type, cell) ? type : -1;
    }
    int32_t CarriedSourceCell() {
        int32_t type = -1, cell = -1;
        return GetCarriedSource(type, cell) ? cell : -1;
    }
    // Starts carrying a copy of the item from that source (null ends carrying).
    virtual void PickUpItem(const CGameItem* item, int32_t source, int32_t index) = 0;
    // A box of the dialog service (10 OK, 11 OK and Cancel) replacing the current
    // one; onOk runs on OK. False when no box could be made.
    virtual bool ShowDialogBox(const std::string& text, int32_t type, std::function<void()> onOk) = 0;
    // A digits-only single-line input box with that title; onOk gets the text.
    // False when no box could be made.
    virtual bool AskDigits(const std::string& title, std::function<void(const std::string&)> onOk) = 0;
    // ZRBlock::TriggerCustom on a block (its own log line when not registered).
    virtual void TriggerCustom(const std::string& block, const std::string& event, const std::string& arg) = 0;
    // The storage window moves beside the open "Normal" script dialog, the bag
    // window beside the storage window. Nothing without the windows.
    virtual void PlaceStorageWindows() = 0;
    // The game window's size; a script block window's size (false without the
    // window) and its move.
    virtual bool GetGameWindowSize(float& width, float& height) = 0;
    virtual bool GetBlockWindowSize(const std::string& name, float& width, float& height) = 0;
    virtual void SetBlockWindowPos(const std::string& name, float x, float y) = 0;
    // The open-stall result on the actor of that id; false when no player-kind
    // actor has it. Open flag and look always; name (UTF-8), direction and cell
    // only when open. isLocal: the actor is the local player.
    virtual bool ApplyStallResult(uint64_t actorId, uint8_t open, uint16_t look, const std::string& name,
                                  int8_t dir, int16_t x, int16_t y, bool& isLocal) = 0;
    // The local player's record of the stall being viewed (GB18030 name; the
    // UTF-8 copy is made from it).
    virtual void SetViewedStallName(const std::string& gbk) = 0;
    // ZRBlock::TriggerUpdateCxxWindow.
    virtual void TriggerUpdateCxxWindow(const std::string& window) = 0;
    // The icon of the item image id on a toolkit object; false while the image
    // or its texture is not there yet (the caller tries again later).
    virtual bool SetIconFromImage(fairygui::GObject* object, int32_t iconId) = 0;
    // A walk-away anchor at the player's cell: kWalkAnchorShopList for the
    // shop's goods list, kWalkAnchorStorage for the storage window.
    static constexpr int32_t kWalkAnchorShopList = 1;
    static constexpr int32_t kWalkAnchorStorage = 3;
    virtual void MarkWalkAwayAnchor(int32_t anchor) = 0;
    // The main screen's pet shop window, made on first use; false when it still
    // does not exist.
    virtual bool EnsurePetShopWindow() = 0;
    // The pet shop's animation of an avatar's action 4: restarted at the tick
    // with its start offsets written (false, and the running one kept, when the
    // avatar or its action 4 has no configuration), advanced to a time, and
    // drawn into a node (cleared, children removed, scaled) at (x + ox, y + oy).
    virtual bool StartPetAnimation(int32_t avatarId, uint32_t tick, int32_t& ox, int32_t& oy) = 0;
    // The figure of a character for sale: its look code, sex and worn items,
    // drawn into the node at the game tick (the world's avatar drawing).
    virtual void DrawRoleFigure(cocos2d::Node* node, int32_t look, int32_t sex, const CGameItem* items, size_t count) = 0;
    virtual void AdvancePetAnimation(uint32_t time, int32_t& ox, int32_t& oy) = 0;
    virtual void DrawPetAnimation(uint32_t time, cocos2d::Node* node, float scale, int32_t x, int32_t y, int32_t& ox,
                                  int32_t& oy) = 0;
    // ---- markets: the consignment market's script calls ----
    // A global Lua function called with the integers, then the text when one is given.
    virtual void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values, const std::string* text) = 0;
    // The consignment order lifetime in seconds from the server's configuration (0 until it came).
    virtual uint32_t GetTradeOrderLifetime() = 0;
    // The server clock in ms (frame clock plus the server's offset); the local player's money of a currency.
    virtual int64_t GetServerTimeMs() = 0;
    virtual int64_t GetPlayerMoney(int32_t currency) = 0;
    // ---- quests ----
    // The script service's local command handling ("@MOVETO ...").
    virtual void ProcessLocalCommand(const std::string& text) = 0;
    // Automatic hunting: running, and its switch (notify the server, reason).
    virtual bool IsHunting() = 0;
    virtual void SetHunting(bool on, bool notifyServer, const std::string& reason) = 0;
    // Closes every open script dialog of the main screen.
    virtual void CloseAllScriptDlg() = 0;
    // The main screen's guide-mask window moved to x = -80 (its y kept) and
    // shown; false without a main screen.
    virtual bool ShowGuideMaskWindow() = 0;
    // ---- the zodiac box ----
    // The hero's wear request (the action layer's sender).
    virtual void SendHeroWearItem(uint8_t slot, const CGameItem& item) = 0;
};

// The host in use (start-up installs the program's, tests their fakes); null
// removes it. Without a host the absent host answers "not there" and the first question logs that it is missing.
void SetItemHost(ItemHost* host);
ItemHost* InstalledItemHost();
ItemHost& GetItemHost();
// Where a cell click happened: the event's position, or the engine's last mouse
// position for a click that comes without an input event (fired by a script).
void ClickPosition(const fairygui::InputEvent* input, float& x, float& y);
