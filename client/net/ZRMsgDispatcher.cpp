/*
 * Turns received byte blocks into messages and runs their handlers. OnReceive splits a batch and
 * passes each part to Enqueue, which answers keep-alives on the calling thread and queues the
 * rest. ProcessMessages offers a held message first, then pops and dispatches until the queue is
 * empty, a message is held, the game is paused or the limit is reached. m_queueMutex guards the
 * queue and its byte count; the handler maps and the held slot have no lock and rely on staying on
 * the main thread.
 */
#include "net/ZRMsgDispatcher.h"

#include <thread>

#include "core/ZRDirection.h"
#include "core/ZRLog.h"
#include "os/ByteOrder.h"

namespace {

// Shared by all dispatchers and not owned: the bool must outlive its use here or be withdrawn with
// SetGamePauseFlag(nullptr).
const bool* g_pGamePauseFlag = nullptr;

inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(byteorder::LoadLe32(p)); }

}  // namespace

ZRMsgDispatcher::ZRMsgDispatcher() = default;
ZRMsgDispatcher::~ZRMsgDispatcher() = default;

void ZRMsgDispatcher::SetGamePauseFlag(const bool* flag)
{
    g_pGamePauseFlag = flag;
}

void ZRMsgDispatcher::OnConnected()
{
    ClearQueue();
    m_heldMessage.Reset(true);
}

void ZRMsgDispatcher::OnDisconnected(uint8_t)
{
}

void ZRMsgDispatcher::OnMessageDispatched(CBaseMessage&, int32_t, int32_t)
{
}

void ZRMsgDispatcher::OnKeepAlive(CBaseMessage&)
{
}

bool ZRMsgDispatcher::OnReceive(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr || length < 4)
        return true;  // dropped silently
    // Lengths are int32_t from here on; a larger value would turn negative in the casts below.
    if (length > uint32_t(INT32_MAX))
        return false;
    // Read once before splitting, so the entries of a batch share one arrival time.
    const uint32_t arrival = GetElapsedMs();
    if (LoadI32(bytes) != kBatchId)
        return Enqueue(bytes, int32_t(length), arrival);

    // Batch: id, entry count and an ignored word in place of the object id, then
    // entries of (i32 length, one complete message).
    CBTArray batch;
    batch.Attach(bytes, int32_t(length));
    batch.ReadInt32();
    const int32_t count = batch.ReadInt32();
    batch.ReadInt32();
    // The count is not relied on: one too large ends at the checks below, and zero or a negative
    // one runs no entry. Entries queued before a failing one stay queued.
    for (int32_t i = 0; i < count; ++i) {
        // An entry must lie inside its batch; anything else is not a sender's batch.
        if (batch.Remaining() < 4)
            return false;
        const int32_t n = batch.ReadInt32();
        if (n < 0 || n > batch.Remaining())
            return false;
        if (n == 0)
            continue;  // an empty entry carries no message
        const uint8_t* entry = batch.TakeBytes(n);
        if (!Enqueue(entry, n, arrival))
            return false;
    }
    return true;
}

bool ZRMsgDispatcher::Enqueue(const uint8_t* bytes, int32_t length, uint32_t arrivalTime)
{
    // Such input becomes an empty message, a 4-byte entry that PopMessage skips.
    if (length < 0 || (length > 0 && bytes == nullptr))
        length = 0;
    // Handled before the lock is taken, so OnKeepAlive does not block the queue and a full queue
    // does not stop it.
    if (length >= 4 && LoadI32(bytes) == kKeepAliveId) {
        CBaseMessage message;
        message.Assign(bytes, length);
        try {
            OnKeepAlive(message);
        } catch (...) {
            // An exception must not end the receive thread.
        }
        return true;
    }

    // Must equal entry.size() + kQueueEntryCharge, which TryPop and DropQueued subtract; otherwise
    // the unsigned total drifts or wraps. A 131072-byte message costs 131072 + 4 + 64 = 131140.
    const size_t charge = size_t(length) + 4 + kQueueEntryCharge;
    std::vector<uint8_t> entry(size_t(length) + 4);
    entry[0] = uint8_t(arrivalTime);
    entry[1] = uint8_t(arrivalTime >> 8);
    entry[2] = uint8_t(arrivalTime >> 16);
    entry[3] = uint8_t(arrivalTime >> 24);
    if (length > 0)
        std::copy(bytes, bytes + length, entry.begin() + 4);

    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_nQueuedBytes + charge > kMaxQueuedBytes) {
        // Refused: the socket closes the link (it cannot stay in step without
        // this message), and the loss is logged.
        ZRLOG("NETWORK", "接收队列已满，丢弃消息：%d(%d字节)", length >= 4 ? LoadI32(bytes) : 0, length);
        return false;
    }
    m_nQueuedBytes += charge;
    m_queue.push_back(std::move(entry));
    return true;
}

