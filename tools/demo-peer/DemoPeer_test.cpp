// The demo peer against the client's own socket class and server-list reader.
#include "DemoPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoPeerItems.h"
#include "DemoPeerOptions.h"
#include "DemoScenario.h"
#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgEquip.h"
#include "messages/MsgChat.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "messages/MsgUpdate.h"
#include "net/CTCPClientSocket.h"
#include "net/NetTestSupport.h"
#include "settings/ZRSettings.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// this process's environment, including the password set for it.
extern char** environ;

using demopeer::DemoPeer;
using zrnettest::Bytes;
using zrnettest::RecordingOwner;

namespace {

// Every wait for the peer is bounded only by the hang guard, and so is the peer's life.
constexpr int kGuardMs = int(zrtest::kHangGuard.count());
// The peer's deadline is counted in whole seconds, and the division drops any remainder. The
// program test passes this value to --deadline-s, which accepts 1 to 86400, so the guard has to
// stay within that range.
constexpr int kGuardS = kGuardMs / 1000;

// Settings shared by the tests. The password is a text of its own so that a test can search the
// peer's lines for it. No ports are chosen here: tests ask the started peer which ones it got.
// Four connections leave room for the tests that hold two at a time.
demopeer::Options TestOptions() {
    demopeer::Options o;
    o.password = "pw-test-7";
    o.deadlineS = kGuardS;
    o.maxConnections = 4;
    return o;
}

// A client connection through the client's socket class.
struct Client {
    // Declared before the socket, because the socket holds a pointer to it: members are destroyed
    // in reverse order, so the socket goes first. For the same reason a Client must stay where it
    // is once connected.
    RecordingOwner owner;
    std::unique_ptr<CTCPClientSocket> socket = std::make_unique<CTCPClientSocket>();

    // A successful Connect is not enough; this also waits until the owner has recorded the 'c'
    // event. The other events used here are 'r' for a received message and 'd' for a lost
    // connection.
    bool connect(uint16_t port) {
        socket->SetOwner(&owner);
        socket->SetHost("127.0.0.1");
        socket->SetPort(port);
        return socket->Create() && socket->Connect(kGuardMs) && owner.WaitFor('c', 1, kGuardMs);
    }
    // Returns without waiting for an answer. Requests sent one after the other on a connection are
    // taken by the peer in that order, which several tests build on.
    bool send(const Bytes& m) { return socket->SendData(m.data(), uint32_t(m.size())); }
    // The n-th message received (from 1), header parsed.
    bool received(size_t n, CBaseMessage& out) {
        // n counts from 1, so 0 must not be passed: n - 1 is the index below. Waiting for n
        // messages first makes that index valid.
        if (!owner.WaitFor('r', n, kGuardMs)) return false;
        const Bytes b = owner.Of('r')[n - 1].bytes;
        out.Assign(b.data(), int32_t(b.size()));
        // Puts the read position behind the header, so a caller can read the first body field at
        // once.
        out.SetReadPos(CBaseMessage::kHeaderLength);
        return true;
    }
    // A snapshot of the ids received so far, in order of arrival. It does not wait, so callers
    // wait for the messages they need first.
    std::vector<int32_t> ids() {
        std::vector<int32_t> r;
        for (const auto& e : owner.Of('r')) {
            CBaseMessage m;
            m.Assign(e.bytes.data(), int32_t(e.bytes.size()));
            r.push_back(m.GetId());
        }
        return r;
    }
};

// Header and body without the frame around them. Sending through Client needs no more; the raw
// connection test wraps such bytes in a frame itself.
Bytes BytesOf(const CBaseMessage& m) { return Bytes(m.GetData(), m.GetData() + m.GetLength()); }

Bytes Empty(int32_t id) { return BytesOf(CBaseMessage(id)); }

// Fields must stay in this order and width, as the peer reads them one after another. Account and
// password go out in the client's GBK encoding. The kind is the number that the peer prints as
// "kind=2" in its login line.
Bytes LoginRequest(const std::string& account, const std::string& password, int32_t kind = 2) {
    CBaseMessage m(401001);
    m.WriteInt32(kind);
    m.WriteUInt8(0);
    m.WriteString(Utf8ToGbk(account));
    m.WriteString(Utf8ToGbk(password));
    m.WriteString("0123456789ABCDEF0123456789ABCDEF");
    m.WriteString("");
    m.WriteString("");
    m.WriteString("");
    m.WriteString("%7B%7D");
    m.WriteInt32(0);
    m.WriteString("1.0.0.0");
    return BytesOf(m);
}

// Serves the requests whose body is just a row of strings, such as account and role name for
// 501006. The texts are UTF-8 in the test and are converted on the way out.
Bytes WithText(int32_t id, const std::vector<std::string>& texts) {
    CBaseMessage m(id);
    for (const auto& t : texts) m.WriteString(Utf8ToGbk(t));
    return BytesOf(m);
}

// Moves the read position past the string, so calls have to follow the message's field order.
std::string ReadText(CBaseMessage& m) {
    std::string s;
    m.ReadString(s);
    return GbkToUtf8(s);
}

// Writes raw bytes on a plain loopback connection and tells whether the peer
// closes it (within the hang guard).
bool RawBytesGetClosed(uint16_t port, const std::string& bytes) {
    // Uses a plain socket rather than Client, because the bytes may break the framing that the
    // client's class would produce. A failed connect or a short send gives false, the same as a
    // peer that keeps the connection open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    bool closed = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
        pollfd p{fd, POLLIN, 0};
        char buf[256];
        // Replies that arrive first are read and thrown away. The timeout starts again with each
        // of them; when poll runs out with nothing to read, the connection counts as still open.
        while (::poll(&p, 1, kGuardMs) > 0) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative value a reset; either way the peer has ended
            // the connection.
            if (n <= 0) {
                closed = true;
                break;
            }
        }
    }
    ::close(fd);
    return closed;
}

