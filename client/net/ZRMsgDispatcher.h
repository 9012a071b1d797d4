#pragma once
// The receiver behind every connection. On the receive thread it splits batches,
// answers the keep-alive reply at once and queues every other message with its
// arrival time; on the main thread ProcessMessages pops at most 129 messages per call
// and hands each to the handler of its group or of its id. A handler may hold a
// message (status 2): draining stops and the message is offered first next time.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "messages/CBaseMessage.h"
#include "net/IClientSocketProxy.h"

// Handler context: status 0 when called (2 from an id handler holds the message),
// the frame time given to ProcessMessages and the message's arrival time.
struct tagMsgStatus {
    int32_t status = 0;
    int32_t frameTime = 0;
    int32_t arrivalTime = 0;
};

// The message's read position stands at its body.
using ZRMsgHandler = std::function<void(CBaseMessage&, tagMsgStatus&)>;

class ZRMsgDispatcher : public IClientSocketProxy {
public:
    static constexpr int32_t kBatchId = 1707001;
    static constexpr int32_t kKeepAliveId = 600001;
    static constexpr int32_t kHoldStatus = 2;
    static constexpr int kMaxPerDrain = 129;
    // Bound of the receive queue (message bytes plus a per-entry charge); a peer that
    // outruns the main thread beyond it is cut off.
    static constexpr size_t kMaxQueuedBytes = 64u * 1024 * 1024;
    static constexpr size_t kQueueEntryCharge = 64;

    ZRMsgDispatcher();
    ~ZRMsgDispatcher() override;
    ZRMsgDispatcher(const ZRMsgDispatcher&) = delete;
    ZRMsgDispatcher& operator=(const ZRMsgDispatcher&) = delete;

    // Main thread: drops what an earlier connection left in the queue and the held slot.
    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;
    // Receive thread. False when the input is hostile (a batch entry running past its
    // batch) or the queue is over its bound.
    bool OnReceive(const uint8_t* bytes, uint32_t length) final;
    // Main thread: after every exact-id dispatch that did not hold the message and for
    // every message without a handler; never for group-handled messages.
    virtual void OnMessageDispatched(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime);
    // Receive thread: the keep-alive reply (600001), loose or inside a batch.
    virtual void OnKeepAlive(CBaseMessage& message);

    // Main thread, before the connection is used.
    void RegisterHandler(int32_t id, ZRMsgHandler handler);
    // Group key = id / 1000 * 1000 (1701000 takes 1701000..1701999).
    void RegisterGroupHandler(int32_t groupKey, ZRMsgHandler handler);

    void ProcessMessages(int32_t frameTime);
    void ClearQueue();
    // Drops every queued message with this id (not a held one); gives how many went.
    size_t DropQueued(int32_t id);
    // False when the queue is over its bound (nothing queued).
    bool Enqueue(const uint8_t* bytes, int32_t length, uint32_t arrivalTime);
    bool PopMessage(CBaseMessage& message, uint32_t& arrivalTime);
    // False when a handler held the message.
    bool DispatchMessage(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime);

    bool HasHeldMessage() const { return m_heldMessage.GetReadPos() < m_heldMessage.GetLength(); }
    size_t GetQueuedCount();

    // The game scene's pause flag (set while a map change is pending): while it is set
    // no dispatcher pops. Read on the main thread only; nullptr when there is none.
    static void SetGamePauseFlag(const bool* flag);

private:
    bool TryPop(std::vector<uint8_t>& entry);

    std::mutex m_queueMutex;
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_nQueuedBytes = 0;
    std::unordered_map<int32_t, ZRMsgHandler> m_idHandlers;
    std::unordered_map<int32_t, ZRMsgHandler> m_groupHandlers;
    CBaseMessage m_heldMessage;
    int32_t m_nHeldArrival = 0;
    CBaseMessage m_workMessage;  // reused for popped messages
};
