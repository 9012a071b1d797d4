// The login scene's panels: the panel switch, the account / password / phone
// rules, the login inputs and the click handlers of the login, registration and
// password-change panels.
#include <algorithm>
#include "core/ZREngineServices.h"
#include <regex>

#include "core/ZREngine.h"
#include "engine/CCApplication.h"
#include "engine/CCLog.h"
#include "fairygui/EventContext.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "scene/ZRScene_Login.h"
#include "settings/ZRSettings.h"

namespace {

using zrsvc::Settings;
using zrsvc::Block;

// Shared by the registration confirm and the verify-code click, which test the phone number with
// the same rule.
const char* const kPhoneMessage = "手机号码不合法，请输入数字并且长度为11位";

// Without a block the text reads as empty. The account, password and phone rules all refuse an
// empty text, so the handlers stop with a message instead of sending blanks.
std::string BlockText(const char* module) {
    ZRBlock* block = Block();
    return block != nullptr ? block->GetBlockFirstObjText(module) : std::string();
}

void PanelOkBox(const std::string& text) { ZRDialog::ShowMessageBox(text, 10); }

}  // namespace

// Only the bytes A to Z change. Bytes of multi-byte UTF-8 characters lie outside that range and
// pass through untouched, whatever the locale.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// regex_match must cover the whole text, so the pattern needs no closing anchor: exactly eleven
// digits pass, while ten, twelve, or eleven starting with 0 fail.
bool IsValidPhoneNumber(const std::string& text) {
    static const std::regex phone("^[1-9][0-9]{10}");
    return std::regex_match(text, phone);
}

// Returns the message to show, or an empty string when the account is acceptable. The match runs
// on a lowered copy, so "Abcd" passes the lenient rule (4 to 16) but fails the strict one (5 to
// 16).
std::string AccountRuleMessage(const std::string& account, bool strict) {
    static const std::regex lenient("[a-z0-9_]{4,16}");
    static const std::regex strictRule("[a-z0-9_]{5,16}");
    const std::string copy = LowerAscii(account);
    if (!std::regex_match(copy, strict ? strictRule : lenient))
        return strict ? "账号不合法，请使用字母、数字或下划线，并且长度为5至16位"
                      : "账号不合法，请使用字母、数字或下划线，并且长度为4至16位";
    if (copy.find(' ') != std::string::npos) return "账号中不得包含空格";
    return std::string();
}

// Lengths are in bytes, 5 and 16 included, so a non-ASCII UTF-8 character counts as more than one.
// The space test comes first: "a b" is reported for its space, not its length.
std::string PasswordRuleMessage(const std::string& password) {
    if (password.find(' ') != std::string::npos) return "密码中包含空格";
    if (password.size() < 5) return "密码长度不得小于5位";
    if (password.size() > 16) return "密码长度不得大于16位";
    return std::string();
}

// Titles, icons and values are parallel lists matched by index. The empty icon keeps them the same
// length; leaving it out would shift the icons of later items.
void AddComboBoxItem(fairygui::GComboBox* combo, const std::string& title, const std::string& value) {
    if (combo == nullptr) return;
    combo->getItems().push_back(title);
    combo->getIcons().push_back(std::string());
    combo->getValues().push_back(value);
}

// Shows the refusal itself, so a caller only has to return on false. Registration passes strict;
// login and password change accept the shorter four-character names.
bool ZRScene_Login::CheckAccount(const std::string& account, bool strict) {
    const std::string message = AccountRuleMessage(account, strict);
    if (message.empty()) return true;
    PanelOkBox(message);
    return false;
}

bool ZRScene_Login::CheckPassword(const std::string& password) {
    const std::string message = PasswordRuleMessage(password);
    if (message.empty()) return true;
    PanelOkBox(message);
    return false;
}

// Shows one panel and hides the others. An index outside 0 to kPanelCount - 1 hides them all.
void ZRScene_Login::ShowPanel(int32_t index) {
    for (int32_t i = 0; i < kPanelCount; ++i) {
        fairygui::GLabel* panel = nullptr;
        // A panel that isn't found is skipped, so the remaining ones still switch.
        if (!ZRBlock::GetChild(GetMainComponent(), panel, kPanelModules[i], true)) continue;
        bool visible = i == index;
        // The flag keeps panel 0 hidden even when it is the one asked for; m_nCurrentPanel still
        // becomes 0.
        if (i == 0 && m_bLoginPanelHidden) visible = false;
        if (panel->isVisible() != visible) panel->setVisible(visible);
    }
    m_nCurrentPanel = index;
}

void ZRScene_Login::SetAccountText(const std::string& text) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjValue("登录界面/登录面板-输入账号", text);
}

void ZRScene_Login::SetPasswordText(const std::string& text) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjValue("登录界面/登录面板-输入密码", text);
}

std::string ZRScene_Login::GetAccountText() const { return BlockText("登录界面/登录面板-输入账号"); }
std::string ZRScene_Login::GetPasswordText() const { return BlockText("登录界面/登录面板-输入密码"); }

