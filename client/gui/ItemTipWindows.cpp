/*
 * Builds, fills, places and draws the floating tip windows for items and plain texts.
 * CreateItemTipWindows makes both and hands them to ZRItem. Showing one fills up to three panels,
 * adds up their widths, takes the greatest height and then positions the window near the pointer
 * or a given point. An item panel must be bound before Layout has any effect, and Layout prepares
 * the icon effect and inline images that DrawEffects later animates. The windows, bound components
 * and effect nodes are retained here, so their release functions must run to balance that.
 */
#include "gui/ItemTipWindows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/ItemWindowHelpers.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GController.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"
#include "logic/ZRItem.h"
#include "logic/ZRTitle.h"
#include "messages/ItemTemplate.h"
#include "play/ZRProtection.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ZRSettings.h"
#include "world/ZRAnimationRender.h"
#include "world/ZREffect.h"

namespace {

// Marks the star sprite on an icon so that the next call can find and remove it.
constexpr int kTipStarTag = 51;
constexpr int kTipEffectNodeTag = 0x7E11;
constexpr int kTipSortingOrder = 100002;
// Items of this type take their icon from the skin images and may fall back to a default icon; see
// SetIcon.
constexpr int32_t kTitleItemType = 7;

ZRRes* TipWindowRes() { return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr; }

uint32_t TipWindowNow() { return ZRRes::GetGameTick(); }

float TipRound(float v) { return std::round(v); }

// Coordinates are rounded to whole units, halves away from zero, so 12.5 becomes 13.
void TipPlace(fairygui::GObject* o, float x, float y) {
    if (o != nullptr) o->setPosition(TipRound(x), TipRound(y));
}

template <typename T>
T* TipChild(fairygui::GComponent* parent, const char* name) {
    // A missing child and a child of another kind both give null, so callers need a single test
    // for either case.
    return parent != nullptr ? dynamic_cast<T*>(parent->getChild(name)) : nullptr;
}

// A controller page that exists, else nothing changes.
void TipSelectPage(fairygui::GController* controller, int32_t page) {
    // Page numbers come from the item record and may name a page this controller does not have.
    if (controller == nullptr || page < 0 || page >= controller->getPageCount()) return;
    controller->setSelectedIndex(page);
}

// Changes A to Z and nothing else, so the bytes of multi-byte UTF-8 characters pass through
// unaltered.
std::string TipLowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Takes no reference of its own; AddTipWindowToRoot retains the window. An empty URL and an object
// of the wrong kind both give null but log different messages.
fairygui::GComponent* CreateTipWindowObject(const std::string& url, const char* where, const char* missing,
                                            const char* wrongKind) {
    if (url.empty()) {
        cocos2d::log("%s : %s", where, missing);
        return nullptr;
    }
    fairygui::GObject* object = fairygui::UIPackage::createObjectFromURL(url);
    auto* window = dynamic_cast<fairygui::GComponent*>(object);
    if (window == nullptr) {
        cocos2d::log("%s : %s", where, wrongKind);
        return nullptr;
    }
    return window;
}

void AddTipWindowToRoot(fairygui::GComponent* window, const char* name) {
    window->name = name;
    // The window appears next to the pointer, so it must not take touches meant for what lies
    // beneath it.
    window->setTouchable(false);
    // This reference keeps the window alive even when it is taken out of the root; the show
    // methods add it again if needed. DropTipWindow gives the reference back.
    window->retain();
    window->setSortingOrder(kTipSortingOrder);
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->addChild(window);
}

// Detaches the window before giving up our reference, while the pointer is sure to be valid. The
// caller's pointer is cleared as well, so a second call does nothing.
void DropTipWindow(fairygui::GComponent*& window) {
    if (window == nullptr) return;
    if (window->getParent() != nullptr) window->removeFromParent();
    window->release();
    window = nullptr;
}

std::unique_ptr<ItemDrawWnd> g_itemDrawWnd;
std::unique_ptr<ItemDrawWndOther> g_itemDrawWndOther;

}  // namespace

// Without an engine or settings the result keeps the defaults of TipWindowLook.
TipWindowLook CurrentTipWindowLook() {
    TipWindowLook look;
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return look;
    look.showItemBox = settings->m_setupJson.item_info.show_itembox;
    look.showItemBoxBorder = settings->m_setupJson.item_info.show_itembox_border;
    look.showRedPoint = settings->m_setupJson.ui_main.show_red_point;
    look.showStarEquip = settings->m_setupJson.ui_main.show_star_equip;
    look.showFrame = settings->m_clientSetup.ShowHintWindowFrame;
    look.backgroundColor = static_cast<uint8_t>(settings->m_clientSetup.HintWindowbackgroundColor);
    look.backgroundAlpha = settings->m_clientSetup.HintWindowbackgroundAlpha;
    return look;
}

