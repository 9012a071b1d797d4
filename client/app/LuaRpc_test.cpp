/*
 * Checks the byte format of serialized Lua tables and the RPC calls built on it. The serializer
 * tests compare against bytes assembled by hand, so a mistake shared by writer and reader cannot
 * cancel itself out, and then read bytes back into a Lua global for checking. The RPC tests send a
 * script call over a connection to a test peer and feed hand-made server messages to the handler.
 * Most checks also watch the Lua stack height, because both directions work directly on the
 * caller's stack.
 */
#include "net/LuaSerializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "core/ZREngine.h"
#include "messages/CBaseMessage.h"
#include "app/LuaRpc.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "app/ZRIO.h"
#include "net/ZRMsgDispatcher.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

using zrnettest::Bytes;

namespace {

// Owns one Lua state per test and closes it on destruction, so globals and registry references
// never pass from one test to another.
struct Lua {
    lua_State* L = luaL_newstate();
    Lua() { luaL_openlibs(L); }
    ~Lua() { lua_close(L); }
    void run(const std::string& code) {
        // A script error ends run() only, not the calling test; the message is still on the stack
        // when it is printed.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
};

// Bytes of a Table, written by hand from the format.
struct TableBytes {
    // Each value is a tag byte followed by its data: 1 boolean, 3 number, 4 string, and 255 closes
    // a table. Keys and values use the same form, so a pair is simply two calls in a row.
    Bytes b;
    TableBytes& u8(uint8_t v) { b.push_back(v); return *this; }
    TableBytes& num(double d) {
        uint64_t bits;
        // Copying the bits out and shifting them gives the low byte first on any host, so the
        // expected bytes do not depend on the machine's byte order.
        std::memcpy(&bits, &d, 8);
        u8(3);
        for (int i = 0; i < 8; ++i) u8(uint8_t(bits >> (8 * i)));
        return *this;
    }
    TableBytes& str(const std::string& s) {
        u8(4);
        const uint32_t n = uint32_t(s.size());
        for (int i = 0; i < 4; ++i) u8(uint8_t(n >> (8 * i)));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Writes a string's tag and length without its bytes, so a test can claim a length that is
    // negative or larger than the data that follows.
    TableBytes& len(int32_t n) {
        u8(4);
        for (int i = 0; i < 4; ++i) u8(uint8_t(uint32_t(n) >> (8 * i)));
        return *this;
    }
    TableBytes& boolean(bool v) { return u8(1).u8(v ? 1 : 0); }
    TableBytes& end() { return u8(255); }
};

// The result of WriteTable is ignored here; tests that expect a refusal call the serializer
// themselves.
Bytes Written(lua_State* L, int index) {
    CBTArray stream;
    LuaSerializer::WriteTable(L, index, stream);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetLength());
}

// Reads bytes into a table stored as the global `t`; returns the result.
bool ReadInto(lua_State* L, const Bytes& bytes) {
    CBTArray stream;
    stream.Attach(bytes.data(), int32_t(bytes.size()));
    const int top = lua_gettop(L);
    const bool ok = LuaSerializer::ReadTable(L, stream);
    // The table sits just above the old top, but a failed read may leave more values over it.
    // Copying by that index, and not from the top, picks the right one in both cases.
    lua_pushvalue(L, top + 1);
    lua_setglobal(L, "t");
    lua_settop(L, top);
    return ok;
}

// tostring() of a Lua expression.
std::string Eval(lua_State* L, const std::string& expr) {
    const int top = lua_gettop(L);
    std::string out;
    // A Lua error becomes part of the returned text, so a broken expression shows up in the failed
    // comparison and does not stop the test.
    if (luaL_dostring(L, ("return tostring(" + expr + ")").c_str()) != 0)
        out = std::string("error: ") + lua_tostring(L, -1);
    else
        out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
}

TEST(LuaSerializer, EmptyTableIsTheEndByteAndReadsBackEmpty) {
    Lua lua;
    lua_newtable(lua.L);
    EXPECT_EQ(Written(lua.L, 1), Bytes{255});
    EXPECT_EQ(lua_gettop(lua.L), 1);
    EXPECT_TRUE(ReadInto(lua.L, Bytes{255}));
    EXPECT_EQ(Eval(lua.L, "next(t) == nil"), "true");
    EXPECT_TRUE(ReadInto(lua.L, Bytes{}));  // no bytes at all: an empty table too
    EXPECT_EQ(Eval(lua.L, "next(t) == nil"), "true");
}

TEST(LuaSerializer, ArrayOfNumberChineseTextAndBoolean) {
    Lua lua;
    lua.run("a = {3, '中', true}");  // UTF-8 of a Chinese character
    lua_getglobal(lua.L, "a");
    const Bytes expected =
        TableBytes().num(1).num(3).num(2).str("\xD6\xD0").num(3).boolean(true).end().b;
    EXPECT_EQ(Written(lua.L, lua_gettop(lua.L)), expected);
    ASSERT_TRUE(ReadInto(lua.L, expected));
    EXPECT_EQ(Eval(lua.L, "t[1] == 3 and t[2] == '中' and t[3] == true and #t == 3"), "true");
}

TEST(LuaSerializer, NestedTablesRoundTripWithTheirOwnEnds) {
    Lua lua;
    lua.run("a = {x = {y = {z = 'deep', n = -2.5}}, flag = false}");
    lua_getglobal(lua.L, "a");
    const Bytes bytes = Written(lua.L, 1);
    size_t ends = 0;
    // Lua does not fix the order of named keys, so the test counts end bytes and does not compare
    // the whole output. The count is reliable because no other byte here is 255: -2.5 is C0 04
    // followed by zeros.
    for (uint8_t c : bytes) ends += c == 255;
    EXPECT_EQ(ends, 3u);
    EXPECT_EQ(bytes.back(), 255);
    ASSERT_TRUE(ReadInto(lua.L, bytes));
    EXPECT_EQ(Eval(lua.L, "t.x.y.z == 'deep' and t.x.y.n == -2.5 and t.flag == false"), "true");
}

TEST(LuaSerializer, UnsupportedKeysAreSkippedAndValuesBecomeText) {
    Lua lua;
    zrtest::LogCapture log;
    lua.run("a = {f = print}; b = {[{}] = 1}; c = {co = coroutine.create(function() end)}");
    lua_getglobal(lua.L, "a");
    // An unsupported value keeps its key and turns into a text naming the type, whereas an
    // unsupported key, as in b below, drops the whole pair and leaves only a log line.
    EXPECT_EQ(Written(lua.L, 1), TableBytes().str("f").str("Unsupported value type: function").end().b);
    lua_settop(lua.L, 0);
    lua_getglobal(lua.L, "b");
    EXPECT_EQ(Written(lua.L, 1), Bytes{255});
    EXPECT_TRUE(log.contains("Unsupported key type: table"));
    lua_settop(lua.L, 0);
    lua_getglobal(lua.L, "c");
    EXPECT_EQ(Written(lua.L, 1), TableBytes().str("co").str("Unsupported value type: thread").end().b);
    EXPECT_EQ(lua_gettop(lua.L), 1);
}

TEST(LuaSerializer, SelfContainingTableIsCutAtTheDepthLimit) {
    Lua lua;
    lua.run("a = {}; a.me = a");
    lua_getglobal(lua.L, "a");
    const Bytes bytes = Written(lua.L, 1);
    EXPECT_EQ(lua_gettop(lua.L), 1);
    ASSERT_TRUE(ReadInto(lua.L, bytes));
    std::string path = "t";
    // t itself is level one, so kMaxDepth - 1 steps lead to the deepest table that was written.
    // That one still exists as a table, but its own me entry is missing.
    for (int i = 1; i < LuaSerializer::kMaxDepth; ++i) path += ".me";
    EXPECT_EQ(Eval(lua.L, "type(" + path + ")"), "table");
    EXPECT_EQ(Eval(lua.L, path + ".me"), "nil");
}

// A table is written up to the longest message and no further: one shared
// table under two keys would be walked 2^31 times within the depth limit.
TEST(LuaSerializer, ATableLongerThanAMessageIsNotWritten) {
    Lua lua;
    zrtest::LogCapture log;
    // A key (9 bytes), a string's tag and length (5) and the end byte: 15 + n.
    const int32_t fits = LuaSerializer::kMaxWrittenLength - 15;
    lua.run("shared = {} shared[1] = shared shared[2] = shared "
            "fits = {string.rep('x', " + std::to_string(fits) + ")} "
            "over = {string.rep('x', " + std::to_string(fits + 1) + ")}");
    struct Case {
        const char* name;
        bool written;
    };
    for (const Case& c : std::vector<Case>{{"shared", false}, {"fits", true}, {"over", false}}) {
        lua_getglobal(lua.L, c.name);
        CBTArray stream;
        EXPECT_EQ(LuaSerializer::WriteTable(lua.L, 1, stream), c.written) << c.name;
        EXPECT_EQ(lua_gettop(lua.L), 1) << c.name;
        if (c.written) EXPECT_EQ(stream.GetLength(), LuaSerializer::kMaxWrittenLength) << c.name;
        // Cut after the pair that ran over: at most one pair past the limit.
        EXPECT_LE(stream.GetLength(), LuaSerializer::kMaxWrittenLength + fits + 16) << c.name;
        lua_settop(lua.L, 0);
    }
    EXPECT_TRUE(log.contains("LuaSerializer: table longer than 131072 bytes not written"));
}

TEST(LuaSerializer, ReaderEdgeCases) {
    Lua lua;
    zrtest::LogCapture log;
    // Data ending between pairs, without End: the pairs before it, true.
    EXPECT_TRUE(ReadInto(lua.L, TableBytes().num(1).str("a").num(2).str("b").b));
    EXPECT_EQ(Eval(lua.L, "t[1] .. t[2]"), "ab");
    // An unknown value tag becomes text and reading goes on.
    EXPECT_TRUE(ReadInto(lua.L, TableBytes().str("k").u8(7).str("n").num(5).end().b));
    EXPECT_EQ(Eval(lua.L, "t.k"), "Unsupported val type: 7");
    EXPECT_EQ(Eval(lua.L, "t.n"), "5");
    EXPECT_TRUE(log.contains("Unsupported val type: 7"));
    // An unknown key tag fails the read; the pairs before stay.
    EXPECT_FALSE(ReadInto(lua.L, TableBytes().str("a").num(1).u8(5).end().b));
    EXPECT_EQ(Eval(lua.L, "t.a"), "1");
    EXPECT_TRUE(log.contains("Unsupported key type: 5"));
    // A string of 0x800001 bytes: the log line and false, nothing read past.
    EXPECT_FALSE(ReadInto(lua.L, TableBytes().str("s").len(0x800001).b));
    EXPECT_TRUE(log.contains("LuaSerializer.GetStr size to big: 8388609"));
    EXPECT_FALSE(ReadInto(lua.L, TableBytes().len(0x800001).b));
    // A nil key (and a NaN key) is skipped; the rest is kept.
    Bytes nilKey = TableBytes().u8(0).num(1).b;
    const Bytes rest = TableBytes().str("ok").boolean(true).end().b;
    nilKey.insert(nilKey.end(), rest.begin(), rest.end());
    // Lua raises an error when nil or NaN is used to store into a table, so the reader has to
    // leave such pairs out itself. Their values are still consumed, or the next pair would be read
    // from the wrong place.
    EXPECT_TRUE(ReadInto(lua.L, nilKey));
    EXPECT_EQ(Eval(lua.L, "t.ok"), "true");
    EXPECT_TRUE(ReadInto(lua.L, TableBytes().num(std::nan("")).num(1).str("k").num(2).end().b));
    EXPECT_EQ(Eval(lua.L, "t.k"), "2");
    // A short number reads as 0.
    EXPECT_TRUE(ReadInto(lua.L, TableBytes().str("x").u8(3).u8(1).u8(2).b));
    EXPECT_EQ(Eval(lua.L, "t.x"), "0");
    // Nesting beyond the limit fails.
    Bytes deep;
    for (int i = 0; i < LuaSerializer::kMaxDepth + 5; ++i) {
        // Tag 5 opens a nested table as the value of key 1. No table is ever closed, so each pair
        // goes one level deeper until the limit is passed.
        const Bytes pair = TableBytes().num(1).u8(5).b;
        deep.insert(deep.end(), pair.begin(), pair.end());
    }
    EXPECT_FALSE(ReadInto(lua.L, deep));
    EXPECT_EQ(lua_gettop(lua.L), 0);
}

// A string with a negative length, or whose bytes (or length) run past the
// data, is dropped with its pair; the read neither fails nor goes past the data.
TEST(LuaSerializer, StringsWithANegativeLengthOrPastTheDataAreSkipped) {
    struct Case {
        const char* name;
        // Selects the stream mode in which lengths are zigzag varints and not four fixed bytes.
        bool varint;
        Bytes bytes;
        const char* kept;  // Lua expression true for what must be read
        int pairs;
    };
    auto cat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A good pair placed after the bad one: finding n shows that reading resumed at the right
    // byte.
    const Bytes tail = TableBytes().str("n").num(5).end().b;
    // In the varint rows a length byte of 2 means 1 and a length byte of 1 means -1. The final
    // 0x80 announces a further byte that is not there. In the fixed form, the bytes 4, 2, 0 are a
    // string tag with only two of the four length bytes.
    const Case cases[] = {
        {"negative value length", false, cat(TableBytes().str("s").len(-1).b, tail), "t.n == 5", 1},
        {"negative key length", false, cat(TableBytes().len(-7).num(1).b, tail), "t.n == 5", 1},
        {"most negative length", false, cat(TableBytes().str("s").len(INT32_MIN).b, tail), "t.n == 5", 1},
        {"value past the data", false, cat(TableBytes().str("a").num(1).b, TableBytes().str("s").len(10).u8('x').b),
         "t.a == 1", 1},
        {"key past the data", false, cat(TableBytes().str("a").num(1).b, TableBytes().len(3).u8('k').b), "t.a == 1", 1},
        {"length cut short", false, cat(TableBytes().str("a").num(1).b, Bytes{4, 2, 0}), "t.a == 1", 1},
        {"varint negative length", true, Bytes{4, 2, 's', 4, 1, 4, 2, 'n', 1, 1, 255}, "t.n == true", 1},
        {"varint length cut short", true, Bytes{4, 2, 'a', 1, 1, 4, 2, 's', 4, 0x80}, "t.a == true", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lua lua;
        CBTArray stream;
        stream.Attach(c.bytes.data(), int32_t(c.bytes.size()));
        if (c.varint) stream.SetMode(CBTArray::kModeVarint);
        EXPECT_TRUE(LuaSerializer::ReadTable(lua.L, stream));
        ASSERT_EQ(lua_gettop(lua.L), 1);
        lua_setglobal(lua.L, "t");
        EXPECT_EQ(Eval(lua.L, c.kept), "true");
        // The kept expression would not notice a surplus entry, for instance an empty string
        // stored for the dropped pair, so the pairs are counted too.
        EXPECT_EQ(Eval(lua.L, "(function() local n = 0 for _ in pairs(t) do n = n + 1 end return n end)()"),
                  std::to_string(c.pairs));
        // The whole input is used up even when a string claims more than there is, so no leftover
        // bytes are taken for something else.
        EXPECT_EQ(stream.Remaining(), 0);
    }
    // GetStr itself: an empty text for both, false only above the limit.
    const Bytes negative = TableBytes().len(-1).b;
    CBTArray one;
    // Skips the tag byte, because GetStr starts at the length.
    one.Attach(negative.data() + 1, 4);
    // The buffer is shared between reads. Filling it first shows that a negative length empties it
    // and does not leave the previous string behind.
    LuaSerializer::ReadBuffer() = "stale";
    EXPECT_TRUE(LuaSerializer::GetStr(one));
    EXPECT_EQ(LuaSerializer::ReadBuffer(), "");
}

TEST(LuaSerializer, VarintStreamsCarryTheStringLengthInVarint) {
    Lua lua;
    lua.run("a = {s = 'hi'}");
    lua_getglobal(lua.L, "a");
    CBTArray stream;
    stream.SetMode(CBTArray::kModeVarint);
    LuaSerializer::WriteTable(lua.L, 1, stream);
    const Bytes bytes(stream.GetData(), stream.GetData() + stream.GetLength());
    // Only the lengths change in this mode; the tag bytes 4 and 255 stay as they are.
    EXPECT_EQ(bytes, (Bytes{4, 2, 's', 4, 4, 'h', 'i', 255}));  // zigzag 1 -> 2, 2 -> 4
    CBTArray in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    // The bytes do not say which mode they were written in, so the reader has to be set to the
    // same one.
    in.SetMode(CBTArray::kModeVarint);
    ASSERT_TRUE(LuaSerializer::ReadTable(lua.L, in));
    lua_getfield(lua.L, -1, "s");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "hi");
}

TEST(LuaSerializer, AttachedStreamThrows) {
    Lua lua;
    lua.run("a = {1}");
    lua_getglobal(lua.L, "a");
    const uint8_t bytes[1] = {0};
    CBTArray stream;
    stream.Attach(bytes, 1);
    try {
        LuaSerializer::WriteTable(lua.L, 1, stream);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "错误调用");
    }
}

// ---------------------------------------------------------------------------
// script RPC

class GameConnection : public ::testing::Test {
protected:
    // SendRpc looks up its connection through g_pEngine, so the test installs an engine that
    // points to its own client and puts the former one back afterwards.
    void SetUp() override {
        previous = g_pEngine;
        engine = new ZREngine();
        engine->m_pClient = &client;
        g_pEngine = engine;
    }
    void TearDown() override {
        // Closing the client and pumping the main thread come before the engine is deleted, since
        // work still queued may use it.
        client.Shutdown();
        zrtest::PumpMainThread(2);
        g_pEngine = previous;
        delete engine;
    }
    ZREngine* previous = nullptr;
    ZREngine* engine = nullptr;
    ZRClient client;
};

TEST_F(GameConnection, RpcTableCallReachesThePeerAs1603010) {
    // The peer waits for a single message; its list is checked only after WaitDone.
    zrnettest::GameConnectionPeer peer(1);
    ASSERT_TRUE(peer.Connect(client));
    const std::vector<Bytes>& got = peer.Got();

    Lua lua;
    lua_register(lua.L, "SendRpc", SendRpc);
    // The script side of the RPC in its least form: any field of Rpc sends.
    lua.run("Rpc = setmetatable({}, {__index = function(_, name) "
            "return function(...) return SendRpc(name, {...}) end end})");
    lua.run("result = Rpc.Buy(3, '中', true)");
    EXPECT_EQ(Eval(lua.L, "result"), "true");
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_EQ(got.size(), 1u);
    // The call name has only a length and its bytes, without the tag that strings inside a table
    // carry.
    Bytes body = {3, 0, 0, 0, 'B', 'u', 'y'};
    const Bytes table = TableBytes().num(1).num(3).num(2).str("\xD6\xD0").num(3).boolean(true).end().b;
    body.insert(body.end(), table.begin(), table.end());
    EXPECT_EQ(got[0], zrnettest::Message(1603010, 0, body));
}

TEST(SendRpc, ArgumentErrors) {
    Lua lua;
    lua_register(lua.L, "SendRpc", SendRpc);
    struct Case {
        const char* call;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"SendRpc('a')", "参数数量不匹配"},
                                           {"SendRpc({}, {})", "参数类型不匹配"},
                                           {"SendRpc('a', 5)", "参数类型不匹配"},
                                           // Walked whole, 2^31 tables: cut at the longest message.
                                           {"t = {} t[1] = t t[2] = t SendRpc('a', t)",
                                            "SendRpc: the arguments are longer than 131072 bytes; nothing sent"},
                                           {"SendRpc('a', {string.rep('x', 131073)})",
                                            "SendRpc: the arguments are longer than 131072 bytes; nothing sent"}}) {
        ASSERT_NE(luaL_dostring(lua.L, c.call), 0) << c.call;
        // Lua adds its own wording around the message, such as the position or the argument
        // number, so the test looks for the text inside it.
        EXPECT_NE(std::string(lua_tostring(lua.L, -1)).find(c.text), std::string::npos) << lua_tostring(lua.L, -1);
        lua_settop(lua.L, 0);
    }
    // A number name counts as a string; without a game connection nothing is sent.
    EXPECT_EQ(luaL_dostring(lua.L, "return SendRpc(12, {})"), 0);
    EXPECT_TRUE(lua_toboolean(lua.L, -1));
}

