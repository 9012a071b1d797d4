// The script dialog's named controls: texts, buttons and the OK box made by
// the server's control messages, and the operations that look them up.
#include <algorithm>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/UIEventType.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtocol.h"
#include "ui/ZRMarkup.h"

namespace {

constexpr char kTitleChild[] = "title";

// The text a control shows: a text itself, or a button's title field.
fairygui::GTextField* TextOf(fairygui::GObject* control) {
    if (auto* text = dynamic_cast<fairygui::GTextField*>(control)) return text;
    if (auto* button = dynamic_cast<fairygui::GButton*>(control))
        return dynamic_cast<fairygui::GTextField*>(button->getChild(kTitleChild));
    return nullptr;
}

void ApplyColour(fairygui::GTextField* text, const cocos2d::Color3B& colour) {
    if (text == nullptr) return;
    text->getTextFormat()->color = colour;
    text->applyTextFormat();
}

void ApplyOutline(fairygui::GTextField* text, int32_t size, const cocos2d::Color3B& colour) {
    if (text == nullptr) return;
    fairygui::TextFormat* format = text->getTextFormat();
    format->outlineColor = colour;
    if (size > 0) {
        format->outlineSize = size;
        format->enableEffect(fairygui::TextFormat::OUTLINE);
    } else {
        format->disableEffect(fairygui::TextFormat::OUTLINE);
    }
    text->applyTextFormat();
}

void ApplyFontSize(fairygui::GTextField* text, int32_t size) {
    if (text == nullptr || size <= 0) return;
    text->getTextFormat()->fontSize = static_cast<float>(size);
    text->applyTextFormat();
}

// A button with a plain title field of its own (no package layout).
fairygui::GButton* MakeButton(const std::string& name, const std::string& title, int32_t x, int32_t y) {
    fairygui::GButton* button = fairygui::GButton::create();
    if (button == nullptr) return nullptr;
    button->name = name;
    button->setSize(96, 24);
    button->setPosition(static_cast<float>(x), static_cast<float>(y));
    if (fairygui::GBasicTextField* field = fairygui::GBasicTextField::create()) {
        field->name = kTitleChild;
        field->getTextFormat()->color = cocos2d::Color3B::WHITE;
        field->applyTextFormat();
        field->setText(title);
        field->setTouchable(false);
        button->addChild(field);
    }
    button->setTitle(title);
    return button;
}

}  // namespace

fairygui::GComponent* UIScriptDlgWnd::Pane() {
    fairygui::GComponent* pane = getContentPane();
    return pane != nullptr ? pane : this;
}

fairygui::GObject* UIScriptDlgWnd::FindControl(const std::string& name) const {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) return it->second;
    if (auto* button = FindButton(name)) return button;
    fairygui::GComponent* pane = getContentPane();
    return pane != nullptr ? pane->getChild(name) : nullptr;
}

fairygui::GButton* UIScriptDlgWnd::FindButton(const std::string& name) const {
    if (auto it = m_mapButtons.find(name); it != m_mapButtons.end()) return it->second;
    if (auto it = m_mapOkBoxes.find(name); it != m_mapOkBoxes.end()) return it->second;
    return nullptr;
}

void UIScriptDlgWnd::CreateText(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t align, bool multiLine, bool rich) {
    if (m_mapTexts.count(name) != 0) return;
    fairygui::GTextField* text = nullptr;
    if (rich)
        text = fairygui::GRichTextField::create();
    else
        text = fairygui::GBasicTextField::create();
    if (text == nullptr) return;
    text->name = name;
    text->setSingleLine(!multiLine);
    text->setAutoSize(fairygui::AUTOSIZE_NONE);
    text->setSize(static_cast<float>(width), static_cast<float>(height));
    text->setPosition(static_cast<float>(x), static_cast<float>(y));
    fairygui::TextFormat* format = text->getTextFormat();
    format->color = cocos2d::Color3B::WHITE;
    format->align = std::clamp(align, 0, 8) / 3;
    format->verticalAlign = std::clamp(align, 0, 8) % 3;
    text->applyTextFormat();
    text->retain();
    m_mapTexts.emplace(name, text);
    Pane()->addChild(text);
}

void UIScriptDlgWnd::SetText(const std::string& name, const std::string& markup) {
    auto it = m_mapTexts.find(name);
    if (it == m_mapTexts.end()) return;
    if (dynamic_cast<fairygui::GRichTextField*>(it->second) != nullptr)
        it->second->setText(BuildRichTextFromMarkup(markup, true));
    else
        it->second->setText(markup);
}

void UIScriptDlgWnd::SetTextColor(const std::string& name, int32_t colourIndex) {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end())
        ApplyColour(it->second, ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)));
}

void UIScriptDlgWnd::SetTextRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) ApplyColour(it->second, cocos2d::Color3B(r, g, b));
}

void UIScriptDlgWnd::SetTextOutLineColor(const std::string& name, int32_t size, int32_t colourIndex) {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end())
        ApplyOutline(it->second, size, ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)));
}

