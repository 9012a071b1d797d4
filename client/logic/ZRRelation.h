#pragma once
// Relations: friends, names marked with a colour, and the blacklist.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

enum class RelationKind : uint8_t { Friend = 0, Marked = 1, Black = 2 };

// One name of the friend, marked and black lists (the wire entry is RelationEntry).
struct RelationRecord {
    std::string name;
    RelationKind kind = RelationKind::Friend;
    uint8_t colour = 0;  // colour index below 8
};

class ZRRelation : public ZRService {
public:
    ZRRelation();
    ~ZRRelation() override;

    // The colour of the name in the friend and marked lists (blacklist entries
    // skipped); 0 when absent.
    uint8_t GetNameColor(const std::string& name) const;
    // Marks a name with a colour (below 8; others are refused).
    void FlagRelationShip(const std::string& name, uint8_t colour);
    void UnFlagRelationShip(const std::string& name);

    std::vector<RelationRecord> m_entries;
};
