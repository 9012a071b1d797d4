/*
 * Puts message and input boxes on the screen with the toolkit and lays a skin image behind them.
 * ShowMessageBox and ShowInputBox close the box already open, then may create a new one; the
 * installed presenter builds its window, fills the panel that matches the box type and wires the
 * buttons. The presenter keeps no state of its own: the window is held in the box's m_pView, and
 * later steps find the panels from there by name. Listeners hold plain box pointers and compare
 * them with the current box before using them.
 */
#include "ui/ZRDialog.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCMessageBox.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "engine/CCScheduler.h"
#include "engine/CCSprite.h"
#include "fairygui/FUIInput.h"
#include "fairygui/InputEvent.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIPackage.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "script/EventToLua.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "ui/UiHost.h"
#include "ui/ZRMarkup.h"

namespace {

constexpr char kDialogPackage[] = "对话框-电脑端";
// A message box sorts above an input box, so it stays in front when both are open.
constexpr int kMessageBoxOrder = 100003;
constexpr int kInputBoxOrder = 100001;

// Positions are cut to whole units: a width of 301 within 1024 leaves 723, half of that is 361.5,
// and the object goes to 361.
void Centre(fairygui::GObject* object, fairygui::GObject* within) {
    if (object == nullptr || within == nullptr) return;
    object->setPosition(static_cast<float>(static_cast<int>((within->getWidth() - object->getWidth()) * 0.5f)),
                        static_cast<float>(static_cast<int>((within->getHeight() - object->getHeight()) * 0.5f)));
}

// A missing object is skipped, so callers can pass the result of getChild() directly for buttons
// that a panel may not have. The action is copied into the listener and must not refer to locals
// of the caller.
void OnClick(fairygui::GObject* object, const std::function<void()>& action) {
    if (object == nullptr) return;
    object->addEventListener(fairygui::UIEventType::Click, [action](fairygui::EventContext*) { action(); });
}

// The box window: a component on the root holding the package's content.
fairygui::GComponent* MakeWindow(const char* name, const char* resource, int order, bool draggable) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return nullptr;
    // The window covers the whole root, with the content centred inside it. If the package has no
    // such content, the empty window is still returned and counted; Content() then gives nullptr
    // and the layout steps end early.
    fairygui::GComponent* window = fairygui::GComponent::create();
    if (window == nullptr) return nullptr;
    window->name = name;
    window->setSortingOrder(order);
    window->setSize(root->getWidth(), root->getHeight());
    if (fairygui::GObject* content = fairygui::UIPackage::createObject(kDialogPackage, resource)) {
        // Content() looks the child up by this name, so the two have to agree.
        content->name = "content";
        window->addChild(content);
        content->setDraggable(draggable);
        Centre(content, window);
    }
    root->addChild(window);
    // This reference belongs to the box's m_pView and is given back in DropWindow(). The count
    // raised next is lowered there too, so a window made here has to be closed that way to keep it
    // right.
    window->retain();
    ++g_nModalBoxCount;
    return window;
}

void DropWindow(void*& view) {
    auto* window = static_cast<fairygui::GComponent*>(view);
    // Cleared before anything else, so a second call finds nullptr and returns without lowering
    // the count again.
    view = nullptr;
    if (window == nullptr) return;
    window->removeFromParent();
    --g_nModalBoxCount;
    // A box may go from inside its own button's click: freed after the frame.
    window->autorelease();
}

// Casting nullptr gives nullptr, so a window without content and a content that is no component
// both end up as nullptr, the same as a box without a window.
fairygui::GComponent* Content(void* view) {
    auto* window = static_cast<fairygui::GComponent*>(view);
    return window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
}

