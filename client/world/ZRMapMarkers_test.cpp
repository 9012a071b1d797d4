/*
 * Checks how map markers are loaded from XML, changed by script calls and drawn as labels and
 * icons into a cocos2d node. The loading tests need just a ZRMapMarkers object, while the drawing
 * tests go through MarkerFixture, which supplies resources, a font and a 200 x 100 node. Drawing
 * runs from Set to Draw to Clear: Draw takes labels from the pool in the resources and keeps a
 * record of them per node, and Clear hands them back. One test goes through ZRMap instead, to
 * check the setting that turns the marker files on and the order in which the two files are
 * applied.
 */
#include "world/ZRMapMarkers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ZRDirection.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"
#include "net/ZRCloudTcp.h"
#include "res/ResTestSupport.h"
#include "res/archive/RDManager.h"
#include "testing/MessageBoxRecorder.h"
#include "engine/CCAutoreleasePool.h"
#include "tools/imglib/ImgLibWriter.h"
#include "world/ZRMap.h"

namespace {

// LoadXml is expected to count 4 entries here: ids 5, 6 and 7 of m1 and id 1 of m2. The Other
// element, the Marker without an id and the Marker with an empty id add nothing. Id 6 leaves out
// several attributes, so it shows the defaults.
const char* kMarkers =
    "<Markers>"
    "<Marker id='m1'>"
    "<Config id='5' icon='3' icon_scale='0.5' name='Gate' x='10' y='20' show_type='1' color='7' visible='1'/>"
    "<Config id='6' name='Shop' x='2' y='3'/>"
    "<Config id='7' name='Hidden' visible='0'/>"
    "<Other id='8'/>"
    "</Marker>"
    "<Marker><Config id='9' name='NoMap'/></Marker>"
    "<Marker id=''><Config id='10' name='EmptyMap'/></Marker>"
    "<Marker id='m2'><Config id='1' name='Far'/></Marker>"
    "</Markers>";

// Names the same map and id as the first text but leaves out x, icon and color, so a merge of old
// and new values would show up as leftovers.
const char* kOther =
    "<Markers><Marker id='m1'><Config id='5' name='Gate2' y='4'/></Marker></Markers>";

// The resources are declared before the markers, so they are built first and destroyed last; the
// markers are given a pointer to them.
struct MarkerFixture {
    restest::Fixture f;
    cocos2d::Node* node = cocos2d::Node::create();
    ZRMapMarkers markers;
    MarkerFixture() {
        f.settings.m_strFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        markers.SetResources(&f.res);
        // Node::create returns an autoreleased node. This retain keeps it alive for the whole test
        // and is paired with the release in the destructor.
        node->retain();
        node->setContentSize(cocos2d::Size(200, 100));
    }
    // Clear comes before the release because it needs a live node, and the labels have to be back
    // in the pool while f still exists.
    ~MarkerFixture() {
        markers.Clear(node);
        node->release();
    }
    // Finds a label by its exact text among the direct children; the cast passes over the icons. A
    // null result is how the tests see that a marker was not drawn.
    cocos2d::Label* NameLabel(const std::string& text) {
        for (cocos2d::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                if (label->getString() == text) return label;
        return nullptr;
    }
};

}  // namespace

TEST(ZRMapMarkers, FilesFillAndOverrideMarkerByMarker) {
    ZRMapMarkers markers;
    EXPECT_EQ(markers.LoadXml(kMarkers, std::strlen(kMarkers)), 4);
    // The 24 characters are the whole string, which ends with both elements still open, so nothing
    // is loaded and the count is 0.
    EXPECT_EQ(markers.LoadXml("<Markers><Marker id='x'>", 24), 0);
    EXPECT_EQ(markers.LoadXml("", 0), 0);
    const auto* m1 = markers.Find("m1");
    ASSERT_NE(m1, nullptr);
    ASSERT_EQ(m1->size(), 3u);
    const MapMarker& gate = m1->at(5);
    EXPECT_EQ(gate.icon, 3);
    EXPECT_FLOAT_EQ(gate.iconScale, 0.5f);
    EXPECT_EQ(std::make_tuple(gate.name, gate.x, gate.y, gate.showType, gate.color, gate.visible),
              std::make_tuple(std::string("Gate"), 10, 20, 1, uint8_t(7), uint8_t(1)));
    const MapMarker& shop = m1->at(6);
    EXPECT_EQ(shop.color, 149);
    EXPECT_EQ(shop.visible, 1);
    EXPECT_EQ(shop.showType, 0);
    EXPECT_EQ(m1->at(7).visible, 0);
    EXPECT_EQ(markers.Find(""), nullptr);
    // The second file replaces every value of a marker it names.
    EXPECT_EQ(markers.LoadXml(kOther, std::strlen(kOther)), 1);
    const MapMarker& replaced = markers.Find("m1")->at(5);
    EXPECT_EQ(std::make_tuple(replaced.name, replaced.x, replaced.y, replaced.icon, replaced.color),
              std::make_tuple(std::string("Gate2"), 0, 4, 0, uint8_t(149)));
    // Delete returns true once for an existing id; a repeat or an unknown map gives false. Ids 5
    // and 7 remain, which also shows that the second text left the other ids of m1 in place.
    EXPECT_TRUE(markers.Delete("m1", 6));
    EXPECT_FALSE(markers.Delete("m1", 6));
    EXPECT_FALSE(markers.Delete("m9", 1));
    EXPECT_EQ(markers.Find("m1")->size(), 2u);
}

TEST(ZRMapMarkers, TheMapServiceReadsBothFilesWhenMarkersAreOn) {
    // Both files are on disk in both rounds, so the setting alone decides the result. The name
    // Gate2 comes out when MarkerOther.xml is applied after Marker.xml.
    for (bool on : {true, false}) {
        restest::Fixture f;
        f.settings.m_setupJson.map.show_marker = on;
        zrtest::TempDir dir{"zr-markers"};
        dir.write("Config/Marker.xml", kMarkers);
        dir.write("Config/MarkerOther.xml", kOther);
        // FileUtils is a process-wide singleton, so its search paths are saved here and put back
        // at the end of the round. The cached look-ups are purged too, or a path found in one temp
        // folder could still be used after that folder is gone.
        const auto saved = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        ZRCloudTcp cloud{nullptr, 0};
        ZRMap map;
        map.SetCloud(&cloud);
        map.SetResources(&f.res);
        std::vector<std::string> names;
        map.configFileLoad(0, names);
        const auto* m1 = map.GetMarkers().Find("m1");
        if (on) {
            ASSERT_NE(m1, nullptr);
            EXPECT_EQ(m1->at(5).name, "Gate2");
        } else {
            EXPECT_EQ(m1, nullptr);
        }
        cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
}

TEST(ZRMapMarkers, DrawFiltersPlacesAndCountsDown) {
    MarkerFixture t;
    const int64_t now = GetSystemTicks(false);
    MapMarker a;
    a.id = 1;
    a.name = "Mini";
    a.x = 10;
    a.y = 20;
    // Show type 1 is drawn for key 1 but not for key 0, while -1 is drawn for both. Visible 0
    // hides a marker whatever its show type, which is why the third marker below gets -1 as well.
    a.showType = 1;
    a.color = 249;
    t.markers.Set("m1", a);
    MapMarker b = a;
    b.id = 2;
    b.name = "Both";
    b.showType = -1;
    b.x = 3;
    // 3691 seconds are 01:01:31. The check further down compares just the start, 01:0, so the few
    // seconds that pass while the test runs do not matter.
    b.endTime = static_cast<uint64_t>(now + 3661 + 30);  // about an hour ahead
    b.icon = 99;                                          // no such icon: drawn without
    t.markers.Set("m1", b);
    MapMarker c = a;
    c.id = 3;
    c.name = "Never";
    c.visible = 0;
    c.showType = -1;
    t.markers.Set("m1", c);

    t.markers.Draw(t.node, "m1", 0);  // the world map: key 0
    EXPECT_EQ(t.NameLabel("Mini"), nullptr);
    EXPECT_EQ(t.NameLabel("Never"), nullptr);
    cocos2d::Label* both = t.NameLabel("Both");
    ASSERT_NE(both, nullptr);
    // Marker x is scaled by 1.5: 3 becomes 4.5, which rounds to 5. Marker y counts down from the
    // top and node y up from the bottom, so 20 in a height of 100 becomes 80.
    EXPECT_EQ(both->getPosition(), cocos2d::Vec2(std::round(4.5f), 80));
    EXPECT_EQ(both->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    EXPECT_EQ(both->getLocalZOrder(), ZRMapMarkers::kLabelZ);
    EXPECT_EQ(t.node->getChildByTag(ZRMapMarkers::kIconTag), nullptr);
    ASSERT_EQ(t.node->getChildrenCount(), 2);  // name and countdown
    cocos2d::Label* countdown = nullptr;
    for (cocos2d::Node* child : t.node->getChildren())
        if (child != both) countdown = dynamic_cast<cocos2d::Label*>(child);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString().substr(0, 4), "01:0");
    // Without an icon the countdown hangs 16 below the name: 80 - 16 = 64.
    EXPECT_EQ(countdown->getPosition(), cocos2d::Vec2(std::round(4.5f), 64));
    EXPECT_EQ(countdown->getColor(), cocos2d::Color3B(255, 255, 0));

    // The minimap (key 1) also shows the show-type-1 marker, in its colour.
    t.markers.Draw(t.node, "m1", 1);
    cocos2d::Label* mini = t.NameLabel("Mini");
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->getPosition(), cocos2d::Vec2(15, 80));
    EXPECT_EQ(mini->getColor(), cocos2d::Color3B(255, 0, 0));

    // A passed countdown loses its label; the name stays.
    b.endTime = static_cast<uint64_t>(now - 5);
    t.markers.Set("m1", b);
    t.markers.Draw(t.node, "m1", 0);
    EXPECT_EQ(countdown->getParent(), nullptr);
    EXPECT_NE(t.NameLabel("Both"), nullptr);

    // Zoomed map: labels keep their size.
    t.node->setScale(2.0f, 2.0f);
    b.endTime = static_cast<uint64_t>(now + 100);
    t.markers.Set("m1", b);
    t.markers.Draw(t.node, "m1", 0);
    EXPECT_FLOAT_EQ(both->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(both->getScaleY(), 0.5f);
    EXPECT_EQ(countdown->getParent(), t.node);
    EXPECT_EQ(countdown->getPosition(), cocos2d::Vec2(std::round(4.5f), 72));

    // Clear gives every label of the node back to the pool.
    const size_t pooled = t.f.res.m_pools.m_nameLabels.size();
    t.markers.Clear(t.node);
    EXPECT_EQ(t.node->getChildrenCount(), 0);
    EXPECT_EQ(t.markers.GetLabelRecordCount(t.node), 0u);
    EXPECT_EQ(t.f.res.m_pools.m_nameLabels.size(), pooled + 3);
    // Nothing for a map without markers.
    t.markers.Draw(t.node, "m9", 0);
    EXPECT_EQ(t.node->getChildrenCount(), 0);
}

// A world-map window released without a clear: the labels drawn into its
// node go back to the pool at the next drawing, not held for ever.
TEST(ZRMapMarkers, LabelsOfANodeThatWentGoBackToThePool) {
    MarkerFixture t;
    MapMarker a;
    a.id = 1;
    a.name = "Gate";
    t.markers.Set("m1", a);
    cocos2d::Node* gone = nullptr;
    cocos2d::Node* label = nullptr;  // the pool's, alive past the node
    {
        // While this pool exists, new autoreleased objects go into it. The node is not retained
        // anywhere else in the test, so the end of the block frees it without a Clear.
        cocos2d::AutoreleasePool frame;
        gone = cocos2d::Node::create();
        gone->setContentSize(cocos2d::Size(200, 100));
        t.markers.Draw(gone, "m1", 0);
        ASSERT_EQ(t.markers.GetLabelRecordCount(gone), 1u);
        ASSERT_EQ(gone->getChildrenCount(), 1);
        label = gone->getChildren()[0];
    }  // the window's node is freed here
    // The pointer dangles from here on. It serves as a look-up key and must not be dereferenced.
    EXPECT_EQ(t.markers.GetLabelRecordCount(gone), 0u);
    // The next drawing, into another node: the gone node's label went back to
    // the pool first and is the one taken again.
    t.markers.Draw(t.node, "m1", 0);
    EXPECT_EQ(t.NameLabel("Gate"), label);
}

TEST(ZRMapMarkers, ScriptMarkersStartAt20000AndShowEverywhere) {
    struct Case {
        int32_t id;
        bool added;
    } cases[] = {{19999, false}, {-1, false}, {0, false}, {20000, true}, {70000, true}};
    // 19999 and 20000 stand on either side of the limit. A refused id shows one message box and
    // does not even create an entry for the map, so Find returns null.
    for (const Case& c : cases) {
        zrtest::MessageBoxRecorder boxes;
        ZRMapMarkers markers;
        EXPECT_EQ(markers.AddScriptMarker("m1", c.id, 4, 5, "Boss", 7, 0, 1.0f, 1234), c.added) << c.id;
        if (!c.added) {
            EXPECT_EQ(markers.Find("m1"), nullptr);
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.last().text, "ZRScript::AddMapMarker: id必须大于等于20000！");
            EXPECT_EQ(boxes.last().title, "错误");
            continue;
        }
        EXPECT_EQ(boxes.count(), 0u);
        const MapMarker& m = markers.Find("m1")->at(c.id);
        // Show type -1 is what lets a script marker appear for key 0 and key 1 alike.
        EXPECT_EQ(std::make_tuple(m.x, m.y, m.name, m.showType, m.color, m.visible, m.endTime),
                  std::make_tuple(4, 5, std::string("Boss"), -1, uint8_t(7), uint8_t(1), uint64_t(1234)));
        // A second call with the same id replaces every value; defaults fill the rest.
        EXPECT_TRUE(markers.AddScriptMarker("m1", c.id, 9, 9, "Gone"));
        const MapMarker& r = markers.Find("m1")->at(c.id);
        EXPECT_EQ(std::make_tuple(r.x, r.name, r.color, r.endTime),
                  std::make_tuple(9, std::string("Gone"), uint8_t(149), uint64_t(0)));
    }
}

// An icon from the icon table's library: the labels move above it.
TEST(ZRMapMarkers, IconLiftsTheLabels) {
    MarkerFixture t;
    const std::string pak = t.f.dir.path() + "/res/Pak/";
    std::filesystem::create_directories(pak + "data");
    imglib::Entry e;
    e.format = 6;
    e.width = 6;
    e.height = 10;
    std::vector<uint8_t> top(6 * 10 * 3, 0x55);
    e.data = imglib::StoreRows(top, 6, 10, 3, imglib::PaddedStride(24, 6));
    ASSERT_TRUE(imglib::WriteFiles(pak + "data/marks.wzl", imglib::BuildWzl({e})));
    // The pak path has to be in the launch parameters before SetupPaks runs, and the library file
    // has to be written by then. Icon 3 in the table below then leads to the single image of
    // marks.wzl, 6 wide and 10 high.
    t.f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
    {
        zrtest::MessageBoxRecorder boxes;  // no patch package here
        t.f.res.SetupPaks();
    }
    const std::string icons = R"(<Icons><Icon id="3"><Config pkg="marks" start="0"/></Icon></Icons>)";
    ASSERT_TRUE(t.f.res.m_icon.LoadFromXml(icons.data(), icons.size()));

    const int64_t now = GetSystemTicks(false);
    MapMarker plain;
    plain.id = 1;
    plain.name = "Plain";
    plain.x = 10;
    plain.y = 20;
    plain.icon = 3;
    plain.iconScale = 1.5f;
    t.markers.Set("m1", plain);
    MapMarker timed = plain;
    timed.id = 2;
    timed.name = "Timed";
    timed.x = 30;
    timed.iconScale = 1.0f;
    timed.endTime = static_cast<uint64_t>(now + 600);
    t.markers.Set("m1", timed);

    t.markers.Draw(t.node, "m1", 0);
    std::vector<cocos2d::Node*> iconNodes;
    // Icons share the node with the labels, so the tag tells them apart. The first one found has
    // scale 1.5, which shows that the marker with id 1 was drawn first.
    for (cocos2d::Node* child : t.node->getChildren())
        if (child->getTag() == ZRMapMarkers::kIconTag) iconNodes.push_back(child);
    ASSERT_EQ(iconNodes.size(), 2u);
    EXPECT_EQ(iconNodes[0]->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(iconNodes[0]->getScaleX(), 1.5f);
    // Without a countdown: the name at (round(px), round(py + h)), h = 10 x 1.5.
    EXPECT_EQ(t.NameLabel("Plain")->getPosition(), cocos2d::Vec2(15, 80 + 15));
    // With one: the countdown at (px, py + h), the name 16 above it.
    EXPECT_EQ(t.NameLabel("Timed")->getPosition(), cocos2d::Vec2(45, 80 + 10 + 16));
    // Drawn again: the old icons go first, so there are never more than two.
    t.markers.Draw(t.node, "m1", 0);
    size_t count = 0;
    for (cocos2d::Node* child : t.node->getChildren()) count += child->getTag() == ZRMapMarkers::kIconTag ? 1 : 0;
    EXPECT_EQ(count, 2u);
    t.markers.Clear(t.node);
    RDCloseAll();
}
