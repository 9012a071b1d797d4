/*
 * Checks the map layer's drawing, camera, input and item handling in a headless window, against
 * fakes that record what the layer asks of them. The fixture writes a small map to disk, loads it,
 * wires the layer to it and puts the local player on a known cell. A test then sets cells, actors
 * or host switches, calls UpdateView, UpdateCamera or an input handler with a clock value of its
 * own, and reads the node tree or the host's records. The layer finds its services, host, player
 * and hovered actor through statics and globals, so they are set before use and reset afterwards.
 */
#include "world/ZRMapLayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCDrawNode.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "engine/CCSprite.h"
#include "engine/CCTouch.h"
#include "engine/InputStateFake.h"
#include "engine/VirtualKeys.h"
#include "res/ResTestSupport.h"
#include "core/ZREvent.h"
#include "res/ZRImagePkg.h"
#include "tools/map-writer/MapWriter.h"
#include "world/MapLayerTestHost.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"

namespace ZRMapLayer_test {

using mapwriter::MapLayout;
using maplayertest::DrawActor;
using maplayertest::LayerHost;

namespace {

// Copies by iterator range, so zero bytes inside the map data stay in the string instead of ending
// it.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 40 x 40 map on a resource service, a map layer entered with extents of
// 5 columns and 4 rows, and the local player standing at (20, 20): view
// cell (20, 20), first row 14.
struct Fixture {
    // Members are destroyed in reverse order after the destructor body has run, so the resources
    // outlive the map that points at them, and the map outlives the fake world that points at it.
    restest::Fixture res;
    ZRMap map;
    worldtest::FakeHost world;
    LayerHost host;
    DrawActor player{ZRActorObject::kKindHuman};
    // Holds a reference taken in the constructor and given back in the destructor; the layer has
    // no parent node that would keep it alive.
    ZRMapLayer* layer = nullptr;

