// The login gateway's replies 201001-201011 as the login scene handles them.
#include <ctime>
#include "core/ZREngineServices.h"

#include <fmt/format.h>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "engine/CCUserDefault.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "net/ZRClient.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_LoginSecrets.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

using zrsvc::Settings;

// The exit is attached to the box's OK callback, so nothing ends until the player presses OK. A
// null box attaches nothing and the game keeps running. The engine pointer is looked up when OK is
// pressed, not when the callback is made, and immediate travels by value into exitApp.
void Quit(UIMessageBoxWnd* box, bool immediate) {
    if (box != nullptr)
        box->m_okCallback = [immediate] {
            if (g_pEngine != nullptr) g_pEngine->exitApp(immediate);
        };
}

// Reads the next string at the message's read position, so callers must call this in the order the
// fields were written. The text comes back as received; callers that display or store it as UTF-8
// convert it with GbkToUtf8 themselves.
std::string ReadText(CBaseMessage& message) {
    std::string text;
    message.ReadString(text);
    return text;
}

}  // namespace

// Maps the signed result code of a login error to its text. The table is a function static, built
// on the first call and shared from then on, so the returned reference stays valid for the rest of
// the run.
const std::map<int32_t, std::string>& LoginErrorTable() {
    static const std::map<int32_t, std::string> table = [] {
        // Read once, while the table is being built: a site address that arrives in the settings
        // later does not reach the text of -20. With no engine or settings at that moment the
        // brackets stay empty.
        const std::string site = g_pEngine != nullptr && g_pEngine->getSettings() != nullptr
                                     ? g_pEngine->getSettings()->m_strOperatorSite
                                     : std::string();
        // onMsgLoginError appends a colon and the code to these texts, which is why -21 ends in
        // the words for "error code": the player sees 错误码: -21 on the second line. A code with no
        // row is reported as unknown, so a new gateway code needs a row here to get its own text.
        return std::map<int32_t, std::string>{
            {-21, "当前账号状态异常，请联系客服！\n错误码"},
            {-20, "开区时间未到，请关注官方公告！官网【" + site + "】"},
            {-19, "实名认证不满18岁"},
            {-18, "请绑定身份信息"},
            {-17, "验证码错误"},
            {-15, "服务器正在维护，请稍后再试"},
            {-14, "服务器正在维护中，请稍后再尝试"},
            {-13, "密码格式错误"},
            {-12, "签名错误"},
            {-11, "账号或者密码错误"},
            {1, "账号格式错误"},
            {2, "账号已存在"},
            {3, "账号不存在"},
            {4, "账号被封"},
            {5, "密码输入错误次数过多"},
            {6, "此账号没有通过实名认证，无法进入游戏，点击确定前往认证"},
            {7, "密码错误"},
            {9, "账号被禁用"},
            {10, "IP被禁用"},
            {11, "机器码被禁用"},
            {12, "验证码"},
            {17, "请前往官网进行实名绑定后登录"},
            {23, "请前往官网进行手机号绑定后登录"},
            {24, "请前往官网进行实名、手机号绑定后登录"},
            {1001, "此账号已经登录或被异常锁定，请稍候再登录"},
            {1002, "服务器尚未启动"},
            {1003, "账号密码长度错误"},
            {1004, "账号创建失败，请确认账号是否包括空格、及非法字符"},
            {1005, "一台电脑只允许登陆一个"},
            {1006, "账号创建失败，数据库错误"},
            {1007, "玩家连接丢失"},
            {1008, "未实名认证 / 未满18岁"},
            {1009, "验证失败"},
            {1010, "不支持本地验证"},
            {1011, "官方验证失败"},
            {1012, "官方验证失败: 格式错误, code不是数字"},
            {1013, "第三方验证失败"},
            {1014, "服务器验证失败，请稍后重试"},
            {1015, "第三方验证失败: 格式错误, 缺少code"},
            {1016, "第三方验证失败: 格式错误, 缺少data"},
            {1017, "第三方验证失败: 格式错误, 缺少account"},
            {1018, "登录错误: 数据库错误"},
            {1019, "注册账号错误: 数据库错误"},
            {1020, "自动注册账号错误: 数据库错误"},
            {1021, "自动注册账号失败"},
            {1022, "修改密码失败: 数据库错误"},
            {1023, "查询登录状态失败: 数据库错误"},
            {1024, "更新登录状态失败: 数据库错误"},
            {1025, "退出登录失败: 数据库错误"},
            {1026, "官方验证失败: 调用失败"},
            {1027, "官方验证失败: 格式错误, 缺少code"},
            {1028, "第三方验证失败: 未启用第三方登录"},
            {1100, "客户端版本号不匹配，请重新启动游戏"},
        };
    }();
    return table;
}

