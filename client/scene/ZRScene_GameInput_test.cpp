// The game scene's mouse input on an open map: the side-step order, the
// walk-through rules, the movement lock, and the clicks whose requests a
// loopback gateway decodes (NPC click, user-state query, turn).
#include <gtest/gtest.h>

#include <tuple>

#include "tools/map-writer/MapWriter.h"
#include "core/ZRText.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/InputStateFake.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "messages/MsgTeam.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "logic/ZRAttack.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "scene/ZRScene_GameSocialState.h"
#include "world/ZRMapInfo.h"
#include "settings/ZRSettings.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"
#include "testing/gateway/ScriptedGateway.h"
#include "gui/UIMainModule.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "world/MapLayerTestHost.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRMapLayer.h"

using namespace gametest;

namespace {

struct InputScene : CountingScene {
    std::vector<std::string> chat;
    void AddChatLine(uint32_t, uint32_t, bool, const std::vector<CGameItem>*, const std::string& text,
                     const std::string&) override {
        chat.push_back(text);
    }
};

// An open 40 x 40 map, a local player at (10, 10) and a loopback game gateway.
struct InputWorld : GameWorld {
    zrtest::TempDir dir{"zr-input"};
    std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    ZRCloudTcp cloud{nullptr, 0};
    ZRSettings settings;
    ZRClient client;
    zrtest::ScriptedGateway gateway;
    ZRProtection* previousProtection = g_pProtection;
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    InputScene* input = nullptr;
    ZRActorObject* player = nullptr;

    InputWorld() {
        engine->m_pGameScene = nullptr;
        scene->release();
        input = new InputScene();
        scene = input;
        scene->m_nCurTime = scene->NowMs();
        engine->m_pGameScene = scene;
        engine->m_pSettings = &settings;
        g_pProtection = protection.get();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 40;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        dir.write("Maps/open.map", std::string(bytes.begin(), bytes.end()));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        map.SetCloud(&cloud);
        map.SetMap("open", "");
        EXPECT_TRUE(map.IsLoaded());
        values.SetBool("CXX-基础-移动智能走位", true);
        values.SetBool("CXX-物品-全部拾取", false);
        values.SetBool("CXX-基础-免shift", false);
        scene->ProcessActorMsg(*Logon(1, 10, 10));
        player = g_pLocalPlayer;
    }
    ~InputWorld() {
        client.Shutdown();
        gateway.stop();
        engine->m_pClient = nullptr;
        engine->m_pSettings = nullptr;
        g_pProtection = previousProtection;
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    bool Connect() {
        if (!gateway.start()) return false;
        engine->m_pClient = &client;
        settings.m_loginSelection.roleName = "角色";
        // The connected event reaches the main thread through the director's
        // scheduler; a worker quicker than the first pump would find none and drop it.
        cocos2d::Director::getInstance();
        if (!client.Connect(scene, gateway.host().c_str(), gateway.port())) return false;
        return zrtest::PumpMainThreadUntil([&] { return gateway.count(ZRScene_Game::kIdReconnect) == 1; });
    }
    ZRActorObject* Spawn(uint64_t id, int x, int y, uint16_t race) {
        scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, id, x, y, race));
        return scene->FindActorById(id);
    }
};

}  // namespace

