/*
 * Plays the servers a tunnel client talks to, so that tests can run it over real TCP sockets.
 * Plain functions build the config strings, directory replies and greetings. FakeServer accepts
 * connections on one thread and gives each a worker thread, which runs serve() on a FakeConnection
 * and then closes the socket. The API server answers scrambled packets from its script, while the
 * node walks through greeting, hello, admission and open or resume, then may go on to the frame
 * stream. Stream state lives in the node rather than in the connection, so a later connection can
 * resume it. Blocking waits run in short slices because stop() only sets a flag and then joins the
 * threads.
 */
#include "testing/tunnel/TunnelFakes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tunnel/TunnelConfig.h"
#include "tunnel/TunnelCore.h"

namespace tunnel_fake {

using namespace tunnel;

namespace {

// Longest single poll, and so roughly how late a waiting thread notices the stop flag or a passed
// deadline.
constexpr int kSliceMs = 2;

// The peers' bounds run on real time: a test that speeds the library clock up
// must not shorten a peer's wait for a client a loaded machine runs slowly.
uint64_t realMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

// Derives a loopback address from the process id, so test programs running side by side rarely
// meet on one address. Process 4660 (0x1234) with role 3 gets 127.18.52.3. Only the low 16 bits of
// the id count, and the bytes are copied in network order.
uint32_t testAddress(uint8_t role)
{
    const unsigned pid = static_cast<unsigned>(::getpid());
    const uint8_t bytes[4] = {127, static_cast<uint8_t>((pid >> 8) & 0xFF), static_cast<uint8_t>(pid & 0xFF), role};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

uint32_t parseAddress(const std::string& text)
{
    struct in_addr a {};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        return 0;
    return a.s_addr;
}

std::string dotted(uint32_t netAddress)
{
    char buf[16];
    formatIpv4(netAddress, buf);
    return buf;
}

// ---- fixtures ----------------------------------------------------------------

std::vector<uint8_t> configBlock(const ConfigParams& params)
{
    ConfigBlock block{};
    putU32(block.data(), params.appId1);
    putU32(block.data() + 4, params.appId2);
    // A negative groupCount means "as many as there are kinds". Any other value is written as it
    // stands, so a test can announce a count that differs from the groups really present.
    const int32_t count = params.groupCount >= 0 ? params.groupCount : static_cast<int32_t>(params.kinds.size());
    putU32(block.data() + kConfigGroupCountOffset, static_cast<uint32_t>(count));
    for (size_t g = 0; g < params.kinds.size() && g < static_cast<size_t>(kConfigMaxGroups); ++g)
        putU32(block.data() + kConfigGroupOffset + kConfigGroupSize * g, params.kinds[g]);
    for (size_t i = 0; i < params.pool.size() && i < kConfigPoolEntries; ++i)
        putNet32(block.data() + kConfigPoolOffset + 4 * i, params.pool[i]);
    // Has to come last: the fields above are written in the clear, and scrambling works on the
    // finished block in place.
    scrambleConfigBlock(block, params.param);
    return std::vector<uint8_t>(block.begin(), block.end());
}

// Standard Base64 with padding. Missing input bytes count as zero bits and their output places
// become '=': the single byte 0x4D gives "TQ==", and no input gives an empty string.
std::string base64(const uint8_t* data, size_t n)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < n; i += 3) {
        const uint32_t b0 = data[i];
        const uint32_t b1 = i + 1 < n ? data[i + 1] : 0;
        const uint32_t b2 = i + 2 < n ? data[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out += alphabet[(triple >> 18) & 63];
        out += alphabet[(triple >> 12) & 63];
        out += i + 1 < n ? alphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < n ? alphabet[triple & 63] : '=';
    }
    return out;
}

std::string configString(const ConfigParams& params)
{
    const std::vector<uint8_t> block = configBlock(params);
    // The scrambled part always; the pool beyond it only as far as it is used.
    size_t used = kConfigScrambledBytes;
    const size_t poolEnd = kConfigPoolOffset + 4 * params.pool.size();
    // A pool longer than the block was cut by configBlock, so the end is held to the block size to
    // keep base64 from reading past it.
    if (poolEnd > used)
        used = std::min(poolEnd, block.size());
    return (params.prefix ? "Dor" : "") + base64(block.data(), used);
}

// Builds the reply in the clear; FakeApiServer::serve scrambles a copy when it sends it. Fields
// not set here stay zero.
std::vector<uint8_t> serviceDirectoryReply(uint32_t status, uint32_t flag, int32_t relayLimit, uint64_t serverTime,
                                           const std::vector<ListenEndpoint>& endpoints)
{
    std::vector<uint8_t> r(kServiceDirectorySize, 0);
    putU32(r.data(), static_cast<uint32_t>(kServiceDirectorySize));
    putU32(r.data() + 16, status);
    putU32(r.data() + 20, flag);
    putU32(r.data() + 36, static_cast<uint32_t>(relayLimit));
    putU64(r.data() + 68, serverTime);
    // The full count is announced even when the loop below stops at kMaxListenEndpoints, so a test
    // can send a count larger than the table.
    putU32(r.data() + 76, static_cast<uint32_t>(endpoints.size()));
    for (size_t i = 0; i < endpoints.size() && i < kMaxListenEndpoints; ++i) {
        // Each record takes 6 bytes, the port and then the address: record 1 has its port at 86
        // and its address at 88. The port is copied without a byte swap, so it must already be in
        // the order the wire needs.
        std::memcpy(r.data() + 80 + 6 * i, &endpoints[i].netPort, 2);
        putNet32(r.data() + 82 + 6 * i, endpoints[i].netAddress);
    }
    return r;
}

// Writes no entry count: records beyond the given entries are simply left zero, and entries beyond
// kNodeEntries are dropped.
std::vector<uint8_t> nodeDirectoryReply(const std::vector<NodeEntry>& entries)
{
    std::vector<uint8_t> r(kNodeDirectorySize, 0);
    putU32(r.data(), static_cast<uint32_t>(kNodeDirectorySize));
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kNodeEntries); ++i) {
        uint8_t* rec = r.data() + 20 + kNodeEntrySize * i;
        putU64(rec, entries[i].nodeId);
        putU32(rec + 8, static_cast<uint32_t>(entries[i].weight));
        putU32(rec + 12, entries[i].ticket);
        for (int c = 0; c < 3; ++c)
            putNet32(rec + 16 + 4 * c, entries[i].addresses[c]);
    }
    return r;
}

