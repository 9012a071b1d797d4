/*
 * Runs HTTP requests one after another on a worker thread and brings the answers back to the main
 * thread. send() copies a request into a Job and queues it; the worker runs it through
 * PerformTransfer and posts a task to the Director, which rebuilds the request, wraps it in a
 * response and calls the callback. A shared stop flag ends all this: the destructor sets it, a
 * running transfer polls it, and a posted task that finds it set drops its answer. The body limit,
 * CA file and host pins are process-wide and have mutexes of their own.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"

namespace cocos2d::network {

namespace {

std::mutex g_settingsMutex;
// 16 << 20 is 16777216 bytes, or 16 MiB.
size_t g_maxBodyBytes = 16u << 20;
std::string g_caFile;

std::mutex g_pinMutex;
std::map<std::string, std::string> g_hostPins;

// Guards only the pointer. It is not held while a client is deleted or a callback runs.
std::mutex g_instanceMutex;
HttpClient* g_instance = nullptr;

// Target of CollectBody. The body belongs to the transfer result and is filled in place; overflow
// tells a refused body apart from other write errors.
struct BodySink {
    std::string* body;
    size_t cap;
    bool overflow = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // A body of exactly cap bytes passes: with a cap of 10 and 8 bytes held, a chunk of 2 is taken
    // and a chunk of 3 is refused whole.
    if (sink->body->size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // ends the transfer with a write error
    }
    sink->body->append(data, n);
    return n;
}

int AbortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    // Any nonzero return makes libcurl abort the transfer, so a stop does not have to wait for the
    // timeout.
    return abort != nullptr && abort->load() ? 1 : 0;
}

// Host and port of a URL as libcurl reads them (port: the scheme's default).
bool UrlHostPort(const std::string& url, std::string& host, int& port) {
    CURLU* u = curl_url();
    if (u == nullptr) return false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        char* p = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &p, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            // The outputs are written only when both parts were read, so on failure the caller's
            // values stay as they were. Without a port in the URL, https gives 443 and http gives
            // 80.
            host = h;
            port = std::atoi(p);
            ok = true;
        }
        // Either pointer may still be null if its part was not found; curl_free accepts that.
        curl_free(h);
        curl_free(p);
    }
    curl_url_cleanup(u);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// settings

void GlobalInitOnce() {
    // Both the client's constructor and PerformTransfer come through here, so a transfer also
    // works without a client, and racing first calls initialize libcurl once.
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void HttpClient::setMaxBodyBytes(size_t bytes) {
    // send() copies this limit into the job, so a change affects later sends and not requests
    // already queued.
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_maxBodyBytes = bytes;
}

size_t HttpClient::getMaxBodyBytes() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_maxBodyBytes;
}

void HttpClient::setSslCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_caFile = path;
}

std::string HttpClient::getSslCaFile() {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    // Returns a copy made under the lock, so a later setSslCaFile cannot change the text while a
    // transfer uses it.
    return g_caFile;
}

void SetHostPin(const std::string& host, const std::string& address) {
    std::lock_guard<std::mutex> lock(g_pinMutex);
    // Replaces an earlier pin for the same host. The lookup compares the exact text, so the host
    // must be spelled as it is in the URL.
    g_hostPins[host] = address;
}

void ClearHostPins() {
    std::lock_guard<std::mutex> lock(g_pinMutex);
    g_hostPins.clear();
}

std::optional<std::string> GetHostPin(const std::string& host) {
    std::lock_guard<std::mutex> lock(g_pinMutex);
    const auto it = g_hostPins.find(host);
    if (it == g_hostPins.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> HostPinResolveEntries(const std::string& host, int port) {
    // Builds libcurl's "host:port:address" form; for a host h on port 443 the entry is "h:443:"
    // plus the pinned address. Without a pin the list stays empty and the name is resolved as
    // usual.
    std::vector<std::string> out;
    const auto pin = GetHostPin(host);
    if (!pin) return out;
    // An IPv6 address goes in brackets in a resolve entry.
    const std::string addr = pin->find(':') != std::string::npos ? "[" + *pin + "]" : *pin;
    out.push_back(host + ":" + std::to_string(port) + ":" + addr);
    return out;
}

// ---------------------------------------------------------------------------
// one transfer

HttpTransferResult PerformTransfer(const std::string& url, const std::string& method, const std::vector<char>& body,
                                   const std::vector<std::string>& headers, const HttpTransferOptions& options,
                                   const std::atomic<bool>* abort) {
    GlobalInitOnce();
    HttpTransferResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "curl_easy_init failed";
        return result;
    }
    // libcurl writes into this buffer during the transfer, so it must live as long as the handle.
    // Starting it empty lets the error path see whether a message was written.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    BodySink sink{&result.body, options.maxBodyBytes};
    curl_slist* resolve = nullptr;
    curl_slist* headerList = nullptr;
    std::string host;
    int port = 0;
    // The pin is looked up for this URL's host and port only; a redirect to another host is
    // resolved normally. If the URL cannot be split, no pin applies and libcurl reports the bad
    // URL itself.
    if (UrlHostPort(url, host, port)) {
        for (const std::string& entry : HostPinResolveEntries(host, port))
            resolve = curl_slist_append(resolve, entry.c_str());
    }
    for (const std::string& h : headers) headerList = curl_slist_append(headerList, h.c_str());
    // Read when the transfer starts, not when the request is sent, so a new CA file also applies
    // to requests still in the queue.
    const std::string caFile = HttpClient::getSslCaFile();

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The first URL and redirect targets are limited separately; without this line a redirect
    // would follow libcurl's own default list of schemes.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Transfers run on a worker thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // Limits the whole transfer, connecting included, and not just the wait for data.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The certificate must name the host in the URL. This holds for pinned hosts too, since a pin
    // changes only the address that is connected to.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    if (options.followRedirects) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        // A sixth redirect fails the transfer.
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    }
    if (options.freshConnection) {
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (abort != nullptr) {
        // libcurl skips the progress callback unless NOPROGRESS is turned off, and then the stop
        // flag would go unseen.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortCheck);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    }
    if (resolve != nullptr) curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    if (headerList != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS: libcurl copies that many bytes, and without
        // a size it would stop at the first zero byte. An empty body passes "" because data() of
        // an empty vector may be null.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : body.data());
    } else if (method != "GET") {
        // Setting post fields below switches the handle to POST, but this custom verb is still the
        // one sent. A GET skips both branches, so its body is ignored.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.data());
        }
    }

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Read even after a failure, because the status line may have arrived before the transfer
    // broke. Without any response the result keeps its default status.
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) result.status = status;
    // This tells only whether the transfer completed; a 404 with a full body is ok here.
    result.ok = rc == CURLE_OK;
    if (!result.ok) {
        result.error = sink.overflow ? "response body too large" : (errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        // Drops the part that was collected before the limit. After other failures the bytes
        // received so far stay in the result.
        if (sink.overflow) result.body.clear();
    }
    // The handle goes first, since libcurl does not copy the resolve and header lists and they
    // must outlive its use of them.
    curl_easy_cleanup(curl);
    curl_slist_free_all(resolve);
    curl_slist_free_all(headerList);
    return result;
}

// ---------------------------------------------------------------------------
// request and response

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) { CC_SAFE_RETAIN(_request); }

HttpResponse::~HttpResponse() { CC_SAFE_RELEASE(_request); }

// ---------------------------------------------------------------------------
// the client

struct HttpClient::Job {
    // A copy of the request: engine objects are counted without atomics, so
    // none crosses threads; the response gets a new request on the main thread.
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string tag;
    // Copied by the worker's posted task and called there, so it runs on the main thread.
    ccHttpRequestCallback callback;
    std::string url;
    std::string method;
    std::vector<char> body;
    std::vector<std::string> headers;
    HttpTransferOptions options;
    // Written by the worker and read by the posted task. It needs no lock because the job is
    // handed over only after the transfer has ended.
    HttpTransferResult result;
};

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance == nullptr) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        client = g_instance;
        g_instance = nullptr;
    }
    // Deleting joins the worker, which can take a while, so it happens outside the lock. A
    // getInstance() call in the meantime creates a new client; with no instance this deletes null,
    // which does nothing.
    delete client;
}

// The flag is shared because posted tasks may still read it after the client is gone. The thread
// starts last, as it uses the flag, mutex and queue at once.
HttpClient::HttpClient() : _stop(std::make_shared<std::atomic<bool>>(false)) {
    GlobalInitOnce();
    _worker = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the mutex so the worker cannot check the flag, miss the change and then fall
        // asleep after the notification has passed.
        _stop->store(true);
    }
    _cv.notify_all();
    if (_worker.joinable()) _worker.join();
    // With the worker joined, unsent and unfinished jobs are freed here on the destroying thread,
    // and their callbacks are not called.
    _queue.clear();
    _undelivered.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) return;
    // The job takes copies of everything it needs, so the request may be changed or released as
    // soon as send() returns.
    auto job = std::make_shared<Job>();
    job->type = request->getRequestType();
    job->tag = request->getTag();
    job->callback = request->getCallback();
    job->url = request->getUrl();
    switch (request->getRequestType()) {
        case HttpRequest::Type::POST: job->method = "POST"; break;
        case HttpRequest::Type::PUT: job->method = "PUT"; break;
        case HttpRequest::Type::DELETE: job->method = "DELETE"; break;
        default: job->method = "GET"; break;
    }
    job->body = request->getRequestData();
    job->headers = request->getHeaders();
    // The timeouts are in whole seconds, so 30 becomes 30000 ms. Later changes do not reach a job
    // that is already queued.
    job->options.connectTimeoutMs = static_cast<long>(_timeoutForConnect.load()) * 1000L;
    job->options.totalTimeoutMs = static_cast<long>(_timeoutForRead.load()) * 1000L;
    job->options.maxBodyBytes = getMaxBodyBytes();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(job));
    }
    _cv.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _cv.wait(lock, [this] { return _stop->load() || !_queue.empty(); });
            // Checked before the queue, so jobs that are still waiting when the client stops are
            // not started.
            if (_stop->load()) return;
            job = _queue.front();
            _queue.pop_front();
        }
        // Runs without the mutex, so send() can queue more requests while the transfer is under
        // way.
        job->result = PerformTransfer(job->url, job->method, job->body, job->headers, job->options, _stop.get());
        if (_stop->load()) {
            // destroyInstance joins this thread and then gives the request back.
            std::lock_guard<std::mutex> lock(_mutex);
            _queue.push_front(std::move(job));
            return;
        }
        {
            // Answers go to the main thread through the director; until there is
            // one, this answer waits (and so does the queue behind it).
            std::unique_lock<std::mutex> lock(_mutex);
            // Nothing signals that a director has appeared, so this polls every 5 ms. The wait
            // gives up the mutex, which lets send() and the destructor proceed.
            while (!Director::hasInstance() && !_stop->load())
                _cv.wait_for(lock, std::chrono::milliseconds(5));
            if (_stop->load()) {
                _undelivered.push_back(std::move(job));  // freed with the client
                return;
            }
        }
        std::shared_ptr<std::atomic<bool>> stop = _stop;
        // A director going away meanwhile takes no answer (it is dropped with the call).
        Director::postToMainThread([job = std::move(job), stop] {
            // The task captures the flag and not the client. An answer from a destroyed client is
            // dropped here even if a new client exists by now, because that one has its own flag.
            if (stop->load()) return;
            HttpClient* client = nullptr;
            {
                // Held only to read the pointer. Holding it during the callback would deadlock as
                // soon as the callback called getInstance().
                std::lock_guard<std::mutex> lock(g_instanceMutex);
                client = g_instance;
            }
            auto* request = new HttpRequest();
            request->setRequestType(job->type);
            request->setUrl(job->url);
            request->setTag(job->tag);
            request->setHeaders(job->headers);
            if (!job->body.empty()) request->setRequestData(job->body.data(), job->body.size());
            request->setResponseCallback(job->callback);
            auto* response = new HttpResponse(request);
            // The response retained the request in its constructor, so this leaves the response as
            // its owner.
            request->release();
            response->setResponseCode(job->result.status);
            // Success needs both a completed transfer and a 2xx status: a 404 counts as failed,
            // and so does a 200 whose body was cut off.
            response->setSucceed(job->result.ok && job->result.status >= 200 && job->result.status < 300);
            response->setErrorBuffer(job->result.error);
            response->setResponseData(std::vector<char>(job->result.body.begin(), job->result.body.end()));
            const ccHttpRequestCallback callback = job->callback;
            if (callback) callback(client, response);
            // Drops the reference from new, so a callback that wants to keep the response must
            // retain it.
            response->release();
        });
    }
}

}  // namespace cocos2d::network