// A 1705042 message: the name as a string, then the Table bytes.
CBaseMessage* ServerCall(const std::string& name, const Bytes& table, Bytes& storage) {
    // Builds the message in the caller's storage, so the attached bytes outlast this function. The
    // caller also owns the returned object, which is left positioned at the body as OnLuaRpcCall
    // requires.
    Bytes body;
    const uint32_t n = uint32_t(name.size());
    for (int i = 0; i < 4; ++i) body.push_back(uint8_t(n >> (8 * i)));
    body.insert(body.end(), name.begin(), name.end());
    body.insert(body.end(), table.begin(), table.end());
    storage = zrnettest::Message(1705042, 0, body);
    auto* m = new CBaseMessage();
    m->Attach(storage.data(), int32_t(storage.size()));
    m->SeekToBody();
    return m;
}

TEST(LuaRpcHandler, WithoutAndWithAReferenceAndAFailingHandler) {
    Lua lua;
    zrtest::LogCapture log;
    ZRIO io;
    Bytes storage;
    std::unique_ptr<CBaseMessage> m(ServerCall("Hello", TableBytes().num(1).str("x").end().b, storage));
    OnLuaRpcCall(io, *m);
    EXPECT_TRUE(log.contains("ZR>>NETWORK>> LuaRpc: Error Rpc 分发函数不存在."));

    lua.run("calls = {}; function __OnRpcCall__(name, params) calls[#calls + 1] = name .. ':' .. params[1] end");
    lua_getglobal(lua.L, "__OnRpcCall__");
    // luaL_ref pops the function it stores, so the stack is empty again and the height checks
    // below can expect 0.
    io.m_nRpcHandlerRef = luaL_ref(lua.L, LUA_REGISTRYINDEX);
    io.m_pRpcState = lua.L;
    m.reset(ServerCall("Hello", TableBytes().num(1).str("x").end().b, storage));
    OnLuaRpcCall(io, *m);
    EXPECT_EQ(io.m_strRpcCallName, "Hello");
    EXPECT_EQ(Eval(lua.L, "calls[1]"), "Hello:x");
    EXPECT_EQ(lua_gettop(lua.L), 0);

    // A broken Table still calls the function with what was read.
    m.reset(ServerCall("Part", TableBytes().num(1).str("y").u8(9).b, storage));
    OnLuaRpcCall(io, *m);
    EXPECT_EQ(Eval(lua.L, "calls[2]"), "Part:y");
    EXPECT_EQ(lua_gettop(lua.L), 0);

    // A stack that cannot grow drops the call, with a line that names it.
    while (lua_checkstack(lua.L, 8)) lua_pushnil(lua.L);
    m.reset(ServerCall("Full", TableBytes().num(1).str("z").end().b, storage));
    OnLuaRpcCall(io, *m);
    EXPECT_TRUE(log.contains("LuaRpc: Lua stack exhausted, call Full dropped"));
    lua_settop(lua.L, 0);
    // The two earlier calls filled entries 1 and 2; an empty third one shows that the handler did
    // not run.
    EXPECT_EQ(Eval(lua.L, "calls[3]"), "nil");

    lua.run("function __OnRpcCall__(name) error('boom ' .. name) end");
    lua_getglobal(lua.L, "__OnRpcCall__");
    // The reference holds the old function object, so redefining the global does not change the
    // handler. The old slot is freed and the new function registered in its place.
    luaL_unref(lua.L, LUA_REGISTRYINDEX, io.m_nRpcHandlerRef);
    io.m_nRpcHandlerRef = luaL_ref(lua.L, LUA_REGISTRYINDEX);
    m.reset(ServerCall("Bad", TableBytes().end().b, storage));
    OnLuaRpcCall(io, *m);
    // Lua puts the chunk name in front of an error text, and for code run from a string that name
    // starts with [string.
    EXPECT_TRUE(log.contains("LuaRpc: [string"));
    EXPECT_TRUE(log.contains("boom Bad"));
    // A handler may raise any value, so the log line needs a fixed text when the error is a table
    // and not a string.
    lua.run("function __OnRpcCall__() error({}) end");
    lua_getglobal(lua.L, "__OnRpcCall__");
    io.m_nRpcHandlerRef = luaL_ref(lua.L, LUA_REGISTRYINDEX);
    m.reset(ServerCall("T", TableBytes().end().b, storage));
    OnLuaRpcCall(io, *m);
    EXPECT_TRUE(log.contains("LuaRpc: (error object is not a string)"));
    EXPECT_EQ(lua_gettop(lua.L), 0);
}

TEST(ZRIOMembers, SharedValueDefaults) {
    ZRIO io;
    EXPECT_EQ(io.m_nLastItemUseTime, 0);
    EXPECT_EQ(io.m_nLastItemIndex, -1);
    // This -1 and the null state below are what OnLuaRpcCall tests for; with other defaults a
    // server call arriving before registration would not be recognised as having no handler.
    EXPECT_EQ(io.m_nRpcHandlerRef, -1);
    EXPECT_EQ(io.m_pRpcState, nullptr);
    EXPECT_EQ(io.m_nPlatformCode, 0);
    EXPECT_EQ(io.m_nPlatformFlag, 0);
    EXPECT_EQ(io.m_uPlatformTime, 0u);
}

}  // namespace
