/*
 * Runs a connection's receive and send pumps on two threads and detects when its network adapters
 * are down. Each thread repeats its virtual pump, pausing 1 ms, until the shared stop flag is set.
 * A derived class must stop both threads before its pumps are destroyed.
 */
#include "net/CClientSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/ZRDirection.h"
#include "os/Socket.h"

namespace {

const CClientSocket::AdapterProbe g_systemProbe{&os::AdapterIndexes, &os::AdapterUp};
std::atomic<const CClientSocket::AdapterProbe*> g_probe{&g_systemProbe};

// One check time for the whole process: each 2000 ms only the socket whose pump passes
// it first checks its adapters.
std::atomic<uint32_t> g_adapterCheckTime{0};

}  // namespace

CClientSocket::CClientSocket()
{
    // A snapshot: AdaptersLost ignores adapters that appear later.
    m_vecAdapterIndexes = g_probe.load()->listIndexes();
}

CClientSocket::~CClientSocket()
{
    StopThreads();
}

void CClientSocket::SetHost(const std::string& host)
{
    m_strHost = host;
    // Not a dotted IPv4 text: the "none" address, which no connect reaches.
    m_nAddress = os::ParseIPv4(host);
}

void CClientSocket::SetAdapterProbe(const AdapterProbe* probe)
{
    // Only the pointer is kept, so the probe must outlive its use.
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
    // Zero means unarmed: this call only starts the clock.
    if (due == 0) {
        g_adapterCheckTime.compare_exchange_strong(due, now);
        return false;
    }
    if (!(now > due))
        return false;
    // With due 5000 and now 5003, one caller stores 7003; a rival still expecting 5000 fails.
    if (!g_adapterCheckTime.compare_exchange_strong(due, now + 2000))
        return false;  // another pump took this check
    const AdapterProbe* probe = g_probe.load();
    for (uint32_t index : m_vecAdapterIndexes)
        if (probe->isUp(index))
            return false;
    // Also reached with an empty index list.
    return true;
}

void CClientSocket::StartThreads()
{
    // Cleared first, or the new loops could end at once.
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
    // Must not run on a pump thread, which would join itself.
    m_bStop.store(true);
    if (m_recvThread.joinable())
        m_recvThread.join();
    if (m_sendThread.joinable())
        m_sendThread.join();
}
