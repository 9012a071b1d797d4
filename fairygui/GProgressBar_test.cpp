// Progress bars and sliders from the demo package's "Bars" (and a small
// package of each format version): bar arithmetic, titles, fills, value
// tweens on the manual clock, grip drags and bar clicks as real SDL events,
// and a half-filled bar in offscreen pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GImage.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/GSlider.h"
#include "fairygui/GTween.h"
#include "fairygui/GTweener.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

class BarStage : public DemoStage {
protected:
    BarStage() : DemoStage("gprogress") {}

    void SetUp() override {
        openStage();
        if (!stageReady()) return;
        view = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Bars"));
        ASSERT_NE(view, nullptr);
        root->addChild(view);
        bar = dynamic_cast<GProgressBar*>(view->getChild("progress"));
        slider = dynamic_cast<GSlider*>(view->getChild("slider"));
        fill = dynamic_cast<GProgressBar*>(view->getChild("fill"));
        ASSERT_TRUE(bar && slider && fill);
        clock.stepDirector();
    }
    void TearDown() override {
        TweenRegistry::clean();
        DemoStage::TearDown();
    }

    // A package of the given format version holding one progress bar item
    // and a component with one instance of it (value 60, max 100, min 20).
    GProgressBar* versionedBar(int version) {
        fuipack::Package p;
        p.version = version;
        p.id = "ver0000" + std::to_string(version);
        p.name = "Ver" + std::to_string(version);
        fuipack::Component barData;
        barData.version = version;
        barData.width = 120;
        barData.height = 10;
        fuipack::Child h;
        h.kind = 3;
        h.name = "bar";
        h.hasSize = true;
        h.width = 100;
        h.height = 10;
        barData.children = {h};
        barData.extension.u8(0).u8(0);
        fuipack::Component holder;
        holder.version = version;
        holder.width = 200;
        holder.height = 50;
        fuipack::Child instance;
        instance.kind = 14;
        instance.src = "pb";
        instance.name = "bar";
        instance.late.u8(14).i32(60).i32(100).i32(20);
        holder.children = {instance};
        fuipack::Item barItem;
        barItem.type = 3;
        barItem.id = "pb";
        barItem.name = "Bar";
        barItem.objectKind = 14;
        barItem.data = fuipack::writeComponent(p.strings, barData);
        fuipack::Item holderItem = barItem;
        holderItem.id = "holder";
        holderItem.name = "Holder";
        holderItem.objectKind = 9;
        holderItem.data = fuipack::writeComponent(p.strings, holder);
        p.items = {barItem, holderItem};
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream(dir.file(p.name + ".fui"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (UIPackage::addPackage(dir.file(p.name)) == nullptr) return nullptr;
        auto* c = dynamic_cast<GComponent*>(UIPackage::createObject(p.name, "Holder"));
        if (c == nullptr) return nullptr;
        root->addChild(c);
        return dynamic_cast<GProgressBar*>(c->getChild("bar"));
    }

    GComponent* view = nullptr;
    GProgressBar* bar = nullptr;
    GSlider* slider = nullptr;
    GProgressBar* fill = nullptr;
};

}  // namespace

TEST_F(BarStage, ProgressBarSizesAndTitles) {
    // Loaded at 50 of 100: half of the 200-wide bar inside a 220-wide component.
    EXPECT_EQ(bar->getBarObjectH()->getWidth(), 100);
    EXPECT_EQ(bar->getTitleObject()->getText(), "50%");
    struct Case {
        double min, max, value;
        bool reverse;
        ProgressTitleType type;
        float width, x;
        const char* title;
    };
    const Case cases[] = {
        {0, 100, 50, false, ProgressTitleType::PERCENT, 100, 10, "50%"},
        {0, 100, 50, true, ProgressTitleType::PERCENT, 100, 110, "50%"},
        {0, 100, 150, false, ProgressTitleType::PERCENT, 200, 10, "100%"},
        {0, 100, -5, true, ProgressTitleType::PERCENT, 0, 210, "0%"},
        {7, 7, 7, false, ProgressTitleType::PERCENT, 0, 10, "0%"},  // empty range: no division
        {0, 100, 12.7, false, ProgressTitleType::VALUE_MAX, 25, 10, "12/100"},
        {0, 100, 2.5, false, ProgressTitleType::VALUE, 5, 10, "2"},
        {0, 12345678, 0, false, ProgressTitleType::MAX, 0, 10, "1.23457e+07"},
        {0, 400, 1, false, ProgressTitleType::PERCENT, 1, 10, "0%"},  // 0.5 rounds away from zero
        {0, 100, 33.3, false, static_cast<ProgressTitleType>(7), 67, 10, ""},
    };
    for (const Case& c : cases) {
        // Only a reversed bar is moved; the others keep their x.
        bar->getBarObjectH()->setX(10);
        bar->setReverse(c.reverse);
        bar->setMin(c.min);
        bar->setMax(c.max);
        bar->setTitleType(c.type);
        bar->setValue(c.value);
        bar->update(c.value);
        EXPECT_EQ(bar->getBarObjectH()->getWidth(), c.width) << c.value << "/" << c.max;
        EXPECT_EQ(bar->getBarObjectH()->getX(), c.x) << c.value << "/" << c.max;
        EXPECT_EQ(bar->getBarObjectH()->getHeight(), 20);
        EXPECT_EQ(bar->getTitleObject()->getText(), c.title) << c.value << "/" << c.max;
    }
    // A resized bar keeps its margins: 320 wide shows 50 % as 150.
    bar->setReverse(false);
    bar->setMin(0);
    bar->setMax(100);
    bar->setValue(50);
    bar->setSize(320, 20);
    EXPECT_EQ(bar->getBarObjectH()->getWidth(), 150);
}

TEST_F(BarStage, FillingBarTakesTheAmountInsteadOfASize) {
    auto* image = dynamic_cast<GImage*>(fill->getBarObjectH());
    ASSERT_NE(image, nullptr);
    // Reversed at 30 %: the fill shows the remaining 70 %, the size stays.
    EXPECT_FLOAT_EQ(image->getContent()->getFillAmount(), 0.7f);
    EXPECT_EQ(image->getWidth(), 200);
    fill->setValue(90);
    EXPECT_FLOAT_EQ(image->getContent()->getFillAmount(), 0.1f);
    EXPECT_EQ(image->getWidth(), 200);
    EXPECT_EQ(image->getX(), 10);
}

TEST_F(BarStage, HalfFilledBarInPixels) {
    const zrtest::PixelImage img = gl.renderNode(scene);
    // The bar starts at 10 + 10 and is 20 high at y 10 (top-down).
    const zrtest::PixelImage::Box box = img.boundingBoxOf(cocos2d::Color4B(0, 0, 255, 255), 8);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.x, 20, 1);
    EXPECT_NEAR(box.width, 100, 1);
    EXPECT_NEAR(box.height, 20, 1);
    EXPECT_NEAR(box.y, 240 - 30, 1);
}

