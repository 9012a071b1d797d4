#include "DemoPeer.h"
#include "DemoScenario.h"
#include "DemoPeerCombat.h"
#include "DemoPeerActions.h"
#include "DemoPeerServices.h"
#include "DemoPeerSocial.h"
#include "DemoPeerGuild.h"
#include "DemoPeerPlay.h"
#include "DemoPeerMarket.h"
#include "DemoPeerTrade.h"
#include "DemoPeerScript.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgChat.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "messages/MsgUpdate.h"
#include "net/FrameFormat.h"
#include "settings/ApiUrl.h"

namespace demopeer {

// Held as UTF-8, which the JSON reply needs; messages on the TCP ports pass it through Utf8ToGbk
// first, as their strings are GBK.
const char* const kServerName = "演示服";

// The one role a new peer starts with. Its id comes from demoaccount, while roles created later
// are numbered by nextRoleId.
Role DemoRole() {
    Role r;
    r.name = "演示角色";
    r.job = 0;
    r.level = 1;
    r.sex = 0;
    r.id = demoaccount::kRoleId;
    return r;
}

// Builds the reply from the inside out: game, zone, edition, then the Data object. loginPort must
// be the port really bound, since the client takes the login gateway's address from run_server_ip
// and run_server_port.
std::string EditionListJson(const Options& options, uint16_t loginPort) {
    using nlohmann::json;
    json game = {{"id", 1},          {"name", kServerName},   {"run_server_ip", "127.0.0.1"},
                 {"run_server_port", loginPort}, {"status", 2}, {"stage", 0},
                 {"recommended", true},          {"edition_id", 1}};
    // json::array is spelled out so that a list with a single element stays an array, however the
    // library would read the bare braces.
    json zone = {{"id", 1}, {"war_zone_name", "演示大区"}, {"games", json::array({game})}};
    json edition = {{"id", 1},
                    {"access_id", options.appId},
                    {"url_exe_new", ""},
                    {"url_apk_new", ""},
                    {"url_ipa_new", ""},
                    {"war_zones", json::array({zone})}};
    // The account web services are not part of the demo: their addresses stay
    // empty, so the client says so when one is asked for.
    json rest = json::object();
    for (const char* key : {"reg", "send_phone_code", "check_identity", "reset_password", "bind_identity_card",
                            "fast_get_account", "fast_register", "bind_phone_no_code", "player_paying_game_add"})
        rest[key] = "";
    json data = {{"cdn_list", json::array({"127.0.0.1"})},
                 {"editions", json::array({edition})},
                 {"rest_api_url", rest}};
    json reply = {{"Code", 0}, {"Msg", ""}, {"Data", data}};
    return reply.dump();
}

// The port kind and the connection are named, not file-private: the peer's
// Impl and its lambdas hold them, and batch builds compile this file inside
// another one.
enum class PortKind { Login, Game };

// One accepted connection.
struct PeerConnection {
    // Borrowed from acceptLoop, whose thread lambda closes it after serve() returns. The whole
    // struct lives on serve()'s stack and is used by that thread alone, so its fields need no
    // lock.
    int fd = -1;
    int index = 0;
    PortKind kind = PortKind::Login;
    // Goes into EncodeFrame for every frame of this connection, so frames have to be encoded in
    // the order they are sent.
    uint16_t frameCounter = 0;
    std::vector<uint8_t> scratch;
    bool loggedIn = false;       // login port: the account and password were right
    std::string account;         // the account of this connection
    bool gameConnected = false;  // game port: 501001 seen
    bool resourceLoggedIn = false;
    // Ends serve()'s loop at its next check. Unlike a false result from a rule, it closes the
    // connection without a "closed" line.
    bool closeRequested = false;
    // Game port: the map server's play runs on this connection.
    bool mapPlay = false;
    // A message waiting for its time. It is stored unframed, because the frame is built with the
    // connection's counter only when the message is really sent.
    struct Pending {
        // A time on the play's clock, from playNow(); it must not be compared with Clock::now()
        // when a stepped clock is set.
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> message;  // header and body
        std::string line;
        std::string note;  // the peer's own line after it ("demo-peer: bag 1703020 items=4"), or empty
    };
    // Kept sorted by insertPending. runPlay looks at the front alone, so an entry out of order
    // would hold back the ones behind it.
    std::deque<Pending> pending;  // scenario steps not sent yet, by due time
    uint64_t questionId = 0;      // the last validation question asked
    ScriptPeerState script;       // the demo scripts' state on this connection
    bool scriptHandled = false;   // the last request was the scripts' alone
    MarketPeerState market;       // the markets' state on this connection
    // UTF-8, converted from the message's GBK, so that miniMapRule can compare it directly with
    // the demo's map names.
    std::string mapName;          // the map the last map message sent here named
};

namespace {

using Clock = std::chrono::steady_clock;

// Outside text shown on a line: printable characters only, cut short.
std::string Printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        // The limit counts bytes, not characters: 48 bytes pass unchanged, while a text of 60
        // gives its first 48 and "...", 51 in all.
        if (out.size() >= 48) {
            out += "...";
            break;
        }
        // Bytes from 0x80 up are kept, so UTF-8 Chinese stays readable. The loop variable is
        // unsigned for this: as a negative char such a byte would count as below 0x20 and turn
        // into '?'.
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    return out;
}

// The map server's keep-alive reply and the ids of its play.
constexpr int32_t kKickId = 601018;
constexpr int32_t kPingId = 500001;
constexpr int32_t kPongId = 600001;
// The mini-map: the client's request, the number of the map's picture, or none.
constexpr int32_t kWantMiniMapId = 1602077;
constexpr int32_t kMiniMapId = 1703135;
constexpr int32_t kNoMiniMapId = 1703136;
constexpr int32_t kEnterMapId = 1703011;
constexpr int32_t kChangeMapId = 1703070;
constexpr int32_t kReconnectId = 1602002;
constexpr int32_t kSayId = 1602151;
constexpr int32_t kValidateQuestionId = 1711007;
constexpr int32_t kValidateAnswerId = 1602202;
constexpr int64_t kValidateSeconds = 30;
const char kValidateWord[] = "验证";
const char kValidateQuestion[] = "请输入“演示”两个字";
// The chat word that makes the peer put its own button and a 30 s buff on
// the main screen (1704003); the button's click comes back as 1602190.
constexpr int32_t kUserButtonId = 1704003;
constexpr int32_t kUserButtonClickId = 1602190;
const char kUserButtonWord[] = "按钮";

// Integer division picks the range 1600000 to 1699999: 1602151 / 100000 is 16. The ping has to be
// named by itself, since 500001 / 100000 is 5, the same as the role requests.
bool IsMapServerRequest(int32_t id) { return id == kPingId || id / 100000 == 16; }

}  // namespace

