#pragma once
// What the main screen needs of the game scene and the gameplay services that
// sit above this library or have not been written yet: the scene's clock, ping
// and flags, the player's actions and the skill tables. The program installs one
// implementation at start-up; every operation's default is the answer "not
// there", which is what tests and tools get.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameItem;
class CMsgBody;
class ZRImage;
struct HotkeyBinding;

namespace fairygui {
class GObject;
}

// One active status of the local player, in the player's list order.
struct MainScreenStatus {
    uint16_t id = 0;
    int64_t remainingMs = 0;
    int64_t fullMs = 0;
    int32_t level = 0;  // the state's level, for its tooltip
};

// The local player's values the head-up display shows.
struct MainScreenPlayer {
    uint16_t level = 0;
    int64_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
    uint64_t exp = 0, expNeeded = 0;
    uint16_t weight = 0, maxWeight = 0;
    int32_t cellX = 0, cellY = 0;
    uint8_t hpBallFlag = 0;  // the byte the scene copies beside the ability record
    int64_t gold = 0;        // currency 1
    // Minimum and maximum of defence, magic defence, attack, magic and Taoist power.
    std::array<int64_t, 10> powers{};
};

// One party member's bars.
struct MainScreenPartyMember {
    int64_t hp = 0, maxHp = 0, mp = 0, maxMp = 0;
};

class MainScreenHost {
public:
    virtual ~MainScreenHost() = default;

