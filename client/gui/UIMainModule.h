#pragma once
// The main game screen module, in its least form: made on a component by
// scripts, it finds its adventure-notice text "qy" and keeps the held keys.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/CCRef.h"

namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

class UIScriptDlgWnd;

class UIMainModule : public cocos2d::Ref {
public:
    UIMainModule();
    ~UIMainModule() override;

    // Made and initialised on the component; null (nothing left behind) when
    // initialisation fails.
    static UIMainModule* create(fairygui::GComponent* component);
    // The one main screen, or null.
    static UIMainModule* GetInstance();

    // False without a live component.
    bool init(fairygui::GComponent* component);
    // Sets the text of "qy" when the component has one.
    void SetQiYuText(std::string text);
    void ClearPressedKeys() { m_pressedKeys.clear(); }

    const std::string& GetDebugName() const { return m_strDebugName; }
    fairygui::GComponent* GetRoot() const { return m_pRoot; }
    std::set<int>& PressedKeys() { return m_pressedKeys; }

    // Script-dialog registry: open windows by dialog id, each id's windows in
    // the order they were registered. The registry holds one reference on
    // every window in it.
    // Registers a made window under its m_nDlgId: records the kind, takes the
    // registry's reference, tags it as a script dialog and appends it.
    void RegisterScriptDlg(UIScriptDlgWnd* wnd, const std::string& kind);
    // The first window registered under the id, or null.
    UIScriptDlgWnd* FindScriptDlg(uint64_t id) const;
    // The first window under the id whose layout name equals the name, or null.
    UIScriptDlgWnd* GetSCriptDlgByIdAndName(uint64_t id, const std::string& name) const;
    // The first window, ids ascending and each list in order, of that layout name.
    UIScriptDlgWnd* FindScriptDlgByName(const std::string& name) const;
    // The shown window that lies highest among its parent's children, or null.
    UIScriptDlgWnd* GetTopScriptDlg() const;
    // Closes the id's windows (kept alive until a later frame); false when
    // nothing is registered under the id.
    bool CloseScriptDlg(uint64_t id);
    void CloseAllScriptDlg();
    // Per-frame part of the registry: every registered window's Update, then
    // the release of windows closed more than a millisecond before frameTime.
    void UpdateScriptDlgs(float dt, uint32_t frameTime);
    const std::map<uint64_t, std::vector<UIScriptDlgWnd*>>& ScriptDlgs() const { return m_mapScriptDlgs; }
    size_t ClosedScriptDlgCount() const { return m_mapClosedScriptDlgs.size(); }

    // Start (ms) of the reconnect timer; 0 while no reconnect is under way.
    static uint64_t s_nReconnectStartMs;

private:
    // The game scene's cached frame time, or the elapsed time without one.
    static uint32_t CurrentFrameTime();
    void ReleaseScriptDlgs();

    std::map<uint64_t, std::vector<UIScriptDlgWnd*>> m_mapScriptDlgs;
    std::multimap<uint32_t, UIScriptDlgWnd*> m_mapClosedScriptDlgs;
    std::string m_strDebugName;
    fairygui::GComponent* m_pRoot = nullptr;
    fairygui::GObject* m_pQiYu = nullptr;
    std::set<int> m_pressedKeys;
};
