// The scene and the node variants scripts build trees with: scenes with their
// camera and render, node grids, parallax and protected children, menus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCCamera.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLayerColor.h"
#include "engine/CCMenu.h"
#include "engine/CCNodeGrid.h"
#include "engine/CCParallaxNode.h"
#include "engine/CCProtectedNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTouch.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

// Takes a reference on a node fresh from create(), which is otherwise held only by the autorelease
// pool. The caller must release it at the end of the test.
Node* keepVariant(Node* n) {
    n->retain();
    return n;
}

// Gives each test its own Director by destroying the shared instance both before and after. The
// pool is emptied last, once the Director has let go of its scene, so autoreleased nodes do not
// pass from one test to the next.
class VariantsTest : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The single frame of zero time lets the Director put the scene in place before it is
    // returned, so nodes added afterwards join a running tree and can receive touches.
    Scene* runVariantScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.0f);
        return scene;
    }
};

// Records the grid's two steps around the children's drawing.
class TracingGrid : public GridBase {
public:
    // The log is borrowed and has to outlive the grid.
    explicit TracingGrid(std::vector<std::string>* log) : _log(log) {}
    void beforeDraw(Renderer*) override { _log->push_back("before"); }
    // The quad count is taken at this moment, so the entry proves that the children drew between
    // the two steps: "after target 1" means one quad was already recorded. The cast requires the
    // tests to pass a RecordingRenderer.
    void afterDraw(Renderer* r, Node* target) override {
        _log->push_back(std::string("after ") + (target ? target->getName() : "none") + " " +
                        std::to_string(static_cast<RecordingRenderer*>(r)->getQuads().size()));
    }

private:
    std::vector<std::string>* _log;
};

// Counts the script engine's menu clicks.
class MenuClickEngine : public ScriptEngineProtocol {
public:
    void forgetObject(Ref*) override {}
    void releaseHandler(int) override {}
    int duplicateHandler(int) override { return 0; }
    int runString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int dispatchScriptEvent(ScriptEvent& event) override {
        // For a click, the event data is read as BasicScriptData, whose nativeObject is the
        // activated item. Other event types are ignored.
        if (event.type == kMenuClickedEvent) clicked.push_back(static_cast<BasicScriptData*>(event.data)->nativeObject);
        return 0;
    }
    bool onAssert(const char*) override { return false; }
    bool onParseConfig(int, const std::string&) override { return false; }
    bool isCalledFromScript() const override { return false; }
    // Held without a reference and meant only for comparing addresses.
    std::vector<void*> clicked;
};

// The callback copies the name but keeps only a pointer to the log, so the log must outlive the
// item. Each activation appends the name once, which makes the log a record of what fired and in
// which order.
MenuItem* sizedItem(float w, float h, std::vector<std::string>* log, const std::string& name) {
    MenuItem* item = MenuItem::create([log, name](Ref*) { log->push_back(name); });
    item->setContentSize(Size(w, h));
    item->setName(name);
    return item;
}

}  // namespace

// --------------------------------------------------------------------- scene

TEST_F(VariantsTest, SceneSizesCameraAndProjection) {
    Scene* sized = Scene::createWithSize(Size(320, 200));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(320, 200));
    // A second init on the same scene replaces the size, and the camera is checked only after it.
    EXPECT_TRUE(sized->initWithSize(Size(10, 20)));
    EXPECT_EQ(sized->getContentSize(), Size(10, 20));
    Camera* camera = sized->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getParent(), nullptr);  // held, not a child
    EXPECT_EQ(sized->getChildrenCount(), 0);
    EXPECT_EQ(camera->getCameraFlag(), Camera::CameraFlag::DEFAULT);
    EXPECT_NE(Scene::create()->getDefaultCamera(), camera);

    camera->setPosition(Vec2(5, 5));
    sized->onProjectionChanged(nullptr);  // nothing to do
    EXPECT_EQ(camera->getPosition(), Vec2(5, 5));
    EventCustom event("projection");
    sized->onProjectionChanged(&event);  // the camera looks at the design area again
    EXPECT_EQ(camera->getPosition(), Vec2(0, 0));

    // The flag starts raised, one render lowers it, and setCameraOrderDirty raises it again.
    EXPECT_TRUE(sized->isCameraOrderDirty());
    RecordingRenderer r;
    sized->render(&r, Mat4(), nullptr);
    EXPECT_FALSE(sized->isCameraOrderDirty());
    sized->setCameraOrderDirty();
    EXPECT_TRUE(sized->isCameraOrderDirty());
}