bool ZRMsgDispatcher::TryPop(std::vector<uint8_t>& entry)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    entry = std::move(m_queue.front());
    m_queue.pop_front();
    // entry now holds the moved bytes, so its size is the one Enqueue charged.
    m_nQueuedBytes -= entry.size() + kQueueEntryCharge;
    return true;
}

size_t ZRMsgDispatcher::GetQueuedCount()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

size_t ZRMsgDispatcher::DropQueued(int32_t id)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    size_t dropped = 0;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        // An entry is the arrival time, then the message, whose id leads it.
        if (it->size() >= 8 && LoadI32(it->data() + 4) == id) {
            m_nQueuedBytes -= it->size() + kQueueEntryCharge;
            it = m_queue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void ZRMsgDispatcher::ClearQueue()
{
    std::vector<uint8_t> entry;
    // Each TryPop locks anew, so a message queued during the loop can be dropped too.
    while (TryPop(entry)) {
    }
}

bool ZRMsgDispatcher::PopMessage(CBaseMessage& message, uint32_t& arrivalTime)
{
    int tries = 2;
    std::vector<uint8_t> entry;
    for (;;) {
        if (g_pGamePauseFlag != nullptr && *g_pGamePauseFlag)
            return false;
        if (GetQueuedCount() == 0)
            return false;
        // The queue can be emptied between the count and the pop; the first failed pop is retried
        // after a yield, the second gives up.
        if (!TryPop(entry)) {
            if (--tries == 0)
                return false;
            std::this_thread::yield();
            continue;
        }
        if (entry.size() < 8)
            continue;  // fewer than 4 message bytes
        arrivalTime = uint32_t(LoadI32(entry.data()));
        message.Assign(entry.data() + 4, int32_t(entry.size() - 4));
        return true;
    }
}

void ZRMsgDispatcher::RegisterHandler(int32_t id, ZRMsgHandler handler)
{
    m_idHandlers[id] = std::move(handler);
}

void ZRMsgDispatcher::RegisterGroupHandler(int32_t groupKey, ZRMsgHandler handler)
{
    m_groupHandlers[groupKey] = std::move(handler);
}

bool ZRMsgDispatcher::DispatchMessage(CBaseMessage& message, int32_t frameTime, int32_t arrivalTime)
{
    const int32_t id = message.GetId();
    // Integer division cuts the last three digits: 1701999 gives 1701000. A group wins over an
    // exact id, and its status is not looked at.
    const int32_t groupKey = id / 1000 * 1000;
    auto group = m_groupHandlers.find(groupKey);
    if (group != m_groupHandlers.end()) {
        tagMsgStatus context{0, frameTime, arrivalTime};
        group->second(message, context);
        return true;
    }

    auto handler = m_idHandlers.find(id);
    if (handler != m_idHandlers.end()) {
        tagMsgStatus context{0, frameTime, arrivalTime};
        handler->second(message, context);
        if (context.status == kHoldStatus) {
            // A popped message lives in m_workMessage, which the next pop overwrites, so holding
            // needs a copy. A message held again is already in the slot.
            if (&message != &m_heldMessage) {
                m_heldMessage.Assign(message.GetData(), message.GetLength());
                m_heldMessage.SetId(message.GetId());
                m_heldMessage.SetObjectId(message.GetObjectId());
            }
            m_heldMessage.SetMode(message.GetMode());
            // Undoes the handler's reads, so the next offer starts at the body and HasHeldMessage
            // sees unread bytes.
            m_heldMessage.SeekToBody();
            m_nHeldArrival = arrivalTime;
            return false;
        }
    }

    OnMessageDispatched(message, frameTime, arrivalTime);
    return true;
}

void ZRMsgDispatcher::ProcessMessages(int32_t frameTime)
{
    bool dispatchingHeld = false;
    try {
        // Pending is judged by the read position: a held message dispatched without a new hold but
        // not read to its end is offered again next call. The pause flag is not checked here.
        if (HasHeldMessage()) {
            dispatchingHeld = true;
            if (!DispatchMessage(m_heldMessage, frameTime, m_nHeldArrival))
                return;
            // From here on a throw comes from a popped message and must leave the held slot alone.
            dispatchingHeld = false;
        }
        int i = 0;
        do {
            uint32_t arrival = 0;
            if (!PopMessage(m_workMessage, arrival))
                break;
            if (!DispatchMessage(m_workMessage, frameTime, int32_t(arrival)))
                break;
            // The held message is not counted, so one call can dispatch kMaxPerDrain messages
            // besides it.
            ++i;
        } while (i < kMaxPerDrain);
    } catch (...) {
        // A read error inside a handler ends this frame's drain; the message is lost.
        // A held message that fails is dropped too: offered again it would fail again
        // and stall this connection for good.
        if (dispatchingHeld)
            m_heldMessage.Reset(true);
    }
}
