// The login scene without a gateway: its rules, request bodies, panels, keys and
// the web-service results.
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "DemoLogin.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCInputEvent.h"
#include "engine/CCTexture2D.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIInput.h"
#include "fairygui/InputEvent.h"
#include "messages/CBaseMessage.h"
#include "net/ZRCloudTcp.h"
#include "net/ZRHttp.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_LoginSecrets.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"

using logintest::LoginWorld;

// The three input rules, checked directly without a scene. AccountRuleMessage and
// PasswordRuleMessage return the text to show, and an empty string means accepted.
TEST(LoginRules, AccountPasswordAndPhoneRules) {
    const char* lenient = "账号不合法，请使用字母、数字或下划线，并且长度为4至16位";
    const char* strict = "账号不合法，请使用字母、数字或下划线，并且长度为5至16位";
    // Every account is tried under both rules: lenient, as used for login, starts at four
    // characters, strict, as used for registration, at five. abcd separates the two.
    struct Case {
        const char* account;
        const char* lenientResult;
        const char* strictResult;
    } accounts[] = {
        {"Abc_12", "", ""},
        {"abc", lenient, strict},
        {"abcd", "", strict},
        {"abcdefghijklmnop", "", ""},
        {"abcdefghijklmnopq", lenient, strict},
        {"ab中cd", lenient, strict},
        {"ab cd", lenient, strict},
        {"", lenient, strict},
    };
    for (const Case& c : accounts) {
        EXPECT_EQ(AccountRuleMessage(c.account, false), c.lenientResult) << c.account;
        EXPECT_EQ(AccountRuleMessage(c.account, true), c.strictResult) << c.account;
    }
    // Only ASCII letters are lowered; the bytes of the Chinese character must come through
    // unchanged.
    EXPECT_EQ(LowerAscii("Abc_12中"), "abc_12中");
    // Sixteen characters pass and seventeen do not. Three Chinese characters pass the minimum of
    // five, so the length counts bytes, not characters. A single space is reported as a space and
    // not as too short, which fixes the order of the checks.
    const std::pair<std::string, std::string> passwords[] = {
        {"1234567890123456", ""},       {"12345678901234567", "密码长度不得大于16位"},
        {"1234", "密码长度不得小于5位"}, {"中文字", ""},
        {"ab cde", "密码中包含空格"},    {" ", "密码中包含空格"},
        {"a#&%?", ""},
    };
    for (const auto& [password, message] : passwords) EXPECT_EQ(PasswordRuleMessage(password), message) << password;
    // Valid means eleven digits without a leading 0: the list has one number that is right and
    // others that are one digit too long, one too short, empty, or end in a letter.
    const std::pair<std::string, bool> phones[] = {{"13800001234", true},  {"03800001234", false},
                                                   {"138000012345", false}, {"1380000123", false},
                                                   {"", false},             {"1380000123a", false}};
    for (const auto& [phone, ok] : phones) EXPECT_EQ(IsValidPhoneNumber(phone), ok) << phone;
}

// Compares the whole 300-byte record with one assembled by hand, so stray bytes in the gaps
// between slots would fail as well.
TEST(LoginRules, RegistrationRecordSlotsCutWithoutTerminator) {
    const std::string seven = "一二三四五六七";  // 14 bytes in GB18030: cut to 13
    const std::string six = "一二三四五六";      // 12 bytes: a terminating zero follows
    const std::vector<std::string> fields = {"acc_name",   "pw",  "", "", "2000-01-01", "Q问题", seven,
                                             "Q问题",     six,   "13800001234", ""};
    const std::vector<uint8_t> r = BuildRegisterRecord(fields);
    ASSERT_EQ(r.size(), 300u);
    auto at = [&](size_t off, size_t n) { return std::string(r.begin() + off, r.begin() + off + n); };
    std::vector<uint8_t> want(300, 0);
    // Copies without cutting, so a text longer than its slot has to be shortened by the test
    // itself, as is done for the first answer.
    auto put = [&](size_t off, const std::string& s) { std::copy(s.begin(), s.end(), want.begin() + off); };
    put(0, "acc_name");
    put(17, "pw");
    put(124, Utf8ToGbk("Q问题"));
    put(145, Utf8ToGbk(seven).substr(0, 13));
    put(199, Utf8ToGbk("Q问题"));
    put(220, Utf8ToGbk(six));
    put(233, "2000-01-01");
    put(244, "13800001234");
    EXPECT_EQ(r, want);
    EXPECT_EQ(Utf8ToGbk(seven).size(), 14u);
    // Byte 157 is the last of the slot that starts at 145 with 13 bytes. The next one, 158, opens
    // the slot of field 10, which is empty here.
    EXPECT_NE(r[157], 0);  // slot full to its last byte
    EXPECT_EQ(r[158], 0);
    EXPECT_EQ(r[232], 0);  // 12 of 13 bytes used
    // The date has ten characters in an eleven-byte slot, leaving one zero.
    EXPECT_EQ(at(233, 11), std::string("2000-01-01") + '\0');
    // A 17-byte account fills its slot exactly and the password starts right behind it.
    const std::vector<uint8_t> full = BuildRegisterRecord({"abcdefghijklmnopqrst", "p", "", "", "", "", "", "", "", "", ""});
    // The twenty letters are cut after q, the seventeenth; the p behind it is the password at
    // offset 17. Without the cut an r would stand there.
    EXPECT_EQ(std::string(full.begin(), full.begin() + 18), "abcdefghijklmnopqp");
}