std::vector<uint8_t> apiGreeting(uint32_t status, uint64_t key, bool breakCheck)
{
    std::vector<uint8_t> g(kApiGreetingSize, 0);
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<uint8_t>(i * 37 + 5);  // bytes the client does not read
    putU32(g.data() + 12, status);
    putU64(g.data() + 80, key);
    // Sealed after the fields are in place, since a later change would no longer agree with the
    // check value. breakCheck uses just that: it flips bits at offset 4 after sealing.
    sealCheckValue(g.data(), g.size(), 4);
    if (breakCheck)
        g[4] ^= 0x5A;
    return g;
}

// Serves twice in FakeNode::serve: first as the greeting that carries the hello key, then as the
// admission answer with key 0 and the status that matters.
std::vector<uint8_t> nodeGreeting(uint32_t status, uint64_t helloKey, bool breakCheck)
{
    std::vector<uint8_t> g(kNodeGreetingSize, 0);
    putU16(g.data(), static_cast<uint16_t>(kNodeGreetingSize));
    g[2] = 0x33;
    putU32(g.data() + 8, status);
    putU64(g.data() + 12, helloKey);
    sealCheckValue(g.data(), g.size(), 4);
    if (breakCheck)
        g[5] ^= 0x5A;
    return g;
}

// ---- connection ----------------------------------------------------------------