TEST(GameSceneInput, SideStepTriesNeighboursOutwards) {
    // From direction 0 the order is 7, 1, 6, 2, 5, 3; each blocked cell moves on to the next.
    const int32_t order[] = {7, 1, 6, 2, 5, 3};
    const int32_t cells[][2] = {{9, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {11, 11}};
    InputWorld w;
    for (int blocked = 0; blocked <= 6; ++blocked) {
        if (blocked > 0) w.Spawn(100 + uint64_t(blocked), cells[blocked - 1][0], cells[blocked - 1][1], 80);
        int32_t x = 0, y = 0;
        const int32_t dir = w.scene->moveDirFind(0, x, y);
        if (blocked == 6) {
            EXPECT_EQ(dir, -1);
        } else {
            EXPECT_EQ(dir, order[blocked]) << blocked;
            EXPECT_EQ(x, cells[blocked][0]);
            EXPECT_EQ(y, cells[blocked][1]);
        }
    }
    w.values.SetBool("CXX-基础-移动智能走位", false);
    int32_t x = 0, y = 0;
    EXPECT_EQ(w.scene->moveDirFind(0, x, y), -1);
}

TEST(GameSceneInput, WalkThroughPermissionsAndWarSwitch) {
    const struct {
        uint16_t race;
        uint8_t humans, npcs, monsters, everything, war;
        bool blocks;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, true},  {0, 1, 0, 0, 0, 0, false}, {0, 0, 0, 0, 1, 0, false}, {50, 0, 0, 0, 1, 0, true},
        {50, 0, 1, 0, 0, 0, false}, {80, 0, 0, 1, 0, 0, false}, {80, 0, 0, 0, 1, 0, false}, {80, 0, 0, 0, 0, 1, true},
        {12, 0, 0, 0, 0, 1, false}, {24, 0, 0, 0, 0, 1, false}, {45, 0, 0, 0, 0, 1, false}, {45, 0, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        InputWorld w;
        w.Spawn(50, 12, 12, c.race);
        // The server configuration's four switches and the safe-zone permission.
        g_abWalkThrough[0] = c.humans;
        g_abWalkThrough[1] = c.npcs;
        g_abWalkThrough[2] = c.monsters;
        g_abWalkThrough[3] = c.war;
        w.scene->m_bWalkThrough = c.everything;
        EXPECT_TRUE(w.scene->CrashMan(12, 12));
        EXPECT_EQ(w.scene->CrashManEx(12, 12), c.blocks) << c.race;
        EXPECT_EQ(w.scene->CanWalkEx(12, 12), !c.blocks) << c.race;
        EXPECT_FALSE(w.scene->CanWalk(12, 12));
        // A run step needs both cells.
        EXPECT_EQ(w.scene->CanRun(10, 10, 12, 12), !c.blocks);
        EXPECT_EQ(w.scene->CanRun(10, 10, 10, 12), true);
        EXPECT_FALSE(w.scene->CrashMan(10, 10));  // the local player is no obstacle to itself
    }
    for (uint8_t& on : g_abWalkThrough) on = 0;
}

TEST(GameSceneInput, MovementLockLastsOneSecond) {
    InputWorld w;
    for (int which = 0; which < 3; ++which) {
        w.scene->m_bMoveAllowed = which == 0 ? 0 : 1;
        w.scene->m_nClickUsed = which == 1 ? 1 : 0;
        w.scene->m_nSwingSent = which == 2 ? 1 : 0;
        w.scene->StepMoveLock(0.5f);
        w.scene->StepMoveLock(0.5f);
        EXPECT_TRUE(w.scene->m_nClickUsed == 1 || w.scene->m_nSwingSent == 1 || !w.scene->m_bMoveAllowed) << which;
        w.scene->StepMoveLock(0.01f);
        EXPECT_EQ(w.scene->m_bMoveAllowed, 1);
        EXPECT_EQ(w.scene->m_nClickUsed, 0);
        EXPECT_EQ(w.scene->m_nSwingSent, 0);
        EXPECT_FLOAT_EQ(w.scene->m_fMoveLockTime, 0.0f);
    }
}

TEST(GameSceneInput, ClicksReachTheGatewayAtMostEveryHalfSecond) {
    InputWorld w;
    ASSERT_TRUE(w.Connect());
    ZRActorObject* npc = w.Spawn(70, 13, 13, 50);
    ZRActorObject* other = w.Spawn(71, 14, 14, 0);
    ASSERT_NE(npc, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(w.scene->ProcessClickNpc(other));
    const uint32_t start = w.scene->m_nCurTime;
    for (uint32_t offset : {0u, 100u, 499u, 500u}) {
        w.scene->m_nCurTime = start + offset;
        EXPECT_TRUE(w.scene->ProcessClickNpc(npc));
    }
    // The attack service keeps the time of the last click that went out.
    EXPECT_EQ(g_pProtection->m_attack.m_nLastClickTime, start + 500);
    g_pMouseActor = other;
    w.scene->m_bCtrlDown = 1;
    for (uint32_t offset : {1000u, 1200u, 1600u}) {
        w.scene->m_nCurTime = start + offset;
        w.scene->ProcessMouseClickRight();
    }
    ASSERT_TRUE(zrtest::PumpMainThreadUntil(
        [&] { return w.gateway.count(1602025) == 2 && w.gateway.count(1602009) == 2; }));
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1602025, record));
    EXPECT_EQ(record.objectId, 70u);
    EXPECT_TRUE(record.body().empty());
    ASSERT_TRUE(w.gateway.last(1602009, record));
    EXPECT_EQ(record.objectId, 71u);
    // The query carries the player's cell.
    std::vector<uint8_t> body = record.body();
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0] | body[1] << 8, 14);
    EXPECT_EQ(body[2] | body[3] << 8, 14);
    // Only another human is asked about: the NPC is not, the player again is.
    g_pMouseActor = npc;
    w.scene->m_nCurTime = start + 2500;
    w.scene->ProcessMouseClickRight();
    other->m_nCellX = 15;
    g_pMouseActor = other;
    w.scene->m_nCurTime = start + 3200;
    w.scene->ProcessMouseClickRight();
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602009) >= 3; }));
    EXPECT_EQ(w.gateway.count(1602009), 3);
    ASSERT_TRUE(w.gateway.last(1602009, record));
    EXPECT_EQ(record.objectId, 71u);
    body = record.body();
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0] | body[1] << 8, 15);
    g_pMouseActor = nullptr;
}

