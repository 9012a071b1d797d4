/*
 * Gives a sprite its shader program, blending, opacity and colour, then passes it to Place, which
 * positions it and adds it to the parent. Two of the functions build the sprite from an image's
 * texture first; the others take one that is ready made. The registered player state is the only
 * thing remembered between calls, and it is asked at the moment of placement, so a later death
 * does not change sprites already placed. A null result means nothing was added.
 */
#include "res/ZRSpritePlacement.h"

#include <atomic>
#include <cmath>

#include "engine/CCBlendFunc.h"
#include "engine/CCSprite.h"
#include "engine/CCTypes.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"

namespace {

// Borrowed, not owned: whoever registers a state has to replace it with null before the object
// goes, because IsLocalPlayerDead calls through this pointer.
std::atomic<const ILocalPlayerState*> g_localPlayerState{nullptr};

constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;
constexpr uint32_t kGlOneMinusDstColor = 0x0307;
// Source x (1 - destination) + destination: black adds nothing and the sum cannot pass full
// brightness. 100 over 51 gives 100 x 204 / 255 + 51 = 131.
const cocos2d::BlendFunc kScreenBlend{kGlOneMinusDstColor, kGlOne};
const cocos2d::BlendFunc kAlphaBlend{kGlSrcAlpha, kGlOneMinusSrcAlpha};
const cocos2d::Color3B kWhite{255, 255, 255};

// The y axis points up, so the anchor (0, 1) makes (x, y) the top-left corner: an 8 x 8 sprite at
// (0, 8) covers y 0 to 8.
cocos2d::Sprite* Place(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite) {
    sprite->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    node->addChild(sprite);
    return sprite;
}

// The grey program while the player is dead; true when it was applied.
bool ApplyDeadRule(cocos2d::Sprite* sprite) {
    if (!IsLocalPlayerDead()) return false;
    sprite->setGLProgram(g_programGray);
    return true;
}

// The use time is stamped only when there is a texture to draw. The new sprite is autoreleased, so
// it has to reach a parent before the pool is emptied.
cocos2d::Sprite* SpriteFromImage(uint32_t time, ZRImage* image) {
    if (image == nullptr || image->m_texture == nullptr) return nullptr;
    image->m_lastUse = time;
    return cocos2d::Sprite::createWithTexture(image->m_texture);
}

}  // namespace

void SetLocalPlayerState(const ILocalPlayerState* state) { g_localPlayerState.store(state); }

bool IsLocalPlayerDead() {
    // Loaded once, so the null check and the call use the same pointer even if another thread sets
    // a new one in between.
    const ILocalPlayerState* state = g_localPlayerState.load();
    return state != nullptr && state->IsLocalPlayerDead();
}

// keepColour only skips the grey program; the colour becomes white either way. Without screen the
// sprite keeps the blending it came with, and its opacity is not touched.
cocos2d::Sprite* DrawSpriteIntoNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                    bool screen, bool keepColour) {
    if (node == nullptr || sprite == nullptr) return nullptr;
    if (!keepColour) ApplyDeadRule(sprite);
    if (screen) sprite->setBlendFunc(kScreenBlend);
    sprite->setColor(kWhite);
    return Place(node, x, y, sprite);
}

