#include "fairygui/GGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

struct Scene {
    GComponent* parent = nullptr;
    GGroup* group = nullptr;
    std::vector<GObject*> members;

    explicit Scene(const std::vector<std::pair<float, float>>& sizes, GroupLayoutType layout = GroupLayoutType::HORIZONTAL,
                   int gap = 0) {
        parent = new GComponent();
        parent->init();
        parent->setSize(500, 500);
        group = new GGroup();
        group->init();
        parent->addChild(group);
        for (const auto& [w, h] : sizes) {
            auto* m = new GObject();
            m->init();
            m->setSize(w, h);
            parent->addChild(m);
            m->setGroup(group);
            members.push_back(m);
        }
        group->setPosition(20, 30);
        group->setLayout(layout);
        group->setColumnGap(gap);
        group->setLineGap(gap);
        group->ensureBoundsCorrect();
    }
    ~Scene() {
        for (GObject* m : members) m->release();
        group->release();
        parent->release();
    }
};

}  // namespace

TEST(GGroup, HorizontalRowSkipsZeroWidths) {
    Scene s({{50, 10}, {0, 10}, {30, 10}}, GroupLayoutType::HORIZONTAL, 10);
    EXPECT_FLOAT_EQ(s.members[0]->getX(), 20);
    EXPECT_FLOAT_EQ(s.members[1]->getX(), 80);
    EXPECT_FLOAT_EQ(s.members[2]->getX(), 80);
    EXPECT_FLOAT_EQ(s.group->getWidth(), 90);
    EXPECT_FLOAT_EQ(s.group->getHeight(), 10);
    EXPECT_TRUE(s.group->getTypeName().empty() || s.group->getTypeName() == "GGroup");
    // Moving the group moves the members; hiding it hides their nodes.
    s.group->setPosition(25, 40);
    EXPECT_FLOAT_EQ(s.members[0]->getX(), 25);
    EXPECT_FLOAT_EQ(s.members[2]->getY(), 40);
    s.group->setVisible(false);
    EXPECT_FALSE(s.members[0]->displayObject()->isVisible());
    s.group->setVisible(true);
    EXPECT_TRUE(s.members[0]->displayObject()->isVisible());
    EXPECT_EQ(s.parent->getChildInGroup(s.group, ""), s.members[0]);
}

TEST(GGroup, MainGridChild) {
    {
        Scene s({{40, 10}, {40, 10}, {20, 10}}, GroupLayoutType::HORIZONTAL, 0);
        s.group->setMainGridIndex(1);
        s.group->setMainGridMinSize(10);
        s.group->ensureBoundsCorrect();
        s.group->setSize(200, 10);  // enough room: the main child takes the rest
        EXPECT_FLOAT_EQ(s.members[0]->getWidth(), 40);
        EXPECT_FLOAT_EQ(s.members[1]->getWidth(), 140);
        EXPECT_FLOAT_EQ(s.members[2]->getWidth(), 20);
        EXPECT_FLOAT_EQ(s.members[2]->getX(), 20 + 180);
    }
    {
        Scene s({{40, 10}, {40, 10}, {20, 10}}, GroupLayoutType::HORIZONTAL, 0);
        s.group->setMainGridIndex(1);
        s.group->ensureBoundsCorrect();
        s.group->setSize(35, 10);  // below the total (70): everyone shrinks by share
        EXPECT_FLOAT_EQ(s.members[0]->getWidth(), 20);
        EXPECT_FLOAT_EQ(s.members[1]->getWidth(), 5);
        EXPECT_FLOAT_EQ(s.members[2]->getWidth(), 10);
    }
}

TEST(GGroup, WithoutLayoutNothingFollows) {
    Scene s({{40, 10}, {40, 10}}, GroupLayoutType::NONE);
    s.members[1]->setX(100);
    s.group->setSize(300, 300);
    EXPECT_FLOAT_EQ(s.members[0]->getWidth(), 40);
    EXPECT_FLOAT_EQ(s.members[1]->getX(), 100);
    EXPECT_TRUE(s.group->isBoundsChanged());  // only the mark remains
}

TEST(GGroup, ExcludeInvisiblesAndEmptyGroups) {
    Scene s({{40, 10}, {30, 10}, {20, 10}}, GroupLayoutType::HORIZONTAL, 0);
    s.group->setExcludeInvisibles(true);
    s.members[1]->setVisible(false);
    s.group->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(s.members[2]->getX(), 60);  // the hidden one is skipped
    EXPECT_FLOAT_EQ(s.group->getWidth(), 60);
    s.group->setSize(60, 30);  // hidden members still take the height change
    EXPECT_FLOAT_EQ(s.members[1]->getHeight(), 30);
    EXPECT_FLOAT_EQ(s.members[0]->getHeight(), 30);

    for (GObject* m : s.members) m->setVisible(false);
    s.group->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(s.group->getWidth(), 0);
    EXPECT_FLOAT_EQ(s.group->getHeight(), 0);
    EXPECT_FLOAT_EQ(s.group->getX(), 20);  // the position stays
}

