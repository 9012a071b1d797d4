// Opening of the server's script dialogs and the pet window, the main
// module's side of the dialog open message.
#include <string>

#include "core/ZRLog.h"
#include "engine/CCDirector.h"
#include "fairygui/GGraph.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "ui/ZRMarkup.h"

namespace {
constexpr char kPetWindowName[] = "宠物";
constexpr float kPlainWidth = 360;
constexpr float kPlainHeight = 200;

// The layout's component from the dialog package, else a plain dark panel.
fairygui::GComponent* MakeContent(const std::string& layout) {
    fairygui::GObject* made = fairygui::UIPackage::createObject(UIMainModule::kScriptDlgPackage, layout);
    if (auto* component = dynamic_cast<fairygui::GComponent*>(made)) return component;
    fairygui::GComponent* plain = fairygui::GComponent::create();
    if (plain == nullptr) return nullptr;
    plain->setSize(kPlainWidth, kPlainHeight);
    if (fairygui::GGraph* back = fairygui::GGraph::create()) {
        back->drawRect(kPlainWidth, kPlainHeight, 1, cocos2d::Color4F(0.8f, 0.7f, 0.4f, 1.f),
                       cocos2d::Color4F(0.1f, 0.08f, 0.05f, 0.9f));
        back->setTouchable(false);
        plain->addChild(back);
    }
    return plain;
}

void Present(fairygui::Window* wnd) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr || wnd->isShowing()) return;
    root->showWindow(wnd);
    wnd->center();
}
}  // namespace

UIScriptDlgWnd* UIMainModule::OpenScriptDlg(const ScriptDlgParam& param) {
    UIScriptDlgWnd* wnd = GetSCriptDlgByIdAndName(param.nDlgId, param.strName);
    if (wnd != nullptr) {
        wnd->ResetControls();
        wnd->ApplyParam(param);
    } else {
        wnd = UIScriptDlgWnd::create();
        fairygui::GComponent* content = wnd != nullptr ? MakeContent(param.strName) : nullptr;
        if (content == nullptr) {
            ZRLOG("SCRIPT", "脚本对话框：%s(%s) 创建失败！", param.strName.c_str(), std::to_string(param.nDlgId).c_str());
            return nullptr;
        }
        wnd->ApplyParam(param);
        wnd->setContentPane(content);
        wnd->name = param.strName;
        RegisterScriptDlg(wnd, param.strKind);
    }
    // The open text stands in the pane until the markup layout takes it over.
    fairygui::GComponent* pane = wnd->getContentPane();
    auto* text = pane != nullptr ? dynamic_cast<fairygui::GRichTextField*>(pane->getChild("__markup")) : nullptr;
    if (pane != nullptr && text == nullptr && (text = fairygui::GRichTextField::create()) != nullptr) {
        text->name = "__markup";
        text->setPosition(12, 12);
        text->setSize(pane->getWidth() - 24, pane->getHeight() - 24);
        text->getTextFormat()->color = cocos2d::Color3B::WHITE;
        text->applyTextFormat();
        text->setTouchable(false);
        pane->addChild(text);
    }
    if (text != nullptr) text->setText(BuildRichTextFromMarkup(param.strMarkup, true));
    Present(wnd);
    return wnd;
}

void UIMainModule::ShowPetWindow() {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return;
    auto* wnd = dynamic_cast<fairygui::Window*>(root->getChild(kPetWindowName));
    if (wnd == nullptr) {
        wnd = fairygui::Window::create();
        if (wnd == nullptr) return;
        wnd->name = kPetWindowName;
        wnd->setContentPane(MakeContent(kPetWindowName));
    }
    Present(wnd);
}
