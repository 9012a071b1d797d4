/*
 * Checks the NPC against a small in-memory look: its label text and countdown, its blue bar, the
 * style and layer of the name label, and how messages drive its animation. Each test builds a
 * World first, which installs the services, and then its NPCs, which take their bar and label
 * during construction. Times for messages, animations and label text are passed in as plain
 * numbers, so nothing has to wait.
 */
#include "world/ZRATNpc_Npc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZRDirection.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCNode.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "res/ResTestSupport.h"
#include "res/ZRResPools.h"
#include "world/WorldTestHost.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"

namespace ZRATNpc_Npc_test {

namespace {

// Look 60 serves all eight directions. Its attack has 3 frames of 100 ms and loop 2, so it lasts
// 600 ms; its stand names no loop and has an effect from another package.
const char kLooks[] = R"(<Avatars>
  <Avatar id="60" desc="Smith">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="stand" pkg="N" start="0" frame="4" skip="6" ftime="100"/>
      <Action type="attack" pkg="N" start="10" frame="3" ftime="100" loop="2"/>
      <Effect type="stand" pkg="E" start="0" frame="2" ftime="150"/>
    </Config>
  </Avatar>
</Avatars>)";

// Members are destroyed in reverse order, so the actor service goes first and the autorelease pool
// last. A World must outlive the NPCs of its test, since they give their bars back to its pools.
struct World {
    cocos2d::AutoreleasePool pool;
    restest::Fixture f;
    worldtest::FakeHost host;
    ZRActor actors;
    World() {
        f.settings.m_strFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        f.io.m_valueSystem.SetBool("CXX-基础-隐藏尸体", false);
        EXPECT_TRUE(actors.GetConfig().ParseAvatarFile("Config/Avatar.xml", kLooks, sizeof(kLooks) - 1));
        ZRActorObject::SetServices(&f.res, nullptr, &f.settings);
        ZRATNpc_Npc::SetActorService(&actors);
    }
    // The services are static pointers into this object, so they are cleared before its members
    // go; otherwise the next test would start with dangling ones.
    ~World() {
        g_pFocusActor = nullptr;
        ZRATNpc_Npc::SetActorService(nullptr);
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
    }
};

}  // namespace

TEST(ZRATNpc_Npc, LabelTextBreaksLinesAndCountsDown) {
    World w;
    ZRATNpc_Npc npc;
    npc.m_nObjectId = 42;
    npc.m_strName = "Old\\Smith";
    EXPECT_EQ(npc.BuildLabelText(1000), "Old\nSmith");
    NpcCountdown countdown;
    countdown.m_nNpcId = 42;
    countdown.m_nMode = 1;
    countdown.m_nStart = 1000;
    countdown.m_nLength = 3725;
    w.actors.SetNpcCountdown(countdown);
    // The end is 1000 + 3725 = 4725. At 1000 there are 3725 seconds left, which is 3600 + 120 + 5
    // and so 01:02:05. The end second itself still shows zeros, and one second later the line is
    // gone.
    struct Row {
        uint64_t now;
        const char* text;
    } const rows[] = {{1000, "Old\nSmith\n01:02:05"}, {4725, "Old\nSmith\n00:00:00"}, {4726, "Old\nSmith"}};
    for (const Row& row : rows) EXPECT_EQ(npc.BuildLabelText(row.now), row.text) << row.now;
    countdown.m_nMode = 0;  // not counting
    // The same NPC id replaces the entry, so no running countdown is left beside it.
    w.actors.SetNpcCountdown(countdown);
    EXPECT_EQ(npc.BuildLabelText(1000), "Old\nSmith");
    ZRATNpc_Npc other;
    other.m_nObjectId = 43;
    other.m_strName = "Guard";
    EXPECT_EQ(other.BuildLabelText(1000), "Guard");
}

TEST(ZRATNpc_Npc, TakesTheBlueBar) {
    World w;
    const std::string root = w.f.dir.mkdir("res");
    w.f.dir.mkdir("res/Image/Bar");
    std::vector<unsigned char> rgba(40 * 4 * 4, 255);
    for (const char* bar : {"bg", "red", "blue"}) {
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 40, 4));
        ASSERT_TRUE(image.saveToFile(root + "/Image/Bar/blood_bar_" + std::string(bar) + ".png"));
    }
    // FileUtils is shared by the whole process, so the search paths are put back at the end of the
    // test.
    const std::vector<std::string> saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
    cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
    {
        // The inner scope destroys the NPC, so its blue bar is back in the pool for the check that
        // follows.
        ZRATNpc_Npc npc;
        ASSERT_NE(npc.m_pHpBar, nullptr);
        EXPECT_EQ(npc.m_pHpBar->getTag(), ZRResPools::kBarBlue);
        EXPECT_EQ(w.f.res.m_pools.m_redBars.size(), 1u);  // the red one went back
    }
    EXPECT_EQ(w.f.res.m_pools.m_blueBars.size(), 1u);
    cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
}

