#include "fairygui/GTween.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCRandomHelper.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/GearBase.h"
#include "fairygui/GObject.h"
#include "testing/ManualClock.h"

namespace {

using namespace fairygui;

// Every test starts from an empty tween list scheduled on the current director.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenRegistry::clean();
        TweenRegistry::purgePool();
    }
    void TearDown() override {
        TweenRegistry::clean();
        TweenRegistry::purgePool();
    }
    void frames(int n, float dt = 0.1f) { clock.stepDirector(n, dt); }
    zrtest::ManualClock clock;
};

struct Calls {
    int start = 0, update = 0, completeWith = 0, complete = 0;
};

GTweener* watch(GTweener* t, Calls* c) {
    return t->onStart([c](GTweener*) { ++c->start; })
        ->onUpdate([c](GTweener*) { ++c->update; })
        ->onCompleteWithTweener([c](GTweener*) { ++c->completeWith; })
        ->onComplete([c]() { ++c->complete; });
}

TEST_F(TweenTest, DefaultsGrowthAndPool) {
    GTweener* t = TweenFactory::to(1.0f, 2.0f, 1.0f);
    EXPECT_EQ(t->easeType, EaseKind::QuadOut);
    EXPECT_FLOAT_EQ(t->easeOvershoot, 1.70158f);
    EXPECT_EQ(t->pausePoint, -1.0f);
    EXPECT_EQ(t->timeScale, 1.0f);
    EXPECT_EQ(t->valueSize, 1);
    EXPECT_EQ(TweenRegistry::getSlotCapacity(), 30);
    for (int i = 1; i < 30; ++i) TweenFactory::delayedCall(100);
    EXPECT_EQ(TweenRegistry::getSlotCapacity(), 45);
    for (int i = 0; i < 15; ++i) TweenFactory::delayedCall(100);
    EXPECT_EQ(TweenRegistry::getSlotCapacity(), 68);
    for (int i = 0; i < 23; ++i) TweenFactory::delayedCall(100);
    EXPECT_EQ(TweenRegistry::getSlotCapacity(), 102);
    EXPECT_EQ(TweenRegistry::getActiveCount(), 68);

    // Killed tweens go back to the pool on the next pass; the last one in comes out first.
    t->kill();
    GTweener* other = TweenFactory::getTween(nullptr, TweenProperty::None);
    EXPECT_EQ(other, nullptr);
    frames(1);
    EXPECT_EQ(TweenRegistry::getPoolSize(), 1u);
    EXPECT_EQ(TweenRegistry::getActiveCount(), 67);
    GTweener* again = TweenFactory::to(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(again, t);
    EXPECT_FALSE(again->killed);
    EXPECT_EQ(again->valueSize, 1);
    EXPECT_FALSE(again->onStartCallback);
}

TEST_F(TweenTest, IndexOutOfBoundsText) {
    TweenVector v;
    v[3] = 4;
    EXPECT_EQ(v.w, 4.0f);
    try {
        (void)v[7];
        FAIL() << "no exception";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Index out of bounds: 7");
    }
    v.x = 300.7f;
    v.y = -1;
    EXPECT_EQ(v.getColor().r, 300 & 0xFF);
    EXPECT_EQ(v.getColor().g, 0xFF);
}

TEST_F(TweenTest, StepsEaseAndComplete) {
    Calls c;
    GTweener* t = watch(TweenFactory::to(cocos2d::Vec2(0, 0), cocos2d::Vec2(100, 50), 1.0f), &c);
    t->setEase(EaseKind::Linear);
    frames(4);  // 0.4 s
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.update, 4);
    EXPECT_NEAR(t->value.x, 40, 1e-3);
    EXPECT_NEAR(t->value.y, 20, 1e-3);
    // deltaValue holds the new value itself.
    EXPECT_NEAR(t->deltaValue.x, 40, 1e-3);
    frames(7);
    EXPECT_EQ(c.completeWith, 1);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(t->value.x, 100);
    EXPECT_TRUE(t->killed);
}

