#include "engine/CCScheduler.h"

#include <algorithm>

#include "engine/CCScriptSupport.h"

namespace cocos2d {

struct Scheduler::Timer {
    ccSchedulerFunc callback;
    void* target = nullptr;
    std::string key;
    float interval = 0.f;
    float delay = 0.f;
    unsigned int repeat = 0;
    bool runForever = false;
    bool useDelay = false;
    bool started = false;  // false until the first update() after scheduling
    bool cancelled = false;
    // A KeptTimer holds it: its callback stays when it ends.
    bool kept = false;
    float elapsed = 0.f;
    unsigned int timesExecuted = 0;
    // The scheduler whose list holds it (null while in none).
    Scheduler* list = nullptr;
    // Its target's record in that scheduler: valid while it is live; after
    // it ended, while that scheduler's _targetEpoch equals stateEpoch.
    TargetState* state = nullptr;
    uint64_t stateEpoch = 0;
};

struct Scheduler::UpdateEntry {
    ccSchedulerFunc callback;
    void* target = nullptr;
    TargetState* state = nullptr;  // valid while the entry is live
    int priority = 0;
    bool started = false;
    bool cancelled = false;
};

struct Scheduler::ScriptEntry {
    unsigned int id = 0;
    int handler = 0;
    float interval = 0.f;
    float elapsed = 0.f;
    bool paused = false;
    bool started = false;
    bool cancelled = false;
};

uint64_t Scheduler::s_timerEnds = 0;

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    ++s_timerEnds;
    for (const auto& t : _timers) t->list = nullptr;
    for (const auto& e : _scriptEntries)
        if (!e->cancelled) releaseScriptHandler(e->handler);
}

void Scheduler::releaseScriptHandler(int handler) {
    if (handler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused) {
    auto entry = std::make_shared<ScriptEntry>();
    entry->id = ++_lastScriptEntryId;
    entry->handler = static_cast<int>(handler);
    // A negative or NaN interval from a script means every update.
    entry->interval = interval > 0.f ? interval : 0.f;
    entry->paused = paused;
    entry->started = !_updating;
    if (_updating) _addedWhileUpdating = true;
    _scriptEntries.push_back(entry);
    return entry->id;
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID) {
    for (const auto& e : _scriptEntries) {
        if (e->id != scheduleScriptEntryID || e->cancelled) continue;
        e->cancelled = true;
        _needsPurge = true;
        _purgeScripts = true;
        releaseScriptHandler(e->handler);
    }
    if (!_updating) purgeCancelled();
}

size_t Scheduler::getScriptEntryCount() const {
    size_t n = 0;
    for (const auto& e : _scriptEntries)
        if (!e->cancelled) ++n;
    return n;
}

void Scheduler::runScriptEntries(float dt) {
    const std::vector<std::shared_ptr<ScriptEntry>> entries = _scriptEntries;
    for (const auto& e : entries) {
        if (e->cancelled || !e->started || e->paused) continue;
        e->elapsed += dt;
        if (e->elapsed < e->interval) continue;
        // One call per update at most; the rest carries over so that the
        // calls keep to the interval on average.
        const float elapsed = e->elapsed;
        e->elapsed = e->interval > 0.f ? std::min(e->elapsed - e->interval, e->interval) : 0.f;
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine == nullptr) continue;
        SchedulerScriptData data(e->handler, elapsed);
        ScriptEvent event(kScheduleEvent, &data);
        engine->dispatchScriptEvent(event);
    }
}

namespace {
constexpr size_t kMaxSpareTimers = 16;
}  // namespace

std::shared_ptr<Scheduler::Timer> Scheduler::takeTimer() {
    if (_spareTimers.empty()) return std::make_shared<Timer>();
    std::shared_ptr<Timer> timer = std::move(_spareTimers.back());
    _spareTimers.pop_back();
    timer->cancelled = false;
    timer->started = false;
    timer->elapsed = 0.f;
    timer->timesExecuted = 0;
    return timer;
}

Scheduler::TargetState* Scheduler::addTarget(void* target, bool paused) {
    // One lookup: a target already there keeps its state.
    auto [it, inserted] = _targets.try_emplace(target);
    TargetState& state = it->second;
    if (inserted)
        state.paused = paused;
    else if (!state.present)
        makePresent(state, paused);
    return &state;
}

void Scheduler::makePresent(TargetState& state, bool paused) {
    --_absentTargets;
    state.present = true;
    state.paused = paused;
}

