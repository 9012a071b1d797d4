// The Lua table ZRScript: argument checks with the bindings' error texts
// (ZRScriptLuaArgs.h); methods without a result give the receiver back.
#include <string>

#include "bindings/runtime/tolua_fix.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"
#include "tolua++.h"

namespace {

using namespace zrscriptlua;

ZR_METHOD(initScriptSys) {
    ZR_SELF(initScriptSys)
    if (argc != 0) return wrongCount(L, "initScriptSys", argc, 0);
    cobj->initScriptSys();
    return receiver(L);
}

ZR_METHOD(sendZRConsole) {
    ZR_SELF(sendZRConsole)
    if (argc == 1 && isStr(L, 2)) {
        ZRScript::sendZRConsole(str(L, 2), -1);
        return receiver(L);
    }
    if (argc == 2 && isStr(L, 2) && isNum(L, 3)) {
        ZRScript::sendZRConsole(str(L, 2), i32(L, 3));
        return receiver(L);
    }
    if (argc < 1 || argc > 2) return wrongCount(L, "sendZRConsole", argc, 2);
    return invalid(L, "sendZRConsole");
}

ZR_METHOD(LuaPrintError) {
    ZR_SELF(LuaPrintError)
    if (argc != 1) return wrongCount(L, "LuaPrintError", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "LuaPrintError");
    ZRScript::LuaPrintError(str(L, 2));
    return receiver(L);
}

ZR_METHOD(luaCallInit) {
    ZR_SELF(luaCallInit)
    tolua_Error err;
    if (argc == 2 && tolua_isusertype(L, 2, "fairygui.Window", 0, &err) && isStr(L, 3)) {
        auto* window = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 2, nullptr));
        lua_pushboolean(L, cobj->luaCallInit(window, str(L, 3)));
        return 1;
    }
    if (argc == 2 && isNum(L, 2) && isStr(L, 3)) {
        cobj->luaCallInit(i32(L, 2), str(L, 3));
        return receiver(L);
    }
    if (argc == 3 && tolua_isusertype(L, 2, "fairygui.Window", 0, &err) &&
        tolua_isusertype(L, 3, "fairygui.GComponent", 0, &err) && isStr(L, 4)) {
        auto* window = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 2, nullptr));
        auto* component = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 3, nullptr));
        cobj->luaCallInit(window, component, str(L, 4));
        return receiver(L);
    }
    if (argc < 2 || argc > 3) return wrongCount(L, "luaCallInit", argc, 2);
    return invalid(L, "luaCallInit");
}

ZR_METHOD(SetBlockInfo) {
    ZR_SELF(SetBlockInfo)
    if (argc != 7) return wrongCount(L, "SetBlockInfo", argc, 7);
    if (!isStr(L, 2)) return invalid(L, "SetBlockInfo");
    std::array<bool, 6> flags{};
    for (int i = 0; i < 6; ++i) {
        if (!isBool(L, 3 + i)) return invalid(L, "SetBlockInfo");
        flags[static_cast<size_t>(i)] = lua_toboolean(L, 3 + i) != 0;
    }
    cobj->SetBlockInfo(str(L, 2), flags);
    return receiver(L);
}

ZR_METHOD(SetWindowInfo) {
    ZR_SELF(SetWindowInfo)
    if (argc != 4) return wrongCount(L, "SetWindowInfo", argc, 4);
    for (int i = 2; i <= 5; ++i)
        if (!isStr(L, i)) return invalid(L, "SetWindowInfo");
    cobj->SetWindowInfo(str(L, 2), str(L, 3), str(L, 4), str(L, 5));
    return receiver(L);
}

ZR_METHOD(BlockCall) {
    ZR_SELF(BlockCall)
    if (argc < 2 || argc > 3) return wrongCount(L, "BlockCall", argc, 2);
    if (!isStr(L, 2) || !isStr(L, 3) || (argc == 3 && !isStr(L, 4))) return invalid(L, "BlockCall");
    cobj->BlockCall(str(L, 2), str(L, 3), argc == 3 ? str(L, 4) : std::string());
    return receiver(L);
}

