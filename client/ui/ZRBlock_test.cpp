/*
 * Drives a ZRBlock against a live Lua state and checks how named modules connect toolkit objects
 * to script triggers. Registering an object puts it in the module named by its function name;
 * clicks, updates and custom events then reach global Lua functions with the module's script name
 * and the object. The Lua side notes a line per trigger, which the tests read back and empty,
 * while a log capture holds the error lines. Modules, script flags and window records are separate
 * entries joined by the script name, so tests set them up in steps.
 */
#include "ui/ZRBlock.h"

#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/LuaBridge.h"
#include "fairygui/UIEventType.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"

#include <functional>
#include <map>

namespace {

using fairygui::GComponent;
using fairygui::GObject;

// Every trigger the scripts receive, as text lines in `calls`.
const char* const kTriggers = R"(
calls = {}
tags = {}
local function name(o) if o == 0 then return '0' end return tags[o] or '?' end
function note(line) calls[#calls + 1] = line end
function zrTriggerInit(s, o) note('init ' .. s .. ' ' .. name(o)) end
function zrTriggerClick(s, o) note('click ' .. s .. ' ' .. name(o)) end
function zrTriggerSubmit(s, o) note('submit ' .. s .. ' ' .. name(o)) end
function zrTriggerUpdate(s, o) note('update ' .. s .. ' ' .. name(o)) end
function zrTriggerUpdateCxx(s, o) note('cxx ' .. s .. ' ' .. name(o)) end
function zrTriggerCustom(s, o, e, p, l) note('custom ' .. s .. ' ' .. name(o) .. ' ' .. e .. ' ' .. p .. ' ' .. tostring(l)) end
)";

// Objects handed out by make() stay alive until TearDown through an extra reference, so a test may
// take one out of its parent or its module and go on using it.
class ZRBlockTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        // The base goes first because the steps after it need its Lua state. The object type has
        // to be registered before make() pushes an object under the name fairygui.GObject.
        ScriptEngineTest::SetUp();
        registerToolkitObjectType();
        run(kTriggers);
        // Makes this block the one ZRScript works with, which is how a ZRScript created inside a
        // test reaches the same modules.
        ZRScript::SetBlocks(&block);
    }
    void TearDown() override {
        // The references taken in make() are given back while the block is still installed and
        // before the base tears down, so whatever runs on destruction finds both.
        for (GObject* o : made) o->release();
        made.clear();
        ZRScript::SetBlocks(nullptr);
        ScriptEngineTest::TearDown();
    }
    // A retained object with a function name, known to Lua by a tag.
    template <typename T = GObject>
    T* make(const std::string& function, const std::string& tag) {
        // By the cocos2d convention create() hands out an autoreleased object; the retain keeps it
        // past the next pool drain.
        T* obj = T::create();
        obj->retain();
        obj->setFunctionName(function);
        made.push_back(obj);
        // Stores tags[object] = tag. The table lies at index 1, the key at 2 and the value at 3,
        // so -3 names the table. The Lua triggers use the object they receive as the key, which
        // works because the same object arrives as the same Lua value.
        lua_getglobal(L, "tags");
        stack->pushObject(obj, "fairygui.GObject");
        lua_pushstring(L, tag.c_str());
        lua_rawset(L, -3);
        lua_settop(L, 0);
        tags[obj] = tag;
        return obj;
    }
    // Returns the lines noted since the previous call and starts a new list, so an expectation
    // covers just the triggers between two calls. Replacing the table works because note() looks
    // up the global by name each time it runs.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        lua_getglobal(L, "calls");
        const int n = static_cast<int>(lua_objlen(L, -1));
        // Lua arrays start at 1, so the loop includes n. The string is copied before its pop,
        // since Lua may free it once it has left the stack.
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        run("calls = {}");
        return out;
    }
    using Lines = std::vector<std::string>;

    ZRBlock block;
    zrtest::LogCapture log;
    std::vector<GObject*> made;
    std::map<GObject*, std::string> tags;
};

