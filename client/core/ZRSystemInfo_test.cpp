/*
 * Checks the version text and the machine identifier. Adapter lists are built by hand, so the
 * comparisons do not depend on the network hardware of the test machine. The calls that do read
 * the real machine are checked for a repeatable result and its length alone.
 */
#include "core/ZRSystemInfo.h"

#include <gtest/gtest.h>

namespace {

// Addresses made here differ in their last byte alone, so two adapters of one type are told apart
// by that byte.
AdapterInfo Adapter(uint32_t type, uint8_t last, uint32_t len = 6) {
    AdapterInfo a;
    a.type = type;
    a.addressLength = len;
    a.mac = {0x00, 0x11, 0x22, 0x33, 0x44, last};
    return a;
}

TEST(SystemInfo, VersionText) {
    // Each word gives two numbers, high half first: 0x00010002 becomes 1 and 2.
    EXPECT_EQ(FormatFileVersion(0x00010002, 0x00030004), "1.2.3.4");
    EXPECT_EQ(FormatFileVersion(0x000A0000, 0x00000010), "10.0.0.16");
    const std::string v = GetExeFileVersion();
    EXPECT_FALSE(v.empty());
    EXPECT_EQ(v, GetExeFileVersion());
}

TEST(SystemInfo, MachineIdentifier) {
    const std::vector<AdapterInfo> none;
    const std::vector<AdapterInfo> wirelessOnly = {Adapter(ADAPTER_TYPE_WIRELESS, 1), Adapter(ADAPTER_TYPE_LOOPBACK, 0, 0)};
    const std::vector<AdapterInfo> two = {Adapter(ADAPTER_TYPE_WIRELESS, 1), Adapter(ADAPTER_TYPE_ETHERNET, 2),
                                          Adapter(ADAPTER_TYPE_ETHERNET, 3)};
    const std::vector<AdapterInfo> firstOnly = {Adapter(ADAPTER_TYPE_ETHERNET, 2)};
    const std::string idNone = BuildMachineIdentifier(1, 2, none);
    ASSERT_EQ(idNone.size(), 32u);
    for (char c : idNone) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    // Without an Ethernet adapter the placeholder is used: processor values alone decide.
    EXPECT_EQ(BuildMachineIdentifier(1, 2, wirelessOnly), idNone);
    // A change in the system value alone must change the identifier.
    EXPECT_NE(BuildMachineIdentifier(1, 3, none), idNone);
    // The first Ethernet adapter listed decides.
    EXPECT_EQ(BuildMachineIdentifier(1, 2, two), BuildMachineIdentifier(1, 2, firstOnly));
    EXPECT_NE(BuildMachineIdentifier(1, 2, two), idNone);
    EXPECT_EQ(GetMachineIdentifier(), GetMachineIdentifier());
    EXPECT_EQ(GetMachineIdentifier().size(), 32u);
}

}  // namespace
