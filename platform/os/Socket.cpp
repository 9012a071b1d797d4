/*
 * Wraps the Linux socket calls so that errno outcomes become plain results a polling caller can
 * branch on. A connection goes through OpenTcpSocket, StartConnect, PollNow with kPollOut, then
 * ConnectSucceeded on that mask, before Receive and Send are of use. The caller owns the
 * descriptor until CloseSocket. The adapter functions stand apart: they read interface records
 * through one process-wide function pointer and work with kernel interface indexes.
 */
#include "os/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/SystemInfo.h"

namespace os {

uint32_t ParseIPv4(const std::string& text)
{
    in_addr addr{};
    return inet_pton(AF_INET, text.c_str(), &addr) == 1 ? addr.s_addr : kNoAddress;
}

int OpenTcpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0)
        return kNoSocket;
    const int one = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

bool StartConnect(int fd, uint32_t address, uint16_t port)
{
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = address;
    addr.sin_port = htons(port);
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    // A non-blocking connect normally returns -1 with EINPROGRESS; its real outcome is read later
    // by ConnectSucceeded.
    return r == 0 || errno == EINPROGRESS || errno == EWOULDBLOCK;
}

int PollNow(int fd, int events)
{
    pollfd p{fd, 0, 0};
    if (events & kPollIn)
        p.events |= POLLIN;
    if (events & kPollOut)
        p.events |= POLLOUT;
    // poll reports POLLERR and POLLHUP unasked, so the result may hold kPollError or kPollHangUp
    // even when events is 0.
    if (::poll(&p, 1, 0) <= 0)
        return 0;
    int out = 0;
    if (p.revents & POLLIN)
        out |= kPollIn;
    if (p.revents & POLLOUT)
        out |= kPollOut;
    if (p.revents & POLLERR)
        out |= kPollError;
    if (p.revents & POLLHUP)
        out |= kPollHangUp;
    return out;
}

bool ConnectSucceeded(int fd, int polled)
{
    int err = 0;
    socklen_t len = sizeof(err);
    // Reading SO_ERROR also clears it, so a repeated call would no longer see the error of a
    // failed connect.
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 && (polled & kPollOut) &&
           !(polled & (kPollError | kPollHangUp));
}

namespace {
// Reads errno, so it must run directly after the recv or send it judges.
long IoResult(ssize_t r)
{
    if (r >= 0)
        return long(r);
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kIoWouldBlock : kIoFailed;
}
}  // namespace

long Receive(int fd, void* buffer, size_t size)
{
    return IoResult(::recv(fd, buffer, size, 0));
}

long Send(int fd, const void* bytes, size_t size)
{
    return IoResult(::send(fd, bytes, size, MSG_NOSIGNAL));
}

void ShutdownSocket(int fd)
{
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void CloseSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

namespace {
// Never null, since SetAdapterRecordSource swaps nullptr for GetAdapters; AdapterIndexes can call
// it unchecked.
std::atomic<std::vector<AdapterInfo> (*)()> g_adapterRecords{&GetAdapters};
}  // namespace

void SetAdapterRecordSource(std::vector<AdapterInfo> (*source)())
{
    g_adapterRecords.store(source ? source : &GetAdapters);
}

std::vector<uint32_t> AdapterIndexes()
{
    std::vector<uint32_t> indexes;
    for (const AdapterInfo& a : g_adapterRecords.load()()) {
        // The loopback interface is always up: counting it, no lost network would show.
        if (!IsNetworkAdapter(a))
            continue;
        const unsigned index = if_nametoindex(a.name.c_str());
        // Index 0 means the name is unknown, as when an adapter vanished after the records were
        // read.
        if (index != 0)
            indexes.push_back(index);
    }
    return indexes;
}

bool AdapterUp(uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    if (if_indextoname(index, name) == nullptr)
        return false;
    // This socket only gives the ioctl a descriptor to work on; nothing is sent through it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct ifreq req;
    std::memset(&req, 0, sizeof(req));
    std::memcpy(req.ifr_name, name, std::min<size_t>(std::strlen(name), IFNAMSIZ - 1));
    const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    ::close(fd);
    // IFF_UP alone is the administrative setting; an enabled adapter with its cable pulled lacks
    // IFF_RUNNING.
    return ok && (req.ifr_flags & IFF_UP) && (req.ifr_flags & IFF_RUNNING);
}

}  // namespace os
