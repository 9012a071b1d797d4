/*
 * Connects the world layer to the program for as long as a ZRWorldServices object lives. The
 * constructor registers the addresses of its member services in the world layer's global slots,
 * along with one static source for the skill fields of attacks, and the destructor withdraws them
 * in reverse order. The object must therefore stay at one address while it is registered. The
 * skill source itself stores nothing and reads the protection object, the hero's skill lists and
 * the protocol service at the moment of each call.
 */
#include "app/ZRWorldServices.h"
#include <algorithm>
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtocol.h"
#include "app/ZRCoreServices.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/GButton.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "ui/ZRMarkup.h"
#include "logic/ZREquip.h"
#include "logic/ZRHero.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkill.h"
#include "logic/ZRItem.h"
#include "logic/ItemHost.h"
#include "logic/ZRStatus.h"
#include "logic/ZRSuits.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRTitle.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgSession.h"
#include "os/Clock.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"

// ---------------------------------------------------------------- skill fields of attacks

namespace {
// The skill fields of the player's attack requests: the learned type-0 skills
// and their inscriptions (each used by one request), the hero's list, and the
// protocol service's value for skill 66.
class ProgramAttackSkillSource : public IEffectSkillSource {
public:
    // The first "override" is an ordinary parameter name, which C++ allows because the word has
    // its special meaning only after the parameter list. A successful call takes the inscription
    // away, so it should be made once per request. On false the three outputs are left unchanged.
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
        // The order of the lists decides which record wins. A skill id present in both extra and
        // skills gives the level and value from extra, because the search returns at the first
        // list with a match.
        for (const SkillList* list : {&g_HeroSkillLists.extra, &g_HeroSkillLists.joint, &g_HeroSkillLists.skills}) {
            if (const MagicInfo* record = FindLastSkill(*list, skillId)) {
                level = record->m_btLevel;
                magicCode = record->m_config.m_nSkillValue;
                return true;
            }
        }
        return false;
    }
    // Without an engine or a protocol service the value is 0, so the caller cannot tell that case
    // from a stored 0.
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
    // The members are fully built before this body runs, so no slot ever points to an unfinished
    // service.
    SetHumanServices(&human);
    EffectPreview::SetSource(&effectPreviews);
    SetWorldHost(&world);
    SetOverheadServices(&overhead);
    ZRAvatar::SetServices(&avatars);
    ZRMapInfo::SetHost(&mapInfo);
    ZRMapLayer::SetHost(&mapLayer);
    SetEffectSkillSource(&g_attackSkillSource);
}

// This body runs before the members are destroyed, so the slots are emptied while the services
// still exist. The comparisons leave alone a slot that has been given to another service in the
// meantime.
ZRWorldServices::~ZRWorldServices() {
    if (GetEffectSkillSource() == &g_attackSkillSource) SetEffectSkillSource(nullptr);
    if (ZRMapLayer::GetHost() == &mapLayer) ZRMapLayer::SetHost(nullptr);
    if (ZRMapInfo::GetHost() == &mapInfo) ZRMapInfo::SetHost(nullptr);
    if (ZRAvatar::GetServices() == &avatars) ZRAvatar::SetServices(nullptr);
    if (GetOverheadServices() == &overhead) SetOverheadServices(nullptr);
    if (GetWorldHost() == &world) SetWorldHost(nullptr);
    // This slot is emptied without a comparison, so a replacement preview source has to be set
    // after this destructor has run, not before.
    EffectPreview::SetSource(nullptr);
    if (InstalledHumanServices() == &human) SetHumanServices(nullptr);
}
