// The script API of red points, the main screen, widgets and drags, hero and
// windows, and UI lookup: toolkit objects built here on a real UI root, the
// program side recorded by a host, calls made from Lua where defaults,
// overloads and the returned receiver matter.
#include "bindings/BindingTestSupport.h"
#include "script/LuaModuleSlots.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ZRScript.h"
#include "script/ZRScriptHostFake.h"

#include <map>

#include "core/ZREngine.h"
#include "core/ZRDealRequest.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIInput.h"
#include "fairygui/TextFormat.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgUI.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "script/ScriptTestSupport.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"

namespace {

// What the script API asks of the program, as lines.
struct Ui2Host : ZRScriptHostFake {

    // One line for each recorded request, in call order. Tests compare the whole list, so an
    // extra, missing or reordered request fails just like a wrong value.
    std::vector<std::string> calls;
    fairygui::GComponent* tooltip = nullptr;
    fairygui::GComponent* mainRoot = nullptr;
    // A name that is not in the map stands for a window that has not been made yet; BlockWindow
    // then returns null.
    std::map<std::string, fairygui::Window*> windows;
    int32_t attackMode = 0;
    bool topDialog = false;
    std::map<std::string, std::pair<float, float>> dialogPositions;
    float mouseX = -1, mouseY = -1;

    fairygui::GComponent* MainScreenRoot() override { return mainRoot; }
    fairygui::GComponent* MainTooltipWindow() override { return tooltip; }
    // Colours are written as eight hex digits, so the tests see the palette value that arrives
    // here and not the index the script passed. snprintf cuts a line that would exceed the buffer.
    void AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c, int32_t d,
                    int32_t e, int32_t f) override {
        char line[160];
        std::snprintf(line, sizeof line, "msg %d %d %s %08X %08X %d %d %d %d", a, b, text.c_str(), fg, bg, c, d, e, f);
        calls.push_back(line);
    }
    fairygui::Window* BlockWindow(const std::string& name) override {
        auto it = windows.find(name);
        return it == windows.end() ? nullptr : it->second;
    }
    void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& page) override {
        calls.push_back("show " + name + " " + std::to_string(mode) + " [" + page + "]");
    }
    // When no dialog is on top, id and name are left untouched. The id is the largest 64-bit
    // value, so a signed conversion on the way to Lua would show.
    bool TopScriptDlg(uint64_t& id, std::string& name) override {
        if (!topDialog) return false;
        id = 18446744073709551615ull;
        name = "商人";
        return true;
    }
    bool ScriptDlgPosition(const std::string& name, float& x, float& y) override {
        auto it = dialogPositions.find(name);
        if (it == dialogPositions.end()) return false;
        x = it->second.first;
        y = it->second.second;
        return true;
    }
    std::string FreeItemBoxName(const std::string& dialog) override {
        calls.push_back("freename [" + dialog + "]");
        return "Btn_AKItemBox1";
    }
    // The line says whether the box was sought by id or in the top dialog, since the returned
    // index is the same in both cases.
    int32_t FreeItemBoxIdx(bool byId, uint64_t id) override {
        calls.push_back("freeidx " + std::string(byId ? "id " : "top ") + std::to_string(id));
        return 4;
    }
    bool MoveItemToScriptDlg(int32_t bag, const std::string& box, uint64_t id, const std::string& name) override {
        calls.push_back("move " + std::to_string(bag) + " [" + box + "] " + std::to_string(id) + " [" + name + "]");
        return true;
    }
    void LastMousePosition(float& x, float& y) override { x = mouseX, y = mouseY; }
    void RequestHide(int32_t mask) override { calls.push_back("hide " + std::to_string(mask)); }
    int32_t AttackMode() override { return attackMode; }
    // Writes down the message number and, for the two body types the tests use, their contents.
    // The texts are copied into the line, so the body need not outlive the call. A null body
    // matches neither cast and is marked "nobody".
    bool SendGameMessage(int32_t id, const CMsgBody* body) override {
        std::string line = "send " + std::to_string(id);
        if (auto* mode = dynamic_cast<const CMSG_C2MS_NORMAL_CHANGEATTACKMODE*>(body))
            line += " mode " + std::to_string(mode->m_byValue);
        if (auto* button = dynamic_cast<const CMSG_CLIENT_CUSTOMBTN*>(body)) {
            line += " button " + std::to_string(button->m_nButton);
            for (const std::string& p : button->m_vecParams) line += " [" + p + "]";
        }
        if (body == nullptr) line += " nobody";
        calls.push_back(line);
        return true;
    }
    void SendDealTry(const std::string& name) override { calls.push_back("deal " + name); }
    void OpenBag() override { calls.push_back("openbag"); }
    void SetBagPos(int32_t x, int32_t y) override { calls.push_back("bagpos " + std::to_string(x) + " " + std::to_string(y)); }
    void SetCustomCursor(int32_t mode, int32_t value) override {
        calls.push_back("cursor " + std::to_string(mode) + " " + std::to_string(value));
    }
};

