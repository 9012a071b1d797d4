#pragma once
// The logic hub (core member 12): the way the rest of the program reaches the
// gameplay services of the container. It adopts the container and 40 of its
// services so every life-cycle call reaches them in a fixed order, loads the game
// tables before a role enters the game, re-applies single configuration files the
// resource server pushes during play, runs the per-player start and makes random
// role names.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "scene/ZRGameEntryHost.h"

class ZRProtection;
class ZRItem;
class ZREquip;
class ZRSkill;
class ZRStatus;
class ZRTitle;
class ZRMall;
class ZRTeam;
class ZRGuild;
class ZRCamp;
class ZRAttack;
class ZRAutoHunt;
class ZRHero;
class ZRBonus;
class ZRRelation;
class ZRMail;
class ZRExchangeShop;
class ZRPlayer;
class ZRAdjustAbility;
class ZRAuction;
class ZRRedPoint;
class ZRSettingsF12;
class ZRMapInfo;
class ZRBag;
class ZRRank;
class ZRTrade;
class ZRShop;
class ZRTask;
class ZRStringTable;
class ZRDeal;
class ZRChat;
class ZRFlag;
class ZRUpgradeEquip;
class ZRStorage;
class ZRHeroBag;
class ZRPetShop;
class ZRBox;
class ZRSkillBtnSetting;
class ZRNewItem;
class ZRStall;
class ZRSocial;
class ZRChatLua;
class ZRZodiac;
class ZRRefine;
struct ClientSetupTable;
struct SetupJsonConfig;

// The game tables of services outside the gameplay container: the resources
// service's package-number table and the actor configuration's action and
// avatar tables. Their owners provide one implementation, installed on the hub
// with ZRLogic::SetGameTableProvider; without one those steps fail and say so.
// Each reads its table aside (StagedTable); the hub installs it.
class GameTableProvider {
public:
    virtual ~GameTableProvider() = default;
    virtual StagedTable ReadPackageNumberTable() = 0;  // 8  "Config/EffectImageList.txt"
    virtual StagedTable ReadActionTable() = 0;         // 9  "Config/Actions.xml"
    virtual StagedTable ReadAvatarTable() = 0;         // 10 "Avatar.xml", "AvatarOther.xml"
};

// The other game-table steps. The constructor fills each with the owning
// service's reader (the settings service through the engine at call time). A
// step reads its table into objects of its own and returns the step that puts
// it in place (run on the main thread). An unbound step counts as failed and
// is logged; the `ok` of steps 2 and 4 to 7 is not looked at.
using GameTableStep = std::function<StagedTable()>;
struct GameTableLoaders {
    GameTableStep itemTable;    // 1  ZRItem::ReadItemTemplatesAside
    GameTableStep itemSecond;   // 2  ZRItem::ReadItemTopDescListAside
    GameTableStep suitTable;    // 3  ZRItem::ReadSuitsAside
    GameTableStep status;       // 4  ZRStatus::ReadStatusConfigAside
    GameTableStep quests;       // 5  ZRTask::ReadQuestAside
    GameTableStep camps;        // 6  ZRCamp::ReadCampAside
    GameTableStep guild;        // 7  ZRGuild::ReadGuildAside
    GameTableStep titles;       // 11 ZRTitle::ReadTitleConfigAside
    GameTableStep equipment;    // 12 ZREquip::ReadEquipConfigAside
    GameTableStep clientSetup;  // 13 "Config/ClientSetup.ini" over a copy of the record
    GameTableStep protection;   // 14 ZRProtection::ReadSettingsAside
    GameTableStep setupJson;    // 15 ZRSettings::ReadSetupJsonAside
};

// The per-player files read at game entry, after the options; the constructor
// binds the per-player file readers.
struct EnterGameSteps {
    std::function<void()> resetCachesOnce;
    std::function<void()> loadCustomKeys;  // <writable>/<player>.config1
    std::function<void()> loadItemFilter;
};

