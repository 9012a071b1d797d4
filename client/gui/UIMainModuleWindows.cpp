// The scripts' way to the game's windows: block-window lookups, the windows
// the main screen keeps, the user-interface hit tests, the main-window mode
// and a few shared helpers (job names, large numbers, skill 27's key).
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRLog.h"
#include "fairygui/GComponent.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/RetainedCopy.h"
#include "gui/UIContexMenu.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "gui/ZRRainWnd.h"
#include "core/ZREngine.h"
#include "logic/ZRBag.h"
#include "logic/ZRHeroBag.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "ui/ZRDialog.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIButton.h"

namespace {
// A visible flag alone is not enough, since a window taken off its parent can still carry it; both
// must hold. Null gives false, so callers may pass a failed lookup straight in.
bool WindowIsShowing(fairygui::GObject* window) {
    return window != nullptr && window->isVisible() && window->getParent() != nullptr;
}

bool HitsPoint(fairygui::GObject* object, const cocos2d::Vec2& point) {
    return object != nullptr && object->hitTest(point, nullptr) != nullptr;
}

// The index (0-15) of the first key bound to the skill, or -1.
int32_t FirstKeyOfSkill(int32_t skill) {
    MainScreenHost& host = GetMainScreenHost();
    // Keys are tried from 0 upwards, so a skill bound to keys 3 and 9 answers 3.
    for (int32_t i = 0; i < 16; ++i)
        if (host.GetSkillKeyEntry(i) == skill) return i;
    return -1;
}
}  // namespace

// Gives null when the block registry does not exist, so callers test one pointer for both that and
// an unknown window.
fairygui::Window* UIMainModule::UIGetBlockWindow(const char* name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->GetWindow(name) : nullptr;
}

fairygui::Window* UIMainModule::UIGet_UpgradeEquip() {
    // The member itself is passed to be filled in. While it stays null, each call tries again;
    // once set, the same window is handed out.
    if (m_pUpgradeEquipWnd == nullptr) RegisterNewUIWindow(m_pUpgradeEquipWnd);
    return m_pUpgradeEquipWnd;
}

fairygui::Window* UIMainModule::UIGet_GuideMask() {
    // The member may hold something other than a Window. The cast then fails like an empty member,
    // and a new window takes its place.
    if (auto* kept = dynamic_cast<fairygui::Window*>(m_pGuideMask)) return kept;
    fairygui::Window* window = nullptr;
    RegisterNewUIWindow(window);
    m_pGuideMask = window;
    return window;
}

fairygui::Window* UIMainModule::UIGet_PetShop() {
    if (m_pPetShopWnd == nullptr) RegisterNewUIWindow(m_pPetShopWnd);
    return m_pPetShopWnd;
}

UIContexMenu* UIMainModule::UIGet_PlayerMenu() {
    if (m_pPlayerMenu != nullptr) return m_pPlayerMenu;
    UIContexMenu* menu = UIContexMenu::create();
    // The member is still null here, so a failed creation is tried again on the next call.
    if (menu == nullptr) return nullptr;
    // The kept-window list holds the one reference; it goes with the module.
    m_pPlayerMenu = menu;
    AddWindow(menu);
    cocos2d::log("%s(%d): ZR>>UI>> 创建UI对象(%s)，当前共有%d个", "Classes/GUI/UIMain", 101, "UIContexMenu",
                 static_cast<int>(m_vecWindows.size()));
    return m_pPlayerMenu;
}

ZRRainWnd* UIMainModule::UIGet_Rain() {
    if (m_pRainWnd != nullptr) return m_pRainWnd;
    ZRRainWnd* wnd = ZRRainWnd::create();
    if (wnd == nullptr) return nullptr;
    m_pRainWnd = wnd;
    // The window list's reference is what keeps the window alive past the frame, so this must
    // accompany the stored pointer. It also comes before the log line, whose count includes the
    // new window.
    AddWindow(wnd);
    cocos2d::log("%s(%d): ZR>>UI>> 创建UI对象(%s)，当前共有%d个", "Classes/GUI/UIMain", 101, "ZRRainWnd",
                 static_cast<int>(m_vecWindows.size()));
    return m_pRainWnd;
}

// Mode -1 toggles the window, 1 shows it and other values hide it. The window is created first,
// even when the feature turns out to be off.
void UIMainModule::ShowRainWnd(int32_t mode) {
    ZRRainWnd* wnd = UIGet_Rain();
    if (wnd == nullptr) return;
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // Both the player's setting and the protection's grant are needed; missing settings or a
    // missing protection object count as off.
    const bool enabled = settings != nullptr && settings->m_clientSetup.RainEnable;
    const bool granted = g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bAllowed != 0;
    if (!enabled || !granted) {
        ZRDialog::ShowMessageBox("功能未开启！", 10, "提示");
        // A window left open from when the feature was on must go too, whatever the mode asked
        // for.
        if (wnd->isShowing()) wnd->hideImmediately();
        return;
    }
    if (mode == -1) {
        if (wnd->isShowing()) {
            wnd->hideImmediately();
        } else if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
            root->addChild(wnd);
            root->adjustModalLayer();
        }
    } else if (mode == 1) {
        wnd->show();
    } else if (wnd->isShowing()) {
        wnd->hideImmediately();
    }
}

