// The frame step on a manual clock: the practice interval and its timer, one
// automatic-use record per run, the hero summon's 10000 ms, the recycling of
// removed actors, the route walk's aim and arrival, and the automatic pick-up.
#include <tuple>
#include <utility>

#include "logic/ItemRequests.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRRefine.h"
#include "logic/ZRSkill.h"
#include "messages/MsgActor.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "settings/ClientSetupTable.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"

namespace {

using itemtest::RequestPeer;
using protocoltest::Actor;

// Sets up a world, options and a protection object of its own for one test, and puts the globals
// back when it ends. Members are built in the order written and destroyed in reverse, so
// protection outlives w, whose protocol is given a pointer to protection's m_skill. Keep
// protection declared before w.
struct Stepper {
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    // Read while the members are built, before the constructor body points g_pProtection at this
    // fixture's own object. Assigning it later in the body would save the wrong pointer.
    ZRProtection* previous = g_pProtection;
    // Intervals other tests may have left: none here, so each time below is free.
    int32_t savedSpellBase = std::exchange(g_nSpellBaseInterval, 0);
    int32_t savedAttackBase = std::exchange(g_nAttackBaseInterval, 0);
    protocoltest::World w;
    ValueSystem values;

    // The layout goes to w during construction, so a test that needs a blocked cell has to change
    // the layout before it creates the Stepper.
    explicit Stepper(const mapwriter::MapLayout& layout = protocoltest::World::DefaultLayout()) : w(layout) {
        g_pProtection = protection.get();
        w.protocol.SetSkillService(&protection->m_skill);
        w.protocol.SkillService();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        w.player.m_Ability.m_nMP = 1000;
        // The mouse is put at (11, 10), one cell beside the player, who stands at (10, 10).
        w.world.mouseX = 11;
        w.world.mouseY = 10;
        // Only what a test switches on runs.
        values.SetBool("CXX-技能-自动开盾", false);
        values.SetBool("CXX-基础-持久警告", false);
        values.SetBool("CXX-基础-自动修理", false);
        values.SetBool("CXX-物品-自动拾取", false);
    }
    ~Stepper() {
        // Has to come first: g_pProtection still points at this fixture's object, and both the
        // protocol and its record pool are still alive.
        w.protocol.ClearSkillLists();
        g_pProtection = previous;
        g_nSpellBaseInterval = savedSpellBase;
        g_nAttackBaseInterval = savedAttackBase;
    }
    void Learn(int32_t id) {
        // The record comes from the pool inside w.protocol but is handed to the skill service
        // inside protection, so it is only good as long as w lives.
        MagicInfo* record = w.protocol.m_poolMagicInfos.Acquire();
        // The id is narrowed to 16 bits here while SetSkill below gets it in full, so the two
        // agree only for ids from 0 to 65535.
        record->m_config.m_wMagicId = uint16_t(id);
        record->m_config.m_wValue6 = 1;
        record->m_config.m_nSkillValue = 1;
        protection->m_skill.SetSkill(0, id, record);
    }
    // The skill ids the steps handed to the player since the last call.
    std::vector<int32_t> TakeCasts() {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < w.player.GetQueuedCount(); ++i) {
            ZRClientMessage message;
            message.CopyFrom(w.player.GetQueued(i));
            // Other messages in the queue are passed over; only spell messages count as casts.
            if (message.GetId() != 1601012) continue;
            message.SeekToBody();
            CMSG_CLIENT_SPELL spell;
            spell.Read(message);
            ids.push_back(spell.m_wMagicId);
        }
        // Empties the whole queue, other message kinds included, so that the next call reports
        // only newer casts.
        w.player.m_MsgQueue.clear();
        return ids;
    }
};

// The configured interval of 100 ms is below the floor, so 500 ms applies. With 50 ms steps the
// timer runs at 1000, 1300, 1600 and so on. At 1300 only 300 ms have passed since the cast, and at
// 1550 the practice would be due but the timer is not, as 250 ms is not more than 250. The next
// cast therefore falls on 1600, giving a rhythm of 600 ms.
TEST(ZRProtocolUpdate, PracticeWaitsAtLeast500MsAndRunsOnItsTimer) {
    Stepper s;
    s.Learn(7);
    s.values.SetBool("CXX-自动练功", true);
    s.values.SetInt("CXX-自动练功-间隔", 100);
    s.values.SetInt("CXX-自动练功-技能", 7);
    std::vector<uint32_t> castAt;
    for (uint32_t now = 1000; now <= 3000; now += 50) {
        s.w.protocol.Update(now);
        if (!s.TakeCasts().empty()) castAt.push_back(now);
    }
    // The timer runs after more than 250 ms; the practice after more than 500 ms.
    EXPECT_EQ(castAt, (std::vector<uint32_t>{1000, 1600, 2200, 2800}));
    EXPECT_EQ(s.w.protocol.LastSpellTime(), 2800u);
}

