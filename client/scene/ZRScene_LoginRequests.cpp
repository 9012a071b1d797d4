// What the login scene sends: the login (401001) and local registration (401002)
// requests on the gateway connection, the account web-service requests, the
// connection events and the step into role selection.
#include <cstring>
#include "core/ZREngineServices.h"
#include <map>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRSystemInfo.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "fairygui/GMovieClip.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "messages/CBaseMessage.h"
#include "net/ZRClient.h"
#include "net/ZRHttp.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_LoginSecrets.h"
#include "scene/ZRScene_SelectPlayer.h"
#include "settings/ZRSettings.h"

namespace {

// Prefix for the connection log lines. The numbers printed beside it are fixed literals in the
// calls and do not follow this file's own lines.
const char* const kLoginRequestsLogSource = "Classes/ZR/Scene/ZRScene_Login";
constexpr int32_t kMsgLogin = 401001;
constexpr int32_t kMsgRegister = 401002;
// The last slot of the record ends at byte 258 (244 + 14), so bytes 258 to 299 stay zero.
constexpr size_t kRegisterRecordSize = 300;

using zrsvc::Settings;
using zrsvc::Block;
using zrsvc::Client;

// Enables or disables the objects of a UI module by name; without a block manager the call has no
// effect.
void SetModuleEnabled(const char* module, bool enabled) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjEnabled(module, enabled);
}

// The account platforms' own login tags (their client libraries define them).
const char* PlatformAccountTag(int32_t code) { return code == 2 ? "sdk2_account" : "sdk3_account"; }
// Any code but 2 yields the sdk3 names, so callers must have settled that the code is 2 or 3
// first, as OnConnected does.
const char* PlatformPasswordTag(int32_t code) { return code == 2 ? "sdk2_token" : "sdk3_token"; }

// The launcher text and the platform login data may carry passwords and tokens:
// a parse failure is logged without the parser's excerpt of the text.
nlohmann::json ParseOrNull(const std::string& text, const char* name) {
    // Empty text is the normal case of having no data and returns null without a log line, unlike
    // unreadable text.
    if (text.empty()) return nullptr;
    // Nested past the bound counts as unreadable: masking and printing recurse per level.
    nlohmann::json value = JsonNestingWithin(text, kMaxLoginJsonDepth)
                               ? nlohmann::json::parse(text, nullptr, false)
                               : nlohmann::json(nlohmann::json::value_t::discarded);
    // Parsing runs with exceptions turned off, so broken text comes back as a discarded value
    // instead of throwing. Text nested too deeply was given the same marker, and both end as null
    // here.
    if (value.is_discarded()) {
        cocos2d::log("%s解析失败", name);
        return nullptr;
    }
    return value;
}

std::string Dump(const nlohmann::json& value, int indent) {
    // Invalid UTF-8 in outside texts is replaced rather than thrown on.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Timestamp() { return std::to_string(GetSystemTicks(true)); }

// Sends one account web-service call. All parameters travel in the URL's signed query and the body
// is empty, for POST as well. The tag comes back with the result and tells onHttpResult what was
// asked. Index 0 is registration, 1 the verification code, 3 the password change.
void SendWebRequest(const char* tag, int urlIndex, int32_t type, const std::map<std::string, std::string>& params) {
    ZRSettings* settings = Settings();
    // The account-service addresses come with the server list; an empty one has
    // shown its box, and the HTTP service sends nothing for it.
    const std::string base = settings != nullptr ? settings->m_server.RestUrl(urlIndex) : std::string();
    // AppendQueryStart copes with an address that already has a query: /code?v=1 is continued with
    // an ampersand. With an empty base the URL must stay empty too, or a bare query would be sent.
    const std::string url = base.empty() ? std::string() : ZRHttp::AppendQueryStart(base) + ZRHttp::BuildSignedQuery(params);
    if (ZRHttp* http = ZRSceneIO::Get().http) http->SendRequest(tag, url, type, std::string(), nullptr);
}

// Shared by the two senders of codes: RequestVerifyCode passes 1, SendSecurityCodeRequest passes
// 2. It does not touch the scene's m_nSendType; the scene sets that itself, before calling.
void SendVerifyCodeRequest(const std::string& phone, int32_t sendType) {
    ZRSettings* settings = Settings();
    std::map<std::string, std::string> params;
    params["Phone"] = phone;
    params["AccountPlatform"] = settings != nullptr ? settings->GetLaunchParameters().plat : std::string();
    params["SendType"] = std::to_string(sendType);
    params["Timestamp"] = Timestamp();
    SendWebRequest("api_send_vcode", 1, ZRHttp::kTypeGet, params);
}

void QuitOnOk(UIMessageBoxWnd* box) {
    if (box != nullptr)
        box->m_okCallback = [] {
            if (g_pEngine != nullptr) g_pEngine->exitApp(false);
        };
}

}  // namespace