TEST_F(ZRBlockTest, RegistrationRunsTheDeclaredEntryPoints) {
    // The first name is matched against an object's function name; the second is what the Lua
    // triggers receive as s.
    block.AddBlockModule("背包/格子", "BagCell");
    // The flags stand in the order init, click, UpdateCxx, update, reserved, submit. This script
    // declares all of its entry points except UpdateCxx.
    block.SetBlockInfo("BagCell", {true, true, false, true, false, true});
    GObject* a = make("背包/格子", "a");
    GObject* b = make("背包/格子", "b");
    block.RegisterObjToBlock(a);
    block.RegisterObjToBlock(b);
    EXPECT_EQ(calls(), (Lines{"init BagCell a", "init BagCell b"}));
    EXPECT_EQ(block.GetBlockNameByScriptName("BagCell"), "背包/格子");
    EXPECT_EQ(block.GetBlockNameByScriptName("none"), "");

    a->dispatchEvent(fairygui::UIEventType::Click);
    b->dispatchEvent(fairygui::UIEventType::Submit);
    EXPECT_EQ(calls(), (Lines{"click BagCell a", "submit BagCell b"}));
    // The module's click and submit listeners are the script's own: a slot
    // maker taking the object removes them with the other script listeners.
    GObject* taken = make("背包/格子", "taken");
    block.RegisterObjToBlock(taken);
    bool own = false;
    // Added from C++, so it is not one of the script listeners: after the removal below a click
    // still sets own, while neither click nor submit writes a Lua line.
    taken->addEventListener(fairygui::UIEventType::Click, [&own](fairygui::EventContext*) { own = true; });
    EXPECT_EQ(calls(), (Lines{"init BagCell taken"}));
    taken->removeScriptEventListeners();
    taken->dispatchEvent(fairygui::UIEventType::Click);
    taken->dispatchEvent(fairygui::UIEventType::Submit);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(own);
    block.UnRegisterObjToBlock(taken);

    // The object taken has just been unregistered, so the pass visits a and b, in the order of
    // their registration.
    block.UpdateBlocks();
    EXPECT_EQ(calls(), (Lines{"update BagCell a", "update BagCell b"}));

    // Twice: logged with the address, once in the module.
    block.RegisterObjToBlock(a);
    EXPECT_TRUE(log.contains("【LUA ERROR】RegisterObjToBlock 重复添加到模块：背包/格子 " +
                             std::to_string(reinterpret_cast<uintptr_t>(a))));
    EXPECT_EQ(block.GetBlockAllObj("背包/格子")->size(), 2u);
    EXPECT_EQ(*block.GetBlockAllObj("背包/格子"), (std::vector<GObject*>{a, b}));

    block.UnRegisterObjToBlock(a);
    EXPECT_EQ(*block.GetBlockAllObj("背包/格子"), (std::vector<GObject*>{b}));
    EXPECT_EQ(lua_gettop(L), 0);
}

