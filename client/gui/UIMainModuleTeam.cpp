// The party panel's confirmations, the hero portrait, the attack-mode and
// combo indicators and the bag window's small operations.
#include <ctime>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRTeam.h"
#include "play/ZRProtection.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "core/UIMessageBoxWnd.h"
#include "world/ZRHeroInfo.h"
#include "ui/ZRUIUtil.h"

namespace {
// The block path of the hero portrait. UpdateHeroIcon and ShowHeroInfo both look it up, so the
// icon change, the dialog shift and the visibility switch work on the same block.
const char kHeroPortraitModule[] = "英雄头像/头像";

// Gives a pointer to the block service's list for that module path, or null when there is no
// service. Callers test the pointer before walking the list.
const std::vector<fairygui::GObject*>* TeamPanelObjects(const char* module) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->GetBlockAllObj(module) : nullptr;
}

void SetTeamPanelVisible(const char* module, bool visible) {
    if (const std::vector<fairygui::GObject*>* objects = TeamPanelObjects(module))
        for (fairygui::GObject* object : *objects)
            if (object != nullptr) object->setVisible(visible);
}

// Looks the bag window up by name at each call instead of keeping a pointer, so callers work with
// what the service holds now. Null means no service or no such window.
fairygui::Window* BagWindow() {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->GetWindow("背包") : nullptr;
}
}  // namespace

// The clicked row carries its member index as its tag. The index is not checked here;
// LeaderDeleteTeamMemberAt rejects one outside the list.
void UIMainModule::LeaderDeleteTeamMember(fairygui::EventContext* context) {
    auto* sender = context != nullptr ? dynamic_cast<fairygui::GObject*>(context->getSender()) : nullptr;
    if (sender == nullptr) return;
    LeaderDeleteTeamMemberAt(sender->getTag());
}

void UIMainModule::LeaderDeleteTeamMemberAt(int32_t index) {
    if (g_pProtection == nullptr) return;
    const std::vector<tagGroupMember>& members = g_pProtection->m_team.m_vecMembers;
    // The negative test comes before the cast, since -1 turned into size_t would be a huge number.
    // With three members only 0 to 2 pass.
    if (index < 0 || static_cast<size_t>(index) >= members.size()) return;
    const TeamMember& member = members[static_cast<size_t>(index)].m_body;
    // The name is a fixed array that may be full with no terminator, so strnlen stops at its size.
    // It is held in GBK and converted to UTF-8 for the question and the callback.
    const std::string name = GbkToUtf8(std::string(member.m_szName, strnlen(member.m_szName, sizeof(member.m_szName))));
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(FormatWith1Str("是否删除队员：{}", name), 11);
    if (box == nullptr) return;
    // The callback holds its own copy of the name. The member list may change while the box is
    // open, so an index could then mean another member and the reference to the entry could
    // dangle.
    box->m_okCallback = [name]() { OnTeamDelMemberEnsure(name); };
}

void UIMainModule::MemberQuitTeam() {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox("是否退出编组？", 11);
    if (box == nullptr) return;
    box->m_okCallback = []() { OnTeamQuitEnsure(); };
}

std::string UIMainModule::HeroIconPath(int32_t first, int32_t second) {
    // Each step of the first value spans three numbers, so a second value of 0 to 2 gives a
    // distinct icon: (2, 1) gives 3 * 2 + 1 = 7. The 64-bit factor keeps the product from
    // overflowing for large inputs.
    return fmt::format("Image/HeroIcon/HeroIcon_{}.webp", int64_t{3} * first + second);
}

