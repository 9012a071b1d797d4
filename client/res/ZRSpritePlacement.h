#pragma once
// Putting one image sprite into a parent node with the client's drawing
// conventions: top-left anchor, whole-pixel positions, white unless tinted,
// alpha or "screen" blending, and the world turned grey while the player's
// own character is dead.
#include <cstdint>

namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d
class ZRImage;

// What placement needs to know of the player's own character. The map service
// fills it in when the player exists; null means no player.
class ILocalPlayerState {
public:
    virtual ~ILocalPlayerState() = default;
    virtual bool IsLocalPlayerDead() const = 0;
};
void SetLocalPlayerState(const ILocalPlayerState* state);
// True when a player exists and is dead.
bool IsLocalPlayerDead();

cocos2d::Sprite* DrawSpriteIntoNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                    bool screen, bool keepColour);
// tint: 1, 2 grey; 3 white; 4 red, 5 green, 6 blue, 7 yellow, 8 pink-red, 13 magenta.
cocos2d::Sprite* DrawTintedSpriteIntoNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                          int32_t tint, bool dim, bool screen);
cocos2d::Sprite* AddImageSpriteToNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                      bool screen, float opacity);
cocos2d::Sprite* AddTextureSpriteToNode(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, ZRImage* image,
                                        bool alpha, float scale);
cocos2d::Sprite* AddGreyTextureSpriteToNode(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y,
                                            ZRImage* image, bool alpha);

// Centres a node anchored at its top-left corner on (x, y) in whole points:
// position (round(x - width / 2), round(height / 2 + y)).
void CentreNodeAt(cocos2d::Node* node, float x, float y);
