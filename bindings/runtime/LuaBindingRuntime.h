#pragma once
// What every generated wrapper shares, so that each wrapper stays a few lines
// of plain code: the receiver and object-argument checks, the result pushes,
// and one place that raises the script-facing errors.
//
// A wrapper is split in two: a body that checks, converts, calls and pushes,
// and returns either a result count or one of the kBindErr codes; and the
// exported function, which runs the body through BindRun. Errors are raised
// only after the body has returned, so no C++ object of the call is alive when
// the script error unwinds the stack, and an exception thrown by the called
// operation becomes a script error instead of crossing the interpreter.
#include <cstdint>
#include <string>
#include <vector>

#include "tolua++.h"

namespace cocos2d {
class Ref;
}

// How a wrapper words its count error.
enum BindCountText {
    kBindCountMember = 0,          // "... %d \n": members and constructors
    kBindCountStatic = 1,          // "... %d\n ": single-form statics
    kBindCountOverloadedStatic = 2 // "... %d": statics with several forms
};

// Body results below zero.
constexpr int kBindErrCount = -1;    // wrong number of arguments
constexpr int kBindErrInvalid = -2;  // a conversion (or the receiver) failed
constexpr int kBindErrRaise = -3;    // the error value is on the stack top

// One per wrapper (static storage in the generated unit).
struct BindInfo {
    const char* fullName;     // "cc.Node:addChild": count error and warnings
    const char* wrapperName;  // "lua_cocos2dx_Node_addChild": invalid-arguments text
    int countText;            // BindCountText
    int expected;             // count printed by the count error
    unsigned hits;            // calls so far (coverage of the binding tests)
};

using BindBody = int (*)(lua_State* L);
using BindInstance = cocos2d::Ref* (*)();

// Runs the body; turns its error codes and escaping C++ exceptions into
// script errors. Returns the body's result count otherwise. The receiver (a
// live engine object at index 1, or the instance a class table stands for)
// is retained for the call, so that a method which calls back into the script
// never runs on a freed object; the call gives it back when it ends.
int BindRun(lua_State* L, BindInfo* info, BindBody body);
// How many references the running calls hold on the object: Ref:getReferenceCount
// leaves them out, so a script sees the count its own calls do not change.
unsigned BindCallHolds(const cocos2d::Ref* object);

// Receivers. Null means: not a live object of the type or a derived one (the
// wrapper then answers kBindErrInvalid). With an instance function the class
// table of the type is accepted too and stands for that instance.
cocos2d::Ref* BindRefSelf(lua_State* L, const char* type, BindInstance instance = nullptr);
void* BindPlainSelf(lua_State* L, const char* type);

// Object arguments: nil (warning line, null) or a live user data of the type
// or a derived one. False when the value is anything else or absent.
bool BindArgRef(lua_State* L, int lo, const char* type, const BindInfo* info, cocos2d::Ref** out);
bool BindArgPlain(lua_State* L, int lo, const char* type, const BindInfo* info, void** out);
// A type that no module registers: only nil passes (with the warning line).
bool BindArgNilOnly(lua_State* L, int lo, const BindInfo* info);

// An object list argument: entries 1 .. #t that are live objects of the
// element type, retained until the list is destroyed. False for a non-table.
struct BindRefList {
    std::vector<cocos2d::Ref*> items;
    BindRefList() = default;
    BindRefList(const BindRefList&) = delete;
    BindRefList& operator=(const BindRefList&) = delete;
    ~BindRefList();
};
bool BindArgRefArray(lua_State* L, int lo, const char* elementType, BindRefList* out);

// Releases every element once, in order, then empties the vector.
void DestroyRefVector(std::vector<cocos2d::Ref*>& objects);
// One new table: the non-null elements whose own class is registered, each
// under its registered type, at 1 .. n without holes.
void PushRefVectorToLua(lua_State* L, const std::vector<cocos2d::Ref*>& objects);

// Result pushes; each leaves exactly one value.
int BindReturnSelf(lua_State* L);
void BindPushRef(lua_State* L, cocos2d::Ref* object, const char* type);
// runtimeName: the object's run-time class name (its registered type wins).
void BindPushPlain(lua_State* L, void* object, const char* runtimeName, const char* type);
// A type without methods; nil for null.
void BindPushOpaque(lua_State* L, const void* object, const char* type);
void BindPushString(lua_State* L, const std::string& text);
void BindPushString(lua_State* L, const char* text);
void BindPushNumber(lua_State* L, double value);
void BindPushBoolean(lua_State* L, bool value);

// An engine object a constructor ("new") just made: handed to the autorelease
// pool and pushed. The script holds no reference of its own (as for a
// creator's result): the object lives as long as the engine keeps it, and a
// script that wants it longer retains it.
void BindPushMadeRef(lua_State* L, cocos2d::Ref* object, const char* type);
// Ref:retain, Ref:release and Ref:autorelease as scripts call them: a script
// may give back only references it took itself (retained); anything more is
// refused with a log line, so that a script never frees what the engine holds.
void BindScriptRetain(lua_State* L, cocos2d::Ref* object);
void BindScriptRelease(lua_State* L, cocos2d::Ref* object);
cocos2d::Ref* BindScriptAutorelease(lua_State* L, cocos2d::Ref* object);

// A plain object owned by its script value: pushed with the type's collector.
void BindPushOwned(lua_State* L, void* object, const char* type);
// A plain object that lives inside the receiver at index 1 (a child freed with its
// parent): pushed like BindPushPlain. When the script owns the receiver's tree (the
// receiver was pushed with BindPushOwned, or is itself an inner object of such a
// tree), the new value shares that ownership: the tree's root is freed when the
// last value of its tree is collected, whatever the order.
void BindPushInner(lua_State* L, void* object, const char* type);
// For the collector of a type with inner objects: the value of an owned root or of
// an inner object was collected. Returns the root to free now (the last value of
// its tree went), else null.
void* BindOwnedValueCollected(void* object);

// Class registration steps shared by every module.
// Declares the class (type, base or "", collector or null) in the open module
// table and opens its class table.
void BindBeginClass(lua_State* L, const char* shortName, const char* type, const char* base, lua_CFunction collector);
// Closes the class table and records the two type-name entries (runtimeName
// may be null: the short-name entry only).
void BindEndClass(lua_State* L, const char* shortName, const char* type, const char* runtimeName);

// Short name -> script type, filled by every class registration and never
// emptied (the cast helpers complete bare names through it).
const char* LuaTypeByShortName(const char* shortName);
void RegisterLuaShortName(const char* shortName, const char* type);

// One class of a module list, in registration order; a class without a
// table (reg null) gets an empty class table and its short-name entry.
struct BindClassRow {
    const char* shortName;
    const char* type;
    const char* base;
    int (*reg)(lua_State* L);
};
void BindRegisterRows(lua_State* L, const BindClassRow* rows, size_t count);
