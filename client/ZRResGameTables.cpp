/*
 * Passes the package-number request on to the resource service; the action and avatar steps log
 * and report failure.
 */
#include "ZRResGameTables.h"

#include "core/ZRLog.h"
#include "res/ZRRes.h"

bool ZRResGameTables::LoadPackageNumberTable() { return m_res.LoadEffectImageList(); }

bool ZRResGameTables::LoadActionTable() {
    ZRLOG("ZRLogic", "table step not bound: %s", "actions");
    return false;
}

bool ZRResGameTables::LoadAvatarTable() {
    ZRLOG("ZRLogic", "table step not bound: %s", "avatar");
    return false;
}
