// Script API of widgets and windows: combo boxes, inputs and graphs in the
// game's palette, hit tests and the mouse position, the custom cursor, text
// and item-icon drags; the hero and attack-mode requests, the auto-hunt
// button, trade requests and the bag and storage windows.
#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "core/ZRColor.h"

#include "core/ZRLiveSerial.h"
#include "core/ZRDealRequest.h"
#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "core/ZRSceneObject.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "engine/CCValue.h"
#include "fairygui/DragDropManager.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/TextFormat.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "messages/MsgPlayerInfo.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "script/ZRScript.h"


namespace {

// Container types whose item icons may be dragged.
constexpr std::array<int32_t, 19> kUiWidgetDragSources = {0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 15, 17, 19, 20, 21, 22, 25, 27};

// Looks up a combo entry by index and is shared by the item and value getters. The negative test
// comes before the cast to size_t, and the static empty string keeps the returned reference valid
// after the call.
const std::string& UiWidgetEntry(const std::vector<std::string>& entries, int32_t index) {
    static const std::string kNone;
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return kNone;
    return entries[static_cast<size_t>(index)];
}

// Both kinds of drag use this layout: a leading 0, then the two numbers. For an item icon these
// are the container type and the index.
cocos2d::ValueVector UiWidgetDropData(int32_t a, int32_t b) {
    return cocos2d::ValueVector{cocos2d::Value(0), cocos2d::Value(a), cocos2d::Value(b)};
}

bool UiWidgetShown(fairygui::Window* window) { return window != nullptr && window->getParent() != nullptr; }

}  // namespace

// ---- widgets ----

std::string ZRScript::GetItemOfCombox(fairygui::GComboBox* combo, int32_t index) {
    // An empty result covers a null combo, an index out of range and an entry that is itself
    // empty.
    return combo != nullptr ? UiWidgetEntry(combo->getItems(), index) : std::string();
}

std::string ZRScript::GetValueOfCombox(fairygui::GComboBox* combo, int32_t index) {
    return combo != nullptr ? UiWidgetEntry(combo->getValues(), index) : std::string();
}

// A click on the combo sets the shared flag; the area's click then only clears
// it, while a click elsewhere in the area asks the game scene to hide popups.
void ZRScript::AutoCloseCombox(fairygui::GComponent* area, fairygui::GComboBox* combo) {
    if (area == nullptr || combo == nullptr) return;
    // Drops a click left over from an earlier setup, which would otherwise swallow the first click
    // on the area.
    m_bComboClicked = false;
    // Both listeners belong to widgets that can outlive this object, so they find it through the
    // handle and do nothing once it is gone.
    const ZRLiveSerial<ZRScript>::Handle alive = ZRLiveSerial<ZRScript>::Of(this);
    combo->addEventListener(fairygui::UIEventType::Click, [alive](fairygui::EventContext*) {
        if (ZRScript* self = ZRLiveSerial<ZRScript>::Find(alive)) self->m_bComboClicked = true;
    });
    // An area that already has a click listener gets no second one. A further combo in the same
    // area therefore adds just its own listener, and all of them work through the one flag.
    if (area->hasEventListener(fairygui::UIEventType::Click)) return;
    area->addEventListener(fairygui::UIEventType::Click, [alive](fairygui::EventContext*) {
        ZRScript* self = ZRLiveSerial<ZRScript>::Find(alive);
        if (self == nullptr) return;
        // Relies on the combo's listener running first, as a click bubbles from the combo up to
        // the area. The flag is cleared here so that the next click elsewhere closes popups again.
        if (self->m_bComboClicked) {
            self->m_bComboClicked = false;
            return;
        }
        if (s_pHost != nullptr) s_pHost->RequestHide(2);
    });
}

// Returns -1 for a null list, so a script can tell it from an empty one.
int32_t ZRScript::GetListChildrenSize(fairygui::GList* list) { return list != nullptr ? list->numChildren() : -1; }

void ZRScript::SetInputText(fairygui::GTextInput* input, const std::string& text, uint32_t colour) {
    if (input == nullptr) return;
    const cocos2d::Color3B wanted = ZRColor::PaletteToColor3B(colour & 0xFFu);
    // The format object is changed in place, so applyTextFormat must follow for the input to pick
    // up the colour. Both are skipped when the colour is already right.
    if (fairygui::TextFormat* format = input->getTextFormat(); format != nullptr && format->color != wanted) {
        format->color = wanted;
        input->applyTextFormat();
    }
    // The text is set even if the input has no format to colour.
    input->setText(text);
}

