#pragma once
// The single-instance rule: the first free name of base + "0", base + "1", ...
// below the limit is taken and held for the rest of the run.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ZREngine.h"
#include "os/SingleInstance.h"

class SingleInstanceLock : public ZRSingleInstanceRecord {
public:
    // The limit is compared unsigned: 0 tries nothing (allowed), a negative value
    // lets every instance take the next free name.
    SingleInstanceLock(const std::string& base, int32_t limit);
    ~SingleInstanceLock() override;
    void close() override;

    bool IsAllowed() const { return m_bAllowed; }
    // The name held, empty when none.
    std::string HeldName() const { return m_pHandle ? m_pHandle->name() : std::string(); }

private:
    std::unique_ptr<NamedMutex> m_pHandle;
    bool m_bAllowed = true;
};
