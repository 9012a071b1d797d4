/*
 * Runs a cpp-httplib server on its own thread and keeps a copy of the requests it answers. Routes
 * are registered before start, which binds a free port, launches the listen thread and waits until
 * the server runs; stop ends the loop and joins the thread. Requests are added on the server's
 * threads and read from the test's, so m_mutex guards the list.
 */
#include "testing/LoopbackHttpPeer.h"

#include <chrono>

namespace zrtest {

LoopbackHttpPeer::LoopbackHttpPeer() : m_server(std::make_unique<httplib::Server>()) { configure(); }

LoopbackHttpPeer::LoopbackHttpPeer(const TestCertificate& tls)
    : m_server(std::make_unique<httplib::SSLServer>(tls.certPath.c_str(), tls.keyPath.c_str())), m_tls(true)
{
    configure();
}

void LoopbackHttpPeer::configure()
{
    m_server->set_read_timeout(5, 0);
    m_server->set_write_timeout(5, 0);
    m_server->set_keep_alive_max_count(16);
    m_server->set_keep_alive_timeout(2);
    // 64u << 20 is 67108864 bytes, or 64 MiB.
    m_server->set_payload_max_length(64u << 20);
    // Recorded after the route ran but before the answer is written, so a
    // client that has its answer always finds its request here.
    m_server->set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(Request{req.method, req.path, req.body, req.headers});
    });
}

LoopbackHttpPeer::~LoopbackHttpPeer() { stop(); }

void LoopbackHttpPeer::get(const std::string& pattern, const std::string& body, const std::string& contentType,
                           int status)
{
    // Captured by value, because the handler runs on a server thread after this call has returned
    // and its arguments may be gone.
    m_server->Get(pattern, [body, contentType, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

void LoopbackHttpPeer::post(const std::string& pattern, const std::string& body, const std::string& contentType,
                            int status)
{
    m_server->Post(pattern, [body, contentType, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

bool LoopbackHttpPeer::start()
{
    if (m_thread.joinable())
        return false;
    // Binding here, before the thread exists, means a bind failure can be returned directly and
    // the port is known when start returns.
    const int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    m_port = static_cast<uint16_t>(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The flag is raised from the listen thread, so it is polled every 2 ms for at most 5 seconds.
    while (!m_server->is_running()) {
        if (std::chrono::steady_clock::now() >= end) {
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void LoopbackHttpPeer::stop()
{
    // Not joinable means never started or already stopped, so a repeated call does nothing.
    if (m_thread.joinable()) {
        // stop() only takes effect once the listen loop runs; wait for that (bounded).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_server->is_running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_server->stop();
        m_thread.join();
    }
}

std::string LoopbackHttpPeer::baseUrl() const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::vector<LoopbackHttpPeer::Request> LoopbackHttpPeer::requests() const
{
    // The copy is made under the lock, so the caller can walk it while the server adds more.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t LoopbackHttpPeer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

}  // namespace zrtest
