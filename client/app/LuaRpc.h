#pragma once
// The script RPC transport: scripts send a named call with a table of
// arguments to the game server (client message 1603010) and the server sends
// named calls back (server message 1705042) to the script function the script
// service registered in the I/O hub.
#include <cstddef>
#include <cstdint>

struct lua_State;
class CBaseMessage;
class ZRIO;

inline constexpr int32_t kMsgIdRpcCall = 1603010;
inline constexpr int32_t kMsgIdRpcFromServer = 1705042;

// The C function published to scripts as the global SendRpc(name, args):
// builds the 1603010 message and sends it on the game connection; returns true.
int SendRpc(lua_State* L);

// Builds the client call: the name as an i32 length and its bytes as given
// (no conversion), then the arguments table at absolute index argsIndex.
// False when the table is too long to send (LuaSerializer::WriteTable).
bool BuildRpcCall(lua_State* L, const char* name, int argsIndex, CBaseMessage& out);

// The handler of server message 1705042 (the game scene registers it): the
// message's read position is at its body.
void OnLuaRpcCall(ZRIO& io, CBaseMessage& message);
