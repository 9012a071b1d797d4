// The Lua methods of ZRScript for the bag JSON, item tips and icons, text and
// colours, equipment looks and the own character; one row per method below.
#include <string>

#include "engine/CCDirector.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"
#include "tolua++.h"

namespace {

using namespace zrscriptlua;

// A toolkit object argument: nil gives null (the methods ignore null objects).
bool Data1Obj(lua_State* L, int index, const char* type, void** out) {
    // True for a real nil only. An absent argument goes on to the type check below, so wrappers
    // test the argument count as well.
    if (lua_isnil(L, index)) {
        *out = nullptr;
        return true;
    }
    tolua_Error err;
    // The 0 means that no default is allowed, so a missing value fails. The details in err go
    // unused because the wrappers raise their own text, and out stays untouched on failure.
    if (!tolua_isusertype(L, index, type, 0, &err)) return false;
    *out = tolua_tousertype(L, index, nullptr);
    return true;
}
// Typed front for Data1Obj. The cast from void* checks nothing, so T and the Lua type name given
// by the caller have to stand for the same class; a mismatched pair would still compile.
template <typename T>
bool Data1Arg(lua_State* L, int index, const char* type, T** out) {
    void* raw = nullptr;
    if (!Data1Obj(L, index, type, &raw)) return false;
    *out = static_cast<T*>(raw);
    return true;
}

// Pushes by length, so a text with zero bytes inside arrives whole. It returns 1, the number of
// Lua results, which lets a wrapper return this call directly.
int Data1PushStr(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A palette index: the low 8 bits of the number.
uint8_t Data1Palette(lua_State* L, int index) { return static_cast<uint8_t>(i64(L, index) & 0xFF); }

// Methods without arguments giving one value.
#define ZR_DATA1_QUERY(NAME, PUSH)                            \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 0) return wrongCount(L, #NAME, argc, 0);  \
        return PUSH;                                          \
    }

// PUSH has to be an expression whose value is the number of Lua results. Data1PushStr gives that
// itself, while the pushes of numbers and booleans return nothing and so are followed by a comma
// and 1. The two rows that only act end in receiver(L), which lets a script chain calls on them.
ZR_DATA1_QUERY(GetMyBagItems, Data1PushStr(L, cobj->GetMyBagItems()))
ZR_DATA1_QUERY(GetIsBetterItemTip, (lua_pushboolean(L, cobj->GetIsBetterItemTip()), 1))
ZR_DATA1_QUERY(GetWinSize, Data1PushStr(L, cobj->GetWinSize()))
ZR_DATA1_QUERY(GetMyUserName, Data1PushStr(L, cobj->GetMyUserName()))
ZR_DATA1_QUERY(GetMyGuid, Data1PushStr(L, cobj->GetMyGuid()))
ZR_DATA1_QUERY(GetAllKindMoney, Data1PushStr(L, cobj->GetAllKindMoney()))
ZR_DATA1_QUERY(GetMyVipLevel, (lua_pushinteger(L, cobj->GetMyVipLevel()), 1))
ZR_DATA1_QUERY(GetMyJob, (lua_pushinteger(L, cobj->GetMyJob()), 1))
ZR_DATA1_QUERY(GetMyGender, (lua_pushinteger(L, cobj->GetMyGender()), 1))
ZR_DATA1_QUERY(GetMyLevel, (lua_pushinteger(L, cobj->GetMyLevel()), 1))
ZR_DATA1_QUERY(IsMySelfDeath, (lua_pushboolean(L, cobj->IsMySelfDeath()), 1))
ZR_DATA1_QUERY(GetMyTitleName, Data1PushStr(L, cobj->GetMyTitleName()))
ZR_DATA1_QUERY(GetServerName, Data1PushStr(L, cobj->GetServerName()))
ZR_DATA1_QUERY(IsEnergyFull, (lua_pushboolean(L, cobj->IsEnergyFull()), 1))
ZR_DATA1_QUERY(ClickSelectTarget, (cobj->ClickSelectTarget(), receiver(L)))
ZR_DATA1_QUERY(SetGuaJiNeedContinue, (cobj->SetGuaJiNeedContinue(), receiver(L)))

ZR_METHOD(GetWindowSize) {
    // The object is not used in this body, but ZR_SELF still has to come first: it checks the
    // receiver and declares argc for the line below.
    ZR_SELF(GetWindowSize)
    if (argc != 0) return wrongCount(L, "GetWindowSize", argc, 0);
    cocos2d::Size size;
    // Asking hasInstance first matters because getInstance would create a director where there is
    // none. Without one the size stays 0 by 0.
    if (cocos2d::Director::hasInstance()) size = cocos2d::Director::getInstance()->getWinSize();
    lua_newtable(L);
    lua_pushnumber(L, size.width);
    // lua_setfield takes the value off the stack, so the table is on top again for the next field
    // and, at the end, as the result.
    lua_setfield(L, -2, "width");
    lua_pushnumber(L, size.height);
    lua_setfield(L, -2, "height");
    return 1;
}

// One integer argument giving one value.
#define ZR_DATA1_INT_QUERY(NAME, PUSH)                        \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);  \
        if (!isNum(L, 2)) return invalid(L, #NAME);           \
        const int32_t value = i32(L, 2);                      \
        return PUSH;                                          \
    }

// The receiver is at stack index 1, so the first argument is at 2. It must be a real number: the
// text "5" is refused, although Lua itself would convert it. GetEquipWhereByIndex is called as a
// static method, yet its receiver is checked like the others.
ZR_DATA1_INT_QUERY(GetItemLevelColor, Data1PushStr(L, cobj->GetItemLevelColor(value)))
ZR_DATA1_INT_QUERY(GetItemIconID, (lua_pushinteger(L, cobj->GetItemIconID(value)), 1))
ZR_DATA1_INT_QUERY(GetEquipWhereByIndex, (lua_pushinteger(L, ZRScript::GetEquipWhereByIndex(value)), 1))
ZR_DATA1_INT_QUERY(GetCharInfo, Data1PushStr(L, cobj->GetCharInfo(value)))
ZR_DATA1_INT_QUERY(SetMyVipLevel, (cobj->SetMyVipLevel(value), receiver(L)))

ZR_METHOD(GetOwnedMoneyString) {
    ZR_SELF(GetOwnedMoneyString)
    if (argc > 1) return wrongCount(L, "GetOwnedMoneyString", argc, 0);
    // An explicit nil counts as an argument, so GetOwnedMoneyString(nil) is refused, while leaving
    // the argument out is accepted.
    if (argc == 1 && !isNum(L, 2)) return invalid(L, "GetOwnedMoneyString");
    // Without an argument the number handed on is 2.
    return Data1PushStr(L, cobj->GetOwnedMoneyString(argc == 1 ? i32(L, 2) : 2));
}

ZR_METHOD(GetMyBagItemsNew) {
    ZR_SELF(GetMyBagItemsNew)
    if (argc < 1 || argc > 2) return wrongCount(L, "GetMyBagItemsNew", argc, 1);
    if (!isNum(L, 2) || (argc == 2 && !isNum(L, 3))) return invalid(L, "GetMyBagItemsNew");
    // A missing second number is handed on as -1. The argc tests keep index 3 from being read when
    // only one argument was given.
    return Data1PushStr(L, cobj->GetMyBagItemsNew(i32(L, 2), argc == 2 ? i32(L, 3) : -1));
}

// The item form first; the Lua type "CGameItem" is not registered, so its
// item is always null there.
ZR_METHOD(ShowItemInfo) {
    ZR_SELF(ShowItemInfo)
    CGameItem* item = nullptr;
    // Two arguments can mean either form, so the types decide: an object or nil with a number is
    // taken here, and two texts fall through to the text form.
    if (argc == 2 && Data1Arg(L, 2, "CGameItem", &item) && isNum(L, 3)) {
        cobj->ShowItemInfo(item, i32(L, 3));
        return receiver(L);
    }
    // Each optional argument is checked only when the count says that it is there.
    if (argc >= 1 && argc <= 3 && isStr(L, 2) && (argc < 2 || isStr(L, 3)) && (argc < 3 || isBool(L, 4))) {
        // Left-out arguments become an empty text and false, so a call with just "a" is handed on
        // as "a", "" and false.
        cobj->ShowItemInfo(str(L, 2), argc >= 2 ? str(L, 3) : std::string(), argc >= 3 && lua_toboolean(L, 4) != 0);
        return receiver(L);
    }
    // The count is judged only after both forms have failed. A wrong count names the smallest
    // accepted one, 1, and a right count with wrong types gets the other message.
    if (argc < 1 || argc > 3) return wrongCount(L, "ShowItemInfo", argc, 1);
    return invalid(L, "ShowItemInfo");
}

ZR_METHOD(ShowItemInfoById) {
    ZR_SELF(ShowItemInfoById)
    if (argc != 2) return wrongCount(L, "ShowItemInfoById", argc, 2);
    // The id has to come as a Lua string. A number is refused and not converted, so an id is not
    // first rounded by Lua's number type and then accepted.
    if (!isStr(L, 2) || !isNum(L, 3)) return invalid(L, "ShowItemInfoById");
    cobj->ShowItemInfoById(str(L, 2), i32(L, 3));
    return receiver(L);
}

ZR_METHOD(ShowTitleInfo) {
    ZR_SELF(ShowTitleInfo)
    if (argc != 3) return wrongCount(L, "ShowTitleInfo", argc, 3);
    // The last argument must be a real boolean. Leaving it out fails the count, and a nil in its
    // place fails here.
    if (!isNum(L, 2) || !isStr(L, 3) || !isBool(L, 4)) return invalid(L, "ShowTitleInfo");
    cobj->ShowTitleInfo(i32(L, 2), str(L, 3), lua_toboolean(L, 4) != 0);
    return receiver(L);
}

ZR_METHOD(ShowPopItem) {
    ZR_SELF(ShowPopItem)
    if (argc != 2) return wrongCount(L, "ShowPopItem", argc, 2);
    if (!isStr(L, 2) || !isNum(L, 3)) return invalid(L, "ShowPopItem");
    cobj->ShowPopItem(str(L, 2), i32(L, 3));
    return receiver(L);
}

// The icon-id form by argument count.
ZR_METHOD(SetShowItem) {
    ZR_SELF(SetShowItem)
    fairygui::GButton* button = nullptr;
    // The count keeps the two forms apart: exactly two arguments mean a button with an icon
    // number, three or four mean a button with two texts and an optional flag. Each form reads the
    // button itself.
    if (argc == 2 && Data1Arg(L, 2, "fairygui.GButton", &button) && isNum(L, 3)) {
        cobj->SetShowItem(button, i32(L, 3));
        return receiver(L);
    }
    if ((argc == 3 || argc == 4) && Data1Arg(L, 2, "fairygui.GButton", &button) && isStr(L, 3) && isStr(L, 4) &&
        (argc == 3 || isBool(L, 5))) {
        // The flag is read only when a fourth argument was given and is false otherwise.
        cobj->SetShowItem(button, str(L, 3), str(L, 4), argc == 4 && lua_toboolean(L, 5) != 0);
        return receiver(L);
    }
    // With five arguments the message says that 2 were expected, since it names only the lower end
    // of the range.
    if (argc < 2 || argc > 4) return wrongCount(L, "SetShowItem", argc, 2);
    return invalid(L, "SetShowItem");
}

ZR_METHOD(SetShowTitle) {
    ZR_SELF(SetShowTitle)
    if (argc < 2 || argc > 3) return wrongCount(L, "SetShowTitle", argc, 2);
    fairygui::GButton* button = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GButton", &button) || !isNum(L, 3) || (argc == 3 && !isNum(L, 4)))
        return invalid(L, "SetShowTitle");
    // The second number is optional and is handed on as 1 when left out.
    cobj->SetShowTitle(button, i32(L, 3), argc == 3 ? i32(L, 4) : 1);
    return receiver(L);
}

ZR_METHOD(SetShowSkill) {
    ZR_SELF(SetShowSkill)
    if (argc != 3) return wrongCount(L, "SetShowSkill", argc, 3);
    fairygui::GButton* button = nullptr;
    // The error helpers leave through luaL_error, so the call below runs only with checked
    // arguments. A nil button passes the check and reaches the method as null.
    if (!Data1Arg(L, 2, "fairygui.GButton", &button) || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "SetShowSkill");
    cobj->SetShowSkill(button, i32(L, 3), i32(L, 4));
    return receiver(L);
}

ZR_METHOD(UpdateIcon) {
    ZR_SELF(UpdateIcon)
    if (argc != 2) return wrongCount(L, "UpdateIcon", argc, 2);
    fairygui::GButton* button = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GButton", &button) || !isNum(L, 3)) return invalid(L, "UpdateIcon");
    // Gives a boolean back and not the receiver, so a script cannot chain another call onto this
    // one.
    lua_pushboolean(L, cobj->UpdateIcon(button, i32(L, 3)));
    return 1;
}

ZR_METHOD(SetIsBetterItemTip) {
    ZR_SELF(SetIsBetterItemTip)
    if (argc != 1) return wrongCount(L, "SetIsBetterItemTip", argc, 1);
    // The strict type test matters because in Lua the number 0 counts as true: without it,
    // SetIsBetterItemTip(0) would switch the tip on.
    if (!isBool(L, 2)) return invalid(L, "SetIsBetterItemTip");
    cobj->SetIsBetterItemTip(lua_toboolean(L, 2) != 0);
    return receiver(L);
}

// The text form first: a number is taken as its text.
ZR_METHOD(SetItemCustomData) {
    ZR_SELF(SetItemCustomData)
    if (argc != 2) return wrongCount(L, "SetItemCustomData", argc, 2);
    fairygui::GObject* object = nullptr;
    // lua_isstring also accepts numbers, unlike the isStr used by most wrappers here. str() then
    // turns the number into text, so 5 is stored as "5".
    if (!Data1Arg(L, 2, "fairygui.GObject", &object) || !lua_isstring(L, 3)) return invalid(L, "SetItemCustomData");
    cobj->SetItemCustomData(object, str(L, 3));
    return receiver(L);
}

ZR_METHOD(GetItemCustomData) {
    ZR_SELF(GetItemCustomData)
    if (argc != 1) return wrongCount(L, "GetItemCustomData", argc, 1);
    fairygui::GObject* object = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GObject", &object)) return invalid(L, "GetItemCustomData");
    return Data1PushStr(L, cobj->GetItemCustomData(object));
}

// (object of the type, one argument checked by CHECK) -> the receiver.
#define ZR_DATA1_OBJ_SETTER(NAME, TYPE, LUATYPE, CHECK, CALL)                       \
    ZR_METHOD(NAME) {                                                               \
        ZR_SELF(NAME)                                                               \
        if (argc != 2) return wrongCount(L, #NAME, argc, 2);                        \
        TYPE* object = nullptr;                                                     \
        if (!Data1Arg(L, 2, LUATYPE, &object) || !(CHECK)) return invalid(L, #NAME); \
        CALL;                                                                       \
        return receiver(L);                                                         \
    }

// CHECK and CALL are expanded inside the wrapper and use its names L and object, so those names
// must not change in the macro. The two palette setters keep only the low 8 bits, which makes 261
// index 5, while SetItemTitleColor takes a 32-bit number.
ZR_DATA1_OBJ_SETTER(SetTextColor, fairygui::GRichTextField, "fairygui.GRichTextField", isStr(L, 3),
                    cobj->SetTextColor(object, str(L, 3)))
ZR_DATA1_OBJ_SETTER(SetObjColor, fairygui::GObject, "fairygui.GObject", isNum(L, 3),
                    cobj->SetObjColor(object, Data1Palette(L, 3)))
ZR_DATA1_OBJ_SETTER(SetTextFieldColor, fairygui::GTextField, "fairygui.GTextField", isNum(L, 3),
                    cobj->SetTextFieldColor(object, Data1Palette(L, 3)))
ZR_DATA1_OBJ_SETTER(SetItemTitleColor, fairygui::GButton, "fairygui.GButton", isNum(L, 3),
                    cobj->SetItemTitleColor(object, u32(L, 3)))

// The palette form first: a number, or a text that reads as one.
ZR_METHOD(SetTitleColor) {
    ZR_SELF(SetTitleColor)
    if (argc != 2) return wrongCount(L, "SetTitleColor", argc, 2);
    fairygui::GButton* button = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GButton", &button)) return invalid(L, "SetTitleColor");
    // lua_isnumber also accepts a text that reads as a number, so "12" chooses palette index 12,
    // while "#ff0000" goes to the text form. With the branches swapped, "12" would be taken as a
    // colour text.
    if (lua_isnumber(L, 3)) cobj->SetTitleColor(button, Data1Palette(L, 3));
    else if (isStr(L, 3)) cobj->SetTitleColor(button, str(L, 3));
    else return invalid(L, "SetTitleColor");
    return receiver(L);
}

ZR_METHOD(ListRemoveChildren) {
    ZR_SELF(ListRemoveChildren)
    if (argc != 1) return wrongCount(L, "ListRemoveChildren", argc, 1);
    fairygui::GList* list = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GList", &list)) return invalid(L, "ListRemoveChildren");
    cobj->ListRemoveChildren(list);
    return receiver(L);
}

ZR_METHOD(HitTestMouse) {
    ZR_SELF(HitTestMouse)
    if (argc != 1) return wrongCount(L, "HitTestMouse", argc, 1);
    fairygui::GObject* object = nullptr;
    if (!Data1Arg(L, 2, "fairygui.GObject", &object)) return invalid(L, "HitTestMouse");
    // The answer goes back as a boolean, so the receiver is not returned here.
    lua_pushboolean(L, cobj->HitTestMouse(object));
    return 1;
}

// (graph, name, number): DrawMyEquip and DrawOneEquip.
#define ZR_DATA1_DRAW(NAME)                                                                    \
    ZR_METHOD(NAME) {                                                                          \
        ZR_SELF(NAME)                                                                          \
        if (argc != 3) return wrongCount(L, #NAME, argc, 3);                                   \
        fairygui::GGraph* graph = nullptr;                                                     \
        if (!Data1Arg(L, 2, "fairygui.GGraph", &graph) || !isStr(L, 3) || !isNum(L, 4))        \
            return invalid(L, #NAME);                                                          \
        cobj->NAME(graph, str(L, 3), i32(L, 4));                                               \
        return receiver(L);                                                                    \
    }
// NAME serves as the wrapper's name, the C++ method called and the name in error texts. Both rows
// therefore need a method that takes graph, text and number in this order.
ZR_DATA1_DRAW(DrawMyEquip)
ZR_DATA1_DRAW(DrawOneEquip)

ZR_METHOD(AddEquip) {
    ZR_SELF(AddEquip)
    if (argc != 5) return wrongCount(L, "AddEquip", argc, 5);
    fairygui::GGraph* graph = nullptr;
    // Here the text comes before the graph, the other way round from DrawMyEquip. Argument n sits
    // at stack index n + 1, so the five arguments fill indexes 2 to 6.
    if (!isStr(L, 2) || !Data1Arg(L, 3, "fairygui.GGraph", &graph) || !isStr(L, 4) || !isNum(L, 5) || !isBool(L, 6))
        return invalid(L, "AddEquip");
    cobj->AddEquip(str(L, 2), graph, str(L, 4), i32(L, 5), lua_toboolean(L, 6) != 0);
    return receiver(L);
}

ZR_METHOD(SetFashionDrawNode) {
    ZR_SELF(SetFashionDrawNode)
    if (argc != 2) return wrongCount(L, "SetFashionDrawNode", argc, 2);
    fairygui::GGraph* graph = nullptr;
    // A nil graph is accepted and handed on as null, but it has to be written out, as a call with
    // only the text fails the count.
    if (!isStr(L, 2) || !Data1Arg(L, 3, "fairygui.GGraph", &graph)) return invalid(L, "SetFashionDrawNode");
    cobj->SetFashionDrawNode(str(L, 2), graph);
    return receiver(L);
}

ZR_METHOD(ChangeFashion) {
    ZR_SELF(ChangeFashion)
    if (argc != 3) return wrongCount(L, "ChangeFashion", argc, 3);
    // Two texts and then a number, each of its exact type: a number is not taken for a text here,
    // nor a numeric text for the number.
    if (!isStr(L, 2) || !isStr(L, 3) || !isNum(L, 4)) return invalid(L, "ChangeFashion");
    cobj->ChangeFashion(str(L, 2), str(L, 3), i32(L, 4));
    return receiver(L);
}

// One boolean -> the receiver.
#define ZR_DATA1_BOOL_SETTER(NAME)                            \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);  \
        if (!isBool(L, 2)) return invalid(L, #NAME);          \
        cobj->NAME(lua_toboolean(L, 2) != 0);                 \
        return receiver(L);                                   \
    }
// Only true and false are accepted, for the reason given at SetIsBetterItemTip. As the macro calls
// the method by the row's name, renaming the C++ method also changes the row and its registration
// below.
ZR_DATA1_BOOL_SETTER(SetShowFashion)
ZR_DATA1_BOOL_SETTER(SetGuaJiState)

ZR_METHOD(MoveTo) {
    ZR_SELF(MoveTo)
    if (argc != 3) return wrongCount(L, "MoveTo", argc, 3);
    // The two numbers must be real Lua numbers. They go through i32, so NaN or a value out of
    // range is handled by the bindings' rules before the method sees it.
    if (!isStr(L, 2) || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "MoveTo");
    cobj->MoveTo(str(L, 2), i32(L, 3), i32(L, 4));
    return receiver(L);
}

}  // namespace

// Stands outside the unnamed namespace because register_zrscript_lua calls it from another source
// file. It must run while the "ZRScript" class module is open, since tolua_function stores into
// the table on top of the Lua stack.
void RegisterZRScriptData1(lua_State* L) {
// Builds both the Lua name and the wrapper's name from one word, so a row without a wrapper fails
// to compile. A wrapper without a row is simply not there for scripts, so a new method needs both.
// The macro is undefined again after the last row.
#define ZR_DATA1_REG(NAME) tolua_function(L, #NAME, lua_ZR_ZRScript_##NAME);
    // bag JSON
    ZR_DATA1_REG(GetMyBagItems)
    ZR_DATA1_REG(GetMyBagItemsNew)
    // item tips and icons
    ZR_DATA1_REG(ShowItemInfo)
    ZR_DATA1_REG(ShowItemInfoById)
    ZR_DATA1_REG(ShowTitleInfo)
    ZR_DATA1_REG(ShowPopItem)
    ZR_DATA1_REG(GetItemLevelColor)
    ZR_DATA1_REG(GetItemIconID)
    ZR_DATA1_REG(GetEquipWhereByIndex)
    ZR_DATA1_REG(SetShowItem)
    ZR_DATA1_REG(SetShowTitle)
    ZR_DATA1_REG(SetShowSkill)
    ZR_DATA1_REG(UpdateIcon)
    ZR_DATA1_REG(SetIsBetterItemTip)
    ZR_DATA1_REG(GetIsBetterItemTip)
    ZR_DATA1_REG(SetItemCustomData)
    ZR_DATA1_REG(GetItemCustomData)
    // text, colours, small queries
    ZR_DATA1_REG(SetTextColor)
    ZR_DATA1_REG(SetObjColor)
    ZR_DATA1_REG(SetTextFieldColor)
    ZR_DATA1_REG(SetTitleColor)
    ZR_DATA1_REG(SetItemTitleColor)
    ZR_DATA1_REG(ListRemoveChildren)
    ZR_DATA1_REG(HitTestMouse)
    ZR_DATA1_REG(GetWinSize)
    ZR_DATA1_REG(GetWindowSize)
    ZR_DATA1_REG(GetMyUserName)
    ZR_DATA1_REG(GetMyGuid)
    ZR_DATA1_REG(GetOwnedMoneyString)
    // equipment looks and fashion previews
    ZR_DATA1_REG(DrawMyEquip)
    ZR_DATA1_REG(DrawOneEquip)
    ZR_DATA1_REG(AddEquip)
    ZR_DATA1_REG(SetFashionDrawNode)
    ZR_DATA1_REG(ChangeFashion)
    // own character, money, walking, auto-hunting
    ZR_DATA1_REG(GetAllKindMoney)
    ZR_DATA1_REG(GetMyVipLevel)
    ZR_DATA1_REG(SetMyVipLevel)
    ZR_DATA1_REG(GetMyJob)
    ZR_DATA1_REG(GetMyGender)
    ZR_DATA1_REG(GetMyLevel)
    ZR_DATA1_REG(IsMySelfDeath)
    ZR_DATA1_REG(GetMyTitleName)
    ZR_DATA1_REG(GetCharInfo)
    ZR_DATA1_REG(GetServerName)
    ZR_DATA1_REG(IsEnergyFull)
    ZR_DATA1_REG(SetShowFashion)
    ZR_DATA1_REG(MoveTo)
    ZR_DATA1_REG(ClickSelectTarget)
    ZR_DATA1_REG(SetGuaJiState)
    ZR_DATA1_REG(SetGuaJiNeedContinue)
    // money names (the least of it the money texts need)
#undef ZR_DATA1_REG
}
