/*
 * Plays the login side of a session on a ScriptedGateway through three handlers. The 401001
 * handler parses the request, checks it against the optional account table and stores the account
 * under the connection's index; the 401007 handler looks it up there to name it beside the game
 * host and port. Handlers run on the gateway's threads, so that shared map has its own mutex. The
 * 401002 handler needs neither and answers from the request alone.
 */
#include "testing/gateway/LoginGatewayRules.h"

#include <memory>
#include <mutex>

#include "core/ZRText.h"

namespace zrtest {

namespace {

// Low byte first: -11 cast to unsigned goes out as F5 FF FF FF.
void Put32(GatewayBytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(GatewayBytes& b, const std::string& s) {
    Put32(b, uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Reads an i32 length and the bytes; false past the end.
bool Take(const GatewayBytes& m, size_t& pos, std::string& out) {
    if (pos + 4 > m.size()) return false;
    const uint32_t n = uint32_t(m[pos]) | uint32_t(m[pos + 1]) << 8 | uint32_t(m[pos + 2]) << 16 | uint32_t(m[pos + 3]) << 24;
    pos += 4;
    // Compared with the bytes left, not as pos + n: pos is at most m.size() here, so the
    // subtraction cannot wrap, and an oversized length is refused before any copy.
    if (n > m.size() - pos) return false;
    out.assign(m.begin() + long(pos), m.begin() + long(pos + n));
    pos += n;
    return true;
}
bool Take32(const GatewayBytes& m, size_t& pos, int32_t& out) {
    if (pos + 4 > m.size()) return false;
    out = int32_t(uint32_t(m[pos]) | uint32_t(m[pos + 1]) << 8 | uint32_t(m[pos + 2]) << 16 | uint32_t(m[pos + 3]) << 24);
    pos += 4;
    return true;
}

}  // namespace

bool ParseLoginRequest(const GatewayBytes& message, LoginRequestFields& out) {
    size_t pos = CBaseMessage::kHeaderLength;
    // With the 12-byte header, kind is at 12 to 15, the skipped byte at 16 and the first text's
    // length at 17.
    if (!Take32(message, pos, out.kind) || pos + 1 > message.size()) return false;
    ++pos;  // reserved byte
    // Wire order matters, as each call moves pos on. The chain stops at the first failure, leaving
    // the earlier fields already filled in.
    return Take(message, pos, out.account) && Take(message, pos, out.password) && Take(message, pos, out.machineId) &&
           Take(message, pos, out.reserved) && Take(message, pos, out.verifyContext) &&
           Take(message, pos, out.verifyCode) && Take(message, pos, out.extra) && Take32(message, pos, out.reserved2) &&
           Take(message, pos, out.version);
}

void AddLoginGatewayRules(ScriptedGateway& gateway, const LoginGatewayOptions& options) {
    // The account of each connection's last accepted login, for 201008.
    struct State {
        std::mutex mutex;
        std::map<int, std::string> accounts;
    };
    // Both lambdas hold a share of the state, so it outlives this call.
    auto state = std::make_shared<State>();
    gateway.on(401001, [options, state](GatewayRequest& req, GatewayReply& reply) {
        LoginRequestFields f;
        if (!ParseLoginRequest(req.bytes, f)) {
            reply.close();
            return;
        }
        const std::string account = GbkToUtf8(f.account);
        if (!options.accounts.empty()) {
            auto it = options.accounts.find(account);
            // The table is in UTF-8, hence the conversions. A refusal leaves the connection open
            // and stores no account.
            if (it == options.accounts.end() || it->second != GbkToUtf8(f.password)) {
                GatewayBytes body;
                Put32(body, uint32_t(options.refusedCode));
                reply.send(201006, body);
                return;
            }
        }
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->accounts[req.connection] = account;
        }
        GatewayBytes body;
        PutText(body, Utf8ToGbk(options.serverTitle));
        reply.send(201005, body);
    });
    gateway.on(401007, [options, state, &gateway](GatewayRequest& req, GatewayReply& reply) {
        std::string account;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // Without an accepted login this yields an empty account, and the reply is still sent.
            account = state->accounts[req.connection];
        }
        // Read per request, because port() is 0 until the gateway has started.
        const uint16_t port = options.gamePort != 0 ? options.gamePort : gateway.port();
        GatewayBytes body;
        Put32(body, uint32_t(options.ticket));
        PutText(body, Utf8ToGbk(options.gameHost));
        // Low byte first: port 8000 (0x1F40) goes out as 40 1F.
        body.push_back(uint8_t(port));
        body.push_back(uint8_t(port >> 8));
        PutText(body, Utf8ToGbk(account));
        reply.send(201008, body);
    });
    gateway.on(401002, [](GatewayRequest& req, GatewayReply& reply) {
        // The record's first slot (17 bytes) holds the account, zero-padded.
        const GatewayBytes& m = req.bytes;
        std::string account;
        for (size_t i = CBaseMessage::kHeaderLength; i < m.size() && i < CBaseMessage::kHeaderLength + 17 && m[i] != 0; ++i)
            account.push_back(char(m[i]));
        GatewayBytes body;
        PutText(body, account);
        reply.send(201001, body);
    });
}

}  // namespace zrtest
