/*
 * Runs the installer's main sequence inside the test process against real files in a temporary
 * folder. Pack builds a program file with a configuration and a payload attached, InstallerRun
 * starts InstallerMain on it with recording callbacks, and the tests then compare the recorded
 * calls and the files on disk. Whether a run repairs or installs in full is mostly told from
 * free.txt, which the payload holds but the checks do not list: a full installation rewrites it, a
 * repair leaves it.
 */
#include "installer/Installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <zlib.h>

#include "common/AppendedResource.h"
#include "common/LauncherHelpers.h"
#include "common/TestSupport.h"
#include "installer/InstallerConfig.h"
#include "installer/PayloadArchive.h"

namespace zrl {
namespace {

using test::TempDir;
using test::ZipItem;

// zlib returns an unsigned long, which may be 64 bits wide, so the result is narrowed to the width
// InstallerConfig::crc has. The 0 is the start value of a new checksum.
uint32_t Crc(const std::string& s) {
    return static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// The member order matters: the recorder fills this with a braced list in the order of the launch
// callback's arguments.
struct Launch {
    std::string file;
    std::string folder;
    std::string parameters;
};

// Runs InstallerMain in this process with recorders in place of the terminal,
// the message boxes and the program start.
class InstallerRun {
public:
    // The callbacks capture this, so an InstallerRun must stay where it was built; a copy or a
    // moved object would go on recording into the first one. The answers are read when a question
    // comes, so a test can set answerYes and browseResult after construction.
    explicit InstallerRun(std::string exePath) {
        env.ownExePath = std::move(exePath);
        env.showError = [this](const std::string& title, const std::string& text) {
            errors.push_back(title + "|" + text);
        };
        env.askYesNo = [this](const std::string& title, const std::string& text) {
            questions.push_back(title + "|" + text);
            return answerYes;
        };
        env.browseForFolder = [this](const std::string& title) {
            browseTitles.push_back(title);
            return browseResult;
        };
        // Reports success without starting anything, so the hand-over is judged from the recorded
        // arguments alone.
        env.launch = [this](const std::string& f, const std::string& d, const std::string& p) {
            launches.push_back({f, d, p});
            return true;
        };
        env.sleepMs = [this](int64_t ms) { sleeps.push_back(ms); };
    }
    int run(const std::u16string& line = u"") { return InstallerMain(line, env); }

    InstallerEnv env;
    bool answerYes = true;
    std::string browseResult;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<std::string> browseTitles;
    std::vector<Launch> launches;
    std::vector<int64_t> sleeps;
};

// Config() computes its checksums from these same strings that Payload() packs, so changing one
// here keeps both sides in step.
const std::string kLauncher = "#launcher v1";
const std::string kA = "alpha data";
const std::string kB = "beta data";

class InstallerTest : public ::testing::Test {
protected:
    // Writes dist/ZRInstaller carrying config (when not null) and payload
    // (when not empty).
    std::string Pack(const std::string* config, const std::vector<ZipItem>& items) {
        std::filesystem::create_directories(tmp.path("dist"));
        test::WriteFile(tmp.path("prog"), "installer program bytes");
        std::vector<ResourceInput> res;
        if (config != nullptr) {
            // The type and number are spelled out instead of using kConfigResourceType and
            // kConfigResourceId, so a change of those constants makes the tests fail.
            res.push_back({"Config", 132, std::vector<uint8_t>(config->begin(), config->end())});
        }
        if (!items.empty()) {
            res.push_back({"Zip", 131, test::BuildZip(items, tmp.path("scratch.zip"))});
        }
        std::string error;
        // EXPECT is needed here because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(WriteProgramWithResources(tmp.path("prog"), res, tmp.path("dist/ZRInstaller"), error)) << error;
        return tmp.path("dist/ZRInstaller");
    }

    // data/ has an entry of its own but data/sub/ has none, so that folder has to be made from the
    // path of b.txt. free.txt is deliberately missing from the checks in Config().
    std::vector<ZipItem> Payload() const {
        return {{"StarterV2", kLauncher}, {"data/", ""}, {"data/a.txt", kA}, {"data/sub/b.txt", kB},
                {"free.txt", "not checked"}};
    }

    // extra goes in just before the closing brace and must bring its own leading comma, as in
    // ,"chgdir":true.
    std::string Config(const std::string& extra = "") const {
        return "{\"run\":\"StarterV2\",\"crc\":" + std::to_string(Crc(kLauncher)) +
               ",\"subdir\":\"游戏/\",\"checks\":{\"data/a.txt\":{\"crc\":" + std::to_string(Crc(kA)) +
               "},\"data/sub/b.txt\":{\"crc\":" + std::to_string(Crc(kB)) + "}}" + extra + "}";
    }

    std::string inst() const { return tmp.path("dist/游戏/"); }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    TempDir tmp;
};

TEST_F(InstallerTest, BadConfigurationsShowTheirMessage) {
    struct Case {
        const char* config;  // nullptr: no resource
        const char* message;
    };
    // Two messages are told apart. Text that ParseJsonText refuses, or a subdir that leaves the
    // installer's folder, gives the general one; a run that is missing, of the wrong kind, empty
    // or outside the folder gives the one about the launcher. [1] belongs to the second group: it
    // is a non-empty array and so parses, but it has no run member.
    const Case cases[] = {
        {nullptr, "重要提示|程序配置不正确，无法启动"},
        {"not json", "重要提示|程序配置不正确，无法启动"},
        {"{}", "重要提示|程序配置不正确，无法启动"},
        {"[]", "重要提示|程序配置不正确，无法启动"},
        {"null", "重要提示|程序配置不正确，无法启动"},
        {"[1]", "重要提示|主启动程序配置异常，无法启动"},
        {"{\"run\":5}", "重要提示|主启动程序配置异常，无法启动"},
        {"{\"run\":\"\"}", "重要提示|主启动程序配置异常，无法启动"},
        {"{\"run\":\"../StarterV2\"}", "重要提示|主启动程序配置异常，无法启动"},
        {"{\"run\":\"/bin/sh\"}", "重要提示|主启动程序配置异常，无法启动"},
        {"{\"run\":\"StarterV2\",\"subdir\":\"../up/\"}", "重要提示|程序配置不正确，无法启动"},
        {"{\"run\":\"StarterV2\",\"subdir\":\"/abs/\"}", "重要提示|程序配置不正确，无法启动"},
    };
    for (const Case& c : cases) {
        const std::string config = c.config != nullptr ? c.config : "";
        InstallerRun r(Pack(c.config != nullptr ? &config : nullptr, Payload()));
        EXPECT_EQ(r.run(), 0);
        ASSERT_EQ(r.errors.size(), 1u) << (c.config ? c.config : "none");
        EXPECT_EQ(r.errors[0], c.message) << (c.config ? c.config : "none");
        EXPECT_TRUE(r.launches.empty());
        // This is where the subdir ../up/ would land, seen from dist, so its absence shows the
        // path was refused before a folder was made.
        EXPECT_FALSE(test::Exists(tmp.path("up")));
    }
}

// No launcher is on disk, so a full installation is due and the absent archive is what stops it.
TEST_F(InstallerTest, MissingPayload) {
    const std::string config = Config();
    InstallerRun r(Pack(&config, {}));
    r.run();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "重要提示|启动程序数据获取失败");
    EXPECT_TRUE(r.launches.empty());
}

TEST_F(InstallerTest, FullInstallationThenHandOver) {
    const std::string config = Config();
    InstallerRun r(Pack(&config, Payload()));
    EXPECT_EQ(r.run(), 0);
    EXPECT_TRUE(r.errors.empty());
    // The plain Config() has no chgdir, which defaults to false, so the relocation question must
    // not appear.
    EXPECT_TRUE(r.questions.empty());
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2"), kLauncher);
    EXPECT_EQ(test::ReadFile(inst() + "data/a.txt"), kA);
    EXPECT_EQ(test::ReadFile(inst() + "data/sub/b.txt"), kB);
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2.data"),
              "{\n    \"install\": \"" + tmp.path("dist/ZRInstaller") + "\"\n}");
    // The launcher is made executable for its start.
    struct stat st {};
    ASSERT_EQ(stat((inst() + "StarterV2").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    ASSERT_EQ(r.launches.size(), 1u);
    EXPECT_EQ(r.launches[0].file, inst() + "StarterV2");
    EXPECT_EQ(r.launches[0].folder, inst());
    EXPECT_EQ(r.launches[0].parameters, "");
    // The braces make a list with the single element 50, so this also checks that there was no
    // other pause.
    EXPECT_EQ(r.sleeps, std::vector<int64_t>{50});
    // The temporary archive is gone.
    for (const auto& e : std::filesystem::directory_iterator(tmp.path("dist"))) {
        // rfind with position 0 looks only at the start of the name, which makes it a prefix test;
        // npos means the prefix is absent.
        EXPECT_EQ(e.path().filename().string().rfind("__TData_", 0), std::string::npos);
    }
}

// The first run provides an intact launcher, so the second run only repairs. It meets a listed
// file with wrong content, a listed file whose folder is gone, and a changed file that is not
// listed.
TEST_F(InstallerTest, RepairRewritesOnlyFailedListedFiles) {
    const std::string config = Config();
    const std::string exe = Pack(&config, Payload());
    InstallerRun first(exe);
    first.run();
    ASSERT_TRUE(first.errors.empty());

    ASSERT_TRUE(test::WriteFile(inst() + "data/a.txt", "damaged"));
    std::filesystem::remove_all(inst() + "data/sub");
    ASSERT_TRUE(test::WriteFile(inst() + "free.txt", "changed by the user"));
    InstallerRun second(exe);
    second.run();
    EXPECT_TRUE(second.errors.empty());
    EXPECT_EQ(test::ReadFile(inst() + "data/a.txt"), kA);
    EXPECT_EQ(test::ReadFile(inst() + "data/sub/b.txt"), kB);  // with its folder made again
    EXPECT_EQ(test::ReadFile(inst() + "free.txt"), "changed by the user");
    ASSERT_EQ(second.launches.size(), 1u);
}

TEST_F(InstallerTest, IntactInstallationWritesOnlyTheInformationFile) {
    const std::string config = Config();
    const std::string exe = Pack(&config, Payload());
    InstallerRun first(exe);
    first.run();
    ASSERT_TRUE(test::WriteFile(inst() + "free.txt", "changed by the user"));
    // Removing the information file between the runs proves that the second one writes it, even
    // though no checked file needs repair.
    std::filesystem::remove(inst() + "StarterV2.data");
    InstallerRun second(exe);
    second.run();
    EXPECT_TRUE(second.errors.empty());
    EXPECT_EQ(test::ReadFile(inst() + "free.txt"), "changed by the user");
    EXPECT_TRUE(test::Exists(inst() + "StarterV2.data"));
    EXPECT_EQ(second.launches.size(), 1u);
}

// The configuration has no subdir, so everything lies directly in dist, where a launcher with the
// right CRC selects repair. Of the four listed files only gone.txt may raise an error: it has a
// usable checksum but no payload entry. The others have a CRC of 0, a CRC given as a string, which
// GetJsonInt refuses, and a path leading out of the folder; none of them may appear on disk.
TEST_F(InstallerTest, RepairOfFileMissingFromPayload) {
    const std::string config = "{\"run\":\"StarterV2\",\"crc\":" + std::to_string(Crc(kLauncher)) +
                               ",\"checks\":{\"zero.txt\":{\"crc\":0},\"text.txt\":{\"crc\":\"123\"},"
                               "\"../evil.txt\":{\"crc\":5},\"gone.txt\":{\"crc\":77}}}";
    const std::string exe = Pack(&config, Payload());
    ASSERT_TRUE(test::WriteFile(tmp.path("dist/StarterV2"), kLauncher));
    InstallerRun r(exe);
    r.run();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "重要提示|释放文件gone.txt失败");
    EXPECT_FALSE(test::Exists(tmp.path("dist/zero.txt")));
    EXPECT_FALSE(test::Exists(tmp.path("dist/text.txt")));
    EXPECT_FALSE(test::Exists(tmp.path("evil.txt")));
    EXPECT_TRUE(r.launches.empty());
}

TEST_F(InstallerTest, RepairWithUnreadablePayload) {
    const std::string config =
        "{\"run\":\"StarterV2\",\"crc\":" + std::to_string(Crc(kLauncher)) + ",\"checks\":{\"a\":{\"crc\":9}}}";
    test::WriteFile(tmp.path("prog"), "installer program bytes");
    // The archive resource is present but is no zip, unlike in MissingPayload, where it is absent.
    // The listed file "a" does not exist, so the repair has to open the archive.
    std::vector<ResourceInput> res = {{"Config", 132, std::vector<uint8_t>(config.begin(), config.end())},
                                      {"Zip", 131, {'n', 'o', 't', ' ', 'z', 'i', 'p'}}};
    std::filesystem::create_directories(tmp.path("dist"));
    std::string error;
    ASSERT_TRUE(WriteProgramWithResources(tmp.path("prog"), res, tmp.path("dist/ZRInstaller"), error));
    ASSERT_TRUE(test::WriteFile(tmp.path("dist/StarterV2"), kLauncher));
    InstallerRun r(tmp.path("dist/ZRInstaller"));
    r.run();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "重要提示|程序依赖文件获取失败");

