// The game scene's on-screen messages on the manual clock: finding and
// extending entries, their times, the per-type limits, the remaining-time
// texts, marquee travel and rows, the notice fade, and the link rule.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "fairygui/FUIRichText.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGeometry.h"
#include "engine/CCScheduler.h"
#include "engine/CCLayerColor.h"
#include "engine/CCNode.h"
#include "fairygui/GGraph.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenHostFake.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "settings/ZRSettings.h"
#include "testing/OffscreenGL.h"
#include "ui/ZRUIRoot.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCScene.h"
#include "scene/GameSceneTestSupport.h"
#include "testing/TempDir.h"

using namespace gametest;

namespace {

// Round sizes keep the expected numbers easy to follow: a marquee pass covers kW + kLineWidth =
// 1100 units, and a distance y from the top becomes the node position kH - y.
constexpr float kW = 1000.0f;
constexpr float kH = 600.0f;
constexpr float kLineWidth = 100.0f;

// A scene of a fixed window whose line objects are plain nodes of a known width.
struct MsgScene : CountingScene {
    // Not const, so that a test can shrink the window after the world is built, as the marquee row
    // test does with a height of 90.
    cocos2d::Size view{kW, kH};
    int made = 0;
    // Makes CreateShowMsgLabel return null, which lets a test drive the path where a line object
    // cannot be made.
    bool fail = false;
    bool rich = false;  // rich text lines in place of plain nodes
    cocos2d::Size ShowMsgViewSize() const override { return view; }
    // create() hands back an autoreleased node, so addChild is what keeps it alive for the scene.
    // The size is forced to kLineWidth by 20 because the marquee and notice tests calculate with
    // exactly that width and height.
    cocos2d::Node* CreateShowMsgLabel(int32_t) override {
        if (fail) return nullptr;
        cocos2d::Node* node = rich ? fairygui::FUIRichText::create() : cocos2d::Node::create();
        node->setContentSize(cocos2d::Size(kLineWidth, 20));
        addChild(node);
        ++made;
        return node;
    }
};

// A game world whose scene is swapped for a MsgScene. msgs and scene point to the same object;
// msgs only gives access to the test's own fields without a cast.
struct MsgWorld : GameWorld {
    MsgScene* msgs = nullptr;
    MsgWorld() {
        // The engine's pointer is cleared before the base's scene is released, so it does not
        // refer to a scene that may be gone while the new one is being built.
        engine->m_pGameScene = nullptr;
        scene->release();
        msgs = new MsgScene();
        scene = msgs;
        scene->m_nCurTime = scene->NowMs();
        engine->m_pGameScene = scene;
        // The areas are laid out only after the swap, because the layout depends on the window
        // size that MsgScene supplies. A test that later changes settings or the main module has
        // to call this again.
        msgs->LayoutShowMsgAreas();
    }
    uint32_t Now() const { return scene->NowMs(); }
    // The clock moves first, so the update sees the new time. ms drives expiry while dt is the
    // frame step given to the animation; they are separate so that Draw(0, 0.0f) can start waiting
    // entries without any time passing or any travel.
    void Draw(uint32_t ms, float dt) {
        clock.advanceMs(ms);
        msgs->UpdateShowMsgs(Now(), dt);
    }
    // Reads the first entry, so at least one must exist: front() on an empty container is
    // undefined. With several entries it gives the first in the container's order.
    const ShowMsgEntry& Only() const { return msgs->m_ShowMsgs.front(); }
};

// Shortens AddShowMsg to the arguments most tests vary. The meaning of time depends on the type:
// milliseconds for types such as 5, but 30-second passes for marquees of types 3 and 4, so 2
// becomes 60000.
void Add(ZRScene_Game& scene, int32_t id, int32_t type, uint32_t time, int32_t y = 0, const std::string& text = "t") {
    scene.AddShowMsg(id, type, text, 0xFFFFFFFFu, 0, time, 0, 0, y, 0, 0);
}

}  // namespace

TEST(GameSceneMsgs, SameIdExtendsAnotherTypeRestartsKeepingItsType) {
    const struct {
        int32_t type;
        uint32_t time;
        uint32_t added;  // what a second add while running puts on top
    } cases[] = {{0, 0, 3000}, {1, 0, 3000}, {5, 2000, 2000}, {3, 2, 60000}};
    for (const auto& c : cases) {
        MsgWorld w;
        Add(*w.msgs, 7, c.type, c.time);
        // The first update starts the entry. Until then timeMs holds a duration; from then on it
        // holds the clock time at which the entry ends.
        w.Draw(0, 0.016f);
        ASSERT_TRUE(w.Only().running) << c.type;
        const uint32_t expiry = w.Only().timeMs;
        Add(*w.msgs, 7, c.type, c.time);
        EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
        // Adding the same id and type while it runs pushes the end further out and does not
        // restart the entry, so the new end is the old one plus one more duration.
        EXPECT_EQ(w.Only().timeMs, expiry + c.added) << c.type;
    }
    MsgWorld w;
    Add(*w.msgs, 7, 1, 0);
    w.Draw(0, 0.016f);
    // The same id with another type puts the running entry back to waiting. It stays type 1, and
    // timeMs is a duration again, 3000, instead of an end time.
    Add(*w.msgs, 7, 6, 0);
    EXPECT_FALSE(w.Only().running);
    EXPECT_EQ(w.Only().type, 1);
    EXPECT_EQ(w.Only().timeMs, 3000u);
}

