// The widget library on a running director with real pixels: backgrounds,
// clipping, dragging and scrolling over time, lists, pages and nine slices.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UIRichText.h"
#include "engine/ui/UIScale9Sprite.h"
#include "engine/ui/UIScrollView.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Size;
using cocos2d::Vec2;
namespace ui = cocos2d::ui;

// The side in pixels of the square view. The tests mix it with literal touch and sample points
// such as (64, 110), which were laid out for 128, so a new value means working those out again.
constexpr int kUiView = 128;

// A 128 x 128 offscreen view with a running scene on a manual clock.
class UiStage : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here at once and the test body does not run. TearDown still does,
    // with scene left null.
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        gl.view()->pollEvents();
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // One frame lets the director take up the scene before the test body uses it.
        clock.stepDirector(1);
    }
    void TearDown() override {
        // The pool is a member and outlives TearDown, so it is emptied by hand here, to release
        // autoreleased nodes while the director still exists.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // Gives the next test a new director. The GL context is a member and is still alive at
        // this point.
        cocos2d::Director::destroyInstance();
    }
    // Draws the scene anew at each call, so a test can change a property and call it again to see
    // the effect without stepping the clock.
    zrtest::PixelImage frame() { return gl.renderNode(scene); }

public:
    // A layout of that size at (x, y) with a solid background.
    static ui::Layout* Solid(const Size& size, const Color3B& color, const Vec2& at = Vec2()) {
        // Autoreleased: it lives on once a parent has taken it, so add it to one before the pool
        // is next emptied.
        ui::Layout* l = ui::Layout::create();
        l->setContentSize(size);
        l->setPosition(at);
        l->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(color);
        return l;
    }

protected:
    // Members go in reverse order: the pool is destroyed before the GL view, so whatever it still
    // releases can rely on the context.
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{kUiView, kUiView};
    cocos2d::AutoreleasePool pool;
    // Not owned by the fixture; null until SetUp gets past its skip.
    cocos2d::Scene* scene = nullptr;
};

TEST_F(UiStage, GradientBackgroundRunsFromTheStartToTheEndColour) {
    ui::Layout* l = ui::Layout::create();
    l->setContentSize(Size(64, 64));
    l->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
    l->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 0, 255));
    scene->addChild(l);
    // Image rows count from the bottom. The tolerance of 12 covers the colour already gone one
    // pixel in from an edge: a channel changes by 255 / 64, about 4, per pixel, so 1.5 pixels in
    // it is off by about 6.
    zrtest::PixelImage image = frame();
    // The default vector points down: the start colour at the top.
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(1, 62), Color4B(255, 0, 0, 255), 12)) << "top left";
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(62, 62), Color4B(255, 0, 0, 255), 12)) << "top right";
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(1, 1), Color4B(0, 0, 255, 255), 12)) << "bottom left";
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(62, 1), Color4B(0, 0, 255, 255), 12)) << "bottom right";
    // The layout covers pixels 0 to 63, so (80, 80) shows the cleared background.
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(80, 80), Color4B(0, 0, 0, 255), 2)) << "outside";
    // Along x instead: the start colour on the left.
    l->setBackGroundColorVector(Vec2(1, 0));
    image = frame();
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(1, 32), Color4B(255, 0, 0, 255), 12));
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(62, 32), Color4B(0, 0, 255, 255), 12));
}

