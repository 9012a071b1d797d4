/*
 * Answers queries about the local player, the player's hero and another player being viewed, as
 * plain values, strings or JSON, and sends a few requests to the server. Where a type number picks
 * the subject, 0 is the player, 1 the viewed player and 2 the hero; a method that does not serve a
 * type returns a fixed fallback. Player figures come from g_pLocalPlayer and g_PlayerSubAbility,
 * hero figures from the shared HeroInfo and g_HeroSubAbility. The viewed player's getters read
 * g_ViewedPlayer, which SetViewedPlayerState replaces as a whole, so they describe the last record
 * passed to it.
 */
#include "logic/ZRPlayer.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRMessageBox.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRHero.h"
#include "logic/ZRSkill.h"
#include "logic/ZRSuits.h"
#include "logic/ZRSkillBtnSetting.h"
#include "logic/ZRTitle.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"
#include "messages/MessageHelpers.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/Records.h"
#include "settings/HotkeyText.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

ViewedPlayerState g_ViewedPlayer;
CMSG_MS_SUBABILITY g_PlayerSubAbility;
CMSG_MS_SUBABILITY g_HeroSubAbility;

using PlayerJson = nlohmann::json;

namespace {

// Compact, keys in byte order; bytes that are not UTF-8 become U+FFFD instead
// of an exception.
std::string PlayerJsonText(const PlayerJson& value) {
    return value.dump(-1, ' ', false, PlayerJson::error_handler_t::replace);
}

ZRActorObject* PlayerActor() { return g_pLocalPlayer; }

// The cast gives null both when there is no local player and when the actor is of another class,
// so callers need a single null check.
ZRATHuman_Player* PlayerHuman() { return dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer); }

// Creates the record on first use. The result is dereferenced at once, so InitHeroInfo has to
// leave g_pHeroInfo set.
HeroInfo& Hero() {
    if (g_pHeroInfo == nullptr) InitHeroInfo();
    return *g_pHeroInfo;
}

// Refreshes the shared record on each call and returns a reference to that same record, not a
// copy. Getters that use Hero() instead, such as those for loyalty, gender and job, read what is
// already there.
HeroInfo& RefreshedHero() {
    HeroInfo& hero = Hero();
    RefreshHeroInfo(hero);
    return hero;
}

// Null until the engine exists; each switch getter below then reports false or 0.
ZRSettings* PlayerSettings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }

// Both factors are widened first, so the product of two 32-bit numbers cannot overflow.
int64_t SpeedTimesUnit(int32_t value) { return int64_t(value) * int64_t(g_nSpeedStep); }

// A missing block service or an unknown window name is passed over silently.
void ShowScriptWindow(const char* name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    if (window != nullptr) window->show();
}

// Whether the bytes are well-formed UTF-8.
bool PlayerTextIsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            // Reached by a continuation byte with no lead byte before it, such as 0x80, and by
            // 0xF8 and above.
            return false;
        }
        // The last byte of the sequence would lie at i + extra, so a lead byte at the very end of
        // the text fails here before anything past the end is read.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E4 BD A0 goes from 0x4 to 0x13D to 0x4F60.
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point allowed for each number of extra bytes, which refuses overlong
        // forms: C0 80 decodes to 0, below 0x80. The same check refuses surrogates and values
        // above 0x10FFFF.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Each weight is followed by its maximum. GetValueByName reads the same six fields under labels
// ending in 0 and 1, so a change to the field mapping has to be made in both places.
void AddWeightsToJson(PlayerJson& object, const PlayerAbility& a) {
    object["wWeight"] = a.m_wValue17;
    object["wMaxWeight"] = a.m_wValue18;
    object["wWearWeight"] = a.m_wValue19;
    object["wMaxWearWeight"] = a.m_wValue20;
    object["wHandWeight"] = a.m_wValue21;
    object["wMaxHandWeight"] = a.m_wValue22;
}

// Attack speed and prestige are parameters because the callers take them from outside the ability
// record. The job number is written as its name.
void AbilityToJson(PlayerJson& object, int32_t job, const PlayerAbility& a, int16_t hitSpeed, int64_t prestige) {
    object["job"] = GetJobName(job);
    object["wLevel"] = a.m_nLevel;
    object["nAC"] = a.m_nValue1;
    object["nMaxAC"] = a.m_nValue2;
    object["nMAC"] = a.m_nValue3;
    object["nMaxMAC"] = a.m_nValue4;
    object["nDC"] = a.m_nValue5;
    object["nMaxDC"] = a.m_nValue6;
    object["nMC"] = a.m_nValue7;
    object["nMaxMC"] = a.m_nValue8;
    object["nSC"] = a.m_nValue9;
    object["nMaxSC"] = a.m_nValue10;
    object["dwHP"] = a.m_nHP;
    object["dwMaxHP"] = a.m_nMaxHP;
    object["dwMP"] = a.m_nMP;
    object["dwMaxMP"] = a.m_nMaxMP;
    object["qwExp"] = a.m_nValue15;
    object["qwMaxExp"] = a.m_nValue16;
    object["hitSpeed"] = hitSpeed;
    object["nCreditPoint"] = prestige;
}

// The entry search of the value labels: the first entry whose attribute
// display text, without its "%%", is the name.
bool FindSubabilityEntry(const CMSG_MS_SUBABILITY& sub, const std::string& name, int64_t& value) {
    for (const SubAbilityExtend& entry : sub.m_vecExtends) {
        std::string text = GetEiatText(entry.m_nValue1);
        // The search resumes where the pair was cut out, so pairs that follow directly are removed
        // as well: "A%%" and "A%%%%" both become "A".
        for (size_t at = text.find("%%"); at != std::string::npos; at = text.find("%%", at)) text.erase(at, 2);
        if (text == name) {
            value = entry.m_nValue;
            return true;
        }
    }
    return false;
}

