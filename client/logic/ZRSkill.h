#pragma once
// The player's skills.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"

struct PlayerSkillRecord {
    uint16_t id = 0;
    int32_t level = 0;
    std::string name;           // as the server sent it (GB18030)
    uint16_t practiceMark = 0;  // non-zero: may be practised automatically
};

class ZRSkill : public ZRService {
public:
    ZRSkill();
    ~ZRSkill() override;

    PlayerSkillRecord* FindSkill(int32_t id);
    // By the displayed (UTF-8) name.
    PlayerSkillRecord* FindSkillByName(const std::string& text);
    // The display name at a level: the entry for that level or the nearest lower
    // one, else the given name.
    std::string GetSkillName(const std::string& name, int32_t level) const;

    std::vector<PlayerSkillRecord> m_skills;
    std::map<std::string, std::map<int32_t, std::string>> m_mapSkillNames;  // name -> level -> display name
};
