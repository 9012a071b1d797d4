// Scene tree, Director frame order and the recording renderer, all headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/CCApplication.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "os/Clock.h"

using namespace cocos2d;

namespace {

using Events = std::vector<std::string>;

// A scene that writes its life cycle into a shared list.
class TracingScene : public Scene {
public:
    // The scene comes back autoreleased, so the pool holds its only reference until the Director
    // or a retain takes another. A scene given to nobody is freed when the frame drains the pool,
    // which several tests rely on.
    static TracingScene* create(const std::string& name, Events* events) {
        auto* s = new TracingScene(name, events);
        s->init();
        s->autorelease();
        return s;
    }
    // Writes through a raw pointer, so the list has to outlive every scene that was given it.
    ~TracingScene() override { _events->push_back(_label + ".dtor"); }

    // The base call comes first and enters the children, so a child's line stands before the
    // scene's own.
    void onEnter() override {
        Scene::onEnter();
        _events->push_back(_label + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _events->push_back(_label + ".enterDone");
    }
    void onExitTransitionDidStart() override {
        _events->push_back(_label + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    // Written before the base call, so the scene's line stands ahead of its children's exits. The
    // flag is read at that very moment: 1 while another scene waits to take over, 0 when the
    // Director is ending.
    void onExit() override {
        _events->push_back(_label + ".exit pending=" + (Director::getInstance()->isNextScenePending() ? "1" : "0"));
        Scene::onExit();
    }
    // This line is what tells a scene that was dropped from one that was merely covered by a push,
    // since the latter exits without it.
    void cleanup() override {
        _events->push_back(_label + ".cleanup");
        Scene::cleanup();
    }

private:
    TracingScene(std::string label, Events* events) : _label(std::move(label)), _events(events) {}
    std::string _label;
    Events* _events;
};

// The node counterpart of TracingScene. It records neither clean-up nor destruction, so removing
// one shows up in the list as a single exit line.
class TracingNode : public Node {
public:
    static TracingNode* create(const std::string& name, Events* events) {
        auto* n = new TracingNode(name, events);
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        Node::onEnter();
        _events->push_back(_label + ".enter");
    }
    void onExit() override {
        _events->push_back(_label + ".exit");
        Node::onExit();
    }
    // Keeps each step instead of counting calls, so a test can tell which frames reached the node
    // and which were missed.
    void update(float dt) override {
        updates.push_back(dt);
    }
    std::vector<float> updates;

private:
    TracingNode(std::string label, Events* events) : _label(std::move(label)), _events(events) {}
    std::string _label;
    Events* _events;
};

// Gives each test a Director of its own. Tests reach it through director(), which asks for the
// instance on each call, so nothing holds on to a pointer across destroyInstance.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override {
        Director::destroyInstance();
        // Tests that run no frame leave their autoreleased nodes in the pool. They are freed here,
        // after the Director has let go of its scenes and while ev still exists for the
        // destructors to write into.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    Director* director() { return Director::getInstance(); }
    // Outlives TearDown: scenes still running then write into it.
    Events ev;
};

// Builds a texture of one colour with four tightly packed bytes per pixel, so 4 by 2 pixels take
// 32 bytes. The result is autoreleased and lasts beyond a frame only while something else holds a
// reference.
Texture2D* makeTexture(int w, int h, const Color4B& fill) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = fill.r;
        px[i + 1] = fill.g;
        px[i + 2] = fill.b;
        px[i + 3] = fill.a;
    }
    auto* t = new Texture2D();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so can't be used
    // in a function that returns one.
    EXPECT_TRUE(t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                                Size(static_cast<float>(w), static_cast<float>(h))));
    t->autorelease();
    return t;
}