// Everything the threads share. Where locks nest, playMutex is taken first and lineMutex inside
// it, as runPlay and queuePhase print while the play is locked; taking them the other way round
// could deadlock.
struct DemoPeer::Impl {
    Options options;
    LineSink sink;

    mutable std::mutex lineMutex;
    std::vector<std::string> lineLog;

    // Guards the role lists and also the ticket, session and role id counters, which connections
    // on both ports draw from.
    mutable std::mutex roleMutex;
    std::vector<Role> roles{DemoRole()};
    // Deleted roles are kept so that 501009 can restore them. Their names stay taken for 501004,
    // so a restored role cannot clash with a newer one.
    std::vector<Role> deletedRoles;
    uint64_t nextRoleId = 10002;
    int32_t nextTicket = 7001;
    int32_t nextSession = 1;

    // Set in start() before any thread runs and not changed afterwards, so connection threads read
    // it without a lock.
    Scenario scenario;
    // The play's clock, shared by the game connections: the last entry into the
    // game, whether its map change was played, whether the one drop happened,
    // and the connection the play runs on.
    std::mutex playMutex;
    // On the play's clock. The drop, the kick and the timed map change are all measured from here.
    Clock::time_point playStart;
    bool playStarted = false;
    bool mapChanged = false;
    // This and kicked are not reset when a role enters again, so each happens at most once in the
    // life of the peer; mapChanged is reset and can play again after a new entry.
    bool dropped = false;
    bool kicked = false;
    // Index of the game connection that drives the timed events, or -1 before any play. A
    // reconnection overwrites it, which takes the timing away from the older connection.
    int playConnection = -1;
    // The monsters' health and the bag's counts the fights and uses change.
    CombatState combat;

    std::atomic<bool> stopping{false};
    // Real time, written once in start() before the threads exist, so it is read without a lock.
    Clock::time_point deadline;
    std::mutex endMutex;
    std::condition_variable endCv;

    httplib::Server http;
    std::thread httpThread;
    int httpPort = 0;

    struct Listener {
        PortKind kind = PortKind::Login;
        int fd = -1;
        uint16_t port = 0;
        std::thread acceptThread;
        std::mutex connMutex;
        // Threads stay here, finished or not, until stop() joins them. A list lets new ones be
        // added without moving the others.
        std::list<std::thread> connThreads;
        std::atomic<int> active{0};
        // Counts refused connections too, so an index in the log belongs to one accepted socket
        // only.
        std::atomic<int> accepted{0};
    };
    Listener login;
    Listener game;

    // Stores and forwards a line as one step, so the log and the sink see the same order. The sink
    // runs with lineMutex held and therefore must not call lines(), which locks it again.
    void line(const std::string& text) {
        std::lock_guard<std::mutex> lock(lineMutex);
        lineLog.push_back(text);
        if (sink) sink(text);
    }

    // The common stop condition of the accept and connection loops. Their polls wait at most 50
    // ms, so a stop or the passed deadline is noticed soon even when no data comes.
    bool ended() const { return stopping.load() || Clock::now() >= deadline; }

    // Now on the play's clock (the deadline and the writes keep real time).
    Clock::time_point playNow() const {
        // With playClockMs set, its milliseconds become a time point of their own, unrelated to
        // real time. Start and due times must therefore all come from this method.
        return options.playClockMs ? Clock::time_point(std::chrono::milliseconds(options.playClockMs())) : Clock::now();
    }

    // ------------------------------------------------------------------ TCP

