#include "logic/ZRStatus.h"

#include "core/ZRTablePresence.h"

ZRStatus::ZRStatus() : ZRService(nullptr), m_strConfigName("Config/Status.xml") {}

ZRStatus::~ZRStatus() = default;

void ZRStatus::LoadStatusConfig() {
    const bool ok = CheckTablePresenceOnly("Config/Status.xml");
    m_bStatusConfigLoaded = ok;
}
