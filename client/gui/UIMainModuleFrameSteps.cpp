// Frame work of the main screen besides the clock and the bars: the custom
// cursor's picture, the server's buttons and their hover text, the quick-bar
// slots, the party rows, the HP ball and the bonus-point button.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "play/ZRProtection.h"
#include "res/ZRImagePkg.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIButton.h"

namespace {
// Runs the per-frame and on-demand updates of the main screen, reading game state through
// GetMainScreenHost and writing it into widgets that may be absent, so nearly every widget is
// tested for null first. The cursor and the server buttons keep state between calls:
// m_customCursor.sprite is the picture now on the screen's display node, and m_mapUserButtons owns
// its buttons by id. A button leaves that map by replacement, by running out or by
// ReleaseUserButtons, and is freed each time. The other methods recompute what they show from
// current values on each call.
constexpr int32_t kCursorZOrder = 10000000;

void SetVisibleIfChanged(fairygui::GObject* object, bool visible) {
    if (object != nullptr && object->isVisible() != visible) object->setVisible(visible);
}

void FreeUserButton(ZRUIButton* button) {
    if (button == nullptr) return;
    button->Destroy();
    delete button;
}
}  // namespace

// Replaces the picture on each call instead of moving it. A null image returns before the old
// sprite is touched, so the last picture stays up; once there is an image, the old sprite goes
// first, and a later failure leaves no cursor picture.
void UIMainModule::UpdateCustomCursor(uint32_t t) {
    if (m_customCursor.mode != 1 && m_customCursor.mode != 2) return;
    MainScreenHost& host = GetMainScreenHost();
    ZRImage* image = host.GetIconImage(m_customCursor.icon);
    if (image == nullptr) return;
    if (m_customCursor.sprite != nullptr) {
        m_customCursor.sprite->removeFromParent();
        m_customCursor.sprite = nullptr;
    }
    cocos2d::Node* display = m_pRoot != nullptr ? m_pRoot->displayObject() : nullptr;
    if (display == nullptr || image->m_texture == nullptr) return;
    image->m_lastUse = t;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return;
    float x = 0, y = 0;
    host.GetMapPointer(x, y);
    // Whole pixels: a pointer at 12.6, 40.2 puts the picture at 13, 40.
    sprite->setPosition(std::round(x), std::round(y));
    sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
    sprite->setGlobalZOrder(static_cast<float>(kCursorZOrder));
    display->addChild(sprite);
    m_customCursor.sprite = sprite;
}

// The map takes ownership of the button. Adding the pointer it already holds must return early,
// because the replace path would free that button and then store the dead pointer.
void UIMainModule::AddUserButton(ZRUIButton* button) {
    if (button == nullptr) return;
    auto it = m_mapUserButtons.find(button->m_nId);
    if (it != m_mapUserButtons.end()) {
        if (it->second == button) return;
        FreeUserButton(it->second);
        it->second = button;
        return;
    }
    m_mapUserButtons.emplace(button->m_nId, button);
}

// Erasing goes through the iterator that erase returns, and an expired button is dropped before
// the hover test, so the hovered pointer can't refer to a freed one. With several buttons in state
// 1, the first in map order supplies the tip.
void UIMainModule::UpdateUserButtons(uint32_t now) {
    ZRUIButton* hovered = nullptr;
    for (auto it = m_mapUserButtons.begin(); it != m_mapUserButtons.end();) {
        ZRUIButton* button = it->second;
        if (button == nullptr) {
            it = m_mapUserButtons.erase(it);
            continue;
        }
        // End time 0 means no limit. At now = 3000 a button ending at 3000 is freed and one ending
        // at 3001 stays.
        if (button->m_nEndTime != 0 && button->m_nEndTime <= now) {
            FreeUserButton(button);
            it = m_mapUserButtons.erase(it);
            continue;
        }
        button->Update(now);
        if (hovered == nullptr && button->m_nState == 1) hovered = button;
        ++it;
    }
    fairygui::GComponent* tip = m_tipsButton != nullptr ? m_tipsButton->window() : nullptr;
    if (tip == nullptr) return;
    if (hovered != nullptr && !hovered->m_strHoverText.empty()) {
        PlaceObjectNearCursor(tip);
        tip->setText(hovered->m_strHoverText);
        // Adding a child the root already has brings it to the front.
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->addChild(tip);
    } else if (tip->getParent() != nullptr) {
        tip->removeFromParent();
    }
}

