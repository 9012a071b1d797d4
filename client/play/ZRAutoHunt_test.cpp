// The automatic hunting controller on a written map with a fake world host,
// the gameplay container's services, a recording auto-play host and a manual
// clock passed by hand; requests (starts, stops, spells) on a loopback game
// peer. The fight, rotation, Taoist and item-safety cases are at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "logic/ItemTestSupport.h"
#include "play/AutoPlayHostFake.h"
#include "core/ZRGlobals.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/Records.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRAutoHunt.h"
#include "play/ZRAutoHuntHost.h"
#include "play/F12HostFake.h"
#include "play/ZRSettingsF12.h"
#include "play/ZRProtection.h"
#include "engine/CCFileUtils.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"

namespace {

// Loads "Config/SetupOld.json" with the given text through the settings' reader.
void LoadSetupOldText(ZRSettings& settings, const std::string& text) {
    zrtest::TempDir dir{"setupold"};
    dir.write("Config/SetupOld.json", text);
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> saved = fu->getOriginalSearchPaths();
    fu->setSearchPaths({dir.path() + "/"});
    fu->purgeCachedEntries();
    EXPECT_TRUE(settings.LoadSetupOld());
    fu->setSearchPaths(saved);
    fu->purgeCachedEntries();
}


struct HuntActor : protocoltest::Actor {
    explicit HuntActor(int32_t kind) : protocoltest::Actor(kind) {}
    std::string owner;
    const std::string& GetOwnerName() const override { return owner; }
};

struct HuntRecHost : AutoPlayHostFake {
    bool attackPlayers = false;
    bool hasHero = false;
    bool pointsActive = false;
    bool wndBuilt = true;
    bool luaResult = true;  // false: the script call failed (missing or erring)
    std::vector<std::string> luaCalls;
    std::vector<bool> toggles;
    std::vector<std::string> pointTexts;
    HuntRecHost() { SetAutoPlayHost(this); }
    ~HuntRecHost() override { SetAutoPlayHost(nullptr); }
    bool IsPlayerAttackAllowed() override { return attackPlayers; }
    bool PlayerHasHero() override { return hasHero; }
    bool CallLuaBool(const std::string& name, bool value) override {
        luaCalls.push_back(name + (value ? " true" : " false"));
        return luaResult;
    }

    bool IsRainWndBuilt() override { return wndBuilt; }
    bool IsHuntPointsActive() override { return pointsActive; }
    void SetHuntPointsActive(bool on) override { pointsActive = on; }
    void SetHuntPointText(const std::string& text) override { pointTexts.push_back(text); }
    void SetHuntToggle(bool on) override { toggles.push_back(on); }
};

mapwriter::MapLayout HuntLayout(uint16_t w, uint16_t h) {
    mapwriter::MapLayout layout;
    layout.width = w;
    layout.height = h;
    return layout;
}

struct HuntWorld {
    protocoltest::World w;
    HuntRecHost host;
    std::unique_ptr<ZRProtection> prot;
    std::vector<std::unique_ptr<HuntActor>> actors;

    explicit HuntWorld(const mapwriter::MapLayout& layout = HuntLayout(80, 80)) : w(layout) {
        w.res.io.m_valueSystem.RegisterDefaults();
        prot = std::make_unique<ZRProtection>();
        g_pProtection = prot.get();
        Hunt().SetServices(&w.protocol, &w.map, &w.res.settings);
        Hunt().m_bAllowed = 1;
        w.player.m_strName = "我";
        w.world.byId[int64_t(w.player.m_nObjectId)] = &w.player;
    }
    ~HuntWorld() {
        g_pProtection = nullptr;
        prot.reset();
    }
    ZRAutoHunt& Hunt() { return prot->m_autoHunt; }
    ValueSystem& Values() { return w.res.io.m_valueSystem; }
    HuntActor* Add(int32_t kind, const std::string& name, int32_t x, int32_t y, uint64_t id) {
        actors.push_back(std::make_unique<HuntActor>(kind));
        HuntActor* a = actors.back().get();
        a->m_strName = name;
        a->m_nCellX = x;
        a->m_nCellY = y;
        a->m_nObjectId = id;
        w.world.actors.push_back(a);
        w.world.byId[int64_t(id)] = a;
        return a;
    }
    std::vector<std::string> Chat() const { return w.host.ChatTexts(); }
};

// The hunt's random choices come from its own MT19937 generator: uniform in
// [0, n], a full 32-bit draw for a negative n.
TEST(AutoHuntController, RandomChoicesDrawFromTheHuntsGenerator) {
    std::mt19937 expected = GetAutoHuntRandom();
    EXPECT_EQ(static_cast<uint32_t>(ZRAutoHunt::RandomIndex(-1)), expected());
    EXPECT_EQ(ZRAutoHunt::RandomIndex(0), 0);
    expected = GetAutoHuntRandom();
    for (int i = 0; i < 200; ++i) {
        const int32_t got = ZRAutoHunt::RandomIndex(7);
        ASSERT_GE(got, 0);
        ASSERT_LE(got, 7);
    }
    EXPECT_NE(GetAutoHuntRandom(), expected);  // the draws advanced it
}

TEST(AutoHuntController, StartRefusedWithoutServerPermissionAndStopLines) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.m_bAllowed = 0;
    hunt.SetHunting(true, true, "");
    EXPECT_EQ(hunt.m_bHunting, 0);
    EXPECT_EQ(hw.Chat(), (std::vector<std::string>{"[挂机] 停止自动挂机..."}));
    EXPECT_EQ(hw.host.luaCalls, (std::vector<std::string>{"Cb_GuajiStateChange false"}));

    hunt.m_bAllowed = 1;
    hw.w.host.chat.clear();
    HuntActor* focus = hw.Add(ZRActorObject::kKindMonster, "鸡", 12, 10, 500);
    g_pFocusActor = focus;
    hw.w.world.frameTime = 7000;
    hunt.SetHunting(true, false, "");
    EXPECT_EQ(hunt.m_bHunting, 1);
    EXPECT_EQ(hunt.m_nForcedTargetId, 500u);
    EXPECT_EQ(hunt.m_tLastAction, 7000u);
    EXPECT_EQ(hw.Chat(), (std::vector<std::string>{"[挂机] 开始自动挂机...", "[挂机] 自由挂机中..."}));

    // The forced target is fought on the first choice, filter or not.
    focus->m_strName.clear();
    hunt.m_nState = 1;
    hunt.Update(8000);
    EXPECT_EQ(hunt.m_nState, 3);

    // Death stops with its reason and tells the server.
    itemtest::RequestPeer peer(1);
    hw.w.player.m_bDead = 1;
    hunt.Update(9000);
    EXPECT_EQ(hunt.m_bHunting, 0);
    EXPECT_EQ(hw.Chat().back(), "[挂机] 已经死亡 停止自动挂机...");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CBaseMessage message;
    message.Attach(got[0].data(), int32_t(got[0].size()));
    CMsgBody none;
    none.Read(message);
    EXPECT_EQ(message.GetId(), 1607002);
    EXPECT_EQ(message.GetObjectId(), 10001u);
    EXPECT_EQ(hunt.m_nState, 0);
    EXPECT_EQ(g_pFocusActor, nullptr);
}

TEST(AutoHuntController, AFailedScriptCallIsReportedOnlyByTheScriptCall) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    zrtest::LogCapture log;
    hw.host.luaResult = false;  // the script function raised an error
    hunt.SetHunting(true, false, "");
    hunt.SetHunting(false, false, "");
    EXPECT_EQ(hw.host.luaCalls, (std::vector<std::string>{"Cb_GuajiStateChange true", "Cb_GuajiStateChange false"}));
    EXPECT_FALSE(log.contains("not global func"));
    EXPECT_FALSE(log.contains("并未找到全局函数"));
}

TEST(AutoHuntController, StartRequestCarriesThePlayerIdAndStateErrorsStop) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    {
        itemtest::RequestPeer peer(1);
        hunt.SendHuntState(true);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CBaseMessage message;
        message.Attach(got[0].data(), int32_t(got[0].size()));
        EXPECT_EQ(message.GetId(), 1607001);
        EXPECT_EQ(message.GetObjectId(), 10001u);
    }
    hunt.SetHunting(true, false, "");
    hunt.m_nState = 9;
    hunt.Update(5000);
    EXPECT_EQ(hunt.m_bHunting, 0);
    EXPECT_EQ(hw.Chat().back(), "[挂机] 状态错误！ 停止自动挂机...");
}

