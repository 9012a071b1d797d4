#pragma once

#include <cstdint>

namespace fairygui {

// Left, top, right, bottom (the package data stores top, bottom, left, right).
struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Which children draw on top.
enum class ChildrenRenderOrder : int32_t {
    ASCENT = 0,   // later children on top
    DESCENT = 1,  // earlier children on top
    ARCH = 2,     // up to the apex ascending, the rest descending
};

// Overflow of a component's content.
enum class OverflowType : uint8_t {
    VISIBLE = 0,
    HIDDEN = 1,  // clipped to the area inside the margins
    SCROLL = 2,
};

}  // namespace fairygui