TEST_F(UiStage, ScissorAndStencilClippingKeepChildrenInside) {
    for (ui::Layout::ClippingType type : {ui::Layout::ClippingType::SCISSOR, ui::Layout::ClippingType::STENCIL}) {
        // The second pass starts from an empty scene, or the first pass's layout would add its
        // green to the counts.
        scene->removeAllChildren();
        ui::Layout* clip = ui::Layout::create();
        clip->setContentSize(Size(32, 32));
        clip->setPosition(Vec2(16, 16));
        // Placed at (-16, -16) inside a parent at (16, 16), the child covers 0 to 99 in both
        // directions. It sticks out of the parent on all four sides yet lies wholly in the view,
        // which gives the full 100 x 100 count without clipping.
        clip->addChild(Solid(Size(100, 100), Color3B(0, 255, 0), Vec2(-16, -16)));
        scene->addChild(clip);
        const Color4B green(0, 255, 0, 255);
        EXPECT_EQ(frame().countOf(green), 100u * 100u) << "without clipping";
        clip->setClippingEnabled(true);
        clip->setClippingType(type);
        const zrtest::PixelImage image = frame();
        // The box proves that nothing shows outside 16 to 47. The pixel count below proves that
        // the square is filled, which a box alone would not.
        const auto box = image.boundingBoxOf(green);
        EXPECT_EQ(box.x, 16);
        EXPECT_EQ(box.y, 16);
        EXPECT_EQ(box.width, 32);
        EXPECT_EQ(box.height, 32);
        EXPECT_EQ(image.countOf(green), 32u * 32u) << static_cast<int>(type);
    }
}

// The view fills the window; its content is three times its height.
ui::ScrollView* MakeTallScrollView(cocos2d::Scene* scene) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(kUiView, kUiView));
    // The container's y runs from 128 - 384 = -256 with the top in view to 0 with the bottom in
    // view. The tests below measure scrolling from that -256.
    view->setInnerContainerSize(Size(kUiView, kUiView * 3));
    view->getInnerContainer()->addChild(
        UiStage::Solid(Size(kUiView, kUiView * 3), Color3B(0, 0, 255)));
    scene->addChild(view);
    return view;
}

TEST_F(UiStage, DraggedWithTheMouseTheContainerFollowsAndBouncesBack) {
    ui::ScrollView* view = MakeTallScrollView(scene);
    // Bounce lets the content be pulled past its edge. Inertia is off so that the position after a
    // release is exactly the dragged distance.
    view->setBounceEnabled(true);
    view->setInertiaScrollEnabled(false);
    const float top = -kUiView * 2.0f;
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);
    zrtest::SdlInput input(gl.view());
    // Up by 100 pixels (window y runs down): the content follows.
    input.press(64, 110);
    input.move(64, 60);
    input.move(64, 10);
    EXPECT_TRUE(view->isScrolling());
    input.release(64, 10);
    // The pointer went from window y 110 to 10, so the container rises from -256 to -156.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top + 100.0f);
    EXPECT_FALSE(view->isScrolling());
    clock.stepDirector(30);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top + 100.0f) << "no inertia";
    // Back at the top, down by 100: past the top the content follows at
    // half the speed, then springs back once released.
    view->jumpToTop();
    input.press(64, 10);
    input.move(64, 60);
    input.move(64, 110);
    // 100 pixels of pull at half speed move the container by about 50, from -256 to about -306.
    // The bounds of -296 and -356 rule out both no movement and movement at full speed.
    const float pulled = view->getInnerContainerPosition().y;
    EXPECT_LT(pulled, top - 40.0f);
    EXPECT_GT(pulled, top - 100.0f);
    input.release(64, 110);
    // Released beyond its edge, the container returns by an automatic scroll, not in one jump.
    EXPECT_TRUE(view->isAutoScrolling());
    // Six frames are a tenth of a second, short enough to catch the container strictly between the
    // pulled position and the edge.
    clock.stepDirector(6);
    const float midway = view->getInnerContainerPosition().y;
    EXPECT_GT(midway, pulled);
    EXPECT_LT(midway, top);
    clock.stepDirector(30);  // half a second
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);
    EXPECT_FALSE(view->isAutoScrolling());
    // The scroll bar shows while the content moves and hides after its time.
    view->setScrollBarColor(Color3B(255, 255, 255));
    // Full opacity keeps the bar pure white over the blue content, so the exact colour search
    // finds it.
    view->setScrollBarOpacity(255);
    view->setScrollBarWidth(4);
    input.press(64, 60);
    input.move(64, 20);
    // Taken before the release, while the drag still keeps the bar visible.
    const zrtest::PixelImage moving = frame();
    const auto bar = moving.boundingBoxOf(Color4B(255, 255, 255, 255));
    EXPECT_EQ(bar.width, 4);
    EXPECT_GT(bar.height, 20);
    // The bar's centre lies 20 pixels from the right edge and half its width is 2, so its left
    // edge is at 128 - 20 - 2 = 106.
    EXPECT_EQ(bar.x, kUiView - 20 - 2);
    input.release(64, 20);
    clock.stepDirector(30);
    const zrtest::PixelImage still = frame();
    EXPECT_EQ(still.countOf(Color4B(255, 255, 255, 255)), 0u);
    // The content fills the view again.
    EXPECT_EQ(still.countOf(Color4B(0, 0, 255, 255)), static_cast<size_t>(kUiView * kUiView));
}

