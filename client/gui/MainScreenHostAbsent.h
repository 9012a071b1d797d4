/*
 * Answers the whole MainScreenHost interface with false, zero, null or empty values, and turns its
 * commands into calls that do nothing. It holds no state, so the order and number of calls make no
 * difference. Results handed back through references follow two patterns: a void method writes
 * zeros, because its caller has no other sign of failure, while a bool method returns false and,
 * apart from GetMapPointer, leaves the caller's variables as they were.
 */
#pragma once
// What the main screen hears while no MainScreenHost is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "gui/MainScreenHost.h"

// The base declares its operations pure virtual, so a new one there needs an answer here too, or
// this class can no longer be instantiated. Marking each with override makes a changed signature a
// compile error instead of a second, unrelated method.
class MainScreenHostAbsent : public MainScreenHost {
public:
    // The caller's time keeps its old value, so it may be used only after a true result.
    bool GetFrameTime(uint32_t& now) override {
        (void)now;
        return false;
    }
    int64_t GetServerClockMs() override { return 0; }
    bool IsMapChangePending() override { return false; }
    bool HasLoadedMap() override { return false; }
    bool HasLocalPlayer() override { return false; }
    int64_t GetPingMicros() override { return 0; }
    void EndReconnect() override {}
    bool IsMouseHoldOn() override { return false; }
    bool IsMouseReleasedThisFrame() override { return false; }
    bool OpenStallAt(float x, float y) override {
        (void)x, (void)y;
        return false;
    }
    void PauseHeldWalk() override {}
    void PostDismissRequest() override {}
    // Cell (0, 0) is written because a void method cannot report failure; a caller cannot tell it
    // from a real cell 0, 0.
    void GetMouseCell(int32_t& x, int32_t& y) override { x = y = 0; }
    void ExitApp() override {}
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        (void)id, (void)objectId, (void)body;
        return false;
    }
    std::string GetLiveBroadcastUrl() override { return std::string(); }
    bool OpenInsideUrl(const std::string& url) override {
        (void)url;
        return false;
    }
    void SetNumberOneDialog(const std::string& name) override { (void)name; }
    // The record is not cleared: a freshly declared MainScreenPlayer still shows its zero
    // defaults, but a reused one keeps the values of the last successful call.
    bool GetPlayer(MainScreenPlayer& out) override {
        (void)out;
        return false;
    }
    std::string GetMapName() override { return std::string(); }
    void SetIsResurrection(bool on) override { (void)on; }
    std::vector<MainScreenStatus> GetPlayerStatuses() override { return {}; }
    // Neither output is set, so a caller that declares them without a value must test the result
    // before reading them.
    bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) override {
        (void)id, (void)shown, (void)icon;
        return false;
    }
    bool DrawIcon(fairygui::GObject* row, int32_t icon) override {
        (void)row, (void)icon;
        return false;
    }
    bool ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) override {
        (void)loader, (void)package, (void)index;
        return false;
    }
    bool IsAutoActionOn() override { return false; }
    bool IsAutoHuntRunning() override { return false; }
    bool IsHeroOut() override { return false; }
    // The needed charge is 0 as well, so code that works out current / needed has to test for zero
    // first.
    void GetJointCharge(int32_t& current, int32_t& needed) override { current = needed = 0; }
    int32_t GetJointAttackPercent(uint32_t now) override {
        (void)now;
        return 0;
    }
    // The maximum is 0 here too, with the same care needed before dividing by it.
    void GetSwordEnergy(uint32_t& current, uint32_t& maximum) override { current = maximum = 0; }
    ZRImage* GetIconImage(int32_t icon) override {
        (void)icon;
        return nullptr;
    }
    // Unlike the other bool methods with outputs, this one also zeroes the coordinates before it
    // reports that there is no pointer.
    bool GetMapPointer(float& x, float& y) override {
        x = y = 0;
        return false;
    }
    std::vector<MainScreenPartyMember> GetPartyMembers() override { return {}; }
    int32_t GetBonusPoints() override { return 0; }
    float GetScreenTopOffset() override { return 0.0f; }
    void UpdateServiceWindows() override {}
    std::vector<int32_t> GetRecycleItems() override { return {}; }
    void SetBagRefreshMode(uint8_t mode) override { (void)mode; }
    void UseItem(int32_t slot, int32_t count, int32_t target) override { (void)slot, (void)count, (void)target; }
    int32_t GetSkillKeyEntry(int32_t index) override {
        (void)index;
        return 0;
    }
    bool HasSkill(int32_t id) override {
        (void)id;
        return false;
    }
    bool IsPlayerReadyForAction(uint32_t now, int32_t kind) override {
        (void)now, (void)kind;
        return false;
    }
    bool CanSendAction(uint32_t now) override {
        (void)now;
        return false;
    }
    bool IsPlayerActing() override { return false; }
    void SetQueuedSkillId(uint16_t id) override { (void)id; }
    uint16_t GetQueuedSkillId() override { return 0; }
    void StopAutoPractice() override {}
    bool IsKind3Skill(int32_t id) override {
        (void)id;
        return false;
    }
    bool UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) override {
        (void)now, (void)x, (void)y, (void)id;
        return false;
    }
    void SetSkill27Time(uint32_t now) override { (void)now; }
    void CancelApproachStep() override {}
    void QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) override { (void)now, (void)x, (void)y, (void)id; }
    void RefillQuickSlot(int32_t slot, const std::string& templateName) override { (void)slot, (void)templateName; }
    // With no slots, a loop from 0 up to this count makes no pass.
    int32_t QuickBarSlotCount() override { return 0; }
    void ClearCutMeat() override {}
    void SetSelectedSkillCustomKey(const HotkeyBinding& binding) override { (void)binding; }
    void ShowTeamSummonInfo() override {}
    void PopGuildSummon() override {}
    void ResetTargetLockCount() override {}
    void CloseChangeHotkeyMode() override {}
};
