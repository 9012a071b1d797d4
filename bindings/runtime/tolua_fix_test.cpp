/*
 * Runs the reference-id functions against a fresh Lua state per test and checks their return
 * codes, the registry tables and the stack depth. The fixture registers a small class chain, and
 * the tests push objects through it, look at what was recorded, then remove the id before giving
 * up the object. toluafix_remove_object receives the id by value, so the tests set _luaID back to
 * 0 themselves.
 */
#include "bindings/runtime/tolua_fix.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCNode.h"
#include "engine/CCRef.h"
#include "lua.hpp"

namespace {

using cocos2d::Node;
using cocos2d::Ref;

// Has no entry in the type name map, so a lookup falls back to the default type the caller passes.
class Plain : public Ref {
public:
    Plain() = default;
};
class Derived : public Node {};

class ToluafixTest : public ::testing::Test {
protected:
    // Types must be registered before an object is pushed, because toluafix_push_object answers
    // nil when the type has no metatable. The tolua_cclass calls then link the chain cc.Derived,
    // cc.Node, cc.Ref, which the inheritance checks depend on.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        tolua_open(L);
        toluafix_open(L);
        tolua_usertype(L, "cc.Ref");
        tolua_usertype(L, "cc.Node");
        tolua_usertype(L, "cc.Derived");
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_module(L, "cc", 0);
        tolua_beginmodule(L, "cc");
        tolua_cclass(L, "Ref", "cc.Ref", "", nullptr);
        tolua_cclass(L, "Node", "cc.Node", "cc.Ref", nullptr);
        tolua_cclass(L, "Derived", "cc.Derived", "cc.Node", nullptr);
        tolua_endmodule(L);
        tolua_endmodule(L);
        // The map is one static object for the whole process, so entries from elsewhere are
        // dropped first. Only Derived is entered; Node objects take the default type.
        LuaTypeNameMap().clear();
        RegisterLuaTypeName(typeid(Derived).name(), "cc.Derived");
        // Tests use absolute indexes such as 1 and compare lua_gettop with exact numbers, so they
        // must start on an empty stack.
        lua_settop(L, 0);
    }
    void TearDown() override {
        lua_close(L);
        LuaTypeNameMap().clear();
    }

    // Offers the object's _ID as the new id and its _luaID as the slot. The slot is written only
    // while it is 0, so a second push keeps the first id.
    int push(Ref* obj, const char* type) { return toluafix_push_object(L, obj->_ID, &obj->_luaID, obj, type); }

    // Counts the entries of a registry table and leaves the stack as it was. The table must exist,
    // since lua_next needs one.
    int registryCount(const char* table) {
        lua_pushstring(L, table);
        lua_rawget(L, LUA_REGISTRYINDEX);
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            ++n;
            // Only the value is popped; the key stays for the next lua_next. The last call pushes
            // nothing, leaving just the table to pop.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return n;
    }

    lua_State* L = nullptr;
};

TEST_F(ToluafixTest, OpenCreatesTheRegistryTables) {
    for (const char* name : {"toluafix_refid_ptr_mapping", "toluafix_refid_type_mapping",
                             "toluafix_refid_function_mapping", "tolua_value_root"}) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_REGISTRYINDEX);
        EXPECT_TRUE(lua_istable(L, -1)) << name;
        lua_pop(L, 1);
    }
}

