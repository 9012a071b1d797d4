/*
 * Plays a timed list of property changes on a component and its children. setup reads the items
 * from package data; commonPlay then resolves targets and nested transitions, and startPlayback
 * either applies an item at once or gives it a tweener. Tweener callbacks store the current value
 * in the item and applyValue pushes it to the target. _pendingItems counts outstanding work: at
 * zero, finishIfAllDone starts another round or ends the play. Hooks may call back into the
 * transition while it starts, so _playSerial tells a running loop whether its play is still the
 * current one.
 */
#include "fairygui/Transition.h"

#include <cmath>
#include <limits>

#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"
#include "fairygui/NestingGuard.h"

namespace fairygui {

// One player shared by all transitions. While it is null, Sound items pass silently.
TransitionSoundPlayer* Transition::s_soundPlayer = nullptr;

namespace {

using Kind = TransitionActionKind;

// Sets the target's properties without recording them back into gears.
class GearLockScope {
public:
    // The target is used without a null test, so callers check it first. The destructor passes
    // false rather than restoring an earlier state.
    explicit GearLockScope(GObject* target) : _target(target) { _target->setGearLocked(true); }
    ~GearLockScope() { _target->setGearLocked(false); }
    GearLockScope(const GearLockScope&) = delete;
    GearLockScope& operator=(const GearLockScope&) = delete;

private:
    GObject* _target;
};

// Kinds that startItem can interpolate between two values. Shake has a branch of its own there,
// and the remaining kinds take effect once, at the item's time.
bool isTweenable(Kind k) {
    return k == Kind::XY || k == Kind::Size || k == Kind::Scale || k == Kind::Skew || k == Kind::Alpha ||
           k == Kind::Rotation || k == Kind::Color || k == Kind::ColorFilter;
}

// Drops the fraction and keeps the low eight bits, so values wrap instead of clamping: 255.9 gives
// 255, but 256 gives 0.
uint8_t channel(float v) { return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF); }

cocos2d::Color4B colorOf(const TransitionValue& v) {
    return {channel(v.f1), channel(v.f2), channel(v.f3), channel(v.f4)};
}

}  // namespace

// Tweeners made by startItem carry the item as their target, which is why killing by this finds
// them. Without it their callbacks would cast a dangling pointer.
TransitionItem::~TransitionItem() {
    if (tweener != nullptr) {
        // Through the running list: after a reset of the tween engine the
        // remembered pointer may name a recycled or freed tweener.
        TweenFactory::kill(this, TweenProperty::None, false);
        tweener = nullptr;
    }
}

Transition::Transition(GComponent* owner) : _owner(owner) { setTypeName("Transition"); }

// The caller receives a newly allocated transition, or null when the component is not live. The
// retain keeps _owner valid for as long as the transition exists, and _holdsOwner tells the
// destructor to give that reference back.
Transition* Transition::createForScript(GComponent* owner) {
    if (!FindLiveComponent(owner)) return nullptr;
    auto* transition = new Transition(owner);
    owner->retain();
    transition->_holdsOwner = true;
    return transition;
}

// The alive flag drops first, so a nested transition that finishes late does not touch this
// object. The owner is released last, after the items and their tweeners are gone.
Transition::~Transition() {
    *_alive = false;
    if (_playing) TweenFactory::kill(this, TweenProperty::None, false);
    _items.clear();
    if (_holdsOwner) _owner->release();
}

// Ends the play without completing it and without its callback. Once _owner is null, commonPlay
// refuses further plays and the code that reads the owner's size falls back to zero.
void Transition::ownerGone() {
    stop(false, false);
    // A pending delayed start too.
    TweenFactory::kill(this, TweenProperty::None, false);
    _owner = nullptr;
}

// ---------------------------------------------------------------- play

void Transition::play(PlayCompleteCallback callback) { commonPlay(1, 0, 0, -1, std::move(callback), false); }

void Transition::play(int times, float delay, PlayCompleteCallback callback) {
    commonPlay(times, delay, 0, -1, std::move(callback), false);
}

// startTime and endTime are positions on the transition's own timeline. An item already due at
// startTime takes effect at once, and one due after endTime is not started; -1 means no end limit.
void Transition::play(int times, float delay, float startTime, float endTime, PlayCompleteCallback callback) {
    commonPlay(times, delay, startTime, endTime, std::move(callback), false);
}

void Transition::playReverse(PlayCompleteCallback callback) { commonPlay(1, 0, 0, -1, std::move(callback), true); }

void Transition::playReverse(int times, float delay, PlayCompleteCallback callback) {
    commonPlay(times, delay, 0, -1, std::move(callback), true);
}

