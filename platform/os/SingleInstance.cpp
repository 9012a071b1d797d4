#include "os/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

std::mutex g_dirMutex;
std::string g_dirOverride;

bool ensurePrivateDir(const std::string& dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat: a symlink planted in /tmp by someone else must not redirect our locks.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return true;
}

// Bytes other than letters, digits, '_' and '-' are written as %XX, so the
// file name never contains '/', never is "." or "..", and two names never share a file.
std::string encodeName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out.size() > 200) {
        // Keep file names within the 255-byte limit; a 64-bit FNV-1a of the whole name keeps them distinct.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) {
            h ^= c;
            h *= 1099511628211ull;
        }
        char buf[24];
        std::snprintf(buf, sizeof buf, "~%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, 180) + buf;
    }
    return out;
}

}  // namespace

void NamedMutex::SetLockDirectory(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    g_dirOverride = dir;
    if (!g_dirOverride.empty() && g_dirOverride.back() != '/')
        g_dirOverride += '/';
}

std::string NamedMutex::GetLockDirectory()
{
    {
        std::lock_guard<std::mutex> lock(g_dirMutex);
        if (!g_dirOverride.empty())
            return g_dirOverride;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + (std::string(runtime).back() == '/' ? "" : "/") + "zr-locks/";
    return "/tmp/zr-locks-" + std::to_string(::getuid()) + "/";
}

std::string NamedMutex::LockFilePath(const std::string& name)
{
    return GetLockDirectory() + encodeName(name) + ".lock";
}

NamedMutex::~NamedMutex() { unlock(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_name(std::move(other.m_name))
{
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other) {
        unlock();
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

bool NamedMutex::tryLock(const std::string& name)
{
    unlock();
    if (name.empty())
        return false;
    std::string dir = GetLockDirectory();
    if (!ensurePrivateDir(dir.substr(0, dir.size() - 1)))
        return false;
    const std::string path = dir + encodeName(name) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // flock locks belong to the open file description, so a second NamedMutex
    // in this same process is refused as well, as with a named system mutex.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_name = name;
    return true;
}

void NamedMutex::unlock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    m_name.clear();
}
