/*
 * Sets up the login screen and drives its gateway connection. onBlockRegister binds UI modules to
 * handlers, onEnter fills the panels from the settings and decides from the platform state whether
 * to connect at once, and onUpdate pumps received messages. ConnectGateway hands the scene to the
 * client, so onExit and the destructor withdraw it if it is still the receiver. ConnectGateway and
 * RequestLogin share m_nConnectTime: the first spaces out attempts with it, the second derives
 * from it how long an unanswered login blocks the next.
 */
#include "scene/ZRScene_Login.h"
#include "core/ZREngineServices.h"

#include <new>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCDirector.h"
#include "engine/CCInputEvent.h"
#include "engine/CCLog.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/InputEvent.h"
#include "gui/UIMainModule.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_SelectEdition.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// Source path of the scene's network log lines.
const char* const kLoginLogSource = "Classes/ZR/Scene/ZRScene_Login";

using zrsvc::Settings;
using zrsvc::Block;

struct ModuleRow {
    const char* module;
    // A pointer to member, so the table can be constant and hold no scene; onBlockRegister
    // supplies the instance.
    void (ZRScene_Login::*handler)(fairygui::EventContext*);
};

// Registration order of the scene's modules; rows without a handler only name the scene as owner.
const ModuleRow kModules[] = {
    {"登录界面/登录面板-登录", &ZRScene_Login::OnLoginClick},
    {"登录界面/登录面板-新用户", &ZRScene_Login::OnNewUserClick},
    {"登录界面/登录面板-修改密码", &ZRScene_Login::OnChangePasswordClick},
    {"登录界面/登录面板-输入账号", nullptr},
    {"登录界面/登录面板-输入密码", nullptr},
    {"登录界面/开门动画", nullptr},
    {"登录界面/登录面板-记住密码", &ZRScene_Login::OnRememberPasswordClick},
    {"登录界面/注册面板-账号", nullptr},
    {"登录界面/注册面板-密码", nullptr},
    {"登录界面/注册面板-密码重复", nullptr},
    {"登录界面/注册面板-手机号", nullptr},
    {"登录界面/注册面板-手机号重复", nullptr},
    {"登录界面/注册面板-密保问题", nullptr},
    {"登录界面/注册面板-密保答案", nullptr},
    {"登录界面/注册面板-取消", &ZRScene_Login::OnCancelClick},
    {"登录界面/注册面板-确定", &ZRScene_Login::OnRegisterConfirmClick},
    {"登录界面/注册面板-发送验证码", &ZRScene_Login::OnSendVerifyCodeClick},
    {"登录界面/修改密码面板-账号", nullptr},
    {"登录界面/修改密码面板-旧密码", nullptr},
    {"登录界面/修改密码面板-新密码", nullptr},
    {"登录界面/修改密码面板-新密码重复", nullptr},
    {"登录界面/修改密码面板-取消", &ZRScene_Login::OnCancelClick},
    {"登录界面/修改密码面板-确定", &ZRScene_Login::OnChangePasswordConfirmClick},
};

struct Question {
    const char* title;
    const char* value;
};
// The value is the entry's index as text. onEnter selects index 0, so the first question applies
// when the player picks none.
const Question kQuestions[] = {
    {"你的姓名?", "0"}, {"你所在的城市?", "1"}, {"你毕业的学校?", "2"}, {"你喜欢的游戏?", "3"}, {"你父母的生日?", "4"},
};

}  // namespace

// The position is the panel number used by ShowPanel and m_nCurrentPanel: 0 login, 1 registration,
// 2 password change, 3 real name. Reordering the rows changes which handler Enter runs and which
// panels get Tab links.
const char* const ZRScene_Login::kPanelModules[kPanelCount] = {
    "登录界面/登录面板",     "登录界面/注册面板", "登录界面/修改密码面板", "登录界面/实名面板",
    "登录界面/快速注册面板", "登录界面/适龄提示", "登录界面/协议面板",
};

