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
#include "logic/ZRProtectItem.h"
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

class ZRProtocol;
class ZRSettings;

class ZRProtection : public ZRService {
public:
    ZRProtection();
    ~ZRProtection() override;

    // Lists "Config/Setting.xml", then the default fan-out.
    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // Empties the lists and the attribute map and reads "Config/Setting.xml"
    // again; false (lists holding the built-in entries only) when the file is
    // missing, empty or not XML. Run by the logic hub's table loading and when
    // the server replaces "Client/Setting.xml".
    bool LoadSettings();
    // The same read into lists of its own (the game-table loader's thread),
    // with the two ClientSetup.ini switches it depends on; the returned step
    // replaces the lists and the attribute names with them.
    StagedTable ReadSettingsAside(bool closeBook, bool closeLogout) const;
    // The 41 services in construction order (the test of the fixed order and
    // the logic hub's view of the container).
    std::vector<ZRService*> GetServicesInOrder();
    // The Special, Reel, HP or MP list by a protection kind name; null for none.
    std::vector<ZRProtectItem>* GetListByKind(const std::string& kind);
    // An HP/MP/Special entry names the item (the use sound is left out for it).
    bool IsProtectionPotionName(const std::string& name) const;

    // ---- automatic protection ----
    // The switch of kind K is on, max is not 0 and value x 100 / max, rounded,
    // is below the kind's percent.
    static bool ShouldProtect(int64_t value, int64_t max, const std::string& kind);
    static int32_t GetProtectInterval(const std::string& kind);
    static int32_t GetProtectItemIndex(const std::string& kind);
    void UpdatePlayerProtection(uint32_t now);
    bool UseReelItem(const std::string& kind, uint32_t now);
    void UpdateHeroProtection(uint32_t now);
    void CheckHeroRecall(uint32_t now);
    void RefillQuickBarSlot(const std::string& name, int32_t slot);
    // Before a spell: the amulet or poison the skill needs goes into the amulet
    // slot. Returns the worn kind (0 none, 1/2 poison kinds, 3 amulet).
    int32_t PrepareSpellCharm(int32_t skillId, const ZRActorObject* target);
    // The action service the steps use (default: the engine's).
    void SetProtocol(ZRProtocol* protocol) { m_pProtocol = protocol; }
    ZRProtocol* Protocol() const;
    // The settings service read for the close switches and Setup.json (default: the engine's).
    void SetSettings(ZRSettings* settings) { m_pSettings = settings; }
    ZRSettings* Settings() const;

    // Timers of the automatic protection (game times).
    struct ProtectionTimers {
        uint32_t playerHp = 0, playerMp = 0, special = 0, playerHpItem = 0, playerMpItem = 0;
        uint32_t heroHp = 0, heroMp = 0, heroHpSpecial = 0;
        uint32_t noticeHp = 0, noticeMp = 0, noticeHpSpecial = 0, noticeMpSpecial = 0, noticeItem = 0;
        uint32_t nextHeroStep = 0, lastHeroNotice = 0;
    } m_protectTimers;
    // The kind the amulet slot holds: 0 nothing usable, 1/2 poison kinds, 3 amulet.
    int32_t m_nWornCharmKind = 0;
    std::vector<int32_t> m_amuletSkills;  // built on the first spell

    // ---- own fields ----
    std::string m_sConfigFile;                                 // "Config/Setting.xml"
    std::vector<ZRProtectItem> m_listHP;
    std::vector<ZRProtectItem> m_listMP;
    std::vector<ZRProtectItem> m_listSpecial;
    std::vector<ZRProtectItem> m_listReel;
    std::vector<ZRProtectItem> m_listPushHotKeys;
    std::vector<ZRProtectItem> m_listNotPushHotKeys;
    std::vector<std::string> m_quickCmds;                      // "name\ncommand"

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
    ZRChat m_chatService;              // record: filter words and private chat lines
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
        bool IsMagicUnlocked(int32_t skillId) override;
        uint8_t GetLearnedSkillByte(int32_t skillId) override;
        int32_t GetSkillLevel(int32_t skillId) override;
        bool IsNameColourRecheck() override;

    private:
        ZRProtection& m_owner;
    };
    ActorRules m_actorRules{*this};
    // The joint skill and the intervals' settings, installed while the container lives.
    ZRHeroRules m_heroRules;
    ZRProtocol* m_pProtocol = nullptr;
    ZRSettings* m_pSettings = nullptr;
    bool TryPotionKind(uint32_t now, const std::string& kind, int64_t value, int64_t max,
                       const std::vector<ZRProtectItem>& list, uint32_t& lastUse, uint32_t& nextNotice,
                       const char* notice);
    bool EquipCharmFromBag(int32_t bagIndex, bool poison, int32_t kind, bool switching, int32_t need);
};
