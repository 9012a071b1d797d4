#pragma once
// Helpers shared by the installer and the console updater: code-page
// conversions, slash handling, the program's own location, file CRC-32,
// whole-file writes and starting another program.
//
// On this platform the "ANSI" code page of paths and command lines is UTF-8
// (the encoding of file names); GBK appears only in zip entry names.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace zrl {

// Code-page conversions. An empty input or a failing step gives an empty
// result; bytes that cannot be converted become U+FFFD; nothing throws.
std::string Utf8ToAcp(const std::string& text);
std::string AcpToUtf8(const std::string& text);
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string GbkToUtf16(const std::string& text);

// Strict GBK to UTF-8: false (and an empty out) when any byte sequence is not
// valid GBK, so that a name never silently changes into another name.
bool GbkToUtf8Strict(const std::string& gbk, std::string& out);
// Strict UTF-8 validation (no overlongs, no surrogates, no values above U+10FFFF).
bool IsValidUtf8(const std::string& text);

// Path helpers: only '/' and '\' are special.
std::string NormalizeSlashes(const std::string& path, bool ensureTrailing);
std::string NormalizeBackslashes(const std::string& path, bool ensureTrailing);
std::string PathDirName(const std::string& path);
std::string PathBaseName(const std::string& path);

// The running program's own file ('/' separators) and folder (ends with '/').
std::string GetOwnExePath();
std::string GetOwnFolder();

// CRC-32 of a file's content (zlib's crc32); scratch keeps its storage
// between calls. A file that cannot be opened gives false and leaves crc as is.
bool FileCrc32(const std::string& path, uint32_t& crc, std::vector<uint8_t>& scratch);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteTextFile(const std::string& text, const std::string& path);

// Splits a program path into the working folder ('\' separators, trailing '\')
// and the name relative to it.
struct LaunchSplit {
    bool ok = false;
    std::string folder;
    std::string name;
};
LaunchSplit SplitLaunchPath(const std::string& file, const std::string& folder);

// Starts a program detached (own session, not waited for) with posix_spawn and
// no shell: parameters, when not empty, are handed over as one argument.
// The name is resolved against the working folder; no PATH search.
bool LaunchProgram(const std::string& file, const std::string& folder, const std::string& parameters);

// The spawn under LaunchProgram and the updater's start: exe (absolute, or
// relative to workDir when workDir is not empty), '/' separators. outPid, when
// given, receives the child's id.
bool SpawnDetached(const std::string& exe, const std::string& workDir, const std::string& parameters,
                   int* outPid = nullptr);

// Waits a number of milliseconds on a steady clock.
void SleepMs(int64_t ms);

// Fills a "{}" pattern ("{:02}" pads to two digits).
template <typename... Args>
std::string FormatText(const std::string& pattern, Args&&... args) {
    return fmt::format(fmt::runtime(pattern), std::forward<Args>(args)...);
}

}  // namespace zrl
