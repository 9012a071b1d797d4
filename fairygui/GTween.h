// The tween engine: creators of tweens, the process-wide list of running
// tweens stepped once per frame ahead of ordinary updates, and the writer of
// tween values into UI object and engine node properties.
#pragma once

#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCTypes.h"
#include "fairygui/GTweener.h"

namespace fairygui {

// What a progress bar offers to value tweens.
class TweenProgressTarget {
public:
    virtual ~TweenProgressTarget() = default;
    virtual void update(double value) = 0;
};

class TweenRegistry {
public:
    static GTweener* newTween();
    static void update(float dt);
    // Every tween back to the pool without callbacks; the list is freed.
    static void clean();
    // Releases every pooled tweener (shutdown).
    static void purgePool();

    static GTweener* getTween(void* target, TweenProperty propType);
    static void kill(void* target, TweenProperty propType, bool complete);

    // Introspection for tests and benchmarks.
    static int getActiveCount() { return activeCount; }
    static int getSlotCapacity() { return slotCapacity; }
    static size_t getPoolSize() { return pool().size(); }
    static bool isInited() { return inited; }

private:
    static GTweener** activeTweens;
    static int slotCapacity;
    static int activeCount;
    // Never destroyed: pooled tweeners stay reachable until purgePool, even
    // at exit in programs that never call it.
    static std::vector<GTweener*>& pool();
    static bool inited;
    static int resetListener;
};

// The scheduler's per-frame target of the tween engine.
class TweenEngine {
public:
    void update(float dt) { TweenRegistry::update(dt); }
};

class TweenFactory {
public:
    static GTweener* to(float startValue, float endValue, float duration);
    static GTweener* to(const cocos2d::Vec2& startValue, const cocos2d::Vec2& endValue, float duration);
    static GTweener* to(const cocos2d::Vec4& startValue, const cocos2d::Vec4& endValue, float duration);
    static GTweener* toColor(const cocos2d::Color4B& startValue, const cocos2d::Color4B& endValue, float duration);
    static GTweener* toDouble(double startValue, double endValue, float duration);
    static GTweener* delayedCall(float delay);
    static GTweener* shake(const cocos2d::Vec2& startValue, float amplitude, float duration);
    static bool isTweening(void* target, TweenProperty propType = TweenProperty::None);
    static GTweener* getTween(void* target, TweenProperty propType = TweenProperty::None);
    static void kill(void* target, TweenProperty propType = TweenProperty::None, bool complete = false);
};

class TweenPropertyWriter {
public:
    static void applyProperty(cocos2d::Ref* target, TweenProperty propType, const TweenVector& value);
    // objTarget is target as a toolkit object, or null.
    static void applyProperty(cocos2d::Ref* target, GObject* objTarget, TweenProperty propType,
                              const TweenVector& value);
};

}  // namespace fairygui