    explicit Fixture(const MapLayout& layout) {
        // The map goes through a real file, so loading is exercised too: t.map under res/Pak/Map
        // is what SetMap finds under the plain name "t".
        res.dir.write("res/Pak/Map/t.map", Bytes(mapwriter::WriteMap(layout)));
        res.res.SetupPaks();
        map.SetResources(&res.res);
        map.SetMap("t", "");
        world.map = &map;
        // Services and host are static on ZRMapLayer, not per instance, so they are in place
        // before the layer is created and entered. The destructor must clear them, or the next
        // test would start with pointers into a destroyed fixture.
        ZRMapLayer::SetServices(&res.res, &map);
        ZRMapLayer::SetHost(&host);
        layer = ZRMapLayer::create();
        // create() hands back an autoreleased node, as is usual in cocos2d. This extra reference
        // is the one the destructor's release() balances.
        layer->retain();
        layer->onEnterTransitionDidFinish();
        map.SetViewExtents(5, 4);
        // Refresh comes after the map is loaded, because it takes the layer sizes from the map and
        // sets m_bReady. Without that flag UpdateCamera leaves the layer where it is.
        layer->Refresh();
        // Drawing and camera go by the draw cell plus the shift. The logical cell is set to the
        // same value so that the player stands still with nothing left to interpolate.
        player.m_nCellX = player.m_nDrawCellX = 20;
        player.m_nCellY = player.m_nDrawCellY = 20;
        g_pLocalPlayer = &player;
        world.actors.push_back(&player);
    }
    ~Fixture() {
        // The globals may point at the player member or at actors local to a test. Those locals
        // are already destroyed when this runs, since they were declared after the fixture, so the
        // pointers are dropped before the layer is touched again.
        g_pLocalPlayer = nullptr;
        g_pMouseActor = nullptr;
        g_pFocusActor = nullptr;
        g_pMagicTarget = nullptr;
        // onExit runs while host and services are still set, and may run a second time here when a
        // test has already called it.
        layer->onExit();
        layer->release();
        ZRMapLayer::SetHost(nullptr);
        ZRMapLayer::SetServices(nullptr, nullptr);
    }
    // An image of `lib` with its size and offsets, ready at once.
    void Image(const std::string& lib, int32_t index, int w, int h, int16_t x = 0, int16_t y = 0) {
        // Puts a decoded picture straight into the store, so GetImage finds it in the same frame.
        // A picture that a test does not add here counts as not yet arrived.
        res.cloud().StoreDecodedImage(restest::Ready(lib, index, w, h, x, y));
    }
    // Left and top of a cell in layer coordinates, with y growing upwards while map rows grow
    // downwards. On the 40-row map, cell (20, 20) gives x = 20 × 48 − 24 = 936 and y = (39 − 20) ×
    // 32 + 16 = 624.
    WorldPoint Corner(int32_t x, int32_t y) const { return map.CellToPixel(x, y, true); }
    // Index of the row layer that holds `node`, -1 when none.
    int RowOf(const cocos2d::Node* node) const {
        // Compares parents directly, so a node that sits deeper than a direct child of a row layer
        // also gives -1.
        for (int i = 0; i < ZRMapLayer::kRowLayers; ++i)
            if (node->getParent() == layer->GetRowLayerAt(i)) return i;
        return -1;
    }
};

// An empty map with no tiles, objects or blocked cells; tests switch on just the cells they need
// through at(x, y).
MapLayout Open(uint16_t w = 40, uint16_t h = 40) {
    MapLayout s;
    s.width = w;
    s.height = h;
    s.cellSize = 14;
    return s;
}

}  // namespace

// Library number 0 has no suffix and number n is written as n + 1, so 1 gives "smtiles2" and 9
// gives "objects10". A prefix that is not empty is joined in front with '#'.
TEST(ZRMapLayer, LibraryNamesWithAndWithoutPrefix) {
    const struct {
        const char* prefix;
        const char* base;
        int32_t number;
        const char* name;
    } cases[] = {
        {"", "tiles", 0, "tiles"},        {"", "smtiles", 1, "smtiles2"},   {"", "objects", 9, "objects10"},
        {"cave", "tiles", 0, "cave#tiles"}, {"cave", "objects", 2, "cave#objects3"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZRMapLayer::LibraryName(c.prefix, c.base, c.number), c.name) << c.name;
}

// The view cell moves once the shift reaches half a cell, 24 of 48 across or 16 of 32 down, and
// halves round away from zero: -72 / 48 = -1.5 gives column 18. A positive y shift points up and
// so lowers the row, which is why -16 leads to row 21 and 16 to row 19.
TEST(ZRMapLayer, ViewCellRoundsTheShift) {
    const struct {
        int32_t shiftX, shiftY, viewX, viewY;
    } cases[] = {{0, 0, 20, 20}, {23, 15, 20, 20}, {24, -16, 21, 21}, {-24, 16, 19, 19}, {47, -47, 21, 21},
                 {-72, 32, 18, 19}};
    for (const auto& c : cases) {
        DrawActor a(ZRActorObject::kKindHuman);
        a.m_nDrawCellX = a.m_nDrawCellY = 20;
        a.m_nShiftX = c.shiftX;
        a.m_nShiftY = c.shiftY;
        int32_t x = 0, y = 0;
        ZRMapLayer::GetViewCell(a, x, y);
        EXPECT_EQ(x, c.viewX) << c.shiftX;
        EXPECT_EQ(y, c.viewY) << c.shiftY;
    }
}

// Fixes the draw order of the sublayers by their z values: tiles lie under the 80 row layers (1000
// to 1079), and effects, names and damage numbers above them.
TEST(ZRMapLayer, SublayersRowLayersAndRefresh) {
    Fixture f(Open());
    ASSERT_NE(f.layer->GetTileLayer(), nullptr);
    EXPECT_EQ(f.layer->getName(), "ZRMapLayer");
    const struct {
        cocos2d::Node* node;
        const char* name;
        int z;
    } layers[] = {{f.layer->GetTileLayer(), "m_pTileLayer", 100},
                  {f.layer->GetRowLayerAt(0), "_aryObjectsLayer[]", 1000},
                  {f.layer->GetRowLayerAt(79), "_aryObjectsLayer[]", 1079},
                  {f.layer->GetEffectsLayer(), "m_pEffectsLayer", 1800},
                  {f.layer->GetActorNameLayer(), "m_pActorNameLayer", 2000},
                  {f.layer->GetActorAniLayer(), "m_pActorAniLayer", 2001},
                  {f.layer->GetShowDamageLayer(), "m_pShowDamageLayer", 2100},
                  {f.layer->GetDebugDrawNode(), "m_pDebugDrawNode", 3000}};
    for (const auto& l : layers) {
        ASSERT_NE(l.node, nullptr) << l.name;
        EXPECT_EQ(l.node->getName(), l.name);
        EXPECT_EQ(l.node->getLocalZOrder(), l.z) << l.name;
        EXPECT_EQ(l.node->getParent(), f.layer) << l.name;
    }
    // An index outside 0 to 79 gives null, not a clamped layer, so callers can ask without a range
    // check of their own.
    EXPECT_EQ(f.layer->GetRowLayerAt(80), nullptr);
    EXPECT_EQ(f.layer->GetRowLayerAt(-1), nullptr);
    // Refresh sized everything to the map and made the layer ready.
    EXPECT_EQ(f.layer->m_bReady, 1);
    EXPECT_EQ(f.layer->GetRowLayerAt(5)->getContentSize().width, 40.0f * 48);
    EXPECT_EQ(f.layer->getContentSize().height, 40.0f * 32);
    EXPECT_EQ(f.layer->GetEffectsLayer()->getAnchorPoint().x, 0.0f);
    // Rows map onto row layers from the first row of the pass.
    f.layer->UpdateView(1000);
    // The first row of the pass is view row 20 less 6, which is 14. A map row r then belongs to
    // row layer r − 14, so 14 to 93 are covered and the neighbours on both sides give null.
    EXPECT_EQ(f.layer->m_nFirstRow, 14);
    EXPECT_EQ(f.layer->GetRowLayer(14), f.layer->GetRowLayerAt(0));
    EXPECT_EQ(f.layer->GetRowLayer(93), f.layer->GetRowLayerAt(79));
    EXPECT_EQ(f.layer->GetRowLayer(94), nullptr);
    EXPECT_EQ(f.layer->GetRowLayer(13), nullptr);
    // Without a map nothing is ready.
    f.map.SetMap("none", "");
    ASSERT_FALSE(f.map.IsLoaded());
    EXPECT_FALSE(f.layer->Refresh());
    EXPECT_EQ(f.layer->m_bReady, 0);
}

// A call steps the counter by at most one and restarts the 150 ms from its own time. After the
// step at 150, 299 is 1 ms short and 300 steps again; the jump to 1000 still adds just one, so a
// long pause does not skip frames.
TEST(ZRMapLayer, AnimationCounterSteps150MsAndWraps) {
    Fixture f(Open());
    const struct {
        uint32_t now;
        int32_t counter;
    } steps[] = {{100, 0}, {150, 1}, {200, 1}, {299, 1}, {300, 2}, {1000, 3}};
    for (const auto& s : steps) {
        f.layer->AdvanceAnimCounter(s.now);
        EXPECT_EQ(f.layer->m_nAnimCounter, s.counter) << s.now;
    }
    // 100000 is the last value the counter holds. The next step takes it to 0 instead of 100001.
    f.layer->m_nAnimCounter = 100000;
    f.layer->AdvanceAnimCounter(2000);
    EXPECT_EQ(f.layer->m_nAnimCounter, 0);
}

TEST(ZRMapLayer, TilesOnEvenCellsMiddleTilesAboveAndRebuiltOnlyOnViewChange) {
    // Tile numbers in the map count from 1, with 0 for none, so number n draws image n − 1. The
    // blocked bit 0x8000 shares the field with the back tile number and has to be masked off
    // first.
    MapLayout m = Open();
    m.at(12, 14).backTile = 5;      // even: drawn, image 4 of "tiles"
    m.at(13, 14).backTile = 6;      // odd column: never a back tile
    m.at(14, 16).backTile = 0x8000; // blocked bit only: number 0, nothing
    m.at(13, 15).middleTile = 3;    // image 2 of "smtiles2"
    m.at(13, 15).middleLib = 1;
    m.at(11, 14).backTile = 7;      // one column left of the tile range
    m.at(20, 27).middleTile = 4;    // one row below the tile range
    Fixture f(m);
    f.Image("tiles", 4, 96, 64);
    // Pictures for the tiles that must not appear are loaded too. Their absence then comes from
    // the range and parity rules and not from a missing image, which would also set
    // m_bForceTileRedraw and spoil the check that the sprites stay.
    f.Image("tiles", 5, 96, 64);
    f.Image("tiles", 6, 96, 64);
    f.Image("smtiles2", 2, 48, 32);
    f.Image("smtiles", 3, 48, 32);
    f.layer->UpdateView(1000);
    const auto& tiles = f.layer->GetTileLayer()->getChildren();
    ASSERT_EQ(tiles.size(), 2u);
    std::map<int, cocos2d::Vec2> byZ;
    // The middle-tile bit of the z order tells the two kinds apart: masked, a back tile gives 0
    // and a middle tile gives the bit itself. Two entries in the map therefore mean one sprite of
    // each kind.
    for (cocos2d::Node* t : tiles) byZ[t->getLocalZOrder() & ZRMapLayer::kMiddleTileBit] = t->getPosition();
    ASSERT_EQ(byZ.size(), 2u);
    EXPECT_EQ(byZ[0], cocos2d::Vec2(f.Corner(12, 14).x, f.Corner(12, 14).y));
    EXPECT_EQ(byZ[ZRMapLayer::kMiddleTileBit], cocos2d::Vec2(f.Corner(13, 15).x, f.Corner(13, 15).y));
    // Written out as numbers so that the expectation does not rest on CellToPixel alone: the
    // corner is (552, 816).
    EXPECT_EQ(f.Corner(12, 14).x, 12 * 48 - 24);
    EXPECT_EQ(f.Corner(12, 14).y, (40 - 1 - 14) * 32 + 16);
    for (cocos2d::Node* t : tiles) EXPECT_EQ(t->getAnchorPoint(), cocos2d::Vec2(0.0f, 1.0f));
    // Same view cell: the very same sprites stay.
    cocos2d::Node* first = tiles[0];
    // A shift of 20 is below the 24 that would move the view column, so the tiles must be left
    // untouched. Comparing pointers shows that the sprite was kept and not made again at the same
    // place.
    f.player.m_nShiftX = 20;  // rounds to the same column
    f.layer->UpdateView(1100);
    ASSERT_EQ(f.layer->GetTileLayer()->getChildren().size(), 2u);
    EXPECT_EQ(f.layer->GetTileLayer()->getChildren()[0], first);
    EXPECT_EQ(f.layer->m_nTileViewX, 20);
    // A new view cell rebuilds: column 11 comes into range.
    f.player.m_nShiftX = 0;
    f.player.m_nDrawCellX = 19;
    f.layer->UpdateView(1200);
    EXPECT_EQ(f.layer->m_nTileViewX, 19);
    // Moving the view by one column brings (11, 14) into range, but back tiles are drawn on even
    // cells alone, so the count stays at two.
    EXPECT_EQ(f.layer->GetTileLayer()->getChildren().size(), 2u);  // (11,14) odd: still none
}

// A tile whose picture has not arrived must not be forgotten. The tile layer is otherwise rebuilt
// just when the view cell changes, so without the redraw flag a standing player would keep looking
// at the gap.
TEST(ZRMapLayer, MissingTileImageLeavesAGapAndIsTriedNextFrame) {
    MapLayout m = Open();
    m.at(20, 20).backTile = 9;
    Fixture f(m);
    f.layer->UpdateView(1000);
    EXPECT_TRUE(f.layer->GetTileLayer()->getChildren().empty());
    EXPECT_EQ(f.layer->m_bForceTileRedraw, 1);
    // The image arrives; the next frame draws it without a view change.
    f.Image("tiles", 8, 96, 64);
    f.layer->UpdateView(1100);
    EXPECT_EQ(f.layer->GetTileLayer()->getChildren().size(), 1u);
    // The flag has to fall once the pass found its pictures, or the tile layer would be rebuilt in
    // every frame.
    EXPECT_EQ(f.layer->m_bForceTileRedraw, 0);
}

TEST(ZRMapLayer, ObjectsRowsHeightsFramesDoorsAndBlending) {
    // Normal range rows 15..26 (view row 20, extent 4); the pass goes to row 48.
    struct Case {
        const char* what;
        int x, y;
        uint16_t object;
        uint8_t lib, animation, tick, door, doorState;
        int w, h, ox, oy;
        int32_t image;  // index drawn
        int row;        // row layer, -1 none
        bool blended;
    };
    // Rows below the normal range are drawn when the picture is tall enough to reach up into it.
    // Row 31 lies 5 rows below row 26, which needs 5 × 32 = 160 px, so 160 and 200 are drawn. Row
    // 30 needs 4 × 32 = 128 px, so 100 is not.
    const Case cases[] = {
        {"flat", 16, 18, 1, 0, 0, 0, 0, 0, 48, 20, 0, 0, 0, 0, false},
        {"tall", 17, 18, 2, 0, 0, 0, 0, 0, 48, 64, 0, 0, 1, 4, false},
        {"200 px 5 rows below", 18, 31, 3, 0, 0, 0, 0, 0, 48, 200, 0, 0, 2, 17, false},
        {"100 px 4 rows below", 19, 30, 4, 0, 0, 0, 0, 0, 48, 100, 0, 0, 3, -1, false},
        {"160 px exactly 5 rows below", 21, 31, 5, 0, 0, 0, 0, 0, 48, 160, 0, 0, 4, 17, false},
        {"animated 4 frames tick 1", 22, 19, 10, 1, 4, 1, 0, 0, 41, 40, 0, 0, 9 + 2, 5, false},
        {"open door +3", 23, 19, 20, 1, 0, 0, 0x81, 0x83, 42, 40, 0, 0, 19 + 3, 5, false},
        {"closed door", 24, 19, 30, 1, 0, 0, 0x81, 0x03, 43, 40, 0, 0, 29, 5, false},
        {"blended", 25, 21, 40, 1, 0x80, 0, 0, 0, 30, 50, 7, -9, 39, 7, true},
        {"left of the range", 12, 19, 50, 1, 0, 0, 0, 0, 44, 40, 0, 0, 49, -1, false},
        {"above the range", 20, 14, 51, 1, 0, 0, 0, 0, 45, 40, 0, 0, 50, -1, false},
    };
    // Object numbers count from 1 as tile numbers do, so object 10 starts at image 9. With the
    // 0x80 bit of doorState set, the low bits are added to the image: 0x83 on object 20 gives 19 +
    // 3 = 22. With 0x03 the bit is clear and object 30 stays at image 29.
    MapLayout m = Open();
    for (const Case& c : cases) {
        mapwriter::CellLayout& cell = m.at(c.x, c.y);
        cell.object = c.object;
        cell.objectLib = c.lib;
        cell.animation = c.animation;
        cell.tick = c.tick;
        cell.door = c.door;
        cell.doorState = c.doorState;
    }
    Fixture f(m);
    // For an animated object or an open door just the expected frame is stored. A wrong frame
    // number would find no picture and draw no sprite, which the lookup by size below reports as
    // missing.
    for (const Case& c : cases) f.Image(c.lib ? "objects2" : "objects", c.image, c.w, c.h, c.ox, c.oy);
    // Four frames at tick 1 last two counter steps each, so the cycle is 4 × (1 + 1) = 8 steps
    // long. The counter is set by hand so that the frame does not depend on the clock.
    f.layer->m_nAnimCounter = 5;  // (5 mod 8) / 2 = frame 2
    f.layer->UpdateView(1000);
    std::map<std::pair<int, int>, cocos2d::Sprite*> drawn;
    for (int i = 0; i < ZRMapLayer::kRowLayers; ++i)
        for (cocos2d::Node* n : f.layer->GetRowLayerAt(i)->getChildren()) {
            auto* s = dynamic_cast<cocos2d::Sprite*>(n);
            ASSERT_NE(s, nullptr);
            const int w = static_cast<int>(s->getContentSize().width), h = static_cast<int>(s->getContentSize().height);
            // Sprites are recognised by their size, which makes the sizes in the table act as
            // keys. A new case needs a size of its own, or it would overwrite another entry here.
            drawn[{w, h}] = s;
        }
    size_t expected = 0;
    for (const Case& c : cases) {
        auto it = drawn.find({c.w, c.h});
        if (c.row < 0) {
            // Sizes are unique among the cases that are drawn.
            EXPECT_TRUE(it == drawn.end() || f.RowOf(it->second) == -1) << c.what;
            continue;
        }
        ++expected;
        ASSERT_NE(it, drawn.end()) << c.what;
        cocos2d::Sprite* s = it->second;
        // A picture of more than one cell's height goes to the layer of its own row, so row 18
        // gives 18 − 14 = 4. The 20 px one goes to layer 0, beneath the rows and the actors
        // standing in them.
        EXPECT_EQ(f.RowOf(s), c.row) << c.what;
        const WorldPoint corner = f.Corner(c.x, c.y);
        if (c.blended) {
            // Blended pictures use their own offsets and a fixed shift of (-2, +70). With offsets
            // (7, -9) the sprite lands 5 right of and 79 above the cell corner, whatever its
            // height.
            EXPECT_EQ(s->getPosition(), cocos2d::Vec2(corner.x + c.ox - 2, corner.y - c.oy + 70)) << c.what;
            // In OpenGL 0x0301 is GL_ONE_MINUS_SRC_COLOR and 1 is GL_ONE, so the picture brightens
            // what lies beneath it instead of covering it.
            EXPECT_EQ(s->getBlendFunc(), (cocos2d::BlendFunc{0x0301, 1})) << c.what;
        } else {
            // The anchor is the top left, so adding the height less one cell puts the bottom edge
            // on the bottom of the cell. A 64 px picture starts 32 above the corner.
            EXPECT_EQ(s->getPosition(), cocos2d::Vec2(corner.x, corner.y + c.h - 32)) << c.what;
        }
        EXPECT_EQ(s->getAnchorPoint(), cocos2d::Vec2(0.0f, 1.0f)) << c.what;
    }
    // Comparing the totals catches sprites that match no case, which the loop above would not
    // notice.
    EXPECT_EQ(drawn.size(), expected);
}

// The overlay is drawn by the object pass, so it covers cells that carry an object and lie within
// the rows of that pass, and needs no loaded picture.
TEST(ZRMapLayer, WalkabilityOverlayOnObjectCellsWithTheDebugSwitch) {
    MapLayout m = Open();
    m.at(20, 20).object = 1;
    m.at(20, 20).backBlocked = true;
    m.at(21, 20).object = 1;
    m.at(21, 20).isDoor = true;
    m.at(22, 20).backBlocked = true;  // no object: no rectangle
    m.at(20, 13).object = 1;          // above the pass: none
    Fixture f(m);
    f.layer->UpdateView(1000);
    EXPECT_EQ(f.layer->GetDebugDrawNode()->getTriangleCount(), 0u);
    f.host.options[MapOption::MapDebug] = true;
    f.layer->UpdateView(1100);
    // Two cells and the door's inner rectangle, two triangles each, even
    // though no object image exists.
    EXPECT_EQ(f.layer->GetDebugDrawNode()->getTriangleCount(), 3u * 2);
    // Switching the option off must also remove what the last frame drew, so the draw node is
    // cleared in each pass even when nothing is added.
    f.host.options[MapOption::MapDebug] = false;
    f.layer->UpdateView(1200);
    EXPECT_EQ(f.layer->GetDebugDrawNode()->getTriangleCount(), 0u);
}

TEST(ZRMapLayer, ActorRowsAnchorsAndRepeats) {
    struct Case {
        const char* what;
        int32_t kind;
        int x, y;
        bool dead;
        int32_t drawLevel;  // monsters: the look's row offset
        bool raised;        // monsters: state bit 0x8000
        int row;            // -1: not drawn
    };
    // An actor's layer is its row less 14: row 21 gives 7. A monster adds its look's offset and is
    // held within 0 to 77, and the raised bit then adds one, so offset 100 gives 77 or, raised,
    // 78. The dead go to layer 0 so the living walk over them, but the raised bit outranks that: 7
    // + 3 + 1 = 11.
    const Case cases[] = {
        {"alive", ZRActorObject::kKindHuman, 21, 21, false, 0, false, 7},
        {"dead", ZRActorObject::kKindNpc, 22, 21, true, 0, false, 0},
        {"monster offset 3", ZRActorObject::kKindMonster, 23, 21, false, 3, false, 10},
        {"monster offset clamped", ZRActorObject::kKindMonster, 24, 21, false, 100, false, 77},
        {"monster raised", ZRActorObject::kKindMonster, 25, 21, false, 100, true, 78},
        {"monster negative offset", ZRActorObject::kKindMonster, 26, 15, false, -9, false, 0},
        {"huge negative offset", ZRActorObject::kKindMonster, 26, 16, false, INT32_MIN, false, 0},
        {"dead monster", ZRActorObject::kKindMonster, 27, 21, true, 3, false, 0},
        {"dead raised monster", ZRActorObject::kKindMonster, 28, 21, true, 3, true, 11},
        {"top row of the range", ZRActorObject::kKindHuman, 20, 14, false, 0, false, 0},
        {"below the range", ZRActorObject::kKindHuman, 20, 25, false, 0, false, -1},
    };
    Fixture f(Open());
    // The looks are held by pointer because the monsters keep their addresses while the vector
    // grows. Declared before the actors, they are also destroyed after them.
    std::vector<std::unique_ptr<AvatarConfig>> looks;
    std::vector<std::unique_ptr<ZRActorObject>> actors;
    // The same objects seen through their recording base, index by index with the cases. These
    // pointers do not own anything.
    std::vector<maplayertest::Recorder*> records;
    for (const Case& c : cases) {
        ZRActorObject* a = nullptr;
        if (c.kind == ZRActorObject::kKindMonster) {
            looks.push_back(std::make_unique<AvatarConfig>());
            looks.back()->draw_level = c.drawLevel;
            auto* m = new maplayertest::DrawMonster(looks.back().get());
            records.push_back(m);
            a = m;
        } else {
            auto* d = new DrawActor(c.kind);
            records.push_back(d);
            a = d;
        }
        a->m_nDrawCellX = c.x;
        a->m_nDrawCellY = c.y;
        a->m_bDead = c.dead ? 1 : 0;
        a->m_bCorpseGone = 1;
        a->m_nStateFlags = c.raised ? 0x8000 : 0;
        // A shift of less than half a cell keeps the actor in its row but must show up in the
        // screen position below, while the body is still drawn from the bare cell corner.
        a->m_nShiftX = 5;
        a->m_nShiftY = -3;
        f.world.actors.push_back(a);
        actors.emplace_back(a);
    }
    // The own character shows (the on-top option, as the settings' default).
    f.host.options[MapOption::PlayerOnTop] = true;
    f.layer->UpdateView(1000);
    for (size_t i = 0; i < actors.size(); ++i) {
        const Case& c = cases[i];
        ZRActorObject& a = *actors[i];
        maplayertest::Recorder& r = *records[i];
        if (c.row < 0) {
            EXPECT_TRUE(r.bodies.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(r.bodies.size(), 1u) << c.what;
        const maplayertest::Body& d = r.bodies[0];
        const WorldPoint corner = f.Corner(c.x, c.y);
        // The overlay goes to layer 78 whichever row the body is in, so it stays visible above the
        // rows in front of the actor.
        EXPECT_EQ(d.bodyNode, f.layer->GetRowLayerAt(c.row)) << c.what;
        EXPECT_EQ(d.overlayNode, f.layer->GetRowLayerAt(78)) << c.what;
        EXPECT_EQ(d.x, corner.x) << c.what;
        EXPECT_EQ(d.y, corner.y) << c.what;
        EXPECT_FALSE(d.half) << c.what;
        EXPECT_TRUE(d.full) << c.what;
        EXPECT_EQ(d.now, 1000u);
        // The screen point is the cell corner plus the shift plus half a cell across, and 36 up
        // for the living or 16 for the dead. For the human at (21, 21) that is 5 + 984 + 24 = 1013
        // and -3 + 592 + 36 = 625.
        EXPECT_EQ(a.m_nScreenX, 5 + int(corner.x) + 24) << c.what;
        EXPECT_EQ(a.m_nScreenY, -3 + int(corner.y) + (c.dead ? 16 : 36)) << c.what;
        ASSERT_EQ(r.overheads.size(), 1u) << c.what;
        EXPECT_EQ(std::get<0>(r.overheads[0]), f.layer->GetActorNameLayer());
        EXPECT_EQ(std::get<1>(r.overheads[0]), f.layer->GetActorAniLayer());
        EXPECT_EQ(std::get<2>(r.overheads[0]), a.m_nScreenX);
        EXPECT_EQ(std::get<3>(r.overheads[0]), a.m_nScreenY);
    }
    // The local player is drawn in its row with its overhead display (and
    // once more on top).
    ASSERT_EQ(f.player.bodies.size(), 2u);
    EXPECT_EQ(f.player.bodies[0].bodyNode, f.layer->GetRowLayerAt(6));
    EXPECT_FALSE(f.player.bodies[0].half);
    EXPECT_TRUE(f.player.bodies[0].full);
    EXPECT_EQ(f.player.overheads.size(), 1u);
    EXPECT_EQ(f.player.m_nScreenY, int(f.Corner(20, 20).y) + 36);
    // The actors declared in this test are freed before the fixture's destructor runs, so the
    // world must not keep pointers to them.
    f.world.actors.clear();
}

// Layer 78 holds the player's second copy and layer 79 the hovered actor's, so the hovered one
// wins where they overlap. Both copies are drawn with the half flag, which leaves the full body in
// the row beneath them.
TEST(ZRMapLayer, PlayerOnTopMouseActorAndHiddenHumans) {
    Fixture f(Open());
    DrawActor other(ZRActorObject::kKindNpc), hidden(ZRActorObject::kKindHuman);
    DrawActor hiddenNpc(ZRActorObject::kKindNpc), stranger(ZRActorObject::kKindNpc);
    for (DrawActor* a : {&other, &hidden, &hiddenNpc, &stranger}) {
        a->m_nDrawCellX = 21;
        a->m_nDrawCellY = 20;
    }
    // Hiding depends on the kind: the same flag on the human and on the other kind shows that just
    // the human is skipped.
    hidden.m_bHidden = 1;
    hiddenNpc.m_bHidden = 1;
    f.world.actors.push_back(&other);
    f.world.actors.push_back(&hidden);
    f.world.actors.push_back(&hiddenNpc);
    g_pMouseActor = &other;
    f.host.options[MapOption::PlayerOnTop] = true;
    f.layer->UpdateView(1000);
    cocos2d::Node* top = f.layer->GetRowLayerAt(78);
    cocos2d::Node* hover = f.layer->GetRowLayerAt(79);
    ASSERT_EQ(f.player.bodies.size(), 2u);
    EXPECT_EQ(f.player.bodies[0].bodyNode, f.layer->GetRowLayerAt(6));
    EXPECT_EQ(f.player.bodies[1].bodyNode, top);
    EXPECT_TRUE(f.player.bodies[1].half);
    EXPECT_FALSE(f.player.bodies[1].full);
    ASSERT_EQ(other.bodies.size(), 2u);
    EXPECT_EQ(other.bodies[1].bodyNode, hover);
    EXPECT_TRUE(other.bodies[1].half);
    // A hidden human loses its overhead and is skipped; other kinds are drawn.
    EXPECT_TRUE(hidden.bodies.empty());
    EXPECT_EQ(hidden.removedOverheads, 1);
    EXPECT_EQ(hiddenNpc.bodies.size(), 1u);
    // With the show-hidden option the human is drawn.
    f.host.options[MapOption::ShowHidden] = true;
    f.layer->UpdateView(1100);
    EXPECT_EQ(hidden.bodies.size(), 1u);
    // State bit 0x100 keeps the mouse actor out of the hover row; so does not
    // being in the actor list, or being the local player.
    const struct {
        // Two bodies for the last entry mean row and on-top copy: the player under the mouse does
        // not get a third one. The stranger gets none, as hovering alone does not put an actor
        // into the pass.
        DrawActor* actor;
        uint32_t flags;
        size_t bodies;
    } hovers[] = {{&other, 0x100, 1}, {&other, 0, 2}, {&stranger, 0, 0}, {&f.player, 0, 2}};
    for (const auto& h : hovers) {
        h.actor->bodies.clear();
        h.actor->m_nStateFlags = h.flags;
        // The records are cleared first, so the count covers this one frame.
        g_pMouseActor = h.actor;
        f.layer->UpdateView(1200);
        EXPECT_EQ(h.actor->bodies.size(), h.bodies) << h.flags;
    }
    // Without the on-top option the own character is not shown: neither in
    // its row nor on top, and its labels leave the map.
    f.host.options[MapOption::PlayerOnTop] = false;
    f.player.bodies.clear();
    f.player.overheads.clear();
    const int removedBefore = f.player.removedOverheads;
    f.layer->UpdateView(1300);
    EXPECT_TRUE(f.player.bodies.empty());
    EXPECT_TRUE(f.player.overheads.empty());
    EXPECT_EQ(f.player.removedOverheads, removedBefore + 1);
}

// The target's foot flag goes only to an actor in the rows the actor pass
// draws (view row 20, extent 4: rows 14 to 24), not to every row that has
// a row layer.
TEST(ZRMapLayer, FootFlagOnlyUnderATargetInTheDrawnRows) {
    Fixture f(Open());
    const std::string root = f.res.dir.mkdir("flags");
    f.res.dir.mkdir("flags/Image/Flag");
    // Six by four pixels with four channels each make 96 bytes. The content does not matter, as
    // the flag is found by its z order further down.
    std::vector<unsigned char> rgba(6 * 4 * 4, 200);
    for (int i = 0; i < 10; ++i) {
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 6, 4));
        ASSERT_TRUE(image.saveToFile(root + "/Image/Flag/FootFlag_" + std::to_string(i) + ".png"));
    }
    // The search paths are shared by the whole process. They are saved here and put back at the
    // end, or later tests would also look in this fixture's folder.
    const std::vector<std::string> saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
    cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
    f.host.boolOptions["CXX-基础-显示目标"] = true;
    DrawActor target(ZRActorObject::kKindNpc);
    target.m_nDrawCellX = 21;
    g_pFocusActor = &target;
    f.world.actors.push_back(&target);
    // Rows 25 and 30 do have row layers (11 and 16), so asking for a layer is not enough to decide
    // whether the flag is drawn. Row 13 has none.
    const struct {
        int32_t row;
        bool flagged;
    } cases[] = {{14, true}, {20, true}, {24, true}, {25, false}, {30, false}, {13, false}};
    uint32_t now = 1000;
    for (const auto& c : cases) {
        target.m_nDrawCellY = c.row;
        f.layer->UpdateView(now += 100);
        int flags = 0, flagRow = -1;
        for (int i = 0; i < ZRMapLayer::kRowLayers; ++i)
            for (cocos2d::Node* child : f.layer->GetRowLayerAt(i)->getChildren())
                if (child->getLocalZOrder() == ZRMapLayer::kFootFlagZ) {
                    ++flags;
                    flagRow = i;
                }
        EXPECT_EQ(flags, c.flagged ? 1 : 0) << "row " << c.row;
        if (c.flagged) {
            EXPECT_EQ(flagRow, c.row - 14) << "row " << c.row;
        }
    }
    g_pFocusActor = nullptr;
    f.world.actors.remove(&target);
    cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
}

TEST(ZRMapLayer, TimedHealthFlagClearsWhenExpired) {
    Fixture f(Open());
    DrawActor a(ZRActorObject::kKindNpc);
    a.m_nDrawCellX = 21;
    a.m_nDrawCellY = 20;
    a.m_bTimedHealthNumber = 1;
    a.m_nTimedHealthStart = 1000;
    a.m_nTimedHealthMs = 2000;
    f.world.actors.push_back(&a);
    // The end is inclusive: at 3000 exactly 2000 ms have passed and the number still shows, and
    // one millisecond later it is cleared.
    f.layer->UpdateView(3000);
    EXPECT_EQ(a.m_bTimedHealthNumber, 1);
    f.layer->UpdateView(3001);
    EXPECT_EQ(a.m_bTimedHealthNumber, 0);
}

TEST(ZRMapLayer, GroundItemsEventObjectsAndMapWindows) {
    Fixture f(Open());
    ZREvent events;
    // Sets the services again with an event list added. The list lives in this test, and the
    // fixture's destructor resets the pointer.
    ZRMapLayer::SetServices(&f.res.res, &f.map, nullptr, &events);
    maplayertest::Item near(21, 20), far(21, 25), top(21, 16);
    f.host.items = {&near, &far, &top};
    // Two fire walls: one in the rows of the pass, one above them.
    f.Image("fx", 3, 30, 20, 4, 6);
    ZRImage* image = f.res.res.GetImagePkg("fx", 0)->GetImage(3);
    ASSERT_NE(image, nullptr);
    // Row 12 lies above the first row, 14, and so has no row layer. Its record must be skipped
    // without a sprite.
    for (int y : {19, 12}) {
        ZREventRecord* r = ZREvent::AllocRecord();
        r->x = 22;
        r->y = y;
        r->image = image;
        r->offsetX = 4;
        r->offsetY = -6;
        events.m_vecLive.push_back(r);
    }
    f.layer->UpdateView(1000);
    // Rows 16..24 (view row 20, extent 4).
    ASSERT_EQ(near.draws.size(), 1u);
    EXPECT_TRUE(far.draws.empty());
    EXPECT_EQ(top.draws.size(), 1u);
    const auto& d = near.draws[0];
    EXPECT_EQ(d.row, f.layer->GetRowLayer(20));
    EXPECT_EQ(d.names, f.layer->GetActorNameLayer());
    EXPECT_EQ(d.effects, f.layer->GetEffectsLayer());
    EXPECT_EQ(d.x, int(f.Corner(21, 20).x));
    EXPECT_EQ(d.y, int(f.Corner(21, 20).y));
    // The item gets the cell corner and, separately, half a cell as the offset to its centre: 48 /
    // 2 and 32 / 2.
    EXPECT_EQ(d.ox, 24);
    EXPECT_EQ(d.oy, 16);
    const auto& fire = f.layer->GetRowLayer(19)->getChildren();
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0]->getPosition(), cocos2d::Vec2(f.Corner(22, 19).x + 4, f.Corner(22, 19).y - 6));
    size_t sprites = 0;
    // Adds up the children of all row layers. One sprite in total means that the record in row 12
    // was not put into some other layer.
    for (int i = 0; i < ZRMapLayer::kRowLayers; ++i) sprites += f.layer->GetRowLayerAt(i)->getChildren().size();
    EXPECT_EQ(sprites, 1u);
    // Minimap modes by the world map's show state.
    const struct {
        bool window;
        int32_t state;
        bool shown;
        int32_t mode;
        int triggers;
    } windows[] = {{false, 2, true, 1, 0}, {true, 0, false, 1, 0}, {true, 1, false, 2, 0},
                   {true, 2, true, 0, 1},  {true, 2, false, 0, 0}, {true, 3, false, 0, 0}};
    for (const auto& w : windows) {
        f.host.miniMapModes.clear();
        f.host.worldMapTriggers = 0;
        f.host.hasWorldMap = w.window;
        f.host.showState = w.state;
        f.host.worldMapShown = w.shown;
        f.layer->UpdateView(2000);
        // One entry means that the mode is reported once per frame, also when it is the same as
        // before.
        ASSERT_EQ(f.host.miniMapModes.size(), 1u) << w.state;
        EXPECT_EQ(f.host.miniMapModes[0], w.mode) << w.state;
        EXPECT_EQ(f.host.worldMapTriggers, w.triggers) << w.state;
    }
    // The fire sprite goes while the event list is still alive; the list is destroyed before the
    // fixture and its layer.
    f.layer->GetRowLayer(19)->removeAllChildren();
}

