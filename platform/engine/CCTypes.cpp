/*
 * Converts between the three colour types and defines their named constants. Everything going from
 * float to byte passes through toByte, so rounding and clamping are decided in one place; the way
 * back divides by 255. A byte turned to float and back comes out unchanged, because the rounding
 * absorbs the small error of the division.
 */
#include "engine/CCTypes.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace cocos2d {
namespace {
// Clamping comes before the rounding, so lround only gets values between 0 and 1. Halves round up:
// 0.5 gives 127.5, stored as 128.
uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;  // NaN too
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}
}  // namespace

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)) {}
Color4B::Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
Color4B::Color4B(const Color4F& c) {
    // One store of the four bytes: a caller reading the colour back whole
    // would otherwise wait for four byte stores.
    if constexpr (std::endian::native == std::endian::little) {
        // Red takes the lowest byte, which little-endian memory stores first, matching the member
        // order r, g, b, a. Opaque red gives 0xFF0000FF, laid out as FF 00 00 FF.
        const uint32_t bits = static_cast<uint32_t>(toByte(c.r)) | static_cast<uint32_t>(toByte(c.g)) << 8 |
                              static_cast<uint32_t>(toByte(c.b)) << 16 | static_cast<uint32_t>(toByte(c.a)) << 24;
        static_assert(sizeof(Color4B) == sizeof(bits));
        std::memcpy(static_cast<void*>(this), &bits, sizeof(bits));
    } else {
        r = toByte(c.r);
        g = toByte(c.g);
        b = toByte(c.b);
        a = toByte(c.a);
    }
}
// The given alpha is stored as it is, without scaling or clamping.
Color4F::Color4F(const Color3B& c, float aa) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(aa) {}
Color4F::Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.f, 1.f, 1.f, 1.f);
const Color4F Color4F::YELLOW(1.f, 1.f, 0.f, 1.f);
const Color4F Color4F::BLUE(0.f, 0.f, 1.f, 1.f);
const Color4F Color4F::GREEN(0.f, 1.f, 0.f, 1.f);
const Color4F Color4F::RED(1.f, 0.f, 0.f, 1.f);
const Color4F Color4F::MAGENTA(1.f, 0.f, 1.f, 1.f);
const Color4F Color4F::BLACK(0.f, 0.f, 0.f, 1.f);
// Written as 127 / 255 so that it converts to the same bytes as Color4B::ORANGE.
const Color4F Color4F::ORANGE(1.f, 127.f / 255.f, 0.f, 1.f);
const Color4F Color4F::GRAY(166.f / 255.f, 166.f / 255.f, 166.f / 255.f, 1.f);

}  // namespace cocos2d