// Builds the extra login document in two forms: compact is what the gateway receives, with secrets
// intact, and pretty is the masked, indented form for the log. With launcher {"x":1}, plat 9 and
// pkg p, compact is {"Box":{"Launcher":{"AccountPlatform":"9","x":1},"MerchID":"p"},"Third":null};
// the JSON library sorts the members by key.
void BuildLoginExtraDocument(const std::string& launcherJson, const std::string& plat, const std::string& pkg,
                             const std::string& platformData, std::string& compact, std::string& pretty) {
    nlohmann::json launcher = ParseOrNull(launcherJson, "launcher");
    if (!plat.empty()) {
        // A launcher value that is not an object cannot take the member: it is kept as it is.
        if (launcher.is_null()) launcher = nlohmann::json::object();
        if (launcher.is_object()) launcher["AccountPlatform"] = plat;
    }
    nlohmann::json box = nlohmann::json::object();
    // With neither launcher data nor a platform the member is left out altogether, whereas MerchID
    // and Third are present in every document, Third as null if there is no data.
    if (!launcher.is_null()) box["Launcher"] = launcher;
    box["MerchID"] = pkg;
    nlohmann::json doc = nlohmann::json::object();
    doc["Box"] = box;
    doc["Third"] = ParseOrNull(platformData, "third");
    // This must come before the masking, which changes doc in place; swapped, the gateway would
    // receive *** instead of the tokens.
    compact = Dump(doc, -1);
    MaskSecretValues(doc, true);
    pretty = Dump(doc, 4);
}

// Lays the registration fields out in a fixed 300-byte record. Each text is converted to GBK, cut
// to its slot and copied onto zeroes, so a shorter text is followed by zeroes while one that fills
// its slot has no terminator.
std::vector<uint8_t> BuildRegisterRecord(const std::vector<std::string>& fields) {
    // field indexes the caller's vector; offset and size are bytes in the record.
    struct Slot {
        size_t field, offset, size;
    };
    // The rows follow the record's layout, not the field numbers: field 4 sits at 233, behind
    // fields 7 and 8. Bytes 109 to 123 belong to no slot and stay zero. Slots must not overlap and
    // must end within kRegisterRecordSize, since the copy below checks only the slot's own size.
    static const Slot kSlots[] = {{0, 0, 17},   {1, 17, 33},   {2, 50, 40},  {3, 90, 19},
                                  {5, 124, 21}, {6, 145, 13},  {10, 158, 41}, {7, 199, 21},
                                  {8, 220, 13}, {4, 233, 11},  {9, 244, 14}};
    std::vector<uint8_t> record(kRegisterRecordSize, 0);
    for (const Slot& slot : kSlots) {
        // A vector with fewer fields is accepted; the slots of the absent ones stay zero.
        if (slot.field >= fields.size()) continue;
        // Converting comes before cutting because the sizes count GBK bytes. Seven Chinese
        // characters take 14 bytes, so in a 13-byte slot the last one loses its second byte.
        const std::string text = Utf8ToGbk(fields[slot.field]);
        std::memcpy(record.data() + slot.offset, text.data(), std::min(text.size(), slot.size));
    }
    return record;
}

// Writes the login message 401001. The gateway reads the fields by position, so the order and
// widths of the writes below, including the constant zeroes and the empty string, are part of the
// protocol.
void ZRScene_Login::SendLoginRequest(int32_t kind, const std::string& account, const std::string& password,
                                     const std::string& verifyContext, const std::string& verifyCode,
                                     const std::string& platformData) {
    ZRSettings* settings = Settings();
    if (settings != nullptr) settings->m_loginSelection.currentAccount = account;
    // A named local rather than a temporary, because lp may refer to it until the function ends.
    const LaunchParameters empty;
    const LaunchParameters& lp = settings != nullptr ? settings->GetLaunchParameters() : empty;
    std::string compact, pretty;
    BuildLoginExtraDocument(lp.launchJson, lp.plat, lp.pkg, platformData, compact, pretty);
    // Keeps the unmasked form, so this setting must not be logged as it stands.
    if (settings != nullptr) settings->m_loginSelection.loginExtraText = compact;

    // The int32 kind takes body bytes 0 to 3 and the zero byte is number 4; the account's
    // characters then begin at byte 9.
    CBaseMessage message(kMsgLogin);
    message.WriteInt32(kind);
    message.WriteUInt8(0);
    message.WriteString(Utf8ToGbk(account));
    message.WriteString(Utf8ToGbk(password));  // as typed: the gateway checks it itself
    message.WriteString(Utf8ToGbk(settings != nullptr ? settings->m_loginSelection.machineId : std::string()));
    message.WriteString(std::string());
    message.WriteString(Utf8ToGbk(verifyContext));
    message.WriteString(Utf8ToGbk(verifyCode));
    message.WriteString(Utf8ToGbk(ZRHttp::UrlEncode(compact)));
    message.WriteInt32(0);
    message.WriteString(GetExeFileVersion());
    if (ZRClient* client = Client()) client->SendDataSafe(&message);
    // Logs pretty, never compact, which still holds passwords and tokens. The line appears even if
    // there was no client to send through.
    cocos2d::log("登陆额外json串：\n%s", pretty.c_str());
}