// A scene whose path lookup knows a few objects.
class Ui2Scene : public ZRSceneObject {
public:
    Ui2Scene() : ZRSceneObject(kTypeGame) {}
    void onBlockRegister() override {}
    // Set by the tests to move the scene's clock by hand, which makes time limits exact.
    uint32_t frameTime = 0;
    uint32_t GetFrameTimeMs() const override { return frameTime; }
    std::map<std::string, fairygui::GObject*> objects;
    // Looks the whole path up as one key, without walking a tree. The map does not own its
    // objects, so the test has to keep them alive.
    fairygui::GObject* findUIByString(const char* path) override {
        auto it = objects.find(path);
        return it == objects.end() ? nullptr : it->second;
    }
};

// A UI root that is the toolkit's current one for its lifetime.
class Ui2Root : public fairygui::GRoot {
public:
    // The root registers itself on construction, before it is attached to a scene, and the
    // destructor takes the global pointer back so that it never outlives the object.
    Ui2Root() { setInstance(this); }
    ~Ui2Root() override { setInstance(nullptr); }
};

// A 400 x 300 UI root on a running scene, the host installed, the script
// service as the engine's.
class ScriptUi2Test : public zrtest::BindingModulesTest {
protected:
    void SetUp() override {
        // The generated modules: the toolkit types and ZRScript's rows.
        BindingModulesTest::SetUp();
        ZRScript::SetHost(&host);
        // The engine pointer is global, so the old value is saved here and put back in TearDown.
        previousEngine = g_pEngine;
        engine = new ZREngine();
        // Calls on the class table from Lua, such as ZRScript:GetUIVersion(), find their object
        // through this pointer, while calls on zs use the pushed object.
        engine->m_pScript = &script;
        g_pEngine = engine;
        // The trade guard time and the red point window below are global, and a value left by an
        // earlier test would hold back a request or show up as the current window.
        g_nReqGuardTime = 0;
        ZRScript::ClearRedPointWindow();
        cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
        lua_setglobal(L, "zs");
        // Without a graphics context the root stays null. What comes before this line works
        // anyway, so tests check root and leave out just the parts that need it.
        if (!gl.ready()) return;
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // The scene becomes the running one in the director's next step, so one step is made
        // before the root is attached.
        clock.stepDirector();
        auto* made = new Ui2Root();
        if (!made->attachToScene(scene, 1000)) {
            // Gives up the reference held since construction and leaves root null, so the tests
            // treat this like a missing context.
            made->release();
            return;
        }
        root = made;
    }
    // Toolkit objects go first and the director last, because releasing nodes may still need it.
    // The engine pointer is restored before the test engine is deleted, so the global never points
    // at freed memory.
    void TearDown() override {
        for (cocos2d::Ref* r : kept) r->release();
        kept.clear();
        if (root != nullptr) root->release();
        g_pEngine = previousEngine;
        delete engine;
        ZRScript::SetHost(nullptr);
        ZRScript::ClearRedPointWindow();
        BindingModulesTest::TearDown();
        // Asks first whether a director exists, since a test without graphics may not have left
        // one to destroy.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    }
    // The create functions return autoreleased objects. Holding one more reference keeps the
    // object alive until TearDown gives it back, whatever the pool or a parent does in between.
    template <class T>
    T* keep(T* object) {
        object->retain();
        kept.push_back(object);
        return object;
    }

    zrtest::ManualClock clock;
    // The expected positions in the tests are worked out for this size of 400 x 300.
    zrtest::OffscreenGL gl{400, 300};
    zrtest::LogCapture log;
    Ui2Host host;
    ZRScript script;
    ZREngine* engine = nullptr;
    ZREngine* previousEngine = nullptr;
    cocos2d::Scene* scene = nullptr;
    fairygui::GRoot* root = nullptr;
    std::vector<cocos2d::Ref*> kept;
};

TEST_F(ScriptUi2Test, RedPointCallsReachTheScriptsGlobals) {
    run("got = {}\n"
        "function OnRedPointDataRecv(w) got[#got + 1] = w or '<none>' end\n"
        "function BagRefreshRedPoint(...) refreshed = select('#', ...) end");
    script.SendUpdateRedPoint("背包");
    EXPECT_EQ(ZRScript::GetCurRedPointWindow(), "背包");
    // An empty name calls without argument and keeps the stored window.
    run("r = zs:SendUpdateRedPoint(''); same = tostring(r == zs); cur = zs:GetCurRedPointWindow()");
    // The call returns its receiver, so scripts can chain calls. The comparison is made in Lua and
    // turned into text, because the helper reads text globals.
    EXPECT_EQ(text("same"), "true");
    EXPECT_EQ(text("cur"), "背包");
    run("line = table.concat(got, ',')");
    EXPECT_EQ(text("line"), "背包,<none>");
    run("zs:ClearRedPointWindow(); cur = zs:GetCurRedPointWindow()");
    EXPECT_EQ(text("cur"), "");
    // The function to call is found by joining the window name and "RefreshRedPoint": 'Bag' leads
    // to the global BagRefreshRedPoint, which gets no arguments.
    run("zs:RefreshRedPointNow('Bag')");
    EXPECT_EQ(number("refreshed"), 0);
    // A window without its global is logged and the call goes on.
    run("zs:RefreshRedPointNow('商店'); after = 1");
    EXPECT_TRUE(log.contains("商店RefreshRedPoint"));
    EXPECT_EQ(number("after"), 1);

    // The mark is the button's "RedPoint" child; plain components change nothing.
    Ui2Scene* game = new Ui2Scene();
    game->autorelease();
    engine->m_pGameScene = game;
    auto* button = keep(fairygui::GButton::create());
    auto* mark = fairygui::GComponent::create();
    mark->name = "RedPoint";
    mark->setVisible(false);
    button->addChild(mark);
    // Has the same hidden child as the button, so the difference in the result can only come from
    // the type of the parent.
    auto* plain = keep(fairygui::GComponent::create());
    auto* plainMark = fairygui::GComponent::create();
    plainMark->name = "RedPoint";
    plainMark->setVisible(false);
    plain->addChild(plainMark);
    game->objects["主界面/背包"] = button;
    game->objects["主界面/面板"] = plain;
    script.SetBtnRedPointVisible("主界面/背包", true);
    script.SetBtnRedPointVisible("主界面/面板", true);
    // The scene finds nothing for this path, and the call has to cope with the null result.
    script.SetBtnRedPointVisible("主界面/没有", true);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(plainMark->isVisible());
    run("zs:SetBtnRedPointVisible('主界面/背包', false)");
    EXPECT_FALSE(mark->isVisible());
    // The scene belongs to the autorelease pool, so the engine's pointer is cleared before
    // TearDown deletes the engine.
    engine->m_pGameScene = nullptr;
}

TEST_F(ScriptUi2Test, TooltipOffsetsStayInsideTheRoot) {
    if (root == nullptr) GTEST_SKIP() << "no offscreen GL context";
    const float W = root->getWidth(), H = root->getHeight();
    ASSERT_EQ(W, 400.0f);
    ASSERT_EQ(H, 300.0f);
    auto* tip = keep(fairygui::GButton::create());
    host.tooltip = tip;
    // A tooltip that would cross the right edge moves left by its width, and one that would cross
    // the bottom moves up by its height plus 1. For (390, 290) and 100 x 50 this gives 390 - 100 =
    // 290 and 290 - 50 - 1 = 239. A negative y becomes 0, as 5 - 400 - 1 does; a negative x stays,
    // so 10 - 500 gives -490.
    const struct {
        float w, h, x, y, wantX, wantY;
    } cases[] = {
        {100, 50, W - 10, H - 10, W - 110, H - 61},  // both sides overflow
        {100, 50, 5, 5, 5, 5},                       // fits
        {100, 400, 5, 5, 5, 0},                      // taller than the root: y 0
        {500, 50, 10, 20, -490, 20},                 // wider: x is not clamped at 0
        {100, 50, 300, 250, 300, 250},               // exactly at the edges
        {100, 50, 10.4f, 20.6f, 10, 21},             // whole pixels
    };
    for (const auto& c : cases) {
        tip->setSize(c.w, c.h);
        script.SetMainTooltipsOffset(c.x, c.y);
        EXPECT_EQ(tip->getX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(tip->getY(), c.wantY) << c.x << "," << c.y;
    }
    tip->setSize(100, 50);
    run("zs:SetMainTooltipsOffset()");  // defaults 0, 0
    EXPECT_EQ(tip->getX(), 0);
    EXPECT_EQ(tip->getY(), 0);

    script.SetMainTooltips("提示");
    EXPECT_EQ(tip->getText(), "提示");
    run("zs:ShowMainTooltips()");
    EXPECT_EQ(tip->getParent(), root);
    // Hiding twice checks that the second call accepts a tooltip that no longer has a parent.
    run("zs:HideMainTooltips(); zs:HideMainTooltips()");
    EXPECT_EQ(tip->getParent(), nullptr);
}

// Coordinates are written as fractions even when whole, so 120 appears as 120.0, and there are no
// spaces in the text.
TEST_F(ScriptUi2Test, PositionsAreCompactJsonWithDoubles) {
    EXPECT_EQ(script.GetMousePos(), "{\"x\":-1.0,\"y\":-1.0}");  // before the first move
    host.mouseX = 120, host.mouseY = 35.5f;
    run("pos = zs:GetMousePos()");
    EXPECT_EQ(text("pos"), "{\"x\":120.0,\"y\":35.5}");

    host.dialogPositions["商人"] = {12, 7.25f};
    EXPECT_EQ(script.GetScriptPositon("商人"), "{\"x\":12.0,\"y\":7.25}");
    EXPECT_EQ(script.GetScriptPositon("没有"), "");  // not "{}"

    // main root (20, 30) > panel (5, 6) > object (1, 2)
    auto* mainRoot = keep(fairygui::GComponent::create());
    mainRoot->setPosition(20, 30);
    auto* panel = fairygui::GComponent::create();
    panel->setPosition(5, 6);
    mainRoot->addChild(panel);
    auto* object = fairygui::GComponent::create();
    object->setPosition(1, 2);
    panel->addChild(object);
    EXPECT_EQ(script.GetNodeScreenCoordinates(nullptr), "{\"x\":0.0,\"y\":0.0}");
    // Without a main screen the walk goes to the top.
    EXPECT_EQ(script.GetNodeScreenCoordinates(object), "{\"x\":26.0,\"y\":38.0}");
    // The main screen root ends the walk and its own position is not added: 1 + 5 = 6 and 2 + 6 =
    // 8. Without it the walk above also added (20, 30), which gave 26 and 38.
    host.mainRoot = mainRoot;
    EXPECT_EQ(script.GetNodeScreenCoordinates(object), "{\"x\":6.0,\"y\":8.0}");
    EXPECT_EQ(script.GetNodeScreenCoordinates(panel), "{\"x\":5.0,\"y\":6.0}");
    // A window's content pane counts: object (1, 2) + pane (3, 4).
    auto* window = keep(fairygui::Window::create());
    auto* pane = fairygui::GComponent::create();
    pane->setPosition(3, 4);
    window->setContentPane(pane);
    auto* inPane = fairygui::GComponent::create();
    inPane->setPosition(1, 2);
    pane->addChild(inPane);
    stack->pushObject(inPane, "fairygui.GObject");
    lua_setglobal(L, "inPane");
    stack->pushObject(window, "fairygui.Window");
    lua_setglobal(L, "win");
    // The window is passed as the second argument, and the sum is 1 + 3 and 2 + 4. A nil object
    // gives zeros, just like the null pointer above.
    run("a = zs:GetNodeScreenCoordinates(inPane, win); b = zs:GetNodeScreenCoordinates(nil)");
    EXPECT_EQ(text("a"), "{\"x\":4.0,\"y\":6.0}");
    EXPECT_EQ(text("b"), "{\"x\":0.0,\"y\":0.0}");
}

TEST_F(ScriptUi2Test, ListSizesShrinkToThePoolAndRefuseBadCounts) {
    // Catches message boxes so that the test can read them.
    zrtest::MessageBoxRecorder boxes;
    auto* list = keep(fairygui::GList::create());
    for (int i = 0; i < 3; ++i) list->addChild(fairygui::GComponent::create());
    stack->pushObject(list, "fairygui.GList");
    lua_setglobal(L, "list");
    // A negative Lua number is a count of about four thousand million: refused.
    run("zs:SetListSize(list, -1)");
    EXPECT_EQ(list->numChildren(), 3);
    // -1 turned into an unsigned 32-bit number is 2^32 - 1 = 4294967295, far above kMaxListSize.
    // The refusal is logged and the three children stay.
    EXPECT_TRUE(log.contains("ZRScript::SetListSize: 4294967295"));
    script.SetListSize(list, ZRScript::kMaxListSize + 1);
    EXPECT_EQ(list->numChildren(), 3);
    // This variant keeps the sign of its argument, so it sees -1 as negative and reports it in a
    // message box instead of the log.
    run("zs:SetGlistSize(list, -1)");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "ZRScript::SetGlistSize: size不能小于0！");
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(list->numChildren(), 3);
    run("zs:SetListSize(list, 3); n3 = zs:GetListChildrenSize(list); zs:SetGlistSize(list, 1); n1 = zs:GetListChildrenSize(list)");
    EXPECT_EQ(number("n3"), 3);
    EXPECT_EQ(number("n1"), 1);
    run("zs:SetListSize(list, 0); n0 = zs:GetListChildrenSize(list); none = zs:GetListChildrenSize(nil)");
    EXPECT_EQ(number("n0"), 0);
    // A missing list gives -1, which scripts can tell from the 0 of an empty list.
    EXPECT_EQ(number("none"), -1);
    run("zs:SetListSize(nil, 5)");  // nothing to size
}

TEST_F(ScriptUi2Test, CombosInputsGraphsAndHitTests) {
    auto* combo = keep(fairygui::GComboBox::create());
    // Shown texts and values are two lists matched by index: index 1 gives "二" from the first and
    // "2" from the second.
    combo->getItems() = {"一", "二"};
    combo->getValues() = {"1", "2"};
    const struct {
        int32_t index;
        const char* item;
        const char* value;
    } entries[] = {{0, "一", "1"}, {1, "二", "2"}, {-1, "", ""}, {2, "", ""}};
    for (const auto& e : entries) {
        EXPECT_EQ(script.GetItemOfCombox(combo, e.index), e.item) << e.index;
        EXPECT_EQ(script.GetValueOfCombox(combo, e.index), e.value) << e.index;
    }
    EXPECT_EQ(script.GetItemOfCombox(nullptr, 0), "");

    // Palette colours: graphs only, with their alpha kept.
    auto* graph = keep(fairygui::GGraph::create());
    // The fill is half transparent on purpose: the palette supplies only red, green and blue, and
    // the 0.5 has to survive the change of colour.
    graph->drawRect(10, 10, 0, cocos2d::Color4F(0, 0, 0, 1), cocos2d::Color4F(1, 1, 1, 0.5f));
    auto* image = keep(fairygui::GImage::create());
    image->setColor(cocos2d::Color3B::WHITE);
    script.SetImageColor(graph, 249);
    script.SetImageColor(image, 249);
    EXPECT_EQ(graph->getColor(), ZRColor::PaletteToColor3B(249));
    EXPECT_FLOAT_EQ(graph->getFillColor().a, 0.5f);
    EXPECT_EQ(image->getColor(), cocos2d::Color3B::WHITE);
    // 249 + 256 = 505, and its low 8 bits are 249 again, so the colour does not change.
    script.SetImageColor(graph, 249 + 256);  // low 8 bits
    EXPECT_EQ(graph->getColor(), ZRColor::PaletteToColor3B(249));

    auto* input = keep(fairygui::GTextInput::create());
    stack->pushObject(input, "fairygui.GTextInput");
    lua_setglobal(L, "input");
    run("zs:SetInputText(input, '甲')");  // default colour 246
    EXPECT_EQ(input->getText(), "甲");
    EXPECT_EQ(input->getTextFormat()->color, ZRColor::PaletteToColor3B(246));
    script.SetInputText(input, "乙", 251);
    EXPECT_EQ(input->getTextFormat()->color, ZRColor::PaletteToColor3B(251));
    script.SetInputOnlyNumber(input);
    script.SetInputOnlyNumber(graph);  // ignored
    // The check below goes through this pointer, so the test stops here if it is null.
    ASSERT_NE(input->GetInput(), nullptr);
    EXPECT_TRUE(input->GetInput()->isDigitsOnly());

    // A click through the combo only clears the shared flag; one elsewhere in
    // the area asks the game scene to hide every popup (mask 2).
    auto* area = keep(fairygui::GComponent::create());
    auto* combo2 = keep(fairygui::GComboBox::create());
    script.AutoCloseCombox(area, combo);
    script.AutoCloseCombox(area, combo2);  // the area keeps its one listener
    // A real click would reach the combo first and the area after it; dispatchEvent lets the test
    // play each step by itself. The combo's click sets the flag, the area's first click uses it up
    // without a request, and the second finds it clear and asks for hiding.
    combo->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(script.m_bComboClicked);
    area->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(script.m_bComboClicked);
    EXPECT_TRUE(host.calls.empty());
    area->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(host.calls, std::vector<std::string>{"hide 2"});
    // Leaves the flag set by the second combo, so the set-up call that follows has something to
    // clear.
    combo2->dispatchEvent(fairygui::UIEventType::Click);
    script.AutoCloseCombox(area, combo);  // every set-up clears the flag
    EXPECT_FALSE(script.m_bComboClicked);

    if (root == nullptr) return;
    // (0, 0) is the screen's top-left corner.
    auto* corner = fairygui::GGraph::create();
    corner->drawRect(20, 20, 0, cocos2d::Color4F(0, 0, 0, 1), cocos2d::Color4F(1, 1, 1, 1));
    corner->setPosition(0, 0);
    root->addChild(corner);
    EXPECT_TRUE(script.HitTest(corner, 0, 0));
    EXPECT_TRUE(script.HitTest(corner, 19, 19));
    EXPECT_FALSE(script.HitTest(corner, 25, 5));
    // Near the bottom left of the 300 high root. If y were counted from the bottom, the point
    // would lie 1 above it and hit the 20 x 20 square.
    EXPECT_FALSE(script.HitTest(corner, 5, 299));
    EXPECT_FALSE(script.HitTest(nullptr, 0, 0));
    corner->removeFromParent();
}

TEST_F(ScriptUi2Test, DragsCarryTheirDropDataOnce) {
    // Item icons only from the listed containers; no image: no drag.
    script.DropData() = cocos2d::Value(7);
    // Containers 5 and 8 are not accepted. The value 7 stored beforehand shows that a refused call
    // leaves the drop data alone.
    script.SetDragItemBox(-1, 12345, 5, 3);
    script.SetDragItemBox(-1, 12345, 8, 3);
    EXPECT_EQ(script.DropData().asInt(), 7);
    // Container 0 is accepted and replaces the data with three values: the container from the
    // third argument is at index 1 and the fourth argument, 3, is at index 2.
    script.SetDragItemBox(-1, 12345, 0, 3);
    ASSERT_EQ(script.DropData().getType(), cocos2d::Value::Type::VECTOR);
    const auto& items = script.DropData().asValueVector();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].asInt(), 0);
    EXPECT_EQ(items[1].asInt(), 0);
    EXPECT_EQ(items[2].asInt(), 3);

    if (root == nullptr) return;
    // The same agent object serves both text drags here, and having a parent is what marks a drag
    // as running.
    fairygui::GObject* agent = script.GetDragAgent();
    ASSERT_NE(agent, nullptr);
    run("zs:SetDragText(-1, '拖动', 4, 9)");
    EXPECT_EQ(agent->getParent(), root);
    EXPECT_EQ(agent->getText(), "拖动");
    const auto& first = script.DropData().asValueVector();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1].asInt(), 4);
    EXPECT_EQ(first[2].asInt(), 9);
    // A second text drag while the first runs does nothing.
    script.SetDragText(-1, "第二", 5, 6, 20, "#FF0000");
    EXPECT_EQ(agent->getText(), "拖动");
    // The data has to stay with the first drag as well, or its drop would deliver the values of
    // the refused one.
    EXPECT_EQ(script.DropData().asValueVector()[1].asInt(), 4);
    // Taking the agent off its parent ends the drag, so the same call that was ignored above now
    // succeeds.
    agent->removeFromParent();
    script.SetDragText(-1, "第二", 5, 6, 20, "#FF0000");
    EXPECT_EQ(agent->getText(), "第二");
    agent->removeFromParent();
}