bool OpenFlagOf(const std::vector<std::pair<uint8_t, int64_t>>& flags) {
    // The first pair of type 1 decides, even when its value is 0; later pairs are not looked at,
    // and without such a pair the answer is false.
    for (const auto& [type, value] : flags)
        if (type == 1) return value != 0;
    return false;
}

// The server's hero list, the player's learned list (server order); null
// without the action layer.
const std::vector<MagicInfo*>* SkillListOf(int32_t type) {
    if (type == 0) return GetItemHost().GetSkillList(false);
    if (type == 2) return GetItemHost().GetSkillList(true);
    // The viewed player has no skill list here, so for type 1 GetMagics answers "{}" and
    // GetMagicAt answers null.
    return nullptr;
}

// Fills the caller's object and is shared by GetMagics and GetMagicJsonAt, so both give the same
// keys for a skill.
void SkillToJson(PlayerJson& object, const MagicInfo& r) {
    const MagicConfig& c = r.m_config;
    object["当前等级"] = r.m_btLevel;
    object["最大等级"] = r.m_btMaxLevel;
    object["当前熟练度"] = r.m_nTrain;
    object["升级需要熟练度"] = r.m_nTrainNext;
    // The state is written as a signed byte, so a stored 255 appears as -1.
    object["禁用状态"] = int8_t(r.m_btState);
    object["是否增幅"] = r.m_btAmplified != 0;
    object["当前强化等级"] = r.m_btEnhanceLevel;
    object["技能ID"] = c.m_wMagicId;
    const std::string plain = GbkToUtf8(c.NameText());
    ZRSkill* skills = ZRSkill::GetInstance();
    // The shown name depends on the level; without the skill service the converted configuration
    // name stands in.
    object["显示名"] = skills != nullptr ? skills->GetSkillName(plain, r.m_btLevel) : plain;
    object["类型"] = c.m_nType;
    object["英雄技能"] = c.m_btHeroSkill != 0;
    object["职业"] = uint32_t(c.m_btJob);
    object["冷却时间"] = c.m_dwCoolDown;
    object["剩余冷却时间"] = c.m_dwRemainCoolDown;
    object["消耗魔法值"] = uint32_t(c.m_wBaseMana);
    object["根据等级消耗魔法值"] = uint32_t(c.m_wManaSpan);
    object["最大强化等级"] = uint32_t(c.m_wMaxEnhanceLevel);
    object["强化效果类型"] = c.m_nEnhanceType;
    // The description: a text that is not UTF-8 after conversion is left out.
    try {
        const std::string desc = GbkToUtf8(c.DescText());
        // The key stays in the object with an empty string, so a reader can rely on its presence.
        object["技能描述"] = PlayerTextIsUtf8(desc) ? desc : std::string();
    } catch (const PlayerJson::type_error& e) {
        ZRMessageBox(fmt::format("json取值失败（类型不匹配）：{}\n{}", "技能描述", e.what()), "提示");
        return;
    }
    object["最大修炼等级"] = c.m_wMaxTrainLevel;
    // The index is the current level, capped at 14: level 3 reads entry 3 and level 20 reads entry
    // 14.
    object["升级需要角色等级"] = c.m_awNeedLevel[std::min<size_t>(r.m_btLevel, 14)];
    object["技能图标"] = c.m_dwIcon;
    object["默认键"] = ZRSkillBtnSetting::KeySlotOf(c.m_wMagicId);
    object["自定义键"] = ZRSkillBtnSetting::CustomKeyNameOf(c.m_wMagicId);
}

// An id without an item template gives an object holding only idx 0, the same value GetUseTitle
// reports when no title is worn.
PlayerJson TitleSlotToJson(const TitleEntry& entry) {
    PlayerJson object = PlayerJson::object();
    const tagItemTemplate* t = FindItemTemplate(entry.m_wTitleId);
    if (t == nullptr) {
        object["idx"] = 0;
        return object;
    }
    object["idx"] = uint32_t(entry.m_wTitleId);
    object["dwIconID"] = uint32_t(t->m_nIcon);
    object["szShowName"] = t->m_strShowName;
    object["color"] = t->GetNameColor();
    object["dwTime"] = entry.m_nTime;
    return object;
}

// Returns a pointer into the live arrays, so the contents change with the next title update. The
// player's and hero's arrays need the title service; the viewed player's is a global and exists
// without it.
const std::array<TitleEntry, 30>* TitlesOf(int32_t type) {
    ZRTitle* titles = ZRTitle::GetInstance();
    if (type == 0) return titles != nullptr ? &titles->m_playerTitles : nullptr;
    if (type == 1) return &g_ViewedPlayer.m_titles;
    if (type == 2) return titles != nullptr ? &titles->m_heroTitles : nullptr;
    return nullptr;
}

}  // namespace

// Cuts at the first backslash: a\b\c gives first "a" and rest "b\c". An empty text clears rest but
// leaves first as the caller passed it.
void SplitRankText(const std::string& text, std::string& first, std::string& rest) {
    rest.clear();
    if (text.empty()) return;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('\\', start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    first = pieces.front();
    for (size_t i = 1; i < pieces.size(); ++i) rest += pieces[i] + "\\";
    // The loop above ends each piece with a backslash, so exactly one has to be taken off again.
    if (!rest.empty() && rest.back() == '\\') rest.pop_back();
}

ZRPlayer::ZRPlayer() : ZRService(nullptr) {}

ZRPlayer::~ZRPlayer() = default;

void ZRPlayer::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    // Entering a scene of type 100 drops the prestige that GetStatus and GetValueByName report
    // back to 0; other scenes keep it.
    if (scene != nullptr && scene->GetType() == 100) m_nCreditPoint = 0;
}