// Checks that the matrix passed to render is the eye's own placement, so the tree appears shifted
// the opposite way. With the eye at (5, -3), a block at (0, 0) is recorded at (-5, 3).
TEST_F(VariantsTest, SceneRenderSeesTheTreeFromTheEye) {
    Scene* scene = Scene::createWithSize(Size(100, 100));
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 10, 10));
    RecordingRenderer r;
    struct Case {
        float eyeX, eyeY;
        Rect want;
    };
    const Case cases[] = {{0, 0, Rect(0, 0, 10, 10)}, {5, -3, Rect(-5, 3, 10, 10)}};
    for (const Case& c : cases) {
        Mat4 eye;
        // Elements 12 and 13 hold the x and y translation of the column-major matrix.
        eye.m[12] = c.eyeX;
        eye.m[13] = c.eyeY;
        // Each case begins a new frame, so the expected count of one quad does not include the
        // previous case.
        r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        scene->render(&r, eye, nullptr);
        ASSERT_EQ(r.getQuads().size(), 1u);
        EXPECT_EQ(r.getQuads()[0].bounds(), c.want);
    }
    // Several views draw one after the other; null renderers and views draw nothing.
    Mat4 eyes[2];
    // The first eye stays at the identity and the second moves 20 to the right, so the same block
    // is recorded at x 0 and then at x -20.
    eyes[1].m[12] = 20;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    scene->render(&r, eyes, nullptr, 2);
    // These three calls each lack a renderer or a view array. The count of two below must come
    // from the first call alone.
    scene->render(nullptr, eyes, nullptr, 2);
    scene->render(&r, nullptr, nullptr, 2);
    scene->render(nullptr, Mat4(), nullptr);
    ASSERT_EQ(r.getQuads().size(), 2u);
    EXPECT_EQ(r.getQuads()[1].bounds(), Rect(-20, 0, 10, 10));
}

// Repeats the eye check on rasterised output instead of recorded quads, and is skipped where no
// offscreen context can be had. The block at (20, 20) seen from (8, 4) should begin at (12, 16)
// and keep its size of 10 by 10.
TEST(VariantsPixels, SceneRenderDrawsRealPixelsFromTheEye) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Scene* scene = Scene::create();
    // The test holds its own reference because the scene is never handed to a Director; the
    // release at the end balances it.
    scene->retain();
    LayerColor* block = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    block->setPosition(Vec2(20, 20));
    scene->addChild(block);
    Mat4 eye;
    eye.m[12] = 8;   // the eye moves right and up: the tree is seen moved left and down
    eye.m[13] = 4;
    zrtest::PixelImage px = gl.render([&](Renderer* r) { scene->render(r, eye, nullptr); });
    const zrtest::PixelImage::Box box = px.boundingBoxOf(Color4B(0, 255, 0, 255));
    EXPECT_EQ(box.x, 12);
    EXPECT_EQ(box.y, 16);
    EXPECT_EQ(box.width, 10);
    EXPECT_EQ(box.height, 10);
    scene->release();
}

// ----------------------------------------------------------------- node grid

