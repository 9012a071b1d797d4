#pragma once
// The one TCP connection class: non-blocking IPv4 connect, a receive pump that takes
// frames apart and a send pump that sends queued frames, each running every millisecond.
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "net/CClientSocket.h"
#include "net/FrameConstants.h"

class CTCPClientSocket : public CClientSocket {
public:
    CTCPClientSocket();
    // Shuts the socket down, reports reason 2, stops and joins both pumps, then closes
    // the descriptor. Never call it on one of the socket's own pump threads.
    ~CTCPClientSocket() override;

    bool Create() override;
    void Close(bool notify) override;
    bool Connect(uint32_t timeoutMs) override;
    bool SendMessage(int32_t id, const uint64_t* objectId, const CMsgBody* body) override;
    bool SendBuffer(const CBaseMessage* message) override;
    bool SendString(const std::string& bytes) override;
    bool SendData(const uint8_t* bytes, uint32_t length) override;
    void NotifyConnected() override;
    bool NotifyClosed(int32_t reason) override;
    bool NotifyData(const uint8_t* bytes, int32_t length) override;
    void RecvPump() override;
    void SendPump() override;

    uint16_t GetFrameCounter();
    uint32_t GetConnectTimeout() const { return m_nConnectTimeout; }
    size_t GetQueuedFrameCount();

private:
    struct QueuedFrame {
        std::vector<uint8_t> bytes;
        size_t sent = 0;
    };

    // Takes the handle out of use; true when this call did it (so only one thread reports).
    bool ReleaseHandle();
    // Releases the handle and, when this call released it, sets the state and reports.
    void CloseAndNotify(int32_t state, int32_t reason);

    std::atomic<int> m_hSocket{-1};
    uint16_t m_nFrameCounter = 0;  // guarded by the send-list mutex
    uint32_t m_nConnectStart = 0;
    uint32_t m_nConnectTimeout = 3000;
    uint32_t m_nSendLimit = zrnet::kMaxMessageLength;
    std::list<QueuedFrame> m_sendList;  // guarded by the send-list mutex
    std::vector<uint8_t> m_vecRecvBuffer;
    std::atomic<uint32_t> m_nFill{0};
    std::vector<uint8_t> m_compressScratch;  // guarded by the send-list mutex
    std::vector<uint8_t> m_decompressBuffer;  // receive thread only

    // A released descriptor stays open (shut down) until both pumps are joined, so
    // its number cannot be reused under a pump that still holds it.
    int m_hRetired = -1;
    std::mutex m_retireMutex;
    // The pending connect failed (refused); wait for the time-out. Set by the receive
    // pump, cleared by Create.
    std::atomic<bool> m_bConnectFailed{false};
};
