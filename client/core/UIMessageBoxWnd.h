#pragma once
// The modal message box and input box of the game screens. The client keeps one
// current box of each kind; opening a new one closes the previous one first
// without running its actions. The windows themselves are drawn by a presenter
// that the UI layer installs at start-up (the toolkit box of the dialog
// package); without one the box is only recorded (text, type, actions), which
// is what the services below the UI need.
#include <cstdint>
#include <functional>
#include <string>

class UIMessageBoxWnd;
class UIInputBoxWnd;

// Number of message and input boxes currently shown in the scene; readers
// leave keyboard and touch input alone while it is above 0. Main thread.
extern int32_t g_nModalBoxCount;

// Filled in by the UI layer: shows and removes the boxes' windows, and calls the
// script functions a box names.
class IMessageBoxPresenter {
public:
    virtual ~IMessageBoxPresenter() = default;
    // False when the box could not be shown (no UI root: the platform box said
    // so; a window that did not build is gone again): the caller gets no box.
    virtual bool Show(UIMessageBoxWnd& box) = 0;
    virtual void Close(UIMessageBoxWnd& box) = 0;
    virtual bool ShowInput(UIInputBoxWnd& box) = 0;
    virtual void CloseInput(UIInputBoxWnd& box) = 0;
    // The text typed into a shown input box.
    virtual std::string InputText(const UIInputBoxWnd& box) = 0;
    virtual void CallLuaFunction(const std::string& name) = 0;
    // Clears the main screen's held keys (when it exists).
    virtual void ClearPressedKeys() = 0;
};

class UIMessageBoxWnd {
public:
    // Types: 10 OK, 11 OK and Cancel, 12 Agree and Refuse, 13 Close only.
    static constexpr int32_t kTypeOk = 10;
    static constexpr int32_t kTypeOkCancel = 11;
    static constexpr int32_t kTypeAgreeRefuse = 12;
    static constexpr int32_t kTypeCloseOnly = 13;

    // Closes the current box, opens a new one and makes it current; null (and no
    // current box) when the presenter cannot show it. Main thread.
    static UIMessageBoxWnd* createByType(const std::string& text, int32_t type);
    // The current box, or null.
    static UIMessageBoxWnd* GetCurrent();
    // Closes the current box (if any, none of its actions run) and forgets it.
    static void CloseCurrent();
    static void SetPresenter(IMessageBoxPresenter* presenter);
    static IMessageBoxPresenter* GetPresenter();

    const std::string& GetText() const { return m_strText; }
    int32_t GetType() const { return m_nType; }

    // The first action (OK, Agree) and the second (Cancel, Refuse): the current
    // slot is cleared, the callable runs, the named script function is called,
    // and the box goes. A box opened by the callable stays current.
    void onClickOK();
    void onClickCancel();
    // Confirms the box as its first button would (Enter in the scene update).
    void confirm() { onClickOK(); }

    std::function<void()> m_okCallback;
    std::function<void()> m_cancelCallback;
    std::string m_strOkLuaFunc;
    std::string m_strCancelLuaFunc;
    // Owned by the presenter (its window), null without one.
    void* m_pView = nullptr;

private:
    UIMessageBoxWnd(const std::string& text, int32_t type) : m_strText(text), m_nType(type) {}
    void finish(bool ok);
    std::string m_strText;
    int32_t m_nType;
};

class UIInputBoxWnd {
public:
    // Type 0 is the single-line box; type 2 opens none (ZRDialog).
    static UIInputBoxWnd* create(const std::string& prompt, const std::string& defaultText, int32_t type);
    static UIInputBoxWnd* GetCurrent();
    static void CloseCurrent();

    const std::string& GetPrompt() const { return m_strPrompt; }
    int32_t GetType() const { return m_nType; }
    // The text typed so far (the default text until the user types).
    std::string GetInputText() const;
    void SetInputText(const std::string& text) { m_strText = text; }
    // The text the box was opened with (what the presenter shows first).
    const std::string& GetDefaultText() const { return m_strText; }
    // The submit action and a text tag that goes with it.
    void SetCallback(const std::function<void()>& callback, const std::string& tag);
    void SetCancelCallback(const std::function<void()>& callback, const std::string& tag);

    // Run the action, then the box goes and the current slot is cleared.
    void onClickOK();
    void onClickCancel();

    std::function<void()> m_okCallback;
    std::function<void()> m_cancelCallback;
    std::string m_strOkEventKey;
    std::string m_strCancelEventKey;
    void* m_pView = nullptr;

private:
    UIInputBoxWnd(const std::string& prompt, const std::string& text, int32_t type)
        : m_strPrompt(prompt), m_strText(text), m_nType(type) {}
    void finish(bool ok);
    std::string m_strPrompt;
    std::string m_strText;
    int32_t m_nType;
};
