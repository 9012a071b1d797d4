// Checked children and typed child lookups.
#include "ui/ZRUIUtil.h"

#include "engine/CCAutoreleasePool.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextField.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/UiTestSupport.h"

namespace {

using fairygui::GComponent;
using fairygui::GObject;

TEST(UiChildren, DeadOrNullComponentsGiveTheSharedEmptyList) {
    zrtest::LogCapture log;
    GComponent* c = GComponent::create();
    // create leaves the new component's first reference with the autorelease pool; this second one
    // is the test's own, given back below so the test decides when the component dies.
    c->retain();
    c->addChild(GObject::create());
    EXPECT_EQ(GetComponentChildrenChecked(c).size(), 1u);
    // Kept as a reference, not a copy, so that its address can be compared with the dead
    // component's list at the end.
    const std::vector<GObject*>& none = GetComponentChildrenChecked(nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 空指针！"));
    const GComponent* stale = c;
    c->release();
    // The release above still leaves the pool's reference, so the component is destroyed only
    // here, and stale then points at freed memory.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::vector<GObject*>& dead = GetComponentChildrenChecked(stale);
    EXPECT_TRUE(dead.empty());
    EXPECT_EQ(&dead, &none);
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 野指针！"));
}

TEST(UiChildren, TypedLookupReportsOnceWithTheFourNames) {
    zrtest::MessageBoxRecorder boxes;
    GComponent* main = GComponent::create();
    main->retain();
    main->name = "Main";
    fairygui::GTextField* text = fairygui::GBasicTextField::create();
    text->name = "msg";
    main->addChild(text);
    fairygui::GGraph* graph = fairygui::GGraph::create();
    graph->name = "g";
    main->addChild(graph);

    fairygui::GTextField* outText = nullptr;
    EXPECT_TRUE(GetChildTyped(main, outText, "msg", true, "m_uiMain", "m_uiSysMsg1"));
    EXPECT_EQ(outText, text);
    // Starts as a junk non-null pointer, never dereferenced, so the null checked below can only
    // have been written by the failed lookup.
    fairygui::GList* outList = reinterpret_cast<fairygui::GList*>(main);
    // The child exists but is a text field, so the dynamic_cast gives null and the lookup fails
    // just as it would for a missing name.
    EXPECT_FALSE(GetChildTyped(main, outList, "msg", true, "m_uiMain", "m_uiList"));
    EXPECT_EQ(outList, nullptr);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, "UI获取失败");
    EXPECT_EQ(boxes.last().text, "Main -> msg\nm_uiMain -> m_uiList");
    fairygui::GComponent* outComp = nullptr;
    EXPECT_FALSE(GetChildTyped(main, outComp, "missing", false, "a", "b"));
    EXPECT_EQ(boxes.count(), 1u);
    // The graph form never reports.
    fairygui::GGraph* outGraph = nullptr;
    EXPECT_TRUE(GetChildTyped(main, outGraph, "g", true, "a", "b"));
    EXPECT_FALSE(GetChildTyped(main, outGraph, "none", true, "a", "b"));
    EXPECT_EQ(outGraph, nullptr);
    EXPECT_EQ(boxes.count(), 1u);
    fairygui::GRichTextField* outRich = nullptr;
    // A GBasicTextField is a GTextField but no GRichTextField, so the child that was found above
    // fails here and shows the second box.
    EXPECT_FALSE(GetChildTyped(main, outRich, "msg", true, "a", "b"));
    EXPECT_EQ(boxes.count(), 2u);
    main->release();
}

}  // namespace

TEST(UiUtil, FormatWith1StrFillsThePlaceholder) {
    struct Case {
        const char* pattern;
        const char* argument;
        const char* result;
    };
    const Case cases[] = {
        {"是否删除队员：{}", "甲", "是否删除队员：甲"},
        {"{}", "", ""},
        {"no placeholder", "x", "no placeholder"},
        {"{} and {}", "x", "{} and {}"},  // a second argument it does not have: unchanged
        {"broken {", "x", "broken {"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatWith1Str(c.pattern, c.argument), c.result) << c.pattern;
}

TEST(UiUtil, ReleaseRefVectorReleasesEveryElementAndFreesTheStorage) {
    std::vector<fairygui::GObject*> list;
    std::vector<fairygui::GObject*> kept;
    for (int i = 0; i < 3; ++i) {
        fairygui::GObject* o = fairygui::GObject::create();
        // Count per object: 1 from create, 3 after the two retains, 2 once the pool is cleared, 1
        // after ReleaseRefVector; the last release destroys it.
        o->retain();  // the list's reference
        o->retain();  // ours, to look at the count afterwards
        list.push_back(o);
        kept.push_back(o);
    }
    // A null entry has to be skipped, not released.
    list.push_back(nullptr);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    ReleaseRefVector(list);
    EXPECT_TRUE(list.empty());
    // clear() alone would keep the capacity; zero shows that the swap with a new vector gave the
    // storage away.
    EXPECT_EQ(list.capacity(), 0u);
    for (fairygui::GObject* o : kept) {
        EXPECT_EQ(o->getReferenceCount(), 1u);
        o->release();
    }
}
