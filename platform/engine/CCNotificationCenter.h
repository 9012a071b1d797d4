#pragma once
// Named script observers: a script handler per notification name.
#include <map>
#include <string>

#include "engine/CCRef.h"

namespace cocos2d {

class __NotificationCenter : public Ref {
public:
    __NotificationCenter() = default;
    void registerScriptObserver(const std::string& name, int handler) { _scriptHandlers[name] = handler; }
    void unregisterScriptObserver(const std::string& name) { _scriptHandlers.erase(name); }
    // 0 when nothing is registered under the name.
    int getObserverHandlerByName(const std::string& name) const {
        auto it = _scriptHandlers.find(name);
        return it == _scriptHandlers.end() ? 0 : it->second;
    }

private:
    std::map<std::string, int> _scriptHandlers;
};

}  // namespace cocos2d
