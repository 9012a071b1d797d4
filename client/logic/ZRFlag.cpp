/*
 * Stateless bridge between the mark window and the relation data: a name and mark go out as script
 * events, and the window's page comes back as the colour to store.
 */
#include "logic/ZRFlag.h"

#include "logic/SocialHost.h"
#include "logic/ZRRelation.h"

ZRFlag::ZRFlag() : ZRService(nullptr) {}

ZRFlag::~ZRFlag() = default;

void ZRFlag::SetFlag(const std::string& name, uint8_t mark) {
    if (mark >= ZRRelation::kColourCount) mark = 0;
    SocialHost& host = GetSocialHost();
    host.DispatchUiLuaEvent("SetFlagName", name);
    host.DispatchUiLuaEvent("SetFlagControler", std::to_string(mark));
}

void ZRFlag::SetFlagToRelationship(ZRRelation& relation) {
    int32_t mark = GetSocialHost().GetFlagWindowPage();
    if (mark < 0 || mark >= ZRRelation::kColourCount) mark = 0;
    relation.FlagRelationShip(std::string(), mark);
}
