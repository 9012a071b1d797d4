/*
 * Serves each accepted connection in a loop that reads bytes, cuts them into messages, records
 * each one, looks up its rule and plays the steps the rule queued. Rules, records, counters and
 * the connection table are shared between threads under m_mutex, which is released while a rule
 * runs, so a rule may call back into the gateway. push() and closeConnection() only leave a note
 * in the connection's state; the serving loop acts on it at its next round, so all writes to a
 * socket come from its own thread. The deadline and the handler have to be in place before the
 * peer starts.
 */
#include "testing/gateway/ScriptedGateway.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/FrameConstants.h"
#include "net/FrameFormat.h"

namespace zrtest {

namespace {
// Step for waiting in a pause; a read waits for two of these, which bounds how late an idle
// connection notices a push, a close request or a stop.
constexpr int kSliceMs = 10;

void put32(GatewayBytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

GatewayBytes GatewayRecord::body() const
{
    // A message no longer than its header gives an empty body; without this test the begin
    // iterator could pass the end.
    if (message.size() <= size_t(CBaseMessage::kHeaderLength))
        return {};
    return GatewayBytes(message.begin() + CBaseMessage::kHeaderLength, message.end());
}

// ---- GatewayReply -------------------------------------------------------------

GatewayReply& GatewayReply::send(const CBaseMessage& message)
{
    return send(ScriptedGateway::BytesOf(message));
}

GatewayReply& GatewayReply::send(GatewayBytes message)
{
    // Only queued here; framing and writing wait until the rule has returned and runReply() walks
    // the steps.
    m_steps.push_back({Step::Send, std::move(message), 0});
    return *this;
}

GatewayReply& GatewayReply::send(int32_t id, const GatewayBytes& body)
{
    return send(ScriptedGateway::MessageBytes(id, 0, body));
}

GatewayReply& GatewayReply::pause(int ms)
{
    // Out-of-range values are pulled in: -5 becomes 0 and 60000 becomes 10000.
    m_steps.push_back({Step::Pause, {}, std::clamp(ms, 0, 10000)});
    return *this;
}

GatewayReply& GatewayReply::close()
{
    m_steps.push_back({Step::Close, {}, 0});
    return *this;
}

// ---- ScriptedGateway ------------------------------------------------------------

struct ScriptedGateway::Connection {
    int index = -1;
    bool open = true;
    // Set with the first decoded message; until then pushed messages stay in pending.
    bool clientSpoke = false;
    bool closeRequested = false;
    // Used by the serving thread alone, so it needs no lock.
    uint16_t frameCounter = 0;
    std::vector<GatewayBytes> pending;  // pushed, waiting to be sent
    // Client messages per id on this connection, the source of countOnConnection.
    std::map<int32_t, int> counts;
};

ScriptedGateway::ScriptedGateway() : ScriptedGateway(Options{}) {}

ScriptedGateway::ScriptedGateway(Options options) : m_options(options) {}

ScriptedGateway::~ScriptedGateway() { stop(); }

void ScriptedGateway::on(int32_t id, Rule rule)
{
    // serve() copies the rule under this same lock, so a replaced rule may still finish for a
    // message already being handled.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules[id] = std::move(rule);
}

void ScriptedGateway::replyWith(int32_t id, std::vector<GatewayBytes> replies)
{
    // The lambda owns the list and sends copies, so the same replies serve every request of this
    // id.
    on(id, [replies = std::move(replies)](GatewayRequest&, GatewayReply& reply) {
        for (const GatewayBytes& r : replies)
            reply.send(r);
    });
}

void ScriptedGateway::closeOn(int32_t id)
{
    on(id, [](GatewayRequest&, GatewayReply& reply) { reply.close(); });
}

void ScriptedGateway::onOther(Rule rule)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_other = std::move(rule);
}

void ScriptedGateway::setLogHook(LogHook hook)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log = std::move(hook);
}

bool ScriptedGateway::start()
{
    // m_peer is kept after stop() and after a failed start, so a gateway object can be started
    // only once.
    if (m_peer)
        return false;
    LoopbackTcpPeer::Options o;
    o.maxConnections = m_options.maxConnections;
    o.deadlineMs = m_options.deadlineMs;
    m_peer = std::make_unique<LoopbackTcpPeer>(o);
    // Set before the peer starts, since the serving threads read it without a lock.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.deadlineMs);
    m_peer->setHandler([this](TcpConnection& conn) { serve(conn); });
    return m_peer->start();
}

uint16_t ScriptedGateway::port() const { return m_peer ? m_peer->port() : 0; }

void ScriptedGateway::stop()
{
    // Raised before the peer is stopped, so the serving loops leave at their next check. The flag
    // does not cut short a reply that is already being played.
    m_stop = true;
    if (m_peer)
        m_peer->stop();
}

GatewayBytes ScriptedGateway::BytesOf(const CBaseMessage& message)
{
    const uint8_t* p = message.GetData();
    return GatewayBytes(p, p + message.GetLength());
}

GatewayBytes ScriptedGateway::MessageBytes(int32_t id, uint64_t objectId, const GatewayBytes& body)
{
    GatewayBytes m;
    m.reserve(CBaseMessage::kHeaderLength + body.size());
    // Low bytes first: object id 7 fills offsets 4 to 11 as 07 and seven zeros, and the body
    // begins at 12.
    put32(m, uint32_t(id));
    put32(m, uint32_t(objectId));
    put32(m, uint32_t(objectId >> 32));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

bool ScriptedGateway::push(int connection, const CBaseMessage& message)
{
    return push(connection, BytesOf(message));
}

bool ScriptedGateway::push(int connection, GatewayBytes message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_connections.find(connection);
    // True means queued, not sent: a message still pending when the connection ends is dropped.
    if (it == m_connections.end() || !it->second->open)
        return false;
    it->second->pending.push_back(std::move(message));
    return true;
}

void ScriptedGateway::closeConnection(int connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_connections.find(connection);
    // An unknown index is ignored. The socket itself is closed by serve(), not by the calling
    // thread.
    if (it != m_connections.end())
        it->second->closeRequested = true;
}

std::vector<GatewayRecord> ScriptedGateway::records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

std::vector<GatewayRecord> ScriptedGateway::clientMessages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<GatewayRecord> out;
    for (const GatewayRecord& r : m_records)
        if (r.fromClient)
            out.push_back(r);
    return out;
}

int ScriptedGateway::count(int32_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_totals.find(id);
    return it == m_totals.end() ? 0 : it->second;
}

bool ScriptedGateway::last(int32_t id, GatewayRecord& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searched from the newest back, passing over the gateway's own messages; out stays untouched
    // when nothing matches.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        if (it->fromClient && it->id == id) {
            out = *it;
            return true;
        }
    }
    return false;
}

