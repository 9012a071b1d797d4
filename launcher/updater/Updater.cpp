/*
 * Restarts a program after an update: UpdaterMain checks its arguments, waits, ends the running
 * processes of two executables and starts the first one again. Processes are found by walking
 * /proc and comparing each executable link with the wanted path. The console helpers print
 * numbered steps and share a step counter and a colour switch, which ConsoleBanner sets. The
 * counter is also the exit code of a failure, so a step must be announced before its checks.
 */
#include "updater/Updater.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/LauncherHelpers.h"

namespace zrl {

namespace {

int g_step = 0;
bool g_colour = false;

constexpr const char* kBar56 = "|------------------------------------------------------|";
constexpr const char* kBar55 = "|------------------------------------------------------";

// Console text attributes of the original console, as terminal colours.
void SetColour(int attribute) {
    if (!g_colour) {
        return;
    }
    const char* seq = "\033[0m";
    switch (attribute) {
        case 2: seq = "\033[32m"; break;
        case 3: seq = "\033[36m"; break;
        case 4: seq = "\033[31m"; break;
        case 6: seq = "\033[33m"; break;
        case 8: seq = "\033[90m"; break;
        default: break;
    }
    std::fputs(seq, stdout);
    std::fflush(stdout);
}

// The "pause" of the console: waits for one key, and only when a person can
// press one (standard input is a terminal).
void PauseForKey() {
    if (!isatty(STDIN_FILENO)) {
        return;
    }
    std::fputs("请按任意键继续. . .\n", stdout);
    std::fflush(stdout);
    termios saved {};
    const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios t = saved;
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // Outside line mode one byte is enough for read to return, with no time limit, so Enter is
        // not needed.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    char c = 0;
    // A signal that interrupts the read must not count as a key; end of input gives 0 and ends the
    // wait too.
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    if (raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
}

std::string StripDeleted(std::string path) {
    static const std::string mark = " (deleted)";
    // The size test keeps a path that is nothing but the mark; "/a/app (deleted)" becomes
    // "/a/app".
    if (path.size() > mark.size() && path.compare(path.size() - mark.size(), mark.size(), mark) == 0) {
        path.resize(path.size() - mark.size());
    }
    return path;
}

// Compares the real and effective ids, the first two numbers of the "Uid:" line, with the user of
// this process. For user 1000, real 1000 with effective 0 is refused, and so is a process whose
// status can no longer be read.
bool SameUser(const std::string& procDir) {
    std::ifstream in(procDir + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            unsigned long real = ULONG_MAX;
            unsigned long effective = ULONG_MAX;
            if (std::sscanf(line.c_str() + 4, "%lu %lu", &real, &effective) != 2) {
                return false;
            }
            return real == getuid() && effective == getuid();
        }
    }
    return false;
}

// Signals through a process descriptor, so that a process id reused between
// the check and the signal can never hit another process.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool SendKill(int pidfd, pid_t pid) {
#ifdef SYS_pidfd_send_signal
    if (pidfd >= 0) {
        return syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0;
    }
#endif
    (void)pidfd;
    return kill(pid, SIGKILL) == 0;
}

}  // namespace