// Three function names are handled by the block itself: registering them needs no module and logs
// nothing. An ordinary name without a module is logged, on registration and again on
// unregistration.
TEST_F(ZRBlockTest, ReservedAndUnknownNames) {
    GComponent* panel = make<GComponent>("", "panel");
    GObject* close = make("关闭按钮", "c");
    GObject* drag = make("拖拽区域", "d");
    GObject* closePanel = make("关闭面板按钮", "cp");
    // This button acts on its parent, so it gets one here. Its click hides the panel without a
    // script being involved.
    panel->addChild(closePanel);
    block.RegisterObjToBlock(close);
    block.RegisterObjToBlock(drag);
    block.RegisterObjToBlock(closePanel);
    EXPECT_EQ(log.size(), 0u);
    EXPECT_TRUE(panel->isVisible());
    closePanel->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(block.FindModule("关闭面板按钮"), nullptr);

    GObject* stray = make("没有模块", "s");
    block.RegisterObjToBlock(stray);
    EXPECT_TRUE(log.contains("【LUA ERROR】RegisterObjToBlock 模块不存在：没有模块"));
    block.UnRegisterObjToBlock(stray);
    EXPECT_TRUE(log.contains("【LUA ERROR】UnRegisterObjToBlock 模块不存在：没有模块"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ZRBlockTest, CustomTriggersAndShownWindows) {
    block.AddBlockModule("empty", "Empty");
    // Nothing is registered in the module, so this ends in a log line and no script runs. The next
    // call passes false and true as its last two arguments, and the script runs once with 0 in
    // place of the object.
    block.TriggerCustom("empty", "onOpen", "p", true, false);
    EXPECT_TRUE(log.contains("【LUA ERROR】OnUpdateCxx 未绑定任何对象，但尝试调用：Empty onOpen"));
    EXPECT_TRUE(calls().empty());
    block.TriggerCustom("empty", "onForce", "q", false, true);
    EXPECT_EQ(calls(), (Lines{"custom Empty 0 onForce q false"}));

    log.clear();
    GObject* window = make("empty", "w");
    block.OnWindowShown(window);  // no objects: no call, no line
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(log.size(), 0u);
    block.RegisterObjToBlock(window);
    block.OnWindowShown(window);
    // The two spaces enclose the parameter, which is empty for onShow. The log line for nomodule
    // ends in a space for the same reason.
    EXPECT_EQ(calls(), (Lines{"custom Empty w onShow  false"}));

    GObject* other = make("nomodule", "o");
    block.OnWindowShown(other);
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：nomodule onShow "));
    block.TriggerCustom("missing", "e", "p", true, false);
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：missing e p"));

    // Through the script service's BlockCall.
    ZRScript script;
    // A ZRScript made on the spot finds the fixture's block through SetBlocks(). The call arrives
    // with true as the last Lua argument, where the window call above had false.
    script.BlockCall("empty", "fromLua", "x");
    EXPECT_EQ(calls(), (Lines{"custom Empty w fromLua x true"}));
}

// The flag is checked when the trigger comes, not when the module is added: the same module first
// fails, then is called once SetBlockInfo has declared its third flag.
TEST_F(ZRBlockTest, UpdateCxxNeedsTheDeclaredEntryPoint) {
    block.AddBlockModule("m", "Mod");
    GObject* a = make("m", "a");
    block.RegisterObjToBlock(a);
    block.TriggerUpdateCxx("m");
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerUpdateCxx 模块不存在UdpateCxx函数，但尝试调用：m"));
    block.TriggerUpdateCxx("zz");
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerUpdateCxx 模块不存在，但尝试调用：zz"));
    block.SetBlockInfo("Mod", {false, false, true, false, false, false});
    block.TriggerUpdateCxx("m");
    EXPECT_EQ(calls(), (Lines{"cxx Mod a"}));

    block.TriggerUpdateCxxWindow("win");
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerUpdateCxxWindow 窗口不存在，但尝试调用：win"));
    // Ties the window name to the script name Mod. The window trigger goes from win to Mod and on
    // to the objects of the module with that script, so it gives the same line as the direct call.
    block.SetWindowInfo("Mod", "win", "pkg", "comp");
    block.TriggerUpdateCxxWindow("win");
    EXPECT_EQ(calls(), (Lines{"cxx Mod a"}));
}

// A second flag record for the same script name is logged and dropped whole, not merged. The two
// lists are exact opposites, so a value taken over from the second would show up in the checks.
TEST_F(ZRBlockTest, ScriptRecordsKeepTheirFirstOwner) {
    block.SetBlockInfo("S", {true, false, false, false, true, false});
    block.SetBlockInfo("S", {false, true, true, true, false, true});
    EXPECT_TRUE(log.contains("【LUA ERROR】SetBlockInfo 重复的脚本对象名：S"));
    const BlockScriptFlags* flags = block.FindScriptFlags("S");
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->isSet && flags->hasInit && flags->reservedFlag);
    EXPECT_FALSE(flags->hasClick || flags->hasUpdateCxx || flags->hasUpdate || flags->hasSubmit);

    // The script that owns a window record may replace it: A's second call changes w from p1 and
    // c1 to p2 and c2. B is refused, and the record stays as A left it.
    block.SetWindowInfo("A", "w", "p1", "c1");
    block.SetWindowInfo("A", "w", "p2", "c2");
    EXPECT_EQ(block.FindWindowInfo("w")->packageName, "p2");
    block.SetWindowInfo("B", "w", "p3", "c3");
    EXPECT_TRUE(log.contains("【LUA ERROR】SetWindowInfo 重复的脚本窗口对象：w B"));
    EXPECT_EQ(block.FindWindowInfo("w")->blockName, "A");
    EXPECT_EQ(block.FindWindowInfo("w")->componentName, "c2");
}

TEST_F(ZRBlockTest, SceneModulesAndClientClicks) {
    auto* scene = reinterpret_cast<ZRSceneObject*>(&block);  // only compared, never used
    int clicks = 0;
    // Creates the module for the scene without a handler. The same name a second time in this form
    // counts as a repeat and is logged.
    block.RegisterCxxClick("登录界面/登录按钮", scene);
    block.RegisterCxxClick("登录界面/登录按钮", scene);
    EXPECT_TRUE(log.contains("【LUA ERROR】RegisterCxxClick 模块重复注册：登录界面/登录按钮"));
    log.clear();
    block.RegisterCxxClick("登录界面/登录按钮", [&](fairygui::EventContext*) { ++clicks; }, scene);
    EXPECT_EQ(log.size(), 0u);  // the second form checks the handler only
    // The handler place is taken by now, so this one is refused. Had it replaced or joined the
    // first, clicks would end at 100 or 101 instead of 1.
    block.RegisterCxxClick("登录界面/登录按钮", [&](fairygui::EventContext*) { clicks += 100; }, scene);
    EXPECT_TRUE(log.contains("RegisterCxxClick 模块重复注册"));

    // The name already exists from the client side. Adding the script name to it makes both share
    // one module, so a single click runs the C++ handler as well as zrTriggerClick.
    block.AddBlockModule("登录界面/登录按钮", "LoginBtn");
    block.SetBlockInfo("LoginBtn", {false, true, false, false, false, false});
    GObject* button = make("登录界面/登录按钮", "btn");
    block.RegisterObjToBlock(button);
    button->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calls(), (Lines{"click LoginBtn btn"}));

    block.AddBlockModule("kept", "Kept");
    // Registered for no scene, so removing the scene's modules leaves it in place.
    block.RegisterCxxClick("kept", nullptr);
    block.RemoveSceneBlocks(scene);
    EXPECT_EQ(block.FindModule("登录界面/登录按钮"), nullptr);
    // The script flags go together with the module. The button outlives both, and unregistering it
    // afterwards finds no module and is logged.
    EXPECT_EQ(block.FindScriptFlags("LoginBtn"), nullptr);
    EXPECT_NE(block.FindModule("kept"), nullptr);
    block.UnRegisterObjToBlock(button);
    EXPECT_TRUE(log.contains("【LUA ERROR】UnRegisterObjToBlock 模块不存在：登录界面/登录按钮"));
}