// An NPC whose feature carries the no-click value is clicked like any other
// (the click gap runs) but no request goes out for it.
TEST(GameSceneInput, AnNpcWithItsNoClickValueSendsNoRequest) {
    InputWorld w;
    ASSERT_TRUE(w.Connect());
    CMSG_MS_MOVE move;
    move.m_nX = 13;
    move.m_nY = 13;
    move.m_feature = Feature(50);
    move.m_feature.m_nValue9 = 1;
    w.scene->ProcessActorMsg(*Message(MSG_MS2C_ACT_TURN, 72, &move));
    ZRActorObject* silent = w.scene->FindActorById(72);
    ZRActorObject* talking = w.Spawn(73, 14, 14, 50);
    ASSERT_NE(silent, nullptr);
    ASSERT_NE(talking, nullptr);
    EXPECT_FALSE(silent->TakesClicks());
    EXPECT_TRUE(talking->TakesClicks());
    const uint32_t start = w.scene->m_nCurTime + 1000;
    w.scene->m_nCurTime = start;
    EXPECT_TRUE(w.scene->ProcessClickNpc(silent));
    EXPECT_EQ(g_pProtection->m_attack.m_nLastClickTime, start);
    w.scene->m_nCurTime = start + 600;
    EXPECT_TRUE(w.scene->ProcessClickNpc(talking));
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602025) >= 1; }));
    EXPECT_EQ(w.gateway.count(1602025), 1);
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1602025, record));
    EXPECT_EQ(record.objectId, 73u);
}

// A pet (a monster with an owner) is attacked like a player: only with Shift
// held or the option that spares it; a plain monster at once.
TEST(GameSceneInput, PetsAreAttackedOnlyWithShift) {
    struct Row {
        const char* name;
        bool pet, shift, option, attacks;
    };
    const Row rows[] = {
        {"monster", false, false, false, true},
        {"pet", true, false, false, false},
        {"pet with Shift", true, true, false, true},
        {"pet with the option", true, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputWorld w;
        ZRActorObject* monster = w.Spawn(90, 12, 10, 60);
        ASSERT_NE(monster, nullptr);
        if (row.pet) NameAsPet(*w.scene, 90);
        EXPECT_EQ(monster->CarriesMarker(), row.pet);
        w.values.SetBool("CXX-基础-免shift", row.option);
        w.scene->m_bShiftDown = row.shift ? 1 : 0;
        g_pFocusActor = monster;
        EXPECT_EQ(w.scene->UpdateAutoMove(), row.attacks);
        // The automatic target search passes a pet by.
        EXPECT_EQ(w.scene->FindCanAttackActor(5), row.pet ? nullptr : monster);
        g_pFocusActor = nullptr;
    }
}

TEST(GameSceneInput, RightPressNearThePlayerOnlyTurnsIt) {
    InputWorld w;
    ASSERT_TRUE(w.Connect());
    // The map layer's rule: the player is drawn at cell (10, 10) of the
    // 40-row map, i.e. at (480, 928) on the layer, which sits at (0, 0).
    ZRMapLayer* layer = ZRMapLayer::create();
    layer->retain();
    w.scene->m_pMapLayer = layer;
    w.player->m_nDrawCellX = 10;
    w.player->m_nDrawCellY = 10;
    w.player->m_nDir = 0;
    w.scene->m_nCurTime += 1000;
    w.scene->m_Pointer.m_fMouseX = 540;  // to the right, within 72 x 48
    w.scene->m_Pointer.m_fMouseY = 928;
    EXPECT_FALSE(w.scene->ProcessMouseClickRight());
    EXPECT_EQ(w.scene->m_nLastTurnTime, w.scene->m_nCurTime);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1601005) == 1; }));
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1601005, record));
    EXPECT_EQ(record.objectId, 1u);
    const std::vector<uint8_t> body = record.body();
    ASSERT_EQ(body.size(), 5u);
    EXPECT_EQ(body[0], 2);  // right
    EXPECT_EQ(body[1] | body[2] << 8, 10);
    EXPECT_EQ(body[3] | body[4] << 8, 10);
    // Far from the player the press does not turn.
    w.scene->m_nCurTime += 1000;
    w.scene->m_Pointer.m_fMouseX = 600;
    w.scene->m_bDigLock = 1;
    EXPECT_FALSE(w.scene->ProcessMouseClickRight());
    EXPECT_EQ(w.scene->m_bDigLock, 0);
    w.scene->m_pMapLayer = nullptr;
    layer->release();
}