class ToolkitPresenter : public IMessageBoxPresenter {
public:
    bool Show(UIMessageBoxWnd& box) override {
        if (fairygui::GRoot::getInstance() == nullptr) {
            cocos2d::MessageBox("UIMessageBoxWnd::createByType: UIRoot为空", "提示");
            return false;
        }
        // The view is stored before Layout() runs, since Layout() reads it from the box. Success
        // means that the window exists; a panel that cannot be found does not turn it into a
        // failure.
        box.m_pView = MakeWindow("UIMessageBoxWnd", "对话框", kMessageBoxOrder, true);
        if (box.m_pView == nullptr) return false;
        Layout(box);
        return true;
    }
    void Layout(UIMessageBoxWnd& box) {
        fairygui::GComponent* content = Content(box.m_pView);
        if (content == nullptr) return;
        static const char* const kPanels[] = {"WaitText", "Ensure", "Cancel", "Agree"};
        // The package content holds the panels of all box types, so they are hidden first and one
        // is shown again. A type outside 10 to 13 leaves the four hidden.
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
        // Line feeds become the game markup's break character before the
        // conversion (whose script form drops line feeds).
        std::string raw = box.GetText();
        // A text of two lines, a and b, thus becomes a, a backslash and b.
        for (char& c : raw)
            if (c == '\n') c = '\\';
        const std::string text = BuildRichTextFromMarkup(raw, true);
        // The waiting box has no holder for its text, so the panel itself takes it. It returns
        // before the buttons are wired: with its close button hidden too, this code gives the user
        // no way to close it.
        if (box.GetType() == 13) {
            panel->setText(text);
            if (fairygui::GObject* close = panel->getChild("Btn_Close")) close->setVisible(false);
            ZRDialog::ApplyDialogSkin(panel);
            return;
        }
        if (auto* holder = dynamic_cast<fairygui::GComponent*>(panel->getChild("Content"))) {
            if (fairygui::GObject* field = holder->getChild("Content")) field->setText(text);
        }
        // The box is captured as a plain pointer, which does not keep it alive. Click() therefore
        // compares it with the current box before touching it.
        UIMessageBoxWnd* target = &box;
        // Type 12 names its buttons Btn_Agree and Btn_Refuse; types 10 and 11 use Btn_OK and
        // Btn_Cancel. Both pairs lead to the same two calls on the box.
        const bool agree = box.GetType() == 12;
        OnClick(panel->getChild(agree ? "Btn_Agree" : "Btn_OK"), [target] { Click(target, true); });
        OnClick(panel->getChild(agree ? "Btn_Refuse" : "Btn_Cancel"), [target] { Click(target, false); });
        ZRDialog::ApplyDialogSkin(panel);
    }
    void Close(UIMessageBoxWnd& box) override { DropWindow(box.m_pView); }