TEST_F(TweenTest, EdgeCases) {
    struct Case {
        const char* name;
        int repeat;
        bool yoyo;
        float pausePoint;
        float expectEnd;
        int ended;
    };
    const Case cases[] = {
        {"yoyo repeat 2 ends forward", 2, true, -1, 10, 1},
        {"yoyo repeat 1 ends back at the start", 1, true, -1, 0, 1},
        {"repeat 1 without yoyo", 1, false, -1, 10, 1},
        {"break point", 0, false, 0.5f, 5, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TweenRegistry::clean();
        Calls c;
        int endedAtComplete = -1;
        GTweener* t = watch(TweenFactory::to(0.0f, 10.0f, 1.0f), &c);
        t->setEase(EaseKind::Linear)->setRepeat(k.repeat, k.yoyo)->setPausePoint(k.pausePoint);
        t->onCompleteWithTweener([&](GTweener* tw) {
            endedAtComplete = tw->ended;
            EXPECT_EQ(tw->isCompleted(), true);
            EXPECT_EQ(tw->allCompleted(), tw->ended == 1);
        });
        float lastValue = 0;
        t->onUpdate([&](GTweener* tw) { lastValue = tw->value.x; });
        frames(40);
        EXPECT_NEAR(lastValue, k.expectEnd, 1e-3);
        EXPECT_EQ(endedAtComplete, k.ended);
        EXPECT_EQ(c.complete, 1);
    }
    // Mid-way through the second (backward) cycle of a yoyo.
    TweenRegistry::clean();
    GTweener* y = TweenFactory::to(0.0f, 10.0f, 1.0f)->setEase(EaseKind::Linear)->setRepeat(2, true);
    frames(15);
    EXPECT_NEAR(y->value.x, 5, 1e-3);
}

TEST_F(TweenTest, DelayedCallAndKill) {
    Calls c;
    GTweener* d = watch(TweenFactory::delayedCall(0.25f), &c);
    frames(2);
    EXPECT_EQ(c.complete, 0);
    frames(1);
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.update, 0);
    EXPECT_EQ(c.completeWith, 1);
    EXPECT_EQ(c.complete, 1);
    EXPECT_TRUE(d->killed);

    // kill(true) on an ended tween still calls both callbacks once; kill(false) none.
    Calls c2;
    GTweener* t = watch(TweenFactory::to(0.0f, 1.0f, 1.0f), &c2);
    t->seek(5);  // ended by seek; callbacks wait for the next pass
    EXPECT_EQ(t->ended, 1);
    EXPECT_EQ(c2.complete, 0);
    t->kill(true);
    EXPECT_EQ(c2.completeWith, 1);
    EXPECT_EQ(c2.complete, 1);
    t->kill(true);
    frames(1);
    EXPECT_EQ(c2.complete, 1);
    Calls c3;
    GTweener* u = watch(TweenFactory::to(0.0f, 1.0f, 1.0f), &c3);
    u->kill(false);
    frames(2);
    EXPECT_EQ(c3.complete + c3.completeWith + c3.update, 0);

    // kill(true) of a tween repeating forever: two whole cycles, back at the start.
    GTweener* f = TweenFactory::to(0.0f, 10.0f, 1.0f)->setEase(EaseKind::Linear)->setRepeat(-1, false);
    f->kill(true);
    EXPECT_NEAR(f->value.x, 0, 1e-4);
    EXPECT_EQ(f->ended, 0);
}

