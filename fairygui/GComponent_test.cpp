#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScheduler.h"
#include "fairygui/GButton.h"
#include "fairygui/DeferredChildOrder.h"
#include "fairygui/GComponent.h"
#include "fairygui/GComponentPass.h"
#include "fairygui/GController.h"
#include "fairygui/IHitTest.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"

using namespace fairygui;

namespace {

const char kNull[] = "GUI-GComponet: 空指针！";
const char kWild[] = "GUI-GComponet: 野指针！";
const char kNotFound[] = "GUI-GComponet: 移除时未找到记录！";

GObject* newObject(const std::string& name = "") {
    auto* obj = new GObject();
    obj->init();
    obj->name = name;
    return obj;
}

GComponent* newComponent(const std::string& name = "") {
    auto* obj = new GComponent();
    obj->init();
    obj->name = name;
    return obj;
}

// A container `c` (side x side, with a parent node from `stage`) holding two
// 50 x 50 children: "a" at the origin, "b" above it at (25, 25).
struct OverlappingPair {
    explicit OverlappingPair(float side) {
        stage->addChild(c);
        c->setSize(side, side);
        for (GObject* o : {a, b}) {
            o->setSize(50, 50);
            c->addChild(o);
        }
        b->setPosition(25, 25);
    }
    ~OverlappingPair() {
        for (GObject* o : {a, b}) o->release();
        c->release();
        stage->release();
    }
    GComponent* stage = newComponent();
    GComponent* c = newComponent();
    GObject* a = newObject("a");
    GObject* b = newObject("b");
};

// Tracks its bounds (as a scrolling component does) and counts computations.
class TrackingComponent : public GComponent {
public:
    TrackingComponent() { setTrackBounds(true); }
    int computations = 0;
    cocos2d::Rect lastBounds{-1, -1, -1, -1};

protected:
    void recomputeBounds() override {
        ++computations;
        GComponent::recomputeBounds();
    }
    void applyBounds(float ax, float ay, float aw, float ah) override {
        lastBounds = cocos2d::Rect(ax, ay, aw, ah);
        GComponent::applyBounds(ax, ay, aw, ah);
    }
};

class RectHitArea : public IHitTest {
public:
    explicit RectHitArea(cocos2d::Rect r) : _r(r) {}
    bool hitTest(GComponent*, const cocos2d::Vec2& localPoint) override { return _r.containsPoint(localPoint); }

private:
    cocos2d::Rect _r;
};

std::vector<std::string> names(GComponent* c) {
    std::vector<std::string> out;
    for (GObject* child : c->getChildren()) out.push_back(child->name);
    return out;
}

int zOf(GObject* obj) { return obj->displayObject()->getLocalZOrder(); }

// A component named `name` holding `count` plain children named after it.
GComponent* componentWithChildren(const std::string& name, int count) {
    GComponent* c = newComponent(name);
    for (int i = 0; i < count; ++i) {
        GObject* o = newObject(name + std::to_string(i));
        c->addChild(o);
        o->release();
    }
    return c;
}

// Whether every child's node has its index as its z order (its draw order settled).
bool zOrdersFollowIndices(GComponent* c) {
    for (int i = 0; i < c->numChildren(); ++i)
        if (c->getChildAt(i)->displayObject()->getLocalZOrder() != i) return false;
    return true;
}

}  // namespace

TEST(GComponent, LiveCheckLinesAndNeutralResults) {
    zrtest::LogCapture log;
    EXPECT_FALSE(IsLiveComponent(nullptr));
    EXPECT_EQ(log.lines(), std::vector<std::string>{kNull});

    // The last answer is kept, and goes when the component does.
    GComponent* gone = newComponent();
    GComponent* kept = newComponent();
    EXPECT_TRUE(FindLiveComponent(gone));
    EXPECT_TRUE(FindLiveComponent(gone));
    EXPECT_TRUE(FindLiveComponent(kept));
    EXPECT_TRUE(FindLiveComponent(gone));
    gone->release();
    EXPECT_FALSE(FindLiveComponent(gone));
    EXPECT_TRUE(FindLiveComponent(kept));
    kept->release();
    EXPECT_FALSE(FindLiveComponent(kept));

    GComponent* c = newComponent();
    GObject* child = newObject("a");
    c->addChild(child);
    log.clear();
    // Taken out of the registry as a destroyed component would be.
    LiveComponentSet().erase(c);
    EXPECT_EQ(c->getChild("a"), nullptr);
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_EQ(c->getChildIndex(child), -1);
    EXPECT_EQ(c->setChildIndexBefore(child, 0), -1);
    EXPECT_EQ(c->getSnappingPosition(cocos2d::Vec2(5, 5)), cocos2d::Vec2(0, 0));
    EXPECT_FALSE(c->isAncestorOf(child));
    EXPECT_EQ(c->hitTest(cocos2d::Vec2(), nullptr), nullptr);
    EXPECT_EQ(log.count(kWild), 7u);  // one line per call
    EXPECT_EQ(log.size(), 7u);

    log.clear();
    child->release();
    c->release();  // not registered: its own line, destruction goes on
    EXPECT_EQ(log.count(kNotFound), 1u);
}

