/*
 * Installs or repairs a program from a payload appended to the installer's own executable, then
 * starts that program. InstallerMain parses the command line, reads the appended configuration,
 * and may let OfferRelocation copy the installer to another folder and start it there, which ends
 * this run. Otherwise it compares the installed launcher's CRC with the configured one: a match
 * leads to a check of single files, anything else to a full extraction. All user dialogue, waiting
 * and launching goes through InstallerEnv, so those parts can be replaced. Names from the
 * configuration pass IsSafeRelativePath before they are used beneath the install folder.
 */
#include "installer/Installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>

#include "common/AppendedResource.h"
#include "common/LauncherHelpers.h"
#include "common/SafeFs.h"
#include "installer/InstallerConfig.h"
#include "installer/PayloadArchive.h"
#include "os/WriteAll.h"

namespace zrl {

namespace {

constexpr const char* kErrorTitle = "重要提示";

// A resource that cannot be loaded gives empty text, so the caller handles it together with bad
// content.
std::string ReadResourceText(const std::string& exePath, const char* type, uint32_t id) {
    std::vector<uint8_t> bytes;
    if (!LoadAppendedResource(exePath, type, id, bytes)) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

// Uses lstat, so a link counts as present even when its target is gone.
bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

// The install source is removed only when it is a plain file that is a copy
// of this installer: same file name, same size and same CRC-32.
void RemoveInstallSource(const std::string& source, const std::string& ownExePath, std::vector<uint8_t>& scratch) {
    struct stat src {};
    struct stat own {};
    if (lstat(source.c_str(), &src) != 0 || !S_ISREG(src.st_mode) || stat(ownExePath.c_str(), &own) != 0) {
        return;
    }
    // Equal device and inode numbers mean the same file, even when it is reached through another
    // path or a hard link.
    if (src.st_dev == own.st_dev && src.st_ino == own.st_ino) {
        return;  // never the running program itself
    }
    // The cheap comparisons come first, so both files are read in full only when name and size
    // already agree.
    if (PathBaseName(NormalizeSlashes(source, false)) != PathBaseName(ownExePath) || src.st_size != own.st_size) {
        return;
    }
    uint32_t a = 0;
    uint32_t b = 1;
    if (FileCrc32(source, a, scratch) && FileCrc32(ownExePath, b, scratch) && a == b) {
        unlink(source.c_str());
    }
}

// Copies the running installer to copyPath, created anew (never through a
// link or over a file opened by someone else), executable.
bool CopyOwnProgram(const std::string& from, const std::string& copyPath) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    // O_EXCL makes this fail when the name exists, so OfferRelocation has to unlink an older copy
    // before the call.
    const int out = open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
    if (out < 0) {
        close(in);
        return false;
    }
    std::vector<uint8_t> buf(1 << 16);
    bool ok = true;
    while (ok) {
        const ssize_t r = read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            // Zero is the normal end of the file; a negative result is a read error and makes the
            // copy fail.
            ok = r == 0;
            break;
        }
        size_t done = 0;
        while (ok && done < static_cast<size_t>(r)) {
            // write may take fewer bytes than offered, so the loop continues from done until the
            // whole block is out.
            const ssize_t w = write(out, buf.data() + done, static_cast<size_t>(r) - done);
            ok = w > 0;
            done += ok ? static_cast<size_t>(w) : 0;
        }
    }
    close(in);
    ok = (close(out) == 0) && ok;
    if (!ok) {
        // An incomplete program must not stay behind under a name that looks runnable.
        unlink(copyPath.c_str());
    }
    return ok;
}

// On this platform a program needs its execute bits; payloads made on
// Windows carry none, so the launcher gets them where it has read bits.
void MakeExecutable(int installFd, const std::string& run) {
    const std::string dir = PathDirName(run) == run ? "" : PathDirName(run);
    const DirFd parent = OpenDirBeneath(installFd, dir, false);
    if (!parent.valid()) {
        return;
    }
    const int fd = openat(parent.get(), PathBaseName(run).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const mode_t perms = st.st_mode & 0777;
        // Each read bit is shifted onto the execute bit of the same class: 0644 has the read bits
        // 0444, which give 0111, so the result is 0755. In the same way 0600 becomes 0700.
        fchmod(fd, perms | ((perms & 0444) >> 2));
    }
    close(fd);
}

// Creates the temporary archive exclusively in the own folder: first a name
// with 100..999, and when that one exists a name with 1000..9999.
int CreateTemporaryArchive(int ownFd, const std::string& ownFolder, std::mt19937& rng, std::string& path) {
    std::uniform_int_distribution<int> first(100, 999);
    std::uniform_int_distribution<int> second(1000, 9999);
    std::string name = FormatText("__TData_{}.zip", first(rng));
    struct stat st {};
    // This look only picks the name. The exclusive open below decides, so a name taken in the
    // meantime is a failure and never an overwrite.
    if (fstatat(ownFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        name = FormatText("__TData_{}.zip", second(rng));
    }
    // Set before the open, so the caller can name the file in its error message when the result is
    // -1.
    path = ownFolder + name;
    return openat(ownFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

std::string ReadConsoleLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return {};
    }
    // Drops a carriage return and spaces at the end, so "n\r" still counts as "n".
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

// Builds the environment for a real run on a console. The callbacks must also cope with standard
// input that is no terminal, where waiting for an answer would make no sense.
InstallerEnv DefaultInstallerEnv() {
    InstallerEnv env;
    env.ownExePath = GetOwnExePath();
    env.showError = [](const std::string& title, const std::string& text) {
        std::cerr << title << "：" << Utf8ToAcp(text) << std::endl;
    };
    env.askYesNo = [](const std::string& title, const std::string& text) {
        if (!isatty(STDIN_FILENO)) {
            return true;  // nobody to ask: install beside the installer
        }
        std::cout << "【" << title << "】\n" << Utf8ToAcp(text) << "\n(是 Y / 否 N): " << std::flush;
        const std::string answer = ReadConsoleLine();
        // Only a clear no counts. An empty line, the end of input or any other text means yes,
        // which keeps the installation in the present folder.
        return !(answer == "n" || answer == "N" || answer == "否");
    };
    env.browseForFolder = [](const std::string& title) -> std::string {
        if (!isatty(STDIN_FILENO)) {
            // An empty answer means that no folder was chosen, and OfferRelocation then goes on
            // with the present one.
            return {};
        }
        std::cout << title << ": " << std::flush;
        return ReadConsoleLine();
    };
    env.launch = [](const std::string& file, const std::string& folder, const std::string& parameters) {
        return LaunchProgram(file, folder, parameters);
    };
    env.sleepMs = [](int64_t ms) { SleepMs(ms); };
    return env;
}

std::u16string JoinCommandLine(int argc, char** argv) {
    std::string line;
    // Starts at 1 because argv[0] is the program itself and not a parameter.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line.push_back(' ');
        }
        line += argv[i];
    }
    return Utf8ToUtf16(line);
}

// Returns true when the installer was handed over to another folder and this run must end. False
// means to install here: the program is already installed, the user agreed to this folder, or no
// other folder was picked.
bool OfferRelocation(const std::string& ownFolder, const std::string& ownExePath, const std::string& installFolder,
                     const std::string& runPath, const InstallerEnv& env) {
    if (PathExists(installFolder) && PathExists(runPath)) {
        return false;
    }
    const std::string question =
        FormatText("游戏初始次运行，请问是否在此目录直接运行\n\n{}\n\n点击\"否\"则手动指定目录", ownFolder);
    if (env.askYesNo("提示", question)) {
        return false;
    }
    const std::string picked = env.browseForFolder("指定游戏运行路径");
    if (picked.empty()) {
        return false;
    }
    // The slash at the end is needed because the file name is appended directly below.
    const std::string chosen = NormalizeSlashes(picked, true);
    std::error_code ec;
    if (!std::filesystem::exists(chosen, ec)) {
        std::filesystem::create_directories(chosen, ec);
    }
    const std::string copyPath = chosen + PathBaseName(ownExePath);
    // Checked before the unlink below: if the copy's path leads to the running program, removing
    // it would delete the installer itself.
    struct stat own {};
    struct stat there {};
    if (stat(ownExePath.c_str(), &own) == 0 && stat(copyPath.c_str(), &there) == 0 && own.st_dev == there.st_dev &&
        own.st_ino == there.st_ino) {
        return false;  // the chosen folder is this one: install here, never remove the running program
    }
    if (PathExists(copyPath)) {
        // Clears an older file or link at the target name, since CopyOwnProgram refuses a name
        // that exists.
        unlink(copyPath.c_str());
    }
    CopyOwnProgram(ownExePath, copyPath);
    env.sleepMs(300);
    const std::string commandLine = MakeInstallerCommandLine(ownExePath);
    env.launch(PathBaseName(copyPath), PathDirName(copyPath), commandLine);
    return true;
}

// Returns 0 on every path, failures included; what went wrong is told only through env.showError.
int InstallerMain(const std::u16string& commandLine, const InstallerEnv& env) {
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::time(nullptr)));

    std::string commandText;
    std::string installSource;
    ParseInstallerCommandLine(commandLine, commandText, installSource);

    const std::string ownExePath = NormalizeSlashes(env.ownExePath, false);
    // Ends with a slash, so folder and file names can be appended to it directly.
    const std::string ownFolder = PathDirName(ownExePath);

    nlohmann::json config;
    if (!ParseJsonText(ReadResourceText(ownExePath, kConfigResourceType, kConfigResourceId), config)) {
        env.showError(kErrorTitle, "程序配置不正确，无法启动");
        return 0;
    }
    InstallerConfig cfg = ReadInstallerConfig(config);

    const std::string run = Utf8ToAcp(cfg.run);
    // The launcher must lie inside the install folder.
    if (run.empty() || !IsSafeRelativePath(run, false)) {
        env.showError(kErrorTitle, "主启动程序配置异常，无法启动");
        return 0;
    }

    std::vector<uint8_t> scratch;
    if (!installSource.empty()) {
        // A run that was given an install source does not offer to move again, whatever the
        // configuration says.
        cfg.chgdir = false;
        if (PathExists(installSource)) {
            env.sleepMs(700);
            RemoveInstallSource(installSource, ownExePath, scratch);
        }
    }
    // Parameters meant for the launcher also suppress the question.
    const bool relocationWanted = cfg.chgdir && commandText.empty();

    std::string subdir = Utf8ToAcp(cfg.subdir);
    if (!subdir.empty() && subdir.back() != '/') {
        subdir.push_back('/');  // the folder is joined by concatenation
    }
    // An empty subfolder is valid and means that the files go directly beside the installer; only
    // a given name has to pass the check.
    if (!subdir.empty() && !IsSafeRelativePath(subdir, true)) {
        env.showError(kErrorTitle, "程序配置不正确，无法启动");
        return 0;
    }
    const std::string installFolder = ownFolder + subdir;
    const std::string runPath = installFolder + run;

    // Must come before the install folder is created further down, because OfferRelocation takes
    // an existing folder and launcher as a sign of an earlier installation.
    if (relocationWanted && OfferRelocation(ownFolder, ownExePath, installFolder, runPath, env)) {
        return 0;
    }

    std::vector<uint8_t> payload;
    if (!LoadAppendedResource(ownExePath, kPayloadResourceType, kPayloadResourceId, payload)) {
        env.showError(kErrorTitle, "启动程序数据获取失败");
        return 0;
    }

    // The installer's own folder may itself be reached through a link, so the last component is
    // followed here. Below it, no link is.
    const DirFd ownFd = OpenFolder(ownFolder, true);
    // Made with every missing parent; a link on the way is not followed.
    const DirFd installFd = OpenDirBeneath(ownFd.get(), subdir, true);

    uint32_t launcherCrc = 0;
    // The launcher's CRC decides for the whole installation. If it is missing, unreadable or
    // different, the complete payload is extracted; only on a match are the listed files checked
    // one by one.
    const bool repair =
        installFd.valid() && SafeFileCrc32(installFd.get(), run, launcherCrc, scratch) && launcherCrc == cfg.crc;

    if (repair) {
        ZipEntryMap entries;
        bool entriesLoaded = false;  // the payload is unpacked into memory at most once
        if (cfg.checks.is_object()) {
            for (auto it = cfg.checks.begin(); it != cfg.checks.end(); ++it) {
                const std::string rel = Utf8ToAcp(it.key());
                int32_t want = 0;
                GetJsonInt(it.value(), "crc", want);
                // A crc of 0 means there is nothing to compare, so the entry is skipped, as is a
                // name that would lead out of the install folder.
                if (want == 0 || !IsSafeRelativePath(rel, false)) {
                    continue;
                }
                uint32_t have = 0;
                // The configured value is a signed 32-bit number, so sums from 0x80000000 up
                // appear negative: -873187034 is cast to 0xCBF43926 before the comparison.
                if (SafeFileCrc32(installFd.get(), rel, have, scratch) && have == static_cast<uint32_t>(want)) {
                    continue;
                }
                // Unpacking waits for the first damaged or missing file, so an intact installation
                // is not slowed down by it.
                if (!entriesLoaded) {
                    if (!LoadZipFromMemory(payload, entries)) {
                        env.showError(kErrorTitle, "程序依赖文件获取失败");
                        return 0;
                    }
                    entriesLoaded = true;
                }
                // The payload must hold the entry under exactly the checked name. A damaged file
                // without a match ends the run before the launcher is started.
                const auto found = entries.find(rel);
                if (found == entries.end() ||
                    !SafeWriteBytes(installFd.get(), rel, found->second.bytes, found->second.mode)) {
                    env.showError(kErrorTitle, FormatText("释放文件{}失败", rel));
                    return 0;
                }
            }
        }
    } else {
        std::string tempPath;
        // Without a usable own folder no archive is created and -1 takes the same error path;
        // tempPath is then still empty.
        const int tempFd = ownFd.valid() ? CreateTemporaryArchive(ownFd.get(), ownFolder, rng, tempPath) : -1;
        if (tempFd < 0) {
            env.showError(kErrorTitle, FormatText("释放主程序失败：{}", FormatText("文件{}无法创建", AcpToUtf8(tempPath))));
            return 0;
        }
        WriteAll(tempFd, payload.data(), payload.size());
        close(tempFd);
        std::string reason;
        // The extraction gets the archive by path, so the descriptor is closed first. The archive
        // is removed before the result is looked at, which covers success and failure alike.
        const bool extracted = ExtractZipToFolder(tempPath, installFolder, reason);
        unlink(tempPath.c_str());  // created by this run, so it is ours to remove
        if (!extracted) {
            env.showError(kErrorTitle, FormatText("释放主程序失败：{}", reason));
            return 0;
        }
    }

    // Hand-over. Paths keep this system's '/' form.
    const std::string launcherFolder = NormalizeSlashes(installFolder, true);
    const std::string launcherPath = runPath;
    const std::string info = MakeInstallInfoText(ownExePath);
    if (installFd.valid()) {
        // The info file lies beside the launcher under its full name plus ".data": "bin/x.exe"
        // gets "bin/x.exe.data".
        SafeWriteBytes(installFd.get(), run + ".data", std::vector<uint8_t>(info.begin(), info.end()), 0644);
        // Has to follow both branches above, since a launcher just extracted or rewritten has the
        // mode of its payload entry, and has to precede the launch, which needs the execute bits.
        MakeExecutable(installFd.get(), run);
    }
    env.sleepMs(50);
    env.launch(launcherPath, launcherFolder, commandText);
    return 0;
}

}  // namespace zrl
