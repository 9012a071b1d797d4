// A listener of keyboard-focus changes between widgets: once added to the
// event dispatcher (and while enabled), it hears every change with the widget
// that lost the focus and the one that gained it (either may be null).
#pragma once

#include <functional>

#include "engine/CCEventDispatcher.h"

namespace cocos2d {
namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static EventListenerFocus* create();
    ~EventListenerFocus() override;
    // A new listener (autoreleased) with the same callback.
    EventListenerFocus* clone();

    std::function<void(ui::Widget* lost, ui::Widget* gained)> onFocusChanged;

    // Told by the widgets of each focus change.
    static void dispatchFocusChange(ui::Widget* lost, ui::Widget* gained);

private:
    EventListenerFocus();
};

}  // namespace cocos2d
