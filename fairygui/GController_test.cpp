/*
 * Checks controllers by changing pages and watching the resulting index, Changed events, gear
 * calls, log lines and bridge keys. Controllers get their pages either from addPage, mostly
 * through pages(), or from setup, fed with bytes that Bytes and blocks() assemble in the reader's
 * layout. Raw pointers follow reference counting: a test releases what it made with new, while a
 * component keeps its own reference to an added controller. Branch, variables and bridge proxy are
 * shared beyond a single test.
 */
#include "fairygui/GController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/EventToLuaTrans.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GearBase.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"

namespace GController_test {

using namespace fairygui;

namespace {

// Big-endian bytes written by hand, block by block.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(int x) {
        v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    // High byte first; the cast in u8 drops the upper bits, so 0x0102 is written as 01 02.
    Bytes& u16(int x) { return u8(x >> 8).u8(x); }
    Bytes& str(int index) { return u16(index); }
};

// A block table with 16-bit offsets followed by the blocks.
std::unique_ptr<ByteBuffer> blocks(const std::vector<Bytes>& parts, int version, std::vector<std::string>* strings) {
    Bytes out;
    // The header is the block count and a 1 for 16-bit offsets, followed by one offset for each
    // block.
    out.u8(static_cast<int>(parts.size())).u8(1);
    // The first block starts right behind the header: with two blocks at 2 + 2 * 2 = 6, and if
    // that block has 3 bytes the second starts at 9.
    int offset = 2 + 2 * static_cast<int>(parts.size());
    for (const Bytes& p : parts) {
        out.u16(offset);
        offset += static_cast<int>(p.v.size());
    }
    for (const Bytes& p : parts) out.v.insert(out.v.end(), p.v.begin(), p.v.end());
    char* copy = new char[out.v.size()];
    std::memcpy(copy, out.v.data(), out.v.size());
    auto b = std::make_unique<ByteBuffer>(copy, static_cast<int>(out.v.size()), true);
    b->version = version;
    // The buffer keeps a pointer to the table, so the caller's vector has to outlive the reading.
    b->stringTable = strings;
    return b;
}

// Ids (p0, p1) and names (page0, page1) differ, so a test can tell a lookup by id from one by
// name. No page is selected yet, and the caller owns the reference.
GController* pages(const std::string& name, int count) {
    auto* c = new GController();
    c->name = name;
    for (int i = 0; i < count; ++i) c->addPage("p" + std::to_string(i), "page" + std::to_string(i));
    return c;
}

GComponent* newComponent() {
    auto* c = new GComponent();
    c->init();
    return c;
}

// Counts apply calls, which shows how often a component applied the controller to the child
// carrying this gear.
class ApplyGear : public GearBase {
public:
    ApplyGear(GController* c, int* applied) : GearBase(nullptr), _applied(applied) { controller = c; }
    void apply() override { ++*_applied; }

private:
    int* _applied;
};

}  // namespace

TEST(GController, SelectionRules) {
    zrtest::LogCapture log;
    GController* c = pages("c", 3);
    int changed = 0;
    c->addEventListener(UIEventType::Changed, [&](EventContext*) {
        ++changed;
        EXPECT_TRUE(c->changing);
    });
    c->setSelectedIndex(1);
    EXPECT_EQ(changed, 1);
    // The first change comes from no selection, hence -1.
    EXPECT_EQ(c->getPrevisousIndex(), -1);
    EXPECT_FALSE(c->changing);
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 空指针！"));  // no parent: nothing applied
    c->setSelectedIndex(1);  // same index: nothing
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c->getSelectedPage(), "page1");
    EXPECT_EQ(c->getSelectedPageId(), "p1");
    c->setSelectedPage("nope");  // not a page: index 0
    EXPECT_EQ(c->getSelectedIndex(), 0);
    EXPECT_EQ(c->getPreviousPage(), "page1");
    c->setSelectedPageId("nope");  // not a page: no change
    EXPECT_EQ(c->getSelectedIndex(), 0);
    c->setSelectedIndex(2, false);
    // Still 2, from the changes to index 1 and back to 0: this one was told not to dispatch.
    EXPECT_EQ(changed, 2);

    // p2 sits at index 2, so its opposite is page 0; p0 is the first page, so its opposite is page
    // 1.
    c->setOppositePageId("p2");
    EXPECT_EQ(c->getSelectedIndex(), 0);
    c->setOppositePageId("p0");
    EXPECT_EQ(c->getSelectedIndex(), 1);
    GController* one = pages("one", 1);
    one->setSelectedIndex(0);
    one->setOppositePageId("p0");
    EXPECT_EQ(one->getSelectedIndex(), 0);
    EXPECT_EQ(c->getPageNameById("p2"), "page2");
    EXPECT_EQ(c->getPageNameById("x"), "");
    EXPECT_TRUE(c->hasPage("page0"));
    EXPECT_EQ(c->getPageId(9), "");
    c->release();
    one->release();
}