void ShowItemStars(cocos2d::Node* node, int32_t level, float y, const TipWindowLook& look) {
    if (!look.showStarEquip || node == nullptr) return;
    // Removal comes before the level test, so an icon reused for an item without stars loses those
    // of the previous item.
    node->removeChildByTag(kTipStarTag);
    if (level <= 0) return;
    ZRRes* res = TipWindowRes();
    ZRImagePkg* pkg = res != nullptr ? res->GetImagePkg("star", 1) : nullptr;
    // Levels count from 1 and images from 0, so level 3 shows image 2.
    ZRImage* image = pkg != nullptr ? pkg->GetImage(level - 1) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return;
    image->m_lastUse = TipWindowNow();
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return;
    sprite->setPosition(0, y);
    // Anchors the sprite by its top left corner. In cocos2d y grows upwards, so passing the icon's
    // height as y hangs the stars from its top edge.
    sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
    sprite->setColor(cocos2d::Color3B::WHITE);
    node->addChild(sprite, 0, kTipStarTag);
    sprite->setScale(0.5f);
}

// ---------------------------------------------------------------- panel

ItemTipPanel::ItemTipPanel() : m_render(std::make_unique<ZRAnimationRender>()) {}

ItemTipPanel::~ItemTipPanel() { Release(); }

// Two references are given back here, the effect node's and the component's. The other pointers
// are borrowed children of the component and must be cleared, since they may dangle once it is
// gone. Calling this on an unbound panel is harmless, as each release is guarded by a null test.
void ItemTipPanel::Release() {
    if (m_pEffectNode != nullptr) {
        m_pEffectNode->removeFromParent();
        m_pEffectNode->release();
        m_pEffectNode = nullptr;
    }
    if (m_pComponent != nullptr) m_pComponent->release();
    m_pComponent = nullptr;
    m_pPictures = m_pBg = m_pBinded = m_pEquipped = m_pEffect = nullptr;
    m_pColour = m_pFrame = m_pIconBg = nullptr;
    m_pName = m_pTop = m_pType = m_pExp = m_pLeft = m_pRight = m_pDescription = nullptr;
    m_pIcon = nullptr;
    m_pBindedCtrl = m_pEquippedCtrl = nullptr;
    m_entries.clear();
    m_bRenderOn = false;
}

// Drops any earlier binding first, so a panel can be bound again. A null component leaves the
// panel unbound, and Layout and DrawEffects then return at once. Children the skin lacks stay
// null.
void ItemTipPanel::Bind(fairygui::GComponent* component) {
    Release();
    if (component == nullptr) return;
    component->retain();
    m_pComponent = component;
    m_pPictures = TipChild<fairygui::GComponent>(component, "pictures");
    m_pBg = TipChild<fairygui::GComponent>(component, "bg");
    m_pColour = m_pBg != nullptr ? m_pBg->getChild("color") : nullptr;
    m_pFrame = m_pBg != nullptr ? m_pBg->getChild("frame") : nullptr;
    m_pName = TipChild<fairygui::GTextField>(component, "Name");
    m_pTop = TipChild<fairygui::GTextField>(component, "Attributes_Top");
    m_pType = TipChild<fairygui::GTextField>(component, "Type");
    m_pExp = TipChild<fairygui::GTextField>(component, "Exp");
    m_pLeft = TipChild<fairygui::GTextField>(component, "Attributes_Left");
    m_pRight = TipChild<fairygui::GTextField>(component, "Attributes_Right");
    m_pDescription = TipChild<fairygui::GTextField>(component, "Attributes_Description");
    m_pIcon = TipChild<fairygui::GLoader>(component, "Icon");
    m_pIconBg = component->getChild("IconBG");
    m_pBinded = TipChild<fairygui::GComponent>(component, "Binded");
    m_pBindedCtrl = m_pBinded != nullptr ? m_pBinded->getController("c1") : nullptr;
    m_pEquipped = TipChild<fairygui::GComponent>(component, "Equipped");
    m_pEquippedCtrl = m_pEquipped != nullptr ? m_pEquipped->getController("c1") : nullptr;
    m_pEffect = TipChild<fairygui::GComponent>(component, "Effect");
    if (m_pEffect != nullptr && m_pEffect->displayObject() != nullptr) {
        // The drawing node of the effects, kept over the component's own children.
        m_pEffectNode = cocos2d::Node::create();
        // create returns an autoreleased node, so this reference is what keeps m_pEffectNode valid
        // until Release.
        m_pEffectNode->retain();
        m_pEffect->displayObject()->addChild(m_pEffectNode, 1, kTipEffectNodeTag);
    }
    // ApplyDisplaySettings repaints just when the palette number changes. A newly bound image
    // would miss the current colour if it were not painted here.
    if (auto* image = dynamic_cast<fairygui::GImage*>(m_pColour))
        image->setColor(ZRColor::PaletteToColor3B(m_byColour));
    ApplyDisplaySettings();
}