TEST_F(ToluafixTest, PushLeavesExactlyOneValue) {
    Plain plain;
    int slot = 0;
    // Null object, null slot, unknown type: nil and -1, one value each.
    EXPECT_EQ(toluafix_push_object(L, 5, &slot, nullptr, "cc.Ref"), -1);
    EXPECT_EQ(toluafix_push_object(L, 5, nullptr, &plain, "cc.Ref"), -1);
    EXPECT_EQ(push(&plain, "cc.NotRegistered"), -1);
    ASSERT_EQ(lua_gettop(L), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(lua_isnil(L, i));
    // The metatable check comes before the id is stored, so a refused push uses up no id and
    // leaves no table entry.
    EXPECT_EQ(plain._luaID, 0);
    EXPECT_EQ(slot, 0);
}

TEST_F(ToluafixTest, ObjectPushedTwiceHasOneRefidAndOneUserdata) {
    auto* node = new Node();
    EXPECT_EQ(push(node, "cc.Node"), 0);
    EXPECT_EQ(push(node, "cc.Node"), 0);
    EXPECT_EQ(node->_luaID, static_cast<int>(node->_ID));
    // Both pushes give the same user data, so scripts can compare objects by identity and the root
    // table needs one entry.
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    EXPECT_EQ(tolua_tousertype(L, 1, nullptr), node);
    EXPECT_EQ(registryCount("toluafix_refid_ptr_mapping"), 1);
    EXPECT_EQ(registryCount("tolua_value_root"), 1);
    lua_settop(L, 0);
    EXPECT_EQ(toluafix_remove_object(L, node->_luaID), 0);
    node->_luaID = 0;
    node->release();
}

TEST_F(ToluafixTest, RegisteredDynamicTypeWinsOverTheDefault) {
    auto* d = new Derived();
    EXPECT_STREQ(LookUpLuaTypeName(d, "cc.Node"), "cc.Derived");
    Plain p;
    EXPECT_STREQ(LookUpLuaTypeName(&p, "cc.Ref"), "cc.Ref");
    EXPECT_EQ(LookUpLuaTypeName(nullptr, "cc.Ref"), nullptr);
    ASSERT_EQ(push(d, "cc.Node"), 0);
    tolua_Error err;
    // The push asked for cc.Node, but the map entry for the dynamic class decides the type. The
    // cc.Ref check below passes through the two base links.
    EXPECT_TRUE(tolua_isusertype(L, 1, "cc.Derived", 0, &err));
    EXPECT_TRUE(tolua_isusertype(L, 1, "cc.Ref", 0, &err));
    lua_pushstring(L, "toluafix_refid_type_mapping");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, d->_luaID);
    EXPECT_STREQ(lua_tostring(L, -1), "cc.Derived");
    lua_settop(L, 0);
    toluafix_remove_object(L, d->_luaID);
    d->_luaID = 0;
    d->release();
}

TEST_F(ToluafixTest, RemoveObjectResults) {
    EXPECT_EQ(toluafix_remove_object(L, 0), -1);
    // Id 0 is turned away before any table is read, while an id without a pointer entry gives -2.
    EXPECT_EQ(toluafix_remove_object(L, 987654), -2);

    auto* node = new Node();
    ASSERT_EQ(push(node, "cc.Node"), 0);
    // The global keeps the user data reachable after its root entry is gone, so the box can be
    // examined after the removal.
    lua_setglobal(L, "held");  // a script keeps the object
    const int refid = node->_luaID;
    EXPECT_EQ(toluafix_remove_object(L, refid), 0);
    EXPECT_EQ(registryCount("toluafix_refid_ptr_mapping"), 0);
    EXPECT_EQ(registryCount("toluafix_refid_type_mapping"), 0);
    EXPECT_EQ(registryCount("tolua_value_root"), 0);
    // The script's user data now holds a dead object.
    lua_getglobal(L, "held");
    EXPECT_TRUE(lua_isuserdata(L, -1));
    // Removal set the pointer inside the box to null. The script's value is still user data, but
    // it converts to no object.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), nullptr);
    lua_pop(L, 1);
    // Removing again: the id is unknown now.
    EXPECT_EQ(toluafix_remove_object(L, refid), -2);
    node->_luaID = 0;
    node->release();

    // A new object gets fresh entries.
    auto* other = new Node();
    ASSERT_EQ(push(other, "cc.Node"), 0);
    EXPECT_EQ(other->_luaID, static_cast<int>(other->_ID));
    EXPECT_NE(other->_luaID, refid);
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), other);
    lua_settop(L, 0);
    EXPECT_EQ(toluafix_remove_object(L, other->_luaID), 0);
    other->_luaID = 0;
    other->release();
}

