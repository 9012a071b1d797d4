#include "app/ZRResGameTables.h"

#include "core/ZRLog.h"
#include "res/ZRRes.h"
#include "world/ZRActorConfig.h"

bool ZRResGameTables::LoadPackageNumberTable() { return m_res.LoadEffectImageList(); }

bool ZRResGameTables::LoadActionTable() {
    if (m_actors != nullptr) return m_actors->LoadActions();
    ZRLOG("ZRLogic", "table step not bound: %s", "actions");
    return false;
}

bool ZRResGameTables::LoadAvatarTable() {
    if (m_actors != nullptr) return m_actors->LoadAvatars();
    ZRLOG("ZRLogic", "table step not bound: %s", "avatar");
    return false;
}