ZRScene_Login* ZRScene_Login::create() {
    return createScene(new (std::nothrow) ZRScene_Login(), "登录注册-电脑端", "LoginUI/");
}

// Eleven empty texts, the number BuildRegisterRecord works from, so the slots exist before a
// registration fills them.
ZRScene_Login::ZRScene_Login() : ZRSceneObject(kTypeLogin), m_vecRegisterFields(11) {}

ZRScene_Login::~ZRScene_Login() {
    // A connection still naming this scene must not call into it once it is gone.
    if (g_pEngine != nullptr && g_pEngine->getClient() != nullptr &&
        g_pEngine->getClient()->GetReceiver() == static_cast<IClientSocketProxy*>(this))
        g_pEngine->getClient()->SetReceiver(nullptr);
}

// Without settings the answer is false, which makes RequestLogin send kind 2 rather than 0.
bool ZRScene_Login::IsLocal() {
    ZRSettings* settings = Settings();
    return settings != nullptr && settings->GetLaunchParameters().local;
}

// The old box is closed before the checks, so it is gone even when null is returned. Callers must
// test the result before setting a callback.
UIMessageBoxWnd* ZRScene_Login::ShowBox(const std::string& text, int32_t type) {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return nullptr;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, type);
    if (box != nullptr) {
        if (UIMainModule* module = UIMainModule::GetInstance()) module->ClearPressedKeys();
    }
    return box;
}

void ZRScene_Login::onBlockRegister() {
    // Copied before the block check, so the panel paths are there even when no block exists.
    m_panelModules.assign(kPanelModules, kPanelModules + kPanelCount);
    ZRBlock* block = Block();
    if (block == nullptr) return;
    for (const ModuleRow& row : kModules) {
        if (row.handler == nullptr) {
            block->RegisterCxxClick(row.module, this);
            continue;
        }
        // The lambda keeps its own copy of the member pointer and applies it to this scene; the
        // last argument names the scene as owner, as for the rows without a handler.
        auto handler = row.handler;
        block->RegisterCxxClick(
            row.module, [this, handler](fairygui::EventContext* context) { (this->*handler)(context); }, this);
    }
}