// Reads the settings afresh, and Layout calls it each time, so a changed setting shows with the
// next tip.
void ItemTipPanel::ApplyDisplaySettings() {
    m_look = CurrentTipWindowLook();
    if (m_pColour != nullptr) {
        if (m_pColour->getAlpha() != m_look.backgroundAlpha) m_pColour->setAlpha(m_look.backgroundAlpha);
        if (m_look.backgroundColor != m_byColour) {
            m_byColour = m_look.backgroundColor;
            if (auto* image = dynamic_cast<fairygui::GImage*>(m_pColour))
                image->setColor(ZRColor::PaletteToColor3B(m_byColour));
        }
    }
    if (m_pFrame != nullptr) m_pFrame->setVisible(m_look.showFrame);
}

// The component stays bound for the next Layout; what is dropped is the animation state of the
// last item.
void ItemTipPanel::Hide() {
    if (m_pComponent != nullptr) m_pComponent->setVisible(false);
    m_bRenderOn = false;
    if (m_render) m_render->Reset();
    m_entries.clear();
}

// m_w and m_h hold the right and bottom edges reached so far and never shrink here. A child at x
// 10 with width 200 raises m_w to at least 210. Layout starts the next row at m_h.
void ItemTipPanel::Grow(fairygui::GObject* child) {
    if (child == nullptr) return;
    m_w = std::max(m_w, child->getX() + child->getWidth());
    m_h = std::max(m_h, child->getY() + child->getHeight());
}

// Sets the text, limits its width and enlarges the panel to hold it. The field must already be at
// its place, because both the image pass and Grow use its position. With images set, the text
// first goes through the inline image pass.
void ItemTipPanel::SetFieldText(fairygui::GTextField* child, const std::string& text, float maxWidth, bool images) {
    if (child == nullptr) return;
    child->setVisible(true);
    std::string shown = text;
    if (images) {
        TipImagePassState state;
        state.width = m_w;
        state.height = m_h;
        state.now = TipWindowNow();
        // DrawEffects later draws from this same map, so it must outlive the local state.
        state.entries = &m_entries;
        ResTipImageSource source(TipWindowRes());
        TipInlineImagePass(shown, child->getX(), child->getY(), state, source);
        // The pass started from the current extent and may have moved it; taking the maximum keeps
        // the panel from shrinking.
        m_w = std::max(m_w, state.width);
        m_h = std::max(m_h, state.height);
    }
    child->setText(shown);
    child->setAutoSize(fairygui::AUTOSIZE_BOTH);
    // The text is first measured at its natural size. If that is too wide, the width is fixed and
    // the height follows the wrapped lines: with a limit of 354, a text 500 wide becomes 354 wide
    // and taller. Short texts keep their own width.
    if (child->getWidth() > maxWidth) {
        child->setAutoSize(fairygui::AUTOSIZE_HEIGHT);
        child->setSize(maxWidth, child->getHeight());
        child->setText(shown);
    }
    TipPlace(child, child->getX(), child->getY());
    Grow(child);
}

// Stretches the one-unit dividers in a text to the panel's width, which is not known until the
// rows have been measured. With limit 300 and the field at x 12, the new width is 300 - 12 - 4 =
// 284.
void ItemTipPanel::FitDividerWidth(float limit, fairygui::GTextField* child) {
    if (child == nullptr) return;
    const std::string& text = child->getText();
    if (text.empty()) return;
    const float f = std::round(limit - child->getX() - 4.0f);
    // Written as a negation so that a NaN also ends here. A width of 1 would change nothing.
    if (!(f > 1.0f)) return;
    // The closing quote is part of the search text, so width='12' does not match.
    static const std::string kNarrow = "width='1'";
    const std::string wide = fmt::format("width='{}'", static_cast<int64_t>(f));
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(kNarrow, from)) != std::string::npos; from = at + kNarrow.size())
        out.append(text, from, at - from).append(wide);
    // Each match moves this position past zero, so zero means that no divider was found and the
    // field can stay untouched.
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    // text may refer to the field's own string, so the new one is set after the last read from it.
    child->setText(out);
}

