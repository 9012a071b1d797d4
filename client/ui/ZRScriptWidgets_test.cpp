// Script service operations on real widgets built from a written demo
// package: block bulk operations, list renderers from Lua, graph clearing.
#include <fstream>

#include "FuiPack.h"
#include "bindings/BindingModules.h"
#include "engine/CCDrawNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GSlider.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIPackage.h"
#include "ui/ZRBlock.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using fairygui::GComponent;
using fairygui::GObject;

// Gives each test a script engine with the binding modules, the demo package loaded from a
// temporary directory, and the script service reachable from Lua as the global zs, working on the
// fixture's own block.
class ScriptWidgetsTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        // The generated modules: the toolkit types and ZRScript's rows.
        InstallBindingModules();
        ScriptEngineTest::SetUp();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, but TearDown still runs, so
        // it has to cope with a half-finished setup.
        ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
        ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
        // The service keeps a pointer to this member, so TearDown has to take it back before the
        // fixture is destroyed.
        ZRScript::SetBlocks(&block);
        // pushObject leaves the object on the Lua stack and lua_setglobal pops it, so the stack
        // ends level. The script object itself belongs to the fixture.
        stack->pushObject(&script, "ZRScript");
        lua_setglobal(L, "zs");
    }
    void TearDown() override {
        // Balances the retain in create. The widgets go before the packages they were built from.
        for (GObject* o : made) o->release();
        made.clear();
        ZRScript::SetBlocks(nullptr);
        fairygui::UIPackage::removeAllPackages();
        ScriptEngineTest::TearDown();
        LuaModuleSlots::instance().reset();
    }
    // Gives null when the package has no such item or the item is no component. The extra
    // reference keeps the view alive until TearDown.
    GComponent* create(const char* name) {
        auto* view = dynamic_cast<GComponent*>(fairygui::UIPackage::createObject("Demo", name));
        if (view != nullptr) {
            view->retain();
            made.push_back(view);
        }
        return view;
    }
    // A null view gives null and a failed check instead of a crash. It has to be EXPECT, since
    // ASSERT returns without a value and does not compile here; callers that go on to use the
    // pointer assert it themselves.
    template <typename T>
    T* child(GComponent* view, const char* name) {
        T* obj = view != nullptr ? dynamic_cast<T*>(view->getChild(name)) : nullptr;
        EXPECT_NE(obj, nullptr) << name;
        return obj;
    }

    zrtest::TempDir dir{"script-widgets"};
    zrtest::LogCapture log;
    ZRBlock block;
    ZRScript script;
    std::vector<GObject*> made;
};

TEST_F(ScriptWidgetsTest, BulkOperationsReachButtonsInputsBarsAndSliders) {
    GComponent* buttons = create("Buttons");
    GComponent* bars = create("Bars");
    GComponent* form = create("Form");
    ASSERT_TRUE(buttons && bars && form);
    auto* push = child<fairygui::GButton>(buttons, "ok");
    auto* check = child<fairygui::GButton>(buttons, "check");
    auto* radio = child<fairygui::GButton>(buttons, "radio1");
    GObject* label = child<GObject>(buttons, "label");
    auto* progress = child<fairygui::GProgressBar>(bars, "progress");
    auto* fill = child<fairygui::GProgressBar>(bars, "fill");
    auto* slider = child<fairygui::GSlider>(bars, "slider");
    auto* input = child<fairygui::GTextInput>(form, "input");
    ASSERT_TRUE(push && check && radio && label && progress && fill && slider && input);
    block.AddBlockModule("界面/全部", "All");
    // Each object gets the module's path as its function name before it is registered, which ties
    // it to the block. Eight go in, covering controls that react to a bulk call and ones that have
    // to ignore it.
    for (GObject* obj : std::vector<GObject*>{push, check, radio, label, progress, fill, slider, input}) {
        obj->setFunctionName("界面/全部");
        block.RegisterObjToBlock(obj);
    }
    ASSERT_EQ(block.FindModule("界面/全部")->objects.size(), 8u);

    // Selection reaches the buttons that can be selected; a push button stays as it is.
    block.SetBlockAllBtnSelected("界面/全部", true);
    EXPECT_TRUE(check->isSelected());
    EXPECT_TRUE(radio->isSelected());
    EXPECT_FALSE(push->isSelected());
    block.SetBlockAllBtnSelected("界面/全部", false);
    EXPECT_FALSE(check->isSelected());

    // What disabling does per type: buttons turn gray and stop taking touches, the input only
    // stops taking touches, and the label and the bars do not change at all.
    struct Touch {
        GObject* obj;
        bool grayedWhenDisabled;
        bool touchableWhenDisabled;
    };
    const Touch touches[] = {
        {push, true, false}, {check, true, false}, {input, false, false},
        {label, false, true}, {progress, false, true}, {slider, false, true},
    };
    block.SetBlockAllObjEnabled("界面/全部", false);
    for (const Touch& t : touches) {
        EXPECT_EQ(t.obj->isGrayed(), t.grayedWhenDisabled) << t.obj->name;
        EXPECT_EQ(t.obj->isTouchable(), t.touchableWhenDisabled) << t.obj->name;
    }
    block.SetBlockAllObjEnabled("界面/全部", true);
    // Enabling has to leave every listed object in the normal state, including those that
    // disabling never changed.
    for (const Touch& t : touches) {
        EXPECT_FALSE(t.obj->isGrayed()) << t.obj->name;
        EXPECT_TRUE(t.obj->isTouchable()) << t.obj->name;
    }

    GObject* grip = slider->getChild("grip");
    ASSERT_NE(grip, nullptr);
    // Taken before the value changes, because the check below compares positions and not pixel
    // values.
    const float gripAt3 = grip->getX();
    const std::string labelText = label->getText();
    block.SetBlockAllObjProgress("界面/全部", 7);
    EXPECT_EQ(progress->getValue(), 7);
    EXPECT_EQ(fill->getValue(), 7);
    EXPECT_EQ(slider->getValue(), 7);
    EXPECT_GT(grip->getX(), gripAt3);  // the grip follows the value
    // The label is in the block too but has no value to set, so its text has to stay.
    EXPECT_EQ(label->getText(), labelText);

    // A module that does not exist is reported by every one of them.
    const std::function<void()> missing[] = {
        [&] { block.SetBlockAllBtnSelected("界面/无", true); },
        [&] { block.SetBlockAllObjEnabled("界面/无", false); },
        [&] { block.SetBlockAllObjProgress("界面/无", 1); },
    };
    for (const auto& call : missing) {
        // Cleared before each call, so a message left by the previous call cannot satisfy the
        // check.
        log.clear();
        call();
        EXPECT_TRUE(log.contains("【LUA ERROR】GetBlockAllObj 模块不存在：界面/无"));
    }
    // The calls for the missing module touched nothing in the existing one: no button was
    // disabled, and the progress kept 7 instead of taking 1.
    EXPECT_TRUE(push->isTouchable());
    EXPECT_EQ(progress->getValue(), 7);
}

