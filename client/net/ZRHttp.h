#pragma once
// The HTTP service of the I/O hub: tagged requests through the engine's HTTP
// client, one pending callback per tag, answers on the main thread to that
// callback and then to the running scene; plus the query-string helpers and
// the blocking GET of the direct checks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/ZRService.h"

namespace cocos2d::network {
class HttpClient;
class HttpResponse;
}  // namespace cocos2d::network

class ZRHttp : public ZRService {
public:
    using Callback = std::function<void(cocos2d::network::HttpClient*, cocos2d::network::HttpResponse*)>;
    static constexpr int32_t kTypeGet = 0;
    static constexpr int32_t kTypePost = 1;

    explicit ZRHttp(ZRService* parent = nullptr);
    ~ZRHttp() override;

    // Main or worker thread. POST sends data as the body; other types append
    // "?" + data to the url when data is not empty. A callback replaces the one
    // stored under the same tag.
    void SendRequest(const std::string& tag, const std::string& url, int32_t type, const std::string& data,
                     Callback callback);
    // Main thread (the engine delivers answers there).
    void OnResponse(cocos2d::network::HttpClient* client, cocos2d::network::HttpResponse* response);

    // Whether a callback waits under the tag.
    bool HasCallback(const std::string& tag) const;

    static std::string AppendQueryStart(const std::string& url);
    static std::string BuildSignedQuery(const std::map<std::string, std::string>& parameters);
    static std::string UrlEncode(const std::string& text);
    // Blocking GET (3000 ms connect, 10000 ms in all); status -1 on failure.
    static std::string CurlGet(const char* url, int32_t* status);
    // The url as logged: query values are left out (they carry account data
    // and signatures).
    static std::string RedactedUrl(const std::string& url);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Callback> m_tagCallbacks;
    // Answers that arrive after this service is gone find it gone.
    std::shared_ptr<ZRHttp*> m_pAlive;
};

// The HTTP library's process-wide set-up, made once by the first object of a
// class derived from this (the loading scene). Its download callbacks are empty
// unless overridden.
class ZRNetCurl {
public:
    ZRNetCurl();
    virtual ~ZRNetCurl() = default;
    virtual void OnDownloadProgress(double progress, const std::string& url, const std::string& file,
                                    const std::string& text) {
        (void)progress, (void)url, (void)file, (void)text;
    }
    virtual void OnDownloadSucceeded() {}
    virtual void OnDownloadFailed() {}
    // Whether the set-up has run in this process.
    static bool IsInitialised();

    // Download state of a derived class (no download is started in this client).
    int32_t m_nState = 0;
    int32_t m_nResult = 0;
    std::string m_strUrl;
    std::string m_strFile;
    int32_t m_nConnectTimeout = 120;
    int32_t m_nTimeout = 300;
    int32_t m_nRetries = 3;
};
