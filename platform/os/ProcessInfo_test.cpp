/*
 * Checks the path functions against the running test program and temp folders. The program folder
 * and the working folder are process-wide, so the tests that change them save the old value and
 * restore it at the end.
 */
#include "os/ProcessInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/TempDir.h"

namespace {

TEST(ProcessInfo, ModulePathIsThisTestProgram)
{
    const std::string exe = GetModuleFilePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '/');
    // Ties the test to the executable's name; renaming the test program breaks it.
    EXPECT_EQ(std::filesystem::path(exe).filename(), "zr_os_test");
    EXPECT_EQ(GetModuleDirectory(), std::filesystem::path(exe).parent_path().string());
    EXPECT_NE(GetModuleDirectory().back(), '/');
}

TEST(ProcessInfo, ProgramFolderOverrideAndReturn)
{
    const std::string before = GetProgramFolder();
    // Every test program runs with a temp program folder, never the build tree.
    EXPECT_NE(before, GetModuleDirectory());
    zrtest::TempDir dir;
    // Two slashes, to show that all trailing ones are trimmed and not just the last.
    SetProgramFolder(dir.path() + "//");
    EXPECT_EQ(GetProgramFolder(), dir.path());
    SetProgramFolder("");
    EXPECT_EQ(GetProgramFolder(), GetModuleDirectory());
    SetProgramFolder(before);
    EXPECT_EQ(GetProgramFolder(), before);
}

TEST(ProcessInfo, WorkingDirectoryRoundTrip)
{
    const std::string before = GetWorkingDirectory();
    ASSERT_FALSE(before.empty());
    zrtest::TempDir dir;
    ASSERT_TRUE(SetWorkingDirectory(dir.path()));
    // getcwd reports a path with symlinks resolved, so the temp path is made canonical before
    // comparing.
    EXPECT_EQ(std::filesystem::path(GetWorkingDirectory()), std::filesystem::canonical(dir.path()));
    EXPECT_FALSE(SetWorkingDirectory(dir.path() + "/missing"));
    EXPECT_FALSE(SetWorkingDirectory(""));
    // Both failed changes must have left the working folder as it was.
    EXPECT_EQ(std::filesystem::path(GetWorkingDirectory()), std::filesystem::canonical(dir.path()));
    ASSERT_TRUE(SetWorkingDirectory(before));
    EXPECT_EQ(GetWorkingDirectory(), before);
}

}  // namespace
