// Small main-screen methods the scripts call: the safe position, the pinned
// line's colours, custom-button and link clicks, the status icon list and the
// custom cursor's switch.
#include "core/ZREngine.h"
#include "engine/CCDesktop.h"
#include "engine/CCNode.h"
#include "fairygui/EventContext.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/UIEventType.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRItem.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRStatus.h"
#include "logic/ZRStatusTips.h"
#include "messages/MsgUI.h"
#include "play/ZRProtocol.h"
#include "res/ZRRes.h"

namespace {
// The system cursor's counter moves one step a call; a stand-in that never
// reaches the limit must not hold the frame.
constexpr int kCursorCallLimit = 1000;
// The owner code the status and skill tips give the text tip window.
constexpr int kTextTipOwner = 1000;
// Marks the skill tip's listeners on an icon, so a second binding replaces them.
constexpr char kSkillTipListeners = 0;
}  // namespace

void UIMainModule::CustomCursorState::SetActive(int32_t active, int32_t kind) {
    if (active != mode) {
        mode = active;
        int calls = 0;
        if (active != 0) {
            while (cocos2d::desktop::ShowCursor(false) >= 0 && ++calls < kCursorCallLimit)
                cocos2d::desktop::ShowCursor(false);
        } else {
            while (cocos2d::desktop::ShowCursor(true) < 0 && ++calls < kCursorCallLimit)
                cocos2d::desktop::ShowCursor(true);
            if (sprite != nullptr) {
                sprite->removeFromParent();
                sprite = nullptr;
            }
        }
    }
    icon = kind;
}

void UIMainModule::ApplySafePos(fairygui::GObject* object) {
    if (object == nullptr) return;
    object->setPosition(0, object->getY());
    object->setPosition(object->getX(), 40);
}

void UIMainModule::SetCharMsgColor(const cocos2d::Color4B& text, const cocos2d::Color4B& back) {
    if (m_uiChatMsgTop != nullptr) m_uiChatMsgTop->setColor(cocos2d::Color3B(text.r, text.g, text.b));
    if (m_uiChatMsgTopImg != nullptr) m_uiChatMsgTopImg->setColor(cocos2d::Color3B(back.r, back.g, back.b));
}

void UIMainModule::SetNumberOneNode(const std::string& dialog, fairygui::GGraph* graph, int32_t x, int32_t y) {
    GetMainScreenHost().SetNumberOneDialog(dialog);
    if (graph == nullptr) return;
    if (UIScriptDlgWnd* window = FindScriptDlgByName(dialog)) window->SetNumberOneNode(graph, x, y);
}

void UIMainModule::onCustomBtnClick(fairygui::EventContext* context) {
    auto* sender = context != nullptr ? dynamic_cast<fairygui::GObject*>(context->getSender()) : nullptr;
    if (sender == nullptr) return;
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = sender->getTag();
    GetMainScreenHost().SendGameMessage(1602174, 0, &body);
}

void UIMainModule::OpenUrlLink(const std::string& link) {
    if (g_pEngine == nullptr) return;
    if (ZRRes* res = g_pEngine->getRes()) res->m_sound.PlaySoundById(105);
    if (ZRProtocol* protocol = g_pEngine->getProtocol()) protocol->ProcessMoveToLink(link);
}

void UIMainModule::onUrlClick(fairygui::EventContext* context) {
    if (context == nullptr) return;
    OpenUrlLink(context->getDataValue().asString());
}

// The tip of the status row under the pointer: its entry in the player's list
// (the row's tag), read again now since the list may have changed.
void UIMainModule::ShowStatusTip(fairygui::GObject* row) {
    MainScreenHost& host = GetMainScreenHost();
    if (row == nullptr || !host.HasLocalPlayer()) return;
    const std::vector<MainScreenStatus> statuses = host.GetPlayerStatuses();
    const int tag = row->getTag();
    if (tag < 0 || static_cast<size_t>(tag) >= statuses.size()) return;
    ZRItem* items = ZRItem::GetInstance();
    const ZRStatus* status = ZRStatus::GetInstance();
    if (items == nullptr || status == nullptr) return;
    const MainScreenStatus& entry = statuses[static_cast<size_t>(tag)];
    const std::string text = BuildStatusTipText(entry.id, entry.level, *status);
    items->HideItemTips();
    if (!text.empty()) items->LayoutTipPanels(text, nullptr, nullptr, kTextTipOwner, -1, -1);
}

// The tip of the skill whose entry of the player's skill list the icon's tag
// names, read when the pointer arrives (the list may have changed).
void UIMainModule::ShowSkillTip(fairygui::GObject* icon) {
    if (icon == nullptr || icon->getTag() < 0) return;
    const MagicInfo* record = ZRPlayer::GetMagicAt(0, icon->getTag());
    ZRItem* items = ZRItem::GetInstance();
    if (record == nullptr || items == nullptr) return;
    const std::string text = ZRPlayer::BuildSkillTipText(*record);
    items->HideItemTips();
    items->LayoutTipPanels(text, nullptr, nullptr, kTextTipOwner, -1, -1);
}

void UIMainModule::BindSkillTip(fairygui::GObject* icon, int32_t entry) {
    if (icon == nullptr) return;
    icon->setTag(entry);
    const fairygui::EventTag tag(&kSkillTipListeners);
    icon->removeEventListener(fairygui::UIEventType::RollOver, tag);
    icon->removeEventListener(fairygui::UIEventType::RollOut, tag);
    icon->addEventListener(fairygui::UIEventType::RollOver, [icon](fairygui::EventContext*) { ShowSkillTip(icon); }, tag);
    icon->addEventListener(
        fairygui::UIEventType::RollOut,
        [](fairygui::EventContext*) {
            if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
        },
        tag);
}

void UIMainModule::RefreshStatus() {
    MainScreenHost& host = GetMainScreenHost();
    if (!host.HasLocalPlayer()) return;
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTipsOf(kTextTipOwner);
    if (m_uiMainStatus == nullptr || !fairygui::IsLiveComponent(m_uiMainStatus)) return;
    m_uiMainStatus->removeChildrenToPool();
    const std::vector<MainScreenStatus> statuses = host.GetPlayerStatuses();
    for (size_t i = 0; i < statuses.size(); ++i) {
        bool shown = false;
        int32_t icon = -1;
        if (!host.FindStatusDefinition(statuses[i].id, shown, icon) || !shown) continue;
        fairygui::GObject* row = m_uiMainStatus->addItemFromPool();
        if (row == nullptr) continue;
        row->setIcon(std::string());
        row->setTag(static_cast<int>(i));
        row->removeEventListener(fairygui::UIEventType::RollOver);
        row->removeEventListener(fairygui::UIEventType::RollOut);
        row->removeEventListener(fairygui::UIEventType::Click);
        row->addEventListener(fairygui::UIEventType::RollOver, [row](fairygui::EventContext*) { ShowStatusTip(row); });
        row->addEventListener(fairygui::UIEventType::RollOut, [](fairygui::EventContext*) {
            if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
        });
        // Clicks on a status row do nothing.
        row->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {});
    }
}
