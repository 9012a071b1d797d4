/*
 * Exercises script components against a running engine, using script files written to a temporary
 * folder. The scripts append words to a Lua global named log, and joined turns that list into one
 * comma-separated string, so a single comparison checks both which hooks ran and their order.
 * Repeated checks for an empty Lua stack catch loads, lookups and hook calls that leave values
 * behind. The later cases cover the engine's end and native objects that die before their script
 * references.
 */
#include "script/ComponentLua.h"

#include "engine/CCFileUtils.h"
#include "engine/CCNode.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;
using zrtest::LogCapture;

class ComponentLuaTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        // Fresh for each test, so entries from one cannot show up in another. It is a Lua global,
        // separate from the LogCapture variables of the same name.
        run("log = {}");
        // The component scripts' folder is one scripts may read.
        searchPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/");
    }
    void TearDown() override {
        // FileUtils is a shared instance, so the added folder would otherwise stay in the search
        // paths of the tests that follow.
        cocos2d::FileUtils::getInstance()->setSearchPaths(searchPaths);
        ScriptEngineTest::TearDown();
    }
    std::string script(const std::string& name, const std::string& body) { return dir.write(name, body); }
    // With nothing logged this gives an empty string, which is how a test proves that no hook ran.
    std::string joined() {
        run("joined = table.concat(log, ',')");
        return text("joined");
    }
    zrtest::TempDir dir;
    std::vector<std::string> searchPaths;
};

TEST_F(ComponentLuaTest, HooksReceiveTheComponentAndTheDelta) {
    const std::string path = script("c.lua",
                                    "local M = {} "
                                    "function M.onEnter(self) table.insert(log, 'enter:' .. tolua.type(self)) end "
                                    "function M.update(self, dt) table.insert(log, 'update:' .. dt) end "
                                    "function M.onExit(self) table.insert(log, 'exit') end "
                                    "M.answer = 42 "
                                    "return M");
    ComponentLua* c = ComponentLua::create(path);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isLoaded());
    auto* node = new Node();
    // One reference comes from creation and is dropped by the later drain; addComponent adds the
    // node's own. The count therefore goes 1, 2, 1.
    EXPECT_EQ(c->getReferenceCount(), 1u);
    node->addComponent(c);
    EXPECT_EQ(c->getReferenceCount(), 2u);
    drain();
    EXPECT_EQ(c->getReferenceCount(), 1u);  // the node holds it
    node->onEnter();
    node->update(0.5f);
    node->onExit();
    // The delta 0.5 is exact in binary and prints as written, while 0.1f widened to a double would
    // not be exactly 0.1.
    EXPECT_EQ(joined(), "enter:cc.ComponentLua,update:0.5,exit");
    EXPECT_EQ(lua_gettop(L), 0);

    // The table's fields answer on the component object too.
    stack->pushObject(c, "cc.ComponentLua");
    lua_setglobal(L, "comp");
    run("from_object = comp.answer t = comp:getScriptObject() from_table = t.answer");
    EXPECT_EQ(number("from_object"), 42);
    EXPECT_EQ(number("from_table"), 42);
    EXPECT_EQ(lua_gettop(L), 0);

    // Removing the component destroys it and clears its registry entry.
    const std::string key = c->getIndexKey();
    EXPECT_TRUE(node->removeComponent(c->getName()));
    lua_pushstring(L, "component");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_getfield(L, -1, key.c_str());
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
    node->release();
}

TEST_F(ComponentLuaTest, KeysCountUpAndFailedLoadsTakeNone) {
    const std::string good = script("good.lua", "return {}");
    const std::string nothing = script("nothing.lua", "local x = 1");
    const std::string broken = script("broken.lua", "return {");
    ComponentLua* first = ComponentLua::create(good);
    LogCapture log;
    ComponentLua* inert = ComponentLua::create(nothing);
    EXPECT_FALSE(inert->isLoaded());
    // An empty key shows that StoreScriptTable was not reached.
    EXPECT_TRUE(inert->getIndexKey().empty());
    EXPECT_TRUE(log.hasLine(nothing + " should return a table, or the script component can not work currectly"));
    ComponentLua* syntax = ComponentLua::create(broken);
    EXPECT_FALSE(syntax->isLoaded());
    EXPECT_TRUE(log.contains("ComponentLua::loadAndExecuteScript: "));
    EXPECT_TRUE(log.contains("broken.lua"));
    ComponentLua* missing = ComponentLua::create(dir.file("missing.lua"));
    EXPECT_FALSE(missing->isLoaded());
    ComponentLua* second = ComponentLua::create(good);
    // Three loads failed between the two good ones, yet the keys are neighbours, such as 7 and 8.
    // The difference is compared because the counter runs on through the whole process and earlier
    // tests may have moved it.
    EXPECT_EQ(std::stoul(second->getIndexKey()), std::stoul(first->getIndexKey()) + 1);
    EXPECT_EQ(lua_gettop(L), 0);

    // An inert component attached to a running node does nothing.
    auto* node = new Node();
    // The node enters before the component is attached, so the component joins a node that is
    // already running.
    node->onEnter();
    node->addComponent(inert);
    node->update(1.0f);
    node->onExit();
    EXPECT_EQ(lua_gettop(L), 0);
    // Its script object is nil.
    stack->pushObject(inert, "cc.ComponentLua");
    lua_setglobal(L, "inert");
    // tostring turns the nil into text that can be read back and compared.
    run("inert_table = tostring(inert:getScriptObject())");
    EXPECT_EQ(text("inert_table"), "nil");
    node->release();
}

