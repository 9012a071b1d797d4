#include "world/IHumanServices.h"

#include "core/ZREngine.h"
#include "core/ZRDirection.h"
#include "res/ZRRes.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
IHumanServices s_neutral;
IHumanServices* s_services = nullptr;
}  // namespace

bool IHumanServices::GetLookImage(int32_t, int32_t, int32_t, LayerImage&) { return false; }
void IHumanServices::GetLookImagePair(int32_t, int32_t, int32_t, LayerImage&, LayerImage&) {}
bool IHumanServices::GetLookEffectImage(int32_t, int32_t, int32_t, LayerImage&) { return false; }
bool IHumanServices::GetEquipHides(int32_t, bool& hidesHair, bool& hidesWeapon) {
    hidesHair = false;
    hidesWeapon = false;
    return false;
}
bool IHumanServices::CanSendAction(uint32_t) { return true; }
bool IHumanServices::HasPendingSpellRequest(uint64_t) { return false; }
void IHumanServices::ClearPendingSkillKey() {}
bool IHumanServices::IsWalkingAfterMouse() { return false; }
bool IHumanServices::HasAutoMoveTarget() { return false; }
void IHumanServices::UseItem(int32_t) {}
void IHumanServices::HeroUseItem(int32_t) {}
void IHumanServices::MarkAttrDirty(bool) {}
bool IHumanServices::IsHeroEnabled() { return false; }
int32_t IHumanServices::GetInternalPowerMax(int32_t) { return 0; }
void IHumanServices::SendQueryName(uint64_t, int32_t, int32_t) {}
bool IHumanServices::IsGlobalHealthNumberOn() { return false; }
int32_t IHumanServices::GetRelationColor(const std::string&) { return 0; }
bool IHumanServices::IsEnemyName(const std::string&) { return false; }
GuildView IHumanServices::GetGuildView() { return {}; }
bool IHumanServices::IsAlliance(const std::string&) { return false; }
bool IHumanServices::IsInWarArea(const std::string&, int32_t, int32_t) { return false; }
std::string IHumanServices::GetInfoWindowPlayerName() { return {}; }
bool IHumanServices::TriggerCustom(const std::string&, const std::string&) { return false; }
bool IHumanServices::GetTitleTemplate(int32_t, TitleTemplate&) { return false; }
bool IHumanServices::FindTitle(uint32_t, TitleRecord&) { return false; }
int32_t IHumanServices::FindWornBelow(bool, double, std::string&) { return -1; }
int32_t IHumanServices::FindBagIndexByName(const std::string&) { return -1; }
int32_t IHumanServices::FindFirstRepairItem() { return -1; }
int32_t IHumanServices::FindHeroBagIndexByName(const std::string&) { return -1; }
int32_t IHumanServices::FindHeroRepairItem() { return -1; }
// The spell effects go to the effect service the actors use.
bool IHumanServices::PlayMagicAhead(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                                    uint64_t actorId) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects || !effects->HasEffect(magicId)) return false;
    return effects->PlayStageAt(nullptr, now, magicId, 3, levelKey, cellX, cellY, actorId) != nullptr;
}
bool IHumanServices::PlaySkillEffectToward(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from,
                                           int32_t targetX, int32_t targetY, uint64_t targetId) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects || !from || !effects->HasEffect(effectId)) return false;
    effects->PlayStageAt(nullptr, now, effectId, 0, levelByte, from->m_nCellX, from->m_nCellY, from->m_nObjectId);
    effects->PlaySkillEffect(effectId, levelByte, from->m_nObjectId, targetId, targetX, targetY, from->m_nDir);
    return true;
}
void IHumanServices::FireSpell(uint32_t, int32_t effectId, int32_t secondEffectId, uint8_t levelByte,
                               ZRActorObject*, uint64_t sourceId, uint64_t targetId, int32_t targetX, int32_t targetY,
                               int32_t dir) {
    IActorEffects* effects = ZRActorObject::GetEffects();
    if (!effects) return;
    const int32_t id = effects->HasEffect(secondEffectId) && effects->HasEffect(effectId) ? secondEffectId : effectId;
    if (!effects->HasEffect(id)) return;
    effects->PlaySkillEffect(id, levelByte, sourceId, targetId, targetX, targetY, dir);
}
bool IHumanServices::GetStageFrame(int32_t, int32_t, int32_t, int32_t, int32_t, LayerImage&) { return false; }
bool IHumanServices::GetEventImage(int32_t, int32_t, LayerImage&) { return false; }
bool IHumanServices::DrawStatusFrame(uint32_t, int32_t, int32_t, int32_t, int32_t, ZRActorObject*, int32_t, int32_t,
                                     LayerImage&) {
    return false;
}
void IHumanServices::BumpMapEvent(int32_t, int32_t, int32_t) {}
void IHumanServices::PlaySoundById(int32_t id) {
    if (ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr) res->m_sound.PlaySoundById(id);
}
void IHumanServices::PlaySoundFile(const std::string& name) {
    if (ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr) res->m_sound.PlayEffect(name, 1);
}
ShowMsgEntry* IHumanServices::AcquireShowMsgSlot(int32_t, int32_t) { return nullptr; }
int64_t m_nServerTimeOffset = 0;
bool m_bServerTimeOffsetKnown = false;

int64_t IHumanServices::GetServerTimeMs() {
    if (m_bServerTimeOffsetKnown) return GetSystemTicks(true) + m_nServerTimeOffset;
    IWorldHost* host = GetWorldHost();
    return host ? static_cast<int64_t>(host->GetServerTime()) : GetSystemTicks(true);
}
void IHumanServices::ShowProgressBar(ZRActorObject*, bool, int32_t, const std::string&, int32_t, int32_t) {}

void SetHumanServices(IHumanServices* services) { s_services = services; }
IHumanServices& GetHumanServices() { return s_services ? *s_services : s_neutral; }
