#pragma once
// Social.
#include <cstdint>

#include "core/ZRService.h"

class ZRSocial : public ZRService {
public:
    ZRSocial();
    ~ZRSocial() override;

    // The social window's second controller: there is none, always 0.
    int32_t GetController2() const { return 0; }
};