// The tolerance absorbs float rounding, such as that of the sine and cosine in a rotation. The
// label tells which point failed, as the reported line is the same for every caller.
void expectNear(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

// ---------------------------------------------------------------- scene switching

TEST_F(DirectorTest, SceneReplacementOrderPendingFlagAndEnd) {
    // Only the address is used, as the key under which the scheduler files the callback.
    int dummyTarget = 0;
    // An interval of 0 fires in every frame, so "tick" marks where in the frame the scheduler runs
    // compared with the scene switch.
    director()->getScheduler()->schedule([&](float) { ev.push_back("tick"); }, &dummyTarget, 0.0f, false, "tick");

    auto* a = TracingScene::create("A", &ev);
    // Even the first scene is only queued: there is no running scene and no life cycle call until
    // a frame is run.
    director()->runWithScene(a);
    EXPECT_TRUE(director()->isNextScenePending());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(ev.empty());

    director()->mainLoop(0.016f);
    EXPECT_EQ(ev, (Events{"tick", "A.enter", "A.enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_FALSE(director()->isNextScenePending());

    ev.clear();
    auto* b = TracingScene::create("B", &ev);
    director()->replaceScene(b);
    EXPECT_TRUE(director()->isNextScenePending());
    EXPECT_EQ(director()->getRunningScene(), a);  // nothing switches before the frame
    EXPECT_TRUE(ev.empty());

    director()->mainLoop(0.016f);
    // Scheduler first, then the old scene leaves (still seeing the next one
    // pending), is cleaned up and freed, then the new one enters.
    EXPECT_EQ(ev, (Events{"tick", "A.exitStart", "A.exit pending=1", "A.cleanup", "A.dtor", "B.enter", "B.enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->isNextScenePending());

    ev.clear();
    // Without this the final frame would put another "tick" in front of the scene's own lines.
    director()->getScheduler()->unscheduleAllForTarget(&dummyTarget);
    // end() only raises the pending flag. The running scene is torn down inside the next mainLoop,
    // and only then does isEnded turn true.
    director()->end();
    EXPECT_TRUE(director()->isEndPending());
    EXPECT_FALSE(director()->isEnded());
    director()->mainLoop(0.016f);
    EXPECT_EQ(ev, (Events{"B.exitStart", "B.exit pending=0", "B.cleanup", "B.dtor"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(director()->isEnded());

    ev.clear();
    // A frame after the end does nothing to the list, so a loop that runs once too often triggers
    // no second teardown.
    director()->mainLoop(0.016f);
    EXPECT_TRUE(ev.empty());
}

TEST_F(DirectorTest, TwoReplacementsInOneFrameOnlyTheLastEnters) {
    director()->runWithScene(TracingScene::create("A", &ev));
    director()->mainLoop(0.0f);
    ev.clear();
    director()->replaceScene(TracingScene::create("B", &ev));
    // C takes B's place as the waiting scene. B is then held by the pool alone, and its destructor
    // line coming last shows that the pool is drained after the switch.
    director()->replaceScene(TracingScene::create("C", &ev));
    director()->mainLoop(0.0f);
    // B never enters; it goes with the frame's autorelease pool.
    EXPECT_EQ(ev, (Events{"A.exitStart", "A.exit pending=1", "A.cleanup", "A.dtor", "C.enter", "C.enterDone", "B.dtor"}));
}

TEST_F(DirectorTest, ReplaceSceneFromInsideAFrameSwitchesAtTheNextFrame) {
    auto* a = TracingScene::create("A", &ev);
    director()->runWithScene(a);
    director()->mainLoop(0.0f);
    ev.clear();
    // The scheduler runs before the switch, so a scene queued by a callback is picked up by the
    // same mainLoop. B is made during that frame, yet outlives its pool drain because the Director
    // holds it by then.
    a->scheduleOnce([&](float) { director()->replaceScene(TracingScene::create("B", &ev)); }, 0.0f, "go");
    director()->mainLoop(0.1f);  // the callback runs, then the switch happens in the same frame
    EXPECT_EQ(ev, (Events{"A.exitStart", "A.exit pending=1", "A.cleanup", "A.dtor", "B.enter", "B.enterDone"}));
}

TEST_F(DirectorTest, PushAndPopKeepTheLowerSceneWithoutCleanup) {
    auto* a = TracingScene::create("A", &ev);
    director()->runWithScene(a);
    director()->mainLoop(0.0f);
    int runs = 0;
    // No interval is given, so this counts frames in which A is not paused.
    a->schedule([&](float) { ++runs; }, "count");
    ev.clear();

    director()->pushScene(TracingScene::create("B", &ev));
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"A.exitStart", "A.exit pending=1", "B.enter", "B.enterDone"}));
    // Sampled after the frame that made the push: the scheduler ran before A was covered, so that
    // frame may still have counted.
    const int runsBefore = runs;
    director()->mainLoop(0.1f);
    EXPECT_EQ(runs, runsBefore);  // paused while covered, not unscheduled

    ev.clear();
    // The popped scene gets the full exit, clean-up and destruction before the one beneath enters
    // again.
    director()->popScene();
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"B.exitStart", "B.exit pending=1", "B.cleanup", "B.dtor", "A.enter", "A.enterDone"}));
    director()->mainLoop(0.1f);
    EXPECT_GT(runs, runsBefore);
    EXPECT_TRUE(a->isScheduled("count"));
}

TEST_F(DirectorTest, PopOfTheLastSceneEndsTheDirector) {
    director()->runWithScene(TracingScene::create("A", &ev));
    director()->mainLoop(0.0f);
    ev.clear();
    // With no scene beneath, a pop acts like end(): the end is pending at once, and the scene
    // later leaves with pending=0.
    director()->popScene();
    EXPECT_TRUE(director()->isEndPending());
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"A.exitStart", "A.exit pending=0", "A.cleanup", "A.dtor"}));
}

TEST_F(DirectorTest, ChildrenEnterWithTheSceneAndLeaveBeforeIt) {
    auto* a = TracingScene::create("A", &ev);
    auto* child = TracingNode::create("a1", &ev);
    a->addChild(child);
    director()->runWithScene(a);
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"a1.enter", "A.enter", "A.enterDone"}));
    EXPECT_TRUE(child->isRunning());

    ev.clear();
    auto* late = TracingNode::create("a2", &ev);
    a->addChild(late);  // joining a running tree enters at once
    EXPECT_EQ(ev, (Events{"a2.enter"}));
    ev.clear();
    // The node was made after the last frame, so the pool still holds it and its state can be read
    // after the removal.
    late->removeFromParent();
    EXPECT_EQ(ev, (Events{"a2.exit"}));
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->getParent(), nullptr);

    ev.clear();
    director()->end();
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"A.exitStart", "A.exit pending=0", "a1.exit", "A.cleanup", "A.dtor"}));
}

