/*
 * Checks how the server object builds the server-list address, reads a server-list reply, hands
 * out account addresses and picks usable URLs, together with the small text and JSON helpers. The
 * tests reach the object through a settings object, because entries, appId and gateway come from
 * the launch parameters held there. Where a URL has to be checked, a hook replaces the
 * verification step, and one test runs it against a loopback HTTP peer. Hook, host list and noted
 * port are shared state, so a test sets what it needs before the first address is built.
 */
#include "settings/ZRServer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHost.h"
#include "core/UIMessageBoxWnd.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include <nlohmann/json.hpp>
#include "testing/LoopbackHttpPeer.h"
#include "settings/ZRSettingsHostFake.h"

namespace {

// The verification of one test (the real one unless the test sets one); the
// name service stays out of it.
struct VerifyHook : ZRSettingsHostFake {
    // A plain function pointer, so a replacement can't capture anything; what it needs lives in
    // globals such as g_goodHosts.
    bool (*verify)(const ApiUrl& parts) = nullptr;
    // Installing returns the host that was active before, which the destructor puts back. Declare
    // the hook ahead of the settings object, so that it is still installed while that object is in
    // use.
    ZRSettingsHost* previous = ZRSettingsHost::Install(this);
    ~VerifyHook() override {
        ZRSettingsHost::Install(previous);
        // Pins are kept by the HTTP client and not by this object, so they would otherwise carry
        // over into the next test.
        ClearHostPins();
    }
    bool VerifyServer(const ApiUrl& parts) override {
        return verify ? verify(parts) : ZRSettingsHostFake::VerifyServer(parts);
    }
    // With the name lookup refused, a URL whose host has no known address passes or fails on
    // VerifyServer alone.
    bool ResolveHostByHttpDns(const ApiUrl&, std::map<std::string, std::vector<std::string>>&) override {
        return false;
    }
};

// Shared by the tests that use GoodHostsOnly; each of them assigns the whole set first, so nothing
// remains from an earlier one.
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
    // The peer answers the verification path with the same token the settings hold, which lets the
    // entry pass.
    peer.get("/verification.txt", GetHttpServiceSecrets().verificationToken);
    ASSERT_TRUE(peer.start());
    ZRSettings s;
    LaunchParameters& lp = s.GetLaunchParameters();
    lp.appId = "ed-42";
    // A port range of 1 leaves 0 as the only possible addition, so the peer's own port is the one
    // requested.
    lp.servers = {ServerEntry{"http://127.0.0.1", "api/list", peer.port(), 1}};
    const std::string expected =
        "http://127.0.0.1:" + std::to_string(peer.port()) + "/api/list?edition_access_id=ed-42";
    EXPECT_EQ(s.m_server.ServerListUrl(), expected);
    EXPECT_EQ(s.m_server.m_strServerListUrl, expected);
    const auto requests = peer.requests();
    // One request for one address: building it costs the check of the entry and does not fetch the
    // list itself.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/verification.txt");

    // Once no entry passes, the address built before stays.
    peer.stop();
    // With the peer gone the check fails and no entry is left, so the text from the first call
    // comes back instead of an empty one.
    EXPECT_EQ(s.m_server.ServerListUrl(), expected);
}

