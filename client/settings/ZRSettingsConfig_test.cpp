// The settings service's start-up and configuration loaders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "core/ZRCrashReport.h"
#include "core/ZRStoredValue.h"
#include "core/ZRStringHelper.h"
#include "core/ZRSystemInfo.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFontFreeType.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCUserDefault.h"
#include "settings/RememberedLogin.h"
#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHost.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"
#include "settings/ZRSettingsHostFake.h"

namespace ZRSettingsConfig_test {

namespace {

using zrtest::LogCapture;

// Gives a test a resource folder of its own. The engine's file lookup is one object for the whole
// process, so the old search paths are saved and the fixture folder becomes the only one. The
// destructor body runs before root is destroyed, so the engine no longer searches the folder by
// then.
struct RootOnSearchPath {
    zrtest::FixtureRoot root;
    std::vector<std::string> saved;
    RootOnSearchPath() {
        auto* fu = cocos2d::FileUtils::getInstance();
        saved = fu->getOriginalSearchPaths();
        fu->setSearchPaths({root.root()});
        // Lookups answered for an earlier test must not be served again for the same relative
        // names.
        fu->purgeCachedEntries();
    }
    ~RootOnSearchPath() { cocos2d::FileUtils::getInstance()->setSearchPaths(saved); }
};

// The verification and name service of one test: the real verification unless
// the test sets one; the name service is off unless the test sets it.
struct UrlHooks : ZRSettingsHostFake {
    bool (*verify)(const ApiUrl& parts) = nullptr;
    bool (*dns)(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) = nullptr;
    // Installing from a member initializer puts the hooks in force as soon as the object exists
    // and keeps the old host for the destructor. Declare this object before the ZRSettings it
    // serves, so that it is destroyed after it.
    ZRSettingsHost* previous = ZRSettingsHost::Install(this);
    // Host pins are kept outside the settings object, so one left by CheckUrl or PinHostAddress
    // would still steer requests in the next test.
    ~UrlHooks() override {
        ZRSettingsHost::Install(previous);
        ClearHostPins();
    }
    bool VerifyServer(const ApiUrl& parts) override {
        return verify ? verify(parts) : ZRSettingsHostFake::VerifyServer(parts);
    }
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override {
        // Without a dns function this reports failure and leaves the table as it was, so a failed
        // verification stays a failure.
        return dns && dns(parts, table);
    }
};

// The hooks are plain function pointers and cannot capture a test's locals, so what they record
// and what they accept live here. Both outlast a test: clear or set them before relying on counts
// or answers.
std::vector<ApiUrl> g_verified;
std::set<std::string> g_goodHosts;
bool RecordingVerify(const ApiUrl& parts) {
    g_verified.push_back(parts);
    return g_goodHosts.count(parts.host) > 0;
}

// ---------------------------------------------------------------------------
// launch configuration

TEST(LaunchConfig, EmptyObjectFailsAtServersWithBox) {
    RootOnSearchPath f;
    f.root.addSetup("Config.json", "{}");
    zrtest::MessageBoxRecorder boxes;
    ZRSettings s;
    EXPECT_FALSE(s.LoadLaunchConfig());
    // A configuration without "Servers" is a failed load that the player is told about once. An
    // empty list is different: it loads, as EmptyServerListPicksNothing shows.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "服务器列表加载失败！");
    EXPECT_EQ(boxes.last().title, "错误");
}

TEST(LaunchConfig, MissingAndBrokenFiles) {
    RootOnSearchPath f;
    LogCapture log;
    ZRSettings s;
    EXPECT_FALSE(s.LoadLaunchConfig());
    f.root.addSetup("Config.json", "{\"appId\":");
    // The name was already looked up while the file was missing; purging makes the second load
    // search afresh and reach the parser.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(s.LoadLaunchConfig());
    EXPECT_TRUE(log.contains("解析失败："));
}

TEST(LaunchConfig, KeysServersAndTidying) {
    RootOnSearchPath f;
    // Each entry checks one tidying rule: slashes are cut from the end of host and from both ends
    // of dir, and a port_r below 1 (0 and -5 here) becomes 1. The bare 5 still takes up a place,
    // so the entry after it keeps index 3.
    f.root.addSetup("Config.json", R"({"appId":"app-1","gameName":"G","resolutionFixed":1,"lockMapMode":false,
        "file_image_pkg":7,"urlUserPrivacy":"https://p",
        "Servers":[{"host":"http://a.example//","dir":"/game/","port_v":7000,"port_r":0},
                   {"host":"b","port_r":-5},5,{"port_v":true}]})");
    ZRSettings s;
    ASSERT_TRUE(s.LoadLaunchConfig());
    const LaunchParameters& lp = s.GetLaunchParameters();
    EXPECT_EQ(lp.appId, "app-1");
    EXPECT_EQ(lp.gameName, "G");
    EXPECT_FALSE(lp.resolutionFixed);              // a number is not a boolean
    EXPECT_EQ(lp.file_image_pkg, "data_original.res");  // a number is not a string
    EXPECT_FALSE(lp.lockMapMode);
    EXPECT_EQ(lp.urlUserPrivacy, "https://p");
    ASSERT_EQ(lp.servers.size(), 4u);
    EXPECT_EQ(lp.servers[0].host, "http://a.example");
    EXPECT_EQ(lp.servers[0].dir, "game");
    EXPECT_EQ(lp.servers[0].port_v, 7000);
    // port_r is the number of ports counted from port_v, so 1 means port_v alone; PickServer must
    // have at least one port to choose from.
    EXPECT_EQ(lp.servers[0].port_r, 1);
    EXPECT_EQ(lp.servers[1].port_r, 1);
    EXPECT_EQ(lp.servers[2].host, "");  // not an object: initial values
    EXPECT_EQ(lp.servers[3].port_v, 1);
}

TEST(LaunchConfig, EmptyServerListPicksNothing) {
    RootOnSearchPath f;
    f.root.addSetup("Config.json", R"({"Servers":[]})");
    ZRSettings s;
    ASSERT_TRUE(s.LoadLaunchConfig());
    EXPECT_TRUE(s.GetLaunchParameters().servers.empty());
    // An empty list is a valid configuration, so a caller of PickServer has to expect null even
    // after a successful load.
    EXPECT_EQ(s.PickServer(), nullptr);
}

TEST(LaunchConfig, ServersAsObjectValues) {
    RootOnSearchPath f;
    // "Servers" may also be an object: its values become the entries and the names "x" and "y" are
    // not needed.
    f.root.addSetup("Config.json", R"({"Servers":{"x":{"host":"h1"},"y":{"host":"h2"}}})");
    ZRSettings s;
    ASSERT_TRUE(s.LoadLaunchConfig());
    ASSERT_EQ(s.GetLaunchParameters().servers.size(), 2u);
    EXPECT_EQ(s.GetLaunchParameters().servers[1].host, "h2");
}

TEST(LaunchConfig, CipherKeySettingIsApplied) {
    RootOnSearchPath f;
    f.root.addSetup("Config.json", R"({"valueCipherKey":"k-123","Servers":[]})");
    // Encoded under the key in force before the load; the same text must come out differently once
    // the configured key is applied.
    const std::string before = EncodeStoredValue("v");
    LogCapture log;
    ZRSettings s;
    ASSERT_TRUE(s.LoadLaunchConfig());
    EXPECT_NE(EncodeStoredValue("v"), before);
    EXPECT_FALSE(log.contains("k-123"));
    // The key belongs to the process and not to the settings object, so it is set again here,
    // before later tests encode values.
    SetStoredValueKey("");
}

// ---------------------------------------------------------------------------
// server choice and URL checks

TEST(PickServer, PortRangeAndFallThrough) {
    UrlHooks hooks;
    hooks.verify = RecordingVerify;
    g_goodHosts = {"good.example"};
    ZRSettings s;
    ServerEntry bad{"http://bad.example", "d", 7000, 3};
    ServerEntry good{"http://good.example", "d", 7000, 3};
    s.GetLaunchParameters().servers = {bad, good};
    std::set<std::string> ports;
    // The port is drawn anew at each pick, so one round proves little. Sixty rounds give 120 draws
    // from three ports; with even draws, the chance of missing one of them is far below one in a
    // billion.
    for (int i = 0; i < 60; ++i) {
        g_verified.clear();
        ServerEntry* e = s.PickServer();
        // The result points into the servers vector itself, so it is good only until that list is
        // replaced or resized.
        ASSERT_EQ(e, &s.GetLaunchParameters().servers[1]);
        // Two checks in every round show that the list is tried in order: the bad entry is refused
        // first, then the good one is accepted. Starting anywhere else would sometimes end after
        // one check.
        ASSERT_EQ(g_verified.size(), 2u);
        ports.insert(g_verified[0].port);
        ports.insert(g_verified[1].port);
        EXPECT_EQ(e->host, "http://good.example");  // the port is dropped again
        EXPECT_EQ(s.GetLaunchParameters().servers[0].host, "http://bad.example");
    }
    // port_v 7000 with port_r 3 covers 7000 to 7000 + 3 - 1 = 7002; 7003 is already outside.
    EXPECT_EQ(ports, (std::set<std::string>{"7000", "7001", "7002"}));
}

TEST(PickServer, NoPortWhenPortVIsZero) {
    UrlHooks hooks;
    hooks.verify = RecordingVerify;
    g_goodHosts = {"h.example"};
    g_verified.clear();
    ZRSettings s;
    s.GetLaunchParameters().servers = {ServerEntry{"https://h.example", "", 0, 1}};
    ASSERT_NE(s.PickServer(), nullptr);
    ASSERT_EQ(g_verified.size(), 1u);
    // port_v 0 means an address without a port, so nothing is appended and the scheme's usual port
    // applies.
    EXPECT_EQ(g_verified[0].port, "");
    EXPECT_EQ(g_verified[0].scheme, "https://");
}

TEST(CheckUrl, NonHttpAddressesAreAcceptedUnchecked) {
    UrlHooks hooks;
    hooks.verify = RecordingVerify;
    g_verified.clear();
    ZRSettings s;
    // The loop variable is a copy because CheckUrl takes its argument by reference and may change
    // it. None of these starts with an http scheme, so they pass before any verification is made.
    for (std::string url : {"ftp://files.example/x", "plainhost", "10.0.0.1:7000"}) {
        const std::string before = url;
        EXPECT_TRUE(s.CheckUrl(url));
        EXPECT_EQ(url, before);
    }
    EXPECT_TRUE(g_verified.empty());
}

TEST(CheckUrl, KnownHostIsPinnedNotRewritten) {
    UrlHooks hooks;
    hooks.verify = RecordingVerify;
    g_goodHosts.clear();
    g_verified.clear();
    ZRSettings s;
    // A host with listed addresses is accepted on the strength of the list: g_goodHosts is empty,
    // so a verification would have refused it.
    s.GetLaunchParameters().hostAddresses["api.example"] = {"10.1.2.3"};
    s.GetLaunchParameters().hostAddresses["empty.example"] = {};
    std::string url = "https://api.example:8443/list?x=1";
    EXPECT_TRUE(s.CheckUrl(url));
    EXPECT_EQ(url, "https://api.example:8443/list?x=1");
    EXPECT_EQ(GetHostPin("api.example").value_or(""), "10.1.2.3");
    // The pin holds only the address. The port comes from the caller, so one pin serves every port
    // of the host.
    EXPECT_EQ(HostPinResolveEntries("api.example", 8443), (std::vector<std::string>{"api.example:8443:10.1.2.3"}));
    EXPECT_TRUE(g_verified.empty());
    std::string other = "http://empty.example/";
    EXPECT_FALSE(s.CheckUrl(other));  // an empty address list is never chosen from
    // With no address to pin, the check falls back to verification, which runs once and refuses.
    // The name service is off, so that refusal stands.
    EXPECT_EQ(g_verified.size(), 1u);
}

// Plays a name service that knows every host: it files one address under the host that was asked
// for.
bool FakeDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) {
    table[parts.host] = {"127.0.0.9"};
    return true;
}

