#include "app/ZRLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>
#include <nlohmann/json.hpp>

#include "ItemTables.h"
#include "bindings/BindingServices.h"
#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"
#include "messages/ItemTemplate.h"
#include "logic/ZREquip.h"
#include "play/ZRProtection.h"
#include "settings/ClientSetupTable.h"
#include "settings/HangUpSettings.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"
#include "world/ZRHeroInfo.h"
#include "scene/ZRScene_SelectPlayer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Builds the container as the program entry does (first, in the global) and a
// hub on top of it; both go in the right order at the end.
struct Hub {
    Hub() {
        g_pProtection = new ZRProtection();
        logic = new ZRLogic();
        logic->InstallAsEntryHost();  // as the core block does with the program's hub
    }
    ~Hub() {
        delete logic;
        delete g_pProtection;
        g_pProtection = nullptr;
    }
    ZRLogic* logic;
};

TEST(GameplayContainer, BuildsTheFortyOneServicesInTheirFixedOrder) {
    ZRProtection p;
    const std::vector<ZRService*> order = p.GetServicesInOrder();
    ASSERT_EQ(order.size(), 41u);
    const std::vector<std::string> names = {
        "ZRItem",        "ZREquip",        "ZRSkill",         "ZRStatus",      "ZRTitle",     "ZRMall",
        "ZRTask",        "ZRTeam",         "ZRGuild",         "ZRCamp",        "ZRAttack",    "ZRHero",
        "ZRBonus",       "ZRRelation",     "ZRMail",          "ZRExchangeShop", "ZRPlayer",   "ZRAdjustAbility",
        "ZRAuction",     "ZRRedPoint",     "ZRSettingsF12",   "ZRMapInfo",     "ZRBag",       "ZRRank",
        "ZRTrade",       "ZRShop",         "ZRStringTable",   "ZRDeal",        "ZRFlag",      "ZRUpgradeEquip",
        "ZRStorage",     "ZRHeroBag",      "ZRPetShop",       "ZRBox",         "ZRSkillBtnSetting", "ZRNewItem",
        "ZRStall",       "ZRSocial",       "ZRChatLua",       "ZRZodiac",      "ZRRefine"};
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& service = *order[i];
        const std::string mangled = typeid(service).name();
        EXPECT_NE(mangled.find(names[i]), std::string::npos) << i << " " << mangled;
        // Members sit in the container in construction order, so they are
        // destroyed in exactly the reverse order.
        if (i > 0) {
            EXPECT_LT(reinterpret_cast<uintptr_t>(order[i - 1]), reinterpret_cast<uintptr_t>(order[i]));
        }
        EXPECT_EQ(order[i]->getParent(), nullptr);
    }
    // The two records sit in their places: auto-hunt after the attack service,
    // the chat record after face-to-face trade.
    const auto addr = [](const void* q) { return reinterpret_cast<uintptr_t>(q); };
    EXPECT_LT(addr(&p.m_attack), addr(&p.m_autoHunt));
    EXPECT_LT(addr(&p.m_autoHunt), addr(&p.m_hero));
    EXPECT_LT(addr(&p.m_deal), addr(&p.m_chatService));
    EXPECT_LT(addr(&p.m_chatService), addr(&p.m_flag));
    // The container adopts none of them itself.
    EXPECT_TRUE(p.getChildren().empty());
    EXPECT_EQ(p.m_sConfigFile, "Config/Setting.xml");
}

TEST(GameplayContainer, ConstructionNotesAndTheHeroInfoRecord) {
    ZRProtection p;
    EXPECT_NE(g_pHeroInfo, nullptr);
    EXPECT_EQ(p.m_mall.m_strWindowName, "Mall");
    EXPECT_FALSE(p.m_mall.m_bWndOpen);
    EXPECT_EQ(p.m_bag.m_itemComps.GetName(), "玩家背包格子");
    EXPECT_EQ(p.m_bag.m_fGoldX, -9999.0);
    EXPECT_EQ(p.m_mail.m_readSlots.GetName(), "读邮件格子");
    EXPECT_EQ(p.m_mail.m_writeSlots.GetCount(), 6);
    EXPECT_EQ(p.m_trade.m_sell.GetName(), "[寄售交易]出售物品格子");
    EXPECT_EQ(p.m_shop.m_nSelected, -9999999);
    EXPECT_EQ(p.m_storage.m_slots[2].GetCount(), 50);
    EXPECT_EQ(p.m_storage.m_slots[2].GetName(), "仓库格子");
    EXPECT_EQ(p.m_heroBag.m_slots.GetCount(), 40);
    EXPECT_EQ(p.m_player.m_strSkillList, "{}");
    EXPECT_EQ(p.m_redPoint.m_dwLastNotice, 0xFFFFFFFFu);
    EXPECT_EQ(p.m_status.m_strConfigName, "Config/Status.xml");
    EXPECT_EQ(p.m_camp.m_strConfigName, "Config/Camp.xml");
    EXPECT_TRUE(p.m_rank.m_bFirstOpen);
    EXPECT_FALSE(p.m_heroBag.m_slots.IsValidIndex(40));  // range-checked
    EXPECT_EQ(p.m_heroBag.m_slots.At(39), nullptr);        // no slot until the window makes it
}

