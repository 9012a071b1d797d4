// The requests of the player-action service decoded on a loopback peer
// (frames of net/FrameConstants.h): moves, spells, run-login, doors, links,
// chat, script returns, queries and pick-up, with golden bytes of a spell.
#include <deque>

#include "logic/ItemTestSupport.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgChat.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgTeam.h"
#include "testing/LogCapture.h"
#include "messages/MsgUI.h"
#include "play/ProtocolTestSupport.h"
#include "world/HumanServicesFake.h"
#include "settings/ValueSystem.h"

namespace {

using itemtest::RequestPeer;
using protocoltest::World;

// Calls the player-action service one entry point at a time and decodes what it sent. A test
// builds its own world, sets the state the action reads (click target, queued request, power,
// settings), opens the peer and then calls with a time it chooses, so interval limits can be hit
// to the millisecond. The exact message count is part of the proof: a refused call shows as a
// message that is absent between expected ones. What is not sent, such as chat lines, input boxes
// and closed windows, is read from the recording host. The number parser at the end needs no
// world.
TEST(ZRProtocolRequests, WalkRunAndHorseRunFromTheClickMode) {
    // The first group of fields is the situation, the click and the rider's state; id, dir, x and
    // y are the one message expected for it, and modeAfter is the click mode left behind.
    struct Case {
        const char* what;
        int32_t tx, ty, mode;
        bool riding;
        int32_t hp;
        bool runFirstStep;
        int32_t id, dir, x, y;
        int32_t modeAfter;
    };
    // The player starts at (10, 10); direction 2 raises x, 4 raises y and 3 raises both. A click
    // on (10, 16) leaves room for the horse's three cells, so it lands on (10, 13). A click on
    // (12, 12) is two cells away, where three would overshoot, so the two-cell run is sent.
    const Case cases[] = {
        {"walk right", 15, 10, 1, false, 100, false, 1601006, 2, 11, 10, 1},
        {"first run-mode step walks", 15, 10, 2, false, 100, false, 1601006, 2, 11, 10, 2},
        {"run two cells", 15, 10, 2, false, 100, true, 1601008, 2, 12, 10, 2},
        {"HP 9 walks and drops to walk", 15, 10, 2, false, 9, true, 1601006, 2, 11, 10, 1},
        {"horse run three cells", 10, 16, 2, true, 100, true, 1601004, 4, 10, 13, 2},
        {"horse at distance 2 runs", 12, 12, 2, true, 100, true, 1601008, 3, 12, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        w.host.riding = c.riding;
        w.player.m_Ability.m_nHP = c.hp;
        // A global that outlives the world of one case, so it is set for every row.
        g_bRunFirstStep = c.runFirstStep;
        RequestPeer peer(1);
        World::Click(c.tx, c.ty, c.mode);
        w.protocol.UpdateClickMove(5000);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_MOVE move;
        EXPECT_EQ(RequestPeer::Decode(got[0], move), c.id);
        EXPECT_EQ(move.m_byDir, c.dir);
        EXPECT_EQ(move.m_nX, c.x);
        EXPECT_EQ(move.m_nY, c.y);
        EXPECT_EQ(g_moveTargetX, -1);  // one click, one step
        EXPECT_EQ(g_moveStepMode, c.modeAfter);
        // The lock switch is off: the time is stamped, nothing is held.
        EXPECT_EQ(w.protocol.m_bActionPending, 0);
        EXPECT_EQ(w.protocol.m_nActionTime, 5000u);
        EXPECT_EQ(w.player.GetQueuedCount(), 1u);  // the player moves at once
    }
}

TEST(ZRProtocolRequests, ClickOnTheOwnCellKeepsTheTargetAndSendsNothing) {
    World w;
    World::Click(10, 10, 1);
    // A target equal to the player's own cell is neither a step nor an error: it stays set, where
    // a completed step would reset it to -1.
    w.protocol.UpdateClickMove(100);
    EXPECT_EQ(g_moveTargetX, 10);
    EXPECT_EQ(w.player.GetQueuedCount(), 0u);
    // A move-fail hold younger than 750 ms drops the target.
    World::Click(12, 10, 1);
    w.protocol.m_bMoveFailHold = true;
    w.protocol.m_nMoveFailTime = 100;
    // 849 - 100 = 749, the last millisecond that still counts as younger than 750.
    w.protocol.UpdateClickMove(849);
    EXPECT_EQ(g_moveTargetX, -1);
}

TEST(ZRProtocolRequests, ClosedDoorSendsOneOpenRequestAndATurn) {
    mapwriter::MapLayout layout = World::DefaultLayout();
    layout.at(11, 10).door = 3;
    layout.at(11, 10).isDoor = true;
    World w(layout);
    // The player looks down while the door is to the right, so a turn to direction 2 is needed as
    // well as the open request.
    w.player.m_nDir = 4;
    RequestPeer peer(2);
    World::Click(14, 10, 1);
    w.protocol.UpdateClickMove(1000);
    // A second click within 200 ms does not step at all.
    World::Click(14, 10, 1);
    // Clears the hold of the first action, so that the refusal at 1199 comes from the next-step
    // time of 1200 and not from a pending action.
    w.protocol.m_bActionPending = 0;
    w.protocol.UpdateClickMove(1199);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_OPENDOOR door;
    EXPECT_EQ(RequestPeer::Decode(got[0], door), 1602017);
    EXPECT_EQ(door.m_nX, 11);
    EXPECT_EQ(door.m_nY, 10);
    CMSG_CLIENT_MOVE turn;
    EXPECT_EQ(RequestPeer::Decode(got[1], turn), 1601005);
    EXPECT_EQ(turn.m_byDir, 2);
    // The turn carries the player's own cell, not the door's, because the player has not moved.
    EXPECT_EQ(turn.m_nX, 10);
    EXPECT_EQ(w.protocol.m_nNextStepTime, 1200u);
    // The target survives the door, so the walk can go on once the door is open.
    EXPECT_EQ(g_moveTargetX, 14);
    // The map service remembers the door with the map it stands on.
    int32_t x = -1, y = -1;
    // The map id is matched without regard to case, "T" for "t", while a different second id finds
    // nothing.
    EXPECT_TRUE(w.map.FindRememberedDoor("T", "t", x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(11, 10));
    EXPECT_FALSE(w.map.FindRememberedDoor("t", "other", x, y));
}

TEST(ZRProtocolRequests, DeferredSpellGoesOutOnceWithGoldenBytes) {
    World w;
    RequestPeer peer(1);
    CMSG_CLIENT_SPELL spell;
    spell.m_byDir = 3;
    spell.m_nTargetX = 0x0102;
    spell.m_nTargetY = -2;
    spell.m_wMagicId = 31;
    // The player's own request is a buffer for one message: an id, an object id and a body. The
    // next update sends it and sets the id back to "none", which is how the second update knows
    // there is nothing to send.
    w.player.m_OwnRequest.SetId(1601012);
    w.player.m_OwnRequest.SetObjectId(0x0A0B0C0D0E0F1011ull);
    spell.Write(w.player.m_OwnRequest);
    w.protocol.UpdateClickMove(700);
    w.protocol.UpdateClickMove(716);  // the buffer is empty now
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    // Header: id 1601012 (0x00186DF4), object id; body: a u16 presence mask
    // (bits 0-3: direction, x, y, skill), then those fields.
    const std::vector<uint8_t> golden{0xF4, 0x6D, 0x18, 0x00, 0x11, 0x10, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A,
                                      0x0F, 0x00, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0x1F, 0x00};
    // Numbers are little-endian: 0x0102 becomes 02 01, -2 becomes FE FF and skill 31 becomes 1F
    // 00, while the direction is a single byte. With 4 bytes of id, 8 of object id and 2 of mask
    // that makes 21 bytes.
    EXPECT_EQ(std::vector<uint8_t>(got[0].begin(), got[0].end()), golden);
    EXPECT_EQ(w.player.m_OwnRequest.GetId(), CBaseMessage::kNoId);
    EXPECT_EQ(w.protocol.LastSpellTime(), 700u);
    EXPECT_EQ(w.protocol.m_bActionPending, 1);
}

TEST(ZRProtocolRequests, WalkAwayAnchorsCloseAtEightCells) {
    World w;
    g_WalkAwayAnchors[3] = {3, 10};  // 7 cells away: stays
    g_WalkAwayAnchors[0] = {2, 10};  // 8 cells away: closes
    g_WalkAwayAnchors[1] = {10, 30}; // the shop list: forgotten, nothing to close
    // The anchors are checked while a deferred request is flushed, so one is queued here to set
    // that off.
    w.player.m_OwnRequest.SetId(1601006);
    w.protocol.FlushDeferredAction(10);
    EXPECT_EQ(w.host.closedWindows, (std::vector<int32_t>{0}));
    // The player is at (10, 10), so x = 3 is 7 cells away and x = 2 is 8. An anchor that was given
    // up has x = -1.
    EXPECT_EQ(g_WalkAwayAnchors[3].x, 3);
    EXPECT_EQ(g_WalkAwayAnchors[0].x, -1);
    EXPECT_EQ(g_WalkAwayAnchors[1].x, -1);
}

TEST(ZRProtocolRequests, RunLoginCarriesTheLoginAndThenTheHeroOptions) {
    World w;
    w.res.settings.m_loginSelection.currentAccount = "demo";
    w.res.settings.m_loginSelection.roleName = "勇士";
    w.res.settings.m_loginSelection.loginExtraText = "{\"plat\":\"演示\"}";
    w.res.settings.m_nLoginSession = 7001;
    // The sizes are cut to whole numbers, not rounded: 1280.9 is sent as 1280, not 1281.
    w.res.settings.GetLaunchParameters().designSize.width = 1280.9f;
    w.res.settings.GetLaunchParameters().designSize.height = 720.2f;
    RequestPeer peer(3);
    w.protocol.SendRunLogin();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_RUNLOGIN login;
    EXPECT_EQ(RequestPeer::Decode(got[0], login), 1602001);
    EXPECT_EQ(login.m_strAccount, "demo");
    // Text is UTF-8 inside the client and GBK on the wire, so the expected value has to be
    // converted before it is compared.
    EXPECT_EQ(login.m_strRoleName, Utf8ToGbk("勇士"));
    EXPECT_EQ(login.m_strLoginText, Utf8ToGbk("{\"plat\":\"演示\"}"));
    EXPECT_EQ(login.m_byFlag, 0);
    EXPECT_EQ(login.m_nLoginNumber, 7001);
    EXPECT_EQ(login.m_nBuildConstant, 120020522);
    EXPECT_EQ(login.m_nWindowWidth, 1280);
    EXPECT_EQ(login.m_nWindowHeight, 720);
    CBaseMessage second;
    second.Attach(got[1].data(), int32_t(got[1].size()));
    EXPECT_NE(second.GetId(), 1602001);  // the two hero-option requests follow
}

TEST(ZRProtocolRequests, PacedQueriesFireSeriesAndPickUp) {
    World w;
    protocoltest::Actor other, npc(ZRActorObject::kKindNpc);
    other.m_nObjectId = 55;
    other.m_nCellX = 3;
    other.m_nCellY = 4;
    npc.m_nObjectId = 56;
    protocoltest::Actor second;
    second.m_nObjectId = 57;
    RequestPeer peer(5);
    SendQueryAfterImage(1000, &other);
    // 60999 - 1000 = 59999, one millisecond short of the interval.
    SendQueryAfterImage(60999, &other);  // within 60000 ms: nothing
    SendQueryAfterImage(1000, &npc);     // kind 1: never
    // The player's own figure is never asked about: five messages are expected in all, and none of
    // them stems from this call.
    SendQueryAfterImage(1000, &w.player);
    w.protocol.SendQueryUserState(2000, &other);
    // A different actor is refused too, so the interval belongs to the query and is not kept per
    // actor.
    w.protocol.SendQueryUserState(2300, &second);  // 300 ms later: nothing
    w.player.m_nInternalPower = 10;
    w.protocol.FireSeriesSkill(5000);
    w.protocol.FireSeriesSkill(5900);  // 900 ms later: nothing
    // The caller names just the item; the cell sent with it is the player's own, hence the 10
    // expected below.
    w.protocol.SendPickUpItemAt(0x5001);
    // A link of "@@q" and a number opens that quest, here 12, instead of starting a move.
    w.protocol.ProcessMoveToLink("@@q12");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 5u);
    CMSG_CLIENT_QUERY_AFTERIMAGE after;
    EXPECT_EQ(RequestPeer::Decode(got[0], after), 1602005);
    EXPECT_EQ(after.m_nX, 3);
    CMSG_CLIENT_QUERYUSERSTATE state;
    EXPECT_EQ(RequestPeer::Decode(got[1], state), 1602009);
    EXPECT_EQ(state.m_nY, 4);
    CBaseMessage fire;
    fire.Attach(got[2].data(), int32_t(got[2].size()));
    EXPECT_EQ(fire.GetId(), 1602119);
    EXPECT_EQ(fire.GetObjectId(), 10001u);
    CMSG_CLIENT_PICKUP pick;
    EXPECT_EQ(RequestPeer::Decode(got[3], pick), 1602015);
    ASSERT_EQ(pick.m_vecEntries.size(), 1u);
    EXPECT_EQ(pick.m_vecEntries[0].m_nX, 10);
    EXPECT_EQ(pick.m_vecEntries[0].m_nItemId, 0x5001u);
    CMSG_CLIENT_OPENQUEST quest;
    EXPECT_EQ(RequestPeer::Decode(got[4], quest), 1602175);
    EXPECT_EQ(quest.m_nQuest, 12);
}

TEST(ZRProtocolRequests, FireSeriesWithoutPowerSendsNothing) {
    World w;
    w.player.m_nInternalPower = 4;
    RequestPeer peer(1);
    w.protocol.FireSeriesSkill(5000);
    // Gives the peer a message to receive. Being the sole one, it proves that the attempt with
    // power 4 sent nothing.
    w.protocol.SendPickUpItemAt(1);  // the one expected message
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CBaseMessage only;
    only.Attach(got[0].data(), int32_t(got[0].size()));
    EXPECT_EQ(only.GetId(), 1602015);
}

// Short of internal power while the hunt asks for the series skill every
// frame: one notice per attempt the request's second allows, not one a frame.
TEST(ZRProtocolRequests, FireSeriesWithoutPowerNoticesOncePerAttempt) {
    struct Notices : HumanServicesFake {
        Notices() { SetHumanServices(this); }
        ~Notices() override { SetHumanServices(nullptr); }
        // A deque, because the pointer handed out must stay valid while later lines are added at
        // the end; a vector could move its elements.
        std::deque<ShowMsgEntry> lines;  // id -1: a new line each time, as the scene gives them
        ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type) override {
            ShowMsgEntry& entry = lines.emplace_back();
            entry.id = id;
            entry.type = type;
            return &entry;
        }
    } notices;
    World w;
    w.player.m_nInternalPower = 4;
    // From 5000 to 5992 in steps of 16 makes 63 calls, and one notice is expected. The attempt has
    // to stamp its time even though it fails for lack of power; otherwise each frame would add a
    // line.
    for (uint32_t now = 5000; now < 6000; now += 16) w.protocol.FireSeriesSkill(now);  // a second of frames
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_EQ(notices.lines[0].text, "内力值不足...");
    EXPECT_EQ(notices.lines[0].timeMs, 3000u);
    EXPECT_TRUE(notices.lines[0].running);
    w.protocol.FireSeriesSkill(6001);  // the next attempt
    EXPECT_EQ(notices.lines.size(), 2u);
}

TEST(ZRProtocolRequests, MoveToLinks) {
    World w;  // the current map id is "t"
    // The list names maps that may not be left by a task link. It holds "T" while the current map
    // is "t", so the refusal depends on ignoring case.
    w.res.settings.m_setupJson.task.disable_out = {"T"};
    RequestPeer peer(1);
    w.protocol.ProcessMoveToLink("@MOVETO 3 330 330 1");  // forbidden map (case ignored)
    EXPECT_EQ(w.host.ChatTexts().back(), "当前地图禁止使用任务传送！");
    w.res.settings.m_setupJson.task.disable_out = {"d401"};
    // Also covers the accepted spelling: lower-case command, a tab after it, and a colon and comma
    // between the numbers. The 1 after the coordinates asks for travel, so a foreign map is
    // allowed and a request is sent.
    w.protocol.ProcessMoveToLink("@moveto\t3:330,330 1 远方");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE travel;
    EXPECT_EQ(RequestPeer::Decode(got[0], travel), 1602039);
    EXPECT_EQ(travel.m_strMapId, "3");
    EXPECT_EQ(travel.m_nX, 330);
    EXPECT_EQ(travel.m_nY, 330);

    // Without the 1 the link is a walk, which works just within the current map. The reply names
    // the target map if the link ends with a title, as the next call does.
    w.protocol.ProcessMoveToLink("@MOVETO 3:330,330");
    EXPECT_EQ(w.host.ChatTexts().back(), "任务目标地图与当前不一致，不可到达！");
    w.protocol.ProcessMoveToLink("@MOVETO 3 330 330 0 比奇城");
    EXPECT_EQ(w.host.ChatTexts().back(), "任务目标地图【比奇城】与当前不一致，不可到达！");
    EXPECT_EQ(w.host.chat.back().first, ZRColor::PaletteToColor4B(5));
    // "T" is the current map in another case, so this starts a route on the client.
    w.protocol.ProcessMoveToLink("@MOVETO T:20,12");
    EXPECT_TRUE(w.protocol.m_bRouteActive);
    EXPECT_EQ(w.protocol.m_nRouteDestX, 20);
    // Numbers beyond 32 bits saturate; off the map they are unreachable.
    w.protocol.StopAutoMove("");
    // The x value is far beyond 32 bits and is clamped to 2147483647. Wrapping it could give a
    // cell that exists on the map.
    w.protocol.ProcessMoveToLink("@MOVETO t 99999999999999 5");
    EXPECT_EQ(w.host.ChatTexts().back(), "自动移动坐标点(2147483647:5)不可到达");
    EXPECT_FALSE(w.protocol.ProcessMoveToLink(""));
    EXPECT_FALSE(w.protocol.ProcessMoveToLink("@OTHER"));
}

TEST(ZRProtocolRequests, ScriptInputBoxesAnswerAsKindTwo) {
    World w;
    RequestPeer peer(3);
    // The text in parentheses becomes the title of the box and is cut from the command that is
    // sent back. Nothing is sent until the box is answered.
    w.protocol.RunScriptCommand({77, 0, 4, "@@InPutInteger(请输入数量)", ""});
    ASSERT_EQ(w.host.inputTitles.size(), 1u);
    EXPECT_EQ(w.host.inputTitles[0], "请输入数量");
    EXPECT_TRUE(w.host.inputNumeric[0]);
    w.host.inputOk("50");
    w.protocol.RunScriptCommand({78, 0, 0, "@@InputIntNoFilter(数量)", ""});
    EXPECT_TRUE(w.host.inputNumeric[1]);
    w.host.inputOk("12");
    zrtest::LogCapture log;
    w.protocol.RunScriptCommand({79, 1, 2, "@buy_sword", ""});
    // The line names the service as its neighbours do, never the build's source path.
    EXPECT_TRUE(log.contains("Classes/ZR/Client/ZRProtocol("));
    EXPECT_TRUE(log.contains("ZR>>ZRProtocol>>URLReturn：(79,@buy_sword,1,2,)"));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 3u);
    CMSG_CLIENT_SCRIPTDLG_RETURN answer;
    EXPECT_EQ(RequestPeer::Decode(got[0], answer), 1603003);
    EXPECT_EQ(answer.m_nDialogId, 77u);
    // For an input box the command travels in the input field and the typed text in the command
    // field. A plain script command is the other way round: its input is empty and the command
    // field holds it.
    EXPECT_EQ(answer.m_strInput, "@@InPutInteger");  // the command comes first on the wire
    EXPECT_EQ(answer.m_strCommand, "50");
    // An answered box sends 2 here, whatever number the command came with (0 in this case). The
    // plain command below keeps its own number, 1.
    EXPECT_EQ(answer.m_nNumber, 2);
    EXPECT_EQ(answer.m_byFlag, 4);
    EXPECT_EQ(RequestPeer::Decode(got[1], answer), 1603003);
    EXPECT_EQ(answer.m_strInput, "@@InputIntNoFilter");
    EXPECT_EQ(RequestPeer::Decode(got[2], answer), 1603003);
    EXPECT_EQ(answer.m_strInput, "");
    EXPECT_EQ(answer.m_strCommand, "@buy_sword");
    EXPECT_EQ(answer.m_nNumber, 1);

