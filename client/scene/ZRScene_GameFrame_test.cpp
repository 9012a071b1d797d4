// The game scene's frame, timers, handler binding and drain, map switch and
// reconnection, on a manual clock without UI.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "fairygui/GComponent.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIContexMenu.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDisplayStats.h"
#include "os/Clock.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgItem.h"
#include "logic/ZRItem.h"
#include "play/ActionHostFake.h"
#include "play/ZRProtection.h"
#include "messages/MsgUI.h"
#include "scene/GameSceneTestSupport.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_GameTable.h"
#include "testing/LogCapture.h"

using namespace gametest;

namespace {

// The null body leaves the message empty. Tests that need fields write them afterwards in the
// order the handler reads them.
std::unique_ptr<ZRClientMessage> Raw(int32_t id, uint64_t objectId = 0) { return Message(id, objectId, nullptr); }

// The hub's speed values as the scene reads and writes them.
using SpeedHost = EntryHost;

// Builds a whole server configuration around the five varied fields. The second sync value stays 9
// in each message, so differing results come from the arguments.
std::unique_ptr<ZRClientMessage> Config3(int32_t a, int32_t m, uint8_t valid, int64_t run, int64_t walk) {
    CMSG_MS_SERVERCONFIG3 config;
    config.m_nSyncValue1 = a;
    config.m_nSyncValue2 = 9;
    config.m_nSyncValue3 = m;
    config.m_byFlag = valid;
    config.m_nValue4 = run;
    config.m_nValue5 = walk;
    return Message(MSG_MS2C_NORMAL_SERVERCONFIG3, 0, &config);
}

}  // namespace

// A repeated id would collapse in the set and make it smaller than the row count, so the size
// comparison proves the ids unique. Row 0 is the one group row; the others must match a message id
// exactly.
TEST(GameSceneFrame, RegistrationTableIsWholeAndOrdered) {
    std::set<int32_t> ids;
    for (const GameHandlerRow& row : kGameHandlerRows) ids.insert(row.id);
    EXPECT_EQ(ids.size(), kGameHandlerRowCount);
    EXPECT_EQ(kGameHandlerRows[0].id, 1701000);
    EXPECT_EQ(kGameHandlerRows[0].kind, GameHandlerRow::kGroup);
    EXPECT_EQ(kGameHandlerRows[439].id, 1703315);
    // The two counts overlap: the 18 rows of the nothing family still count as bound, because
    // binding covers their ids with handlers too.
    size_t nothing = 0, bound = 0;
    for (const GameHandlerRow& row : kGameHandlerRows) {
        if (row.family == GameHandlerFamily::kNothing) ++nothing;
        if (ZRScene_Game::IsBoundHere(row.id)) ++bound;
        if (&row != &kGameHandlerRows[0]) EXPECT_EQ(row.kind, GameHandlerRow::kExact) << row.id;
    }
    EXPECT_EQ(nothing, 18u);
    EXPECT_EQ(bound, 440u);  // + relations and mail (4), script dialog, music, screen and hero effects (10),
                             // consignment (9), quests (3), guild (21), role trade (3), item details,
                             // guild name texts, energy, item-box return and magic frame (5): every row
    EXPECT_EQ(FindGameHandlerRow(1703070), nullptr);
}

// Follows ids through the three routes. An id taken by the group row ends there, while an exact
// row runs its handler and then passes the message on to the scene's hook. An id without a row
// goes straight to the hook.
TEST(GameSceneFrame, GroupExactAndUnboundRouting) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    w.scene->RegisterMsgHandlers();  // a second binding replaces, never doubles
    // Cleared first, so that the flag found set after the loop must come from 1701016, the arming
    // case in the table.
    g_bSmiteLongHitArmed = false;
    const struct {
        int32_t id;
        bool reachesHook;
    } cases[] = {
        {1701016, false},  // group: arms the hit
        {1701000, false},  // the group key itself
        {1703070, true},   // no row: only the hook
        {1703009, true},   // empty handler, then the hook
        {1703315, true},   // a bound row, then the hook
        {1703022, true},   // an item row that reads no body, then the hook
    };
    for (const auto& c : cases) {
        // The hook's record is emptied for each case; otherwise an earlier id that reached the
        // hook would make a later group id look as if it had too.
        w.scene->dispatched.clear();
        Dispatch(*w.scene, *Raw(c.id));
        EXPECT_EQ(!w.scene->dispatched.empty(), c.reachesHook) << c.id;
    }
    // None of the cases after 1701016 may disturb the armed hit. The neighbouring id 1701017, also
    // caught by the group row, then takes it back.
    EXPECT_TRUE(g_bSmiteLongHitArmed);
    Dispatch(*w.scene, *Raw(1701017));
    EXPECT_FALSE(g_bSmiteLongHitArmed);
}

