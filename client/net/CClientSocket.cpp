#include "net/CClientSocket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/ZRDirection.h"
#include "os/SystemInfo.h"

namespace {

std::vector<uint32_t> SystemAdapterIndexes()
{
    std::vector<uint32_t> indexes;
    for (const AdapterInfo& a : GetAdapters()) {
        const unsigned index = if_nametoindex(a.name.c_str());
        if (index != 0)
            indexes.push_back(index);
    }
    return indexes;
}

bool SystemAdapterUp(uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    if (if_indextoname(index, name) == nullptr)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct ifreq req;
    std::memset(&req, 0, sizeof(req));
    std::memcpy(req.ifr_name, name, std::min<size_t>(std::strlen(name), IFNAMSIZ - 1));
    const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    ::close(fd);
    return ok && (req.ifr_flags & IFF_UP) && (req.ifr_flags & IFF_RUNNING);
}

const CClientSocket::AdapterProbe g_systemProbe{&SystemAdapterIndexes, &SystemAdapterUp};
std::atomic<const CClientSocket::AdapterProbe*> g_probe{&g_systemProbe};

// One check time for the whole process: each 2000 ms only the socket whose pump passes
// it first checks its adapters.
std::atomic<uint32_t> g_adapterCheckTime{0};

}  // namespace

CClientSocket::CClientSocket()
{
    m_vecAdapterIndexes = g_probe.load()->listIndexes();
}

CClientSocket::~CClientSocket()
{
    StopThreads();
}

void CClientSocket::SetHost(const std::string& host)
{
    m_strHost = host;
    in_addr addr{};
    // Not a dotted IPv4 text: the "none" address, which no connect reaches (0 would mean
    // this machine).
    m_nAddress = inet_pton(AF_INET, host.c_str(), &addr) == 1 ? addr.s_addr : INADDR_NONE;
}

void CClientSocket::SetAdapterProbe(const AdapterProbe* probe)
{
    g_probe.store(probe ? probe : &g_systemProbe);
}

void CClientSocket::ResetAdapterCheck()
{
    g_adapterCheckTime.store(0);
}

bool CClientSocket::AdaptersLost()
{
    const uint32_t now = GetElapsedMs();
    uint32_t due = g_adapterCheckTime.load();
    if (due == 0) {
        g_adapterCheckTime.compare_exchange_strong(due, now);
        return false;
    }
    if (!(now > due))
        return false;
    if (!g_adapterCheckTime.compare_exchange_strong(due, now + 2000))
        return false;  // another pump took this check
    const AdapterProbe* probe = g_probe.load();
    for (uint32_t index : m_vecAdapterIndexes)
        if (probe->isUp(index))
            return false;
    return true;
}

void CClientSocket::StartThreads()
{
    m_bStop.store(false);
    m_bThreadsStarted.store(true);
    m_recvThread = std::thread([this] {
        while (!m_bStop.load()) {
            RecvPump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    m_sendThread = std::thread([this] {
        while (!m_bStop.load()) {
            SendPump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

void CClientSocket::StopThreads()
{
    m_bStop.store(true);
    if (m_recvThread.joinable())
        m_recvThread.join();
    if (m_sendThread.joinable())
        m_sendThread.join();
}