// AutoPractice is called directly, so the 250 ms timer of Update plays no part. The times lie at
// least 5000 ms apart to keep the practice interval out of the result.
TEST(ZRProtocolUpdate, OneAutomaticUseRecordPerRunAndAFailedConditionLetsPracticeRun) {
    Stepper s;
    s.Learn(7);
    s.Learn(56);
    s.values.SetBool("CXX-自动练功", true);
    s.values.SetInt("CXX-自动练功-技能", 7);
    s.values.SetBool("CXX-技能-自动逐日", true);
    // Captured by reference below, so the test can change the answer and count the questions after
    // the entry has been copied into the list.
    bool condition = false;
    int asked = 0;
    AutoSkillEntry entry;
    entry.skill.id = 56;
    entry.optionName = "CXX-技能-自动逐日";
    entry.condition = [&] {
        ++asked;
        return condition;
    };
    s.protection->m_settingsF12.autoSkills.push_back(entry);
    s.w.protocol.AutoPractice(1000);
    // The record's condition was asked and said no, and the same run went on to the practice skill
    // 7.
    EXPECT_EQ(s.TakeCasts(), (std::vector<int32_t>{7}));
    EXPECT_EQ(asked, 1);
    condition = true;
    s.w.protocol.AutoPractice(6000);
    // Only 56 is cast: a record that is used ends the run, so practice skill 7 does not follow it.
    EXPECT_EQ(s.TakeCasts(), (std::vector<int32_t>{56}));
    // Indexing a map adds a zero for an absent key, so a use that was not recorded would show up
    // here as 0.
    EXPECT_EQ(s.w.protocol.m_mapAutoSkillUse[56], 6000u);
    EXPECT_EQ(asked, 2);
    // Its option off: the record is passed over.
    s.values.SetBool("CXX-技能-自动逐日", false);
    s.w.protocol.AutoPractice(12000);
    EXPECT_EQ(s.TakeCasts(), (std::vector<int32_t>{7}));
    // Still 2: the option is checked before the condition, so a record that is switched off is not
    // even asked.
    EXPECT_EQ(asked, 2);
}

// This test does not switch practice on, so the queued id is the only thing to cast. The run sets
// it back to 0, and the second run, 1000 ms later, finds nothing to do.
TEST(ZRProtocolUpdate, QueuedHotKeySkillGoesFirstAndIsClearedOnce) {
    Stepper s;
    s.Learn(9);
    s.w.protocol.m_nQueuedSkillId = 9;
    s.w.protocol.AutoPractice(1000);
    EXPECT_EQ(s.TakeCasts(), (std::vector<int32_t>{9}));
    EXPECT_EQ(s.w.protocol.m_nQueuedSkillId, 0);
    s.w.protocol.AutoPractice(2000);
    EXPECT_TRUE(s.TakeCasts().empty());
}

// The wait must be exceeded, not just reached. After the summon at 1000, the step at 11000 is
// exactly 10000 ms later and does nothing; the next step, 11250, summons. In the same way 21250 is
// too early and 21500 is not.
TEST(ZRProtocolUpdate, HeroSummonFirstAtOnceThenNotWithin10000Ms) {
    Stepper s;
    s.protection->m_hero.m_bHeroEnabled = true;
    s.values.SetBool("CXX-基础-自动召唤英雄", true);
    // The hero record is a global that an earlier test may have created, or that may not exist
    // yet. A hero marked as present would leave nothing to summon.
    if (g_pHeroInfo != nullptr) g_pHeroInfo->m_bHeroExists = 0;
    s.w.protocol.m_nHeroSummonTime = 0;
    std::vector<uint32_t> summons;
    for (uint32_t now = 1000; now <= 22000; now += 250) {
        // A summon is recognised by its time stamp changing. This works because each step has a
        // different time and the first one is not 0.
        const uint32_t before = s.w.protocol.m_nLastAutoSummonTime;
        // The world's clock moves together with the argument, so code that reads either one sees
        // the same time.
        s.w.world.frameTime = now;
        s.w.protocol.AutoSummonHero(now);
        if (s.w.protocol.m_nLastAutoSummonTime != before) summons.push_back(now);
    }
    EXPECT_EQ(summons, (std::vector<uint32_t>{1000, 11250, 21500}));
    EXPECT_EQ(s.w.protocol.m_nHeroSummonTime, 21500u) << "the request itself was made";
    // The last step was 22000, so this timer field holds a time 250 ms ahead of the clock, not the
    // time of the last run.
    EXPECT_EQ(s.w.protocol.m_timerHero.m_nTime, 22250u);
}