TEST(GComponent, SortingOrders) {
    GComponent* c = newComponent();
    GObject* a = newObject("a");
    GObject* b = newObject("b");
    GObject* d = newObject("d");
    GObject* e = newObject("e");
    c->addChild(a);
    b->setSortingOrder(5);
    d->setSortingOrder(5);
    c->addChild(b);
    c->addChild(d);
    c->addChildAt(e, 3);  // lands before the sorted children
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "e", "b", "d"}));

    c->setChildIndex(b, 0);  // a sorted child is not moved
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "e", "b", "d"}));
    c->setChildIndex(a, 10);  // limited to before the sorted ones
    EXPECT_EQ(names(c), (std::vector<std::string>{"e", "a", "b", "d"}));

    a->setSortingOrder(9);
    EXPECT_EQ(names(c), (std::vector<std::string>{"e", "b", "d", "a"}));
    b->setSortingOrder(0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"e", "b", "d", "a"}));
    d->setSortingOrder(0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"e", "b", "d", "a"}));
    a->setSortingOrder(0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"e", "b", "d", "a"}));
    c->setChildIndex(a, 0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "e", "b", "d"}));

    for (GObject* o : {a, b, d, e}) o->release();
    c->release();
}

// Child moves inside a DeferredChildOrder scope leave the nodes' draw order
// to the scope's end. Scopes of several components nested (more than the
// list of open scopes had room for), moves of the outer one between them:
// each end settles its own component's moves and no other, and a component
// whose scope ended orders its moves at once again.
TEST(GComponent, NestedChildOrderScopesSettleEachTheirOwnMoves) {
    auto make = [](const std::string& name) { return componentWithChildren(name, 6); };
    auto settled = zOrdersFollowIndices;
    GComponent* outer = make("outer");
    std::vector<GComponent*> inners;
    for (int k = 0; k < 9; ++k) inners.push_back(make("inner" + std::to_string(k)));
    {
        DeferredChildOrder outerScope(outer);
        outer->setChildIndex(outer->getChildAt(0), 5);
        EXPECT_FALSE(settled(outer));
        {
            std::vector<std::unique_ptr<DeferredChildOrder>> scopes;
            for (GComponent* c : inners) {
                scopes.push_back(std::make_unique<DeferredChildOrder>(c));
                outer->setChildIndex(outer->getChildAt(0), 5);  // right after another scope opened
                c->setChildIndex(c->getChildAt(5), 0);
            }
            {
                DeferredChildOrder again(outer);  // the same component's scope, nested
                outer->setChildIndex(outer->getChildAt(4), 0);
            }
            for (GComponent* c : inners) EXPECT_FALSE(settled(c)) << c->name;
            while (!scopes.empty()) {
                scopes.pop_back();
                GComponent* c = inners[scopes.size()];
                EXPECT_TRUE(settled(c)) << c->name;
                c->setChildIndex(c->getChildAt(0), 2);  // outside any scope: ordered at once
                EXPECT_TRUE(settled(c)) << c->name;
                EXPECT_EQ(names(c).front(), c->name + "0") << c->name;
            }
        }
        EXPECT_FALSE(settled(outer));
        outer->setChildIndex(outer->getChildAt(2), 1);
        EXPECT_FALSE(settled(outer));
    }
    EXPECT_EQ(names(outer), (std::vector<std::string>{"outer2", "outer5", "outer4", "outer0", "outer1", "outer3"}));
    EXPECT_TRUE(settled(outer));
    outer->release();
    for (GComponent* c : inners) c->release();
}

TEST(GComponent, IndexesOutOfRangeAreIgnored) {
    GComponent* c = newComponent();
    GObject* a = newObject("a");
    GObject* b = newObject("b");
    GObject* stranger = newObject("s");
    c->addChildAt(a, -4);
    c->addChildAt(b, 99);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "b"}));
    c->swapChildrenAt(0, 7);
    c->setChildIndex(stranger, 0);
    c->removeChildAt(5);
    c->removeChild(stranger);
    EXPECT_EQ(c->getChildAt(2), nullptr);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a", "b"}));
    c->swapChildren(a, b);
    EXPECT_EQ(names(c), (std::vector<std::string>{"b", "a"}));
    // Adding a component to itself or to its own child is refused.
    GComponent* inner = newComponent("inner");
    c->addChild(inner);
    EXPECT_EQ(inner->addChild(c), nullptr);
    EXPECT_EQ(c->addChild(c), nullptr);
    EXPECT_TRUE(c->isAncestorOf(inner));
    EXPECT_FALSE(inner->isAncestorOf(c));
    EXPECT_FALSE(c->isAncestorOf(nullptr));
    for (GObject* o : {a, b, stranger}) o->release();
    inner->release();
    c->release();
}