// Death outranks the tint. Blending, opacity and colour are set on each call, so earlier values on
// the sprite do not matter; its program stays unless death or tints 1 to 3 replace it.
cocos2d::Sprite* DrawTintedSpriteIntoNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                          int32_t tint, bool dim, bool screen) {
    if (node == nullptr || sprite == nullptr) return nullptr;
    // Remembers that a tint chose a colour, so the white further down does not wipe it out.
    bool coloured = false;
    if (!ApplyDeadRule(sprite)) {
        auto colour = [&](uint8_t r, uint8_t g, uint8_t b) {
            sprite->setColor(cocos2d::Color3B{r, g, b});
            coloured = true;
        };
        switch (tint) {
            case 1:
            case 2: sprite->setGLProgram(g_programGray); break;
            case 3: sprite->setGLProgram(g_programWhite); break;
            case 4: colour(255, 0, 0); break;
            case 5: colour(0, 255, 0); break;
            case 6: colour(0, 0, 255); break;
            case 7: colour(255, 255, 0); break;
            case 8: colour(255, 0, 200); break;
            case 13: colour(255, 0, 255); break;
            default: break;
        }
    }
    sprite->setBlendFunc(screen ? kScreenBlend : kAlphaBlend);
    // Screen blending ignores the source alpha, so opacity has to be multiplied into the colour to
    // show: dimmed, a channel of 120 counts as 120 x 150 / 255, about 71.
    sprite->setOpacityModifyRGB(screen);
    sprite->setOpacity(dim ? 150 : 255);
    if (!coloured) sprite->setColor(kWhite);
    return Place(node, x, y, sprite);
}

// The opacity argument counts only with alpha blending; with screen the sprite keeps its own.
cocos2d::Sprite* AddImageSpriteToNode(cocos2d::Node* node, int32_t x, int32_t y, cocos2d::Sprite* sprite,
                                      bool screen, float opacity) {
    if (node == nullptr || sprite == nullptr) return nullptr;
    ApplyDeadRule(sprite);
    if (screen) {
        sprite->setBlendFunc(kScreenBlend);
        sprite->setOpacityModifyRGB(true);
    } else {
        sprite->setBlendFunc(kAlphaBlend);
        sprite->setOpacityModifyRGB(false);
        // The low 8 bits of the whole part, as the drawing code has always done.
        const double scaled = static_cast<double>(opacity) * 255.0;
        // Converting a NaN, an infinity or a value beyond 64 bits to an integer is undefined, so
        // those become 0. Otherwise the fraction is cut off: 0.5 gives 127.5, then 127.
        const int64_t whole = std::isfinite(scaled) && std::fabs(scaled) < 1e18 ? static_cast<int64_t>(scaled) : 0;
        sprite->setOpacity(static_cast<uint8_t>(whole & 0xFF));
    }
    sprite->setColor(kWhite);
    return Place(node, x, y, sprite);
}

cocos2d::Sprite* AddTextureSpriteToNode(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y, ZRImage* image,
                                        bool alpha, float scale) {
    // Checked before the sprite is made, so a missing parent does not mark the image as used.
    if (node == nullptr) return nullptr;
    cocos2d::Sprite* sprite = SpriteFromImage(time, image);
    if (sprite == nullptr) return nullptr;
    if (alpha) {
        sprite->setOpacityModifyRGB(false);
        sprite->setBlendFunc(kAlphaBlend);
    }
    sprite->setScale(scale, scale);
    sprite->setColor(kWhite);
    return Place(node, x, y, sprite);
}

// Grey whether or not the player is dead.
cocos2d::Sprite* AddGreyTextureSpriteToNode(uint32_t time, cocos2d::Node* node, int32_t x, int32_t y,
                                            ZRImage* image, bool alpha) {
    if (node == nullptr) return nullptr;
    cocos2d::Sprite* sprite = SpriteFromImage(time, image);
    if (sprite == nullptr) return nullptr;
    if (alpha) {
        sprite->setOpacityModifyRGB(false);
        sprite->setBlendFunc(kAlphaBlend);
    }
    sprite->setGLProgram(g_programGray);
    sprite->setColor(kWhite);
    return Place(node, x, y, sprite);
}

void CentreNodeAt(cocos2d::Node* node, float x, float y) {
    if (node == nullptr) return;
    const cocos2d::Size& size = node->getContentSize();
    // With a top-left anchor and y pointing up, the corner lies half a width left of and half a
    // height above the centre: 30 x 20 around (100, 50) goes to (85, 60).
    node->setPosition(cocos2d::Vec2(std::round(x - size.width * 0.5f), std::round(size.height * 0.5f + y)));
}
