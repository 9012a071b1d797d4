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

// The guild window's own request guard: the frame time after which "show_guild_ui" may
// ask again (starts at 0, only that action moves it).
extern int32_t g_nGuildRequestTime;
constexpr int32_t kGuildRequestGapMs = 3000;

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

// What the actions use of the rest of the client; the program's host answers
// every operation.
class HotkeyHost {
public:
    virtual ~HotkeyHost() = default;

    // ---- state ----
    virtual bool HasMainScreen() = 0;
    virtual bool HasPlayer() = 0;
    virtual bool GetHoveredActor(HotkeyActorInfo& out) = 0;
    virtual void GetHoveredCell(int32_t& x, int32_t& y) = 0;
    virtual void GetPlayerCell(int32_t& x, int32_t& y) = 0;
    virtual int32_t GetAttackMode() = 0;
    virtual bool IsHeroPresent() = 0;
    virtual bool HasCurrentScene() = 0;
    virtual std::string GetWhisperPartner() = 0;

    // ---- the main screen's pending values ----
    virtual void SetPendingSkillSlot(int32_t slot) = 0;
    virtual int32_t GetPendingCustomSkillId() = 0;
    virtual void SetPendingCustomSkillId(int32_t id) = 0;
    virtual void SetPendingQuickBarSlot(int32_t slot) = 0;
    virtual void SetPendingQuickBarTime(int32_t time) = 0;

    // ---- network: false when the game connection has no socket ----
    virtual bool HasGameSocket() = 0;
    virtual bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) = 0;

    // ---- chat board ----
    virtual void FocusChatInput() = 0;
    virtual void SetChatTriggerChar(char c) = 0;
    virtual void SetChatInput(const std::string& text) = 0;
    virtual void ClearPressedKeys() = 0;
    virtual bool IsInputLocked() = 0;
    virtual bool IsMapLayerActive() = 0;
    virtual bool HasModalMessageBox() = 0;
    virtual bool HasChatList() = 0;
    virtual bool IsChatListLive() = 0;
    virtual void ChatListRemoveChildrenToPool() = 0;
    virtual void ChatListSetPageMode(bool on) = 0;
    virtual float ChatListPosY() = 0;
    virtual float ChatListScrollStep() = 0;
    virtual float ChatListPageHeight() = 0;
    virtual void ChatListSetPosY(float y) = 0;
    virtual bool IsLoginNoticeVisible() = 0;
    virtual void HideLoginNotice() = 0;
    virtual void ShowGameScene() = 0;

    // ---- windows and boxes ----
    virtual void ShowWindow(const std::string& name, int32_t index, const std::string& page) = 0;
    virtual bool HasMapInfoWindow() = 0;
    virtual void MapInfoChange2NextStateShow(int32_t mode) = 0;
    virtual void RemoveModalMessageBox() = 0;
    // An OK and Cancel box stored as the modal box; false when none was made.
    virtual bool ShowOkCancelBox(const std::string& text, std::function<void()> onOk) = 0;
    virtual void ToggleHeroBag() = 0;
    virtual void OpenActivityFun(int32_t index) = 0;
    virtual void ShowRainWindow() = 0;
    virtual void HideRainWindowIfShown() = 0;
    virtual void ShowRainWnd(int32_t mode) = 0;
    virtual bool IsItemTipShown() = 0;
    virtual void HideItemTips() = 0;
    virtual void RemoveCurrentTooltip() = 0;
    virtual void RemoveMainTipPanels() = 0;
    virtual void TriggerUpdateCxx(const std::string& module) = 0;
    virtual void CopyTextToClipboard(const std::u16string& text) = 0;
    virtual void SendBagRefresh(int32_t kind) = 0;

    // ---- other services ----
    virtual void CallHero() = 0;
    virtual int32_t GetRelationNameColor(const std::string& name) = 0;
    virtual void FlagRelationShip(const std::string& name, int32_t kind) = 0;
    virtual void UnFlagRelationShip(const std::string& name) = 0;
    // Opaque handle of the ground item at a cell (the item service's entry);
    // null when none.
    virtual const void* GetDropItemByMapXY(int32_t x, int32_t y, int32_t flag) = 0;
    virtual void SendPickUpItemAt(const void* item, int32_t a, int32_t b) = 0;
    virtual void CallLuaFunction(const std::string& function, const std::string& arg) = 0;
    // Calls a global script function with (text, boolean) by the script host's
    // call-by-name rule: a global that is not a function is popped and reported
    // there (log line and console line at level 4); a script error is reported
    // as such. False in both cases.
    virtual bool CallGlobalTextBool(const std::string& function, const std::string& text, bool value) = 0;
    virtual void CastJointSkill(int32_t time) = 0;
    virtual void FireSeriesSkill(int32_t time) = 0;
    virtual bool IsAutoHuntEnabled() = 0;
    virtual bool IsHunting() = 0;
    virtual void SendHuntState(bool hunting) = 0;
    virtual void DealSendRequest(const std::string& name) = 0;
    virtual void ClearContinuousButchering() = 0;
    virtual void ExitApp(bool now) = 0;
    virtual void AppLogoutEx(int32_t mode) = 0;

    // ---- bag (quick bar) ----
    // The bag service's record count and usable cells.
    virtual int32_t BagItemCount() = 0;
    virtual int32_t BagCapacity() = 0;
    // The slot holds an item whose template exists, inside the usable cells.
    virtual bool IsBagSlotUsable(int32_t index) = 0;
    virtual void UseItem(int32_t index, int32_t count, int32_t target) = 0;
};

// The item services' answers every host gives alike: the ground item at a cell
// (opaque handle, null when none), the bag's record count and usable cells, and
// whether a slot holds an item whose template exists, inside the usable cells.
const void* GroundItemAtCell(int32_t x, int32_t y);
int32_t BagServiceItemCount();
int32_t BagServiceCapacity();
bool BagServiceSlotUsable(int32_t index);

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

// State owned by the actions (pending chat-board character).
struct HotkeyActionState {
    uint8_t pendingChatChar = 0;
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