// One frame's drain is bounded so that a flood cannot stall the frame. Of 200 messages the first
// frame handles 129 and the second the remaining 71, with none lost or repeated.
TEST(GameSceneFrame, TwoHundredQueuedTakeTwoFrames) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    for (int i = 0; i < 200; ++i) Queue(*w.scene, *Raw(1703009));
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 129u);
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 200u);
}

// A handler that fails while reading ends the drain of that frame but not the game. The failing
// message is used up without reaching the hook, and those queued behind it wait for the next
// frame.
TEST(GameSceneFrame, OverLongStringEndsOnlyThatFramesDrain) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    Queue(*w.scene, *Raw(1703009));
    auto bad = Raw(MSG_MS2C_NORMAL_CHANGEMAPSERVER);
    // This is a string length of 8388609 with no text behind it, one byte above 8 MiB. The read
    // must refuse the length itself.
    bad->WriteInt32(8 * 1024 * 1024 + 1);
    Queue(*w.scene, *bad);
    Queue(*w.scene, *Raw(1703009));
    Queue(*w.scene, *Raw(1703009));
    w.Frame();
    // Four messages were queued. The first frame hands one to the hook and stops at the bad one;
    // the second frame hands over the last two, which makes three.
    EXPECT_EQ(w.scene->dispatched.size(), 1u);
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 3u);
}

TEST(GameSceneFrame, LoginNoticeHoldsTheWorld) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    // A bare component stands in for the notice window. It has no Btn_OK child, which is enough
    // because the scene stores the button text before it looks for the button.
    fairygui::GComponent* window = fairygui::GComponent::create();
    window->retain();
    w.scene->m_uiNotice = window;
    w.scene->ShowLoginNotice(w.scene->NowMs());
    Queue(*w.scene, *Raw(1703009));
    int frames = 0;
    // The limit of 100 frames ends the loop should the notice never close. A frame of 600 ms is
    // too short for a countdown step, but two make 1200 ms, which exceeds the 1000 ms the step
    // needs.
    while (w.scene->IsLoginNoticeVisible() && frames < 100) {
        w.Frame(600);
        ++frames;
        if (w.scene->IsLoginNoticeVisible()) EXPECT_TRUE(w.scene->dispatched.empty());
    }
    EXPECT_FALSE(w.scene->IsLoginNoticeVisible());
    EXPECT_EQ(w.scene->m_strNoticeButton, "确定");
    // Ten steps of more than a second (two frames) each, then the frame that closes it.
    EXPECT_EQ(frames, 21);
    // The frame that closes the notice still returns before the message step, so the queued
    // message needs one more frame.
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 1u);
    // The scene must forget the window before the reference taken above is dropped, or it would
    // keep a pointer to a freed component.
    w.scene->m_uiNotice = nullptr;
    window->release();
}

// A notice whose window could not be built is skipped: the world goes on.
TEST(GameSceneFrame, LoginNoticeWithoutItsWindowIsSkipped) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    ASSERT_EQ(w.scene->m_uiNotice, nullptr);
    // ShowLoginNotice returns before it sets the visible flag when there is no window. With the
    // flag set, the frames would hold the world although there is no button to press.
    w.scene->ShowLoginNotice(w.scene->NowMs());
    EXPECT_FALSE(w.scene->IsLoginNoticeVisible());
    Queue(*w.scene, *Raw(1703009));
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 1u);
}

// Messages and pings come before the frame's check for a local player, so both must work without
// one. The due time is a usable sign of a ping because SendPing moves it before it looks for a
// connection.
TEST(GameSceneFrame, NoLocalPlayerStillPumpsAndPings) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    Queue(*w.scene, *Raw(1703009));
    w.Frame();
    EXPECT_EQ(w.scene->dispatched.size(), 1u);
    // Before the server clock exists no ping is due.
    EXPECT_EQ(w.scene->m_nNextPingTime, 0u);
    // Any value but 0 marks the server clock as known and lets the frame ping.
    g_nServerTimeBase.store(5000);
    g_nLocalTimeBase.store(100);
    // The comparison with the due time is strict. After the first ping, 1000 + 1984 + 16 = 3000 ms
    // brings the clock exactly to the due time and nothing is sent; one more millisecond sends.
    // The last pair repeats this with 2999 and then 3001 ms.
    const struct {
        uint32_t advance;
        bool pinged;
    } steps[] = {{16, true}, {1000, false}, {1984, false}, {16, false}, {1, true}, {2999, false}, {2, true}};
    for (const auto& s : steps) {
        const uint32_t before = w.scene->m_nNextPingTime;
        w.Frame(s.advance);
        EXPECT_EQ(w.scene->m_nNextPingTime != before, s.pinged) << s.advance;
        if (s.pinged) EXPECT_EQ(w.scene->m_nNextPingTime, w.scene->m_nCurTime + 3000);
    }
}