    // "@@" alone: a text box with an empty title; without a scene no box.
    w.protocol.RunScriptCommand({1, 0, 0, "@@", ""});
    EXPECT_EQ(w.host.inputTitles.back(), "");
    EXPECT_FALSE(w.host.inputNumeric.back());
    w.host.scene = false;
    const size_t boxes = w.host.inputTitles.size();
    w.protocol.RunScriptCommand({1, 0, 0, "@@dealgold(金额)", ""});
    EXPECT_EQ(w.host.inputTitles.size(), boxes);
}

TEST(ZRProtocolRequests, ChatLinesShoutsAndWhispers) {
    World w;
    w.world.frameTime = 50000;  // the game time
    RequestPeer peer(4);
    // The team channel's interval comes from Setup.json.
    w.res.dir.write("Config/Setup.json", R"({"ui_main":{"dt_talk_team":10000}})");
    ASSERT_TRUE(w.res.settings.LoadSetupJson());
    ASSERT_EQ(w.res.settings.m_setupJson.ui_main.dt_talk_team, 10000u);
    w.protocol.SendChat("你好");
    // The game time stands still in this test, so the second "!!" line comes 0 ms after the first
    // and any interval above zero stops it. Each channel keeps its own time, which lets "!~"
    // through.
    w.protocol.SendChat("!!全服");
    w.protocol.SendChat("!!再喊");  // inside the "!!" interval
    w.protocol.SendChat("!~同时");  // another channel goes out
    w.protocol.SendChat("/小明 在吗");
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 4u);
    CMSG_CLIENT_SAY say;
    EXPECT_EQ(RequestPeer::Decode(got[0], say), 1602151);
    EXPECT_EQ(say.m_strText, Utf8ToGbk("你好"));
    EXPECT_EQ(RequestPeer::Decode(got[2], say), 1602151);
    EXPECT_EQ(say.m_strText, Utf8ToGbk("!~同时"));
    EXPECT_EQ(RequestPeer::Decode(got[3], say), 1602151);
    EXPECT_EQ(w.host.ChatTexts()[0], "你的喊话速度过快，请稍后再试！");
    EXPECT_EQ(w.host.chat[0].second, cocos2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(g_strLastWhisperTarget, "小明");
    EXPECT_EQ(w.host.chat.back().text, "/小明 在吗");
    EXPECT_EQ(w.host.chat.back().first, ZRColor::PaletteToColor4B(180));
    EXPECT_EQ(w.host.chat.back().extra, "小明");
    ASSERT_EQ(w.host.secretChat.size(), 1u);
    const std::string& copy = w.host.secretChat[0];
    // The copy starts with the time of day, which the test cannot know, so length and punctuation
    // are compared. "[00:00:00]" is ten characters long, hence the text from position 10 on.
    ASSERT_EQ(copy.size(), std::string("[00:00:00] /小明 在吗").size());
    EXPECT_EQ(copy[0], '[');
    EXPECT_EQ(copy[3], ':');
    EXPECT_EQ(copy.substr(10), " /小明 在吗");
}

