// Real pixels of a script dialog's background: the picture of its
// background library is drawn into the drawing node at (0, picture height)
// with anchor (0, 1), and the window takes the picture's size.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ZRText.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCSprite.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSession.h"
#include "gui/MainScreenHostFake.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/ZRSound.h"
#include "tools/imglib/ImgLibWriter.h"
#include "play/ZRProtocol.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/WavWriter.h"
#include "ui/DialogStageSupport.h"
#include "ui/ZRUIButton.h"

namespace {

struct ReleaseReportingHost : MainScreenHostFake {
    bool released = false;
    bool IsMouseReleasedThisFrame() override { return released; }
};

class ScriptDlgBackground : public ::testing::Test {
protected:
    void SetUp() override {
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        ASSERT_NE(fairygui::UIPackage::addPackage(s.dir.path() + "/ScriptUI/脚本对话框-电脑端"), nullptr);
        s.engine.m_pRes = &res.res;
        s.engine.m_pSettings = &res.settings;
        screen = fairygui::GComponent::create();
        screen->retain();
        zrtest::AddRequiredMainChildren(screen);
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        module->retain();
    }
    void TearDown() override {
        if (module != nullptr) {
            module->CloseAllScriptDlg();
            module->release();
        }
        if (screen != nullptr) screen->release();
        s.engine.m_pRes = nullptr;
        s.engine.m_pSettings = nullptr;
        s.Stop();
    }
    bool ReadyBackground(const std::string& lib) {
        const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (std::chrono::steady_clock::now() < until) {
            ZRImagePkg* pkg = res.res.GetImagePkg(lib, 1);
            ZRImage* image = pkg != nullptr ? pkg->GetImage(0) : nullptr;
            if (image != nullptr && image->m_texture != nullptr) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    restest::Fixture res;
    zrtest::DialogStage s{"script-dialog-bg"};
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(ScriptDlgBackground, TheConfiguredBackgroundIsDrawnAtItsHeightAnchoredTopLeft) {
    const std::string path = res.dir.path() + "/res/Pak/data/dlgbg.wzl";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl({imglib::SolidRgbEntry(60, 40, 0, 0, 200, 40, 40)})));
    res.dir.write("res/Pak/pak.txt", "");
    res.res.SetupPaks();
    ASSERT_TRUE(ReadyBackground("dlgbg"));
    // The server's configuration names the dialogs' default background and
    // moves their content by (5, 6).
    CMSG_MS_SERVERCONFIG1 config;
    const std::string package = Utf8ToGbk("dlgbg");
    std::copy(package.begin(), package.end(), config.m_block.bytes.begin() + 114);
    config.m_block.bytes[98] = 5;
    config.m_block.bytes[102] = 6;
    CBaseMessage message(1703250);
    message.SetMode(CBTArray::kModeVarint);
    config.Write(message);
    message.SetMode(CBTArray::kModeFixed);
    message.SetReadPos(CBaseMessage::kHeaderLength);
    ZRProtocol protocol;
    protocol.OnServerConfig1(message);
    ASSERT_EQ(res.settings.m_strScriptDlgBgPackage, "dlgbg");

    ScriptDlgParam p;
    p.nDlgId = 51;
    p.strKind = "Normal";
    p.strName = "Normal";
    p.nAlignType = 4;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(wnd->m_merchantData.present, 1);
    EXPECT_EQ(wnd->m_merchantData.draggable, 1);
    EXPECT_EQ(wnd->m_merchantData.closeButtons, 1);
    EXPECT_EQ(wnd->m_fOriginX, 22.0f);
    EXPECT_EQ(wnd->m_fOriginY, 4.0f);
    if (wnd->m_pContentArea != nullptr) EXPECT_EQ(wnd->m_pContentArea->getPosition(), cocos2d::Vec2(22, 4));
    wnd->Update(0.016f);
    // Measured once from the picture; the window took its size and was placed again.
    EXPECT_EQ(wnd->m_merchantData.bgWidth, 60);
    EXPECT_EQ(wnd->m_merchantData.bgHeight, 40);
    EXPECT_EQ(wnd->getWidth(), 60);
    EXPECT_EQ(wnd->getHeight(), 40);
    ASSERT_NE(wnd->m_pDrawGraph, nullptr);
    cocos2d::Node* node = wnd->m_pDrawGraph->displayObject();
    cocos2d::Node* sprite = node->getChildByTag(52);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), cocos2d::Vec2(0, 40));
    EXPECT_EQ(sprite->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_EQ(sprite->getLocalZOrder(), -1);
    // Drawn again each frame: one background sprite, not one more per frame.
    wnd->Update(0.016f);
    size_t backgrounds = 0;
    for (cocos2d::Node* child : node->getChildren()) backgrounds += child->getTag() == 52 ? 1 : 0;
    EXPECT_EQ(backgrounds, 1u);
    // The close button went to the top right corner (closeButtons 1, no
    // image button); its frame's "BG" was hidden when the picture was measured.
    ASSERT_NE(dynamic_cast<fairygui::GComponent*>(wnd->m_pFrame), nullptr);
    EXPECT_FALSE(dynamic_cast<fairygui::GComponent*>(wnd->m_pFrame)->getChild("BG")->isVisible());
    fairygui::GButton* close = wnd->m_mapButtons.at("closeButton");
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->getX(), 60 - close->getWidth());
    EXPECT_EQ(close->getY(), 0);
    // The picture in its 60 x 40 rectangle of the node, not beside it (the
    // graph's own fill went with this frame's clearing).
    const zrtest::PixelImage picture = s.gl.renderNode(s.stage);
    const cocos2d::Vec2 inside = node->convertToWorldSpace(cocos2d::Vec2(10, 10));
    const cocos2d::Vec2 beside = node->convertToWorldSpace(cocos2d::Vec2(10, 60));
    const cocos2d::Color4B red(200, 40, 40, 255);
    EXPECT_TRUE(zrtest::PixelImage::near(picture.colourAt(int(inside.x), int(inside.y)), red, 6));
    EXPECT_FALSE(zrtest::PixelImage::near(picture.colourAt(int(beside.x), int(beside.y)), red, 6));
}