TEST(GController, CallNames) {
    GController* c = pages("c", 1);
    EXPECT_FALSE(c->setEventListenerCallName(UIEventType::Click, ""));
    // TouchMove has no slot in the call name table, so the name is refused and the getter further
    // down answers with an empty string.
    EXPECT_FALSE(c->setEventListenerCallName(UIEventType::TouchMove, "f"));
    EXPECT_TRUE(c->setEventListenerCallName(UIEventType::ClickLink, "onLink"));
    EXPECT_FALSE(c->isLambdaEventListener(UIEventType::ClickLink));
    EXPECT_TRUE(c->setEventListenerCallName(UIEventType::ClickLink, "onLink2", true));
    EXPECT_TRUE(c->isLambdaEventListener(UIEventType::ClickLink));
    EXPECT_EQ(c->getEventListenerCallName(UIEventType::ClickLink), "onLink2");
    EXPECT_EQ(c->getEventListenerCallName(UIEventType::TouchMove), "");
    c->release();
}

namespace {

// Records the keys the bridge is asked to drop.
class RemovedKeys : public IEventToLuaProxy {
public:
    std::vector<std::string> removed;
    void dispatchEvent(const std::string&, const local&) override {}
    void removeEvent(const std::string& key) override { removed.push_back(key); }
};

}  // namespace

TEST(GController, BridgeKeysDoNotOutliveTheirController) {
    RemovedKeys bridge;
    // The proxy lives on this test's stack while the bridge is a singleton, so it is taken out
    // again at the end, after the controller's release has reported its keys.
    EventToLuaTrans::getInstance()->setTransProxyCall(&bridge);
    GController* c = pages("c", 1);
    c->setEventListenerCallName(UIEventType::ClickLink, "onLink", true);
    c->setEventListenerCallName(UIEventType::Changed, "onChanged", true);
    c->setEventListenerCallName(UIEventType::Click, "plainName");  // not registered: never removed
    EXPECT_TRUE(bridge.removed.empty());
    // A new name for a code drops the old key at once.
    c->setEventListenerCallName(UIEventType::ClickLink, "onLink2", true);
    EXPECT_EQ(bridge.removed, std::vector<std::string>{"onLink"});
    EXPECT_TRUE(c->isLambdaEventListener(UIEventType::ClickLink));
    bridge.removed.clear();
    // Destruction drops every key still registered, and only those.
    c->release();
    // The keys come out of an unordered map, so they are sorted before the comparison.
    std::sort(bridge.removed.begin(), bridge.removed.end());
    EXPECT_EQ(bridge.removed, (std::vector<std::string>{"onChanged", "onLink2"}));
    EventToLuaTrans::getInstance()->setTransProxyCall(nullptr);
}