fairygui::Window* UIMainModule::CreateGuiWindow() {
    fairygui::Window* window = fairygui::Window::create();
    if (window != nullptr) window->name = "Window";
    return window;
}

// Looks in three steps and returns the first match: the topmost window, the kept windows in list
// order (not drawing order), then the script dialogs. Null means the point is over none of them.
fairygui::GObject* UIMainModule::GetPosWindow(const cocos2d::Vec2& point) {
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
        fairygui::Window* top = root->getTopWindow();
        if (top != nullptr && top->isVisible() && HitsPoint(top, point)) return top;
    }
    for (fairygui::GObject* window : m_vecWindows) {
        if (window == nullptr || !window->isVisible()) continue;
        if (HitsPoint(window, point)) return window;
        // A script dialog counts where one of its placed pictures is drawn.
        auto* dialog = dynamic_cast<UIScriptDlgWnd*>(window);
        if (dialog != nullptr && dialog->DrawnPictureAt(point, true)) return window;
    }
    // A dialog whose drawn picture lies under the cursor counts, shown or not.
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* dialog : list) {
            if (dialog == nullptr) continue;
            if (dialog->isVisible() && HitsPoint(dialog, point)) return dialog;
            // This test takes no point: it relies on the dialog's own picture state, and is
            // reached also for hidden dialogs.
            if (dialog->IsPickupImage()) return dialog;
        }
    return nullptr;
}

namespace {
// A window still loading its sources is left alone: its hide would cut the first show short.
bool ClosesWithAll(fairygui::Window* window) {
    return window != nullptr && window->getCanAutoClose() && window->isInited() && WindowIsShowing(window);
}
}  // namespace

void UIMainModule::HideAllWindow() {
    // Each hide runs the window's script "onExit" at once, which may register
    // windows or close dialogs: the walk goes over a copy that holds each one.
    std::vector<fairygui::GObject*> windows = m_vecWindows;
    for (const auto& [id, list] : m_mapScriptDlgs) windows.insert(windows.end(), list.begin(), list.end());
    // For example, if the first of two kept windows adds 64 more while hiding, the live list grows
    // to 66 and may move in memory, while this walk still covers only the windows it began with.
    const RetainedCopy<fairygui::GObject> held(std::move(windows));
    for (fairygui::GObject* object : held.Items()) {
        auto* window = dynamic_cast<fairygui::Window*>(object);
        // The state is tested when the window's turn comes, not when the copy was made, so one
        // that an earlier handler already closed is not hidden a second time.
        if (ClosesWithAll(window)) window->hide();
    }
}

// Hides the kept block windows and script dialogs whose names the setup lists. Unlike
// HideAllWindow it ignores the auto-close flag, so a listed dialog closes even if that flag is
// off.
void UIMainModule::CloseWindowsOnRefresh() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return;
    const std::vector<std::string>& marked = settings->m_setupJson.ui_main.close_on_refresh;
    if (marked.empty()) return;
    const auto isMarked = [&](const std::string& name) {
        return std::find(marked.begin(), marked.end(), name) != marked.end();
    };
    if (ZRBlock* block = ZRBlock::GetInstance()) {
        for (const std::string& name : marked) {
            fairygui::Window* window = block->GetWindow(name);
            // The registry can know windows this module does not keep; those are left alone. The
            // list is searched afresh for each name, because the previous hide may have changed
            // it.
            if (window == nullptr || std::find(m_vecWindows.begin(), m_vecWindows.end(), window) == m_vecWindows.end())
                continue;
            if (WindowIsShowing(window)) window->hide();
        }
    }
    // Each hide runs the dialog's script at once, which may close every
    // dialog: the walk goes over a copy that holds each one.
    std::vector<UIScriptDlgWnd*> dialogs;
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* dialog : list)
            if (dialog != nullptr && isMarked(dialog->m_strName)) dialogs.push_back(dialog);
    const RetainedCopy<UIScriptDlgWnd> held(std::move(dialogs));
    for (UIScriptDlgWnd* dialog : held.Items())
        if (WindowIsShowing(dialog)) dialog->hide();
}

// A Window leaves through its own hide, which runs its closing steps; other objects only turn
// invisible and stay attached to their parent.
void UIMainModule::UIHide(fairygui::GObject* window) {
    if (window == nullptr || window->getParent() == nullptr) return;
    if (auto* w = dynamic_cast<fairygui::Window*>(window))
        w->hide();
    else
        window->setVisible(false);
}

bool UIMainModule::IsStall(const cocos2d::Vec2& point) { return GetMainScreenHost().OpenStallAt(point.x, point.y); }