// Lines of types 5 and 8 take the entry's colour and outline; types 1, 6
// and 7 are text only and keep their type's own colour.
TEST(GameSceneMsgs, TextOnlyTypesKeepTheirOwnColour) {
    // The entry's colour below is 0xFF00FF00: alpha FF, red 00, green FF, blue 00, hence (0, 255,
    // 0).
    const cocos2d::Color3B green(0, 255, 0);
    const struct {
        int32_t type;
        bool coloured;
    } rows[] = {{1, false}, {6, false}, {7, false}, {5, true}, {8, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        MsgWorld w;
        // Plain nodes have no text format to inspect, so this test needs real rich text lines. The
        // flag must be set before the first Draw, which makes the line.
        w.msgs->rich = true;
        w.msgs->AddShowMsg(-1, row.type, "行", 0xFF00FF00u, 0xFF000000u, 3000, 0, 0, 0, 0, 0);
        w.Draw(0, 0.016f);
        ASSERT_EQ(w.msgs->m_ShowMsgLines[row.type].size(), 1u);
        auto* line = dynamic_cast<fairygui::FUIRichText*>(w.msgs->m_ShowMsgLines[row.type][0]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getText(), "行");
        // Compares two booleans, so a row fails both when a coloured type ignores the entry's
        // colour and when a text-only type takes it over.
        EXPECT_EQ(line->getTextFormat()->color == green, row.coloured);
    }
}

TEST(GameSceneMsgs, MarqueeTakesOverAnIdleOneAndTypeNineIsReused) {
    MsgWorld w;
    Add(*w.msgs, -1, 3, 1, 60);
    // Both marquees have id -1, yet no second entry appears: the first has not been drawn, so it
    // is still idle and the new one overwrites its type, row and time.
    Add(*w.msgs, -1, 4, 2, 60);
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    EXPECT_EQ(w.Only().type, 4);
    EXPECT_EQ(w.Only().y, 0);  // type 4 always runs on row 0
    EXPECT_EQ(w.Only().timeMs, 60000u);
    // A marquee's x is set to the window's right edge as soon as it is added, before any frame has
    // moved it.
    EXPECT_FLOAT_EQ(w.Only().x, kW);
    Add(*w.msgs, -1, 9, 0);
    Add(*w.msgs, -1, 9, 0);
    // The marquee plus a single type 9 entry: the second type 9 add reuses the slot of the first,
    // although both have id -1.
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 2u);
}

// The top chat line is not drawn here, but its time runs: a timed one goes,
// one without a time stays.
TEST(GameSceneMsgs, TopChatLineExpiresWhenTimed) {
    MsgWorld w;
    Add(*w.msgs, 1, 9, 2000);
    w.Draw(0, 0.016f);
    EXPECT_TRUE(w.Only().running);
    // 1900 ms after the start the 2000 ms entry still stands; the next 200 ms bring it to 2100 and
    // it is removed.
    w.Draw(1900, 0.016f);
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    w.Draw(200, 0.016f);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
    Add(*w.msgs, 2, 9, 0);
    w.Draw(0, 0.016f);
    // A thousand seconds pass, far beyond the 3000 ms that types 0 and 1 get for a zero time, so a
    // default duration for type 9 would show up here.
    w.Draw(1000000, 0.016f);
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    EXPECT_EQ(w.Only().id, 2);
}

