/*
 * Keeps one Lua handler per event name and converts native values into its arguments. A dispatch
 * finds the entry first, then pushes the arguments and runs the entry's caller with their count; a
 * missing handler thus leaves nothing on the Lua stack, and pushes and count have to agree.
 * EventToLuaTransProxy is the way in from the event bridge and chooses between removing a handler,
 * rendering a list item and a plain dispatch.
 */
#include "script/EventToLua.h"

#include "bindings/runtime/tolua_fix.h"
#include "core/ZRLog.h"
#include "engine/CCLog.h"
#include "fairygui/GComponent.h"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"
#include "tolua++.h"

using cocos2d::LuaEngine;
using cocos2d::LuaStack;

namespace {
constexpr const char* kNotFound = "EventToLua::dispatchEvent strEventName: %s, not find!";
// Values from the toolkit nest a few levels; deeper ones become nil.
constexpr size_t kMaxNesting = 64;

// The toolkit object at an address that came as a plain number, or null when
// the toolkit holds none there. A list item may be any kind of object (an
// image, a text, a component); the address is only looked up, never used, until
// the toolkit knows an object there.
fairygui::GObject* findLiveItem(int64_t address) {
    if (address == 0) return nullptr;
    auto* item = reinterpret_cast<fairygui::GObject*>(static_cast<uintptr_t>(address));
    return fairygui::FindLiveObject(item) ? item : nullptr;
}
}  // namespace

EventToLua* EventToLua::getInstance() {
    // Built on first use and kept until the process ends, so the handler map can outlive the Lua
    // state.
    static EventToLua instance;
    return &instance;
}

LuaStack* EventToLua::stack() const { return LuaEngine::getInstance()->getLuaStack(); }

int EventToLua::refidOf(const std::string& name) const {
    auto it = _handlers.find(name);
    // A result of 0 means that no handler is registered under the name.
    return it == _handlers.end() ? 0 : it->second.refid;
}

void EventToLua::addEvent(const std::string& name, int refid) {
    if (_handlers.count(name) != 0) {
        ZRScript::sendZRConsole(
            "============>EventToLua::addEvent strEventName：" + name + ", existed！, Replace old event!", 4);
        // The old entry has to go first: emplace does not overwrite an existing key, and removal
        // also releases the old handler's reference.
        removeEvent(name);
    }
    Entry entry;
    entry.refid = refid;
    // The number is captured by value, so the function does not depend on the entry being moved
    // into the map. The stack is fetched at each call, not remembered.
    entry.caller = [refid](int count) {
        LuaStack* s = LuaEngine::getInstance()->getLuaStack();
        return s->callHandler(refid, count) == 0;
    };
    _handlers.emplace(name, std::move(entry));
}

void EventToLua::removeEvent(const std::string& name) {
    auto it = _handlers.find(name);
    if (it == _handlers.end()) {
        ZRScript::sendZRConsole("============>EventToLua::removeEvent strEventName：" + name + ", non-existent！", 4);
        return;
    }
    // The release reads the entry, so it comes before the erase. Without an engine there is
    // nothing to release, but the name is still dropped.
    if (LuaEngine* engine = LuaEngine::peekInstance()) engine->releaseHandler(it->second.refid);
    _handlers.erase(it);
}

EventToLua::Entry* EventToLua::findEntry(const std::string& name) {
    auto it = _handlers.find(name);
    if (it == _handlers.end()) {
        cocos2d::log(kNotFound, name.c_str());
        return nullptr;
    }
    // The map keeps its elements in place when it grows, so adding other events does not
    // invalidate this pointer; erasing this entry does.
    return &it->second;
}

void EventToLua::pushVal(const local& value) {
    LuaStack* s = stack();
    // Each branch pushes exactly one value, even for a kind it does not know, so the argument
    // count given to the handler stays right.
    switch (value.kind()) {
    case local::Null: s->pushNil(); return;
    case local::Integer: s->pushInteger(static_cast<int>(value.asInt())); return;
    case local::Double: s->pushDouble(value.asDouble()); return;
    case local::String: s->pushBytes(value.asString().data(), value.asString().size()); return;
    case local::Bool: s->pushBool(value.asBool()); return;
    default:
        ZRScript::sendZRConsole("EventToLua::push_value -- pushVal: Type out of bounds" + value.dump(), 4);
        s->pushNil();
        return;
    }
}

void EventToLua::push_value(const local& value) {
    // A new set for each call: the same container may be converted again as part of another event.
    std::unordered_set<const void*> visited;
    pushContainer(value, visited, 0);
}

