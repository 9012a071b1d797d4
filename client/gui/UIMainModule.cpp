/*
 * Runs the life of the main screen module and its chat board. A module becomes the current one
 * when it is initialised on a live component, and its destructor hands that place to the newest
 * module still built. Chat lines pass through filters, item storage and masking in AddChatMessage,
 * and Add2Glist then turns them into list objects that carry the item row and the sender's name.
 * Clicks read those two values back to show item tips or to start a private reply, with
 * m_strChatLink passing a clicked link on to the next line click. Typed and repeated lines leave
 * through one installed sender, and nothing is sent while there is none.
 */
#include "gui/UIMainModule.h"
#include "logic/ZRChatLua.h"
#include "settings/ValueOptions.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFilter.h"
#include "core/ZRLog.h"
#include "core/ZRMisc.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "fairygui/EventContext.h"
#include "fairygui/FUIInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/InputEvent.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIEventDispatcher.h"
#include "fairygui/UIEventType.h"
#include "gui/UIScriptDlgWnd.h"
#include "ui/ZRDialog.h"
#include "ui/ZRMarkup.h"
#include "ui/ZRUI.h"
#include "play/ZRProtection.h"
#include "script/EventToLua.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

bool g_bStealthNoticePending = false;

namespace {
// Points to the current module without owning it. The constructor fills it only when it is empty,
// init always takes it over, and the destructor passes it on.
UIMainModule* g_mainModule = nullptr;
// Every module initialised on a component, oldest first. The main screen is
// the newest of them: a module a script builds for a moment takes over, and
// when it goes the one before it is the main screen again.
std::vector<UIMainModule*> g_builtModules;
// Not owned. Both the send button and the auto-speak timer test it before use.
IChatLineSender* g_chatLineSender = nullptr;

// The sender name that marks a system line. Such lines pass the system filter, get their currency
// texts filled in, and a plain click on them starts no reply.
const char kSystemName[] = "系统";
const char kPetAttackOption[] = "CXX-基础-宝宝随主号攻击";
const char kPetAttackLine[] = "下属：锁定攻击目标";
const char kQuickReplyOption[] = "CXX-聊天框-点击物品名字快速回复";
const char kStealthNotice[] = "〖提示〗已退出隐身模式";
const char kExpiredItemText[] = "物品信息已过期！";
// The owner number of an item tip opened from a chat link.
constexpr int32_t kChatLinkTipOwner = 30;
const char kAutoSpeakKey[] = "AutoSpeak";

// The services are members of the protection object, so both helpers give null until that object
// exists and every caller has to test the result.
ZRItem* ItemService() { return g_pProtection != nullptr ? &g_pProtection->m_item : nullptr; }
ZRChat* ChatService() { return g_pProtection != nullptr ? &g_pProtection->m_chatService : nullptr; }

// An option that the store does not hold reads as off (the store reports it).
using zrsvc::OptionOn;

// Only the bytes A to Z are folded. The bytes of multi-byte characters have to match exactly, so
// Chinese text is compared unchanged.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The decimal number at the start of the text; 0 when there is none. Saturates
// instead of overflowing on long digit runs.
int32_t LeadingNumber(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value is at most INT32_MAX before the next
        // multiplication and the 64-bit sum cannot overflow. "12a" gives 12, "a12" gives 0 and
        // "99999999999" gives INT32_MAX.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

UIMainModule::UIMainModule() {
    m_tipsMain = std::make_unique<Tooltips>();
    m_tipsText = std::make_unique<Tooltips>();
    m_tipsSpare = std::make_unique<Tooltips>();
    m_tipsButton = std::make_unique<Tooltips>();
    m_tipsMap = std::make_unique<Tooltips>();
    // A bare module (a script's `new`) never replaces a main screen; it only
    // fills the place while there is none.
    if (g_mainModule == nullptr) g_mainModule = this;
}

// The order matters. The event goes out first, while the module is still whole and registered. The
// chat board lets go of its widgets before the root is released, because that release may free the
// tree they belong to.
UIMainModule::~UIMainModule() {
    EventToLua::getInstance()->dispatchEvent("UIMainDelete");
    ReleaseCustomCursor();
    ReleaseUserButtons();
    ReleaseBuild();
    if (m_pAutoSpeakScheduler != nullptr) {
        m_strAutoSpeakText.clear();
        // The timer's callback holds a plain pointer to this module, so it must be gone before the
        // module is.
        m_pAutoSpeakScheduler->unschedule(kAutoSpeakKey, this);
        m_pAutoSpeakScheduler = nullptr;
    }
    ReleaseScriptDlgs();
    std::erase(g_builtModules, this);
    // With A and then B built, deleting B makes A current again, while deleting A leaves B in
    // place. The module must already be out of the list here, or it could be chosen again.
    if (g_mainModule == this) g_mainModule = g_builtModules.empty() ? nullptr : g_builtModules.back();
    ReleaseChatBoard();
    if (m_pRoot != nullptr) m_pRoot->release();
    // Last constructed first.
    m_tipsMap.reset();
    m_tipsButton.reset();
    m_tipsSpare.reset();
    m_tipsText.reset();
    m_tipsMain.reset();
}

UIMainModule* UIMainModule::GetInstance() { return g_mainModule; }

// Autorelease comes only after init has succeeded, so a failed module can be deleted directly. Its
// destructor then undoes whatever init had already done, including the entry in the list of built
// modules.
UIMainModule* UIMainModule::create(fairygui::GComponent* component) {
    auto* module = new (std::nothrow) UIMainModule();
    if (module == nullptr) return nullptr;
    module->m_strDebugName = "UIMainModule";
    if (!module->init(component)) {
        delete module;
        return nullptr;
    }
    module->autorelease();
    return module;
}

bool UIMainModule::init(fairygui::GComponent* component) {
    // Tested before anything is changed, so a missing or dead component leaves the current main
    // screen alone. A failure in BuildScreen comes later, when this module has already taken over.
    if (component == nullptr || !fairygui::FindLiveComponent(component)) return false;
    // A built module is the main screen from here on (the build's own look-ups
    // already find it).
    if (std::find(g_builtModules.begin(), g_builtModules.end(), this) == g_builtModules.end())
        g_builtModules.push_back(this);
    g_mainModule = this;
    m_pRoot = component;
    // Balanced by the release in the destructor, which runs after the chat board has let go of its
    // widgets.
    m_pRoot->retain();
    // Null when the component has no such child, and SetQiYuText then does nothing.
    m_pQiYu = component->getChild("qy");
    return BuildScreen(component);
}

void UIMainModule::SetQiYuText(std::string text) {
    if (m_pQiYu != nullptr) m_pQiYu->setText(text);
}

void UIMainModule::ReleaseScriptDlgs() {
    // The registry is emptied before any window is released, so code that runs during a release
    // and looks into it finds no half-released entries. The clear after the move is needed because
    // a moved-from map is not guaranteed to be empty.
    auto open = std::move(m_mapScriptDlgs);
    m_mapScriptDlgs.clear();
    for (auto& [id, list] : open)
        for (UIScriptDlgWnd* wnd : list) wnd->release();
    auto closed = std::move(m_mapClosedScriptDlgs);
    m_mapClosedScriptDlgs.clear();
    for (auto& [time, wnd] : closed) wnd->release();
}

uint32_t UIMainModule::CurrentFrameTime() {
    if (g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr) return g_pEngine->getGameScene()->GetFrameTimeMs();
    return GetElapsedMs();
}

// The script-dialog registry lives in UIMainModuleScriptDlg.cpp.

uint64_t UIMainModule::s_nReconnectStartMs = 0;

// ---------------------------------------------------------------- chat board

void UIMainModule::InitChatBoard(fairygui::GComponent* component) {
    // The cast gives null both for a missing child and for one of another type, and the board then
    // works without a list.
    m_uiChatMsg = dynamic_cast<fairygui::GList*>(component->getChild(kChatListName));
    if (m_uiChatMsg != nullptr) {
        m_uiChatMsg->itemHeightStep = 14;
        // The module's address marks its listeners, so ReleaseChatBoard can remove exactly these
        // and leave those of others on the same widget.
        const fairygui::EventTag tag(this);
        m_uiChatMsg->addEventListener(
            fairygui::UIEventType::Click, [this](fairygui::EventContext* context) { chatClickOrPushItem(context); }, tag);
        m_uiChatMsg->addEventListener(
            fairygui::UIEventType::RightClick,
            [](fairygui::EventContext*) {
                if (ZRItem* item = ItemService()) item->HideItemTips();
            },
            tag);
    }
    m_uiInputChat = dynamic_cast<fairygui::GTextInput*>(component->getChild(kChatInputName));
    if (m_uiInputChat != nullptr) {
        // Kept until the module goes: its listeners call back into the module.
        m_uiInputChat->retain();
        if (fairygui::FUIInput* node = m_uiInputChat->GetInput()) {
            node->setCaretColor(cocos2d::Color4B::BLACK);
            // Starts from the built-in defaults of the configuration type, which stay in force
            // when no settings are loaded.
            SjF32x4 offset = SetupJsonConfig().ui_main.input_offset;
            if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr)
                offset = g_pEngine->getSettings()->m_setupJson.ui_main.input_offset;
            node->drawBackground(cocos2d::Color4B(170, 170, 160, 255), offset[0], offset[1], offset[2], offset[3]);
            // Keys go to the engine's dispatcher while the chat input has the
            // focus; a touch outside does not take the focus away.
            node->setSwitchWhileFocused(true);
            node->setUnfocusOnOutsideTouch(false);
        }
        m_uiInputChat->SetMaxChatHistory(10);
        m_uiInputChat->setHeight(15);
        const fairygui::EventTag tag(this);
        m_uiInputChat->addEventListener(
            fairygui::UIEventType::Submit, [this](fairygui::EventContext* context) { onInputSubmit(context); }, tag);
        m_uiInputChat->addEventListener(
            fairygui::UIEventType::Click,
            [this](fairygui::EventContext* context) {
                if (ZRItem* item = ItemService()) item->HideItemTips();
                // The sender is the input and not the list, so this call only drops a carried
                // item's link into the text and does no reply handling.
                chatClickOrPushItem(context);
            },
            tag);
        m_uiInputChat->addEventListener(
            fairygui::UIEventType::RightClick,
            [](fairygui::EventContext*) {
                if (ZRItem* item = ItemService()) item->HideItemTips();
            },
            tag);
    }
}

void UIMainModule::ReleaseChatBoard() {
    const fairygui::EventTag tag(this);
    // The list belongs to the screen's tree; it may have gone before the module.
    if (m_uiChatMsg != nullptr && fairygui::FindLiveComponent(m_uiChatMsg)) {
        m_uiChatMsg->removeEventListener(fairygui::UIEventType::Click, tag);
        m_uiChatMsg->removeEventListener(fairygui::UIEventType::RightClick, tag);
        // Lines that stay in the list (or its pool) must not call a dead module.
        for (fairygui::GObject* line : m_uiChatMsg->getChildren()) {
            auto* button = dynamic_cast<fairygui::GComponent*>(line);
            fairygui::GObject* text = button != nullptr ? button->getChild("Text") : nullptr;
            if (text != nullptr) text->removeEventListener(fairygui::UIEventType::ClickLink, tag);
        }
    }
    m_uiChatMsg = nullptr;
    // The input was retained in InitChatBoard, so it can be used here without the live check that
    // the list needs.
    if (m_uiInputChat != nullptr) {
        m_uiInputChat->removeEventListener(fairygui::UIEventType::Submit, tag);
        m_uiInputChat->removeEventListener(fairygui::UIEventType::Click, tag);
        m_uiInputChat->removeEventListener(fairygui::UIEventType::RightClick, tag);
        m_uiInputChat->release();
        m_uiInputChat = nullptr;
    }
}

// The order of the steps decides what a dropped line leaves behind. Empty lines and filtered pet
// lines go before their items are stored. The stealth notice and the system filter come after
// masking, so they compare the masked text.
void UIMainModule::AddChatMessage(const cocos2d::Color4B& textColour, const cocos2d::Color4B& backColour, bool mask,
                                  const std::vector<CGameItem>* items, const std::string& text,
                                  const std::string& name) {
    if (text.empty()) return;
    if (OptionOn(kPetAttackOption) && text.find(kPetAttackLine) != std::string::npos) return;
    int32_t row = -1;
    if (items != nullptr) {
        // Stored even when a later step drops the line.
        if (ZRItem* item = ItemService()) row = item->AddChatItems(*items);
    }
    std::string line = text;
    if (mask && g_pEngine != nullptr && g_pEngine->getMisc() != nullptr)
        line = g_pEngine->getMisc()->GetFilter().MaskText(line.c_str());
    // The flag is used up by the first match, so a second notice is shown again.
    if (g_bStealthNoticePending && EqualsIgnoringAsciiCase(line, kStealthNotice)) {
        g_bStealthNoticePending = false;
        return;
    }
    if (name == kSystemName) {
        if (ZRChat* chat = ChatService(); chat != nullptr && chat->IsSystemFilter(line)) return;
    }
    // The row is -1 for a line without stored items. It becomes the line's tag, which
    // ChatLinkClick later uses to find the items.
    Add2Glist(m_uiChatMsg, kChatBoardMaxCount, name, line, textColour, backColour, row, kChatLineIcon);
    ScrollChatAfterAdd();
}

void UIMainModule::ScrollChatAfterAdd() {
    if (!fairygui::IsLiveComponent(m_uiChatMsg)) return;
    fairygui::ScrollPane* pane = m_uiChatMsg->getScrollPane();
    if (pane == nullptr) {
        cocos2d::log("%s", "GUI-GComponet: 空指针！");
        return;
    }
    const int n = m_uiChatMsg->getNumItems();
    const float height = pane->getOverlapSize().height;
    const float fraction = pane->getPercY();
    // Jumps to the end while there are fewer than 12 lines or when the view is at least three
    // quarters down. With an overlap of 200, a position of 160 gives 0.8 and jumps. The test for
    // zero height prevents a division by zero.
    if (n < 12 || (height != 0 && pane->getPosY() / height >= 0.75f)) {
        pane->setPercY(1.0f, false);
    } else {
        // Moves the view down by one line's share of the whole. With 20 lines at 0.5 the result is
        // (10 + 1) / 20 = 0.55.
        pane->setPercY((fraction * static_cast<float>(n) + 1.0f) / static_cast<float>(n), false);
    }
}

void UIMainModule::Add2Glist(fairygui::GList* list, int maxCount, const std::string& name, const std::string& text,
                             const cocos2d::Color4B& textColour, const cocos2d::Color4B& backColour, int tag,
                             int icon) {
    if (!fairygui::IsLiveComponent(list)) return;
    // The hard cap is 100, so the board's own maximum of 150 has no effect beyond it.
    const int limit = maxCount < 100 ? maxCount : 100;
    // The object may have been a line before, so the text, tag, sender name and size are all set
    // again below.
    fairygui::GObject* item = list->getFromPool();
    if (item == nullptr) return;
    list->addChild(item);
    auto* button = dynamic_cast<fairygui::GButton*>(item);
    auto* rich = button != nullptr ? dynamic_cast<fairygui::GRichTextField*>(button->getChild("Text")) : nullptr;
    if (rich == nullptr) return;

    fairygui::FUIRichText* node = rich->GetRichText();
    if (node != nullptr) node->setBackgroundMargins(1, 1);
    if (fairygui::GObject* marker = button->getChild("n" + std::to_string(icon));
        marker != nullptr && !marker->isVisible())
        marker->setVisible(true);
    // An alpha of zero means that the caller wants no background.
    if (backColour.a != 0) {
        rich->DrawBackGround(true);
        rich->SetBackGroundColor(cocos2d::Color4F(backColour));
    }
    // The width is fixed first, at 20 less than the list, and the height then follows from the
    // wrapped text.
    rich->setSize(list->getWidth() - 20, rich->getHeight());
    rich->setAutoSize(fairygui::AUTOSIZE_HEIGHT);
    // Keeps the text as it came in, before emoji and markup are converted, because a click with
    // Ctrl held copies this form into the input.
    rich->setTagString(text);

    std::string converted = text;
    if (g_pEngine != nullptr && g_pEngine->getUI() != nullptr) converted = g_pEngine->getUI()->GetEmoji().parse(converted);
    const int32_t row = tag;
    // Emoji are replaced before the markup is built, and the currency texts of system lines are
    // filled into the finished result. The item row goes in along with the text.
    converted = BuildRichTextFromMarkup(converted, false, &row);
    if (name == kSystemName) {
        if (ZRItem* items = ItemService()) items->FillCurrencyTexts(converted);
    }
    rich->setText(converted);

    fairygui::TextFormat* format = rich->getTextFormat();
    const cocos2d::Color3B colour(textColour.r, textColour.g, textColour.b);
    // The line is formatted again only when its colour really differs. The alpha of the text
    // colour is not used.
    if (format->color != colour) {
        format->color = colour;
        rich->applyTextFormat();
    }
    rich->setTag(tag);
    // The tag and this name are all that later clicks know about the line: the tag finds its
    // items, the name is who gets the reply.
    rich->setCustomData(cocos2d::Value(name));
    // Line objects outlive the module in the list's pool: the listener finds
    // the current module when it runs instead of keeping this one.
    rich->addEventListener(
        fairygui::UIEventType::ClickLink,
        [](fairygui::EventContext* context) {
            if (UIMainModule* module = UIMainModule::GetInstance()) module->ChatLinkClick(context);
        },
        fairygui::EventTag(this));

    // Trims in one large step instead of on every new line. With a limit of 100 the 101st line
    // triggers it, and the end index passed is 75.
    if (list->getNumItems() > limit) list->removeChildrenToPool(0, limit * 3 / 4);
}

void UIMainModule::ClearChatContent() {
    if (m_uiChatMsg == nullptr) return;
    if (!fairygui::IsLiveComponent(m_uiChatMsg)) return;
    m_uiChatMsg->removeChildrenToPool();
}

void UIMainModule::ChatLinkClick(fairygui::EventContext* context) {
    if (context == nullptr || context->getSender() == nullptr) return;
    const cocos2d::Value& data = context->getDataValue();
    const std::string link = data.getType() == cocos2d::Value::Type::STRING ? data.asString() : std::string();
    // A link needs its kind letter and at least one character after it.
    if (link.size() < 2) return;
    auto* line = dynamic_cast<fairygui::GObject*>(context->getSender());
    if (link[0] == 'I') {
        if (line == nullptr) return;
        // The stored item is found by two numbers: the row from the line's tag and the column from
        // the link, so "I3" means column 3 of that row.
        const int32_t column = LeadingNumber(link.substr(1));
        ZRItem* items = ItemService();
        const CGameItem* item = items != nullptr ? items->GetGridItem(line->getTag(), column) : nullptr;
        // The row or column no longer leads to a stored item, so the player gets a message instead
        // of a tip.
        if (item == nullptr) {
            if (ZRDialog::ShowMessageBox(kExpiredItemText, 10) != nullptr) ClearPressedKeys();
        } else if (item->GetTemplate() != nullptr) {
            items->ShowComparedItemTips(*item, kChatLinkTipOwner);
        }
        if (OptionOn(kQuickReplyOption)) {
            const std::string& shown = line->getText();
            const size_t open = shown.find('[');
            const size_t close = open == std::string::npos ? std::string::npos : shown.find(']', open + 1);
            // Keeps the text between the first "[" and the next "]" of the shown line, so "张三:
            // [木剑]" gives "木剑". Without a complete pair the link is emptied.
            m_strChatLink = close == std::string::npos ? std::string() : shown.substr(open + 1, close - open - 1);
        } else {
            m_strChatLink.clear();
        }
    } else if (link[0] == 'S') {
        m_strChatLink = link.substr(1);
    }
}

bool UIMainModule::PushCarriedItemLink(bool keepInputText) {
    if (!m_movingItem.IsValid()) return false;
    // The id is read before the item is put back, because RestoreMovingItem ends the carrying. An
    // id of 42 becomes "{$42}" in the input.
    const uint64_t id = m_movingItem.m_data.m_nGuid;
    RestoreMovingItem();
    if (id != 0 && m_uiInputChat != nullptr) {
        const std::string link = "{$" + std::to_string(id) + "}";
        m_uiInputChat->setText(keepInputText ? m_uiInputChat->getText() + link : link);
    }
    // True even when no link could be written, because the click has been spent on putting the
    // item back.
    return true;
}

void UIMainModule::chatClickOrPushItem(fairygui::EventContext* context) {
    if (PushCarriedItemLink(true)) return;
    // Clicks on the chat input arrive here too and stop at this test, since their sender is not
    // the list.
    if (context == nullptr || m_uiChatMsg == nullptr || context->getSender() != m_uiChatMsg) return;
    fairygui::InputEvent* input = context->getInput();
    auto* line = input != nullptr ? dynamic_cast<fairygui::GRichTextField*>(input->getTarget()) : nullptr;
    if (line == nullptr) return;
    const cocos2d::Value& data = line->getCustomData();
    const std::string name = data.getType() == cocos2d::Value::Type::STRING ? data.asString() : std::string();
    // Without a pending link, Ctrl copies the raw line, and lines without a sender or from the
    // system start no reply.
    if (m_strChatLink.empty()) {
        if (m_bCtrlDown) {
            SetChatInput(line->getTagString());
            return;
        }
        if (name.empty() || name == kSystemName) return;
    } else {
        // The pending link is used up by this click, which goes on to the reply without the Ctrl
        // and system name tests.
        m_strChatLink.clear();
    }
    if (!name.empty()) SetChatInput("/" + name + " ");
}

// Here the name is cut out of the visible text, as the line may come from any list a script uses.
// A colon is looked for first, then a space, then "=>" and a backquote, and if none is found the
// whole text is taken as the name.
void UIMainModule::chatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* line) {
    // A script's click without its list or line does nothing, carried item or not.
    if (list == nullptr || line == nullptr) return;
    if (PushCarriedItemLink(true)) return;
    if (list != m_uiChatMsg) return;
    std::string s = line->getText();
    if (!s.empty() && s[0] == '/') s.erase(0, 1);
    size_t p = s.find(':');
    if (p == std::string::npos) p = s.find(' ');
    std::string result;
    if (p != std::string::npos) {
        std::string name = s.substr(0, p);
        if (!name.empty() && name[0] == '[') {
            // A name part that starts with a bracket is not taken as a person, so the input gets
            // only the slash and a space for the player to fill in.
            result = "/ ";
        } else {
            // The guild mark and the "(!)" mark are not part of the name: "〖行会〗张三: 你好" gives "/张三
            // ", and so does "(!)张三: 你好".
            StringEraseFirst(name, "〖行会〗");
            result = "/" + name + " ";
            if (result.size() >= 3) StringEraseFirst(result, "(!)");
        }
    } else {
        p = s.find("=>");
        if (p == std::string::npos) p = s.find('`');
        // Reached when the text has neither a colon nor a space, so "李四=>你好" gives "/李四 ".
        result = p != std::string::npos ? "/" + s.substr(0, p) + " " : "/" + s + " ";
    }
    SetChatInput(result);
}