// The body is the fixed record as raw bytes, with no separate field values around it.
void ZRScene_Login::SendRegisterRequest(const std::vector<std::string>& fields) {
    const std::vector<uint8_t> record = BuildRegisterRecord(fields);
    CBaseMessage message(kMsgRegister);
    message.WriteBytes(record.data(), static_cast<int32_t>(record.size()));
    if (ZRClient* client = Client()) client->SendDataSafe(&message);
}

// Registers by one of two routes. Local mode connects to the gateway and leaves the sending to
// OnConnected, which finds the pending flag and the stored fields. Otherwise one signed POST goes
// to the web service and onHttpResult takes the answer.
void ZRScene_Login::RegisterAccount(const std::string& account, const std::string& password, const std::string& phone,
                                    const std::string& phoneAgain, const std::string& question,
                                    const std::string& answer) {
    (void)phoneAgain;  // checked by the panel; the services do not take it
    // Locked first so that a second press cannot start another registration. The local refusal
    // below unlocks it itself; after a successful local registration onMsgNewIdSuccess does.
    SetModuleEnabled("登录界面/注册面板-确认", false);
    ZRSettings* settings = Settings();
    if (IsLocal()) {
        // Only the local route insists on both question and answer. Returning here leaves
        // m_bRegisterPending untouched, so a later connection is not taken for a registration.
        if (question.empty() || answer.empty()) {
            SetModuleEnabled("登录界面/注册面板-确认", true);
            ZRDialog::ShowMessageBox("密保问题不能为空！", 10);
            return;
        }
        const LaunchParameters& lp = settings->GetLaunchParameters();
        const uint16_t port = static_cast<uint16_t>(lp.gatewayPort);
        cocos2d::log("%s(%d): ZR>>NETWORK>> 尝试连接网关服务器 %s:%d", kLoginRequestsLogSource, 1109, lp.gatewayHost.c_str(), port);
        ZRClient* client = Client();
        // Passing this makes the scene the receiver of the connection's events, among them
        // OnConnected, which sends the actual request.
        if (client != nullptr && client->Connect(this, lp.gatewayHost.c_str(), port)) {
            cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化网关服务器连接成功！", kLoginRequestsLogSource, 1119);
        } else {
            cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化网关服务器连接失败！", kLoginRequestsLogSource, 1111);
            QuitOnOk(ShowBox("连接服务器失败！", UIMessageBoxWnd::kTypeOk));
        }
        m_bRegisterPending = true;
        // The positions are the field numbers used by BuildRegisterRecord: 0 account, 1 password,
        // 4 a fixed date, 5 and 6 question and answer, 7 and 8 the same pair again, 9 phone; 2, 3
        // and 10 stay empty. Flag and fields must both be in place when OnConnected is delivered.
        m_vecRegisterFields = {account, password, "", "", "2000-01-01", question, answer, question, answer, phone, ""};
        return;
    }
    std::map<std::string, std::string> params;
    params["Account"] = account;
    params["AccountPlatform"] = settings != nullptr ? settings->GetLaunchParameters().plat : std::string();
    params["EPassword"] = password;
    params["Phone"] = phone;
    params["Channel"] = settings != nullptr ? settings->GetLaunchParameters().pkg : std::string();
    // Question and answer are free text and are URL-encoded here, unlike the other parameters,
    // which are handed over as they are.
    params["SecretInfo"] = ZRHttp::UrlEncode(question);
    params["SecretAnswer"] = ZRHttp::UrlEncode(answer);
    // A fixed loopback text, not an address looked up on this machine.
    params["RegisterIP"] = "127.0.0.1";
    params["Timestamp"] = Timestamp();
    SendWebRequest("api_register", 0, ZRHttp::kTypePost, params);
}

// Asks the web service to change the password. The confirm button is locked for the duration;
// onMsgLoginError and OnDisconnected are two places that unlock it again.
void ZRScene_Login::RequestChangePassword(const std::string& account, const std::string& oldPassword,
                                          const std::string& newPassword) {
    SetModuleEnabled("登录界面/修改密码面板-确认", false);
    ZRSettings* settings = Settings();
    std::map<std::string, std::string> params;
    params["Account"] = account;
    params["AccountPlatform"] = settings != nullptr ? settings->GetLaunchParameters().plat : std::string();
    params["OldEPassword"] = oldPassword;
    params["NewEPassword"] = newPassword;
    params["IPAddress"] = "127.0.0.1";
    params["Timestamp"] = Timestamp();
    SendWebRequest("api_change_pwd", 3, ZRHttp::kTypePost, params);
}