    static bool bindLoopback(Listener& l, uint16_t port, std::string* error) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            if (error) *error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        // Lets a restarted peer bind the same port again while connections of the previous run are
        // still in TIME_WAIT.
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // Binding to the loopback address keeps the port out of reach of other machines.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
            if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        // For port 0 the system picks a free port, so the real number is read back from the
        // socket. The server list, the 201008 reply and readyJson() all use it.
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        l.fd = fd;
        l.port = ntohs(addr.sin_port);
        return true;
    }

    void acceptLoop(Listener& l) {
        while (!ended()) {
            pollfd p{l.fd, POLLIN, 0};
            // The timeout is what brings the loop back to ended(); a blocking accept would keep
            // stop() waiting for a next client.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const int index = l.accepted.fetch_add(1);
            // active is raised by this thread alone and only ever lowered by the others, so the
            // count cannot pass the limit between this check and the increment.
            if (l.active.load() >= options.maxConnections) {
                line(std::string("demo-peer: ") + portName(l.kind) + " connection " + std::to_string(index) +
                     " refused: too many connections");
                ::close(fd);
                continue;
            }
            // Raised before the thread exists: a short connection could otherwise lower the
            // counter first, and the next accept could miss this one.
            l.active.fetch_add(1);
            std::lock_guard<std::mutex> lock(l.connMutex);
            // The lambda refers to the Listener, a member of Impl, which is why stop() has to join
            // these threads before Impl goes away. fd and index are copied, as they change with
            // each accept.
            l.connThreads.emplace_back([this, &l, fd, index] {
                serve(l.kind, fd, index);
                ::close(fd);
                l.active.fetch_sub(1);
            });
        }
    }

    static const char* portName(PortKind kind) { return kind == PortKind::Login ? "login" : "game"; }

    // Writes all bytes, bounded by the deadline and two seconds.
    bool writeAll(int fd, const uint8_t* bytes, size_t size) {
        // Whichever comes first: with the deadline 500 ms away a stuck client is given up after
        // 500 ms, otherwise after 2 s.
        const auto until = std::min(deadline, Clock::now() + std::chrono::seconds(2));
        size_t done = 0;
        while (done < size) {
            if (stopping.load() || Clock::now() >= until) return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it
            // SIGPIPE could end the whole process.
            const ssize_t n = ::send(fd, bytes + done, size - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return false;
            }
            // send may take only part of the bytes, so the loop goes on from where it stopped.
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // The map a map message sent on the connection names (its mini-map is asked for next).
    static void noteMap(PeerConnection& c, const uint8_t* bytes, size_t size) {
        // A message shorter than its header has no id to look at, and the upper bound keeps the
        // cast to int32_t below from overflowing.
        if (size < size_t(CBaseMessage::kHeaderLength) || size > size_t(INT32_MAX)) return;
        CBaseMessage m;
        m.Assign(bytes, int32_t(size));
        if (m.GetId() != kEnterMapId && m.GetId() != kChangeMapId) return;
        m.SetReadPos(CBaseMessage::kHeaderLength);
        // Entering a map and changing it are read with the same layout; the map's name is all that
        // is taken from it.
        CMSG_MS_CHANGEMAP map;
        map.Read(m);
        c.mapName = GbkToUtf8(map.m_strMapName);
    }

    // Direct replies go out here, while timed messages are framed in runPlay; both call noteMap,
    // so the map name follows whatever was sent last. A false result travels up through the rules
    // and ends the connection.
    bool send(PeerConnection& c, const CBaseMessage& msg) {
        noteMap(c, msg.GetData(), size_t(msg.GetLength()));
        std::vector<uint8_t> frame;
        if (!zrnet::EncodeFrame(msg.GetData(), static_cast<uint32_t>(msg.GetLength()), 0, c.frameCounter, c.scratch,
                                frame))
            return false;
        return writeAll(c.fd, frame.data(), frame.size());
    }

    // The life of a connection: send what is due, wait briefly for input, decode, answer. The
    // caller closes fd, so each path here may simply return.
    void serve(PortKind kind, int fd, int index) {
        PeerConnection c;
        c.fd = fd;
        c.index = index;
        c.kind = kind;
        std::vector<uint8_t> buffer(zrnet::kReceiveBufferSize);
        std::vector<uint8_t> decompression;
        // Bytes held in buffer. A frame can arrive in several pieces, so recv appends behind what
        // is already there.
        uint32_t fill = 0;
        const std::string who = std::string("demo-peer: ") + portName(kind) + " connection " + std::to_string(index);
        while (!ended() && !c.closeRequested) {
            // Runs before each wait, so timed messages go out even when the client sends nothing.
            if (!runPlay(c)) return;
            int waitMs = 50;
            if (options.playClockMs && c.mapPlay) {
                // A stepped clock moves without telling: look again soon.
                waitMs = 1;
            } else if (!c.pending.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.pending.front().due -
                                                                                        playNow()).count();
                // The wait ends when the next message is due, within 0 to 50 ms: 20 ms left waits
                // 20, 300 ms left waits 50 and looks again, an overdue one does not wait.
                waitMs = static_cast<int>(std::clamp<int64_t>(left, 0, 50));
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer.data() + fill, buffer.size() - fill, 0);
            if (n == 0) return;  // the client closed
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return;
            }
            fill += static_cast<uint32_t>(n);
            const auto status = zrnet::DecodeFrames(buffer.data(), fill, decompression,
                                                    [&](const uint8_t* bytes, uint32_t length) {
                                                        return handle(c, bytes, length);
                                                    });
            if (status != zrnet::FrameDecodeStatus::Ok) {
                line(who + " closed: " +
                     (status == zrnet::FrameDecodeStatus::Hostile ? "hostile frame" : "unreadable message"));
                return;
            }
            // With a full buffer the next recv would have no room and return 0, which the loop
            // would take for the client closing.
            if (fill >= buffer.size()) {  // cannot happen with a well-formed frame length
                line(who + " closed: hostile frame");
                return;
            }
        }
    }

    // One message from a client; false closes the connection.
    bool handle(PeerConnection& c, const uint8_t* bytes, uint32_t length) {
        // The read position is set behind the header below, so a message must at least contain
        // one.
        if (length < static_cast<uint32_t>(CBaseMessage::kHeaderLength)) return false;
        CBaseMessage msg;
        msg.Attach(bytes, static_cast<int32_t>(length));
        msg.SetReadPos(CBaseMessage::kHeaderLength);
        try {
            return c.kind == PortKind::Login ? loginRule(c, msg) : gameRule(c, msg);
        } catch (...) {
            // A string longer than the stream allows, or another broken field.
            return false;
        }
    }

    // ------------------------------------------------------------------ login gateway

    bool loginRule(PeerConnection& c, CBaseMessage& in) {
        // Rules of the login port: 401001 checks the account, then 401007 hands out the game
        // server's address. Reads must follow the message's field order, since each one moves the
        // read position.
        const int32_t id = in.GetId();
        const std::string head = "demo-peer: login " + std::to_string(id);
        switch (id) {
        case 401001: {
            const int32_t kind = in.ReadInt32();
            // The value is not used, but the byte must be read to reach the account string behind
            // it.
            in.ReadUInt8();
            std::string account, password;
            in.ReadString(account);
            in.ReadString(password);
            account = GbkToUtf8(account);
            password = GbkToUtf8(password);
            const bool ok = account == options.account && password == options.password;
            // Set on failure as well, so a wrong login after a good one on the same connection
            // takes the earlier login back.
            c.loggedIn = ok;
            c.account = ok ? account : std::string();
            CBaseMessage out(ok ? 201005 : 201006);
            if (ok)
                out.WriteString(Utf8ToGbk(kServerName));
            else
                out.WriteInt32(-11);
            // The account is printed through Printable and the password not at all.
            line(head + " account=" + Printable(account) + " kind=" + std::to_string(kind) + " -> " +
                 (ok ? "201005" : "201006 -11"));
            return send(c, out);
        }
        case 401007: {
            if (!c.loggedIn) {
                // No server is handed out before a good login on this connection.
                CBaseMessage out(201011);
                line(head + " -> 201011 (not logged in)");
                return send(c, out);
            }
            int32_t ticket;
            {
                // The lock covers only the counter, so two connections asking at once get
                // different tickets, the first being 7001.
                std::lock_guard<std::mutex> lock(roleMutex);
                ticket = nextTicket++;
            }
            CBaseMessage out(201008);
            out.WriteInt32(ticket);
            out.WriteString(Utf8ToGbk("127.0.0.1"));
            out.WriteUInt16(game.port);
            out.WriteString(Utf8ToGbk(c.account));
            line(head + " -> 201008 ticket=" + std::to_string(ticket) + " game=127.0.0.1:" +
                 std::to_string(game.port));
            return send(c, out);
        }
        case 401002: {
            // A fixed 300-byte record; the account is its first 17 bytes.
            char record[300] = {};
            // A body with fewer than 300 bytes cannot fill the record and is answered with 201002
            // instead of closing the connection.
            if (!in.ReadRaw(record, sizeof record)) {
                CBaseMessage out(201002);
                out.WriteInt32(1);  // "账号格式错误"
                line(head + " -> 201002 1 (short record)");
                return send(c, out);
            }
            // strnlen stops at 17 because an account that fills the field has no terminating zero;
            // a plain string conversion would run on into the next field.
            const std::string account = GbkToUtf8(std::string(record, strnlen(record, 17)));
            CBaseMessage out(201001);
            out.WriteString(Utf8ToGbk(account));
            line(head + " account=" + Printable(account) + " -> 201001");
            return send(c, out);
        }
        default:
            line(head + " -> (no rule)");
            return true;
        }
    }

    // ------------------------------------------------------------------ game gateway

    void writeRoleList(CBaseMessage& out) {
        // The caller must hold roleMutex: the count is written first and has to match the roles
        // that follow.
        out.WriteInt32(static_cast<int32_t>(roles.size()));
        for (size_t i = 0; i < roles.size(); ++i) {
            const Role& r = roles[i];
            // Only the first role in the list carries the flag 1. After that role is deleted, the
            // next one moves up and gets it.
            out.WriteUInt8(i == 0 ? 1 : 0);
            out.WriteString(Utf8ToGbk(r.name));
            out.WriteInt32(r.job);
            out.WriteUInt8(0);
            out.WriteUInt16(r.level);
            out.WriteInt32(r.sex);
            out.WriteUInt8(0);
            out.WriteUInt64(r.id);
        }
    }

    // Answers both the connect request and 501003 with the same three messages, in this order.
    // They are sent after the lock is released, since a slow client can hold a write for up to two
    // seconds and would block the other connections.
    bool sendRoleSet(PeerConnection& c, const std::string& head) {
        CBaseMessage allow(601001);
        allow.WriteUInt8(1);
        allow.WriteUInt8(1);
        allow.WriteUInt8(1);
        CBaseMessage session(601019);
        CBaseMessage list(601002);
        size_t count;
        {
            std::lock_guard<std::mutex> lock(roleMutex);
            session.WriteInt32(nextSession++);
            session.WriteUInt64(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                          std::chrono::system_clock::now().time_since_epoch())
                                                          .count()));
            writeRoleList(list);
            count = roles.size();
        }
        line(head + " -> 601001, 601019, 601002 roles=" + std::to_string(count));
        // The chain stops at the first failed send, so nothing more is written to a broken
        // connection.
        return send(c, allow) && send(c, session) && send(c, list);
    }

    bool gameRule(PeerConnection& c, CBaseMessage& in) {
        const int32_t id = in.GetId();
        // Resource requests share the game port and are told apart by range: 2101001 / 100000 is
        // 21. They are routed before the check for 501001 and do not need it.
        if (id / 100000 == 21) return resourceRule(c, in);
        // Map requests count only once the play runs here. The reconnect request is the exception,
        // since it arrives on a new connection that has seen neither 501001 nor a role entry.
        if (IsMapServerRequest(id) && (c.mapPlay || id == kReconnectId)) return mapServerRule(c, in);
        const std::string head = "demo-peer: game " + std::to_string(id);
        if (id != 501001 && !c.gameConnected) {
            // Role requests only after the connect request of this connection.
            line(head + " -> (ignored: not connected)");
            return true;
        }
        switch (id) {
        case 501001: {
            std::string account;
            in.ReadString(account);
            account = GbkToUtf8(account);
            if (account != options.account) {
                CBaseMessage out(601003);
                out.WriteInt32(-1);
                line(head + " account=" + Printable(account) + " -> 601003 -1");
                return send(c, out);
            }
            c.gameConnected = true;
            c.account = account;
            return sendRoleSet(c, head + " account=" + Printable(account));
        }
        case 501003:
            return sendRoleSet(c, head);
        case 501004: {
            std::string account, name;
            in.ReadString(account);
            in.ReadString(name);
            in.ReadInt32();
            const int32_t job = in.ReadInt32();
            const int32_t sex = in.ReadInt32();
            // The length limit applies to the GBK bytes as received: 16 bytes are eight Chinese
            // characters, which would take 24 bytes in UTF-8.
            const std::string nameGbk = name;
            name = GbkToUtf8(name);
            int32_t code = -1;  // -1: created
            {
                // The checks and the insertion share one lock, otherwise two connections could
                // both find the same name free.
                std::lock_guard<std::mutex> lock(roleMutex);
                const bool taken = std::any_of(roles.begin(), roles.end(), [&](const Role& r) { return r.name == name; }) ||
                                   std::any_of(deletedRoles.begin(), deletedRoles.end(),
                                               [&](const Role& r) { return r.name == name; });
                // The first failing check decides the code: with two roles present, a name already
                // in use gives 3, not 2.
                if (name.empty() || nameGbk.size() > 16) code = 0;
                else if (job < 0 || job > 2 || sex < 0 || sex > 1) code = 5;
                else if (roles.size() >= 2) code = 3;
                else if (taken) code = 2;
                else {
                    Role r;
                    r.name = name;
                    r.job = job;
                    r.sex = sex;
                    r.level = 1;
                    r.id = nextRoleId++;
                    roles.push_back(r);
                }
            }
            if (code == -1) {
                CBaseMessage out(601004);
                line(head + " name=" + Printable(name) + " -> 601004");
                return send(c, out);
            }
            CBaseMessage out(601005);
            out.WriteInt32(code);
            line(head + " name=" + Printable(name) + " -> 601005 " + std::to_string(code));
            return send(c, out);
        }
        case 501005: {
            std::string name;
            in.ReadString(name);
            name = GbkToUtf8(name);
            bool found = false;
            {
                std::lock_guard<std::mutex> lock(roleMutex);
                auto it = std::find_if(roles.begin(), roles.end(), [&](const Role& r) { return r.name == name; });
                if (it != roles.end()) {
                    // Copied before the erase, which makes the iterator invalid.
                    deletedRoles.push_back(*it);
                    roles.erase(it);
                    found = true;
                }
            }
            CBaseMessage out(found ? 601006 : 601007);
            line(head + " name=" + Printable(name) + " -> " + (found ? "601006" : "601007"));
            return send(c, out);
        }
        case 501008: {
            CBaseMessage out(601010);
            size_t count;
            {
                // Count and entries are written under one lock so that they agree. These entries
                // carry no role id, unlike those of writeRoleList; 501009 finds the role by name.
                std::lock_guard<std::mutex> lock(roleMutex);
                count = deletedRoles.size();
                if (count == 0) {
                    out.WriteInt32(0);  // "没有找到被删除的角色！"
                } else {
                    out.WriteInt32(1);
                    out.WriteInt32(static_cast<int32_t>(count));
                    for (const Role& r : deletedRoles) {
                        out.WriteString(Utf8ToGbk(r.name));
                        out.WriteInt32(r.job);
                        out.WriteUInt8(0);
                        out.WriteUInt16(r.level);
                        out.WriteInt32(r.sex);
                    }
                }
            }
            line(head + " -> 601010 deleted=" + std::to_string(count));
            return send(c, out);
        }
        case 501009: {
            std::string name;
            in.ReadString(name);
            name = GbkToUtf8(name);
            // 0 means no deleted role has this name, 1 that it was restored, 2 that two roles
            // already exist; in the last case the role stays in the deleted list and can be
            // restored later.
            int32_t code = 0;
            {
                std::lock_guard<std::mutex> lock(roleMutex);
                auto it = std::find_if(deletedRoles.begin(), deletedRoles.end(),
                                       [&](const Role& r) { return r.name == name; });
                if (it != deletedRoles.end()) {
                    if (roles.size() >= 2) {
                        code = 2;
                    } else {
                        roles.push_back(*it);
                        deletedRoles.erase(it);
                        code = 1;
                    }
                }
            }
            CBaseMessage out(601011);
            out.WriteInt32(code);
            line(head + " name=" + Printable(name) + " -> 601011 " + std::to_string(code));
            return send(c, out);
        }
        case 501006: {
            std::string account, name;
            in.ReadString(account);
            in.ReadString(name);
            name = GbkToUtf8(name);
            bool found;
            {
                std::lock_guard<std::mutex> lock(roleMutex);
                found = std::any_of(roles.begin(), roles.end(), [&](const Role& r) { return r.name == name; });
            }
            CBaseMessage out(found ? 601008 : 601009);
            line(head + " name=" + Printable(name) + " -> " + (found ? "601008" : "601009"));
            // The reply goes out first, and beginPlay only queues. The enter messages leave in the
            // next pass of serve()'s loop and so reach the client after 601008.
            if (!send(c, out)) return false;
            if (found) beginPlay(c, true);
            return true;
        }
        case 501011: {
            const uint64_t roleId = in.ReadUInt64();
            CBaseMessage out(601017);
            line(head + " role=" + std::to_string(roleId) + " -> 601017");
            return send(c, out);
        }
        case 501010:
            line(head + " -> close");
            c.closeRequested = true;
            return true;
        default:
            line(head + " -> (no rule)");
            return true;
        }
    }

    // ------------------------------------------------------------------ map server

    // Queues a phase's steps on the connection, each due its delay after the
    // one before it.
    void queuePhase(PeerConnection& c, ScenarioPhase phase, Clock::time_point from) {
        // Delays add up: steps of 100, 200 and 50 ms fall due 100, 300 and 350 ms after from. A
        // step that cannot be built is left out together with its delay.
        Clock::time_point due = from;
        for (const ScenarioStep& step : scenario.steps(phase)) {
            CBaseMessage message;
            PeerConnection::Pending p;
            std::string error;
            if (!BuildStep(step, message, p.line, error, &p.note)) {  // checked when the scenario was read
                line("demo-peer: scenario step skipped: " + error);
                continue;
            }
            due += std::chrono::milliseconds(step.delayMs);
            p.due = due;
            p.message.assign(message.GetData(), message.GetData() + message.GetLength());
            insertPending(c, std::move(p));
        }
    }

    // Keeps the pending messages in due order (later timed plays go between).
    static void insertPending(PeerConnection& c, PeerConnection::Pending p) {
        // upper_bound places a message behind those with the same due time, so messages due
        // together keep the order in which they were queued.
        auto at = std::upper_bound(c.pending.begin(), c.pending.end(), p.due,
                                   [](const auto& due, const PeerConnection::Pending& q) { return due < q.due; });
        c.pending.insert(at, std::move(p));
    }

    // Each dueMs counts from the entry itself, not from the message before it as in queuePhase;
    // insertPending mixes them in between the scenario's steps.
    void queueServices(PeerConnection& c, Clock::time_point from) {
        for (SocialMessage& m : ServicesEnterMessages(options)) {
            PeerConnection::Pending p;
            p.due = from + std::chrono::milliseconds(m.dueMs);
            p.line = std::move(m.line);
            p.message = std::move(m.bytes);
            insertPending(c, std::move(p));
        }
    }

    void queueScriptApi(PeerConnection& c, Clock::time_point from) {
        for (SocialMessage& m : ScriptApiEnterMessages()) {
            PeerConnection::Pending p;
            p.due = from + std::chrono::milliseconds(m.dueMs);
            p.line = std::move(m.line);
            p.message = std::move(m.bytes);
            insertPending(c, std::move(p));
        }
    }

    void queueSocial(PeerConnection& c, Clock::time_point from) {
        for (SocialMessage& m : SocialEnterMessages(options)) {
            PeerConnection::Pending p;
            p.due = from + std::chrono::milliseconds(m.dueMs);
            p.line = std::move(m.line);
            p.message = std::move(m.bytes);
            insertPending(c, std::move(p));
        }
    }

    // The play starts on this connection: after a role entered (with the
    // enter phase) or after a reconnection (the play goes on).
    void beginPlay(PeerConnection& c, bool entered) {
        // One reading of the clock serves as play start and as base of all queues, so their times
        // can be compared exactly.
        const auto now = playNow();
        c.mapPlay = true;
        std::lock_guard<std::mutex> lock(playMutex);
        // From now on only this connection passes the check in runPlay, so the timed events cannot
        // play on two connections.
        playConnection = c.index;
        // A reconnection to a peer that saw no entry times its play from now.
        if (entered || !playStarted) {
            playStarted = true;
            playStart = now;
        }
        // A reconnection queues nothing and leaves mapChanged alone: an entry's messages are not
        // played twice, and a map change already played does not come again.
        if (entered) {
            mapChanged = false;
            queuePhase(c, ScenarioPhase::Enter, now);
            if (options.socialPlay) queueSocial(c, now);
            if (options.servicesPlay) queueServices(c, now);
            if (options.scriptApiPlay) queueScriptApi(c, now);
        }
    }

    // Sends what is due, plays the map change and the one drop; false ends
    // the connection.
    bool runPlay(PeerConnection& c) {
        // Called by serve() before each wait. The timed events are decided under playMutex, but
        // the queue is sent after the lock is released, so a slow client does not hold up the
        // others.
        if (!c.mapPlay) return true;
        const auto now = playNow();
        {
            std::lock_guard<std::mutex> lock(playMutex);
            if (playConnection == c.index) {
                // Checked before the other events and before the queue, so messages due in this
                // same pass are not sent. Returning false lets serve() return, and the socket is
                // closed.
                if (options.dropAfterMs > 0 && !dropped &&
                    now >= playStart + std::chrono::milliseconds(options.dropAfterMs)) {
                    dropped = true;
                    line("demo-peer: game connection " + std::to_string(c.index) + " dropped");
                    return false;
                }
                if (options.kickAfterMs > 0 && !kicked &&
                    now >= playStart + std::chrono::milliseconds(options.kickAfterMs)) {
                    kicked = true;
                    CBaseMessage kick(kKickId);
                    kick.WriteInt32(0);
                    PeerConnection::Pending p;
                    p.due = now;
                    p.line = "peer " + std::to_string(kKickId);
                    p.message.assign(kick.GetData(), kick.GetData() + kick.GetLength());
                    // Put at the front, and due now, so the loop below sends it in this pass ahead
                    // of messages that are already overdue.
                    c.pending.push_front(std::move(p));
                }
                if (options.mapChangeMs > 0 && !mapChanged &&
                    now >= playStart + std::chrono::milliseconds(options.mapChangeMs)) {
                    mapChanged = true;
                    // Steps with no delay are due at now and still go out in the loop below.
                    queuePhase(c, ScenarioPhase::MapChange, now);
                }
            }
        }
        while (!c.pending.empty() && c.pending.front().due <= now) {
            PeerConnection::Pending p = std::move(c.pending.front());
            c.pending.pop_front();
            // These messages do not pass through send(), so the map name has to be noted here as
            // well.
            noteMap(c, p.message.data(), p.message.size());
            std::vector<uint8_t> frame;
            if (!zrnet::EncodeFrame(p.message.data(), static_cast<uint32_t>(p.message.size()), 0, c.frameCounter,
                                    c.scratch, frame))
                return false;
            // Recorded before it can reach the client: whoever sees the message
            // also finds its line.
            line(p.line);
            if (!p.note.empty()) line(p.note);
            if (!writeAll(c.fd, frame.data(), frame.size())) return false;
        }
        return true;
    }

    // A request to the map server: printed as "client <id>"; pings answered
    // with pongs; a reconnection carries the play over to this connection.
    bool mapServerRule(PeerConnection& c, CBaseMessage& in) {
        // Offers the request to the rules in turn: scripts, actions and fights, markets, then
        // services and social. The first that knows it answers; what is left over goes to the
        // chat, mini-map, reconnect and ping rules.
        const int32_t id = in.GetId();
        // Several rules read the same body, and each read moves the position, so it is put back to
        // this place between them.
        const int32_t bodyStart = in.GetReadPos();
        if (!scriptRule(c, in)) return false;
        if (c.scriptHandled) return true;
        in.SetReadPos(bodyStart);
        ActionRequestView action;
        // The chain stops at the first describer that recognises the request, so their order
        // decides who answers one that two of them know.
        if (DescribeActionRequest(in, action) || DescribeCombatRequest(in, combat, action) || DescribeQuestRequest(in, action) ||
            DescribeHuntRequest(in, action)) {
            line(action.clientLine);
            // Recorded before any reply can reach the client: whoever sees a
            // reply also finds its lines and the note.
            for (size_t i = 0; i < action.replies.size() && i < action.replyLines.size(); ++i) line(action.replyLines[i]);
            if (!action.note.empty()) line(action.note);
            // All replies are sent even if there are fewer lines: three replies with two lines
            // print two and send three.
            for (size_t i = 0; i < action.replies.size(); ++i)
                if (!send(c, *action.replies[i])) return false;
            // A chat line is echoed and may also be the word that asks the question.
            in.SetReadPos(bodyStart);
            if (!validationRule(c, in)) return false;
            in.SetReadPos(bodyStart);
            return userButtonRule(c, in);
        }
        // The markets print their requests with what they ask for ("client 1602112 5").
        in.SetReadPos(bodyStart);
        // Tried before the general "client" line is printed, because marketRule prints its own; in
        // the other order the request would appear twice.
        if (std::vector<SocialMessage> replies; marketRule(c, in, replies)) {
            for (const SocialMessage& r : replies) {
                CBaseMessage out;
                out.Assign(r.bytes.data(), int32_t(r.bytes.size()));
                line(r.line);
                if (!send(c, out)) return false;
            }
            return true;
        }
        in.SetReadPos(bodyStart);
        line("client " + std::to_string(id));
        if (std::vector<SocialMessage> replies;
            (options.servicesPlay && ServicesRequestReplies(in, replies)) || SocialRequestReplies(in, replies) ||
            TradeRequestReplies(in, replies) ||
            GuildRequestReplies(in, replies)) {
            for (const SocialMessage& r : replies) {
                CBaseMessage out;
                out.Assign(r.bytes.data(), int32_t(r.bytes.size()));
                line(r.line);
                if (!send(c, out)) return false;
            }
            return true;
        }
        if (!validationRule(c, in)) return false;
        if (!userButtonRule(c, in)) return false;
        if (id == kWantMiniMapId) return miniMapRule(c);
        if (id == kReconnectId) {
            // Its account and role texts are not printed.
            beginPlay(c, false);
            return true;
        }
        if (id != kPingId) return true;
        CMSG_CLIENT_PING ping;
        ping.Read(in);
        CMSG_CLIENT_PING pong;
        // The client's stamp goes back unchanged, so the client can match the pong to its ping;
        // the server time is in milliseconds since 1970.
        pong.m_nClientStamp = ping.m_nClientStamp;
        pong.m_nServerTime = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::system_clock::now().time_since_epoch())
                                                       .count());
        CBaseMessage out(kPongId);
        pong.Write(out);
        line("peer " + std::to_string(kPongId));
        if (!send(c, out)) return false;
        return true;
    }

    // The mini-map of the map the client stands on: its number, or none for
    // a map without one.
    bool miniMapRule(PeerConnection& c) {
        // -1 stands for a map without a picture, including the case that no map message has been
        // sent on this connection yet. It selects the other message id and is not written itself.
        int16_t number = -1;
        if (c.mapName == kDemoMap) number = kDemoMiniMap;
        if (c.mapName == kDemoMap2) number = kDemoMiniMap2;
        CBaseMessage out(number >= 0 ? kMiniMapId : kNoMiniMapId);
        if (number >= 0) out.WriteInt16(number);
        line("peer " + std::to_string(out.GetId()) + (number >= 0 ? " " + std::to_string(number) : std::string()));
        if (!send(c, out)) return false;
        return true;
    }

    // Prints the client's line but leaves the replies to the caller. The market state belongs to
    // the connection, so a reconnection starts with a fresh one.
    bool marketRule(PeerConnection& c, CBaseMessage& in, std::vector<SocialMessage>& replies) {
        std::string clientLine;
        if (!MarketRequestReplies(in, c.market, clientLine, replies)) return false;
        line(clientLine);
        return true;
    }

    // The demo scripts (DemoPeerScript.cpp): their lines and replies, then
    // the map change they may ask for.
    bool scriptRule(PeerConnection& c, CBaseMessage& in) {
        ScriptRequestView script;
        // Copied in on each request, because the script state is created with the connection and
        // does not see the options.
        c.script.scriptApi = options.scriptApiPlay;
        DescribeScriptRequest(in, c.script, script);
        // Written for every request, also when it is false, so a true left from the previous
        // request cannot swallow this one.
        c.scriptHandled = script.handled;
        if (!script.clientLine.empty()) line(script.clientLine);
        for (const ScriptReply& reply : script.replies) {
            line(reply.line);
            if (!send(c, *reply.message)) return false;
        }
        if (script.mapChange) {
            std::lock_guard<std::mutex> lock(playMutex);
            // Marks the change as played, so the timed one in runPlay does not follow it. The
            // steps are only queued here and go out in runPlay.
            mapChanged = true;
            queuePhase(c, ScenarioPhase::MapChange, playNow());
        }
        return true;
    }

    // The validation question: the chat line "验证" asks one (30 s); the
    // answer that comes back is printed.
    bool validationRule(PeerConnection& c, CBaseMessage& in) {
        const int32_t id = in.GetId();
        if (id == kSayId) {
            CMSG_CLIENT_SAY say;
            say.Read(in);
            // The whole text must equal the word after conversion; a longer line that merely
            // contains it is ordinary chat.
            if (GbkToUtf8(say.m_strText) != kValidateWord) return true;
            CMSG_MS_SHOWGAMEVALIDATEDLG question;
            question.m_wShow = 1;
            // Counted up before use, so the first question on a connection has id 1. The printed
            // answer shows its id, which tells which question it belongs to.
            question.m_nDialogId = ++c.questionId;
            question.m_strPrompt = Utf8ToGbk(kValidateQuestion);
            question.m_nTimeLimit = kValidateSeconds;
            CBaseMessage out(kValidateQuestionId);
            question.Write(out);
            line("peer " + std::to_string(kValidateQuestionId));
            if (!send(c, out)) return false;
        } else if (id == kValidateAnswerId) {
            CMSG_CLIENT_SHOWGAMEVALIDATEDLG answer;
            answer.Read(in);
            line("demo-peer: answer " + std::to_string(answer.m_nDialogId) + " " + GbkToUtf8(answer.m_strAnswer));
        }
        return true;
    }

    // The chat word "按钮" adds the demo button (id 1) and a 30 s buff (id 2);
    // a click on a server button is printed with its command word and id.
    bool userButtonRule(PeerConnection& c, CBaseMessage& in) {
        const int32_t id = in.GetId();
        if (id == kSayId) {
            CMSG_CLIENT_SAY say;
            say.Read(in);
            if (GbkToUtf8(say.m_strText) != kUserButtonWord) return true;
            CMSG_MS_USER_BUTTON buttons;
            buttons.m_nValue = 1;
            // Turns one command into the form the message takes: a zero and the command's words,
            // each converted to GBK.
            auto entry = [](std::vector<std::string> utf8) {
                std::vector<std::string> gbk;
                for (const std::string& t : utf8) gbk.push_back(Utf8ToGbk(t));
                return std::make_pair(int32_t{0}, gbk);
            };
            buttons.m_vecButtons = {
                entry({"addbutton", "0", "1", "0", "1", "2", "200", "200", "0", "250/演示", "点我"}),
                entry({"setclientbuff", "0", "2", "3", "30", "加速", "240", "200"}),
            };
            CBaseMessage out(kUserButtonId);
            buttons.Write(out);
            line("peer " + std::to_string(kUserButtonId));
            if (!send(c, out)) return false;
        } else if (id == kUserButtonClickId) {
            CMSG_CLIENT_USERBUTTON_CLICK click;
            click.Read(in);
            // Printed here with its text and value, in addition to the plain "client" line from
            // mapServerRule.
            line("client " + std::to_string(kUserButtonClickId) + " " + GbkToUtf8(click.m_strText) + " " +
                 std::to_string(click.m_nValue));
        }
        return true;
    }

    // ------------------------------------------------------------------ resource server

    bool resourceRule(PeerConnection& c, CBaseMessage& in) {
        const int32_t id = in.GetId();
        const std::string head = "demo-peer: resource " + std::to_string(id);
        switch (id) {
        case 2101001: {
            CMSG_CLIENT_US_PASSWORD request;
            request.Read(in);
            // Any password: the demo has nothing to protect behind this login.
            c.resourceLoggedIn = true;
            CMSG_MS_UPDATE_PASSWORD reply;
            reply.m_nCode = 1;
            CBaseMessage out(2102001);
            reply.Write(out);
            line(head + " -> 2102001 1");
            return send(c, out);
        }
        case 2101002: {
            CMSG_MS_UPDATE_LIST_DATA reply;
            reply.m_nCode = 0;
            CBaseMessage out(2102002);
            reply.Write(out);
            line(head + " -> 2102002 0");
            return send(c, out);
        }
        case 2101003: {
            CMSG_CLIENT_US_FILE_DATA request;
            request.Read(in);
            CMSG_MS_UPDATE_FILE_DATA reply;
            std::vector<CMSG_MS_UPDATE_DATA_STREAM> streams;
            // Every requested file gets an entry in the reply, in request order, and a served one
            // also a data stream. With three files asked for and one served, the client gets one
            // 2102003 with three entries and then one 2102004.
            for (const FileRequestEntry& e : request.m_vecEntries) {
                FileReplyEntry r;
                r.code = 0;  // only the pushed configuration file is served
                r.jobId = e.jobId;
                std::string content;
                if (SocialServedFile(GbkToUtf8(e.name), content)) {
                    r.code = 2;
                    CMSG_MS_UPDATE_DATA_STREAM& s = streams.emplace_back();
                    // The same job id stands in the reply entry and in the stream, which is how
                    // the client can tell which file the data belongs to.
                    s.m_nTransferId = e.jobId;
                    // The whole content travels in one message, so the first part is also the
                    // last.
                    s.m_nLast = 1;
                    s.m_vecData.assign(content.begin(), content.end());
                    line("demo-peer: resource file " + Printable(GbkToUtf8(e.name)));
                }
                reply.m_vecEntries.push_back(r);
            }
            CBaseMessage out(2102003);
            reply.Write(out);
            line(head + " files=" + std::to_string(request.m_vecEntries.size()) + " -> 2102003 " +
                 std::to_string(streams.size()));
            if (!send(c, out)) return false;
            for (const CMSG_MS_UPDATE_DATA_STREAM& s : streams) {
                CBaseMessage data(2102004);
                s.Write(data);
                if (!send(c, data)) return false;
            }
            return true;
        }
        default:
            line(head + " -> (no rule)");
            return true;
        }
    }

    // ------------------------------------------------------------------ HTTP

    bool startHttp(std::string* error) {
        // Limits how long a silent HTTP client can hold a worker, and with it the join of the
        // server thread in stop().
        http.set_read_timeout(5, 0);
        http.set_write_timeout(5, 0);
        http.set_keep_alive_max_count(8);
        http.set_payload_max_length(64 * 1024);
        // The handler runs on the HTTP server's threads. It reads only options and the login port,
        // which are both set before the server starts, and line() does its own locking.
        http.Get(options.listPath, [this](const httplib::Request& req, httplib::Response& res) {
            const std::string app = req.get_param_value("edition_access_id");
            if (app != options.appId) {
                res.status = 404;
                line("demo-peer: http GET " + options.listPath + " edition_access_id=" + Printable(app) + " -> 404");
                return;
            }
            res.set_content(EditionListJson(options, login.port), "application/json");
            line("demo-peer: http GET " + options.listPath + " edition_access_id=" + Printable(app) +
                 " -> 200 server list");
        });
        // The mall's payment service stub, signed with the client's default salt.
        AddPaymentRoutes(
            http, [this](const std::string& text) { line(text); }, [this] { return static_cast<uint16_t>(httpPort); },
            HttpServiceSecrets().signingSalt);
        if (options.httpPort == 0) {
            httpPort = http.bind_to_any_port("127.0.0.1");
            if (httpPort <= 0) {
                if (error) *error = "cannot listen on 127.0.0.1 for HTTP";
                return false;
            }
        } else {
            if (!http.bind_to_port("127.0.0.1", options.httpPort)) {
                if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(options.httpPort);
                return false;
            }
            httpPort = options.httpPort;
        }
        // The socket is already bound in the calling thread, so a port that is in use is reported
        // by start(), and the new thread has only to serve.
        httpThread = std::thread([this] { http.listen_after_bind(); });
        // A stop before the server runs would be lost (and the join would wait
        // for ever): start() returns only once it runs.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (!http.is_running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!http.is_running()) {
            if (error) *error = "the HTTP server did not start";
            return false;
        }
        return true;
    }
};

