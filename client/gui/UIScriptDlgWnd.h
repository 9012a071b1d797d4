#pragma once
// A server-script dialog window, in the least form the main screen's registry
// and the scene's dialog messages need: the identity fields it keys, compares
// and closes by, the opening parameters, and the tables of named controls
// the server's control messages address. Building the window from its package
// component, the markup layout and the item slots come with the script-dialog
// window itself.
#include <cstdint>
#include <map>
#include <string>

#include "fairygui/Window.h"

namespace fairygui {
class GButton;
class GTextField;
}  // namespace fairygui

// What the open message hands to the main module. Strings are owned copies:
// the dialog must not keep views into a message that is freed after the
// handler returns.
struct ScriptDlgParam {
    int32_t nAlignType = 0;
    int32_t nMode = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nOffsetX = 0;
    int32_t nOffsetY = 0;
    uint64_t nDlgId = 0;
    std::string strKind;
    std::string strName;
    std::string strMarkup;
};

class UIScriptDlgWnd : public fairygui::Window {
public:
    // Toolkit tag of every script dialog; item tips compare with it when a
    // window closes.
    static constexpr int kTag = 24;
    // Shop mode of a window that is no shop.
    static constexpr uint8_t kShopModeNone = 5;

    UIScriptDlgWnd();
    ~UIScriptDlgWnd() override;
    static UIScriptDlgWnd* create();

    // Per-frame work; the main screen calls it once per frame.
    void Update(float dt) override;
    // Local close: hides and detaches the window without telling the server.
    void Close();

    // Takes the opening parameters (a reused window forgets its controls).
    void ApplyParam(const ScriptDlgParam& param);
    void ResetControls();

    // ---- named controls (every operation does nothing for an unknown name) ----
    // Alignment 0..8: horizontal value / 3, vertical value mod 3.
    void CreateText(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height, int32_t align,
                    bool multiLine, bool rich);
    void SetText(const std::string& name, const std::string& markup);
    void SetTextColor(const std::string& name, int32_t colourIndex);
    void SetTextRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    // Size above 0 turns the outline on, otherwise off; the colour is kept either way.
    void SetTextOutLineColor(const std::string& name, int32_t size, int32_t colourIndex);
    void SetTextOutLineRGB(const std::string& name, int32_t size, uint8_t r, uint8_t g, uint8_t b);
    void SetTextFontSize(const std::string& name, int32_t size);
    void CreateButton(const std::string& name, const std::string& title, int32_t x, int32_t y);
    void CreateOkBox(const std::string& name, const std::string& title, int32_t x, int32_t y,
                     const std::string& extra);
    // The button child of that name in the content pane loses its table entries and goes.
    void RemoveButton(const std::string& childName, const std::string& controlName);
    void SetBtnTitle(const std::string& name, const std::string& title);
    void SetBtnTitleColor(const std::string& name, int32_t colourIndex);
    void SetBtnTitleRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    void SetBtnTitleFontSize(const std::string& name, int32_t size);
    void SetBtnSelected(const std::string& name, bool selected);
    void SetBtnEnabled(const std::string& name, bool enabled);
    void SetVisible(const std::string& name, bool visible);
    void SetPosition(const std::string& name, int32_t x, int32_t y);
    void SetProgress(const std::string& name, int32_t value);
    void SetControllerSelectedIndex(const std::string& name, int32_t index, bool notify);
    void SetListSelectedIndex(const std::string& name, int32_t index);
    // A click on a common button answers the script with the button's name.
    void onBtnClick(const std::string& name);

    uint64_t m_nDlgId = 0;
    // Layout name ("Normal", a shop layout or a component name); the registry compares it.
    std::string m_strName;
    // Kind as the server sent it.
    std::string m_strKind;
    // The dialog markup as the open message carried it.
    std::string m_strMarkup;
    uint8_t m_nShopMode = kShopModeNone;
    // Merchant id of the merchant description; non-zero marks a merchant dialog.
    uint64_t m_nMerchantId = 0;
    int32_t m_nAlignType = 4;
    int32_t m_nMode = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;

    // Tables of named controls; each holds a reference on its control.
    std::map<std::string, fairygui::GTextField*> m_mapTexts;
    std::map<std::string, fairygui::GButton*> m_mapButtons;
    std::map<std::string, fairygui::GButton*> m_mapOkBoxes;
    // The extra text of each OK box, as the server sent it.
    std::map<std::string, std::string> m_mapOkBoxExtra;

private:
    fairygui::GObject* FindControl(const std::string& name) const;
    fairygui::GButton* FindButton(const std::string& name) const;
    fairygui::GComponent* Pane();
};
