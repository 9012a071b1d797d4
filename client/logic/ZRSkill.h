#pragma once
// The player's skills: display names by level ("Config/SkillsName.json"), the
// learned skills by type (records of the action service's pool), the fixed id
// lists, last cast times, the special-attack ready flags, the inscription
// table, a queued cast, the per-level bar table, and the cast checks the spell
// code and automatic play ask.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZRService.h"

struct MagicInfo;
class ZRActorObject;
template <typename T>
class ObjectPool;

// One inscription of 1701034: the skill id and the two values that follow it.
struct SkillInscription {
    uint16_t wSkillId = 0;
    int32_t nValue1 = 0;
    int32_t nValue2 = 0;
};

class ZRSkill : public ZRService {
public:
    ZRSkill();
    ~ZRSkill() override;
    // The one service of the running program (the last one built).
    static ZRSkill* GetInstance();

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;

    // ---- display names ----
    // Reads m_strConfigName; false (old table kept) on a missing or bad file.
    bool LoadSkillNames();
    // Same from bytes already read (the loader and the fuzz target).
    bool LoadSkillNamesFromBytes(const char* data, size_t size);
    // The name shown at a level: the listed level itself, else the next lower
    // listed one; the plain name above or below every listed level.
    std::string GetSkillName(const std::string& name, int32_t level) const;
    // The learned type-0 skill whose shown name equals the text.
    MagicInfo* FindSkillByName(const std::string& text);

    // ---- learned skills ----
    static constexpr int32_t kKindCount = 3;
    // False (with the log line "技能type越界！") for a type outside 0..2.
    static bool IsValidSkillType(int32_t kind);
    // The pool the records come from and go back to (the action service's);
    // without one, removed records are only forgotten.
    void SetRecordPool(ObjectPool<MagicInfo>* pool) { m_pRecordPool = pool; }
    ObjectPool<MagicInfo>* RecordPool() const { return m_pRecordPool; }
    // Puts, replaces (the old record back to the pool) or, for null, removes a
    // learned skill; the automatic skills are rebuilt after a change.
    void SetSkill(int32_t kind, int32_t id, MagicInfo* record);
    // Every record back to the pool, the maps emptied, the automatic skills rebuilt.
    void ClearAllSkills();
    MagicInfo* FindSkillOfType(int32_t kind, int32_t id);
    // The type-0 lookup every caster uses.
    MagicInfo* FindSkill(int32_t id);
    // Every entry naming the record leaves the maps (the record is not released).
    void ForgetRecord(const MagicInfo* record);
    bool HoldsRecord(const MagicInfo* record) const;
    // List 0, 1 or 3; any other type logs "ZRSkill::GetAllSkill: 参数错误！" and
    // gives the empty list 2.
    const std::vector<int32_t>& GetAllSkill(int32_t type);
    // The skill pages' script modules are told to fill again.
    void RefreshPlayerSkillPage();
    void RefreshHeroSkillPage();

    // ---- cast checks ----
    // A skill governed by a lock option that is off (so it aims at the cursor).
    static bool IsMagicUnlocked(int32_t id);
    // Cast on the caster's own cell.
    static bool IsSelfCastSkill(int32_t id);
    bool IsSilentSkill(int32_t id) const { return m_setSilentSkills.count(id) != 0; }
    // Ids of 0 or less are ignored.
    void SetSilentSkill(int32_t id, bool on);
    // Whether automatic play may cast the learned skill at the target now.
    bool CanAutoCast(int32_t id, const ZRActorObject* target);
    // The mana a learned record costs (low 16 bits).
    static uint16_t ManaCost(const MagicInfo& record);
    // Casts skill 31 on the cell when it is learned; its record, else null.
    MagicInfo* CastShield(uint32_t time, int32_t x, int32_t y);

    // ---- tables ----
    static constexpr int32_t kLevelBarCount = 256;
    // Entry 0 is 0, entry L is L*L + 10 (filled at launch).
    static std::array<uint32_t, kLevelBarCount> s_aLevelBar;
    static void FillLevelBarTable();

    int32_t m_nCastDistance = 8;
    std::map<int32_t, SkillInscription> m_mapInscriptions;
    // Takes the inscription of the skill out (one request uses it).
    bool TakeInscription(int32_t id, SkillInscription& out);
    // One cast waiting for the player to be ready (x -1: none); written by the
    // skill keys and the automatic shield, cast by the game scene's frame.
    uint32_t m_dwQueuedCastTime = 0;
    int32_t m_nQueuedCastX = -1;
    int32_t m_nQueuedCastY = 0;
    int32_t m_nQueuedCastSkill = 0;
    bool m_bQueuedCastFlag = false;  // the queued cast went out
    void QueueCast(uint32_t now, int32_t x, int32_t y, int32_t skill) {
        m_dwQueuedCastTime = now;
        m_nQueuedCastX = x;
        m_nQueuedCastY = y;
        m_nQueuedCastSkill = skill;
        m_bQueuedCastFlag = false;
    }
    bool HasQueuedCast() const { return m_nQueuedCastX != -1; }
    std::string m_strConfigName;
    std::map<std::string, std::map<int32_t, std::string>> m_mapSkillNames;  // name -> level -> shown name
    std::vector<int32_t> m_vecSkillIds[4];
    std::map<int32_t, MagicInfo*> m_mapLearned[kKindCount];
    // Skill id -> clock time of its last cast (ms): the spell code writes and
    // reads it; the server's cooldown message sets it so that a cooldown the
    // server reports ends when the server says.
    std::unordered_map<int32_t, int32_t> m_mapLastCast;
    std::unordered_set<int32_t> m_setSilentSkills;

    // The player's internal-power level (3-28 once the server has told it).
    int32_t m_nIpLevel = 0;

private:
    void ReleaseRecord(MagicInfo* record);
    ObjectPool<MagicInfo>* m_pRecordPool = nullptr;
};
