#include "logic/ZRSkill.h"

#include <cstring>
#include <iterator>

#include <fmt/format.h>

#include "core/ObjectPool.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "messages/Records.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"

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

bool ZRSkill::IsValidSkillType(int32_t kind) {
    if (kind >= 0 && kind < kKindCount) return true;
    cocos2d::log("技能type越界！");
    return false;
}

void ZRSkill::RegisterSkill(int32_t kind, int32_t id, MagicInfo* record) {
    if (!IsValidSkillType(kind)) return;
    auto& map = m_mapLearned[kind];
    const auto it = map.find(uint16_t(id));
    if (it != map.end()) {
        if (it->second == record) return;
        if (m_pRecordPool != nullptr) m_pRecordPool->Release(it->second);
        map.erase(it);
    }
    if (record != nullptr) map[uint16_t(id)] = record;
    if (kind == 0) RebuildPlainList();
}

MagicInfo* ZRSkill::FindSkillOfType(int32_t kind, int32_t id) {
    if (!IsValidSkillType(kind)) return nullptr;
    const auto it = m_mapLearned[kind].find(uint16_t(id));
    return it != m_mapLearned[kind].end() ? it->second : nullptr;
}

MagicInfo* ZRSkill::TakeSkill(int32_t kind, int32_t id) {
    if (!IsValidSkillType(kind)) return nullptr;
    const auto it = m_mapLearned[kind].find(uint16_t(id));
    if (it == m_mapLearned[kind].end()) return nullptr;
    MagicInfo* record = it->second;
    m_mapLearned[kind].erase(it);
    if (kind == 0) RebuildPlainList();
    return record;
}

void ZRSkill::ForgetRecord(const MagicInfo* record) {
    bool plain = false;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        auto& map = m_mapLearned[kind];
        for (auto it = map.begin(); it != map.end();) {
            if (it->second == record) {
                it = map.erase(it);
                plain = plain || kind == 0;
            } else {
                ++it;
            }
        }
    }
    if (plain) RebuildPlainList();
}

bool ZRSkill::HoldsRecord(const MagicInfo* record) const {
    for (const auto& map : m_mapLearned)
        for (const auto& entry : map)
            if (entry.second == record) return true;
    return false;
}

void ZRSkill::ClearSkills() {
    for (auto& map : m_mapLearned) {
        if (m_pRecordPool != nullptr)
            for (auto& entry : map) m_pRecordPool->Release(entry.second);
        map.clear();
    }
    RebuildPlainList();
}

void ZRSkill::RebuildPlainList() {
    // Practice marks are not part of the server's record; they survive a rebuild.
    std::map<uint16_t, uint16_t> marks;
    for (const PlayerSkillRecord& s : m_skills) marks[s.id] = s.practiceMark;
    m_skills.clear();
    for (const auto& [id, info] : m_mapLearned[0]) {
        PlayerSkillRecord plain;
        plain.id = id;
        plain.level = info->m_byValue1;
        plain.name.assign(info->m_config.m_szName, strnlen(info->m_config.m_szName, sizeof(info->m_config.m_szName)));
        const auto mark = marks.find(id);
        if (mark != marks.end()) plain.practiceMark = mark->second;
        m_skills.push_back(std::move(plain));
    }
}

namespace {
void RefreshPage(const char* cellFormat, const char* pageBlock) {
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr) return;
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t perPage = values != nullptr ? values->GetInt("LUA-技能每页数量") : 0;
    for (int32_t i = 0; i < perPage; ++i) block->TriggerUpdateCxx(fmt::format(fmt::runtime(cellFormat), i));
    block->TriggerUpdateCxx(pageBlock);
}
}  // namespace

void ZRSkill::RefreshPlayerSkillPage() { RefreshPage("角色/技能格子{}", "角色/技能页码"); }

void ZRSkill::RefreshHeroSkillPage() { RefreshPage("英雄/技能格子{}", "英雄/技能页码"); }
