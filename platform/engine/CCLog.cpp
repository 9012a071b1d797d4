/*
 * Formats log lines and sends them to stderr, an optional file and an optional hook. All settings
 * sit in one state object behind one mutex, which is held while a line is written and while the
 * hook runs. The path setters only choose the target; the file itself is opened or switched when
 * the next line is written.
 */
#include "engine/CCLog.h"

#include "engine/CCFileUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace cocos2d {
namespace {

struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> hook;
    std::string explicitPath;  // set by setLogFilePath
    std::string defaultPath;   // "<writable path>Qel2.log" once known
    std::string path;          // current target file ("" = none)
    std::FILE* file = nullptr;
    std::string openedPath;  // path of `file`
    bool quiet = false;
};

// Every path above the log ever has in this process: a file the log appended
// to (this session's or an earlier one's lines) holds what the client keeps
// from scripts after the log has moved on.
void keepLocked(const std::string& path) { FileUtils::keepScriptPrivateFile(path); }

LogState& state() {
    // Never destroyed: logging may happen from static destructors.
    static LogState* s = new LogState;
    return *s;
}

// The caller must hold the mutex, since the file handle and paths are changed here.
void writeLocked(LogState& s, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    if (s.path.empty()) return;
    // A changed path is noticed here by comparing it with the path of the open file.
    if (s.file == nullptr || s.openedPath != s.path) {
        if (s.file != nullptr) std::fclose(s.file);
        s.file = std::fopen(s.path.c_str(), "ae");
        s.openedPath = s.path;
        if (s.file == nullptr) {
            // Do not retry on every line.
            std::fprintf(stderr, "log: cannot open log file %s\n", s.path.c_str());
            // Clearing the path leaves stderr only, until one of the path setters assigns a target
            // again. The message above goes straight to stderr because log() would lock the held
            // mutex a second time.
            s.path.clear();
            return;
        }
    }
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    // Flushing after each line keeps it out of the stdio buffer, where a crash would lose it.
    std::fflush(s.file);
}

}  // namespace

void log(const char* format, ...) {
    if (format == nullptr) return;
    char buffer[1024];
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    // The first vsnprintf uses up args, so a second pass over a long line needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
        line.assign(buffer, static_cast<size_t>(n));
    } else if (n >= 0) {
        // A result of 1024 already lands here, because the buffer also needs room for the
        // terminator; 1025 bytes are then allocated.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);

    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.quiet) writeLocked(s, line);
    if (s.hook) s.hook(line);
}

void setLogFilePath(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.explicitPath = path;
    s.path = path.empty() ? s.defaultPath : path;
    keepLocked(path);
}

std::string getLogFilePath() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.path;
}

std::vector<std::string> getLogFiles() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string> files;
    // The order sets the result's order, and the search drops repeats: path normally equals one of
    // the other two.
    for (const std::string& file : {s.path, s.explicitPath, s.defaultPath})
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    return files;
}

void setDefaultLogDirectory(const std::string& folder) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.defaultPath.clear();
    if (!folder.empty()) {
        s.defaultPath = folder;
        // Both "/data" and "/data/" give "/data/Qel2.log".
        if (s.defaultPath.back() != '/') s.defaultPath += '/';
        s.defaultPath += "Qel2.log";
        keepLocked(s.defaultPath);
    }
    // An explicit path stays in force; the new default is then only remembered for later.
    if (s.explicitPath.empty()) s.path = s.defaultPath;
}

void setLogQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quiet = quiet;
}

void setLogHook(std::function<void(const std::string&)> hook) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hook = std::move(hook);
}

}  // namespace cocos2d
