#include "fairygui/Relations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"

using namespace fairygui;

namespace {

GObject* newObject(float x, float y, float w, float h) {
    auto* obj = new GObject();
    obj->init();
    obj->setPosition(x, y);
    obj->setSize(w, h);
    return obj;
}

GComponent* newComponent(float w, float h) {
    auto* c = new GComponent();
    c->init();
    c->setSize(w, h);
    return c;
}

std::vector<RelationKind> types(RelationItem* item) {
    std::vector<RelationKind> out;
    for (const RelationRule& r : item->getRules()) out.push_back(r.type);
    return out;
}

}  // namespace

TEST(Relations, AddingRulesAndSnapping) {
    GComponent* parent = newComponent(200, 100);
    GObject* obj = newObject(0, 0, 10, 10);
    parent->addChild(obj);
    obj->addRelation(parent, RelationKind::Width);
    obj->addRelation(parent, RelationKind::Size);  // Width is there: only Height is added
    ASSERT_EQ(obj->relations()->getItems().size(), 1u);
    EXPECT_EQ(types(obj->relations()->getItems()[0]), (std::vector<RelationKind>{RelationKind::Width, RelationKind::Height}));
    EXPECT_EQ(obj->relations()->getItems()[0]->getRules()[1].axis, 1);
    EXPECT_FALSE(obj->isPixelSnapping());
    obj->addRelation(parent, RelationKind::LeftToCenter);
    EXPECT_TRUE(obj->isPixelSnapping());
    obj->removeRelation(parent, RelationKind::Size);
    obj->removeRelation(parent, RelationKind::LeftToCenter);
    EXPECT_TRUE(obj->relations()->getItems().empty());  // no rules left: item gone
    EXPECT_FALSE(parent->hasEventListener(UIEventType::SizeChange));
    obj->release();
    parent->release();
}

TEST(Relations, FollowingTheParent) {
    struct Case {
        const char* name;
        RelationKind type;
        bool percent;
        float parentW;  // the parent grows from 200 to this
        float expectX, expectW;
    };
    const Case cases[] = {
        {"right to right keeps the right margin", RelationKind::RightToRight, false, 300, 150, 40},
        {"left to left stays", RelationKind::LeftToLeft, false, 300, 50, 40},
        {"centre follows half", RelationKind::CenterToCenter, false, 300, 100, 40},
        {"width by difference", RelationKind::Width, false, 300, 50, 140},
        {"width in percent", RelationKind::Width, true, 400, 50, 400 + 2 * (40 - 200)},
        {"right edge stretches", RelationKind::RightExtToRight, false, 300, 50, 140},
        {"left to left in percent", RelationKind::LeftToLeft, true, 400, 100, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GComponent* parent = newComponent(200, 100);
        GObject* obj = newObject(50, 10, 40, 20);
        parent->addChild(obj);
        obj->addRelation(parent, c.type, c.percent);
        parent->setSize(c.parentW, 100);
        EXPECT_FLOAT_EQ(obj->getX(), c.expectX);
        EXPECT_FLOAT_EQ(obj->getWidth(), c.expectW);
        parent->setPosition(30, 30);  // no PositionChange listener on the parent
        EXPECT_FLOAT_EQ(obj->getX(), c.expectX);
        obj->release();
        parent->release();
    }
}

TEST(Relations, OwnResizeKeepsTheAnchoredEdge) {
    GComponent* parent = newComponent(200, 100);
    GObject* obj = newObject(100, 10, 40, 20);
    parent->addChild(obj);
    obj->addRelation(parent, RelationKind::RightToRight);
    obj->setSize(60, 20);  // grows by 20: moves left by 20
    EXPECT_FLOAT_EQ(obj->getX(), 80);
    obj->addRelation(parent, RelationKind::BottomToBottom);
    obj->setSize(60, 30);
    EXPECT_FLOAT_EQ(obj->getY(), 0);
    obj->release();
    parent->release();
}

TEST(Relations, SiblingMovesAndTheHandlingGuard) {
    GComponent* parent = newComponent(300, 300);
    GObject* a = newObject(0, 0, 10, 10);
    GObject* b = newObject(0, 100, 10, 10);
    GObject* owner = newObject(50, 50, 10, 10);
    for (GObject* o : {a, b, owner}) parent->addChild(o);
    owner->addRelation(a, RelationKind::LeftToLeft);
    owner->addRelation(b, RelationKind::TopToTop);
    // While a moves the owner, the owner's move drags b along.
    owner->addEventListener(UIEventType::PositionChange, [&](EventContext*) { b->setY(b->getY() + 7); });
    a->setX(5);
    EXPECT_FLOAT_EQ(owner->getX(), 55);
    EXPECT_FLOAT_EQ(owner->getY(), 50);  // b's move only refreshed its record
    EXPECT_FLOAT_EQ(b->getY(), 107);
    owner->removeEventListeners();
    b->setY(117);
    EXPECT_FLOAT_EQ(owner->getY(), 60);  // from the refreshed record: +10

    // Stretching edges of a sibling.
    owner->addRelation(a, RelationKind::LeftExtToRight);
    const float right = owner->getX() + owner->getWidth();
    a->setX(15);  // +10: the left edge follows, the right edge stays
    EXPECT_FLOAT_EQ(owner->getX() + owner->getWidth(), right + 10);  // LeftToLeft moved it too

    // A destroyed target leaves the item inert.
    parent->removeChild(b);
    b->release();
    owner->setSize(20, 20);
    SUCCEED();
    for (GObject* o : {a, owner}) o->release();
    parent->release();
}

TEST(Relations, SetupFromData) {
    GComponent* parent = newComponent(200, 100);
    GObject* sibling = newObject(0, 0, 10, 10);
    GObject* obj = newObject(100, 10, 40, 20);
    parent->addChild(sibling);
    parent->addChild(obj);
    // two items: the parent (-1) with RightToRight; child 0 with TopToBottom in percent;
    // then an item naming child 9 (none) with a rule of an unknown type.
    const uint8_t bytes[] = {3, 0xFF, 0xFF, 1, 6, 0, 0x00, 0x00, 1, 9, 1, 0x00, 0x09, 1, 99, 0};
    char* copy = new char[sizeof bytes];
    std::memcpy(copy, bytes, sizeof bytes);
    ByteBuffer buffer(copy, sizeof bytes, true);
    obj->relations()->setup(&buffer, false);
    EXPECT_FALSE(buffer.failed());
    const auto& items = obj->relations()->getItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->getTarget(), parent);
    EXPECT_EQ(items[1]->getTarget(), sibling);
    EXPECT_TRUE(items[1]->getRules()[0].percent);
    EXPECT_EQ(items[2]->getTarget(), nullptr);
    EXPECT_TRUE(items[2]->isEmpty());
    EXPECT_TRUE(obj->isPixelSnapping());  // a percent rule
    parent->setPosition(5, 5);
    EXPECT_FLOAT_EQ(obj->getX(), 100);  // never the parent's position
    parent->setSize(250, 100);
    EXPECT_FLOAT_EQ(obj->getX(), 150);  // but its size
    obj->release();
    sibling->release();
    parent->release();
}

