#pragma once
// The hot-key actions: key presses and releases in the game, as key combinations,
// are looked up in the hot-key tables and run named actions from one fixed table
// of 59 actions. Fourteen of them can also be bound to custom F12 keys; a gate
// decides whether their default key still runs them.
//
// The actions reach the game (main screen, scene, other services, the network
// connection) through HotkeyHost, which the game layer installs at start-up.
// Everything here runs on the main thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/CCInputEvent.h"
#include "settings/HotkeyText.h"

class CMsgBody;
class ZRSettings;
class ValueSystem;

struct HotkeyEvent {
    uint8_t fromCustomKey = 0;  // 1 when run through an F12 custom key
    int32_t time = 0;           // the caller's frame time in milliseconds
    int32_t slotIndex = -1;     // from a "Skill" / "QuickBar" name
};

// The actor under the mouse pointer, as the actions need it.
struct HotkeyActorInfo {
    uint64_t id = 0;
    std::string name;
    int32_t race = 0;      // race number
    int32_t kind = 0;      // actor kind, 0 for a player character
    int32_t cellX = 0;
    int32_t cellY = 0;
    bool isPlayer = false; // the player's own actor
};

// What the actions use of the rest of the client. Every operation has the answer
// of "not there" as its default, so a layer fills in what it owns.
class HotkeyHost {
public:
    virtual ~HotkeyHost() = default;

    // ---- state ----
    virtual bool HasMainScreen() { return false; }
    virtual bool HasPlayer() { return false; }
    virtual bool GetHoveredActor(HotkeyActorInfo& out) { (void)out; return false; }
    virtual void GetHoveredCell(int32_t& x, int32_t& y) { x = y = 0; }
    virtual void GetPlayerCell(int32_t& x, int32_t& y) { x = y = 0; }
    virtual int32_t GetAttackMode() { return 0; }
    virtual bool IsHeroPresent() { return false; }
    virtual bool HasCurrentScene() { return false; }
    virtual std::string GetWhisperPartner() { return std::string(); }

    // ---- the main screen's pending values ----
    virtual void SetPendingSkillSlot(int32_t slot) { (void)slot; }
    virtual int32_t GetPendingCustomSkillId() { return -1; }
    virtual void SetPendingCustomSkillId(int32_t id) { (void)id; }
    virtual void SetPendingQuickBarSlot(int32_t slot) { (void)slot; }
    virtual void SetPendingQuickBarTime(int32_t time) { (void)time; }

