// The game scene's statistics handlers: abilities, currencies, experience of
// three kinds, levels, health and internal power, transformations, the health
// number over an actor and the weapon-break blink.
#include <fmt/format.h>
#include "settings/ValueOptions.h"
#include "core/ZREngineServices.h"
#include <fmt/printf.h>

#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "play/ZRProtection.h"
#include "res/ZRRes.h"
#include "scene/ZRPlayerSubAbility.h"
#include "messages/MessageIds.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameTable.h"

namespace {

// Applies the server's statistics messages to the local player, the hero's record or an actor
// found by id. Handlers store the new values first and then ask the labels, panels and stats line
// to refresh, since those requests carry no values of their own. Gains are announced through
// AddTimedNotice, and experience gains also through the chat board, subject to the player's
// settings. Messages for an actor that cannot be found are dropped, except that health changes can
// still reach the hero's record. The table at the end pairs the message ids with the handlers.
constexpr int32_t kCurrencyCount = 10;
constexpr int32_t kGainSound = 106;
// A bit of m_nStateFlags, set by OnOpenHealth and flipped by OnCloseHealth for actors other than
// the local player.
constexpr uint32_t kHealthNumberBit = 0x10000;
constexpr int32_t kTimedHealthMs = 2000;

using zrsvc::Settings;

using zrsvc::Option;

using zrsvc::IntOption;

void UpdateCurrencyLabel(int32_t type) {
    if (g_pProtection != nullptr) g_pProtection->m_item.UpdateCurrencyLabel(type);
}

// Without the gameplay container the name is empty, and a money notice then shows the amount
// alone.
std::string CurrencyName(int32_t type) {
    return g_pProtection != nullptr ? g_pProtection->m_item.GetCurrencyName(type) : std::string();
}

// The character panels redraw at their next refresh.
void MarkAttrDirty(bool hero) {
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(hero);
}

void RefreshStatsLine() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->RefreshStatsLine();
}

// The bag window's money display follows the player's currencies.
void RefreshMoney() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->UpdateBagMoney();
}

// At most once every 500 ms the scripts are told to redraw their red points.
void RefreshRedPoints(uint32_t now) {
    if (g_pProtection != nullptr) g_pProtection->m_redPoint.OnDataChanged(now);
}

}  // namespace

// Shared by the notices of this family: type 1 carries currency and level lines, type 6 the
// experience ones. The text is white on black and stays for kNoticeMs.
void ZRScene_Game::AddTimedNotice(int32_t type, const std::string& text) {
    AddShowMsg(-1, type, text, 0xFFFFFFFFu, 0xFF000000u, kNoticeMs, 0, 0, 0, 1, 0);
}

void ZRScene_Game::OnAbility(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_ABILITY ability;
    ability.Read(message);
    // Slot 0 only pads the array so that a currency type can be used as its index: type 1 reads
    // m_nValue5, type 3 reads m_nValue7 and type 10 reads m_nValue14. The loop starts at 1, so the
    // amount in slot 0 is not stored.
    const int64_t currencies[kCurrencyCount + 1] = {ability.m_nValue4,  ability.m_nValue5,  ability.m_nValue6,
                                                    ability.m_nValue7,  ability.m_nValue8,  ability.m_nValue9,
                                                    ability.m_nValue10, ability.m_nValue11, ability.m_nValue12,
                                                    ability.m_nValue13, ability.m_nValue14};
    for (int32_t type = 1; type <= kCurrencyCount; ++type) {
        // Stored before the label call, which is given only the type and not the amount.
        g_pLocalPlayer->m_Currencies[type] = currencies[type];
        UpdateCurrencyLabel(type);
    }
    g_pLocalPlayer->m_nJob = ability.m_byValue1;
    g_pLocalPlayer->m_nSeriesEnergy = ability.m_nValue2;
    g_pLocalPlayer->m_Ability = ability.m_ability;
    RefreshMoney();
    MarkAttrDirty(false);
    RefreshStatsLine();
}

