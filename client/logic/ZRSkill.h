#pragma once
// The player's skills.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ZRService.h"

struct MagicInfo;
template <typename T>
class ObjectPool;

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

    // Cast on the caster's own cell, keeping its facing: 8, 18, 21, 24, 27,
    // 31, 41, 48, 50, 55, 68, 73, 77, 78, 118.
    static bool IsSpecialCastSkill(int32_t id);
    // A skill governed by a lock option that is off, so it aims at the cursor:
    // the magic-lock set (2, 9, 14, 15, 16, 19, 22, 29, 51, 72, 82, 84, 85,
    // 86) under "CXX-技能-魔法锁定", and 10, 23, 33, 58 under their own options.
    static bool IsMagicLocked(int32_t id);
    // The learned skill of an owner (0 the player; the hero keeps none here).
    PlayerSkillRecord* FindLearnedSkill(int32_t owner, int32_t id);

    // A skill whose "too little mana" message is kept quiet (on) or shown (off).
    void SetQuietManaSkill(int32_t id, bool quiet);
    bool IsQuietManaSkill(int32_t id) const { return m_quietManaSkills.count(id) != 0; }

    // ---- the player's learned skills by kind (0..2) and id ----
    static constexpr int32_t kKindCount = 3;
    // False (with the log line "技能type越界！") for a kind outside 0..2.
    static bool IsValidSkillType(int32_t kind);
    // The pool the registered records come from and go back to (the action
    // service's); without one, removed records are only forgotten.
    void SetRecordPool(ObjectPool<MagicInfo>* pool) { m_pRecordPool = pool; }
    ObjectPool<MagicInfo>* RecordPool() const { return m_pRecordPool; }
    // Registers `record` under (kind, id), or removes the entry for null; a
    // replaced or removed record goes back to the pool. A bad kind stores nothing.
    void RegisterSkill(int32_t kind, int32_t id, MagicInfo* record);
    MagicInfo* FindSkillOfType(int32_t kind, int32_t id);
    // The entry leaves the map; its record is handed to the caller, not the pool.
    MagicInfo* TakeSkill(int32_t kind, int32_t id);
    // Every entry naming the record leaves the maps (the record is not released).
    void ForgetRecord(const MagicInfo* record);
    bool HoldsRecord(const MagicInfo* record) const;
    // Every registered record back to the pool, the maps emptied.
    void ClearSkills();
    // The skill pages' script modules are told to fill again.
    void RefreshPlayerSkillPage();
    void RefreshHeroSkillPage();
    std::map<uint16_t, MagicInfo*> m_mapLearned[kKindCount];

    // The kind-0 registrations as plain entries, ascending by id.
    std::vector<PlayerSkillRecord> m_skills;
    std::set<int32_t> m_quietManaSkills;
    // The player's internal-power level (3-28 once the server has told it).
    int32_t m_nIpLevel = 0;
    std::map<std::string, std::map<int32_t, std::string>> m_mapSkillNames;  // name -> level -> display name
    // The server's cooldowns by skill id: total and remaining ms (never below
    // 0), and the start time (remaining + now - total, as sent).
    struct Cooldown {
        int32_t total = 0;
        int32_t remaining = 0;
    };
    std::map<uint16_t, Cooldown> m_mapCooldowns;
    std::map<uint16_t, int64_t> m_mapCooldownStart;

    // The plain entries again from the kind-0 records (after a record changed).
    void RebuildPlainList();

private:
    ObjectPool<MagicInfo>* m_pRecordPool = nullptr;
};
