// Feeds arbitrary bytes to the reader of Lua tables, in both integer modes
// (first byte: the mode), into one Lua state kept across inputs.
#include <cstddef>
#include <cstdint>

#include <lua.hpp>

#include "messages/CBTArray.h"
#include "net/LuaSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lua_State* L = luaL_newstate();
    if (size == 0 || size > (1u << 20))
        return 0;
    CBTArray stream;
    stream.Attach(data + 1, int32_t(size - 1));
    stream.SetMode(data[0] & 1);
    LuaSerializer::ReadTable(L, stream);
    // What was read can be written again.
    if (lua_gettop(L) > 0 && lua_istable(L, 1)) {
        CBTArray out;
        LuaSerializer::WriteTable(L, 1, out);
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