TEST(AutoHuntController, HeroSummonAboutFourSecondsAfterStart) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hw.host.hasHero = true;
    HeroInfo* hero = InitHeroInfo();
    hero->m_bHeroExists = 0;
    hw.w.world.frameTime = 100000;
    hunt.SetHunting(true, false, "");
    EXPECT_EQ(hw.w.protocol.m_nHeroRecallCheckTime, 100000u - 58000u);
    hunt.CheckHero(104000);  // 62000 ms: not yet
    EXPECT_EQ(hw.w.protocol.m_nHeroRecallCheckTime, 42000u);
    // More than three valid targets within 8 cells hold the summon back.
    for (uint64_t i = 0; i < 4; ++i) hw.Add(ZRActorObject::kKindMonster, "鹿", 14, int32_t(8 + i), 600 + i);
    hunt.CheckHero(104001);
    EXPECT_EQ(hw.w.protocol.m_nHeroRecallCheckTime, 42000u);
    hw.w.world.actors.pop_back();
    hunt.CheckHero(104001);
    EXPECT_EQ(hw.w.protocol.m_nHeroRecallCheckTime, 104001u);
}

TEST(AutoHuntTargets, FilterRulesInOrder) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    HuntActor* m = hw.Add(ZRActorObject::kKindMonster, "骷髅", 12, 12, 700);
    HuntActor* p = hw.Add(ZRActorObject::kKindHuman, "路人", 13, 13, 701);
    EXPECT_TRUE(hunt.IsValidTarget(m));
    for (uint16_t race : {12, 24, 45, 50, 56}) {
        m->m_Feature.m_wValue7 = race;
        EXPECT_FALSE(hunt.IsValidTarget(m)) << race;
    }
    m->m_Feature.m_wValue7 = 13;
    EXPECT_TRUE(hunt.IsValidTarget(m));
    EXPECT_FALSE(hunt.IsValidTarget(&hw.w.player));
    EXPECT_FALSE(hunt.IsValidTarget(nullptr));

    // Players: never without the permission; type 0 rejects unless current target.
    EXPECT_FALSE(hunt.IsValidTarget(p));
    hw.host.attackPlayers = true;
    EXPECT_FALSE(hunt.IsValidTarget(p));
    hunt.m_nTargetId = 701;
    EXPECT_TRUE(hunt.IsValidTarget(p));
    hunt.m_nTargetId = 0;
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 1);
    EXPECT_TRUE(hunt.IsValidTarget(p));
    EXPECT_FALSE(hunt.IsValidTarget(m));  // players only
    hw.Values().SetBool("CXX-RAIN-信任其他人", true);
    hw.Values().SetString("CXX-RAIN-其他人名单", "甲\n路人,乙");
    hunt.LoadOptions(3);
    EXPECT_FALSE(hunt.IsValidTarget(p));
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 2);
    hw.Values().SetString("CXX-RAIN-优先攻击玩家列表", "路人");
    hunt.LoadOptions(5);
    EXPECT_TRUE(hunt.IsValidTarget(p));  // a priority player beats trust

    // Monster modes: M non-zero with an empty list rejects every monster.
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 0);
    hw.Values().SetInt("CXX-RAIN-攻击怪物", 1);
    hunt.LoadOptions(6);
    EXPECT_FALSE(hunt.IsValidTarget(m));
    hw.Values().SetString("CXX-RAIN-攻击怪物列表", "骷髅");
    hunt.LoadOptions(6);
    hw.w.res.settings.m_hangUp.monster = {"骷髅"};
    EXPECT_TRUE(hunt.IsValidTarget(m));  // listed: attacked in a non-zero mode
    hw.Values().SetInt("CXX-RAIN-攻击怪物", 0);
    EXPECT_FALSE(hunt.IsValidTarget(m));  // never-attack list in mode 0
    hw.w.res.settings.m_hangUp.monster.clear();

    // Claimed monsters with switch 7, pets, and the player's own followers.
    HuntActor* pet = hw.Add(ZRActorObject::kKindMonster, "神兽", 14, 14, 702);
    pet->owner = "别人";
    EXPECT_TRUE(hunt.IsValidTarget(pet));
    hw.Values().SetBool("CXX-RAIN-不攻击宝宝", true);
    EXPECT_FALSE(hunt.IsValidTarget(pet));
    hw.Values().SetBool("CXX-RAIN-不攻击宝宝", false);
    hw.w.res.settings.m_hangUp.swt[7] = true;
    EXPECT_FALSE(hunt.IsValidTarget(pet));
    hw.w.res.settings.m_hangUp.swt[7] = false;
    // Claimed by the player (the server's claim notice writes the owner name):
    // still a target; only the player's follower list keeps a creature safe.
    pet->owner = "我";
    EXPECT_TRUE(hunt.IsValidTarget(pet));
    hw.host.attackPlayers = false;  // the master rules are for other players' creatures
    EXPECT_TRUE(hunt.IsValidTarget(pet));
    pet->owner = "别人";
    EXPECT_FALSE(hunt.IsValidTarget(pet));
    pet->owner = "我";
    hw.host.attackPlayers = true;
    ZRATHuman_Player me;
    me.m_strName = "我";
    me.m_nObjectId = hw.w.player.m_nObjectId;
    me.m_nCellX = me.m_nCellY = 10;
    g_pLocalPlayer = &me;
    EXPECT_TRUE(hunt.IsValidTarget(pet));
    me.m_Pets = {pet};
    EXPECT_FALSE(hunt.IsValidTarget(pet));
    pet->owner.clear();
    EXPECT_FALSE(hunt.IsValidTarget(pet)) << "a follower without a name notice yet";
    me.m_Pets.clear();
    g_pLocalPlayer = &hw.w.player;
    m->m_bDead = 1;
    EXPECT_FALSE(hunt.IsValidTarget(m));
}