    bool ShowInput(UIInputBoxWnd& box) override {
        if (fairygui::GRoot::getInstance() == nullptr) return false;
        box.m_pView = MakeWindow("UIInputBoxWnd", "输入框", kInputBoxOrder, false);
        if (box.m_pView == nullptr) return false;
        LayoutInput(box);
        return true;
    }
    void LayoutInput(UIInputBoxWnd& box) {
        fairygui::GComponent* content = Content(box.m_pView);
        if (content == nullptr) return;
        for (const char* name : {"Input", "MultiInput"})
            if (fairygui::GObject* p = content->getChild(name)) p->setVisible(false);
        // Type 0 takes the single Input panel, other types MultiInput. InputText() makes the same
        // choice, so a change here has to be made there as well, or the text would be read from
        // the hidden panel.
        auto* panel = dynamic_cast<fairygui::GComponent*>(content->getChild(box.GetType() == 0 ? "Input" : "MultiInput"));
        if (panel == nullptr) return;
        panel->setVisible(true);
        panel->setText(box.GetPrompt());
        fairygui::GObject* field = panel->getChild("Content");
        if (field != nullptr) field->setText(box.GetDefaultText());
        auto* input = dynamic_cast<fairygui::GTextInput*>(field);
        UIInputBoxWnd* target = &box;
        OnClick(panel->getChild("Btn_OK"), [target] { Confirm(target); });
        OnClick(panel->getChild("Btn_Cancel"), [target] {
            if (UIInputBoxWnd::GetCurrent() == target) target->onClickCancel();
        });
        ZRDialog::ApplyDialogSkin(panel, true);
        // Enter and keypad Enter released anywhere confirm the box.
        auto* window = static_cast<fairygui::GComponent*>(box.m_pView);
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
            root->addEventListener(
                fairygui::UIEventType::KeyUp,
                [target](fairygui::EventContext* context) {
                    // Without input data the code is -1, which matches neither key.
                    const int key = context->getInput() != nullptr ? context->getInput()->getKeyCode() : -1;
                    if (key == kKeyEnter || key == kKeyKeypadEnter) Confirm(target);
                },
                fairygui::EventTag(window));
        }
        // Return inside the field (the end of editing, action 3) confirms as well.
        // Tagged with the window: the box's close removes it, since the field lives
        // on until the frame ends and loses its focus to the next box's field then,
        // when the box it names is gone (and a new one may have its address).
        if (input != nullptr) {
            input->addEventListener(
                fairygui::UIEventType::Submit,
                [target](fairygui::EventContext* context) {
                    const cocos2d::Value& data = context->getDataValue();
                    if (data.getType() == cocos2d::Value::Type::INTEGER && data.asInt() == 3) Confirm(target);
                },
                fairygui::EventTag(window));
            // The field has the keyboard focus as soon as the box is shown.
            if (input->GetInput() != nullptr) input->GetInput()->activate();
        }
    }
    // The listeners are tagged with the window's address, so they have to go while m_pView still
    // holds it: DropWindow() clears the view and comes last. The key listener sits on the root,
    // which outlives the box, and would otherwise stay there.
    void CloseInput(UIInputBoxWnd& box) override {
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
            root->removeEventListener(fairygui::UIEventType::KeyDown, fairygui::EventTag(box.m_pView));
            root->removeEventListener(fairygui::UIEventType::KeyUp, fairygui::EventTag(box.m_pView));
        }
        if (fairygui::GComponent* content = Content(box.m_pView)) {
            // Both panels are searched, so the removal does not depend on the box type; a field
            // without the listener is simply passed over.
            for (const char* name : {"Input", "MultiInput"}) {
                auto* panel = dynamic_cast<fairygui::GComponent*>(content->getChild(name));
                if (fairygui::GObject* field = panel != nullptr ? panel->getChild("Content") : nullptr)
                    field->removeEventListener(fairygui::UIEventType::Submit, fairygui::EventTag(box.m_pView));
            }
        }
        // The script events of the box's actions go with it.
        for (const std::string* key : {&box.m_strOkEventKey, &box.m_strCancelEventKey})
            if (!key->empty()) EventToLua::getInstance()->removeEvent(*key);
        DropWindow(box.m_pView);
    }
    // Gives an empty string when the window, panel or field is missing. After CloseInput() that is
    // the case, so the text has to be read before the box is closed.
    std::string InputText(const UIInputBoxWnd& box) override {
        fairygui::GComponent* content = Content(box.m_pView);
        auto* panel = content != nullptr
                          ? dynamic_cast<fairygui::GComponent*>(content->getChild(box.GetType() == 0 ? "Input" : "MultiInput"))
                          : nullptr;
        fairygui::GObject* input = panel != nullptr ? panel->getChild("Content") : nullptr;
        return input != nullptr ? input->getText() : std::string();
    }
    // The global runs without arguments, hence the count of 0 and the empty callback.
    void CallLuaFunction(const std::string& name) override { ZRScript::CallGlobal(name.c_str(), 0, [] {}); }
    void ClearPressedKeys() override {
        if (UiHost* host = GetUiHost()) host->ClearPressedKeys();
    }

private:
    static constexpr int kKeyEnter = 164;
    static constexpr int kKeyKeypadEnter = 35;

    // One OK per press, whichever of the key release and the end of editing
    // comes first: the first one takes the box, the other finds none.
    static void Confirm(UIInputBoxWnd* box) {
        if (UIInputBoxWnd::GetCurrent() != box) return;
        box->onClickOK();
    }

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

// The engine pointer is tested first, so this may be asked before an engine exists.
bool SceneRunning() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

}  // namespace

ZRDialog::ZRDialog(ZRService* parent) : ZRService(parent) {}
ZRDialog::~ZRDialog() = default;

