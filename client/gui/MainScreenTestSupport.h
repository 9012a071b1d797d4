#pragma once
// Test support: the children a main-screen component must have for the
// module's build to succeed, added to a bare component.
#include <string>

#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/UIMainModule.h"

namespace zrtest {

inline fairygui::GObject* AddMainChild(fairygui::GComponent* parent, fairygui::UIObjectKind kind,
                                       const std::string& name) {
    fairygui::GObject* child = fairygui::UIObjectFactory::newObject(kind);
    if (child == nullptr) return nullptr;
    child->name = name;
    parent->addChild(child);
    return child;
}

// "List_SysMsg1", "List_SysMsg2", "Delay" and "img198".
inline void AddRequiredMainChildren(fairygui::GComponent* screen) {
    AddMainChild(screen, fairygui::UIObjectKind::LIST, "List_SysMsg1");
    AddMainChild(screen, fairygui::UIObjectKind::LIST, "List_SysMsg2");
    AddMainChild(screen, fairygui::UIObjectKind::TEXT, "Delay");
    AddMainChild(screen, fairygui::UIObjectKind::IMAGE, "img198");
}

// A bare component with those children, retained by the caller's test.
inline fairygui::GComponent* NewRetainedMainScreen() {
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    AddRequiredMainChildren(screen);
    return screen;
}

// The main-screen module built on it, retained; null when the build fails.
inline UIMainModule* NewRetainedMainModule(fairygui::GComponent* screen) {
    UIMainModule* main = UIMainModule::create(screen);
    if (main != nullptr) main->retain();
    return main;
}

}  // namespace zrtest
