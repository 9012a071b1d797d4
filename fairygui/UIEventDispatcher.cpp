#include "fairygui/UIEventDispatcher.h"

#include "fairygui/GObject.h"
#include "fairygui/InputProcessor.h"

namespace fairygui {

const EventTag EventTag::None;

UIEventDispatcher::UIEventDispatcher() = default;

UIEventDispatcher::~UIEventDispatcher() {
    // Depth 0 first: everything is erased, not only marked.
    _dispatching = 0;
    removeEventListeners();
}

void UIEventDispatcher::addEventListener(int eventType, const EventCallback& callback, const EventTag& tag,
                                         const GObject* subject) {
    if (!tag.isNone()) {
        for (auto& entry : _callbacks) {
            if (entry->eventType == eventType && entry->tag == tag) {
                // The old callback may be the one running: keep it alive until
                // the dispatch ends.
                if (_dispatching > 0) _retired.push_back(std::move(entry->callback));
                entry->callback = callback;
                entry->subject = subject;
                if (subject != nullptr) _hasSubjects = true;
                entry->removed = false;
                return;
            }
        }
    }
    auto entry = std::make_unique<ListenerEntry>();
    entry->callback = callback;
    entry->eventType = eventType;
    entry->tag = tag;
    entry->subject = subject;
    if (subject != nullptr) _hasSubjects = true;
    _callbacks.push_back(std::move(entry));
}

void UIEventDispatcher::removeEventListener(int eventType, const EventTag& tag) {
    if (_callbacks.empty()) return;
    for (auto it = _callbacks.begin(); it != _callbacks.end();) {
        ListenerEntry* entry = it->get();
        if (entry->eventType == eventType && (entry->tag == tag || tag.isNone())) {
            if (_dispatching > 0) {
                entry->removed = true;
                _pendingErase = true;
                ++it;
            } else {
                it = _callbacks.erase(it);
            }
        } else {
            ++it;
        }
    }
    if (_callbacks.empty()) _hasSubjects = false;
}

void UIEventDispatcher::removeEventListeners() {
    if (_callbacks.empty()) return;
    if (_dispatching > 0) {
        for (auto& entry : _callbacks) entry->removed = true;
        _pendingErase = true;
    } else {
        _callbacks.clear();
        _hasSubjects = false;
    }
}

bool UIEventDispatcher::hasEventListener(int eventType, const EventTag& tag) const {
    for (const auto& entry : _callbacks) {
        if (entry->eventType == eventType && (entry->tag == tag || tag.isNone()) && !entry->empty()) return true;
    }
    return false;
}

void UIEventDispatcher::fillContext(EventContext& context, UIEventDispatcher* sender, int eventType) {
    context._sender = sender;
    context._type = eventType;
    InputProcessor* processor = InputProcessor::getActiveProcessor();
    context._inputEvent = processor != nullptr ? processor->getRecentInput() : nullptr;
}

bool UIEventDispatcher::dispatchEvent(int eventType, void* data, const cocos2d::Value& dataValue) {
    if (_callbacks.empty()) return false;
    EventContext context;
    fillContext(context, this, eventType);
    // The context's value starts empty: most events carry none.
    if (!dataValue.isNull()) context._dataValue = dataValue;
    context._data = data;
    runListeners(eventType, &context);
    return context._defaultPrevented;
}

bool UIEventDispatcher::bubbleEvent(int eventType, void* /*data*/, const cocos2d::Value& dataValue) {
    EventContext context;
    fillContext(context, nullptr, eventType);
    context._dataValue = dataValue;
    runBubble(eventType, &context);
    return context._defaultPrevented;
}

void UIEventDispatcher::runListeners(int eventType, EventContext* context) {
    retain();
    ++_dispatching;
    context->_sender = this;
    bool metRemoved = false;
    const size_t count = _callbacks.size();
    const bool hints = _hasSubjects;
    for (size_t i = 0; i < count; ++i) {
        // A resize of a parent reaches hundreds of listeners, each working on
        // another cold object: ask for the entry four ahead, for the memory
        // of the subject and of its tag's object two ahead, and one ahead,
        // its lines on their way by then, for its display node's (hints; only
        // the node pointer is read). A subject goes with its listener: one
        // whose listener was removed is not named. Lists without subjects
        // (a few listeners of one object) skip all of it.
        if (hints) {
            if (i + 4 < count) __builtin_prefetch(_callbacks[i + 4].get());
            if (i + 2 < count) {
                const ListenerEntry* ahead = _callbacks[i + 2].get();
                if (ahead->subject != nullptr && !ahead->removed) {
                    ahead->subject->prefetchForRelations();
                    __builtin_prefetch(reinterpret_cast<const void*>(ahead->tag.getValue()));
                }
            }
            if (i + 1 < count) {
                const ListenerEntry* next = _callbacks[i + 1].get();
                if (next->subject != nullptr && !next->removed) next->subject->prefetchDisplayForRelations();
            }
        }
        ListenerEntry* entry = _callbacks[i].get();
        if (entry->empty()) {
            metRemoved = true;
            continue;
        }
        if (entry->eventType != eventType) continue;
        context->_touchCapture = 0;
        entry->callback(context);
        if (context->_touchCapture != 0 && context->_inputEvent != nullptr) {
            if (GObject* obj = dynamic_cast<GObject*>(this)) {
                InputProcessor* processor = context->_inputEvent->getProcessor();
                if (processor != nullptr) {
                    if (context->_touchCapture == 1 && eventType == UIEventType::TouchBegin) {
                        processor->addTouchMonitor(context->_inputEvent->getTouchId(), obj);
                    } else if (context->_touchCapture == 2) {
                        processor->removeTouchMonitor(obj);
                    }
                }
            }
        }
    }
    --_dispatching;
    if (_dispatching == 0 && !_retired.empty()) _retired.clear();
    // Entries met emptied, or emptied during this dispatch (a listener that
    // removed itself), go once no dispatch is running.
    if ((metRemoved || _pendingErase) && _dispatching == 0) {
        _pendingErase = false;
        for (auto it = _callbacks.begin(); it != _callbacks.end();) {
            if ((*it)->empty()) {
                it = _callbacks.erase(it);
            } else {
                ++it;
            }
        }
    }
    release();  // may destroy this dispatcher: nothing follows
}

void UIEventDispatcher::runBubble(int eventType, EventContext* context) {
    GObject* self = dynamic_cast<GObject*>(this);
    WeakPtr parent(self != nullptr ? self->findParent() : nullptr);
    if (!_callbacks.empty()) {
        context->_isStopped = false;
        runListeners(eventType, context);
        if (context->_isStopped) return;
    }
    if (GObject* p = parent.ptr()) static_cast<UIEventDispatcher*>(p)->runBubble(eventType, context);
}

}  // namespace fairygui
