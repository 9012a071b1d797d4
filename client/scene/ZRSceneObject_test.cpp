// The scene base on a director stepped by hand: packages, main component,
// lookups, engine notifications, boxes, the Enter rule and the title bar.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRBase.h"
#include "engine/CCClientConsole.h"
#include "engine/CCGLView.h"
#include "engine/InputStateFake.h"
#include "engine/VirtualKeys.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "ui/ZRDialog.h"
#include "testing/LogCapture.h"

using scenetest::TestScene;
using scenetest::World;

namespace {

// The window's focus and Enter held or not, for as long as it lives.
struct FakeKeyboard : InputStateFake {
    FakeKeyboard(bool focus, bool enter) : InputStateFake(focus) { setKey(VK_RETURN, enter); }
};

// A console whose id, 4711, is what the title bar test looks for in the caption; clearing active
// must take the id out again.
struct Console : cocos2d::ZRClientConsole {
    bool active = true;
    int getState() const override { return 0; }
    int getId() const override { return 4711; }
    void sendLogFromLua(const std::string&, int) override {}
    void InitConsole(const std::string&) override {}
    bool isActive() const override { return active; }
};

}  // namespace

// Follows one scene from entry to replacement. The order matters: the boxes and the block
// registration made near the end are left in place on purpose, so that the change to the next
// scene has something to clean up.
TEST(SceneBase, EnterAndExitInOrderWithLookupsBoxesAndBlocks) {
    World w;
    zrtest::LogCapture log;
    TestScene* scene = TestScene::make(ZRSceneObject::kTypeLogin);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneName(), "查找测试");
    w.run(scene);
    EXPECT_EQ(scene->blockRegisters, 1);
    ASSERT_NE(scene->GetMainComponent(), nullptr);
    EXPECT_EQ(scene->GetUIRoot(), fairygui::GRoot::getInstance());
    EXPECT_EQ(scene->GetMainComponent()->getParent(), scene->GetUIRoot());
    EXPECT_EQ(scene->GetMainComponent()->getWidth(), w.director()->getWinSize().width);
    EXPECT_EQ(w.engine->getCurrentScene(), scene);
    // The three positions are compared below, so the engine's scene-change line has to fall
    // between the scene's own start and finish lines.
    const int start = log.find("场景管理(查找测试::onEnter) => 开始");
    EXPECT_GE(log.find("Classes/ZR/Scene/ZRSceneObject("), 0);
    const int change = log.find("Classes/ZR/ZR(278): ZR>>SCENE>> 场景切换事务 [查找测试 => 进入]");
    const int done = log.find("场景管理(查找测试::onEnter) => 完成 (用时");
    EXPECT_TRUE(start >= 0 && start < change && change < done);

    // The first part must be Main in any case, and empty parts are skipped: "Main..A.B" gives B
    // and "main." gives the main component, whose name is empty. An expected "" therefore means
    // found, while null means no object. One unknown part fails the whole path, as "Main.A.B.C"
    // shows.
    struct Case {
        const char* path;
        const char* expected;  // name of the object found; null: none
    } cases[] = {
        {"Main", ""},        {"main.", ""},         {"MAIN", ""},          {"Main.A.B", "B"},   {"Main..A.B", "B"},
        {"Main.A", "A"},     {"Main.W.C.D", "D"},   {"Main.T.X", nullptr}, {"Main.Q", nullptr}, {"Other.A", nullptr},
        {"", nullptr},       {"...", nullptr},      {"Main.A.B.C", nullptr},
    };
    for (const Case& c : cases) {
        fairygui::GObject* found = scene->findUIByString(c.path);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->name, std::string(c.expected)) << c.path;
        }
    }
    // A component out of the toolkit's registry: one line, and no child found
    // in it (the main component itself, or the unnamed wrapper inside "W").
    auto* wrapped = dynamic_cast<fairygui::GComponent*>(scene->findUIByString("Main.W"));
    // W's first child is an unnamed wrapper that the lookup passes through, which is how
    // "Main.W.C.D" reaches D without naming it.
    ASSERT_NE(wrapped, nullptr);
    auto* wrapper = dynamic_cast<fairygui::GComponent*>(wrapped->getChildAt(0));
    ASSERT_NE(wrapper, nullptr);
    const struct {
        fairygui::GComponent* dropped;
        const char* path;
    } wild[] = {{scene->GetMainComponent(), "Main.A"}, {wrapper, "Main.W.C"}};
    for (const auto& c : wild) {
        // Only the registry entry goes; the component itself stays alive, so the lookup can be
        // tested against a missing entry without touching freed memory.
        fairygui::LiveComponentSet().erase(c.dropped);
        log.clear();
        EXPECT_EQ(scene->findUIByString(c.path), nullptr) << c.path;
        EXPECT_EQ(log.count("GUI-GComponet: 野指针！"), 1u) << c.path;
        // Putting the entry back must make the same path work again, and the later lookups in this
        // test depend on it.
        fairygui::RegisterLiveComponent(c.dropped);
        EXPECT_NE(scene->findUIByString(c.path), nullptr) << c.path;
    }
    EXPECT_EQ(scene->findUIComponent(""), nullptr);
    EXPECT_EQ(scene->findUIComponent(nullptr), nullptr);
    EXPECT_TRUE(scene->isShowUIComponent("mAiN"));
    // The -1 values show that a failed lookup leaves the caller's position as it was.
    cocos2d::Vec2 pos(-1, -1);
    EXPECT_FALSE(scene->findUIPosition("Main.Q", &pos));
    EXPECT_EQ(pos.x, -1);
    ASSERT_TRUE(scene->findUIPosition("Main.A.B", &pos));
    // The expected point is B's own origin carried to global coordinates, so the check holds
    // wherever the layout puts B.
    const cocos2d::Vec2 expect = scene->findUIByString("Main.A.B")->localToGlobal(cocos2d::Vec2(0, 0));
    EXPECT_EQ(pos.x, expect.x);
    EXPECT_EQ(pos.y, expect.y);
    cocos2d::Rect rect;
    ASSERT_TRUE(scene->findUIRect("Main.A.B", &rect));
    EXPECT_FLOAT_EQ(rect.size.width, 40);
    EXPECT_FLOAT_EQ(rect.size.height, 30);
    scene->setVisible(false);
    EXPECT_FALSE(scene->isVisible());
    EXPECT_FALSE(scene->GetMainComponent()->isVisible());
    scene->setVisible(true);

    // Boxes opened elsewhere and the scene's block registrations go with it.
    w.block.RegisterCxxClick("登录界面/按钮", scene);
    ASSERT_NE(w.block.FindModule("登录界面/按钮"), nullptr);
    // The box is the dialog package's window on the root, its panel by type.
    int answered = 0;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType("提示", 10);
    ASSERT_NE(box, nullptr);
    auto* window = static_cast<fairygui::GComponent*>(box->m_pView);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), scene->GetUIRoot());
    auto* content = dynamic_cast<fairygui::GComponent*>(window->getChild("content"));
    ASSERT_NE(content, nullptr);
    auto* ensure = dynamic_cast<fairygui::GComponent*>(content->getChild("Ensure"));
    ASSERT_NE(ensure, nullptr);
    EXPECT_TRUE(ensure->isVisible());
    EXPECT_FALSE(content->getChild("Cancel")->isVisible());
    auto* holder = dynamic_cast<fairygui::GComponent*>(ensure->getChild("Content"));
    ASSERT_NE(holder, nullptr);
    // The box text passes through the game markup's script form.
    EXPECT_EQ(holder->getChild("Content")->getText(), "<font>提示</font>");
    // One click on the OK button must run the callback exactly once, close the box and bring the
    // modal count back to 0.
    box->m_okCallback = [&answered] { ++answered; };
    ensure->getChild("Btn_OK")->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 0);
    // The dialog service: type 14 and an empty text only close; type 2 opens no input box.
    ASSERT_NE(ZRDialog::ShowMessageBox("旧", 11), nullptr);
    // The old box of type 11 is still open here, so the null result together with no current box
    // shows that the call closed it without opening another.
    EXPECT_EQ(ZRDialog::ShowMessageBox("新", 14), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(ZRDialog::ShowMessageBox("", 10), nullptr);
    ASSERT_NE(ZRDialog::ShowInputBox("数量", 0, "1"), nullptr);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent()->GetInputText(), "1");
    // The input box opened just before with type 0 must be gone after this call, although the call
    // itself gives no box.
    EXPECT_EQ(ZRDialog::ShowInputBox("数量", 2, "1"), nullptr);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 0);
    // A message box and an input box can be open together and count separately, hence 2. Both are
    // left open for the scene change to close.
    ASSERT_NE(ZRDialog::ShowMessageBox("提示", 10), nullptr);
    ASSERT_NE(ZRDialog::ShowInputBox("数量", 0, "1"), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 2);
    // Emptied so that the journal compared below holds just the calls of the scene change.
    w.journal->calls.clear();
    log.clear();
    TestScene* next = TestScene::make(ZRSceneObject::kTypeSelectPlayer, "选择角色-电脑端", "LoginUI/");
    w.change(next);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 0);
    EXPECT_EQ(w.block.FindModule("登录界面/按钮"), nullptr);
    EXPECT_EQ(w.engine->getCurrentScene(), next);
    // The whole list is compared, so the order counts too: the clearing comes first, then the old
    // scene leaves, then the new one enters with its root in place.
    const std::vector<std::string> expected = {"clear-full", "leave:查找测试", "enter:选择角色-电脑端:root"};
    EXPECT_EQ(w.journal->calls, expected);
    EXPECT_LT(log.find("场景管理(查找测试::onExit) => 开始"), log.find("场景切换事务 [查找测试 => 离开]"));
    EXPECT_LT(log.find("场景切换事务 [查找测试 => 离开]"), log.find("场景管理(查找测试::onExit) => 完成"));
}

