// All process-wide state of the tunnel library in one place. The library keeps
// one static instance; tests make their own and end its threads with
// stopForTest(). Values that a later start rewrites while workers read them
// (identity, API addresses, service directory) are published as immutable
// snapshots and swapped whole.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tunnel/TunnelConstants.h"
#include "tunnel/TunnelPackets.h"

namespace tunnel {

template <class T>
class Published {
public:
    std::shared_ptr<const T> get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }
    void set(std::shared_ptr<const T> value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_value;
};

struct ClientIdentity {
    uint32_t appId1 = 0;
    uint32_t appId2 = 0;
    uint8_t hardwareAddress[6] = {};
    uint32_t volumeSerial = 0;
    uint32_t reserved = 0;
    char programDigest[32] = {};
};

struct ConfigSnapshot {
    ClientIdentity identity;
    std::array<uint32_t, kApiSlots> apiAddresses{};  // network byte order, 0 = empty
};

struct ControlRingEntry {
    std::atomic<uint16_t> inUse{0};
    uint64_t queuedAt = 0;
    uint32_t length = 0;
    uint8_t* copy = nullptr;
};

struct ControlRing {
    std::array<ControlRingEntry, kControlRingEntries> entries;
    std::atomic<uint32_t> writeCount{0};
    std::atomic<uint32_t> readCount{0};
    std::atomic<uint32_t> lock{0};
};

// A manual-reset event: stays set until reset. Waits use the library clock.
class TunnelEvent {
public:
    void set();
    void reset();
    // True when set within ms (library clock).
    bool wait(uint32_t ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::atomic<bool> m_set{false};
};

// A socket used by more than one thread: shut down by whoever ends its use,
// closed once, when the last holder lets go (so no thread ever touches a
// descriptor number that was already reused).
struct SharedSocket {
    explicit SharedSocket(int f, bool owned = true) : fd(f), owns(owned) {}
    ~SharedSocket();
    SharedSocket(const SharedSocket&) = delete;
    SharedSocket& operator=(const SharedSocket&) = delete;
    void shutdown() const;
    const int fd;
    const bool owns;
    std::mutex sendMutex;  // one frame at a time on a shared stream
    // Set before this side shuts the socket down: a send that fails after it
    // failed because the connection ended here, not because of what it carried.
    mutable std::atomic<bool> ended{false};
};

// Buffers for the copies of relayed messages (send ring, receive rings), kept
// for reuse: each copy is made on one thread and freed on another, tens of
// thousands of times per 64 MiB, which the allocator answers by growing and
// trimming its heaps. Every buffer holds the largest message; null when out of
// memory.
class MessageBufferPool {
public:
    static constexpr size_t kBytes = 4160;
    MessageBufferPool() = default;
    ~MessageBufferPool();
    MessageBufferPool(const MessageBufferPool&) = delete;
    MessageBufferPool& operator=(const MessageBufferPool&) = delete;
    uint8_t* take();
    void give(uint8_t* buffer);

private:
    static constexpr size_t kKeep = 1024;
    std::atomic<uint32_t> m_lock{0};
    std::vector<uint8_t*> m_spare;
};

struct SendSlot {
    std::atomic<uint16_t> inUse{0};
    uint32_t sequence = 0;
    uint32_t length = 0;
    uint8_t* copy = nullptr;
    bool pooled = false;  // copy came from the context's MessageBufferPool
};

// An acknowledgement (7 bytes) or a ping (15 bytes, its clock reading taken
// when it goes out) waiting for the send thread.
struct ControlFrame {
    uint8_t bytes[15] = {};
    uint8_t length = 0;
    bool ping = false;
    bool idle = false;      // the idle acknowledgement
    bool handling = false;  // called for by a received data frame: a failed send fails the session
};

// The receive side never writes to the tunnel socket: its acknowledgements and
// pings wait here and the send thread puts them out ahead of its data, so none
// is lost to a busy socket. One ping and one idle acknowledgement at most.
struct ControlQueue {
    static constexpr size_t kCapacity = 16;
    std::mutex mutex;
    std::array<ControlFrame, kCapacity> frames;
    size_t count = 0;
    bool pingQueued = false;     // until it went out
    bool idleAckQueued = false;  // until it went out
};

// The tunnel session; cleared as a whole when a session opens or is reset.
struct TunnelState {
    std::shared_ptr<SharedSocket> socket;  // guarded by socketMutex
    std::mutex socketMutex;
    uint64_t sessionId = 0;
    std::atomic<uint64_t> lastRoundTrip{0};
    uint32_t receivedCount = 0;
    std::atomic<uint64_t> lastPing{0};  // set by the send thread when the ping went out
    bool pinged = false;                // a ping was queued in this session
    std::atomic<uint64_t> lastSend{0};
    uint64_t lastReceive = 0;
    std::atomic<uint32_t> nextSendSequence{0};
    uint32_t lastAcked = 0;
    std::array<SendSlot, 128> slots;
    ControlQueue control;
};

struct RelayWindowEntry {
    std::atomic<uint16_t> inUse{0};
    uint32_t sequence = 0;
    uint32_t length = 0;
};

struct RelayRingEntry {
    std::atomic<uint16_t> inUse{0};
    uint32_t length = 0;
    uint8_t* copy = nullptr;
    bool pooled = false;  // copy came from the context's MessageBufferPool
};

struct RelaySlot {
    TunnelEvent windowEvent;
    TunnelEvent dataEvent;
    std::shared_ptr<SharedSocket> local;
    std::atomic<uint32_t> remoteId{0};
    std::atomic<uint32_t> downstreamRunning{0};
    std::atomic<uint32_t> closeCode{0};
    uint32_t sendCount = 0;
    std::atomic<uint32_t> writeCount{0};
    std::atomic<uint32_t> readCount{0};
    uint64_t lastUpstream = 0;
    std::array<RelayWindowEntry, 128> window;
    std::array<RelayRingEntry, 256> ring;
};

constexpr int kRelaySlots = 100;

struct RelayTable {
    std::array<RelaySlot, kRelaySlots> slots;
    std::array<uint16_t, kRelaySlots> generation{};
    std::array<uint8_t, kRelaySlots> inUse{};
    std::atomic<uint32_t> lock{0};
    // While the tunnel's receive loop dispatches a block of frames, the slots
    // to wake are noted (under the lock) and woken once the block is done.
    bool deferWakes = false;
    bool wakesPending = false;
    std::array<uint8_t, kRelaySlots> wakePending{};
};

constexpr int kListenerEntries = 1000;
constexpr int kListenerGroup = 64;

struct ListenerEntry {
    std::atomic<uint32_t> acceptThread{0};
    uint16_t netPort = 0;
    uint32_t netAddress = 0;
    std::atomic<int> socket{-1};
};

struct TrafficCounters {
    std::atomic<int32_t> upstreamMessages{0};
    std::atomic<int32_t> downstreamMessages{0};
    std::atomic<int32_t> minuteBytes{0};
    std::atomic<uint64_t> totalBytes{0};
    std::atomic<int32_t> activeConnections{0};
};

struct TunnelContext {
    TunnelContext() = default;
    ~TunnelContext();
    TunnelContext(const TunnelContext&) = delete;
    TunnelContext& operator=(const TunnelContext&) = delete;