TEST(GComponent, ZOrdersOfTheThreeRenderOrders) {
    zrtest::ManualClock clock;
    GComponent* c = newComponent();
    std::vector<GObject*> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(newObject(std::to_string(i)));
        c->addChild(kids.back());
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zOf(kids[static_cast<size_t>(i)]), i);

    c->setChildIndex(kids[3], 0);  // ascent: z follows the index
    EXPECT_EQ(zOf(kids[3]), 0);
    EXPECT_EQ(zOf(kids[0]), 1);
    EXPECT_EQ(zOf(kids[2]), 3);

    c->setChildrenRenderOrder(ChildrenRenderOrder::DESCENT);
    clock.stepDirector();  // the rebuild is deferred to the next tick
    // children now 3,0,1,2: z = count - 1 - index
    EXPECT_EQ(zOf(kids[3]), 3);
    EXPECT_EQ(zOf(kids[2]), 0);

    c->setChildrenRenderOrder(ChildrenRenderOrder::ARCH);
    c->setApexIndex(2);
    clock.stepDirector();
    // indexes 0,1 ascend; 3 down to 2 get apex + (count - 1 - i)
    EXPECT_EQ(zOf(kids[3]), 0);
    EXPECT_EQ(zOf(kids[0]), 1);
    EXPECT_EQ(zOf(kids[1]), 3);  // index 2
    EXPECT_EQ(zOf(kids[2]), 2);  // index 3

    for (GObject* o : kids) o->release();
    c->release();
}

TEST(GComponent, NewlyShownChildTakesTheContainerGlobalZ) {
    GComponent* c = newComponent();
    c->getInnerContainer()->setGlobalZOrder(7.9f);
    GObject* a = newObject("a");
    c->addChild(a);
    EXPECT_FLOAT_EQ(a->displayObject()->getGlobalZOrder(), 7.0f);
    EXPECT_EQ(a->displayObject()->getParent(), c->getInnerContainer());
    a->release();
    c->release();
}

TEST(GComponent, BoundsOncePerTick) {
    zrtest::ManualClock clock;
    auto* c = new TrackingComponent();
    c->init();
    std::vector<GObject*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(newObject());
        kids.back()->setSize(10, 10);
        c->addChild(kids.back());
    }
    clock.stepDirector();
    c->computations = 0;
    for (int i = 0; i < 10; ++i) kids[static_cast<size_t>(i % 3)]->setPosition(static_cast<float>(i), -5.0f * i);
    EXPECT_EQ(c->computations, 0);
    clock.stepDirector();
    EXPECT_EQ(c->computations, 1);
    // Negative origins are kept.
    EXPECT_EQ(c->lastBounds, cocos2d::Rect(7, -45, 12, 20));
    clock.stepDirector();
    EXPECT_EQ(c->computations, 1);

    kids[0]->setPosition(100, 100);
    c->ensureBoundsCorrect();  // at once
    EXPECT_EQ(c->computations, 2);
    clock.stepDirector();
    EXPECT_EQ(c->computations, 2);  // the pending tick finds nothing to do

    for (GObject* o : kids) c->removeChild(o);
    c->ensureBoundsCorrect();
    EXPECT_EQ(c->lastBounds, cocos2d::Rect(0, 0, 0, 0));
    for (GObject* o : kids) o->release();

    // Destroyed with a computation pending: the deferred call goes with it.
    GObject* late = newObject();
    c->addChild(late);
    c->release();
    clock.stepDirector();
    late->release();

    // A component that does not track bounds never computes them.
    GComponent* plain = newComponent();
    GObject* o = newObject();
    plain->addChild(o);
    o->setPosition(3, 3);
    EXPECT_FALSE(plain->isBoundsChanged());
    o->release();
    plain->release();
}

// Moves and resizes remember that the bounds step is scheduled (they come
// by the hundred per frame); a step taken off the scheduler by anyone else
// is scheduled again by the next change.
TEST(GComponent, BoundsStepScheduledAgainAfterItWasTakenOff) {
    zrtest::ManualClock clock;
    const std::string key = "fairygui.deferredUpdateBounds";
    auto* c = new TrackingComponent();
    c->init();
    GObject* a = newObject("a");
    GObject* b = newObject("b");
    a->setSize(10, 10);
    b->setSize(10, 10);
    c->addChild(a);
    c->addChild(b);
    clock.stepDirector();
    c->computations = 0;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();

    struct Step {
        const char* name;
        std::function<void()> takeOff;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"unschedule, move", [&] { scheduler->unschedule(key, c); }, [&] { a->setPosition(5, 5); }},
        {"all of the target, resize", [&] { scheduler->unscheduleAllForTarget(c); }, [&] { b->setSize(20, 20); }},
        {"unschedule, reorder", [&] { scheduler->unschedule(key, c); }, [&] { c->setChildIndex(b, 0); }},
    };
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        a->setPosition(a->getX() + 1, 0);
        EXPECT_TRUE(scheduler->isScheduled(key, c));
        step.takeOff();
        EXPECT_FALSE(scheduler->isScheduled(key, c));
        step.change();
        EXPECT_TRUE(scheduler->isScheduled(key, c));
        clock.stepDirector();
        EXPECT_EQ(c->computations, ++expected);
        EXPECT_FALSE(scheduler->isScheduled(key, c));  // ran once and went
    }
    EXPECT_EQ(names(c), (std::vector<std::string>{"b", "a"}));
    a->release();
    b->release();
    c->release();
}