TEST(GameSceneInput, GroundItemWithAFullBag) {
    InputWorld w;
    ASSERT_TRUE(w.protection->m_bag.IsFull(false));  // a bag without cells has no room
    for (const auto& [id, name, x] : {std::tuple<uint64_t, const char*, int>{1, "金币", 5}, {2, "木剑", 6}}) {
        CMSG_MS_ITEMSHOW show;
        show.m_nId = id;
        show.m_nValue1 = int16_t(x);
        show.m_nValue2 = 5;
        show.m_strName = Utf8ToGbk(name);
        w.protection->m_item.OnItemShow(show, 0);
        GroundItem* item = w.protection->m_item.FindGroundItem(id);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->m_strName, name);
        item->m_byAutoPick = 0;
    }
    EXPECT_EQ(w.scene->GetDropItemByMapXY(5, 5, false), nullptr);  // not wanted
    w.values.SetBool("CXX-物品-全部拾取", true);
    const GroundItem* gold = w.scene->GetDropItemByMapXY(5, 5, false);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->m_nId, 1u);
    EXPECT_EQ(w.scene->GetDropItemByMapXY(6, 5, false), nullptr);
    ASSERT_EQ(w.input->chat.size(), 1u);
    EXPECT_EQ(w.input->chat[0], "〖提示〗背包已满");

    // With Setup.json's bag "pickup_when_full" on, an item whose template has
    // both stacking values is still taken; any other keeps the chat line. The
    // template is the one the record names (value E), whatever name the item is
    // shown under; only a record naming none is matched by its shown name.
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "木剑";
    GroundItem* ground = w.protection->m_item.FindGroundItem(2);
    const struct {
        bool on;
        bool hasTemplate;
        int64_t largest, share;
        const char* shown;
        int32_t valueE;
        bool picked;
    } rows[] = {
        {false, true, 20, 50, "木剑", 0, false},    {true, true, 20, 50, "木剑", 0, true},
        {true, true, 20, 0, "木剑", 0, false},      {true, true, 0, 50, "木剑", 0, false},
        {true, false, 20, 50, "木剑", 0, false},    {true, true, 20, 50, "木剑(3)", 1, true},
        {true, false, 20, 50, "锋利的木剑", 1, true}, {true, true, 20, 50, "木剑(3)", -1, false},
        {true, true, 0, 50, "木剑", 1, false},
    };
    for (const auto& r : rows) {
        w.settings.m_setupJson.bag.pickup_when_full = r.on;
        table.Records()[0].m_strName = r.hasTemplate ? "木剑" : "铁剑";
        table.Records()[0].m_vecAttrs = {tagItemAttr{0, r.largest, r.share}};
        table.Rebuild();
        ground->m_strName = r.shown;
        ground->m_nValueE = r.valueE;
        w.input->chat.clear();
        const GroundItem* sword = w.scene->GetDropItemByMapXY(6, 5, false);
        EXPECT_EQ(sword != nullptr, r.picked)
            << r.on << r.hasTemplate << r.largest << r.share << r.shown << r.valueE;
        if (sword != nullptr) EXPECT_EQ(sword->m_nId, 2u);
        EXPECT_EQ(w.input->chat, r.picked ? std::vector<std::string>{} : std::vector<std::string>{"〖提示〗背包已满"});
    }
    w.settings.m_setupJson.bag.pickup_when_full = false;
    table.Clear();
}

