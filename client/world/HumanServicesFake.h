#pragma once
// The player actor's services for tests and tools: the absent services' "not
// there" answers, while the spell effects and sounds do the same shared work as
// the program's services. The base every test host derives from.
#include "world/HumanServicesAbsent.h"

class HumanServicesFake : public HumanServicesAbsent {
public:
    bool PlayMagicAhead(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                        uint64_t actorId) override {
        return PlayMagicAheadEffect(now, magicId, levelKey, cellX, cellY, actorId);
    }
    bool PlaySkillEffectToward(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from, int32_t targetX,
                               int32_t targetY, uint64_t targetId) override {
        return PlaySkillEffectFrom(now, effectId, levelByte, from, targetX, targetY, targetId);
    }
    void FireSpell(uint32_t, int32_t effectId, int32_t secondEffectId, uint8_t levelByte, ZRActorObject*,
                   uint64_t sourceId, uint64_t targetId, int32_t targetX, int32_t targetY, int32_t dir) override {
        FireSpellEffect(effectId, secondEffectId, levelByte, sourceId, targetId, targetX, targetY, dir);
    }
    void PlaySoundById(int32_t id) override { PlayEngineSoundById(id); }
    void PlaySoundFile(const std::string& name) override { PlayEngineSoundFile(name); }
};
