// One finger (or the left mouse button) on the view: its id and where it is,
// in engine coordinates (y up) and in view coordinates (y down).
#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }
    // Engine (world) coordinates of the design area, y up.
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    // Design coordinates with y down (the view's orientation).
    Vec2 getLocationInView() const { return _viewPoint; }

    // A new touch starts at the point; later calls move it.
    void setTouchInfo(int id, const Vec2& viewPoint, const Vec2& worldPoint) {
        if (!_started || id != _id) {
            _startPoint = worldPoint;
            _prevPoint = worldPoint;
            _started = true;
        } else {
            _prevPoint = _point;
        }
        _id = id;
        _viewPoint = viewPoint;
        _point = worldPoint;
    }
    void reset() { _started = false; }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _viewPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    Vec2 _startPoint;
};

}  // namespace cocos2d
