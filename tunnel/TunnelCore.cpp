/*
 * Turns the monotonic system clock into a library clock that can run faster than real time, and
 * wraps the IPv4 TCP socket calls so that callers get a plain result instead of errno. The clock's
 * base and scale are one process-wide state: setClockScale rewrites it, while msClock and sleepMs
 * read it without a lock. Sockets are opened non-blocking, so a connect is only started here and
 * reads and sends return at once.
 */
#include "tunnel/TunnelCore.h"
#include "tunnel/Listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

namespace tunnel {

namespace {

uint64_t realNs()
{
    struct timespec ts {};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// The scaled clock: ms = baseMs + (realNs - baseNs) * scale / 1e6. Every
// relayed message reads it a few times from several threads, so readers take
// no lock: a writer (setClockScale, under the mutex) makes `version` odd while
// it changes the base, and a reader retries when it saw a change.
struct ClockState {
    std::mutex mutex;
    std::atomic<uint32_t> version{0};
    // Zero means no scale has been set yet; msClock then returns plain monotonic milliseconds.
    std::atomic<uint64_t> baseNs{0};
    std::atomic<uint64_t> baseMs{0};
    std::atomic<uint32_t> scale{1};
};

ClockState& clockState()
{
    static ClockState state;
    return state;
}

constexpr uint32_t kKeepAliveIdleS = 5;
constexpr uint32_t kKeepAliveIntervalS = 1;
constexpr int kControlSendBuffer = 8192;
constexpr int kControlReceiveBuffer = 10240;


bool noLinger(int fd)
{
    // With lingering off, close returns at once and the kernel still tries to deliver data already
    // queued.
    struct linger l {};
    l.l_onoff = 0;
    return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool keepAlive(int fd)
{
    // The chain stops at the first option that fails, leaving the later ones at their system
    // defaults.
    return setInt(fd, SOL_SOCKET, SO_KEEPALIVE, 1) &&
           setInt(fd, IPPROTO_TCP, TCP_KEEPIDLE, static_cast<int>(kKeepAliveIdleS)) &&
           setInt(fd, IPPROTO_TCP, TCP_KEEPINTVL, static_cast<int>(kKeepAliveIntervalS));
}

bool nonBlocking(int fd)
{
    int on = 1;
    return ::ioctl(fd, FIONBIO, &on) == 0;
}

bool bindTo(int fd, uint32_t netAddress, uint16_t netPort)
{
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = netAddress;
    sa.sin_port = netPort;
    return ::bind(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) == 0;
}

}  // namespace

uint64_t msClock()
{
    ClockState& st = clockState();
    for (;;) {
        const uint32_t v = st.version.load(std::memory_order_acquire);
        if ((v & 1u) != 0)
            continue;
        // Read after the version: a base set later makes the reader retry,
        // so the reading is never older than the base.
        const uint64_t now = realNs();
        // Must come before the subtraction below, which would wrap around with a reading of 0.
        if (now == 0)
            return 0;
        const uint64_t baseNs = st.baseNs.load(std::memory_order_relaxed);
        const uint64_t baseMs = st.baseMs.load(std::memory_order_relaxed);
        const uint64_t scale = st.scale.load(std::memory_order_relaxed);
        // Keeps the three relaxed loads ahead of the second version check; otherwise a mix of old
        // and new base values could pass it.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (st.version.load(std::memory_order_relaxed) != v)
            continue;
        if (baseNs == 0)
            return now / 1000000ull;
        // Example: scale 10 set at 5000 ms gives baseMs 5000; 200 real ms later the result is 5000
        // + 200 * 10 = 7000.
        return baseMs + (now - baseNs) * scale / 1000000ull;
    }
}

void setClockScale(uint32_t scale)
{
    if (scale == 0)
        scale = 1;
    ClockState& st = clockState();
    std::lock_guard<std::mutex> lock(st.mutex);
    const uint64_t now = realNs();
    const uint64_t oldNs = st.baseNs.load(std::memory_order_relaxed);
    // The present reading under the old scale becomes the new base, so the clock neither jumps nor
    // runs back when the speed changes.
    const uint64_t nowMs = oldNs == 0 ? now / 1000000ull
                                      : st.baseMs.load(std::memory_order_relaxed) +
                                            (now - oldNs) * st.scale.load(std::memory_order_relaxed) / 1000000ull;
    st.version.fetch_add(1, std::memory_order_relaxed);
    // Makes the odd version visible before any of the new values, so a reader that picks one up
    // also sees the version change.
    std::atomic_thread_fence(std::memory_order_release);
    st.baseNs.store(now, std::memory_order_relaxed);
    st.baseMs.store(nowMs, std::memory_order_relaxed);
    st.scale.store(scale, std::memory_order_relaxed);
    st.version.fetch_add(1, std::memory_order_release);
}

uint32_t clockScale() { return clockState().scale.load(std::memory_order_acquire); }

void sleepMs(uint32_t ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    // Library time to real time: 500 ms at scale 10 sleeps 50000 us.
    const uint64_t us = static_cast<uint64_t>(ms) * 1000u / clockScale();
    std::this_thread::sleep_for(std::chrono::microseconds(us == 0 ? 1 : us));
}

void formatIpv4(uint32_t netAddress, char out[16])
{
    // Network order puts the first octet at the lowest address, so this works on any host byte
    // order; 16 bytes fit the longest form with its terminator.
    const auto* b = reinterpret_cast<const uint8_t*>(&netAddress);
    std::snprintf(out, 16, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

bool startConnect(int fd, uint32_t netAddress, uint16_t netPort)
{
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = netAddress;
    sa.sin_port = netPort;
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) == 0)
        return true;
    // A connect under way counts as success; whether it completes shows only in later use of the
    // socket.
    return errno == EINPROGRESS || errno == EAGAIN;
}

int openControlSocket(uint32_t netAddress, uint16_t netPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    // Tuning whose failure does not matter.
    setInt(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    noLinger(fd);
    setInt(fd, SOL_SOCKET, SO_SNDBUF, kControlSendBuffer);
    setInt(fd, SOL_SOCKET, SO_RCVBUF, kControlReceiveBuffer);
    keepAlive(fd);
    // Non-blocking mode has to be set before the connect, which would otherwise hold up the
    // caller. Port 0 lets the kernel choose the local port.
    if (!nonBlocking(fd) || !setInt(fd, SOL_SOCKET, SO_REUSEADDR, 1) || !bindTo(fd, INADDR_ANY, 0) ||
        !startConnect(fd, netAddress, netPort)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openBoundSocket(uint32_t netAddress, uint16_t netPort, int bufferBytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    // Here a failed option gives up the socket, whereas openControlSocket tolerates failures of
    // the same tuning options.
    if (!setInt(fd, IPPROTO_TCP, TCP_NODELAY, 1) || !noLinger(fd) || !keepAlive(fd) || !nonBlocking(fd) ||
        !setInt(fd, SOL_SOCKET, SO_REUSEADDR, 1) || !bindTo(fd, netAddress, netPort)) {
        ::close(fd);
        return -1;
    }
    if (bufferBytes > 0) {
        setInt(fd, SOL_SOCKET, SO_RCVBUF, bufferBytes);
        setInt(fd, SOL_SOCKET, SO_SNDBUF, bufferBytes);
    }
    return fd;
}

PeekResult peekBytes(int fd, uint8_t* buf, size_t n, size_t& got, bool notConnectedWaits)
{
    got = 0;
    // Peeked bytes stay queued, so a later call sees them again from the start, and got may be
    // less than n. Pass n of at least 1: a zero-length peek would be reported as Closed.
    const ssize_t r = ::recv(fd, buf, n, MSG_PEEK | MSG_DONTWAIT);
    if (r > 0) {
        got = static_cast<size_t>(r);
        return PeekResult::Data;
    }
    if (r == 0)
        return PeekResult::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return PeekResult::Wait;
    if (notConnectedWaits && errno == ENOTCONN)
        return PeekResult::Wait;
    return PeekResult::Error;
}

size_t pendingBytes(int fd)
{
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<size_t>(n);
}

bool readPending(int fd, uint8_t* buf, size_t n)
{
    // A short read still removes its bytes from the stream, so make sure that n bytes are pending
    // before calling.
    const ssize_t r = ::recv(fd, buf, n, MSG_DONTWAIT);
    return r >= 0 && static_cast<size_t>(r) == n;
}

bool sendWhole(int fd, const uint8_t* buf, size_t n)
{
    // False can also follow a partial send, so repeating the whole buffer could duplicate bytes in
    // the stream.
    const ssize_t r = ::send(fd, buf, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    return r >= 0 && static_cast<size_t>(r) == n;
}

// Ends the connection but keeps the descriptor, so its number cannot be reused while other threads
// still hold it.
void shutdownSocket(int fd)
{
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void closeSocket(int fd)
{
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace tunnel
