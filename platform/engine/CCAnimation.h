// Frame animations: sprite frames with delays counted in units of the
// animation's delay per unit, and the named animations of the cache.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"
#include "engine/CCValue.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);
    AnimationFrame() = default;
    ~AnimationFrame() override;
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    // Handed to listeners when the frame shows (kept, never read here).
    const ValueMap& getUserInfo() const { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }
    AnimationFrame* clone() const;

private:
    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0;
    ValueMap _userInfo;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);
    // Each sprite frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);
    Animation() = default;
    ~Animation() override;

    bool init();
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0.0f, unsigned int loops = 1);
    // Takes a reference to each frame; the total delay follows the units.
    bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                 unsigned int loops = 1);
    // One more frame of one unit.
    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const std::vector<AnimationFrame*>& frames);
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    // A new animation over clones of the frames.
    Animation* clone() const;

private:
    void clearFrames();

    std::vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    float _totalDelayUnits = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Named animations (a sprite shows frame n of an animation by name); filled
// in code or from animation plists whose frames name sprite frames of the
// sprite-frame cache.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    AnimationCache() = default;
    ~AnimationCache() override;
    bool init() { return true; }
    // Retained under the name (replacing one of that name); null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // Null when none has the name.
    Animation* getAnimation(const std::string& name) const;
    // The "animations" of a loaded plist (format 1: frame names and a delay;
    // format 2: frames with delay units, loops and restore flag); the sheets
    // a format-2 file lists are loaded first from the plist's folder.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);
    // Loads the plist (a missing or broken file adds nothing).
    void addAnimationsWithFile(const std::string& plist);

private:
    std::map<std::string, Animation*> _animations;
};

}  // namespace cocos2d
