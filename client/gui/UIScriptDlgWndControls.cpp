// The script dialog's controls: the collectors that wire the component's
// controls, the controls made by code (buttons, loaders, image buttons,
// countdowns, inputs), the clicks and their replies, and the per-frame steps
// for links, drawn images, image buttons and countdowns.
#include <algorithm>
#include <cstdio>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCSprite.h"
#include "fairygui/FUIInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextInput.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "messages/MsgScriptDlg.h"
#include "play/ZRProtocol.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "core/ItemWindowHelpers.h"
#include "core/ZRStringHelper.h"
#include "res/ZRSpritePlacement.h"
#include "ui/UIItemComp.h"
#include "ui/ZRUIButton.h"
#include "ui/ZRUIUtil.h"

namespace {

// Button names starting with one of these prefixes, in any letter case, become item slots instead
// of plain buttons. CreateButton uses sizeof minus 1 to drop the terminating zero and reach the
// digits after the prefix.
constexpr char kDlgShowItemPrefix[] = "Btn_AKShowItem";
constexpr char kDlgItemBoxPrefix[] = "Btn_AKItemBox";
constexpr uint32_t kAutoColourStepMs = 500;

// A control's toolkit name: any letter case.
bool IsDlgCloseName(const std::string& name) { return EqualsNoCase(name, "Btn_AKClose") || EqualsNoCase(name, "closeButton"); }
// An image button's command: exactly these texts (any other is sent to the server).
bool IsDlgCloseCommand(const std::string& command) { return command == "Btn_AKClose" || command == "closeButton"; }

// Walks the tree below component: nodes of type T are handed to take and
// not entered; other components with children are entered.
template <class T, class Take>
void WalkDlgTree(fairygui::GComponent* component, Take take, bool skipLists = false) {
    // T is tested before anything else, so a match is taken but its own children stay unseen: a
    // button nested inside another button is not collected, nor a list inside a list.
    for (fairygui::GObject* child : GetComponentChildrenChecked(component)) {
        if (auto* wanted = dynamic_cast<T*>(child)) {
            take(wanted);
            continue;
        }
        // With skipLists set, buttons inside list rows are left alone. CollectButtons asks for
        // this, and CollectLists reports clicks on rows through the list itself.
        if (skipLists && dynamic_cast<fairygui::GList*>(child) != nullptr) continue;
        auto* inner = dynamic_cast<fairygui::GComponent*>(child);
        if (inner != nullptr && inner->numChildren() > 0) WalkDlgTree<T>(inner, take, skipLists);
    }
}

// The cursor in world coordinates: the engine's cursor, else the toolkit's
// last pointer position.
cocos2d::Vec2 DlgCursorWorld() {
    if (g_pEngine != nullptr) {
        const cocos2d::Vec2 c = g_pEngine->GetCursorPosition();
        return g_pEngine->GetCursorPos(c.x, c.y);
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    return root != nullptr ? root->getTouchPosition(-1) : cocos2d::Vec2::ZERO;
}

// Links, drawn images and image buttons all share this one tip window of the main module, so a tip
// shown later takes over from an earlier one.
void ShowDlgTip(const std::string& text) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || !main->m_tipsText) return;
    main->m_tipsText->Show(text);
    PlaceObjectNearCursor(main->m_tipsText->window());
}

// The hint of an input, a text tip of the item tip windows at the input's
// place on the screen (the dialog's frame step leaves those alone).
void ShowDlgTipAt(const std::string& text, fairygui::GObject* anchor) {
    ZRItem* items = ZRItem::GetInstance();
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (items == nullptr || root == nullptr) return;
    // The input's top-left corner goes from its own space to global space and then to root space,
    // since the tip is laid out in root coordinates.
    const cocos2d::Vec2 at = root->globalToLocal(anchor->localToGlobal(cocos2d::Vec2::ZERO));
    items->LayoutTipPanels(text, nullptr, nullptr, 0, at.x, at.y);
}

// Only the hover end of an image button calls this. The link and drawn-image steps never hide the
// tip themselves; they return whether the cursor is on something and leave the rest to their
// caller.
void HideDlgTip() {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr && main->m_tipsText) main->m_tipsText->Hide();
}

// Tip and hint texts pass through here before display: "a#b" becomes "a^b".
std::string HashToCaret(std::string text) {
    std::replace(text.begin(), text.end(), '#', '^');
    return text;
}

// GBK byte length of a UTF-8 text (a Chinese character counts 2).
size_t GbkLength(const std::string& text) { return Utf8ToGbk(text).size(); }

}  // namespace

// Controls are added to and looked up in the same component through this, so RemoveButton finds
// what CreateButton added whether or not the window has a content pane.
fairygui::GComponent* UIScriptDlgWnd::Pane() {
    fairygui::GComponent* pane = getContentPane();
    return pane != nullptr ? pane : this;
}