TEST(NodeGridTest, GridRectTargetAndTheGridAroundTheChildren) {
    NodeGrid* plain = NodeGrid::create();
    EXPECT_EQ(plain->getGridRect(), Rect());
    EXPECT_EQ(plain->getGrid(), nullptr);
    NodeGrid* grid = static_cast<NodeGrid*>(keepVariant(NodeGrid::create(Rect(0, 0, 100, 50))));
    EXPECT_EQ(grid->getGridRect(), Rect(0, 0, 100, 50));
    grid->setGridRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(grid->getGridRect(), Rect(1, 2, 3, 4));

    std::vector<std::string> log;
    auto* effect = new TracingGrid(&log);
    grid->setGrid(effect);
    EXPECT_EQ(grid->getGrid(), effect);
    // One reference belongs to the new expression above and one to the node grid.
    EXPECT_EQ(effect->getReferenceCount(), 2u);
    Node* target = Node::create();
    target->setName("target");
    grid->setTarget(target);
    EXPECT_EQ(grid->getTarget(), target);
    grid->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 4, 4));

    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    // The child still draws while the grid is inactive; only the grid's two steps are left out.
    grid->visit(&r, AffineTransform::IDENTITY);  // an inactive grid stays out
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r.getQuads().size(), 1u);
    effect->setActive(true);
    // Starting a new frame matters here, since the grid logs the quad count and the quad of the
    // first visit would turn the 1 into a 2.
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    grid->visit(&r, AffineTransform::IDENTITY);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after target 1"}));
    grid->visit(nullptr, AffineTransform::IDENTITY);  // no renderer: nothing
    EXPECT_EQ(log.size(), 2u);

    // Clearing the grid gives back the node's reference, leaving the one from new for the release
    // further down.
    grid->setGrid(nullptr);
    EXPECT_EQ(effect->getReferenceCount(), 1u);
    grid->setTarget(nullptr);
    EXPECT_EQ(grid->getTarget(), nullptr);
    effect->release();
    grid->release();
}

// ------------------------------------------------------------------ parallax

TEST(ParallaxNodeTest, ChildrenMoveAtTheirRatioOfTheNodesMove) {
    Node* root = keepVariant(Node::create());
    ParallaxNode* parallax = ParallaxNode::create();
    root->addChild(parallax);
    // The expected place is the node's position times the ratio, axis by axis, plus the offset. In
    // the last case x is 10 * 2 + 0 = 20 and y is 80 * 0.25 + 1 = 21.
    struct Case {
        Vec2 ratio, offset, nodeAt, wantWorld;
    };
    const Case cases[] = {
        {Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 0), Vec2(50, 0)},     // half the way
        {Vec2(1, 1), Vec2(3, 4), Vec2(100, 40), Vec2(103, 44)},        // with the node
        {Vec2(0, 0), Vec2(10, 10), Vec2(-60, 20), Vec2(10, 10)},       // stays in the world
        {Vec2(2, 0.25f), Vec2(0, 1), Vec2(10, 80), Vec2(20, 21)},
    };
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    std::vector<Node*> kids;
    for (const Case& c : cases) {
        Node* kid = Node::create();
        parallax->addChild(kid, 1, c.ratio, c.offset);
        kids.push_back(kid);
        Vec2 ratio, offset;
        ASSERT_TRUE(parallax->getParallax(kid, &ratio, &offset));
        EXPECT_EQ(ratio, c.ratio);
        EXPECT_EQ(offset, c.offset);
    }
    // The four layers share one parallax node. Each pass moves the node to its own case's
    // position, visits it, and reads only that case's layer.
    for (size_t i = 0; i < kids.size(); ++i) {
        parallax->setPosition(cases[i].nodeAt);
        parallax->visit(&r, AffineTransform::IDENTITY);
        const Vec2 world = kids[i]->convertToWorldSpace(Vec2());
        EXPECT_NEAR(world.x, cases[i].wantWorld.x, 1e-3) << i;
        EXPECT_NEAR(world.y, cases[i].wantWorld.y, 1e-3) << i;
    }
    // A moving ancestor moves the layers too.
    parallax->setPosition(Vec2());
    // The node itself is back at its origin, so the shift comes from the root alone: 100 * 0.5 =
    // 50. The ratio therefore applies to the node's place in the world, not just to its local
    // position.
    root->setPosition(Vec2(100, 0));
    parallax->visit(&r, AffineTransform::IDENTITY);
    EXPECT_NEAR(kids[0]->convertToWorldSpace(Vec2()).x, 50, 1e-3);

    parallax->addChild(nullptr, 1, Vec2(1, 1), Vec2());  // nothing to do
    EXPECT_EQ(parallax->getChildrenCount(), 4);
    parallax->removeChild(kids[0]);
    // With null outputs, getParallax serves as a plain test of whether the layer is still listed.
    EXPECT_FALSE(parallax->getParallax(kids[0], nullptr, nullptr));
    EXPECT_EQ(parallax->getChildrenCount(), 3);
    parallax->removeAllChildren();  // the node's own call reaches the parallax list too
    EXPECT_EQ(parallax->getChildrenCount(), 0);
    EXPECT_FALSE(parallax->getParallax(kids[1], nullptr, nullptr));
    // A visit with no layers left has to pass quietly.
    parallax->visit(&r, AffineTransform::IDENTITY);
    root->release();
}