void ZRScene_Login::onEnter() {
    ZRSceneObject::onEnter();
    ZRSettings* settings = Settings();
    ZRBlock* block = Block();
    const bool forgetPasskey = settings != nullptr && settings->m_setupJson.login.forget_passkey;
    const bool realName = settings != nullptr && settings->m_setupJson.login.real_name;
    // Can be true only when settings exist, which is why the account and password are read below
    // without another null check.
    const bool remember = settings != nullptr && settings->m_loginSelection.rememberPassword != 0;
    if (block != nullptr) {
        block->SetBlockAllObjVisible("登录界面/登录面板-修改密码", forgetPasskey);
        block->SetBlockAllBtnSelected("登录界面/登录面板-记住密码", remember);
        block->SetBlockAllObjVisible("登录界面/注册面板-实名认证", realName);
    }
    // Panels 0 to 2 are the ones whose Enter key submits a form; their inputs are linked so that
    // Tab moves between them.
    for (int i = 0; i < 3; ++i) {
        fairygui::GLabel* panel = nullptr;
        if (ZRBlock::GetChild(GetMainComponent(), panel, kPanelModules[i], true)) ZRBlock::LinkTextInputsForTab(panel);
    }
    fairygui::GLabel* registration = nullptr;
    ZRBlock::GetChild(GetMainComponent(), registration, kPanelModules[1], false);
    fairygui::GComboBox* questions = nullptr;
    if (registration == nullptr) {
        cocos2d::log("【LUA】GetChild 按模块取得UI对象失败（comp为空）：%s", "登录界面/注册面板-密保问题");
    } else if (ZRBlock::GetChild(registration, questions, "登录界面/注册面板-密保问题", true)) {
        // The combo box keeps titles, icons and values in three parallel lists. All three are
        // emptied before refilling, or entries already there would stay ahead of the questions and
        // shift the indexes.
        questions->getItems().clear();
        questions->getIcons().clear();
        questions->getValues().clear();
        for (const Question& q : kQuestions) AddComboBoxItem(questions, q.title, q.value);
        questions->setSelectedIndex(0);
    }
    if (remember) {
        SetAccountText(settings->m_loginSelection.account);
        SetPasswordText(settings->m_loginSelection.password);
    }
    // The name belongs to an earlier choice; a 201005 reply stores a new one.
    if (settings != nullptr) settings->m_loginSelection.serverName.clear();
    ShowPanel(0);

    const ZRSceneIO& io = ZRSceneIO::Get();
    // A missing platform pointer counts as 0, which leads to the ordinary login panel.
    const int32_t code = io.platformCode != nullptr ? *io.platformCode : 0;
    const int32_t flag = io.platformFlag != nullptr ? *io.platformFlag : 0;
    cocos2d::log("ZRScene_Login: sdk状态：type: %d, platform: %d", code, flag);
    // Code 3 with flag 0 connects without waiting for a click. It also takes the else branch
    // below, since that test needs both values nonzero.
    if (code == 3 && flag == 0) {
        m_bLoginPanelHidden = true;
        ConnectGateway();
    }
    if (code != 0 && flag != 0) {
        ShowBox("连接服务器中...", UIMessageBoxWnd::kTypeCloseOnly);
        m_bLoginPanelHidden = true;
        // The scene's clock: the elapsed time while no game scene runs.
        const uint32_t now = NowMs();
        // Within 3000 ms of the stamp the scene moves on to edition selection; later it just
        // renews the stamp. With a stamp of 10000, 13000 still switches and 13001 restamps. Across
        // the wrap, a stamp of 4294967000 and a clock of 3000 differ by 3296, so that stamp has
        // aged out.
        uint32_t stamp = io.platformTime != nullptr ? *io.platformTime : 0;
        // An elapsed difference, so a stamp near the 32-bit wrap still ages out.
        if (now - stamp > kPlatformSwitchMs) {
            if (io.platformTime != nullptr) *io.platformTime = now;
        } else {
            ZRSceneObject* current = g_pEngine != nullptr ? g_pEngine->getCurrentScene() : nullptr;
            // Skips the switch when edition selection is already current, and a failed create
            // leaves the present scene running.
            if (current == nullptr || current->GetType() != kTypeSelectEdition) {
                if (ZRScene_SelectEdition* next = ZRScene_SelectEdition::create())
                    cocos2d::Director::getInstance()->replaceScene(next);
            }
        }
    } else {
        ZRDialog::ShowMessageBox("", 14);
    }
    SetChangePasswordConfirmEnabled(true);
    ShowPanel(0);

    ValueSystem* values = ValueSystem::GetInstance();
    // Both switches must be on; true is passed as the default for each.
    if (values != nullptr && values->GetBool("CXX-基础-声音开关", true) && values->GetBool("CXX-基础-背景音乐", true)) {
        if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr)
            g_pEngine->getRes()->m_sound.PlayLocalSound("Setup/Snd/log-in-long2.mp3", true);
    }
}

void ZRScene_Login::onExit() {
    // Withdraws the scene only while it is still the receiver. A following scene that has already
    // taken over the connection keeps it.
    if (g_pEngine != nullptr && g_pEngine->getClient() != nullptr &&
        g_pEngine->getClient()->GetReceiver() == static_cast<IClientSocketProxy*>(this))
        g_pEngine->getClient()->SetReceiver(nullptr);
    ZRSceneObject::onExit();
}

