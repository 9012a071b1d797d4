// The script RPC's table encoding: a 1,000-pair table (number keys, mixed
// number / text / boolean values) written into a byte stream and read back into
// a fresh Lua table, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <lua.hpp>

#include "messages/CBTArray.h"
#include "net/LuaSerializer.h"

namespace {

struct State {
    lua_State* L = luaL_newstate();
    State() {
        luaL_openlibs(L);
        luaL_dostring(L,
                      "t = {} for i = 1, 1000 do "
                      "if i % 3 == 0 then t[i] = 'item-' .. i elseif i % 3 == 1 then t[i] = i * 1.5 "
                      "else t[i] = (i % 2 == 0) end end");
        lua_getglobal(L, "t");
    }
    ~State() { lua_close(L); }
};

void BM_LuaSerializerWriteRead(benchmark::State& st) {
    State s;
    size_t bytes = 0;
    for (auto _ : st) {
        CBTArray out;
        LuaSerializer::WriteTable(s.L, 1, out);
        CBTArray in;
        in.Attach(out.GetData(), out.GetLength());
        const bool ok = LuaSerializer::ReadTable(s.L, in);
        benchmark::DoNotOptimize(ok);
        lua_settop(s.L, 1);
        bytes = static_cast<size_t>(out.GetLength());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes));
}
BENCHMARK(BM_LuaSerializerWriteRead);

void BM_MemcpyOfTheSameBytes(benchmark::State& st) {
    State s;
    CBTArray out;
    LuaSerializer::WriteTable(s.L, 1, out);
    std::vector<uint8_t> src(out.GetData(), out.GetData() + out.GetLength()), dst(src.size());
    for (auto _ : st) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

}  // namespace
