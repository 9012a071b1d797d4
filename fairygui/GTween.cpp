/*
 * Keeps the running tweens in one process-wide slot array, steps them once per frame and writes
 * their values into objects or nodes. The factory takes a tweener from the registry and fills in
 * its start, end and duration. The first tween hooks the pass into the director's scheduler. A
 * kill only marks a tweener; the next pass that reaches it moves it to the pool, from where it is
 * handed out again, so a tweener pointer kept after that may belong to another tween. The array
 * may be replaced while callbacks run, so loops that call out index it afresh.
 */
#include "fairygui/GTween.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "fairygui/GObject.h"
#include "fairygui/GTweenerStep.h"

namespace fairygui {

namespace {

// The scheduler knows the pass by this object's address, so scheduling and unscheduling must both
// name this one instance.
TweenEngine s_tweenEngine;

// Ahead of every ordinary update: the lowest priority plus 10.
constexpr int kTweenPriority = INT_MIN + 10;
constexpr int kInitialSlots = 30;

// How many tweens ahead the pass asks for a tweener's lines. Its target's
// and the target's node's are not asked for: reading the pointers to them
// ahead cost the pass more than the fetches saved.
constexpr int kTweenerAhead = 8;
// The slot array has this many null slots past its capacity, so the pass
// reads the slots ahead without testing the count first (slots from the
// count on are null or hold tweens made during the pass).
constexpr int kSlotPadding = kTweenerAhead;

// The trailing parentheses zero the array, which the pass relies on when it looks ahead. A
// capacity of 30 allocates 38 slots.
GTweener** NewSlots(int capacity) { return new GTweener*[static_cast<size_t>(capacity + kSlotPadding)](); }

}  // namespace

GTweener** TweenRegistry::activeTweens = nullptr;
int TweenRegistry::slotCapacity = 0;
// The end of the used range, not a count of live tweens: killed ones are included until a pass
// collects them, and during a pass the range may hold nulls.
int TweenRegistry::activeCount = 0;
std::vector<GTweener*>& TweenRegistry::pool() {
    static auto* list = new std::vector<GTweener*>();
    return *list;
}
bool TweenRegistry::inited = false;
int TweenRegistry::resetListener = 0;

// Appends at the end of the list, so list order is creation order. The tweener comes back without
// a target and is first stepped by a later pass if made inside one.
GTweener* TweenRegistry::newTween() {
    if (!inited) {
        inited = true;
        if (activeTweens == nullptr) {
            activeTweens = NewSlots(kInitialSlots);
            slotCapacity = kInitialSlots;
        }
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->getScheduler()->scheduleUpdate(&s_tweenEngine, kTweenPriority, false);
        // The handle is kept so that clean() can remove the listener again; otherwise each new
        // setup would add another.
        resetListener = director->addCustomEventListener(cocos2d::Director::EVENT_RESET, []() { clean(); });
    }

    GTweener* tweener = nullptr;
    if (!pool().empty()) {
        tweener = pool().back();
        pool().pop_back();
    } else {
        tweener = new GTweener();
    }
    // Done for new and pooled tweeners alike, so both start from the same defaults.
    tweener->resetForUse();

    activeTweens[activeCount++] = tweener;
    // Growing right after the slot that fills the array leaves a free one for the next call, which
    // therefore stores without a check. Capacities run 30, 45, 68 (45 plus 22.5 rounded up), 102.
    if (activeCount == slotCapacity) {
        const int grown = slotCapacity + static_cast<int>(std::ceil(slotCapacity * 0.5));
        GTweener** next = NewSlots(grown);
        std::memcpy(next, activeTweens, sizeof(GTweener*) * static_cast<size_t>(slotCapacity));
        delete[] activeTweens;
        activeTweens = next;
        slotCapacity = grown;
    }
    return tweener;
}

void TweenRegistry::update(float dt) {
    // The count is fixed here, so tweens that callbacks append during the pass are not stepped
    // until the next frame.
    const int cnt = activeCount;
    int freePos = -1;
    for (int i = 0; i < cnt; ++i) {
        // The tweeners are separate heap objects: fetch a few steps ahead so
        // the pass does not wait on each one in turn. The slots are read anew
        // each step: a callback may have grown the array.
        GTweener* const* slots = activeTweens;
        // The index stays inside the padding: i is at most cnt - 1, and cnt is below the capacity.
        if (const GTweener* ahead = slots[i + kTweenerAhead]) {
            // The fields a step reads span three lines from the flags on.
            __builtin_prefetch(&ahead->killed);
            __builtin_prefetch(&ahead->path);
            __builtin_prefetch(&ahead->startValue);
        }
        GTweener* t = slots[i];
        if (t == nullptr) {
            if (freePos == -1) freePos = i;
            continue;
        }
        // The only place in a pass where a tweener returns to the pool. One killed further down in
        // its own step stays in its slot until the next pass, so its pointer outlives its
        // completion callbacks.
        if (t->killed) {
            t->clearForPool();
            pool().push_back(t);
            activeTweens[i] = nullptr;
            if (freePos == -1) freePos = i;
            continue;
        }
        if (t->refTarget != nullptr && t->refTarget->getReferenceCount() == 1) {
            // Only the tween still holds its target: nobody wants the result.
            t->killed = true;
        } else if (!t->paused) {
            if (t->ended != 0) {
                // Completed by seek: the callbacks come now.
                t->callComplete();
                t->killed = true;
            } else {
                // Times one is the step itself, bit for bit: no test of the scale.
                const float step = dt * t->timeScale;
                // A time scale of zero, or a zero dt, leaves the tween as it is: it neither starts
                // nor completes.
                if (step != 0) {
                    t->elapsedTime += step;
                    t->step();
                    // A callback run inside step() may have killed the tween, and then completion
                    // must not be called from here.
                    if (t->ended != 0 && !t->killed) {
                        t->callComplete();
                        t->killed = true;
                    }
                }
            }
        }
        // Slots from freePos up to i are null, so moving one tween down and advancing by one keeps
        // the order. With A, killed, C, D: C goes to slot 1, D to slot 2, and freePos ends at 3.
        if (freePos >= 0) {
            activeTweens[freePos] = t;
            activeTweens[i] = nullptr;
            ++freePos;
        }
    }
    if (freePos >= 0) {
        // Tweens made during this pass follow the counted range: close the gap.
        if (activeCount != cnt) {
            // With cnt 3, freePos 2 and activeCount 5, slots 3 and 4 move to 2 and 3 and the count
            // becomes 4. freePos stays below j, so clearing slot j cannot wipe a tween just moved.
            for (int j = cnt; j < activeCount; ++j) {
                activeTweens[freePos++] = activeTweens[j];
                activeTweens[j] = nullptr;
            }
        }
        activeCount = freePos;
    }
}

// Undoes the setup made by newTween(), so the next tween allocates and schedules again on the
// director of that time. The pool keeps its tweeners; purgePool() frees those.
void TweenRegistry::clean() {
    if (activeTweens != nullptr) {
        for (int i = 0; i < activeCount; ++i) {
            GTweener* t = activeTweens[i];
            if (t == nullptr) continue;
            t->clearForPool();
            pool().push_back(t);
            activeTweens[i] = nullptr;
        }
        delete[] activeTweens;
        activeTweens = nullptr;
    }
    slotCapacity = 0;
    activeCount = 0;
    // The director may already be gone at shutdown; the flags below are reset either way.
    if (inited && cocos2d::Director::hasInstance()) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (cocos2d::Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleUpdate(&s_tweenEngine);
        director->removeCustomEventListener(resetListener);
    }
    resetListener = 0;
    inited = false;
}

// Slots and pool pass raw pointers along without retaining, so this release gives up the reference
// from creation. Running tweens are not touched: call clean() first to free them too.
void TweenRegistry::purgePool() {
    for (GTweener* t : pool()) t->release();
    pool().clear();
    pool().shrink_to_fit();
}

// Returns the oldest match; None as the property matches any. Killed tweens still waiting for
// collection are skipped, and a tween without a target cannot be found.
GTweener* TweenRegistry::getTween(void* target, TweenProperty propType) {
    if (target == nullptr) return nullptr;
    for (int i = 0; i < activeCount; ++i) {
        GTweener* t = activeTweens[i];
        if (t != nullptr && t->target == target && !t->killed &&
            (propType == TweenProperty::None || t->propType == propType))
            return t;
    }
    return nullptr;
}

void TweenRegistry::kill(void* target, TweenProperty propType, bool complete) {
    if (target == nullptr) return;
    // Completion callbacks may create tweens (the array may grow): index anew each time.
    for (int i = 0; i < activeCount; ++i) {
        GTweener* t = activeTweens[i];
        if (t != nullptr && t->target == target && !t->killed &&
            (propType == TweenProperty::None || t->propType == propType))
            t->kill(complete);
    }
}

// ---------------------------------------------------------------- TweenFactory

GTweener* TweenFactory::to(float startValue, float endValue, float duration) {
    GTweener* t = TweenRegistry::newTween();
    // Sizes 1, 2 and 4 count float channels; 0, 5 and 6 below select a delayed call, a double and
    // a shake.
    t->valueSize = 1;
    t->startValue.x = startValue;
    // The current value is preset, so reading it before the first step gives the start value.
    t->value.x = startValue;
    t->endValue.x = endValue;
    t->duration = duration;
    return t;
}

GTweener* TweenFactory::to(const cocos2d::Vec2& startValue, const cocos2d::Vec2& endValue, float duration) {
    GTweener* t = TweenRegistry::newTween();
    t->valueSize = 2;
    t->startValue.setVec2(startValue);
    t->value.setVec2(startValue);
    t->endValue.setVec2(endValue);
    t->duration = duration;
    return t;
}

GTweener* TweenFactory::to(const cocos2d::Vec4& startValue, const cocos2d::Vec4& endValue, float duration) {
    GTweener* t = TweenRegistry::newTween();
    t->valueSize = 4;
    t->startValue.setVec4(startValue);
    t->value.setVec4(startValue);
    t->endValue.setVec4(endValue);
    t->duration = duration;
    return t;
}

GTweener* TweenFactory::toColor(const cocos2d::Color4B& startValue, const cocos2d::Color4B& endValue, float duration) {
    GTweener* t = TweenRegistry::newTween();
    // A color is eased as four float channels, like a Vec4.
    t->valueSize = 4;
    t->startValue.setColor(startValue);
    t->value.setColor(startValue);
    t->endValue.setColor(endValue);
    t->duration = duration;
    return t;
}

GTweener* TweenFactory::toDouble(double startValue, double endValue, float duration) {
    GTweener* t = TweenRegistry::newTween();
    // Not five channels: the value travels in the double d, which keeps precision a float would
    // lose.
    t->valueSize = 5;
    t->startValue.d = startValue;
    t->value.d = startValue;
    t->endValue.d = endValue;
    t->duration = duration;
    return t;
}

GTweener* TweenFactory::delayedCall(float delay) {
    GTweener* t = TweenRegistry::newTween();
    // With nothing to interpolate, only the completion callbacks come once the delay has passed,
    // not start or update.
    t->valueSize = 0;
    t->delay = delay;
    return t;
}

GTweener* TweenFactory::shake(const cocos2d::Vec2& startValue, float amplitude, float duration) {
    GTweener* t = TweenRegistry::newTween();
    t->valueSize = 6;
    t->startValue.setVec2(startValue);
    // The origin fills x and y only, so w is free to carry the amplitude.
    t->startValue.w = amplitude;
    t->duration = duration;
    t->easeType = EaseKind::Linear;
    return t;
}

bool TweenFactory::isTweening(void* target, TweenProperty propType) {
    return TweenRegistry::getTween(target, propType) != nullptr;
}

GTweener* TweenFactory::getTween(void* target, TweenProperty propType) {
    return TweenRegistry::getTween(target, propType);
}

void TweenFactory::kill(void* target, TweenProperty propType, bool complete) {
    TweenRegistry::kill(target, propType, complete);
}

// ---------------------------------------------------------------- property writer

void TweenPropertyWriter::applyProperty(cocos2d::Ref* target, TweenProperty propType, const TweenVector& value) {
    // Casts on every call; a caller that already knows the object form can use the other overload.
    applyProperty(target, dynamic_cast<GObject*>(target), propType, value);
}

void TweenPropertyWriter::applyProperty(cocos2d::Ref* target, GObject* g, TweenProperty propType,
                                        const TweenVector& value) {
    // A toolkit object is handled here alone: a property without a case is ignored, not passed on
    // to the node branch. Single-value properties arrive in x whatever their axis, so Y takes
    // value.x and keeps the current X.
    if (g != nullptr) {
        switch (propType) {
            case TweenProperty::X: g->setPosition(value.x, g->getY()); break;
            case TweenProperty::Y: g->setPosition(g->getX(), value.x); break;
            case TweenProperty::Position: g->setPosition(value.x, value.y); break;
            case TweenProperty::Width: g->setSize(value.x, g->getHeight(), false); break;
            case TweenProperty::Height: g->setSize(g->getWidth(), value.x, false); break;
            case TweenProperty::Size: g->setSize(value.x, value.y, false); break;
            case TweenProperty::ScaleX: g->setScale(value.x, g->getScaleY()); break;
            case TweenProperty::ScaleY: g->setScale(g->getScaleX(), value.x); break;
            case TweenProperty::Scale: g->setScale(value.x, value.y); break;
            case TweenProperty::Rotation: g->setRotation(value.x); break;
            case TweenProperty::Alpha: g->setAlpha(value.x); break;
            case TweenProperty::Progress:
                // Progress reads the double, and a target that is no progress target is left
                // alone.
                if (auto* bar = dynamic_cast<TweenProgressTarget*>(target)) bar->update(value.d);
                break;
            default: break;
        }
        return;
    }
    // Plain nodes take positions in engine coordinates, without the y flip objects apply to
    // theirs. Sizes and progress have no case here, and a null target fails the cast and does
    // nothing.
    if (auto* node = dynamic_cast<cocos2d::Node*>(target)) {
        switch (propType) {
            case TweenProperty::X: node->setPositionX(value.x); break;
            case TweenProperty::Y: node->setPositionY(value.x); break;
            case TweenProperty::Position: node->setPosition(value.x, value.y); break;
            case TweenProperty::ScaleX: node->setScaleX(value.x); break;
            case TweenProperty::ScaleY: node->setScaleY(value.x); break;
            case TweenProperty::Scale: node->setScale(value.x, value.y); break;
            case TweenProperty::Rotation: node->setRotation(value.x); break;
            case TweenProperty::Alpha:
                // Node opacity is a byte, so the fraction is cut and the low eight bits kept:
                // 255.9 gives 255, but 256 wraps to 0 and -1 to 255.
                node->setOpacity(static_cast<uint8_t>(static_cast<int32_t>(value.x) & 0xFF));
                break;
            default: break;
        }
    }
}

}  // namespace fairygui