TEST_F(ToluafixTest, RemoveObjectReportsMissingTypeAndMissingBox) {
    auto* node = new Node();
    ASSERT_EQ(push(node, "cc.Node"), 0);
    lua_settop(L, 0);
    const int refid = node->_luaID;
    // Drop the type entry behind the table's back.
    lua_pushstring(L, "toluafix_refid_type_mapping");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushnil(L);
    lua_rawseti(L, -2, refid);
    lua_settop(L, 0);
    // The error is written with printf, so stdout has to be captured to see it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(toluafix_remove_object(L, refid), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[LUA ERROR] remove CCObject with NULL type, refid: " + std::to_string(refid)),
              std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
    // The failed removal had already dropped the pointer entry but returned before touching the
    // root and the box. With the slot at 0, the next push writes both id entries again.
    node->_luaID = 0;

    // Box entry gone: -3.
    ASSERT_EQ(push(node, "cc.Node"), 0);
    lua_settop(L, 0);
    luaL_getmetatable(L, "cc.Node");
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    // Same search order as toluafix_remove_object: the metatable's own box table first, then the
    // common one in the registry.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, node);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_settop(L, 0);
    // Pointer and type are both found this time, so the call gets as far as the box lookup before
    // it fails.
    EXPECT_EQ(toluafix_remove_object(L, node->_luaID), -3);
    EXPECT_EQ(lua_gettop(L), 0);
    node->_luaID = 0;
    node->release();
}

TEST_F(ToluafixTest, FunctionRefidsCountUpAndAreNeverReused) {
    luaL_dostring(L, "return function() return 7 end");
    // A relative index is made absolute before the mapping table is pushed. With one value on the
    // stack, -1 becomes 1 + (-1) + 1 = 1; otherwise it would name the wrong slot after the pushes.
    const int first = toluafix_ref_lua_function(L, -1);
    EXPECT_GE(first, 1);
    lua_pushnumber(L, 3);
    EXPECT_EQ(toluafix_ref_lua_function(L, -1), 0);  // does not use up a number
    // The same function gets a second id: ids are not shared, so removing one leaves the other
    // valid.
    const int second = toluafix_ref_lua_function(L, 1);
    EXPECT_EQ(second, first + 1);
    lua_settop(L, 0);

    toluafix_push_function_by_refid(L, first);
    ASSERT_TRUE(lua_isfunction(L, -1));
    lua_call(L, 0, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_settop(L, 0);

    toluafix_remove_function_by_refid(L, first);
    toluafix_push_function_by_refid(L, first);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    luaL_dostring(L, "return print");
    // Removing the first id did not free its number; the counter only goes up.
    EXPECT_EQ(toluafix_ref_lua_function(L, -1), second + 1);
    // The holder takes a new id on construction and has no destructor, so the id stays mapped
    // until it is removed explicitly.
    const LuaFunctionRef ref(L, -1);
    EXPECT_EQ(ref.refid, second + 2);
    lua_pushnumber(L, 1);
    EXPECT_EQ(LuaFunctionRef(L, -1).refid, 0);
}

TEST_F(ToluafixTest, CheckFunctionFillsTheErrorRecord) {
    luaL_dostring(L, "return 1, function() end");
    tolua_Error err{};
    EXPECT_TRUE(toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err));
    EXPECT_FALSE(toluafix_check_function(L, 1, "LUA_FUNCTION", 0, &err));
    EXPECT_EQ(err.index, 1);
    EXPECT_EQ(err.array, 0);
    EXPECT_STREQ(err.type, "[not function]");
    // The stack holds two values, so index 3 fails on the depth test.
    EXPECT_FALSE(toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err));  // absent
}

TEST_F(ToluafixTest, PushObjectOrNil) {
    PushObjectOrNil(L, "cc.Node", nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));
    auto* node = new Node();
    PushObjectOrNil(L, "cc.Node", node);
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), node);
    // Each call leaves exactly one value, the nil and then the node.
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
    toluafix_remove_object(L, node->_luaID);
    node->_luaID = 0;
    node->release();
}

}  // namespace
