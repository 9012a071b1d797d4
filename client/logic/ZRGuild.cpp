#include "logic/ZRGuild.h"

#include "core/ZRTablePresence.h"

ZRGuild::ZRGuild() : ZRService(nullptr) {}

ZRGuild::~ZRGuild() = default;

void ZRGuild::LoadGuild() {
    const bool ok = CheckTablePresenceOnly("Config/Guild.xml");
    m_bGuildLoaded = ok;
}

void ZRGuild::_clear_war() {
    m_bInWar = 0;
    m_strWarDefender.clear();
    m_vecWarNames.clear();
}
