#include "logic/ZRTitle.h"

#include "core/ZRTablePresence.h"

ZRTitle::ZRTitle() : ZRService(nullptr) {}

ZRTitle::~ZRTitle() = default;

bool ZRTitle::LoadTitleConfig() {
    const bool ok = CheckTablePresenceOnly("Config/Title.xml");
    m_bTitleConfigLoaded = ok;
    return ok;
}