// Requests a code at the player's wish. Type 1 is remembered in m_nSendType so that the result is
// announced with a box, which the gateway's own security check (type 2) does without.
void ZRScene_Login::RequestVerifyCode(const std::string& phone) {
    SetModuleEnabled("登录界面/注册面板-确认", false);
    SetModuleEnabled("登录界面/修改密码面板-发送验证码", false);
    m_nSendType = 1;
    SendVerifyCodeRequest(phone, m_nSendType);
}

// Decides what to send on a fresh connection. Local mode sends the pending registration or else a
// login. Otherwise the platform code and flag choose between the launcher's platform data, the
// typed account and the platform user; one connection event sends at most one of these from here.
void ZRScene_Login::OnConnected() {
    ZRMsgDispatcher::OnConnected();  // drops what an earlier connection left
    if (IsLocal()) {
        // The registration has priority: the account does not exist yet, so a login sent now could
        // not succeed.
        if (m_bRegisterPending)
            SendRegisterRequest(m_vecRegisterFields);
        else
            RequestLogin(m_strAccount, m_strPassword, std::string(), std::string());
        return;
    }
    const ZRSceneIO& io = ZRSceneIO::Get();
    // A missing pointer counts as 0, which leads to the ordinary login further down.
    const int32_t code = io.platformCode != nullptr ? *io.platformCode : 0;
    const int32_t flag = io.platformFlag != nullptr ? *io.platformFlag : 0;
    ZRSettings* settings = Settings();
    // This test has to precede the next one. Code 3 with flag 0 also satisfies flag == 0 there and
    // would otherwise log in with the typed account.
    if (code == 3 && flag == 0) {
        SendLoginRequest(3, PlatformAccountTag(3), PlatformPasswordTag(3), std::string(), std::string(),
                         settings != nullptr ? settings->GetLaunchParameters().platformLoginData : std::string());
        return;
    }
    if (code == 0 || flag == 0) {
        RequestLogin(m_strAccount, m_strPassword, std::string(), std::string());
        return;
    }
    // Reached only with a flag other than 0. The platform's own user name is the account here, and
    // the fixed tag stands in the password field.
    if (code == 2 || code == 3) {
        SendLoginRequest(code, m_strPlatformUser, PlatformPasswordTag(code), std::string(), std::string(),
                         m_strPlatformData);
        return;
    }
    // Code 5 with flag 1, for instance, ends here: a log line and no login message.
    cocos2d::log("未知sdk平台，请检查：%d", code);
}

// Reason 1 means the connection was never made, and other values that it was lost; this only
// changes the text. OK exits the game in both cases. Confirm button and login panel are restored
// at once, behind the box.
void ZRScene_Login::OnDisconnected(uint8_t reason) {
    ZRMsgDispatcher::OnDisconnected(reason);
    QuitOnOk(ShowBox(reason == 1 ? "连接服务器失败！" : "与服务器连接断开！", UIMessageBoxWnd::kTypeOk));
    SetModuleEnabled("登录界面/修改密码面板-确认", true);
    ShowPanel(0);
}

// Leaves for role selection. An open box is closed first, then the door sound and animation start,
// and the scene changes when the animation has finished.
void ZRScene_Login::EnterSelectPlayer() {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr)
        g_pEngine->getRes()->m_sound.PlayLocalSound("Setup/Snd/open_door.mp3", false);
    // Captures nothing, so it stays valid as the clip's callback after this function has returned.
    // The engine is checked at the time it runs.
    auto change = [] {
        if (g_pEngine == nullptr) return;
        if (ZRScene_SelectPlayer* next = ZRScene_SelectPlayer::create()) g_pEngine->sceneChangeTo(next, kSelectPlayerParam);
    };
    fairygui::GMovieClip* clip = nullptr;
    // A UI package without the door clip must not block the login, so the change happens directly.
    if (!ZRBlock::GetChild(GetMainComponent(), clip, "登录界面/开门动画", true)) {
        change();
        return;
    }
    // Plays once from the first frame to the last and then calls change. A repeat count of 0 would
    // loop for ever and never reach the callback.
    clip->setPlaySettings(0, -1, 1, -1, change);
    // A paused clip would never arrive at its last frame, and the player would be stuck in this
    // scene.
    if (!clip->isPlaying()) clip->setPlaying(true);
}

// Always type 2. The caller, onMsgNeedCheckSecurityCode, has already put the same number into
// m_nSendType.
void SendSecurityCodeRequest(const std::string& phone) { SendVerifyCodeRequest(phone, 2); }
