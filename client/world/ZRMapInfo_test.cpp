/*
 * Tests ZRMapInfo against a recording host, a small map written to a temporary directory and a 300
 * x 200 image component. Fixture wires these together: its Host installs itself as ZRMapInfo's
 * static host, the map loads through the search path, and Over turns an image pixel into the
 * global coordinates the methods take. A test sets flags on the Host or the settings, calls a
 * method, then checks the returned JSON text and what Recorded collected. Globals such as
 * g_miniMapIndex, g_pLocalPlayer and g_strMapTitle outlive a test, so they are reset before it
 * ends.
 */
#include "world/ZRMapInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCFileUtils.h"
#include "engine/CCRenderer.h"
#include "engine/CCSpriteFrame.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/UIPackage.h"
#include "tools/fui-pack/DemoWorldMap.h"
#include "tools/fui-pack/FuiPack.h"
#include "tools/imglib/ImgLibWriter.h"
#include "tools/map-writer/MapWriter.h"
#include "messages/CBaseMessage.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUI.h"
#include "net/ZRCloudTcp.h"
#include "res/ResTestSupport.h"
#include "res/archive/RDManager.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"

namespace ZRMapInfo_test {

namespace {

// Calls are kept in order and without merging, so a test can check how often the host was asked as
// well as with what.
struct Recorded {
    std::vector<std::string> chats;
    // Eight bytes per AddChatMessage call: the four of the first colour, then the four of the
    // second. SendChat adds no entry here, so the indices match those of chats only while no plain
    // chat was sent.
    std::vector<std::vector<uint8_t>> chatColours;
    std::vector<std::pair<int32_t, std::vector<std::string>>> sent;  // id, button + params
    std::vector<std::pair<std::string, bool>> windows;
    std::vector<std::string> tips;
    int hides = 0;
    int refreshes = 0;
    std::vector<cocos2d::Node*> markerNodes;
    std::vector<std::string> registered;
};

// Answers come from the public flags, which a test may change between two calls; requests go into
// r.
struct Host : IMapInfoHost {
    Recorded r;
    std::vector<MapPoint> points;
    bool hasHunt = true;
    bool allows = true;
    bool changed = false;
    bool wearsMove = false;
    bool windowShown = false;
    bool windowMade = false;
    bool mainScreen = true;
    fairygui::GObject* blockObject = nullptr;

    // The host is one static pointer. With two Hosts alive the one built last gets the calls, and
    // destroying either leaves no host at all.
    Host() { ZRMapInfo::SetHost(this); }
    ~Host() override { ZRMapInfo::SetHost(nullptr); }

    // Hands out the vector itself, so a removal made through the pointer shows up in points.
    std::vector<MapPoint>* GetHuntPoints() override { return hasHunt ? &points : nullptr; }
    void AddHuntPoint(int32_t x, int32_t y) override { points.push_back({x, y}); }
    bool AllowsHuntPoints() override { return allows; }
    bool GetHuntPointsChanged() override { return changed; }
    void SetHuntPointsChanged(bool c) override { changed = c; }
    void RefreshHuntPointText() override { ++r.refreshes; }
    void SendChat(const std::string& text) override { r.chats.push_back(text); }
    bool SendGameMessage(CBaseMessage& message) override {
        // Read back from the bytes, as the server would.
        CBaseMessage copy;
        // The copy is filled from raw bytes and its header parsed before the body is read. The id
        // recorded below comes from this copy too, so it is the encoded id that gets tested.
        copy.Assign(message.GetData(), message.GetLength());
        copy.ParseHeader();
        CMSG_CLIENT_CUSTOMBTN body;
        body.Read(copy);
        // The button goes first as decimal text, then the parameters: button 111 with 10 and 20
        // becomes {"111", "10", "20"}.
        std::vector<std::string> fields{std::to_string(body.m_nButton)};
        fields.insert(fields.end(), body.m_vecParams.begin(), body.m_vecParams.end());
        r.sent.emplace_back(copy.GetId(), fields);
        return true;
    }
    bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) override {
        // The prefix keeps these lines apart from SendChat lines, which land in the same list.
        r.chats.push_back("[box]" + text);
        r.chatColours.push_back({first[0], first[1], first[2], first[3], second[0], second[1], second[2], second[3]});
        return true;
    }
    // A query for another attribute id gets false even while wearsMove is set, so the teleport
    // test also pins the id that is asked for.
    bool WearsItemAttribute(int32_t attribute) override { return wearsMove && attribute == 1026; }
    void RegisterBlock(const std::string& name) override { r.registered.push_back(name); }
    // Whatever the name, the last call decides windowShown. A test can also set the flag directly
    // to close the window without ZRMapInfo taking part.
    void ShowBlockWindow(const std::string& name, bool show) override {
        r.windows.emplace_back(name, show);
        windowShown = show;
    }
    bool IsBlockWindowShown(const std::string&) override { return windowShown; }
    // A shown window counts as made. Setting windowMade alone gives the state of a window that
    // exists but is hidden.
    bool HasBlockWindow(const std::string&) override { return windowMade || windowShown; }
    fairygui::GObject* FindBlockObject(const std::string& path) override {
        return path == "地图/地图展示" ? blockObject : nullptr;
    }
    bool HasMainScreen() override { return mainScreen; }
    void ShowTip(const std::string& text) override { r.tips.push_back(text); }
    void HideTip() override { ++r.hides; }
    void RedrawMarkers(cocos2d::Node* node) override { r.markerNodes.push_back(node); }
};

// A map of 40 x 30 cells with cell (12, 20) blocked, plus a 300 x 200 map image.
struct Fixture {
    // Declaration order matters, because members are destroyed in reverse: info goes before the
    // host, settings and map it was given, map goes before cloud, and the directory goes last.
    zrtest::TempDir dir{"zr-mapinfo"};
    // Taken before the constructor body adds the temporary directory, so the destructor can put
    // back exactly this list.
    std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    ZRCloudTcp cloud{nullptr, 0};
    ZRMap map;
    ZRSettings settings;
    ValueSystem values;
    Host host;
    ZRMapInfo info;
    fairygui::GComponent* image = fairygui::GComponent::create();