TEST_F(ScriptWidgetsTest, ListItemsAreRenderedByTheNamedGlobal) {
    GComponent* lists = create("Lists");
    ASSERT_NE(lists, nullptr);
    auto* list = child<fairygui::GList>(lists, "list");
    ASSERT_NE(list, nullptr);
    stack->pushObject(list, "fairygui.GList");
    lua_setglobal(L, "list");
    // The renderer records the index and the item it receives, so order and identity can be
    // checked from C++. Comparing the return value with zs shows that calls can be chained.
    run("rendered = {}\n"
        "function renderItem(i, item) rendered[#rendered + 1] = {i, item} end\n"
        "function badRender(i) error('cannot render ' .. i) end\n"
        "r = zs:SetListRender(list, 'renderItem'); same = tostring(r == zs)");
    EXPECT_EQ(text("same"), "true");

    // The renderer runs during this call, once per item, and counts items from 0 while the Lua
    // table counts from 1.
    list->setNumItems(3);
    lua_getglobal(L, "rendered");
    ASSERT_EQ(lua_objlen(L, -1), 3u);
    // Each round pushes four values above the table: the entry, its index, its item and the
    // freshly pushed child. The pop of 4 brings the table back to the top for the next round.
    for (int i = 0; i < 3; ++i) {
        lua_rawgeti(L, -1, i + 1);
        lua_rawgeti(L, -1, 1);
        EXPECT_EQ(lua_tointeger(L, -1), i);
        lua_rawgeti(L, -2, 2);
        stack->pushObject(list->getChildAt(i), "fairygui.GObject");
        // A raw comparison tests identity, so the item Lua received is the same Lua value that
        // pushing the C++ child gives.
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "item " << i;
        lua_pop(L, 4);
    }
    lua_settop(L, 0);

    struct Case {
        const char* code;   // Lua run before two items are rendered
        const char* rendererLog;  // expected log text, empty: none
        int renderedAfter;  // entries in `rendered` afterwards
    };
    // The counts add up across the rows. Three entries exist already; each round that still uses
    // renderItem adds two, giving 5 and then 7. The last two rows replace the renderer with ones
    // that record nothing, so the count stays at 7.
    const Case cases[] = {
        {"zs:SetListRender(list, '')", "", 5},       // no change: still renderItem
        {"zs:SetListRender(nil, 'badRender')", "", 7},  // no list: no change
        {"zs:SetListRender(list, 'badRender')", "cannot render 0", 7},
        {"zs:SetListRender(list, 'nothere')", "====================>callLuaFunction  Error : not global func: nothere",
         7},
    };
    for (const Case& c : cases) {
        run(c.code);
        log.clear();
        // Emptying the list first means both items are created and rendered again, whatever the
        // previous row left behind.
        list->setNumItems(0);
        list->setNumItems(2);
        if (*c.rendererLog != '\0') EXPECT_TRUE(log.contains(c.rendererLog)) << c.code;
        lua_getglobal(L, "rendered");
        EXPECT_EQ(static_cast<int>(lua_objlen(L, -1)), c.renderedAfter) << c.code;
        lua_settop(L, 0);
    }
}

