/*
 * Checks how animated slots pick frames and places, and how actors choose step sounds and share
 * pooled labels and bars. The slot tests build a SlotFixture, which writes a small map, stores two
 * decoded images and points the slot services at its own objects; they then draw and read the
 * position of the newest child. Expected places are spelled out as sums so that each term can be
 * matched to one in ApplyFrameTexture. The actor tests swap the actor services in and must put
 * them back, since these are shared by the whole process.
 */
#include "world/AnimSlot.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "tools/map-writer/MapWriter.h"
#include "messages/MessageIdConstants.h"
#include "net/ZRCloudTcp.h"
#include "res/ResTestSupport.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"

namespace {

// Images of "deco": 10 is 4x6 with offsets (3, -7), 11 is 8x2 with (-1, 2);
// a 20x30 map "d001" under "Maps/"; a scene host with a row and an overhead node.
struct SlotFixture {
    restest::Fixture f;
    zrtest::TempDir maps{"zr-slot"};
    std::vector<std::string> savedPaths;
    // Declared before the map that is given its address, so it is destroyed after it.
    ZRCloudTcp cloud{nullptr, 0};
    ZRMap map;
    worldtest::FakeHost host;
    cocos2d::Node* row = cocos2d::Node::create();
    cocos2d::Node* overhead = cocos2d::Node::create();
    cocos2d::Node* target = cocos2d::Node::create();

    SlotFixture() {
        // Search paths belong to a process-wide object; the saved list lets the destructor undo
        // the change for the next test.
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(maps.path() + "/", true);
        mapwriter::MapLayout layout;
        layout.width = 20;
        layout.height = 30;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        maps.write("Maps/d001.map", std::string(bytes.begin(), bytes.end()));
        // Drops remembered path lookups, so the map file just written is searched for afresh.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        map.SetCloud(&cloud);
        host.map = &map;
        // A node from create() is autoreleased; the extra reference keeps it alive until the
        // destructor releases it.
        for (cocos2d::Node* n : {row, overhead, target}) n->retain();
        host.rowNode = row;
        host.overheadNode = overhead;
        f.settings.m_setupJson.scene.title_dy = 20.0f;
        // The last argument has the opposite sign of the resulting y offset: 7 here becomes -7 on
        // the image, and -2 below becomes 2.
        f.cloud().StoreDecodedImage(restest::Ready("deco", 10, 4, 6, 3, 7));
        f.cloud().StoreDecodedImage(restest::Ready("deco", 11, 8, 2, -1, -2));
        AnimSlot::SetServices(&f.res, &map);
    }
    ~SlotFixture() {
        // The slot services point into this fixture, so they are cleared before its members are
        // destroyed.
        AnimSlot::SetServices(nullptr, nullptr);
        for (cocos2d::Node* n : {row, overhead, target}) {
            n->removeAllChildren();
            n->release();
        }
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Two frames of 100 time units each, images 10 and 11. The mode stays at the default, map
    // mode, until a test changes it.
    static AnimSlot Slot() {
        AnimSlot s;
        s.package = "deco";
        s.start = 10;
        s.count = 2;
        s.frameTime = 100;
        return s;
    }
};

// A draw appends its sprite, so the last child is the newest one. An empty node yields a far-off
// place that matches no expected value, which makes the check fail rather than read past the end.
std::pair<float, float> LastPosition(cocos2d::Node* node) {
    if (node->getChildrenCount() == 0) return {-1e9f, -1e9f};
    const cocos2d::Vec2 p = node->getChildren().back()->getPosition();
    return {p.x, p.y};
}

using P = std::pair<float, float>;

}  // namespace

// Runs one slot through successive times to show that the first call fixes the start and later
// frames follow from the elapsed time.
TEST(AnimSlot, OwnSpriteFollowsTheClock) {
    SlotFixture s;
    AnimSlot slot = SlotFixture::Slot();
    slot.ownSprite = true;
    slot.targetNode = s.target;
    slot.x = 5;
    slot.y = 6;
    ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 50, 60));
    EXPECT_EQ(slot.startTime, 1000);
    EXPECT_EQ(slot.currentFrame, 0);
    // Point plus slot offset plus image offset: 50 + 5 + 3 = 58 and 60 + 6 - 7 = 59.
    EXPECT_EQ(LastPosition(s.target), P(58, 59));
    cocos2d::Sprite* first = slot.sprite;
    ASSERT_TRUE(ApplyFrameTexture(slot, 1150, 50, 60));
    EXPECT_EQ(slot.currentFrame, 1);
    EXPECT_EQ(std::make_pair(slot.imageOffsetX, slot.imageOffsetY), std::make_pair(-1, 2));
    // Image 11 brings its own offsets: 50 + 5 - 1 = 54 and 60 + 6 + 2 = 68.
    EXPECT_EQ(LastPosition(s.target), P(54, 68));
    EXPECT_FALSE(first->isVisible());  // the previous sprite is hidden
    ASSERT_TRUE(ApplyFrameTexture(slot, 1200, 50, 60));
    EXPECT_EQ(slot.currentFrame, 0);
    // Centred on the point; without hiding, the previous sprite stays.
    slot.centred = true;
    slot.hidePrevious = false;
    cocos2d::Sprite* before = slot.sprite;
    ASSERT_TRUE(ApplyFrameTexture(slot, 1300, 50, 60));  // frame 1, 8x2
    // Half of 8x2 is taken off x and added to y, which gives (50, 69).
    EXPECT_EQ(LastPosition(s.target), P(50 - 4 + 5 - 1, 60 + 1 + 6 + 2));
    EXPECT_TRUE(before->isVisible());
    // No target: nothing drawn, nothing remembered.
    slot.targetNode = nullptr;
    EXPECT_FALSE(ApplyFrameTexture(slot, 1400, 50, 60));
    EXPECT_EQ(slot.sprite, nullptr);
}