DemoPeer::DemoPeer(Options options, LineSink sink) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
    // With a limit of 0 every connection would be refused, so anything below 1 becomes 1.
    if (m_impl->options.maxConnections < 1) m_impl->options.maxConnections = 1;
    m_impl->sink = std::move(sink);
}

// The threads use Impl, and destroying a std::thread that is still joinable ends the program, so
// everything is joined before the members go.
DemoPeer::~DemoPeer() { stop(); }

// Chooses the scenario first, so a wrong name fails before any socket is open, then binds login,
// game and HTTP. On failure the TCP sockets opened so far are closed and error, if given, says
// why.
bool DemoPeer::start(std::string* error) {
    Impl& d = *m_impl;
    {
        std::vector<Scenario> scenarios;
        std::string why;
        if (d.options.scenarioFile.empty()) {
            scenarios.push_back(DemoScenario());
            scenarios.push_back(ServicesScenario());
            scenarios.push_back(ScriptApiScenario());
        }
        else if (!LoadScenarioFile(d.options.scenarioFile, scenarios, why)) {
            if (error) *error = why;
            return false;
        }
        auto it = std::find_if(scenarios.begin(), scenarios.end(),
                               [&](const Scenario& s) { return s.name == d.options.scenarioName; });
        // Choosing one of these scenarios by name also turns on its extra messages and replies,
        // even if the option was not set.
        if (d.options.scenarioName == kServicesScenario) d.options.servicesPlay = true;
        if (d.options.scenarioName == kScriptApiScenario) d.options.scriptApiPlay = true;
        if (it == scenarios.end()) {
            // The message lists the names that do exist, so that a typing mistake is easy to
            // correct.
            if (error) {
                *error = "no scenario named '" + d.options.scenarioName + "' in " +
                         (d.options.scenarioFile.empty() ? std::string("the built-in scenarios") : d.options.scenarioFile) +
                         " (it has:";
                for (const Scenario& s : scenarios) *error += " " + s.name;
                *error += ")";
            }
            return false;
        }
        // Copied, as the list of scenarios ends with this block.
        d.scenario = *it;
    }
    // At least one second, also for 0 or a negative setting. It must be set before the threads
    // start, because ended() would otherwise be true at once.
    d.deadline = Clock::now() + std::chrono::seconds(std::max(1, d.options.deadlineS));
    d.login.kind = PortKind::Login;
    d.game.kind = PortKind::Game;
    if (!Impl::bindLoopback(d.login, d.options.loginPort, error)) return false;
    if (!Impl::bindLoopback(d.game, d.options.gamePort, error)) {
        ::close(d.login.fd);
        d.login.fd = -1;
        return false;
    }
    // Comes after both binds, since a request may be served at once and the list it returns must
    // hold the real login port.
    if (!d.startHttp(error)) {
        ::close(d.login.fd);
        ::close(d.game.fd);
        d.login.fd = d.game.fd = -1;
        return false;
    }
    // The accept threads start after the last step that can fail, so no error path above has to
    // join them.
    d.login.acceptThread = std::thread([&d] { d.acceptLoop(d.login); });
    d.game.acceptThread = std::thread([&d] { d.acceptLoop(d.game); });
    return true;
}