TEST_F(ZRBlockTest, BulkOperations) {
    block.AddBlockModule("m", "M");
    GObject* a = make("m", "a");
    GObject* b = make("m", "b");
    block.RegisterObjToBlock(a);
    block.RegisterObjToBlock(b);
    block.SetBlockAllObjVisible("m", false);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(block.GetBlockObjName("m"), "M");
    EXPECT_EQ(block.GetBlockObjName("x"), "");
    EXPECT_TRUE(log.contains("【LUA ERROR】GetBlockObjName 模块不存在：x"));
    // A missing module gives nullptr here, not an empty list, so a caller has to test the result
    // before using it. The first object's text is empty both for a missing module and for one
    // without objects.
    EXPECT_EQ(block.GetBlockAllObj("y"), nullptr);
    EXPECT_TRUE(log.contains("【LUA ERROR】GetBlockAllObj 模块不存在：y"));
    EXPECT_EQ(block.GetBlockFirstObjText("y"), "");
    block.AddBlockModule("none", "None");
    EXPECT_EQ(block.GetBlockFirstObjText("none"), "");
}

TEST_F(ZRBlockTest, ClickHandlerErrorsGoToTheScriptErrorOutput) {
    zrtest::RecordingConsole console;
    cocos2d::Director::getInstance()->setClientConsole(&console);
    // Replaces the fixture's trigger, so that the click reaches a Lua function that raises an
    // error.
    run("function zrTriggerClick(s, o) error('click failed') end");
    block.AddBlockModule("m", "Mod");
    block.SetBlockInfo("Mod", {false, true, false, false, false, false});
    GObject* a = make("m", "a");
    block.RegisterObjToBlock(a);
    a->dispatchEvent(fairygui::UIEventType::Click);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].second, 12);
    // The console gets its text in GBK, so the expected Chinese part is converted before the
    // search. The same line must also carry Lua's own message.
    EXPECT_NE(console.lines[0].first.find(Utf8ToGbk("模块运行 lua error: Mod,")), std::string::npos);
    EXPECT_NE(console.lines[0].first.find("click failed"), std::string::npos);
    // A global that does not exist gives false, and the stack is back at level 0 afterwards.
    EXPECT_FALSE(ZRBlock::CallBlockHandler("noSuchGlobal", "Mod", a));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ZRBlockTest, GetChildSearchesShallowestFirstAndChecksTheType) {
    GComponent* root = make<GComponent>("", "root");
    GComponent* inner = make<GComponent>("", "inner");
    // Has the wanted name but is no GComponent. It is added before shallow, so the search meets
    // the failing type first and has to go on.
    GObject* plain = make("目标", "plain");
    GComponent* deep = make<GComponent>("目标", "deep");
    GComponent* shallow = make<GComponent>("目标", "shallow");
    root->addChild(inner);
    root->addChild(plain);
    root->addChild(shallow);
    inner->addChild(deep);

    GComponent* found = nullptr;
    EXPECT_TRUE(ZRBlock::GetChild(root, found, "目标", true));
    EXPECT_EQ(found, shallow);  // direct children before the subtree; the plain object is skipped
    EXPECT_TRUE(log.contains("【LUA ERROR】GetChild 按模块取UI对象失败，类型转换失败：目标"));

    // The fixture's reference keeps shallow alive. Without it among the direct children just plain
    // has the name, and it fails the cast, so the search goes down into inner and finds deep.
    root->removeChild(shallow);
    log.clear();
    EXPECT_TRUE(ZRBlock::GetChild(root, found, "目标", true));
    EXPECT_EQ(found, deep);

    // A failed search clears the out parameter: found held deep until here.
    EXPECT_FALSE(ZRBlock::GetChild(root, found, "无", true));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(log.contains("【LUA ERROR】GetChild 按模块取UI对象失败：无"));
    GComponent* none = nullptr;
    EXPECT_FALSE(ZRBlock::GetChild(none, found, "无", true));
    EXPECT_TRUE(log.contains("【LUA】GetChild 按模块取得UI对象失败（comp为空）：无"));
    log.clear();
    // The last argument switches the log line; the result stays false either way.
    EXPECT_FALSE(ZRBlock::GetChild(root, found, "无", false));
    EXPECT_EQ(log.size(), 0u);
}