TEST(AnimSlot, ZeroCountAndFrameTimeAndMissingImages) {
    SlotFixture s;
    AnimSlot slot = SlotFixture::Slot();
    slot.count = 0;
    slot.frameTime = 0;
    slot.ownSprite = true;
    slot.targetNode = s.target;
    // With count and frame time raised to 1, elapsed 0, 1 and 277 all leave remainder 0, so the
    // frame stands still and nothing divides by zero.
    for (uint32_t t : {500u, 501u, 777u}) {
        EXPECT_TRUE(ApplyFrameTexture(slot, t, 0, 0));
        EXPECT_EQ(slot.currentFrame, 0);
    }
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(slot.frameTime, 1);
    slot.start = 40;  // not in the package
    EXPECT_FALSE(ApplyFrameTexture(slot, 800, 0, 0));
}

// Starts without a loaded map, then loads one, so the cell's share of the position can be seen
// apart from the image offsets.
TEST(AnimSlot, MapModeDrawsIntoTheRowOfItsCell) {
    SlotFixture s;
    AnimSlot slot = SlotFixture::Slot();
    slot.x = 4;
    slot.y = 7;
    // Without a map the cell offsets are 0.
    ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 2, 1));
    EXPECT_EQ(LastPosition(s.row), P(2 + 3, 1 - 7));
    s.map.SetMap("d001", "1");
    ASSERT_TRUE(s.map.IsLoaded());
    ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 2, 1));
    // Cell (4, 7) adds 168 and 720, so the sprite lands at (173, 714).
    EXPECT_EQ(LastPosition(s.row), P(2 + 3 + 48 * 4 - 24, 1 - 7 + 32 * (30 - 7 - 1) + 16));
    EXPECT_EQ(s.row->getChildren().back()->getLocalZOrder(), 0);
    // A row the layer does not show gets nothing.
    s.host.firstRow = 8;
    // The slot sits in row 7, above the first row shown, so the host has no node for it. The
    // unchanged child count proves that nothing was added before the call returned false.
    const ssize_t children = s.row->getChildrenCount();
    EXPECT_FALSE(ApplyFrameTexture(slot, 1000, 2, 1));
    EXPECT_EQ(s.row->getChildrenCount(), children);
    // A map condition other than the current map's name (any case) hides it.
    s.host.firstRow = 0;
    // The first condition names another map; the second differs from d001 only in case and so has
    // to match.
    slot.mapCondition = "D002";
    EXPECT_FALSE(ApplyFrameTexture(slot, 1000, 2, 1));
    slot.mapCondition = "D001";
    EXPECT_TRUE(ApplyFrameTexture(slot, 1000, 2, 1));
}

