#pragma once
// The program's hosts of the hot-key actions, the F12 window service and the
// main screen: one class each, installed once by the core block and removed
// when it goes. Each operation answers from the part of the client that owns
// it (the main screen module and its windows, the game scene, the gameplay
// services, the sound service).
#include <string>

#include "gui/MainScreenHost.h"
#include "play/HotkeyActions.h"
#include "play/ZRSettingsF12.h"
#include "ui/ZRUIButton.h"

class ProgramHotkeyHost : public HotkeyHost {
public:
    // ---- state ----
    bool HasMainScreen() override;
    bool HasPlayer() override;
    void GetHoveredCell(int32_t& x, int32_t& y) override;
    void GetPlayerCell(int32_t& x, int32_t& y) override;
    bool HasCurrentScene() override;
    // ---- the game scene's answers ----
    bool GetHoveredActor(HotkeyActorInfo& out) override;
    // The hero record says a hero exists.
    bool IsHeroPresent() override;
    // The target of the last "/name text" chat line.
    std::string GetWhisperPartner() override;
    // Nothing in the client locks the chat input (see the body).
    bool IsInputLocked() override;
    // The main screen's map window (block window "地图") and its display steps.
    bool HasMapInfoWindow() override;
    void MapInfoChange2NextStateShow(int32_t mode) override;
    // The hero bag's block window shows or hides.
    void ToggleHeroBag() override;
    void OpenActivityFun(int32_t index) override;
    // The item service's tips; the root's tooltip; the main screen's two tip panels.
    bool IsItemTipShown() override;
    void HideItemTips() override;
    void RemoveCurrentTooltip() override;
    void RemoveMainTipPanels() override;
    void CastJointSkill(int32_t time) override;
    // The trade service's request to a player.
    void DealSendRequest(const std::string& name) override;
    // The attack service's continuous-butchering flag.
    void ClearContinuousButchering() override;
    // The bag service's counts and slots.
    int32_t BagItemCount() override;
    int32_t BagCapacity() override;
    bool IsBagSlotUsable(int32_t index) override;
    bool IsMapLayerActive() override;
    bool IsLoginNoticeVisible() override;
    void HideLoginNotice() override;
    void ShowGameScene() override;
    const void* GetDropItemByMapXY(int32_t x, int32_t y, int32_t flag) override;
    void AppLogoutEx(int32_t mode) override;

    // ---- the action service ----
    void SendPickUpItemAt(const void* item, int32_t a, int32_t b) override;
    void FireSeriesSkill(int32_t time) override;
    void UseItem(int32_t index, int32_t count, int32_t target) override;
    void CallHero() override;
    // The client-wide attack mode the server last set.
    int32_t GetAttackMode() override;

    // ---- the main screen's held skill and slot ----
    void SetPendingSkillSlot(int32_t slot) override;
    int32_t GetPendingCustomSkillId() override;
    void SetPendingCustomSkillId(int32_t id) override;
    void SetPendingQuickBarSlot(int32_t slot) override;
    void SetPendingQuickBarTime(int32_t time) override;

    // ---- network ----
    bool HasGameSocket() override;
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override;

    // ---- chat board ----
    void FocusChatInput() override;
    void SetChatTriggerChar(char c) override;
    void SetChatInput(const std::string& text) override;
    void ClearPressedKeys() override;
    bool HasModalMessageBox() override;
    bool HasChatList() override;
    bool IsChatListLive() override;
    void ChatListRemoveChildrenToPool() override;
    void ChatListSetPageMode(bool on) override;
    float ChatListPosY() override;
    float ChatListScrollStep() override;
    float ChatListPageHeight() override;
    void ChatListSetPosY(float y) override;

    // ---- windows and boxes ----
    void ShowWindow(const std::string& name, int32_t index, const std::string& page) override;
    void RemoveModalMessageBox() override;
    bool ShowOkCancelBox(const std::string& text, std::function<void()> onOk) override;
    void TriggerUpdateCxx(const std::string& module) override;
    void CopyTextToClipboard(const std::u16string& text) override;
    void SendBagRefresh(int32_t kind) override;
    void CallLuaFunction(const std::string& function, const std::string& arg) override;
    bool CallGlobalTextBool(const std::string& function, const std::string& text, bool value) override;
    void ExitApp(bool now) override;
    // ---- the assistant window ----
    void ShowRainWnd(int32_t mode) override;
    void ShowRainWindow() override;
    void HideRainWindowIfShown() override;
    // Automatic hunting: the server's permission, the running flag and the start/stop request.
    bool IsAutoHuntEnabled() override;
    bool IsHunting() override;
    void SendHuntState(bool hunting) override;
    // The "tag_player" key: the relation service's colour marks.
    int32_t GetRelationNameColor(const std::string& name) override;
    void FlagRelationShip(const std::string& name, int32_t kind) override;
    void UnFlagRelationShip(const std::string& name) override;
};