// Actor 5 is marked for removal, but the frame returns before the actor step while no local player
// exists. The log-on creates the player, and the next frame then removes the actor.
TEST(GameSceneFrame, ActorsRunOnlyWithALocalPlayer) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 5, 3, 3));
    ZRActorObject* actor = w.scene->FindActorById(5);
    actor->m_bRemoveNow = 1;
    w.Frame();
    EXPECT_NE(w.scene->FindActorById(5), nullptr);  // step 15 did not run
    w.scene->ProcessActorMsg(*Logon(1, 3, 4));
    w.Frame();
    EXPECT_EQ(w.scene->FindActorById(5), nullptr);
}

TEST(GameSceneFrame, PurgeDueTimeAndTicks) {
    GameWorld w;
    // The delay is random, 25 to 45 whole seconds, so from 1000 the due time lies between 26000
    // and 46000. Repeating the draw gives a wrong range many chances to show.
    for (int i = 0; i < 50; ++i) {
        w.scene->GetClearMemoryNt(1000);
        EXPECT_GE(w.scene->m_nNextPurgeTime, 26000u);
        EXPECT_LE(w.scene->m_nNextPurgeTime, 46000u);
        EXPECT_EQ(w.scene->m_nNextPurgeTime % 1000, 0u);
    }
    const uint32_t now = w.scene->NowMs();
    // A fixed due time replaces the random one. The tick at 25 s comes too early for the 30 s and
    // changes nothing; the tick at 50 s purges and draws a new time at least 25 s later.
    w.scene->m_nNextPurgeTime = now + 30000;
    w.clock.advanceMs(25000);
    w.scene->OnPurgeTick();  // not due yet
    EXPECT_EQ(w.scene->m_nNextPurgeTime, now + 30000);
    w.clock.advanceMs(25000);
    w.scene->OnPurgeTick();
    EXPECT_GE(w.scene->m_nNextPurgeTime, now + 50000 + 25000);
}

TEST(GameSceneFrame, PlayTimeLimit) {
    GameWorld w;
    // The timeout box is shown only while the engine has a current scene. Without this line the
    // limit would be reached and no box would open.
    w.engine->m_pCurrentScene.store(w.scene);
    w.scene->m_nPlayMinutes = 0;
    w.scene->m_nPlayLimit = 0;
    for (int i = 0; i < 3; ++i) w.scene->OnPlayTimeTick();
    EXPECT_EQ(w.scene->m_nPlayMinutes, 0);  // a limit of 0 never counts
    // The display is kept awake before the limit is looked at, so this holds even for a player
    // without a limit.
    EXPECT_TRUE(cocos2d::isDisplayKeptAwake());
    // With a limit of 2, the first tick counts to 1 and stays silent. The second reaches the
    // limit, sets both fields to -1 and opens the box.
    w.scene->m_nPlayLimit = 2;
    w.scene->OnPlayTimeTick();
    EXPECT_EQ(w.scene->m_nPlayMinutes, 1);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    w.scene->OnPlayTimeTick();
    EXPECT_EQ(w.scene->m_nPlayMinutes, -1);
    EXPECT_EQ(w.scene->m_nPlayLimit, -1);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "您未满18周岁，且已经达到最大游玩时长，因此游戏强制下线！");
    // Confirming runs the callback that was put on the box, which asks the engine to exit.
    UIMessageBoxWnd::GetCurrent()->confirm();
    EXPECT_EQ(w.engine->exits, 1);
    // The negative values switch the counting off, so a further tick neither counts nor opens
    // another box.
    w.scene->OnPlayTimeTick();
    EXPECT_EQ(w.scene->m_nPlayMinutes, -1);
    // The current box is shared by the whole program, so it is closed here and not left to the
    // tests that follow.
    UIMessageBoxWnd::CloseCurrent();
}

TEST(GameSceneFrame, ReconnectionEveryThreeSecondsThenBox) {
    GameWorld w;
    w.engine->m_pCurrentScene.store(w.scene);
    zrtest::LogCapture log;
    // A frame brings the scene's current time up to date before it is taken as the moment of the
    // loss.
    w.Frame();
    const uint32_t lost = w.scene->m_nCurTime;
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));  // frames run their late steps
    w.scene->OnDisconnected(0);
    ASSERT_TRUE(w.scene->IsReconnect());
    std::vector<uint32_t> attempts;
    // Each attempt writes a log line, so a count that grew during a frame gives the attempt's
    // time. The 100000 ms limit lies beyond the expected end at 93000 and stops a loop that would
    // otherwise never finish.
    while (w.scene->IsReconnect() && w.scene->m_nCurTime - lost < 100000) {
        const size_t before = log.count("重新连接游戏服务器");
        w.Frame(100);
        if (log.count("重新连接游戏服务器") != before) attempts.push_back(w.scene->m_nCurTime - lost);
    }
    ASSERT_EQ(attempts.size(), 30u);
    // Frames of 100 ms divide 3000 evenly, so the timer's times can be compared exactly: 3000,
    // 6000 and so on up to 90000.
    for (size_t i = 0; i < attempts.size(); ++i) EXPECT_EQ(attempts[i], 3000u * (i + 1)) << i;
    EXPECT_FALSE(w.scene->IsReconnect());
    // The firing after the thirtieth attempt gives up instead of trying again: 31 * 3000 = 93000.
    EXPECT_EQ(w.scene->m_nCurTime - lost, 93000u);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "重连服务器超时！请检查网络是否正常");
    UIMessageBoxWnd::CloseCurrent();
}

