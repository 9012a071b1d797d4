/*
 * Turns frame time into callback runs: the first update arms the count, an optional delay gives
 * the first run, then each full interval gives another until the repeats are used up or the timer
 * is aborted.
 */
#include "engine/CCTimer.h"

#include <utility>

namespace cocos2d {

Timer::Timer(std::function<void(float)> callback) : _callback(std::move(callback)) {}

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == CC_REPEAT_FOREVER;
    _timesExecuted = 0;
    _aborted = false;
}

// Strictly greater because repeat leaves out the first run: repeat 2 allows 3 runs.
bool Timer::isExhausted() const { return !_runForever && _timesExecuted > _repeat; }

void Timer::trigger(float dt) {
    if (_callback) _callback(dt);
}

void Timer::cancel() { _aborted = true; }

void Timer::update(float dt) {
    if (_aborted) return;
    if (_elapsed < 0.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }
    if (!(dt >= 0.0f)) return;  // negative or NaN frame time
    _elapsed += dt;
    if (_useDelay) {
        if (_elapsed < _delay) return;
        trigger(_delay);
        _elapsed -= _delay;
        ++_timesExecuted;
        _useDelay = false;
        if (isExhausted()) {
            cancel();
            return;
        }
    }
    // An interval of 0 spends all the elapsed time in one run. Otherwise the rest carries over:
    // interval 0.5 and 1.2 elapsed give two runs and leave 0.2.
    const float interval = _interval > 0.0f ? _interval : _elapsed;
    for (int runs = 0; runs < 10000 && !_aborted && _elapsed >= interval; ++runs) {
        trigger(interval);
        _elapsed -= interval;
        ++_timesExecuted;
        if (isExhausted()) {
            cancel();
            break;
        }
        if (_elapsed <= 0.0f) break;
    }
}

}  // namespace cocos2d
