/*
 * Draws an image button directly on a cocos2d node and tracks hovering, pressing and dragging.
 * m_nState ties the parts together: 0 is idle, 1 hovered, 2 pressed, and the same number indexes
 * m_images and m_pSprites. Setup stores the description, attaches the touch listener and tries to
 * load the sprites; each Update then checks visibility and hover, retries sprites that are not
 * loaded yet and lays everything out again. The touch listener sets the pressed state and reports
 * the click on release. Two free functions test which page a panel shows and close a popup on a
 * click outside it.
 */
#include "ui/ZRUIButton.h"

#include "fairygui/WeakPtr.h"
#include "core/ZREngineServices.h"

#include <cmath>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCTouch.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "ui/UiHost.h"
#include "ui/ZRBlock.h"

namespace {

using zrsvc::Res;

// The game scene's running time in seconds (its frame time, fixed within a
// frame); without a game scene the director's frame count stands in, so two
// events of one frame still compare equal.
float RunningSeconds() {
    if (g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr)
        return static_cast<float>(g_pEngine->getGameScene()->GetFrameTimeMs()) / 1000.0f;
    return cocos2d::Director::hasInstance() ? static_cast<float>(cocos2d::Director::getInstance()->getTotalFrames())
                                            : 0.0f;
}

cocos2d::EventDispatcher* Dispatcher() {
    return cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getEventDispatcher() : nullptr;
}

// The parent is checked too, because a window can be flagged visible while it is not attached to
// anything.
bool Shown(fairygui::GComponent* window) { return window != nullptr && window->isVisible() && window->getParent(); }

}  // namespace

ZRUIButton::ZRUIButton() = default;

void ZRUIButton::Setup(const ZRUIButtonDesc& desc) {
    m_nId = desc.id;
    m_fX = desc.x;
    m_fY = desc.y;
    m_strImageLib = desc.imageLib;
    m_fAnchorX = desc.anchorX;
    m_fAnchorY = desc.anchorY;
    m_strButtonName = desc.buttonName.empty() ? "ZRUIButton Default" : desc.buttonName;
    // The old node is kept because SetParentNode compares it with the new m_pParentNode to decide
    // whether the listener must move.
    cocos2d::Node* oldNode = m_pParentNode;
    m_pParentNode = desc.parentNode;
    m_pParentWindow = desc.parentWindow;
    m_nLocation = desc.location;
    SetParentNode(oldNode);
    for (size_t i = 0; i < 3; ++i) {
        // An unchanged image index keeps its loaded sprite; a changed one drops the sprite and
        // sets reload, which LoadStateSprites requires before it loads.
        if (m_images[i].imageIndex == desc.imageIndex[i]) continue;
        m_images[i].imageIndex = desc.imageIndex[i];
        m_images[i].reload = true;
        if (m_pSprites[i] != nullptr) {
            m_pSprites[i]->removeFromParent();
            // Gives back the reference taken by retain in LoadStateSprites; removeFromParent
            // dropped just the node's own.
            m_pSprites[i]->release();
            m_pSprites[i] = nullptr;
        }
    }
    LoadStateSprites();
}