// ---------------------------------------------------------------- children order

TEST_F(DirectorTest, ChildrenSortByZOrderStableByInsertion) {
    // Tags are set to the insertion index, so expectedOrder lists indexes. In the first case the
    // two -1 entries come first (1, 4), then the zeros as they were added (0, 2, 5), then the 2
    // (3).
    struct Case {
        std::vector<int> zs;
        std::vector<int> expectedOrder;
    };
    const Case cases[] = {
        {{0, -1, 0, 2, -1, 0}, {1, 4, 0, 2, 5, 3}},
        {{5, 5, 5}, {0, 1, 2}},
        {{3, 2, 1}, {2, 1, 0}},
        {{0}, {0}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        std::vector<Node*> kids;
        for (size_t i = 0; i < c.zs.size(); ++i) {
            Node* n = Node::create();
            n->setTag(static_cast<int>(i));
            parent->addChild(n, c.zs[i]);
            kids.push_back(n);
        }
        std::vector<int> got;
        // The list is read straight after the adds, with no frame or sort call between, so it has
        // to be in order already.
        for (Node* n : parent->getChildren()) got.push_back(n->getTag());
        EXPECT_EQ(got, c.expectedOrder);
    }

    // Re-ordering to the same z moves the node behind its equals.
    Node* parent = Node::create();
    Node* n0 = Node::create();
    Node* n1 = Node::create();
    Node* n2 = Node::create();
    parent->addChild(n0, 0, 0);
    parent->addChild(n1, 0, 1);
    parent->addChild(n2, 0, 2);
    // The value doesn't change, but the call still counts as a new arrival: tags 0, 1, 2 become 1,
    // 2, 0.
    n0->setLocalZOrder(0);
    std::vector<int> got;
    for (Node* n : parent->getChildren()) got.push_back(n->getTag());
    EXPECT_EQ(got, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(parent->getChildByTag(2), n2);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
}

TEST_F(DirectorTest, TagNameAndParentRules) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    // The type of the third argument picks the overload: a string gives the child a name, an int
    // gives it a tag.
    parent->addChild(a, 1, "alpha");
    parent->addChild(b, 2, 42);
    EXPECT_EQ(parent->getChildByName("alpha"), a);
    EXPECT_EQ(parent->getChildByTag(42), b);
    EXPECT_EQ(parent->getChildByName(""), nullptr);

    // A child with a parent, the parent itself or an ancestor can't be added.
    Node* other = Node::create();
    // Refused adds leave both sides as they were. Here a stays with its first parent; the next two
    // calls would make a loop in the tree, through a child and through the node itself.
    other->addChild(a);
    EXPECT_EQ(a->getParent(), parent);
    a->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    a->addChild(a);
    EXPECT_EQ(a->getChildrenCount(), 0);

    // Compared as a difference because the pool holds a reference too. That reference also keeps b
    // readable once the parent has let go.
    const unsigned int refs = b->getReferenceCount();
    parent->removeChildByTag(42);
    EXPECT_EQ(b->getReferenceCount(), refs - 1);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
}

// ---------------------------------------------------------------- scheduling

TEST_F(DirectorTest, ScheduleUpdateRunsThroughTheDirectorOnlyWhileRunning) {
    auto* scene = TracingScene::create("S", &ev);
    auto* node = TracingNode::create("n", &ev);
    scene->addChild(node);
    scene->retain();  // not run yet: the frame's pool drain would free it
    node->scheduleUpdate();  // not running: paused
    EXPECT_TRUE(node->isUpdateScheduled());
    // The node is scheduled but paused, so this step of 0.25 must not turn up in updates later.
    director()->mainLoop(0.25f);
    EXPECT_TRUE(node->updates.empty());

    director()->runWithScene(scene);
    // The queued scene is held by the Director from here on, so the test's own reference can go
    // before the frame runs.
    scene->release();
    director()->mainLoop(0.5f);  // the scheduler runs before the scene enters
    EXPECT_TRUE(node->updates.empty());
    director()->mainLoop(0.125f);
    director()->mainLoop(0.0625f);
    // Exact comparison works because both steps are powers of two, which a float holds without
    // rounding.
    EXPECT_EQ(node->updates, (std::vector<float>{0.125f, 0.0625f}));

    // The pool let go of the node frames ago, so removal from the parent would free it before the
    // checks below.
    node->retain();
    node->removeFromParent();  // clean-up unschedules
    director()->mainLoop(0.1f);
    EXPECT_EQ(node->updates.size(), 2u);
    EXPECT_FALSE(node->isUpdateScheduled());
    node->release();
}

TEST_F(DirectorTest, KeyedSchedulesOnANode) {
    auto* scene = TracingScene::create("S", &ev);
    Node* node = Node::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    director()->mainLoop(0.0f);

    int every = 0, once = 0;
    node->schedule([&](float) { ++every; }, 0.25f, "every");
    node->scheduleOnce([&](float) { ++once; }, 0.375f, "once");
    EXPECT_TRUE(node->isScheduled("every"));
    // Four steps of 0.125 make 0.5 seconds: the 0.25 timer fires at 0.25 and 0.5, the single one
    // at 0.375. These fractions are exact in binary, so no call slips to a later frame through
    // rounding.
    for (int i = 0; i < 4; ++i) director()->mainLoop(0.125f);
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
    // A one-time schedule takes itself off after firing, with no unschedule call.
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("every");
    // A step of 0.5 is long enough to fire the 0.25 timer, had it still been there.
    director()->mainLoop(0.5f);
    EXPECT_EQ(every, 2);
}

TEST_F(DirectorTest, MainLoopTakesItsTimeStepFromTheProcessClock) {
    ManualClock clock(5000);
    // install returns the clock it replaces. It must be put back before the test returns, since
    // the manual clock is a local and the process would keep a pointer to it.
    ManualClock* previous = SystemClock::install(&clock);
    director()->mainLoop();
    // The first frame has no earlier reading to subtract, so its step is 0 whatever the clock
    // shows. After that 5050 - 5000 ms gives 0.05 seconds.
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);  // first frame
    clock.advanceMs(50);
    director()->mainLoop();
    EXPECT_NEAR(director()->getDeltaTime(), 0.05f, 1e-6);
    clock.advanceMs(20);
    director()->mainLoop();
    EXPECT_NEAR(director()->getDeltaTime(), 0.02f, 1e-6);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    SystemClock::install(previous);
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    // The result is dropped on purpose: only the pool owns the scene, and as it never ran, its
    // destructor is its sole line.
    TracingScene::create("temp", &ev);
    EXPECT_TRUE(ev.empty());
    director()->mainLoop(0.0f);
    EXPECT_EQ(ev, (Events{"temp.dtor"}));
}