// The server's pinned line reaches the main screen's "ChatMsgTop" with its
// text colour and its background's fill, and its expiry takes both away.
TEST(GameSceneMsgs, TheTopChatLineShowsOnTheMainScreenUntilItExpires) {
    zrtest::OffscreenGL gl{200, 100};
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    {
        // The world sits in an inner block so that it is destroyed before the pool is cleared and
        // the director is torn down, while the GL context outlives all of them.
        MsgWorld w;
        cocos2d::Scene* stage = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(stage);
        // runWithScene only queues the scene; it becomes the running one on the next director
        // step.
        w.clock.stepDirector();
        ZRUIRoot* root = ZRUIRoot::create(stage);
        ASSERT_NE(root, nullptr);
        // Holds a reference of the test's own, given back by the release at the end of the block,
        // so that root stays valid through the director steps, which can drain the autorelease
        // pool.
        root->retain();
        fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
        screen->setSize(200, 100);
        auto* back = dynamic_cast<fairygui::GGraph*>(
            zrtest::AddMainChild(screen, fairygui::UIObjectKind::GRAPH, "ChatMsgTopImg"));
        ASSERT_NE(back, nullptr);
        back->setPosition(10, 20);
        back->setSize(180, 40);
        // The background starts out white, so blue pixels found later can only come from the
        // message's own fill colour.
        back->drawRect(180, 40, 0, cocos2d::Color4F::WHITE, cocos2d::Color4F::WHITE);
        auto* line = dynamic_cast<fairygui::GRichTextField*>(
            zrtest::AddMainChild(screen, fairygui::UIObjectKind::RICHTEXT, "ChatMsgTop"));
        ASSERT_NE(line, nullptr);
        line->setPosition(10, 20);
        line->setSize(180, 40);
        line->setFontSize(28);
        root->addChild(screen);
        UIMainModule* module = zrtest::NewRetainedMainModule(screen);
        ASSERT_NE(module, nullptr);
        ASSERT_FALSE(line->isVisible());
        const cocos2d::Color4B green(0, 255, 0, 255), blue(0, 0, 255, 255);
        auto draw = [&] {
            w.clock.stepDirector();
            return gl.renderNode(stage);
        };

        // The first colour is the text and the second, an outline for other types, is the
        // background here. Read as alpha, red, green, blue they are opaque green and opaque blue,
        // the two colours searched for in the image.
        w.msgs->AddShowMsg(3, 9, "置顶置顶置顶", 0xFF00FF00u, 0xFF0000FFu, 2000, 0, 0, 0, 0, 0);
        w.Draw(0, 0.016f);
        EXPECT_EQ(module->m_strCharMsgTop, "置顶置顶置顶");
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(back->isVisible());
        const zrtest::PixelImage shown = draw();
        // The blue area must measure 180 by 40, the full size of the graph. The small tolerance of
        // 8 suits a flat fill.
        const zrtest::PixelImage::Box band = shown.boundingBoxOf(blue, 8);
        EXPECT_EQ(band.width, 180);
        EXPECT_EQ(band.height, 40);
        // Glyph edges blend with the blue behind them, so the text is matched with the wider
        // tolerance of 60, and only a minimum of pixels is asked for rather than an exact count.
        EXPECT_GT(shown.countOf(green, 60), 20u) << "the line's text in its colour";

        // 2100 ms is past the 2000 ms end, so this one update must both drop the entry and hide
        // the two controls on the main screen.
        w.Draw(2100, 0.016f);
        EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
        EXPECT_FALSE(line->isVisible());
        const zrtest::PixelImage gone = draw();
        EXPECT_EQ(gone.countOf(blue, 8), 0u);
        EXPECT_EQ(gone.countOf(green, 60), 0u);

        // The module goes first, while the screen it was made for is still alive; then the screen
        // leaves the root, and the root is released last.
        module->release();
        root->removeChild(screen);
        screen->release();
        root->release();
    }
    // Frees what is still waiting in the autorelease pool while the director exists, since the
    // next line destroys it.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    cocos2d::Director::destroyInstance();
}

TEST(GameSceneMsgs, PlacedTextWithoutTimeStaysUntilCleared) {
    MsgWorld w;
    // The time is 0 and the place is x 30, y 40. For type 2 a zero time is turned into
    // kShowMsgForever instead of a default duration.
    w.msgs->AddShowMsg(5, 2, "pinned", 0xFFFFFFFFu, 0, 0, 14, 30, 40, 0, 1);
    EXPECT_EQ(w.Only().timeMs, ZRScene_Game::kShowMsgForever);
    for (int i = 0; i < 5; ++i) w.Draw(100000, 0.1f);
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    EXPECT_TRUE(w.msgs->m_ShowMsgLines[2][0]->isVisible());
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgLines[2][0]->getPositionX(), 30.0f);
    // Message places count down from the top of the window while node positions count up from the
    // bottom, so y 40 lands at 600 - 40 = 560.
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgLines[2][0]->getPositionY(), kH - 40.0f);
    w.msgs->ClearShowMsgChangeMap();
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
}

