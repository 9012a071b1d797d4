#pragma once
// The player-action service (core member 15): attacks, spells, items, chat commands.
#include "core/ZRService.h"
#include "world/ZRMagicRecords.h"

class ZRProtocol : public ZRService {
public:
    explicit ZRProtocol(ZRService* parent = nullptr);
    ~ZRProtocol() override;

    // The player's spell requests awaiting the server (the actors' table).
    ZRMagicRecords m_MagicRecords;
};