TEST_F(TweenTest, CreatedDuringAPassWaitForTheNextFrame) {
    std::vector<GTweener*> made;
    Calls inner;
    GTweener* maker = TweenFactory::to(0.0f, 1.0f, 0.05f);
    GTweener* killedFirst = TweenFactory::to(0.0f, 1.0f, 10.0f);
    killedFirst->kill();  // leaves a gap at the front of the list
    maker->onComplete([&]() { made.push_back(watch(TweenFactory::to(0.0f, 1.0f, 1.0f), &inner)); });
    frames(1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(inner.start + inner.update, 0);  // not stepped in the frame that made it
    // The gap left by the killed one is closed; the finished maker waits for the next pass.
    EXPECT_EQ(TweenRegistry::getActiveCount(), 2);
    EXPECT_EQ(TweenRegistry::getPoolSize(), 1u);
    frames(1);
    EXPECT_EQ(inner.start, 1);
    EXPECT_EQ(inner.update, 1);
    EXPECT_EQ(TweenRegistry::getActiveCount(), 1);
}

TEST_F(TweenTest, TimeScalePauseAndSeek) {
    GTweener* frozen = TweenFactory::to(0.0f, 1.0f, 1.0f)->setTimeScale(0);
    Calls c;
    watch(frozen, &c);
    frames(20);
    EXPECT_EQ(c.update, 0);
    EXPECT_FALSE(frozen->killed);
    EXPECT_EQ(frozen->elapsedTime, 0);

    // A paused tween completed by seek completes only once resumed.
    Calls p;
    GTweener* t = watch(TweenFactory::to(0.0f, 1.0f, 1.0f), &p)->setPaused(true);
    t->seek(2);
    frames(3);
    EXPECT_EQ(p.complete, 0);
    t->setPaused(false);
    frames(1);
    EXPECT_EQ(p.complete, 1);

    // seek before the delay of a tween not yet started leaves it waiting.
    Calls w;
    GTweener* late = watch(TweenFactory::to(0.0f, 1.0f, 1.0f)->setDelay(1), &w);
    late->seek(0.5f);
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(late->elapsedTime, 0.5f);

    // Zero duration: the end value at once, nothing divides by it.
    GTweener* zero = TweenFactory::to(3.0f, 7.0f, 0.0f)->setRepeat(3, true);
    frames(1);
    EXPECT_TRUE(zero->killed);
    EXPECT_EQ(zero->value.x, 7.0f - 4.0f);  // odd repeat with yoyo ends at the start
}

TEST_F(TweenTest, TargetsAndPropertyWriter) {
    auto* obj = new GObject();
    obj->init();
    TweenFactory::to(0.0f, 30.0f, 0.2f)->setTarget(obj, TweenProperty::X)->setEase(EaseKind::Linear);
    TweenFactory::to(0.0f, 0.5f, 0.2f)->setTarget(obj, TweenProperty::Alpha)->setEase(EaseKind::Linear);
    TweenFactory::to(cocos2d::Vec2(1, 1), cocos2d::Vec2(2, 3), 0.2f)->setTarget(obj, TweenProperty::Scale);
    EXPECT_TRUE(TweenFactory::isTweening(obj, TweenProperty::Alpha));
    EXPECT_FALSE(TweenFactory::isTweening(obj, TweenProperty::Rotation));
    frames(1);
    EXPECT_NEAR(obj->getX(), 15, 1e-3);
    EXPECT_NEAR(obj->getAlpha(), 0.25f, 1e-4);
    frames(2);
    EXPECT_EQ(obj->getX(), 30);
    EXPECT_EQ(obj->getScaleY(), 3);

    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    TweenFactory::to(0.0f, 255.9f, 0.1f)->setTarget(node, TweenProperty::Alpha);
    TweenFactory::to(0.0f, 12.0f, 0.1f)->setTarget(node, TweenProperty::Y);
    frames(2);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getPositionY(), 12);

    // A target that only its tween still holds: killed silently.
    Calls c;
    watch(TweenFactory::to(0.0f, 1.0f, 5.0f)->setTarget(obj, TweenProperty::Rotation), &c);
    obj->release();
    frames(1);
    EXPECT_EQ(c.update + c.complete, 0);
    EXPECT_EQ(TweenFactory::getTween(obj), nullptr);
    frames(1);  // pooled: the tween's reference went with it, the object is freed (ASan)
    node->release();
}

TEST_F(TweenTest, ShakeAndDoubleAndSnapping) {
    cocos2d::RandomHelper::getEngine().seed(7);
    GTweener* s = TweenFactory::shake(cocos2d::Vec2(5, 5), 4, 1.0f);
    std::vector<float> offsets;
    s->onUpdate([&](GTweener* t) {
        offsets.push_back(t->deltaValue.x);
        EXPECT_EQ(t->value.x, 5 + t->deltaValue.x);
        EXPECT_EQ(t->deltaValue.x, std::round(t->deltaValue.x));  // rounded away from zero
        EXPECT_LE(std::fabs(t->deltaValue.x), 4.0f);
    });
    frames(12);
    ASSERT_FALSE(offsets.empty());
    EXPECT_EQ(s->value.x, 5);  // back on the origin when it ends
    EXPECT_EQ(s->deltaValue.x, 0);

    GTweener* d = TweenFactory::toDouble(0, 1e10, 1.0f)->setEase(EaseKind::Linear);
    frames(5);
    EXPECT_NEAR(d->value.d, 5e9, 1e3);
    EXPECT_EQ(d->deltaValue.d, d->value.d);
    GTweener* snap = TweenFactory::to(0.0f, 1.0f, 1.0f)->setSnapping(true)->setEase(EaseKind::Linear);
    frames(3);
    EXPECT_EQ(snap->value.x, 0.0f);
}