// Vs_Set*: name, value, [origin = 0].
template <typename Check, typename Apply>
int vsSet(lua_State* L, const char* method, Check check, Apply apply) {
    ZRScript* cobj = self(L);
    if (!cobj) return invalid(L, method);
    const int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 3) return wrongCount(L, method, argc, 2);
    if (!isStr(L, 2) || !check(3) || (argc == 3 && !isNum(L, 4))) return invalid(L, method);
    apply(cobj, argc == 3 ? i32(L, 4) : 0);
    return receiver(L);
}

ZR_METHOD(Vs_SetBool) {
    return vsSet(L, "Vs_SetBool", [&](int i) { return isBool(L, i); },
                 [&](ZRScript* s, int32_t o) { s->Vs_SetBool(str(L, 2), lua_toboolean(L, 3) != 0, o); });
}
ZR_METHOD(Vs_SetInt) {
    return vsSet(L, "Vs_SetInt", [&](int i) { return isNum(L, i); },
                 [&](ZRScript* s, int32_t o) { s->Vs_SetInt(str(L, 2), i32(L, 3), o); });
}
ZR_METHOD(Vs_SetDouble) {
    return vsSet(L, "Vs_SetDouble", [&](int i) { return isNum(L, i); },
                 [&](ZRScript* s, int32_t o) { s->Vs_SetDouble(str(L, 2), lua_tonumber(L, 3), o); });
}
ZR_METHOD(Vs_SetString) {
    return vsSet(L, "Vs_SetString", [&](int i) { return isStr(L, i); },
                 [&](ZRScript* s, int32_t o) { s->Vs_SetString(str(L, 2), str(L, 3), o); });
}

// One-name queries and Vs_DelValue.
#define ZR_NAME_QUERY(NAME, PUSH)                               \
    ZR_METHOD(NAME) {                                           \
        ZR_SELF(NAME)                                           \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1);    \
        if (!isStr(L, 2)) return invalid(L, #NAME);             \
        PUSH;                                                   \
        return 1;                                               \
    }

ZR_NAME_QUERY(Vs_GetBool, lua_pushboolean(L, cobj->Vs_GetBool(str(L, 2))))
ZR_NAME_QUERY(Vs_GetInt, lua_pushinteger(L, cobj->Vs_GetInt(str(L, 2))))
ZR_NAME_QUERY(Vs_GetDouble, lua_pushnumber(L, cobj->Vs_GetDouble(str(L, 2))))
ZR_NAME_QUERY(Vs_GetString, { const std::string v = cobj->Vs_GetString(str(L, 2)); lua_pushlstring(L, v.data(), v.size()); })
ZR_NAME_QUERY(Vs_HasValue, lua_pushboolean(L, cobj->Vs_HasValue(str(L, 2))))
ZR_NAME_QUERY(Vs_GetType, { const std::string v = cobj->Vs_GetType(str(L, 2)); lua_pushlstring(L, v.data(), v.size()); })
ZR_NAME_QUERY(ReadFile, { const std::string v = cobj->ReadFile(str(L, 2)); lua_pushlstring(L, v.data(), v.size()); })

ZR_METHOD(Vs_DelValue) {
    ZR_SELF(Vs_DelValue)
    if (argc != 1) return wrongCount(L, "Vs_DelValue", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "Vs_DelValue");
    cobj->Vs_DelValue(str(L, 2));
    return receiver(L);
}

ZR_METHOD(IsSoundOpen) {
    ZR_SELF(IsSoundOpen)
    if (argc != 0) return wrongCount(L, "IsSoundOpen", argc, 0);
    lua_pushboolean(L, cobj->IsSoundOpen());
    return 1;
}

ZR_METHOD(SetSoundOpen) {
    ZR_SELF(SetSoundOpen)
    if (argc != 1) return wrongCount(L, "SetSoundOpen", argc, 1);
    if (!isBool(L, 2)) return invalid(L, "SetSoundOpen");
    cobj->SetSoundOpen(lua_toboolean(L, 2) != 0);
    return receiver(L);
}

ZR_METHOD(ScreenShake) {
    ZR_SELF(ScreenShake)
    if (argc != 4) return wrongCount(L, "ScreenShake", argc, 4);
    for (int i = 2; i <= 5; ++i)
        if (!isNum(L, i)) return invalid(L, "ScreenShake");
    cobj->ScreenShake(u32(L, 2), u32(L, 3), i32(L, 4), i32(L, 5));
    return receiver(L);
}