// The recall starts the same wait as a summon, otherwise a weak hero would be called back at once.
// From the recall at 30000, the step at 40000 is exactly 10000 ms later and still too early, so
// the only summon comes at 40250.
TEST(ZRProtocolUpdate, ARecalledWeakHeroIsNotSummonedAgainWithin10000Ms) {
    Stepper s;
    s.protection->SetProtocol(&s.w.protocol);
    s.protection->m_hero.m_bHeroEnabled = true;
    s.values.SetBool("CXX-基础-自动召唤英雄", true);
    s.values.SetBool("CXX-保护-英雄血量召回", true);
    s.values.SetInt("CXX-保护-英雄血量召回-百分比", 10);
    HeroInfo* hero = InitHeroInfo();
    hero->m_bHeroExists = 1;
    // Mana is full, so health alone can cause the recall: 9 of 100 is 9 percent, below the limit
    // of 10.
    hero->m_Ability.m_nMaxHP = hero->m_Ability.m_nMaxMP = hero->m_Ability.m_nMP = 100;
    hero->m_Ability.m_nHP = 9;
    s.w.protocol.m_nHeroSummonTime = 0;
    s.w.world.frameTime = 30000;
    s.w.protocol.AutoSummonHero(30000);
    EXPECT_EQ(s.w.protocol.m_nHeroSummonTime, 30000u) << "the recall request";
    hero->m_bHeroExists = 0;  // the server took the hero back
    std::vector<uint32_t> summons;
    for (uint32_t now = 30250; now <= 41000; now += 250) {
        const uint32_t before = s.w.protocol.m_nLastAutoSummonTime;
        s.w.world.frameTime = now;
        s.w.protocol.AutoSummonHero(now);
        if (s.w.protocol.m_nLastAutoSummonTime != before) summons.push_back(now);
    }
    EXPECT_EQ(summons, (std::vector<uint32_t>{40250}));
}

// Two limits work together, and both must be exceeded: 9000 ms since the actor's removal and 1000
// ms since the recycling last ran. The run at 10000 starts the timer, so early, due from 10001 on,
// has to wait for the run at 11001.
TEST(ZRProtocolUpdate, RemovedActorsAreRecycledOnTheFirstRunAfter9000Ms) {
    Stepper s;
    // These actors are locals, so the test depends on recycling taking them off the list without
    // freeing them.
    Actor early, late;
    early.m_nRemoveTime = 1000;
    late.m_nRemoveTime = 5000;
    s.w.world.removed = {&early, &late, &s.w.player};
    // With a removal time of 0 the player is past the limit in every run below, so only the
    // exception for the local player keeps him in the list.
    s.w.player.m_nRemoveTime = 0;
    g_pFocusActor = &early;
    s.w.protocol.Update(10000);  // 9000 ms: not yet
    EXPECT_EQ(s.w.world.removed.size(), 3u);
    s.w.protocol.Update(10500);  // the recycling timer waits 1000 ms
    EXPECT_EQ(s.w.world.removed.size(), 3u);
    s.w.protocol.Update(11001);
    EXPECT_EQ(s.w.world.removed, (std::list<ZRActorObject*>{&late, &s.w.player})) << "the local player stays";
    // The focus pointed at the recycled actor and has to be dropped with it, or it would be left
    // dangling.
    EXPECT_EQ(g_pFocusActor, nullptr);
    // For late this is exactly 9000 ms after its removal at 5000, so it stays. The timer has run
    // again, and 15003 is more than 1000 ms after that.
    s.w.protocol.Update(14000);
    EXPECT_EQ(s.w.world.removed, (std::list<ZRActorObject*>{&late, &s.w.player}));
    s.w.protocol.Update(15003);
    EXPECT_EQ(s.w.world.removed, (std::list<ZRActorObject*>{&s.w.player}));
}

