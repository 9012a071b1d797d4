/*
 * Carries named calls between Lua and the game connection. Outgoing calls go from SendRpc through
 * BuildRpcCall to the client's send function; incoming ones are unpacked by OnLuaRpcCall and run
 * in the stored Lua state. LuaSerializer handles the argument table both ways, and OnLuaRpcCall
 * leaves the Lua stack as high as it found it.
 */
#include "app/LuaRpc.h"

#include <string>

#include <lua.hpp>

#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "messages/CBaseMessage.h"
#include "net/LuaSerializer.h"
#include "net/ZRClient.h"
#include "app/ZRIO.h"

bool BuildRpcCall(lua_State* L, const char* name, int argsIndex, CBaseMessage& out) {
    out.SetId(kMsgIdRpcCall);
    out.SetObjectId(0);
    out.WriteCString(name);
    return LuaSerializer::WriteTable(L, argsIndex, out);
}

int SendRpc(lua_State* L) {
    if (lua_gettop(L) < 2) return luaL_argerror(L, 0, "参数数量不匹配");
    // lua_isstring also accepts numbers, so a call named 12 goes out as "12".
    if (!lua_isstring(L, 1)) return luaL_argerror(L, 1, "参数类型不匹配");
    if (!lua_istable(L, 2)) return luaL_argerror(L, 2, "参数类型不匹配");
    bool built = false;
    {
        // Destroyed before the Lua call returns (no C++ object may be skipped
        // by a Lua error, and none is raised inside this block).
        CBaseMessage message(kMsgIdRpcCall);
        built = BuildRpcCall(L, lua_tostring(L, 1), 2, message);
        ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
        if (built && client != nullptr) client->SendDataSafe(&message);
    }
    if (!built) return luaL_error(L, "SendRpc: the arguments are longer than %d bytes; nothing sent",
                                  static_cast<int>(LuaSerializer::kMaxWrittenLength));
    // True means the call was built; it is also returned when there is no client to send with.
    lua_pushboolean(L, 1);
    return 1;
}

void OnLuaRpcCall(ZRIO& io, CBaseMessage& message) {
    // luaL_ref returns -1 (LUA_REFNIL) for a nil value, so registering nil counts as no handler.
    if (io.m_nRpcHandlerRef == -1 || io.m_pRpcState == nullptr) {
        ZRLOG("NETWORK", "LuaRpc: %s", "Error Rpc 分发函数不存在.");
        return;
    }
    lua_State* L = io.m_pRpcState;
    io.m_strRpcCallName.clear();
    try {
        message.ReadString(io.m_strRpcCallName);
    } catch (const char* error) {
        ZRLOG("NETWORK", "LuaRpc: %s", error);
        return;
    }
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 8)) {
        ZRLOG("NETWORK", "LuaRpc: Lua stack exhausted, call %s dropped", io.m_strRpcCallName.c_str());
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, io.m_nRpcHandlerRef);
    lua_pushlstring(L, io.m_strRpcCallName.data(), io.m_strRpcCallName.size());
    // Index of the name. On an empty stack the function is 1, the name 2 and the arguments table
    // 3.
    const int argsBase = lua_gettop(L);
    LuaSerializer::ReadTable(L, message);
    // A failed read may leave a key or partial tables above the arguments
    // table; the call gets exactly the name and that table.
    lua_settop(L, argsBase + 1);
    if (lua_pcall(L, 2, 0, 0) != 0) {
        const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        ZRLOG("NETWORK", "LuaRpc: %s", text);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}
