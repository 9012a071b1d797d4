// The toolkit boxes of the dialog service on a real root: the converted text,
// the modal count on every path, Enter and keypad Enter key-ups pushed as SDL
// events, one OK per press, digits-only number input, the event keys.
#include "ui/ZRDialog.h"

#include <gtest/gtest.h>

#include "DemoRoot.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "testing/MainThreadPump.h"
#include "testing/ManualClock.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "ui/DialogStageSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRMarkup.h"
#include "ui/ZRUIRoot.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "tools/imglib/ImgLibWriter.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class DialogBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
    }
    void TearDown() override { s.Stop(); }
    fairygui::GComponent* content(const char* window) {
        auto* w = dynamic_cast<fairygui::GComponent*>(root->getChild(window));
        return w != nullptr ? dynamic_cast<fairygui::GComponent*>(w->getChild("content")) : nullptr;
    }
    fairygui::GObject* inputField() {
        fairygui::GComponent* c = content("UIInputBoxWnd");
        auto* panel = c != nullptr ? dynamic_cast<fairygui::GComponent*>(c->getChild("Input")) : nullptr;
        return panel != nullptr ? panel->getChild("Content") : nullptr;
    }

    zrtest::DialogStage s{"dialog-boxes"};
    zrtest::OffscreenGL& gl = s.gl;
    zrtest::ManualClock& clock = s.clock;
    zrtest::TestUiHost& host = s.uiHost;
    ZREngine& engine = s.engine;
    cocos2d::Scene*& stage = s.stage;
    ZRUIRoot*& root = s.root;
};

