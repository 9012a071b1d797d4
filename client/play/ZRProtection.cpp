/*
 * Builds the gameplay container, which owns the game services as members, and loads the protection
 * item lists from its settings file. Construction publishes the actor rules and a view of the
 * lists to global registries, and destruction withdraws them. Loading has two stages:
 * ReadSettingsAside fills staged lists without touching the live ones, and its install step then
 * moves them in. Protocol and settings come from the container's own pointers when set, otherwise
 * from the engine.
 */
#include "play/ZRProtection.h"

#include <memory>

#include "core/ZRFileLoadNotify.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRHeroInfo.h"

ZRProtection::HeroInfoStep::HeroInfoStep() { InitHeroInfo(); }

ZRProtection::ZRProtection() : ZRService(nullptr), m_sConfigFile("Config/Setting.xml") {
    ZRActorObject::SetRules(&m_actorRules);
    // The view holds the addresses of the member lists. Installing new settings assigns into those
    // same vectors, so the published pointers stay valid across a reload.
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
    // The hp pointer stands for the whole view: if it is not ours, another container has published
    // its lists and they must stay.
    if (GetProtectItemLists().hp == &m_listHP) SetProtectItemLists(ProtectItemLists{});
}

bool ZRProtection::ActorRules::IsSpecialCastSkill(int32_t skillId) { return ZRSkill::IsSelfCastSkill(skillId); }

bool ZRProtection::ActorRules::IsMagicUnlocked(int32_t skillId) { return ZRSkill::IsMagicUnlocked(skillId); }

uint8_t ZRProtection::ActorRules::GetLearnedSkillByte(int32_t skillId) {
    const MagicInfo* skill = m_owner.m_skill.FindSkill(skillId);
    // An unknown skill gives 0, which the caller cannot tell from a learned skill at level 0.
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
    const ZRSettings* settings = Settings();
    const bool closeBook = settings != nullptr && settings->m_clientSetup.CloseBookProtect;
    const bool closeLogout = settings != nullptr && settings->m_clientSetup.CloseLogoutProtect;
    // Reads and installs in one go; with no settings object both closings count as off.
    return ReadSettingsAside(closeBook, closeLogout).Install();
}

namespace {
struct StagedProtectLists {
    std::map<std::string, std::string> attributeNames;
    std::vector<ZRProtectItem> hp, mp, special, reel, pushHotKeys, notPushHotKeys;
    std::vector<std::string> quickCmds;
    // Tells a command list that was read but is empty from one that was not read; in the second
    // case install keeps the present commands.
    bool quickCmdsRead = false;
};
}  // namespace

StagedTable ZRProtection::ReadSettingsAside(bool closeBook, bool closeLogout) const {
    NotifySceneFileLoad(m_sConfigFile, 0.0f);
    // Shared ownership keeps the staged lists alive inside the install step after this method
    // returns. Install moves their contents out, so it is meant to run once, and while the
    // container still lives.
    auto lists = std::make_shared<StagedProtectLists>();
    ZRProtectItem automatic;
    automatic.m_sItem = kProtectAutoEntry;
    // The automatic entries go in before the file is read, so these three lists offer that choice
    // even when reading fails.
    lists->hp.push_back(automatic);
    lists->mp.push_back(automatic);
    lists->special.push_back(automatic);
    // The none entry is left out only when both closings are set; with just one of them set, the
    // reel list still gets it.
    if (!(closeBook && closeLogout)) {
        ZRProtectItem none;
        none.m_sItem = kProtectNoneEntry;
        lists->reel.push_back(none);
    }
    // The method is const because reading changes no member; only the install step writes, through
    // this pointer.
    ZRProtection* self = const_cast<ZRProtection*>(this);
    auto install = [self, lists] {
        // The names head the item tips' progress lines.
        self->m_item.m_mapAttrDisplayNames = std::move(lists->attributeNames);
        self->m_listHP = std::move(lists->hp);
        self->m_listMP = std::move(lists->mp);
        self->m_listSpecial = std::move(lists->special);
        self->m_listReel = std::move(lists->reel);
        self->m_listPushHotKeys = std::move(lists->pushHotKeys);
        self->m_listNotPushHotKeys = std::move(lists->notPushHotKeys);
        if (lists->quickCmdsRead) self->m_quickCmds = std::move(lists->quickCmds);
    };
    const cocos2d::Data data = ZRFile::LoadZrcData(m_sConfigFile, true);
    // A missing or empty file is reported as false, yet the install step goes along with the
    // default entries.
    if (data.getSize() <= 0) return {false, install};
    ProtectSettingsLists out;
    out.attributeNames = &lists->attributeNames;
    out.hp = &lists->hp;
    out.mp = &lists->mp;
    out.special = &lists->special;
    out.reel = &lists->reel;
    out.pushHotKeys = &lists->pushHotKeys;
    out.notPushHotKeys = &lists->notPushHotKeys;
    out.quickCmds = &lists->quickCmds;
    out.quickCmdsRead = &lists->quickCmdsRead;
    if (!ReadProtectSettingsXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                                closeBook, closeLogout, out))
        return {false, install};
    NotifySceneFileLoad(m_sConfigFile, 1.0f);
    return {true, install};
}

std::vector<ZRProtectItem>* ZRProtection::GetListByKind(const std::string& kind) {
    // Each of these words is two characters of three bytes in UTF-8, so a kind under 6 bytes
    // cannot hold one. The first match wins: a kind naming both 特药 and 血量 gives the special list.
    if (kind.size() > 5) {
        if (kind.find("特药") != std::string::npos) return &m_listSpecial;
        if (kind.find("道具") != std::string::npos) return &m_listReel;
        if (kind.find("血量") != std::string::npos) return &m_listHP;
    }
    if (kind.find("蓝量") != std::string::npos) return &m_listMP;
    return nullptr;
}

bool ZRProtection::IsProtectionPotionName(const std::string& name) const {
    // The reel list is not searched, so a name found only there does not count as a potion.
    for (const std::vector<ZRProtectItem>* list : {&m_listHP, &m_listMP, &m_listSpecial})
        for (const ZRProtectItem& entry : *list)
            if (entry.MatchesAnyName(name)) return true;
    return false;
}

std::vector<ZRService*> ZRProtection::GetServicesInOrder() {
    // These point to the container's own members, so they are valid only while it lives and must
    // not be deleted.
    return {&m_item,        &m_equip,         &m_skill,    &m_status,       &m_title,      &m_mall,
            &m_task,        &m_team,          &m_guild,    &m_camp,         &m_attack,     &m_hero,
            &m_bonus,       &m_relation,      &m_mail,     &m_exchangeShop, &m_player,     &m_adjustAbility,
            &m_auction,     &m_redPoint,      &m_settingsF12, &m_mapInfo,   &m_bag,        &m_rank,
            &m_trade,       &m_shop,          &m_stringTable, &m_deal,      &m_flag,       &m_upgradeEquip,
            &m_storage,     &m_heroBag,       &m_petShop,  &m_box,          &m_skillBtnSetting, &m_newItem,
            &m_stall,       &m_social,        &m_chatLua,  &m_zodiac,       &m_refine};
}