TEST(CheckUrl, NameServiceResultIsUsedAfterAFailedVerification) {
    UrlHooks hooks;
    hooks.verify = RecordingVerify;
    hooks.dns = FakeDns;
    g_goodHosts.clear();
    ZRSettings s;
    std::string url = "http://dns.example/x";
    // The recorded verification refuses this host, so success can only come from the address the
    // name service put into the table. That address is pinned like a configured one.
    EXPECT_TRUE(s.CheckUrl(url));
    EXPECT_EQ(GetHostPin("dns.example").value_or(""), "127.0.0.9");
}

TEST(CheckUrl, CurlVerificationAgainstLoopbackPeerWithPinnedName) {
    // Neither function is set here; the object is needed for its destructor, which removes the pin
    // made below.
    UrlHooks hooks;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/verification.txt", GetHttpServiceSecrets().verificationToken);
    ASSERT_TRUE(peer.start());
    const std::string port = std::to_string(peer.port());
    // The path in the URL plays no part in the check: "/a" still leads to a request for
    // /verification.txt, the one page the peer serves.
    EXPECT_TRUE(ZRSettings::VerifyServer(ApiUrl("http://127.0.0.1:" + port + "/a")));
    // A name that does not resolve reaches the peer through its pin, and the
    // request still names the host.
    PinHostAddress("verify.zr.invalid", "127.0.0.1");
    EXPECT_TRUE(ZRSettings::VerifyServer(ApiUrl("http://verify.zr.invalid:" + port + "/")));
    // Taken before the last check, so the count covers just the two requests that should have
    // arrived.
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/verification.txt");
    auto host = requests[1].headers.find("Host");
    ASSERT_NE(host, requests[1].headers.end());
    EXPECT_EQ(host->second, "verify.zr.invalid:" + port);
    // Names under .invalid are reserved and never resolve. Failure here shows that it was the pin
    // that let the other name through.
    EXPECT_FALSE(ZRSettings::VerifyServer(ApiUrl("http://unpinned.zr.invalid:" + port + "/")));
}