TEST(GameplayContainer, ListsItsConfigurationFile) {
    ZRProtection p;
    std::vector<std::string> names;
    p.configFileQuery(0, names);
    EXPECT_EQ(names, std::vector<std::string>{"Config/Setting.xml"});
}

TEST(LogicHub, AdoptsTheContainerAndFortyServicesInItsOwnOrder) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    ZRProtection& p = *g_pProtection;
    const std::vector<ZRService*> expected = {
        &p,           &p.m_item,     &p.m_equip,      &p.m_skill,        &p.m_status,       &p.m_title,
        &p.m_mall,    &p.m_team,     &p.m_guild,      &p.m_camp,         &p.m_attack,       &p.m_hero,
        &p.m_bonus,   &p.m_relation, &p.m_exchangeShop, &p.m_mail,       &p.m_player,       &p.m_adjustAbility,
        &p.m_auction, &p.m_redPoint, &p.m_settingsF12, &p.m_mapInfo,     &p.m_bag,          &p.m_rank,
        &p.m_trade,   &p.m_shop,     &p.m_task,       &p.m_stringTable,  &p.m_deal,         &p.m_flag,
        &p.m_upgradeEquip, &p.m_storage, &p.m_heroBag, &p.m_petShop,     &p.m_box,          &p.m_skillBtnSetting,
        &p.m_newItem, &p.m_stall,    &p.m_social,     &p.m_chatLua,      &p.m_zodiac};
    ASSERT_EQ(l.getChildren().size(), 41u);
    EXPECT_EQ(l.getChildren(), expected);
    for (ZRService* s : expected) EXPECT_EQ(s->getParent(), &l);
    EXPECT_EQ(p.m_refine.getParent(), nullptr);  // held, not adopted
    EXPECT_EQ(l.getRefine(), &p.m_refine);
    EXPECT_EQ(l.getChat(), &p.m_chatService);
    EXPECT_EQ(l.getAutoHunt(), &p.m_autoHunt);
    EXPECT_EQ(l.getSettings(), &p.m_settingsF12);
    EXPECT_EQ(l.getTask(), &p.m_task);
    EXPECT_EQ(l.m_serverConfig.nValue2, 50);
    EXPECT_EQ(l.m_serverConfig.nValue13, 5000);
    EXPECT_FALSE(l.abortLoading);
    EXPECT_EQ(l.tableLoadState, 0);
}

// Steps 8 to 10 as their owners would provide them.
// The tables the scripted steps put in place, in the order they went in.
std::vector<std::string> g_installed;

// A step's read: journalled, and its install journalled in g_installed.
StagedTable ScriptedRead(std::vector<std::string>& ran, const char* name, bool ok) {
    ran.push_back(name);
    return {ok, [name] { g_installed.push_back(name); }};
}

struct ScriptedTables : GameTableProvider {
    std::vector<std::string>* ran = nullptr;
    std::set<std::string> failing;
    StagedTable Step(const char* name) { return ScriptedRead(*ran, name, failing.count(name) == 0); }
    StagedTable ReadPackageNumberTable() override { return Step("pkg"); }
    StagedTable ReadActionTable() override { return Step("actions"); }
    StagedTable ReadAvatarTable() override { return Step("avatar"); }
};

