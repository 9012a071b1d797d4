#pragma once
// The game's colour rules: the 256-colour palette, colour names ("clred") and
// hex texts, turned into the engine's colour types. Constructing the parser
// installs it as the UI toolkit's colour-text and autocolor-list hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRObject.h"
#include "engine/CCTypes.h"

// 0xAARRGGBB, alpha 255 everywhere.
extern const uint32_t ZRColorPalette[256];

// The toolkit's two colour hooks; the toolkit reads them for every colour text of
// a package, a rich text or a script, and for every "autocolor" attribute.
using ZRColorTextHook = cocos2d::Color4B (*)(const char* text);
using ZRAutoColorListHook = int (*)(std::vector<cocos2d::Color4B>& out, const char* text);
extern ZRColorTextHook g_pfnColorTextHook;
extern ZRAutoColorListHook g_pfnAutoColorListHook;

class ZRColor : public ZRObject {
public:
    // Installs the two hooks (left in place by the destructor).
    ZRColor();
    ~ZRColor() override = default;

    static cocos2d::Color4B ParseColorText(const char* text);
    static int ParsePaletteList(std::vector<cocos2d::Color4B>& out, const char* text);
    static cocos2d::Color4B PaletteToColor4B(uint32_t index);
    static cocos2d::Color3B PaletteToColor3B(uint32_t index);
    static cocos2d::Color4F PaletteToColor4F(uint32_t index);
    static std::string PaletteToHex(uint32_t index);
    static cocos2d::Color3B HexToColor3B(const std::string& text);
    static uint8_t PaletteIndexFromText(const std::string& text);
};