TEST_F(UiStage, AFlingCarriesOnAndAChildKeepsAShortPress) {
    ui::ScrollView* view = MakeTallScrollView(scene);
    int clicks = 0;
    // The button spans y 324 to 364 in the container. With the container at -256 that is 68 to 108
    // in the view, or 20 to 60 in window coordinates, so the press at (20, 40) lands on it.
    ui::Layout* button = Solid(Size(40, 40), Color3B(255, 0, 0), Vec2(10, kUiView * 3 - 60));
    // Widgets do not take touches by default; without this no click would arrive.
    button->setTouchEnabled(true);
    button->addClickEventListener([&clicks](cocos2d::Ref*) { ++clicks; });
    // Placed in the scrolled content rather than in the view's own space, where y 324 would be far
    // above the visible 128.
    view->addChild(button);
    zrtest::SdlInput input(gl.view());
    // A press on the child that hardly moves is the child's click.
    input.press(20, 40);
    input.move(20, 42);
    input.release(20, 42);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -kUiView * 2.0f);
    // A quick drag on it scrolls instead, and the content flies on.
    input.press(20, 40);
    // The manual clock moves only when stepped. This frame puts time between press and moves;
    // otherwise the drag would span no time from which to take a speed.
    clock.stepDirector(1);
    input.move(20, 30);
    input.move(20, 10);
    input.release(20, 10);
    // Still one: the view took over the drag, so the release is no click for the button.
    EXPECT_EQ(clicks, 1);
    const float released = view->getInnerContainerPosition().y;
    // From window y 40 to 10 is 30 pixels, so the container is at -226 when let go. Whatever it
    // gains after that comes from the fling.
    EXPECT_FLOAT_EQ(released, -kUiView * 2.0f + 30.0f);
    clock.stepDirector(60);
    EXPECT_GT(view->getInnerContainerPosition().y, released);
    // A second is enough for the fling to run out.
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(UiStage, ScrollToPercentVerticalTakesItsTime) {
    ui::ScrollView* view = MakeTallScrollView(scene);
    view->scrollToPercentVertical(50, 1.0f, false);
    EXPECT_TRUE(view->isAutoScrolling());
    clock.stepDirector(30);
    // Without attenuation the speed is constant: 30 of 60 frames cover half the way from 0 to 50
    // percent.
    EXPECT_NEAR(view->getScrolledPercentVertical(), 25.0f, 1.0f);
    // 61 frames in total, one more than the second needs, so rounding in the summed frame times
    // cannot leave the scroll just short of its end.
    clock.stepDirector(31);
    EXPECT_NEAR(view->getScrolledPercentVertical(), 50.0f, 0.01f);
    // The container's y is -256 * (1 - percent / 100), so 50 percent gives -128.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -kUiView * 2.0f * 0.5f);
    EXPECT_FALSE(view->isAutoScrolling());
    // Attenuated: more than half the way after half the time.
    view->scrollToPercentVertical(100, 1.0f, true);
    clock.stepDirector(30);
    // Constant speed would be at 75 percent by now, halfway from 50 to 100; above 80 shows the
    // faster start.
    EXPECT_GT(view->getScrolledPercentVertical(), 80.0f);
    clock.stepDirector(31);
    EXPECT_NEAR(view->getScrolledPercentVertical(), 100.0f, 0.01f);
}

