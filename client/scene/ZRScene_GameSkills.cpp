// The game scene's skill-list and hero-energy handlers: the list messages go
// to the action service, as does another role's state; level, experience and
// maximum level are written in place; the power-up message sets the hero's
// energy.
#include "core/ZREngine.h"
#include "core/ZREngineServices.h"
#include "logic/ZRSkill.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgSkill.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSkillLists.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRHeroInfo.h"

namespace {
using zrsvc::Protocol;
// The pointer leads into the object held by g_pProtection and is null without it. The handlers
// fetch it anew for each message, so a replaced g_pProtection is picked up by the next one.
ZRSkill* Skills() { return g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr; }

// Null is accepted, so the result of a search can be passed straight in and an unknown skill
// changes nothing. Only level and experience are copied; the limit and the extra byte of the
// message are left out for hero records.
void SetLevelAndExperience(MagicInfo* record, const CMSG_MS_MAGIC_LVEXP& values) {
    if (record == nullptr) return;
    record->m_btLevel = values.m_byByte0;
    record->m_nTrain = values.m_nWord2;
}

// The byte is signed on the wire: 200 is stored as -56.
uint16_t MaxLevelOf(uint8_t byte) { return uint16_t(int16_t(int8_t(byte))); }
}  // namespace

// Like the other list handlers below, this one hands the message on without reading it, so
// decoding and list changes stay in the action service. Without that service the message is
// dropped.
void ZRScene_Game::onMsgAddMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnAddMagic(message);
}

void ZRScene_Game::onMsgHeroAddMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnHeroAddMagic(message);
}

void ZRScene_Game::onMsgSendMyMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnMyMagics(message);
}

void ZRScene_Game::onMsgHeroMyMagics(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnHeroMagics(message);
}

void ZRScene_Game::onMsgDelMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnDelMagic(message);
}

void ZRScene_Game::onMsgHeroDelMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnHeroDelMagic(message);
}

void ZRScene_Game::onMsgConvertMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnConvertMagic(message);
}

void ZRScene_Game::onMsgHConvertMagic(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnHeroConvertMagic(message);
}

// This concerns another role's state and not a skill list, but it takes the same path to the
// action service.
void ZRScene_Game::OnSendUserState(CBaseMessage& message, tagMsgStatus&) {
    if (ZRProtocol* protocol = Protocol()) protocol->OnUserState(message);
}

// The player's record is looked up by kind and id through the skill service. ApplyTo writes more
// than the hero's handler does: the enhance level too, and the limit when it is not zero.
void ZRScene_Game::onMsgMagicLvExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAGIC_LVEXP values;
    values.Read(message);
    ZRSkill* skills = Skills();
    if (skills == nullptr) return;
    // The kind is checked before the search. Kind 3, for example, is refused and no record is
    // touched.
    if (ZRSkill::IsValidSkillType(values.m_nList)) {
        if (MagicInfo* record = skills->FindSkillOfType(values.m_nList, values.m_wSkillId)) {
            values.ApplyTo(*record);
        }
    }
    // The page is refreshed even when the kind was refused or the id was not found; only a missing
    // skill service prevents it.
    skills->RefreshPlayerSkillPage();
}

// One message can change two records: the joint one with this id, and one in either the extra or
// the ordinary list. The lists are globals, so they are updated even without a skill service,
// which is needed only for the page.
void ZRScene_Game::onMsgHeroMagicLvExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAGIC_LVEXP values;
    values.Read(message);
    const int32_t id = values.m_wSkillId;
    SetLevelAndExperience(FindLastSkill(g_HeroSkillLists.joint, id), values);
    // A nonzero kind must match the extra record exactly, negative values included. Kind 1 with id
    // 9 changes the extra record (9, 1) and leaves the ordinary record 9 alone; kind 0 does the
    // reverse.
    if (values.m_nList != 0)
        SetLevelAndExperience(FindLastSkill(g_HeroSkillLists.extra, id, values.m_nList), values);
    else
        SetLevelAndExperience(FindLastSkill(g_HeroSkillLists.skills, id), values);
    if (ZRSkill* skills = Skills()) skills->RefreshHeroSkillPage();
}

// A nonzero m_byAllLists selects the hero and ignores the kind; zero selects the player, whose
// record is found by kind and id.
void ZRScene_Game::onMsgMagicMaxLv(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAGIC_MAXLV values;
    values.Read(message);
    // The value is sign-extended before it is stored: 12 stays 12, while 200 becomes -56 and is
    // kept as 65480.
    const uint16_t maxLevel = MaxLevelOf(values.m_byMaxLevel);
    ZRSkill* skills = Skills();
    if (values.m_byAllLists != 0) {
        // The last record with the id is changed in each of these two lists. The extra list is not
        // visited, so its records keep their maximum.
        for (const SkillList* list : {&g_HeroSkillLists.joint, &g_HeroSkillLists.skills})
            if (MagicInfo* record = FindLastSkill(*list, values.m_wSkillId)) record->m_config.m_wMaxTrainLevel = maxLevel;
        if (skills != nullptr) skills->RefreshHeroSkillPage();
        return;
    }
    if (skills == nullptr) return;
    if (ZRSkill::IsValidSkillType(values.m_nList)) {
        if (MagicInfo* record = skills->FindSkillOfType(values.m_nList, values.m_wSkillId))
            record->m_config.m_wMaxTrainLevel = maxLevel;
    }
    skills->RefreshPlayerSkillPage();
}

// The three energy values are stored as received. The hero's attributes are marked for redraw on
// each message, even if no value changed.
void ZRScene_Game::onMsgHeroPowerUp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_HEROPOWERUP power;
    power.Read(message);
    g_nHeroEnergyKind = power.m_nValue1;
    g_nHeroEnergy = power.m_nValue2;
    g_nHeroEnergyMax = power.m_nValue3;
    // The sound depends on the kind alone, so it is also played for kind 1 with an energy of zero.
    if (power.m_nValue1 == 1 && g_pEngine != nullptr && g_pEngine->getRes() != nullptr)
        g_pEngine->getRes()->m_sound.PlayLocalSound("Setup/Snd/powerup.mp3", false);
    // Zero energy ends a joint charge, whatever the kind. Flag and start time are reset together;
    // any other energy leaves both as they were.
    if (power.m_nValue2 == 0) {
        g_bJointCharging = 0;
        g_nJointChargeStart = 0;
    }
    // The hero panel shows the new energy at its next refresh.
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(true);
}
