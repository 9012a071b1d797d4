#pragma once
// The resources service (core member 5): resource packs, file index and image packages.
#include "core/ZRService.h"

class ZRRes : public ZRService {
public:
    explicit ZRRes(ZRService* parent = nullptr);
    ~ZRRes() override;
};
