/*
 * Checks how a launch command line becomes launch parameters, from the raw split into fields up to
 * the whole parse with its refusals. The first tests feed the splitter and the "+"-separated field
 * parser directly; the fixture tests run the full parse against a temporary resource root and
 * count the message boxes a refusal shows. The intent string ("key=value" joined by "&") has a
 * test of its own, since it fills a separate record.
 */
#include "settings/ZRSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRText.h"
#include "os/ProcessInfo.h"
#include "testing/FixtureRoot.h"
#include "testing/MessageBoxRecorder.h"

namespace {

TEST(CommandLine, SplitFields) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    };
    // A quoted field closes at a quote followed by a separator or the end, so the inner quote of
    // "ab"cd" stays in the text. An empty quoted pair is a field, but a lone quote at the very end
    // adds none.
    const std::vector<Case> cases = {
        {"", {}},
        {"a\tb", {"a", "b"}},
        {" \t a b", {"a", "b"}},
        {"\"D:\\My Games\\res\" next", {"D:\\My Games\\res", "next"}},
        {"\"ab\"cd\" x", {"ab\"cd", "x"}},
        {"\"\" x", {"", "x"}},
        {"a \"unclosed field", {"a", "unclosed field"}},
        {"ab\"cd ef", {"ab\"cd", "ef"}},
        {"a \"", {"a"}},
    };
    for (const Case& c : cases) {
        // The old entry shows that the splitter replaces the output instead of appending to it.
        std::vector<std::string> out{"stale"};
        SplitCommandLine(c.text, out);
        EXPECT_EQ(out, c.fields) << c.text;
    }
}

TEST(CommandLine, LaunchParamsField) {
    struct Case {
        std::string field;
        std::string pkg, plat;
        bool local;
    };
    // Items split at their first colon (plat:a:b gives "a:b"), a repeated key keeps its last
    // value, keys are case-sensitive, and local is true for exactly "1".
    const std::vector<Case> cases = {
        {"pkg:ABC+plat:pc+local:1", "ABC", "pc", true},
        {"local:true", "ZR", "", false},
        {"local:11", "ZR", "", false},
        {"+++", "ZR", "", false},
        {"nocolon+plat", "ZR", "", false},
        {"plat:a:b+pkg:x+pkg:y", "y", "a:b", false},
        {"PKG:no", "ZR", "", false},
    };
    for (const Case& c : cases) {
        ZRSettings s;
        s.ParseLaunchParams(c.field);
        const LaunchParameters& lp = s.GetLaunchParameters();
        EXPECT_EQ(lp.pkg, c.pkg) << c.field;
        EXPECT_EQ(lp.plat, c.plat) << c.field;
        EXPECT_EQ(lp.local, c.local) << c.field;
    }
}

TEST(CommandLine, DefaultsOfTheRecord) {
    ZRSettings s;
    const LaunchParameters& lp = s.GetLaunchParameters();
    EXPECT_EQ(lp.gatewayPort, 7000);
    EXPECT_EQ(lp.resolutionIndex, 4);
    EXPECT_EQ(lp.pkg, "ZR");
    EXPECT_EQ(lp.gameName, "砾岚客户端");
    EXPECT_EQ(lp.file_image_pkg, "data_original.res");
    EXPECT_EQ(lp.__cd_port, 8888);
    EXPECT_TRUE(lp.lockMapMode);
    // -1 marks an intent number that was not given, which keeps it apart from a given 0.
    EXPECT_EQ(lp.intent.port, -1);
    EXPECT_EQ(lp.intent.local, -1);
    EXPECT_EQ(lp.intent.gameid, -1);
}

struct ParseFixture : ::testing::Test {
    zrtest::FixtureRoot root;
    zrtest::MessageBoxRecorder boxes;
    ZRSettings settings;
    bool Parse(const std::string& cmd) { return settings.ParseCommandLine(Utf8ToWide(cmd)); }
};