// ---------------------------------------------------------------- transforms

TEST_F(DirectorTest, NodeTransformsMapPointsBothWays) {
    Node* parent = Node::create();
    // The parent maps (x, y) to (2x + 100, 2y + 50). The child's anchor is its point (5, 10),
    // which lies at (5, 5) in the parent and so at (110, 60) in the world.
    parent->setPosition(100.0f, 50.0f);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10.0f, 20.0f));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(5.0f, 5.0f);
    child->setRotation(90.0f);  // clockwise
    parent->addChild(child);

    // The anchor sits at the position.
    expectNear(child->convertToWorldSpace(Vec2(5.0f, 10.0f)), Vec2(110.0f, 60.0f), "anchor");
    // Clockwise by 90 degrees: node +x points down (-y) in the parent.
    expectNear(child->convertToWorldSpace(Vec2(6.0f, 10.0f)), Vec2(110.0f, 58.0f), "x axis");
    // One unit above the anchor turns to one unit right of it: (6, 5) in the parent, then (112,
    // 60) after scaling and moving.
    expectNear(child->convertToWorldSpace(Vec2(5.0f, 11.0f)), Vec2(112.0f, 60.0f), "y axis");
    // The point lies outside the node, as the conversion is plain inverse mapping and doesn't clip
    // to the content size.
    const Vec2 back = child->convertToNodeSpace(Vec2(123.0f, 45.0f));
    expectNear(child->convertToWorldSpace(back), Vec2(123.0f, 45.0f), "round trip");

    // Bounding box in the parent: rotated 10x20 becomes 20x10 around (5,5).
    const Rect box = child->getBoundingBox();
    // The box takes in the child's own rotation and position but not the parent's scale: 20 wide
    // around x = 5 gives -5 to 15, 10 high around y = 5 gives 0 to 10.
    EXPECT_NEAR(box.getMinX(), -5.0f, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 15.0f, 1e-3);
    EXPECT_NEAR(box.getMinY(), 0.0f, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 10.0f, 1e-3);
}

