#pragma once
// Native objects and script functions as integer reference ids. Three tables
// in the script registry map an object id to its pointer and its script type
// name, and a function id to its function; pushed objects stay rooted in
// "tolua_value_root" until the object is removed.
#include <string>
#include <unordered_map>

#include "tolua++.h"

namespace cocos2d {
class Ref;
}

// Native type name (typeid name of the dynamic class) -> script type name.
// Filled by the class registrations; emptied when a state starts.
std::unordered_map<std::string, std::string>& LuaTypeNameMap();
// Adds one entry (what a class registration does).
void RegisterLuaTypeName(const char* nativeName, const char* luaName);

// Script type of the object's dynamic class, else the default; null for null.
const char* LookUpLuaTypeName(cocos2d::Ref* object, const char* defaultName);

// Creates the three reference-id tables and "tolua_value_root".
void toluafix_open(lua_State* L);

// Pushes the object under its registered (most-derived) type, else the
// default. Leaves exactly one value: 0 after pushing the object, -1 after
// pushing nil (null object, null refid slot, or a type that is not registered).
int toluafix_push_object(lua_State* L, int uid, int* p_refid, cocos2d::Ref* object, const char* defaultType);

// The engine object of the value at lo: a user data of the binding library
// whose pointer was pushed as an engine object and is still rooted; null for
// anything else (other user data, a dead object, a non-engine type).
cocos2d::Ref* toluafix_to_object(lua_State* L, int lo);

// Drops every script trace of an object id: 0 done; -1 id 0 (or an entry
// without type / a box without pointer, reported on stdout); -2 never pushed;
// -3 no user data for the pointer.
int toluafix_remove_object(lua_State* L, int refid);
// Forgets the script value of a plain (not reference-counted) object pushed
// under `type`: a script that still holds it gets a value naming nothing.
void toluafix_forget_plain(lua_State* L, const void* object, const char* type);

// What a script owns of an object's reference count: a script may give back
// (release or autorelease) only the references it took itself with retain;
// the rest belong to the engine. Counts live per state and go with the object; the references a
// state still holds are given back when it closes.
//
// One reference taken: the object is retained and counted for the script.
void toluafix_script_retain(lua_State* L, cocos2d::Ref* object);
// One of the script's references given back, through release or the current
// autorelease pool; false (nothing done) when the script holds none.
bool toluafix_script_release(lua_State* L, cocos2d::Ref* object);
bool toluafix_script_autorelease(lua_State* L, cocos2d::Ref* object);
// References the script holds on the object.
unsigned toluafix_script_count(lua_State* L, cocos2d::Ref* object);
// Gives back every reference the state's scripts still hold (the state is
// closing); objects that had only those are destroyed.
void toluafix_release_script_references(lua_State* L);

// New function id for the function at lo (from 1, never reused), 0 when the
// value is not a function.
int toluafix_ref_lua_function(lua_State* L, int lo);
// Pushes the function of the id, or nil.
void toluafix_push_function_by_refid(lua_State* L, int refid);
void toluafix_remove_function_by_refid(lua_State* L, int refid);
// True when argument lo exists and is a function; else fills err.
bool toluafix_check_function(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

// Holds a function id made from a script argument.
struct LuaFunctionRef {
    LuaFunctionRef(lua_State* L, int lo) : refid(toluafix_ref_lua_function(L, lo)) {}
    int refid;
};
