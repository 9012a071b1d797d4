// Tile maps from TMX text: tiles in their cells on screen, layer data in its
// encodings, refused files, tile ids and flags, and TGA colour maps.
#include "engine/CCTMXTiledMap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTMXXMLParser.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // tiles.png: 4 x 2, tile 1 red, tile 2 green (2 x 2 each).
        std::vector<uint8_t> px(4 * 2 * 4, 255);
        for (int i = 0; i < 8; ++i) {
            const bool left = (i % 4) < 2;
            px[static_cast<size_t>(i) * 4 + 0] = left ? 255 : 0;
            px[static_cast<size_t>(i) * 4 + 1] = left ? 0 : 255;
            px[static_cast<size_t>(i) * 4 + 2] = 0;
        }
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 4, 2));
        ASSERT_TRUE(image->saveToFile(dir.path() + "/tiles.png"));
        image->release();
    }
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A w x h orthogonal map of 2 x 2 tiles with one layer's <data> element.
    static std::string TileMapText(int w, int h, const std::string& data, const std::string& orientation = "orthogonal") {
        return "<map orientation=\"" + orientation + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
               "\" tilewidth=\"2\" tileheight=\"2\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"2\" tileheight=\"2\">"
               "<image source=\"tiles.png\" width=\"4\" height=\"2\"/></tileset><layer name=\"l\" width=\"" +
               std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + data + "</layer></map>";
    }
    static std::string TileMapBase64(const std::string& bytes) { return cocos2d::EncodeBase64Text(bytes); }
    zrtest::TempDir dir{"tilemap"};
};

}  // namespace

TEST_F(TileMapTest, OrthogonalTilesDrawInTheirCells) {
    zrtest::OffscreenGL gl(64, 64);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // Row 0 (top): red, green; row 1: nothing, red.
    TMXTiledMap* map = TMXTiledMap::createWithXML(TileMapText(2, 2, "<data encoding=\"csv\">1,2,0,1</data>"), dir.path());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), Size(4, 4));
    map->setScale(8);
    map->setAnchorPoint(Vec2());
    zrtest::PixelImage img = gl.renderNode(map);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 24), Color4B::RED));     // top left
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 24), Color4B::GREEN));  // top right
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B::BLACK));    // empty cell
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 8), Color4B::RED));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 8), Color4B::BLACK));   // outside the map

    TMXLayer* layer = map->getLayer("l");
    ASSERT_NE(layer, nullptr);
    layer->setTileGID(2, Vec2(0, 1));
    img = gl.renderNode(map);
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B::GREEN));
    // Flags ride in the top bits and are kept; gid -1 keeps all 32 bits.
    uint32_t flags = 0;
    layer->setTileGID(1, Vec2(1, 0), kTMXTileHorizontalFlag);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0), &flags), 1u);
    EXPECT_EQ(flags, static_cast<uint32_t>(kTMXTileHorizontalFlag));
    layer->setTileGID(0xFFFFFFFFu, Vec2(1, 1));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1), &flags), 0x1FFFFFFFu);
    EXPECT_EQ(flags, 0xE0000000u);
    img = gl.renderNode(map);  // an id past the image draws nothing there
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(24, 8), Color4B::BLACK));
    layer->setTileGID(1, Vec2(5, 5));  // outside: nothing
    EXPECT_EQ(layer->getTileGIDAt(Vec2(5, 5)), 0u);

    // Non-orthogonal maps keep their data and draw nothing.
    TMXTiledMap* iso = TMXTiledMap::createWithXML(TileMapText(2, 2, "<data encoding=\"csv\">1,2,2,1</data>", "isometric"), dir.path());
    ASSERT_NE(iso, nullptr);
    EXPECT_EQ(iso->getMapOrientation(), TMXOrientationIso);
    EXPECT_EQ(iso->getLayer("l")->getTileGIDAt(Vec2(1, 0)), 2u);
    iso->setScale(8);
    img = gl.renderNode(iso);
    EXPECT_EQ(img.countOf(Color4B::RED), 0u);
}

