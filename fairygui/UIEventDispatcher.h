// Listeners of UI objects and controllers: an ordered list of callbacks, each
// bound to one event type and optionally tagged so it can be found again.
// Listeners may add and remove listeners (even all of them) while a dispatch
// runs: removals then only mark the entry, which is erased once no dispatch of
// this dispatcher is running any more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCValue.h"
#include "fairygui/EventContext.h"
#include "fairygui/NestingGuard.h"
#include "fairygui/UIEventType.h"

namespace fairygui {

using EventCallback = std::function<void(EventContext*)>;

// Marks a listener; toolkit code uses the address of the installer. 0 = none.
class EventTag {
public:
    static const EventTag None;

    EventTag() = default;
    explicit EventTag(const void* ptr) : _value(reinterpret_cast<uintptr_t>(ptr)) {}
    explicit EventTag(uintptr_t value) : _value(value) {}

    bool isNone() const { return _value == 0; }
    uintptr_t getValue() const { return _value; }
    bool operator==(const EventTag& o) const { return _value == o._value; }
    bool operator!=(const EventTag& o) const { return _value != o._value; }

private:
    uintptr_t _value = 0;
};

using ListenerTag = EventTag;

class GObject;

class UIEventDispatcher : public cocos2d::Ref {
public:
    // Dispatches nested inside one another, counted over every dispatcher of
    // the toolkit (a relation chain passes a move from object to object, each
    // with its own dispatcher) together with the toolkit's other nested work
    // (NestingGuard). One beyond is not run, with a log line: the native stack
    // must not run out.
    static constexpr int kMaxNestedDispatches = NestingGuard::kMaxNesting;

    UIEventDispatcher();
    ~UIEventDispatcher() override;

    void addEventListener(int eventType, const EventCallback& callback) {
        addEventListener(eventType, callback, EventTag::None);
    }
    void addEventListener(int eventType, const EventCallback& callback, const EventTag& tag) {
        addEventListener(eventType, callback, tag, nullptr);
    }
    // `subject`: the object the callback moves or resizes (a relation's
    // owner), which must remove the listener before it goes; the tag is then
    // the address of what the callback reads first (the relation item). A
    // dispatch reaching many such listeners asks for the memory of both a
    // few listeners ahead; it is only a hint, never read through.
    void addEventListener(int eventType, const EventCallback& callback, const EventTag& tag, const GObject* subject);
    // A listener added at a script's request. It carries a mark of its own,
    // apart from the tag, so that it can go without the toolkit's listeners;
    // the empty-tag removal takes it like any other. Untagged, every call adds
    // one; with a tag (which tells apart the script listeners of one type added
    // by different installers), the script listener of that type and tag is
    // replaced, as addEventListener does, so a binding made again answers once.
    void addScriptEventListener(int eventType, const EventCallback& callback, const EventTag& tag = EventTag::None);
    void removeEventListener(int eventType) { removeEventListener(eventType, EventTag::None); }
    void removeEventListener(int eventType, const EventTag& tag);
    void removeEventListeners();
    // Every listener added by addScriptEventListener, whatever its type.
    void removeScriptEventListeners();
    // The script listeners of the type with the tag (any tag for none); the
    // toolkit's own listeners of the type stay.
    void removeScriptEventListener(int eventType, const EventTag& tag = EventTag::None);
    bool hasEventListener(int eventType) const { return hasEventListener(eventType, EventTag::None); }
    bool hasEventListener(int eventType, const EventTag& tag) const;

    // Calls this dispatcher's listeners; true when one prevented the default.
    bool dispatchEvent(int eventType, void* data = nullptr, const cocos2d::Value& dataValue = cocos2d::Value::Null);
    // Dispatches here and then at each ancestor until a listener stops it. The
    // data pointer is never carried (the context's data stays null).
    bool bubbleEvent(int eventType, void* data = nullptr, const cocos2d::Value& dataValue = cocos2d::Value::Null);

    // Entries in the list, removed-but-not-yet-erased ones included.
    size_t getListenerEntryCount() const { return _slots.size(); }
    bool isDispatching() const { return _dispatching > 0; }

protected:
    void runListeners(int eventType, EventContext* context);
    void runBubble(int eventType, EventContext* context);

private:
    struct ListenerEntry {
        EventCallback callback;
        int eventType = 0;
        EventTag tag;
        const GObject* subject = nullptr;
        bool script = false;  // added by addScriptEventListener
        // Removed during a dispatch: kept (with its callback alive, it may be
        // the one running) until the dispatch ends.
        bool removed = false;
        bool empty() const { return removed || !callback; }
    };

    // The list in order. A slot carries its entry's key: the event type while
    // the entry has a callback and is not removed, kEmptyKey otherwise (outside
    // the range of event types), so a dispatch finds its listeners and the
    // entries to erase by reading the slots alone. Entries stay where they
    // are (a running callback is not moved when the list grows).
    struct Slot {
        int64_t key;
        std::unique_ptr<ListenerEntry> entry;
    };
    static constexpr int64_t kEmptyKey = INT64_MIN;
    static int64_t keyOf(const ListenerEntry& entry) { return entry.empty() ? kEmptyKey : entry.eventType; }

    static void fillContext(EventContext& context, UIEventDispatcher* sender, int eventType);
    // Sets the slot's key, keeping the count of empty slots.
    void setKey(Slot& slot, int64_t key);
    void callListener(ListenerEntry* entry, int eventType, EventContext* context);
    // The end of runListeners: one dispatch fewer, erasures, the reference back.
    void endDispatch(bool metRemoved);
    void applyTouchCapture(int eventType, EventContext* context);
    // Replaces the listener of that type and tag (a tag given) or adds one.
    void putListener(int eventType, const EventCallback& callback, const EventTag& tag, const GObject* subject,
                     bool script);
    void appendListener(int eventType, const EventCallback& callback, const EventTag& tag, const GObject* subject,
                        bool script);
    // Removes (or, while dispatching, empties) the slot's entry; advances it.
    std::vector<Slot>::iterator removeSlot(std::vector<Slot>::iterator it);
    template <typename Pred>
    void removeScriptListenersWhere(const Pred& match);

    std::vector<Slot> _slots;
    size_t _emptyKeys = 0;  // slots whose key is kEmptyKey
    int _dispatching = 0;
    // Some entry was given a subject since the list was last empty: only then
    // do dispatches spend time on memory hints.
    bool _hasSubjects = false;
    bool _pendingErase = false;
    std::vector<EventCallback> _retired;  // replaced while running
};

}  // namespace fairygui
