// Lists: layouts, the object pool, selection by real SDL clicks through the
// root, arrow walks, virtual records and fills, and pixels of a scrolled list.
// Items come from the demo package written by fui-pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "DemoLists.h"
#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

const char kItemUrl[] = "ui://demo0001cmp50";

class ListTest : public DemoStage {
protected:
    ListTest() : DemoStage("glist") {}


    // A list built by code at (x, y), w x h, on the root.
    GList* list(float x, float y, float w, float h) {
        GList* l = GList::create();
        l->name = "list";
        l->setPosition(x, y);
        l->setSize(w, h);
        root->addChild(l);
        return l;
    }

    // A 200 x 100 virtual list of the demo item on the root, scrolled vertically.
    GList* virtualList() {
        GList* l = list(0, 0, 200, 100);
        makeScroll(l);
        l->setDefaultItem(kItemUrl);
        l->setVirtual();
        return l;
    }

    // Gives a component a vertical scroll pane without bars (bounce on).
    static void makeScroll(GComponent* c, int scrollType = 1) {
        fuipack::Strings strings;
        fuipack::ScrollSetup setup;
        setup.scrollType = scrollType;
        setup.barDisplay = 3;
        setup.flags = 0x40;
        fuipack::Bytes b = fuipack::scrollBlock(strings, setup);
        std::vector<char> bytes(b.v.begin(), b.v.end());
        ByteBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), false);
        c->createScrollPane(&buffer);
    }

    static GButton* button(float w, float h) {
        GButton* b = GButton::create();
        b->setMode(ButtonMode::CHECK);
        b->setSize(w, h);
        b->sourceSize = cocos2d::Size(w, h);
        b->setOpaque(true);
        return b;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) clock.stepDirector();
    }

};

std::vector<float> ys(GList* l) {
    std::vector<float> out;
    for (GObject* c : l->getChildren()) out.push_back(c->getY());
    return out;
}

}  // namespace

// ---------------------------------------------------------------- layouts

TEST_F(ListTest, SingleColumnHeightStepRoundsToTheNearestStep) {
    struct Case {
        uint32_t step;
        std::vector<float> heights;
        std::vector<float> expectYs;
        std::vector<float> expectHeights;
    };
    const std::vector<Case> cases = {
        {14, {6, 7, 20, 21}, {0, 0, 14, 28}, {0, 14, 14, 28}},
        {0, {20.7f, 10}, {0, 20}, {20, 10}},
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, 100, 200);
        l->itemHeightStep = c.step;
        for (float h : c.heights) l->addChild(button(50, h));
        l->ensureBoundsCorrect();
        EXPECT_EQ(ys(l), c.expectYs) << "step " << c.step;
        for (size_t i = 0; i < c.expectHeights.size(); ++i) {
            EXPECT_FLOAT_EQ(l->getChildAt(static_cast<int>(i))->getHeight(), c.expectHeights[i]);
            EXPECT_FLOAT_EQ(l->getChildAt(static_cast<int>(i))->getWidth(), 100);  // stretched to the view
        }
        l->removeFromParent();
    }
}

TEST_F(ListTest, FlowAndPageLayoutsPlaceItems) {
    struct Case {
        const char* name;
        ListLayout layout;
        int lineCount, columnCount, lineGap, columnGap;
        bool stretch;
        int items;
        // (x, y, width) of each item
        std::vector<std::vector<float>> expect;
    };
    const std::vector<Case> cases = {
        // 3 + 3 + 1: each stretched line fills 300 px; the last item alone takes the width.
        {"flow stretched", ListLayout::FlowHorizontal, 0, 3, 5, 10, true, 7,
         {{0, 0, 93}, {103, 0, 93}, {206, 0, 94}, {0, 25, 93}, {103, 25, 93}, {206, 25, 94}, {0, 50, 300}}},
        // Wraps when the next item passes the view width.
        {"flow wrapped", ListLayout::FlowHorizontal, 0, 0, 0, 0, false, 4,
         {{0, 0, 80}, {80, 0, 80}, {160, 0, 80}, {0, 20, 80}}},
        // Columns of two, then the next column.
        {"flow vertical", ListLayout::FlowVertical, 2, 0, 0, 10, false, 3,
         {{0, 0, 80}, {0, 20, 80}, {90, 0, 80}}},
        // 10 items in pages of 2 x 2: items 8 and 9 are on page three.
        {"pages", ListLayout::Pagination, 2, 2, 0, 0, false, 10,
         {{0, 0, 80},   {80, 0, 80},   {0, 20, 80},   {80, 20, 80},  {300, 0, 80},
          {380, 0, 80}, {300, 20, 80}, {380, 20, 80}, {600, 0, 80},  {680, 0, 80}}},
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, 300, 200);
        l->setLayout(c.layout);
        l->setLineCount(c.lineCount);
        l->setColumnCount(c.columnCount);
        l->setLineGap(c.lineGap);
        l->setColumnGap(c.columnGap);
        l->setAutoResizeItem(c.stretch);
        for (int i = 0; i < c.items; ++i) l->addChild(button(80, 20));
        l->ensureBoundsCorrect();
        ASSERT_EQ(l->numChildren(), c.items);
        for (int i = 0; i < c.items; ++i) {
            GObject* o = l->getChildAt(i);
            EXPECT_FLOAT_EQ(o->getX(), c.expect[i][0]) << c.name << " item " << i;
            EXPECT_FLOAT_EQ(o->getY(), c.expect[i][1]) << c.name << " item " << i;
            EXPECT_FLOAT_EQ(o->getWidth(), c.expect[i][2]) << c.name << " item " << i;
        }
        l->removeFromParent();
    }
}

TEST_F(ListTest, ItemsThatFitWidenOverABarShownOnDemand) {
    // A 12 px bar shown only when needed: two items fit, so they take its room too.
    GList* l = list(0, 0, 200, 100);
    fuipack::Strings strings;
    fuipack::ScrollSetup setup;
    setup.flags = 4;  // display in demand
    setup.vtBar = "ui://demo0001cmp41";
    fuipack::Bytes b = fuipack::scrollBlock(strings, setup);
    std::vector<char> bytes(b.v.begin(), b.v.end());
    ByteBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), false);
    std::vector<std::string> table = strings.list();
    buffer.stringTable = &table;
    l->createScrollPane(&buffer);
    ASSERT_NE(l->getScrollPane()->getVtScrollBar(), nullptr);
    for (int i = 0; i < 2; ++i) l->addChild(button(50, 20));
    l->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(l->getChildAt(0)->getWidth(), 200);
    EXPECT_FLOAT_EQ(l->getChildAt(1)->getWidth(), 200);
}

TEST_F(ListTest, HiddenItemsTakeNoRoomWhenSkipped) {
    GList* l = list(0, 0, 100, 200);
    for (int i = 0; i < 3; ++i) l->addChild(button(50, 20));
    l->getChildAt(1)->setVisible(false);
    l->skipHiddenItems = true;
    l->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(l->getChildAt(2)->getY(), 20);
    l->resizeToFit(3);
    EXPECT_FLOAT_EQ(l->getHeight(), 40);
}

TEST_F(ListTest, ContentNarrowerOrLowerThanTheViewIsAligned) {
    struct Case {
        int align, verticalAlign;
        cocos2d::Vec2 offset;
    };
    // Two 50 x 20 items (not stretched) in a 100 x 200 view: content 50 x 40.
    const std::vector<Case> cases = {{0, 0, {0, 0}}, {1, 1, {25, 80}}, {2, 2, {50, 160}}};
    for (const Case& c : cases) {
        GList* l = list(0, 0, 100, 200);
        l->setAutoResizeItem(false);
        l->setAlign(c.align);
        l->setVerticalAlign(c.verticalAlign);
        for (int i = 0; i < 2; ++i) l->addChild(button(50, 20));
        l->ensureBoundsCorrect();
        EXPECT_EQ(l->getAlignOffset(), c.offset) << c.align << "/" << c.verticalAlign;
        EXPECT_EQ(l->getInnerContainer()->getPosition2(), c.offset);
        l->removeFromParent();
    }
}

// ---------------------------------------------------------------- pool

TEST_F(ListTest, PoolKeepsThirtyTwoPerUrlAfterATake) {
    GObjectPool pool;
    std::vector<GObject*> made;
    for (int i = 0; i < 40; ++i) made.push_back(pool.getObject(kItemUrl));
    for (GObject* o : made) pool.returnObject(o);
    EXPECT_EQ(pool.count(kItemUrl), 40u);  // returning never trims
    GObject* taken = pool.getObject("ui://Demo/ListItem");  // by name: normalized to the id URL
    EXPECT_EQ(taken, made.back());
    EXPECT_EQ(pool.count(kItemUrl), 32u);
    EXPECT_EQ(pool.getObject(""), nullptr);
    EXPECT_EQ(pool.getObject("ui://Demo/none"), nullptr);
}

