// Lua block windows on a real root: descriptions, creation on first use, the
// show modes with controller pages, close buttons, drag area and bounds, the
// enter and exit events, release; the function-name search and the Tab ring.
#include <filesystem>
#include <fstream>

#include "FuiPack.h"
#include "bindings/BindingModules.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScene.h"
#include "fairygui/GController.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/TempDir.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIRoot.h"

namespace {

using fairygui::GComponent;
using fairygui::GObject;

// The id is built from the name, so children of one component need different names. The function
// name is the part ShowWindow looks at when it wires close buttons and the drag area.
fuipack::Child Blank(const std::string& name, const std::string& function, int y = 0) {
    fuipack::Child c;
    c.kind = 9;
    c.src = "blk";
    c.id = "n_" + name;
    c.name = name;
    c.functionName = function;
    c.y = y;
    return c;
}

// Packs a component as an item of p. The data is written against p.strings, so the item fits only
// this package and has to be made before writePackage turns p into bytes.
fuipack::Item ComponentItem(fuipack::Package& p, const std::string& id, const std::string& name,
                            const fuipack::Component& c) {
    fuipack::Item it;
    it.type = 3;
    it.id = id;
    it.name = name;
    it.width = c.width;
    it.height = c.height;
    it.objectKind = 9;
    it.data = fuipack::writeComponent(p.strings, c);
    return it;
}

// "窗口包": "Panel" (controller c1 with pages a and b) holds a close button, a
// "Frame" whose children are the drag area and a second close button, and an
// object of the module.
void WritePackage(const std::string& dir) {
    fuipack::Package p;
    p.id = "zrwin001";
    p.name = "窗口包";
    fuipack::Component blank;
    blank.width = 40;
    blank.height = 20;
    fuipack::Component frame;
    frame.width = 300;
    frame.height = 30;
    // The only drag area sits inside the frame, one level below the window content, so finding it
    // for a "Panel" window takes a descent. "closeInner" carries the same function name as
    // "closeTop" but lies one level deeper.
    frame.children = {Blank("drag", "拖拽区域"), Blank("closeInner", "关闭按钮")};
    fuipack::Component panel;
    panel.width = 300;
    panel.height = 200;
    // The second string of each pair is the page name, which is what the tests pass to ShowWindow
    // and read back with page().
    panel.controllers = {{"c1", {{"p0", "a"}, {"p1", "b"}}}};
    // "closeTop" is a direct child of the content, so the search for close buttons is satisfied at
    // the first level and should leave "closeInner" unwired.
    panel.children = {Blank("closeTop", "关闭按钮"), Blank("member", "演示/公告")};
    // The frame has no function name of its own; it is a plain container that a search has to pass
    // through. Its src "frm" is the id given to the "Frame" item below.
    fuipack::Child f;
    f.kind = 9;
    f.src = "frm";
    f.id = "n_frame";
    f.name = "frame";
    panel.children.push_back(f);
    // "Pair": two frames side by side, each with its own close button.
    fuipack::Component pair;
    pair.width = 600;
    pair.height = 200;
    for (const char* side : {"left", "right"}) {
        // The copy keeps src "frm", so both sides are instances of the same component and each
        // gets its own "closeInner". Only id, name and x differ.
        fuipack::Child g = f;
        g.id = std::string("n_") + side;
        g.name = side;
        // A frame is 300 wide, so x 0 and x 300 fill the 600 of the pair without overlap.
        g.x = side == std::string("left") ? 0 : 300;
        pair.children.push_back(g);
    }
    p.items.push_back(ComponentItem(p, "blk", "Blank", blank));
    p.items.push_back(ComponentItem(p, "frm", "Frame", frame));
    p.items.push_back(ComponentItem(p, "pnl", "Panel", panel));
    p.items.push_back(ComponentItem(p, "par", "Pair", pair));
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    // The file name without ".fui" is what addPackage is given later. Binary mode keeps line-end
    // translation from altering the bytes.
    std::ofstream out(dir + "/窗口包.fui", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Test versions of the Lua globals the block service calls. Each appends one line to calls, so a
// test can check which events came, for which script and in what order. The object, parameter and
// log arguments are not recorded.
const char* const kScript = R"(
calls = {}
function note(line) calls[#calls + 1] = line end
function zrUpdateWindowInfo(s) note('info ' .. s) end
function zrTriggerInit(s, o) note('init ' .. s) end
function zrTriggerCustom(s, o, e, p, l) note('custom ' .. s .. ' ' .. e) end
)";

// Gives each test a loaded package, a running scene with a UI root, and one module, "演示/公告", run
// by the script "notice". No window is described here; a test calls SetWindowInfo itself, which
// lets the first test check the undescribed case.
class BlockWindowsTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        // The base has to come first, because run() below needs the Lua state it sets up.
        ScriptEngineTest::SetUp();
        registerToolkitObjectType();
        run(kScript);
        WritePackage(dir.path());
        ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/窗口包"), nullptr);
        scene = cocos2d::Scene::create();
        // runWithScene only queues the scene; it becomes the running one when the director takes
        // its next step, hence the step before the root is made.
        cocos2d::Director::getInstance()->runWithScene(scene);
        clock.stepDirector();
        root = ZRUIRoot::create(scene);
        ASSERT_NE(root, nullptr);
        // The fixture holds its own reference, given back in TearDown, so the root stays valid
        // while frames are stepped in between.
        root->retain();
        // From here on ZRBlock::GetInstance() returns this block, as it gives the service that
        // finished launching last.
        block.appDidFinishLaunch();
        block.AddBlockModule("演示/公告", "notice");
        // The six values follow the fields of BlockScriptFlags after isSet, so only hasInit is
        // true. That is enough for the "init notice" line; the onEnter and onExit events arrive
        // although the other flags are false.
        block.SetBlockInfo("notice", {true, false, false, false, false, false});
    }
    void TearDown() override {
        // The windows go first, while the root, the packages and the Lua state they were made with
        // still exist.
        block.ReleaseAllWindows();
        root->release();
        clock.stepDirector();
        fairygui::UIPackage::removeAllPackages();
        cocos2d::Director::destroyInstance();
        ScriptEngineTest::TearDown();
        // The slots are one shared instance, so anything left in them would carry over into the
        // next test.
        LuaModuleSlots::instance().reset();
    }
    // Returns the recorded lines and empties the table, so each call reports only what happened
    // since the previous one. A test that checks several lines of one step must keep the result in
    // a variable.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        lua_getglobal(L, "calls");
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            // The text is copied into a std::string before the pop, since Lua guarantees the
            // pointer only while the value is on the stack.
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // Clears the whole stack, so a test must not keep Lua values on it across calls().
        lua_settop(L, 0);
        run("calls = {}");
        return out;
    }
    // Reads the first controller, the one ShowWindow switches. The content must have a controller:
    // this works for "Panel" but not for "Pair", which has none.
    std::string page(fairygui::Window* w) { return w->getContentPane()->getControllers().front()->getSelectedPage(); }
    using Lines = std::vector<std::string>;