TEST(ZRProtocolRequests, ConsoleCommandsStayOnTheClient) {
    World w;
    ValueSystem& values = w.res.io.m_valueSystem;
    values.SetBool("CXX-基础-声音开关", true, 0);
    values.SetBool("CXX-基础-平滑模式", false, 0);
    w.res.settings.m_clientSetup.UseFindPath = true;
    // The texts below that are chat go to the peer, in order.
    RequestPeer peer(6);
    struct Case {
        const char* text;
        bool chat;
    };
    // A command must match in full: "/sound on", "/clear now" and even "/debug map " with a
    // trailing blank are chat. Case is ignored for "/sound", but "/MOVE" in capitals is chat as
    // well.
    const Case cases[] = {
        {"/sound", false},       {"/SOUND", false},      {"/sound on", true},      {"/volume 80", false},
        {"/volume", false},      {"/volume 8 0", true},  {"/volume abc", false},   {"/debug map", false},
        {"/debug map ", true},   {"/debug monster 鹿 x", false}, {"/smooth", false},  {"/map", false},
        {"/MOVE 12 12", true},   {"/move 12,12", false}, {"/move 0 5", false},     {"/debug ?", false},
        {"/vs seti CXX-基础-声音大小 80", false},         {"/vs 声音", false},       {"/guaji", false},
        {"/relua", false},       {"/relua x", true},     {"/pinglog", false},      {"/clear", false},
        {"/clear now", true},
    };
    int chats = 0;
    for (const Case& c : cases) {
        w.protocol.SendChat(c.text);
        chats += c.chat;
    }
    // Checks the table itself before the peer: six rows are marked as chat, and the peer must have
    // received the same number.
    ASSERT_EQ(chats, 6);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 6u);
    CMSG_CLIENT_SAY say;
    RequestPeer::Decode(got[0], say);
    EXPECT_EQ(say.m_strText, "/sound on");
    RequestPeer::Decode(got[3], say);
    EXPECT_EQ(say.m_strText, "/MOVE 12 12");
    EXPECT_TRUE(values.GetBool("CXX-基础-声音开关", false));  // toggled twice
    EXPECT_EQ(w.host.musicRefreshes, 2);
    // Just "/volume 80" reaches the host; the forms without a usable number do not. The "/vs seti"
    // row changes the stored option and makes no volume call.
    EXPECT_EQ(w.host.volumes, (std::vector<float>{80.0f}));
    EXPECT_EQ(w.protocol.m_debug.map, 1);
    EXPECT_EQ(w.protocol.m_debug.monster, 1);
    // The watched name ends at the first blank, so the "x" after it is dropped.
    EXPECT_EQ(w.protocol.m_debug.watchedMonster, "鹿");
    EXPECT_TRUE(values.GetBool("CXX-基础-平滑模式", false));
    EXPECT_EQ(values.GetInt("CXX-基础-声音大小"), 80);
    EXPECT_TRUE(w.protocol.m_bRouteActive);
    // Still 12 from "/move 12,12": the later "/move 0 5" was taken as a command but did not
    // replace the route.
    EXPECT_EQ(w.protocol.m_nRouteDestX, 12);
    EXPECT_EQ(w.host.reloads, 1);
    EXPECT_EQ(w.host.consoles, 1);
    EXPECT_EQ(w.host.clearedChats, 1);
    const std::vector<std::string> lines = w.host.ChatTexts();
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("当前地图：演示地图[id=t]"));
    EXPECT_TRUE(has("/debug map      显示地图碰撞门点等信息"));
    EXPECT_TRUE(has("/vs             查看变量，可输入名字搜索"));
    EXPECT_TRUE(has("处理ping 控制台命令.."));
    EXPECT_FALSE(w.host.consoleLines.empty());  // the option listing
}