TEST_F(TileMapTest, LayerEncodingsAndRefusedFiles) {
    std::string gids;
    for (uint32_t g : {1u, 2u, 2u, 1u})
        for (int k = 0; k < 4; ++k) gids += static_cast<char>((g >> (8 * k)) & 0xFF);
    uLongf packedSize = compressBound(static_cast<uLong>(gids.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(gids.data()),
                        static_cast<uLong>(gids.size()), 9),
              Z_OK);
    packed.resize(packedSize);
    const struct {
        std::string data;
        bool loads;
    } cases[] = {
        {"<data encoding=\"csv\">1,2,\n2,1</data>", true},
        {"<data encoding=\"base64\">" + TileMapBase64(gids) + "</data>", true},
        {"<data encoding=\"base64\" compression=\"zlib\">\n  " + TileMapBase64(packed) + "\n</data>", true},
        {"<data><tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"2\"/><tile gid=\"1\"/></data>", true},
        // Too few or too many ids, bytes that are not base64, a stream that
        // inflates to other than 16 bytes, an unknown compression.
        {"<data encoding=\"csv\">1,2,2</data>", false},
        {"<data encoding=\"csv\">1,2,2,1,1</data>", false},
        {"<data encoding=\"csv\">1,2,x,1</data>", false},
        {"<data encoding=\"base64\">" + TileMapBase64(gids.substr(0, 12)) + "</data>", false},
        {"<data encoding=\"base64\">@@@@</data>", false},
        {"<data encoding=\"base64\" compression=\"zlib\">" + TileMapBase64(packed.substr(0, packed.size() / 2)) + "</data>", false},
        {"<data encoding=\"base64\" compression=\"lzma\">" + TileMapBase64(gids) + "</data>", false},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info = TMXMapInfo::createWithXML(TileMapText(2, 2, c.data), dir.path());
        EXPECT_EQ(info != nullptr, c.loads) << c.data;
        if (info != nullptr) {
            ASSERT_EQ(info->getLayers().size(), 1u);
            EXPECT_EQ(info->getLayers()[0]->_tiles, (std::vector<uint32_t>{1, 2, 2, 1})) << c.data;
        }
    }
    // Sizes beyond the bounds are refused before anything is allocated.
    EXPECT_EQ(TMXMapInfo::createWithXML(TileMapText(100000, 100000, "<data encoding=\"csv\">1</data>"), dir.path()), nullptr);
    EXPECT_EQ(TMXMapInfo::createWithXML(TileMapText(-2, 2, ""), dir.path()), nullptr);
    // Names outside the map's folder: refused ("..", absolute).
    for (const char* name : {"../tiles.png", "/etc/passwd", "a/../../b.png"}) {
        const std::string text = "<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\"><tileset firstgid=\"1\" "
                                 "tilewidth=\"2\" tileheight=\"2\"><image source=\"" +
                                 std::string(name) + "\"/></tileset></map>";
        EXPECT_EQ(TMXMapInfo::createWithXML(text, dir.path()), nullptr) << name;
        const std::string external = "<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\"><tileset firstgid=\"1\" "
                                     "source=\"" + std::string(name) + "\"/></map>";
        EXPECT_EQ(TMXMapInfo::createWithXML(external, dir.path()), nullptr) << name;
    }
    EXPECT_EQ(TMXMapInfo::createWithXML("not xml", dir.path()), nullptr);
    EXPECT_EQ(TMXMapInfo::createWithXML("<notamap/>", dir.path()), nullptr);
}

// A plain tileset name inside the map text that the client's lookup
// dictionary renames to a file outside the folders: the client reads it, a
// script call's map does not (the rule holds on the name resolved).
TEST_F(TileMapTest, AnExternalTilesetRenamedOutsideIsNotReadForAScript) {
    zrtest::TempDir out{"tilemap-out"};
    out.write("secret.tsx", "<tileset name=\"s\" tilewidth=\"2\" tileheight=\"2\"><tile id=\"0\"><properties>"
                            "<property name=\"secret\" value=\"outside-value\"/></properties></tile></tileset>");
    const std::string map = "<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\">"
                            "<tileset firstgid=\"1\" source=\"ext.tsx\"/></map>";
    FileUtils* files = FileUtils::getInstance();
    files->setFilenameLookupDictionary({{"ext.tsx", Value(out.file("secret.tsx"))}});
    TMXMapInfo* clients = TMXMapInfo::createWithXML(map, "");
    ASSERT_NE(clients, nullptr);
    ASSERT_EQ(clients->getTileProperties().count(1), 1u);
    EXPECT_EQ(clients->getTileProperties().at(1).asValueMap().at("secret").asString(), "outside-value");
    {
        FileUtils::ScriptConfinement script(true);
        EXPECT_EQ(TMXMapInfo::createWithXML(map, ""), nullptr);
    }
    files->setFilenameLookupDictionary({});
}

TEST_F(TileMapTest, TgaColourMaps) {
    // 2 x 1, 32 bits, bottom row first (one row): red channel 3 and 0.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 32;
    tga += std::string{'\0', '\0', '\3', '\xff', '\0', '\0', '\0', '\xff'};
    int w = 0, h = 0;
    std::vector<Color3B> cells;
    ASSERT_TRUE(ReadTgaColourMap(tga, &w, &h, &cells));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(cells[0].r, 3);
    // Short pixel data, compressed or palette images, sizes beyond the bound.
    EXPECT_FALSE(ReadTgaColourMap(tga.substr(0, tga.size() - 1), &w, &h, &cells));
    std::string rle = tga;
    rle[2] = 10;
    EXPECT_FALSE(ReadTgaColourMap(rle, &w, &h, &cells));
    std::string huge = tga;
    huge[12] = '\xff';
    huge[13] = '\xff';
    EXPECT_FALSE(ReadTgaColourMap(huge, &w, &h, &cells));
    EXPECT_FALSE(ReadTgaColourMap("", &w, &h, &cells));
}
