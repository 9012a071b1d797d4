// The real installer program, packed with the real packing tool, installs a
// distribution whose launcher is a stub that records how it was started.

#include <gtest/gtest.h>

#include <zlib.h>

#include "common/TestSupport.h"

namespace zrl {
namespace installer_end_to_end {
namespace {

using test::TempDir;
using namespace std::chrono_literals;

uint32_t Crc(const std::string& s) {
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(InstallerEndToEnd, InstallsStartsLauncherAndRepairs) {
    test::BecomeSubreaper();
    TempDir tmp;
    const std::string stub = test::ReadFile(ZR_STUB_LAUNCHER_BIN);
    ASSERT_FALSE(stub.empty());
    const std::string a = "first data file";
    const std::string b = "second data file";
    // Entries as a Windows archiver writes them: no permission bits at all.
    const std::vector<uint8_t> zip = test::BuildZip(
        {{"StarterV2", stub}, {"data/", ""}, {"data/a.txt", a}, {"data/b.txt", b}}, tmp.path("scratch.zip"));
    ASSERT_TRUE(test::WriteFile(tmp.path("payload.zip"), std::string(zip.begin(), zip.end())));
    // chgdir is on: without a terminal the relocation question answers
    // "install beside the installer" and nothing waits for input.
    const std::string config = "{\"run\":\"StarterV2\",\"chgdir\":true,\"crc\":" + std::to_string(Crc(stub)) +
                               ",\"subdir\":\"游戏/\",\"checks\":{\"StarterV2\":{\"crc\":" + std::to_string(Crc(stub)) +
                               "},\"data/a.txt\":{\"crc\":" + std::to_string(Crc(a)) + "}}}";
    ASSERT_TRUE(test::WriteFile(tmp.path("config.json"), config));
    std::filesystem::create_directories(tmp.path("dist"));

    const pid_t pack = test::StartChild({ZR_PACK_INSTALLER_BIN, ZR_INSTALLER_BIN, tmp.path("config.json"),
                                         tmp.path("payload.zip"), tmp.path("dist/ZRInstaller")},
                                        "", tmp.path("pack.log"));
    ASSERT_GT(pack, 0);
    const test::ChildResult packed = test::WaitChild(pack);
    ASSERT_TRUE(packed.finished && packed.exitCode == 0) << test::ReadFile(tmp.path("pack.log"));

    const std::string inst = tmp.path("dist/游戏/");
    const std::string record = inst + "launch-record.txt";

    // First run: full installation, information file, launcher started.
    pid_t run = test::StartChild({tmp.path("dist/ZRInstaller")}, tmp.dir(), tmp.path("run1.log"));
    ASSERT_GT(run, 0);
    test::ChildResult r = test::WaitChild(run);
    ASSERT_TRUE(r.finished) << "installer did not end";
    EXPECT_EQ(r.exitCode, 0) << test::ReadFile(tmp.path("run1.log"));
    ASSERT_TRUE(test::WaitUntil([&] { return Lines(test::ReadFile(record)).size() == 1; }))
        << test::ReadFile(tmp.path("run1.log"));
    EXPECT_EQ(Lines(test::ReadFile(record))[0], "0\tcwd=" + tmp.path("dist/游戏"));
    EXPECT_EQ(test::ReadFile(inst + "StarterV2.data"),
              "{\n    \"install\": \"" + tmp.path("dist/ZRInstaller") + "\"\n}");
    EXPECT_EQ(test::ReadFile(inst + "data/a.txt"), a);
    EXPECT_EQ(test::ReadFile(inst + "data/b.txt"), b);

    // Second run, with a command line: one listed file damaged, one unlisted
    // file changed. Only the listed one is repaired; the command line reaches
    // the launcher as one argument.
    ASSERT_TRUE(test::WriteFile(inst + "data/a.txt", "broken"));
    ASSERT_TRUE(test::WriteFile(inst + "data/b.txt", "edited by the user"));
    const std::string line = "{\"install_src\":\"" + tmp.path("nowhere/ZRInstaller") + "\"}";
    run = test::StartChild({tmp.path("dist/ZRInstaller"), line}, tmp.dir(), tmp.path("run2.log"));
    ASSERT_GT(run, 0);
    r = test::WaitChild(run);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << test::ReadFile(tmp.path("run2.log"));
    ASSERT_TRUE(test::WaitUntil([&] { return Lines(test::ReadFile(record)).size() == 2; }));
    EXPECT_EQ(Lines(test::ReadFile(record))[1], "1\t" + line + "\tcwd=" + tmp.path("dist/游戏"));
    EXPECT_EQ(test::ReadFile(inst + "data/a.txt"), a);
    EXPECT_EQ(test::ReadFile(inst + "data/b.txt"), "edited by the user");
    test::WaitUntil([] { test::ReapEnded(); return false; }, 100ms);
}

TEST(InstallerEndToEnd, UnpackedProgramShowsConfigurationError) {
    TempDir tmp;
    std::filesystem::copy_file(ZR_INSTALLER_BIN, tmp.path("ZRInstaller"));
    const pid_t run = test::StartChild({tmp.path("ZRInstaller")}, tmp.dir(), tmp.path("out.log"));
    ASSERT_GT(run, 0);
    const test::ChildResult r = test::WaitChild(run);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(test::ReadFile(tmp.path("out.log")).find("程序配置不正确，无法启动"), std::string::npos);
}

}  // namespace
}  // namespace installer_end_to_end
}  // namespace zrl
