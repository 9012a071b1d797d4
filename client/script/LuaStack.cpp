/*
 * Creates and owns a Lua state, loads script text into it, and calls script functions by global
 * name or handler id. Callers push arguments first; the call methods then move the function below
 * them, put the script's traceback handler under both and run LuaProtectedCall. Their indices
 * count from the top of the Lua stack, so the order of pushes and pops matters throughout.
 * _callFromLua counts the calls in progress, which lets reportAssert raise only where a protected
 * call can catch the error. init has to come first, because it creates the state that the calls
 * and pushes use.
 */
#include "script/LuaStack.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/tolua_fix.h"
#include "core/ZREngine.h"
#include "engine/CCArray.h"
#include "engine/CCData.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "script/LuaLoader.h"
#include "script/LuaModuleSlots.h"
#include "script/LuaProtectedCall.h"
#include "script/LuaSafeLibs.h"
#include "script/LuaXXTea.h"
#include "script/ZRScript.h"
#include "lua.hpp"

namespace cocos2d {

namespace {

// Registry key under which init stores the LuaStack pointer and fromState finds it again.
const char* const kStackKey = "zr_lua_stack";

// lua_tostring gives null for an error value such as a table or nil, and a null must not reach %s,
// so a fixed text takes its place.
const char* errorText(lua_State* L, int index) {
    const char* text = lua_tostring(L, index);
    return text ? text : "(error object is not a string)";
}

// Joins the arguments through the global tostring, tab-separated.
std::string joinArguments(lua_State* L) {
    // Counted before tostring is pushed, so the loop covers the arguments alone. tostring is back
    // at the top after each round, which is why -1 finds it again.
    const int n = lua_gettop(L);
    std::string out;
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (s == nullptr) luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) out += '\t';
        out.append(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

int lua_print(lua_State* L) {
    const std::string text = joinArguments(L);
    // The text goes through %s, so percent signs printed by a script are not read as format
    // directives.
    log("【LUA-print】%s", text.c_str());
    ::ZRScript::sendZRConsole(text, 3);
    return 0;
}

int lua_print_err(lua_State* L) {
    const std::string text = joinArguments(L);
    log("【LUA ERROR-print】 %s", text.c_str());
    ::ZRScript::sendZRConsole(text, 12);
    return 0;
}

// Reads g_pEngine at each call, so scripts see the engine as soon as it is set and nil before
// that.
int lua_GetZR(lua_State* L) {
    PushObjectOrNil(L, "ZREngine", g_pEngine);
    return 1;
}

// Stands in for a function called too deep.
int raiseNestedTooDeep(lua_State* L) {
    // Raises inside the protected call that LuaProtectedCall makes, so the refusal arrives as an
    // ordinary script error.
    return luaL_error(L, "script calls nested deeper than %d", kLuaMaxCallDepth);
}

// Frees a private copy after overwriting it.
void wipe(char*& bytes, int& length) {
    if (bytes != nullptr) {
        // The volatile pointer keeps the compiler from dropping these writes as useless ones to
        // memory about to be freed.
        volatile char* p = bytes;
        for (int i = 0; i < length; ++i) p[i] = 0;
        std::free(bytes);
    }
    // Both parameters refer to the owner's fields, so a second wipe finds null and frees nothing
    // twice.
    bytes = nullptr;
    length = 0;
}

}  // namespace

// The stack is handed out autoreleased: whoever keeps it beyond the pool's next clearing must
// retain it.
LuaStack* LuaStack::create() {
    auto* stack = new LuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

// Coroutines share the registry, so this works from any thread of the state. A state without the
// entry yields nil, which lua_touserdata turns into null.
LuaStack* LuaStack::fromState(lua_State* L) {
    lua_pushstring(L, kStackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return stack;
}

LuaStack::~LuaStack() {
    clearScriptCipher();
    // What scripts retained (or made with "new") and never gave back goes
    // with the state, while the state is still whole.
    if (_state != nullptr) toluafix_release_script_references(_state);
    if (_state != nullptr) lua_close(_state);
    _state = nullptr;
}

// Builds the state in a fixed order: libraries, the registry entry for fromState, the reference
// tables, the globals, then the binding modules, which can rely on all of these while they
// register.
bool LuaStack::init() {
    _state = luaL_newstate();
    OpenSafeLibs(_state);
    lua_pushstring(_state, kStackKey);
    lua_pushlightuserdata(_state, this);
    lua_rawset(_state, LUA_REGISTRYINDEX);
    lua_pushstring(_state, "__G__TRACKBACK__");
    _tracebackKey = luaL_ref(_state, LUA_REGISTRYINDEX);
    toluafix_open(_state);

    static const luaL_Reg globals[] = {
        {"print", lua_print}, {"print_err", lua_print_err}, {"GetZR", lua_GetZR}, {nullptr, nullptr}};
    // With a null library name luaL_register fills the table at the top of the stack, here the
    // globals table.
    lua_pushvalue(_state, LUA_GLOBALSINDEX);
    luaL_register(_state, nullptr, globals);
    lua_pop(_state, 1);

    LuaTypeNameMap().clear();
    tolua_open(_state);
    LuaModuleSlots::instance().registerAll(_state);
    SealBindingLibrary(_state);
    // Drops whatever the registration steps left behind, so later calls start from an empty stack.
    lua_settop(_state, 0);

    insertModuleLoader(cocos2dx_lua_loader);
    return true;
}

// Appends one search pattern: path "P" with argument "D" becomes "P;D/?.lua". If package.path is
// not a string, the result starts from an empty text.
void LuaStack::appendPackagePath(const char* path) {
    if (path == nullptr) return;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "path");
    std::string cur = lua_isstring(_state, -1) ? lua_tostring(_state, -1) : "";
    cur += ";";
    cur += path;
    cur += "/?.lua";
    lua_pushstring(_state, cur.c_str());
    lua_setfield(_state, -3, "path");
    lua_pop(_state, 2);
}

// Puts func at position 2, behind the preload searcher, so package.preload still wins over it.
void LuaStack::insertModuleLoader(lua_CFunction func) {
    if (func == nullptr) return;
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaders");
    if (!lua_istable(_state, -1)) {
        lua_pop(_state, 2);
        return;
    }
    const int n = static_cast<int>(lua_objlen(_state, -1));
    // Shifting from the end down copies each entry before its slot is overwritten: with n = 3,
    // entry 3 moves to 4, then 2 to 3. With n = 1 nothing has to move.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(_state, -1, i);
        lua_rawseti(_state, -2, i + 1);
    }
    lua_pushcfunction(_state, func);
    lua_rawseti(_state, -2, 2);
    lua_pop(_state, 2);
}

int LuaStack::reloadModule(const char* moduleFileName) {
    if (moduleFileName == nullptr || moduleFileName[0] == '\0') {
        log("moudulFileName is null");
        return 1;
    }
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_pushstring(_state, moduleFileName);
    lua_gettable(_state, -2);
    if (!lua_isnil(_state, -1)) {
        // Key and nil on top put package.loaded at -4. While the entry exists, require returns the
        // cached value and does not run the module again.
        lua_pushstring(_state, moduleFileName);
        lua_pushnil(_state);
        lua_settable(_state, -4);
    }
    lua_pop(_state, 3);
    // The chunk has no return statement, so a successful require gives status 0 whatever the
    // module itself returned.
    std::string code = "require '";
    code += moduleFileName;
    code += "'";
    return runString(code.c_str());
}

int LuaStack::forgetObject(Ref* object) {
    if (object == nullptr) return -1;
    return toluafix_remove_object(_state, object->_luaID);
}

// The id is dead afterwards: pushHandlerFunction finds no function behind it. A duplicate id of
// the same function keeps working.
void LuaStack::releaseHandler(int handler) { toluafix_remove_function_by_refid(_state, handler); }

int LuaStack::duplicateHandler(int handler) {
    if (!pushHandlerFunction(handler)) return -1;
    return toluafix_ref_lua_function(_state, -1);
}

int LuaStack::runString(const char* code) {
    // Text only, as every loader: a binary chunk is refused like a syntax error.
    const char* text = code ? code : "";
    // A failed load leaves a message string where the function would be. callFunction then logs
    // that it is not a function, pops it and returns 1, as for "x = 1 +".
    luaL_loadbufferx(_state, text, std::strlen(text), text, "t");
    return callFunction(0);
}

// A null path, absent data and text that does not compile all give 0, the same as a script that
// ran. Only a run that fails or returns false gives another status.
int LuaStack::runScriptFile(const char* path) {
    if (path == nullptr) return 0;
    FileUtils* utils = FileUtils::getInstance();
    std::string fullPath = utils->fullPathForFilename(path);
    // Not found as a plain file: the data hook still knows its packed form.
    if (fullPath.empty()) fullPath = path;
    Data data;
    // The hook is asked first; the file is read directly only when the hook left data empty.
    if (ScriptDataHook hook = GetScriptDataHook()) hook(fullPath.c_str(), &data, true);
    if (data.isNull()) data = utils->getDataFromFile(fullPath);
    if (data.isNull()) return 0;
    if (loadChunk(_state, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                  fullPath.c_str()) != 0) {
        // Removes the message that loadChunk pushed, so a failed load leaves the stack as it was.
        lua_pop(_state, 1);
        return 0;
    }
    return callFunction(0);
}

// A name without a function is logged and answered with 0, unlike callFunction, which gives 1 for
// a value that is not a function.
int LuaStack::callGlobalFunction(const char* functionName) {
    lua_getglobal(_state, functionName ? functionName : "");
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] name '%s' does not represent a Lua function", functionName ? functionName : "");
        lua_pop(_state, 1);
        return 0;
    }
    return callFunction(0);
}

