#pragma once
// The modal message box of the game screens, in its least form: the client
// keeps one current box; opening a new one closes the previous one first.
// The window itself is drawn by a presenter that the UI layer installs at
// start-up; without one the box is only recorded (text and type), which is
// what the services below the UI need.
#include <cstdint>
#include <string>

class UIMessageBoxWnd;

// Filled in by the UI layer: shows and removes the box's window.
class IMessageBoxPresenter {
public:
    virtual ~IMessageBoxPresenter() = default;
    virtual void Show(UIMessageBoxWnd& box) = 0;
    virtual void Close(UIMessageBoxWnd& box) = 0;
};

class UIMessageBoxWnd {
public:
    // Types: 10 OK, 11 OK and Cancel, 12 Agree and Refuse, 13 Close only.
    static constexpr int32_t kTypeOk = 10;

    // Closes the current box, opens a new one and makes it current. Main thread.
    static UIMessageBoxWnd* createByType(const std::string& text, int32_t type);
    // The current box, or null.
    static UIMessageBoxWnd* GetCurrent();
    // Closes the current box (if any) and forgets it.
    static void CloseCurrent();
    static void SetPresenter(IMessageBoxPresenter* presenter);

    const std::string& GetText() const { return m_strText; }
    int32_t GetType() const { return m_nType; }

private:
    UIMessageBoxWnd(const std::string& text, int32_t type) : m_strText(text), m_nType(type) {}
    std::string m_strText;
    int32_t m_nType;
};