void UIMainModule::SetChatInput(const std::string& text) {
    if (m_uiInputChat == nullptr) return;
    m_uiInputChat->setText(text);
    if (fairygui::FUIInput* node = m_uiInputChat->GetInput()) node->activate();
}

void UIMainModule::onBtnSendClick(fairygui::EventContext*) {
    if (m_uiInputChat == nullptr) return;
    const std::string text = m_uiInputChat->getText();
    if (text.empty()) return;
    // Only the first line after switching on is taken, and later sends leave it alone. It is taken
    // before the send, so a line that itself switches auto-speak off has its captured text cleared
    // again.
    if (m_bAutoSpeak && m_bAutoSpeakCapture) {
        m_strAutoSpeakText = text;
        m_bAutoSpeakCapture = false;
    }
    RecordSentChatLine(text);
    if (g_chatLineSender != nullptr) g_chatLineSender->SendChat(text);
    // The send may have ended the module's input (a console command).
    if (m_uiInputChat != nullptr) m_uiInputChat->setText(std::string());
}

void UIMainModule::onInputSubmit(fairygui::EventContext* context) {
    if (context == nullptr) return;
    const cocos2d::Value& data = context->getDataValue();
    // Data that is not an integer becomes -1, which can never match the Return code below.
    const int code = data.getType() == cocos2d::Value::Type::INTEGER ? data.asInt() : -1;
    if (code == 3) onBtnSendClick(context);
}

