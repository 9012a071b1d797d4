#pragma once
// Timers and per-frame updates, driven by the Director once per frame.
//
// Timing rules:
// - A timer scheduled now starts counting with the next update() (one
//   scheduled during an update() is not run in that same update()).
// - repeat N means N + 1 runs; CC_REPEAT_FOREVER runs until unscheduled.
//   scheduleOnce = repeat 0.
// - With a delay, the first run comes when the delay has passed, the next
//   ones every interval after it. Interval 0 runs on every update().
// - Several runs are made in one update() when dt covers them.
// - The callback gets the interval (the delay for the first delayed run);
//   for interval 0 it gets the time since its last run.
// - update(dt) scales dt by the time scale, runs the functions handed over by
//   performFunctionInCocosThread (posting order), then the update callbacks
//   (priority ascending, then scheduling order), then the timers in
//   scheduling order. Paused targets are skipped.
// - schedule/unschedule/pause from inside a callback is safe; an unscheduled
//   callback does not run again, not even later in the same update().
// Every member except performFunctionInCocosThread belongs to the main thread.
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

constexpr unsigned int CC_REPEAT_FOREVER = UINT_MAX - 1;

class KeptTimer;

using ccSchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
public:
    using ccSchedulerFunc = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void update(float dt);

    // Schedules callback for target under key. When (key, target) is already
    // scheduled only its interval changes. paused applies when the target has
    // nothing scheduled yet; otherwise the target keeps its state.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    // repeat 0, the given delay.
    void scheduleOnce(const ccSchedulerFunc& callback, void* target, float delay, const std::string& key);

    // One per-frame callback per target, run before the timers.
    void scheduleUpdate(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(void* target);

    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    // Counts, across all schedulers, every event that can end a timer (an
    // unschedule of any kind, a last run, a scheduler destroyed). A caller
    // that saw (key, target) scheduled knows it still is while this count
    // has not moved, without asking isScheduled again.
    static uint64_t timerEndCount() { return s_timerEnds; }

    // A timer its owner keeps and arms again and again (a per-frame step such
    // as a scroll's refresh), with the callback, target and key it was made
    // with. scheduleKept is `if (!isScheduled(key, target)) schedule(callback,
    // target, 0, false, key)` and unscheduleKept is unschedule(key, target),
    // without copying or comparing the callback and key: an ended kept timer
    // that is last in the list stays there, idle, and is armed in place (its
    // callback stays with its owner).
    void scheduleKept(KeptTimer& timer);
    void unscheduleKept(KeptTimer& timer);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Any thread: queues the function to run on the main thread at the start
    // of the next update(), in posting order.
    void performFunctionInCocosThread(std::function<void()> function);
    void removeAllFunctionsToBePerformedInCocosThread();

    // ---- script entries: a script handler (refid) called through the
    // script engine with the time since its last call, every interval
    // seconds (0: every update), after the timers. The scheduler owns the
    // refid and releases it when the entry is unscheduled, by
    // unscheduleAll() or with the scheduler. A paused entry never runs.
    // Ids start at 1 and are never reused.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);
    size_t getScriptEntryCount() const;

private:
    friend class KeptTimer;
    struct Timer;
    struct UpdateEntry;
    struct ScriptEntry;
    void runScriptEntries(float dt);
    static void releaseScriptHandler(int handler);

    // What the scheduler knows of a target: whether it is paused and how many
    // live (not cancelled) timers and update entries it has. A target that
    // runs out of them is forgotten; its record stays, marked absent, so that
    // a timer ended and scheduled again every frame neither frees nor looks
    // up anything. Absent records are treated as missing everywhere and are
    // swept once they outnumber the present ones.
    struct TargetState {
        bool present = true;
        bool paused = false;
        uint32_t uses = 0;
    };

    // A spare timer made ready for use again, or a new one.
    std::shared_ptr<Timer> takeTimer();
    // The target's record made present (paused as given when it was not);
    // the pointer stays valid until _targetEpoch moves.
    TargetState* addTarget(void* target, bool paused);
    void makePresent(TargetState& state, bool paused);
    // The present record of the target, or null.
    TargetState* findTarget(const void* target);
    const TargetState* findTarget(const void* target) const;
    // Forgets the target when nothing live is scheduled for it any more.
    void dropTargetIfUnused(const void* target);
    void dropTargetIfUnused(TargetState* state);
    void sweepAbsentTargets();
    [[gnu::noinline]] Timer* renewKeptTimer(KeptTimer& handle);
    [[gnu::noinline]] void appendKeptTimer(KeptTimer& handle);
    void purgeCancelled();

    static uint64_t s_timerEnds;

    float _timeScale = 1.f;
    std::vector<std::shared_ptr<Timer>> _timers;         // scheduling order
    std::vector<std::shared_ptr<UpdateEntry>> _updates;  // priority, then scheduling order
    std::unordered_map<const void*, TargetState> _targets;
    // Absent records in _targets.
    size_t _absentTargets = 0;
    // Moves whenever a record is erased (pointers to records held across calls
    // are checked against it).
    uint64_t _targetEpoch = 1;
    // A timer scheduled and ended on every frame (a scroll's refresh step)
    // allocates nothing: ended timers (their callbacks already released) are
    // kept for the next schedule.
    std::vector<std::shared_ptr<Timer>> _spareTimers;
    std::vector<std::shared_ptr<Timer>> _endedTimers;  // storage of purgeCancelled's list
    // Entries run by update(): a snapshot reused between frames (nothing is
    // erased from _updates while update() runs, so plain pointers stay valid),
    // made again only after _updates changed (a game keeps hundreds of them).
    std::vector<UpdateEntry*> _updateSnapshot;
    bool _updateSnapshotStale = true;
    bool _updating = false;
    bool _needsPurge = false;
    // Which lists purgeCancelled has to look through.
    bool _purgeTimers = false;
    bool _purgeUpdates = false;
    bool _purgeScripts = false;
    // Something was scheduled while update() ran: it starts with the next one.
    bool _addedWhileUpdating = false;

    std::vector<std::shared_ptr<ScriptEntry>> _scriptEntries;
    unsigned int _lastScriptEntryId = 0;

    std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
    // Whether _functionsToPerform may hold something; written under the mutex.
    std::atomic<bool> _hasFunctionsToPerform{false};
};

// The owner's handle of a kept timer (see Scheduler::scheduleKept). The owner
// unschedules it before the callback's objects go; the ended timer may stay a
// while in a scheduler's list after the handle.
class KeptTimer {
public:
    KeptTimer(Scheduler::ccSchedulerFunc callback, void* target, const std::string& key);
    ~KeptTimer();
    KeptTimer(const KeptTimer&) = delete;
    KeptTimer& operator=(const KeptTimer&) = delete;

private:
    friend class Scheduler;
    std::shared_ptr<Scheduler::Timer> _timer;
};

}  // namespace cocos2d