// ---------------------------------------------------------------- collectors

void UIScriptDlgWnd::CollectTexts(fairygui::GComponent* component) {
    // Rich texts are also text fields, so one walk finds both and the cast sorts them. Only rich
    // texts get a link listener. If two controls share a name, the one found later takes the table
    // entry.
    WalkDlgTree<fairygui::GTextField>(component, [this](fairygui::GTextField* text) {
        if (auto* rich = dynamic_cast<fairygui::GRichTextField*>(text)) {
            rich->addEventListener(fairygui::UIEventType::ClickLink, [this](fairygui::EventContext* e) {
                onUrlClick(e->getDataValue().asString());
            });
            m_mapRichTexts[rich->name] = rich;
        } else {
            m_mapTexts[text->name] = text;
        }
    });
}

void UIScriptDlgWnd::AddButtonByMode(fairygui::GButton* button) {
    // The copy is needed because the plain-button listener captures the name by value and reads it
    // long after this call has returned.
    const std::string name = button->name;
    switch (button->getMode()) {
        case fairygui::ButtonMode::RADIO:
            // Capturing the raw button is sound here because the listener is held by that same
            // button and cannot fire after the button is gone. The handler needs the button itself
            // to read its selected state.
            button->addEventListener(fairygui::UIEventType::Click,
                                     [this, button](fairygui::EventContext*) { onRadioClick(button); });
            m_mapRadioButtons[name] = button;
            break;
        case fairygui::ButtonMode::CHECK:
            button->addEventListener(fairygui::UIEventType::Click,
                                     [this, button](fairygui::EventContext*) { onCheckClick(button); });
            m_mapCheckButtons[name] = button;
            break;
        // A plain button has no state to report, so its click sends its name as a script command
        // through onBtnClick.
        default:
            button->addEventListener(fairygui::UIEventType::Click,
                                     [this, name](fairygui::EventContext*) { onBtnClick(name); });
            m_mapButtons[name] = button;
            break;
    }
}

void UIScriptDlgWnd::CollectButtons(fairygui::GComponent* component) {
    // The order of the tests matters: item prefixes come first, then the close names, and only
    // what is left is sorted by mode. A slot button therefore never gets the command listener of
    // AddButtonByMode, and its click is left to MakeItemSlot.
    WalkDlgTree<fairygui::GButton>(
        component,
        [this](fairygui::GButton* button) {
            const std::string& name = button->name;
            if (StartsWithNoCase(name, kDlgShowItemPrefix)) {
                MakeItemSlot(button, false, false, 0, false, std::string(), std::string(), {});
            } else if (StartsWithNoCase(name, kDlgItemBoxPrefix)) {
                MakeItemSlot(button, true, false, 0, false, std::string(), std::string(), {});
            } else if (IsDlgCloseName(name)) {
                // Hidden rather than skipped: the button still gets its listener and table entry,
                // so SetVisible can find it by name and show it later.
                if (m_merchantData.present != 0 && m_merchantData.closeButtons == 0) button->setVisible(false);
                // Sorting order 5 keeps the close button above the buttons made by CreateButton,
                // which use 2.
                button->setSortingOrder(5);
                // The close button closes the dialog locally and does not send its name as a
                // command, unlike the other plain buttons.
                button->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) { onCloseClick(); });
                m_mapButtons[name] = button;
            } else {
                AddButtonByMode(button);
            }
        },
        true);
}

// The listener hands over the list rather than the clicked row; onListItemClick then asks the list
// for its selected index.
void UIScriptDlgWnd::CollectLists(fairygui::GComponent* component) {
    WalkDlgTree<fairygui::GList>(component, [this](fairygui::GList* list) {
        list->addEventListener(fairygui::UIEventType::ClickItem,
                               [this, list](fairygui::EventContext*) { onListItemClick(list); });
        m_mapLists[list->name] = list;
    });
}

void UIScriptDlgWnd::CollectLoaders(fairygui::GComponent* component) {
    WalkDlgTree<fairygui::GLoader>(component, [this](fairygui::GLoader* loader) {
        loader->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {});
        m_mapLoaders[loader->name] = loader;
    });
}

void UIScriptDlgWnd::CollectMovieClips(fairygui::GComponent* component) {
    WalkDlgTree<fairygui::GMovieClip>(component, [this](fairygui::GMovieClip* clip) {
        clip->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {});
        m_mapMovieClips[clip->name] = clip;
    });
}

void UIScriptDlgWnd::CollectInputs(fairygui::GComponent* component) {
    // These inputs are keyed by control name, while the ones made by CreateInput live in
    // m_mapMarkupInputs and are keyed by id. SendAllInputText reads both tables.
    WalkDlgTree<fairygui::GTextInput>(component, [this](fairygui::GTextInput* input) { m_mapInputs[input->name] = input; });
}

