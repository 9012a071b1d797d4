// Transition scenes run by the Director on frames of given lengths: the
// transition is the running scene until its duration has passed, then the
// incoming scene; the fade and the cross-fade on screen.
#include "engine/CCTransition.h"

#include <gtest/gtest.h>

#include "engine/CCActionInterval.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

class TransitionRunTest : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// A scene filled with one colour.
Scene* TransitionTestScene(const Color4B& colour) {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(colour, win.width, win.height));
    return scene;
}

}  // namespace

TEST_F(TransitionRunTest, RunsForItsDurationThenShowsTheIncomingScene) {
    Director* director = Director::getInstance();
    Scene* first = Scene::create();
    first->retain();  // read after the director has let it go
    director->runWithScene(first);
    director->mainLoop(0.0f);
    Scene* second = Scene::create();
    TransitionCrossFade* fade = TransitionCrossFade::create(1.0f, second);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene(), second);
    EXPECT_EQ(fade->getOutScene(), first);
    director->replaceScene(fade);
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_FALSE(second->isRunning());
    director->mainLoop(0.5f);
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_FLOAT_EQ(fade->getProgress(), 0.5f);
    director->mainLoop(0.49f);
    EXPECT_EQ(director->getRunningScene(), fade);
    director->mainLoop(0.01f);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
    first->release();
}

// Safe forms and the values the kinds keep.
TEST_F(TransitionRunTest, CreatorsRefuseMissingScenesAndKeepTheirParameters) {
    Director* director = Director::getInstance();
    Scene* first = Scene::create();
    director->runWithScene(first);
    director->mainLoop(0.0f);
    EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(TransitionScene::create(1.0f, first), nullptr);  // the running scene
    Scene* next = Scene::create();
    TransitionFade* fade = TransitionFade::create(0.3f, next, Color3B(1, 2, 3));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getDuration(), 0.3f);
    EXPECT_EQ(fade->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(TransitionFade::create(0.3f, next)->getColor(), Color3B::BLACK);
    EXPECT_EQ(TransitionScene::create(-2.0f, next)->getDuration(), 0.0f);
    EXPECT_EQ(TransitionFlipX::create(1.0f, next, TransitionScene::Orientation::LEFT_OVER)->getOrientation(),
              TransitionScene::Orientation::LEFT_OVER);
    EXPECT_EQ(TransitionZoomFlipY::create(1.0f, next)->getOrientation(), TransitionScene::Orientation::DOWN_OVER);
    EXPECT_FALSE(TransitionPageTurn::create(1.0f, next, false)->isBackwards());
    // The move-in kinds' actions bring a node from their side to the origin.
    const Size win = director->getWinSize();
    Node* node = Node::create();
    node->setPosition(win.width, 0);
    ActionInterval* move = TransitionMoveInR::create(2.0f, next)->action();
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->getDuration(), 2.0f);
    move->startWithTarget(node);
    move->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    // A transition with no time ends at its first frame.
    director->replaceScene(TransitionJumpZoom::create(0.0f, next));
    director->mainLoop(0.0f);
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), next);
}

// The frames between two scenes: the cross-fade half way lies between their
// colours; the fade covers the outgoing scene with its colour, then uncovers
// the incoming one.
TEST(TransitionPixels, FadeAndCrossFadeDrawTheirFade) {
    zrtest::OffscreenGL gl(32, 32);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Director* director = Director::getInstance();
    director->setClearColor(Color4F(0, 0, 0, 1));
    Scene* red = TransitionTestScene(Color4B(200, 0, 0, 255));
    director->runWithScene(red);
    director->mainLoop(0.0f);
    Scene* blue = TransitionTestScene(Color4B(0, 0, 200, 255));
    director->replaceScene(TransitionCrossFade::create(1.0f, blue));
    director->mainLoop(0.0f);
    director->mainLoop(0.5f);
    Color4B c = gl.capture().colourAt(16, 16);
    EXPECT_TRUE(zrtest::PixelImage::near(c, Color4B(100, 0, 100, 255), 4)) << int(c.r) << " " << int(c.b);
    director->mainLoop(0.5f);
    c = gl.capture().colourAt(16, 16);
    EXPECT_TRUE(zrtest::PixelImage::near(c, Color4B(0, 0, 200, 255), 2)) << int(c.r) << " " << int(c.b);

    Scene* green = TransitionTestScene(Color4B(0, 200, 0, 255));
    director->replaceScene(TransitionFade::create(1.0f, green, Color3B(255, 255, 255)));
    director->mainLoop(0.0f);
    director->mainLoop(0.25f);  // blue half covered by white
    c = gl.capture().colourAt(16, 16);
    EXPECT_TRUE(zrtest::PixelImage::near(c, Color4B(128, 128, 228, 255), 4)) << int(c.r) << " " << int(c.b);
    director->mainLoop(0.5f);  // green half covered
    c = gl.capture().colourAt(16, 16);
    EXPECT_TRUE(zrtest::PixelImage::near(c, Color4B(128, 228, 128, 255), 4)) << int(c.r) << " " << int(c.g);
    director->mainLoop(0.25f);
    EXPECT_EQ(director->getRunningScene(), green);

    // Pushed: the scene below stays on the stack. Half way the incoming scene
    // is half a window from its place and the outgoing one half gone.
    Scene* second = TransitionTestScene(Color4B(200, 200, 0, 255));
    director->pushScene(TransitionSlideInR::create(0.2f, second));
    director->mainLoop(0.0f);
    director->mainLoop(0.1f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 16.0f);
    EXPECT_FLOAT_EQ(green->getPositionX(), -16.0f);
    const zrtest::PixelImage half = gl.capture();
    EXPECT_TRUE(zrtest::PixelImage::near(half.colourAt(8, 16), Color4B(0, 200, 0, 255), 2));
    EXPECT_TRUE(zrtest::PixelImage::near(half.colourAt(24, 16), Color4B(200, 200, 0, 255), 2));
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(second->getPositionX(), 0.0f);
    EXPECT_EQ(green->getPositionX(), 0.0f);
    director->popScene();
    director->mainLoop(0.0f);
    EXPECT_EQ(director->getRunningScene(), green);
    PoolManager::getInstance()->getCurrentPool()->clear();
}
