#pragma once
// Actions that take time (fade, move) and the two ways of combining them
// (one after another, all at once), plus a plain function call step.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/CCAction.h"
#include "engine/CCGeometry.h"

namespace cocos2d {

// Stepped by the action manager: the first step is time 0, done once the
// elapsed time reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override { return _elapsed >= _duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return _elapsed; }

protected:
    float _elapsed = 0.0f;
    bool _firstTick = true;
};

// Opacity from its value at the start down to 0.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _fromOpacity = 255.0f;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec2 _delta;
    Vec2 _start;
};

// Hides and shows the target `times` times over the duration: in each blink
// the target is hidden for the first half and shown for the second. Stopping
// puts back the visibility the target had when the blinking started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    int _times = 1;
    bool _originalVisible = true;
};

// Runs an action again and again; never done. The inner action restarts in the
// step that finishes it, carrying the time left over into its next run.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    void update(float time) override;

protected:
    std::function<void()> _function;
};

// Base of Sequence and Spawn: owns (retains) its parts.
class ActionGroup : public ActionInterval {
public:
    ~ActionGroup() override;
    void stop() override;

protected:
    void setParts(std::initializer_list<FiniteTimeAction*> parts);
    void setParts(const std::vector<FiniteTimeAction*>& parts);
    std::vector<FiniteTimeAction*> _parts;
    std::vector<bool> _started;
    std::vector<bool> _finished;
};

// The parts one after another; its duration is their sum.
class Sequence : public ActionGroup {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> parts);
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    size_t _index = 0;
};

// The parts at once; its duration is the longest part's.
class Spawn : public ActionGroup {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts);
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;
};

}  // namespace cocos2d
