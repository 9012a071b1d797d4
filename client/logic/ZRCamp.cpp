#include "logic/ZRCamp.h"

#include "core/ZRFile.h"

ZRCamp::ZRCamp() : ZRService(nullptr), m_strConfigName("Config/Camp.xml") {}

ZRCamp::~ZRCamp() = default;

void ZRCamp::LoadCamp() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/Camp.xml", true).empty();
    m_bCampLoaded = ok;
}
