// Checked children, typed child lookups and the script operations of this layer.
#include "ui/ZRUIUtil.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextField.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRUIScriptMethods.h"

namespace {

using fairygui::GComponent;
using fairygui::GObject;

TEST(UiChildren, DeadOrNullComponentsGiveTheSharedEmptyList) {
    zrtest::LogCapture log;
    GComponent* c = GComponent::create();
    c->retain();
    c->addChild(GObject::create());
    EXPECT_EQ(GetComponentChildrenChecked(c).size(), 1u);
    const std::vector<GObject*>& none = GetComponentChildrenChecked(nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 空指针！"));
    const GComponent* stale = c;
    c->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::vector<GObject*>& dead = GetComponentChildrenChecked(stale);
    EXPECT_TRUE(dead.empty());
    EXPECT_EQ(&dead, &none);
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 野指针！"));
}

TEST(UiChildren, TypedLookupReportsOnceWithTheFourNames) {
    zrtest::MessageBoxRecorder boxes;
    GComponent* main = GComponent::create();
    main->retain();
    main->name = "Main";
    fairygui::GTextField* text = fairygui::GBasicTextField::create();
    text->name = "msg";
    main->addChild(text);
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->name = "g";
    main->addChild(graph);

    fairygui::GTextField* outText = nullptr;
    EXPECT_TRUE(GetChildTyped(main, outText, "msg", true, "m_uiMain", "m_uiSysMsg1"));
    EXPECT_EQ(outText, text);
    fairygui::GList* outList = reinterpret_cast<fairygui::GList*>(main);
    EXPECT_FALSE(GetChildTyped(main, outList, "msg", true, "m_uiMain", "m_uiList"));
    EXPECT_EQ(outList, nullptr);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, "UI获取失败");
    EXPECT_EQ(boxes.last().text, "Main -> msg\nm_uiMain -> m_uiList");
    fairygui::GComponent* outComp = nullptr;
    EXPECT_FALSE(GetChildTyped(main, outComp, "missing", false, "a", "b"));
    EXPECT_EQ(boxes.count(), 1u);
    // The graph form never reports.
    fairygui::GGraph* outGraph = nullptr;
    EXPECT_TRUE(GetChildTyped(main, outGraph, "g", true, "a", "b"));
    EXPECT_FALSE(GetChildTyped(main, outGraph, "none", true, "a", "b"));
    EXPECT_EQ(outGraph, nullptr);
    EXPECT_EQ(boxes.count(), 1u);
    fairygui::GRichTextField* outRich = nullptr;
    EXPECT_FALSE(GetChildTyped(main, outRich, "msg", true, "a", "b"));
    EXPECT_EQ(boxes.count(), 2u);
    main->release();
}

class GameScene : public ZRSceneObject {
public:
    GameScene() : ZRSceneObject(ZRSceneObject::kTypeGame) {}
    void onBlockRegister() override {}
};

class UiScriptMethods : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        register_zrscript_lua(L);
        RegisterUiScriptMethods(L);
        lua_settop(L, 0);
        previous = g_pEngine;
        g_pEngine = &engine;
    }
    void TearDown() override {
        UIMessageBoxWnd::CloseCurrent();
        engine.m_pCurrentScene.store(nullptr);
        if (scene != nullptr) scene->release();
        g_pEngine = previous;
        ScriptEngineTest::TearDown();
    }
    std::string eval(const std::string& expr) {
        run("result = " + expr);
        lua_getglobal(L, "result");
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
        lua_settop(L, 0);
        return out;
    }
    ZREngine engine;
    ZREngine* previous = nullptr;
    GameScene* scene = nullptr;
};

TEST_F(UiScriptMethods, ConversionsOnTheClassTable) {
    static ZRColor colourTable;
    EXPECT_EQ(eval("ZRScript:ProcessScript('a b\\\\<Buy{color=5}/@buy>', true)"),
              "<font>a`b</font><br/><a href='@buy'><font color='" + ZRColor::PaletteToHex(5) + "'>Buy</font></a>");
    // Omitted flag: the script form.
    EXPECT_EQ(eval("ZRScript:ProcessScript('x y')"), "<font>x`y</font>");
    EXPECT_EQ(eval("ZRScript:ProcessScript('x y', false)"), "x`y");
    EXPECT_EQ(eval("ZRScript:ProcessTips('a12#b')"),
              "<font color='" + ZRColor::PaletteToHex(255) + "'>a</font><font color='" + ZRColor::PaletteToHex(12) +
                  "'>b</font>");
    EXPECT_EQ(eval("ZRScript:ProcessRemoveHtml('a<b>c')"), "ac");
    EXPECT_EQ(eval("ZRScript:ProcessItemDesc('')"), "");
    EXPECT_NE(luaL_dostring(L, "ZRScript:ProcessScript(1)"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("invalid arguments in function 'lua_ZR_ZRScript_ProcessScript'"),
              std::string::npos);
    lua_settop(L, 0);
    EXPECT_NE(luaL_dostring(L, "ZRScript.ProcessTips({}, 'a')"), 0);
    lua_settop(L, 0);
}

TEST_F(UiScriptMethods, MsgBoxOpensTypeElevenWithTheFunctionNames) {
    zrtest::TestUiHost host;
    run("ZRScript:MsgBox('t', 'no scene')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    scene = new GameScene();
    engine.m_pCurrentScene.store(scene);
    run("ZRScript:MsgBox('t', 'plain')");
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    run("ok = 0 function OnOk() ok = ok + 1 end ZRScript:MsgBox('t', 'sure?', 'OnOk', '', false)");
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), 11);
    EXPECT_EQ(box->m_strOkLuaFunc, "OnOk");
    EXPECT_EQ(host.clearedKeys, 2);
    run("ZRScript:MsgBox('t', '')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
}

}  // namespace