// Every step succeeds unless named in `failing`; every step run is journalled.
void Script(ZRLogic& l, std::vector<std::string>& ran, const std::set<std::string>& failing) {
    static ScriptedTables tables;
    tables.ran = &ran;
    tables.failing = failing;
    g_installed.clear();
    l.SetGameTableProvider(&tables);
    auto ok = [&ran, failing](const char* name) {
        return [&ran, failing, name] { return ScriptedRead(ran, name, failing.count(name) == 0); };
    };
    auto plain = [&ran](const char* name) { return [&ran, name] { return ScriptedRead(ran, name, true); }; };
    GameTableLoaders& t = l.m_tableLoaders;
    t.itemTable = ok("item");
    t.itemSecond = plain("item2");
    t.suitTable = ok("suit");
    t.status = plain("status");
    t.quests = plain("quests");
    t.camps = plain("camps");
    t.guild = plain("guild");
    t.titles = ok("titles");
    t.equipment = ok("equip");
    t.clientSetup = ok("clientsetup");
    t.protection = ok("protection");
    t.setupJson = ok("setupjson");
}

TEST(LogicHub, TableLoadingRunsEveryStepAndTheLaterFailureWins) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    struct Case {
        std::set<std::string> failing;
        std::string result;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"item"}, "物品表加载失败！"},
        {{"item", "titles"}, "称号表加载失败！"},
        {{"pkg"}, "包序号表加载失败！\n"},
        {{"item", "pkg"}, "物品表加载失败！包序号表加载失败！\n"},
        {{"pkg", "actions"}, "Actions表加载失败！"},
        {{"suit", "avatar"}, "Avatar表加载失败！"},
        {{"equip"}, "装备表加载失败！"},
        {{"clientsetup"}, "客户端设置加载失败！"},
        {{"protection"}, "保护设置加载失败！"},
        {{"setupjson", "item"}, "基础设置(Setup.json)加载失败!"},
    };
    const std::vector<std::string> allSteps = {"item",   "item2",  "suit",   "status", "quests",
                                               "camps",  "guild",  "pkg",    "actions", "avatar",
                                               "titles", "equip",  "clientsetup", "protection", "setupjson"};
    for (const Case& c : cases) {
        std::vector<std::string> ran;
        Script(l, ran, c.failing);
        EXPECT_EQ(l.LoadGameTables(), c.result);
        EXPECT_EQ(ran, allSteps);
        // Read aside: nothing is in place until the main thread installs it all,
        // in the steps' order, once.
        EXPECT_TRUE(g_installed.empty());
        EXPECT_TRUE(l.InstallLoadedTables());
        EXPECT_EQ(g_installed, allSteps);
        EXPECT_FALSE(l.InstallLoadedTables());
        EXPECT_EQ(g_installed.size(), allSteps.size());
    }
}

TEST(LogicHub, AbortStopsTableLoadingAtTheNextCheck) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    std::vector<std::string> ran;
    Script(l, ran, {});
    l.abortLoading = true;
    EXPECT_EQ(l.LoadGameTables(), "终止加载！");
    EXPECT_TRUE(ran.empty());

    // Set by the main thread while the fourth step runs: nothing after it runs.
    l.abortLoading = false;
    Script(l, ran, {"item"});
    l.m_tableLoaders.status = [&] {
        l.abortLoading = true;
        return ScriptedRead(ran, "status", true);
    };
    EXPECT_EQ(l.LoadGameTables(), "终止加载！");
    EXPECT_EQ(ran, (std::vector<std::string>{"item", "item2", "suit", "status"}));
    // What was read before the stop still goes in place (a stop on the way
    // back leaves the tables a load in place would have left).
    EXPECT_TRUE(l.InstallLoadedTables());
    EXPECT_EQ(g_installed, (std::vector<std::string>{"item", "item2", "suit", "status"}));
}

TEST(LogicHub, UnboundStepsCountAsFailed) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    std::vector<std::string> ran;
    Script(l, ran, {});
    l.m_tableLoaders.setupJson = nullptr;
    l.m_tableLoaders.quests = nullptr;
    EXPECT_EQ(l.LoadGameTables(), "基础设置(Setup.json)加载失败!");

    // No provider for the resources and actor tables: steps 8 to 10 fail, each
    // with one log line, and the others still run.
    Script(l, ran, {});
    l.SetGameTableProvider(nullptr);
    ran.clear();
    zrtest::LogCapture log;
    EXPECT_EQ(l.LoadGameTables(), "Avatar表加载失败！");
    EXPECT_EQ(ran.size(), 12u);
    for (const char* what : {"package numbers", "actions", "avatar"})
        EXPECT_EQ(log.count(std::string("table step not bound: ") + what), 1u) << what;
    l.pendingFile = "Client/EffectImageList.txt";
    EXPECT_EQ(l.ReloadClientFile(), "包序号表加载失败！\n");
}

