#include "testing/LoopbackTcpPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace zrtest {

namespace {

// The longest single poll or sleep slice, so a stop is noticed within about 20 ms.
constexpr int kSliceMs = 20;

// Hex for error texts, cut after 64 bytes to keep a large mismatch readable; the text AB becomes
// 4142.
std::string hexOf(const std::string& bytes)
{
    std::string out;
    char buf[4];
    const size_t shown = std::min<size_t>(bytes.size(), 64);
    for (size_t i = 0; i < shown; ++i) {
        // Without the cast, a byte of 0x80 or more could widen to a negative int and print more
        // than two digits.
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
        out += buf;
    }
    if (shown < bytes.size())
        out += "...";
    return out;
}

// Milliseconds left until `end`, held at 0 or more because a negative time-out makes poll wait
// without limit.
int elapsedLeft(std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

// ---- TcpConnection ----------------------------------------------------------

bool TcpConnection::waitReadable(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_fd >= 0 && !m_peer->stopping()) {
        struct pollfd p {m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, std::min(kSliceMs, elapsedLeft(end)));
        // Also true when the client has closed or the connection broke; the recv that follows
        // tells these apart.
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
        // Checked after the poll, so a time-out of 0 still gets one look at the socket.
        if (elapsedLeft(end) == 0)
            return false;
    }
    return false;
}

bool TcpConnection::readExact(size_t n, std::string& out, int timeoutMs)
{
    out.clear();
    // One end time for the whole read, so data arriving in many small pieces cannot stretch it. On
    // failure `out` keeps what did arrive, and runScript reports its size.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (out.size() < n) {
        if (!waitReadable(elapsedLeft(end)))
            return false;
        // Asks for no more than is still missing, so bytes of the next message stay in the socket
        // for the next step.
        const ssize_t got = ::recv(m_fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        out.append(buf, static_cast<size_t>(got));
        m_peer->record(m_index, buf, static_cast<size_t>(got));
    }
    return true;
}

bool TcpConnection::readSome(std::string& out, size_t maxBytes, int timeoutMs)
{
    out.clear();
    // A maxBytes of 0 is turned away because recv into an empty buffer returns 0, which would look
    // like a close.
    if (maxBytes == 0 || !waitReadable(timeoutMs))
        return false;
    std::string buf(std::min<size_t>(maxBytes, 65536), '\0');
    ssize_t got;
    do {
        got = ::recv(m_fd, buf.data(), buf.size(), 0);
    } while (got < 0 && errno == EINTR);
    // Sets a finished connection apart from a quiet one: both return false, but a time-out leaves
    // m_ended alone.
    if (got == 0 || (got < 0 && errno != EAGAIN))
        m_ended = true;
    if (got <= 0)
        return false;
    out.assign(buf.data(), static_cast<size_t>(got));
    m_peer->record(m_index, buf.data(), static_cast<size_t>(got));
    return true;
}

bool TcpConnection::waitClosed(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    // The close comes after any bytes still in the stream, so those are read and recorded on the
    // way to it.
    while (waitReadable(elapsedLeft(end))) {
        const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // A reset counts as closed too, since closing a socket with unread data can send one
            // instead of a normal end.
            return errno == ECONNRESET;
        }
        m_peer->record(m_index, buf, static_cast<size_t>(got));
    }
    return false;
}

bool TcpConnection::write(const std::string& bytes, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_fd < 0 || m_peer->stopping())
            return false;
        struct pollfd p {m_fd, POLLOUT, 0};
        const int rc = ::poll(&p, 1, std::min(kSliceMs, elapsedLeft(end)));
        if (rc < 0 && errno != EINTR)
            return false;
        // A result of 0 means one slice passed with no room to send, which is a failure only once
        // the whole time is used.
        if (rc <= 0) {
            if (elapsedLeft(end) == 0)
                return false;
            continue;
        }
        // MSG_NOSIGNAL gives an error instead of the SIGPIPE that would end the test process.
        // MSG_DONTWAIT keeps a large send from blocking past the time limit.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        // send may take only a part: after 60 of 100 bytes, the next round offers 40 from offset
        // 60.
        sent += static_cast<size_t>(n);
    }
    return true;
}

void TcpConnection::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // A second close then does nothing, rather than closing a number the system may have given
        // to another file.
        m_fd = -1;
    }
}

