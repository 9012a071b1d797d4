/*
 * Lets the item code run with no program behind it: yes/no questions get false, lookups get null,
 * and commands drop their arguments. The class holds no state, so a setter does not change what a
 * later getter says; after SetPlayerGold(500) the gold still reads 0. Reference parameters stay as
 * the caller passed them, apart from the label pointer that ReleaseTextLabel clears, so a caller
 * must look at the bool result before reading them. The frame time is the one answer that moves.
 */
#pragma once
// What the item services hear while no ItemHost is installed (the accessor logs that once):
// every question answered "not there", nothing shown, sent or played.
#include "core/ZRDirection.h"
#include "logic/ItemHost.h"

// The base's virtual methods are pure, so a new one there needs an answer here too, or this class
// turns abstract and can no longer be created. Classes derived from it override just the answers
// they need.
class ItemHostAbsent : public ItemHost {
public:
    // The millisecond clock stands in for the scene's frame time.
    uint32_t GetFrameTime() override { return GetElapsedMs(); }
    bool HasLocalPlayer() override { return false; }
    bool GetPlayerCell(int32_t& x, int32_t& y) override { (void)x, (void)y; return false; }
    int64_t GetPlayerGold() override { return 0; }
    void ShowNotice(const std::string& text, bool rich) override { (void)text, (void)rich; }
    bool HasMainModule() override { return false; }
    // Must agree with GetCarriedSource, which returns false: no item and no source. A derived host
    // that overrides one of them should override the other as well.
    const CGameItem* GetCarriedItem() override { return nullptr; }
    void ClearMovingItem() override {}
    void RestoreMovingItem() override {}
    void SetCarriedIconVisible(bool visible) override { (void)visible; }
    bool HasBagView() override { return false; }
    bool IsBagShow() override { return false; }
    void RefreshBagWindow() override {}
    void RefreshHeroBagWindow() override {}
    bool IsHeroBagOpen() override { return false; }
    void RefreshRefineWindow() override {}
    void AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) override {
        (void)text, (void)fore, (void)back;
    }
    void ShowOkBox(const std::string& text) override { (void)text; }
    // onOk is destroyed without being called, and the void result gives the caller no sign that no
    // number will come.
    void AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) override {
        (void)text, (void)onOk;
    }
    // Same answer as for an owner without an open dialog; no copy of the item is made.
    bool PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) override {
        (void)owner, (void)box, (void)item;
        return false;
    }
    void DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) override {
        (void)leftNum, (void)itemName, (void)strGuid;
    }
    void TriggerUpdateCxx(const std::string& key) override { (void)key; }
    bool IsAuxiliaryTipName(const std::string& name) override { (void)name; return false; }
    void OnRedPointDataChanged() override {}
    void OfferNewItem(const CGameItem& item) override { (void)item; }
    void PlaySoundById(int32_t id) override { (void)id; }
    // Current page 0 with 0 pages opened: a loop over the opened pages runs zero times, and page 0
    // must not be taken as usable.
    int32_t GetStorageCurrentPage() override { return 0; }
    int32_t GetStorageMaxPage() override { return 0; }
    CGameItem* FindStallItem(uint64_t itemId) override { (void)itemId; return nullptr; }
    void ClearRefineCells() override {}
    void RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) override {
        (void)item, (void)slot, (void)until;
    }
    void CallLuaFunctionNoArgs(const std::string& name) override { (void)name; }
    void CallLuaFunctionWithString(const std::string& name, const std::string& text) override { (void)name, (void)text; }
    // Null is also the answer for a block without a window, so callers need the null check with a
    // real host too.
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) override {
        (void)name, (void)mode, (void)text;
        return nullptr;
    }
    bool ShowRefineWindow() override { return false; }
    // Stays false however often it is asked, since nothing is made; a caller that goes on only
    // after true never reaches ShowUpgradeWindow.
    bool EnsureUpgradeWindow() override { return false; }
    void ShowUpgradeWindow() override {}
    bool HasExchangeShopWindow() override { return false; }
    void ShowExchangeShopWindow() override {}
    void HideExchangeShopWindow() override {}
    bool GetBagWindowX(float& x) override { (void)x; return false; }
    int32_t GetWindowFrameTop() override { return 0; }
    void PlaceBagWindow(int32_t x, int32_t y) override { (void)x, (void)y; }
    void OpenBagWindow() override {}
    // False tells the caller that no box opened, so onOk will not run.
    bool AskStoragePassword(std::function<void(const std::string&)> onOk) override {
        (void)onOk;
        return false;
    }
    // The base's CarriedSourceType and CarriedSourceCell rest on this: they preset type and cell
    // to -1, get false here and return -1.
    bool GetCarriedSource(int32_t& type, int32_t& cell) override { (void)type, (void)cell; return false; }
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) override { (void)item, (void)type, (void)cell; }
    void SetMovingItemAt(const CGameItem& item, int32_t type, int32_t cell, float x, float y) override {
        (void)item, (void)type, (void)cell, (void)x, (void)y;
    }
    bool IsSplitMode() override { return false; }
    void OpenSplitDialog(const CGameItem& item, bool hero) override { (void)item, (void)hero; }
    // False means that no use went out and no confirmation is pending, so the item must not be
    // counted as used.
    bool UseBagItem(int32_t index, int32_t slot) override {
        (void)index, (void)slot;
        return false;
    }
    void HeroUseItem(int32_t index) override { (void)index; }
    bool HasBlockWindow(const std::string& name) override { (void)name; return false; }
    bool IsBlockWindowShowing(const std::string& name) override { (void)name; return false; }
    void SetBlockWindowTitle(const std::string& name, const std::string& text) override { (void)name, (void)text; }
    bool HasSkillNamed(const std::string& name) override { (void)name; return false; }
    void DispatchUiEvent(const std::string& name, int32_t value) override { (void)name, (void)value; }
    // Neither callback runs, not even onCancel, so a caller cannot rely on one of the two
    // arriving.
    void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) override {
        (void)text, (void)onOk, (void)onCancel;
    }
    void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                                   std::function<void()> onCancel) override {
        (void)text, (void)onOk, (void)onCancel;
    }
    void SetBlockObjectsText(const std::string& name, const std::string& text) override { (void)name, (void)text; }
    bool OnQuickBarClick(int32_t index, bool doubleClick) override { (void)index, (void)doubleClick; return false; }
    bool IsShopSellMode() override { return false; }
    bool IsStorageShowing() override { return false; }
    // Not full does not mean there is room: no storage is showing and no page is opened.
    // IsStorageShowing has to be asked first.
    bool IsCurStoragePageFull() override { return false; }
    void MoveItemToScriptDlg(int32_t bagIndex) override { (void)bagIndex; }
    bool IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) override {
        (void)dialogId, (void)box;
        return false;
    }
    bool GetCarriedScriptBox(int64_t& dialogId, std::string& box) override { (void)dialogId, (void)box; return false; }
    // 0 is the mark for "nothing was put back", not a time to measure from.
    uint32_t GetLastRestoreTime() override { return 0; }
    void ClearLastRestoreTime() override {}
    void SetSceneMouseState(int32_t first, int32_t second) override { (void)first, (void)second; }
    void SendBagRefresh(uint8_t mode) override { (void)mode; }
    bool IsPlayerVending() override { return false; }
    // There is no result to check here. ClickPosition passes its caller's variables straight
    // through when the event is null, so they need a starting value before that call.
    void GetMousePosition(float& x, float& y) override { (void)x, (void)y; }
    bool IsDropCountOn() override { return false; }
    // Read together with HasUpgradeClock: false there says this 0 is no real time. A time stored
    // through SetUpgradeAllowedTime is dropped and 0 comes back again.
    uint32_t GetUpgradeAllowedTime() override { return 0; }
    bool HasUpgradeClock() override { return false; }
    void SetUpgradeAllowedTime(uint32_t time) override { (void)time; }
    cocos2d::Label* AcquireTextLabel() override { return nullptr; }
    // The parameter is a reference to the pointer, so the caller's own variable becomes null and
    // cannot be used or returned twice. Nothing goes back to a pool, which fits AcquireTextLabel
    // handing out null.
    void ReleaseTextLabel(cocos2d::Label*& label) override { label = nullptr; }
    void RebuildAutoSkills() override {}
    void SetSkillKeyCapture(bool on) override { (void)on; }
    void BindSkillTip(fairygui::GObject* icon, int32_t entry) override {
        (void)icon;
        (void)entry;
    }
    // Null, not an empty list: callers must test the pointer before they loop over it.
    const std::vector<MagicInfo*>* GetSkillList(bool hero) override { (void)hero; return nullptr; }
    bool IsAmuletCheckOn() override { return false; }
    // The record comes in as a changeable reference but is left as it was; false says the cast was
    // not sent.
    bool UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag, bool flag) override {
        (void)time, (void)x, (void)y, (void)record, (void)pointFlag, (void)flag;
        return false;
    }
    bool NotifyScriptDlgShopResult(uint64_t npcId, int32_t result) override { (void)npcId, (void)result; return false; }
    // -1 because 0 is already a valid job; returning 0 would look like a real player.
    int32_t GetPlayerJob() override { return -1; }
    bool IsPlayerDead() override { return false; }
    bool IsPlayerStallOpen() override { return false; }
    uint64_t GetPlayerId() override { return 0; }
    void SetPlayerGold(int64_t gold) override { (void)gold; }
    std::string GetRoleName() override { return std::string(); }
    void PrepareStallPose(uint32_t tick) override { (void)tick; }
    void PickUpItem(const CGameItem* item, int32_t source, int32_t index) override { (void)item, (void)source, (void)index; }
    // Unlike ShowOkBox and AskConfirm, this one reports that no box was made, so the caller can
    // react instead of waiting for onOk.
    bool ShowDialogBox(const std::string& text, int32_t type, std::function<void()> onOk) override {
        (void)text, (void)type, (void)onOk;
        return false;
    }
    bool AskDigits(const std::string& title, std::function<void(const std::string&)> onOk) override {
        (void)title, (void)onOk;
        return false;
    }
    void TriggerCustom(const std::string& block, const std::string& event, const std::string& arg) override {
        (void)block, (void)event, (void)arg;
    }
    void PlaceStorageWindows() override {}
    // Width and height are not written, so layout code must skip its placing on false rather than
    // compute with them.
    bool GetGameWindowSize(float& width, float& height) override { (void)width, (void)height; return false; }
    bool GetBlockWindowSize(const std::string& name, float& width, float& height) override {
        (void)name, (void)width, (void)height;
        return false;
    }
    void SetBlockWindowPos(const std::string& name, float x, float y) override { (void)name, (void)x, (void)y; }
    // isLocal is not written either; it has a meaning only after true.
    bool ApplyStallResult(uint64_t actorId, uint8_t open, uint16_t look, const std::string& name,
                                  int8_t dir, int16_t x, int16_t y, bool& isLocal) override {
        (void)actorId, (void)open, (void)look, (void)name, (void)dir, (void)x, (void)y, (void)isLocal;
        return false;
    }
    void SetViewedStallName(const std::string& gbk) override { (void)gbk; }
    void TriggerUpdateCxxWindow(const std::string& window) override { (void)window; }
    // False also stands for "image not loaded yet", so a caller that tries again later will keep
    // trying for as long as this host answers.
    bool SetIconFromImage(fairygui::GObject* object, int32_t iconId) override { (void)object, (void)iconId; return false; }
    void MarkWalkAwayAnchor(int32_t anchor) override { (void)anchor; }
    bool EnsurePetShopWindow() override { return false; }
    // No animation starts and the offsets are not written; AdvancePetAnimation and
    // DrawPetAnimation leave theirs alone as well.
    bool StartPetAnimation(int32_t avatarId, uint32_t tick, int32_t& ox, int32_t& oy) override {
        (void)avatarId, (void)tick, (void)ox, (void)oy;
        return false;
    }
    // The node is not touched, so whatever it already shows stays.
    void DrawRoleFigure(cocos2d::Node* node, int32_t look, int32_t sex, const CGameItem* items, size_t count) override {
        (void)node, (void)look, (void)sex, (void)items, (void)count;
    }
    void AdvancePetAnimation(uint32_t time, int32_t& ox, int32_t& oy) override { (void)time, (void)ox, (void)oy; }
    void DrawPetAnimation(uint32_t time, cocos2d::Node* node, float scale, int32_t x, int32_t y, int32_t& ox,
                                  int32_t& oy) override {
        (void)time, (void)node, (void)scale, (void)x, (void)y, (void)ox, (void)oy;
    }
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values, const std::string* text) override {
        (void)name, (void)values, (void)text;
    }
    uint32_t GetTradeOrderLifetime() override { return 0; }
    // Stands still at 0 while GetFrameTime goes on counting, so the two must not be mixed: an end
    // time of 90000 always has 90000 ms left by this clock.
    int64_t GetServerTimeMs() override { return 0; }
    int64_t GetPlayerMoney(int32_t currency) override { (void)currency; return 0; }
    void ProcessLocalCommand(const std::string& text) override { (void)text; }
    bool IsHunting() override { return false; }
    // The switch is not remembered: after SetHunting(true, ...) IsHunting still says false.
    void SetHunting(bool on, bool notifyServer, const std::string& reason) override {
        (void)on, (void)notifyServer, (void)reason;
    }
    void CloseAllScriptDlg() override {}
    bool ShowGuideMaskWindow() override { return false; }
    void SendHeroWearItem(uint8_t slot, const CGameItem& item) override { (void)slot, (void)item; }
};