// ---------------------------------------------------------------- protected

TEST(ProtectedNodeTest, ASecondListBesideTheChildren) {
    // Walks the protected list through adding, ordering, entering and removal, checking at each
    // stage that the ordinary child operations and the protected ones stay apart.
    ProtectedNode* p = static_cast<ProtectedNode*>(keepVariant(ProtectedNode::create()));
    Node* inner = Node::create();
    Node* plain = Node::create();
    p->addProtectedChild(inner, 2, 9);
    p->addChild(plain);
    EXPECT_EQ(inner->getParent(), p);
    EXPECT_EQ(inner->getLocalZOrder(), 2);
    EXPECT_EQ(p->getChildrenCount(), 1);  // ordinary operations do not see it
    EXPECT_EQ(p->getChildByTag(9), nullptr);
    EXPECT_EQ(p->getProtectedChildByTag(9), inner);
    EXPECT_EQ(p->getProtectedChildByTag(8), nullptr);
    // This takes plain away but must leave inner, so the ordinary list is empty for the ordering
    // check further down.
    p->removeAllChildren();
    EXPECT_EQ(p->getProtectedChildByTag(9), inner);

    p->addProtectedChild(nullptr);     // nothing to do
    p->addProtectedChild(inner);       // has a parent: nothing
    p->addProtectedChild(p, 1, 1);     // itself: nothing
    EXPECT_EQ(p->getProtectedChildren().size(), 1u);

    Node* second = Node::create();
    Node* third = Node::create();
    p->addProtectedChild(second);
    p->addProtectedChild(third, -1);
    using Order = std::vector<Node*>;
    // The list is in z-order, not in order of adding: third at -1, then second, which was given no
    // z-order, then inner at 2. Moving third to 5 sends it to the end.
    EXPECT_EQ(p->getProtectedChildren(), (Order{third, second, inner}));
    p->reorderProtectedChild(third, 5);
    EXPECT_EQ(p->getProtectedChildren(), (Order{second, inner, third}));
    p->reorderProtectedChild(plain, 1);  // not protected: nothing
    // Sorting one list leaves the other's pending order alone.
    Node* first = Node::create();
    Node* later = Node::create();
    // The two are added against their z-order, 3 before 1, so a list left in the order of adding
    // would be noticed.
    p->addChild(first, 3);
    p->addChild(later, 1);
    p->sortAllProtectedChildren();
    EXPECT_EQ(p->getChildren(), (Order{later, first}));
    p->removeChild(first);
    p->removeChild(later);

    // Enter and cleanup reach the protected list.
    p->onEnter();
    EXPECT_TRUE(inner->isRunning());
    int ticks = 0;
    inner->schedule([&](float) { ++ticks; }, "tick");
    EXPECT_TRUE(inner->isScheduled("tick"));
    // Removal gives up the parent's reference while the checks below still read inner, so the test
    // takes one of its own.
    inner->retain();
    p->removeProtectedChildByTag(9);  // with cleanup
    EXPECT_FALSE(inner->isRunning());
    EXPECT_FALSE(inner->isScheduled("tick"));
    EXPECT_EQ(inner->getParent(), nullptr);
    p->addProtectedChild(inner, 0, 9);
    // The first removal cleaned the timer away, so it is scheduled afresh to show the contrast:
    // removal without cleanup leaves it in place. It must then be unscheduled by hand.
    inner->schedule([&](float) { ++ticks; }, "tick");
    p->removeProtectedChild(inner, false);
    EXPECT_TRUE(inner->isScheduled("tick"));
    inner->unschedule("tick");
    inner->release();
    p->removeAllProtectedChildrenWithCleanup(true);
    EXPECT_TRUE(p->getProtectedChildren().empty());
    p->addProtectedChild(Node::create());
    p->removeAllProtectedChildren();
    EXPECT_TRUE(p->getProtectedChildren().empty());
    // Balances the onEnter call made by hand above, before the last reference goes.
    p->onExit();
    p->release();
}