// The steps whose readers are not written yet check only that their file is
// there; each says so once, whether the file is found or not.
TEST(LogicHub, PresenceOnlyStepsSaySoInTheLog) {
    zrtest::TempDir root("logic-tables");
    root.write("Config/Item.xlsx", "x");
    root.write("Config/Title.xml", "<Title/>");
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = fu->getOriginalSearchPaths();
    fu->setSearchPaths({root.path() + "/"});
    Hub hub;
    ZRLogic& l = *hub.logic;
    zrtest::LogCapture log;
    // The item table is parsed: a file that is not a workbook fails the step.
    EXPECT_FALSE(l.m_tableLoaders.itemTable().ok);
    EXPECT_EQ(log.count("Config/Item.xlsx 第0行内容有误，请仔细检查！"), 1u);
    EXPECT_TRUE(l.m_tableLoaders.titles().ok);  // parsed: a root without titles is a valid table
    EXPECT_FALSE(l.m_tableLoaders.equipment().ok);
    EXPECT_FALSE(l.m_tableLoaders.protection().ok);
    l.m_tableLoaders.guild();
    // Every table is parsed: no step is presence-only any more.
    EXPECT_EQ(log.count("presence only, the table is not parsed"), 0u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.count("Config/Item.xlsx: found; presence only"), 0u);
    // The look table is parsed: a missing file is only the file layer's line.
    EXPECT_EQ(log.count("Config/Equip.xml: missing; presence only"), 0u);
    // The protection settings are parsed: a missing file is only the file layer's line.
    EXPECT_EQ(log.count("ZR>>TABLE>> Config/Setting.xml: missing; presence only"), 0u);
    EXPECT_EQ(log.count("ZR>>TABLE>> Config/Guild.xml: missing; presence only"), 0u);
    fu->setSearchPaths(saved);
}

// Step 1 and a pushed "Item.xlsx" run the item service's loader: the table is
// there after the step, and a broken push leaves the failure text and no table.
TEST(LogicHub, TheItemTableStepLoadsTheTemplates) {
    zrtest::TempDir root("logic-items");
    std::string error;
    ASSERT_TRUE(itemtables::WriteDemoTables(root.path(), &error)) << error;
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = fu->getOriginalSearchPaths();
    fu->setSearchPaths({root.path() + "/"});
    Hub hub;
    ZRLogic& l = *hub.logic;
    zrtest::LogCapture log;
    ItemTemplates().Clear();
    ItemTemplates().Rebuild();
    l.LoadGameTables();
    EXPECT_EQ(log.count("读取[13]个道具信息"), 1u);
    // Read, not yet in place: the main thread swaps it in.
    EXPECT_EQ(FindItemTemplate(100), nullptr);
    l.InstallLoadedTables();
    ASSERT_NE(FindItemTemplate(100), nullptr);
    EXPECT_EQ(FindItemTemplate(100)->m_strName, "木剑");
    root.write("Config/Item.xlsx", "not a workbook");
    l.pendingFile = "Item.xlsx";
    EXPECT_EQ(l.ReloadClientFile(), "物品表加载失败！");
    l.InstallLoadedTables();
    EXPECT_EQ(FindItemTemplate(100), nullptr);
    fu->setSearchPaths(saved);
}

TEST(LogicHub, PushedFilesReloadTheirOneTable) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    struct Case {
        std::string file;
        std::string step;
        std::string failText;
    };
    const std::vector<Case> cases = {
        {"Client/EffectImageList.txt", "pkg", "包序号表加载失败！\n"},
        {"Client/EquipOther.xml", "equip", "装备表加载失败！"},
        {"Client/ClientSetup.ini", "clientsetup", "客户端设置加载失败！"},
        {"Client/Setting.xml", "protection", "保护设置加载失败！"},
        {"Client/Setup.json", "setupjson", "客户端基础设置(Setup.json)加载失败!"},
        {"Avatar.xml", "avatar", "Avatar表加载失败！"},
        {"AvatarOther.xml", "avatar", "Avatar表加载失败！"},
        {"Item.xlsx", "item", "物品表加载失败！"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ran;
        Script(l, ran, {});
        l.pendingFile = c.file;
        EXPECT_EQ(l.ReloadClientFile(), "") << c.file;
        EXPECT_EQ(ran, std::vector<std::string>{c.step}) << c.file;
        ran.clear();
        Script(l, ran, {c.step});
        EXPECT_EQ(l.ReloadClientFile(), c.failText) << c.file;
    }
    std::vector<std::string> ran;
    Script(l, ran, {});
    for (const std::string other : {"Client/Other.xml", "", "client/clientsetup.ini", "Config/ClientSetup.ini"}) {
        l.pendingFile = other;
        EXPECT_EQ(l.ReloadClientFile(), "");
    }
    EXPECT_TRUE(ran.empty());
    l.pendingFile = "Item.xlsx";
    l.abortLoading = true;
    EXPECT_EQ(l.ReloadClientFile(), "终止加载！");
    EXPECT_TRUE(ran.empty());
}

