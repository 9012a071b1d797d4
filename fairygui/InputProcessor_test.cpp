// Input through a real offscreen view: SDL events pushed into the window
// queue go through the engine's dispatcher and the root's input processor to
// toolkit events. Time comes from a manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputProcessor.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"

namespace InputProcessor_test {

using namespace fairygui;

namespace {

// Registers itself as the GRoot instance on construction and clears the slot on destruction, so
// code that looks up the instance never finds a root left over from an earlier test.
class TestRoot : public GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

// Records "event:name[:clicks]" for the events of the objects it watches.
struct Recorder {
    std::vector<std::string> lines;
    // Adds one listener per event type. The lambdas hold this recorder and the object as plain
    // pointers, so both must outlive the last event raised on the object.
    void watch(GObject* obj, std::initializer_list<int> types) {
        for (int type : types) {
            obj->addEventListener(type, [this, obj, type](EventContext* c) {
                std::string line = name(type) + ":" + obj->name;
                // Only Click lines carry a count, and it can only be 1 or 2 because it comes from
                // isDoubleClick, not from a raw counter.
                if (type == UIEventType::Click) line += ":" + std::to_string(c->getInput()->isDoubleClick() ? 2 : 1);
                lines.push_back(line);
            });
        }
    }
    static std::string name(int type) {
        switch (type) {
            case UIEventType::TouchBegin: return "begin";
            case UIEventType::TouchMove: return "move";
            case UIEventType::TouchEnd: return "end";
            case UIEventType::Click: return "click";
            case UIEventType::RightClick: return "right";
            case UIEventType::MiddleClick: return "middle";
            case UIEventType::RollOver: return "over";
            case UIEventType::RollOut: return "out";
            case UIEventType::MouseWheel: return "wheel";
            case UIEventType::KeyDown: return "keydown";
            case UIEventType::KeyUp: return "keyup";
            default: return std::to_string(type);
        }
    }
    // Swapping empties the log, so each expectation sees just the events raised since the previous
    // take().
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

using Lines = std::vector<std::string>;

// Opaque, so the component's own background can be hit. The tests rely on this when they release
// at (40,80), where only the panel lies under the pointer.
GComponent* component(const std::string& name, float x, float y, float w, float h) {
    auto* c = GComponent::create();
    c->name = name;
    c->setPosition(x, y);
    c->setSize(w, h);
    c->setOpaque(true);
    return c;
}

GObject* object(const std::string& name, float x, float y, float w, float h) {
    auto* o = GObject::create();
    o->name = name;
    o->setPosition(x, y);
    o->setSize(w, h);
    return o;
}

// Builds a fresh scene, root and small object tree for each test. Member order matters: input is
// constructed from gl.view(), so gl has to be declared before it.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // runWithScene only queues the scene; the director makes it the running one in its next
        // loop. This step therefore comes before the root is attached.
        clock.stepDirector();
        root = new TestRoot();
        root->setTypeName("GRoot");
        ASSERT_TRUE(root->attachToScene(scene, 1000));
        root->name = "root";
        // panel (20,20 200x150) holding button (10,10 60x30) and icon (100,10 40x40)
        panel = component("panel", 20, 20, 200, 150);
        // In stage coordinates the button covers x 30 to 90, y 30 to 60, and the icon x 120 to
        // 160, y 30 to 70. So (40,40) hits the button, (130,40) the icon, (40,80) only the panel,
        // and (300,220) lies outside the panel.
        button = object("button", 10, 10, 60, 30);
        icon = object("icon", 100, 10, 40, 40);
        panel->addChild(button);
        panel->addChild(icon);
        root->addChild(panel);
        clock.stepDirector();
    }
    void TearDown() override {
        // Gives back the reference from new. TearDown also runs after a skipped SetUp, when root
        // is still null, hence the check.
        if (root != nullptr) root->release();
        root = nullptr;
        cocos2d::Director::destroyInstance();
    }

    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{320, 240};
    zrtest::SdlInput input{gl.view()};
    cocos2d::Scene* scene = nullptr;
    TestRoot* root = nullptr;
    GComponent* panel = nullptr;
    GObject* button = nullptr;
    GObject* icon = nullptr;
    Recorder rec;
};

}  // namespace