void UIScriptDlgWnd::SetTextOutLineRGB(const std::string& name, int32_t size, uint8_t r, uint8_t g, uint8_t b) {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end())
        ApplyOutline(it->second, size, cocos2d::Color3B(r, g, b));
}

void UIScriptDlgWnd::SetTextFontSize(const std::string& name, int32_t size) {
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) ApplyFontSize(it->second, size);
}

void UIScriptDlgWnd::CreateButton(const std::string& name, const std::string& title, int32_t x, int32_t y) {
    if (FindButton(name) != nullptr) return;
    fairygui::GButton* button = MakeButton(name, title, x, y);
    if (button == nullptr) return;
    button->retain();
    m_mapButtons.emplace(name, button);
    button->addEventListener(fairygui::UIEventType::Click, [this, name](fairygui::EventContext*) { onBtnClick(name); });
    Pane()->addChild(button);
}

void UIScriptDlgWnd::CreateOkBox(const std::string& name, const std::string& title, int32_t x, int32_t y,
                                 const std::string& extra) {
    if (FindButton(name) != nullptr) return;
    fairygui::GButton* box = MakeButton(name, title, x, y);
    if (box == nullptr) return;
    box->retain();
    m_mapOkBoxes.emplace(name, box);
    m_mapOkBoxExtra[name] = extra;
    box->addEventListener(fairygui::UIEventType::Click, [this, name](fairygui::EventContext*) { onBtnClick(name); });
    Pane()->addChild(box);
}

void UIScriptDlgWnd::RemoveButton(const std::string& childName, const std::string& controlName) {
    fairygui::GComponent* pane = Pane();
    auto* button = dynamic_cast<fairygui::GButton*>(pane->getChild(childName));
    if (button == nullptr) return;
    for (auto* table : {&m_mapButtons, &m_mapOkBoxes}) {
        auto it = table->find(controlName);
        if (it == table->end()) continue;
        fairygui::GButton* held = it->second;
        table->erase(it);
        if (held != button) held->removeFromParent();
        held->release();
    }
    m_mapOkBoxExtra.erase(controlName);
    button->removeFromParent();
}

void UIScriptDlgWnd::SetBtnTitle(const std::string& name, const std::string& title) {
    fairygui::GButton* button = FindButton(name);
    if (button == nullptr) return;
    button->setTitle(title);
    if (fairygui::GTextField* field = TextOf(button)) field->setText(title);
}

void UIScriptDlgWnd::SetBtnTitleColor(const std::string& name, int32_t colourIndex) {
    if (fairygui::GButton* button = FindButton(name))
        ApplyColour(TextOf(button), ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)));
}

void UIScriptDlgWnd::SetBtnTitleRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    if (fairygui::GButton* button = FindButton(name)) ApplyColour(TextOf(button), cocos2d::Color3B(r, g, b));
}

void UIScriptDlgWnd::SetBtnTitleFontSize(const std::string& name, int32_t size) {
    if (fairygui::GButton* button = FindButton(name)) ApplyFontSize(TextOf(button), size);
}

void UIScriptDlgWnd::SetBtnSelected(const std::string& name, bool selected) {
    if (fairygui::GButton* button = FindButton(name)) button->setSelected(selected);
}

void UIScriptDlgWnd::SetBtnEnabled(const std::string& name, bool enabled) {
    if (fairygui::GButton* button = FindButton(name)) button->setEnabled(enabled);
}

void UIScriptDlgWnd::SetVisible(const std::string& name, bool visible) {
    if (fairygui::GObject* control = FindControl(name)) control->setVisible(visible);
}

void UIScriptDlgWnd::SetPosition(const std::string& name, int32_t x, int32_t y) {
    if (fairygui::GObject* control = FindControl(name))
        control->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void UIScriptDlgWnd::SetProgress(const std::string& name, int32_t value) {
    if (auto* bar = dynamic_cast<fairygui::GProgressBar*>(FindControl(name))) bar->setValue(value);
}

void UIScriptDlgWnd::SetControllerSelectedIndex(const std::string& name, int32_t index, bool notify) {
    fairygui::GController* controller = Pane()->getController(name);
    if (controller == nullptr || controller->getSelectedIndex() == index) return;
    controller->setSelectedIndex(index, notify);
}

void UIScriptDlgWnd::SetListSelectedIndex(const std::string& name, int32_t index) {
    if (auto* list = dynamic_cast<fairygui::GList*>(FindControl(name))) list->setSelectedIndex(index);
}

void UIScriptDlgWnd::onBtnClick(const std::string& name) {
    if (m_nMerchantId != 0 || g_pEngine == nullptr || g_pEngine->getProtocol() == nullptr) return;
    ScriptCommand command;
    command.dialogId = m_nDlgId;
    command.first = name;
    g_pEngine->getProtocol()->RunScriptCommand(command);
}
