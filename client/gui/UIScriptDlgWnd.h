#pragma once
// A server-script dialog window, in the least form the main screen's registry
// needs: the identity fields it keys, compares and closes by. Building the
// window from its package component, its controls and markup come with the
// script-dialog window itself.
#include <cstdint>
#include <string>

#include "fairygui/Window.h"

class UIScriptDlgWnd : public fairygui::Window {
public:
    // Toolkit tag of every script dialog; item tips compare with it when a
    // window closes.
    static constexpr int kTag = 24;
    // Shop mode of a window that is no shop.
    static constexpr uint8_t kShopModeNone = 5;

    UIScriptDlgWnd();
    static UIScriptDlgWnd* create();

    // Per-frame work; the main screen calls it once per frame.
    void Update(float dt) override;
    // Local close: hides and detaches the window without telling the server.
    void Close();

    uint64_t m_nDlgId = 0;
    // Layout name ("Normal", a shop layout or a component name); the registry compares it.
    std::string m_strName;
    // Kind as the server sent it.
    std::string m_strKind;
    uint8_t m_nShopMode = kShopModeNone;
    // Merchant id of the merchant description; non-zero marks a merchant dialog.
    uint64_t m_nMerchantId = 0;
};