// The player's own summoned creature, known from his follower list, meets
// the master rules before the attack list: with player attacks forbidden or
// "do not attack pets" on it is never a target, even when the list names it.
TEST(AutoHuntTargets, OwnCreaturesMeetTheMasterRulesBeforeTheAttackList) {
    const struct {
        const char* what;
        const char* owner;
        bool attackPlayers, sparePets, valid;
    } rows[] = {
        {"player attacks forbidden", "", false, false, false},
        {"player attacks forbidden, named by the claim", "我", false, false, false},
        {"pets spared", "", true, true, false},
        {"pets spared, named by the claim", "我", true, true, false},
        {"both allowed: the attack list decides", "", true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        HuntWorld hw;
        ZRAutoHunt& hunt = hw.Hunt();
        HuntActor* pet = hw.Add(ZRActorObject::kKindMonster, "神兽", 14, 14, 702);
        pet->owner = row.owner;
        hw.Values().SetInt("CXX-RAIN-攻击怪物", 1);
        hw.Values().SetString("CXX-RAIN-攻击怪物列表", "神兽");
        hunt.LoadOptions(6);
        hw.host.attackPlayers = row.attackPlayers;
        hw.Values().SetBool("CXX-RAIN-不攻击宝宝", row.sparePets);
        ZRATHuman_Player me;
        me.m_strName = "我";
        me.m_nObjectId = hw.w.player.m_nObjectId;
        me.m_nCellX = me.m_nCellY = 10;
        me.m_Pets = {pet};
        g_pLocalPlayer = &me;
        EXPECT_EQ(hunt.IsValidTarget(pet), row.valid);
        g_pLocalPlayer = &hw.w.player;
    }
}

TEST(AutoHuntTargets, ChoiceByCostPriorityTiesAndReachability) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hw.host.attackPlayers = true;
    hw.Values().SetBool("CXX-物品-自动拾取", false);
    HuntActor* near = hw.Add(ZRActorObject::kKindMonster, "鸡", 15, 10, 801);  // cost 25
    hw.Add(ZRActorObject::kKindMonster, "鸭", 10, 15, 802);                    // cost 25: later, loses the tie
    hunt.m_nState = 1;
    hunt.ChooseTarget(1000);
    EXPECT_EQ(hunt.m_nState, 3);
    EXPECT_EQ(hunt.m_nTargetId, 801u);

    // A priority player 31 cells away: 961 - 1000 = -39 beats 25.
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 2);
    hw.Values().SetString("CXX-RAIN-优先攻击玩家列表", "仇人");
    hunt.LoadOptions(5);
    hw.Add(ZRActorObject::kKindHuman, "仇人", 41, 10, 803);
    hunt.m_nState = 1;
    hunt.ChooseTarget(2000);
    EXPECT_EQ(hunt.m_nTargetId, 803u);

    // The max-HP weight: 1.0 makes 50 HP worth one squared cell.
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 0);
    hw.w.res.settings.m_setupJson.guaji.search_k_hp = 1.0f;
    hw.Add(ZRActorObject::kKindMonster, "牛", 16, 10, 804)->m_Ability.m_nMaxHP = 1000;  // 36 - 20 = 16
    hunt.m_nState = 1;
    hunt.ChooseTarget(3000);
    EXPECT_EQ(hunt.m_nTargetId, 804u);
    hw.w.res.settings.m_setupJson.guaji.search_k_hp = 0.0f;

    // Unreachable (walled in by occupied cells) is skipped for the next best.
    for (int x = 14; x <= 16; ++x)
        for (int y = 9; y <= 11; ++y)
            if (!(x == 15 && y == 10)) hw.w.world.occupied.insert({x, y});
    near->m_nCellX = 15;
    hunt.m_nState = 1;
    hunt.ChooseTarget(4000);
    EXPECT_NE(hunt.m_nTargetId, 801u);

    // Nothing valid and no patrol: wander.
    hw.w.world.actors.clear();
    hw.w.world.actors.push_back(&hw.w.player);
    hunt.m_nState = 1;
    hunt.ChooseTarget(5000);
    EXPECT_EQ(hunt.m_nState, 2);
    EXPECT_EQ(hunt.m_nTargetId, 0u);
}

TEST(AutoHuntLoot, ChoiceScoresRangeAndMapRules) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    ZRItem& items = hw.prot->m_item;
    hw.prot->m_bag.SetNum(6, 40, 20);
    auto drop = [&](uint64_t id, const std::string& name, int x, int y, bool valuable) {
        GroundItem* g = items.AllocGroundItem();
        g->m_nId = id;
        g->m_strName = name;
        g->m_nX = x;
        g->m_nY = y;
        g->m_byRareTips = valuable ? 1 : 0;
        return g;
    };
    // A valuable item 10 cells away (-9000) loses to a plain one 3 cells away (-900).
    drop(1, "宝石", 20, 10, true);
    drop(2, "布衣", 13, 10, false);
    const GroundItem* chosen = hunt.ChooseGroundItem();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->m_nId, 2u);

    // R x R is in range, one cell further is not.
    hw.Values().SetInt("CXX-挂机-最大拾取范围", 3);
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 2u);
    hw.Values().SetInt("CXX-挂机-最大拾取范围", 2);
    EXPECT_EQ(hunt.ChooseGroundItem(), nullptr);
    // Cells at the 32-bit edges with the widest range: no overflow, never reached.
    GroundItem* far = drop(8, "远物", INT32_MAX, INT32_MIN, false);
    hw.Values().SetInt("CXX-挂机-最大拾取范围", INT32_MAX);
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 2u);
    far->m_nX = far->m_nY = 10;
    far->m_bPickupFailed = 1;  // refused by the server: passed over
    hw.Values().SetInt("CXX-挂机-最大拾取范围", -1);
    EXPECT_EQ(hunt.ChooseGroundItem(), nullptr);
    hw.Values().SetInt("CXX-挂机-最大拾取范围", 33);

    // A full bag leaves only gold.
    hw.prot->m_bag.SetNum(0, 1, 0);
    hw.prot->m_bag.m_items[0] = CGameItem();
    drop(3, "金币", 30, 10, false);
    ItemTemplateStore store;
    tagItemTemplate t;
    t.m_nId = 1;
    t.m_strName = "石头";
    store.Records() = {t};
    store.Rebuild();
    ItemTemplates() = std::move(store);
    hw.prot->m_bag.m_items[0] = CGameItem(1);
    ASSERT_TRUE(hw.prot->m_bag.IsFull(false));
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 3u);
    ItemTemplates().Clear();
    hw.prot->m_bag.SetNum(6, 40, 20);

    // Map and item rules.
    hw.w.res.settings.m_clientSetup.AutoPickUpMap = "a|t";
    EXPECT_TRUE(hunt.IsAutoPickUpMap());
    hw.w.res.settings.m_clientSetup.NegateAutoPickUp = true;
    EXPECT_FALSE(hunt.IsAutoPickUpMap());
    hw.w.res.settings.m_clientSetup.AutoPickUpMap = "a|b";
    EXPECT_TRUE(hunt.IsAutoPickUpMap());
    hw.w.res.settings.m_clientSetup.NoAutoPickUpItem = "布衣,金币";
    EXPECT_TRUE(hunt.IsNoAutoPickUpItem("金币"));
    EXPECT_FALSE(hunt.IsNoAutoPickUpItem("金"));
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 1u);

    // Smart pick-up: four valid targets within two cells stop the decision.
    hw.w.res.settings.m_clientSetup.NoAutoPickUpItem.clear();
    for (uint64_t i = 0; i < 4; ++i) hw.Add(ZRActorObject::kKindMonster, "蛇", 11, int32_t(9 + i), 900 + i);
    EXPECT_FALSE(hunt.TryPickUp());
    hw.w.world.actors.pop_back();
    EXPECT_TRUE(hunt.TryPickUp());
    EXPECT_EQ(hunt.m_nState, 4);
    EXPECT_EQ(hunt.m_nItemTargetId, 2u);
}

// The server's values of a ground item: another player's loot is left while
// its protection lasts (own loot never), and the priority byte adds 1000 per
// step to the score.
TEST(AutoHuntLoot, OwnerProtectionAndServerPriority) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    ZRItem& items = hw.prot->m_item;
    hw.prot->m_bag.SetNum(6, 40, 20);
    auto drop = [&](uint64_t id, int x, uint64_t owner, uint32_t protectionEnd, uint8_t priority) {
        GroundItem* g = items.AllocGroundItem();
        g->m_nId = id;
        g->m_strName = "布衣";
        g->m_nX = x;
        g->m_nY = 10;
        g->m_nJLow = int32_t(uint32_t(owner));
        g->m_nJHigh = int32_t(uint32_t(owner >> 32));
        g->m_nH = int32_t(protectionEnd);
        g->m_byValueI = priority;
        return g;
    };
    hw.w.world.frameTime = 5000;
    const uint64_t me = hw.w.player.m_nObjectId;
    const uint64_t other = 0x1234567800000009ull;
    // Player at (10,10). The nearest item belongs to another player until 5001.
    GroundItem* guarded = drop(1, 11, other, 5001, 0);
    drop(2, 13, 0, 0, 0);
    EXPECT_EQ(guarded->OwnerId(), other);
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 2u);
    hw.w.world.frameTime = 5001;  // protection over
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 1u);
    hw.w.world.frameTime = 100;
    guarded->m_nJLow = int32_t(uint32_t(me));
    guarded->m_nJHigh = int32_t(uint32_t(me >> 32));
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 1u) << "the player's own loot";
    guarded->m_nX = 30;  // now far away: 400 cells squared
    // Priority 39 at 20 cells: 39000 - 40000 = -1000 loses to -900 three cells
    // away; priority 40 gives 0 and wins.
    guarded->m_byValueI = 39;
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 2u);
    guarded->m_byValueI = 40;
    EXPECT_EQ(hunt.ChooseGroundItem()->m_nId, 1u);
}