TEST(GGroup, NegativeMembersAndDeferredBounds) {
    zrtest::ManualClock clock;
    Scene s({{10, 10}, {10, 10}}, GroupLayoutType::VERTICAL, 5);
    s.group->setPosition(-50, -60);
    clock.stepDirector();
    EXPECT_FLOAT_EQ(s.members[0]->getY(), -60);
    EXPECT_FLOAT_EQ(s.members[1]->getY(), -45);
    EXPECT_FLOAT_EQ(s.group->getHeight(), 25);

    // Bounds computed on the next tick, once, however many members change.
    for (int i = 0; i < 10; ++i) s.members[0]->setSize(10, 10.0f + i);
    EXPECT_TRUE(s.group->isBoundsChanged());
    clock.stepDirector();
    EXPECT_FALSE(s.group->isBoundsChanged());
    EXPECT_FLOAT_EQ(s.members[1]->getY(), -60 + 19 + 5);

    // All members left of and above the origin: right/bottom edges floor at the smallest normal float.
    GGroup* g = new GGroup();
    g->init();
    s.parent->addChild(g);
    g->setPosition(-100, -100);
    GObject* m = new GObject();
    m->init();
    m->setSize(10, 10);
    m->setPosition(-100, -100);
    s.parent->addChild(m);
    m->setGroup(g);
    g->setLayout(GroupLayoutType::HORIZONTAL);
    g->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(g->getX(), -100);
    EXPECT_FLOAT_EQ(g->getWidth(), 100);  // from -100 to about 0, not to -90
    EXPECT_FLOAT_EQ(g->getHeight(), 100);
    // Removing the group leaves its member without group, not with a stale pointer.
    s.parent->removeChild(g);
    EXPECT_EQ(m->getGroup(), nullptr);
    g->release();
    m->release();
}

// A member kept alive elsewhere outlives the component that held its group.
TEST(GGroup, MemberOutlivingItsComponentForgetsTheGroup) {
    auto* parent = new GComponent();
    parent->init();
    auto* group = new GGroup();
    group->init();
    parent->addChild(group);
    group->release();  // the component holds the group's only reference
    auto* member = new GObject();
    member->init();
    parent->addChild(member);
    member->setGroup(group);
    ASSERT_EQ(member->getGroup(), group);
    parent->release();  // group destroyed with it; the member stays (our reference)
    EXPECT_EQ(member->getParent(), nullptr);
    EXPECT_EQ(member->getGroup(), nullptr);
    // These read the group: they must not touch the destroyed one.
    member->setVisible(false);
    EXPECT_FALSE(member->internalVisible() && member->effectiveShown());
    member->release();
}