// The loader reads the copies the main thread took as the load began, never
// the records the main thread (a script) writes while it runs: the Setup.json
// record, the ClientSetup.ini record and the equipment override switch.
TEST(LogicHub, TheLoaderReadsTheMainThreadsCopiesOfTheRecords) {
    zrtest::TempDir dir("zr-logic-inputs");
    auto* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(dir.path() + "/", true);
    // Keys the document leaves out keep the record's values.
    dir.write("Config/Setup.json", "{}");
    // Look 1 twice: without the override the first stays and the second is
    // reported; with it the second replaces the first without a word.
    dir.write("Config/Equip.xml", "<?xml version='1.0'?><Settings>"
                                  "<Item id='1'><Config type='outside' pkg='first'/></Item>"
                                  "<Item id='1'><Config type='outside' pkg='second'/></Item></Settings>");
    files->purgeCachedEntries();
    zrtest::MessageBoxRecorder boxes;
    ZREngine* previousEngine = g_pEngine;
    auto* engine = new ZREngine();
    ZRSettings settings;
    engine->m_pSettings = &settings;
    g_pEngine = engine;
    {
        Hub hub;
        ZRLogic& l = *hub.logic;
        settings.m_setupJson.ui_main.new_item = false;
        settings.m_clientSetup.CloseBookProtect = false;
        settings.m_clientSetup.CloseLogoutProtect = false;
        ZREquip& equip = g_pProtection->m_equip;
        ASSERT_FALSE(equip.IsEquipOverride());
        l.PrepareGameTableLoad();
        // Written on the main thread while the loader reads.
        settings.m_setupJson.ui_main.new_item = true;
        settings.m_clientSetup.CloseBookProtect = true;
        settings.m_clientSetup.CloseLogoutProtect = true;
        ASSERT_TRUE(equip.LoadEquipConfig());  // a load in place turns the override on
        ASSERT_TRUE(equip.IsEquipOverride());
        ASSERT_EQ(boxes.count(), 1u);
        StagedTable setup = l.m_tableLoaders.setupJson();
        ASSERT_TRUE(setup.ok);
        ASSERT_TRUE(setup.Install());
        EXPECT_FALSE(settings.m_setupJson.ui_main.new_item) << "the loader read the record in place";
        // With both protections open (the copy) the reel list offers "none" first.
        l.m_tableLoaders.protection().Install();
        ASSERT_EQ(g_pProtection->m_listReel.size(), 1u) << "the loader read the record in place";
        // The look table is read with the override as it was at the start: off.
        ASSERT_TRUE(l.m_tableLoaders.equipment().Install());
        EXPECT_EQ(boxes.count(), 2u) << "the loader read the override in place";
        const AnimationConfig* look = equip.GetEquipLook(1, 0, kEquipOutside);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->pkg, "first") << "the loader read the override in place";
    }
    engine->m_pSettings = nullptr;
    delete engine;
    g_pEngine = previousEngine;
    files->setSearchPaths(saved);
    files->purgeCachedEntries();
}

