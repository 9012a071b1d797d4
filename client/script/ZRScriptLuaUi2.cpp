// ZRScript methods of red points, the main screen, widgets and drag, hero and
// windows, and UI lookup, for Lua. Optional arguments take the methods'
// defaults; toolkit arguments may be nil (null). Registered inside the open
// "ZRScript" class module.
#include <string>

#include "bindings/runtime/LuaBasicConversions.h"
#include "fairygui/GComponent.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"
#include "tolua++.h"

namespace {

using namespace zrscriptlua;

// A toolkit argument: nil gives null; false for a value of another type.
template <class T>
bool ui2Obj(lua_State* L, int index, const char* type, T*& out) {
    // Clearing out first means that a caller sees null both for nil and after a failed type check.
    out = nullptr;
    // Accepting nil before the type check is what lets a null pointer reach the ZRScript method.
    // Lua does not treat an absent argument as nil, so an optional toolkit argument has to be
    // guarded by argc before this is called, as GetNodeScreenCoordinates does for its window.
    if (lua_isnil(L, index)) return true;
    tolua_Error err;
    if (!tolua_isusertype(L, index, type, 0, &err)) return false;
    // The pointer arrives as void*, and the cast neither checks nor adjusts it. The type string is
    // therefore the only guard: it has to name the Lua type that matches T, or the method would
    // get a pointer to the wrong class.
    out = static_cast<T*>(tolua_tousertype(L, index, nullptr));
    return true;
}

// Pushes by length and not as a C string, so zero bytes inside the text survive. Lua makes its own
// copy of the bytes, which is why callers may pass a temporary.
int ui2Text(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Builds a whole binding for a method without arguments. CALL is pasted in as statements and has
// to return by itself, because nothing follows it in the body: UI2_VOID, UI2_BOOL and UI2_TEXT do
// so, and the longer forms end in a return of their own. Commas in CALL must stay inside
// parentheses, or the preprocessor takes them as further macro arguments.
#define UI2_NONE(NAME, CALL)                                  \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 0) return wrongCount(L, #NAME, argc, 0);  \
        CALL;                                                 \
    }
// Expands to two statements without braces, like UI2_BOOL, so it fits only where a block surrounds
// it, as in UI2_NONE. Under a bare if, the return would run in either case.
#define UI2_VOID(EXPR) \
    EXPR;              \
    return receiver(L)
#define UI2_BOOL(EXPR)          \
    lua_pushboolean(L, EXPR);   \
    return 1
#define UI2_TEXT(EXPR) return ui2Text(L, EXPR)

// ---- red points ----

ZR_METHOD(SetBtnRedPointVisible) {
    // ZR_SELF supplies cobj and argc. The receiver sits at stack index 1 and argc leaves it out,
    // so argument n is at index n + 1: the two arguments here are at 2 and 3.
    ZR_SELF(SetBtnRedPointVisible)
    if (argc != 2) return wrongCount(L, "SetBtnRedPointVisible", argc, 2);
    // The bindings keep one order: count, then types, then the call. The ZRScript method is not
    // reached until the arguments given have passed, so a rejected call changes nothing through
    // it.
    if (!isStr(L, 2) || !isBool(L, 3)) return invalid(L, "SetBtnRedPointVisible");
    cobj->SetBtnRedPointVisible(str(L, 2), lua_toboolean(L, 3) != 0);
    return receiver(L);
}

// The binding, the C++ call and the error text all come from the one NAME token, so a new entry
// needs a ZRScript method of exactly that spelling that takes one text.
#define UI2_ONE_TEXT(NAME)                                    \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);  \
        if (!isStr(L, 2)) return invalid(L, #NAME);           \
        cobj->NAME(str(L, 2));                                \
        return receiver(L);                                   \
    }

UI2_ONE_TEXT(SendUpdateRedPoint)
UI2_ONE_TEXT(RefreshRedPointNow)
UI2_ONE_TEXT(SetMainTooltips)
UI2_ONE_TEXT(showTooltips)
UI2_ONE_TEXT(OpenDealWnd)
UI2_NONE(GetCurRedPointWindow, UI2_TEXT(ZRScript::GetCurRedPointWindow()))
UI2_NONE(ClearRedPointWindow, UI2_VOID(ZRScript::ClearRedPointWindow()))

// ---- main screen ----

UI2_NONE(ShowMainTooltips, UI2_VOID(cobj->ShowMainTooltips()))
UI2_NONE(HideMainTooltips, UI2_VOID(cobj->HideMainTooltips()))

ZR_METHOD(SetMainTooltipsOffset) {
    ZR_SELF(SetMainTooltipsOffset)
    if (argc > 2) return wrongCount(L, "SetMainTooltipsOffset", argc, 0);
    // Tests just the arguments that were given: with one argument only index 2 is looked at, and
    // with none the loop does not run.
    for (int i = 2; i <= argc + 1; ++i)
        if (!isNum(L, i)) return invalid(L, "SetMainTooltipsOffset");
    // An omitted offset is sent as 0, so a call with x = 5 alone becomes (5, 0).
    const float x = argc >= 1 ? LuaNumberToFloat(lua_tonumber(L, 2)) : 0.0f;
    const float y = argc >= 2 ? LuaNumberToFloat(lua_tonumber(L, 3)) : 0.0f;
    cobj->SetMainTooltipsOffset(x, y);
    return receiver(L);
}

ZR_METHOD(SetReliveCD) {
    ZR_SELF(SetReliveCD)
    if (argc != 2) return wrongCount(L, "SetReliveCD", argc, 2);
    if (!isNum(L, 2) || !isNum(L, 3)) return invalid(L, "SetReliveCD");
    cobj->SetReliveCD(i32(L, 2), i32(L, 3));
    return receiver(L);
}

// The integer counterpart of UI2_ONE_TEXT, with the same dependence on the spelling of NAME. The
// argument is converted with i32, so a method entered here should expect a signed 32-bit value.
#define UI2_ONE_INT(NAME)                                     \
    ZR_METHOD(NAME) {                                         \
        ZR_SELF(NAME)                                         \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);  \
        if (!isNum(L, 2)) return invalid(L, #NAME);           \
        cobj->NAME(i32(L, 2));                                \
        return receiver(L);                                   \
    }

UI2_ONE_INT(ScriptOpenActivityFun)
UI2_ONE_INT(SetChatBoxKickBackMinHeight)

ZR_METHOD(CallServerBtn) {
    ZR_SELF(CallServerBtn)
    if (argc != 2) return wrongCount(L, "CallServerBtn", argc, 2);
    if (!isNum(L, 2) || !isStr(L, 3)) return invalid(L, "CallServerBtn");
    cobj->CallServerBtn(i32(L, 2), str(L, 3));
    return receiver(L);
}

// (a, b, text [, fg = 255 [, bg = 255 [, c [, d [, e [, f]]]]]]).
ZR_METHOD(AddShowMsg) {
    ZR_SELF(AddShowMsg)
    if (argc < 3 || argc > 9) return wrongCount(L, "AddShowMsg", argc, 3);
    // Only the three required arguments are tested together. The optional ones are tested and
    // converted one by one in the loop below.
    if (!isNum(L, 2) || !isNum(L, 3) || !isStr(L, 4)) return invalid(L, "AddShowMsg");
    // Holds the defaults in argument order, fg first and f last, and given values overwrite them
    // from the front. A call with five arguments replaces rest[0] and rest[1] and leaves the other
    // four at 0.
    int32_t rest[6] = {255, 255, 0, 0, 0, 0};
    // Optional value i sits at index 5 + i, behind the receiver and the three required arguments.
    // The cap of nine arguments limits this to six passes, the size of rest; raising the cap
    // without enlarging the array would write past its end.
    for (int i = 0; i < argc - 3; ++i) {
        if (!isNum(L, 5 + i)) return invalid(L, "AddShowMsg");
        rest[i] = i32(L, 5 + i);
    }
    // The two casts keep the bit pattern, so a -1 in rest[0] is passed as 4294967295. The last
    // four values stay signed.
    cobj->AddShowMsg(i32(L, 2), i32(L, 3), str(L, 4), static_cast<uint32_t>(rest[0]), static_cast<uint32_t>(rest[1]),
                     rest[2], rest[3], rest[4], rest[5]);
    return receiver(L);
}

UI2_NONE(GetUIMain, PushObjectOrNil(L, "UIMainModule", cobj->GetUIMain()); return 1)
UI2_NONE(GetCompUIMain, PushObjectOrNil(L, "fairygui.GComponent", cobj->GetCompUIMain()); return 1)

ZR_METHOD(OpenExchangeShop) {
    ZR_SELF(OpenExchangeShop)
    if (argc != 1) return wrongCount(L, "OpenExchangeShop", argc, 1);
    if (!isBool(L, 2)) return invalid(L, "OpenExchangeShop");
    cobj->OpenExchangeShop(lua_toboolean(L, 2) != 0);
    return receiver(L);
}

UI2_NONE(GetOnTopDlgGuid, UI2_TEXT(cobj->GetOnTopDlgGuid()))
UI2_NONE(GetOnTopDlgName, UI2_TEXT(cobj->GetOnTopDlgName()))

// ([kind = 24 [, dialog]]).
ZR_METHOD(GetFreeItemBoxName) {
    ZR_SELF(GetFreeItemBoxName)
    if (argc > 2) return wrongCount(L, "GetFreeItemBoxName", argc, 0);
    // Each type test is tied to the count, so an absent argument is never reported as invalid.
    // Arguments are positional: a dialog can be given only together with a kind.
    if ((argc >= 1 && !isNum(L, 2)) || (argc == 2 && !isStr(L, 3))) return invalid(L, "GetFreeItemBoxName");
    // Without arguments the method gets 24 and an empty text. The conditional reads index 3 only
    // when a second argument exists.
    return ui2Text(L, cobj->GetFreeItemBoxName(argc >= 1 ? i32(L, 2) : 24, argc == 2 ? str(L, 3) : std::string()));
}

ZR_METHOD(GetFreeItemBoxIdx) {
    ZR_SELF(GetFreeItemBoxIdx)
    if (argc > 2) return wrongCount(L, "GetFreeItemBoxIdx", argc, 0);
    // Takes the same arguments as GetFreeItemBoxName. The default of 24 is written out in both
    // bindings, so a change in one has to be repeated in the other to keep the name and the index
    // lookup alike.
    if ((argc >= 1 && !isNum(L, 2)) || (argc == 2 && !isStr(L, 3))) return invalid(L, "GetFreeItemBoxIdx");
    lua_pushinteger(L, cobj->GetFreeItemBoxIdx(argc >= 1 ? i32(L, 2) : 24, argc == 2 ? str(L, 3) : std::string()));
    return 1;
}

// (bag position [, mode = 0 [, box [, dialog id [, dialog name]]]]).
ZR_METHOD(MoveItemToScriptDlg) {
    ZR_SELF(MoveItemToScriptDlg)
    if (argc < 1 || argc > 5) return wrongCount(L, "MoveItemToScriptDlg", argc, 1);
    if (!isNum(L, 2) || (argc >= 2 && !isNum(L, 3))) return invalid(L, "MoveItemToScriptDlg");
    // Box, dialog id and dialog name, in that order. The ones not given stay empty and are passed
    // on as empty texts.
    std::string texts[3];
    // The texts begin at index 4, after the position and the mode. Five arguments fill all three,
    // three fill only the box, and one or two skip the loop. The cap of five arguments keeps i
    // inside texts.
    for (int i = 0; i < argc - 2; ++i) {
        if (!isStr(L, 4 + i)) return invalid(L, "MoveItemToScriptDlg");
        texts[i] = str(L, 4 + i);
    }
    // The result is returned to the script as a flag, so this call does not chain on the receiver
    // as the setters do.
    lua_pushboolean(L, cobj->MoveItemToScriptDlg(i32(L, 2), argc >= 2 ? i32(L, 3) : 0, texts[0], texts[1], texts[2]));
    return 1;
}

ZR_METHOD(SetMapRealId2Name) {
    ZR_SELF(SetMapRealId2Name)
    if (argc != 2) return wrongCount(L, "SetMapRealId2Name", argc, 2);
    if (!isNum(L, 2) || !isStr(L, 3)) return invalid(L, "SetMapRealId2Name");
    cobj->SetMapRealId2Name(i32(L, 2), str(L, 3));
    return receiver(L);
}

// ---- widgets, cursor and drag ----

#define UI2_COMBO_ENTRY(NAME)                                                                  \
    ZR_METHOD(NAME) {                                                                          \
        ZR_SELF(NAME)                                                                          \
        if (argc != 2) return wrongCount(L, #NAME, argc, 2);                                   \
        fairygui::GComboBox* combo = nullptr;                                                  \
        if (!ui2Obj(L, 2, "fairygui.GComboBox", combo) || !isNum(L, 3)) return invalid(L, #NAME); \
        return ui2Text(L, cobj->NAME(combo, i32(L, 3)));                                       \
    }
// Both lookups share one argument form: a combo box or nil, then an index. The index is handed on
// as it was given, so its range is a matter for the ZRScript method.
UI2_COMBO_ENTRY(GetItemOfCombox)
UI2_COMBO_ENTRY(GetValueOfCombox)

ZR_METHOD(AutoCloseCombox) {
    ZR_SELF(AutoCloseCombox)
    if (argc != 2) return wrongCount(L, "AutoCloseCombox", argc, 2);
    fairygui::GComponent* area = nullptr;
    fairygui::GComboBox* combo = nullptr;
    // The two arguments are judged separately, so either or both may be nil. The combo box is read
    // only after the area has passed; a failure in either returns before the call.
    if (!ui2Obj(L, 2, "fairygui.GComponent", area) || !ui2Obj(L, 3, "fairygui.GComboBox", combo))
        return invalid(L, "AutoCloseCombox");
    cobj->AutoCloseCombox(area, combo);
    return receiver(L);
}

ZR_METHOD(GetListChildrenSize) {
    ZR_SELF(GetListChildrenSize)
    if (argc != 1) return wrongCount(L, "GetListChildrenSize", argc, 1);
    fairygui::GList* list = nullptr;
    // A nil list passes this test as well, so GetListChildrenSize is also called with null.
    if (!ui2Obj(L, 2, "fairygui.GList", list)) return invalid(L, "GetListChildrenSize");
    lua_pushinteger(L, cobj->GetListChildrenSize(list));
    return 1;
}

// (input, text [, colour = 246]).
ZR_METHOD(SetInputText) {
    ZR_SELF(SetInputText)
    if (argc < 2 || argc > 3) return wrongCount(L, "SetInputText", argc, 2);
    fairygui::GTextInput* input = nullptr;
    // The colour at index 4 is tested only when a third argument was given; with two arguments the
    // test stops at the text.
    if (!ui2Obj(L, 2, "fairygui.GTextInput", input) || !isStr(L, 3) || (argc == 3 && !isNum(L, 4)))
        return invalid(L, "SetInputText");
    // A given colour is read as a signed number and then taken as unsigned with the same bits,
    // while the default is already unsigned. Both branches thus have one type.
    cobj->SetInputText(input, str(L, 3), argc == 3 ? static_cast<uint32_t>(i32(L, 4)) : 246u);
    return receiver(L);
}

ZR_METHOD(SetInputOnlyNumber) {
    ZR_SELF(SetInputOnlyNumber)
    if (argc != 1) return wrongCount(L, "SetInputOnlyNumber", argc, 1);
    fairygui::GObject* object = nullptr;
    if (!ui2Obj(L, 2, "fairygui.GObject", object)) return invalid(L, "SetInputOnlyNumber");
    cobj->SetInputOnlyNumber(object);
    return receiver(L);
}

// (object, colour [, ignored = 100]).
ZR_METHOD(SetImageColor) {
    ZR_SELF(SetImageColor)
    if (argc < 2 || argc > 3) return wrongCount(L, "SetImageColor", argc, 2);
    fairygui::GObject* object = nullptr;
    if (!ui2Obj(L, 2, "fairygui.GObject", object) || !isNum(L, 3) || (argc == 3 && !isNum(L, 4)))
        return invalid(L, "SetImageColor");
    // Only the colour is reinterpreted as unsigned; the ignored value stays signed, and its
    // default of 100 is used when two arguments are given.
    cobj->SetImageColor(object, static_cast<uint32_t>(i32(L, 3)), argc == 3 ? i32(L, 4) : 100);
    return receiver(L);
}

ZR_METHOD(CustomCursor_Set) {
    ZR_SELF(CustomCursor_Set)
    if (argc != 2) return wrongCount(L, "CustomCursor_Set", argc, 2);
    if (!isNum(L, 2) || !isNum(L, 3)) return invalid(L, "CustomCursor_Set");
    cobj->CustomCursor_Set(i32(L, 2), i32(L, 3));
    return receiver(L);
}

UI2_NONE(CustomCursor_GetPlayerName, UI2_TEXT(cobj->CustomCursor_GetPlayerName()))
UI2_NONE(CustomCursor_GetNpcGuid, UI2_TEXT(cobj->CustomCursor_GetNpcGuid()))
UI2_NONE(GetMousePos, UI2_TEXT(cobj->GetMousePos()))

ZR_METHOD(HitTest) {
    ZR_SELF(HitTest)
    if (argc != 3) return wrongCount(L, "HitTest", argc, 3);
    fairygui::GObject* object = nullptr;
    // The object may be nil, but both coordinates are required. They are passed as whole numbers,
    // so a fraction from the script is lost.
    if (!ui2Obj(L, 2, "fairygui.GObject", object) || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "HitTest");
    lua_pushboolean(L, cobj->HitTest(object, i32(L, 3), i32(L, 4)));
    return 1;
}

// (touch, text, a, b [, size = 14 [, colour = "#FFFFFF"]]).
ZR_METHOD(SetDragText) {
    ZR_SELF(SetDragText)
    if (argc < 4 || argc > 6) return wrongCount(L, "SetDragText", argc, 4);
    // Size is at index 6 and colour at index 7, each tested only when the count reaches it. A
    // colour therefore needs a size before it.
    if (!isNum(L, 2) || !isStr(L, 3) || !isNum(L, 4) || !isNum(L, 5) || (argc >= 5 && !isNum(L, 6)) ||
        (argc == 6 && !isStr(L, 7)))
        return invalid(L, "SetDragText");
    // With five arguments the script's size is used and the colour stays \"#FFFFFF\"; with four,
    // the size is 14 as well.
    cobj->SetDragText(i32(L, 2), str(L, 3), i32(L, 4), i32(L, 5), argc >= 5 ? i32(L, 6) : 14,
                      argc == 6 ? str(L, 7) : std::string("#FFFFFF"));
    return receiver(L);
}

ZR_METHOD(SetDragItemBox) {
    ZR_SELF(SetDragItemBox)
    if (argc != 4) return wrongCount(L, "SetDragItemBox", argc, 4);
    // All four numbers are required, so the bounds are fixed at indexes 2 to 5 and do not depend
    // on argc.
    for (int i = 2; i <= 5; ++i)
        if (!isNum(L, i)) return invalid(L, "SetDragItemBox");
    cobj->SetDragItemBox(i32(L, 2), i32(L, 3), i32(L, 4), i32(L, 5));
    return receiver(L);
}

// ---- hero, auto-play and item windows ----

UI2_NONE(IsHeroSysytem, UI2_BOOL(cobj->IsHeroSysytem()))
UI2_NONE(CallHero, UI2_VOID(cobj->CallHero()))
UI2_NONE(UpdateHeroAttackState, UI2_VOID(cobj->UpdateHeroAttackState()))
UI2_NONE(ChangeAttackMode, UI2_VOID(cobj->ChangeAttackMode()))
UI2_NONE(CanAutoPlay, UI2_BOOL(cobj->CanAutoPlay()))
UI2_NONE(TriggerGaiJi, UI2_VOID(cobj->TriggerGaiJi()))
UI2_NONE(IsStorageShow, UI2_BOOL(cobj->IsStorageShow()))
UI2_NONE(IsBagShowing, UI2_BOOL(cobj->IsBagShowing()))
UI2_NONE(OpenBag, UI2_VOID(cobj->OpenBag()))

// ([show = true]).
ZR_METHOD(OpenStorageWnd) {
    ZR_SELF(OpenStorageWnd)
    if (argc > 1) return wrongCount(L, "OpenStorageWnd", argc, 0);
    if (argc == 1 && !isBool(L, 2)) return invalid(L, "OpenStorageWnd");
    // A call without an argument counts as true, and the short circuit leaves index 2 unread. An
    // explicit false is passed on as false.
    cobj->OpenStorageWnd(argc == 0 || lua_toboolean(L, 2) != 0);
    return receiver(L);
}

ZR_METHOD(SetBagPos) {
    ZR_SELF(SetBagPos)
    if (argc != 2) return wrongCount(L, "SetBagPos", argc, 2);
    if (!isNum(L, 2) || !isNum(L, 3)) return invalid(L, "SetBagPos");
    cobj->SetBagPos(i32(L, 2), i32(L, 3));
    return receiver(L);
}

ZR_METHOD(SetLingshouDeadTime) {
    ZR_SELF(SetLingshouDeadTime)
    if (argc != 2) return wrongCount(L, "SetLingshouDeadTime", argc, 2);
    uint32_t time = 0;
    uint16_t value = 0;
    // These converters write the value and report failure themselves, so no isNum test comes
    // first. The second target is only 16 bits wide and needs its own converter. If either fails,
    // the method is not called.
    if (!LuaArgToUint32(L, 2, &time) || !LuaArgToUint16(L, 3, &value)) return invalid(L, "SetLingshouDeadTime");
    cobj->SetLingshouDeadTime(time, value);
    return receiver(L);
}

// ---- UI lookup, lists and positions ----

ZR_METHOD(GetObjByFullName) {
    ZR_SELF(GetObjByFullName)
    if (argc != 1) return wrongCount(L, "GetObjByFullName", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "GetObjByFullName");
    // The object is pushed under the general GObject type, and a null result reaches the script as
    // nil, so scripts have to test the result before they use it.
    PushObjectOrNil(L, "fairygui.GObject", cobj->GetObjByFullName(str(L, 2)));
    return 1;
}

ZR_METHOD(GetScriptPositon) {
    ZR_SELF(GetScriptPositon)
    if (argc != 1) return wrongCount(L, "GetScriptPositon", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "GetScriptPositon");
    return ui2Text(L, cobj->GetScriptPositon(str(L, 2)));
}

// (object [, window]).
ZR_METHOD(GetNodeScreenCoordinates) {
    ZR_SELF(GetNodeScreenCoordinates)
    if (argc < 1 || argc > 2) return wrongCount(L, "GetNodeScreenCoordinates", argc, 1);
    fairygui::GObject* object = nullptr;
    fairygui::Window* window = nullptr;
    // The count has to be tested before ui2Obj, because an absent window would fail the type
    // check. Leaving the window out and passing nil both end in a null window.
    if (!ui2Obj(L, 2, "fairygui.GObject", object) || (argc == 2 && !ui2Obj(L, 3, "fairygui.Window", window)))
        return invalid(L, "GetNodeScreenCoordinates");
    return ui2Text(L, cobj->GetNodeScreenCoordinates(object, window));
}

ZR_METHOD(SetListSize) {
    ZR_SELF(SetListSize)
    if (argc != 2) return wrongCount(L, "SetListSize", argc, 2);
    fairygui::GList* list = nullptr;
    if (!ui2Obj(L, 2, "fairygui.GList", list) || !isNum(L, 3)) return invalid(L, "SetListSize");
    // The size is converted as unsigned here but as signed in SetGlistSize, so the two bindings
    // are not interchangeable for negative numbers.
    cobj->SetListSize(list, u32(L, 3));
    return receiver(L);
}

ZR_METHOD(SetGlistSize) {
    ZR_SELF(SetGlistSize)
    if (argc != 2) return wrongCount(L, "SetGlistSize", argc, 2);
    fairygui::GList* list = nullptr;
    if (!ui2Obj(L, 2, "fairygui.GList", list) || !isNum(L, 3)) return invalid(L, "SetGlistSize");
    cobj->SetGlistSize(list, i32(L, 3));
    return receiver(L);
}

// (loader [, image = -1]).
ZR_METHOD(SetLoaderSprite) {
    ZR_SELF(SetLoaderSprite)
    if (argc < 1 || argc > 2) return wrongCount(L, "SetLoaderSprite", argc, 1);
    fairygui::GLoader* loader = nullptr;
    if (!ui2Obj(L, 2, "fairygui.GLoader", loader) || (argc == 2 && !isNum(L, 3))) return invalid(L, "SetLoaderSprite");
    // Without an image the method gets -1. The flag it returns goes to the script in place of the
    // receiver.
    lua_pushboolean(L, cobj->SetLoaderSprite(loader, argc == 2 ? i32(L, 3) : -1));
    return 1;
}

UI2_NONE(HidePopup, UI2_VOID(cobj->HidePopup()))
UI2_NONE(GetCanGroupModeTick, UI2_BOOL(cobj->GetCanGroupModeTick()))
UI2_NONE(SetNeedHide, UI2_VOID(cobj->SetNeedHide()))
UI2_NONE(SetRankToggleShow, UI2_VOID(cobj->SetRankToggleShow()))
UI2_NONE(GetUIVersion, lua_pushnumber(L, cobj->GetUIVersion()); return 1)
UI2_NONE(GetRoomCode, UI2_TEXT(cobj->GetRoomCode()))

}  // namespace

// A binding can be called from Lua only once it is listed here: adding a method takes both its
// body above and a ZR_REG entry.
void RegisterZRScriptUi2(lua_State* L) {
    // Declares the type name that GetUIMain pushes its object under.
    tolua_usertype(L, "UIMainModule");
// The Lua name is the C++ spelling of NAME, letter for letter, and the function name is pasted
// from the same token. Names such as GetScriptPositon are thus part of what scripts call, and
// respelling one breaks the scripts that use it.
#define ZR_REG(NAME) tolua_function(L, #NAME, lua_ZR_ZRScript_##NAME);
    // red points
    ZR_REG(SetBtnRedPointVisible) ZR_REG(SendUpdateRedPoint) ZR_REG(GetCurRedPointWindow)
    ZR_REG(ClearRedPointWindow) ZR_REG(RefreshRedPointNow)
    // main screen, windows and script dialogs
    ZR_REG(SetMainTooltips) ZR_REG(ShowMainTooltips) ZR_REG(HideMainTooltips) ZR_REG(SetMainTooltipsOffset)
    ZR_REG(showTooltips) ZR_REG(SetReliveCD) ZR_REG(ScriptOpenActivityFun) ZR_REG(CallServerBtn)
    ZR_REG(SetChatBoxKickBackMinHeight) ZR_REG(AddShowMsg) ZR_REG(GetUIMain) ZR_REG(GetCompUIMain)
    ZR_REG(OpenExchangeShop) ZR_REG(GetOnTopDlgGuid) ZR_REG(GetOnTopDlgName) ZR_REG(GetFreeItemBoxName)
    ZR_REG(GetFreeItemBoxIdx) ZR_REG(MoveItemToScriptDlg) ZR_REG(SetMapRealId2Name)
    // widgets, cursor and drag
    ZR_REG(GetItemOfCombox) ZR_REG(GetValueOfCombox) ZR_REG(AutoCloseCombox) ZR_REG(GetListChildrenSize)
    ZR_REG(SetInputText) ZR_REG(SetInputOnlyNumber) ZR_REG(SetImageColor) ZR_REG(CustomCursor_Set)
    ZR_REG(CustomCursor_GetPlayerName) ZR_REG(CustomCursor_GetNpcGuid) ZR_REG(GetMousePos) ZR_REG(HitTest)
    ZR_REG(SetDragText) ZR_REG(SetDragItemBox)
    // hero, auto-play and item windows
    ZR_REG(IsHeroSysytem) ZR_REG(CallHero) ZR_REG(UpdateHeroAttackState) ZR_REG(ChangeAttackMode)
    ZR_REG(CanAutoPlay) ZR_REG(TriggerGaiJi) ZR_REG(OpenDealWnd) ZR_REG(OpenStorageWnd) ZR_REG(IsStorageShow)
    ZR_REG(IsBagShowing) ZR_REG(OpenBag) ZR_REG(SetBagPos) ZR_REG(SetLingshouDeadTime)
    // UI lookup, lists and positions
    ZR_REG(GetObjByFullName) ZR_REG(GetScriptPositon) ZR_REG(GetNodeScreenCoordinates) ZR_REG(SetListSize)
    ZR_REG(SetGlistSize) ZR_REG(SetLoaderSprite) ZR_REG(HidePopup) ZR_REG(GetCanGroupModeTick) ZR_REG(SetNeedHide)
    ZR_REG(SetRankToggleShow) ZR_REG(GetUIVersion) ZR_REG(GetRoomCode)
#undef ZR_REG
}