    Fixture() {
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 30;
        layout.at(12, 20).backBlocked = true;
        // WriteMap runs twice, once for the bytes and once for their number. Both temporaries live
        // until the end of the full expression, so the pointer stays valid while the string
        // copies; the two results must have the same length.
        dir.write("Maps/wm.map", std::string(reinterpret_cast<const char*>(mapwriter::WriteMap(layout).data()),
                                             mapwriter::WriteMap(layout).size()));
        // Putting the directory in front makes its Maps/wm.map win over one found later in the
        // list. The purge drops remembered lookups, and both steps have to come before SetMap
        // looks for the file.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        map.SetCloud(&cloud);
        map.SetMap("wm", "1");
        settings.m_launchParams.lockMapMode = false;
        // There is no resource library here, so a test that needs images has to call SetServices
        // again with one.
        info.SetServices(&map, nullptr, &settings);
        // Keeps the image alive for the fixture's lifetime; the destructor gives this reference
        // back.
        image->retain();
        image->setSize(300, 200);
        // With the image away from the origin, global and image coordinates differ, so a method
        // that skipped the conversion would give other cells.
        image->setPosition(30, 40);
        // With -1 the display state cannot change, so the transition tests depend on a valid index
        // here.
        g_miniMapIndex = 3;
    }
    ~Fixture() {
        g_miniMapIndex = -1;
        image->release();
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        // Purged after the paths are restored, so that a remembered path into this fixture's
        // directory cannot answer a later lookup.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The pointer (global coordinates) over image pixel (x, y).
    cocos2d::Vec2 Over(float x, float y) const { return image->localToGlobal(cocos2d::Vec2(x, y)); }
};

// The empty onBlockRegister registers nothing itself, which leaves OnSceneEnter as the source of
// the names the Host records.
struct PlainScene : ZRSceneObject {
    explicit PlainScene(int32_t type) : ZRSceneObject(type) {}
    void onBlockRegister() override {}
};

// Loading, drawing, messages and actions are empty, so the actor is just the fields a test sets
// and needs no resources.
struct TestActor : ZRActorObject {
    TestActor() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    void ProcessMsgQueue(uint32_t) override {}
    void BeginAction(uint32_t, int32_t) override {}
};

}  // namespace

// A column is 1.5 image pixels wide and a row 1 pixel high: 16.4 / 1.5 = 10.9 gives column 10, and
// 59.9 / 1.5 = 39.9 gives 39, the last one.
TEST(ZRMapInfo, PointerBecomesCell) {
    struct Case {
        // With the lock on, the pointer counts from the middle of the 300 x 200 image: -135 + 150
        // = 15 gives column 10, and -80 + 100 = 20 gives row 20.
        bool lock;
        float x, y;  // image pixel under the pointer
        MapPoint cell;
    } cases[] = {
        {false, 15, 20, {10, 20}},  {false, 16.4f, 20.9f, {10, 20}}, {false, 0, 0, {0, 0}},
        {false, -1.4f, -0.5f, {0, 0}},  // truncated toward zero
        {false, 59.9f, 3, {39, 3}},      {true, -135, -80, {10, 20}}, {true, -150, -100, {0, 0}},
    };
    Fixture f;
    // Stops the test if the map was not found, which would otherwise look like wrong cells.
    ASSERT_TRUE(f.map.IsLoaded());
    for (const Case& c : cases) {
        f.settings.m_launchParams.lockMapMode = c.lock;
        const cocos2d::Vec2 p = f.Over(c.x, c.y);
        EXPECT_EQ(f.info.PointerToCell(f.image, p.x, p.y), c.cell) << c.x << "," << c.y << " lock " << c.lock;
    }
}

TEST(ZRMapInfo, WalkingOrSettingHuntingPoints) {
    Fixture f;
    const cocos2d::Vec2 p = f.Over(15, 20);
    // A null image gives an empty result and sends nothing; the single chat line checked below
    // proves the second part.
    EXPECT_EQ(f.info.InMapMoveTo(nullptr, p.x, p.y), "{}");
    EXPECT_EQ(f.info.InMapMoveTo(f.image, p.x, p.y), R"({"posX":10,"posY":20})");
    EXPECT_EQ(f.host.r.chats, std::vector<std::string>{"/move10,20"});
    // Hunting-point mode needs the option too.
    f.info.SetHuntPointMode(true);
    f.settings.m_bMapHuntPoints = false;
    // The mode alone is not enough: with the option off the click still walks and sends a second
    // /move, which is why two chat lines are expected at the end.
    EXPECT_EQ(f.info.InMapMoveTo(f.image, p.x, p.y), R"({"posX":10,"posY":20})");
    f.settings.m_bMapHuntPoints = true;
    // With both on, the click stores the cell as a point, sends no chat and returns an empty
    // object.
    EXPECT_EQ(f.info.InMapMoveTo(f.image, p.x, p.y), "{}");
    EXPECT_EQ(f.host.points, (std::vector<MapPoint>{{10, 20}}));
    EXPECT_EQ(f.host.r.chats.size(), 2u);
}

// The clicked cell is (10, 20) and distances are squared. In the first case all three points lie
// at 50, for (3, 19) as 49 + 1, and the last in the list goes. (20, 20) lies at exactly 100 and is
// still removed, while (21, 20) at 121 stays.
TEST(ZRMapInfo, RightClickRemovesTheNearestHuntingPoint) {
    struct Case {
        const char* name;
        std::vector<MapPoint> before;
        std::vector<MapPoint> after;
    } cases[] = {
        {"two at 50: the later goes", {{15, 25}, {3, 19}, {5, 15}}, {{15, 25}, {3, 19}}},
        {"nearest wins", {{10, 21}, {10, 25}}, {{10, 25}}},
        {"exactly 100 counts", {{20, 20}}, {}},
        {"all beyond 100", {{21, 20}, {0, 0}, {10, 31}}, {{21, 20}, {0, 0}, {10, 31}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.info.SetHuntPointMode(true);
        f.host.points = c.before;
        const cocos2d::Vec2 p = f.Over(15, 20);  // cell (10, 20)
        EXPECT_EQ(f.info.FlyTo(f.image, p.x, p.y), "{}") << c.name;
        EXPECT_EQ(f.host.points, c.after) << c.name;
        // The changed flag and the refresh are expected only when a point really went. A click
        // that removes nothing leaves both alone, and in neither case is a teleport sent.
        const bool removed = c.before.size() != c.after.size();
        EXPECT_EQ(f.host.changed, removed) << c.name;
        EXPECT_EQ(f.host.r.refreshes, removed ? 1 : 0) << c.name;
        EXPECT_TRUE(f.host.r.sent.empty()) << c.name;
    }
}

// Pixel x 15 is column 10 and free, 18 / 1.5 = 12 hits the blocked cell (12, 20), and 90 / 1.5 =
// 60 lies past the 40 columns.
TEST(ZRMapInfo, TeleportNeedsTheOptionTheItemAndAFreeCell) {
    struct Case {
        const char* name;
        bool option, wears;
        float x, y;
        const char* result;
        // Without the option or the item the click is silent, so both flags are false. A refusal
        // message appears only once those two conditions hold and the cell itself is not usable.
        bool sends, refused;
    } cases[] = {
        {"no option", false, true, 15, 20, "{}", false, false},
        {"no teleport item", true, false, 15, 20, "{}", false, false},
        {"free cell", true, true, 15, 20, R"({"posX":10,"posY":20})", true, false},
        {"blocked cell", true, true, 18, 20, "{}", false, true},
        {"outside the map", true, true, 90, 5, "{}", false, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.m_setupJson.map.rclick_fly = c.option;
        f.host.wearsMove = c.wears;
        const cocos2d::Vec2 p = f.Over(c.x, c.y);
        EXPECT_EQ(f.info.FlyTo(f.image, p.x, p.y), c.result) << c.name;
        if (c.sends) {
            ASSERT_EQ(f.host.r.sent.size(), 1u) << c.name;
            EXPECT_EQ(f.host.r.sent[0].first, 1602173);
            EXPECT_EQ(f.host.r.sent[0].second, (std::vector<std::string>{"111", "10", "20"}));
        } else {
            EXPECT_TRUE(f.host.r.sent.empty()) << c.name;
        }
        if (c.refused) {
            EXPECT_EQ(f.host.r.chats, std::vector<std::string>{"[box]该位置不可传送！！！"}) << c.name;
            EXPECT_EQ(f.host.r.chatColours[0], (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 0, 255}));
        } else {
            EXPECT_TRUE(f.host.r.chats.empty()) << c.name;
        }
    }
}

// The plain step runs 0, 1, 2, 3 and back to 0. With toBig the state goes to 2, or to 0 if it was
// 2 already.
TEST(ZRMapInfo, DisplayStateTransitions) {
    struct Case {
        int32_t from;
        bool toBig;
        int32_t to;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, false, 0},
                 {2, true, 0},  {0, true, 2},  {1, true, 2},  {3, true, 2}};
    for (const Case& c : cases) {
        Fixture f;
        f.values.SetInt(ZRMapInfo::kStateOption, c.from);
        f.info.Change2NextStateShow(c.toBig);
        EXPECT_EQ(f.info.GetShowState(), c.to) << c.from << " " << c.toBig;
        // The window is told once per change, also when it stays closed; it is to be shown in
        // state 2 alone.
        ASSERT_EQ(f.host.r.windows.size(), 1u);
        EXPECT_EQ(f.host.r.windows[0], std::make_pair(std::string("地图"), c.to == 2));
    }
    // Without a minimap nothing changes.
    Fixture f;
    // Has to follow the Fixture, whose constructor sets the index to 3.
    g_miniMapIndex = -1;
    f.values.SetInt(ZRMapInfo::kStateOption, 2);
    f.info.Change2NextStateShow(true);
    EXPECT_EQ(f.info.GetShowState(), 2);
    EXPECT_TRUE(f.host.r.windows.empty());

    // From these rows: -1 switches, taking 0 to 3 and 2 to 0; the value 1 takes 3 to 0 and the
    // value 0 takes 0 to 3. A value such as 7 leaves the state alone and does not touch the
    // window.
    struct ServerCase {
        int32_t from, value, to;
        bool changes;
    } server[] = {{0, -1, 3, true}, {2, -1, 0, true}, {3, 1, 0, true}, {0, 0, 3, true}, {1, 7, 1, false}};
    for (const ServerCase& c : server) {
        // Built while f is still alive: g's Host replaces f's, and after g is destroyed no host is
        // set, so f must not be used for host calls from here on.
        Fixture g;
        g.values.SetInt(ZRMapInfo::kStateOption, c.from);
        g.info.SetShowStateFromServer(c.value);
        EXPECT_EQ(g.info.GetShowState(), c.to) << c.from << " " << c.value;
        EXPECT_EQ(g.host.r.windows.size(), c.changes ? 1u : 0u);
    }
}

TEST(ZRMapInfo, OpeningForHuntingPointsAndLeavingTheMap) {
    Fixture f;
    // A refusal by the host must leave both the mode and the window as they were.
    f.host.allows = false;
    f.info.OpenForHuntPoints();
    EXPECT_FALSE(f.info.IsHuntPointMode());
    EXPECT_TRUE(f.host.r.windows.empty());
    f.host.allows = true;
    f.info.OpenForHuntPoints();
    EXPECT_TRUE(f.info.IsHuntPointMode());
    EXPECT_EQ(f.info.GetShowState(), 2);
    EXPECT_TRUE(f.host.windowShown);
    // Leaving the image while the window is open keeps the mode.
    f.info.OutMapHideToolTips(f.image, 0, 0);
    EXPECT_EQ(f.host.r.hides, 1);
    EXPECT_TRUE(f.info.IsHuntPointMode());
    // Closed behind ZRMapInfo's back, so the mode is still on until the next OutMapHideToolTips
    // call finds the window gone.
    f.host.windowShown = false;
    f.info.OutMapHideToolTips(f.image, 0, 0);
    EXPECT_FALSE(f.info.IsHuntPointMode());
}

// The tip accepts one column and one row more than the map has: 60 / 1.5 = 40 and 30 pass on a 40
// x 30 map, while 61.5 / 1.5 = 41 and row 31 hide the tip.
TEST(ZRMapInfo, CoordinateTipInsideTheMapBothBoundsIncluded) {
    const std::string hunt =
        "<font color='#ffffff'>  左键点击设置挂机点  </font><br/><font color='#ffffff'>  右键点击删除挂机点  </font><br/>";
    const std::string fly =
        "<font color='#ffffff'>  左键单机自动寻路  </font><br/><font color='#ffffff'>  右键单机自动传送  </font><br/>"
        "<font color='#ffff00'>  (传送需要佩戴传送装备)  </font><br/><font color='#00ff00'>  "
        "(M键或Tab键打开或关闭该窗口)  </font><br/>";
    struct Case {
        float x, y;
        // When both are set, the hunting text wins and the teleport text is left out, as the third
        // case shows.
        bool huntMode, fly;
        std::string tip;  // empty: hidden
    } cases[] = {
        {60, 30, false, false, "  40,30  "},  // the cell (width, height)
        {0, 0, false, true, fly + "  0,0  "},
        {15, 20, true, true, hunt + "  10,20  "},
        {61.5f, 5, false, false, ""},  // column 41
        {3, 31, false, false, ""},
        {-2, 5, false, false, ""},  // column -1.33, truncated to -1
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.m_setupJson.map.rclick_fly = c.fly;
        f.info.SetHuntPointMode(c.huntMode);
        const cocos2d::Vec2 p = f.Over(c.x, c.y);
        f.info.ShowMapCoordTips(f.image, p.x, p.y);
        if (c.tip.empty()) {
            EXPECT_TRUE(f.host.r.tips.empty()) << c.x << "," << c.y;
            EXPECT_EQ(f.host.r.hides, 1);
        } else {
            EXPECT_EQ(f.host.r.tips, std::vector<std::string>{c.tip}) << c.x << "," << c.y;
        }
    }
    // No main screen: nothing at all.
    Fixture f;
    // Without a main screen the tip is neither shown nor hidden, unlike the out-of-range cases,
    // which hide it once.
    f.host.mainScreen = false;
    f.info.ShowMapCoordTips(f.image, 0, 0);
    EXPECT_TRUE(f.host.r.tips.empty());
    EXPECT_EQ(f.host.r.hides, 0);
    // showCoord goes through the window's map image once the window exists, shown or not.
    f.host.mainScreen = true;
    // showCoord takes no image, so it has to find it through the host. The object is available
    // from here on, yet the first call shows nothing because the window has not been made.
    f.host.blockObject = f.image;
    const cocos2d::Vec2 p = f.Over(15, 20);
    f.info.showCoord(p.x, p.y);
    EXPECT_TRUE(f.host.r.tips.empty());
    f.host.windowMade = true;  // made, then hidden
    f.info.showCoord(p.x, p.y);
    EXPECT_EQ(f.host.r.tips, std::vector<std::string>{"  10,20  "});
    f.host.windowShown = true;
    f.info.showCoord(p.x, p.y);
    EXPECT_EQ(f.host.r.tips.size(), 2u);
}

TEST(ZRMapInfo, ResultsAndLookups) {
    Fixture f;
    // Without a minimap the result is empty, not a request to refresh.
    g_miniMapIndex = -1;
    EXPECT_EQ(f.info.GetMapInitData(nullptr), "{}");
    EXPECT_EQ(f.info.GetMiniMapIndex(), -1);
    // A minimap index whose library is missing asks for a refresh.
    g_miniMapIndex = 4;
    worldtest::FakeHost world;
    // This time comes back as refreshTick in the result below.
    world.frameTime = 777;
    EXPECT_EQ(f.info.GetMapInitData(nullptr), R"({"isReturn":true,"needRefresh":true,"refreshTick":777})");

    // A map's own minimap package is "<prefix>#mmap...", the shared one "mmap...".
    struct NameCase {
        const char* prefix;
        int32_t index;
        bool ok;
        const char* library;
        int32_t number;
    } names[] = {{"p", 0, false, "", 0},           {"p", 1, true, "p#mmap", 0},
                 {"p", 10000, true, "p#mmap", 9999}, {"p", 10001, true, "p#mmap10", 0},
                 {"p", 15000, true, "p#mmap10", 4999}, {"p", 15001, true, "p#mmap11", 0},
                 {"p", 20000, true, "p#mmap11", 4999}, {"p", 20001, true, "p#mmap12", 0},
                 {"", 10000, true, "mmap", 9999},     {"", 10001, true, "mmap10", 0},
                 {"", 20001, true, "mmap12", 0},
                 // The prefix comes from the server's map name: only a plain name.
                 {"../x", 1, false, "", 0},          {"a/b", 1, false, "", 0},
                 {"a\\b", 1, false, "", 0},          {"..", 5, false, "", 0}};
    for (const NameCase& c : names) {
        // A refused name must leave the library argument untouched, which this marker text
        // reveals.
        std::string library = "unchanged";
        int32_t number = -1;
        EXPECT_EQ(GetMiniMapImageName(c.prefix, c.index, library, number), c.ok) << c.prefix << " " << c.index;
        if (!c.ok) {
            EXPECT_EQ(library, "unchanged") << c.prefix << " " << c.index;
            continue;
        }
        EXPECT_EQ(library, c.library) << c.index;
        EXPECT_EQ(number, c.number) << c.index;
    }
    // A name that would not fit its 128-byte buffer is refused, not cut short.
    std::string library;
    int32_t number = 0;
    // 120 characters plus "#mmap" and the terminator make 126 bytes, which fits. 123 plus
    // "#mmap12" and the terminator make 131, which does not.
    EXPECT_TRUE(GetMiniMapImageName(std::string(120, 'm'), 1, library, number));
    EXPECT_FALSE(GetMiniMapImageName(std::string(123, 'm'), 20001, library, number));
    EXPECT_EQ(GetMiniMapImage(nullptr, "p", 1), nullptr);

    // Without a local player the position is 0,0, not an empty object.
    EXPECT_EQ(f.info.GetMyPos(), R"({"x":0,"y":0})");
    TestActor me;
    me.m_nCellX = 7;
    me.m_nCellY = 9;
    g_pLocalPlayer = &me;
    EXPECT_EQ(f.info.GetMyPos(), R"({"x":7,"y":9})");
    // Cleared because me is a local object and the global would outlive it.
    g_pLocalPlayer = nullptr;

    g_strMapTitle = "比奇城";
    EXPECT_EQ(f.info.GetMapName(), "比奇城");
    g_strMapTitle.clear();

    // Grid2Team: from the map image into a target's coordinates.
    fairygui::GComponent* target = fairygui::GComponent::create();
    target->retain();
    target->setPosition(10, 15);
    fairygui::GComponent* sized = fairygui::GComponent::create();
    sized->retain();
    sized->setSize(8, 6);
    EXPECT_EQ(f.info.Grid2Team(f.image, nullptr, target, 1, 1), "{}");
    // Cell (10, 20) is image pixel (15, 20). The image at (30, 40) makes that (45, 60) globally,
    // and the target at (10, 15) makes it (35, 45). The middle argument's size is not used here,
    // but passing null for it gives an empty object.
    EXPECT_EQ(f.info.Grid2Team(f.image, sized, target, 10, 20), R"({"x":35.0,"y":45.0})");
    f.settings.m_launchParams.lockMapMode = true;
    // With the lock on, half of the 8 x 6 size comes off: 35 - 4 = 31 and 45 - 3 = 42.
    EXPECT_EQ(f.info.Grid2Team(f.image, sized, target, 10, 20), R"({"x":31.0,"y":42.0})");
    target->release();
    sized->release();

    // Marker redraw and the scene-enter registration.
    cocos2d::Node* node = cocos2d::Node::create();
    // A null node must not reach the host; the list below holds just the real one.
    f.info.LuaToUpdateMapMarker(nullptr);
    f.info.LuaToUpdateMapMarker(node);
    EXPECT_EQ(f.host.r.markerNodes, std::vector<cocos2d::Node*>{node});
    // The flag is cleared for a null scene too, although nothing is registered then.
    f.info.m_bEntered = 1;
    f.info.OnSceneEnter(nullptr);
    EXPECT_TRUE(f.host.r.registered.empty());
    EXPECT_EQ(f.info.m_bEntered, 0);
    for (int32_t type : {ZRSceneObject::kTypeLogin, ZRSceneObject::kTypeGame}) {
        auto* scene = new PlainScene(type);
        f.info.m_bEntered = 1;
        f.info.OnSceneEnter(scene);
        EXPECT_EQ(f.info.m_bEntered, 0);
        scene->release();
    }
    // Two scene types were entered but one name is recorded, so just one of them registers the
    // block.
    EXPECT_EQ(f.host.r.registered, std::vector<std::string>{"地图/地图展示"});
}

TEST(ZRMapInfo, HuntingPointMarksAreRebuiltOnlyWhenChanged) {
    Fixture f;
    // The main screen's package with the mark, written by the package writer.
    fuipack::Package pkg;
    pkg.version = 2;
    // This id returns in the resource URL of the marks checked below.
    pkg.id = "zrmain01";
    pkg.name = "游戏主界面-电脑端";
    fuipack::addDemoWorldMap(pkg);
    const std::vector<uint8_t> bytes = fuipack::writePackage(pkg);
    f.dir.write("UI/main.fui", std::string(bytes.begin(), bytes.end()));
    // The path is given without the .fui extension that the file was written with.
    ASSERT_NE(fairygui::UIPackage::addPackage(f.dir.path() + "/UI/main"), nullptr);

    fairygui::GComponent* marks = fairygui::GComponent::create();
    marks->retain();
    // A child that was there before shows whether a call emptied the list.
    marks->addChild(fairygui::GComponent::create());
    f.host.points = {{4, 6}, {20, 30}};
    f.info.DrawGuajiPoints(marks, 2.0f);
    EXPECT_EQ(marks->numChildren(), 1);  // not changed: left alone
    f.host.changed = true;
    // The zero scale must also leave the changed flag set, since the next call redraws without the
    // test setting it again.
    f.info.DrawGuajiPoints(marks, 0.0f);  // scale 0: nothing
    EXPECT_EQ(marks->numChildren(), 1);
    f.info.DrawGuajiPoints(marks, 2.0f);
    EXPECT_FALSE(f.host.changed);
    ASSERT_EQ(marks->numChildren(), 2);  // the old child went, one mark per point
    // The first point (4, 6) gives x = 4 x 1.5 - 2.5 = 3.5 and y = 6 - 2.5 = 3.5; the second gives
    // 27.5 for both.
    struct Want {
        float x, y;
    } want[] = {{4 * 1.5f - 10 / 4.0f, 6 - 10 / 4.0f}, {20 * 1.5f - 10 / 4.0f, 30 - 10 / 4.0f}};
    for (int i = 0; i < 2; ++i) {
        fairygui::GObject* mark = marks->getChildAt(i);
        EXPECT_EQ(mark->getResourceURL(), "ui://zrmain01cmp100");
        EXPECT_FLOAT_EQ(mark->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(mark->getScaleY(), 0.5f);
        EXPECT_FLOAT_EQ(mark->getAlpha(), 0.5f);
        EXPECT_FLOAT_EQ(mark->getX(), want[i].x);
        EXPECT_FLOAT_EQ(mark->getY(), want[i].y);
    }
    // Changed again with no points left: the marks are all removed.
    f.host.points.clear();
    // An empty list alone does not trigger a rebuild; without the flag the two old marks would
    // stay.
    f.host.changed = true;
    f.info.DrawGuajiPoints(marks, 2.0f);
    EXPECT_EQ(marks->numChildren(), 0);
    marks->release();
    // Loaded packages are global, so this one would otherwise still be there for later tests.
    fairygui::UIPackage::removeAllPackages();
}

TEST(ZRMapInfo, ActorDotsTakeTheirColourFromRaceAndName) {
    Fixture f;
    worldtest::FakeHost world;
    TestActor me;
    me.m_nCellX = 20;
    me.m_nCellY = 20;
    g_pLocalPlayer = &me;
    struct Case {
        // Race 0 takes its name colour, except that 255 becomes 251. Race 12 gives 250, race 50
        // here its name colour 253, races 54 and 81 give 0, and race 7 gives 249.
        int32_t race;
        uint8_t nameColour;
        int32_t x, y;
        bool dead, absent;
        int32_t palette;  // -1: not drawn
    } cases[] = {
        {0, 255, 12, 12, false, false, 251},  {0, 70, 16, 12, false, false, 70},   {12, 255, 24, 12, false, false, 250},
        {50, 253, 28, 12, false, false, 253}, {54, 255, 12, 16, false, false, 0},  {81, 255, 16, 16, false, false, 0},
        {7, 255, 24, 16, false, false, 249},  {7, 255, 12, 30, false, false, 249}, {7, 255, 9, 24, false, false, -1},
        {7, 255, 16, 24, true, false, -1},    {7, 255, 24, 24, false, true, -1},
        {7, 255, 20, 28, false, false, 249},
    };
    // Owns the actors while the world list holds bare pointers. The actors sit behind unique_ptr,
    // so their addresses hold when the vector grows.
    std::vector<std::unique_ptr<TestActor>> actors;
    for (const Case& c : cases) {
        auto a = std::make_unique<TestActor>();
        a->m_Feature.m_wValue7 = static_cast<uint16_t>(c.race);
        a->m_nNameColor = c.nameColour;
        a->m_nCellX = c.x;
        a->m_nCellY = c.y;
        a->m_bDead = c.dead;
        a->m_bSelectable = c.absent ? 0 : 1;
        // A body hidden from drawing keeps its dot.
        a->m_bHidden = c.x == 20 && c.y == 28 ? 1 : 0;
        world.actors.push_back(a.get());
        actors.push_back(std::move(a));
    }
    world.actors.push_back(&me);
    fairygui::GComponent* comp = fairygui::GComponent::create();
    comp->retain();
    // A missing image or a scale of 0 returns before a draw node is even made.
    f.info.DrawListActors(comp, nullptr, 1.0f);
    EXPECT_EQ(ZRMapInfo::GetDrawNode(comp, false), nullptr);
    f.info.DrawListActors(comp, f.image, 0.0f);
    EXPECT_EQ(ZRMapInfo::GetDrawNode(comp, false), nullptr);

    f.settings.m_setupJson.map.point_size = 4.0f;
    f.info.DrawListActors(comp, f.image, 0.5f);  // points of 4 x 0.5 / 0.5 = 4 pixels
    cocos2d::DrawNode* node = ZRMapInfo::GetDrawNode(comp, false);
    ASSERT_NE(node, nullptr);
    // Two triangles per square for the nine cases with a palette number. The own character is in
    // the list as well and adds none.
    EXPECT_EQ(node->getTriangleCount(), 2u * 9);

    // The pixel check runs only where an offscreen context is available; the triangle count above
    // is tested either way.
    zrtest::OffscreenGL gl(128, 256);
    if (gl.ready()) {
        // Retained first, because leaving the parent could drop the last reference before the node
        // is rendered.
        node->retain();
        node->removeFromParent();
        const zrtest::PixelImage shot = gl.renderNode(node);
        for (const Case& c : cases) {
            const int px = static_cast<int>(c.x * 1.5f);
            // Rows count downwards and pixels upwards on an image 200 high: cell (12, 12) is
            // looked up at (18, 188).
            const int py = static_cast<int>(200 - c.y);
            const cocos2d::Color4B got = shot.colourAt(px, py);
            if (c.palette < 0) {
                // Dead, unselectable or too distant actors must leave the background black. The
                // distant one is 11 columns from the player, while another 10 rows away is drawn.
                EXPECT_TRUE(zrtest::PixelImage::near(got, cocos2d::Color4B(0, 0, 0, 255))) << c.x << "," << c.y;
            } else {
                const cocos2d::Color4B want = ZRColor::PaletteToColor4B(static_cast<uint32_t>(c.palette));
                EXPECT_TRUE(zrtest::PixelImage::near(got, cocos2d::Color4B(want.r, want.g, want.b, 255)))
                    << c.x << "," << c.y << " race " << c.race;
            }
        }
        node->release();
    }
    g_pLocalPlayer = nullptr;
    comp->release();
}

// Dots, points and path lines against a frame of bare quads.
TEST(ZRMapInfo, DotsPointsAndPathLinesMatchBareQuads) {
    zrtest::OffscreenGL gl(128, 128);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL";
    Fixture f;
    fairygui::GComponent* comp = fairygui::GComponent::create();
    comp->retain();
    // The position is the centre: size 6 at (20, 30) covers 17 to 23 by 27 to 33. For the dot the
    // 5 is a radius, so its box starts at (85, 35) and is 10 wide.
    f.info.DrawPoint(comp, 20, 30, 6, 249);
    f.info.DrawPoint(comp, 100, 100, 0, 249);  // size 0: nothing
    f.info.DrawDot(comp, 90, 40, 5, 250);
    // A walk path (10,100) -> (10,60) -> (40,60) on an image 120 high.
    f.map.GetWalkPath() = {{10, 100}, {10, 60}, {40, 60}};
    f.info.DrawListPath(comp, 120, 251);
    cocos2d::DrawNode* node = ZRMapInfo::GetDrawNode(comp, false);
    ASSERT_NE(node, nullptr);
    node->retain();
    node->removeFromParent();
    const zrtest::PixelImage got = gl.renderNode(node);

    const cocos2d::Color4B c249 = ZRColor::PaletteToColor4B(249), c251 = ZRColor::PaletteToColor4B(251);
    const zrtest::PixelImage want = gl.render([&](cocos2d::Renderer* r) {
        auto quad = [&](float x0, float y0, float x1, float y1, cocos2d::Color4B c) {
            const cocos2d::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            r->drawSolidQuad(corners, cocos2d::Color4B(c.r, c.g, c.b, 255));
        };
        quad(17, 27, 23, 33, c249);
        // Lines of width 2 from (15, 20) to (15, 60), then to (60, 60).
        quad(14, 20, 16, 60, c251);
        // The lines end square at their points, so the outer corner from (14, 60) to (15, 61) is
        // left empty.
        quad(15, 59, 60, 61, c251);
    });
    // The dot is the only round shape: compare it by its box, the rest pixel by pixel.
    const cocos2d::Color4B c250 = ZRColor::PaletteToColor4B(250);
    const zrtest::PixelImage::Box dot = got.boundingBoxOf(cocos2d::Color4B(c250.r, c250.g, c250.b, 255));
    EXPECT_NEAR(dot.x, 85, 1);
    EXPECT_NEAR(dot.y, 35, 1);
    EXPECT_NEAR(dot.width, 10, 1);
    EXPECT_NEAR(dot.height, 10, 1);
    int differing = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Leaves out the dot's box with one pixel of margin on each side.
            if (x >= 84 && x <= 96 && y >= 34 && y <= 46) continue;  // the dot
            if (!zrtest::PixelImage::near(got.colourAt(x, y), want.colourAt(x, y))) ++differing;
        }
    EXPECT_EQ(differing, 0);

    // Clearing leaves an empty node; without a node nothing happens.
    comp->displayObject()->addChild(node);
    node->release();
    f.info.ClearDrawNode(comp);
    EXPECT_EQ(node->getTriangleCount(), 0u);
    f.info.ClearDrawNode(nullptr);
    f.info.DrawDot(nullptr, 1, 1, 1, 1);
    comp->release();
}

// The minimap image from the resource libraries: "mmap" number index - 1.
TEST(ZRMapInfo, MapInitDataWithTheMinimapImage) {
    // Declared before the second fixture, so the resource library outlives the ZRMapInfo that is
    // given a pointer to it.
    restest::Fixture r;
    const std::string pak = r.dir.path() + "/res/Pak/";
    std::filesystem::create_directories(pak + "data");
    imglib::Entry e;
    e.format = 6;
    e.width = 6;
    e.height = 4;
    std::vector<uint8_t> top(6 * 4 * 3, 0x55);
    e.data = imglib::StoreRows(top, 6, 4, 3, imglib::PaddedStride(24, 6));
    imglib::Entry none;
    none.present = false;
    // Two absent entries place the picture at number 2, which is minimap index 3 less 1. Its 6 x 4
    // size, checked below, shows that the right entry was loaded.
    ASSERT_TRUE(imglib::WriteFiles(pak + "data/mmap.wzl", imglib::BuildWzl({none, none, e})));
    // Has to be set before SetupPaks, which looks for the libraries.
    r.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
    {
        zrtest::MessageBoxRecorder boxes;  // no patch package here
        r.res.SetupPaks();
    }
    Fixture f;
    // Replaces the null resource pointer that the fixture's constructor passed.
    f.info.SetServices(&f.map, &r.res, &f.settings);
    worldtest::FakeHost world;
    world.frameTime = 4321;
    g_miniMapIndex = 3;
    fairygui::GLoader* loader = fairygui::GLoader::create();
    loader->retain();
    const std::string data = f.info.GetMapInitData(loader);
    // With the image at hand no refresh is asked for and refreshTick stays 0; the frame time shows
    // up as blinkTime instead.
    EXPECT_EQ(data, R"({"blinkTime":4321,"isReturn":false,"needRefresh":false,"refreshTick":0,"viewBlink":false})");
    ASSERT_NE(loader->getSpriteFrameIcon(), nullptr);
    EXPECT_EQ(loader->getSpriteFrameIcon()->getRect().size, cocos2d::Size(6, 4));
    loader->release();
    // Library files stay open in shared state, so they are closed before the temporary directories
    // are destroyed.
    RDCloseAll();
}

}  // namespace ZRMapInfo_test
