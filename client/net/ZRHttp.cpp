/*
 * Sends tagged requests through the engine's HTTP client and routes the answers back by tag.
 * SendRequest stores the callback, builds the request and hands it over; the answer enters through
 * a lambda into OnResponse, which takes the callback out of the map, runs it and then tells the
 * running scene. Sending threads and the main thread share the map, so it is touched only under
 * m_mutex.
 */
#include "net/ZRHttp.h"

#include <atomic>
#include <memory>

#include "core/IHttpResultReceiver.h"
#include "core/ZRCompress.h"
#include "core/ZRLog.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/HttpClient.h"
#include "settings/ApiUrl.h"

using cocos2d::network::HttpClient;
using cocos2d::network::HttpRequest;
using cocos2d::network::HttpResponse;

// The shared cell points at this object. Request lambdas capture the cell instead of this, so it
// can still be read after the service is destroyed.
ZRHttp::ZRHttp(ZRService* parent) : ZRService(parent), m_pAlive(std::make_shared<ZRHttp*>(this)) {}

// Clearing the cell makes later answers stop in the lambda. The cell has no lock, so destruction
// belongs on the thread that delivers answers.
ZRHttp::~ZRHttp() { *m_pAlive = nullptr; }

void ZRHttp::SendRequest(const std::string& tag, const std::string& url, int32_t type, const std::string& data,
                         Callback callback) {
    if (url.empty()) return;
    if (callback) {
        // Stored before sending, so the answer cannot arrive ahead of it. A request without a
        // callback leaves an earlier one under its tag, and the next answer with that tag takes
        // it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tagCallbacks[tag] = std::move(callback);
    }
    auto* request = new HttpRequest();
    request->setTag(tag);
    // Types 0 to 3 carry over by number; others, such as -1 or 7, become 4.
    request->setRequestType(type == kTypePost ? HttpRequest::Type::POST
                                              : static_cast<HttpRequest::Type>(type >= 0 && type <= 3 ? type : 4));
    std::string finalUrl = url;
    if (type == kTypePost)
        request->setRequestData(data.data(), data.size());
    else if (!data.empty())
        finalUrl = url + "?" + data;
    request->setUrl(finalUrl);
    cocos2d::log("%s(%d): ZR>>HTTP>> 发送请求：%s", "Classes/ZR/IO/ZRHttp", __LINE__, RedactedUrl(finalUrl).c_str());
    if (!data.empty()) cocos2d::log("%s(%d): ZR>>HTTP>> param为：(%zu 字节)", "Classes/ZR/IO/ZRHttp", __LINE__, data.size());
    std::shared_ptr<ZRHttp*> alive = m_pAlive;
    request->setResponseCallback([alive](HttpClient* client, HttpResponse* response) {
        if (*alive != nullptr) (*alive)->OnResponse(client, response);
    });
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(60);
    client->setTimeoutForRead(180);
    client->send(request);
    // Gives up the reference held since new; the client's own reference keeps the request alive
    // from here.
    request->release();
}

bool ZRHttp::HasCallback(const std::string& tag) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tagCallbacks.count(tag) > 0;
}

void ZRHttp::OnResponse(HttpClient* client, HttpResponse* response) {
    if (response == nullptr || response->getHttpRequest() == nullptr) return;
    const std::string tag = response->getHttpRequest()->getTag();
    Callback callback;
    {
        // The callback is moved out under the lock but runs after its release, so it may call
        // SendRequest again, even with the same tag, without deadlocking on the mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_tagCallbacks.find(tag);
        if (it != m_tagCallbacks.end()) {
            callback = std::move(it->second);
            m_tagCallbacks.erase(it);
        }
    }
    if (callback) callback(client, response);

    if (!cocos2d::Director::hasInstance()) return;
    auto* scene = dynamic_cast<IHttpResultReceiver*>(cocos2d::Director::getInstance()->getRunningScene());
    if (scene == nullptr) return;
    if (response->isSucceed()) {
        std::vector<char>* bytes = response->getResponseData();
        const std::string body(bytes->begin(), bytes->end());
        // An empty body counts as not ok although bytes is still passed. The text pointer is valid
        // only during this call.
        scene->onHttpResult(tag.c_str(), !body.empty(), body.c_str(), bytes);
    } else {
        scene->onHttpResult(tag.c_str(), false, "", nullptr);
    }
}

std::string ZRHttp::AppendQueryStart(const std::string& url) {
    return url + (url.find('?') != std::string::npos ? "&" : "?");
}

// The map yields keys in byte order. For a=1 and b=2 the digest covers "a=1&b=2#" plus the salt,
// while the result reads "a=1&b=2&Sign=" plus the digest. Values go in unencoded.
std::string ZRHttp::BuildSignedQuery(const std::map<std::string, std::string>& parameters) {
    std::string q;
    for (const auto& [key, value] : parameters) q += key + "=" + value + "&";
    std::string s = q;
    if (!s.empty() && s.back() == '&') s.back() = '#';
    return q + "Sign=" + Md5HexString(s + GetHttpServiceSecrets().signingSalt, false);
}

std::string ZRHttp::UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 up, so the table index
    // stays in range.
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string ZRHttp::CurlGet(const char* url, int32_t* status) { return DirectHttpGet(url, status); }

std::string ZRHttp::RedactedUrl(const std::string& url) {
    const size_t q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    size_t pos = q + 1;
    // A pair without '=' is kept whole: "p?a=1&flag" becomes "p?a=&flag". Without a further '&',
    // pos ends at size + 1, which stops the loop.
    while (pos <= url.size()) {
        size_t amp = url.find('&', pos);
        if (amp == std::string::npos) amp = url.size();
        const std::string pair = url.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        out += eq == std::string::npos ? pair : pair.substr(0, eq + 1);
        if (amp < url.size()) out += '&';
        pos = amp + 1;
    }
    return out;
}

namespace {
std::atomic<bool> g_curlReady{false};
}

ZRNetCurl::ZRNetCurl() {
    bool expected = false;
    // The exchange succeeds for one constructor only, even when several run at once.
    if (g_curlReady.compare_exchange_strong(expected, true)) cocos2d::network::GlobalInitOnce();
}

bool ZRNetCurl::IsInitialised() { return g_curlReady.load(); }