// The pass steps a running tween of plain floats by a shorter path than
// seek/update take: both must give the same bits (values, deltas, fraction,
// end state and the object's position) for every kind of plain tween.
TEST_F(TweenTest, PassStepMatchesTheGeneralStep) {
    struct Case {
        const char* name;
        int size;
        EaseKind ease;
        bool snap;
        float delay;
        float timeScale;
    };
    const Case cases[] = {
        {"one float", 1, EaseKind::QuadOut, false, 0, 1},
        {"position", 2, EaseKind::Linear, false, 0, 1},
        {"position, default curve", 2, EaseKind::QuadOut, false, 0.1f, 1},
        {"position, default curve snapped", 2, EaseKind::QuadOut, true, 0, 1},
        {"position snapped", 2, EaseKind::SineInOut, true, 0, 1},
        {"four floats", 4, EaseKind::BackOut, false, 0.15f, 1},
        {"four floats snapped", 4, EaseKind::ElasticOut, true, 0, 0.5f},
        {"negative values", 2, EaseKind::BounceIn, false, 0, 1},
        {"running backwards", 2, EaseKind::QuadIn, false, 0.25f, -0.5f},
    };
    auto bitsOf = [](const TweenVector& v) {
        return std::vector<uint64_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                     std::bit_cast<uint32_t>(v.z), std::bit_cast<uint32_t>(v.w),
                                     std::bit_cast<uint64_t>(v.d)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&c](GObject* target) {
            const float sign = std::string(c.name) == "negative values" ? -1.0f : 1.0f;
            GTweener* t = nullptr;
            if (c.size == 1) t = TweenFactory::to(0.0f, 37.3f * sign, 1.7f);
            if (c.size == 2) t = TweenFactory::to(cocos2d::Vec2(3, 4), cocos2d::Vec2(91.7f * sign, -23.1f), 1.7f);
            if (c.size == 4) t = TweenFactory::to(cocos2d::Vec4(1, 2, 3, 4), cocos2d::Vec4(-5, 66.6f, 0.3f, 1e4f), 1.7f);
            t->setEase(c.ease)->setSnapping(c.snap)->setDelay(c.delay)->setTimeScale(c.timeScale);
            if (c.size == 2) t->setTarget(target, TweenProperty::Position);
            return t;
        };
        auto* passObj = new GObject();
        passObj->init();
        auto* refObj = new GObject();
        refObj->init();
        GTweener* pass = make(passObj);
        GTweener* ref = make(refObj)->setPaused(true);  // stepped only by seek below
        for (int frame = 0; frame < 12 && !pass->killed; ++frame) {
            frames(1, 0.07f);
            if (pass->killed) break;
            ref->seek(pass->elapsedTime);
            EXPECT_EQ(bitsOf(pass->value), bitsOf(ref->value)) << "frame " << frame;
            EXPECT_EQ(bitsOf(pass->deltaValue), bitsOf(ref->deltaValue)) << "frame " << frame;
            EXPECT_EQ(std::bit_cast<uint32_t>(pass->timeFraction), std::bit_cast<uint32_t>(ref->timeFraction));
            EXPECT_EQ(pass->ended, ref->ended);
            EXPECT_EQ(pass->started, ref->started);
            EXPECT_EQ(passObj->getPosition(), refObj->getPosition());
            if (!pass->started) continue;
            // Each channel is the lerp at the fraction (rounded when snapping),
            // its delta the same, the channels past the size and the double's
            // delta zero, the double the first channel.
            TweenVector want;
            for (int i = 0; i < c.size; ++i) {
                const float f = pass->startValue[i] + (pass->endValue[i] - pass->startValue[i]) * pass->timeFraction;
                want[i] = c.snap ? std::round(f) : f;
            }
            want.d = want.x;
            EXPECT_EQ(bitsOf(pass->value), bitsOf(want)) << "frame " << frame;
            want.d = 0;
            EXPECT_EQ(bitsOf(pass->deltaValue), bitsOf(want)) << "frame " << frame;
        }
        TweenRegistry::clean();
        passObj->release();
        refObj->release();
    }
}