TEST(GameSceneFrame, KickedOrExitingNeverReconnects) {
    // Either sign is enough to keep a lost connection from starting the reconnection: the flag set
    // directly, or the scene's own exit.
    for (int which = 0; which < 2; ++which) {
        GameWorld w;
        if (which == 0) w.scene->m_bNoReconnect = 1;
        else w.scene->AppExit();
        w.scene->OnDisconnected(0);
        EXPECT_FALSE(w.scene->IsReconnect());
    }
}

TEST(GameSceneFrame, ChangeMapHeldWhileThePlayerWalks) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    ZRActorObject* player = g_pLocalPlayer;
    ASSERT_NE(player, nullptr);
    // The player is put in the middle of a walk, frame 2 of 5. The map may change only once the
    // walk has reached its last frame.
    player->m_nCurAction = MSG_MS2C_ACT_WALK;
    player->m_nFrame = 2;
    player->m_nLastFrame = 5;
    // The change is accepted only while the map is being cleared; otherwise it is dropped and
    // nothing is held.
    g_bMapClearing = true;
    Queue(*w.scene, *ChangeMap(ZRScene_Game::kIdChangeMap, "demo2", 20, 21));
    Queue(*w.scene, *Raw(1703009));
    const uint32_t now = GetElapsedMs();
    // The message step and the switch step are called directly and not through a frame. A whole
    // frame could also move the walk on and blur which step ended the hold.
    w.scene->ProcessMessages(int32_t(now));
    EXPECT_TRUE(w.scene->m_bPendingMapSwitch);
    // The dispatcher was given this flag when the scene was made and pops nothing while it is set.
    // That keeps messages meant for the new map from running on the old one.
    EXPECT_TRUE(g_bMapSwitchWait);
    EXPECT_EQ(w.scene->GetQueuedCount(), 1u);  // later messages wait
    w.scene->ApplyPendingMapSwitch(now);
    w.scene->ProcessMessages(int32_t(now));
    EXPECT_TRUE(w.scene->m_bPendingMapSwitch);  // mid-walk: still held
    EXPECT_EQ(w.scene->GetQueuedCount(), 1u);
    player->m_nFrame = 5;
    // The later time tells the moment of applying apart from the moment of receipt; the map's
    // change time must be the former.
    w.scene->ApplyPendingMapSwitch(now + 10);
    EXPECT_FALSE(w.scene->m_bPendingMapSwitch);
    EXPECT_FALSE(g_bMapSwitchWait);
    EXPECT_FALSE(g_bMapClearing);
    EXPECT_EQ(w.map.GetMapName(), "demo2");
    EXPECT_EQ(w.map.GetPickupRadius(), 7);  // the message's pick-up radius
    EXPECT_EQ(w.map.m_nMapChangeTime, now + 10);
    EXPECT_EQ(player->m_nCellX, 20);
    EXPECT_EQ(player->m_nCellY, 21);
    w.scene->ProcessMessages(int32_t(now));
    EXPECT_EQ(w.scene->GetQueuedCount(), 0u);
}

