// Scripted peers of the tunnel library for tests and tools/tunnel-tool: an API
// server (greeting, directories, heartbeats) and a relay node (greeting,
// admission, session replies), each on its own loopback address. Scripted
// delays use the library's clock, so a test that speeds the clock up speeds
// them up too; every peer is bounded in connections and (real) time, and its
// waits for the client are hang guards.
#pragma once


#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/MainThreadPump.h"
#include "tunnel/TunnelPackets.h"

namespace tunnel_fake {

// 127.a.b.<role> with a.b taken from the pid, in network byte order, so tests
// running in parallel never share an address.
uint32_t testAddress(uint8_t role);
uint32_t parseAddress(const std::string& dotted);  // 0 when malformed
std::string dotted(uint32_t netAddress);

// ---- fixtures ----------------------------------------------------------------

struct ConfigParams {
    uint32_t appId1 = 7;
    uint32_t appId2 = 9;
    int32_t groupCount = -1;             // -1: kinds.size()
    std::vector<uint32_t> kinds;         // group kinds
    std::vector<uint32_t> pool;          // addresses, network byte order
    uint64_t param = 0x0123456789ABCDEFull;
    bool prefix = true;                  // "Dor" in front
};
// The scrambled block (10240 bytes, only the used part matters) and the string.
std::vector<uint8_t> configBlock(const ConfigParams& params);
std::string base64(const uint8_t* data, size_t n);
std::string configString(const ConfigParams& params);

std::vector<uint8_t> serviceDirectoryReply(uint32_t status, uint32_t flag, int32_t relayLimit, uint64_t serverTime,
                                           const std::vector<tunnel::ListenEndpoint>& endpoints);
std::vector<uint8_t> nodeDirectoryReply(const std::vector<tunnel::NodeEntry>& entries);
std::vector<uint8_t> apiGreeting(uint32_t status, uint64_t key, bool breakCheck = false);
std::vector<uint8_t> nodeGreeting(uint32_t status, uint64_t helloKey, bool breakCheck = false);

// ---- server base ---------------------------------------------------------------

// A peer's wait for what the client sends: only a hang reaches it.
inline constexpr uint64_t kClientWaitMs = static_cast<uint64_t>(zrtest::kHangGuard.count());

// A door the test opens: a peer step held at it goes on once it is open, so
// an order between peers is set by the test, not by delays.
class Door {
public:
    void open();
    // True once the door is open; false when `stop` came first.
    bool waitOpen(const std::atomic<bool>& stop);

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

class FakeConnection {
public:
    FakeConnection(int fd, int index, const std::atomic<bool>& stop, uint64_t deadlineMs)
        : m_fd(fd), m_index(index), m_stop(stop), m_deadline(deadlineMs) {}
    // Exactly n bytes within timeoutMs (real time); false on close/time-out.
    bool readExact(size_t n, std::vector<uint8_t>& out, uint64_t timeoutMs = kClientWaitMs);
    bool write(const std::vector<uint8_t>& bytes);
    // Whatever arrives within sliceMs (appended); false when the peer closed.
    bool readAvailable(std::vector<uint8_t>& out, int sliceMs);
    // Up to n bytes that are waiting or arrive within sliceMs: the count, 0 when
    // none came, -1 when the peer closed (or the connection failed or ended).
    long readSome(uint8_t* buf, size_t n, int sliceMs);
    // Waits until the client closes (true) or the time (real) runs out (false).
    bool waitClosed(uint64_t timeoutMs);
    // Ends the node's side of the stream and reads on until the client closes:
    // the client sees the end on its receive side, never a refused send.
    void endSendingAndWait(uint64_t timeoutMs);
    void pause(uint32_t ms);
    // Holds the connection at the door until it opens; false when the server stops first.
    bool waitAt(Door& door) { return door.waitOpen(m_stop); }
    int index() const { return m_index; }

private:
    int m_fd;
    int m_index;
    const std::atomic<bool>& m_stop;
    uint64_t m_deadline;
};

class FakeServer {
public:
    using Handler = std::function<void(FakeConnection&)>;
    FakeServer() = default;
    virtual ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Listens on address:port (network order address, host order port; 0 =
    // any free port). False when the bind fails (errno kept). The lifetime is
    // real time; by default only a hang outlives it.
    bool start(uint32_t netAddress, uint16_t port, int maxConnections = 64, uint64_t lifetimeMs = kClientWaitMs);
    void stop();
    uint16_t port() const { return m_port; }
    uint32_t address() const { return m_address; }
    int acceptedCount() const { return m_accepted.load(); }

protected:
    virtual void serve(FakeConnection& conn) = 0;

private:
    void run();
    int m_listenFd = -1;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    int m_maxConnections = 0;
    uint64_t m_deadline = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
};

// ---- API server ----------------------------------------------------------------

struct ApiScript {
    uint32_t greetingStatus = 200;
    bool breakGreetingCheck = false;
    bool silent = false;                 // never greets
    uint64_t baseKey = 0x1122334455667788ull;  // key of connection i: baseKey + i * 7919
    uint32_t greetingDelayMs = 0;
    std::vector<uint8_t> serviceDirectory;  // reply to 90005 (unscrambled; empty = none)
    std::vector<uint8_t> nodeDirectory;     // reply to 90006
    std::vector<uint8_t> heartbeatReply;    // reply to anything else (empty = none)
    size_t splitAt = 0;                  // first write of a reply, then a pause
    uint32_t splitPauseMs = 0;
    uint32_t replyDelayMs = 0;
    int closeAfterPackets = 0;           // 0 = keep the connection
    std::function<void(uint32_t command, const std::vector<uint8_t>& packet)> onPacket;  // every packet, unscrambled
};

struct ApiPacket {
    int connection = 0;
    uint64_t key = 0;
    uint32_t command = 0;
    bool wellFormed = false;             // length field 124 after unscrambling
    std::vector<uint8_t> bytes;          // unscrambled
};

class FakeApiServer : public FakeServer {
public:
    explicit FakeApiServer(ApiScript script) : m_script(std::move(script)) {}
    ~FakeApiServer() override { stop(); }
    static uint64_t keyOf(const ApiScript& s, int connection) { return s.baseKey + static_cast<uint64_t>(connection) * 7919u; }
    std::vector<ApiPacket> packets() const;

protected:
    void serve(FakeConnection& conn) override;

private:
    ApiScript m_script;
    mutable std::mutex m_mutex;
    std::vector<ApiPacket> m_packets;
};

// ---- relay node ----------------------------------------------------------------

struct NodeScript {
    uint64_t helloKey = 0x0F1E2D3C4B5A6978ull;
    uint32_t greetingDelayMs = 0;
    bool breakGreetingCheck = false;
    size_t greetingExtraBytes = 0;       // bytes sent right after the greeting
    uint32_t admitStatus = 200;
    uint32_t admitDelayMs = 0;
    std::shared_ptr<Door> admitDoor;     // when set, the admission waits until it opens
    uint32_t sessionStatus = 200;
    uint64_t sessionId = 0xABCDEF0012345678ull;
    uint32_t nodeReceived = 3;
    uint16_t replyLengthField = 0;       // 0 = the right one; else written (and sent) as given
    uint32_t resumeStatus = 200;
    bool stream = true;                  // serve the tunnel stream after the session reply
    uint32_t dropAfterDataFrames = 0;    // once per session: close the tunnel after this many data frames
};

struct NodeEvents {
    int greeted = 0;
    int hellos = 0;
    std::vector<uint32_t> tickets;       // from well-formed hellos
    int opens = 0;
    int resumes = 0;
    uint64_t resumeSessionId = 0;
    uint32_t resumeReceived = 0;
    int closedAfterAdmit = 0;            // admitted connections the client closed without a session
    int ended = 0;                       // connections finished (closed by either side)
    uint32_t dataFrames = 0;             // client data frames received in the session
    int pingsEchoed = 0;
    int drops = 0;
    std::vector<std::pair<uint32_t, uint16_t>> connects;  // listen address and port (network order)
    uint64_t echoedBytes = 0;
};

class FakeNode : public FakeServer {
public:
    explicit FakeNode(NodeScript script) : m_script(std::move(script)) {}
    ~FakeNode() override { stop(); }
    NodeEvents events() const;

protected:
    void serve(FakeConnection& conn) override;

private:
    struct RelayConn {
        uint32_t clientHandle = 0;
        uint32_t delivered = 0;
        uint32_t sentCount = 0;
        uint32_t clientAcked = 0xFFFFFFFFu;
        std::deque<std::vector<uint8_t>> pending;  // echo frames, whole
    };
    void serveStream(FakeConnection& conn, uint32_t clientReceived);
    NodeScript m_script;
    mutable std::mutex m_mutex;
    NodeEvents m_events;
    // The one session's state, kept across connections for resumes.
    std::mutex m_sessionMutex;
    uint32_t m_received = 0;
    uint32_t m_nextSeq = 0;
    struct SentFrame {
        uint32_t seq = 0;
        std::vector<uint8_t> bytes;
    };
    std::deque<SentFrame> m_sentFrames;  // in sending order, until acknowledged
    // Buffers of acknowledged frames and echoed messages, reused for the next
    // ones: the node moves tens of thousands of 4 KiB messages in a relay bench.
    std::vector<std::vector<uint8_t>> m_spare;
    std::map<uint32_t, RelayConn> m_conns;
    uint32_t m_nextRemote = 1;
    bool m_dropped = false;
};

}  // namespace tunnel_fake