// While the hunt runs, the pointer cell follows the hunt's target and a
// clicked actor becomes that target; without a map layer no click finds an actor.
TEST(GameSceneInput, TheHuntLeadsThePointerAndTakesTheClickedTarget) {
    InputWorld w;
    ZRActorObject* first = w.Spawn(71, 14, 15, 1);
    ZRActorObject* second = w.Spawn(72, 20, 21, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ZRAutoHunt& hunt = w.protection->m_autoHunt;
    hunt.m_bHunting = 1;
    hunt.m_nTargetId = 71;
    w.scene->UpdateMouse(w.scene->m_nCurTime, 0.016f);
    EXPECT_EQ(std::make_tuple(w.scene->m_nMouseCellX, w.scene->m_nMouseCellY), std::make_tuple(14, 15));
    EXPECT_EQ(std::make_tuple(w.scene->m_nMoveCellX, w.scene->m_nMoveCellY), std::make_tuple(14, 15));
    w.scene->ProcessClickReplaceTarget(second);
    EXPECT_EQ(g_pFocusActor, second);
    EXPECT_EQ(hunt.m_nTargetId, 72u);
    // Not hunting: a click leaves the hunt's target alone.
    hunt.m_bHunting = 0;
    w.scene->ProcessClickReplaceTarget(first);
    EXPECT_EQ(hunt.m_nTargetId, 72u);
    EXPECT_EQ(w.scene->GetAttackFocusPlayer(w.scene->m_nCurTime, 0, 0, false, false), nullptr);
    g_pFocusActor = nullptr;
}

// The world is pointed at only through a ready map layer; the game scene
// names no UI component.
TEST(GameSceneInput, AttackFocusWaitsForAReadyMapLayer) {
    InputWorld w;
    ZRActorObject* other = w.Spawn(71, 12, 10, 1);
    ASSERT_NE(other, nullptr);
    other->m_nDrawCellX = 12;
    other->m_nDrawCellY = 10;
    ZRMapLayer* layer = ZRMapLayer::create();
    layer->retain();
    w.scene->m_pMapLayer = layer;
    // Cell (12, 10) of the 40-row map spans x 552-600 and y 928-992 on the layer.
    for (const uint8_t ready : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(ready));
        layer->m_bReady = ready;
        EXPECT_EQ(w.scene->GetAttackFocusPlayer(w.scene->m_nCurTime, 560, 940, false, false),
                  ready ? other : nullptr);
        // The frame's actor under the pointer waits for the ready layer too.
        w.scene->m_Pointer.m_fMouseX = 560;
        w.scene->m_Pointer.m_fMouseY = 940;
        g_pMouseActor = other;
        w.scene->UpdateMouse(w.scene->m_nCurTime, 0.016f);
        EXPECT_EQ(g_pMouseActor, ready ? other : nullptr);
    }
    g_pMouseActor = nullptr;
    w.scene->m_pMapLayer = nullptr;
    layer->release();
    EXPECT_EQ(w.scene->findUIComponent("Main"), nullptr);
}

// A frame without a held button stops the movement: the move mode and the
// automatic-move target end also when the buttons had not been moving the
// player (a target left from elsewhere), unless the hunt moves it.
TEST(GameSceneInput, AStopFrameEndsTheMoveModeAndTheTarget) {
    const struct {
        bool hunting;
        int32_t mode, targetX, targetY;
    } rows[] = {{false, 0, -1, -1}, {true, 2, 5, 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hunting);
        InputWorld w;
        w.protection->m_autoHunt.m_bHunting = row.hunting ? 1 : 0;
        w.scene->m_bAutoMoving = 0;
        g_moveStepMode = 2;
        g_moveTargetX = 5;
        g_moveTargetY = 6;
        w.scene->UpdateMouse(w.scene->m_nCurTime, 0.016f);
        EXPECT_EQ(w.scene->m_bAutoMoving, 0);
        EXPECT_EQ(g_moveStepMode, row.mode);
        EXPECT_EQ(std::make_pair(g_moveTargetX, g_moveTargetY), std::make_pair(row.targetX, row.targetY));
        g_moveStepMode = 0;
        g_moveTargetX = g_moveTargetY = -1;
    }
}

// A team invitation is answered at once with the invitation's flag and the
// inviter's id, as the gateway reads them.
TEST(GameSceneInput, TeamInvitationAnsweredAtOnce) {
    InputWorld w;
    ASSERT_TRUE(w.Connect());
    w.scene->RegisterMsgHandlers();
    for (uint8_t flag : {uint8_t(1), uint8_t(0)}) {
        CMSG_MS_TEAM_INVITE invite;
        invite.m_byAnswer = flag;
        invite.m_nInviterId = 0x0102030405060708ull + flag;
        invite.m_strName = Utf8ToGbk("演示玩家");
        Dispatch(*w.scene, *Message(1703101, 0, &invite));
        ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602043) == 2 - flag; }));
        zrtest::GatewayRecord record;
        ASSERT_TRUE(w.gateway.last(1602043, record));
        CMSG_CLIENT_GROUP_AGREE_INVITE agree;
        const std::vector<uint8_t> body = record.body();
        CBTArray stream;
        stream.Assign(body.data(), int32_t(body.size()));
        agree.Read(stream);
        EXPECT_EQ(agree.m_byAnswer, flag);
        EXPECT_EQ(agree.m_nInviterId, 0x0102030405060708ull + flag);
    }
}