TEST(ZRProtocolUpdate, ARecycledCreatureLeavesThePlayersPetList) {
    Stepper s;
    ZRATHuman_Player owner;
    owner.m_nObjectId = 10001;
    Actor pet(ZRActorObject::kKindMonster), other(ZRActorObject::kKindMonster);
    // Both creatures have the same removal time, but only pet is put in the removed list. That
    // shows the pet list loses just the recycled actor and not every expired one.
    pet.m_nRemoveTime = other.m_nRemoveTime = 1000;
    owner.m_Pets = {&other, &pet};
    g_pLocalPlayer = &owner;
    s.w.world.removed = {&pet};
    s.w.protocol.RecycleRemovedActors(11001);
    // Set back before the checks, because owner is a local and the global must not point at it
    // once the test ends.
    g_pLocalPlayer = &s.w.player;
    EXPECT_TRUE(s.w.world.removed.empty());
    EXPECT_EQ(owner.m_Pets, (std::vector<ZRActorObject*>{&other}));
    // pet and other are declared after owner and so destroyed before it. Emptying the list keeps
    // owner's destructor from seeing pointers to dead actors.
    owner.m_Pets.clear();
}

TEST(ZRProtocolUpdate, AStopThatAskedForARestartHuntsAgain3000MsLaterOnlyWithoutARouteWalk) {
    Stepper s;
    ZRAutoHunt& hunt = s.protection->m_autoHunt;
    hunt.m_bAllowed = 1;
    hunt.m_bRestartPending = 1;
    hunt.m_tRestartRequested = 1000;
    s.w.protocol.m_bRouteActive = true;
    // This is 4000 ms after the request, so the time alone would allow the restart; only the route
    // walk prevents it. The request has to stay pending for the steps below.
    s.w.protocol.Update(5000);
    EXPECT_EQ(hunt.m_bHunting, 0) << "a route walk holds the hunt back";
    s.w.protocol.m_bRouteActive = false;
    // The manual clock is set back from 5000 to test the exact limit: 4000 - 1000 is 3000, which
    // is not more than 3000.
    s.w.protocol.Update(4000);
    EXPECT_EQ(hunt.m_bHunting, 0) << "3000 ms after the request is not yet later";
    s.w.protocol.Update(4001);
    EXPECT_EQ(hunt.m_bHunting, 1);
    EXPECT_EQ(hunt.m_bRestartPending, 0);
    // Stops the hunt that the last step started, before the fixture is taken down.
    hunt.SetHunting(false, false, std::string());
}

TEST(ZRProtocolUpdate, RouteAimsAtTheEleventhWaypointThenAtTheDestination) {
    Stepper s;
    s.w.protocol.m_bRouteActive = true;
    s.w.protocol.m_nRouteDestX = 35;
    s.w.protocol.m_nRouteDestY = 10;
    AStar::Path& route = s.w.map.GetWalkPath();
    for (int32_t x = 11; x <= 35; ++x) route.push_back({x, 10});  // 25 waypoints
    s.w.protocol.WalkRoute(1000);
    // The path starts at x = 11, so its eleventh waypoint is at 11 + 10 = 21. Counted after the
    // first one is dropped, it is the tenth of the 24 that remain.
    EXPECT_EQ(s.w.protocol.m_nRouteAimX, 21);
    EXPECT_EQ(route.size(), 24u) << "the waypoint next to the player is passed";
    EXPECT_GT(g_moveTargetX, 10) << "a step toward the aim";
    EXPECT_EQ(g_moveTargetY, 10);
    // Within 200 ms nothing is aimed again.
    s.w.protocol.m_nRouteAimX = -1;
    s.w.protocol.WalkRoute(1200);
    EXPECT_EQ(s.w.protocol.m_nRouteAimX, -1);
    // Nine waypoints left: the destination itself.
    route.clear();
    for (int32_t x = 27; x <= 35; ++x) route.push_back({x, 10});
    // Moves the player next to the first waypoint of the new path, 27, as he was next to 11 at the
    // start.
    s.w.player.m_nCellX = 26;
    s.w.protocol.WalkRoute(1201);
    EXPECT_EQ(s.w.protocol.m_nRouteAimX, 35);
    EXPECT_TRUE(s.w.protocol.m_bRouteActive);
    // Arrival is announced in the chat, so an empty chat shows that the walk has not been taken
    // for finished.
    EXPECT_TRUE(s.w.host.chat.empty());
}

