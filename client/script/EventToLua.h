#pragma once
// The receiving side of the toolkit's named events: scripts register one Lua
// handler per event name; a dispatch converts the event's value into Lua values
// and calls the handler.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/ZRHash.h"
#include "engine/CCLocal.h"

struct lua_State;

namespace cocos2d {
class Ref;
class LuaStack;
}  // namespace cocos2d


class EventToLua {
public:
    struct Entry {
        std::function<bool(int)> caller;  // runs the handler with that many pushed arguments
        int argumentCount = 0;
        int refid = 0;
    };

    static EventToLua* getInstance();

    void addEvent(const std::string& name, int refid);
    void removeEvent(const std::string& name);
    bool hasEvent(const std::string& name) const { return _handlers.count(name) != 0; }
    int refidOf(const std::string& name) const;

    void push_value(const local& value);
    void pushVal(const local& value);
    void pushInt(int value);
    void pushString(const std::string& value);
    void pushText(const char* text);
    void pushBool(bool value);
    void pushCamera(cocos2d::Ref* object);
    void pushGController(cocos2d::Ref* object);
    void pushGObject(cocos2d::Ref* object);

    bool dispatchEvent(const std::string& name);
    bool dispatchEvent(const std::string& name, const local& value);
    // The object-event form: the object under its registered type (fallback
    // "fairygui.GObject").
    bool dispatchEvent(const std::string& name, cocos2d::Ref* object);

    // A toolkit object's custom event with a reply: the handler registered
    // under the object's key for the event gets the data and the second object
    // (as "cc.Camera"); the reply is the object's return text read as JSON, an
    // empty value for a missing handler, an empty or invalid text.
    local dispatchEvent(cocos2d::Ref* object, const std::string& name, const local& data, cocos2d::Ref* second);

    // A virtual list's item to render: the index value and the item.
    bool dispatchRenderEvent(const std::string& name, const local& index, cocos2d::Ref* item);

    // Drops every handler without touching the Lua state (which may be gone).
    void clear() { _handlers.clear(); }

private:
    EventToLua() = default;
    cocos2d::LuaStack* stack() const;
    Entry* findEntry(const std::string& name);
    void pushContainer(const local& value, std::unordered_set<const void*>& visited, size_t depth);

    std::unordered_map<std::string, Entry, Fnv1aHash> _handlers;
};

// The proxy the script service installs into the engine's event bridge:
// remove set drops the name's handler, otherwise the event is dispatched.
void EventToLuaTransProxy(bool remove, const std::string& name, const local& value);