// The door-open answer opens the door's cells around its cell (same door
// number, within reach) on the loaded map and ends the waiting for it.
TEST(GameSceneInput, DoorOpenAnswerOpensTheDoorCellsAndEndsTheWait) {
    InputWorld w;
    mapwriter::MapLayout layout;
    layout.width = 40;
    layout.height = 40;
    for (auto [x, y] : {std::pair{5, 5}, std::pair{6, 5}, std::pair{15, 15}, std::pair{16, 5}})
        layout.at(x, y).isDoor = true, layout.at(x, y).door = 4;
    layout.at(7, 5).isDoor = true, layout.at(7, 5).door = 9;  // another door
    const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
    w.dir.write("Maps/doors.map", std::string(bytes.begin(), bytes.end()));
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    w.map.SetMap("doors", "");
    ASSERT_TRUE(w.map.IsLoaded());
    ASSERT_FALSE(w.map.IsMapCellWalkable(5, 5));
    w.scene->RegisterMsgHandlers();
    w.protocol.m_nNextStepTime = 0xFFFFFFF0u;
    CMSG_MS_DOORSWITCH open;
    open.m_nX = 5;
    open.m_nY = 5;
    Dispatch(*w.scene, *Message(1703058, 0, &open));
    auto isOpen = [&](int x, int y) { return w.map.GetCell(x, y)->IsDoorOpen(); };
    EXPECT_TRUE(isOpen(5, 5));
    EXPECT_TRUE(isOpen(6, 5));
    EXPECT_TRUE(isOpen(15, 15));
    EXPECT_FALSE(isOpen(16, 5));  // beyond the reach of ten cells
    EXPECT_FALSE(isOpen(7, 5));   // another door
    EXPECT_TRUE(w.map.IsMapCellWalkable(5, 5));
    EXPECT_EQ(w.protocol.m_nNextStepTime, 0u);
}

// The swing in place wants Shift alone, butchering Alt alone; both the left
// button held and the right one up; the swing no living other actor under
// the pointer.
TEST(GameSceneInput, SwingAndButcherKeysTable) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 2, 11, 10));
    ZRActorObject* other = w.scene->FindActorById(2);
    ASSERT_NE(other, nullptr);
    const struct {
        uint8_t shift, alt, ctrl, left, right;
        bool overOther;
        bool swing, butcher;
    } rows[] = {
        {1, 0, 0, 1, 0, false, true, false},  {0, 1, 0, 1, 0, false, false, true},
        {1, 1, 0, 1, 0, false, false, false}, {1, 0, 1, 1, 0, false, false, false},
        {0, 1, 1, 1, 0, false, false, false}, {1, 0, 0, 0, 0, false, false, false},
        {0, 1, 0, 1, 1, false, false, false}, {1, 0, 0, 1, 0, true, false, false},
        {0, 1, 0, 1, 0, true, false, true},   {0, 0, 0, 1, 0, false, false, false},
    };
    for (const auto& r : rows) {
        w.scene->m_bShiftDown = r.shift;
        w.scene->m_bAltDown = r.alt;
        w.scene->m_bCtrlDown = r.ctrl;
        w.scene->m_bLeftDown = r.left;
        w.scene->m_bRightDown = r.right;
        g_pMouseActor = r.overOther ? other : nullptr;
        const int row = static_cast<int>(&r - rows);
        EXPECT_EQ(w.scene->TryAttack(1000), r.swing) << row;
        EXPECT_EQ(w.scene->TryCutMeat(1000), r.butcher) << row;
    }
    // A dead actor under the pointer does not stop the swing.
    other->m_bDead = 1;
    g_pMouseActor = other;
    w.scene->m_bShiftDown = 1;
    w.scene->m_bAltDown = 0;
    w.scene->m_bCtrlDown = 0;
    w.scene->m_bRightDown = 0;
    w.scene->m_bLeftDown = 1;
    EXPECT_TRUE(w.scene->TryAttack(1000));
    g_pMouseActor = nullptr;
}

// The held buttons of a frame with a modifier: the Shift swing waits while the
// player rushes and ends the movement; the Alt butcher is its own case, also
// mid-rush, and leaves the movement as it was.
TEST(GameSceneInput, SwingEndsTheMovementButcheringLeavesIt) {
    const struct {
        const char* name;
        bool shift, alt, rushing;
        uint8_t moving;
        int32_t mode, targetX;
    } rows[] = {
        {"swing", true, false, false, 0, 0, -1},
        {"swing while rushing", true, false, true, 0, 0, -1},
        {"butcher", false, true, false, 1, 2, 5},
        {"butcher while rushing", false, true, true, 1, 2, 5},
    };
    cocos2d::Director::getInstance();
    InputStateFake input(true);
    input.mouseButtons = cocos2d::desktop::kMouseLeft;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        InputWorld w;
        w.player->m_nCurAction = row.rushing ? MSG_MS2C_ACT_RUSH : 0;
        w.scene->m_bShiftDown = row.shift;
        w.scene->m_bAltDown = row.alt;
        w.scene->m_bCtrlDown = 0;
        w.scene->m_bAutoMoving = 1;
        g_moveStepMode = 2;
        g_moveTargetX = 5;
        g_moveTargetY = 6;
        w.scene->UpdateMouse(w.scene->m_nCurTime, 0.016f);
        EXPECT_EQ(w.scene->m_bLeftDown, 1);
        EXPECT_EQ(w.scene->m_bAutoMoving, row.moving);
        EXPECT_EQ(g_moveStepMode, row.mode);
        EXPECT_EQ(g_moveTargetX, row.targetX);
        g_moveStepMode = 0;
        g_moveTargetX = g_moveTargetY = -1;
    }
}