TEST(CheckUrl, WrongVerificationTextOrStatusFails) {
    UrlHooks hooks;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/verification.txt", "something else");
    ASSERT_TRUE(peer.start());
    EXPECT_FALSE(ZRSettings::VerifyServer(ApiUrl(peer.baseUrl())));
    // This peer has no page registered, so the check fails on the answer itself and not on a
    // differing text.
    zrtest::LoopbackHttpPeer missing;
    ASSERT_TRUE(missing.start());
    EXPECT_FALSE(ZRSettings::VerifyServer(ApiUrl(missing.baseUrl())));
    EXPECT_FALSE(ZRSettings::VerifyServer(ApiUrl("//nohost")));
}

// ---------------------------------------------------------------------------
// folders

TEST(Directories, FoldersAndSearchPathOrder) {
    zrtest::FixtureRoot root;
    auto* fu = cocos2d::FileUtils::getInstance();
    // CheckDirectories changes search paths and resource root for the whole process; both are
    // saved here and put back at the end.
    const std::vector<std::string> saved = fu->getOriginalSearchPaths();
    fu->setSearchPaths({});
    const std::string savedRoot = fu->getDefaultResourceRootPath();
    std::string seenRoot;
    // Static because a member function of a local struct cannot use the ordinary local variables
    // of the function around it.
    static std::string s_root;
    // The resource connections' folders, as the core block would set them.
    struct FolderHost : ZRSettingsHostFake {
        ZRSettingsHost* previous = ZRSettingsHost::Install(this);
        ~FolderHost() override { ZRSettingsHost::Install(previous); }
        void SetResourceFolders(const std::string& utf8) override { s_root = utf8; }
    } host;
    ZRSettings s;
    // Filled in by hand, as the test neither parses a command line nor calls CheckResourceRoot.
    s.GetLaunchParameters().resourceRoot = root.root();
    s.GetLaunchParameters().resourceRootChecked = root.root();
    ASSERT_TRUE(s.CheckDirectories());
    for (const char* d : {"Maps", "Sounds", "Data"}) EXPECT_TRUE(std::filesystem::is_directory(root.path(d))) << d;
    // Dev is put on the search path but not created; it counts only where someone has made it.
    EXPECT_FALSE(std::filesystem::exists(root.path("Dev")));
    // The order decides which copy of a file is used: one in Dev hides the same name in Data,
    // which in turn hides one in the root.
    const std::vector<std::string> expected = {root.path("Dev/"), root.path("Data/"), root.root(), root.path("Data/"),
                                               root.root()};
    const std::vector<std::string>& paths = fu->getOriginalSearchPaths();
    // Must stop the test when the list is short, because begin() + 5 below would then run past its
    // end. Further entries are allowed.
    ASSERT_GE(paths.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 5), expected);
    EXPECT_EQ(s_root, root.root());
    EXPECT_EQ(fu->getDefaultResourceRootPath(), root.root());
    const std::string writable = fu->getWritablePath();
    // Written files go to Temp beside the program, not below the resource root.
    EXPECT_EQ(writable, ProgramDirectory() + "/Temp/");
    EXPECT_TRUE(std::filesystem::is_directory(writable));
    fu->setDefaultResourceRootPath(savedRoot);
    fu->setSearchPaths(saved);
}