TEST_F(ListTest, ItemsGoBackToThePool) {
    GList* l = list(0, 0, 200, 100);
    l->setDefaultItem("ui://Demo/ListItem");
    EXPECT_EQ(l->getDefaultItem(), kItemUrl);
    std::vector<int> rendered;
    l->itemFiller = [&](int i, GObject*) { rendered.push_back(i); };
    l->setNumItems(5);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4}));
    GObject* third = l->getChildAt(2);
    EXPECT_TRUE(third->hasEventListener(UIEventType::Click, EventTag(l)));

    l->removeChildrenToPool(2, 100);
    EXPECT_FALSE(third->hasEventListener(UIEventType::Click, EventTag(l)));
    EXPECT_FALSE(third->hasEventListener(UIEventType::TouchBegin, EventTag(l)));
    EXPECT_EQ(l->numChildren(), 2);
    EXPECT_EQ(l->getItemPool()->count(kItemUrl), 3u);
    // The last returned comes back first; its list listeners were removed on the way out.
    GObject* again = l->addItemFromPool();
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, third);
    EXPECT_EQ(l->numChildren(), 3);

    rendered.clear();
    l->setNumItems(0);
    EXPECT_TRUE(rendered.empty());
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_EQ(l->getItemPool()->count(kItemUrl), 5u);
    l->removeChildrenToPool(3, 1);  // end below begin: nothing
}

// A plain list's count is cut to the bound: the items up to it are made and
// filled like any others. The steps run on one list, each from the count the
// step before left.
TEST_F(ListTest, PlainListCountsAreCutToTheBound) {
    struct Step {
        int asked, items;
        const char* line;  // expected log line, or null
    };
    const Step steps[] = {
        {5, 5, nullptr},
        {-3, 0, nullptr},
        {kMaxListItems + 1, kMaxListItems, "FairyGUI: list item count 10001 cut to 10000"},
        {kMaxListItems, kMaxListItems, nullptr},
        {2147483647, kMaxListItems, "FairyGUI: list item count 2147483647 cut to 10000"},
        {3, 3, nullptr},
    };
    GList* l = list(0, 0, 200, 100);
    l->setDefaultItem(kItemUrl);
    for (const Step& c : steps) {
        int filled = 0, last = -1;
        l->itemFiller = [&](int i, GObject*) {
            ++filled;
            last = i;
        };
        zrtest::LogCapture capture;
        l->setNumItems(c.asked);
        EXPECT_EQ(l->numChildren(), c.items) << c.asked;
        EXPECT_EQ(l->getNumItems(), c.items) << c.asked;
        EXPECT_EQ(filled, c.items) << c.asked;
        EXPECT_EQ(last, c.items - 1) << c.asked;
        if (c.line != nullptr) EXPECT_EQ(capture.count(c.line), 1u) << c.asked;
    }
}

namespace {

// Counts the removals a list asks of its component.
class CountingList : public GList {
public:
    int removals = 0;
    void removeChildAt(int index) override {
        ++removals;
        GList::removeChildAt(index);
    }
};

}  // namespace

TEST(ListRange, NegativeBeginRemovesNothingAndDoesNotLoop) {
    struct Case {
        int begin, end;
    };
    for (const Case c : {Case{-5, -1}, Case{-1, 1}, Case{-1000000, 0}}) {
        auto* l = new CountingList();
        l->init();
        for (int i = 0; i < 3; ++i) l->addChild(GComponent::create());
        l->removals = 0;
        l->removeChildrenToPool(c.begin, c.end);
        EXPECT_EQ(l->removals, 0) << c.begin << ".." << c.end;
        EXPECT_EQ(l->numChildren(), 3) << c.begin << ".." << c.end;
        l->release();
    }
}

// ---------------------------------------------------------------- selection

TEST_F(ListTest, ClickSelectionWithModifiersAndModes) {
    struct Step {
        const char* key;  // held while clicking, or ""
        int item;
        int button;
        std::vector<int> selection;
        int anchor;
    };
    struct Case {
        ListSelection mode;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {ListSelection::Multiple,
         {{"", 1, 1, {1}, 1},
          {"Left Shift", 3, 1, {1, 2, 3}, 1},  // range from the anchor, which stays
          {"Left Shift", 4, 1, {1, 2, 3, 4}, 1},
          {"Left Ctrl", 2, 1, {1, 3, 4}, 2},
          {"", 0, 1, {0}, 0}}},
        {ListSelection::Multiple, {{"Left Shift", 2, 1, {2}, 2}}},  // no anchor: only the clicked item
        {ListSelection::Single, {{"", 1, 1, {1}, 1}, {"Left Ctrl", 3, 1, {3}, 3}, {"Left Shift", 0, 1, {0}, 0}}},
        {ListSelection::MultipleSingleClick, {{"", 1, 1, {1}, 1}, {"", 2, 1, {1, 2}, 2}, {"", 1, 1, {2}, 1}}},
        {ListSelection::None, {{"", 1, 1, {}, -1}}},
        // A right click selects too.
        {ListSelection::Single, {{"", 2, zrtest::SdlInput::kRight, {2}, 2}}},
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, 200, 100);
        l->setSelectionMode(c.mode);
        for (int i = 0; i < 5; ++i) l->addChild(button(200, 20));
        l->ensureBoundsCorrect();
        std::vector<std::pair<int, int>> events;
        l->addEventListener(UIEventType::ClickItem,
                            [&](EventContext* e) { events.emplace_back(50, l->getChildIndex(static_cast<GObject*>(e->getData()))); });
        l->addEventListener(UIEventType::RightClickItem,
                            [&](EventContext* e) { events.emplace_back(53, l->getChildIndex(static_cast<GObject*>(e->getData()))); });
        for (const Step& s : c.steps) {
            clock.advanceMs(1000);
            if (*s.key) input.keyDown(s.key);
            input.click(100, 10 + 20 * s.item, s.button);
            if (*s.key) input.keyUp(s.key);
            std::vector<int> sel;
            l->getSelection(sel);
            EXPECT_EQ(sel, s.selection) << "mode " << static_cast<int>(c.mode) << " click " << s.item;
            EXPECT_EQ(l->getLastSelectedIndex(), s.anchor);
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back(), std::make_pair(s.button == 1 ? 50 : 53, s.item));
        }
        l->removeFromParent();
    }
}

TEST_F(ListTest, ScrollingParentSelectsOnClickNotOnPress) {
    GComponent* parent = GComponent::create();
    parent->setSize(200, 100);
    parent->setOpaque(true);
    root->addChild(parent);
    makeScroll(parent);
    GList* l = GList::create();
    l->setSize(200, 100);
    parent->addChild(l);
    for (int i = 0; i < 3; ++i) l->addChild(button(200, 20));
    l->ensureBoundsCorrect();
    frames(2);
    input.press(100, 30);
    EXPECT_EQ(l->getSelectedIndex(), -1);
    input.release(100, 30);
    EXPECT_EQ(l->getSelectedIndex(), 1);

    // Without a scrolling parent the press already selects.
    GList* plain = list(210, 0, 100, 100);
    for (int i = 0; i < 3; ++i) plain->addChild(button(100, 20));
    plain->ensureBoundsCorrect();
    clock.advanceMs(1000);
    input.press(250, 50);
    EXPECT_EQ(plain->getSelectedIndex(), 2);
    input.release(250, 50);
}

TEST_F(ListTest, ProgramSelectionAndController) {
    GComponent* parent = GComponent::create();
    root->addChild(parent);
    auto* c = new GController();
    parent->addController(c);
    c->setParent(parent);
    c->release();
    for (int i = 0; i < 3; ++i) c->addPage("p" + std::to_string(i), "");
    GList* l = GList::create();
    parent->addChild(l);
    for (int i = 0; i < 5; ++i) l->addChild(button(50, 20));
    l->setSelectionController(c);

    l->setSelectedIndex(2);
    EXPECT_EQ(l->getSelectedIndex(), 2);
    EXPECT_EQ(c->getSelectedIndex(), 2);
    l->setSelectedIndex(4);  // beyond the controller's pages: the controller stays
    EXPECT_EQ(c->getSelectedIndex(), 2);
    c->setSelectedIndex(1);  // the controller drives the list
    EXPECT_EQ(l->getSelectedIndex(), 1);
    l->setSelectedIndex(9);
    EXPECT_EQ(l->getSelectedIndex(), -1);

    l->setSelectionMode(ListSelection::None);
    l->selectAll();  // ignores the mode
    std::vector<int> sel;
    l->getSelection(sel);
    EXPECT_EQ(sel.size(), 5u);
    l->setSelectionMode(ListSelection::Multiple);
    l->removeSelection(0);
    l->selectReverse();
    l->getSelection(sel);
    EXPECT_EQ(sel, (std::vector<int>{0}));
}

// A selection controller its component drops is gone for the list.
TEST_F(ListTest, SelectionControllerRemovedFromItsComponentIsNone) {
    GComponent* parent = GComponent::create();
    root->addChild(parent);
    auto* c = new GController();
    parent->addController(c);
    c->setParent(parent);
    c->release();
    for (int i = 0; i < 3; ++i) c->addPage("p" + std::to_string(i), "");
    GList* l = GList::create();
    parent->addChild(l);
    for (int i = 0; i < 5; ++i) l->addChild(button(50, 20));
    l->setSelectionController(c);
    parent->removeController(c);  // its last holder: the controller is destroyed
    EXPECT_EQ(l->getSelectionController(), nullptr);
    l->setSelectedIndex(2);
    EXPECT_EQ(l->getSelectedIndex(), 2);
}

