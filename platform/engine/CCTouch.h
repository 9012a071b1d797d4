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
            _startViewPoint = viewPoint;
            _prevViewPoint = viewPoint;
            _started = true;
        } else {
            _prevPoint = _point;
            _prevViewPoint = _viewPoint;
        }
        _id = id;
        _viewPoint = viewPoint;
        _point = worldPoint;
    }
    void reset() { _started = false; }

    Vec2 getPreviousLocationInView() const { return _prevViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }
    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

    // (x, y) as both the view and the engine point (no view conversion).
    void setTouchInfo(int id, float x, float y) {
        const bool fresh = !_started || id != _id;
        setTouchInfo(id, Vec2(x, y), Vec2(x, y));
        _prevViewPoint = fresh ? Vec2(x, y) : _prevViewPoint;
        if (fresh) _startViewPoint = Vec2(x, y);
    }
    // The script form with forces: the current point moves to the previous
    // one; the first call (start point not yet captured) also makes the point
    // the start and the previous point.
    void setTouchInfo(int id, float x, float y, float force, float maxForce) {
        _id = id;
        _prevPoint = _point;
        _prevViewPoint = _viewPoint;
        _point = _viewPoint = Vec2(x, y);
        _curForce = force;
        _maxForce = maxForce;
        if (!_started) {
            _startPoint = _startViewPoint = _point;
            _started = true;
            _prevPoint = _prevViewPoint = _point;
        }
    }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _viewPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    Vec2 _startPoint;
    Vec2 _prevViewPoint;
    Vec2 _startViewPoint;
    float _curForce = 0.0f;
    float _maxForce = 0.0f;
};

}  // namespace cocos2d
