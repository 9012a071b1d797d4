/*
 * Loads a table's file just to learn whether it yields bytes; an empty file counts as missing.
 */
#include "core/ZRTablePresence.h"

#include "core/ZRFile.h"
#include "core/ZRLog.h"

bool CheckTablePresenceOnly(const std::string& file) {
    const bool found = !ZRFile::LoadZrc(file, true).empty();
    ZRLOG("TABLE", "%s: %s; presence only, the table is not parsed", file.c_str(), found ? "found" : "missing");
    return found;
}
