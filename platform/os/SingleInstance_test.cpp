/*
 * Tests NamedMutex within one process and between processes, with forked children reporting
 * through their exit codes. The fixture points the lock folder at a temp folder, so real locks of
 * the user are not touched. The remaining cases look at the lock files themselves: their names,
 * their permissions and a symlinked folder.
 */
#include "os/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/TempDir.h"

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    // The "locks" subfolder does not exist yet; the first tryLock creates it.
    void SetUp() override { NamedMutex::SetLockDirectory(m_dir.path() + "/locks"); }
    void TearDown() override { NamedMutex::SetLockDirectory(""); }

    // Runs `body` in a child process and returns its exit code (-1 when it
    // did not exit normally).
    template <typename F>
    static int inChild(F body)
    {
        // The child leaves through _exit, so it does not return into the test runner or run the
        // parent's exit handlers a second time.
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(body());
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    zrtest::TempDir m_dir{"zr-lock"};
};

TEST_F(NamedMutexTest, SecondHolderInAnotherProcessIsRefused)
{
    // The child inherits this descriptor, but its exit does not free the lock while the parent's
    // copy is open. An explicit unlock of the inherited object in the child would free it for
    // both.
    NamedMutex mine;
    ASSERT_TRUE(mine.tryLock("ZREngineSystemMutex_app_0"));
    EXPECT_TRUE(mine.isLocked());

    // 3 = refused as it should be; 0 = wrongly taken.
    EXPECT_EQ(inChild([] {
                  NamedMutex other;
                  return other.tryLock("ZREngineSystemMutex_app_0") ? 0 : 3;
              }),
              3);
    // A different name is free in the other process.
    EXPECT_EQ(inChild([] {
                  NamedMutex other;
                  return other.tryLock("ZREngineSystemMutex_app_1") ? 4 : 0;
              }),
              4);

    mine.unlock();
    EXPECT_FALSE(mine.isLocked());
    EXPECT_EQ(inChild([] {
                  NamedMutex other;
                  return other.tryLock("ZREngineSystemMutex_app_0") ? 5 : 0;
              }),
              5);
}

TEST_F(NamedMutexTest, LockOfAnExitedProcessIsFreed)
{
    // The child takes the lock and exits without unlocking.
    ASSERT_EQ(inChild([] {
                  // Static because a plain local would be destroyed when the lambda returns,
                  // releasing the lock before the process ends.
                  static NamedMutex held;  // never unlocked: _exit skips destructors
                  return held.tryLock("crashy") ? 6 : 0;
              }),
              6);
    NamedMutex mine;
    EXPECT_TRUE(mine.tryLock("crashy"));
}

TEST_F(NamedMutexTest, SecondHolderInSameProcessIsRefused)
{
    NamedMutex a, b;
    ASSERT_TRUE(a.tryLock("same"));
    EXPECT_FALSE(b.tryLock("same"));
    EXPECT_FALSE(b.isLocked());
    // The move passes the descriptor on without unlocking, so the name stays taken and `b` is
    // still refused below.
    NamedMutex moved = std::move(a);
    EXPECT_TRUE(moved.isLocked());
    EXPECT_FALSE(a.isLocked());
    EXPECT_FALSE(b.tryLock("same"));
    moved.unlock();
    EXPECT_TRUE(b.tryLock("same"));
}

TEST_F(NamedMutexTest, DestructorReleases)
{
    {
        NamedMutex a;
        ASSERT_TRUE(a.tryLock("scoped"));
    }
    // Succeeds only if leaving the block above released the lock, as both objects live in the same
    // process.
    NamedMutex b;
    EXPECT_TRUE(b.tryLock("scoped"));
}

TEST_F(NamedMutexTest, NamesStayInsideTheLockFolder)
{
    const std::string dir = NamedMutex::GetLockDirectory();
    // "../escape" is stored as "%2E%2E%2Fescape.lock". The 600-character name exceeds the 200
    // limit and is cut to 180, plus "~" and 16 hash digits, plus ".lock": 202 bytes.
    const std::string names[] = {"../escape", "a/b/c", "..", ".", "/etc/passwd", "名字 with space",
                                 std::string(600, 'x')};
    for (const std::string& name : names) {
        NamedMutex m;
        ASSERT_TRUE(m.tryLock(name)) << name;
        const std::string file = NamedMutex::LockFilePath(name);
        EXPECT_EQ(file.rfind(dir, 0), 0u) << file;
        const std::string leaf = file.substr(dir.size());
        EXPECT_EQ(leaf.find('/'), std::string::npos) << file;
        EXPECT_LE(leaf.size(), 255u);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Distinct names never share a lock file.
    EXPECT_NE(NamedMutex::LockFilePath("a/b"), NamedMutex::LockFilePath("a%2Fb"));
    // Both names share the same first 180 characters, so only the hash part tells them apart.
    EXPECT_NE(NamedMutex::LockFilePath(std::string(600, 'x')), NamedMutex::LockFilePath(std::string(601, 'x')));
    // Where an unencoded "../escape" would have ended up, one level above the lock folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() + "/escape.lock"));
}

TEST_F(NamedMutexTest, LockFolderIsPrivate)
{
    NamedMutex m;
    ASSERT_TRUE(m.tryLock("private"));
    struct stat st {};
    ASSERT_EQ(::stat((m_dir.path() + "/locks").c_str(), &st), 0);
    // Exactly 0700 for the folder; for the lock file below it is enough that group and others have
    // no bits set.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(NamedMutex::LockFilePath("private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(NamedMutexTest, EmptyNameIsRefused)
{
    NamedMutex m;
    EXPECT_FALSE(m.tryLock(""));
}

TEST_F(NamedMutexTest, SymlinkedLockFolderIsRefused)
{
    // Replaces the folder chosen in SetUp. tryLock strips the trailing '/' before its lstat check,
    // because with the slash the link would be followed and look like a real folder.
    NamedMutex::SetLockDirectory(m_dir.path() + "/link");
    std::filesystem::create_directory(m_dir.path() + "/real");
    std::filesystem::create_directory_symlink(m_dir.path() + "/real", m_dir.path() + "/link");
    NamedMutex m;
    EXPECT_FALSE(m.tryLock("x"));
}

// Does not use the fixture, since the point is the folder chosen when there is no override.
TEST(NamedMutexDefault, DefaultFolderIsPerUser)
{
    NamedMutex::SetLockDirectory("");
    const std::string dir = NamedMutex::GetLockDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // With a usable XDG_RUNTIME_DIR the folder depends on the environment, so just the general
    // shape above is checked.
    if (!runtime || !std::filesystem::is_directory(runtime)) {
        EXPECT_EQ(dir, "/tmp/zr-locks-" + std::to_string(::getuid()) + "/");
    }
}

}  // namespace