TEST(GameSceneMsgs, TimedLinesExpireAndClearsWork) {
    MsgWorld w;
    Add(*w.msgs, 1, 1, 0);
    Add(*w.msgs, 2, 5, 0);
    // The repeated id 2 does not make a second entry even though the first has not been drawn yet.
    // That is why two entries, ids 1 and 2, remain after 2000 ms.
    Add(*w.msgs, 2, 5, 0);
    Add(*w.msgs, 3, 6, 500);
    w.Draw(0, 0.016f);
    w.Draw(2000, 0.016f);
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 2u);  // the 500 ms one is gone
    w.msgs->ClearShowMsgByType(5);
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    // 2000 + 1001 = 3001 ms since the start, just past the 3000 ms of the type 1 line.
    w.Draw(1001, 0.016f);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
    Add(*w.msgs, 4, 1, 0);
    Add(*w.msgs, 4, 1, 0);
    w.msgs->ClearShowMsg(4);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
    Add(*w.msgs, -1, 12, 0);
    w.Draw(0, 0.016f);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());  // types past 9 are dropped
}

TEST(GameSceneMsgs, NineIdleLinesPerTypeNineDrawn) {
    MsgWorld w;
    // The limit of nine applies to entries still waiting to be drawn. The tenth add pushes out
    // line0, leaving line1 to line9.
    for (int i = 0; i < 10; ++i) Add(*w.msgs, -1, 1, 0, 0, "line" + std::to_string(i));
    w.Draw(0, 0.016f);
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 9u);
    EXPECT_EQ(w.msgs->m_ShowMsgs.front().text, "line1");  // the oldest idle one went
    // The nine entries are running by now and no longer count towards the waiting limit, so three
    // more fit: 9 + 3 = 12 entries.
    for (int i = 0; i < 3; ++i) Add(*w.msgs, -1, 1, 0);
    w.Draw(0, 0.016f);
    int visible = 0;
    // Counts the line objects that are shown, not the size of the list, because an entry may exist
    // without being drawn.
    for (cocos2d::Node* line : w.msgs->m_ShowMsgLines[1]) visible += line->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 9);
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 12u);  // drawn ones are not counted
}

TEST(GameSceneMsgs, RemainingTimeTextsAreNeverFormats) {
    ShowMsgEntry entry;
    entry.running = true;
    // For a running entry this is the end time. At time 10000 there are 10500 ms left, which are
    // shown as 10 whole seconds, or as 00:00:10 for %D.
    entry.timeMs = 20500;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"还剩%d秒", "还剩10秒"},
        {"%d/%d", "10/10"},
        {"剩余%D", "剩余00:00:10"},
        {"%s%n%x", "%s%n%x"},
        {"plain", "plain"},
    };
    // Only %d and %D are replaced, and both occurrences in "%d/%d" are. Other percent sequences
    // come out unchanged, because the text is not passed on as a format string.
    for (const auto& c : cases) {
        entry.text = c.text;
        EXPECT_EQ(ShowMsgDisplayText(entry, 10000), c.shown) << c.text;
    }
    entry.text = "%d";
    // The end time 20500 lies before 30000. The difference of the unsigned times would wrap to a
    // huge number if it were not held at 0.
    EXPECT_EQ(ShowMsgDisplayText(entry, 30000), "0");  // past expiry: never negative
    entry.running = false;
    entry.timeMs = 5000;
    // While the entry waits, timeMs is a duration, so the current time of 99999 plays no part and
    // 5000 ms reads as 5.
    EXPECT_EQ(ShowMsgDisplayText(entry, 99999), "5");  // not yet started: its duration
}

TEST(GameSceneMsgs, MarqueeCrossesWidthAndLineInThirtySeconds) {
    MsgWorld w;
    w.msgs->AddShowMsg(1, 3, "走马灯", 0xFFFFFFFFu, 0xFF000000u, 2, 0, 0, 0, 0, 0);
    // 150 frames of 0.1 s make 15 s, half a pass, so x has moved 550 to the left, from 1000 to
    // 450. The very first frame already moves the line.
    for (int i = 0; i < 150; ++i) w.Draw(100, 0.1f);
    EXPECT_NEAR(w.Only().x, kW - (kW + kLineWidth) / 2, 0.05f);  // half way after 15 s
    int frames = 150;
    // Runs until x jumps back to the right edge. The bound of 400 frames ends the loop if that
    // does not happen, and the check on the frame count then fails.
    while (w.Only().x < kW - 1.0f && frames < 400) {
        w.Draw(100, 0.1f);
        ++frames;
    }
    // W + w travelled in 30 s: the line starts again from the right edge.
    EXPECT_GE(frames, 300);
    // 30 s are 300 frames of 0.1 s; one extra is allowed because the summed float steps may fall
    // just short of the full distance.
    EXPECT_LE(frames, 301);
    // The entry was added for two passes, 60000 ms, so after the first it is still there and back
    // at its starting x.
    EXPECT_FLOAT_EQ(w.Only().x, kW);
    ASSERT_EQ(w.msgs->m_Marquees.size(), 1u);
    const ZRScene_Game::Marquee& marquee = w.msgs->m_Marquees[0];
    ASSERT_NE(marquee.band, nullptr);
    EXPECT_TRUE(marquee.band->isVisible());
    EXPECT_FLOAT_EQ(marquee.band->getContentSize().width, kW);
    EXPECT_FLOAT_EQ(marquee.band->getPositionY(), kH - 30.0f);
    EXPECT_FLOAT_EQ(marquee.text->getPositionY(), kH - 14.0f);
}

