// The game scene's actor list: routing, the factory, removal and the loop.
#include <gtest/gtest.h>

#include "world/ZRATMonster.h"

#include <algorithm>

#include "messages/MessageIdConstants.h"
#include "messages/MsgSession.h"
#include "scene/GameSceneTestSupport.h"
#include "gui/MainScreenHostFake.h"
#include "gui/UIMainModule.h"
#include "fairygui/GList.h"
#include "logic/ZRPlayer.h"
#include "messages/MsgAppearance.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "res/ResTestSupport.h"
#include "res/ZRResPools.h"
#include "engine/CCFileUtils.h"
#include "res/ZRSound.h"
#include "testing/WavWriter.h"
#include "engine/CCDirector.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UILoadingBar.h"

using namespace gametest;

namespace {

std::vector<uint64_t> Ids(const std::list<ZRActorObject*>& list) {
    std::vector<uint64_t> ids;
    for (const ZRActorObject* actor : list) ids.push_back(actor->m_nObjectId);
    return ids;
}

}  // namespace

TEST(GameSceneActors, MoveForAKnownActorQueuesWithoutASecondActor) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 7, 10, 10));
    ASSERT_EQ(w.scene->m_Actors.size(), 1u);
    ZRActorObject* actor = w.scene->FindActorById(7);
    ASSERT_NE(actor, nullptr);
    const size_t queued = actor->GetQueuedCount();
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_RUN, 7, 11, 10));
    EXPECT_EQ(w.scene->m_Actors.size(), 1u);
    EXPECT_EQ(w.scene->FindActorById(7), actor);
    EXPECT_GE(actor->GetQueuedCount(), queued);
    EXPECT_EQ(w.actors.GetLiveCount(ZRActor::kKindHuman), 1);
}

TEST(GameSceneActors, RouterCreatesOnlyFromAppearMessages) {
    const struct {
        int32_t id;
        size_t actors;
    } cases[] = {
        {MSG_MS2C_ACT_TURN, 1},       {MSG_MS2C_ACT_WALK, 1},          {MSG_MS2C_ACT_SKELETON, 1},
        {MSG_MS2C_ACT_DIGDOWN, 0},    {MSG_MS2C_NORMAL_FEATURECHANGED, 0}, {MSG_MS2C_ACT_SPELL, 0},
    };
    for (const auto& c : cases) {
        GameWorld w;
        w.scene->ProcessActorMsg(*Move(c.id, 9, 3, 4));
        EXPECT_EQ(w.scene->m_Actors.size(), c.actors) << c.id;
    }
}

TEST(GameSceneActors, LeavingIdCreatesNothing) {
    GameWorld w;
    w.actors.m_LeavingIds.push_back(5);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 5, 1, 1));
    EXPECT_TRUE(w.scene->m_Actors.empty());
}

TEST(GameSceneActors, TargetRestoredWithinTimeAndDistance) {
    const struct {
        uint32_t after;
        int x;
        bool restored;
        bool idCleared;
    } cases[] = {
        {1000, 15, true, true},    // back in 1 s, 5 cells away
        {3500, 15, false, true},   // too late: not taken, id forgotten
        {1000, 40, false, false},  // too far: id kept for later
    };
    for (const auto& c : cases) {
        GameWorld w;
        w.scene->ProcessActorMsg(*Logon(1, 10, 10));
        ASSERT_NE(g_pLocalPlayer, nullptr);
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 2, 12, 10));
        g_pFocusActor = w.scene->FindActorById(2);
        w.scene->DeleteActor(0, 2, false);
        EXPECT_EQ(g_pFocusActor, nullptr);
        EXPECT_EQ(w.actors.m_nLostTargetId, 2u);
        w.scene->m_nCurTime += c.after;
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 2, c.x, 10));
        EXPECT_EQ(g_pFocusActor != nullptr, c.restored) << c.after << "/" << c.x;
        EXPECT_EQ(w.actors.m_nLostTargetId == 0, c.idCleared) << c.after << "/" << c.x;
    }
}