// Five to nine arguments: the omitted ones take colour 149, icon 0, scale 1
// and value 0. Every given argument is converted before any failure is raised.
ZR_METHOD(AddMapMarker) {
    ZR_SELF(AddMapMarker)
    if (argc < 5 || argc > 9) return wrongCount(L, "AddMapMarker", argc, 5);
    std::string map, name;
    int32_t id = 0, x = 0, y = 0, icon = 0;
    uint16_t colour = 149;
    double scale = 1.0;
    uint32_t value = 0;
    bool ok = LuaArgToStdString(L, 2, &map);
    ok &= LuaArgToInt32(L, 3, &id);
    ok &= LuaArgToInt32(L, 4, &x);
    ok &= LuaArgToInt32(L, 5, &y);
    ok &= LuaArgToStdString(L, 6, &name);
    if (argc >= 6) ok &= LuaArgToUshort(L, 7, &colour);
    if (argc >= 7) ok &= LuaArgToInt32(L, 8, &icon);
    if (argc >= 8) ok &= LuaArgToNumber(L, 9, &scale);
    if (argc >= 9) ok &= LuaArgToUint32(L, 10, &value);
    if (!ok) return invalid(L, "AddMapMarker");
    cobj->AddMapMarker(map, id, x, y, name, static_cast<uint8_t>(colour), icon, static_cast<float>(scale), value);
    return receiver(L);
}

ZR_METHOD(DeleteMarker) {
    ZR_SELF(DeleteMarker)
    if (argc != 2) return wrongCount(L, "DeleteMarker", argc, 2);
    std::string map;
    int32_t id = 0;
    bool ok = LuaArgToStdString(L, 2, &map);
    ok &= LuaArgToInt32(L, 3, &id);
    if (!ok) return invalid(L, "DeleteMarker");
    cobj->DeleteMarker(map, id);
    return receiver(L);
}

ZR_METHOD(SetAuxiliaryTips) {
    ZR_SELF(SetAuxiliaryTips)
    if (argc != 2) return wrongCount(L, "SetAuxiliaryTips", argc, 2);
    if (!isNum(L, 2) || !isStr(L, 3)) return invalid(L, "SetAuxiliaryTips");
    cobj->SetAuxiliaryTips(i32(L, 2), str(L, 3));
    return receiver(L);
}

