// Scrolling components from the demo package, driven by real SDL events on an
// offscreen view: drags, wheels, bar clicks, paging, pulls, nested panes,
// programmatic scrolling and the pixels of a scrolled view. Time comes from a
// manual clock, one 60 Hz frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoScroll.h"
#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GRoot.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

constexpr int kWinH = 240;

class ScrollTest : public DemoStage {
protected:
    ScrollTest() : DemoStage("scroll-pane") {}


    // The demo component `name` on the root at (x, y), bounds computed.
    GComponent* show(const char* name, float x = 20, float y = 20) {
        auto* com = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", name));
        EXPECT_NE(com, nullptr) << name;
        if (com == nullptr) return nullptr;
        com->setPosition(x, y);
        root->addChild(com);
        com->ensureBoundsCorrect();
        frames(1);
        return com;
    }
    void frames(int n) { clock.stepDirector(n); }
    // A drag in steps of `stepMs` between moves; released after `holdMs`.
    void drag(Vec2 from, const std::vector<Vec2>& path, int stepMs = 16, int holdMs = 0) {
        input.press(static_cast<int>(from.x), static_cast<int>(from.y));
        for (const Vec2& p : path) {
            clock.advanceMs(static_cast<uint64_t>(stepMs));
            input.move(static_cast<int>(p.x), static_cast<int>(p.y));
        }
        clock.advanceMs(static_cast<uint64_t>(holdMs));
        const Vec2 end = path.empty() ? from : path.back();
        input.release(static_cast<int>(end.x), static_cast<int>(end.y));
    }
    static float innerY(GComponent* com) { return com->getInnerContainer()->getPosition2().y; }
    static float innerX(GComponent* com) { return com->getInnerContainer()->getPosition2().x; }

};

}  // namespace

TEST_F(ScrollTest, SettingsSizesAndStepsFromThePackage) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->getVtScrollBar(), nullptr);
    EXPECT_EQ(pane->getHzScrollBar(), nullptr);
    EXPECT_EQ(pane->getScrollType(), ScrollType::VERTICAL);
    EXPECT_TRUE(pane->isTouchEffect());
    EXPECT_TRUE(pane->isBouncebackEffect());
    EXPECT_TRUE(pane->getMaskContainer()->isClippingEnabled());
    // The 12-wide bar takes its room beside the view.
    EXPECT_EQ(pane->getViewSize(), cocos2d::Size(188, 150));
    EXPECT_EQ(com->getViewWidth(), 188);
    EXPECT_EQ(pane->getContentSize(), cocos2d::Size(180, 490));
    EXPECT_EQ(pane->getOverlapSize(), cocos2d::Size(0, 340));
    EXPECT_EQ(pane->getFUIInnerContainerPosY(), 0);
    EXPECT_EQ(pane->getVtScrollBar()->getMinSize(), 24);  // the two arrows
    // Grip: floor(150 / 490 x 126) high.
    EXPECT_EQ(pane->getVtScrollBar()->getGrip()->getHeight(), 38);
    EXPECT_TRUE(pane->getVtScrollBar()->getGrip()->isVisible());

    struct StepCase {
        float set, step, wheel;
    };
    for (const StepCase& c : {StepCase{10, 10, 20}, StepCase{0, 25, 50}, StepCase{40, 40, 80}}) {
        pane->setScrollStep(c.set);
        EXPECT_EQ(pane->getScrollStep(), c.step) << c.set;
        EXPECT_EQ(pane->getMouseWheelStep(), c.wheel) << c.set;
    }
    // setViewHeight/Width count the bar beside the view.
    com->setViewWidth(100);
    EXPECT_EQ(com->getWidth(), 112);
    EXPECT_EQ(pane->getViewSize().width, 100);
    // Overlaps are whole pixels, rounded up; views are never below 1.
    pane->setContentSize(180, 300.4f);
    EXPECT_EQ(pane->getOverlapSize().height, 151);
    pane->setPosY(1000);
    frames(1);
    EXPECT_EQ(pane->getPosY(), 151);
    com->setSize(5, 5);
    EXPECT_EQ(pane->getViewSize(), cocos2d::Size(1, 5));
    EXPECT_EQ(pane->getPageSize(), cocos2d::Size(1, 5));
}

TEST_F(ScrollTest, WrongBarHeaderAndFooterResourcesAreLoggedAndLeftOut) {
    zrtest::LogCapture log;
    GComponent* com = show("BadScroll");
    ScrollPane* pane = com->getScrollPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getVtScrollBar(), nullptr);
    EXPECT_EQ(pane->getHzScrollBar(), nullptr);
    EXPECT_EQ(pane->getHeader(), nullptr);
    EXPECT_EQ(pane->getFooter(), nullptr);
    const char* prefix = "fairygui::ScrollPane::setup : FairyGUI: ";
    for (const std::string& line : {std::string("cannot create scrollbar from ui://demo0001img1"),
                                    std::string("cannot create scrollbar from ui://demo0001img2"),
                                    std::string("cannot create scrollPane header from ui://demo0001img1"),
                                    std::string("cannot create scrollPane footer from ui://demo0001img2")}) {
        EXPECT_EQ(log.count(prefix + line), 1u) << line;
    }
    // Without bars the view is the whole component.
    EXPECT_EQ(pane->getViewSize(), cocos2d::Size(100, 100));
}

