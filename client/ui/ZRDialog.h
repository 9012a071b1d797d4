#pragma once
// The dialog service, a child of the UI service: opens the current message box
// and input box, and draws them as toolkit windows of the package
// "对话框-电脑端" on the UI root.
#include <cstdint>
#include <string>

#include "core/ZRService.h"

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

    // The toolkit presenter of the boxes (installed by the scene service).
    static void InstallPresenter();
    static void RemovePresenter();
};
