// The treasure box window's drawing in real pixels: the box body of the box
// type's effect while it opens, then the open animation, a prize icon at the
// place the window's script gives and the highlight on the current cell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/CCConfiguration.h"
#include "engine/CCDrawNode.h"
#include "fairygui/GGraph.h"
#include "logic/ItemHost.h"
#include "logic/ZRBox.h"
#include "messages/ItemTemplate.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/archive/RDManager.h"
#include "settings/ValueSystem.h"
#include "testing/MainThreadPump.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"
#include "world/ZREffect.h"
#include "logic/BoxHostFake.h"
#include "logic/ItemHostFake.h"

namespace {

const cocos2d::Color4B kBoxBodyColour(230, 200, 30, 255);
const cocos2d::Color4B kBoxIconColour(220, 40, 40, 255);
const cocos2d::Color4B kBoxSelectColour(40, 80, 230, 255);
const cocos2d::Color4B kBoxOpenColour(40, 210, 60, 255);

struct BoxDrawHost : BoxHostFake {
    uint32_t now = 1000;
    std::vector<std::string> calls;
    void SetRareBoxVisible(bool visible) override { calls.push_back(visible ? "rare 1" : "rare 0"); }
    void PlayEffect(const std::string& name) override { calls.push_back("sound " + name); }
    uint32_t Now() override { return now; }
};

// The window's script: for cell i it answers with (20 + 60 i, 30).
struct BoxDrawScript : ItemHostFake {
    ValueSystem* values = nullptr;
    int32_t updates = 0;
    void TriggerUpdateCxxWindow(const std::string& window) override {
        if (window != "宝箱" || values == nullptr) return;
        ++updates;
        const int32_t i = values->GetInt("TEMP-下标");
        values->SetInt("TEMP-坐标-x", 20 + 60 * i, 0);
        values->SetInt("TEMP-坐标-y", 30, 0);
    }
};

struct BoxDrawHeadless {
    BoxDrawHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(1); }
    ~BoxDrawHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(0); }
};

// "prguse3": 515-517 green 12 x 12 (open), 600-601 blue 10 x 30 (select);
// "items2": image 3 red 16 x 20 (icon 20003); "fx": the box body, yellow 20 x 24.
struct BoxDrawRoot {
    restest::Fixture f;
    ZREffect effects;
    BoxDrawHost host;
    BoxDrawScript script;
    fairygui::GGraph* background = fairygui::GGraph::create();
    fairygui::GGraph* items = fairygui::GGraph::create();