TEST(GComponent, GetChildByPath) {
    GComponent* root = newComponent();
    GComponent* panel = newComponent("panel");
    GObject* leaf = newObject("leaf");
    GObject* unnamed = newObject("");
    GObject* plain = newObject("plain");
    root->addChild(panel);
    panel->addChild(leaf);
    root->addChild(plain);
    root->addChild(unnamed);
    struct Case {
        const char* path;
        GObject* expected;
    };
    const Case cases[] = {
        {"panel.leaf", leaf}, {"panel", panel},   {"plain.x", nullptr}, {"", unnamed},
        {"panel.", nullptr},  {".leaf", nullptr}, {"nope", nullptr},    {"panel.leaf.x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(root->getChildByPath(c.path), c.expected);
    }
    EXPECT_EQ(root->getChildById(leaf->id), nullptr);
    EXPECT_EQ(panel->getChildById(leaf->id), leaf);
    for (GObject* o : {static_cast<GObject*>(panel), leaf, unnamed, plain}) o->release();
    root->release();
}

TEST(GComponent, HitTestOrder) {
    OverlappingPair pair(100);
    GComponent* c = pair.c;
    GObject *a = pair.a, *b = pair.b;
    auto world = [&](float x, float y) { return c->displayObject()->convertToWorldSpace(cocos2d::Vec2(x, 100 - y)); };
    EXPECT_EQ(c->hitTest(world(30, 30), nullptr), b);  // ascent: last child first
    c->setChildrenRenderOrder(ChildrenRenderOrder::DESCENT);
    EXPECT_EQ(c->hitTest(world(30, 30), nullptr), a);
    c->setChildrenRenderOrder(ChildrenRenderOrder::ARCH);
    c->setApexIndex(1);
    EXPECT_EQ(c->hitTest(world(30, 30), nullptr), b);  // from the apex up first
    c->setApexIndex(0);
    EXPECT_EQ(c->hitTest(world(30, 30), nullptr), a);
    EXPECT_EQ(c->hitTest(world(90, 90), nullptr), nullptr);
    c->setOpaque(true);
    EXPECT_EQ(c->hitTest(world(90, 90), nullptr), c);

    // Clipping: outside the clip nothing answers.
    c->setChildrenRenderOrder(ChildrenRenderOrder::ASCENT);
    c->setupOverflow(OverflowType::HIDDEN);
    EXPECT_EQ(c->getContainerNode()->getClippingRegion(), cocos2d::Rect(0, 0, 100, 100));
    b->setPosition(80, 80);  // reaches past the clip
    EXPECT_EQ(c->hitTest(world(90, 90), nullptr), b);
    EXPECT_EQ(c->hitTest(world(120, 90), nullptr), nullptr);

    // A hit area decides first.
    c->setHitArea(new RectHitArea(cocos2d::Rect(0, 50, 50, 50)));  // the top-left quarter (y up)
    EXPECT_EQ(c->hitTest(world(10, 10), nullptr), a);
    EXPECT_EQ(c->hitTest(world(90, 90), nullptr), nullptr);
    c->setHitArea(nullptr);

    // Mask: normal answers only inside the mask owner, inverted only outside.
    GObject* mask = newObject("mask");
    mask->setSize(20, 20);
    c->addChild(mask);
    c->setMask(mask->displayObject(), false);
    EXPECT_EQ(c->getMask(), mask->displayObject());
    EXPECT_EQ(c->getMaskOwner(), mask);
    EXPECT_EQ(mask->displayObject()->getParent(), nullptr);
    EXPECT_FLOAT_EQ(c->getContainerNode()->getAlphaThreshold(), 0.05f);
    EXPECT_EQ(c->hitTest(world(10, 10), nullptr), a);  // mask owner itself is skipped
    EXPECT_EQ(c->hitTest(world(40, 40), nullptr), nullptr);
    c->setMask(mask->displayObject(), true);
    EXPECT_TRUE(c->getContainerNode()->isInverted());
    EXPECT_EQ(c->hitTest(world(10, 10), nullptr), nullptr);
    EXPECT_EQ(c->hitTest(world(40, 40), nullptr), a);
    c->setMask(nullptr);
    EXPECT_EQ(c->getMaskOwner(), nullptr);
    EXPECT_EQ(mask->displayObject()->getParent(), c->getInnerContainer());  // back in the display list

    mask->release();
}

// A hit test keeps what it learned of the children between answers: every
// change after an answer must show in the next one.
TEST(GComponent, HitTestSeesEveryChangeAfterAnAnswer) {
    OverlappingPair pair(200);
    GComponent *stage = pair.stage, *c = pair.c;
    GObject *a = pair.a, *b = pair.b;
    // (30, 30) in c, top-down, where c stands now: over a and b.
    const cocos2d::Vec2 p = c->displayObject()->convertToWorldSpace(cocos2d::Vec2(30, 200 - 30));
    const cocos2d::Vec2 bNode = b->displayObject()->getPosition();
    struct Step {
        const char* what;
        std::function<void()> change;
        GObject* expected;
    };
    const Step steps[] = {
        {"first answer", [] {}, b},
        {"asked again", [] {}, b},
        {"child moved away", [&] { b->setPosition(60, 60); }, a},
        {"child moved back", [&] { b->setPosition(25, 25); }, b},
        {"child's node moved", [&] { b->displayObject()->setPosition(bNode + cocos2d::Vec2(100, 0)); }, a},
        {"child's node back", [&] { b->displayObject()->setPosition(bNode); }, b},
        {"untouchable", [&] { b->setTouchable(false); }, a},
        {"touchable", [&] { b->setTouchable(true); }, b},
        {"hidden", [&] { b->setVisible(false); }, a},
        {"shown", [&] { b->setVisible(true); }, b},
        {"node hidden", [&] { b->displayObject()->setVisible(false); }, a},
        {"node shown", [&] { b->displayObject()->setVisible(true); }, b},
        {"shrunk", [&] { b->setSize(4, 4); }, a},
        {"grown", [&] { b->setSize(50, 50); }, b},
        {"scaled down", [&] { b->setScale(0.05f, 0.05f); }, a},
        {"scaled back", [&] { b->setScale(1, 1); }, b},
        {"turned", [&] { b->setRotation(90); }, a},
        {"turned back", [&] { b->setRotation(0); }, b},
        {"moved below a", [&] { c->setChildIndex(b, 0); }, a},
        {"moved on top", [&] { c->setChildIndex(b, 1); }, b},
        {"parent moved", [&] { c->setPosition(100, 0); }, nullptr},
        {"parent back", [&] { c->setPosition(0, 0); }, b},
        {"grandparent moved", [&] { stage->setPosition(0, 100); }, nullptr},
        {"grandparent back", [&] { stage->setPosition(0, 0); }, b},
        {"removed", [&] { c->removeChild(b); }, a},
        {"added again", [&] { c->addChild(b); }, b},
        {"made the mask", [&] { c->setMask(b->displayObject(), false); }, a},
        {"mask dropped", [&] { c->setMask(nullptr); }, b},
        {"a untouchable", [&] { a->setTouchable(false); b->setPosition(60, 60); }, nullptr},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(c->hitTest(p, nullptr), step.expected) << step.what;
    }
}

TEST(GComponent, OverflowViewAndSnapping) {
    GComponent* c = newComponent();
    Margin m;
    m.left = 5;
    m.top = 10;
    m.right = 15;
    m.bottom = 20;
    c->setMargin(m);
    c->setSize(200, 100);
    c->setupOverflow(OverflowType::HIDDEN);
    EXPECT_TRUE(c->getContainerNode()->isClippingEnabled());
    EXPECT_EQ(c->getContainerNode()->getClippingRegion(), cocos2d::Rect(5, 10, 180, 70));
    EXPECT_EQ(c->getInnerContainer()->getPosition2(), cocos2d::Vec2(5, 10));
    EXPECT_FLOAT_EQ(c->getViewWidth(), 180);
    EXPECT_FLOAT_EQ(c->getViewHeight(), 70);
    c->setViewWidth(100);
    EXPECT_FLOAT_EQ(c->getWidth(), 120);
    c->setSize(300, 100);  // the clip follows the size
    EXPECT_EQ(c->getContainerNode()->getClippingRegion(), cocos2d::Rect(5, 10, 280, 70));

    GObject* in = newObject("in");
    GObject* out = newObject("out");
    in->setSize(10, 10);
    out->setSize(10, 10);
    out->setPosition(-20, 0);
    c->addChild(out);
    c->addChild(in);
    EXPECT_FALSE(c->isChildInView(out));
    EXPECT_TRUE(c->isChildInView(in));
    EXPECT_EQ(c->getFirstChildInView(), 1);
    in->release();
    out->release();
    c->release();

    GComponent* list = newComponent();
    EXPECT_EQ(list->getSnappingPosition(cocos2d::Vec2(3, 4)), cocos2d::Vec2(3, 4));
    for (int i = 0; i < 3; ++i) {
        GObject* row = newObject();
        row->setSize(40, 20);
        row->setPosition(static_cast<float>(i * 40), static_cast<float>(i * 20));
        list->addChild(row);
        row->release();
    }
    struct Case {
        cocos2d::Vec2 in, expected;
    };
    const Case cases[] = {
        {cocos2d::Vec2(0, 5), cocos2d::Vec2(0, 0)},     // before the middle of row 0
        {cocos2d::Vec2(0, 15), cocos2d::Vec2(0, 20)},   // past it
        {cocos2d::Vec2(0, 55), cocos2d::Vec2(0, 40)},   // beyond the last
        {cocos2d::Vec2(50, 25), cocos2d::Vec2(40, 20)}, // x pass starts one back
        {cocos2d::Vec2(70, 0), cocos2d::Vec2(80, 0)},
    };
    for (const Case& c2 : cases) EXPECT_EQ(list->getSnappingPosition(c2.in), c2.expected);
    list->release();
}

TEST(GComponent, EnterExitAndHiddenChildren) {
    cocos2d::Node* stage = cocos2d::Node::create();
    stage->retain();
    stage->onEnter();
    GComponent* c = newComponent();
    std::vector<int> events;
    c->addEventListener(UIEventType::Enter, [&](EventContext*) { events.push_back(0); });
    c->addEventListener(UIEventType::Exit, [&](EventContext*) { events.push_back(1); });
    stage->addChild(c->displayObject());
    stage->removeChild(c->displayObject());
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
    stage->onExit();
    stage->release();
    c->release();
}

// A child's Exit listener that takes its parent component away while only
// the holder above held it: the removal finishes on the held parent, which
// goes right after; the child ends without a parent and off the stage.
TEST(GComponent, ExitListenerThatFreesTheParentDuringARemoval) {
    struct RemovalCase {
        const char* name;
        std::function<void(GComponent* parent, GObject* child)> remove;
    };
    const std::vector<RemovalCase> cases = {
        {"removeChild", [](GComponent* parent, GObject* child) { parent->removeChild(child); }},
        {"removeChildAt", [](GComponent* parent, GObject*) { parent->removeChildAt(0); }},
        {"removeFromParent", [](GComponent*, GObject* child) { child->removeFromParent(); }},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* stage = cocos2d::Node::create();
        stage->retain();
        stage->onEnter();
        GComponent* holder = newComponent("holder");
        stage->addChild(holder->displayObject());
        GComponent* parent = componentWithChildren("parent", 2);
        holder->addChild(parent);
        parent->release();  // the holder holds it alone
        GObject* child = parent->getChildAt(0);
        child->retain();
        int exits = 0;
        child->addEventListener(UIEventType::Exit, [&exits, parent](EventContext*) {
            ++exits;
            parent->removeFromParent();
        });
        c.remove(parent, child);
        EXPECT_GE(exits, 1);  // the parent's own exit may reach the child again
        EXPECT_EQ(holder->numChildren(), 0);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->displayObject()->isRunning());
        EXPECT_EQ(child->getReferenceCount(), 1u);
        child->release();
        stage->onExit();
        stage->release();
        holder->release();
    }
}

