#include "play/ZRProtection.h"

#include "core/ZRTablePresence.h"
#include "world/ZRHeroInfo.h"

ZRProtection::HeroInfoStep::HeroInfoStep() { InitHeroInfo(); }

ZRProtection::ZRProtection() : ZRService(nullptr), m_strConfigName("Config/Setting.xml") {
    ZRActorObject::SetRules(&m_actorRules);
}

// Members go in the reverse order of their construction (refine first, items
// last); the hero-info record outlives the container.
ZRProtection::~ZRProtection() {
    if (ZRActorObject::GetRules() == &m_actorRules) ZRActorObject::SetRules(nullptr);
}

bool ZRProtection::ActorRules::IsSpecialCastSkill(int32_t skillId) { return ZRSkill::IsSelfCastSkill(skillId); }

bool ZRProtection::ActorRules::IsMagicLocked(int32_t skillId) { return ZRSkill::IsMagicUnlocked(skillId); }

uint8_t ZRProtection::ActorRules::GetLearnedSkillByte(int32_t skillId) {
    const MagicInfo* skill = m_owner.m_skill.FindSkill(skillId);
    return skill ? skill->m_btLevel : 0;
}

int32_t ZRProtection::ActorRules::GetSkillLevel(int32_t skillId) {
    const MagicInfo* skill = m_owner.m_skill.FindSkill(skillId);
    return skill ? skill->m_btLevel : 0;
}

bool ZRProtection::ActorRules::IsNameColourRecheck() { return m_owner.m_guild.m_bNameColourRecheck != 0; }

void ZRProtection::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigName);
    ZRService::configFileQuery(mode, names);
}

bool ZRProtection::LoadProtectionSettings() {
    m_bSettingsLoaded = CheckTablePresenceOnly(m_strConfigName);
    return m_bSettingsLoaded;
}

std::vector<ZRService*> ZRProtection::GetServicesInOrder() {
    return {&m_item,        &m_equip,         &m_skill,    &m_status,       &m_title,      &m_mall,
            &m_task,        &m_team,          &m_guild,    &m_camp,         &m_attack,     &m_hero,
            &m_bonus,       &m_relation,      &m_mail,     &m_exchangeShop, &m_player,     &m_adjustAbility,
            &m_auction,     &m_redPoint,      &m_settingsF12, &m_mapInfo,   &m_bag,        &m_rank,
            &m_trade,       &m_shop,          &m_stringTable, &m_deal,      &m_flag,       &m_upgradeEquip,
            &m_storage,     &m_heroBag,       &m_petShop,  &m_box,          &m_skillBtnSetting, &m_newItem,
            &m_stall,       &m_social,        &m_chatLua,  &m_zodiac,       &m_refine};
}
