// System information: processors, memory, OS name, network adapters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Number of online processors (at least 1).
unsigned GetProcessorCount();
// Memory page size in bytes.
uint32_t GetPageSize();
// Physical memory in bytes (0 when unknown).
uint64_t GetTotalMemoryBytes();
// Kernel name and release from uname(), e.g. "Linux" and "6.1.0-13-amd64".
std::string GetOsName();
std::string GetOsVersion();

// The processor fields a Windows system-information query gives, filled from
// this machine: architecture 9 (x64), 12 (ARM64) or 0 (x86) / 0xFFFF unknown;
// processor type 8664 (x64), 586 (x86) or 0 otherwise.
struct ProcessorInfo {
    uint16_t processorArchitecture = 0xFFFF;
    uint32_t numberOfProcessors = 1;
    uint32_t processorType = 0;
};
ProcessorInfo GetProcessorInfo();

// CPUID of `leaf` (sub-leaf 0) into eax, ebx, ecx, edx. False where the
// processor has no CPUID instruction or the leaf is beyond its range (regs zeroed).
bool Cpuid(uint32_t leaf, uint32_t regs[4]);

// Adapter kinds with the Windows adapter-type numbers.
enum AdapterType : uint32_t {
    ADAPTER_TYPE_OTHER = 1,
    ADAPTER_TYPE_ETHERNET = 6,
    ADAPTER_TYPE_LOOPBACK = 24,
    ADAPTER_TYPE_WIRELESS = 71,
    ADAPTER_TYPE_TUNNEL = 131,  // a software tunnel without a link layer (tun, IP-in-IP, GRE)
};

struct AdapterInfo {
    std::string name;                   // interface name, e.g. "eth0", "lo"
    std::string ipv4;                   // dotted IPv4 address text, empty when none
    std::array<uint8_t, 6> mac{};       // hardware address (all zero for loopback)
    uint32_t addressLength = 0;         // bytes of `mac` that are meaningful (6 or 0)
    uint32_t type = ADAPTER_TYPE_OTHER; // AdapterType
};

// Network interfaces in the order the system lists them, one entry per
// interface (first IPv4 address). The loopback interface is listed too.
std::vector<AdapterInfo> GetAdapters();

// Whether an interface is a network adapter: every one but the loopback
// interface, which stays up with every link to the network gone. A tunnel
// counts: a VPN's or a container's only link may be one.
bool IsNetworkAdapter(const AdapterInfo& adapter);
