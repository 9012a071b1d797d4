#include "fairygui/GearBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"
#include "fairygui/UIPackage.h"
#include "engine/CCLayerColor.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"

namespace GearBase_test {

namespace {

using namespace fairygui;

// Big-endian bytes as the package format writes them.
struct Bytes {
    std::vector<char> v;
    Bytes& u8(int x) {
        v.push_back(static_cast<char>(x & 0xFF));
        return *this;
    }
    Bytes& u16(int x) { return u8(x >> 8).u8(x); }
    Bytes& i32(int32_t x) { return u16(static_cast<int>(static_cast<uint32_t>(x) >> 16)).u16(x & 0xFFFF); }
    Bytes& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return i32(static_cast<int32_t>(bits));
    }
};

std::unique_ptr<ByteBuffer> reader(const Bytes& b, std::vector<std::string>* strings, int version = 2) {
    auto* data = new char[b.v.size()];
    std::memcpy(data, b.v.data(), b.v.size());
    auto buffer = std::make_unique<ByteBuffer>(data, static_cast<int>(b.v.size()), true);
    buffer->stringTable = strings;
    buffer->version = version;
    return buffer;
}

// An object with the colour, font and animation properties the gears drive.
class PropObject : public GObject {
public:
    cocos2d::Value getProp(ObjectPropertyId id) override {
        switch (id) {
            case ObjectPropertyId::COLOR: return cocos2d::Value(color);
            case ObjectPropertyId::OUTLINE_COLOR: return cocos2d::Value(outline);
            case ObjectPropertyId::FONT_SIZE: return cocos2d::Value(fontSize);
            case ObjectPropertyId::PLAYING: return cocos2d::Value(playing);
            case ObjectPropertyId::FRAME: return cocos2d::Value(frame);
            default: return GObject::getProp(id);
        }
    }
    void setProp(ObjectPropertyId id, const cocos2d::Value& v) override {
        switch (id) {
            case ObjectPropertyId::COLOR: color = v.asUnsignedInt(); colorSets.push_back(color); break;
            case ObjectPropertyId::OUTLINE_COLOR: outline = v.asUnsignedInt(); break;
            case ObjectPropertyId::FONT_SIZE: fontSize = v.asInt(); break;
            case ObjectPropertyId::PLAYING: playing = v.asBool(); break;
            case ObjectPropertyId::FRAME: frame = v.asInt(); break;
            default: GObject::setProp(id, v);
        }
    }
    const std::string& getText() const override { return text; }
    void setText(const std::string& t) override { text = t; }
    unsigned color = 0x112233, outline = 0;
    int fontSize = 12, frame = 0;
    bool playing = false;
    std::string text;
    std::vector<unsigned> colorSets;
};

class GearTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenRegistry::clean();
        parent = new GComponent();
        parent->init();
        parent->setSize(200, 100);
        controller = new GController();
        controller->name = "c1";
        for (int i = 0; i < 3; ++i) controller->addPage("p" + std::to_string(i), "page" + std::to_string(i));
        controller->setParent(parent);
        parent->addController(controller);
        controller->release();
        obj = new PropObject();
        obj->init();
        parent->addChild(obj);
        obj->release();
        obj->addEventListener(UIEventType::GearStopped, [this](EventContext*) { ++stopped; });
    }
    void TearDown() override {
        if (parent != nullptr) parent->release();
        TweenRegistry::clean();
        TweenRegistry::purgePool();
    }
    void frames(int n) { clock.stepDirector(n, 0.1f); }

    zrtest::ManualClock clock;
    GComponent* parent = nullptr;
    GController* controller = nullptr;
    PropObject* obj = nullptr;
    int stopped = 0;
};