// Node classes that take a move their own way, and object classes that place
// their node their own way: setPosition and a tween pass (which place most
// nodes inline, without virtual calls) must still reach every override, and a
// node moved inline must tell its parent as the engine's setter does.
class RecordingNode : public cocos2d::Node {
public:
    void setPosition(const cocos2d::Vec2& position) override {
        ++calls;
        cocos2d::Node::setPosition(position);
    }
    int calls = 0;
};

class RecordingContainer : public FUIContainer {
public:
    void setPosition(const cocos2d::Vec2& position) override {
        ++calls;
        FUIContainer::setPosition(position);
    }
    int calls = 0;
};

template <class NodeClass>
class ObjectWithNode : public GObject {
protected:
    void handleInit() override {
        _displayObject = new NodeClass();
        _displayObject->init();
    }
};

class OwnPlacement : public GObject {
public:
    int calls = 0;

protected:
    void onPositionUpdated() override {
        ++calls;
        if (_displayObject != nullptr) _displayObject->setPosition(1.0f, 2.0f);
    }
};

TEST_F(TweenTest, MovesReachOverridingSettersAndPlacements) {
    struct Case {
        const char* name;
        GObject* (*make)();
        // The setter calls an override counts (null: none to count).
        int (*calls)(GObject*);
        // Where the node ends for an object at (x, y).
        cocos2d::Vec2 (*placed)(float x, float y);
    };
    auto engineCorner = [](float x, float y) { return cocos2d::Vec2(x, -y); };
    const Case cases[] = {
        {"plain node", [] { return static_cast<GObject*>(new GObject()); }, nullptr, engineCorner},
        {"container node", [] { return static_cast<GObject*>(new GComponent()); }, nullptr, engineCorner},
        {"node class with its own setter", [] { return static_cast<GObject*>(new ObjectWithNode<RecordingNode>()); },
         [](GObject* o) { return static_cast<RecordingNode*>(o->displayObject())->calls; }, engineCorner},
        {"container subclass with its own setter",
         [] { return static_cast<GObject*>(new ObjectWithNode<RecordingContainer>()); },
         [](GObject* o) { return static_cast<RecordingContainer*>(o->displayObject())->calls; }, engineCorner},
        {"object class with its own placement", [] { return static_cast<GObject*>(new OwnPlacement()); },
         [](GObject* o) { return static_cast<OwnPlacement*>(o)->calls; },
         [](float, float) { return cocos2d::Vec2(1, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = cocos2d::Node::create();
        holder->retain();
        GObject* obj = c.make();
        obj->init();
        holder->addChild(obj->displayObject());
        const int callsBefore = c.calls != nullptr ? c.calls(obj) : 0;

        uint64_t serial = holder->getChildStateSerial();
        obj->setPosition(12.5f, 7.25f);
        EXPECT_EQ(obj->displayObject()->getPosition(), c.placed(12.5f, 7.25f));
        EXPECT_NE(holder->getChildStateSerial(), serial);  // the parent's kept hit data is stale
        if (c.calls != nullptr) EXPECT_EQ(c.calls(obj), callsBefore + 1);

        TweenFactory::to(cocos2d::Vec2(12.5f, 7.25f), cocos2d::Vec2(40, -20), 1.0f)
            ->setEase(EaseKind::Linear)
            ->setTarget(obj, TweenProperty::Position);
        // The first frame starts the tween, the second is a running step.
        for (int frame = 1; frame <= 2; ++frame) {
            SCOPED_TRACE(frame);
            const cocos2d::Vec2 before = obj->getPosition();
            serial = holder->getChildStateSerial();
            frames(1, 0.25f);
            const cocos2d::Vec2 now = obj->getPosition();
            EXPECT_NE(now, before);
            EXPECT_EQ(obj->displayObject()->getPosition(), c.placed(now.x, now.y));
            EXPECT_NE(holder->getChildStateSerial(), serial);
            if (c.calls != nullptr) EXPECT_EQ(c.calls(obj), callsBefore + 1 + frame);
        }

        TweenRegistry::clean();
        obj->release();
        holder->release();
    }
}

// A move places the node inline and skips what follows a move only when
// nothing follows it (no group, position gear or drag, and no parent but a
// list): an object with any of them, moved by setPosition or by a tween step,
// still tells its parent (the event) and its gear (the position stored for
// the page), and one with none of them (a list's item too) just moves.
TEST_F(TweenTest, WhatFollowsAMoveStillFollowsIt) {
    struct Scene {
        GComponent* parent = nullptr;  // holds the objects of a case, or the gear's controller
        GController* controller = nullptr;
        GObject* obj = nullptr;  // the object moved
        GList* list = nullptr;
        GearXY* gear = nullptr;
        int events = 0;
    };
    struct Case {
        const char* name;
        void (*make)(Scene&);
        // What follows the object's moves, the last to (x, y).
        void (*check)(const Scene&, int moves, float x, float y);
    };
    const Case cases[] = {
        {"nothing follows",
         [](Scene& s) {
             s.obj = new GObject();
             s.obj->init();
         },
         [](const Scene& s, int, float, float) { EXPECT_EQ(s.events, 0); }},
        {"a child tells its parent",
         [](Scene& s) {
             s.obj = new GObject();
             s.obj->init();
             s.parent->addChild(s.obj);
         },
         [](const Scene& s, int moves, float, float) { EXPECT_EQ(s.events, moves); }},
        {"a list's item tells nobody",
         [](Scene& s) {
             s.list = GList::create();
             s.list->retain();
             s.list->setSize(100, 100);
             s.obj = new GObject();
             s.obj->init();
             s.list->addChild(s.obj);
             s.list->ensureBoundsCorrect();
         },
         [](const Scene& s, int, float, float) { EXPECT_EQ(s.events, 0); }},
        {"a position gear stores the position (no parent)",
         [](Scene& s) {
             s.obj = new GObject();
             s.obj->init();
             s.gear = static_cast<GearXY*>(s.obj->getGear(1));
             s.gear->setController(s.controller);
             s.gear->init();
         },
         [](const Scene& s, int, float x, float y) {
             EXPECT_EQ(s.events, 0);
             const GearXY::Value& v = s.gear->storage.at("p1");
             EXPECT_EQ(v.x, x);
             EXPECT_EQ(v.y, y);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.parent = new GComponent();
        s.parent->init();
        s.parent->setSize(200, 100);
        s.controller = new GController();
        s.controller->name = "c1";
        for (int i = 0; i < 2; ++i) s.controller->addPage("p" + std::to_string(i), "page" + std::to_string(i));
        s.controller->setParent(s.parent);
        s.parent->addController(s.controller);
        s.controller->release();
        s.controller->setSelectedIndex(1);
        c.make(s);
        s.obj->addEventListener(UIEventType::PositionChange, [&s](EventContext*) { ++s.events; });

        s.obj->setPosition(12.5f, 7.25f);
        c.check(s, 1, 12.5f, 7.25f);
        EXPECT_EQ(s.obj->displayObject()->getPosition(), cocos2d::Vec2(12.5f, -7.25f));

        GTweener* t = TweenFactory::to(cocos2d::Vec2(12.5f, 7.25f), cocos2d::Vec2(40, -20), 1.0f)
                          ->setEase(EaseKind::Linear)
                          ->setTarget(s.obj, TweenProperty::Position);
        // The first frame starts the tween, the second is a running step.
        for (int frame = 1; frame <= 2; ++frame) {
            SCOPED_TRACE(frame);
            frames(1, 0.25f);
            const float f = t->getTimeFraction();
            EXPECT_EQ(f, 0.25f * static_cast<float>(frame));
            const cocos2d::Vec2 now = s.obj->getPosition();
            EXPECT_EQ(now, cocos2d::Vec2(12.5f + (40 - 12.5f) * f, 7.25f + (-20 - 7.25f) * f));
            EXPECT_EQ(s.obj->displayObject()->getPosition(), cocos2d::Vec2(now.x, -now.y));
            c.check(s, 1 + frame, now.x, now.y);
        }

        TweenRegistry::clean();
        s.obj->release();
        if (s.list != nullptr) s.list->release();
        s.parent->release();
    }
}

// The pass reads tweeners, objects and nodes a few tweens ahead of the one it
// steps: a long list whose callbacks kill later tweens, drop the last outside
// reference to a later target and make enough tweens to regrow the list in
// the middle of a pass must still step in list order, move exactly the objects
// still wanted (by the lerp at the fraction), and read nothing freed (ASan).
TEST_F(TweenTest, LongPassWithKillsAndGrowthMidway) {
    static constexpr int kOld = 40;
    static constexpr int kNew = 60;
    std::vector<GObject*> objects;
    std::vector<GTweener*> tweens;
    std::vector<int> order;
    for (int i = 0; i < kOld; ++i) {
        auto* obj = new GObject();
        // Every fourth without a display object, one target a plain node.
        if (i % 4 != 3) obj->init();
        objects.push_back(obj);
        tweens.push_back(TweenFactory::to(cocos2d::Vec2(0, 0), cocos2d::Vec2(10.0f + i, -3.0f * i), 1.0f)
                             ->setTarget(obj, TweenProperty::Position)
                             ->setEase(EaseKind::Linear)
                             ->onUpdate([&order, i](GTweener*) { order.push_back(i); }));
    }
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    GTweener* nodeTween = TweenFactory::to(cocos2d::Vec2(0, 0), cocos2d::Vec2(8, 9), 1.0f)
        ->setTarget(node, TweenProperty::Position)
        ->setEase(EaseKind::Linear)
        ->onUpdate([&order](GTweener*) { order.push_back(kOld); });
    const int capacityBefore = TweenRegistry::getSlotCapacity();
    bool once = false;
    tweens[5]->onUpdate([&](GTweener*) {
        order.push_back(5);
        if (once) return;
        once = true;
        tweens[7]->kill();
        objects[9]->release();  // only its tween holds it now
        objects[9] = nullptr;
        for (int k = 0; k < kNew; ++k)
            TweenFactory::to(0.0f, 1.0f, 1.0f)->onUpdate([&order, k](GTweener*) { order.push_back(100 + k); });
    });

    frames(1);
    EXPECT_GT(TweenRegistry::getSlotCapacity(), capacityBefore);
    std::vector<int> want;
    for (int i = 0; i <= kOld; ++i)
        if (i != 7 && i != 9) want.push_back(i);
    EXPECT_EQ(order, want);
    const float f = nodeTween->getTimeFraction();
    EXPECT_NEAR(f, 0.1f, 1e-6);
    for (int i = 0; i < kOld; ++i) {
        if (objects[static_cast<size_t>(i)] == nullptr) continue;
        const cocos2d::Vec2 pos = objects[static_cast<size_t>(i)]->getPosition();
        SCOPED_TRACE(i);
        if (i == 7) {
            EXPECT_EQ(pos, cocos2d::Vec2(0, 0));
        } else {
            EXPECT_EQ(tweens[static_cast<size_t>(i)]->getTimeFraction(), f);
            EXPECT_EQ(pos, cocos2d::Vec2(0 + (10.0f + i - 0) * f, 0 + (-3.0f * i - 0) * f));
        }
        if (cocos2d::Node* shown = objects[static_cast<size_t>(i)]->displayObject())
            EXPECT_EQ(shown->getPosition(), cocos2d::Vec2(pos.x, -pos.y));
    }
    EXPECT_EQ(node->getPosition(), cocos2d::Vec2(0 + 8 * f, 0 + 9 * f));

    // The next pass: the survivors in their order, then the tweens made midway.
    order.clear();
    frames(1);
    want.clear();
    for (int i = 0; i <= kOld; ++i)
        if (i != 7 && i != 9) want.push_back(i);
    for (int k = 0; k < kNew; ++k) want.push_back(100 + k);
    EXPECT_EQ(order, want);
    EXPECT_EQ(TweenRegistry::getActiveCount(), kOld - 1 + kNew);

    TweenRegistry::clean();
    for (GObject* obj : objects)
        if (obj != nullptr) obj->release();
    node->release();
}

TEST_F(TweenTest, DirectorResetCleans) {
    TweenFactory::to(0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(TweenRegistry::isInited());
    cocos2d::Director::getInstance()->dispatchCustomEvent(cocos2d::Director::EVENT_RESET);
    EXPECT_FALSE(TweenRegistry::isInited());
    EXPECT_EQ(TweenRegistry::getActiveCount(), 0);
    EXPECT_EQ(TweenRegistry::getSlotCapacity(), 0);
    TweenRegistry::purgePool();
    EXPECT_EQ(TweenRegistry::getPoolSize(), 0u);
}

}  // namespace
