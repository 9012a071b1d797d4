#pragma once
// The actor configuration (a child of the actor service): the human action
// timings of Config/Actions.xml and the looks of Config/Avatar.xml and
// Config/AvatarOther.xml, with monster looks built on first use.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ZRHash.h"
#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "res/AnimationConfig.h"

namespace tinyxml2 { class XMLElement; class XMLDocument; }


struct ActionTiming {
    int16_t start = 0;
    int16_t frame = 0;
    int16_t skip = 0;
    int16_t ftime = 0;
};

struct HumanActionSet {
    enum : size_t {
        kStand, kWalk, kRun, kRushLeft, kRushRight, kWarMode, kHit, kUnitHit, kHeavyHit, kBigHit,
        kFireHitReady, kSpell, kSitdown, kStruck, kDie, kRush2, kSmiteHit, kSmiteLongHit,
        kSmiteLongHit2, kSmiteLongHit3, kSmiteWideHit, kMagic113, kMagic114, kCount
    };
    static const char* const kNames[kCount];
    // Index of an element name (any letter case), -1 when not an action.
    static int IndexOf(const char* name);
    std::array<ActionTiming, kCount> timings{};
};

// Records of a bounded free list; every look record comes from here.
class AnimationConfigPool {
public:
    static constexpr int32_t kInitialLimit = 48000;
    ~AnimationConfigPool();
    // A record reset to the defaults with effect 0; null at the limit.
    AnimationConfig* Acquire();
    void Release(AnimationConfig* record);
    // Frees the records of the free list (the live count stays).
    void FreeUnused();
    int32_t GetLiveCount() const { return m_nLive; }
    int32_t GetLimit() const { return m_nLimit; }
    void SetLimit(int32_t limit) { m_nLimit = limit; }
    size_t GetFreeCount() const { return m_free.size(); }

private:
    std::vector<AnimationConfig*> m_free;
    int32_t m_nLive = 0;
    int32_t m_nLimit = kInitialLimit;
};

struct ActionSlots {
    enum : size_t {
        kStand, kWalk, kAttack, kSkill, kSkill1, kSkill2, kBeAttack, kDeath, kAppear, kDisappear, kSkeleton, kCount
    };
    static const char* const kTypeNames[kCount];
    // Index of a type name (any letter case), -1 when none matches.
    static int IndexOf(const char* type);
    std::array<AnimationConfig*, kCount> slots{};

    // Each record of `source` copied whole into a fresh pool record (a slot
    // whose record cannot be had stays empty).
    void CloneFrom(const ActionSlots& source, AnimationConfigPool& pool);
    void ReleaseAll(AnimationConfigPool& pool);
    // The record played for an action message, null when none.
    AnimationConfig* ForMessage(int32_t messageId) const;
};

struct AvatarConfig {
    int32_t id = 0;
    std::string desc;
    std::string snd;
    std::string snd_appear;
    int32_t draw_level = 0;
    bool move_slow = true;
    FnvMap<uint32_t, ActionSlots> actions{8};
    FnvMap<uint32_t, ActionSlots> effects{8};
    // The first direction each map received (the fallback for the others).
    std::optional<uint32_t> firstActionDir;
    std::optional<uint32_t> firstEffectDir;

    bool Load(int32_t lookId, const tinyxml2::XMLElement* element, AnimationConfigPool& pool);
    ActionSlots* GetActionConfig(uint32_t direction);
    ActionSlots* GetEffectSlots(uint32_t direction);
    void ReleaseAll(AnimationConfigPool& pool);
};

// Who must fetch their looks again after a reload (the scene's actors).
class ILookReloadTarget {
public:
    virtual ~ILookReloadTarget() = default;
    virtual void ReloadActorLooks() = 0;
};

class ZRActorConfig : public ZRService {
public:
    static constexpr int32_t kReloadPoolLimit = 80000;

    explicit ZRActorConfig(ZRService* parent = nullptr);
    ~ZRActorConfig() override;

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    void appWillTerminate() override;

    bool LoadActions();
    bool LoadAvatars();
    // The same two read on the game-table loader's thread: the action table is
    // built into a table of its own, the look files parsed into documents of
    // their own (the looks share the pool the main thread draws from, so they
    // are made from the documents when the returned step runs, on the main
    // thread). The Load forms above are these, installed at once.
    StagedTable ReadActionsAside() const;
    StagedTable ReadAvatarsAside() const;
    bool LoadAvatarFile(const std::string& path);
    // The same readers on bytes already in memory (the files' text).
    bool ParseActions(const char* text, size_t size);
    bool ParseAvatarFile(const std::string& path, const char* text, size_t size);
    void ClearAvatars();
    const HumanActionSet* FindHumanActions(const std::string& id) const;
    // The set itself: the spell interval shortens its shared "Spell" frame time.
    HumanActionSet* FindHumanActions(const std::string& id);
    AvatarConfig* GetAvatarConfig(uint32_t lookId);
    void AddAvatarEffect(uint32_t lookId, int32_t effectId, int32_t level);

    const std::vector<const ActionTiming*>& GetHumanAttackTimings() const { return m_humanAttackTimings; }
    const FnvMap<uint32_t, std::vector<std::pair<int32_t, int32_t>>>& GetExtraEffects() const { return m_extraEffects; }
    const FnvMap<uint32_t, AvatarConfig>& GetConfiguredLooks() const { return m_avatars; }
    const FnvMap<uint32_t, AvatarConfig>& GetGeneratedLooks() const { return m_generated; }
    AnimationConfigPool& GetPool() { return m_pool; }
    static void SetLookReloadTarget(ILookReloadTarget* target);

    // The sound base of a generated monster look.
    static int32_t MonsterSoundBase(uint32_t lookId);

private:
    using HumanActionTable = FnvMap<std::string, HumanActionSet>;
    static bool ParseActionsInto(const char* text, size_t size, HumanActionTable& actions);
    // Points the attack timings at the "Human" set of the table.
    void PointAttackTimings();
    // The looks of a parsed look file into the table; false (with the box) at
    // an id seen before.
    bool AddAvatars(const std::string& path, const tinyxml2::XMLDocument& doc);

    std::string m_strActionsFile = "Config/Actions.xml";
    FnvMap<std::string, HumanActionSet> m_humanActions{8};
    std::string m_strAvatarFile = "Config/Avatar.xml";
    std::string m_strAvatarOtherFile = "Config/AvatarOther.xml";
    FnvMap<uint32_t, AvatarConfig> m_avatars{8};
    FnvMap<uint32_t, AvatarConfig> m_generated{8};
    FnvMap<uint32_t, std::vector<std::pair<int32_t, int32_t>>> m_extraEffects{8};
    AnimationConfigPool m_pool;
    std::vector<const ActionTiming*> m_humanAttackTimings;
};
