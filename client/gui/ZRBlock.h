#pragma once
// The Lua UI block service (core member 3): the registry of script UI modules.
#include "core/ZRService.h"

class ZRBlock : public ZRService {
public:
    explicit ZRBlock(ZRService* parent = nullptr);
    ~ZRBlock() override;
};
