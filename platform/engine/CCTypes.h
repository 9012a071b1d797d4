/*
 * Plain value types that hold colours in byte or float form. Each conversion is explicit, so a
 * change of precision or a loss of alpha shows at the place it happens. Equality compares every
 * component exactly, alpha included where the type has it.
 */
#pragma once
// Colours: 8-bit RGB, 8-bit RGBA and float RGBA, with conversions.
// Float to byte rounds to nearest and clamps to [0, 255].
#include <cstdint>

namespace cocos2d {

// Declared early because the constructors of Color3B take references to both.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    explicit Color3B(const Color4B& c);  // alpha dropped
    explicit Color3B(const Color4F& c);

    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4B {
    // A default colour is fully transparent, unlike BLACK, whose alpha is 255.
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    explicit Color4B(const Color3B& c, uint8_t aa = 255);
    explicit Color4B(const Color4F& c);

    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    explicit Color4F(const Color3B& c, float aa = 1.f);
    explicit Color4F(const Color4B& c);

    // Floats are compared without tolerance, and a colour holding NaN is not equal even to itself.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

}  // namespace cocos2d