    zrtest::TempDir dir{"block-windows"};
    zrtest::ManualClock clock;
    zrtest::LogCapture log;
    zrtest::TestUiHost host;
    cocos2d::Scene* scene = nullptr;
    ZRUIRoot* root = nullptr;
    // Declared last, so it is destroyed before the host, log and clock above it.
    ZRBlock block;
};

TEST_F(BlockWindowsTest, UndescribedWindowFailsWithoutAskingTheScript) {
    EXPECT_EQ(block.ShowWindow("公告", 1, ""), nullptr);
    EXPECT_TRUE(log.hasLine("【LUA ERROR】ShowWindow 获取窗口信息失败：公告"));
    // The lookup fails before zrUpdateWindowInfo is reached: the record names the owning script,
    // so without it there is no script to ask.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(block.GetWindow("公告"), nullptr);
}

TEST_F(BlockWindowsTest, MadeOnceRegisteredToItsModuleAndWired) {
    // The first argument is the script name, not the block key. The window gets its function name
    // by mapping "notice" back to "演示/公告", the key given to AddBlockModule.
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    fairygui::Window* w = block.ShowWindow("公告", 1, "");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), root);
    EXPECT_EQ(w->getFunctionName(), "演示/公告");
    EXPECT_EQ(block.GetWindow("公告"), w);
    EXPECT_EQ(host.windows, std::vector<GObject*>{w});
    ASSERT_NE(block.FindModule("演示/公告"), nullptr);
    EXPECT_TRUE(block.FindModule("演示/公告")->contains(w));
    const Lines first = calls();
    ASSERT_FALSE(first.empty());
    // The script is asked for the window info before anything is created; init can follow only
    // once there is a window registered to the module.
    EXPECT_EQ(first.front(), "info notice");
    EXPECT_NE(std::find(first.begin(), first.end(), "init notice"), first.end());
    EXPECT_TRUE(log.hasLine("【LUA】ShowWindow 创建了窗口：公告,窗口包,Panel,演示/公告"));
    // The line ends with a blank because name, mode and page are joined with spaces and the page
    // is empty here.
    EXPECT_TRUE(log.hasLine("【LUA】ShowWindow 操作窗口成功：公告 1 "));
    // Drag area found level by level, bounds 200 pixels beyond the root.
    ASSERT_NE(w->getDragArea(), nullptr);
    EXPECT_EQ(w->getDragArea()->name, "drag");
    ASSERT_NE(w->getDragBounds(), nullptr);
    EXPECT_EQ(w->getDragBounds()->origin.x, -200);
    // The extra 400 is 200 on each side: for a root 1000 wide the bounds run from -200 to 1200.
    EXPECT_EQ(w->getDragBounds()->size.width, root->getWidth() + 400);
    EXPECT_EQ(w->getDragBounds()->size.height, root->getHeight() + 400);

    // The second show reuses it without asking the script.
    log.clear();
    // The log was cleared just before, otherwise the creation line of the first show would still
    // be found by the check that follows.
    EXPECT_EQ(block.ShowWindow("公告", 1, ""), w);
    EXPECT_FALSE(log.hasLine("【LUA】ShowWindow 创建了窗口：公告,窗口包,Panel,演示/公告"));
    for (const std::string& line : calls()) EXPECT_NE(line, "info notice");

    // Only the first level that has close buttons is wired.
    GComponent* content = w->getContentPane();
    auto* frame = dynamic_cast<GComponent*>(content->getChild("frame"));
    ASSERT_NE(frame, nullptr);
    // The inner button is clicked while the window is still up. After closeTop has closed it, the
    // parent would be null in any case and the check would show nothing.
    frame->getChild("closeInner")->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(w->getParent(), root);
    content->getChild("closeTop")->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(w->getParent(), nullptr);
}

