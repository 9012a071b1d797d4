#include "logic/ZRSkill.h"

#include <iterator>

#include "core/ZRText.h"

ZRSkill::ZRSkill() : ZRService(nullptr) {}

ZRSkill::~ZRSkill() = default;

PlayerSkillRecord* ZRSkill::FindSkill(int32_t id) {
    for (PlayerSkillRecord& s : m_skills) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

PlayerSkillRecord* ZRSkill::FindSkillByName(const std::string& text) {
    for (PlayerSkillRecord& s : m_skills) {
        if (GbkToUtf8(s.name) == text) return &s;
    }
    return nullptr;
}

std::string ZRSkill::GetSkillName(const std::string& name, int32_t level) const {
    const auto it = m_mapSkillNames.find(name);
    if (it == m_mapSkillNames.end() || it->second.empty()) return name;
    auto lv = it->second.upper_bound(level);  // first entry above the level
    if (lv == it->second.begin()) return name;
    return std::prev(lv)->second;
}