TEST_F(Stage, ClickCountsFollowTimeAndDistance) {
    rec.watch(button, {UIEventType::Click});
    struct Step {
        int advanceMs, x, y;
        const char* expected;
    };
    // The rows share one processor, so each expectation depends on the row before it. The third
    // click comes in time and close by, yet counts 1 because the second completed a double click.
    // The last two each follow a single click, so only the delay or the distance keeps them from
    // counting 2.
    const Step steps[] = {
        {0, 40, 40, "click:button:1"},
        {400, 45, 40, "click:button:2"},   // 0.4 s, 5 units
        {400, 40, 40, "click:button:1"},   // a third quick one starts again
        {600, 40, 40, "click:button:1"},   // 0.6 s: too late
        {400, 75, 40, "click:button:1"},   // 0.4 s but 35 units away
    };
    for (const Step& s : steps) {
        // The clock moves before the click, so advanceMs is the gap since the previous row's
        // click.
        clock.advanceMs(static_cast<uint64_t>(s.advanceMs));
        input.click(s.x, s.y);
        EXPECT_EQ(rec.take(), Lines{s.expected}) << s.x << "," << s.advanceMs;
    }
}

TEST_F(Stage, StillClickWithinFiftyUnitsThroughTheDownTargets) {
    rec.watch(button, {UIEventType::Click, UIEventType::TouchEnd});
    rec.watch(panel, {UIEventType::Click, UIEventType::TouchEnd});
    // Moved 60 units: no click.
    input.press(40, 40);
    input.move(100, 40);
    input.release(100, 40);
    // (100,40) is past the button's right edge at 90 and short of the icon at 120, so the panel
    // takes the TouchEnd. The panel was under the press as well, yet it gets no Click either: 60
    // units is too far.
    EXPECT_EQ(rec.take(), (Lines{"end:panel"}));
    // Moved 40 units: released over the panel's background, the click still
    // goes to the pressed button (it is on stage).
    clock.advanceMs(1000);
    input.press(40, 40);
    input.release(40, 80);
    // TouchEnd goes to the object under the release, Click to the pressed button. The panel's
    // Click line follows because the event bubbles up from the button.
    EXPECT_EQ(rec.take(), (Lines{"end:panel", "click:button:1", "click:panel:1"}));
    // The button left the stage in between: the nearest down target in the
    // release target's chain (the panel) gets the click.
    clock.advanceMs(1000);
    // Keeps the button alive after removeChild drops the parent's reference. The case is then
    // about an object that is off the stage, not one that was destroyed.
    button->retain();
    input.press(40, 40);
    panel->removeChild(button);
    input.release(40, 80);
    EXPECT_EQ(rec.take(), (Lines{"end:panel", "click:panel:1"}));
    button->release();
}

TEST_F(Stage, CapturedTouchFollowsThePointer) {
    Recorder other;
    // Capturing during TouchBegin makes the icon a monitor of this touch, so it gets the later
    // move and end wherever the pointer goes.
    icon->addEventListener(UIEventType::TouchBegin, [](EventContext* c) { c->captureTouch(); });
    rec.watch(icon, {UIEventType::TouchMove, UIEventType::TouchEnd});
    rec.watch(button, {UIEventType::TouchEnd});
    input.press(130, 40);
    input.move(40, 40);  // over the button now
    input.release(40, 40);
    // The monitor is served before the object under the pointer, so the icon's end comes ahead of
    // the button's.
    EXPECT_EQ(rec.take(), (Lines{"move:icon", "end:icon", "end:button"}));
    // Captured by the panel, released over its own child: TouchEnd only by bubbling.
    panel->addEventListener(UIEventType::TouchBegin, [](EventContext* c) { c->captureTouch(); });
    // Watched only from here on; in the first half the button's TouchEnd would have bubbled up and
    // added a panel line.
    rec.watch(panel, {UIEventType::TouchEnd});
    clock.advanceMs(1000);
    input.press(40, 40);
    input.release(40, 40);
    // The panel is both a monitor and the button's parent, but is listed once. It comes after the
    // button, whereas a direct dispatch to a monitor would have come first.
    EXPECT_EQ(rec.take(), (Lines{"end:button", "end:panel"}));
}

TEST_F(Stage, OtherButtonsComeThroughTheMousePath) {
    // All three click types are watched for every button, so a release that raised the wrong one,
    // or two at once, would show up as an extra line.
    rec.watch(button, {UIEventType::TouchBegin, UIEventType::TouchEnd, UIEventType::Click, UIEventType::RightClick,
                       UIEventType::MiddleClick});
    input.click(40, 40, zrtest::SdlInput::kRight);
    EXPECT_EQ(rec.take(), (Lines{"begin:button", "end:button", "right:button"}));
    clock.advanceMs(1000);
    input.click(40, 40, zrtest::SdlInput::kMiddle);
    EXPECT_EQ(rec.take(), (Lines{"begin:button", "end:button", "middle:button"}));
    clock.advanceMs(1000);
    input.click(40, 40, zrtest::SdlInput::kLeft);
    EXPECT_EQ(rec.take(), (Lines{"begin:button", "end:button", "click:button:1"}));
}