// Close buttons in two sibling frames (none directly in the content): both
// groups are wired.
TEST_F(BlockWindowsTest, CloseButtonsOfSiblingGroupsAreAllWired) {
    block.SetWindowInfo("notice", "双框", "窗口包", "Pair");
    fairygui::Window* w = block.ShowWindow("双框", 1, "");
    ASSERT_NE(w, nullptr);
    for (const char* side : {"left", "right"}) {
        SCOPED_TRACE(side);
        // The click on the left button took the window off the root, so it is shown again before
        // the right one is tried. In the first round it is already up and mode 1 leaves it so.
        block.ShowWindow("双框", 1, "");
        ASSERT_EQ(w->getParent(), root);
        auto* frame = dynamic_cast<GComponent*>(w->getContentPane()->getChild(side));
        ASSERT_NE(frame, nullptr);
        frame->getChild("closeInner")->dispatchEvent(fairygui::UIEventType::Click);
        EXPECT_EQ(w->getParent(), nullptr);
    }
}

// What the demo's notice does: the script loads the window's package itself,
// then shows the described window (through the generated module tables).
TEST_F(BlockWindowsTest, AScriptLoadsTheWindowPackageAndThenShowsTheWindow) {
    // Drops the package SetUp loaded, so that the script's own addPackage call is what makes the
    // window possible.
    fairygui::UIPackage::removeAllPackages();
    // The engine is replaced so that the new Lua state is made with the binding modules installed.
    // The fixture's engine, stack and L pointers must all be refreshed, as the old ones point into
    // the deleted engine.
    delete engine;
    InstallBindingModules();
    engine = cocos2d::LuaEngine::getInstance();
    stack = engine->getLuaStack();
    L = stack->getLuaState();
    // The new state has none of the earlier globals, so the recording functions are loaded again.
    run(kScript);
    ZREngine gameEngine;
    ZRScript script;
    gameEngine.m_pScript = &script;
    // gameEngine and script are locals, so the global pointer has to be put back before they go
    // out of scope.
    ZREngine* previous = g_pEngine;
    g_pEngine = &gameEngine;
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    // The package's folder is one scripts may read.
    auto* files = cocos2d::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getOriginalSearchPaths();
    files->addSearchPath(dir.path() + "/");
    lua_pushstring(L, (dir.path() + "/窗口包").c_str());
    lua_setglobal(L, "path");
    // The window is shown only if the package loaded. A second load of the same path must return
    // the same package, and a path with no package must give nil rather than an error.
    run("pkg = fairygui.UIPackage:addPackage(path)\n"
        "if pkg ~= nil then ZRScript:ShowWindow('公告', 1) end\n"
        "again = fairygui.UIPackage:addPackage(path) == pkg\n"
        "missing = fairygui.UIPackage:addPackage(path .. '无') == nil");
    for (const char* flag : {"again", "missing"}) {
        lua_getglobal(L, flag);
        EXPECT_TRUE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }
    EXPECT_NE(fairygui::UIPackage::getByName("窗口包"), nullptr);
    fairygui::Window* w = block.GetWindow("公告");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isShowing());
    EXPECT_TRUE(log.hasLine("FairyGUI: cannot load package from '" + dir.path() + "/窗口包无'"));
    // Calling addPackage without its argument raises a Lua error, unlike the missing package
    // above. The error message stays on the stack, which the next line clears.
    EXPECT_NE(luaL_dostring(L, "fairygui.UIPackage:addPackage()"), 0);
    lua_settop(L, 0);
    files->setSearchPaths(searchPaths);
    g_pEngine = previous;
}

