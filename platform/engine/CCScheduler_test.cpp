// Scheduler: order, repeat/delay rules, changes from inside callbacks, pause,
// and hand-over of work from other threads.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "engine/CCScheduler.h"
#include "engine/CCTimer.h"

using namespace cocos2d;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override { scheduler->release(); }

    // A callback that records its name (and the dt it got).
    ccSchedulerFunc rec(const std::string& name) {
        return [this, name](float dt) {
            calls.push_back(name);
            dts.push_back(dt);
        };
    }

    Scheduler* scheduler = nullptr;
    std::vector<std::string> calls;
    std::vector<float> dts;
    int a = 0, b = 0, c = 0;  // targets
};

}  // namespace

TEST_F(SchedulerTest, RunsUpdatesByPriorityThenTimersInSchedulingOrder) {
    scheduler->schedule(rec("b1"), &b, 0.f, false, "k1");
    scheduler->schedule(rec("a1"), &a, 0.f, false, "k1");
    scheduler->schedule(rec("b2"), &b, 0.f, false, "k2");
    scheduler->scheduleUpdate(rec("upd+1"), &c, 1, false);
    scheduler->scheduleUpdate(rec("upd-1"), &a, -1, false);
    scheduler->scheduleUpdate(rec("upd0"), &b, 0, false);
    scheduler->update(0.016f);
    EXPECT_EQ(calls, (std::vector<std::string>{"upd-1", "upd0", "upd+1", "b1", "a1", "b2"}));
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.016f);  // interval 0 gets the frame time
}

TEST_F(SchedulerTest, RepeatDelayAndCatchUp) {
    scheduler->schedule(rec("rep"), &a, 1.f, 2, 0.f, false, "rep");  // 3 runs
    for (int i = 0; i < 5; ++i) scheduler->update(1.f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(scheduler->isScheduled("rep", &a));

    calls.clear();
    dts.clear();
    scheduler->schedule(rec("del"), &a, 1.f, 1, 2.f, false, "del");  // after 2 s, then 1 s later
    scheduler->update(1.f);
    EXPECT_TRUE(calls.empty());
    scheduler->update(1.f);
    EXPECT_EQ(dts, std::vector<float>{2.f});
    scheduler->update(1.f);
    EXPECT_EQ(dts, (std::vector<float>{2.f, 1.f}));
    scheduler->update(1.f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(scheduler->isScheduled("del", &a));

    calls.clear();
    scheduler->schedule(rec("fast"), &a, 0.5f, false, "fast");
    scheduler->update(1.6f);  // 0.5, 1.0, 1.5
    EXPECT_EQ(calls.size(), 3u);
    scheduler->update(0.4f);  // 2.0
    EXPECT_EQ(calls.size(), 4u);

    calls.clear();
    scheduler->scheduleOnce(rec("once"), &b, 0.f, "once");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "once"), 1);
}

TEST_F(SchedulerTest, ChangesFromInsideCallbacks) {
    // x unschedules y (later in the list) and itself; z is added and waits a frame.
    scheduler->schedule(
        [&](float) {
            calls.push_back("x");
            scheduler->unschedule("y", &b);
            scheduler->unschedule("x", &a);
            scheduler->schedule(rec("z"), &c, 0.f, false, "z");
        },
        &a, 0.f, false, "x");
    scheduler->schedule(rec("y"), &b, 0.f, false, "y");
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"x"});
    EXPECT_TRUE(scheduler->isScheduled("z", &c));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "z"}));

    // unscheduleAll from a callback stops everything after it.
    calls.clear();
    scheduler->schedule(
        [&](float) {
            calls.push_back("all");
            scheduler->unscheduleAll();
        },
        &a, 0.f, false, "all");
    scheduler->update(0.1f);  // z runs first (scheduled earlier), then "all"
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"z", "all"}));
    EXPECT_FALSE(scheduler->isScheduled("z", &c));
}

TEST_F(SchedulerTest, OnceTimerMayRescheduleItsOwnKey) {
    int runs = 0;
    std::function<void(float)> again = [&](float) {
        if (++runs < 3) scheduler->scheduleOnce(again, &a, 0.f, "again");
    };
    scheduler->scheduleOnce(again, &a, 0.f, "again");
    for (int i = 0; i < 5; ++i) scheduler->update(0.1f);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(scheduler->isScheduled("again", &a));
}