TEST(GameSceneMsgs, MarqueeRowsAreLimitedAndUnique) {
    MsgWorld w;
    // Rows are 30 high, so a height of 90 leaves room for the rows at 0, 30 and 60.
    w.msgs->view = cocos2d::Size(kW, 90);  // three rows
    for (int y : {0, 30, 30, 60, 90}) Add(*w.msgs, -1, 3, 1, y);
    w.Draw(0, 0.016f);
    int running = 0;
    for (const ShowMsgEntry& entry : w.msgs->m_ShowMsgs) running += entry.running ? 1 : 0;
    EXPECT_EQ(running, 3);  // 0, 30, 60; the second 30 waits and 90 is past the limit
    EXPECT_EQ(w.msgs->m_Marquees.size(), 3u);
}

TEST(GameSceneMsgs, NoticeFadesAndStacksAboveTheCentre) {
    MsgWorld w;
    Add(*w.msgs, -1, 0, 0);
    // Starts the notice with a frame step of zero, so that the fade begins at exactly nothing and
    // the 15 frames below add up to 1.5 s.
    w.Draw(0, 0.0f);
    for (int i = 0; i < 15; ++i) w.Draw(100, 0.1f);
    // For type 0 the entry's x carries the fade and not a position: 1500 of 3000 ms gives 0.5. The
    // line object itself stays centred at kW / 2.
    EXPECT_NEAR(w.Only().x, 0.5f, 0.001f);
    cocos2d::Node* line = w.msgs->m_ShowMsgLines[0][0];
    EXPECT_FLOAT_EQ(line->getPositionX(), kW / 2);
    // The notice area starts at 300 - 200 = 100 from the top, and the line sits its own height of
    // 20 above that, at 80, which is 520 from the bottom.
    EXPECT_FLOAT_EQ(line->getPositionY(), kH - (kH / 2 - 200 - 20));
    // 1500 + 1600 = 3100 ms, beyond the notice's 3000.
    w.Draw(1600, 0.1f);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
}

TEST(GameSceneMsgs, LineThatCannotBeMadeExpiresNextFrame) {
    MsgWorld w;
    w.msgs->fail = true;
    Add(*w.msgs, -1, 1, 0);
    Add(*w.msgs, -1, 3, 1);
    w.Draw(0, 0.016f);
    // One millisecond is far short of the 3000 and 30000 ms the two entries asked for, so they
    // vanish because no line could be made and not because their time ran out.
    w.Draw(1, 0.016f);
    EXPECT_TRUE(w.msgs->m_ShowMsgs.empty());
}

