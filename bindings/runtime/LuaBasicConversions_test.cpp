/*
 * Checks the script stack conversions against a live Lua state. Reader tests build a value from a
 * Lua expression, read it into a native variable and compare; pusher tests push a native value and
 * let a Lua condition judge what arrived. The shared state is one interpreter per test, and its
 * stack keeps growing inside a test because neither the evaluating nor the checking helper removes
 * the tested value. Tests that use literal stack indices therefore set the stack height first, and
 * the table-driven ones empty it after each case.
 */
#include "bindings/runtime/LuaBasicConversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bindings/runtime/tolua_fix.h"
#include "lua.hpp"

namespace {

using namespace cocos2d;

// Fixture that owns the interpreter. eval puts a script value on the stack for a reader, while
// check judges the value that a pusher just left on top.
class LuaConvTest : public ::testing::Test {
protected:
    // The standard libraries are opened because test expressions call functions such as
    // setmetatable and print and use math.huge.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        toluafix_open(L);
    }
    // Closing the state frees its strings, so a pointer borrowed from it, such as customGlyphs of
    // a TTFConfig, must not be used after the test body.
    void TearDown() override { lua_close(L); }

    // Pushes the value of a Lua expression; returns its index.
    int eval(const std::string& expr) {
        // The prefix turns an expression into a chunk with a result, so the expression must give a
        // value. Anything needing statements is wrapped in a function that is called at once, as
        // in "(function() ... end)()".
        const std::string code = "return " + expr;
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << code << ": " << lua_tostring(L, -1);
        // The index is absolute and stays valid while more values are pushed: on an empty stack
        // the first call returns 1 and the next one 2. If the chunk failed, the error message sits
        // at this index and the expectation above has already recorded the failure.
        return lua_gettop(L);
    }

    // Runs a chunk that receives the value on top as `v` and returns a boolean.
    bool check(const std::string& body) {
        const std::string code = "local v = ...; return " + body;
        EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
        // The loaded chunk is now on top with the tested value just below it, hence -2. A copy is
        // passed because the call consumes its argument, and the original has to stay for the
        // caller.
        lua_pushvalue(L, -2);
        EXPECT_EQ(lua_pcall(L, 1, 1, 0), 0) << lua_tostring(L, -1);
        // Only nil and false count as false here. The result must be read before it is popped;
        // afterwards the tested value is on top again.
        const bool ok = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return ok;
    }

    lua_State* L = nullptr;
};