// Returns false when the play is refused, and then the callback is never called. The refusals come
// before any state is changed, so a play already in progress carries on untouched.
bool Transition::commonPlay(int times, float delay, float startTime, float endTime, PlayCompleteCallback callback,
                            bool reverse) {
    if (_owner == nullptr) return false;  // its component is gone
    // Only a play that would start at once comes back into this start without
    // end; a delayed one is scheduled like any other.
    if (_starting && delay == 0) {
        cocos2d::log("FairyGUI: transition '%s' is already starting; a nested play of it is ignored", name.c_str());
        return false;
    }
    // A play that starts at once runs its items here, and an item may play the
    // next transition at once: the chain nests no deeper than other toolkit work.
    const NestingGuard nesting;
    if (delay == 0 && !nesting.entered()) {
        cocos2d::log("FairyGUI: transition '%s' is not played: transitions nested deeper than %d", name.c_str(),
                     NestingGuard::kMaxNesting);
        return false;
    }
    // Saved and put back rather than simply cleared: a delayed play may be requested from inside a
    // start, and that outer start must still be guarded when this call returns.
    const bool wasStarting = _starting;
    _starting = true;
    // The serial changes before the old play is stopped, so a startPlayback loop still running for
    // that play sees the mismatch and starts no more items. The stop also delivers the old
    // completion callback before _onComplete is overwritten below.
    ++_playSerial;
    stop(true, true);
    // A delayed start still pending belongs to the play this one replaces.
    TweenFactory::kill(this);

    _totalTimes = times;
    _reversed = reverse;
    _startTime = startTime;
    _endTime = endTime;
    _onComplete = std::move(callback);
    _playing = true;
    _paused = false;

    // A cached target is kept only while it is the owner or a direct child of it. One that has
    // moved elsewhere is cleared and sits out this play; lookup by id is done for items that
    // arrive here without a target.
    for (auto& itemPtr : _items) {
        TransitionItem* item = itemPtr.get();
        GObject* target = item->target.ptr();
        if (target != nullptr) {
            if (target != _owner && target->getParent() != _owner) item->target = nullptr;
        } else if (_owner != nullptr) {
            // An empty id stands for the owner itself.
            if (item->targetId.empty())
                item->target = _owner;
            else if (IsLiveComponent(_owner))
                item->target = _owner->getChildById(item->targetId);
        }
    }

    // A second pass, because nested transitions are looked up by name on targets that the first
    // pass has just resolved.
    for (size_t i = 0; i < _items.size(); ++i) {
        TransitionItem* item = _items[i].get();
        if (item->type != Kind::Transition) continue;
        GObject* target = item->target.ptr();
        if (target == nullptr) continue;
        Transition* trans = nullptr;
        auto* com = dynamic_cast<GComponent*>(target);
        if (com == nullptr) {
            IsLiveComponent(nullptr);  // the null-component line of the lookup
        } else {
            trans = com->getTransition(item->value.transName);
            // A transition that names itself is dropped, otherwise its own item would try to start
            // it again.
            if (trans == this) trans = nullptr;
        }
        if (trans != nullptr) {
            if (item->value.playTimes != 0) {
                // Clears a limit that a stop marker may have left behind in an earlier play; a
                // marker further down the list sets it again.
                item->value.stopTime = -1;
            } else {
                // A stop marker: ends the same nested play started earlier.
                bool found = false;
                // Searches backwards for the nearest earlier item that starts the same transition.
                // If that item is at 1.0 and the marker at 2.5, the nested play gets a stopTime of
                // 1.5. The marker's own trans becomes null, so it starts nothing and later markers
                // do not match it.
                for (size_t j = i; j-- > 0;) {
                    TransitionItem* earlier = _items[j].get();
                    if (earlier->type == Kind::Transition && earlier->value.trans == trans) {
                        earlier->value.stopTime = item->time - earlier->time;
                        trans = nullptr;
                        found = true;
                        break;
                    }
                }
                // With nothing to end, the marker plays the nested transition itself with an end
                // time of 0, so when it also begins at 0 only the items due at 0 take effect.
                if (!found) item->value.stopTime = 0;
            }
        }
        item->value.trans = trans;
    }

    // Without a delay the items start inside this call, so hooks, and even the completion
    // callback, can run before play returns.
    if (delay == 0) {
        onStartDelayElapsed();
    } else {
        // The delayed call is targeted at the transition, not at an item. That is how commonPlay
        // and ownerGone kill it and how setPaused finds it. It sets _starting itself because
        // commonPlay has long returned by then.
        TweenFactory::delayedCall(delay)->setTarget(this)->onComplete([this]() {
            _starting = true;
            onStartDelayElapsed();
            _starting = false;
        });
    }
    _starting = wasStarting;
    return true;
}

// Starts the items, then decides from _pendingItems whether anything is left to wait for. If every
// item took effect at once, the play is already over and its callback runs here.
void Transition::onStartDelayElapsed() {
    const uint32_t serial = _playSerial;
    startPlayback();
    if (_playSerial != serial) return;  // a hook replaced this play
    _playing = _pendingItems > 0;
    if (_playing) {
        // Keeps the animated children displayed for the length of the play; the owner is left out.
        // Each token is given back by finishIfAllDone or haltItem, and 0 means that no lock is
        // held.
        if ((_options & OPTION_IGNORE_DISPLAY_CONTROLLER) != 0) {
            for (auto& item : _items) {
                GObject* target = item->target.ptr();
                if (target != nullptr && target != _owner) item->lockToken = target->addDisplayLock();
            }
        }
    } else if (_onComplete) {
        // The callback is moved out and the member cleared before the call, because it may play
        // this transition again and store a new callback that must not be wiped.
        PlayCompleteCallback cb = std::move(_onComplete);
        _onComplete = nullptr;
        cb();
    }
}

void Transition::startPlayback() {
    // XY values on the owner are offsets from where it stands now. The origin is read anew for
    // each round, so an owner that starts at 100 and ends a round 20 further on begins the next
    // one from 120.
    if (_owner != nullptr) {
        _ownerOriginX = _owner->getX();
        _ownerOriginY = _owner->getY();
    }
    _pendingItems = 0;
    bool needSkipAnimations = false;
    // A hook that plays this transition again replaces the play being started:
    // the rest of its items must not start.
    const uint32_t serial = _playSerial;
    // Items are fixed while playing; index so a hook that edits values is harmless.
    if (!_reversed) {
        for (size_t i = 0; i < _items.size() && _playSerial == serial; ++i) {
            TransitionItem* item = _items[i].get();
            if (item->target.ptr() == nullptr) continue;
            // Animation items the start time has passed are not applied one by one. Clearing the
            // flag marks them as unhandled, and jumpToEnd folds them into one final state after
            // the other items have started.
            if (item->type == Kind::Animation && _startTime != 0 && item->time <= _startTime) {
                needSkipAnimations = true;
                item->value.flag = false;
            } else {
                startItem(item);
            }
        }
    } else {
        // Reverse play walks the list backwards, so items that share a time are undone in the
        // opposite order. Testing before decrementing keeps the unsigned index valid for an empty
        // list.
        for (size_t i = _items.size(); i-- > 0 && _playSerial == serial;) {
            TransitionItem* item = _items[i].get();
            if (item->target.ptr() != nullptr) startItem(item);
        }
    }
    if (needSkipAnimations && _playSerial == serial) jumpToEnd();
}