// A selection controller whose listener disposes of the list it follows: the
// list stays whole for the rest of the selection.
TEST_F(ListTest, SelectionControllerListenerThatDisposesOfTheList) {
    GComponent* parent = GComponent::create();
    root->addChild(parent);
    auto* c = new GController();
    parent->addController(c);
    c->setParent(parent);
    c->release();
    for (int i = 0; i < 3; ++i) c->addPage("p" + std::to_string(i), "");
    GList* l = GList::create();
    parent->addChild(l);
    for (int i = 0; i < 5; ++i) l->addChild(button(50, 20));
    l->setSelectionController(c);
    int disposals = 0;
    c->addEventListener(UIEventType::Changed, [&](EventContext*) {
        ++disposals;
        parent->removeChild(l);  // its last holder
    });
    clock.stepDirector();  // the frame drops what the autorelease pool held
    l->setSelectedIndex(2);
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(c->getSelectedIndex(), 2);
    EXPECT_EQ(parent->numChildren(), 0);
    clock.stepDirector();  // the list goes with the frame's end
}

TEST_F(ListTest, ArrowKeysWalkTheLayout) {
    struct Case {
        ListLayout layout;
        int columns, lines;
        int from, dir, expect;
    };
    // 8 items of 80 x 20: flow horizontal in 3 columns, flow vertical in 3 lines.
    const std::vector<Case> cases = {
        {ListLayout::SingleColumn, 0, 0, 2, 1, 1},  {ListLayout::SingleColumn, 0, 0, 0, 1, 0},
        {ListLayout::SingleColumn, 0, 0, 2, 5, 3},  {ListLayout::SingleColumn, 0, 0, 7, 5, 7},
        {ListLayout::SingleColumn, 0, 0, 2, 3, 2},  {ListLayout::SingleRow, 0, 0, 2, 3, 3},
        {ListLayout::SingleRow, 0, 0, 2, 7, 1},     {ListLayout::SingleRow, 0, 0, 2, 1, 2},
        {ListLayout::FlowHorizontal, 3, 0, 1, 5, 4},  // down a line, same column
        {ListLayout::FlowHorizontal, 3, 0, 7, 1, 4},  // up from the third line
        {ListLayout::FlowHorizontal, 3, 0, 4, 1, 4},  // up from the second line passes index 0
        {ListLayout::FlowHorizontal, 3, 0, 4, 5, 4},  // down into the last line runs past the end
        {ListLayout::FlowHorizontal, 3, 0, 4, 3, 5},  {ListLayout::FlowHorizontal, 3, 0, 4, 7, 3},
        {ListLayout::FlowVertical, 0, 3, 1, 3, 4},    {ListLayout::FlowVertical, 0, 3, 7, 7, 4},
        {ListLayout::FlowVertical, 0, 3, 4, 1, 3},    {ListLayout::FlowVertical, 0, 3, 4, 5, 5},
        {ListLayout::FlowHorizontal, 3, 0, 4, 9, 4},  // unknown direction
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, 300, 200);
        l->setLayout(c.layout);
        l->setColumnCount(c.columns);
        l->setLineCount(c.lines);
        l->setAutoResizeItem(false);
        for (int i = 0; i < 8; ++i) l->addChild(button(80, 20));
        l->ensureBoundsCorrect();
        l->setSelectedIndex(c.from);
        l->handleArrowKey(c.dir);
        EXPECT_EQ(l->getSelectedIndex(), c.expect)
            << "layout " << static_cast<int>(c.layout) << " from " << c.from << " dir " << c.dir;
        l->removeFromParent();
    }
}

// ---------------------------------------------------------------- package data