TEST(GameSceneMsgs, LinksOpenOnlyOverHttp) {
    const struct {
        const char* url;
        const char* opened;
    } cases[] = {
        {"www.example.com/a", "http://www.example.com/a"},
        {"HTTPS://Example.com", "HTTPS://Example.com"},
        {"http://x.cn", "http://x.cn"},
        {"file:///etc/passwd", ""},
        {"javascript://alert(1)", ""},
        {"ftp://host/file", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowUrlTarget(c.url), c.opened) << c.url;
}

TEST(GameSceneMsgs, KeepAliveLatencyAboveTheCapIsReduced) {
    const struct {
        int64_t roundTrip;
        int64_t stored;
    } cases[] = {{1500, 400}, {1100, 1100}, {100, 100}};
    // A latency of 1100 is still stored unchanged, while 1500 is stored as 400. Each case gets a
    // fresh world so that no earlier latency carries over.
    for (const auto& c : cases) {
        GameWorld w;
        auto pong = Message(600001, 0, nullptr);
        // The first value of the reply is a time stamp in milliseconds. Setting it back by
        // roundTrip makes the reply look as if its request had left that long ago.
        pong->WriteInt64(QueryPerformanceCounter() / 1000 - c.roundTrip);  // microseconds
        pong->WriteInt64(0);
        // Writing has moved the message's position to the end; the handler must start reading at
        // the first value of the body.
        pong->SeekToBody();
        w.scene->OnKeepAlive(*pong);
        EXPECT_EQ(w.scene->m_nDelay.load(), c.stored) << c.roundTrip;
    }
}

TEST(GameSceneMsgs, KeepAliveValuesFromThePeerWrapWithoutOverflow) {
    GameWorld w;
    // These stamps lie at the ends of the signed range, where subtracting them from the current
    // time does not fit into an int64_t.
    for (int64_t stamp : {INT64_MIN, INT64_MAX, int64_t(-1)}) {
        auto pong = Message(600001, 0, nullptr);
        pong->WriteInt64(stamp);
        pong->WriteInt64(0);
        pong->SeekToBody();
        w.scene->OnKeepAlive(*pong);  // a signed overflow would stop the test under the sanitizer
    }
    auto sync = Message(600001, 0, nullptr);
    // With -1314 in the first value, the reply carries a server time in the second instead of a
    // stamp for measuring latency.
    sync->WriteInt64(-1314);
    sync->WriteInt64(INT64_MIN);
    sync->SeekToBody();
    w.scene->OnKeepAlive(*sync);
    // The base is the server's value less 64, calculated unsigned: INT64_MIN becomes 2^63, and
    // taking 64 from that is well defined.
    EXPECT_EQ(g_nServerTimeBase.load(), uint64_t(INT64_MIN) - 64u);
}

TEST(GameSceneMsgs, LogoutForgetsWhatTheCharacterLeftInTheServices) {
    ContainerWorld w;
    ZRProtection& services = *w.container;
    ASSERT_TRUE(services.m_chatLua.IsInsertPrivateTargetName("演示玩家"));
    services.m_skill.m_bQueuedCastFlag = true;
    services.m_skill.m_mapLastCast[31] = 5;
    services.m_settingsF12.autoSkills.push_back(AutoSkillEntry{});
    services.m_storage.m_strPassword = "secret";
    services.m_storage.m_strPendingPassword = "typed";
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    services.m_task.SetTaskInterval(300);
    // Proves that the timer really runs before the logout, so that the later check for its absence
    // means something.
    ASSERT_TRUE(scheduler->isScheduled("ZRTask::OnTimer", &services.m_task));

    zrtest::TempDir dir{"zr-logout"};
    auto* fu = cocos2d::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the old writable path is kept and put
    // back once the files have been checked.
    const std::string previousWritable = fu->getWritablePath();
    fu->setWritablePath(dir.path());
    const std::string player = "role_logout", server = "server_logout";
    w.values.BindFileNames(&player, &server);
    // The PlayerFile origin decides which file the value goes to: it is looked for in
    // role_logout.vs, the file named after the player.
    w.values.SetInt("CXX-测试-退出保存", 7, static_cast<int32_t>(ValueOrigin::PlayerFile));

    EXPECT_EQ(w.scene->AppLogoutEx(true), 0);
    // The option files are saved by the logout itself.
    EXPECT_TRUE(dir.exists("role_logout.vs"));
    EXPECT_NE(dir.read("role_logout.vs").find("CXX-测试-退出保存"), std::string::npos);
    EXPECT_TRUE(dir.exists("server_logout.vs"));
    // Unbinds the names while the two local strings still exist and before the writable path goes
    // back, so the second logout below does not work with this test's file names.
    w.values.BindFileNames(nullptr, nullptr);
    fu->setWritablePath(previousWritable);
    EXPECT_TRUE(services.m_chatLua.m_mapTargets.empty());
    EXPECT_FALSE(services.m_skill.m_bQueuedCastFlag);
    EXPECT_TRUE(services.m_skill.m_mapLastCast.empty());
    EXPECT_TRUE(services.m_settingsF12.autoSkills.empty());
    EXPECT_TRUE(services.m_storage.m_strPassword.empty());
    EXPECT_TRUE(services.m_storage.m_strPendingPassword.empty());
    EXPECT_FALSE(scheduler->isScheduled("ZRTask::OnTimer", &services.m_task));
    // A second logout after the first has ended runs again.
    ASSERT_TRUE(services.m_chatLua.IsInsertPrivateTargetName("演示玩家"));
    EXPECT_EQ(w.scene->AppLogoutEx(true), 0);
    EXPECT_TRUE(services.m_chatLua.m_mapTargets.empty());
    // Drops the director together with its scheduler, so that timers do not reach into later
    // tests.
    cocos2d::Director::destroyInstance();
}

// The keep-alive reply arrives on the connection's receive thread while the
// frame reads the clock bases and the latency: run under ThreadSanitizer,
// this shows the shared values are race-free.
TEST(GameSceneMsgs, KeepAliveRepliesOnTheReceiveThreadWhileFramesRead) {
    GameWorld w;
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        // Even rounds send a server time and odd rounds a latency stamp, so both kinds of shared
        // value are written while the main thread reads. The last even round is 1998.
        for (int i = 0; i < 2000; ++i) {
            CBaseMessage reply(600001);
            if (i % 2 == 0) {
                reply.WriteInt64(-1314);
                reply.WriteInt64(10064 + i);
            } else {
                reply.WriteInt64(QueryPerformanceCounter() / 1000 - 1500);
                reply.WriteInt64(0);
            }
            const std::vector<uint8_t> bytes(reply.GetData(), reply.GetData() + reply.GetLength());
            // Takes the way a received packet takes, through Enqueue on the receiving thread,
            // instead of calling OnKeepAlive directly.
            w.scene->Enqueue(bytes.data(), int32_t(bytes.size()), 0);
        }
        done.store(true);
    });
    uint64_t reads = 0;
    while (!done.load()) {
        // Adding the loaded values up gives the reads a use. The sum is unsigned, so it may wrap
        // freely.
        reads += g_nServerTimeBase.load() + g_nLocalTimeBase.load() + uint64_t(w.scene->m_nDelay.load());
        std::this_thread::yield();
    }
    // After the join the receiver's writes are complete, so the final values can be checked
    // exactly.
    receiver.join();
    (void)reads;
    // Nothing was queued: keep-alive replies are answered where they arrive.
    EXPECT_EQ(w.scene->GetQueuedCount(), 0u);
    // The last server time sent was 10064 + 1998 = 12062, and less 64 that is 11998.
    EXPECT_EQ(g_nServerTimeBase.load(), uint64_t(10064 + 1998 - 64));
    EXPECT_EQ(w.scene->m_nDelay.load(), 400);
}

