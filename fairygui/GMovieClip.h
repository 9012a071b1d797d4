// A UI object playing a movie-clip resource of a package on a pooled sprite.
#pragma once

#include <functional>

#include "engine/CCTypes.h"
#include "fairygui/GObject.h"

namespace fairygui {

class ActionMovieClip;
class FUISprite;

class GMovieClip : public GObject {
public:
    static GMovieClip* create();

    GMovieClip();
    ~GMovieClip() override;

    cocos2d::Color3B getColor() const;
    void setColor(const cocos2d::Color3B& value);
    int getFlip() const;
    void setFlip(int value);

    // Reports the wanted state, not whether the action runs: a new clip answers true before it has
    // an animation.
    bool isPlaying() const { return _playing; }
    void setPlaying(bool value);
    int getFrame() const;
    void setFrame(int value);
    float getTimeScale() const;
    void setTimeScale(float value);
    void advance(float time);
    void setPlaySettings(int start = 0, int end = -1, int times = 0, int endAt = -1,
                         std::function<void()> completeCallback = nullptr);

    // Borrowed pointers, null on a clip that has not been through init; a caller that keeps one
    // must retain it.
    FUISprite* getContent() const { return _content; }
    ActionMovieClip* getPlayAction() const { return _playAction; }

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void constructFromResource() override;
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void handleInit() override;
    void onGrayedUpdated() override;

private:
    // One reference held here, apart from the one held through _displayObject, which points to the
    // same sprite.
    FUISprite* _content = nullptr;
    // Held across stops, so setPlaying can run the same action again.
    ActionMovieClip* _playAction = nullptr;
    bool _playing = true;
};

}  // namespace fairygui
