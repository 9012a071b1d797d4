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