// May be called again, and the destructor does so: joined threads, the emptied list and fd -1 are
// skipped. It must not be called from one of the peer's own threads, which would then wait for
// itself.
void DemoPeer::stop() {
    Impl& d = *m_impl;
    d.stopping = true;
    d.endCv.notify_all();
    if (d.httpThread.joinable()) {
        d.http.stop();
        d.httpThread.join();
    }
    for (Impl::Listener* l : {&d.login, &d.game}) {
        // Joined before the list is taken, so no connection can be added afterwards and be left
        // without a join.
        if (l->acceptThread.joinable()) l->acceptThread.join();
        std::list<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(l->connMutex);
            // Moves the threads out under the lock and joins them without it; the member is left
            // empty for a second call.
            threads.swap(l->connThreads);
        }
        for (std::thread& t : threads) t.join();
        if (l->fd >= 0) {
            ::close(l->fd);
            // Closed only after the accept thread has ended, so that thread cannot poll a
            // descriptor number the system has given to something else.
            l->fd = -1;
        }
    }
}

// True when the peer has ended, by stop() or by its deadline, false when only the timeout passed:
// with 5 s left to run, a wait of 200 ms gives false.
bool DemoPeer::waitEnded(int timeoutMs) {
    Impl& d = *m_impl;
    std::unique_lock<std::mutex> lock(d.endMutex);
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!d.stopping.load()) {
        // A condition variable can wake without reason, so the loop checks the clock and the flag
        // each time and waits again for the earlier of the two moments.
        const auto next = std::min(until, d.deadline);
        d.endCv.wait_until(lock, next);
        if (Clock::now() >= d.deadline) return true;
        if (Clock::now() >= until) return d.stopping.load();
    }
    return true;
}

// The three ports are useful only after start() has succeeded; for a setting of 0 they give the
// number the system picked.
uint16_t DemoPeer::httpPort() const { return static_cast<uint16_t>(m_impl->httpPort); }
uint16_t DemoPeer::loginPort() const { return m_impl->login.port; }
uint16_t DemoPeer::gamePort() const { return m_impl->game.port; }

std::string DemoPeer::readyJson() const {
    // The library sorts object keys, so the text reads game, http, login, whatever the order here;
    // a reader should go by key.
    nlohmann::json j = {{"http", httpPort()}, {"login", loginPort()}, {"game", gamePort()}};
    return j.dump();
}

// Returns a copy made under the lock, as connection threads may add lines at any time.
std::vector<std::string> DemoPeer::lines() const {
    std::lock_guard<std::mutex> lock(m_impl->lineMutex);
    return m_impl->lineLog;
}

// Holds the roles not deleted, including those created or restored by clients, copied under the
// lock for the same reason.
std::vector<Role> DemoPeer::roles() const {
    std::lock_guard<std::mutex> lock(m_impl->roleMutex);
    return m_impl->roles;
}

}  // namespace demopeer
