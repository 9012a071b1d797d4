#pragma once
// The actor service (core member 8); holds the actor configuration as a member
// whose parent is this service.
#include "core/ZRService.h"
#include "world/ZRActorConfig.h"

class ZRActor : public ZRService {
public:
    explicit ZRActor(ZRService* parent = nullptr);
    ~ZRActor() override;

    ZRActorConfig& GetConfig() { return m_actorConfig; }

private:
    ZRActorConfig m_actorConfig;
};