TEST_F(ListTest, ListFromPackageReadsItsBlocks) {
    GComponent* lists = static_cast<GComponent*>(UIPackage::createObject("Demo", "Lists"));
    ASSERT_NE(lists, nullptr);
    root->addChild(lists);
    auto* l = dynamic_cast<GList*>(lists->getChild("list"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getDefaultItem(), kItemUrl);
    ASSERT_EQ(l->numChildren(), 20);
    EXPECT_EQ(l->getChildAt(7)->name, "item7");
    EXPECT_NE(dynamic_cast<GButton*>(l->getChildAt(7)), nullptr);
    ASSERT_NE(l->getScrollPane(), nullptr);
    l->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(l->getChildAt(7)->getY(), 140);
    EXPECT_EQ(l->getScrollPane()->getContentSize(), cocos2d::Size(188, 400));
}

TEST_F(ListTest, ListItemsTakeControllerPagesPropertiesAndTheSelectionController) {
    // A host with controller "c" (3 pages) holding a list whose second item
    // selects page "1" of its "button" controller and colours its "bg" green.
    fuipack::Package p;
    p.id = "lst00001";
    p.name = "ListData";
    fuipack::Component item;
    item.width = 100;
    item.height = 20;
    item.controllers.push_back({"button", {{"0", "up"}, {"1", "down"}}});
    fuipack::Child bg;
    bg.kind = 3;
    bg.id = "b";
    bg.name = "bg";
    bg.hasSize = true;
    bg.width = 100;
    bg.height = 20;
    bg.extra = fuipack::graphBlock(fuipack::GraphSetup());
    item.children = {bg};
    item.extension.u8(1).u16(fuipack::Strings::EMPTY).f32(1).u8(0).f32(0);
    fuipack::Item itemItem;
    itemItem.type = 3;
    itemItem.objectKind = 12;
    itemItem.id = "it";
    itemItem.name = "Row";
    itemItem.width = 100;
    itemItem.height = 20;
    itemItem.data = fuipack::writeComponent(p.strings, item);

    fuipack::Component host;
    host.width = 100;
    host.height = 100;
    host.controllers.push_back({"c", {{"0", "a"}, {"1", "b"}, {"2", "c"}}});
    fuipack::Child listChild;
    listChild.kind = 10;
    listChild.id = "l";
    listChild.name = "list";
    listChild.hasSize = true;
    listChild.width = 100;
    listChild.height = 100;
    fuipack::ListSetup setup;
    setup.overflow = 0;
    setup.lineGap = 4;
    setup.skipHiddenItems = true;
    listChild.extra = fuipack::listBlock(setup, 2);
    listChild.late.u16(0);  // selection controller: the host's first
    listChild.moreBlocks = {fuipack::Bytes(),
                            fuipack::listItemsBlock(p.strings, "ui://lst00001it",
                                                    {{"", "first", {}, {}},
                                                     {"", "second", {{"button", "1"}, {"none", "0"}},
                                                      {{"bg", 2, "65280"}, {"missing", 2, "1"}}},
                                                     {"ui://ListData/none", "skipped", {}, {}}},
                                                    2)};
    host.children = {listChild};
    fuipack::Item hostItem;
    hostItem.type = 3;
    hostItem.objectKind = 9;
    hostItem.id = "host";
    hostItem.name = "Host";
    hostItem.width = 100;
    hostItem.height = 100;
    hostItem.data = fuipack::writeComponent(p.strings, host);
    p.items = {itemItem, hostItem};
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    {
        std::ofstream out(dir.path() + "/ListData.fui", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_NE(UIPackage::addPackage(dir.path() + "/ListData"), nullptr);

    auto* hostObj = dynamic_cast<GComponent*>(UIPackage::createObject("ListData", "Host"));
    ASSERT_NE(hostObj, nullptr);
    root->addChild(hostObj);
    auto* l = dynamic_cast<GList*>(hostObj->getChild("list"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLineGap(), 4);
    EXPECT_TRUE(l->skipHiddenItems);
    EXPECT_EQ(l->getSelectionController(), hostObj->getController("c"));
    ASSERT_EQ(l->numChildren(), 2);  // the item naming no resource is skipped
    auto* second = dynamic_cast<GComponent*>(l->getChildAt(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "second");
    EXPECT_EQ(second->getController("button")->getSelectedPageId(), "1");
    auto* secondBg = dynamic_cast<GGraph*>(second->getChild("bg"));
    ASSERT_NE(secondBg, nullptr);
    EXPECT_EQ(secondBg->getColor(), cocos2d::Color3B(0, 255, 0));
    l->ensureBoundsCorrect();
    EXPECT_FLOAT_EQ(second->getY(), 24);
    // Clicking the second item drives the host's controller.
    frames(1);
    input.click(50, 30);
    EXPECT_EQ(hostObj->getController("c")->getSelectedIndex(), 1);
}

// ---------------------------------------------------------------- virtual lists

TEST_F(ListTest, VirtualModeIsRefusedWithoutPaneOrItem) {
    zrtest::LogCapture log;
    GList* noPane = list(0, 0, 200, 100);
    noPane->setDefaultItem(kItemUrl);
    noPane->setVirtual();
    EXPECT_FALSE(noPane->isVirtual());
    EXPECT_TRUE(log.contains("FairyGUI: list 'list' cannot become virtual without a scroll pane"));
    GList* noItem = list(0, 0, 200, 100);
    makeScroll(noItem);
    noItem->setVirtual();
    EXPECT_FALSE(noItem->isVirtual());
    EXPECT_TRUE(log.contains("FairyGUI: list 'list' cannot become virtual without an item resource"));
}

// The item is measured after the children went back to the pool, so a resized child
// of the default item gives the size.
TEST_F(ListTest, VirtualItemSizeIsMeasuredAfterTheChildrenArePooled) {
    GList* l = list(0, 0, 200, 100);
    makeScroll(l);
    l->setDefaultItem(kItemUrl);
    for (int i = 0; i < 2; ++i) {
        GObject* item = l->addItemFromPool();
        ASSERT_NE(item, nullptr);
        item->setSize(50, 37.3f);
    }
    l->setVirtual();
    ASSERT_TRUE(l->isVirtual());
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_FLOAT_EQ(l->getItemSize().width, 50);
    EXPECT_FLOAT_EQ(l->getItemSize().height, 38);
}

TEST_F(ListTest, VirtualRecordsAndItemsPerLine) {
    struct Case {
        bool loop;
        ListLayout layout;
        float viewWidth;
        int columnGap;
        int items;
        int records;
        int perLine;
    };
    const std::vector<Case> cases = {
        {true, ListLayout::SingleColumn, 200, 0, 5, 30, 1},
        {false, ListLayout::FlowHorizontal, 630, 10, 12, 12, 3},  // 200-wide items: (630 + 10) / 210
        {false, ListLayout::FlowHorizontal, 100, 10, 4, 4, 1},    // never below one
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, c.viewWidth, 100);
        makeScroll(l);
        l->setLayout(c.layout);
        l->setColumnGap(c.columnGap);
        l->setDefaultItem(kItemUrl);
        if (c.loop)
            l->setVirtualAndLoop();
        else
            l->setVirtual();
        ASSERT_TRUE(l->isVirtual());
        l->setNumItems(c.items);
        EXPECT_EQ(l->getRecordCount(), c.records);
        EXPECT_EQ(l->getItemsPerLine(), c.perLine);
        EXPECT_EQ(l->getNumItems(), c.items);
        // Fitting three items: lines of 20 px (one line of three items per line).
        l->resizeToFit(3);
        const int lines = (std::min(3, c.items) + c.perLine - 1) / c.perLine;
        EXPECT_FLOAT_EQ(l->getHeight(), static_cast<float>(lines * 20));
        l->removeFromParent();
    }
}

TEST_F(ListTest, VirtualListCreatesOnlyVisibleItemsAndKeepsRecords) {
    GList* l = virtualList();
    std::vector<int> rendered;
    l->itemFiller = [&](int i, GObject* o) {
        rendered.push_back(i);
        o->name = "r" + std::to_string(i);
    };
    l->setNumItems(100);
    EXPECT_EQ(l->numChildren(), 6);  // 100 px view of 20 px items, and the next one
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(l->getScrollPane()->getContentSize().height, 2000);

    l->addSelection(50);
    l->addSelection(3);
    l->setNumItems(10);  // records stay, flags beyond the count are cleared
    EXPECT_EQ(l->getRecordCount(), 100);
    EXPECT_EQ(l->getScrollPane()->getContentSize().height, 200);
    std::vector<int> sel;
    l->getSelection(sel);
    EXPECT_EQ(sel, (std::vector<int>{3}));
    EXPECT_EQ(l->childIndexToItemIndex(2), 2);
}

TEST_F(ListTest, VirtualRowsAndPagesFillWhatIsInView) {
    // A single row of 200 px items in a 500 px view scrolled to x 300: items 1..3 (and the next) get objects.
    GList* row = list(0, 0, 500, 100);
    makeScroll(row, 0);
    row->setLayout(ListLayout::SingleRow);
    row->setDefaultItem(kItemUrl);
    row->setVirtual();
    row->setNumItems(10);
    EXPECT_EQ(row->getScrollPane()->getContentSize().width, 2000);
    row->getScrollPane()->setPosX(300);
    frames(3);
    EXPECT_EQ(row->getFirstItemIndex(), 1);
    EXPECT_EQ(row->numChildren(), 4);
    EXPECT_FLOAT_EQ(row->getChildAt(0)->getX(), 200);
    // Snapping rounds to the nearer item edge.
    EXPECT_EQ(row->getSnappingPosition(cocos2d::Vec2(301, 0)).x, 400);
    EXPECT_EQ(row->getSnappingPosition(cocos2d::Vec2(299, 0)).x, 200);

    // Pages of 3 x 2 items, 600 px wide; the view starts at column 1 of page 1:
    // records 7, 8, 10, 11 of that page and 12, 13, 15, 16 of the next.
    GList* pages = list(0, 0, 600, 40);
    makeScroll(pages, 0);
    pages->setLayout(ListLayout::Pagination);
    pages->setColumnCount(3);
    pages->setLineCount(2);
    pages->setAutoResizeItem(false);
    pages->setDefaultItem(kItemUrl);
    pages->setVirtual();
    pages->setNumItems(24);
    EXPECT_EQ(pages->getScrollPane()->getContentSize(), cocos2d::Size(2400, 40));
    pages->getScrollPane()->setPosX(800);
    frames(3);
    std::vector<int> withObjects;
    for (int i = 0; i < 24; ++i) {
        if (pages->itemIndexToChildIndex(i) != -1) withObjects.push_back(i);
    }
    EXPECT_EQ(withObjects, (std::vector<int>{7, 8, 10, 11, 12, 13, 15, 16}));
    EXPECT_EQ(pages->numChildren(), 8);
    const int child = pages->itemIndexToChildIndex(10);  // page 1, line 1, column 1
    EXPECT_FLOAT_EQ(pages->getChildAt(child)->getX(), 800);
    EXPECT_FLOAT_EQ(pages->getChildAt(child)->getY(), 20);
    EXPECT_EQ(pages->childIndexToItemIndex(child), 10);
}

// A paged list that shrinks while its second page is shown: the objects of
// records past the new count go back to the pool, so the children are only
// the items of the pages shown and child-index walks count no stale item.
TEST_F(ListTest, PagedVirtualListThatShrinksKeepsNoStrayChildren) {
    struct Case {
        const char* name;
        int shrinkTo;
        std::vector<int> withObjects;
    };
    const Case cases[] = {
        // 9 items: page 1 holds records 6..8; the view is moved back to x 600.
        {"to part of a page", 9, {6, 7, 8}},
        // 12 items: two whole pages; the view starts at column 0 of page 1.
        {"to two pages", 12, {6, 7, 8, 9, 10, 11}},
        // 4 items: one page; the view goes back to page 0.
        {"to one page", 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        GList* pages = list(0, 0, 600, 40);
        makeScroll(pages, 0);
        pages->setLayout(ListLayout::Pagination);
        pages->setColumnCount(3);
        pages->setLineCount(2);
        pages->setAutoResizeItem(false);
        pages->setDefaultItem(kItemUrl);
        pages->setVirtual();
        pages->setNumItems(24);
        pages->getScrollPane()->setPosX(800);
        frames(3);
        ASSERT_EQ(pages->numChildren(), 8) << c.name;
        pages->setNumItems(c.shrinkTo);
        frames(3);
        std::vector<int> withObjects;
        for (int i = 0; i < pages->getRecordCount(); ++i) {
            if (pages->itemIndexToChildIndex(i) != -1) withObjects.push_back(i);
        }
        EXPECT_EQ(withObjects, c.withObjects) << c.name;
        EXPECT_EQ(pages->numChildren(), static_cast<int>(c.withObjects.size())) << c.name;
        for (int child = 0; child < pages->numChildren(); ++child)
            EXPECT_LT(pages->childIndexToItemIndex(child), c.shrinkTo) << c.name << " child " << child;
        pages->removeFromParent();
    }
}

// A list released after the director ended makes no new director.
TEST(ListEnd, ListReleasedAfterTheDirectorEndedMakesNoDirector) {
    cocos2d::Director::getInstance();
    auto* l = new GList();
    l->init();
    l->addChild(GComponent::create());
    cocos2d::Director::destroyInstance();
    ASSERT_FALSE(cocos2d::Director::hasInstance());
    l->release();
    EXPECT_FALSE(cocos2d::Director::hasInstance());
    if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
}

TEST_F(ListTest, ItemsOutliveTheirRemovedPackage) {
    // A list keeps its items when their package goes: they answer no URL
    // from then on, and the list scrolls, pools and refills without them.
    GList* l = virtualList();
    l->setNumItems(100);
    ASSERT_GT(l->numChildren(), 0);
    GObject* kept = l->getChildAt(0);
    kept->retain();
    EXPECT_EQ(kept->getResourceURL(), kItemUrl);
    UIPackage::removePackage("Demo");
    ASSERT_EQ(UIPackage::getItemByURL(kItemUrl), nullptr);
    EXPECT_EQ(kept->getResourceURL(), "");
    zrtest::LogCapture log;
    l->getScrollPane()->setPosY(500);
    frames(2);
    // The old objects went to the pool (under no URL) and no new one can be made.
    EXPECT_EQ(l->getFirstItemIndex(), 25);
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_TRUE(log.hasLine(std::string("FairyGUI: resource not found - ") + kItemUrl));
    l->getScrollPane()->setPosY(0);
    frames(2);
    EXPECT_EQ(l->getFirstItemIndex(), 0);
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_EQ(kept->getResourceURL(), "");
    kept->release();
}

TEST_F(ListTest, VirtualChangesAreRefreshedOnceOnTheNextTick) {
    GList* l = virtualList();
    int renders = 0;
    l->itemFiller = [&](int, GObject*) { ++renders; };
    l->setNumItems(50);
    EXPECT_FALSE(l->isRefreshPending());
    renders = 0;
    l->setLineGap(5);
    l->setLineGap(10);
    l->refreshVirtualList();  // a content mark never lowers a layout mark
    EXPECT_TRUE(l->isRefreshPending());
    EXPECT_EQ(l->getScrollPane()->getContentSize().height, 1000);
    frames(1);
    EXPECT_FALSE(l->isRefreshPending());
    EXPECT_EQ(l->getScrollPane()->getContentSize().height, 50 * 20 + 49 * 10);
    EXPECT_EQ(renders, l->numChildren());  // one forced fill renders each shown item once
    renders = 0;
    frames(2);
    EXPECT_EQ(renders, 0);
}

TEST_F(ListTest, RendererThatChangesSizesStopsAfterTwentyOneFills) {
    zrtest::LogCapture log;
    GList* l = virtualList();
    // Items 100 to 199 come out with no height where their records expect 20,
    // so each fill while dragging upwards leaves a gap above the first item.
    l->itemFiller = [&](int i, GObject* o) { o->setHeight(i >= 100 && i < 200 ? 0.0f : 20.0f); };
    l->setNumItems(300);
    l->getScrollPane()->setPosY(3000);
    frames(3);
    ASSERT_GE(l->getFirstItemIndex(), 150);
    EXPECT_FALSE(log.contains("list will never be filled"));
    input.press(100, 20);
    for (int i = 1; i <= 8; ++i) {
        clock.advanceMs(16);
        input.move(100, 20 + 8 * i);
    }
    input.release(100, 84);
    frames(3);
    // Each drag step that reaches the zero-height items stops after 21 repeated fills.
    EXPECT_GE(log.count(
                  "FairyGUI: list will never be filled as the item renderer function always returns a different size."),
              1u);
    EXPECT_LT(l->getFirstItemIndex(), 150);
}

TEST_F(ListTest, LoopScrollToViewTargetsTheCurrentCycle) {
    GList* l = list(0, 0, 200, 100);
    makeScroll(l);
    l->setDefaultItem(kItemUrl);
    l->setVirtualAndLoop();
    int maxRendered = -1;
    l->itemFiller = [&](int i, GObject*) { maxRendered = std::max(maxRendered, i); };
    l->setNumItems(5);
    EXPECT_EQ(l->getRecordCount(), 30);
    // Scroll so that record 12 is the first in view.
    l->getScrollPane()->setPosY(240);
    frames(3);
    ASSERT_EQ(l->getFirstItemIndex(), 12);
    EXPECT_EQ(l->childIndexToItemIndex(0), 2);  // 12 mod 5
    EXPECT_EQ(l->itemIndexToChildIndex(3), 1);
    EXPECT_EQ(maxRendered, 4);  // the renderer sees item indexes only
    l->scrollToView(3);  // record 10 + 3 = 13 at y 260
    frames(3);
    EXPECT_FLOAT_EQ(l->getScrollPane()->getPosY(), 260);
    std::vector<int> sel;
    l->addSelection(1);
    l->getSelection(sel);
    EXPECT_EQ(sel, (std::vector<int>{1}));
}

TEST_F(ListTest, DefaultRendererBuildsAValueOnlyForARegisteredEvent) {
    GList* l = list(0, 0, 200, 100);
    GObject* item = GObject::create();
    EXPECT_FALSE(l->luaItemRenderer(0, item));
    l->addLuaCustomEventName(GList::VIRTUAL_RENDERER_EVENT, "key");
    EXPECT_TRUE(l->luaItemRenderer(0, item));
}

// ---------------------------------------------------------------- pixels

TEST_F(ListTest, ScrolledListShowsItemsClippedToItsView) {
    GComponent* lists = static_cast<GComponent*>(UIPackage::createObject("Demo", "Lists"));
    ASSERT_NE(lists, nullptr);
    root->addChild(lists);
    auto* l = dynamic_cast<GList*>(lists->getChild("list"));
    ASSERT_NE(l, nullptr);
    // Item k is green when k is 6, red otherwise.
    for (int k = 0; k < l->numChildren(); ++k) {
        auto* bg = dynamic_cast<GGraph*>(static_cast<GComponent*>(l->getChildAt(k))->getChild("bg"));
        ASSERT_NE(bg, nullptr);
        bg->setColor(k == 6 ? cocos2d::Color3B(0, 255, 0) : cocos2d::Color3B(255, 0, 0));
    }
    l->ensureBoundsCorrect();
    l->getScrollPane()->setPosY(100);  // items 5..9 in view: item 6 at 20..40 of the view
    frames(3);
    const zrtest::PixelImage img = gl.renderNode(scene);
    // Top-down window coordinates to the image's bottom-up rows.
    auto at = [&](int x, int y) { return img.colourAt(x, img.height - 1 - y); };
    const cocos2d::Color4B green(0, 255, 0, 255), red(255, 0, 0, 255);
    // The list sits at y 20; item 6 at window y 40..60, items 5 and 7 around it.
    EXPECT_TRUE(zrtest::PixelImage::near(at(100, 50), green));
    EXPECT_TRUE(zrtest::PixelImage::near(at(100, 30), red));
    EXPECT_TRUE(zrtest::PixelImage::near(at(100, 70), red));
    EXPECT_TRUE(zrtest::PixelImage::near(at(100, 115), red));
    // Above and below the view nothing of the list shows.
    EXPECT_FALSE(zrtest::PixelImage::near(at(100, 10), red));
    EXPECT_FALSE(zrtest::PixelImage::near(at(100, 130), red));
    // Exactly one item's worth of green: the view is 188 wide beside its 12 px bar.
    EXPECT_EQ(img.countOf(green), 188u * 20u);
}

// Scrolling a virtual list moves recycled items from one end to the other one
// at a time; after every step the items' nodes are ordered as the items are,
// and the container draws them in the list's order.
TEST_F(ListTest, VirtualScrollKeepsTheNodesInItemOrder) {
    struct Case {
        ChildrenRenderOrder order;
        std::vector<float> positions;
    };
    const Case cases[] = {
        {ChildrenRenderOrder::ASCENT, {30, 100, 400, 410, 1000, 990, 700, 0, 1900}},
        {ChildrenRenderOrder::DESCENT, {100, 300, 250, 0}},
    };
    for (const Case& c : cases) {
        GList* l = list(0, 0, 200, 100);
        makeScroll(l);
        l->setChildrenRenderOrder(c.order);
        l->setDefaultItem(kItemUrl);
        l->setVirtual();
        l->itemFiller = [](int i, GObject* o) { o->name = "r" + std::to_string(i); };
        l->setNumItems(100);
        frames(1);
        for (float y : c.positions) {
            l->getScrollPane()->setPosY(y);
            frames(1);
            const std::vector<GObject*>& items = l->getChildren();
            const int count = static_cast<int>(items.size());
            ASSERT_GT(count, 0);
            cocos2d::Node* container = items.front()->displayObject()->getParent();
            ASSERT_NE(container, nullptr);
            container->sortAllChildren();
            std::vector<cocos2d::Node*> drawn;
            for (cocos2d::Node* n : container->getChildren())
                if (std::any_of(items.begin(), items.end(), [n](GObject* o) { return o->displayObject() == n; }))
                    drawn.push_back(n);
            ASSERT_EQ(static_cast<int>(drawn.size()), count) << "at " << y;
            for (int i = 0; i < count; ++i) {
                if (i > 0) {
                    const int before = items[static_cast<size_t>(i - 1)]->displayObject()->getLocalZOrder();
                    const int z = items[static_cast<size_t>(i)]->displayObject()->getLocalZOrder();
                    if (c.order == ChildrenRenderOrder::ASCENT)
                        EXPECT_LT(before, z) << "at " << y << ", item " << items[static_cast<size_t>(i)]->name;
                    else
                        EXPECT_GT(before, z) << "at " << y << ", item " << items[static_cast<size_t>(i)]->name;
                }
                const size_t drawnAt = c.order == ChildrenRenderOrder::ASCENT ? static_cast<size_t>(i)
                                                                              : static_cast<size_t>(count - 1 - i);
                EXPECT_EQ(drawn[drawnAt], items[static_cast<size_t>(i)]->displayObject()) << "at " << y;
            }
        }
        l->removeFromParent();
    }
}

// What a filler sees of the list while a refill runs: the item it is handed
// already sits at its place among the children (last when scrolling down,
// its place from the first shown item when scrolling up), and the children
// before it are in item order.
TEST_F(ListTest, FillerSeesEachReusedItemAtItsPlace) {
    GList* l = virtualList();
    int fills = 0;
    int previousFirst = -1;
    std::string failure;
    l->itemFiller = [&](int i, GObject* o) {
        ++fills;
        o->name = "r" + std::to_string(i);
        const std::vector<GObject*>& items = l->getChildren();
        const int at = l->getChildIndex(o);
        const int first = l->getFirstItemIndex();
        // Down: the item went last. Up: to its place from the first shown item.
        const int expected = first > previousFirst ? static_cast<int>(items.size()) - 1 : i - first;
        if (at != expected && failure.empty())
            failure = "item " + o->name + " at " + std::to_string(at) + " of " + std::to_string(items.size()) +
                      ", first " + std::to_string(first) + ", expected " + std::to_string(expected);
    };
    l->setNumItems(200);
    frames(1);
    for (float y : {30.f, 100.f, 400.f, 410.f, 1000.f, 990.f, 700.f, 0.f, 1900.f, 1800.f}) {
        previousFirst = l->getFirstItemIndex();
        l->getScrollPane()->setPosY(y);
        frames(1);
        EXPECT_EQ(failure, "") << "at " << y;
        failure.clear();
        const std::vector<GObject*>& items = l->getChildren();
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(items[k]->name, "r" + std::to_string(l->getFirstItemIndex() + static_cast<int>(k))) << "at " << y;
    }
    EXPECT_GT(fills, 30);  // the jumps refill whole views
    l->removeFromParent();
}

// A filler that makes the list settle its children's draw order in the
// middle of a refill (here by reporting an item's state as changed): the
// moves after that are ordered at the end of the refill all the same, so the
// nodes end in item order, up and down, in either render order.
TEST_F(ListTest, FillerThatSettlesTheDrawOrderMidRefill) {
    for (const ChildrenRenderOrder order : {ChildrenRenderOrder::ASCENT, ChildrenRenderOrder::DESCENT}) {
        GList* l = list(0, 0, 200, 100);
        makeScroll(l);
        l->setChildrenRenderOrder(order);
        l->setDefaultItem(kItemUrl);
        l->setVirtual();
        l->itemFiller = [l](int i, GObject* o) {
            o->name = "r" + std::to_string(i);
            if (i % 5 == 2) l->childStateChanged(o);
        };
        l->setNumItems(200);
        frames(1);
        for (float y : {30.f, 400.f, 410.f, 1000.f, 990.f, 700.f, 0.f, 1900.f, 1800.f, 1200.f}) {
            l->getScrollPane()->setPosY(y);
            frames(1);
            const std::vector<GObject*>& items = l->getChildren();
            const int count = static_cast<int>(items.size());
            ASSERT_GT(count, 1) << "at " << y;
            const int first = l->getFirstItemIndex();
            std::vector<cocos2d::Node*> expected;
            for (int k = 0; k < count; ++k) {
                const GObject* item = items[static_cast<size_t>(k)];
                EXPECT_EQ(item->name, "r" + std::to_string(first + k)) << "at " << y;
                if (k > 0) {
                    const int before = items[static_cast<size_t>(k - 1)]->displayObject()->getLocalZOrder();
                    const int z = item->displayObject()->getLocalZOrder();
                    EXPECT_TRUE(order == ChildrenRenderOrder::ASCENT ? before < z : before > z)
                        << "at " << y << ", item " << item->name << ": " << before << " then " << z;
                }
                expected.push_back(item->displayObject());
            }
            if (order == ChildrenRenderOrder::DESCENT) std::reverse(expected.begin(), expected.end());
            cocos2d::Node* container = items.front()->displayObject()->getParent();
            ASSERT_NE(container, nullptr);
            std::vector<cocos2d::Node*> drawn;
            for (cocos2d::Node* n : container->getChildren())
                if (std::find(expected.begin(), expected.end(), n) != expected.end()) drawn.push_back(n);
            EXPECT_EQ(drawn, expected) << "at " << y;
        }
        l->removeFromParent();
    }
}

namespace {

// A list that tells whether it may still move its children as a ring.
class RingList : public GList {
public:
    bool turnable() const { return _children.turnable(); }
};

// The children by name, their places and their nodes in draw order.
std::string listState(GList* l) {
    std::string s = "children";
    for (int k = 0; k < l->numChildren(); ++k) {
        const GObject* o = l->getChildAt(k);
        s += " " + o->name + "@" + std::to_string(static_cast<int>(o->getY()));
    }
    if (l->numChildren() == 0) return s;
    cocos2d::Node* container = l->getChildAt(0)->displayObject()->getParent();
    container->sortAllChildren();
    s += "; drawn";
    for (cocos2d::Node* n : container->getChildren())
        for (int k = 0; k < l->numChildren(); ++k)
            if (l->getChildAt(k)->displayObject() == n) s += " " + l->getChildAt(k)->name;
    return s;
}

}  // namespace

// A list scrolled down moves its first child to the end for each item it
// refills. One whose children's vector was never handed out keeps those moves
// as turns of a ring until something reads the children; every reader must
// see the same as with a list that moved them in place (one that handed the
// vector out): a filler that looks at every call, at some or never, the
// children, places and draw order after each refill, up and down.
TEST_F(ListTest, ListsReadTheSameWhetherOrNotTheirChildrenWereHandedOut) {
    struct Case {
        ChildrenRenderOrder order;
        int lookEvery;  // 0: the filler never looks
    };
    const Case cases[] = {{ChildrenRenderOrder::ASCENT, 0},
                          {ChildrenRenderOrder::ASCENT, 1},
                          {ChildrenRenderOrder::ASCENT, 3},
                          {ChildrenRenderOrder::DESCENT, 2},
                          {ChildrenRenderOrder::DESCENT, 0}};
    const float positions[] = {20, 60, 100, 400, 410, 1000, 990, 700, 0, 1900, 1800, 1880, 1890, 0, 3900};
    for (const Case& c : cases) {
        auto build = [&](bool handOut, std::vector<std::string>& log, int& calls) {
            auto* l = new RingList();
            l->init();
            l->name = "list";
            l->setSize(200, 100);
            root->addChild(l);
            l->release();  // the root holds it
            makeScroll(l);
            l->setChildrenRenderOrder(c.order);
            l->setDefaultItem(kItemUrl);
            l->setVirtual();
            if (handOut) (void)l->getChildren();
            l->itemFiller = [l, &log, &calls, c](int i, GObject* o) {
                o->name = "r" + std::to_string(i);
                if (c.lookEvery == 0 || calls++ % c.lookEvery != 0) return;
                std::string s = "fill " + std::to_string(i) + " at " + std::to_string(l->getChildIndex(o)) + ":";
                for (int k = 0; k < l->numChildren(); ++k) s += " " + l->getChildAt(k)->name;
                log.push_back(s);
            };
            l->setNumItems(200);
            return l;
        };
        std::vector<std::string> inPlace, turned;
        int inPlaceCalls = 0, turnedCalls = 0;
        RingList* a = build(true, inPlace, inPlaceCalls);
        RingList* b = build(false, turned, turnedCalls);
        frames(1);
        for (float y : positions) {
            a->getScrollPane()->setPosY(y);
            b->getScrollPane()->setPosY(y);
            frames(1);
            inPlace.push_back("at " + std::to_string(static_cast<int>(y)) + ": " + listState(a));
            turned.push_back("at " + std::to_string(static_cast<int>(y)) + ": " + listState(b));
        }
        EXPECT_FALSE(a->turnable());
        EXPECT_TRUE(b->turnable());
        EXPECT_EQ(turnedCalls, inPlaceCalls);
        ASSERT_EQ(turned.size(), inPlace.size());
        for (size_t k = 0; k < turned.size(); ++k)
            EXPECT_EQ(turned[k], inPlace[k]) << "order " << static_cast<int>(c.order) << ", look every " << c.lookEvery;
        a->removeFromParent();
        b->removeFromParent();
    }
}

// A filler that kept the children's vector from before the refill reads it
// as the refill goes: it sees each reused item already moved to its place.
TEST_F(ListTest, FillerReadingAKeptChildrenVectorSeesEachMove) {
    GList* l = virtualList();
    const std::vector<GObject*>& kept = l->getChildren();
    std::string failure;
    int checked = 0;
    l->itemFiller = [&](int i, GObject* o) {
        o->name = "r" + std::to_string(i);
        if (kept.empty() || l->getFirstItemIndex() == 0) return;
        ++checked;
        if (kept.back() != o && failure.empty()) failure = "item " + o->name + " is not last";
        for (size_t k = 0; k + 1 < kept.size() && failure.empty(); ++k)
            if (kept[k] != l->getChildAt(static_cast<int>(k))) failure = "child " + std::to_string(k) + " differs";
    };
    l->setNumItems(200);
    frames(1);
    for (float y : {20.f, 100.f, 400.f, 1000.f}) {
        l->getScrollPane()->setPosY(y);
        frames(1);
        EXPECT_EQ(failure, "") << "at " << y;
    }
    EXPECT_GT(checked, 10);
    l->removeFromParent();
}

// A record keeps its item's size rounded up to whole pixels, fractions and
// whole sizes alike, whatever size the filler gives.
TEST_F(ListTest, RecordsKeepTheItemSizesRoundedUp) {
    struct Case {
        cocos2d::Size given;
        cocos2d::Size kept;
    };
    const Case cases[] = {
        {{200, 20}, {200, 20}},     {{150.25f, 20.25f}, {151, 21}}, {{199.999f, 19.999f}, {200, 20}},
        {{0.5f, 0.5f}, {1, 1}},     {{120, 0}, {120, 0}},           {{64.75f, 33}, {65, 33}},
    };
    const int n = static_cast<int>(std::size(cases));
    GList* l = virtualList();
    l->itemFiller = [&](int i, GObject* o) {
        const cocos2d::Size& size = cases[i % n].given;
        o->setSize(size.width, size.height);
    };
    l->setNumItems(60);
    frames(1);
    for (float y : {0.f, 200.f, 400.f}) {
        l->getScrollPane()->setPosY(y);
        frames(1);
        const int first = l->getFirstItemIndex();
        for (int k = 0; k < l->numChildren(); ++k) {
            const Case& c = cases[(first + k) % n];
            const cocos2d::Size kept = l->getRecordSize(first + k);
            EXPECT_EQ(kept.width, c.kept.width) << "item " << first + k << " at " << y;
            EXPECT_EQ(kept.height, c.kept.height) << "item " << first + k << " at " << y;
        }
    }
    l->removeFromParent();
}

// A scrolled virtual column or row starts its shown items at the item whose
// line holds the scroll position (items of 20 px down, 200 px across, plus the
// gap), forwards and backwards, at and beside item edges. A negative gap
// overlaps the items: the first shown one then only has to reach the position.
TEST_F(ListTest, ScrolledVirtualListStartsAtTheItemUnderThePosition) {
    struct Case {
        bool vertical;
        int gap;
    };
    for (const Case c : {Case{true, 0}, Case{true, 3}, Case{true, -2}, Case{false, 0}, Case{false, 7}}) {
        GList* l = c.vertical ? list(0, 0, 200, 100) : list(0, 0, 500, 20);
        makeScroll(l, c.vertical ? 1 : 0);
        if (c.vertical) {
            l->setLineGap(c.gap);
        } else {
            l->setLayout(ListLayout::SingleRow);
            l->setColumnGap(c.gap);
        }
        l->setDefaultItem(kItemUrl);
        l->setVirtual();
        l->itemFiller = [](int i, GObject* o) { o->name = "r" + std::to_string(i); };
        l->setNumItems(200);
        frames(1);
        const float unit = (c.vertical ? 20.0f : 200.0f) + static_cast<float>(c.gap);
        for (float to : {30.f, 399.f, 400.f, 401.f, 1000.f, 1234.f, 7000.f, 990.f, 420.f, 419.f, 37.f, 0.f}) {
            ScrollPane* pane = l->getScrollPane();
            if (c.vertical)
                pane->setPosY(to);
            else
                pane->setPosX(to);
            frames(1);
            const float pos = c.vertical ? pane->getScrollingPosY() : pane->getScrollingPosX();
            const int first = l->getFirstItemIndex();
            const std::string at = std::string(c.vertical ? "y " : "x ") + std::to_string(pos) + ", gap " +
                                   std::to_string(c.gap) + ", first " + std::to_string(first);
            if (c.gap >= 0) {
                EXPECT_EQ(first, static_cast<int>(std::floor(pos / unit))) << at;
            } else {
                EXPECT_LE(static_cast<float>(first) * unit, pos) << at;
                EXPECT_GT(static_cast<float>(first) * unit + 20.0f, pos) << at;
            }
            const std::vector<GObject*>& items = l->getChildren();
            ASSERT_FALSE(items.empty()) << at;
            for (size_t k = 0; k < items.size(); ++k) {
                EXPECT_EQ(items[k]->name, "r" + std::to_string(first + static_cast<int>(k))) << at;
                const float place = static_cast<float>(first + static_cast<int>(k)) * unit;
                EXPECT_FLOAT_EQ(c.vertical ? items[k]->getY() : items[k]->getX(), place) << at << ", item " << k;
            }
        }
        l->removeFromParent();
    }
}

// Items whose heights go up and down (some below zero, their starts not in
// order): each refill starts at the item the walk from the last first item
// reaches, the one whose line end first passes the scroll position.
TEST_F(ListTest, ScrolledVirtualListWithItemsOfNegativeHeight) {
    GList* l = virtualList();
    auto height = [](int i) { return i % 3 == 2 ? -10.0f : 30.0f; };
    l->itemFiller = [&](int i, GObject* o) {
        o->minSize = cocos2d::Size(0, -100);
        o->setHeight(height(i));
    };
    l->setNumItems(300);
    ScrollPane* pane = l->getScrollPane();
    // Every record takes its item's height first.
    for (float y = 0; y < 5000; y += 50) {
        pane->setPosY(y);
        frames(1);
    }
    pane->setPosY(0);
    frames(1);
    for (float to : {25.f, 45.f, 46.f, 95.f, 100.f, 101.f, 200.f, 1020.f, 1021.f, 1049.f, 1050.f, 2500.f, 2505.f}) {
        const int first = l->getFirstItemIndex();
        ASSERT_FALSE(l->getChildren().empty());
        // The walk: from the first shown item's start, line by line.
        float start = l->getChildren().front()->getY();
        ASSERT_LE(start, to);
        int expected = first;
        while (start + l->getRecordSize(expected).height <= to) start += l->getRecordSize(expected++).height;
        pane->setPosY(to);
        frames(1);
        ASSERT_EQ(pane->getScrollingPosY(), to);
        EXPECT_EQ(l->getFirstItemIndex(), expected) << "at " << to;
        EXPECT_EQ(l->getChildren().front()->getY(), start) << "at " << to;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(l->getRecordSize(expected + k).height, height(expected + k)) << "at " << to;
    }
    l->removeFromParent();
}

// A filler that raises the item count mid-refill (the records grow, maybe to
// new storage): the refill goes on over the records as they now stand, and
// the list ends up showing the items in order from the scroll position.
TEST_F(ListTest, FillerThatRaisesTheItemCountMidRefill) {
    GList* l = virtualList();
    bool raise = false;
    l->itemFiller = [&](int i, GObject* o) {
        o->name = "r" + std::to_string(i);
        if (raise && i == 23) {
            raise = false;
            l->setNumItems(5000);
        }
    };
    l->setNumItems(40);
    frames(1);
    raise = true;
    l->getScrollPane()->setPosY(400);
    frames(2);
    EXPECT_FALSE(raise);
    EXPECT_EQ(l->getNumItems(), 5000);
    EXPECT_EQ(l->getRecordCount(), 5000);
    const int first = l->getFirstItemIndex();
    EXPECT_EQ(first, 20);
    const std::vector<GObject*>& items = l->getChildren();
    ASSERT_EQ(items.size(), 6u);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k]->name, "r" + std::to_string(first + static_cast<int>(k)));
        EXPECT_FLOAT_EQ(items[k]->getY(), static_cast<float>(first + static_cast<int>(k)) * 20.0f);
    }
    l->getScrollPane()->setPosY(4000);
    frames(2);
    EXPECT_EQ(l->getFirstItemIndex(), 200);
    l->removeFromParent();
}

// A filler that replaces the default item mid-refill: the refill goes on with
// the URL it began with; the next one (a whole view further) uses the new one.
TEST_F(ListTest, DefaultItemReplacedByTheFillerTakesEffectOnTheNextRefill) {
    const std::string other = "ui://demo0001cmp70";
    GList* l = virtualList();
    l->itemFiller = [&](int i, GObject*) {
        if (i == 2) l->setDefaultItem(other);
    };
    l->setNumItems(100);
    EXPECT_EQ(l->getDefaultItem(), other);
    ASSERT_EQ(l->numChildren(), 6);
    for (GObject* item : l->getChildren()) EXPECT_EQ(item->getResourceURL(), kItemUrl);
    l->getScrollPane()->setPosY(400);
    frames(1);
    ASSERT_EQ(l->getFirstItemIndex(), 20);
    ASSERT_EQ(l->numChildren(), 6);
    for (GObject* item : l->getChildren()) EXPECT_EQ(item->getResourceURL(), other);
}

// The default item replaced between refills (outside any refill) and back:
// each refill after a change shows objects of the URL it began with only,
// never an object of the URL before.
TEST_F(ListTest, DefaultItemReplacedBetweenRefillsServesTheNextRefill) {
    const std::string other = "ui://demo0001cmp70";
    GList* l = virtualList();
    l->setNumItems(100);
    frames(1);
    struct Step {
        float y;
        const char* url;  // the default item set before the scroll (nullptr: kept)
        const char* expect;
    };
    const Step steps[] = {
        {100, nullptr, kItemUrl},   {200, nullptr, kItemUrl},     {600, other.c_str(), other.c_str()},
        {1000, nullptr, other.c_str()}, {1400, kItemUrl, kItemUrl}, {900, nullptr, kItemUrl},
        {400, other.c_str(), other.c_str()}, {0, kItemUrl, kItemUrl},
    };
    for (const Step& step : steps) {
        if (step.url != nullptr) l->setDefaultItem(step.url);
        l->getScrollPane()->setPosY(step.y);
        frames(1);
        const int first = l->getFirstItemIndex();
        ASSERT_EQ(first, static_cast<int>(step.y) / 20) << "y " << step.y;
        const std::vector<GObject*>& items = l->getChildren();
        ASSERT_EQ(items.size(), 6u) << "y " << step.y;
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(items[k]->getResourceURL(), step.expect) << "y " << step.y << ", item " << k;
    }
    l->removeFromParent();
}

// Outside code that reorders the list's children (between refills, or from
// the filler, early in a refill or at its last item): every refill still ends
// with the children in item order at their places, scrolling down and up, by
// whole views and by less.
TEST_F(ListTest, VirtualRefillsPutReorderedChildrenBackInItemOrder) {
    GList* l = virtualList();
    enum class Change { None, SwapEnds, SwapFirstTwo, FirstToEnd, LastToFront, SwapLastTwo, SecondToEnd };
    auto apply = [l](Change c) {
        const int n = l->numChildren();
        if (n < 2) return;
        switch (c) {
            case Change::None: break;
            case Change::SwapEnds: l->swapChildrenAt(0, n - 1); break;
            case Change::SwapFirstTwo: l->swapChildrenAt(0, 1); break;
            case Change::FirstToEnd: l->setChildIndex(l->getChildAt(0), n - 1); break;
            case Change::LastToFront: l->setChildIndex(l->getChildAt(n - 1), 0); break;
            case Change::SwapLastTwo: l->swapChildrenAt(n - 2, n - 1); break;
            case Change::SecondToEnd: l->setChildIndex(l->getChildAt(1), n - 1); break;
        }
    };
    Change inFiller = Change::None;
    int fillerAt = -1;
    l->itemFiller = [&](int i, GObject* o) {
        o->name = "r" + std::to_string(i);
        if (i == fillerAt) {
            fillerAt = -1;
            apply(inFiller);
        }
    };
    l->setNumItems(200);
    frames(1);
    struct Step {
        const char* what;
        float y;
        Change before;  // made just before the scroll (the first child stays: the
                        // item under the scroll position is found from it)
        Change during;  // made by the filler of item `at`
        int at;
    };
    const Step steps[] = {
        {"down a view", 100, Change::None, Change::None, -1},
        {"down a view, last two swapped before", 200, Change::SwapLastTwo, Change::None, -1},
        {"down a view, swapped at the last fill", 300, Change::None, Change::SwapFirstTwo, 20},
        {"down less, second to the end before", 340, Change::SecondToEnd, Change::None, -1},
        {"down a view, first to the end mid-refill", 440, Change::None, Change::FirstToEnd, 24},
        {"down a view", 540, Change::None, Change::None, -1},
        {"up a view, last to the front at the last fill", 440, Change::None, Change::LastToFront, 26},
        {"up less, last two swapped before", 400, Change::SwapLastTwo, Change::None, -1},
        {"up a view, swapped mid-refill", 300, Change::None, Change::SwapEnds, 16},
        {"jump down", 2000, Change::SecondToEnd, Change::None, -1},
        {"jump up, swapped at the first fill", 0, Change::None, Change::SwapFirstTwo, 0},
        {"down a view", 100, Change::None, Change::None, -1},
    };
    for (const Step& step : steps) {
        apply(step.before);
        inFiller = step.during;
        fillerAt = step.at;
        l->getScrollPane()->setPosY(step.y);
        frames(1);
        EXPECT_EQ(fillerAt, -1) << step.what;
        const int first = l->getFirstItemIndex();
        ASSERT_EQ(first, static_cast<int>(step.y) / 20) << step.what;
        const std::vector<GObject*>& items = l->getChildren();
        ASSERT_EQ(items.size(), 6u) << step.what;
        for (size_t k = 0; k < items.size(); ++k) {
            const int index = first + static_cast<int>(k);
            EXPECT_EQ(items[k]->name, "r" + std::to_string(index)) << step.what << ", item " << k;
            EXPECT_FLOAT_EQ(items[k]->getY(), static_cast<float>(index) * 20.0f) << step.what << ", item " << k;
        }
    }
    l->removeFromParent();
}

// A filler that sets a URL provider mid-refill: the items after it in the same
// refill are made from the provider's URL (the old objects are of another
// one), the ones before keep their reused objects.
TEST_F(ListTest, UrlProviderSetByTheFillerServesTheRestOfTheRefill) {
    const std::string other = "ui://demo0001cmp70";
    GList* l = virtualList();
    bool armed = false;
    l->itemFiller = [&](int i, GObject* o) {
        o->name = "r" + std::to_string(i);
        if (armed && i == 22) {
            armed = false;
            l->itemUrlProvider = [&](int) { return other; };
        }
    };
    l->setNumItems(100);
    ASSERT_EQ(l->numChildren(), 6);
    armed = true;
    l->getScrollPane()->setPosY(400);
    frames(1);
    EXPECT_FALSE(armed);
    ASSERT_EQ(l->getFirstItemIndex(), 20);
    const std::vector<GObject*>& items = l->getChildren();
    ASSERT_EQ(items.size(), 6u);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k]->name, "r" + std::to_string(20 + static_cast<int>(k)));
        EXPECT_EQ(items[k]->getResourceURL(), k < 3 ? std::string(kItemUrl) : other) << "item " << k;
        EXPECT_FLOAT_EQ(items[k]->getY(), static_cast<float>(20 + static_cast<int>(k)) * 20.0f);
    }
    l->removeFromParent();
}

