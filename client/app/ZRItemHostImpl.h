#pragma once
// The program's item host: what the item code asks of the layers above it,
// answered from the game scene, the gameplay containers, the main screen, the
// script host and the resource service. Installed once by the core block and
// removed when it goes.
#include <cstdint>
#include <string>

#include "gui/UIMainModule.h"
#include "logic/ItemHost.h"
#include "messages/CGameItem.h"
#include "world/ZRAnimationRender.h"

class ZRProgramItemHost : public ItemHost {
public:
    uint32_t GetFrameTime() override;
    bool HasLocalPlayer() override;
    bool GetPlayerCell(int32_t& x, int32_t& y) override;
    int64_t GetPlayerGold() override;
    void ShowNotice(const std::string& text, bool rich) override;

    bool HasMainModule() override;
    const CGameItem* GetCarriedItem() override;
    void ClearMovingItem() override;
    void RestoreMovingItem() override;
    void SetCarriedIconVisible(bool visible) override;
    void AddChatMessage(const std::string& text, ItemColour fore, ItemColour back) override;
    void ShowOkBox(const std::string& text) override;
    void AskNumber(const std::string& text, std::function<void(const std::string&)> onOk) override;

    void DispatchBagUpdate(int32_t leftNum, const std::string& itemName, const std::string& strGuid) override;
    void TriggerUpdateCxx(const std::string& key) override;

    void OnRedPointDataChanged() override;
    void PlaySoundById(int32_t id) override;
    int32_t GetStorageMaxPage() override;
    CGameItem* FindStallItem(uint64_t itemId) override;
    cocos2d::Label* AcquireTextLabel() override;
    void ReleaseTextLabel(cocos2d::Label*& label) override;

