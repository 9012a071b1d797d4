#pragma once
// Camps.
#include <cstdint>

#include "core/ZRService.h"
#include <map>
#include <string>

class ZRCamp : public ZRService {
public:
    ZRCamp();
    ~ZRCamp() override;

    void LoadCamp();  // "Config/Camp.xml"

    std::string m_strConfigName;
    std::map<int32_t, std::string> m_mapCamps;
    bool m_bCampLoaded = false;
};