// The child named v176 tells which main component was built. Type and version must both fit: role
// selection gets it at 176 but not at 175, and login does not get it even at 176.
TEST(SceneBase, MainComponent176OnlyForGameAndRoleSelection) {
    struct Case {
        int32_t type;
        int32_t uiVersion;
        bool v176;
    } cases[] = {
        {ZRSceneObject::kTypeGame, 176, true},          {ZRSceneObject::kTypeSelectPlayer, 176, true},
        {ZRSceneObject::kTypeIntro, 176, false},        {ZRSceneObject::kTypeLogin, 176, false},
        {ZRSceneObject::kTypeSelectPlayer, 175, false}, {ZRSceneObject::kTypeGame, 0, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, and the version is set before the scene runs because the
        // main component is chosen on entry.
        World w;
        w.settings.m_setupJson.setup.ui_version = c.uiVersion;
        TestScene* scene = TestScene::make(c.type);
        w.run(scene);
        ASSERT_NE(scene->GetMainComponent(), nullptr);
        EXPECT_EQ(scene->GetMainComponent()->getChild("v176") != nullptr, c.v176) << c.type << "/" << c.uiVersion;
    }
}

// Types 10 to 12 confirm on Enter when the window has the focus and the key is down; type 13 does
// not, and type 11 fails as soon as either condition is missing.
TEST(SceneBase, EnterConfirmsAFocusedBoxButNeverTheCloseOnlyOne) {
    struct Case {
        int32_t type;
        bool focus, enter, confirmed;
    } cases[] = {
        {10, true, true, true},  {11, true, true, true},   {12, true, true, true},
        {13, true, true, false}, {11, false, true, false}, {11, true, false, false},
    };
    World w;
    TestScene* scene = TestScene::make(ZRSceneObject::kTypeLogin);
    w.run(scene);
    for (const Case& c : cases) {
        int ok = 0;
        UIMessageBoxWnd* box = UIMessageBoxWnd::createByType("问", c.type);
        box->m_okCallback = [&ok] { ++ok; };
        FakeKeyboard keys(c.focus, c.enter);
        // Enter stays down over three steps, yet a confirmed box must count 1 and not 3, since it
        // closes on the first confirmation.
        w.clock.stepDirector(3);
        EXPECT_EQ(ok, c.confirmed ? 1 : 0) << c.type << c.focus << c.enter;
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent() == nullptr, c.confirmed);
        // The unconfirmed cases leave their box open; it has to go before the next case creates
        // its own.
        UIMessageBoxWnd::CloseCurrent();
    }
    // The exit question quits on Enter.
    scene->confirmExit();
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "确定要退出游戏吗？");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
    // This keyboard lives to the end of the test, and one step with Enter down is enough to reach
    // the engine's exit.
    FakeKeyboard keys(true, true);
    w.clock.stepDirector();
    EXPECT_EQ(w.engine->exits, 1);
}