// Values of the server configuration message, read by gameplay code.
struct ServerConfigValues {
    int32_t nValue2 = 50;   // shop rates: sell percentage,
    bool bValue3 = true;    // durability pricing,
    int32_t nValue4 = 1;    // special-repair rate,
    int32_t nValue5 = 1;    // repair rate
    bool bValue6 = false;
    int32_t nValue7 = 0;
    int32_t nValue8 = 0;
    int32_t nValue9 = 0;
    bool bValue10 = true;
    bool bValue11 = true;
    int32_t nValue12 = 0;
    int32_t nValue13 = 5000;
};

class ZRLogic : public ZRService, public ZRGameEntryHost {
public:
    explicit ZRLogic(ZRService* parent = nullptr);
    // Stops a running game-table loader first (abort flag, then waits); gives
    // the entry-host role back when it holds it.
    ~ZRLogic() override;
    // Makes this hub the role selection's game-entry host. Only the program's
    // own hub (the core block's, which has the table provider) takes the role:
    // a hub a script makes with ZRLogic.new never does.
    void InstallAsEntryHost();

    // What the role selection reaches through ZRGameEntryHost.
    std::atomic<int32_t>& LoaderState() override { return tableLoadState; }
    std::atomic<bool>& LoaderAbort() override { return abortLoading; }
    std::string& LoaderError() override { return tableLoadError; }
    std::string RandomRoleName(int32_t sex) override { return MakeRandomName(sex); }
    ServerSpeed GetServerSpeed() override {
        return ServerSpeed{m_bSpeedUpOn != 0, m_nAttackSpeedUp, m_nSpellSpeedUp, m_nMoveSpeedMode};
    }
    void SetServerSpeed(const ServerSpeed& speed) override {
        m_bSpeedUpOn = speed.valid ? 1 : 0;
        m_nAttackSpeedUp = speed.a;
        m_nSpellSpeedUp = speed.b;
        m_nMoveSpeedMode = speed.mode;
    }
    void ReloadPendingTables() override;
    void SetPendingFile(const std::string& name) override { pendingFile = name; }
    void SetAmuletChecks(bool on) override {
        m_bCheckAmulet = on ? 1 : 0;
        m_bCountAmulet = on ? 1 : 0;
    }

    // Reads the tables aside, in their fixed order, into m_stagedTables (the
    // loader's thread, or the main thread for a pushed reload). Empty on
    // success, else the failure text ("终止加载！" when aborted: the tables
    // read before it still wait to be installed).
    std::string LoadGameTables() override;
    // Main thread: installs what the last load read, in its order.
    bool InstallLoadedTables() override;
    void PrepareGameTableLoad() override;
    // The same convention for the one file named by pendingFile, read and put
    // in place at once (main thread).
    std::string ReloadClientFile();
    // Options, rare colours, hang-up record and per-player files of the role
    // entering the game.
    void LoadConfigEnterGame() override;
    // 1 female, anything else male.
    std::string MakeRandomName(int32_t sex);
    // The name-part tables: 0 surnames, 1 and 2 male first and second parts,
    // 3 and 4 female first and second parts.
    struct NameParts {
        const char* const* items;
        size_t count;
    };
    static NameParts GetNameParts(int32_t table);