void ItemTipPanel::SetIcon(int32_t templateId) {
    if (m_pIcon == nullptr) return;
    const tagItemTemplate* tpl = templateId >= 0 ? ItemTemplates().Find(templateId) : nullptr;
    cocos2d::SpriteFrame* frame = nullptr;
    ZRRes* res = TipWindowRes();
    if (tpl != nullptr && res != nullptr) {
        const uint32_t now = TipWindowNow();
        // For titles the icon number is looked up among the skin images, for other items among the
        // images by id.
        ZRImage* image = tpl->m_wType == kTitleItemType ? res->GetSkinImage(tpl->m_nIcon, 0, 0, now)
                                                        : res->GetImageById(tpl->m_nIcon, 0, now);
        if (image != nullptr && image->m_texture != nullptr) {
            const cocos2d::Size size = image->m_texture->getContentSize();
            frame = cocos2d::SpriteFrame::createWithTexture(image->m_texture,
                                                            cocos2d::Rect(0, 0, size.width, size.height));
        } else if (tpl->m_wType == kTitleItemType && g_pProtection != nullptr) {
            frame = g_pProtection->m_title.GetDefaultIcon();
        }
    }
    // The frame is handed over even when it is null, as for a negative id or an unknown template.
    // Skipping the call would leave the previous item's icon in place.
    m_pIcon->setSpriteFrameIcon(frame);
}

