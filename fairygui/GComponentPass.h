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

// memmove of n pointers, inline: a refill moves items one place at a time
// over a view's worth of children, too few for the library call to pay.
// Eight pointers per step, all read before any is written; the stores trail
// the loads (downwards they lead them), so the ranges may overlap by any
// amount.
[[gnu::always_inline]]
#if defined(__clang__)
__attribute__((no_builtin("memmove")))
#endif
inline void ShiftPointers(GObject** to, GObject* const* from, int n) {
    struct Pair {
        GObject* p[2];
    };
    static_assert(sizeof(Pair) == 2 * sizeof(GObject*));
    if (to < from) {
        int i = 0;
        for (; i + 8 <= n; i += 8) {  // all four pairs read before any is written
            Pair a, b, c, d;
            __builtin_memcpy(&a, from + i, sizeof a);
            __builtin_memcpy(&b, from + i + 2, sizeof b);
            __builtin_memcpy(&c, from + i + 4, sizeof c);
            __builtin_memcpy(&d, from + i + 6, sizeof d);
            __builtin_memcpy(to + i, &a, sizeof a);
            __builtin_memcpy(to + i + 2, &b, sizeof b);
            __builtin_memcpy(to + i + 4, &c, sizeof c);
            __builtin_memcpy(to + i + 6, &d, sizeof d);
        }
        if (i + 4 <= n) {
            Pair a, b;
            __builtin_memcpy(&a, from + i, sizeof a);
            __builtin_memcpy(&b, from + i + 2, sizeof b);
            __builtin_memcpy(to + i, &a, sizeof a);
            __builtin_memcpy(to + i + 2, &b, sizeof b);
            i += 4;
        }
        if (i + 2 <= n) {
            Pair pair;
            __builtin_memcpy(&pair, from + i, sizeof pair);
            __builtin_memcpy(to + i, &pair, sizeof pair);
            i += 2;
        }
        if (i < n) to[i] = from[i];
    } else {
        int i = n;
        for (; i >= 8; i -= 8) {
            Pair a, b, c, d;
            __builtin_memcpy(&a, from + i - 2, sizeof a);
            __builtin_memcpy(&b, from + i - 4, sizeof b);
            __builtin_memcpy(&c, from + i - 6, sizeof c);
            __builtin_memcpy(&d, from + i - 8, sizeof d);
            __builtin_memcpy(to + i - 2, &a, sizeof a);
            __builtin_memcpy(to + i - 4, &b, sizeof b);
            __builtin_memcpy(to + i - 6, &c, sizeof c);
            __builtin_memcpy(to + i - 8, &d, sizeof d);
        }
        if (i >= 4) {
            Pair a, b;
            __builtin_memcpy(&a, from + i - 2, sizeof a);
            __builtin_memcpy(&b, from + i - 4, sizeof b);
            __builtin_memcpy(to + i - 2, &a, sizeof a);
            __builtin_memcpy(to + i - 4, &b, sizeof b);
            i -= 4;
        }
        if (i >= 2) {
            Pair pair;
            __builtin_memcpy(&pair, from + i - 2, sizeof pair);
            __builtin_memcpy(to + i - 2, &pair, sizeof pair);
            i -= 2;
        }
        if (i == 1) to[0] = from[0];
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
    if ((_sortingChildCount != 0) | (child->_sortingOrder != 0) | (_childrenRenderOrder == ChildrenRenderOrder::ARCH))
        return false;
    // The node's parent being the container (so the container is not null).
    if (_children[static_cast<size_t>(oldIndex)] != child || child->_displayObject == nullptr)
        return false;
    const cocos2d::Node* parent = child->_displayObject->getParent();
    if (parent == nullptr || parent != _container) return false;
    if (oldIndex == index) return true;
    if (((lo < _deferredSpanLo) | (hi > _deferredSpanHi)) && !deferChildOrder(lo, hi)) return false;
    pass_detail::RotateChild(_children, child, oldIndex, index);
    childHitsStale();
    if (_scrollPane != nullptr || _trackBounds) {
        _boundsChanged = true;
        if (!_boundsSettledByPass) scheduleDeferred(0);
    }
    return true;
}

// child->moveTo(x, y), for a component that is a list container (the caller
// asked isListContainer): a plain move (not dragged, no group, no position
// gear) of a child of ours stores the position and places the node, and a
// list does not follow its items' moves, so nothing runs after; any other
// goes through moveTo.
[[gnu::always_inline]] inline void GComponent::moveListChild(GObject* child, float x, float y) {
    if (child->_position.x == x && child->_position.y == y) return;
    const bool plain = child->_plainMove & !((GObject::s_draggingObject == child) | child->_isGroup |
                                             (child->_gears[1] != nullptr));
    if (plain && child->_parent == this) {
        move_detail::StoreVec2(child->_position, x, y);
        child->placeDisplayObjectAt(x, y);
        return;
    }
    child->moveTo(x, y);
}

}  // namespace fairygui