// Takes one title bar through three launch settings by calling initTitleBar again on the same
// component, so each stage first resets what the previous one changed.
TEST(TitleBar, FrameBorderlessCollapsedAndButtonWidths) {
    World w;
    ZRBase base;
    w.engine->m_pBase = &base;
    Console console;
    w.director()->setClientConsole(&console);
    LaunchParameters& lp = w.settings.GetLaunchParameters();

    // System frame: the bar is hidden, the caption goes to the window.
    lp.borderless = false;
    // 77 is a marker: while it is still there, the setup has not written a button width.
    base.m_nTitleBarButtonWidth = 77;
    TestScene* scene = TestScene::make(ZRSceneObject::kTypeLogin);
    w.run(scene);
    fairygui::GComponent* main = scene->GetMainComponent();
    auto* bar = dynamic_cast<fairygui::GComponent*>(main->getChild("Bar_Title"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(base.m_nTitleBarButtonWidth, 77);

    // Borderless at resolution index 0: collapsed and hidden, nothing wired.
    lp.borderless = true;
    lp.resolutionIndex = 0;
    // Shown again first, so that the hidden state checked below comes from this call and not from
    // the stage before.
    bar->setVisible(true);
    scene->initTitleBar(main);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getHeight(), 0);
    EXPECT_EQ(base.m_nTitleBarButtonWidth, 77);

    // Borderless: the caption with the console's id, visible widths summed and
    // truncated after each addition.
    lp.resolutionIndex = 4;
    // The collapsed stage left the height at 0, so the bar gets its size back before the full
    // setup runs.
    bar->setSize(1280, 32);
    bar->setVisible(true);
    const char* const names[] = {"Btn_Close", "Btn_Minimize", "Btn_Help", "Btn_Forum",
                                 "Btn_Homepage", "Btn_Recharge", "Btn_Complaint"};
    // Seven buttons get 10.6 and Btn_Help is then hidden, leaving six. The sum runs 10, 20, 30 and
    // so on to 60; truncating once at the end would give 63 from 63.6.
    for (const char* name : names) bar->getChild(name)->setWidth(10.6f);
    bar->getChild("Btn_Help")->setVisible(false);
    bar->getChild("n14")->setVisible(true);
    scene->initTitleBar(main);
    EXPECT_EQ(base.m_nTitleBarButtonWidth, 60);  // six of 10.6, each step truncated
    EXPECT_TRUE(bar->getChild("n15")->isVisible());
    EXPECT_FALSE(bar->getChild("n14")->isVisible());
    const std::string caption = bar->getChild("Lab_Name")->getText();
    EXPECT_NE(caption.find("    [ID:4711]"), std::string::npos) << caption;
    // The last match must end exactly where the caption ends, so nothing may follow the id.
    EXPECT_EQ(caption.rfind("    [ID:4711]"), caption.size() - std::string("    [ID:4711]").size());
    console.active = false;
    scene->initTitleBar(main);
    EXPECT_EQ(bar->getChild("Lab_Name")->getText().find("[ID:"), std::string::npos);

    // "Btn_Close" asks before quitting.
    bar->getChild("Btn_Close")->dispatchEvent(fairygui::UIEventType::Click);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "确定要退出游戏吗？");
    // Cancelling the question must leave the exit count at 0.
    UIMessageBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_EQ(w.engine->exits, 0);
    // The console and the base are locals declared after the world and are destroyed before it, so
    // both pointers are taken back while their targets still exist.
    w.director()->setClientConsole(nullptr);
    w.engine->m_pBase = nullptr;
}