bool UIMainModule::InUIRange(const cocos2d::Vec2& point) {
    // Cleared before the early returns, so the member is set only when this very call ends on a
    // user button.
    m_hoverUserButton = nullptr;
    if (g_nModalBoxCount != 0) return true;
    // A hit on the root or on the status bar does not settle the answer: the hovered window and
    // the user buttons are still checked.
    if (fairygui::GObject* hit = m_pRoot != nullptr ? m_pRoot->hitTest(point, nullptr) : nullptr) {
        // The status bar itself does not count as user interface; an icon in it does.
        if (hit != m_pRoot && hit->name != "MainStatus") return true;
    }
    if (m_hoverWindow != nullptr) return true;
    for (const auto& [id, button] : m_mapUserButtons) {
        if (button != nullptr && button->HitTest()) {
            m_hoverUserButton = button;
            return true;
        }
    }
    return false;
}

void UIMainModule::refreshUI_Bag() {
    if (UIGet_MyMultiBag() == nullptr) return;
    // The refresh runs even while the bag is hidden, with the shown state passed along; the hero
    // bag below is refreshed only while showing.
    if (ZRBag* bag = ZRBag::GetInstance()) bag->RefreshItems(true, IsBagShow());
}

void UIMainModule::refreshUI_HeroBag() {
    fairygui::Window* window = UIGet_HeroBag();
    if (window == nullptr || !window->isShowing() || g_pProtection == nullptr) return;
    g_pProtection->m_heroBag.RefreshItems();
}

void UIMainModule::SetMainWindowMode(bool full) {
    // Stored before the root check, so the mode is remembered even without a screen.
    m_bMainWindowFull = full;
    if (m_pRoot == nullptr) return;
    static const char* const kHiddenWhenFull[] = {"Comp_Pop_Chat_Commond", "Label_Hero", "Label_Focus",
                                                  "QuestGuide", "Comp_Button", "Btn_NewMail",
                                                  "QuestAim", "CompTeam", "Slider_volume"};
    // Only direct children are switched. Full mode shows everything but the listed components and
    // two effects; the other mode leaves just the "Bar_Title" component and any movie clips as
    // they are. Clips are never made visible here.
    for (int i = 0; i < m_pRoot->numChildren(); ++i) {
        fairygui::GObject* child = m_pRoot->getChildAt(i);
        if (child == nullptr) continue;
        const bool component = dynamic_cast<fairygui::GComponent*>(child) != nullptr;
        const bool clip = dynamic_cast<fairygui::GMovieClip*>(child) != nullptr;
        if (full) {
            if (component) {
                bool hide = false;
                for (const char* name : kHiddenWhenFull) hide = hide || child->name == name;
                child->setVisible(!hide);
            } else if (clip) {
                if (child->name == "QuestFinishEffects" || child->name == "QuestCanAcceptEffects")
                    child->setVisible(false);
            } else {
                child->setVisible(true);
            }
        } else {
            if (component)
                child->setVisible(child->name == "Bar_Title");
            else if (!clip)
                child->setVisible(false);
        }
    }
}

bool UIMainModule::isAutoMooteboStatus() {
    const int32_t key = FirstKeyOfSkill(27);
    // The -1 tests matter: with the skill unbound and no key held, both values are -1 and would
    // otherwise compare equal.
    return key != -1 && m_heldSkillKey != -1 && m_heldSkillKey == key;
}

void UIMainModule::clearMooteboKeycode() {
    MainScreenHost& host = GetMainScreenHost();
    if (host.GetQueuedSkillId() == 27) host.SetQueuedSkillId(0);
    const int32_t key = FirstKeyOfSkill(27);
    // A held key that belongs to another skill stays held.
    if (m_heldSkillKey != -1 && m_heldSkillKey == key) m_heldSkillKey = -1;
}

// Unknown jobs give an empty string; a script's -1 arrives as a huge unsigned number and ends
// there too.
std::string UIMainModule::GetJobShortName(uint32_t job) {
    switch (job) {
    case 0: return "战";
    case 1: return "法";
    case 2: return "道";
    case 99: return "无";
    default: return std::string();
    }
}

std::string UIMainModule::FormatLargeNumber(int64_t value) {
    struct Unit {
        int64_t size;
        const char* text;
    };
    // Largest unit first, because the first one the value exceeds is used.
    static const Unit kUnits[] = {{100000000, "亿"}, {10000, "W"}};
    char buffer[64];
    for (const Unit& unit : kUnits) {
        // The value must exceed the unit: 10000 prints as "10000" and 10001 as "1.00W", while
        // exactly 100000000 still prints as "10000W". Negative numbers pass both units and print
        // in full.
        if (value <= unit.size) continue;
        // The integer division cuts to hundredths of the unit before the float step: 123456 / 100
        // = 1234, giving 12.34.
        const float x = static_cast<float>(value / (unit.size / 100)) / 100.0f;
        // Fewer decimals as the number grows: 12.34 prints as "12.3W" and 123.45 as "123W". The
        // bounds are exclusive, so 100000 gives "10.00W".
        const char* format = x > 100 ? "%.0f%s" : x > 10 ? "%.1f%s" : "%.2f%s";
        std::snprintf(buffer, sizeof(buffer), format, static_cast<double>(x), unit.text);
        return buffer;
    }
    std::snprintf(buffer, sizeof(buffer), "%" PRId64, value);
    return buffer;
}
