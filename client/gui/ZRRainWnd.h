#pragma once
// The assistant options window: every control is bound to one option key; it
// shows the stored value when the window is built and writes a change back at
// once. Its auto-hunt page starts and stops automatic hunting.
#include <cstdint>
#include <string>
#include <vector>

#include "fairygui/Window.h"

namespace fairygui {
class GButton;
class GComponent;
class GController;
class GTextInput;
}  // namespace fairygui

class ZRRainWnd : public fairygui::Window {
public:
    // Autoreleased and initialised; null when the toolkit cannot make it.
    static ZRRainWnd* create();

    // The enemy panel's "保存": stores the text and splits it into names.
    void SaveEnemyList();
    // Cut at every line feed and comma; empty pieces dropped.
    static std::vector<std::string> SplitNameList(const std::string& text);

    // Shows the auto-hunt page button when the server offers automatic play (1712004).
    void ApplyHuntPagePermission();

    bool m_bInited = false;
    bool m_bHuntPointsApplied = false;
    fairygui::GComponent* m_pCurPage = nullptr;
    fairygui::GComponent* m_pEnemyPanel = nullptr;
    fairygui::GTextInput* m_pEnemyInput = nullptr;
    fairygui::GComponent* m_pAutoHuntPage = nullptr;
    fairygui::GButton* m_pAutoHuntPageBtn = nullptr;
    fairygui::GButton* m_pAutoHuntCheck = nullptr;
    fairygui::GController* m_pPageController = nullptr;
    fairygui::GButton* m_pLightPillarCheck = nullptr;
    fairygui::GTextInput* m_pHuntPointInput = nullptr;
    std::vector<std::string> m_vecEnemyNames;
    // The auto-hunt options were asked to reload, for that sub-page index.
    int32_t m_nReloads = 0;
    int32_t m_nLastReloadPage = -1;

protected:
    void handleInit() override;
    void onInit() override;

private:
    enum class StoreKind { kNormal, kOrigin0, kEnemyColour };
    fairygui::GButton* BindCheckBox(const char* control, const char* key, StoreKind store = StoreKind::kNormal);
    void BindComboBox(const char* control, const char* key);
    fairygui::GTextInput* BindTextInput(const char* control, const char* key, bool numeric, bool slider);
    void BindController(const char* controller, const char* key);
    // Reloads the auto-hunt options when the object lies on a sub-page.
    void ReloadIfOnSubPage(fairygui::GComponent* subPageOwner);
    void BindSubPage(const char* name);
    void SetHunting(bool on);
};