// The objects a handler may destroy, by tag; what "dropObject" in Lua reaches.
std::map<std::string, GObject*>* g_droppable = nullptr;

// The Lua function dropObject(tag). A tag that is not listed does nothing. The entry is erased
// before the release, so the closing loop of the test does not release the same object again.
int DropObject(lua_State* L) {
    const std::string tag = lua_tostring(L, 1);
    auto it = g_droppable->find(tag);
    if (it != g_droppable->end()) {
        GObject* obj = it->second;
        g_droppable->erase(it);
        obj->release();  // the last reference: the object is destroyed here
    }
    return 0;
}

// A handler run for the first object of a pass destroys the second one of the
// same module. The pass skips it: the destroyed object is never handed to Lua
// (under the address sanitizer that would be a use after free).
TEST_F(ZRBlockTest, AnObjectDestroyedByAHandlerMidPassIsSkipped) {
    ASSERT_TRUE(block.appDidFinishLaunch());
    lua_register(L, "dropObject", DropObject);
    run(R"(
function handle(kind, o)
    note(kind .. ' ' .. tags[o])
    if tags[o] == 'a' then dropObject('b') end
end
function zrTriggerCustom(s, o, e) handle('custom', o) end
function zrTriggerUpdate(s, o) handle('update', o) end
function zrTriggerUpdateCxx(s, o) handle('cxx', o) end
)");
    block.AddBlockModule("m", "Mod");
    block.SetBlockInfo("Mod", {false, false, true, true, false, false});
    struct Row {
        const char* kind;
        std::function<void()> pass;
    };
    const Row rows[] = {
        {"custom", [&] { block.TriggerCustom("m", "onOpen", "", false, false); }},
        {"update", [&] { block.UpdateBlocks(); }},
        {"cxx", [&] { block.TriggerUpdateCxx("m"); }},
    };
    // The three passes share one module. A row finds it empty because the objects of the row
    // before were released and left it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        std::map<std::string, GObject*> owned;
        g_droppable = &owned;
        for (const char* tag : {"a", "b", "c"}) {
            // Made by hand and not with make(), whose list would release b a second time in
            // TearDown.
            GObject* obj = GObject::create();
            obj->retain();
            obj->setFunctionName("m");
            lua_getglobal(L, "tags");
            stack->pushObject(obj, "fairygui.GObject");
            lua_pushstring(L, tag);
            lua_rawset(L, -3);
            lua_settop(L, 0);
            obj->RegisterBlock();
            owned[tag] = obj;
        }
        // A reference still waiting in the autorelease pool would keep b alive, and dropObject
        // would then not destroy it.
        drain();  // only our references are left
        ASSERT_EQ(block.GetBlockAllObj("m")->size(), 3u);
        row.pass();
        const std::string kind = row.kind;
        // The object c, which comes after b, still gets its call: the pass steps over the lost
        // object and does not stop there.
        EXPECT_EQ(calls(), (Lines{kind + " a", kind + " c"}));
        ASSERT_EQ(block.GetBlockAllObj("m")->size(), 2u);  // b left its module as it was destroyed
        for (auto& [tag, obj] : owned) obj->release();
        // The map is local to the row, so the global pointer is cleared before the map goes out of
        // scope.
        g_droppable = nullptr;
        EXPECT_TRUE(block.GetBlockAllObj("m")->empty());
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

}  // namespace