void UIMainModule::AutoSpeakEvent() {
    static const cocos2d::Color4B kNoticeColour(0, 90, 0, 255);
    if (!m_bAutoSpeak) {
        m_bAutoSpeak = true;
        AddChatMessage(kNoticeColour, cocos2d::Color4B(0, 0, 0, 255), false, nullptr, "自动喊话已开启", "");
        m_bAutoSpeakCapture = true;
        // Removes a timer that is still registered under the same key before a new one is made, so
        // two timers never run side by side.
        if (m_pAutoSpeakScheduler != nullptr) m_pAutoSpeakScheduler->unschedule(kAutoSpeakKey, this);
        // Asks whether a director exists first, so that switching on does not create one. Without
        // a scheduler the mode is on but nothing repeats.
        m_pAutoSpeakScheduler = cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getScheduler() : nullptr;
        if (m_pAutoSpeakScheduler != nullptr) {
            float interval = 15.0f;
            if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr)
                interval = g_pEngine->getSettings()->m_setupJson.ui_main.auto_speak_dt;
            m_pAutoSpeakScheduler->schedule([this](float) { AutoSpeakTick(); }, this, interval, false, kAutoSpeakKey);
        }
    } else {
        m_bAutoSpeak = false;
        AddChatMessage(kNoticeColour, cocos2d::Color4B(255, 255, 255, 255), false, nullptr, "自动喊话已关闭", "");
        m_bAutoSpeakCapture = false;
        if (m_pAutoSpeakScheduler != nullptr) {
            // The text goes together with the timer, so the next time it is switched on a new line
            // has to be captured.
            m_strAutoSpeakText.clear();
            m_pAutoSpeakScheduler->unschedule(kAutoSpeakKey, this);
            m_pAutoSpeakScheduler = nullptr;
        }
    }
}

// Goes straight to the sender, so a repeated line neither touches what the player is typing nor
// enters the sent-line record. Until a line has been captured, a tick does nothing.
void UIMainModule::AutoSpeakTick() {
    if (m_strAutoSpeakText.empty() || g_chatLineSender == nullptr) return;
    const std::string line = m_strAutoSpeakText;  // the send may switch auto-speak off
    g_chatLineSender->SendChat(line);
}

// The pointer is shared by all modules and is not owned, so whoever installed a sender has to set
// null here before destroying it.
void UIMainModule::SetChatLineSender(IChatLineSender* sender) { g_chatLineSender = sender; }
IChatLineSender* UIMainModule::GetChatLineSender() { return g_chatLineSender; }
