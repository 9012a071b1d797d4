#include "app/ZRWorldServicesShared.h"

using namespace world_services;

// ---------------------------------------------------------------- skill fields of attacks

namespace {
// The skill fields of the player's attack requests: the learned type-0 skills
// and their inscriptions (each used by one request), the hero's list, and the
// protocol service's value for skill 66.
class ProgramAttackSkillSource : public IEffectSkillSource {
public:
    bool TakePendingMagic(int32_t skillId, int16_t& kind, int32_t& value, int32_t& override) override {
        SkillInscription entry;
        if (g_pProtection == nullptr || !g_pProtection->m_skill.TakeInscription(skillId, entry)) return false;
        kind = 0;
        value = entry.nValue1;
        override = entry.nValue2;
        return true;
    }
    bool FindSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) override {
        const MagicInfo* record = g_pProtection != nullptr ? g_pProtection->m_skill.FindSkill(skillId) : nullptr;
        if (record == nullptr) return false;
        level = record->m_btLevel;
        magicCode = record->m_config.m_nSkillValue;
        return true;
    }
    bool FindHeroSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) override {
        for (const SkillList* list : {&g_HeroSkillLists.extra, &g_HeroSkillLists.joint, &g_HeroSkillLists.skills}) {
            if (const MagicInfo* record = FindLastSkill(*list, skillId)) {
                level = record->m_btLevel;
                magicCode = record->m_config.m_nSkillValue;
                return true;
            }
        }
        return false;
    }
    int32_t GetLongHitMagicCode() override {
        ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        return protocol != nullptr ? protocol->m_nHeroLongHitParam : 0;
    }
};
ProgramAttackSkillSource g_attackSkillSource;
}  // namespace

// ---------------------------------------------------------------- installation

ZRWorldServices::ZRWorldServices(ZRCoreServices& block)
    : human(block.m_effect), effectPreviews(block.m_effect) {
    SetHumanServices(&human);
    EffectPreview::SetSource(&effectPreviews);
    SetWorldHost(&world);
    SetOverheadServices(&overhead);
    ZRAvatar::SetServices(&avatars);
    ZRMapInfo::SetHost(&mapInfo);
    ZRMapLayer::SetHost(&mapLayer);
    SetEffectSkillSource(&g_attackSkillSource);
}

ZRWorldServices::~ZRWorldServices() {
    if (GetEffectSkillSource() == &g_attackSkillSource) SetEffectSkillSource(nullptr);
    if (ZRMapLayer::GetHost() == &mapLayer) ZRMapLayer::SetHost(nullptr);
    if (ZRMapInfo::GetHost() == &mapInfo) ZRMapInfo::SetHost(nullptr);
    if (ZRAvatar::GetServices() == &avatars) ZRAvatar::SetServices(nullptr);
    if (GetOverheadServices() == &overhead) SetOverheadServices(nullptr);
    if (GetWorldHost() == &world) SetWorldHost(nullptr);
    EffectPreview::SetSource(nullptr);
    if (&GetHumanServices() == &human) SetHumanServices(nullptr);
}