TEST_F(ScriptUi2Test, HeroAttackModeDealsAndWindows) {
    // Attack mode + 1, above 7 back to 0; 1602171 has no body.
    const struct {
        int32_t current;
        int32_t sent;
    } modes[] = {{7, 0}, {3, 4}, {0, 1}, {6, 7}, {12, 0}};
    // 6 + 1 = 7 is still a valid mode, while 7 + 1 and 12 + 1 are above it and become 0, so a
    // current mode out of range also leads back to a valid one.
    for (const auto& m : modes) {
        host.calls.clear();
        host.attackMode = m.current;
        run("r = zs:ChangeAttackMode(); same = tostring(r == zs)");
        EXPECT_EQ(text("same"), "true");
        EXPECT_EQ(host.calls, std::vector<std::string>{"send 1602170 mode " + std::to_string(m.sent)}) << m.current;
    }
    host.calls.clear();
    run("zs:UpdateHeroAttackState(); zs:CallServerBtn(9, '中文')");
    // Button parameters leave in GBK although the script passes UTF-8, so the expected text is
    // converted too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"send 1602171 nobody", "send 1602173 button 9 [" + Utf8ToGbk("中文") + "]"}));

    // One trade request per 3000 ms of the game scene's clock.
    Ui2Scene* game = new Ui2Scene();
    game->autorelease();
    engine->m_pGameScene = game;
    host.calls.clear();
    // The request at 50000 blocks others up to and including 53000. So 51000 and 53000 are refused
    // and 53500 passes, which moves the limit to 56500.
    game->frameTime = 50'000;
    run("zs:OpenDealWnd('甲')");
    game->frameTime += 1000;
    run("zs:OpenDealWnd('乙')");
    game->frameTime += 2000;
    run("zs:OpenDealWnd('丁')");  // the limit itself: not earlier than now
    game->frameTime += 500;
    run("zs:OpenDealWnd('丙')");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"deal 甲", "deal 丙"}));
    // Face-to-face trade asks through the same request time: held back as well.
    EXPECT_FALSE(TakeDealRequest(game->frameTime + 2999));
    // Allowed because 56501 is past the limit of 56500. Success moves the shared limit on again,
    // so the script's next request, still made at 53500, is refused.
    EXPECT_TRUE(TakeDealRequest(game->frameTime + 3001));
    run("zs:OpenDealWnd('戊')");  // and the trade's request holds the script's back
    EXPECT_EQ(host.calls.size(), 2u);
    engine->m_pGameScene = nullptr;

    // Storage and bag: shown means having a parent.
    host.calls.clear();
    EXPECT_FALSE(script.IsStorageShow());  // never made
    script.OpenStorageWnd();
    script.OpenBag();
    // With no storage window known, opening the storage does nothing, whereas an unknown bag
    // window still leads to a request to the host.
    EXPECT_EQ(host.calls, std::vector<std::string>{"openbag"});
    if (root == nullptr) return;
    auto* storage = keep(fairygui::Window::create());
    auto* bag = keep(fairygui::Window::create());
    host.windows["仓库"] = storage;
    host.windows["背包"] = bag;
    EXPECT_FALSE(script.IsStorageShow());
    run("zs:OpenStorageWnd(false)");  // hidden: nothing
    EXPECT_EQ(storage->getParent(), nullptr);
    // The argument defaults to true, so a call without it opens the window.
    run("zs:OpenStorageWnd(); shown = tostring(zs:IsStorageShow())");
    EXPECT_EQ(text("shown"), "true");
    EXPECT_EQ(storage->getParent(), root);
    run("zs:OpenStorageWnd(false); shown = tostring(zs:IsStorageShow())");
    EXPECT_EQ(text("shown"), "false");
    host.calls.clear();
    run("zs:SetBagPos(5, 6); zs:OpenBag()");  // bag hidden: no placing, opened
    EXPECT_EQ(host.calls, std::vector<std::string>{"openbag"});
    root->addChild(bag);
    host.calls.clear();
    run("zs:SetBagPos(5, 6); zs:OpenBag(); b = tostring(zs:IsBagShowing())");
    // With the bag on the root the position is passed on, and OpenBag makes no second request for
    // a window that is already shown.
    EXPECT_EQ(host.calls, std::vector<std::string>{"bagpos 5 6"});
    EXPECT_EQ(text("b"), "true");
    bag->removeFromParent();
}