TEST_F(ScrollTest, BarsWithoutResourceOrDefaultAreLoggedAndLeftOut) {
    zrtest::LogCapture log;
    fuipack::Strings strings;
    fuipack::ScrollSetup setup;
    setup.scrollType = 2;
    setup.barDisplay = 1;
    fuipack::Bytes b = fuipack::scrollBlock(strings, setup);
    std::vector<char> bytes(b.v.begin(), b.v.end());
    ByteBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), false);
    GComponent* com = GComponent::create();
    com->setSize(100, 100);
    root->addChild(com);
    com->createScrollPane(&buffer);
    ScrollPane* pane = com->getScrollPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getVtScrollBar(), nullptr);
    EXPECT_EQ(pane->getHzScrollBar(), nullptr);
    EXPECT_EQ(log.count("fairygui::ScrollPane::setup : FairyGUI: cannot create scrollbar from "), 2u);
    EXPECT_EQ(pane->getViewSize(), cocos2d::Size(100, 100));
}

TEST_F(ScrollTest, ContentThatFitsIgnoresPositions) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    // Leave two items, 80 high together, in the 150-high view.
    while (com->numChildren() > 2) com->removeChildAt(2);
    com->getChildAt(1)->setHeight(30);
    com->ensureBoundsCorrect();
    EXPECT_EQ(pane->getContentSize().height, 80);
    EXPECT_EQ(pane->getOverlapSize().height, 0);
    pane->setPosY(50);
    frames(2);
    EXPECT_EQ(pane->getPosY(), 0);
    EXPECT_EQ(innerY(com), 0);
    EXPECT_EQ(pane->getPercY(), 0);
    EXPECT_TRUE(pane->isBottomMost());
    EXPECT_FALSE(pane->getVtScrollBar()->getGrip()->isVisible());  // share 1
}

TEST_F(ScrollTest, AnimatedThenImmediateChangeInOneFrameJumps) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    int scrolls = 0;
    com->addEventListener(UIEventType::Scroll, [&](EventContext*) { ++scrolls; });

    pane->setPosY(200, true);
    pane->setPosY(300, false);
    EXPECT_EQ(innerY(com), 0);  // applied on the next frame, once
    frames(1);
    EXPECT_EQ(innerY(com), -300);
    EXPECT_EQ(pane->getTweening(), 0);
    EXPECT_EQ(scrolls, 1);

    // Alone, an animated change tweens for 0.5 s, cubic out.
    pane->setPosY(100, true);
    frames(1);
    EXPECT_EQ(pane->getTweening(), 1);
    frames(15);  // 0.25 s in: 300 - 200 x 0.875
    EXPECT_NEAR(innerY(com), -125, 1.5);
    frames(16);
    EXPECT_EQ(innerY(com), -100);
    EXPECT_EQ(pane->getTweening(), 0);
    EXPECT_FLOAT_EQ(pane->getVtScrollBar()->getScrollPerc(), 100.0f / 340.0f);
}

TEST_F(ScrollTest, WheelStepsAndDirections) {
    GComponent* both = show("BadScroll", 230, 20);
    both->getScrollPane()->setContentSize(300, 300);
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    struct WheelCase {
        GComponent* target;
        int x, y;           // SDL wheel
        float start, expected;
        bool pageMode;
    };
    const WheelCase cases[] = {
        {com, 0, -1, 0, 50, false},     // towards the user: on by the wheel step
        {com, 0, 1, 100, 50, false},    // away: back
        {com, -1, 0, 100, 50, false},   // a delta of 0 also goes back
        {com, 0, -1, 0, 150, true},     // page mode: a page
        {both, 0, -1, 0, 50, false},    // both ways: vertically
    };
    for (const WheelCase& c : cases) {
        ScrollPane* p = c.target->getScrollPane();
        p->setPageMode(c.pageMode);
        p->setPosY(c.start);
        frames(1);
        input.move(static_cast<int>(c.target->getX()) + 50, 60);
        input.wheel(c.x, c.y);
        frames(1);
        EXPECT_EQ(p->getPosY(), c.expected) << c.x << "," << c.y << " from " << c.start;
        EXPECT_EQ(p->getPosX(), 0);
        p->setPageMode(false);
    }
    EXPECT_EQ(innerY(com), -150);
    // A disabled wheel does nothing.
    pane->setMouseWheelEnabled(false);
    input.move(100, 60);
    input.wheel(0, -1);
    frames(1);
    EXPECT_EQ(pane->getPosY(), 150);
}

TEST_F(ScrollTest, DragStartsAtEightPixels) {
    GComponent* com = show("Scroll");
    struct DragCase {
        int distance;
        float expected;
    };
    for (const DragCase& c : {DragCase{7, 0}, DragCase{8, -8}, DragCase{40, -40}}) {
        com->getScrollPane()->setPosY(0);
        frames(60);
        int scrolls = 0;
        com->addEventListener(UIEventType::Scroll, [&](EventContext*) { ++scrolls; }, EventTag(&scrolls));
        input.press(100, 100);
        clock.advanceMs(16);
        input.move(100, 100 - c.distance);
        EXPECT_EQ(innerY(com), c.expected) << c.distance;
        EXPECT_EQ(scrolls, c.expected == 0 ? 0 : 1) << c.distance;
        EXPECT_EQ(ScrollPane::getDraggingPane(), c.expected == 0 ? nullptr : com->getScrollPane());
        clock.advanceMs(1000);
        input.release(100, 100 - c.distance);
        EXPECT_EQ(ScrollPane::getDraggingPane(), nullptr);
        com->removeEventListener(UIEventType::Scroll, EventTag(&scrolls));
        frames(60);
    }
}