Scheduler::TargetState* Scheduler::findTarget(const void* target) {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.present ? &it->second : nullptr;
}

const Scheduler::TargetState* Scheduler::findTarget(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.present ? &it->second : nullptr;
}

void Scheduler::dropTargetIfUnused(const void* target) {
    if (TargetState* state = findTarget(target)) dropTargetIfUnused(state);
}

inline void Scheduler::dropTargetIfUnused(TargetState* state) {
    if (state->uses != 0 || !state->present) return;
    state->present = false;
    ++_absentTargets;
    // Records of targets gone for good (objects destroyed) do not pile up.
    constexpr size_t kKeptAbsent = 32;
    if (_absentTargets > kKeptAbsent && _absentTargets * 2 > _targets.size()) sweepAbsentTargets();
}

void Scheduler::sweepAbsentTargets() {
    std::erase_if(_targets, [](const auto& entry) { return !entry.second.present; });
    _absentTargets = 0;
    ++_targetEpoch;
}

void Scheduler::purgeCancelled() {
    // Only the lists that had an entry cancelled are looked through (a game
    // keeps hundreds of update entries while timers end on every frame).
    const bool timers = _purgeTimers;
    const bool updates = _purgeUpdates;
    const bool scripts = _purgeScripts;
    _purgeTimers = _purgeUpdates = _purgeScripts = false;
    if (timers) {
        // The list of ended timers keeps its storage between purges (taken here
        // and given back, so that a purge nested in a released callback has its own).
        std::vector<std::shared_ptr<Timer>> ended = std::move(_endedTimers);
        ended.clear();
        // A kept timer ended last in the list stays, idle, to be armed in place.
        size_t end = _timers.size();
        if (end > 0 && _timers[end - 1]->cancelled && _timers[end - 1]->kept) --end;
        size_t kept = 0;
        for (size_t i = 0; i < end; ++i) {
            if (_timers[i]->cancelled)
                ended.push_back(std::move(_timers[i]));
            else if (kept++ != i)
                _timers[kept - 1] = std::move(_timers[i]);
        }
        if (end < _timers.size() && kept++ != end) _timers[kept - 1] = std::move(_timers[end]);
        _timers.resize(kept);
        // The ended timers' callbacks (and what they hold) go now, as the timers
        // themselves did (a kept timer's stays with its owner); the list above
        // is already consistent should that run code that schedules.
        for (std::shared_ptr<Timer>& t : ended) {
            t->list = nullptr;
            if (t->kept) continue;
            t->callback = nullptr;
            if (_spareTimers.size() < kMaxSpareTimers && t.use_count() == 1) _spareTimers.push_back(std::move(t));
        }
        ended.clear();
        if (ended.capacity() > _endedTimers.capacity()) _endedTimers = std::move(ended);
    }
    if (updates) {
        std::erase_if(_updates, [](const std::shared_ptr<UpdateEntry>& u) { return u->cancelled; });
        _updateSnapshotStale = true;
    }
    if (scripts)
        std::erase_if(_scriptEntries, [](const std::shared_ptr<ScriptEntry>& e) { return e->cancelled; });
    _needsPurge = _purgeTimers || _purgeUpdates || _purgeScripts;
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || target == nullptr) return;
    for (const auto& t : _timers) {
        if (!t->cancelled && t->target == target && t->key == key) {
            t->interval = interval;
            return;
        }
    }
    TargetState* state = addTarget(target, paused);
    ++state->uses;
    std::shared_ptr<Timer> timer = takeTimer();
    timer->state = state;
    timer->stateEpoch = _targetEpoch;
    timer->callback = callback;
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->repeat = repeat;
    timer->runForever = repeat == CC_REPEAT_FOREVER;
    timer->useDelay = delay > 0.f;
    timer->started = !_updating;
    if (_updating) _addedWhileUpdating = true;
    timer->list = this;
    _timers.push_back(std::move(timer));
}

KeptTimer::KeptTimer(Scheduler::ccSchedulerFunc callback, void* target, const std::string& key)
    : _timer(std::make_shared<Scheduler::Timer>()) {
    _timer->callback = std::move(callback);
    _timer->target = target;
    _timer->key = key;
    _timer->kept = true;
    _timer->cancelled = true;  // not scheduled yet
}

KeptTimer::~KeptTimer() {
    // Still in a list (ended): it goes with that list's next purge, like any.
    _timer->kept = false;
}