// Shows that the two lists are drawn as one sequence by z-order, and that opacity, colour and
// camera mask pass down to the protected children as well.
TEST(ProtectedNodeTest, DrawingOrderCascadeAndCameraMask) {
    ProtectedNode* p = static_cast<ProtectedNode*>(keepVariant(ProtectedNode::create()));
    // Each layer a different size, so the quads tell who drew.
    p->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 1, 1), -1);
    p->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 2, 2), 1);
    p->addProtectedChild(LayerColor::create(Color4B(0, 255, 0, 255), 3, 3), -2);
    LayerColor* back = LayerColor::create(Color4B(0, 255, 0, 255), 4, 4);
    p->addProtectedChild(back, 0);
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    p->visit(&r, AffineTransform::IDENTITY);
    // The widths double as names. By z-order the layers are 3 (protected, -2), 1 (-1), 4
    // (protected, 0) and 2 (1), so protected and ordinary layers alternate, and the parent draws
    // nothing of its own.
    std::vector<float> sizes;
    for (const auto& q : r.getQuads()) sizes.push_back(q.bounds().size.width);
    EXPECT_EQ(sizes, (std::vector<float>{3, 1, 4, 2}));

    p->setCascadeOpacityEnabled(true);
    p->setCascadeColorEnabled(true);
    // Displayed values are the product of parent and child over 255. Opacity gives 255 * 128 / 255
    // = 128; pure blue times pure green leaves no channel, hence black. Once the cascade is off,
    // the layer shows its own values again.
    p->setOpacity(128);
    p->setColor(Color3B(0, 0, 255));
    EXPECT_EQ(back->getDisplayedOpacity(), 128);
    EXPECT_EQ(back->getDisplayedColor(), Color3B(0, 0, 0));
    p->disableCascadeOpacity();
    p->disableCascadeColor();
    EXPECT_EQ(back->getDisplayedOpacity(), 255);
    EXPECT_EQ(back->getDisplayedColor(), Color3B(0, 255, 0));

    p->setCameraMask(4);
    EXPECT_EQ(back->getCameraMask(), 4);
    // With false as the second argument the mask stays on the parent, so the layer keeps the 4
    // from the call before.
    p->setCameraMask(2, false);
    EXPECT_EQ(back->getCameraMask(), 4);
    p->release();
}

// ---------------------------------------------------------------------- menu