TEST(GameSceneActors, HideSparesHeroAndPetsUnlessFlaggedOrDead) {
    const struct {
        bool pet;
        uint8_t flag;
        bool dead;
        bool stays;
    } cases[] = {
        {false, 0, false, false}, {true, 0, false, true}, {true, 1, false, false}, {true, 0, true, false},
    };
    for (const auto& c : cases) {
        GameWorld w;
        w.scene->ProcessActorMsg(*Logon(1, 10, 10));
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 3, 11, 10));
        ZRActorObject* actor = w.scene->FindActorById(3);
        ASSERT_NE(actor, nullptr);
        if (c.pet) NameAsPet(*w.scene, 3);
        actor->m_bDead = c.dead;
        auto hide = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_ACT_HIDE);
        hide->SetObjectId(3);
        hide->WriteUInt8(c.flag);
        hide->SeekToBody();
        w.scene->ProcessActorMsg(*hide);
        EXPECT_EQ(w.scene->FindActorById(3) != nullptr, c.stays) << c.pet << int(c.flag) << c.dead;
        const size_t removed = std::count(w.scene->m_RemovedActors.begin(), w.scene->m_RemovedActors.end(), actor);
        EXPECT_EQ(removed, c.stays ? 0u : 1u);
    }
}

TEST(GameSceneActors, WalkGapsUnder270MsCount540) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 4, 1, 1));
    ZRActorObject* actor = w.scene->FindActorById(4);
    ASSERT_NE(actor, nullptr);
    actor->m_nMinWalkInterval = 0;
    w.scene->m_nCurTime += 100;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 4, 1, 2));
    EXPECT_EQ(actor->m_nMinWalkInterval, 540u);
    w.scene->m_nCurTime += 300;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 4, 1, 3));
    EXPECT_EQ(actor->m_nMinWalkInterval, 300u);
}

TEST(GameSceneActors, LoopPutsCorpsesFirstKeepingOrder) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    for (uint64_t id : {11, 12, 13, 14}) w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, id, 5 + int(id), 5));
    w.scene->FindActorById(12)->m_bDead = 1;
    w.scene->FindActorById(14)->m_bDead = 1;
    w.scene->UpdateActors(w.scene->m_nCurTime);
    EXPECT_EQ(Ids(w.scene->m_Actors), (std::vector<uint64_t>{12, 14, 1, 11, 13}));
}

TEST(GameSceneActors, LoopRetiresFlaggedActorsAndForgetsPointers) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 20, 11, 10));
    ZRActorObject* actor = w.scene->FindActorById(20);
    g_pFocusActor = g_pMagicTarget = g_pMouseActor = actor;
    actor->m_bRemoveNow = 1;
    w.scene->UpdateActors(w.scene->m_nCurTime);
    EXPECT_EQ(w.scene->FindActorById(20), nullptr);
    EXPECT_EQ(std::count(w.scene->m_RemovedActors.begin(), w.scene->m_RemovedActors.end(), actor), 1);
    EXPECT_EQ(g_pFocusActor, nullptr);
    EXPECT_EQ(g_pMagicTarget, nullptr);
    EXPECT_EQ(g_pMouseActor, nullptr);
}

TEST(GameSceneActors, SecondNewMapDoesNotListTheOldPlayerTwice) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    ZRActorObject* player = g_pLocalPlayer;
    w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdNewMap, "demo"));
    w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdNewMap, "demo"));
    EXPECT_EQ(std::count(w.scene->m_RemovedActors.begin(), w.scene->m_RemovedActors.end(), player), 1);
    EXPECT_EQ(std::count(w.scene->m_Actors.begin(), w.scene->m_Actors.end(), player), 0);
    // The retired player stays valid until the next log-on makes a new one.
    EXPECT_EQ(g_pLocalPlayer, player);
    w.scene->ProcessActorMsg(*Logon(1, 10, 12));
    EXPECT_NE(w.scene->FindActorById(1), nullptr);
}

TEST(GameSceneActors, NewMapRefusesNamesThatAreNotPlain) {
    for (const char* name : {"../demo", "a/b", "c\\d", ""}) {
        GameWorld w;
        w.scene->ProcessActorMsg(*Logon(1, 10, 10));
        w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdNewMap, name));
        EXPECT_EQ(w.map.GetMapName(), "") << name;
        EXPECT_EQ(w.scene->FindActorById(1), g_pLocalPlayer) << name;
    }
}