// Expects the new node in m_pParentNode already and the previous one as the argument. With the
// same node it still goes on if no listener exists, so an earlier attempt without a dispatcher can
// be made up for.
void ZRUIButton::SetParentNode(cocos2d::Node* oldNode) {
    if (oldNode == m_pParentNode && m_pTouchListener != nullptr) return;
    cocos2d::EventDispatcher* dispatcher = Dispatcher();
    if (m_pTouchListener != nullptr) {
        if (dispatcher != nullptr) dispatcher->removeEventListener(m_pTouchListener);
        m_pTouchListener->release();
        m_pTouchListener = nullptr;
    }
    if (m_pParentNode == nullptr || dispatcher == nullptr) return;
    m_pTouchListener = cocos2d::EventListenerTouchOneByOne::create();
    // Holds a reference of the button's own, so the pointer stays valid until the matching
    // release, even after the dispatcher has let go of the listener.
    m_pTouchListener->retain();
    // The raw pointer is captured without a reference; a counted one would make the listener keep
    // itself alive.
    cocos2d::EventListenerTouchOneByOne* listener = m_pTouchListener;
    // The touch's own position is ignored, since HitTest reads the engine's cursor. A hit swallows
    // the touch so that listeners behind it do not get it; returning false on a miss means no
    // moved or ended call follows for that touch.
    listener->onTouchBegan = [this, listener](cocos2d::Touch*, cocos2d::Event*) {
        if (!HitTest()) {
            listener->setSwallowTouches(false);
            return false;
        }
        m_nState = 2;
        listener->setSwallowTouches(true);
        return true;
    };
    listener->onTouchEnded = [this](cocos2d::Touch*, cocos2d::Event*) {
        if (HitTest()) {
            // A click needs the press to have lasted. If the cursor leaves, Update sets the state
            // to 0, and coming back makes it 1, so a release then does not count. During the
            // callback the state still reads 2.
            if (m_nState == 2 && m_onClick) m_onClick(this);
            m_nState = 1;
        } else {
            m_nState = 0;
        }
    };
    // A new listener has no move handler, so a button that was draggable gets it installed again.
    if (m_bDraggable) SetDraggable(true);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, m_pParentNode);
}

void ZRUIButton::LoadStateSprites() {
    ZRRes* res = Res();
    if (m_strImageLib.empty() || m_pParentNode == nullptr || res == nullptr) return;
    const uint32_t now = ZRSceneTimeMs();
    for (size_t i = 0; i < 3; ++i) {
        ZRUIButtonImage& state = m_images[i];
        // reload is cleared only after a sprite has been added, so each early continue below
        // leaves the state to be tried again on a later call.
        if (state.imageIndex < 0 || !state.reload || m_pSprites[i] != nullptr) continue;
        ZRImagePkg* pkg = res->GetImagePkg(m_strImageLib, 1);
        state.offsetX = state.offsetY = 0;
        ZRImage* image = pkg != nullptr ? pkg->GetImage(state.imageIndex) : nullptr;
        if (image == nullptr) continue;
        state.offsetX = image->m_offsetX;
        state.offsetY = image->m_offsetY;
        // Not decoded yet: tried again at the next update.
        if (image->m_texture == nullptr) continue;
        state.width = image->m_width;
        state.height = image->m_height;
        image->m_lastUse = now;
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
        if (sprite == nullptr) continue;
        // The button keeps its own reference next to the node's, so the sprite outlives a removal
        // from the node until the button releases it.
        sprite->retain();
        // Anchored at the top left, which lets Relayout place sprites by their upper edge.
        sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
        sprite->setLocalZOrder(m_nDrawOrder);
        sprite->setTag(kNodeTag);
        m_pParentNode->addChild(sprite, m_nDrawOrder);
        m_pSprites[i] = sprite;
        state.reload = false;
    }
}

void ZRUIButton::Relayout() {
    const float h = m_pParentNode != nullptr ? m_pParentNode->getContentSize().height : 0.0f;
    const float x = std::round(m_fAnchorX + m_fX);
    // m_fY counts down from the top while cocos2d counts up from the bottom. With a node height of
    // 600, m_fY 100 and an anchor of 20, y is 480. Rounding keeps the position on whole units.
    const float y = std::round(h - m_fY - m_fAnchorY);
    for (size_t i = 0; i < 3; ++i)
        if (m_pSprites[i] != nullptr)
            m_pSprites[i]->setPosition(x + static_cast<float>(m_images[i].offsetX),
                                       y + static_cast<float>(m_images[i].offsetY));
    if (m_pTitleLabel == nullptr) return;
    float w = 0, sh = 0;
    // Without a sprite for the current state the size stays 0, and the title is placed from the
    // bare position instead of the image.
    if (m_nState >= 0 && m_nState <= 2 && m_pSprites[m_nState] != nullptr) {
        w = static_cast<float>(m_images[m_nState].width);
        sh = static_cast<float>(m_images[m_nState].height);
    }
    const float lw = m_pTitleLabel->getContentSize().width;
    // Centres the title over the image: x 100, image width 80 and label width 40 give 100 + 40 -
    // 20 = 120.
    const float lx = w == 0 ? x : x + w / 2 - lw / 2;
    // The label is anchored at its vertical middle, so this is the image's middle raised by 3: y
    // 480 and height 40 give 463. Without an image it comes to y - 6.
    const float ly = (sh != 0 ? y : y - 9) - sh / 2 + 3;
    m_pTitleLabel->setPosition(lx, ly);
}