// Found-item notices take a new slot each (id -1): a second one stands as its
// own line of area 1 with its own 3000 ms, and the first keeps its time.
TEST(GameSceneMsgs, SecondFoundNoticeIsItsOwnLine) {
    MsgWorld w;
    w.msgs->ShowFoundNotice("木剑 被发现");
    // The notice is drawn first at T + 1000, counting from the starting time T, and therefore ends
    // at T + 4000.
    w.Draw(1000, 1.0f);
    const uint32_t firstEnds = w.msgs->m_ShowMsgs.front().timeMs;
    w.msgs->ShowFoundNotice("铁戒指 被发现");
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 2u);
    // The second notice has not been drawn, so timeMs is still its plain duration. After the 16 ms
    // frame below it becomes an end time, T + 4016.
    EXPECT_EQ(w.msgs->m_ShowMsgs.back().timeMs, uint32_t(ZRScene_Game::kNoticeMs));
    w.Draw(16, 0.016f);
    EXPECT_EQ(w.msgs->m_ShowMsgs.front().timeMs, firstEnds);
    EXPECT_EQ(w.msgs->m_ShowMsgs.back().timeMs, w.Now() + uint32_t(ZRScene_Game::kNoticeMs));
    EXPECT_EQ(w.msgs->m_ShowMsgLines[1].size(), 2u);
    // The first goes when its own time is up, the second stays.
    w.Draw(3000 - 16, 0.016f);
    // The clock now stands exactly at the first notice's end, T + 4000, and the entry is still
    // there: it goes only once the time is past its end.
    EXPECT_EQ(w.msgs->m_ShowMsgs.size(), 2u);
    // At T + 4016 the first notice is past its end, while the second has just reached its own and
    // therefore stays for this frame.
    w.Draw(16, 0.016f);
    ASSERT_EQ(w.msgs->m_ShowMsgs.size(), 1u);
    EXPECT_NE(w.msgs->m_ShowMsgs.front().text.find("铁戒指"), std::string::npos);
}

