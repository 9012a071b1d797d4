#pragma once
// The mall.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRMall : public ZRService {
public:
    ZRMall();
    ~ZRMall() override;

    std::string m_strName;  // "Mall"
    bool m_bFirstOpen = true;
    bool m_bNeedRefresh = true;
};
