// While a DeferredChildOrder scope lives, moving a component's children
// reorders its list at once but leaves the display nodes' draw order to the
// scope's end: a pass that moves many children one at a time (a virtual list
// refilling its view) sets each node's order once, not once per move.
// A move shifts only the children between its two places, so the children the
// moves touched are exactly those now in the union of those ranges, each at
// the place it had when last moved: their nodes end with the order the moves
// one by one would have given. Anything else that changes the children or
// their nodes' membership in the container settles the orders first.
#pragma once

namespace fairygui {

class GComponent;

class DeferredChildOrder {
public:
    explicit DeferredChildOrder(GComponent* owner);
    ~DeferredChildOrder();
    DeferredChildOrder(const DeferredChildOrder&) = delete;
    DeferredChildOrder& operator=(const DeferredChildOrder&) = delete;

private:
    GComponent* _owner;
};

}  // namespace fairygui