TEST(GController, ComponentAppliesGearsThenActions) {
    GComponent* com = newComponent();
    GController* c = pages("c", 2);
    c->setParent(com);
    com->addController(c);
    // The component holds its own reference from here on, so c stays usable until it is removed.
    c->release();
    GObject* child = new GObject();
    child->init();
    com->addChild(child);
    int applied = 0;
    child->setGear(1, new ApplyGear(c, &applied));
    c->setSelectedIndex(1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(com->getController("c"), c);
    EXPECT_EQ(com->getControllerAt(0), c);
    EXPECT_EQ(com->getControllerAt(1), nullptr);
    EXPECT_TRUE(child->checkGearController(1, c));

    GController* stranger = pages("s", 1);
    com->removeController(stranger);  // not ours: ignored
    EXPECT_EQ(com->getControllers().size(), 1u);
    com->removeController(c);  // applied once more on the way out
    EXPECT_EQ(applied, 2);
    EXPECT_TRUE(com->getControllers().empty());
    stranger->release();
    child->release();
    com->release();
}

// The parent is not owned: a controller that is not in its parent's list (a
// script's own, given a parent by setParent) names nothing once the parent goes,
// and a later change applies to no one.
TEST(GController, ParentThatIsDestroyedIsNone) {
    GComponent* com = newComponent();
    GController* c = pages("c", 2);
    c->setParent(com);
    EXPECT_EQ(c->getParent(), com);
    // Drops the last reference to com. The controller did not retain it, so its parent then reads
    // as null.
    com->release();
    EXPECT_EQ(c->getParent(), nullptr);
    c->setSelectedIndex(1);
    EXPECT_EQ(c->getSelectedIndex(), 1);
    c->release();
}

TEST(GController, GrayedControllerKeepsChildrenAlone) {
    GComponent* com = newComponent();
    GController* grayed = pages("grayed", 2);
    grayed->setParent(com);
    com->addController(grayed);
    grayed->release();
    GObject* child = new GObject();
    child->init();
    com->addChild(child);
    com->setGrayed(true);
    // A controller with this name takes the grayed state as page 1 and the normal state as page 0,
    // in place of graying the children.
    EXPECT_EQ(grayed->getSelectedIndex(), 1);
    EXPECT_FALSE(child->isEffectiveGrayed());
    com->setGrayed(false);
    EXPECT_EQ(grayed->getSelectedIndex(), 0);
    child->release();
    com->release();
}

TEST(GController, ChangePageActionsWithoutLoops) {
    std::vector<std::string> strings = {"a", "b", "~1", "~2", "p"};
    // Controller data: name, pages (all "p"), and actions: one of an unknown
    // type (passed over by its length), then a change page of `controllerIndex`
    // to `target`.
    auto data = [&](int nameIndex, int pageCount, int controllerIndex, int target) {
        Bytes block1;
        block1.u16(pageCount);
        for (int i = 0; i < pageCount; ++i) block1.str(4).str(4);
        Bytes act;
        // Type 1, two empty page lists so that any change enters, an empty object id for the same
        // parent, then the controller name and the target page.
        act.u8(1).u16(0).u16(0).str(ByteBuffer::STRING_EMPTY).str(controllerIndex).str(target);
        Bytes block2;
        block2.u16(2);
        // Length 3 covers the type byte 7 and two filler bytes; setup has to jump over them to
        // reach the real action.
        block2.u16(3).u8(7).u8(0xEE).u8(0xEE);
        block2.u16(static_cast<int>(act.v.size()));
        block2.v.insert(block2.v.end(), act.v.begin(), act.v.end());
        return blocks({Bytes().str(nameIndex).u8(0), block1, block2}, 1, &strings);
    };
    GComponent* host = newComponent();
    GController* a = new GController();
    GController* b = new GController();
    a->setParent(host);
    b->setParent(host);
    auto aData = data(0, 3, 1, 2);  // a drives b with "~1"
    auto bData = data(1, 2, 0, 2);  // b drives a with "~1"
    // The parent was set first, since setup selects the home page only for a controller that has
    // one.
    a->setup(aData.get());
    b->setup(bData.get());
    EXPECT_FALSE(aData->failed());
    host->addController(a);
    host->addController(b);
    EXPECT_EQ(a->getPageCount(), 3);
    EXPECT_EQ(a->getSelectedIndex(), 0);  // home page with a parent and pages
    int bChanges = 0;
    b->addEventListener(UIEventType::Changed, [&](EventContext*) { ++bChanges; });
    // a goes from 0 to 1 and is changing while its action turns b from 0 to 1. b's action then
    // finds a changing and returns, so b changes once.
    a->setSelectedIndex(1);  // b follows; b's own action sees a changing and stops
    EXPECT_EQ(b->getSelectedIndex(), 1);
    EXPECT_EQ(bChanges, 1);
    EXPECT_EQ(a->getSelectedIndex(), 1);
    a->setSelectedIndex(2);  // not below b's page count: b stays
    EXPECT_EQ(b->getSelectedIndex(), 1);

    // "~2": the target takes the page of the same name (index 0 when it has none).
    GComponent* host2 = newComponent();
    GController* c = pages("c", 3);
    GController* d = pages("d", 3);
    for (GController* x : {c, d}) {
        x->setParent(host2);
        host2->addController(x);
        x->release();
    }
    std::vector<std::string> strings2 = {"d", "~2"};
    Bytes act;
    act.u8(1).u16(0).u16(0).str(ByteBuffer::STRING_EMPTY).str(0).str(1);
    Bytes block2;
    block2.u16(1).u16(static_cast<int>(act.v.size()));
    block2.v.insert(block2.v.end(), act.v.begin(), act.v.end());
    auto cData = blocks({Bytes().str(ByteBuffer::STRING_EMPTY).u8(0), Bytes().u16(0), block2}, 1, &strings2);
    // Lives on the stack and is not in the host's list; the retain and release inside
    // setSelectedIndex balance, so the count does not reach 0 there.
    GController loader;  // reads only the action list into a fresh controller
    loader.setParent(host2);
    loader.setup(cData.get());
    loader.addPage("q0", "page0");
    loader.addPage("q1", "page2");
    // Index 1 here is named page2, which is index 2 in d, so the expected 2 proves matching by
    // name rather than by index.
    loader.setSelectedIndex(1);  // runs its actions through the parent's apply
    EXPECT_EQ(d->getSelectedIndex(), 2);

    a->release();
    b->release();
    host->release();
    host2->release();
}

TEST(GController, HomePageKinds) {
    std::vector<std::string> strings = {"c", "p0", "zero", "p1", "one", "var"};
    auto make = [&](Bytes home) {
        Bytes block1;
        // Pages p0 "zero" and p1 "one", then the home page field, which setup reads from version 2
        // on.
        block1.u16(2).str(1).str(2).str(3).str(4);
        block1.v.insert(block1.v.end(), home.v.begin(), home.v.end());
        // There is no third block, so setup's seek to the actions has nothing to find and the list
        // stays empty.
        return blocks({Bytes().str(0).u8(1), block1}, 2, &strings);
    };
    GComponent* com = newComponent();
    struct Case {
        const char* name;
        Bytes home;
        int expected;
    };
    // The branch names page 1 and the variable names page 0; the last case has a kind setup does
    // not handle and ends at 0.
    UIPackage::setBranch("one");
    UIPackage::setVar("var", "zero");
    const Case cases[] = {
        {"index", Bytes().u8(1).u16(1), 1},
        {"branch", Bytes().u8(2), 1},
        {"variable", Bytes().u8(3).str(5), 0},
        {"other kind", Bytes().u8(9), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = make(c.home);
        GController ctl;
        ctl.setParent(com);
        ctl.setup(buffer.get());
        EXPECT_EQ(ctl.name, "c");
        EXPECT_TRUE(ctl.autoRadioGroupDepth);
        EXPECT_EQ(ctl.getSelectedIndex(), c.expected);
        EXPECT_FALSE(buffer->failed());
    }
    // Page 0 is also the fallback, so the variable is pointed at page 1 to prove that its value is
    // used.
    UIPackage::setVar("var", "one");
    {
        auto buffer = make(Bytes().u8(3).str(5));
        GController ctl;
        ctl.setParent(com);
        ctl.setup(buffer.get());
        EXPECT_EQ(ctl.getSelectedIndex(), 1);
    }
    {
        auto buffer = make(Bytes().u8(1).u16(1));
        GController orphan;  // without a parent: no selection
        orphan.setup(buffer.get());
        EXPECT_EQ(orphan.getSelectedIndex(), -1);
    }
    UIPackage::setBranch("");
    com->release();
}

}  // namespace GController_test