TEST_F(GearTest, SetupReadsPagesDefaultsTweenAndPercent) {
    std::vector<std::string> strings = {"p0", "p1", ""};
    Bytes b;
    b.u16(0);                           // controller 0
    b.u16(3);                           // three entries
    b.u16(0).i32(10).i32(20);           // p0
    b.u16(65533);                       // empty id: no record follows
    b.u16(1).i32(30).i32(40);           // p1
    b.u8(1).i32(5).i32(6);              // default record
    b.u8(1).u8(0).f32(0.5f).f32(0.1f);  // tween: Linear, 0.5 s, delay 0.1
    b.u8(1);                            // percent positions
    b.u16(0).f32(0.25f).f32(0.5f);
    b.u16(65533);
    b.u16(1).f32(0.75f).f32(1.0f);
    b.u8(1).f32(0.1f).f32(0.2f);
    b.u8(0x5A);
    auto buffer = reader(b, &strings);
    auto* gear = dynamic_cast<GearXY*>(obj->getGear(1));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(obj->getGear(1), gear);  // made once
    gear->setup(buffer.get());
    EXPECT_EQ(buffer->readUint8(), 0x5A);
    EXPECT_EQ(gear->getController(), controller);
    ASSERT_EQ(gear->storage.size(), 2u);
    EXPECT_EQ(gear->storage["p0"].x, 10);
    EXPECT_EQ(gear->storage["p1"].y, 40);
    EXPECT_EQ(gear->storage["p1"].px, 0.75f);
    EXPECT_EQ(gear->defaultValue.x, 5);
    EXPECT_EQ(gear->defaultValue.py, 0.2f);
    EXPECT_TRUE(gear->percentPositions);
    ASSERT_NE(gear->getTweenConfig(), nullptr);
    EXPECT_EQ(gear->getTweenConfig()->easeType, EaseKind::Linear);
    EXPECT_EQ(gear->getTweenConfig()->duration, 0.5f);
    EXPECT_EQ(gear->getTweenConfig()->delay, 0.1f);

    // Display-2 reads its condition; a controller index outside the list leaves it unbound.
    Bytes d;
    d.u16(7).u16(1).u16(1).u8(0).u8(1);
    auto dbuf = reader(d, &strings);
    auto* g8 = dynamic_cast<GearDisplay2*>(obj->getGear(8));
    g8->setup(dbuf.get());
    EXPECT_EQ(g8->getController(), nullptr);
    EXPECT_EQ(g8->pages, std::vector<std::string>{"p1"});
    EXPECT_EQ(g8->condition, 1);
    EXPECT_EQ(obj->getGear(10), nullptr);

    // An object without a parent logs the null line and stays unbound.
    zrtest::LogCapture log;
    auto* orphan = new GObject();
    orphan->init();
    auto obuf = reader(Bytes().u16(0).u16(0).u8(0).u8(0).u8(0), &strings);
    orphan->getGear(3)->setup(obuf.get());
    EXPECT_EQ(orphan->getGearAt(3)->getController(), nullptr);
    EXPECT_EQ(log.count("GUI-GComponet: 空指针！"), 1u);
    orphan->release();
}

TEST_F(GearTest, DirectValuesAndCapture) {
    auto* gear = static_cast<GearXY*>(obj->getGear(1));
    gear->setController(controller);
    gear->init();
    gear->storage["p1"] = {50, 60, 0, 0};
    controller->setSelectedIndex(1);
    EXPECT_EQ(obj->getX(), 50);
    EXPECT_EQ(obj->getY(), 60);
    EXPECT_EQ(stopped, 0);  // no tween settings: set at once, no event
    controller->setSelectedIndex(2);  // no entry: the default (the position at init)
    EXPECT_EQ(obj->getX(), 0);
    obj->setPosition(7, 8);  // recorded for page 2
    EXPECT_EQ(gear->storage["p2"].x, 7);
    controller->setSelectedIndex(1);
    controller->setSelectedIndex(2);
    EXPECT_EQ(obj->getX(), 7);

    // Text, font size and animation gears.
    auto* text = static_cast<GearText*>(obj->getGear(6));
    text->setController(controller);
    text->init();
    text->storage["p0"] = "zero";
    auto* font = static_cast<GearFontSize*>(obj->getGear(9));
    font->setController(controller);
    font->init();
    font->storage["p0"] = 30;
    auto* anim = static_cast<GearAnimation*>(obj->getGear(5));
    anim->setController(controller);
    anim->init();
    anim->storage["p0"] = {true, 4};
    controller->setSelectedIndex(0);
    EXPECT_EQ(obj->text, "zero");
    EXPECT_EQ(obj->fontSize, 30);
    EXPECT_TRUE(obj->playing);
    EXPECT_EQ(obj->frame, 4);
    controller->setSelectedIndex(1);
    EXPECT_EQ(obj->fontSize, 12);
    EXPECT_EQ(obj->text, "");
}