// Setting the item as target lets the callbacks get it back through getTarget and lets the item's
// destructor kill the tweener.
GTweener* Transition::attachCallbacks(GTweener* tweener, TransitionItem* item) {
    return tweener->setTimeScale(_timeScale)
        ->setTargetObject(item)
        ->onStart([this](GTweener* t) { onTweenStart(t); })
        ->onUpdate([this](GTweener* t) { onTweenUpdate(t); })
        ->onCompleteWithTweener([this](GTweener* t) { onTweenComplete(t); });
}

// Takes one of three ways: a tween between two values, a shake, or a single change at a given
// time. An item counts in _pendingItems only if it must be waited for.
void Transition::startItem(TransitionItem* item) {
    if (item->tweenConfig && isTweenable(item->type)) {
        ItemTweenSettings* config = item->tweenConfig.get();
        // Reverse play mirrors the timeline. With a total of 5, an item at 1 that lasts 2 starts
        // at 5 - 1 - 2 = 2.
        const float s = _reversed ? (_totalDuration - item->time - config->duration) : item->time;
        if (_endTime == -1 || s <= _endTime) {
            const TransitionValue& start = _reversed ? config->endValue : config->startValue;
            const TransitionValue& end = _reversed ? config->startValue : config->endValue;
            // An axis is written if either end supplies it. b3 is deliberately not carried over:
            // onTweenStart already turns fractions into positions, and with b3 set applyValue
            // would multiply by the owner's size a second time.
            item->value.b1 = start.b1 || end.b1;
            item->value.b2 = start.b2 || end.b2;
            GTweener* t = nullptr;
            switch (item->type) {
                case Kind::XY:
                case Kind::Size:
                case Kind::Scale:
                case Kind::Skew:
                    t = TweenFactory::to(cocos2d::Vec2(start.f1, start.f2), cocos2d::Vec2(end.f1, end.f2),
                                         config->duration);
                    break;
                case Kind::Alpha:
                case Kind::Rotation: t = TweenFactory::to(start.f1, end.f1, config->duration); break;
                case Kind::Color: t = TweenFactory::toColor(colorOf(start), colorOf(end), config->duration); break;
                // Only ColorFilter gets here, since isTweenable admits no kind beyond it and those
                // listed above.
                default:
                    t = TweenFactory::to(cocos2d::Vec4(start.f1, start.f2, start.f3, start.f4),
                                         cocos2d::Vec4(end.f1, end.f2, end.f3, end.f4), config->duration);
                    break;
            }
            t->setDelay(s)->setEase(config->easeType)->setRepeat(config->repeat, config->yoyo);
            attachCallbacks(t, item);
            // The pause point is counted from the item's own start: with an end time of 3 and a
            // start at 1, the tweener is given 2.
            if (_endTime >= 0) t->setPausePoint(_endTime - s);
            item->tweener = t;
            ++_pendingItems;
        }
    } else if (item->type == Kind::Shake) {
        const float s = _reversed ? (_totalDuration - item->time - item->value.duration) : item->time;
        if (_endTime == -1 || s <= _endTime) {
            // Offsets left from the last round must be zeroed, or the first update would subtract
            // a shift that is no longer there.
            item->value.lastOffsetX = item->value.lastOffsetY = 0;
            item->value.offsetX = item->value.offsetY = 0;
            GTweener* t = TweenFactory::shake(cocos2d::Vec2(0, 0), item->value.amplitude, item->value.duration);
            t->setDelay(s);
            attachCallbacks(t, item);
            if (_endTime >= 0) t->setPausePoint(_endTime - item->time);
            item->tweener = t;
            ++_pendingItems;
        }
    } else {
        const float s = _reversed ? (_totalDuration - item->time) : item->time;
        // Already due, so it takes effect now and is not counted as pending. In an ordinary play
        // from 0 this covers the items at time 0.
        if (s <= _startTime) {
            applyValue(item);
            runItemHook(item, false);
        } else if (_endTime == -1 || s <= _endTime) {
            ++_pendingItems;
            item->tweener = TweenFactory::delayedCall(s)
                                ->setTimeScale(_timeScale)
                                ->setTargetObject(item)
                                ->onCompleteWithTweener([this](GTweener* t) { onItemDelayElapsed(t); });
        }
    }
    // Delays are counted from zero on the timeline, so the tweener is moved forward to the start
    // time: an item due at 3 has 1 left when play begins at 2.
    if (item->tweener != nullptr && !item->tweener->isKilled()) item->tweener->seek(_startTime);
}

// The hook is copied before the call because it may use setHook or clearHooks, which would replace
// the function while it runs. Start hooks of items that lie before the start time are skipped; end
// hooks have no such test.
void Transition::runItemHook(TransitionItem* item, bool tweenEnd) {
    if (tweenEnd) {
        if (item->tweenConfig && item->tweenConfig->endHook) {
            TransitionHook hook = item->tweenConfig->endHook;
            hook();
        }
    } else if (item->time >= _startTime && item->hook) {
        TransitionHook hook = item->hook;
        hook();
    }
}