void UIScriptDlgWnd::CollectProgressBars(fairygui::GComponent* component) {
    WalkDlgTree<fairygui::GProgressBar>(component,
                                        [this](fairygui::GProgressBar* bar) { m_mapProgressBars[bar->name] = bar; });
}

// ---------------------------------------------------------------- created controls

fairygui::GButton* UIScriptDlgWnd::CreateButton(const std::string& resource, const std::string& name, int32_t x,
                                                int32_t y, bool byMarkup, const std::string& command,
                                                const std::vector<std::string>& types, const std::string& hint) {
    // A name already in use, whether as slot, radio, check or plain button, returns the existing
    // control untouched: the new position, command and hint are ignored. This makes a repeated
    // call harmless, and no name gets a second button.
    if (auto it = m_mapShowItems.find(name); it != m_mapShowItems.end())
        return dynamic_cast<fairygui::GButton*>(it->second->GetComponent());
    if (auto it = m_mapItemBoxes.find(name); it != m_mapItemBoxes.end())
        return dynamic_cast<fairygui::GButton*>(it->second->GetComponent());
    for (auto* table : {&m_mapRadioButtons, &m_mapCheckButtons, &m_mapButtons})
        if (auto it = table->find(name); it != table->end()) return it->second;
    // A resource starting with "ui:" is a full toolkit address; anything else is an item name
    // inside kScriptPackage.
    fairygui::GObject* made = StartsWithNoCase(resource, "ui:") ? fairygui::UIPackage::createObjectFromURL(resource)
                                                                : fairygui::UIPackage::createObject(kScriptPackage, resource);
    auto* button = dynamic_cast<fairygui::GButton*>(made);
    if (button == nullptr) return nullptr;
    // The name must be set before the button is registered below, because AddButtonByMode takes
    // its table key and its command from button->name.
    button->name = name;
    button->setSortingOrder(2);
    Pane()->addChild(button);
    // Script coordinates are relative to the dialog's origin: with an origin of (10, 20), a button
    // at (5, 5) lands at (15, 25).
    button->setPosition(static_cast<float>(x) + m_fOriginX, static_cast<float>(y) + m_fOriginY);
    const bool showItem = StartsWithNoCase(name, kDlgShowItemPrefix);
    if (showItem || StartsWithNoCase(name, kDlgItemBoxPrefix)) {
        const size_t prefix = showItem ? sizeof kDlgShowItemPrefix - 1 : sizeof kDlgItemBoxPrefix - 1;
        // Parses only the part behind the prefix: for "Btn_AKItemBox3" the prefix is 13 characters
        // long, so the text "3" of length 1 is read.
        const int32_t number = ParseIntOr(0, name.data() + prefix, name.size() - prefix);
        // Show-item slots drop the hint and pass an empty text; only item boxes carry it, with '#'
        // replaced.
        MakeItemSlot(button, !showItem, true, number, byMarkup, command, showItem ? std::string() : HashToCaret(hint),
                     types);
    } else {
        AddButtonByMode(button);
    }
    return button;
}

void UIScriptDlgWnd::RemoveButton(const std::string& name) { RemoveButton(name, name); }

void UIScriptDlgWnd::RemoveButton(const std::string& childName, const std::string& key) {
    fairygui::GComponent* pane = Pane();
    // childName finds the button on the pane and key finds its table entries, so the two may
    // differ. When the pane has no such button, nothing happens and the tables keep their entries.
    auto* button = dynamic_cast<fairygui::GButton*>(pane->getChild(childName));
    if (button == nullptr) return;
    // This extra reference keeps the button alive while the slot is released and the pane lets go
    // of it; the release at the end gives it back.
    button->retain();
    // Slots taken out of their table are released here: nothing else would.
    for (auto* table : {&m_mapShowItems, &m_mapItemBoxes})
        if (auto it = table->find(key); it != table->end()) {
            // The pointer is saved first because erasing the entry invalidates the iterator. Once
            // erased, no lookup can reach a slot that is being released.
            UIItemComp* slot = it->second;
            table->erase(it);
            slot->release();
        }
    // These three tables do not own their buttons, so erasing is enough. They must forget the
    // button before it dies, or a later lookup by name would return a dangling pointer.
    m_mapRadioButtons.erase(key);
    m_mapCheckButtons.erase(key);
    m_mapButtons.erase(key);
    pane->removeChild(button);
    button->release();
}

void UIScriptDlgWnd::CreateLoader(const std::string& name, int32_t x, int32_t y) {
    fairygui::GLoader* loader = fairygui::GLoader::create();
    if (loader == nullptr) return;
    Pane()->addChild(loader);
    loader->name = name;
    loader->setPosition(static_cast<float>(x) + m_fOriginX, static_cast<float>(y) + m_fOriginY);
    // An untouchable loader lets clicks pass through to the controls beneath it.
    loader->setTouchable(false);
    // Shares the table with the loaders collected from the component, so SetVisible and
    // SetPosition work on it too. A repeated name points the entry at the new loader, while the
    // earlier one stays on the pane.
    m_mapLoaders[name] = loader;
}