// Collects the full paths of the crash reports in a folder. With the error code passed in, a
// folder that does not exist gives an empty set instead of an exception.
std::set<std::string> CrashReportsIn(const std::string& folder) {
    std::set<std::string> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // The prefix has 6 characters and the ending 4, so a size above 10 demands something
        // between them: "crash_1.txt" (11) counts, "crash_.txt" (10) does not.
        if (name.rfind("crash_", 0) == 0 && name.size() > 10 && name.substr(name.size() - 4) == ".txt")
            found.insert(e.path().string());
    }
    return found;
}

// The reporter is installed before the settings choose the writable folder; a
// crash after that must land in the chosen folder, not the one of install time.
TEST(DirectoriesDeathTest, CrashReportsFollowTheChosenWritableFolder) {
    // The fast style forks at the statement. The threadsafe style would run the test again from
    // its start in the child, with another early folder than the one checked here.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folders
    zrtest::TempDir early("zr-crash-early");
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::string previous = fu->getWritablePath();
    fu->setWritablePath(early.path());
    const std::string chosen = ProgramDirectory() + "/Temp/";
    // The chosen folder is the program's real one and may hold older reports, so only files that
    // appear after this point are counted.
    const std::set<std::string> before = CrashReportsIn(chosen);
    // The statement runs in a child process. A failed folder setup leaves with exit code 3, which
    // is not a death by SIGABRT and so cannot pass for the expected crash. The empty pattern
    // accepts any error output.
    EXPECT_EXIT(
        {
            ZRCrashReport report;
            ZRSettings s;
            if (!s.SetupWritableFolder()) ::_exit(3);
            ::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The child's change of the writable folder never reaches this process; what has to be undone
    // is the early folder set above.
    fu->setWritablePath(previous);
    EXPECT_TRUE(CrashReportsIn(early.path()).empty());
    std::set<std::string> added;
    for (const std::string& f : CrashReportsIn(chosen))
        if (!before.count(f)) added.insert(f);
    EXPECT_EQ(added.size(), 1u);
    // The folder outlives the test, so its report is removed.
    for (const std::string& f : added) std::filesystem::remove(f);
}

TEST(Directories, UnusableMapsFolderStopsTheStart) {
    zrtest::FixtureRoot root;
    // A plain file of that name stops the folder from being created whatever rights the user
    // running the test has.
    root.add("Maps", "a file where the folder should be");
    zrtest::MessageBoxRecorder boxes;
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = fu->getOriginalSearchPaths();
    ZRSettings s;
    s.GetLaunchParameters().resourceRoot = root.root();
    EXPECT_FALSE(s.CheckDirectories());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "您没有权限对地图目录进行读写");
    EXPECT_EQ(boxes.last().title, "错误");
    // Maps is handled before Sounds, and the first failure ends the work: no later folder is made
    // and the search paths stay as they were.
    EXPECT_FALSE(std::filesystem::exists(root.path("Sounds")));
    EXPECT_EQ(fu->getOriginalSearchPaths(), saved);
}

// ---------------------------------------------------------------------------
// SetupOld.json

TEST(SetupOld, OnlyEmptyObjectKeepsInitialValues) {
    RootOnSearchPath f;
    f.root.add("Config/SetupOld.json", "{}");
    ZRSettings s;
    // An empty object is a successful load: each missing section leaves the record's initial
    // values in place.
    ASSERT_TRUE(s.LoadSetupOld());
    EXPECT_TRUE(s.m_setupOld.preload.empty());
    EXPECT_TRUE(s.m_setupOld.levelInfo.empty());
    EXPECT_EQ(s.m_setupOld.slave_level_num, 55);
    EXPECT_EQ(s.m_setupOld.slave_num, 1);
    EXPECT_EQ(s.m_setupOld.check_fu, 1);
    EXPECT_EQ(s.m_setupOld.check_du, 1);
}

TEST(SetupOld, PreloadLevelsAndAutoHunt) {
    RootOnSearchPath f;
    // The ranges cover the accepted shapes. Two numbers give first and last; a single number or a
    // string gives 0 and 0; the reversed [9,5] is stored as written, neither swapped nor refused.
    f.root.add("Config/SetupOld.json", R"({
      "preload":{"image_pkg":[{"name":"Items","init_px":true,"must_not_clear":false,"range":[3,9]},
                               {"name":"a","range":[7]},{"name":"b","range":"1,2"},{"name":"c","range":[9,5]}]},
      "item_tips":{"level_info":[{"name":"L0","color":300,"dec":"d","latin":"x"},{"name":"L1","color":true},
                                  {"name":"L2"}]},
      "guaji":{"slave_num":4,"slave_level_num":60.7,"check_fu":0,"check_du":false}})");
    ZRSettings s;
    ASSERT_TRUE(s.LoadSetupOld());
    const SetupOldConfig& c = s.m_setupOld;
    ASSERT_EQ(c.preload.size(), 4u);
    EXPECT_EQ(c.preload[0].name, "Items");
    EXPECT_EQ(c.preload[0].init_px, 1);
    EXPECT_EQ(c.preload[0].must_not_clear, 0);
    EXPECT_EQ(c.preload[0].first, 3);
    EXPECT_EQ(c.preload[0].last, 9);
    EXPECT_EQ(c.preload[1].first, 0);
    EXPECT_EQ(c.preload[1].last, 0);
    // Left out of this entry, so it takes the initial value 1; entry 0 has to say false to get 0.
    EXPECT_EQ(c.preload[1].must_not_clear, 1);
    EXPECT_EQ(c.preload[2].last, 0);
    EXPECT_EQ(c.preload[3].first, 9);
    EXPECT_EQ(c.preload[3].last, 5);
    ASSERT_EQ(c.levelInfo.size(), 3u);
    // The palette has 256 entries and the number wraps to one byte: 300 - 256 = 44.
    EXPECT_EQ(c.levelInfo[0].color, ZRColor::PaletteToHex(44));
    EXPECT_EQ(c.levelInfo[0].dec, "d");
    EXPECT_EQ(c.levelInfo[0].latin, "x");
    EXPECT_EQ(c.levelInfo[1].color, "#800000");
    EXPECT_EQ(c.levelInfo[2].color, "#000000");
    EXPECT_EQ(c.slave_num, 4);
    // The fraction is cut off, not rounded: 60.7 becomes 60.
    EXPECT_EQ(c.slave_level_num, 60);
    EXPECT_EQ(c.check_fu, 1);  // a number is not a boolean
    EXPECT_EQ(c.check_du, 0);
    ASSERT_TRUE(s.LoadSetupOld());  // appended, not replaced
    EXPECT_EQ(s.m_setupOld.preload.size(), 8u);
}

