// The account web services' results as the login scene handles them, and the
// masking of secrets in what it logs of them.
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCRenderTexture.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_LoginSecrets.h"
#include "settings/ZRSettings.h"

namespace {

const char* const kMask = "***";
// What a log line shows of a body or a document at most.
constexpr size_t kMaxLoggedBytes = 16 * 1024;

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

// The head of a text for a log line, cut on a UTF-8 boundary.
std::string CutForLog(std::string text) {
    if (text.size() <= kMaxLoggedBytes) return text;
    size_t cut = kMaxLoggedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "...";
    return text;
}

// Documents reach here parsed, so within the nesting bound.
std::string Dump4(const nlohmann::json& doc) {
    nlohmann::json masked = doc;
    MaskSecretValues(masked, false);
    return CutForLog(masked.dump(4, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool IsWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the password key that starts at `at` (any case), 0 when none does.
size_t SecretKeyAt(const std::string& text, size_t at) {
    static const char* const kKeys[] = {"password", "epassword", "oldepassword", "newepassword", "__cd_pwd"};
    for (const char* key : kKeys) {
        const size_t n = std::strlen(key);
        if (text.size() - at < n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            char c = text[at + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == key[i];
        }
        if (same) return n;
    }
    return 0;
}

// End of the value that starts at `at`: a quoted text up to its closing quote
// (or the end), else the run up to ',', '&', '}' or a space.
size_t ValueEnd(const std::string& text, size_t at) {
    size_t i = at;
    if (i < text.size() && text[i] == '"') {
        ++i;
        while (i < text.size() && text[i] != '"') {
            if (text[i] == '\\') {
                // An escape takes the next byte, except a line end.
                if (i + 1 >= text.size() || text[i + 1] == '\n' || text[i + 1] == '\r') return i;
                ++i;
            }
            ++i;
        }
        return i < text.size() ? i + 1 : i;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '&' && text[i] != '}' && !IsSpaceByte(text[i])) ++i;
    return i;
}

// Text that is no document: the values of "key": value and key=value pairs of a
// password key are replaced, in one pass over the bytes.
std::string MaskPairsInText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A key right after a quote, or at the start of a word.
        size_t key = std::string::npos;
        if (text[i] == '"') key = i + 1;
        else if (IsWordByte(text[i]) && (i == 0 || !IsWordByte(text[i - 1]))) key = i;
        const size_t keyLength = key != std::string::npos && key < text.size() ? SecretKeyAt(text, key) : 0;
        if (keyLength == 0) {
            out += text[i++];
            continue;
        }
        size_t j = key + keyLength;
        if (j < text.size() && text[j] == '"') ++j;
        while (j < text.size() && IsSpaceByte(text[j])) ++j;
        if (j >= text.size() || (text[j] != ':' && text[j] != '=')) {
            out += text[i++];
            continue;
        }
        ++j;
        while (j < text.size() && IsSpaceByte(text[j])) ++j;
        out.append(text, i, j - i);
        out += "\"***\"";
        i = ValueEnd(text, j);
    }
    return out;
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

bool JsonNestingWithin(const std::string& text, size_t maxDepth) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::string MaskSecretsForLog(const std::string& body) {
    // A long body is cut before anything else; a cut document is masked as text.
    const bool cut = body.size() > kMaxLoggedBytes;
    if (!cut && JsonNestingWithin(body, kMaxLoginJsonDepth)) {
        nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
        if (!doc.is_discarded() && doc.is_structured()) {
            MaskSecretValues(doc, false);
            return CutForLog(doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    // Not a document: mask what looks like "key": value or key=value of a password key.
    std::string masked = CutForLog(MaskPairsInText(cut ? body.substr(0, kMaxLoggedBytes) : body));
    if (cut && (masked.size() < 3 || masked.compare(masked.size() - 3, 3, "...") != 0)) masked += "...";
    return masked;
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
    // Parsed without the reader's own failure line: its excerpt of the text could
    // show part of a password.
    // A document nested past the bound is refused unread: copying, masking and
    // printing it would recurse once per level.
    nlohmann::json doc = JsonNestingWithin(text, kMaxLoginJsonDepth) ? nlohmann::json::parse(text, nullptr, false)
                                                                     : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded()) {
        cocos2d::log("结果解析失败：%s", Dump4(nlohmann::json()).c_str());
        return;
    }
    // Valid JSON that is not an object (an array, a number) has no result code.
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
