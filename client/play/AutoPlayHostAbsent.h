#pragma once
// What automatic hunting and protection hear while no AutoPlayHost is installed (the
// accessor logs that once): every question answered "not there", nothing shown, sent or
// played.
#include "play/ZRAutoHuntHost.h"

class AutoPlayHostAbsent : public AutoPlayHost {
public:
    bool IsPlayerAttackAllowed() override { return false; }
    int32_t GetMoveSpeedMode() override { return 0; }
    bool IsSpeedBoostOn() override { return false; }
    int32_t GetSpeedBoostPoints() override { return 0; }
    bool IsAmuletCounted() override { return true; }
    bool IsCharmAutoEquip() override { return true; }
    void ShowScreenNotice(const std::string& text, bool markup) override { (void)text, (void)markup; }
    void LogoutToRoleSelection() override {}
    bool CallLuaBool(const std::string& name, bool value) override {
        (void)name, (void)value;
        return false;
    }
    bool IsRainWndBuilt() override { return false; }
    bool IsHuntPointsActive() override { return false; }
    void SetHuntPointsActive(bool on) override { (void)on; }
    void SetHuntPointText(const std::string& text) override { (void)text; }
    void SetHuntToggle(bool on) override { (void)on; }
    bool HasFireWallAt(int32_t x, int32_t y) override {
        (void)x, (void)y;
        return false;
    }
    bool PlayerHasHero() override { return false; }
    int32_t GetHeroAnger() override { return 0; }
    int32_t GetHeroAngerThreshold() override { return 0; }
};
