/*
 * Holds the pointer to the installed services object, and does the effect, sound and clock work
 * that such objects can forward to. The effect functions fetch the effect service from
 * ZRActorObject at each call and check HasEffect before they play, so an absent service or
 * definition ends the call quietly. The installed pointer is only stored here, not owned: the
 * object must outlive its use, and whoever destroys it has to set another one or null first.
 */
#include "world/IHumanServices.h"

#include "core/ZRMissingHost.h"
#include "world/HumanServicesAbsent.h"

#include "core/ZREngine.h"
#include "core/ZRDirection.h"
#include "res/ZRRes.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
IHumanServices* s_services = nullptr;
}  // namespace

// The spell effects go to the effect service the actors use.
bool PlayMagicAheadEffect(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                          uint64_t actorId) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects || !effects->HasEffect(magicId)) return false;
    return effects->PlayStageAt(nullptr, now, magicId, 3, levelKey, cellX, cellY, actorId) != nullptr;
}
bool PlaySkillEffectFrom(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from, int32_t targetX,
                         int32_t targetY, uint64_t targetId) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects || !from || !effects->HasEffect(effectId)) return false;
    // The start stage's result is ignored, so true means that the definition exists and both calls
    // were made, not that a picture started. PlayMagicAheadEffect, in contrast, reports whether
    // its stage started.
    effects->PlayStageAt(nullptr, now, effectId, 0, levelByte, from->m_nCellX, from->m_nCellY, from->m_nObjectId);
    effects->PlaySkillEffect(effectId, levelByte, from->m_nObjectId, targetId, targetX, targetY, from->m_nDir);
    return true;
}
void FireSpellEffect(int32_t effectId, int32_t secondEffectId, uint8_t levelByte, uint64_t sourceId,
                     uint64_t targetId, int32_t targetX, int32_t targetY, int32_t dir) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects) return;
    // The second id wins only when both definitions exist. With the second alone present, id falls
    // back to effectId, the next check fails and nothing plays.
    const int32_t id = effects->HasEffect(secondEffectId) && effects->HasEffect(effectId) ? secondEffectId : effectId;
    if (!effects->HasEffect(id)) return;
    effects->PlaySkillEffect(id, levelByte, sourceId, targetId, targetX, targetY, dir);
}
void PlayEngineSoundById(int32_t id) {
    if (ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr) res->m_sound.PlaySoundById(id);
}
void PlayEngineSoundFile(const std::string& name) {
    if (ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr) res->m_sound.PlayEffect(name, 1);
}

int64_t g_nServerTimeOffset = 0;
bool g_bServerTimeOffsetKnown = false;

int64_t ServerTimeMsNow() {
    // The flag decides, not the value, since an offset of 0 is a valid one.
    if (g_bServerTimeOffsetKnown) return GetSystemTicks(true) + g_nServerTimeOffset;
    IWorldHost* host = GetWorldHost();
    return host ? static_cast<int64_t>(host->GetServerTime()) : GetSystemTicks(true);
}

void SetHumanServices(IHumanServices* services) { s_services = services; }
IHumanServices* InstalledHumanServices() { return s_services; }
IHumanServices& GetHumanServices() {
    return ZRHostOrAbsent<HumanServicesAbsent>(s_services, "ZRATHuman", "IHumanServices");
}