// ---- windows --------------------------------------------------------------------

void ZRPlayer::ShowMyInfoWnd() { ShowScriptWindow("角色"); }
void ZRPlayer::ShowHeroInfoWnd() { ShowScriptWindow("英雄"); }
void ZRPlayer::ShowZodiac() { ShowScriptWindow("其他生肖盒"); }

// ---- hero -----------------------------------------------------------------------

bool ZRPlayer::IsMyHeroExist() { return Hero().m_bHeroExists != 0; }
std::string ZRPlayer::GetMyHeroName() { return RefreshedHero().m_strName; }
uint8_t ZRPlayer::GetMyHeroNameColor() { return RefreshedHero().m_nNameColor; }
int32_t ZRPlayer::GetMyHeroLevel() { return RefreshedHero().m_Ability.m_nLevel; }
// Hit and magic points are stored as 64-bit integers and leave here as double, which is exact up
// to 2 to the power of 53.
double ZRPlayer::GetMyHeroHp() { return double(RefreshedHero().m_Ability.m_nHP); }
double ZRPlayer::GetMyHeroHpMax() { return double(RefreshedHero().m_Ability.m_nMaxHP); }
double ZRPlayer::GetMyHeroMp() { return double(RefreshedHero().m_Ability.m_nMP); }
double ZRPlayer::GetMyHeroMpMax() { return double(RefreshedHero().m_Ability.m_nMaxMP); }
double ZRPlayer::GetMyHeroExp() { return double(RefreshedHero().m_Ability.m_nValue15); }
double ZRPlayer::GetMyHeroExpMax() { return double(RefreshedHero().m_Ability.m_nValue16); }
double ZRPlayer::GetMyHeroLoyaly() { return double(Hero().m_fLoyalty); }
int32_t ZRPlayer::GetMyHeroGender() { return Hero().m_nGender; }
int32_t ZRPlayer::GetMyHeroJob() { return Hero().m_nJob; }
int32_t ZRPlayer::GetMyHeroEnergy() { return g_nHeroEnergy; }
int32_t ZRPlayer::GetMyHeroEnergyMax() { return g_nHeroEnergyMax; }

// ---- player ---------------------------------------------------------------------

std::string ZRPlayer::GetPlayerShowName() { return PlayerActor() != nullptr ? PlayerActor()->m_strName : "NULL"; }
// Without a local player the gender is 9, the job 99 and the id text "0", so a caller can tell
// this from real data only by knowing these values.
int32_t ZRPlayer::GetPlayerGender() { return PlayerActor() != nullptr ? PlayerActor()->m_nSex : 9; }
int32_t ZRPlayer::GetPlayerJob() { return PlayerActor() != nullptr ? PlayerActor()->m_nJob : 99; }
std::string ZRPlayer::GetGuid() { return PlayerActor() != nullptr ? std::to_string(PlayerActor()->m_nObjectId) : "0"; }
// The guild texts belong to the human player class, so another kind of actor gives empty strings.
std::string ZRPlayer::GetMyGuildName() { return PlayerHuman() != nullptr ? PlayerHuman()->m_strGuildName : ""; }
std::string ZRPlayer::GetMyGuildRankName() { return PlayerHuman() != nullptr ? PlayerHuman()->m_strGuildExtra : ""; }

// ---- viewed player ----------------------------------------------------------------

std::string ZRPlayer::GetOtherPlayerName() { return GbkToUtf8(g_ViewedPlayer.m_strName); }
uint8_t ZRPlayer::GetOtherPlayerNameColor() { return g_ViewedPlayer.m_byNameColor; }
// The viewed player's texts are stored as they arrived and converted on each read.
std::string ZRPlayer::GetOtherPlayerGuildName() { return GbkToUtf8(g_ViewedPlayer.m_strGuildName); }

// Only the part before the first backslash is the rank; the rest is thrown away.
std::string ZRPlayer::GetOtherPlayerGuildRank() {
    std::string first, rest;
    SplitRankText(GbkToUtf8(g_ViewedPlayer.m_strGuildRank), first, rest);
    return first;
}

// The figures are written as JSON strings, not numbers.
std::string ZRPlayer::GetOtherPlayerData() {
    PlayerJson object = PlayerJson::object();
    object["level"] = std::to_string(g_ViewedPlayer.m_nLevel);
    object["curExp"] = std::to_string(g_ViewedPlayer.m_nCurExp);
    object["maxExp"] = std::to_string(g_ViewedPlayer.m_nMaxExp);
    return PlayerJsonText(object);
}

