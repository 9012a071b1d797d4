// A UI object showing one image of a package: tint, flips, the image's
// nine-grid or tiling, and an optional bar or radial fill.
#pragma once

#include "engine/CCTypes.h"
#include "fairygui/GObject.h"

namespace fairygui {

class FUISprite;

// Shared by images and movie clips.
enum FlipMode : int { FLIP_NONE = 0, FLIP_HORIZONTAL = 1, FLIP_VERTICAL = 2, FLIP_BOTH = 3 };

class GImage : public GObject {
public:
    static GImage* create();

    GImage();
    ~GImage() override;

    cocos2d::Color3B getColor() const;
    void setColor(const cocos2d::Color3B& value);
    int getFlip() const;
    void setFlip(int value);

    int getFillMethod() const;
    void setFillMethod(int value);
    int getFillOrigin() const;
    void setFillOrigin(int value);
    bool isFillClockwise() const;
    void setFillClockwise(bool value);
    float getFillAmount() const;
    void setFillAmount(float value);

    FUISprite* getContent() const { return _content; }

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void constructFromResource() override;
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void handleInit() override;
    void onGrayedUpdated() override;

private:
    FUISprite* _content = nullptr;
};

// Flip helpers shared with movie clips.
int getSpriteFlip(const FUISprite* sprite);
void setSpriteFlip(FUISprite* sprite, int value);
// 0xRRGGBB from a colour and back.
int colorToInt(const cocos2d::Color3B& c);
cocos2d::Color3B intToColor(int value);

}  // namespace fairygui
