/*
 * Exercises DynamicLibrary against a real library whose path the build supplies as
 * ZR_OS_TESTLIB_PATH. The cases cover a load with lookups, refused relative paths, files that
 * cannot be loaded, and a move of the open handle.
 */
#include "os/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using AnswerFn = int (*)(int);

TEST(DynamicLibrary, LoadsAbsolutePathAndFindsSymbol)
{
    const std::string path = ZR_OS_TESTLIB_PATH;
    ASSERT_EQ(path[0], '/');
    DynamicLibrary lib;
    ASSERT_TRUE(lib.open(path)) << lib.lastError();
    EXPECT_TRUE(lib.isOpen());
    auto fn = reinterpret_cast<AnswerFn>(lib.symbol("zr_testlib_answer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(5), 52);
    EXPECT_EQ(lib.symbol("no_such_symbol"), nullptr);
    EXPECT_FALSE(lib.lastError().empty());
    lib.close();
    EXPECT_FALSE(lib.isOpen());
    // close() nulled the handle, so symbol() returns before it reaches dlsym.
    EXPECT_EQ(lib.symbol("zr_testlib_answer"), nullptr);
}

TEST(DynamicLibrary, RefusesRelativePaths)
{
    const std::filesystem::path full = ZR_OS_TESTLIB_PATH;
    // A relative name that would resolve from the working folder must not load.
    const auto cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back after the loop; the
    // EXPECT checks inside do not return early.
    std::filesystem::current_path(full.parent_path());
    // "libc.so.6" is the name a plain dlopen would find through the library search path.
    const std::string relative[] = {full.filename().string(), "./" + full.filename().string(), "",
                                    "libc.so.6", "../" + full.parent_path().filename().string() + "/" +
                                                     full.filename().string()};
    for (const std::string& name : relative) {
        DynamicLibrary lib;
        EXPECT_FALSE(lib.open(name)) << name;
        EXPECT_FALSE(lib.isOpen());
        EXPECT_FALSE(lib.lastError().empty());
    }
    std::filesystem::current_path(cwd);
}

TEST(DynamicLibrary, MissingOrBrokenFileFails)
{
    DynamicLibrary lib;
    EXPECT_FALSE(lib.open("/nonexistent/libnothing.so"));
    EXPECT_FALSE(lib.lastError().empty());
    // The explicit length 11 keeps the embedded NUL: 6 bytes of "/tmp/a", the NUL, and 4 of
    // "b.so".
    EXPECT_FALSE(lib.open(std::string("/tmp/a\0b.so", 11)));
    // A file that is not a library.
    EXPECT_FALSE(lib.open("/proc/self/status"));
    EXPECT_FALSE(lib.isOpen());
}

TEST(DynamicLibrary, MoveKeepsTheHandle)
{
    DynamicLibrary a;
    ASSERT_TRUE(a.open(ZR_OS_TESTLIB_PATH));
    DynamicLibrary b = std::move(a);
    // The source is left with a null handle, so its destructor closes nothing.
    EXPECT_FALSE(a.isOpen());
    ASSERT_TRUE(b.isOpen());
    EXPECT_NE(b.symbol("zr_testlib_answer"), nullptr);
}

}  // namespace