void LuaStack::clearStack() { lua_settop(_state, 0); }

// Takes an explicit length, so zero bytes inside survive, while pushText stops at the first one.
// Null becomes an empty string.
void LuaStack::pushBytes(const char* bytes, size_t length) {
    if (bytes == nullptr) length = 0;
    lua_pushlstring(_state, bytes ? bytes : "", length);
}
void LuaStack::pushText(const char* text) { lua_pushstring(_state, text ? text : ""); }

void LuaStack::pushObject(Ref* object, const char* typeName) { PushObjectOrNil(_state, typeName, object); }

void LuaStack::pushValue(const ScriptValue& value) { pushValueAt(value, 0); }
void LuaStack::pushValueDict(const ScriptValueDict& dict) { pushValueDictAt(dict, 0); }
void LuaStack::pushValueArray(const ScriptValueArray& array) { pushValueArrayAt(array, 0); }

// Pushes exactly one value; nesting beyond the limit (or without stack room)
// becomes nil.
void LuaStack::pushValueAt(const ScriptValue& value, int depth) {
    // Only the containers use depth; a scalar takes one slot at whatever level it sits.
    switch (value.kind()) {
        case ScriptValue::kInt:
            pushInteger(value.intValue());
            return;
        case ScriptValue::kFloat:
            pushFloat(value.floatValue());
            return;
        case ScriptValue::kBool:
            pushBool(value.boolValue());
            return;
        case ScriptValue::kString:
            pushText(value.stringValue()->c_str());
            return;
        case ScriptValue::kDict:
            pushValueDictAt(*value.dictValue(), depth);
            return;
        case ScriptValue::kArray:
            pushValueArrayAt(*value.arrayValue(), depth);
            return;
        case ScriptValue::kObject:
            pushObject(value.objectValue(), value.objectTypeName()->c_str());
            return;
        default:
            // An unhandled kind still pushes one value, so argument counts and table positions
            // stay right.
            lua_pushnil(_state);
            return;
    }
}

