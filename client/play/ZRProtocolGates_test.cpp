// The action lock, the readiness and interval gates, the pools and automatic
// movement of the player-action service.
#include "play/ProtocolTestSupport.h"
#include "core/ZRDirection.h"
#include "logic/ZRAttack.h"
#include "play/ZRProtection.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRHeroInfo.h"

namespace {

using protocoltest::World;

// CanSendAction both tests and releases the lock. A refused call leaves m_bActionPending set,
// while the call that passes clears it, so no other step has to reset it.
TEST(ZRProtocolGates, PendingActionHoldsForExactlyOneSecond) {
    World w;
    struct Case {
        uint32_t after;
        bool allowed;
    };
    // The limit is strict: with the mark at 5000, a call at 6000 is still refused and 6001 is the
    // first to pass.
    for (const Case& c : {Case{0, false}, Case{999, false}, Case{1000, false}, Case{1001, true}}) {
        SCOPED_TRACE(c.after);
        w.protocol.m_bActionPending = 1;
        w.protocol.m_nActionTime = 5000;
        EXPECT_EQ(w.protocol.CanSendAction(5000 + c.after), c.allowed);
        EXPECT_EQ(w.protocol.m_bActionPending, c.allowed ? 0 : 1);
    }
    // Unsigned: a mark "in the future" after a clock wrap is long past.
    w.protocol.m_bActionPending = 1;
    w.protocol.m_nActionTime = 0xFFFFFF00u;
    // The sum wraps to 744, but the unsigned difference from the mark is still 1000, so the lock
    // holds across the wrap just as it does at 6000 in the table above.
    EXPECT_FALSE(w.protocol.CanSendAction(0xFFFFFF00u + 1000u));
}

// Each row puts the player into one action at one frame and then asks all five kinds, 0 to 4, in
// the order of the ready columns.
TEST(ZRProtocolGates, ReadinessKinds) {
    World w;
    protocoltest::Actor& p = w.player;
    struct Case {
        const char* what;
        int32_t action;
        int32_t frame;
        int32_t frames;
        bool ready[5];
    };
    // Kind 1 passes during a step or a hit at any frame listed here, but not during a rush. Kinds
    // 3 and 4 wait for the end of the action: at frame 10 of 10 both pass, while the hit at frame
    // 9 of 10 passes kind 4 only.
    const Case cases[] = {
        {"idle", 0, -1, 10, {true, true, true, true, true}},
        {"turning", 1702009, 0, 10, {true, true, true, true, true}},
        {"rushing", 1702005, 3, 10, {false, false, false, false, false}},
        {"walking, mid-step", 1702010, 3, 10, {false, true, false, false, false}},
        // Kind 2 reads the step's time, which only a human player actor keeps (below).
        {"walking, last frame", 1702010, 10, 10, {false, true, false, true, true}},
        {"hitting, one frame left", 1702013, 9, 10, {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.m_nCurAction = c.action;
        p.m_nFrame = c.frame;
        p.m_nFrameCount = c.frames;
        for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(w.protocol.IsReadyForAction(100, kind), c.ready[kind]) << kind;
        // A kind outside 0 to 4 is refused in every state, even when idle, where the five real
        // kinds all pass.
        EXPECT_FALSE(w.protocol.IsReadyForAction(100, 5));
    }
    // The wait after a rush, back step or push holds every kind.
    p.m_nCurAction = 0;
    // The wait ends at 1000 + 400 = 1400 and the limit is strict, so 1400 is refused and 1401
    // passes.
    g_nActionEndTime = 1000;
    g_nActionCooldown = 400;
    EXPECT_FALSE(w.protocol.IsReadyForAction(1400, 0));
    EXPECT_TRUE(w.protocol.IsReadyForAction(1401, 0));
    // Time 5000 is well past the wait, so only the missing player can refuse here.
    g_pLocalPlayer = nullptr;
    EXPECT_FALSE(w.protocol.IsReadyForAction(5000, 0));
}

TEST(ZRProtocolGates, StepReadinessIsTheStepsTimeNotItsFrame) {
    World w;
    ZRATHuman_Player walker;
    walker.m_nCellX = walker.m_nCellY = 10;
    // The walker is declared after the world and so is destroyed before it. The global must point
    // back at the world's own player before this test ends.
    g_pLocalPlayer = &walker;
    walker.m_nCurAction = 1702010;
    // The step runs from 1000 for 600 ms. Kind 2 opens at 1600 itself, unlike the strict wait
    // after a rush: 1599 is refused whatever the frame shows.
    walker.m_nActionStart = 1000;
    walker.m_nActionTotal = 600;
    const struct {
        int32_t action;
        int32_t frame;
        uint32_t now;
        bool ready;
    } cases[] = {
        {1702010, 9, 1599, false},  // the last frame shows, the step's time has not passed
        {1702010, 2, 1600, true},   // the time has passed on an early frame
        {1702012, 0, 1600, true},
        {1702013, 9, 5000, false},  // a hit is no step
    };
    for (const auto& c : cases) {
        walker.m_nCurAction = c.action;
        walker.m_nFrame = c.frame;
        walker.m_nFrameCount = 10;
        EXPECT_EQ(w.protocol.IsReadyForAction(c.now, 2), c.ready) << c.action << " " << c.now;
    }
    g_pLocalPlayer = &w.player;
}

// The attack service holds the three pacing times: the spell and click times
// start at 0, the attack time at the system clock; the protocol's gates read
// and write the gameplay container's service, or one of its own without one.
TEST(ZRProtocolGates, TheAttackServiceKeepsThePacingTimes) {
    // The clock is read on both sides of the construction, so the stamp must lie between the two
    // readings. The unsigned differences keep the comparison right even if the clock wraps in
    // between.
    const uint32_t before = GetElapsedMs();
    ZRAttack fresh;
    const uint32_t after = GetElapsedMs();
    EXPECT_EQ(fresh.m_nLastSpellTime, 0u);
    EXPECT_EQ(fresh.m_nLastClickTime, 0u);
    EXPECT_LE(fresh.m_nLastAttackTime - before, after - before) << "the clock when it was built";

    World w;
    ZRProtection* const saved = g_pProtection;
    // Without a container Attack() falls back to the protocol's own service, which the first half
    // of the test needs.
    g_pProtection = nullptr;
    ZRAttack& own = w.protocol.Attack();
    // Comparing addresses shows that the accessor returns the field itself and not a copy, so
    // writing through it changes the service.
    EXPECT_EQ(&w.protocol.LastSpellTime(), &own.m_nLastSpellTime);
    ASSERT_TRUE(w.protocol.CheckSpellInterval(50000, true));
    EXPECT_EQ(own.m_nLastSpellTime, 50000u);
    {
        ZRProtection container;
        g_pProtection = &container;
        EXPECT_EQ(&w.protocol.Attack(), &container.m_attack);
        EXPECT_EQ(ZRProtocol::CurrentAttack(), &container.m_attack);
        // A new service starts its attack time at the system clock, which may be anywhere relative
        // to 900000. Setting it to 1000 makes the result independent of that clock.
        w.protocol.LastAttackTime() = 1000;
        EXPECT_TRUE(w.protocol.CheckAttackInterval(900000, true));
        EXPECT_EQ(container.m_attack.m_nLastAttackTime, 900000u);
        EXPECT_TRUE(w.protocol.CheckSpellInterval(60000, true));
        EXPECT_EQ(container.m_attack.m_nLastSpellTime, 60000u);
        EXPECT_EQ(own.m_nLastSpellTime, 50000u) << "the protocol's own copy is left alone";
    }
    g_pProtection = saved;
}

TEST(ZRProtocolGates, AttackAndSpellIntervals) {
    World w;
    const int32_t savedAttack = g_nAttackBaseInterval, savedSpell = g_nSpellBaseInterval;
    g_nAttackBaseInterval = 900;  // level 0: the interval is the base
    w.player.m_Ability.m_nLevel = 0;
    w.protocol.LastAttackTime() = 1000;
    // With the stamp at 1000 and an interval of 900, 1900 is refused and 1901 passes.
    EXPECT_FALSE(w.protocol.CheckAttackInterval(1900, true));
    // The last argument decides whether a passing check also stamps the time. With false the same
    // moment can be asked again, which the next check relies on.
    EXPECT_TRUE(w.protocol.CheckAttackInterval(1901, false));
    EXPECT_EQ(w.protocol.LastAttackTime(), 1000u);  // not stamped
    EXPECT_TRUE(w.protocol.CheckAttackInterval(1901, true));
    EXPECT_EQ(w.protocol.LastAttackTime(), 1901u);
    EXPECT_TRUE(w.protocol.m_actionSettings.ActionLockSwitch);

    // Status bits 0x20 / 0x40 stop attacks unless the server frees them.
    w.player.m_nStateFlags = 0x20;
    // The last stamp is 1901, so 7099 ms have passed against an interval of 900. Only the status
    // bit can refuse here, and the same call passes once attacks are freed.
    EXPECT_FALSE(w.protocol.CheckAttackInterval(9000, true));
    g_bFreeAttack = true;
    EXPECT_TRUE(w.protocol.CheckAttackInterval(9000, true));
    w.player.m_nStateFlags = 0x40;
    EXPECT_FALSE(w.protocol.CheckSpellInterval(20000, true));
    g_bFreeSpell = true;
    // The low base brings the spell interval under 300 ms, which the check of ActionLockSwitch
    // below depends on. The 900 ms attack interval left the switch on.
    g_nSpellBaseInterval = 100;
    EXPECT_TRUE(w.protocol.CheckSpellInterval(20000, true));
    // An interval under 300 ms switches the pending mark off for good.
    EXPECT_FALSE(w.protocol.m_actionSettings.ActionLockSwitch);
    g_pLocalPlayer = nullptr;
    EXPECT_FALSE(w.protocol.CheckAttackInterval(99999, true));
    g_nAttackBaseInterval = savedAttack;
    g_nSpellBaseInterval = savedSpell;
}

TEST(ZRProtocolGates, MoveFailHoldAndClearObjects) {
    World w;
    w.protocol.m_bMoveFailHold = true;
    w.protocol.m_nMoveFailTime = 1000;
    // The hold lasts 750 ms from 1000, and 1750 already passes. The passing call clears the hold;
    // the refused one at 1749 leaves it.
    EXPECT_FALSE(w.protocol.CanClickMove(1749));
    EXPECT_TRUE(w.protocol.m_bMoveFailHold);
    EXPECT_TRUE(w.protocol.CanClickMove(1750));
    EXPECT_FALSE(w.protocol.m_bMoveFailHold);
    g_bMapClearing = true;
    // The hold was cleared at this same time, so the refusal comes from the map clearing alone.
    EXPECT_FALSE(w.protocol.CanClickMove(1750));
}

TEST(ZRProtocolGates, PurgeKeepsThirtyTwoAndOneHundredTwentyEightFreeRecords) {
    World w;
    std::vector<MagicRecord*> spells;
    std::vector<MagicInfo*> infos;
    // All 200 records are taken before the first is given back. Returning each one at once could
    // reuse a single record, and the pools would never grow past the limits under test.
    for (int i = 0; i < 200; ++i) {
        spells.push_back(w.protocol.m_MagicRecords.Acquire());
        infos.push_back(w.protocol.m_poolMagicInfos.Acquire());
    }
    for (MagicRecord* r : spells) w.protocol.m_MagicRecords.Recycle(r);
    for (MagicInfo* r : infos) w.protocol.m_poolMagicInfos.Release(r);
    // The partial clear trims each pool down to its limit; the full clear below empties both.
    w.protocol.appClearResource(0, false);
    EXPECT_EQ(w.protocol.m_MagicRecords.GetPoolSize(), 32u);
    EXPECT_EQ(w.protocol.m_poolMagicInfos.GetFreeCount(), 128u);
    w.protocol.appClearResource(0, true);
    EXPECT_EQ(w.protocol.m_MagicRecords.GetPoolSize(), 0u);
    EXPECT_EQ(w.protocol.m_poolMagicInfos.GetFreeCount(), 0u);
}

TEST(ZRProtocolGates, TerminationHandsEveryRecordBack) {
    World w;
    int16_t serial = 0;
    ASSERT_TRUE(w.protocol.AddSpellRecord(w.protocol.m_MagicRecords.Acquire(), serial, 10));
    ASSERT_TRUE(w.protocol.AddSpellRecord(w.protocol.m_MagicRecords.Acquire(), serial, 10));
    w.protocol.appWillTerminate();
    // Both numbers must reach zero: the records have to leave the list and also be counted as
    // returned.
    EXPECT_EQ(w.protocol.m_MagicRecords.GetCount(), 0u);
    EXPECT_EQ(w.protocol.m_MagicRecords.GetUsed(), 0);
}

// The two blocks use different flags, backBlocked and objectBlocked, so the path search has to
// respect both. Around (30, 30) the one open corner leaves a single possible end cell.
mapwriter::MapLayout WalledLayout() {
    mapwriter::MapLayout layout = World::DefaultLayout();
    // (30, 30) and all of its neighbours but (31, 31) are walls.
    for (int y = 29; y <= 31; ++y)
        for (int x = 29; x <= 31; ++x)
            if (!(x == 31 && y == 31)) layout.at(x, y).backBlocked = true;
    // (5, 5) and all of its neighbours are walls.
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) layout.at(x, y).objectBlocked = true;
    return layout;
}

TEST(ZRProtocolAutoMove, PathToTheCellOrNextToABlockedOne) {
    World w(WalledLayout());
    ZRProtection container;
    ZRProtection* const saved = g_pProtection;
    g_pProtection = &container;
    protocoltest::Actor focus;
    g_pFocusActor = &focus;
    // Both flags are set beforehand so that the checks after the call prove the walk cleared them.
    w.protocol.m_bDigging = true;
    container.m_attack.m_bCutMeat = true;
    w.protocol.AutoMoveTo(20, 12);
    // Restored before the first ASSERT, which returns early on failure and would leave the global
    // pointing at the destroyed local container.
    g_pProtection = saved;
    EXPECT_TRUE(w.protocol.m_bRouteActive);
    // The walk ends digging and butchering (the test host does nothing of it).
    EXPECT_FALSE(w.protocol.m_bDigging);
    EXPECT_FALSE(container.m_attack.m_bCutMeat);
    EXPECT_EQ(w.protocol.m_nRouteDestX, 20);
    // This is a reference to the map's own path, so it also shows the result of the second
    // AutoMoveTo below.
    AStar::Path& route = w.map.GetWalkPath();
    ASSERT_FALSE(route.empty());
    EXPECT_NE(route.front(), (AStarCell{10, 10}));  // the player's own cell is dropped
    EXPECT_EQ(route.back(), (AStarCell{20, 12}));
    EXPECT_EQ(g_pFocusActor, nullptr);
    ASSERT_EQ(w.host.chat.size(), 1u);
    EXPECT_EQ(w.host.chat[0].text, "自动移动至坐标(20:12)，点击屏幕任意点停止……");
    EXPECT_EQ(w.host.chat[0].first, cocos2d::Color4B(128, 0, 128, 255));
    EXPECT_EQ(w.host.chat[0].second, cocos2d::Color4B(255, 255, 255, 255));

    // A wall whose neighbour is free: the path ends next to it.
    w.protocol.AutoMoveTo(30, 30);
    ASSERT_FALSE(route.empty());
    // Being within one cell of (30, 30) and walkable leaves only (31, 31).
    EXPECT_LE(std::abs(route.back().x - 30), 1);
    EXPECT_LE(std::abs(route.back().y - 30), 1);
    EXPECT_TRUE(w.map.IsMapCellWalkable(route.back().x, route.back().y));
}

TEST(ZRProtocolAutoMove, UnreachableCellsGiveTheNoticeAndNoRoute) {
    World w(WalledLayout());
    struct Case {
        int32_t x, y;
        const char* notice;
    };
    // A cell with no free neighbour, a far coordinate and a negative one all end the same way: no
    // route, a destination of -1 and one notice naming the requested cell.
    for (const Case& c : {Case{5, 5, "自动移动坐标点(5:5)不可到达"}, Case{500, 7, "自动移动坐标点(500:7)不可到达"},
                          Case{-3, 2, "自动移动坐标点(-3:2)不可到达"}}) {
        w.host.chat.clear();
        w.protocol.AutoMoveTo(c.x, c.y);
        EXPECT_FALSE(w.protocol.m_bRouteActive);
        EXPECT_EQ(w.protocol.m_nRouteDestX, -1);
        EXPECT_TRUE(w.map.GetWalkPath().empty());
        ASSERT_EQ(w.host.chat.size(), 1u);
        EXPECT_EQ(w.host.chat[0].text, c.notice);
    }
}

TEST(ZRProtocolAutoMove, StopIsSilentWhenIdle) {
    World w;
    // With no route active even a real text is dropped; with one active, an empty text ends the
    // route without a notice.
    w.protocol.StopAutoMove("never shown");
    EXPECT_TRUE(w.host.chat.empty());
    w.protocol.AutoMoveTo(12, 12);
    // AutoMoveTo posts its own notice, which must be removed before the silence of the stop can be
    // checked.
    w.host.chat.clear();
    w.protocol.StopAutoMove("");
    EXPECT_TRUE(w.host.chat.empty());
    EXPECT_FALSE(w.protocol.m_bRouteActive);
    EXPECT_TRUE(w.map.GetWalkPath().empty());
    EXPECT_EQ(w.protocol.m_nRouteDestY, -1);
}

}  // namespace
