// The demo scripts' block windows, as flow tests drive them: a line of Lua
// run in the client's script state, a window by its block name, a named
// object of its pane, its text, and a click on it.
#pragma once

#include <string>

#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"

namespace zrgametest {

// False when there is no script state or the code fails.
inline bool RunDemoLua(const std::string& code) {
    lua_State* L = ZRScriptLuaState();
    if (L == nullptr) return false;
    if (luaL_dostring(L, code.c_str()) == 0) return true;
    lua_pop(L, 1);
    return false;
}

// The block window of that name, null until it was shown once.
inline fairygui::Window* DemoWindow(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->GetWindow(name) : nullptr;
}

// The demo scripts show the window (zrDemoOpenItemWindow); the window, or null.
inline fairygui::Window* OpenDemoWindow(const std::string& name) {
    if (!RunDemoLua("zrDemoOpenItemWindow(\"" + name + "\")")) return nullptr;
    return DemoWindow(name);
}

// A named object of the window's pane (null when either is missing).
inline fairygui::GObject* DemoWindowChild(const std::string& window, const std::string& child) {
    fairygui::Window* w = DemoWindow(window);
    return w != nullptr && w->getContentPane() != nullptr ? w->getContentPane()->getChild(child) : nullptr;
}

inline std::string DemoWindowText(const std::string& window, const std::string& child) {
    fairygui::GObject* o = DemoWindowChild(window, child);
    return o != nullptr ? o->getText() : std::string("<none>");
}

// A click delivered to the object's listeners; false when it is missing.
inline bool ClickDemoWindowChild(const std::string& window, const std::string& child) {
    fairygui::GObject* o = DemoWindowChild(window, child);
    if (o == nullptr) return false;
    o->dispatchEvent(fairygui::UIEventType::Click);
    return true;
}

}  // namespace zrgametest
