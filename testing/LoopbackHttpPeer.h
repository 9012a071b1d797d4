// An HTTP server on 127.0.0.1 for tests (cpp-httplib). Register routes on
// server() before start(); the server runs on its own thread and is stopped
// in the destructor. Socket time-outs keep every request bounded.
#pragma once

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zrtest {

class LoopbackHttpPeer {
public:
    struct Request {
        std::string method;
        std::string path;   // without the query
        std::string body;
        httplib::Headers headers;
    };

    LoopbackHttpPeer();
    ~LoopbackHttpPeer();
    LoopbackHttpPeer(const LoopbackHttpPeer&) = delete;
    LoopbackHttpPeer& operator=(const LoopbackHttpPeer&) = delete;

    httplib::Server& server() { return m_server; }
    // Short forms for the common routes: a fixed body and content type.
    void get(const std::string& pattern, const std::string& body, const std::string& contentType = "text/plain",
             int status = 200);
    void post(const std::string& pattern, const std::string& body, const std::string& contentType = "text/plain",
              int status = 200);

    // Binds an ephemeral port on 127.0.0.1 and starts listening on a thread;
    // returns once the server accepts connections (bounded). False on failure.
    bool start();
    void stop();
    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // Every request answered so far, in order.
    std::vector<Request> requests() const;
    size_t requestCount() const;

private:
    httplib::Server m_server;
    std::thread m_thread;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

}  // namespace zrtest