void ZRScene_Game::OnSubAbility(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_SUBABILITY sub;
    sub.Read(message);
    // Replaces the whole record, so nothing from an earlier message is kept. The panels and the
    // block are told only afterwards.
    g_PlayerSubAbility = sub;
    MarkAttrDirty(false);
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx("生肖盒/生肖盒按钮");
}

// Takes new totals, not differences, and works out each gain or loss against the stored amount.
// The notice lines are collected first and shown after the loop, so one message plays one sound
// however many currencies changed.
void ZRScene_Game::OnMoneyChanged(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_MONEYCHANGED money;
    money.Read(message);
    std::vector<std::string> lines;
    for (int32_t type = 1; type <= kCurrencyCount; ++type) {
        // A type the message does not carry is left as it is.
        if (!money.HasAmount(type)) continue;
        const int64_t now = money.m_anAmounts[size_t(type)];
        const int64_t old = g_pLocalPlayer->m_Currencies[type];
        // An unchanged total gives neither a label update nor a line such as "获得 0".
        if (now == old) continue;
        g_pLocalPlayer->m_Currencies[type] = now;
        UpdateCurrencyLabel(type);
        // With the notify byte at 0 the amount and the label are still updated; only the line, and
        // with it the sound, is left out.
        if (money.m_byNotify == 0) continue;
        // Subtracted as unsigned because a signed difference of two extreme amounts could
        // overflow. From 500 to 380 the delta is -120, and the loss line prints 0 - uint64(-120) =
        // 120. Negating in unsigned form also works for the lowest int64 value, which has no
        // positive counterpart.
        const int64_t delta = int64_t(uint64_t(now) - uint64_t(old));
        if (delta < 0)
            lines.push_back(fmt::format("失去 {} {}", uint64_t(0) - uint64_t(delta), CurrencyName(type)));
        else
            lines.push_back(fmt::format("获得 {} {}", delta, CurrencyName(type)));
    }
    ZRSettings* settings = Settings();
    // The sound depends only on there being lines; skip_left_top hides the text but not the sound.
    if (!lines.empty()) {
        if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr)
            g_pEngine->getRes()->m_sound.PlaySoundById(kGainSound);
        // Setup.json's "skip_left_top" silences these notices as it does the found-item ones.
        if (settings == nullptr || !settings->m_setupJson.ui_main.skip_left_top)
            for (const std::string& line : lines) AddTimedNotice(1, line);
    }
    RefreshMoney();
    RefreshStatsLine();
    if (settings != nullptr && settings->m_setupJson.ui_main.redpoint) RefreshRedPoints(m_nCurTime);
    MarkAttrDirty(false);
}

// The actor comes from the message's object id, and the body is read only once that actor is
// found.
void ZRScene_Game::OnInternalPower(CBaseMessage& message, tagMsgStatus&) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    CMSG_MS_INTERNALPOWER power;
    power.Read(message);
    actor->m_nInternalPower = power.m_nValue;
}

// Two independent settings choose the outputs, so a gain can appear as a notice, as a chat line,
// as both or not at all. The callers have already applied the experience filter.
void ZRScene_Game::ShowExpGain(bool hero, int32_t gain) {
    ZRSettings* settings = Settings();
    if (settings == nullptr) return;
    if (settings->m_clientSetup.GetExpMsgAddLBMsg)
        AddTimedNotice(6, fmt::sprintf(hero ? "(英雄)经验值 +%d" : "经验值 +%d", gain));
    if (settings->m_clientSetup.GetExpMsgAddChatBoardMsg)
        AddChatLine(0xFFFFFFFFu, 0xFFDC0000u, false, nullptr,
                    hero ? fmt::format("{} 英雄经验值增加", gain) : fmt::format("{} 经验值增加", gain), std::string());
}

