#include "fairygui/InputProcessor.h"

#include <algorithm>

#include "fairygui/GObject.h"

namespace fairygui {

InputProcessor* InputProcessor::s_activeProcessor = nullptr;

InputProcessor::InputProcessor() { _recentInput._inputProcessor = this; }

InputProcessor::~InputProcessor() {
    if (s_activeProcessor == this) s_activeProcessor = nullptr;
}

void InputProcessor::addTouchMonitor(int touchId, GObject* target) {
    if (target == nullptr) return;
    std::vector<WeakPtr>& monitors = _touchMonitors[touchId];
    for (const WeakPtr& w : monitors) {
        if (w == target) return;
    }
    monitors.emplace_back(target);
}

void InputProcessor::removeTouchMonitor(GObject* target) {
    for (auto& [id, monitors] : _touchMonitors) {
        monitors.erase(std::remove_if(monitors.begin(), monitors.end(),
                                      [target](const WeakPtr& w) { return w == target || w.ptr() == nullptr; }),
                       monitors.end());
    }
}

std::vector<GObject*> InputProcessor::getTouchMonitors(int touchId) const {
    std::vector<GObject*> out;
    auto it = _touchMonitors.find(touchId);
    if (it == _touchMonitors.end()) return out;
    for (const WeakPtr& w : it->second) {
        if (GObject* obj = w.ptr()) out.push_back(obj);
    }
    return out;
}

InputProcessor::ActiveScope::ActiveScope(InputProcessor* processor) : _previous(s_activeProcessor) {
    s_activeProcessor = processor;
}

InputProcessor::ActiveScope::~ActiveScope() { s_activeProcessor = _previous; }

void InputProcessor::setInput(GObject* target, const cocos2d::Vec2& pos, int touchId, int button, int clickCount,
                              int keyCode, uint16_t modifiers, int wheelDelta) {
    _recentInput._target = target;
    _recentInput._pos = cocos2d::Vec2(static_cast<float>(static_cast<int>(pos.x)),
                                      static_cast<float>(static_cast<int>(pos.y)));
    _recentInput._touchId = touchId;
    _recentInput._button = button;
    _recentInput._clickCount = clickCount;
    _recentInput._keyCode = keyCode;
    _recentInput._keyModifiers = modifiers;
    _recentInput._mouseWheelDelta = wheelDelta;
}

}  // namespace fairygui