// Connects the reply ids to the member functions below. The usual path of a login runs from 201005
// (onMsgPasswdOk, which answers with 401007) to 201008 (onMsgSelectPlayerOk, which leaves the
// scene), with 201010 as a detour through the verification code.
void ZRScene_Login::RegisterReplyHandlers() {
    using Handler = void (ZRScene_Login::*)(CBaseMessage&, tagMsgStatus&);
    // Pairs a message id with a pointer to the member function that reads its body.
    struct Row {
        int32_t id;
        Handler handler;
    };
    // Three ids, 201002, 201004 and 201006, share onMsgLoginError; that handler looks at the
    // message id again to tell 201004 apart. The rows' order has no meaning, since no id appears
    // twice.
    static const Row kRows[] = {
        {201001, &ZRScene_Login::onMsgNewIdSuccess},          {201002, &ZRScene_Login::onMsgLoginError},
        {201003, &ZRScene_Login::onMsgChgPasswdSuccess},      {201004, &ZRScene_Login::onMsgLoginError},
        {201005, &ZRScene_Login::onMsgPasswdOk},              {201010, &ZRScene_Login::onMsgNeedCheckSecurityCode},
        {201006, &ZRScene_Login::onMsgLoginError},            {201008, &ZRScene_Login::onMsgSelectPlayerOk},
        {201009, &ZRScene_Login::onMsgSelectServerFail},      {201007, &ZRScene_Login::onMsgOneKey},
        {201011, &ZRScene_Login::onMsgLoginFail},
    };
    for (const Row& row : kRows) {
        // The member pointer is copied so that the closure holds its own value next to this. The
        // closure calls into the scene through a plain pointer, so it may run only while the scene
        // is alive.
        const Handler handler = row.handler;
        RegisterHandler(row.id, [this, handler](CBaseMessage& m, tagMsgStatus& s) { (this->*handler)(m, s); });
    }
}

// The base class finishes its own entry first. Until this has run, this code has bound none of the
// ids, so a reply that must reach the handlers has to be requested afterwards.
void ZRScene_Login::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    RegisterReplyHandlers();
}

// Local registration continues straight into a login: the reply carries the account name, and the
// password is taken from the fields kept by RegisterAccount. On the web route the handler stops
// after unlocking the confirm button, and an empty account name starts no login.
void ZRScene_Login::onMsgNewIdSuccess(CBaseMessage& message, tagMsgStatus&) {
    SetRegisterConfirmEnabled(true);
    if (!IsLocal()) return;
    const std::string account = ReadText(message);
    // Index 1 of the registration fields is the password. The size check covers a reply that
    // arrives when no fields were stored; the login is then requested with an empty password.
    if (!account.empty())
        RequestLogin(account, m_vecRegisterFields.size() > 1 ? m_vecRegisterFields[1] : std::string(), std::string(),
                     std::string());
}

void ZRScene_Login::onMsgChgPasswdSuccess(CBaseMessage&, tagMsgStatus&) {
    ShowBox("密码修改成功", UIMessageBoxWnd::kTypeOk);
}

// The gateway accepted the password. The inputs are brought up to date, saved, and then the server
// is selected with 401007. The body holds one string, the server's title.
void ZRScene_Login::onMsgPasswdOk(CBaseMessage& message, tagMsgStatus&) {
    m_bLoginPending = false;
    // After a local registration the login inputs may still hold something else, so they get the
    // registered account and password first. The saving below reads the inputs, so this has to
    // stay ahead of it.
    if (IsLocal() && m_bRegisterPending && m_vecRegisterFields.size() > 1) {
        SetAccountText(m_vecRegisterFields[0]);
        SetPasswordText(m_vecRegisterFields[1]);
    }
    ZRSettings* settings = Settings();
    if (settings != nullptr) {
        LoginSelection& login = settings->m_loginSelection;
        login.account = GetAccountText();
        login.password = GetPasswordText();
        // Account and password are written out only if the remember flag is set, whereas the last
        // server's name and number below are stored at every accepted login.
        if (login.rememberPassword != 0) SaveRememberedLogin(login);
        cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
        store->setStringForKey("last_server_name", login.serverText);
        store->setIntegerForKey("last_server", login.selectionNumber);
        store->flush();
    }
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetInt("CXX-系统-登录时间戳", static_cast<int32_t>(GetSystemTicks(false)), 0);
    // The title is read even without settings; only storing it depends on them.
    const std::string title = GbkToUtf8(ReadText(message));
    if (settings != nullptr) settings->m_loginSelection.serverName = title;
    // The selection request has no body; the id alone is the message.
    CBaseMessage select(401007);
    if (g_pEngine != nullptr && g_pEngine->getClient() != nullptr) g_pEngine->getClient()->SendDataSafe(&select);
}