bool FakeConnection::readExact(size_t n, std::vector<uint8_t>& out, uint64_t timeoutMs)
{
    // Succeeds only with all n bytes. The wait ends early on the stop flag, this call's timeout or
    // the connection's deadline, and a close by the client fails it even if part has arrived.
    // After a failure the unread tail of the buffer is zero.
    out.assign(n, 0);
    size_t have = 0;
    const uint64_t t0 = realMs();
    while (have < n) {
        if (m_stop.load() || realMs() - t0 > timeoutMs || realMs() > m_deadline)
            return false;
        struct pollfd p {m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, kSliceMs);
        if (rc < 0 && errno != EINTR)
            return false;
        if (rc <= 0)
            continue;
        // Asks for no more than is missing, so bytes of a following message stay in the socket for
        // the next read.
        const ssize_t got = ::recv(m_fd, out.data() + have, n - have, 0);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        have += static_cast<size_t>(got);
    }
    return true;
}

bool FakeConnection::write(const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_stop.load())
            return false;
        // A short send is carried on from where it stopped. MSG_NOSIGNAL turns a write to a closed
        // client into an error return; otherwise SIGPIPE could end the whole test program.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool FakeConnection::readAvailable(std::vector<uint8_t>& out, int sliceMs)
{
    // True means the connection is still usable, not that bytes came. New bytes are appended, so
    // the caller's earlier ones are kept.
    struct pollfd p {m_fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, sliceMs);
    if (rc <= 0)
        return !m_stop.load() && realMs() <= m_deadline;
    uint8_t buf[65536];
    const ssize_t got = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    out.insert(out.end(), buf, buf + got);
    return true;
}

// Returns the number of bytes read, 0 when nothing came within the slice, and -1 when the
// connection, the server or its lifetime has ended. The second round only picks up what the poll
// reported. n must not be 0, because recv would then return 0 and look like a close.
long FakeConnection::readSome(uint8_t* buf, size_t n, int sliceMs)
{
    // What is already waiting is taken without a wait first.
    for (int round = 0; round < 2; ++round) {
        const ssize_t got = ::recv(m_fd, buf, n, MSG_DONTWAIT);
        if (got > 0)
            return static_cast<long>(got);
        if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return -1;
        struct pollfd p {m_fd, POLLIN, 0};
        if (round == 1 || ::poll(&p, 1, sliceMs) <= 0)
            break;
    }
    return !m_stop.load() && realMs() <= m_deadline ? 0 : -1;
}

