#include "common/LauncherHelpers.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <zlib.h>

#include "os/ProcessInfo.h"
#include "os/Spawn.h"

namespace zrl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; returns false for an invalid one and
// sets len to the number of bytes to skip.
bool DecodeUtf8(const std::string& s, size_t i, char32_t& cp, size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        len = 1;
        return true;
    }
    size_t need = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        need = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        need = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        need = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        len = 1;
        return false;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            len = k;
            return false;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    len = need + 1;
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// GBK to UTF-16 through iconv; strict stops at the first invalid sequence.
bool GbkConvert(const std::string& in, std::u16string& out, bool strict) {
    out.clear();
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const size_t produced = buf.size() - dstLeft;
        for (size_t k = 0; k + 1 < produced; k += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[k]) |
                                                (static_cast<unsigned char>(buf[k + 1]) << 8)));
        }
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            ok = false;
            if (strict) {
                break;
            }
            out.push_back(static_cast<char16_t>(kReplacement));
            if (errno == EINVAL) {
                break;  // incomplete sequence at the end
            }
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    if (strict && !ok) {
        out.clear();
    }
    return ok;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 1;
        if (!DecodeUtf8(text, i, cp, len)) {
            cp = kReplacement;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToAcp(const std::string& text) {
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

std::string AcpToUtf8(const std::string& text) {
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

std::u16string GbkToUtf16(const std::string& text) {
    std::u16string out;
    if (!text.empty()) {
        GbkConvert(text, out, false);
    }
    return out;
}

bool GbkToUtf8Strict(const std::string& gbk, std::string& out) {
    out.clear();
    std::u16string wide;
    if (!GbkConvert(gbk, wide, true)) {
        return false;
    }
    out = Utf16ToUtf8(wide);
    return true;
}

bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        size_t len = 1;
        if (!DecodeUtf8(text, i, cp, len)) {
            return false;
        }
        i += len;
    }
    return true;
}

namespace {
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
    return std::fclose(f) == 0 && ok;
}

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

LaunchSplit SplitLaunchPath(const std::string& file, const std::string& folder) {
    LaunchSplit r;
    if (file.empty()) {
        return r;
    }
    std::string name = file;
    std::string dir = folder;
    if (name.back() == '\\' || name.back() == '/') {
        name = NormalizeSlashes(name, true);
        dir = NormalizeSlashes(dir, true);
        name = NormalizeBackslashes(name, true);
    } else {
        name = NormalizeSlashes(name, false);
        dir = NormalizeSlashes(dir, true);
        if (!dir.empty()) {
            if (name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0) {
                name = name.substr(dir.size());
            }
        } else {
            dir = PathDirName(name);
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
    if (!parameters.empty()) {
        args.push_back(parameters);
    }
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
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_until(until);
    }
}

}  // namespace zrl