// Compares the compact form character by character, so member order counts too: the JSON library
// sorts by key, which puts AccountPlatform ahead of x. Unreadable launcher text drops the Launcher
// member, unreadable platform data leaves Third as null, and an array as launcher value stays as
// it is although a platform is given.
TEST(LoginRules, ExtraDocumentMembersAndOrder) {
    struct Case {
        const char* launcher;
        const char* plat;
        const char* pkg;
        const char* third;
        const char* compact;
    } cases[] = {
        {"", "7", "abc", "", R"({"Box":{"Launcher":{"AccountPlatform":"7"},"MerchID":"abc"},"Third":null})"},
        {"", "", "ZR", "", R"({"Box":{"MerchID":"ZR"},"Third":null})"},
        {R"({"x":1})", "9", "", "", R"({"Box":{"Launcher":{"AccountPlatform":"9","x":1},"MerchID":""},"Third":null})"},
        {R"({"x":1})", "", "p", R"({"t":"中"})", R"({"Box":{"Launcher":{"x":1},"MerchID":"p"},"Third":{"t":"中"}})"},
        {"not json", "", "p", "{broken", R"({"Box":{"MerchID":"p"},"Third":null})"},
        {"[1,2]", "5", "p", "", R"({"Box":{"Launcher":[1,2],"MerchID":"p"},"Third":null})"},
    };
    for (const Case& c : cases) {
        std::string compact, pretty;
        BuildLoginExtraDocument(c.launcher, c.plat, c.pkg, c.third, compact, pretty);
        EXPECT_EQ(compact, c.compact) << c.launcher << " / " << c.plat;
    }
    // The log form: indented, platform strings and the launcher's resource password masked.
    std::string compact, pretty;
    // Two kinds of secret in one document: the launcher's __cd_pwd, masked by its key, and the
    // token, masked because it lies inside Third. The address is neither and must stay readable in
    // the log.
    BuildLoginExtraDocument(R"({"__cd_pwd":"cloudSecret","__cd_ip":"1.2.3.4"})", "", "p", R"({"token":"T0ken"})",
                            compact, pretty);
    EXPECT_NE(compact.find("cloudSecret"), std::string::npos);  // the gateway gets what the launcher gave
    EXPECT_EQ(pretty.find("cloudSecret"), std::string::npos);
    EXPECT_EQ(pretty.find("T0ken"), std::string::npos);
    // Four spaces before Box show that the log form is the indented one.
    EXPECT_NE(pretty.find("\n    \"Box\""), std::string::npos);
    EXPECT_NE(pretty.find("1.2.3.4"), std::string::npos);
}

// Guards the error table against lost or added rows and checks what masking does to whole bodies.
TEST(LoginRules, ErrorTableAndLogMasking) {
    const auto& table = LoginErrorTable();
    EXPECT_EQ(table.size(), 53u);
    // Codes in the gaps of the table and just outside its ranges: -16 lies between -17 and -15,
    // 1029 follows the last of the 1000 series. onMsgLoginError must report these as unknown.
    for (int32_t absent : {-16, 0, 8, 13, 16, 18, 22, 25, 1000, 1029, 1099, 99999}) EXPECT_EQ(table.count(absent), 0u);
    EXPECT_EQ(table.at(-11), "账号或者密码错误");
    EXPECT_EQ(table.at(1100), "客户端版本号不匹配，请重新启动游戏");
    // The site address in the middle depends on the settings, so only the start and the end of
    // this text are compared; rfind with position 0 is a prefix test.
    EXPECT_EQ(table.at(-20).rfind("开区时间未到，请关注官方公告！官网【", 0), 0u);
    // The closing bracket takes three bytes in UTF-8, and back() returns the last of them, index
    // 2.
    EXPECT_EQ(table.at(-20).back(), "】"[2]);
    // The first two bodies are valid JSON and come back printed anew, with sorted members, their
    // keys matched in any case and at any depth. The rest is not JSON: there the value is replaced
    // within the text and everything around it stays.
    const std::pair<std::string, std::string> bodies[] = {
        {R"({"Code":1,"EPassword":"s3cret","Data":{"password":"s3cret","Account":"a"}})",
         R"({"Code":1,"Data":{"Account":"a","password":"***"},"EPassword":"***"})"},
        {R"({"NEWEPASSWORD":"x1","oldEPassword":"x2"})", R"({"NEWEPASSWORD":"***","oldEPassword":"***"})"},
        {R"(oops "Password":"s3cret", more)", R"(oops "Password":"***", more)"},
        {"Account=a&EPassword=s3cret&Phone=1", "Account=a&EPassword=\"***\"&Phone=1"},
        {"plain text", "plain text"},
    };
    for (const auto& [body, masked] : bodies) EXPECT_EQ(MaskSecretsForLog(body), masked) << body;
}

// Masking in text that is not JSON. A letter or underscore directly before the key means it is
// part of a longer word and stays; a hyphen, a quote or a Chinese character before it does not
// protect it.
TEST(LoginRules, TextMaskingFindsKeysAtWordStartsOnly) {
    // An unquoted value ends at a space, an ampersand, a comma or a closing brace, so a b loses
    // only its a. A quoted one runs to the closing quote, skipping escaped quotes, or to the end
    // of the text if none comes. A key without a separator is left alone, while a separator with
    // nothing behind it still gets the mask.
    const std::pair<std::string, std::string> bodies[] = {
        {"xPassword=s3cret", "xPassword=s3cret"},
        {"a_password=s3cret", "a_password=s3cret"},
        {"-password = s3cret&b=1", "-password = \"***\"&b=1"},
        {"OLDEPASSWORD:s3cret}", "OLDEPASSWORD:\"***\"}"},
        {"__CD_PWD=a b", "__CD_PWD=\"***\" b"},
        {R"(<"EPassword" : "s\"3" tail)", R"(<"EPassword" : "***" tail)"},
        {"password=\"open to the end", "password=\"***\""},
        {"password", "password"},
        {"password:", "password:\"***\""},
        {"Password=1,NewEPassword=2", "Password=\"***\",NewEPassword=\"***\""},
        {"密码password=s3cret", "密码password=\"***\""},
    };
    for (const auto& [body, masked] : bodies) EXPECT_EQ(MaskSecretsForLog(body), masked) << body;
}