TEST_F(ComponentLuaTest, NoUpdateMeansNoCallAndTheLaterFileWins) {
    const std::string a = script("a.lua", "return { onEnter = function() table.insert(log, 'a') end }");
    const std::string b = script("b.lua", "return { onEnter = function() table.insert(log, 'b') end }");
    ComponentLua* ca = ComponentLua::create(a);
    ca->setName("a");
    ComponentLua* cb = ComponentLua::create(b);
    cb->setName("b");
    auto* node = new Node();
    node->addComponent(ca);
    node->addComponent(cb);
    // Neither script has an update function, so each lookup fails and must put the stack back as
    // it was.
    for (int i = 0; i < 3; ++i) node->update(0.1f);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(joined(), "");
    // Each keeps its own table in the registry...
    node->onEnter();
    EXPECT_EQ(joined(), "a,b");
    // ...while the shared metatable answers with the later file's function.
    stack->pushObject(ca, "cc.ComponentLua");
    lua_setglobal(L, "ca");
    // The log is emptied first, so the "a,b" from the real hooks does not mix in. b.lua was loaded
    // last and its onEnter replaced the one from a.lua in the metatable, so calling through ca
    // logs "b".
    run("log = {} ca.onEnter()");
    EXPECT_EQ(joined(), "b");
    node->onExit();
    node->release();
}

// Once the script service has closed the state, a node that still enters,
// updates or exits (a scene torn down at exit) calls nothing and starts no
// new state.
TEST_F(ComponentLuaTest, HooksAfterTheStateIsClosedStartNoNewOne) {
    const std::string path = script("late.lua",
                                    "return { onEnter = function() end, update = function() end, "
                                    "onExit = function() end }");
    ComponentLua* c = ComponentLua::create(path);
    // Must hold for the test to mean anything: an inert component would skip its hooks before
    // looking for the engine.
    ASSERT_TRUE(c->isLoaded());
    auto* node = new Node();
    node->addComponent(c);
    // Leaves the node as the component's only holder, so releasing the node at the end runs the
    // component's destructor without an engine.
    drain();
    delete engine;
    // These fixture pointers all lead to the deleted engine, so none may be left dangling.
    engine = nullptr;
    stack = nullptr;
    L = nullptr;
    ASSERT_EQ(LuaEngine::peekInstance(), nullptr);

    struct Step {
        const char* hook;
        void (*call)(Node*);
    };
    const Step steps[] = {
        {"onEnter", [](Node* n) { n->onEnter(); }},
        {"update", [](Node* n) { n->update(0.25f); }},
        {"onExit", [](Node* n) { n->onExit(); }},
    };
    for (const Step& step : steps) {
        step.call(node);
        // Checked after each step, so a hook that brings a new engine into being is named in the
        // failure message.
        EXPECT_EQ(LuaEngine::peekInstance(), nullptr) << step.hook;
    }
    node->release();  // the component goes with the node, without a state
    EXPECT_EQ(LuaEngine::peekInstance(), nullptr);
}

TEST_F(ComponentLuaTest, ScriptCreateAndDeadObjects) {
    const std::string path = script("s.lua", "return { tag = 'from script' }");
    // Both names reach the same binding function, so each call loads the file and makes its own
    // component.
    run("c = cc.ComponentLua:create('" + path + "') c2 = cc.ComponentLua:ComponentLua('" + path +
        "') t = c:getScriptObject().tag tt = tolua.type(c) .. tolua.type(c2)");
    EXPECT_EQ(text("t"), "from script");
    EXPECT_EQ(text("tt"), "cc.ComponentLuacc.ComponentLua");
    // The autoreleased components go away; the script keeps dead objects.
    drain();
    LogCapture log;
    run("dead = tostring(c:getScriptObject())");
    EXPECT_EQ(text("dead"), "nil");
    EXPECT_TRUE(log.contains("invalid native object"));
    // A table is not accepted as a file name, so the binding raises a Lua error and luaL_dostring
    // returns non-zero. The message it leaves on the stack is cleared next.
    EXPECT_NE(luaL_dostring(L, "cc.ComponentLua:create({})"), 0);
    lua_settop(L, 0);
}

}  // namespace