void LuaStack::pushValueDictAt(const ScriptValueDict& dict, int depth) {
    // Each level reserves its own room for the table, the key and the value before it pushes them,
    // so deep nesting cannot run past the Lua stack.
    if (depth >= kLuaValueMaxDepth || !lua_checkstack(_state, 4)) {
        lua_pushnil(_state);
        return;
    }
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushstring(_state, entry.first.c_str());
        // The stack now holds table, key and value, hence -3 below. A value that became nil leaves
        // its key absent from the table.
        pushValueAt(entry.second, depth + 1);
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushValueArrayAt(const ScriptValueArray& array, int depth) {
    if (depth >= kLuaValueMaxDepth || !lua_checkstack(_state, 4)) {
        lua_pushnil(_state);
        return;
    }
    lua_newtable(_state);
    int index = 1;
    for (const ScriptValue& v : array) {
        pushValueAt(v, depth + 1);
        // The index advances even for a nil element, so later elements keep their positions and a
        // hole remains.
        lua_rawseti(_state, -2, index++);
    }
}

// On success exactly the function is left at the top; on failure nothing is left, so callers can
// bail out without popping.
bool LuaStack::pushHandlerFunction(int handler) {
    toluafix_push_function_by_refid(_state, handler);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

int LuaStack::installTraceback(int numArgs) {
    if (_tracebackKey != LUA_NOREF) {
        lua_rawgeti(_state, LUA_REGISTRYINDEX, _tracebackKey);
        lua_gettable(_state, LUA_GLOBALSINDEX);  // as lua_getglobal does, metamethods included
    } else {
        lua_getglobal(_state, "__G__TRACKBACK__");
    }
    if (lua_type(_state, -1) != LUA_TFUNCTION) {
        // Pops the value that is no function. The 0 then tells lua_pcall to run without a message
        // handler.
        lua_settop(_state, -2);
        return 0;
    }
    // Below the function: relative to the top the call will see.
    const int handlerIndex = -(numArgs + 2);
    // With two arguments the stack f, a, b, handler becomes handler, f, a, b, and the handler is
    // at -4 when the call starts.
    lua_insert(_state, handlerIndex);
    return handlerIndex;
}

int LuaProtectedCall(lua_State* L, int numArgs, int numResults, int errorFunction) {
    // Calls in progress, on any thread of the state (one state per process).
    static int s_nestedCalls = 0;
    if (s_nestedCalls >= kLuaMaxCallDepth) {
        lua_pushcfunction(L, raiseNestedTooDeep);
        lua_replace(L, -(numArgs + 2));
    }
    ++s_nestedCalls;
    // lua_pcall returns even when the script raises an error, so the counter is lowered on failure
    // too.
    const int error = lua_pcall(L, numArgs, numResults, errorFunction);
    --s_nestedCalls;
    return error;
}

int LuaStack::callFunction(int numArgs) {
    lua_State* const L = _state;
    const int functionIndex = -(numArgs + 1);
    // This exit leaves _lastResultTrue untouched, since no function ran. With one argument the
    // function is expected at -2.
    if (lua_type(L, functionIndex) != LUA_TFUNCTION) {
        log("value at stack [%d] is not function", functionIndex);
        lua_pop(L, numArgs + 1);
        return 1;
    }
    const int traceback = installTraceback(numArgs);

    ++_callFromLua;
    const int error = LuaProtectedCall(L, numArgs, 1, traceback);
    --_callFromLua;
    // Set after the call because nested calls made by the function write this field as well, and
    // the outer answer has to stand last.
    _lastResultTrue = false;
    if (error != 0) {
        // lua_pcall has replaced function and arguments with one error value. A handler, if
        // installed, still lies beneath it and has already received the message, so only the case
        // without one is logged.
        if (traceback == 0) {
            log("[LUA ERROR] %s", errorText(L, -1));
            lua_pop(L, 1);
        } else {
            lua_pop(L, 2);
        }
        return error;
    }
    // One type read decides both answers: only a boolean needs its value.
    int ret = 0;
    const int type = lua_type(L, -1);
    // A false result gives status 1 and every other result 0, so the number 0 yields status 0 and
    // a true last result, while nil yields status 0 and a false one.
    if (type == LUA_TBOOLEAN) {
        _lastResultTrue = lua_toboolean(L, -1) != 0;
        ret = _lastResultTrue ? 0 : 1;
    } else {
        _lastResultTrue = type != LUA_TNIL;
    }
    // The result and the traceback function in one step.
    lua_settop(L, traceback != 0 ? -3 : -2);
    return ret;
}

int LuaStack::callHandler(int handler, int numArgs) {
    // Back to the caller's top, below the arguments: a handler may run inside a
    // script's own C call, whose arguments and results stay where they are.
    const int below = lua_gettop(_state) - (numArgs > 0 ? numArgs : 0);
    // With three values on the stack and two arguments the cut is at 1, so only the caller's first
    // value stays.
    const int top = below > 0 ? below : 0;
    int ret = 0;
    if (pushHandlerFunction(handler)) {
        // The function was pushed last: a, b, f becomes f, a, b, the order lua_pcall needs.
        if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
        ret = callFunction(numArgs);
    }
    lua_settop(_state, top);
    return ret;
}

// The answer runs opposite to callFunction's status: 0 reports a failed call, and 1 comes back
// when the call succeeded or the id is unknown.
int LuaStack::callWithResults(int handler, int numArgs, int numResults,
                              const std::function<void(lua_State*, int)>& callback) {
    if (!pushHandlerFunction(handler)) return 1;
    if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
    const int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        log("value at stack [%d] is not function", functionIndex);
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    const int traceback = installTraceback(numArgs);
    ++_callFromLua;
    const int error = LuaProtectedCall(_state, numArgs, numResults, traceback);
    --_callFromLua;
    if (error != 0) {
        if (traceback == 0) {
            log("[LUA ERROR] %s", errorText(_state, -1));
            lua_pop(_state, 1);
        } else {
            lua_pop(_state, 2);
        }
        return 0;
    }
    // The first result is at -numResults and the last at -1. The callback must pop them all,
    // because the line below removes one value and expects the traceback function at the top.
    if (numResults > 0 && callback) callback(_state, numResults);
    if (traceback != 0) lua_pop(_state, 1);
    return 1;
}

int LuaStack::callHandlerForArray(int handler, int numArgs, int numResults, __Array* resultArray) {
    const int top = lua_gettop(_state) - (numArgs > 0 ? numArgs : 0);
    // Cuts the stack back to the caller's values on every return path, so the early exits need no
    // pops of their own.
    struct Restore {
        lua_State* L;
        int top;
        ~Restore() { lua_settop(L, top); }
    } restore{_state, top < 0 ? 0 : top};

    if (!pushHandlerFunction(handler)) return 1;
    if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
    const int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        log("value at stack [%d] is not function", functionIndex);
        return 0;
    }
    const int traceback = installTraceback(numArgs);
    // lua_pcall would read -1 as a request for all results, so a negative count becomes zero.
    const int resultCount = numResults < 0 ? 0 : numResults;
    ++_callFromLua;
    const int error = LuaProtectedCall(_state, numArgs, resultCount, traceback);
    --_callFromLua;
    if (error != 0) {
        if (traceback == 0) log("[LUA ERROR] %s", errorText(_state, -1));
        return 0;
    }
    if (numResults < 1) return 0;
    // Taking results from the top reverses them: a function returning true, 2.5, 's' fills the
    // array with 's', 2.5, true.
    for (int i = 0; i < numResults; ++i) {
        Ref* item = nullptr;
        // Number and string are told apart by exact type; lua_isnumber would also accept the
        // string '5'.
        if (lua_isboolean(_state, -1)) {
            item = __Bool::create(lua_toboolean(_state, -1) != 0);
        } else if (lua_type(_state, -1) == LUA_TNUMBER) {
            item = __Double::create(lua_tonumber(_state, -1));
        } else if (lua_type(_state, -1) == LUA_TSTRING) {
            item = __String::create(lua_tostring(_state, -1));
        } else {
            // Only a live engine object: other user data is no Ref to retain.
            item = toluafix_to_object(_state, -1);
        }
        if (resultArray != nullptr) resultArray->addObject(item);
        lua_pop(_state, 1);
    }
    return 1;
}

bool LuaStack::reportAssert(const char* text) {
    // Outside a counted call nothing may catch the error, and an uncaught one ends the process, so
    // the caller gets false and handles the assert itself. Inside one, luaL_error jumps out and
    // does not return here.
    if (_callFromLua == 0) return false;
    luaL_error(_state, "ASSERT FAILED ON LUA EXECUTE: %s", text ? text : "unknown");
    return true;
}

bool LuaStack::setScriptCipher(const char* key, int keyLength, const char* sign, int signLength) {
    // The old cipher goes first, so refused arguments or failed allocations leave the cipher off,
    // not the previous one in force.
    clearScriptCipher();
    if (key == nullptr || keyLength <= 0 || sign == nullptr || signLength <= 0) return false;
    _key = static_cast<char*>(std::malloc(static_cast<size_t>(keyLength)));
    _sign = static_cast<char*>(std::malloc(static_cast<size_t>(signLength)));
    if (_key == nullptr || _sign == nullptr) {
        std::free(_key);
        std::free(_sign);
        _key = _sign = nullptr;
        return false;
    }
    // Key and sign are copied by length, so they may contain zero bytes and the caller's buffers
    // need not outlive this call.
    std::memcpy(_key, key, static_cast<size_t>(keyLength));
    std::memcpy(_sign, sign, static_cast<size_t>(signLength));
    _keyLength = keyLength;
    _signLength = signLength;
    _cipherEnabled = true;
    return true;
}

void LuaStack::clearScriptCipher() {
    _cipherEnabled = false;
    wipe(_key, _keyLength);
    wipe(_sign, _signLength);
}

int LuaStack::loadChunk(lua_State* L, const char* bytes, size_t length, const char* chunkName) {
    static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
    if (bytes == nullptr) length = 0;
    // The length is compared before memcmp reads the sign. With a 6-byte sign, decryption starts
    // at byte 6 and covers length - 6 bytes; unsigned text falls through to the plain load.
    if (_cipherEnabled && length >= static_cast<size_t>(_signLength) && bytes != nullptr &&
        std::memcmp(bytes, _sign, static_cast<size_t>(_signLength)) == 0) {
        std::vector<uint8_t> plain;
        size_t plainLength = 0;
        if (!XXTeaDecrypt(reinterpret_cast<const uint8_t*>(bytes) + _signLength, length - _signLength,
                          reinterpret_cast<const uint8_t*>(_key), static_cast<size_t>(_keyLength), plain,
                          plainLength)) {
            // Like a failed load, this leaves one message on the stack, so callers handle both the
            // same way.
            lua_pushfstring(L, "%s: signed chunk does not decrypt", chunkName ? chunkName : "?");
            return LUA_ERRSYNTAX;
        }
        const char* text = reinterpret_cast<const char*>(plain.data());
        size_t textLength = plainLength;
        // The mark is part of the encrypted text here, so it can only be skipped after decryption.
        if (textLength >= 3 && std::memcmp(text, kBom, 3) == 0) {
            text += 3;
            textLength -= 3;
        }
        const int r = luaL_loadbufferx(L, text, textLength, chunkName, "t");
        // The source text is no longer needed once the load has returned, so it is overwritten
        // before the vector gives its memory back.
        std::fill(plain.begin(), plain.end(), 0);
        return r;
    }
    if (length >= 3 && std::memcmp(bytes, kBom, 3) == 0) {
        bytes += 3;
        length -= 3;
    }
    // Text only: a crafted binary chunk reads and writes any memory.
    return luaL_loadbufferx(L, bytes ? bytes : "", length, chunkName, "t");
}

}  // namespace cocos2d