TEST(ZRMapLayer, PerFrameLayersAreEmptiedButDamageNumbersStay) {
    Fixture f(Open());
    // Both nodes are added by hand to stand for leftovers of an earlier frame. Effects are built
    // anew in each pass, while a damage number has to live on for many frames, so its layer must
    // be left alone.
    cocos2d::Node* stale = cocos2d::Node::create();
    cocos2d::Node* number = cocos2d::Node::create();
    f.layer->GetEffectsLayer()->addChild(stale);
    f.layer->GetShowDamageLayer()->addChild(number);
    f.layer->UpdateView(1000);
    EXPECT_TRUE(f.layer->GetEffectsLayer()->getChildren().empty());
    EXPECT_EQ(f.layer->GetShowDamageLayer()->getChildrenCount(), 1);
}

// ---------------------------------------------------------------- camera

TEST(ZRMapLayer, CameraFollowsThePlayerAndFreezesWhileLeftIsHeld) {
    // The headless window has no size, so there is no half window to add and the position is
    // simply the player's point negated, with 32 added in y.
    Fixture f(Open());
    InputStateFake input;  // Left not held
    f.player.m_nShiftX = 10;
    f.player.m_nShiftY = -6;
    f.layer->UpdateCamera(1000);
    // px = 10 + 20 × 48, py = -6 + (39 - 20) × 32
    EXPECT_EQ(f.layer->getPosition(), cocos2d::Vec2(-970.0f, 32.0f - 602.0f));
    // While the key is down the layer keeps its last position even though the player moves on five
    // columns. On release it goes straight to the new place, x = -(10 + 25 × 48) = -1210, without
    // easing.
    input.setKey(VK_LEFT, true);
    f.player.m_nDrawCellX = 25;
    f.layer->UpdateCamera(1100);
    EXPECT_EQ(f.layer->getPosition(), cocos2d::Vec2(-970.0f, -570.0f));
    input.setKey(VK_LEFT, false);
    f.layer->UpdateCamera(1200);
    EXPECT_EQ(f.layer->getPosition().x, -(10.0f + 25 * 48));
    // Not ready: the camera stays.
    f.layer->m_bReady = 0;
    f.player.m_nDrawCellX = 2;
    f.layer->UpdateCamera(1300);
    EXPECT_EQ(f.layer->getPosition().x, -(10.0f + 25 * 48));
}

