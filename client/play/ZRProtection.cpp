#include "play/ZRProtection.h"

#include "core/ZRFileLoadNotify.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRHeroInfo.h"

ZRProtection::HeroInfoStep::HeroInfoStep() { InitHeroInfo(); }

ZRProtection::ZRProtection() : ZRService(nullptr), m_sConfigFile("Config/Setting.xml") {
    ZRActorObject::SetRules(&m_actorRules);
    ProtectItemLists view;
    view.hp = &m_listHP;
    view.mp = &m_listMP;
    view.special = &m_listSpecial;
    view.reel = &m_listReel;
    SetProtectItemLists(view);
}

// Members go in the reverse order of their construction (refine first, items
// last); the hero-info record outlives the container.
ZRProtection::~ZRProtection() {
    if (ZRActorObject::GetRules() == &m_actorRules) ZRActorObject::SetRules(nullptr);
    if (GetProtectItemLists().hp == &m_listHP) SetProtectItemLists(ProtectItemLists{});
}

bool ZRProtection::ActorRules::IsSpecialCastSkill(int32_t skillId) { return ZRSkill::IsSelfCastSkill(skillId); }

bool ZRProtection::ActorRules::IsMagicUnlocked(int32_t skillId) { return ZRSkill::IsMagicUnlocked(skillId); }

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
    names.push_back(m_sConfigFile);
    ZRService::configFileQuery(mode, names);
}

ZRProtocol* ZRProtection::Protocol() const {
    if (m_pProtocol != nullptr) return m_pProtocol;
    return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
}

ZRSettings* ZRProtection::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

bool ZRProtection::LoadSettings() {
    m_listHP.clear();
    m_listMP.clear();
    m_listSpecial.clear();
    m_listReel.clear();
    m_listPushHotKeys.clear();
    m_listNotPushHotKeys.clear();
    m_item.m_mapAttrDisplayNames.clear();
    return ParseSettings();
}

bool ZRProtection::ParseSettings() {
    NotifySceneFileLoad(m_sConfigFile, 0.0f);
    ZRProtectItem automatic;
    automatic.m_sItem = kProtectAutoEntry;
    m_listHP.push_back(automatic);
    m_listMP.push_back(automatic);
    m_listSpecial.push_back(automatic);
    const ZRSettings* settings = Settings();
    const bool closeBook = settings != nullptr && settings->m_clientSetup.CloseBookProtect;
    const bool closeLogout = settings != nullptr && settings->m_clientSetup.CloseLogoutProtect;
    if (!(closeBook && closeLogout)) {
        ZRProtectItem none;
        none.m_sItem = kProtectNoneEntry;
        m_listReel.push_back(none);
    }
    const cocos2d::Data data = ZRFile::LoadZrcData(m_sConfigFile, true);
    if (data.getSize() <= 0) return false;
    ProtectSettingsLists out;
    // The names head the item tips' progress lines.
    out.attributeNames = &m_item.m_mapAttrDisplayNames;
    out.hp = &m_listHP;
    out.mp = &m_listMP;
    out.special = &m_listSpecial;
    out.reel = &m_listReel;
    out.pushHotKeys = &m_listPushHotKeys;
    out.notPushHotKeys = &m_listNotPushHotKeys;
    out.quickCmds = &m_quickCmds;
    if (!ReadProtectSettingsXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                                closeBook, closeLogout, out))
        return false;
    NotifySceneFileLoad(m_sConfigFile, 1.0f);
    return true;
}

std::vector<ZRProtectItem>* ZRProtection::GetListByKind(const std::string& kind) {
    if (kind.size() > 5) {
        if (kind.find("特药") != std::string::npos) return &m_listSpecial;
        if (kind.find("道具") != std::string::npos) return &m_listReel;
        if (kind.find("血量") != std::string::npos) return &m_listHP;
    }
    if (kind.find("蓝量") != std::string::npos) return &m_listMP;
    return nullptr;
}

bool ZRProtection::IsProtectionPotionName(const std::string& name) const {
    for (const std::vector<ZRProtectItem>* list : {&m_listHP, &m_listMP, &m_listSpecial})
        for (const ZRProtectItem& entry : *list)
            if (entry.MatchesAnyName(name)) return true;
    return false;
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
