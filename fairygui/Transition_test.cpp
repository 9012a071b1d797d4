#include "fairygui/Transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCRandomHelper.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"
#include "fairygui/GearBase.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"

namespace Transition_test {

namespace {

using namespace fairygui;
using Kind = TransitionActionKind;

// Big-endian bytes and block tables as the package format writes them.
struct Bytes {
    std::vector<char> v;
    Bytes& u8(int x) {
        v.push_back(static_cast<char>(x & 0xFF));
        return *this;
    }
    Bytes& u16(int x) { return u8(x >> 8).u8(x); }
    Bytes& i32(int32_t x) { return u16(static_cast<int>(static_cast<uint32_t>(x) >> 16)).u16(x & 0xFFFF); }
    Bytes& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return i32(static_cast<int32_t>(bits));
    }
    Bytes& raw(const Bytes& b) {
        v.insert(v.end(), b.v.begin(), b.v.end());
        return *this;
    }
};

Bytes blockTable(const std::vector<Bytes>& parts) {
    Bytes out;
    out.u8(static_cast<int>(parts.size())).u8(1);
    int offset = 2 + 2 * static_cast<int>(parts.size());
    for (const Bytes& b : parts) {
        out.u16(b.v.empty() ? 0 : offset);
        offset += static_cast<int>(b.v.size());
    }
    for (const Bytes& b : parts) out.raw(b);
    return out;
}

// Strings of the fixtures: index = position in the list.
struct Strings {
    std::vector<std::string> list;
    int ref(const std::string& s) {
        if (s.empty()) return 65533;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == s) return static_cast<int>(i);
        list.push_back(s);
        return static_cast<int>(list.size()) - 1;
    }
};

struct ItemDraft {
    Kind type = Kind::XY;
    float time = 0;
    int target = -1;  // child index, -1 the owner
    std::string label;
    bool tween = false;
    float duration = 0;
    int ease = 0;
    int repeat = 0;
    bool yoyo = false;
    std::string endLabel;
    Bytes start, end;  // tweened: the two value records; otherwise start is the value
    Bytes path;        // version 2: count and points (tweened only)
};

ItemDraft draft(Kind type, float time, int target, const std::string& label) {
    ItemDraft s;
    s.type = type;
    s.time = time;
    s.target = target;
    s.label = label;
    return s;
}

Bytes transitionBlock(Strings& s, const std::string& name, int options, bool autoPlay,
                      const std::vector<ItemDraft>& items) {
    Bytes b;
    b.u16(s.ref(name)).i32(options).u8(autoPlay ? 1 : 0).i32(1).f32(0).u16(static_cast<int>(items.size()));
    for (const ItemDraft& it : items) {
        Bytes b0;
        b0.u8(static_cast<int>(it.type)).f32(it.time).u16(it.target & 0xFFFF).u16(s.ref(it.label)).u8(it.tween);
        Bytes item;
        if (it.tween) {
            Bytes b1;
            b1.f32(it.duration).u8(it.ease).i32(it.repeat).u8(it.yoyo).u16(s.ref(it.endLabel));
            Bytes b3 = it.end;
            if (it.path.v.empty())
                b3.i32(0);
            else
                b3.raw(it.path);
            item = blockTable({b0, b1, it.start, b3});
        } else {
            item = blockTable({b0, Bytes(), it.start});
        }
        b.u16(static_cast<int>(item.v.size())).raw(item);
    }
    return b;
}

Bytes xy(float x, float y, bool b1 = true, bool b2 = true) { return Bytes().u8(b1).u8(b2).f32(x).f32(y).u8(0); }