TEST(ZRMapLayer, VibrationFiveCyclesOfEightPixelsOverOneSecond) {
    Fixture f(Open());
    InputStateFake input;  // Left not held
    // StartVibration takes its start from the world's frame time and not from an argument, so the
    // end is 5000 + 1000 = 6000.
    f.world.frameTime = 5000;
    // The scene-vibration message (a = 5, b = 8): a × 200 ms, a cycles, b pixels.
    f.layer->StartVibration(5 * 200, 5, 8, 8);
    EXPECT_EQ(f.layer->m_nShakeEnd, 6000u);
    EXPECT_EQ(f.layer->m_nShakeDuration, 1000u);
    EXPECT_EQ(f.layer->m_nShakeCycles, 5);
    EXPECT_EQ(f.layer->m_fShakeAmplitude, 8.0f);
    // The position without any shake, (-960, -576). What the camera adds to it is the offset under
    // test.
    const float baseX = -(20.0f * 48), baseY = 32.0f - 19 * 32;
    float largest = 0.0f;
    int signChanges = 0;
    float previous = 0.0f;
    // Steps of 5 ms hit the peaks of the 200 ms swings exactly, the first at 5050, which is why
    // the largest offset may be demanded so close to 8. The loop runs on past 6000 to see that the
    // layer returns to rest.
    for (uint32_t now = 5000; now <= 6100; now += 5) {
        f.layer->UpdateCamera(now);
        const float dx = f.layer->getPositionX() - baseX, dy = f.layer->getPositionY() - baseY;
        EXPECT_NEAR(dx, dy, 1e-3) << now;
        EXPECT_LE(std::fabs(dx), 8.0f) << now;
        if (now >= 6000) EXPECT_EQ(dx, 0.0f) << now;
        largest = std::max(largest, std::fabs(dx));
        // Offsets within half a pixel of zero are ignored, so rounding noise around a crossing is
        // not counted. Five full swings are ten half swings, with nine changes of side between
        // them.
        if ((dx > 0.5f && previous < -0.5f) || (dx < -0.5f && previous > 0.5f)) ++signChanges;
        if (std::fabs(dx) > 0.5f) previous = dx;
    }
    EXPECT_GT(largest, 7.9f);
    EXPECT_EQ(signChanges, 9);  // five full swings
    // 150 ms in: sin(0.85 × 5 × 2π) = sin(8.5π) = 1.
    f.layer->StartVibration(1000, 5, 8, 0);
    f.layer->UpdateCamera(5150);
    EXPECT_NEAR(f.layer->getPositionX() - baseX, 8.0f, 1e-3);
    // A message with a = 0 asks for a shake of no length: nothing moves (the
    // phase would divide by zero).
    f.layer->StartVibration(0, 0, 8, 8);
    // The end of this shake is 5000, so at 4999 it has not run out by the clock. The zero length
    // itself must keep the phase from being computed.
    f.layer->UpdateCamera(4999);
    EXPECT_EQ(f.layer->getPosition(), cocos2d::Vec2(baseX, baseY));
}