TEST_F(ParseFixture, AcceptsFiveFieldsAndSixth) {
    ASSERT_TRUE(Parse("gw.example 7100 17 pkg:QQ+local:1 \"" + root.root() + "\""));
    const LaunchParameters& lp = settings.GetLaunchParameters();
    EXPECT_EQ(lp.gatewayHost, "gw.example");
    EXPECT_EQ(lp.gatewayPort, 7100);
    EXPECT_EQ(lp.resolutionIndex, 17);
    // The full parse lowers the package name, while ParseLaunchParams alone keeps "ABC" as
    // written.
    EXPECT_EQ(lp.pkg, "qq");
    EXPECT_TRUE(lp.local);
    EXPECT_EQ(lp.resourceRoot, root.root());
    EXPECT_EQ(lp.resourceRootChecked, root.root());
    EXPECT_EQ(lp.launchJson, "");
    EXPECT_EQ(boxes.count(), 0u);

    ZRSettings other;
    // The sixth field is kept as the launch JSON and a seventh is ignored; port "x" and index "y"
    // are no numbers and read as 0.
    ASSERT_TRUE(other.ParseCommandLine(Utf8ToWide("h x y p \"" + root.root() + "\" {\"a\":1} seventh")));
    EXPECT_EQ(other.GetLaunchParameters().launchJson, "{\"a\":1}");
    EXPECT_EQ(other.GetLaunchParameters().gatewayPort, 0);
    EXPECT_EQ(other.GetLaunchParameters().resolutionIndex, 0);
}

TEST_F(ParseFixture, ResolutionIndexClamped) {
    struct Case {
        std::string given;
        int expected;
    };
    // Below 0 the index becomes 0, but above 17 it falls back to the default 4, not to 17.
    for (const Case& c : std::vector<Case>{{"-3", 0}, {"18", 4}, {"17", 17}, {"0", 0}}) {
        ZRSettings s;
        ASSERT_TRUE(s.ParseCommandLine(Utf8ToWide("h 1 " + c.given + " p \"" + root.root() + "\"")));
        EXPECT_EQ(s.GetLaunchParameters().resolutionIndex, c.expected) << c.given;
    }
}

TEST_F(ParseFixture, RelativeAndBackslashRoots) {
    const std::string cwd = GetWorkingDirectory();
    struct Case {
        std::string field, expected;
    };
    for (const Case& c : std::vector<Case>{{".\\res", cwd + "/./res/"},
                                           {"12", cwd + "/12/"},
                                           {"D:\\Game\\res", "D:/Game/res/"}}) {
        ZRSettings s;
        zrtest::MessageBoxRecorder local;
        // The parse fails on the missing folder, yet resourceRoot already holds the completed
        // path; only resourceRootChecked stays empty.
        EXPECT_FALSE(s.ParseCommandLine(Utf8ToWide("h 1 2 p " + c.field)));
        EXPECT_EQ(s.GetLaunchParameters().resourceRoot, c.expected) << c.field;
        ASSERT_EQ(local.count(), 1u);
        EXPECT_EQ(local.last().text, c.expected);
        EXPECT_EQ(local.last().title, "客户端资源路径无效，请检查启动参数");
        EXPECT_EQ(s.GetLaunchParameters().resourceRootChecked, "");
    }
}

TEST_F(ParseFixture, TooFewFieldsAndLiveStreamRefusal) {
    EXPECT_FALSE(Parse("a b c d"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "参数数量不正确，请关闭游戏重新进入");
    EXPECT_EQ(boxes.last().title, "错误");
    boxes.clear();
    auto previous = g_pfnConnectLiveStreamIpc;
    g_pfnConnectLiveStreamIpc = [](const std::string&) { return false; };
    EXPECT_FALSE(Parse("h 1 2 p \"" + root.root() + "\""));
    // Put back before the ASSERT, which leaves the test at once on failure and would let the
    // refusing hook leak into later tests.
    g_pfnConnectLiveStreamIpc = previous;
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "快手玩法参数不匹配，请关闭游戏重试");
}

TEST(LaunchIntent, KeysAndMalformedItems) {
    ZRSettings s;
    s.ApplyLaunchIntent("ip=1.2.3.4&port=99&pkg=p&local=0&plat=x&appid=A&gameid=5&bad&a=b=c&zz=1");
    const LaunchIntent& in = s.GetLaunchParameters().intent;
    EXPECT_EQ(in.ip, "1.2.3.4");
    EXPECT_EQ(in.port, 99);
    EXPECT_EQ(in.pkg, "p");
    EXPECT_EQ(in.local, 0);
    EXPECT_EQ(in.plat, "x");
    EXPECT_EQ(in.appid, "A");
    EXPECT_EQ(in.gameid, 5);
}

}  // namespace
