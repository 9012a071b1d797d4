#include "engine/CCAction.h"

#include <algorithm>

#include "engine/CCNode.h"

namespace cocos2d {

void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

void ActionInstant::update(float) {}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* action = new CallFuncN();
    action->_functionN = func;
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::clone() const {
    auto* action = new CallFuncN();
    action->_functionN = _functionN;
    action->_duration = _duration;
    action->autorelease();
    return action;
}

void CallFuncN::update(float) { execute(); }

void CallFuncN::execute() {
    if (_functionN) _functionN(_target);
}

ActionManager::~ActionManager() {
    for (Entry& e : _entries)
        if (e.action != nullptr) e.action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) return;
    action->retain();
    _entries.push_back({action, target, paused});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : _entries) {
        if (e.action == action) {
            // Released after the walk: the action may be the one running now.
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    if (!_updating)
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.action; }),
                       _entries.end());
}

void ActionManager::removeAllActions() {
    for (Entry& e : _entries) {
        if (e.action != nullptr) {
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    if (!_updating) _entries.clear();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry& e : _entries) {
        if (e.target == target && e.action != nullptr) {
            e.action->stop();
            e.action->release();
            e.action = nullptr;
        }
    }
    if (!_updating)
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.action; }),
                       _entries.end());
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && e.action->getTag() == tag) return e.action;
    return nullptr;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    std::vector<Action*> matching;
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && e.action->getTag() == tag) matching.push_back(e.action);
    for (Action* action : matching) removeAction(action);
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target) {
    std::vector<Action*> matching;
    for (const Entry& e : _entries)
        if (e.target == target && e.action != nullptr && (e.action->getFlags() & flags) != 0) matching.push_back(e.action);
    for (Action* action : matching) removeAction(action);
}

ssize_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    return std::count_if(_entries.begin(), _entries.end(), [target, tag](const Entry& e) {
        return e.target == target && e.action != nullptr && e.action->getTag() == tag;
    });
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : _entries)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : _entries)
        if (e.target == target) e.paused = false;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(_entries.begin(), _entries.end(),
                         [target](const Entry& e) { return e.target == target && e.action != nullptr; });
}

void ActionManager::update(float dt) {
    _updating = true;
    // Actions added during the walk start next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Action* action = _entries[i].action;
        if (action == nullptr || _entries[i].paused) continue;
        action->retain();
        action->step(dt);
        if (_entries[i].action == action && action->isDone()) {
            action->stop();
            _entries[i].action = nullptr;
            action->release();
        }
        action->release();
    }
    _updating = false;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.action; }),
                   _entries.end());
}

}  // namespace cocos2d