TEST_F(ScriptWidgetsTest, ClearNodeDisplayEmptiesTheGraphsDrawing) {
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->retain();
    // Hands the graph to TearDown, which releases the reference taken above.
    made.push_back(graph);
    graph->setSize(40, 30);
    graph->drawRect(40, 30, 1, cocos2d::Color4F(1, 0, 0, 1), cocos2d::Color4F(0, 1, 0, 1));
    cocos2d::DrawNode* shape = graph->getShape();
    ASSERT_NE(shape, nullptr);
    // Child nodes are separate from the drawn triangles, so both have to be present to show that
    // clearing removes both.
    shape->addChild(cocos2d::Node::create());
    shape->addChild(cocos2d::Node::create());
    ASSERT_GT(shape->getTriangleCount(), 0u);
    ASSERT_EQ(shape->getChildrenCount(), 2);
    stack->pushObject(graph, "fairygui.GGraph");
    lua_setglobal(L, "graph");
    // The call with nil has to pass without a Lua error, since run executes the whole chunk.
    run("r = zs:ClearNodeDisplay(graph); same = tostring(r == zs); zs:ClearNodeDisplay(nil)");
    EXPECT_EQ(text("same"), "true");
    EXPECT_EQ(shape->getTriangleCount(), 0u);
    EXPECT_EQ(shape->getChildrenCount(), 0);
    // The graph keeps the same drawing node; it is emptied, not replaced.
    EXPECT_EQ(graph->getShape(), shape);
}

TEST_F(ScriptWidgetsTest, ComboBoxEntriesFromLua) {
    GComponent* menus = create("Menus");
    ASSERT_NE(menus, nullptr);
    auto* combo = child<fairygui::GComboBox>(menus, "combo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->getItems().size(), 3u);
    stack->pushObject(combo, "fairygui.GComboBox");
    lua_setglobal(L, "combo");
    run("r = zs:ClearCombox(combo); same = tostring(r == zs)");
    EXPECT_EQ(text("same"), "true");
    EXPECT_TRUE(combo->getItems().empty());
    EXPECT_TRUE(combo->getIcons().empty());
    EXPECT_TRUE(combo->getValues().empty());
    EXPECT_EQ(combo->getTitle(), "Red");  // the display is not refreshed

    using Entries = std::vector<std::string>;
    // The steps build on each other, so items and values hold the full lists after the step and
    // not just what it added.
    struct Step {
        const char* code;
        Entries items;
        Entries values;
    };
    // An empty value is stored as "0". An empty entry text, a nil box and a nil clear leave the
    // lists as they were, which is why the last three rows repeat the one before them.
    const Step steps[] = {
        {"zs:AddComboxItem(combo, 'A', 'x')", {"A"}, {"x"}},
        {"zs:AddComboxItem(combo, 'B', '')", {"A", "B"}, {"x", "0"}},
        // A number takes the integer form: a negative one is stored as "0",
        // a fraction loses its part. A text stays as given, numeric or not.
        {"zs:AddComboxItem(combo, 'C', -5)", {"A", "B", "C"}, {"x", "0", "0"}},
        {"zs:AddComboxItem(combo, 'D', 12)", {"A", "B", "C", "D"}, {"x", "0", "0", "12"}},
        {"zs:AddComboxItem(combo, 'G', 7.9)", {"A", "B", "C", "D", "G"}, {"x", "0", "0", "12", "7"}},
        {"zs:AddComboxItem(combo, 'H', '-5')", {"A", "B", "C", "D", "G", "H"}, {"x", "0", "0", "12", "7", "-5"}},
        {"zs:AddComboxItem(combo, '', 'z')", {"A", "B", "C", "D", "G", "H"}, {"x", "0", "0", "12", "7", "-5"}},
        {"zs:AddComboxItem(nil, 'E', 'z')", {"A", "B", "C", "D", "G", "H"}, {"x", "0", "0", "12", "7", "-5"}},
        {"zs:ClearCombox(nil)", {"A", "B", "C", "D", "G", "H"}, {"x", "0", "0", "12", "7", "-5"}},
    };
    for (const Step& step : steps) {
        run(step.code);
        EXPECT_EQ(combo->getItems(), step.items) << step.code;
        EXPECT_EQ(combo->getValues(), step.values) << step.code;
        // Entries(n) makes n empty strings: each added entry also gets an empty icon, which keeps
        // the three lists the same length.
        EXPECT_EQ(combo->getIcons(), Entries(step.items.size())) << step.code;
    }
    // Neither form takes a boolean: the count text of the last form.
    ASSERT_NE(luaL_dostring(L, "zs:AddComboxItem(combo, 'F', true)"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("ZRScript:AddComboxItem has wrong number of arguments: 3, was expecting 3"),
              std::string::npos);
    lua_settop(L, 0);
}

}  // namespace