void UIScriptDlgWnd::CreateImageButton(const ImageButtonFields& cfg) {
    // The first button with an id wins and later ones are dropped, unlike CreateInput, where a
    // later input takes over the id.
    if (m_mapImageButtons.count(cfg.id) != 0) return;
    auto button = std::make_unique<ZRUIButton>();
    ZRUIButtonDesc desc;
    desc.id = cfg.id;
    desc.imageIndex = {cfg.images[0], cfg.images[1], cfg.images[2]};
    desc.location = 19;
    desc.x = static_cast<float>(cfg.x) + m_fOriginX;
    desc.y = static_cast<float>(cfg.y) + m_fOriginY;
    desc.imageLib = cfg.library;
    desc.buttonName = cfg.command;
    desc.parentWindow = this;
    // The button's sprites go under the draw graph's node, the same node that UpdateDrawInfos
    // draws its images into.
    desc.parentNode = m_pDrawGraph != nullptr ? m_pDrawGraph->displayObject() : nullptr;
    button->Setup(desc);
    button->SetTitle(std::string());
    button->m_nDrawOrder = 1;
    // Siblings are drawn in rising local order, so 1 puts the button's sprites above those left at
    // the default 0.
    for (cocos2d::Sprite* sprite : button->m_pSprites)
        if (sprite != nullptr) sprite->setLocalZOrder(1);
    if (!cfg.tip.empty()) button->m_strHoverText = HashToCaret(cfg.tip);
    const bool closes = IsDlgCloseCommand(cfg.command);
    // Without a command the button gets no click handler and serves only as a picture, with a tip
    // if one is given.
    if (!cfg.command.empty()) {
        // The click may arrive when the dialog is already gone. The handler therefore holds only a
        // weak reference to the dialog's self pointer, and does nothing if that has expired or
        // been set to null.
        const std::weak_ptr<UIScriptDlgWnd*> weak = m_self;
        // cfg is only a reference to the caller's data, so the handler needs its own copy of the
        // command.
        const std::string command = cfg.command;
        button->SetOnClick([weak, closes, command](ZRUIButton*) {
            auto self = weak.lock();
            if (!self || *self == nullptr) return;
            UIScriptDlgWnd* dlg = *self;
            if (closes) {
                // The same two steps as onCloseClick: schedulers first, then the close request. No
                // input text and no command are sent on this path.
                dlg->StopSchedulers();
                dlg->RequestClose();
            } else {
                // The typed texts go out before the command, so they have already been sent when
                // the script command that may use them is sent.
                dlg->SendAllInputText();
                dlg->RunCommand(command);
            }
        });
    }
    if (!cfg.tip.empty()) {
        const std::string tip = HashToCaret(cfg.tip);
        button->m_onHoverBegin = [tip](ZRUIButton*) { ShowDlgTip(tip); };
        button->SetOnHoverEnd([](ZRUIButton*) { HideDlgTip(); });
    }
    // Close buttons and "@EXIT" buttons start invisible and disabled, yet are still stored under
    // their id. The match is exact, so "@exit" would stay visible.
    const bool hidden = closes || cfg.command == "@EXIT";
    for (cocos2d::Sprite* sprite : button->m_pSprites)
        if (sprite != nullptr) sprite->setVisible(!hidden);
    button->SetEnabled(!hidden);
    m_mapImageButtons.emplace(cfg.id, std::move(button));
}

void UIScriptDlgWnd::CreateCountdown(const CountdownFields& cfg, const std::string& command) {
    fairygui::GRichTextField* field = fairygui::GRichTextField::create();
    if (field == nullptr) return;
    field->setPivot(static_cast<float>(cfg.alignment), 0);
    field->getTextFormat()->color = ZRColor::PaletteToColor3B(cfg.colour);
    // The colour written into the text format takes effect only once the format is applied.
    field->applyTextFormat();
    // The field grows and shrinks with its text, which UpdateCountdowns rewrites on each call.
    field->setAutoSize(fairygui::AUTOSIZE_BOTH);
    field->setPosition(static_cast<float>(cfg.x) + static_cast<float>(cfg.alignment), static_cast<float>(cfg.y));
    field->setTouchable(false);
    Pane()->addChild(field);
    // The countdown list holds a raw pointer, so it takes a reference of its own besides the
    // pane's. Whoever drops the entry has to release it.
    field->retain();
    // No text is set here; the field stays empty until the first UpdateCountdowns.
    m_listCountdowns.push_back(Countdown{cfg, field, command, std::string()});
}