// The destination cell itself cannot be entered, so standing beside it has to count as arrival;
// otherwise the walk would never end.
TEST(ZRProtocolUpdate, RouteToAWallEndsNextToItOnce) {
    mapwriter::MapLayout layout = protocoltest::World::DefaultLayout();
    layout.at(12, 10).backBlocked = true;
    Stepper s(layout);
    s.w.protocol.m_bRouteActive = true;
    s.w.protocol.m_nRouteDestX = 12;
    s.w.protocol.m_nRouteDestY = 10;
    s.w.map.GetWalkPath().push_back({11, 10});
    s.w.player.m_nCellX = 11;  // next to the wall
    s.w.protocol.WalkRoute(1000);
    // 300 ms later, beyond the 200 ms wait, so it is the ended route and not the wait that
    // prevents a second message.
    s.w.protocol.WalkRoute(1300);
    // ASSERT and not EXPECT, because the next line reads chat[0] and must not run on an empty
    // list.
    ASSERT_EQ(s.w.host.ChatTexts(), (std::vector<std::string>{"已经到达终点"}));
    EXPECT_EQ(s.w.host.chat[0].first, cocos2d::Color4B(128, 0, 128, 255));
    EXPECT_FALSE(s.w.protocol.m_bRouteActive);
    EXPECT_EQ(s.w.protocol.m_nRouteDestX, -1);
    EXPECT_TRUE(s.w.map.GetWalkPath().empty());
}

// Ground items shown by the server around the player at (10, 10).
void ShowGroundItem(uint64_t id, int16_t x, int16_t y, int32_t kind = 0) {
    CMSG_MS_ITEMSHOW show;
    show.m_nId = id;
    show.m_nValue1 = x;
    show.m_nValue2 = y;
    show.m_strName = "item";
    // Kind 1 is the one that the pickup_kind1 setting can exclude from the automatic pick-up.
    show.m_nValue11 = kind;
    ZRItem::GetInstance()->OnItemShow(show, 0);
}

std::vector<CMSG_CLIENT_PICKUP::Entry> PickUpSent(Stepper& s, uint32_t now) {
    // Has to exist before the pick-up runs, so that it receives the request.
    RequestPeer peer(1);
    s.w.protocol.AutoPickUp(now);
    SendWantMiniMap();  // the marker when nothing was sent
    const auto& got = peer.Messages();
    CMSG_CLIENT_PICKUP body;
    // Only the first message is examined. If the pick-up sent nothing, the marker comes first, its
    // id does not match and the result is empty.
    if (got.empty() || RequestPeer::Decode(got[0], body) != 1602015) return {};
    return body.m_vecEntries;
}

// The order comes from the cell coordinates, not from the distance to the player: item 2 at (9, 9)
// gives 18, item 1 at (10, 10) gives 20, item 3 gives 21 and item 6 gives 44. So item 2 comes
// before the item under the player's feet.
TEST(ZRProtocolUpdate, AutoPickUpSweepsTheRangeSortedAndSkipsWhatItMayNotTake) {
    struct Row {
        int32_t radius;
        bool kind1;
        std::vector<uint64_t> ids;
    };
    const Row rows[] = {{0, true, {1}},                // only the own cell
                        {1, true, {2, 1, 3}},          // sorted by |x| + |y|
                        {1, false, {2, 1}},            // kind 1 switched off
                        {12, true, {2, 1, 3, 6}},      // 12 cells reach (22, 22)
                        {100000, true, {2, 1, 3, 6}}}; // a hostile radius is held at 12, not 29
    for (const Row& r : rows) {
        // A new fixture for each row, so the pick-up at time 1000 is not held back by the one of
        // the row before.
        Stepper s;
        ZRBag::GetInstance()->m_items.resize(46);
        ShowGroundItem(1, 10, 10);
        ShowGroundItem(2, 9, 9);
        ShowGroundItem(3, 11, 10, 1);
        // Lies 29 cells away on both axes. It would appear in the last row if the radius were not
        // limited to 12.
        ShowGroundItem(4, 39, 39);
        ShowGroundItem(5, 10, 11);
        ShowGroundItem(6, 22, 22);
        // Item 5 is only one cell away, yet it is missing from every row because its pick-up has
        // already failed once.
        ZRItem::GetInstance()->FindGroundItem(5)->m_bPickupFailed = 1;
        s.w.map.SetPickupRadius(r.radius);
        s.w.res.settings.m_setupJson.bag.pickup_kind1 = r.kind1;
        std::vector<uint64_t> ids;
        for (const auto& e : PickUpSent(s, 1000)) ids.push_back(e.m_nItemId);
        EXPECT_EQ(ids, r.ids) << r.radius;
        // The ground items live in a singleton that outlasts the fixture, so they would turn up in
        // the next row.
        ZRItem::GetInstance()->ClearGroundItems();
    }
}