// Fills the panel from top to bottom: each row is placed at m_h, and SetFieldText then pushes m_h
// down for the next one. The order of the blocks is therefore the order on screen. The two totals
// are running values shared by the panels of one window.
void ItemTipPanel::Layout(const ItemTipData& record, float& totalWidth, float& totalHeight) {
    if (m_pComponent == nullptr) return;
    // The divider pass rewrites the texts, so it works on a copy and leaves the caller's record
    // alone.
    ItemTipData tip = record;
    for (std::string* text : {&tip.m_strName, &tip.m_strExtra, &tip.m_strLeft, &tip.m_strRight,
                              &tip.m_strDescription, &tip.m_strTop})
        TipDividerAndMarginPass(*text);
    m_w = 0.0f;
    // Starts with a top margin of 10 units.
    m_h = 10.0f;
    m_pComponent->setVisible(true);
    RemoveAllChildren(m_pPictures);
    RemoveAllChildren(m_pEffect);
    // Must run before the rows, which read m_look to decide what is shown.
    ApplyDisplaySettings();

    if (m_pTop != nullptr) {
        TipPlace(m_pTop, m_pTop->getX(), 10.0f);
        SetFieldText(m_pTop, tip.m_strTop, 354.0f, false);
    }
    if (m_pName != nullptr) {
        TipPlace(m_pName, m_pName->getX(), m_h);
        SetFieldText(m_pName, tip.m_strName, 354.0f, false);
    }
    if (m_pBinded != nullptr) {
        TipSelectPage(m_pBindedCtrl, tip.m_nBindMark);
        if (tip.m_nBindMark != 0) {
            // First placed after the widest text so far, which makes room for it. The final place
            // follows once the left part is measured: with m_w 200 and a mark 40 wide, m_w becomes
            // 240; if a later row widens it to 300, the mark moves to 260.
            TipPlace(m_pBinded, m_w, m_pName != nullptr ? m_pName->getY() : m_pBinded->getY());
            Grow(m_pBinded);
        }
    }
    if (m_pIconBg != nullptr) {
        m_pIconBg->setVisible(m_look.showItemBoxBorder && m_look.showItemBox);
        TipPlace(m_pIconBg, 10.0f, m_h);
        // A hidden icon box takes no space, so the following rows move up.
        if (m_look.showItemBox) Grow(m_pIconBg);
    }
    if (m_pIcon != nullptr) {
        m_pIcon->setVisible(m_look.showItemBox);
        ShowItemStars(m_pIcon->displayObject(), tip.m_nStarLevel, m_pIcon->getHeight(), m_look);
        if (m_look.showRedPoint) {
            if (fairygui::GObject* point = m_pComponent->getChild("redporint")) {
                point->setVisible(false);
                point->setVisible(tip.m_byRedPoint != 0);
            }
        }
        SetIcon(tip.m_nIconTemplateId);
    }
    if (m_pType != nullptr) {
        // The type text stands to the right of the icon box, or at 12 without one. A box at 10
        // with width 60 puts it at 10 + 60 + 4 = 74.
        float x = m_pType->getX();
        if (!m_look.showItemBox)
            x = 12.0f;
        else if (m_pIconBg != nullptr)
            x = m_pIconBg->getX() + m_pIconBg->getWidth() + 4.0f;
        TipPlace(m_pType, x, m_pType->getY());
        SetFieldText(m_pType, tip.m_strType, 240.0f, false);
    }
    if (m_pEquipped != nullptr) {
        TipSelectPage(m_pEquippedCtrl, tip.m_nCompareMark);
        if (tip.m_nCompareMark != 0) {
            // The mark follows the type text, two units lower. Without a type field it goes below
            // the name at the right edge.
            if (m_pType != nullptr)
                TipPlace(m_pEquipped, m_pType->getX() + m_pType->getWidth(), m_pType->getY() + 2.0f);
            else
                TipPlace(m_pEquipped, m_w - m_pEquipped->getWidth(),
                         (m_pName != nullptr ? m_pName->getY() + m_pName->getHeight() : 0.0f) + 2.0f);
            Grow(m_pEquipped);
        }
    }
    if (m_pExp != nullptr) {
        TipPlace(m_pExp, m_pExp->getX(), m_h);
        SetFieldText(m_pExp, tip.m_strExtra, 420.0f, true);
    }
    if (m_pLeft != nullptr) {
        TipPlace(m_pLeft, m_pLeft->getX(), m_h);
        SetFieldText(m_pLeft, tip.m_strLeft, 420.0f, false);
    }
    if (m_pBinded != nullptr && tip.m_nBindMark != 0)
        TipPlace(m_pBinded, m_w - m_pBinded->getWidth(), m_pBinded->getY());
    if (m_pEquipped != nullptr && tip.m_nCompareMark != 0)
        TipPlace(m_pEquipped, m_w - m_pEquipped->getWidth(), m_pEquipped->getY());
    // The right edge of the left part, margin included, saved before the right column widens m_w.
    // Dividers on the left must stop here.
    const float beforeRight = m_w + 10.0f;
    if (m_pRight != nullptr) {
        // The right column starts again at the top margin, two units beyond the left part, instead
        // of continuing at m_h.
        TipPlace(m_pRight, m_w + 2.0f, 10.0f);
        SetFieldText(m_pRight, tip.m_strRight, 420.0f, true);
        FitDividerWidth(m_w + 10.0f, m_pRight);
    }
    m_w += 10.0f;
    if (m_pDescription != nullptr) {
        TipPlace(m_pDescription, m_pDescription->getX(), m_h);
        // The description runs beneath both columns, so it may use the full width, and at least
        // 420 units when the columns are narrow.
        SetFieldText(m_pDescription, tip.m_strDescription, std::max(m_w, 420.0f), true);
        FitDividerWidth(m_w, m_pDescription);
    }
    const float width = m_w;
    // With no right column text the left dividers may span the whole panel.
    const float limit = tip.m_strRight.empty() ? width : beforeRight;
    FitDividerWidth(limit, m_pExp);
    FitDividerWidth(limit, m_pLeft);
    m_pComponent->setSize(width, m_h + 10.0f);

    m_bRenderOn = false;
    if (m_render) {
        // Clears the previous item's animation; m_bRenderOn stays off unless a configuration is
        // found, and DrawEffects then skips the icon effect.
        m_render->Reset();
        ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
        const AnimationConfig* config =
            effects != nullptr && tip.m_nIconEffect >= 0 ? effects->FindStageConfig(tip.m_nIconEffect, 0, 0) : nullptr;
        if (config != nullptr) {
            m_render->SetConfig(TipWindowNow(), config, m_nRenderX, m_nRenderY, true, 0);
            m_bRenderOn = true;
        }
    }
    // Widths add up over the panels while the tallest one sets the height: panels of 200 by 300
    // and 180 by 350 give 380 by 350.
    totalWidth += width;
    totalHeight = std::max(totalHeight, m_h);
}