// Reads and throws away whatever the client still sends. True means the client closed or the
// socket failed; running out of time or being stopped gives false.
bool FakeConnection::waitClosed(uint64_t timeoutMs)
{
    const uint64_t t0 = realMs();
    uint8_t buf[4096];
    while (!m_stop.load() && realMs() - t0 <= timeoutMs && realMs() <= m_deadline) {
        struct pollfd p {m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, kSliceMs);
        if (rc <= 0)
            continue;
        const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}

void FakeConnection::endSendingAndWait(uint64_t timeoutMs)
{
    ::shutdown(m_fd, SHUT_WR);
    // Draining matters here: closing a socket with unread bytes makes TCP send a reset, and the
    // client would then see an error instead of an orderly end of stream.
    waitClosed(timeoutMs);
}

void Door::open()
{
    {
        // Set under the mutex so that a waiter cannot check the flag, miss the notification and
        // then go to sleep. Nothing here closes the door again, so later arrivals pass at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
    }
    m_opened.notify_all();
}

bool Door::waitOpen(const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The stop flag has no wake-up of its own: looked at every few ms.
    while (!m_open && !stop.load())
        m_opened.wait_for(lock, std::chrono::milliseconds(5));
    // Reports the door and not the stop flag, so a door opened just as the server stops still
    // counts as open.
    return m_open;
}

// Scripted delays follow the library clock, unlike the bounds above, so they shrink along with the
// client's own timers when a test speeds that clock up. Sleeping in 1 ms steps keeps the stop flag
// in view.
void FakeConnection::pause(uint32_t ms)
{
    const uint64_t t0 = msClock();
    while (!m_stop.load() && msClock() - t0 < ms)
        sleepMs(1);
}

// ---- server ----------------------------------------------------------------------

FakeServer::~FakeServer() { stop(); }

// Address in network order, port in host order. Port 0 lets the kernel choose, which is why the
// port is read back after the bind. On failure errno still tells why.
bool FakeServer::start(uint32_t netAddress, uint16_t port, int maxConnections, uint64_t lifetimeMs)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = netAddress;
    sa.sin_port = htons(port);
    if (::bind(m_listenFd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0 || ::listen(m_listenFd, 64) != 0) {
        // close() may overwrite errno, which the caller needs to tell, for example, a port in use
        // from another failure.
        const int saved = errno;
        ::close(m_listenFd);
        m_listenFd = -1;
        errno = saved;
        return false;
    }
    socklen_t len = sizeof sa;
    ::getsockname(m_listenFd, reinterpret_cast<struct sockaddr*>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    m_address = netAddress;
    m_maxConnections = maxConnections;
    m_deadline = realMs() + lifetimeMs;
    // Started last, because run() reads the listening socket, the limit and the deadline set
    // above.
    m_thread = std::thread([this] { run(); });
    return true;
}

// Accepts until stopped, out of lifetime or at the connection limit. Workers that are already
// running go on after the loop ends.
void FakeServer::run()
{
    while (!m_stop.load() && realMs() <= m_deadline && m_accepted.load() < m_maxConnections) {
        struct pollfd p {m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Connections are numbered from 0 in order of acceptance; the API server picks its key by
        // this number.
        const int index = m_accepted.fetch_add(1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_workers.emplace_back([this, fd, index] {
            FakeConnection conn(fd, index, m_stop, m_deadline);
            // An exception leaving a thread function would terminate the test program, so it only
            // ends this connection, and the socket is still closed below.
            try {
                serve(conn);
            } catch (...) {
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        });
    }
    // Further connects are refused once the peer stops accepting.
    ::close(m_listenFd);
    m_listenFd = -1;
}

void FakeServer::stop()
{
    // The order counts: the flag lets every loop end, and joining the accept thread first means no
    // worker can be added while the list is taken. Workers are joined outside the lock. A second
    // call finds nothing left to join.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (std::thread& t : workers)
        t.join();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

// ---- API server ----------------------------------------------------------------

std::vector<ApiPacket> FakeApiServer::packets() const
{
    // A copy made under the lock, so a test may look while workers are still adding packets.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}

void FakeApiServer::serve(FakeConnection& conn)
{
    if (m_script.silent) {
        conn.waitClosed(600000);
        return;
    }
    conn.pause(m_script.greetingDelayMs);
    const uint64_t key = keyOf(m_script, conn.index());
    if (!conn.write(apiGreeting(m_script.greetingStatus, key, m_script.breakGreetingCheck)))
        return;
    // After a refusal or a broken greeting the client is expected to hang up, so this side waits
    // for that before closing.
    if (m_script.greetingStatus != 200 || m_script.breakGreetingCheck) {
        conn.waitClosed(kClientWaitMs);
        return;
    }
    // Both directions start from the greeting's key and then count separately, one step per
    // packet. With key 500 the client's third packet is read with 502, while the second reply goes
    // out with 501.
    uint64_t receiveKey = key;
    uint64_t sendKey = key;
    int served = 0;
    std::vector<uint8_t> packet;
    std::vector<uint8_t> rest;
    // Packets announce their length in their first (scrambled) word.
    while (conn.readExact(4, packet, 600000)) {
        // Only a copy of the first word is unscrambled to learn the length. The key is not
        // advanced yet, because the whole packet is unscrambled from its start with the same key
        // below.
        std::vector<uint8_t> head = packet;
        unscramblePacket(head.data(), head.size(), receiveKey);
        const uint32_t length = getU32(head.data());
        // The length includes its own word: 164 means 160 bytes are still to come. The minimum of
        // 8 leaves room for the command read at offset 4.
        if (length < 8 || length > kControlPacketMaxQueued || !conn.readExact(length - 4, rest))
            return;
        packet.insert(packet.end(), rest.begin(), rest.end());
        ApiPacket rec;
        rec.connection = conn.index();
        rec.key = receiveKey;
        unscramblePacket(packet.data(), packet.size(), receiveKey++);
        // Judged by length alone. A packet of another size is still recorded and answered.
        rec.wellFormed = getU32(packet.data()) == kControlPacketSize || getU32(packet.data()) == 164;
        rec.command = getU32(packet.data() + 4);
        rec.bytes = packet;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_packets.push_back(rec);
        }
        // Runs on this connection's thread before the reply is sent, and outside the lock, so the
        // callback may call packets().
        if (m_script.onPacket)
            m_script.onPacket(rec.command, rec.bytes);
        // Any command other than the two directories gets the heartbeat reply. An empty reply
        // sends nothing and leaves the send key where it is.
        const std::vector<uint8_t>* reply = &m_script.heartbeatReply;
        if (rec.command == kCmdServiceDirectory)
            reply = &m_script.serviceDirectory;
        else if (rec.command == kCmdNodeDirectory)
            reply = &m_script.nodeDirectory;
        if (!reply->empty()) {
            conn.pause(m_script.replyDelayMs);
            std::vector<uint8_t> bytes = *reply;
            scramblePacket(bytes.data(), bytes.size(), sendKey++);
            // Sends one scrambled reply in two writes to make the client reassemble it. A splitAt
            // of 3 even cuts through the length word; 0, or a value not below the reply size,
            // sends it whole.
            if (m_script.splitAt > 0 && m_script.splitAt < bytes.size()) {
                if (!conn.write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(m_script.splitAt))))
                    return;
                conn.pause(m_script.splitPauseMs);
                if (!conn.write(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(m_script.splitAt), bytes.end())))
                    return;
            } else if (!conn.write(bytes)) {
                return;
            }
        }
        // Counts received packets, whether or not they were answered, and only when a limit is
        // set.
        if (m_script.closeAfterPackets > 0 && ++served >= m_script.closeAfterPackets)
            return;
    }
}

// ---- relay node ----------------------------------------------------------------

NodeEvents FakeNode::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

void FakeNode::serve(FakeConnection& conn)
{
    // Its destructor counts the end of the connection on every way out of serve(). The count rises
    // before the worker closes the socket.
    struct Ended {
        FakeNode& node;
        ~Ended()
        {
            std::lock_guard<std::mutex> lock(node.m_mutex);
            ++node.m_events.ended;
        }
    } ended{*this};
    conn.pause(m_script.greetingDelayMs);
    std::vector<uint8_t> greeting = nodeGreeting(0, m_script.helloKey, m_script.breakGreetingCheck);
    // Extra bytes go out in the same write as the greeting, so the client may receive more than it
    // asked for.
    greeting.insert(greeting.end(), m_script.greetingExtraBytes, 0x41);
    if (!conn.write(greeting))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_events.greeted;
    }
    std::vector<uint8_t> hello;
    if (!conn.readExact(kNodeHelloSize, hello))
        return;
    unscramblePacket(hello.data(), hello.size(), m_script.helloKey);
    const bool helloOk = getU16(hello.data()) == kNodeHelloSize && getU16(hello.data() + 2) == 1 &&
                         checkValueMatches(hello.data(), hello.size(), 4);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every complete hello is counted, but a ticket is recorded only from one that passed the
        // checks.
        ++m_events.hellos;
        if (helloOk)
            m_events.tickets.push_back(getU32(hello.data() + 10));
    }
    conn.pause(m_script.admitDelayMs);
    if (m_script.admitDoor != nullptr && !conn.waitAt(*m_script.admitDoor))
        return;
    // A malformed hello is refused with 401 whatever status the script holds.
    const uint32_t status = helloOk ? m_script.admitStatus : 401;
    if (!conn.write(nodeGreeting(status, 0)) || status != 200)
        return;
    std::vector<uint8_t> head;
    // The client was admitted but sent no session message: it hung up, or the wait ended.
    if (!conn.readExact(4, head)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_events.closedAfterAdmit;
        return;
    }
    const uint16_t length = getU16(head.data());
    const uint16_t type = getU16(head.data() + 2);
    std::vector<uint8_t> rest;
    if ((length != kNodeHelloSize && length != kSessionResumeSize) || !conn.readExact(length - 4u, rest))
        return;
    std::vector<uint8_t> msg = head;
    msg.insert(msg.end(), rest.begin(), rest.end());
    if (!checkValueMatches(msg.data(), msg.size(), 4))
        return;
    std::vector<uint8_t> reply;
    // Type and length must agree: 1 opens a session, 2 resumes one. Another pairing drops the
    // connection without a reply.
    if (type == 1 && length == kNodeHelloSize) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_events.opens;
        }
        reply.assign(kSessionOpenReplySize, 0);
        putU32(reply.data() + 8, m_script.sessionStatus);
        putU64(reply.data() + 12, m_script.sessionId);
    } else if (type == 2 && length == kSessionResumeSize) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_events.resumes;
            m_events.resumeSessionId = getU64(msg.data() + 8);
            m_events.resumeReceived = getU32(msg.data() + 16);
        }
        reply.assign(kSessionResumeReplySize, 0);
        putU32(reply.data() + 8, m_script.resumeStatus);
        {
            std::lock_guard<std::mutex> lock(m_sessionMutex);
            // When streaming, the node reports its true count of data frames, from which the
            // client can tell what to send again. Otherwise the test supplies the number.
            putU32(reply.data() + 20, m_script.stream ? m_received : m_script.nodeReceived);
        }
    } else {
        return;
    }
    // An announced length above the real size pads the reply with zeros to match. A smaller one
    // changes only the length field, and the full reply is still sent. Sealing follows, so the
    // check value fits the altered bytes.
    if (m_script.replyLengthField != 0 && m_script.replyLengthField > reply.size())
        reply.resize(m_script.replyLengthField, 0);
    putU16(reply.data(), m_script.replyLengthField != 0 ? m_script.replyLengthField : static_cast<uint16_t>(reply.size()));
    sealCheckValue(reply.data(), reply.size(), 4);
    if (!conn.write(reply))
        return;
    const bool opened = getU32(reply.data() + 8) == 200 && type == 1;
    const bool resumed = getU32(reply.data() + 8) == 200 && type == 2;
    if (!m_script.stream || !(opened || resumed)) {
        conn.waitClosed(600000);
        return;
    }
    // Only an open clears the stream state; a resume depends on the counters, kept frames and
    // relay connections left by the previous connection.
    if (opened) {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        m_received = 0;
        m_nextSeq = 0;
        m_sentFrames.clear();
        m_conns.clear();
        m_dropped = false;
    }
    serveStream(conn, opened ? 0 : getU32(msg.data() + 16));
}