    BoxDrawRoot() {
        const std::string pak = f.dir.path() + "/res/Pak/";
        std::filesystem::create_directories(pak + "data");
        std::vector<imglib::Entry> ui(602, imglib::SolidRgbEntry(1, 1, 0, 0, 0, 0, 0));
        for (int i = 515; i < 518; ++i) ui[size_t(i)] = imglib::SolidRgbEntry(12, 12, 0, 0, 40, 210, 60);
        for (int i = 600; i < 602; ++i) ui[size_t(i)] = imglib::SolidRgbEntry(10, 30, 0, 0, 40, 80, 230);
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/prguse3.wzl", imglib::BuildWzl(ui)));
        std::vector<imglib::Entry> icons(4, imglib::SolidRgbEntry(16, 20, 0, 0, 220, 40, 40));
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/items2.wzl", imglib::BuildWzl(icons)));
        std::vector<imglib::Entry> body(3, imglib::SolidRgbEntry(20, 24, 0, 0, 230, 200, 30));
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/fx.wzl", imglib::BuildWzl(body)));
        f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
        f.res.SetupPaks();
        f.res.appDidFinishLaunch();
        // Box type 1: effect 7001 with a body stage only (three frames of 100 ms).
        const std::string xml = std::string("<Effects><Effect id=\"7001\"><Config type=\"") + EffectStageName(7) +
                                "\" pkg=\"fx\" start=\"0\" frame=\"3\" ftime=\"100\"/></Effect></Effects>";
        EXPECT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
        ZRBox::SetDrawServices(&f.res, &effects);
        AnimSlot::SetServices(&f.res, nullptr);
        SetBoxHost(&host);
        script.values = &f.io.m_valueSystem;
        SetItemHost(&script);
        for (fairygui::GGraph* g : {background, items}) {
            g->retain();
            g->setSize(100, 100);
        }
        ItemTemplateStore store;
        tagItemTemplate box;
        box.m_nId = 51;
        box.m_strName = "宝箱";
        box.m_wType = 5;
        box.m_vecAttrs = {tagItemAttr{3584, 1, 0}};
        store.Records() = {box};
        store.Rebuild();
        ItemTemplates() = std::move(store);
        // The images load on first use: ask until they have textures (bounded only against a hang).
        const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (std::chrono::steady_clock::now() < until) {
            bool all = true;
            for (ZRImage* image : {f.res.GetImagePkg("prguse3", 0)->GetImage(515), f.res.GetImagePkg("prguse3", 0)->GetImage(600),
                                   f.res.GetImagePkg("fx", 0)->GetImage(1), f.res.GetImagePkg("fx", 0)->GetImage(2),
                                   f.res.GetImageById(20003, 0, 0)})
                all = all && image != nullptr && image->m_texture != nullptr;
            if (all) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BoxDrawRoot() {
        for (fairygui::GGraph* g : {background, items}) {
            g->getShape()->removeAllChildren();
            g->release();
        }
        ItemTemplates().Clear();
        SetItemHost(nullptr);
        SetBoxHost(nullptr);
        AnimSlot::SetServices(nullptr, nullptr);
        ZRBox::SetDrawServices(nullptr, nullptr);
        RDCloseAll();
    }
};

// The graph's draw node with its content coordinates on the viewport's (the
// toolkit anchors the node at the graph's top-left corner; the drawing
// positions are content coordinates, y upwards from the graph's bottom edge).
zrtest::PixelImage BoxPicture(zrtest::OffscreenGL& gl, fairygui::GGraph* graph) {
    cocos2d::DrawNode* shape = graph->getShape();
    const cocos2d::Vec2 saved = shape->getPosition();
    const cocos2d::Size size = shape->getContentSize();
    const cocos2d::Vec2 anchor = shape->getAnchorPoint();
    shape->setPosition(cocos2d::Vec2(anchor.x * size.width, anchor.y * size.height));
    zrtest::PixelImage picture = gl.renderNode(shape);
    shape->setPosition(saved);
    return picture;
}

std::tuple<int, int, int, int> BoxOf(const zrtest::PixelImage& picture, const cocos2d::Color4B& colour) {
    const zrtest::PixelImage::Box b = picture.boundingBoxOf(colour, 2);
    return {b.x, b.y, b.width, b.height};
}

TEST(BoxDraw, TheOpeningBoxThenThePrizesAndTheHighlightInPixels) {
    BoxDrawHeadless keep;
    zrtest::OffscreenGL gl{128, 128};
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    BoxDrawRoot t;
    ZRBox box;
    box.ConfigureAnimations();
    box.ChooseBox(CGameItem(51));
    box.m_nState = ZRBox::kOpening;
    box.m_nOpenTime = 1000;
    // 150 ms into the opening: the body's second frame, the box still shut.
    t.host.now = 1150;
    box.UpdateBox(t.background, t.items, 110, 80, 100);
    EXPECT_EQ(box.m_nState, ZRBox::kOpening);
    EXPECT_EQ(t.host.calls, std::vector<std::string>{"rare 0"});
    // Body at (100/2 - 20/2, 24/2 + 100) = (40, 112), 20 x 24 hanging down.
    EXPECT_EQ(BoxOf(BoxPicture(gl, t.background), kBoxBodyColour), std::make_tuple(40, 88, 20, 24));
    EXPECT_EQ(t.items->getShape()->getChildrenCount(), 0);

    // 300 ms: the effect has run; the box is open and shows the rare items.
    t.host.now = 1300;
    box.UpdateBox(t.background, t.items, 110, 80, 100);
    EXPECT_EQ(box.m_nState, ZRBox::kOpened);
    EXPECT_EQ(t.host.calls, (std::vector<std::string>{"rare 0", "rare 0", "rare 1"}));

    // Opened, cell 0 holds icon 20003 and cell 1 none, the highlight on cell 1.
    uint8_t cells[ZRBox::kCellsSize] = {};
    const int32_t icon = 20003, noIcon = -1;
    std::memcpy(cells + 41, &icon, 4);
    std::memcpy(cells + ZRBox::kCellSize + 41, &noIcon, 4);
    box.OnOpened(cells, 0);
    box.m_nCurIndex = 1;
    t.host.now = 1400;
    t.script.updates = 0;
    box.UpdateBox(t.background, t.items, 110, 80, 100, 2);
    EXPECT_EQ(t.script.updates, 2) << "the script places each drawn cell";
    EXPECT_EQ(t.background->getShape()->getChildrenCount(), 0) << "no box once it is open";
    const zrtest::PixelImage picture = BoxPicture(gl, t.items);
    // Icon of cell 0 at (20 - 8, 10 + 100 - 30) = (12, 80).
    EXPECT_EQ(BoxOf(picture, kBoxIconColour), std::make_tuple(12, 60, 16, 20));
    // Highlight of cell 1 centred on (80, 100 - 30): top-left (75, 85).
    EXPECT_EQ(BoxOf(picture, kBoxSelectColour), std::make_tuple(75, 55, 10, 30));
    // Open animation centred on (110, 100 - 80): top-left (104, 26).
    EXPECT_EQ(BoxOf(picture, kBoxOpenColour), std::make_tuple(104, 14, 12, 12));

    // A script asking for more than nine cells draws the nine received ones.
    t.script.updates = 0;
    box.UpdateBox(t.background, t.items, 110, 80, 100, 1000);
    EXPECT_EQ(t.script.updates, 9);
    // Without a graph nothing at all happens.
    box.UpdateBox(nullptr, t.items, 110, 80, 100);
    EXPECT_EQ(t.script.updates, 9);
}

TEST(BoxDraw, ABoxTypeWithoutAnEffectOpensAtTheNextFrame) {
    BoxDrawRoot t;
    ItemTemplates().Records()[0].m_vecAttrs = {tagItemAttr{3584, 2, 0}};  // effect 7002 is not defined
    ItemTemplates().Rebuild();
    ZRBox box;
    box.ConfigureAnimations();
    box.ChooseBox(CGameItem(51));
    box.m_nState = ZRBox::kChosen;
    box.UpdateBoxBGSprite(t.background);
    EXPECT_EQ(box.m_nState, ZRBox::kChosen) << "a chosen box waits for its key";
    box.m_nState = ZRBox::kOpening;
    box.m_nOpenTime = 1000;
    box.UpdateBoxBGSprite(t.background);
    EXPECT_EQ(box.m_nState, ZRBox::kOpened);
    EXPECT_EQ(t.background->getShape()->getChildrenCount(), 0);
    // Other states draw nothing and change nothing.
    t.host.calls.clear();
    box.UpdateBoxBGSprite(t.background);
    EXPECT_TRUE(t.host.calls.empty());
}

}  // namespace
