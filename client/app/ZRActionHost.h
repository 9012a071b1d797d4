#pragma once
// The program's side of the player-action service: the main screen's chat
// board and boxes, the running game scene, the engine and logic values of the
// server configuration and the console. Installed by the core block at
// start-up together with the chat-line senders of the main screen and the
// map window.
#include "play/ActionHost.h"

class ZRProtocol;

class ZRProgramActionHost : public ActionHost {
public:
    explicit ZRProgramActionHost(ZRProtocol& protocol);
    ~ZRProgramActionHost() override;
    ZRProgramActionHost(const ZRProgramActionHost&) = delete;
    ZRProgramActionHost& operator=(const ZRProgramActionHost&) = delete;

    bool HasMainScreen() override;
    // The exchange shop (anchor 0) and the warehouse (anchor 3) close when the
    // player walks away from where they opened.
    void CloseWalkAwayWindow(int32_t kind) override;
    void AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                        const cocos2d::Color4B& second) override;
    void AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first, const cocos2d::Color4B& second,
                          int32_t flag, const std::string& extra) override;
    void ClearChatContent() override;
    void ClearPressedKeys() override;
    void ShowMessageBox(const std::string& text, int32_t type) override;
    void ShowConfirmBox(const std::string& text, const std::string& title, std::function<void()> onOk) override;
    bool OpenInputBox(const std::string& title, bool numeric,
                      std::function<void(const std::string&)> onOk) override;
    bool HasGameScene() override;
    bool IsMapLayerReady() override;
    bool IsRightButtonDown() override;
    bool IsShiftHeld() override;
    bool IsFocusAttackOn() override;
    bool TryAttack(uint32_t now) override;
    void StopAllSounds() override;
    void HideTooltips() override;
    void CloseWindowsOnRefresh() override;
    void ClearReconnectLogin() override;
    void ClearSceneActors() override;
    void CleanSceneObjects() override;
    int32_t GetPointerDirection(const ZRActorObject& player) override;
    std::string GetMapDisplayName() override;
    void ApplyServerConfig(const ServerConfigForward& values) override;
    void SendConsoleLine(const std::string& text) override;
    void CallLuaFunction(const std::string& name, const std::string& text) override;
    void CallActMsgScript(int32_t id, int32_t value, const std::string& description,
                          const std::string& name) override;
    // A sent private line goes into the chat service's record.
    void AddSecretChat(const std::string& text) override;

    // ---- held keys, boxes and the bag view of the main screen ----
    void ClearHeldMouseKey() override;
    void RemoveInputBox() override;
    void SetSoundButton(bool on) override;
    // ---- the running game scene and the automatic hunt ----
    bool IsWeakNetwork() override;
    bool IsAutoHunting() override;
    bool FindFreeDirection(int32_t dir, int32_t& outDir, int32_t& outX, int32_t& outY) override;
    bool IsRiding(const ZRActorObject& player) override;
    void ClearDigAndButcher() override;
    // ---- sound, scripts, the F12 filter and the looks of the console commands ----
    void RefreshBackgroundMusic() override;
    void ApplyBackgroundMusicSwitch() override;
    void ApplyMusicRepeat() override;
    void SetSoundVolume(float volume) override;
    void OpenClientConsole() override;
    void ReloadScripts() override;
    void FilterDropItems() override;
    bool SetEquipDrawOffsets(int32_t id, const std::string& place, int32_t x, int32_t y) override;
    bool SetTitleDrawOffsets(int32_t id, int16_t x, int16_t y) override;

private:
    ZRProtocol& m_protocol;
    struct ChatSenders;
    ChatSenders* m_pSenders = nullptr;
    struct Box;
    Box* m_pBox = nullptr;
};