    ZRProtection* getProtection() const { return m_pProtection; }
    ZRItem* getItem() const { return m_pItem; }
    ZREquip* getEquip() const { return m_pEquip; }
    ZRSkill* getSkill() const { return m_pSkill; }
    ZRStatus* getStatus() const { return m_pStatus; }
    ZRTitle* getTitle() const { return m_pTitle; }
    ZRMall* getMall() const { return m_pMall; }
    ZRTeam* getTeam() const { return m_pTeam; }
    ZRGuild* getGuild() const { return m_pGuild; }
    ZRCamp* getCamp() const { return m_pCamp; }
    ZRAttack* getAttack() const { return m_pAttack; }
    ZRAutoHunt* getAutoHunt() const { return m_pAutoHunt; }
    ZRHero* getHero() const { return m_pHero; }
    ZRBonus* getBonus() const { return m_pBonus; }
    ZRRelation* getRelation() const { return m_pRelation; }
    ZRMail* getMail() const { return m_pMail; }
    ZRExchangeShop* getExchangeShop() const { return m_pExchangeShop; }
    ZRPlayer* getPlayer() const { return m_pPlayer; }
    ZRAdjustAbility* getAdjustAbility() const { return m_pAdjustAbility; }
    ZRAuction* getAuction() const { return m_pAuction; }
    ZRRedPoint* getRedPoint() const { return m_pRedPoint; }
    ZRSettingsF12* getSettings() const { return m_pSettingsF12; }
    ZRMapInfo* getMapInfo() const { return m_pMapInfo; }
    ZRBag* getBag() const { return m_pBag; }
    ZRRank* getRank() const { return m_pRank; }
    ZRTrade* getTrade() const { return m_pTrade; }
    ZRShop* getShop() const { return m_pShop; }
    ZRTask* getTask() const { return m_pTask; }
    ZRStringTable* getStringTable() const { return m_pStringTable; }
    ZRDeal* getDeal() const { return m_pDeal; }
    ZRChat* getChat() const { return m_pChat; }
    ZRFlag* getFlag() const { return m_pFlag; }
    ZRUpgradeEquip* getUpgradeEquip() const { return m_pUpgradeEquip; }
    ZRStorage* getStorage() const { return m_pStorage; }
    ZRHeroBag* getHeroBag() const { return m_pHeroBag; }
    ZRPetShop* getPetShop() const { return m_pPetShop; }
    ZRBox* getBox() const { return m_pBox; }
    ZRSkillBtnSetting* getSkillBtnSetting() const { return m_pSkillBtnSetting; }
    ZRNewItem* getNewItem() const { return m_pNewItem; }
    ZRStall* getStall() const { return m_pStall; }
    ZRSocial* getSocial() const { return m_pSocial; }
    ZRChatLua* getChatLua() const { return m_pChatLua; }
    ZRZodiac* getZodiac() const { return m_pZodiac; }
    ZRRefine* getRefine() const { return m_pRefine; }

    // ---- 44 pointers into the gameplay container ----
    ZRProtection* m_pProtection = nullptr;
    ZRItem* m_pItem = nullptr;
    ZREquip* m_pEquip = nullptr;
    ZRSkill* m_pSkill = nullptr;
    ZRStatus* m_pStatus = nullptr;
    ZRTitle* m_pTitle = nullptr;
    ZRMall* m_pMall = nullptr;
    ZRTeam* m_pTeam = nullptr;
    ZRGuild* m_pGuild = nullptr;
    ZRCamp* m_pCamp = nullptr;
    ZRAttack* m_pAttack = nullptr;
    ZRAutoHunt* m_pAutoHunt = nullptr;
    ZRHero* m_pHero = nullptr;
    ZRBonus* m_pBonus = nullptr;
    ZRRelation* m_pRelation = nullptr;
    ZRMail* m_pMail = nullptr;
    ZRExchangeShop* m_pExchangeShop = nullptr;
    ZRPlayer* m_pPlayer = nullptr;
    ZRAdjustAbility* m_pAdjustAbility = nullptr;
    ZRAuction* m_pAuction = nullptr;
    ZRRedPoint* m_pRedPoint = nullptr;
    ZRSettingsF12* m_pSettingsF12 = nullptr;
    ZRMapInfo* m_pMapInfo = nullptr;
    ZRBag* m_pBag = nullptr;
    ZRRank* m_pRank = nullptr;
    ZRTrade* m_pTrade = nullptr;
    ZRShop* m_pShop = nullptr;
    ZRTask* m_pTask = nullptr;
    ZRStringTable* m_pStringTable = nullptr;
    ZRDeal* m_pDeal = nullptr;
    ZRChat* m_pChat = nullptr;
    ZRFlag* m_pFlag = nullptr;
    ZRUpgradeEquip* m_pUpgradeEquip = nullptr;
    ZRStorage* m_pStorage = nullptr;
    ZRHeroBag* m_pHeroBag = nullptr;
    ZRPetShop* m_pPetShop = nullptr;
    ZRBox* m_pBox = nullptr;
    ZRSkillBtnSetting* m_pSkillBtnSetting = nullptr;
    ZRNewItem* m_pNewItem = nullptr;
    ZRStall* m_pStall = nullptr;
    ZRSocial* m_pSocial = nullptr;
    ZRChatLua* m_pChatLua = nullptr;
    ZRZodiac* m_pZodiac = nullptr;
    ZRRefine* m_pRefine = nullptr;

