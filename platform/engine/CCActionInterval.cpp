#include "engine/CCActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/CCNode.h"

namespace cocos2d {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    const float t = _duration > 0.0f ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    update(t);
}

// ---------------------------------------------------------------- FadeOut

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->_duration = duration;
    a->autorelease();
    return a;
}

FadeOut* FadeOut::clone() const { return create(_duration); }

void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _fromOpacity = target != nullptr ? static_cast<float>(target->getOpacity()) : 255.0f;
}

void FadeOut::update(float time) {
    if (_target == nullptr) return;
    const float value = _fromOpacity * (1.0f - std::clamp(time, 0.0f, 1.0f));
    _target->setOpacity(static_cast<uint8_t>(value + 0.5f));
}

// ---------------------------------------------------------------- MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->_duration = duration;
    a->_delta = delta;
    a->autorelease();
    return a;
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) _start = target->getPosition();
}

void MoveBy::update(float time) {
    if (_target == nullptr) return;
    _target->setPosition(Vec2(_start.x + _delta.x * time, _start.y + _delta.y * time));
}

// ---------------------------------------------------------------- Blink

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    a->_duration = duration;
    a->_times = times > 0 ? times : 1;
    a->autorelease();
    return a;
}

Blink* Blink::clone() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target != nullptr && target->isVisible();
}

void Blink::stop() {
    if (_target != nullptr) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float time) {
    if (_target == nullptr) return;
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (action == nullptr) return nullptr;
    auto* a = new RepeatForever();
    a->_inner = action;
    action->retain();
    a->autorelease();
    return a;
}

RepeatForever::~RepeatForever() {
    if (_inner != nullptr) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->clone());
    return create(inner);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (!_inner->isDone()) return;
    const float duration = _inner->getDuration();
    float diff = _inner->getElapsed() - duration;
    if (duration > 0.0f && diff > duration) diff = std::fmod(diff, duration);
    _inner->startWithTarget(_target);
    _inner->step(0.0f);  // the first step of a run is its time 0
    _inner->step(diff);
}

// ---------------------------------------------------------------- CallFunc

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new CallFunc();
    a->_function = func;
    a->autorelease();
    return a;
}

CallFunc* CallFunc::clone() const { return create(_function); }

void CallFunc::update(float) {
    if (_function) _function();
}

// ---------------------------------------------------------------- groups

ActionGroup::~ActionGroup() {
    for (FiniteTimeAction* a : _parts) a->release();
}

void ActionGroup::setParts(std::initializer_list<FiniteTimeAction*> parts) {
    setParts(std::vector<FiniteTimeAction*>(parts));
}

void ActionGroup::setParts(const std::vector<FiniteTimeAction*>& parts) {
    for (FiniteTimeAction* a : parts) {
        if (a == nullptr) continue;
        a->retain();
        _parts.push_back(a);
    }
    _started.assign(_parts.size(), false);
    _finished.assign(_parts.size(), false);
}

void ActionGroup::stop() {
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (_started[i] && !_finished[i]) _parts[i]->stop();
        _finished[i] = true;
    }
    ActionInterval::stop();
}

namespace {

std::vector<FiniteTimeAction*> Clones(const std::vector<FiniteTimeAction*>& parts) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : parts) out.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return out;
}

}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> parts) {
    return create(std::vector<FiniteTimeAction*>(parts));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Sequence();
    a->setParts(parts);
    for (FiniteTimeAction* p : a->_parts) a->_duration += p->getDuration();
    a->autorelease();
    return a;
}

Sequence* Sequence::clone() const { return create(Clones(_parts)); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _started.assign(_parts.size(), false);
    _finished.assign(_parts.size(), false);
}

void Sequence::update(float time) {
    const float now = time * _duration;
    float begin = 0.0f;
    for (size_t i = 0; i < _index; ++i) begin += _parts[i]->getDuration();
    while (_index < _parts.size()) {
        FiniteTimeAction* part = _parts[_index];
        if (!_started[_index]) {
            part->startWithTarget(_target);
            _started[_index] = true;
        }
        const float d = part->getDuration();
        const float local = d > 0.0f ? (now - begin) / d : 1.0f;
        if (local >= 1.0f || time >= 1.0f) {
            part->update(1.0f);
            part->stop();
            _finished[_index] = true;
            begin += d;
            ++_index;
            continue;
        }
        part->update(std::max(local, 0.0f));
        break;
    }
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
    return create(std::vector<FiniteTimeAction*>(parts));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new Spawn();
    a->setParts(parts);
    for (FiniteTimeAction* p : a->_parts) a->_duration = std::max(a->_duration, p->getDuration());
    a->autorelease();
    return a;
}

Spawn* Spawn::clone() const { return create(Clones(_parts)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < _parts.size(); ++i) {
        _parts[i]->startWithTarget(target);
        _started[i] = true;
        _finished[i] = false;
    }
}

void Spawn::update(float time) {
    const float now = time * _duration;
    for (size_t i = 0; i < _parts.size(); ++i) {
        if (_finished[i]) continue;
        const float d = _parts[i]->getDuration();
        const float local = d > 0.0f ? std::min(now / d, 1.0f) : 1.0f;
        _parts[i]->update(time >= 1.0f ? 1.0f : local);
        if (local >= 1.0f || time >= 1.0f) {
            _parts[i]->stop();
            _finished[i] = true;
        }
    }
}

}  // namespace cocos2d
