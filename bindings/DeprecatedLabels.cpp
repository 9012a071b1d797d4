// cc.LabelBMFont and cc.LabelTTF for old scripts. Shaped like the generated
// wrappers, except: no method returns self, a failed conversion returns
// nothing (create raises its count error instead), and only setBlendFunc
// raises the invalid-arguments text.
#include <algorithm>
#include <string>
#include <typeinfo>

#include "bindings/DeprecatedBindings.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCDeprecatedLabels.h"
#include "engine/CCSprite.h"
#include "tolua++.h"

using namespace cocos2d;

namespace {

// Binds two label classes to Lua. A member wrapper finds its receiver, checks the number of
// arguments, converts them, calls the engine object and pushes the result if there is one; the
// create functions and new skip the receiver and push a fresh label. LABEL_SET and LABEL_GET write
// out the wrappers of one fixed form, while ReadBMFontArgs and ReadTTFArgs read the longer lists
// that create and initWithString share. RegisterDeprecatedLabels names the wrappers in two tables,
// which RegisterLabelClass enters in tolua, so it has to run before a script uses either class.
constexpr const char* kMemberCount = "%s has wrong number of arguments: %d, was expecting %d \n";
// The three texts differ only at their end: a space and newline for members, nothing here, a
// newline and space for kDefinitionCount. Anything that compares the whole message sees the
// difference, so they can't be merged.
constexpr const char* kCreateCount = "%s has wrong number of arguments: %d, was expecting %d";
constexpr const char* kDefinitionCount = "%s has wrong number of arguments: %d, was expecting %d\n ";

// Slot 1 holds the receiver or the class table, so argument n sits in slot n + 1. A call with a
// dot and no arguments gives -1, which the count checks of create and new turn into their error.
int Argc(lua_State* L) { return lua_gettop(L) - 1; }

template <class T>
T* Self(lua_State* L) {
    // The cast is checked at run time: an object of another class gives null just as a null object
    // does, and the wrappers then return nothing instead of raising an error.
    return dynamic_cast<T*>(toluafix_to_object(L, 1));
}

// Clamping keeps a script's number within the values 0 to 2 before it becomes an enum: 7 turns
// into 2 and -1 into 0, with no error.
TextHAlignment HAlign(int v) { return static_cast<TextHAlignment>(std::clamp(v, 0, 2)); }
TextVAlignment VAlign(int v) { return static_cast<TextVAlignment>(std::clamp(v, 0, 2)); }

// These four share the shape (L, slot, out) so that LABEL_SET can take any of them as its reader.
// On false the wrappers drop the out value and don't call the engine.
bool Str(lua_State* L, int lo, std::string* out) { return LuaArgToStdString(L, lo, out); }
bool Num(lua_State* L, int lo, double* out) { return LuaArgToNumber(L, lo, out); }
bool Int(lua_State* L, int lo, int32_t* out) { return LuaArgToInt32(L, lo, out); }
bool Bool(lua_State* L, int lo, bool* out) { return LuaArgToBoolean(L, lo, out); }

// A method of one form and no result: self, count, conversion, call.
#define LABEL_SET(fn, T, full, Type, reader, call)                    \
    int fn(lua_State* L) {                                            \
        T* self = Self<T>(L);                                         \
        if (self == nullptr) return 0;                                \
        if (Argc(L) != 1) return luaL_error(L, kMemberCount, full, Argc(L), 1); \
        Type v{};                                                     \
        if (!reader(L, 2, &v)) return 0;                              \
        call;                                                         \
        return 0;                                                     \
    }

// A getter: self, no argument, one pushed value.
#define LABEL_GET(fn, T, full, push)                                  \
    int fn(lua_State* L) {                                            \
        T* self = Self<T>(L);                                         \
        if (self == nullptr) return 0;                                \
        if (Argc(L) != 0) return luaL_error(L, kMemberCount, full, Argc(L), 0); \
        push;                                                         \
        return 1;                                                     \
    }

// (string, font, [width, [alignment, [offset]]]) of LabelBMFont.
struct BMFontArgs {
    std::string text, font;
    // The defaults stand for the arguments a script leaves out, since ReadBMFontArgs writes only
    // the fields it has arguments for.
    double width = 0;
    int32_t alignment = 0;
    Vec2 offset;
};
// Reads slots 2 to argc + 1. With argc = 4 it fills text, font, width and alignment from slots 2
// to 5 and leaves offset at its default. False means either a wrong count or a failed conversion;
// the caller decides what to make of it.
bool ReadBMFontArgs(lua_State* L, int argc, BMFontArgs* a) {
    // BMFontCreate relies on this range check, as it makes none of its own. It also keeps the
    // reads below within the slots that the call really has.
    if (argc < 2 || argc > 5) return false;
    if (!Str(L, 2, &a->text) || !Str(L, 3, &a->font)) return false;
    if (argc >= 3 && !Num(L, 4, &a->width)) return false;
    if (argc >= 4 && !Int(L, 5, &a->alignment)) return false;
    if (argc >= 5 && !LuaArgToVec2(L, 6, &a->offset)) return false;
    return true;
}

int BMFontCreate(lua_State* L) {
    const int argc = Argc(L);
    if (argc == 0) {
        BindPushRef(L, LabelBMFont::create(), "cc.LabelBMFont");
        return 1;
    }
    {
        // The strings go before an error unwinds the call.
        BMFontArgs a;
        // A false result falls out of the block, so the strings in a are destroyed before the
        // luaL_error below, which may leave by a jump that skips destructors.
        if (ReadBMFontArgs(L, argc, &a)) {
            BindPushRef(L, LabelBMFont::create(a.text, a.font, static_cast<float>(a.width), HAlign(a.alignment), a.offset),
                        "cc.LabelBMFont");
            return 1;
        }
    }
    // Reached for a bad type as well as a bad count, so three arguments with a width that doesn't
    // convert report "3, was expecting 2".
    return luaL_error(L, kCreateCount, "cc.LabelBMFont:create", argc, 2);
}

// The last macro argument is pasted in as a statement, so it can use L and the self that LABEL_GET
// declares. It must push exactly one value, because the wrapper returns 1.
LABEL_GET(BMFontGetBlendFunc, LabelBMFont, "cc.LabelBMFont:getBlendFunc", PushBlendFuncToLua(L, self->getBlendFunc()))
LABEL_GET(BMFontGetFntFile, LabelBMFont, "cc.LabelBMFont:getFntFile",
          lua_pushlstring(L, self->getFntFile().data(), self->getFntFile().size()))

int BMFontGetLetter(lua_State* L) {
    auto* self = Self<LabelBMFont>(L);
    if (self == nullptr) return 0;
    if (Argc(L) != 1) return luaL_error(L, kMemberCount, "cc.LabelBMFont:getLetter", Argc(L), 1);
    int32_t index = 0;
    if (!Int(L, 2, &index)) return 0;
    // The index goes on as given, negative or too large included; the range is getLetter's to
    // handle.
    BindPushRef(L, self->getLetter(index), "cc.Sprite");
    return 1;
}

// The length is passed along with the pointer, so text with a zero byte inside reaches the script
// whole.
LABEL_GET(BMFontGetString, LabelBMFont, "cc.LabelBMFont:getString",
          lua_pushlstring(L, self->getString().data(), self->getString().size()))

int BMFontInitWithString(lua_State* L) {
    auto* self = Self<LabelBMFont>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    // The count is tested before the argument strings exist, so the error has nothing to destroy.
    // The message names the minimum, 2, even when there are too many arguments.
    if (argc < 2 || argc > 5) return luaL_error(L, kMemberCount, "cc.LabelBMFont:initWithString", argc, 2);
    BMFontArgs a;
    // The count is already known to be good, so false here can only be a failed conversion, and
    // the script gets no value at all rather than false.
    if (!ReadBMFontArgs(L, argc, &a)) return 0;
    lua_pushboolean(L, self->initWithString(a.text, a.font, static_cast<float>(a.width), HAlign(a.alignment), a.offset));
    return 1;
}

LABEL_GET(BMFontIsOpacityModifyRGB, LabelBMFont, "cc.LabelBMFont:isOpacityModifyRGB",
          lua_pushboolean(L, self->isOpacityModifyRGB()))

int BMFontNew(lua_State* L) {
    if (Argc(L) != 0) return luaL_error(L, kMemberCount, "cc.LabelBMFont:new", Argc(L), 0);
    auto* label = new LabelBMFont();
    // An object made with new starts with one reference that no autorelease pool holds, unlike the
    // result of create(), and it takes a different push function. The label is not initialised
    // yet; the script calls initWithString itself.
    BindPushMadeRef(L, label, "cc.LabelBMFont");
    return 1;
}

// LABEL_SET declares v only after its count check, so even a std::string v is not alive when
// luaL_error leaves the function.
LABEL_SET(BMFontSetAlignment, LabelBMFont, "cc.LabelBMFont:setAlignment", int32_t, Int, self->setAlignment(HAlign(v)))

template <class T>
int SetBlendFunc(lua_State* L, const char* full, const char* wrapper) {
    T* self = Self<T>(L);
    if (self == nullptr) return 0;
    if (Argc(L) != 1) return luaL_error(L, kMemberCount, full, Argc(L), 1);
    BlendFunc blend;
    // Two names are needed: the count error shows the script name in full, while this one shows
    // the wrapper's name.
    if (!LuaArgToBlendFunc(L, 2, &blend)) return luaL_error(L, "invalid arguments in function '%s'", wrapper);
    self->setBlendFunc(blend);
    return 0;
}
int BMFontSetBlendFunc(lua_State* L) {
    return SetBlendFunc<LabelBMFont>(L, "cc.LabelBMFont:setBlendFunc", "lua_cocos2dx_LabelBMFont_setBlendFunc");
}

int BMFontSetFntFile(lua_State* L) {
    auto* self = Self<LabelBMFont>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    if (argc != 1 && argc != 2) return luaL_error(L, kMemberCount, "cc.LabelBMFont:setFntFile", argc, 1);
    std::string file;
    Vec2 offset;
    // The offset is read only when it was given; otherwise the default Vec2 goes on. Nothing is
    // set on the label if either conversion fails.
    if (!Str(L, 2, &file) || (argc == 2 && !LuaArgToVec2(L, 3, &offset))) return 0;
    self->setFntFile(file, offset);
    return 0;
}

LABEL_SET(BMFontSetLineBreakWithoutSpace, LabelBMFont, "cc.LabelBMFont:setLineBreakWithoutSpace", bool, Bool,
          self->setLineBreakWithoutSpace(v))
LABEL_SET(BMFontSetOpacityModifyRGB, LabelBMFont, "cc.LabelBMFont:setOpacityModifyRGB", bool, Bool,
          self->setOpacityModifyRGB(v))
LABEL_SET(BMFontSetString, LabelBMFont, "cc.LabelBMFont:setString", std::string, Str, self->setString(v))
LABEL_SET(BMFontSetWidth, LabelBMFont, "cc.LabelBMFont:setWidth", double, Num, self->setWidth(static_cast<float>(v)))

// ---------------------------------------------------------------- LabelTTF

// (text, font, size, [dimensions, [h, [v]]]) with the caller's default h.
struct TTFArgs {
    std::string text, font;
    double size = 0;
    Size dimensions;
    int32_t h = 0, v = 0;
};
// Reads slots 2 to argc + 1 like ReadBMFontArgs. With argc = 4, text, font, size and dimensions
// come from the script, h is defaultH and v is 0. The default is a parameter because the two
// callers differ: create passes 1, initWithString passes 0.
bool ReadTTFArgs(lua_State* L, int argc, int32_t defaultH, TTFArgs* a) {
    a->h = defaultH;
    if (argc < 3 || argc > 6) return false;
    if (!Str(L, 2, &a->text) || !Str(L, 3, &a->font) || !Num(L, 4, &a->size)) return false;
    if (argc >= 4 && !LuaArgToSize(L, 5, &a->dimensions)) return false;
    if (argc >= 5 && !Int(L, 6, &a->h)) return false;
    if (argc >= 6 && !Int(L, 7, &a->v)) return false;
    return true;
}

int TTFCreate(lua_State* L) {
    const int argc = Argc(L);
    if (argc == 0) {
        BindPushRef(L, LabelTTF::create(), "cc.LabelTTF");
        return 1;
    }
    {
        TTFArgs a;
        // The 1 is the horizontal alignment for calls with three or four arguments; the same call
        // to initWithString ends up with 0.
        if (ReadTTFArgs(L, argc, 1, &a)) {
            BindPushRef(L,
                        LabelTTF::create(a.text, a.font, static_cast<float>(a.size), a.dimensions, HAlign(a.h),
                                         VAlign(a.v)),
                        "cc.LabelTTF");
            return 1;
        }
    }
    return luaL_error(L, kCreateCount, "cc.LabelTTF:create", argc, 3);
}

int TTFCreateWithFontDefinition(lua_State* L) {
    const int argc = Argc(L);
    // Checked before text and definition are built, for the same reason as in initWithString.
    // Unlike create, this function reports a wrong count only, and a failed conversion returns
    // nothing.
    if (argc != 2) return luaL_error(L, kDefinitionCount, "cc.LabelTTF:createWithFontDefinition", argc, 2);
    std::string text;
    FontDefinition definition;
    if (!Str(L, 2, &text) || !LuaArgToFontDefinition(L, 3, &definition)) return 0;
    BindPushRef(L, LabelTTF::createWithFontDefinition(text, definition), "cc.LabelTTF");
    return 1;
}

// () or (flag): the flag defaults to true.
template <void (LabelTTF::*Call)(bool)>
int TTFDisable(lua_State* L, const char* full) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    // One argument is accepted too, though the message names only 0. The method to call is a
    // template argument, so shadow and stroke share this body.
    if (argc != 0 && argc != 1) return luaL_error(L, kMemberCount, full, argc, 0);
    bool update = true;
    if (argc == 1 && !Bool(L, 2, &update)) return 0;
    (self->*Call)(update);
    return 0;
}
int TTFDisableShadow(lua_State* L) { return TTFDisable<&LabelTTF::disableShadow>(L, "cc.LabelTTF:disableShadow"); }
int TTFDisableStroke(lua_State* L) { return TTFDisable<&LabelTTF::disableStroke>(L, "cc.LabelTTF:disableStroke"); }