// One value; containers become tables. A container already converted in this
// call (a cycle, or one reached twice) is left out of its parent table.
void EventToLua::pushContainer(const local& value, std::unordered_set<const void*>& visited, size_t depth) {
    lua_State* L = stack()->getLuaState();
    const bool isObject = value.kind() == local::Object;
    if (!isObject && value.kind() != local::Array) {
        pushVal(value);
        return;
    }
    // The outermost container has depth 0, so depths 0 to 63 become tables and one at depth 64
    // becomes nil. While a child is converted, its parent's table and key stay on the stack, so
    // deep values need more room than Lua guarantees by default.
    if (depth >= kMaxNesting || !lua_checkstack(L, 4)) {
        lua_pushnil(L);
        return;
    }
    // Marked before its children are visited, so a container that holds itself is recognised.
    visited.insert(value.storage());
    lua_newtable(L);
    // Pushes the element and returns true, or pushes nothing and returns false. In the second case
    // the caller must pop the key it has already pushed.
    auto convertInto = [&](const local& element) {
        const bool container = element.kind() == local::Object || element.kind() == local::Array;
        if (container && visited.count(element.storage()) != 0) return false;
        pushContainer(element, visited, depth + 1);
        return true;
    };
    if (isObject) {
        for (const auto& [key, member] : value.members()) {
            lua_pushlstring(L, key.data(), key.size());
            // Storing nil creates no field, so a null member is simply absent from the Lua table.
            if (convertInto(member)) lua_rawset(L, -3);
            else lua_pop(L, 1);
        }
    } else {
        const auto& elements = value.elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            // Lua arrays start at 1, so element 0 gets index 1. A null or skipped element leaves a
            // gap and does not shift the rest: of three elements with a null in the middle,
            // indices 1 and 3 are set.
            lua_pushinteger(L, static_cast<lua_Integer>(i + 1));
            if (convertInto(elements[i])) lua_rawset(L, -3);
            else lua_pop(L, 1);
        }
    }
}

void EventToLua::pushInt(int value) { stack()->pushInteger(value); }
void EventToLua::pushString(const std::string& value) { stack()->pushBytes(value.data(), value.size()); }
void EventToLua::pushText(const char* text) { stack()->pushText(text); }
void EventToLua::pushBool(bool value) { stack()->pushBool(value); }
void EventToLua::pushCamera(cocos2d::Ref* object) { stack()->pushObject(object, "cc.Camera"); }
void EventToLua::pushGController(cocos2d::Ref* object) { stack()->pushObject(object, "fairygui.GController"); }
void EventToLua::pushGObject(cocos2d::Ref* object) { stack()->pushObject(object, "fairygui.GObject"); }

bool EventToLua::dispatchEvent(const std::string& name) {
    Entry* entry = findEntry(name);
    if (!entry) return false;
    entry->argumentCount = 0;
    return entry->caller(0);
}

bool EventToLua::dispatchEvent(const std::string& name, const local& value) {
    Entry* entry = findEntry(name);
    if (!entry) return false;
    entry->argumentCount = 1;
    push_value(value);
    return entry->caller(1);
}

local EventToLua::dispatchEvent(cocos2d::Ref* object, const std::string& name, const local& data,
                                cocos2d::Ref* second) {
    auto* target = dynamic_cast<fairygui::GObject*>(object);
    if (target == nullptr) return local();
    // Cleared before the call, so an earlier reply cannot be returned when the handler is missing
    // or sets none.
    target->privateSetCustomEventReturnVal(std::string());
    // The handler is looked up under the key the object gives for this event, not under the plain
    // name.
    const std::string key = target->getDispatchCustomEventHandle(name);
    if (Entry* entry = findEntry(key)) {
        entry->argumentCount = 2;
        push_value(data);
        pushCamera(second);
        // The call's own result is not used; the reply is read from the object afterwards.
        entry->caller(2);
    }
    return target->getCustomEventReturnVal();
}

bool EventToLua::dispatchRenderEvent(const std::string& name, const local& index, cocos2d::Ref* item) {
    Entry* entry = findEntry(name);
    if (!entry) return false;
    entry->argumentCount = 2;
    push_value(index);
    pushGObject(item);
    return entry->caller(2);
}

bool EventToLua::dispatchEvent(const std::string& name, cocos2d::Ref* object) {
    Entry* entry = findEntry(name);
    if (!entry) return false;
    entry->argumentCount = 1;
    pushGObject(object);
    return entry->caller(1);
}

void EventToLuaTransProxy(bool remove, const std::string& name, const local& value) {
    EventToLua* events = EventToLua::getInstance();
    // Removal needs only the name; the value is not looked at.
    if (remove) {
        events->removeEvent(name);
        return;
    }
    const local* marker = value.find("GLIST_VIRTUAL_RENDERER_EVENT");
    // Only a missing marker or a boolean false means a plain event. Any other value selects the
    // render path, even the number 0 or an empty string.
    if (marker != nullptr && !(marker->kind() == local::Bool && !marker->asBool())) {
        const local* param = value.find("param");
        const local empty;
        // param holds the index first and the item's address second. The empty value is a named
        // local because index may refer to it until the dispatch is done.
        const local& index = param ? param->at(0) : empty;
        const int64_t address = param ? param->at(1).asInt() : 0;
        // The address comes as a plain number: only an object the toolkit still
        // knows is handed to the script.
        fairygui::GObject* item = findLiveItem(address);
        // A missing param gives address 0 and ends here too. The handler is not called at all, so
        // it does not have to cope with a nil item.
        if (item == nullptr) {
            cocos2d::log("EventToLua::dispatchEvent strEventName: %s, render item is not a live object: %lld",
                         name.c_str(), static_cast<long long>(address));
            return;
        }
        events->dispatchRenderEvent(name, index, item);
        return;
    }
    events->dispatchEvent(name, value);
}
