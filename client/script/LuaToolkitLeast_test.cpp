// The least toolkit registration: a pushed object's text from scripts.
#include "script/LuaToolkitLeast.h"

#include "fairygui/GBasicTextField.h"
#include "script/ScriptTestSupport.h"

namespace {

class ToolkitLeast : public zrtest::ScriptEngineTest {};

TEST_F(ToolkitLeast, SetTextAndGetTextReachTheObject) {
    // Must come before pushObject, which names a type that has no methods until this registration
    // has run.
    register_host_fairygui_types(L);
    fairygui::GObject* obj = fairygui::GBasicTextField::create();
    ASSERT_NE(obj, nullptr);
    stack->pushObject(obj, "fairygui.GObject");
    lua_setglobal(L, "obj");
    struct Row {
        const char* code;
        const char* text;
    };
    // The rows cover multibyte text with a percent sign, a number that arrives as its text, and
    // the empty string.
    const Row rows[] = {
        {"obj:setText('加载中 50%')", "加载中 50%"},
        {"obj:setText(12.5)", "12.5"},
        {"obj:setText('')", ""},
    };
    for (const Row& row : rows) {
        run(row.code);
        EXPECT_EQ(obj->getText(), row.text) << row.code;
        run("got = obj:getText()");
        lua_getglobal(L, "got");
        EXPECT_STREQ(lua_tostring(L, -1), row.text) << row.code;
        lua_settop(L, 0);
    }
    // Wrong arguments raise a script error instead of reaching the object.
    for (const char* bad : {"obj:setText()", "obj:setText({})", "obj.setText(nil, 'x')"}) {
        // The three calls lack the argument, pass a table, and pass a nil receiver; each leaves an
        // error message that the next line clears.
        EXPECT_NE(luaL_dostring(L, bad), 0) << bad;
        lua_settop(L, 0);
    }
}

}  // namespace