TEST_F(ScrollTest, NestedPanesNeverScrollTogether) {
    GComponent* outer = show("Nested");
    auto* inner = dynamic_cast<GComponent*>(outer->getChild("pages"));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner->getScrollPane(), nullptr);
    struct NestedCase {
        const char* what;
        std::vector<Vec2> path;
        float innerX, outerY;
    };
    // Pressed at (70, 70): inside "pages" (20..120).
    const NestedCase cases[] = {
        {"horizontal", {{50, 72}}, -20, 0},
        {"vertical", {{72, 50}}, 0, -20},
        // Both below 8 first; then the larger distance decides.
        {"mostly vertical", {{72, 65}, {80, 58}}, 0, -12},
        {"mostly horizontal", {{72, 65}, {58, 60}}, -12, 0},
    };
    for (const NestedCase& c : cases) {
        inner->getScrollPane()->setPosX(0);
        outer->getScrollPane()->setPosY(0);
        frames(2);
        input.press(70, 70);
        for (const Vec2& p : c.path) {
            clock.advanceMs(16);
            input.move(static_cast<int>(p.x), static_cast<int>(p.y));
        }
        EXPECT_EQ(innerX(inner), c.innerX) << c.what;
        EXPECT_EQ(innerY(outer), c.outerY) << c.what;
        clock.advanceMs(1000);
        input.release(static_cast<int>(c.path.back().x), static_cast<int>(c.path.back().y));
        EXPECT_EQ(ScrollPane::getGestureFlag(), 0);
        frames(60);
    }
}

TEST_F(ScrollTest, PagingFlipsBeyondThirtyPercent) {
    GComponent* com = show("Pages");
    ScrollPane* pane = com->getScrollPane();
    ASSERT_TRUE(pane->isPageMode());
    struct PageCase {
        int startPage, dx;
        float expected;
    };
    const PageCase cases[] = {
        {0, -31, -100}, {0, -29, 0},     // towards page 1
        {1, 31, 0},     {1, 29, -100},   // back towards page 0
    };
    for (const PageCase& c : cases) {
        pane->setPageX(c.startPage);
        frames(2);
        ASSERT_EQ(innerX(com), -100.0f * c.startPage);
        // A slow release: the finger rests half a second before it lifts.
        drag({60, 60}, {{60.0f + c.dx, 60}}, 16, 500);
        frames(30);
        EXPECT_EQ(innerX(com), c.expected) << c.startPage << " by " << c.dx;
        EXPECT_EQ(pane->getPageX(), static_cast<int>(-c.expected / 100)) << c.startPage << " by " << c.dx;
    }
}

TEST_F(ScrollTest, PullPastTheTopMovesHalfAndSpringsBack) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    std::vector<std::string> events;
    com->addEventListener(UIEventType::PullDownRelease, [&](EventContext*) { events.push_back("down"); });
    com->addEventListener(UIEventType::PullUpRelease, [&](EventContext*) { events.push_back("up"); });
    com->addEventListener(UIEventType::ScrollEnd, [&](EventContext*) { events.push_back("end"); });

    input.press(100, 60);
    clock.advanceMs(16);
    input.move(100, 120);
    EXPECT_EQ(innerY(com), 30);  // 60 px pulled: half of it
    EXPECT_EQ(pane->getPosY(), 0);
    clock.advanceMs(16);
    input.release(100, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_EQ(pane->getTweening(), 2);
    frames(10);
    EXPECT_GT(innerY(com), 0);
    frames(9);  // 0.3 s after the release
    EXPECT_EQ(innerY(com), 0);
    EXPECT_EQ(pane->getTweening(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "end"}));

    // Past the bottom the other way round; the pull never exceeds half the view.
    events.clear();
    pane->setPosY(340);
    frames(2);
    input.press(100, 160);
    clock.advanceMs(16);
    input.move(100, 0);
    EXPECT_EQ(innerY(com), -340 - 75);
    clock.advanceMs(16);
    input.release(100, 0);
    frames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "end"}));
    EXPECT_EQ(innerY(com), -340);

    // Pulling 200 px past the top stops at half the 150-high view.
    pane->setPosY(0);
    frames(2);
    input.press(100, 30);
    clock.advanceMs(16);
    input.move(100, 230);
    EXPECT_EQ(innerY(com), 75);
    clock.advanceMs(16);
    input.release(100, 230);
    frames(20);
    EXPECT_EQ(innerY(com), 0);
}

