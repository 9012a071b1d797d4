/*
 * Tests OpenUrl in two ways. The OpenUrlTest fixture installs a hook that records addresses, so no
 * browser starts. The OpenUrlSpawn tests run without a hook and steer the real spawn through PATH,
 * which they change for the whole process and put back straight after the call.
 */
#include "os/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOpenUrlHook([this](const std::string& url) {
            m_opened.push_back(url);
            return m_result;
        });
    }
    // The hook captures `this`, so it must be gone before the fixture is destroyed. Clearing it
    // also lets the spawn tests reach the real path.
    void TearDown() override { SetOpenUrlHook(nullptr); }

    std::vector<std::string> m_opened;
    bool m_result = true;
};

TEST_F(OpenUrlTest, HttpAndHttpsAreHandedOverUnchanged)
{
    const std::string good[] = {
        "http://example.com/",
        "https://pay.example.com/charge?id=1&x=%20y",
        "HTTP://EXAMPLE.COM/Path",
        "HtTpS://h:8080/a#frag",
        "https://例子.测试/路径",
    };
    for (const std::string& url : good) {
        // Emptied on every pass so that the size check counts this address alone.
        m_opened.clear();
        EXPECT_TRUE(OpenUrl(url)) << url;
        ASSERT_EQ(m_opened.size(), 1u) << url;
        EXPECT_EQ(m_opened[0], url);
    }
}

TEST_F(OpenUrlTest, OtherSchemesAndBadCharactersAreRefused)
{
    // Covers missing or foreign schemes, a scheme with nothing after it, option-like text, and
    // whitespace or control bytes. The explicit length 21 keeps the embedded NUL: 19 bytes of
    // address, the NUL and the "x".
    const std::string bad[] = {
        "",
        "http://",
        "https://",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/",
        "-help",
        "--new-window http://x",
        "www.example.com",
        " http://example.com",
        "http://example.com/a b",
        "http://example.com/\tx",
        "http://example.com/\nrm -rf",
        "http://example.com/\x7f",
        std::string("http://example.com/\0x", 21),
        "httpx://example.com",
        "http:/example.com",
        "http:\\\\example.com",
    };
    for (const std::string& url : bad) {
        EXPECT_FALSE(IsOpenableUrl(url)) << url;
        EXPECT_FALSE(OpenUrl(url)) << url;
    }
    // The hook would have recorded any address that got past the check.
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(OpenUrlTest, HookResultIsReturned)
{
    // A false result must come from the hook here, as the recorded call below proves the address
    // was accepted.
    m_result = false;
    EXPECT_FALSE(OpenUrl("https://example.com/"));
    EXPECT_EQ(m_opened.size(), 1u);
}

}  // namespace

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "testing/TempDir.h"

namespace {

// The real spawn path with a stand-in `xdg-open` first on PATH that writes
// its argument count and first argument to a file: the URL must arrive as one
// untouched argument, never through a shell.
TEST(OpenUrlSpawn, RunsTheOpenerWithTheUrlAsOneArgument)
{
    zrtest::TempDir dir("zr-openurl");
    const std::string out = dir.file("args.txt");
    // The script writes to a ".tmp" name and then renames it, so args.txt appears complete and the
    // polling loop cannot read half of it.
    const std::string opener = dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" + out +
                                                             ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path() + "/bin:" + savedPath).c_str(), 1);

    // A shell would expand or split on these characters; the opener must receive them literally.
    const std::string url = "https://example.com/a?x=$(id)&y=`id`;z=|1>2";
    const bool started = OpenUrl(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    // Checked after PATH is restored, since a failing ASSERT leaves the test at once.
    ASSERT_TRUE(started);

    std::string text;
    // OpenUrl does not wait for the opener, so poll for up to 200 x 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !dir.exists("args.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(dir.exists("args.txt"));
    EXPECT_EQ(dir.read("args.txt"), "1\n" + url + "\n");
}

TEST(OpenUrlSpawn, MissingOpenerReportsFailure)
{
    zrtest::TempDir dir("zr-openurl");
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", dir.path().c_str(), 1);
    // PATH holds just the fresh temp folder, so posix_spawnp finds no xdg-open and returns an
    // error.
    const bool started = OpenUrl("https://example.com/");
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(started);
}

}  // namespace