// Areas 1 and 5-8 grow upwards from the lower edges of the main screen's
// system-message lists (area 8 from the right edge of "List_SysMsg4"), each
// by its Setup.json ui_main line step; a missing list leaves a fixed place.
TEST(GameSceneMsgs, AreasFollowTheMainScreensMessageLists) {
    struct OffsetHost : MainScreenHostFake {
        // Registers itself as the main screen's host for as long as it lives. Being declared first
        // in the test, it is destroyed last, after the world that asks it for the offset.
        OffsetHost() { SetMainScreenHost(this); }
        ~OffsetHost() override { SetMainScreenHost(nullptr); }
        float GetScreenTopOffset() override { return 4.0f; }
    } host;
    ZRSettings settings;
    // Four different steps, so that an area using the wrong setting shows up in the table below.
    settings.m_setupJson.ui_main.dy_left_top = 11;
    settings.m_setupJson.ui_main.dy_left_bottom = 13;
    settings.m_setupJson.ui_main.dy_center = 17;
    settings.m_setupJson.ui_main.dy_right_top = 19;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    // These lists have to be on the screen before the module is made, because the module's list
    // fields are checked right after its creation.
    zrtest::AddMainChild(screen, fairygui::UIObjectKind::LIST, "List_SysMsg3");
    zrtest::AddMainChild(screen, fairygui::UIObjectKind::LIST, "List_SysMsg4");
    zrtest::AddMainChild(screen, fairygui::UIObjectKind::LIST, "List_SysMsgCenter");
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    const struct {
        fairygui::GObject* list;
        float x, y, w, h;
    } lists[] = {{main->m_uiSysMsg1, 10, 40, 200, 60},
                 {main->m_uiSysMsgCenter, 12, 300, 220, 80},
                 {main->m_uiSysMsg2, 400, 200, 300, 50},
                 {main->m_uiSysMsg3, 700, 30, 150, 90},
                 {main->m_uiSysMsg4, 720, 140, 160, 70}};
    for (const auto& l : lists) {
        ASSERT_NE(l.list, nullptr);
        l.list->setPosition(l.x, l.y);
        l.list->setSize(l.w, l.h);
    }
    MsgWorld w;
    w.engine->m_pSettings = &settings;
    w.msgs->m_pUIMainModule = main;
    // The world's constructor laid the areas out without settings or main module, so the layout
    // has to run again now that both are set.
    w.msgs->LayoutShowMsgAreas();
    const struct {
        int area;
        float x, y, step;
    } rows[] = {{1, 10, 104, -11}, {5, 12, 384, -17}, {6, 400, 254, -13}, {7, 700, 124, -19}, {8, 880, 214, -19}};
    for (const auto& r : rows) {
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[r.area].x, r.x) << r.area;
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[r.area].y, r.y) << r.area;
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[r.area].step, r.step) << r.area;
    }
    // The newest line of area 5 sits one step above the list's lower edge.
    Add(*w.msgs, -1, 5, 3000);
    w.Draw(0, 0.0f);
    ASSERT_EQ(w.msgs->m_ShowMsgLines[5].size(), 1u);
    // One step above the edge is 384 - 17 = 367, which is rounded down to the even 366.
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgLines[5][0]->getPositionY(), kH - 366.0f);
    // Without the optional lists areas 5, 7 and 8 keep their fixed places.
    main->m_uiSysMsg3 = main->m_uiSysMsg4 = main->m_uiSysMsgCenter = nullptr;
    w.msgs->LayoutShowMsgAreas();
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[5].y, 4.0f);
    // At its fixed place area 5 starts at the top offset and its step is positive, so the lines
    // grow downwards instead of up.
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[5].step, 17.0f);
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[7].x, kW + 10);
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[8].x, kW + 10);
    EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[8].y, 0.0f);
    // The module is released below while the world still lives, so the world's pointer to it has
    // to be cleared first.
    w.msgs->m_pUIMainModule = nullptr;
    w.engine->m_pSettings = nullptr;
    main->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // Holds only if the release above was the last reference: the module must really be gone, and
    // its instance pointer with it.
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
}

// The screen's top offset (the caption of a frameless window) lowers the
// areas at the top; the centre notice stays put. The marquee rows start below
// Setup.json's ui_main "dy_top_blank" plus that caption when the window may
// also be resized (any resolution but the fixed index 0).
TEST(GameSceneMsgs, TopOffsetLowersTheTopAreasAndTheMarquee) {
    struct OffsetHost : MainScreenHostFake {
        OffsetHost() { SetMainScreenHost(this); }
        ~OffsetHost() override { SetMainScreenHost(nullptr); }
        float GetScreenTopOffset() override { return 24.0f; }
    } host;
    const struct {
        int32_t resolution, blank;
        float textY, bandY;
    } rows[] = {
        {4, 0, kH - 38.0f, 546.0f},
        {4, 6, kH - 44.0f, 540.0f},
        {0, 0, kH - 14.0f, 570.0f},
        {0, 6, kH - 20.0f, 564.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.resolution << " " << row.blank);
        ZRSettings settings;
        settings.m_launchParams.resolutionIndex = row.resolution;
        settings.m_setupJson.ui_main.dy_top_blank = row.blank;
        MsgWorld w;
        w.engine->m_pSettings = &settings;
        // The settings were attached after the world had laid out its areas, so the layout is
        // repeated to bring them in.
        w.msgs->LayoutShowMsgAreas();
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[2].y, 24.0f);
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgPos[0].y, kH / 2 - 200);
        Add(*w.msgs, -1, 1, 3000);
        w.msgs->AddShowMsg(2, 3, "走马灯", 0xFFFFFFFFu, 0xFF000000u, 2, 0, 0, 0, 0, 0);
        w.Draw(0, 0.0f);
        // Area 1: one line step below the offset, rounded down to even pixels.
        ASSERT_EQ(w.msgs->m_ShowMsgLines[1].size(), 1u);
        EXPECT_FLOAT_EQ(w.msgs->m_ShowMsgLines[1][0]->getPositionY(), kH - 44.0f);
        ASSERT_EQ(w.msgs->m_Marquees.size(), 1u);
        EXPECT_FLOAT_EQ(w.msgs->m_Marquees[0].text->getPositionY(), row.textY);
        EXPECT_FLOAT_EQ(w.msgs->m_Marquees[0].band->getPositionY(), row.bandY);
        w.engine->m_pSettings = nullptr;
    }
}