// Redraws the icon effect and the inline images for the given tick. The node is emptied and
// refilled on each call, so no sprite carries over, and animation progress lives in m_render and
// m_entries.
void ItemTipPanel::DrawEffects(uint32_t now) {
    if (m_pComponent == nullptr || !m_pComponent->isVisible() || m_pEffect == nullptr || m_pEffectNode == nullptr)
        return;
    cocos2d::Node* node = m_pEffectNode;
    node->removeAllChildren();
    const float nodeHeight = m_pEffect->getHeight();
    if (m_bRenderOn) {
        m_render->Update(now, m_nRenderX, m_nRenderY, 0);
        // The icon effect over the icon's middle.
        float cx = 0.0f, cy = 0.0f;
        if (m_pIcon != nullptr) {
            // The icon's middle, measured from the corner of the effect component because the
            // drawing node hangs under that one.
            cx = m_pIcon->getX() + m_pIcon->getWidth() / 2 - m_pEffect->getX();
            cy = m_pIcon->getY() + m_pIcon->getHeight() / 2 - m_pEffect->getY();
        }
        // FairyGUI counts y downwards and cocos2d upwards, hence the subtraction: in a component
        // 300 high, a middle at 40 is drawn at 260.
        m_render->Draw(now, node, static_cast<int32_t>(cx), static_cast<int32_t>(nodeHeight - cy), false, 0, m_nRenderX,
                       m_nRenderY, 0);
    }
    ZRRes* res = TipWindowRes();
    for (auto& [key, entry] : m_entries) {
        (void)key;
        bool draw = true;
        if (entry.m_nCount > 1) {
            // A negative interval counts as 0, which advances the frame on each call.
            const uint32_t interval = static_cast<uint32_t>(std::max(entry.m_nInterval, 0));
            // The unsigned difference stays right when the tick counter wraps around.
            if (now - entry.m_nLastTime >= interval) {
                entry.m_nLastTime = now;
                // Frames run from 0 to m_nCount - 1, so a count of 3 gives 0, 1, 2, 0. Each return
                // to 0 uses up one loop of a positive m_nLoop; a negative value is never counted
                // down and repeats without end.
                if (++entry.m_nCurrent >= entry.m_nCount) {
                    entry.m_nCurrent = 0;
                    if (entry.m_nLoop > 0 && --entry.m_nLoop == 0) draw = false;
                }
            }
        } else {
            entry.m_nCurrent = 0;
        }
        // Finished entries stay in the map, so this test keeps them hidden on later calls.
        if (entry.m_nLoop == 0) draw = false;
        if (!draw || res == nullptr) continue;
        // The library name is converted from GB18030 and lower-cased before the lookup; names that
        // are empty or not plain are skipped.
        const std::string lib = TipLowerAscii(GbkToUtf8(entry.m_strLib));
        if (lib.empty() || !IsPlainLibraryName(lib)) continue;
        ZRImagePkg* pkg = res->GetImagePkg(lib, 1);
        // Added in 64 bits so that a large start value cannot overflow; the range test below makes
        // the later narrowing exact.
        const int64_t frame = int64_t(entry.m_nStart) + entry.m_nCurrent;
        if (pkg == nullptr || frame < 0 || frame > INT32_MAX) continue;
        ZRImage* image = pkg->GetImage(static_cast<int32_t>(frame));
        if (image == nullptr || image->m_texture == nullptr) continue;
        image->m_lastUse = now;
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
        if (sprite == nullptr) continue;
        int64_t x = entry.m_nX, y = static_cast<int64_t>(nodeHeight) - entry.m_nY;
        // Blended images are shifted by their own offset, others are drawn at the entry's
        // position.
        if (entry.m_bBlend) {
            x += image->m_offsetX;
            y += image->m_offsetY;
        }
        // The sums are 64 bits wide and must fit the 32-bit coordinates passed on below.
        x = std::clamp<int64_t>(x, INT32_MIN, INT32_MAX);
        y = std::clamp<int64_t>(y, INT32_MIN, INT32_MAX);
        DrawSpriteIntoNode(node, static_cast<int32_t>(x), static_cast<int32_t>(y), sprite, entry.m_bBlend, false);
    }
}

// ---------------------------------------------------------------- item tip window

ItemDrawWnd::~ItemDrawWnd() { Release(); }

void ItemDrawWnd::Release() {
    // The panels go first: they hold references and an effect node inside the window's tree, which
    // should still exist while they let go.
    for (ItemTipPanel& panel : m_panels) panel.Release();
    DropTipWindow(m_pWindow);
}

// Calling it again is harmless, as an existing window is kept. On failure m_pWindow stays null,
// Show does nothing, and a later call can try again.
bool ItemDrawWnd::InitWnd() {
    if (m_pWindow != nullptr) return true;
    fairygui::GComponent* window =
        CreateTipWindowObject(fairygui::UIConfig::ItemInfoWin, "ZRItem::ItemDrawWnd::InitWnd",
                              "FairyGUI: UIConfig.ItemInfoWin not defined", "FairyGUI: UIConfig.ItemInfoWin not GLabel");
    if (window == nullptr) return false;
    m_pWindow = window;
    // Binds even when the child is missing, which leaves the panel unbound. The two comparison
    // panels are optional.
    m_panels[0].Bind(TipChild<fairygui::GComponent>(window, "ItemInfo0"));
    if (auto* second = TipChild<fairygui::GComponent>(window, "ItemInfo1")) m_panels[1].Bind(second);
    if (auto* third = TipChild<fairygui::GComponent>(window, "ItemInfo2")) m_panels[2].Bind(third);
    AddTipWindowToRoot(window, "_itemDrawWin");
    window->setVisible(false);
    return true;
}