// Handles a refusal that starts with an int32 code. An unknown code ends early with panel 0. A
// known one shows its text, except 6 and 1008, which get a box leading to panel 3. Both paths
// clear the pending flag and unlock the password-change confirm button.
void ZRScene_Login::onMsgLoginError(CBaseMessage& message, tagMsgStatus&) {
    SetRegisterConfirmEnabled(false);
    m_bLoginPending = false;
    const int32_t code = message.ReadInt32();
    const auto& table = LoginErrorTable();
    const auto it = table.find(code);
    // Code 8, for example, has no row: the box reads 未知错误: 8, and this branch returns before the
    // checks that may end the game.
    if (it == table.end()) {
        ShowBox("未知错误: " + std::to_string(code), UIMessageBoxWnd::kTypeOk);
        SetChangePasswordConfirmEnabled(true);
        ShowPanel(0);
        return;
    }
    // Codes 6 and 1008 are left out because they open their own box further down; otherwise two
    // boxes would be requested for one reply. For -11 the text becomes 账号或者密码错误: -11.
    if (code != 6 && code != 1008) {
        UIMessageBoxWnd* box = ShowBox(fmt::format("{}: {}", it->second, code), UIMessageBoxWnd::kTypeOk);
        const ZRSceneIO& io = ZRSceneIO::Get();
        // Platform code 3 with flag 0 is the case in which OnConnected logs in with the launcher's
        // data instead of typed input. Pressing OK then exits, as it does for 1100. Both pointers
        // may be null, which counts as no platform login.
        const bool platformLogin = io.platformCode != nullptr && io.platformFlag != nullptr && *io.platformCode == 3 &&
                                   *io.platformFlag == 0;
        if (code == 1100 || platformLogin) Quit(box, false);
    }
    if (code == -18) {
        ShowPanel(3);
    } else if (code == 6 || code == 1008) {
        // Panel 3 opens when OK is pressed, not here, so it comes after whatever panel the end of
        // this function selects.
        if (UIMessageBoxWnd* box =
                ZRDialog::ShowMessageBox("此账号没有通过实名认证，无法进入游戏，点击确定前往认证！", 11))
            box->m_okCallback = [this] { ShowPanel(3); };
    }
    SetChangePasswordConfirmEnabled(true);
    // A known code in a 201004 reply leaves the current panel up, so the player can correct the
    // entries there.
    if (message.GetId() != 201004) ShowPanel(0);
}

// One-key registration: an int32 result, followed on 0 by account and password in that order. Any
// other result returns before the strings are read, with -1 having its own text.
void ZRScene_Login::onMsgOneKey(CBaseMessage& message, tagMsgStatus&) {
    const int32_t result = message.ReadInt32();
    if (result == -1) {
        ShowBox("账号创建失败，数据库错误！", UIMessageBoxWnd::kTypeOk);
        return;
    }
    if (result != 0) {
        ShowBox("未知错误！", UIMessageBoxWnd::kTypeOk);
        return;
    }
    const std::string account = GbkToUtf8(ReadText(message));
    const std::string password = GbkToUtf8(ReadText(message));
    SetAccountText(account);
    SetPasswordText(password);
    // Set without the player ticking anything, so that onMsgPasswdOk saves the generated account
    // and password once the login is accepted.
    if (ZRSettings* settings = Settings()) settings->m_loginSelection.rememberPassword = 1;
    if (g_pEngine != nullptr && g_pEngine->getBlock() != nullptr)
        g_pEngine->getBlock()->SetBlockAllBtnSelected("登录界面/忘记密码", true);
    // The box shows the new password to the player; it is never logged.
    UIMessageBoxWnd* box =
        ShowBox("您的账号为：" + account + "\n您的密码为：" + password, UIMessageBoxWnd::kTypeOk);
    // The login waits for OK, giving the player time to note the password. Both strings are
    // captured by value because the locals are gone by then.
    if (box != nullptr)
        box->m_okCallback = [this, account, password] { RequestLogin(account, password, std::string(), std::string()); };
}