namespace {

// A button of a radio group that counts the controller updates it is given.
class GroupButton : public GButton {
public:
    int updates = 0;
    void onControllerUpdated(GController* controller) override {
        ++updates;
        GButton::onControllerUpdated(controller);
    }
};

// Adjusts the radio-group depth from its own reaction to the group's controller,
// as a selected button does while its parent applies that controller.
class Adjuster : public GObject {
public:
    GComponent* owner = nullptr;
    GObject* moved = nullptr;
    GController* group = nullptr;
    void onControllerUpdated(GController* controller) override {
        GObject::onControllerUpdated(controller);
        if (controller == group) owner->adjustRadioGroupDepth(moved, group);
    }
};

}  // namespace

TEST(GComponent, AdjustRadioGroupDepthRaisesAboveTheTopButtonOfTheGroup) {
    struct Case {
        const char* name;
        const char* moved;  // the object to raise
        bool applying;      // called while the parent applies the group's controller
        std::vector<std::string> order;
        int topUpdates;     // controller updates the group's top button got
    };
    // Children: a (group button), x (plain), b (group button), o (button of another group), y (plain).
    const Case cases[] = {
        {"lowest button swaps with the top one", "a", false, {"b", "x", "a", "o", "y"}, 0},
        // Updated once before the swap, then once more on its own turn in the apply loop.
        {"while applying, the top one is updated first", "a", true, {"adjuster", "b", "x", "a", "o", "y"}, 2},
        {"a plain object below is raised too", "x", false, {"a", "b", "x", "o", "y"}, 0},
        {"already the top one: nothing", "b", false, {"a", "x", "b", "o", "y"}, 0},
        {"above the group: nothing", "y", false, {"a", "x", "b", "o", "y"}, 0},
        {"not a child: nothing", "", false, {"a", "x", "b", "o", "y"}, 0},
    };
    for (const Case& c : cases) {
        GComponent* parent = newComponent();
        auto* tab = new GController();
        tab->addPage("p0", "first");
        tab->setParent(parent);
        parent->addController(tab);
        tab->release();
        auto* other = new GController();
        other->setParent(parent);
        parent->addController(other);
        other->release();
        GroupButton* top = nullptr;
        for (const char* name : {"a", "x", "b", "o", "y"}) {
            GObject* child = nullptr;
            if (name[0] == 'a' || name[0] == 'b' || name[0] == 'o') {
                auto* button = new GroupButton();
                button->init();
                button->setRelatedController(name[0] == 'o' ? other : tab);
                if (name[0] == 'b') top = button;
                child = button;
            } else {
                child = newObject();
            }
            child->name = name;
            parent->addChild(child);
            child->release();
        }
        GObject* stranger = newObject("stranger");
        GObject* moved = c.moved[0] != 0 ? parent->getChild(c.moved) : stranger;
        top->updates = 0;
        if (c.applying) {
            auto* adjuster = new Adjuster();
            adjuster->init();
            adjuster->name = "adjuster";
            adjuster->owner = parent;
            adjuster->moved = moved;
            adjuster->group = tab;
            parent->addChildAt(adjuster, 0);
            adjuster->release();
            parent->applyController(tab);
            EXPECT_EQ(parent->getApplyingController(), nullptr) << c.name;
        } else {
            parent->adjustRadioGroupDepth(moved, tab);
        }
        EXPECT_EQ(names(parent), c.order) << c.name;
        EXPECT_EQ(top->updates, c.topUpdates) << c.name;
        stranger->release();
        parent->release();
    }
}

