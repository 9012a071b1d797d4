#include "fairygui/ActionMovieClip.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "engine/CCAnimation.h"
#include "engine/CCSprite.h"

namespace fairygui {

ActionMovieClip* ActionMovieClip::create(cocos2d::Animation* animation, float repeatDelay, bool swing) {
    auto* action = new ActionMovieClip();
    action->setTypeName("ActionMovieClip");
    action->setAnimation(animation, repeatDelay, swing);
    action->autorelease();
    return action;
}

ActionMovieClip::ActionMovieClip() = default;

ActionMovieClip::~ActionMovieClip() { CC_SAFE_RELEASE(_animation); }

ActionMovieClip* ActionMovieClip::clone() const {
    return create(_animation ? _animation->clone() : nullptr, _repeatDelay, _swing);
}

int ActionMovieClip::frameCount() const {
    return _animation ? static_cast<int>(_animation->getFrames().size()) : 0;
}

void ActionMovieClip::setAnimation(cocos2d::Animation* animation, float repeatDelay, bool swing) {
    if (animation != _animation) {
        CC_SAFE_RETAIN(animation);
        CC_SAFE_RELEASE(_animation);
        _animation = animation;
    }
    if (_animation == nullptr) return;
    _repeatDelay = repeatDelay;
    _swing = swing;
    _completeCallback = nullptr;
    const int n = frameCount();
    if (_end == -1 || _end > n - 1) _end = n - 1;
    if (_endAt == -1 || _endAt > n - 1) _endAt = n - 1;
    if (_frame < 0 || _frame > n - 1) _frame = n - 1;
    // An empty animation leaves nothing to point at.
    if (n == 0) _frame = _end = _endAt = 0;
    _displayFrame = -1;
    _frameElapsed = 0;
    _repeatedCount = 0;
    _reversed = false;
}

int ActionMovieClip::frameInRange(int frame) const {
    return std::clamp(frame, 0, std::max(0, frameCount() - 1));
}

float ActionMovieClip::frameTime() const {
    const auto& frames = _animation->getFrames();
    float units = frames[_frame]->getDelayUnits();
    if (_frame == 0 && _repeatedCount > 0) units += _repeatDelay;
    return units * _animation->getDelayPerUnit();
}

void ActionMovieClip::countRound() {
    // Only "more than none" matters to the timing; the count stops at its top.
    if (_repeatedCount < std::numeric_limits<int32_t>::max()) _repeatedCount++;
}

void ActionMovieClip::nextFrame() {
    const int n = frameCount();
    if (!_swing) {
        _frame++;
        if (_frame > n - 1) {
            _frame = 0;
            countRound();
        }
    } else if (_reversed) {
        _frame--;
        if (_frame <= 0) {
            _frame = 0;
            countRound();
            _reversed = false;
        }
    } else {
        _frame++;
        if (_frame > n - 1) {
            _reversed = true;
            countRound();
            _frame = std::max(0, n - 2);
        }
    }
}

void ActionMovieClip::startWithTarget(cocos2d::Node* target) {
    Action::startWithTarget(target);
    drawFrame();
}

void ActionMovieClip::step(float dt) {
    if (_animation == nullptr || frameCount() == 0 || _status == 3) return;
    if (!std::isfinite(dt)) return;
    if (_timeScale != 1) dt *= _timeScale;
    _frameElapsed += dt;
    const float tt = frameTime();
    if (_frameElapsed < tt) return;
    _frameElapsed -= tt;
    if (_frameElapsed > _animation->getDelayPerUnit()) _frameElapsed = _animation->getDelayPerUnit();
    nextFrame();
    if (_status == 1) {
        _frame = frameInRange(_start);
        _frameElapsed = 0;
        _status = 0;
    } else if (_status == 2) {
        // The end-at frame is kept as given; only the frame shown is cut to the animation.
        _frame = frameInRange(_endAt);
        _frameElapsed = 0;
        _status = 3;
        if (_completeCallback) _completeCallback();
    } else if (_frame == _end) {
        if (_times > 0) {
            _times--;
            _status = _times == 0 ? 2 : 1;
        } else if (_start != 0) {
            _status = 1;
        }
    }
    drawFrame();
}

void ActionMovieClip::drawFrame() {
    const int n = frameCount();
    if (_target == nullptr || n == 0 || _frame == _displayFrame) return;
    if (_frame < 0 || _frame >= n) return;
    _displayFrame = _frame;
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(getTarget()))
        sprite->setSpriteFrame(_animation->getFrames()[_frame]->getSpriteFrame());
}

