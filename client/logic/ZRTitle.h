#pragma once
// Titles.
#include <cstdint>

#include "core/ZRService.h"

class ZRTitle : public ZRService {
public:
    ZRTitle();
    ~ZRTitle() override;

    bool LoadTitleConfig();  // "Config/Title.xml"

    bool m_bTitleConfigLoaded = false;
};
