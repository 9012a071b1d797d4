// Clients a test starts keep their single-instance locks in the test's own
// folder while this object lives, so clients of other tests (or of other
// checkouts on the same machine) running at the same time do not count.
#pragma once

#include <string>

#include "os/SingleInstance.h"

namespace zrtest {

class ScopedLockDirectory {
public:
    explicit ScopedLockDirectory(const std::string& dir) { NamedMutex::SetLockDirectory(dir); }
    ~ScopedLockDirectory() { NamedMutex::SetLockDirectory(""); }
    ScopedLockDirectory(const ScopedLockDirectory&) = delete;
    ScopedLockDirectory& operator=(const ScopedLockDirectory&) = delete;
};

}  // namespace zrtest
