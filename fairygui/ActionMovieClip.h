// Steps a sprite through the frames of an animation: time scale, swing
// (ping-pong), a repeat delay on frame 0 from the second round, and play
// settings (start, end, rounds, the frame to stop on, a completion call).
// It never finishes by itself.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/CCAction.h"

namespace cocos2d {
class Animation;
}

namespace fairygui {

class ActionMovieClip : public cocos2d::Action {
public:
    static ActionMovieClip* create(cocos2d::Animation* animation, float repeatDelay = 0, bool swing = false);

    ActionMovieClip();
    ~ActionMovieClip() override;

    ActionMovieClip* clone() const override;
    // There is no reverse of a clip.
    ActionMovieClip* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void startWithTarget(cocos2d::Node* target) override;
    void step(float dt) override;
    void update(float) override {}

    void setAnimation(cocos2d::Animation* animation, float repeatDelay = 0, bool swing = false);
    cocos2d::Animation* getAnimation() const { return _animation; }
    int getFrame() const { return _frame; }
    void setFrame(int value);
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float value) { _timeScale = value; }
    // Moves on by `time` seconds without drawing; whole cycles are skipped.
    void advance(float time);
    void setPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1,
                         std::function<void()> completeCallback = nullptr);

    int getStatus() const { return _status; }
    // The last play settings (repeat count 0 = forever) and their completion call.
    int getPlayStart() const { return _start; }
    int getPlayEnd() const { return _end; }
    int getPlayTimes() const { return _times; }
    int getPlayEndAt() const { return _endAt; }
    const std::function<void()>& getCompleteCallback() const { return _completeCallback; }
    int getRepeatedCount() const { return _repeatedCount; }
    bool isReversed() const { return _reversed; }
    int getDisplayedFrame() const { return _displayFrame; }

private:
    int frameCount() const;
    // The frame limited to the animation's frames (0 without frames).
    int frameInRange(int frame) const;
    // Seconds the current frame lasts (repeat delay on frame 0 after round 1).
    float frameTime() const;
    // One frame on; play settings are not applied.
    void nextFrame();
    void countRound();
    void drawFrame();

    cocos2d::Animation* _animation = nullptr;
    int32_t _frame = 0;
    float _frameElapsed = 0;
    int32_t _repeatedCount = 0;
    bool _reversed = false;
    float _timeScale = 1;
    float _repeatDelay = 0;
    bool _swing = false;
    std::function<void()> _completeCallback;
    int32_t _displayFrame = -1;
    int32_t _start = 0;
    int32_t _end = 0;
    int32_t _times = 0;
    int32_t _endAt = 0;
    int32_t _status = 0;
};

}  // namespace fairygui
