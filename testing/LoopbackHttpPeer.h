// An HTTP server on 127.0.0.1 for tests (cpp-httplib). Register routes on
// server() before start(); the server runs on its own thread and is stopped
// in the destructor. Socket time-outs keep every request bounded.
// Given a certificate, it speaks HTTPS (the client trusts it through its
// CA-file setting; see MakeTestCertificate).
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zrtest {

// A self-signed certificate (usable as its own CA) and its key, as PEM files.
struct TestCertificate {
    std::string certPath;
    std::string keyPath;
};
// Makes a fresh RSA key and a self-signed certificate for 127.0.0.1, ::1 and
// localhost (plus `extraDnsName` when not empty), written into `dir`
// as <name>.crt and <name>.key. False when OpenSSL fails.
bool MakeTestCertificate(const std::string& dir, const std::string& name, TestCertificate& out,
                         const std::string& extraDnsName = std::string());

class LoopbackHttpPeer {
public:
    struct Request {
        std::string method;
        std::string path;   // without the query
        std::string body;
        httplib::Headers headers;
    };

    LoopbackHttpPeer();
    // HTTPS with this certificate and key.
    explicit LoopbackHttpPeer(const TestCertificate& tls);
    ~LoopbackHttpPeer();
    LoopbackHttpPeer(const LoopbackHttpPeer&) = delete;
    LoopbackHttpPeer& operator=(const LoopbackHttpPeer&) = delete;

    httplib::Server& server() { return *m_server; }
    bool isTls() const { return m_tls; }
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
    // "http://127.0.0.1:<port>" ("https://" in TLS mode)
    std::string baseUrl() const;
    // Every request answered so far, in order.
    std::vector<Request> requests() const;
    size_t requestCount() const;

private:
    void configure();
    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    std::thread m_thread;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

}  // namespace zrtest
