// The module "ccexp" on a TMX map written by the test: its own types beside
// the "cc" ones, field accessors, the setTileGID overloads, getTileGIDAt's
// two results, and the short names after the whole start-up.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bindings/BindingTestSupport.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "script/ScriptTestSupport.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;

// Fixture that writes its whole input before each test: a two-tile picture and a small CSV map
// that refers to it by file name. SetUp first runs the base fixture's set-up, then draws and saves
// tiles.png, writes map.tmx beside it and adds the folder to the search paths. The saved path list
// links SetUp to TearDown, because FileUtils is a singleton and outlives the test.
class CcexpBindingsTest : public zrtest::BindingModulesTest {
protected:
    void SetUp() override {
        BindingModulesTest::SetUp();
        // tiles.png: two 2 x 2 tiles, red and green.
        std::vector<uint8_t> px(4 * 2 * 4, 255);
        // The index runs over 4 x 2 pixels row by row, so i % 4 is the column: i = 5 is column 1
        // and red, i = 6 is column 2 and green. Alpha is left at the 255 the vector was filled
        // with.
        for (int i = 0; i < 8; ++i) {
            px[static_cast<size_t>(i) * 4 + 0] = (i % 4) < 2 ? 255 : 0;
            px[static_cast<size_t>(i) * 4 + 1] = (i % 4) < 2 ? 0 : 255;
            px[static_cast<size_t>(i) * 4 + 2] = 0;
        }
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 4, 2));
        ASSERT_TRUE(image->saveToFile(dir.path() + "/tiles.png"));
        image->release();
        // 3 x 2 tiles; the third tile of the first row is flipped horizontally.
        std::ofstream(dir.path() + "/map.tmx")
            << "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"2\" tileheight=\"2\">"
               "<properties><property name=\"kind\" value=\"test\"/></properties>"
               "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\">"
               "<image source=\"tiles.png\" width=\"4\" height=\"2\"/></tileset>"
               "<layer name=\"ground\" width=\"3\" height=\"2\"><data encoding=\"csv\">1,2,2147483649,2,1,0</data></layer>"
               "</map>";
        // Scripts read maps only under the resource folders.
        savedSearchPaths = FileUtils::getInstance()->getOriginalSearchPaths();
        FileUtils::getInstance()->addSearchPath(dir.path() + "/");
    }
    void TearDown() override {
        // The list saved before addSearchPath goes back as a whole, which drops the temporary
        // folder from the shared FileUtils.
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        BindingModulesTest::TearDown();
    }
    zrtest::TempDir dir{"ccexp"};
    std::vector<std::string> savedSearchPaths;
};

// One script does all the work and leaves its results in Lua globals, which the checks then read
// by name. Order inside the script matters: cell (1, 0) is read as 2 before setTileGID writes 1
// there. The later failure checks reuse the global l, so they need this script to have run.
TEST_F(CcexpBindingsTest, MapAndLayerThroughTheModule) {
    run("m = ccexp.TMXTiledMap:create('" + dir.path() + "/map.tmx') kind = tolua.type(m) "
        "l = m:getLayer('ground') lkind = tolua.type(l) none = tostring(m:getLayer('sky')) "
        "size = m:getMapSize().width .. 'x' .. m:getMapSize().height prop = m:getProperty('kind') "
        "gid, flags = l:getTileGIDAt({x = 1, y = 0}) "
        "fgid, fflags = l:getTileGIDAt({x = 2, y = 0}, 0) "
        "count = select('#', l:getTileGIDAt('x')) count2 = select('#', l:getTileGIDAt({x = 1, y = 0}, {})) "
        "l:setTileGID(1, {x = 1, y = 0}) g2 = l:getTileGIDAt({x = 1, y = 0}) "
        "l:setTileGID(2, {x = 0, y = 1}, 0x40000000) g3, f3 = l:getTileGIDAt({x = 0, y = 1}, 0) "
        "l:setLayerSize({width = 7, height = 8}) ls = l:getLayerSize().width .. 'x' .. l:getLayerSize().height "
        "l:setLayerOrientation(2) lo = l:getLayerOrientation() m:setMapOrientation(1) mo = m:getMapOrientation() "
        "l:setMapTileSize({width = 5, height = 6}) mts = l:getMapTileSize().height name = l:getLayerName() "
        "made = tostring(ccexp.TMXTiledMap.new) xml = tolua.type(ccexp.TMXTiledMap:createWithXML('<map/>', ''))");
    EXPECT_EQ(text("kind"), "ccexp.TMXTiledMap");
    EXPECT_EQ(text("lkind"), "ccexp.TMXLayer");
    EXPECT_EQ(text("none"), "nil");
    EXPECT_EQ(text("size"), "3x2");
    EXPECT_EQ(text("prop"), "test");
    EXPECT_EQ(number("gid"), 2);
    EXPECT_EQ(number("flags"), 0);
    EXPECT_EQ(number("fgid"), 1);
    // The stored cell is 2147483649, which is 0x80000001: tile id 1 plus the top bit. The flags
    // reach Lua as a signed 32-bit number, so 0x80000000 reads as -2147483648.
    EXPECT_EQ(number("fflags"), -2147483648.0);
    // select('#') counts results, so 0 means that nothing came back, which a plain assignment
    // could not tell from a returned nil.
    EXPECT_EQ(number("count"), 0);
    EXPECT_EQ(number("count2"), 0);
    EXPECT_EQ(number("g2"), 1);
    EXPECT_EQ(number("g3"), 2);
    EXPECT_EQ(number("f3"), 0x40000000);
    EXPECT_EQ(text("ls"), "7x8");
    EXPECT_EQ(number("lo"), 2);
    EXPECT_EQ(number("mo"), 1);
    EXPECT_EQ(number("mts"), 6);
    EXPECT_EQ(text("name"), "ground");
    EXPECT_EQ(text("made"), "nil");
    EXPECT_EQ(text("xml"), "ccexp.TMXTiledMap");
    EXPECT_EQ(failure("l:getTileGIDAt()"), "ccexp.TMXLayer:getTileGIDAt has wrong number of arguments: 0, was expecting 1 \n");
    EXPECT_EQ(failure("l:setTileGID(5)"), "ccexp.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n");
    // A ccexp layer is no cc.TMXLayer.
    EXPECT_EQ(failure("cc.TMXLayer.getLayerName(l)"),
              "invalid arguments in function 'lua_cocos2dx_TMXLayer_getLayerName'");
    // Both "cc" and "ccexp" have a TMXLayer; the short name must lead to the ccexp type.
    EXPECT_STREQ(LuaTypeByShortName("TMXLayer"), "ccexp.TMXLayer");
    EXPECT_STREQ(LuaTypeByShortName("TMXTiledMap"), "ccexp.TMXTiledMap");
}

}  // namespace