// The windows opened at an NPC of the old map close when the held change is
// applied: every anchor in use is forgotten and its window closed, except the
// shop's goods list, which has none.
TEST(GameSceneFrame, AppliedChangeMapClosesTheWindowsOfTheOldMap) {
    struct ClosingHost : ActionHostFake {
        // This initialiser runs before the constructor's body installs the new host, so it still
        // finds the earlier one, which the destructor puts back.
        ActionHost* previous = &GetActionHost();
        ClosingHost() { SetActionHost(this); }
        ~ClosingHost() override { SetActionHost(previous); }
        std::vector<int32_t> closed;
        int digAndButcherCleared = 0;
        void CloseWalkAwayWindow(int32_t kind) override { closed.push_back(kind); }
        void ClearDigAndButcher() override { ++digAndButcherCleared; }
    } host;
    // The world is declared after the host and so destroyed before it. Its teardown therefore
    // still finds the recording host in place.
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    // The anchors are global, so they are reset first. Anchors 0, 1, 2 and 4 are then put in use
    // at the player's cell, and 3 stays unused to show that no close is asked for it.
    for (WalkAwayAnchor& anchor : g_WalkAwayAnchors) anchor = WalkAwayAnchor{};
    for (int32_t i : {0, 1, 2, 4}) g_WalkAwayAnchors[i] = {3, 3};
    g_bMapClearing = true;
    Queue(*w.scene, *ChangeMap(ZRScene_Game::kIdChangeMap, "demo2", 20, 21));
    const uint32_t now = GetElapsedMs();
    w.scene->ProcessMessages(int32_t(now));
    ASSERT_TRUE(w.scene->m_bPendingMapSwitch);
    // Holding the change must not touch the old map's windows or actions yet; that belongs to
    // applying it.
    EXPECT_EQ(host.digAndButcherCleared, 0);
    w.scene->ApplyPendingMapSwitch(now);
    EXPECT_FALSE(w.scene->m_bPendingMapSwitch);
    // Anchor 1 was in use and is missing here, as it has no window to close. It is still forgotten
    // with the others, as the final loop shows.
    EXPECT_EQ(host.closed, (std::vector<int32_t>{0, 2, 4}));
    // Butchering and digging of the old map stop.
    EXPECT_EQ(host.digAndButcherCleared, 1);
    for (const WalkAwayAnchor& anchor : g_WalkAwayAnchors) EXPECT_EQ(anchor.x, -1);
}

// A new map takes the main screen's person menu off the screen (the module
// keeps it for its next use).
TEST(GameSceneFrame, ANewMapTakesThePersonMenuOffTheScreen) {
    GameWorld w;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    w.scene->m_pUIMainModule = main;
    UIContexMenu* menu = main->UIGet_PlayerMenu();
    ASSERT_NE(menu, nullptr);
    screen->addChild(menu);
    w.scene->RegisterMsgHandlers();
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    // The log-on alone leaves the menu where it is, so its removal below is the map change's
    // doing.
    EXPECT_EQ(menu->getParent(), screen);
    w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdChangeMap, "demo2", 20, 21));
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(main->m_pPlayerMenu, menu);
    // Without a parent it stays as it is.
    w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdChangeMap, "demo3", 20, 21));
    EXPECT_EQ(menu->getParent(), nullptr);
    // The scene releases the module it points to when it is destroyed. The pointer is cleared so
    // that the reference dropped below is not dropped twice.
    w.scene->m_pUIMainModule = nullptr;
    main->release();
    screen->release();
    // Autoreleased objects keep their last reference until the pool is cleared. Without this the
    // module's instance might outlive the test.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
}

// The hold needs both a map being cleared and a local player. Each case lacks one of them, and the
// message is used up without a trace.
TEST(GameSceneFrame, ChangeMapWithoutHoldHasNoEffect) {
    const struct {
        bool clearing;
        bool player;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        GameWorld w;
        w.scene->RegisterMsgHandlers();
        if (c.player) w.scene->ProcessActorMsg(*Logon(1, 3, 3));
        g_bMapClearing = c.clearing;
        Queue(*w.scene, *ChangeMap(ZRScene_Game::kIdChangeMap, "demo2"));
        w.scene->ProcessMessages(int32_t(GetElapsedMs()));
        EXPECT_FALSE(w.scene->m_bPendingMapSwitch);
        EXPECT_EQ(w.map.GetMapName(), "");
    }
}

TEST(GameSceneFrame, ClearingHoldEndsAfterFiveSeconds) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    g_bMapClearing = true;
    // The hold is timed from here. At 4000 ms it still stands, and at 5001 ms it is over.
    g_nMapClearingTime = w.scene->NowMs();
    w.Frame(4000);
    EXPECT_TRUE(g_bMapClearing);
    w.Frame(1001);
    EXPECT_FALSE(g_bMapClearing);
}

