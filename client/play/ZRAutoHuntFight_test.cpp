// The fight state, the skill rotation, the Taoist's poisons and the safety
// step's item rules of automatic hunting, with spell requests taken apart on
// a loopback game peer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/ItemTestSupport.h"
#include "logic/ZRItem.h"
#include "messages/MsgActor.h"
#include "messages/Records.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRAutoHunt.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"

namespace {

// Drives Fight, CastRotation, TaoistStep, UseReturnItem and CheckSafety directly, with the clock
// passed in as a plain number where one is needed, and checks the states, times and requests they
// leave behind. Each test builds its own FightWorld, which wires a protocol, a map and a
// ZRProtection into process-wide pointers and takes them down at the end. The hunt reaches
// FightHost through a global pointer, so the host lives inside that world. A cast is seen either
// as a CMSG_CLIENT_SPELL message read from a RequestPeer or as a changed m_nLastSpellTime.
struct FightHost : AutoPlayHost {
    FightHost() { SetAutoPlayHost(this); }
    ~FightHost() override { SetAutoPlayHost(nullptr); }
    bool CanUseSkill(int32_t skillId, uint64_t) override {
        return g_pProtection != nullptr && g_pProtection->m_skill.FindLearnedSkill(0, skillId) != nullptr;
    }
};

// The destructor body runs before any member goes, then the members fall in reverse order: skills
// and actors first, the host and the protocol world last. Keep the declaration order, since prot
// is given pointers into w.
struct FightWorld {
    protocoltest::World w;
    FightHost host;
    std::unique_ptr<ZRProtection> prot;
    std::vector<std::unique_ptr<protocoltest::Actor>> actors;
    std::vector<std::pair<int32_t, std::unique_ptr<MagicInfo>>> skills;

    FightWorld() {
        w.res.io.m_valueSystem.RegisterDefaults();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        prot = std::make_unique<ZRProtection>();
        prot->SetProtocol(&w.protocol);
        g_pProtection = prot.get();
        Hunt().SetServices(&w.protocol, &w.map, &w.res.settings);
        Hunt().m_bAllowed = 1;
        Hunt().m_bHunting = 1;
        prot->m_bag.SetNum(6, 40, 20);
        // Worn items sit in a global array, so pieces left by an earlier test would still count
        // here.
        for (CGameItem& c : g_EquipItems) c.Clear();
        w.player.m_strName = "我";
        w.player.m_Ability.m_nMP = 100;
        w.player.m_Ability.m_nMaxMP = 100;
    }
    ~FightWorld() {
        // The skill table was given raw pointers to the MagicInfo objects in skills, so each entry
        // is withdrawn while both sides still exist.
        for (auto& s : skills) prot->m_skill.RegisterSkill(0, s.first, nullptr);
        g_pProtection = nullptr;
        prot.reset();
        ItemTemplates().Clear();
    }
    ZRAutoHunt& Hunt() { return prot->m_autoHunt; }
    ValueSystem& Values() { return w.res.io.m_valueSystem; }
    void Learn(int32_t id) {
        // Held through unique_ptr so that the address handed to RegisterSkill stays good when the
        // vector grows.
        skills.emplace_back(id, std::make_unique<MagicInfo>());
        prot->m_skill.RegisterSkill(0, id, skills.back().second.get());
    }
    // Places a living monster with full health. The fixture owns it; the world's list and its id
    // map hold only the raw pointer, so a test can go on changing the actor through the returned
    // one.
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
    // State and target are set by hand, so Fight is tested without ChooseTarget having run.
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
    // The pause has already left state 3, so the fight is set up again before the same death is
    // played with the option off.
    hunt.m_nState = 3;
    hunt.m_nTargetId = 300;
    fw.Values().SetBool("CXX-RAIN-打死怪后等待", false);
    hunt.Fight(6100);
    EXPECT_EQ(hunt.m_nState, 0);
    EXPECT_EQ(hunt.m_nTargetId, 0u);
    EXPECT_EQ(hunt.m_bFirstCast, 1);

