#pragma once
// Social.
#include <cstdint>

#include "core/ZRService.h"

class ZRSocial : public ZRService {
public:
    ZRSocial();
    ~ZRSocial() override;
};
