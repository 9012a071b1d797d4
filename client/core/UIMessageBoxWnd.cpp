/*
 * Keeps one current message box and one current input box, each owned by a slot in this file, and
 * passes showing and closing to the installed presenter. Opening a box closes the current one of
 * its kind, fills the slot and then asks the presenter to show it. A click takes the box out of
 * its slot, runs the chosen action and closes the window last. All of this is unguarded shared
 * state for one thread.
 */
#include "core/UIMessageBoxWnd.h"

#include <memory>

int32_t g_nModalBoxCount = 0;

namespace {
std::unique_ptr<UIMessageBoxWnd> g_current;
std::unique_ptr<UIInputBoxWnd> g_currentInput;
// Not owned: whoever installs a presenter must keep it alive until another or null is set.
IMessageBoxPresenter* g_presenter = nullptr;
}  // namespace

UIMessageBoxWnd* UIMessageBoxWnd::createByType(const std::string& text, int32_t type) {
    CloseCurrent();
    g_current.reset(new UIMessageBoxWnd(text, type));
    if (g_presenter != nullptr) {
        // A box nobody sees is not kept: Enter would run its OK action.
        if (!g_presenter->Show(*g_current)) {
            g_current.reset();
            return nullptr;
        }
        g_presenter->ClearPressedKeys();
    }
    return g_current.get();
}

UIMessageBoxWnd* UIMessageBoxWnd::GetCurrent() { return g_current.get(); }

void UIMessageBoxWnd::CloseCurrent() {
    if (!g_current) return;
    // The slot is empty before Close runs, so a presenter that asks for the current box gets null;
    // the box itself is freed on return.
    std::unique_ptr<UIMessageBoxWnd> box = std::move(g_current);
    if (g_presenter != nullptr) g_presenter->Close(*box);
}

void UIMessageBoxWnd::SetPresenter(IMessageBoxPresenter* presenter) { g_presenter = presenter; }
IMessageBoxPresenter* UIMessageBoxWnd::GetPresenter() { return g_presenter; }

void UIMessageBoxWnd::onClickOK() { finish(true); }
void UIMessageBoxWnd::onClickCancel() { finish(false); }

void UIMessageBoxWnd::finish(bool ok) {
    // The slot is cleared first, so a box that the action opens stays current
    // while this one goes; this box stays alive until its actions have run.
    std::unique_ptr<UIMessageBoxWnd> self;
    // If this box no longer holds the slot, self stays empty: the action still runs, but closing
    // and freeing are left to the box's present owner.
    if (g_current.get() == this) self = std::move(g_current);
    // Copies, so an action that replaces the box's callbacks does not destroy the callable that is
    // running.
    const std::function<void()> action = ok ? m_okCallback : m_cancelCallback;
    const std::string lua = ok ? m_strOkLuaFunc : m_strCancelLuaFunc;
    if (action) action();
    if (!lua.empty() && g_presenter != nullptr) g_presenter->CallLuaFunction(lua);
    if (self && g_presenter != nullptr) g_presenter->Close(*self);
}

// ---------------------------------------------------------------------------

UIInputBoxWnd* UIInputBoxWnd::create(const std::string& prompt, const std::string& defaultText, int32_t type) {
    CloseCurrent();
    g_currentInput.reset(new UIInputBoxWnd(prompt, defaultText, type));
    // Without a presenter the box counts as opened and is returned.
    if (g_presenter != nullptr && !g_presenter->ShowInput(*g_currentInput)) {
        g_currentInput.reset();
        return nullptr;
    }
    return g_currentInput.get();
}

UIInputBoxWnd* UIInputBoxWnd::GetCurrent() { return g_currentInput.get(); }

void UIInputBoxWnd::CloseCurrent() {
    if (!g_currentInput) return;
    std::unique_ptr<UIInputBoxWnd> box = std::move(g_currentInput);
    if (g_presenter != nullptr) g_presenter->CloseInput(*box);
}

std::string UIInputBoxWnd::GetInputText() const {
    // With no view or no presenter the stored text answers: the default text, or what SetInputText
    // put there last.
    if (m_pView != nullptr && g_presenter != nullptr) return g_presenter->InputText(*this);
    return m_strText;
}

void UIInputBoxWnd::SetCallback(const std::function<void()>& callback, const std::string& tag) {
    // The tag is only stored beside the callback; finish does not read it.
    m_okCallback = callback;
    m_strOkEventKey = tag;
}

void UIInputBoxWnd::SetCancelCallback(const std::function<void()>& callback, const std::string& tag) {
    m_cancelCallback = callback;
    m_strCancelEventKey = tag;
}

void UIInputBoxWnd::onClickOK() { finish(true); }
void UIInputBoxWnd::onClickCancel() { finish(false); }

void UIInputBoxWnd::finish(bool ok) {
    // Kept alive until its action has run (the text is still readable there);
    // a box the action opens becomes current and stays.
    std::unique_ptr<UIInputBoxWnd> self;
    if (g_currentInput.get() == this) self = std::move(g_currentInput);
    const std::function<void()> action = ok ? m_okCallback : m_cancelCallback;
    if (action) action();
    // The window goes last because GetInputText asks the presenter for the text while a view
    // exists.
    if (self && g_presenter != nullptr) g_presenter->CloseInput(*self);
}
