#pragma once
// A touch button drawn from pictures of an image library straight into an
// engine node: three state pictures (normal, mouse over, pressed), an optional
// title label that can count down, click and hover callbacks. Owners create it,
// Setup it with a parent node, call Update every frame and Destroy it at the end.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/CCAction.h"
#include "engine/CCTypes.h"
#include "fairygui/WeakPtr.h"

namespace cocos2d {
class EventListenerTouchOneByOne;
class Label;
class Node;
class Sprite;
}  // namespace cocos2d

namespace fairygui {
class GComponent;
class GList;
class GObject;
}  // namespace fairygui

struct ZRUIButtonImage {
    bool reload = true;
    int32_t imageIndex = -1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ZRUIButtonDesc {
    int32_t id = -1;
    std::array<int32_t, 3> imageIndex{-1, -1, -1};
    int32_t location = 0;
    float x = 0, y = 0;
    float anchorX = 0, anchorY = 0;
    std::string imageLib;
    std::string buttonName;
    fairygui::GObject* parentWindow = nullptr;
    cocos2d::Node* parentNode = nullptr;
};

class ZRUIButton {
public:
    using Callback = std::function<void(ZRUIButton*)>;
    static constexpr int kNodeTag = 1133;

    ZRUIButton();

    void Setup(const ZRUIButtonDesc& desc);
    // True while the mouse is over the button.
    bool Update(uint32_t now);
    bool HitTest() const;
    bool IsLocationShown() const;
    void SetTitle(const std::string& text);
    void SetDraggable(bool on);
    void SetOnClick(Callback callback) { m_onClick = std::move(callback); }
    void SetOnHoverEnd(Callback callback) { m_onHoverEnd = std::move(callback); }
    void SetEnabled(bool enabled);
    std::pair<int32_t, int32_t> GetCurrentSize() const;
    void Relayout();
    void Destroy();

    bool m_bEnabled = true;
    int32_t m_nId = -1;
    uint32_t m_nEndTime = 0;
    std::string m_strImageLib;
    std::string m_strButtonName;
    int32_t m_nState = 0;
    std::array<ZRUIButtonImage, 3> m_images;
    int32_t m_nDrawOrder = 100;
    float m_fX = 0, m_fY = 0;
    bool m_bDraggable = false;
    cocos2d::Color4B m_titleColour{255, 255, 255, 255};
    std::string m_strHoverText;
    int32_t m_nLocation = 0;
    float m_fAnchorX = 0, m_fAnchorY = 0;
    // Held weakly: the window a script gave may be released while the button
    // (kept by the main screen) stays.
    fairygui::WeakPtr m_pParentWindow;
    cocos2d::WeakNodePtr m_pParentNode;
    std::array<cocos2d::Sprite*, 3> m_pSprites{nullptr, nullptr, nullptr};
    cocos2d::Label* m_pTitleLabel = nullptr;
    cocos2d::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    Callback m_onClick, m_onHoverEnd, m_onHoverBegin;

private:
    void SetParentNode(cocos2d::Node* oldNode);
    void LoadStateSprites();
};

// The page test of the touch buttons' locations: the window's content pane
// without a "c1" controller counts as on the page.
bool IsPanelPage(fairygui::GComponent* window, const std::string& page);

// SetListItemCount (the list-sizing rule) lives below the script API, which uses it too.
#include "core/UIListItemCount.h"

// Kept by the caller of AutoClosePopup.
struct AutoClosePopupState {
    float openTime = 0;
    bool insideClick = false;
};
// A click in the area outside the popup (not in the frame that opened it)
// hides the popup and runs the callback; the opener shows it again.
void AutoClosePopup(AutoClosePopupState* state, fairygui::GObject* area, fairygui::GObject* popup,
                    fairygui::GObject* opener, std::function<void()> callback);