UIMessageBoxWnd* ZRDialog::ShowMessageBox(const std::string& text, int32_t type, const std::string& title) {
    (void)title;
    // Closing comes before the checks, so a call with type 14 or an empty text still takes the
    // open box away and returns nullptr. Callers have to expect nullptr, and pointers to the
    // earlier box must not be used after this.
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
    // Type 2 closes the open input box without opening another. An empty prompt is not refused
    // here, unlike the empty text of a message box.
    if (!SceneRunning() || type == 2) return nullptr;
    UIInputBoxWnd* box = UIInputBoxWnd::create(prompt, text, type);
    if (box != nullptr) {
        if (UiHost* host = GetUiHost()) host->ClearPressedKeys();
    }
    return box;
}

UIInputBoxWnd* ZRDialog::ShowNumberInputBox(const std::string& prompt, const std::string& text) {
    // Type 0 makes LayoutInput() show the Input panel, which is why the field is looked up there.
    // If it cannot be found, the box is returned all the same, without the keyboard type.
    UIInputBoxWnd* box = ShowInputBox(prompt, 0, text);
    if (box == nullptr) return nullptr;
    fairygui::GComponent* content = Content(box->m_pView);
    auto* panel = content != nullptr ? dynamic_cast<fairygui::GComponent*>(content->getChild("Input")) : nullptr;
    if (auto* input = panel != nullptr ? dynamic_cast<fairygui::GTextInput*>(panel->getChild("Content")) : nullptr)
        input->setKeyboardType(2);
    return box;
}

// Replaces a panel's own background with the image named in the settings. With no skin library
// set, or when the image cannot be had, it returns before hiding anything, and the package's look
// stays.
void ZRDialog::ApplyDialogSkin(fairygui::GComponent* panel, bool inputBox) {
    if (panel == nullptr || g_pEngine == nullptr) return;
    ZRSettings* settings = g_pEngine->getSettings();
    ZRRes* res = g_pEngine->getRes();
    if (settings == nullptr || res == nullptr || settings->m_strDialogSkinLib.empty()) return;
    ZRImagePkg* pkg = res->GetImagePkg(settings->m_strDialogSkinLib, 1);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(settings->m_nDialogSkinIndex) : nullptr;
    if (image == nullptr) return;
    // The first child is taken as the background. It is hidden, not removed, and its size still
    // serves to place the image.
    fairygui::GObject* first = panel->numChildren() > 0 ? panel->getChildAt(0) : nullptr;
    if (first != nullptr) first->setVisible(false);
    // Stamped so the image cache keeps it while the box shows it.
    image->m_lastUse = ZRRes::GetGameTick();
    const float firstWidth = first != nullptr ? first->getWidth() : 0.0f;
    const float firstHeight = first != nullptr ? first->getHeight() : 0.0f;
    // Centres the image on the background, as the upper left corner with y pointing up. A
    // background of 400 by 200 and an image of 300 by 120 give x = 200 - 150 = 50 and y = 60 + 100
    // = 160, so the image reaches from 50 to 350 and from 160 down to 40.
    const int x = static_cast<int>(firstWidth * 0.5f - static_cast<float>(image->m_width / 2));
    const int y = static_cast<int>(static_cast<float>(image->m_height / 2) + firstHeight * 0.5f);
    if (panel->displayObject() == nullptr || image->m_texture == nullptr) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return;
    // For input boxes DrawSpriteIntoNode() does the placing, and the order is changed just when it
    // returns a node. The -1 used in both branches draws the image behind the panel's other
    // children, so it does not cover text and buttons.
    if (inputBox) {
        if (DrawSpriteIntoNode(panel->displayObject(), x, y, sprite, false, false) != nullptr) sprite->setLocalZOrder(-1);
        return;
    }
    sprite->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Anchor (0, 1) is the upper left corner of the sprite, the point that x and y were worked out
    // for.
    sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
    sprite->setColor(cocos2d::Color3B::WHITE);
    panel->displayObject()->addChild(sprite);
    sprite->setLocalZOrder(-1);
}

void ZRDialog::InstallPresenter() { UIMessageBoxWnd::SetPresenter(&g_presenter); }

void ZRDialog::RemovePresenter() {
    // Clears the presenter just when it is still this one, so one that was installed later by
    // other code stays in place.
    if (UIMessageBoxWnd::GetPresenter() == &g_presenter) UIMessageBoxWnd::SetPresenter(nullptr);
}
