#pragma once
// The player of an effect shown on an actor (its attached effects): the
// "event" stage of an effect definition at a level, drawn every frame at the
// actor's point in the layer its record names.
#include <cstdint>

#include "world/ZRAnimationRender.h"

class ZREffect;
namespace cocos2d {
class Node;
}

class ActorEffectRender : public ZRAnimationRender {
public:
    // Draw orders of the record's layers 0, 1 and 2 (and any other).
    static constexpr int32_t kLayer0Z = 26214400;
    static constexpr int32_t kLayer1Z = 4194304;
    static constexpr int32_t kOtherZ = 2097152;

    // Takes the "event" stage of `effectId` at `level`; false (nothing set)
    // when the effect, the stage or the animation is missing, or the
    // animation carries a condition.
    bool Start(uint32_t time, int32_t effectId, int32_t level);
    bool Start(uint32_t time, int32_t effectId, int32_t level, ZREffect* effects);
    // Advances with base k x frames per direction and draws into `second`
    // for layer 2, else into `node`.
    void UpdateAndDraw(uint32_t time, cocos2d::Node* node, cocos2d::Node* second, int32_t x, int32_t y, int32_t k);

    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    int32_t m_nEffect = 0;
    int32_t m_nLayer = 2;
    int32_t m_nFramesPerDir = 0;
};
