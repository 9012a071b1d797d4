// The controls driven by real window-system mouse events in an offscreen
// view: button press, release and click with its pressed picture, check box
// toggles, a radio group's report, a slider drag, a tab header click, and
// focus listeners hearing focus changes.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCTexture2D.h"
#include "engine/CCEventDispatcher.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIImageView.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/ui/UIRadioButton.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITabControl.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::Color4B;
using cocos2d::Size;
using cocos2d::Vec2;
namespace ui = cocos2d::ui;

// Side of the square view. Its centre (64, 64) has the same numbers in window and world
// coordinates, as 128 - 64 = 64.
constexpr int kControlView = 128;

// A picture of one colour written into the test's folder.
std::string ControlPng(const zrtest::TempDir& dir, const char* name, int w, int h, const Color4B& c) {
    // Four bytes a pixel in the order red, green, blue, alpha: an 8 x 8 picture takes 256 bytes.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    auto* image = new cocos2d::Image();
    const bool ok = image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h) &&
                    image->saveToFile(dir.file(name));
    // Made with new and never autoreleased, so it is released here whether or not saving worked.
    image->release();
    // Does not stop the test: the path is returned even after a failure, and the message names the
    // picture.
    EXPECT_TRUE(ok) << name;
    return dir.file(name);
}

// A 128 x 128 offscreen view with a running scene on a manual clock; window
// pixels (y down) and world points (y up) differ in y only.
class UiControlStage : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a context the test is skipped, not failed; TearDown still runs.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        // Takes events already waiting, so that a test's mouse input starts from an empty queue.
        gl.view()->pollEvents();
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // runWithScene only queues the scene; one director step makes it the running one.
        clock.stepDirector(1);
        // Pure colours, one per picture, let the tests tell from exact pixels which picture was
        // drawn.
        red = ControlPng(dir, "red.png", 8, 8, Color4B(255, 0, 0, 255));
        blue = ControlPng(dir, "blue.png", 8, 8, Color4B(0, 0, 255, 255));
        green = ControlPng(dir, "green.png", 8, 8, Color4B(0, 255, 0, 255));
    }
    void TearDown() override {
        // Autoreleased objects go first, while the director still exists.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
    }
    zrtest::PixelImage frame() { return gl.renderNode(scene); }
    // The colour at a window pixel.
    Color4B at(const zrtest::PixelImage& image, int x, int y) { return image.colourAt(x, image.height - 1 - y); }

    // Members are destroyed in reverse order: the pool goes before the GL view, so objects it
    // still holds are released while the context is there, and the folder goes last.
    zrtest::TempDir dir{"zr-ui-controls"};
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{kControlView, kControlView};
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::string red, blue, green;
};