// A parent's resize reaches its children's relations in the order they were
// tied; a listener between them may destroy later owners: the rest still
// follow, in order, and the destroyed ones are passed over.
TEST(Relations, OwnersDestroyedDuringTheParentsResize) {
    GComponent* parent = newComponent(200, 100);
    std::vector<GObject*> children;
    for (int i = 0; i < 8; ++i) {
        GObject* obj = newObject(10.0f * static_cast<float>(i), 0, 20, 20);
        parent->addChild(obj);
        obj->release();  // the parent holds it
        children.push_back(obj);
    }
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) {
        children[static_cast<size_t>(i)]->addRelation(parent, RelationKind::Width);
        children[static_cast<size_t>(i)]->addEventListener(UIEventType::SizeChange,
                                                          [&order, i](EventContext*) { order.push_back(i); });
        if (i == 1) {
            // Runs after children 0 and 1 followed: takes children 2, 3 and 5.
            parent->addEventListener(UIEventType::SizeChange, [&](EventContext*) {
                for (size_t k : {2u, 3u, 5u}) {
                    parent->removeChild(children[k]);
                    children[k] = nullptr;
                }
            });
        }
    }
    parent->setSize(260, 100);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 4, 6, 7}));
    for (size_t k : {0u, 1u, 4u, 6u, 7u}) EXPECT_FLOAT_EQ(children[k]->getWidth(), 80) << k;
    parent->setSize(200, 100);
    for (size_t k : {0u, 1u, 4u, 6u, 7u}) EXPECT_FLOAT_EQ(children[k]->getWidth(), 20) << k;
    parent->release();
}

