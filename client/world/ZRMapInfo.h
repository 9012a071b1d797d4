#pragma once
// The world-map window service, a member of the gameplay container.
#include "core/ZRService.h"

class ZRMapInfo : public ZRService {
public:
    ZRMapInfo();
    ~ZRMapInfo() override;
};