// A child with the properties that transitions drive.
class Clip : public GObject {
public:
    cocos2d::Value getProp(ObjectPropertyId id) override {
        switch (id) {
            case ObjectPropertyId::PLAYING: return cocos2d::Value(playing);
            case ObjectPropertyId::FRAME: return cocos2d::Value(frame);
            case ObjectPropertyId::COLOR: return cocos2d::Value(color);
            default: return GObject::getProp(id);
        }
    }
    void setProp(ObjectPropertyId id, const cocos2d::Value& v) override {
        switch (id) {
            case ObjectPropertyId::PLAYING: playing = v.asBool(); break;
            case ObjectPropertyId::FRAME: frame = v.asInt(); break;
            case ObjectPropertyId::COLOR: color = v.asUnsignedInt(); break;
            case ObjectPropertyId::DELTA_TIME: deltaTime = v.asFloat(); break;
            case ObjectPropertyId::TIME_SCALE: timeScale = v.asFloat(); break;
            default: GObject::setProp(id, v);
        }
    }
    void setText(const std::string& t) override { text = t; }
    bool playing = false;
    int frame = 0;
    unsigned color = 0;
    float deltaTime = 0, timeScale = 1;
    std::string text;
};

class Sounds : public TransitionSoundPlayer {
public:
    void playSound(const std::string& url, float volume) override { played.push_back(url + "@" + std::to_string(volume)); }
    std::vector<std::string> played;
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenRegistry::clean();
        owner = new GComponent();
        owner->init();
        owner->setSize(200, 100);
        for (int i = 0; i < 2; ++i) {
            auto* c = new Clip();
            c->init();
            c->id = "n" + std::to_string(i);
            owner->addChild(c);
            c->release();
            clips.push_back(c);
        }
        Transition::setSoundPlayer(&sounds);
    }
    void TearDown() override {
        for (Transition* t : made) t->release();
        owner->release();
        Transition::setSoundPlayer(nullptr);
        TweenRegistry::clean();
        TweenRegistry::purgePool();
    }
    Transition* make(const std::string& name, const std::vector<ItemDraft>& items, int options = 0,
                     GComponent* on = nullptr) {
        Bytes b = transitionBlock(strings, name, options, false, items);
        auto* data = new char[b.v.size()];
        std::memcpy(data, b.v.data(), b.v.size());
        ByteBuffer buffer(data, static_cast<int>(b.v.size()), true);
        buffer.stringTable = &strings.list;
        buffer.version = 2;
        auto* t = new Transition(on != nullptr ? on : owner);
        t->setup(&buffer);
        EXPECT_FALSE(buffer.failed());
        made.push_back(t);
        return t;
    }
    void frames(int n, float dt = 0.1f) { clock.stepDirector(n, dt); }
    void hookAll(Transition* t, const std::vector<std::string>& labels) {
        for (const std::string& l : labels) t->setHook(l, [this, l]() { log.push_back(l); });
    }

    zrtest::ManualClock clock;
    Strings strings;
    GComponent* owner = nullptr;
    std::vector<Clip*> clips;
    std::vector<Transition*> made;
    std::vector<std::string> log;
    Sounds sounds;
};

ItemDraft tweenXY(float time, int target, float duration, Bytes from, Bytes to, const std::string& label = "",
                 const std::string& endLabel = "") {
    ItemDraft s = draft(Kind::XY, time, target, label);
    s.tween = true;
    s.duration = duration;
    s.start = std::move(from);
    s.end = std::move(to);
    s.endLabel = endLabel;
    return s;
}

ItemDraft plain(Kind kind, float time, int target, Bytes value, const std::string& label = "") {
    ItemDraft s = draft(kind, time, target, label);
    s.start = std::move(value);
    return s;
}