void Scheduler::scheduleKept(KeptTimer& handle) {
    Timer* k = handle._timer.get();
    if (k->list == this && !k->cancelled) return;
    if (k->target == nullptr || !k->callback) return;
    // The ended timer still knows its target's record when it is this
    // scheduler's and no record went since. A live timer of the key and target
    // means the target was present already (making it so changed nothing).
    TargetState* state;
    if (k->list == this && k->stateEpoch == _targetEpoch) {
        state = k->state;
        if (!state->present) makePresent(*state, false);
    } else {
        state = addTarget(k->target, false);
    }
    if (state->uses > 0 && isScheduled(k->key, k->target)) return;
    // Idle but not last (or in another scheduler's list): a fresh timer.
    if (k->list != nullptr && (k->list != this || _timers.back().get() != k)) k = renewKeptTimer(handle);
    k->interval = 0.f;
    k->delay = 0.f;
    k->repeat = CC_REPEAT_FOREVER;
    k->runForever = true;
    k->useDelay = false;
    k->elapsed = 0.f;
    k->timesExecuted = 0;
    k->cancelled = false;
    ++state->uses;
    k->state = state;
    k->stateEpoch = _targetEpoch;
    k->started = !_updating;
    if (_updating) _addedWhileUpdating = true;
    if (k->list != this) appendKeptTimer(handle);
}

// Out of line (with appendKeptTimer): a scroll arms its timer in place on
// every frame and takes neither path.
Scheduler::Timer* Scheduler::renewKeptTimer(KeptTimer& handle) {
    // The owner gets a fresh timer and the idle one goes with its list's next purge.
    Timer* k = handle._timer.get();
    std::shared_ptr<Timer> fresh = takeTimer();
    fresh->callback = k->callback;
    fresh->target = k->target;
    fresh->key = k->key;
    fresh->kept = true;
    k->kept = false;
    k->list->_needsPurge = true;
    k->list->_purgeTimers = true;
    handle._timer = std::move(fresh);
    return handle._timer.get();
}

void Scheduler::appendKeptTimer(KeptTimer& handle) {
    handle._timer->list = this;
    _timers.push_back(handle._timer);
}

void Scheduler::unscheduleKept(KeptTimer& handle) {
    Timer* k = handle._timer.get();
    if (k->list != this || k->cancelled) {
        unschedule(k->key, k->target);
        return;
    }
    // Scheduling keeps one live timer per key and target: this one.
    ++s_timerEnds;
    k->cancelled = true;
    --k->state->uses;
    if (_timers.back().get() != k) {
        _needsPurge = true;
        _purgeTimers = true;
    }
    dropTargetIfUnused(k->state);
    if (!_updating && _needsPurge) purgeCancelled();
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::scheduleOnce(const ccSchedulerFunc& callback, void* target, float delay, const std::string& key) {
    schedule(callback, target, 0.f, 0, delay, false, key);
}

void Scheduler::scheduleUpdate(const ccSchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!callback || target == nullptr) return;
    for (const auto& u : _updates) {
        if (!u->cancelled && u->target == target) {
            if (u->priority == priority) return;
            // A new priority: re-queue at its new place.
            u->cancelled = true;
            --u->state->uses;
            _needsPurge = true;
            _purgeUpdates = true;
            break;
        }
    }
    TargetState* state = addTarget(target, paused);
    ++state->uses;
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->state = state;
    entry->priority = priority;
    entry->started = !_updating;
    if (_updating) _addedWhileUpdating = true;
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(entry));
    _updateSnapshotStale = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (const auto& u : _updates) {
        if (!u->cancelled && u->target == target) {
            u->cancelled = true;
            --u->state->uses;
            _needsPurge = true;
            _purgeUpdates = true;
        }
    }
    dropTargetIfUnused(target);
    if (!_updating) purgeCancelled();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    ++s_timerEnds;
    TargetState* state = nullptr;
    for (const auto& t : _timers) {
        if (!t->cancelled && t->target == target && t->key == key) {
            t->cancelled = true;
            --t->state->uses;
            state = t->state;
        }
    }
    if (state == nullptr) return;
    _needsPurge = true;
    _purgeTimers = true;
    dropTargetIfUnused(state);
    if (!_updating) purgeCancelled();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    ++s_timerEnds;
    for (const auto& t : _timers)
        if (t->target == target) t->cancelled = true;
    for (const auto& u : _updates)
        if (u->target == target) u->cancelled = true;
    auto it = _targets.find(target);
    if (it != _targets.end()) {
        if (!it->second.present) --_absentTargets;
        _targets.erase(it);
        ++_targetEpoch;
    }
    _needsPurge = true;
    _purgeTimers = _purgeUpdates = true;
    if (!_updating) purgeCancelled();
}