TEST_F(BlockWindowsTest, ModesAndPages) {
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    // The window does not exist yet, so the toggle counts it as hidden: it is created and shown.
    fairygui::Window* w = block.ShowWindow("公告", -1, "");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isShowing());
    block.ShowWindow("公告", -1, "");
    EXPECT_FALSE(w->isShowing());
    // Mode 0 with a page on a hidden window: the page changes, it stays hidden.
    block.ShowWindow("公告", 0, "b");
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(page(w), "b");
    // Toggle with the current page shows, again hides.
    block.ShowWindow("公告", -1, "b");
    EXPECT_TRUE(w->isShowing());
    // Toggle with another page selects it and stays shown.
    block.ShowWindow("公告", -1, "a");
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(page(w), "a");
    // A toggle hides only when the window is up and the requested page is already selected. Here
    // "a" was selected by the previous call, so this one hides it.
    block.ShowWindow("公告", -1, "a");
    EXPECT_FALSE(w->isShowing());
    // 5 stands for any mode other than -1 and 0: it shows the window and selects the page.
    block.ShowWindow("公告", 5, "b");
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(page(w), "b");
    block.ShowWindow("公告", 0, "");
    EXPECT_FALSE(w->isShowing());
}

TEST_F(BlockWindowsTest, EnterAndExitReachTheModule) {
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    fairygui::Window* w = block.ShowWindow("公告", 1, "");
    ASSERT_NE(w, nullptr);
    // One frame is stepped before onEnter is looked for, while onExit below is expected as soon as
    // the hiding call returns.
    clock.stepDirector();
    Lines lines = calls();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "custom notice onEnter"), lines.end());
    block.ShowWindow("公告", 0, "");
    lines = calls();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "custom notice onExit"), lines.end());
}

