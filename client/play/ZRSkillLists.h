#pragma once
// The six skill lists the server's list messages keep: the player's and the
// hero's ordinary, joint (ids 100..111, the owner's job, at most four) and
// extra (kind not 0) skills. The lists hold pointers only: the player's
// records belong to the skill service's registration, the hero's to the
// action service's record pool.
#include <cstdint>
#include <vector>

struct MagicInfo;

using SkillList = std::vector<MagicInfo*>;

struct OwnerSkillLists {
    SkillList skills;  // kind 0, ascending id
    SkillList joint;   // kind 0, ids 100..111, ascending key order
    SkillList extra;   // kind not 0, arrival order
};

extern OwnerSkillLists g_PlayerSkillLists;
extern OwnerSkillLists g_HeroSkillLists;

constexpr int32_t kJointSkillFirst = 100;
constexpr int32_t kJointSkillLast = 111;
constexpr size_t kJointSkillMax = 4;

inline bool IsJointSkillId(int32_t id) { return id >= kJointSkillFirst && id <= kJointSkillLast; }

// The record fields by name.
int32_t SkillIdOf(const MagicInfo& info);
int32_t SkillKindOf(const MagicInfo& info);
int32_t SkillJobOf(const MagicInfo& info);
uint8_t SkillKeyOrderOf(const MagicInfo& info);

// The last record of the list with the id (and, with kind >= 0, that kind), or null.
MagicInfo* FindLastSkill(const SkillList& list, int32_t id, int32_t kind = -1);