TEST(GameSceneActors, LogonRecyclesOldPetsAfterTakingThemOffTheList) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 30, 11, 10, 60));
    NameAsPet(*w.scene, 30);
    ASSERT_TRUE(w.scene->IsLocalPet(w.scene->FindActorById(30)));
    w.scene->ProcessActorMsg(*Logon(2, 10, 10));
    EXPECT_EQ(w.scene->FindActorById(30), nullptr);
    for (const ZRActorObject* actor : w.scene->m_Actors) EXPECT_NE(actor->m_nObjectId, 30u);
    EXPECT_EQ(g_pLocalPlayer, w.scene->FindActorById(2));
    EXPECT_EQ(w.actors.GetLiveCount(ZRActor::kKindHuman), 2);
}

TEST(GameSceneActors, CleanObjectsKeepsThePlayerAndClearsPointers) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 8, 11, 10));
    g_pFocusActor = g_pMouseActor = w.scene->FindActorById(8);
    NameAsPet(*w.scene, 8);
    w.scene->CleanObjects();
    EXPECT_EQ(Ids(w.scene->m_Actors), (std::vector<uint64_t>{1}));
    EXPECT_EQ(g_pFocusActor, nullptr);
    EXPECT_EQ(g_pMouseActor, nullptr);
    // The player's pet list keeps no actor that went back to its pool.
    EXPECT_TRUE(dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer)->m_Pets.empty());
    EXPECT_EQ(w.actors.GetLiveCount(ZRActor::kKindHuman), 1);
}

TEST(GameSceneActors, SearchesTable) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 2, 12, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 3, 11, 11));
    w.scene->FindActorById(3)->m_bDead = 1;
    w.scene->FindActorById(2)->m_strName = "甲";
    EXPECT_EQ(w.scene->FindActorById(0), nullptr);
    EXPECT_EQ(w.scene->FindActor("甲"), w.scene->FindActorById(2));
    EXPECT_EQ(w.scene->FindActorXY(11, 11), nullptr);  // dead
    EXPECT_EQ(w.scene->ButchAnimal(12, 12), w.scene->FindActorById(3));
    EXPECT_EQ(w.scene->GetActorsAround(11, 10).size(), 2u);  // player and 2, not the corpse
    EXPECT_EQ(w.scene->FindCanAttackActor(1), nullptr);
    EXPECT_EQ(w.scene->FindCanAttackActor(2), w.scene->FindActorById(2));
    w.scene->SetActorDrawLevel(w.scene->FindActorById(2), 0);
    EXPECT_EQ(w.scene->m_Actors.front()->m_nObjectId, 2u);
    EXPECT_FALSE(w.scene->IsValidActor(nullptr));
}

TEST(GameSceneActors, StripPrefixTable) {
    const struct {
        const char* text;
        const char* prefix;
        bool result;
        const char* after;
    } cases[] = {{"@命令 参数", "@命令", true, " 参数"}, {"abc", "", true, "abc"}, {"ab", "abc", false, "ab"},
                 {"xabc", "abc", false, "xabc"}};
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StripPrefix(text, c.prefix), c.result) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(GameSceneActors, SortByDistanceFromThePlayer) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 2, 10, 7));   // three cells up
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 3, 12, 11));  // two right, one down
    std::vector<ZRActorObject*> list = {w.scene->FindActorById(2), w.scene->FindActorById(3)};
    SortActorsByDistance(list);
    EXPECT_EQ(list[0]->m_nObjectId, 3u);
    EXPECT_EQ(list[1]->m_nObjectId, 2u);
}

TEST(GameSceneActors, NewMapStopsTheAutomaticMove) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.protocol.m_bRouteActive = true;
    w.protocol.m_nRouteDestX = 40;
    w.scene->ProcessActorMsg(*ChangeMap(ZRScene_Game::kIdNewMap, "demo"));
    EXPECT_FALSE(w.protocol.m_bRouteActive);
    EXPECT_EQ(w.protocol.m_nRouteDestX, -1);
}

