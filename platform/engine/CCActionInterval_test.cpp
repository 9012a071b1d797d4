#include "engine/CCActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "os/Clock.h"
#include "engine/CCNode.h"
#include "engine/CCActionEase.h"
#include "testing/LogCapture.h"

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

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCActionEase.h"
#include "engine/CCActionExtra.h"
#include "engine/CCActionGrid.h"
#include "engine/CCAnimation.h"
#include "engine/CCProgressTimer.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrame.h"

namespace {

using namespace cocos2d;

// A node that takes tweens by key.
class TweenedNode : public Node, public ActionTweenDelegate {
public:
    void updateTweenAction(float value, const std::string& key) override {
        lastKey = key;
        lastValue = value;
    }
    std::string lastKey;
    float lastValue = -1;
};

struct EffectCase {
    const char* name;
    std::function<Node*()> make;  // the target (null: a plain node)
    std::function<void(Node*)> prepare;
    std::function<Action*()> action;
    std::function<float(Node*)> probe;
    float start, middle, end;
};

// Each action on a running node, stepped by the director on the manual
// clock: the frame after runAction is time 0, then half, then the end.
TEST(ActionEffectsTest, EveryActionAtStartMiddleAndEnd) {
    ManualClock clock(1000);
    ManualClock* previous = SystemClock::install(&clock);
    auto frames = std::vector<SpriteFrame*>{SpriteFrame::create(), SpriteFrame::create(), SpriteFrame::create(),
                                            SpriteFrame::create()};
    auto spline = [](bool relative) {
        PointArray* p = PointArray::create(4);
        p->addControlPoint(Vec2(0, 0));
        p->addControlPoint(Vec2(10, 0));
        p->addControlPoint(Vec2(20, 0));
        return relative ? static_cast<Action*>(CatmullRomBy::create(1, p)) : CardinalSplineTo::create(1, p, 0.5f);
    };
    ccBezierConfig bezier{Vec2(40, 0), Vec2(0, 40), Vec2(40, 40)};
    auto x = [](Node* n) { return n->getPositionX(); };
    auto y = [](Node* n) { return n->getPositionY(); };
    const std::vector<EffectCase> cases = {
        {"MoveBy", nullptr, nullptr, [] { return MoveBy::create(1, Vec3(10, 0, 4)); }, [](Node* n) { return n->getPositionZ(); }, 0, 2, 4},
        {"MoveTo", nullptr, [](Node* n) { n->setPosition(Vec2(10, 0)); }, [] { return MoveTo::create(1, Vec2(30, 0)); }, x, 10, 20, 30},
        {"RotateBy", nullptr, nullptr, [] { return RotateBy::create(1, 90); }, [](Node* n) { return n->getRotation(); }, 0, 45, 90},
        // From 10 to 340 the short way is back through 0: -30 degrees.
        {"RotateTo", nullptr, [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 340); },
         [](Node* n) { return n->getRotation(); }, 10, -5, -20},
        {"ScaleTo", nullptr, nullptr, [] { return ScaleTo::create(1, 3, 5); }, [](Node* n) { return n->getScaleY(); }, 1, 3, 5},
        {"ScaleBy", nullptr, [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 3); }, [](Node* n) { return n->getScaleX(); }, 2, 4, 6},
        {"SkewTo", nullptr, nullptr, [] { return SkewTo::create(1, 0, 30); }, [](Node* n) { return n->getSkewY(); }, 0, 15, 30},
        {"SkewBy", nullptr, [](Node* n) { n->setSkewX(5); }, [] { return SkewBy::create(1, 10, 0); }, [](Node* n) { return n->getSkewX(); }, 5, 10, 15},
        {"TintTo", nullptr, nullptr, [] { return TintTo::create(1, Color3B(255, 55, 0)); },
         [](Node* n) { return static_cast<float>(n->getColor().g); }, 255, 155, 55},
        {"TintBy", nullptr, [](Node* n) { n->setColor(Color3B(100, 100, 100)); }, [] { return TintBy::create(1, -100, 0, 0); },
         [](Node* n) { return static_cast<float>(n->getColor().r); }, 100, 50, 0},
        {"FadeTo", nullptr, nullptr, [] { return FadeTo::create(1, 55); }, [](Node* n) { return static_cast<float>(n->getOpacity()); }, 255, 155, 55},
        {"FadeIn", nullptr, [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 0, 128, 255},
        // Two blinks: hidden in the first half of each, visible at the end.
        {"Blink", nullptr, nullptr, [] { return Blink::create(1, 2); }, [](Node* n) { return n->isVisible() ? 1.0f : 0.0f; }, 0, 0, 1},
        {"JumpBy", nullptr, nullptr, [] { return JumpBy::create(1, Vec2(10, 0), 30, 1); }, y, 0, 30, 0},
        {"JumpTo", nullptr, [](Node* n) { n->setPosition(Vec2(0, 10)); }, [] { return JumpTo::create(1, Vec2(0, 30), 5, 1); }, y, 10, 25, 30},
        {"BezierBy", nullptr, nullptr, [bezier] { return BezierBy::create(1, bezier); }, y, 0, 30, 0},
        {"BezierTo", nullptr, [](Node* n) { n->setPosition(Vec2(0, 10)); }, [bezier] { return BezierTo::create(1, bezier); }, x, 0, 20, 40},
        {"CardinalSplineTo", nullptr, nullptr, [spline] { return spline(false); }, x, 0, 10, 20},
        {"CatmullRomBy", nullptr, [](Node* n) { n->setPosition(Vec2(5, 5)); }, [spline] { return spline(true); }, x, 5, 15, 25},
        {"ProgressTo", [] { return static_cast<Node*>(ProgressTimer::create(Sprite::create())); }, nullptr,
         [] { return ProgressTo::create(1, 80); }, [](Node* n) { return static_cast<ProgressTimer*>(n)->getPercentage(); }, 0, 40, 80},
        {"ProgressFromTo", [] { return static_cast<Node*>(ProgressTimer::create(Sprite::create())); }, nullptr,
         [] { return ProgressFromTo::create(1, 100, 0); }, [](Node* n) { return static_cast<ProgressTimer*>(n)->getPercentage(); }, 100, 50, 0},
        {"Animate", [] { return static_cast<Node*>(Sprite::create()); }, nullptr,
         [frames] { return Animate::create(Animation::createWithSpriteFrames(frames, 0.25f)); },
         [frames](Node* n) {
             auto it = std::find(frames.begin(), frames.end(), static_cast<Sprite*>(n)->getSpriteFrame());
             return static_cast<float>(it - frames.begin());
         },
         0, 2, 3},
        {"ActionTween", [] { return static_cast<Node*>(static_cast<TweenedNode*>((new TweenedNode())->autorelease())); }, nullptr, [] { return ActionTween::create(1, "width", 10, 30); },
         [](Node* n) { return static_cast<TweenedNode*>(n)->lastKey == "width" ? static_cast<TweenedNode*>(n)->lastValue : -1.0f; },
         10, 20, 30},
        {"Place", nullptr, nullptr, [] { return Place::create(Vec2(7, 0)); }, x, 7, 7, 7},
        {"Speed", nullptr, nullptr, [] { return Speed::create(MoveBy::create(2, Vec2(20, 0)), 2); }, x, 0, 10, 20},
        {"EaseIn", nullptr, nullptr, [] { return EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 3); }, x, 0, 12.5f, 100},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = c.make ? c.make() : new Node();
        if (c.make) node->retain();  // made autoreleased
        node->onEnter();
        if (c.prepare) c.prepare(node);
        Director::getInstance()->mainLoop();
        node->runAction(c.action());
        clock.advanceMs(16);
        Director::getInstance()->mainLoop();
        EXPECT_NEAR(c.probe(node), c.start, 0.6f);
        clock.advanceMs(500);
        Director::getInstance()->mainLoop();
        EXPECT_NEAR(c.probe(node), c.middle, 0.6f);
        clock.advanceMs(500);
        Director::getInstance()->mainLoop();
        EXPECT_NEAR(c.probe(node), c.end, 0.6f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        node->onExit();
        node->release();
    }
    for (SpriteFrame* f : frames) f->release();  // made with one owner
    SystemClock::install(previous);
}