int ScriptedGateway::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries are never erased, so closed connections count too.
    return int(m_connections.size());
}

int ScriptedGateway::openConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(std::count_if(m_connections.begin(), m_connections.end(),
                             [](const auto& c) { return c.second->open; }));
}

std::vector<std::string> ScriptedGateway::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out = m_errors;
    // The peer's errors come after the gateway's own, so index 0 is a gateway error whenever there
    // is one.
    if (m_peer)
        for (std::string& e : m_peer->errors())
            out.push_back(std::move(e));
    return out;
}

void ScriptedGateway::log(const std::string& line)
{
    // A mutex apart from m_mutex, so the hook may call count() or records(). It must not call
    // setLogHook(), which takes this same mutex.
    std::lock_guard<std::mutex> lock(m_logMutex);
    if (m_log)
        m_log(line);
}

void ScriptedGateway::addError(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errors.push_back(std::move(text));
}

bool ScriptedGateway::sendMessage(TcpConnection& conn, Connection& state, const GatewayBytes& message)
{
    std::vector<uint8_t> scratch, frame;
    // A message too short for its header or over the size limit is a mistake in
    // the test's rules: report it rather than send bytes no gateway would.
    if (message.size() < size_t(CBaseMessage::kHeaderLength) ||
        !zrnet::EncodeFrame(message.data(), uint32_t(message.size()), 1, state.frameCounter, scratch, frame)) {
        addError("connection " + std::to_string(state.index) + ": message of " + std::to_string(message.size()) +
                 " bytes cannot be framed");
        // True although nothing went out: the message is skipped and the connection carries on
        // with the next step.
        return true;
    }
    GatewayRecord rec;
    rec.connection = state.index;
    rec.fromClient = false;
    CBaseMessage header;
    header.Attach(message.data(), int32_t(message.size()));
    rec.id = header.GetId();
    rec.objectId = header.GetObjectId();
    rec.message = message;
    // Recorded before the write, so a test that sees the client react finds it.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(std::move(rec));
    }
    log("peer " + std::to_string(header.GetId()));
    // On failure the record and the log line stay, and false makes serve() end the connection.
    if (!conn.write(std::string(frame.begin(), frame.end()))) {
        addError("connection " + std::to_string(state.index) + ": write failed");
        return false;
    }
    return true;
}