// A child moved into another component keeps gears set up under the first
// one; once that component is disposed of, its controllers are gone for the
// gears: moving or resizing the child records nothing and reads nothing freed.
TEST_F(GearTest, GearsLetGoOfTheControllerOfADisposedFormerParent) {
    std::vector<std::string> strings = {"p1"};
    Bytes xyData;
    xyData.u16(0).u16(1).u16(0).i32(50).i32(60);  // controller 0, page p1 at (50, 60)
    xyData.u8(0).u8(0).u8(0);                     // no default, no tween, not percent
    Bytes sizeData;
    sizeData.u16(0).u16(0).u8(0).u8(0);  // controller 0, no pages, no default, no tween
    auto* xy = dynamic_cast<GearXY*>(obj->getGear(1));
    auto* size = dynamic_cast<GearSize*>(obj->getGear(2));
    ASSERT_TRUE(xy != nullptr && size != nullptr);
    xy->setup(reader(xyData, &strings).get());
    size->setup(reader(sizeData, &strings).get());
    ASSERT_EQ(xy->getController(), controller);
    ASSERT_EQ(size->getController(), controller);

    GComponent* other = new GComponent();
    other->init();
    obj->retain();
    parent->removeChild(obj);
    other->addChild(obj);
    obj->release();
    parent->release();  // its last holder: the parent and its controller are destroyed
    parent = nullptr;
    EXPECT_EQ(xy->getController(), nullptr);
    EXPECT_EQ(size->getController(), nullptr);
    obj->setPosition(7, 8);
    obj->setSize(30, 40);
    EXPECT_EQ(obj->getPosition(), cocos2d::Vec2(7, 8));
    EXPECT_EQ(obj->getSize(), cocos2d::Size(30, 40));
    EXPECT_EQ(xy->storage.size(), 1u);  // the page read from data, nothing captured
    EXPECT_TRUE(size->storage.empty());
    other->release();
}

// A button records its title and icon in its gears also when no child shows them.
TEST_F(GearTest, ButtonTitleAndIconReachTheirGearsWithoutChildren) {
    GButton* button = GButton::create();
    parent->addChild(button);
    ASSERT_EQ(button->getTitleObject(), nullptr);
    ASSERT_EQ(button->getIconObject(), nullptr);
    auto* text = static_cast<GearText*>(button->getGear(6));
    auto* icon = static_cast<GearText*>(button->getGear(7));
    for (GearText* g : {text, icon}) {
        g->setController(controller);
        g->init();
    }
    controller->setSelectedIndex(1);
    button->setTitle("hello");
    button->setIcon("ui://pkg00001img1");
    EXPECT_EQ(text->storage["p1"], "hello");
    EXPECT_EQ(icon->storage["p1"], "ui://pkg00001img1");
    // Back on page 1 after page 0 (the defaults), the gears give the recorded values again.
    controller->setSelectedIndex(0);
    EXPECT_EQ(button->getTitle(), "");
    controller->setSelectedIndex(1);
    EXPECT_EQ(button->getTitle(), "hello");
    EXPECT_EQ(button->getIcon(), "ui://pkg00001img1");
}

TEST_F(GearTest, TweenSamePageAndSwitchMidTween) {
    auto* gear = static_cast<GearXY*>(obj->getGear(1));
    gear->setController(controller);
    gear->init();
    gear->storage["p1"] = {100, 0, 0, 0};
    gear->storage["p2"] = {0, 50, 0, 0};
    GearTweenSettings* config = gear->ensureTweenConfig();
    config->easeType = EaseKind::Linear;
    config->duration = 1.0f;
    auto* display = static_cast<GearDisplay*>(obj->getGear(0));
    display->setController(controller);
    display->pages = {"p0"};  // shown on page 0 only

    controller->setSelectedIndex(0);
    EXPECT_TRUE(obj->internalVisible());
    controller->setSelectedIndex(1);
    // The tween holds a display lock: shown although page 1 hides it.
    EXPECT_TRUE(obj->internalVisible());
    EXPECT_EQ(obj->getX(), 0);
    frames(3);
    EXPECT_NEAR(obj->getX(), 30, 1e-3);
    GTweener* running = config->tweener;
    obj->onControllerUpdated(controller);  // the same page applied again
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(config->tweener, running);  // the running tween continues

    // Another page completes it at its end first, then tweens from there.
    controller->setSelectedIndex(2);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(obj->getX(), 100);
    EXPECT_NE(config->tweener, nullptr);
    frames(5);
    EXPECT_NEAR(obj->getX(), 50, 1e-3);
    EXPECT_NEAR(obj->getY(), 25, 1e-3);
    EXPECT_TRUE(obj->internalVisible());
    frames(6);
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(obj->getY(), 50);
    EXPECT_EQ(config->lockToken, 0u);
    EXPECT_FALSE(obj->internalVisible());  // lock released: page 2 hides it

    // While a package object is being built values are set at once.
    UIPackage::constructingDepth = 1;
    controller->setSelectedIndex(1);
    UIPackage::constructingDepth = 0;
    EXPECT_EQ(obj->getX(), 100);
    EXPECT_EQ(config->tweener, nullptr);
    EXPECT_EQ(stopped, 2);
}