void ZRScene_Login::SetRegisterConfirmEnabled(bool enabled) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjEnabled("登录界面/注册面板-确认", enabled);
}

void ZRScene_Login::SetChangePasswordConfirmEnabled(bool enabled) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjEnabled("登录界面/修改密码面板-确认", enabled);
}

// Both checks come before any member is written, so a refused input leaves the stored account and
// password as they were.
void ZRScene_Login::OnLoginClick(fairygui::EventContext*) {
    const std::string account = LowerAscii(GetAccountText());
    if (!CheckAccount(account, false)) return;
    const std::string password = GetPasswordText();
    if (!CheckPassword(password)) return;
    m_bRegisterPending = false;
    m_strAccount = account;
    m_strPassword = password;
    ConnectGateway();
}

// Opens the in-game registration panel when running local or when no page is configured; missing
// settings count as no page.
void ZRScene_Login::OnNewUserClick(fairygui::EventContext*) {
    ZRSettings* settings = Settings();
    const std::string page = settings != nullptr ? settings->m_setupJson.login.url_register : std::string();
    if (IsLocal() || page.empty()) {
        ShowPanel(1);
        return;
    }
    cocos2d::Application::openURL(page);  // http(s) only, without a shell
}

void ZRScene_Login::OnChangePasswordClick(fairygui::EventContext*) { ShowPanel(2); }

// The cast gives null when the sender is not a button, and the setting then keeps its value.
void ZRScene_Login::OnRememberPasswordClick(fairygui::EventContext* context) {
    auto* button = context != nullptr ? dynamic_cast<fairygui::GButton*>(context->getSender()) : nullptr;
    ZRSettings* settings = Settings();
    if (button == nullptr || settings == nullptr) return;
    settings->m_loginSelection.rememberPassword = button->isSelected() ? 1 : 0;
}

void ZRScene_Login::OnCancelClick(fairygui::EventContext*) {
    // ShowPanel() changes only visibility, so a confirm button left disabled would still be
    // disabled when the panel is next opened.
    SetChangePasswordConfirmEnabled(true);
    ShowPanel(0);
}

// Checks run in the order of the fields and stop at the first failure, so one message appears per
// click. The account and password members are set as their checks pass, even if a later field is
// refused; onHttpResult() fills the login inputs from them once registration succeeds.
void ZRScene_Login::OnRegisterConfirmClick(fairygui::EventContext*) {
    const std::string account = LowerAscii(BlockText("登录界面/注册面板-账号"));
    if (!CheckAccount(account, true)) return;
    m_strAccount = account;
    const std::string password = BlockText("登录界面/注册面板-密码");
    if (!CheckPassword(password)) return;
    m_strPassword = password;
    if (BlockText("登录界面/注册面板-密码重复") != password) {
        PanelOkBox("两次密码输入不一致");
        return;
    }
    const std::string phone = BlockText("登录界面/注册面板-手机号");
    if (!IsValidPhoneNumber(phone)) {
        PanelOkBox(kPhoneMessage);
        return;
    }
    const std::string phoneAgain = BlockText("登录界面/注册面板-手机号重复");
    if (phoneAgain != phone) {
        PanelOkBox("与上次输入的手机号不相同，请重新输入");
        return;
    }
    std::string question = BlockText("登录界面/注册面板-密保问题");
    const std::string answer = BlockText("登录界面/注册面板-密保答案");
    // The security question is optional: both fields may be empty, but an answer needs a question
    // to belong to.
    if (question.empty() && !answer.empty()) {
        PanelOkBox("请选择密保问题");
        return;
    }
    // remove() moves the kept characters forward and erase() drops the leftover tail, so "a b c"
    // is sent as "abc".
    question.erase(std::remove(question.begin(), question.end(), ' '), question.end());
    RegisterAccount(account, password, phone, phoneAgain, question, answer);
}

// The old password only has to be non-empty, so one outside the present length rule can still be
// replaced. The new one must pass the full rule before it is compared with its repeat.
void ZRScene_Login::OnChangePasswordConfirmClick(fairygui::EventContext*) {
    const std::string account = LowerAscii(BlockText("登录界面/修改密码面板-账号"));
    if (!CheckAccount(account, false)) return;
    const std::string oldPassword = BlockText("登录界面/修改密码面板-旧密码");
    if (oldPassword.empty()) {
        PanelOkBox("请填写原始密码");
        return;
    }
    const std::string newPassword = BlockText("登录界面/修改密码面板-新密码");
    if (!CheckPassword(newPassword)) return;
    if (BlockText("登录界面/修改密码面板-新密码重复") != newPassword) {
        PanelOkBox("两次密码输入不一致");
        return;
    }
    RequestChangePassword(account, oldPassword, newPassword);
}

void ZRScene_Login::OnSendVerifyCodeClick(fairygui::EventContext*) {
    const std::string phone = BlockText("登录界面/注册面板-手机号");
    if (IsValidPhoneNumber(phone)) {
        RequestVerifyCode(phone);
        return;
    }
    PanelOkBox(kPhoneMessage);
}