// The target key's cycling: by kind, within 7 cells, nearest first, in turn,
// skipping the last chosen actor; a cursor per kind.
TEST(GameSceneActors, TargetCyclingByKind) {
    GameWorld w;
    g_nTargetCycleKind = 0;
    g_nTargetCycleCursor[0] = 5;
    g_pTargetCycleLast = nullptr;
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), nullptr);  // no local player
    EXPECT_EQ(g_nTargetCycleCursor[0], 0);
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    // Monsters 2 (2 cells), 3 (1 cell), 4 (8 cells: too far), an NPC 5; player 6, hero 7.
    const struct {
        uint64_t id;
        int x;
        uint16_t race;
        uint8_t hero;
    } actors[] = {{2, 12, 3, 0}, {3, 11, 3, 0}, {4, 18, 3, 0}, {5, 10, 50, 0}, {6, 9, 0, 0}, {7, 8, 0, 1}};
    for (const auto& a : actors) {
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, a.id, a.x, 10));
        ZRActorObject* actor = w.scene->FindActorById(a.id);
        ASSERT_NE(actor, nullptr);
        actor->m_Feature.m_wValue7 = a.race;
        actor->m_bHero = a.hero;
    }
    ZRActorObject* near = w.scene->FindActorById(3);
    ZRActorObject* far = w.scene->FindActorById(2);
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), near);
    EXPECT_EQ(g_nTargetCycleCursor[0], 1);
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), far);
    EXPECT_EQ(g_nTargetCycleCursor[0], 2);
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), near);  // past the end: from the start
    // The last chosen actor is skipped.
    g_pTargetCycleLast = far;
    g_nTargetCycleCursor[0] = 1;
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), near);
    EXPECT_EQ(g_nTargetCycleCursor[0], 1);
    // Heroes, then other players: one candidate each, the cursor stays 0.
    g_nTargetCycleKind = 1;
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), w.scene->FindActorById(7));
    EXPECT_EQ(g_nTargetCycleCursor[1], 0);
    g_nTargetCycleKind = 2;
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), w.scene->FindActorById(6));
    // A kind without a cursor chooses nothing.
    g_nTargetCycleKind = 3;
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), nullptr);
    // A removed actor is forgotten as the last choice.
    g_nTargetCycleKind = 0;
    g_pTargetCycleLast = far;
    w.scene->CleanObjects();
    EXPECT_EQ(g_pTargetCycleLast, nullptr);
    EXPECT_EQ(w.scene->FindCanAttackActorByType(), nullptr);
    EXPECT_EQ(g_nTargetCycleCursor[0], 0);
}

// The server's clear-objects order and a newcomer in one drain: the newcomer
// may take the freed object's memory, so the target must be gone before the
// frame's movement, attack and dig steps look at it (run under the sanitizers).
TEST(GameSceneActors, ClearObjectsForgetsTheTargetBeforeTheFrameReadsIt) {
    ContainerWorld w(true);
    Queue(*w.scene, *Logon(1, 10, 10));
    Queue(*w.scene, *Move(MSG_MS2C_ACT_TURN, 20, 12, 10));
    w.Frame();
    ZRActorObject* target = w.scene->FindActorById(20);
    ASSERT_NE(target, nullptr);
    w.scene->ProcessClickReplaceTarget(target);
    ASSERT_EQ(g_pFocusActor, target);
    Queue(*w.scene, *Message(1703069, 0, nullptr));
    Queue(*w.scene, *Move(MSG_MS2C_ACT_TURN, 21, 13, 10));
    w.Frame();
    ASSERT_NE(w.scene->FindActorById(21), nullptr);
    EXPECT_EQ(g_pFocusActor, nullptr);
    w.Frame();
    EXPECT_EQ(g_pFocusActor, nullptr);
}