TEST_F(DialogBoxes, MessageTextIsConvertedWithLineFeedsAsBreaks) {
    ASSERT_EQ(g_nModalBoxCount, 0);
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox("a b\n<Go|5>", 10);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(g_nModalBoxCount, 1);
    fairygui::GComponent* c = content("UIMessageBoxWnd");
    ASSERT_NE(c, nullptr);
    auto* panel = dynamic_cast<fairygui::GComponent*>(c->getChild("Ensure"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    auto* holder = dynamic_cast<fairygui::GComponent*>(panel->getChild("Content"));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getChild("Content")->getText(), BuildRichTextFromMarkup("a b\\<Go|5>", true));
    // Replaced without its actions, then OK by its button: the count follows.
    bool ran = false;
    box->m_okCallback = [&] { ran = true; };
    UIMessageBoxWnd* second = ZRDialog::ShowMessageBox("x", 11);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(ran);
    EXPECT_EQ(g_nModalBoxCount, 1);
    auto* cancel = dynamic_cast<fairygui::GComponent*>(content("UIMessageBoxWnd")->getChild("Cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->getChild("Btn_OK")->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 0);
    EXPECT_GE(host.clearedKeys, 2);
}

TEST_F(DialogBoxes, EnterKeyUpsConfirmTheInputBoxOncePerPress) {
    zrtest::SdlInput keys{gl.view()};
    struct Case {
        const char* name;
        const char* key;
        bool confirms;
    };
    const Case cases[] = {{"enter", "Return", true}, {"keypad enter", "Keypad Enter", true}, {"other key", "A", false}};
    for (const Case& c : cases) {
        int oks = 0;
        UIInputBoxWnd* box = ZRDialog::ShowInputBox("how many?", 0, "7");
        ASSERT_NE(box, nullptr) << c.name;
        box->m_okCallback = [&] { ++oks; };
        EXPECT_EQ(g_nModalBoxCount, 1) << c.name;
        keys.keyDown(c.key);
        keys.keyUp(c.key);
        clock.stepDirector();
        // The end of editing arriving as well changes nothing more.
        if (fairygui::GObject* field = c.confirms ? inputField() : nullptr)
            field->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(3));
        EXPECT_EQ(oks, c.confirms ? 1 : 0) << c.name;
        EXPECT_EQ(UIInputBoxWnd::GetCurrent() == nullptr, c.confirms) << c.name;
        UIInputBoxWnd::CloseCurrent();
        EXPECT_EQ(g_nModalBoxCount, 0) << c.name;
        EXPECT_EQ(root->getChild("UIInputBoxWnd"), nullptr) << c.name;
    }
}

TEST_F(DialogBoxes, ReturnInTheFieldConfirmsOnceAndTheKeyUpThenFindsNoBox) {
    int oks = 0;
    UIInputBoxWnd* box = ZRDialog::ShowInputBox("name", 0, "");
    ASSERT_NE(box, nullptr);
    box->m_okCallback = [&] { ++oks; };
    fairygui::GObject* field = inputField();
    ASSERT_NE(field, nullptr);
    field->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(3));
    EXPECT_EQ(oks, 1);
    zrtest::SdlInput keys{gl.view()};
    keys.key("Return");
    clock.stepDirector();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(g_nModalBoxCount, 0);
}

TEST_F(DialogBoxes, NumberInputTakesDigitsOnly) {
    UIInputBoxWnd* box = ZRDialog::ShowNumberInputBox("count", "");
    ASSERT_NE(box, nullptr);
    auto* input = dynamic_cast<fairygui::GTextInput*>(inputField());
    ASSERT_NE(input, nullptr);
    zrtest::SdlInput keys{gl.view()};
    keys.text("a1b2");
    clock.stepDirector();
    EXPECT_EQ(input->getText(), "12");
}

// A skin picture from the settings' image library replaces the panel's own
// background: drawn beneath the panel's objects, centred on the hidden background.
TEST_F(DialogBoxes, TheDialogSkinIsDrawnInPlaceOfThePanelBackground) {
    restest::Fixture res;
    const cocos2d::Color4B skin(180, 60, 200, 255);
    const std::string lib = res.dir.path() + "/res/Pak/data/skins.wzl";
    std::filesystem::create_directories(std::filesystem::path(lib).parent_path());
    ASSERT_TRUE(imglib::WriteFiles(lib, imglib::BuildWzl({imglib::SolidRgbEntry(200, 100, 0, 0, skin.r, skin.g, skin.b)})));
    res.dir.write("res/Pak/pak.txt", "");
    res.res.SetupPaks();
    res.settings.m_strDialogSkinLib = "skins";
    res.settings.m_nDialogSkinIndex = 0;
    engine.m_pRes = &res.res;
    engine.m_pSettings = &res.settings;
    // The library reads the picture on first use.
    bool ready = false;
    for (auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
         !ready && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        ZRImagePkg* pkg = res.res.GetImagePkg("skins", 1);
        ZRImage* image = pkg != nullptr ? pkg->GetImage(0) : nullptr;
        ready = image != nullptr && image->m_texture != nullptr;
    }
    ASSERT_TRUE(ready);

    ASSERT_NE(ZRDialog::ShowMessageBox("皮肤", 10), nullptr);
    clock.stepDirector();
    fairygui::GComponent* c = content("UIMessageBoxWnd");
    ASSERT_NE(c, nullptr);
    auto* panel = dynamic_cast<fairygui::GComponent*>(c->getChild("Ensure"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getChildAt(0)->isVisible());
    const zrtest::PixelImage picture = gl.renderNode(stage);
    const zrtest::PixelImage::Box box = picture.boundingBoxOf(skin, 4);
    ASSERT_FALSE(box.empty()) << "no skin drawn";
    EXPECT_EQ(box.width, 200);
    EXPECT_EQ(box.height, 100);
    // Centred on the 360 x 200 background: 80 in from its left and 50 down from its top.
    const cocos2d::Rect bg = panel->localToGlobal(cocos2d::Rect(0, 0, 360, 200));
    EXPECT_EQ(box.x, static_cast<int>(bg.origin.x) + 80);
    EXPECT_EQ(box.y, picture.height - static_cast<int>(bg.origin.y) - 50 - 100);
    // The OK button lies on the skin, not beneath it.
    fairygui::GObject* ok = panel->getChild("Btn_OK");
    ASSERT_NE(ok, nullptr);
    const cocos2d::Vec2 mid = ok->localToGlobal(cocos2d::Vec2(ok->getWidth() / 2, ok->getHeight() / 2));
    EXPECT_FALSE(zrtest::PixelImage::near(picture.colourAt(static_cast<int>(mid.x), picture.height - 1 - static_cast<int>(mid.y)), skin, 4));
    UIMessageBoxWnd::CloseCurrent();
    engine.m_pRes = nullptr;
    engine.m_pSettings = nullptr;
}

TEST_F(DialogBoxes, NoRootShowsThePlatformBox) {
    root->release();
    root = nullptr;
    clock.stepDirector();
    ASSERT_EQ(fairygui::GRoot::getInstance(), nullptr);
    // No box is kept that nobody sees (Enter would run its OK action): the
    // platform box says why and the caller gets none.
    zrtest::MessageBoxRecorder platform;
    const int cleared = host.clearedKeys;
    EXPECT_EQ(ZRDialog::ShowMessageBox("x", 10), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    ASSERT_EQ(platform.count(), 1u);
    EXPECT_EQ(platform.last().text, "UIMessageBoxWnd::createByType: UIRoot为空");
    EXPECT_EQ(platform.last().title, "提示");
    EXPECT_EQ(host.clearedKeys, cleared);
    EXPECT_EQ(ZRDialog::ShowInputBox("how many?", 0, "1"), nullptr);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(g_nModalBoxCount, 0);
}

}  // namespace

// A closed box's field lives on until the frame ends and ends its editing when the
// next box's field takes the focus: that reaches no box (the closed one is gone, and
// the next one may have been made at its address).
TEST_F(DialogBoxes, AClosedBoxsFieldConfirmsNothingAfterwards) {
    ASSERT_NE(ZRDialog::ShowInputBox("first", 0, ""), nullptr);
    fairygui::GObject* old = inputField();
    ASSERT_NE(old, nullptr);
    old->retain();
    UIInputBoxWnd::CloseCurrent();
    EXPECT_FALSE(old->hasEventListener(fairygui::UIEventType::Submit));
    int oks = 0;
    UIInputBoxWnd* next = ZRDialog::ShowInputBox("second", 0, "");
    ASSERT_NE(next, nullptr);
    next->m_okCallback = [&] { ++oks; };
    old->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(3));
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), next);
    EXPECT_EQ(oks, 0);
    old->release();
    UIInputBoxWnd::CloseCurrent();
}