// A switch to another map: the minimap is asked for again, the players met
// and the on-screen lines marked for it go, and a refusal to reconnect ends
// unless a kick set it: a kicked client never reconnects, even when a new map
// was queued behind the kick. A switch to the same map keeps the lines.
TEST(GameSceneInput, NewMapStepsOfAnotherMap) {
    for (const int row : {0, 1, 2}) {
        const bool another = row != 1;
        const bool kicked = row == 2;
        InputWorld w;
        ASSERT_TRUE(w.Connect());
        w.scene->AddShowMsg(5, 1, "旧地图", 0xFFFFFFFFu, 0, 60000, 0, 0, 0, 0, 1);
        g_playerSimpleInfos["路人"] = PlayerSimpleInfo{};
        w.scene->m_bNoReconnect = 1;
        w.scene->m_bKicked = kicked ? 1 : 0;
        g_bMiniMapKnown = 1;
        g_miniMapIndex = 3;
        CMSG_MS_CHANGEMAP change;
        change.m_byDir = 4;
        change.m_nX = 10;
        change.m_nY = 12;
        change.m_strMapName = another ? "别处" : "open";
        change.m_strMapId = w.map.GetMapId();
        w.scene->ProcessActorMsg(*Message(ZRScene_Game::kIdNewMap, 0, &change));
        EXPECT_EQ(w.scene->m_ShowMsgs.size(), another ? 0u : 1u) << another;
        EXPECT_TRUE(g_playerSimpleInfos.empty());
        EXPECT_EQ(w.scene->m_bNoReconnect, kicked ? 1 : 0) << row;
        EXPECT_EQ(g_miniMapIndex, -1);
        EXPECT_EQ(g_bMiniMapRequested, 1);
        // Asked once, and once more because a minimap was known.
        EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602077) == 2; }));
        g_bMiniMapKnown = g_bMiniMapRequested = 0;
        w.scene->OnDisconnected(0);
        EXPECT_EQ(w.scene->m_bReconnecting, kicked ? 0 : 1) << row;
    }
}

// A new map that is the map of the door last asked open (name and id, letter
// case ignored) asks for that door's state with its cell as two u16; any
// other map, or no door asked, sends nothing.
TEST(GameSceneInput, NewMapAsksForTheRememberedDoor) {
    const struct {
        const char* name;
        bool remembered;
        const char *mapName, *mapId;
        bool asked;
    } rows[] = {
        {"same map", true, "open", "Open-1", true},
        {"letter case", true, "OPEN", "open-1", true},
        {"other id", true, "open", "open-2", false},
        {"other map", true, "别处", "open-1", false},
        {"no door", false, "open", "open-1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        InputWorld w;
        ASSERT_TRUE(w.Connect());
        w.map.SetMap("open", "open-1");
        if (row.remembered) w.map.RememberDoor(300, 7);
        CMSG_MS_CHANGEMAP change;
        change.m_byDir = 4;
        change.m_nX = 10;
        change.m_nY = 12;
        change.m_strMapName = row.mapName;
        change.m_strMapId = row.mapId;
        w.scene->ProcessActorMsg(*Message(ZRScene_Game::kIdNewMap, 0, &change));
        // A request sent after the new map marks the end of its requests.
        const uint64_t none = 0;
        ASSERT_NE(w.client.m_pClientSocket, nullptr);
        w.client.m_pClientSocket->SendMessage(1602012, &none, nullptr);
        ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602012) == 1; }));
        ASSERT_EQ(w.gateway.count(1602016), row.asked ? 1 : 0);
        if (!row.asked) continue;
        zrtest::GatewayRecord record;
        ASSERT_TRUE(w.gateway.last(1602016, record));
        EXPECT_EQ(record.body(), (std::vector<uint8_t>{0x2C, 0x01, 7, 0}));
    }
}

namespace {

// A script state whose "Cb_CustomCursorClick" records its arguments in `seen`.
struct CursorScript {
    cocos2d::LuaEngine* lua = cocos2d::LuaEngine::getInstance();
    lua_State* L = lua->getLuaStack()->getLuaState();
    CursorScript() {
        EXPECT_EQ(luaL_dostring(L, "seen = '' function Cb_CustomCursorClick(n) seen = seen .. n .. ',' end"), 0);
    }
    ~CursorScript() { delete lua; }
    std::string Seen() {
        lua_getglobal(L, "seen");
        const std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return v;
    }
};

}  // namespace

