// The value record of a text style, shared by every text-showing class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCTypes.h"

namespace fairygui {

class TextFormat {
public:
    // Bits of `effects`.
    static constexpr int32_t OUTLINE = 1;
    static constexpr int32_t SHADOW = 2;

    TextFormat() = default;
    // Copies keep their own colour-cycle position; an empty colour list in
    // the source leaves the target's list.
    TextFormat(const TextFormat& other);
    TextFormat& operator=(const TextFormat& other);
    ~TextFormat() = default;

    void enableEffect(int32_t effectFlag) { effects |= effectFlag; }
    void disableEffect(int32_t effectFlag) { effects &= ~effectFlag; }
    bool hasEffect(int32_t effectFlag) const { return (effects & effectFlag) != 0; }

    std::string fontName;
    float fontSize = 12.f;
    cocos2d::Color3B color = cocos2d::Color3B::BLACK;
    cocos2d::Color3B bgColor = cocos2d::Color3B::WHITE;
    std::vector<cocos2d::Color4B> autoColors;
    int32_t autoColorIndex = 0;
    uint32_t autoColorTime = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int32_t lineSpacing = 3;
    int32_t letterSpacing = 0;
    int32_t align = 0;          // 0 left, 1 centre, 2 right
    int32_t verticalAlign = 0;  // 0 top, 1 middle, 2 bottom
    int32_t effects = 0;
    cocos2d::Color3B outlineColor = cocos2d::Color3B::BLACK;
    int32_t outlineSize = 1;
    cocos2d::Color3B shadowColor = cocos2d::Color3B::BLACK;
    cocos2d::Size shadowOffset;  // y already negated for the engine
    int32_t shadowBlur = 0;
    cocos2d::Color3B glowColor = cocos2d::Color3B::BLACK;
    bool colorSet = false;
    bool bgColorSet = false;

private:
    void copyFrom(const TextFormat& other);
};

}  // namespace fairygui