TEST(ZRServer, PortRangeSkippedEntriesAndQueryValue) {
    VerifyHook hook;
    hook.verify = GoodHostsOnly;
    g_goodHosts = {"good.example", "plain.example"};
    struct Case {
        const char* name;
        std::vector<ServerEntry> servers;
        std::string appId;
        std::set<std::string> expected;  // every address the random port may give
    };
    // The second case has port_v 0, so its range of 5 is ignored and no port is written; its empty
    // dir leaves just the slash before the query. In the third, an unescaped "&" would start
    // another query key and "#" would cut the query short, hence %26 and %23.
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
        // The port is random, so the set of addresses seen is compared. With three ports, the
        // chance that 60 draws miss one is about 1 in 10 billion.
        for (int i = 0; i < 60; ++i) {
            // Picking a server may rewrite the host of the entry it chose, so each draw starts
            // from a fresh list.
            s.GetLaunchParameters().servers = c.servers;
            seen.insert(s.m_server.ServerListUrl());
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}


// A server-list reply with the given Data members (raw JSON texts).
std::string Reply(const std::string& data) { return "{\"Code\":0,\"Msg\":\"\",\"Data\":" + data + "}"; }

// Server 11 carries every member, while 12 and 21 leave out status, stage, recommended and
// edition_id so that the defaults can be checked. The second zone is there to show that lookups go
// past the first one.
const char* kEdition =
    R"({"id":3,"access_id":"acc","url_exe_new":"e","url_apk_new":"a","url_ipa_new":"i","war_zones":[)"
    R"({"id":1,"war_zone_name":"一区","games":[)"
    R"({"id":11,"name":"雷霆","run_server_ip":"10.0.0.1","run_server_port":7000,"status":2,"stage":1,"recommended":true,"edition_id":3},)"
    R"({"id":12,"name":"风云","run_server_ip":"10.0.0.2","run_server_port":7100}]},)"
    R"({"id":2,"war_zone_name":"二区","games":[{"id":21,"name":"龙腾","run_server_ip":"10.0.0.3","run_server_port":7200}]}]})";

// The nine known address keys hold r0 to r8, numbered by the slot each must land in, so a swapped
// pair shows up at once. The "extra" key has no slot and must be ignored.
std::string GoodData() {
    return std::string(R"({"cdn_list":["c1","c2"],"editions":[)") + kEdition +
           R"(],"rest_api_url":{"reg":"r0","send_phone_code":"r1","check_identity":"r2","reset_password":"r3",)"
           R"("bind_identity_card":"r4","fast_get_account":"r5","fast_register":"r6","bind_phone_no_code":"r7",)"
           R"("player_paying_game_add":"r8","extra":"x"}})";
}

TEST(ParseServerList, ReadsEditionZonesGamesAndAccountUrls) {
    ZRSettings s;
    // This host and port belong to server 12, the second one of the first zone, so the match can't
    // come from simply taking the first server.
    s.GetLaunchParameters().gatewayHost = "10.0.0.2";
    s.GetLaunchParameters().gatewayPort = 7100;
    ZRServer& srv = s.m_server;
    // A marker text: a successful parse must leave the caller's error string alone.
    std::string error = "unchanged";
    ASSERT_TRUE(srv.ParseServerList(Reply(GoodData()), &error));
    EXPECT_EQ(error, "unchanged");
    EXPECT_EQ(srv.m_cdnList, (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(srv.m_edition.id, 3);
    EXPECT_EQ(srv.m_edition.accessId, "acc");
    EXPECT_EQ(srv.m_edition.urlExeNew, "e");
    EXPECT_EQ(srv.m_edition.urlApkNew, "a");
    EXPECT_EQ(srv.m_edition.urlIpaNew, "i");
    ASSERT_EQ(srv.m_edition.warZones.size(), 2u);
    EXPECT_EQ(srv.m_edition.warZones[0].name, "一区");
    ASSERT_EQ(srv.m_edition.warZones[0].games.size(), 2u);
    const GameServer& g11 = srv.m_edition.warZones[0].games[0];
    EXPECT_EQ(g11.id, 11);
    EXPECT_EQ(g11.name, "雷霆");
    EXPECT_EQ(g11.address, "10.0.0.1");
    EXPECT_EQ(g11.port, 7000);
    EXPECT_EQ(g11.status, 2);
    EXPECT_EQ(g11.stage, 1);
    EXPECT_TRUE(g11.recommended);
    EXPECT_EQ(g11.editionId, 3);
    const GameServer& g12 = srv.m_edition.warZones[0].games[1];
    EXPECT_FALSE(g12.recommended);  // defaults of missing members
    EXPECT_EQ(g12.editionId, -1);
    EXPECT_EQ(g12.status, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(srv.m_accountUrls[i], "r" + std::to_string(i));
    EXPECT_EQ(srv.m_accountUrls[9], "");  // never filled
    // The remembered gateway picks the selected server.
    EXPECT_EQ(srv.m_selectedServer.id, 12);

    // Besides the server, the lookup reports the id of the zone that holds it: server 21 is in
    // zone 2.
    int32_t zone = 0;
    ASSERT_NE(srv.FindGameById(21, &zone), nullptr);
    EXPECT_EQ(zone, 2);
    EXPECT_EQ(srv.FindGameById(99, &zone), nullptr);
    EXPECT_EQ(srv.FindWarZone(2), &srv.m_edition.warZones[1]);
    EXPECT_EQ(srv.FindWarZone(5), nullptr);
    EXPECT_NE(srv.FindGame(11, "雷霆"), nullptr);
    // Id and name must both match; here the id belongs to one server and the name to another.
    EXPECT_EQ(srv.FindGame(11, "风云"), nullptr);

    // No match: the selected server keeps its content; a second parse replaces the zones.
    s.GetLaunchParameters().gatewayHost = "10.9.9.9";
    // The selected server is a copy, so it survives the replacement of the zone list it came from.
    // Two zones afterwards, not four, show that the list is replaced rather than extended.
    ASSERT_TRUE(srv.ParseServerList(Reply(GoodData()), nullptr));
    EXPECT_EQ(srv.m_selectedServer.id, 12);
    EXPECT_EQ(srv.m_edition.warZones.size(), 2u);
}

// Each case starts from a good parse and then feeds a bad reply, so both what was cleared and what
// was kept can be seen.
TEST(ParseServerList, ErrorTextsAndTheEmptiedZoneList) {
    struct Case {
        const char* name;
        std::string reply;
        std::string error;
        // Tells how far the parse got: the content-server list is stored before the editions are
        // looked at, so later failures leave the new list in place.
        bool cdnReplaced;
    };
    // Holds an address other than r0, so storing the account addresses before the whole reply has
    // been accepted would be noticed.
    const std::string rest = R"("rest_api_url":{"reg":"new"})";
    const std::vector<Case> cases = {
        {"not json", "{", "解析请求结果字符串失败", false},
        {"code not 0", R"({"Code":5,"Msg":"维护中","Data":{"a":1}})", "请求失败：维护中", false},
        {"no data", R"({"Code":0,"Msg":""})", "解析接口DATA数据失败", false},
        {"empty cdn", Reply(R"({"cdn_list":[],"editions":[)" + std::string(kEdition) + "]," + rest + "}"),
         "数据错误，请重试", false},
        {"no editions", Reply(R"({"cdn_list":["n"],)" + rest + "}"), "解析接口Edition版本数据失败", true},
        {"editions not array", Reply(R"({"cdn_list":["n"],"editions":{},)" + rest + "}"),
         "解析接口Edition版本数据失败", true},
        {"two editions",
         Reply(R"({"cdn_list":["n"],"editions":[)" + std::string(kEdition) + "," + kEdition + "]," + rest + "}"),
         "版本列表异常，数量不为1", true},
        {"no rest_api_url", Reply(R"({"cdn_list":["n"],"editions":[)" + std::string(kEdition) + "]}"),
         "获取rest_api_url失败", true},
    };
    for (const Case& c : cases) {
        ZRSettings s;
        ZRServer& srv = s.m_server;
        ASSERT_TRUE(srv.ParseServerList(Reply(GoodData()), nullptr));
        std::string error;
        EXPECT_FALSE(srv.ParseServerList(c.reply, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // The zones are gone even when the reply isn't JSON at all, since the list is emptied
        // before anything is read.
        EXPECT_TRUE(srv.m_edition.warZones.empty()) << c.name;
        EXPECT_EQ(srv.m_cdnList == std::vector<std::string>{"n"}, c.cdnReplaced) << c.name;
        EXPECT_EQ(srv.m_accountUrls[0], "r0") << c.name;  // account urls untouched
        EXPECT_FALSE(srv.ParseServerList(c.reply, nullptr)) << c.name;  // no error string: no crash
    }
}

TEST(ZRServerRestUrl, EmptySlotShowsTheBoxWhileASceneRuns) {
    ZRSettings s;
    ZRServer& srv = s.m_server;
    ASSERT_TRUE(srv.ParseServerList(Reply(GoodData()), nullptr));
    EXPECT_EQ(srv.RestUrl(3), "r3");
    // Closes a box another test may have left open, which would spoil the null check below.
    UIMessageBoxWnd::CloseCurrent();
    // Without a running scene nothing is shown.
    EXPECT_EQ(srv.RestUrl(9), "");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);

    auto* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    // The director takes over a new scene during a loop step, so one step is needed before a scene
    // counts as running.
    cocos2d::Director::getInstance()->mainLoop(0.016f);
    // An open box of another type, to show that the notice replaces it rather than being dropped.
    UIMessageBoxWnd* previous = UIMessageBoxWnd::createByType("old", 11);
    ASSERT_EQ(UIMessageBoxWnd::GetCurrent(), previous);
    EXPECT_EQ(srv.RestUrl(9), "");
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "url地址未空：9");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    // An index outside the table is handled like an empty slot, with the index as given in the
    // text.
    EXPECT_EQ(srv.RestUrl(-1), "");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "url地址未空：-1");
    UIMessageBoxWnd::CloseCurrent();
    // Leaves no running scene behind for later tests.
    cocos2d::Director::destroyInstance();
}

// The port of the last checked address.
std::string g_checkedPort;
// Notes the port that verification was given, so the test can compare it with the port in the
// finished address.
bool GoodHostsOnlyNotingThePort(const ApiUrl& parts) {
    g_checkedPort = parts.port;
    return GoodHostsOnly(parts);
}

// The request goes to the port that was checked: one draw from the range.
TEST(ZRServer, ServerListUrlPortsAndCount) {
    VerifyHook hook;
    hook.verify = GoodHostsOnlyNotingThePort;
    g_goodHosts = {"h.example"};
    struct Case {
        int32_t first, count;
        std::set<std::string> ports;
    };
    // A count of 0 or below means no spread, so only the first port may appear.
    for (const Case& c : std::vector<Case>{{7000, 3, {"7000", "7001", "7002"}}, {7000, 0, {"7000"}}, {7000, -2, {"7000"}}}) {
        ZRSettings s;
        s.GetLaunchParameters().appId = "E";
        std::set<std::string> seen;
        for (int i = 0; i < 80; ++i) {
            s.GetLaunchParameters().servers = {ServerEntry{"http://h.example", "list", c.first, c.count}};
            const std::string url = s.m_server.ServerListUrl();
            const size_t colon = url.find(':', 7);
            ASSERT_NE(colon, std::string::npos);
            seen.insert(url.substr(colon + 1, 4));
            EXPECT_EQ(url.substr(colon + 1, 4), g_checkedPort) << "the checked port";
            EXPECT_EQ(url.substr(colon + 5), "/list?edition_access_id=E");
        }
        EXPECT_EQ(seen, c.ports) << c.count;
    }
}

TEST(ZRServer, UsableApiServerAndUrlAlternatives) {
    VerifyHook hook;
    hook.verify = GoodHostsOnly;
    g_goodHosts = {"good.example"};
    ZRSettings s;
    ZRServer& srv = s.m_server;
    // Only text 0 of each record is filled, as that is the one checked.
    srv.m_apiServers = {ApiServerRecord{"http://bad.example/x"}, ApiServerRecord{"http://good.example/y"}};
    EXPECT_EQ(srv.FindUsableApiServer(), &srv.m_apiServers[1]);
    // Drops the good entry. The result above points into this vector, so it must not be used after
    // this line.
    srv.m_apiServers.resize(1);
    EXPECT_EQ(srv.FindUsableApiServer(), nullptr);

    // The empty list is skipped. The second list fails on its first URL, and its good second URL
    // is not tried, so the answer comes from the third list.
    UrlAlternatives lists = {{}, {"http://bad.example/a", "http://good.example/b"}, {"http://good.example/c", "z"}};
    std::string cached;
    EXPECT_EQ(srv.PickUsableUrl(cached, lists), "http://good.example/c");
    EXPECT_EQ(cached, "http://good.example/c");
    EXPECT_EQ(srv.PickUsableUrl(cached, lists), "http://good.example/c");
    std::string none;
    UrlAlternatives bad = {{"http://bad.example/"}};
    EXPECT_EQ(srv.PickUsableUrl(none, bad), "");
    // A failed pick leaves the cache empty, so a later call can search again.
    EXPECT_EQ(none, "");
}

TEST(ZRServerHelpers, TrimCaseAndJsonReaders) {
    // Only the ends are trimmed; the space inside stays.
    EXPECT_EQ(TrimString("  a b \t", " \t"), "a b");
    EXPECT_EQ(TrimString("xxx", "x"), "");
    EXPECT_EQ(TrimString("", "x"), "");
    EXPECT_TRUE(CaseInsensitiveLess("abc", "ABD"));
    // Texts that differ only in case are equal, so neither is less; an ordered container relies on
    // that.
    EXPECT_FALSE(CaseInsensitiveLess("ABC", "abc"));
    EXPECT_TRUE(CaseInsensitiveLess("ab", "ABC"));
    // "bad" mixes a number with a text: one wrong element must fail the whole list and leave the
    // target as it was.
    const nlohmann::json j = nlohmann::json::parse(R"({"s":"t","i":5,"b":true,"l":[1],"sl":["a","b"],"bad":[1,"x"]})");
    std::string str = "keep";
    int32_t i = 9;
    bool b = false;
    std::vector<std::string> sl = {"keep"};
    EXPECT_FALSE(JsonGetString(j, "i", str));
    EXPECT_EQ(str, "keep");
    EXPECT_TRUE(JsonGetString(j, "s", str));
    EXPECT_EQ(str, "t");
    EXPECT_FALSE(JsonGetInt(j, "s", i));
    EXPECT_EQ(i, 9);
    EXPECT_TRUE(JsonGetInt(j, "i", i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(JsonGetBool(j, "i", b));
    EXPECT_TRUE(JsonGetBool(j, "b", b));
    EXPECT_TRUE(b);
    const nlohmann::json* list = nullptr;
    EXPECT_FALSE(JsonGetList(j, "s", list));
    EXPECT_TRUE(JsonGetList(j, "l", list));
    EXPECT_FALSE(JsonGetStringList(j, "bad", sl));
    EXPECT_EQ(sl, (std::vector<std::string>{"keep"}));
    EXPECT_TRUE(JsonGetStringList(j, "sl", sl));
    EXPECT_EQ(sl, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
