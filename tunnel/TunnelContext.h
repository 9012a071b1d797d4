// All process-wide state of the tunnel library in one place. The library keeps
// one static instance; tests make their own and end its threads with
// stopForTest(). Values that a later start rewrites while workers read them
// (identity, API addresses, service directory) are published as immutable
// snapshots and swapped whole.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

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
