// The account web services' results as the login scene handles them, and the
// masking of secrets in what it logs of them.
#include <regex>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCRenderTexture.h"
#include "gui/ZRBlock.h"
#include "gui/ZRDialog.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_LoginSecrets.h"
#include "settings/ZRSettings.h"

namespace {

const char* const kMask = "***";

bool IsSecretKey(const std::string& key) {
    static const char* const kKeys[] = {"Password", "EPassword", "OldEPassword", "NewEPassword", "__cd_pwd"};
    for (const char* k : kKeys)
        if (StringEquals(key.c_str(), k, 0, true)) return true;
    return false;
}

void MaskAllStrings(nlohmann::json& value) {
    if (value.is_string()) {
        value = kMask;
    } else if (value.is_structured()) {
        for (auto& child : value) MaskAllStrings(child);
    }
}

void MaskKeys(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (IsSecretKey(it.key()) && !it.value().is_structured())
                it.value() = kMask;
            else
                MaskKeys(it.value());
        }
    } else if (value.is_array()) {
        for (auto& child : value) MaskKeys(child);
    }
}

std::string Dump4(const nlohmann::json& doc) {
    nlohmann::json masked = doc;
    MaskSecretValues(masked, false);
    return masked.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Integer member, else its lower-case twin.
bool JsonGetInt(const nlohmann::json& doc, const char* key, const char* fallback, int64_t& out) {
    for (const char* k : {key, fallback}) {
        auto it = doc.find(k);
        if (it != doc.end() && it->is_number_integer()) {
            out = it->get<int64_t>();
            return true;
        }
    }
    return false;
}

bool JsonGetString(const nlohmann::json& doc, const char* key, const char* fallback, std::string& out) {
    for (const char* k : {key, fallback}) {
        auto it = doc.find(k);
        if (it != doc.end() && it->is_string()) {
            out = it->get<std::string>();
            return true;
        }
    }
    return false;
}

std::string MemberText(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void MaskSecretValues(nlohmann::json& doc, bool third) {
    MaskKeys(doc);
    if (third && doc.is_object()) {
        auto it = doc.find("Third");
        if (it != doc.end()) MaskAllStrings(*it);
    }
}

std::string MaskSecretsForLog(const std::string& body) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_discarded() && doc.is_structured()) {
        MaskSecretValues(doc, false);
        return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Not a document: mask what looks like "key": value or key=value of a password key.
    static const std::regex pairs(
        R"re(((?:"|\b)(?:password|epassword|oldepassword|newepassword|__cd_pwd)"?\s*[:=]\s*)("(?:[^"\\]|\\.)*"?|[^,&}\s]*))re",
        std::regex::icase);
    return std::regex_replace(body, pairs, "$1\"***\"");
}

void ZRScene_Login::onHttpResult(const char* tag, bool ok, const char* body, void* responseData) {
    (void)responseData;
    const std::string text = body != nullptr ? body : "";
    const std::string service = tag != nullptr ? tag : "";
    cocos2d::log("ZRScene_Login onHttpResult %s", MaskSecretsForLog(text).c_str());
    if (!ok) {
        ShowBox("请求失败，请重试", UIMessageBoxWnd::kTypeOk);
        return;
    }
    nlohmann::json doc;
    if (!ParseJsonLogged(doc, "onHttpResult", text.data(), text.size()) || !doc.is_object()) {
        cocos2d::log("结果解析失败：%s", Dump4(doc.is_discarded() ? nlohmann::json() : doc).c_str());
        return;
    }
    int64_t code = 0;
    if (!JsonGetInt(doc, "Code", "code", code)) {
        cocos2d::log("code获取失败：%s", Dump4(doc).c_str());
        return;
    }
    std::string message;
    if (!JsonGetString(doc, "Msg", "msg", message)) {
        cocos2d::log("msg获取失败：%s", Dump4(doc).c_str());
        return;
    }
    if (code != 0) {
        if (!message.empty()) ShowBox(message, UIMessageBoxWnd::kTypeOk);
        return;
    }
    auto is = [&service](const char* name) { return StringEquals(service.c_str(), name, 0, true); };
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (is("api_register")) {
        ShowBox("注册成功", UIMessageBoxWnd::kTypeOk);
        SetAccountText(m_strAccount);
        SetPasswordText(m_strPassword);
        ShowPanel(settings != nullptr && settings->m_setupJson.login.real_name ? 3 : 0);
    } else if (is("api_change_pwd")) {
        ZRDialog::ShowMessageBox("修改成功", 10);
        ShowPanel(0);
    } else if (is("api_send_vcode")) {
        if (m_nSendType == 1) ZRDialog::ShowMessageBox("发送成功", 10);
    } else if (is("api_get_fast_account")) {
        const nlohmann::json* data = nullptr;
        for (const char* k : {"Data", "data"}) {
            auto it = doc.find(k);
            if (it != doc.end() && it->is_object()) {
                data = &*it;
                break;
            }
        }
        if (data == nullptr) {
            cocos2d::log("data获取失败：%s", Dump4(doc).c_str());
            return;
        }
        m_strFastAccount = MemberText(*data, "Account");
        m_strFastPassword = MemberText(*data, "Password");
        if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) {
            block->SetBlockAllObjValue("登录界面/快速注册面板-输入账号", m_strFastAccount);
            block->SetBlockAllObjValue("登录界面/快速注册面板-输入密码", m_strFastPassword);
        }
        ShowPanel(4);
        SaveScreenShot();
    } else if (is("api_fast_register")) {
        ConnectGateway();
        SetAccountText(m_strFastAccount);
        SetPasswordText(m_strFastPassword);
        m_strAccount = m_strFastAccount;
        m_strPassword = m_strFastPassword;
        ShowPanel(0);
    } else if (is("api_fast_phone_enroll")) {
        ConnectGateway();
        SetAccountText(m_strFastAccount);
        SetPasswordText(m_strFastPassword);
        ShowPanel(0);
    } else if (is("api_fast_authentication")) {
        ConnectGateway();
        ShowPanel(0);
        SetAccountText(m_strAccount);
        SetPasswordText(m_strPassword);
    }
}

void ZRScene_Login::SaveScreenShot() {
    if (!cocos2d::Director::hasInstance()) return;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size win = director->getWinSize();
    cocos2d::RenderTexture* texture =
        cocos2d::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (texture == nullptr) return;
    texture->begin();
    visit(director->getRenderer(), cocos2d::AffineTransform::IDENTITY);
    texture->end();
    // The picture shows an account and its password: the file is the owner's alone.
    texture->saveToFile("ScreenShot.png", cocos2d::RenderTexture::Format::PNG, true);
    // The director draws the next frame to the window as usual.
}