// The server's configuration names the dialogs' close-button pictures and
// their offset: a page without a close of its own gets that image button,
// placed at the window's top right corner moved by the offset, and the
// component's own close button steps aside.
TEST_F(ScriptDlgBackground, TheConfiguredCloseImageButtonIsMadeAndPlacedByTheServersOffset) {
    for (const auto& [lib, w, h] : {std::tuple<const char*, int, int>{"dlgbg", 60, 40}, {"dlgclose", 20, 12}}) {
        const std::string path = res.dir.path() + "/res/Pak/data/" + lib + ".wzl";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<imglib::Entry> entries;
        for (int k = 0; k < 3; ++k) entries.push_back(imglib::SolidRgbEntry(w, h, 0, 0, 200, 40, uint8_t(40 * k)));
        ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl(entries)));
    }
    res.dir.write("res/Pak/pak.txt", "");
    res.res.SetupPaks();
    ASSERT_TRUE(ReadyBackground("dlgbg"));
    ASSERT_TRUE(ReadyBackground("dlgclose"));
    CMSG_MS_SERVERCONFIG1 config;
    const auto put = [&](size_t at, const std::string& text) {
        const std::string gbk = Utf8ToGbk(text);
        std::copy(gbk.begin(), gbk.end(), config.m_block.bytes.begin() + at);
    };
    put(114, "dlgbg");
    put(186, "dlgclose");
    config.m_block.bytes[222] = 1;
    config.m_block.bytes[226] = 2;
    config.m_block.bytes[230] = 3;
    config.m_block.bytes[234] = 4;
    CBaseMessage message(1703250);
    message.SetMode(CBTArray::kModeVarint);
    config.Write(message);
    message.SetMode(CBTArray::kModeFixed);
    message.SetReadPos(CBaseMessage::kHeaderLength);
    ZRProtocol protocol;
    protocol.OnServerConfig1(message);

    ScriptDlgParam p;
    p.nDlgId = 53;
    p.strKind = "Normal";
    p.strName = "Normal";
    p.nAlignType = 4;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "你好");
    ASSERT_EQ(wnd->m_mapImageButtons.count(-1), 1u);
    ZRUIButton* image = wnd->m_mapImageButtons.at(-1).get();
    EXPECT_EQ(image->m_strImageLib, "dlgclose");
    EXPECT_EQ(image->m_strButtonName, "closeButton");
    wnd->Update(0.016f);
    ASSERT_EQ(wnd->m_nWidth, 60);
    EXPECT_EQ(image->GetCurrentSize(), std::make_pair(20, 12));
    EXPECT_EQ(image->m_fX, 3 + 60 - 20 / 2);
    EXPECT_EQ(image->m_fY, 4 + 12 / 2);
    EXPECT_FALSE(wnd->m_mapButtons.at("closeButton")->isVisible());

    // A page whose text closes itself ("@exit") gets no configured button.
    p.nDlgId = 54;
    UIScriptDlgWnd* exiting = module->OpenScriptDlg(p);
    ASSERT_NE(exiting, nullptr);
    exiting->SetText("Content", "再见<@exit>");
    EXPECT_EQ(exiting->m_mapImageButtons.count(-1), 0u);
}

