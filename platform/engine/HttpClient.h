// The engine's HTTP client on libcurl: requests are queued to one worker
// thread, and each answer is handed to the request's callback on the main
// thread through the director's scheduler.
//
// Transfers verify the peer certificate and the host name, speak only http and
// https (also when following redirects), cap the body they keep, and reach a
// host through its pinned address when one is set (the name stays in the URL,
// so certificate checks still see it).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d::network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };

    HttpRequest() = default;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestData(const char* data, size_t length) { _data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return _data; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

private:
    Type _type = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _data;
    std::string _tag;
    std::vector<std::string> _headers;
    ccHttpRequestCallback _callback;
};

class HttpResponse : public Ref {
public:
    // Keeps a reference to its request.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // The transfer completed with a 2xx status.
    bool isSucceed() const { return _succeed; }
    std::vector<char>* getResponseData() { return &_data; }
    long getResponseCode() const { return _code; }
    const char* getErrorBuffer() const { return _error.c_str(); }

    void setSucceed(bool value) { _succeed = value; }
    void setResponseCode(long code) { _code = code; }
    void setErrorBuffer(const std::string& text) { _error = text; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _code = 0;
    std::vector<char> _data;
    std::string _error;
};

// One finished transfer (worker thread side, no engine objects).
struct HttpTransferResult {
    bool ok = false;          // the transfer itself completed
    long status = -1;         // HTTP status, -1 when none was read
    std::string body;         // up to the body cap
    std::string error;        // libcurl's text on failure
};

struct HttpTransferOptions {
    long connectTimeoutMs = 60000;
    long totalTimeoutMs = 180000;
    size_t maxBodyBytes = 16u << 20;
    bool freshConnection = false;
    bool followRedirects = true;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the worker (a running transfer is abandoned) and drops what was
    // not delivered yet. Main thread.
    static void destroyInstance();

    // Seconds; they apply to every later request of the client.
    void setTimeoutForConnect(int seconds) { _timeoutForConnect = seconds; }
    int getTimeoutForConnect() const { return _timeoutForConnect; }
    void setTimeoutForRead(int seconds) { _timeoutForRead = seconds; }
    int getTimeoutForRead() const { return _timeoutForRead; }

    // Any thread. The request is copied (the caller keeps its own reference);
    // the response carries an equal request, made on the main thread.
    void send(HttpRequest* request);

    // Largest body kept for any request (bytes); a longer answer fails.
    static void setMaxBodyBytes(size_t bytes);
    static size_t getMaxBodyBytes();
    // CA bundle used instead of the system store (empty: the system store).
    static void setSslCaFile(const std::string& path);
    static std::string getSslCaFile();

private:
    struct Job;
    HttpClient();
    ~HttpClient();
    void workerLoop();

    std::atomic<int> _timeoutForConnect{30};
    std::atomic<int> _timeoutForRead{60};
    std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<std::shared_ptr<Job>> _queue;
    std::vector<std::shared_ptr<Job>> _undelivered;
    std::thread _worker;
    std::shared_ptr<std::atomic<bool>> _stop;
};

// libcurl's process-wide initialisation, done once however often it is asked for.
void GlobalInitOnce();

// A blocking GET on the calling thread with the client's safety settings.
HttpTransferResult PerformTransfer(const std::string& url, const std::string& method, const std::vector<char>& body,
                                   const std::vector<std::string>& headers, const HttpTransferOptions& options,
                                   const std::atomic<bool>* abort = nullptr);

// Host pins: the address a host name is reached at (IPv4 or IPv6 text).
void SetHostPin(const std::string& host, const std::string& address);
void ClearHostPins();
std::optional<std::string> GetHostPin(const std::string& host);
// "host:port:address" for CURLOPT_RESOLVE (empty when the host has no pin).
std::vector<std::string> HostPinResolveEntries(const std::string& host, int port);

}  // namespace cocos2d::network