TEST_F(ScrollTest, FlingCoastsUnlessTheRateIsUnusable) {
    enum Outcome { Stays, Coasts, BouncesAtTheEnd };
    struct FlingCase {
        float rate;
        int stepPx;  // per 16 ms move, 6 moves up
        Outcome outcome;
    };
    const FlingCase cases[] = {
        {0.967f, 20, Coasts},           // above 500 px/s
        {0.967f, 40, BouncesAtTheEnd},  // coasts past the end and comes back to it
        {1.5f, 20, Stays},              // a rate without a usable logarithm: no coasting
        {0.0f, 20, Stays},
        {0.967f, 5, Stays},             // 300 px/s at most
    };
    for (const FlingCase& c : cases) {
        GComponent* com = show("Scroll");
        ScrollPane* pane = com->getScrollPane();
        pane->setDecelerationRate(c.rate);
        std::vector<Vec2> path;
        for (int i = 1; i <= 6; ++i) path.push_back({100, 160.0f - c.stepPx * i});
        drag({100, 160}, path, 16, 0);  // released at once
        const float released = innerY(com);
        EXPECT_EQ(released, -6.0f * c.stepPx) << c.rate << " " << c.stepPx;
        frames(150);
        switch (c.outcome) {
            case Stays:
                EXPECT_EQ(innerY(com), released) << c.rate << " " << c.stepPx;
                break;
            case Coasts:
                EXPECT_LT(innerY(com), released - 50) << c.rate << " " << c.stepPx;
                EXPECT_GT(innerY(com), -340) << c.rate << " " << c.stepPx;
                break;
            case BouncesAtTheEnd:
                EXPECT_EQ(innerY(com), -340) << c.rate << " " << c.stepPx;
                break;
        }
        EXPECT_EQ(pane->getPosY(), -innerY(com)) << c.rate;
        EXPECT_EQ(pane->getTweening(), 0);
        root->removeChild(com);
    }
}

TEST_F(ScrollTest, CancelDraggingStopsTouchesForGood) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    pane->cancelDragging();
    EXPECT_FALSE(pane->isTouchAllowed());
    drag({100, 150}, {{100, 120}, {100, 90}}, 16, 300);
    frames(30);
    EXPECT_EQ(innerY(com), 0);
    input.move(100, 60);
    input.wheel(0, -1);
    frames(1);
    EXPECT_EQ(innerY(com), -50);
    pane->setPosY(120);
    frames(1);
    EXPECT_EQ(innerY(com), -120);
    drag({100, 150}, {{100, 120}, {100, 90}}, 16, 300);
    frames(30);
    EXPECT_EQ(innerY(com), -120);
}

TEST_F(ScrollTest, ScrollBarGripArrowsAndBar) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    GScrollBar* bar = pane->getVtScrollBar();
    // 150 of 300 visible: the grip takes half the 126-high bar.
    pane->setContentSize(180, 300);
    EXPECT_EQ(pane->getOverlapSize().height, 150);
    EXPECT_EQ(bar->getGrip()->getHeight(), 63);
    EXPECT_EQ(bar->getGrip()->getY(), 12);
    // The bar sits at x 188..200 of the component, i.e. 208..220 in the window.
    struct BarCase {
        const char* what;
        int x, y;
        float start, expected;
    };
    const BarCase cases[] = {
        {"arrow2", 214, 164, 0, 25},
        {"arrow1", 214, 26, 50, 25},
        {"bar below the grip", 214, 150, 0, 100},   // 4 steps
        {"bar above the grip", 214, 40, 140, 40},
    };
    for (const BarCase& c : cases) {
        pane->setPosY(c.start);
        frames(1);
        clock.advanceMs(1000);
        input.click(c.x, c.y);
        frames(1);
        EXPECT_EQ(pane->getPosY(), c.expected) << c.what;
    }
    // Dragging the grip: 21 px of the 63 free pixels is a third of the way.
    pane->setPosY(0);
    frames(1);
    EXPECT_EQ(bar->getGrip()->getY(), 12);
    clock.advanceMs(1000);
    input.press(214, 50);
    EXPECT_TRUE(bar->isGripDragging());
    clock.advanceMs(16);
    input.move(214, 71);
    frames(1);
    EXPECT_EQ(pane->getPosY(), 50);
    EXPECT_EQ(innerY(com), -50);
    EXPECT_EQ(bar->getGrip()->getY(), 33);
    input.release(214, 71);
    EXPECT_FALSE(bar->isGripDragging());
    // The content never moved with the grip's drag.
    EXPECT_EQ(ScrollPane::getDraggingPane(), nullptr);

    // Share 1 hides the grip; 0.5 of a 100-high bar makes it 50 high.
    bar->getBar()->setHeight(100);
    bar->setDisplayPerc(0.5f);
    EXPECT_EQ(bar->getGrip()->getHeight(), 50);
    EXPECT_TRUE(bar->getGrip()->isVisible());
    bar->setDisplayPerc(1);
    EXPECT_FALSE(bar->getGrip()->isVisible());
}

// A script may point a bar at a pane of its own; once that pane is gone the
// bar's arrows scroll nothing (it kept only the pane's address).
TEST_F(ScrollTest, ABarWhosePaneIsGoneScrollsNothing) {
    GComponent* com = show("Scroll");
    GScrollBar* bar = com->getScrollPane()->getVtScrollBar();
    GComponent* other = GComponent::create();
    ScrollPane* pane = ScrollPane::createForScript(other);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(ScrollPane::isLive(pane));
    EXPECT_EQ(ScrollPane::createForScript(nullptr), nullptr);
    auto* bare = new GComponent();
    EXPECT_EQ(ScrollPane::createForScript(bare), nullptr) << "no display node yet";
    bare->release();
    bar->setScrollPane(pane, true);
    pane->release();
    EXPECT_FALSE(ScrollPane::isLive(pane));
    input.press(214, 164);  // arrow2
    input.release(214, 164);
    frames(1);
    EXPECT_EQ(com->getScrollPane()->getPosY(), 0);
    // Back on its own pane the arrow scrolls again.
    bar->setScrollPane(com->getScrollPane(), true);
    input.press(214, 164);
    input.release(214, 164);
    frames(1);
    EXPECT_EQ(com->getScrollPane()->getPosY(), 25);
}