// Actors that leave during the loop (retired by a message another actor
// plays, or flagged) are skipped, the rest each run once.
TEST(GameSceneActors, LoopSkipsActorsThatLeftDuringIt) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    for (uint64_t id = 30; id < 40; ++id) w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, id, int(id) - 20, 5));
    for (uint64_t id : {31, 35, 39}) w.scene->FindActorById(id)->m_bRemoveNow = 1;
    w.scene->UpdateActors(w.scene->m_nCurTime);
    EXPECT_EQ(Ids(w.scene->m_Actors), (std::vector<uint64_t>{1, 30, 32, 33, 34, 36, 37, 38}));
    EXPECT_EQ(w.scene->m_RemovedActors.size(), 3u);
    // The next frame walks the shorter list.
    w.scene->UpdateActors(w.scene->m_nCurTime + 16);
    EXPECT_EQ(w.scene->m_Actors.size(), 8u);
}

// The player that logs on takes the local player's green health bar; other
// humans keep the red one.
TEST(GameSceneActors, LogonGivesThePlayerItsOwnHealthBar) {
    restest::Fixture res;
    const std::string root = res.dir.mkdir("res");
    res.dir.mkdir("res/Image/Bar");
    std::vector<unsigned char> rgba(40 * 4 * 4, 255);
    for (const char* bar : {"bg", "red", "green"}) {
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 40, 4));
        ASSERT_TRUE(image.saveToFile(root + "/Image/Bar/blood_bar_" + std::string(bar) + ".png"));
    }
    const std::vector<std::string> saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
    cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
    GameWorld w;
    w.engine->m_pRes = &res.res;
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 9, 4, 4, 0));
    ZRActorObject* other = w.scene->FindActorById(9);
    ASSERT_NE(other, nullptr);
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    for (const auto& [actor, kind] : {std::pair<ZRActorObject*, int32_t>{g_pLocalPlayer, ZRResPools::kBarGreen},
                                      {other, ZRResPools::kBarRed}}) {
        ASSERT_NE(actor->m_pHpBar, nullptr);
        EXPECT_EQ(actor->m_pHpBar->getTag(), kind);
    }
    // The red bar the player had went back to its pool.
    EXPECT_EQ(res.res.m_pools.m_redBars.size(), 1u);
    cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
}

// A new actor takes its label values from the feature it appears with: the
// three honour levels, the two valued lines and the green point.
TEST(GameSceneActors, NewActorsTakeTheirLabelValuesFromTheFeature) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    for (const uint16_t race : {uint16_t(0), uint16_t(60)}) {
        SCOPED_TRACE(race);
        CMSG_MS_MOVE move;
        move.m_nX = 12;
        move.m_nY = 12;
        move.m_feature = Feature(race);
        move.m_feature.m_byValue16 = 3;
        move.m_feature.m_byValue17 = 4;
        move.m_feature.m_byValue18 = 5;
        move.m_feature.m_wValue19 = 60000;
        move.m_feature.m_wValue20 = 7;
        move.m_feature.m_byValue21 = 1;
        const uint64_t id = 40 + race;
        w.scene->ProcessActorMsg(*Message(MSG_MS2C_ACT_TURN, id, &move));
        const ZRActorObject* actor = w.scene->FindActorById(id);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(std::make_tuple(actor->m_nHonourLevel1, actor->m_nHonourLevel2, actor->m_nHonourLevel3),
                  std::make_tuple(3, 4, 5));
        EXPECT_EQ(std::make_tuple(actor->m_nLineValue1, actor->m_nLineValue2), std::make_tuple(60000, 7));
        EXPECT_EQ(actor->m_bGreenPoint, 1);
    }
}

// A monster takes its rank from the appearance byte that carries it, 1 to 4
// only; a monster from the pool that had a rank before shows none when the
// byte gives none.
TEST(GameSceneActors, NewMonstersTakeTheirRankFromTheFeature) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    const struct {
        uint8_t byte;
        int32_t rank;
    } rows[] = {{0, ZRATMonster::kRankNone}, {1, ZRATMonster::kRankElite}, {2, ZRATMonster::kRankBoss},
                {3, ZRATMonster::kRankLegend}, {4, ZRATMonster::kRankEpic}, {5, ZRATMonster::kRankNone},
                {255, ZRATMonster::kRankNone}};
    uint64_t id = 70;
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.byte));
        CMSG_MS_MOVE move;
        move.m_nX = 12;
        move.m_nY = 12;
        move.m_feature = Feature(60);
        move.m_feature.m_byValue13 = row.byte;
        w.scene->ProcessActorMsg(*Message(MSG_MS2C_ACT_TURN, ++id, &move));
        const auto* monster = dynamic_cast<const ZRATMonster*>(w.scene->FindActorById(id));
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->m_nRank, row.rank);
    }
}

