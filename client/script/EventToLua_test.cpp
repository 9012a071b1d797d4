/*
 * Checks the table of named events that passes C++ values to Lua functions, using the Lua state of
 * the base fixture. A test defines script functions, registers them under event names, dispatches
 * a value and then reads the Lua globals that the handler filled in. Events come either straight
 * through dispatchEvent or through EventToLuaTransProxy, which can also remove a handler and which
 * unpacks list render events into an index and an item. The handler table is a shared singleton,
 * so the fixture empties it around each test.
 */
#include "script/EventToLua.h"

#include "core/ZRText.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "engine/EventToLuaTrans.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"

namespace {

// Watches two separate outputs: the client console receives the notices about replaced and unknown
// names, while failed dispatches and rejected render items are looked for in the log.
class EventToLuaTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        registerToolkitObjectType();
        cocos2d::Director::getInstance()->setClientConsole(&console);
        events = EventToLua::getInstance();
        events->clear();
    }
    void TearDown() override {
        // The table outlives the test, so its handlers are dropped before the base fixture takes
        // its own part down.
        events->clear();
        ScriptEngineTest::TearDown();
    }
    bool consoleHas(const std::string& text, int level) const {
        // Console lines are compared in GBK, so the UTF-8 literal, full-width punctuation
        // included, is converted before the search. The level must match as well as the text.
        for (const auto& [t, l] : console.lines)
            if (l == level && t.find(Utf8ToGbk(text)) != std::string::npos) return true;
        return false;
    }
    // Lua text of the argument a handler received (describe() below).
    std::string described() { return text("described"); }

    zrtest::RecordingConsole console;
    zrtest::LogCapture log;
    // Borrowed from the singleton, so the fixture does not delete it.
    EventToLua* events = nullptr;
};

// describe(v): a stable text of a Lua value, keys sorted.
const char* const kDescribe = R"(
function describe(v)
    if type(v) ~= 'table' then return type(v) .. ':' .. tostring(v) end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
    local parts = {}
    for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. '=' .. describe(v[k]) end
    return '{' .. table.concat(parts, ',') .. '}'
end
)";

// A name holds one handler: adding a second replaces the first and releases its reference, and the
// event then reaches only the new function.
TEST_F(EventToLuaTest, ReplacingAndRemovingHandlers) {
    run("function first() which = 1 end; function second() which = 2 end");
    const int a = handler("first");
    const int b = handler("second");
    events->addEvent("evt", a);
    events->addEvent("evt", b);
    EXPECT_EQ(events->refidOf("evt"), b);
    EXPECT_TRUE(consoleHas("============>EventToLua::addEvent strEventName：evt, existed！, Replace old event!", 4));
    EXPECT_FALSE(stack->pushHandlerFunction(a));  // the first refid was released
    // Clears whatever the probe of the old reference left, so the dispatch starts from an empty
    // stack.
    lua_settop(L, 0);
    EXPECT_TRUE(events->dispatchEvent("evt"));
    EXPECT_EQ(number("which"), 2);

    // Starting from no lines lets the count of one prove that removing an unknown name writes a
    // single notice.
    console.lines.clear();
    events->removeEvent("nothing");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_TRUE(consoleHas("============>EventToLua::removeEvent strEventName：nothing, non-existent！", 4));
    events->removeEvent("evt");
    EXPECT_FALSE(events->hasEvent("evt"));
    EXPECT_FALSE(events->dispatchEvent("evt"));
    EXPECT_TRUE(log.contains("EventToLua::dispatchEvent strEventName: evt, not find!"));
}