TEST_F(ScrollTest, ScrollToViewAndChildrenInView) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    pane->scrollToView(com->getChild("item7"));  // 350..390 below the view: its bottom side shows it
    EXPECT_EQ(pane->getPosY(), 280);
    EXPECT_EQ(innerY(com), -280);
    pane->setPosY(100);
    frames(1);
    struct InView {
        const char* name;
        bool expected;
    };
    for (const InView& c : {InView{"item1", false}, InView{"item2", true}, InView{"item4", true}, InView{"item5", false}})
        EXPECT_EQ(com->isChildInView(com->getChild(c.name)), c.expected) << c.name;
    EXPECT_EQ(com->getFirstChildInView(), 2);

    GComponent* both = show("BadScroll", 230, 20);
    ScrollPane* p2 = both->getScrollPane();
    p2->setContentSize(400, 400);
    p2->scrollToView(Rect(150, 0, 150, 10));  // wider than the view: its left edge
    EXPECT_EQ(p2->getPosX(), 150);
    EXPECT_EQ(p2->getPosY(), 0);
    p2->setPageMode(true);
    p2->scrollToView(Rect(250, 330, 10, 10));
    EXPECT_EQ(p2->getPosX(), 200);
    EXPECT_EQ(p2->getPosY(), 300);
}

TEST_F(ScrollTest, ContentResizedWhileScrolling) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    // Resting at the bottom: the bottom is kept.
    pane->scrollBottom();
    frames(1);
    EXPECT_EQ(innerY(com), -340);
    pane->resizeContentWhileScrolling(0, 60, 0, 0);
    EXPECT_EQ(pane->getOverlapSize().height, 400);
    EXPECT_EQ(pane->getPosY(), 400);
    EXPECT_EQ(innerY(com), -400);
    EXPECT_TRUE(pane->isBottomMost());
    // Resting elsewhere: nothing moves.
    pane->setPosY(100);
    frames(1);
    pane->resizeContentWhileScrolling(0, 60, 0, 0);
    EXPECT_EQ(innerY(com), -100);
    EXPECT_EQ(pane->getPosY(), 100);
    // On the way to the bottom: the go-to tween follows the new bottom.
    pane->setPosY(460, true);
    frames(6);
    ASSERT_EQ(pane->getTweening(), 1);
    pane->resizeContentWhileScrolling(0, 40, 0, 0);
    frames(40);
    EXPECT_EQ(innerY(com), -500);
    EXPECT_EQ(pane->getPosY(), 500);
    // Under the finger: content inserted above shifts the drag's origin too.
    pane->setPosY(100);
    frames(1);
    input.press(100, 150);
    clock.advanceMs(16);
    input.move(100, 130);
    EXPECT_EQ(innerY(com), -120);
    pane->resizeContentWhileScrolling(0, 30, 0, 30);
    EXPECT_EQ(innerY(com), -150);
    EXPECT_EQ(pane->getPosY(), 150);
    clock.advanceMs(16);
    input.move(100, 120);
    EXPECT_EQ(innerY(com), -160);
    clock.advanceMs(1000);
    input.release(100, 120);
}

TEST_F(ScrollTest, ScrolledViewClipsAndShowsItemsAtTheirPlace) {
    GComponent* com = show("Scroll");
    com->getScrollPane()->setPosY(100);
    frames(1);
    const zrtest::PixelImage img = gl.renderNode(scene);
    auto at = [&](int x, int yDown) { return img.colourAt(x, kWinH - 1 - yDown); };
    auto colour = [](int k) {
        const fuipack::Rgba c = fuipack::scrollItemColour(k);
        return cocos2d::Color4B(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255);
    };
    // Item k's top is at 50 k - 100 inside the view, which starts at window y 20.
    for (int k : {2, 3, 4}) {
        const int top = 20 + 50 * k - 100;
        EXPECT_TRUE(zrtest::PixelImage::near(at(100, top + 5), colour(k))) << k;
        EXPECT_TRUE(zrtest::PixelImage::near(at(100, top + 44), cocos2d::Color4B(0, 0, 0, 255))) << k;  // the gap
    }
    // Item 1 lies above the view and item 5 below it: clipped away.
    EXPECT_EQ(img.countOf(colour(1)), 0u);
    EXPECT_EQ(img.countOf(colour(5)), 0u);
    const zrtest::PixelImage::Box box = img.boundingBoxOf(colour(4));
    EXPECT_EQ(box.height, 40);
    EXPECT_EQ(box.width, 180);
    // Item 2 starts right at the view's top: nothing of the items above the window's y 20.
    EXPECT_TRUE(zrtest::PixelImage::near(at(100, 19), cocos2d::Color4B(0, 0, 0, 255)));
    // The bar beside the view: arrows, the track, and the grip at
    // round(88 x 100 / 340) + 12 = 38 from the bar's top.
    struct BarPixel {
        int y;
        cocos2d::Color4B colour;
    };
    for (const BarPixel& b : {BarPixel{25, {255, 0, 0, 255}}, BarPixel{50, {64, 64, 64, 255}},
                              BarPixel{60, {255, 255, 255, 255}}, BarPixel{95, {255, 255, 255, 255}},
                              BarPixel{100, {64, 64, 64, 255}}, BarPixel{165, {255, 0, 0, 255}}})
        EXPECT_TRUE(zrtest::PixelImage::near(at(214, b.y), b.colour)) << b.y;
}