TEST_F(SchedulerTest, PauseResumeAndRescheduleChangesIntervalOnly) {
    scheduler->schedule(rec("p"), &a, 0.f, true, "p");  // starts paused
    scheduler->update(0.1f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    scheduler->resumeTarget(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(calls.size(), 1u);
    scheduler->pauseTarget(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(calls.size(), 1u);
    scheduler->unscheduleAllForTarget(&a);
    EXPECT_FALSE(scheduler->isTargetPaused(&a));

    calls.clear();
    scheduler->schedule(rec("first"), &b, 1.f, false, "k");
    scheduler->schedule(rec("second"), &b, 2.f, false, "k");  // same key: interval 2, same callback
    scheduler->update(1.f);
    EXPECT_TRUE(calls.empty());
    scheduler->update(1.f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});

    calls.clear();
    scheduler->setTimeScale(2.f);
    scheduler->update(0.5f);  // counts as 1 s
    EXPECT_EQ(calls, std::vector<std::string>{});
    scheduler->update(0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

// Timers and targets ended and scheduled again (a scroll's refresh step does
// it every frame) start afresh: count, delay, repeats, paused state and the
// "not in this update" rule; an ended timer's callback is released when it
// ends, not when its storage is next used.
TEST_F(SchedulerTest, TimersScheduledAgainStartAfresh) {
    auto held = std::make_shared<int>(0);
    scheduler->schedule([this, held](float dt) { rec("old")(dt); }, &a, 0.f, false, "k");
    scheduler->update(0.5f);
    scheduler->unschedule("k", &a);
    EXPECT_EQ(held.use_count(), 1);  // released with the timer's end
    EXPECT_FALSE(scheduler->isTargetPaused(&a));

    // Same key and target, now paused, delayed and counted: nothing of the old run carries over.
    calls.clear();
    dts.clear();
    scheduler->schedule(rec("new"), &a, 1.f, 1, 2.f, true, "k");
    EXPECT_TRUE(scheduler->isTargetPaused(&a));
    scheduler->update(5.f);
    EXPECT_TRUE(calls.empty());
    scheduler->resumeTarget(&a);
    scheduler->update(1.5f);
    EXPECT_TRUE(calls.empty());  // 1.5 of the 2 s delay
    scheduler->update(1.f);      // the delayed run, then one more 1 s later
    scheduler->update(1.f);
    scheduler->update(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "new"}));
    EXPECT_FLOAT_EQ(dts[0], 2.f);
    EXPECT_FLOAT_EQ(dts[1], 1.f);
    EXPECT_FALSE(scheduler->isScheduled("k", &a));
    EXPECT_FALSE(scheduler->isTargetPaused(&a));

    // Ended and scheduled again from inside an update: waits for the next one,
    // once per frame, for many frames.
    calls.clear();
    int frames = 0;
    scheduler->scheduleUpdate(
        [&](float) {
            ++frames;
            scheduler->unschedule("step", &b);
            scheduler->schedule(rec("step"), &b, 0.f, false, "step");
        },
        &c, 0, false);
    for (int i = 0; i < 40; ++i) scheduler->update(0.1f);
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(calls.size(), 0u);  // each frame's timer ended before it could run
    scheduler->unscheduleUpdate(&c);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"step"});
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunInPostingOrderOnUpdate) {
    std::mutex postMutex;
    int nextTicket = 0;
    std::vector<int> ran;  // tickets in run order
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // The ticket is taken in the same critical section as the post.
                std::lock_guard<std::mutex> lock(postMutex);
                const int ticket = nextTicket++;
                scheduler->performFunctionInCocosThread([&, ticket] {
                    ran.push_back(ticket);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before update

    // They run before the timers of the same update.
    scheduler->schedule([&](float) { calls.push_back(std::to_string(ran.size())); }, &a, 0.f, false, "t");
    scheduler->update(0.f);
    ASSERT_EQ(ran.size(), 400u);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(ran[i], i);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(calls, std::vector<std::string>{"400"});

    // Posted while running: next update.
    int later = 0;
    scheduler->performFunctionInCocosThread([&] { scheduler->performFunctionInCocosThread([&] { ++later; }); });
    scheduler->update(0.f);
    EXPECT_EQ(later, 0);
    scheduler->update(0.f);
    EXPECT_EQ(later, 1);
}

TEST_F(SchedulerTest, TimerScheduledByAHandedOverFunctionWaitsForNextUpdate) {
    scheduler->performFunctionInCocosThread([&] { scheduler->schedule(rec("late"), &a, 0.f, false, "late"); });
    scheduler->update(0.1f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(scheduler->isScheduled("late", &a));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

TEST(TimerTest, DelayRepeatsAndAbort) {
    std::vector<float> runs;
    auto* timer = new Timer([&](float dt) { runs.push_back(dt); });
    timer->setupTimerWithInterval(0.5f, 2, 1.0f);  // three runs, the first after 1 s
    timer->update(5.0f);                            // starts the count only
    EXPECT_TRUE(runs.empty());
    timer->update(0.75f);
    EXPECT_TRUE(runs.empty());
    timer->update(0.25f);
    EXPECT_EQ(runs, std::vector<float>{1.0f});
    timer->update(1.0f);  // two intervals at once: the last two runs
    EXPECT_EQ(runs, (std::vector<float>{1.0f, 0.5f, 0.5f}));
    EXPECT_TRUE(timer->isExhausted());
    EXPECT_TRUE(timer->isAborted());
    timer->update(10.0f);
    EXPECT_EQ(runs.size(), 3u);

    // Forever, with a huge frame: bounded runs; NaN frames do nothing.
    timer->setupTimerWithInterval(0.0001f, CC_REPEAT_FOREVER, 0.0f);
    runs.clear();
    timer->update(0.0f);
    timer->update(1e9f);
    EXPECT_EQ(runs.size(), 10000u);
    EXPECT_FALSE(timer->isExhausted());
    timer->update(std::nanf(""));
    EXPECT_EQ(runs.size(), 10000u);
    timer->cancel();
    EXPECT_TRUE(timer->isAborted());
    timer->release();
}

// Update entries ended or added by callbacks of an update: an entry ended by
// an earlier one does not run and its callback is released as the update ends
// (whether or not a timer ended in that update too); an entry or timer added
// waits for the next update; posted functions dropped before the update never run.
TEST_F(SchedulerTest, UpdateEntriesEndedOrAddedDuringAnUpdate) {
    for (const bool timerEndsToo : {false, true}) {
        SCOPED_TRACE(timerEndsToo ? "a timer ends in the same update" : "no timer ends");
        calls.clear();
        auto held = std::make_shared<int>(0);
        if (timerEndsToo) scheduler->scheduleOnce(rec("once"), &c, 0.f, "once");
        scheduler->scheduleUpdate(
            [&](float) {
                calls.push_back("first");
                if (held.use_count() == 1) return;  // "ended" is gone: once only
                scheduler->unscheduleUpdate(&b);
                scheduler->scheduleUpdate(rec("added"), &c, -5, false);
                scheduler->schedule(rec("timer"), &c, 0.f, false, "t");
            },
            &a, 0, false);
        scheduler->scheduleUpdate([this, held](float dt) { rec("ended")(dt); }, &b, 1, false);
        scheduler->performFunctionInCocosThread([&] { calls.push_back("dropped"); });
        scheduler->removeAllFunctionsToBePerformedInCocosThread();

        scheduler->update(0.1f);
        EXPECT_EQ(held.use_count(), 1);
        std::vector<std::string> expected{"first"};
        if (timerEndsToo) expected.push_back("once");
        EXPECT_EQ(calls, expected);

        calls.clear();
        scheduler->update(0.1f);
        EXPECT_EQ(calls, (std::vector<std::string>{"added", "first", "timer"}));
        scheduler->unscheduleAll();
    }
}

// update() called from inside a callback does nothing: the entries being run
// stay where they are until the outer update ends (it runs them through plain
// pointers).
TEST_F(SchedulerTest, AnUpdateCalledFromAnUpdateEntryIsIgnored) {
    scheduler->scheduleUpdate(
        [&](float) {
            calls.push_back("a");
            scheduler->unscheduleUpdate(&b);
            scheduler->update(0.1f);
        },
        &a, 0, false);
    scheduler->scheduleUpdate(rec("b"), &b, 1, false);
    scheduler->schedule(rec("t"), &c, 0.f, false, "t");
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "t"}));
    calls.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "t"}));
}