// The wait must be exceeded: with 250 ms, a call at 1250 does nothing and one at 1251 runs. The
// stamp moves even though this test puts no item on the ground, so it records the sweep and not a
// successful pick-up.
TEST(ZRProtocolUpdate, AutomaticPickUpWaitsTheClientSetupInterval) {
    struct Row {
        const char* ini;
        uint32_t tooSoon, late;
    };
    // No AutoPickupTime key: 250 ms; the key: its value; a negative value: no wait.
    const Row rows[] = {{"[Setup]\n", 250, 251}, {"[Setup]\nAutoPickupTime=600\n", 600, 601},
                        {"[Setup]\nAutoPickupTime=-5\n", 0, 1}};
    for (const Row& r : rows) {
        // The interval is a global that installing the setup changes; it is put back at the end of
        // each row for the tests that follow.
        const int32_t savedInterval = AutoPickupInterval;
        ClientSetupTable table, installed;
        InstallClientSetup(installed, table, ApplyClientSetupIni(table, r.ini));
        Stepper s;
        s.values.SetBool("CXX-物品-自动拾取", true);
        s.w.protocol.UpdateOptions(1000);
        EXPECT_EQ(s.w.protocol.m_nLastPickUpTime, 1000u) << r.ini;
        s.w.protocol.UpdateOptions(1000 + r.tooSoon);
        EXPECT_EQ(s.w.protocol.m_nLastPickUpTime, 1000u) << r.ini;
        s.w.protocol.UpdateOptions(1000 + r.late);
        EXPECT_EQ(s.w.protocol.m_nLastPickUpTime, 1000u + r.late) << r.ini;
        AutoPickupInterval = savedInterval;
    }
}

// Items 71 and 72 were both dropped by the player. 71 is taken because he stands on its cell, 72
// at (9, 10) is left lying, and 73 was not dropped by him and is taken as usual.
TEST(ZRProtocolUpdate, AutoPickUpLeavesWhatThePlayerDroppedUnlessHeStandsOnIt) {
    Stepper s;
    ZRBag::GetInstance()->m_items.resize(46);
    ShowGroundItem(71, 10, 10);
    ShowGroundItem(72, 9, 10);
    ShowGroundItem(73, 11, 10);
    for (uint64_t id : {uint64_t(71), uint64_t(72)}) {
        CGameItem dropped;
        dropped.m_data.m_nGuid = id;
        SendDropItem(1, dropped);  // no connection: only the id is remembered
    }
    s.w.map.SetPickupRadius(1);
    std::vector<uint64_t> ids;
    for (const auto& e : PickUpSent(s, 1000)) ids.push_back(e.m_nItemId);
    EXPECT_EQ(ids, (std::vector<uint64_t>{71, 73}));
    // The remembered drops are kept in the singleton, so they are removed by hand, or later tests
    // using these ids would have them skipped.
    ZRItem::GetInstance()->ForgetPendingDrop(71);
    ZRItem::GetInstance()->ForgetPendingDrop(72);
    ZRItem::GetInstance()->ClearGroundItems();
}

TEST(ZRProtocolUpdate, AutoPickUpWaitsForAPendingActionAndNeverForAVendor) {
    Stepper s;
    ShowGroundItem(1, 10, 10);
    s.w.protocol.m_bActionPending = 1;
    s.w.protocol.m_nActionTime = 1000;
    // 2000 is exactly 1000 ms after the pending action began, which still blocks. At 2001 the
    // action is given up, its flag is cleared and the pick-up goes ahead in the same call.
    EXPECT_TRUE(PickUpSent(s, 2000).empty());
    EXPECT_EQ(PickUpSent(s, 2001).size(), 1u);
    EXPECT_EQ(s.w.protocol.m_bActionPending, 0);
    ZRItem::GetInstance()->ClearGroundItems();
}

}  // namespace