// Jumps start at the item under the scroll position, the shown items placed
// from the records' sizes, after the sizes changed in refills other than the
// last jump (items from a URL provider, a forced refresh), after the line gap
// changed (by its setter, by a filler mid-refill), and back up.
TEST_F(ListTest, VirtualJumpsFollowChangedSizesAndGaps) {
    GList* l = virtualList();
    int extra = 0;
    int gapAt = -1;
    l->itemFiller = [&](int i, GObject* o) {
        o->name = "r" + std::to_string(i);
        o->setSize(o->getWidth(), static_cast<float>(20 + (i % 3) * extra));
        if (i == gapAt) {
            gapAt = -1;
            l->setLineGap(l->getLineGap() + 2);
        }
    };
    l->setNumItems(400);
    frames(1);
    ScrollPane* pane = l->getScrollPane();
    auto check = [&](const std::string& at) {
        const float pos = pane->getScrollingPosY();
        const int first = l->getFirstItemIndex();
        const float gap = static_cast<float>(l->getLineGap());
        float top = 0;
        for (int j = 0; j < first; ++j) top += l->getRecordSize(j).height + gap;
        const std::string where = at + ", y " + std::to_string(pos) + ", first " + std::to_string(first);
        EXPECT_LE(top, pos) << where;
        EXPECT_GT(top + l->getRecordSize(first).height + gap, pos) << where;
        const std::vector<GObject*>& items = l->getChildren();
        ASSERT_FALSE(items.empty()) << where;
        for (size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k]->name, "r" + std::to_string(first + static_cast<int>(k))) << where;
            EXPECT_FLOAT_EQ(items[k]->getY(), top) << where << ", item " << k;
            top += l->getRecordSize(first + static_cast<int>(k)).height + gap;
        }
    };
    struct Step {
        const char* what;
        float y;
        int extra;  // the filler's size change, from this step on (items only grow: the
                    // item under the position, found from the sizes before, stays under it)
        bool provider;  // items from a URL provider (of the same item)
        bool refresh;
        int gap;    // the line gap set before the jump (-1 keeps it)
        int gapAt;  // the item whose fill raises the gap by 2 (-1 none)
    };
    const Step steps[] = {
        {"jump", 400, 0, false, false, -1, -1},
        {"jump again", 800, 0, false, false, -1, -1},
        {"far, from a provider", 1600, 1, true, false, -1, -1},
        {"back, new sizes from a provider", 800, 1, true, false, -1, -1},
        {"jump after them", 1200, 1, false, false, -1, -1},
        {"forced refresh with new sizes", 1200, 2, false, true, -1, -1},
        {"jump after the refresh", 1700, 2, false, false, -1, -1},
        {"jump after a gap change", 2100, 2, false, false, 3, -1},
        {"gap changed by a fill", 2600, 2, false, false, -1, 135},
        {"jump up", 1000, 2, false, false, -1, -1},
        {"jump down from there", 1500, 2, false, false, 0, -1},
        {"and again", 1900, 2, false, false, -1, -1},
    };
    for (const Step& step : steps) {
        extra = step.extra;
        gapAt = step.gapAt;
        if (step.provider)
            l->itemUrlProvider = [](int) { return std::string(kItemUrl); };
        else
            l->itemUrlProvider = nullptr;
        if (step.gap >= 0) {
            l->setLineGap(step.gap);
            frames(1);
        }
        if (step.refresh) l->refreshVirtualList();
        pane->setPosY(step.y);
        frames(2);
        check(step.what);
    }
    l->removeFromParent();
}

