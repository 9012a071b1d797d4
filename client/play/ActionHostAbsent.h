/*
 * Gives the player actions a host that has no screen, scene or sound behind it. Commands drop
 * their arguments, yes/no questions return false, and the map name is empty. No state is kept
 * between calls, so they can come in any order and none affects a later answer. Two methods do a
 * little more: the extended chat call forwards to the plain one, and the pointer direction is read
 * from the actor passed in.
 */
#pragma once
// What the player actions hear while no ActionHost is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "play/ActionHost.h"
#include "world/ZRActorObject.h"

// Concrete, so it can be used directly or as a base. A derived host overrides only the methods its
// case needs and keeps these answers for the rest.
class ActionHostAbsent : public ActionHost {
public:
    bool HasMainScreen() override { return false; }
    void AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                                const cocos2d::Color4B& second) override {
        (void)text, (void)first, (void)second;
    }
    void AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first,
                                  const cocos2d::Color4B& second, int32_t flag, const std::string& extra) override {
        (void)flag, (void)extra;
        // This is a virtual call, so a derived host that overrides only AddChatMessage also
        // receives the extended messages, without their flag and extra text.
        AddChatMessage(text, first, second);
    }
    void ClearChatContent() override {}
    void ClearPressedKeys() override {}
    void ClearHeldMouseKey() override {}
    void ShowMessageBox(const std::string& text, int32_t type) override { (void)text, (void)type; }
    // No box opens, so onOk is dropped without being called. A caller must not wait for the
    // callback when the result is false.
    bool OpenInputBox(const std::string& title, bool numeric, std::function<void(const std::string&)> onOk) override {
        (void)title, (void)numeric, (void)onOk;
        return false;
    }
    void RemoveInputBox() override {}
    // As this returns nothing, the caller gets no sign that onOk will not run.
    void ShowConfirmBox(const std::string& text, const std::string& title, std::function<void()> onOk) override {
        (void)text, (void)title, (void)onOk;
    }
    void SetSoundButton(bool on) override { (void)on; }
    void CloseWalkAwayWindow(int32_t kind) override { (void)kind; }
    void AddSecretChat(const std::string& text) override { (void)text; }
    bool HasGameScene() override { return false; }
    bool IsMapLayerReady() override { return false; }
    bool IsWeakNetwork() override { return false; }
    bool IsRightButtonDown() override { return false; }
    bool IsShiftHeld() override { return false; }
    bool IsFocusAttackOn() override { return false; }
    bool TryAttack(uint32_t now) override { (void)now; return false; }
    bool IsAutoHunting() override { return false; }
    // The three out parameters stay as the caller left them, so they may be read only after a true
    // result.
    bool FindFreeDirection(int32_t dir, int32_t& outDir, int32_t& outX, int32_t& outY) override {
        (void)dir, (void)outDir, (void)outX, (void)outY;
        return false;
    }
    // The actor is not read, so even one that is riding gets false here.
    bool IsRiding(const ZRActorObject& player) override { (void)player; return false; }
    void ClearDigAndButcher() override {}
    void ClearReconnectLogin() override {}
    void ClearSceneActors() override {}
    void CleanSceneObjects() override {}
    std::string GetMapDisplayName() override { return std::string(); }
    void ApplyServerConfig(const ServerConfigForward& values) override { (void)values; }
    void RefreshBackgroundMusic() override {}
    void StopAllSounds() override {}
    void HideTooltips() override {}
    void CloseWindowsOnRefresh() override {}
    void ApplyBackgroundMusicSwitch() override {}
    void ApplyMusicRepeat() override {}
    void SetSoundVolume(float volume) override { (void)volume; }
    void OpenClientConsole() override {}
    void SendConsoleLine(const std::string& text) override { (void)text; }
    void ReloadScripts() override {}
    void CallActMsgScript(int32_t id, int32_t value, const std::string& description, const std::string& name) override {
        (void)id, (void)value, (void)description, (void)name;
    }
    void CallLuaFunction(const std::string& name, const std::string& text) override { (void)name, (void)text; }
    void FilterDropItems() override {}
    // Nothing is stored for the id, and false reports that no offsets were set.
    bool SetEquipDrawOffsets(int32_t id, const std::string& place, int32_t x, int32_t y) override {
        (void)id, (void)place, (void)x, (void)y;
        return false;
    }
    bool SetTitleDrawOffsets(int32_t id, int16_t x, int16_t y) override { (void)id, (void)x, (void)y; return false; }
    // Without a scene the player keeps facing its way.
    int32_t GetPointerDirection(const ZRActorObject& player) override { return player.m_nDir; }
};