// An item keeps its rules in the order given however many there are; with
// more than fit beside it they move to a list of their own, and removals
// keep the order of the rest. All of them are followed.
TEST(Relations, ManyRulesKeepTheirOrder) {
    GComponent* parent = newComponent(200, 100);
    GObject* obj = newObject(50, 10, 40, 20);
    parent->addChild(obj);
    obj->addRelation(parent, RelationKind::RightToRight);
    obj->addRelation(parent, RelationKind::Size);
    obj->addRelation(parent, RelationKind::BottomToBottom);
    obj->addRelation(parent, RelationKind::Width);  // there already
    ASSERT_EQ(obj->relations()->getItems().size(), 1u);
    RelationItem* item = obj->relations()->getItems()[0];
    EXPECT_EQ(types(item), (std::vector<RelationKind>{RelationKind::RightToRight, RelationKind::Width,
                                                      RelationKind::Height, RelationKind::BottomToBottom}));
    EXPECT_EQ(item->getRules()[2].axis, 1);
    // +30, +10: each stretch also keeps the anchored edges of the owner's own
    // resize (the right edge back by 30 after the move by 30; the bottom edge
    // back by 10 before the move by 10).
    parent->setSize(230, 110);
    EXPECT_FLOAT_EQ(obj->getX(), 50);
    EXPECT_FLOAT_EQ(obj->getWidth(), 70);
    EXPECT_FLOAT_EQ(obj->getY(), 10);
    EXPECT_FLOAT_EQ(obj->getHeight(), 30);
    obj->removeRelation(parent, RelationKind::Width);
    EXPECT_EQ(types(item), (std::vector<RelationKind>{RelationKind::RightToRight, RelationKind::Height,
                                                      RelationKind::BottomToBottom}));
    parent->setSize(200, 100);  // -30, -10: the width stays now
    EXPECT_FLOAT_EQ(obj->getX(), 20);
    EXPECT_FLOAT_EQ(obj->getWidth(), 70);
    EXPECT_FLOAT_EQ(obj->getY(), 10);
    EXPECT_FLOAT_EQ(obj->getHeight(), 20);

    // Two rules stay beside the item; one removed leaves the other.
    GObject* small = newObject(0, 0, 10, 10);
    parent->addChild(small);
    small->addRelation(parent, RelationKind::LeftToRight);
    small->addRelation(parent, RelationKind::TopToBottom);
    RelationItem* two = small->relations()->getItems()[0];
    small->removeRelation(parent, RelationKind::LeftToRight);
    EXPECT_EQ(types(two), (std::vector<RelationKind>{RelationKind::TopToBottom}));
    parent->setSize(200, 140);
    EXPECT_FLOAT_EQ(small->getX(), 0);
    EXPECT_FLOAT_EQ(small->getY(), 40);
    small->release();
    obj->release();
    parent->release();
}

// A chain of siblings, each related to the next: moving or resizing the last
// one passes down the chain one event inside the other. Past the toolkit's
// nesting limit the chain stops following (the stack must not run out);
// shorter chains follow to the end, and the dispatch works again afterwards.
TEST(Relations, ChainsStopAtTheNestingLimit) {
    const int limit = UIEventDispatcher::kMaxNestedDispatches;
    struct Case {
        const char* name;
        int length;     // objects in the chain
        bool resize;    // Width relations and a resize; else LeftToLeft and a move
        int followers;  // objects that followed, counted from the moved one
    };
    const Case cases[] = {
        {"short move", 100, false, 99},
        {"short resize", 100, true, 99},
        {"move at the limit", limit + 1, false, limit},
        {"long move", 40000, false, limit},
        {"long resize", 40000, true, limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GComponent* parent = newComponent(100, 100);
        std::vector<GObject*> chain;
        for (int i = 0; i < c.length; ++i) {
            chain.push_back(newObject(0, 0, 10, 10));
            parent->addChild(chain.back());
        }
        for (int i = 0; i + 1 < c.length; ++i)
            chain[i]->addRelation(chain[i + 1], c.resize ? RelationKind::Width : RelationKind::LeftToLeft);
        for (int round = 1; round <= 2; ++round) {
            GObject* last = chain.back();
            if (c.resize) {
                last->setSize(10 + round, 10);
            } else {
                last->setX(static_cast<float>(round));
            }
            int followed = 0;
            for (int i = c.length - 2; i >= 0; --i) {
                const float v = c.resize ? chain[i]->getWidth() - 10 : chain[i]->getX();
                if (v != static_cast<float>(round)) break;
                ++followed;
            }
            EXPECT_EQ(followed, c.followers) << "round " << round;
            const float rest = c.resize ? chain[0]->getWidth() - 10 : chain[0]->getX();
            EXPECT_EQ(rest, c.followers == c.length - 1 ? static_cast<float>(round) : 0.0f) << "round " << round;
        }
        // From the end: each removal then moves no other child.
        for (int i = c.length - 1; i >= 0; --i) parent->removeChildAt(i);
        parent->release();
        for (GObject* o : chain) o->release();
    }
}
