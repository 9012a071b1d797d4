// A scripted game gateway on 127.0.0.1 for client tests and the demo peer.
//
// Runs on LoopbackTcpPeer: every accepted connection is read with the client's
// own frame code, each message is recorded (both directions, in order) and
// answered by the rule registered for its id. A rule may look at the request
// (its body is readable through a CBaseMessage attached to the bytes) and fills a
// GatewayReply: messages built with CBTArray / CBaseMessage, pauses, or a close.
// The gateway never speaks first on a connection: messages pushed before the
// client's first request wait for it. All waits are bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "testing/MainThreadPump.h"
#include "testing/LoopbackTcpPeer.h"

namespace zrtest {

using GatewayBytes = std::vector<uint8_t>;

// One message seen on the wire: the whole message (12-byte header and body).
struct GatewayRecord {
    int connection = -1;
    bool fromClient = true;
    int32_t id = 0;
    uint64_t objectId = 0;
    GatewayBytes message;

    // Body bytes behind the 12-byte header.
    GatewayBytes body() const;
};

// What a rule answers. Steps run in order once the rule returns.
class GatewayReply {
public:
    // Sends the message (its bytes as they stand, header included).
    GatewayReply& send(const CBaseMessage& message);
    GatewayReply& send(GatewayBytes message);
    // Sends a message of this id with the object id 0 and the given body.
    GatewayReply& send(int32_t id, const GatewayBytes& body);
    GatewayReply& pause(int ms);
    // Closes the connection (later steps are not run).
    GatewayReply& close();
    bool empty() const { return m_steps.empty(); }

private:
    friend class ScriptedGateway;
    struct Step {
        enum Kind { Send, Pause, Close } kind;
        GatewayBytes bytes;
        int ms = 0;
    };
    std::vector<Step> m_steps;
};

// One request handed to a rule. `message` is attached to the recorded bytes with
// its read position at the body, in fixed integer mode (set varint mode first when
// the body is written that way).
struct GatewayRequest {
    int connection;
    int32_t id;
    uint64_t objectId;
    // How many messages of this id the connection's client had sent, this one included.
    int countOnConnection;
    // How many of this id every client had sent, this one included.
    int countTotal;
    const GatewayBytes& bytes;
    CBaseMessage& message;
};

class ScriptedGateway {
public:
    using Rule = std::function<void(GatewayRequest& request, GatewayReply& reply)>;
    // One line per message: "client <id>" for what a client sent, "peer <id>" for
    // what the gateway sent. Called on the gateway's threads, one line at a time.
    using LogHook = std::function<void(const std::string& line)>;

    struct Options {
        int maxConnections = 8;   // accepted connections; then connects are refused
        // The whole gateway stops after this; by default only a hung test reaches it.
        int deadlineMs = static_cast<int>(zrtest::kHangGuard.count());
    };

    ScriptedGateway();
    explicit ScriptedGateway(Options options);
    ~ScriptedGateway();
    ScriptedGateway(const ScriptedGateway&) = delete;
    ScriptedGateway& operator=(const ScriptedGateway&) = delete;

    // The rule for one message id (replaces an earlier one). Rules may be set
    // before or while the gateway runs.
    void on(int32_t id, Rule rule);
    // Answers every message of this id with fixed replies.
    void replyWith(int32_t id, std::vector<GatewayBytes> replies);
    // Closes the connection on a message of this id.
    void closeOn(int32_t id);
    // The rule for ids without their own rule (default: recorded, no answer).
    void onOther(Rule rule);
    void setLogHook(LogHook hook);

    // Binds 127.0.0.1:0 and starts accepting. False on failure.
    bool start();
    uint16_t port() const;
    std::string host() const { return "127.0.0.1"; }

    // Sends a message on a connection outside any rule; held back until that
    // connection's client has sent its first message. False for an unknown or
    // closed connection.
    bool push(int connection, const CBaseMessage& message);
    bool push(int connection, GatewayBytes message);
    // Closes a connection from the gateway's side.
    void closeConnection(int connection);

    // Everything seen so far, both directions, in the order sent/received.
    std::vector<GatewayRecord> records() const;
    // What clients sent, in order.
    std::vector<GatewayRecord> clientMessages() const;
    // Number of client messages of this id (all connections).
    int count(int32_t id) const;
    // The last client message of this id; false when none arrived.
    bool last(int32_t id, GatewayRecord& out) const;
    // Accepted connections so far; how many of them are still open.
    int connections() const;
    int openConnections() const;
    // Frame errors and failed writes ("connection 0: hostile frame").
    std::vector<std::string> errors() const;

    // Closes every connection and joins the threads.
    void stop();

    // The bytes of a message as they go on the wire inside a frame.
    static GatewayBytes BytesOf(const CBaseMessage& message);
    // A message: i32 id, u64 object id, then the body.
    static GatewayBytes MessageBytes(int32_t id, uint64_t objectId, const GatewayBytes& body);

private:
    struct Connection;
    void serve(TcpConnection& conn);
    bool runReply(TcpConnection& conn, Connection& state, const GatewayReply& reply);
    bool sendMessage(TcpConnection& conn, Connection& state, const GatewayBytes& message);
    void log(const std::string& line);
    void addError(std::string text);

    Options m_options;
    std::atomic<bool> m_stop{false};
    std::chrono::steady_clock::time_point m_deadline;
    std::unique_ptr<LoopbackTcpPeer> m_peer;
    mutable std::mutex m_mutex;
    std::map<int32_t, Rule> m_rules;
    Rule m_other;
    LogHook m_log;
    std::mutex m_logMutex;
    std::vector<GatewayRecord> m_records;
    std::map<int, std::shared_ptr<Connection>> m_connections;
    std::map<int32_t, int> m_totals;
    std::vector<std::string> m_errors;
};

}  // namespace zrtest