TEST_F(TransitionTest, PlaysItemsHooksAndLabels) {
    ItemDraft move = tweenXY(0.2f, 0, 1.0f, xy(0, 0), xy(100, 50), "move", "moved");
    move.ease = 5;  // QuadOut
    Transition* t = make("t0", {plain(Kind::Visible, 0, 0, Bytes().u8(0), "hide"), move,
                                plain(Kind::Text, 1.5f, 1, Bytes().u16(strings.ref("done")), "text")});
    EXPECT_FLOAT_EQ(t->getTotalDuration(), 1.5f);
    EXPECT_FLOAT_EQ(t->getLabelTime("move"), 0.2f);
    EXPECT_FLOAT_EQ(t->getLabelTime("moved"), 1.2f);
    EXPECT_TRUE(std::isnan(t->getLabelTime("nothing")));
    hookAll(t, {"hide", "move", "moved", "text"});
    bool complete = false;
    t->play([&]() { complete = true; });
    EXPECT_TRUE(t->isPlaying());
    EXPECT_FALSE(clips[0]->isVisible());  // time 0: at once
    frames(7);                            // 0.7 s: half-way through the move
    EXPECT_NEAR(clips[0]->getX(), 100 * 0.75f, 1e-3);  // QuadOut at half the duration
    frames(10);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(clips[0]->getX(), 100);
    EXPECT_EQ(clips[1]->text, "done");
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "move", "moved", "text"}));
}

TEST_F(TransitionTest, PlayWhilePlayingReverseAndRepeat) {
    Transition* t = make("t", {tweenXY(0, 0, 1.0f, xy(0, 0), xy(100, 0)), plain(Kind::Text, 0.5f, 1,
                                                                                 Bytes().u16(strings.ref("mid")), "mid")});
    int first = 0;
    t->play([&]() { ++first; });
    frames(3);
    t->play();  // completes the running play first: end state and its callback
    EXPECT_EQ(first, 1);
    EXPECT_EQ(clips[1]->text, "mid");
    EXPECT_EQ(clips[0]->getX(), 0);  // the new play starts over
    frames(11);
    EXPECT_FALSE(t->isPlaying());

    // Reversed: values swapped, times mirrored in the total duration.
    hookAll(t, {"mid"});
    clips[1]->text.clear();
    t->playReverse();
    EXPECT_EQ(clips[0]->getX(), 100);
    frames(3);
    EXPECT_NEAR(clips[0]->getX(), 70, 1e-3);
    EXPECT_EQ(clips[1]->text, "");
    frames(3);  // 0.6 s: the text item at 1.0 - 0.5 = 0.5 s has run
    EXPECT_EQ(clips[1]->text, "mid");
    frames(5);
    EXPECT_EQ(clips[0]->getX(), 0);

    // Forever, then a limited number of remaining cycles.
    int done = 0;
    t->play(-1, 0, [&]() { ++done; });
    frames(35);
    EXPECT_TRUE(t->isPlaying());
    t->changePlayTimes(1);
    frames(12);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(done, 1);
}

TEST_F(TransitionTest, TimeRangeSoundsAndAnimations) {
    ItemDraft crossing = tweenXY(0.5f, 0, 1.0f, xy(0, 0), xy(100, 0), "", "crossEnd");
    crossing.ease = 0;
    Transition* t = make("t", {plain(Kind::Sound, 0.1f, -1, Bytes().u16(strings.ref("ui://a")).f32(0.5f), "early"),
                               plain(Kind::Sound, 0.6f, -1, Bytes().u16(strings.ref("ui://b")).f32(1.0f), "late"),
                               plain(Kind::Animation, 0.0f, 1, Bytes().u8(1).i32(3)),
                               plain(Kind::Animation, 0.2f, 1, Bytes().u8(0).i32(-1)),
                               plain(Kind::Animation, 0.3f, 1, Bytes().u8(1).i32(-1)), crossing,
                               plain(Kind::Text, 1.8f, 1, Bytes().u16(strings.ref("after")), "after")});
    hookAll(t, {"early", "late", "crossEnd", "after"});
    bool complete = false;
    t->play(1, 0, 0.4f, 1.0f, [&]() { complete = true; });
    // Before startTime: applied at once, hooks only from startTime on; no sound.
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(log.empty());
    // Frames caught up: frame 3 played 0.2 s, stopped 0.1 s, playing again from 0.3.
    EXPECT_EQ(clips[1]->frame, 3);
    EXPECT_TRUE(clips[1]->playing);
    EXPECT_NEAR(clips[1]->deltaTime, 0.2f + 0.1f, 1e-5);
    // The tween starts part-way (0.4 - 0.5 < 0 so not yet) and stops at endTime 1.0.
    frames(3);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui://b@1.000000"}));
    frames(10);
    EXPECT_TRUE(complete);
    EXPECT_NEAR(clips[0]->getX(), 50, 1e-3);     // stopped at the break point
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));  // no end hook at a break point
    EXPECT_EQ(clips[1]->text, "");                 // after endTime: never started
}

