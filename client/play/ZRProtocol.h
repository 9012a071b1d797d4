#pragma once
// The player-action service (core member 15): attacks, spells, items, chat commands.
#include "core/ZRService.h"

class ZRProtocol : public ZRService {
public:
    explicit ZRProtocol(ZRService* parent = nullptr);
    ~ZRProtocol() override;
};