    // The same payload for a full installation.
    std::filesystem::remove(tmp.path("dist/StarterV2"));
    InstallerRun full(tmp.path("dist/ZRInstaller"));
    full.run();
    ASSERT_EQ(full.errors.size(), 1u);
    // The temporary name contains a number that differs between runs, so only the text before it
    // is compared, and the reason is searched for separately.
    EXPECT_EQ(full.errors[0].rfind("重要提示|释放主程序失败：文件" + tmp.path("dist/__TData_"), 0), 0u) << full.errors[0];
    EXPECT_NE(full.errors[0].find("不是有效的zip文件"), std::string::npos);
    EXPECT_TRUE(full.launches.empty());
}

// With no crc member the expected value stays 0 and an existing launcher is not accepted as
// intact. The second run therefore unpacks everything again, and the edited free.txt returns to
// its packed content.
TEST_F(InstallerTest, LauncherWithoutCrcIsReinstalledEveryTime) {
    const std::string config = "{\"run\":\"StarterV2\"}";
    const std::string exe = Pack(&config, Payload());
    InstallerRun first(exe);
    first.run();
    ASSERT_TRUE(test::WriteFile(tmp.path("dist/free.txt"), "changed"));
    InstallerRun second(exe);
    second.run();
    EXPECT_EQ(test::ReadFile(tmp.path("dist/free.txt")), "not checked");
    EXPECT_EQ(second.launches.size(), 1u);
}

TEST_F(InstallerTest, CrcAboveSignedRangeMatches) {
    // Find launcher content whose CRC-32 has the top bit set.
    std::string launcher = "L";
    while (Crc(launcher) <= 0x7FFFFFFFu) {
        launcher += "x";
    }
    const std::string config = "{\"run\":\"StarterV2\",\"crc\":" + std::to_string(Crc(launcher)) + "}";
    const std::string exe = Pack(&config, {{"StarterV2", launcher}, {"free.txt", "payload"}});
    ASSERT_TRUE(test::WriteFile(tmp.path("dist/StarterV2"), launcher));
    ASSERT_TRUE(test::WriteFile(tmp.path("dist/free.txt"), "mine"));
    InstallerRun r(exe);
    r.run();
    EXPECT_EQ(test::ReadFile(tmp.path("dist/free.txt")), "mine");  // repair mode: nothing unpacked
}

// The separator has to be added: the result is dist/game/StarterV2, not dist/gameStarterV2.
TEST_F(InstallerTest, SubdirWithoutTrailingSlash) {
    const std::string config = "{\"run\":\"StarterV2\",\"subdir\":\"game\"}";
    InstallerRun r(Pack(&config, Payload()));
    r.run();
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(test::ReadFile(tmp.path("dist/game/StarterV2")), kLauncher);
    ASSERT_EQ(r.launches.size(), 1u);
    EXPECT_EQ(r.launches[0].file, tmp.path("dist/game/StarterV2"));
}

// A launcher in the target folder is enough to suppress the question, although chgdir is on.
TEST_F(InstallerTest, RelocationNotAskedWhenInstalled) {
    const std::string config = Config(",\"chgdir\":true");
    const std::string exe = Pack(&config, Payload());
    std::filesystem::create_directories(inst());
    ASSERT_TRUE(test::WriteFile(inst() + "StarterV2", kLauncher));
    InstallerRun r(exe);
    r.run();
    EXPECT_TRUE(r.questions.empty());
    EXPECT_EQ(r.launches.size(), 1u);
}

// Two ways lead to installing beside the installer: answering No and then cancelling the folder
// choice, or answering Yes. The question names the installer's own folder, dist/, without the
// subdir.
TEST_F(InstallerTest, RelocationDeclinedInstallsBeside) {
    const std::string config = Config(",\"chgdir\":true");
    InstallerRun r(Pack(&config, Payload()));
    r.answerYes = false;
    r.browseResult = "";  // cancelled
    r.run();
    ASSERT_EQ(r.questions.size(), 1u);
    EXPECT_EQ(r.questions[0], "提示|游戏初始次运行，请问是否在此目录直接运行\n\n" + tmp.path("dist/") +
                                  "\n\n点击\"否\"则手动指定目录");
    EXPECT_EQ(r.browseTitles, std::vector<std::string>{"指定游戏运行路径"});
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2"), kLauncher);
    EXPECT_EQ(r.launches.size(), 1u);

    InstallerRun yes(Pack(&config, Payload()));
    // The first run left a launcher behind, and with it in place the question would not be asked
    // again.
    std::filesystem::remove_all(inst());
    yes.answerYes = true;
    yes.run();
    EXPECT_EQ(yes.questions.size(), 1u);
    EXPECT_TRUE(yes.browseTitles.empty());
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2"), kLauncher);
}

TEST_F(InstallerTest, RelocationCopiesAndStartsTheCopy) {
    const std::string config = Config(",\"chgdir\":true");
    const std::string exe = Pack(&config, Payload());
    InstallerRun r(exe);
    r.answerYes = false;
    // On a POSIX system a backslash is an ordinary character in a file name, so without the
    // conversion this would be one folder called chosen\place.
    r.browseResult = tmp.path("chosen\\place");  // made, with '\' taken as a separator
    r.run();
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(test::ReadFile(tmp.path("chosen/place/ZRInstaller")), test::ReadFile(exe));
    EXPECT_FALSE(test::Exists(inst()));  // this instance installs nothing
    ASSERT_EQ(r.launches.size(), 1u);
    // The file is a bare name, and the folder beside it says where the copy lies; the hand-over to
    // the launcher passes a full path instead.
    EXPECT_EQ(r.launches[0].file, "ZRInstaller");
    EXPECT_EQ(r.launches[0].folder, tmp.path("chosen/place/"));
    // The copy is told where it came from in the form MakeInstallerCommandLine writes, which
    // ParseInstallerCommandLine reads back.
    EXPECT_EQ(r.launches[0].parameters, "{\"install_src\":\"" + exe + "\"}");
    EXPECT_EQ(r.sleeps, std::vector<int64_t>{300});

    // Choosing the installer's own folder installs here and keeps the program.
    InstallerRun here(exe);
    here.answerYes = false;
    // Given without a trailing slash, the path must still be recognised as the installer's own
    // folder. Copying the program onto itself could empty it, which the check on its content would
    // show.
    here.browseResult = tmp.path("dist");
    here.run();
    EXPECT_EQ(test::ReadFile(exe).empty(), false);
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2"), kLauncher);
}

// This is the second half of a relocation: the started copy receives the path of the program it
// was copied from and removes that file, but only if it is a regular file with the same name and
// the same content.
TEST_F(InstallerTest, InstallSourceIsRemovedOnlyWhenACopyOfThisInstaller) {
    const std::string config = Config(",\"chgdir\":true");
    const std::string exe = Pack(&config, Payload());
    std::filesystem::create_directories(tmp.path("old"));
    std::filesystem::copy_file(exe, tmp.path("old/ZRInstaller"));
    const std::u16string line = u"{\"install_src\":\"" + Utf8ToUtf16(tmp.path("old/ZRInstaller")) + u"\"}";
    InstallerRun r(exe);
    r.answerYes = false;
    r.run(line);
    // chgdir is on and no launcher exists yet, so it is the command line that keeps the question
    // away; otherwise the user would be asked again after having chosen.
    EXPECT_TRUE(r.questions.empty());
    EXPECT_FALSE(test::Exists(tmp.path("old/ZRInstaller")));
    ASSERT_EQ(r.launches.size(), 1u);
    // The line is also passed on to the launcher unchanged.
    EXPECT_EQ(r.launches[0].parameters, "{\"install_src\":\"" + tmp.path("old/ZRInstaller") + "\"}");
    ASSERT_FALSE(r.sleeps.empty());
    EXPECT_EQ(r.sleeps[0], 700);

    // Not a copy: another file of that name, a file of another name, a link.
    struct Case {
        const char* what;
        std::string path;
    };
    ASSERT_TRUE(test::WriteFile(tmp.path("other/ZRInstaller"), "someone's document"));
    std::filesystem::create_directories(tmp.path("renamed"));
    std::filesystem::copy_file(exe, tmp.path("renamed/Other"));
    std::filesystem::create_directories(tmp.path("linked"));
    ASSERT_EQ(symlink(tmp.path("renamed/Other").c_str(), tmp.path("linked/ZRInstaller").c_str()), 0);
    // Each of the first three rows breaks one condition. other/ZRInstaller has the right name but
    // other bytes, renamed/Other has the right bytes but another name, and the link has the right
    // name and leads to the right bytes. The last row names the running installer itself, which
    // must survive.
    const Case cases[] = {{"different content", tmp.path("other/ZRInstaller")},
                          {"different name", tmp.path("renamed/Other")},
                          {"link", tmp.path("linked/ZRInstaller")},
                          {"itself", exe}};
    for (const Case& c : cases) {
        InstallerRun k(exe);
        k.run(u"{\"install_src\":\"" + Utf8ToUtf16(c.path) + u"\"}");
        EXPECT_TRUE(test::Exists(c.path)) << c.what;
        EXPECT_EQ(k.launches.size(), 1u) << c.what;
    }
}

TEST_F(InstallerTest, TemporaryArchiveIsNeverAnExistingFile) {
    // Every first-choice name is taken by a link to a file outside: the
    // installer must take a second name and never write through a link.
    const std::string config = Config();
    const std::string exe = Pack(&config, Payload());
    ASSERT_TRUE(test::WriteFile(tmp.path("victim"), "untouched"));
    // These are the 900 three-digit names, 100 to 999. All links lead to one file, so a write
    // through any of them would show in its content.
    for (int i = 100; i <= 999; ++i) {
        const std::string name = tmp.path("dist/__TData_" + std::to_string(i) + ".zip");
        ASSERT_EQ(symlink(tmp.path("victim").c_str(), name.c_str()), 0);
    }
    InstallerRun r(exe);
    r.run();
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(test::ReadFile(tmp.path("victim")), "untouched");
    EXPECT_EQ(test::ReadFile(inst() + "StarterV2"), kLauncher);
    size_t links = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path("dist"))) {
        const std::string n = e.path().filename().string();
        if (n.rfind("__TData_", 0) == 0) {
            EXPECT_TRUE(e.is_symlink()) << n;  // only the links we made remain
            ++links;
        }
    }
    // All 900 links must still be there: cleaning up may remove the installer's own archive but
    // nothing that existed before.
    EXPECT_EQ(links, 900u);
}

