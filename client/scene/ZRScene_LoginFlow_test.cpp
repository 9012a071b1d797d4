// The login scene against a scripted gateway on loopback, the director stepped
// by hand: the requests on the wire, the replies and where they lead.
#include <cstdio>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "SelectPlayerTestSupport.h"
#include "core/ZRDirection.h"
#include "core/ZRSystemInfo.h"
#include "core/ZRText.h"
#include "engine/CCUserDefault.h"
#include "fairygui/GButton.h"
#include "net/ZRHttp.h"
#include "testing/gateway/LoginGatewayRules.h"

using logintest::LoginWorld;
using zrtest::GatewayBytes;
using zrtest::GatewayReply;
using zrtest::GatewayRequest;

namespace {

// One string field in the wire form that PutStr writes; callers convert to GBK first where the
// gateway would send it.
GatewayBytes Str(const std::string& s) {
    GatewayBytes b;
    logintest::PutStr(b, s);
    return b;
}

// Joins fields in argument order without separators, so the order in a call is the order on the
// wire.
GatewayBytes Cat(std::initializer_list<GatewayBytes> parts) {
    GatewayBytes out;
    for (const GatewayBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The cast keeps the bits of negative codes: -11 becomes 0xFFFFFFF5.
GatewayBytes I32(int32_t v) { return logintest::Le32(uint32_t(v)); }

// The 401001 message for fixed inputs, written from the field table.
GatewayBytes LoginGolden(int32_t kind, const std::string& account, const std::string& password,
                         const std::string& context, const std::string& code, const std::string& encodedExtra) {
    // The order is kind, a zero byte, account, password, machine id, an empty string, verification
    // context, code, extra document, a zero integer and the client version. The tests compare
    // whole messages, so a moved or added field fails them all at once.
    return zrtest::ScriptedGateway::MessageBytes(
        401001, 0,
        Cat({I32(kind), {0}, Str(account), Str(password), Str(logintest::kMachineId), Str(""), Str(context), Str(code),
             Str(encodedExtra), I32(0), Str(GetExeFileVersion())}));
}

// Percent-encoded compact JSON with sorted keys, Box before Third. Third is null because these
// logins carry no platform data.
const char* kExtraZR = "%7B%22Box%22%3A%7B%22MerchID%22%3A%22ZR%22%7D%2C%22Third%22%3Anull%7D";

// Types the login panel and presses the login button.
void Login(LoginWorld& w, const std::string& account, const std::string& password) {
    // Goes through the real inputs and button, so the account and password rules and the
    // lower-casing run as they do for a player.
    w.type("登录界面/登录面板-输入账号", account);
    w.type("登录界面/登录面板-输入密码", password);
    w.click("登录界面/登录面板-登录");
}

void Print(LoginWorld& w) {
    // The exchange list is shared with the recording side, so it is read under its mutex.
    std::lock_guard<std::mutex> lock(w.exchangeMutex);
    for (const std::string& line : w.exchange) std::printf("%s\n", line.c_str());
}

}  // namespace

// Follows the whole chain: 401001 is answered by 201005 with a server name, the scene asks for it
// with 401007, and 201008 brings session, host, port and account, which open role selection.
TEST(LoginFlow, OrdinaryLoginReachesRoleSelection) {
    LoginWorld w;
    w.settings.m_loginSelection.rememberPassword = 1;
    // The number and text of the chosen server; after the login they must turn up in the user
    // defaults as last_server and last_server_name.
    w.settings.m_loginSelection.selectionNumber = 21;
    w.settings.m_loginSelection.serverText = "龙腾";
    // The name travels as GBK and is expected back as UTF-8 in the settings.
    w.gateway.replyWith(401001, {zrtest::ScriptedGateway::MessageBytes(201005, 0, Str(Utf8ToGbk("一区 龙腾")))});
    const uint16_t port = w.gateway.port();
    w.gateway.on(401007, [port](GatewayRequest&, GatewayReply& reply) {
        // The port is two bytes, low byte first: 7000, or 0x1B58, goes out as 58 1B. It is the
        // gateway's own port, so the next scene has a live address to connect to.
        reply.send(201008, Cat({I32(777), Str("127.0.0.1"), {uint8_t(port), uint8_t(port >> 8)}, Str("tester_01")}));
    });
    // Stands in for the game entry host and collects the files asked for; the former host is put
    // back once role selection is reached.
    selecttest::TestEntryHost host;
    ZRGameEntryHost* formerHost = ZRGameEntryHost::Install(&host);
    w.enter();
    Login(w, "Tester_01", logintest::kPassword);
    ASSERT_TRUE(w.until([&] {
        // The journal entry appears when the new scene's root enters, a later point than the
        // arrival of 201008.
        for (const std::string& c : w.journal->calls)
            if (c == "enter:选择角色-电脑端:root") return true;
        return false;
    }));
    ZRGameEntryHost::Install(formerHost);
    // The configuration downloads it asked for make a reload of every table.
    EXPECT_EQ(host.pendingFiles, std::vector<std::string>{"*"});
    Print(w);
    std::printf("scene %s\n", "选择角色-电脑端");
    zrtest::GatewayRecord login;
    ASSERT_TRUE(w.gateway.last(401001, login));
    // The account is typed as Tester_01 but sent in lower case, while the settings further down
    // keep it as typed.
    EXPECT_EQ(login.message, LoginGolden(2, "tester_01", logintest::kPassword, "", "", kExtraZR));
    zrtest::GatewayRecord select;
    ASSERT_TRUE(w.gateway.last(401007, select));
    // The server choice has no body: the message is nothing but its header.
    EXPECT_EQ(select.message, zrtest::ScriptedGateway::MessageBytes(401007, 0, {}));
    const std::vector<std::string> want = {"client 401001", "peer 201005", "client 401007", "peer 201008"};
    {
        std::lock_guard<std::mutex> lock(w.exchangeMutex);
        // Compares the full list, so a repeated or additional message fails the test as well as a
        // wrong order.
        EXPECT_EQ(w.exchange, want);
    }
    // What the replies stored.
    EXPECT_EQ(w.settings.m_loginSelection.serverName, "一区 龙腾");
    EXPECT_EQ(w.settings.m_nLoginSession, 777);
    EXPECT_EQ(w.settings.m_strGameGatewayHost, "127.0.0.1");
    EXPECT_EQ(w.settings.m_nGameGatewayPort, port);
    EXPECT_EQ(w.settings.m_loginSelection.currentAccount, "tester_01");
    EXPECT_EQ(w.settings.m_loginSelection.account, "Tester_01");  // as the panel shows it
    EXPECT_EQ(w.settings.m_loginSelection.password, logintest::kPassword);
    cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("last_server_name"), "龙腾");
    EXPECT_EQ(store->getIntegerForKey("last_server"), 21);
    const int32_t stamp = w.values.GetInt("CXX-系统-登录时间戳");
    // The clock moves on between the reply and this check, hence a tolerance of 5 instead of
    // equality.
    EXPECT_NEAR(double(stamp), double(GetSystemTicks(false)), 5.0);
    EXPECT_TRUE(w.log.contains("场景切换到 [登录注册-电脑端 => 选择角色-电脑端]"));
    EXPECT_TRUE(w.log.contains("ZR>>sdk: onMsgSelectPlayerOk返回账号：tester_01"));
    EXPECT_TRUE(w.logClean());
    EXPECT_TRUE(w.gateway.errors().empty());
}

TEST(LoginFlow, LocalLoginSendsKindZeroAndLocalRegistrationTheRecord) {
    // The argument turns on local mode, which makes the login kind 0.
    LoginWorld w(true);
    ZRScene_Login* scene = w.enter();
    Login(w, "abcd", logintest::kPassword);
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 1; }));
    zrtest::GatewayRecord login;
    ASSERT_TRUE(w.gateway.last(401001, login));
    EXPECT_EQ(login.message, LoginGolden(0, "abcd", logintest::kPassword, "", "", kExtraZR));

    // Registration on the gateway: the next connection sends 401002, not 401001.
    scene->ShowPanel(1);
    w.type("登录界面/注册面板-账号", "NewUser");
    w.type("登录界面/注册面板-密码", "12345");
    w.type("登录界面/注册面板-密码重复", "12345");
    w.type("登录界面/注册面板-手机号", "13800001234");
    w.type("登录界面/注册面板-手机号重复", "13800001234");
    w.type("登录界面/注册面板-密保答案", "一二三四五六七");
    // Zero lets ConnectGateway past its 2000 ms throttle; the login above has just set the field.
    scene->m_nConnectTime = 0;
    w.click("登录界面/注册面板-确定");
    // The flag makes the connected event send the registration record in place of a login.
    EXPECT_TRUE(scene->m_bRegisterPending);
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401002) == 1; }));
    zrtest::GatewayRecord reg;
    ASSERT_TRUE(w.gateway.last(401002, reg));
    // A 12-byte message header followed by the fixed 300-byte record.
    ASSERT_EQ(reg.message.size(), 12u + 300u);
    EXPECT_EQ(w.gateway.count(401001), 1);
    const GatewayBytes body = reg.body();
    // The account starts at offset 0 in lower case and the password at 17, both checked together
    // with their terminating zero.
    EXPECT_EQ(std::string(body.begin(), body.begin() + 8), std::string("newuser\0", 8));
    EXPECT_EQ(std::string(body.begin() + 17, body.begin() + 23), std::string("12345\0", 6));
    EXPECT_EQ(std::string(body.begin() + 124, body.begin() + 124 + 9), Utf8ToGbk("你的姓名?"));
    // Seven characters take 14 bytes in GBK, but 13 are compared, offsets 145 to 157. The cut is
    // made on bytes, so the last character is split in half.
    EXPECT_EQ(std::string(body.begin() + 145, body.begin() + 158), Utf8ToGbk("一二三四五六七").substr(0, 13));
    EXPECT_EQ(std::string(body.begin() + 233, body.begin() + 244), std::string("2000-01-01\0", 11));
    // The phone begins right after the date: ten characters and a zero from 233 fill the bytes up
    // to 243.
    EXPECT_EQ(std::string(body.begin() + 244, body.begin() + 255), "13800001234");
    // 201001 logs in with the new account and the kept password.
    w.gateway.push(1, zrtest::ScriptedGateway::MessageBytes(201001, 0, Str("newuser")));
    w.gateway.replyWith(401001, {});
    // The first login was never answered and is still pending; without this the guard in
    // RequestLogin would refuse the one that follows 201001.
    scene->m_bLoginPending = false;
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 2; }));
    ASSERT_TRUE(w.gateway.last(401001, login));
    // 201001 brings just the account, so the password must come from the registration texts the
    // scene kept.
    EXPECT_EQ(login.message, LoginGolden(0, "newuser", "12345", "", "", kExtraZR));
}

