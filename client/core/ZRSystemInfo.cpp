/*
 * Formats the program version and derives an identifier for the machine. GetMachineIdentifier
 * gathers processor and adapter values, and BuildMachineIdentifier joins them into one text and
 * hashes it, so equal inputs give the same 32 hex digits.
 */
#include "core/ZRSystemInfo.h"

#include <mutex>

#include <fmt/printf.h>

#include "core/ZRCompress.h"

#ifndef ZR_VERSION_MS
#define ZR_VERSION_MS 0u
#define ZR_VERSION_LS 0u
#endif

namespace {
// Fixed per product: identifiers stay the same across builds.
constexpr const char* kMachineSalt = "5A52C0DE7E1B4F2A9D3386A1C4E0F517";
}  // namespace

std::string FormatFileVersion(uint32_t versionMS, uint32_t versionLS) {
    return fmt::sprintf("%d.%d.%d.%d", versionMS >> 16, versionMS & 0xFFFF, versionLS >> 16, versionLS & 0xFFFF);
}

std::string GetExeFileVersion() {
    static std::mutex mutex;
    static std::string cached;
    std::lock_guard<std::mutex> lock(mutex);
    if (cached.empty()) {
        const uint32_t ms = ZR_VERSION_MS, ls = ZR_VERSION_LS;
        // A build without a version gives an empty text (asked again next time).
        if (ms != 0 || ls != 0) cached = FormatFileVersion(ms, ls);
    }
    return cached;
}

std::string BuildMachineIdentifier(uint32_t cpuValue, uint32_t systemValue, const std::vector<AdapterInfo>& adapters) {
    // Stays in use when no Ethernet adapter has a six-byte address; otherwise the first such
    // adapter replaces it.
    std::string text = "ZR-ZR-ZR-ZR-ZR-ZR";
    for (const AdapterInfo& a : adapters) {
        if (a.type == ADAPTER_TYPE_ETHERNET && a.addressLength == 6) {
            text = fmt::sprintf("%02X-%02X-%02X-%02X-%02X-%02X", a.mac[0], a.mac[1], a.mac[2], a.mac[3], a.mac[4],
                                a.mac[5]);
            break;
        }
    }
    // The order, padding and fixed text all enter the digest, so changing one of them changes the
    // identifiers.
    text += fmt::sprintf("-%s-%016X-%016X", kMachineSalt, static_cast<uint64_t>(cpuValue),
                         static_cast<uint64_t>(systemValue));
    uint8_t digest[16];
    Md5Raw(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    std::string out;
    for (uint8_t b : digest) out += fmt::sprintf("%02X", b);
    return out;
}

std::string GetMachineIdentifier() {
    uint32_t regs[4] = {0, 0, 0, 0};
    Cpuid(1, regs);
    // Puts two 16-bit halves together: 0x1234 from regs[3] and 0xABCD from regs[0] give
    // 0x1234ABCD.
    const uint32_t a = (regs[3] & 0xFFFF) * 65536u + (regs[0] & 0xFFFF);
    const ProcessorInfo info = GetProcessorInfo();
    // The masks keep each field within its own bits, so the sums never carry into a neighbour.
    const uint32_t b = ((info.processorArchitecture & 0xFFu) << 24) + ((info.numberOfProcessors & 0xFFu) << 16) +
                       (info.processorType & 0xFFFFu);
    return BuildMachineIdentifier(a, b, GetAdapters());
}