void ZRScene_Game::OnWinExp(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_WINEXP exp;
    exp.Read(message);
    // The new total is stored whether or not the gain passes the filter below.
    g_pLocalPlayer->m_Ability.m_nValue15 = exp.m_nExp;
    // With the filter off, a gain above zero shows. With it on, the gain must exceed the minimum:
    // for a minimum of 1000, a gain of 1000 stays hidden and 1001 shows.
    const bool filter = Option("CXX-基础-经验过滤");
    if ((exp.m_nGained > 0 && !filter) || exp.m_nGained > IntOption("CXX-基础-经验过滤-最小值"))
        ShowExpGain(false, exp.m_nGained);
    MarkAttrDirty(false);
}

void ZRScene_Game::OnHeroWinExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WINEXP exp;
    exp.Read(message);
    // Only the stored total needs the hero's record; the notice and the panel refresh go ahead
    // without it.
    if (g_pHeroInfo != nullptr) g_pHeroInfo->m_Ability.m_nValue15 = exp.m_nExp;
    // The hero's gain has no "above zero" test: with the filter off a gain of 0 shows.
    if (!Option("CXX-基础-经验过滤") || exp.m_nGained > IntOption("CXX-基础-经验过滤-最小值"))
        ShowExpGain(true, exp.m_nGained);
    MarkAttrDirty(true);
}

void ZRScene_Game::OnWinNimbusExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WINNIMBUSEXP nimbus;
    nimbus.Read(message);
    // The value is only announced, not stored, and zero or less stays silent.
    if (nimbus.m_nValue > 0) AddTimedNotice(6, fmt::sprintf("当前灵气值 %d", nimbus.m_nValue));
}

void ZRScene_Game::OnHeroWinNimbusExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WINNIMBUSEXP nimbus;
    nimbus.Read(message);
    if (nimbus.m_nValue > 0) AddTimedNotice(6, fmt::sprintf("(英雄)当前灵气值 %d", nimbus.m_nValue));
}

void ZRScene_Game::OnWinIpExp(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_WINIPEXP exp;
    exp.Read(message);
    g_pLocalPlayer->m_nIpExp = exp.m_nTotal;
    // The test uses the gain as it was read, while the text prints its low 32 bits to match the
    // %d.
    if (exp.m_nGained > 0) AddTimedNotice(6, fmt::sprintf("%d点内功经验增加", int32_t(uint32_t(exp.m_nGained))));
    // Levels 3 to 28, both included, are accepted; another value leaves the earlier level in
    // place.
    if (exp.m_nValue >= 3 && exp.m_nValue <= 28 && g_pProtection != nullptr)
        g_pProtection->m_skill.m_nIpLevel = exp.m_nValue;
}

void ZRScene_Game::OnHeroWinIpExp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_WINIPEXP exp;
    exp.Read(message);
    // Unlike the player's handler this one stores neither the total nor the level.
    if (exp.m_nGained > 0)
        AddTimedNotice(6, fmt::sprintf("(英雄)%d点内功经验增加", int32_t(uint32_t(exp.m_nGained))));
    MarkAttrDirty(true);
}

void ZRScene_Game::OnLevelUp(CBaseMessage& message, tagMsgStatus&) {
    if (g_pLocalPlayer == nullptr) return;
    CMSG_MS_LEVELUP level;
    level.Read(message);
    // Compared before the next line overwrites the old level, or the notice could not appear. An
    // equal or lower level is stored silently.
    if (g_pLocalPlayer->m_Ability.m_nLevel < level.m_nLevel) AddTimedNotice(1, "您的等级已升级！");
    g_pLocalPlayer->m_Ability.m_nLevel = level.m_nLevel;
}

void ZRScene_Game::OnHeroLevelUp(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_LEVELUP level;
    level.Read(message);
    // The level needs the hero's record, but the notice below is shown without it and without
    // comparing levels.
    if (g_pHeroInfo != nullptr) g_pHeroInfo->m_Ability.m_nLevel = level.m_nLevel;
    AddTimedNotice(1, "您的英雄等级已升级！");
    MarkAttrDirty(true);
}