TEST(SetupOld, MissingOrBrokenFileFails) {
    RootOnSearchPath f;
    LogCapture log;
    zrtest::MessageBoxRecorder boxes;
    ZRSettings s;
    EXPECT_FALSE(s.LoadSetupOld());
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(log.contains("Config/SetupOld.json 解析失败！"));
    f.root.add("Config/SetupOld.json", "[1,");
    // The file did not exist at the first attempt; without a fresh lookup the second load might
    // fail for that reason and not for its broken text.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(s.LoadSetupOld());
    // The recorder counts on from the first load: one box for the missing file, one for the broken
    // one.
    EXPECT_EQ(boxes.count(), 2u);
}

// ---------------------------------------------------------------------------
// window title

TEST(WindowTitle, BuiltFromGameServerVersionAndSuffix) {
    LogCapture log;
    ZRSettings s;
    s.GetLaunchParameters().gameName = "X";
    // The server name starts with the game name. That part is dropped, so the title reads "X 华东"
    // and not "X X华东".
    s.m_loginSelection.serverName = "X华东";
    std::string out;
    s.GetWindowTitle(out, "");
    EXPECT_EQ(out, "X 华东  ");  // empty version and suffix: two blanks in a row
    s.m_setupJson.login.show_tag_version = true;
    s.GetWindowTitle(out, "    [ID:7]");
    // The blank before the suffix is added even though the suffix brings its own four, which makes
    // five in a row.
    EXPECT_EQ(out, "X 华东 " + GetExeFileVersion() + "     [ID:7]");
    EXPECT_FALSE(log.contains("源代码版本号"));
    // A configured title replaces the whole line, suffix included. The version then goes to the
    // log on each call: two calls, two lines, and none from the calls before.
    s.m_setupJson.login.title_name = "Own Title";
    s.GetWindowTitle(out, "ignored");
    EXPECT_EQ(out, "Own Title");
    s.GetWindowTitle(out, "");
    EXPECT_EQ(log.count("Classes/ZR/Client/ZRSettings(1414): ZR>>源代码版本号>> " + GetExeFileVersion()), 2u);
}

