#pragma once
// The Login scene (type 4, package "登录注册-电脑端" in "LoginUI/"): seven panels
// driven through UI-block modules, the login gateway connection with its
// requests (401001 login, 401002 local registration, 401007 server choice) and
// replies (201001-201011), and the account web services (registration,
// password change, verification codes, quick registration).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"
#include "net/ZRMsgDispatcher.h"

namespace fairygui {
class GComboBox;
class GComponent;
}  // namespace fairygui
class UIInputBoxWnd;
class UIMessageBoxWnd;

// ---- helpers shared with tests and fuzzers ----

// Error code -> text of the login gateway's failure replies (53 entries).
const std::map<int32_t, std::string>& LoginErrorTable();
// "^[1-9][0-9]{10}" on the whole text.
bool IsValidPhoneNumber(const std::string& text);
// Account rule on the lower-cased copy: "" when it passes, else the message to show.
std::string AccountRuleMessage(const std::string& account, bool strict);
// Password rule on the bytes: "" when it passes, else the message.
std::string PasswordRuleMessage(const std::string& password);
// ASCII lower-case copy.
std::string LowerAscii(std::string text);
// The extra document of the login request: compact (keys sorted, non-ASCII as
// UTF-8 bytes) in `compact`, indented by 4 in `pretty` with the string values
// of "Third" masked (it may carry platform tokens).
void BuildLoginExtraDocument(const std::string& launcherJson, const std::string& plat, const std::string& pkg,
                             const std::string& platformData, std::string& compact, std::string& pretty);
// The 300-byte registration record from the eleven registration texts (UTF-8,
// converted to GB18030 and cut to their slots).
std::vector<uint8_t> BuildRegisterRecord(const std::vector<std::string>& fields);
// A body text for the log with the values of password members (Password,
// EPassword, OldEPassword, NewEPassword, any case) masked; non-JSON text is
// scanned for those keys as well.
std::string MaskSecretsForLog(const std::string& body);
// Appends one entry to a combo box's title, icon ("") and value lists.
void AddComboBoxItem(fairygui::GComboBox* combo, const std::string& title, const std::string& value);

class ZRScene_Login : public ZRSceneObject, public ZRMsgDispatcher {
public:
    static constexpr int32_t kPanelCount = 7;
    static constexpr int32_t kPanelNone = 7;
    static constexpr uint32_t kConnectIntervalMs = 2000;
    static constexpr uint32_t kLoginWaitMs = 10000;
    static constexpr uint32_t kPlatformSwitchMs = 3000;
    static const char* const kPanelModules[kPanelCount];
    static constexpr const char* kSelectPlayerParam = "{\"need_connect\":\"true\"}";

    static ZRScene_Login* create();

    ZRScene_Login();
    ~ZRScene_Login() override;

    // ---- scene ----
    void onBlockRegister() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onKeyUp(fairygui::EventContext* context) override;
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override;
    void onUpdate(float dt) override;

    // ---- gateway connection and requests ----
    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;
    void ConnectGateway();
    void RequestLogin(const std::string& account, const std::string& password, const std::string& verifyContext,
                      const std::string& verifyCode);
    void SendLoginRequest(int32_t kind, const std::string& account, const std::string& password,
                          const std::string& verifyContext, const std::string& verifyCode,
                          const std::string& platformData);
    void SendRegisterRequest(const std::vector<std::string>& fields);
    void RegisterAccount(const std::string& account, const std::string& password, const std::string& phone,
                         const std::string& phoneAgain, const std::string& question, const std::string& answer);
    void RequestChangePassword(const std::string& account, const std::string& oldPassword,
                               const std::string& newPassword);
    void RequestVerifyCode(const std::string& phone);
    void EnterSelectPlayer();

    // ---- panels and rules ----
    bool CheckAccount(const std::string& account, bool strict);
    bool CheckPassword(const std::string& password);
    void ShowPanel(int32_t index);
    void SetAccountText(const std::string& text);
    void SetPasswordText(const std::string& text);
    std::string GetAccountText() const;
    std::string GetPasswordText() const;
    void SetRegisterConfirmEnabled(bool enabled);
    void SetChangePasswordConfirmEnabled(bool enabled);

    void OnLoginClick(fairygui::EventContext* context);
    void OnNewUserClick(fairygui::EventContext* context);
    void OnChangePasswordClick(fairygui::EventContext* context);
    void OnRememberPasswordClick(fairygui::EventContext* context);
    void OnCancelClick(fairygui::EventContext* context);
    void OnRegisterConfirmClick(fairygui::EventContext* context);
    void OnSendVerifyCodeClick(fairygui::EventContext* context);
    void OnChangePasswordConfirmClick(fairygui::EventContext* context);

    // ---- gateway replies ----
    void onMsgNewIdSuccess(CBaseMessage& message, tagMsgStatus& status);
    void onMsgLoginError(CBaseMessage& message, tagMsgStatus& status);
    void onMsgChgPasswdSuccess(CBaseMessage& message, tagMsgStatus& status);
    void onMsgPasswdOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgOneKey(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSelectPlayerOk(CBaseMessage& message, tagMsgStatus& status);
    void onMsgSelectServerFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgLoginFail(CBaseMessage& message, tagMsgStatus& status);
    void onMsgNeedCheckSecurityCode(CBaseMessage& message, tagMsgStatus& status);
    void onSecurityCodeSubmit(UIInputBoxWnd* box, const std::string& phone);
    // The handlers registered in their order (also the fuzzers' way in).
    void RegisterReplyHandlers();

    // ---- state (read by tests) ----
    int32_t m_nSendType = 0;
    bool m_bLoginPending = false;
    bool m_bLoginPanelHidden = false;
    int32_t m_nCurrentPanel = kPanelNone;
    std::string m_strAccount;
    std::string m_strPassword;
    uint32_t m_nConnectTime = 0;
    std::string m_strPlatformUser;
    std::string m_strPlatformData;
    bool m_bRegisterPending = false;
    std::vector<std::string> m_vecRegisterFields;
    std::string m_strFastAccount;
    std::string m_strFastPassword;

    // The panel table as stored by onBlockRegister.
    std::vector<std::string> m_panelModules;

protected:
    // The scene's clock (scene time); tests step their own.
    virtual uint32_t NowMs() const { return ZRSceneTimeMs(); }

private:
    // Closes the current box and opens one of the type when a scene is current; the box or null.
    static UIMessageBoxWnd* ShowBox(const std::string& text, int32_t type);
    static bool IsLocal();
    void SaveScreenShot();
};