void ZRUIButton::SetDraggable(bool on) {
    m_bDraggable = on;
    // The flag is stored even without a listener; SetParentNode applies it when it creates one.
    if (m_pTouchListener == nullptr) return;
    if (!on) {
        m_pTouchListener->onTouchMoved = nullptr;
        return;
    }
    m_pTouchListener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        // Moves only while pressed, so a touch that has lost the button stops dragging it.
        if (m_nState != 2 || touch == nullptr) return;
        m_fX += touch->getDelta().x;
        // Subtracted because the touch's y grows upwards while m_fY grows downwards.
        m_fY -= touch->getDelta().y;
        Relayout();
    };
}

bool ZRUIButton::HitTest() const {
    if (!m_bEnabled) return false;
    UiHost* host = GetUiHost();
    fairygui::GObject* hover = host != nullptr ? host->GetHoverWindow() : nullptr;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    fairygui::GObject* top = root != nullptr ? root->getTopWindow() : nullptr;
    // The button reacts only when its window is the hovered or the topmost one. Null pointers
    // compare equal, so a button without a window passes while no window is hovered.
    if (m_pParentWindow != hover && m_pParentWindow != top) return false;
    if (g_nModalBoxCount > 0) return false;
    if (m_nState < 0 || m_nState > 2) return false;
    const ZRUIButtonImage& state = m_images[m_nState];
    cocos2d::Sprite* sprite = m_pSprites[m_nState];
    // The hit is measured on the current state's image, so a state without an image index or a
    // loaded sprite does not hit.
    if (state.imageIndex == -1 || sprite == nullptr) return false;
    ZRRes* res = Res();
    ZRImagePkg* pkg = res != nullptr ? res->GetImagePkg(m_strImageLib, 1) : nullptr;
    int32_t ox = 0, oy = 0;
    ZRImage* image = pkg != nullptr ? pkg->GetImageWithOffset(state.imageIndex, ox, oy) : nullptr;
    if (image == nullptr || g_pEngine == nullptr) return false;
    const cocos2d::Vec2 mouse = g_pEngine->GetCursorPosition();
    const cocos2d::Vec2 point = sprite->convertToNodeSpace(g_pEngine->GetCursorPos(mouse.x, mouse.y));
    // Node space counts y from the bottom and the image from the top, hence the flip: at height
    // 40, a point at y 30 lies in row 10.
    return image->HitTest(static_cast<int32_t>(point.x), static_cast<int32_t>(image->m_height - point.y));
}

bool ZRUIButton::Update(uint32_t now) {
    if (!m_bEnabled) return false;
    if (!IsLocationShown()) {
        // Hides the nodes but leaves m_nState as it is; the button continues from that state once
        // its location shows again.
        for (cocos2d::Sprite* s : m_pSprites)
            if (s != nullptr) s->setVisible(false);
        if (m_pTitleLabel != nullptr) m_pTitleLabel->setVisible(false);
        return false;
    }
    const bool hovered = HitTest();
    if (hovered) {
        // Only an idle button becomes hovered, so a pressed one keeps state 2 while the cursor
        // stays on it.
        if (m_nState == 0) {
            m_nState = 1;
            if (m_onHoverBegin) m_onHoverBegin(this);
        }
    } else {
        // The end callback pairs with the hovered state; leaving while pressed goes to idle
        // without it.
        if (m_nState == 1 && m_onHoverEnd) m_onHoverEnd(this);
        m_nState = 0;
    }
    LoadStateSprites();
    for (int i = 0; i < 3; ++i)
        if (m_pSprites[i] != nullptr) m_pSprites[i]->setVisible(i == m_nState);
    if (m_pTitleLabel != nullptr) {
        m_pTitleLabel->setVisible(true);
        // An end time of 0 means no countdown. Otherwise the title shows the remaining whole
        // seconds: end 65000 and now 5000 give 60.
        if (m_nEndTime != 0) m_pTitleLabel->setString(FormatDuration(0, (m_nEndTime - now) / 1000u));
    }
    // Comes last because centring uses the image sizes and the label width that the steps above
    // may have changed.
    Relayout();
    return hovered;
}