namespace {
// A window of a class scripts have no type for (as the player menu and the rain window).
class UnboundScriptWindow : public fairygui::Window {};
}  // namespace

// The window under a point comes back with the window's methods.
TEST_F(ScriptUi2Test, WindowUnderThePointIsAScriptWindow) {
    if (root == nullptr) GTEST_SKIP() << "no offscreen GL context";
    // Window::create() would build a plain Window, so the derived class goes through new, init and
    // autorelease by hand.
    auto* window = new UnboundScriptWindow();
    ASSERT_TRUE(window->init());
    window->autorelease();
    keep(window);
    window->setSize(400, 300);
    // An opaque window takes hits on its whole area, which matters here because it has no content
    // of its own.
    window->setOpaque(true);
    window->show();
    ASSERT_EQ(window->getParent(), root);
    // The point is the middle of the 400 x 300 window. The object comes back as "fairygui.Window",
    // the nearest type scripts know, so its methods can be called; without that, show would be
    // missing.
    run("um = UIMainModule:new() w = um:GetPosWindow({x = 200, y = 150}) t = tolua.type(w) s = type(w.show)");
    EXPECT_EQ(text("t"), "fairygui.Window");
    EXPECT_EQ(text("s"), "function");
    window->hideImmediately();
    run("n = tostring(um:GetPosWindow({x = 200, y = 150}))");
    EXPECT_EQ(text("n"), "nil");
}