TEST(GameSceneFrame, ServerConfig3Table) {
    // The frame times are a total divided by the frame count: 600 / 6 = 100 for running and 540 /
    // 6 = 90 for walking. In the last row the quotient does not fit 16 bits and keeps its low
    // part, -21845. Modes 3 and -1 come out as 0, while 1 is kept.
    const struct {
        int32_t a, m;
        uint8_t valid;
        int64_t run, walk;
        int32_t wantMode;
        bool wantValid;
        int16_t hit, runF, walkF;
    } cases[] = {
        {0, 1, 1, 600, 540, 1, true, 85, 100, 90},
        {62, 3, 1, 0, 0, 0, true, 0, 100, 90},
        {31, -1, 1, 0, 0, 0, true, 42, 100, 90},
        {10, 2, 0, 0, 0, 7, false, 71, 100, 90},  // not valid: mode kept, Hit from this A
        {INT32_MIN, 0, 1, INT64_MIN, 0, 0, true, -1, int16_t(INT64_MIN / 6), 90},  // held at the edge
    };
    for (const auto& c : cases) {
        GameWorld w;
        SpeedHost host;
        // None of the messages carries a mode of 7, so finding it afterwards proves that the
        // message left the mode alone.
        host.speed.mode = 7;
        ZRActorConfig& config = w.actors.GetConfig();
        // The division needs a known frame count, so both actions get 6 frames whatever the
        // world's configuration holds.
        config.FindHumanActions("Human")->timings[HumanActionSet::kRun].frame = 6;
        config.FindHumanActions("Human")->timings[HumanActionSet::kWalk].frame = 6;
        tagMsgStatus status;
        w.scene->OnServerConfig3(*Config3(c.a, c.m, c.valid, c.run, c.walk), status);
        EXPECT_EQ(host.speed.mode, c.wantMode) << c.a;
        EXPECT_EQ(host.speed.valid, c.wantValid) << c.a;
        const HumanActionSet* human = config.FindHumanActions("Human");
        EXPECT_EQ(human->timings[HumanActionSet::kHit].ftime, c.hit) << c.a;
        EXPECT_EQ(human->timings[HumanActionSet::kRun].ftime, c.runF) << c.a;
        EXPECT_EQ(human->timings[HumanActionSet::kWalk].ftime, c.walkF) << c.a;
    }
}

TEST(GameSceneFrame, ServerConfig3WithoutFramesLeavesTheTiming) {
    GameWorld w;
    SpeedHost host;
    HumanActionSet* human = w.actors.GetConfig().FindHumanActions("Human");
    // With no frames there is nothing to divide by, so the handler must leave the old time. The
    // odd value 111 would show any write.
    human->timings[HumanActionSet::kRun].frame = 0;
    human->timings[HumanActionSet::kRun].ftime = 111;
    tagMsgStatus status;
    w.scene->OnServerConfig3(*Config3(0, 0, 1, 600, 0), status);
    EXPECT_EQ(human->timings[HumanActionSet::kRun].ftime, 111);
}

TEST(GameSceneFrame, SquarePowerAndGameTypeAndMapTitle) {
    GameWorld w;
    const struct {
        int32_t cur, max, wantCur, wantMax;
    } cases[] = {{120, 100, 100, 100}, {5, 100, 5, 100}, {3, 0, 0, 0}};
    // The current value is held to the maximum: 120 of 100 becomes 100, 5 of 100 stays, and a
    // maximum of 0 forces 0.
    for (const auto& c : cases) {
        auto m = Raw(MSG_MS2C_NORMAL_SQUAREPOWERUP);
        m->WriteInt32(c.cur);
        m->WriteInt32(c.max);
        // Writing leaves the position behind the last value. The handler is called directly, so
        // the message must be set back to its body first.
        m->SeekToBody();
        tagMsgStatus status;
        w.scene->OnSquarePowerUp(*m, status);
        EXPECT_EQ(g_nSquarePowerCur, c.wantCur);
        EXPECT_EQ(g_nSquarePowerMax, c.wantMax);
    }
    CMSG_MS_COLLECTEXPSTATE state;
    state.m_nValue1 = 4;
    tagMsgStatus status;
    w.scene->OnCollectExpState(*Message(MSG_MS2C_NORMAL_COLLECTEXPSTATE, 0, &state), status);
    EXPECT_EQ(w.engine->m_nGameType, 4);
    // The title goes even though the router refuses the bad name.
    g_strMapTitle = "旧地图";
    w.scene->OnNewMap(*ChangeMap(ZRScene_Game::kIdNewMap, "../x"), status);
    EXPECT_EQ(g_strMapTitle, "");
}

TEST(GameSceneFrame, SafeZoneForOthersAndUnchangedState) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    ASSERT_NE(player, nullptr);
    CMSG_MS_INSAFEZONEFLAG flag;
    // The first flag repeats the state the player already has, and the handler stays silent. The
    // opposite flag then changes the state and adds one on-screen message.
    flag.m_byInSafeZone = player->m_bInSafeZone;
    tagMsgStatus status;
    w.scene->OnInSafeZoneFlag(*Message(MSG_MS2C_NORMAL_INSAFEZONEFLAG, 1, &flag), status);
    EXPECT_TRUE(w.scene->m_ShowMsgs.empty());
    flag.m_byInSafeZone = player->m_bInSafeZone ? 0 : 1;
    w.scene->OnInSafeZoneFlag(*Message(MSG_MS2C_NORMAL_INSAFEZONEFLAG, 1, &flag), status);
    ASSERT_EQ(w.scene->m_ShowMsgs.size(), 1u);
    EXPECT_EQ(player->m_bInSafeZone, flag.m_byInSafeZone);
    // An NPC (race 50) is left alone.
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 50, 4, 4, 50));
    w.scene->OnInSafeZoneFlag(*Message(MSG_MS2C_NORMAL_INSAFEZONEFLAG, 50, &flag), status);
    // The count is still the one message from the player's own change.
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 1u);
}