// Works on an actor in the scene or, when none has the id, on the hero's record if the id is the
// hero's. In other cases the message is ignored.
void ZRScene_Game::OnHealthSpellChanged(CBaseMessage& message, tagMsgStatus&) {
    const uint64_t id = message.GetObjectId();
    ZRActorObject* actor = FindActorById(id);
    // True only when no actor was found, so a hero present in the scene is handled as an ordinary
    // actor here.
    const bool hero = actor == nullptr && g_pHeroInfo != nullptr && g_pHeroInfo->m_nHeroId == id;
    if (actor == nullptr && !hero) return;
    CMSG_MS_HEALTHSPELLCHANGED health;
    health.Read(message);
    // The early return guarantees that the chosen pointer is not null: hero implies g_pHeroInfo,
    // and otherwise the actor was found.
    PlayerAbility& ability = hero ? g_pHeroInfo->m_Ability : actor->m_Ability;
    // A floating number needs an actor to stand over, so the hero's record alone gets none.
    if (actor != nullptr && Option("CXX-基础-显示飘血")) {
        if (DebugBloodOn()) {
            const char* description = GetMessageDescription(message.GetId());
            AddChatLine(0xFFFFFFFFu, 0xFF0000FFu, false, nullptr,
                        fmt::format("[{}] 消息类型：{} 飘血对象GUID：{} 飘血值：{} 飘血类型：{}",
                                    int64_t(m_nSystemTicks) + g_nServerTimeOffset,
                                    description != nullptr ? description : "", id, health.m_nValue, 0),
                        "");
        }
        // Zero is passed as the attacker. The call comes before the new health is stored, so the
        // actor's ability still holds the old values while it runs.
        uint64_t attacker = 0;
        ShowFloatingDamage(actor, health.m_nValue, attacker, 0, 0);
    }
    ability.m_nHP = health.m_nHP;
    ability.m_nMaxHP = health.m_nMaxHP;
    ability.m_nMP = health.m_nMP;
    ability.m_nMaxMP = health.m_nMaxMP;
    // Other actors' health has no character panel to refresh.
    if (hero || actor == g_pLocalPlayer) MarkAttrDirty(hero);
}

void ZRScene_Game::OnChangeFace(CBaseMessage& message, tagMsgStatus&) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    CMSG_MS_CHANGEFACE face;
    face.Read(message);
    // Id, look and state flags are replaced together, so that the transformed appearance does not
    // mix two messages.
    actor->m_nTransformId = face.m_nObjectId;
    actor->m_TransformFeature = face.m_feature;
    actor->m_nTransformStateFlags = uint32_t(face.m_nValue);
    // Queues the id the actor changes into, not the actor's own id.
    if (g_pEngine != nullptr && g_pEngine->getActor() != nullptr)
        g_pEngine->getActor()->m_LeavingIds.push_back(face.m_nObjectId);
}

// For the local player only the flag at the end is set; its health fields and state bit are left
// alone.
void ZRScene_Game::OnOpenHealth(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENHEALTH health;
    health.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    if (actor != g_pLocalPlayer) {
        actor->m_nStateFlags |= kHealthNumberBit;
        actor->m_Ability.m_nHP = health.m_nValue1;
        actor->m_Ability.m_nMaxHP = health.m_nValue2;
    }
    actor->m_bHealthNumberOn = 1;
}

void ZRScene_Game::OnCloseHealth(CBaseMessage& message, tagMsgStatus&) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    // Mirrors OnOpenHealth: the state bit and the shown flag are touched only for other actors,
    // and the on flag is cleared for the local player too.
    if (actor != g_pLocalPlayer) {
        // Toggled, not cleared: a second close turns the number back on.
        actor->m_nStateFlags ^= kHealthNumberBit;
        actor->m_bHealthNumberShown = 0;
    }
    actor->m_bHealthNumberOn = 0;
}

