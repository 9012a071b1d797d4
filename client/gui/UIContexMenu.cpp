/*
 * Shows a small popup menu for one guild member and turns its delete row into a confirmed
 * expulsion. ToggleForMember fills the list and stores the member's index as each row's tag; a
 * click reads the tag back and passes it to DeleteMember, which asks in a message box and sends
 * the request only from its OK callback. Rows come from the list's pool and go back there in
 * onHide, which also clears the title and the guild's current member name and id.
 */
#include "gui/UIContexMenu.h"

#include <cerrno>
#include <cstdlib>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIPackage.h"
#include "logic/ZRGuild.h"
#include "play/ZRProtection.h"
#include "ui/ZRDialog.h"
#include "ui/ZRUIUtil.h"

namespace {
// Null while no ZRProtection is installed, so callers test the result.
ZRGuild* MenuGuild() { return g_pProtection != nullptr ? &g_pProtection->m_guild : nullptr; }

std::string ExpelText(const std::string& name) { return "是否确认将 " + name + " 开除出行会？"; }

// A decimal unsigned 64-bit number, nothing else; false otherwise.
bool ParseMemberId(const std::string& text, uint64_t& id) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused at
    // once. The digit test is needed because strtoull by itself would accept leading spaces and a
    // sign.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. Twenty nines pass the length and digit tests and are caught here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || end == nullptr || *end != '\0') return false;
    id = value;
    return true;
}
}  // namespace

UIContexMenu* UIContexMenu::create() {
    auto* menu = new (std::nothrow) UIContexMenu();
    if (menu == nullptr) return nullptr;
    menu->name = "UIContexMenu";
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    // The caller receives an autoreleased object and must retain it to keep it.
    menu->autorelease();
    return menu;
}

void UIContexMenu::handleInit() {
    fairygui::Window::handleInit();
    auto* pane = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "弹出菜单"));
    if (pane == nullptr) return;
    setContentPane(pane);
    GetChildTyped(pane, _comp, "Comp_Menu", true, "pPane", "_comp");
    if (_comp == nullptr) return;
    GetChildTyped(_comp, _title, "title", true, "_comp", "_title");
    GetChildTyped(_comp, _itemList, "list", true, "_comp", "_itemList");
    GetChildTyped(_comp, _bg, "bg", true, "_comp", "_bg");
    // Returns any rows placed in the layout to the pool, so the menu starts empty.
    if (_itemList != nullptr) _itemList->removeChildrenToPool();
}

void UIContexMenu::onShown() {
    fairygui::Window::onShown();
    if (_title != nullptr) _title->setText(_titleText);
}

void UIContexMenu::onHide() {
    fairygui::Window::onHide();
    if (_itemList != nullptr) {
        // Pooled rows are used again by the next ToggleForMember. Handlers left on them would add
        // up, so one click on a row could run several actions.
        for (int i = 0; i < _itemList->numChildren(); ++i)
            if (fairygui::GObject* item = _itemList->getChildAt(i)) item->removeEventListeners();
        _itemList->removeChildrenToPool();
    }
    _titleText.clear();
    if (ZRGuild* guild = MenuGuild()) {
        guild->m_strCurMemberName.clear();
        guild->m_strCurMemberId.clear();
    }
}

void UIContexMenu::HideIfShown() {
    if (getParent() != nullptr) hideImmediately();
}

void UIContexMenu::onClickClose(fairygui::EventContext*) { HideIfShown(); }

// The title is stored first because onShown copies it into the text field. On a visible menu the
// call closes it, even for another member, and onHide then discards the rows just added.
void UIContexMenu::ToggleForMember(const std::string& name, int32_t index) {
    _titleText = name;
    if (_itemList != nullptr) {
        const struct {
            const char* text;
            bool expel;
        } items[] = {{"删除成员", true}, {"修改职位", false}};
        for (const auto& entry : items) {
            fairygui::GObject* item = _itemList->addItemFromPool();
            if (item == nullptr) continue;
            item->setText(entry.text);
            item->setTag(index);
            if (entry.expel)
                item->addEventListener(fairygui::UIEventType::Click,
                                       [this](fairygui::EventContext* context) { onDeleteMember(context); });
            else
                item->addEventListener(fairygui::UIEventType::Click,
                                       [this](fairygui::EventContext* context) { onClickClose(context); });
        }
        _itemList->resizeToFit(_itemList->numChildren());
        // Fits the frame to the rows: a list at y 30 that is 60 high gives a height of 90.
        if (_comp != nullptr) _comp->setSize(_comp->getWidth(), _itemList->getY() + _itemList->getHeight());
    }
    if (isShowing())
        hideImmediately();
    else
        show();
}

void UIContexMenu::onDeleteMember(fairygui::EventContext* context) {
    auto* sender = context != nullptr ? dynamic_cast<fairygui::GObject*>(context->getSender()) : nullptr;
    // Without a sender the index becomes -1, which makes DeleteMember use the guild's selected
    // member.
    DeleteMember(sender != nullptr ? sender->getTag() : -1);
}

void UIContexMenu::DeleteMember(int32_t index) {
    ZRGuild* guild = MenuGuild();
    if (guild != nullptr) {
        // The sign is tested before the cast, as -1 converted to size_t would become a huge
        // number.
        if (index >= 0 && static_cast<size_t>(index) < guild->m_vecMembers.size()) {
            const GuildMemberRecord& member = guild->m_vecMembers[static_cast<size_t>(index)];
            const std::string name = GbkToUtf8(member.PlayerName());
            const uint64_t id = member.guid;
            // The id is captured by value, so the callback needs neither the member record nor
            // this menu when OK is pressed later.
            if (UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(ExpelText(name), 11))
                box->m_okCallback = [id]() { ZRGuild::SendDelMemberById(id); };
        } else if (const std::string name = guild->GetSelectedMemberName(), idText = guild->GetSelectedMemberIdText();
                   !name.empty() && !idText.empty()) {
            // An id text that is no decimal 64-bit number cannot name a member: nothing is sent.
            uint64_t id = 0;
            if (ParseMemberId(idText, id)) {
                if (UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(ExpelText(name), 11))
                    box->m_okCallback = [id]() { ZRGuild::SendDelMemberById(id); };
            }
        }
    }
    // Comes last because onHide clears the guild's current member texts, which the selected-member
    // branch may still have to read.
    HideIfShown();
}