void ActionMovieClip::setFrame(int value) {
    if (_animation == nullptr) return;
    const int n = frameCount();
    if (value >= n) value = n - 1;
    // Negative numbers (and an empty animation) mean the first frame.
    if (value < 0) value = 0;
    _frame = value;
    _frameElapsed = 0;
    _displayFrame = -1;
    drawFrame();
}

void ActionMovieClip::advance(float time) {
    if (_animation == nullptr || frameCount() == 0) return;
    // An infinite or undefined time has no place to land in the cycle.
    if (!std::isfinite(time)) return;
    // The cycle is measured from the state after the first step: a swinging
    // clip set to an end frame while it runs backwards starts off its cycle
    // and never comes back to where it began.
    int anchorFrame = _frame;
    bool anchorReversed = _reversed;
    bool anchored = false;
    // Wide enough that the frames of one cycle add up exactly; the time left is
    // cut by whole cycles once a cycle has been measured, so a huge time costs
    // no more steps than a short one.
    double left = time;
    // What the steps used up of `total`: with a huge time, subtracting a frame
    // from `left` changes nothing, so whole cycles are cut from these two.
    double total = time;
    double consumed = 0;
    double cycle = 0;
    bool cycleSteady = _repeatedCount > 0 || _repeatDelay == 0;
    // The first step, two measured cycles and the remainder of a third, at
    // most 2n steps each.
    const int maxSteps = 6 * (frameCount() + 2) + 1;
    int idleSteps = 0;
    for (int steps = 0; steps < maxSteps; ++steps) {
        const double tt = frameTime();
        if (!(tt <= left)) break;  // also ends on a frame of undefined length
        left -= tt;
        consumed += tt;
        if (anchored) cycle += tt;
        nextFrame();
        if (tt <= 0) {
            // Every frame lasting 0 would never use the time up: one cycle is enough.
            if (++idleSteps > 2 * frameCount() + 2) break;
        } else {
            idleSteps = 0;
        }
        if (!anchored) {
            anchorFrame = _frame;
            anchorReversed = _reversed;
            anchored = true;
            continue;
        }
        if (_frame == anchorFrame && _reversed == anchorReversed) {
            // The first round has no repeat delay: only a later cycle measures them all.
            if (cycleSteady && cycle > 0) {
                double rest = std::fmod(total, cycle) - std::fmod(consumed, cycle);
                // A rounding below zero is a whole number of cycles, not one less a hair.
                if (rest < 0) rest = rest > -cycle * 1e-9 ? 0 : rest + cycle;
                left = total = rest;
                consumed = 0;
            }
            cycle = 0;
            cycleSteady = true;
        }
    }
    _frameElapsed = 0;
}

void ActionMovieClip::setPlaySettings(int start, int end, int times, int endAt,
                                      std::function<void()> completeCallback) {
    // Without frames there is nothing to play.
    if (_animation == nullptr) return;
    const int n = frameCount();
    _start = frameInRange(start);
    _end = end;
    // Any negative end means the last frame: one below -1 would never be reached.
    if (_end < 0 || _end > n - 1) _end = n - 1;
    _times = times;
    _endAt = endAt;
    if (_endAt == -1) _endAt = _end;
    _status = 0;
    _completeCallback = std::move(completeCallback);
    setFrame(start);
}

}  // namespace fairygui