TEST(LoginFlow, SecurityCodeDialogueAsksTheWebServiceAndSendsTheCode) {
    LoginWorld w;
    logintest::WebPeer web;
    logintest::ParseAccountUrls(w.settings, {{"send_phone_code", web.peer.baseUrl() + "/vcode"}});
    w.gateway.on(401001, [](GatewayRequest& req, GatewayReply& reply) {
        // Asks for a code on the first login only; the second, which carries the code, is left
        // unanswered.
        if (req.countTotal == 1) reply.send(201010, Str("13800001234"));
    });
    ZRScene_Login* scene = w.enter();
    Login(w, "tester_01", logintest::kPassword);
    ASSERT_TRUE(w.until([&] { return UIInputBoxWnd::GetCurrent() != nullptr; }));
    UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
    // The prompt shows the last four digits of the phone, 1234 out of 13800001234.
    EXPECT_EQ(box->GetPrompt(), "登录异常，已通过注册手机号发送验证码（1234），请注意查收并输入");
    EXPECT_EQ(box->GetType(), 0);
    // The reply must end the pending state, or the login with the code would be refused as a
    // repeat.
    EXPECT_FALSE(scene->m_bLoginPending);
    // Type 2 marks a code the gateway asked for; the same number goes to the web service as
    // SendType.
    EXPECT_EQ(scene->m_nSendType, 2);
    ASSERT_TRUE(w.until([&] { return web.count() == 1; }));
    const logintest::WebPeer::Seen sent = web.at(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/vcode");
    EXPECT_EQ(sent.params.find("SendType")->second, "2");
    EXPECT_EQ(sent.params.find("Phone")->second, "13800001234");
    // The web answer shows nothing for a code the gateway asked for.
    for (int i = 0; i < 30; ++i) w.clock.stepDirector(1);
    // An empty code: a box, nothing sent; the input box is gone with the OK.
    LoginWorld::typeIntoInputBox(box, "");
    box->onClickOK();
    EXPECT_EQ(w.boxText(), "请填写验证码");
    // The count is still the first login: an empty code must not reach the gateway.
    EXPECT_EQ(w.gateway.count(401001), 1);
    // A second 201010 dialogue, answered with a code.
    CBaseMessage empty(201010);
    // Moves the read position to the body, where the handler starts. Here the body is empty, so
    // the prompt must leave out the digits in brackets.
    empty.SeekToBody();
    tagMsgStatus status;
    scene->onMsgNeedCheckSecurityCode(empty, status);
    ASSERT_NE(UIInputBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent()->GetPrompt(), "登录异常，已通过注册手机号发送验证码，请注意查收并输入");
    // Closes the box without submitting, so the one fetched next belongs to the message with a
    // phone.
    UIInputBoxWnd::CloseCurrent();
    CBaseMessage again(201010);
    again.WriteString("13800001234");
    again.SeekToBody();
    scene->onMsgNeedCheckSecurityCode(again, status);
    LoginWorld::typeIntoInputBox(UIInputBoxWnd::GetCurrent(), "9876");
    UIInputBoxWnd::GetCurrent()->onClickOK();
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 2; }));
    zrtest::GatewayRecord login;
    ASSERT_TRUE(w.gateway.last(401001, login));
    // The phone returns as the verification context and 9876 as the code, together with the
    // account and password of the first login.
    EXPECT_EQ(login.message, LoginGolden(2, "tester_01", logintest::kPassword, "13800001234", "9876", kExtraZR));
    EXPECT_TRUE(w.logClean());
    // A phone text under four bytes is shown whole.
    CBaseMessage shortPhone(201010);
    shortPhone.WriteString("12");
    shortPhone.SeekToBody();
    scene->onMsgNeedCheckSecurityCode(shortPhone, status);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent()->GetPrompt(), "登录异常，已通过注册手机号发送验证码（12），请注意查收并输入");
}