TEST_F(UiControlStage, ButtonPressReleaseAndClickWithItsPressedPicture) {
    ui::Button* button = ui::Button::create(red, blue);
    ASSERT_NE(button, nullptr);
    // Switched on before the size is set, because without it the button's size follows its 8 x 8
    // picture.
    button->setScale9Enabled(true);
    button->setContentSize(Size(40, 20));
    button->setPosition(Vec2(64, 64));
    scene->addChild(button);
    std::vector<std::pair<ui::Widget*, int>> events;
    int clicks = 0;
    button->addTouchEventListener([&](cocos2d::Ref* sender, ui::TouchEventType type) {
        events.emplace_back(dynamic_cast<ui::Widget*>(sender), static_cast<int>(type));
    });
    // A call with the wrong sender adds 100, so it cannot pass for the single expected click.
    button->addClickEventListener([&](cocos2d::Ref* sender) { clicks += sender == button ? 1 : 100; });
    EXPECT_EQ(at(frame(), 64, 64), Color4B(255, 0, 0, 255));
    zrtest::SdlInput input(gl.view());
    input.press(64, 64);
    // Pressed: the pressed picture, stretched the same, in place of the normal one.
    const zrtest::PixelImage pressed = frame();
    EXPECT_EQ(at(pressed, 64, 64), Color4B(0, 0, 255, 255));
    // The full 40 pixels show that the pressed picture is stretched like the normal one.
    EXPECT_EQ(pressed.boundingBoxOf(Color4B(0, 0, 255, 255)).width, 40);
    EXPECT_EQ(pressed.countOf(Color4B(255, 0, 0, 255)), 0u);
    input.release(64, 64);
    EXPECT_EQ(at(frame(), 64, 64), Color4B(255, 0, 0, 255));
    ASSERT_EQ(events.size(), 2u);
    // Type 0 is the press and 2 the release inside the button; 3, further down, is a cancelled
    // touch.
    EXPECT_EQ(events[0], std::make_pair(static_cast<ui::Widget*>(button), 0));
    EXPECT_EQ(events[1], std::make_pair(static_cast<ui::Widget*>(button), 2));
    EXPECT_EQ(clicks, 1);
    // Released away from the button: cancelled, no click.
    input.press(64, 64);
    // Leaves the button, which covers x 44 to 84, before the release. Only the last event is
    // checked, so moves reported in between do not matter.
    input.move(5, 5);
    input.release(5, 5);
    EXPECT_EQ(events.back().second, 3);
    EXPECT_EQ(clicks, 1);
    // Without a pressed picture the normal one grows while pressed.
    button->resetPressedRender();
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.5f);
    input.press(64, 64);
    // 40 x (1 + 0.5) = 60 pixels, and the release below must bring back exactly 40.
    EXPECT_EQ(frame().boundingBoxOf(Color4B(255, 0, 0, 255)).width, 60);
    input.release(64, 64);
    EXPECT_EQ(frame().boundingBoxOf(Color4B(255, 0, 0, 255)).width, 40);
}

TEST_F(UiControlStage, CheckBoxTogglesOnEachClick) {
    ui::CheckBox* box = ui::CheckBox::create(red, green);
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(30, 98));  // window (30, 30)
    scene->addChild(box);
    // No size was set, so the box took that of its 8 x 8 background.
    EXPECT_EQ(box->getContentSize(), Size(8, 8));
    std::vector<int> events;
    box->addEventListener([&](cocos2d::Ref* sender, ui::CheckBox::EventType type) {
        EXPECT_EQ(sender, box);
        events.push_back(static_cast<int>(type));
    });
    EXPECT_EQ(at(frame(), 30, 30), Color4B(255, 0, 0, 255));
    zrtest::SdlInput input(gl.view());
    input.click(30, 30);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(at(frame(), 30, 30), Color4B(0, 255, 0, 255));  // the cross over the box
    input.click(30, 30);
    EXPECT_FALSE(box->isSelected());
    // The first click selects and reports 0, the second unselects and reports 1.
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    // Code sets the selection without an event.
    box->setSelected(true);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiControlStage, RadioGroupReportsTheClickedButtonAndItsIndex) {
    ui::RadioButtonGroup* group = ui::RadioButtonGroup::create();
    scene->addChild(group);
    ui::RadioButton* a = ui::RadioButton::create(red, green);
    ui::RadioButton* b = ui::RadioButton::create(red, green);
    a->setPosition(Vec2(20, 64));
    b->setPosition(Vec2(60, 64));
    // Two separate steps: addChild puts the buttons into the scene to be drawn and clicked,
    // addRadioButton makes them members of the group.
    group->addChild(a);
    group->addChild(b);
    group->addRadioButton(a);
    group->addRadioButton(b);
    // Nothing was clicked yet: the first button added became the selected one.
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);  // one is always selected
    std::vector<std::tuple<ui::RadioButton*, int, int>> reports;
    group->addEventListener([&](ui::RadioButton* button, int index, ui::RadioButtonGroup::EventType type) {
        reports.emplace_back(button, index, static_cast<int>(type));
    });
    std::vector<std::pair<ui::RadioButton*, int>> own;
    // The button's own listener is separate from the group's; one click must reach both.
    b->addEventListener([&](ui::RadioButton* button, ui::RadioButton::EventType type) {
        own.emplace_back(button, static_cast<int>(type));
    });
    zrtest::SdlInput input(gl.view());
    input.click(60, 64);
    ASSERT_EQ(reports.size(), 1u);
    // The second button has index 1; type 0 is the selection report.
    EXPECT_EQ(reports[0], std::make_tuple(b, 1, 0));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0], std::make_pair(b, 0));
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    // A second click on the selected button changes nothing.
    input.click(60, 64);
    EXPECT_EQ(reports.size(), 1u);
    // Indices outside the group are ignored; no selection only where allowed.
    group->setSelectedButton(5);
    group->setSelectedButton(static_cast<ui::RadioButton*>(nullptr));
    // Neither the index past the end nor the null button moved the selection while an empty one
    // was still forbidden.
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
    group->setAllowedNoSelection(true);
    group->setSelectedButtonWithoutEvent(static_cast<ui::RadioButton*>(nullptr));
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    // Still the one report from the first click: the refused calls and the silent clearing added
    // none.
    EXPECT_EQ(reports.size(), 1u);
    // A removed button leaves the group; the group drops it when it goes.
    group->removeRadioButton(a);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 1);
    EXPECT_EQ(a->getGroup(), nullptr);
}