// A look change of the player or of the hero marks that side's character
// panels for the player service's next redraw; anyone else's marks nothing.
TEST(GameSceneActors, LookChangeMarksThePlayerOrHeroPanels) {
    struct Row {
        const char* name;
        uint64_t id;
        uint8_t player, hero;
    };
    const Row rows[] = {{"the player", 1, 1, 0}, {"the hero", 5, 0, 1}, {"another player", 6, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContainerWorld w;
        w.scene->ProcessActorMsg(*Logon(1, 10, 10));
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 5, 11, 10));
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 6, 12, 10));
        g_pHeroInfo->m_nHeroId = 5;
        ZRPlayer& player = g_pProtection->m_player;
        player.m_bAttrDirty = player.m_bHeroAttrDirty = 0;
        CMSG_MS_FEATURECHANGED changed;
        changed.m_feature = Feature(0);
        changed.m_nValue2 = 3;
        w.scene->ProcessActorMsg(*Message(MSG_MS2C_NORMAL_FEATURECHANGED, row.id, &changed));
        EXPECT_EQ(w.scene->FindActorById(row.id)->m_nCurTitle, 3);
        EXPECT_EQ(player.m_bAttrDirty, row.player);
        EXPECT_EQ(player.m_bHeroAttrDirty, row.hero);
        g_pHeroInfo->m_nHeroId = 0;
    }
}

namespace {

// The main screen's requests, as the program's host would send them.
struct RequestHost : MainScreenHostFake {
    RequestHost() { SetMainScreenHost(this); }
    ~RequestHost() override { SetMainScreenHost(nullptr); }
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> sent;
    bool SendGameMessage(int32_t id, uint64_t, const CMsgBody* body) override {
        ZRClientMessage message(0, 0, 0, id);
        if (body != nullptr) body->Write(message);
        message.SeekToBody();
        const uint8_t* begin = message.GetData() + CBaseMessage::kHeaderLength;
        sent.emplace_back(id, std::vector<uint8_t>(begin, message.GetData() + message.GetLength()));
        return true;
    }
};

}  // namespace

// Setup.json's bag "auto_recycle" asks for the automatic recycling at every
// log-on (activity 250) while the main screen stands; the scripts' own
// recycle list has no say in it, and without the switch the log-on asks nothing.
TEST(GameSceneActors, LogonAsksForRecyclingWhenItIsOn) {
    const struct {
        bool setting, scriptList, mainScreen, asked;
    } rows[] = {{false, false, true, false}, {true, false, true, true}, {false, true, true, false},
                {true, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.setting << row.scriptList << row.mainScreen);
        ContainerWorld w;
        ZRSettings settings;
        settings.m_setupJson.bag.auto_recycle = row.setting;
        w.engine->m_pSettings = &settings;
        RequestHost host;
        auto* main = new UIMainModule();
        if (row.mainScreen) w.scene->m_pUIMainModule = main;
        if (row.scriptList) g_pProtection->m_bag.SetEquipRecycle({});
        w.scene->ProcessActorMsg(*Logon(1, 10, 10));
        ASSERT_EQ(host.sent.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(host.sent[0].first, 1602173);
            // The button id, then an empty parameter list.
            EXPECT_EQ(host.sent[0].second, (std::vector<uint8_t>{250, 0, 0, 0, 0, 0}));
        }
        w.scene->m_pUIMainModule = nullptr;
        w.engine->m_pSettings = nullptr;
        main->release();
    }
}

