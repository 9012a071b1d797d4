/*
 * Checks the crash reporter in two ways. The first test swaps in three fake functions that log
 * their calls and copy the install record. The others use the real reporter: they compare the
 * SIGSEGV handler before, during and after a report object's life, and crash child processes to
 * read back the files left behind. A ZRCrashReport installs in its constructor and uninstalls in
 * its destructor, so the inner braces in these tests decide when each step happens.
 */
#include "core/ZRCrashReport.h"

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

// The texts are copied into strings beside the record, so the checks compare contents and do not
// depend on how long the record's own text pointers stay valid.
struct Recorded {
    std::vector<std::string> calls;
    CrashInstallRecord record;
    std::string appName, appVersion, url, reserved1, reserved2;
};
// The fakes take no context argument and reach the test's local Recorded through this pointer. It
// must be set before a report is constructed and stay set until that report is destroyed.
Recorded* g_rec = nullptr;

int Fake17(int v) {
    g_rec->calls.push_back("17:" + std::to_string(v));
    return 5;
}
int FakeInstall(const CrashInstallRecord* r) {
    g_rec->calls.push_back("install");
    g_rec->record = *r;
    g_rec->appName = r->appName;
    g_rec->appVersion = r->appVersion;
    g_rec->url = r->uploadUrl;
    g_rec->reserved1 = r->reserved1;
    g_rec->reserved2 = r->reserved2;
    return 7;  // a failure code: must change nothing
}
int FakeUninstall() {
    g_rec->calls.push_back("uninstall");
    return 1;
}

struct RestoreApi {
    ~RestoreApi() { SetCrashReporterApi(DefaultCrashReporterApi()); }
};

TEST(ZRCrashReport, CallsTheReporterInOrderWithTheInstallRecord) {
    Recorded rec;
    g_rec = &rec;
    // Declared outside the report's block, so the report is destroyed first and its uninstall call
    // still reaches the fake.
    RestoreApi restore;
    SetCrashReporterApi({Fake17, FakeInstall, FakeUninstall});
    {
        ZRCrashReport report;
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"17:0", "install"}));
    }
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"17:0", "install", "uninstall"}));
    EXPECT_EQ(rec.record.size, 104u);
    EXPECT_EQ(rec.appName, Utf8ToGbk("砾岚客户端"));
    EXPECT_NE(rec.appName, "砾岚客户端");  // really GB18030, not UTF-8
    EXPECT_EQ(rec.appVersion, "1.0.0.1");
    EXPECT_EQ(rec.reserved1, "");
    EXPECT_EQ(rec.reserved2, "");
    // A search with rfind limited to position 0 is a prefix test: it gives 0 on a match and npos
    // otherwise.
    EXPECT_EQ(rec.url.rfind("http://", 0), 0u);
    EXPECT_NE(rec.url.find(":8070/crashfix/index.php/crashReport/uploadExternal"), std::string::npos);
    EXPECT_EQ(rec.record.zero1, (std::array<uint32_t, 2>{0, 0}));
    EXPECT_EQ(rec.record.priorities, (std::array<int32_t, 5>{2, -1, -1, 0, 0}));
    EXPECT_EQ(rec.record.flags, 0x5FFFu);
    for (uint8_t b : rec.record.zero2) EXPECT_EQ(b, 0);
    g_rec = nullptr;
}

TEST(ZRCrashReport, RecordTextsAreBuiltOnceAndStayValid) {
    // The addresses are compared, not the texts. Rebuilding the string for a later report could
    // move its buffer and leave an earlier record pointing at freed memory.
    const char* before = ZRCrashReport::ApplicationName().c_str();
    { ZRCrashReport report; }
    { ZRCrashReport report; }
    EXPECT_EQ(before, ZRCrashReport::ApplicationName().c_str());
}