// Runs every integer reader over the same expressions, so that the places where their rules part
// show up side by side.
TEST_F(LuaConvTest, IntegerReaders) {
    // One ok flag serves all readers, since they accept and refuse the same inputs. The byte
    // column is 16 bits wide because LuaArgToUshort writes a uint16_t, although its result stays
    // within 0 to 255.
    struct Row {
        const char* expr;
        bool ok;
        int32_t i32;
        uint32_t u32;
        uint16_t u16;
        uint16_t byte;
        int64_t i64;
    };
    // Two paths explain the columns. -3.7 truncates to -3, whose low 32, 16 and 8 bits are
    // 4294967293, 65533 and 253. math.huge saturates to INT64_MAX, so the 32 and 16 bit columns
    // are all ones, but the byte column takes the Int32 rule first and gets the low 8 bits of
    // -2147483648, which are 0.
    const Row rows[] = {
        {"2147483648", true, INT32_MIN, 2147483648u, 0, 0, 2147483648LL},
        {"4294967295", true, INT32_MIN, 4294967295u, 65535, 0, 4294967295LL},
        {"-3.7", true, -3, 4294967293u, 65533, 253, -3},
        {"'42'", true, 42, 42, 42, 42, 42},
        {"'0x10'", true, 16, 16, 16, 16, 16},
        {"-1", true, -1, 4294967295u, 65535, 255, -1},
        {"65536", true, 65536, 65536, 0, 0, 65536},
        {"256", true, 256, 256, 256, 0, 256},
        {"511", true, 511, 511, 511, 255, 511},
        {"300", true, 300, 300, 300, 44, 300},
        {"0/0", true, INT32_MIN, 0, 0, 0, 0},
        {"math.huge", true, INT32_MIN, 4294967295u, 65535, 0, INT64_MAX},
        {"-math.huge", true, INT32_MIN, 0, 0, 0, INT64_MIN},
        {"1e300", true, INT32_MIN, 4294967295u, 65535, 0, INT64_MAX},
        {"true", false, 0, 0, 0, 0, 0},
        {"'abc'", false, 0, 0, 0, 0, 0},
        {"{}", false, 0, 0, 0, 0, 0},
        {"nil", false, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // Adds the expression to each failure message, since the expectations in the loop look the
        // same for all rows.
        SCOPED_TRACE(r.expr);
        const int lo = eval(r.expr);
        int32_t i32 = 0, l = 0, s = 0;
        uint32_t u32 = 0;
        uint16_t u16 = 0, byte = 0;
        int64_t i64 = 0;
        intptr_t address = 0;
        EXPECT_EQ(LuaArgToInt32(L, lo, &i32), r.ok);
        // An address-sized number follows the 64-bit rule.
        EXPECT_EQ(LuaArgToPointerValue(L, lo, &address), r.ok);
        EXPECT_EQ(LuaArgToLong(L, lo, &l), r.ok);
        EXPECT_EQ(LuaArgToSsize(L, lo, &s), r.ok);
        EXPECT_EQ(LuaArgToUint32(L, lo, &u32), r.ok);
        EXPECT_EQ(LuaArgToUint16(L, lo, &u16), r.ok);
        EXPECT_EQ(LuaArgToUshort(L, lo, &byte), r.ok);
        EXPECT_EQ(LuaArgToLongLong(L, lo, &i64), r.ok);
        // For a refused value only the false result is checked; nothing is promised here about
        // what the outputs hold.
        if (r.ok) {
            EXPECT_EQ(i32, r.i32);
            EXPECT_EQ(l, r.i32);
            EXPECT_EQ(s, r.i32);
            EXPECT_EQ(u32, r.u32);
            EXPECT_EQ(u16, r.u16);
            EXPECT_EQ(byte, r.byte);
            EXPECT_EQ(i64, r.i64);
            EXPECT_EQ(address, static_cast<intptr_t>(r.i64));
        }
        // Drops the row's value so that the next eval starts at index 1 again. The checks after
        // the loop rely on this too, as they use the literal index 1.
        lua_settop(L, 0);
    }
    int32_t v = 0;
    // A null state and a null output are both refused with false instead of being dereferenced.
    EXPECT_FALSE(LuaArgToInt32(nullptr, 1, &v));
    eval("1");
    EXPECT_FALSE(LuaArgToInt32(L, 1, nullptr));
}

TEST_F(LuaConvTest, NumberBooleanString) {
    double d = 0;
    EXPECT_TRUE(LuaArgToNumber(L, eval("'1.5'"), &d));
    EXPECT_EQ(d, 1.5);
    // Starts as true so that the false written for nil is visible.
    bool b = true;
    EXPECT_TRUE(LuaArgToBoolean(L, eval("nil"), &b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(LuaArgToBoolean(L, eval("true"), &b));
    EXPECT_TRUE(b);
    // Lua itself treats 0 as true, but the reader takes only booleans and nil and refuses a number
    // rather than choosing a meaning for it.
    EXPECT_FALSE(LuaArgToBoolean(L, eval("0"), &b));

    // Starts non-empty to show that nil is accepted and clears the text, instead of leaving the
    // old one.
    std::string s = "x";
    EXPECT_TRUE(LuaArgToStdString(L, eval("nil"), &s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(LuaArgToStdString(L, eval("12"), &s));
    EXPECT_EQ(s, "12");
    EXPECT_FALSE(LuaArgToStdString(L, eval("{}"), &s));
    // The doubled backslash lets Lua see the escape \0, which makes a three-byte string with a
    // zero in the middle. The reader must go by length, not by terminator; the expected string
    // needs its explicit 3 for the same reason.
    EXPECT_TRUE(LuaArgToStdString(L, eval("'a\\0b'"), &s));
    EXPECT_EQ(s, std::string("a\0b", 3));
}

TEST_F(LuaConvTest, ShapeReaders) {
    // Starts at 9, 9 so that the missing y proves that an absent key is written as 0 and not left
    // alone.
    Vec2 v2(9, 9);
    EXPECT_TRUE(LuaArgToVec2(L, eval("{x=1.5}"), &v2));
    EXPECT_EQ(v2.x, 1.5f);
    EXPECT_EQ(v2.y, 0.f);
    EXPECT_FALSE(LuaArgToVec2(L, eval("5"), &v2));
    Vec3 v3;
    EXPECT_TRUE(LuaArgToVec3(L, eval("{x=1,y=2,z='3'}"), &v3));
    EXPECT_EQ(v3.z, 3.f);
    Vec4 v4;
    EXPECT_TRUE(LuaArgToVec4(L, eval("{w=4, x='abc'}"), &v4));
    EXPECT_EQ(v4.w, 4.f);
    EXPECT_EQ(v4.x, 0.f);  // text that is no number reads 0
    Size sz;
    EXPECT_TRUE(LuaArgToSize(L, eval("{width=3,height=1e300}"), &sz));
    EXPECT_EQ(sz.width, 3.f);
    EXPECT_TRUE(std::isinf(sz.height));
    Rect rc;
    EXPECT_TRUE(LuaArgToRect(L, eval("{x=1,y=2,width=3,height=4}"), &rc));
    EXPECT_EQ(rc.origin.y, 2.f);
    EXPECT_EQ(rc.size.height, 4.f);
    // Metamethods apply to key reads.
    EXPECT_TRUE(LuaArgToVec2(L, eval("setmetatable({}, {__index=function(t,k) return 7 end})"), &v2));
    EXPECT_EQ(v2.x, 7.f);
    EXPECT_EQ(v2.y, 7.f);

    Color3B c3;
    EXPECT_TRUE(LuaArgToColor3B(L, eval("{r=300,g=-1,b=2.9}"), &c3));
    // Each channel is truncated and then cut to 8 bits, not clamped: 300 gives 300 - 256 = 44, -1
    // gives 255 and 2.9 gives 2.
    EXPECT_EQ(c3, Color3B(44, 255, 2));
    Color4B c4;
    EXPECT_TRUE(LuaArgToColor4B(L, eval("{r=10}"), &c4));
    // A missing alpha reads as 255, opaque, in the byte colour, whereas the float colour below
    // defaults it to 0 like its other channels.
    EXPECT_EQ(c4, Color4B(10, 0, 0, 255));
    Color4F c4f(9, 9, 9, 9);
    EXPECT_TRUE(LuaArgToColor4F(L, eval("{r=1}"), &c4f));
    EXPECT_EQ(c4f, Color4F(1, 0, 0, 0));
    BlendFunc bf;
    EXPECT_TRUE(LuaArgToBlendFunc(L, eval("{src=-1,dst=771}"), &bf));
    // The field goes through 64 bits and keeps the low 32, so -1 becomes 4294967295.
    EXPECT_EQ(bf.src, 4294967295u);
    EXPECT_EQ(bf.dst, 771u);

    AffineTransform at;
    EXPECT_TRUE(LuaArgToAffineTransform(L, eval("{a=1,b=2,c=3,d=4,tx=5,ty=6}"), &at));
    EXPECT_EQ(at.ty, 6.f);
    // Unlike the other shapes here, an affine transform needs all of its keys: without ty the read
    // fails instead of using 0.
    EXPECT_FALSE(LuaArgToAffineTransform(L, eval("{a=1,b=2,c=3,d=4,tx=5}"), &at));
    // Taken before eval runs, so the one extra slot expected below is the table that eval itself
    // leaves.
    const int top = lua_gettop(L);
    Vec2 dummy;
    LuaArgToVec2(L, eval("{x=1}"), &dummy);
    EXPECT_EQ(lua_gettop(L), top + 1);  // the reader leaves the stack as it was
}

TEST_F(LuaConvTest, Mat4AndArrays) {
    Mat4 m;
    // The length must be exactly 16, so fifteen entries are refused. Inside a table of the right
    // length an unusable entry such as 'x' reads as 0 and does not fail the read.
    EXPECT_FALSE(LuaArgToMat4(L, eval("{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}"), &m));
    EXPECT_TRUE(LuaArgToMat4(L, eval("{1,2,3,4,5,6,7,8,9,10,11,'x',13,14,15,'16'}"), &m));
    EXPECT_EQ(m.m[0], 1.f);
    // Native index 11 is the twelfth script entry, the 'x', because Lua counts from 1.
    EXPECT_EQ(m.m[11], 0.f);
    EXPECT_EQ(m.m[15], 16.f);
    // This text also has length 16, so the reader has to check for a table and not only for the
    // length.
    EXPECT_FALSE(LuaArgToMat4(L, eval("'0123456789abcdef'"), &m));

    // A marker address that is never dereferenced. It shows that an empty table returns true
    // without touching the outputs, so a caller must initialise both before the call and cannot
    // take true to mean that an array exists.
    Vec2* pts = reinterpret_cast<Vec2*>(0x1);
    int count = -5;
    EXPECT_TRUE(LuaArgToVec2Array(L, eval("{}"), &pts, &count));
    EXPECT_EQ(pts, reinterpret_cast<Vec2*>(0x1));
    EXPECT_EQ(count, -5);
    // One element that is not a table fails the whole read, and the count keeps its old value.
    EXPECT_FALSE(LuaArgToVec2Array(L, eval("{{x=1}, 5}"), &pts, &count));
    EXPECT_EQ(count, -5);
    // A length far beyond the real entries must not allocate for it.
    EXPECT_FALSE(LuaArgToVec2Array(
        L, eval("(function() local t = {} for k = 0, 30 do t[2^k] = {x=1} end return t end)()"), &pts, &count));
    // Stops the test on failure, because pts would still hold the marker address and the lines
    // below read through it and delete it.
    ASSERT_TRUE(LuaArgToVec2Array(L, eval("{{x=1,y=2},{x=3}}"), &pts, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pts[0].y, 2.f);
    EXPECT_EQ(pts[1].x, 3.f);
    delete[] pts;

    std::vector<int> ints;
    // Unusable elements are dropped and do not fail the read: 'x' and true vanish, 2.9 truncates
    // to 2 and '3' counts as a number. Positions in the result can therefore differ from those in
    // the script table.
    EXPECT_TRUE(LuaArgToIntVector(L, eval("{1, 'x', 2.9, '3', true}"), &ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    // One past the top is an empty slot, which is refused.
    EXPECT_FALSE(LuaArgToIntVector(L, lua_gettop(L) + 1, &ints));
    std::vector<std::string> strings;
    EXPECT_TRUE(LuaArgToStringVector(L, eval("{'a', 1, {}, 'b'}"), &strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "1", "b"}));
}

TEST_F(LuaConvTest, ValueReaders) {
    Value v(7);
    EXPECT_TRUE(LuaArgToValue(L, eval("{1, 2}"), &v));
    // The type is asserted first because the next lines use the value as a vector.
    ASSERT_EQ(v.getType(), Value::Type::VECTOR);
    ASSERT_EQ(v.asValueVector().size(), 2u);
    // Script numbers arrive as doubles even when whole, which is why expected values in these
    // tests are written as 1.0 and not 1.
    EXPECT_EQ(v.asValueVector()[0].getType(), Value::Type::DOUBLE);
    EXPECT_TRUE(LuaArgToValue(L, eval("{x=1}"), &v));
    EXPECT_EQ(v.getType(), Value::Type::MAP);
    // With no element 1 the table is taken as a map, and its number key 2 becomes the text "2". By
    // contrast {1, 2} above became a vector.
    EXPECT_TRUE(LuaArgToValue(L, eval("{[2]=5}"), &v));
    ASSERT_EQ(v.getType(), Value::Type::MAP);
    EXPECT_EQ(v.asValueMap().count("2"), 1u);
    v = Value(7);
    // Nil and functions return true yet leave the output alone, so the earlier 7 survives. A
    // caller that needs to notice them must preset the value.
    EXPECT_TRUE(LuaArgToValue(L, eval("nil"), &v));
    EXPECT_EQ(v, Value(7));
    EXPECT_TRUE(LuaArgToValue(L, eval("print"), &v));
    EXPECT_EQ(v, Value(7));
    EXPECT_TRUE(LuaArgToValue(L, eval("3"), &v));
    EXPECT_EQ(v, Value(3.0));

    ValueVector vec;
    // A hole inside the length is skipped. (The JIT's own length of {1, nil, 3}
    // is 1; this table keeps the length 4 with a hole at 2.)
    const int holed = eval("(function() local t = {1, 2, 3, 4} t[2] = nil return t end)()");
    // Confirms the premise of the test: if the length were shorter, the hole would lie outside it
    // and the skip would not be exercised.
    ASSERT_EQ(lua_objlen(L, holed), 4u);
    EXPECT_TRUE(LuaArgToValueVector(L, holed, &vec));
    EXPECT_EQ(vec, (ValueVector{Value(1.0), Value(3.0), Value(4.0)}));
    vec.clear();
    EXPECT_TRUE(LuaArgToValueVector(L, eval("{'a', print}"), &vec));
    EXPECT_EQ(vec, (ValueVector{Value("a")}));
    EXPECT_FALSE(LuaArgToValueVector(L, eval("1"), &vec));

    ValueMap map;
    // Five entries give three. Number keys turn into text, while the boolean key and the function
    // value are skipped.
    EXPECT_TRUE(LuaArgToValueMap(L, eval("{[1]=true, [1.5]='x', s={y=false}, [true]=1, f=print}"), &map));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map["1"], Value(true));
    EXPECT_EQ(map["1.5"], Value("x"));
    EXPECT_EQ(map["s"].asValueMap().at("y"), Value(false));

    ValueMapIntKey imap;
    // Text keys become integers by their leading number: '12abc' gives 12 and '-5' gives -5. A key
    // without one, such as zz, gives 0, so several such keys would share a single entry.
    EXPECT_TRUE(LuaArgToValueMapIntKey(L, eval("{['12abc']=1, zz=2, ['-5']=3}"), &imap));
    EXPECT_EQ(imap.size(), 3u);
    EXPECT_EQ(imap[12], Value(1.0));
    EXPECT_EQ(imap[0], Value(2.0));
    EXPECT_EQ(imap[-5], Value(3.0));

    // Keeps one value at index 1, because the argument reader starts at index 2. The five results
    // of the next chunk then occupy 2 to 6.
    lua_settop(L, 1);
    luaL_dostring(L, "return {1}, 'a', true, print, {k=1}");
    vec.clear();
    EXPECT_FALSE(LuaArgsToValueVector(L, 0, &vec));
    EXPECT_TRUE(LuaArgsToValueVector(L, 5, &vec));
    // The function is skipped, so five arguments give four values and the final table moves up to
    // position 3.
    ASSERT_EQ(vec.size(), 4u);
    EXPECT_EQ(vec[0], (Value(ValueVector{Value(1.0)})));
    EXPECT_EQ(vec[3].getType(), Value::Type::MAP);
}

TEST_F(LuaConvTest, SelfContainingTablesEnd) {
    // The table holds itself in three places: as element 3, under me, and inside the nested list
    // sub.
    const int lo = eval("(function() local t = {1, 2} t[3] = t t.me = t t.sub = {t, 5} return t end)()");
    ValueVector vec;
    EXPECT_TRUE(LuaArgToValueVector(L, lo, &vec));
    EXPECT_EQ(vec.size(), 2u);  // element 3 is the table itself: skipped
    Value v;
    EXPECT_TRUE(LuaArgToValue(L, lo, &v));
    // Element 1 exists, so the table reads as a vector: me and sub are not part of the result, and
    // element 3 is cut.
    EXPECT_EQ(v.asValueVector().size(), 2u);
    ValueMap map;
    EXPECT_TRUE(LuaArgToValueMap(L, lo, &map));
    EXPECT_EQ(map.count("me"), 0u);
    ASSERT_EQ(map.count("sub"), 1u);
    // The nested list survives without the reference back to its parent, leaving only 5.
    EXPECT_EQ(map["sub"].asValueVector(), (ValueVector{Value(5.0)}));
    // Very deep nesting stops at the limit instead of exhausting the stack.
    const int deep = eval("(function() local t = {} local c = t for i = 1, 5000 do c.n = {} c = c.n end return t end)()");
    EXPECT_TRUE(LuaArgToValue(L, deep, &v));
    int depth = 0;
    const Value* cur = &v;
    // Walks down one n per step to count the levels that were kept. The type test comes first
    // because only a map may be asked for its entries.
    while (cur->getType() == Value::Type::MAP && cur->asValueMap().count("n")) {
        cur = &cur->asValueMap().at("n");
        ++depth;
    }
    // The script built 5000 levels; at most 64 steps down may remain.
    EXPECT_LT(depth, kLuaValueMaxDepth + 1);
}

// A table reached twice without a cycle is converted at each use; only a table
// that contains itself through its own path is cut.
TEST_F(LuaConvTest, SharedTablesAreConvertedAtEveryUseAndOnlyCyclesAreCut) {
    const Value k1(ValueMap{{"k", Value(1.0)}});
    const Value n3(ValueMap{{"n", Value(3.0)}});
    const Value seven(ValueVector{Value(7.0)});
    struct Case {
        const char* expr;
        Value expected;
    };
    const Case cases[] = {
        {"(function() local c = {k = 1} return {a = c, b = c} end)()", Value(ValueMap{{"a", k1}, {"b", k1}})},
        {"(function() local c = {7} return {c, c, c} end)()", Value(ValueVector{seven, seven, seven})},
        {"(function() local c = {k = 1} return {x = {c}, y = {c}} end)()",
         Value(ValueMap{{"x", Value(ValueVector{k1})}, {"y", Value(ValueVector{k1})}})},
        // Cut at the table that closes the loop, two levels down.
        {"(function() local t = {} t.u = {t, 2} return t end)()",
         Value(ValueMap{{"u", Value(ValueVector{Value(2.0)})}})},
        // A shared table beside a cycle keeps both uses.
        {"(function() local t = {} local c = {n = 3} t.a = c t.b = {c, t} return t end)()",
         Value(ValueMap{{"a", n3}, {"b", Value(ValueVector{n3})}})},
    };
    for (const Case& c : cases) {
        const int lo = eval(c.expr);
        // A fresh value per case keeps an earlier result from satisfying a later expectation.
        Value v;
        EXPECT_TRUE(LuaArgToValue(L, lo, &v));
        EXPECT_EQ(v, c.expected) << c.expr;
        lua_settop(L, 0);
    }

    // The readers that start at a table treat it as the outermost one of the path.
    const int shared = eval("(function() local c = {k = 1} return {[1] = c, [2] = c, a = c} end)()");
    ValueMap map;
    EXPECT_TRUE(LuaArgToValueMap(L, shared, &map));
    EXPECT_EQ(map, (ValueMap{{"1", k1}, {"2", k1}, {"a", k1}}));
    ValueVector vec;
    EXPECT_TRUE(LuaArgToValueVector(L, shared, &vec));
    // The vector reader takes elements 1 and 2 and ignores the key a, which the map reader above
    // includes.
    EXPECT_EQ(vec, (ValueVector{k1, k1}));
    ValueMapIntKey imap;
    EXPECT_TRUE(LuaArgToValueMapIntKey(L, shared, &imap));
    // The key a has no leading number and lands on 0.
    EXPECT_EQ(imap, (ValueMapIntKey{{1, k1}, {2, k1}, {0, k1}}));
    // Every entry leads straight back to the table, so both readers succeed with an empty result.
    const int self = eval("(function() local t = {} t[1] = t t.me = t return t end)()");
    map.clear();
    vec.clear();
    EXPECT_TRUE(LuaArgToValueMap(L, self, &map));
    EXPECT_TRUE(LuaArgToValueVector(L, self, &vec));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(vec.empty());
}

// A chain where every level uses the next one twice would double at each level;
// the values made again for repeated tables are bounded.
TEST_F(LuaConvTest, RepeatedTablesCannotMultiplyWithoutBound) {
    // Sixty doublings would reach the innermost table 2^60 times if each use were expanded, so
    // without a bound this read would not end in practice.
    const int lo = eval("(function() local c = {1} for i = 1, 60 do c = {c, c} end return c end)()");
    Value v;
    EXPECT_TRUE(LuaArgToValue(L, lo, &v));
    size_t count = 0;
    // An explicit work list counts containers as well as numbers. Its pointers lead into v, which
    // must not change during the walk.
    std::vector<const Value*> todo{&v};
    while (!todo.empty()) {
        const Value* cur = todo.back();
        todo.pop_back();
        ++count;
        if (cur->getType() == Value::Type::VECTOR)
            for (const Value& e : cur->asValueVector()) todo.push_back(&e);
    }
    EXPECT_GT(count, 1000u);  // the repeats were expanded ...
    // The limit covers only values made again for repeated tables. The 61 distinct tables and the
    // one number are also converted a first time, which the margin of 200 absorbs.
    EXPECT_LE(count, kLuaValueMaxCopied + 200);  // ... up to the bound
}

TEST_F(LuaConvTest, FontDefinitionAndTtfConfig) {
    FontDefinition fd;
    // Preset to values that differ from the defaults, so the checks prove that missing keys
    // overwrite old contents.
    fd._fontFillColor = Color3B::RED;
    fd._shadow._shadowEnabled = true;
    EXPECT_TRUE(LuaArgToFontDefinition(L, eval("{}"), &fd));
    EXPECT_EQ(fd._fontName, "Arial");
    EXPECT_EQ(fd._fontSize, 32);
    EXPECT_EQ(fd._fontFillColor, Color3B::WHITE);
    EXPECT_FALSE(fd._shadow._shadowEnabled);
    EXPECT_FALSE(fd._stroke._strokeEnabled);

    FontDefinition off;
    // The blur is read even though the shadow is switched off.
    EXPECT_TRUE(LuaArgToFontDefinition(L, eval("{shadowEnabled=false, shadowBlur=3}"), &off));
    EXPECT_FALSE(off._shadow._shadowEnabled);
    EXPECT_EQ(off._shadow._shadowBlur, 3.f);
    FontDefinition on;
    // An enabled shadow without details gets offset 5, 5 and blur 1. The font name shows the
    // difference between missing and unusable: no key gives "Arial", but a key holding a table
    // gives an empty name.
    EXPECT_TRUE(LuaArgToFontDefinition(L, eval("{shadowEnabled=true, fontName={}}"), &on));
    EXPECT_TRUE(on._shadow._shadowEnabled);
    EXPECT_EQ(on._shadow._shadowOffset, Size(5, 5));
    EXPECT_EQ(on._shadow._shadowBlur, 1.f);
    EXPECT_EQ(on._fontName, "");
    FontDefinition stroke;
    EXPECT_TRUE(LuaArgToFontDefinition(L, eval("{strokeEnabled=true, fontFillColor={r=1,g=2,b=3}}"), &stroke));
    EXPECT_EQ(stroke._stroke._strokeSize, 1.f);
    // An enabled stroke without details is blue with size 1.
    EXPECT_EQ(stroke._stroke._strokeColor, Color3B(0, 0, 255));
    EXPECT_EQ(stroke._fontFillColor, Color3B(1, 2, 3));
    FontDefinition fromText;
    EXPECT_TRUE(LuaArgToFontDefinition(L, eval("'abc'"), &fromText));
    EXPECT_EQ(fromText._fontName, "Arial");

    TTFConfig ttf;
    EXPECT_TRUE(LuaArgToTTFConfig(L, eval("{fontFilePath='a.ttf', fontSize=12.7, customGlyphs=123, outlineSize=2}"),
                                  &ttf));
    EXPECT_EQ(ttf.fontFilePath, "a.ttf");
    EXPECT_EQ(ttf.fontSize, 12.f);
    EXPECT_EQ(ttf.glyphs, GlyphCollection::NEHE);
    // The script table holds only the number 123, so the text behind customGlyphs needs something
    // else to keep it alive. A full collection here would expose a dangling pointer. The check
    // must come before the next call of this reader, which may release the text.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_STREQ(ttf.customGlyphs, "123");
    EXPECT_FALSE(ttf.distanceFieldEnabled);
    EXPECT_EQ(ttf.outlineSize, 2);
    // A value that is not a table is refused here, whereas the font definition reader accepts it
    // and fills in defaults.
    EXPECT_FALSE(LuaArgToTTFConfig(L, eval("1"), &ttf));
}

// Each pushed value stays on the stack, and check looks only at the top, so every push must be
// checked before the next one.
TEST_F(LuaConvTest, Pushers) {
    PushColor4BToLua(L, Color4B(1, 2, 3, 4));
    EXPECT_TRUE(check("v.r == 1 and v.a == 4"));
    PushColor4FToLua(L, Color4F(0.5f, 0, 0, 1));
    EXPECT_TRUE(check("v.r == 0.5 and v.a == 1"));
    // The largest 32-bit value must arrive as 4294967295 and not as -1, so the field has to be
    // pushed as unsigned.
    PushBlendFuncToLua(L, BlendFunc{1, 0xFFFFFFFFu});
    EXPECT_TRUE(check("v.src == 1 and v.dst == 4294967295"));
    PushRectToLua(L, Rect(1, 2, 3, 4));
    EXPECT_TRUE(check("v.x == 1 and v.y == 2 and v.width == 3 and v.height == 4"));
    Mat4 m;
    PushMat4ToLua(L, m);
    // A default matrix is the identity; script entries 1 and 16 are the first and last places of
    // its diagonal.
    EXPECT_TRUE(check("#v == 16 and v[1] == 1 and v[2] == 0 and v[16] == 1"));
    PushUniformToLua(L, Uniform{3, 1, 5126, "u_time"});
    EXPECT_TRUE(check("v.location == 3 and v.type == 5126 and v.name == 'u_time'"));
    PushVertexAttribToLua(L, VertexAttrib{2, 4, 5121, "a_color"});
    EXPECT_TRUE(check("v.index == 2 and v.size == 4 and v.name == 'a_color'"));
    TTFConfig ttf;
    PushTTFConfigToLua(L, ttf);
    EXPECT_TRUE(check("v.customGlyphs == '' and v.fontSize == 12 and v.distanceFieldEnabled == false"));
    FontDefinition fd;
    fd._fontName = "F";
    fd._stroke._strokeEnabled = true;
    PushFontDefinitionToLua(L, fd);
    EXPECT_TRUE(check("v.fontName == 'F' and v.strokeEnabled == true and v.fontFillColor.r == 255 and "
                      "v.shadowOffset.width == 0"));
    // Pushed text ends at the first zero byte, so "a\0b" arrives as 'a'. The string reader keeps
    // all three bytes, which means such text does not survive a round trip.
    PushStringVectorToLua(L, {std::string("a\0b", 3), "c"});
    EXPECT_TRUE(check("#v == 2 and v[1] == 'a' and v[2] == 'c'"));
    PushIntVectorToLua(L, {5, -6});
    EXPECT_TRUE(check("#v == 2 and v[2] == -6"));
    // Raw sets: a metatable on the fresh table would not see them anyway.
    PushVec2ToLua(L, Vec2(1, 2));
    EXPECT_TRUE(check("v.x == 1 and v.y == 2"));
    PushVec3ToLua(L, Vec3(1, 2, 3));
    EXPECT_TRUE(check("v.z == 3"));
    PushQuaternionToLua(L, Quaternion(1, 2, 3, 4));
    EXPECT_TRUE(check("v.w == 4"));
    PushSizeToLua(L, Size(5, 6));
    EXPECT_TRUE(check("v.width == 5 and v.height == 6"));
    PushColor3BToLua(L, Color3B(7, 8, 9));
    EXPECT_TRUE(check("v.b == 9"));
    PushAffineTransformToLua(L, AffineTransform{1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(check("v.tx == 5 and v.ty == 6"));

    const int before = lua_gettop(L);
    PushVec2ToLua(nullptr, Vec2());
    // Pushing to a null state does nothing, and this stack is unchanged.
    EXPECT_EQ(lua_gettop(L), before);
}

TEST_F(LuaConvTest, ValuePushers) {
    // The unsigned element is skipped and the next one closes the gap, so 'x' ends up at position
    // 2 instead of leaving a hole.
    PushValueVectorToLua(L, ValueVector{Value(1), Value(2u), Value("x")});
    EXPECT_TRUE(check("#v == 2 and v[1] == 1 and v[2] == 'x'"));
    PushValueToLua(L, Value());
    EXPECT_TRUE(lua_isnil(L, -1));
    ValueMapIntKey ik;
    ik[7] = Value(true);
    ik[-5] = Value(1.5f);
    PushValueMapIntKeyToLua(L, ik);
    // Integer keys are pushed as text. Lua keeps '7' and 7 apart, so a script has to index the
    // result with the string.
    EXPECT_TRUE(check("v['7'] == true and v[7] == nil and v['-5'] == 1.5"));
    ValueMap map;
    map["a"] = Value(ValueVector{Value(1.0), Value((unsigned char)3)});
    map["b"] = Value((unsigned char)1);
    map["s"] = Value(std::string("x\0y", 3));
    PushValueMapToLua(L, map);
    // Byte values are skipped, in vectors as well as in maps, and the text is again cut at its
    // zero byte.
    EXPECT_TRUE(check("#v.a == 1 and v.b == nil and v.s == 'x'"));
    // Deep nesting ends in nil instead of running out of stack.
    Value deep(ValueVector{});
    // 200 levels go well past kLuaValueMaxDepth, so the pusher has to stop partway and still leave
    // exactly one value.
    for (int i = 0; i < 200; ++i) deep = Value(ValueVector{deep});
    const int before = lua_gettop(L);
    PushValueToLua(L, deep);
    EXPECT_EQ(lua_gettop(L), before + 1);
}

TEST_F(LuaConvTest, IsUsertype) {
    // Both type names are registered before the classes are declared. Declaring cc.Node with the
    // base cc.Ref is what lets a node pass as a cc.Ref below.
    tolua_usertype(L, "cc.Ref");
    tolua_usertype(L, "cc.Node");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "Ref", "cc.Ref", "", nullptr);
    tolua_cclass(L, "Node", "cc.Node", "cc.Ref", nullptr);
    tolua_endmodule(L);
    // Clears the stack so that the literal indices 1 to 4 match the pushes that follow.
    lua_settop(L, 0);
    // Only its address is used, as a stand-alone object identity. Being static, it outlives the
    // test body, while the state is closed only afterwards.
    static int dummy;
    tolua_pushusertype(L, &dummy, "cc.Node");  // 1
    lua_newtable(L);                           // 2: a table carrying the user data
    lua_pushstring(L, ".c_instance");
    lua_pushvalue(L, 1);
    // Takes the key and the value off the stack, leaving the table at index 2.
    lua_rawset(L, 2);
    lua_pushnil(L);      // 3
    lua_pushnumber(L, 1);  // 4
    EXPECT_TRUE(LuaArgIsUsertype(L, 1, "cc.Node", false));
    EXPECT_TRUE(LuaArgIsUsertype(L, 1, "cc.Ref", false));
    EXPECT_TRUE(LuaArgIsUsertype(L, 2, "cc.Ref", false));
    // An explicit nil passes as an object of the type, but index 5, where nothing was pushed,
    // passes only when a default is allowed.
    EXPECT_TRUE(LuaArgIsUsertype(L, 3, "cc.Node", false));
    EXPECT_FALSE(LuaArgIsUsertype(L, 4, "cc.Node", false));
    EXPECT_FALSE(LuaArgIsUsertype(L, 5, "cc.Node", false));
    EXPECT_TRUE(LuaArgIsUsertype(L, 5, "cc.Node", true));
    // Registered but unrelated to cc.Node, so the refusal comes from the missing inheritance and
    // not from an unknown name.
    tolua_usertype(L, "cc.Other");
    EXPECT_FALSE(LuaArgIsUsertype(L, 1, "cc.Other", false));
}

}  // namespace