TEST(ZRATNpc_Npc, NameLabelOutlineOrShadowAndItsLayer) {
    World w;
    ZRATNpc_Npc npc;
    npc.m_strName = "Smith";
    npc.m_nNameColor = 249;
    w.f.settings.m_setupJson.scene.y_name_npc = 30.0f;
    cocos2d::Node* parent = cocos2d::Node::create();
    ASSERT_NE(npc.m_pNameLabel, nullptr);
    npc.DrawOverhead(0, parent, nullptr, 100, 50);
    EXPECT_EQ(npc.m_pNameLabel->getParent(), parent);
    EXPECT_EQ(npc.m_pNameLabel->getString(), "Smith");
    EXPECT_EQ(npc.GetTitle(), "Smith");
    EXPECT_EQ(npc.m_pNameLabel->getLocalZOrder(), ZRATNpc_Npc::kBodyZ);
    EXPECT_FLOAT_EQ(npc.m_pNameLabel->getPosition().y, 80.0f);
    EXPECT_FALSE(npc.m_pNameLabel->isShadowEnabled());
    EXPECT_EQ(npc.m_pNameLabel->getOutlineSize(), 2);
    // With the shadow option: a shadow of the label's colour at (0.9, 0.6).
    w.f.settings.m_setupJson.npc.name_bold = true;
    // Focus moves the label to the target layer. The parent is unchanged, so this draw takes the
    // branch that just sets the order.
    g_pFocusActor = &npc;
    npc.DrawOverhead(0, parent, nullptr, 100, 50);
    EXPECT_TRUE(npc.m_pNameLabel->isShadowEnabled());
    EXPECT_FLOAT_EQ(npc.m_pNameLabel->getShadowOffset().width, 0.9f);
    EXPECT_FLOAT_EQ(npc.m_pNameLabel->getShadowOffset().height, 0.6f);
    EXPECT_EQ(npc.m_pNameLabel->getShadowColor().r, npc.m_pNameLabel->getTextColor().r);
    EXPECT_EQ(npc.m_pNameLabel->getLocalZOrder(), ZRATNpc_Npc::kTargetZ);
}

TEST(ZRATNpc_Npc, TakesOnlyActionMessagesAndReturnsToStand) {
    World w;
    ZRATNpc_Npc npc;
    npc.m_Feature.m_nValue8 = 60;
    npc.LoadLook();
    ASSERT_NE(npc.m_pSlots, nullptr);
    ASSERT_NE(npc.m_pCurConfig, nullptr);
    EXPECT_EQ(npc.m_pCurConfig, npc.m_pSlots->slots[ActionSlots::kStand]);
    EXPECT_EQ(npc.m_OverlayRender.m_pConfig->pkg, "e");  // the stand effect
    // A chat message (another group) and a turn: the chat is dropped, the turn plays.
    auto chat = std::make_unique<ZRClientMessage>(0, 0, 0, 1703002);
    npc.PushMsg(*chat);
    CMSG_MS_MOVE turn;
    turn.m_byDir = 6;
    turn.m_nX = 4;
    turn.m_nY = 5;
    turn.m_feature.CopyFrom(npc.m_Feature);  // a move carries the look
    auto move = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_ACT_TURN);
    turn.Write(*move);
    npc.PushMsg(*move);
    npc.ProcessMsgQueue(10);
    EXPECT_EQ(npc.GetQueuedCount(), 0u);
    EXPECT_EQ(npc.m_nDir, 6);
    EXPECT_EQ(npc.m_nCellX, 4);
    EXPECT_EQ(npc.m_nDrawCellX, 4);
    EXPECT_EQ(npc.m_nCurAction, 0);  // cleared at once: the queue is free again
    // An attack with loop 2 plays twice and then the NPC stands again.
    CMSG_MS_ATTACK hit;
    hit.m_byDir = 6;
    hit.m_nX = 4;
    hit.m_nY = 5;
    auto attack = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_ACT_HIT);
    hit.Write(*attack);
    npc.PushMsg(*attack);
    npc.ProcessMsgQueue(20);
    EXPECT_EQ(npc.m_nDir, 6);
    const ActionSlots* slots = w.actors.GetConfig().GetAvatarConfig(60)->GetActionConfig(6);
    EXPECT_EQ(npc.m_pCurConfig, slots->slots[ActionSlots::kAttack]);
    // The attack began at 20. After 550 ms its sixth frame is showing, the last of the second
    // pass; at 600 ms that frame ends, both loops are complete and UpdateAction starts the stand.
    npc.UpdateAction(20 + 550, 0);  // 5 frames: not yet two passes of three
    EXPECT_EQ(npc.m_pCurConfig, slots->slots[ActionSlots::kAttack]);
    npc.UpdateAction(20 + 600, 0);
    EXPECT_EQ(npc.m_pCurConfig, slots->slots[ActionSlots::kStand]);
    // Without a look nothing plays and the body has the default size.
    ZRATNpc_Npc nobody;
    nobody.UpdateAction(100, 0);
    EXPECT_EQ(nobody.m_pSlots, nullptr);
    EXPECT_EQ(nobody.GetBodySize(), std::make_pair(48, 64));
}

}  // namespace ZRATNpc_Npc_test