int TTFEnableShadow(lua_State* L) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    if (argc != 3 && argc != 4) return luaL_error(L, kMemberCount, "cc.LabelTTF:enableShadow", argc, 3);
    Size offset;
    double opacity = 0, blur = 0;
    bool update = true;
    // The optional flag is in slot 5 and is read only with four arguments; with three, update
    // stays true. The first conversion that fails ends the chain, and the label is left as it was.
    if (!LuaArgToSize(L, 2, &offset) || !Num(L, 3, &opacity) || !Num(L, 4, &blur) || (argc == 4 && !Bool(L, 5, &update)))
        return 0;
    self->enableShadow(offset, static_cast<float>(opacity), static_cast<float>(blur), update);
    return 0;
}

int TTFEnableStroke(lua_State* L) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    if (argc != 2 && argc != 3) return luaL_error(L, kMemberCount, "cc.LabelTTF:enableStroke", argc, 2);
    Color3B color;
    double size = 0;
    bool update = true;
    // Same pattern as enableShadow, one slot earlier: color in 2, size in 3, flag in 4.
    if (!LuaArgToColor3B(L, 2, &color) || !Num(L, 3, &size) || (argc == 3 && !Bool(L, 4, &update))) return 0;
    self->enableStroke(color, static_cast<float>(size), update);
    return 0;
}