ZR_METHOD(GetAuxiliaryTips) {
    ZR_SELF(GetAuxiliaryTips)
    if (argc != 1) return wrongCount(L, "GetAuxiliaryTips", argc, 1);
    if (!isNum(L, 2)) return invalid(L, "GetAuxiliaryTips");
    const std::string v = cobj->GetAuxiliaryTips(i32(L, 2));
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

ZR_METHOD(WriteFileString) {
    ZR_SELF(WriteFileString)
    if (argc != 2) return wrongCount(L, "WriteFileString", argc, 2);
    if (!isStr(L, 2) || !isStr(L, 3)) return invalid(L, "WriteFileString");
    lua_pushboolean(L, cobj->WriteFileString(str(L, 2), str(L, 3)));
    return 1;
}

ZR_METHOD(WriteFile) {
    ZR_SELF(WriteFile)
    if (argc != 3) return wrongCount(L, "WriteFile", argc, 3);
    if (!isStr(L, 2) || !isStr(L, 3) || !isNum(L, 4)) return invalid(L, "WriteFile");
    lua_pushboolean(L, cobj->WriteFile(str(L, 2), str(L, 3), i32(L, 4)));
    return 1;
}

ZR_METHOD(VerifyLegal) {
    ZR_SELF(VerifyLegal)
    if (argc < 1 || argc > 2) return wrongCount(L, "VerifyLegal", argc, 1);
    if (!isStr(L, 2) || (argc == 2 && !isBool(L, 3))) return invalid(L, "VerifyLegal");
    lua_pushboolean(L, cobj->VerifyLegal(str(L, 2), argc == 2 && lua_toboolean(L, 3) != 0));
    return 1;
}

ZR_METHOD(CheckString) {
    ZR_SELF(CheckString)
    if (argc < 2 || argc > 3) return wrongCount(L, "CheckString", argc, 2);
    if (!isStr(L, 2) || !isNum(L, 3) || (argc == 3 && !isBool(L, 4))) return invalid(L, "CheckString");
    lua_pushboolean(L, cobj->CheckString(str(L, 2), i32(L, 3), argc == 3 && lua_toboolean(L, 4) != 0));
    return 1;
}

ZR_METHOD(BitBand) {
    ZR_SELF(BitBand)
    if (argc != 2) return wrongCount(L, "BitBand", argc, 2);
    if (!isNum(L, 2) || !isNum(L, 3)) return invalid(L, "BitBand");
    lua_pushinteger(L, ZRScript::BitBand(i32(L, 2), i32(L, 3)));
    return 1;
}

ZR_METHOD(GetTmStamp) {
    ZR_SELF(GetTmStamp)
    if (argc > 1) return wrongCount(L, "GetTmStamp", argc, 0);
    if (argc == 1 && !isBool(L, 2)) return invalid(L, "GetTmStamp");
    lua_pushnumber(L, static_cast<lua_Number>(cobj->GetTmStamp(argc == 1 && lua_toboolean(L, 2) != 0)));
    return 1;
}

ZR_METHOD(TimeStampDelta2String) {
    ZR_SELF(TimeStampDelta2String)
    if (argc != 1) return wrongCount(L, "TimeStampDelta2String", argc, 1);
    if (!isNum(L, 2)) return invalid(L, "TimeStampDelta2String");
    const std::string v = cobj->TimeStampDelta2String(i64(L, 2));
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

ZR_METHOD(GetEngineVersion) {
    ZR_SELF(GetEngineVersion)
    if (argc != 0) return wrongCount(L, "GetEngineVersion", argc, 0);
    const std::string v = cobj->GetEngineVersion();
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

ZR_METHOD(haveZRConsole) {
    ZR_SELF(haveZRConsole)
    if (argc != 0) return wrongCount(L, "haveZRConsole", argc, 0);
    lua_pushboolean(L, cobj->haveZRConsole());
    return 1;
}

ZR_METHOD(_clear_vec_cache) {
    ZR_SELF(_clear_vec_cache)
    if (argc != 0) return wrongCount(L, "_clear_vec_cache", argc, 0);
    cobj->_clear_vec_cache();
    return receiver(L);
}

ZR_METHOD(GetBlockObjName) {
    ZR_SELF(GetBlockObjName)
    if (argc != 1) return wrongCount(L, "GetBlockObjName", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "GetBlockObjName");
    const std::string v = cobj->GetBlockObjName(str(L, 2));
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

ZR_METHOD(GetScriptDlgById) {
    ZR_SELF(GetScriptDlgById)
    if (argc != 1) return wrongCount(L, "GetScriptDlgById", argc, 1);
    if (!isStr(L, 2)) return invalid(L, "GetScriptDlgById");
    cocos2d::Ref* dlg = cobj->GetScriptDlgById(str(L, 2));
    if (dlg == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(dlg, "UIScriptDlgWnd");
    return 1;
}

ZR_METHOD(SetListRender) {
    ZR_SELF(SetListRender)
    if (argc != 2) return wrongCount(L, "SetListRender", argc, 2);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "fairygui.GList", 0, &err) || !isStr(L, 3)) return invalid(L, "SetListRender");
    cobj->SetListRender(static_cast<fairygui::GList*>(tolua_tousertype(L, 2, nullptr)), str(L, 3));
    return receiver(L);
}

ZR_METHOD(ClearNodeDisplay) {
    ZR_SELF(ClearNodeDisplay)
    if (argc != 1) return wrongCount(L, "ClearNodeDisplay", argc, 1);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "fairygui.GGraph", 0, &err)) return invalid(L, "ClearNodeDisplay");
    cobj->ClearNodeDisplay(static_cast<fairygui::GGraph*>(tolua_tousertype(L, 2, nullptr)));
    return receiver(L);
}

ZR_METHOD(ClearCombox) {
    ZR_SELF(ClearCombox)
    if (argc != 1) return wrongCount(L, "ClearCombox", argc, 1);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "fairygui.GComboBox", 0, &err)) return invalid(L, "ClearCombox");
    cobj->ClearCombox(static_cast<fairygui::GComboBox*>(tolua_tousertype(L, 2, nullptr)));
    return receiver(L);
}

