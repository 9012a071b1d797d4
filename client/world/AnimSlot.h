#pragma once
// A small self-timed animated image: decorations over heads, map objects.
// It picks its frame from the time alone and draws into one of three places:
// a node of its own (own-sprite mode), the map layer's object row of its cell
// (map mode) or the map layer's overhead node.
#include <cstdint>
#include <string>

namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d
class ZRMap;
class ZRRes;

struct AnimSlot {
    int32_t x = 0;  // pixel offset, or the map cell in map mode
    int32_t y = 0;
    std::string package;
    int32_t start = 0;
    int32_t count = 1;
    int32_t frameTime = 90;
    bool screenBlend = false;
    bool ownSprite = false;
    bool mapMode = true;
    bool hidePrevious = true;
    bool centred = false;
    cocos2d::Node* targetNode = nullptr;
    std::string mapCondition;
    int32_t imageOffsetX = 0;
    int32_t imageOffsetY = 0;
    cocos2d::Sprite* sprite = nullptr;
    int32_t currentFrame = -1;
    int32_t startTime = -1;

    // An empty slot with the defaults.
    void Init();
    // The defaults again; the map condition stays and a remembered own sprite
    // is hidden when hide-previous is set.
    void Reset();
    // Hides the own sprite and frees both texts.
    void Release();

    // Where images and the current map come from (default: the engine's).
    static void SetServices(ZRRes* res, ZRMap* map);
};

// Draws the slot's frame for `time` at (x, y); false when nothing was drawn
// into an own node (condition not met, image missing, no target).
bool ApplyFrameTexture(AnimSlot& slot, uint32_t time, int32_t x, int32_t y);
