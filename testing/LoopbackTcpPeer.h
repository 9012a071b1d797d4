// A scripted TCP server on 127.0.0.1 for network tests.
//
// The peer listens on an ephemeral loopback port, accepts at most
// `maxConnections` connections and runs, for each one, either a Script
// (expect / send / pause / close steps) or a handler function with a
// Connection. Every wait is bounded: each step has a time-out and the whole
// peer has a deadline; the destructor stops the thread. Bytes received on
// each connection are recorded. Refuse mode gives a port on which connects
// are refused. When a connection's script or handler is done, the peer
// closes that connection. One start()/startRefusing() per object.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/MainThreadPump.h"

namespace zrtest {

class LoopbackTcpPeer;

// One accepted connection, used by handlers. All calls are bounded.
class TcpConnection {
public:
    // Reads exactly n bytes; false on time-out, close or error (what arrived
    // is still in `out` and recorded).
    bool readExact(size_t n, std::string& out, int timeoutMs = 2000);
    // Reads whatever arrives first (up to maxBytes); false on time-out, close or error.
    bool readSome(std::string& out, size_t maxBytes = 65536, int timeoutMs = 2000);
    // True when the client closes its side (EOF) within the time.
    bool waitClosed(int timeoutMs = 2000);
    bool write(const std::string& bytes, int timeoutMs = 2000);
    // Closes the connection (the client sees EOF).
    void close();
    // Resets the connection (the client sees ECONNRESET).
    void reset();
    int index() const { return m_index; }
    // True once a read saw the client's end of stream (or the connection was closed here).
    bool ended() const { return m_ended || m_fd < 0; }

private:
    friend class LoopbackTcpPeer;
    TcpConnection(LoopbackTcpPeer* peer, int fd, int index) : m_peer(peer), m_fd(fd), m_index(index) {}
    bool waitReadable(int timeoutMs);
    LoopbackTcpPeer* m_peer;
    int m_fd;
    int m_index;
    bool m_ended = false;
};

class LoopbackTcpPeer {
public:
    // A sequence of steps run on one connection.
    class Script {
    public:
        // Reads exactly these bytes; a difference is an error.
        Script& expect(const std::string& bytes, int timeoutMs = 2000);
        // Reads n bytes of any content.
        Script& expectBytes(size_t n, int timeoutMs = 2000);
        Script& send(const std::string& bytes);
        Script& pause(int ms);
        // Closes the connection (the remaining steps are not run).
        Script& close();
        // Waits for the client to close its side.
        Script& expectClosed(int timeoutMs = 2000);

    private:
        friend class LoopbackTcpPeer;
        enum class Kind { Expect, ExpectBytes, Send, Pause, Close, ExpectClosed };
        struct Step {
            Kind kind;
            std::string bytes;
            size_t count;
            int ms;
        };
        std::vector<Step> m_steps;
    };

    using Handler = std::function<void(TcpConnection&)>;

    struct Options {
        int maxConnections = 1;          // accepted connections; then the port is closed (connects refused)
        // The whole peer stops after this; by default only a hung test reaches it.
        int deadlineMs = static_cast<int>(kHangGuard.count());
    };

    LoopbackTcpPeer();
    explicit LoopbackTcpPeer(Options options);
    ~LoopbackTcpPeer();
    LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
    LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

    // What to do with connections (set before start()). A script for a given
    // connection index wins over the common script; a handler wins over both.
    void setScript(Script script);
    void setScript(int connectionIndex, Script script);
    void setHandler(Handler handler);

    // Binds 127.0.0.1:0, listens and starts the thread. False on failure.
    bool start();
    // Refuse mode: holds a bound port without listening, so connects to it are
    // refused. No thread runs.
    bool startRefusing();
    // The port (0 before start).
    uint16_t port() const { return m_port; }
    std::string host() const { return "127.0.0.1"; }

    // Waits until every accepted connection finished its script/handler and
    // either maxConnections were served or the deadline passed. False on time-out.
    bool waitDone(int timeoutMs = static_cast<int>(kHangGuard.count()));
    // Stops accepting, closes every connection and joins the thread.
    void stop();

    int acceptedCount() const { return m_accepted.load(); }
    // Bytes received on connection i (empty when none).
    std::string received(int connectionIndex) const;
    // Script failures ("connection 0 step 1: expected ... got ...").
    std::vector<std::string> errors() const;
    bool ok() const { return errors().empty(); }

private:
    friend class TcpConnection;
    void run();
    void serve(int fd, int index);
    void runScript(TcpConnection& conn, const Script& script);
    void record(int index, const char* data, size_t n);
    void addError(std::string text);
    bool stopping() const;

    Options m_options;
    Script m_script;
    std::map<int, Script> m_scripts;
    Handler m_handler;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_accepted{0};
    std::chrono::steady_clock::time_point m_deadline;
    mutable std::mutex m_mutex;
    std::map<int, std::string> m_received;
    std::vector<std::string> m_errors;
    std::vector<int> m_openFds;
};

}  // namespace zrtest
