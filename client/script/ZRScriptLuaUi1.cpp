// ZRScript's Lua methods of the interface side: component and controller
// callbacks, message and input boxes, chat, script dialogs, the button column
// and the dice. Optional arguments take their defaults when left out.
#include <string>

#include "engine/CCRef.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GObject.h"
#include "lua.hpp"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"
#include "tolua++.h"

namespace {

using namespace zrscriptlua;

// A toolkit argument of that Lua type and native class; nil gives null. False
// for another value or an object of another class.
template <typename T>
bool Ui1Object(lua_State* L, int index, const char* luaType, T** out) {
    *out = nullptr;
    // Nil succeeds with a null pointer, so the ZRScript methods called below can receive null for
    // their object.
    if (lua_isnil(L, index)) return true;
    tolua_Error err;
    if (!tolua_isusertype(L, index, luaType, 0, &err)) return false;
    // tolua returns a void*. It is first taken as the common base Ref, because dynamic_cast needs
    // a polymorphic type to start from.
    auto* ref = static_cast<cocos2d::Ref*>(tolua_tousertype(L, index, nullptr));
    // A wrapper that holds no native pointer is treated like nil: success, with *out left null.
    if (ref == nullptr) return true;
    *out = dynamic_cast<T*>(ref);
    // The cast is null when the object is not a T, which turns a wrong class into an argument
    // error even though the Lua type matched.
    return *out != nullptr;
}

// Optional arguments from position `from` on (Lua index), each checked.
bool Ui1OptStr(lua_State* L, int argc, int position, std::string* out) {
    // argc + 1 is the last Lua index, so a position beyond it was not passed. That is a success
    // which leaves *out alone; the caller must have put the default there beforehand.
    if (argc + 1 < position) return true;
    if (!isStr(L, position)) return false;
    *out = str(L, position);
    return true;
}
// Works like Ui1OptStr: false means that a value was passed but is of the wrong kind, not that it
// is absent.
bool Ui1OptBool(lua_State* L, int argc, int position, bool* out) {
    if (argc + 1 < position) return true;
    if (!isBool(L, position)) return false;
    *out = lua_toboolean(L, position) != 0;
    return true;
}
// Delivers the full unsigned 32-bit value; narrowing it is left to the caller.
bool Ui1OptNum(lua_State* L, int argc, int position, uint32_t* out) {
    if (argc + 1 < position) return true;
    if (!isNum(L, position)) return false;
    *out = u32(L, position);
    return true;
}

// The explicit length keeps zero bytes inside the text.
void Ui1PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

ZR_METHOD(SetComponentCallback) {
    ZR_SELF(SetComponentCallback)
    if (argc < 3 || argc > 4) return wrongCount(L, "SetComponentCallback", argc, 3);
    fairygui::GObject* object = nullptr;
    // The default for a call with three arguments; a fourth, at Lua index 5, replaces it.
    bool bridge = false;
    if (!Ui1Object(L, 2, "fairygui.GObject", &object) || !isStr(L, 3) || !isNum(L, 4) ||
        !Ui1OptBool(L, argc, 5, &bridge))
        return invalid(L, "SetComponentCallback");
    cobj->SetComponentCallback(object, str(L, 3), u32(L, 4), bridge);
    return receiver(L);
}

ZR_METHOD(SetComponentCallbackWithGuid) {
    ZR_SELF(SetComponentCallbackWithGuid)
    if (argc != 4) return wrongCount(L, "SetComponentCallbackWithGuid", argc, 4);
    fairygui::GObject* object = nullptr;
    // The text at index 5 is required here, so there is no bridge flag as in SetComponentCallback.
    if (!Ui1Object(L, 2, "fairygui.GObject", &object) || !isStr(L, 3) || !isNum(L, 4) || !isStr(L, 5))
        return invalid(L, "SetComponentCallbackWithGuid");
    cobj->SetComponentCallbackWithGuid(object, str(L, 3), u32(L, 4), str(L, 5));
    return receiver(L);
}

ZR_METHOD(RemoveComponentCallback) {
    ZR_SELF(RemoveComponentCallback)
    if (argc != 2) return wrongCount(L, "RemoveComponentCallback", argc, 2);
    fairygui::GObject* object = nullptr;
    if (!Ui1Object(L, 2, "fairygui.GObject", &object) || !isNum(L, 3)) return invalid(L, "RemoveComponentCallback");
    // Only the object and the number are passed on, so no callback name is needed for removal.
    cobj->RemoveComponentCallback(object, u32(L, 3));
    return receiver(L);
}

ZR_METHOD(SetControlerCallback) {
    ZR_SELF(SetControlerCallback)
    if (argc < 3 || argc > 4) return wrongCount(L, "SetControlerCallback", argc, 3);
    fairygui::GController* controller = nullptr;
    bool bridge = false;
    // Controllers are checked under their own Lua type, so a component passed here is refused.
    if (!Ui1Object(L, 2, "fairygui.GController", &controller) || !isStr(L, 3) || !isNum(L, 4) ||
        !Ui1OptBool(L, argc, 5, &bridge))
        return invalid(L, "SetControlerCallback");
    cobj->SetControlerCallback(controller, str(L, 3), u32(L, 4), bridge);
    return receiver(L);
}

ZR_METHOD(MsgBox) {
    ZR_SELF(MsgBox)
    if (argc < 2 || argc > 5) return wrongCount(L, "MsgBox", argc, 2);
    // Both stay empty unless passed. With three arguments the last index is 4, so `ok` is read
    // while `cancel` and `flag` keep their defaults. Since positions are fixed, giving the flag
    // means giving both texts first.
    std::string ok, cancel;
    bool flag = false;
    if (!isStr(L, 2) || !isStr(L, 3) || !Ui1OptStr(L, argc, 4, &ok) || !Ui1OptStr(L, argc, 5, &cancel) ||
        !Ui1OptBool(L, argc, 6, &flag))
        return invalid(L, "MsgBox");
    cobj->MsgBox(str(L, 2), str(L, 3), ok, cancel, flag);
    return receiver(L);
}

ZR_METHOD(InputBox) {
    ZR_SELF(InputBox)
    if (argc < 2 || argc > 5) return wrongCount(L, "InputBox", argc, 2);
    std::string ok, cancel;
    bool bridge = false;
    // The second argument is a number here, where MsgBox takes a text; the three optional ones sit
    // at the same indexes 4 to 6.
    if (!isStr(L, 2) || !isNum(L, 3) || !Ui1OptStr(L, argc, 4, &ok) || !Ui1OptStr(L, argc, 5, &cancel) ||
        !Ui1OptBool(L, argc, 6, &bridge))
        return invalid(L, "InputBox");
    cobj->InputBox(str(L, 2), i32(L, 3), ok, cancel, bridge);
    return receiver(L);
}

// Methods without arguments and without a result.
#define ZR_UI1_PLAIN(NAME)                                      \
    ZR_METHOD(NAME) {                                           \
        ZR_SELF(NAME)                                           \
        if (argc != 0) return wrongCount(L, #NAME, argc, 0);    \
        cobj->NAME();                                           \
        return receiver(L);                                     \
    }
// The one name serves as the Lua name, the error text and the ZRScript method called, so renaming
// the C++ method also renames what scripts call. Any value the method returns is dropped.
ZR_UI1_PLAIN(ReturnBtnEvent)
ZR_UI1_PLAIN(AutoSpeakEvent)
ZR_UI1_PLAIN(ChatCmdShow)
ZR_UI1_PLAIN(InitBtnPos)
ZR_UI1_PLAIN(ShowDice)
#undef ZR_UI1_PLAIN

// Methods of one text without a result.
#define ZR_UI1_TEXT(NAME)                                       \
    ZR_METHOD(NAME) {                                           \
        ZR_SELF(NAME)                                           \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);    \
        if (!isStr(L, 2)) return invalid(L, #NAME);             \
        cobj->NAME(str(L, 2));                                  \
        return receiver(L);                                     \
    }
ZR_UI1_TEXT(SetChatInput)
ZR_UI1_TEXT(OpenChatInputKeyboard)
ZR_UI1_TEXT(ProcessLocalCommand)
ZR_UI1_TEXT(ClearScriptDlgInterval)
ZR_UI1_TEXT(ClearScriptDlgIntervalWithGuid)
#undef ZR_UI1_TEXT

// A dialog (name or id) and a text, or a dialog and milliseconds.
#define ZR_UI1_DLG(NAME, CHECK, READ)                           \
    ZR_METHOD(NAME) {                                           \
        ZR_SELF(NAME)                                           \
        if (argc != 2) return wrongCount(L, #NAME, argc, 2);    \
        if (!isStr(L, 2) || !CHECK(L, 3)) return invalid(L, #NAME); \
        cobj->NAME(str(L, 2), READ(L, 3));                      \
        return receiver(L);                                     \
    }
ZR_UI1_DLG(SendScriptDlgMsg, isStr, str)
ZR_UI1_DLG(SendScriptDlgMsgByGuid, isStr, str)
ZR_UI1_DLG(SetScriptDlgInterval, isNum, i32)
ZR_UI1_DLG(SetScriptDlgIntervalWithGuid, isNum, i32)
#undef ZR_UI1_DLG

ZR_METHOD(SetChatCmd) {
    // Despite its name this takes no argument; it returns the text that ZRScript gives back.
    ZR_SELF(SetChatCmd)
    if (argc != 0) return wrongCount(L, "SetChatCmd", argc, 0);
    Ui1PushText(L, cobj->SetChatCmd());
    return 1;
}

ZR_METHOD(CreateClickEvent) {
    ZR_SELF(CreateClickEvent)
    if (argc != 2) return wrongCount(L, "CreateClickEvent", argc, 2);
    fairygui::GButton* button = nullptr;
    // The Lua check admits any GObject, and the dynamic_cast to GButton inside Ui1Object then
    // narrows it. A component that is not a button fails as an invalid argument.
    if (!Ui1Object(L, 2, "fairygui.GObject", &button) || !isStr(L, 3)) return invalid(L, "CreateClickEvent");
    cobj->CreateClickEvent(button, str(L, 3));
    return receiver(L);
}

// Text, first colour (56), second colour (255), flag (false), second text ("").
ZR_METHOD(SendChatMsg) {
    ZR_SELF(SendChatMsg)
    if (argc < 1 || argc > 5) return wrongCount(L, "SendChatMsg", argc, 1);
    // These must be set before the checks below, because an absent argument leaves them unchanged.
    // A call with text and one number replaces `first` and still sends 255 as `second`.
    uint32_t first = 56, second = 255;
    bool flag = false;
    std::string secondText;
    if (!isStr(L, 2) || !Ui1OptNum(L, argc, 3, &first) || !Ui1OptNum(L, argc, 4, &second) ||
        !Ui1OptBool(L, argc, 5, &flag) || !Ui1OptStr(L, argc, 6, &secondText))
        return invalid(L, "SendChatMsg");
    // Each colour is cut to its low eight bits, so 256 is sent as 0 and 511 as 255; both defaults
    // pass unchanged.
    cobj->SendChatMsg(str(L, 2), first & 0xFF, second & 0xFF, flag, secondText);
    return receiver(L);
}

ZR_METHOD(SetScriptDlgDrawImageUrl) {
    ZR_SELF(SetScriptDlgDrawImageUrl)
    if (argc != 5) return wrongCount(L, "SetScriptDlgDrawImageUrl", argc, 5);
    fairygui::GGraph* graph = nullptr;
    // The graph is checked as a GObject on the Lua side and as a GGraph by the native cast, and
    // nil passes as null. All five arguments are required.
    if (!isStr(L, 2) || !Ui1Object(L, 3, "fairygui.GObject", &graph) || !isStr(L, 4) || !isNum(L, 5) || !isNum(L, 6))
        return invalid(L, "SetScriptDlgDrawImageUrl");
    // The two numbers are read as floating values, so fractions survive.
    cobj->SetScriptDlgDrawImageUrl(str(L, 2), graph, str(L, 4), static_cast<float>(lua_tonumber(L, 5)),
                                   static_cast<float>(lua_tonumber(L, 6)));
    return receiver(L);
}

ZR_METHOD(CallSvrScript) {
    ZR_SELF(CallSvrScript)
    if (argc != 2) return wrongCount(L, "CallSvrScript", argc, 2);
    if (!isNum(L, 2) || !isStr(L, 3)) return invalid(L, "CallSvrScript");
    // The number is passed as a signed 32-bit value, in contrast to the callback rows, which use
    // u32.
    cobj->CallSvrScript(i32(L, 2), str(L, 3));
    return receiver(L);
}

ZR_METHOD(UpdateDice) {
    ZR_SELF(UpdateDice)
    if (argc != 1) return wrongCount(L, "UpdateDice", argc, 1);
    fairygui::GGraph* graph = nullptr;
    // Any GObject passes the Lua check, but only a real GGraph or nil gets through to UpdateDice.
    if (!Ui1Object(L, 2, "fairygui.GObject", &graph)) return invalid(L, "UpdateDice");
    cobj->UpdateDice(graph);
    return receiver(L);
}

}  // namespace

// Called inside the open "ZRScript" class module.
void RegisterZRScriptUi1(lua_State* L) {
// tolua_function writes into the table on top of the stack, the same class table that
// RegisterZRScriptData2 fills. If both registered one name, the later registration would replace
// the earlier without an error.
#define ZR_UI1_REG(NAME) tolua_function(L, #NAME, lua_ZR_ZRScript_##NAME);
    // Each method defined above needs its entry here to be visible to scripts; the order is free.
    ZR_UI1_REG(SetComponentCallback)
    ZR_UI1_REG(SetComponentCallbackWithGuid)
    ZR_UI1_REG(RemoveComponentCallback)
    ZR_UI1_REG(SetControlerCallback)
    ZR_UI1_REG(MsgBox)
    ZR_UI1_REG(InputBox)
    ZR_UI1_REG(ReturnBtnEvent)
    ZR_UI1_REG(AutoSpeakEvent)
    ZR_UI1_REG(SetChatCmd)
    ZR_UI1_REG(ChatCmdShow)
    ZR_UI1_REG(CreateClickEvent)
    ZR_UI1_REG(SetChatInput)
    ZR_UI1_REG(OpenChatInputKeyboard)
    ZR_UI1_REG(SendChatMsg)
    ZR_UI1_REG(ProcessLocalCommand)
    ZR_UI1_REG(SendScriptDlgMsg)
    ZR_UI1_REG(SendScriptDlgMsgByGuid)
    ZR_UI1_REG(SetScriptDlgInterval)
    ZR_UI1_REG(SetScriptDlgIntervalWithGuid)
    ZR_UI1_REG(ClearScriptDlgInterval)
    ZR_UI1_REG(ClearScriptDlgIntervalWithGuid)
    ZR_UI1_REG(SetScriptDlgDrawImageUrl)
    ZR_UI1_REG(CallSvrScript)
    ZR_UI1_REG(InitBtnPos)
    ZR_UI1_REG(UpdateDice)
    ZR_UI1_REG(ShowDice)
#undef ZR_UI1_REG
}