    // "Close in first": the wizard walks until adjacent.
    target->m_bDead = 0;
    // m_bFirstCast is 1 again after the give-up above, which is what makes the approach due; an
    // attack would clear it, as the first Fight call showed. The monster stands at x 14 and the
    // player at x 10, so one run step aims at 12.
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
    // The countdown is 999 and not zero, so the main skill 11 goes out and the countdown drops by
    // one.
    EXPECT_TRUE(hunt.CastRotation(10000, target));
    EXPECT_EQ(hunt.m_tMainSkill, 10000u);
    EXPECT_EQ(hunt.m_nSecondCountdown, 998);
    EXPECT_FALSE(hunt.CastRotation(10100, target));  // the spell interval
    EXPECT_FALSE(hunt.CastRotation(10600, target));  // the main skill's own interval (999 ms)
    // Zero makes the secondary skill due. It goes out at 11000 and sets the countdown to 5; the
    // main skill follows at 11600, 1600 ms after its last cast, and takes it to 4.
    hunt.m_nSecondCountdown = 0;
    EXPECT_TRUE(hunt.CastRotation(11000, target));
    EXPECT_EQ(hunt.m_nSecondCountdown, 5);
    EXPECT_TRUE(hunt.CastRotation(11600, target));
    EXPECT_EQ(hunt.m_nSecondCountdown, 4);
    const auto& got = peer.Messages();
    // Five calls but three messages: the two refused ones sent nothing.
    ASSERT_EQ(got.size(), 3u);
    const uint16_t expected[] = {11, 12, 11};
    for (size_t i = 0; i < 3; ++i) {
        CMSG_CLIENT_SPELL spell;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[i], spell), 1601012);
        EXPECT_EQ(spell.m_wMagicId, expected[i]);
        EXPECT_EQ(spell.m_nTargetX, 13);
    }
    // Below the stop-casting MP nothing is cast.
    fw.Values().SetInt("CXX-RAIN-停止施法的魔法值", 101);
    EXPECT_FALSE(hunt.CastRotation(20000, target));
}

TEST(AutoHuntFight, TaoistPoisonsOnlyOnStrongEnoughTargets) {
    FightWorld fw;
    ZRAutoHunt& hunt = fw.Hunt();
    fw.w.player.m_nJob = 2;
    fw.Learn(6);
    fw.w.res.settings.m_setupJson.guaji.auto_posion = true;
    fw.w.res.settings.m_nAutoPoisonKindCheck = 0;
    protocoltest::Actor* target = fw.Monster(13, 10, 320);
    // The ratio alone does not decide: 99 of 99 is full health and still refused. Of the two
    // targets with 500 at most, a fifth left (100) is too little and a quarter (125) is enough.
    struct {
        int64_t hp, max;
        bool cast;
    } cases[] = {{99, 99, false}, {100, 500, false}, {125, 500, true}, {1000, 1000, true}};
    uint32_t now = 50000;
    for (const auto& c : cases) {
        target->m_Ability.m_nHP = c.hp;
        target->m_Ability.m_nMaxHP = c.max;
        target->m_nStateFlags = 0;
        // TaoistStep returns true whether or not it casts, so the cast is read from the time
        // stamp. Zeroing it keeps an earlier cast from being taken for this one.
        fw.w.protocol.m_nLastSpellTime = 0;
        now += 5000;
        EXPECT_TRUE(hunt.TaoistStep(now, target));
        EXPECT_EQ(fw.w.protocol.m_nLastSpellTime == now, c.cast) << c.hp << "/" << c.max;
    }
    // Both poisons on: left alone, still counted as attacking.
    target->m_nStateFlags = 0x3;
    fw.w.protocol.m_nLastSpellTime = 0;
    EXPECT_TRUE(hunt.TaoistStep(now + 5000, target));
    EXPECT_EQ(fw.w.protocol.m_nLastSpellTime, 0u);
}

