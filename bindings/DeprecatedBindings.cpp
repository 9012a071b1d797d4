// What old scripts still call: the global classes CCArray, CCString,
// CCPoint, CCRect and CCSize, the kmGL matrix functions, and tolua.cast that
// accepts old and short class names. Every call of an old class first logs
// that Lua tables are the way now.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

#include "bindings/DeprecatedBindings.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCArray.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCkmGL.h"
#include "tolua++.h"

using namespace cocos2d;

namespace {

// The name has to be a string literal, since the parts are joined at compile time: DEP_MSG("new")
// is "#ferror in function 'new'.". tolua_error drops the leading "#f" and takes it as the order to
// add the argument number and types found in its tolua_Error.
#define DEP_MSG(name) "#ferror in function '" name "'."

void Deprecated(const char* className) {
    log("%s will be not binded in lua,please use the lua's table instead", className);
}

// A number truncated toward zero through 64 bits, low 32 bits as a signed index.
ssize_t Index(lua_State* L, int lo) {
    // The range test keeps the cast defined: NaN, infinities and values past about 9.2e18 fail it
    // and give 0. Keeping the low 32 bits then wraps: -1.7 gives -1, 4294967297 gives 1 and
    // 3000000000 gives -1294967296. A value that is no number reads as 0.
    const double v = lua_tonumber(L, lo);
    const int64_t wide = v > -9.2e18 && v < 9.2e18 ? static_cast<int64_t>(v) : 0;
    return static_cast<ssize_t>(static_cast<int32_t>(static_cast<uint32_t>(wide)));
}

// A nil argument becomes a null pointer and passes on to the container, because the argument check
// lets nil through for objects.
Ref* Object(lua_State* L, int lo) { return lua_isnil(L, lo) ? nullptr : toluafix_to_object(L, lo); }


// The path argument of a file-reading creator, or "" when there is nothing to
// read: nil (which the string check lets through). The file rule is held
// where the name resolves.
std::string ScriptReadablePath(lua_State* L, int lo) {
    size_t len = 0;
    const char* text = lua_tolstring(L, lo, &len);
    if (text == nullptr || len == 0) return std::string();
    return std::string(text, len);
}

// Pushes an element under its own registered type ("cc.Ref" when none).
void PushElement(lua_State* L, Ref* object) { BindPushRef(L, object, "cc.Ref"); }

// Kinds from argument 2 on: o object (cc.Ref or nil), a array, i number, b
// boolean, s string; then nothing more. Argument 1 is checked by the caller.
bool CheckFrom2(lua_State* L, const char* kinds, tolua_Error* err) {
    // For "oi", argument 2 must be an object, argument 3 a number, and there must be no argument
    // 4. The first mismatch ends the walk with err describing it. The 0 passed to each test means
    // no default, so leaving an argument out is refused.
    int lo = 2;
    for (const char* k = kinds; *k != '\0'; ++k, ++lo) {
        bool ok = false;
        switch (*k) {
            case 'o': ok = tolua_isusertype(L, lo, "cc.Ref", 0, err) != 0; break;
            case 'a': ok = tolua_isusertype(L, lo, "CCArray", 0, err) != 0; break;
            case 'i': ok = tolua_isnumber(L, lo, 0, err) != 0; break;
            case 'b': ok = tolua_isboolean(L, lo, 0, err) != 0; break;
            case 's': ok = tolua_isstring(L, lo, 0, err) != 0; break;
            // Any other letter lands here and asks for "const CCObject"; isEqual of CCString uses
            // "c" for this.
            default: ok = tolua_isusertype(L, lo, "const CCObject", 0, err) != 0; break;
        }
        if (!ok) return false;
    }
    return tolua_isnoobj(L, lo, err) != 0;
}

// What an old container call is: its class (for the deprecation line), the
// type its first argument must have, its name and argument kinds.
struct OldCall {
    const char* className;
    const char* receiverType;
    const char* name;
    const char* kinds;
    // True when argument 1 must be the class table itself, as in CCArray:create(), false when it
    // must be an object.
    bool isStatic;
    bool logged;
};

// The checks every old call makes before it runs: the deprecation line (when
// logged), the receiver (a class table for statics) and the argument kinds.
// A refused call raises the script's error and returns false. The texts are
// built in a fixed buffer, since the error may leave this frame by a jump.
bool CheckOldCall(lua_State* L, const OldCall& call) {
    // Logged ahead of the checks, so a refused call leaves its line too.
    if (call.logged) Deprecated(call.className);
    tolua_Error err;
    const bool receiverOk = call.isStatic ? tolua_isusertable(L, 1, call.receiverType, 0, &err) != 0
                                          : tolua_isusertype(L, 1, call.receiverType, 0, &err) != 0;
    if (receiverOk && CheckFrom2(L, call.kinds, &err)) return true;
    char text[160];
    std::snprintf(text, sizeof text, "#ferror in function '%s'.", call.name);
    tolua_error(L, text, &err);
    return false;
}

// The live native receiver of a method, or null after the script's error.
template <class Self>
Self* OldReceiver(lua_State* L, const char* name) {
    // The type check passes a nil receiver, and a script can still hold a value whose native
    // object is gone. Both give null here and end in the error instead of a call through a null
    // pointer.
    Self* self = dynamic_cast<Self*>(toluafix_to_object(L, 1));
    if (self == nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "invalid 'self' in function '%s'", name);
        // The text has no leading '#', so tolua_error uses it as it is and needs no tolua_Error.
        tolua_error(L, text, nullptr);
    }
    return self;
}

