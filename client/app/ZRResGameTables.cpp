/*
 * Hands over staged tables read by the resource service and the actor configuration; without the
 * latter, its two reads log the step and return a default StagedTable.
 */
#include "app/ZRResGameTables.h"

#include "core/ZRLog.h"
#include "res/ZRRes.h"
#include "world/ZRActorConfig.h"

StagedTable ZRResGameTables::ReadPackageNumberTable() { return m_res.ReadEffectImageListAside(); }

StagedTable ZRResGameTables::ReadActionTable() {
    if (m_actors != nullptr) return m_actors->ReadActionsAside();
    ZRLOG("ZRLogic", "table step not bound: %s", "actions");
    return {};
}

StagedTable ZRResGameTables::ReadAvatarTable() {
    if (m_actors != nullptr) return m_actors->ReadAvatarsAside();
    ZRLOG("ZRLogic", "table step not bound: %s", "avatar");
    return {};
}
