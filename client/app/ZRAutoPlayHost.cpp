// The program's answers to automatic hunting and protection: the logic hub's
// server values, the game scene's on-screen messages and logout, the script
// calls, the fire walls of the event service and the hero's energy.
#include "app/ZRAutoPlayHost.h"
#include "app/ZRLogic.h"
#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextInput.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "world/ZRHeroInfo.h"

namespace {

constexpr uint32_t kAutoPlayNoticeMs = 10000;
constexpr uint32_t kAutoPlayGreen = 0xFF00FF00u;
constexpr uint32_t kAutoPlayBlack = 0xFF000000u;
constexpr int32_t kAutoPlayFireWallEvent = 5;

// The assistant window once the main screen has built it; null before.
ZRRainWnd* AutoPlayRainWnd() {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->m_pRainWnd : nullptr;
}

// Looked up again on each call, because the host object below has static storage and can be asked
// while no engine exists. Callers must handle null.
ZRLogic* AutoPlayLogic() { return g_pEngine != nullptr ? g_pEngine->getLogic() : nullptr; }

// The cast gives null for an absent scene and for one of another type, so callers treat both as no
// game scene.
ZRScene_Game* AutoPlayScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
}

}  // namespace

// The two steps are guarded separately: a missing main screen does not prevent the logout.
void LeaveForRoleSelection() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->StopScriptDlgSchedulers();
    if (ZRScene_Game* scene = AutoPlayScene()) scene->AppLogoutEx(false);
}

namespace {

class ZRProgramAutoPlayHost : public AutoPlayHost {
public:
    bool IsPlayerAttackAllowed() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic != nullptr && logic->m_bHuntPlayersAllowed != 0;
    }
    int32_t GetMoveSpeedMode() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic != nullptr ? logic->m_nMoveSpeedMode : 0;
    }
    bool IsSpeedBoostOn() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic != nullptr && logic->m_bSpeedUpOn != 0;
    }
    // Not gated by the switch: with m_bSpeedUpOn at 0 and m_nSpellSpeedUp at 4 this still returns
    // 4, so the switch has to be asked separately through IsSpeedBoostOn.
    int32_t GetSpeedBoostPoints() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic != nullptr ? logic->m_nSpellSpeedUp : 0;
    }
    // Without a logic hub both amulet questions answer true, the reverse of the hunting and speed
    // questions, which fall back to false or 0.
    bool IsAmuletCounted() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic == nullptr || logic->m_bCountAmulet != 0;
    }
    bool IsCharmAutoEquip() override {
        const ZRLogic* logic = AutoPlayLogic();
        return logic == nullptr || logic->m_bCheckAmulet != 0;
    }
    void ShowScreenNotice(const std::string& text, bool markup) override {
        // Without a game scene the notice is dropped, not queued.
        if (ZRScene_Game* scene = AutoPlayScene())
            scene->AddShowMsg(0, 1, text, kAutoPlayGreen, kAutoPlayBlack, kAutoPlayNoticeMs, 0, 0, 0, markup ? 1 : 0, 0);
    }
    void LogoutToRoleSelection() override { LeaveForRoleSelection(); }
    bool CallLuaBool(const std::string& name, bool value) override {
        return ZRScript::callLuaFunctionBool(name, value);
    }
    bool IsRainWndBuilt() override { return AutoPlayRainWnd() != nullptr; }
    // The flag is stored in the assistant window itself, so a value set while no window exists is
    // lost and this keeps answering false.
    bool IsHuntPointsActive() override {
        const ZRRainWnd* wnd = AutoPlayRainWnd();
        return wnd != nullptr && wnd->m_bHuntPointsApplied;
    }
    void SetHuntPointsActive(bool on) override {
        if (ZRRainWnd* wnd = AutoPlayRainWnd()) wnd->m_bHuntPointsApplied = on;
    }
    void SetHuntPointText(const std::string& text) override {
        ZRRainWnd* wnd = AutoPlayRainWnd();
        // The window can exist before its controls are attached, so the control needs its own null
        // test.
        if (wnd != nullptr && wnd->m_pHuntPointInput != nullptr) wnd->m_pHuntPointInput->setText(text);
    }
    void SetHuntToggle(bool on) override {
        ZRRainWnd* wnd = AutoPlayRainWnd();
        if (wnd != nullptr && wnd->m_pAutoHuntCheck != nullptr) wnd->m_pAutoHuntCheck->setSelected(on);
    }
    bool HasFireWallAt(int32_t x, int32_t y) override {
        ZREvent* events = g_pEngine != nullptr ? g_pEngine->getEvent() : nullptr;
        // Matches only an event of the fire wall kind at exactly this cell; without an event
        // service the answer is false.
        return events != nullptr && events->FindEvent(x, y, kAutoPlayFireWallEvent) != nullptr;
    }
    bool PlayerHasHero() override { return g_pProtection != nullptr && g_pProtection->m_hero.m_bHeroEnabled; }
    // Both energy values are globals, readable even when g_pProtection is null and PlayerHasHero
    // answers false.
    int32_t GetHeroAnger() override { return g_nHeroEnergy; }
    int32_t GetHeroAngerThreshold() override { return g_nHeroEnergyMax; }
};

ZRProgramAutoPlayHost g_programAutoPlayHost;

}  // namespace

void InstallAutoPlayHost() { SetAutoPlayHost(&g_programAutoPlayHost); }

void UninstallAutoPlayHost() {
    // Clears the slot only while it still holds this object, so a host installed later by other
    // code stays in place.
    if (InstalledAutoPlayHost() == &g_programAutoPlayHost) SetAutoPlayHost(nullptr);
}