namespace {

// Reaches the inline move a list's refill uses.
class PassComponent : public GComponent {
public:
    bool move(GObject* child, int oldIndex, int index) { return moveChildInPass(child, oldIndex, index); }
    bool moveFirstToEnd(GObject* child) { return moveFirstChildToEndInPass(child); }
};

// A PassComponent with `count` plain children named by their index, also
// appended to `children` (the component holds them).
PassComponent* passComponentWithChildren(int count, std::vector<GObject*>& children) {
    auto* c = new PassComponent();
    c->init();
    for (int i = 0; i < count; ++i) {
        GObject* o = newObject(std::to_string(i));
        c->addChild(o);
        o->release();
        children.push_back(o);
    }
    return c;
}

}  // namespace

// The children shift between the two places in blocks of sixteen, eight,
// four, two and one pointers (a loop above 31): every count of children up
// to past two loop steps, every pair of places, both directions, by the
// general move and by the inline one inside a scope. The order must be the
// vector's erase and insert, and once settled every node's z its index.
TEST(GComponent, ChildMovesKeepEveryOrderForEveryCount) {
    for (int count : {1, 2, 3, 5, 8, 15, 16, 17, 20, 21, 31, 32, 33, 47, 48, 50}) {
        for (bool inPass : {false, true}) {
            std::vector<GObject*> expected;
            PassComponent* c = passComponentWithChildren(count, expected);
            // A spread of pairs: the ends, the neighbours of the ends and a
            // few inside (every pair for the small counts).
            std::vector<int> places;
            for (int i = 0; i < count; ++i)
                if (count <= 8 || i < 2 || i > count - 3 || i % 7 == 3) places.push_back(i);
            for (int from : places) {
                for (int to : places) {
                    GObject* moved = expected[static_cast<size_t>(from)];
                    expected.erase(expected.begin() + from);
                    expected.insert(expected.begin() + to, moved);
                    if (inPass) {
                        DeferredChildOrder scope(c);
                        EXPECT_TRUE(c->move(moved, from, to)) << count << ": " << from << " -> " << to;
                    } else {
                        c->setChildIndex(moved, to);
                    }
                    ASSERT_EQ(c->getChildren(), expected) << count << (inPass ? " in a pass: " : ": ") << from
                                                         << " -> " << to;
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(zOf(expected[static_cast<size_t>(i)]), i) << count << ": " << from << " -> " << to;
                }
            }
            c->release();
        }
    }
}