// A refill settles a virtual list's bounds itself; a change after it still
// raises the flag and the next tick clears it.
TEST_F(ListTest, VirtualListBoundsAreSettledAfterARefillAndOnTheNextTick) {
    GList* l = virtualList();
    l->setNumItems(100);
    for (float y : {30.0f, 400.0f, 0.0f}) {
        l->getScrollPane()->setPosY(y);
        frames(1);
        EXPECT_FALSE(l->isBoundsChanged()) << "at " << y;
        l->getChildAt(1)->setSize(200, 20.5f);
        EXPECT_TRUE(l->isBoundsChanged()) << "at " << y;
        frames(1);
        EXPECT_FALSE(l->isBoundsChanged()) << "at " << y;
        l->getChildAt(1)->setSize(200, 20);
        frames(1);
    }
}

// A layout places the items the list had when it began, even when an item's
// SizeChange handler changes the children in between: at the first item
// (before anything was placed) and at the last (after the others stood).
TEST_F(ListTest, LayoutPlacesTheItemsItBeganWithWhenAHandlerChangesTheChildren) {
    for (const int changing : {0, 2}) {
        GList* l = list(0, 0, 100, 200);
        std::vector<GButton*> items;
        for (int i = 0; i < 3; ++i) {
            items.push_back(button(50, 20));
            items.back()->retain();
            l->addChild(items.back());
        }
        l->ensureBoundsCorrect();
        bool armed = true;
        GButton* added = button(50, 20);
        items[static_cast<size_t>(changing)]->addEventListener(UIEventType::SizeChange, [&](EventContext*) {
            if (!armed) return;
            armed = false;
            l->removeChild(items[static_cast<size_t>(2 - changing)]);
            l->addChildAt(added, 0);
        });
        armed = false;
        items[static_cast<size_t>(changing)]->setSize(50, 20);
        if (changing == 0) {
            items[2]->setY(33);
            items[1]->setY(33);
        }
        armed = true;
        l->ensureBoundsCorrect();
        EXPECT_FALSE(armed) << changing;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->getY(), 20.0f * static_cast<float>(i)) << changing;
            EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->getWidth(), 100) << changing;
        }
        EXPECT_EQ(l->numChildren(), 3) << changing;
        EXPECT_EQ(l->getChildAt(0), added) << changing;
        l->removeFromParent();
        for (GButton* b : items) b->release();
    }
}