// Ends that depend on the current layout are settled here, when the tween starts, rather than in
// startItem, because the target or the owner may have changed during the delay.
void Transition::onTweenStart(GTweener* tweener) {
    auto* item = static_cast<TransitionItem*>(tweener->getTarget());
    GObject* target = item->target.ptr();
    if ((item->type == Kind::XY || item->type == Kind::Size) && item->tweenConfig && target != nullptr) {
        ItemTweenSettings* config = item->tweenConfig.get();
        const TransitionValue& start = _reversed ? config->endValue : config->startValue;
        const TransitionValue& end = _reversed ? config->startValue : config->endValue;
        if (item->type == Kind::XY) {
            if (target != _owner) {
                const float ow = _owner != nullptr ? _owner->getWidth() : 0;
                const float oh = _owner != nullptr ? _owner->getHeight() : 0;
                // An axis missing from the start value begins at the target's current position.
                // With b3 set, a given value is a fraction of the owner's size: 0.5 of a width of
                // 400 gives 200.
                if (!start.b1)
                    tweener->startValue.x = target->getX();
                else if (start.b3)
                    tweener->startValue.x = start.f1 * ow;
                if (!start.b2)
                    tweener->startValue.y = target->getY();
                else if (start.b3)
                    tweener->startValue.y = start.f2 * oh;
                // A missing end axis copies the start, so that axis stands still. The start must
                // therefore be settled first.
                if (!end.b1)
                    tweener->endValue.x = tweener->startValue.x;
                else if (end.b3)
                    tweener->endValue.x = end.f1 * ow;
                if (!end.b2)
                    tweener->endValue.y = tweener->startValue.y;
                else if (end.b3)
                    tweener->endValue.y = end.f2 * oh;
            } else {
                // For the owner, positions are kept relative to the origin taken in startPlayback,
                // because applyValue adds that origin back.
                if (!start.b1) tweener->startValue.x = target->getX() - _ownerOriginX;
                if (!start.b2) tweener->startValue.y = target->getY() - _ownerOriginY;
                if (!end.b1) tweener->endValue.x = tweener->startValue.x;
                if (!end.b2) tweener->endValue.y = tweener->startValue.y;
            }
        } else {
            if (!start.b1) tweener->startValue.x = target->getWidth();
            if (!start.b2) tweener->startValue.y = target->getHeight();
            if (!end.b1) tweener->endValue.x = tweener->startValue.x;
            if (!end.b2) tweener->endValue.y = tweener->startValue.y;
        }
        if (config->path) {
            // A path drives both axes, so both are marked as given even if the two end values
            // leave one out.
            item->value.b1 = item->value.b2 = true;
            tweener->setPath(config->path.get());
        }
    }
    runItemHook(item, false);
}

void Transition::onTweenUpdate(GTweener* tweener) {
    auto* item = static_cast<TransitionItem*>(tweener->getTarget());
    TransitionValue& v = item->value;
    switch (item->type) {
        case Kind::XY:
        case Kind::Size:
        case Kind::Scale:
        case Kind::Skew:
            v.f1 = tweener->value.x;
            v.f2 = tweener->value.y;
            // Values along a path are offsets from the start position, so the start is added back.
            if (item->tweenConfig && item->tweenConfig->path) {
                v.f1 += tweener->startValue.x;
                v.f2 += tweener->startValue.y;
            }
            break;
        case Kind::Alpha:
        case Kind::Rotation: v.f1 = tweener->value.x; break;
        case Kind::Color: {
            const cocos2d::Color4B c = tweener->value.getColor();
            v.f1 = c.r;
            v.f2 = c.g;
            v.f3 = c.b;
            v.f4 = c.a;
            break;
        }
        case Kind::ColorFilter:
            v.f1 = tweener->value.x;
            v.f2 = tweener->value.y;
            v.f3 = tweener->value.z;
            v.f4 = tweener->value.w;
            break;
        case Kind::Shake:
            // The shake's current offset; applyValue swaps it for the one applied before.
            v.offsetX = tweener->deltaValue.x;
            v.offsetY = tweener->deltaValue.y;
            break;
        default: break;
    }
    applyValue(item);
}

void Transition::onTweenComplete(GTweener* tweener) {
    auto* item = static_cast<TransitionItem*>(tweener->getTarget());
    // The pointer is cleared and the count lowered before the hook runs, because a hook may stop
    // or replay the transition and must not find a finished tweener here.
    item->tweener = nullptr;
    --_pendingItems;
    if (tweener->allCompleted()) runItemHook(item, true);
    finishIfAllDone();
}

void Transition::onItemDelayElapsed(GTweener* tweener) {
    auto* item = static_cast<TransitionItem*>(tweener->getTarget());
    item->tweener = nullptr;
    // The count drops before the value is applied. If the item starts a nested transition,
    // applyValue adds one of its own, and finishIfAllDone then waits for that.
    --_pendingItems;
    applyValue(item);
    runItemHook(item, false);
    finishIfAllDone();
}

// A negative _totalTimes repeats without end. Otherwise it counts down after each round: 3 becomes
// 2, then 1, then 0, which gives three rounds. A value of 0 also ends after one.
void Transition::finishIfAllDone() {
    if (!_playing || _pendingItems != 0) return;
    if (_totalTimes < 0) {
        startPlayback();
        return;
    }
    --_totalTimes;
    if (_totalTimes > 0) {
        startPlayback();
        return;
    }
    // Cleared before the locks and the callback, so a callback that plays again finds this play
    // over and does not stop it a second time.
    _playing = false;
    for (auto& item : _items) {
        GObject* target = item->target.ptr();
        if (target != nullptr && item->lockToken != 0) {
            target->releaseDisplayLock(item->lockToken);
            item->lockToken = 0;
        }
    }
    if (_onComplete) {
        PlayCompleteCallback cb = std::move(_onComplete);
        _onComplete = nullptr;
        cb();
    }
}

// ---------------------------------------------------------------- stop and pause

void Transition::stop() { stop(true, false); }

// Does nothing, not even the callback, when no play is running. _playing is cleared before the
// items are halted, so a completion that arrives meanwhile ends at the first test of
// finishIfAllDone instead of starting another round.
void Transition::stop(bool setToComplete, bool processCallback) {
    if (!_playing) return;
    _playing = false;
    _pendingItems = 0;
    _totalTimes = 0;
    PlayCompleteCallback cb = std::move(_onComplete);
    _onComplete = nullptr;
    // Items are halted in the order in which they were started, so where several act on the same
    // property, the last one in play direction has the final word.
    if (_reversed) {
        for (size_t i = _items.size(); i-- > 0;)
            if (_items[i]->target.ptr() != nullptr) haltItem(_items[i].get(), setToComplete);
    } else {
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i]->target.ptr() != nullptr) haltItem(_items[i].get(), setToComplete);
    }
    if (processCallback && cb) cb();
}