TEST(LoginRules, NestingBoundOfDocuments) {
    // Gives depth opening brackets followed by as many closing ones, which nests exactly that
    // deep.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The bound itself is still allowed; one level more is refused.
    EXPECT_TRUE(JsonNestingWithin(nested(kMaxLoginJsonDepth), kMaxLoginJsonDepth));
    EXPECT_FALSE(JsonNestingWithin(nested(kMaxLoginJsonDepth + 1), kMaxLoginJsonDepth));
    // The brackets inside the string do not count, not even after the escaped quote. What remains
    // is object, array, object: three levels.
    EXPECT_TRUE(JsonNestingWithin(R"({"a":"[[[[\"{{{{","b":[{}]})", 3));
    // Object, array, object, array makes four levels against a bound of three.
    EXPECT_FALSE(JsonNestingWithin(R"({"a":[{"b":[]}]})", 3));
    // Closing brackets that match nothing do no harm: the single opener behind them still fits
    // into a bound of 1.
    EXPECT_TRUE(JsonNestingWithin("]]]]}}}[", 1));
    EXPECT_TRUE(JsonNestingWithin("", 0));
}

// Runs every combination of two setups and two entries. The second entry has to find the same
// state as the first, which shows that entering leaves nothing behind that disturbs the next
// visit.
TEST(LoginScene, EnterFillsQuestionsSelectsTheFirstAndShowsTheLoginPanel) {
    // One variable drives three settings: forget_passkey and the remember flag follow it,
    // real_name is its opposite. Each of the two buttons is thus seen both shown and hidden.
    for (bool forget : {true, false}) {
        LoginWorld w;
        w.settings.m_setupJson.login.forget_passkey = forget;
        w.settings.m_setupJson.login.real_name = !forget;
        w.settings.m_loginSelection.serverName = "旧服";
        w.settings.m_loginSelection.rememberPassword = forget ? 1 : 0;
        w.settings.m_loginSelection.account = "remembered";
        w.settings.m_loginSelection.password = "rememberedPw";
        for (int entry = 0; entry < 2; ++entry) {
            // Entered again after another scene (the second login scene shares the first one's package).
            if (entry == 1) w.change(scenetest::TestScene::make(1));
            ZRScene_Login* scene = w.enter();
            auto* combo = dynamic_cast<fairygui::GComboBox*>(w.object("登录界面/注册面板-密保问题"));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->getItems(), (std::vector<std::string>{"你的姓名?", "你所在的城市?", "你毕业的学校?",
                                                                     "你喜欢的游戏?", "你父母的生日?"}));
            // The values are the indexes as text, parallel to the questions above.
            EXPECT_EQ(combo->getValues(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
            EXPECT_EQ(combo->getSelectedIndex(), 0);
            EXPECT_EQ(combo->getText(), "你的姓名?");
            EXPECT_EQ(w.shownPanel(), 0);
            EXPECT_EQ(scene->m_nCurrentPanel, 0);
            EXPECT_EQ(w.object("登录界面/登录面板-修改密码")->isVisible(), forget);
            EXPECT_EQ(w.object("登录界面/注册面板-实名认证")->isVisible(), !forget);
            auto* remember = dynamic_cast<fairygui::GButton*>(w.object("登录界面/登录面板-记住密码"));
            ASSERT_NE(remember, nullptr);
            EXPECT_EQ(remember->isSelected(), forget);
            // The remembered account and password are filled in only if the flag is set, although
            // both are present in the settings in either run.
            EXPECT_EQ(scene->GetAccountText(), forget ? "remembered" : "");
            EXPECT_EQ(scene->GetPasswordText(), forget ? "rememberedPw" : "");
            // Entering the scene clears the server name left from an earlier login.
            EXPECT_TRUE(w.settings.m_loginSelection.serverName.empty());
            // The remember box writes the flag.
            remember->setSelected(!remember->isSelected());
            w.click("登录界面/登录面板-记住密码");
            // setSelected changes the look alone; the click is what makes the scene copy the
            // button's state into the flag. Afterwards both are turned back, so that the second
            // entry starts from the same setting.
            EXPECT_EQ(w.settings.m_loginSelection.rememberPassword != 0, remember->isSelected());
            remember->setSelected(!remember->isSelected());
            w.click("登录界面/登录面板-记住密码");
        }
        // After two entries the click handlers must not have been registered twice for the same
        // module.
        EXPECT_EQ(w.log.count("RegisterCxxClick 模块重复注册"), 0u);
        EXPECT_TRUE(w.log.contains("ZRScene_Login: sdk状态：type: 0, platform: 0"));
    }
}

// shownPanel gives -1 when no panel is visible. Indexes without a panel, 7 and -3, hide them all,
// yet m_nCurrentPanel still records the index that was asked for.
TEST(LoginScene, ShowPanelHidesTheOthersAndKeepsTheLoginPanelHiddenWhenAsked) {
    LoginWorld w;
    ZRScene_Login* scene = w.enter();
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, -1}, {0, 0}, {-3, -1}};
    for (const auto& [index, shown] : cases) {
        scene->ShowPanel(index);
        EXPECT_EQ(w.shownPanel(), shown) << index;
        EXPECT_EQ(scene->m_nCurrentPanel, index);
    }
    // With this flag set panel 0 stays hidden even on request, which the platform logins use;
    // other panels are not affected.
    scene->m_bLoginPanelHidden = true;
    scene->ShowPanel(0);
    EXPECT_EQ(w.shownPanel(), -1);
    scene->ShowPanel(2);
    EXPECT_EQ(w.shownPanel(), 2);
}

// Drives real key events through the window, so it needs an offscreen GL context and is skipped
// where there is none.
TEST(LoginScene, KeysByPanelAndEscapeOnlyWithoutABox) {
    zrtest::OffscreenGL gl(1280, 720);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL";
    LoginWorld w;
    ZRScene_Login* scene = w.enter();
    zrtest::SdlInput input(gl.view());
    // Translates the engine's key code into the key name the input helper expects, then steps one
    // frame so that the event is handled before the checks. The scene argument is not used.
    auto KeyUp = [&](ZRScene_Login*, int key) {
        input.key(key == cocos2d::InputEvent::kKeyEscape ? "Escape"
                  : key == cocos2d::InputEvent::kKeyEnter ? "Return"
                                                          : "Keypad Enter");
        w.clock.stepDirector(1);
    };
    // Enter on the registration panel runs its confirm (the account rule answers).
    scene->ShowPanel(1);
    KeyUp(scene, cocos2d::InputEvent::kKeyEnter);
    EXPECT_EQ(w.boxText(), "账号不合法，请使用字母、数字或下划线，并且长度为5至16位");
    UIMessageBoxWnd::CloseCurrent();
    scene->ShowPanel(3);
    // Panel 3 has no action for Enter, so no box appears.
    KeyUp(scene, cocos2d::InputEvent::kKeyKeypadEnter);
    EXPECT_EQ(w.boxText(), "<none>");
    scene->ShowPanel(2);
    // The account satisfies its rule, so the confirm stops at the next check, the missing old
    // password. The box text therefore proves that Enter ran the confirm of panel 2.
    w.type("登录界面/修改密码面板-账号", "abcd");
    KeyUp(scene, cocos2d::InputEvent::kKeyKeypadEnter);
    EXPECT_EQ(w.boxText(), "请填写原始密码");
    // A box is open: Escape does nothing.
    KeyUp(scene, cocos2d::InputEvent::kKeyEscape);
    EXPECT_EQ(w.boxText(), "请填写原始密码");
    UIMessageBoxWnd::CloseCurrent();
    // With the box closed the same key now asks whether to leave the game.
    KeyUp(scene, cocos2d::InputEvent::kKeyEscape);
    ASSERT_EQ(w.boxText(), "确定要退出游戏吗？");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    // Exactly one exit call, with immediate false.
    EXPECT_EQ(w.engine->exitArgs, std::vector<bool>{false});
}

// Each case fills in just enough for the earlier checks to pass and the named one to fail. The box
// text identifies the check that stopped the handler, so the table also fixes their order.
TEST(LoginScene, PanelHandlersStopAtTheFirstFailure) {
    struct Case {
        const char* name;
        // Module name and text of every input to fill; inputs that are not listed stay as the
        // scene left them.
        std::vector<std::pair<const char*, const char*>> typed;
        const char* button;
        const char* box;
    } cases[] = {
        {"login account", {{"登录界面/登录面板-输入账号", "ab"}}, "登录界面/登录面板-登录",
         "账号不合法，请使用字母、数字或下划线，并且长度为4至16位"},
        {"login password", {{"登录界面/登录面板-输入账号", "abcd"}, {"登录界面/登录面板-输入密码", "12 34"}},
         "登录界面/登录面板-登录", "密码中包含空格"},
        {"register strict", {{"登录界面/注册面板-账号", "abcd"}}, "登录界面/注册面板-确定",
         "账号不合法，请使用字母、数字或下划线，并且长度为5至16位"},
        {"register repeat",
         {{"登录界面/注册面板-账号", "abcde"}, {"登录界面/注册面板-密码", "12345"}, {"登录界面/注册面板-密码重复", "12346"}},
         "登录界面/注册面板-确定", "两次密码输入不一致"},
        {"register phone",
         {{"登录界面/注册面板-账号", "abcde"}, {"登录界面/注册面板-密码", "12345"}, {"登录界面/注册面板-密码重复", "12345"},
          {"登录界面/注册面板-手机号", "03800001234"}},
         "登录界面/注册面板-确定", "手机号码不合法，请输入数字并且长度为11位"},
        {"register phone repeat",
         {{"登录界面/注册面板-账号", "abcde"}, {"登录界面/注册面板-密码", "12345"}, {"登录界面/注册面板-密码重复", "12345"},
          {"登录界面/注册面板-手机号", "13800001234"}, {"登录界面/注册面板-手机号重复", "13800001235"}},
         "登录界面/注册面板-确定", "与上次输入的手机号不相同，请重新输入"},
        {"change old", {{"登录界面/修改密码面板-账号", "abcd"}}, "登录界面/修改密码面板-确定", "请填写原始密码"},
        {"change new",
         {{"登录界面/修改密码面板-账号", "abcd"}, {"登录界面/修改密码面板-旧密码", "x"}, {"登录界面/修改密码面板-新密码", "1234"}},
         "登录界面/修改密码面板-确定", "密码长度不得小于5位"},
        {"change repeat",
         {{"登录界面/修改密码面板-账号", "abcd"}, {"登录界面/修改密码面板-旧密码", "x"}, {"登录界面/修改密码面板-新密码", "12345"},
          {"登录界面/修改密码面板-新密码重复", "1234"}},
         "登录界面/修改密码面板-确定", "两次密码输入不一致"},
        {"send code", {{"登录界面/注册面板-手机号", "1380000123"}}, "登录界面/注册面板-发送验证码",
         "手机号码不合法，请输入数字并且长度为11位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no typed text or open box carries over.
        LoginWorld w;
        w.enter();
        for (const auto& [module, text] : c.typed) w.type(module, text);
        w.click(c.button);
        EXPECT_EQ(w.boxText(), c.box);
        // A refused input must not even open a connection.
        EXPECT_EQ(w.gateway.connections(), 0);
    }
}

// Runs in local mode with the answer left empty. The panel's checks let that through, and the
// refusal comes from the local branch of RegisterAccount.
TEST(LoginScene, QuestionWithAnEmptyAnswerPassesThePanelButLocalRegistrationRefusesIt) {
    LoginWorld w(true);
    ZRScene_Login* scene = w.enter();
    scene->ShowPanel(1);
    w.type("登录界面/注册面板-账号", "NewUser");
    w.type("登录界面/注册面板-密码", "12345");
    w.type("登录界面/注册面板-密码重复", "12345");
    w.type("登录界面/注册面板-手机号", "13800001234");
    w.type("登录界面/注册面板-手机号重复", "13800001234");
    w.click("登录界面/注册面板-确定");
    EXPECT_EQ(w.boxText(), "密保问题不能为空！");
    // The panel had already stored the lowered account before the registration was refused, so
    // this member alone does not mean that a registration is under way.
    EXPECT_EQ(scene->m_strAccount, "newuser");
    EXPECT_FALSE(scene->m_bRegisterPending);
    // A connection would appear only after some frames; checking straight away would pass even if
    // one had been started.
    for (int i = 0; i < 20; ++i) w.clock.stepDirector(1);
    EXPECT_EQ(w.gateway.connections(), 0);
    auto* confirm = dynamic_cast<fairygui::GButton*>(w.object("登录界面/注册面板-确认"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isTouchable());  // enabled again
}

// The server list gave no registration address: the box names the entry and
// nothing is sent.
TEST(LoginScene, WebRegistrationWithoutItsServerListAddressShowsTheBox) {
    LoginWorld w;
    logintest::WebPeer web;
    // Only the registration entry is empty, the one for the password change has an address. The
    // failure is thus tied to index 0, the number shown in the box.
    logintest::ParseAccountUrls(w.settings, {{"reg", ""}, {"reset_password", web.peer.baseUrl() + "/pwd"}});
    ZRScene_Login* scene = w.enter();
    scene->ShowPanel(1);
    w.type("登录界面/注册面板-账号", "NewUser");
    w.type("登录界面/注册面板-密码", logintest::kPassword);
    w.type("登录界面/注册面板-密码重复", logintest::kPassword);
    w.type("登录界面/注册面板-手机号", "13800001234");
    w.type("登录界面/注册面板-手机号重复", "13800001234");
    w.type("登录界面/注册面板-密保答案", "my answer");
    w.click("登录界面/注册面板-确定");
    EXPECT_EQ(w.boxText(), "url地址未空：0");
    // Gives a request that was wrongly sent time to reach the peer.
    for (int i = 0; i < 20; ++i) w.clock.stepDirector(1);
    EXPECT_EQ(web.count(), 0u);
}

// Takes one scene through three web requests in a row. The peer's count grows from step to step,
// so request 0 is the registration, 1 the password change and 2 the verification code, and the
// steps cannot be reordered on their own.
TEST(LoginScene, WebRegistrationPasswordChangeAndCodeRequestsCarryTheirQueries) {
    LoginWorld w;
    logintest::WebPeer web;
    // The code address already carries a query of its own, to see how the signed parameters are
    // attached to it.
    logintest::ParseAccountUrls(w.settings, {{"reg", web.peer.baseUrl() + "/reg"},
                                             {"send_phone_code", web.peer.baseUrl() + "/code?v=1"},
                                             {"reset_password", web.peer.baseUrl() + "/pwd"}});
    w.settings.GetLaunchParameters().plat = "7";
    w.settings.GetLaunchParameters().pkg = "chan";
    ZRScene_Login* scene = w.enter();
    scene->ShowPanel(1);
    w.type("登录界面/注册面板-账号", "NewUser");
    w.type("登录界面/注册面板-密码", logintest::kPassword);
    w.type("登录界面/注册面板-密码重复", logintest::kPassword);
    w.type("登录界面/注册面板-手机号", "13800001234");
    w.type("登录界面/注册面板-手机号重复", "13800001234");
    w.type("登录界面/注册面板-密保答案", "my answer");
    w.click("登录界面/注册面板-确定");
    // Sending is asynchronous: frames are stepped until the peer has seen the request.
    ASSERT_TRUE(w.until([&] { return web.count() == 1; }));
    logintest::WebPeer::Seen reg = web.at(0);
    EXPECT_EQ(reg.method, "POST");
    EXPECT_EQ(reg.path, "/reg");
    // Eight parameters with known values. Together with Timestamp and Sign, whose values vary and
    // are only checked for presence, they give the ten counted below. The account arrives in lower
    // case, and the question and answer arrive decoded.
    const std::multimap<std::string, std::string> want = {
        {"Account", "newuser"},      {"AccountPlatform", "7"},   {"EPassword", logintest::kPassword},
        {"Phone", "13800001234"},    {"Channel", "chan"},        {"SecretInfo", "你的姓名?"},
        {"SecretAnswer", "my answer"}, {"RegisterIP", "127.0.0.1"}};
    for (const auto& [k, v] : want) {
        ASSERT_EQ(reg.params.count(k), 1u) << k;
        EXPECT_EQ(reg.params.find(k)->second, v) << k;
    }
    EXPECT_EQ(reg.params.count("Timestamp"), 1u);
    EXPECT_EQ(reg.params.count("Sign"), 1u);
    EXPECT_EQ(reg.params.size(), 10u);  // the repeated phone is not sent
    // The answer: success shows the box, fills the login inputs and the login panel.
    ASSERT_TRUE(w.until([&] { return w.boxText() == "注册成功"; }));
    EXPECT_EQ(scene->GetAccountText(), "newuser");
    EXPECT_EQ(w.shownPanel(), 0);

    scene->ShowPanel(2);
    w.type("登录界面/修改密码面板-账号", "OldUser");
    w.type("登录界面/修改密码面板-旧密码", "oldPw1");
    w.type("登录界面/修改密码面板-新密码", "n3wPass");
    w.type("登录界面/修改密码面板-新密码重复", "n3wPass");
    w.click("登录界面/修改密码面板-确定");
    ASSERT_TRUE(w.until([&] { return web.count() == 2; }));
    logintest::WebPeer::Seen pwd = web.at(1);
    EXPECT_EQ(pwd.method, "POST");
    // The password change lowers the account as well, whereas the passwords keep their case.
    EXPECT_EQ(pwd.params.find("Account")->second, "olduser");
    EXPECT_EQ(pwd.params.find("OldEPassword")->second, "oldPw1");
    EXPECT_EQ(pwd.params.find("NewEPassword")->second, "n3wPass");
    EXPECT_EQ(pwd.params.find("IPAddress")->second, "127.0.0.1");
    ASSERT_TRUE(w.until([&] { return w.boxText() == "修改成功"; }));

    scene->ShowPanel(1);
    // The phone typed for the registration is still in its input, so nothing needs typing again.
    w.click("登录界面/注册面板-发送验证码");
    ASSERT_TRUE(w.until([&] { return web.count() == 3; }));
    logintest::WebPeer::Seen code = web.at(2);
    EXPECT_EQ(code.method, "GET");
    EXPECT_EQ(code.path, "/code");
    EXPECT_EQ(code.params.find("v")->second, "1");  // '&' joined the address's own query
    EXPECT_EQ(code.params.find("SendType")->second, "1");
    EXPECT_EQ(code.params.find("Phone")->second, "13800001234");
    // The type stays in the scene, and with 1 the reply is announced by the box awaited next.
    EXPECT_EQ(scene->m_nSendType, 1);
    ASSERT_TRUE(w.until([&] { return w.boxText() == "发送成功"; }));
    EXPECT_TRUE(w.logClean());
}

// Feeds results straight into onHttpResult, without a server. Tags match in any case. Code and Msg
// may be written in lower case, but the capitalised form wins when both exist. Code must be a
// number: the text "0" is refused like a missing one. An error with an empty message shows no box.
TEST(LoginScene, HttpResultsByTagCodeAndMessage) {
    // What goes in (tag, transport result, body, send type, real_name) and what must follow (box
    // text, panel, log line). A null logLine means no particular line is expected.
    struct Case {
        const char* tag;
        bool ok;
        const char* body;
        int32_t sendType;
        bool realName;
        const char* box;
        int panel;  // -2: unchanged (stays 1)
        const char* logLine;
    } cases[] = {
        {"api_register", false, "", 0, false, "请求失败，请重试", -2, nullptr},
        {"API_REGISTER", true, R"({"code":0,"msg":""})", 0, false, "注册成功", 0, nullptr},
        {"api_register", true, R"({"Code":0,"Msg":""})", 0, true, "注册成功", 3, nullptr},
        {"api_register", true, R"({"Code":5,"code":0,"Msg":"坏了"})", 0, false, "坏了", -2, nullptr},
        {"api_register", true, R"({"Code":5,"Msg":""})", 0, false, "<none>", -2, nullptr},
        {"api_register", true, R"({"Code":"0","msg":"x"})", 0, false, "<none>", -2, "code获取失败"},
        {"api_register", true, R"({"Code":0})", 0, false, "<none>", -2, "msg获取失败"},
        {"api_register", true, "<html>", 0, false, "<none>", -2, "结果解析失败"},
        {"api_register", true, "[1]", 0, false, "<none>", -2, "code获取失败"},
        {"api_register", true, "5", 0, false, "<none>", -2, "code获取失败"},
        {"api_change_pwd", true, R"({"Code":0,"Msg":""})", 0, false, "修改成功", 0, nullptr},
        {"api_send_vcode", true, R"({"Code":0,"Msg":""})", 1, false, "发送成功", -2, nullptr},
        {"api_send_vcode", true, R"({"Code":0,"Msg":""})", 2, false, "<none>", -2, nullptr},
        {"api_get_fast_account", true, R"({"Code":0,"Msg":""})", 0, false, "<none>", -2, "data获取失败"},
        {"api_fast_phone_enroll", true, R"({"Code":0,"Msg":""})", 0, false, "<none>", 0, nullptr},
        {"api_other", true, R"({"Code":0,"Msg":""})", 0, false, "<none>", -2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.body);
        LoginWorld w;
        w.settings.m_setupJson.login.real_name = c.realName;
        ZRScene_Login* scene = w.enter();
        // Panel 1 is the starting point, so that a change to 0 or 3 is visible and -2 in the table
        // can mean still 1.
        scene->ShowPanel(1);
        scene->m_nSendType = c.sendType;
        scene->m_strAccount = "kept";
        scene->m_strFastAccount = "quick";
        // Entering the scene writes log lines too; after this only those of the result remain.
        w.log.clear();
        scene->onHttpResult(c.tag, c.ok, c.body, nullptr);
        EXPECT_EQ(w.boxText(), c.box);
        EXPECT_EQ(w.shownPanel(), c.panel == -2 ? 1 : c.panel);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(w.log.contains(c.logLine));
        }
        // Only text that is not JSON at all is a parse failure.
        EXPECT_EQ(w.log.contains("结果解析失败"), c.logLine != nullptr && std::string(c.logLine) == "结果解析失败");
        // None of these tags is the quick registration, the one result that another test shows
        // taking over the fast account, so the value set above has to survive.
        EXPECT_EQ(scene->m_strAccount, "kept");
    }
}

// The same password is placed where different paths log it: inside Data, beside a missing Code, in
// a successful reply, in text that is not JSON, and in a body cut off within the value.
TEST(LoginScene, HttpBodyLogsMaskPasswords) {
    LoginWorld w;
    ZRScene_Login* scene = w.enter();
    const std::string bodies[] = {
        std::string(R"({"Code":1,"Msg":"x","Data":{"Password":")") + logintest::kPassword + R"("}})",
        std::string(R"({"Msg":"x","EPassword":")") + logintest::kPassword + R"("})",
        std::string(R"({"Code":0,"Msg":"","NewEPassword":")") + logintest::kPassword + R"("})",
        std::string("broken {\"OldEPassword\":\"") + logintest::kPassword + "\"",
        std::string("{\"Password\":\"") + logintest::kPassword,  // cut inside the value
    };
    for (const std::string& body : bodies) scene->onHttpResult("api_change_pwd", true, body.c_str(), nullptr);
    EXPECT_TRUE(w.log.contains("ZRScene_Login onHttpResult"));
    // The second body has no Code. Finding this line shows that handling went on beyond the first
    // logging of a body, so the later log lines are covered by the check that follows.
    EXPECT_TRUE(w.log.contains("code获取失败"));
    EXPECT_TRUE(w.logClean());
}

// The scene is the one that empties the queues of the resource and the gateway connection. A
// single frame has to clear both.
TEST(LoginScene, EachFrameDrainsBothResourceConnections) {
    LoginWorld w;
    ZRCloudTcp resource(nullptr, 0), gateway(nullptr, 1);
    // Works on a copy of the shared services and replaces two pointers; Set makes the copy
    // current.
    ZRSceneIO io = ZRSceneIO::Get();
    io.resource = &resource;
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    w.enter();
    const CBaseMessage message(2102004);
    for (ZRCloudTcp* connection : {&resource, &gateway}) {
        // The message is put directly into the queue, as if it had been received, so no network is
        // needed.
        ASSERT_TRUE(connection->Enqueue(message.GetData(), static_cast<int32_t>(message.GetLength()), 0));
        EXPECT_EQ(connection->GetQueuedCount(), 1u);
    }
    w.clock.stepDirector(1);
    EXPECT_EQ(resource.GetQueuedCount(), 0u);
    EXPECT_EQ(gateway.GetQueuedCount(), 0u);
    // Both connections are locals declared after the world and are destroyed before it. The
    // pointers must be cleared first, or the scene could reach for connections that no longer
    // exist.
    io.resource = nullptr;
    io.gateway = nullptr;
    ZRSceneIO::Set(io);
}

// Bodies that once overflowed the stack: a long text after a password key (the
// masking recursed per byte) and documents nested far past any real reply.
TEST(LoginScene, HostileHttpBodiesAreLoggedCutAndRefused) {
    LoginWorld w;
    ZRScene_Login* scene = w.enter();
    // Sixty thousand characters after a key, with no closing quote: the value runs to the end of
    // the text.
    const std::string longValue = std::string("error password=\"") + std::string(60000, 'q');
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObject;
    // Every level carries its own password member, so a cut at any point must not let one through
    // unmasked.
    for (int i = 0; i < 100000; ++i) deepObject += R"({"Password":"s3cret","a":)";
    deepObject += "1" + std::string(100000, '}');
    const std::string* const hostile[] = {&longValue, &deepArray, &deepObject};
    for (const std::string* body : hostile) {
        const std::string masked = MaskSecretsForLog(*body);
        // The log form is limited to 16 KiB plus a few bytes, and the three dots at its end show
        // that it was cut.
        EXPECT_LE(masked.size(), 16u * 1024 + 8);
        EXPECT_EQ(masked.find("qqqq"), std::string::npos);
        EXPECT_EQ(masked.find("s3cret"), std::string::npos);
        EXPECT_EQ(masked.compare(masked.size() - 3, 3, "..."), 0);
        w.log.clear();
        scene->onHttpResult("api_register", true, body->c_str(), nullptr);
        // Each of the three counts as unreadable, so no message from the body can reach a box.
        EXPECT_TRUE(w.log.contains("结果解析失败"));
        EXPECT_EQ(w.boxText(), "<none>");
    }
    // A reply nested within the bound is read as before.
    std::string deepOk = R"({"Code":5,"Msg":"坏了","x":)";
    // The outer object is level one and the arrays add 99, which makes exactly the 100 that are
    // allowed.
    deepOk += std::string(kMaxLoginJsonDepth - 1, '[') + std::string(kMaxLoginJsonDepth - 1, ']') + "}";
    scene->onHttpResult("api_register", true, deepOk.c_str(), nullptr);
    EXPECT_EQ(w.boxText(), "坏了");
}

// The quick account arrives with a password, and a picture of the screen is saved for the player.
// Since the picture is read from the rendered frame, the test needs a GL context and is skipped
// without one.
TEST(LoginScene, QuickAccountFillsItsPanelAndSavesAPrivateScreenPicture) {
    zrtest::OffscreenGL gl(1280, 720);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL";
    LoginWorld w;
    ZRScene_Login* scene = w.enter();
    // Two frames are drawn first, so that there is something on the screen to save.
    w.clock.stepDirector(2);
    const std::string path = cocos2d::FileUtils::getInstance()->getWritablePath() + "ScreenShot.png";
    // Removes a picture from an earlier run; otherwise the checks below could pass on an old file.
    std::remove(path.c_str());
    scene->onHttpResult("api_get_fast_account", true,
                        R"({"Code":0,"Msg":"","Data":{"Account":"quick01","Password":"qpass99"}})", nullptr);
    EXPECT_EQ(scene->m_strFastAccount, "quick01");
    EXPECT_EQ(scene->m_strFastPassword, "qpass99");
    EXPECT_EQ(w.object("登录界面/快速注册面板-输入账号")->getText(), "quick01");
    EXPECT_EQ(w.shownPanel(), 4);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits. 0600 lets the owner read and write and nobody else,
    // because the picture shows a password.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    // The picture has the full size of the view created above.
    EXPECT_EQ(image.getWidth(), 1280);
    EXPECT_EQ(image.getHeight(), 720);
    // The panel background (50,60,90) inside the panel, the scene background outside it.
    const uint32_t inside = image.getPixelRGBA(360, 500);
    // The pixel is packed with red in the top byte, then green, blue and alpha, hence the shifts
    // by 24, 16 and 8. A difference of 3 is allowed for rounding.
    EXPECT_NEAR(int(inside >> 24), 50, 3);
    EXPECT_NEAR(int((inside >> 16) & 255), 60, 3);
    EXPECT_NEAR(int((inside >> 8) & 255), 90, 3);
    const uint32_t outside = image.getPixelRGBA(100, 650);
    EXPECT_NEAR(int(outside >> 24), 20, 3);
    // The quick registration logs in with the delivered account.
    scene->onHttpResult("api_fast_register", true, R"({"Code":0,"Msg":""})", nullptr);
    // The account had been kept in m_strFastAccount since the first reply; the second body
    // contains none.
    EXPECT_EQ(scene->m_strAccount, "quick01");
    EXPECT_EQ(scene->GetAccountText(), "quick01");
    EXPECT_EQ(w.shownPanel(), 0);
    // Success leads on to a real login, seen as one 401001 at the gateway.
    ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 1; }));
    std::remove(path.c_str());
}

// Tab and Return both arrive as Submit events and differ in the number attached: 1 moves the focus
// on, 3 leaves it.
TEST(LoginScene, TabMovesTheFocusDownThePanelAndBackToTheTop) {
    LoginWorld w;
    w.enter();
    auto* account = dynamic_cast<fairygui::GTextInput*>(w.object("登录界面/登录面板-输入账号"));
    auto* password = dynamic_cast<fairygui::GTextInput*>(w.object("登录界面/登录面板-输入密码"));
    ASSERT_NE(account, nullptr);
    ASSERT_NE(password, nullptr);
    const cocos2d::Value tab(1), enter(3);
    account->dispatchEvent(fairygui::UIEventType::Submit, nullptr, tab);
    EXPECT_TRUE(password->GetInput()->isFocused());
    EXPECT_FALSE(account->GetInput()->isFocused());
    // The password is the last input of the login panel, so Tab returns to the account at the top.
    password->dispatchEvent(fairygui::UIEventType::Submit, nullptr, tab);
    EXPECT_TRUE(account->GetInput()->isFocused());
    // Return (end action 3) moves nothing.
    account->dispatchEvent(fairygui::UIEventType::Submit, nullptr, enter);
    EXPECT_TRUE(account->GetInput()->isFocused());
    // Registration panel: the next input below.
    auto* regPassword = dynamic_cast<fairygui::GTextInput*>(w.object("登录界面/注册面板-密码"));
    auto* regAgain = dynamic_cast<fairygui::GTextInput*>(w.object("登录界面/注册面板-密码重复"));
    ASSERT_NE(regPassword, nullptr);
    ASSERT_NE(regAgain, nullptr);
    regPassword->dispatchEvent(fairygui::UIEventType::Submit, nullptr, tab);
    EXPECT_TRUE(regAgain->GetInput()->isFocused());
}

// First how the scene is entered for different platform codes, flags and ages of the time stamp,
// then which login each platform sends once connected.
TEST(LoginScene, AccountPlatformEntriesAndLogins) {
    struct Case {
        int32_t code, flag;
        // Age of the platform's time stamp in milliseconds when the scene starts. With 2/1, an age
        // of 1000 leads on to the edition selection, while 5000 keeps the login scene and renews
        // the stamp.
        int32_t stampAgeMs;  // -1: stamp 0
        bool connectsAtOnce;
        bool replacedBySelectEdition;
        const char* box;
    } cases[] = {
        {0, 0, -1, false, false, "<none>"},
        {3, 0, -1, true, false, "<none>"},
        {2, 1, 1000, false, true, "连接服务器中..."},
        {2, 1, 5000, false, false, "连接服务器中..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.flag) + " age " + std::to_string(c.stampAgeMs));
        LoginWorld w;
        w.platformCode = c.code;
        w.platformFlag = c.flag;
        // The age on the scene's clock, however long entering the scene takes.
        w.platformTime = c.stampAgeMs < 0 ? 0 : logintest::ClockedLogin::kStartMs - static_cast<uint32_t>(c.stampAgeMs);
        const uint32_t before = w.platformTime;
        ZRScene_Login* scene = w.enter();
        EXPECT_EQ(w.boxText(), c.box);
        // Any of the platform codes used here hides the login panel; only code 0 shows it.
        EXPECT_EQ(scene->m_bLoginPanelHidden, c.code != 0);
        EXPECT_EQ(w.shownPanel() == 0, c.code == 0);
        // Code 3 with flag 0 connects without a click, and its login message reaches the gateway.
        if (c.connectsAtOnce) {
            EXPECT_TRUE(w.until([&] { return w.gateway.count(401001) == 1; }));
        }
        w.clock.stepDirector(2);
        bool edition = false;
        // The journal records the scenes entered; a matching prefix means that the edition
        // selection took the login scene's place.
        for (const std::string& call : w.journal->calls)
            if (call.rfind("enter:选择服务器-电脑端", 0) == 0) edition = true;
        EXPECT_EQ(edition, c.replacedBySelectEdition);
        if (c.code == 2 && !c.replacedBySelectEdition) EXPECT_NE(w.platformTime, before);
    }
    // The logins of the platforms on the connected event.
    {
        LoginWorld w;
        w.settings.GetLaunchParameters().platformLoginData = R"({"token":"abc"})";
        w.platformCode = 3;
        ZRScene_Login* scene = w.enter();
        ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 1; }));
        zrtest::GatewayRecord login;
        ASSERT_TRUE(w.gateway.last(401001, login));
        // The kind is an int32 written with its low byte first, so a small value can be read from
        // byte 0.
        EXPECT_EQ(login.body()[0], 3);  // kind 3
        // The platform login goes straight to SendLoginRequest, which does not set the pending
        // flag.
        EXPECT_FALSE(scene->m_bLoginPending);
        EXPECT_FALSE(w.log.contains("abc\""));  // platform strings are masked in the log
        // With a flag other than 0 and a code other than 2 or 3 no branch of OnConnected applies,
        // leaving just the log line.
        w.platformFlag = 1;
        w.platformCode = 5;
        // Called by hand to raise the event again on the connection that is already open.
        scene->OnConnected();
        EXPECT_TRUE(w.log.contains("未知sdk平台，请检查：5"));
        w.platformCode = 2;
        scene->m_strPlatformUser = "pu";
        // The flag is still 1, so code 2 now takes the branch that uses the platform user as the
        // account.
        scene->OnConnected();
        ASSERT_TRUE(w.until([&] { return w.gateway.count(401001) == 2; }));
        ASSERT_TRUE(w.gateway.last(401001, login));
        const zrtest::GatewayBytes body = login.body();
        EXPECT_EQ(body[0], 2);
        // The account's characters start behind the int32 kind, the single byte and the four bytes
        // that precede the text: 4 + 1 + 4 = 9.
        EXPECT_EQ(std::string(body.begin() + 9, body.begin() + 11), "pu");
    }
}

// The door clip only delays the change to role selection. The same steps run once without and once
// with it, and both must end in the same scene with the same parameter.
TEST(LoginScene, WithoutTheDoorClipRoleSelectionFollowsAtOnce) {
    for (bool door : {false, true}) {
        LoginWorld w;
        std::string error;
        fuipack::LoginPackageOptions options;
        options.doorClip = door;
        const std::vector<uint8_t> bytes = fuipack::writeLoginScenePackage(options);
        // The package has to be replaced before the scene is entered, as that is when its UI is
        // built from it.
        std::ofstream(w.dir.path() + "/LoginUI/登录注册-电脑端.fui", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ZRScene_Login* scene = w.enter();
        scene->EnterSelectPlayer();
        // Looks through the journal for the entry into role selection; used both as a direct check
        // and as the condition to wait for.
        auto entered = [&] {
            for (const std::string& call : w.journal->calls)
                if (call.rfind("enter:选择角色-电脑端", 0) == 0) return true;
            return false;
        };
        w.clock.stepDirector(1);
        // After a single frame the scene has changed only if there was no clip to play.
        EXPECT_EQ(entered(), !door);
        if (door) {
            EXPECT_TRUE(w.log.contains("GetChild") == false);
            // The clip plays to its end first, so the change is awaited over as many frames as it
            // takes.
            EXPECT_TRUE(w.until(entered));
        } else {
            EXPECT_TRUE(w.log.contains("GetChild 按模块取UI对象失败：登录界面/开门动画"));
        }
        auto* next = dynamic_cast<ZRSceneObject*>(w.director()->getRunningScene());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetType(), ZRSceneObject::kTypeSelectPlayer);
        // The parameter tells role selection that it still has to connect; it must arrive
        // unchanged on both paths.
        EXPECT_EQ(next->GetParam(), "{\"need_connect\":\"true\"}");
    }
}