// Groups nest at most GGroup::kMaxNesting deep: a join that would put an object
// inside more groups is refused, whichever end of the chain is built first.
TEST(GGroup, NestingIsBounded) {
    static_assert(GGroup::kMaxNesting == 64);
    struct Row {
        const char* name;
        bool outerFirst;
        int count;
        int deepest;
        int refused;
    };
    const Row rows[] = {
        {"inner groups join first", false, 100, 64, 1},
        {"outer groups join first", true, 100, 64, 1},
        {"a chain exactly at the limit", false, 65, 64, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* parent = new GComponent();
        parent->init();
        std::vector<GGroup*> groups;
        for (int i = 0; i < row.count; ++i) {
            auto* g = new GGroup();
            g->init();
            parent->addChild(g);
            groups.push_back(g);
        }
        int refused = 0;
        for (int k = 0; k + 1 < row.count; ++k) {
            const int i = row.outerFirst ? row.count - 2 - k : k;
            groups[i]->setGroup(groups[i + 1]);
            if (groups[i]->getGroup() == nullptr) ++refused;
        }
        EXPECT_EQ(refused, row.refused);
        int deepest = 0;
        GGroup* innermost = nullptr;
        for (GGroup* g : groups) {
            int depth = 0;
            for (const GObject* o = g->getGroup(); o != nullptr; o = o->getGroup()) ++depth;
            if (depth > deepest) {
                deepest = depth;
                innermost = g;
            }
        }
        EXPECT_EQ(deepest, row.deepest);
        ASSERT_NE(innermost, nullptr);
        // A plain object joins the innermost group only while the chain has room.
        auto* member = new GObject();
        member->init();
        parent->addChild(member);
        member->setGroup(innermost);
        EXPECT_EQ(member->getGroup(), nullptr);
        // Moving the outermost group moves the whole chain down to the innermost.
        GObject* outermost = innermost;
        while (outermost->getGroup() != nullptr) outermost = outermost->getGroup();
        outermost->setPosition(7, 9);
        EXPECT_FLOAT_EQ(innermost->getX(), 7);
        EXPECT_FLOAT_EQ(innermost->getY(), 9);
        member->release();
        for (GGroup* g : groups) g->release();
        parent->release();
    }
}

// Only a group of the object's own component is joined: a loose group or one
// of another component could go away while a member still names it, and the
// members nested in a loose group could not be counted against the limit.
TEST(GGroup, GroupOutsideAComponentJoinsNone) {
    auto* parent = new GComponent();
    parent->init();
    std::vector<GGroup*> loose;
    for (int i = 0; i < 3; ++i) {
        auto* g = new GGroup();
        g->init();
        loose.push_back(g);
    }
    // Members in the component nest in the first loose group up to the limit.
    std::vector<GGroup*> members;
    for (int i = 0; i < GGroup::kMaxNesting; ++i) {
        auto* g = new GGroup();
        g->init();
        parent->addChild(g);
        members.push_back(g);
    }
    for (int i = 0; i + 1 < GGroup::kMaxNesting; ++i) members[i]->setGroup(members[i + 1]);
    // A group outside the component is not joined (it could go away while the
    // member still names it), nor does a loose group join a loose group.
    members.back()->setGroup(loose[0]);
    EXPECT_EQ(members.back()->getGroup(), nullptr);
    loose[0]->setGroup(loose[1]);
    loose[1]->setGroup(loose[2]);
    EXPECT_EQ(loose[0]->getGroup(), nullptr);
    EXPECT_EQ(loose[1]->getGroup(), nullptr);
    // A plain object outside a component joins none either.
    auto* plain = new GObject();
    plain->init();
    plain->setGroup(loose[1]);
    EXPECT_EQ(plain->getGroup(), nullptr);
    // Nor a group of another component.
    auto* other = new GComponent();
    other->init();
    other->addChild(loose[2]);
    members.back()->setGroup(loose[2]);
    EXPECT_EQ(members.back()->getGroup(), nullptr);
    // In the component, the chain is counted with its members: one more group
    // is past the limit.
    parent->addChild(loose[0]);
    members.back()->setGroup(loose[0]);
    EXPECT_EQ(members.back()->getGroup(), loose[0]);
    parent->addChild(loose[1]);
    loose[0]->setGroup(loose[1]);
    EXPECT_EQ(loose[0]->getGroup(), nullptr);
    // A member that leaves the component lets go of its group.
    parent->removeChild(members.front());
    EXPECT_EQ(members.front()->getGroup(), nullptr);
    plain->release();
    other->release();
    for (GGroup* g : members) g->release();
    for (GGroup* g : loose) g->release();
    parent->release();
}

// A package's groups keep the same limit: each of 100 groups names the next one
// as its group, and the join past the limit is left out.
TEST(GGroup, PackageNestingIsBounded) {
    zrtest::ManualClock clock;
    zrtest::TempDir dir;
    fuipack::Package p;
    p.id = "grp00001";
    p.name = "Grp";
    fuipack::Component chain;
    chain.width = 400;
    chain.height = 300;
    constexpr int kCount = 100;
    for (int i = 0; i < kCount; ++i) {
        fuipack::Child group;
        group.kind = 5;
        group.id = "n" + std::to_string(i);
        group.name = "g" + std::to_string(i);
        group.group = i + 1 < kCount ? i + 1 : -1;
        group.extra.u8(0).i32(0).i32(0).u8(0).u8(0).u16(0xFFFF);
        chain.children.push_back(group);
    }
    fuipack::Item item;
    item.type = 3;
    item.id = "chain";
    item.name = "Chain";
    item.objectKind = 9;
    item.data = fuipack::writeComponent(p.strings, chain);
    p.items = {item};
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream(dir.file("Grp.fui"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_NE(UIPackage::addPackage(dir.file("Grp")), nullptr);
    auto* made = dynamic_cast<GComponent*>(UIPackage::createObject("Grp", "Chain"));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->numChildren(), kCount);
    int deepest = 0;
    for (int i = 0; i < kCount; ++i) {
        int depth = 0;
        for (const GObject* o = made->getChildAt(i)->getGroup(); o != nullptr; o = o->getGroup()) ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(deepest, GGroup::kMaxNesting);
    EXPECT_EQ(made->getChildAt(GGroup::kMaxNesting - 1)->getGroup(), made->getChildAt(GGroup::kMaxNesting));
    EXPECT_EQ(made->getChildAt(GGroup::kMaxNesting)->getGroup(), nullptr);
    EXPECT_EQ(made->getChildAt(GGroup::kMaxNesting + 1)->getGroup(), made->getChildAt(GGroup::kMaxNesting + 2));
    UIPackage::removePackage("Grp");
    clock.stepDirector();  // the made component goes with the frame's pool
}