bool ScriptedGateway::runReply(TcpConnection& conn, Connection& state, const GatewayReply& reply)
{
    for (const GatewayReply::Step& step : reply.m_steps) {
        switch (step.kind) {
        case GatewayReply::Step::Send:
            if (!sendMessage(conn, state, step.bytes))
                return false;
            break;
        case GatewayReply::Step::Pause: {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.ms);
            // This blocks the connection's thread, so nothing is read and no push goes out on it
            // meanwhile. The end can overshoot by about one slice: 25 ms takes three sleeps of 10.
            while (std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
            break;
        }
        case GatewayReply::Step::Close:
            // Not an error: a scripted close leaves by the same path as a failed write, and
            // serve() closes the socket after its loop.
            return false;
        }
    }
    return true;
}

void ScriptedGateway::serve(TcpConnection& conn)
{
    auto state = std::make_shared<Connection>();
    state->index = conn.index();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Registered before the first read, so connections() and push() know the connection while
        // the client is still silent.
        m_connections[conn.index()] = state;
    }
    std::vector<uint8_t> buffer(zrnet::kReceiveBufferSize), decompression;
    uint32_t fill = 0;
    bool keep = true;
    while (keep && !m_stop.load() && std::chrono::steady_clock::now() < m_deadline) {
        // Pushed messages and close requests, once the client has spoken.
        std::vector<GatewayBytes> pending;
        bool closeNow = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            closeNow = state->closeRequested;
            // Swapped out under the lock and sent after it is released, because sendMessage()
            // locks m_mutex itself and would block on it here.
            if (state->clientSpoke)
                pending.swap(state->pending);
        }
        // A close request goes ahead of pushed messages that are still waiting.
        if (closeNow)
            break;
        for (const GatewayBytes& m : pending)
            if (!(keep = sendMessage(conn, *state, m)))
                break;
        if (!keep)
            break;

        std::string chunk;
        // The free space is never zero here, since a full buffer ends the loop below. False covers
        // both a time-out and the end of the stream; ended() tells them apart.
        if (!conn.readSome(chunk, buffer.size() - fill, kSliceMs * 2)) {
            if (conn.ended())
                break;
            continue;  // nothing yet
        }
        std::copy(chunk.begin(), chunk.end(), buffer.begin() + fill);
        fill += uint32_t(chunk.size());
        std::vector<GatewayBytes> messages;
        const auto status =
            zrnet::DecodeFrames(buffer.data(), fill, decompression, [&](const uint8_t* p, uint32_t n) {
                // Copied, because both buffers are reused by later reads.
                messages.emplace_back(p, p + n);
                return true;
            });
        for (const GatewayBytes& m : messages) {
            CBaseMessage request;
            request.Attach(m.data(), int32_t(m.size()));
            request.SeekToBody();
            Rule rule;
            GatewayRecord rec;
            rec.connection = state->index;
            rec.fromClient = true;
            rec.id = request.GetId();
            rec.objectId = request.GetObjectId();
            rec.message = m;
            int onConnection = 0;
            int total = 0;
            {
                // Record, counters and rule lookup form one locked step, so a test that sees the
                // record also sees its count. The rule is copied out to run without the lock.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_records.push_back(std::move(rec));
                state->clientSpoke = true;
                onConnection = ++state->counts[request.GetId()];
                total = ++m_totals[request.GetId()];
                auto it = m_rules.find(request.GetId());
                rule = it != m_rules.end() ? it->second : m_other;
            }
            log("client " + std::to_string(request.GetId()));
            // No rule and no fallback: the message is already recorded and counted, just not
            // answered.
            if (!rule)
                continue;
            GatewayReply reply;
            // Holds references to m and request, so a rule must not keep it beyond its own call.
            GatewayRequest req{state->index, request.GetId(), request.GetObjectId(), onConnection, total, m, request};
            rule(req, reply);
            if (!(keep = runReply(conn, *state, reply)))
                break;
        }
        // Checked after the loop, so messages handed over ahead of a bad frame have already been
        // recorded and given to their rules.
        if (status != zrnet::FrameDecodeStatus::Ok) {
            addError("connection " + std::to_string(state->index) + ": hostile frame");
            break;
        }
        // With no room left, the next read could add nothing and the loop could not get further.
        if (fill >= buffer.size()) {
            addError("connection " + std::to_string(state->index) + ": receive buffer full");
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before the socket closes, so by the time the client sees the close, push()
        // already returns false. The entry stays in the table for the totals.
        state->open = false;
    }
    conn.close();
}

}  // namespace zrtest