void UIScriptDlgWnd::CreateInput(const ScriptDlgInputFields& cfg) {
    fairygui::GTextInput* input = fairygui::GTextInput::create();
    if (input == nullptr) return;
    // This reference belongs to m_mapMarkupInputs. When the id is already taken, the old input's
    // reference is released before its entry is overwritten, which keeps one reference per entry.
    input->retain();
    if (auto it = m_mapMarkupInputs.find(cfg.id); it != m_mapMarkupInputs.end()) {
        // The earlier input stays on the pane; only the table forgets it.
        it->second->release();
        it->second = input;
    } else {
        m_mapMarkupInputs.emplace(cfg.id, input);
    }
    input->setSingleLine(true);
    fairygui::FUIInput* node = input->GetInput();
    // "inputtext" and "inputnum" make the same single-line input.
    if (node != nullptr) node->setInputMode(fairygui::FUIInput::kInputModeSingleLine);
    input->setPosition(static_cast<float>(cfg.x), static_cast<float>(cfg.y));
    input->setSize(static_cast<float>(cfg.width), static_cast<float>(cfg.height));
    if (node != nullptr) {
        // Zero or a negative value means no background, and likewise no border below, so palette
        // entry 0 cannot be chosen for either.
        if (cfg.bgColour > 0)
            node->drawBackground(ZRColor::PaletteToColor4B(static_cast<uint32_t>(cfg.bgColour)), 0, 0,
                                 static_cast<float>(cfg.width), static_cast<float>(cfg.height));
        if (cfg.borderColour > 0)
            node->drawBorder(ZRColor::PaletteToColor4B(static_cast<uint32_t>(cfg.borderColour)), 0, 0,
                             static_cast<float>(cfg.width), static_cast<float>(cfg.height));
    }
    input->getTextFormat()->color = ZRColor::PaletteToColor3B(cfg.textColour);
    input->applyTextFormat();
    // An empty hint or a single space means there is nothing to show, so no length check is
    // attached at all.
    if (!cfg.hint.empty() && cfg.hint != " ") {
        // The listener outlives this call, so it keeps a copy of the limits and the hint instead
        // of a reference to cfg.
        const ScriptDlgInputFields kept = cfg;
        input->addEventListener(fairygui::UIEventType::TextChanged, [input, kept](fairygui::EventContext*) {
            ZRItem* items = ZRItem::GetInstance();
            // The old tip is taken down on each change before the length is checked, so it
            // disappears as soon as the text fits.
            if (items != nullptr) items->HideItemTips();
            // Length is counted in GBK bytes and made signed to compare with the limits. With a
            // minimum of 4, one Chinese character counts 2 and brings up the hint, while two count
            // 4 and pass. The limits drive only this hint; the text is neither cut nor refused
            // here.
            const int64_t length = static_cast<int64_t>(GbkLength(input->getText()));
            if (length < kept.minLength || length > kept.maxLength) ShowDlgTipAt(kept.hint, input);
        });
        input->addEventListener(fairygui::UIEventType::Submit, [](fairygui::EventContext*) {
            if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
        });
    }
    input->setPrompt(cfg.placeholder);
    if (node != nullptr) node->setPromptColor(ZRColor::PaletteToColor4B(cfg.placeholderColour));
    Pane()->addChild(input);
}

// ---------------------------------------------------------------- replies

void UIScriptDlgWnd::RunCommand(const std::string& command, int32_t kind, uint8_t flag, const std::string& parameter) {
    // Without an engine or a protocol the command is dropped silently, and callers get no sign of
    // it.
    if (g_pEngine == nullptr || g_pEngine->getProtocol() == nullptr) return;
    ScriptCommand run;
    run.dialogId = m_nDlgId;
    run.kind = kind;
    run.flag = flag;
    run.first = command;
    run.second = parameter;
    g_pEngine->getProtocol()->RunScriptCommand(run);
}

void UIScriptDlgWnd::SendAllInputText() {
    CMSG_CLIENT_SCRIPTDLG_INPUT body;
    body.m_nDlgId = m_nDlgId;
    for (const auto& [name, input] : m_mapInputs) {
        ScriptDlgInput entry;
        // Inputs from the component are told apart by name and all carry index 0; markup inputs
        // below carry their id as the index instead.
        entry.m_nIndex = 0;
        entry.m_strName = Utf8ToGbk(name);
        entry.m_strText = Utf8ToGbk(input->getText());
        body.m_vecInputs.push_back(entry);
    }
    for (const auto& [id, input] : m_mapMarkupInputs) {
        ScriptDlgInput entry;
        entry.m_nIndex = id;
        const fairygui::FUIInput* node = input->GetInput();
        entry.m_strName = node != nullptr && node->getInputMode() == 2 ? "INPUTNUM" : "INPUTTEXT";
        entry.m_strText = Utf8ToGbk(input->getText());
        body.m_vecInputs.push_back(entry);
    }
    // A dialog without inputs sends nothing, so callers can call this before every command without
    // checking first.
    if (body.m_vecInputs.empty()) return;
    SendGameMessage(1603006, nullptr, &body);
}