void UIMainModule::UpdateHeroIcon() {
    if (g_pHeroInfo == nullptr || g_pHeroInfo->m_bHeroExists == 0) return;
    // The record's looks: gender first, then job.
    const std::string path = HeroIconPath(g_pHeroInfo->m_nGender, g_pHeroInfo->m_nJob);
    const std::vector<fairygui::GObject*>* objects = TeamPanelObjects(kHeroPortraitModule);
    if (objects == nullptr) return;
    for (fairygui::GObject* object : *objects) {
        // Only these four types take the picture; other objects of the block are left alone. A
        // null entry fails every cast, so it needs no test of its own.
        if (dynamic_cast<fairygui::GButton*>(object) != nullptr || dynamic_cast<fairygui::GLabel*>(object) != nullptr ||
            dynamic_cast<fairygui::GComboBox*>(object) != nullptr || dynamic_cast<fairygui::GLoader*>(object) != nullptr)
            object->setIcon(path);
    }
}

// Showing refreshes the icon and moves dialogs out of the portrait's way before it appears; hiding
// closes the hero's windows first. The visibility switch is the last step in both cases.
void UIMainModule::ShowHeroInfo(bool show) {
    if (show) {
        UpdateHeroIcon();
        fairygui::GObject* portrait = nullptr;
        if (auto* main = dynamic_cast<fairygui::GComponent*>(m_pRoot))
            ZRBlock::GetChild(main, portrait, kHeroPortraitModule, true);
        if (portrait != nullptr) {
            // The right edge is cut to a whole number: x 10 and width 100.5 give 110.
            const int32_t right = static_cast<int32_t>(portrait->getX() + portrait->getWidth());
            const float bottom = portrait->getY() + portrait->getHeight();
            for (const auto& [id, list] : m_mapScriptDlgs)
                for (UIScriptDlgWnd* wnd : list) {
                    if (wnd == nullptr || !wnd->isVisible() || !wnd->isShowing()) continue;
                    // Only the dialog's top left corner is compared with the portrait's right and
                    // bottom edges. With a right edge of 110, a dialog at x 50 above the bottom
                    // edge moves to 120 and keeps its y. A second call leaves it there, as 120 is
                    // no longer below 110.
                    if (wnd->getX() < static_cast<float>(right) && wnd->getY() < bottom)
                        wnd->setX(static_cast<float>(right + 10));
                }
        }
    } else {
        // The hero's information and bag windows go with the portrait.
        if (ZRBlock* blocks = ZRBlock::GetInstance()) {
            for (const char* name : {"英雄", "英雄背包"}) {
                fairygui::Window* window = blocks->GetWindow(name);
                if (window != nullptr && window->isShowing()) window->hide();
            }
        }
    }
    SetTeamPanelVisible(kHeroPortraitModule, show);
}

void UIMainModule::ShowLianJi(bool show) { SetTeamPanelVisible("主界面/连击提示动画", show); }

// The member keeps the bare name while the buttons show it wrapped: "和平" becomes "[和平模式]". The
// name is stored even when no button exists yet.
void UIMainModule::SetAttackMode(const std::string& name) {
    m_strAttackMode = name;
    const std::string text = "[" + name + "模式]";
    if (const std::vector<fairygui::GObject*>* objects = TeamPanelObjects("主界面/攻击模式按钮"))
        for (fairygui::GObject* object : *objects)
            if (object != nullptr) object->setText(text);
}

void UIMainModule::SetTreasureTime(int32_t value) {
    // The wall clock in whole seconds, taken as the value is set, so the two fields belong
    // together.
    m_tTreasureTime = static_cast<int64_t>(std::time(nullptr));
    m_nTreasureValue = value;
}

void UIMainModule::SetBagShow() {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("背包", 1, std::string());
}

bool UIMainModule::IsBagShow() const {
    fairygui::Window* bag = BagWindow();
    return bag != nullptr && bag->isShowing();
}

void UIMainModule::SetBagPos(int32_t x, int32_t y) {
    if (fairygui::Window* bag = BagWindow()) bag->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void UIMainModule::UpdateBagMoney() {
    // The window is made (hidden) for the event; the UI event bridge forwards
    // nothing in this build.
    if (BagWindow() == nullptr)
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("背包", 0, std::string());
    // Looked up again because the call above may have just made the window; if it is still
    // missing, the event is skipped.
    if (fairygui::Window* bag = BagWindow()) bag->DispatchUiLuaEvent("BagUpdateMoney", local());
}