void ZRScript::SetInputOnlyNumber(fairygui::GObject* object) {
    // Accepts any object: the cast gives null for null and for other widget types, and the call
    // then does nothing.
    auto* input = dynamic_cast<fairygui::GTextInput*>(object);
    if (input != nullptr && input->GetInput() != nullptr) input->GetInput()->setDigitsOnly(true);
}

// Only graphs take the colour; their alpha stays.
void ZRScript::SetImageColor(fairygui::GObject* object, uint32_t colour, int32_t) {
    auto* graph = dynamic_cast<fairygui::GGraph*>(object);
    if (graph == nullptr) return;
    const cocos2d::Color3B wanted = ZRColor::PaletteToColor3B(colour & 0xFFu);
    // Setting the colour is skipped when nothing changes, so scripts may call this on each
    // refresh.
    if (graph->getColor() != wanted) graph->setColor(wanted);
}

void ZRScript::CustomCursor_Set(int32_t mode, int32_t value) {
    if (s_pHost != nullptr) s_pHost->SetCustomCursor(mode, value);
}

std::string ZRScript::CustomCursor_GetPlayerName() {
    return s_pHost != nullptr ? s_pHost->CustomCursorText(false) : std::string();
}

std::string ZRScript::CustomCursor_GetNpcGuid() {
    return s_pHost != nullptr ? s_pHost->CustomCursorText(true) : std::string();
}

std::string ZRScript::GetMousePos() {
    // The position stays at -1, -1 when there is no host to fill it in.
    float x = -1.0f, y = -1.0f;
    if (s_pHost != nullptr) s_pHost->LastMousePosition(x, y);
    nlohmann::json object = nlohmann::json::object();
    object["x"] = static_cast<double>(x);
    object["y"] = static_cast<double>(y);
    return JsonDumpText(object);
}

// (x, y) from the top-left of the screen.
bool ZRScript::HitTest(fairygui::GObject* object, int32_t x, int32_t y) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (object == nullptr || root == nullptr || root->displayObject() == nullptr) return false;
    // The display node counts y from the bottom, so the value is flipped: with a root height of
    // 640, y = 100 becomes 540. The point is then taken to world space, which the object's hitTest
    // expects.
    const cocos2d::Vec2 local(static_cast<float>(x), root->getHeight() - static_cast<float>(y));
    const cocos2d::Vec2 world = root->displayObject()->convertToWorldSpace(local);
    return object->hitTest(world, nullptr) != nullptr;
}

// One text drag at a time: the agent is back off the root once its drag ended.
void ZRScript::SetDragText(int32_t touch, const std::string& text, int32_t a, int32_t b, int32_t size,
                           const std::string& colour) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    // A drag still in progress is recognised by the agent having a parent. The call then ends
    // before m_dropData changes, so the running drag keeps its own data.
    if (m_dragAgent == nullptr || m_dragAgent->getParent() != nullptr || root == nullptr) return;
    m_dropData = cocos2d::Value(UiWidgetDropData(a, b));
    root->addChild(m_dragAgent);
    // The agent must already be on the root here, because its parent does the conversion from the
    // touch point.
    const cocos2d::Vec2 at = m_dragAgent->getParent()->globalToLocal(root->getTouchPosition(touch));
    auto* label = dynamic_cast<fairygui::GTextField*>(m_dragAgent);
    if (fairygui::TextFormat* format = label != nullptr ? label->getTextFormat() : nullptr) {
        const cocos2d::Color4B parsed = ZRColor::ParseColorText(colour.c_str());
        const cocos2d::Color3B wanted(parsed.r, parsed.g, parsed.b);
        bool changed = false;
        // The comma ties the assignment to the changed flag, so the format is applied once at
        // most, and not at all if size and colour are the same.
        if (format->fontSize != static_cast<float>(size)) format->fontSize = static_cast<float>(size), changed = true;
        if (format->color != wanted) format->color = wanted, changed = true;
        if (changed) label->applyTextFormat();
    }
    m_dragAgent->setPosition(at.x, at.y);
    m_dragAgent->setText(text);
    // Started last, so the agent is already in place with its text when it begins to follow the
    // touch.
    m_dragAgent->startDrag(touch);
}

