#include "fairygui/UIEventDispatcher.h"

#include "engine/CCLog.h"
#include "fairygui/GObject.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/NestingGuard.h"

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
    putListener(eventType, callback, tag, subject, false);
}

void UIEventDispatcher::addScriptEventListener(int eventType, const EventCallback& callback, const EventTag& tag) {
    putListener(eventType, callback, tag, nullptr, true);
}

void UIEventDispatcher::putListener(int eventType, const EventCallback& callback, const EventTag& tag,
                                    const GObject* subject, bool script) {
    if (!tag.isNone()) {
        for (Slot& slot : _slots) {
            ListenerEntry* entry = slot.entry.get();
            // Each replaces its own kind: a script listener with the same tag
            // is not the toolkit's to replace, nor the toolkit's the script's.
            if (entry->eventType == eventType && entry->tag == tag && entry->script == script) {
                // The old callback may be the one running: keep it alive until
                // the dispatch ends.
                if (_dispatching > 0) _retired.push_back(std::move(entry->callback));
                entry->callback = callback;
                entry->subject = subject;
                if (subject != nullptr) _hasSubjects = true;
                entry->removed = false;
                entry->script = script;
                setKey(slot, keyOf(*entry));
                return;
            }
        }
    }
    appendListener(eventType, callback, tag, subject, script);
}

void UIEventDispatcher::appendListener(int eventType, const EventCallback& callback, const EventTag& tag,
                                       const GObject* subject, bool script) {
    auto entry = std::make_unique<ListenerEntry>();
    entry->callback = callback;
    entry->eventType = eventType;
    entry->tag = tag;
    entry->subject = subject;
    entry->script = script;
    if (subject != nullptr) _hasSubjects = true;
    const int64_t key = keyOf(*entry);
    _slots.push_back(Slot{key, std::move(entry)});
    if (key == kEmptyKey) ++_emptyKeys;
}

void UIEventDispatcher::setKey(Slot& slot, int64_t key) {
    if (slot.key == kEmptyKey) --_emptyKeys;
    if (key == kEmptyKey) ++_emptyKeys;
    slot.key = key;
}

std::vector<UIEventDispatcher::Slot>::iterator UIEventDispatcher::removeSlot(std::vector<Slot>::iterator it) {
    if (_dispatching > 0) {
        it->entry->removed = true;
        setKey(*it, kEmptyKey);
        _pendingErase = true;
        return it + 1;
    }
    if (it->key == kEmptyKey) --_emptyKeys;
    return _slots.erase(it);
}

void UIEventDispatcher::removeEventListener(int eventType, const EventTag& tag) {
    if (_slots.empty()) return;
    for (auto it = _slots.begin(); it != _slots.end();) {
        const ListenerEntry* entry = it->entry.get();
        if (entry->eventType == eventType && (entry->tag == tag || tag.isNone())) {
            it = removeSlot(it);
        } else {
            ++it;
        }
    }
    if (_slots.empty()) _hasSubjects = false;
}

template <typename Pred>
void UIEventDispatcher::removeScriptListenersWhere(const Pred& match) {
    if (_slots.empty()) return;
    for (auto it = _slots.begin(); it != _slots.end();) {
        const ListenerEntry* entry = it->entry.get();
        it = entry->script && !entry->removed && match(*entry) ? removeSlot(it) : it + 1;
    }
    if (_slots.empty()) _hasSubjects = false;
}

void UIEventDispatcher::removeScriptEventListeners() {
    removeScriptListenersWhere([](const ListenerEntry&) { return true; });
}

void UIEventDispatcher::removeScriptEventListener(int eventType, const EventTag& tag) {
    removeScriptListenersWhere([&](const ListenerEntry& entry) {
        return entry.eventType == eventType && (entry.tag == tag || tag.isNone());
    });
}

void UIEventDispatcher::removeEventListeners() {
    if (_slots.empty()) return;
    if (_dispatching > 0) {
        for (Slot& slot : _slots) {
            slot.entry->removed = true;
            slot.key = kEmptyKey;
        }
        _emptyKeys = _slots.size();
        _pendingErase = true;
    } else {
        _slots.clear();
        _emptyKeys = 0;
        _hasSubjects = false;
    }
}