// The ClientSetup.ini step reads on the loader thread; the pick-up interval,
// which the main thread's pick-up tick reads, follows the record only when the
// record goes in place there. A read that never goes in place changes nothing.
TEST(LogicHub, ThePickUpIntervalGoesInPlaceWithTheClientSetupRecord) {
    zrtest::TempDir dir("zr-logic-pickup");
    auto* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(dir.path() + "/", true);
    dir.write("Config/ClientSetup.ini", "[Setup]\nAutoPickupTime=600\n");
    files->purgeCachedEntries();
    ZREngine* previousEngine = g_pEngine;
    auto* engine = new ZREngine();
    ZRSettings settings;
    engine->m_pSettings = &settings;
    g_pEngine = engine;
    const int32_t savedInterval = AutoPickupInterval;
    AutoPickupInterval = 250;
    {
        Hub hub;
        ZRLogic& l = *hub.logic;
        l.PrepareGameTableLoad();
        StagedTable dropped = l.m_tableLoaders.clientSetup();
        ASSERT_TRUE(dropped.ok);
        EXPECT_EQ(AutoPickupInterval, 250) << "the loader thread wrote the interval";
        EXPECT_EQ(settings.m_clientSetup.AutoPickupTime, 0);

        l.PrepareGameTableLoad();
        StagedTable kept = l.m_tableLoaders.clientSetup();
        ASSERT_TRUE(kept.Install());
        EXPECT_EQ(settings.m_clientSetup.AutoPickupTime, 600);
        EXPECT_EQ(AutoPickupInterval, 600);

        // A later file without the key keeps the interval.
        dir.write("Config/ClientSetup.ini", "[Setup]\nRankButton=1\n");
        files->purgeCachedEntries();
        l.PrepareGameTableLoad();
        ASSERT_TRUE(l.m_tableLoaders.clientSetup().Install());
        EXPECT_TRUE(settings.m_clientSetup.RankButton);
        EXPECT_EQ(AutoPickupInterval, 600);
    }
    AutoPickupInterval = savedInterval;
    engine->m_pSettings = nullptr;
    delete engine;
    g_pEngine = previousEngine;
    files->setSearchPaths(saved);
    files->purgeCachedEntries();
}

TEST(LogicHub, AnIdleResourceConnectionAppliesThePendingReload) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    std::vector<std::string> ran;
    // One named file: that table alone, its failure text kept.
    Script(l, ran, {"equip"});
    l.m_bReloadPending = 1;
    l.pendingFile = "Client/EquipOther.xml";
    l.ReloadPendingTables();
    EXPECT_EQ(l.m_bReloadPending, 0);
    EXPECT_EQ(ran, std::vector<std::string>{"equip"});
    EXPECT_EQ(l.m_strReloadResult, "装备表加载失败！");
    // "*": every game table.
    ran.clear();
    Script(l, ran, {});
    l.m_bReloadPending = 1;
    l.pendingFile = "*";
    l.ReloadPendingTables();
    EXPECT_EQ(l.m_bReloadPending, 0);
    EXPECT_GT(ran.size(), 5u);
    EXPECT_NE(std::find(ran.begin(), ran.end(), "item"), ran.end());
    EXPECT_NE(std::find(ran.begin(), ran.end(), "setupjson"), ran.end());
    EXPECT_EQ(l.m_strReloadResult, "");
}

// A reload never throws away what the loader read and has not put in place:
// the loader's tables go in first and its error is kept to be shown; while the
// loader still runs, no reload reads.
TEST(LogicHub, AReloadPutsTheLoadersWaitingTablesInPlaceFirst) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    std::vector<std::string> ran;
    Script(l, ran, {"equip"});
    // The loader thread's work, ended, not yet settled by a frame.
    ZRGameEntryHost::ForgetLoaderError();
    l.LoaderState().store(ZRGameEntryHost::kLoaderRunning);
    l.LoaderError() = l.LoadGameTables();
    l.LoaderState().store(ZRGameEntryHost::kLoaderDone, std::memory_order_release);
    ASSERT_EQ(l.LoaderError(), "装备表加载失败！");
    const size_t loaded = ran.size();
    ASSERT_TRUE(g_installed.empty());

    l.m_bReloadPending = 1;
    l.pendingFile = "Client/Setup.json";
    l.ReloadPendingTables();
    EXPECT_EQ(l.m_bReloadPending, 0);
    ASSERT_EQ(g_installed.size(), loaded + 1);
    EXPECT_EQ(g_installed.front(), "item");
    EXPECT_EQ(g_installed[loaded - 1], "setupjson");
    EXPECT_EQ(g_installed.back(), "setupjson");  // the reload's own file after them
    EXPECT_TRUE(ZRGameEntryHost::TakeUnshownLoaderError());

    // A reload beside a running loader is refused: nothing is read.
    ran.clear();
    l.LoaderState().store(ZRGameEntryHost::kLoaderRunning);
    l.m_bReloadPending = 1;
    l.pendingFile = "*";
    l.ReloadPendingTables();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(l.m_bReloadPending, 1);
    l.LoaderState().store(ZRGameEntryHost::kLoaderDone);
}

