#pragma once
// The main game screen module, in its least form: made on a component by
// scripts, it finds its adventure-notice text "qy" and keeps the held keys.
#include <cstdint>
#include <set>
#include <string>

#include "engine/CCRef.h"

namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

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

    // Start (ms) of the reconnect timer; 0 while no reconnect is under way.
    static uint64_t s_nReconnectStartMs;

private:
    std::string m_strDebugName;
    fairygui::GComponent* m_pRoot = nullptr;
    fairygui::GObject* m_pQiYu = nullptr;
    std::set<int> m_pressedKeys;
};
