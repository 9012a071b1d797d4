#pragma once
// A least action system: actions run on a target node, stepped every frame by
// the director's action manager.
#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

class Node;

class Clonable {
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

class Action : public Ref, public Clonable {
public:
    Action* clone() const override = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target) { _originalTarget = _target = target; }
    virtual void stop() { _target = nullptr; }
    // dt: seconds since the last frame.
    virtual void step(float dt) = 0;
    // time: 0 at the start, 1 at the end.
    virtual void update(float time) = 0;
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    static constexpr int INVALID_TAG = -1;
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // Bits a caller groups actions by (stopActionsByFlags).
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0.0f;
};

// Done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _done = false;
    }
    void step(float dt) override;
    void update(float time) override;

protected:
    bool _done = true;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    void update(float time) override;
    virtual void execute();

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _functionN;
};

// Runs the actions of every target; one per director.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;
    // Retains the action and starts it on the target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Stops every running action of every target.
    void removeAllActions();
    // The first running action of the target with that tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    void removeActionByTag(int tag, Node* target);
    // Every action of the target with that tag.
    void removeAllActionsByTag(int tag, Node* target);
    // Every action of the target having any of the flag bits.
    void removeActionsByFlags(unsigned int flags, Node* target);
    ssize_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    // Actions of a node that is not running wait.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool paused;
    };
    std::vector<Entry> _entries;
    bool _updating = false;
};

}  // namespace cocos2d