void Transition::haltItem(TransitionItem* item, bool setToComplete) {
    GObject* target = item->target.ptr();
    if (item->lockToken != 0) {
        if (target != nullptr) target->releaseDisplayLock(item->lockToken);
        // The token is cleared even when the target is gone, so a later play cannot release it by
        // mistake.
        item->lockToken = 0;
    }
    if (GTweener* t = item->tweener) {
        t->kill(setToComplete);
        item->tweener = nullptr;
        // A shake cut short leaves its last offset in the position. Taking it off restores the
        // resting place: 103 with a last offset of 3 goes back to 100.
        if (item->type == Kind::Shake && !setToComplete && target != nullptr) {
            GearLockScope lock(target);
            target->setPosition(target->getX() - item->value.lastOffsetX, target->getY() - item->value.lastOffsetY);
        }
    }
}

void Transition::setPaused(bool paused) {
    if (!_playing || _paused == paused) return;
    _paused = paused;
    // A play still waiting for its delay has no item tweeners yet, so the delayed call itself is
    // paused.
    if (GTweener* start = TweenFactory::getTween(this)) start->setPaused(paused);
    for (auto& item : _items) {
        GObject* target = item->target.ptr();
        if (target == nullptr) continue;
        if (item->type == Kind::Transition) {
            if (item->value.trans != nullptr) item->value.trans->setPaused(paused);
        } else if (item->type == Kind::Animation) {
            if (paused) {
                // Remembers whether the animation was running, so that resuming does not start one
                // that stood still. jumpToEnd uses the same flag as its done mark, and
                // startPlayback clears it before that use.
                item->value.flag = target->getProp(ObjectPropertyId::PLAYING).asBool();
                target->setProp(ObjectPropertyId::PLAYING, cocos2d::Value(false));
            } else {
                target->setProp(ObjectPropertyId::PLAYING, cocos2d::Value(item->value.flag));
            }
        }
        if (item->tweener != nullptr) item->tweener->setPaused(paused);
    }
}

// times and delay are stored only when the value changes, so a second call with true keeps the
// earlier numbers. Switching off leaves a play on stage running.
void Transition::setAutoPlay(bool value, int times, float delay) {
    if (_autoPlay == value) return;
    _autoPlay = value;
    _autoPlayTimes = times;
    _autoPlayDelay = delay;
    const bool onStage = _owner != nullptr && _owner->onStage();
    if (_autoPlay) {
        if (onStage) play(times, delay);
    } else if (!onStage) {
        stop(false, true);
    }
}

void Transition::onOwnerAddedToStage() {
    if (_autoPlay && !_playing) play(_autoPlayTimes, _autoPlayDelay);
}

// By default the play stops where it is when the owner leaves the stage; OPTION_AUTO_STOP_AT_END
// completes the items instead. Either way the completion callback is dropped.
void Transition::onOwnerRemovedFromStage() {
    if ((_options & OPTION_AUTO_STOP_DISABLED) == 0) stop((_options & OPTION_AUTO_STOP_AT_END) != 0, false);
}

// ---------------------------------------------------------------- values and hooks

void Transition::setValue(const std::string& label, const cocos2d::ValueVector& values) {
    // The list may be shorter than the item needs: num writes a field only when its index exists,
    // so the others keep their values.
    const size_t n = values.size();
    auto num = [&](size_t i, float& field) {
        if (i < n) field = values[i].asFloat();
    };
    for (auto& itemPtr : _items) {
        TransitionItem* item = itemPtr.get();
        TransitionValue* v = nullptr;
        // A label addresses the start of a tweened item or the single value of a plain one; the
        // end label addresses the end value. Every matching item is changed, and the start wins if
        // both labels are equal.
        if (item->label == label) {
            v = item->tweenConfig ? &item->tweenConfig->startValue : &item->value;
        } else if (item->tweenConfig && item->tweenConfig->endLabel == label) {
            v = &item->tweenConfig->endValue;
        } else {
            continue;
        }
        switch (item->type) {
            case Kind::XY:
            case Kind::Size:
            case Kind::Pivot:
            case Kind::Scale:
            case Kind::Skew:
                // Both axes count as given from now on, even when only one number was passed; the
                // second then keeps its stored value.
                v->b1 = v->b2 = true;
                num(0, v->f1);
                num(1, v->f2);
                break;
            case Kind::Alpha:
            case Kind::Rotation: num(0, v->f1); break;
            case Kind::Color:
                if (n > 0) {
                    // The colour is packed with alpha in the top byte: 0x80FF0000 gives red 255,
                    // green 0, blue 0 and alpha 128.
                    const uint32_t c = values[0].asUnsignedInt();
                    v->f1 = static_cast<float>((c >> 16) & 0xFF);
                    v->f2 = static_cast<float>((c >> 8) & 0xFF);
                    v->f3 = static_cast<float>(c & 0xFF);
                    v->f4 = static_cast<float>((c >> 24) & 0xFF);
                }
                break;
            case Kind::Animation:
                if (n > 0) v->frame = values[0].asInt();
                if (n > 1) v->playing = values[1].asBool();
                break;
            case Kind::Visible:
                if (n > 0) v->visible = values[0].asBool();
                break;
            case Kind::Sound:
                if (n > 0) v->sound = values[0].asString();
                num(1, v->volume);
                break;
            case Kind::Transition:
                if (n > 0) v->transName = values[0].asString();
                if (n > 1) v->playTimes = values[1].asInt();
                break;
            case Kind::Shake:
                num(0, v->amplitude);
                num(1, v->duration);
                break;
            case Kind::ColorFilter:
                num(0, v->f1);
                num(1, v->f2);
                num(2, v->f3);
                num(3, v->f4);
                break;
            case Kind::Text:
            case Kind::Icon:
                if (n > 0) v->text = values[0].asString();
                break;
            default: break;
        }
    }
}