TEST_F(UiStage, TwoHundredListItemsWithAMargin) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(100, 100));
    list->setItemsMargin(5);
    for (int i = 0; i < 200; ++i) {
        ui::Layout* item = Solid(Size(100, 20), Color3B(static_cast<uint8_t>(i), 0, 0));
        // The tag records the item's original index, so the item found in view can be named.
        item->setTag(i);
        list->pushBackCustomItem(item);
    }
    scene->addChild(list);
    // Items get their positions in the layout pass; this runs it now instead of waiting for a
    // frame.
    list->forceDoLayout();
    // 200 items of 20 and the 199 gaps of 5 between them: 4000 + 995 = 4995. There is no margin
    // after the last item.
    const float height = 200 * 20 + 199 * 5;
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, height);
    struct Row {
        int index;
        float y;
    };
    // Item i sits at 4995 - 20 - 25 * i, as y counts up from the container's bottom: 4975 for item
    // 0, 4950 for item 1, 2475 for item 100 and 0 for item 199.
    for (const Row& r : {Row{0, height - 20}, Row{1, height - 45}, Row{100, height - 20 - 2500}, Row{199, 0}}) {
        ASSERT_NE(list->getItem(r.index), nullptr);
        EXPECT_FLOAT_EQ(list->getItem(r.index)->getPositionY(), r.y) << r.index;
        EXPECT_FLOAT_EQ(list->getItem(r.index)->getPositionX(), 0) << r.index;
    }
    EXPECT_EQ(list->getItem(200), nullptr);
    // The last item at the bottom of the view; the top shows the first.
    EXPECT_EQ(list->getTopmostItemInCurrentView()->getTag(), 0);
    // The first vector is a point in the view and the second a point in the item, both as
    // fractions. Here the bottom of the item meets the bottom of the view.
    list->jumpToItem(199, Vec2(0.5f, 0), Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    EXPECT_EQ(list->getBottommostItemInCurrentView()->getTag(), 199);
    // With 1 for y, the item's top edge meets the view's top edge instead.
    list->jumpToItem(100, Vec2(0.5f, 1), Vec2(0.5f, 1));
    EXPECT_EQ(list->getTopmostItemInCurrentView()->getTag(), 100);
    list->removeItem(0);
    list->forceDoLayout();
    EXPECT_EQ(list->getItems().size(), 199u);
    // One item and one gap fewer: 199 * 20 + 198 * 5 = 4970.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, height - 25);
}

TEST_F(UiStage, ScrollToPageOverHalfASecond) {
    ui::PageView* pages = ui::PageView::create();
    pages->setContentSize(Size(kUiView, kUiView));
    const Color3B colours[3] = {Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)};
    // The pages are made 1 x 1 on purpose: the colour checks at the centre of the view pass only
    // if the page view stretches them to its own size.
    for (const Color3B& c : colours) pages->addPage(Solid(Size(1, 1), c));
    pages->setIndicatorEnabled(true);
    scene->addChild(pages);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_TRUE(zrtest::PixelImage::near(frame().colourAt(64, 64), Color4B(255, 0, 0, 255)));
    pages->scrollToPage(2, 0.5f);
    // Half of the 30 frames that the scroll takes. The check asks just for a place between page 0
    // and page 2, so it does not depend on the easing.
    clock.stepDirector(15);
    const float midway = pages->getInnerContainerPosition().x;
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -2.0f * kUiView);
    clock.stepDirector(16);
    // Page i is in view with the container at -128 * i, so page 2 is at -256.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -2.0f * kUiView);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FALSE(pages->isAutoScrolling());
    const zrtest::PixelImage image = frame();
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(64, 64), Color4B(0, 0, 255, 255)));
    // The indicator: three dots, the third in the selected colour.
    ASSERT_NE(pages->getIndicator(), nullptr);
    EXPECT_EQ(pages->getIndicator()->getChildrenCount(), 3);
    EXPECT_EQ(pages->getIndicator()->getChildren()[2]->getColor(), pages->getIndicatorSelectedIndexColor());
    EXPECT_EQ(pages->getIndicator()->getChildren()[0]->getColor(), pages->getIndicatorIndexNodesColor());
    pages->scrollToPage(7, 0.5f);
    EXPECT_FALSE(pages->isAutoScrolling()) << "an index outside the pages is ignored";
}