TEST(LoginFlow, ErrorRepliesShowTheirBoxesAndPanels) {
    // One gateway reply and what must follow from it: the box text and type, the panel shown
    // behind the box, and whether its OK quits. Type 10 is the plain box, type 11 the one whose OK
    // opens the real-name panel. Codes without a text, such as 99999, get the unknown-error text
    // with the number appended.
    struct Case {
        int32_t id;
        int32_t code;
        int32_t platformCode, platformFlag;
        const char* box;
        int32_t boxType;
        int panel;
        bool quits;  // OK of the box quits
    } cases[] = {
        {201006, -11, 0, 0, "账号或者密码错误: -11", 10, 0, false},
        {201006, 6, 0, 0, "此账号没有通过实名认证，无法进入游戏，点击确定前往认证！", 11, 0, false},
        {201002, 1008, 0, 0, "此账号没有通过实名认证，无法进入游戏，点击确定前往认证！", 11, 0, false},
        {201002, -18, 0, 0, "请绑定身份信息: -18", 10, 0, false},
        {201006, 1100, 0, 0, "客户端版本号不匹配，请重新启动游戏: 1100", 10, 0, true},
        {201006, 7, 3, 0, "密码错误: 7", 10, 0, true},
        {201006, 99999, 0, 0, "未知错误: 99999", 10, 0, false},
        {201004, 3, 0, 0, "账号不存在: 3", 10, 2, false},
        {201004, 99999, 0, 0, "未知错误: 99999", 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.code));
        LoginWorld w;
        const int32_t id = c.id, code = c.code;
        w.gateway.on(401001, [id, code](GatewayRequest&, GatewayReply& reply) { reply.send(id, I32(code)); });
        ZRScene_Login* scene = w.enter();
        // Starting on panel 2 tells a return to the login panel apart from staying put; account
        // code 3 of 201004 is the case that stays.
        scene->ShowPanel(2);
        // Set after entering, because onEnter would connect by itself on code 3 with flag 0. The
        // reply handler then sees the values of the case.
        w.platformCode = c.platformCode;
        w.platformFlag = c.platformFlag;
        // No panel is typed into: the connected event takes its login from these members, so they
        // must be filled before connecting.
        scene->m_strAccount = "tester_01";
        scene->m_strPassword = "whatever1";
        scene->ConnectGateway();
        // Waits for the box and for the end of the pending state, so the checks do not run halfway
        // through the handler.
        ASSERT_TRUE(w.until([&] { return UIMessageBoxWnd::GetCurrent() != nullptr && !scene->m_bLoginPending; }));
        EXPECT_EQ(w.boxText(), c.box);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), c.boxType);
        EXPECT_EQ(w.shownPanel(), c.panel);
        auto* confirm = dynamic_cast<fairygui::GButton*>(w.object("登录界面/注册面板-确认"));
        EXPECT_FALSE(confirm->isTouchable());
        UIMessageBoxWnd::GetCurrent()->onClickOK();
        EXPECT_EQ(w.engine->exits, c.quits ? 1 : 0);
        if (c.boxType == 11) {
            EXPECT_EQ(w.shownPanel(), 3);  // OK goes to the real-name panel
        }
    }
}

