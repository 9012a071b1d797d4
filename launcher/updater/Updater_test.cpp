/*
 * Tests the updater on two levels: the parsing and path helpers are called directly, while the
 * whole program runs as a child process whose output goes to a log file. The process tests start
 * copies of a sleeper program in temporary folders, let the updater act on them and then look at
 * how the children ended, at the process ids in pids.txt and at the printed lines. Each start of a
 * sleeper adds one line to pids.txt, so the number of lines tells how often it was started.
 */
#include "updater/Updater.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <sstream>

#include "common/TestSupport.h"

namespace zrl {
namespace {

using test::TempDir;
using namespace std::chrono_literals;

// The lower limit wins over small, negative and unreadable input, trailing text is ignored, and an
// overlong number stops at INT_MAX.
TEST(Updater, WaitArgument) {
    const std::pair<const char*, int> cases[] = {
        {"100", 500}, {"-5", 500},   {"abc", 500},  {"", 500},          {"0", 500},
        {"500", 500}, {"2000", 2000}, {"700x", 700}, {"99999999999", INT_MAX},
    };
    for (const auto& [text, ms] : cases) {
        EXPECT_EQ(ParseWaitMs(text), ms) << text;
    }
}

// Only one trailing slash goes: "/a/b//" keeps its first. The wide base name must survive
// non-ASCII text.
TEST(Updater, TargetPathAndBaseName) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.exe", "C:/a/b.exe"}, {"/a/b//", "/a/b/"}, {"/a/b/", "/a/b"}, {"", ""}, {"x", "x"},
    };
    for (const auto& [in, out] : cases) {
        std::string p = in;
        NormalizeTargetPath(p);
        EXPECT_EQ(p, out) << in;
    }
    EXPECT_EQ(PathBaseNameW(u"/a/游戏.exe"), u"游戏.exe");
    EXPECT_EQ(PathBaseNameW(u"x.exe"), u"x.exe");
}

// "dddd/dd/dd dd:dd:dd" with d a digit.
bool IsTimeText(const std::string& s) {
    const std::string shape = "dddd/dd/dd dd:dd:dd";
    if (s.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        // A 'd' in the shape asks for a digit; every other character must match itself.
        if (shape[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

TEST(Updater, LocalTimeText) {
    EXPECT_TRUE(IsTimeText(LocalTimeText())) << LocalTimeText();
}

TEST(Updater, KillWithNothingToKill) {
    EXPECT_EQ(KillProcessesByPath(u""), -1);
    TempDir tmp;
    // The file does not exist, so only its absolute path is searched for, and no process having it
    // gives -1.
    EXPECT_EQ(KillProcessesByAcpPath(tmp.path("no-such-program")), -1);
}

// took spans the child's whole life, start-up included, so it is fit for lower limits only.
struct UpdaterRun {
    test::ChildResult result;
    std::string output;
    std::chrono::milliseconds took{0};
};

UpdaterRun RunUpdater(const std::vector<std::string>& args, const std::string& logPath,
                      const std::string& program = ZR_UPDATER_BIN) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    UpdaterRun r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = test::StartChild(argv, "", logPath);
    if (pid <= 0) {
        return r;
    }
    r.result = test::WaitChild(pid);
    r.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    r.output = test::ReadFile(logPath);
    return r;
}

// The newline at the end of the text adds no empty last line, so line counts and positions from
// the end are exact.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

const char* const kBar56 = "|------------------------------------------------------|";
const char* const kBar55 = "|------------------------------------------------------";

TEST(Updater, WrongArgumentCountFailsAtStepOne) {
    TempDir tmp;
    // Standard input is not a terminal: the pause must not wait.
    const UpdaterRun r = RunUpdater({"a", "b"}, tmp.path("log"));
    ASSERT_TRUE(r.result.finished);
    EXPECT_EQ(r.result.exitCode, 1);
    const std::vector<std::string> lines = Lines(r.output);
    // Three banner lines, one step line and three failure lines.
    ASSERT_EQ(lines.size(), 7u) << r.output;
    EXPECT_EQ(lines[0], kBar56);
    EXPECT_EQ(lines[1], "|------  ZR登录器自更新程序, by ZREngine.");
    EXPECT_EQ(lines[2], kBar56);
    ASSERT_GT(lines[3].size(), 3u + 19u) << lines[3];
    EXPECT_EQ(lines[3].substr(0, 3), ">>>");
    EXPECT_TRUE(IsTimeText(lines[3].substr(3, 19))) << lines[3];
    // The mark takes 3 bytes and the time 19, so the rest starts at 22.
    EXPECT_EQ(lines[3].substr(22), ">>第1步：读取参数");
    EXPECT_EQ(lines[4], kBar55);
    EXPECT_EQ(lines[5], "|=> 任务执行失败(1)：参数错误");
    EXPECT_EQ(lines[6], kBar55);
    EXPECT_EQ(r.output.find('\033'), std::string::npos);  // no colours without a terminal
}

TEST(Updater, MissingTargetFailsAtStepTwo) {
    TempDir tmp;
    const UpdaterRun r = RunUpdater({tmp.path("missing"), "500", tmp.path("other")}, tmp.path("log"));
    ASSERT_TRUE(r.result.finished);
    // The exit code is the number of the step that failed.
    EXPECT_EQ(r.result.exitCode, 2);
    const std::vector<std::string> lines = Lines(r.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[4].find("第2步：检查文件"), std::string::npos) << r.output;
    // The reason stands between two bars, hence second from the end.
    EXPECT_EQ(lines[lines.size() - 2], "|=> 任务执行失败(2)：目标文件不存在！");
}

TEST(Updater, WaitsAtLeastHalfASecond) {
    TempDir tmp;
    // An existing file that is no program passes the file check and leaves nothing to kill, so the
    // run shows the wait alone.
    ASSERT_TRUE(test::WriteFile(tmp.path("target"), "not a program"));
    for (const char* wait : {"100", "-5"}) {
        const UpdaterRun r = RunUpdater({tmp.path("target"), wait, tmp.path("other")}, tmp.path("log"));
        ASSERT_TRUE(r.result.finished);
        EXPECT_EQ(r.result.exitCode, 0) << r.output;  // a failed start is not reported
        EXPECT_GE(r.took, 500ms) << wait;
        const std::vector<std::string> lines = Lines(r.output);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 2], "|----------------- 恭喜您，操作成功咯！----------------|");
    }
    const UpdaterRun longer = RunUpdater({tmp.path("target"), "1500", tmp.path("other")}, tmp.path("log"));
    EXPECT_GE(longer.took, 1500ms);
    // A folder passes the existence test.
    const UpdaterRun folder = RunUpdater({tmp.dir(), "0", tmp.path("other")}, tmp.path("log"));
    EXPECT_EQ(folder.result.exitCode, 0);
}

std::vector<pid_t> Pids(const std::string& file) {
    std::vector<pid_t> pids;
    for (const std::string& l : Lines(test::ReadFile(file))) {
        pids.push_back(static_cast<pid_t>(std::stol(l)));
    }
    return pids;
}

// Empty when the process has ended or its link cannot be read.
std::string ExeOf(pid_t pid) {
    std::string buf(4096, '\0');
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buf.data(), buf.size() - 1);
    return n > 0 ? buf.substr(0, static_cast<size_t>(n)) : std::string();
}

