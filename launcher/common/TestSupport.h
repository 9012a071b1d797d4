#pragma once
// Test support shared by the launcher-side tests: temporary folders, small
// file helpers, child processes with a time limit, and zip archives written
// with minizip's own writer.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <minizip/zip.h>

extern char** environ;

namespace zrl::test {

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zrl-test-XXXXXX";
        char* made = mkdtemp(tmpl.data());
        if (made != nullptr) {
            m_path = std::filesystem::canonical(made).string();
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ec);  // never follows links
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // With a trailing '/'.
    std::string dir() const { return m_path + "/"; }
    std::string path(const std::string& rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
};

inline bool WriteFile(const std::string& path, const std::string& content) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The bound of a wait for another process (a started program's file, its
// end): it only turns a hung test into a failure, far beyond what a loaded
// machine needs, so load never decides a verdict. The launcher tests' own
// copy of the client tests' hang guard, which is out of their reach.
inline constexpr std::chrono::milliseconds kHangGuard{120000};

// Waits until pred() holds or the time is up.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = kHangGuard) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (pred()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

// Makes this process the reaper of its orphaned descendants, so detached
// programs started by a program under test end up as our own children.
inline void BecomeSubreaper() {
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

// Reaps every child that has ended (our own children only).
inline void ReapEnded() {
    int status = 0;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
}

// Starts a program (no shell) with standard input from /dev/null and its
// output into outFile; cwd may be empty.
inline pid_t StartChild(const std::vector<std::string>& args, const std::string& cwd, const std::string& outFile) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!outFile.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    if (!cwd.empty()) {
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, copy[0].c_str(), &fa, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

struct ChildResult {
    bool finished = false;
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

// Waits for our own child; past the limit it is killed (it is still ours:
// not yet reaped) and reported as unfinished. A pid that is no longer our
// child is never signalled.
inline ChildResult WaitChild(pid_t pid, std::chrono::milliseconds limit = kHangGuard) {
    ChildResult r;
    int status = 0;
    bool gone = false;
    const bool done = WaitUntil(
        [&] {
            const pid_t w = waitpid(pid, &status, WNOHANG);
            gone = w < 0;
            return w == pid || gone;
        },
        limit);
    if (gone) {
        return r;
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return r;
    }
    r.finished = true;
    r.exited = WIFEXITED(status);
    r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

// One entry of a test archive.
struct ZipItem {
    std::string name;            // stored bytes (GBK unless utf8Flag)
    std::string data;
    bool utf8Flag = false;
    int unixMode = -1;           // st_mode with type bits; -1: made on Windows
    bool wrongCrc = false;       // stored with a CRC that does not match
};

// Writes an archive with minizip's writer and returns its bytes.
inline std::vector<uint8_t> BuildZip(const std::vector<ZipItem>& items, const std::string& scratchPath) {
    zipFile zf = zipOpen64(scratchPath.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) {
        return {};
    }
    for (const ZipItem& it : items) {
        zip_fileinfo info{};
        uLong madeBy = 20;  // MS-DOS host
        if (it.unixMode >= 0) {
            madeBy = (3u << 8) | 20u;
            info.external_fa = static_cast<uLong>(it.unixMode) << 16;
        }
        const uLong flags = it.utf8Flag ? (1u << 11) : 0;
        if (it.wrongCrc) {
            // Stored raw, so the writer keeps the CRC we give it.
            zipOpenNewFileInZip4_64(zf, it.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, flags, 0);
            zipWriteInFileInZip(zf, it.data.data(), static_cast<unsigned>(it.data.size()));
            zipCloseFileInZipRaw64(zf, it.data.size(), 0x12345678u);
        } else {
            zipOpenNewFileInZip4_64(zf, it.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                    0, madeBy, flags, 0);
            if (!it.data.empty()) {
                zipWriteInFileInZip(zf, it.data.data(), static_cast<unsigned>(it.data.size()));
            }
            zipCloseFileInZip(zf);
        }
    }
    zipClose(zf, nullptr);
    const std::string bytes = ReadFile(scratchPath);
    std::filesystem::remove(scratchPath);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace zrl::test
