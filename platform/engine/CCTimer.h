#pragma once
// One timer entry: an interval, a number of repeats and a first delay, driven
// by update(dt). trigger(dt) runs the callback; after the last run (or
// cancel) the timer is aborted and does nothing more.
#include <functional>

#include "engine/CCRef.h"
#include "engine/CCScheduler.h"

namespace cocos2d {

class Timer : public Ref {
public:
    explicit Timer(std::function<void(float)> callback = nullptr);

    // repeat: extra runs after the first (CC_REPEAT_FOREVER for ever); a delay
    // above 0 postpones the first run.
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    void setAborted() { _aborted = true; }
    bool isAborted() const { return _aborted; }
    bool isExhausted() const;

    virtual void trigger(float dt);
    virtual void cancel();
    // The first call only starts the count; at most 10000 runs per call.
    void update(float dt);

    unsigned int getTimesExecuted() const { return _timesExecuted; }

private:
    std::function<void(float)> _callback;
    float _elapsed = -1.0f;
    float _interval = 0.0f;
    float _delay = 0.0f;
    unsigned int _repeat = 0;
    unsigned int _timesExecuted = 0;
    bool _runForever = false;
    bool _useDelay = false;
    bool _aborted = false;
};

}  // namespace cocos2d
