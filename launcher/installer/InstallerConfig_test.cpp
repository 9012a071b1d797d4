/*
 * Checks the JSON layer on its own, without files or a running installer: which texts count as
 * usable, what each getter does with a value of the wrong kind, and how settings and command lines
 * are read and written. Targets are filled with a recognisable value beforehand, so a getter that
 * fails but still writes is caught.
 */
#include "installer/InstallerConfig.h"

#include <gtest/gtest.h>

namespace zrl {
namespace {

// Bare scalars such as 3 and false count as usable, while empty containers do not. The text with a
// comment in it is refused because the parser is told not to skip comments.
TEST(InstallerConfig, ParseJsonTextAcceptsOnlyNonEmptyValues) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},        {"{}", false},      {"[]", false},         {"null", false},
        {"{", false},       {"not json", false}, {"{/*c*/\"a\":1}", false}, {"[1]", true},
        {"3", true},        {"\"s\"", true},    {"{\"run\":\"x\"}", true}, {"false", true},
    };
    for (const auto& [text, ok] : cases) {
        nlohmann::json v;
        EXPECT_EQ(ParseJsonText(text, v), ok) << text;
    }
}

TEST(InstallerConfig, GettersKeepDefaultsOnWrongKinds) {
    nlohmann::json v;
    ASSERT_TRUE(ParseJsonText(R"({"s":"txt","i":-5,"u":4000000000,"f":7.9,"nf":-7.9,"b":true,"n":null,"o":{"k":1}})", v));
    std::string s = "def";
    EXPECT_TRUE(GetJsonString(v, "s", s));
    EXPECT_EQ(s, "txt");
    s = "def";
    EXPECT_FALSE(GetJsonString(v, "i", s));
    EXPECT_FALSE(GetJsonString(v, "missing", s));
    EXPECT_EQ(s, "def");

    struct IntCase {
        const char* key;
        bool ok;
        int32_t value;
    };
    // 42 is the value target holds before each call, so a row with false and 42 means "refused and
    // untouched". 4000000000 keeps its bits and reads as -294967296, while 7.9 and -7.9 both lose
    // their fraction toward zero.
    const IntCase ints[] = {
        {"i", true, -5},
        {"u", true, static_cast<int32_t>(4000000000u)},
        {"f", true, 7},
        {"nf", true, -7},
        {"b", true, 1},
        {"s", false, 42},
        {"n", false, 42},
        {"o", false, 42},
        {"missing", false, 42},
    };
    for (const IntCase& c : ints) {
        int32_t target = 42;
        EXPECT_EQ(GetJsonInt(v, c.key, target), c.ok) << c.key;
        EXPECT_EQ(target, c.value) << c.key;
    }

    bool b = false;
    EXPECT_TRUE(GetJsonBool(v, "b", b));
    EXPECT_TRUE(b);
    b = false;
    EXPECT_FALSE(GetJsonBool(v, "i", b));
    EXPECT_FALSE(b);

    nlohmann::json o;
    // A null member counts as present: the result is true and the target becomes null.
    EXPECT_TRUE(GetJsonObject(v, "n", o));
    EXPECT_TRUE(o.is_null());
    EXPECT_TRUE(GetJsonObject(v, "o", o));
    EXPECT_EQ(o["k"], 1);

    // Not an object at all: every getter leaves its target.
    nlohmann::json arr = nlohmann::json::array({1});
    s = "def";
    EXPECT_FALSE(GetJsonString(arr, "s", s));
    EXPECT_EQ(s, "def");
}

TEST(InstallerConfig, DefaultsAndTypeTolerance) {
    nlohmann::json v;
    ASSERT_TRUE(ParseJsonText(R"({"run":"StarterV2.exe"})", v));
    InstallerConfig c = ReadInstallerConfig(v);
    EXPECT_EQ(c.run, "StarterV2.exe");
    EXPECT_EQ(c.crc, 0u);
    EXPECT_EQ(c.subdir, "");
    EXPECT_FALSE(c.chgdir);
    EXPECT_TRUE(c.checks.is_null());

    // Each wrong kind falls back alone: run as a number and chgdir as a string keep their
    // defaults, while crc and subdir beside them are still read.
    ASSERT_TRUE(ParseJsonText(R"({"run":5,"chgdir":"true","crc":3735928559,"subdir":"微微青砂/"})", v));
    c = ReadInstallerConfig(v);
    EXPECT_EQ(c.run, "");
    EXPECT_FALSE(c.chgdir);
    EXPECT_EQ(c.crc, 3735928559u);  // above 2^31-1, same bit pattern
    EXPECT_EQ(c.subdir, "微微青砂/");
}

TEST(InstallerConfig, CommandLine) {
    struct Case {
        std::u16string line;
        std::string text;
        std::string source;
    };
    // The rows with a space before or after the braces fail the brace test. {} and {broken} pass
    // it and are then refused by ParseJsonText.
    const Case cases[] = {
        {u"", "", ""},
        {u"{}", "", ""},
        {u"{\"install_src\":\"/a/b/ZRInstaller\"} ", "", ""},
        {u" {\"install_src\":\"/a/b/ZRInstaller\"}", "", ""},
        {u"{\"install_src\":\"/a/b/ZRInstaller\"}", "{\"install_src\":\"/a/b/ZRInstaller\"}", "/a/b/ZRInstaller"},
        {u"{\"other\":1}", "{\"other\":1}", ""},
        {u"{\"install_src\":\"/游戏/x\"}", "{\"install_src\":\"/游戏/x\"}", "/游戏/x"},
        {u"{broken}", "", ""},
        {u"-silent", "", ""},
    };
    for (const Case& c : cases) {
        // Starting from junk shows that both outputs are cleared even when the line is ignored.
        std::string text = "junk";
        std::string source = "junk";
        ParseInstallerCommandLine(c.line, text, source);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(source, c.source);
    }
}

TEST(InstallerConfig, WrittenForms) {
    EXPECT_EQ(MakeInstallerCommandLine("/home/u/下载/ZRInstaller"), "{\"install_src\":\"/home/u/下载/ZRInstaller\"}");
    EXPECT_EQ(MakeInstallInfoText("/home/u/ZRInstaller"), "{\n    \"install\": \"/home/u/ZRInstaller\"\n}");
    // A written command line is read back by the next instance.
    std::string text;
    std::string source;
    // Four backslashes in the source are two in the JSON text and one in the parsed path.
    ParseInstallerCommandLine(u"{\"install_src\":\"C:\\\\x\\\\ZRInstaller.exe\"}", text, source);
    EXPECT_EQ(source, "C:\\x\\ZRInstaller.exe");
}

}  // namespace
}  // namespace zrl