void ZRScript::SetDragItemBox(int32_t touch, int32_t image, int32_t type, int32_t index) {
    // An unlisted container type is refused before anything is touched, so the data of an earlier
    // drag stays.
    if (std::find(kUiWidgetDragSources.begin(), kUiWidgetDragSources.end(), type) == kUiWidgetDragSources.end()) return;
    m_dropData = cocos2d::Value(UiWidgetDropData(type, index));
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    ZRImage* found = res != nullptr ? res->GetImageById(image, 0, static_cast<int32_t>(ZRSceneTimeMs())) : nullptr;
    if (found == nullptr || found->m_texture == nullptr) return;
    const cocos2d::Size size = found->m_texture->getContentSize();
    cocos2d::SpriteFrame* frame =
        cocos2d::SpriteFrame::createWithTexture(found->m_texture, cocos2d::Rect(0, 0, size.width, size.height));
    // The manager shows the icon as its own drag agent and is given the drop data directly;
    // m_dragAgent is used for text drags only.
    if (frame != nullptr) fairygui::DragDropManager::getInstance()->startDrag(frame, m_dropData, touch);
}

// ---- hero, auto-play and item windows ----

bool ZRScript::IsHeroSysytem() { return s_pHost != nullptr && s_pHost->IsHeroSystem(); }

void ZRScript::CallHero() {
    if (s_pHost != nullptr) s_pHost->CallHero();
}

void ZRScript::UpdateHeroAttackState() {
    // This request has no body; the message number alone carries it.
    if (s_pHost != nullptr) s_pHost->SendGameMessage(1602171, nullptr);
}

// The next mode of 0..7; the client's own value waits for the server's answer.
void ZRScript::ChangeAttackMode() {
    if (s_pHost == nullptr) return;
    // Mode 3 asks for 4 and mode 7 wraps to 0. Because the local value is not advanced here, two
    // calls made before the server's answer ask for the same mode.
    int32_t mode = s_pHost->AttackMode() + 1;
    if (mode > 7) mode = 0;
    CMSG_C2MS_NORMAL_CHANGEATTACKMODE body;
    body.m_byValue = static_cast<uint8_t>(mode);
    s_pHost->SendGameMessage(1602170, &body);
}

bool ZRScript::CanAutoPlay() { return s_pHost != nullptr && s_pHost->CanAutoPlay(); }

void ZRScript::TriggerGaiJi() {
    if (s_pHost != nullptr) s_pHost->TriggerGaiJi();
}

// At most one request every 3000 ms, shared with face-to-face trade.
void ZRScript::OpenDealWnd(const std::string& name) {
    // The request slot is taken before the host is checked, so a call without a host still starts
    // the waiting time.
    if (!TakeDealRequest(ZRSceneTimeMs())) return;
    if (s_pHost != nullptr) s_pHost->SendDealTry(name);
}

void ZRScript::OpenStorageWnd(bool show) {
    fairygui::Window* window = s_pHost != nullptr ? s_pHost->BlockWindow("仓库") : nullptr;
    if (window == nullptr) return;
    if (!show) {
        // Closes at once without the window's hide animation, and only if it is on screen.
        if (UiWidgetShown(window)) window->hideImmediately();
        return;
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    // A storage window that is already shown stays where it is, whereas OpenExchangeShop shows its
    // window again.
    if (UiWidgetShown(window) || root == nullptr) return;
    root->addChild(window);
    root->adjustModalLayer();
}

// Shown means having a parent, so a window that exists but is off the root counts as closed.
bool ZRScript::IsStorageShow() { return s_pHost != nullptr && UiWidgetShown(s_pHost->BlockWindow("仓库")); }

bool ZRScript::IsBagShowing() { return s_pHost != nullptr && UiWidgetShown(s_pHost->BlockWindow("背包")); }

void ZRScript::OpenBag() {
    // The check keeps a second call from opening a bag that is already on screen.
    if (s_pHost != nullptr && !IsBagShowing()) s_pHost->OpenBag();
}

void ZRScript::SetBagPos(int32_t x, int32_t y) {
    // The position is ignored while the bag is closed, so a script has to call OpenBag first.
    if (s_pHost != nullptr && IsBagShowing()) s_pHost->SetBagPos(x, y);
}

void ZRScript::SetLingshouDeadTime(uint32_t time, uint16_t value) {
    if (s_pHost != nullptr) s_pHost->SetLingshouDeadTime(time, value);
}
