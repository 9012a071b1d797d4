/*
 * Runs a non-blocking TCP connection from connect to close and moves framed messages both ways.
 * Senders encode a message and queue it under a mutex; SendPump writes the queue out, while
 * RecvPump finishes the connect, reads bytes, cuts them into frames and calls the owner. Create
 * comes before Connect, and sending works only once RecvPump has seen the connect succeed.
 * Whichever thread swaps the handle out in ReleaseHandle owns the close, so a failure seen by both
 * pumps is reported once.
 */
#include "net/CTCPClientSocket.h"

#include "messages/CBaseMessage.h"
#include "net/FrameFormat.h"
#include "core/ZRDirection.h"
#include "os/Socket.h"

CTCPClientSocket::CTCPClientSocket()
{
    m_vecRecvBuffer.resize(zrnet::kReceiveBufferSize);
}

CTCPClientSocket::~CTCPClientSocket()
{
    // Shut down, report, join both pumps, and only then close the descriptor.
    ReleaseHandle();
    m_nFill.store(0);
    m_nState.store(kSocketIdle);
    NotifyClosed(kCloseClosed);
    StopThreads();
    std::lock_guard<std::mutex> lock(m_retireMutex);
    if (m_hRetired >= 0) {
        os::CloseSocket(m_hRetired);
        m_hRetired = -1;
    }
}

// The atomic exchange gives the descriptor to one caller; a later one reads -1 and gets false.
// Shutdown comes before close, so the peer and a pump still holding the number see the link end.
bool CTCPClientSocket::ReleaseHandle()
{
    const int fd = m_hSocket.exchange(-1);
    if (fd < 0)
        return false;
    os::ShutdownSocket(fd);
    std::lock_guard<std::mutex> lock(m_retireMutex);
    if (!m_bThreadsStarted.load()) {
        os::CloseSocket(fd);  // no pump can hold it
    } else {
        if (m_hRetired >= 0)
            os::CloseSocket(m_hRetired);
        m_hRetired = fd;
    }
    return true;
}

void CTCPClientSocket::CloseAndNotify(int32_t state, int32_t reason)
{
    if (!ReleaseHandle())
        return;  // another thread closed it and reported
    m_nFill.store(0);
    m_nState.store(state);
    NotifyClosed(reason);
}

bool CTCPClientSocket::Create()
{
    Close(false);
    // A new socket starts a new connect: an earlier failed one must not hide it.
    m_bConnectFailed = false;
    const int fd = os::OpenTcpSocket();
    if (fd < 0)
        return false;
    m_hSocket.store(fd);
    if (!m_bThreadsStarted.load())
        StartThreads();
    return true;
}

void CTCPClientSocket::Close(bool notify)
{
    ReleaseHandle();
    m_nFill.store(0);
    m_nState.store(kSocketIdle);
    if (notify)
        NotifyClosed(kCloseClosed);
}

bool CTCPClientSocket::Connect(uint32_t timeoutMs)
{
    const int32_t state = m_nState.load();
    if (state == kSocketConnected || state == kSocketConnecting)
        return true;
    // Bytes left from an earlier connection must not end up in front of the new one's first frame.
    m_nFill.store(0);
    if (os::StartConnect(m_hSocket.load(), m_nAddress, m_nPort)) {
        m_nConnectTimeout = timeoutMs;
        m_nConnectStart = GetElapsedMs();
        m_nState.store(kSocketConnecting);  // publishes the two fields to the receive pump
        return true;
    }
    // Close sets the idle state, so the failure state has to be stored after it. The caller learns
    // of this failure from the return value alone; the owner is not told.
    Close(false);
    m_nState.store(kSocketConnectFailed);
    return false;
}

bool CTCPClientSocket::SendMessage(int32_t id, const uint64_t* objectId, const CMsgBody* body)
{
    CBaseMessage message(id);
    message.SetObjectId(objectId ? *objectId : 0);
    if (body != nullptr)
        body->Write(message);
    return SendBuffer(&message);
}

bool CTCPClientSocket::SendBuffer(const CBaseMessage* message)
{
    if (message == nullptr)
        return true;
    return SendData(message->GetData(), uint32_t(message->GetLength()));
}