TEST(ZRProtocolRequests, PosCommandUsageBoxes) {
    World w;
    w.protocol.SendChat("/pos equip 10000 outside 20");
    w.protocol.SendChat("/pos title 20019 20");
    w.protocol.SendChat("/pos other");
    // Both commands are one number short, and the box shows a complete example. The unknown "/pos
    // other" opens no box.
    EXPECT_EQ(w.host.boxes, (std::vector<std::string>{"10 指令错误，例 /pos equip 10000 outside 20 20",
                                                      "10 指令错误，例 /pos title 20019 20 20"}));
}

TEST(ZRProtocolRequests, NothingIsSentWithoutMainScreenPlayerOrText) {
    World w;
    w.host.mainScreen = false;
    w.protocol.SendChat("/map");
    g_pLocalPlayer = nullptr;
    // The screen is back, so the missing player is the one reason left for silence. "/map" suits
    // this check because it normally answers with a chat line.
    w.host.mainScreen = true;
    w.protocol.SendChat("/map");
    EXPECT_TRUE(w.host.chat.empty());
}

TEST(ZRProtocolText, DecimalsSaturateAtThirtyTwoBits) {
    // Reading stops at the first character that is not a digit, and text without a leading number
    // gives 0, so a caller cannot tell "abc" from "0".
    EXPECT_EQ(ReadDecimalSaturated("12abc"), 12);
    EXPECT_EQ(ReadDecimalSaturated("abc"), 0);
    EXPECT_EQ(ReadDecimalSaturated(" -7"), -7);
    EXPECT_EQ(ReadDecimalSaturated("99999999999999999999999"), INT32_MAX);
    EXPECT_EQ(ReadDecimalSaturated("-99999999999999999999999"), INT32_MIN);
    // One above the largest value is clamped, while -2147483648 in the next line is the smallest
    // value itself and fits without clamping.
    EXPECT_EQ(ReadDecimalSaturated("2147483648"), INT32_MAX);
    EXPECT_EQ(ReadDecimalSaturated("-2147483648"), INT32_MIN);
}

}  // namespace
