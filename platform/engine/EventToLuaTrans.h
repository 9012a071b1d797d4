// The engine's bridge from named events to the script side. The engine only
// forwards: the script host installs a proxy that finds the handler of a key
// and calls it. Without a proxy, events go nowhere.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CCLocal.h"

namespace cocos2d {
class Ref;
}

// What the script host fills in.
class IEventToLuaProxy {
public:
    virtual ~IEventToLuaProxy() = default;
    // Calls the handler registered under the key with the value.
    virtual void dispatchEvent(const std::string& key, const local& value) = 0;
    // Drops the handler registered under the key.
    virtual void removeEvent(const std::string& key) = 0;
};

class EventToLuaTrans {
public:
    static EventToLuaTrans* getInstance();

    // The proxy is not owned; null uninstalls it.
    void setTransProxyCall(IEventToLuaProxy* proxy) { _proxy = proxy; }
    IEventToLuaProxy* getTransProxyCall() const { return _proxy; }

    void dispatchEvent(const std::string& key, const local& value);
    void removeEvent(const std::string& key);

    // An engine object as a value: its address as an integer, which the
    // script side resolves against the objects it knows.
    static local MAKE_GOBJ(cocos2d::Ref* object) {
        return local(static_cast<int64_t>(reinterpret_cast<uintptr_t>(object)));
    }

private:
    EventToLuaTrans() = default;
    IEventToLuaProxy* _proxy = nullptr;
};

// The value of a JSON text: objects, arrays, texts, numbers and booleans; an
// empty, malformed or too deeply nested text gives the null value.
local jsonTolocal(const std::string& json);
