#pragma once
// The gameplay-service container, itself the automatic-protection service
// (potions and protection rules for the player and the hero, "Config/Setting.xml").
// Its 41 gameplay services are members, built in the fixed order below and
// destroyed in the reverse order; it does not adopt them: the logic hub does.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStringTable.h"
#include "play/ZRHeroRules.h"
#include "logic/ZRAdjustAbility.h"
#include "logic/ZRAttack.h"
#include "logic/ZRAuction.h"
#include "logic/ZRBag.h"
#include "logic/ZRBonus.h"
#include "logic/ZRBox.h"
#include "logic/ZRCamp.h"
#include "logic/ZRChat.h"
#include "logic/ZRChatLua.h"
#include "logic/ZRChatRecord.h"
#include "logic/ZRDeal.h"
#include "logic/ZREquip.h"
#include "logic/ZRExchangeShop.h"
#include "logic/ZRFlag.h"
#include "logic/ZRGuild.h"
#include "logic/ZRHero.h"
#include "logic/ZRHeroBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRMail.h"
#include "logic/ZRMall.h"
#include "logic/ZRNewItem.h"
#include "logic/ZRPetShop.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRRank.h"
#include "logic/ZRRedPoint.h"
#include "logic/ZRRefine.h"
#include "logic/ZRRelation.h"
#include "logic/ZRShop.h"
#include "logic/ZRSkill.h"
#include "logic/ZRSkillBtnSetting.h"
#include "logic/ZRSocial.h"
#include "logic/ZRStall.h"
#include "logic/ZRStatus.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTask.h"
#include "logic/ZRTeam.h"
#include "logic/ZRTitle.h"
#include "logic/ZRTrade.h"
#include "logic/ZRUpgradeEquip.h"
#include "logic/ZRZodiac.h"
#include "play/ZRAutoHunt.h"
#include "play/ZRSettingsF12.h"
#include "world/ZRActorObject.h"
#include "world/ZRMapInfo.h"

class ZRProtection : public ZRService {
public:
    ZRProtection();
    ~ZRProtection() override;

    // Lists "Config/Setting.xml", then the default fan-out.
    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // Reads "Config/Setting.xml" into the protection settings; false when the file
    // yields no bytes. Run by the logic hub's table loading, not by configFileLoad.
    bool LoadProtectionSettings();

    // The 41 services in construction order (the test of the fixed order and
    // the logic hub's view of the container).
    std::vector<ZRService*> GetServicesInOrder();

    // ---- own fields ----
    std::string m_strConfigName;                       // "Config/Setting.xml"
    std::map<std::string, std::vector<std::string>> m_mapProtectItems;  // item lists by kind
    std::array<int32_t, 16> m_anProtectValues{};       // zeroed until loaded
    bool m_bSettingsLoaded = false;

    // ---- members, in construction order ----
    ZRItem m_item;                     // 1
    ZREquip m_equip;                   // 2
    ZRSkill m_skill;                   // 3
    ZRStatus m_status;                 // 4
    ZRTitle m_title;                   // 5
    ZRMall m_mall;                     // 6
    ZRTask m_task;                     // 7
    ZRTeam m_team;                     // 8
    ZRGuild m_guild;                   // 9
    ZRCamp m_camp;                     // 10
    ZRAttack m_attack;                 // 11
    ZRAutoHunt m_autoHunt;             // record
    ZRHero m_hero;                     // 12
    ZRBonus m_bonus;                   // 13
    ZRRelation m_relation;             // 14
    ZRMail m_mail;                     // 15
    ZRExchangeShop m_exchangeShop;     // 16
    ZRPlayer m_player;                 // 17
    // Creates the process-wide hero-info record right after the character panel.
    struct HeroInfoStep {
        HeroInfoStep();
    } m_heroInfoStep;
    ZRAdjustAbility m_adjustAbility;   // 18
    ZRAuction m_auction;               // 19
    ZRRedPoint m_redPoint;             // 20
    ZRSettingsF12 m_settingsF12;       // 21
    ZRMapInfo m_mapInfo;               // 22
    ZRBag m_bag;                       // 23
    ZRRank m_rank;                     // 24
    ZRTrade m_trade;                   // 25
    ZRShop m_shop;                     // 26
    ZRStringTable m_stringTable;       // 27
    ZRDeal m_deal;                     // 28
    ZRChatRecord m_chat;               // record
    ZRChat m_chatService;              // record: the system-message filter
    ZRFlag m_flag;                     // 29
    ZRUpgradeEquip m_upgradeEquip;     // 30
    ZRStorage m_storage;               // 31
    ZRHeroBag m_heroBag;               // 32
    ZRPetShop m_petShop;               // 33
    ZRBox m_box;                       // 34
    ZRSkillBtnSetting m_skillBtnSetting;  // 35
    ZRNewItem m_newItem;               // 36
    ZRStall m_stall;                   // 37
    ZRSocial m_social;                 // 38
    ZRChatLua m_chatLua;               // 39
    ZRZodiac m_zodiac;                 // 40
    ZRRefine m_refine;                 // 41

private:
    // What the actors ask of the skills and the guild; installed while the
    // container lives.
    class ActorRules : public IActorRules {
    public:
        explicit ActorRules(ZRProtection& owner) : m_owner(owner) {}
        bool IsSpecialCastSkill(int32_t skillId) override;
        bool IsMagicLocked(int32_t skillId) override;
        uint8_t GetLearnedSkillByte(int32_t skillId) override;
        int32_t GetSkillLevel(int32_t skillId) override;
        bool IsNameColourRecheck() override;

    private:
        ZRProtection& m_owner;
    };
    ActorRules m_actorRules{*this};
    // The joint skill and the intervals' settings, installed while the container lives.
    ZRHeroRules m_heroRules;
};