// ---------------------------------------------------------------------------
// remembered login values

struct StoreInTemp {
    // Points the engine's key-value store at a file in a temporary folder. The store is a single
    // object that must be destroyed before its path changes, so that the next getInstance opens
    // the new file.
    zrtest::TempDir dir;
    StoreInTemp() {
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath(dir.path() + "/store.json");
    }
    ~StoreInTemp() {
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath("");
    }
    std::string file() const { return dir.path() + "/store.json"; }
    // Stands in for a program restart: the values held in memory are gone and the next load has to
    // read the file.
    void restart() {
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath(file());
    }
};

TEST(RememberedLogin, FirstRunOnlySetsMachineId) {
    StoreInTemp store;
    LoginSelection login;
    LoadRememberedLogin(login);
    // With nothing saved, the load fills in the machine identifier and leaves the other fields at
    // their initial values.
    EXPECT_EQ(login.machineId, GetMachineIdentifier());
    EXPECT_EQ(login.selectionNumber, -1);
    EXPECT_TRUE(login.account.empty());
    EXPECT_EQ(login.rememberPassword, 0);
}

TEST(RememberedLogin, RememberedAccountSurvivesARestartUnreadable) {
    StoreInTemp store;
    {
        LoginSelection login;
        login.selectionNumber = 12;
        login.serverText = "一区";
        login.account = "player01";
        login.password = "pa55word!";
        login.platformAccount = "plat-9";
        login.rememberPassword = 1;
        login.agreementAccepted = 1;
        SaveRememberedLogin(login);
    }
    struct stat st {};
    ASSERT_EQ(stat(store.file().c_str(), &st), 0);
    // Readable and writable by the owner alone, since the file holds the account and password, if
    // only in encoded form.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // The raw file is searched, so neither value may appear in it as plain text.
    std::string bytes = cocos2d::FileUtils::getInstance()->getStringFromFile(store.file());
    EXPECT_EQ(bytes.find("player01"), std::string::npos);
    EXPECT_EQ(bytes.find("pa55word!"), std::string::npos);
    store.restart();
    LoginSelection back;
    LoadRememberedLogin(back);
    EXPECT_EQ(back.selectionNumber, 12);
    EXPECT_EQ(back.serverText, "一区");
    EXPECT_EQ(back.account, "player01");
    EXPECT_EQ(back.password, "pa55word!");
    EXPECT_EQ(back.platformAccount, "plat-9");
    EXPECT_EQ(back.rememberPassword, 1);
    EXPECT_EQ(back.agreementAccepted, 1);
}