// Gives each test two folders holding the same sleeper program, so that only the folder, not the
// file name, tells the two apart. Tests start sleepers through StartSleeper, which records them
// for TearDown.
class UpdaterProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        // A subreaper inherits orphaned descendants: the target that the updater starts and leaves
        // behind becomes a child of the test and can be reaped.
        test::BecomeSubreaper();
        for (const char* d : {"A", "B"}) {
            std::filesystem::create_directories(tmp.path(d));
            std::filesystem::copy_file(ZR_SLEEPER_BIN, tmp.path(std::string(d) + "/sleeper"));
        }
    }
    void TearDown() override {
        // Every sleeper ends by itself once its stop file exists.
        test::WriteFile(tmp.path("A/stop"), "");
        test::WriteFile(tmp.path("B/stop"), "");
        for (pid_t p : children) {
            test::WaitChild(p);  // already reaped ones return at once
        }
        // The condition is never true, so reaping repeats for the full 200 ms and can also catch
        // restarted sleepers, which are not in children.
        test::WaitUntil([] { test::ReapEnded(); return false; }, 200ms);
    }
    pid_t StartSleeper(const std::string& dir) {
        const pid_t p = test::StartChild({tmp.path(dir + "/sleeper")}, tmp.path(dir), "");
        children.push_back(p);
        // Until the child has replaced its program image, /proc still names the test binary; the
        // written id proves that the sleeper itself runs and can be found by path.
        EXPECT_TRUE(test::WaitUntil([&] { return !Pids(tmp.path(dir + "/pids.txt")).empty(); }));
        return p;
    }
    TempDir tmp;
    std::vector<pid_t> children;
};