// Both replies quit on OK but differ in the argument of exitApp: true for the full server 201009,
// false for the failed login 201011.
TEST(LoginFlow, FullServerAndFailedLoginQuitWithTheirArguments) {
    const std::pair<int32_t, bool> cases[] = {{201009, true}, {201011, false}};
    for (const auto& [id, immediate] : cases) {
        LoginWorld w;
        // A plain copy, since a structured binding cannot be captured by a lambda before C++20.
        const int32_t reply = id;
        w.gateway.on(401001, [reply](GatewayRequest&, GatewayReply& r) { r.send(reply, {}); });
        w.enter();
        Login(w, "tester_01", logintest::kPassword);
        ASSERT_TRUE(w.until([&] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
        EXPECT_EQ(w.boxText(), id == 201009 ? "此服务器满员！通知管理员调整服务器限制。" : "登陆失败，请重新登陆！");
        UIMessageBoxWnd::GetCurrent()->onClickOK();
        // Comparing the list also proves that the application was asked to exit exactly once.
        EXPECT_EQ(w.engine->exitArgs, std::vector<bool>{immediate});
    }
}

// 201007 hands the player a ready account. The scene shows it, fills both inputs and turns on
// password saving, but must wait for OK before logging in with it.
TEST(LoginFlow, OneKeyAccountLogsInOnlyAfterOk) {
    LoginWorld w;
    w.gateway.on(401001, [](GatewayRequest& req, GatewayReply& reply) {
        if (req.countTotal == 1)
            reply.send(201007, Cat({I32(0), Str(Utf8ToGbk("一键号")), Str("pw12345")}));
    });
    ZRScene_Login* scene = w.enter();
    Login(w, "tester_01", logintest::kPassword);
    ASSERT_TRUE(w.until([&] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
    EXPECT_EQ(w.boxText(), "您的账号为：一键号\n您的密码为：pw12345");
    EXPECT_EQ(scene->GetAccountText(), "一键号");
    EXPECT_EQ(scene->GetPasswordText(), "pw12345");
    EXPECT_EQ(w.settings.m_loginSelection.rememberPassword, 1);
    EXPECT_TRUE(dynamic_cast<fairygui::GButton*>(w.object("登录界面/忘记密码"))->isSelected());
    // Twenty steps leave room for a login sent too early, which the count after them would show.
    for (int i = 0; i < 20; ++i) w.clock.stepDirector(1);
    EXPECT_EQ(w.gateway.count(401001), 1);
    // 201007 leaves the request pending; let the guard pass for the OK's login.
    scene->m_bLoginPending = false;
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 2; }));
    zrtest::GatewayRecord login;
    ASSERT_TRUE(w.gateway.last(401001, login));
    // The panel holds the account as UTF-8, while the request carries it as GBK again.
    EXPECT_EQ(login.message, LoginGolden(2, Utf8ToGbk("一键号"), "pw12345", "", "", kExtraZR));
}

TEST(LoginFlow, ConnectThrottleAndLoginGuard) {
    LoginWorld w;
    // This scene takes its time from the now member, so the limits can be tested to the
    // millisecond without waiting.
    logintest::ClockedLogin* scene = logintest::ClockedLogin::make();
    w.run(scene);
    scene->m_strAccount = "abcd";
    scene->m_strPassword = "12345";
    scene->now = 50000;
    scene->ConnectGateway();
    EXPECT_EQ(scene->m_nConnectTime, 52000u);
    // The connected event sends the login; it stays pending (the gateway does not answer).
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 1; }));
    EXPECT_TRUE(scene->m_bLoginPending);
    // One millisecond before the limit: the call must neither move the stored time nor open a
    // connection.
    scene->now = 51999;
    scene->ConnectGateway();
    EXPECT_EQ(scene->m_nConnectTime, 52000u);
    for (int i = 0; i < 10; ++i) w.clock.stepDirector(1);
    EXPECT_EQ(w.gateway.connections(), 1);
    scene->now = 52000;
    scene->ConnectGateway();
    EXPECT_EQ(scene->m_nConnectTime, 54000u);
    // The second connection's login is refused by the guard: pending, inside the window.
    ASSERT_TRUE(w.until([&] { return w.log.contains("尚未返回登陆结果！") && w.gateway.connections() == 2; }));
    w.log.clear();
    // The second connect at 52000 stored 54000, and the guard adds 10000, so it lasts until 64000.
    // 63999 is refused and 64000 is sent.
    scene->now = 52000 + 11999;
    scene->RequestLogin("abcd", "12345", "", "");
    EXPECT_TRUE(w.log.contains("尚未返回登陆结果！"));
    scene->now = 52000 + 12000;
    scene->RequestLogin("abcd", "12345", "", "");
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 2; }));
    EXPECT_TRUE(scene->m_bLoginPending);
    // The log was emptied after the earlier refusal, so this one line comes from the call at 63999
    // and none from the call at 64000.
    EXPECT_EQ(w.log.count("尚未返回登陆结果！"), 1u);
    zrtest::GatewayRecord login;
    ASSERT_TRUE(w.gateway.last(401001, login));
    // Index 1 is the second connection; the login must use it and not the first.
    EXPECT_EQ(login.connection, 1);
}

