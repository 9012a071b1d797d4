#include "logic/ZRRelation.h"

#include <algorithm>

ZRRelation::ZRRelation() : ZRService(nullptr) {}

ZRRelation::~ZRRelation() = default;

uint8_t ZRRelation::GetNameColor(const std::string& name) const {
    for (const RelationRecord& e : m_entries) {
        if (e.kind == RelationKind::Black || e.name != name) continue;
        return e.colour < 8 ? e.colour : 0;
    }
    return 0;
}

void ZRRelation::FlagRelationShip(const std::string& name, uint8_t colour) {
    if (name.empty() || colour >= 8) return;
    for (RelationRecord& e : m_entries) {
        if (e.kind == RelationKind::Marked && e.name == name) {
            e.colour = colour;
            return;
        }
    }
    m_entries.push_back({name, RelationKind::Marked, colour});
}

void ZRRelation::UnFlagRelationShip(const std::string& name) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const RelationRecord& e) {
                                       return e.kind == RelationKind::Marked && e.name == name;
                                   }),
                    m_entries.end());
}