TEST_F(EventToLuaTest, ValuesBecomeLuaValues) {
    run(kDescribe);
    run("function show(v) described = describe(v) end");
    events->addEvent("show", handler("show"));

    local obj = local::makeObject();
    local arr = local::makeArray();
    arr.push(local(5));
    arr.push(local("中文"));
    arr.push(local(true));
    obj.set("list", arr);
    // Array elements land at Lua indexes counted from 1, so the 5 pushed first in C++ is expected
    // at key 1.
    events->dispatchEvent("show", obj);
    EXPECT_EQ(described(), "{list={1=number:5,2=string:中文,3=boolean:true}}");

    struct Case {
        local value;
        const char* expected;
    };
    const Case cases[] = {
        {local(), "nil:nil"},
        {local(int64_t(-7)), "number:-7"},
        {local(2.5), "number:2.5"},
        {local(std::string("a\0b", 3)), "string:a"},  // tostring stops at the zero; length checked below
        {local(false), "boolean:false"},
    };
    // Integer and fractional values both arrive as the Lua type number, and an empty local arrives
    // as nil.
    for (const Case& c : cases) {
        events->dispatchEvent("show", c.value);
        EXPECT_EQ(described(), c.expected);
    }
    // The # operator counts bytes and does not stop at a zero, so the three bytes a, zero, b give
    // 3 although the description above shows only the a.
    run("function len(v) strlen = #v end");
    events->addEvent("len", handler("len"));
    events->dispatchEvent("len", local(std::string("a\0b", 3)));
    EXPECT_EQ(number("strlen"), 3);

    // One container reached twice: the second key is left out.
    local shared = local::makeArray();
    shared.push(local(1));
    local twice = local::makeObject();
    twice.set("a", shared);
    twice.set("b", shared);
    twice.set("c", local(3));
    // Leaving out b does not end the walk over the object: c still arrives.
    events->dispatchEvent("show", twice);
    EXPECT_EQ(described(), "{a={1=number:1},c=number:3}");
    EXPECT_EQ(lua_gettop(L), 0);
}