// ---------------------------------------------------------------- recording renderer

TEST_F(DirectorTest, RecordingRendererSeesTheTreeInDrawingOrder) {
    auto* scene = TracingScene::create("S", &ev);
    Texture2D* tex = makeTexture(4, 2, Color4B::WHITE);

    Sprite* back = Sprite::createWithTexture(tex);
    back->setPosition(100.0f, 50.0f);  // anchor 0.5: corners 98..102 x 49..51
    back->setColor(Color3B::RED);
    back->setOpacity(128);
    scene->addChild(back, 0);

    Sprite* part = Sprite::createWithTexture(tex, Rect(1.0f, 0.0f, 2.0f, 1.0f));
    part->setAnchorPoint(Vec2(0.0f, 0.0f));
    part->setPosition(10.0f, 0.0f);
    part->setScale(3.0f);
    back->addChild(part, -1);  // under its parent

    // The child added here is itself visible, so this checks that an invisible node hides its
    // whole subtree and not just its own quad.
    Sprite* hiddenParent = Sprite::createWithTexture(tex);
    hiddenParent->setVisible(false);
    hiddenParent->addChild(Sprite::createWithTexture(tex));
    scene->addChild(hiddenParent, 5);

    // Added last, but its z of 1 puts it before the hidden branch at 5 and after back at 0.
    Sprite* front = Sprite::createWithTexture(tex);
    front->setAnchorPoint(Vec2(0.0f, 0.0f));
    scene->addChild(front, 1);

    director()->setClearColor(Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    director()->runWithScene(scene);
    director()->mainLoop(0.0f);

    const auto& cmds = director()->getRecordingRenderer()->getCommands();
    // An ASSERT, since the next lines read element 0 and must not run on an empty list.
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].type, RecordingRenderer::CommandType::CLEAR);
    EXPECT_EQ(cmds[0].clearColor, Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    const auto quads = director()->getRecordingRenderer()->getQuads();
    ASSERT_EQ(quads.size(), 3u);

    // 1. the child with z -1: in its parent's space at (10,0), 6x3, under the
    //    parent whose origin is at (98,49).
    EXPECT_EQ(quads[0].texture, tex);
    EXPECT_EQ(quads[0].src, Rect(1.0f, 0.0f, 2.0f, 1.0f));
    const Rect b0 = quads[0].bounds();
    // The origins add up, 98 + 10 = 108 and 49 + 0 = 49, and the 2 by 1 cut-out scaled by 3 is 6
    // by 3.
    EXPECT_NEAR(b0.getMinX(), 108.0f, 1e-3);
    EXPECT_NEAR(b0.getMinY(), 49.0f, 1e-3);
    EXPECT_NEAR(b0.size.width, 6.0f, 1e-3);
    EXPECT_NEAR(b0.size.height, 3.0f, 1e-3);
    // White and opaque although its parent is red at 128: neither colour nor opacity is passed
    // down to the child here.
    EXPECT_EQ(quads[0].color, Color4B::WHITE);
    // 2. the parent, red at half opacity, corners bl, br, tr, tl.
    expectNear(quads[1].corners[0], Vec2(98.0f, 49.0f), "bl");
    expectNear(quads[1].corners[1], Vec2(102.0f, 49.0f), "br");
    expectNear(quads[1].corners[2], Vec2(102.0f, 51.0f), "tr");
    expectNear(quads[1].corners[3], Vec2(98.0f, 51.0f), "tl");
    // The colour channels come from setColor and the alpha from setOpacity.
    EXPECT_EQ(quads[1].color, Color4B(255, 0, 0, 128));
    // 3. the z 1 sprite; the invisible subtree draws nothing.
    expectNear(quads[2].corners[0], Vec2(0.0f, 0.0f), "front");
    EXPECT_FALSE(quads[2].scissorEnabled);

    // The next frame starts a fresh list.
    director()->mainLoop(0.0f);
    // Three again and not six, so quads don't pile up from frame to frame.
    EXPECT_EQ(director()->getRecordingRenderer()->getQuads().size(), 3u);
}