TEST_F(BlockWindowsTest, FailedCreationIsRetriedAndUnknownScriptsGetNoModule) {
    block.SetWindowInfo("notice", "公告", "窗口包", "Nope");
    EXPECT_EQ(block.ShowWindow("公告", 1, ""), nullptr);
    EXPECT_TRUE(log.hasLine("【LUA ERROR】ShowWindow 创建窗口失败：公告 窗口包 Nope"));
    // No "init notice" follows, because no window came into being that could be registered to the
    // module.
    EXPECT_EQ(calls(), Lines{"info notice"});
    EXPECT_EQ(block.ShowWindow("公告", 1, ""), nullptr);
    // calls() emptied the table, so this single line is new: a failed creation is not remembered,
    // and each further show asks the script again.
    EXPECT_EQ(calls(), Lines{"info notice"});

    // "stranger" was not given to AddBlockModule, so no block key is found for it. The window is
    // still made, but with an empty function name.
    block.SetWindowInfo("stranger", "其他", "窗口包", "Panel");
    log.clear();
    fairygui::Window* w = block.ShowWindow("其他", 1, "");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getFunctionName(), "");
    clock.stepDirector();
    // The two blanks in the message enclose the event: the empty block key stands before the
    // first, the empty parameter after the second.
    EXPECT_TRUE(log.hasLine("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用： onEnter "));
}

TEST_F(BlockWindowsTest, ReleaseDropsWindowsAndTablesButKeepsModules) {
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    fairygui::Window* w = block.ShowWindow("公告", 1, "");
    ASSERT_NE(w, nullptr);
    drain();  // the creation's autorelease
    // The test's own reference keeps the window alive past the release. The count of 1 then shows
    // that both the block and the root have let go of theirs.
    w->retain();
    block.ReleaseAllWindows();
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(w->getReferenceCount(), 1u);
    w->release();
    EXPECT_EQ(host.releasedWindows, 1);
    EXPECT_EQ(block.GetWindow("公告"), nullptr);
    EXPECT_EQ(block.FindWindowInfo("公告"), nullptr);
    EXPECT_EQ(block.FindScriptFlags("notice"), nullptr);
    EXPECT_NE(block.FindModule("演示/公告"), nullptr);
    // The script index is emptied with the other tables, so the module is kept but can no longer
    // be found from its script name. AddBlockModule and SetWindowInfo have to run again after a
    // reload.
    EXPECT_EQ(block.GetBlockNameByScriptName("notice"), "");
    EXPECT_EQ(block.ShowWindow("公告", 1, ""), nullptr);
    EXPECT_TRUE(log.hasLine("【LUA ERROR】ShowWindow 获取窗口信息失败：公告"));
}

// A script keeps a window's content pane past the release of every window:
// a click on its close buttons no longer reaches the released window.
TEST_F(BlockWindowsTest, CloseButtonsOfAKeptPaneOutliveTheirReleasedWindow) {
    block.SetWindowInfo("notice", "公告", "窗口包", "Panel");
    fairygui::Window* w = block.ShowWindow("公告", 1, "");
    ASSERT_NE(w, nullptr);
    drain();  // the creation's autorelease
    GComponent* content = w->getContentPane();
    ASSERT_NE(content, nullptr);
    // Without this reference the pane would go away together with its window.
    content->retain();
    block.ReleaseAllWindows();
    // Clears pending autoreleases, so the window is really gone by the time its former button is
    // clicked.
    drain();
    EXPECT_EQ(content->getParent(), nullptr);
    GObject* close = content->getChild("closeTop");
    ASSERT_NE(close, nullptr);
    // The listener must not reach through to the destroyed window; getting past this line without
    // a crash is the main point of the test.
    close->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(content->getParent(), nullptr);
    content->release();
}

