#pragma once
// What automatic hunting and automatic protection ask of the layers above the
// play library: the logic hub's server values, the on-screen notices, the
// logout, the script calls, the assistant options window and the fire walls
// of the event service. The program installs one host at start-up
// (client/app/ZRCoreServices.cpp); tests derive their hosts from AutoPlayHostFake,
// whose answers are those of "not there".
#include <cstdint>
#include <string>

class AutoPlayHost {
public:
    virtual ~AutoPlayHost() = default;

    // ---- the logic hub's values of the server configuration ----
    virtual bool IsPlayerAttackAllowed() = 0;
    virtual int32_t GetMoveSpeedMode() = 0;
    virtual bool IsSpeedBoostOn() = 0;
    virtual int32_t GetSpeedBoostPoints() = 0;
    // The spell gates count amulets / the charm goes into the slot by itself.
    virtual bool IsAmuletCounted() = 0;
    virtual bool IsCharmAutoEquip() = 0;

    // ---- screen ----
    // The on-screen message slot (id 0, type 1) shows the text in green on black
    // for 10000 ms (10000 ms more when it already shows); markup: the text is
    // rich-text markup.
    virtual void ShowScreenNotice(const std::string& text, bool markup) = 0;
    // Stops every script dialog's timers and logs out to role selection.
    virtual void LogoutToRoleSelection() = 0;
    // A global script function called with one boolean; false when it is not a
    // function (the call logs that itself) or when it failed.
    virtual bool CallLuaBool(const std::string& name, bool value) = 0;

    // ---- the assistant options window ----
    virtual bool IsRainWndBuilt() = 0;
    virtual bool IsHuntPointsActive() = 0;
    virtual void SetHuntPointsActive(bool on) = 0;
    virtual void SetHuntPointText(const std::string& text) = 0;
    virtual void SetHuntToggle(bool on) = 0;

    // ---- world ----
    // A fire wall (event kind 5) burns on the cell.
    virtual bool HasFireWallAt(int32_t x, int32_t y) = 0;
    // The hero service: the player owns a hero.
    virtual bool PlayerHasHero() = 0;
    // The hero's anger value and the threshold of its joint skill.
    virtual int32_t GetHeroAnger() = 0;
    virtual int32_t GetHeroAngerThreshold() = 0;
};

void SetAutoPlayHost(AutoPlayHost* host);
AutoPlayHost* InstalledAutoPlayHost();
// Never null: without a host the absent host answers "not there" and the first question logs that it is missing.
AutoPlayHost& GetAutoPlayHost();