TEST(RememberedLogin, RememberOffClearsAccountAndPassword) {
    StoreInTemp store;
    LoginSelection login;
    login.selectionNumber = 3;
    login.serverText = "s";
    login.account = "acc";
    login.password = "pw";
    login.agreementAccepted = 1;
    // rememberPassword is still 0, so saving empties the caller's own account and password as well
    // as the stored ones. Code that needs them for signing in has to use them before this call.
    SaveRememberedLogin(login);
    EXPECT_TRUE(login.account.empty());
    EXPECT_TRUE(login.password.empty());
    store.restart();
    LoginSelection back;
    // Filled beforehand to show that the load overwrites the field with the empty stored value and
    // does not merely skip it.
    back.account = "x";
    LoadRememberedLogin(back);
    EXPECT_TRUE(back.account.empty());
    EXPECT_TRUE(back.password.empty());
    EXPECT_EQ(back.selectionNumber, 3);
    EXPECT_EQ(back.agreementAccepted, 1);
}

// The stored account and password are the client's: a script call gets
// neither (nor changes them), the client's own load still does.
TEST(RememberedLogin, ScriptsGetNoStoredAccountOrPassword) {
    StoreInTemp store;
    LoginSelection login;
    login.account = "player01";
    login.password = "pa55word!";
    login.rememberPassword = 1;
    SaveRememberedLogin(login);
    // From here on the account and password keys are closed to script calls; it is the confinement
    // object below that marks a call as a script's.
    KeepRememberedLoginFromScripts();
    cocos2d::UserDefault* ud = cocos2d::UserDefault::getInstance();
    const std::string stored = ud->getStringForKey(RememberedLoginKeys::kPassword);  // the encoded form
    ASSERT_FALSE(stored.empty());
    {
        zrtest::LogCapture log;
        // Confinement lasts as long as this object, so everything up to the closing brace counts
        // as done by a script.
        cocos2d::FileUtils::ScriptConfinement script(true);
        EXPECT_EQ(ud->getStringForKey(RememberedLoginKeys::kAccount), "");
        EXPECT_EQ(ud->getStringForKey(RememberedLoginKeys::kPassword), "");
        // The refused write and delete raise no error. That they had no effect shows in the load
        // below, which still finds the old password.
        ud->setStringForKey(RememberedLoginKeys::kPassword, "planted");
        ud->deleteValueForKey(RememberedLoginKeys::kAccount);
        EXPECT_EQ(ud->getIntegerForKey(RememberedLoginKeys::kMarker), 1);  // the other keys stay open
        EXPECT_TRUE(log.hasLine("UserDefault: a script may not read ZRLogin.Secret (kept by the client)"));
        EXPECT_TRUE(log.hasLine("UserDefault: a script may not change ZRLogin.Secret (kept by the client)"));
        // The refusal names the key but must give away neither the encoded nor the plain value.
        EXPECT_FALSE(log.contains(stored));
        EXPECT_FALSE(log.contains("pa55word!"));
        // The client's own load and save still work inside a script's call.
        LoginSelection inside;
        LoadRememberedLogin(inside);
        EXPECT_EQ(inside.password, "pa55word!");
        // The record was loaded first, so password and rememberPassword = 1 go back with the new
        // account. Saving a fresh record would have cleared both values.
        inside.account = "player02";
        SaveRememberedLogin(inside);
    }
    LoginSelection back;
    LoadRememberedLogin(back);
    EXPECT_EQ(back.account, "player02");
    EXPECT_EQ(back.password, "pa55word!");
}