// Looks for a part of a line in the lines printed so far. It does not wait, so the caller must
// first have seen something that comes after the line.
bool AnyLineHas(const DemoPeer& peer, const std::string& text) {
    for (const auto& l : peer.lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Fetches the edition list over HTTP and feeds the body to the client's own parser, so the peer's
// JSON is checked by the code that has to understand it.
TEST(DemoPeer, EditionListIsReadByTheClientsServerListReader) {
    DemoPeer peer(TestOptions(), nullptr);
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;
    httplib::Client http("127.0.0.1", peer.httpPort());
    auto res = http.Get("/api/server_list?edition_access_id=demo");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);

    ZRSettings settings;
    ASSERT_TRUE(settings.m_server.ParseServerList(res->body, &error)) << error;
    const EditionRecord& e = settings.m_server.m_edition;
    EXPECT_EQ(e.accessId, "demo");
    ASSERT_EQ(e.warZones.size(), 1u);
    ASSERT_EQ(e.warZones[0].games.size(), 1u);
    const GameServer& g = e.warZones[0].games[0];
    EXPECT_EQ(g.name, "演示服");
    EXPECT_EQ(g.address, "127.0.0.1");
    // The list must carry the login port the peer really listens on, since that is where the
    // client goes next.
    EXPECT_EQ(g.port, peer.loginPort());
    EXPECT_EQ(g.status, 2);
    EXPECT_TRUE(AnyLineHas(peer, "http GET /api/server_list edition_access_id=demo -> 200"));

    // Another edition id is not answered with a list.
    auto other = http.Get("/api/server_list?edition_access_id=other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

// Runs each row on a connection of its own, so a login made in one row cannot help the next. The
// server request 401007 is answered with 201008 after a good login and with 201011 otherwise, also
// after a failed attempt.
TEST(DemoPeer, LoginGatewayRules) {
    DemoPeer peer(TestOptions(), nullptr);
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;

    struct Row {
        const char* what;
        std::vector<Bytes> requests;
        std::vector<int32_t> replies;
    };
    Row rows[] = {
        {"right password, then server", {LoginRequest("demo", "pw-test-7"), Empty(401007)}, {201005, 201008}},
        {"wrong password", {LoginRequest("demo", "wrong")}, {201006}},
        {"other account", {LoginRequest("guest", "pw-test-7")}, {201006}},
        {"server before a login", {Empty(401007)}, {201011}},
        {"wrong then server", {LoginRequest("demo", "x"), Empty(401007)}, {201006, 201011}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        Client c;
        ASSERT_TRUE(c.connect(peer.loginPort()));
        for (const Bytes& m : row.requests) ASSERT_TRUE(c.send(m));
        // Waits for the expected number of replies before comparing ids, because ids() takes what
        // is there at that moment.
        ASSERT_TRUE(c.owner.WaitFor('r', row.replies.size(), kGuardMs));
        EXPECT_EQ(c.ids(), row.replies);
        CBaseMessage first;
        ASSERT_TRUE(c.received(1, first));
        if (first.GetId() == 201005) {
            EXPECT_EQ(ReadText(first), "演示服");
            CBaseMessage second;
            ASSERT_TRUE(c.received(2, second));
            // The fields of 201008 in order: a positive number, the host, the game port and the
            // account. The client uses the port to reach the second gateway.
            EXPECT_GT(second.ReadInt32(), 0);
            EXPECT_EQ(ReadText(second), "127.0.0.1");
            EXPECT_EQ(second.ReadUInt16(), peer.gamePort());
            EXPECT_EQ(ReadText(second), "demo");
        } else if (first.GetId() == 201006) {
            // A wrong password and an unknown account get the same code, so the reply does not
            // tell which of the two was wrong.
            EXPECT_EQ(first.ReadInt32(), -11);
        }
    }
    EXPECT_TRUE(AnyLineHas(peer, "demo-peer: login 401001 account=demo kind=2 -> 201005"));
    EXPECT_TRUE(AnyLineHas(peer, "demo-peer: login 401001 account=demo kind=2 -> 201006 -11"));
    // The login lines name the account and the kind, but the password must not show up in any
    // line, even after a successful login.
    for (const auto& l : peer.lines()) EXPECT_EQ(l.find("pw-test-7"), std::string::npos) << l;
}

TEST(DemoPeer, RegistrationRecordIsAnsweredWithItsAccount) {
    DemoPeer peer(TestOptions(), nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(c.connect(peer.loginPort()));
    CBaseMessage m(401002);
    // The record has a fixed size of 300 bytes. Zero filling matters: the copies below bring no
    // terminator, so the zeros after "newuser" end the account text.
    char record[300] = {};
    std::memcpy(record, "newuser", 7);
    // The second text starts at offset 17, behind the space for the account. It must not appear in
    // the peer's lines, which the last loop checks.
    std::memcpy(record + 17, "secret", 6);
    m.WriteBytes(record, sizeof record);
    ASSERT_TRUE(c.send(BytesOf(m)));
    CBaseMessage r;
    ASSERT_TRUE(c.received(1, r));
    EXPECT_EQ(r.GetId(), 201001);
    EXPECT_EQ(ReadText(r), "newuser");
    for (const auto& l : peer.lines()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

// Walks one connection through the role requests. The steps share the peer's role list, so each
// depends on what the earlier ones left behind, and their order cannot be changed freely.
TEST(DemoPeer, GameGatewayRoleRules) {
    // A scenario that sends nothing: only the gateway's replies are counted here.
    zrtest::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the peer reads it at start.
    std::ofstream(dir.path() + "/quiet.txt") << "scenario demo\nend\n";
    demopeer::Options o = TestOptions();
    o.scenarioFile = dir.path() + "/quiet.txt";
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(c.connect(peer.gamePort()));

    // Role requests before the connect request are not answered.
    ASSERT_TRUE(c.send(WithText(501003, {"demo"})));
    CBaseMessage connect(501001);
    connect.WriteString("demo");
    connect.WriteUInt8(0);
    ASSERT_TRUE(c.send(BytesOf(connect)));
    ASSERT_TRUE(c.owner.WaitFor('r', 3, kGuardMs));
    // One connect request brings three messages, ending with the role list 601002. The later
    // 501003 query brings the same three.
    EXPECT_EQ(c.ids(), (std::vector<int32_t>{601001, 601019, 601002}));
    CBaseMessage allow, list;
    ASSERT_TRUE(c.received(1, allow));
    EXPECT_EQ(allow.ReadUInt8(), 1);
    EXPECT_EQ(allow.ReadUInt8(), 1);
    EXPECT_EQ(allow.ReadUInt8(), 1);
    ASSERT_TRUE(c.received(3, list));
    // The list starts with the number of roles, then holds for each a byte, the name, a 32-bit
    // value, another byte and a 16-bit value.
    ASSERT_EQ(list.ReadInt32(), 1);
    EXPECT_EQ(list.ReadUInt8(), 1);
    EXPECT_EQ(ReadText(list), demopeer::DemoRole().name);
    EXPECT_EQ(list.ReadInt32(), 0);
    list.ReadUInt8();
    EXPECT_EQ(list.ReadUInt16(), 1);

    // Builds a create request with fixed account and third value; just the name, job and sex vary
    // between the steps.
    auto newRole = [](const std::string& name, int32_t job, int32_t sex) {
        CBaseMessage m(501004);
        m.WriteString("demo");
        m.WriteString(Utf8ToGbk(name));
        m.WriteInt32(9000);
        m.WriteInt32(job);
        m.WriteInt32(sex);
        return BytesOf(m);
    };
    struct Step {
        const char* what;
        Bytes request;
        int32_t reply;
        int32_t code;  // first i32 of the reply, or INT32_MIN when it has none
    };
    // After "create" the account holds two roles, and the next valid request gets code 3. The bad
    // job and the long name are also sent with two roles present, yet get 5 and 0, so those checks
    // come before the count. The long name has nine characters, 18 bytes in GBK. Deleting then
    // moves "法师甲" to the deleted list, from which it can be restored once.
    Step steps[] = {
        {"create", newRole("法师甲", 1, 1), 601004, INT32_MIN},
        {"third role", newRole("道士乙", 2, 0), 601005, 3},
        {"bad job", newRole("道士乙", 7, 0), 601005, 5},
        {"name too long", newRole("一二三四五六七八九", 1, 0), 601005, 0},
        {"delete", WithText(501005, {"法师甲"}), 601006, INT32_MIN},
        {"delete unknown", WithText(501005, {"无名"}), 601007, INT32_MIN},
        {"deleted list", Empty(501008), 601010, 1},
        {"restore", WithText(501009, {"法师甲"}), 601011, 1},
        {"restore again", WithText(501009, {"法师甲"}), 601011, 0},
        {"start", WithText(501006, {"demo", "法师甲"}), 601008, INT32_MIN},
        {"start unknown", WithText(501006, {"demo", "无名"}), 601009, INT32_MIN},
        {"query", WithText(501003, {"demo"}), 601001, 0},
    };
    // Counts the replies taken so far; the connect request brought three.
    size_t seen = 3;
    for (Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(c.send(s.request));
        ASSERT_TRUE(c.owner.WaitFor('r', seen + 1, kGuardMs));
        CBaseMessage r;
        ASSERT_TRUE(c.received(seen + 1, r));
        EXPECT_EQ(r.GetId(), s.reply);
        // 601001 starts with single bytes, as read above, and not with a 32-bit code, so its first
        // field is left out of this comparison.
        if (s.code != INT32_MIN && s.reply != 601001) {
            EXPECT_EQ(r.ReadInt32(), s.code);
        }
        // The query counts for three messages and the other steps for one. With eleven single
        // replies the total is 3 + 11 + 3 = 17, so message 17 is the last role list.
        seen += s.reply == 601001 ? 3 : 1;
        ASSERT_TRUE(c.owner.WaitFor('r', seen, kGuardMs));
    }
    // The list after the restore holds both roles.
    CBaseMessage last;
    ASSERT_TRUE(c.received(seen, last));
    EXPECT_EQ(last.GetId(), 601002);
    EXPECT_EQ(last.ReadInt32(), 2);
    // The peer's own list has to agree with the one it sent: the built-in role and the restored
    // one.
    EXPECT_EQ(peer.roles().size(), 2u);

    CBaseMessage cancel(501011);
    cancel.WriteUInt64(10001);
    ASSERT_TRUE(c.send(BytesOf(cancel)));
    CBaseMessage cancelled;
    ASSERT_TRUE(c.received(seen + 1, cancelled));
    EXPECT_EQ(cancelled.GetId(), 601017);

    // 501010 ends the connection.
    ASSERT_TRUE(c.send(Empty(501010)));
    EXPECT_TRUE(c.owner.WaitFor('d', 1, kGuardMs));
    EXPECT_TRUE(AnyLineHas(peer, "demo-peer: game 501010 -> close"));
}

// The game port also answers the resource server's messages: the ids 2101001 to 2101003 get
// 2102001 to 2102003.
TEST(DemoPeer, ResourceLoginOnTheGamePort) {
    DemoPeer peer(TestOptions(), nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(c.connect(peer.gamePort()));
    CMSG_CLIENT_US_PASSWORD password;
    password.m_strPassword = "123456789";
    CBaseMessage login(2101001);
    password.Write(login);
    CMSG_CLIENT_US_LIST list;
    CBaseMessage listRequest(2101002);
    list.Write(listRequest);
    CMSG_CLIENT_US_FILE_DATA files;
    // Asks for the same file twice under different job ids. Getting 5 and 9 back in this order
    // shows that the entries are answered one by one and are not merged by name.
    for (uint32_t job : {5u, 9u}) {
        FileRequestEntry e;
        e.name = "Maps/a.map";
        e.jobId = job;
        files.m_vecEntries.push_back(e);
    }
    CBaseMessage fileRequest(2101003);
    files.Write(fileRequest);
    // The three requests go out without waiting in between; the replies must still come in request
    // order.
    ASSERT_TRUE(c.send(BytesOf(login)) && c.send(BytesOf(listRequest)) && c.send(BytesOf(fileRequest)));
    ASSERT_TRUE(c.owner.WaitFor('r', 3, kGuardMs));
    EXPECT_EQ(c.ids(), (std::vector<int32_t>{2102001, 2102002, 2102003}));

    CBaseMessage m;
    ASSERT_TRUE(c.received(1, m));
    CMSG_MS_UPDATE_PASSWORD pr;
    pr.Read(m);
    EXPECT_EQ(pr.m_nCode, 1);
    ASSERT_TRUE(c.received(2, m));
    CMSG_MS_UPDATE_LIST_DATA lr;
    lr.Read(m);
    EXPECT_EQ(lr.m_nCode, 0);
    ASSERT_TRUE(c.received(3, m));
    CMSG_MS_UPDATE_FILE_DATA fr;
    fr.Read(m);
    ASSERT_EQ(fr.m_vecEntries.size(), 2u);
    EXPECT_EQ(fr.m_vecEntries[0].code, 0);
    EXPECT_EQ(fr.m_vecEntries[0].jobId, 5u);
    EXPECT_EQ(fr.m_vecEntries[1].jobId, 9u);
}

// Sends broken input on raw connections and checks that the peer closes those and goes on serving
// others, both a new client and one that was connected before.
TEST(DemoPeer, HostileInputClosesOnlyThatConnection) {
    DemoPeer peer(TestOptions(), nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    struct Row {
        const char* what;
        // A pointer to the member function that gives the port, so a row can name the gateway it
        // aims at while the number is looked up on the running peer.
        uint16_t (DemoPeer::*port)() const;
        std::string bytes;
    };
    // A length field beyond any frame; a message shorter than its header; a
    // string length far beyond the stream's limit.
    CBaseMessage hugeString(401001);
    // The header and the first two fields are well formed; the string then claims 0x7FFFFFF0 bytes
    // and none follow. The frame is valid, so the failure happens while the message is read.
    hugeString.WriteInt32(2);
    hugeString.WriteUInt8(0);
    hugeString.WriteInt32(0x7FFFFFF0);
    const Bytes hugeBytes = BytesOf(hugeString);
    Row rows[] = {
        {"length field", &DemoPeer::loginPort, zrnettest::RawServerFrame(0x7FFFFFFF, Bytes(8, 1))},
        {"short message", &DemoPeer::gamePort, zrnettest::ServerFrame(Bytes{1, 2, 3})},
        {"huge string", &DemoPeer::loginPort, zrnettest::ServerFrame(hugeBytes)},
    };
    Client keeper;  // stays connected through all of it
    ASSERT_TRUE(keeper.connect(peer.loginPort()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(RawBytesGetClosed((peer.*row.port)(), row.bytes));
        // The next client is served.
        Client next;
        // The peer limits connections to four; keeper and this client are the two the test holds
        // here.
        ASSERT_TRUE(next.connect(peer.loginPort()));
        ASSERT_TRUE(next.send(LoginRequest("demo", "pw-test-7")));
        ASSERT_TRUE(next.owner.WaitFor('r', 1, kGuardMs));
        EXPECT_EQ(next.ids()[0], 201005);
    }
    // The connection opened before the broken input still gets its login answered and has recorded
    // no disconnect.
    ASSERT_TRUE(keeper.send(LoginRequest("demo", "pw-test-7")));
    ASSERT_TRUE(keeper.owner.WaitFor('r', 1, kGuardMs));
    EXPECT_EQ(keeper.owner.Count('d'), 0u);
    // A bad length is reported as a hostile frame, while a valid frame with bad contents is
    // reported as an unreadable message.
    EXPECT_TRUE(AnyLineHas(peer, "closed: hostile frame"));
    EXPECT_TRUE(AnyLineHas(peer, "closed: unreadable message"));
}

// With a limit of one, a second client can still connect at the TCP level, but the peer then
// closes it and prints the reason.
TEST(DemoPeer, ConnectionsBeyondTheLimitAreRefused) {
    demopeer::Options o = TestOptions();
    o.maxConnections = 1;
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client first;
    ASSERT_TRUE(first.connect(peer.loginPort()));
    ASSERT_TRUE(first.send(LoginRequest("demo", "x")));
    // Waiting for this reply makes sure the first connection is counted before the second arrives.
    // The login is refused, which does not matter: any reply proves the point.
    ASSERT_TRUE(first.owner.WaitFor('r', 1, kGuardMs));  // the first is being served
    Client second;
    ASSERT_TRUE(second.connect(peer.loginPort()));
    EXPECT_TRUE(second.owner.WaitFor('d', 1, kGuardMs));
    EXPECT_TRUE(AnyLineHas(peer, "refused: too many connections"));
}

// Parses argument lists without starting a peer. Each row gives the expected result and the exact
// error text, which stays empty on success. The ranges are tested just outside their ends, such as
// 65536 and -1 for a port.
TEST(DemoPeer, CommandLine) {
    struct Row {
        std::vector<std::string> args;
        bool ok;
        std::string error;
    };
    // Rows 1 and 10 are parsed again by index further down, so a new row belongs at the end.
    const Row rows[] = {
        {{}, true, ""},
        {{"--http-port", "0", "--login-port", "7001", "--game-port", "65535", "--ready-file", "/tmp/r.json",
          "--account", "abc", "--deadline-s", "60", "--max-connections", "8"},
         true,
         ""},
        {{"--login-port", "65536"}, false, "bad value for --login-port: 65536 (0 to 65535)"},
        {{"--login-port", "-1"}, false, "bad value for --login-port: -1 (0 to 65535)"},
        {{"--deadline-s", "0"}, false, "bad value for --deadline-s: 0 (1 to 86400)"},
        {{"--max-connections", "99999999999"}, false, "bad value for --max-connections: 99999999999 (1 to 256)"},
        {{"--game-port"}, false, "missing value for --game-port"},
        {{"--password", "x"}, false, "unknown option: --password"},
        {{"--account", ""}, false, "--account needs 1 to 16 bytes"},
        {{"--ready-file", ""}, false, "empty value for --ready-file"},
        {{"--scenario-file", "/tmp/s.txt", "--scenario", "other", "--map-change-s", "0", "--drop-after-s", "60"},
         true,
         ""},
        {{"--map-change-s", "-3"}, false, "bad value for --map-change-s: -3 (0 to 86400)"},
        {{"--drop-after-s", "86401"}, false, "bad value for --drop-after-s: 86401 (0 to 86400)"},
        {{"--scenario", ""}, false, "--scenario needs a name of 1 to 64 bytes"},
        {{"--scenario-file", ""}, false, "empty value for --scenario-file"},
    };
    for (const Row& row : rows) {
        demopeer::CommandLine cmd;
        std::string error;
        // The error string is new for each row, so text from an earlier failure cannot leak into
        // the comparison below.
        EXPECT_EQ(demopeer::ParseCommandLine(row.args, cmd, error), row.ok) << error;
        EXPECT_EQ(error, row.error);
    }
    demopeer::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(demopeer::ParseCommandLine(rows[1].args, cmd, error));
    // Port 0 is a valid choice and is kept as 0 in the options.
    EXPECT_EQ(cmd.options.httpPort, 0);
    EXPECT_EQ(cmd.options.loginPort, 7001);
    EXPECT_EQ(cmd.options.gamePort, 65535);
    EXPECT_EQ(cmd.readyFile, "/tmp/r.json");
    EXPECT_EQ(cmd.options.account, "abc");
    EXPECT_EQ(cmd.options.deadlineS, 60);
    EXPECT_EQ(cmd.options.maxConnections, 8);
    // The play's defaults: scenario "demo", the map change after 20 s, no drop.
    EXPECT_EQ(cmd.options.scenarioName, "demo");
    EXPECT_EQ(cmd.options.mapChangeMs, 20000);
    EXPECT_EQ(cmd.options.dropAfterMs, 0);
    demopeer::CommandLine play;
    ASSERT_TRUE(demopeer::ParseCommandLine(rows[10].args, play, error));
    EXPECT_EQ(play.options.scenarioFile, "/tmp/s.txt");
    EXPECT_EQ(play.options.scenarioName, "other");
    EXPECT_EQ(play.options.mapChangeMs, 0);
    // Options in seconds are stored in milliseconds: 60 becomes 60000. A map change of 0 stays 0,
    // the value other tests use to leave the map change out.
    EXPECT_EQ(play.options.dropAfterMs, 60000);
}

// Compares the whole JSON text, so the order of keys and the absence of spaces are fixed too. The
// program test below finds its ports in the same kind of text.
TEST(DemoPeer, ReadyJsonNamesTheThreePorts) {
    DemoPeer peer(TestOptions(), nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    const std::string json = peer.readyJson();
    EXPECT_EQ(json, "{\"game\":" + std::to_string(peer.gamePort()) + ",\"http\":" + std::to_string(peer.httpPort()) +
                        ",\"login\":" + std::to_string(peer.loginPort()) + "}");
    // A taken port is reported, and nothing stays listening.
    demopeer::Options o = TestOptions();
    // Asks for the port the first peer still holds, so the second start has to fail and name that
    // port.
    o.loginPort = peer.loginPort();
    DemoPeer second(o, nullptr);
    std::string error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(peer.loginPort())), std::string::npos);
}

// The program itself: ready file, exchange lines on stdout, a clean end on SIGTERM.
TEST(DemoPeerProgram, ReadyFileLinesAndCleanSignalEnd) {
    zrtest::TempDir dir;
    const std::string ready = dir.path() + "/ready.json";
    const std::string out = dir.path() + "/out.txt";
    // The path comes from a macro that the build has to define.
    const std::string program = ZR_DEMO_PEER_PATH;
    std::vector<std::string> args = {program, "--ready-file", ready, "--deadline-s", std::to_string(kGuardS)};
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done. posix_spawn needs the null pointer at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output, descriptor 1, to a file that can be read after it has
    // ended.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::setenv("ZR_DEMO_PASSWORD", "pw-from-env-3", 1);
    pid_t pid = -1;
    // The child copies the environment at this call, so the password is set just before and
    // removed right after, which keeps it away from later tests. On the command line --password
    // would be refused as unknown.
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    ::unsetenv("ZR_DEMO_PASSWORD");
    posix_spawn_file_actions_destroy(&actions);

    // Waits for the ready file (written whole, by a rename).
    std::string json;
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    // The file does not exist until the child is listening, so a failed open just leaves json
    // empty and the loop tries again after 10 ms.
    while (json.empty() && std::chrono::steady_clock::now() < until) {
        std::ifstream in(ready);
        std::getline(in, json);
        if (json.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(json.empty());
    // Finds the key and skips the key's length plus 3 characters, the two quotes and the colon: 8
    // for "login". atoi stops at the comma or brace. A missing key gives 0, which the checks below
    // reject.
    auto portOf = [&](const std::string& key) {
        const size_t at = json.find("\"" + key + "\":");
        return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + key.size() + 3);
    };
    const int login = portOf("login");
    ASSERT_GT(login, 0);
    ASSERT_GT(portOf("http"), 0);
    ASSERT_GT(portOf("game"), 0);

    // The password comes from the setting, not the built-in default.
    Client c;
    ASSERT_TRUE(c.connect(uint16_t(login)));
    ASSERT_TRUE(c.send(LoginRequest("demo", "pw-from-env-3")));
    ASSERT_TRUE(c.owner.WaitFor('r', 1, kGuardMs));
    EXPECT_EQ(c.ids()[0], 201005);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    // Waits without a timeout of its own; the deadline passed to the child bounds the wait should
    // the signal not end it.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // True when the program ended by itself. Had the signal killed it, the status would say so and
    // this would fail.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The program removes its ready file when it ends, so a later reader does not find ports that
    // are no longer served.
    EXPECT_FALSE(std::filesystem::exists(ready));
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("demo-peer: listening on 127.0.0.1 http="), std::string::npos) << text;
    EXPECT_NE(text.find("demo-peer: login 401001 account=demo kind=2 -> 201005"), std::string::npos) << text;
    EXPECT_NE(text.find("demo-peer: stopped by SIGTERM"), std::string::npos) << text;
    // Neither the password from the environment nor the built-in default may be printed.
    EXPECT_EQ(text.find("pw-from-env-3"), std::string::npos);
    EXPECT_EQ(text.find(demoaccount::kDefaultPassword), std::string::npos);
}

// ---------------------------------------------------------------------------
// The map server's play after 601008

namespace {

// A client that connects to the game port and enters the game with the demo
// role; `entered` is taken just before the enter request goes out, so nothing
// the peer times from its arrival can come earlier.
bool EnterGame(Client& c, uint16_t port, std::chrono::steady_clock::time_point* entered = nullptr) {
    // Leaves four messages received: the three connect replies and 601008. So in the tests below
    // the play starts at message 5, or at ids.begin() + 4.
    if (!c.connect(port)) return false;
    CBaseMessage connect(501001);
    connect.WriteString("demo");
    connect.WriteUInt8(0);
    if (!c.send(BytesOf(connect)) || !c.owner.WaitFor('r', 3, kGuardMs)) return false;
    if (entered) *entered = std::chrono::steady_clock::now();
    return c.send(WithText(501006, {"demo", demopeer::DemoRole().name})) && c.owner.WaitFor('r', 4, kGuardMs);
}

// Waits until the client received a message of this id (the n-th of it).
bool WaitForId(Client& c, int32_t id, size_t n = 1, int timeoutMs = kGuardMs) {
    // One fixed end time covers the whole wait, however many other messages arrive meanwhile. A
    // false result is also used on purpose, with a short timeout, to show that a message has not
    // come.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (size_t seen = 1;; ++seen) {
        // Waits for one message more each round, then scans the whole list again. The remaining
        // time is held at 0 or above, so messages already received are still looked at after the
        // end time.
        if (!c.owner.WaitFor('r', seen, int(std::max<int64_t>(
                                            0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   until - std::chrono::steady_clock::now())
                                                   .count()))))
            return false;
        const std::vector<int32_t> ids = c.ids();
        if (size_t(std::count(ids.begin(), ids.end(), id)) >= n) return true;
    }
}

// The receive time of the n-th message of this id.
std::chrono::steady_clock::time_point ReceivedAt(Client& c, int32_t id, size_t n = 1) {
    // Returns the clock's zero point when there is no such message, so callers wait for the id
    // first.
    size_t seen = 0;
    for (const auto& e : c.owner.Of('r')) {
        CBaseMessage m;
        m.Assign(e.bytes.data(), int32_t(e.bytes.size()));
        if (m.GetId() == id && ++seen == n) return e.at;
    }
    return {};
}

// The lines `want` appear in this order among the peer's lines.
void ExpectLinesInOrder(const DemoPeer& peer, const std::vector<std::string>& want) {
    // Other lines may stand between the wanted ones, but a wanted line has to match completely.
    // The lines are read once, so the caller must wait for the last one before calling.
    const std::vector<std::string> lines = peer.lines();
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < lines.size() && lines[at] != w) ++at;
        EXPECT_LT(at, lines.size()) << "not seen in order: " << w << "\n" << ::testing::PrintToString(lines);
        // Steps past the match, so the same text wanted twice needs two lines. After a miss the
        // position stays at the end and the remaining texts fail as well.
        if (at < lines.size()) ++at;
    }
}

Bytes Ping(int64_t stamp) {
    // The server time sent is a plain 5, so a reply holding a real time shows that the peer filled
    // in its own.
    CMSG_CLIENT_PING ping;
    ping.m_nClientStamp = stamp;
    ping.m_nServerTime = 5;
    CBaseMessage m(500001);
    ping.Write(m);
    return BytesOf(m);
}

}  // namespace

// The play runs on a clock the test moves, so the client's requests fall
// between the enter phase and the map change however slow the machine is.
TEST(DemoPeerPlay, EnterPlaysTheScenarioPongsAndChangesTheMap) {
    demopeer::Options o = TestOptions();
    o.mapChangeMs = 1800;
    // The test writes this while the peer reads it, hence the atomic. The lambda shares ownership,
    // so the value lives as long as any copy of the options.
    auto playMs = std::make_shared<std::atomic<int64_t>>(0);
    o.playClockMs = [playMs] { return playMs->load(); };
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(EnterGame(c, peer.gamePort()));
    // The enter phase waits a second for the client's game scene.
    playMs->store(999);
    EXPECT_FALSE(WaitForId(c, 1703011, 1, 200));
    playMs->store(1000);
    // Ten messages: three connect replies, 601008 and the six of the log-on.
    ASSERT_TRUE(c.owner.WaitFor('r', 10, kGuardMs));
    std::vector<int32_t> ids = c.ids();
    // The player's abilities with the log-on.
    EXPECT_EQ(std::vector<int32_t>(ids.begin() + 3, ids.begin() + 10),
              (std::vector<int32_t>{601008, 1703011, 1703010, 1703250, 1703251, 1703252, 1703012}));
    CBaseMessage newMap;
    // Message 4 is 601008, so message 5 is the map message 1703011.
    ASSERT_TRUE(c.received(5, newMap));
    CMSG_MS_CHANGEMAP map;
    map.Read(newMap);
    EXPECT_EQ(map.m_strMapName, "demo");

    // The client's log-on requests and a ping; the ping is answered with its stamp.
    CBaseMessage range(1602013);
    range.WriteUInt16(10);
    range.WriteUInt16(9);
    ASSERT_TRUE(c.send(BytesOf(range)));
    ASSERT_TRUE(c.send(Ping(4242)));
    ASSERT_TRUE(WaitForId(c, 600001));
    CBaseMessage pongMsg;
    ids = c.ids();
    // find gives an index from 0 while received counts from 1, hence the + 1.
    ASSERT_TRUE(c.received(size_t(std::find(ids.begin(), ids.end(), 600001) - ids.begin()) + 1, pongMsg));
    CMSG_CLIENT_PING pong;
    pong.Read(pongMsg);
    EXPECT_EQ(pong.m_nClientStamp, 4242);
    EXPECT_GT(pong.m_nServerTime, 1600000000000u);  // wall-clock milliseconds

    // The mini-map the client asks for: the number of the map it stands on.
    auto miniMapNumber = [&](size_t n) {
        EXPECT_TRUE(c.send(BytesOf(CBaseMessage(1602077))));
        if (!WaitForId(c, 1703135, n)) return int16_t(-1);
        const std::vector<int32_t> all = c.ids();
        size_t at = 0, seen = 0;
        for (size_t i = 0; i < all.size() && seen < n; ++i)
            if (all[i] == 1703135) at = i + 1, ++seen;
        CBaseMessage answer;
        if (!c.received(at, answer)) return int16_t(-1);
        return answer.ReadInt16();
    };
    EXPECT_EQ(miniMapNumber(1), demopeer::kDemoMiniMap);
    EXPECT_TRUE(AnyLineHas(peer, "peer 1703135 1"));

    // The map change: the clearing, "demo2" and a new log-on, not before its time.
    playMs->store(1799);
    EXPECT_FALSE(WaitForId(c, 1703069, 1, 200));
    playMs->store(1800);
    // The log-on message 1703010 came once on entering; its second arrival marks the new map.
    ASSERT_TRUE(WaitForId(c, 1703010, 2));
    CBaseMessage demo2;
    ids = c.ids();
    const size_t second = size_t(std::find(ids.begin() + 5, ids.end(), 1703070) - ids.begin()) + 1;
    ASSERT_TRUE(c.received(second, demo2));
    CMSG_MS_CHANGEMAP map2;
    map2.Read(demo2);
    EXPECT_EQ(map2.m_strMapName, "demo2");
    ExpectLinesInOrder(peer, {"peer 1703011 demo", "peer 1703010", "peer 1703250", "peer 1703251", "peer 1703252",
                              "client 1602013", "client 500001", "peer 600001", "peer 1703069",
                              "peer 1703070 demo2", "peer 1703010"});
    ASSERT_TRUE(WaitForId(c, 1703012, 2));
    // The same request now gets the second map's number, so the peer's idea of the current map
    // moved with the change.
    EXPECT_EQ(miniMapNumber(2), demopeer::kDemoMiniMap2);
    // The containers, the two ground items and the count change come before the map change.
    ExpectLinesInOrder(peer, {"peer 1703252", "peer 1703020", "demo-peer: bag 1703020 items=4", "peer 1703021",
                              "peer 1703198", "peer 1703056 金币\\N250",
                              std::string("peer 1703056 ") + demopeer::kDemoRareGroundItem, "peer 1703236 1001",
                              "peer 1703070 demo2"});
    // The map change is played once.
    playMs->store(60000);
    // Not expected to succeed: it gives the peer 400 ms to send something more. The counts below
    // then show that neither map message was repeated.
    c.owner.WaitFor('r', 100, 400);
    ids = c.ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1703011), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1703070), 1);
}

// On a clock the test moves: the reconnection comes between the drop and the
// map change however slow the machine is.
TEST(DemoPeerPlay, DropHappensOnceAndAReconnectionCarriesThePlayOn) {
    demopeer::Options o = TestOptions();
    o.dropAfterMs = 1300;  // after the enter phase (a second after 601008)
    o.mapChangeMs = 1800;
    auto playMs = std::make_shared<std::atomic<int64_t>>(0);
    o.playClockMs = [playMs] { return playMs->load(); };
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client first;
    ASSERT_TRUE(EnterGame(first, peer.gamePort()));
    playMs->store(1000);
    ASSERT_TRUE(WaitForId(first, 1703011));
    // The clock stands one millisecond before the drop, and the link has to stay up for the 200 ms
    // of real time waited here.
    playMs->store(1299);
    EXPECT_FALSE(first.owner.WaitFor('d', 1, 200));
    playMs->store(1300);
    ASSERT_TRUE(first.owner.WaitFor('d', 1, kGuardMs));
    ASSERT_TRUE(AnyLineHas(peer, "dropped"));

    // The client comes back with 1602002 alone; the map change follows on the new link.
    Client again;
    ASSERT_TRUE(again.connect(peer.gamePort()));
    CMSG_CLIENT_RECONNECT reconnect;
    reconnect.m_strAccount = "demo";
    reconnect.m_strRoleName = Utf8ToGbk(demopeer::DemoRole().name);
    reconnect.m_nGatewayNumber = 3;
    CBaseMessage m(1602002);
    reconnect.Write(m);
    ASSERT_TRUE(again.send(BytesOf(m)));
    // The clock may move on only after the peer has taken the reconnect request; otherwise the map
    // change could fall due with no link to carry it.
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (!AnyLineHas(peer, "client 1602002") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    playMs->store(1800);
    ASSERT_TRUE(WaitForId(again, 1703012));
    std::vector<int32_t> ids = again.ids();
    // Exactly four messages: the map change and its log-on. The gateway replies and the enter
    // phase are not sent again.
    EXPECT_EQ(ids, (std::vector<int32_t>{1703069, 1703070, 1703010, 1703012}));
    CBaseMessage demo2;
    ASSERT_TRUE(again.received(2, demo2));
    CMSG_MS_CHANGEMAP map;
    map.Read(demo2);
    EXPECT_EQ(map.m_strMapName, "demo2");
    // Not dropped a second time: the link still answers pings past the drop time.
    ASSERT_TRUE(again.send(Ping(7)));
    ASSERT_TRUE(WaitForId(again, 600001));
    EXPECT_EQ(again.owner.Count('d'), 0u);
    ExpectLinesInOrder(peer, {"peer 1703011 demo", "peer 1703010", "client 1602002", "peer 1703070 demo2"});
    // The reconnection's account and role texts are not printed.
    for (const std::string& line : peer.lines())
        if (line.find("1602002") != std::string::npos) EXPECT_EQ(line, "client 1602002");
}

// Puts two scenarios into one file and asks for the second. The messages after 601008 must be
// exactly its two, with nothing from the first.
TEST(DemoPeerPlay, ScenarioChosenByNameFromAFile) {
    zrtest::TempDir dir;
    const std::string file = dir.path() + "/scenarios.txt";
    std::ofstream(file) << "scenario first\nphase enter\n0 1703250\nend\n"
                           "scenario second\nphase enter\n100 1703011 map=other\n150 1703252 valid=1\nend\n";
    demopeer::Options o = TestOptions();
    o.scenarioFile = file;
    o.scenarioName = "second";
    // No map change, so the list of ids can be compared to its end without later messages in it.
    o.mapChangeMs = 0;
    DemoPeer peer(o, nullptr);
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;
    Client c;
    std::chrono::steady_clock::time_point entered;
    ASSERT_TRUE(EnterGame(c, peer.gamePort(), &entered));
    ASSERT_TRUE(WaitForId(c, 1703252));
    const std::vector<int32_t> ids = c.ids();
    EXPECT_EQ(std::vector<int32_t>(ids.begin() + 3, ids.end()), (std::vector<int32_t>{601008, 1703011, 1703252}));
    // Each step's delay counts from the step before it.
    EXPECT_GE(ReceivedAt(c, 1703011) - entered, std::chrono::milliseconds(100));
    // Delays add up: 100 ms for the first step and 150 ms more for the second make 250 ms. The
    // start was taken before the enter request left, so the measured time cannot be shorter than
    // the peer's.
    EXPECT_GE(ReceivedAt(c, 1703252) - entered, std::chrono::milliseconds(250));
    EXPECT_TRUE(AnyLineHas(peer, "peer 1703011 other"));
    EXPECT_FALSE(AnyLineHas(peer, "peer 1703250"));
}

// Each bag list sent is followed by the peer's bag line with the number of
// entries it carried; the other lists are not.
TEST(DemoPeerPlay, BagListPrintsItsItemCount) {
    zrtest::TempDir dir;
    const std::string file = dir.path() + "/bags.txt";
    // The first number of an item is its id and the last its slot: 1002:100:1:6 is read back below
    // as id 1002 in slot 6. The third list is empty on purpose and must still print a count of 0.
    std::ofstream(file) << "scenario bags\nphase enter\n"
                           "0 1703020 sort=1 items=1001:104:5:0,1002:100:1:6,1003:101:1:7\n"
                           "0 1703021 items=2001:107:500:0\n"
                           "0 1703020 items=\"\"\n"
                           "end\n";
    demopeer::Options o = TestOptions();
    o.scenarioFile = file;
    o.scenarioName = "bags";
    o.mapChangeMs = 0;
    DemoPeer peer(o, nullptr);
    std::string error;
    ASSERT_TRUE(peer.start(&error)) << error;
    Client c;
    ASSERT_TRUE(EnterGame(c, peer.gamePort(), nullptr));
    ASSERT_TRUE(WaitForId(c, 1703020, 2));
    const std::vector<int32_t> ids = c.ids();
    ASSERT_EQ(std::vector<int32_t>(ids.begin() + 3, ids.end()),
              (std::vector<int32_t>{601008, 1703020, 1703021, 1703020}));
    // What the client got is the list the line counts.
    CBaseMessage first;
    // Message 5 is the first of the play, after three connect replies and 601008.
    ASSERT_TRUE(c.received(5, first));
    CMSG_MS_ITEMS bag;
    bag.Read(first);
    EXPECT_EQ(bag.m_bySort, 1);
    ASSERT_EQ(bag.m_vecItems.size(), 3u);
    EXPECT_EQ(bag.m_vecItems[1].m_data.m_nGuid, 1002u);
    EXPECT_EQ(bag.m_vecItems[1].m_bySlot, 6);

    const std::vector<std::string> lines = peer.lines();
    std::vector<std::string> play;
    // Keeps the item list messages and the bag lines, and drops what the gateway printed before.
    // The exact comparison then shows that 1703021 has no bag line after it.
    for (const std::string& l : lines)
        if (l.rfind("peer 17030", 0) == 0 || l.rfind("demo-peer: bag", 0) == 0) play.push_back(l);
    EXPECT_EQ(play, (std::vector<std::string>{"peer 1703020", "demo-peer: bag 1703020 items=3", "peer 1703021",
                                              "peer 1703020", "demo-peer: bag 1703020 items=0"}));
}

// A scenario that cannot be used has to stop the start, with a text that names the cause: a line
// and field, an unreadable file, or an unknown name with the names there are.
TEST(DemoPeerPlay, BadScenarioStopsTheStartWithAClearError) {
    zrtest::TempDir dir;
    const std::string bad = dir.path() + "/bad.txt";
    std::ofstream(bad) << "scenario demo\nphase enter\n0 1703011 colour=red\nend\n";
    const std::string good = dir.path() + "/good.txt";
    std::ofstream(good) << "scenario a\nend\nscenario b\nend\n";
    struct Row {
        std::string file, name, error;
    };
    const Row rows[] = {
        {bad, "demo", bad + ": line 3: unknown field 'colour' for 1703011"},
        {dir.path() + "/none.txt", "demo", "cannot read the scenario file " + dir.path() + "/none.txt"},
        {good, "c", "no scenario named 'c' in " + good + " (it has: a b)"},
        {"", "other", "no scenario named 'other' in the built-in scenarios (it has: demo social script-api)"},
    };
    for (const Row& row : rows) {
        demopeer::Options o = TestOptions();
        o.scenarioFile = row.file;
        o.scenarioName = row.name;
        DemoPeer peer(o, nullptr);
        std::string error;
        EXPECT_FALSE(peer.start(&error));
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(peer.gamePort(), 0);  // nothing listens
    }
}

// A reconnection to a peer that saw no entry: the play is timed from the reconnection.
TEST(DemoPeerPlay, ReconnectionWithoutAnEntryTimesThePlayFromItself) {
    demopeer::Options o = TestOptions();
    o.mapChangeMs = 400;
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(c.connect(peer.gamePort()));
    CMSG_CLIENT_RECONNECT reconnect;
    reconnect.m_strAccount = "demo";
    CBaseMessage m(1602002);
    reconnect.Write(m);
    // Taken before sending, so the gap measured at the client is at least as long as the one the
    // peer waits.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.send(BytesOf(m)));
    ASSERT_TRUE(WaitForId(c, 1703012));
    // Only the map change is played; without an entry there is no enter phase to send.
    EXPECT_EQ(c.ids(), (std::vector<int32_t>{1703069, 1703070, 1703010, 1703012}));
    EXPECT_GE(ReceivedAt(c, 1703069) - sent, std::chrono::milliseconds(400));
}

// With a play clock handed in, the scenario's steps and the map change come as
// that clock moves, however much real time passes.
TEST(DemoPeerPlay, AHandedInPlayClockTimesTheScenario) {
    demopeer::Options o = TestOptions();
    o.mapChangeMs = 1800;
    auto playMs = std::make_shared<std::atomic<int64_t>>(0);
    o.playClockMs = [playMs] { return playMs->load(); };
    DemoPeer peer(o, nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(EnterGame(c, peer.gamePort()));
    // 1200 ms of real time is longer than the 1000 ms the enter phase waits, so on a real clock
    // the message would have come by now.
    EXPECT_FALSE(WaitForId(c, 1703011, 1, 1200));
    playMs->store(1000);
    ASSERT_TRUE(WaitForId(c, 1703011));
    playMs->store(1799);
    EXPECT_FALSE(WaitForId(c, 1703069, 1, 1200));
    playMs->store(1800);
    ASSERT_TRUE(WaitForId(c, 1703069));
    ExpectLinesInOrder(peer, {"peer 1703011 demo", "peer 1703069"});
}

// The chat line "验证" asks a 30 s question; the answer is printed. Other
// lines ask nothing.
TEST(DemoPeerPlay, TheWordValidateAsksAQuestionAndTheAnswerIsPrinted) {
    DemoPeer peer(TestOptions(), nullptr);
    ASSERT_TRUE(peer.start(nullptr));
    Client c;
    ASSERT_TRUE(EnterGame(c, peer.gamePort()));
    auto say = [&](const char* text) {
        CMSG_CLIENT_SAY line;
        line.m_strText = Utf8ToGbk(text);
        CBaseMessage m(1602151);
        line.Write(m);
        return c.send(BytesOf(m));
    };
    ASSERT_TRUE(say("你好"));
    ASSERT_TRUE(say("验证"));
    ASSERT_TRUE(WaitForId(c, 1711007));
    std::vector<int32_t> ids = c.ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1711007), 1);
    CBaseMessage asked;
    ASSERT_TRUE(c.received(size_t(std::find(ids.begin(), ids.end(), 1711007) - ids.begin()) + 1, asked));
    CMSG_MS_SHOWGAMEVALIDATEDLG question;
    question.Read(asked);
    EXPECT_EQ(question.m_wShow, 1);
    EXPECT_EQ(question.m_nTimeLimit, 30);
    // The id ties the answer to its question: it is sent back below and appears in the printed
    // line.
    EXPECT_NE(question.m_nDialogId, 0u);
    EXPECT_FALSE(GbkToUtf8(question.m_strPrompt).empty());
    CMSG_CLIENT_SHOWGAMEVALIDATEDLG answer;
    answer.m_nDialogId = question.m_nDialogId;
    answer.m_strAnswer = Utf8ToGbk("演示");
    CBaseMessage reply(1602202);
    answer.Write(reply);
    ASSERT_TRUE(c.send(BytesOf(reply)));
    // The peer takes a connection's requests in order: once the ping after
    // the answer is answered, the answer has been printed.
    ASSERT_TRUE(c.send(Ping(7)));
    ASSERT_TRUE(WaitForId(c, 600001));
    const std::string printed = "demo-peer: answer " + std::to_string(question.m_nDialogId) + " 演示";
    ExpectLinesInOrder(peer, {"client 1602151 say 你好", "peer 1703002 演示者: 你好", "client 1602151 say 验证", "peer 1711007", "client 1602202", printed});
}

// Each peer keeps its own stack counts: the bag's 金创药(小量) (item 1001, 5 in
// the scenario's bag) eaten once on two peers of one process leaves 4 on each.
TEST(DemoPeerPlay, EachPeerCountsItsOwnEatenItems) {
    for (int round = 0; round < 2; ++round) {
        // A new peer each round: its bag starts at 5 and one eaten leaves 4. If the count were
        // shared by the process, the second round would print left=3.
        DemoPeer peer(TestOptions(), nullptr);
        ASSERT_TRUE(peer.start(nullptr)) << round;
        Client c;
        ASSERT_TRUE(EnterGame(c, peer.gamePort())) << round;
        CMSG_CLIENT_EAT eat;
        eat.m_nItemId = 1001;
        CBaseMessage m(1602021);
        eat.Write(m);
        ASSERT_TRUE(c.send(BytesOf(m)));
        ASSERT_TRUE(WaitForId(c, 1703071)) << round;
        ExpectLinesInOrder(peer, {"client 1602021 eat", "peer 1703071 left=4"});
    }
}

// The script API's play: the scenario "script-api" calls the demo scripts on
// entering and answers the server script's call with the NPC's dialog; the
// demo scenario leaves the call unanswered.
TEST(DemoPeerPlay, ScriptApiScenarioAnswersTheServerScriptCall) {
    for (const char* scenario : {"script-api", "demo"}) {
        demopeer::Options o = TestOptions();
        o.scenarioName = scenario;
        DemoPeer peer(o, nullptr);
        ASSERT_TRUE(peer.start(nullptr)) << scenario;
        Client c;
        ASSERT_TRUE(EnterGame(c, peer.gamePort()));
        CMSG_CLIENT_CUSTOMBTN call;
        call.m_nButton = 7;
        call.m_vecParams = {Utf8ToGbk("绑定")};
        CBaseMessage m(1602173);
        call.Write(m);
        ASSERT_TRUE(c.send(BytesOf(m)));
        // The ping goes behind the call on the same connection, so once it is answered the call
        // has been handled. Without it, the missing reply in the demo scenario could simply be
        // late.
        ASSERT_TRUE(c.send(Ping(9)));
        ASSERT_TRUE(WaitForId(c, 600001));
        const bool api = std::string(scenario) == "script-api";
        if (api) {
            ASSERT_TRUE(WaitForId(c, 1705042, 2));  // DemoHello's log-on call comes first only with 1602001
            ExpectLinesInOrder(peer, {"demo-peer: script 1602173 id=7 text=绑定", "peer 1705001", "peer 1705009",
                                      "peer 1705015", "peer 1705042"});
            ExpectLinesInOrder(peer, {"peer 1705042 DemoScriptApi"});
        } else {
            const std::vector<std::string> lines = peer.lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "client 1602173"), lines.end());
            const std::vector<int32_t> ids = c.ids();
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 1705001), 0);
        }
    }
}