// Defines two functions. fn runs the checks, finds the receiver and calls fnBody; the macro ends
// on the head of fnBody, so the braces written after a use become its body. A body can therefore
// count on checked arguments and a self that is not null.
#define OLD_METHOD(fn, Self, className, receiverType, name, kinds, logged)                \
    int fn##Body(lua_State* L, Self* self);                                                \
    int fn(lua_State* L) {                                                                 \
        if (!CheckOldCall(L, {className, receiverType, name, kinds, false, logged})) return 0; \
        Self* self = OldReceiver<Self>(L, name);                                           \
        return self != nullptr ? fn##Body(L, self) : 0;                                    \
    }                                                                                      \
    int fn##Body([[maybe_unused]] lua_State* L, [[maybe_unused]] Self* self)

// The static form has no object to look up, so it goes from the checks straight to the body. The
// class name doubles as the receiver type, because argument 1 is the class table, and the call is
// logged each time.
#define OLD_STATIC(fn, className, name, kinds)                                             \
    int fn##Body(lua_State* L);                                                            \
    int fn(lua_State* L) {                                                                 \
        return CheckOldCall(L, {className, className, name, kinds, true, true}) ? fn##Body(L) : 0; \
    }                                                                                      \
    int fn##Body(lua_State* L)

// CCArray methods log, but for capacity; CCString methods take "const
// CCString" (isEqual "CCString").
#define ARRAY_FN(fn, name, kinds, logged) OLD_METHOD(fn, __Array, "CCArray", "CCArray", name, kinds, logged)
#define ARRAY_STATIC(fn, name, kinds) OLD_STATIC(fn, "CCArray", name, kinds)
#define STRING_FN(fn, name, selfType, kinds) OLD_METHOD(fn, __String, "CCString", selfType, name, kinds, true)
#define STRING_STATIC(fn, name, kinds) OLD_STATIC(fn, "CCString", name, kinds)