// A reload of the whole set is the last load: a failure waits to be shown as
// a loader's does (and leaves the tables due again); a success clears the
// error an earlier load left, so nothing redoes a complete load.
TEST(LogicHub, AWholeSetReloadReportsLikeTheLoader) {
    Hub hub;
    ZRLogic& l = *hub.logic;
    std::vector<std::string> ran;
    ZRGameEntryHost::ForgetLoaderError();
    l.LoaderState().store(0);
    Script(l, ran, {"equip"});
    l.pendingFile = "*";
    l.ReloadPendingTables();
    EXPECT_EQ(l.m_strReloadResult, "装备表加载失败！");
    EXPECT_EQ(l.LoaderError(), "装备表加载失败！");
    EXPECT_TRUE(ZRGameEntryHost::LoadLeftTablesOut(l));
    EXPECT_TRUE(ZRGameEntryHost::TakeUnshownLoaderError());
    EXPECT_FALSE(ZRGameEntryHost::TakeUnshownLoaderError());  // shown once

    Script(l, ran, {});
    l.pendingFile = "*";
    l.ReloadPendingTables();
    EXPECT_TRUE(l.m_strReloadResult.empty());
    EXPECT_TRUE(l.LoaderError().empty());
    EXPECT_FALSE(ZRGameEntryHost::LoadLeftTablesOut(l));
    EXPECT_FALSE(ZRGameEntryHost::TakeUnshownLoaderError());
}

TEST(LogicHub, RandomNamesUseTheTablesOfTheSex) {
    const auto parts = [](int32_t t) {
        std::set<std::string> s;
        const ZRLogic::NameParts p = ZRLogic::GetNameParts(t);
        for (size_t i = 0; i < p.count; ++i) s.insert(p.items[i]);
        return s;
    };
    EXPECT_EQ(ZRLogic::GetNameParts(0).count, 374u);
    EXPECT_EQ(ZRLogic::GetNameParts(1).count, 112u);
    EXPECT_EQ(ZRLogic::GetNameParts(2).count, 352u);
    EXPECT_EQ(ZRLogic::GetNameParts(3).count, 75u);
    EXPECT_EQ(ZRLogic::GetNameParts(4).count, 62u);
    const std::set<std::string> surnames = parts(0);
    EXPECT_EQ(surnames.size(), 374u);  // no duplicates
    // True when the rest after some surname splits into first [+ second] parts.
    const auto fits = [&](const std::string& name, const std::set<std::string>& first,
                          const std::set<std::string>& second) {
        for (const std::string& s : surnames) {
            if (name.rfind(s, 0) != 0) continue;
            const std::string rest = name.substr(s.size());
            for (const std::string& f : first) {
                if (rest == f) return true;
                if (rest.rfind(f, 0) == 0 && second.count(rest.substr(f.size()))) return true;
            }
        }
        return false;
    };
    Hub hub;
    const std::set<std::string> f1 = parts(3), f2 = parts(4), m1 = parts(1), m2 = parts(2);
    int femaleOnly = 0, maleOnly = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string f = hub.logic->MakeRandomName(1);
        EXPECT_EQ(hub.logic->randomName, f);
        EXPECT_TRUE(fits(f, f1, f2)) << f;
        femaleOnly += !fits(f, m1, m2);
        for (int32_t sex : {0, 2}) {
            const std::string m = hub.logic->MakeRandomName(sex);
            EXPECT_TRUE(fits(m, m1, m2)) << m;
            maleOnly += !fits(m, f1, f2);
        }
    }
    // Names that only the female (male) tables can make do turn up.
    EXPECT_GT(femaleOnly, 0);
    EXPECT_GT(maleOnly, 0);
}

struct EnterGame : ::testing::Test {
    zrtest::TempDir res{"enter-res"};
    zrtest::TempDir writable{"enter-writable"};
    std::vector<std::string> oldPaths;
    std::string oldWritable;
    void SetUp() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        oldPaths = fu->getSearchPaths();
        oldWritable = fu->getWritablePath();
        fu->setSearchPaths({res.path() + "/"});
        fu->setWritablePath(writable.path() + "/");
        fu->purgeCachedEntries();
    }
    void TearDown() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(oldPaths);
        fu->setWritablePath(oldWritable);
        fu->purgeCachedEntries();
    }
};

