#include "engine/ui/CCEventListenerFocus.h"

#include <algorithm>
#include <vector>

namespace cocos2d {

namespace {
// Every focus listener alive, in the order made.
std::vector<EventListenerFocus*>& LiveFocusListeners() {
    static std::vector<EventListenerFocus*> live;
    return live;
}
}  // namespace

EventListenerFocus::EventListenerFocus() : EventListener(Type::FOCUS) { LiveFocusListeners().push_back(this); }

EventListenerFocus::~EventListenerFocus() {
    auto& live = LiveFocusListeners();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

EventListenerFocus* EventListenerFocus::create() {
    auto* listener = new EventListenerFocus();
    listener->autorelease();
    return listener;
}

EventListenerFocus* EventListenerFocus::clone() {
    EventListenerFocus* made = create();
    made->onFocusChanged = onFocusChanged;
    return made;
}

void EventListenerFocus::dispatchFocusChange(ui::Widget* lost, ui::Widget* gained) {
    // A callback may add or drop listeners: hear the ones registered now, each
    // kept alive through its call.
    std::vector<EventListenerFocus*> hearing;
    for (EventListenerFocus* l : LiveFocusListeners())
        if (l->isRegistered() && l->isEnabled() && l->onFocusChanged) hearing.push_back(l);
    for (EventListenerFocus* l : hearing) l->retain();
    for (EventListenerFocus* l : hearing)
        if (l->isRegistered() && l->onFocusChanged) l->onFocusChanged(lost, gained);
    for (EventListenerFocus* l : hearing) l->release();
}

}  // namespace cocos2d