TEST(LoginFlow, DisconnectAndRefusedConnectionShowTheirBoxes) {
    LoginWorld w;
    // The gateway drops the connection on receiving the login, so the scene sees a disconnect in
    // place of a reply.
    w.gateway.closeOn(401001);
    ZRScene_Login* scene = w.enter();
    scene->ShowPanel(2);
    Login(w, "tester_01", logintest::kPassword);
    ASSERT_TRUE(w.until([&] { return w.boxText() == "与服务器连接断开！"; }));
    EXPECT_EQ(w.shownPanel(), 0);
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    EXPECT_EQ(w.engine->exits, 1);
    // A refused connect.
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    // Redirects the next attempt to a port that refuses; ConnectGateway reads the launch
    // parameters anew on each attempt.
    w.settings.GetLaunchParameters().gatewayPort = refusing.port();
    // Clears the throttle, since the first login may be less than 2000 ms old and the click would
    // then do nothing.
    scene->m_nConnectTime = 0;
    UIMessageBoxWnd::CloseCurrent();
    w.click("登录界面/登录面板-登录");
    ASSERT_TRUE(w.until([&] { return w.boxText() == "连接服务器失败！"; }));
}

TEST(LoginFlow, StandardGatewayRulesAcceptTheirAccountsAndRefuseOthers) {
    // The same password is used in both runs, so the account name alone decides between success
    // and code -11.
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "known" : "unknown");
        LoginWorld w;
        zrtest::LoginGatewayOptions options;
        options.accounts = {{"tester_01", logintest::kPassword}};
        options.ticket = 4242;
        zrtest::AddLoginGatewayRules(w.gateway, options);
        w.enter();
        Login(w, known ? "tester_01" : "stranger", logintest::kPassword);
        if (!known) {
            ASSERT_TRUE(w.until([&] { return w.boxText() == "账号或者密码错误: -11"; }));
            // A refused login must not go on to the server choice.
            EXPECT_EQ(w.gateway.count(401007), 0);
            continue;
        }
        // The ticket arrives as the login session, the last sign needed that the replies up to
        // 201008 were handled.
        ASSERT_TRUE(w.until([&] { return w.settings.m_nLoginSession == 4242; }));
        EXPECT_EQ(w.settings.m_loginSelection.serverName, "一区 测试服");
        EXPECT_EQ(w.settings.m_nGameGatewayPort, w.gateway.port());
        EXPECT_EQ(w.settings.m_loginSelection.currentAccount, "tester_01");
        zrtest::GatewayRecord login;
        ASSERT_TRUE(w.gateway.last(401001, login));
        zrtest::LoginRequestFields fields;
        // Reads the message back through the gateway's own parser, which checks that the rules and
        // the scene agree on the field layout.
        ASSERT_TRUE(zrtest::ParseLoginRequest(login.message, fields));
        EXPECT_EQ(fields.kind, 2);
        EXPECT_EQ(fields.machineId, logintest::kMachineId);
        EXPECT_EQ(fields.extra, kExtraZR);
    }
}