TEST_F(UiStage, NineSlicesStretchedThreefoldKeepTheirCorners) {
    zrtest::TempDir dir("zr-nine");
    // 6 x 6: 2-pixel red corners, green edges, a blue centre.
    std::vector<uint8_t> px(6 * 6 * 4, 255);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // True in the two outer columns or rows (0, 1, 4 and 5). Both true makes a corner,
            // exactly one an edge, neither the centre: (0, 0) is red, (2, 0) green, (2, 2) blue.
            // Alpha keeps the 255 of the fill.
            const bool ex = x < 2 || x > 3, ey = y < 2 || y > 3;
            uint8_t* p = &px[static_cast<size_t>(y * 6 + x) * 4];
            p[0] = ex && ey ? 255 : 0;
            p[1] = ex != ey ? 255 : 0;
            p[2] = !ex && !ey ? 255 : 0;
        }
    cocos2d::Image png;
    ASSERT_TRUE(png.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 6, 6));
    ASSERT_TRUE(png.saveToFile(dir.file("nine.png")));
    // The rectangle is the stretchable centre: it starts at (2, 2) and is 2 x 2, which leaves
    // borders of 2 pixels on all sides.
    ui::Scale9Sprite* nine = ui::Scale9Sprite::create(cocos2d::Rect(2, 2, 2, 2), dir.file("nine.png"));
    ASSERT_NE(nine, nullptr);
    nine->getTexture()->setAliasTexParameters();  // whole texels: exact slice borders
    // With the anchor at the bottom left, the position is the picture's corner, so at 18 x 18 it
    // covers pixels 4 to 21.
    nine->setAnchorPoint(Vec2(0, 0));
    nine->setPosition(Vec2(4, 4));
    nine->setPreferredSize(Size(18, 18));
    scene->addChild(nine);
    const zrtest::PixelImage image = frame();
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // The corners keep their 2 pixels, at 4 to 5 and 20 to 21. Both ends of each one's diagonal
    // are sampled, so a shrunken corner would fail.
    for (const auto& corner : {std::pair{4, 4}, std::pair{20, 4}, std::pair{4, 20}, std::pair{20, 20}}) {
        EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(corner.first, corner.second), red, 8)) << corner.first;
        EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(corner.first + 1, corner.second + 1), red, 8)) << corner.first;
    }
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(12, 4), green, 8));
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(4, 12), green, 8));
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(12, 12), blue, 8));
    const auto centre = image.boundingBoxOf(blue, 8);
    // The centre starts after the left border, at 4 + 2 = 6, and takes what both borders leave: 18
    // - 4 = 14.
    EXPECT_EQ(centre.x, 6);
    EXPECT_EQ(centre.width, 14);
    // Simple rendering stretches the whole picture: the corner grows threefold.
    nine->setRenderingType(ui::Scale9Sprite::RenderingType::SIMPLE);
    // Scaled as a whole, the 2 blue columns become 6, against 14 when sliced.
    EXPECT_EQ(frame().boundingBoxOf(blue, 8).width, 6);
}