namespace {

// The length field counts the 3-byte header too, so a 4-byte body makes a frame of length 7.
std::vector<uint8_t> frameOf(uint8_t type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> f(body.size() + 3);
    putU16(f.data(), static_cast<uint16_t>(f.size()));
    f[2] = type;
    std::copy(body.begin(), body.end(), f.begin() + 3);
    return f;
}

// The 9-byte relay message: type, the receiver's handle and one value. serveStream uses it to
// acknowledge relay messages, and takes the same layout from the client.
std::vector<uint8_t> shortRelay(uint8_t type, uint32_t receiver, uint32_t value)
{
    std::vector<uint8_t> m(9, 0);
    m[0] = type;
    putU32(m.data() + 1, receiver);
    putU32(m.data() + 5, value);
    return m;
}

}  // namespace

// The node's side of the tunnel stream: acknowledges every 32 data frames and
// every 100 ms, echoes pings, and relays connections to an echo service.
void FakeNode::serveStream(FakeConnection& conn, uint32_t clientReceived)
{
    // Guards the session state and is released only while reading, so a resuming connection can
    // reach the state between passes. Where m_mutex is needed too, it is taken second; keep that
    // order.
    std::unique_lock<std::mutex> session(m_sessionMutex);
    std::vector<uint8_t> out;
    // Used frame buffers are recycled with their capacity, which saves an allocation per echoed
    // frame. At most 1024 are kept.
    auto takeBuffer = [&] {
        std::vector<uint8_t> v;
        if (!m_spare.empty()) {
            v.swap(m_spare.back());
            m_spare.pop_back();
        }
        return v;
    };
    auto giveBuffer = [&](std::vector<uint8_t>& v) {
        if (m_spare.size() < 1024) {
            v.clear();
            m_spare.push_back(std::move(v));
        }
    };
    auto sendFrame = [&](std::vector<uint8_t>&& frame) {
        // The sequence number is not in the frame; it follows from the order of sending. So each
        // data frame must go through here, and must enter both the output and the kept list in
        // that order.
        const uint32_t seq = m_nextSeq++;
        out.insert(out.end(), frame.begin(), frame.end());
        m_sentFrames.push_back(SentFrame{seq, std::move(frame)});
    };
    auto sendData = [&](const std::vector<uint8_t>& message) {
        std::vector<uint8_t> f = takeBuffer();
        f.resize(message.size() + 3);
        putU16(f.data(), static_cast<uint16_t>(f.size()));
        f[2] = 3;
        std::copy(message.begin(), message.end(), f.begin() + 3);
        sendFrame(std::move(f));
    };
    auto ack = [&](bool withClock, uint64_t clock) {
        std::vector<uint8_t> body(withClock ? 12 : 4, 0);
        // Names the last data frame received, so 0 frames gives 0xFFFFFFFF, which the signed
        // comparisons read as -1. Acknowledgements are not numbered or kept for resending.
        putU32(body.data(), m_received - 1);
        if (withClock)
            putU64(body.data() + 4, clock);
        const std::vector<uint8_t> f = frameOf(0, body);
        out.insert(out.end(), f.begin(), f.end());
    };
    // What the client missed of ours goes again.
    for (const SentFrame& sent : m_sentFrames) {
        // The signed difference survives counter wrap-around. If the client has 5 frames, numbers
        // 0 to 4 are skipped and 5 onwards go again; number 1 against a count of 0xFFFFFFFE gives
        // 3 and is sent as well.
        if (static_cast<int32_t>(sent.seq - clientReceived) >= 0)
            out.insert(out.end(), sent.bytes.begin(), sent.bytes.end());
    }
    // Received bytes; frames are cut from the front, a partial one is kept.
    std::vector<uint8_t> in(512 * 1024);
    size_t have = 0;
    uint64_t lastAck = msClock();
    for (;;) {
        if (!out.empty()) {
            if (!conn.write(out))
                return;
            out.clear();
        }
        session.unlock();
        // The 2 ms slice keeps echoes and timed acknowledgements moving when the client is quiet.
        // The buffer cannot be full here, since what is left over is less than one frame of at
        // most 4160 bytes.
        const long got = conn.readSome(in.data() + have, in.size() - have, 2);
        session.lock();
        if (got < 0)
            return;
        have += static_cast<size_t>(got);
        size_t at = 0;
        while (have - at >= 3) {
            const size_t len = getU16(in.data() + at);
            if (len < 3 || len > 4160)
                return;
            if (have - at < len)
                break;
            const uint8_t type = in[at + 2];
            const uint8_t* body = in.data() + at + 3;
            const size_t bodyLen = len - 3;
            at += len;
            if (type == 0 && (len == 7 || len == 15)) {
                // One acknowledgement covers all frames up to its number: 9 releases every kept
                // frame through 9. The 15-byte form is a ping whose 8-byte clock value is sent
                // straight back.
                const uint32_t s = getU32(body);
                // Frames are kept in sending order: the acknowledged ones lead.
                while (!m_sentFrames.empty() && static_cast<int32_t>(s - m_sentFrames.front().seq) >= 0) {
                    giveBuffer(m_sentFrames.front().bytes);
                    m_sentFrames.pop_front();
                }
                if (len == 15) {
                    ack(true, getU64(body + 4));
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_events.pingsEchoed;
                }
                continue;
            }
            if (type != 3 || bodyLen < 1)
                return;
            // Counted before the content is looked at, so a message for an unknown handle still
            // counts. The number must keep step with the client's own or a resume would start at
            // the wrong frame.
            ++m_received;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_events.dataFrames = m_received;
            }
            if (m_received % 32 == 0)
                ack(false, 0);
            const uint8_t kind = body[0];
            if (kind == 1 && bodyLen == 131) {
                // No real connection is made: the target is only recorded, and the reply reports
                // 200 with the node's own handle, which the client uses to address later messages.
                const uint32_t remote = m_nextRemote++;
                RelayConn rc;
                rc.clientHandle = getU32(body + 1);
                m_conns[remote] = rc;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    uint16_t port;
                    std::memcpy(&port, body + 57, 2);
                    m_events.connects.emplace_back(getNet32(body + 53), port);
                }
                std::vector<uint8_t> reply(21, 0);
                reply[0] = 1;
                putU32(reply.data() + 1, rc.clientHandle);
                putU32(reply.data() + 5, 200);
                putU32(reply.data() + 9, remote);
                sendData(reply);
            } else if (bodyLen >= 5) {
                auto it = m_conns.find(getU32(body + 1));
                if (it != m_conns.end()) {
                    RelayConn& rc = it->second;
                    if (kind == 3 && bodyLen > 5) {
                        // The echo frame is the received one addressed back.
                        std::vector<uint8_t> echo = takeBuffer();
                        // Copies from 3 bytes before the body, thus the whole frame with its
                        // header. Only the handle at frame offset 4 changes: a 100-byte payload
                        // comes back as the same 108-byte frame.
                        echo.assign(body - 3, body + bodyLen);
                        putU32(echo.data() + 4, rc.clientHandle);
                        rc.pending.push_back(std::move(echo));
                        ++rc.delivered;
                        {
                            std::lock_guard<std::mutex> lock(m_mutex);
                            m_events.echoedBytes += bodyLen - 5;
                        }
                        // Relay messages have their own acknowledgement, numbered per connection
                        // from 0: after the first 32 it carries 31.
                        if (rc.delivered % 32 == 0)
                            sendData(shortRelay(0, rc.clientHandle, rc.delivered - 1));
                    } else if (kind == 0 && bodyLen == 9) {
                        rc.clientAcked = getU32(body + 5);
                    } else if (kind == 4 && bodyLen == 9) {
                        // Echoes still pending go with the connection. rc refers into the erased
                        // entry and must not be used after this.
                        m_conns.erase(it);
                    }
                }
            }
            // Happens once per opened session. The count stays above the limit after a resume, so
            // without m_dropped each resumed connection would be dropped again. Output not yet
            // written is not lost, because its data frames are in the kept list.
            if (m_script.dropAfterDataFrames != 0 && !m_dropped && m_received >= m_script.dropAfterDataFrames) {
                m_dropped = true;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_events.drops;
                }
                // A drop the client meets on its receive side: were the socket
                // closed at once, an acknowledgement it is sending could be
                // refused first, which ends the session instead of resuming it.
                conn.endSendingAndWait(kClientWaitMs);
                return;
            }
        }
        // Moves the partial frame to the front; source and target may overlap, which memcpy does
        // not allow.
        std::memmove(in.data(), in.data() + at, have - at);
        have -= at;
        // Echo within the client's window of 128 unacknowledged messages.
        for (auto& [remote, rc] : m_conns) {
            // clientAcked is the number of the last message the client confirmed. With 31
            // confirmed and 160 sent, 160 - 32 = 128 are outstanding and the rest waits for the
            // next acknowledgement.
            while (!rc.pending.empty() && rc.sentCount - (rc.clientAcked + 1) < 128) {
                sendFrame(std::move(rc.pending.front()));
                rc.pending.pop_front();
                ++rc.sentCount;
            }
        }
        // Covers counts that are not a multiple of 32, which would otherwise stay unacknowledged
        // once the client falls silent. The frame goes out at the start of the next pass.
        if (msClock() - lastAck >= 100) {
            lastAck = msClock();
            ack(false, 0);
        }
    }
}

}  // namespace tunnel_fake
