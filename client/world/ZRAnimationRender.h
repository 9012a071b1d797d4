#pragma once
// Plays one AnimationConfig record in time: steps the frame every interval,
// counts passes, holds on the stop frame, and fetches the frame's image from
// its package (again later when the image was not there yet).
#include <cstdint>

#include "res/AnimationConfig.h"

class ZRImage;
class ZRRes;
namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d

class ZRAnimationRender {
public:
    static constexpr int32_t kFallbackInterval = 60;

    ZRAnimationRender() = default;
    virtual ~ZRAnimationRender() = default;

    virtual void Reset();
    virtual void SetConfig(uint32_t time, const AnimationConfig* record, int32_t& offsetX, int32_t& offsetY,
                           bool force, int32_t base);
    virtual void Rewind(int32_t base, int32_t& offsetX, int32_t& offsetY);
    virtual void Update(uint32_t time, int32_t& offsetX, int32_t& offsetY, int32_t base);
    // Drawing: the offsets are the caller's storage of the current image's
    // draw offsets (written when a late image is fetched). The pooled-sprite
    // operations set the sprite's local z-order to z | the texture's sort key.
    virtual void DrawScaled(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half, int32_t shade,
                            float scale, int32_t& offsetX, int32_t& offsetY, int32_t z);
    virtual void Draw(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half, int32_t shade,
                      int32_t& offsetX, int32_t& offsetY, int32_t z);
    virtual void DrawConfigured(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, int32_t& offsetX,
                                int32_t& offsetY, int32_t z);
    virtual void DrawNewSprite(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, bool half, int32_t shade,
                               int32_t& offsetX, int32_t& offsetY);
    virtual void DrawNewSpriteBlended(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, int32_t& offsetX,
                                      int32_t& offsetY);

    void StartAt(int32_t start, int32_t& offsetX, int32_t& offsetY, int32_t base);
    void JumpToStop(int32_t& offsetX, int32_t& offsetY);
    int32_t ElapsedInAnimation(uint32_t time) const;
    void EnsureFrame(int32_t& offsetX, int32_t& offsetY);
    void CheckFrameTime();

    // Where images come from (default: the engine's resource service).
    static void SetResources(ZRRes* res);
    // Lets the next zero frame time show its message box again (tests).
    static void ResetFrameTimeWarning();

    uint8_t m_nPkgFlag = 0;
    const AnimationConfig* m_pConfig = nullptr;
    ZRImage* m_pImage = nullptr;
    uint32_t m_nLastTime = 0;
    int32_t m_nInterval = 0;
    int32_t m_nFirst = 0;
    int32_t m_nLast = 0;
    int32_t m_nCurrent = 0;
    int32_t m_nLoops = 0;
    int32_t m_nImageIndex = 0;

private:
    // The image to draw, or null (then a late image is asked for once more).
    ZRImage* DrawableImage(int32_t& offsetX, int32_t& offsetY);
    cocos2d::Sprite* PooledSprite(ZRImage* image, uint32_t time, int32_t z);
    // Asks the record's package for the image at m_nImageIndex.
    void LoadImage(int32_t& offsetX, int32_t& offsetY);
};