TEST_F(EnterGame, LoadsBothFilesThenColoursHangUpAndPerPlayerFilesInOrder) {
    HangUpSettings record;
    const std::string hang = R"({"cbx":[1,0,0,0,0,0,0],"monster":["鸡"],"skill_0":7})";
    writable.write("ROLE1.vs", nlohmann::json{{"string", {{"CXX-挂机", hang}}}, {"int", {{"CXX-物品-特显颜色", 1}}}}.dump());
    writable.write("server_7000.vs", R"({"bool":{"CXX-srv":true}})");
    ValueSystem vs;
    std::string player = "ROLE1", server = "server_7000";
    vs.BindFileNames(&player, &server);
    vs.BindHangUpSettings(&record);
    std::vector<std::string> journal;
    vs.SetScriptCaller([&](const std::string& f, const std::string&) { journal.push_back(f); });
    vs.Reload(0);
    journal.clear();

    Hub hub;
    ZRLogic& l = *hub.logic;
    l.m_enterGameSteps.resetCachesOnce = [&] { journal.push_back("reset"); };
    l.m_enterGameSteps.loadCustomKeys = [&] { journal.push_back("keys"); };
    l.m_enterGameSteps.loadItemFilter = [&] { journal.push_back("filter"); };
    l.LoadConfigEnterGame();

    EXPECT_EQ(journal, (std::vector<std::string>{"zrRefreshSetup", "zrRefreshSetup", "reset",
                                                 "keys", "filter"}));
    EXPECT_TRUE(vs.GetBool("CXX-srv"));
    EXPECT_EQ(vs.GetOrigin("CXX-srv"), 2);
    EXPECT_EQ(vs.GetTypeName("CXX-物品-特显颜色"), "string");  // the loaded int went too
    EXPECT_EQ(record.skill_0, 7);
    EXPECT_EQ(record.monster, std::vector<std::string>{"鸡"});
}

TEST_F(EnterGame, WithoutAStoreNothingRuns) {
    Hub hub;
    bool ran = false;
    hub.logic->m_enterGameSteps.resetCachesOnce = [&] { ran = true; };
    hub.logic->LoadConfigEnterGame();
    EXPECT_FALSE(ran);
}

}  // namespace

// The hub is the role selection's game-entry host while it lives; going away
// during a table load asks the loader to stop and waits for it.
TEST(LogicHub, ShutdownStopsARunningTableLoaderAndWaitsForIt) {
    auto* protection = new ZRProtection();
    g_pProtection = protection;
    auto* l = new ZRLogic();
    l->InstallAsEntryHost();
    EXPECT_EQ(ZRGameEntryHost::Installed(), static_cast<ZRGameEntryHost*>(l));
    std::vector<std::string> ran;
    Script(*l, ran, {});
    std::atomic<bool> inStep{false};
    // Waits for the flag; the bound only ends a hung test.
    auto waitSet = [](const auto& flag) {
        const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (!flag && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return static_cast<bool>(flag);
    };
    l->m_tableLoaders.status = [&] {
        inStep = true;
        EXPECT_TRUE(waitSet(l->abortLoading));
        return ScriptedRead(ran, "status", true);
    };
    l->LoaderState().store(ZRGameEntryHost::kLoaderRunning);
    std::thread(&ZRScene_SelectPlayer::LoadGameTablesThread).detach();
    EXPECT_TRUE(waitSet(inStep));
    delete l;  // sets the abort flag, waits for state 2
    EXPECT_EQ(ZRGameEntryHost::Installed(), nullptr);
    delete protection;
    g_pProtection = nullptr;
    // Nothing ran after the step that saw the abort flag.
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.back(), "status");
}

// Only the program's hub is the game-entry host: one a script makes with
// ZRLogic.new (through the binding's hook) has no table provider and takes
// neither the table loading nor the speed values from it.
TEST(LogicHub, AScriptMadeHubIsNeverTheEntryHost) {
    auto* protection = new ZRProtection();
    g_pProtection = protection;
    ZRGameEntryHost* const before = ZRGameEntryHost::Installed();
    auto* program = new ZRLogic();
    EXPECT_EQ(ZRGameEntryHost::Installed(), before);
    program->InstallAsEntryHost();
    ASSERT_EQ(ZRGameEntryHost::Installed(), static_cast<ZRGameEntryHost*>(program));
    ZRLogic* scripted = BindLogicMake(nullptr);
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(ZRGameEntryHost::Installed(), static_cast<ZRGameEntryHost*>(program));
    EXPECT_EQ(scripted->GetGameTableProvider(), nullptr);
    EXPECT_EQ(scripted->getBag(), program->getBag());  // the same services either way
    delete scripted;
    EXPECT_EQ(ZRGameEntryHost::Installed(), static_cast<ZRGameEntryHost*>(program));
    delete program;
    EXPECT_EQ(ZRGameEntryHost::Installed(), before);
    delete protection;
    g_pProtection = nullptr;
}