// A kept timer behaves as `if (!isScheduled) schedule(...)` and unschedule by
// key would: armed, it runs after the timers scheduled before it and before
// those scheduled after it, whether it was idle last in the list (armed in
// place), idle further up (a fresh timer) or ended while running; armed
// during an update it waits for the next one; while idle its target is not
// held (a pause then is forgotten); a timer of the same key and target keeps
// its callback; ends of any kind count.
TEST_F(SchedulerTest, KeptTimerRunsWhereScheduleWouldPutIt) {
    KeptTimer kept(rec("kept"), &a, "kept");
    auto other = [&](const char* name) { scheduler->scheduleOnce(rec(name), &b, 0.f, name); };
    auto frame = [&] {
        calls.clear();
        scheduler->update(0.1f);
        return calls;
    };
    using Calls = std::vector<std::string>;

    other("before");
    scheduler->scheduleKept(kept);
    scheduler->scheduleKept(kept);  // already scheduled: nothing changes
    EXPECT_TRUE(scheduler->isScheduled("kept", &a));
    other("after");
    EXPECT_EQ(frame(), (Calls{"before", "kept", "after"}));
    EXPECT_EQ(frame(), (Calls{"kept"}));  // interval 0, forever

    uint64_t ends = Scheduler::timerEndCount();
    scheduler->unscheduleKept(kept);
    EXPECT_GT(Scheduler::timerEndCount(), ends);
    EXPECT_FALSE(scheduler->isScheduled("kept", &a));
    scheduler->pauseTarget(&a);  // nothing scheduled for a: forgotten
    EXPECT_FALSE(scheduler->isTargetPaused(&a));
    EXPECT_EQ(frame(), Calls{});

    // Idle last in the list: armed in place; idle further up: still after "first".
    scheduler->scheduleKept(kept);
    EXPECT_EQ(frame(), (Calls{"kept"}));
    scheduler->unscheduleKept(kept);
    other("first");
    scheduler->scheduleKept(kept);
    other("second");
    EXPECT_EQ(frame(), (Calls{"first", "kept", "second"}));

    // Ended by its own callback and armed again from it: runs once per update.
    int runs = 0;
    KeptTimer self(
        [&](float) {
            ++runs;
            scheduler->unscheduleKept(self);
            scheduler->scheduleKept(self);
        },
        &c, "self");
    scheduler->unscheduleKept(kept);
    scheduler->scheduleKept(self);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(runs, 5);

    // Armed by another timer during an update: waits for the next one.
    scheduler->unscheduleKept(self);
    scheduler->schedule([&](float) { scheduler->scheduleKept(kept); }, &b, 0.f, false, "arm");
    EXPECT_EQ(frame(), Calls{});
    scheduler->unschedule("arm", &b);
    EXPECT_EQ(frame(), (Calls{"kept"}));

    // Paused while scheduled: skipped until resumed.
    scheduler->pauseTarget(&a);
    EXPECT_EQ(frame(), Calls{});
    scheduler->resumeTarget(&a);
    EXPECT_EQ(frame(), (Calls{"kept"}));

    // Ended by unscheduling the key, the target or everything; the same key
    // scheduled by another callback wins.
    scheduler->unschedule("kept", &a);
    EXPECT_EQ(frame(), Calls{});
    scheduler->schedule(rec("plain"), &a, 0.f, false, "kept");
    scheduler->scheduleKept(kept);
    EXPECT_EQ(frame(), (Calls{"plain"}));
    scheduler->unscheduleKept(kept);  // ends the plain one: same key and target
    EXPECT_EQ(frame(), Calls{});
    scheduler->scheduleKept(kept);
    scheduler->unscheduleAllForTarget(&a);
    EXPECT_EQ(frame(), Calls{});
    scheduler->scheduleKept(kept);
    scheduler->unscheduleAll();
    EXPECT_EQ(frame(), Calls{});
    scheduler->scheduleKept(kept);
    EXPECT_EQ(frame(), (Calls{"kept"}));
    scheduler->unscheduleKept(kept);
}