TEST_F(InstallerTest, BothTemporaryNamesTaken) {
    // With every name of both patterns taken, nothing existing is reused.
    const std::string config = Config();
    const std::string exe = Pack(&config, Payload());
    ASSERT_TRUE(test::WriteFile(tmp.path("victim"), "untouched"));
    // Both patterns are covered in one loop: 900 names with three digits and 9000 with four, 9900
    // links in all.
    for (int i = 100; i <= 9999; ++i) {
        const std::string name = tmp.path("dist/__TData_" + std::to_string(i) + ".zip");
        ASSERT_EQ(symlink(tmp.path("victim").c_str(), name.c_str()), 0);
    }
    InstallerRun r(exe);
    r.run();
    ASSERT_EQ(r.errors.size(), 1u);
    // The message names whichever file was tried last, so its number is left out of the
    // comparison.
    EXPECT_EQ(r.errors[0].rfind("重要提示|释放主程序失败：文件" + tmp.path("dist/__TData_"), 0), 0u) << r.errors[0];
    EXPECT_NE(r.errors[0].find("无法创建"), std::string::npos);
    EXPECT_EQ(test::ReadFile(tmp.path("victim")), "untouched");
    EXPECT_TRUE(r.launches.empty());
}

}  // namespace
}  // namespace zrl