void UIMainModule::RefreshQuickBarSlots() {
    if (g_pProtection != nullptr) {
        ZRBag& bag = g_pProtection->m_bag;
        // The smaller count bounds the loop: 6 quick-bar cells among 8 components redraw slots 0
        // to 5, and an array shorter than the quick bar is not overrun.
        const int32_t count = std::min(bag.m_quickBarCount, bag.m_itemComps.GetCount());
        for (int32_t i = 0; i < count; ++i)
            if (UIItemComp* slot = bag.m_itemComps.At(i)) slot->RefreshView();
    }
    if (m_uiMovingItemBox != nullptr) m_uiMovingItemBox->RefreshView();
}

// The early return avoids 0/0, which would give NaN, and turns negative values into 0. So 20 of 80
// gives 25 and -5 of 100 gives 0; a value above its maximum is not capped.
double UIMainModule::PercentOf(int64_t value, int64_t maximum) {
    if (maximum <= 0 || value <= 0) return 0.0;
    return static_cast<double>(value) / static_cast<double>(maximum) * 100.0;
}

// The two percentages are the player's own and are used only when the party list is empty, for row
// 0.
void UIMainModule::UpdateTeamRows(float hpPercent, float mpPercent) {
    if (m_uiTeamList == nullptr || m_uiTeamList->getNumItems() <= 0) return;
    auto set = [this](size_t row, float hp, float mp) {
        if (m_uiTeamHPBars[row] != nullptr) m_uiTeamHPBars[row]->setValue(hp);
        if (m_uiTeamMPBars[row] != nullptr) m_uiTeamMPBars[row]->setValue(mp);
    };
    const std::vector<MainScreenPartyMember> members = GetMainScreenHost().GetPartyMembers();
    if (members.empty()) {
        set(0, hpPercent, mpPercent);
        return;
    }
    // A member whose maximum is not known yet shows an empty bar.
    auto percent = [](int64_t value, int64_t maximum) { return static_cast<float>(PercentOf(value, maximum)); };
    // Members beyond kTeamRows are left out, and rows beyond the last member keep their earlier
    // values.
    for (size_t row = 0; row < members.size() && row < kTeamRows; ++row)
        set(row, percent(members[row].hp, members[row].maxHp), percent(members[row].mp, members[row].maxMp));
}

// Ball and small bars exclude each other, and both are hidden while m_bMainWindowFull is false,
// whatever show says.
void UIMainModule::SetHPBallShow(bool show) {
    const bool full = m_bMainWindowFull;
    const bool bars = !show && full;
    SetVisibleIfChanged(m_uiHPBar, bars);
    SetVisibleIfChanged(m_uiMPBar, bars);
    SetVisibleIfChanged(m_uiSplitLine, bars);
    SetVisibleIfChanged(m_uiMP, bars);
    SetVisibleIfChanged(m_uiHPBar0, show && full);
}

// Only ever shows the button: when the points reach 0 the method returns early and leaves its
// visibility alone.
void UIMainModule::update_Bonus() {
    if (GetMainScreenHost().GetBonusPoints() <= 0) return;
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->SetBlockAllObjVisible("主界面/属性加点按钮", true);
}

void UIMainModule::RefreshStatsLine() {
    if (m_uiTopInfo == nullptr) return;
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    const bool shown = settings != nullptr && settings->m_clientSetup.ShowGreenHintStyle;
    // Set before the player is asked for, so if GetPlayer fails the line is visible with its
    // previous text.
    m_uiTopInfo->setVisible(shown);
    if (!shown) return;
    MainScreenPlayer p;
    if (!GetMainScreenHost().GetPlayer(p)) return;
    const auto& v = p.powers;
    m_uiTopInfo->setText(fmt::format("  元宝：{} 防御：{}-{} 魔防：{}-{} 攻击：{}-{} 魔法：{}-{} 道术：{}-{}", p.gold, v[0],
                                     v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]));
    m_uiTopInfo->setAutoSize(fairygui::AUTOSIZE_BOTH);
    m_uiTopInfo->setPosition(0, 0);
}

// Clearing the map straight after the loop keeps it from holding freed pointers, and makes a
// second call do nothing.
void UIMainModule::ReleaseUserButtons() {
    for (auto& [id, button] : m_mapUserButtons) FreeUserButton(button);
    m_mapUserButtons.clear();
}