TEST(GameSceneFrame, KeepAliveReplySetsClockOrDelay) {
    GameWorld w;
    auto sync = Raw(600001);
    // The first value marks a clock reply. The second is the server's time, from which a lead of
    // 64 is taken: 10064 - 64 = 10000.
    sync->WriteInt64(-1314);
    sync->WriteInt64(10064);
    sync->SeekToBody();
    w.scene->OnKeepAlive(*sync);
    EXPECT_EQ(g_nServerTimeBase.load(), 10000u);
    EXPECT_EQ(g_nLocalTimeBase.load(), GetTickCountMs());
    auto pong = Raw(600001);
    // This stamp lies 2000 microseconds back. The delay of 2000 is above the cap of 1100, which is
    // subtracted once and leaves 900. The manual clock adds nothing in between.
    pong->WriteInt64(QueryPerformanceCounter() / 1000 - 2000);  // microseconds
    pong->WriteInt64(0);
    pong->SeekToBody();
    w.scene->OnKeepAlive(*pong);
    EXPECT_EQ(w.scene->m_nDelay.load(), 900);
}

TEST(GameSceneFrame, TimedStatusesStepBySecond) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    const uint32_t now = w.scene->NowMs();
    // The status has 1500 ms left and last stepped 2000 ms ago. One frame takes a single step even
    // though two seconds have passed: 500 ms remain and the step time moves to 1000 ms ago.
    UserStateEntry plain;
    plain.m_wValue1 = 5;
    plain.m_nValue8 = 1500;
    plain.m_nValue9 = now - 2000;
    UserStateEntry skipped = plain;
    // Values from 10000 to 19999 are left out of the countdown, so this copy must keep its 1500.
    skipped.m_wValue1 = 12000;
    g_pLocalPlayer->m_Statuses = {plain, skipped};
    w.Frame(0);
    EXPECT_EQ(g_pLocalPlayer->m_Statuses[0].m_nValue8, 500);
    EXPECT_EQ(g_pLocalPlayer->m_Statuses[0].m_nValue9, uint64_t(now - 1000));
    EXPECT_EQ(g_pLocalPlayer->m_Statuses[1].m_nValue8, 1500);
    // No time passes here, so exactly 1000 ms lie since the last step, which is not enough. The
    // next frame adds the missing millisecond and takes the status from 500 to -500.
    w.Frame(0);
    w.Frame(1);
    // Run out: it never steps again.
    EXPECT_EQ(g_pLocalPlayer->m_Statuses[0].m_nValue8, -500);
    // A status that has run out gets its step time pushed 99999999 ms ahead, beside the usual
    // second.
    EXPECT_GT(g_pLocalPlayer->m_Statuses[0].m_nValue9, uint64_t(now) + 99999999u - 1000);
}

// The item service's frame step: ground items more than 45 cells from the
// player or past their time leave the list in the frame.
TEST(GameSceneFrame, GroundItemsFarOffOrPastTheirTimeLeaveInTheFrame) {
    ContainerWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    const uint32_t now = w.scene->NowMs();
    ZRItem& items = w.container->m_item;
    struct Drop {
        uint64_t id;
        int16_t x;
        int32_t lifeMs;
    };
    // Without an item host the player's cell counts as (0, 0).
    for (const Drop& drop : {Drop{1, 45, 60000}, Drop{2, 46, 60000}, Drop{3, 5, 100}}) {
        // The first two values are the cell and the eighth is the lifetime in milliseconds. Cell
        // 45 is just within reach and cell 46 just outside, while the third drop is near but lives
        // 100 ms.
        CMSG_MS_ITEMSHOW show;
        show.m_nId = drop.id;
        show.m_nValue1 = drop.x;
        show.m_nValue2 = 4;
        show.m_nValue8 = drop.lifeMs;
        show.m_strName = "x";
        items.OnItemShow(show, now);
    }
    // Collects the ids anew at each call, so the same check can follow the list from frame to
    // frame.
    auto ids = [&] {
        std::vector<uint64_t> out;
        for (const GroundItem* item : items.GetGroundItems()) out.push_back(item->m_nId);
        return out;
    };
    w.Frame(100);  // the third's expiry is this frame's time: it stays
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 3}));
    w.Frame(1);
    EXPECT_EQ(ids(), (std::vector<uint64_t>{1}));
}