// Only the first match in list order gets the hook, unlike setValue. The callback is moved into
// place, so the search has to end there.
void Transition::setHook(const std::string& label, TransitionHook callback) {
    for (auto& item : _items) {
        if (item->label == label) {
            item->hook = std::move(callback);
            return;
        }
        if (item->tweenConfig && item->tweenConfig->endLabel == label) {
            item->tweenConfig->endHook = std::move(callback);
            return;
        }
    }
}

void Transition::clearHooks() {
    for (auto& item : _items) {
        item->hook = nullptr;
        if (item->tweenConfig) item->tweenConfig->endHook = nullptr;
    }
}

// Stores the id and forgets the cached target; commonPlay resolves it on the next play. The new
// target must then be a direct child of the owner to be found.
void Transition::setTarget(const std::string& label, GObject* newTarget) {
    if (newTarget == nullptr) return;
    for (auto& item : _items) {
        if (item->label == label) {
            item->targetId = newTarget->getId();
            item->target = nullptr;
        }
    }
}

// Reaches only tweened items, by their start label. A tweener already running was created with the
// old duration, so the change shows at the item's next start.
void Transition::setDuration(const std::string& label, float value) {
    for (auto& item : _items)
        if (item->tweenConfig && item->label == label) item->tweenConfig->duration = value;
}

// An end label lies at the item's time plus its duration: 1 and 2 give 3. An unknown label gives
// NaN, which compares unequal even to itself, so callers need std::isnan.
float Transition::getLabelTime(const std::string& label) const {
    for (const auto& item : _items) {
        if (item->label == label) return item->time;
        if (item->tweenConfig && item->tweenConfig->endLabel == label)
            return item->time + item->tweenConfig->duration;
    }
    return std::numeric_limits<float>::quiet_NaN();
}

// Running tweeners follow at once. Items that start later take the new scale from _timeScale in
// attachCallbacks, startItem or applyValue.
void Transition::setTimeScale(float value) {
    if (_timeScale == value) return;
    _timeScale = value;
    for (auto& item : _items) {
        if (item->tweener != nullptr) {
            item->tweener->setTimeScale(value);
        } else if (item->type == Kind::Transition) {
            // The nested transition goes with its component: only while the target lives.
            if (item->value.trans != nullptr && item->target.ptr() != nullptr) item->value.trans->setTimeScale(value);
        } else if (item->type == Kind::Animation) {
            if (GObject* target = item->target.ptr()) target->setProp(ObjectPropertyId::TIME_SCALE, cocos2d::Value(value));
        }
    }
}

// When layout moves a target, its stored positions move along: a tween from 10 to 60 with dx 5
// becomes 15 to 65. Fractional positions are left alone because they follow the owner's size by
// themselves.
void Transition::updateFromRelations(const std::string& targetId, float dx, float dy) {
    for (auto& item : _items) {
        if (item->type != Kind::XY || item->targetId != targetId) continue;
        if (item->tweenConfig) {
            if (!item->tweenConfig->startValue.b3) {
                item->tweenConfig->startValue.f1 += dx;
                item->tweenConfig->startValue.f2 += dy;
                item->tweenConfig->endValue.f1 += dx;
                item->tweenConfig->endValue.f2 += dy;
            }
        } else if (!item->value.b3) {
            item->value.f1 += dx;
            item->value.f2 += dy;
        }
    }
}

// ---------------------------------------------------------------- frame animations

void Transition::jumpToEnd() {
    // For each target, works out the frame and playing state that the skipped Animation items add
    // up to, then sets them once. The inner loop marks the items it folds in, so the outer loop
    // passes over them. The sums rely on the items being in time order.
    for (size_t i = 0; i < _items.size(); ++i) {
        TransitionItem* item = _items[i].get();
        if (item->type != Kind::Animation || item->time > _startTime || item->value.flag) continue;
        GObject* target = item->target.ptr();
        if (target == nullptr) continue;
        int frame = target->getProp(ObjectPropertyId::FRAME).asInt();
        // playStart is the time at which the current run began, or -1 while stopped. An animation
        // that is already playing counts as running from 0.
        float playStart = target->getProp(ObjectPropertyId::PLAYING).asBool() ? 0.0f : -1.0f;
        float played = 0;
        for (size_t j = i; j < _items.size(); ++j) {
            TransitionItem* other = _items[j].get();
            if (other->type != Kind::Animation || other->target.ptr() != target || other->time > _startTime) continue;
            other->value.flag = true;
            // An explicit frame starts afresh and discards the time played so far; -1 means carry
            // on from the present frame. With frame 0 playing at 1, a stop at 3, a restart at 4
            // and a start time of 6, played is 2 + 2 = 4.
            if (other->value.frame != -1) {
                frame = other->value.frame;
                playStart = other->value.playing ? other->time : -1.0f;
                played = 0;
            } else if (other->value.playing) {
                if (playStart < 0) playStart = other->time;
            } else {
                if (playStart >= 0) played += other->time - playStart;
                playStart = -1;
            }
            runItemHook(other, false);
        }
        if (playStart >= 0) played += _startTime - playStart;
        target->setProp(ObjectPropertyId::PLAYING, cocos2d::Value(playStart >= 0));
        target->setProp(ObjectPropertyId::FRAME, cocos2d::Value(frame));
        // The time comes after the frame, so that the animation advances from the frame just set.
        if (played > 0) target->setProp(ObjectPropertyId::DELTA_TIME, cocos2d::Value(played));
    }
}

// ---------------------------------------------------------------- applying values

