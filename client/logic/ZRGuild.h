#pragma once
// The guild.
#include <cstdint>

#include "core/ZRService.h"

class ZRGuild : public ZRService {
public:
    ZRGuild();
    ~ZRGuild() override;

    void LoadGuild();  // "Config/Guild.xml"

    bool m_bGuildLoaded = false;
};