    // ---- the game scene ----
    // The game scene's frame time (ms); false without a game scene.
    virtual bool GetFrameTime(uint32_t& now) { (void)now; return false; }
    // Server clock in ms: the local tick plus the offset the scene keeps.
    virtual int64_t GetServerClockMs() { return 0; }
    // Either of the scene's two map-change flags is set.
    virtual bool IsMapChangePending() { return false; }
    virtual bool HasLoadedMap() { return false; }
    virtual bool HasLocalPlayer() { return false; }
    // The scene's last measured ping (microseconds).
    virtual int64_t GetPingMicros() { return 0; }
    // Ends the scene's reconnecting state after the time-out.
    virtual void EndReconnect() {}
    // A mouse button held on the map past the hold delay.
    virtual bool IsMouseHoldOn() { return false; }
    // The left mouse button went up on the map during this frame.
    virtual bool IsMouseReleasedThisFrame() { return false; }
    // Opens the stall whose sign lies under the screen point (the own stall's
    // view, or another player's goods); false when no sign is there.
    virtual bool OpenStallAt(float x, float y) { (void)x, (void)y; return false; }
    // Pauses walking by held mouse button.
    virtual void PauseHeldWalk() {}
    // The dismiss request of a key press (tool tip, popup, item tips), carried
    // out by the scene in its next frame.
    virtual void PostDismissRequest() {}
    virtual void GetMouseCell(int32_t& x, int32_t& y) { x = y = 0; }
    virtual void ExitApp() {}
    // Sends over the game connection; false without one.
    virtual bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
        (void)id, (void)objectId, (void)body;
        return false;
    }
    // The live-broadcast address of the first usable API address; empty when none.
    virtual std::string GetLiveBroadcastUrl() { return std::string(); }
    // The scene opens the address inside the game; false when it does not.
    virtual bool OpenInsideUrl(const std::string& url) { (void)url; return false; }

    // ---- what the head-up display shows ----
    virtual bool GetPlayer(MainScreenPlayer& out) { (void)out; return false; }
    virtual std::string GetMapName() { return std::string(); }
    // The game scene's resurrection flag (a script dialog "Resurrection" opened).
    virtual void SetIsResurrection(bool on) { (void)on; }
    virtual std::vector<MainScreenStatus> GetPlayerStatuses() { return {}; }
    // The status service's two definition lookups: false when either fails.
    virtual bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) {
        (void)id, (void)shown, (void)icon;
        return false;
    }
    // Draws icon `icon` of the icon service into the row (behind its content);
    // false when there is no such image.
    virtual bool DrawIcon(fairygui::GObject* row, int32_t icon) { (void)row, (void)icon; return false; }
    // Shows image `index` of the "prguse" package in the loader; false without it.
    virtual bool ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) {
        (void)loader, (void)package, (void)index;
        return false;
    }
    // The automatic-action switch of the protocol service; the auto-hunt runs.
    virtual bool IsAutoActionOn() { return false; }
    virtual bool IsAutoHuntRunning() { return false; }
    // Joint attack of player and hero.
    virtual bool IsHeroOut() { return false; }
    virtual void GetJointCharge(int32_t& current, int32_t& needed) { current = needed = 0; }
    virtual int32_t GetJointAttackPercent(uint32_t now) { (void)now; return 0; }
    // The sword-energy pair.
    virtual void GetSwordEnergy(uint32_t& current, uint32_t& maximum) { current = maximum = 0; }

    // The custom cursor: the icon's image, and the pointer position the map
    // layer last recorded (UI coordinates); null / false when not there.
    virtual ZRImage* GetIconImage(int32_t icon) { (void)icon; return nullptr; }
    virtual bool GetMapPointer(float& x, float& y) { x = y = 0; return false; }
    // The party's members in order (HP, MP and their maximums); empty without a party.
    virtual std::vector<MainScreenPartyMember> GetPartyMembers() { return {}; }
    // Unspent bonus points.
    virtual int32_t GetBonusPoints() { return 0; }

    // ---- server buttons, window effects, minimap ----
    // The caption offset the scene adds to its screen anchors (0 unless the
    // window draws its own frame).
    virtual float GetScreenTopOffset() { return 0.0f; }
    // The mail service's and the item tips' per-frame window work.
    virtual void UpdateServiceWindows() {}

    // The bag's recyclable items.
    virtual std::vector<int32_t> GetRecycleItems() { return {}; }
    // The item service's refresh-mode byte.
    virtual void SetBagRefreshMode(uint8_t mode) { (void)mode; }

    // ---- the player's actions ----
    virtual void UseItem(int32_t slot, int32_t count, int32_t target) { (void)slot, (void)count, (void)target; }
    // The skill id of entry `index` (0-15) of the server's skill key table; 0 none.
    virtual int32_t GetSkillKeyEntry(int32_t index) { (void)index; return 0; }
    // The player has learned the skill.
    virtual bool HasSkill(int32_t id) { (void)id; return false; }
    virtual bool IsPlayerReadyForAction(uint32_t now, int32_t kind) { (void)now, (void)kind; return false; }
    virtual bool CanSendAction(uint32_t now) { (void)now; return false; }
    // The local player actor's action field is not 0.
    virtual bool IsPlayerActing() { return false; }
    virtual void SetQueuedSkillId(uint16_t id) { (void)id; }
    virtual uint16_t GetQueuedSkillId() { return 0; }
    virtual void StopAutoPractice() {}
    // The skill is in the skill service's list of kind 3.
    virtual bool IsKind3Skill(int32_t id) { (void)id; return false; }
    // True when the cast was sent.
    virtual bool UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) { (void)now, (void)x, (void)y, (void)id; return false; }
    virtual void SetSkill27Time(uint32_t now) { (void)now; }
    virtual void CancelApproachStep() {}
    virtual void QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) { (void)now, (void)x, (void)y, (void)id; }
    // Refills an emptied quick-bar slot with an item of that template name.
    virtual void RefillQuickSlot(int32_t slot, const std::string& templateName) { (void)slot, (void)templateName; }
    virtual int32_t QuickBarSlotCount() { return 0; }
    // Clears the attack service's cut-meat flag.
    virtual void ClearCutMeat() {}
    // Keeps a custom key for the selected skill in the skill-key service.
    virtual void SetSelectedSkillCustomKey(const HotkeyBinding& binding) { (void)binding; }
    // The summons button: the team summon's details; the first pending guild
    // summon removed.
    virtual void ShowTeamSummonInfo() {}
    virtual void PopGuildSummon() {}
    // The fourth target reference of the actor layer (the lock counter).
    virtual void ResetTargetLockCount() {}
    // Ends the F12 window's key change mode.
    virtual void CloseChangeHotkeyMode() {}
};

void SetMainScreenHost(MainScreenHost* host);
// The installed host, or a shared neutral one: never null.
MainScreenHost& GetMainScreenHost();