void Transition::applyValue(TransitionItem* item) {
    GObject* target = item->target.ptr();
    if (target == nullptr) return;
    GearLockScope lock(target);
    TransitionValue& v = item->value;
    switch (item->type) {
        case Kind::XY:
            // The owner's values are offsets, so the origin from startPlayback is added. An axis
            // that is not given keeps its present position.
            if (target == _owner) {
                if (v.b1 && v.b2)
                    target->setPosition(v.f1 + _ownerOriginX, v.f2 + _ownerOriginY);
                else if (v.b1)
                    target->setPosition(v.f1 + _ownerOriginX, target->getY());
                else
                    target->setPosition(target->getX(), v.f2 + _ownerOriginY);
            } else {
                const float ow = _owner != nullptr ? _owner->getWidth() : 0;
                const float oh = _owner != nullptr ? _owner->getHeight() : 0;
                // Only plain items come here with fractions; tweened ones were converted in
                // onTweenStart.
                if (v.b3) {
                    if (v.b1)
                        target->setPosition(v.f1 * ow, v.b2 ? v.f2 * oh : target->getY());
                    else if (v.b2)
                        target->setPosition(target->getX(), v.f2 * oh);
                } else {
                    if (v.b1)
                        target->setPosition(v.f1, v.b2 ? v.f2 : target->getY());
                    else if (v.b2)
                        target->setPosition(target->getX(), v.f2);
                }
            }
            break;
        case Kind::Size:
            // A missing axis takes the current size, because setSize needs both.
            if (!v.b1) v.f1 = target->getWidth();
            if (!v.b2) v.f2 = target->getHeight();
            target->setSize(v.f1, v.f2, false);
            break;
        case Kind::Scale: target->setScale(v.f1, v.f2); break;
        case Kind::Pivot: target->setPivot(v.f1, v.f2, target->isPivotAsAnchor()); break;
        case Kind::Alpha: target->setAlpha(v.f1); break;
        case Kind::Rotation: target->setRotation(v.f1); break;
        case Kind::Color: {
            // Packs the channels as red, green, blue: 255, 128, 0 becomes 0xFF8000. The alpha in
            // f4 is not passed on.
            const uint32_t rgb = (static_cast<uint32_t>(channel(v.f1)) << 16) |
                                 (static_cast<uint32_t>(channel(v.f2)) << 8) | channel(v.f3);
            target->setProp(ObjectPropertyId::COLOR, cocos2d::Value(rgb));
            break;
        }
        case Kind::Animation:
            // A negative frame leaves the current frame as it is and changes only the playing
            // state.
            if (v.frame >= 0) target->setProp(ObjectPropertyId::FRAME, cocos2d::Value(v.frame));
            target->setProp(ObjectPropertyId::PLAYING, cocos2d::Value(v.playing));
            target->setProp(ObjectPropertyId::TIME_SCALE, cocos2d::Value(_timeScale));
            break;
        case Kind::Visible: target->setVisible(v.visible); break;
        case Kind::Sound:
            // Sounds before the start time are not made up for when a play begins midway. stop
            // clears _playing before it halts the items, so completing one there makes no sound
            // either.
            if (_playing && item->time >= _startTime && !v.sound.empty() && s_soundPlayer != nullptr)
                s_soundPlayer->playSound(v.sound, v.volume);
            break;
        case Kind::Transition:
            if (_playing && v.trans != nullptr) {
                // Counted before the call, because a nested play can finish inside commonPlay and
                // run the callback before it returns.
                ++_pendingItems;
                // The parent's times are converted to the nested timeline: with a parent start of
                // 5 and an item at 2, the nested play begins at 3.
                const float s = _startTime > item->time ? _startTime - item->time : 0.0f;
                float e = _endTime >= 0 ? _endTime - item->time : -1.0f;
                // The earlier of the two limits wins. A parent end of 6 and an item at 2 allow 4,
                // but a stopTime of 1.5 cuts that to 1.5.
                if (v.stopTime >= 0 && (e < 0 || e > v.stopTime)) e = v.stopTime;
                v.trans->setTimeScale(_timeScale);
                // The nested transition belongs to another component and can outlive this one, so
                // its callback checks the token before touching this object.
                std::weak_ptr<bool> alive = _alive;
                const bool started = v.trans->commonPlay(v.playTimes, 0, s, e,
                                    [this, alive]() {
                                        auto token = alive.lock();
                                        if (!token || !*token) return;
                                        --_pendingItems;
                                        finishIfAllDone();
                                    },
                                    _reversed);
                // A refused play never calls back: it is not waited for.
                if (!started) --_pendingItems;
            }
            break;
        case Kind::Shake:
            // Swaps the old offset for the new one instead of setting a fixed position, so other
            // movement of the target survives. From 100, an offset of 3 gives 103, and a following
            // one of -2 gives 98.
            target->setPosition(target->getX() - v.lastOffsetX + v.offsetX, target->getY() - v.lastOffsetY + v.offsetY);
            v.lastOffsetX = v.offsetX;
            v.lastOffsetY = v.offsetY;
            break;
        case Kind::Skew:
            if (cocos2d::Node* node = target->displayObject()) {
                node->setRotationSkewX(v.f1);
                node->setRotationSkewY(v.f2);
            }
            break;
        case Kind::Text: target->setText(v.text); break;
        case Kind::Icon: target->setIcon(v.text); break;
        default: break;
    }
}

// ---------------------------------------------------------------- package data

