/*
 * Opens loopback listening sockets in the context's fixed table and accepts connections from them.
 * openListener fills table entries, startAcceptThreads then starts one worker for each group in
 * use, and each worker polls its group's sockets and passes every prepared connection to its own
 * connectionThread worker. The atomic socket field of an entry links the two sides: a negative
 * value marks a free entry, and the accept threads read it anew in each round.
 */
#include "tunnel/Listeners.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "tunnel/Relay.h"
#include "tunnel/TunnelCore.h"

namespace tunnel {

namespace {

constexpr int kListenBuffer = 65536;
constexpr int kListenBacklog = 30;
constexpr int kLingerSeconds = 30;

// Returns a descriptor that the caller owns, or -1. When listen fails the bound socket is closed
// here, so a failure leaks nothing.
int createListeningSocket(uint32_t netAddress, uint16_t netPort)
{
    const int fd = openBoundSocket(netAddress, netPort, kListenBuffer);
    if (fd < 0)
        return -1;
    if (::listen(fd, kListenBacklog) != 0) {
        closeSocket(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool setInt(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

int openListener(TunnelContext& ctx, uint32_t netAddress, uint16_t netPort)
{
    // The address is in network byte order, so its first byte in memory is the first octet on any
    // machine.
    const auto* octets = reinterpret_cast<const uint8_t*>(&netAddress);
    if (octets[0] != 127 || netPort == 0)
        return 0;
    // Looks for the same endpoint first, so a repeated call opens no second socket. A matching
    // entry whose socket is not open is tried again in place.
    for (ListenerEntry& e : ctx.listeners) {
        if (e.netAddress == netAddress && e.netPort == netPort) {
            if (e.socket.load(std::memory_order_acquire) >= 0)
                return 1;
            const int fd = createListeningSocket(netAddress, netPort);
            if (fd < 0)
                return 0;
            e.socket.store(fd, std::memory_order_release);
            return 1;
        }
    }
    for (ListenerEntry& e : ctx.listeners) {
        if (e.socket.load(std::memory_order_acquire) >= 0)
            continue;
        // Address and port are written before the release store of the socket, so a thread that
        // sees the socket through an acquire load sees them too. If opening fails the entry stays
        // free, and a later endpoint may overwrite it.
        e.netAddress = netAddress;
        e.netPort = netPort;
        const int fd = createListeningSocket(netAddress, netPort);
        if (fd < 0)
            return 0;
        e.socket.store(fd, std::memory_order_release);
        return 1;
    }
    return 0;
}

int startAcceptThreads(TunnelContext& ctx)
{
    for (int i = 0; i < kListenerEntries; ++i) {
        ListenerEntry& e = ctx.listeners[static_cast<size_t>(i)];
        // Stops at the first closed entry, which relies on the table being filled from the front.
        if (e.socket.load(std::memory_order_acquire) < 0)
            break;
        // The first entry of a group carries the flag for the whole group: with 65 open entries,
        // only 0 and 64 start a thread.
        if (i % kListenerGroup != 0 || e.acceptThread.load() != 0)
            continue;
        const int group = i / kListenerGroup;
        // Set before the start and taken back on failure, so a later call can try this group
        // again.
        e.acceptThread.store(1);
        if (!startWorker(ctx, [&ctx, group] { acceptThread(ctx, group); })) {
            e.acceptThread.store(0);
            return 0;
        }
    }
    return 1;
}

bool setupAcceptedSocket(int fd)
{
    struct linger off {};
    struct linger on {};
    on.l_onoff = 1;
    on.l_linger = kLingerSeconds;
    int nb = 1;
    // The chain stops at the first failing step and leaves closing the socket to the caller.
    // Keep-alive probes begin after 5 idle seconds and follow one second apart.
    return setInt(fd, IPPROTO_TCP, TCP_NODELAY, 1) &&
           ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off) == 0 && setInt(fd, SOL_SOCKET, SO_KEEPALIVE, 1) &&
           setInt(fd, IPPROTO_TCP, TCP_KEEPIDLE, 5) && setInt(fd, IPPROTO_TCP, TCP_KEEPINTVL, 1) &&
           ::ioctl(fd, FIONBIO, &nb) == 0 && setInt(fd, SOL_SOCKET, SO_RCVBUF, kListenBuffer) &&
           setInt(fd, SOL_SOCKET, SO_SNDBUF, kListenBuffer) &&
           ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &on, sizeof on) == 0;
}

void acceptThread(TunnelContext& ctx, int group)
{
    const int first = group * kListenerGroup;
    const int last = std::min(first + kListenerGroup, kListenerEntries);
    std::vector<struct pollfd> fds;
    while (!ctx.stopping.load()) {
        // Rebuilt in each round, so a listener opened later in this group is picked up without
        // restarting the thread.
        fds.clear();
        for (int i = first; i < last; ++i) {
            const int fd = ctx.listeners[static_cast<size_t>(i)].socket.load(std::memory_order_acquire);
            bool seen = false;
            for (const auto& p : fds)
                seen = seen || p.fd == fd;
            if (fd >= 0 && !seen)
                fds.push_back({fd, POLLIN, 0});
        }
        if (fds.empty())
            return;
        // The timeout limits how long a stop request goes unnoticed. A scale above 500 would
        // truncate it to 0 and make the loop spin, hence the minimum of 1 ms.
        const int waitMs = static_cast<int>(500 / clockScale());
        const int rc = ::poll(fds.data(), fds.size(), waitMs > 0 ? waitMs : 1);
        if (rc == 0)
            continue;
        if (rc < 0) {
            sleepMs(1);
            continue;
        }
        for (const auto& p : fds) {
            if (p.revents == 0)
                continue;
            // Accepts until the call fails, which empties the backlog in one round. The listening
            // sockets must be non-blocking, or the last call would hold up the whole group.
            for (;;) {
                const int conn = ::accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (conn < 0)
                    break;
                // Once the worker has started, the connection belongs to connectionThread; if
                // setup or the start fails, it is still owned here and must be closed.
                if (!setupAcceptedSocket(conn) || !startWorker(ctx, [&ctx, conn] { connectionThread(ctx, conn); }))
                    closeSocket(conn);
            }
        }
    }
}

}  // namespace tunnel