// Start frames and offsets come from server messages (ornaments) and files
// (markers): a frame index past the 32-bit range names no image, and places
// beyond it are held at its edge.
TEST(AnimSlot, ValuesAtTheEdgesOfTheRange) {
    SlotFixture s;
    s.map.SetMap("d001", "1");
    ASSERT_TRUE(s.map.IsLoaded());
    AnimSlot first = SlotFixture::Slot();
    first.start = INT32_MAX;
    first.ownSprite = true;
    first.targetNode = s.target;
    EXPECT_FALSE(ApplyFrameTexture(first, 1000, 0, 0));  // image INT32_MAX: none
    // The failed call before this one still set the start time to 1000, so 100 later the slot is
    // on frame 1. The index becomes 2147483648, which fits in 64 bits but not in an int32_t.
    EXPECT_FALSE(ApplyFrameTexture(first, 1100, 0, 0));  // one past it: none either
    // The limits go through float as node positions do, so the same rounding applies on both
    // sides: INT32_MAX becomes 2147483648.
    const float top = static_cast<float>(INT32_MAX), bottom = static_cast<float>(INT32_MIN);
    const struct {
        const char* what;
        bool mapMode, ownSprite;
        int32_t x, y;
        cocos2d::Node* node;
        P at;
    } cases[] = {
        {"overhead, far right and up", false, false, INT32_MAX, INT32_MAX, s.overhead, P(top, top)},
        {"own sprite", false, true, INT32_MAX, INT32_MIN, s.target, P(top, bottom)},
        {"map cell far right", true, false, INT32_MAX, 0, s.row, P(top, 1 - 7 + 32 * 29 + 16)},
    };
    // Each row pushes a different branch over the edge. In the last one only x overflows, and y
    // stays exact: row 0 gives 32 * 29 + 16 = 944, less 6, so 938.
    for (const auto& c : cases) {
        AnimSlot slot = SlotFixture::Slot();
        slot.mapMode = c.mapMode;
        slot.ownSprite = c.ownSprite;
        slot.targetNode = s.target;
        slot.x = c.x;
        slot.y = c.y;
        ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 2, 1)) << c.what;
        EXPECT_EQ(LastPosition(c.node), c.at) << c.what;
    }
}

TEST(AnimSlot, OverheadModeAndReset) {
    SlotFixture s;
    AnimSlot slot = SlotFixture::Slot();
    slot.mapMode = false;
    slot.x = 1;
    slot.y = 2;
    ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 100, 200));
    // Half the image width, 2, is taken off x, and title_dy, 20, is part of y: the sum is (127,
    // 276).
    EXPECT_EQ(LastPosition(s.overhead), P(100 + 1 + 25 - 2 + 3, 200 + 2 + 20 + 45 + 16 - 7));
    // Without an overhead node the call has to fail instead of drawing elsewhere.
    s.host.overheadNode = nullptr;
    EXPECT_FALSE(ApplyFrameTexture(slot, 1000, 100, 200));

    slot.mapCondition = "d001";
    slot.ownSprite = true;
    slot.targetNode = s.target;
    s.map.SetMap("d001", "1");
    // Own-sprite mode needs no host node, so the missing overhead node doesn't matter here. It
    // also leaves a remembered sprite for Reset to hide.
    ASSERT_TRUE(ApplyFrameTexture(slot, 1000, 0, 0));
    cocos2d::Sprite* own = slot.sprite;
    slot.Reset();
    EXPECT_FALSE(own->isVisible());
    EXPECT_EQ(slot.mapCondition, "d001");
    EXPECT_TRUE(slot.package.empty());
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(slot.frameTime, 90);
    EXPECT_TRUE(slot.mapMode);
    EXPECT_EQ(slot.startTime, -1);
    // Reset has already dropped the sprite, so this call shows the difference in the texts: Reset
    // keeps the map condition, Release empties it.
    slot.Release();
    EXPECT_TRUE(slot.mapCondition.empty());
}

// The local player's footstep comes from the ground of its cell; runs add 2.
TEST(ZRActorObject, FootstepOfTheLocalPlayersCell) {
    // Borrowed for its search path and map; the slot images play no part here.
    SlotFixture s;
    mapwriter::MapLayout layout;
    layout.width = 4;
    layout.height = 4;
    layout.cellSize = 14;
    layout.at(1, 1).backTile = 331;   // key 330: sound 9
    layout.at(2, 1).backTile = 2131;  // key 2130: sound 25
    layout.at(2, 1).middleTile = 51;  // middle 50 overrides: 1
    const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
    s.maps.write("Maps/steps.map", std::string(bytes.begin(), bytes.end()));
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    s.map.SetMap("steps", "2");
    ASSERT_TRUE(s.map.IsLoaded());

    // Supplies empty bodies for the look and drawing overrides, so that an actor can be made
    // without any images.
    struct Step : ZRActorObject {
        Step() : ZRActorObject(kKindHuman) {}
        void LoadLook() override {}
        void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    };
    struct Case {
        int x, y;
        int32_t action;
        int32_t sound;
    };
    // Cell (1, 1) gives 9 for a walk and 9 + 2 = 11 for a run or a ride. In cell (2, 1) the middle
    // tile's 1 replaces the back tile's 25, so a run gives 3. A hit is no step and leaves -1.
    const Case cases[] = {
        {1, 1, MSG_MS2C_ACT_WALK, 9}, {1, 1, MSG_MS2C_ACT_RUN, 11}, {1, 1, MSG_MS2C_ACT_HORSERUN, 11},
        {2, 1, MSG_MS2C_ACT_WALK, 1}, {2, 1, MSG_MS2C_ACT_RUN, 3},   {1, 1, MSG_MS2C_ACT_HIT, -1},
        {9, 9, MSG_MS2C_ACT_WALK, -1},  // outside the map: no step sound
    };
    ZRActorObject::SetServices(nullptr, &s.map);
    for (const Case& c : cases) {
        Step a;
        g_pLocalPlayer = &a;
        a.m_nCellX = c.x;
        a.m_nCellY = c.y;
        a.m_nCurAction = c.action;
        a.PlayActionSound();
        EXPECT_EQ(a.m_nStepSound, c.sound) << c.x << "," << c.y << " " << c.action;
        // Cleared before the second actor acts, so that it counts as somebody else, and before the
        // first one is destroyed, so that no dangling pointer stays behind.
        g_pLocalPlayer = nullptr;
        Step other;  // only the local player chooses steps
        other.m_nCellX = c.x;
        other.m_nCellY = c.y;
        other.m_nCurAction = c.action;
        other.PlayActionSound();
        EXPECT_EQ(other.m_nStepSound, -1);
    }
    // The map belongs to the fixture, which goes at the end of this test.
    ZRActorObject::SetServices(nullptr, nullptr);
}