void TcpConnection::reset()
{
    if (m_fd >= 0) {
        // Linger on with a time of 0 makes close drop unsent data and send a reset instead of a
        // normal end.
        struct linger lg {1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        close();
    }
}

// ---- Script -----------------------------------------------------------------

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::expect(const std::string& bytes, int timeoutMs)
{
    m_steps.push_back({Kind::Expect, bytes, bytes.size(), timeoutMs});
    return *this;
}

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::expectBytes(size_t n, int timeoutMs)
{
    m_steps.push_back({Kind::ExpectBytes, {}, n, timeoutMs});
    return *this;
}

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::send(const std::string& bytes)
{
    m_steps.push_back({Kind::Send, bytes, bytes.size(), 2000});
    return *this;
}

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::pause(int ms)
{
    m_steps.push_back({Kind::Pause, {}, 0, ms});
    return *this;
}

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::close()
{
    m_steps.push_back({Kind::Close, {}, 0, 0});
    return *this;
}

LoopbackTcpPeer::Script& LoopbackTcpPeer::Script::expectClosed(int timeoutMs)
{
    m_steps.push_back({Kind::ExpectClosed, {}, 0, timeoutMs});
    return *this;
}

// ---- LoopbackTcpPeer --------------------------------------------------------

LoopbackTcpPeer::LoopbackTcpPeer() : LoopbackTcpPeer(Options{}) {}

LoopbackTcpPeer::LoopbackTcpPeer(Options options) : m_options(options)
{
    // Out-of-range options are pulled to the nearest limit: 0 connections becomes 1, and 500
    // becomes 64.
    m_options.maxConnections = std::clamp(m_options.maxConnections, 1, 64);
    m_options.deadlineMs = std::clamp(m_options.deadlineMs, 1, 120000);
}

LoopbackTcpPeer::~LoopbackTcpPeer() { stop(); }

void LoopbackTcpPeer::setScript(Script script) { m_script = std::move(script); }

// Takes the place of the shared script for this one connection; indexes start at 0 in the order of
// accepting.
void LoopbackTcpPeer::setScript(int connectionIndex, Script script) { m_scripts[connectionIndex] = std::move(script); }

void LoopbackTcpPeer::setHandler(Handler handler) { m_handler = std::move(handler); }

namespace {
int bindLoopback(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one, which getsockname reads back below.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<struct sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}
}  // namespace

bool LoopbackTcpPeer::start()
{
    // One run per object.
    if (m_listenFd >= 0 || m_thread.joinable() || m_port != 0)
        return false;
    m_listenFd = bindLoopback(m_port);
    if (m_listenFd < 0)
        return false;
    if (::listen(m_listenFd, m_options.maxConnections) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        m_port = 0;
        return false;
    }
    // Set before the thread starts, because run and the workers read it without a lock.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.deadlineMs);
    m_stop = false;
    m_finished = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool LoopbackTcpPeer::startRefusing()
{
    if (m_listenFd >= 0 || m_thread.joinable() || m_port != 0)
        return false;
    // Bound but not listening: the port stays ours, and the kernel answers
    // every connect with a reset.
    m_listenFd = bindLoopback(m_port);
    // No thread will run, so waitDone must find the work already finished.
    m_finished = true;
    return m_listenFd >= 0;
}

bool LoopbackTcpPeer::stopping() const
{
    return m_stop.load() || std::chrono::steady_clock::now() >= m_deadline;
}

void LoopbackTcpPeer::run()
{
    std::vector<std::thread> workers;
    while (m_accepted.load() < m_options.maxConnections && !stopping()) {
        struct pollfd p {m_listenFd, POLLIN, 0};
        const int rc = ::poll(&p, 1, kSliceMs);
        if (rc <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int index = m_accepted.fetch_add(1);
        workers.emplace_back([this, fd, index] { serve(fd, index); });
    }
    // Served its count (or out of time): later connects are refused.
    ::close(m_listenFd);
    m_listenFd = -1;
    // Workers use this object, so the finished flag may be raised only after the last one has
    // ended.
    for (std::thread& t : workers)
        t.join();
    m_finished = true;
}

void LoopbackTcpPeer::serve(int fd, int index)
{
    TcpConnection conn(this, fd, index);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received[index];
    }
    if (m_handler) {
        m_handler(conn);
    } else {
        auto it = m_scripts.find(index);
        // Looked up with find, not [], because several workers may be here at once and [] could
        // insert.
        runScript(conn, it != m_scripts.end() ? it->second : m_script);
    }
    conn.close();
}

void LoopbackTcpPeer::runScript(TcpConnection& conn, const Script& script)
{
    // The first failed step ends the script, since later steps would read from the wrong place in
    // the stream. Connection and step both count from 0 in the error text.
    const std::string where = "connection " + std::to_string(conn.index()) + " step ";
    for (size_t i = 0; i < script.m_steps.size(); ++i) {
        const Script::Step& step = script.m_steps[i];
        const std::string at = where + std::to_string(i) + ": ";
        std::string got;
        switch (step.kind) {
        case Script::Kind::Expect:
            if (!conn.readExact(step.count, got, step.ms)) {
                addError(at + "expected " + std::to_string(step.count) + " bytes, got " +
                         std::to_string(got.size()) + " before time-out or close");
                return;
            }
            if (got != step.bytes) {
                addError(at + "expected " + hexOf(step.bytes) + " got " + hexOf(got));
                return;
            }
            break;
        case Script::Kind::ExpectBytes:
            if (!conn.readExact(step.count, got, step.ms)) {
                addError(at + "expected " + std::to_string(step.count) + " bytes, got " +
                         std::to_string(got.size()) + " before time-out or close");
                return;
            }
            break;
        case Script::Kind::Send:
            if (!conn.write(step.bytes, step.ms)) {
                addError(at + "send of " + std::to_string(step.bytes.size()) + " bytes failed");
                return;
            }
            break;
        case Script::Kind::Pause: {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.ms);
            // Sleeps at least 1 ms a round, so the last fraction of a millisecond does not become
            // a busy loop.
            while (!stopping() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kSliceMs, std::max(1, elapsedLeft(end)))));
            break;
        }
        case Script::Kind::Close:
            conn.close();
            // Steps after a close are not played.
            return;
        case Script::Kind::ExpectClosed:
            if (!conn.waitClosed(step.ms)) {
                addError(at + "the client did not close the connection in time");
                return;
            }
            break;
        }
    }
}

bool LoopbackTcpPeer::waitDone(int timeoutMs)
{
    // Only watches the flag; running out of time here does not stop the peer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_finished.load()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void LoopbackTcpPeer::stop()
{
    // Raised before the join, so the accept loop and the workers leave at their next slice. Not to
    // be called from a handler, as the join would wait for that handler's own thread.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

void LoopbackTcpPeer::record(int index, const char* data, size_t n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received[index].append(data, n);
}

void LoopbackTcpPeer::addError(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errors.push_back(std::move(text));
}

std::string LoopbackTcpPeer::received(int connectionIndex) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_received.find(connectionIndex);
    return it == m_received.end() ? std::string() : it->second;
}

std::vector<std::string> LoopbackTcpPeer::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

}  // namespace zrtest
