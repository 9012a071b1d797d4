#pragma once
// File-system access that never leaves a given folder: names from the payload
// or the configuration are checked, no symbolic link on the way is followed,
// files are written under a temporary name and renamed into place, and only
// plain files and folders are ever created (no links, devices or set-id bits).

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zrl {

// Longest name a payload entry or a configured path may have.
inline constexpr size_t kMaxRelativePath = 511;

// A relative path that stays inside its folder: not empty, valid UTF-8, at
// most 511 bytes, no NUL, no '\', not absolute, no drive letter ("C:"), no
// "..", "." or empty component. allowTrailingSlash accepts one final '/'
// (folder names such as "data/" or the install subfolder).
bool IsSafeRelativePath(const std::string& rel, bool allowTrailingSlash);

// An owned folder descriptor.
class DirFd {
public:
    DirFd() = default;
    explicit DirFd(int fd) : m_fd(fd) {}
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    DirFd(DirFd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    DirFd& operator=(DirFd&& o) noexcept;
    ~DirFd();
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Opens a folder by path; unless followLast, the last component must not be a link.
DirFd OpenFolder(const std::string& path, bool followLast = false);

// Opens the folder rel (a safe relative path, "" for base itself) beneath
// base, component by component without following links; with create, missing
// components are made (mode 0755).
DirFd OpenDirBeneath(int baseFd, const std::string& rel, bool create);

// What lies at rel beneath root, links not followed: 0 nothing, 1 a regular
// file, 2 a folder, 3 anything else (link, device, ...).
int EntryKindBeneath(int rootFd, const std::string& rel);

// CRC-32 of the regular file rel beneath root; false when it is missing, a
// link, not a regular file or unreadable.
bool SafeFileCrc32(int rootFd, const std::string& rel, uint32_t& crc, std::vector<uint8_t>& scratch);

// Receives the content of a file chunk by chunk; returns false to stop.
using ChunkSink = std::function<bool(const uint8_t* data, size_t size)>;
// Produces a file's content into a sink; returns false when the content is
// not right (short, damaged), in which case nothing is installed.
using ContentProducer = std::function<bool(const ChunkSink& sink)>;

// Writes the file rel beneath root: missing parent folders are made, the
// content goes to a new sibling temporary file (created exclusively) and is
// renamed over rel only when produce succeeded. mode keeps only the
// permission bits 0777.
bool SafeWriteFile(int rootFd, const std::string& rel, mode_t mode, const ContentProducer& produce);
bool SafeWriteBytes(int rootFd, const std::string& rel, const std::vector<uint8_t>& bytes, mode_t mode);

}  // namespace zrl