TEST_F(VariantsTest, MenuAlignsItsItems) {
    std::vector<std::string> log;
    MenuItem* a = sizedItem(20, 10, &log, "a");
    MenuItem* b = sizedItem(40, 30, &log, "b");
    MenuItem* c = sizedItem(10, 20, &log, "c");
    // The scale counts in the layout: this item takes up 20 by 40, not 10 by 20.
    c->setScale(2);
    Menu* menu = Menu::createWithArray({a, nullptr, b, c});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 3);  // the null entry is skipped
    EXPECT_EQ(a->getLocalZOrder(), 0);
    // The last item gets 2 rather than 3, so a null entry does not use up a z-order.
    EXPECT_EQ(c->getLocalZOrder(), 2);
    struct Case {
        std::function<void()> align;
        Vec2 a, b, c;
    };
    // Positions are item centres. In the first case a spans 45 to 35 with its centre at 40, b
    // spans 30 to 0 around 15, and c spans -5 to -45 around -25. In the last, the widths and two
    // gaps of 10 make 100, so a starts at -50 and is centred at -40.
    const Case cases[] = {
        // heights 10 + 30 + 40 and two gaps of 5: 90, from +45 down
        {[&] { menu->alignItemsVertically(); }, Vec2(0, 40), Vec2(0, 15), Vec2(0, -25)},
        // gaps of 0: 80, from +40 down
        {[&] { menu->alignItemsVerticallyWithPadding(0); }, Vec2(0, 35), Vec2(0, 15), Vec2(0, -20)},
        // widths 20 + 40 + 20 and two gaps of 5: 90, from -45 on
        {[&] { menu->alignItemsHorizontally(); }, Vec2(-35, 0), Vec2(0, 0), Vec2(35, 0)},
        {[&] { menu->alignItemsHorizontallyWithPadding(10); }, Vec2(-40, 0), Vec2(0, 0), Vec2(40, 0)},
    };
    // The cases run one after another on the same items, so the horizontal ones also show that the
    // y left by a vertical layout is set back to 0.
    for (const Case& k : cases) {
        k.align();
        EXPECT_EQ(a->getPosition(), k.a);
        EXPECT_EQ(b->getPosition(), k.b);
        EXPECT_EQ(c->getPosition(), k.c);
    }
    Menu* empty = Menu::create();
    empty->alignItemsVertically();  // nothing to align
    EXPECT_TRUE(empty->isEnabled());
    EXPECT_EQ(empty->getPosition(), Vec2(Director::getInstance()->getWinSize().width / 2,
                                        Director::getInstance()->getWinSize().height / 2));
}