TEST_F(BarStage, TweenValueRunsOnTheClockAndSetValueStopsIt) {
    bar->setValue(0);
    GTweener* tween = bar->tweenValue(100, 1.0f);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(bar->getValue(), 100);
    clock.stepDirector(30, 1.0f / 60);  // half way
    EXPECT_NEAR(bar->getBarObjectH()->getWidth(), 100, 4);
    // A second tween starts from the running value.
    const float shown = bar->getBarObjectH()->getWidth();
    bar->tweenValue(0, 1.0f);
    EXPECT_EQ(bar->getValue(), 0);
    clock.stepDirector(1, 1.0f / 60);
    EXPECT_LT(bar->getBarObjectH()->getWidth(), shown);
    EXPECT_GT(bar->getBarObjectH()->getWidth(), shown - 10);
    // setValue kills it: the bar stays at the set value.
    bar->setValue(30);
    clock.stepDirector(120, 1.0f / 60);
    EXPECT_EQ(bar->getBarObjectH()->getWidth(), 60);
    EXPECT_FALSE(TweenFactory::isTweening(static_cast<cocos2d::Ref*>(bar), TweenProperty::Progress));
    // A tween that runs to its end shows the end value.
    bar->tweenValue(80, 0.5f);
    clock.stepDirector(60, 1.0f / 60);
    EXPECT_EQ(bar->getBarObjectH()->getWidth(), 160);
}

TEST_F(BarStage, MinimumIsReadFromVersionTwoData) {
    struct Case {
        int version;
        double min;
        float width;
    };
    for (const Case& c : {Case{2, 20, 50}, Case{1, 0, 60}}) {
        GProgressBar* b = versionedBar(c.version);
        ASSERT_NE(b, nullptr) << c.version;
        EXPECT_EQ(b->getMin(), c.min) << c.version;
        EXPECT_EQ(b->getValue(), 60) << c.version;
        EXPECT_EQ(b->getBarObjectH()->getWidth(), c.width) << c.version;
    }
}

