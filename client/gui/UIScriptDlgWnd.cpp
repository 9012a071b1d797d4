#include "gui/UIScriptDlgWnd.h"

#include <new>

#include "fairygui/GButton.h"
#include "fairygui/GTextField.h"

UIScriptDlgWnd::UIScriptDlgWnd() {
    setObjectName("UIScriptDlgWnd");
    setTypeName("Window");
}

UIScriptDlgWnd::~UIScriptDlgWnd() { ResetControls(); }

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

void UIScriptDlgWnd::ApplyParam(const ScriptDlgParam& param) {
    m_nDlgId = param.nDlgId;
    m_strKind = param.strKind;
    m_strName = param.strName;
    m_strMarkup = param.strMarkup;
    m_nAlignType = param.nAlignType;
    m_nMode = param.nMode;
    m_nX = param.nX;
    m_nY = param.nY;
    m_nOffsetX = param.nOffsetX;
    m_nOffsetY = param.nOffsetY;
}

void UIScriptDlgWnd::ResetControls() {
    auto drop = [](auto& table) {
        for (auto& [name, control] : table) {
            control->removeFromParent();
            control->release();
        }
        table.clear();
    };
    drop(m_mapTexts);
    drop(m_mapButtons);
    drop(m_mapOkBoxes);
    m_mapOkBoxExtra.clear();
}