TEST_F(GearTest, GearOutlivesAResetOfTheTweenEngine) {
    auto* gear = static_cast<GearXY*>(obj->getGear(1));
    gear->setController(controller);
    gear->init();
    gear->storage["p1"] = {100, 0, 0, 0};
    gear->ensureTweenConfig();
    controller->setSelectedIndex(1);
    ASSERT_NE(gear->getTweenConfig()->tweener, nullptr);
    // The engine's reset pools every tween; shutdown then frees the pool.
    TweenRegistry::clean();
    TweenRegistry::purgePool();
    obj->removeFromParent();  // the gear goes with its object: nothing freed is touched (ASan)
    obj = nullptr;
    frames(2);
}

TEST_F(GearTest, LookAndColorChangeSomePartsAtOnce) {
    auto* look = static_cast<GearLook*>(obj->getGear(3));
    look->setController(controller);
    look->init();
    look->storage["p1"] = {0.5f, 90, true, false};
    look->ensureTweenConfig()->easeType = EaseKind::Linear;
    auto* color = static_cast<GearColor*>(obj->getGear(4));
    color->setController(controller);
    color->init();
    color->storage["p1"] = {0xFF0000, 0x00FF00};
    color->ensureTweenConfig()->easeType = EaseKind::Linear;
    color->getTweenConfig()->duration = 1.0f;
    controller->setSelectedIndex(1);
    EXPECT_TRUE(obj->isGrayed());
    EXPECT_FALSE(obj->isTouchable());
    EXPECT_EQ(obj->getAlpha(), 1.0f);
    EXPECT_EQ(obj->outline, 0x00FF00u);
    EXPECT_EQ(obj->color, 0x112233u);
    frames(1);
    EXPECT_LT(obj->getAlpha(), 1.0f);
    EXPECT_GT(obj->getRotation(), 0.0f);
    EXPECT_NE(obj->color, 0x112233u);
    frames(10);
    EXPECT_EQ(obj->getAlpha(), 0.5f);
    EXPECT_EQ(obj->getRotation(), 90.0f);
    EXPECT_EQ(obj->color, 0xFF0000u);
    EXPECT_EQ(stopped, 2);
}

TEST_F(GearTest, DisplayGearsLocksAndConditions) {
    auto* g0 = static_cast<GearDisplay*>(obj->getGear(0));
    auto* g8 = static_cast<GearDisplay2*>(obj->getGear(8));
    g0->setController(controller);
    g0->pages = {"p0"};
    GController* other = new GController();
    for (int i = 0; i < 2; ++i) other->addPage("q" + std::to_string(i), "");
    other->setParent(parent);
    parent->addController(other);
    other->release();
    g8->setController(other);
    g8->pages = {"q0"};
    struct Case {
        int condition, page, otherPage;
        bool shown;
    };
    const Case cases[] = {{0, 0, 0, true}, {0, 1, 0, false}, {0, 0, 1, false},
                          {1, 1, 0, true}, {1, 0, 1, true},  {1, 1, 1, false}};
    for (const Case& k : cases) {
        g8->condition = k.condition;
        controller->setSelectedIndex(k.page);
        other->setSelectedIndex(k.otherPage);
        controller->setSelectedIndex(k.page == 0 ? 2 : 0);  // re-apply both
        controller->setSelectedIndex(k.page);
        EXPECT_EQ(obj->internalVisible(), k.shown) << k.condition << k.page << k.otherPage;
    }
    // A lock taken before a page change no longer releases anything afterwards.
    g8->setController(nullptr);  // without a controller, condition 0 leaves gear 0 deciding
    g8->condition = 0;
    controller->setSelectedIndex(1);
    const uint32_t token = obj->addDisplayLock();
    EXPECT_TRUE(obj->internalVisible());
    controller->setSelectedIndex(2);
    EXPECT_FALSE(obj->internalVisible());
    obj->releaseDisplayLock(token);
    EXPECT_EQ(g0->visibleCount, 0);
    // The token wraps to 1, never 0.
    g0->lockToken = 0xFFFFFFFFu;
    controller->setSelectedIndex(0);
    EXPECT_EQ(g0->lockToken, 1u);
}

