// A component's own hit area (pixel masks and the like).
#pragma once

#include "engine/CCGeometry.h"

namespace fairygui {

class GComponent;

class IHitTest {
public:
    virtual ~IHitTest() = default;
    // localPoint: in the component's display node space (y up).
    virtual bool hitTest(GComponent* obj, const cocos2d::Vec2& localPoint) = 0;
};

}  // namespace fairygui
