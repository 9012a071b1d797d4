/*
 * Exercises the joiner and the splitter both together and apart. Argument lists are joined and
 * split again to prove they come back unchanged, the one kind that cannot survive is shown to
 * clear the intact flag, and a table feeds raw text straight to the splitter.
 */
#include "os/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, AwkwardArgumentsRoundTrip)
{
    // An inner quote alone does not force quoting: in"side is written bare. a"b c is enclosed
    // because of its blank, and still survives since its quote is followed by b.
    const std::vector<Args> cases = {
        {"127.0.0.1", "7000", "4", "pkg:zr+plat:pc", "/home/u/game"},
        {"has space", "tab\there", "  leading and trailing  "},
        {"", "middle", ""},
        {""},
        {"\"quoted\"", "in\"side", "end\"", "\"", "\"\""},
        {"C:\\Program Files\\Game\\", "back\\\\\"slash", "\\\"", "\\"},
        {"砾岚客户端", "D:\\游戏 目录\\res", "参数数量"},
        {"{\"account\":\"x\",\"token\":\"a b\"}", "-ipc"},
        {"a\"b c", "quote\"\"inside words"},
    };
    for (const Args& args : cases) {
        // Starts false, so the check passes only if the join really writes true.
        bool intact = false;
        const std::string text = JoinCommandLine(args, &intact);
        EXPECT_TRUE(intact) << text;
        EXPECT_EQ(SplitCommandLine(text), args) << "text: [" << text << "]";
    }
}

TEST(CommandLine, JoinSkipsProgramName)
{
    std::string prog = "/opt/Qel2", a = "one two", b = "x";
    char* argv[] = {prog.data(), a.data(), b.data(), nullptr};
    bool intact = false;
    const std::string text = JoinCommandLine(3, argv, &intact);
    EXPECT_TRUE(intact);
    EXPECT_EQ(text, "\"one two\" x");
    EXPECT_EQ(SplitCommandLine(text), (Args{"one two", "x"}));
    // With argc 1 only the program name is there, so the text is empty; this call also covers the
    // default null intact.
    EXPECT_EQ(JoinCommandLine(1, argv), "");
}

TEST(CommandLine, QuoteBeforeBlankCannotBeWrittenAndIsReported)
{
    bool intact = true;
    const std::string text = JoinCommandLine(Args{"say \" now"}, &intact);
    EXPECT_FALSE(intact);
    // The text is "say " now" and the quote before the blank closes the field, so it splits into
    // two fields: say with its trailing blank, and now".
    EXPECT_NE(SplitCommandLine(text), (Args{"say \" now"}));
    JoinCommandLine(Args{"fine"}, &intact);
    EXPECT_TRUE(intact);
}

struct SplitCase {
    std::string text;
    Args fields;
};

TEST(CommandLine, SplitFollowsTheLauncherScanner)
{
    // The zero-byte row passes its length, 7, because a string built from the bare literal would
    // already stop at the zero.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"one\ttwo", {"one", "two"}},
        {" \t lead", {"lead"}},
        {"\"C:\\My Games\\res\" next", {"C:\\My Games\\res", "next"}},
        {"\"a\"b c\" d", {"a\"b c", "d"}},          // a quote followed by a letter stays in the field
        {"\"\" x", {"", "x"}},                       // empty quoted field is kept
        {"x \"\"", {"x", ""}},
        {"\"unclosed field", {"unclosed field"}},    // unclosed quote keeps what was collected
        {"x \"", {"x"}},                              // ... but an empty unclosed field is dropped
        {"ab\"cd ef", {"ab\"cd", "ef"}},             // an unquoted field never ends at a quote
        {"a\"  b", {"a\"", "b"}},
        {"trailing   ", {"trailing"}},
        {"\"x\"\t\"y\"", {"x", "y"}},
        {"back\\\" slash", {"back\\\"", "slash"}},  // backslashes are ordinary bytes
        {std::string("a b\0c d", 7), {"a", "b"}},    // a zero byte ends the text
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.fields) << "text: [" << c.text << "]";
}

}  // namespace
