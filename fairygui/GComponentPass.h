// A component's child move inline, for the passes that move many children a
// frame (a virtual list's refill moves each reused item once): the plain case
// of setChildIndexInPass in a few tests, the shift of the children between
// the two places without a library call. Include only where such a pass runs.
#pragma once

#include "engine/CCNode.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/GObjectMove.h"

namespace fairygui {

namespace pass_detail {

struct PointerPair {
    GObject* p[2];
};
static_assert(sizeof(PointerPair) == 2 * sizeof(GObject*));

// N pointers (1, 2, 4, 8 or 16) from `from` to `to`, every one read before
// any is written; each pair is named, so that it stays in a register.
template <int N>
[[gnu::always_inline]] inline void ShiftBlock(GObject** to, GObject* const* from) {
    using P = PointerPair;
    if constexpr (N == 1) {
        *to = *from;
    } else if constexpr (N == 2) {
        P a;
        __builtin_memcpy(&a, from, sizeof a);
        __builtin_memcpy(to, &a, sizeof a);
    } else if constexpr (N == 4) {
        P a, b;
        __builtin_memcpy(&a, from, sizeof a);
        __builtin_memcpy(&b, from + 2, sizeof b);
        __builtin_memcpy(to, &a, sizeof a);
        __builtin_memcpy(to + 2, &b, sizeof b);
    } else if constexpr (N == 8) {
        P a, b, c, d;
        __builtin_memcpy(&a, from, sizeof a);
        __builtin_memcpy(&b, from + 2, sizeof b);
        __builtin_memcpy(&c, from + 4, sizeof c);
        __builtin_memcpy(&d, from + 6, sizeof d);
        __builtin_memcpy(to, &a, sizeof a);
        __builtin_memcpy(to + 2, &b, sizeof b);
        __builtin_memcpy(to + 4, &c, sizeof c);
        __builtin_memcpy(to + 6, &d, sizeof d);
    } else {
        static_assert(N == 16);
        P a, b, c, d, e, f, g, h;
        __builtin_memcpy(&a, from, sizeof a);
        __builtin_memcpy(&b, from + 2, sizeof b);
        __builtin_memcpy(&c, from + 4, sizeof c);
        __builtin_memcpy(&d, from + 6, sizeof d);
        __builtin_memcpy(&e, from + 8, sizeof e);
        __builtin_memcpy(&f, from + 10, sizeof f);
        __builtin_memcpy(&g, from + 12, sizeof g);
        __builtin_memcpy(&h, from + 14, sizeof h);
        __builtin_memcpy(to, &a, sizeof a);
        __builtin_memcpy(to + 2, &b, sizeof b);
        __builtin_memcpy(to + 4, &c, sizeof c);
        __builtin_memcpy(to + 6, &d, sizeof d);
        __builtin_memcpy(to + 8, &e, sizeof e);
        __builtin_memcpy(to + 10, &f, sizeof f);
        __builtin_memcpy(to + 12, &g, sizeof g);
        __builtin_memcpy(to + 14, &h, sizeof h);
    }
}

// memmove of n pointers, inline: a refill moves items one place at a time
// over a view's worth of children, too few for the library call to pay.
// Sixteen pointers per step down to fewer than 32, then a block each of
// sixteen, eight, four, two and one as n's low bits ask (no loop for a
// view's worth); each block reads all of its pointers before it writes any.
// Upwards (to < from) the blocks go from the front, downwards from the back,
// so the ranges may overlap by any amount. n >= 0.
[[gnu::always_inline]]
#if defined(__clang__)
__attribute__((no_builtin("memmove")))
#endif
inline void ShiftPointers(GObject** to, GObject* const* from, int n) {
    if (to < from) {
        for (; n >= 32; n -= 16, to += 16, from += 16) ShiftBlock<16>(to, from);
        if (n & 16) {
            ShiftBlock<16>(to, from);
            to += 16;
            from += 16;
        }
        if (n & 8) {
            ShiftBlock<8>(to, from);
            to += 8;
            from += 8;
        }
        if (n & 4) {
            ShiftBlock<4>(to, from);
            to += 4;
            from += 4;
        }
        if (n & 2) {
            ShiftBlock<2>(to, from);
            to += 2;
            from += 2;
        }
        if (n & 1) ShiftBlock<1>(to, from);
    } else {
        for (; n >= 32; n -= 16) ShiftBlock<16>(to + n - 16, from + n - 16);
        if (n & 16) {
            n -= 16;
            ShiftBlock<16>(to + n, from + n);
        }
        if (n & 8) {
            n -= 8;
            ShiftBlock<8>(to + n, from + n);
        }
        if (n & 4) {
            n -= 4;
            ShiftBlock<4>(to + n, from + n);
        }
        if (n & 2) {
            n -= 2;
            ShiftBlock<2>(to + n, from + n);
        }
        if (n & 1) ShiftBlock<1>(to, from);
    }
}

// Moves the child at oldIndex to index (oldIndex < index: the ones between
// shift down one place; otherwise up), no reallocation.
[[gnu::always_inline]] inline void RotateChild(std::vector<GObject*>& children, GObject* child, int oldIndex,
                                               int index) {
    GObject** data = children.data();
    if (oldIndex < index)
        ShiftPointers(data + oldIndex, data + oldIndex + 1, index - oldIndex);
    else
        ShiftPointers(data + index + 1, data + index, oldIndex - index);
    data[index] = child;
}

}  // namespace pass_detail

[[gnu::always_inline]] inline bool GComponent::plainMoveAllowed(const GObject* child,
                                                                const GObject* atOldPlace) const {
    if ((_sortingChildCount != 0) | (child->_sortingOrder != 0) | (_childrenRenderOrder == ChildrenRenderOrder::ARCH))
        return false;
    // The node's parent being the container (so the container is not null).
    if (atOldPlace != child || child->_displayObject == nullptr) return false;
    const cocos2d::Node* parent = child->_displayObject->getParent();
    return parent != nullptr && parent == _container;
}

[[gnu::always_inline]] inline void GComponent::afterPlainMove() {
    childHitsStale();
    if (_scrollPane != nullptr || _trackBounds) {
        _boundsChanged = true;
        if (!_boundsSettledByPass) scheduleDeferred(0);
    }
}

// setChildIndexInPass(child, index, oldIndex) where it needs no more than the
// move itself: the child sits at oldIndex, neither it nor any other child has
// a sorting order, the new place is a child's place, the child's node is in
// the container, the order is not the arch, and a DeferredChildOrder scope of
// ours is open (the places between then lie within the deferred span, or are
// added to the deferred orders as the general path does). Then the general
// path would shift the children, mark the hit test stale and raise the bounds
// flag, all it does here. Otherwise nothing happens and the answer is false.
[[gnu::always_inline]] inline bool GComponent::moveChildInPass(GObject* child, int oldIndex, int index) {
    const int count = static_cast<int>(_children.size());
    if (static_cast<unsigned>(oldIndex) >= static_cast<unsigned>(count) ||
        static_cast<unsigned>(index) >= static_cast<unsigned>(count))
        return false;
    const int lo = oldIndex < index ? oldIndex : index;
    const int hi = oldIndex < index ? index : oldIndex;
    if (!plainMoveAllowed(child, _children.peek(static_cast<size_t>(oldIndex)))) return false;
    if (oldIndex == index) [[unlikely]] {
        ++_childrenSerial;  // counted as a move all the same (see childrenSerial)
        return true;
    }
    if (((lo < _deferredSpanLo) | (hi > _deferredSpanHi)) && !deferChildOrder(lo, hi)) return false;
    pass_detail::RotateChild(_children.settled(), child, oldIndex, index);
    afterPlainMove();
    return true;
}

// The same for the move of the first child to the end, the one a refill
// scrolled down makes for every item: while the ring may turn, the tests
// need no places but the two ends.
[[gnu::always_inline]] inline bool GComponent::moveFirstChildToEndInPass(GObject* child) {
    const size_t count = _children.size();
    if (count < 2 || !_children.turnable()) [[unlikely]]
        return moveChildInPass(child, 0, static_cast<int>(count) - 1);
    if (!plainMoveAllowed(child, _children.peekFront())) return false;
    const int last = static_cast<int>(count) - 1;
    if (((0 < _deferredSpanLo) | (last > _deferredSpanHi)) && !deferChildOrder(0, last)) return false;
    _children.turnFrontToBack(count);
    afterPlainMove();
    return true;
}

// child->moveTo(x, y), for a component that is a list container (the caller
// asked isListContainer): a plain move (not dragged, no group, no position
// gear) of a child of ours stores the position and places the node, and a
// list does not follow its items' moves, so nothing runs after; any other
// goes through moveTo.
[[gnu::always_inline]] inline bool GComponent::moveListChild(GObject* child, float x, float y) {
    if (child->_position.x == x && child->_position.y == y) return false;
    const bool plain = child->_plainMove & !((GObject::s_draggingObject == child) | child->_isGroup |
                                             (child->_gears[1] != nullptr));
    if (plain && child->_parent == this) {
        // The node first: the placement reads the flags just tested, which
        // the paired store below (it may alias anything) would make the
        // compiler read again.
        child->placeDisplayObjectAt(x, y);
        move_detail::StoreVec2(child->_position, x, y);
        return false;
    }
    child->moveTo(x, y);
    return true;
}

}  // namespace fairygui
