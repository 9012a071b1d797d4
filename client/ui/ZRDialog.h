#pragma once
// The dialog service, a child of the UI service: opens the current message box
// and input box, and draws them as toolkit windows of the package
// "对话框-电脑端" on the UI root.
#include <cstdint>
#include <string>

#include "core/ZRService.h"

namespace fairygui {
class GComponent;
}

class UIMessageBoxWnd;
class UIInputBoxWnd;

class ZRDialog : public ZRService {
public:
    explicit ZRDialog(ZRService* parent = nullptr);
    ~ZRDialog() override;

    // Closes the current box; while a scene runs and the text is not empty and
    // the type is not 14, opens a new one (10 OK, 11 OK and Cancel, 12 Agree and
    // Refuse, 13 close only). The title is not used. The box or null.
    static UIMessageBoxWnd* ShowMessageBox(const std::string& text, int32_t type, const std::string& title = {});
    // Closes the current input box; while a scene runs and the type is not 2,
    // opens a new one (type 0 single line). The box or null.
    static UIInputBoxWnd* ShowInputBox(const std::string& prompt, int32_t type, const std::string& text);
    // A single-line box whose field takes the digits 0 to 9 only.
    static UIInputBoxWnd* ShowNumberInputBox(const std::string& prompt, const std::string& text);

    // The boxes' skin picture behind the panel in use (hides the panel's first
    // child); nothing without a skin library or its picture. The input box puts
    // it in through the client's sprite drawing (no screen blending).
    static void ApplyDialogSkin(fairygui::GComponent* panel, bool inputBox = false);

    // The toolkit presenter of the boxes (installed by the scene service).
    static void InstallPresenter();
    static void RemovePresenter();
};
