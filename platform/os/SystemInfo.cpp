/*
 * Answers questions about the machine from sysconf, uname, CPUID, getifaddrs and /sys/class/net.
 * No state is kept, so each call asks the system again, and a failed query gives a fallback value
 * or an empty result instead of an error. GetAdapters merges the address records of getifaddrs
 * into one entry per interface and adds type and hardware address with the help of adapterType,
 * readSysNet and parseMac.
 */
#include "os/SystemInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstdio>
#include <cstring>
#include <fstream>

unsigned GetProcessorCount()
{
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

uint32_t GetPageSize()
{
    const long n = ::sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<uint32_t>(n) : 4096u;
}

uint64_t GetTotalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    // Both factors are widened first: 2097152 pages of 4096 bytes are 8 GiB, more than a 32-bit
    // long can hold.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

std::string GetOsName()
{
    struct utsname u {};
    if (::uname(&u) != 0)
        return {};
    return u.sysname;
}

std::string GetOsVersion()
{
    struct utsname u {};
    if (::uname(&u) != 0)
        return {};
    return u.release;
}

ProcessorInfo GetProcessorInfo()
{
    ProcessorInfo info;
    info.numberOfProcessors = GetProcessorCount();
#if defined(__x86_64__)
    info.processorArchitecture = 9;
    info.processorType = 8664;
#elif defined(__i386__)
    info.processorArchitecture = 0;
    info.processorType = 586;
#elif defined(__aarch64__)
    info.processorArchitecture = 12;
    info.processorType = 0;
#endif
    return info;
}

bool Cpuid(uint32_t leaf, uint32_t regs[4])
{
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(leaf, 0, &a, &b, &c, &d))
        return false;
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
    return true;
#else
    (void)leaf;
    return false;
#endif
}

namespace {

// Gives the first line of a sysfs attribute. A missing file gives an empty string, which parseMac
// refuses and adapterType matches to no link type.
std::string readSysNet(const std::string& ifname, const char* leaf)
{
    // Interface names come from the kernel, but keep them inside /sys/class/net.
    if (ifname.empty() || ifname.find('/') != std::string::npos || ifname == "." || ifname == "..")
        return {};
    std::ifstream in("/sys/class/net/" + ifname + "/" + leaf);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    return line;
}

bool parseMac(const std::string& text, std::array<uint8_t, 6>& mac)
{
    unsigned v[6];
    char tail = 0;
    // The final %c catches trailing text: six pairs alone return 6, while a longer hardware
    // address returns 7 and is refused. mac is written only after the whole text has passed.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[static_cast<size_t>(i)] = static_cast<uint8_t>(v[i]);
    return true;
}

// The order of the tests matters: a wireless interface usually reports link type 1 as well, so it
// would count as Ethernet if the type were read first.
uint32_t adapterType(const std::string& ifname, unsigned flags)
{
    if (flags & IFF_LOOPBACK)
        return ADAPTER_TYPE_LOOPBACK;
    struct stat st {};
    if (ifname.find('/') == std::string::npos &&
        ::stat(("/sys/class/net/" + ifname + "/wireless").c_str(), &st) == 0)
        return ADAPTER_TYPE_WIRELESS;
    const std::string linkType = readSysNet(ifname, "type");
    // ARPHRD_ETHER = 1
    if (linkType == "1")
        return ADAPTER_TYPE_ETHERNET;
    // ARPHRD_TUNNEL, _TUNNEL6, _SIT, _IPGRE, _IP6GRE, _NONE (tun), _VOID
    for (const char* tunnel : {"768", "769", "776", "778", "823", "65534", "65535"})
        if (linkType == tunnel)
            return ADAPTER_TYPE_TUNNEL;
    return ADAPTER_TYPE_OTHER;
}

}  // namespace

std::vector<AdapterInfo> GetAdapters()
{
    std::vector<AdapterInfo> out;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (struct ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_name)
            continue;
        const std::string name = it->ifa_name;
        AdapterInfo* entry = nullptr;
        // getifaddrs gives one record per address, so an interface with a link-layer, an IPv4 and
        // an IPv6 address turns up three times and must find its earlier entry.
        for (AdapterInfo& a : out)
            if (a.name == name)
                entry = &a;
        if (!entry) {
            AdapterInfo a;
            a.name = name;
            a.type = adapterType(name, it->ifa_flags);
            // Loopback is skipped because its all-zero address would parse and be marked as 6
            // meaningful bytes.
            if (a.type != ADAPTER_TYPE_LOOPBACK && parseMac(readSysNet(name, "address"), a.mac))
                a.addressLength = 6;
            out.push_back(a);
            // Points into out, so it holds only until the next push_back; each round looks it up
            // again.
            entry = &out.back();
        }
        // ifa_addr may be null for an interface without an address. The empty test keeps the first
        // IPv4 address when there are several.
        if (it->ifa_addr && it->ifa_addr->sa_family == AF_INET && entry->ipv4.empty()) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* sin = reinterpret_cast<const struct sockaddr_in*>(it->ifa_addr);
            if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
                entry->ipv4 = text;
        }
    }
    ::freeifaddrs(list);
    return out;
}

bool IsNetworkAdapter(const AdapterInfo& adapter)
{
    return adapter.type != ADAPTER_TYPE_LOOPBACK;
}
