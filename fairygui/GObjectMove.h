// An object's move, inline for the passes that move many objects a frame
// (the tween pass): GObject::setPosition is moveTo, and the base class's
// display-node placement is placeDisplayObject. Include only where a pass
// moves objects in a loop.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"

namespace fairygui {

namespace move_detail {

// A move writes a point and the next step reads it back whole (the node's
// setter, the placement): written a field at a time, the wider read cannot
// take its data from the two pending stores and waits for them to reach the
// cache. One 8-byte store and one 8-byte load keep it forwarded.
inline void StoreVec2(cocos2d::Vec2& dst, float x, float y) {
    static_assert(sizeof(cocos2d::Vec2) == 8);
#if defined(__SSE2__)
    // Paired in a vector register: a compiler building the pair in a general
    // register may spill the halves to the stack and read them back whole,
    // the same stall again.
    _mm_storel_pi(reinterpret_cast<__m64*>(static_cast<void*>(&dst)), _mm_unpacklo_ps(_mm_set_ss(x), _mm_set_ss(y)));
#else
    const uint64_t bits = static_cast<uint64_t>(std::bit_cast<uint32_t>(x)) |
                          (static_cast<uint64_t>(std::bit_cast<uint32_t>(y)) << 32);
    std::memcpy(static_cast<void*>(&dst), &bits, sizeof(bits));
#endif
}

inline cocos2d::Vec2 LoadVec2(const cocos2d::Vec2& src) {
#if defined(__SSE2__)
    const __m128 v = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(static_cast<const void*>(&src))));
    return {_mm_cvtss_f32(v), _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))};
#else
    uint64_t bits;
    std::memcpy(&bits, &src, sizeof(bits));
    return {std::bit_cast<float>(static_cast<uint32_t>(bits)), std::bit_cast<float>(static_cast<uint32_t>(bits >> 32))};
#endif
}

}  // namespace move_detail

[[gnu::always_inline]] inline void GObject::placeDisplayObject() {
    if (_displayObject == nullptr) return;
    const cocos2d::Vec2 pos = move_detail::LoadVec2(_position);
    placeDisplayObjectAt(pos.x, pos.y);
}

[[gnu::always_inline]] inline void GObject::placeDisplayObjectAt(float x, float y) {
    float px = x;
    float py = -y;
    if (!_pivotAsAnchor) {
        px += _size.width * _pivot.x;
        py -= _size.height * _pivot.y;
    }
    if (_alignToBL) {
        if (const cocos2d::Node* base = bottomLeftBase()) py += base->getContentSize().height;
    }
    if (_pixelSnapping) {
        // trunc, not an int cast: package positions can exceed the int range.
        px = std::trunc(px);
        py = std::trunc(py);
    }
    if (_plainMove) {
        // The halves go straight from their registers into the node.
        _displayObject->cocos2d::Node::storePosition(px, py);
    } else {
        cocos2d::Vec2 pt;
        move_detail::StoreVec2(pt, px, py);
        _displayObject->setPosition(pt);
    }
}

[[gnu::always_inline]] inline void GObject::moveTo(float xv, float yv) {
    if (_position.x == xv && _position.y == yv) return;
    // Most moved objects are not dragged, no group, without a position gear
    // and (tweened) often without a parent: one test for all four.
    const bool after = (s_draggingObject == this) | _isGroup | (_gears[1] != nullptr) | (_parent != nullptr);
    if (_plainMove & !after) {
        // The inline placement runs nothing of anyone else's and nothing
        // follows it: the position is not read back, so its halves are
        // stored as they are.
        _position.x = xv;
        _position.y = yv;
        placeDisplayObjectAt(xv, yv);
        return;
    }
    const float dx = xv - _position.x;
    const float dy = yv - _position.y;
    move_detail::StoreVec2(_position, xv, yv);
    if (_plainMove)
        placeDisplayObjectAt(xv, yv);
    else
        onPositionUpdated();
    // Asked again: an override of the placement may have changed any of them.
    // A list does not follow its items' moves (afterMove asks the same).
    if ((s_draggingObject == this) | _isGroup | (_gears[1] != nullptr) ||
        (_parent != nullptr && !_parent->isListContainer()))
        afterMove(dx, dy);
}

}  // namespace fairygui
