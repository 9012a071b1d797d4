#pragma once
// The one script state: creation with the client's globals and the binding
// modules in their fixed order, the module loader, running text and files,
// calls by global name and by handler id, and pushing values.
//
// Call status: 0 = the function ran and did not return false; 1 = it returned
// false (or was not a function); another value = the protected-call error.
#include <cstdint>
#include <functional>
#include <string>

#include "bindings/runtime/ScriptValue.h"
#include "engine/CCRef.h"
#include "tolua++.h"

namespace cocos2d {

class __Array;

class LuaStack final : public Ref {
public:
    // An autoreleased stack after init.
    static LuaStack* create();
    ~LuaStack() override;

    lua_State* getLuaState() const { return _state; }

    virtual void appendPackagePath(const char* path);
    virtual void insertModuleLoader(lua_CFunction func);
    virtual int reloadModule(const char* moduleFileName);
    // Result of removing the object's reference id.
    virtual int forgetObject(Ref* object);
    virtual void releaseHandler(int handler);
    // New function id for the same function, or -1; leaves the function pushed.
    virtual int duplicateHandler(int handler);
    virtual int runString(const char* code);
    virtual int runScriptFile(const char* path);
    virtual int callGlobalFunction(const char* functionName);
    virtual void clearStack();
    // The scalar pushes sit in every call path: inline.
    virtual void pushInteger(int v) { lua_pushinteger(_state, v); }
    virtual void pushFloat(float v) { lua_pushnumber(_state, static_cast<double>(v)); }
    virtual void pushLong(long v) { lua_pushnumber(_state, static_cast<double>(v)); }
    virtual void pushDouble(double v) { lua_pushnumber(_state, v); }
    virtual void pushBool(bool v) { lua_pushboolean(_state, v ? 1 : 0); }
    virtual void pushBytes(const char* bytes, size_t length);
    virtual void pushText(const char* text);
    virtual void pushNil() { lua_pushnil(_state); }
    virtual void pushObject(Ref* object, const char* typeName);
    virtual void pushValue(const ScriptValue& value);
    virtual void pushValueDict(const ScriptValueDict& dict);
    virtual void pushValueArray(const ScriptValueArray& array);
    virtual bool pushHandlerFunction(int handler);
    // 1 or 0; the callback finds the results on the stack.
    virtual int callWithResults(int handler, int numArgs, int numResults,
                                const std::function<void(lua_State*, int)>& callback);
    virtual int callFunction(int numArgs);
    // Leaves the stack as it was below the arguments (they and the result go).
    virtual int callHandler(int handler, int numArgs);
    virtual int callHandlerForArray(int handler, int numArgs, int numResults, __Array* resultArray);
    virtual bool reportAssert(const char* text);
    virtual bool setScriptCipher(const char* key, int keyLength, const char* sign, int signLength);
    virtual void clearScriptCipher();

    // Compiles bytes into L (signed chunks decrypted when a cipher is set; a
    // leading UTF-8 byte order mark skipped; source text only, binary chunks
    // are refused). The luaL_loadbuffer result.
    int loadChunk(lua_State* L, const char* bytes, size_t length, const char* chunkName);

    // The stack that owns a state (for the module loader), or null.
    static LuaStack* fromState(lua_State* L);

    int callDepth() const { return _callFromLua; }
    // Whether the function callFunction ran last answered a true value
    // (neither nil nor false); false after an error or when nothing ran since
    // clearLastResult. Callbacks whose answer claims something (a touch, the
    // end of an enumeration) read the handler's own answer here: the status
    // reads false as 1.
    bool lastResultTrue() const { return _lastResultTrue; }
    void clearLastResult() { _lastResultTrue = false; }
    bool cipherEnabled() const { return _cipherEnabled; }

protected:
    LuaStack() = default;
    bool init();

private:
    // Pushes __G__TRACKBACK__ below the function that sits under numArgs
    // arguments at the top when it is a function; returns its index relative
    // to the top (valid until the stack changes) or 0.
    int installTraceback(int numArgs);
    void pushValueAt(const ScriptValue& value, int depth);
    void pushValueDictAt(const ScriptValueDict& dict, int depth);
    void pushValueArrayAt(const ScriptValueArray& array, int depth);

    lua_State* _state = nullptr;
    // Registry reference to the interned key "__G__TRACKBACK__": every call
    // looks the global up by it instead of interning the C text again.
    int _tracebackKey = -2;  // LUA_NOREF
    int32_t _callFromLua = 0;
    bool _lastResultTrue = false;
    bool _cipherEnabled = false;
    char* _key = nullptr;
    int _keyLength = 0;
    char* _sign = nullptr;
    int _signLength = 0;
};

}  // namespace cocos2d