TEST(BlockFunctionNames, FirstComponentWithMatchesThenDirectMatchesOfLaterOnes) {
    // top: a (x, b (b1 "k", deep (d1 "k"))), c ("k" c1, "k" c2, e (e1 "k"))
    GComponent* top = GComponent::create();
    top->retain();
    // Returns the new object as a component, or null for a plain object. The parent holds the
    // child, so retaining top alone keeps the whole tree alive.
    auto add = [](GComponent* parent, const std::string& name, const std::string& function, bool component) {
        GObject* o = component ? static_cast<GObject*>(GComponent::create()) : GObject::create();
        o->name = name;
        o->setFunctionName(function);
        parent->addChild(o);
        return dynamic_cast<GComponent*>(o);
    };
    auto names = [](const std::vector<GObject*>& found) {
        std::vector<std::string> out;
        for (GObject* o : found) out.push_back(o->name);
        return out;
    };
    GComponent* a = add(top, "a", "", true);
    add(a, "x", "", false);
    GComponent* b = add(a, "b", "", true);
    add(b, "b1", "k", false);
    GComponent* deep = add(b, "deep", "", true);
    add(deep, "d1", "k", false);
    GComponent* c = add(top, "c", "", true);
    add(c, "c1", "k", false);
    add(c, "c2", "k", false);
    GComponent* e = add(c, "e", "", true);
    add(e, "e1", "k", false);
    std::vector<GObject*> found;
    ZRBlock::FindChildrenByFunctionName(top, found, "k");
    // b's matches stop every further descent; c, visited later in top's loop,
    // still adds its direct matches.
    EXPECT_EQ(names(found), (std::vector<std::string>{"b1", "c1", "c2"}));

    found.clear();
    // A match directly in top ends the search there: b1, c1 and c2 are still in the tree but are
    // not returned.
    add(top, "direct", "k", false);
    ZRBlock::FindChildrenByFunctionName(top, found, "k");
    EXPECT_EQ(names(found), (std::vector<std::string>{"direct"}));
    found.clear();
    ZRBlock::FindChildrenByFunctionName(nullptr, found, "k");
    EXPECT_TRUE(found.empty());
    top->release();
}

TEST(BlockTabRing, VisibleInputsByHeight) {
    zrtest::ManualClock clock;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    clock.stepDirector();
    GComponent* panel = GComponent::create();
    panel->retain();
    std::vector<fairygui::GTextInput*> inputs;
    // The heights are out of order on purpose, so a ring in order of adding would fail. By index
    // the inputs lie at 10, 50, 30 and 20, which makes the expected ring 0, 2, 1 and back to 0.
    for (int y : {10, 50, 30, 20}) {
        fairygui::GTextInput* in = fairygui::GTextInput::create();
        in->setY(static_cast<float>(y));
        panel->addChild(in);
        inputs.push_back(in);
    }
    // Hidden before the linking. At y 20 it would be the next stop after y 10, so the first Tab
    // reaching y 30 shows that it was left out.
    inputs[3]->setVisible(false);
    ZRBlock::LinkTextInputsForTab(panel);
    auto focused = [&](int i) { return inputs[i]->GetInput()->isFocused(); };
    // Tab (data 1) from y 10 goes to 30, then 50, then back to 10.
    inputs[0]->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(1));
    EXPECT_TRUE(focused(2));
    inputs[2]->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(1));
    EXPECT_TRUE(focused(1));
    inputs[1]->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(1));
    EXPECT_TRUE(focused(0));
    // Other submit data (Return) moves nothing.
    inputs[0]->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(3));
    // The focus is still where the third Tab put it.
    EXPECT_TRUE(focused(0));
    EXPECT_FALSE(focused(3));
    panel->release();
    cocos2d::Director::destroyInstance();
}

}  // namespace
