#include "ui/ZRDialog.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCMessageBox.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "script/ZRScript.h"
#include "ui/UiHost.h"

namespace {

constexpr char kDialogPackage[] = "对话框-电脑端";
constexpr int kMessageBoxOrder = 100003;
constexpr int kInputBoxOrder = 100001;

void Centre(fairygui::GObject* object, fairygui::GObject* within) {
    if (object == nullptr || within == nullptr) return;
    object->setPosition(static_cast<float>(static_cast<int>((within->getWidth() - object->getWidth()) * 0.5f)),
                        static_cast<float>(static_cast<int>((within->getHeight() - object->getHeight()) * 0.5f)));
}

void OnClick(fairygui::GObject* object, const std::function<void()>& action) {
    if (object == nullptr) return;
    object->addEventListener(fairygui::UIEventType::Click, [action](fairygui::EventContext*) { action(); });
}

// The box window: a component on the root holding the package's content.
fairygui::GComponent* MakeWindow(const char* name, const char* resource, int order, bool draggable) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return nullptr;
    fairygui::GComponent* window = fairygui::GComponent::create();
    if (window == nullptr) return nullptr;
    window->name = name;
    window->setSortingOrder(order);
    window->setSize(root->getWidth(), root->getHeight());
    if (fairygui::GObject* content = fairygui::UIPackage::createObject(kDialogPackage, resource)) {
        content->name = "content";
        window->addChild(content);
        content->setDraggable(draggable);
        Centre(content, window);
    }
    root->addChild(window);
    window->retain();
    ++g_nModalBoxCount;
    return window;
}

void DropWindow(void*& view) {
    auto* window = static_cast<fairygui::GComponent*>(view);
    view = nullptr;
    if (window == nullptr) return;
    window->removeFromParent();
    --g_nModalBoxCount;
    // A box may go from inside its own button's click: freed after the frame.
    window->autorelease();
}

fairygui::GComponent* Content(void* view) {
    auto* window = static_cast<fairygui::GComponent*>(view);
    return window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
}

class ToolkitPresenter : public IMessageBoxPresenter {
public:
    void Show(UIMessageBoxWnd& box) override {
        if (fairygui::GRoot::getInstance() == nullptr) {
            cocos2d::MessageBox("UIMessageBoxWnd::createByType: UIRoot为空", "提示");
            return;
        }
        box.m_pView = MakeWindow("UIMessageBoxWnd", "对话框", kMessageBoxOrder, true);
        fairygui::GComponent* content = Content(box.m_pView);
        if (content == nullptr) return;
        static const char* const kPanels[] = {"WaitText", "Ensure", "Cancel", "Agree"};
        for (const char* panel : kPanels)
            if (fairygui::GObject* p = content->getChild(panel)) p->setVisible(false);
        const char* panelName = nullptr;
        switch (box.GetType()) {
            case 10: panelName = "Ensure"; break;
            case 11: panelName = "Cancel"; break;
            case 12: panelName = "Agree"; break;
            case 13: panelName = "WaitText"; break;
            default: return;
        }
        auto* panel = dynamic_cast<fairygui::GComponent*>(content->getChild(panelName));
        if (panel == nullptr) return;
        panel->setVisible(true);
        // The text keeps its line breaks as the game markup's break character.
        std::string text = box.GetText();
        for (char& c : text)
            if (c == '\n') c = '\\';
        if (box.GetType() == 13) {
            panel->setText(box.GetText());
            if (fairygui::GObject* close = panel->getChild("Btn_Close")) close->setVisible(false);
            return;
        }
        if (auto* holder = dynamic_cast<fairygui::GComponent*>(panel->getChild("Content"))) {
            if (fairygui::GObject* field = holder->getChild("Content")) field->setText(box.GetText());
        }
        UIMessageBoxWnd* target = &box;
        const bool agree = box.GetType() == 12;
        OnClick(panel->getChild(agree ? "Btn_Agree" : "Btn_OK"), [target] { Click(target, true); });
        OnClick(panel->getChild(agree ? "Btn_Refuse" : "Btn_Cancel"), [target] { Click(target, false); });
    }
    void Close(UIMessageBoxWnd& box) override { DropWindow(box.m_pView); }

