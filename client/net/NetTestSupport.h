#pragma once
// Test support for the network tests: frames as a server would send them, a reader
// that takes frames apart on the peer side, and an owner that records socket events.
// Header only; used by the *_test.cpp files of this folder.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCDirector.h"
#include "net/CClientSocket.h"
#include "net/FrameFormat.h"
#include "net/PacketScrambler.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"

namespace zrnettest {

using Bytes = std::vector<uint8_t>;

inline std::string ToString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// One frame of the message as a server sends it.
inline std::string ServerFrame(const Bytes& message, uint16_t counter = 0, uint32_t selector = 1)
{
    std::vector<uint8_t> scratch, frame;
    zrnet::EncodeFrame(message.data(), uint32_t(message.size()), selector, counter, scratch, frame);
    return ToString(frame);
}

// A frame with a length field of the caller's choice (scrambled as a sender would).
inline std::string RawServerFrame(uint32_t lengthField, const Bytes& payload, uint8_t sizeClass = 0)
{
    Bytes f(7 + payload.size(), 0);
    f[6] = sizeClass;
    std::copy(payload.begin(), payload.end(), f.begin() + 7);
    PacketScrambler::Scramble(f.data() + 6, uint32_t(f.size() - 6), 0);
    for (int i = 0; i < 4; ++i)
        f[2 + i] = uint8_t(lengthField >> (8 * i));
    return ToString(f);
}

// A message: i32 id, u64 object id, then the body bytes.
inline Bytes Message(int32_t id, uint64_t objectId = 0, const Bytes& body = {})
{
    Bytes m;
    for (int i = 0; i < 4; ++i)
        m.push_back(uint8_t(uint32_t(id) >> (8 * i)));
    for (int i = 0; i < 8; ++i)
        m.push_back(uint8_t(objectId >> (8 * i)));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// A batch (1707001): count, ignored word, then (i32 length, message) entries.
inline Bytes Batch(const std::vector<Bytes>& entries)
{
    Bytes b;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    put32(1707001);
    put32(uint32_t(entries.size()));
    put32(0);
    for (const Bytes& e : entries) {
        put32(uint32_t(e.size()));
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// Reads the client's messages one at a time across calls: messages that come
// in one read (or a frame split over two reads) wait for the next call instead
// of being dropped with a local buffer.
class ClientMessageStream {
public:
    explicit ClientMessageStream(zrtest::TcpConnection& conn) : m_conn(conn), m_buffer(zrnet::kReceiveBufferSize) {}

    bool Next(Bytes& out, int timeoutMs = int(zrtest::kHangGuard.count()))
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pending.empty()) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     deadline - std::chrono::steady_clock::now())
                                     .count());
            std::string chunk;
            if (left <= 0 || !m_conn.readSome(chunk, m_buffer.size() - m_fill, left))
                return false;
            std::copy(chunk.begin(), chunk.end(), m_buffer.begin() + m_fill);
            m_fill += uint32_t(chunk.size());
            const auto status =
                zrnet::DecodeFrames(m_buffer.data(), m_fill, m_decompression, [&](const uint8_t* p, uint32_t n) {
                    m_pending.emplace_back(p, p + n);
                    return true;
                });
            if (status != zrnet::FrameDecodeStatus::Ok)
                return false;
        }
        out = std::move(m_pending.front());
        m_pending.pop_front();
        return true;
    }

    // Hands over the messages already taken apart.
    void DrainInto(std::vector<Bytes>& out)
    {
        for (Bytes& b : m_pending)
            out.push_back(std::move(b));
        m_pending.clear();
    }

private:
    zrtest::TcpConnection& m_conn;
    std::vector<uint8_t> m_buffer, m_decompression;
    uint32_t m_fill = 0;
    std::deque<Bytes> m_pending;
};

// Reads frames from the client until `count` messages are taken apart (false when
// the client closes first, or on the hang guard); messages that came in the same
// read are added too.
inline bool ReadClientMessages(zrtest::TcpConnection& conn, size_t count, std::vector<Bytes>& out,
                               int timeoutMs = int(zrtest::kHangGuard.count()))
{
    ClientMessageStream stream(conn);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - std::chrono::steady_clock::now())
                                 .count());
        Bytes one;
        if (left <= 0 || !stream.Next(one, left))
            return false;
        out.push_back(std::move(one));
    }
    stream.DrainInto(out);
    return true;
}

// Records what a socket reports, with the thread it was reported on.
class RecordingOwner : public IClientSocketEvent {
public:
    struct Event {
        char kind;  // 'c' connected, 'd' disconnected, 'r' received
        int32_t reason = -1;
        Bytes bytes;
        std::thread::id thread;
        std::chrono::steady_clock::time_point at;
    };

    void OnConnected(uint16_t) override { push({'c', -1, {}, std::this_thread::get_id(), Now()}); }
    bool OnDisconnected(uint16_t, int32_t reason) override
    {
        push({'d', reason, {}, std::this_thread::get_id(), Now()});
        return true;
    }
    bool OnReceive(uint16_t, const uint8_t* bytes, int32_t length) override
    {
        push({'r', -1, Bytes(bytes, bytes + length), std::this_thread::get_id(), Now()});
        return true;
    }

    // Waits until an event of this kind is recorded (n-th one, counting from 1).
    bool WaitFor(char kind, size_t n = 1, int timeoutMs = int(zrtest::kHangGuard.count()))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return CountLocked(kind) >= n; });
    }
    size_t Count(char kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CountLocked(kind);
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<Event> Of(char kind)
    {
        std::vector<Event> r;
        for (auto& e : Events())
            if (e.kind == kind)
                r.push_back(e);
        return r;
    }

private:
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
    size_t CountLocked(char kind) const
    {
        size_t n = 0;
        for (auto& e : m_events)
            n += e.kind == kind;
        return n;
    }
    void push(Event e)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(e));
        }
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Event> m_events;
};

// A loopback game server that keeps the first `count` messages the client
// sends on its game connection, and that connection.
class GameConnectionPeer {
public:
    explicit GameConnectionPeer(size_t count)
    {
        m_peer.setHandler([this, count](zrtest::TcpConnection& conn) {
            ReadClientMessages(conn, count, m_got);
            m_done = true;
            conn.waitClosed(int(zrtest::kHangGuard.count()));
        });
    }
    // Starts the server and connects the client, its socket made on the main thread.
    bool Connect(ZRClient& client)
    {
        // The connected event reaches the main thread through the director's
        // scheduler; a worker quicker than the first pump would find none and drop it.
        cocos2d::Director::getInstance();
        if (!m_peer.start() || !client.Connect(&m_receiver, "127.0.0.1", m_peer.port()))
            return false;
        if (!zrtest::PumpMainThreadUntil([&] { return client.m_pClientSocket != nullptr; }))
            return false;
        zrtest::PumpMainThread(50);
        return true;
    }
    // Pumps the main thread until the messages came (or the server gave up).
    bool WaitDone(int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        return zrtest::PumpMainThreadUntil([&] { return m_done.load(); }, timeoutMs);
    }
    const std::vector<Bytes>& Got() const { return m_got; }

private:
    std::atomic<bool> m_done{false};
    std::vector<Bytes> m_got;
    ZRMsgDispatcher m_receiver;
    zrtest::LoopbackTcpPeer m_peer;
};

}  // namespace zrnettest