LABEL_GET(TTFGetBlendFunc, LabelTTF, "cc.LabelTTF:getBlendFunc", PushBlendFuncToLua(L, self->getBlendFunc()))
LABEL_GET(TTFGetDimensions, LabelTTF, "cc.LabelTTF:getDimensions", PushSizeToLua(L, self->getDimensions()))
LABEL_GET(TTFGetFontName, LabelTTF, "cc.LabelTTF:getFontName",
          lua_pushlstring(L, self->getFontName().data(), self->getFontName().size()))
LABEL_GET(TTFGetFontSize, LabelTTF, "cc.LabelTTF:getFontSize", lua_pushnumber(L, self->getFontSize()))
LABEL_GET(TTFGetHorizontalAlignment, LabelTTF, "cc.LabelTTF:getHorizontalAlignment",
          lua_pushnumber(L, static_cast<int>(self->getHorizontalAlignment())))
LABEL_GET(TTFGetString, LabelTTF, "cc.LabelTTF:getString",
          lua_pushlstring(L, self->getString().data(), self->getString().size()))
LABEL_GET(TTFGetTextDefinition, LabelTTF, "cc.LabelTTF:getTextDefinition",
          PushFontDefinitionToLua(L, self->getTextDefinition()))
LABEL_GET(TTFGetVerticalAlignment, LabelTTF, "cc.LabelTTF:getVerticalAlignment",
          lua_pushnumber(L, static_cast<int>(self->getVerticalAlignment())))