// A ground item's time is counted from the message's arrival: one read a
// while after it came leaves that much sooner.
TEST(GameSceneFrame, GroundItemTimeRunsFromTheMessagesArrival) {
    ContainerWorld w(true);
    w.scene->ProcessActorMsg(*Logon(1, 3, 3));
    const uint32_t now = w.scene->NowMs();
    CMSG_MS_ITEMSHOW show;
    show.m_nId = 7;
    show.m_nValue1 = 4;
    show.m_nValue2 = 4;
    show.m_nValue8 = 1500;
    show.m_strName = "x";
    // The message is queued as if it had come a second ago. Its 1500 ms count from then, which
    // leaves 500 ms from now.
    Queue(*w.scene, *Message(1703056, 0, &show), now - 1000);
    // Taken by reference, so it shows the list as it stands after each frame. The item survives 16
    // ms and is gone at 616 ms, past its 500.
    const std::vector<GroundItem*>& items = w.container->m_item.GetGroundItems();
    w.Frame(16);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->m_nExpiry, int64_t(now) + 500);
    w.Frame(600);
    EXPECT_TRUE(items.empty());
}

// A list too short for the element asked for yields 0 or an empty text and is not read past its
// end. Callers need no length check of their own.
TEST(UniversalMessage, Accessors) {
    CMSG_MS_UNIVERSAL u;
    EXPECT_EQ(u.GetU64First(), 0u);
    EXPECT_EQ(u.GetI64First(), 0);
    EXPECT_EQ(u.GetI64Second(), 0);
    EXPECT_EQ(u.GetStringFirst(), "");
    u.m_vecU64 = {9};
    u.m_vecU64b = {7, 8};
    u.m_vecI64 = {-3};
    u.m_vecStrings = {"a", "b"};
    EXPECT_EQ(u.GetU64First(), 7u);  // the fifth list, not the first
    EXPECT_EQ(u.GetI64First(), -3);
    EXPECT_EQ(u.GetI64Second(), 0);  // one element only
    EXPECT_EQ(u.GetStringSecond(), "b");
    EXPECT_EQ(u.GetStringThird(), "");
}

TEST(GameSceneFrame, MapDescriptionBecomesTheTitle) {
    GameWorld w;
    w.scene->RegisterMsgHandlers();
    CMSG_MS_MAPDESCRIPTION description;
    description.m_nMusic = -1;
    // The message carries its text in GBK while the title is kept in UTF-8, so the handler has to
    // convert it.
    description.m_strDescription = Utf8ToGbk("比奇城");
    Dispatch(*w.scene, *Message(MSG_MS2C_NORMAL_MAPDESCRIPTION, 0, &description));
    EXPECT_EQ(g_strMapTitle, "比奇城");
}

// The timed frame steps reach the miscellany service's profiling list when the
// scene goes, while the list holds fewer than 64 lines.
TEST(GameSceneFrame, TimedStepsGoToTheProfilingListAtExit) {
    struct Case {
        std::vector<int64_t> durations;
        int64_t shortest, total, longest;
    } cases[] = {{{5, 1, 9}, 1, 15, 9}, {{0}, 0, 0, 0}, {{7, 7}, 7, 14, 7}};
    // The first duration sets both extremes whatever its size. That is why a lone 0 gives 0 for
    // both, and why 5, 1, 9 gives 1 and 9 although 5 came first.
    for (const Case& c : cases) {
        ZRScene_Game::StepDuration d;
        for (int64_t us : c.durations) d.Add(us);
        EXPECT_EQ(d.count, c.durations.size());
        EXPECT_EQ(d.shortest, c.shortest);
        EXPECT_EQ(d.total, c.total);
        EXPECT_EQ(d.longest, c.longest);
    }

    GameWorld w;
    ZRMisc misc;
    w.engine->m_pMisc = &misc;
    w.scene->ProcessActorMsg(*Logon(1, 3, 4));  // with a player the later steps run
    w.Frame();
    w.Frame();
    zrtest::LogCapture log;
    w.scene->AppendFrameProfile();
    // The manual clock stands still within a frame: every step took 0 microseconds.
    const std::vector<std::string> expect = {
        "name:onUpdate, tk:0/0/0",   "name:ProcessMessages, tk:0/0/0", "name:UpdateActors, tk:0/0/0",
        "name:StepWorldServices, tk:0/0/0", "name:StepScript, tk:0/0/0", "name:UpdateShowMsgs, tk:0/0/0",
    };
    EXPECT_EQ(misc.GetProfilingTexts(), expect);  // no map: the map layer's step never ran
    for (const std::string& line : expect) EXPECT_GE(log.find(line), 0) << line;
    while (misc.GetProfilingTexts().size() < ZRMisc::kMaxProfilingTexts - 2) misc.AddProfilingText("x");
    // The list holds 62 of its 64 lines here. The frame's line and the messages' line fill it, the
    // third is refused, and the writing stops there.
    w.scene->AppendFrameProfile();
    ASSERT_EQ(misc.GetProfilingTexts().size(), ZRMisc::kMaxProfilingTexts);
    EXPECT_EQ(misc.GetProfilingTexts().back(), "name:ProcessMessages, tk:0/0/0");
    // The service is destroyed before the world, having been declared after it. The engine must
    // drop the pointer so that the world's teardown does not use it.
    w.engine->m_pMisc = nullptr;
}
