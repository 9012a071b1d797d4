#include "settings/ZRServer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/ZRSettings.h"
#include "testing/LoopbackHttpPeer.h"

namespace {

struct VerifyHook {
    decltype(ZRSettings::s_pfnVerifyServer) saved = ZRSettings::s_pfnVerifyServer;
    ~VerifyHook() {
        ZRSettings::s_pfnVerifyServer = saved;
        ClearHostPins();
    }
};

std::set<std::string> g_goodHosts;
bool GoodHostsOnly(const ApiUrl& parts) { return g_goodHosts.count(parts.host) > 0; }

TEST(ZRServer, SettingsHoldOneThatStartsEmpty) {
    ZRSettings s;
    EXPECT_EQ(s.m_server.m_strServerListUrl, "");
    EXPECT_EQ(s.m_server.ServerListUrl(), "");  // no servers configured: nothing built
}

// The whole path against a real server: the settings check the entry through
// its verification file, and the address is built from the entry that passed.
TEST(ZRServer, AddressOfTheVerifiedEntry) {
    VerifyHook hook;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/verification.txt", GetHttpServiceSecrets().verificationToken);
    ASSERT_TRUE(peer.start());
    ZRSettings s;
    LaunchParameters& lp = s.GetLaunchParameters();
    lp.appId = "ed-42";
    lp.servers = {ServerEntry{"http://127.0.0.1", "api/list", peer.port(), 1}};
    const std::string expected =
        "http://127.0.0.1:" + std::to_string(peer.port()) + "/api/list?edition_access_id=ed-42";
    EXPECT_EQ(s.m_server.ServerListUrl(), expected);
    EXPECT_EQ(s.m_server.m_strServerListUrl, expected);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/verification.txt");

    // Once no entry passes, the address built before stays.
    peer.stop();
    EXPECT_EQ(s.m_server.ServerListUrl(), expected);
}

TEST(ZRServer, PortRangeSkippedEntriesAndQueryValue) {
    VerifyHook hook;
    ZRSettings::s_pfnVerifyServer = GoodHostsOnly;
    g_goodHosts = {"good.example", "plain.example"};
    struct Case {
        const char* name;
        std::vector<ServerEntry> servers;
        std::string appId;
        std::set<std::string> expected;  // every address the random port may give
    };
    const std::vector<Case> cases = {
        {"port range",
         {ServerEntry{"http://good.example", "srv", 9000, 3}},
         "A1",
         {"http://good.example:9000/srv?edition_access_id=A1", "http://good.example:9001/srv?edition_access_id=A1",
          "http://good.example:9002/srv?edition_access_id=A1"}},
        {"unusable entry skipped, no port",
         {ServerEntry{"http://bad.example", "x", 80, 1}, ServerEntry{"https://plain.example", "", 0, 5}},
         "A1",
         {"https://plain.example/?edition_access_id=A1"}},
        {"id cannot add query keys",
         {ServerEntry{"http://good.example", "d", 0, 1}},
         "a b&x=1#f",
         {"http://good.example/d?edition_access_id=a%20b%26x%3D1%23f"}},
    };
    for (const Case& c : cases) {
        ZRSettings s;
        s.GetLaunchParameters().appId = c.appId;
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            s.GetLaunchParameters().servers = c.servers;
            seen.insert(s.m_server.ServerListUrl());
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

}  // namespace
