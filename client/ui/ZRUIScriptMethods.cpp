/*
 * Exposes text conversion, window display and message boxes to Lua as methods of ZRScript. Each
 * method checks the receiver, then the argument count, then the argument types, and only after
 * that calls into the UI or markup code. The text methods return a new string, while ShowWindow
 * and MsgBox return the receiver. InstallUiScriptMethods hooks the registration into the slot for
 * the game classes, so it must run before a script state is set up through that slot.
 */
#include "ui/ZRUIScriptMethods.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/UIMessageBoxWnd.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "ui/ZRMarkup.h"
#include "ui/ZRTipText.h"
#include "lua.hpp"
#include "script/LuaModuleSlots.h"
#include "tolua++.h"

namespace {

// luaL_error does not return but jumps out to the protected call, so the return value only
// completes the signature. The argc passed in leaves out the receiver.
int wrongCount(lua_State* L, const char* method, int argc, const char* expected) {
    const std::string full = std::string("ZRScript:") + method;
    luaL_error(L, "%s has wrong number of arguments: %d, was expecting %s \n", full.c_str(), argc, expected);
    return 0;
}

int invalid(lua_State* L, const char* method) {
    luaL_error(L, "invalid arguments in function 'lua_ZR_ZRScript_%s'", method);
    return 0;
}

// An instance, or the class table itself: the operations keep no state, and
// scripts call them as ZRScript:ProcessScript(...).
bool receiverOk(lua_State* L) {
    tolua_Error err;
    if (tolua_isusertype(L, 1, "ZRScript", 0, &err) != 0) return true;
    if (lua_type(L, 1) != LUA_TTABLE) return false;
    lua_getglobal(L, "ZRScript");
    // A raw comparison asks for the same table and runs no metamethod. The global is popped again
    // because the callers count their arguments from the stack top afterwards.
    const bool isClass = lua_rawequal(L, 1, -1) != 0;
    lua_pop(L, 1);
    return isClass;
}

// The explicit length keeps zero bytes inside a Lua string, and a value that is no text gives an
// empty string.
std::string str(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}
// Stricter than lua_isstring, which would also accept numbers.
bool isStr(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }

// A Lua number as a 32-bit mode: NaN gives 0, values beyond the range saturate.
int32_t ToInt32(double d) {
    // NaN and out-of-range values are handled before the cast, which would be undefined for them.
    // So 3e9 becomes 2147483647, and 2.9 is cut to 2.
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (d >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(d);
}

void pushStr(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// (text [, scriptForm]); scriptForm omitted: true.
int ProcessScript(lua_State* L) {
    if (!receiverOk(L)) return invalid(L, "ProcessScript");
    // Index 1 is the receiver: ZRScript:ProcessScript("a") has two values on the stack and gives
    // 1.
    const int argc = lua_gettop(L) - 1;
    if (argc < 1 || argc > 2) return wrongCount(L, "ProcessScript", argc, "1 to 2");
    if (!isStr(L, 2) || (argc == 2 && lua_type(L, 3) != LUA_TBOOLEAN)) return invalid(L, "ProcessScript");
    const bool scriptForm = argc == 2 ? lua_toboolean(L, 3) != 0 : true;
    pushStr(L, BuildRichTextFromMarkup(str(L, 2), scriptForm));
    return 1;
}

// The converter is a template argument, so each wrapper below remains a plain function that Lua
// can register, with one shared set of checks.
template <std::string (*Convert)(const std::string&)>
int OneText(lua_State* L, const char* method) {
    if (!receiverOk(L)) return invalid(L, method);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongCount(L, method, argc, "1");
    if (!isStr(L, 2)) return invalid(L, method);
    pushStr(L, Convert(str(L, 2)));
    return 1;
}
int ProcessTips(lua_State* L) { return OneText<ConvertTips>(L, "ProcessTips"); }
int ProcessItemDesc(lua_State* L) { return OneText<ConvertItemDesc>(L, "ProcessItemDesc"); }
int ProcessRemoveHtml(lua_State* L) { return OneText<StripMarkupTags>(L, "ProcessRemoveHtml"); }

// (window name, mode [, page]); the receiver back.
int ShowWindow(lua_State* L) {
    if (!receiverOk(L)) return invalid(L, "ShowWindow");
    const int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 3) return wrongCount(L, "ShowWindow", argc, "2 to 3");
    if (!isStr(L, 2) || lua_type(L, 3) != LUA_TNUMBER || (argc == 3 && !isStr(L, 4))) return invalid(L, "ShowWindow");
    const int32_t mode = ToInt32(lua_tonumber(L, 3));
    const std::string page = argc == 3 ? str(L, 4) : std::string();
    // Without a block instance nothing is shown, yet the script still gets its receiver back.
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(str(L, 2), mode, page);
    // Cutting the stack down to index 1 leaves the receiver on top as the single result, which
    // lets scripts chain calls.
    lua_settop(L, 1);
    return 1;
}

// (title, text [, ok function [, cancel function [, flag]]]); the receiver back.
int MsgBox(lua_State* L) {
    if (!receiverOk(L)) return invalid(L, "MsgBox");
    const int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 5) return wrongCount(L, "MsgBox", argc, "2 to 5");
    // Covers the string arguments at indices 2 to 5. With argc 5 the last argument sits at index 6
    // and is left to the boolean check below.
    for (int i = 2; i <= 1 + argc && i <= 5; ++i)
        if (!isStr(L, i)) return invalid(L, "MsgBox");
    if (argc == 5 && lua_type(L, 6) != LUA_TBOOLEAN) return invalid(L, "MsgBox");
    const std::string text = str(L, 3);
    const std::string ok = argc >= 3 ? str(L, 4) : std::string();
    const std::string cancel = argc >= 4 ? str(L, 5) : std::string();
    // One named function is enough for the box with two buttons; only when both names are empty
    // does it get OK alone.
    const int32_t type = ok.empty() && cancel.empty() ? UIMessageBoxWnd::kTypeOk : UIMessageBoxWnd::kTypeOkCancel;
    // The function names are stored only if a box was really returned.
    if (UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, type)) {
        box->m_strOkLuaFunc = ok;
        box->m_strCancelLuaFunc = cancel;
    }
    lua_settop(L, 1);
    return 1;
}

}  // namespace

int RegisterUiScriptMethods(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ZRScript");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    // tolua_beginmodule looks the table up in the enclosing module and does not create it, so the
    // class must have been registered before.
    tolua_beginmodule(L, "ZRScript");
    tolua_function(L, "ProcessScript", ProcessScript);
    tolua_function(L, "ProcessTips", ProcessTips);
    tolua_function(L, "ProcessItemDesc", ProcessItemDesc);
    tolua_function(L, "ProcessRemoveHtml", ProcessRemoveHtml);
    tolua_function(L, "ShowWindow", ShowWindow);
    tolua_function(L, "MsgBox", MsgBox);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}

void InstallUiScriptMethods() {
    LuaModuleSlots& slots = LuaModuleSlots::instance();
    // The registration already in the slot is kept by value in the new one and runs first, since
    // it belongs before the methods added here. An empty slot counts as a result of 0.
    LuaModuleSlots::Registration classes = slots.get(LuaModuleSlot::AllGameClasses);
    slots.set(LuaModuleSlot::AllGameClasses, [classes](lua_State* L) {
        const int result = classes ? classes(L) : 0;
        lua_settop(L, 0);
        RegisterUiScriptMethods(L);
        return result;
    });
}