// 255 is the answer when no colour can be found. The viewed player is the exception, because a
// colour came with the record.
uint8_t ZRPlayer::GetNameColor(int32_t type) {
    if (type == 0) return PlayerActor() != nullptr ? PlayerActor()->m_nLabelColor : 255;
    IWorldHost* world = GetWorldHost();
    if (type == 1) {
        // The stored name is in the wire encoding, so it is converted before being compared with
        // actor names. The first actor with that name gives its current colour.
        const std::string name = GbkToUtf8(g_ViewedPlayer.m_strName);
        if (world != nullptr)
            for (ZRActorObject* actor : world->GetActors())
                if (actor != nullptr && actor->m_strName == name) return actor->m_nLabelColor;
        // Used when no actor with that name is in the world, for example when the viewed player is
        // out of sight.
        return g_ViewedPlayer.m_byNameColor;
    }
    if (type == 2) {
        if (world == nullptr) return 255;
        // Id 0 stands for no hero and is not looked up.
        ZRActorObject* hero = Hero().m_nHeroId != 0 ? world->FindActorById(int64_t(Hero().m_nHeroId)) : nullptr;
        return hero != nullptr ? hero->m_nLabelColor : 255;
    }
    return 255;
}

// ---- switches -------------------------------------------------------------------

bool ZRPlayer::IsConfigShowFashionBtn() {
    ZRSettings* s = PlayerSettings();
    return s != nullptr && s->m_setupJson.player_info.fashion;
}
bool ZRPlayer::IsConfigOtherShowFashionBtn() { return IsConfigShowFashionBtn(); }
bool ZRPlayer::IsConfigShowTitleBtn() {
    ZRSettings* s = PlayerSettings();
    return s != nullptr && s->m_setupJson.player_info.title;
}
bool ZRPlayer::IsConfigShowProtectionHero() {
    ZRSettings* s = PlayerSettings();
    return s != nullptr && s->m_byHeroProtectSwitch != 0;
}
// Only two names are known; any other reports false, the same as a switch that is off.
bool ZRPlayer::IsConfigShowBtn(const std::string& name) {
    ZRSettings* s = PlayerSettings();
    if (s == nullptr) return false;
    if (name == "生肖") return s->m_byZodiacBtnSwitch != 0;
    if (name == "首饰") return s->m_byJewelleryBtnSwitch != 0;
    return false;
}
int32_t ZRPlayer::GetConfigVersion() {
    ZRSettings* s = PlayerSettings();
    return s != nullptr ? s->m_setupJson.player_info.version : 0;
}
// The number compared here is the one ApplyCharacterPanelSwitches copies from the server
// configuration.
bool ZRPlayer::GetGameTypeIsSpecial() { return g_pEngine != nullptr && g_pEngine->m_nGameType == 4; }

void ZRPlayer::FashionBtnClickEvent(fairygui::GButton* button, bool isHero) {
    if (button == nullptr) return;
    // The selected state is read when the click arrives, not when the listener is set, while the
    // hero flag is fixed at registration.
    SetSlotListener(button, fairygui::UIEventType::Click, this, [button, isHero](fairygui::EventContext*) {
        CMSG_CLIENT_PLAYERCONFIG body;
        body.m_byHero = isHero ? 1 : 0;
        body.m_byShowFashion = button->isSelected() ? 1 : 0;
        SendGameMessage(1602134, nullptr, &body);
    });
}

void ZRPlayer::UpdateDirtyPanels() { UpdateDirtyPanels(GetItemHost().GetFrameTime()); }

void ZRPlayer::UpdateDirtyPanels(uint32_t now) {
    // Limits the work to one pass in 500 ticks: after a pass at 1000, calls up to 1499 return and
    // the one at 1500 runs. Flags raised in between stay set and are handled by that later pass.
    if (now < m_dwLastPanelRefresh + 500u) return;
    // Taken even when no flag is set, so a change flagged right after an idle pass still waits for
    // the next interval.
    m_dwLastPanelRefresh = now;
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (m_bAttrDirty != 0) {
        // Cleared before the triggers run, so a change flagged during the update is not lost but
        // handled in the next pass. It is also cleared when there is no block service to notify.
        m_bAttrDirty = 0;
        if (blocks != nullptr) {
            blocks->TriggerUpdateCxx("角色/显示状态");
            blocks->TriggerUpdateCxx("角色/显示属性");
        }
    }
    if (m_bHeroAttrDirty != 0) {
        m_bHeroAttrDirty = 0;
        if (blocks != nullptr) {
            blocks->TriggerUpdateCxx("英雄/显示状态");
            blocks->TriggerUpdateCxx("英雄/显示属性");
        }
    }
}

// ---- attributes -----------------------------------------------------------------

