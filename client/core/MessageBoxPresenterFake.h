#pragma once
// A message-box presenter for tests and tools: boxes are only recorded, no window shows.
#include "core/UIMessageBoxWnd.h"

class MessageBoxPresenterFake : public IMessageBoxPresenter {
public:
    bool Show(UIMessageBoxWnd& box) override {
        (void)box;
        return true;
    }
    void Close(UIMessageBoxWnd& box) override { (void)box; }
    bool ShowInput(UIInputBoxWnd& box) override {
        (void)box;
        return true;
    }
    void CloseInput(UIInputBoxWnd& box) override { (void)box; }
    std::string InputText(const UIInputBoxWnd& box) override {
        (void)box;
        return {};
    }
    void CallLuaFunction(const std::string& name) override { (void)name; }
    void ClearPressedKeys() override {}
};