// Fills a local store and moves it over the global table in one go. FightWorld's destructor
// empties that table, so a test that needs these names loads them itself.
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
    // The bundle lies in the lower slot on purpose: taking slot 20 first shows that singles win by
    // kind and not by bag order.
    fw.prot->m_bag.m_items[5] = item(22, 1);
    fw.prot->m_bag.m_items[20] = item(21, 2);
    EXPECT_TRUE(hunt.UseReturnItem());
    EXPECT_EQ(fw.w.protocol.m_pendingUse.index, 20);
    fw.prot->m_bag.m_items[20].Clear();
    fw.w.protocol.m_pendingUse = PendingItemUse{};
    // Nothing while the first use waits for the server.
    ASSERT_NE(fw.prot->m_item.PendingRequestCount(0), 0u);
    EXPECT_FALSE(hunt.UseReturnItem());
    // The first argument is the guid given to the item above, here the single's 2. With that
    // request ended the next use may go out, and only the bundle is left.
    fw.prot->m_item.EndItemRequest(2, 0, false, true);
    EXPECT_TRUE(hunt.UseReturnItem());
    EXPECT_EQ(fw.w.protocol.m_pendingUse.index, 5);
    // A reel entry without the return-to-town bit is never used.
    fw.prot->m_listReel[0].m_nFlags = 0;
    EXPECT_FALSE(hunt.UseReturnItem());

    // Supplies: switch 3 without an HP potion uses the return item.
    fw.prot->m_listReel[0].m_nFlags = ZRProtectItem::kReturnCity;
    fw.w.res.settings.m_hangUp.cbx[3] = 1;
    // Ends the bundle's request, guid 1, so that CheckSafety has a return item to use again.
    fw.prot->m_item.EndItemRequest(1, 0, true, true);
    fw.w.protocol.m_pendingUse = PendingItemUse{};
    EXPECT_TRUE(hunt.CheckSafety(30000));
    EXPECT_EQ(fw.w.protocol.m_pendingUse.itemId, 1u);  // the bundle, put back by the restore
    // Switched off so that the return item does not answer the idle checks below.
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
    // Cleared so that index 7 can only come from the next call. At 42000 the last action is 12000
    // ms old, over the 10 seconds set; the use moves m_tLastAction to 42000 and the wait starts
    // over.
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
    fw.Learn(1107);
    fw.Learn(30);
    ItemTemplateStore store;
    tagItemTemplate amulet;
    amulet.m_nId = 41;
    amulet.m_strName = "护身符";
    amulet.m_wType = 25;
    amulet.m_vecAttrs = {tagItemAttr{1539, 1, 0}};
    store.Records() = {amulet};
    store.Rebuild();
    ItemTemplates() = std::move(store);
    // Builds an amulet with a chosen number of uses left, the second value of its attribute.
    auto withUses = [](uint64_t guid, int32_t uses) {
        CGameItem item(41);
        item.m_data.m_nGuid = guid;
        item.m_data.m_vecAttr = {tagItemAttr{8, uses, 100}};
        return item;
    };
    protocoltest::Actor* target = fw.Monster(12, 10, 330);
    // Four worn uses: a bag amulet with five is put on, the next check waits 2000 ms more.
    g_EquipItems[9] = withUses(1, 4);
    // The step puts the amulet on instead of casting, so its bag slot is empty afterwards. The
    // next check falls due at 70000, which is why the second step runs at 70001.
    fw.prot->m_bag.m_items[15] = withUses(2, 5);
    EXPECT_TRUE(hunt.TaoistStep(60000, target));
    EXPECT_FALSE(fw.prot->m_bag.m_items[15].IsValid());
    EXPECT_EQ(hunt.m_tNextSummonCheck, 60000u + 8000u + 2000u);
    // Five worn uses: the first of 55, 1107, 30, 17 the player has is cast next to him.
    g_EquipItems[9] = withUses(1, 5);
    // Created only now, so the request of the first step is not among its messages.
    itemtest::RequestPeer peer(1);
    EXPECT_TRUE(hunt.TaoistStep(70001, target));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_SPELL spell;
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], spell), 1601012);
    EXPECT_EQ(spell.m_wMagicId, 1107);
    EXPECT_LE(std::abs(spell.m_nTargetX - 10), 1);
    EXPECT_LE(std::abs(spell.m_nTargetY - 10), 1);
    // With the creature limit reached (one below level 55) no more summons.
    struct OwnedActor : protocoltest::Actor {
        OwnedActor() : protocoltest::Actor(ZRActorObject::kKindMonster) {}
        const std::string& GetOwnerName() const override { return owner; }
        std::string owner = "我";
    } own;
    own.m_strName = "骷髅";
    own.m_nCellX = own.m_nCellY = 9;
    fw.w.world.actors.push_back(&own);
    // Any cast at 80000 would overwrite this zero.
    fw.w.protocol.m_nLastSpellTime = 0;
    hunt.TaoistStep(80000, target);
    EXPECT_EQ(fw.w.protocol.m_nLastSpellTime, 0u);
    // The world holds a raw pointer to a local that is destroyed before fw, so it must be taken
    // out first.
    fw.w.world.actors.pop_back();
    g_EquipItems[9].Clear();
}

}  // namespace