// A picture a script names for a later load (a rich text's image at its next
// layout, a page indicator's dots at every refresh) loads then under the
// scripts' rule, though no script call runs any more; one the client names
// loads from anywhere.
TEST_F(UiStage, PicturesAScriptNamesLoadLaterUnderItsRule) {
    zrtest::TempDir res("zr-later-res");
    // A second folder, never made a resource root or search path, so a file in it counts as
    // outside.
    zrtest::TempDir out("zr-later-out");
    const uint8_t px[4] = {255, 0, 0, 255};
    cocos2d::Image png;
    ASSERT_TRUE(png.initWithRawData(px, 4, 1, 1));
    ASSERT_TRUE(png.saveToFile(res.file("in.png")));
    ASSERT_TRUE(png.saveToFile(out.file("out.png")));
    auto* files = cocos2d::FileUtils::getInstance();
    // The file settings are shared by the whole process, so the old ones are noted here and put
    // back at the end.
    const std::string oldRoot = files->getDefaultResourceRootPath();
    const std::vector<std::string> oldPaths = files->getOriginalSearchPaths();
    files->setDefaultResourceRootPath(res.path());
    files->setSearchPaths({});

    ui::RichText* rich = ui::RichText::create();
    ui::PageView* pages = ui::PageView::create();
    pages->addPage(Solid(Size(1, 1), Color3B(255, 0, 0)));
    pages->setIndicatorEnabled(true);
    {
        // Stands for a running script until the closing brace. The pictures are named inside this
        // scope and loaded after it, so the rule has to travel with the name.
        cocos2d::FileUtils::ScriptConfinement script(true);
        rich->pushBackElement(ui::RichElementImage::create(0, Color3B::WHITE, 255, out.file("out.png")));
        rich->pushBackElement(ui::RichElementImage::create(0, Color3B::WHITE, 255, "in.png"));
        pages->setIndicatorIndexNodesTexture(out.file("out.png"));
    }
    // The rich text builds its lines here and loads the pictures, with the script scope already
    // closed.
    rich->formatText();
    pages->addPage(Solid(Size(1, 1), Color3B(0, 255, 0)));  // the dots made again
    ASSERT_EQ(rich->getLines().size(), 1u);
    EXPECT_EQ(rich->getLines()[0].size(), 1u) << "only the picture inside the folders";
    ASSERT_EQ(pages->getIndicator()->getChildrenCount(), 2);
    // The dots are still there, one per page, but none of them is a sprite made from the refused
    // picture.
    for (cocos2d::Node* dot : pages->getIndicator()->getChildren())
        EXPECT_EQ(dynamic_cast<cocos2d::Sprite*>(dot), nullptr) << "a plain square, not the outside picture";

    // The same path, now named outside a script scope. The next added page makes the dots again,
    // this time from the picture.
    pages->setIndicatorIndexNodesTexture(out.file("out.png"));
    pages->addPage(Solid(Size(1, 1), Color3B(0, 0, 255)));
    for (cocos2d::Node* dot : pages->getIndicator()->getChildren())
        EXPECT_NE(dynamic_cast<cocos2d::Sprite*>(dot), nullptr);
    files->setDefaultResourceRootPath(oldRoot);
    files->setSearchPaths(oldPaths);
}

}  // namespace

// Focus moving between widgets reaches the focus listeners of the director's
// dispatcher with both widgets; the event keeps its widgets alive.
TEST(UiFocus, MovesReachFocusListenersWithBothWidgets) {
    cocos2d::AutoreleasePool pool;
    auto* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    // A pass of zero length makes the scene the running one, so the widgets added next enter at
    // once and a listener tied to one of them is active.
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    ui::Widget* first = ui::Widget::create();
    ui::Widget* second = ui::Widget::create();
    scene->addChild(first);
    scene->addChild(second);
    // Done before the listener is added, so this first focus is not among the recorded moves.
    first->requestFocus();
    std::vector<std::pair<ui::Widget*, ui::Widget*>> seen;
    auto* l = cocos2d::EventListenerFocus::create();
    // Without a callback the listener has nothing to call and reports itself unusable.
    EXPECT_FALSE(l->checkAvailable());
    l->onFocusChanged = [&](ui::Widget* lost, ui::Widget* got) { seen.emplace_back(lost, got); };
    EXPECT_TRUE(l->checkAvailable());
    cocos2d::EventDispatcher* d = cocos2d::Director::getInstance()->getEventDispatcher();
    // Registering a clone also checks that the callback is copied. The listener hangs on second
    // but hears moves in both directions.
    d->addEventListenerWithSceneGraphPriority(l->clone(), second);
    second->requestFocus();
    first->requestFocus();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(first, second));
    EXPECT_EQ(seen[1], std::make_pair(second, first));
    const unsigned before = second->getReferenceCount();
    {
        // The event holds a reference to its widget for as long as it lives, and the count is back
        // once the scope ends. A null loser is accepted.
        cocos2d::EventFocus event(nullptr, second);
        EXPECT_EQ(second->getReferenceCount(), before + 1);
        EXPECT_EQ(event.getType(), cocos2d::Event::Type::FOCUS);
    }
    EXPECT_EQ(second->getReferenceCount(), before);
    // The focused widget is kept in a static, so the focus is given up while first still exists
    // rather than carried into a later test.
    first->setFocused(false);
    cocos2d::Director::destroyInstance();
}