// Once the block has finished launching, the toolkit's block events reach Lua
// through it: a known global runs with the block name and the object, an
// unknown one is logged, and a Lua error is logged with its text.
TEST_F(ZRBlockTest, LaunchedBlockRunsToolkitBlockEvents) {
    ASSERT_TRUE(block.appDidFinishLaunch());
    run("function boom() error('bad') end");
    GObject* a = make("", "a");
    a->RegisterBlockEvent("背包", fairygui::UIEventType::Click, "note_click");
    // Defined after the event was registered: the global is looked up by name when the click
    // comes, not when RegisterBlockEvent runs.
    run("function note_click(s, o) note('event ' .. s .. ' ' .. tags[o]) end");
    a->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(calls(), (Lines{"event 背包 a"}));

    GObject* b = make("", "b");
    b->RegisterBlockEvent("背包", fairygui::UIEventType::Click, "missing_global");
    b->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(log.contains("====================>GObject  Error : not global lua func: missing_global"));

    GObject* c = make("", "c");
    c->RegisterBlockEvent("背包", fairygui::UIEventType::Click, "boom");
    c->dispatchEvent(fairygui::UIEventType::Click);
    // The error text goes to the log; the module line goes on to the console.
    EXPECT_TRUE(log.contains("【LUA ERROR】"));
    EXPECT_TRUE(log.contains("bad"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// The launch installs the toolkit's script hook and the end of the block takes it out again, hence
// the inner scope. A hook left behind would lead to a block that no longer exists.
TEST_F(ZRBlockTest, ToolkitHooksLeaveWithTheBlock) {
    {
        ZRBlock launched;
        ASSERT_TRUE(launched.appDidFinishLaunch());
        EXPECT_NE(fairygui::GetScriptCall(), nullptr);
    }
    EXPECT_EQ(fairygui::GetScriptCall(), nullptr);
}
