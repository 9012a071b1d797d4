#pragma once
// A node component whose behaviour is a script file: the table the file
// returns receives the node's enter, exit and per-frame update.
#include <string>

#include "engine/CCComponent.h"
#include "tolua++.h"

namespace cocos2d {

class ComponentLua : public Component {
public:
    // Null when allocation fails; a component whose file did not load is
    // returned too, inert.
    static ComponentLua* create(const std::string& scriptFileName);
    // The same, not autoreleased (the caller owns it); null when allocation fails.
    static ComponentLua* createOwned(const std::string& scriptFileName);
    ~ComponentLua() override;

    void update(float delta) override;
    void onEnter() override;
    void onExit() override;

    // Pushes registry["component"] and the component's table (nil when the
    // file did not load); the binding returns the latter.
    void* getScriptObject() const;

    bool isLoaded() const { return _succeedLoadingScript; }
    const std::string& getIndexKey() const { return _strIndex; }

    // registry["component"] = {} (once per process: a new state gets it on
    // its first component).
    static void InitRegistry();

protected:
    explicit ComponentLua(const std::string& scriptFileName);

private:
    bool loadAndExecuteScript();
    void StoreScriptTable();
    void RemoveScriptTable();
    // Leaves the function on the stack when found.
    bool FindScriptFunction(const std::string& name) const;
    void callHook(const char* name, bool withDelta, float delta);

    std::string _scriptFileName;
    bool _succeedLoadingScript = false;
    std::string _strIndex;
};

// Lua: cc.ComponentLua:create / :ComponentLua / :getScriptObject.
int register_component_lua(lua_State* L);
// Only the methods, into the class table a module registration already made.
int register_component_lua_methods(lua_State* L);

}  // namespace cocos2d