    void ShowInput(UIInputBoxWnd& box) override {
        if (fairygui::GRoot::getInstance() == nullptr) return;
        box.m_pView = MakeWindow("UIInputBoxWnd", "输入框", kInputBoxOrder, false);
        fairygui::GComponent* content = Content(box.m_pView);
        if (content == nullptr) return;
        for (const char* name : {"Input", "MultiInput"})
            if (fairygui::GObject* p = content->getChild(name)) p->setVisible(false);
        auto* panel = dynamic_cast<fairygui::GComponent*>(content->getChild(box.GetType() == 0 ? "Input" : "MultiInput"));
        if (panel == nullptr) return;
        panel->setVisible(true);
        panel->setText(box.GetPrompt());
        if (fairygui::GObject* input = panel->getChild("Content")) input->setText(box.GetDefaultText());
        UIInputBoxWnd* target = &box;
        OnClick(panel->getChild("Btn_OK"), [target] {
            if (UIInputBoxWnd::GetCurrent() == target) target->onClickOK();
        });
        OnClick(panel->getChild("Btn_Cancel"), [target] {
            if (UIInputBoxWnd::GetCurrent() == target) target->onClickCancel();
        });
    }
    void CloseInput(UIInputBoxWnd& box) override { DropWindow(box.m_pView); }
    std::string InputText(const UIInputBoxWnd& box) override {
        fairygui::GComponent* content = Content(box.m_pView);
        auto* panel = content != nullptr
                          ? dynamic_cast<fairygui::GComponent*>(content->getChild(box.GetType() == 0 ? "Input" : "MultiInput"))
                          : nullptr;
        fairygui::GObject* input = panel != nullptr ? panel->getChild("Content") : nullptr;
        return input != nullptr ? input->getText() : std::string();
    }
    void CallLuaFunction(const std::string& name) override { ZRScript::CallGlobal(name.c_str(), 0, [] {}); }
    void ClearPressedKeys() override {
        if (UiHost* host = GetUiHost()) host->ClearPressedKeys();
    }

private:
    // Only the current box acts: a box that was replaced is already gone.
    static void Click(UIMessageBoxWnd* box, bool ok) {
        if (UIMessageBoxWnd::GetCurrent() != box) return;
        if (ok)
            box->onClickOK();
        else
            box->onClickCancel();
    }
};

ToolkitPresenter g_presenter;

bool SceneRunning() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

}  // namespace

ZRDialog::ZRDialog(ZRService* parent) : ZRService(parent) {}
ZRDialog::~ZRDialog() = default;

UIMessageBoxWnd* ZRDialog::ShowMessageBox(const std::string& text, int32_t type, const std::string& title) {
    (void)title;
    UIMessageBoxWnd::CloseCurrent();
    if (!SceneRunning() || type == 14 || text.empty()) return nullptr;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, type);
    if (box != nullptr) {
        if (UiHost* host = GetUiHost()) host->ClearPressedKeys();
    }
    return box;
}

UIInputBoxWnd* ZRDialog::ShowInputBox(const std::string& prompt, int32_t type, const std::string& text) {
    UIInputBoxWnd::CloseCurrent();
    if (!SceneRunning() || type == 2) return nullptr;
    UIInputBoxWnd* box = UIInputBoxWnd::create(prompt, text, type);
    if (box != nullptr) {
        if (UiHost* host = GetUiHost()) host->ClearPressedKeys();
    }
    return box;
}

void ZRDialog::InstallPresenter() { UIMessageBoxWnd::SetPresenter(&g_presenter); }

void ZRDialog::RemovePresenter() {
    if (UIMessageBoxWnd::GetPresenter() == &g_presenter) UIMessageBoxWnd::SetPresenter(nullptr);
}