void ConsoleLine(const std::string& text) {
    const std::string line = Utf8ToAcp(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void ConsoleBanner(const std::string& title) {
    g_colour = isatty(STDOUT_FILENO) != 0;
    SetColour(2);
    if (g_colour) {
        std::fprintf(stdout, "\033]0;%s\007", Utf8ToAcp(title).c_str());
    }
    SetColour(3);
    ConsoleLine(kBar56);
    ConsoleLine(FormatText("|------  {}, by ZREngine.", title));
    ConsoleLine(kBar56);
    SetColour(2);
}

void ConsoleStep(const std::string& name) {
    ++g_step;
    SetColour(2);
    ConsoleLine(FormatText(">>>{}>>第{}步：{}", LocalTimeText(), g_step, name));
    SetColour(8);
}

std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    if (localtime_r(&now, &tm) == nullptr) {
        return {};
    }
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give "2024/03/05".
    return FormatText("{}/{:02}/{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
}

void ConsoleFail(const std::string& reason) {
    SetColour(4);
    ConsoleLine(kBar55);
    ConsoleLine(FormatText("|=> 任务执行失败({})：{}", g_step, reason));
    ConsoleLine(kBar55);
    SetColour(8);
    PauseForKey();
    // The step number becomes the exit code: 1 for wrong arguments, 2 for a failed file check.
    std::exit(g_step);
}

void ConsoleSuccess() {
    SetColour(6);
    ConsoleLine(kBar56);
    ConsoleLine("|----------------- 恭喜您，操作成功咯！----------------|");
    ConsoleLine(kBar56);
    SetColour(8);
}

void NormalizeTargetPath(std::string& path) {
    if (path.empty()) {
        return;
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Runs after the replacement, so a trailing '\' is dropped too. A path with a final '/' would
    // have an empty base name, and KillProcessesByPath would refuse it.
    if (path.back() == '/') {
        path.pop_back();
    }
}

std::u16string PathBaseNameW(const std::u16string& path) {
    const size_t pos = path.rfind(u'/');
    return pos == std::u16string::npos ? path : path.substr(pos + 1);
}

int ParseWaitMs(const std::string& text) {
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) {
        v = INT_MAX;
    }
    return v < 500 ? 500 : static_cast<int>(v);
}

int KillProcessesByAcpPath(const std::string& path) {
    return KillProcessesByPath(Utf8ToUtf16(AcpToUtf8(path)));
}

// Collects the accepted spellings of the path, then walks /proc once: for each process the
// descriptor comes first, the checks second, the signal last.
int KillProcessesByPath(const std::u16string& fullPath) {
    if (fullPath.empty()) {
        return -1;
    }
    const std::string name = Utf16ToUtf8(PathBaseNameW(fullPath));
    const std::string path = Utf16ToUtf8(fullPath);
    // The forms under which the kernel may name that file: absolute, and with
    // links resolved.
    std::set<std::string> wanted;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (!ec) {
        wanted.insert(absolute.lexically_normal().string());
    }
    // Resolving links needs an existing file; for a missing one only the absolute form stays in
    // the set.
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    if (!ec) {
        wanted.insert(canonical.string());
    }
    if (wanted.empty() || name.empty()) {
        return -1;
    }
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return -1;
    }
    const pid_t self = getpid();
    int count = 0;
    while (dirent* d = readdir(proc)) {
        char* end = nullptr;
        const long id = std::strtol(d->d_name, &end, 10);
        // Keeps only entries whose whole name is a positive number, so "net" or "self" is passed
        // over, as is this process.
        if (end == d->d_name || *end != '\0' || id <= 0 || id > INT_MAX || static_cast<pid_t>(id) == self) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(id);
        // Opened before the checks: if the id passes to another process afterwards, the descriptor
        // still means the first one, and a signal through it fails instead of reaching the
        // newcomer.
        const int pidfd = OpenPidFd(pid);
        if (pidfd < 0 && errno == ESRCH) {
            continue;  // already gone
        }
        const std::string dir = "/proc/" + std::to_string(pid);
        std::string exe(4096, '\0');
        const ssize_t n = readlink((dir + "/exe").c_str(), exe.data(), exe.size() - 1);
        bool match = false;
        if (n > 0) {
            exe.resize(static_cast<size_t>(n));
            exe = StripDeleted(exe);
            match = PathBaseName(exe) == name && wanted.count(exe) != 0 && SameUser(dir);
        }
        if (match && SendKill(pidfd, pid)) {
            // kill returns before the process is gone; the pause leaves it time to end before the
            // program is started again.
            SleepMs(300);
            ++count;
        }
        if (pidfd >= 0) {
            close(pidfd);
        }
    }
    closedir(proc);
    return count == 0 ? -1 : count;
}

bool LaunchByPath(const std::string& file, const std::string& folder, const std::string& parameters) {
    std::string dir = folder;
    if (dir.empty()) {
        dir = PathDirName(file);
        if (dir == file) {
            dir.clear();
        }
    }
    // The start happens in the working folder: a relative file is made
    // absolute against the current folder first.
    std::string exe = file;
    // With the current folder /srv, "bin/app" becomes "/srv/bin/app"; left relative, it would be
    // looked up from inside bin, as bin/bin/app.
    if (!exe.empty() && exe.front() != '/') {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(exe, ec);
        if (ec) {
            return false;
        }
        exe = abs.string();
    }
    return SpawnDetached(exe, dir, parameters);
}

int UpdaterMain(int argc, char** argv) {
    ConsoleBanner("ZR登录器自更新程序");
    ConsoleStep("读取参数");
    if (argc != 4) {
        // Does not return, so argv[1] to argv[3] are read only when all three exist.
        ConsoleFail("参数错误");
    }
    ConsoleStep("检查文件");
    std::string target = argv[1];
    const int waitMs = ParseWaitMs(argv[2]);
    std::string second = argv[3];
    // The launcher may write its paths with '\\': they are normalised before the
    // existence test, as every other path of the system is before it is used.
    NormalizeTargetPath(target);
    NormalizeTargetPath(second);
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::path(target), ec);
    // A missing file sets no error here; an error means the test itself failed, such as below a
    // folder without search permission.
    if (ec) {
        ConsoleFail(FormatText("filesystem异常：{}", AcpToUtf8(ec.message())));
    }
    if (!exists) {
        ConsoleFail("目标文件不存在！");
    }
    SleepMs(waitMs);
    // Both programs are ended before the start: were the second path equal to the target, a later
    // kill would end the new process.
    KillProcessesByAcpPath(target);
    KillProcessesByAcpPath(second);
    LaunchByPath(target, "", "");
    ConsoleSuccess();
    std::fflush(stdout);
    // _exit skips exit handlers, static destructors and the flushing of stdio, hence the flush
    // above.
    _exit(0);
}

}  // namespace zrl
