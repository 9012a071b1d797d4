#pragma once
// The action system: actions run on a target node, stepped every frame by
// the director's action manager. Instant actions, the speed wrapper and the
// following camera live here too.
#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Node;

// A node pointer that is not an owner and reads null once the node is
// destroyed (the node's destructor clears every such pointer to it), so an
// action never touches a freed node.
class WeakNodePtr {
public:
    WeakNodePtr() = default;
    explicit WeakNodePtr(Node* node) { reset(node); }
    WeakNodePtr(const WeakNodePtr& other) { reset(other._node); }
    WeakNodePtr& operator=(const WeakNodePtr& other) {
        reset(other._node);
        return *this;
    }
    WeakNodePtr& operator=(Node* node) {
        reset(node);
        return *this;
    }
    ~WeakNodePtr() { reset(nullptr); }
    Node* get() const { return _node; }
    operator Node*() const { return _node; }
    Node* operator->() const { return _node; }
    // Called by the node's destructor.
    static void nodeDestroyed(Node* node);

private:
    void reset(Node* node);
    Node* _node = nullptr;
};

class Clonable {
public:
    virtual ~Clonable() = default;
    virtual Clonable* clone() const = 0;
};

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null when there is none.
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target) {
        _originalTarget = _target = target;
        _running = true;
    }
    virtual void stop() {
        _target = nullptr;
        _running = false;
    }
    // dt: seconds since the last frame.
    virtual void step(float dt) = 0;
    // time: 0 at the start, 1 at the end.
    virtual void update(float time) = 0;
    // Targets are not owned (and read null once the node is gone).
    Node* getTarget() const { return _target.get(); }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget.get(); }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // Bits a caller groups actions by (stopActionsByFlags).
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    // Whether this action may not take the given inner actions (nulls count
    // for nothing), with a log line naming `what`; every holder asks before it
    // sets its inner actions. Refused: a running action (its pass still reads
    // the ones it holds); an action another one holds (that holder measured the
    // tree with the inner actions it has now); inner actions that hold this
    // one, directly or through others (clone, start and update would recurse
    // forever); and a tree deeper than the levels the engine walks (those walk
    // it recursively). The walk below uses no recursion of its own.
    bool refusedInnerActions(const char* what, const std::vector<const Action*>& inner) const;
    bool refusedInnerActions(const char* what, const Action* inner) const {
        return refusedInnerActions(what, std::vector<const Action*>{inner});
    }
    // The actions this one holds directly (a holder appends its inner ones).
    virtual void appendInnerActions(std::vector<const Action*>&) const {}
    // Holders take and give back their inner actions through these, which
    // count the holders of each action.
    static void holdInner(Action* inner);
    static void dropInner(Action* inner);

    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    WeakNodePtr _target;
    WeakNodePtr _originalTarget;
    bool _running = false;
    // Holders that hold this action as an inner one.
    unsigned int _holders = 0;
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0.0f;
};

// Done after its first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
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

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;
};

// Takes the target out of its parent (cleaning it up when asked).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    bool init(bool isNeedCleanUp);
    RemoveSelf* clone() const override;
    void update(float time) override;

protected:
    bool _isNeedCleanUp = true;
};

// Flips a sprite target; other nodes are left as they are.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    bool initWithFlipX(bool x);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float time) override;

protected:
    bool _flipX = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    bool initWithFlipY(bool y);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float time) override;

protected:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    bool initWithPosition(const Vec2& pos);
    Place* clone() const override;
    void update(float time) override;

protected:
    Vec2 _position;
};

class ActionInterval;

// Runs an interval action at a changed speed; done with it.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    bool initWithAction(ActionInterval* action, float speed);
    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

protected:
    void appendInnerActions(std::vector<const Action*>& out) const override;
    float _speed = 1.0f;
    ActionInterval* _innerAction = nullptr;
};

// Keeps the followed node in view: moves the target (a layer) so the followed
// node sits at the middle of the screen (plus the offset), within the
// boundary when one is set. Never done while the followed node lives.
class Follow : public Action {
public:
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    static Follow* createWithOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect = Rect::ZERO);
    bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);
    bool initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset, const Rect& rect = Rect::ZERO);
    Follow* clone() const override;
    Follow* reverse() const override;
    bool isDone() const override;
    void step(float dt) override;
    void update(float) override {}
    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }
    Node* getFollowedNode() const { return _followedNode.get(); }

protected:
    WeakNodePtr _followedNode;
    bool _boundarySet = false;
    Vec2 _halfScreenSize;
    Vec2 _fullScreenSize;
    Vec2 _offset;
    float _leftBoundary = 0, _rightBoundary = 0, _topBoundary = 0, _bottomBoundary = 0;
    Rect _worldRect;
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
    // Pauses every target with a running action; answers those targets.
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    ssize_t getNumberOfRunningActions() const;
    void update(float dt);

private:
    struct Entry {
        Action* action;
        WeakNodePtr target;
        bool paused;
    };
    void dropFinished();
    std::vector<Entry> _entries;
    bool _updating = false;
};

}  // namespace cocos2d
