#include "logic/ZRSkill.h"

#include <iterator>

#include "core/ZRText.h"
#include "settings/ValueSystem.h"

ZRSkill::ZRSkill() : ZRService(nullptr) {}

ZRSkill::~ZRSkill() = default;

void ZRSkill::SetQuietManaSkill(int32_t id, bool quiet) {
    if (quiet)
        m_quietManaSkills.insert(id);
    else
        m_quietManaSkills.erase(id);
}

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

bool ZRSkill::IsSpecialCastSkill(int32_t id) {
    switch (id) {
        case 8: case 18: case 21: case 24: case 27: case 31: case 41: case 48:
        case 50: case 55: case 68: case 73: case 77: case 78: case 118: return true;
        default: return false;
    }
}

bool ZRSkill::IsMagicLocked(int32_t id) {
    const char* option = nullptr;
    switch (id) {
        case 2: case 9: case 14: case 15: case 16: case 19: case 22:
        case 29: case 51: case 72: case 82: case 84: case 85: case 86: option = "CXX-技能-魔法锁定"; break;
        case 10: option = "CXX-技能-锁定疾光电影"; break;
        case 23: option = "CXX-技能-锁定爆裂火焰"; break;
        case 33: option = "CXX-技能-锁定冰咆哮"; break;
        case 58: option = "CXX-技能-锁定流星火雨"; break;
        default: return false;
    }
    ValueSystem* values = ValueSystem::GetInstance();
    return values && !values->GetBool(option, true);
}

PlayerSkillRecord* ZRSkill::FindLearnedSkill(int32_t owner, int32_t id) {
    if (owner != 0) return nullptr;
    return FindSkill(id);
}
