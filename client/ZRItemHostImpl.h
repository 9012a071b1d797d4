#pragma once
// The program's item host: what the item code asks of the layers above it,
// answered from the game scene, the gameplay containers, the main screen, the
// script host and the resource service. Installed once by the core block and
// removed when it goes. Questions whose owner is not in the client yet (the
// multi-bag, refine, upgrade and exchange-shop windows of the main screen, the
// guild levels) keep the interface's "not there" answer.
#include <cstdint>
#include <string>

#include "logic/ItemHost.h"
#include "messages/CGameItem.h"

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
    void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) override;
    void OpenBagWindow() override;
    bool AskStoragePassword(std::function<void(const std::string&)> onOk) override;

    // ---- equipment, hero bag, new-item, refine and upgrade windows ----
    void OfferNewItem(const CGameItem& item) override;
    void RefreshHeroBagWindow() override;
    void RefreshRefineWindow() override;
    void ClearRefineCells() override;
    bool IsHeroBagOpen() override;
    bool GetCarriedSource(int32_t& type, int32_t& cell) override;
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t cell) override;
    bool IsSplitMode() override;
    void OpenSplitDialog(const CGameItem& item) override;
    void UseBagItem(int32_t index, int32_t slot) override;
    void HeroUseItem(int32_t index) override;
    bool HasBlockWindow(const std::string& name) override;
    bool IsBlockWindowShowing(const std::string& name) override;
    void SetBlockWindowTitle(const std::string& name, const std::string& text) override;
    bool HasSkillNamed(const std::string& name) override;
    uint32_t GetUpgradeAllowedTime() override;
    void SetUpgradeAllowedTime(uint32_t time) override;
    void AskConfirm(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel) override;
    void AskNumberOrCancel(const std::string& text, std::function<void(const std::string&)> onOk,
                           std::function<void()> onCancel) override;
    void SetBlockObjectsText(const std::string& name, const std::string& text) override;
    bool OnQuickBarClick(int32_t index, bool doubleClick) override;
    void SendBagRefresh(uint8_t mode) override;
    bool IsPlayerVending() override;
    bool IsDropCountOn() override;
    uint32_t GetLastRestoreTime() override { return m_nLastRestoreTime; }
    void ClearLastRestoreTime() override { m_nLastRestoreTime = 0; }
    void SetSceneMouseState(int32_t first, int32_t second) override;
    // When a carried bag item was last put back (the bag's right-click guard).
    uint32_t m_nLastRestoreTime = 0;
    void GetMousePosition(float& x, float& y) override;

    // The quick-bar item the server deleted last and until when it is kept
    // (the main screen has no place for it yet).
    CGameItem m_removedQuickBarItem;
    uint8_t m_removedQuickBarSlot = 255;
    uint32_t m_removedQuickBarUntil = 0;
    bool m_bRedPointCalled = false;
    uint32_t m_nLastRedPointCall = 0;
};

// Installs the host (once) and removes it again.
void InstallItemHost();
void RemoveItemHost();
