/*
 * Reads, writes and inspects files below an open folder descriptor without leaving that folder or
 * following a link. Each operation first checks the relative name as text, then walks to the
 * parent folder one component at a time with openat, and then acts on the last component relative
 * to that parent. Because descriptors are used instead of full paths, a folder swapped for a link
 * during the walk cannot redirect the operation. Writing goes through a temporary sibling file, so
 * the final name shows either the earlier content or the complete new one.
 */
#include "common/SafeFs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include <zlib.h>

#include "common/LauncherHelpers.h"
#include "os/WriteAll.h"

namespace zrl {

namespace {

// A final slash adds no empty component: "a/b/" gives "a" and "b".
std::vector<std::string> SplitComponents(const std::string& rel) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < rel.size()) {
        size_t slash = rel.find('/', start);
        if (slash == std::string::npos) {
            slash = rel.size();
        }
        parts.push_back(rel.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

bool IsSafeRelativePath(const std::string& rel, bool allowTrailingSlash) {
    if (rel.empty() || rel.size() > kMaxRelativePath || !IsValidUtf8(rel)) {
        return false;
    }
    if (rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos || rel.front() == '/') {
        return false;
    }
    // Catches "C:x" as well as "C:/x"; a colon anywhere else is allowed.
    if (rel.size() >= 2 && rel[1] == ':' &&
        ((rel[0] >= 'A' && rel[0] <= 'Z') || (rel[0] >= 'a' && rel[0] <= 'z'))) {
        return false;
    }
    // Only one final slash is taken off. "a//" becomes "a/", whose last component is empty, so the
    // loop below still refuses it.
    std::string body = rel;
    if (body.back() == '/') {
        if (!allowTrailingSlash) {
            return false;
        }
        body.pop_back();
        if (body.empty()) {
            return false;
        }
    }
    size_t start = 0;
    while (true) {
        size_t slash = body.find('/', start);
        const std::string part = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

DirFd& DirFd::operator=(DirFd&& o) noexcept {
    if (this != &o) {
        // The descriptor held so far is closed before the new one is taken over; the walk in
        // OpenDirBeneath relies on this to avoid leaks.
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = o.m_fd;
        o.m_fd = -1;
    }
    return *this;
}

DirFd::~DirFd() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

DirFd OpenFolder(const std::string& path, bool followLast) {
    if (path.empty()) {
        return DirFd{};
    }
    std::string p = path;
    // With a slash at the end the system would resolve a link in the last component in spite of
    // O_NOFOLLOW, so the slashes must go. The root "/" keeps its one.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return DirFd(open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLast ? 0 : O_NOFOLLOW)));
}

DirFd OpenDirBeneath(int baseFd, const std::string& rel, bool create) {
    if (baseFd < 0) {
        return DirFd{};
    }
    if (rel.empty()) {
        // The caller gets a duplicate, so closing the result leaves baseFd open.
        return DirFd(fcntl(baseFd, F_DUPFD_CLOEXEC, 0));
    }
    if (!IsSafeRelativePath(rel, true)) {
        return DirFd{};
    }
    DirFd cur(fcntl(baseFd, F_DUPFD_CLOEXEC, 0));
    for (const std::string& part : SplitComponents(rel)) {
        int fd = openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            // EEXIST is fine, as another process may have made the folder in between. The second
            // openat still refuses it if it is a link or not a folder.
            if (mkdirat(cur.get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
                return DirFd{};
            }
            fd = openat(cur.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            return DirFd{};
        }
        cur = DirFd(fd);
    }
    return cur;
}

int EntryKindBeneath(int rootFd, const std::string& rel) {
    if (!IsSafeRelativePath(rel, true)) {
        return 0;
    }
    std::string body = rel;
    if (body.back() == '/') {
        body.pop_back();
    }
    // PathDirName returns a name without a slash unchanged; that case means the root itself,
    // passed on as "".
    const DirFd parent = OpenDirBeneath(rootFd, PathDirName(body) == body ? "" : PathDirName(body), false);
    if (!parent.valid()) {
        return 0;
    }
    struct stat st {};
    if (fstatat(parent.get(), PathBaseName(body).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return 0;
    }
    if (S_ISREG(st.st_mode)) {
        return 1;
    }
    return S_ISDIR(st.st_mode) ? 2 : 3;
}

bool SafeFileCrc32(int rootFd, const std::string& rel, uint32_t& crc, std::vector<uint8_t>& scratch) {
    if (!IsSafeRelativePath(rel, false)) {
        return false;
    }
    const std::string dir = PathDirName(rel) == rel ? "" : PathDirName(rel);
    const DirFd parent = OpenDirBeneath(rootFd, dir, false);
    if (!parent.valid()) {
        return false;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the fstat check then
    // refuses everything but regular files.
    const int fd = openat(parent.get(), PathBaseName(rel).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    uint32_t value = 0;
    scratch.assign(4096, 0);
    while (ok) {
        const ssize_t r = read(fd, scratch.data(), scratch.size());
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            ok = false;
        } else if (r == 0) {
            break;
        } else {
            value = static_cast<uint32_t>(::crc32(value, scratch.data(), static_cast<uInt>(r)));
        }
    }
    close(fd);
    scratch.clear();
    // crc is set only after the whole file was read, so a failed call leaves the caller's value as
    // it was.
    if (ok) {
        crc = value;
    }
    return ok;
}

bool SafeWriteFile(int rootFd, const std::string& rel, mode_t mode, const ContentProducer& produce) {
    if (!IsSafeRelativePath(rel, false)) {
        return false;
    }
    const std::string dir = PathDirName(rel) == rel ? "" : PathDirName(rel);
    const DirFd parent = OpenDirBeneath(rootFd, dir, true);
    if (!parent.valid()) {
        return false;
    }
    const std::string leaf = PathBaseName(rel);
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The leaf is cut to 64 bytes, so the temporary name has at most 81 bytes however long the
        // final name is.
        tmp = ".zrtmp-" + std::to_string(gen() % 1000000000ULL) + "-" + leaf.substr(0, 64);
        fd = openat(parent.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; other errors would come back with each
        // new name.
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return false;
    }
    // Only produce's own result counts here, so a producer has to return false when the sink does.
    bool ok = produce([fd](const uint8_t* data, size_t size) { return WriteAll(fd, data, size); });
    // Permission bits only: never set-user-id, set-group-id or sticky.
    ok = ok && fchmod(fd, mode & 0777) == 0;
    // close stands first so that it runs even after a failure, and an error it reports also stops
    // the rename.
    ok = (close(fd) == 0) && ok;
    // rename replaces a link at the final name by the file; it never follows it.
    if (ok && renameat(parent.get(), tmp.c_str(), parent.get(), leaf.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        unlinkat(parent.get(), tmp.c_str(), 0);
    }
    return ok;
}

bool SafeWriteBytes(int rootFd, const std::string& rel, const std::vector<uint8_t>& bytes, mode_t mode) {
    // Empty content never reaches the sink but still succeeds, which creates an empty file.
    return SafeWriteFile(rootFd, rel, mode,
                         [&bytes](const ChunkSink& sink) { return bytes.empty() || sink(bytes.data(), bytes.size()); });
}

}  // namespace zrl