// Only two outcomes give a false dispatch here: a handler that returns false and one that raises
// an error. A handler that returns nothing counts as success, and the stack ends empty even after
// the error.
TEST_F(EventToLuaTest, HandlerResultDecidesTheDispatchResult) {
    run("function no() return false end; function nothing() end; function boom() error('x') end");
    events->addEvent("no", handler("no"));
    events->addEvent("nothing", handler("nothing"));
    events->addEvent("boom", handler("boom"));
    EXPECT_FALSE(events->dispatchEvent("no", local(1)));
    EXPECT_TRUE(events->dispatchEvent("nothing", local(1)));
    EXPECT_FALSE(events->dispatchEvent("boom"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(EventToLuaTest, ProxyRemovesDispatchesAndRendersOnlyLiveItems) {
    run(kDescribe);
    run("function plain(v) described = describe(v) end;"
        "function render(i, item) rendered = i; renderedItem = item end");
    events->addEvent("plain", handler("plain"));
    events->addEvent("render", handler("render"));

    // The first argument selects the action: false dispatches the value, true removes the handler,
    // as the last step of this test does.
    EventToLuaTransProxy(false, "plain", local("hi"));
    EXPECT_EQ(described(), "string:hi");

    // A virtual list's render event: index and the item object.
    fairygui::GComponent* item = fairygui::GComponent::create();
    // Keeps the item alive on the test's own reference until the release below, which lets the
    // test choose when its address goes stale.
    item->retain();
    auto renderValue = [](int index, int64_t address) {
        local value = local::makeObject();
        value.set("GLIST_VIRTUAL_RENDERER_EVENT", local(true));
        local param = local::makeArray();
        param.push(local(index));
        param.push(local(address));
        value.set("param", param);
        return value;
    };
    EventToLuaTransProxy(false, "render", renderValue(4, static_cast<int64_t>(reinterpret_cast<uintptr_t>(item))));
    EXPECT_EQ(number("rendered"), 4);
    lua_getglobal(L, "renderedItem");
    // Compares the native pointer inside the Lua object, so the script must have received this
    // very item and not merely one of the same type.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), item);
    lua_settop(L, 0);

    // An address that names no live object is never used.
    run("rendered = nil");
    // The number is taken while the item still lives; afterwards it serves only as an address to
    // be refused.
    const int64_t stale = static_cast<int64_t>(reinterpret_cast<uintptr_t>(item));
    item->release();
    drain();
    EventToLuaTransProxy(false, "render", renderValue(5, stale));
    EventToLuaTransProxy(false, "render", renderValue(6, 12345));
    // Neither the freed address sent with index 5 nor the made-up 12345 sent with index 6 may run
    // the handler.
    EXPECT_EQ(text("rendered"), "<nil>");
    EXPECT_TRUE(log.contains("render item is not a live object"));

    // The marker set to false is an ordinary event value.
    local notRender = local::makeObject();
    notRender.set("GLIST_VIRTUAL_RENDERER_EVENT", local(false));
    EventToLuaTransProxy(false, "plain", notRender);
    EXPECT_EQ(described(), "{GLIST_VIRTUAL_RENDERER_EVENT=boolean:false}");

    EventToLuaTransProxy(true, "plain", local());
    EXPECT_FALSE(events->hasEvent("plain"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A virtual list's item may be of any kind; while the list holds it, its
// render event reaches the script with the item itself.
TEST_F(EventToLuaTest, RenderEventsReachListItemsOfEveryKind) {
    run("function render(i, item) rendered = i; renderedItem = item end");
    events->addEvent("render", handler("render"));
    auto renderValue = [](int index, const cocos2d::Ref* item) {
        local value = local::makeObject();
        value.set("GLIST_VIRTUAL_RENDERER_EVENT", local(true));
        local param = local::makeArray();
        param.push(local(index));
        // The pointer is sent as its Ref base, the same form the comparison in the loop uses.
        param.push(EventToLuaTrans::MAKE_GOBJ(const_cast<cocos2d::Ref*>(item)));
        value.set("param", param);
        return value;
    };

    fairygui::GList* list = fairygui::GList::create();
    // Balanced by the release at the end, so the list survives the drain in between.
    list->retain();
    struct Case {
        const char* kind;
        fairygui::GObject* item;
    };
    const Case cases[] = {
        {"image", fairygui::GImage::create()},
        {"text", fairygui::GBasicTextField::create()},
        {"loader", fairygui::GLoader::create()},
        {"component", fairygui::GComponent::create()},
    };
    for (const Case& c : cases) list->addChild(c.item);
    // The kinds get the indexes 10 to 13, and both globals are reset each round, so a value left
    // by an earlier kind cannot satisfy the check.
    int index = 10;
    for (const Case& c : cases) {
        run("rendered = nil; renderedItem = nil");
        EventToLuaTransProxy(false, "render", renderValue(index, c.item));
        EXPECT_EQ(number("rendered"), index) << c.kind;
        lua_getglobal(L, "renderedItem");
        EXPECT_EQ(tolua_tousertype(L, -1, nullptr), static_cast<cocos2d::Ref*>(c.item)) << c.kind;
        lua_settop(L, 0);
        ++index;
    }
    // This has to be checked before the freed image is tried, because that step is expected to log
    // the same text.
    EXPECT_FALSE(log.contains("render item is not a live object"));

    // Once the list has let the image go and it is freed, its address is never used.
    const cocos2d::Ref* gone = cases[0].item;
    list->removeChild(cases[0].item);
    // Removal ends the list's hold on the image, and the drain lets it be freed before its address
    // is sent again.
    drain();
    run("rendered = nil");
    EventToLuaTransProxy(false, "render", renderValue(20, gone));
    EXPECT_EQ(text("rendered"), "<nil>");
    EXPECT_TRUE(log.contains("render item is not a live object"));
    list->release();
    drain();
}

}  // namespace

namespace {
// The script service installs the proxy: the engine's named events reach the
// handler table while it exists, and go nowhere after.
TEST_F(EventToLuaTest, ScriptServiceInstallsTheEngineProxy) {
    run(kDescribe);
    run("function plain(v) described = describe(v) end");
    events->addEvent("plain", handler("plain"));
    {
        // The inner braces limit the life of the service, so the check after them sees the state
        // left by its destruction.
        ZRScript service;
        EventToLuaTrans::getInstance()->dispatchEvent("plain", local("from the engine"));
        EXPECT_EQ(described(), "string:from the engine");
        // The removal is asked for on the engine's side and must reach the handler table through
        // the proxy; the reset to nil then shows that the second dispatch ran nothing.
        EventToLuaTrans::getInstance()->removeEvent("plain");
        run("described = nil");
        EventToLuaTrans::getInstance()->dispatchEvent("plain", local("again"));
        EXPECT_EQ(described(), "<nil>");
    }
    EXPECT_EQ(EventToLuaTrans::getInstance()->getTransProxyCall(), nullptr);
}
}  // namespace