TEST(AutoHuntPoints, AddingRefusalsAndText) {
    mapwriter::MapLayout layout = HuntLayout(80, 80);
    layout.at(5, 5).backBlocked = true;
    HuntWorld hw(layout);
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.AddHuntPoint(20, 20);
    EXPECT_TRUE(hunt.m_huntPoints.empty());  // only with "RainEnable"
    hw.w.res.settings.m_clientSetup.RainEnable = true;
    hw.host.pointsActive = true;
    hunt.AddHuntPoint(20, 20);
    hunt.AddHuntPoint(29, 20);  // 81: refused
    hunt.AddHuntPoint(30, 20);  // 100: accepted
    hunt.AddHuntPoint(5, 5);
    EXPECT_EQ(hunt.GetHuntPointsText(), "20,20|30,20|");
    EXPECT_EQ(hw.Chat(), (std::vector<std::string>{"已有相同范围挂机点，请重新设置！！！", "挂机点(5:5)不可到达！！！"}));
    EXPECT_EQ(hw.host.pointTexts.back(), "20,20|30,20|");
    EXPECT_FALSE(hw.host.pointsActive);
    EXPECT_EQ(hunt.m_bPointsChanged, 1);

    // Patrol start: the nearest point, a map-wide path when more than 10 cells away.
    hw.host.pointsActive = true;
    hw.w.host.chat.clear();
    hunt.SetHunting(true, false, "");
    EXPECT_EQ(hw.Chat()[1], "[挂机] 巡逻挂机中...");
    EXPECT_EQ(hunt.m_nHuntPointIndex, 0);
    ASSERT_FALSE(hunt.m_patrolPath.empty());
    EXPECT_EQ(hunt.m_patrolPath.back(), (HuntCell{20, 20}));

    // A map change empties the points and, without a restart, asks the server to stop.
    hunt.OnMapChanged("别处", 1000, true);
    EXPECT_TRUE(hunt.m_huntPoints.empty());
    EXPECT_EQ(hw.host.pointTexts.back(), "");
}

TEST(AutoHuntWander, SmallMapSampleGridAndFailure) {
    HuntWorld hw(HuntLayout(300, 800));
    ZRAutoHunt& hunt = hw.Hunt();
    hw.Values().SetBool("CXX-物品-自动拾取", false);
    hunt.SetHunting(true, false, "");
    hunt.m_nState = 2;
    hunt.Wander(1000);  // the record's first goal (0, 0) is not reachable: given up
    hunt.Wander(1500);
    // Every 8th column (800 / 100) and every 4th row (300 / 100 below 4): 38 x 200, one taken.
    EXPECT_EQ(hunt.m_wanderCandidates.size(), 38u * 200u - 1u);
    // The goal taken is the one grid cell missing from the list. The pick is
    // random, and a goal beyond the map-wide finder's reach is given up (-1)
    // at once, so the goal itself is checked only when it stands.
    std::set<std::pair<int32_t, int32_t>> left;
    for (const auto& c : hunt.m_wanderCandidates) left.insert({c.x, c.y});
    std::vector<std::pair<int32_t, int32_t>> taken;
    for (int32_t y = 0; y < 800; y += 4)
        for (int32_t x = 0; x < 300; x += 8)
            if (left.count({x, y}) == 0) taken.push_back({x, y});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(left.size(), hunt.m_wanderCandidates.size());  // every candidate on the grid, once
    if (hunt.m_wanderGoalX >= 0) EXPECT_EQ(std::make_pair(hunt.m_wanderGoalX, hunt.m_wanderGoalY), taken[0]);

    mapwriter::MapLayout blocked = HuntLayout(40, 40);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            if (!(x == 10 && y == 10) && !(x == 1 && y == 1)) blocked.at(x, y).backBlocked = true;
    HuntWorld small(blocked);
    small.Values().SetBool("CXX-物品-自动拾取", false);
    small.Hunt().SetHunting(true, false, "");
    small.Hunt().m_nState = 2;
    small.Hunt().Wander(1000);
    small.Hunt().Wander(1500);
    EXPECT_EQ(small.Hunt().m_bHunting, 0);
    EXPECT_EQ(small.Chat().back(), "[挂机] 地图寻点失败 停止自动挂机...");
}

TEST(AutoHuntSafety, StruckByATrustedPetMasterIsIgnored) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.SetHunting(true, false, "");
    hw.Values().SetInt("CXX-RAIN-被攻击时的动作", 1);
    hw.Values().SetBool("CXX-RAIN-信任其他人", true);
    hw.Values().SetString("CXX-RAIN-其他人名单", "朋友");
    hunt.LoadOptions(3);
    HuntActor* master = hw.Add(ZRActorObject::kKindHuman, "朋友", 14, 10, 1001);
    HuntActor* pet = hw.Add(ZRActorObject::kKindMonster, "狗", 12, 10, 1002);
    pet->owner = "朋友";
    hunt.m_nState = 1;
    hunt.OnStruck(1002);
    EXPECT_EQ(hunt.m_nState, 1);
    // Not trusted any more: the master becomes the target and passes the filter.
    hw.Values().SetBool("CXX-RAIN-信任其他人", false);
    hw.host.attackPlayers = true;
    hunt.OnStruck(1002);
    EXPECT_EQ(hunt.m_nState, 3);
    EXPECT_EQ(hunt.m_nTargetId, 1001u);
    EXPECT_TRUE(hunt.IsValidTarget(master));
    // A master that is not a human player ends the reaction.
    pet->owner = "无主";
    hunt.m_nState = 1;
    hunt.OnStruck(1002);
    EXPECT_EQ(hunt.m_nState, 1);
}

TEST(AutoHuntSafety, RunsOncePerSecondAndFleesFromPlayers) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.SetHunting(true, false, "");
    hw.Values().SetBool("CXX-RAIN-其他玩家靠近就逃跑", true);
    EXPECT_FALSE(hunt.CheckSafety(1000));
    HuntActor* other = hw.Add(ZRActorObject::kKindHuman, "陌生人", 14, 10, 1101);
    EXPECT_FALSE(hunt.CheckSafety(1500));  // within the second
    EXPECT_TRUE(hunt.CheckSafety(2000));
    EXPECT_EQ(hunt.m_nState, 5);
    EXPECT_EQ(hunt.m_nTargetId, 1101u);
    // The flight plans a path away from the other player and takes a step.
    hunt.Flee(2100);
    ASSERT_FALSE(hunt.m_path.empty());
    EXPECT_LT(hunt.m_path.back().x, 10);
    EXPECT_LT(g_moveTargetX, 10);
    other->m_bDead = 1;
    hunt.Flee(2200);
    EXPECT_EQ(hunt.m_nState, 0);
}

}  // namespace