// A kept timer's handle may go before its ended timer leaves the list, and
// may outlive the scheduler; it works on the next scheduler.
TEST_F(SchedulerTest, KeptTimerHandleAndSchedulerLifetimes) {
    auto held = std::make_shared<int>(0);
    {
        KeptTimer kept([this, held](float dt) { rec("gone")(dt); }, &a, "k");
        scheduler->scheduleKept(kept);
        scheduler->update(0.1f);
        scheduler->unscheduleKept(kept);
    }
    scheduler->scheduleOnce(rec("once"), &b, 0.f, "once");
    scheduler->update(0.1f);  // the purge after "once" takes the handle-less timer
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"gone", "once"}));

    calls.clear();
    KeptTimer kept(rec("k"), &a, "k");
    scheduler->scheduleKept(kept);
    scheduler->update(0.1f);
    scheduler->release();  // with the timer scheduled
    scheduler = new Scheduler();
    scheduler->scheduleKept(kept);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"k", "k"}));
    scheduler->unscheduleKept(kept);
}

// A target is held while it has live timers or update entries and forgotten
// when the last one ends (its pause with it), whatever happened to other
// targets meanwhile: many targets coming and going, one ended for good, a
// kept timer idle through all of it. A timer's last run still sees its
// target held, so scheduling it anew from that run keeps the target's state.
TEST_F(SchedulerTest, TargetsHeldWhileTheyHaveLiveEntries) {
    KeptTimer kept(rec("kept"), &a, "kept");
    scheduler->scheduleKept(kept);
    scheduler->update(0.1f);
    scheduler->unscheduleKept(kept);

    std::vector<int> targets(200);
    for (int round = 0; round < 3; ++round) {
        for (int& t : targets) scheduler->scheduleOnce([](float) {}, &t, 0.f, "once");
        for (size_t i = 0; i < targets.size(); i += 2) scheduler->pauseTarget(&targets[i]);
        scheduler->update(0.1f);  // the odd ones run their last run and go
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(scheduler->isTargetPaused(&targets[i]), i % 2 == 0);
            EXPECT_EQ(scheduler->isScheduled("once", &targets[i]), i % 2 == 0);
        }
        for (int& t : targets) scheduler->unscheduleAllForTarget(&t);
        for (int& t : targets) {
            scheduler->pauseTarget(&t);  // nothing scheduled: forgotten
            EXPECT_FALSE(scheduler->isTargetPaused(&t));
        }
    }
    scheduler->pauseTarget(&a);
    EXPECT_FALSE(scheduler->isTargetPaused(&a));
    calls.clear();
    scheduler->scheduleKept(kept);
    EXPECT_FALSE(scheduler->isTargetPaused(&a));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"kept"});
    scheduler->unscheduleAllForTarget(&a);
    scheduler->scheduleKept(kept);
    scheduler->pauseTarget(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"kept"});
    scheduler->resumeTarget(&a);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "kept"}));
    scheduler->unscheduleKept(kept);

    // The last run schedules its target anew, paused: the target was held
    // (not paused), so the new timer runs.
    calls.clear();
    scheduler->scheduleOnce(
        [&](float) {
            calls.push_back("last");
            scheduler->schedule(rec("next"), &b, 0.f, true, "next");
        },
        &b, 0.f, "first");
    scheduler->update(0.1f);
    EXPECT_FALSE(scheduler->isTargetPaused(&b));
    scheduler->update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "next"}));
    // Ended by its update entry instead: the target goes, and comes back paused.
    scheduler->scheduleUpdate(
        [&](float) {
            scheduler->unscheduleAllForTarget(&b);
            scheduler->schedule(rec("paused"), &b, 0.f, true, "p");
        },
        &c, 0, false);
    scheduler->update(0.1f);
    scheduler->unscheduleUpdate(&c);
    EXPECT_TRUE(scheduler->isTargetPaused(&b));
    calls.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(calls.empty());
}