void ItemDrawWnd::Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) {
    if (m_pWindow == nullptr) return;
    m_fWidth = 0.0f;
    m_fHeight = 0.0f;
    // Hides all panels first, so a comparison from the previous item does not remain when this one
    // has fewer records.
    for (ItemTipPanel& panel : m_panels) panel.Hide();
    m_panels[0].Layout(tip, m_fWidth, m_fHeight);
    if (compare1 != nullptr) m_panels[1].Layout(*compare1, m_fWidth, m_fHeight);
    if (compare2 != nullptr) m_panels[2].Layout(*compare2, m_fWidth, m_fHeight);
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return;
    // The pointer is converted to root coordinates, the same units as the panel sizes and the
    // window position.
    const cocos2d::Vec2 mouse = root->globalToLocal(root->getTouchPosition(-1));
    const float rw = root->getWidth(), rh = root->getHeight();
    // The window goes right of the pointer unless it would cross the edge. With a root 1136 wide,
    // the pointer at 1000 and a width of 300, 1310 is too far, so x becomes 1000 - 300 - 10 = 690.
    m_bFlipX = mouse.x + 10.0f + m_fWidth > rw;
    float x = m_bFlipX ? mouse.x - m_fWidth - 10.0f : mouse.x + 10.0f;
    m_bFlipY = m_fHeight + mouse.y > rh;
    float y = m_bFlipY ? mouse.y - m_fHeight - 20.0f : mouse.y + 20.0f;
    // A window that fits on neither side keeps its left and top edges in view.
    x = std::max(x, 0.0f);
    y = std::max(y, 0.0f);
    m_pWindow->setPosition(TipRound(x), TipRound(y));
    if (m_pWindow->getParent() != root) root->addChild(m_pWindow);
    m_pWindow->setVisible(true);
}

void ItemDrawWnd::Hide() {
    if (m_pWindow != nullptr) m_pWindow->setVisible(false);
}

bool ItemDrawWnd::IsVisible() const { return m_pWindow != nullptr && m_pWindow->isVisible(); }

void ItemDrawWnd::DrawEffects() {
    // One tick serves all panels, so their animations advance against the same time.
    const uint32_t now = TipWindowNow();
    for (ItemTipPanel& panel : m_panels) panel.DrawEffects(now);
}

// ---------------------------------------------------------------- text tip window

ItemDrawWndOther::~ItemDrawWndOther() { Release(); }

void ItemDrawWndOther::Release() {
    // The panel pointers are borrowed from the window and hold no references, so resetting them is
    // enough; they must not outlive it.
    for (TextPanel& panel : m_panels) panel = TextPanel{};
    DropTipWindow(m_pWindow);
}

bool ItemDrawWndOther::InitWnd() {
    if (m_pWindow != nullptr) return true;
    fairygui::GComponent* window = CreateTipWindowObject(
        fairygui::UIConfig::OtherInfoWin, "ZRItem::ItemDrawWndOther::InitWnd",
        "FairyGUI: UIConfig.OtherInfoWin not defined", "FairyGUI: UIConfig.OtherInfoWin not GLabel");
    if (window == nullptr) return false;
    m_pWindow = window;
    static const char* const kNames[3][2] = {{"RT_info0", "info0"}, {"RT_info1", "info1"}, {"RT_info2", "info2"}};
    for (size_t i = 0; i < 3; ++i) {
        TextPanel& panel = m_panels[i];
        panel.container = window->getChild(kNames[i][0]);
        auto* box = dynamic_cast<fairygui::GComponent*>(panel.container);
        // The text may sit inside its container or directly in the window, so both layouts of the
        // skin are accepted.
        panel.text = box != nullptr ? box->getChild(kNames[i][1]) : window->getChild(kNames[i][1]);
        if (panel.container != nullptr) panel.container->setVisible(false);
        if (panel.text != nullptr) panel.text->setVisible(false);
    }
    AddTipWindowToRoot(window, "_itemDrawOther");
    window->setVisible(false);
    return true;
}