// Name labels, bar holders and bars come from the resource pools (NPC names
// from their own pool) and go back to them when the actor is destroyed.
TEST(ZRActorObject, LabelsAndBarsComeFromThePoolsAndGoBack) {
    restest::Fixture f;
    f.settings.m_strFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    const std::string root = f.dir.mkdir("res");
    f.dir.mkdir("res/Image/Bar");
    for (const char* bar : {"bg", "red"}) {
        // A plain 40x4 picture, four bytes per pixel, is enough for both the bar and its
        // background.
        std::vector<unsigned char> rgba(40 * 4 * 4, 200);
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 40, 4));
        ASSERT_TRUE(image.saveToFile(root + "/Image/Bar/blood_bar_" + bar + ".png"));
    }
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
    struct Figure : ZRActorObject {
        explicit Figure(int32_t kind) : ZRActorObject(kind) {}
        void LoadLook() override {}
        void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    };
    // Has to come before the actors are made, because they already hold their labels and bars
    // right after construction.
    ZRActorObject::SetServices(&f.res, nullptr);
    cocos2d::Label* humanLabel = nullptr;
    {
        Figure human(ZRActorObject::kKindHuman), npc(ZRActorObject::kKindNpc);
        ASSERT_NE(human.m_pNameLabel, nullptr);
        ASSERT_NE(npc.m_pNameLabel, nullptr);
        ASSERT_NE(human.m_pHpBar, nullptr);
        ASSERT_NE(human.m_pHpBarBack, nullptr);
        EXPECT_EQ(human.m_pHpBar->getTag(), ZRResPools::kBarRed);
        EXPECT_EQ(human.m_pNameLabel->getAnchorPoint(), cocos2d::Vec2(0, 1));
        EXPECT_EQ(human.m_pNameLabel->getHorizontalAlignment(), cocos2d::TextHAlignment::CENTER);
        // Kept past the actor's life only to compare addresses below; the pool holds the label
        // meanwhile.
        humanLabel = human.m_pNameLabel;
        cocos2d::Node* parent = cocos2d::Node::create();
        parent->addChild(human.m_pNameLabel);
        human.RemoveOverhead();
        EXPECT_EQ(human.m_pNameLabel->getParent(), nullptr);
        // RemoveOverhead takes the label off its parent but the actor still owns it, so the pool
        // stays empty until the destructor runs.
        EXPECT_EQ(f.res.m_pools.m_nameLabels.size(), 0u);
    }
    EXPECT_EQ(f.res.m_pools.m_nameLabels.size(), 1u);
    EXPECT_EQ(f.res.m_pools.m_npcLabels.size(), 1u);
    // One bar from the human and one from the NPC: both kinds share the bar pools, while their
    // labels went to separate ones.
    EXPECT_EQ(f.res.m_pools.m_redBars.size(), 2u);
    EXPECT_EQ(f.res.m_pools.m_barBackgrounds.size(), 2u);
    {
        // The next human takes the same label again.
        Figure next(ZRActorObject::kKindHuman);
        // The human pool held exactly one label, so getting the same address proves that it was
        // reused and not created anew.
        EXPECT_EQ(next.m_pNameLabel, humanLabel);
    }
    // Cleared after the last actor is gone, since the destructors hand labels and bars back to
    // these pools.
    ZRActorObject::SetServices(nullptr, nullptr);
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
}