TEST_F(Stage, ModifierKeysAndKeyEventsAtTheRootOnly) {
    bool ctrl = false, shift = false;
    button->addEventListener(UIEventType::Click, [&](EventContext* c) {
        ctrl = c->getInput()->isCtrlDown();
        shift = c->getInput()->isShiftDown();
    });
    std::vector<int> keys;
    root->addEventListener(UIEventType::KeyDown, [&](EventContext* c) { keys.push_back(c->getInput()->getKeyCode()); });
    rec.watch(panel, {UIEventType::KeyDown});
    input.keyDown("Left Ctrl");
    input.click(40, 40);
    EXPECT_TRUE(ctrl);
    EXPECT_FALSE(shift);
    input.keyUp("Left Ctrl");
    input.keyDown("Right Shift");
    clock.advanceMs(1000);
    input.click(40, 40);
    EXPECT_FALSE(ctrl);
    EXPECT_TRUE(shift);
    input.keyDown("Escape");
    input.keyDown("Return");
    input.keyDown("Keypad Enter");
    // The codes follow the five keyDown calls in order: Left Ctrl 14, Right Shift 13, Escape 6,
    // Return 164, Keypad Enter 35. Modifier keys raise KeyDown like the others, and the keyUp in
    // between adds nothing.
    EXPECT_EQ(keys, (std::vector<int>{14, 13, 6, 164, 35}));
    EXPECT_TRUE(rec.take().empty());  // not bubbled, not sent to children
}