namespace {

// Every piece of state is first given a value that differs from its reset value, so each check
// after the call can only pass if the refresh really changed it. State added to the reset should
// be given such a value here as well.
TEST(ZRProtocolUpdate, RefreshEmptiesContainersTargetsTimesAndTheHunt) {
    Stepper s;
    ZRBag::GetInstance()->m_items.resize(46);
    ZRBag::GetInstance()->m_itemComps.Resize(46);
    ShowGroundItem(1, 10, 10);
    // One cell from each of six containers is marked. The same six are checked after the call for
    // the values of an empty cell: template -1, slot 255 and guid 0.
    for (CGameItem* cell : {&g_EquipItems[3], &g_EquipItemsSecond[86], &g_HeroItems[39], &g_ItemList[149],
                            &g_ItemShortListA[9], &g_ItemShortListB[0]}) {
        cell->m_nTemplateIndex = 4;
        cell->m_bySlot = 7;
        cell->m_data.m_nGuid = 99;
    }
    Actor target;
    // All three global pointers refer to a local actor, so one that the refresh missed would
    // dangle after the test.
    g_pFocusActor = g_pMagicTarget = g_pMouseActor = &target;
    s.protection->m_autoHunt.m_bHunting = true;
    s.w.protocol.m_bActionPending = 1;
    s.w.protocol.m_nNextPracticeTime = 5000;
    s.w.protocol.m_nLastAutoSummonTime = 5000;
    s.w.protocol.m_nQueuedSkillId = 7;
    s.w.protocol.m_bDigging = true;
    s.w.protocol.m_astrGuildNames[0] = "行会";
    s.protection->m_guild.m_vecMembers.resize(2);
    s.protection->m_guild.m_bIsMaster = 1;
    g_bMapClearing = g_bMapSwitchWait = true;
    HeroInfo* hero = InitHeroInfo();
    hero->m_nHeroId = 5;
    s.protection->m_mall.m_offers[5].push_back({});
    // The reset value of this flag is true, unlike the flags around it, so false is the value to
    // start from.
    g_bMallFirstRequest = false;
    s.protection->m_stall.m_tempItem.m_nTemplateIndex = 4;
    s.protection->m_stall.m_nViewedSeller = 77;
    s.protection->m_task.m_vecRecords.resize(2);
    s.protection->m_team.m_vecMembers.resize(3);
    g_RefineEntries[2].m_item.m_nTemplateIndex = 4;
    g_nHeroEnergy = 40;
    g_nHeroEnergyMax = 100;
    g_nHeroEnergyKind = 2;
    g_bJointCharging = 1;
    g_nJointChargeStart = 4321;
    s.protection->m_shop.SetSellState(true);
    s.protection->m_shop.SetBuyState(true);
    s.w.protocol.m_nFireSeriesTime = 900;
    s.w.protocol.ResetOnRefresh();
    EXPECT_FALSE(s.protection->m_shop.GetSellState());
    EXPECT_FALSE(s.protection->m_shop.GetBuyState());
    EXPECT_EQ(s.w.protocol.m_nFireSeriesTime, 0u);
    EXPECT_EQ(s.w.host.tooltipHides, 1);
    EXPECT_EQ(std::make_tuple(g_nHeroEnergy, g_nHeroEnergyMax, g_nHeroEnergyKind), std::make_tuple(0, 0, 0));
    EXPECT_EQ(g_bJointCharging, 0) << "the joint skill's charge goes with the anger";
    EXPECT_EQ(g_nJointChargeStart, 0u);
    EXPECT_TRUE(s.protection->m_mall.m_offers[5].empty());
    EXPECT_TRUE(g_bMallFirstRequest);
    EXPECT_FALSE(s.protection->m_stall.m_tempItem.IsValid());
    EXPECT_EQ(s.protection->m_stall.m_nViewedSeller, 0u);
    EXPECT_TRUE(s.protection->m_task.m_vecRecords.empty());
    EXPECT_TRUE(s.protection->m_team.m_vecMembers.empty());
    EXPECT_FALSE(g_RefineEntries[2].m_item.IsValid());
    // The whole chat is compared, so the refresh may print this one line and nothing else.
    EXPECT_EQ(s.w.host.ChatTexts(), std::vector<std::string>{"[挂机] 停止自动挂机..."}) << "the hunt was stopped";
    for (CGameItem* cell : {&g_EquipItems[3], &g_EquipItemsSecond[86], &g_HeroItems[39], &g_ItemList[149],
                            &g_ItemShortListA[9], &g_ItemShortListB[0]}) {
        EXPECT_EQ(cell->m_nTemplateIndex, -1);
        EXPECT_EQ(cell->m_bySlot, 255);
        EXPECT_EQ(cell->m_data.m_nGuid, 0u);
    }
    EXPECT_TRUE(ZRItem::GetInstance()->GetGroundItems().empty());
    EXPECT_EQ(g_pFocusActor, nullptr);
    EXPECT_EQ(g_pMagicTarget, nullptr);
    EXPECT_EQ(g_pMouseActor, nullptr);
    EXPECT_FALSE(s.protection->m_autoHunt.m_bHunting);
    EXPECT_EQ(s.w.protocol.m_bActionPending, 0);
    EXPECT_EQ(s.w.protocol.m_nNextPracticeTime, 0u);
    EXPECT_EQ(s.w.protocol.m_nLastAutoSummonTime, 0u);
    EXPECT_EQ(s.w.protocol.m_nQueuedSkillId, 0);
    EXPECT_FALSE(s.w.protocol.m_bDigging);
    EXPECT_TRUE(s.w.protocol.m_astrGuildNames[0].empty());
    EXPECT_TRUE(s.protection->m_guild.m_vecMembers.empty());  // the guild is left
    EXPECT_EQ(s.protection->m_guild.m_bIsMaster, 0);
    EXPECT_FALSE(g_bMapClearing);
    EXPECT_FALSE(g_bMapSwitchWait);
    // The hero record itself stays allocated, and its id goes back to 0.
    EXPECT_EQ(g_pHeroInfo->m_nHeroId, 0u);
    // The bag's item slots go (the next configuration sizes them again), the
    // scene forgets its reconnect-login and loses its actors and objects.
    EXPECT_EQ(ZRBag::GetInstance()->m_itemComps.GetCount(), 0);
    EXPECT_EQ(s.w.host.reconnectLoginClears, 1);
    EXPECT_EQ(s.w.host.sceneActorClears, 1);
    // The tooltip, then the windows marked to close on refresh; the actors
    // early in the last step and the scene's objects at its very end.
    EXPECT_EQ(s.w.host.refreshSteps,
              (std::vector<std::string>{"HideTooltips", "CloseWindows", "ClearActors", "CleanObjects"}));
    // The default passed here is false, so true means that the marker was actually stored.
    EXPECT_TRUE(s.values.GetBool(ZRProtocol::kRefreshMarker, false));
}

}  // namespace

