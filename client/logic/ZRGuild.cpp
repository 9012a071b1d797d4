#include "logic/ZRGuild.h"

#include "core/ZRFile.h"

ZRGuild::ZRGuild() : ZRService(nullptr) {}

ZRGuild::~ZRGuild() = default;

void ZRGuild::LoadGuild() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/Guild.xml", true).empty();
    m_bGuildLoaded = ok;
}

void ZRGuild::_clear_war() {
    m_bInWar = 0;
    m_strWarDefender.clear();
    m_vecWarNames.clear();
}