std::string ZRPlayer::GetAttr(int32_t type) {
    if (type == 0) {
        ZRActorObject* player = PlayerActor();
        if (player == nullptr) return {};
        const CMSG_MS_SUBABILITY& s = g_PlayerSubAbility;
        PlayerJson o = PlayerJson::object();
        AddWeightsToJson(o, player->m_Ability);
        o["g_nMyAntiMagic"] = s.m_nAntiMagic;
        o["g_nMyIPowerRecover"] = s.m_nIPowerRecover;
        o["g_nMyAddDamage"] = s.m_nAddDamage;
        o["g_nMyDecDamage"] = s.m_nDecDamage;
        o["g_nMyHitPoint"] = s.m_nHitPoint;
        o["g_nMySpeedPoint"] = s.m_nSpeedPoint;
        o["g_nMyAntiPoison"] = s.m_nAntiPoison;
        o["g_nMyPoisonRecover"] = s.m_nPoisonRecover;
        o["g_nMyHealthRecover"] = s.m_nHealthRecover;
        o["g_nMySpellRecover"] = s.m_nSpellRecover;
        o["dwLuck"] = s.m_nLuck;
        o["g_nAddDamage2"] = s.m_nAddDamage2;
        o["g_nDCDamageReduction"] = s.m_nDCDamageReduction;
        o["g_nIgnoreTagDefence"] = s.m_nIgnoreTagDefence;
        o["g_nUnIgnoreTagDefence"] = s.m_nUnIgnoreTagDefence;
        o["g_nCritRate"] = s.m_nCritRate;
        o["g_nUnCritRate"] = s.m_nUnCritRate;
        o["g_nPiercePer"] = s.m_nPiercePer;
        o["g_nUnPiercePer"] = s.m_nUnPiercePer;
        o["g_nPowerRate"] = s.m_nPowerRate;
        o["g_nDamageCutValue"] = s.m_nDamageCutValue;
        o["nMoveSpeed"] = s.m_nMoveSpeed;
        // Attack and cast speed are multiplied by the speed step, while move speed goes out as
        // stored.
        o["nHitSpeed"] = SpeedTimesUnit(s.m_nHitSpeed);
        o["nSpellSpeed"] = SpeedTimesUnit(s.m_nSpellSpeed);
        if (!s.m_vecExtends.empty()) {
            // The entries carry their own index, so the array is padded with null up to it: index
            // 2 with value 7 and index 0 with value 5 give [5,null,7]. The key is absent when
            // there are no entries.
            PlayerJson extends = PlayerJson::array();
            for (const SubAbilityExtend& e : s.m_vecExtends) {
                while (extends.size() <= e.m_byIndex) extends.push_back(nullptr);
                // If an index occurs twice, the later entry replaces the earlier one.
                extends[e.m_byIndex] = e.m_nValue;
            }
            o["extends"] = std::move(extends);
        }
        return PlayerJsonText(o);
    }
    if (type == 2) {
        // The hero's object has fewer keys than the player's and no extends array. Several keys
        // keep the g_nMy prefix although the values come from g_HeroSubAbility.
        const HeroInfo& hero = RefreshedHero();
        const CMSG_MS_SUBABILITY& s = g_HeroSubAbility;
        PlayerJson o = PlayerJson::object();
        AddWeightsToJson(o, hero.m_Ability);
        o["g_nMySpeedPoint"] = s.m_nSpeedPoint;
        o["g_nMyHitPoint"] = s.m_nHitPoint;
        o["g_nMyAntiPoison"] = s.m_nAntiPoison;
        o["g_nMyPoisonRecover"] = s.m_nPoisonRecover;
        o["g_nMyHealthRecover"] = s.m_nHealthRecover;
        o["g_nMySpellRecover"] = s.m_nSpellRecover;
        o["g_nMyAntiMagic"] = s.m_nAntiMagic;
        o["g_nHeroIPowerRecover"] = s.m_nIPowerRecover;
        o["g_nHeroAddDamage"] = s.m_nAddDamage;
        o["g_nHeroDecDamage"] = s.m_nDecDamage;
        return PlayerJsonText(o);
    }
    return "{}";
}

std::string ZRPlayer::GetStatus(int32_t type) {
    if (type == 0) {
        ZRActorObject* player = PlayerActor();
        if (player == nullptr) return "{}";
        PlayerJson o = PlayerJson::object();
        AbilityToJson(o, player->m_nJob, player->m_Ability, player->m_nAttackSpeedPoints, m_nCreditPoint);
        return PlayerJsonText(o);
    }
    if (type == 2) {
        const HeroInfo& hero = RefreshedHero();
        PlayerJson o = PlayerJson::object();
        const int16_t playerSpeed = PlayerActor() != nullptr ? PlayerActor()->m_nAttackSpeedPoints : 0;
        AbilityToJson(o, hero.m_nJob, hero.m_Ability, playerSpeed, m_nCreditPoint);
        // Replaces the player's speed that AbilityToJson has just written under the same key, so
        // it has to come after that call. The prestige in the object remains the player's.
        o["hitSpeed"] = RefreshedHero().m_nAttackSpeedPoints;
        return PlayerJsonText(o);
    }
    return "{}";
}

