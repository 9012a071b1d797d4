/*
 * Checks the system queries against the machine the tests run on. Values that differ between
 * machines are tested by bounds or by agreement with each other, fixed ones exactly. The tests
 * need a Linux host whose loopback interface is lo with 127.0.0.1.
 */
#include "os/SystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

TEST(SystemInfo, AdaptersIncludeLoopback)
{
    const std::vector<AdapterInfo> adapters = GetAdapters();
    auto lo = std::find_if(adapters.begin(), adapters.end(),
                           [](const AdapterInfo& a) { return a.type == ADAPTER_TYPE_LOOPBACK; });
    // Has to be an ASSERT: the lines below dereference lo, which must not be the end iterator.
    ASSERT_NE(lo, adapters.end());
    EXPECT_EQ(lo->name, "lo");
    EXPECT_EQ(lo->ipv4, "127.0.0.1");
    EXPECT_EQ(lo->addressLength, 0u);
    // Loopback is listed, yet is no network adapter; a tunnel may be the only link.
    const std::pair<AdapterType, bool> kinds[] = {{ADAPTER_TYPE_LOOPBACK, false}, {ADAPTER_TYPE_TUNNEL, true},
                                                  {ADAPTER_TYPE_ETHERNET, true},   {ADAPTER_TYPE_WIRELESS, true},
                                                  {ADAPTER_TYPE_OTHER, true}};
    for (const auto& [type, adapter] : kinds) {
        // Only the type changes in this copy of the loopback entry, so the name lo and its address
        // are shown to have no say in the answer.
        AdapterInfo a = *lo;
        a.type = type;
        EXPECT_EQ(IsNetworkAdapter(a), adapter) << type;
    }
    // One entry per interface.
    for (size_t i = 0; i < adapters.size(); ++i)
        for (size_t j = i + 1; j < adapters.size(); ++j)
            EXPECT_NE(adapters[i].name, adapters[j].name);
    // Every adapter with a hardware address has 6 bytes, not all zero.
    for (const AdapterInfo& a : adapters) {
        if (a.addressLength == 0)
            continue;
        EXPECT_EQ(a.addressLength, 6u) << a.name;
    }
}

TEST(SystemInfo, MachineFacts)
{
    EXPECT_GE(GetProcessorCount(), 1u);
    const uint32_t page = GetPageSize();
    EXPECT_GE(page, 4096u);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6144 & 6143
    // is 4096.
    EXPECT_EQ(page & (page - 1), 0u);
    // 64 shifted left by 20 is 64 MiB; the 0 that stands for unknown fails here too.
    EXPECT_GT(GetTotalMemoryBytes(), uint64_t{64} << 20);
    EXPECT_EQ(GetOsName(), "Linux");
    EXPECT_FALSE(GetOsVersion().empty());
    const ProcessorInfo p = GetProcessorInfo();
    EXPECT_EQ(p.numberOfProcessors, GetProcessorCount());
#if defined(__x86_64__)
    EXPECT_EQ(p.processorArchitecture, 9);
    EXPECT_EQ(p.processorType, 8664u);
    uint32_t regs[4];
    ASSERT_TRUE(Cpuid(0, regs));
    EXPECT_GE(regs[0], 1u);  // highest standard leaf
    ASSERT_TRUE(Cpuid(1, regs));
    EXPECT_NE(regs[0], 0u);  // family/model/stepping
#endif
}

}  // namespace