// A left press on the map: a carried item is dropped and nothing else
// happens; otherwise a path walk stops, and with the custom cursor the
// script takes the press.
TEST(GameSceneInput, LeftPressCarriedItemPathWalkAndCustomCursor) {
    struct Row {
        const char* name;
        bool carried, cursor;
        bool result, routeKept;
        std::vector<std::string> dropLog;
        const char* seen;
    };
    const Row rows[] = {
        {"carried gold", true, true, true, true, {"clear", "ask gold"}, ""},
        {"open ground", false, false, false, false, {}, ""},
        {"custom cursor", false, true, false, false, {}, "0,"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InputWorld w;
        CursorScript script;
        maplayertest::LayerHost host;
        host.carried = row.carried;
        host.placeKind = 42;  // gold
        ZRMapLayer::SetHost(&host);
        ZRMapLayer* layer = ZRMapLayer::create();
        layer->retain();
        w.scene->m_pMapLayer = layer;
        auto* main = new UIMainModule();
        main->m_customCursor.mode = row.cursor ? 1 : 0;
        w.scene->m_pUIMainModule = main;
        w.protocol.m_bRouteActive = true;
        w.protocol.m_nRouteDestX = 5;
        w.protocol.m_nRouteDestY = 6;
        w.scene->m_Pointer.m_fMouseX = 100;
        w.scene->m_Pointer.m_fMouseY = 100;
        EXPECT_EQ(w.scene->ProcessMouseClick(), row.result);
        EXPECT_EQ(w.scene->m_bNeedHide, 1);
        EXPECT_EQ(host.log, row.dropLog);
        EXPECT_EQ(w.protocol.m_bRouteActive, row.routeKept);
        EXPECT_EQ(std::make_tuple(w.protocol.m_nRouteDestX, w.protocol.m_nRouteDestY),
                  row.routeKept ? std::make_tuple(5, 6) : std::make_tuple(-1, -1));
        EXPECT_EQ(script.Seen(), row.seen);
        w.scene->m_pUIMainModule = nullptr;
        main->release();
        w.scene->m_pMapLayer = nullptr;
        layer->release();
        ZRMapLayer::SetHost(nullptr);
    }
}

// A player running a stall is clicked to open it, at most every 500 ms, and
// is never attacked; with the custom cursor a clicked player or NPC goes to
// the script with its name or id.
TEST(GameSceneInput, StallOwnersAndTheCustomCursor) {
    InputWorld w;
    ASSERT_TRUE(w.Connect());
    CursorScript script;
    ZRActorObject* seller = w.Spawn(80, 13, 13, 0);
    ZRActorObject* npc = w.Spawn(81, 14, 14, 50);
    ASSERT_NE(seller, nullptr);
    ASSERT_NE(npc, nullptr);
    seller->m_strName = "摊主";
    auto* human = dynamic_cast<ZRATHuman_Player*>(seller);
    ASSERT_NE(human, nullptr);
    human->m_bStallOpen = 1;
    const uint32_t start = w.scene->m_nCurTime + 1000;
    struct Click {
        uint32_t offset;
        int sent;
    };
    for (const Click& click : {Click{0, 1}, Click{100, 1}, Click{499, 1}, Click{600, 2}}) {
        w.scene->m_nCurTime = start + click.offset;
        g_pFocusActor = nullptr;
        EXPECT_TRUE(w.scene->ProcessClickAutoAttack(seller)) << click.offset;
        ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602025) >= click.sent; }));
        EXPECT_EQ(w.gateway.count(1602025), click.sent) << click.offset;
    }
    // The request that went out cleared the target it set.
    EXPECT_EQ(g_pFocusActor, nullptr);
    EXPECT_EQ(g_pProtection->m_attack.m_nLastClickTime, start + 600);
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1602025, record));
    EXPECT_EQ(record.objectId, 80u);
    // The stall is not attacked, even with Shift; once closed, it is.
    w.scene->m_bShiftDown = 1;
    g_pFocusActor = seller;
    EXPECT_FALSE(w.scene->UpdateAutoMove());
    human->m_bStallOpen = 0;
    EXPECT_TRUE(w.scene->UpdateAutoMove());
    w.scene->m_bShiftDown = 0;
    // The custom cursor hands the player's name and the NPC's id over.
    auto* main = new UIMainModule();
    main->m_customCursor.mode = 1;
    w.scene->m_pUIMainModule = main;
    EXPECT_TRUE(w.scene->ProcessClickAutoAttack(seller));
    EXPECT_EQ(main->m_customCursor.playerName, "摊主");
    w.scene->m_nCurTime = start + 2000;
    EXPECT_TRUE(w.scene->ProcessClickNpc(npc));
    EXPECT_EQ(main->m_customCursor.npcGuid, "81");
    EXPECT_EQ(script.Seen(), "1,4,");
    w.scene->m_pUIMainModule = nullptr;
    main->release();
    g_pFocusActor = nullptr;
}
