/*
 * Exercises TempDir on the real file system, then FixtureRoot, whose files are read back through
 * the TempDir it exposes. The cases cover what a folder holds while the object lives, that nothing
 * remains afterwards, and which names are refused. The first test keeps the path in a string
 * outside the inner block, since it must look for the folder after the object has gone.
 */
#include "testing/TempDir.h"
#include "testing/FixtureRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

TEST(TempDir, WritesReadsAndRemovesEverything)
{
    std::string where;
    {
        zrtest::TempDir dir("zr-tempdir");
        where = dir.path();
        ASSERT_TRUE(fs::is_directory(where));
        EXPECT_EQ(where[0], '/');
        EXPECT_NE(where.back(), '/');
        EXPECT_NE(fs::path(where).filename().string().find("zr-tempdir-"), std::string::npos);

        // The explicit length 3 keeps the zero byte; built from the literal alone, the string
        // would end after "x".
        const std::string full = dir.write("a/b/c.bin", std::string("x\0y", 3));
        EXPECT_EQ(full, where + "/a/b/c.bin");
        EXPECT_EQ(dir.read("a/b/c.bin"), std::string("x\0y", 3));
        EXPECT_TRUE(dir.exists("a/b"));
        EXPECT_FALSE(dir.exists("nope"));
        dir.write("a/b/c.bin", "shorter");
        EXPECT_EQ(dir.read("a/b/c.bin"), "shorter");
        // The folder needs an entry inside it: removing that entry takes write permission on "ro",
        // which is withdrawn below.
        dir.mkdir("ro/inner");
        dir.write("ro/inner/f", "1");
        // A read-only folder must not keep the temp folder alive.
        fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(where));
}

TEST(TempDir, NamesThatLeaveTheFolderAreRefused)
{
    zrtest::TempDir dir;
    // "a/../../x" starts inside the folder and climbs out later, and the empty name would stand
    // for the folder itself.
    for (const std::string bad : {"../x", "a/../../x", "/etc/x", "", ".."}) {
        EXPECT_THROW(dir.write(bad, "1"), std::runtime_error) << bad;
        EXPECT_THROW(dir.read(bad), std::runtime_error) << bad;
    }
    // This name is allowed, so here the exception comes from opening the file and not from the
    // name check.
    EXPECT_THROW(dir.read("missing"), std::runtime_error);
}

TEST(TempDir, TwoFoldersAreDistinct)
{
    zrtest::TempDir a, b;
    EXPECT_NE(a.path(), b.path());
}

TEST(FixtureRoot, BuildsARootWithSetup)
{
    zrtest::FixtureRoot root;
    const std::string r = root.root();
    ASSERT_EQ(r.back(), '/');
    EXPECT_TRUE(fs::is_directory(r + "Setup"));
    root.add("Data\\Map\\m1.map", "MAP").addSetup("Config.json", "{}").addDirectory("Empty/Dir");
    EXPECT_EQ(root.dir().read("Data/Map/m1.map"), "MAP");
    EXPECT_EQ(root.dir().read("Setup/Config.json"), "{}");
    EXPECT_TRUE(fs::is_directory(root.path("Empty/Dir")));
    // On a POSIX system this is one plain file name until the backslash becomes '/', so refusing
    // it depends on converting before checking.
    EXPECT_THROW(root.add("..\\outside", "x"), std::runtime_error);
}

TEST(FixtureRoot, CanLeaveOutSetup)
{
    zrtest::FixtureRoot root(false);
    EXPECT_TRUE(fs::is_directory(root.root()));
    EXPECT_FALSE(fs::exists(root.path("Setup")));
}

}  // namespace