int TTFInitWithString(lua_State* L) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    if (argc < 3 || argc > 6) return luaL_error(L, kMemberCount, "cc.LabelTTF:initWithString", argc, 3);
    TTFArgs a;
    // With three or four arguments the horizontal alignment is 0 here, not the 1 that create uses.
    if (!ReadTTFArgs(L, argc, 0, &a)) return 0;
    lua_pushboolean(L, self->initWithString(a.text, a.font, static_cast<float>(a.size), a.dimensions, HAlign(a.h),
                                            VAlign(a.v)));
    return 1;
}

int TTFInitWithStringAndTextDefinition(lua_State* L) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    if (Argc(L) != 2) return luaL_error(L, kMemberCount, "cc.LabelTTF:initWithStringAndTextDefinition", Argc(L), 2);
    std::string text;
    FontDefinition definition;
    if (!Str(L, 2, &text) || !LuaArgToFontDefinition(L, 3, &definition)) return 0;
    lua_pushboolean(L, self->initWithStringAndTextDefinition(text, definition));
    return 1;
}

int TTFNew(lua_State* L) {
    if (Argc(L) != 0) return luaL_error(L, kMemberCount, "cc.LabelTTF:new", Argc(L), 0);
    auto* label = new LabelTTF();
    BindPushMadeRef(L, label, "cc.LabelTTF");
    return 1;
}