bool CTCPClientSocket::SendString(const std::string& bytes)
{
    if (bytes.empty())
        return true;
    return SendData(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

// Takes 1 to m_nSendLimit bytes and refuses anything else before a frame is made. True means the
// frame is queued, not that it has left.
bool CTCPClientSocket::SendData(const uint8_t* bytes, uint32_t length)
{
    if (m_nState.load() != kSocketConnected || bytes == nullptr || length < 1 || length > m_nSendLimit)
        return false;
    const uint32_t selector = uint32_t(RandomInt(0, 3));
    // One lock covers encoding and queueing; otherwise two senders could put their frames into the
    // list in another order than their counters.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    QueuedFrame frame;
    if (!zrnet::EncodeFrame(bytes, length, selector, m_nFrameCounter, m_compressScratch, frame.bytes, m_nSendLimit))
        return false;
    m_sendList.push_back(std::move(frame));
    return true;
}

void CTCPClientSocket::NotifyConnected()
{
    if (IClientSocketEvent* owner = m_pOwner.load())
        owner->OnConnected(m_nSocketId);
}

bool CTCPClientSocket::NotifyClosed(int32_t reason)
{
    // The owner is read once, so the check and the call use the same pointer even if it is changed
    // in between.
    IClientSocketEvent* owner = m_pOwner.load();
    return owner != nullptr && owner->OnDisconnected(m_nSocketId, reason);
}

bool CTCPClientSocket::NotifyData(const uint8_t* bytes, int32_t length)
{
    IClientSocketEvent* owner = m_pOwner.load();
    return owner != nullptr && owner->OnReceive(m_nSocketId, bytes, length);
}

void CTCPClientSocket::RecvPump()
{
    const int fd = m_hSocket.load();
    if (fd < 0)
        return;

    // Only a link in use is closed for want of an adapter: a socket made and
    // not yet connecting has nothing to lose, and its connect must still start.
    const int32_t state = m_nState.load();
    if ((state == kSocketConnecting || state == kSocketConnected) && AdaptersLost()) {
        CloseAndNotify(kSocketIdle, kCloseNetworkError);
        return;
    }

    if (state == kSocketConnecting) {
        if (!m_bConnectFailed) {
            const int ev = os::PollNow(fd, os::kPollOut);
            if (ev != 0) {
                if (os::ConnectSucceeded(fd, ev)) {
                    // The state goes first: an owner that sends from inside OnConnected would
                    // otherwise be refused by SendData.
                    m_nState.store(kSocketConnected);
                    NotifyConnected();
                    return;
                }
                // A refused connect is not reported by itself; it ends in the time-out.
                m_bConnectFailed = true;
            }
        }
        // Ends a slow connect as well as a refused one. With a limit of 600, an elapsed 600 still
        // waits and 601 times out.
        if (GetElapsedMs() - m_nConnectStart > m_nConnectTimeout)
            CloseAndNotify(kSocketConnectTimedOut, kCloseConnectTimeout);
        return;
    }

    if (state != kSocketConnected)
        return;
    if (os::PollNow(fd, os::kPollIn) == 0)
        return;

    uint32_t fill = m_nFill.load();
    // A fill above the buffer size would make the unsigned subtraction below wrap to a huge read
    // length.
    if (fill > m_vecRecvBuffer.size())
        fill = 0;
    // New bytes go behind the unfinished frame of the last pass: with 100 bytes kept, reading
    // starts at offset 100.
    const long got = os::Receive(fd, m_vecRecvBuffer.data() + fill, m_vecRecvBuffer.size() - fill);
    if (got < 0) {
        if (got == os::kIoWouldBlock)
            return;
        CloseAndNotify(kSocketIdle, kCloseNetworkError);
        return;
    }
    if (got == 0) {
        CloseAndNotify(kSocketIdle, kCloseClosed);
        return;
    }
    fill += uint32_t(got);

    // The callback returns false once input is refused, which ends decoding after the message just
    // delivered.
    const zrnet::FrameDecodeStatus status =
        zrnet::DecodeFrames(m_vecRecvBuffer.data(), fill, m_decompressBuffer,
                            [this](const uint8_t* message, uint32_t length) {
                                NotifyData(message, int32_t(length));
                                return !m_bInputRefused.load();
                            });
    if (status != zrnet::FrameDecodeStatus::Ok) {
        // Hostile bytes or refused input: the link cannot be trusted to stay in step.
        CloseAndNotify(kSocketIdle, kCloseClosed);
        return;
    }
    m_nFill.store(fill);
}

void CTCPClientSocket::SendPump()
{
    const int fd = m_hSocket.load();
    if (fd < 0)
        return;
    if (!(os::PollNow(fd, os::kPollOut) & os::kPollOut))
        return;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (m_sendList.empty())
        return;
    QueuedFrame& frame = m_sendList.front();
    // One write per pass, resumed where the last one stopped: if 300 of 1000 bytes go out, the
    // next pass offers the other 700. The frame stays at the front until its last byte is taken.
    const long sent = os::Send(fd, frame.bytes.data() + frame.sent, frame.bytes.size() - frame.sent);
    if (sent < 0) {
        if (sent == os::kIoWouldBlock)
            return;
        CloseAndNotify(kSocketIdle, kCloseNetworkError);
        return;
    }
    frame.sent += size_t(sent);
    if (frame.sent >= frame.bytes.size())
        m_sendList.pop_front();
}

uint16_t CTCPClientSocket::GetFrameCounter()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_nFrameCounter;
}

size_t CTCPClientSocket::GetQueuedFrameCount()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_sendList.size();
}
