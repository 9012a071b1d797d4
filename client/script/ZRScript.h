#pragma once
// The script service (core member 11): the Lua state and the game's script API.
#include "core/ZRService.h"

class ZRScript : public ZRService {
public:
    explicit ZRScript(ZRService* parent = nullptr);
    ~ZRScript() override;
};