// Bar red, ball blue, progress green, so that each part can be found by its colour.
TEST_F(UiControlStage, SliderDraggedToFortyPercent) {
    ui::Slider* slider = ui::Slider::create(red, blue);
    ASSERT_NE(slider, nullptr);
    slider->loadProgressBarTexture(green);
    slider->setScale9Enabled(true);
    slider->setContentSize(Size(100, 8));
    // The bar is centred on its position: 64 - 50 = 14 and 64 + 50 = 114, one pixel for each
    // percent.
    slider->setPosition(Vec2(64, 64));  // from x 14 to 114
    scene->addChild(slider);
    std::vector<int> events;
    slider->addEventListener([&](cocos2d::Ref*, ui::Slider::EventType type) { events.push_back(static_cast<int>(type)); });
    zrtest::SdlInput input(gl.view());
    input.press(14, 64);
    EXPECT_EQ(slider->getPercent(), 0);
    input.move(34, 64);
    input.move(54, 64);
    // (54 - 14) / 100 gives 40 percent.
    EXPECT_EQ(slider->getPercent(), 40);
    // The progress bar covers the bar up to the ball.
    const auto progress = frame().boundingBoxOf(Color4B(0, 255, 0, 255));
    EXPECT_EQ(progress.x, 14);
    // The progress bar runs from 14 to 54, but the 8 pixel ball centred on 54 hides everything
    // from 50 on, which leaves 36.
    EXPECT_NEAR(progress.width, 40 - 4, 1);  // the ball covers its last pixels
    input.release(54, 64);
    EXPECT_EQ(slider->getPercent(), 40);
    // A lower bound only: ball down, ball up and at least two reports between them, without fixing
    // how many the drag makes.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), 1);  // ball down
    EXPECT_EQ(events.back(), 2);   // ball up
    // A press away from the bar is not the slider's.
    input.click(64, 10);
    EXPECT_EQ(slider->getPercent(), 40);
}

TEST_F(UiControlStage, TabHeaderClickSelectsItsTab) {
    ui::TabControl* tabs = ui::TabControl::create();
    tabs->setContentSize(Size(100, 80));
    // Anchored and placed at the corner, so the control's own coordinates equal world ones.
    tabs->setAnchorPoint(Vec2(0, 0));
    tabs->setPosition(Vec2(0, 0));
    tabs->setHeaderWidth(40);
    tabs->setHeaderHeight(20);
    scene->addChild(tabs);
    ui::TabHeader* first = ui::TabHeader::create("一", red, green);
    ui::TabHeader* second = ui::TabHeader::create("二", red, green);
    ui::Layout* one = ui::Layout::create();
    ui::Layout* two = ui::Layout::create();
    tabs->insertTab(0, first, one);
    tabs->insertTab(1, second, two);
    // The first tab inserted is selected without a click.
    EXPECT_EQ(tabs->getSelectedTabIndex(), 0);
    // The page gets what the header strip leaves: 80 - 20 = 60 high at the full width.
    EXPECT_EQ(two->getContentSize(), Size(100, 60));
    std::vector<int> changed;
    tabs->setTabChangedEventListener([&](int index, ui::TabControl::EventType) { changed.push_back(index); });
    // The strip is on top: the second header spans x 40..80, y 60..80 (world).
    zrtest::SdlInput input(gl.view());
    // World y 70 is the middle of the strip; 128 - 70 = 58 is its window row.
    input.click(60, kControlView - 70);
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(two->isVisible());
    EXPECT_FALSE(one->isVisible());
    // The selected header is drawn a tenth larger.
    EXPECT_FLOAT_EQ(second->getScale(), 1.1f);
    // Cleared before the removal below, so the recorded list gets no further entry.
    tabs->setTabChangedEventListener(nullptr);
    EXPECT_FALSE(tabs->hasTabChangedEventListener());
    tabs->removeTab(1);
    // Removing the selected tab hands the selection to the remaining one, and the removed header
    // loses its index.
    EXPECT_EQ(tabs->getSelectedTabIndex(), 0);
    EXPECT_EQ(second->getIndexInTabControl(), -1);
}

