// The toolkit's tweens use the engine's easing curves and motion paths.
#pragma once

#include "engine/CCEaseCurves.h"

namespace fairygui {

using cocos2d::EaseCurves;
using cocos2d::EaseKind;
using cocos2d::MotionPath;
using cocos2d::MotionPathPoint;

}  // namespace fairygui