void UIScriptDlgWnd::SendMsg(const std::string& text) {
    std::printf(">>>>>>>>>>> %s\n", text.c_str());
    std::fflush(stdout);
    CMSG_CLIENT_SCRIPTDLG_MESSAGE body;
    body.m_nDlgId = m_nDlgId;
    body.m_strText = Utf8ToGbk(text);
    SendGameMessage(1603009, nullptr, &body);
}

void UIScriptDlgWnd::onControllerChanged(fairygui::GController* controller) {
    if (controller == nullptr) return;
    CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE body;
    body.m_nDlgId = m_nDlgId;
    body.m_strCtrlName = Utf8ToGbk(controller->name);
    // The index is read when the handler runs, so the message carries the page just switched to,
    // not the previous one.
    body.m_nValue = controller->getSelectedIndex();
    SendGameMessage(1603002, nullptr, &body);
}

void UIScriptDlgWnd::onCloseClick() {
    StopSchedulers();
    RequestClose();
}

void UIScriptDlgWnd::onUrlClick(const std::string& link) {
    // An empty link is ignored before the sound plays, so it gives no feedback either.
    if (link.empty()) return;
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlayEffect("105.wav", 1);
    SendAllInputText();
    RunCommand(link);
}

void UIScriptDlgWnd::onBtnClick(const std::string& name) {
    // In a merchant dialog a plain button sends neither the inputs nor a command. onListItemClick
    // has the same guard; radio and check buttons do not.
    if (m_merchantData.merchantId != 0) return;
    SendAllInputText();
    RunCommand(name);
}

void UIScriptDlgWnd::onRadioClick(fairygui::GButton* button) {
    CMSG_CLIENT_SCRIPTDLG_BTNSELECTED body;
    body.m_nDlgId = m_nDlgId;
    body.m_strCtrlName = Utf8ToGbk(button->name);
    // Only the clicked button's own state is sent, as 1 or 0. Check buttons come through here as
    // well and use the same message.
    body.m_byValue = button->isSelected() ? 1 : 0;
    SendGameMessage(1603004, nullptr, &body);
}

void UIScriptDlgWnd::onCheckClick(fairygui::GButton* button) { onRadioClick(button); }

void UIScriptDlgWnd::onListItemClick(fairygui::GList* list) {
    if (m_merchantData.merchantId != 0) return;
    CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE body;
    body.m_nDlgId = m_nDlgId;
    body.m_strCtrlName = Utf8ToGbk(list->name);
    body.m_nSelIndex = list->getSelectedIndex();
    SendGameMessage(1603005, nullptr, &body);
}

// ---------------------------------------------------------------- setters by name

void UIScriptDlgWnd::SetControllerSelectedIndex(const std::string& name, int32_t index, bool fire) {
    auto it = m_mapControllers.find(name);
    // Selecting the index that is already selected returns early, so no change event is raised
    // even when fire is true.
    if (it == m_mapControllers.end() || it->second->getSelectedIndex() == index) return;
    it->second->setSelectedIndex(index, fire);
}

fairygui::GObject* UIScriptDlgWnd::FindNamedControl(const std::string& name) const {
    // The first table holding the name wins, so a text hides a button of the same name from the
    // setters. Movie clips, controllers, image buttons, countdowns and markup inputs are not
    // searched, and for those the setters do nothing.
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) return it->second;
    if (auto it = m_mapRichTexts.find(name); it != m_mapRichTexts.end()) return it->second;
    for (auto* table : {&m_mapButtons, &m_mapRadioButtons, &m_mapCheckButtons})
        if (auto it = table->find(name); it != table->end()) return it->second;
    if (auto it = m_mapLists.find(name); it != m_mapLists.end()) return it->second;
    if (auto it = m_mapLoaders.find(name); it != m_mapLoaders.end()) return it->second;
    for (auto* table : {&m_mapShowItems, &m_mapItemBoxes})
        if (auto it = table->find(name); it != table->end()) return it->second->GetComponent();
    if (auto it = m_mapInputs.find(name); it != m_mapInputs.end()) return it->second;
    if (auto it = m_mapProgressBars.find(name); it != m_mapProgressBars.end()) return it->second;
    return nullptr;
}

void UIScriptDlgWnd::SetVisible(const std::string& name, bool visible) {
    if (fairygui::GObject* control = FindNamedControl(name)) control->setVisible(visible);
}

