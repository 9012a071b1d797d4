#pragma once
// The six skill lists the server's list messages keep: the player's and the
// hero's ordinary, joint (ids 100..111, the owner's job, at most four) and
// extra (kind not 0) skills. The lists hold pointers only: the player's
// records belong to the skill service's registration, the hero's to the
// action service's record pool.
#include <cstdint>
#include <optional>
#include <string>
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
// The casting fields (byte 0 level, byte 1 magic type, the definition's
// cooldown, has-effect word, effect id, cast delay, base and growing MP cost
// and the level divisor); the name in UTF-8.
int32_t SkillLevelOf(const MagicInfo& info);
int32_t SkillMagicTypeOf(const MagicInfo& info);
std::string SkillNameOf(const MagicInfo& info);
int32_t SkillCooldownOf(const MagicInfo& info);
int32_t SkillHasEffectOf(const MagicInfo& info);
int32_t SkillEffectIdOf(const MagicInfo& info);
int32_t SkillCastDelayOf(const MagicInfo& info);
int32_t SkillBaseManaOf(const MagicInfo& info);
int32_t SkillManaGrowthOf(const MagicInfo& info);
int32_t SkillMaxLevelOf(const MagicInfo& info);
// growth / (divisor + 1) x (level + 1), rounded half away from zero, plus the base.
int32_t SkillManaCost(const MagicInfo& info);

// The last record of the list with the id (and, when a kind is given, exactly that kind:
// a negative kind is a kind like any other), or null.
MagicInfo* FindLastSkill(const SkillList& list, int32_t id, std::optional<int32_t> kind = std::nullopt);