TEST(ZRCrashReport, UninstallPutsThePreviousHandlersBack) {
    // Calling sigaction with a null new action only reads the current handler, so the test itself
    // changes nothing.
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);
    {
        ZRCrashReport report;
        EXPECT_TRUE(ZRCrashReport::IsInstalled());
        struct sigaction during {};
        ::sigaction(SIGSEGV, nullptr, &during);
        // SA_SIGINFO selects the three-argument handler, which is the member compared on the next
        // line.
        EXPECT_TRUE(during.sa_flags & SA_SIGINFO);
        EXPECT_NE(reinterpret_cast<void*>(during.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
    }
    EXPECT_FALSE(ZRCrashReport::IsInstalled());
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
}

std::vector<std::string> ReportsIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The prefix and suffix take 10 characters together, so a longer name has something
        // between them: "crash_1.txt" passes and "crash_.txt" does not. The length test also comes
        // before substr, which would otherwise start out of range on a short name.
        if (name.rfind("crash_", 0) == 0 && name.size() > 10 && name.substr(name.size() - 4) == ".txt")
            found.push_back(e.path().string());
    }
    return found;
}

// The sanitizers would stop at the null store themselves; the point is the signal.
__attribute__((no_sanitize("undefined", "address"))) void CrashWithNullWrite() {
    // Volatile keeps the compiler from dropping a store whose result is not used.
    volatile int* p = nullptr;
    *p = 42;  // a real invalid access, not a raised signal
}

struct CrashCase {
    const char* name;
    int signal;
    void (*crash)();
};

TEST(ZRCrashReportDeathTest, ADeliberateCrashWritesAReportIntoTheWritableFolder) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folders
    const CrashCase cases[] = {
        {"null write", SIGSEGV, CrashWithNullWrite},
        {"abort", SIGABRT, [] { ::abort(); }},
        {"raised SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
    };
    for (const CrashCase& c : cases) {
        // The reporter starts with the first folder and is moved to the second. One report in the
        // second and none in the first shows that UpdateReportFolder took effect.
        zrtest::TempDir dir("zr-crash");
        zrtest::TempDir later("zr-crash-later");
        auto* fu = cocos2d::FileUtils::getInstance();
        const std::string previous = fu->getWritablePath();
        fu->setWritablePath(dir.path());
        // The block runs in a child process, so its reporter and folder change do not reach the
        // parent. KilledBySignal also demands that the process still dies of the original signal
        // after the report is written; a handler that exited normally would fail here.
        EXPECT_EXIT(
            {
                ZRCrashReport report;
                // The writable folder is chosen after the reporter is up; reports follow it.
                cocos2d::FileUtils::getInstance()->setWritablePath(later.path());
                ZRCrashReport::UpdateReportFolder();
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "")
            << c.name;
        // Put back before the checks, because the ASSERT below leaves the test at once on failure.
        fu->setWritablePath(previous);
        EXPECT_TRUE(ReportsIn(dir.path()).empty()) << c.name;
        const auto reports = ReportsIn(later.path());
        ASSERT_EQ(reports.size(), 1u) << c.name;
        const std::string text = later.read(std::filesystem::path(reports[0]).filename().string());
        EXPECT_NE(text.find("application: 砾岚客户端"), std::string::npos) << text;
        EXPECT_NE(text.find("version: 1.0.0.1"), std::string::npos) << text;
        // The newline ends the number, so a longer one starting with the same digits does not
        // match.
        EXPECT_NE(text.find("signal: " + std::to_string(c.signal) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
        EXPECT_NE(text.find(":8070/crashfix/index.php/crashReport/uploadExternal"), std::string::npos);
        const auto perms = std::filesystem::status(reports[0]).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }
}

TEST(ZRCrashReportDeathTest, WithoutTheReporterACrashLeavesNoReport) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's folders
    zrtest::TempDir dir("zr-crash-none");
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::string previous = fu->getWritablePath();
    fu->setWritablePath(dir.path());
    // The report object is gone before the signal is raised, so this covers a crash after
    // uninstalling.
    EXPECT_EXIT(
        {
            { ZRCrashReport report; }
            ::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    fu->setWritablePath(previous);
    EXPECT_TRUE(ReportsIn(dir.path()).empty());
}

}  // namespace