TEST(ZRMapLayer, MouseDirectionsAndDistance) {
    Fixture f(Open());
    // The mouse is measured from the player's point on the screen, which is the layer position
    // plus the point on the layer: -900 + 960 = 60 and -500 + 608 = 108.
    f.layer->setPosition(-900.0f, -500.0f);
    // Player point on the layer: (960, 608); on the screen (60, 108).
    const float px = 60.0f, py = 108.0f;
    // Away means at least one and a half cells off on one axis, 72 across or 48 up or down; (71,
    // 47) misses both. Directions run clockwise from 0 for up, so 2 is right, 4 down and 6 left.
    // The direction is filled in even when the answer is false, and the player's own point gives
    // 6.
    const struct {
        float dx, dy;
        bool away;
        int32_t dir;
    } cases[] = {{60, 40, false, 1}, {100, 0, true, 2}, {0, 100, true, 0},   {-100, 0, true, 6},
                 {0, -100, true, 4}, {71, 47, false, 1}, {72, 0, true, 2},  {0, 48, true, 0},
                 {-80, -60, true, 5}, {0, 0, false, 6}};
    for (const auto& c : cases) {
        int32_t dir = -1, dir2 = -1;
        EXPECT_EQ(f.layer->IsMouseAwayFromPlayer(px + c.dx, py + c.dy, &dir), c.away) << c.dx << "," << c.dy;
        EXPECT_EQ(dir, c.dir) << c.dx << "," << c.dy;
        f.layer->GetMouseDirection(px + c.dx, py + c.dy, dir2);
        EXPECT_EQ(dir2, c.dir) << c.dx << "," << c.dy;
    }
    // A caller that wants just the yes or no may pass null for the direction.
    EXPECT_FALSE(f.layer->IsMouseAwayFromPlayer(px + 60, py + 40, nullptr));
}