std::string ZRPlayer::GetValueByName(const std::string& name, int32_t type) {
    ZRActorObject* player = PlayerActor();
    // The local player is required even for hero queries; without one, or for type 1, every name
    // answers "0".
    if (player == nullptr || (type != 0 && type != 2)) return "0";
    const bool hero = type == 2;
    // The chosen record also serves the entry search at the end, so hero names are never looked up
    // among the player's entries.
    const CMSG_MS_SUBABILITY& sub = hero ? g_HeroSubAbility : g_PlayerSubAbility;
    // The figures of the ability record (the hero's refreshed first).
    const auto ability = [&]() -> const PlayerAbility& { return hero ? RefreshedHero().m_Ability : player->m_Ability; };
    struct AbilityLabel {
        const char* label;
        int64_t PlayerAbility::*field;
    };
    // Labels ending in 0 and 1 name the two halves of a pair, such as current and maximum hit
    // points. The figure is fetched only after a label matches, so a hero refresh is not spent on
    // names that fail to match.
    static const AbilityLabel kSigned[] = {
        {"防御0", &PlayerAbility::m_nValue1}, {"防御1", &PlayerAbility::m_nValue2}, {"魔防0", &PlayerAbility::m_nValue3},
        {"魔防1", &PlayerAbility::m_nValue4}, {"攻击0", &PlayerAbility::m_nValue5}, {"攻击1", &PlayerAbility::m_nValue6},
        {"魔法0", &PlayerAbility::m_nValue7}, {"魔法1", &PlayerAbility::m_nValue8}, {"道术0", &PlayerAbility::m_nValue9},
        {"道术1", &PlayerAbility::m_nValue10}, {"体力值0", &PlayerAbility::m_nHP}, {"体力值1", &PlayerAbility::m_nMaxHP},
        {"魔法值0", &PlayerAbility::m_nMP}, {"魔法值1", &PlayerAbility::m_nMaxMP}};
    for (const AbilityLabel& l : kSigned)
        if (name == l.label) return std::to_string(ability().*(l.field));
    if (name == "经验0") return std::to_string(ability().m_nValue15);
    if (name == "经验1") return std::to_string(ability().m_nValue16);
    // The weights need a table of their own because they are 16-bit fields and a pointer to member
    // has to match the field's type.
    struct WeightLabel {
        const char* label;
        uint16_t PlayerAbility::*field;
    };
    static const WeightLabel kWeights[] = {
        {"背包重量0", &PlayerAbility::m_wValue17}, {"背包重量1", &PlayerAbility::m_wValue18},
        {"穿戴重量0", &PlayerAbility::m_wValue19}, {"穿戴重量1", &PlayerAbility::m_wValue20},
        {"腕力重量0", &PlayerAbility::m_wValue21}, {"腕力重量1", &PlayerAbility::m_wValue22}};
    for (const WeightLabel& l : kWeights)
        if (name == l.label) return std::to_string(ability().*(l.field));
    if (name == "幸运") return std::to_string(sub.m_nLuck);
    if (name == "战力") return std::to_string(ability().m_nTail);
    if (name == "精确度") return std::to_string(sub.m_nHitPoint);
    if (name == "敏捷度") return std::to_string(sub.m_nSpeedPoint);
    if (name == "中毒恢复") return std::to_string(sub.m_nPoisonRecover);
    if (name == "体力恢复") return std::to_string(sub.m_nHealthRecover);
    if (name == "魔法恢复") return std::to_string(sub.m_nSpellRecover);
    // Reported as stored, without the speed step that GetAttr multiplies in.
    if (name == "攻击速度") return std::to_string(hero ? RefreshedHero().m_nAttackSpeedPoints : player->m_nAttackSpeedPoints);
    // For the hero this name and the cast speed skip their branches and go on to the entry search.
    if (!hero && name == "移动速度") return std::to_string(sub.m_nMoveSpeed);
    if (!hero && name == "施法速度") return std::to_string(SpeedTimesUnit(sub.m_nSpellSpeed));
    if (name == "中毒防御") return std::to_string(sub.m_nAntiPoison);
    if (name == "魔法防御") return std::to_string(sub.m_nAntiMagic);
    // Currencies and prestige exist only for the player. A hero query for them continues below and
    // ends at "0" unless an extended entry has that text.
    if (!hero) {
        // Currency kinds: 1 ingots, 3 diamonds, 4 charms, 9 game points, 10 honour.
        if (name == "元宝") return std::to_string(player->m_Currencies[1]);
        if (name == "金刚石") return std::to_string(player->m_Currencies[3]);
        if (name == "荣誉值") return std::to_string(player->m_Currencies[10]);
        if (name == "灵符") return std::to_string(player->m_Currencies[4]);
        if (name == "游戏点") return std::to_string(player->m_Currencies[9]);
        if (name == "声望") return std::to_string(m_nCreditPoint);
    }
    if (name == "职业") return GetJobName(hero ? Hero().m_nJob : player->m_nJob);
    if (name == "等级") return std::to_string(ability().m_nLevel);
    if (name == "当前经验") return std::to_string(ability().m_nValue15);
    if (name == "升级经验") return std::to_string(ability().m_nValue16);
    // The last resort for names without a fixed label. Fixed labels are tested first, so an entry
    // whose text equals one of them cannot be reached.
    int64_t value = 0;
    if (FindSubabilityEntry(sub, name, value)) return std::to_string(value);
    return "0";
}

std::string ZRPlayer::GetSubability(int32_t which) {
    // 0 picks the player and any other number the hero. The loop works on a copy, so it does not
    // depend on the global record staying unchanged.
    const CMSG_MS_SUBABILITY copy = which == 0 ? g_PlayerSubAbility : g_HeroSubAbility;
    std::string lines;
    for (const SubAbilityExtend& entry : copy.m_vecExtends) {
        std::string name = GetEiatText(entry.m_nValue1);
        const std::string value = std::to_string(entry.m_nValue);
        if (name.find("%%") != std::string::npos) {
            // The doubled percent sign marks a percentage: "A%%" with value 5 gives the line "A
            // 5%", while a plain "B" with value 7 gives "B 7".
            name = StringReplaceAll(name, "%%", " ");
            lines += name + value + "%\n";
        } else {
            lines += name + " " + value + "\n";
        }
    }
    return lines;
}

bool ZRPlayer::IsZodiacOpen(int32_t type) {
    // All three subjects use the same rule on their own list of pairs: the flag of type 1 tells
    // whether it is open.
    if (type == 0) return OpenFlagOf(g_PlayerSubAbility.m_vecValues);
    if (type == 1) return OpenFlagOf(g_ViewedPlayer.m_vecOpenFlags);
    if (type == 2) return OpenFlagOf(g_HeroSubAbility.m_vecValues);
    return false;
}

// ---- skills and titles ------------------------------------------------------------

