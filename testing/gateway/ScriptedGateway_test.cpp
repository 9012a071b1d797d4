/*
 * Drives the gateway over real loopback sockets with a small client that uses the same frame
 * functions, then compares what the client received with what the gateway recorded, logged and
 * reported. The login request parser is tested on bytes alone, without a socket. The gateway works
 * on its own threads, so the socket tests wait with bounded polls and stop the gateway before
 * comparing the log.
 */
#include "testing/gateway/ScriptedGateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "net/FrameFormat.h"
#include "testing/gateway/LoginGatewayRules.h"

namespace {

using zrtest::GatewayBytes;
using zrtest::ScriptedGateway;

// A bare client socket: frames out with the client's encoder, frames in with its parser.
class RawClient {
public:
    // A failed connect is only noted; the test has to ask ok().
    explicit RawClient(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool ok() const { return m_ok; }

    void send(const GatewayBytes& message)
    {
        std::vector<uint8_t> scratch, frame;
        // A failed ASSERT returns from this helper only, not from the calling test.
        ASSERT_TRUE(zrnet::EncodeFrame(message.data(), uint32_t(message.size()), 2, m_counter, scratch, frame));
        // MSG_NOSIGNAL makes a write to a closed connection fail with an error instead of raising
        // SIGPIPE, which would kill the test process.
        ASSERT_EQ(::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
    }
    // Goes around the encoder, so a test can send a malformed frame.
    void sendRaw(const std::string& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // Next message, or an empty one on time-out / close (closed() tells which).
    GatewayBytes next(int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        for (;;) {
            const uint8_t* msg = nullptr;
            uint32_t len = 0, frameLen = 0;
            // Buffered bytes are tried before the socket: one recv may bring 201005 and 201007
            // together, and the second must not wait for more data.
            if (m_fill > 0 &&
                zrnet::ParseFrame(m_buf.data(), m_fill, m_dec, msg, len, frameLen) == zrnet::FrameParse::Message) {
                // Copied out before CompactBuffer changes the buffer that msg may point into.
                GatewayBytes out(msg, msg + len);
                m_fill = zrnet::CompactBuffer(m_buf.data(), m_fill, frameLen);
                return out;
            }
            // The time-out applies to each wait, so a message arriving in pieces can take longer
            // in total.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return {};
            const ssize_t n = ::recv(m_fd, m_buf.data() + m_fill, m_buf.size() - m_fill, 0);
            if (n <= 0) {
                // A receive error counts as closed too.
                m_closed = true;
                return {};
            }
            m_fill += uint32_t(n);
        }
    }
    bool closed() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_ok = false;
    bool m_closed = false;
    uint16_t m_counter = 0;
    std::vector<uint8_t> m_buf = std::vector<uint8_t>(zrnet::kReceiveBufferSize);
    std::vector<uint8_t> m_dec;
    uint32_t m_fill = 0;
};

int32_t IdOf(const GatewayBytes& m)
{
    // Too short gives 0, so a reply that never came shows up as 0 in a list of ids.
    return m.size() < 4 ? 0 : int32_t(uint32_t(m[0]) | uint32_t(m[1]) << 8 | uint32_t(m[2]) << 16 | uint32_t(m[3]) << 24);
}

TEST(ScriptedGateway, RulesAnswerFromTheRequestAndEveryMessageIsRecordedAndLoggedInOrder)
{
    // Before the gateway: its threads write here until it is stopped.
    std::vector<std::string> lines;
    std::mutex linesMutex;
    ScriptedGateway gw;
    gw.setLogHook([&](const std::string& l) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(l);
    });
    // Echo the request's first body value back, plus one more message.
    gw.on(401001, [](zrtest::GatewayRequest& req, zrtest::GatewayReply& reply) {
        const int32_t v = req.message.ReadInt32();
        CBaseMessage m(201005);
        // The first request carries 41 and is answered with 42 and a count of 1.
        m.WriteInt32(v + 1);
        m.WriteInt32(req.countOnConnection);
        reply.send(m).send(201007, {9});
    });
    gw.closeOn(401099);
    ASSERT_TRUE(gw.start());
    // Pushed before the client spoke: held back.
    RawClient c(gw.port());
    ASSERT_TRUE(c.ok());
    // connect() can return before the gateway's thread has registered the connection, and a push
    // to index 0 would then be refused.
    for (const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
         gw.connections() == 0 && std::chrono::steady_clock::now() < until;)
        ::usleep(5000);
    ASSERT_EQ(gw.connections(), 1);
    CBaseMessage early(201999);
    ASSERT_TRUE(gw.push(0, early));
    EXPECT_TRUE(c.next(150).empty());

    c.send(ScriptedGateway::MessageBytes(401001, 7, {41, 0, 0, 0}));
    // The rule's replies first, then the held message.
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(IdOf(c.next()));
    // The rule's steps are played in the round that read the request; the held push is picked up
    // at the start of the next one.
    EXPECT_EQ(ids, (std::vector<int32_t>{201005, 201007, 201999}));
    c.send(ScriptedGateway::MessageBytes(401001, 7, {1, 0, 0, 0}));
    const GatewayBytes second = c.next();
    // 12 header bytes and two 4-byte integers. Offset 12 is the low byte of 1 + 1, offset 16 that
    // of the count.
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second[12], 2);
    EXPECT_EQ(second[16], 2);  // second 401001 on this connection
    EXPECT_EQ(IdOf(c.next()), 201007);

    // An id without a rule: recorded, not answered.
    c.send(ScriptedGateway::MessageBytes(401555, 0, {}));
    EXPECT_TRUE(c.next(150).empty());
    c.send(ScriptedGateway::MessageBytes(401099, 0, {}));
    EXPECT_TRUE(c.next().empty());
    // next() is empty after a time-out as well, so this is what proves the close.
    EXPECT_TRUE(c.closed());

    EXPECT_EQ(gw.count(401001), 2);
    EXPECT_EQ(gw.count(401555), 1);
    zrtest::GatewayRecord last;
    ASSERT_TRUE(gw.last(401001, last));
    EXPECT_EQ(last.objectId, 7u);
    EXPECT_EQ(last.body(), (GatewayBytes{1, 0, 0, 0}));
    EXPECT_FALSE(gw.last(201005, last));  // only client messages
    const auto client = gw.clientMessages();
    // Two 401001, then 401555 and 401099; the gateway's own messages are left out.
    ASSERT_EQ(client.size(), 4u);
    EXPECT_EQ(client[3].id, 401099);
    for (const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
         gw.openConnections() > 0 && std::chrono::steady_clock::now() < until;)
        ::usleep(5000);
    EXPECT_EQ(gw.openConnections(), 0);
    EXPECT_FALSE(gw.push(0, early));
    // Must come before linesMutex is taken: stop() joins the threads, and one waiting for that
    // mutex inside the hook would never finish.
    gw.stop();
    std::lock_guard<std::mutex> lock(linesMutex);
    const std::vector<std::string> want{"client 401001", "peer 201005", "peer 201007", "peer 201999",
                                        "client 401001", "peer 201005", "peer 201007", "client 401555",
                                        "client 401099"};
    EXPECT_EQ(lines, want);
    EXPECT_TRUE(gw.errors().empty());
}

TEST(ScriptedGateway, BadFramesAndBadReplyMessagesAreReportedNotSent)
{
    struct Case {
        const char* name;
        // Built with an explicit length, because the bytes begin with zeros and a plain C string
        // would end at the first.
        std::string raw;  // bytes the client sends
    };
    // A frame length below the header and one over the largest frame.
    const std::vector<Case> cases{
        {"short length", std::string("\x00\x00\x03\x00\x00\x00\x00", 7)},
        {"huge length", std::string("\x00\x00\xff\xff\xff\x7f\x00", 7)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedGateway gw;
        ASSERT_TRUE(gw.start());
        RawClient c(gw.port());
        c.sendRaw(k.raw);
        EXPECT_TRUE(c.next().empty());
        EXPECT_TRUE(c.closed());
        // The gateway notes the error before it closes the socket, so it is there once the client
        // has seen the close. The ASSERT also guards the index below.
        ASSERT_FALSE(gw.errors().empty());
        EXPECT_NE(gw.errors()[0].find("hostile frame"), std::string::npos);
    }
    // A rule that builds a message without a header: an error, the connection stays.
    ScriptedGateway gw;
    // Two bytes cannot hold a header, so that step is dropped; the arrival of message 2 shows that
    // the later step still ran.
    gw.on(1, [](zrtest::GatewayRequest&, zrtest::GatewayReply& r) { r.send(GatewayBytes{1, 2}).send(2, {}); });
    ASSERT_TRUE(gw.start());
    RawClient c(gw.port());
    c.send(ScriptedGateway::MessageBytes(1, 0, {}));
    EXPECT_EQ(IdOf(c.next()), 2);
    ASSERT_EQ(gw.errors().size(), 1u);
    EXPECT_NE(gw.errors()[0].find("cannot be framed"), std::string::npos);
}

}  // namespace

TEST(LoginGatewayRules, LoginRequestReadsEveryFieldAndRefusesACutBody) {
    GatewayBytes body;
    // The body is put together by hand, so the parser is checked against a layout written out
    // separately.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) body.push_back(uint8_t(v >> (8 * i)));
    };
    auto text = [&](const std::string& s) {
        put32(uint32_t(s.size()));
        body.insert(body.end(), s.begin(), s.end());
    };
    put32(2);
    body.push_back(0);
    // The empty fourth text checks that a zero length is accepted and does not shift the fields
    // after it.
    for (const char* s : {"acc", "pw", "MID", "", "ctx", "code", "%7B%7D"}) text(s);
    put32(0);
    text("1.2.3.4");
    const GatewayBytes full = ScriptedGateway::MessageBytes(401001, 0, body);
    zrtest::LoginRequestFields f;
    ASSERT_TRUE(zrtest::ParseLoginRequest(full, f));
    EXPECT_EQ(f.kind, 2);
    EXPECT_EQ(f.account, "acc");
    EXPECT_EQ(f.password, "pw");
    EXPECT_EQ(f.verifyContext, "ctx");
    EXPECT_EQ(f.verifyCode, "code");
    EXPECT_EQ(f.extra, "%7B%7D");
    EXPECT_EQ(f.version, "1.2.3.4");
    // Every shorter prefix must fail, down to the empty message, because the version text runs to
    // the very last byte.
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_FALSE(zrtest::ParseLoginRequest(GatewayBytes(full.begin(), full.begin() + long(n)), f)) << n;
    // A length field larger than what follows.
    GatewayBytes huge = full;
    // Offset 17 is the low byte of the account's length: 3 becomes 255, while only 60 of the 81
    // bytes follow the length field.
    huge[12 + 5] = 0xff;
    EXPECT_FALSE(zrtest::ParseLoginRequest(huge, f));
}