namespace {

TEST(AutoHuntController, MapChangeRestartsByTheClientSetting) {
    // The scene has stopped a running hunt before (or the server stopped it,
    // keeping the hunt's map); the stop goes to the server only when it was
    // hunting and nothing was scheduled. `via`: a first switch to another map.
    struct Case {
        const char* what;
        int32_t mode;
        bool hunting;
        bool serverStopped;
        const char* via;
        const char* newMap;
        bool restart;
        bool stopSent;
    } cases[] = {
        {"mode 0", 0, true, false, nullptr, "t", false, true},
        {"mode 0 idle", 0, false, false, nullptr, "t", false, false},
        {"mode 1 back on the hunt map", 1, true, false, nullptr, "t", true, false},
        {"mode 1 elsewhere", 1, true, false, nullptr, "别处", false, true},
        {"mode 1 server stop, then the same map", 1, true, true, nullptr, "t", false, false},
        {"mode 1 server stop, elsewhere and back", 1, true, true, "别处", "t", false, false},
        {"mode 2 while hunting", 2, true, false, nullptr, "别处", true, false},
        {"mode 2 idle", 2, false, false, nullptr, "别处", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HuntWorld hw;
        ZRAutoHunt& hunt = hw.Hunt();
        hw.w.res.settings.m_clientSetup.MapChanges = c.mode;
        if (c.hunting) {
            hunt.SetHunting(true, false, "");
            hunt.SetHunting(false, false, c.serverStopped ? "" : "切换地图");
        }
        EXPECT_EQ(hunt.m_sHuntMap, c.hunting ? "t" : "");
        const bool wasHunting = c.hunting && !c.serverStopped;
        if (c.via != nullptr) {
            itemtest::RequestPeer peer(1);
            hunt.OnMapChanged(c.via, 3000, wasHunting);
            EXPECT_EQ(hunt.m_bRestartPending, 0);
        }
        {
            // A start request follows as a marker: the first message shows whether a stop went out.
            itemtest::RequestPeer peer(1);
            hunt.OnMapChanged(c.newMap, 4000, c.via == nullptr && wasHunting);
            EXPECT_EQ(hunt.m_bRestartPending, c.restart ? 1 : 0);
            if (c.restart) EXPECT_EQ(hunt.m_tRestartRequested, 4000u);
            hunt.SendHuntState(true);
            const auto& got = peer.Messages();
            ASSERT_GE(got.size(), 1u);
            CBaseMessage message;
            message.Attach(got[0].data(), int32_t(got[0].size()));
            EXPECT_EQ(message.GetId(), c.stopSent ? 1607002 : 1607001);
        }
    }
}

TEST(AutoHuntTargets, NearbyNamesAndPlayersNear) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hw.Add(ZRActorObject::kKindMonster, "鸡", 11, 10, 1);
    hw.Add(ZRActorObject::kKindMonster, "鸡", 12, 10, 2);
    hw.Add(ZRActorObject::kKindMonster, "鹿", 10, 13, 3);
    hw.Add(ZRActorObject::kKindMonster, "远鹿", 20, 20, 4);
    hw.Add(ZRActorObject::kKindHuman, "甲", 13, 10, 5);
    HuntActor* hero = hw.Add(ZRActorObject::kKindHuman, "英雄", 11, 11, 6);
    hero->m_bHero = 1;
    InitHeroInfo()->m_nHeroId = 6;  // the player's own hero
    hw.Add(ZRActorObject::kKindHuman, "乙", 14, 14, 7);
    EXPECT_EQ(hunt.GetNearbyMonsterNames({10, 10}, 3), (std::vector<std::string>{"鸡", "鹿"}));
    hw.w.res.settings.m_hangUp.player = {"乙"};
    EXPECT_EQ(hunt.GetNearbyPlayerNames({10, 10}, 5), (std::vector<std::string>{"甲", "英雄"}));
    // Never the hero, the player or a monster: the first human in list order.
    ZRActorObject* near = hunt.FindPlayerNear(3);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->m_strName, "甲");
    EXPECT_EQ(hunt.FindPlayerNear(2), nullptr);
    EXPECT_EQ(hunt.CountTargetsAround(10, 10, 3), 3);
    *g_pHeroInfo = HeroInfo();
}

// Only the player's own hero (the hero record's id) is spared: another
// player's hero is a player like any, a target under the player rules, counted
// around a cell and found near the player.
TEST(AutoHuntTargets, OnlyThePlayersOwnHeroIsSpared) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    HuntActor* own = hw.Add(ZRActorObject::kKindHuman, "我的英雄", 10, 11, 802);
    own->m_bHero = 1;
    HuntActor* other = hw.Add(ZRActorObject::kKindHuman, "他人英雄", 11, 10, 801);
    other->m_bHero = 1;
    InitHeroInfo()->m_nHeroId = 802;
    hw.host.attackPlayers = true;
    hw.Values().SetInt("CXX-RAIN-攻击目标类型", 1);
    EXPECT_TRUE(hunt.IsValidTarget(other));
    EXPECT_FALSE(hunt.IsValidTarget(own));
    EXPECT_EQ(hunt.CountTargetsAround(10, 10, 3), 1);
    EXPECT_EQ(hunt.FindPlayerNear(3), other);
    *g_pHeroInfo = HeroInfo();
}

}  // namespace

// ---------------------------------------------------------------- fight and safety items

TEST(AutoHuntTargets, TheSettingsWindowOffersTheHuntsNearbyNames) {
    // The settings window's name pickers are the hunt controller's lists
    // around the player's cell: monsters that pass the filter, human players
    // not on the hunt settings' list, never the player; nothing without a cell.
    struct CellHost : F12HostFake {
        bool hasCell = true;
        bool GetPlayerCell(int32_t& x, int32_t& y) override {
            x = 10, y = 10;
            return hasCell;
        }
    } f12Host;
    SetF12Host(&f12Host);
    HuntWorld hw;
    ZRSettingsF12& f12 = hw.prot->m_settingsF12;
    EXPECT_EQ(f12.GetNearPlayer(5), "{}");
    hw.Add(ZRActorObject::kKindMonster, "鹿", 10, 10, 1);
    hw.Add(ZRActorObject::kKindMonster, "鹿", 11, 10, 2);
    hw.Add(ZRActorObject::kKindMonster, "鸡", 12, 10, 3);
    hw.Add(ZRActorObject::kKindHuman, "路人", 13, 7, 4);
    hw.Add(ZRActorObject::kKindHuman, "好友", 10, 11, 5);
    hw.Add(ZRActorObject::kKindHuman, "远人", 16, 10, 6);
    hw.w.res.settings.m_hangUp.player = {"好友"};
    EXPECT_EQ(f12.GetNearPlayer(3), R"(["路人"])");
    EXPECT_EQ(f12.GetNearPlayer(6), R"(["路人","远人"])");
    EXPECT_EQ(f12.GetNearMonster(0), R"(["鹿"])");
    EXPECT_EQ(f12.GetNearMonster(2), R"(["鹿","鸡"])");
    f12Host.hasCell = false;
    EXPECT_EQ(f12.GetNearMonster(10), "{}");
    SetF12Host(nullptr);
}

namespace {

struct FightHost : AutoPlayHostFake {
    int32_t anger = 0;
    int32_t angerThreshold = 0;
    FightHost() { SetAutoPlayHost(this); }
    ~FightHost() override { SetAutoPlayHost(nullptr); }
    int32_t GetHeroAnger() override { return anger; }
    int32_t GetHeroAngerThreshold() override { return angerThreshold; }
};

struct FightWorld {
    protocoltest::World w;
    FightHost host;
    std::unique_ptr<ZRProtection> prot;
    std::vector<std::unique_ptr<protocoltest::Actor>> actors;

    FightWorld() {
        w.res.io.m_valueSystem.RegisterDefaults();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        prot = std::make_unique<ZRProtection>();
        prot->SetProtocol(&w.protocol);
        g_pProtection = prot.get();
        // Learned records come from the casting path's pool, as in the game.
        w.protocol.SetSkillService(&prot->m_skill);
        w.protocol.SkillService();
        Hunt().SetServices(&w.protocol, &w.map, &w.res.settings);
        Hunt().m_bAllowed = 1;
        Hunt().m_bHunting = 1;
        prot->m_bag.SetNum(6, 40, 20);
        for (CGameItem& c : g_EquipItems) c.Clear();
        w.player.m_strName = "我";
        w.player.m_Ability.m_nMP = 100;
        w.player.m_Ability.m_nMaxMP = 100;
    }
    ~FightWorld() {
        w.player.RemoveQueuedRequests();
        w.protocol.ClearSkillLists();
        w.protocol.SetSkillService(nullptr);
        g_pProtection = nullptr;
        prot.reset();
        ItemTemplates().Clear();
    }
    ZRAutoHunt& Hunt() { return prot->m_autoHunt; }
    ValueSystem& Values() { return w.res.io.m_valueSystem; }
    // A learned skill; with an effect the cast goes to the player's queue,
    // without one it is sent at once.
    MagicInfo* Learn(int32_t id, bool effect = false) {
        MagicInfo* record = w.protocol.m_poolMagicInfos.Acquire();
        record->m_config.m_wMagicId = uint16_t(id);
        record->m_config.m_wValue6 = effect ? 1 : 0;
        prot->m_skill.SetSkill(0, id, record);
        return record;
    }
    protocoltest::Actor* Monster(int32_t x, int32_t y, uint64_t id) {
        actors.push_back(std::make_unique<protocoltest::Actor>(ZRActorObject::kKindMonster));
        protocoltest::Actor* a = actors.back().get();
        a->m_strName = "怪";
        a->m_nCellX = x;
        a->m_nCellY = y;
        a->m_nObjectId = id;
        a->m_Ability.m_nHP = a->m_Ability.m_nMaxHP = 1000;
        w.world.actors.push_back(a);
        w.world.byId[int64_t(id)] = a;
        return a;
    }
};

TEST(AutoHuntFight, KillPauseGiveUpAndTheWizardsAttack) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 1;
    protocoltest::Actor* target = fw.Monster(14, 10, 300);
    hunt.m_nState = 3;
    hunt.m_nTargetId = 300;
    hunt.Fight(5000);
    EXPECT_EQ(hunt.m_nState, 3);
    EXPECT_EQ(hunt.m_bFirstCast, 0);  // within the cast distance: attacked even with nothing cast
    EXPECT_EQ(hunt.m_tLastAction, 5000u);

