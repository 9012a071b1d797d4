#pragma once
// The actor configuration (actions and avatars), a child of the actor service.
#include "core/ZRService.h"

class ZRActorConfig : public ZRService {
public:
    explicit ZRActorConfig(ZRService* parent = nullptr);
    ~ZRActorConfig() override;
};
