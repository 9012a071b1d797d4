// Frame animations: sprite frames with delays counted in units of the
// animation's delay per unit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    AnimationFrame* clone() const;

private:
    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0;
};

class Animation : public Ref {
public:
    static Animation* create();
    ~Animation() override;

    // Takes a reference to each frame; the total delay follows the units.
    bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                 unsigned int loops = 1);
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    // A new animation over clones of the frames.
    Animation* clone() const;

private:
    void clearFrames();

    std::vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned int _loops = 1;
};

// ---- named animations (the least the sprites need: a sprite shows frame n
// of an animation by name) ----
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    ~AnimationCache() override;
    // Retained under the name (replacing one of that name); null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // Null when none has the name.
    Animation* getAnimation(const std::string& name) const;

private:
    std::map<std::string, Animation*> _animations;
};

}  // namespace cocos2d
