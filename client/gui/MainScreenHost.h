#pragma once
// What the main screen needs of the game scene and the gameplay services that
// sit above this library or have not been written yet: the scene's clock, ping
// and flags, the player's actions and the skill tables. The program installs one
// implementation at start-up that answers every operation; tests and tools use
// the neutral answers of MainScreenHostFake.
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
    virtual bool GetFrameTime(uint32_t& now) = 0;
    // Server clock in ms: the local tick plus the offset the scene keeps.
    virtual int64_t GetServerClockMs() = 0;
    // Either of the scene's two map-change flags is set.
    virtual bool IsMapChangePending() = 0;
    virtual bool HasLoadedMap() = 0;
    virtual bool HasLocalPlayer() = 0;
    // The scene's last measured ping (microseconds).
    virtual int64_t GetPingMicros() = 0;
    // Ends the scene's reconnecting state after the time-out.
    virtual void EndReconnect() = 0;
    // A mouse button held on the map past the hold delay.
    virtual bool IsMouseHoldOn() = 0;
    // The left mouse button went up on the map during this frame.
    virtual bool IsMouseReleasedThisFrame() = 0;
    // Opens the stall whose sign lies under the screen point (the own stall's
    // view, or another player's goods); false when no sign is there.
    virtual bool OpenStallAt(float x, float y) = 0;
    // Pauses walking by held mouse button.
    virtual void PauseHeldWalk() = 0;
    // The dismiss request of a key press (tool tip, popup, item tips), carried
    // out by the scene in its next frame.
    virtual void PostDismissRequest() = 0;
    virtual void GetMouseCell(int32_t& x, int32_t& y) = 0;
    virtual void ExitApp() = 0;
    // Sends over the game connection; false without one.
    virtual bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) = 0;
    // The live-broadcast address of the first usable API address; empty when none.
    virtual std::string GetLiveBroadcastUrl() = 0;
    // The scene opens the address inside the game; false when it does not.
    virtual bool OpenInsideUrl(const std::string& url) = 0;
    // The dialog the scene fills with the number-one player's answer (kind 24).
    virtual void SetNumberOneDialog(const std::string& name) = 0;

    // ---- what the head-up display shows ----
    virtual bool GetPlayer(MainScreenPlayer& out) = 0;
    virtual std::string GetMapName() = 0;
    // The game scene's resurrection flag (a script dialog "Resurrection" opened).
    virtual void SetIsResurrection(bool on) = 0;
    virtual std::vector<MainScreenStatus> GetPlayerStatuses() = 0;
    // The status service's two definition lookups: false when either fails.
    virtual bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) = 0;
    // Draws icon `icon` of the icon service into the row (behind its content);
    // false when there is no such image.
    virtual bool DrawIcon(fairygui::GObject* row, int32_t icon) = 0;
    // Shows image `index` of the "prguse" package in the loader; false without it.
    virtual bool ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) = 0;
    // The automatic-action switch of the protocol service; the auto-hunt runs.
    virtual bool IsAutoActionOn() = 0;
    virtual bool IsAutoHuntRunning() = 0;
    // Joint attack of player and hero.
    virtual bool IsHeroOut() = 0;
    virtual void GetJointCharge(int32_t& current, int32_t& needed) = 0;
    virtual int32_t GetJointAttackPercent(uint32_t now) = 0;
    // The sword-energy pair.
    virtual void GetSwordEnergy(uint32_t& current, uint32_t& maximum) = 0;

    // The custom cursor: the icon's image, and the pointer position the map
    // layer last recorded (UI coordinates); null / false when not there.
    virtual ZRImage* GetIconImage(int32_t icon) = 0;
    virtual bool GetMapPointer(float& x, float& y) = 0;
    // The party's members in order (HP, MP and their maximums); empty without a party.
    virtual std::vector<MainScreenPartyMember> GetPartyMembers() = 0;
    // Unspent bonus points.
    virtual int32_t GetBonusPoints() = 0;

    // ---- server buttons, window effects, minimap ----
    // The caption offset the scene adds to its screen anchors (0 unless the
    // window draws its own frame).
    virtual float GetScreenTopOffset() = 0;
    // The mail service's and the item tips' per-frame window work.
    virtual void UpdateServiceWindows() = 0;

    // The bag's recyclable items.
    virtual std::vector<int32_t> GetRecycleItems() = 0;
    // The item service's refresh-mode byte.
    virtual void SetBagRefreshMode(uint8_t mode) = 0;

    // ---- the player's actions ----
    virtual void UseItem(int32_t slot, int32_t count, int32_t target) = 0;
    // The skill id of entry `index` (0-15) of the server's skill key table; 0 none.
    virtual int32_t GetSkillKeyEntry(int32_t index) = 0;
    // The player has learned the skill.
    virtual bool HasSkill(int32_t id) = 0;
    virtual bool IsPlayerReadyForAction(uint32_t now, int32_t kind) = 0;
    virtual bool CanSendAction(uint32_t now) = 0;
    // The local player actor's action field is not 0.
    virtual bool IsPlayerActing() = 0;
    virtual void SetQueuedSkillId(uint16_t id) = 0;
    virtual uint16_t GetQueuedSkillId() = 0;
    virtual void StopAutoPractice() = 0;
    // The skill is in the skill service's list of kind 3.
    virtual bool IsKind3Skill(int32_t id) = 0;
    // True when the cast was sent.
    virtual bool UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) = 0;
    virtual void SetSkill27Time(uint32_t now) = 0;
    virtual void CancelApproachStep() = 0;
    virtual void QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) = 0;
    // Refills an emptied quick-bar slot with an item of that template name.
    virtual void RefillQuickSlot(int32_t slot, const std::string& templateName) = 0;
    virtual int32_t QuickBarSlotCount() = 0;
    // Clears the attack service's cut-meat flag.
    virtual void ClearCutMeat() = 0;
    // Keeps a custom key for the selected skill in the skill-key service.
    virtual void SetSelectedSkillCustomKey(const HotkeyBinding& binding) = 0;
    // The summons button: the team summon's details; the first pending guild
    // summon removed.
    virtual void ShowTeamSummonInfo() = 0;
    virtual void PopGuildSummon() = 0;
    // The fourth target reference of the actor layer (the lock counter).
    virtual void ResetTargetLockCount() = 0;
    // Ends the F12 window's key change mode.
    virtual void CloseChangeHotkeyMode() = 0;
};

void SetMainScreenHost(MainScreenHost* host);
MainScreenHost* InstalledMainScreenHost();
// Never null: without a host the absent host answers "not there" and the first question logs that it is missing.
MainScreenHost& GetMainScreenHost();