ARRAY_STATIC(ArrayCreate, "create", "") { BindPushRef(L, __Array::create(), "CCArray"); return 1; }
ARRAY_STATIC(ArrayCreateWithObject, "createWithObject", "o") {
    BindPushRef(L, __Array::createWithObject(Object(L, 2)), "CCArray");
    return 1;
}
ARRAY_STATIC(ArrayCreateWithArray, "createWithArray", "a") {
    // Object gives a plain Ref, and the cast turns it into an array pointer, or into null for nil.
    // The other methods with kind "a" do the same.
    BindPushRef(L, __Array::createWithArray(dynamic_cast<__Array*>(Object(L, 2))), "CCArray");
    return 1;
}
ARRAY_STATIC(ArrayCreateWithCapacity, "createWithCapacity", "i") {
    BindPushRef(L, __Array::createWithCapacity(Index(L, 2)), "CCArray");
    return 1;
}
ARRAY_STATIC(ArrayCreateWithContentsOfFile, "createWithContentsOfFile", "s") {
    const std::string path = ScriptReadablePath(L, 2);
    // An empty path does not reach the file reader: null is handed to BindPushRef in place of an
    // array.
    BindPushRef(L, path.empty() ? nullptr : __Array::createWithContentsOfFile(path), "CCArray");
    return 1;
}
ARRAY_FN(ArrayCount, "count", "", true) { lua_pushnumber(L, static_cast<double>(self->count())); return 1; }
ARRAY_FN(ArrayCapacity, "capacity", "", false) { lua_pushnumber(L, static_cast<double>(self->capacity())); return 1; }
ARRAY_FN(ArrayIndexOfObject, "indexOfObject", "o", true) {
    lua_pushnumber(L, static_cast<double>(self->getIndexOfObject(Object(L, 2))));
    return 1;
}
ARRAY_FN(ArrayObjectAtIndex, "objectAtIndex", "i", true) {
    // Indexes are the container's own and start at 0, with no shift for Lua: objectAtIndex(0) asks
    // for the first element.
    PushElement(L, self->getObjectAtIndex(Index(L, 2)));
    return 1;
}
ARRAY_FN(ArrayLastObject, "lastObject", "", true) { PushElement(L, self->getLastObject()); return 1; }
ARRAY_FN(ArrayRandomObject, "randomObject", "", true) { PushElement(L, self->getRandomObject()); return 1; }
ARRAY_FN(ArrayIsEqualToArray, "isEqualToArray", "a", true) {
    lua_pushboolean(L, self->isEqualToArray(dynamic_cast<__Array*>(Object(L, 2))));
    return 1;
}
ARRAY_FN(ArrayContainsObject, "containsObject", "o", true) {
    lua_pushboolean(L, self->containsObject(Object(L, 2)));
    return 1;
}
ARRAY_FN(ArrayAddObject, "addObject", "o", true) { self->addObject(Object(L, 2)); return 0; }
ARRAY_FN(ArrayAddObjectsFromArray, "addObjectsFromArray", "a", true) {
    self->addObjectsFromArray(dynamic_cast<__Array*>(Object(L, 2)));
    return 0;
}
// Letters and stack slots run in step: "oi" puts the object at index 2 and the number at 3, after
// the receiver at 1. Changing the kinds means changing the indexes in the body as well.
ARRAY_FN(ArrayInsertObject, "insertObject", "oi", true) { self->insertObject(Object(L, 2), Index(L, 3)); return 0; }
ARRAY_FN(ArrayRemoveLastObject, "removeLastObject", "b", true) {
    // The flag has to be passed, since the "b" check refuses a missing argument; nil is let
    // through and reads as false.
    self->removeLastObject(lua_toboolean(L, 2) != 0);
    return 0;
}
ARRAY_FN(ArrayRemoveObject, "removeObject", "ob", true) {
    self->removeObject(Object(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}
ARRAY_FN(ArrayRemoveObjectAtIndex, "removeObjectAtIndex", "ib", true) {
    self->removeObjectAtIndex(Index(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}
ARRAY_FN(ArrayRemoveObjectsInArray, "removeObjectsInArray", "a", true) {
    self->removeObjectsInArray(dynamic_cast<__Array*>(Object(L, 2)));
    return 0;
}
ARRAY_FN(ArrayRemoveAllObjects, "removeAllObjects", "", true) { self->removeAllObjects(); return 0; }
ARRAY_FN(ArrayFastRemoveObject, "fastRemoveObject", "o", true) { self->fastRemoveObject(Object(L, 2)); return 0; }
ARRAY_FN(ArrayFastRemoveObjectAtIndex, "fastRemoveObjectAtIndex", "i", true) {
    self->fastRemoveObjectAtIndex(Index(L, 2));
    return 0;
}
ARRAY_FN(ArrayExchangeObject, "exchangeObject", "oo", true) {
    self->exchangeObject(Object(L, 2), Object(L, 3));
    return 0;
}
ARRAY_FN(ArrayExchangeObjectAtIndex, "exchangeObjectAtIndex", "ii", true) {
    self->exchangeObjectAtIndex(Index(L, 2), Index(L, 3));
    return 0;
}
ARRAY_FN(ArrayReverseObjects, "reverseObjects", "", true) { self->reverseObjects(); return 0; }
ARRAY_FN(ArrayReduceMemoryFootprint, "reduceMemoryFootprint", "", true) { self->reduceMemoryFootprint(); return 0; }
ARRAY_FN(ArrayReplaceObjectAtIndex, "replaceObjectAtIndex", "iob", true) {
    self->replaceObjectAtIndex(Index(L, 2), Object(L, 3), lua_toboolean(L, 4) != 0);
    return 0;
}

STRING_FN(StringIntValue, "intValue", "const CCString", "") { lua_pushnumber(L, self->intValue()); return 1; }
STRING_FN(StringUintValue, "uintValue", "const CCString", "") { lua_pushnumber(L, self->uintValue()); return 1; }
STRING_FN(StringFloatValue, "floatValue", "const CCString", "") { lua_pushnumber(L, self->floatValue()); return 1; }
STRING_FN(StringDoubleValue, "doubleValue", "const CCString", "") { lua_pushnumber(L, self->doubleValue()); return 1; }
STRING_FN(StringBoolValue, "boolValue", "const CCString", "") { lua_pushboolean(L, self->boolValue()); return 1; }
STRING_FN(StringGetCString, "getCString", "const CCString", "") {
    // Pushed with its length, so a zero byte inside the text does not cut it short as
    // lua_pushstring would.
    lua_pushlstring(L, self->getString().data(), self->getString().size());
    return 1;
}
STRING_FN(StringLength, "length", "const CCString", "") { lua_pushnumber(L, self->length()); return 1; }
STRING_FN(StringCompare, "compare", "const CCString", "s") { lua_pushnumber(L, self->compare(lua_tostring(L, 2))); return 1; }
STRING_FN(StringIsEqual, "isEqual", "CCString", "c") {
    lua_pushboolean(L, self->isEqual(Object(L, 2)));
    return 1;
}
STRING_STATIC(StringCreate, "create", "s") {
    size_t len = 0;
    const char* text = lua_tolstring(L, 2, &len);
    BindPushRef(L, __String::create(std::string(text, len)), "CCString");
    return 1;
}
// The length never reaches past the script's string.
STRING_STATIC(StringCreateWithData, "createWithData", "si") {
    size_t len = 0;
    const char* data = lua_tolstring(L, 2, &len);
    // Widened to 64 bits so that the comparison with len is made between signed values. For
    // "hello" a wanted length of 9 becomes 5 and one of 3 stays 3.
    int64_t wanted = static_cast<int64_t>(Index(L, 3));
    if (wanted > static_cast<int64_t>(len)) wanted = static_cast<int64_t>(len);
    BindPushRef(L, __String::createWithData(reinterpret_cast<const unsigned char*>(data), static_cast<int>(wanted)),
                "CCString");
    return 1;
}
STRING_STATIC(StringCreateWithContentsOfFile, "createWithContentsOfFile", "s") {
    const std::string path = ScriptReadablePath(L, 2);
    BindPushRef(L, path.empty() ? nullptr : __String::createWithContentsOfFile(path), "CCString");
    return 1;
}

// CCPoint, CCRect, CCSize: one constructor for "new", "new_local" and the
// call of the class table; the full form, else the bare class table.
template <int Numbers>
bool FullForm(lua_State* L, const char* type, tolua_Error* err) {
    // With Numbers at 2, arguments 2 and 3 must be numbers and 4 must be absent; with 4, arguments
    // 2 to 5 must be numbers and 6 absent. A false result is no error yet: the constructor then
    // tries BareForm.
    if (!tolua_isusertable(L, 1, type, 0, err)) return false;
    for (int lo = 2; lo < 2 + Numbers; ++lo)
        if (!tolua_isnumber(L, lo, 0, err)) return false;
    return tolua_isnoobj(L, 2 + Numbers, err) != 0;
}

bool BareForm(lua_State* L, const char* type, tolua_Error* err) {
    // The constructor has logged once already, so a call that fails the full form logs a second
    // time here.
    Deprecated(type);
    return tolua_isusertable(L, 1, type, 0, err) && tolua_isnoobj(L, 2, err);
}

float Float(lua_State* L, int lo) { return static_cast<float>(lua_tonumber(L, lo)); }

int PointNew(lua_State* L) {
    Deprecated("CCPoint");
    tolua_Error err;
    // Argument 1 is the class table, so the coordinates start at 2: CCPoint(3, 4) has 3 at index 2
    // and 4 at index 3.
    if (FullForm<2>(L, "CCPoint", &err)) {
        PushVec2ToLua(L, Vec2(Float(L, 2), Float(L, 3)));
        return 1;
    }
    // BareForm writes err again, so the error speaks of the bare form. CCPoint("a", 1) fails the
    // full form at argument 2 and is then reported as having an argument 2 where none may be.
    if (!BareForm(L, "CCPoint", &err)) {
        tolua_error(L, DEP_MSG("new"), &err);
        return 0;
    }
    PushVec2ToLua(L, Vec2());
    return 1;
}

int RectNew(lua_State* L) {
    Deprecated("CCRect");
    tolua_Error err;
    if (FullForm<4>(L, "CCRect", &err)) {
        PushRectToLua(L, Rect(Float(L, 2), Float(L, 3), Float(L, 4), Float(L, 5)));
        return 1;
    }
    if (!BareForm(L, "CCRect", &err)) {
        tolua_error(L, DEP_MSG("new"), &err);
        return 0;
    }
    PushRectToLua(L, Rect());
    return 1;
}

int SizeNew(lua_State* L) {
    Deprecated("CCSize");
    tolua_Error err;
    if (FullForm<2>(L, "CCSize", &err)) {
        PushSizeToLua(L, Size(Float(L, 2), Float(L, 3)));
        return 1;
    }
    if (!BareForm(L, "CCSize", &err)) {
        tolua_error(L, DEP_MSG("new"), &err);
        return 0;
    }
    PushSizeToLua(L, Size());
    return 1;
}

// A collected CCPoint instance: no script value ever holds a native point
// (the constructors return tables), so there is nothing to delete.
int PointCollect(lua_State*) { return 0; }

// ---------------------------------------------------------------- kmGL

int KmPush(lua_State* L) {
    tolua_Error err;
    // The kmGL functions are plain globals without a receiver, so checks start at argument 1. A
    // surplus argument is refused before the matrix stack is touched.
    if (!tolua_isnoobj(L, 1, &err)) {
        tolua_error(L, DEP_MSG("kmGLPushMatrix"), &err);
        return 0;
    }
    kmGLPushMatrix();
    return 0;
}

int KmPop(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnoobj(L, 1, &err)) {
        tolua_error(L, DEP_MSG("kmGLPopMatrix"), &err);
        return 0;
    }
    // Nothing here counts pushes and pops; the script has to pair them itself.
    kmGLPopMatrix();
    return 0;
}

int KmTranslate(lua_State* L) {
    tolua_Error err;
    if (!tolua_isnumber(L, 1, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        tolua_error(L, DEP_MSG("kmGLTranslatef"), &err);
        return 0;
    }
    kmGLTranslatef(Float(L, 1), Float(L, 2), Float(L, 3));
    return 0;
}

// From the identity, elements 1 .. 16 in storage order; every element must
// be a number (those past 16 are checked and not used).
int KmLoad(lua_State* L) {
    tolua_Error err;
    if (!tolua_istable(L, 1, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, DEP_MSG("kmGLLoadMatrix"), &err);
        return 0;
    }
    Mat4 matrix;
    // A table shorter than 16 leaves the rest as in the identity: with 12 numbers, m[12] to m[14]
    // stay 0 and m[15] stays 1.
    const size_t length = lua_objlen(L, 1);
    for (size_t i = 1; i <= length; ++i) {
        lua_rawgeti(L, 1, static_cast<int>(i));
        // lua_isnumber also takes strings that read as numbers, such as "1.5". It fills no
        // tolua_Error, so the fields are set by hand below.
        if (!lua_isnumber(L, -1)) {
            lua_pop(L, 1);
            err.index = -1;
            err.array = 0;
            err.type = "number";
            tolua_error(L, DEP_MSG("kmGLLoadMatrix"), &err);
            return 0;
        }
        // Lua counts from 1 and the matrix from 0: element 1 goes to m[0] and element 16 to m[15],
        // the last.
        if (i <= 16) matrix.m[i - 1] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // Reached only when the whole table has passed, so a refused one leaves the current matrix
    // alone.
    kmGLLoadMatrix(matrix);
    return 0;
}

// ---------------------------------------------------------------- tolua.cast

// The Lua type a cast name stands for: old "CC" names lose the prefix, bare
// short names become their module's type (each logged).
std::string CastTarget(const std::string& name) {
    // Names that keep their "CC"; CCArray and CCString, for instance, are registered with it. The
    // test below looks for containment, not equality, so "CCArrayX" would keep its prefix too.
    static const char* const kKeep[] = {"CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};
    std::string target = name;
    // The length test keeps "CC" alone from becoming an empty name. The comparison minds case, so
    // "cc.Node" is not taken for an old name.
    bool old = name.size() > 2 && name.compare(0, 2, "CC") == 0;
    for (const char* keep : kKeep)
        if (name.find(keep) != std::string::npos) old = false;
    if (old) target = name.substr(2);
    // The lookup also runs for names that lost their prefix: "CCSprite" becomes "Sprite" first and
    // is then mapped if the lookup knows it. The log shows the name as the script wrote it.
    if (const char* mapped = LuaTypeByShortName(target.c_str())) {
        log("Cast name %s doesn't include modular name which it belongs to,please add the modular name", name.c_str());
        target = mapped;
    }
    return target;
}

int ToluaCast(lua_State* L) {
    const std::string name = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
    const std::string target = CastTarget(name);
    // Only a full userdata carries a tolua type. A light userdata is just an address without one,
    // so it is logged and gives nil like the other refusals.
    if (target.empty() || lua_type(L, 1) != LUA_TUSERDATA) {
        if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) log("tolua.cast: a bare address is not cast to %s", target.c_str());
        lua_pushnil(L);
        return 1;
    }
    void* object = tolua_tousertype(L, 1, nullptr);
    tolua_Error err;
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // Up (or to its own type): always fine.
    if (tolua_isusertype(L, 1, target.c_str(), 0, &err)) {
        tolua_pushusertype(L, object, target.c_str());
        return 1;
    }
    // Down: only to a type the object's own registered type derives from.
    if (Ref* ref = toluafix_to_object(L, 1)) {
        const char* own = LookUpLuaTypeName(ref, nullptr);
        if (own != nullptr) {
            // This value only serves as a probe: tolua_isusertype works on stack values, so the
            // object is pushed under its own type, tested and popped. A sprite held as "cc.Node"
            // can be cast to "cc.Sprite" if its own type is "cc.Sprite" or derives from it.
            tolua_pushusertype(L, ref, own);
            const bool derives = tolua_isusertype(L, lua_gettop(L), target.c_str(), 0, &err) != 0;
            lua_pop(L, 1);
            if (derives) {
                tolua_pushusertype(L, ref, target.c_str());
                return 1;
            }
        }
    }
    log("tolua.cast: a %s is no %s", tolua_typename(L, 1), target.c_str());
    lua_pop(L, 1);  // the type name tolua_typename pushed
    lua_pushnil(L);
    return 1;
}

void RegisterArray(lua_State* L) {
    tolua_cclass(L, "CCArray", "CCArray", "CCObject", nullptr);
    tolua_beginmodule(L, "CCArray");
    static const luaL_Reg kRows[] = {
        {"create", ArrayCreate},
        {"createWithObject", ArrayCreateWithObject},
        {"createWithArray", ArrayCreateWithArray},
        {"createWithCapacity", ArrayCreateWithCapacity},
        {"createWithContentsOfFile", ArrayCreateWithContentsOfFile},
        {"count", ArrayCount},
        {"capacity", ArrayCapacity},
        {"indexOfObject", ArrayIndexOfObject},
        {"objectAtIndex", ArrayObjectAtIndex},
        {"lastObject", ArrayLastObject},
        {"randomObject", ArrayRandomObject},
        {"isEqualToArray", ArrayIsEqualToArray},
        {"containsObject", ArrayContainsObject},
        {"addObject", ArrayAddObject},
        {"addObjectsFromArray", ArrayAddObjectsFromArray},
        {"insertObject", ArrayInsertObject},
        {"removeLastObject", ArrayRemoveLastObject},
        {"removeObject", ArrayRemoveObject},
        {"removeObjectAtIndex", ArrayRemoveObjectAtIndex},
        {"removeObjectsInArray", ArrayRemoveObjectsInArray},
        {"removeAllObjects", ArrayRemoveAllObjects},
        {"fastRemoveObject", ArrayFastRemoveObject},
        {"fastRemoveObjectAtIndex", ArrayFastRemoveObjectAtIndex},
        {"exchangeObject", ArrayExchangeObject},
        {"exchangeObjectAtIndex", ArrayExchangeObjectAtIndex},
        {"reverseObjects", ArrayReverseObjects},
        {"reduceMemoryFootprint", ArrayReduceMemoryFootprint},
        {"replaceObjectAtIndex", ArrayReplaceObjectAtIndex},
    };
    for (const luaL_Reg& row : kRows) tolua_function(L, row.name, row.func);
    tolua_endmodule(L);
}

void RegisterString(lua_State* L) {
    // The parent is "cc.Ref", so a CCString can be passed wherever a method asks for kind "o".
    tolua_cclass(L, "CCString", "CCString", "cc.Ref", nullptr);
    tolua_beginmodule(L, "CCString");
    static const luaL_Reg kRows[] = {
        {"intValue", StringIntValue},
        {"uintValue", StringUintValue},
        {"floatValue", StringFloatValue},
        {"doubleValue", StringDoubleValue},
        {"boolValue", StringBoolValue},
        {"getCString", StringGetCString},
        {"length", StringLength},
        {"compare", StringCompare},
        {"isEqual", StringIsEqual},
        {"create", StringCreate},
        {"createWithData", StringCreateWithData},
        {"createWithContentsOfFile", StringCreateWithContentsOfFile},
    };
    for (const luaL_Reg& row : kRows) tolua_function(L, row.name, row.func);
    tolua_endmodule(L);
}

void RegisterValueClass(lua_State* L, const char* name, lua_CFunction constructor, lua_CFunction collector) {
    tolua_cclass(L, name, name, "", collector);
    tolua_beginmodule(L, name);
    tolua_function(L, "new", constructor);
    tolua_function(L, "new_local", constructor);
    // ".call" is run when the class table itself is called, as in CCPoint(1, 2). The class table
    // is then argument 1, just as in CCPoint:new(1, 2), so one constructor serves both.
    tolua_function(L, ".call", constructor);
    tolua_endmodule(L);
}

}  // namespace

int register_deprecated_bindings(lua_State* L) {
    tolua_open(L);
    // Type names are made known before tolua_cclass runs, since it works on the metatables this
    // sets up.
    for (const char* type : {"CCPoint", "CCRect", "CCSize", "CCArray", "CCString"}) tolua_usertype(L, type);
    tolua_module(L, nullptr, 0);
    // The null name opens the global table, which makes the classes and the kmGL functions
    // globals. The registrations up to tolua_endmodule depend on it being open.
    tolua_beginmodule(L, nullptr);
    RegisterValueClass(L, "CCPoint", PointNew, PointCollect);
    RegisterValueClass(L, "CCRect", RectNew, nullptr);
    RegisterValueClass(L, "CCSize", SizeNew, nullptr);
    RegisterArray(L);
    RegisterString(L);
    RegisterDeprecatedLabels(L);
    tolua_function(L, "kmGLPushMatrix", KmPush);
    tolua_function(L, "kmGLTranslatef", KmTranslate);
    tolua_function(L, "kmGLPopMatrix", KmPop);
    tolua_function(L, "kmGLLoadMatrix", KmLoad);
    tolua_endmodule(L);
    // The key is the C++ run-time type name. With it an array stored inside another array is
    // pushed as "CCArray", where PushElement would otherwise fall back to "cc.Ref".
    RegisterLuaTypeName(typeid(__Array).name(), "CCArray");
    RegisterLuaTypeName(typeid(__String).name(), "CCString");
    return 0;
}

// The old creators of Animation, Sequence, Menu and LayerMultiplex would go
// under registry names no class is registered with ("cc." types are), so
// they are never reachable; only the cast takes effect.
int register_deprecated_extensions(lua_State* L) {
    if (L == nullptr) return 0;
    for (const char* name : {"Animation", "Sequence"}) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        // The tolua table has to exist already, as tolua_open makes it; without it the cast is not
        // installed and no error is raised.
        lua_pushstring(L, "tolua");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "cast");
            lua_pushcfunction(L, ToluaCast);
            // Overwrites the cast already there, so scripts calling tolua.cast get ToluaCast from
            // now on; a reference a script took earlier still leads to the old function.
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (const char* name : {"Menu", "LayerMultiplex"}) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
    return 0;
}
