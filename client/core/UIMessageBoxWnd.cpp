#include "core/UIMessageBoxWnd.h"

#include <memory>

namespace {
std::unique_ptr<UIMessageBoxWnd> g_current;
IMessageBoxPresenter* g_presenter = nullptr;
}  // namespace

UIMessageBoxWnd* UIMessageBoxWnd::createByType(const std::string& text, int32_t type) {
    CloseCurrent();
    g_current.reset(new UIMessageBoxWnd(text, type));
    if (g_presenter != nullptr) g_presenter->Show(*g_current);
    return g_current.get();
}

UIMessageBoxWnd* UIMessageBoxWnd::GetCurrent() { return g_current.get(); }

void UIMessageBoxWnd::CloseCurrent() {
    if (!g_current) return;
    if (g_presenter != nullptr) g_presenter->Close(*g_current);
    g_current.reset();
}

void UIMessageBoxWnd::SetPresenter(IMessageBoxPresenter* presenter) { g_presenter = presenter; }