// Sends touches through the Director's dispatcher rather than calling the menu's handlers, so the
// listener registration and the hit test are covered together with selection and activation.
TEST_F(VariantsTest, MenuItemsActivateThroughTheTouchListener) {
    MenuClickEngine engine;
    // The engine lives on the stack while the manager is shared, so it has to be taken out again
    // at the end of the test.
    ScriptEngineManager::getInstance()->setScriptEngine(&engine);
    Scene* scene = runVariantScene();
    std::vector<std::string> log;
    MenuItem* left = sizedItem(20, 20, &log, "left");
    MenuItem* right = sizedItem(20, 20, &log, "right");
    auto* menu = new Menu();  // as scripts make one: new, then the array
    ASSERT_TRUE(menu->initWithArray({left, right}));
    // The menu starts out centred in the window. At the origin, the item positions below are also
    // the touch coordinates.
    menu->setPosition(Vec2(0, 0));
    left->setPosition(Vec2(20, 20));   // covers 10..30
    right->setPosition(Vec2(60, 20));  // covers 50..70
    scene->addChild(menu);
    // The scene now holds the menu, so the reference from new can go.
    menu->release();
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    Touch touch;
    // One Touch object with the same id 1 is used throughout, so the steps of a case form a single
    // finger's path.
    auto touchAt = [&](EventTouch::EventCode code, float x, float y) {
        touch.setTouchInfo(1, Vec2(x, y), Vec2(x, y));
        d->dispatchTouchEvent(code, &touch);
    };
    struct Step {
        EventTouch::EventCode code;
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> want;
    };
    using C = EventTouch::EventCode;
    // A touch at x 40 falls in the gap between the boxes. Started there, it is never tracked,
    // which is why lifting it over the left item in the last case activates nothing.
    const Case cases[] = {
        {"tap", {{C::BEGAN, 15, 15}, {C::ENDED, 15, 15}}, {"left"}},
        {"slide to the other", {{C::BEGAN, 15, 15}, {C::MOVED, 55, 25}, {C::ENDED, 55, 25}}, {"right"}},
        {"slide off", {{C::BEGAN, 15, 15}, {C::MOVED, 40, 25}, {C::ENDED, 40, 25}}, {}},
        {"cancelled", {{C::BEGAN, 65, 15}, {C::CANCELLED, 65, 15}}, {}},
        {"between items", {{C::BEGAN, 40, 15}, {C::ENDED, 15, 15}}, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        for (const Step& s : c.steps) touchAt(s.code, s.x, s.y);
        EXPECT_EQ(log, c.want) << c.what;
        EXPECT_EQ(menu->getState(), Menu::State::WAITING) << c.what;
        EXPECT_FALSE(left->isSelected()) << c.what;
    }
    // The click list is not cleared between cases, so two entries mean that only the tap and the
    // slide onto the other item fired. The check has to come before the further taps below.
    ASSERT_EQ(engine.clicked.size(), 2u);  // scripts hear each activation
    EXPECT_EQ(engine.clicked[0], left);
    EXPECT_EQ(engine.clicked[1], right);

    // The selection shows while the touch is down.
    touchAt(C::BEGAN, 15, 15);
    EXPECT_TRUE(left->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH);
    touchAt(C::ENDED, 15, 15);

    // The lift just above activated the left item, so its entry is dropped before the cases that
    // expect silence.
    log.clear();
    left->setEnabled(false);  // a disabled item is not hit
    touchAt(C::BEGAN, 15, 15);
    touchAt(C::ENDED, 15, 15);
    // A direct call has to respect the disabled state too, not only the hit test.
    left->activate();
    left->setEnabled(true);
    menu->setEnabled(false);  // nor is anything in a disabled menu
    touchAt(C::BEGAN, 15, 15);
    touchAt(C::ENDED, 15, 15);
    // Each obstacle is lifted before the next is set, so every tap in this stretch is stopped by a
    // single cause.
    menu->setEnabled(true);
    menu->setVisible(false);
    touchAt(C::BEGAN, 15, 15);
    touchAt(C::ENDED, 15, 15);
    menu->setVisible(true);
    EXPECT_TRUE(log.empty());

    // An item removed while it is held is simply forgotten.
    touchAt(C::BEGAN, 15, 15);
    // The held item is the menu's selected one at this point. Removing it must clear that
    // selection, so that the lift finds nothing to activate and the menu still returns to waiting.
    menu->removeChild(left);
    touchAt(C::ENDED, 15, 15);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // The manager outlives this test and must not keep a pointer to a local; the next test also
    // counts on there being no engine.
    ScriptEngineManager::getInstance()->removeScriptEngine(&engine);
}

TEST_F(VariantsTest, MenuItemRectAndActivation) {
    std::vector<std::string> log;
    MenuItem* item = sizedItem(20, 10, &log, "it");
    item->setPosition(Vec2(50, 50));
    // The item is anchored at its middle, so half its size comes off the position: 50 - 10 = 40
    // and 50 - 5 = 45.
    EXPECT_EQ(item->rect(), Rect(40, 45, 20, 10));
    item->activate();
    EXPECT_EQ(log, (std::vector<std::string>{"it"}));
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    item->activate();
    EXPECT_EQ(log.size(), 1u);
    item->setEnabled(true);
    // Null makes the std::function empty. Calling an empty one throws, so activate has to test it
    // first.
    item->setCallback(nullptr);
    item->activate();  // no callback, no script engine: nothing
    EXPECT_EQ(log.size(), 1u);
    item->selected();
    EXPECT_TRUE(item->isSelected());
    item->unselected();
    EXPECT_FALSE(item->isSelected());
}

// Scripts may pass nil for any object argument: every operation they reach
// takes a null object as nothing to do.
TEST_F(VariantsTest, NullObjectArgumentsAreNothingToDo) {
    Scene* scene = runVariantScene();
    // This node is the probe for the loop below. It is in the running scene with no children, so a
    // null argument that attached, detached or stopped something would show on it.
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    scene->addChild(n);
    ProtectedNode* p = ProtectedNode::create();
    ParallaxNode* parallax = ParallaxNode::create();
    NodeGrid* grid = NodeGrid::create();
    Menu* menu = Menu::create();
    scene->addChild(p);
    scene->addChild(parallax);
    scene->addChild(grid);
    scene->addChild(menu);
    RecordingRenderer r;
    // The name is printed with a failure, since the calls share the same checks. Entries whose
    // function returns a value carry their own expectation inside the lambda.
    const struct {
        const char* what;
        std::function<void()> call;
    } calls[] = {
        {"addChild", [&] { n->addChild(nullptr); }},
        {"addChild z", [&] { n->addChild(nullptr, 2); }},
        {"addChild tag", [&] { n->addChild(nullptr, 2, 7); }},
        {"addChild name", [&] { n->addChild(nullptr, 2, "hero"); }},
        {"removeChild", [&] { n->removeChild(nullptr); }},
        {"reorderChild", [&] { n->reorderChild(nullptr, 1); }},
        {"setParent", [&] { n->setParent(nullptr); }},
        {"addComponent", [&] { EXPECT_FALSE(n->addComponent(nullptr)); }},
        {"removeComponent", [&] { EXPECT_FALSE(n->removeComponent(static_cast<Component*>(nullptr))); }},
        {"runAction", [&] { EXPECT_EQ(n->runAction(nullptr), nullptr); }},
        {"stopAction", [&] { n->stopAction(nullptr); }},
        {"setScheduler", [&] { n->setScheduler(nullptr); }},
        {"setActionManager", [&] { n->setActionManager(nullptr); }},
        {"setEventDispatcher", [&] { n->setEventDispatcher(nullptr); }},
        {"setGLProgram", [&] { n->setGLProgram(nullptr); }},
        {"setGLProgramState", [&] { n->setGLProgramState(nullptr); }},
        {"convertTouchToNodeSpace", [&] { n->convertTouchToNodeSpace(nullptr); }},
        {"draw", [&] { n->draw(nullptr, Mat4(), 0); }},
        {"visit", [&] { n->visit(nullptr, Mat4(), 0); }},
        {"onProjectionChanged", [&] { scene->onProjectionChanged(nullptr); }},
        {"render", [&] { scene->render(nullptr, Mat4(), nullptr); }},
        {"render views", [&] { scene->render(&r, nullptr, nullptr, 3); }},
        {"addProtectedChild", [&] { p->addProtectedChild(nullptr, 1, 2); }},
        {"removeProtectedChild", [&] { p->removeProtectedChild(nullptr); }},
        {"reorderProtectedChild", [&] { p->reorderProtectedChild(nullptr, 1); }},
        {"parallax addChild", [&] { parallax->addChild(nullptr, 1, Vec2(1, 1), Vec2()); }},
        {"parallax removeChild", [&] { parallax->removeChild(nullptr); }},
        {"menu initWithArray", [&] { EXPECT_TRUE(menu->initWithArray({nullptr, nullptr})); }},
        {"grid visit", [&] { grid->visit(nullptr, AffineTransform::IDENTITY); }},
    };
    // The probe is checked after each call, so a failure points at the call that caused it. This
    // includes setParent with null, which must leave the node under its scene.
    for (const auto& c : calls) {
        c.call();
        EXPECT_EQ(n->getChildrenCount(), 0) << c.what;
        EXPECT_EQ(n->getParent(), scene) << c.what;
        EXPECT_TRUE(n->isRunning()) << c.what;
    }
    EXPECT_TRUE(p->getProtectedChildren().empty());
    EXPECT_EQ(parallax->getChildrenCount(), 0);
    EXPECT_EQ(menu->getChildrenCount(), 0);
    // Only the call with null views was given this renderer, so an empty command list shows that
    // it drew nothing.
    EXPECT_TRUE(r.getCommands().empty());
    // One more whole frame runs over the same tree, because a null accepted by a setter, such as
    // the scheduler's, might only do harm when next used.
    Director::getInstance()->mainLoop(0.0f);
}