// Takes the game gateway's coordinates and leaves for role selection. The body is read strictly in
// the order int32 ticket, host string, uint16 port, account string; moving one read shifts all
// that follow.
void ZRScene_Login::onMsgSelectPlayerOk(CBaseMessage& message, tagMsgStatus&) {
    ZRSettings* settings = Settings();
    const int32_t ticket = message.ReadInt32();
    const std::string host = GbkToUtf8(ReadText(message));
    const uint16_t port = message.ReadUInt16();
    // These must be stored before EnterSelectPlayer at the end, which can change the scene at once
    // if there is no door animation.
    if (settings != nullptr) {
        settings->m_nLoginSession = ticket;
        settings->m_strGameGatewayHost = host;
        settings->m_nGameGatewayPort = port;
    }
    // The whole set: should the start reply come before its downloads end,
    // the game scene's reload reads every table once they have.
    ZRGameEntryHost::DownloadWholeConfigSet();
    const std::string account = GbkToUtf8(ReadText(message));
    cocos2d::log("ZR>>sdk: onMsgSelectPlayerOk返回账号：%s", account.c_str());
    if (settings != nullptr) settings->m_loginSelection.currentAccount = account;
    ShowPanel(kPanelNone);
    EnterSelectPlayer();
}

// The server is full: the box's OK exits with immediate set to true, unlike the other two exits in
// this file.
void ZRScene_Login::onMsgSelectServerFail(CBaseMessage&, tagMsgStatus&) {
    Quit(ShowBox("此服务器满员！通知管理员调整服务器限制。", UIMessageBoxWnd::kTypeOk), true);
}

void ZRScene_Login::onMsgLoginFail(CBaseMessage&, tagMsgStatus&) {
    Quit(ShowBox("登陆失败，请重新登陆！", UIMessageBoxWnd::kTypeOk), false);
}

// The gateway wants a verification code before it accepts the login. The code is requested at
// once, then the input box opens; its callback carries the phone on to onSecurityCodeSubmit. An
// empty phone is still sent and gets a prompt without digits.
void ZRScene_Login::onMsgNeedCheckSecurityCode(CBaseMessage& message, tagMsgStatus&) {
    m_bLoginPending = false;
    // The same number goes out as SendType in the request below. It is kept in the scene because
    // the result handler needs it: for type 2 a successful api_send_vcode shows no box, for type 1
    // it does.
    m_nSendType = 2;
    const std::string phone = ReadText(message);
    SendSecurityCodeRequest(phone);
    std::string prompt;
    if (phone.empty()) {
        prompt = "登录异常，已通过注册手机号发送验证码，请注意查收并输入";
    } else {
        // Shorter than four bytes: the whole text (there is nothing before its start).
        const std::string tail = phone.size() >= 4 ? phone.substr(phone.size() - 4) : phone;
        // For 13800001234 the prompt shows 1234, enough to recognise the phone without printing it
        // in full.
        prompt = fmt::format("登录异常，已通过注册手机号发送验证码（{}），请注意查收并输入", tail);
    }
    UIInputBoxWnd* box = ZRDialog::ShowInputBox(prompt, 0, std::string());
    if (box != nullptr) box->SetCallback([this, box, phone] { onSecurityCodeSubmit(box, phone); }, std::string());
}

// Repeats the login with the same inputs plus phone and code. An empty code or a failed check
// returns without a request.
void ZRScene_Login::onSecurityCodeSubmit(UIInputBoxWnd* box, const std::string& phone) {
    const std::string code = box != nullptr ? box->GetInputText() : std::string();
    if (code.empty()) {
        ShowBox("请填写验证码", UIMessageBoxWnd::kTypeOk);
        return;
    }
    // The inputs are read again here, so edits made since the first attempt count. CheckAccount
    // with false applies the lenient rule, four to sixteen characters, as for an ordinary login.
    const std::string account = LowerAscii(GetAccountText());
    if (!CheckAccount(account, false)) return;
    const std::string password = GetPasswordText();
    if (!CheckPassword(password)) return;
    RequestLogin(account, password, phone, code);
}
