#pragma once
// Status definitions.
#include <cstdint>

#include "core/ZRService.h"
#include <map>
#include <string>

class ZRStatus : public ZRService {
public:
    ZRStatus();
    ~ZRStatus() override;

    void LoadStatusConfig();  // "Config/Status.xml"

    std::string m_strConfigName;
    std::map<int32_t, std::string> m_mapStatus;
    std::map<int32_t, std::string> m_mapStatusIcon;
    bool m_bStatusConfigLoaded = false;
};