// A list scrolled down moves its first child to the end again and again
// inside one scope: whether the component's children were handed out (moved
// in place) or not (turned as a ring), every count of children and of moves
// leaves the order of as many single moves, read child by child and through
// the vector, and once settled every node's z its index. A child the plain
// move must refuse (a sorting order) is refused and nothing moves.
TEST(GComponent, FirstChildToEndMovesKeepTheOrderWhetherOrNotHandedOut) {
    for (int count : {1, 2, 3, 20, 21, 33}) {
        for (bool handedOut : {false, true}) {
            for (int moves : {1, 2, count - 1, count, count + 3}) {
                if (moves < 1) continue;
                std::vector<GObject*> expected;
                PassComponent* c = passComponentWithChildren(count, expected);
                if (handedOut) (void)c->getChildren();
                const std::string what = std::to_string(count) + " children, " + std::to_string(moves) + " moves" +
                                         (handedOut ? ", handed out" : "");
                {
                    DeferredChildOrder scope(c);
                    for (int m = 0; m < moves; ++m) {
                        GObject* first = expected.front();
                        ASSERT_TRUE(c->moveFirstToEnd(first)) << what;
                        std::rotate(expected.begin(), expected.begin() + 1, expected.end());
                        if (m == moves / 2)  // a read in the middle, as a filler may make
                            for (int i = 0; i < count; ++i)
                                ASSERT_EQ(c->getChildAt(i), expected[static_cast<size_t>(i)]) << what;
                    }
                }
                for (int i = 0; i < count; ++i) {
                    EXPECT_EQ(c->getChildAt(i), expected[static_cast<size_t>(i)]) << what;
                    EXPECT_EQ(zOf(expected[static_cast<size_t>(i)]), i) << what;
                }
                EXPECT_EQ(c->getChildren(), expected) << what;
                c->release();
            }
        }
    }
    std::vector<GObject*> kids;
    PassComponent* c = passComponentWithChildren(3, kids);
    kids[0]->setSortingOrder(1);  // goes last among the children
    const std::vector<GObject*> before{c->getChildAt(0), c->getChildAt(1), c->getChildAt(2)};
    {
        DeferredChildOrder scope(c);
        EXPECT_FALSE(c->moveFirstToEnd(kids[0]));  // not first
        EXPECT_FALSE(c->moveFirstToEnd(before[0]));  // a sorting order among the children
    }
    EXPECT_EQ(c->getChildren(), before);
    c->release();
}