TEST_F(TransitionTest, NestedTransitionsAndStopMarker) {
    auto* inner = new GComponent();
    inner->init();
    inner->id = "inner";
    owner->addChild(inner);
    inner->release();
    auto* innerChild = new Clip();
    innerChild->init();
    inner->addChild(innerChild);
    innerChild->release();
    // The inner timeline moves its child for 2 s.
    Transition* nested = make("spin", {tweenXY(0, 0, 2.0f, xy(0, 0), xy(200, 0))}, 0, inner);
    // Components own their transitions: hand this one over to the inner component's list.
    const_cast<std::vector<Transition*>&>(inner->getTransitions()).push_back(nested);
    nested->retain();
    Transition* outer =
        make("outer", {plain(Kind::Transition, 0.0f, 2, Bytes().u16(strings.ref("spin")).i32(1), "start"),
                       plain(Kind::Transition, 0.5f, 2, Bytes().u16(strings.ref("spin")).i32(0), "stop"),
                       plain(Kind::Text, 1.0f, 0, Bytes().u16(strings.ref("x")))});
    bool complete = false;
    outer->play([&]() { complete = true; });
    EXPECT_TRUE(nested->isPlaying());
    frames(6);
    // The stop marker at 0.5 s limited the nested play to 0.5 s.
    EXPECT_FALSE(nested->isPlaying());
    EXPECT_NEAR(innerChild->getX(), 50, 1e-3);
    EXPECT_FALSE(complete);
    frames(5);
    EXPECT_TRUE(complete);
    const_cast<std::vector<Transition*>&>(inner->getTransitions()).clear();
    nested->release();
}

// The component of a nested transition destroyed while the outer one plays:
// a new time scale reaches only nested transitions that still exist.
TEST_F(TransitionTest, TimeScaleSkipsANestedTransitionWhoseComponentIsGone) {
    auto* inner = new GComponent();
    inner->init();
    inner->id = "inner";
    owner->addChild(inner);
    auto* innerChild = new Clip();
    innerChild->init();
    inner->addChild(innerChild);
    innerChild->release();
    Transition* nested = make("spin", {tweenXY(0, 0, 2.0f, xy(0, 0), xy(200, 0))}, 0, inner);
    // Owned by the inner component alone, as components own their transitions.
    made.pop_back();
    const_cast<std::vector<Transition*>&>(inner->getTransitions()).push_back(nested);
    Transition* outer = make("outer", {plain(Kind::Transition, 0.0f, 2, Bytes().u16(strings.ref("spin")).i32(1)),
                                       plain(Kind::Text, 3.0f, 0, Bytes().u16(strings.ref("x")))});
    outer->play();
    ASSERT_TRUE(nested->isPlaying());
    outer->setTimeScale(2.0f);
    EXPECT_EQ(nested->getTimeScale(), 2.0f);
    owner->removeChild(inner);
    inner->release();  // the inner component and its transition are destroyed here
    outer->setTimeScale(0.5f);
    EXPECT_EQ(outer->getTimeScale(), 0.5f);
    outer->stop(false, false);
}