bool UIEventDispatcher::hasEventListener(int eventType, const EventTag& tag) const {
    for (const Slot& slot : _slots) {
        const ListenerEntry* entry = slot.entry.get();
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
    if (_slots.empty()) return false;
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

inline void UIEventDispatcher::callListener(ListenerEntry* entry, int eventType, EventContext* context) {
    context->_touchCapture = 0;
    entry->callback(context);
    if (context->_touchCapture != 0 && context->_inputEvent != nullptr) applyTouchCapture(eventType, context);
}

void UIEventDispatcher::applyTouchCapture(int eventType, EventContext* context) {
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

void UIEventDispatcher::runListeners(int eventType, EventContext* context) {
    const NestingGuard nesting;
    if (!nesting.entered()) {
        cocos2d::log("UIEventDispatcher: events nested deeper than %d are not dispatched", kMaxNestedDispatches);
        return;
    }
    // Ends the dispatch however it is left, also by an exception out of a
    // listener: the depth, the held reference and the nesting count come back.
    struct Finish {
        UIEventDispatcher* self;
        bool metRemoved = false;
        ~Finish() { self->endDispatch(metRemoved); }
    };
    retain();
    ++_dispatching;
    Finish finish{this};
    bool& metRemoved = finish.metRemoved;
    context->_sender = this;
    const size_t count = _slots.size();
    const int64_t key = eventType;
    if (_hasSubjects) {
        for (size_t i = 0; i < count; ++i) {
            // A resize of a parent reaches hundreds of listeners, each working on
            // another cold object: ask for the entry four ahead, for the memory
            // of the subject and of its tag's object two ahead, and one ahead,
            // its lines on their way by then, for its display node's (hints; only
            // the node pointer is read). A subject goes with its listener: one
            // whose listener was removed is not named. Lists without subjects
            // (a few listeners of one object) skip all of it.
            if (i + 4 < count) __builtin_prefetch(_slots[i + 4].entry.get());
            if (i + 2 < count) {
                const ListenerEntry* ahead = _slots[i + 2].entry.get();
                if (ahead->subject != nullptr && !ahead->removed) {
                    ahead->subject->prefetchForRelations();
                    __builtin_prefetch(reinterpret_cast<const void*>(ahead->tag.getValue()));
                }
            }
            if (i + 1 < count) {
                const ListenerEntry* next = _slots[i + 1].entry.get();
                if (next->subject != nullptr && !next->removed) next->subject->prefetchDisplayForRelations();
            }
            // The slot's key tells both (an entry met emptied, or not this event).
            const Slot& slot = _slots[i];
            if (slot.key != key) {
                if (slot.key == kEmptyKey) metRemoved = true;
                continue;
            }
            callListener(slot.entry.get(), eventType, context);
        }
    } else {
        // Keys change only inside callbacks: the slots between two calls are
        // read as they are, and none of them can be empty while the list
        // holds no empty slot at all.
        size_t i = 0;
        while (true) {
            const Slot* slot = _slots.data() + i;
            const Slot* const end = _slots.data() + count;
            if (_emptyKeys == 0) {
                while (slot != end && slot->key != key) ++slot;
            } else {
                for (; slot != end && slot->key != key; ++slot)
                    if (slot->key == kEmptyKey) metRemoved = true;
            }
            if (slot == end) break;
            i = static_cast<size_t>(slot - _slots.data()) + 1;
            callListener(slot->entry.get(), eventType, context);
        }
    }
}

void UIEventDispatcher::endDispatch(bool metRemoved) {
    --_dispatching;
    if (_dispatching == 0 && !_retired.empty()) _retired.clear();
    // Entries met emptied, or emptied during this dispatch (a listener that
    // removed itself), go once no dispatch is running.
    if ((metRemoved || _pendingErase) && _dispatching == 0) {
        _pendingErase = false;
        for (auto it = _slots.begin(); it != _slots.end();) {
            if (it->key == kEmptyKey) {
                it = _slots.erase(it);
            } else {
                ++it;
            }
        }
        _emptyKeys = 0;
    }
    release();  // may destroy this dispatcher: nothing follows
}

void UIEventDispatcher::runBubble(int eventType, EventContext* context) {
    GObject* self = dynamic_cast<GObject*>(this);
    WeakPtr parent(self != nullptr ? self->findParent() : nullptr);
    if (!_slots.empty()) {
        context->_isStopped = false;
        runListeners(eventType, context);
        if (context->_isStopped) return;
    }
    if (GObject* p = parent.ptr()) static_cast<UIEventDispatcher*>(p)->runBubble(eventType, context);
}

}  // namespace fairygui
