#pragma once
// What the player-action service asks of the layers above it: the main
// screen (chat board, boxes, input box, held keys), the running game scene
// (its network state, mouse button, attack try, free-direction search), the
// logic service's values, the script system, the sound switches and the item
// and title looks. The program installs one host at start-up; the "not there"
// answers live in ActionHostAbsent, the base of the tests' ActionHostFake.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/CCTypes.h"

class ZRActorObject;

// The values of the server configuration that belong to services above this
// library, as the message carried them.
struct ServerConfigForward {
    int32_t scriptValue = 0;     // to the engine
    uint8_t huntOption = 0;      // to the automatic hunt
    uint8_t speedMode = 0;       // the logic service's speed switch
    int32_t logicValue1 = 0;
    int32_t logicValue2 = 0;
    uint8_t shopValue51 = 0;     // block 51 and 55: the logic service's two shop values
    uint8_t shopValue55 = 0;
    int32_t shopValue4 = 0;      // the logic service's fourth shop value
    uint8_t targetSwitch = 0;    // block 56: the hunt target filter's switch
    uint8_t redPoint1 = 0;       // block 57, 58: the red-point service
    uint8_t redPoint2 = 0;
    uint8_t actorDisplay = 0;    // block 44
    uint8_t mailWindows = 0;
    // The role and consignment market: the trade charge and minimum price
    // (message values 18 and 19) and the consignment order lifetime in seconds
    // (value 21).
    int32_t tradeCharge = 0;
    int32_t tradeMinPrice = 0;
    uint32_t orderLifetime = 0;
};

class ActionHost {
public:
    virtual ~ActionHost() = default;

    // ---- main screen ----
    virtual bool HasMainScreen() = 0;
    virtual void AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                                const cocos2d::Color4B& second) = 0;
    // A chat line with its flag and extra text (the whisper echo).
    virtual void AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first,
                                  const cocos2d::Color4B& second, int32_t flag, const std::string& extra) = 0;
    virtual void ClearChatContent() = 0;
    virtual void ClearPressedKeys() = 0;
    // The held mouse key of a move, cleared 500 ms after its time.
    virtual void ClearHeldMouseKey() = 0;
    // A message box replacing the open one; none without a current scene.
    virtual void ShowMessageBox(const std::string& text, int32_t type) = 0;
    // Replaces the current input box by a single-line one titled `title`; its
    // OK gives the typed text. False when no scene runs (no box is made).
    virtual bool OpenInputBox(const std::string& title, bool numeric, std::function<void(const std::string&)> onOk) = 0;
    virtual void RemoveInputBox() = 0;
    // A message box of type 11 (OK and cancel) replacing the open one; OK runs `onOk`.
    virtual void ShowConfirmBox(const std::string& text, const std::string& title, std::function<void()> onOk) = 0;
    virtual void SetSoundButton(bool on) = 0;
    // "仓库", "寄售交易" and the main screen's windows of the walk-away anchors:
    // kind 0 exchange shop, 2 equipment upgrade, 3 storage block, 4 consignment block.
    virtual void CloseWalkAwayWindow(int32_t kind) = 0;
    // The private-chat list of the chat service.
    virtual void AddSecretChat(const std::string& text) = 0;

    // ---- game scene ----
    virtual bool HasGameScene() = 0;
    // The game scene's map layer is ready (made and set up for the map).
    virtual bool IsMapLayerReady() = 0;
    // The connection was lost and the scene's reconnection is running.
    virtual bool IsWeakNetwork() = 0;
    virtual bool IsRightButtonDown() = 0;
    // The main screen's keyboard poll reports the Shift key held.
    virtual bool IsShiftHeld() = 0;
    // The game scene's focus-attack switch.
    virtual bool IsFocusAttackOn() = 0;
    virtual bool TryAttack(uint32_t now) = 0;
    virtual bool IsAutoHunting() = 0;
    // A free direction near `dir` from the player's cell, with the cell it
    // reaches; false when none.
    virtual bool FindFreeDirection(int32_t dir, int32_t& outDir, int32_t& outX, int32_t& outY) = 0;
    virtual bool IsRiding(const ZRActorObject& player) = 0;
    // The attack service's dig and butcher flags are cleared (automatic move).
    virtual void ClearDigAndButcher() = 0;
    // The refresh clears the scene's reconnect-login flag.
    virtual void ClearReconnectLogin() = 0;
    // The refresh removes the scene's actors (ClearActors) and, as its last
    // step, the scene's objects (CleanObjects).
    virtual void ClearSceneActors() = 0;
    virtual void CleanSceneObjects() = 0;
    // The direction (0-7) from the player's drawn position to the mouse
    // pointer on the screen; without a scene the player's facing.
    virtual int32_t GetPointerDirection(const ZRActorObject& player) = 0;
    // The game scene's display name of the current map.
    virtual std::string GetMapDisplayName() = 0;

    // ---- other services ----
    virtual void ApplyServerConfig(const ServerConfigForward& values) = 0;
    virtual void RefreshBackgroundMusic() = 0;
    // Every sound stops and the background music is forgotten (id and name).
    virtual void StopAllSounds() = 0;
    // The UI root's tooltip is hidden.
    virtual void HideTooltips() = 0;
    // The refresh closes the main screen's windows marked to close on refresh.
    virtual void CloseWindowsOnRefresh() = 0;
    virtual void ApplyBackgroundMusicSwitch() = 0;
    virtual void ApplyMusicRepeat() = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual void OpenClientConsole() = 0;
    virtual void SendConsoleLine(const std::string& text) = 0;
    virtual void ReloadScripts() = 0;
    // "Cb_ProcessActMsg" of the scripts with the action's id, the value's low
    // 32 bits, the message's description and name.
    virtual void CallActMsgScript(int32_t id, int32_t value, const std::string& description, const std::string& name) = 0;
    // A global function of the running script state with one text argument.
    virtual void CallLuaFunction(const std::string& name, const std::string& text) = 0;
    virtual void FilterDropItems() = 0;
    // The equipment look `id`: the draw offsets of two image entries by place;
    // false when there is no such look.
    virtual bool SetEquipDrawOffsets(int32_t id, const std::string& place, int32_t x, int32_t y) = 0;
    virtual bool SetTitleDrawOffsets(int32_t id, int16_t x, int16_t y) = 0;
};

void SetActionHost(ActionHost* host);
ActionHost* InstalledActionHost();
// Never null: without a host the absent host answers "not there" and the first question logs that it is missing.
ActionHost& GetActionHost();