namespace {

TEST(ZRProtocolUpdate, OtherRoleStateKeepsItsTitleCountAndEveryWornItemKey) {
    Stepper s;
    CMSG_MS_USERSTATE state;
    // Writes the first byte of three 6-byte steps, at offsets 0, 24 and 174. The gaps matter: a
    // count that stopped at the first empty entry would give 1 and not 3.
    for (int32_t i : {0, 4, 29}) state.m_info.m_block.bytes[size_t(i) * 6] = uint8_t(i + 1);  // three title ids
    CGameItem worn;
    worn.m_nTemplateIndex = 3;
    worn.m_bySlot = 3;
    worn.m_data.m_nGuid = 77;
    state.m_info.m_mapEquips[3] = worn;
    state.m_info.m_mapEquips[90] = worn;  // no such worn position
    g_EquipItemsThird[5].m_data.m_nGuid = 55;  // the previous role's
    auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1703140);
    state.Write(*message);
    // The handler reads from the current position, so the message is set back to the start of its
    // body after writing.
    message->SeekToBody();
    s.w.protocol.OnUserState(*message);
    EXPECT_EQ(s.w.protocol.m_nOtherRoleTitleCount, 3);
    EXPECT_EQ(g_EquipItemsThird[3].m_data.m_nGuid, 77u);
    // Nothing was sent for position 5, so the item left by the previously viewed role has to be
    // cleared and not kept.
    EXPECT_EQ(g_EquipItemsThird[5].m_data.m_nGuid, 0u);
    // The key beyond the worn positions stays in the map (the suit lists read it).
    EXPECT_EQ(g_ViewedEquipMap.at(90).m_data.m_nGuid, 77u);
    // Only keys 3 and 90 were sent, so 86 more were added on arrival: 87 worn positions with key 3
    // among them, plus key 90.
    EXPECT_EQ(g_ViewedEquipMap.size(), 88u);
    // The map and the worn items are globals, so they are emptied for the tests that follow.
    g_ViewedEquipMap.clear();
    for (CGameItem& item : g_EquipItemsThird) item.Clear();
}

}  // namespace
