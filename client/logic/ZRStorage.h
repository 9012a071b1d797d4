#pragma once
// The warehouse.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRStorage : public ZRService {
public:
    ZRStorage();
    ~ZRStorage() override;

    // The pages the player has opened (the storage refresh reads it).
    void SetStorageMaxPage(int32_t count) { m_nMaxPage = count; }
    int32_t GetStorageMaxPage() const { return m_nMaxPage; }
    int32_t m_nMaxPage = 0;

    ZRItemRecordArr m_pages[3];  // "仓库格子", 50 slots each

    // The open-storage order's walk-away flag: the window records its anchor.
    bool m_bWalkAway = false;
    // The password the storage is opened with (memory only, never logged) and
    // the one the password box submits.
    std::string m_strSavedPassword;
    std::string m_strPassword;
};
