#include "engine/CCActionInterval.h"

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "os/Clock.h"
#include "engine/CCNode.h"

namespace {

using namespace cocos2d;

void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(dt);
}

struct Running {
    Node* node = new Node();
    Running() { node->onEnter(); }
    ~Running() {
        node->onExit();
        node->release();
    }
};

TEST(ActionIntervalTest, FadeAndMoveTogetherThenCall) {
    Running r;
    r.node->setPosition(Vec2(10, 20));
    int calls = 0;
    r.node->runAction(Sequence::create(
        {Spawn::create({FadeOut::create(2.0f), MoveBy::create(2.0f, Vec2(0, 100))}), CallFunc::create([&] { ++calls; })}));
    Frames(1, 0.25f);  // first step is time 0
    EXPECT_EQ(r.node->getOpacity(), 255);
    Frames(4, 0.25f);  // 1 s
    EXPECT_NEAR(r.node->getOpacity(), 128, 1);
    EXPECT_NEAR(r.node->getPosition().y, 70.0f, 0.01f);
    EXPECT_FLOAT_EQ(r.node->getPosition().x, 10.0f);
    EXPECT_EQ(calls, 0);
    Frames(4, 0.25f);  // 2 s
    EXPECT_EQ(r.node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(r.node->getPosition().y, 120.0f);
    EXPECT_EQ(calls, 1);
    Frames(5, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.node->getNumberOfRunningActions(), 0);
}

TEST(ActionIntervalTest, StoppedBeforeTheEndNeverCalls) {
    Running r;
    int calls = 0;
    r.node->runAction(Sequence::create({Spawn::create({FadeOut::create(2.0f), MoveBy::create(2.0f, Vec2(0, 100))}),
                                        CallFunc::create([&] { ++calls; })}));
    Frames(5, 0.25f);
    r.node->stopAllActions();
    const uint8_t opacity = r.node->getOpacity();
    Frames(20, 0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(r.node->getOpacity(), opacity);
}

TEST(ActionIntervalTest, SequenceRunsPartsInTurnAndLongDtFinishesAll) {
    Running r;
    std::vector<int> order;
    Sequence* seq = Sequence::create({MoveBy::create(1.0f, Vec2(10, 0)), CallFunc::create([&] { order.push_back(1); }),
                                      MoveBy::create(1.0f, Vec2(0, 10)), CallFunc::create([&] { order.push_back(2); })});
    EXPECT_FLOAT_EQ(seq->getDuration(), 2.0f);
    Spawn* spawn = Spawn::create({MoveBy::create(0.5f, Vec2(1, 0)), FadeOut::create(3.0f)});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    r.node->runAction(seq->clone());
    Frames(1, 0.0f);
    Frames(1, 1.5f);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_FLOAT_EQ(r.node->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(r.node->getPosition().y, 5.0f);
    Frames(1, 10.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(r.node->getPosition().y, 10.0f);
}

}  // namespace

namespace {

// A blink of 0.75 s repeated forever: hidden in the first half of each
// blink, shown in the second, carried on across runs; stopping puts the
// visibility back.
TEST(ActionIntervalTest, BlinkRepeatedForever) {
    Running r;
    r.node->setVisible(true);
    Action* blink = RepeatForever::create(Blink::create(0.75f, 1));
    blink->setTag(0);
    r.node->runAction(blink);
    EXPECT_TRUE(r.node->isVisible());  // nothing stepped yet
    struct Step {
        float dt;
        bool visible;
    };
    const Step steps[] = {
        {0.0f, false},   // the first step is time 0
        {0.25f, false},  // 1/3 of the blink
        {0.25f, true},   // 2/3
        {0.25f, false},  // the end of the first run is the start of the next
        {0.5f, true},    // 0.5 s into the second run
        {1.0f, false},   // past the end: the next run starts with 0.75 s carried over, which ends it too
    };
    int i = 0;
    for (const Step& s : steps) {
        Frames(1, s.dt);
        EXPECT_EQ(r.node->isVisible(), s.visible) << "step " << i;
        ++i;
    }
    EXPECT_NE(r.node->getActionByTag(0), nullptr);
    r.node->stopAllActions();
    EXPECT_EQ(r.node->getActionByTag(0), nullptr);

    // Stopped halfway through its first run, a blink leaves the node as it found it.
    r.node->setVisible(true);
    r.node->runAction(Blink::create(0.75f, 1));
    Frames(1, 0.0f);
    EXPECT_FALSE(r.node->isVisible());
    r.node->stopAllActions();
    EXPECT_TRUE(r.node->isVisible());
}

}  // namespace

// The scheduler's time scale stretches the frame time the clock gives: at 0.5
// a one-second move advances half as far per second of clock time.
TEST(ActionIntervalTest, TimeScaleHalvesProgressOnTheManualClock) {
    ManualClock clock(1000);
    ManualClock* previous = SystemClock::install(&clock);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Running r;
    r.node->setPosition(Vec2(0, 0));
    Director::getInstance()->mainLoop();  // the first frame only starts the clock
    r.node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    scheduler->setTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) {
        clock.advanceMs(100);
        Director::getInstance()->mainLoop();
    }
    // The first frame after runAction only starts the move: 9 frames of
    // 0.1 s at half speed are 0.45 s of the move (scale 1 would give 90).
    EXPECT_NEAR(r.node->getPositionX(), 45.0f, 0.5f);
    scheduler->setTimeScale(1.0f);
    for (int i = 0; i < 5; ++i) {
        clock.advanceMs(100);
        Director::getInstance()->mainLoop();
    }
    EXPECT_NEAR(r.node->getPositionX(), 95.0f, 0.5f);
    SystemClock::install(previous);
}