// The curves of the ease actions at sample times against the formulas.
TEST(ActionEffectsTest, EaseCurvesFollowTheirFormulas) {
    const double pi = 3.14159265358979323846;
    auto bounce = [](double t) {
        if (t < 1 / 2.75) return 7.5625 * t * t;
        if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
        if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
        return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
    };
    const double s = 1.70158;
    struct Curve {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> make;
        std::function<double(double)> f;
    };
    const std::vector<Curve> curves = {
        {"SineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, [pi](double t) { return 1 - std::cos(t * pi / 2); }},
        {"SineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, [pi](double t) { return std::sin(t * pi / 2); }},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, [pi](double t) { return -0.5 * (std::cos(pi * t) - 1); }},
        {"QuadIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, [](double t) { return t * t; }},
        {"QuadOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); }, [](double t) { return -t * (t - 2); }},
        {"QuadInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         [](double t) { return t < 0.5 ? 2 * t * t : -0.5 * ((2 * t - 1) * (2 * t - 3) - 1); }},
        {"CubicIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, [](double t) { return t * t * t; }},
        {"CubicOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, [](double t) { return std::pow(t - 1, 3) + 1; }},
        {"CubicInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); },
         [](double t) { return t < 0.5 ? 4 * t * t * t : 0.5 * (std::pow(2 * t - 2, 3) + 2); }},
        {"QuartIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, [](double t) { return std::pow(t, 4); }},
        {"QuartOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }, [](double t) { return 1 - std::pow(t - 1, 4); }},
        {"QuartInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 0.5 * std::pow(2 * t - 2, 4); }},
        {"QuintIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); }, [](double t) { return std::pow(t, 5); }},
        {"QuintOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); }, [](double t) { return std::pow(t - 1, 5) + 1; }},
        {"QuintInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); },
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 0.5 * (std::pow(2 * t - 2, 5) + 2); }},
        {"ExpoIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, [](double t) { return std::pow(2, 10 * (t - 1)); }},
        {"ExpoOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, [](double t) { return 1 - std::pow(2, -10 * t); }},
        {"ExpoInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         [](double t) { return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1))); }},
        {"CircIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {"CircOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {"CircInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); },
         [](double t) {
             const double m = 2 * t;
             return m < 1 ? -0.5 * (std::sqrt(1 - m * m) - 1) : 0.5 * (std::sqrt(1 - (m - 2) * (m - 2)) + 1);
         }},
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, [s](double t) { return t * t * ((s + 1) * t - s); }},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); },
         [s](double t) { return (t - 1) * (t - 1) * ((s + 1) * (t - 1) + s) + 1; }},
        {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); },
         [s](double t) {
             const double s2 = s * 1.525, m = 2 * t;
             return m < 1 ? 0.5 * (m * m * ((s2 + 1) * m - s2)) : 0.5 * ((m - 2) * (m - 2) * ((s2 + 1) * (m - 2) + s2) + 2);
         }},
        {"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, bounce},
        {"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, [bounce](double t) { return 1 - bounce(1 - t); }},
        {"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); },
         [bounce](double t) { return t < 0.5 ? (1 - bounce(1 - 2 * t)) * 0.5 : bounce(2 * t - 1) * 0.5 + 0.5; }},
        {"ElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [pi](double t) { return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - 0.3 / 4) * 2 * pi / 0.3); }},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); },
         [pi](double t) { return std::pow(2, -10 * t) * std::sin((t - 0.4 / 4) * 2 * pi / 0.4) + 1; }},
        {"ElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [pi](double t) {
             const double m = 2 * t - 1, q = 0.3 / 4;
             return m < 0 ? -0.5 * std::pow(2, 10 * m) * std::sin((m - q) * 2 * pi / 0.3)
                          : std::pow(2, -10 * m) * std::sin((m - q) * 2 * pi / 0.3) * 0.5 + 1;
         }},
        {"RateIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }, [](double t) { return std::pow(t, 2.5); }},
        {"RateOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); }, [](double t) { return std::pow(t, 1 / 2.5); }},
        {"RateInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); },
         [](double t) { return t < 0.5 ? 0.5 * std::pow(2 * t, 3) : 1 - 0.5 * std::pow(2 - 2 * t, 3); }},
        {"Bezier",
         [](ActionInterval* a) {
             EaseBezierAction* e = EaseBezierAction::create(a);
             e->setBezierParamer(0, 0.1f, 0.9f, 1);
             return e;
         },
         [](double t) { return 3 * t * (1 - t) * (1 - t) * 0.1 + 3 * t * t * (1 - t) * 0.9 + t * t * t; }},
    };
    auto* node = new Node();
    for (const Curve& c : curves) {
        ActionInterval* ease = c.make(MoveBy::create(1, Vec2(1000, 0)));
        ASSERT_NE(ease, nullptr) << c.name;
        for (double t : {0.2, 0.45, 0.5, 0.8}) {
            node->setPosition(Vec2(0, 0));
            ease->startWithTarget(node);
            ease->update(static_cast<float>(t));
            EXPECT_NEAR(node->getPositionX() / 1000.0, c.f(t), 2e-4) << c.name << " at " << t;
        }
        node->setPosition(Vec2(0, 0));
        ease->startWithTarget(node);
        ease->update(1.0f);
        EXPECT_NEAR(node->getPositionX(), 1000.0f, 0.01f) << c.name;
    }
    node->release();
}

// Order and counts of the composites, the forced target, the speed factor.
TEST(ActionEffectsTest, CompositesKeepOrderCountsAndTargets) {
    Running r;
    std::vector<std::string> log;
    auto note = [&log](const char* what) { return CallFunc::create([&log, what] { log.push_back(what); }); };
    r.node->runAction(Sequence::create({note("a"), DelayTime::create(0.1f), note("b"),
                                        Spawn::create({note("c"), note("d")}),
                                        Repeat::create(Sequence::create({DelayTime::create(0.05f), note("r")}), 3)}));
    Frames(30, 0.02f);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "r", "r", "r"}), log);
    EXPECT_EQ(r.node->getNumberOfRunningActions(), 0);

    // The forced target moves; the node the action runs on stays.
    auto* other = new Node();
    r.node->setPosition(Vec2(0, 0));
    r.node->runAction(TargetedAction::create(other, MoveBy::create(0.1f, Vec2(10, 0))));
    Frames(10, 0.02f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(r.node->getPositionX(), 0.0f);

    // The forced target dies mid-way: the action runs out touching nothing.
    auto* victim = new Node();
    r.node->runAction(TargetedAction::create(victim, MoveBy::create(0.1f, Vec2(10, 0))));
    Frames(2, 0.02f);
    victim->release();
    Frames(10, 0.02f);
    EXPECT_EQ(r.node->getNumberOfRunningActions(), 0);

    // Speed 4: a one-second move is done in a quarter second.
    Speed* fast = Speed::create(MoveBy::create(1, Vec2(40, 0)), 4);
    other->runAction(fast);
    other->onEnter();
    Frames(1, 0.02f);
    Frames(5, 0.05f);
    EXPECT_NEAR(other->getPositionX(), 10 + 40, 0.01f);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    other->onExit();
    other->release();

    // Nil parts: creators give null, initialisers refuse, nothing runs.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(nullptr, DelayTime::create(1)), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(CardinalSplineTo::create(1, nullptr, 0), nullptr);
    EXPECT_EQ(CatmullRomTo::create(1, PointArray::create(0)), nullptr);
    // A script's huge count of instant runs is spread over frames.
    int runs = 0;
    Repeat* many = Repeat::create(CallFunc::create([&runs] { ++runs; }), 4294967295u);
    many->retain();
    many->startWithTarget(r.node);
    many->step(0.0f);
    EXPECT_EQ(runs, 10000);
    many->step(0.0f);
    EXPECT_EQ(runs, 20000);
    EXPECT_FALSE(many->isDone());
    many->release();
    auto* empty = new Sequence();
    EXPECT_FALSE(empty->init({}));
    r.node->runAction(empty);
    Frames(2, 0.02f);
    empty->release();
}

// Repeats nested in one another share one step's budget of 10,000 runs (an
// inner Repeat's run counts as one too): whatever the nesting, a step makes
// at most that many, and a run cut short goes on at the next step, so every
// count is reached in the end. Nestings within the budget end in one step.
TEST(ActionEffectsTest, NestedRepeatsShareOneStepsBudget) {
    struct Row {
        const char* name;
        std::vector<unsigned int> times;  // outermost first
        std::vector<int> perStep;         // inner calls each step makes
        bool doneAfter;
    };
    const std::vector<Row> rows = {
        {"one level", {4294967295u}, {10000, 10000}, false},
        {"three huge levels", {4000000000u, 4000000000u, 4000000000u}, {9998, 9998, 9998}, false},
        // 34 runs of the outer one drawn per step (one of them cut and taken
        // again at the next), the rest inner calls: 30,000 in all.
        {"two levels spread over steps", {100, 300}, {9966, 9966, 9966, 102}, true},
        {"within the budget", {4, 3, 2}, {24}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Running r;
        int calls = 0;
        FiniteTimeAction* a = CallFunc::create([&calls] { ++calls; });
        for (auto it = row.times.rbegin(); it != row.times.rend(); ++it) a = Repeat::create(a, *it);
        a->retain();
        a->startWithTarget(r.node);
        std::vector<int> perStep;
        for (size_t i = 0; i < row.perStep.size(); ++i) {
            const int before = calls;
            a->step(0.0f);
            perStep.push_back(calls - before);
        }
        EXPECT_EQ(perStep, row.perStep);
        EXPECT_EQ(a->isDone(), row.doneAfter);
        a->release();
    }
}

// The budget belongs to the action manager's tick: every Repeat in it, inside
// groups, eases, speeds, targeted actions or on other nodes, draws from the
// same 10,000 runs (a Repeat that made no run yet in the tick still makes
// one, so no action is stalled by another's). A part cut short keeps its
// runs, and whatever holds it waits for it instead of ending or passing it,
// while the time of the timed parts goes on.
TEST(ActionEffectsTest, RepeatsInGroupsDrawOnTheTicksBudgetAndLoseNoRun) {
    using Calls = std::function<void()>;
    struct Row {
        const char* name;
        int nodes;  // each runs its own copy
        std::function<Action*(Node* other, const Calls& f, const Calls& g)> make;
        std::vector<int> perFrame;  // calls of f each frame makes, all nodes together
        int fBeforeG;               // calls of f before g first ran
        int gFrame;                 // frame (from 1) in which g first ran, 0: never
        bool doneAfter;
    };
    auto hugeTimed = [](const Calls& f) {
        return Repeat::create(Sequence::create({DelayTime::create(1e-6f), CallFunc::create(f)}), 4000000000u);
    };
    const std::vector<Row> rows = {
        // Each part has 20,000 runs due per frame; the first part makes all
        // the budget allows, the 999 others one each.
        {"a Repeat of a Spawn of 1000 Repeats of tiny runs", 1,
         [&](Node*, const Calls& f, const Calls&) -> Action* {
             std::vector<FiniteTimeAction*> parts;
             for (int i = 0; i < 1000; ++i) parts.push_back(hugeTimed(f));
             return Repeat::create(Spawn::create(parts), 2);
         },
         {0, 10999, 10999}, -1, 0, false},
        {"a Sequence of 20,000 zero-length runs, then g", 1,
         [](Node*, const Calls& f, const Calls& g) -> Action* {
             return Sequence::create({Repeat::create(CallFunc::create(f), 20000), CallFunc::create(g)});
         },
         {10000, 10000, 0}, 20000, 2, true},
        {"a top-level Spawn of Repeats", 1,
         [](Node*, const Calls& f, const Calls&) -> Action* {
             return Spawn::create({Repeat::create(CallFunc::create(f), 4000000000u),
                                   Repeat::create(CallFunc::create(f), 4000000000u),
                                   Repeat::create(CallFunc::create(f), 4000000000u)});
         },
         {10002, 10002}, -1, 0, false},
        {"fifty nodes running one each", 50,
         [](Node*, const Calls& f, const Calls&) -> Action* { return Repeat::create(CallFunc::create(f), 4000000000u); },
         {10049, 10049}, -1, 0, false},
        {"a speed, an ease and a targeted action around cut parts", 1,
         [](Node* other, const Calls& f, const Calls& g) -> Action* {
             return Speed::create(Sequence::create({EaseSineIn::create(Repeat::create(CallFunc::create(f), 15000)),
                                                    TargetedAction::create(other, Repeat::create(CallFunc::create(f), 15000)),
                                                    CallFunc::create(g)}),
                                  2.0f);
         },
         {10000, 10000, 10000, 0}, 30000, 3, true},
        // The delay counts from the Sequence's start, not from the end of the
        // runs held over: it ends in the third frame as it would without them.
        {"a timed part after a cut one keeps its time", 1,
         [](Node*, const Calls& f, const Calls& g) -> Action* {
             return Sequence::create(
                 {Repeat::create(CallFunc::create(f), 20000), DelayTime::create(0.03f), CallFunc::create(g)});
         },
         {10000, 10000, 0, 0}, 20000, 3, true},
        // A run of the forever one ends only once its runs are all made.
        {"a RepeatForever around a cut part", 1,
         [](Node*, const Calls& f, const Calls& g) -> Action* {
             return RepeatForever::create(
                 Sequence::create({Repeat::create(CallFunc::create(f), 15000), CallFunc::create(g)}));
         },
         {10000, 10000, 10000}, 15000, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Running other;
        std::vector<std::unique_ptr<Running>> nodes;
        int calls = 0;
        int fBeforeG = -1;
        int frame = 0;
        int gFrame = 0;
        const Calls f = [&calls] { ++calls; };
        const Calls g = [&] {
            if (fBeforeG >= 0) return;
            fBeforeG = calls;
            gFrame = frame;
        };
        std::vector<Action*> actions;
        for (int i = 0; i < row.nodes; ++i) {
            nodes.push_back(std::make_unique<Running>());
            Action* a = row.make(other.node, f, g);
            ASSERT_NE(a, nullptr);
            a->retain();
            actions.push_back(a);
            nodes.back()->node->runAction(a);
        }
        std::vector<int> perFrame;
        for (size_t i = 0; i < row.perFrame.size(); ++i) {
            ++frame;
            const int before = calls;
            Frames(1, 0.02f);
            perFrame.push_back(calls - before);
        }
        EXPECT_EQ(perFrame, row.perFrame);
        EXPECT_EQ(fBeforeG, row.fBeforeG);
        EXPECT_EQ(gFrame, row.gFrame);
        for (Action* a : actions) {
            EXPECT_EQ(a->isDone(), row.doneAfter);
            a->release();
        }
        for (auto& n : nodes) n->node->stopAllActions();
    }
}

// Every holder of inner actions refuses, with a log line, to hold itself, to
// take inner actions that make a tree deeper than 512 levels, and to change
// its inner actions while another action holds it (its holder measured the
// tree); a cycle through others needs such a change, so it is refused too.
// Trees at the limit are taken, cloned, run and freed.
TEST(ActionEffectsTest, HoldersRefuseThemselvesDeepTreesAndChangesWhileHeld) {
    struct Row {
        const char* name;
        bool interval;  // the holder can be an inner action itself
        // A new holder of the inner action (null when refused).
        std::function<Action*(ActionInterval* inner, Node* other)> make;
        // Gives the holder a new inner action; true when it was taken.
        std::function<bool(Action* holder, ActionInterval* inner, Node* other)> change;
    };
    const std::vector<Row> rows = {
        {"Sequence", true, [](ActionInterval* in, Node*) -> Action* { return Sequence::create({in}); },
         [](Action* h, ActionInterval* in, Node*) { return static_cast<Sequence*>(h)->init({in}); }},
        {"Spawn", true, [](ActionInterval* in, Node*) -> Action* { return Spawn::createWithTwoActions(DelayTime::create(0), in); },
         [](Action* h, ActionInterval* in, Node*) { return static_cast<Spawn*>(h)->initWithTwoActions(in, DelayTime::create(0)); }},
        {"Repeat", true, [](ActionInterval* in, Node*) -> Action* { return Repeat::create(in, 2); },
         [](Action* h, ActionInterval* in, Node*) {
             auto* r = static_cast<Repeat*>(h);
             r->setInnerAction(in);
             return r->getInnerAction() == in;
         }},
        {"RepeatForever", true, [](ActionInterval* in, Node*) -> Action* { return RepeatForever::create(in); },
         [](Action* h, ActionInterval* in, Node*) { return static_cast<RepeatForever*>(h)->initWithAction(in); }},
        {"Speed", false, [](ActionInterval* in, Node*) -> Action* { return Speed::create(in, 2); },
         [](Action* h, ActionInterval* in, Node*) {
             auto* sp = static_cast<Speed*>(h);
             sp->setInnerAction(in);
             return sp->getInnerAction() == in;
         }},
        {"Ease", true, [](ActionInterval* in, Node*) -> Action* { return EaseSineIn::create(in); },
         [](Action* h, ActionInterval* in, Node*) { return static_cast<ActionEase*>(h)->initWithAction(in); }},
        {"TargetedAction", true, [](ActionInterval* in, Node* other) -> Action* { return TargetedAction::create(other, in); },
         [](Action* h, ActionInterval* in, Node* other) { return static_cast<TargetedAction*>(h)->initWithTarget(other, in); }},
    };
    // A chain of nested sequences over a delay, `levels` deep.
    auto chain = [](int levels) {
        ActionInterval* a = DelayTime::create(0.01f);
        for (int i = 1; i < levels; ++i) a = Sequence::create({a});
        return a;
    };
    ActionInterval* deepest = chain(511);
    deepest->retain();
    ActionInterval* tooDeep = chain(512);
    tooDeep->retain();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Running other;
        zrtest::LogCapture log;
        Action* holder = row.make(DelayTime::create(1), other.node);
        ASSERT_NE(holder, nullptr);
        holder->retain();
        // Itself, directly.
        if (row.interval) {
            EXPECT_FALSE(row.change(holder, static_cast<ActionInterval*>(holder), other.node));
            EXPECT_TRUE(log.contains(std::string(row.name == std::string("Ease") ? "ActionEase" : row.name) +
                                     ": an action may not hold itself, directly or through others; the change is refused"));
            Action* copy = holder->clone();
            ASSERT_NE(copy, nullptr);
        }
        // Too deep, whether made or changed; at the limit, taken, cloned and run.
        EXPECT_EQ(row.make(tooDeep, other.node), nullptr);
        EXPECT_FALSE(row.change(holder, tooDeep, other.node));
        EXPECT_TRUE(log.contains("an action tree deeper than 512 levels is refused"));
        EXPECT_TRUE(row.change(holder, deepest, other.node));
        Action* copy = holder->clone();
        ASSERT_NE(copy, nullptr);
        Running runner;
        runner.node->runAction(copy);
        Frames(3, 0.02f);
        runner.node->stopAllActions();
        EXPECT_TRUE(row.change(holder, DelayTime::create(1), other.node));
        // Held by another: no change, not even a cycle through that one; free
        // again once that one lets it go.
        if (row.interval) {
            Action* outer = Sequence::create({static_cast<FiniteTimeAction*>(holder)});
            ASSERT_NE(outer, nullptr);
            outer->retain();
            EXPECT_FALSE(row.change(holder, DelayTime::create(1), other.node));
            EXPECT_FALSE(row.change(holder, static_cast<ActionInterval*>(outer), other.node));
            EXPECT_TRUE(log.contains("an action held by another keeps its inner actions; the change is refused"));
            outer->release();
            PoolManager::getInstance()->getCurrentPool()->clear();
            EXPECT_TRUE(row.change(holder, DelayTime::create(1), other.node));
        }
        holder->release();
    }
    deepest->release();
    tooDeep->release();
}

// A part that re-initialises (or swaps the inside of) the action running it:
// refused while that action runs, so its pass never reads parts it let go.
// Once stopped, the same change is taken.
TEST(ActionEffectsTest, AnActionThatHoldsOthersRefusesNewOnesWhileItRuns) {
    struct Row {
        const char* name;
        std::function<Action*(FiniteTimeAction* body, Node* other)> make;
        // Replaces the inside; true when the change was taken.
        std::function<bool(Action* outer, Node* other)> change;
    };
    const std::vector<Row> rows = {
        {"Sequence init", [](FiniteTimeAction* body, Node*) -> Action* { return Sequence::create({body, DelayTime::create(0.05f)}); },
         [](Action* a, Node*) { return static_cast<Sequence*>(a)->init({DelayTime::create(5)}); }},
        {"Sequence initWithTwoActions", [](FiniteTimeAction* body, Node*) -> Action* { return Sequence::createWithTwoActions(body, DelayTime::create(0.05f)); },
         [](Action* a, Node*) { return static_cast<Sequence*>(a)->initWithTwoActions(DelayTime::create(5), DelayTime::create(5)); }},
        {"Spawn init", [](FiniteTimeAction* body, Node*) -> Action* { return Spawn::create({body, DelayTime::create(0.2f)}); },
         [](Action* a, Node*) { return static_cast<Spawn*>(a)->init({DelayTime::create(5)}); }},
        {"Spawn initWithTwoActions", [](FiniteTimeAction* body, Node*) -> Action* { return Spawn::createWithTwoActions(body, DelayTime::create(0.2f)); },
         [](Action* a, Node*) { return static_cast<Spawn*>(a)->initWithTwoActions(DelayTime::create(5), DelayTime::create(5)); }},
        {"Repeat initWithAction", [](FiniteTimeAction* body, Node*) -> Action* { return Repeat::create(body, 2); },
         [](Action* a, Node*) { return static_cast<Repeat*>(a)->initWithAction(DelayTime::create(5), 1); }},
        {"Repeat setInnerAction", [](FiniteTimeAction* body, Node*) -> Action* { return Repeat::create(body, 2); },
         [](Action* a, Node*) {
             auto* r = static_cast<Repeat*>(a);
             FiniteTimeAction* next = DelayTime::create(5);
             r->setInnerAction(next);
             return r->getInnerAction() == next;
         }},
        {"RepeatForever initWithAction", [](FiniteTimeAction* body, Node*) -> Action* { return RepeatForever::create(static_cast<ActionInterval*>(body)); },
         [](Action* a, Node*) { return static_cast<RepeatForever*>(a)->initWithAction(DelayTime::create(5)); }},
        {"RepeatForever setInnerAction", [](FiniteTimeAction* body, Node*) -> Action* { return RepeatForever::create(static_cast<ActionInterval*>(body)); },
         [](Action* a, Node*) {
             auto* r = static_cast<RepeatForever*>(a);
             ActionInterval* next = DelayTime::create(5);
             r->setInnerAction(next);
             return r->getInnerAction() == next;
         }},
        {"Speed initWithAction", [](FiniteTimeAction* body, Node*) -> Action* { return Speed::create(static_cast<ActionInterval*>(body), 1); },
         [](Action* a, Node*) { return static_cast<Speed*>(a)->initWithAction(DelayTime::create(5), 1); }},
        {"Speed setInnerAction", [](FiniteTimeAction* body, Node*) -> Action* { return Speed::create(static_cast<ActionInterval*>(body), 1); },
         [](Action* a, Node*) {
             auto* s = static_cast<Speed*>(a);
             ActionInterval* next = DelayTime::create(5);
             s->setInnerAction(next);
             return s->getInnerAction() == next;
         }},
        {"Ease initWithAction", [](FiniteTimeAction* body, Node*) -> Action* { return EaseSineIn::create(static_cast<ActionInterval*>(body)); },
         [](Action* a, Node*) { return static_cast<ActionEase*>(a)->initWithAction(DelayTime::create(5)); }},
        {"TargetedAction initWithTarget", [](FiniteTimeAction* body, Node* other) -> Action* { return TargetedAction::create(other, body); },
         [](Action* a, Node* other) { return static_cast<TargetedAction*>(a)->initWithTarget(other, DelayTime::create(5)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Running r;
        Running other;
        Action* outer = nullptr;
        int hooks = 0;
        bool taken = true;
        zrtest::LogCapture log;
        // The change comes after the autorelease pool has let the parts go:
        // the outer action is their only holder.
        FiniteTimeAction* body = Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                                       if (++hooks == 1) taken = row.change(outer, other.node);
                                                   }),
                                                   DelayTime::create(0.05f)});
        outer = row.make(body, other.node);
        ASSERT_NE(outer, nullptr);
        outer->retain();
        r.node->runAction(outer);
        Frames(8, 0.02f);
        EXPECT_EQ(hooks, 1);
        EXPECT_FALSE(taken);
        EXPECT_TRUE(log.contains("a running action keeps its inner actions; the change is refused"));
        r.node->stopAllActions();
        Frames(1, 0.02f);
        EXPECT_TRUE(row.change(outer, other.node));
        outer->release();
    }
}

// Pausing one target and every target, resuming the list the pause gave.
TEST(ActionEffectsTest, PauseTargetAndResumeTargets) {
    ManualClock clock(1000);
    ManualClock* previous = SystemClock::install(&clock);
    Running a, b;
    Director::getInstance()->mainLoop();
    a.node->runAction(MoveBy::create(1, Vec2(100, 0)));
    b.node->runAction(MoveBy::create(1, Vec2(100, 0)));
    auto step = [&clock](int ms) {
        clock.advanceMs(ms);
        Director::getInstance()->mainLoop();
    };
    step(16);
    ActionManager* manager = Director::getInstance()->getActionManager();
    manager->pauseTarget(a.node);
    step(250);
    EXPECT_FLOAT_EQ(a.node->getPositionX(), 0.0f);
    EXPECT_NEAR(b.node->getPositionX(), 25.0f, 0.01f);
    const std::vector<Node*> paused = manager->pauseAllRunningActions();
    EXPECT_EQ(paused, std::vector<Node*>{b.node});
    step(250);
    EXPECT_NEAR(b.node->getPositionX(), 25.0f, 0.01f);
    manager->resumeTargets(paused);
    manager->resumeTarget(a.node);
    step(250);
    EXPECT_NEAR(a.node->getPositionX(), 25.0f, 0.01f);
    EXPECT_NEAR(b.node->getPositionX(), 50.0f, 0.01f);
    SystemClock::install(previous);
}

// Targets are weak: a destroyed node reads null everywhere an action named it.
TEST(ActionEffectsTest, ActionsOfADeadTargetTouchNothing) {
    auto* manager = new ActionManager();
    auto* node = new Node();
    auto* followed = new Node();
    MoveBy* move = MoveBy::create(1, Vec2(5, 0));
    Follow* follow = Follow::create(followed);
    move->retain();
    follow->retain();
    manager->addAction(move, node, false);
    manager->addAction(follow, node, false);
    manager->update(0);
    followed->release();
    EXPECT_EQ(follow->getFollowedNode(), nullptr);
    EXPECT_TRUE(follow->isDone());
    node->release();
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(move->getOriginalTarget(), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    manager->update(0.5f);
    move->update(1);
    move->release();
    follow->release();
    manager->release();
}

// Grid actions give a node grid its grid and keep their tile states; tile
// positions outside the grid change nothing.
TEST(ActionEffectsTest, GridActionsKeepTheirGridsAndTiles) {
    auto* manager = new ActionManager();
    NodeGrid* grid = NodeGrid::create(Rect(0, 0, 40, 20));
    grid->retain();
    TurnOffTiles* off = TurnOffTiles::create(1, Size(4, 2), 9);
    manager->addAction(off, grid, false);
    manager->update(0);
    manager->update(0.5f);
    int on = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) on += off->getTileValue(Vec2(static_cast<float>(i), static_cast<float>(j))) > 0 ? 1 : 0;
    EXPECT_EQ(on, 4);
    off->turnOffTile(Vec2(4, 0));
    off->turnOnTile(Vec2(-1, 0));
    EXPECT_EQ(off->getTileValue(Vec2(4, 0)), 0.0f);
    ASSERT_NE(grid->getGrid(), nullptr);
    EXPECT_EQ(grid->getGrid()->getGridSize().width, 4.0f);
    EXPECT_EQ(grid->getGrid()->getStep().x, 10.0f);
    EXPECT_NE(dynamic_cast<TiledGrid3D*>(grid->getGrid()), nullptr);
    manager->update(0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(off->getTileValue(Vec2(static_cast<float>(i), 1)), 0.0f);

    FadeOutTRTiles* fade = FadeOutTRTiles::create(1, Size(4, 4));
    manager->addAction(fade, grid, false);
    manager->update(0);
    manager->update(0.5f);
    EXPECT_EQ(fade->getTileValue(Vec2(0, 0)), 0.0f);  // far from the top right: off
    EXPECT_EQ(fade->getTileValue(Vec2(3, 3)), 1.0f);
    EXPECT_GT(fade->getTileValue(Vec2(2, 1)), 0.0f);
    EXPECT_LT(fade->getTileValue(Vec2(2, 1)), 1.0f);
    Waves3D* waves = Waves3D::create(2, Size(3, 3), 2, 7);
    manager->addAction(waves, grid, false);
    manager->update(0);
    manager->update(1);
    EXPECT_FLOAT_EQ(waves->getLastTime(), 0.5f);
    EXPECT_FLOAT_EQ(waves->getAmplitude(), 7.0f);
    EXPECT_EQ(Waves3D::create(1, Size(1000, 1000), 1, 1), nullptr);
    manager->release();
    grid->release();
}

}  // namespace