    // ---- network: false when the game connection has no socket ----
    virtual bool HasGameSocket() { return false; }
    virtual bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
        (void)id, (void)objectId, (void)body;
        return false;
    }

    // ---- chat board ----
    virtual void FocusChatInput() {}
    virtual void SetChatTriggerChar(char c) { (void)c; }
    virtual void SetChatInput(const std::string& text) { (void)text; }
    virtual void ClearPressedKeys() {}
    virtual bool IsInputLocked() { return false; }
    virtual bool IsMapLayerActive() { return false; }
    virtual bool HasModalMessageBox() { return false; }
    virtual bool HasChatList() { return false; }
    virtual bool IsChatListLive() { return false; }
    virtual void ChatListRemoveChildrenToPool() {}
    virtual void ChatListSetPageMode(bool on) { (void)on; }
    virtual float ChatListPosY() { return 0.0f; }
    virtual float ChatListScrollStep() { return 0.0f; }
    virtual float ChatListPageHeight() { return 0.0f; }
    virtual void ChatListSetPosY(float y) { (void)y; }
    virtual bool IsLoginNoticeVisible() { return false; }
    virtual void HideLoginNotice() {}
    virtual void ShowGameScene() {}

    // ---- windows and boxes ----
    virtual void ShowWindow(const std::string& name, int32_t index, const std::string& page) {
        (void)name, (void)index, (void)page;
    }
    virtual bool HasMapInfoWindow() { return false; }
    virtual void MapInfoChange2NextStateShow(int32_t mode) { (void)mode; }
    virtual void RemoveModalMessageBox() {}
    // An OK and Cancel box stored as the modal box; false when none was made.
    virtual bool ShowOkCancelBox(const std::string& text, std::function<void()> onOk) {
        (void)text, (void)onOk;
        return false;
    }
    virtual void ToggleHeroBag() {}
    virtual void OpenActivityFun(int32_t index) { (void)index; }
    virtual void ShowRainWindow() {}
    virtual void HideRainWindowIfShown() {}
    virtual void ShowRainWnd(int32_t mode) { (void)mode; }
    virtual bool IsItemTipShown() { return false; }
    virtual void HideItemTips() {}
    virtual void RemoveCurrentTooltip() {}
    virtual void RemoveMainTipPanels() {}
    virtual void TriggerUpdateCxx(const std::string& module) { (void)module; }
    virtual void CopyTextToClipboard(const std::u16string& text) { (void)text; }
    virtual void SendBagRefresh(int32_t kind) { (void)kind; }

    // ---- other services ----
    virtual void CallHero() {}
    virtual int32_t GetRelationNameColor(const std::string& name) { (void)name; return 0; }
    virtual void FlagRelationShip(const std::string& name, int32_t kind) { (void)name, (void)kind; }
    virtual void UnFlagRelationShip(const std::string& name) { (void)name; }
    // Opaque handle of the ground item at a cell (the item service's entry);
    // null when none.
    virtual const void* GetDropItemByMapXY(int32_t x, int32_t y, int32_t flag);
    virtual void SendPickUpItemAt(const void* item, int32_t a, int32_t b) { (void)item, (void)a, (void)b; }
    virtual void CallLuaFunction(const std::string& function, const std::string& arg) { (void)function, (void)arg; }
    // Calls a global script function with (text, boolean); false when the global
    // is not a function (the host pops it from the script stack).
    virtual bool CallGlobalTextBool(const std::string& function, const std::string& text, bool value) {
        (void)function, (void)text, (void)value;
        return false;
    }
    virtual void SendConsole(const std::string& text, int32_t level) { (void)text, (void)level; }
    virtual void CastJointSkill(int32_t time) { (void)time; }
    virtual void FireSeriesSkill(int32_t time) { (void)time; }
    virtual bool IsAutoHuntEnabled() { return false; }
    virtual bool IsHunting() { return false; }
    virtual void SendHuntState(bool hunting) { (void)hunting; }
    virtual void DealSendRequest(const std::string& name) { (void)name; }
    virtual void ClearContinuousButchering() {}
    virtual void ExitApp(bool now) { (void)now; }
    virtual void AppLogoutEx(int32_t mode) { (void)mode; }

    // ---- bag (quick bar) ----
    // The bag service's record count and usable cells.
    virtual int32_t BagItemCount();
    virtual int32_t BagCapacity();
    // The slot holds an item whose template exists, inside the usable cells.
    virtual bool IsBagSlotUsable(int32_t index);
    virtual void UseItem(int32_t index, int32_t count, int32_t target) { (void)index, (void)count, (void)target; }
};

// The host in use (none until the game layer installs one; null removes it).
void SetHotkeyHost(HotkeyHost* host);
HotkeyHost* GetHotkeyHost();
// The settings service the actions read (ClientSetup.ini, Setup.json, hang-up
// record). Null: the engine's settings service.
void SetHotkeySettings(ZRSettings* settings);

using HotkeyAction = void (*)(const HotkeyEvent&);
using HotkeyActionMap = std::unordered_map<std::string, HotkeyAction>;

// The 59 actions by name, built once on first use.
const HotkeyActionMap& HotkeyActionTable();

// Position 0-13 of the name; -1 when absent or when the length is 0.
int32_t FindCustomisableAction(const char* name, size_t length);
inline int32_t FindCustomisableAction(const std::string& name) {
    return FindCustomisableAction(name.data(), name.size());
}
// The gate of the customisable actions.
bool IsCustomisableActionAllowed(uint8_t fromCustomKey, int32_t position);

// Stores a basic display option and tells the scripts which button to update.
void ApplyBaseButtonOption(const std::string& option, const std::string& button, bool value);

void OnHotkeyDown(const HotkeyCombo& key, int32_t time);
void OnHotkeyUp(const HotkeyCombo& key, int32_t time);

// The slot number after a "Skill" / "QuickBar" prefix: blanks, one sign, digits
// (at most ten after leading zeros, clamped to 32 bits); -99999 without a digit.
int32_t ReadHotkeySlotIndex(const char* text);

// State owned by the actions (pending chat-board character, guild request time).
struct HotkeyActionState {
    uint8_t pendingChatChar = 0;
    int32_t guildRequestTime = 0;
};
HotkeyActionState& GetHotkeyActionState();

// ---- keyboard events ----
// The combination of a virtual key and the engine's modifier flags; false for
// keys without a virtual-key code.
bool HotkeyComboFromKey(int32_t virtualKey, uint16_t modifiers, HotkeyCombo& out);
// The main screen's key handling: a press of any key but Shift, Ctrl, Alt (either
// side) and Esc runs OnHotkeyDown; a release runs OnHotkeyUp. Other events are
// ignored. True when the event reached the hot keys.
bool HandleHotkeyEvent(const cocos2d::InputEvent& event, int32_t time);