TEST_F(ScrollTest, AutoBarsShowOnHoverAndFadeOutAfterwards) {
    GComponent* com = show("AutoScroll");
    GScrollBar* bar = com->getScrollPane()->getVtScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(com->getScrollPane()->isScrollBarDisplayAuto());
    EXPECT_FALSE(bar->isVisible());
    input.move(100, 100);
    frames(1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getAlpha(), 1);
    input.move(300, 220);  // out of the component
    struct FadeStep {
        int frames;
        bool visible;
        float alphaLow, alphaHigh;
    };
    // 0.5 s waiting, then 0.5 s fading; at the end the bar hides at full alpha.
    for (const FadeStep& f : {FadeStep{20, true, 1, 1}, FadeStep{25, true, 0.1f, 0.9f}, FadeStep{20, false, 1, 1}}) {
        frames(f.frames);
        EXPECT_EQ(bar->isVisible(), f.visible) << f.frames;
        EXPECT_GE(bar->getAlpha(), f.alphaLow) << f.frames;
        EXPECT_LE(bar->getAlpha(), f.alphaHigh) << f.frames;
    }
}

TEST_F(ScrollTest, HeaderAndFooterLocks) {
    GComponent* com = show("Pull");
    ScrollPane* pane = com->getScrollPane();
    GComponent* header = pane->getHeader();
    GComponent* footer = pane->getFooter();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(header->getWidth(), 200);  // the view's width
    com->addEventListener(UIEventType::PullDownRelease, [&](EventContext*) { pane->lockHeader(20); });
    com->addEventListener(UIEventType::PullUpRelease, [&](EventContext*) { pane->lockFooter(30); });

    drag({100, 60}, {{100, 120}}, 16, 16);
    EXPECT_EQ(pane->getTweening(), 2);
    frames(20);
    EXPECT_EQ(innerY(com), 20);  // held open by the locked header
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->getHeight(), 20);
    pane->lockHeader(0);
    frames(20);
    EXPECT_EQ(innerY(com), 0);
    EXPECT_FALSE(header->isVisible());

    pane->setPosY(340);
    frames(2);
    drag({100, 160}, {{100, 60}}, 16, 16);
    frames(20);
    EXPECT_EQ(innerY(com), -370);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->getY(), 120);  // right below the content
    EXPECT_EQ(footer->getHeight(), 30);
}

TEST_F(ScrollTest, PageControllerFollowsAndDrivesThePages) {
    GComponent* host = show("PagedHost", 0, 0);
    auto* pages = dynamic_cast<GComponent*>(host->getChild("pages"));
    ASSERT_NE(pages, nullptr);
    GController* c = host->getController("pager");
    ASSERT_NE(c, nullptr);
    ScrollPane* pane = pages->getScrollPane();
    EXPECT_EQ(pane->getPageController(), c);  // from the host's data
    EXPECT_EQ(c->getSelectedIndex(), 0);

    pane->setPageX(2);
    frames(1);
    EXPECT_EQ(c->getSelectedIndex(), 2);
    c->setSelectedIndex(4);  // animated to the page
    frames(1);
    EXPECT_EQ(pane->getTweening(), 1);
    frames(31);
    EXPECT_EQ(innerX(pages), -400);
    EXPECT_EQ(c->getSelectedIndex(), 4);
    // Dragging back a page moves the controller with it.
    drag({80, 80}, {{120, 80}}, 16, 500);
    frames(30);
    EXPECT_EQ(innerX(pages), -300);
    EXPECT_EQ(c->getSelectedIndex(), 3);
}

// A page controller its component drops is gone for the pane: paging goes on
// without it.
TEST_F(ScrollTest, PageControllerRemovedFromItsComponentIsNone) {
    GComponent* host = show("PagedHost", 0, 0);
    auto* pages = dynamic_cast<GComponent*>(host->getChild("pages"));
    ASSERT_NE(pages, nullptr);
    GController* c = host->getController("pager");
    ASSERT_NE(c, nullptr);
    ScrollPane* pane = pages->getScrollPane();
    ASSERT_EQ(pane->getPageController(), c);
    host->removeController(c);  // its last holder: the controller is destroyed
    EXPECT_EQ(pane->getPageController(), nullptr);
    pane->setPageX(2);
    frames(1);
    EXPECT_EQ(pane->getPageX(), 2);
}

// A page controller whose listener disposes of the paged component: the pane
// finishes its scroll step on a whole component.
TEST_F(ScrollTest, PageControllerListenerThatDisposesOfThePane) {
    GComponent* host = show("PagedHost", 0, 0);
    auto* pages = dynamic_cast<GComponent*>(host->getChild("pages"));
    ASSERT_NE(pages, nullptr);
    GController* c = host->getController("pager");
    ASSERT_NE(c, nullptr);
    int disposals = 0;
    c->addEventListener(UIEventType::Changed, [&](EventContext*) {
        ++disposals;
        host->removeChild(pages);  // its last holder
    });
    pages->getScrollPane()->setPageX(2);
    frames(2);
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(c->getSelectedIndex(), 2);
    EXPECT_EQ(host->getChild("pages"), nullptr);
}

