#include "logic/ZRTask.h"

#include "core/ZRFile.h"

ZRTask::ZRTask() : ZRService(nullptr) {}

ZRTask::~ZRTask() = default;

void ZRTask::LoadQuest() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/MapQuest.xml", true).empty();
    m_bQuestLoaded = ok;
}