int TTFSetBlendFunc(lua_State* L) {
    return SetBlendFunc<LabelTTF>(L, "cc.LabelTTF:setBlendFunc", "lua_cocos2dx_LabelTTF_setBlendFunc");
}

// Wrappers in the (L, slot, out) shape of Str and Num, so the two setters that take a struct can
// go through LABEL_SET as well.
bool SizeArg(lua_State* L, int lo, Size* out) { return LuaArgToSize(L, lo, out); }
bool DefinitionArg(lua_State* L, int lo, FontDefinition* out) { return LuaArgToFontDefinition(L, lo, out); }

LABEL_SET(TTFSetDimensions, LabelTTF, "cc.LabelTTF:setDimensions", Size, SizeArg, self->setDimensions(v))
LABEL_SET(TTFSetFlippedX, LabelTTF, "cc.LabelTTF:setFlippedX", bool, Bool, self->setFlippedX(v))
LABEL_SET(TTFSetFlippedY, LabelTTF, "cc.LabelTTF:setFlippedY", bool, Bool, self->setFlippedY(v))

int TTFSetFontFillColor(lua_State* L) {
    auto* self = Self<LabelTTF>(L);
    if (self == nullptr) return 0;
    const int argc = Argc(L);
    if (argc != 1 && argc != 2) return luaL_error(L, kMemberCount, "cc.LabelTTF:setFontFillColor", argc, 1);
    Color3B color;
    bool update = true;
    // Slot 3 is read only when the script gave the flag; otherwise update stays true.
    if (!LuaArgToColor3B(L, 2, &color) || (argc == 2 && !Bool(L, 3, &update))) return 0;
    self->setFontFillColor(color, update);
    return 0;
}

LABEL_SET(TTFSetFontName, LabelTTF, "cc.LabelTTF:setFontName", std::string, Str, self->setFontName(v))
LABEL_SET(TTFSetFontSize, LabelTTF, "cc.LabelTTF:setFontSize", double, Num, self->setFontSize(static_cast<float>(v)))
LABEL_SET(TTFSetHorizontalAlignment, LabelTTF, "cc.LabelTTF:setHorizontalAlignment", int32_t, Int,
          self->setHorizontalAlignment(HAlign(v)))
LABEL_SET(TTFSetString, LabelTTF, "cc.LabelTTF:setString", std::string, Str, self->setString(v))
LABEL_SET(TTFSetTextDefinition, LabelTTF, "cc.LabelTTF:setTextDefinition", FontDefinition, DefinitionArg,
          self->setTextDefinition(v))