TEST_F(UiControlStage, ImageViewStretchesItsPictureInNineSlices) {
    ui::ImageView* image = ui::ImageView::create(red);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size(8, 8));
    // From here the set size counts instead of the picture's 8 x 8.
    image->setScale9Enabled(true);
    image->setContentSize(Size(30, 12));
    image->setPosition(Vec2(64, 64));
    scene->addChild(image);
    const auto box = frame().boundingBoxOf(Color4B(255, 0, 0, 255));
    EXPECT_EQ(box.width, 30);
    EXPECT_EQ(box.height, 12);
    EXPECT_EQ(image->getRenderFile().file, red);
    // Insets beyond the picture are kept inside it.
    image->setCapInsets(cocos2d::Rect(6, 6, 10, 10));
    // The origin stays at 6 and the size is cut to what is left of the picture: 8 - 6 = 2 each
    // way.
    EXPECT_EQ(image->getCapInsets(), cocos2d::Rect(6, 6, 2, 2));
}

TEST_F(UiControlStage, LoadingBarAtHalfFillsHalfItsStretchedWidth) {
    ui::LoadingBar* bar = ui::LoadingBar::create(red, 50.0f);
    ASSERT_NE(bar, nullptr);
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(80, 10));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(Vec2(10, 10));
    scene->addChild(bar);
    auto box = frame().boundingBoxOf(Color4B(255, 0, 0, 255));
    EXPECT_EQ(box.x, 10);
    // Half of the stretched 80 pixels, starting at the left end.
    EXPECT_EQ(box.width, 40);
    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    box = frame().boundingBoxOf(Color4B(255, 0, 0, 255));
    // Filled from the right end instead: 10 + 80 - 40 = 50, with the same width.
    EXPECT_EQ(box.x, 50);
    EXPECT_EQ(box.width, 40);
    bar->setPercent(std::numeric_limits<float>::quiet_NaN());
    // A percent that is not a number is refused and the old value stays.
    EXPECT_FLOAT_EQ(bar->getPercent(), 50.0f);
}

TEST_F(UiControlStage, FocusListenersHearEveryChange) {
    cocos2d::EventListenerFocus* listener = cocos2d::EventListenerFocus::create();
    std::vector<std::pair<ui::Widget*, ui::Widget*>> heard;
    listener->onFocusChanged = [&](ui::Widget* lost, ui::Widget* gained) { heard.emplace_back(lost, gained); };
    ui::Widget* a = ui::Widget::create();
    ui::Widget* b = ui::Widget::create();
    scene->addChild(a);
    scene->addChild(b);
    // Nobody hears this change, but it makes the first widget the focused one, which the first
    // recorded pair then names as the loser.
    a->requestFocus();
    EXPECT_TRUE(heard.empty()) << "not yet added to the dispatcher";
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    b->requestFocus();
    // The clone must carry the callback with it. The original is removed before the next change,
    // so that change is heard once, through the copy alone; with both registered there would be
    // three entries.
    cocos2d::EventListenerFocus* copy = listener->clone();
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(copy, 1);
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    a->requestFocus();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(a, b));
    EXPECT_EQ(heard[1], std::make_pair(b, a));
}

}  // namespace
