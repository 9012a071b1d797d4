#include "logic/ZRStatus.h"

#include "core/ZRFile.h"

ZRStatus::ZRStatus() : ZRService(nullptr), m_strConfigName("Config/Status.xml") {}

ZRStatus::~ZRStatus() = default;

void ZRStatus::LoadStatusConfig() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/Status.xml", true).empty();
    m_bStatusConfigLoaded = ok;
}