LABEL_SET(TTFSetVerticalAlignment, LabelTTF, "cc.LabelTTF:setVerticalAlignment", int32_t, Int,
          self->setVerticalAlignment(VAlign(v)))

void RegisterLabelClass(lua_State* L, const char* shortName, const char* type, const char* runtimeName,
                        const luaL_Reg* rows, size_t count) {
    // Registers the type name first, because tolua_cclass below works on that type. Each
    // tolua_beginmodule pushes a table that a tolua_endmodule has to pop, so the two calls must
    // stay paired.
    tolua_usertype(L, type);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // "cc.Node" as the base lets the labels inherit the node methods. The null last argument means
    // that no collector function is registered for the class.
    tolua_cclass(L, shortName, type, "cc.Node", nullptr);
    tolua_beginmodule(L, shortName);
    for (size_t i = 0; i < count; ++i) tolua_function(L, rows[i].name, rows[i].func);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // Ties the C++ runtime name from typeid to the script type, so runtimeName and type must
    // belong to the same class.
    RegisterLuaTypeName(runtimeName, type);
    RegisterLuaShortName(shortName, type);
}

}  // namespace

void RegisterDeprecatedLabels(lua_State* L) {
    static const luaL_Reg kBMFont[] = {
        {"create", BMFontCreate},
        {"getBlendFunc", BMFontGetBlendFunc},
        {"getFntFile", BMFontGetFntFile},
        {"getLetter", BMFontGetLetter},
        {"getString", BMFontGetString},
        {"initWithString", BMFontInitWithString},
        {"isOpacityModifyRGB", BMFontIsOpacityModifyRGB},
        {"new", BMFontNew},
        {"setAlignment", BMFontSetAlignment},
        {"setBlendFunc", BMFontSetBlendFunc},
        {"setFntFile", BMFontSetFntFile},
        {"setLineBreakWithoutSpace", BMFontSetLineBreakWithoutSpace},
        {"setOpacityModifyRGB", BMFontSetOpacityModifyRGB},
        {"setString", BMFontSetString},
        {"setWidth", BMFontSetWidth},
    };
    static const luaL_Reg kTTF[] = {
        {"create", TTFCreate},
        {"createWithFontDefinition", TTFCreateWithFontDefinition},
        {"disableShadow", TTFDisableShadow},
        {"disableStroke", TTFDisableStroke},
        {"enableShadow", TTFEnableShadow},
        {"enableStroke", TTFEnableStroke},
        {"getBlendFunc", TTFGetBlendFunc},
        {"getDimensions", TTFGetDimensions},
        {"getFontName", TTFGetFontName},
        {"getFontSize", TTFGetFontSize},
        {"getHorizontalAlignment", TTFGetHorizontalAlignment},
        {"getString", TTFGetString},
        {"getTextDefinition", TTFGetTextDefinition},
        {"getVerticalAlignment", TTFGetVerticalAlignment},
        {"initWithString", TTFInitWithString},
        {"initWithStringAndTextDefinition", TTFInitWithStringAndTextDefinition},
        {"new", TTFNew},
        {"setBlendFunc", TTFSetBlendFunc},
        {"setDimensions", TTFSetDimensions},
        {"setFlippedX", TTFSetFlippedX},
        {"setFlippedY", TTFSetFlippedY},
        {"setFontFillColor", TTFSetFontFillColor},
        {"setFontName", TTFSetFontName},
        {"setFontSize", TTFSetFontSize},
        {"setHorizontalAlignment", TTFSetHorizontalAlignment},
        {"setString", TTFSetString},
        {"setTextDefinition", TTFSetTextDefinition},
        {"setVerticalAlignment", TTFSetVerticalAlignment},
    };
    // The tables have no closing null row, so the length is worked out from the array and passed
    // along; a new row is counted without further changes.
    RegisterLabelClass(L, "LabelBMFont", "cc.LabelBMFont", typeid(LabelBMFont).name(), kBMFont,
                       sizeof(kBMFont) / sizeof(kBMFont[0]));
    RegisterLabelClass(L, "LabelTTF", "cc.LabelTTF", typeid(LabelTTF).name(), kTTF, sizeof(kTTF) / sizeof(kTTF[0]));
}