    void RecordRemovedQuickBarItem(const CGameItem& item, uint8_t slot, uint32_t until) override;
    void CallLuaFunctionNoArgs(const std::string& name) override;
    void CallLuaFunctionWithString(const std::string& name, const std::string& text) override;
    // Quests.
    void ProcessLocalCommand(const std::string& text) override;
    bool IsHunting() override;
    void SetHunting(bool on, bool notifyServer, const std::string& reason) override;
    void CloseAllScriptDlg() override;
    // The script dialogs' item boxes: the script service's move of a bag item
    // (right click), and whether a dialog's box takes one.
    void MoveItemToScriptDlg(int32_t bagIndex) override;
    bool IsScriptDlgItemBoxUseful(int64_t dialogId, const std::string& box) override;
    bool ShowGuideMaskWindow() override;
    void SendHeroWearItem(uint8_t slot, const CGameItem& item) override;
    void RebuildAutoSkills() override;
    bool IsAmuletCheckOn() override;
    const std::vector<MagicInfo*>* GetSkillList(bool hero) override;
    void SetSkillKeyCapture(bool on) override;
    void BindSkillTip(fairygui::GObject* icon, int32_t entry) override;
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) override;
    void OpenBagWindow() override;
    bool AskStoragePassword(std::function<void(const std::string&)> onOk) override;

    // ---- shops, warehouse, stalls and trade (ZRItemHostTrade.cpp) ----
    bool NotifyScriptDlgShopResult(uint64_t npcId, int32_t result) override;
    int32_t GetPlayerJob() override;
    bool IsPlayerDead() override;
    bool IsPlayerStallOpen() override;
    uint64_t GetPlayerId() override;
    void SetPlayerGold(int64_t gold) override;
    std::string GetRoleName() override;
    void PrepareStallPose(uint32_t tick) override;
    void PickUpItem(const CGameItem* item, int32_t source, int32_t index) override;
    bool ShowDialogBox(const std::string& text, int32_t type, std::function<void()> onOk) override;
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values, const std::string* text) override;
    uint32_t GetTradeOrderLifetime() override;
    int64_t GetServerTimeMs() override;
    int64_t GetPlayerMoney(int32_t currency) override;
    bool AskDigits(const std::string& title, std::function<void(const std::string&)> onOk) override;
    void TriggerCustom(const std::string& block, const std::string& event, const std::string& arg) override;
    void PlaceStorageWindows() override;
    void MarkWalkAwayAnchor(int32_t anchor) override;
    bool ApplyStallResult(uint64_t actorId, uint8_t open, uint16_t look, const std::string& name, int8_t dir,
                          int16_t x, int16_t y, bool& isLocal) override;
    void SetViewedStallName(const std::string& gbk) override;
    void TriggerUpdateCxxWindow(const std::string& window) override;
    bool SetIconFromImage(fairygui::GObject* object, int32_t iconId) override;
    bool HasExchangeShopWindow() override;
    void ShowExchangeShopWindow() override;
    void HideExchangeShopWindow() override;
    bool StartPetAnimation(int32_t avatarId, uint32_t tick, int32_t& ox, int32_t& oy) override;
    void AdvancePetAnimation(uint32_t time, int32_t& ox, int32_t& oy) override;
    void DrawRoleFigure(cocos2d::Node* node, int32_t look, int32_t sex, const CGameItem* items, size_t count) override;
    void DrawPetAnimation(uint32_t time, cocos2d::Node* node, float scale, int32_t x, int32_t y, int32_t& ox,
                          int32_t& oy) override;
    bool GetGameWindowSize(float& width, float& height) override;
    bool GetBlockWindowSize(const std::string& name, float& width, float& height) override;
    void SetBlockWindowPos(const std::string& name, float x, float y) override;
    bool EnsurePetShopWindow() override;
    // ---- equipment, hero bag, new-item, refine and upgrade windows ----
    void OfferNewItem(const CGameItem& item) override;
    void RefreshHeroBagWindow() override;
    void RefreshRefineWindow() override;
    void ClearRefineCells() override;
    bool IsHeroBagOpen() override;
    bool GetCarriedSource(int32_t& type, int32_t& cell) override;
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) override;
    void SetMovingItemAt(const CGameItem& item, int32_t type, int32_t cell, float x, float y) override;
    bool IsSplitMode() override;
    void OpenSplitDialog(const CGameItem& item, bool hero) override;
    bool UseBagItem(int32_t index, int32_t slot) override;
    void HeroUseItem(int32_t index) override;
    bool UseSkill(uint32_t time, int32_t x, int32_t y, MagicInfo& record, bool pointFlag, bool flag) override;
    bool HasBlockWindow(const std::string& name) override;
    bool IsBlockWindowShowing(const std::string& name) override;
    void SetBlockWindowTitle(const std::string& name, const std::string& text) override;
    bool HasSkillNamed(const std::string& name) override;
    uint32_t GetUpgradeAllowedTime() override;
    bool HasUpgradeClock() override;
    void SetUpgradeAllowedTime(uint32_t time) override;
    void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) override;
    void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                           std::function<void()> onCancel) override;
    void SetBlockObjectsText(const std::string& name, const std::string& text) override;
    bool OnQuickBarClick(int32_t index, bool doubleClick) override;
    void SendBagRefresh(uint8_t mode) override;
    bool IsPlayerVending() override;
    bool IsDropCountOn() override;
    // The main screen's put-back stamp.
    uint32_t GetLastRestoreTime() override { return UIMainModule::s_nPutBackTick; }
    void ClearLastRestoreTime() override { UIMainModule::s_nPutBackTick = 0; }
    void SetSceneMouseState(int32_t first, int32_t second) override;
    // When a carried bag item was last put back (the bag's right-click guard).
    void GetMousePosition(float& x, float& y) override;

    // ---- the bag, warehouse, shop, upgrade and refine windows of the main screen ----
    bool HasBagView() override;
    bool IsBagShow() override;
    void RefreshBagWindow() override;
    bool GetBagWindowX(float& x) override;
    int32_t GetWindowFrameTop() override;
    void PlaceBagWindow(int32_t x, int32_t y) override;
    int32_t GetStorageCurrentPage() override;
    bool IsStorageShowing() override;
    bool IsCurStoragePageFull() override;
    bool IsShopSellMode() override;
    bool ShowRefineWindow() override;
    bool EnsureUpgradeWindow() override;
    void ShowUpgradeWindow() override;
    // The script dialogs' item boxes: a failed move put back, the box a carried item came from.
    bool PutScriptDlgBoxItem(int64_t owner, const std::string& box, const CGameItem& item) override;
    bool GetCarriedScriptBox(int64_t& dialogId, std::string& box) override;
    bool IsAuxiliaryTipName(const std::string& name) override;
    void DispatchUiEvent(const std::string& name, int32_t value) override;

    // The pet shop's animation of the selected pet.
    ZRAnimationRender m_petAnimation;
};

// Installs the host (once) and removes it again.
void InstallItemHost();
// The markets' links to the program: the mall window's open flag and the
// recharge's HTTP service and values of other services.
void InstallMarketLinks();
void RemoveItemHost();