void ZRScene_Login::onKeyUp(fairygui::EventContext* context) {
    // While a modal box is open, keys must not reach the panel behind it, or Enter would submit
    // the form as well.
    if (g_nModalBoxCount != 0 || context == nullptr || context->getInput() == nullptr) return;
    const int key = context->getInput()->getKeyCode();
    if (key == cocos2d::InputEvent::kKeyEscape) {
        if (UIMessageBoxWnd* box = ShowBox("确定要退出游戏吗？", UIMessageBoxWnd::kTypeOkCancel))
            box->m_okCallback = [] {
                // Captures nothing from the scene, so the callback does not depend on the scene's
                // lifetime.
                if (g_pEngine != nullptr) g_pEngine->exitApp(false);
            };
        return;
    }
    if (key != cocos2d::InputEvent::kKeyKeypadEnter && key != cocos2d::InputEvent::kKeyEnter) return;
    // Enter acts like the confirm button of the visible form. Panels 3 to 6 and kPanelNone have no
    // form action here and ignore it.
    switch (m_nCurrentPanel) {
        case 0: OnLoginClick(context); break;
        case 1: OnRegisterConfirmClick(context); break;
        case 2: OnChangePasswordConfirmClick(context); break;
        default: break;
    }
}

void ZRScene_Login::onUpdate(float dt) {
    ZRSceneObject::onUpdate(dt);
    const int32_t now = static_cast<int32_t>(NowMs());
    // Both resource connections, then the login gateway.
    const ZRSceneIO& io = ZRSceneIO::Get();
    if (io.resource != nullptr) io.resource->ProcessMessages(now);
    if (io.gateway != nullptr) io.gateway->ProcessMessages(now);
    // Handles this scene's own gateway events, so connection results and replies take effect
    // during an update and not inside ConnectGateway.
    ProcessMessages(now);
}

void ZRScene_Login::ConnectGateway() {
    const uint32_t now = NowMs();
    if (now < m_nConnectTime) return;
    // Holds the earliest time of the next attempt, not the time of this one: a call at 50000
    // stores 52000, so 51999 is ignored and 52000 goes through. It is set before connecting, so a
    // failed attempt is throttled too.
    m_nConnectTime = now + kConnectIntervalMs;
    ZRSettings* settings = Settings();
    const std::string host = settings != nullptr ? settings->GetLaunchParameters().gatewayHost : std::string();
    const uint16_t port = settings != nullptr ? static_cast<uint16_t>(settings->GetLaunchParameters().gatewayPort) : 0;
    cocos2d::log("%s(%d): ZR>>NETWORK>> 尝试连接网关服务器 %s:%d", kLoginLogSource, 451, host.c_str(), port);
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    // Success here means the attempt was started; the login or registration request goes out
    // later, from the connected event.
    if (client != nullptr && client->Connect(this, host.c_str(), port)) {
        cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化网关服务器连接成功！", kLoginLogSource, 461);
        return;
    }
    cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化网关服务器连接失败！", kLoginLogSource, 453);
    if (UIMessageBoxWnd* box = ShowBox("连接服务器失败！", UIMessageBoxWnd::kTypeOk))
        box->m_okCallback = [] {
            if (g_pEngine != nullptr) g_pEngine->exitApp(false);
        };
}

void ZRScene_Login::RequestLogin(const std::string& account, const std::string& password,
                                 const std::string& verifyContext, const std::string& verifyCode) {
    // m_nConnectTime already lies 2000 ms past the connect, so an unanswered login blocks others
    // for 12000 ms from that connect. After connecting at 52000 the field is 54000 and the guard
    // lifts at 64000.
    if (m_bLoginPending && NowMs() < m_nConnectTime + kLoginWaitMs) {
        cocos2d::log("尚未返回登陆结果！");
        return;
    }
    m_bLoginPending = true;
    // Kind 0 is the local login and 2 the ordinary one. The last argument, the platform data,
    // stays empty on this path.
    SendLoginRequest(IsLocal() ? 0 : 2, account, password, verifyContext, verifyCode, std::string());
}