    // Dead: the pause with its option, else given up through the filter.
    target->m_bDead = 1;
    fw.Values().SetBool("CXX-RAIN-打死怪后等待", true);
    hunt.Fight(6000);
    EXPECT_EQ(hunt.m_nState, 7);
    EXPECT_EQ(hunt.m_tWaitUntil, 7000u);
    hunt.m_nState = 3;
    hunt.m_nTargetId = 300;
    fw.Values().SetBool("CXX-RAIN-打死怪后等待", false);
    hunt.Fight(6100);
    EXPECT_EQ(hunt.m_nState, 0);
    EXPECT_EQ(hunt.m_nTargetId, 0u);
    EXPECT_EQ(hunt.m_bFirstCast, 1);

    // "Close in first": the wizard walks until adjacent.
    target->m_bDead = 0;
    fw.Values().SetBool("CXX-RAIN-初次施法先近身", true);
    hunt.m_nState = 3;
    hunt.m_nTargetId = 300;
    hunt.Fight(7000);
    EXPECT_EQ(hunt.m_bFirstCast, 1);
    EXPECT_EQ(g_moveTargetX, 12);  // a run step of two cells along the path
}

TEST(AutoHuntFight, RotationSecondaryCountdownAndMainSkill) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 1;
    fw.Learn(11);
    fw.Learn(12);
    protocoltest::Actor* target = fw.Monster(13, 10, 310);
    hunt.m_nMainSkill = 11;
    hunt.m_nSecondSkill = 12;
    EXPECT_EQ(hunt.m_nSecondCountdown, 999);  // not loaded: no secondary cast
    itemtest::RequestPeer peer(3);
    EXPECT_TRUE(hunt.CastRotation(10000, target));
    EXPECT_EQ(hunt.m_tMainSkill, 10000u);
    EXPECT_EQ(hunt.m_nSecondCountdown, 998);
    EXPECT_FALSE(hunt.CastRotation(10100, target));  // the spell interval
    EXPECT_FALSE(hunt.CastRotation(10600, target));  // the main skill's own interval (999 ms)
    hunt.m_nSecondCountdown = 0;
    EXPECT_TRUE(hunt.CastRotation(11000, target));
    EXPECT_EQ(hunt.m_nSecondCountdown, 5);
    EXPECT_TRUE(hunt.CastRotation(11600, target));
    EXPECT_EQ(hunt.m_nSecondCountdown, 4);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    const uint16_t expected[] = {11, 12, 11};
    for (size_t i = 0; i < 3; ++i) {
        CMSG_CLIENT_SPELL spell;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[i], spell), 1601012);
        EXPECT_EQ(spell.m_wMagicId, expected[i]);
    }
    // Below the stop-casting MP nothing is cast.
    fw.Values().SetInt("CXX-RAIN-停止施法的魔法值", 101);
    EXPECT_FALSE(hunt.CastRotation(20000, target));
}

TEST(AutoHuntFight, ShieldAndJointStepFiresTheAnnouncedSeriesFirst) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 1;
    fw.w.player.m_nInternalPower = 10;
    fw.Values().SetBool("CXX-技能-自动开盾", false);
    itemtest::RequestPeer peer(1);
    EXPECT_FALSE(hunt.ShieldAndJointStep(10000));  // nothing announced: nothing sent
    g_bSeriesSkillReady = 1;
    EXPECT_FALSE(hunt.ShieldAndJointStep(12000));  // no hero out: no joint skill
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CBaseMessage fire;
    fire.Attach(got[0].data(), int32_t(got[0].size()));
    EXPECT_EQ(fire.GetId(), 1602119);
    EXPECT_EQ(fire.GetObjectId(), fw.w.player.m_nObjectId);
    g_bSeriesSkillReady = 0;
}

TEST(AutoHuntFight, WithTheHeroOutAtFullAngerTheJointSkillFiresWhenTheTimingAllowsAndTheWarriorStillSwings) {
    // The hero is out with full anger. The joint skill goes out when the
    // attack timing allows and stamps the attack; without one the attack time
    // is left alone, so a warrior's own swing still goes out.
    struct Row {
        int32_t job;
        bool learned;  // the player has joint skill 60
        bool fired;
    };
    const Row rows[] = {
        {1, true, true},    // wizard
        {0, true, true},    // warrior
        {0, false, false},  // warrior without a joint skill: the melee attack follows
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "job " << row.job << " learned " << row.learned);
        FightWorld fw;
        ZRAutoHunt& hunt = fw.Hunt();
        fw.w.player.m_nJob = row.job;
        fw.Values().SetBool("CXX-技能-自动开盾", false);
        fw.w.protocol.LastAttackTime() = 0;
        HeroInfo* hero = InitHeroInfo();
        hero->m_bHeroExists = 1;
        fw.host.anger = fw.host.angerThreshold = 5;
        if (row.learned) fw.Learn(60);
        hunt.m_tLastAction = 0;
        EXPECT_EQ(hunt.ShieldAndJointStep(20000), row.fired);
        EXPECT_EQ(hunt.m_tLastJointSkill, row.fired ? 20000u : 0u);
        EXPECT_EQ(hunt.m_tLastAction, row.fired ? 20000u : 0u);
        EXPECT_EQ(fw.w.protocol.LastAttackTime(), row.fired ? 20000u : 0u);
        if (row.job == 0 && !row.fired) {
            fw.Values().SetBool("CXX-RAIN-走位刺杀", false);  // the plain swing, no step first
            fw.Monster(fw.w.player.m_nCellX + 1, fw.w.player.m_nCellY, 300);
            hunt.m_nState = 3;
            hunt.m_nTargetId = 300;
            itemtest::RequestPeer peer(1);
            hunt.Fight(21000);
            const auto& got = peer.Messages();
            ASSERT_FALSE(got.empty());
            CBaseMessage hit;
            hit.Attach(got[0].data(), int32_t(got[0].size()));
            EXPECT_EQ(hit.GetId(), 1601009);
            EXPECT_EQ(fw.w.protocol.LastAttackTime(), 21000u);
        }
        hero->m_bHeroExists = 0;
    }
}

TEST(AutoHuntFight, TheRotationWaitsOutThePlayersPush) {
    // The player's push ends at 10000 with Setup.json's 400 ms push wait: the
    // rotation holds its cast until the wait is over.
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 1;
    fw.Learn(11);
    protocoltest::Actor* target = fw.Monster(13, 10, 320);
    hunt.m_nMainSkill = 11;
    ZRActorObject::SetServices(&fw.w.res.res, &fw.w.map, &fw.w.res.settings);
    fw.w.res.settings.m_setupJson.skill.tdd_pushex = 400;
    fw.w.player.m_nCurAction = MSG_MS2C_ACT_PUSHEX;
    fw.w.player.EndAction(10000);
    itemtest::RequestPeer peer(1);
    EXPECT_FALSE(hunt.CastRotation(10400, target));
    EXPECT_TRUE(hunt.CastRotation(10401, target));
    // One spell in all: the held cast sent nothing.
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_SPELL spell;
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], spell), 1601012);
    ZRActorObject::SetServices(nullptr, nullptr, nullptr);
}

