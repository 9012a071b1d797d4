#pragma once
// The gameplay-service container, itself the automatic-potion service. It is
// created by the program entry before the core block; its gameplay services are
// added as members as their subsystems arrive, destroyed in reverse order.
#include "core/ZRService.h"

class ZRProtection : public ZRService {
public:
    ZRProtection();
    ~ZRProtection() override;
};