class ProgramF12Host : public F12Host {
public:
    bool HasMainScreen() override;
    bool HasPlayer() override;
    bool HasGameScene() override;
    bool GetPlayerCell(int32_t& x, int32_t& y) override;
    // The automatic-use skills: the player's state and the attack modes the
    // server armed (job and learned skills below).
    uint32_t GetPlayerStateFlags() override;
    bool IsSkillArmed(int32_t skillId) override;
    bool HasSelectedTarget() override;
    // The game scene's actors (none without a scene); huntable as the auto-hunt judges.
    // The sound service's background music and its volume.
    bool HasBackgroundMusic() override;
    void SetBackgroundMusicVolume(float volume) override;
    // The list's item renderer; the script global called with a row and its text.
    void SetListItemRenderer(fairygui::GList* list, std::function<void(int32_t, fairygui::GObject*)> renderer) override;
    void CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                   const std::string& text) override;
    // The item service's ground items.
    void ApplyItemFilter() override;
    std::vector<F12GroundItem> GetGroundItems() override;
    void ApplyItemFilterToDropItem(const void* item) override;
    void AddChatMessage(const std::string& text, const std::string& second, const cocos2d::Color4B& fore,
                        const cocos2d::Color4B& back, int32_t a, int32_t b) override;
    void SetCurrentFuncHotkeySlot(int32_t index) override;
    // The names of a protection kind's list of the protection settings.
    bool TriggerUiModule(const std::string& module, const std::string& function, const std::string& arg) override;
    void CallLuaFunctionNoArgs(const std::string& function) override;
    void ArmPopupAutoCloser(fairygui::GComponent* owner, fairygui::GComponent* popup, fairygui::GComponent* trigger,
                            std::function<void()> callback) override;
    // The learned skills of the skill service (type 0).
    int32_t GetPlayerJob() override;
    std::vector<F12SkillInfo> GetPlayerSkills() override;
    bool FindSkill(int32_t id, F12SkillInfo& out) override;
    bool FindSkillByName(const std::string& name, F12SkillInfo& out) override;
    std::string GetSkillName(const std::string& utf8Name, int32_t level) override;

private:
    AutoClosePopupState m_popupState;
};

class ProgramMainScreenHost : public MainScreenHost {
public:
    bool GetFrameTime(uint32_t& now) override;
    int64_t GetServerClockMs() override;
    bool IsMapChangePending() override;
    bool HasLoadedMap() override;
    bool HasLocalPlayer() override;
    bool IsMouseReleasedThisFrame() override;
    bool OpenStallAt(float x, float y) override;
    int64_t GetPingMicros() override;
    void EndReconnect() override;
    void GetMouseCell(int32_t& x, int32_t& y) override;
    void ExitApp() override;
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override;
    bool GetPlayer(MainScreenPlayer& out) override;
    std::string GetMapName() override;
    void SetIsResurrection(bool on) override;
    int32_t QuickBarSlotCount() override;
    ZRImage* GetIconImage(int32_t icon) override;
    bool GetMapPointer(float& x, float& y) override;
    void ClearCutMeat() override;
    void CloseChangeHotkeyMode() override;
    void SetSelectedSkillCustomKey(const HotkeyBinding& binding) override;
    // The skill keys' casts through the player-action service.
    bool HasSkill(int32_t id) override;
    void QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) override;
    bool IsPlayerReadyForAction(uint32_t now, int32_t kind) override;
    bool CanSendAction(uint32_t now) override;
    bool IsPlayerActing() override;
    void SetQueuedSkillId(uint16_t id) override;
    bool UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) override;
    // The party's bars and the unspent bonus points.
    std::vector<MainScreenPartyMember> GetPartyMembers() override;
    int32_t GetBonusPoints() override;
    // The mail windows' per-frame work.
    void UpdateServiceWindows() override;
    // A click on the team call-up notice shows the oldest call-up.
    void ShowTeamSummonInfo() override;
    // The game scene's energy pair (the energy message's values).
    void GetSwordEnergy(uint32_t& current, uint32_t& maximum) override;

    // ---- the game scene's mouse state and dismiss request ----
    bool IsMouseHoldOn() override;
    void PauseHeldWalk() override;
    void PostDismissRequest() override;
    // Link 8 of the first usable web-link record; opened by the core host.
    std::string GetLiveBroadcastUrl() override;
    bool OpenInsideUrl(const std::string& url) override;
    // The game scene's number-one dialog name.
    void SetNumberOneDialog(const std::string& name) override;
    // The local player's statuses, the status service's definitions, the icon service.
    std::vector<MainScreenStatus> GetPlayerStatuses() override;
    bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) override;
    bool DrawIcon(fairygui::GObject* row, int32_t icon) override;
    bool ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) override;
    // The assistant indicators.
    bool IsAutoActionOn() override;
    bool IsAutoHuntRunning() override;
    // The hero record and the joint-skill charge.
    bool IsHeroOut() override;
    void GetJointCharge(int32_t& current, int32_t& needed) override;
    int32_t GetJointAttackPercent(uint32_t now) override;
    // The base service's title-bar height on a frameless window, else 0.
    float GetScreenTopOffset() override;
    std::vector<int32_t> GetRecycleItems() override;
    void SetBagRefreshMode(uint8_t mode) override;
    // ---- the held keys' actions ----
    void UseItem(int32_t slot, int32_t count, int32_t target) override;
    int32_t GetSkillKeyEntry(int32_t index) override;
    uint16_t GetQueuedSkillId() override;
    void StopAutoPractice() override;
    bool IsKind3Skill(int32_t id) override;
    void SetSkill27Time(uint32_t now) override;
    void CancelApproachStep() override;
    void RefillQuickSlot(int32_t slot, const std::string& templateName) override;
    void PopGuildSummon() override;
    void ResetTargetLockCount() override;
};

// Installs the three hosts (once) and removes them again.
void InstallMainScreenHosts();
void RemoveMainScreenHosts();