TEST(AutoHuntFight, CastsGoThroughTheCastingPathAndNeedTheSkillServicesConsent) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 1;
    MagicInfo* fireball = fw.Learn(11, true);
    protocoltest::Actor* target = fw.Monster(13, 12, 340);
    hunt.m_nMainSkill = 11;
    // The skill service refuses a skill whose MP the player lacks: nothing is cast.
    fireball->m_config.m_wBaseMana = 150;
    EXPECT_FALSE(hunt.CastRotation(10000, target));
    EXPECT_EQ(fw.w.player.GetQueuedCount(), 0u);
    // With the MP: the spell is handed to the player aimed at the target's
    // cell, carrying its id and the automatic flag, with a spell record.
    fireball->m_config.m_wBaseMana = 10;
    EXPECT_TRUE(hunt.CastRotation(10000, target));
    ASSERT_EQ(fw.w.player.GetQueuedCount(), 1u);
    ZRClientMessage queued;
    queued.CopyFrom(fw.w.player.GetQueued(0));
    EXPECT_EQ(queued.GetId(), 1601012);
    EXPECT_EQ(queued.GetObjectId(), 340u);
    queued.SeekToBody();
    CMSG_CLIENT_SPELL spell;
    spell.Read(queued);
    EXPECT_EQ(spell.m_wMagicId, 11);
    EXPECT_EQ(spell.m_nTargetX, 13);
    EXPECT_EQ(spell.m_nTargetY, 12);
    EXPECT_EQ(spell.m_byValue4, 1);
    EXPECT_NE(fw.w.protocol.m_MagicRecords.Find(uint16_t(spell.m_nValue3)), nullptr);
    // A skill the player lacks is no cast at all; one he has counts as cast
    // even when the casting path refuses it (the player is still busy).
    EXPECT_FALSE(hunt.CastSkillOn(11000, 99, target, -1, -1));
    EXPECT_TRUE(hunt.CastSkillOn(11000, 11, target, -1, -1));
    EXPECT_EQ(fw.w.player.GetQueuedCount(), 1u);
    fw.w.player.RemoveQueuedRequests();
}

TEST(AutoHuntController, SkillOptionsReadTheServersKeyTable) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.Learn(13);
    fw.Learn(31);
    const auto saved = ZRSkillBtnSetting::s_anSkillKeys;
    ZRSkillBtnSetting::s_anSkillKeys.fill(0);
    ZRSkillBtnSetting::s_anSkillKeys[2] = 13;
    ZRSkillBtnSetting::s_anSkillKeys[3] = 77;  // not learned
    ZRSkillBtnSetting::s_anSkillKeys[15] = 31;
    struct Row {
        int32_t slot;
        int32_t want;
    } rows[] = {{2, 13}, {15, 31}, {3, 0}, {4, 0}, {16, 0}, {-1, 0}};
    fw.Values().SetBool("CXX-RAIN-副技能2", true);
    for (const Row& r : rows) {
        fw.Values().SetInt("CXX-RAIN-副技能2按键", r.slot);
        hunt.m_nSecond2Skill = -5;
        hunt.LoadAttackSkills();
        EXPECT_EQ(hunt.m_nSecond2Skill, r.want) << r.slot;
    }
    ZRSkillBtnSetting::s_anSkillKeys = saved;
}

TEST(AutoHuntFight, TaoistPoisonsOnlyOnStrongEnoughTargets) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 2;
    fw.Learn(6);
    fw.w.res.settings.m_setupJson.guaji.auto_posion = true;
    LoadSetupOldText(fw.w.res.settings, R"({"guaji":{"check_du":false}})");
    protocoltest::Actor* target = fw.Monster(13, 10, 320);
    struct {
        int64_t hp, max;
        bool cast;
    } cases[] = {{99, 99, false}, {100, 500, false}, {125, 500, true}, {1000, 1000, true}};
    uint32_t now = 50000;
    for (const auto& c : cases) {
        target->m_Ability.m_nHP = c.hp;
        target->m_Ability.m_nMaxHP = c.max;
        target->m_nStateFlags = 0;
        fw.w.protocol.LastSpellTime() = 0;
        now += 5000;
        EXPECT_TRUE(hunt.TaoistStep(now, target));
        EXPECT_EQ(fw.w.protocol.LastSpellTime() == now, c.cast) << c.hp << "/" << c.max;
    }
    // Both poisons on: left alone, still counted as attacking.
    target->m_nStateFlags = 0x3;
    fw.w.protocol.LastSpellTime() = 0;
    EXPECT_TRUE(hunt.TaoistStep(now + 5000, target));
    EXPECT_EQ(fw.w.protocol.LastSpellTime(), 0u);
}

void LoadFightTemplates() {
    ItemTemplateStore store;
    const struct {
        int32_t id;
        const char* name;
    } rows[] = {{21, "回城卷"}, {22, "回城卷包"}, {23, "随机卷"}};
    for (const auto& r : rows) {
        tagItemTemplate t;
        t.m_nId = r.id;
        t.m_strName = r.name;
        t.m_strShowName = r.name;
        t.m_wType = 3;
        store.Records().push_back(t);
    }
    store.Rebuild();
    ItemTemplates() = std::move(store);
}

TEST(AutoHuntSafetyItems, ReturnItemSinglesBeforeBundlesAndTheIdleItem) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    LoadFightTemplates();
    ZRProtectItem reel;
    reel.m_nFlags = ZRProtectItem::kReturnCity;
    reel.m_sItem = "回城卷";
    reel.m_sBundle = "回城卷包";
    fw.prot->m_listReel = {reel};
    auto item = [](int32_t id, uint64_t guid) {
        CGameItem it(id);
        it.m_data.m_nGuid = guid;
        it.m_data.m_nCount = 1;
        return it;
    };
    fw.prot->m_bag.m_items[5] = item(22, 1);
    fw.prot->m_bag.m_items[20] = item(21, 2);
    EXPECT_TRUE(hunt.UseReturnItem());
    EXPECT_EQ(fw.w.protocol.m_pendingUse.index, 20);
    fw.prot->m_bag.m_items[20].Clear();
    fw.w.protocol.m_pendingUse = PendingItemUse{};
    // Nothing while the first use waits for the server.
    ASSERT_NE(fw.prot->m_item.PendingRequestCount(0), 0u);
    EXPECT_FALSE(hunt.UseReturnItem());
    fw.prot->m_item.EndItemRequest(2, 0, false, true);
    EXPECT_TRUE(hunt.UseReturnItem());
    EXPECT_EQ(fw.w.protocol.m_pendingUse.index, 5);
    // A reel entry without the return-to-town bit is never used.
    fw.prot->m_listReel[0].m_nFlags = 0;
    EXPECT_FALSE(hunt.UseReturnItem());

    // Supplies: switch 3 without an HP potion uses the return item.
    fw.prot->m_listReel[0].m_nFlags = ZRProtectItem::kReturnCity;
    fw.w.res.settings.m_hangUp.cbx[3] = 1;
    fw.prot->m_item.EndItemRequest(1, 0, true, true);
    fw.w.protocol.m_pendingUse = PendingItemUse{};
    EXPECT_TRUE(hunt.CheckSafety(30000));
    EXPECT_EQ(fw.w.protocol.m_pendingUse.itemId, 1u);  // the bundle, put back by the restore
    fw.w.res.settings.m_hangUp.cbx[3] = 0;

    // The idle item: only after the configured seconds without an attack, and
    // only when the bag holds it.
    fw.Values().SetBool("CXX-RAIN-长时间未攻击时", true);
    fw.Values().SetInt("CXX-RAIN-长时间未攻击时长", 10);
    fw.Values().SetString("CXX-RAIN-长时间未攻击物品", "随机卷");
    hunt.m_tLastAction = 30000;
    EXPECT_FALSE(hunt.CheckSafety(40000));
    EXPECT_FALSE(hunt.CheckSafety(41000));  // nothing of that name in the bag
    fw.prot->m_bag.m_items[7] = item(23, 3);
    fw.w.protocol.m_pendingUse = PendingItemUse{};
    EXPECT_TRUE(hunt.CheckSafety(42000));
    EXPECT_EQ(fw.w.protocol.m_pendingUse.index, 7);
    EXPECT_EQ(hunt.m_tLastAction, 42000u);
}

}  // namespace

