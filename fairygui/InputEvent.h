// The input that was current when an event was raised; the input processor
// owns one and fills it.
#pragma once

#include <cstdint>

#include "engine/CCGeometry.h"
#include "fairygui/WeakPtr.h"

namespace cocos2d {
class Touch;
}

namespace fairygui {

class GObject;
class InputProcessor;

class InputEvent {
public:
    // The engine's key code of "no key".
    static constexpr int KEY_NONE = 76;

    InputEvent() = default;

    // Null once the object is gone: a handler may dispose of what it touched
    // while the event, or a later read of it, still names it.
    GObject* getTarget() const { return _target.ptr(); }
    cocos2d::Touch* getTouch() const { return _touch; }
    const cocos2d::Vec2& getPosition() const { return _pos; }
    int getX() const { return static_cast<int>(_pos.x); }
    int getY() const { return static_cast<int>(_pos.y); }
    int getTouchId() const { return _touchId; }
    bool isDoubleClick() const { return _clickCount == 2; }
    int getButton() const { return _button; }
    int getKeyCode() const { return _keyCode; }
    bool isCtrlDown() const { return (_keyModifiers & 1) != 0; }
    bool isAltDown() const { return (_keyModifiers & 2) != 0; }
    bool isShiftDown() const { return (_keyModifiers & 4) != 0; }
    int getMouseWheelDelta() const { return _mouseWheelDelta; }
    InputProcessor* getProcessor() const { return _inputProcessor; }

private:
    friend class InputProcessor;

    WeakPtr _target;
    cocos2d::Touch* _touch = nullptr;
    cocos2d::Vec2 _pos;
    int32_t _touchId = -1;
    int32_t _clickCount = 0;
    int32_t _mouseWheelDelta = 0;
    int32_t _button = -1;
    int32_t _keyCode = KEY_NONE;
    uint16_t _keyModifiers = 0;
    InputProcessor* _inputProcessor = nullptr;
};

}  // namespace fairygui