// Reads the same message layout as OnOpenHealth, but writes the health for the local player as
// well.
void ZRScene_Game::OnInstanceHealGauge(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENHEALTH health;
    health.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    actor->m_Ability.m_nHP = health.m_nValue1;
    actor->m_Ability.m_nMaxHP = health.m_nValue2;
    actor->m_bTimedHealthNumber = 1;
    actor->m_nTimedHealthMs = kTimedHealthMs;
    // Start and length are kept apart, so another message before the time is up restarts the count
    // from the current time.
    actor->m_nTimedHealthStart = m_nCurTime;
}

void ZRScene_Game::OnBreakWeapon(CBaseMessage& message, tagMsgStatus&) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    // The kind is tested first, and the cast then confirms that the actor really is a player
    // object before the blink fields are used.
    if (actor == nullptr || actor->m_nKind != 0) return;
    if (auto* player = dynamic_cast<ZRATHuman_Player*>(actor)) {
        player->m_bBlink = 1;
        // Back to step 0, so a second break during a blink starts it over.
        player->m_nBlinkStep = 0;
    }
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kCharacterStatsBindings[] = {
    {1703012, &ZRScene_Game::OnAbility},  // MSG_MS2C_NORMAL_ABILITY
    {1703141, &ZRScene_Game::OnSubAbility},  // MSG_MS2C_NORMAL_SUBABILITY
    {1703080, &ZRScene_Game::OnMoneyChanged},  // MSG_MS2C_NORMAL_MONEYCHANGED
    {1703015, &ZRScene_Game::OnInternalPower},  // MSG_MS2C_NORMAL_INTERNALPOWER
    {1703007, &ZRScene_Game::OnWinExp},  // MSG_MS2C_NORMAL_WINEXP
    {1703211, &ZRScene_Game::OnHeroWinExp},  // MSG_MS2C_NORMAL_HEROWINEXP
    {1703246, &ZRScene_Game::OnWinNimbusExp},  // MSG_MS2C_NORMAL_WINNIMBUSEXP
    {1703247, &ZRScene_Game::OnHeroWinNimbusExp},  // MSG_MS2C_NORMAL_HEROWINNIMBUSEXP
    {1703244, &ZRScene_Game::OnWinIpExp},  // MSG_MS2C_NORMAL_WINIPEXP
    {1703245, &ZRScene_Game::OnHeroWinIpExp},  // MSG_MS2C_NORMAL_HEROWINIPEXP
    {1703008, &ZRScene_Game::OnLevelUp},  // MSG_MS2C_NORMAL_LEVELUP
    {1703210, &ZRScene_Game::OnHeroLevelUp},  // MSG_MS2C_NORMAL_HEROLEVELUP
    {1703013, &ZRScene_Game::OnHealthSpellChanged},  // MSG_MS2C_NORMAL_HEALTHSPELLCHANGED
    {1703229, &ZRScene_Game::OnChangeFace},  // MSG_MS2C_NORMAL_CHANGEFACE
    {1703225, &ZRScene_Game::OnOpenHealth},  // MSG_MS2C_NORMAL_OPENHEALTH
    {1703226, &ZRScene_Game::OnCloseHealth},  // MSG_MS2C_NORMAL_CLOSEHEALTH
    {1703228, &ZRScene_Game::OnInstanceHealGauge},  // MSG_MS2C_NORMAL_INSTANCEHEALGUAGE
    {1703227, &ZRScene_Game::OnBreakWeapon},  // MSG_MS2C_NORMAL_BREAKWEAPON
};
}  // namespace

// Hands out a view of the static table above, so the caller need not copy it.
std::span<const GameHandlerBinding> CharacterStatsHandlers() { return kCharacterStatsBindings; }
