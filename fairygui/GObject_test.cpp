/*
 * Exercises GObject through its public calls, from ids, weak pointers and size limits to node
 * placement, events, gears, graying and hit testing. The tests build objects with the helpers
 * below or a small subclass, change them through setters, and compare the object's own state with
 * that of its display node. Object y grows downwards and node y upwards, so expected node
 * positions have y negated. The helpers do not autorelease: a test owns its objects, and its
 * release calls fix the moment of destruction that the counter and registry checks depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/CCNode.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GObject.h"
#include "fairygui/GearBase.h"

namespace GObject_test {

using namespace fairygui;

namespace {

// The caller owns the reference that new gives and must release it. The type name is set before
// init, and the first test expects to find it on the display node.
GObject* newObject() {
    auto* obj = new GObject();
    obj->setTypeName("GObject");
    obj->init();
    return obj;
}

// Same ownership as newObject. For a component the name is also expected on the inner container
// node.
GComponent* newComponent() {
    auto* obj = new GComponent();
    obj->setTypeName("GComponent");
    obj->init();
    return obj;
}

// Shows its size by scaling the display node against a designer size.
class ScaledObject : public GObject {
public:
    // Set in the constructor so the sizing mode is already in place when init and the first
    // setSize run.
    ScaledObject() { _sizeImplType = 1; }
};

// Counts captures in an int that belongs to the test, so several gears can share one counter and
// it stays readable after the gears are freed.
class RecordingGear : public GearBase {
public:
    // A null bound gives a gear without a controller, the case that must not be captured.
    RecordingGear(int* updates, GController* bound) : GearBase(nullptr), _updates(updates) { controller = bound; }
    void captureCurrent() override { ++*_updates; }
    void apply() override { ++applied; }
    int applied = 0;

private:
    // Not owned; the int has to outlive the gear.
    int* _updates;
};

}  // namespace

TEST(GObject, UidIdCounterAndTypeName) {
    const int before = cocos2d::Ref::__globalUICount.load();
    // Reading the next uid does not use it up: the object created right after still gets this
    // number.
    const uint64_t next = GObject::getNextUid();
    GObject* a = newObject();
    GComponent* b = newComponent();
    EXPECT_EQ(a->getUid(), next);
    EXPECT_EQ(a->id, std::to_string(next));
    EXPECT_EQ(b->getUid(), next + 1);  // whatever the class
    // Two objects raise the count by exactly two, so their display nodes and the inner container
    // are not counted.
    EXPECT_EQ(cocos2d::Ref::__globalUICount.load(), before + 2);
    EXPECT_EQ(a->displayObject()->getTypeName(), "GObject");
    EXPECT_EQ(b->displayObject()->getTypeName(), "GComponent");
    EXPECT_EQ(b->getInnerContainer()->getTypeName(), "GComponent");
    // With node y pointing up, (0, 1) is the top-left corner, which matches the object's own
    // origin.
    EXPECT_EQ(a->displayObject()->getAnchorPoint(), cocos2d::Vec2(0.0f, 1.0f));
    EXPECT_TRUE(a->displayObject()->isCascadeOpacityEnabled());
    EXPECT_EQ(a->getResourceURL(), "");
    a->release();
    b->release();
    EXPECT_EQ(cocos2d::Ref::__globalUICount.load(), before);
}

TEST(GObject, WeakPtrRegistry) {
    const size_t base = GObject::getRegistrySize();
    GObject* obj = newObject();
    EXPECT_EQ(GObject::getRegistrySize(), base);  // only named objects are registered
    {
        WeakPtr w1(obj);
        WeakPtr w2(w1);
        // Two weak pointers to one object share a single registry entry.
        EXPECT_EQ(GObject::getRegistrySize(), base + 1);
        EXPECT_EQ(w2.ptr(), obj);
        EXPECT_TRUE(w1 == obj);
        // Moving empties the source, so w2 and moved alone keep the entry until the scope ends.
        WeakPtr moved(std::move(w1));
        EXPECT_EQ(w1.ptr(), nullptr);
        EXPECT_EQ(moved.ptr(), obj);
    }
    EXPECT_EQ(GObject::getRegistrySize(), base);  // last WeakPtr gone: entry erased

    WeakPtr w(obj);
    GObject* other = newObject();
    WeakPtr wOther(other);
    EXPECT_EQ(w.ptr(), obj);  // the last answer is kept: asked again, then of another
    EXPECT_EQ(w.ptr(), obj);
    EXPECT_EQ(wOther.ptr(), other);
    EXPECT_EQ(w.ptr(), obj);
    obj->release();
    EXPECT_EQ(w.ptr(), nullptr);  // the kept answer went with the object
    EXPECT_EQ(wOther.ptr(), other);
    other->release();
    EXPECT_EQ(wOther.ptr(), nullptr);
    EXPECT_TRUE(w == nullptr);
    // Copying a dead pointer yields id 0 and registers nothing. The size is therefore back at base
    // although w, wOther and copy are still in scope.
    WeakPtr copy(w);  // made after the object died
    EXPECT_EQ(copy.ptr(), nullptr);
    EXPECT_EQ(copy.getId(), 0u);
    EXPECT_EQ(GObject::getRegistrySize(), base);
}

TEST(GObject, SetSizeRawAndLimits) {
    GObject* obj = newObject();
    int sizeEvents = 0;
    obj->addEventListener(UIEventType::SizeChange, [&](EventContext*) { ++sizeEvents; });
    obj->minSize = cocos2d::Size(50, 40);
    obj->maxSize = cocos2d::Size(200, 0);  // height without a maximum
    // Width 10 is raised to the minimum 50. Height 500 passes because a maximum of 0 means no
    // limit. The raw size keeps the request, 10 by 500.
    obj->setSize(10, 500);
    EXPECT_EQ(obj->getSize(), cocos2d::Size(50, 500));
    EXPECT_EQ(obj->getRawSize(), cocos2d::Size(10, 500));
    EXPECT_EQ(sizeEvents, 1);
    obj->minSize = cocos2d::Size(20, 20);
    // The early exit compares with the raw size, so new limits take effect only when a different
    // size is requested.
    obj->setSize(10, 500);  // same raw size: nothing, even though min changed
    EXPECT_EQ(obj->getSize(), cocos2d::Size(50, 500));
    EXPECT_EQ(sizeEvents, 1);
    obj->setSize(300, 30);
    EXPECT_EQ(obj->getSize(), cocos2d::Size(200, 30));
    EXPECT_EQ(obj->displayObject()->getContentSize(), cocos2d::Size(200, 30));
    obj->setWidth(120);
    EXPECT_EQ(obj->getSize(), cocos2d::Size(120, 30));
    obj->release();
}

TEST(GObject, PivotCompensation) {
    GObject* obj = newObject();
    obj->setPosition(100, 100);
    obj->setSize(40, 20);
    obj->setPivot(0.5f, 0.5f);
    // The size grows by 40 both ways; a pivot of 0.5 moves the corner back by half of that, from
    // 100 to 80.
    obj->setSize(80, 60);  // keeps its centre
    EXPECT_FLOAT_EQ(obj->getX(), 80);
    EXPECT_FLOAT_EQ(obj->getY(), 80);
    // The third argument turns the compensation off, so growing by 20 and 40 leaves the position
    // alone.
    obj->setSize(100, 100, true);  // keeps its top-left corner
    EXPECT_FLOAT_EQ(obj->getX(), 80);
    EXPECT_FLOAT_EQ(obj->getY(), 80);
    obj->release();
}

// Alpha comes from package data and scripts as any float; the node's opacity stays 0 to 255.
TEST(GObject, AlphaOutsideZeroToOneGivesABoundedOpacity) {
    struct Case {
        float alpha;
        int opacity;
    };
    // The product with 255 is truncated, so 0.5 gives 127.5 and then 127. Already 1.0625 gives
    // about 270.9, more than a byte holds, so the value must be limited before conversion. NaN has
    // to end at 0.
    for (const Case c : {Case{0.5f, 127}, Case{1.0f, 255}, Case{1.0625f, 255}, Case{270.0f, 255}, Case{-0.5f, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0},
                         Case{std::numeric_limits<float>::infinity(), 255}}) {
        GObject* obj = newObject();
        obj->setAlpha(c.alpha);
        EXPECT_EQ(obj->displayObject()->getOpacity(), c.opacity) << c.alpha;
        obj->release();
    }
}

TEST(GObject, DisplayNodePlacement) {
    struct Case {
        const char* name;
        float px, py;
        bool asAnchor;
        bool snapping;
        float x, y;
        cocos2d::Vec2 expected;
    };
    // The node is anchored at the pivot. If the pivot is not the object's anchor, x and y still
    // name the top-left corner, so the node moves by 100 * 0.5 = 50 and 40 * 0.25 = 10. If it is,
    // x and y name the pivot itself and no offset is added. The last row exceeds what a 32-bit int
    // can hold, so snapping must not go through such a conversion.
    const Case cases[] = {
        {"top-left corner", 0, 0, false, false, 10, 20, cocos2d::Vec2(10, -20)},
        {"pivot not anchor", 0.5f, 0.25f, false, false, 10, 20, cocos2d::Vec2(10 + 50, -20 - 10)},
        {"pivot as anchor", 0.5f, 0.25f, true, false, 10, 20, cocos2d::Vec2(10, -20)},
        {"snapping truncates", 0, 0, false, true, 10.7f, 20.6f, cocos2d::Vec2(10, -20)},
        {"snapping beyond the int range", 0, 0, false, true, 3e9f, -3e9f, cocos2d::Vec2(3e9f, 3e9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GObject* obj = newObject();
        obj->setSize(100, 40);
        obj->setPivot(c.px, c.py, c.asAnchor);
        obj->setPixelSnapping(c.snapping);
        obj->setPosition(c.x, c.y);
        EXPECT_EQ(obj->displayObject()->getPosition(), c.expected);
        // The pivot is measured from the top and the node anchor from the bottom, so a pivot y of
        // 0.25 becomes 0.75.
        EXPECT_EQ(obj->displayObject()->getAnchorPoint(), cocos2d::Vec2(c.px, 1 - c.py));
        obj->release();
    }
}

TEST(GObject, SizeByScalingAndScale) {
    ScaledObject* obj = new ScaledObject();
    obj->init();
    obj->sourceSize = cocos2d::Size(50, 20);
    // Node scale is size over source size: 100 / 50 = 2 and 10 / 20 = 0.5.
    obj->setSize(100, 10);
    EXPECT_FLOAT_EQ(obj->displayObject()->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(obj->displayObject()->getScaleY(), 0.5f);
    // The object's own scale multiplies the size scale: 2 * 2 = 4 and 0.5 * 2 = 1.
    obj->setScale(2, 2);
    EXPECT_FLOAT_EQ(obj->displayObject()->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(obj->displayObject()->getScaleY(), 1.0f);
    obj->release();

    GObject* plain = newObject();
    plain->setScale(3, 0.5f);
    EXPECT_FLOAT_EQ(plain->displayObject()->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(plain->displayObject()->getScaleY(), 0.5f);
    // Skewing along x must leave the node's y skew at 0.
    plain->setSkewX(15);
    EXPECT_FLOAT_EQ(plain->getSkewX(), 15);
    EXPECT_FLOAT_EQ(plain->displayObject()->getRotationSkewY(), 0);
    plain->setAlpha(0.5f);
    EXPECT_EQ(plain->displayObject()->getOpacity(), 127);
    plain->setVisible(false);
    EXPECT_FALSE(plain->displayObject()->isVisible());
    plain->release();
}

TEST(GObject, PositionChangeNeedsAParent) {
    GComponent* parent = newComponent();
    GObject* obj = newObject();
    int moves = 0;
    obj->addEventListener(UIEventType::PositionChange, [&](EventContext*) { ++moves; });
    // The position does change here, but without a parent no event is sent.
    obj->setPosition(5, 5);
    EXPECT_EQ(moves, 0);
    parent->addChild(obj);
    obj->setPosition(6, 5);
    obj->setPosition(6, 5);  // equal: nothing
    EXPECT_EQ(moves, 1);
    obj->setX(7);
    EXPECT_EQ(moves, 2);
    // The parent goes first; obj survives on the test's own reference.
    parent->release();
    obj->release();
}

TEST(GObject, GrayedRuleAndSortingOrder) {
    GComponent* parent = newComponent();
    GObject* child = newObject();
    parent->addChild(child);
    // The effective state combines the object's own flag with its parent's, while isGrayed reports
    // the own flag alone.
    parent->setGrayed(true);
    EXPECT_TRUE(child->isEffectiveGrayed());
    EXPECT_FALSE(child->isGrayed());
    child->setGrayed(true);  // effective already true, own flag differs: runs
    EXPECT_TRUE(child->isGrayed());
    parent->setGrayed(false);
    EXPECT_TRUE(child->isEffectiveGrayed());  // own flag keeps it
    child->setGrayed(false);
    EXPECT_FALSE(child->isEffectiveGrayed());

    // Negative orders are raised to 0.
    child->setSortingOrder(-5);
    EXPECT_EQ(child->getSortingOrder(), 0);
    parent->release();
    child->release();
}

TEST(GObject, HitTest) {
    GComponent* root = newComponent();
    root->setSize(200, 200);
    GObject* obj = newObject();
    obj->setSize(50, 30);
    obj->setPosition(10, 20);
    // Without a parent node there is nothing to hit.
    EXPECT_EQ(obj->hitTest(cocos2d::Vec2(15, -25), nullptr), nullptr);
    root->addChild(obj);
    // root's display node sits at (0, 0) with anchor (0, 1): its top is at y 0.
    const cocos2d::Vec2 inside = obj->displayObject()->convertToWorldSpace(cocos2d::Vec2(5, 5));
    const cocos2d::Vec2 outside = obj->displayObject()->convertToWorldSpace(cocos2d::Vec2(55, 5));
    EXPECT_EQ(obj->hitTest(inside, nullptr), obj);
    EXPECT_EQ(obj->hitTest(outside, nullptr), nullptr);
    obj->setTouchable(false);
    EXPECT_EQ(obj->hitTest(inside, nullptr), nullptr);
    // Touch is restored before hiding, so the next miss can come only from visibility.
    obj->setTouchable(true);
    obj->setVisible(false);
    EXPECT_EQ(obj->hitTest(inside, nullptr), nullptr);
    root->release();
    obj->release();
}

TEST(GObject, GearRuleOverTenSlots) {
    GObject* obj = newObject();
    int withController = 0;
    int without = 0;
    auto* bound = new GController();
    // The object takes over the gear but not the controller, which the test releases itself at the
    // end.
    obj->setGear(1, new RecordingGear(&withController, bound));
    obj->setGear(2, new RecordingGear(&without, nullptr));
    obj->setGear(10, new RecordingGear(&without, bound));  // no such slot: freed, ignored
    EXPECT_EQ(obj->getGearAt(10), nullptr);
    EXPECT_TRUE(obj->checkGearController(1, obj->getGearAt(1)->getController()));
    // An empty slot answers false even when asked about a null controller.
    EXPECT_FALSE(obj->checkGearController(3, nullptr));
    // Moving captures slot 1 and resizing would capture slot 2, but the gear there has no
    // controller, so its count stays 0.
    obj->setPosition(1, 1);
    EXPECT_EQ(withController, 1);
    obj->setSize(3, 3);
    EXPECT_EQ(without, 0);
    // Locking and construction each suppress the capture, so both moves leave the count at 1.
    obj->setGearLocked(true);
    obj->setPosition(2, 2);
    obj->setGearLocked(false);
    obj->setUnderConstruct(true);
    obj->setPosition(3, 3);
    obj->setUnderConstruct(false);
    EXPECT_EQ(withController, 1);
    obj->release();  // frees the gears (ASan checks)
    bound->release();
}

TEST(GObject, EnterAndExitEvents) {
    cocos2d::Node* stage = cocos2d::Node::create();
    // create returns an autoreleased node; the retain keeps it until the matching release at the
    // end.
    stage->retain();
    GObject* obj = newObject();
    std::vector<int> events;
    obj->addEventListener(UIEventType::Enter, [&](EventContext*) { events.push_back(0); });
    obj->addEventListener(UIEventType::Exit, [&](EventContext*) { events.push_back(1); });
    // Called by hand since no director runs here. The stage must be running before addChild for
    // the child to enter.
    stage->onEnter();
    stage->addChild(obj->displayObject());
    EXPECT_TRUE(obj->onStage());
    stage->removeChild(obj->displayObject());
    EXPECT_FALSE(obj->onStage());
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    // A node that outlives its object no longer calls it.
    cocos2d::Node* node = obj->displayObject();
    // Keeps the node alive past its object, so that entering and leaving again would reach a
    // leftover callback.
    node->retain();
    obj->release();
    stage->addChild(node);
    stage->removeChild(node);
    node->release();
    stage->onExit();
    stage->release();
}

TEST(GObject, PropsAndFindParent) {
    GObject* obj = newObject();
    // An unsupported TEXT reads as an empty string, whereas COLOR reads as a null value.
    EXPECT_EQ(obj->getProp(ObjectPropertyId::TEXT).asString(), "");
    EXPECT_TRUE(obj->getProp(ObjectPropertyId::COLOR).isNull());
    obj->setProp(ObjectPropertyId::TEXT, cocos2d::Value("x"));  // nothing for a plain object
    EXPECT_EQ(obj->getText(), "");

    // Without a parent, the owner of the nearest container node above.
    GComponent* owner = newComponent();
    // Adding the node directly bypasses addChild, so getParent stays null and findParent has to
    // climb the node tree.
    owner->getInnerContainer()->addChild(obj->displayObject());
    EXPECT_EQ(obj->getParent(), nullptr);
    EXPECT_EQ(obj->findParent(), owner);
    obj->displayObject()->removeFromParent();
    EXPECT_EQ(obj->findParent(), nullptr);
    owner->release();
    obj->release();
}

}  // namespace GObject_test