// The peer's answers to the equipment, refine and weapon-upgrade requests.
TEST(DemoPeerItemAnswers, WearRefineAndUpgradeRequests) {
    // A null body stands for a request with a header alone, as for the upgrade list. The owning
    // pointer makes a case movable but not copyable, so the cases are added one by one.
    struct Case {
        int32_t id;
        std::unique_ptr<CMsgBody> body;
        std::string clientLine;
        std::vector<std::string> replyLines;
        std::vector<int32_t> replyIds;
    };
    auto wear = std::make_unique<CMSG_CLIENT_TAKEITEM>();
    wear->m_nSlot = 1;
    wear->m_nItemId = 9001;
    auto refine = std::make_unique<CMSG_CLIENT_REFINEITEM>();
    for (int i = 0; i < 3; ++i) refine->m_items[static_cast<size_t>(i)].Set(100 + static_cast<uint64_t>(i), "x");
    auto back = std::make_unique<CMSG_CLIENT_GETBACKUPGRADEEQUIP>();
    back->m_nItemId = 77;
    auto upgrade = std::make_unique<CMSG_CLIENT_UPGRADEEQUIP>();
    upgrade->m_byChoice = 2;
    upgrade->m_nItemId = 88;
    std::vector<Case> cases;
    cases.push_back({1602018, std::move(wear), "client 1602018 wear slot=1", {"peer 1703061 slot=1 9001"}, {1703061}});
    // Recognised but left without a reply, as is 1602157: the call still returns true and the
    // reply lists are empty.
    cases.push_back({1602127, std::move(refine), "client 1602127 refine 100 101 102", {}, {}});
    cases.push_back({1602156, nullptr, "client 1602156 upgrade list", {"peer 1703261 items=0"}, {1703261}});
    cases.push_back({1602157, std::move(back), "client 1602157 upgrade get back 77", {}, {}});
    cases.push_back({1602158, std::move(upgrade), "client 1602158 upgrade kind=2 88", {"peer 1703262 upgrade ok"}, {1703262}});
    for (Case& c : cases) {
        CBaseMessage out(c.id);
        if (c.body) c.body->Write(out);
        CBaseMessage in;
        in.Attach(out.GetData(), out.GetLength());
        demopeer::ActionRequestView view;
        ASSERT_TRUE(demopeer::DescribeItemRequest(in, view)) << c.id;
        EXPECT_EQ(view.clientLine, c.clientLine);
        EXPECT_EQ(view.replyLines, c.replyLines);
        // Stops here if the number of replies differs, so the loop below does not index past the
        // end.
        ASSERT_EQ(view.replies.size(), c.replyIds.size());
        for (size_t i = 0; i < c.replyIds.size(); ++i) EXPECT_EQ(view.replies[i]->GetId(), c.replyIds[i]);
    }
}
