#include "logic/ZRTitle.h"

#include "core/ZRFile.h"

ZRTitle::ZRTitle() : ZRService(nullptr) {}

ZRTitle::~ZRTitle() = default;

bool ZRTitle::LoadTitleConfig() {
    // Counts as loaded when the file yields bytes; the table's full reader
    // comes with the service's own rules.
    const bool ok = !ZRFile::LoadZrc("Config/Title.xml", true).empty();
    m_bTitleConfigLoaded = ok;
    return ok;
}
