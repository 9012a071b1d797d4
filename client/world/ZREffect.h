#pragma once
// The spell-effect service (core member 7).
#include "core/ZRService.h"

class ZREffect : public ZRService {
public:
    explicit ZREffect(ZRService* parent = nullptr);
    ~ZREffect() override;
};