// The update entries run are those of the moment the update starts, in
// priority order, frame after frame: entries added, re-queued at another
// priority or ended between two updates are seen by the next one.
TEST_F(SchedulerTest, UpdateEntriesChangedBetweenUpdates) {
    int d = 0;
    scheduler->scheduleUpdate(rec("a0"), &a, 0, false);
    scheduler->scheduleUpdate(rec("b1"), &b, 1, false);
    using Calls = std::vector<std::string>;
    auto frame = [&] {
        calls.clear();
        scheduler->update(0.1f);
        return calls;
    };
    EXPECT_EQ(frame(), (Calls{"a0", "b1"}));
    EXPECT_EQ(frame(), (Calls{"a0", "b1"}));
    scheduler->scheduleUpdate(rec("c-1"), &c, -1, false);
    EXPECT_EQ(frame(), (Calls{"c-1", "a0", "b1"}));
    scheduler->scheduleUpdate(rec("a2"), &a, 2, false);  // a re-queued after b, with this callback
    EXPECT_EQ(frame(), (Calls{"c-1", "b1", "a2"}));
    scheduler->unscheduleUpdate(&c);
    EXPECT_EQ(frame(), (Calls{"b1", "a2"}));
    scheduler->unscheduleUpdate(&a);
    scheduler->unscheduleUpdate(&b);
    EXPECT_EQ(frame(), Calls{});
    scheduler->scheduleUpdate(rec("d"), &d, 0, false);
    EXPECT_EQ(frame(), Calls{"d"});
    scheduler->unscheduleAll();
    EXPECT_EQ(frame(), Calls{});
}