TEST_F(ScrollTest, SnapToItemAndLoopWrapping) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    pane->setSnapToItem(true);
    struct Target {
        float set, expected;
    };
    // Items start every 50 px; past the middle of the 40-high item the next one wins.
    for (const Target& t : {Target{70, 100}, Target{69, 50}, Target{130, 150}}) {
        pane->setPosY(t.set);
        frames(1);
        EXPECT_EQ(pane->getPosY(), t.expected) << t.set;
        EXPECT_EQ(innerY(com), -t.expected) << t.set;
    }
    pane->setSnapToItem(false);
    // A vertical loop: content 490 is two parts of 245; the ends wrap into the middle.
    pane->setLoop(2);
    pane->setPosY(100);
    frames(1);
    for (const Target& t : {Target{0, 245}, Target{400, 155}}) {
        pane->setPosY(t.set);
        frames(1);
        EXPECT_EQ(pane->getPosY(), t.expected) << t.set;
        EXPECT_EQ(innerY(com), -t.expected) << t.set;
    }
    // Dragged onto the end, the content wraps a part back under the finger
    // and the drag goes on from there.
    pane->setPosY(245);
    frames(1);
    input.press(100, 160);
    clock.advanceMs(16);
    input.move(100, 65);
    EXPECT_EQ(pane->getPosY(), 95);
    EXPECT_EQ(innerY(com), -95);
    clock.advanceMs(16);
    input.move(100, 55);
    EXPECT_EQ(innerY(com), -105);
    clock.advanceMs(1000);
    input.release(100, 55);
    frames(30);
    EXPECT_EQ(innerY(com), -105);
}

TEST_F(ScrollTest, PartsNamingTheirOwnerStopNesting) {
    zrtest::LogCapture log;
    GComponent* com = show("Recursive");
    ASSERT_NE(com, nullptr);
    // Header in header in header; the fourth level is refused.
    int depth = 0;
    for (GComponent* h = com; h != nullptr && h->getScrollPane() != nullptr; h = h->getScrollPane()->getHeader()) ++depth;
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(log.count("fairygui::ScrollPane::setup : FairyGUI: cannot create scrollPane header from ui://demo0001cmp49"),
              8u);
    EXPECT_EQ(log.count("fairygui::ScrollPane::setup : FairyGUI: cannot create scrollPane footer from ui://demo0001cmp49"),
              8u);
}

TEST_F(ScrollTest, TouchDuringATweenStopsItAndCancelsTheClick) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    int clicks = 0;
    for (int k = 0; k < 10; ++k)
        com->getChild("item" + std::to_string(k))->addEventListener(UIEventType::Click, [&](EventContext*) { ++clicks; });
    input.click(100, 30);
    EXPECT_EQ(clicks, 1);  // no tween: an ordinary click

    pane->setPosY(300, true);
    frames(6);
    ASSERT_EQ(pane->getTweening(), 1);
    const float stopped = innerY(com);
    EXPECT_LT(stopped, 0);
    EXPECT_GT(stopped, -300);
    clock.advanceMs(1000);
    input.click(100, 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pane->getTweening(), 0);
    frames(30);
    // Killed mid-way: the go-to tween ends at its target at once.
    EXPECT_EQ(innerY(com), -300);

    // A pane that leaves the stage while dragged stops being the dragging pane.
    input.press(100, 150);
    clock.advanceMs(16);
    input.move(100, 120);
    EXPECT_EQ(ScrollPane::getDraggingPane(), pane);
    com->retain();
    root->removeChild(com);
    EXPECT_EQ(ScrollPane::getDraggingPane(), nullptr);
    input.release(100, 120);
    com->release();
}

// Scroll comes on the next frame, once per frame, in scheduling order with the
// timers scheduled around the position change; a change made while a frame
// runs waits for the next frame; a paused pane waits for its resume.
TEST_F(ScrollTest, ScrollComesOnTheNextFrameInSchedulingOrder) {
    GComponent* com = show("Scroll");
    ScrollPane* pane = com->getScrollPane();
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    std::vector<std::string> calls;
    com->addEventListener(UIEventType::Scroll, [&](EventContext*) { calls.push_back("scroll"); });
    int target = 0;
    auto timer = [&](const std::string& name) {
        scheduler->scheduleOnce([&calls, name](float) { calls.push_back(name); }, &target, 0.f, name);
    };
    auto frame = [&] {
        calls.clear();
        frames(1);
        return calls;
    };
    using Calls = std::vector<std::string>;

    for (int y = 10; y <= 50; y += 10) {
        timer("before");
        pane->setPosY(static_cast<float>(y));
        pane->setPosY(static_cast<float>(y + 1));
        timer("after");
        EXPECT_EQ(frame(), (Calls{"before", "scroll", "after"}));
        EXPECT_EQ(innerY(com), -(y + 1));
        EXPECT_EQ(frame(), Calls{});
    }

    // A timer scheduled while the pane's step was idle still runs first.
    timer("first");
    pane->setPosY(100);
    EXPECT_EQ(frame(), (Calls{"first", "scroll"}));

    // Changed from a timer while a frame runs: Scroll on the frame after.
    scheduler->scheduleOnce([&](float) { pane->setPosY(120); }, &target, 0.f, "move");
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(frame(), (Calls{"scroll"}));
    EXPECT_EQ(innerY(com), -120);

    scheduler->pauseTarget(pane);  // nothing scheduled for the pane: forgotten
    pane->setPosY(140);
    EXPECT_EQ(frame(), (Calls{"scroll"}));
    pane->setPosY(160);
    scheduler->pauseTarget(pane);
    EXPECT_EQ(frame(), Calls{});
    scheduler->resumeTarget(pane);
    EXPECT_EQ(frame(), (Calls{"scroll"}));
    EXPECT_EQ(innerY(com), -160);
}