TEST_F(ScriptUi2Test, DialogsMessagesAndDefaultsFromLua) {
    host.calls.clear();
    // c and d are whole integers: a font size of 300 stays 300, a negative c stays negative.
    run("zs:AddShowMsg(1, 2, 'x'); zs:AddShowMsg(3, 4, 'y', 249, 256 + 250, 5, 6, 7, 8); "
        "zs:AddShowMsg(5, 6, 'z', 1, 2, -3, 300, -1, 9)");
    // Palette indexes are reduced to their low 8 bits, so 256 + 250 gives entry 250. Colours that
    // are left out both use entry 255, and the missing trailing numbers are 0.
    char first[120], second[120], third[120];
    std::snprintf(first, sizeof first, "msg 1 2 x %08X %08X 0 0 0 0", ZRColorPalette[255], ZRColorPalette[255]);
    std::snprintf(second, sizeof second, "msg 3 4 y %08X %08X 5 6 7 8", ZRColorPalette[249], ZRColorPalette[250]);
    std::snprintf(third, sizeof third, "msg 5 6 z %08X %08X -3 300 -1 9", ZRColorPalette[1], ZRColorPalette[2]);
    EXPECT_EQ(host.calls, (std::vector<std::string>{first, second, third}));

    // Top dialog: none gives empty texts; ids as unsigned decimal text.
    run("g = zs:GetOnTopDlgGuid(); n = zs:GetOnTopDlgName()");
    EXPECT_EQ(text("g"), "");
    EXPECT_EQ(text("n"), "");
    host.topDialog = true;
    run("g = zs:GetOnTopDlgGuid(); n = zs:GetOnTopDlgName()");
    // As text the id keeps all its 20 digits; a double would round it to 18446744073709551616.
    EXPECT_EQ(text("g"), "18446744073709551615");
    EXPECT_EQ(text("n"), "商人");

    // Item boxes: kind 24 only; names select by name, indexes by decimal id.
    host.calls.clear();
    run("a = zs:GetFreeItemBoxName(23); b = zs:GetFreeItemBoxName(); c = zs:GetFreeItemBoxName(24, '商人')\n"
        "d = zs:GetFreeItemBoxIdx(); e = zs:GetFreeItemBoxIdx(24, '77'); f = zs:GetFreeItemBoxIdx(24, '7x')\n"
        "h = zs:GetFreeItemBoxIdx(23)");
    EXPECT_EQ(text("a"), "");
    EXPECT_EQ(text("b"), "Btn_AKItemBox1");
    EXPECT_EQ(number("d"), 4);
    EXPECT_EQ(number("f"), -1);
    EXPECT_EQ(number("h"), -1);
    // Seven calls lead to four requests: kind 23 and the id '7x' are turned away before the host
    // is asked. A call without an id asks for the top dialog, with 0 as the id.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"freename []", "freename [商人]", "freeidx top 0", "freeidx id 77"}));

    // Moves: mode 0 only; an id that is not decimal moves nothing.
    host.calls.clear();
    run("m1 = tostring(zs:MoveItemToScriptDlg(3)); m2 = tostring(zs:MoveItemToScriptDlg(3, 1))\n"
        "m3 = tostring(zs:MoveItemToScriptDlg(5, 0, 'Box', '12', '商人')); m4 = tostring(zs:MoveItemToScriptDlg(5, 0, '', '-1'))");
    EXPECT_EQ(text("m1"), "true");
    EXPECT_EQ(text("m2"), "false");
    EXPECT_EQ(text("m3"), "true");
    EXPECT_EQ(text("m4"), "false");
    // Only the first and third move arrive: mode 1 and the id '-1' are refused. Values that are
    // left out become 0 for the id and empty texts for the names.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"move 3 [] 0 []", "move 5 [Box] 12 [商人]"}));

    // Windows and requests by name.
    host.calls.clear();
    run("r = zs:SetRankToggleShow(); same = tostring(r == zs); zs:SetNeedHide(); zs:CustomCursor_Set(1, 7)");
    EXPECT_EQ(text("same"), "true");
    // The rank call opens its window with mode -1 and no page. SetNeedHide without an argument
    // uses the mask 7.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"show 排行榜 -1 []", "hide 7", "cursor 1 7"}));
    run("p = zs:CustomCursor_GetPlayerName(); q = zs:CustomCursor_GetNpcGuid(); o = zs:GetObjByFullName('')");
    EXPECT_EQ(text("p"), "");
    EXPECT_EQ(text("q"), "");
    EXPECT_EQ(text("o"), "<nil>");

    // Wrong counts and kinds raise the bindings' errors.
    EXPECT_NE(luaL_dostring(L, "zs:SetBagPos(1)"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("ZRScript:SetBagPos has wrong number of arguments: 1, was expecting 2"),
              std::string::npos);
    lua_settop(L, 0);
    // One argument is an accepted count, so this error comes from the type: a text is not a
    // toolkit object.
    EXPECT_NE(luaL_dostring(L, "zs:GetNodeScreenCoordinates('x')"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("invalid arguments in function 'lua_ZR_ZRScript_GetNodeScreenCoordinates'"),
              std::string::npos);
    lua_settop(L, 0);
}

// Calls made on the class table instead of an object go to the service of the current engine, so
// they depend on g_pEngine and its m_pScript.
TEST_F(ScriptUi2Test, ClassTableCallsReachTheEnginesService) {
    ZRSettings settings;
    settings.m_setupJson.setup.ui_version = 176;
    settings.GetLaunchParameters().roomCode = "R42";
    engine->m_pSettings = &settings;
    // The returned receiver is what the script called on, so here it is the class table itself and
    // chaining goes on with it.
    run("v = ZRScript:GetUIVersion(); c = ZRScript:GetRoomCode(); m = ZRScript:GetMousePos()\n"
        "r = ZRScript:SetNeedHide(); same = tostring(r == ZRScript)");
    EXPECT_EQ(number("v"), 176);
    EXPECT_EQ(text("c"), "R42");
    EXPECT_EQ(text("m"), "{\"x\":-1.0,\"y\":-1.0}");
    EXPECT_EQ(text("same"), "true");
    // The settings are a local variable, so the pointer to them is cleared before they go out of
    // scope. It also sets up the next check: without settings the version is 0.
    engine->m_pSettings = nullptr;
    run("v = ZRScript:GetUIVersion(); g = tostring(zs:GetCanGroupModeTick())");
    EXPECT_EQ(number("v"), 0);
    // The expected answer depends on whether the fixture got a UI root, so the test holds with and
    // without graphics.
    EXPECT_EQ(text("g"), root != nullptr ? "true" : "false");
    // Without the engine's service a class call is refused as a bad receiver.
    engine->m_pScript = nullptr;
    EXPECT_NE(luaL_dostring(L, "ZRScript:GetUIVersion()"), 0);
    lua_settop(L, 0);
}

}  // namespace

#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GLoader.h"

namespace {

TEST_F(ScriptUi2Test, LoaderLookupAndExchangeShop) {
    // The loader is cleared first; without an image id it stays empty.
    auto* loader = keep(fairygui::GLoader::create());
    auto* texture = new cocos2d::Texture2D();
    texture->autorelease();
    // The loader gets a frame first, because otherwise clearing it could not be seen. The texture
    // needs no pixels for that.
    loader->setSpriteFrameIcon(cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 1, 1)));
    ASSERT_NE(loader->getSpriteFrameIcon(), nullptr);
    // The result is false since no image was set, but the old frame is gone all the same: false
    // does not mean the loader was left as it was.
    EXPECT_FALSE(script.SetLoaderSprite(loader));
    EXPECT_EQ(loader->getSpriteFrameIcon(), nullptr);
    EXPECT_FALSE(script.SetLoaderSprite(loader, 12345));  // no resource service: no image
    EXPECT_FALSE(script.SetLoaderSprite(nullptr, 12345));

    // Lookup by path in the current scene; the empty path asks nothing.
    Ui2Scene* current = new Ui2Scene();
    current->autorelease();
    auto* found = keep(fairygui::GComponent::create());
    current->objects["登录界面/注册面板-账号"] = found;
    // The scene would find an object for the empty path, so the null expected below proves that
    // the service does not ask it.
    current->objects[""] = found;
    engine->m_pCurrentScene = current;
    EXPECT_EQ(script.GetObjByFullName("登录界面/注册面板-账号"), found);
    EXPECT_EQ(script.GetObjByFullName(""), nullptr);
    EXPECT_EQ(script.GetObjByFullName("没有"), nullptr);
    engine->m_pCurrentScene = nullptr;

    // The exchange shop opens onto the root and closes from it.
    script.OpenExchangeShop(true);  // not made yet: nothing
    if (root == nullptr) return;
    auto* shop = keep(fairygui::Window::create());
    host.windows["兑换商店"] = shop;
    // Closing a shop that is known but not shown has to leave it without a parent.
    script.OpenExchangeShop(false);
    EXPECT_EQ(shop->getParent(), nullptr);
    run("zs:OpenExchangeShop(true)");
    EXPECT_EQ(shop->getParent(), root);
    script.OpenExchangeShop(true);  // shown again, still once on the root
    EXPECT_EQ(shop->getParent(), root);
    run("zs:OpenExchangeShop(false)");
    EXPECT_EQ(shop->getParent(), nullptr);
    // Neither this call nor the next has a result to compare; the test only requires that both
    // return normally when there is nothing to show or hide.
    script.showTooltips("");  // nothing for an empty text
    script.HidePopup();
}

}  // namespace