    // Ports in host byte order; tests point them at their fake peers.
    uint16_t apiPort = kApiPort;
    uint16_t nodePort = kNodePort;
    // Path hashed as the host program; empty means /proc/self/exe.
    std::string hostPathOverride;

    Published<ConfigSnapshot> config;
    Published<ServiceDirectory> serviceDirectory;

    // Identity caches, computed once per process (per context).
    std::mutex cacheMutex;
    bool hardwareCached = false;
    uint8_t hardwareAddress[6] = {};
    uint32_t volumeSerialCache = 0;

    ControlRing ring;
    std::atomic<uint32_t> apiSessionRunning{0};

    // Node selection: used by the one tunnel manager thread only.
    NodeDirectory nodeDirectory;
    bool hasChosenNode = false;
    NodeEntry chosenNode;
    int chosenColumn = -1;
    uint32_t sessionTicket = 0;
    std::array<uint32_t, kNodeAddressSlots> nodeAddresses{};
    std::atomic<int32_t> tunnelError{0};

    // Tunnel stream.
    TunnelState tunnel;
    std::deque<std::vector<uint8_t>> outgoing;
    // Buffers of sent messages, reused by the next ones (under outgoingLock):
    // a 4 KiB message each way would otherwise be an allocation on one thread
    // freed on another.
    std::vector<std::vector<uint8_t>> spareOutgoing;
    std::atomic<uint32_t> outgoingLock{0};
    std::unique_ptr<TunnelEvent> tunnelEvent;  // created by the first startWorkers
    std::atomic<TunnelEvent*> tunnelEventReady{nullptr};
    std::atomic<uint32_t> sendThreadState{1};
    std::atomic<uint32_t> managerRunning{0};
    std::atomic<uint32_t> sendRunning{0};
    std::atomic<uint32_t> statsRunning{0};
    std::atomic<uint64_t> startTime{0};
    std::atomic<uint32_t> workersInitialised{0};

    MessageBufferPool messageBuffers;
    // Frees a send slot's or ring entry's copy (back to the pool when it came from there).
    void releaseCopy(uint8_t*& copy, bool& pooled);

    // Relayed connections and listeners.
    RelayTable relays;
    std::array<ListenerEntry, kListenerEntries> listeners;
    TrafficCounters traffic;

    // Statistics.
    bool statsHaveLast = false;
    int statsLastHour = 0;
    int statsLastMinute = 0;
    uint64_t lastHeartbeat = 0;
    bool heartbeatSent = false;

    // Serialises quvsdkStart.
    std::atomic<uint32_t> startLock{0};

    // Test-only stop: every loop of the library ends once this is set, and
    // stopForTest() waits (bounded) until all threads started on this context ended.
    std::atomic<bool> stopping{false};
    std::atomic<int> liveThreads{0};
    bool stopForTest(int waitMs = 10000);
};

// The library's own instance.
TunnelContext& processContext();

// Starts a detached worker counted in ctx.liveThreads; false when it could not start.
bool startWorker(TunnelContext& ctx, std::function<void()> body);

}  // namespace tunnel
