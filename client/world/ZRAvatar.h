#pragma once
// The avatar service, a child of the UI service.
#include "core/ZRService.h"

class ZRAvatar : public ZRService {
public:
    explicit ZRAvatar(ZRService* parent = nullptr);
    ~ZRAvatar() override;
};