// ---------------------------------------------------------------- input

TEST(ZRMapLayer, TouchIsAlwaysTakenAndReachesTheClickProcessing) {
    Fixture f(Open());
    cocos2d::Touch* touch = new cocos2d::Touch();
    touch->setTouchInfo(0, cocos2d::Vec2(30, 700), cocos2d::Vec2(30, 68));
    // Without a player the touch is still taken, but the click processing is not reached and the
    // pointer keeps its old position.
    g_pLocalPlayer = nullptr;
    EXPECT_TRUE(f.layer->onTouchBegan(touch, nullptr));
    EXPECT_EQ(f.host.clicks, 0);
    EXPECT_EQ(f.host.pointer.m_fMouseX, 0.0f);
    g_pLocalPlayer = &f.player;
    f.host.clickResult = true;
    EXPECT_TRUE(f.layer->onTouchBegan(touch, nullptr));
    EXPECT_EQ(f.host.clicks, 1);
    // The pointer takes the second of the two points given to the touch, the one with y = 68, not
    // the first.
    EXPECT_EQ(f.host.pointer.m_fMouseX, 30.0f);
    EXPECT_EQ(f.host.pointer.m_fMouseY, 68.0f);
    // Set because the host answered that it used the click.
    EXPECT_EQ(f.host.pointer.m_bLeftPressUsed, 1);
    touch->setTouchInfo(0, cocos2d::Vec2(35, 690), cocos2d::Vec2(35, 78));
    f.layer->onTouchMoved(touch, nullptr);
    EXPECT_EQ(f.host.pointer.m_fMouseX, 35.0f);
    EXPECT_EQ(f.host.pointer.m_fMouseY, 78.0f);
    // Lifting the finger must not count as another click.
    f.layer->onTouchEnded(touch, nullptr);
    EXPECT_EQ(f.host.clicks, 1);
    touch->release();
}