TEST_F(Stage, WheelDeltaIsTheLargerScrollTruncated) {
    std::vector<int> deltas;
    button->addEventListener(UIEventType::MouseWheel,
                             [&](EventContext* c) { deltas.push_back(c->getInput()->getMouseWheelDelta()); });
    // The wheel calls carry no position, so the pointer has to be over the button first.
    input.move(40, 40);
    input.wheel(0, 3);   // away from the user: scroll y -3, x 0
    input.wheel(0, -2);  // towards the user: later content
    cocos2d::EventMouse fractional(cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL);
    // The second position is the same point with y flipped in the 240-high window: 240 - 40 = 200.
    fractional.setCursorPosition(cocos2d::Vec2(40, 40), cocos2d::Vec2(40, 200));
    fractional.setScrollData(0.0f, 2.7f);
    root->getInputProcessor()->onWheel(&fractional);
    // The larger scroll is taken by signed value, not by magnitude: x 0 against y -3 gives 0, 0
    // against 2 gives 2, and 0 against 2.7 gives 2.7, cut to 2.
    EXPECT_EQ(deltas, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(root->getInputProcessor()->getCurrentInput()->getMouseWheelDelta(), 2);
}

TEST_F(Stage, RollOutInnermostFirstThenRollOver) {
    rec.watch(button, {UIEventType::RollOver, UIEventType::RollOut});
    rec.watch(icon, {UIEventType::RollOver, UIEventType::RollOut});
    rec.watch(panel, {UIEventType::RollOver, UIEventType::RollOut});
    input.move(40, 40);
    // The pointer enters both objects at once, and RollOver also runs from the innermost object
    // outwards.
    EXPECT_EQ(rec.take(), (Lines{"over:button", "over:panel"}));
    input.move(130, 40);  // the panel stays rolled over
    EXPECT_EQ(rec.take(), (Lines{"out:button", "over:icon"}));
    input.move(300, 220);  // the root's background
    EXPECT_EQ(rec.take(), (Lines{"out:icon", "out:panel"}));
}

TEST_F(Stage, RollChainsLongerThanAFewObjects) {
    // panel > n1 > n2 > n3 > n4 > leaf: six objects enter and leave at once.
    std::vector<GComponent*> nest;
    GComponent* outer = panel;
    for (const char* name : {"n1", "n2", "n3", "n4"}) {
        GComponent* n = component(name, 100, 60, 80, 80);
        // Only n1 keeps (100,60), which places it below the icon inside the panel; each deeper
        // level sits 2 units into its parent.
        if (outer != panel) n->setPosition(2, 2);
        outer->addChild(n);
        nest.push_back(n);
        outer = n;
    }
    GObject* leaf = object("leaf", 2, 2, 40, 40);
    outer->addChild(leaf);
    rec.watch(panel, {UIEventType::RollOver, UIEventType::RollOut});
    for (GComponent* n : nest) rec.watch(n, {UIEventType::RollOver, UIEventType::RollOut});
    rec.watch(leaf, {UIEventType::RollOver, UIEventType::RollOut});
    // The leaf's corner is at x 20 + 100 + 8 = 128 and y 20 + 60 + 8 = 88, so (135,95) is 7 units
    // inside it on both axes.
    input.move(135, 95);  // panel (20,20) + n1 (100,60) + 4 x 2 + leaf
    EXPECT_EQ(rec.take(), (Lines{"over:leaf", "over:n4", "over:n3", "over:n2", "over:n1", "over:panel"}));
    input.move(300, 220);
    EXPECT_EQ(rec.take(), (Lines{"out:leaf", "out:n4", "out:n3", "out:n2", "out:n1", "out:panel"}));
}

TEST_F(Stage, SmallMovesAreDroppedAndPositionsTruncated) {
    int moves = 0;
    root->addEventListener(UIEventType::TouchMove, [&](EventContext*) { ++moves; });
    input.press(40, 40, zrtest::SdlInput::kRight);  // begins record 0 through the mouse path
    // Feeds the processor directly with fractional coordinates, giving the flipped y as the second
    // position.
    auto mouseAt = [&](float x, float y) {
        cocos2d::EventMouse m(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE);
        m.setCursorPosition(cocos2d::Vec2(x, y), cocos2d::Vec2(x, 240 - y));
        root->getInputProcessor()->onPointerMove(&m);
    };
    // Half a unit from the press on each axis is too little to raise a TouchMove; the next call,
    // 1.7 units away in x, is enough.
    mouseAt(40.5f, 40.5f);
    EXPECT_EQ(moves, 0);
    mouseAt(41.7f, 40.5f);
    EXPECT_EQ(moves, 1);
    // 41.7 becomes 41, where rounding would give 42. The float position is cut in the same way as
    // the integer getter.
    EXPECT_EQ(root->getInputProcessor()->getCurrentInput()->getX(), 41);
    EXPECT_EQ(root->getInputProcessor()->getCurrentInput()->getPosition().x, 41.0f);
    input.release(41, 40, zrtest::SdlInput::kRight);
}

TEST_F(Stage, TouchesAreSwallowedOnlyOverObjects) {
    // A listener on a node drawn below the root.
    auto* below = cocos2d::Node::create();
    scene->addChild(below, 0);
    int reached = 0;
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    // A touch listener does no hit test of its own, so this one counts every touch that the root,
    // drawn above it, lets through.
    listener->onTouchBegan = [&](cocos2d::Touch*, cocos2d::Event*) {
        ++reached;
        return true;
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    input.click(40, 40);  // the button: swallowed
    EXPECT_EQ(reached, 0);
    input.click(300, 220);  // the root's background: passed on
    EXPECT_EQ(reached, 1);
    root->setVisible(false);  // a hidden root refuses touches
    input.click(40, 40);
    EXPECT_EQ(reached, 2);
}

TEST_F(Stage, TouchRecordsAreReusedAndPositionsReported) {
    cocos2d::Touch t1, t2;
    t1.setTouchInfo(1, cocos2d::Vec2(40, 40), cocos2d::Vec2(40, 200));
    t2.setTouchInfo(2, cocos2d::Vec2(130, 40), cocos2d::Vec2(130, 200));
    InputProcessor* p = root->getInputProcessor();
    EXPECT_TRUE(p->onTouchBegan(&t1));
    EXPECT_TRUE(p->onTouchBegan(&t2));
    EXPECT_EQ(root->getTouchPosition(2), cocos2d::Vec2(130, 40));
    // The touch target is that of the latest touch to begin: touch 2 at (130,40) is on the icon,
    // while touch 1 is still down on the button.
    EXPECT_EQ(root->getTouchTarget(), icon);
    p->onTouchEnded(&t1);
    EXPECT_EQ(p->getCurrentInput()->getTouch(), nullptr);  // the ended touch is not kept
    // Touch 1's record is free again: touch 3 takes it, touch 2 keeps its own.
    cocos2d::Touch t3;
    t3.setTouchInfo(3, cocos2d::Vec2(50, 60), cocos2d::Vec2(50, 180));
    // Touch 3 is now the latest input, so the current position is (50,60), which is also what the
    // unknown id 9 reports below.
    EXPECT_TRUE(p->onTouchBegan(&t3));
    EXPECT_EQ(root->getTouchPosition(3), cocos2d::Vec2(50, 60));
    EXPECT_EQ(root->getTouchPosition(2), cocos2d::Vec2(130, 40));
    // An unknown id gives the current input's position.
    EXPECT_EQ(root->getTouchPosition(9), cocos2d::Vec2(50, 60));
    // Closes the two presses still open before the touches, which live on this function's stack,
    // go out of scope; a record keeps a pointer to its touch.
    p->onTouchCancelled(&t2);
    p->onTouchCancelled(&t3);
}

}  // namespace InputProcessor_test