// A scope's end gives each moved child's node its z and a new order of
// arrival, in index order: a node of the container's own with the same z
// (put there by outside code) ends before the child's, in ascent and descent
// order alike, and the moved children's nodes draw in the children's order.
TEST(GComponent, SettledOrdersComeAfterEqualZNodesOfTheContainer) {
    for (ChildrenRenderOrder order : {ChildrenRenderOrder::ASCENT, ChildrenRenderOrder::DESCENT}) {
        zrtest::ManualClock clock;
        GComponent* c = newComponent();
        std::vector<GObject*> kids;
        for (int i = 0; i < 5; ++i) {
            kids.push_back(newObject(std::to_string(i)));
            c->addChild(kids.back());
        }
        c->setChildrenRenderOrder(order);
        clock.stepDirector();
        auto* foreign = new cocos2d::Node();
        foreign->init();
        c->getInnerContainer()->addChild(foreign, 2);
        foreign->release();  // the container's now
        {
            DeferredChildOrder scope(c);
            c->setChildIndex(kids[0], 4);  // children 1 2 3 4 0
            c->setChildIndex(kids[3], 0);  // children 3 1 2 4 0
        }
        const bool descent = order == ChildrenRenderOrder::DESCENT;
        std::vector<GObject*> shown{kids[3], kids[1], kids[2], kids[4], kids[0]};
        EXPECT_EQ(c->getChildren(), shown);
        std::vector<cocos2d::Node*> drawn;
        for (int z = 0; z < 5; ++z) {
            if (z == 2) drawn.push_back(foreign);
            drawn.push_back(shown[static_cast<size_t>(descent ? 4 - z : z)]->displayObject());
        }
        EXPECT_EQ(c->getInnerContainer()->getChildren(), drawn) << (descent ? "descent" : "ascent");
        for (GObject* o : kids) o->release();
        c->release();
    }
}

// Scopes of different components may end in any order: ending the first one
// opened settles its component only, and the other's moves stay deferred
// until its own end; a new scope then opens in the place that was freed.
TEST(GComponent, ChildOrderScopesEndInAnyOrder) {
    auto make = [](const std::string& name) { return componentWithChildren(name, 4); };
    auto settled = zOrdersFollowIndices;
    GComponent* a = make("a");
    GComponent* b = make("b");
    GComponent* d = make("d");
    auto first = std::make_unique<DeferredChildOrder>(a);
    auto second = std::make_unique<DeferredChildOrder>(b);
    a->setChildIndex(a->getChildAt(0), 3);
    b->setChildIndex(b->getChildAt(3), 0);
    first.reset();
    EXPECT_TRUE(settled(a));
    EXPECT_FALSE(settled(b));
    a->setChildIndex(a->getChildAt(0), 2);  // no scope of a's open: ordered at once
    EXPECT_TRUE(settled(a));
    {
        DeferredChildOrder third(d);
        d->setChildIndex(d->getChildAt(1), 3);
        b->setChildIndex(b->getChildAt(0), 1);
        EXPECT_FALSE(settled(d));
    }
    EXPECT_TRUE(settled(d));
    EXPECT_FALSE(settled(b));
    second.reset();
    EXPECT_TRUE(settled(b));
    EXPECT_EQ(names(b), (std::vector<std::string>{"b0", "b3", "b1", "b2"}));
    for (GComponent* c : {a, b, d}) c->release();
}
