#pragma once
// Source and destination factors of the blend equation, as GL enum values.
#include <cstdint>

namespace cocos2d {

struct BlendFunc {
    uint32_t src;
    uint32_t dst;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // ONE, ZERO: the fragment replaces what is there (blending off).
    static const BlendFunc DISABLE;
    // ONE, ONE_MINUS_SRC_ALPHA.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA: the default of non-premultiplied textures.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // SRC_ALPHA, ONE.
    static const BlendFunc ADDITIVE;
};

}  // namespace cocos2d
