#pragma once
// Test support: a resource-server peer on the loopback. Each connection takes the
// client's frames apart and hands every message (id and body) to the test's script,
// which answers with reply bodies. Every message is recorded with its connection.
// Header only; used by the *_test.cpp files and the fuzz target of this folder.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "net/FrameFormat.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"

namespace zrnettest {

// A whole message (header and body) as bytes.
inline std::vector<uint8_t> MessageBytes(int32_t id, const CMsgBody& body)
{
    CBaseMessage m(id);
    body.Write(m);
    return std::vector<uint8_t>(m.GetData(), m.GetData() + m.GetLength());
}

class CloudServerPeer {
public:
    struct Received {
        int connection = 0;
        int32_t id = 0;
        std::vector<uint8_t> message;  // header and body
    };
    class Session {
    public:
        Session(zrtest::TcpConnection& conn) : m_conn(conn) {}
        int index() const { return m_conn.index(); }
        bool Send(int32_t id, const CMsgBody& body) { return SendMessage(MessageBytes(id, body)); }
        bool SendMessage(const std::vector<uint8_t>& message)
        {
            std::vector<uint8_t> scratch, frame;
            zrnet::EncodeFrame(message.data(), uint32_t(message.size()), 1, m_counter, scratch, frame);
            return m_conn.write(std::string(frame.begin(), frame.end()));
        }
        void Close() { m_closed = true; }
        bool closed() const { return m_closed; }

    private:
        zrtest::TcpConnection& m_conn;
        uint16_t m_counter = 0;
        bool m_closed = false;
    };
    // Called on the peer's thread for every message the client sends.
    using Script = std::function<void(Session&, const Received&)>;

    explicit CloudServerPeer(Script script, int maxConnections = 4,
                             int deadlineMs = static_cast<int>(zrtest::kHangGuard.count()))
        : m_peer(zrtest::LoopbackTcpPeer::Options{maxConnections, deadlineMs}), m_script(std::move(script))
    {
        m_peer.setHandler([this](zrtest::TcpConnection& conn) { Serve(conn); });
    }
    ~CloudServerPeer()
    {
        m_stop.store(true);
        m_peer.stop();
    }

    bool start() { return m_peer.start(); }
    uint16_t port() const { return m_peer.port(); }
    void stop()
    {
        m_stop.store(true);
        m_peer.stop();
    }

    std::vector<Received> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::vector<Received> MessagesOf(int32_t id)
    {
        std::vector<Received> r;
        for (auto& m : Messages())
            if (m.id == id) r.push_back(m);
        return r;
    }
    // Waits until the predicate over the recorded messages holds (the default
    // bound only ends a hung test).
    bool WaitFor(const std::function<bool(const std::vector<Received>&)>& pred,
                 int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_received); });
    }
    bool WaitCount(int32_t id, size_t n, int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        return WaitFor([&](const std::vector<Received>& all) {
            size_t c = 0;
            for (auto& m : all) c += m.id == id;
            return c >= n;
        }, timeoutMs);
    }
    // Connections whose client side has closed.
    int ClosedCount() const { return m_closedCount.load(); }
    int AcceptedCount() const { return m_peer.acceptedCount(); }

private:
    void Serve(zrtest::TcpConnection& conn)
    {
        Session session(conn);
        std::vector<uint8_t> buffer(zrnet::kReceiveBufferSize), decompression;
        uint32_t fill = 0;
        while (!m_stop.load() && !session.closed()) {
            std::string chunk;
            // A short wait, so that a stop is seen soon.
            if (!conn.readSome(chunk, buffer.size() - fill, 50)) {
                if (conn.ended()) {
                    ++m_closedCount;  // the client closed (not a time-out)
                    return;
                }
                continue;
            }
            std::copy(chunk.begin(), chunk.end(), buffer.begin() + fill);
            fill += uint32_t(chunk.size());
            std::vector<Received> batch;
            const auto status = zrnet::DecodeFrames(buffer.data(), fill, decompression, [&](const uint8_t* p, uint32_t n) {
                Received r;
                r.connection = conn.index();
                r.message.assign(p, p + n);
                r.id = n >= 4 ? int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) : 0;
                batch.push_back(std::move(r));
                return true;
            });
            if (status != zrnet::FrameDecodeStatus::Ok) return;
            for (Received& r : batch) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.push_back(r);
                }
                m_cv.notify_all();
                if (m_script) m_script(session, r);
            }
        }
    }

    zrtest::LoopbackTcpPeer m_peer;
    Script m_script;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closedCount{0};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Received> m_received;
};

// The body of a recorded message, readable with a body class.
template <class Body>
Body ReadBody(const CloudServerPeer::Received& r)
{
    CBaseMessage m;
    m.Assign(r.message.data(), int32_t(r.message.size()));
    Body b;
    b.Read(m);
    return b;
}

}  // namespace zrnettest
