// The demo scripts' windows, as flow tests drive them: a line of Lua run in
// the client's script state, a window by its block name, shown or not, a named
// object of its pane, its text, the row texts of one of its lists, a click on
// an object, the objects of a script module, and a design point in pixels.
#pragma once

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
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

// The window is in the UI tree.
inline bool DemoWindowShown(const std::string& name) {
    fairygui::Window* w = DemoWindow(name);
    return w != nullptr && w->getParent() != nullptr;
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

// The text of the row child `child` ("名称" or "信息") of every row of the list.
inline std::vector<std::string> DemoListTexts(const std::string& window, const std::string& list,
                                              const std::string& child = "信息") {
    std::vector<std::string> out;
    auto* l = dynamic_cast<fairygui::GList*>(DemoWindowChild(window, list));
    if (l == nullptr) return out;
    for (int i = 0; i < l->getNumItems(); ++i) {
        auto* row = dynamic_cast<fairygui::GComponent*>(l->getChildAt(i));
        fairygui::GObject* text = row != nullptr ? row->getChild(child) : nullptr;
        out.push_back(text != nullptr ? text->getText() : std::string());
    }
    return out;
}

// A click delivered to the object's listeners, as the pointer gives it; false when it is missing.
inline bool ClickDemoObject(fairygui::GObject* o) {
    if (o == nullptr) return false;
    o->dispatchEvent(fairygui::UIEventType::Click);
    return true;
}

inline bool ClickDemoWindowChild(const std::string& window, const std::string& child) {
    return ClickDemoObject(DemoWindowChild(window, child));
}

// The n-th object of a script module (null when there is none), and the
// module's first object's text.
inline fairygui::GObject* DemoModuleObject(const std::string& module, size_t n = 0) {
    ZRBlock* block = ZRBlock::GetInstance();
    const std::vector<fairygui::GObject*>* objects = block != nullptr ? block->GetBlockAllObj(module) : nullptr;
    return objects != nullptr && n < objects->size() ? (*objects)[n] : nullptr;
}

inline std::string DemoModuleText(const std::string& module) {
    ZRBlock* block = ZRBlock::GetInstance();
    return block != nullptr ? block->GetBlockFirstObjText(module) : std::string();
}

// A click on the module's n-th object: the module's Lua handler runs.
inline bool ClickDemoModuleObject(const std::string& module, size_t n = 0) {
    return ClickDemoObject(DemoModuleObject(module, n));
}

// A design point (top-down, root coordinates) in the window system's pixels.
inline cocos2d::Vec2 DesignToWindowPixel(const cocos2d::Vec2& design) {
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    const cocos2d::Size frame = view->getFrameSize();
    const cocos2d::Size size = view->getDesignResolutionSize();
    return {design.x * frame.width / size.width, design.y * frame.height / size.height};
}

}  // namespace zrgametest