// A drawn picture with a command runs it when the mouse is released over it:
// a touch on the dialog, or a release reported by the game scene while the
// main screen's hovered window is this dialog.
TEST_F(ScriptDlgBackground, ADrawnPictureRunsItsCommandOnARelease) {
    const std::string path = res.dir.path() + "/res/Pak/data/dlgpic.wzl";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl({imglib::SolidRgbEntry(30, 30, 0, 0, 40, 200, 40)})));
    res.dir.write("res/Pak/pak.txt", "");
    res.res.SetupPaks();
    ASSERT_TRUE(ReadyBackground("dlgpic"));
    ZRProtocol protocol;
    s.engine.m_pProtocol = &protocol;
    ReleaseReportingHost host;
    SetMainScreenHost(&host);

    ScriptDlgParam p;
    p.nDlgId = 52;
    p.strKind = "Normal";
    p.strName = "Normal";
    p.nAlignType = 4;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    DrawInfo info;
    info.x = 20;
    info.y = 20;
    info.package = "dlgpic";
    info.frameCount = 1;
    info.repeat = -1;
    info.command = "@pic";
    wnd->m_mapDrawInfos["pic"] = info;
    wnd->Update(0.016f);
    ASSERT_NE(wnd->m_pDrawGraph, nullptr);
    cocos2d::Sprite* drawn = nullptr;
    for (cocos2d::Node* child : wnd->m_pDrawGraph->displayObject()->getChildren())
        if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child); sprite != nullptr && child->getTag() != 52)
            drawn = sprite;
    ASSERT_NE(drawn, nullptr);
    const cocos2d::Size size = drawn->getContentSize();
    const cocos2d::Vec2 centre = drawn->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    s.engine.m_fCursorX = centre.x;
    s.engine.m_fCursorY = 300 - centre.y;
    // The picture under the cursor makes its dialog the window under any
    // point the main screen asks about, shown or hidden.
    EXPECT_TRUE(wnd->IsPickupImage());
    wnd->setVisible(false);
    EXPECT_EQ(module->GetPosWindow(cocos2d::Vec2(-1000, -1000)), wnd);
    wnd->setVisible(true);

    // Kept in the main screen's window list, the dialog counts where a placed
    // picture is drawn under the point asked about (its own hit test refused,
    // the cursor elsewhere); a picture at (0, 0) does not count.
    s.engine.m_fCursorX = -500;
    s.engine.m_fCursorY = -500;
    EXPECT_FALSE(wnd->IsPickupImage());
    wnd->setTouchable(false);
    EXPECT_EQ(module->GetPosWindow(centre), nullptr);
    module->AddWindow(wnd);
    EXPECT_EQ(module->GetPosWindow(centre), wnd);
    EXPECT_EQ(module->GetPosWindow(cocos2d::Vec2(-1000, -1000)), nullptr);
    const DrawInfo placed = wnd->m_mapDrawInfos["pic"];
    wnd->m_mapDrawInfos["pic"].x = 0;
    wnd->m_mapDrawInfos["pic"].y = 0;
    EXPECT_EQ(module->GetPosWindow(wnd->m_pDrawGraph->displayObject()->convertToWorldSpace(
                  cocos2d::Vec2(15, wnd->m_pDrawGraph->displayObject()->getContentSize().height - 15))),
              nullptr);
    wnd->m_mapDrawInfos["pic"] = placed;
    wnd->setTouchable(true);
    s.engine.m_fCursorX = centre.x;
    s.engine.m_fCursorY = 300 - centre.y;

    zrtest::LogCapture log;
    host.released = true;
    wnd->Update(0.016f);
    EXPECT_FALSE(log.contains("@pic")) << "released over another window";
    host.released = false;
    module->m_hoverWindow = wnd;
    wnd->Update(0.016f);
    EXPECT_FALSE(log.contains("@pic")) << "hovered, nothing released";
    host.released = true;
    wnd->Update(0.016f);
    EXPECT_TRUE(log.contains("URLReturn"));
    EXPECT_TRUE(log.contains("@pic"));
    module->m_hoverWindow = nullptr;
    SetMainScreenHost(nullptr);
    s.engine.m_pProtocol = nullptr;
}

// A link clicked in a dialog plays the click sound once before its command runs.
TEST_F(ScriptDlgBackground, ALinkClickPlaysTheClickSoundOnce) {
    const std::string clip = res.dir.path() + "/105.wav";
    ASSERT_TRUE(zrtest::WriteToneWav(clip, 25));
    ASSERT_NE(ValueSystem::GetInstance(), nullptr);
    ValueSystem::GetInstance()->SetBool(ZRSound::kOptionSound, true);
    ZRSound& sound = res.res.m_sound;
    sound.SetSoundFile("105", clip);
    ScriptDlgParam p;
    p.nDlgId = 52;
    p.strKind = "Normal";
    p.strName = "Normal";
    p.nAlignType = 4;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    // Audio ids are handed out one per play: the next one shows how often the sound ran.
    const int32_t before = sound.PlayFile(clip, 1);
    ASSERT_NE(before, ZRSound::kInvalidAudioId);
    wnd->onUrlClick("@link");
    EXPECT_EQ(sound.PlayFile(clip, 1), before + 2);
    cocos2d::AudioEngine::end();
}

}  // namespace
