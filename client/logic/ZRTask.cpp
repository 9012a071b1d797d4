#include "logic/ZRTask.h"

#include "core/ZRTablePresence.h"

ZRTask::ZRTask() : ZRService(nullptr) {}

ZRTask::~ZRTask() = default;

void ZRTask::LoadQuest() {
    const bool ok = CheckTablePresenceOnly("Config/MapQuest.xml");
    m_bQuestLoaded = ok;
}