TEST(RememberedLogin, PlainOldValuesStillRead) {
    StoreInTemp store;
    auto* ud = cocos2d::UserDefault::getInstance();
    // Set by hand to 1, the value a save leaves there, to look like a store that has been written
    // before.
    ud->setIntegerForKey(RememberedLoginKeys::kMarker, 1);
    // Stored without encoding; the load has to hand such a value back unchanged instead of
    // dropping it.
    ud->setStringForKey(RememberedLoginKeys::kAccount, "plain");
    LoginSelection back;
    LoadRememberedLogin(back);
    EXPECT_EQ(back.account, "plain");
}

// ---------------------------------------------------------------------------
// the service's own configuration step

TEST(SettingsService, QueryNamesHotkeysAndLoadFailsWithoutThem) {
    ZRSettings s;
    std::vector<std::string> names;
    s.configFileQuery(1, names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Config/DefaultHotkeys.json");
    RootOnSearchPath f;
    // The names from the query are passed on to the load. The fixture folder is still empty, so
    // the hotkey file cannot be found and the step fails.
    EXPECT_FALSE(s.configFileLoad(1, names));
    f.root.add("Config/DefaultHotkeys.json", "{}");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    // An empty object is enough: the file has to exist and parse, but need not define a hotkey.
    EXPECT_TRUE(s.configFileLoad(1, names));
}

TEST(SettingsService, InitialRecordValues) {
    // Set to false first, so that the true seen below can only come from the ZRSettings
    // constructor.
    cocos2d::g_bFontSarpening = false;
    ZRSettings s;
    EXPECT_TRUE(cocos2d::g_bFontSarpening);  // the labels render sharpened from here on
    EXPECT_EQ(s.m_nScriptDlgCloseY, -1);
    EXPECT_EQ(s.m_byServerByte1, 255);
    EXPECT_EQ(s.m_byServerByte2, 241);
    EXPECT_EQ(s.m_nServerValue, -1);
    EXPECT_EQ(s.m_nScriptDlgBgIndex, -1);
    EXPECT_EQ(s.m_setupOld.flag4, 1);
    EXPECT_EQ(s.m_loginSelection.selectionNumber, -1);
    EXPECT_EQ(s.m_strDefaultHotkeyFile, "Config/DefaultHotkeys.json");
    EXPECT_FALSE(s.m_strFontPath.empty());
}

// The client's font lies outside the resource folders; a label a script call
// makes first still opens it as a font, as it opens the system font, but the
// script cannot read its bytes.
TEST(SettingsService, ClientFontStaysReadableDuringScriptCalls) {
    ZRSettings s;
    std::error_code ec;
    // Checked first: without the font on this machine, the two results below would say nothing
    // about confinement.
    ASSERT_TRUE(std::filesystem::is_regular_file(s.m_strFontPath, ec)) << s.m_strFontPath;
    // create returns an autoreleased object; the pool gives it an end within the test.
    cocos2d::AutoreleasePool pool;
    // Begins after the settings are built, so their constructor still runs unconfined.
    cocos2d::FileUtils::ScriptConfinement script(true);
    EXPECT_NE(cocos2d::FontFreeType::create(s.m_strFontPath, 16, 0), nullptr);
    // Same path, different outcome: opening it as a font is allowed, while reading its bytes gives
    // a null result.
    EXPECT_TRUE(cocos2d::FileUtils::getInstance()->getDataFromFile(s.m_strFontPath).isNull());
}
}  // namespace

}  // namespace ZRSettingsConfig_test