TEST(ZRMapLayer, RightPressesUiCarriedItemsAndCustomCursor) {
    Fixture f(Open());
    using MB = cocos2d::EventMouse::MouseButton;
    auto press = [&](MB button, float x, float y) {
        cocos2d::EventMouse e(cocos2d::EventMouse::MouseEventType::MOUSE_DOWN);
        e.setMouseButton(button);
        e.setCursorPosition(cocos2d::Vec2(x, y), cocos2d::Vec2(x, -y));
        f.layer->onMouseDown(&e);
    };
    // Headless window height 0: the y turned upwards is -y.
    f.host.uiRange = true;
    press(MB::BUTTON_RIGHT, 10, 20);
    EXPECT_EQ(f.host.pointer.m_bClickOnUI, 1);
    EXPECT_EQ(f.host.rightClicks, 0);
    f.host.uiRange = false;
    f.host.rightResult = true;
    press(MB::BUTTON_RIGHT, 10, 20);
    EXPECT_EQ(f.host.pointer.m_bClickOnUI, 0);
    EXPECT_EQ(f.host.rightClicks, 1);
    EXPECT_EQ(f.host.pointer.m_fMouseX, 10.0f);
    EXPECT_EQ(f.host.pointer.m_fMouseY, -20.0f);
    EXPECT_EQ(f.host.pointer.m_bRightPressUsed, 1);
    // The left button only records whether it was over the UI.
    press(MB::BUTTON_LEFT, 50, 60);
    EXPECT_EQ(f.host.rightClicks, 1);
    EXPECT_EQ(f.host.pointer.m_fMouseX, 10.0f);
    // Carrying an item: it goes back, no walking.
    f.host.carried = true;
    f.host.iconVisible = true;
    // Cleared by hand so that the 1 checked below comes from putting the item back and not from
    // the earlier press.
    f.host.pointer.m_bRightPressUsed = 0;
    press(MB::BUTTON_RIGHT, 10, 20);
    EXPECT_EQ(f.host.restores, 1);
    EXPECT_EQ(f.host.rightClicks, 1);
    EXPECT_EQ(f.host.pointer.m_bRightPressUsed, 1);
    // No local player: nothing at all.
    g_pLocalPlayer = nullptr;
    f.host.carried = false;
    press(MB::BUTTON_RIGHT, 10, 20);
    EXPECT_EQ(f.host.rightClicks, 1);
    // Mouse up: the custom cursor hears the right button as 3.
    auto release = [&](MB button) {
        cocos2d::EventMouse e(cocos2d::EventMouse::MouseEventType::MOUSE_UP);
        e.setMouseButton(button);
        f.layer->onMouseUp(&e);
    };
    release(MB::BUTTON_RIGHT);
    EXPECT_TRUE(f.host.cursorClicks.empty());
    f.host.customCursor = true;
    release(MB::BUTTON_LEFT);
    release(MB::BUTTON_RIGHT);
    // The list holds a single 3: the left release adds nothing, and the right one before the
    // cursor was switched on was not kept for later.
    EXPECT_EQ(f.host.cursorClicks, std::vector<int32_t>{3});
}

TEST(ZRMapLayer, MouseMovesPlaceTheCarriedIconTheTipAndTheCoordinateTips) {
    Fixture f(Open());
    auto move = [&](float x, float y) {
        cocos2d::EventMouse e(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE);
        e.setCursorPosition(cocos2d::Vec2(x, y), cocos2d::Vec2(x, -y));
        f.layer->onMouseMove(&e);
    };
    f.host.carried = true;
    f.host.iconW = 33;
    f.host.iconH = 20;
    f.host.options[MapOption::FollowTip] = true;
    f.host.tipShown = true;
    f.host.tipW = 100;
    f.host.tipH = 50;
    // (tip left, tip up, pointer) -> tip position
    const struct {
        bool left, up;
        float x, y;
        int32_t tipX, tipY;
    } cases[] = {{false, false, 200, 300, 210, 320}, {true, false, 200, 300, 90, 320},
                 {false, true, 200, 300, 210, 230},  {true, true, 50, 30, 0, 0}};
    for (const auto& c : cases) {
        f.host.tipLeft = c.left;
        f.host.tipUp = c.up;
        move(c.x, c.y);
        EXPECT_EQ(f.host.tipAt, std::make_pair(c.tipX, c.tipY)) << c.left << c.up;
    }
    EXPECT_EQ(f.host.iconAt, std::make_pair(int32_t(34), int32_t(20)));  // round(50 - 16.5), round(30 - 10)
    EXPECT_EQ(g_fMouseX, 50.0f);
    EXPECT_EQ(g_fMouseY, -30.0f);
    EXPECT_EQ(g_fLastMouseX, 50.0f);  // the scripts' position counts y from the top
    EXPECT_EQ(g_fLastMouseY, 30.0f);
    EXPECT_EQ(f.host.miniMapPoints.back(), std::make_pair(50.0f, -30.0f));
    EXPECT_EQ(f.host.pointer.m_fMouseY, -30.0f);
    // Away from the UI the map coordinate tip goes.
    EXPECT_EQ(f.host.coordTipRemovals, 4);
    f.host.uiRange = true;
    f.host.hoverWorldMap = true;
    move(70, 80);
    EXPECT_EQ(f.host.pointer.m_bClickOnUI, 1);
    EXPECT_EQ(f.host.coordTipRemovals, 4);
    ASSERT_EQ(f.host.worldMapTips.size(), 1u);
    // With the map shown but not under the mouse its tip is hidden, and no new one is asked for.
    f.host.hoverWorldMap = false;
    f.host.worldMapShown = true;
    move(70, 80);
    EXPECT_EQ(f.host.worldMapTipHides, 1);
    EXPECT_EQ(f.host.worldMapTips.size(), 1u);
}

