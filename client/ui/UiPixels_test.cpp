// Real pixels of the UI layer's drawing: an item slot shown grey with its
// frame effect, and a touch button's hover picture after the pointer moved
// onto it. Pictures come from image libraries written by our writer; the
// frames are drawn offscreen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCGLView.h"
#include "engine/CCFont.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/ZRShader.h"
#include "testing/MainThreadPump.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "tools/imglib/ImgLibWriter.h"
#include "ui/UIItemComp.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRUIButton.h"

using cocos2d::Color4B;

namespace {

constexpr int kView = 128;

// Font atlases and the texture size found while the GL context lives go with
// it; the tests after these run without a view.
struct KeepHeadless {
    KeepHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(1); }
    ~KeepHeadless() {
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
    }
};

class UiPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no GL context";
        CreateHighlightPrograms();
        previous = g_pEngine;
        engine.m_pRes = &res.res;
        engine.m_pSettings = &res.settings;
        g_pEngine = &engine;
    }
    void TearDown() override {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (gl.ready()) g_pEngine = previous;
    }
    // A library below the resource root's image folder, one solid picture per colour.
    void WriteLibrary(const std::string& name, const std::vector<Color4B>& colours, int w, int h) {
        std::vector<imglib::Entry> entries;
        for (const Color4B& c : colours) entries.push_back(imglib::SolidRgbEntry(w, h, 0, 0, c.r, c.g, c.b));
        const std::string path = res.dir.path() + "/res/Pak/data/" + name + ".wzl";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl(entries)));
    }
    void UsePaks() {
        res.dir.write("res/Pak/pak.txt", "");
        res.res.SetupPaks();
    }
    // Asks for the picture until its texture exists (the library reads it on
    // first use); bounded only against a hang.
    bool ReadyImage(const std::string& lib, int32_t index) {
        const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (std::chrono::steady_clock::now() < until) {
            ZRImagePkg* pkg = res.res.GetImagePkg(lib, 1);
            ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
            if (image != nullptr && image->m_texture != nullptr) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    KeepHeadless keepHeadless;  // first: runs after the view closed
    zrtest::OffscreenGL gl{kView, kView};
    restest::Fixture res;
    ZREngine engine;
    ZREngine* previous = nullptr;
    zrtest::TestUiHost host;
};

// Pixels within 3 of one grey level above 20, and pixels near a colour.
size_t GreyCount(const zrtest::PixelImage& p) {
    size_t n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color4B c = p.colourAt(x, y);
            if (c.r > 20 && std::abs(c.r - c.g) <= 3 && std::abs(c.g - c.b) <= 3) ++n;
        }
    return n;
}

TEST_F(UiPixels, AGreySlotDrawsItsFrameEffectGreyWhereAColouredSlotDrawsItInColour) {
    const Color4B red(200, 40, 40, 255);
    WriteLibrary("frames", {Color4B(0, 0, 255, 255), red}, 24, 24);
    UsePaks();
    // Effect 7: frame 1 of "frames", no offsets.
    UiHost::EffectFrames effect;
    effect.imageLib = "frames";
    effect.firstFrame = 1;
    host.effects[7] = effect;
    ASSERT_TRUE(ReadyImage("frames", 1));
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "灵戒";
    table.Records()[0].m_wType = 22;
    table.Rebuild();
    CGameItem ring;
    ring.m_nTemplateIndex = 1;
    ring.m_data.m_nCount = 1;
    ring.m_data.m_vecAttr.push_back({4872, 7, 0});  // the frame effect 7

    for (bool grey : {false, true}) {
        fairygui::GComponent* component = fairygui::GComponent::create();
        component->setSize(60, 60);
        fairygui::GGraph* drawNode = fairygui::GGraph::create();
        drawNode->name = "DrawNode";
        drawNode->setSize(60, 60);
        component->addChild(drawNode);
        UIItemComp* slot = UIItemComp::create(component, 0);
        ASSERT_NE(slot, nullptr);
        slot->m_bGrey = grey;
        UIItemComp::SetItem(slot, &ring, -1);
        slot->RefreshView();
        ASSERT_EQ(drawNode->getShape()->getChildrenCount(), 1u) << "the frame effect's sprite";
        // The slot's upper left corner at the frame's: toolkit objects hang
        // down from their position.
        cocos2d::Node* holder = cocos2d::Node::create();
        holder->setPosition(0, kView);
        holder->addChild(component->displayObject());
        const zrtest::PixelImage picture = gl.renderNode(holder);
        const zrtest::PixelImage::Box box = picture.boundingBoxOf(red, 4);
        if (grey) {
            EXPECT_TRUE(box.empty()) << "a grey slot draws no colour";
            EXPECT_GE(GreyCount(picture), 24u * 24u - 50u);
        } else {
            // 24 x 24, centred on the middle of the 60 x 60 slot: (30, 30) from its corner.
            EXPECT_EQ(box.width, 24);
            EXPECT_EQ(box.height, 24);
            // Its middle at (30, 30) from the slot's corner (rows counted upwards here).
            EXPECT_EQ(box.x, 18);
            EXPECT_EQ(box.y, kView - 42);
            EXPECT_EQ(GreyCount(picture), 0u);
        }
    }
    ItemTemplates().Clear();
}

TEST_F(UiPixels, APointerMovedOntoATouchButtonShowsItsHoverPicture) {
    const Color4B normal(40, 160, 40, 255), over(230, 200, 30, 255), down(30, 30, 200, 255);
    WriteLibrary("buttons", {normal, over, down}, 32, 20);
    UsePaks();
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->setContentSize(cocos2d::Size(kView, kView));
    ZRUIButtonDesc desc;
    desc.imageLib = "buttons";
    desc.imageIndex = {0, 1, 2};
    desc.x = 40;
    desc.y = 50;
    desc.parentNode = parent;
    ZRUIButton button;
    button.Setup(desc);
    // The pointer away from it: the normal picture.
    zrtest::SdlInput input(gl.view());
    input.move(2, 2);
    input.warp(2, 2);
    engine.UpdateCursor();
    EXPECT_FALSE(button.Update(1000));
    zrtest::PixelImage picture = gl.renderNode(parent);
    const zrtest::PixelImage::Box at = picture.boundingBoxOf(normal, 4);
    ASSERT_FALSE(at.empty()) << "the normal picture";
    EXPECT_EQ(at.width, 32);
    EXPECT_EQ(at.height, 20);
    EXPECT_TRUE(picture.boundingBoxOf(over, 4).empty());

    // Onto its middle (window rows count from the top).
    const int x = at.x + at.width / 2, y = kView - 1 - (at.y + at.height / 2);
    input.move(x, y);
    input.warp(x, y);
    engine.UpdateCursor();
    EXPECT_TRUE(button.Update(1016));
    EXPECT_EQ(button.m_nState, 1);
    picture = gl.renderNode(parent);
    const zrtest::PixelImage::Box hover = picture.boundingBoxOf(over, 4);
    ASSERT_FALSE(hover.empty()) << "the hover picture";
    EXPECT_EQ(hover.x, at.x);
    EXPECT_EQ(hover.y, at.y);
    EXPECT_TRUE(picture.boundingBoxOf(normal, 4).empty());
    button.Destroy();
}

}  // namespace