// An empty first text returns before anything is touched, leaving the window as it was. The other
// two texts are optional, and null skips their panel.
void ItemDrawWndOther::ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2,
                                 int32_t tag, float x, float y) {
    if (m_pWindow == nullptr || text0.empty()) return;
    m_fWidth = 0.0f;
    m_fHeight = 0.0f;
    // Clears and hides what the last call left, since this one may use fewer panels.
    for (TextPanel& panel : m_panels) {
        if (panel.container != nullptr) panel.container->setVisible(false);
        if (panel.text != nullptr) {
            panel.text->setVisible(false);
            if (!panel.text->getText().empty()) panel.text->setText(std::string());
        }
    }
    const std::string* texts[3] = {&text0, text1, text2};
    for (size_t i = 0; i < 3; ++i) {
        if (texts[i] == nullptr) continue;
        TextPanel& panel = m_panels[i];
        if (panel.text == nullptr) continue;
        std::string shown;
        for (char c : *texts[i]) {
            // A backslash stands for a line break, so a\b is shown as two lines. Going byte by
            // byte suits UTF-8, whose multi-byte characters never contain this byte.
            if (c == '\\')
                shown += "<br/>";
            else
                shown += c;
        }
        panel.text->setText(shown);
        if (panel.container != nullptr) panel.container->setVisible(true);
        panel.text->setVisible(true);
        // Measured after setText, because the size depends on the new content.
        m_fWidth += panel.text->getWidth();
        m_fHeight = std::max(m_fHeight, panel.text->getHeight());
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return;
    cocos2d::Vec2 anchor(x, y);
    // An x of -1 asks for the pointer position, and y is then ignored as well.
    if (x == -1.0f) anchor = root->getTouchPosition(-1);
    const cocos2d::Vec2 p = root->globalToLocal(cocos2d::Vec2(anchor.x + 10.0f, anchor.y + 20.0f));
    // On overflow the window moves left by its own width: with a root 1000 wide, a start at 900
    // and a width of 200, it goes to 700.
    float px = m_fWidth + p.x > root->getWidth() ? p.x - m_fWidth : p.x;
    float py = m_fHeight + p.y > root->getHeight() ? p.y - m_fHeight - 1.0f : p.y;
    px = std::max(px, 0.0f);
    py = std::max(py, 0.0f);
    m_pWindow->setPosition(TipRound(px), TipRound(py));
    m_pWindow->setTag(tag);
    if (m_pWindow->getParent() != root) root->addChild(m_pWindow);
    m_pWindow->setVisible(true);
}

void ItemDrawWndOther::Hide() {
    if (m_pWindow != nullptr) m_pWindow->setVisible(false);
}

bool ItemDrawWndOther::IsVisible() const { return m_pWindow != nullptr && m_pWindow->isVisible(); }

// ---------------------------------------------------------------- the scene's part

void CreateItemTipWindows() {
    // Existing objects are kept on a repeated call, while InitWnd runs again and so gives a window
    // that could not be built earlier another try.
    if (!g_itemDrawWnd) g_itemDrawWnd = std::make_unique<ItemDrawWnd>();
    if (!g_itemDrawWndOther) g_itemDrawWndOther = std::make_unique<ItemDrawWndOther>();
    g_itemDrawWnd->InitWnd();
    g_itemDrawWndOther->InitWnd();
    // ZRItem receives plain pointers while ownership stays here, so ReleaseItemTipWindows has to
    // withdraw them.
    if (ZRItem* items = ZRItem::GetInstance()) items->SetTipWindows(g_itemDrawWnd.get(), g_itemDrawWndOther.get());
}

void ReleaseItemTipWindows() {
    if (ZRItem* items = ZRItem::GetInstance()) {
        // Tips are hidden and the pointers withdrawn before the objects are destroyed; in the
        // other order ZRItem would hold dangling pointers.
        items->HideItemTips();
        items->SetTipWindows(nullptr, nullptr);
    }
    g_itemDrawWnd.reset();
    g_itemDrawWndOther.reset();
}

// Null before CreateItemTipWindows and after ReleaseItemTipWindows, so callers must test the
// result.
ItemDrawWnd* GetItemDrawWnd() { return g_itemDrawWnd.get(); }
ItemDrawWndOther* GetItemDrawWndOther() { return g_itemDrawWndOther.get(); }

// Matches by id against the two windows themselves and does not search their children. A hidden
// window does not count.
bool IsShownItemTipWindow(const fairygui::GObject* object) {
    if (object == nullptr) return false;
    const fairygui::GComponent* windows[] = {g_itemDrawWnd != nullptr ? g_itemDrawWnd->Window() : nullptr,
                                             g_itemDrawWndOther != nullptr ? g_itemDrawWndOther->Window() : nullptr};
    for (const fairygui::GComponent* window : windows)
        if (window != nullptr && window->isVisible() && window->id == object->id) return true;
    return false;
}