TEST_F(BarStage, SliderDragsInWholeNumbers) {
    // Loaded at 3 of 10 with whole numbers; the grip sits at the bar's right edge.
    EXPECT_TRUE(slider->getWholeNumbers());
    EXPECT_TRUE(slider->getChangeOnClick());
    EXPECT_EQ(slider->getBarObjectH()->getWidth(), 60);
    GObject* grip = slider->getGripObject();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->getX(), 70);
    int changes = 0;
    slider->addEventListener(UIEventType::Changed, [&changes](EventContext*) { ++changes; });
    // The grip is at x 10 + 70 .. 80 of the view, y 50 .. 70.
    struct Step {
        int x;
        double value;
        float barWidth;
        int changes;
    };
    const Step steps[] = {
        {85 + 14, 4, 80, 1},  // 37 %: 3.7 rounds to 4, the bars show 40 %
        {85 + 15, 4, 80, 1},  // 37.5 %: still 4, no event
        {85 + 40, 5, 100, 2},
        {85 - 200, 0, 0, 3},  // far left: limited to the minimum
    };
    input.press(85, 60);
    EXPECT_TRUE(slider->canDrag());
    for (const Step& s : steps) {
        input.move(s.x, 60);
        EXPECT_EQ(slider->getValue(), s.value) << s.x;
        EXPECT_EQ(slider->getBarObjectH()->getWidth(), s.barWidth) << s.x;
        EXPECT_EQ(slider->getTitleObject()->getText(), std::to_string(static_cast<int>(s.value))) << s.x;
        EXPECT_EQ(changes, s.changes) << s.x;
    }
    input.release(85 - 200, 60);
}

TEST_F(BarStage, SliderBarClicksTitlesAndPreventedChanges) {
    // A click on the bar 20 px right of the grip adds 20/200 of the range.
    clock.advanceMs(1000);
    input.click(80 + 20, 60);
    EXPECT_EQ(slider->getValue(), 4);
    clock.advanceMs(1000);
    input.click(100 - 40, 60);  // left of the grip (now at 100): back by 40/200 from 40 %
    EXPECT_EQ(slider->getValue(), 2);
    // A right click changes nothing.
    clock.advanceMs(1000);
    input.click(150, 60, zrtest::SdlInput::kRight);
    EXPECT_EQ(slider->getValue(), 2);

    // Unlike the progress bar, the value title is not rounded down.
    slider->setWholeNumbers(false);
    slider->setValue(2.5);
    EXPECT_EQ(slider->getTitleObject()->getText(), "2.5");
    EXPECT_EQ(slider->getBarObjectH()->getWidth(), 50);

    // A prevented Changed stops the bars and the title for that move.
    slider->addEventListener(UIEventType::Changed, [](EventContext* c) { c->preventDefault(); });
    const float gripX = slider->getGripObject()->getX() + 10;
    clock.advanceMs(1000);
    input.press(static_cast<int>(gripX) + 5, 60);
    EXPECT_EQ(slider->getValue(), 2.5);  // the grip keeps its press from the bar's click handling
    input.move(static_cast<int>(gripX) + 45, 60);
    input.release(static_cast<int>(gripX) + 45, 60);
    EXPECT_NEAR(slider->getValue(), 4.5, 1e-5);
    EXPECT_EQ(slider->getBarObjectH()->getWidth(), 50);
    EXPECT_EQ(slider->getTitleObject()->getText(), "2.5");

    // An empty range shows 0 % without dividing.
    slider->removeEventListener(UIEventType::Changed);
    slider->setTitleType(ProgressTitleType::PERCENT);
    slider->setMin(10);
    slider->setMax(10);
    EXPECT_EQ(slider->getBarObjectH()->getWidth(), 0);
    EXPECT_EQ(slider->getTitleObject()->getText(), "0%");
}

// A Changed listener that drops the slider's last owner while the grip is dragged:
// the slider goes, and nothing of it is used afterwards.
TEST_F(BarStage, SliderDroppedByItsChangedListenerDuringADrag) {
    GObject* grip = slider->getGripObject();
    ASSERT_NE(grip, nullptr);
    int changes = 0;
    slider->addEventListener(UIEventType::Changed, [this, &changes](EventContext*) {
        ++changes;
        view->removeChild(slider);  // the view held the only reference
    });
    input.press(85, 60);
    ASSERT_TRUE(slider->canDrag());
    input.move(85 + 40, 60);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->getChild("slider"), nullptr);
    input.release(85 + 40, 60);
    slider = nullptr;
}
