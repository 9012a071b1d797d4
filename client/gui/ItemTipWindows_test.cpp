// The two tip windows from the demo packages on the offscreen renderer: panel
// layout, placement beside the pointer, divider widths, stars and the inline
// image entries drawn over a text.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/CCSprite.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/UIConfig.h"
#include "fairygui/Window.h"
#include "gui/ItemTipWindows.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRItem.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "tools/imglib/ImgLibWriter.h"
#include "ui/DialogStageSupport.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

namespace {

// Each test gets a running dialog stage with the game screen loaded, the engine pointed at the
// fixture's own resources and settings, and an item tip window that is already initialised and
// still hidden. The text tip window is left for the test that needs it. A test places the pointer,
// shows one to three records, then reads the result twice: as toolkit geometry and as rendered
// pixels. The two package names in UIConfig and the two engine pointers are shared state, so SetUp
// sets them before any window is made and TearDown puts them back or clears them.
class ItemTipWindowStage : public ::testing::Test {
protected:
    // A skip or a failed assertion here means the test body does not run, but TearDown still does.
    // This is why TearDown has to cope with a null screen and an empty wnd.
    void SetUp() override {
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        // The engine only borrows these two addresses. They point into this fixture, so TearDown
        // must null them before the members are destroyed.
        s.engine.m_pRes = &res.res;
        s.engine.m_pSettings = &res.settings;
        // The pixel checks compare the panel background with one fixed colour, so the background
        // must be fully opaque and not blend with the scene behind it.
        res.settings.m_clientSetup.HintWindowbackgroundAlpha = 1.0f;
        savedItemWin = fairygui::UIConfig::ItemInfoWin;
        savedOtherWin = fairygui::UIConfig::OtherInfoWin;
        // The names have to be in place before InitWnd, which looks the package object up by the
        // configured name and returns false when it finds none.
        fairygui::UIConfig::ItemInfoWin = "ui://游戏主界面-电脑端/道具提示";
        fairygui::UIConfig::OtherInfoWin = "ui://主页面公共组件-电脑端/通用框2";
        wnd = std::make_unique<ItemDrawWnd>();
        ASSERT_TRUE(wnd->InitWnd());
    }
    void TearDown() override {
        // The windows go first, while the stage and its root still exist; s.Stop() comes last for
        // the same reason.
        wnd.reset();
        other.reset();
        // After a skipped SetUp the saved names were never taken, so there is nothing to write
        // back.
        if (s.ready()) {
            fairygui::UIConfig::ItemInfoWin = savedItemWin;
            fairygui::UIConfig::OtherInfoWin = savedOtherWin;
        }
        // The screen is released by hand because the fixture holds it as a plain pointer; it is
        // null when SetUp ended before loading it.
        if (screen != nullptr) screen->release();
        s.engine.m_pRes = nullptr;
        s.engine.m_pSettings = nullptr;
        s.Stop();
    }
    // The pointer at a point of the root (top-down).
    void PointAt(float x, float y) {
        fairygui::GRoot* root = fairygui::GRoot::getInstance();
        // Show has no position argument and places the window by the pointer, so a test that
        // checks placement must call this first. The root point is converted because the input
        // processor is given global coordinates.
        root->getInputProcessor()->setInput(nullptr, root->localToGlobal(cocos2d::Vec2(x, y)), -1);
    }
    // A one-image library of the colour, loaded and ready.
    bool Library(const std::string& lib, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        return Library(lib, w, h, {{r, g, b}});
    }
    // One image per colour, all loaded and ready.
    bool Library(const std::string& lib, int w, int h, const std::vector<std::array<uint8_t, 3>>& colours) {
        const std::string path = res.dir.path() + "/res/Pak/data/" + lib + ".wzl";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<imglib::Entry> images;
        // Image i gets colour i, so a test can tell from a pixel or a texture which index was
        // drawn.
        for (const auto& c : colours) images.push_back(imglib::SolidRgbEntry(w, h, 0, 0, c[0], c[1], c[2]));
        if (!imglib::WriteFiles(path, imglib::BuildWzl(images))) return false;
        res.dir.write("res/Pak/pak.txt", "");
        res.res.SetupPaks();
        // The images may not be ready at the first request, so the package and its textures are
        // polled, with a millisecond's pause between rounds. The time limit turns a load that
        // never finishes into a false return instead of a hang.
        const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (std::chrono::steady_clock::now() < until) {
            ZRImagePkg* pkg = res.res.GetImagePkg(lib, 1);
            bool ready = pkg != nullptr;
            // The loop stops at the first image without a texture, so ready stays true only when
            // each colour's image has one.
            for (size_t i = 0; ready && i < colours.size(); ++i) {
                ZRImage* image = pkg->GetImage(static_cast<int32_t>(i));
                ready = image != nullptr && image->m_texture != nullptr;
            }
            if (ready) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The colour at a point (top-down) of an object.
    cocos2d::Color4B ColourAt(const zrtest::PixelImage& picture, fairygui::GObject* o, float x, float y) {
        // Display nodes measure y upwards from the bottom while callers count down from the top,
        // hence the subtraction: in an object 100 high, y 3 becomes 97. A point outside the object
        // is allowed; the tests use x -4 to look just left of a panel.
        const cocos2d::Vec2 p = o->displayObject()->convertToWorldSpace(cocos2d::Vec2(x, o->getHeight() - y));
        return picture.colourAt(int(p.x), int(p.y));
    }
    static ItemTipData Tip(const std::string& name, const std::string& left) {
        ItemTipData tip;
        tip.m_nIconTemplateId = 1;
        tip.m_strName = name;
        tip.m_strLeft = left;
        return tip;
    }

    // Members are destroyed in reverse order, so the resources outlive the stage whose engine used
    // them, and the windows go before both.
    restest::Fixture res;
    zrtest::DialogStage s{"item-tip-windows"};
    fairygui::GComponent* screen = nullptr;
    std::unique_ptr<ItemDrawWnd> wnd;
    std::unique_ptr<ItemDrawWndOther> other;
    std::string savedItemWin, savedOtherWin;
};

// Escape on a window with a shown tip window's id hides the tips through the
// item service, which then no longer counts them as shown; a dead root is
// logged once.
TEST_F(ItemTipWindowStage, EscapeOnAShownTipWindowHidesTheTipsThroughTheItemService) {
    // Constructing the service also makes it the current instance, as the next line checks. It
    // must exist before CreateItemTipWindows, which hands the new windows to it.
    ZRItem items;
    ASSERT_EQ(ZRItem::GetInstance(), &items);
    // This pair is separate from the fixture's wnd. It is released at the end of the test, while
    // the local service is still alive.
    CreateItemTipWindows();
    ASSERT_NE(GetItemDrawWnd(), nullptr);
    ASSERT_NE(GetItemDrawWnd()->Window(), nullptr);
    GetItemDrawWnd()->Show(Tip("木剑", "攻击"), nullptr, nullptr);
    // The record was shown on the window directly and not through the service, so the service's
    // flag is set by hand to match.
    items.m_bTipsShown = true;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    fairygui::Window* top = fairygui::Window::create();
    // A tip window is recognised by its id and not by its address, so an unrelated window that
    // carries the same id stands in for it here.
    top->id = GetItemDrawWnd()->Window()->id;
    root->addChild(top);
    EXPECT_TRUE(IsShownItemTipWindow(top));
    EXPECT_TRUE(CloseTopWindowOnEscape(root));
    EXPECT_FALSE(items.IsTipsShown()) << "the service knows its tips are gone";
    EXPECT_FALSE(GetItemDrawWnd()->IsVisible());
    EXPECT_EQ(top->getParent(), nullptr);
    // A hidden tip window's id is no longer a tip window's.
    EXPECT_FALSE(IsShownItemTipWindow(top));
    {
        zrtest::LogCapture log;
        EXPECT_FALSE(CloseTopWindowOnEscape(nullptr));
        EXPECT_EQ(log.count("GUI-GComponet: 空指针！"), 1u);
    }
    ReleaseItemTipWindows();
}

// InitWnd already attaches the window to the root, hidden, and Show only has to reveal it. Being
// untouchable, it lets the pointer reach what lies beneath. The toolkit draws children with a
// higher sorting order later, so 100002 puts it above siblings with a lower one.
TEST_F(ItemTipWindowStage, TheWindowIsNamedUntouchableAndAboveOtherWindows) {
    fairygui::GComponent* window = wnd->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name, "_itemDrawWin");
    EXPECT_FALSE(window->isTouchable());
    EXPECT_EQ(window->getSortingOrder(), 100002);
    EXPECT_EQ(window->getParent(), fairygui::GRoot::getInstance());
    EXPECT_FALSE(wnd->IsVisible());
    // Created once: a second call keeps the window.
    EXPECT_TRUE(wnd->InitWnd());
    EXPECT_EQ(wnd->Window(), window);
}

// Two ways to have no object are covered: no name at all, and a well-formed name whose object the
// package does not contain. Between them, Show and IsVisible run on a window that was never built
// and must cope with the null component.
TEST_F(ItemTipWindowStage, WithoutAConfiguredPackageObjectNoWindowIsMadeAndShowsDoNothing) {
    fairygui::UIConfig::ItemInfoWin.clear();
    ItemDrawWnd none;
    EXPECT_FALSE(none.InitWnd());
    none.Show(Tip("a", "b"), nullptr, nullptr);
    EXPECT_FALSE(none.IsVisible());
    fairygui::UIConfig::ItemInfoWin = "ui://游戏主界面-电脑端/通用框不存在";
    EXPECT_FALSE(none.InitWnd());
}

TEST_F(ItemTipWindowStage, ThreePanelsSideBySideTakeTheWidthOfTheirContent) {
    PointAt(20, 20);
    const ItemTipData a = Tip("木剑", "DividerLine<br/>攻击 1-2"), b = Tip("铁剑", "防御 3"),
                      c = Tip("银剑", "魔法 4-5<br/>道术 6");
    wnd->Show(a, &b, &c);
    ASSERT_TRUE(wnd->IsVisible());
    fairygui::GComponent* p0 = wnd->Panel(0).Component();
    fairygui::GComponent* p1 = wnd->Panel(1).Component();
    fairygui::GComponent* p2 = wnd->Panel(2).Component();
    ASSERT_TRUE(p0 && p1 && p2);
    EXPECT_TRUE(p0->isVisible() && p1->isVisible() && p2->isVisible());
    // Side by side: each panel starts at the previous one's right edge.
    EXPECT_FLOAT_EQ(p1->getX(), p0->getX() + p0->getWidth());
    EXPECT_FLOAT_EQ(p2->getX(), p1->getX() + p1->getWidth());
    // The window's width is the plain sum of the panel widths: panels touch, with no gap between
    // them.
    EXPECT_FLOAT_EQ(wnd->m_fWidth, p0->getWidth() + p1->getWidth() + p2->getWidth());
    // Each panel is its content plus 10 on the right and below.
    auto* left0 = dynamic_cast<fairygui::GTextField*>(p0->getChild("Attributes_Left"));
    auto* name0 = dynamic_cast<fairygui::GTextField*>(p0->getChild("Name"));
    ASSERT_TRUE(left0 && name0);
    // The name is only a lower bound, since another text may reach further right. The half pixel
    // allows for rounding.
    EXPECT_GE(p0->getWidth(), name0->getX() + name0->getWidth() + 10 - 0.5f);
    EXPECT_LT(p0->getWidth(), 200);  // narrower than the package's panel
    EXPECT_FLOAT_EQ(p0->getHeight(), std::round(left0->getY() + left0->getHeight()) + 10);
    EXPECT_FALSE(wnd->m_bFlipX);
    // The window opens 10 to the right of the pointer and 20 below it, so a pointer at (20, 20)
    // gives (30, 40).
    EXPECT_EQ(wnd->Window()->getX(), 30);
    EXPECT_EQ(wnd->Window()->getY(), 40);

    // Real pixels: the first panel's background from the window's left edge,
    // nothing left of it.
    const zrtest::PixelImage picture = s.gl.renderNode(s.stage);
    const cocos2d::Color4B bg(90, 90, 120, 255);
    // The first sample lies 3 pixels inside the panel's left and bottom edges, the second 4 pixels
    // outside the left edge. Together they pin the drawn edge to within a few pixels.
    EXPECT_TRUE(zrtest::PixelImage::near(ColourAt(picture, p0, 3, p0->getHeight() - 3), bg, 6));
    EXPECT_FALSE(zrtest::PixelImage::near(ColourAt(picture, p0, -4, p0->getHeight() - 3), bg, 6));

    // Shown again with one record: the other panels are hidden.
    wnd->Show(a, nullptr, nullptr);
    EXPECT_FALSE(p1->isVisible());
    EXPECT_FALSE(p2->isVisible());
    // The total starts afresh with each Show, so the widths of the panels now hidden must not
    // linger in it.
    EXPECT_FLOAT_EQ(wnd->m_fWidth, p0->getWidth());
}

TEST_F(ItemTipWindowStage, NearTheRightAndBottomEdgesTheWindowOpensLeftOfAndAboveThePointer) {
    const ItemTipData a = Tip("木剑", "攻击 1-2<br/>防御 3<br/>魔法 4<br/>道术 5<br/>准确 6<br/>敏捷 7");
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    PointAt(root->getWidth() - 20, 20);
    wnd->Show(a, nullptr, nullptr);
    // The size is kept for the later checks: the same record is shown again at another pointer
    // position and lays out to the same size.
    const float w = wnd->m_fWidth, h = wnd->m_fHeight;
    ASSERT_GT(w, 0);
    // There must be room for the window on the pointer's left, or the clamp to zero would hide the
    // flipped position.
    ASSERT_LT(w + 10, root->getWidth() - 20);
    EXPECT_TRUE(wnd->m_bFlipX);
    EXPECT_FALSE(wnd->m_bFlipY);
    // Flipped, the 10 pixel gap is kept on the other side. With a root 1000 wide and a window 150
    // wide, the pointer is at 980 and x is 980 - 150 - 10 = 820.
    EXPECT_EQ(wnd->Window()->getX(), std::round(root->getWidth() - 20 - w - 10));
    EXPECT_EQ(wnd->Window()->getY(), 40);
    // The window's right edge stays left of the pointer in real pixels.
    const zrtest::PixelImage picture = s.gl.renderNode(s.stage);
    fairygui::GComponent* p0 = wnd->Panel(0).Component();
    const cocos2d::Color4B bg(90, 90, 120, 255);
    EXPECT_TRUE(zrtest::PixelImage::near(ColourAt(picture, p0, p0->getWidth() - 3, 5), bg, 6));

    PointAt(root->getWidth() - 20, root->getHeight() - 5);
    wnd->Show(a, nullptr, nullptr);
    EXPECT_TRUE(wnd->m_bFlipY);
    // The vertical flip keeps the gap of 20 above the pointer. With a root 700 high and a window
    // 150 high this is 695 - 150 - 20 = 525; a window too tall for the space stops at 0.
    EXPECT_EQ(wnd->Window()->getY(), std::max(0.0f, std::round(root->getHeight() - 5 - h - 20)));
    // Never above or left of the root.
    PointAt(5, 5);
    ItemTipData wide = a, second = a, third = a;
    wnd->Show(wide, &second, &third);
    EXPECT_GE(wnd->Window()->getX(), 0);
    EXPECT_GE(wnd->Window()->getY(), 0);
}

TEST_F(ItemTipWindowStage, TheDividerStretchesToTheFreeWidthBeforeARightColumn) {
    PointAt(10, 10);
    struct Case {
        const char* right;
        bool limitIsBeforeRight;
    } cases[] = {{"", false}, {"火 10", true}};
    // Both cases use the same left text, so only the presence of a right column changes the limit.
    // The same window is reused, which also shows that a divider width from the first pass does
    // not carry over.
    for (const Case& c : cases) {
        ItemTipData tip = Tip("木剑", "DividerLine<br/>攻击 1-2");
        tip.m_strRight = c.right;
        wnd->Show(tip, nullptr, nullptr);
        fairygui::GComponent* p0 = wnd->Panel(0).Component();
        auto* left = dynamic_cast<fairygui::GTextField*>(p0->getChild("Attributes_Left"));
        auto* right = dynamic_cast<fairygui::GTextField*>(p0->getChild("Attributes_Right"));
        ASSERT_TRUE(left && right);
        const std::string& text = left->getText();
        // A width of 1 must not remain in the laid-out text. The closing quote in the search keeps
        // it from matching a real width such as 136.
        EXPECT_EQ(text.find("width='1'"), std::string::npos) << c.right;
        // Without a right column the divider may run to the panel's edge; with one, the limit is 8
        // past that column's x.
        const float limit = c.limitIsBeforeRight ? right->getX() - 2 + 10 : p0->getWidth();
        // The 4 is the text's two gutters of 2 pixels. With the left column at x 10, a panel 150
        // wide gives 150 - 10 - 4 = 136, and a right column at x 100 gives 108 - 10 - 4 = 94.
        const std::string expected = "width='" + std::to_string(int(std::round(limit - left->getX() - 4))) + "'";
        EXPECT_NE(text.find("<img src='Image/Tips/Divider.png'  " + expected + "/>"), std::string::npos)
            << c.right << ": " << text;
        // The divider's box in the laid-out text: inside the text's 2-pixel
        // gutters, from the column's left edge to the limit.
        auto* rich = dynamic_cast<fairygui::GRichTextField*>(left);
        ASSERT_NE(rich, nullptr);
        fairygui::GObject* divider = nullptr;
        // The divider is the only image in this text, so the one embedded object whose UI is a
        // loader must be it.
        for (fairygui::HtmlObject* o : rich->GetRichText()->getObjects())
            if (o->getUI() != nullptr && dynamic_cast<fairygui::GLoader*>(o->getUI()) != nullptr) divider = o->getUI();
        ASSERT_NE(divider, nullptr) << c.right;
        // Both ends are measured in world space relative to the panel's origin, so the window's
        // own position cancels out.
        const cocos2d::Vec2 panelOrigin = p0->displayObject()->convertToWorldSpace(cocos2d::Vec2(0, 0));
        const cocos2d::Vec2 from = divider->displayObject()->convertToWorldSpace(cocos2d::Vec2(0, 0));
        const cocos2d::Vec2 to =
            divider->displayObject()->convertToWorldSpace(cocos2d::Vec2(divider->getWidth(), 0));
        EXPECT_NEAR(from.x - panelOrigin.x, left->getX() + 2, 1.0f) << c.right;
        EXPECT_NEAR(to.x - panelOrigin.x, limit - 2, 1.0f) << c.right;
        if (!c.limitIsBeforeRight) EXPECT_NEAR(to.x - panelOrigin.x, p0->getWidth() - 2, 1.0f);
    }
}

TEST_F(ItemTipWindowStage, AnInlineImageEntryIsDrawnAtItsPenPosition) {
    ASSERT_TRUE(Library("tipimg", 12, 10, 200, 30, 30));
    PointAt(10, 10);
    ItemTipData tip = Tip("木剑", "攻击 1-2");
    tip.m_strExtra = "<img:0:tipimg:0:0>";
    wnd->Show(tip, nullptr, nullptr);
    ItemTipPanel& panel = wnd->Panel(0);
    ASSERT_EQ(panel.Entries().size(), 1u);
    fairygui::GComponent* p0 = panel.Component();
    fairygui::GObject* exp = p0->getChild("Exp");
    // The entry's position is in the panel's coordinates, which is why the pixel checks below can
    // pass it to ColourAt with the panel.
    const TipImageEntry& entry = panel.Entries().begin()->second;
    // After the two margin columns, 3 below the line's top.
    EXPECT_EQ(entry.m_nX, int(exp->getX()) + 12);
    EXPECT_EQ(entry.m_nY, int(exp->getY()) + 3);
    // The image's columns are reserved in the text.
    EXPECT_NE(exp->getText().find("````"), std::string::npos);
    wnd->DrawEffects();
    ASSERT_NE(panel.EffectNode(), nullptr);
    EXPECT_EQ(panel.EffectNode()->getChildrenCount(), 1);
    const zrtest::PixelImage picture = s.gl.renderNode(s.stage);
    const cocos2d::Color4B red(200, 30, 30, 255);
    EXPECT_TRUE(zrtest::PixelImage::near(ColourAt(picture, p0, entry.m_nX + 3, entry.m_nY + 3), red, 6));
    // Three pixels left of the entry must not be red. With the hit three pixels inside, this shows
    // that the image starts at the pen position and not merely somewhere over it.
    EXPECT_FALSE(zrtest::PixelImage::near(ColourAt(picture, p0, entry.m_nX - 3, entry.m_nY + 3), red, 6));
    // Redrawn each frame: still one sprite; hidden panels draw nothing.
    wnd->DrawEffects();
    EXPECT_EQ(panel.EffectNode()->getChildrenCount(), 1);
    wnd->Hide();
    EXPECT_FALSE(wnd->IsVisible());
}

TEST_F(ItemTipWindowStage, AnAnimatedEntryStepsAFrameEachIntervalAndWraps) {
    ASSERT_TRUE(Library("tipanim", 12, 10, {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {200, 200, 30}}));
    PointAt(10, 10);
    ItemTipData tip = Tip("木剑", "攻击 1-2");
    tip.m_strExtra = "<playimg:tipanim:0:4:100:0:0:0>";
    wnd->Show(tip, nullptr, nullptr);
    ItemTipPanel& panel = wnd->Panel(0);
    ASSERT_EQ(panel.Entries().size(), 1u);
    // The entry is held by reference so that it shows the frame after each draw, while start is a
    // copy, so the step times stay fixed whatever drawing does to the entry.
    const TipImageEntry& entry = panel.Entries().begin()->second;
    const uint32_t start = entry.m_nLastTime;
    ZRImagePkg* pkg = res.res.GetImagePkg("tipanim", 1);
    // DrawEffects is called on the panel with an explicit time, so the steps do not depend on how
    // fast the test runs.
    ASSERT_NE(pkg, nullptr);
    // (time after the entry was made, frame then drawn)
    const struct {
        uint32_t after;
        int32_t frame;
    } steps[] = {{50, 0}, {100, 1}, {150, 1}, {200, 2}, {300, 3}, {400, 0}, {500, 1}};
    // The frame changes when a full 100 has passed: 50 still draws frame 0, 100 moves to frame 1,
    // and 150 stays there because only 50 has passed since. At 400 the four frames are used up and
    // it wraps to 0.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        panel.DrawEffects(start + step.after);
        EXPECT_EQ(entry.m_nCurrent, step.frame);
        ASSERT_EQ(panel.EffectNode()->getChildrenCount(), 1);
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(panel.EffectNode()->getChildren().at(0));
        ASSERT_NE(sprite, nullptr);
        // Comparing texture addresses shows that the sprite uses the package's own image for that
        // frame.
        EXPECT_EQ(sprite->getTexture(), pkg->GetImage(step.frame)->m_texture);
    }
    // The frame drawn is the one shown, at the entry's position.
    panel.DrawEffects(start + 600);
    panel.DrawEffects(start + 700);
    ASSERT_EQ(entry.m_nCurrent, 3);
    const zrtest::PixelImage picture = s.gl.renderNode(s.stage);
    fairygui::GComponent* p0 = panel.Component();
    EXPECT_TRUE(zrtest::PixelImage::near(ColourAt(picture, p0, entry.m_nX + 3, entry.m_nY + 3),
                                         cocos2d::Color4B(200, 200, 30, 255), 6));
}

TEST_F(ItemTipWindowStage, StarsUseImageLevelMinusOneAtHalfScaleOnlyWhenSwitchedOn) {
    // The library holds a single image, index 0, so level 1 is the only level that can draw a
    // star.
    ASSERT_TRUE(Library("star", 20, 20, 250, 250, 0));
    cocos2d::Node* node = cocos2d::Node::create();
    TipWindowLook look;
    look.showStarEquip = false;
    ShowItemStars(node, 1, 40, look);
    EXPECT_EQ(node->getChildByTag(51), nullptr);
    look.showStarEquip = true;
    ShowItemStars(node, 1, 40, look);
    cocos2d::Node* star = node->getChildByTag(51);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getPosition(), cocos2d::Vec2(0, 40));
    // Anchor (0, 1) is the sprite's top left corner, so the star hangs down from the given y and
    // the half scale shrinks it towards that corner.
    EXPECT_EQ(star->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_FLOAT_EQ(star->getScale(), 0.5f);
    // Level 0 removes the star; a level without an image draws none.
    ShowItemStars(node, 0, 40, look);
    EXPECT_EQ(node->getChildByTag(51), nullptr);
    // Level 9 asks for index 8, which the one-image library does not have.
    ShowItemStars(node, 9, 40, look);
    EXPECT_EQ(node->getChildByTag(51), nullptr);
}

TEST_F(ItemTipWindowStage, TheTextWindowShowsItsTextsWithLineBreaksAndItsTag) {
    // SetUp only configures this window's package name. Keeping the window in the fixture member
    // lets TearDown destroy it before the stage stops.
    other = std::make_unique<ItemDrawWndOther>();
    ASSERT_TRUE(other->InitWnd());
    EXPECT_EQ(other->Window()->name, "_itemDrawOther");
    const std::string second = "丙";
    // The C++ literal holds one backslash, which the window turns into a line break. The null
    // third text means that panel is not used.
    other->ShowTexts("甲\\乙", &second, nullptr, 7, 10, 10);
    ASSERT_TRUE(other->IsVisible());
    EXPECT_EQ(other->TextOf(0)->getText(), "甲<br/>乙");
    EXPECT_EQ(other->TextOf(1)->getText(), "丙");
    EXPECT_FALSE(other->TextOf(2)->isVisible());
    // A panel's container and its text are hidden together, so an unused panel leaves no empty
    // frame behind.
    EXPECT_TRUE(other->Window()->getChild("RT_info1")->isVisible());
    EXPECT_FALSE(other->Window()->getChild("RT_info2")->isVisible());
    EXPECT_EQ(other->Window()->getTag(), 7);
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    // This window is placed by the point passed in, not by the pointer. The same offsets of 10 and
    // 20 apply, so (10, 10) becomes (20, 30) before it is converted to root coordinates.
    const cocos2d::Vec2 p = root->globalToLocal(cocos2d::Vec2(20, 30));
    const float w = other->m_fWidth;
    EXPECT_FLOAT_EQ(w, other->TextOf(0)->getWidth() + other->TextOf(1)->getWidth());
    // If the window would cross the root's right edge it moves left by its full width, with no
    // extra gap. With p.x at 900, a width of 200 and a root 1000 wide, x is 700; a negative result
    // is raised to 0.
    const float x = w + p.x > root->getWidth() ? p.x - w : p.x;
    EXPECT_EQ(other->Window()->getX(), std::round(std::max(0.0f, x)));
    // A second show empties the texts it does not get.
    other->ShowTexts("丁", nullptr, nullptr, 8, 10, 10);
    EXPECT_EQ(other->TextOf(1)->getText(), "");
    EXPECT_FALSE(other->TextOf(1)->isVisible());
    // Without a first text nothing changes.
    other->ShowTexts("", &second, nullptr, 9, 10, 10);
    EXPECT_EQ(other->Window()->getTag(), 8);
}

}  // namespace