TEST_F(UpdaterProcesses, KillsTargetOnlyAndRestartsIt) {
    const pid_t a = StartSleeper("A");
    const pid_t b = StartSleeper("B");
    // The second path names no file, so nothing but the sleeper in A may be ended.
    const UpdaterRun r = RunUpdater({tmp.path("A/sleeper"), "500", tmp.path("C/other")}, tmp.path("log"));
    ASSERT_TRUE(r.result.finished);
    EXPECT_EQ(r.result.exitCode, 0) << r.output;

    const test::ChildResult killed = test::WaitChild(a);
    EXPECT_TRUE(killed.finished);
    EXPECT_EQ(killed.signal, SIGKILL);
    // The same program in another folder keeps running.
    int status = 0;
    // With WNOHANG, 0 means that the child exists and has not ended.
    EXPECT_EQ(waitpid(b, &status, WNOHANG), 0);
    // The target was started again from its own path.
    ASSERT_TRUE(test::WaitUntil([&] { return Pids(tmp.path("A/pids.txt")).size() == 2; }));
    // Sleepers append to the file, so index 1 holds the second start.
    const pid_t restarted = Pids(tmp.path("A/pids.txt"))[1];
    EXPECT_NE(restarted, a);
    EXPECT_EQ(ExeOf(restarted), tmp.path("A/sleeper"));
    EXPECT_EQ(Pids(tmp.path("B/pids.txt")).size(), 1u);
}

TEST_F(UpdaterProcesses, KillsSecondProgramWithoutStartingIt) {
    const pid_t a = StartSleeper("A");
    const pid_t b = StartSleeper("B");
    std::string target = tmp.path("A/sleeper");
    const UpdaterRun r = RunUpdater({target, "500", tmp.path("B/sleeper")}, tmp.path("log"));
    EXPECT_EQ(r.result.exitCode, 0) << r.output;
    EXPECT_EQ(test::WaitChild(a).signal, SIGKILL);
    EXPECT_EQ(test::WaitChild(b).signal, SIGKILL);
    ASSERT_TRUE(test::WaitUntil([&] { return Pids(tmp.path("A/pids.txt")).size() == 2; }));
    // Still one line: the second program was ended but not started again.
    EXPECT_EQ(Pids(tmp.path("B/pids.txt")).size(), 1u);
}

TEST_F(UpdaterProcesses, BackslashSeparatedPathsAreFound) {
    // The launcher may hand over Windows-style paths: both programs are still
    // found, ended, and the target started again from its real path.
    const pid_t a = StartSleeper("A");
    const pid_t b = StartSleeper("B");
    auto backslashed = [](std::string p) {
        for (char& c : p) {
            if (c == '/') {
                c = '\\';
            }
        }
        return p;
    };
    // The second path also ends in a backslash, which must be turned into '/' and then dropped.
    const UpdaterRun r =
        RunUpdater({backslashed(tmp.path("A/sleeper")), "500", backslashed(tmp.path("B/sleeper")) + "\\"},
                   tmp.path("log"));
    ASSERT_TRUE(r.result.finished);
    EXPECT_EQ(r.result.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("目标文件不存在"), std::string::npos) << r.output;
    EXPECT_EQ(test::WaitChild(a).signal, SIGKILL);
    EXPECT_EQ(test::WaitChild(b).signal, SIGKILL);
    ASSERT_TRUE(test::WaitUntil([&] { return Pids(tmp.path("A/pids.txt")).size() == 2; }));
    EXPECT_EQ(ExeOf(Pids(tmp.path("A/pids.txt"))[1]), tmp.path("A/sleeper"));
}

TEST_F(UpdaterProcesses, ReplacedProgramIsStillFound) {
    // A self-update replaces the file under the running program: the kernel
    // then names its executable "<path> (deleted)".
    const pid_t a = StartSleeper("A");
    std::filesystem::copy_file(ZR_SLEEPER_BIN, tmp.path("A/sleeper.new"));
    // The rename swaps in a new file while the running sleeper keeps the old one; opening a
    // running executable for writing would fail on Linux.
    std::filesystem::rename(tmp.path("A/sleeper.new"), tmp.path("A/sleeper"));
    const UpdaterRun r = RunUpdater({tmp.path("A/sleeper"), "500", tmp.path("none")}, tmp.path("log"));
    EXPECT_EQ(r.result.exitCode, 0) << r.output;
    EXPECT_EQ(test::WaitChild(a).signal, SIGKILL);
}

// Names the updater's own executable as the second program. Without the skip of its own id, the
// updater would match itself and die by SIGKILL.
TEST_F(UpdaterProcesses, NeverEndsItself) {
    // A private copy of the updater, so that no other run of it is touched.
    std::filesystem::create_directories(tmp.path("U"));
    std::filesystem::copy_file(ZR_UPDATER_BIN, tmp.path("U/updater"));
    const pid_t a = StartSleeper("A");
    const UpdaterRun r = RunUpdater({tmp.path("A/sleeper"), "500", tmp.path("U/updater")}, tmp.path("log"),
                                    tmp.path("U/updater"));
    ASSERT_TRUE(r.result.finished);
    // Tells a normal exit from an end by signal.
    EXPECT_TRUE(r.result.exited);
    EXPECT_EQ(r.result.exitCode, 0) << r.output;
    EXPECT_EQ(test::WaitChild(a).signal, SIGKILL);
}

}  // namespace
}  // namespace zrl