void Transition::readItemValue(TransitionItem* item, ByteBuffer* buffer, TransitionValue& v) {
    // The reads follow the order in which the data is stored. Adding, dropping or reordering one
    // shifts everything read after it in the same block.
    switch (item->type) {
        case Kind::XY:
        case Kind::Size:
        case Kind::Pivot:
        case Kind::Skew:
            v.b1 = buffer->readFlag();
            v.b2 = buffer->readFlag();
            v.f1 = buffer->readFloat32();
            v.f2 = buffer->readFloat32();
            // This flag exists only for XY and only from data version 2 on; reading it elsewhere
            // would consume a byte that belongs to something else.
            if (buffer->version >= 2 && item->type == Kind::XY) v.b3 = buffer->readFlag();
            break;
        case Kind::Alpha:
        case Kind::Rotation: v.f1 = buffer->readFloat32(); break;
        case Kind::Scale:
            v.f1 = buffer->readFloat32();
            v.f2 = buffer->readFloat32();
            break;
        case Kind::Color: {
            const cocos2d::Color4B c = buffer->readRgba();
            v.f1 = c.r;
            v.f2 = c.g;
            v.f3 = c.b;
            v.f4 = c.a;
            break;
        }
        case Kind::Animation:
            v.playing = buffer->readFlag();
            v.frame = buffer->readInt32();
            break;
        case Kind::Visible: v.visible = buffer->readFlag(); break;
        case Kind::Sound:
            v.sound = buffer->readStrRef();
            v.volume = buffer->readFloat32();
            break;
        case Kind::Transition:
            v.transName = buffer->readStrRef();
            v.playTimes = buffer->readInt32();
            break;
        case Kind::Shake:
            v.amplitude = buffer->readFloat32();
            v.duration = buffer->readFloat32();
            break;
        case Kind::ColorFilter:
            v.f1 = buffer->readFloat32();
            v.f2 = buffer->readFloat32();
            v.f3 = buffer->readFloat32();
            v.f4 = buffer->readFloat32();
            break;
        case Kind::Text:
        case Kind::Icon: v.text = buffer->readStrRef(); break;
        default: break;
    }
}

// Each item is a block with a length in front and seekable sections inside: 0 the head, 1 the
// tween settings, 2 the start or only value, 3 the end value and path. The owner's children must
// exist already, because targets are stored as child indices.
void Transition::setup(ByteBuffer* buffer) {
    name = buffer->readStrRef();
    _options = buffer->readInt32();
    _autoPlay = buffer->readFlag();
    _autoPlayTimes = buffer->readInt32();
    _autoPlayDelay = buffer->readFloat32();
    const int count = buffer->readInt16();
    for (int i = 0; i < count && !buffer->failed(); ++i) {
        const int length = buffer->readUint16();
        const int start = buffer->getReadPos();
        // A block that claims to reach past the end of the data ends the reading; the items read
        // so far are kept.
        if (start + length > buffer->getLength()) break;
        if (!buffer->seek(start, 0)) {
            buffer->setReadPos(start + length);
            continue;
        }
        const int type = buffer->readUint8();
        // Type numbers above 15 become Unknown, which applyValue ignores, although the item keeps
        // its place and time in the list.
        auto item = std::make_unique<TransitionItem>(type <= 15 ? static_cast<Kind>(type) : Kind::Unknown);
        item->time = buffer->readFloat32();
        const int targetIndex = buffer->readInt16();
        // The index is turned into an id so that later reordering of the children does no harm. A
        // negative index leaves the id empty, which commonPlay takes as the owner.
        if (targetIndex >= 0 && IsLiveComponent(_owner)) {
            if (GObject* child = _owner->getChildAt(targetIndex)) item->targetId = child->getId();
        }
        item->label = buffer->readStrRef();
        if (buffer->readFlag()) {
            item->tweenConfig = std::make_unique<ItemTweenSettings>();
            ItemTweenSettings* config = item->tweenConfig.get();
            if (buffer->seek(start, 1)) {
                config->duration = buffer->readFloat32();
                // Written as a negation so that NaN, which fails every comparison, becomes 0 along
                // with negative values.
                if (!(config->duration >= 0)) config->duration = 0;
                config->easeType = static_cast<EaseKind>(buffer->readUint8());
                config->repeat = buffer->readInt32();
                config->yoyo = buffer->readFlag();
                config->endLabel = buffer->readStrRef();
            }
            // The total is the latest end of any item: one at 1 lasting 2 raises it to at least 3.
            // Reverse play mirrors its times against this number.
            if (item->time + config->duration > _totalDuration) _totalDuration = item->time + config->duration;
            if (buffer->seek(start, 2)) readItemValue(item.get(), buffer, config->startValue);
            if (buffer->seek(start, 3)) {
                readItemValue(item.get(), buffer, config->endValue);
                if (buffer->version >= 2) {
                    const int pointCount = buffer->readInt32();
                    // Each point takes at least 9 bytes: no more than the data can hold.
                    if (pointCount > 0 && pointCount <= buffer->getBytesAvailable() / 9) {
                        std::vector<MotionPathPoint> points(static_cast<size_t>(pointCount));
                        for (MotionPathPoint& p : points) {
                            p.curveKind = buffer->readUint8();
                            // Elements of a braced list are evaluated from left to right, so x is
                            // read before y. Plain function arguments would not guarantee that
                            // order.
                            p.pos = {buffer->readFloat32(), buffer->readFloat32(), 0};
                            if (p.curveKind == MotionPathPoint::Bezier) {
                                p.handle1 = {buffer->readFloat32(), buffer->readFloat32(), 0};
                            } else if (p.curveKind == MotionPathPoint::CubicBezier) {
                                p.handle1 = {buffer->readFloat32(), buffer->readFloat32(), 0};
                                p.handle2 = {buffer->readFloat32(), buffer->readFloat32(), 0};
                            }
                        }
                        // A path with a failed read is dropped, and the item keeps its start and
                        // end values without one.
                        if (!buffer->failed()) {
                            config->path = std::make_unique<MotionPath>();
                            config->path->create(points.data(), pointCount);
                        }
                    }
                }
            }
        } else {
            if (item->time > _totalDuration) _totalDuration = item->time;
            if (buffer->seek(start, 2)) readItemValue(item.get(), buffer, item->value);
        }
        _items.push_back(std::move(item));
        // Moves to the next block by its stored length, however much of this one was read, so
        // unread fields do not disturb the items that follow.
        buffer->setReadPos(start + length);
    }
}

}  // namespace fairygui