TEST_F(TransitionTest, PlayChainsThatComeBackAreRefused) {
    auto* a = new GComponent();
    a->init();
    owner->addChild(a);
    a->release();
    a->id = "a";
    // Two transitions of one owner that start each other.
    Transition* ta = make("ta", {plain(Kind::Transition, 0, -1, Bytes().u16(strings.ref("tb")).i32(1))}, 0, a);
    Transition* tb = make("tb", {plain(Kind::Transition, 0, -1, Bytes().u16(strings.ref("ta")).i32(1))}, 0, a);
    auto& list = const_cast<std::vector<Transition*>&>(a->getTransitions());
    list.push_back(ta);
    list.push_back(tb);
    ta->retain();
    tb->retain();
    zrtest::LogCapture capture;
    ta->play();
    EXPECT_GE(capture.count("FairyGUI: transition 'ta' is already starting; a nested play of it is ignored"), 1u);
    frames(2);
    list.clear();
    ta->release();
    tb->release();
}

// A completion callback that plays its transition again: with a delay the new
// play is scheduled and runs; at once it would start itself without end and is
// refused.
TEST_F(TransitionTest, ReplayFromItsOwnCompletion) {
    Transition* t = make("again", {plain(Kind::Text, 0, 0, Bytes().u16(strings.ref("x")))});
    int count = 0;
    std::function<void()> replay = [&]() {
        ++count;
        if (count < 3) t->play(1, 0.5f, replay);
    };
    t->play(1, 0, replay);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(clips[0]->text, "x");
    EXPECT_TRUE(t->isPlaying());  // waiting for its delayed start
    clips[0]->text.clear();
    frames(4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(clips[0]->text, "");
    frames(2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(clips[0]->text, "x");
    clips[0]->text.clear();
    frames(6);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(clips[0]->text, "x");
    EXPECT_FALSE(t->isPlaying());
    frames(10);
    EXPECT_EQ(count, 3);

    Transition* now = make("now", {plain(Kind::Text, 0, 1, Bytes().u16(strings.ref("y")))});
    int nowCount = 0;
    std::function<void()> replayNow = [&]() {
        ++nowCount;
        now->play(1, 0, replayNow);
    };
    zrtest::LogCapture capture;
    now->play(1, 0, replayNow);
    EXPECT_EQ(nowCount, 1);
    EXPECT_EQ(capture.count("FairyGUI: transition 'now' is already starting; a nested play of it is ignored"), 1u);
    frames(10);
    EXPECT_EQ(nowCount, 1);
}

// A hook of an item applied at the start plays the transition again with a
// delay: the play being started is completed and replaced, so its later items
// do not start; the new play runs its whole timeline after the delay.
TEST_F(TransitionTest, DelayedReplayFromAStartHookReplacesThePlay) {
    Transition* t = make("t", {plain(Kind::Text, 0, 0, Bytes().u16(strings.ref("x")), "first"),
                               tweenXY(0, 1, 1.0f, xy(0, 0), xy(100, 0))});
    int hooks = 0;
    t->setHook("first", [&]() {
        if (++hooks == 1) t->play(1, 0.5f);
    });
    bool complete = false;
    t->play(1, 0, [&]() { complete = true; });
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(complete);  // completed by the replay, as any play while playing
    EXPECT_TRUE(t->isPlaying());
    frames(4);  // 0.4 s: the replaced play moved nothing
    EXPECT_EQ(clips[1]->getX(), 0);
    EXPECT_EQ(hooks, 1);
    frames(2);  // the new play started at 0.5 s
    EXPECT_EQ(hooks, 2);
    frames(7);  // 1.3 s: still moving
    EXPECT_TRUE(t->isPlaying());
    EXPECT_GT(clips[1]->getX(), 50);
    EXPECT_LT(clips[1]->getX(), 100);
    frames(5);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(clips[1]->getX(), 100);
}

// A play while the previous one waits for its delayed start replaces it: the
// earlier start never comes, the timeline runs once.
TEST_F(TransitionTest, APlayReplacesAPendingDelayedStart) {
    Transition* t = make("t", {plain(Kind::Text, 0, 0, Bytes().u16(strings.ref("x")), "first")});
    int hooks = 0;
    t->setHook("first", [&]() { ++hooks; });
    std::vector<std::string> done;
    t->play(1, 0.5f, [&]() { done.push_back("a"); });
    frames(2);
    t->play(1, 0.5f, [&]() { done.push_back("b"); });
    EXPECT_EQ(done, (std::vector<std::string>{"a"}));  // completed by the new play
    frames(4);                                          // 0.6 s: the first start would be due
    EXPECT_EQ(hooks, 0);
    frames(2);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    frames(10);
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TransitionTest, ShakeStopPauseAndValues) {
    cocos2d::RandomHelper::getEngine().seed(3);
    clips[0]->setPosition(10, 10);
    ItemDraft shake = draft(Kind::Shake, 0, 0, "shake");
    shake.start = Bytes().f32(8).f32(1.0f);
    Transition* t = make("t", {shake, tweenXY(0, 1, 1.0f, xy(0, 0), xy(100, 0), "go", "gone"),
                               plain(Kind::Color, 0.5f, 1, Bytes().u8(1).u8(2).u8(3).u8(255), "tint")});
    t->play();
    frames(3);
    t->stop(false, false);  // shaken target back on its resting place
    EXPECT_EQ(clips[0]->getX(), 10);
    EXPECT_EQ(clips[0]->getY(), 10);
    EXPECT_NEAR(clips[1]->getX(), 30, 1e-3);  // not completed: left where it was

    // Paused: nothing moves; resumed: it goes on.
    t->play();
    frames(2);
    t->setPaused(true);
    const float x = clips[1]->getX();
    frames(5);
    EXPECT_EQ(clips[1]->getX(), x);
    t->setPaused(false);
    frames(12);
    EXPECT_EQ(clips[1]->getX(), 100);
    EXPECT_EQ(clips[1]->color, 0x010203u);

    // setValue: start values by label, end values by end label; fewer values keep the rest.
    t->setValue("go", {cocos2d::Value(5), cocos2d::Value(6)});
    t->setValue("gone", {cocos2d::Value(50)});
    t->setValue("tint", {cocos2d::Value(0xFF102030u)});
    t->setDuration("go", 0.5f);
    t->setTimeScale(2);
    t->play();
    EXPECT_EQ(clips[1]->getX(), 5);
    frames(3);
    EXPECT_EQ(clips[1]->getX(), 50);
    EXPECT_EQ(clips[1]->getY(), 0);  // the end y was not given: it stays 0
    EXPECT_EQ(clips[1]->color, 0x102030u);

    // setTarget moves the items of a label to another child.
    t->setTarget("go", clips[0]);
    t->play();
    EXPECT_EQ(clips[0]->getX(), 5);
    t->stop();
}

TEST_F(TransitionTest, DisplayLocksStageAndControllerActions) {
    auto* gear = static_cast<GearDisplay*>(clips[0]->getGear(0));
    auto* c = new GController();
    c->addPage("p0", "");
    c->addPage("p1", "");
    c->setParent(owner);
    owner->addController(c);
    c->release();
    gear->setController(c);
    gear->pages = {"p0"};
    c->setSelectedIndex(1);
    EXPECT_FALSE(clips[0]->internalVisible());
    Transition* t = make("t", {tweenXY(0, 0, 1.0f, xy(0, 0), xy(10, 0))}, Transition::OPTION_IGNORE_DISPLAY_CONTROLLER);
    t->play();
    EXPECT_TRUE(clips[0]->internalVisible());  // locked on while playing
    frames(11);
    EXPECT_FALSE(clips[0]->internalVisible());

    // Leaving the stage stops it (at its end with option 4); option 2 keeps it playing.
    t->play();
    t->onOwnerRemovedFromStage();
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(clips[0]->getX(), 0);  // not completed: where it was
    Transition* t2 = make("t2", {tweenXY(0, 1, 1.0f, xy(0, 0), xy(10, 0))}, Transition::OPTION_AUTO_STOP_AT_END);
    t2->play();
    t2->onOwnerRemovedFromStage();
    EXPECT_EQ(clips[1]->getX(), 10);
    Transition* t3 = make("t3", {tweenXY(0, 1, 1.0f, xy(0, 0), xy(10, 0))}, Transition::OPTION_AUTO_STOP_DISABLED);
    t3->play();
    t3->onOwnerRemovedFromStage();
    EXPECT_TRUE(t3->isPlaying());
    t3->stop();

    // Auto-play starts when the owner comes on stage.
    t2->setAutoPlay(true, 2, 0);
    EXPECT_FALSE(t2->isPlaying());  // not on stage
    t2->onOwnerAddedToStage();
    EXPECT_TRUE(t2->isPlaying());
    t2->stop();
}

TEST_F(TransitionTest, ControllerActionPlaysAndStops) {
    Transition* t = make("t0", {tweenXY(0, 0, 1.0f, xy(0, 0), xy(10, 0))});
    const_cast<std::vector<Transition*>&>(owner->getTransitions()).push_back(t);
    t->retain();
    auto* c = new GController();
    c->addPage("p0", "");
    c->addPage("p1", "");
    c->setParent(owner);
    owner->addController(c);
    c->release();
    auto* action = new PlayTransitionAction();
    action->transitionName = "t0";
    action->playTimes = 1;
    action->stopOnExit = true;
    action->toPage = {"p1"};
    action->run(c, "p0", "p1");
    EXPECT_TRUE(t->isPlaying());
    action->run(c, "p1", "p0");  // leaves: stopped at its end
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(clips[0]->getX(), 10);
    delete action;
}

}  // namespace

// A transition a script kept while its component went: it names no owner and
// every call plays, stops or changes nothing of it (no freed memory is read).
TEST_F(TransitionTest, KeptTransitionOfAComponentThatWentPlaysNothing) {
    auto* com = new GComponent();
    com->init();
    com->setSize(50, 50);
    auto* child = new Clip();
    child->init();
    child->id = "c";
    com->addChild(child);
    child->release();
    // Items on the component itself (-1) and on its child.
    Transition* t = make("kept", {tweenXY(0, -1, 1.0f, xy(0, 0), xy(100, 0)),
                                  plain(Kind::Text, 0.5f, 0, Bytes().u16(strings.ref("x")))},
                         0, com);
    made.pop_back();  // owned by the component alone, as components own their transitions
    const_cast<std::vector<Transition*>&>(com->getTransitions()).push_back(t);
    t->retain();  // the script's hold
    t->play();
    frames(3);
    ASSERT_TRUE(t->isPlaying());
    com->release();  // the component and its child go; the transition stays
    EXPECT_EQ(t->getOwner(), nullptr);
    EXPECT_FALSE(t->isPlaying());
    int completions = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"play", [&] { t->play([&] { ++completions; }); }},
        {"play times", [&] { t->play(2, 0, [&] { ++completions; }); }},
        {"play delayed", [&] { t->play(1, 0.2f, [&] { ++completions; }); }},
        {"play range", [&] { t->play(1, 0, 0.1f, 0.9f, [&] { ++completions; }); }},
        {"reverse", [&] { t->playReverse([&] { ++completions; }); }},
        {"auto play", [&] { t->setAutoPlay(true, 1, 0); }},
        {"pause", [&] { t->setPaused(true); }},
        {"time scale", [&] { t->setTimeScale(2); }},
        {"stop", [&] { t->stop(true, true); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        frames(5);
        EXPECT_FALSE(t->isPlaying());
        EXPECT_EQ(t->getOwner(), nullptr);
    }
    EXPECT_EQ(completions, 0);
    t->release();
}

}  // namespace Transition_test