// The value as a number first, then as a text.
ZR_METHOD(AddComboxItem) {
    ZR_SELF(AddComboxItem)
    if (argc != 3) return wrongCount(L, "AddComboxItem", argc, 3);
    tolua_Error err;
    if (!tolua_isusertype(L, 2, "fairygui.GComboBox", 0, &err) || !isStr(L, 3)) return invalid(L, "AddComboxItem");
    auto* box = static_cast<fairygui::GComboBox*>(tolua_tousertype(L, 2, nullptr));
    if (isNum(L, 4))
        cobj->AddComboxItem(box, str(L, 3), i32(L, 4));
    else if (isStr(L, 4))
        cobj->AddComboxItem(box, str(L, 3), str(L, 4));
    else
        return invalid(L, "AddComboxItem");
    return receiver(L);
}

// ZRScript:new(parent): a further script service; one with a parent belongs to
// the service tree and lives as long as the program, one without is collected.
int lua_ZR_ZRScript_constructor(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1) return wrongCount(L, "ZRScript", argc, 1);
    tolua_Error err;
    if (!lua_isnil(L, 2) && !tolua_isusertype(L, 2, "ZRService", 0, &err)) return invalid(L, "constructor");
    auto* parent = lua_isnil(L, 2) ? nullptr : static_cast<ZRService*>(tolua_tousertype(L, 2, nullptr));
    auto* created = new ZRScript(parent);
    tolua_pushusertype(L, created, "ZRScript");
    if (parent == nullptr) tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Lua's collection of a service it built without a parent.
int lua_ZR_ZRScript_collect(lua_State* L) {
    delete static_cast<ZRScript*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

}  // namespace

int register_zrscript_lua(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, "ZRService");
    tolua_usertype(L, "ZRScript");
    tolua_usertype(L, "UIScriptDlgWnd");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "ZRScript", "ZRScript", "ZRService", lua_ZR_ZRScript_collect);
    tolua_beginmodule(L, "ZRScript");
#define ZR_REG(NAME) tolua_function(L, #NAME, lua_ZR_ZRScript_##NAME);
    ZR_REG(initScriptSys) ZR_REG(sendZRConsole) ZR_REG(LuaPrintError) ZR_REG(luaCallInit)
    ZR_REG(SetBlockInfo) ZR_REG(SetWindowInfo) ZR_REG(BlockCall)
    ZR_REG(Vs_SetBool) ZR_REG(Vs_SetInt) ZR_REG(Vs_SetDouble) ZR_REG(Vs_SetString)
    ZR_REG(Vs_GetBool) ZR_REG(Vs_GetInt) ZR_REG(Vs_GetDouble) ZR_REG(Vs_GetString)
    ZR_REG(Vs_HasValue) ZR_REG(Vs_GetType) ZR_REG(Vs_DelValue)
    ZR_REG(IsSoundOpen) ZR_REG(SetSoundOpen) ZR_REG(ScreenShake) ZR_REG(SetAuxiliaryTips) ZR_REG(GetAuxiliaryTips)
    ZR_REG(AddMapMarker) ZR_REG(DeleteMarker)
    ZR_REG(WriteFileString) ZR_REG(WriteFile) ZR_REG(ReadFile) ZR_REG(VerifyLegal) ZR_REG(CheckString)
    ZR_REG(BitBand) ZR_REG(GetTmStamp) ZR_REG(TimeStampDelta2String) ZR_REG(GetEngineVersion) ZR_REG(haveZRConsole)
    ZR_REG(_clear_vec_cache) ZR_REG(GetBlockObjName) ZR_REG(GetScriptDlgById) ZR_REG(SetListRender)
    ZR_REG(ClearNodeDisplay) ZR_REG(ClearCombox) ZR_REG(AddComboxItem)
    tolua_function(L, "new", lua_ZR_ZRScript_constructor);
    RegisterZRScriptUi2(L);
    RegisterZRScriptUi1(L);
    RegisterZRScriptData2(L);
#undef ZR_REG
    RegisterZRScriptData1(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}