void Scheduler::unscheduleAll() {
    ++s_timerEnds;
    for (const auto& t : _timers) t->cancelled = true;
    for (const auto& u : _updates) u->cancelled = true;
    for (const auto& e : _scriptEntries) {
        if (e->cancelled) continue;
        e->cancelled = true;
        releaseScriptHandler(e->handler);
    }
    _targets.clear();
    _absentTargets = 0;
    ++_targetEpoch;
    _needsPurge = true;
    _purgeTimers = _purgeUpdates = _purgeScripts = true;
    if (!_updating) purgeCancelled();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : _timers)
        if (!t->cancelled && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(void* target) {
    if (TargetState* state = findTarget(target)) state->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetState* state = findTarget(target)) state->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    const TargetState* state = findTarget(target);
    return state != nullptr && state->paused;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function) {
    if (!function) return;
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread() {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.clear();
    _hasFunctionsToPerform.store(false, std::memory_order_release);
}

void Scheduler::update(float dt) {
    if (_updating) return;  // update() from inside a callback is ignored
    _updating = true;
    if (_timeScale != 1.f) dt *= _timeScale;
    if (!(dt >= 0.f)) dt = 0.f;  // a negative or NaN scale (scripts set it) stops time

    // Functions posted while these run (from here or other threads) wait for
    // the next update. The flag is only a shortcut past the lock: one posted
    // while it is read runs next time, as if posted just after the swap.
    if (_hasFunctionsToPerform.load(std::memory_order_acquire)) {
        std::vector<std::function<void()>> functions;
        {
            std::lock_guard<std::mutex> lock(_performMutex);
            functions.swap(_functionsToPerform);
            _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
        }
        for (auto& fn : functions) fn();
    }

    // Entries added during this update are not visited. Entries are only
    // erased by a purge, never while update() runs, so unscheduling from a
    // callback never frees a running entry.
    if (!_updates.empty()) {
        if (_updateSnapshotStale) {
            _updateSnapshotStale = false;
            _updateSnapshot.clear();
            for (const auto& u : _updates) _updateSnapshot.push_back(u.get());
        }
        for (UpdateEntry* u : _updateSnapshot) {
            // A live entry's target record is present (the pause read in place).
            if (u->cancelled || !u->started || u->state->paused) continue;
            u->callback(dt);
        }
    }

    // Timers scheduled while these run are appended (not visited), and none
    // is removed before the update ends: the ones there now keep their places.
    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* const t = _timers[i].get();
        if (t->cancelled || !t->started || t->state->paused) continue;
        // Runs the callback once; false when the timer is done. The last run
        // unschedules first, so the callback may schedule the same key anew.
        auto fire = [this, t](float arg) {
            ++t->timesExecuted;
            const bool last = !t->runForever && t->timesExecuted > t->repeat;
            if (last) {
                ++s_timerEnds;
                t->cancelled = true;
                --t->state->uses;
                _needsPurge = true;
                _purgeTimers = true;
            }
            t->callback(arg);
            // The callback may have ended the target's record: found again.
            if (last) dropTargetIfUnused(t->target);
            return !t->cancelled;
        };
        t->elapsed += dt;
        if (t->useDelay) {
            if (t->elapsed < t->delay) continue;
            t->elapsed -= t->delay;
            t->useDelay = false;
            if (!fire(t->delay)) continue;
        }
        const float interval = t->interval > 0.f ? t->interval : t->elapsed;
        while (t->elapsed >= interval) {
            t->elapsed -= interval;
            if (!fire(interval)) break;
            if (t->elapsed <= 0.f) break;
        }
    }

    if (!_scriptEntries.empty()) runScriptEntries(dt);

    // Everything scheduled during this update starts counting from the next one.
    if (_addedWhileUpdating) {
        _addedWhileUpdating = false;
        for (const auto& u : _updates) u->started = true;
        for (const auto& e : _scriptEntries) e->started = true;
        for (const auto& t : _timers) t->started = true;
    }
    _updating = false;
    if (_needsPurge) purgeCancelled();
}

}  // namespace cocos2d
