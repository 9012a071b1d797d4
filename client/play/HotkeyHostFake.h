/*
 * Lets hot-key code run without a scene, a player or a socket, by overriding the HotkeyHost
 * interface with fixed answers and empty actions. Questions about the game's state answer false,
 * 0, -1 or an empty string, and commands drop their arguments without recording them. The bag
 * count, bag capacity, slot check and drop-item lookup instead forward to functions of the item
 * services, so their results depend on the tables the caller has filled beforehand. The class
 * holds no data, so a value passed to a setter does not come back from the matching getter.
 */
#pragma once
// The hot-key actions' host for tests and tools: "not there" for the game's
// questions; the bag and ground-item answers come from the item services, as in
// the program.
#include "play/HotkeyActions.h"

// ItemHostAnswers_test inherits this beside F12HostFake in one struct and calls it through a
// HotkeyHost reference.
class HotkeyHostFake : public HotkeyHost {
public:
    bool HasMainScreen() override { return false; }
    bool HasPlayer() override { return false; }
    // The actor info is left untouched, so a caller has to test the result before it reads out.
    bool GetHoveredActor(HotkeyActorInfo& out) override {
        (void)out;
        return false;
    }
    // Cell (0, 0) is also what GetPlayerCell gives, so here the pointer seems to rest on the
    // player's own cell.
    void GetHoveredCell(int32_t& x, int32_t& y) override { x = y = 0; }
    void GetPlayerCell(int32_t& x, int32_t& y) override { x = y = 0; }
    int32_t GetAttackMode() override { return 0; }
    bool IsHeroPresent() override { return false; }
    bool HasCurrentScene() override { return false; }
    std::string GetWhisperPartner() override { return std::string(); }
    void SetPendingSkillSlot(int32_t slot) override { (void)slot; }
    // Stays -1 even after SetPendingCustomSkillId(5), because the setter stores nothing.
    int32_t GetPendingCustomSkillId() override { return -1; }
    void SetPendingCustomSkillId(int32_t id) override { (void)id; }
    void SetPendingQuickBarSlot(int32_t slot) override { (void)slot; }
    void SetPendingQuickBarTime(int32_t time) override { (void)time; }
    bool HasGameSocket() override { return false; }
    // Reports the send as failed and never looks into body, so a null body does no harm here.
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        (void)id, (void)objectId, (void)body;
        return false;
    }
    void FocusChatInput() override {}
    void SetChatTriggerChar(char c) override { (void)c; }
    void SetChatInput(const std::string& text) override { (void)text; }
    void ClearPressedKeys() override {}
    bool IsInputLocked() override { return false; }
    bool IsMapLayerActive() override { return false; }
    bool HasModalMessageBox() override { return false; }
    bool HasChatList() override { return false; }
    bool IsChatListLive() override { return false; }
    void ChatListRemoveChildrenToPool() override {}
    void ChatListSetPageMode(bool on) override { (void)on; }
    float ChatListPosY() override { return 0.0f; }
    float ChatListScrollStep() override { return 0.0f; }
    float ChatListPageHeight() override { return 0.0f; }
    void ChatListSetPosY(float y) override { (void)y; }
    bool IsLoginNoticeVisible() override { return false; }
    void HideLoginNotice() override {}
    void ShowGameScene() override {}
    void ShowWindow(const std::string& name, int32_t index, const std::string& page) override {
        (void)name, (void)index, (void)page;
    }
    bool HasMapInfoWindow() override { return false; }
    void MapInfoChange2NextStateShow(int32_t mode) override { (void)mode; }
    void RemoveModalMessageBox() override {}
    // The callback is dropped, not called, so an action that waits for the OK button does not run
    // with this host.
    bool ShowOkCancelBox(const std::string& text, std::function<void()> onOk) override {
        (void)text, (void)onOk;
        return false;
    }
    void ToggleHeroBag() override {}
    void OpenActivityFun(int32_t index) override { (void)index; }
    void ShowRainWindow() override {}
    void HideRainWindowIfShown() override {}
    void ShowRainWnd(int32_t mode) override { (void)mode; }
    bool IsItemTipShown() override { return false; }
    void HideItemTips() override {}
    void RemoveCurrentTooltip() override {}
    void RemoveMainTipPanels() override {}
    void TriggerUpdateCxx(const std::string& module) override { (void)module; }
    void CopyTextToClipboard(const std::u16string& text) override { (void)text; }
    void SendBagRefresh(int32_t kind) override { (void)kind; }
    void CallHero() override {}
    int32_t GetRelationNameColor(const std::string& name) override {
        (void)name;
        return 0;
    }
    void FlagRelationShip(const std::string& name, int32_t kind) override { (void)name, (void)kind; }
    void UnFlagRelationShip(const std::string& name) override { (void)name; }
    // The flag plays no part in the lookup. A cell without an item gives null, and a found item
    // gives the same handle as the F12 host's ground list, which the test compares directly.
    const void* GetDropItemByMapXY(int32_t x, int32_t y, int32_t flag) override {
        (void)flag;
        return GroundItemAtCell(x, y);
    }
    void SendPickUpItemAt(const void* item, int32_t a, int32_t b) override { (void)item, (void)a, (void)b; }
    void CallLuaFunction(const std::string& function, const std::string& arg) override { (void)function, (void)arg; }
    bool CallGlobalTextBool(const std::string& function, const std::string& text, bool value) override {
        (void)function, (void)text, (void)value;
        return false;
    }
    void CastJointSkill(int32_t time) override { (void)time; }
    void FireSeriesSkill(int32_t time) override { (void)time; }
    bool IsAutoHuntEnabled() override { return false; }
    bool IsHunting() override { return false; }
    void SendHuntState(bool hunting) override { (void)hunting; }
    void DealSendRequest(const std::string& name) override { (void)name; }
    void ClearContinuousButchering() override {}
    void ExitApp(bool now) override { (void)now; }
    void AppLogoutEx(int32_t mode) override { (void)mode; }
    // Not the number of filled cells: after SetNum(6, 40, 20) the test expects 46 here and 46 as
    // the capacity, though only two bag cells hold items.
    int32_t BagItemCount() override { return BagServiceItemCount(); }
    int32_t BagCapacity() override { return BagServiceCapacity(); }
    // In the same test, index 3 holds an item and gives true; the empty index 4 and index 46, one
    // past the last cell, give false.
    bool IsBagSlotUsable(int32_t index) override { return BagServiceSlotUsable(index); }
    void UseItem(int32_t index, int32_t count, int32_t target) override { (void)index, (void)count, (void)target; }
};
