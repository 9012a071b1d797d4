// Named single-instance lock (the stand-in for a named system mutex).
// A name is held by at most one NamedMutex at a time across all processes of
// the user: the lock is an flock() on a lock file, so it is released by the
// kernel when the holder exits or crashes.
#pragma once

#include <string>

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Takes the lock for `name` without waiting. False when another holder
    // (this or another process) has it, the name is empty, or the lock file
    // cannot be opened. A NamedMutex already holding a lock releases it first.
    // Any byte may appear in the name: it is encoded into a safe file name, so
    // names from configuration files never reach outside the lock folder.
    bool tryLock(const std::string& name);
    // Releases the lock (no-op when not held). The lock file is left in place.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    const std::string& name() const { return m_name; }

    // Folder of the lock files: $XDG_RUNTIME_DIR/zr-locks/ when that variable
    // names a folder, else /tmp/zr-locks-<uid>/ (created 0700, must be ours).
    // SetLockDirectory overrides it (tests); an empty text restores the default.
    static void SetLockDirectory(const std::string& dir);
    static std::string GetLockDirectory();
    // The lock file used for `name` (for diagnostics and tests).
    static std::string LockFilePath(const std::string& name);

private:
    int m_fd = -1;
    std::string m_name;
};