// A living monster announces itself with its look's sound, played once.
TEST(GameSceneActors, AMonstersAppearSoundPlaysOnce) {
    restest::Fixture res;
    const std::string clip = res.dir.path() + "/w.wav";
    ASSERT_TRUE(zrtest::WriteToneWav(clip, 25));
    cocos2d::Director::getInstance();
    {
        GameWorld w;
        w.engine->m_pRes = &res.res;
        w.values.SetBool(ZRSound::kOptionSound, true);
        const char looks[] = R"(<Avatars><Avatar id="40" snd="w.wav"><Config dir="0,1,2,3,4,5,6,7">
<Action type="stand" pkg="M" start="0" frame="4" ftime="100"/></Config></Avatar></Avatars>)";
        ASSERT_TRUE(w.actors.GetConfig().ParseAvatarFile("Config/Avatar.xml", looks, sizeof(looks) - 1));
        ZRSound& sound = res.res.m_sound;
        sound.SetSoundFile("w", clip);
        // Audio ids are handed out one per play: the next one shows how often the sound ran.
        const int32_t before = sound.PlayFile(clip, 1);
        ASSERT_NE(before, ZRSound::kInvalidAudioId);
        CMSG_MS_MOVE move;
        move.m_nX = 12;
        move.m_nY = 12;
        move.m_feature = Feature(1, 40);
        w.scene->ProcessActorMsg(*Message(MSG_MS2C_ACT_TURN, 60, &move));
        ASSERT_NE(w.scene->FindActorById(60), nullptr);
        EXPECT_EQ(sound.PlayFile(clip, 1), before + 2);
    }
    cocos2d::AudioEngine::end();
}

// A log-on carries no status list: a reconnect's player starts without the
// statuses of the earlier session, and the status display shows that.
TEST(GameSceneActors, LogonEmptiesThePlayersStatusesAndRefreshesTheDisplay) {
    ContainerWorld w;
    struct PlayerHost : MainScreenHostFake {
        PlayerHost() { SetMainScreenHost(this); }
        ~PlayerHost() override { SetMainScreenHost(nullptr); }
        bool HasLocalPlayer() override { return true; }
    } host;
    auto* main = new UIMainModule();
    w.scene->m_pUIMainModule = main;
    fairygui::GList* rows = fairygui::GList::create();
    rows->retain();
    main->m_uiMainStatus = rows;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    ZRActorObject* player = g_pLocalPlayer;
    ASSERT_NE(player, nullptr);
    player->m_Statuses.resize(2);
    player->m_StatusTimes = {{1, 1000}, {2, 1000}};
    rows->addChild(fairygui::GObject::create());  // the earlier session's row
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));  // the reconnect's log-on
    EXPECT_EQ(g_pLocalPlayer, player);
    EXPECT_TRUE(player->m_Statuses.empty());
    EXPECT_TRUE(player->m_StatusTimes.empty());
    EXPECT_EQ(rows->numChildren(), 0);
    main->m_uiMainStatus = nullptr;
    rows->release();
    w.scene->m_pUIMainModule = nullptr;
    main->release();
}

// Clearing the actors forgets the local player also when it was retired to
// the removed list (its object goes back to its pool when the scene exits).
TEST(GameSceneActors, ClearActorsForgetsARetiredLocalPlayer) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    ZRActorObject* player = g_pLocalPlayer;
    ASSERT_NE(player, nullptr);
    w.scene->m_Actors.remove(player);
    w.scene->m_RemovedActors.push_back(player);
    w.scene->ClearActors();
    EXPECT_EQ(g_pLocalPlayer, nullptr);
    EXPECT_EQ(w.scene->m_RemovedActors.size(), 1u);
}

// An actor that turns into an after-image keeps the dispatch's frame time as
// the start of it and leaves the map.
TEST(GameSceneActors, AfterImageStampsTheFrameTime) {
    GameWorld w;
    w.scene->ProcessActorMsg(*Logon(1, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 7, 11, 10));
    ZRActorObject* other = w.scene->FindActorById(7);
    ASSERT_NE(other, nullptr);
    CMSG_MS_AFTERIMAGE image;
    image.m_nValue = 7;
    tagMsgStatus status{};
    status.frameTime = 123456;
    w.scene->OnAfterImage(*Message(1703006, 0, &image), status);
    EXPECT_EQ(w.scene->FindActorById(7), nullptr);
    EXPECT_EQ(other->m_nShadowStart, 123456u);
    EXPECT_EQ(dynamic_cast<ZRATHuman_Player*>(other)->m_bAfterimage, 1);
}