    ServerConfigValues m_serverConfig;

    // The consignment order lifetime in seconds: 0 until the server's main
    // configuration (1703250) has been applied, then the value it carries.
    uint32_t GetTradeOrderLifetime() const { return m_nTradeOrderLifetime; }
    void SetTradeOrderLifetime(uint32_t seconds) { m_nTradeOrderLifetime = seconds; }
    uint32_t m_nTradeOrderLifetime = 0;

    // Server timing values, written by the server configuration handlers and
    // read by the actor timing code.
    uint8_t m_bSpeedUpOn = 0;
    int32_t m_nAttackSpeedUp = 0;  // 1-61 effective
    int32_t m_nSpellSpeedUp = 0;   // spells and effects, 1-61 effective
    int32_t m_nMoveSpeedMode = 0;  // 0 none, 1 frame times x 2/3, 2 frame times / 3
    // The amulet checks of the spell gates, switched by the server configuration.
    uint8_t m_bCheckAmulet = 1;
    uint8_t m_bCountAmulet = 1;
    // Players and their creatures may be hunted by automatic hunting (0 at start).
    uint8_t m_bHuntPlayersAllowed = 0;

    // Written by the main thread, read by the table loader at every step; atomic
    // so the hand-over is well defined.
    std::atomic<bool> abortLoading{false};
    std::string pendingFile;
    // A pushed reload waits for the resource connection to go idle.
    uint8_t m_bReloadPending = 0;
    std::string m_strReloadResult;
    std::string m_strText;
    std::atomic<int32_t> tableLoadState{0};  // 0 before the first load, 1 loading, 2 done
    // The loader's result text, written before the state becomes 2.
    std::string tableLoadError;
    struct {
        int32_t nValue0 = 0;
        int32_t nValue1 = 0;
        std::string strText;
    } m_record;
    std::string randomName;

    GameTableLoaders m_tableLoaders;
    // What a load read, waiting for the main thread. Written by the loader
    // while the state is 1 and taken by the main thread once it reads 2 (or,
    // for a pushed reload, by the thread that read it).
    std::vector<StagedTable> m_stagedTables;
    bool m_bTablesWaiting = false;
    // The ClientSetup.ini record step 13 of the running load read; step 14
    // reads its switches from it (the installed one is not there yet).
    std::shared_ptr<const ClientSetupTable> m_loadingClientSetup;
    // What a load reads of records the main thread writes, copied on the main
    // thread (PrepareGameTableLoad) before the load begins; dropped when its
    // tables go in place. A load begun without it (the main thread's own)
    // takes it as it begins.
    struct LoadInputs {
        bool taken = false;
        std::shared_ptr<const SetupJsonConfig> setupJson;
        std::shared_ptr<const ClientSetupTable> clientSetup;
        bool equipOverride = false;
    } m_loadInputs;
    const LoadInputs& TakenLoadInputs();
    EnterGameSteps m_enterGameSteps;

    // Steps 8 to 10 (null: none installed). Installed once at start-up.
    void SetGameTableProvider(GameTableProvider* provider) { m_pTableProvider = provider; }
    GameTableProvider* GetGameTableProvider() const { return m_pTableProvider; }

private:
    // The one file of ReloadClientFile, read aside.
    std::string ReadClientFile();
    bool RunProvided(StagedTable (GameTableProvider::*read)(), const char* what);

    GameTableProvider* m_pTableProvider = nullptr;
    ZRGameEntryHost* m_pPreviousEntryHost = nullptr;
    // Runs a step and keeps what it read for the install; its `ok`.
    bool RunStep(const GameTableStep& step, const char* what);
};
