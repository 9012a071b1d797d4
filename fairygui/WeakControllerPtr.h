// A weak reference to a controller by its object id: resolves to null once the
// controller is destroyed.
#pragma once

namespace cocos2d {
class Ref;
}

namespace fairygui {

class GController;

// A controller that is not owned: reads null once the controller is destroyed
// (found by its object id, which no later object reuses), so a button, list or
// pane never calls into a controller a script or its parent dropped.
class WeakControllerPtr {
public:
    WeakControllerPtr() = default;
    WeakControllerPtr(GController* controller) { *this = controller; }  // NOLINT: stands for a plain pointer
    WeakControllerPtr& operator=(GController* controller);

    // The controller, or null when it is gone (or none was named).
    GController* ptr() const;
    // A live controller is the one linked when its id is (ids are never
    // reused): no lookup. Null is equal to a link whose controller is gone.
    bool operator==(const GController* controller) const;
    bool operator!=(const GController* controller) const { return !(*this == controller); }
    // Moves the controller to `index` with this link unset meanwhile (its change
    // must not come back to the linking object) and the controller held for the
    // call (a handler may drop it); the link is restored after. `owner`, the
    // object this link is a part of, stays alive until the frame's end: a
    // change listener may dispose of it while it and its caller still run.
    void selectUnlinked(int index, cocos2d::Ref* owner);

private:
    unsigned int _id = 0;
};

}  // namespace fairygui
