#include "scene/SingleInstanceLock.h"

#include <filesystem>

SingleInstanceLock::SingleInstanceLock(const std::string& base, int32_t limit) {
    const uint32_t count = static_cast<uint32_t>(limit);
    for (uint32_t n = 0; n < count; ++n) {
        const std::string name = base + std::to_string(n);
        auto mutex = std::make_unique<NamedMutex>();
        if (mutex->tryLock(name)) {
            m_bAllowed = true;
            m_pHandle = std::move(mutex);
            return;
        }
        // A name whose lock file is not there could not be created at all: no
        // further name can be either (the loop ends, allowed keeps its value).
        std::error_code ec;
        if (!std::filesystem::exists(NamedMutex::LockFilePath(name), ec)) return;
        m_bAllowed = false;
    }
}

SingleInstanceLock::~SingleInstanceLock() { close(); }

void SingleInstanceLock::close() {
    if (m_pHandle) m_pHandle->unlock();
    m_pHandle.reset();
}