namespace {

TEST(AutoHuntFight, TaoistSummonsWithFiveAmuletsElseEquipsOne) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 2;
    fw.Learn(1107, true);
    fw.Learn(30, true);
    ItemTemplateStore store;
    tagItemTemplate amulet;
    amulet.m_nId = 41;
    amulet.m_strName = "护身符";
    amulet.m_wType = 25;
    amulet.m_vecAttrs = {tagItemAttr{1539, 1, 0}};
    store.Records() = {amulet};
    store.Rebuild();
    ItemTemplates() = std::move(store);
    auto withUses = [](uint64_t guid, int32_t uses) {
        CGameItem item(41);
        item.m_data.m_nGuid = guid;
        item.m_data.m_vecAttr = {tagItemAttr{8, uses, 100}};
        return item;
    };
    protocoltest::Actor* target = fw.Monster(12, 10, 330);
    // Four worn uses: a bag amulet with five is put on, the next check waits 2000 ms more.
    g_EquipItems[9] = withUses(1, 4);
    fw.prot->m_bag.m_items[15] = withUses(2, 5);
    EXPECT_TRUE(hunt.TaoistStep(60000, target));
    EXPECT_FALSE(fw.prot->m_bag.m_items[15].IsValid());
    EXPECT_EQ(hunt.m_tNextSummonCheck, 60000u + 8000u + 2000u);
    // Five worn uses: the first of 55, 1107, 30, 17 the player has is cast next to him.
    g_EquipItems[9] = withUses(1, 5);
    EXPECT_TRUE(hunt.TaoistStep(70001, target));
    ASSERT_EQ(fw.w.player.GetQueuedCount(), 1u) << "handed to the player by the casting path";
    ZRClientMessage queued;
    queued.CopyFrom(fw.w.player.GetQueued(0));
    EXPECT_EQ(queued.GetId(), 1601012);
    queued.SeekToBody();
    CMSG_CLIENT_SPELL spell;
    spell.Read(queued);
    fw.w.player.RemoveQueuedRequests();
    EXPECT_EQ(spell.m_wMagicId, 1107);
    EXPECT_LE(std::abs(spell.m_nTargetX - 10), 1);
    EXPECT_LE(std::abs(spell.m_nTargetY - 10), 1);
    // A monster the player has claimed is no creature of his: the summon goes on.
    struct OwnedActor : protocoltest::Actor {
        OwnedActor() : protocoltest::Actor(ZRActorObject::kKindMonster) {}
        const std::string& GetOwnerName() const override { return owner; }
        std::string owner = "我";
    } own;
    own.m_strName = "骷髅";
    own.m_nCellX = own.m_nCellY = 9;
    fw.w.world.actors.push_back(&own);
    hunt.TaoistStep(80000, target);
    EXPECT_EQ(fw.w.player.GetQueuedCount(), 1u) << "a claimed monster counts for nothing";
    fw.w.player.RemoveQueuedRequests();
    // With the creature limit reached (one below level 55) no more summons:
    // the count is the player's follower list.
    ZRATHuman_Player me;
    me.m_strName = "我";
    me.m_nObjectId = fw.w.player.m_nObjectId;
    me.m_nCellX = me.m_nCellY = 10;
    me.m_nJob = 2;
    me.m_Ability = fw.w.player.m_Ability;
    me.m_Pets = {&own};
    g_pLocalPlayer = &me;
    hunt.TaoistStep(90000, target);
    EXPECT_EQ(me.GetQueuedCount(), 0u);
    // SetupOld.json's "guaji" allows two creatures: the one follower no longer holds it back.
    LoadSetupOldText(fw.w.res.settings, R"({"guaji":{"slave_num":2}})");
    hunt.TaoistStep(100000, target);
    EXPECT_EQ(me.GetQueuedCount(), 1u);
    me.RemoveQueuedRequests();
    me.m_Pets.clear();
    g_pLocalPlayer = &fw.w.player;
    fw.w.world.actors.pop_back();
    g_EquipItems[9].Clear();
}

}  // namespace

namespace {

TEST(AutoHuntController, PracticeGuardHoldsTheTickWhileACastIsOverdue) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.SetHunting(true, false, "");
    hw.Values().SetBool("CXX-自动练功", true);
    hw.Values().SetInt("CXX-自动练功-间隔", 100);  // held at 500
    hunt.m_nState = 0;
    // The practice step at 10000 sets its next due time to 10500; the
    // guard's due is 500 beyond that, and due - now < 200 ends the tick.
    hw.w.protocol.m_timerAutoPractice.m_nTime = 10000;  // as the frame's timer stamps it
    hw.w.protocol.AutoPractice(10000);
    ASSERT_EQ(hw.w.protocol.m_nNextPracticeTime, 10500u);
    hunt.Update(10900);  // 11000 - 10900 = 100
    EXPECT_EQ(hunt.m_nState, 0);
    hunt.Update(10700);  // 300 ahead: the tick runs
    EXPECT_EQ(hunt.m_nState, 1);  // the timer's last-run time (10000) would have held it
}

TEST(AutoHuntSafety, StruckReactionUsesTheConfiguredItemAtItsInterval) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hunt.SetHunting(true, false, "");
    ItemTemplateStore store;
    tagItemTemplate scroll;
    scroll.m_nId = 51;
    scroll.m_strName = "随机传送卷";
    scroll.m_wType = 3;
    store.Records() = {scroll};
    store.Rebuild();
    ItemTemplates() = std::move(store);
    hw.prot->m_bag.SetNum(6, 40, 20);
    CGameItem item(51);
    item.m_data.m_nGuid = 9;
    hw.prot->m_bag.m_items[8] = item;
    hw.Values().SetInt("CXX-RAIN-被攻击时的动作", 2);
    hw.Values().SetString("CXX-RAIN-被攻击时使用物品", "随机传送卷");
    hw.Values().SetInt("CXX-RAIN-被攻击时使用物品间隔", 5);
    hw.Add(ZRActorObject::kKindHuman, "恶人", 13, 10, 1201);
    hw.Add(ZRActorObject::kKindMonster, "狼", 11, 10, 1202);
    hw.w.world.frameTime = 9000;
    hunt.OnStruck(1202);  // a monster without a master: no reaction
    EXPECT_EQ(hw.w.protocol.m_pendingUse.index, -1);
    hunt.OnStruck(1201);
    EXPECT_EQ(hw.w.protocol.m_pendingUse.index, 8);
    EXPECT_EQ(hunt.m_tStruckItem, 9000u);
    EXPECT_EQ(hunt.m_nState, 0);  // not fought back
    hw.w.world.frameTime = 14000;  // 5 s not yet passed
    hw.w.protocol.m_pendingUse = PendingItemUse{};
    hunt.OnStruck(1201);
    EXPECT_EQ(hw.w.protocol.m_pendingUse.index, -1);
    ItemTemplates().Clear();
}

}  // namespace

// Loot that has a weight is walked to while the player's bag weight, which
// the player actor's abilities keep (current and maximum), leaves room for it.
TEST(AutoHuntLoot, BagWeightsComeFromThePlayersAbilities) {
    HuntWorld hw;
    ZRAutoHunt& hunt = hw.Hunt();
    hw.prot->m_bag.SetNum(6, 40, 20);
    ItemTemplateStore store;
    tagItemTemplate sword;
    sword.m_nId = 1;
    sword.m_strName = "铁剑";
    sword.m_byWeight = 10;
    store.Records() = {sword};
    store.Rebuild();
    ItemTemplates() = std::move(store);
    GroundItem* loot = hw.prot->m_item.AllocGroundItem();
    loot->m_nId = 5;
    loot->m_strName = "铁剑";
    loot->m_nX = 12;
    loot->m_nY = 10;
    const struct {
        uint16_t weight, maxWeight;
        bool chosen;
    } rows[] = {{0, 0, false}, {50, 60, true}, {50, 59, false}, {60, 60, false}, {0, 100, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.weight << "/" << row.maxWeight);
        hw.w.player.m_Ability.m_wValue17 = row.weight;
        hw.w.player.m_Ability.m_wValue18 = row.maxWeight;
        const GroundItem* chosen = hunt.ChooseGroundItem();
        EXPECT_EQ(chosen != nullptr, row.chosen);
    }
    ItemTemplates().Clear();
}