bool ZRUIButton::IsLocationShown() const {
    UiHost* host = GetUiHost();
    // Without a host this yields null, which the checks below treat as not shown.
    auto window = [host](const char* name) { return host != nullptr ? host->GetMainScreenWindow(name) : nullptr; };
    switch (m_nLocation) {
        case 1: return host != nullptr && host->GetItemTipOwnerCode() == 3;
        case 13: return host != nullptr && host->GetItemTipOwnerCode() == 5;
        case 2: return IsPanelPage(window("角色"), "装备");
        case 3: return IsPanelPage(window("角色"), "时装");
        case 4: return IsPanelPage(window("角色"), "状态");
        case 5: return IsPanelPage(window("角色"), "属性");
        case 6: return IsPanelPage(window("角色"), "称号");
        case 7: return IsPanelPage(window("角色"), "技能");
        case 9: return Shown(window("背包"));
        case 12: {
            ZRBlock* block = ZRBlock::GetInstance();
            fairygui::Window* mall = block != nullptr ? block->GetWindow("商城") : nullptr;
            // For this window being attached to a parent is enough; its visible flag is not asked.
            return mall != nullptr && mall->getParent() != nullptr;
        }
        case 14: return IsPanelPage(window("其他角色"), "装备");
        case 15: return IsPanelPage(window("其他角色"), "时装");
        case 16: return IsPanelPage(window("其他角色"), "称号");
        case 17: return Shown(window("地图"));
        // Codes without a case, such as 0 or 8, are not tied to a window and count as shown.
        default: return true;
    }
}

void ZRUIButton::SetTitle(const std::string& text) {
    if (m_pTitleLabel == nullptr) {
        // A pooled label comes with the taker's reference already; a new one
        // is autoreleased and needs it.
        ZRRes* res = Res();
        if (res != nullptr) {
            m_pTitleLabel = res->AcquireTextLabel();
            if (m_pTitleLabel == nullptr) return;
        } else {
            m_pTitleLabel = cocos2d::Label::create();
            if (m_pTitleLabel == nullptr) return;
            m_pTitleLabel->retain();
        }
        m_pTitleLabel->setTextColor(m_titleColour);
        m_pTitleLabel->setTag(kNodeTag);
        m_pTitleLabel->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        if (m_pParentNode != nullptr) m_pParentNode->addChild(m_pTitleLabel, 200);
    }
    // Characters beyond the common ideographs have no glyphs in the title font.
    std::u16string wide = Utf8ToWide(text);
    // Surrogate halves also lie above the limit, so a character stored as a pair turns into two
    // wide blanks.
    for (char16_t& c : wide)
        if (c > 0x9FFF) c = 0x3000;
    m_pTitleLabel->setString(WideToUtf8(wide));
}

void ZRUIButton::SetEnabled(bool enabled) {
    m_bEnabled = enabled;
    // Enabling shows nothing by itself; the next Update does, since it returns early while the
    // button is disabled.
    if (enabled) return;
    for (cocos2d::Sprite* s : m_pSprites)
        if (s != nullptr) s->setVisible(false);
    if (m_pTitleLabel != nullptr) m_pTitleLabel->setVisible(false);
}

