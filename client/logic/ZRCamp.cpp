#include "logic/ZRCamp.h"

#include "core/ZRTablePresence.h"

ZRCamp::ZRCamp() : ZRService(nullptr), m_strConfigName("Config/Camp.xml") {}

ZRCamp::~ZRCamp() = default;

void ZRCamp::LoadCamp() {
    const bool ok = CheckTablePresenceOnly("Config/Camp.xml");
    m_bCampLoaded = ok;
}