// A pane a script kept while its component went: it names no owner, every
// call scrolls nothing, no timer of it runs, and its kept scroll bar, back on
// the root, drags and clicks nothing (no freed memory is read).
TEST_F(ScrollTest, KeptPaneOfAComponentThatWentScrollsNothing) {
    GComponent* com = show("Scroll", 0, 0);
    ScrollPane* pane = com->getScrollPane();
    GScrollBar* bar = pane->getVtScrollBar();
    ASSERT_NE(bar, nullptr);
    pane->retain();  // the script's holds
    bar->retain();
    pane->setPosY(100, true);  // a tween under way
    frames(2);
    pane->setPosY(50);  // and a refresh pending
    com->removeFromParent();  // its only holder: the component goes
    EXPECT_EQ(pane->getOwner(), nullptr);
    frames(3);
    const float posY = pane->getPosY();
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"pos", [&] { pane->setPosX(10); pane->setPosY(10, true); }},
        {"perc", [&] { pane->setPercX(0.5f); pane->setPercY(0.5f, true); }},
        {"steps", [&] { pane->scrollUp(); pane->scrollDown(2, true); pane->scrollLeft(); pane->scrollRight(); }},
        {"ends", [&] { pane->scrollTop(); pane->scrollBottom(true); }},
        {"into view", [&] { pane->scrollToView(bar, true); pane->scrollToView(Rect(0, 300, 10, 10)); }},
        {"pages", [&] { pane->setPageMode(true); pane->setPageX(1); pane->setPageY(2, true); }},
        {"locks", [&] { pane->lockHeader(20); pane->lockFooter(20); }},
        {"sizes", [&] { pane->setContentSize(400, 900); pane->setSize(100, 100); pane->onOwnerSizeChanged(); }},
        {"bars", [&] { pane->refreshBarVisibility(); pane->relayoutView(); pane->placeMaskContainer(); }},
        {"drag end", [&] { pane->cancelDragging(); }},
        {"reads", [&] {
             EXPECT_FALSE(pane->isChildInView(bar));
             EXPECT_EQ(pane->getScrollingPosY(), posY);
             EXPECT_EQ(pane->getFUIInnerContainerPosY(), -posY);
             EXPECT_EQ(pane->hitTest(Vec2(10, 10), nullptr), nullptr);
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        frames(2);
        EXPECT_EQ(pane->getPosY(), posY);
        EXPECT_EQ(pane->getOwner(), nullptr);
    }
    root->addChild(bar);
    bar->setPosition(0, 0);
    frames(1);
    clock.advanceMs(1000);
    input.click(6, 5);  // arrow 1
    drag(Vec2(6, 20), {Vec2(6, 60), Vec2(6, 100)});  // the grip
    frames(2);
    EXPECT_EQ(pane->getPosY(), posY);
    bar->removeFromParent();
    bar->release();
    pane->release();
}

// A Scroll listener that takes the component away while it is the only
// holder: the component and its pane go once the step is over, the step
// stops there (no ScrollEnd after it, nothing written into a freed pane) and
// the frames after run no step of it.
TEST_F(ScrollTest, ScrollListenerThatFreesTheOwnerEndsTheStep) {
    struct OwnerCase {
        const char* name;
        bool tween;                           // a go-to tween under way first
        std::function<void(ScrollPane*)> go;  // what then makes the pane scroll
    };
    const std::vector<OwnerCase> cases = {
        {"setPosY, on the next frame", false, [](ScrollPane* p) { p->setPosY(100); }},
        {"scroll into view at once", false,
         [](ScrollPane* p) {
             p->setPosY(60);
             p->scrollToView(Rect(0, 300, 10, 10));
         }},
        {"tween step", true, [](ScrollPane*) {}},
        {"tween ended at once by a jump", true,
         [](ScrollPane* p) {
             p->setPosY(200);
             p->scrollToView(Rect(0, 210, 10, 10));
         }},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        GComponent* com = show("Scroll", 0, 0);
        ScrollPane* pane = com->getScrollPane();
        const int before = root->numChildren();
        std::vector<int> events;
        bool armed = false;
        auto listener = [&, com](EventContext* ctx) {
            events.push_back(ctx->getType());
            if (armed && ctx->getType() == UIEventType::Scroll) com->removeFromParent();  // the root held it alone
        };
        com->addEventListener(UIEventType::Scroll, listener);
        com->addEventListener(UIEventType::ScrollEnd, listener);
        if (c.tween) {
            pane->setPosY(300, true);
            frames(3);
            ASSERT_EQ(pane->getTweening(), 1);
        }
        armed = true;
        const size_t armedAt = events.size();
        c.go(pane);
        frames(3);
        EXPECT_EQ(root->numChildren(), before - 1);
        ASSERT_EQ(events.size(), armedAt + 1);  // the freeing Scroll, nothing after
        EXPECT_EQ(events.back(), UIEventType::Scroll);
    }
}
