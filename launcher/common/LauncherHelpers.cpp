/*
 * Small helpers for text encodings, paths, files and starting programs. The path functions build
 * on Normalize, which turns one kind of slash into the other and settles the trailing one.
 * LaunchProgram passes its path through SplitLaunchPath, turns the result back to '/' and hands it
 * to SpawnDetached. The functions keep no state between calls; FileCrc32 borrows its buffer from
 * the caller.
 */
#include "common/LauncherHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <zlib.h>

#include "os/ProcessInfo.h"
#include "os/Spawn.h"
#include "os/TextCodec.h"

namespace zrl {

std::u16string Utf8ToUtf16(const std::string& text) { return textcodec::Utf8ToUtf16Lenient(text); }

std::string Utf16ToUtf8(const std::u16string& text) { return textcodec::Utf16ToUtf8Lenient(text); }

// Both sides are UTF-8 here, so the trip through UTF-16 changes no encoding; it only applies the
// lenient treatment of malformed bytes.
std::string Utf8ToAcp(const std::string& text) {
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

std::string AcpToUtf8(const std::string& text) {
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

// The decoder's result is not checked: in lenient mode whatever it put in out is the answer.
std::u16string GbkToUtf16(const std::string& text) {
    std::u16string out;
    if (!text.empty()) {
        textcodec::GbkToUtf16(text, out, false);
    }
    return out;
}

// The two arguments must be different strings, because out is emptied before gbk is read.
bool GbkToUtf8Strict(const std::string& gbk, std::string& out) {
    out.clear();
    std::u16string wide;
    if (!textcodec::GbkToUtf16(gbk, wide, true)) {
        return false;
    }
    out = Utf16ToUtf8(wide);
    return true;
}

bool IsValidUtf8(const std::string& text) { return textcodec::IsValidUtf8(text); }

namespace {
// With ensureTrailing one separator is added if none is there; without it all trailing ones go, so
// "a\b\\" becomes "a/b" and a lone "/" becomes empty. An empty path stays empty either way, so it
// never turns into the root.
std::string Normalize(const std::string& path, bool ensureTrailing, char from, char to) {
    if (path.empty()) {
        return path;
    }
    std::string out = path;
    for (char& c : out) {
        if (c == from) {
            c = to;
        }
    }
    if (ensureTrailing) {
        if (out.back() != to) {
            out.push_back(to);
        }
    } else {
        while (!out.empty() && out.back() == to) {
            out.pop_back();
        }
    }
    return out;
}
}  // namespace

std::string NormalizeSlashes(const std::string& path, bool ensureTrailing) {
    return Normalize(path, ensureTrailing, '\\', '/');
}

std::string NormalizeBackslashes(const std::string& path, bool ensureTrailing) {
    return Normalize(path, ensureTrailing, '/', '\\');
}

// The result keeps its final '/'. A path without any '/' comes back whole, not empty, and
// SplitLaunchPath relies on that to notice a bare name.
std::string PathDirName(const std::string& path) {
    const size_t pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(0, pos + 1);
}

std::string PathBaseName(const std::string& path) {
    const size_t pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string GetOwnExePath() {
    return NormalizeSlashes(GetModuleFilePath(), false);
}

std::string GetOwnFolder() {
    return PathDirName(NormalizeSlashes(GetModuleFilePath(), false));
}

// Sets crc only on success, so a caller's old value survives every failure. An empty file succeeds
// with 0.
bool FileCrc32(const std::string& path, uint32_t& crc, std::vector<uint8_t>& scratch) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // A folder opens on this platform too; only a regular file has content to check.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    // The size is fixed here; bytes added to the file later are not read.
    const off_t size = ftello(f);
    if (size < 0 || fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    uint32_t value = 0;
    scratch.assign(4096, 0);
    uint64_t left = static_cast<uint64_t>(size);
    bool ok = true;
    while (left > 0) {
        const size_t chunk = left < 4096 ? static_cast<size_t>(left) : 4096;
        const size_t got = std::fread(scratch.data(), 1, chunk, f);
        if (got != chunk) {
            // The file shrank or failed while being read: its content is not
            // what was measured, so it cannot match any expected CRC.
            ok = false;
            break;
        }
        // Passing the running value back in gives the same CRC as one pass over the whole content.
        // A file of 10000 bytes goes through as 4096, 4096 and 1808.
        value = static_cast<uint32_t>(::crc32(value, scratch.data(), static_cast<uInt>(chunk)));
        left -= chunk;
    }
    std::fclose(f);
    scratch.clear();
    if (!ok) {
        return false;
    }
    crc = value;
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb+");
    if (f == nullptr) {
        return false;
    }
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the file only in fclose, so its result counts. It stands first so
    // that the file is closed even after a failed write.
    return std::fclose(f) == 0 && ok;
}

// Empty text is refused before the file is opened, so an existing file stays as it is. Trailing
// NUL characters are dropped and inner ones kept; text made only of NULs writes an empty file and
// succeeds.
bool WriteTextFile(const std::string& text, const std::string& path) {
    if (text.empty()) {
        return false;
    }
    std::string copy = text;
    while (!copy.empty() && copy.back() == '\0') {
        copy.pop_back();
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = copy.empty() || std::fwrite(copy.data(), 1, copy.size(), f) == copy.size();
    return std::fclose(f) == 0 && ok;
}

// For "/opt/app/bin/run" with folder "/opt/app" the folder becomes "\opt\app\" and the name
// "bin\run". Only an empty file leaves ok false.
LaunchSplit SplitLaunchPath(const std::string& file, const std::string& folder) {
    LaunchSplit r;
    if (file.empty()) {
        return r;
    }
    std::string name = file;
    std::string dir = folder;
    // A path ending in a separator names a folder: it is kept whole and not made relative to dir.
    if (name.back() == '\\' || name.back() == '/') {
        name = NormalizeSlashes(name, true);
        dir = NormalizeSlashes(dir, true);
        name = NormalizeBackslashes(name, true);
    } else {
        name = NormalizeSlashes(name, false);
        dir = NormalizeSlashes(dir, true);
        if (!dir.empty()) {
            // As dir ends with '/', "/opt/app/" does not match "/opt/application/run". The size
            // test keeps the remaining name from being empty.
            if (name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0) {
                name = name.substr(dir.size());
            }
        } else {
            dir = PathDirName(name);
            // Equal means that the name has no '/', so there is no folder to split off.
            if (dir == name) {
                dir.clear();
            } else {
                name = name.substr(dir.size());
            }
        }
        name = NormalizeBackslashes(name, false);
    }
    r.folder = NormalizeBackslashes(dir, true);
    r.name = name;
    r.ok = true;
    return r;
}

bool SpawnDetached(const std::string& exe, const std::string& workDir, const std::string& parameters,
                   int* outPid) {
    std::vector<std::string> args;
    // The text is not split at spaces: "-a -b" arrives as a single argument.
    if (!parameters.empty()) {
        args.push_back(parameters);
    }
    // The leading :: is needed, since a plain call would find this namespace's own function, which
    // takes a string and not a list.
    return ::SpawnDetached(exe, workDir, args, outPid);
}

bool LaunchProgram(const std::string& file, const std::string& folder, const std::string& parameters) {
    const LaunchSplit split = SplitLaunchPath(file, folder);
    if (!split.ok) {
        return false;
    }
    // The split keeps the shell's '\' form; the file system here wants '/'.
    const std::string dir = NormalizeSlashes(split.folder, true);
    const std::string name = NormalizeSlashes(split.name, false);
    return SpawnDetached(name, dir, parameters);
}

void SleepMs(int64_t ms) {
    if (ms <= 0) {
        return;
    }
    // The deadline is set once, so waking early only leads to another wait for the time that
    // remains.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_until(until);
    }
}

}  // namespace zrl