const std::string& ZRPlayer::GetMagics(int32_t page, int32_t perPage, int32_t type) {
    // The text is kept in a member because a reference is returned; the next call overwrites it,
    // so a caller that needs it longer must copy it. Setting "{}" first gives every early return
    // its answer.
    m_strSkillList = "{}";
    const std::vector<MagicInfo*>* list = SkillListOf(type);
    if (list == nullptr || page < 0 || perPage < 0) return m_strSkillList;
    // 64-bit so that a large page never wraps into the list.
    const int64_t start = int64_t(page) * int64_t(perPage);
    if (int64_t(list->size()) < start) return m_strSkillList;
    // With 20 skills and 8 to a page, page 2 covers entries 16 to 19. A start equal to the list
    // size passes the check above but leaves the loop empty.
    const int64_t end = std::min<int64_t>(int64_t(list->size()), start + perPage);
    PlayerJson array = PlayerJson::array();
    for (int64_t i = start; i < end; ++i) {
        const MagicInfo* record = (*list)[size_t(i)];
        // Null entries take up room in the page range, so a page can hold fewer skills than
        // perPage.
        if (record == nullptr) continue;
        PlayerJson object = PlayerJson::object();
        SkillToJson(object, *record);
        array.push_back(std::move(object));
    }
    // A page without skills stays "{}" and does not become an empty array.
    if (!array.empty()) m_strSkillList = PlayerJsonText(array);
    return m_strSkillList;
}

// Counts only the entries that are not null, so n is a number among real skills and not an index
// into the list: in A, null, B the number 1 gives B. The record still belongs to the list.
const MagicInfo* ZRPlayer::GetMagicAt(int32_t type, int64_t n) {
    const std::vector<MagicInfo*>* list = SkillListOf(type);
    if (list == nullptr || n < 0) return nullptr;
    int64_t number = 0;
    for (const MagicInfo* record : *list) {
        if (record == nullptr) continue;
        if (number++ == n) return record;
    }
    return nullptr;
}

std::string ZRPlayer::BuildSkillTipText(const MagicInfo& record) {
    const MagicConfig& c = record.m_config;
    const std::string plain = GbkToUtf8(c.NameText());
    const ZRSkill* skills = ZRSkill::GetInstance();
    const std::string name = skills != nullptr ? skills->GetSkillName(plain, record.m_btLevel) : plain;
    // The name goes into markup, so its special characters are escaped; a raw angle bracket would
    // otherwise be taken as a tag.
    std::string out = fmt::format("<font color='#ffffff' size='14'>{}</font><br/>", EscapeXmlText(name.c_str()));
    out += fmt::format("<font color='#00ff00'>当前等级 {}</font><br/>", record.m_btLevel);
    const std::string desc = GbkToUtf8(c.DescText());
    // The description line is left out altogether when the text is empty or not valid UTF-8.
    if (!desc.empty() && PlayerTextIsUtf8(desc))
        out += fmt::format("<font color='#ffffff'>{}</font><br/>", EscapeXmlText(desc.c_str()));
    return out;
}

std::string ZRPlayer::GetMagicJsonAt(int32_t type, int64_t n) {
    const MagicInfo* record = GetMagicAt(type, n);
    // An empty string, not an empty object, means that there is no such skill.
    if (record == nullptr) return std::string();
    PlayerJson object = PlayerJson::object();
    SkillToJson(object, *record);
    return PlayerJsonText(object);
}

int32_t ZRPlayer::GetMagicTotalCnt(int32_t type) {
    // -1 marks a type that has no skill list, while 0 also covers a list that is not available.
    if (type != 0 && type != 2) return -1;
    const std::vector<MagicInfo*>* list = SkillListOf(type);
    // Null entries are counted here, so this is an upper bound for the numbers GetMagicAt can
    // answer.
    return list != nullptr ? int32_t(list->size()) : 0;
}

void ZRPlayer::SetHeroMagicOpenStatus(int32_t skillId, bool flag) {
    const std::vector<MagicInfo*>* list = SkillListOf(2);
    if (list == nullptr) return;
    for (MagicInfo* record : *list) {
        // The first record with the id is the only one handled; an id the hero does not have sends
        // nothing.
        if (record == nullptr || record->m_config.m_wMagicId != skillId) continue;
        // Skill 3 keeps its state: neither the record nor the server is touched.
        if (skillId == 3) return;
        // The local record changes at once, without waiting for a reply, so SkillToJson shows the
        // new state immediately.
        record->m_btState = flag ? 1 : 0;
        CMSG_CLIENT_MAGICKEYCHANGE body;
        body.m_wSkillId = uint16_t(skillId);
        body.m_byKey = 0;
        body.m_byValue = flag ? 1 : 0;
        SendGameMessage(1602020, nullptr, &body);
        return;
    }
}

std::string ZRPlayer::GetTitles(int32_t type) {
    const std::array<TitleEntry, 30>* titles = TitlesOf(type);
    if (titles == nullptr) return "[]";
    PlayerJson array = PlayerJson::array();
    // Id 0 marks a free slot. Only used slots are listed, so a position in the result is not a
    // slot number.
    for (size_t i = 0; i < titles->size(); ++i)
        if ((*titles)[i].m_wTitleId != 0) array.push_back(TitleSlotToJson((*titles)[i]));
    return array.empty() ? "[]" : PlayerJsonText(array);
}

std::string ZRPlayer::GetUseTitle(int32_t type) {
    // The shared answer for no title, an unknown type and a title that is not in the list.
    static const char* const kNone = "{\"idx\": 0}";
    int32_t inUse = 0;
    if (type == 0) {
        if (PlayerActor() == nullptr) return kNone;
        inUse = PlayerActor()->m_nCurTitle;
    } else if (type == 1) {
        inUse = g_ViewedPlayer.m_wTitleInUse;
    } else if (type == 2) {
        // Checked before the refresh, so a title index left in the record of a hero that does not
        // exist is not reported.
        if (Hero().m_bHeroExists == 0) return kNone;
        inUse = RefreshedHero().m_nTitleIndex;
    } else {
        return kNone;
    }
    // Zero must stop here: free slots also have id 0, and the search below would match one of
    // them.
    if (inUse <= 0) return kNone;
    const std::array<TitleEntry, 30>* titles = TitlesOf(type);
    if (titles == nullptr) return kNone;
    // The title must be among the subject's own 30 slots; its time is taken from the slot, the
    // other details from the item template.
    for (size_t i = 0; i < titles->size(); ++i)
        if ((*titles)[i].m_wTitleId == uint16_t(inUse)) return PlayerJsonText(TitleSlotToJson((*titles)[i]));
    return kNone;
}