TEST_F(DirectorTest, ScissorsNestByIntersection) {
    // The renderer is used on its own here, without a Director or scene tree, so beginFrame has to
    // be called by hand.
    RecordingRenderer r;
    r.beginFrame(Size(100.0f, 100.0f), Rect(0.0f, 0.0f, 100.0f, 100.0f));
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    r.pushScissor(Rect(10.0f, 10.0f, 50.0f, 50.0f));
    // The overlap runs in x from max(10, 40) = 40 to min(60, 140) = 60 and in y from max(10, 0) =
    // 10 to min(60, 30) = 30, which is 20 by 20 at (40, 10).
    r.pushScissor(Rect(40.0f, 0.0f, 100.0f, 30.0f));
    r.drawSolidQuad(corners, Color4B::GREEN);
    r.popScissor();
    // After one pop the outer rectangle applies again in full, not the narrowed one.
    r.drawSolidQuad(corners, Color4B::GREEN);
    r.popScissor();
    r.popScissor();  // unbalanced: ignored
    r.drawSolidQuad(corners, Color4B::GREEN);
    const auto quads = r.getQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_TRUE(quads[0].scissorEnabled);
    EXPECT_EQ(quads[0].scissor, Rect(40.0f, 10.0f, 20.0f, 20.0f));
    EXPECT_EQ(quads[1].scissor, Rect(10.0f, 10.0f, 50.0f, 50.0f));
    EXPECT_FALSE(quads[2].scissorEnabled);
    EXPECT_EQ(quads[0].texture, nullptr);
}

// ---------------------------------------------------------------- application loop

namespace {

// An application whose launch step queues a scene on the Director or, when told to fail, makes
// none. The value it returns decides whether run() goes on to frames at all.
class HeadlessApp : public Application {
public:
    HeadlessApp(bool launchOk, Events* events) : _launchOk(launchOk), _events(events) {}
    bool applicationDidFinishLaunching() override {
        _events->push_back("launched");
        if (_launchOk) Director::getInstance()->runWithScene(TracingScene::create("S", _events));
        return _launchOk;
    }

private:
    bool _launchOk;
    Events* _events;
};

}  // namespace

TEST_F(DirectorTest, ApplicationRunsFramesUntilTheDirectorEnds) {
    HeadlessApp app(true, &ev);
    EXPECT_EQ(Application::getInstance(), &app);
    // A short interval keeps the test quick, as run() is a real loop.
    app.setAnimationInterval(1.0 / 1000.0);
    int frames = 0;
    app.setFrameHook([&]() {
        ++frames;
        // The end is asked for on the third call, and the count staying at 3 shows that the hook
        // isn't called again afterwards.
        if (frames == 3) Director::getInstance()->end();
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(ev, (Events{"launched", "S.enter", "S.enterDone", "S.exitStart", "S.exit pending=0", "S.cleanup",
                          "S.dtor"}));
}

TEST_F(DirectorTest, ApplicationStopsWhenLaunchFails) {
    HeadlessApp app(false, &ev);
    int frames = 0;
    app.setFrameHook([&]() { ++frames; });
    // A failed launch gives exit code 1, against 0 for a normal end, and no frame is run.
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(frames, 0);
}