// ---------------------------------------------------------------- dropping

// The question the drop asks (bound, stack, whole) is the item service's: see
// ZRItemActions_test (ItemDrop).
TEST(ZRMapLayer, DroppingGoldAndItems) {
    struct Case {
        const char* what;
        int32_t kind;
        bool trading, dead, dropWhenDead;
        std::vector<std::string> log;
    };
    // The place kind selects the path: 42 is gold, 0 and 15 the bag, 2 the hero bag. Trading stops
    // gold and bag but not the hero bag, where death leads to a dialog instead of a message. The
    // entries are compared in order, so an item must be held and asked about before the hand is
    // cleared.
    const Case cases[] = {
        {"gold while trading", 42, true, false, false, {"clear", "message 10 交易中，无法丢弃金币"}},
        {"gold", 42, false, false, false, {"clear", "ask gold"}},
        {"bag while trading", 0, true, false, false, {"restore", "message 10 交易中，无法丢弃物品"}},
        {"bag while dead", 15, false, true, false, {"message 10 死亡状态下，不能丢物品！"}},
        {"bag while dead, allowed", 0, false, true, true, {"hold 0", "ask 0", "clear"}},
        {"bag", 15, false, false, false, {"hold 0", "ask 0", "clear"}},
        {"hero bag while trading", 2, true, false, false, {"hold 1", "ask 1", "clear"}},
        {"hero bag while dead", 2, false, true, false, {"dialog 10 死亡状态下，不能丢物品！"}},
        {"other place", 7, false, false, false, {}},
    };
    for (const Case& c : cases) {
        // A new fixture per case starts with an empty log and no waiting time; otherwise the 100
        // ms between drops would block the cases after the first, since they all use the same
        // clock value.
        Fixture f(Open());
        f.host.carried = true;
        f.host.placeKind = c.kind;
        f.host.trading = c.trading;
        f.player.m_bDead = c.dead ? 1 : 0;
        f.host.options[MapOption::DropWhenDead] = c.dropWhenDead;
        // The call answers true even when the drop is refused or the place is unknown, so the
        // result does not tell whether something was dropped.
        EXPECT_TRUE(f.layer->DropCarriedItem(1000)) << c.what;
        EXPECT_EQ(f.host.log, c.log) << c.what;
    }
}

TEST(ZRMapLayer, DropsAreAHundredMillisecondsApart) {
    Fixture f(Open());
    f.host.carried = true;
    f.host.placeKind = 0;
    f.layer->DropCarriedItem(1000);
    // Two drops within 100 ms: the second does nothing.
    f.host.log.clear();
    // The first drop sets the next allowed time to 1100. A call at 1099 is refused without a
    // message, one at exactly 1100 goes through and moves the limit to 1200.
    f.layer->DropCarriedItem(1099);
    EXPECT_TRUE(f.host.log.empty());
    f.layer->DropCarriedItem(1100);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"hold 0", "ask 0", "clear"}));
    EXPECT_EQ(f.host.nextDrop, 1200u);
    // Nothing carried or no player: nothing happens.
    f.host.log.clear();
    f.host.carried = false;
    // Both calls come well after the limit of 1200, so it is the empty hand and the missing player
    // that stop them and not the waiting time.
    f.layer->DropCarriedItem(2000);
    f.host.carried = true;
    g_pLocalPlayer = nullptr;
    f.layer->DropCarriedItem(3000);
    EXPECT_TRUE(f.host.log.empty());
}

TEST(ZRMapLayer, PickUpUnderThePlayerOnlyWhenEverythingAllows) {
    struct Case {
        const char* what;
        int32_t mouseX;
        bool locked, reconnecting, interval, busy, canSend, item, result;
    };
    // Each refusal changes a single condition from the first row, so a failing case names the
    // check that broke. The mouse must be over the player's own cell, column 20 and row 20.
    const Case cases[] = {
        {"all clear", 20, false, false, true, false, true, true, true},
        {"no item", 20, false, false, true, false, true, false, false},
        {"mouse elsewhere", 21, false, false, true, false, true, true, false},
        {"action lock", 20, true, false, true, false, true, true, false},
        {"reconnecting", 20, false, true, true, false, true, true, false},
        {"too soon", 20, false, false, false, false, true, true, false},
        {"busy", 20, false, false, true, true, true, true, false},
        {"cannot send", 20, false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        Fixture f(Open());
        f.world.mouseX = c.mouseX;
        f.world.mouseY = 20;
        f.host.locked = c.locked;
        f.host.reconnecting = c.reconnecting;
        f.host.intervalPassed = c.interval;
        if (c.busy) f.player.m_nCurAction = 1;
        f.host.canSend = c.canSend;
        f.host.itemUnder = c.item;
        EXPECT_EQ(f.layer->PickUpUnderPlayer(1000), c.result) << c.what;
        // A pick-up is requested once the conditions hold, even if no item turns out to lie there.
        // The "no item" case therefore returns false and still leaves one request in the record.
        EXPECT_EQ(f.host.pickups.size(), c.result || (c.mouseX == 20 && !c.locked && !c.reconnecting &&
                                                      c.interval && !c.busy && c.canSend)
                                             ? 1u
                                             : 0u)
            << c.what;
    }
}

TEST(ZRMapLayer, EnterSetsExtentsAndExitRemovesListenersAndNumbers) {
    Fixture f(Open());
    ASSERT_NE(f.layer->m_pTouchListener, nullptr);
    ASSERT_NE(f.layer->m_pMouseListener, nullptr);
    EXPECT_TRUE(f.layer->m_pTouchListener->isRegistered());
    f.layer->GetShowDamageLayer()->addChild(cocos2d::Node::create());
    // Leaving must drop the listeners, because they would otherwise go on calling a layer that is
    // no longer shown. Damage numbers go here as well, since the frame pass does not remove them.
    f.layer->onExit();
    EXPECT_EQ(f.layer->m_pTouchListener, nullptr);
    EXPECT_EQ(f.layer->GetShowDamageLayer()->getChildrenCount(), 0);
    EXPECT_EQ(f.layer->m_pDebugLabel, nullptr);
    // Entering again keeps one set of sublayers.
    const ssize_t children = f.layer->getChildrenCount();
    f.layer->onEnterTransitionDidFinish();
    // Whether a debug label is made on entering depends on the environment, so both outcomes are
    // accepted. Anything beyond it would mean that the sublayers were created twice.
    EXPECT_EQ(f.layer->getChildrenCount(), children + (f.layer->m_pDebugLabel ? 1 : 0));
}

}  // namespace ZRMapLayer_test
