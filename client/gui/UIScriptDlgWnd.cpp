#include "gui/UIScriptDlgWnd.h"

#include <new>

UIScriptDlgWnd::UIScriptDlgWnd() {
    setObjectName("UIScriptDlgWnd");
    setTypeName("Window");
}

UIScriptDlgWnd* UIScriptDlgWnd::create() {
    auto* wnd = new (std::nothrow) UIScriptDlgWnd();
    if (wnd == nullptr) return nullptr;
    if (!wnd->init()) {
        delete wnd;
        return nullptr;
    }
    wnd->autorelease();
    return wnd;
}

void UIScriptDlgWnd::Update(float) {}

void UIScriptDlgWnd::Close() {
    if (!isShowing()) return;
    hideImmediately();
    // Without a UI root nothing hid it: detach it here.
    if (isShowing()) removeFromParent();
}