void UIScriptDlgWnd::SetPosition(const std::string& name, int32_t x, int32_t y) {
    if (fairygui::GObject* control = FindNamedControl(name))
        control->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void UIScriptDlgWnd::SetProgress(const std::string& name, double value) {
    if (auto it = m_mapProgressBars.find(name); it != m_mapProgressBars.end()) it->second->setValue(value);
}

// ---------------------------------------------------------------- frame steps

namespace {
// An "autocolor" run steps to its next colour when more than 500 ms have
// passed since its last step; past the end of its list it starts again.
void StepAutoColour(fairygui::HtmlElement& element, cocos2d::Node* node, uint32_t now) {
    // The list must not be empty, since its first entry is read without a check; UpdateLinkHover
    // tests this before calling.
    const std::vector<cocos2d::Color4B>& colours = element.format.autoColors;
    // A negative index means the run has not started, so its first colour is set at once. The
    // unsigned difference survives a wrap of the clock: from 4294967000 to 100 is 396 ms, which
    // still waits. Exactly 500 also waits, 501 steps.
    if (element.autoColorIndex >= 0 && now - element.autoColorTime <= kAutoColourStepMs) return;
    int32_t next = element.autoColorIndex + 1;
    // With three colours, index 2 leads to 3, which is past the end, and so back to 0.
    if (next < 0 || static_cast<size_t>(next) >= colours.size()) next = 0;
    element.autoColorIndex = next;
    element.autoColorTime = now;
    const cocos2d::Color4B& c = colours[static_cast<size_t>(next)];
    node->setColor(cocos2d::Color3B(c.r, c.g, c.b));
}
}  // namespace

// linkHovered may be null and is only ever set to true here, so the caller must clear it
// beforehand. The return value speaks of tips alone.
bool UIScriptDlgWnd::UpdateLinkHover(bool* linkHovered) {
    bool tipShown = false;
    const cocos2d::Vec2 mouse = DlgCursorWorld();
    const uint32_t now = FrameNow();
    for (auto& [name, field] : m_mapRichTexts) {
        if (!field->isVisible() || field->GetRichText() == nullptr) continue;
        for (cocos2d::Node* node : field->GetRichText()->getChildren()) {
            auto* element = static_cast<fairygui::HtmlElement*>(node->getUserData());
            if (element == nullptr) continue;
            const cocos2d::Size& size = node->getContentSize();
            // The cursor is converted into the node's own space, so the test holds wherever the
            // field has been moved or scaled.
            const bool hovered = cocos2d::Rect(0, 0, size.width, size.height).containsPoint(node->convertToNodeSpace(mouse));
            const fairygui::HtmlElement* link = element->link;
            const bool clickable = link != nullptr && link->type == fairygui::HtmlElementKind::LINK;
            if (hovered && clickable && linkHovered != nullptr) *linkHovered = true;
            if (hovered && !element->tipText.empty()) {
                ShowDlgTip(HashToCaret(element->tipText));
                tipShown = true;
            }
            // Colour has an order of precedence. An auto-colour run always follows its list;
            // otherwise an element showing its tip keeps its colour; otherwise a link whose text
            // starts with '@' turns red under the cursor and takes its format colour back
            // afterwards. Each node is tested alone, so only the hovered piece of a split link
            // turns red.
            if (!element->format.autoColors.empty()) {
                StepAutoColour(*element, node, now);
            } else if (!(hovered && !element->tipText.empty()) && clickable && !link->text.empty() &&
                       link->text[0] == '@') {
                node->setColor(hovered ? cocos2d::Color3B(255, 0, 0) : element->format.color);
            }
        }
    }
    return tipShown;
}

bool UIScriptDlgWnd::UpdateDrawInfos(uint32_t now) {
    if (m_pDrawGraph == nullptr || m_pDrawGraph->displayObject() == nullptr) return false;
    cocos2d::Node* node = m_pDrawGraph->displayObject();
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    bool tipShown = false;
    UIMainModule* main = UIMainModule::GetInstance();
    // A release on the map while the cursor is over this window also clicks.
    const bool released =
        main != nullptr && main->m_hoverWindow == this && GetMainScreenHost().IsMouseReleasedThisFrame();
    for (auto& [name, info] : m_mapDrawInfos) {
        // A repeat of 0 marks an animation that has run out and is no longer drawn; -1 plays
        // without end.
        if (info.repeat == 0) continue;
        if (info.frameCount <= 1) {
            // A single picture never uses up its repeats, so it stays for as long as its entry
            // does.
            info.currentFrame = 0;
        } else if (int64_t(now) >= int64_t(info.lastTime) + info.interval) {
            // Time restarts from now, so after a long pause the animation moves on by one frame
            // instead of racing to catch up. The comparison above is done in 64 bits, so adding
            // the interval cannot wrap.
            info.lastTime = now;
            if (++info.currentFrame >= info.frameCount) {
                info.currentFrame = 0;
                // With 4 frames and a repeat of 2, passing frame 3 returns to frame 0 and leaves
                // 1; the next pass leaves 0 and the image is skipped from then on.
                if (info.repeat != -1 && --info.repeat == 0) continue;
            }
        }
        const bool clicked = m_bTouchEnded || released;
        cocos2d::Sprite* drawn = nullptr;
        ZRImage* image = nullptr;
        if (info.loaded != nullptr) {
            // A picture that arrived over HTTP stands in for the library image.
            info.loaded->removeFromParent();
            // Script y counts down from the top while the node's y counts up from the bottom: at a
            // height of 400, y 30 becomes 370.
            info.loaded->setPosition(static_cast<float>(info.x), node->getContentSize().height - info.y);
            if (info.scale > 0) info.loaded->setScale(info.scale);
            node->addChild(info.loaded);
            // A loaded picture ends here, before the hit test, so it shows no tip and runs no
            // command.
            continue;
        }
        if (res == nullptr) continue;
        // The name is converted to UTF-8 before lower-casing. The second byte of a GBK character
        // can look like a capital letter, and lower-casing the raw bytes would change the
        // character.
        ZRImagePkg* pkg = res->GetImagePkg(ToLowerCopy(GbkToUtf8(info.package)), 1);
        // The frame is an offset from the first image: firstFrame 120 with currentFrame 2 fetches
        // image 122.
        image = pkg != nullptr ? pkg->GetImage(info.firstFrame + info.currentFrame) : nullptr;
        if (image == nullptr || image->m_texture == nullptr) continue;
        image->m_lastUse = now;
        int32_t x = info.x, y = static_cast<int32_t>(node->getContentSize().height) - info.y;
        if (info.option1 != 0) x += image->m_offsetX, y += image->m_offsetY;
        drawn = cocos2d::Sprite::createWithTexture(image->m_texture);
        if (drawn == nullptr) continue;
        drawn = DrawSpriteIntoNode(node, x, y, drawn, info.option1 != 0, false);
        // The hit test is skipped while a modal box is open, and also when there is neither a
        // click to handle nor a tip to show.
        if (drawn == nullptr || g_nModalBoxCount != 0 || (!clicked && info.tip.empty())) continue;
        const cocos2d::Vec2 p = drawn->convertToNodeSpace(DlgCursorWorld());
        // HitTest counts rows from the top, so y is turned over: in an image 64 high, a point 10
        // above the bottom is row 54.
        const bool hit = image->HitTest(static_cast<int32_t>(p.x), static_cast<int32_t>(image->m_height - p.y));
        if (hit) {
            // The flag lets the tip be shown once on entering the image rather than on every
            // frame; it is cleared when a later test finds the cursor outside.
            if (info.hovered == 0 && !info.tip.empty()) {
                info.hovered = 1;
                ShowDlgTip(info.tip);
            }
            if (clicked) RunCommand(info.command);
            tipShown = true;
        } else {
            info.hovered = 0;
        }
    }
    return tipShown;
}

bool UIScriptDlgWnd::UpdateImageButtons(uint32_t now) {
    bool tipShown = false;
    // Update stands first in the condition, so each button is stepped on every call, even after
    // another has already reported a tip.
    for (auto& [id, button] : m_mapImageButtons)
        if (button->Update(now) && !button->m_strHoverText.empty()) tipShown = true;
    return tipShown;
}

void UIScriptDlgWnd::UpdateCountdowns(uint32_t now) {
    for (Countdown& c : m_listCountdowns) {
        int64_t seconds = 0;
        // A repeat count of 0 is a fixed display: the period is shown as it is, 90000 giving 90
        // seconds, and no command ever runs.
        if (c.cfg.repeats == 0) {
            seconds = c.cfg.period / 1000;
        } else if (c.cfg.repeats > 0) {
            if (now > c.cfg.deadline) {
                // The last run turns 1 into -1 rather than 0, because 0 would mean the fixed
                // display. A finished countdown then stays at 0 seconds.
                c.cfg.repeats = c.cfg.repeats - 1 == 0 ? -1 : c.cfg.repeats - 1;
                // The next deadline builds on the old one, not on now, so lateness does not add
                // up: deadline 10000 with period 5000, noticed at 10016, becomes 15000 and shows 4
                // seconds. At most one period is made up per call.
                c.cfg.deadline += c.cfg.period;
                RunCommand(c.command);
            }
            // The subtraction is signed, so a deadline still in the past gives a negative number,
            // which is then raised to 0, instead of a huge unsigned one.
            seconds = c.cfg.repeats < 0 ? 0 : (int64_t(c.cfg.deadline) - int64_t(now)) / 1000;
            if (seconds < 0) seconds = 0;
        }
        c.field->setText(FormatDuration(c.cfg.style, seconds));
    }
}