std::pair<int32_t, int32_t> ZRUIButton::GetCurrentSize() const {
    if (m_nState == 0) return {m_images[0].width, m_images[0].height};
    if (m_nState == 1 || m_nState == 2) {
        // A hovered or pressed state without a sprite falls back to the idle image's size.
        const size_t i = m_pSprites[m_nState] != nullptr ? static_cast<size_t>(m_nState) : 0;
        return {m_images[i].width, m_images[i].height};
    }
    return {0, 0};
}

void ZRUIButton::Destroy() {
    if (UiHost* host = GetUiHost()) host->ForgetHoverButton(this);
    // Iterates by reference so that the members themselves become null; a second Destroy then
    // finds nothing left to release.
    for (cocos2d::Sprite*& s : m_pSprites) {
        if (s == nullptr) continue;
        s->removeFromParent();
        s->release();
        s = nullptr;
    }
    if (m_pTitleLabel != nullptr) {
        m_pTitleLabel->removeFromParent();
        m_pTitleLabel->release();
        m_pTitleLabel = nullptr;
    }
    if (m_pTouchListener != nullptr) {
        // The listener's functions hold a raw this, so it must leave the dispatcher before the
        // button goes away.
        if (cocos2d::EventDispatcher* dispatcher = Dispatcher()) dispatcher->removeEventListener(m_pTouchListener);
        m_pTouchListener->release();
        m_pTouchListener = nullptr;
    }
    // Dropping the callbacks also frees whatever they captured.
    m_onClick = nullptr;
    m_onHoverEnd = nullptr;
    m_onHoverBegin = nullptr;
    m_strImageLib.clear();
    m_strButtonName.clear();
    m_strHoverText.clear();
}

bool IsPanelPage(fairygui::GComponent* window, const std::string& page) {
    // A null window, or one that is not a Window, gives null here and ends as false.
    auto* w = dynamic_cast<fairygui::Window*>(window);
    fairygui::GComponent* pane = w != nullptr ? w->getContentPane() : nullptr;
    if (pane == nullptr) return false;
    fairygui::GController* c1 = pane->getController("c1");
    // A panel without the "c1" controller has no pages to tell apart, so any page name matches.
    if (c1 == nullptr) return true;
    return c1->getSelectedPage() == page;
}

void AutoClosePopup(AutoClosePopupState* state, fairygui::GObject* area, fairygui::GObject* popup,
                    fairygui::GObject* opener, std::function<void()> callback) {
    if (state == nullptr || area == nullptr || popup == nullptr || opener == nullptr) return;
    state->openTime = RunningSeconds();
    state->insideClick = false;
    // The state's address serves as the tag. FairyGUI keeps one tagged listener per event type and
    // object, so a repeated call with the same state replaces the old listeners. They hold the raw
    // state pointer, so the state must outlive them.
    const fairygui::EventTag tag(state);
    // The popup is held weakly by the listeners of the other two objects: a
    // script may dispose of it while they stay.
    area->addEventListener(
        fairygui::UIEventType::Click,
        [state, weak = fairygui::WeakPtr(popup), callback](fairygui::EventContext*) {
            fairygui::GObject* popup = weak.ptr();
            // The time must be strictly later, so a click that opens the popup and reaches area
            // within the same frame does not close it at once.
            if (popup != nullptr && RunningSeconds() > state->openTime && !state->insideClick && popup->isVisible()) {
                popup->setVisible(false);
                if (callback) callback();
                return;
            }
            // Uses up the inside mark, so the next click is judged afresh.
            state->insideClick = false;
        },
        tag);
    popup->addEventListener(
        fairygui::UIEventType::Click, [state](fairygui::EventContext*) { state->insideClick = true; }, tag);
    opener->addEventListener(
        fairygui::UIEventType::Click,
        [state, weak = fairygui::WeakPtr(popup)](fairygui::EventContext*) {
            // Renewed on each opener click, even when the popup is already visible, so the same
            // click reaching area leaves it open.
            state->openTime = RunningSeconds();
            fairygui::GObject* popup = weak.ptr();
            if (popup != nullptr && !popup->isVisible()) popup->setVisible(true);
        },
        tag);
}