int32_t ZRPlayer::GetTitleTotalCnt(int32_t which) {
    if (which == 0) return ZRTitle::GetInstance() != nullptr ? ZRTitle::GetInstance()->m_nOwnedTitles : 0;
    // Counted by SetViewedPlayerState while it reads the slots.
    if (which == 1) return m_nViewedTitleCount;
    return 0;
}

bool ZRPlayer::IsTitleValid(int32_t titleId) {
    // The range is checked first, so ids that are zero, negative or beyond the template table
    // never reach the lookup.
    return titleId > 0 && titleId < ItemTemplates().Size() && FindItemTemplate(titleId) != nullptr;
}

void ZRPlayer::SendChangeTitle(int32_t titleId, bool isHero) {
    CMSG_CLIENT_CHANGETITLE body;
    body.m_byForHero = isHero ? 1 : 0;
    // The id keeps its 16-bit pattern in a signed field: 40000 is sent as -25536, which reads as
    // 40000 again when taken as unsigned.
    body.m_nTitleId = int16_t(uint16_t(titleId));
    SendGameMessage(1602135, nullptr, &body);
    if (!isHero) {
        // The new title takes effect locally as soon as the request is sent, so GetUseTitle
        // reports it without waiting for an answer.
        if (PlayerActor() != nullptr) PlayerActor()->m_nCurTitle = titleId;
        return;
    }
    if (!ZRHero::IsHeroSystem()) return;
    // The assignment comes after the refresh, so the refresh made in this call cannot overwrite
    // the new title.
    RefreshedHero().m_nTitleIndex = titleId;
}

// ---- server state ---------------------------------------------------------------

void ZRPlayer::SetViewedPlayerState(const UserStateInfo& info) {
    // The record's wire order: the name colour travels as the i32 before the
    // three texts, the job is the first of the two i32 after them, the title
    // in use and the 30 six-byte titles (u16 id, i32 time) follow the worn
    // items, the level and the two experience figures are the three i32 after
    // the entry list, the open flags come last.
    ViewedPlayerState state;
    // Only the low byte of the 32-bit value is kept: 0x1FF becomes 0xFF.
    state.m_byNameColor = uint8_t(uint32_t(info.m_nValue1));
    state.m_feature = info.m_feature;
    state.m_strName = info.m_strText1;
    state.m_strGuildName = info.m_strText2;
    state.m_strGuildRank = info.m_strText3;
    state.m_nJob = info.m_nValue2;
    state.m_wTitleInUse = info.m_wValue4;
    int32_t count = 0;
    const auto& raw = info.m_block.bytes;
    // Slot i starts at byte 6 * i, so 30 slots need 180 bytes in the block.
    for (size_t i = 0; i < state.m_titles.size(); ++i) {
        const uint8_t* at = raw.data() + 6 * i;
        // Low byte first: 34 12 gives id 0x1234. Joining single bytes does not depend on the
        // machine's byte order or on alignment.
        const uint16_t id = uint16_t(at[0] | (at[1] << 8));
        const uint32_t time =
            uint32_t(at[2]) | (uint32_t(at[3]) << 8) | (uint32_t(at[4]) << 16) | (uint32_t(at[5]) << 24);
        state.m_titles[i].m_wTitleId = id;
        state.m_titles[i].m_nTime = int32_t(time);
        // Free slots are copied too but not counted, so the total can be less than 30.
        if (id != 0) ++count;
    }
    state.m_nLevel = info.m_nValue5;
    state.m_nCurExp = info.m_nValue6;
    state.m_nMaxExp = info.m_nValue7;
    state.m_vecOpenFlags = info.m_vecPairs;
    // The new state is built apart and replaces the old one as a whole, so no title or flag of the
    // previously viewed player survives.
    g_ViewedPlayer = std::move(state);
    m_nViewedTitleCount = count;

    // Emptied first, since the loop below only sets the slots present in the new record and would
    // leave the previous player's other items in place.
    g_ViewedEquipMap.clear();
    // Every key is kept: the worn positions are copied into the array below,
    // the others stay in the map only (the suit lists read them there).
    for (const auto& [slot, item] : info.m_mapEquips) g_ViewedEquipMap[slot].CopyFrom(&item);
    // Has to follow the loop, because it copies from the finished map.
    SyncViewedEquipFromMap();
}

// The engine value and the settings are guarded separately, so the game type is still stored when
// the engine exists but has no settings. The values set here are what GetGameTypeIsSpecial,
// IsConfigShowProtectionHero and the zodiac case of IsConfigShowBtn read.
void ApplyCharacterPanelSwitches(const CMSG_MS_SERVERCONFIG1& config) {
    if (g_pEngine != nullptr) g_pEngine->m_nGameType = config.m_nValue1;
    if (ZRSettings* s = PlayerSettings()) {
        s->m_byHeroProtectSwitch = config.m_byFlag3;
        s->m_byZodiacBtnSwitch = config.m_block.bytes[64];
    }
}