TEST_F(GearTest, RelationsShiftStoredValues) {
    auto* xy = static_cast<GearXY*>(obj->getGear(1));
    xy->setController(controller);
    xy->init();
    xy->storage["p1"] = {10, 10, 0.5f, 0.5f};
    obj->updateGearFromRelations(1, 5, 6);
    EXPECT_EQ(xy->storage["p1"].x, 15);
    EXPECT_EQ(xy->defaultValue.y, 6);
    xy->percentPositions = true;
    obj->updateGearFromRelations(1, 5, 6);
    EXPECT_EQ(xy->storage["p1"].x, 15);  // ratios kept as they are
    auto* size = static_cast<GearSize*>(obj->getGear(2));
    size->setController(controller);
    size->init();
    size->storage["p1"] = {10, 10, 1, 1};
    obj->updateGearFromRelations(2, 3, 4);
    EXPECT_EQ(size->storage["p1"].width, 13);
    EXPECT_EQ(size->storage["p1"].height, 14);

    // A relation that moves the object hands the move to its position gear.
    auto* target = new GObject();
    target->init();
    parent->addChild(target);
    target->release();
    xy->percentPositions = false;
    obj->addRelation(target, RelationKind::LeftToLeft);
    target->setPosition(4, 0);
    EXPECT_EQ(xy->storage["p1"].x, 19);
}

}  // namespace

namespace {

TEST(GearPixels, TweenMovesTheDrawnObjectToTheEasedPosition) {
    zrtest::OffscreenGL gl{256, 128};
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    TweenRegistry::clean();
    zrtest::ManualClock clock;
    auto* parent = new GComponent();
    parent->init();
    parent->setSize(256, 128);
    auto* c = new GController();
    c->addPage("a", "");
    c->addPage("b", "");
    c->setParent(parent);
    parent->addController(c);
    c->release();
    auto* box = new GObject();
    box->init();
    box->setSize(20, 20);
    auto* quad = cocos2d::LayerColor::create(cocos2d::Color4B(255, 0, 0, 255), 20, 20);
    box->displayObject()->addChild(quad);
    parent->addChild(box);
    box->release();
    auto* gear = static_cast<GearXY*>(box->getGear(1));
    gear->setController(c);
    gear->init();
    gear->storage["b"] = {200, 0, 0, 0};
    gear->ensureTweenConfig()->duration = 1.0f;  // QuadOut by default

    // Top-down content hangs below its node: lift it into the frame.
    parent->displayObject()->setPosition(0, 128);
    auto redBox = [&]() {
        const zrtest::PixelImage img = gl.renderNode(parent->displayObject());
        return img.boundingBoxOf(cocos2d::Color4B(255, 0, 0, 255));
    };
    const zrtest::PixelImage::Box before = redBox();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.width, 20);
    c->setSelectedIndex(1);
    clock.stepDirector(5, 0.1f);  // half-way: QuadOut gives 0.75 of the way
    const zrtest::PixelImage::Box mid = redBox();
    EXPECT_EQ(mid.x - before.x, 150);
    EXPECT_EQ(mid.y, before.y);
    clock.stepDirector(6, 0.1f);
    EXPECT_EQ(redBox().x - before.x, 200);
    parent->release();
    TweenRegistry::clean();
    TweenRegistry::purgePool();
}

}  // namespace

}  // namespace GearBase_test
