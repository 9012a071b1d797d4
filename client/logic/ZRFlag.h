#pragma once
// The player-mark window "玩家标记": it shows the name and mark of a relation
// entry, and its confirmation marks the selected player with the chosen colour.
#include <cstdint>
#include <string>

#include "core/ZRService.h"

class ZRRelation;

class ZRFlag : public ZRService {
public:
    ZRFlag();
    ~ZRFlag() override;

    // "SetFlagName" with the name, then "SetFlagControler" with the mark (8 or
    // more: 0) to the toolkit's script event hook.
    static void SetFlag(const std::string& name, uint8_t mark);
    // Marks the relation service's selected player with the window's chosen
    // colour (0 when the window is not shown, has no controller or the page is
    // outside 0-7).
    static void SetFlagToRelationship(ZRRelation& relation);
};
