// Script cases for the drawing classes' wrappers (layers, draw and clipping
// nodes): each row is a chunk and the text its "return" gives (or
// "error: ..."). The rows expect the fixture's `n` (a node).
#pragma once

#include <zlib.h>

#include <string>

#include "bindings/NodeBindingCases.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTMXXMLParser.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteFrameCache.h"
#include "engine/CCTexture2D.h"
#include "testing/BitmapFontWriter.h"

namespace drawcases {

using nodecases::NodeBindingCase;

// Supplies what script tests of the drawing classes need: small pictures, sheets, fonts and tile
// maps, and a table of Lua chunks with the text each must return. DrawCaseObjects writes the files
// and sets the globals (tex, spr, wp and others) that chunks in kDrawBindingCases use, so it must
// be built before the rows run and stay alive until they are done. The string helpers above it put
// together the map data. DrawSweepReceiver is separate from the table: it gives a Lua expression
// for an object of a named class.
inline std::string DrawCasesBase64(const std::string& bytes) { return cocos2d::EncodeBase64Text(bytes); }

// Global ids as the little-endian bytes a TMX layer holds.
inline std::string DrawCasesGids(std::initializer_list<uint32_t> gids) {
    // A std::string serves as a byte buffer here, because gids contain zero bytes: gid 1 becomes
    // 01 00 00 00. The length is four times the number of gids, and an empty list gives an empty
    // string.
    std::string out;
    // The inner loop takes the low byte first, whatever the byte order of the machine. Gid 258,
    // which is 0x102, gives 02 01 00 00: shift 0 yields 2, shift 8 yields 1, and shifts 16 and 24
    // yield 0.
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) out += static_cast<char>((g >> (8 * k)) & 0xFF);
    return out;
}

// Packs bytes as one zlib stream, for map layers marked compression="zlib". It allocates the
// largest size the result can need, compresses into that buffer and then cuts it to the real
// length. The result is binary, so callers pass it through DrawCasesBase64 before they put it in
// XML.
inline std::string DrawCasesZlib(const std::string& bytes) {
    // compressBound gives an upper limit for the compressed size. It can be larger than the input,
    // which matters here, as a few gids may not shrink at all.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    // The string gets its full size now because compress2 writes through a raw pointer and can't
    // make it grow.
    std::string out(size, '\0');
    // size works both ways: it goes in as the room available in out and comes back as the number
    // of bytes written. That is why it is passed by address and read again below. The 9 asks for
    // the strongest compression.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    // Cuts off the unused rest of the buffer. Without this the zero bytes after the stream would
    // be encoded into the layer data as well.
    out.resize(size);
    return out;
}

// A 3 x 2 orthogonal map of 2 x 2 tiles over sheet.png (gid 1 red, 2 green),
// with the given layer element(s) and tileset element.
inline std::string DrawCasesMap(const std::string& layers, const std::string& tileset) {
    // The parts go in the order tileset, layers, object group, and only the first two vary. The
    // rows depend on the fixed parts: the map property mood is "calm", the group "things" has the
    // offset (1, 2), and it holds "door", which has no size, and "chest", which is 2 wide. The
    // object group row spells this out as "2door212...": two objects, the first name, the chest's
    // width, then the offset. An empty layers string gives a map without layers that still has its
    // objects.
    return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"3\" height=\"2\" "
           "tilewidth=\"2\" tileheight=\"2\"><properties><property name=\"mood\" value=\"calm\"/></properties>" +
           tileset + layers +
           "<objectgroup name=\"things\" offsetx=\"1\" offsety=\"2\"><properties><property name=\"kind\" "
           "value=\"spawn\"/></properties><object id=\"1\" name=\"door\" x=\"4\" y=\"6\"/>"
           "<object id=\"2\" name=\"chest\" x=\"8\" y=\"2\" width=\"2\" height=\"2\"/></objectgroup></map>\n";
}

// The picture is 4 x 2 and a tile 2 x 2, so there are two tiles, gids 1 and 2. The tile element's
// id counts from 0 within the tileset, so id 1 is gid 1 + 1 = 2, and the rows read "solid" under
// the key '2'. Gids can carry flip flags in their top bits: 2147483650 is 0x80000002, and the
// getRectForGID row expects the same x for it as for gid 2.
inline const char* const kDrawCasesTileset =
    "<tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"2\" tileheight=\"2\"><image source=\"sheet.png\" "
    "width=\"4\" height=\"2\"/><tile id=\"1\"><properties><property name=\"solid\" value=\"yes\"/></properties>"
    "</tile></tileset>";

// A fresh receiver for the sweep's member rows of the drawing classes (null
// for other classes).
inline const char* DrawSweepReceiver(const std::string& type) {
    // Pairs a type name with a Lua expression that makes an object of it; the expression is only
    // text here, and nothing runs until the caller puts it in a chunk. Classes whose create needs
    // files or other objects use new() instead, so no expression takes an argument.
    // cc.SpriteFrameCache is the exception to "fresh": getInstance() hands out the one shared
    // cache, so what a member call changes there stays for the next.
    static const std::pair<const char*, const char*> kReceivers[] = {
        {"cc.AtlasNode", "cc.AtlasNode:new()"},
        {"cc.ClippingNode", "cc.ClippingNode:create()"},
        {"cc.ClippingRectangleNode", "cc.ClippingRectangleNode:create()"},
        {"cc.DrawNode", "cc.DrawNode:create()"},
        {"cc.Label", "cc.Label:create()"},
        {"cc.LabelAtlas", "cc.LabelAtlas:new()"},
        {"cc.Layer", "cc.Layer:create()"},
        {"cc.LayerColor", "cc.LayerColor:create()"},
        {"cc.LayerGradient", "cc.LayerGradient:create()"},
        {"cc.LayerMultiplex", "cc.LayerMultiplex:new()"},
        {"cc.LayerRadialGradient", "cc.LayerRadialGradient:create()"},
        {"cc.MenuItemAtlasFont", "cc.MenuItemAtlasFont:new()"},
        {"cc.MenuItemFont", "cc.MenuItemFont:new()"},
        {"cc.MenuItemImage", "cc.MenuItemImage:new()"},
        {"cc.MenuItemLabel", "cc.MenuItemLabel:new()"},
        {"cc.MenuItemSprite", "cc.MenuItemSprite:new()"},
        {"cc.MenuItemToggle", "cc.MenuItemToggle:new()"},
        {"cc.MotionStreak", "cc.MotionStreak:new()"},
        {"cc.MotionStreak3D", "cc.MotionStreak3D:new()"},
        {"cc.PolygonInfo", "cc.PolygonInfo:new()"},
        {"cc.ProgressTimer", "cc.ProgressTimer:new()"},
        {"cc.Sprite", "cc.Sprite:new()"},
        {"cc.SpriteBatchNode", "cc.SpriteBatchNode:new()"},
        {"cc.SpriteFrame", "cc.SpriteFrame:new()"},
        {"cc.SpriteFrameCache", "cc.SpriteFrameCache:getInstance()"},
        {"cc.TMXLayer", "cc.TMXLayer:new()"},
        {"cc.TMXLayerInfo", "cc.TMXLayerInfo:new()"},
        {"cc.TMXMapInfo", "cc.TMXMapInfo:new()"},
        {"cc.TMXObjectGroup", "cc.TMXObjectGroup:new()"},
        {"cc.TMXTiledMap", "cc.TMXTiledMap:new()"},
        {"cc.TMXTilesetInfo", "cc.TMXTilesetInfo:new()"},
        {"cc.TileMapAtlas", "cc.TileMapAtlas:new()"},
    };
    // Compares by content, since type is a std::string, and needs the full name with its "cc."
    // prefix. The result points to a string literal, so it stays valid after the call and must not
    // be freed.
    for (const auto& [name, receiver] : kReceivers)
        if (type == name) return receiver;
    // Null tells the caller that this table has no receiver for the class, as with "cc.Node", so
    // the result has to be tested before it is joined into a chunk.
    return nullptr;
}

// Objects the drawing rows need that no bound constructor makes yet: a 2 x 2
// texture `tex` and a sprite `spr` of it (4 x 4 points). Released with the holder.
class DrawCaseObjects {
public:
    // Makes the globals and files that the rows name. The state behind stack needs the bindings
    // registered first, because the objects are pushed under the type names cc.Texture2D and
    // cc.Sprite. Each global takes one push and one lua_setglobal, which pops the value again, so
    // the Lua stack ends as high as it started. Several rows count on a file being absent, such as
    // none.png, none.fnt, none.tmx, none.tga and other.plist, so a new fixture must not use one of
    // those names.
    explicit DrawCaseObjects(cocos2d::LuaStack* stack) {
        // Four RGBA pixels, row by row: red and green, then blue and white, all opaque. 2 x 2
        // pixels of 4 bytes make the 16 that initWithData gets as the length.
        const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        // new leaves the texture with one reference, which belongs to this holder until the
        // destructor releases it. The texture is therefore not in an autorelease pool, and
        // drawDrain() can't take it away.
        texture_ = new cocos2d::Texture2D();
        // The pixel size and the content size are both 2 x 2, so texture rectangles in the rows
        // have the same numbers in points and in pixels: a sprite made from tex alone reports a
        // rectangle 2 wide.
        texture_->initWithData(px, 16, cocos2d::Texture2D::PixelFormat::RGBA8888, 2, 2, cocos2d::Size(2, 2));
        stack->pushObject(texture_, "cc.Texture2D");
        // Takes the pushed texture off the stack and makes it the global tex. Rows compare it with
        // what getTexture() returns, as in s:getTexture() == tex, so the same object must come
        // back as an equal Lua value.
        lua_setglobal(stack->getLuaState(), "tex");
        // createWithTexture returns an autoreleased sprite: its first reference belongs to the
        // current pool, not to the holder.
        sprite_ = cocos2d::Sprite::createWithTexture(texture_);
        // Without this reference the sprite would go when the pool is next emptied, which the rows
        // do themselves through drawDrain(). spr would then name a dead object, and the release in
        // the destructor would touch freed memory.
        sprite_->retain();
        // Makes the sprite's size differ from the 2 x 2 texture, so a test can tell the two apart:
        // the ProgressTimer row that calls initWithSprite(spr) expects a width of 4, not 2.
        sprite_->setContentSize(cocos2d::Size(4, 4));
        stack->pushObject(sprite_, "cc.Sprite");
        // The ProgressTimer rows share this one sprite between several timers, so a row that
        // changed spr itself would affect the rows after it.
        lua_setglobal(stack->getLuaState(), "spr");
        // drawDrain() empties the current autorelease pool: objects only scripts name then go.
        lua_pushcfunction(stack->getLuaState(), [](lua_State*) -> int {
            // Emptying the pool drops one reference per entry; an object with another reference
            // lives on. In one row a batch node is retained and has a sprite as its child, and
            // after drawDrain() it still lists 1 descendant. In another the batch node has only
            // the pool's reference, so it goes, and the retained sprite must then answer nil to
            // getBatchNode().
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            // No results for the script. The function takes its arguments from nowhere either, so
            // rows call it as a plain drawDrain().
            return 0;
        });
        // The lambda captures nothing, which is what lets it turn into the plain function pointer
        // that Lua stores. The rows usually follow drawDrain() with collectgarbage(), so that both
        // the engine's and Lua's side of an object are dealt with before they look at the result.
        lua_setglobal(stack->getLuaState(), "drawDrain");
        // A frame sheet in the writable folder: sheet.png (4 x 2, red left
        // half, green right half) and sheet.plist naming its two frames.
        const std::string dir = cocos2d::FileUtils::getInstance()->getWritablePath();
        // 4 columns x 2 rows x 4 bytes make 32 bytes, all 255 to begin with. The loop rewrites
        // only the first three bytes of each pixel, so alpha keeps its 255 and the picture is
        // opaque.
        std::vector<uint8_t> sheet(4 * 2 * 4, 255);
        // Runs over all 4 x 2 = 8 pixels in one count, row after row, so the column has to be
        // worked out from i.
        for (int i = 0; i < 8; ++i) {
            // i % 4 is the column: i = 5 is column 1 of the second row and counts as left, i = 6
            // is column 2 and counts as right. Both rows therefore split at the same place,
            // between the two 2 x 2 tiles.
            const bool left = (i % 4) < 2;
            // Pixel i starts at byte i * 4. For i = 6 that is byte 24, and bytes 24 to 27 end up
            // as 0, 255, 0, 255, which is opaque green.
            sheet[static_cast<size_t>(i) * 4 + 0] = left ? 255 : 0;
            sheet[static_cast<size_t>(i) * 4 + 1] = left ? 0 : 255;
            // Blue has to be cleared on both sides, because the vector was filled with 255. Left
            // alone, it would turn the red half magenta and the green half cyan.
            sheet[static_cast<size_t>(i) * 4 + 2] = 0;
        }
        // The image is needed only to write the file. It is made with new, so the single reference
        // has to be given back with the release below.
        auto* image = new cocos2d::Image();
        // The length, 32, has to agree with the width 4 and height 2 that follow, at four bytes a
        // pixel.
        image->initWithRawData(sheet.data(), static_cast<ssize_t>(sheet.size()), 4, 2);
        // This one picture serves several groups of rows: the frame sheet, the tilesets of the
        // maps, the selected picture of a MenuItemImage, and the tiles of cc.TileMapAtlas. A
        // TileMapAtlas row also passes it where the cell map belongs and expects nil. Its size and
        // its split into halves are therefore fixed by more than the plist.
        image->saveToFile(dir + "sheet.png");
        // Gives up the only reference, which frees the image; from here on the rows use the file.
        image->release();
        // Goes beside sheet.png, since the plist names its picture by file name only. The rows
        // load it as wp .. 'sheet.plist', and a later global, sheetText, holds the same text for
        // the functions that take the content instead of a path.
        cocos2d::FileUtils::getInstance()->writeStringToFile(kSheet, dir + "sheet.plist");
        // digits.png: four 2 x 2 cells side by side (red, green, blue, white)
        // for the characters '0' to '3', and digits.plist describing it.
        std::vector<uint8_t> digits(8 * 2 * 4, 255);
        // One row per cell, holding red, green and blue. Alpha is missing because the digits
        // buffer starts out as 255 throughout and only three bytes of each pixel are replaced.
        const uint8_t cells[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        // x / 2 picks the cell, so columns 0 and 1 take the first colour and columns 6 and 7 the
        // last. Pixel x = 5, y = 1 is in cell 2 and starts at byte (1 * 8 + 5) * 4 = 52, so bytes
        // 52 to 54 become 0, 0, 255, which is blue.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                for (int k = 0; k < 3; ++k) digits[static_cast<size_t>((y * 8 + x) * 4 + k)] = cells[x / 2][k];
        // Same short-lived use as the sheet's image: one reference from new, given back once the
        // file is written.
        auto* grid = new cocos2d::Image();
        // 8 x 2 pixels of 4 bytes, so the length is 64. The width is the number of cells times the
        // cell width, 4 x 2.
        grid->initWithRawData(digits.data(), static_cast<ssize_t>(digits.size()), 8, 2);
        // The character rows cut this picture into 2 x 2 cells, so their sizes follow from it:
        // '0123' in a cc.LabelAtlas is 4 x 2 = 8 wide and 2 high. A plain sprite or a menu image
        // of the whole file is 8 wide too.
        grid->saveToFile(dir + "digits.png");
        grid->release();
        // Says in a file what other rows pass as the arguments 2, 2, 48: cell width, cell height
        // and first character. 48 is the code of '0', so '3' is cell 51 - 48 = 3, the white one.
        // With this file a cc.Label that shows '32' is expected to be 4 wide, two cells of 2.
        cocos2d::FileUtils::getInstance()->writeStringToFile(
            "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>textureFilename</key><string>digits.png</string>"
            "<key>itemWidth</key><integer>2</integer><key>itemHeight</key><integer>2</integer>"
            "<key>firstChar</key><integer>48</integer></dict></plist>\n",
            dir + "digits.plist");
        // Feeds two refusals. Loaded as a frame sheet it must leave 'x.png' out of the cache, and
        // given to cc.Label's setCharMap it must return false, as it has none of the keys that
        // digits.plist uses.
        cocos2d::FileUtils::getInstance()->writeStringToFile(kEscapingSheet, dir + "escape.plist");
        // Lua copies the text, so the global doesn't depend on dir, which ends with the
        // constructor. The rows write wp .. 'map.tmx' with nothing in between, just as this code
        // joins dir with a name, so the path has to end in a separator.
        lua_pushstring(stack->getLuaState(), dir.c_str());
        // wp is also passed by itself as the resource folder when a row loads a map from text, so
        // that the tileset's "sheet.png" is found there.
        lua_setglobal(stack->getLuaState(), "wp");
        // The same text that went into sheet.plist, for addSpriteFramesWithFileContent and
        // removeSpriteFramesFromFileContent. Those rows pass tex as the texture, so sheet.png
        // plays no part in them.
        lua_pushstring(stack->getLuaState(), kSheet);
        // One row adds and removes the frames with this same string and then expects 'red.png' to
        // be gone; it also tries the text 'not a plist' and must come through without an error.
        lua_setglobal(stack->getLuaState(), "sheetText");
        // Tile maps: CSV, base64, base64 + zlib, an external tileset, and
        // refused ones (short data, an image outside the folder).
        WriteFixture(dir + "map.tmx", DrawCasesMap("<layer name=\"ground\" width=\"3\" height=\"2\"><data encoding=\"csv\">"
                                                      "1,2,0,\n2,1,2147483649</data></layer>",
                                                      kDrawCasesTileset));
        // Six gids for a 3 x 2 layer, top row first: 2 2 1, then 0 1 2, in 24 bytes. The 0 is an
        // empty cell, so the row that asks for the tile at (0, 1) expects nil, while (2, 0), which
        // holds gid 1, gives a sprite.
        const std::string gids = DrawCasesGids({2, 2, 1, 0, 1, 2});
        // Both layers carry the same six gids, one only as base64 and the other compressed first,
        // so the two ways of decoding must lead to the same tiles. The row asks "plain" for (0, 0)
        // and "packed" for (2, 0), and also for (9, 9), which is outside the layer and must give
        // nil. The map counts as having 2 layers.
        WriteFixture(dir + "zmap.tmx",
                        DrawCasesMap("<layer name=\"plain\" width=\"3\" height=\"2\"><data encoding=\"base64\">" +
                                         DrawCasesBase64(gids) + "</data></layer><layer name=\"packed\" width=\"3\" "
                                         "height=\"2\"><data encoding=\"base64\" compression=\"zlib\">" +
                                         DrawCasesBase64(DrawCasesZlib(gids)) + "</data></layer>",
                                     kDrawCasesTileset));
        // The tileset element on its own behind an XML header, which is how a map refers to it
        // from outside. It is the same text that the other maps contain inline, so the picture is
        // again sheet.png in the same folder.
        WriteFixture(dir + "ext.tsx", std::string("<?xml version=\"1.0\"?>\n") + kDrawCasesTileset);
        // Here the tileset element has only a first gid and a source, and tile size and picture
        // have to come from ext.tsx. After loading, a row checks that getExternalTilesetFileName()
        // ends in 'ext.tsx', and another that cc.TMXTiledMap can be made from this map. Each of
        // the six cells uses gid 1.
        WriteFixture(dir + "extmap.tmx", DrawCasesMap("<layer name=\"l\" width=\"3\" height=\"2\"><data encoding=\"csv\">"
                                                         "1,1,1,1,1,1</data></layer>",
                                                         "<tileset firstgid=\"1\" source=\"ext.tsx\"/>"));
        // Two gids are 8 bytes, while a 3 x 2 layer needs 6 x 4 = 24. The base64 and the zlib
        // stream are both complete, so the length is the only thing wrong. The rows expect
        // parseXMLFile to return false for it and cc.TMXTiledMap:create to return nil.
        WriteFixture(dir + "short.tmx", DrawCasesMap("<layer name=\"l\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
                                                        "compression=\"zlib\">" +
                                                            DrawCasesBase64(DrawCasesZlib(DrawCasesGids({1, 1}))) + "</data></layer>",
                                                        kDrawCasesTileset));
        // Has no layers, so the image path, which leads to the parent folder, is what makes the
        // rows expect nil. The inline tileset is written out here because kDrawCasesTileset names
        // the picture in the map's own folder.
        WriteFixture(dir + "outside.tmx", DrawCasesMap("", "<tileset firstgid=\"1\" name=\"x\" tilewidth=\"2\" "
                                                              "tileheight=\"2\"><image source=\"../sheet.png\"/></tileset>"));
        // The temporary string lives until the end of this statement and Lua copies it, so c_str()
        // is still valid when it is read.
        lua_pushstring(stack->getLuaState(), DrawCasesMap("", kDrawCasesTileset).c_str());
        // For initWithXML and createWithXML, which take the text and a folder. The map has a
        // tileset and objects but no layer, and loading it is still expected to succeed.
        lua_setglobal(stack->getLuaState(), "mapText");
        // cells.tga: 2 x 2, 24 bits, top row first: (1, 2) over (0, 1) in red.
        std::string tga(18, '\0');
        // Bytes 0 to 17 are a TGA header, and fields not set here stay zero. The 2 in byte 2
        // stands for plain, uncompressed colour pixels.
        tga[2] = 2;
        // The low byte of the width; the high byte after it stays zero, which is enough for a
        // width of 2. The height follows in the same way at byte 14.
        tga[12] = 2;
        tga[14] = 2;
        // 24 bits are three bytes a pixel, without alpha, so the loop below adds three bytes for
        // each cell.
        tga[16] = 24;
        // This bit says that the first row in the file is the top one. Without it a TGA starts at
        // the bottom, and the values (1, 2) would land in the other row.
        tga[17] = 0x20;
        // TGA stores blue, green, red, so the cell value goes last. The braces build a string of
        // exactly three characters; a quoted literal would end at its first zero byte. Four cells
        // add 12 bytes to the 18 of the header, 30 in all.
        for (int r : {1, 2, 0, 1}) tga += std::string{'\0', '\0', static_cast<char>(r)};
        // The row reads cell (1, 0) and expects 2, the second value of the top row. It then sets
        // that cell to 0 and expects 2 quads to draw, which matches the two nonzero cells that are
        // left, the two ones. A position outside the 2 x 2 map, such as (5, 0), is expected to
        // read as 0.
        WriteFixture(dir + "cells.tga", tga);
        // font.fnt: glyphs 'A' and 'B' (8 x 10, advance 9) on one page.
        zrtest::FntDescription fnt;
        // The row for the text 'AB' expects a width of at least 17: one advance of 9 for 'A' plus
        // the 8 of 'B' itself. If the glyph sizes or advances change here, that number changes
        // with them.
        fnt.glyphs = {{U'A', 0, 0, 8, 10, 0, 0, 9, 0}, {U'B', 10, 0, 8, 10, 0, 0, 9, 0}};
        // The name matters to the rows, which load wp .. 'font.fnt' and check that the last eight
        // characters of the label's font path are 'font.fnt'.
        zrtest::WriteBitmapFont(dir, "font.fnt", fnt, cocos2d::Color4B(255, 255, 255, 255));
        // A TrueType face of the system (the default face) for the label rows.
        lua_pushstring(stack->getLuaState(), cocos2d::Label::findSystemFontFile("").c_str());
        // The rows with ttfFile expect initWithTTF and setTTFConfig to succeed, so the machine
        // running them needs a face that findSystemFontFile can find. They check sizes they set
        // themselves, such as 16, 18 and 9, and the path, but no measured widths, so it doesn't
        // matter which face it is.
        lua_setglobal(stack->getLuaState(), "ttfFile");
    }
    // Takes the path first and the text second, the reverse of writeStringToFile, so that the file
    // name leads at each call. It is static because it uses nothing of the holder. The text may
    // contain zero bytes, as cells.tga does, so it has to stay a std::string and not become a C
    // string.
    static void WriteFixture(const std::string& path, const std::string& text) {
        cocos2d::FileUtils::getInstance()->writeStringToFile(text, path);
    }
    // Undoes what the holder shares with the rest of the program, the frame cache and its two
    // references. The fixture files and the Lua globals stay, so rows that use tex or spr have to
    // be finished by now.
    ~DrawCaseObjects() {
        // The cache is one object for the whole program, and the rows leave frames in it, some of
        // them on tex. Emptying it here lets those frames go and keeps names like 'red.png' from
        // turning up in later tests.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        // Matches the retain in the constructor. If something else still holds the sprite, it
        // lives on until that lets go as well.
        sprite_->release();
        // Matches the new in the constructor. Sprites and frames that use the texture have
        // references of their own, so it goes only when the last of them does.
        texture_->release();
    }
    // A copy would hold the same two pointers without adding references, and the two destructors
    // would then release each object twice.
    DrawCaseObjects(const DrawCaseObjects&) = delete;
    DrawCaseObjects& operator=(const DrawCaseObjects&) = delete;

private:
    // Both frames are 2 x 2 pieces of sheet.png, red from x = 0 and green from x = 2. The green
    // one differs in each other value so that a row can check that they are read: rotated, offset
    // (1, 0), source size 3 x 2. The first cache row expects these as "22true13": the red width 2,
    // the green x 2, rotated, offset 1 and original width 3.
    static constexpr const char* kSheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>"
        "<key>red.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>"
        "<key>green.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key><string>{1,0}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{3,2}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
    // Names an image outside the sheet's folder: refused.
    static constexpr const char* kEscapingSheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict><key>x.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>../sheet.png</string></dict></dict></plist>\n";
    // One reference is held here from the new in the constructor until the release in the
    // destructor.
    cocos2d::Texture2D* texture_ = nullptr;
    // The retain in the constructor is the holder's own reference; the one from createWithTexture
    // belongs to the pool.
    cocos2d::Sprite* sprite_ = nullptr;
};

// A row joins its results without separators, so read the expected text along the return
// expression: "1500110true" is type 1, percentage 50, midpoint 0 and 1, rate 1 and 0, then true;
// the y of 2 came back as 1. Error rows compare the whole message, with the "case:1:" of the chunk
// and any space or newline at the end, and a bad type often gives the count text, as in "1, was
// expecting 1". Rows share the frame cache and the globals, so most cache rows call
// removeSpriteFrames() first.
inline const NodeBindingCase kDrawBindingCases[] = {
    // ---- cc.Layer
    {"return tolua.type(cc.Layer:new()) .. tolua.type(cc.Layer:create())", "cc.Layercc.Layer"},
    {"return cc.Layer:new(1)", "error: case:1: cc.Layer:Layer has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- cc.LayerColor: the three create forms, initWithColor, sizes
    {"local l = cc.LayerColor:create({r = 1, g = 2, b = 3, a = 4}, 10, 20) local s = l:getContentSize() "
     "local c = l:getColor() return tolua.type(l) .. s.width .. s.height .. c.r .. c.g .. c.b .. l:getOpacity()",
     "cc.LayerColor10201234"},
    {"local l = cc.LayerColor:create({r = 9, g = 8, b = 7}) return l:getColor().g .. l:getOpacity()", "8255"},
    {"local l = cc.LayerColor:create() return l:getOpacity() .. tostring(l:isIgnoreAnchorPointForPosition()) .. "
     "l:getAnchorPoint().x .. tostring(cc.Layer:create():isIgnoreAnchorPointForPosition())",
     "0false0true"},
    {"return cc.LayerColor:create({r = 1, g = 2, b = 3}, 5)",
     "error: case:1: cc.LayerColor:create has wrong number of arguments: 2, was expecting 1"},
    {"return cc.LayerColor:create(5)", "error: case:1: cc.LayerColor:create has wrong number of arguments: 1, was expecting 1"},
    {"return cc.LayerColor:new(1)",
     "error: case:1: cc.LayerColor:LayerColor has wrong number of arguments: 1, was expecting 0 \n"},
    {"local l = cc.LayerColor:new() local ok = l:initWithColor({r = 5, g = 6, b = 7, a = 8}, 3, 4) "
     "local s = l:getContentSize() return tostring(ok) .. s.width .. s.height .. l:getColor().r .. l:getOpacity()",
     "true3458"},
    {"local l = cc.LayerColor:new() return tostring(l:initWithColor({r = 5, g = 6, b = 7})) .. l:getOpacity()", "true255"},
    {"return cc.LayerColor:new():initWithColor({r = 1}, 2)",
     "error: case:1: cc.LayerColor:initWithColor has wrong number of arguments: 2, was expecting 3 \n"},
    {"return cc.LayerColor:new():initWithColor('x')",
     "error: case:1: cc.LayerColor:initWithColor has wrong number of arguments: 1, was expecting 3 \n"},
    {"local l = cc.LayerColor:create({r = 1, g = 1, b = 1}, 1, 1) l:changeWidth(30) l:changeHeight(40) "
     "local a = l:getContentSize() l:changeWidthAndHeight(5, 6) local b = l:getContentSize() "
     "return a.width .. a.height .. b.width .. b.height",
     "304056"},
    {"local l = cc.LayerColor:create() l:setBlendFunc({src = 1, dst = 771}) local b = l:getBlendFunc() return b.src .. b.dst",
     "1771"},
    // ---- cc.LayerGradient
    {"local l = cc.LayerGradient:create() local v = l:getVector() "
     "return tolua.type(l) .. v.x .. v.y .. tostring(l:isCompressedInterpolation()) .. l:getStartOpacity()",
     "cc.LayerGradient0-1true255"},
    {"local l = cc.LayerGradient:create({r = 10, g = 20, b = 30, a = 40}, {r = 50, g = 60, b = 70, a = 80}) "
     "local s, e = l:getStartColor(), l:getEndColor() "
     "return s.r .. s.g .. s.b .. ',' .. e.r .. e.g .. e.b .. ',' .. l:getStartOpacity() .. ',' .. l:getEndOpacity()",
     "102030,506070,40,80"},
    {"local l = cc.LayerGradient:create({r = 1, g = 2, b = 3}, {r = 4, g = 5, b = 6}, {x = 1, y = 0}) local v = l:getVector() "
     "return v.x .. v.y",
     "10"},
    {"return cc.LayerGradient:create({r = 1}, {r = 2}, 5)",
     "error: case:1: cc.LayerGradient:create has wrong number of arguments: 3, was expecting 3"},
    {"return cc.LayerGradient:create({r = 1})",
     "error: case:1: cc.LayerGradient:create has wrong number of arguments: 1, was expecting 3"},
    {"return cc.LayerGradient:new(2)",
     "error: case:1: cc.LayerGradient:LayerGradient has wrong number of arguments: 1, was expecting 0 \n"},
    {"local l = cc.LayerGradient:new() local a = l:initWithColor({r = 1, g = 2, b = 3}, {r = 4, g = 5, b = 6}) "
     "local b = l:initWithColor({r = 1}, {r = 2}, {x = 0, y = 1}) return tostring(a) .. tostring(b) .. l:getVector().y",
     "truetrue1"},
    {"return cc.LayerGradient:new():initWithColor({r = 1})",
     "error: case:1: cc.LayerGradient:initWithColor has wrong number of arguments: 1, was expecting 2 \n"},
    // The opacity keeps the low eight bits: 300 arrives as 44.
    {"local l = cc.LayerGradient:create() l:setStartOpacity(300) l:setEndOpacity(7) "
     "l:setStartColor({r = 1, g = 2, b = 3}) l:setEndColor({r = 4, g = 5, b = 6}) l:setVector({x = 2, y = 3}) "
     "l:setCompressedInterpolation(false) return l:getStartOpacity() .. l:getEndOpacity() .. l:getStartColor().b .. "
     "l:getEndColor().r .. l:getVector().y .. tostring(l:isCompressedInterpolation())",
     "447343false"},
    // ---- cc.LayerRadialGradient
    {"local l = cc.LayerRadialGradient:create() return tolua.type(l) .. l:getRadius() .. l:getExpand()",
     "cc.LayerRadialGradient00"},
    {"local l = cc.LayerRadialGradient:create({r = 1, g = 2, b = 3, a = 4}, {r = 5, g = 6, b = 7, a = 8}, 9, {x = 10, y = 11}, "
     "0.5) local s, e, c = l:getStartColor(), l:getEndColor(), l:getCenter() "
     "return s.r .. s.a .. e.g .. e.a .. l:getRadius() .. c.x .. c.y .. l:getExpand() .. l:getStartColor3B().b .. "
     "l:getEndColor3B().b .. l:getStartOpacity() .. l:getEndOpacity()",
     "1468910110.53748"},
    {"return cc.LayerRadialGradient:create({r = 1}, {r = 2}, 3, {x = 0, y = 0}, 'x')",
     "error: case:1: cc.LayerRadialGradient:create has wrong number of arguments: 5, was expecting 5"},
    {"return cc.LayerRadialGradient:create(1)",
     "error: case:1: cc.LayerRadialGradient:create has wrong number of arguments: 1, was expecting 5"},
    {"return cc.LayerRadialGradient:new(1)",
     "error: case:1: cc.LayerRadialGradient:LayerRadialGradient has wrong number of arguments: 1, was expecting 0 \n"},
    {"local l = cc.LayerRadialGradient:new() return tostring(l:initWithColor({r = 1}, {r = 2}, 3, {x = 4, y = 5}, 0.25)) .. "
     "l:getCenter().y .. l:getExpand()",
     "true50.25"},
    // A colour without "a" keeps alpha 255 here (a Color4B); a string is the count text.
    {"local l = cc.LayerRadialGradient:create() l:setStartColor({r = 10, g = 20, b = 30}) l:setEndColor({r = 1, g = 2, b = 3, a = 4}) "
     "local s, e = l:getStartColor(), l:getEndColor() return s.r .. s.g .. s.b .. s.a .. ',' .. e.a",
     "102030255,4"},
    {"return cc.LayerRadialGradient:create():setStartColor('red')",
     "error: case:1: cc.LayerRadialGradient:setStartColor has wrong number of arguments: 1, was expecting 1 \n"},
    {"return cc.LayerRadialGradient:create():setEndColor(true)",
     "error: case:1: cc.LayerRadialGradient:setEndColor has wrong number of arguments: 1, was expecting 1 \n"},
    {"local l = cc.LayerRadialGradient:create() l:setStartOpacity(300) l:setEndOpacity(256 + 9) l:setCenter({x = 3, y = 4}) "
     "l:setRadius(12) l:setExpand(0.75) l:setBlendFunc({src = 770, dst = 1}) local b = l:getBlendFunc() "
     "return l:getStartOpacity() .. ',' .. l:getEndOpacity() .. ',' .. l:getCenter().x .. l:getRadius() .. l:getExpand() .. "
     "b.src .. b.dst",
     "44,9,3120.757701"},
    // ---- cc.LayerMultiplex
    {"local m = cc.LayerMultiplex:new() local a, b = cc.Layer:create(), cc.Layer:create() "
     "local ok = m:initWithArray({a, 'x', 5, b}) return tostring(ok) .. m:getChildrenCount() .. tostring(m:getChildren()[1] == a)",
     "true1true"},
    {"local m = cc.LayerMultiplex:new() return tostring(m:initWithArray({})) .. m:getChildrenCount()", "true0"},
    {"return cc.LayerMultiplex:new():initWithArray(5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_LayerMultiplex_initWithArray'"},
    {"local m = cc.LayerMultiplex:new() local a, b = cc.Layer:create(), cc.Layer:create() m:addLayer(a) m:addLayer(b) "
     "m:switchTo(1) local one = m:getChildren()[1] == b m:switchTo(0, false) local two = m:getChildren()[1] == a "
     "m:switchTo(7) m:switchTo(-1) return tostring(one) .. tostring(two) .. m:getChildrenCount() .. tostring(m:getChildren()[1] == a)",
     "truetrue1true"},
    {"local m = cc.LayerMultiplex:new() m:addLayer(nil) return m:getChildrenCount()", "0"},
    {"return cc.LayerMultiplex:new():switchTo()",
     "error: case:1: cc.LayerMultiplex:switchTo has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.LayerMultiplex:new():switchTo('a', 'b')",
     "error: case:1: cc.LayerMultiplex:switchTo has wrong number of arguments: 2, was expecting 1 \n"},
    {"local m = cc.LayerMultiplex:new() local a, b = cc.Layer:create(), cc.Layer:create() m:initWithArray({a, b}) "
     "m:switchToAndReleaseMe(1) m:switchTo(0) local ok = m:getChildren()[1] == b m:switchToAndReleaseMe(9) "
     "return tostring(ok) .. m:getChildrenCount()",
     "true1"},
    // ---- cc.DrawNode
    {"local d = cc.DrawNode:create() local e = cc.DrawNode:new() local f = cc.DrawNode:create(5) "
     "return tolua.type(d) .. d:getLineWidth() .. e:getLineWidth() .. f:getLineWidth() .. cc.DrawNode:new(3):getLineWidth()",
     "cc.DrawNode2253"},
    {"return cc.DrawNode:create('wide')", "error: case:1: invalid arguments in function 'lua_cocos2dx_DrawNode_create'"},
    {"return cc.DrawNode:new('wide')", "error: case:1: invalid arguments in function 'lua_cocos2dx_DrawNode_constructor'"},
    {"return cc.DrawNode:create(1, 2)", "error: case:1: cc.DrawNode:create has wrong number of arguments: 2, was expecting 0\n "},
    {"return cc.DrawNode:new(1, 2)", "error: case:1: cc.DrawNode:DrawNode has wrong number of arguments: 2, was expecting 0 \n"},
    {"local d = cc.DrawNode:create() local w = {r = 1, g = 1, b = 1, a = 1} "
     "d:drawRect({x = 0, y = 0}, {x = 10, y = 10}, w) "
     "return d:drawRect({x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}, {x = 0, y = 10}, w) == d",
     "true"},
    {"return cc.DrawNode:create():drawRect({x = 0, y = 0}, {x = 1, y = 1}, {x = 1, y = 0}, {r = 1})",
     "error: case:1: cc.DrawNode:drawRect has wrong number of arguments: 4, was expecting 3 \n"},
    {"return cc.DrawNode:create():drawRect({x = 0, y = 0}, {x = 1, y = 1}, 'red')",
     "error: case:1: cc.DrawNode:drawRect has wrong number of arguments: 3, was expecting 3 \n"},
    {"local d = cc.DrawNode:create() local c = {r = 1, g = 0, b = 0, a = 1} "
     "d:drawCircle({x = 5, y = 5}, 4, 0, 12, true, c) d:drawCircle({x = 5, y = 5}, 4, 0, 12, false, 2, 1, c) "
     "d:drawSolidCircle({x = 5, y = 5}, 4, 0, 12, c) d:drawSolidCircle({x = 5, y = 5}, 4, 0, 12, 1, 2, c) return 1",
     "1"},
    {"return cc.DrawNode:create():drawCircle({x = 0, y = 0}, 1, 0, 8, true, 1, {r = 1})",
     "error: case:1: cc.DrawNode:drawCircle has wrong number of arguments: 7, was expecting 8 \n"},
    {"return cc.DrawNode:create():drawCircle({x = 0, y = 0}, 1, 0, 8, true, 'c')",
     "error: case:1: cc.DrawNode:drawCircle has wrong number of arguments: 6, was expecting 8 \n"},
    {"return cc.DrawNode:create():drawSolidCircle({x = 0, y = 0}, 1)",
     "error: case:1: cc.DrawNode:drawSolidCircle has wrong number of arguments: 2, was expecting 7 \n"},
    {"local d = cc.DrawNode:create() local c = {r = 0, g = 1, b = 0, a = 1} local o, p = {x = 0, y = 0}, {x = 9, y = 9} "
     "d:drawDot(o, 3, c) d:drawPoint(p, 2, c) d:drawLine(o, p, c) d:drawSolidRect(o, p, c) d:drawSegment(o, p, 1, c) "
     "d:drawTriangle(o, p, {x = 9, y = 0}, c) d:drawQuadBezier(o, p, {x = 9, y = 0}, 8, c) "
     "d:drawCubicBezier(o, p, {x = 0, y = 9}, {x = 9, y = 0}, 8, c) d:clear() return 1",
     "1"},
    // A huge segment count is capped rather than allocated.
    {"local d = cc.DrawNode:create() d:drawCircle({x = 0, y = 0}, 1, 0, 4000000000, true, {r = 1, a = 1}) "
     "d:drawQuadBezier({x = 0, y = 0}, {x = 1, y = 1}, {x = 2, y = 0}, 4000000000, {r = 1, a = 1}) return 1",
     "1"},
    {"local d = cc.DrawNode:create() d:setLineWidth(7) d:setIsolated(true) d:setBlendFunc({src = 1, dst = 0}) "
     "local b = d:getBlendFunc() return d:getLineWidth() .. tostring(d:isIsolated()) .. b.src .. b.dst",
     "7true10"},
    {"local d = cc.DrawNode:create() local m = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1} "
     "return d:onDraw(m, 0) == d and d:onDrawGLLine(m, 0) == d and d:onDrawGLPoint(m, 1) == d",
     "true"},
    // ---- cc.ClippingNode
    {"local c = cc.ClippingNode:create() local s = cc.Node:create() local d = cc.ClippingNode:create(s) "
     "return tolua.type(c) .. tostring(c:getStencil()) .. tostring(d:getStencil() == s)",
     "cc.ClippingNodeniltrue"},
    {"local c = cc.ClippingNode:create(nil) return tostring(c:getStencil()) .. tolua.type(c)", "nilcc.ClippingNode"},
    {"return cc.ClippingNode:create(1, 2)",
     "error: case:1: cc.ClippingNode:create has wrong number of arguments: 2, was expecting 0"},
    {"local c = cc.ClippingNode:create() local a = c:hasContent() c:addChild(cc.Node:create()) "
     "c:setAlphaThreshold(0.5) c:setInverted(true) local s = cc.Node:create() c:setStencil(s) "
     "return tostring(a) .. tostring(c:hasContent()) .. c:getAlphaThreshold() .. tostring(c:isInverted()) .. "
     "tostring(c:getStencil() == s) .. tostring(c:init(nil)) .. tostring(c:getStencil())",
     "falsetrue0.5truetruetruenil"},
    // ---- cc.ClippingRectangleNode
    {"local c = cc.ClippingRectangleNode:create({x = 1, y = 2, width = 3, height = 4}) local r = c:getClippingRegion() "
     "return tolua.type(c) .. r.x .. r.y .. r.width .. r.height .. tostring(c:isClippingEnabled())",
     "cc.ClippingRectangleNode1234true"},
    {"local c = cc.ClippingRectangleNode:create() c:setClippingRegion({x = 5, y = 6, width = 7, height = 8}) "
     "c:setClippingEnabled(false) local r = c:getClippingRegion() "
     "return r.x .. r.y .. r.width .. r.height .. tostring(c:isClippingEnabled())",
     "5678false"},
    {"return cc.ClippingRectangleNode:create(1, 2)",
     "error: case:1: cc.ClippingRectangleNode:create has wrong number of arguments: 2, was expecting 1"},
    // ---- cc.ProgressTimer
    {"local p = cc.ProgressTimer:create(spr) local m, r = p:getMidpoint(), p:getBarChangeRate() "
     "return tolua.type(p) .. p:getType() .. p:getPercentage() .. m.x .. m.y .. r.x .. r.y .. tostring(p:getSprite() == spr) .. "
     "tostring(p:isReverseDirection())",
     "cc.ProgressTimer000.50.511truefalse"},
    {"return tostring(cc.ProgressTimer:create(nil))", "nil"},
    {"local p = cc.ProgressTimer:new() local a = p:initWithSprite(nil) local b = p:initWithSprite(spr) "
     "return tostring(a) .. tostring(b) .. p:getContentSize().width",
     "falsetrue4"},
    {"local p = cc.ProgressTimer:create(spr) p:setType(1) p:setPercentage(50) p:setMidpoint({x = 0, y = 2}) "
     "p:setBarChangeRate({x = 1, y = 0}) p:setReverseDirection(true) local m, r = p:getMidpoint(), p:getBarChangeRate() "
     "return p:getType() .. p:getPercentage() .. m.x .. m.y .. r.x .. r.y .. tostring(p:isReverseDirection())",
     "1500110true"},
    {"local p = cc.ProgressTimer:create(spr) p:setPercentage(150) local a = p:getPercentage() p:setPercentage(-3) "
     "local s = cc.ProgressTimer:create(spr) p:setSprite(nil) return a .. p:getPercentage() .. tostring(p:getSprite())",
     "1000nil"},
    {"return cc.ProgressTimer:new(1)",
     "error: case:1: cc.ProgressTimer:ProgressTimer has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- cc.MotionStreak and cc.MotionStreak3D
    {"local s = cc.MotionStreak:create(1, 2, 3, {r = 4, g = 5, b = 6}, tex) "
     "return tolua.type(s) .. s:getStroke() .. tostring(s:getTexture() == tex) .. s:getColor().b .. tostring(s:isFastMode()) .. "
     "tostring(s:isStartingPositionInitialized())",
     "cc.MotionStreak3true6truefalse"},
    {"local s = cc.MotionStreak:create(1, 2, 3, {r = 4, g = 5, b = 6}, nil) return tostring(s:getTexture())", "nil"},
    {"local s = cc.MotionStreak:create(1, 2, 3, {r = 4, g = 5, b = 6}, 5) return tolua.type(s) .. tostring(s:getTexture())",
     "cc.MotionStreaknil"},
    {"return cc.MotionStreak:create(1, 2, 3, {r = 4}, {})",
     "error: case:1: cc.MotionStreak:create has wrong number of arguments: 5, was expecting 5"},
    {"local s = cc.MotionStreak:new() local a = s:initWithFade(1, -1, 10, {r = 1, g = 2, b = 3}, 'missing.png') "
     "local b = s:initWithFade(1, 2, 3, {r = 1, g = 2, b = 3}, tex) return tostring(a) .. tostring(b)",
     "truetrue"},
    {"return cc.MotionStreak:new():initWithFade(1, 2, 3, {r = 1}, true)",
     "error: case:1: cc.MotionStreak:initWithFade has wrong number of arguments: 5, was expecting 5 \n"},
    {"local s = cc.MotionStreak:create(1, 2, 3, {r = 4, g = 5, b = 6}, tex) s:setStroke(2.5) s:setFastMode(false) "
     "s:setStartingPositionInitialized(true) s:tintWithColor({r = 9, g = 8, b = 7}) s:setTexture(nil) "
     "s:setBlendFunc({src = 1, dst = 1}) s:reset() return s:getStroke() .. tostring(s:isFastMode()) .. "
     "tostring(s:isStartingPositionInitialized()) .. s:getColor().r .. tostring(s:getTexture()) .. s:getBlendFunc().dst",
     "2.5falsetrue9nil1"},
    {"local s = cc.MotionStreak3D:create(1, 2, 3, {r = 4, g = 5, b = 6}, tex) s:setSweepAxis({x = 0, y = 0, z = 2}) "
     "local a = s:getSweepAxis() return tolua.type(s) .. a.x .. a.y .. a.z .. tostring(s:getTexture() == tex)",
     "cc.MotionStreak3D001true"},
    {"local s = cc.MotionStreak3D:create(1, 2, 3, {r = 4, g = 5, b = 6}, 'none.png') s:setStroke(0.1) "
     "s:setStartingPositionInitialized(true) s:tintWithColor({r = 1, g = 2, b = 3}) s:setTexture(tex) "
     "s:setBlendFunc({src = 0, dst = 1}) s:reset() local ok = cc.MotionStreak3D:new():initWithFade(1, 1, 1, {r = 1}, tex) "
     "local ok2 = cc.MotionStreak3D:new():initWithFade(1, 1, 1, {r = 1}, 'x') "
     "return string.format('%.3f', s:getStroke()) .. tostring(s:isStartingPositionInitialized()) .. s:getColor().g .. "
     "tostring(s:getTexture() == tex) .. s:getBlendFunc().src .. tostring(ok) .. tostring(ok2)",
     "0.100true2true0truetrue"},
    {"return cc.MotionStreak3D:create(1, 2, 3, {r = 4}, false)",
     "error: case:1: cc.MotionStreak3D:create has wrong number of arguments: 5, was expecting 5"},
    // ---- cc.SpriteFrame
    {"local f = cc.SpriteFrame:new() return tolua.type(f) .. f:getReferenceCount() .. tostring(f:getTexture())",
     "cc.SpriteFrame1nil"},
    {"return cc.SpriteFrame:new(1)",
     "error: case:1: cc.SpriteFrame:SpriteFrame has wrong number of arguments: 1, was expecting 0 \n"},
    {"local f = cc.SpriteFrame:createWithTexture(tex, {x = 0, y = 0, width = 2, height = 1}, true, {x = 1, y = 0}, "
     "{width = 4, height = 3}) local r, o, s = f:getRect(), f:getOffset(), f:getOriginalSize() "
     "return r.width .. r.height .. tostring(f:isRotated()) .. o.x .. s.width .. s.height .. tostring(f:getTexture() == tex)",
     "21true143true"},
    {"local f = cc.SpriteFrame:createWithTexture(tex, {x = 1, y = 0, width = 1, height = 2}) local r = f:getRectInPixels() "
     "local p = f:getOriginalSizeInPixels() return r.x .. r.width .. r.height .. tostring(f:isRotated()) .. p.width .. p.height",
     "112false12"},
    {"return cc.SpriteFrame:createWithTexture(tex, {x = 0}, 'no', {x = 0}, {width = 1})",
     "error: case:1: cc.SpriteFrame:createWithTexture has wrong number of arguments: 5, was expecting 2"},
    {"return tostring(cc.SpriteFrame:create('missing.png', {x = 0, y = 0, width = 1, height = 1})) .. "
     "tostring(cc.SpriteFrame:create('missing.png', {x = 0, y = 0, width = 1, height = 1}, false, {x = 0, y = 0}, "
     "{width = 1, height = 1}))",
     "nilnil"},
    {"return cc.SpriteFrame:create('a.png')",
     "error: case:1: cc.SpriteFrame:create has wrong number of arguments: 1, was expecting 2"},
    // Field rows change one field: the original size in pixels keeps its value.
    {"local f = cc.SpriteFrame:createWithTexture(tex, {x = 0, y = 0, width = 2, height = 2}) "
     "f:setOriginalSize({width = 9, height = 8}) local a = f:getOriginalSizeInPixels() f:setRotated(true) "
     "local r = f:getRect() return a.width .. tostring(f:isRotated()) .. r.width .. f:getOriginalSize().height",
     "2true28"},
    {"local f = cc.SpriteFrame:new() f:setOriginalSizeInPixels({width = 5, height = 6}) f:setRectInPixels({x = 1, y = 1, "
     "width = 2, height = 2}) f:setRect({x = 0, y = 0, width = 3, height = 3}) f:setOffset({x = 1, y = 2}) "
     "f:setOffsetInPixels({x = 3, y = 4}) f:setTexture(tex) f:setAnchorPoint({x = 0.5, y = 0}) "
     "local a = tostring(f:hasCenterRect()) f:setCenterRectInPixels({x = 1, y = 1, width = 1, height = 1}) "
     "local c = f:getCenterRect() local g = f:clone() "
     "return f:getOriginalSizeInPixels().height .. f:getRect().width .. f:getOffset().y .. f:getOffsetInPixels().x .. "
     "tostring(f:getTexture() == tex) .. tostring(f:hasAnchorPoint()) .. f:getAnchorPoint().x .. a .. "
     "tostring(f:hasCenterRect()) .. c.width .. tolua.type(g) .. tostring(g:getTexture() == tex)",
     "6343truetrue0.5falsetrue1cc.SpriteFrametrue"},
    {"local f = cc.SpriteFrame:new() local a = f:initWithTexture(tex, {x = 0, y = 0, width = 1, height = 1}) "
     "local b = f:initWithTexture(tex, {x = 0, y = 0, width = 1, height = 1}, false, {x = 0, y = 0}, {width = 1, height = 1}) "
     "local c = f:initWithTextureFilename('missing.png', {x = 0, y = 0, width = 1, height = 1}) "
     "local d = f:initWithTextureFilename('missing.png', {x = 0}, true, {x = 0}, {width = 1}) "
     "return tostring(a) .. tostring(b) .. tostring(c) .. tostring(d)",
     "truetruefalsefalse"},
    // ---- cc.SpriteFrameCache (sheets in the writable folder)
    {"local c = cc.SpriteFrameCache:getInstance() c:addSpriteFrames(wp .. 'sheet.plist') "
     "local r, g = c:getSpriteFrame('red.png'), c:getSpriteFrame('green.png') local gr = g:getRect() "
     "return tolua.type(c) .. tostring(c:isSpriteFramesWithFileLoaded(wp .. 'sheet.plist')) .. r:getRect().width .. "
     "gr.x .. tostring(g:isRotated()) .. g:getOffset().x .. g:getOriginalSize().width .. tostring(c:getSpriteFrame('blue.png'))",
     "cc.SpriteFrameCachetrue22true13nil"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFrames(wp .. 'sheet.plist', nil) "
     "return tostring(c:getSpriteFrame('red.png')) .. tostring(c:isSpriteFramesWithFileLoaded(wp .. 'sheet.plist'))",
     "nilfalse"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFrames(wp .. 'sheet.plist', 5) "
     "c:addSpriteFrames(wp .. 'sheet.plist', wp .. 'sheet.png') local a = c:getSpriteFrame('red.png') ~= nil "
     "c:removeSpriteFramesFromFile(wp .. 'sheet.plist') return tostring(a) .. tostring(c:getSpriteFrame('red.png'))",
     "truenil"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFrames(wp .. 'sheet.plist', tex) "
     "local t = c:getSpriteFrame('green.png'):getTexture() == tex local ok = c:reloadTexture(wp .. 'sheet.plist') "
     "local no = c:reloadTexture(wp .. 'other.plist') c:removeSpriteFrameByName('red.png') "
     "return tostring(t) .. tostring(ok) .. tostring(no) .. tostring(c:getSpriteFrame('red.png')) .. "
     "tostring(c:getSpriteFrame('green.png') ~= nil)",
     "truetruefalseniltrue"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFrames(wp .. 'escape.plist') "
     "return tostring(c:getSpriteFrame('x.png'))",
     "nil"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFramesWithFileContent(sheetText, tex) "
     "local a = c:getSpriteFrame('red.png') ~= nil c:removeSpriteFramesFromFileContent(sheetText) "
     "local b = c:getSpriteFrame('red.png') c:addSpriteFramesWithFileContent('not a plist', tex) "
     "c:addSpriteFramesWithFileContent(sheetText, tex) c:removeSpriteFramesFromTexture(tex) "
     "return tostring(a) .. tostring(b) .. tostring(c:getSpriteFrame('green.png'))",
     "truenilnil"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() local f = cc.SpriteFrame:new() "
     "c:addSpriteFrame(f, 'mine') local a = c:getSpriteFrame('mine') == f c:removeUnusedSpriteFrames() "
     "local b = c:getSpriteFrame('mine') == f return tostring(a) .. tostring(b) .. tostring(c:init())",
     "truetruetrue"},
    {"return cc.SpriteFrameCache:getInstance():addSpriteFrames('a', {})",
     "error: case:1: cc.SpriteFrameCache:addSpriteFramesWithFile has wrong number of arguments: 2, was expecting 2 \n"},
    {"return cc.SpriteFrameCache:getInstance():getSpriteFrame({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_SpriteFrameCache_getSpriteFrameByName'"},
    {"local c = cc.SpriteFrameCache:getInstance() cc.SpriteFrameCache:destroyInstance() "
     "return tostring(cc.SpriteFrameCache:getInstance() ~= nil) .. tostring(cc.SpriteFrameCache:destroyInstance() == "
     "cc.SpriteFrameCache)",
     "truetrue"},
    // ---- cc.AtlasNode and cc.LabelAtlas (digits.png in the writable folder)
    {"local a = cc.AtlasNode:create(wp .. 'digits.png', 2, 2, 5) "
     "return tolua.type(a) .. a:getQuadsToDraw() .. tolua.type(a:getTextureAtlas()) .. tostring(a:getTexture() ~= nil)",
     "cc.AtlasNode5cc.TextureAtlastrue"},
    {"return tostring(cc.AtlasNode:create(wp .. 'none.png', 2, 2, 5))", "nil"},
    {"local a = cc.AtlasNode:new() local x = a:initWithTileFile(wp .. 'digits.png', 0, 2, 1) "
     "local y = a:initWithTexture(tex, 1, 1, 3) a:setQuadsToDraw(2) a:setBlendFunc({src = 1, dst = 0}) a:setTexture(tex) "
     "a:updateAtlasValues() local b = a:getBlendFunc() a:setTextureAtlas(nil) "
     "return tostring(x) .. tostring(y) .. a:getQuadsToDraw() .. b.src .. b.dst .. tostring(a:getTextureAtlas())",
     "falsetrue210nil"},
    {"return cc.AtlasNode:create('a', 1, 2)",
     "error: case:1: cc.AtlasNode:create has wrong number of arguments: 3, was expecting 4\n "},
    {"local l = cc.LabelAtlas:_create('0123', wp .. 'digits.png', 2, 2, 48) local s = l:getContentSize() "
     "return tolua.type(l) .. l:getString() .. s.width .. s.height",
     "cc.LabelAtlas012382"},
    {"local l = cc.LabelAtlas:_create('31', wp .. 'digits.plist') local e = cc.LabelAtlas:_create() "
     "return l:getString() .. tolua.type(e) .. e:getString() .. tostring(cc.LabelAtlas.create)",
     "31cc.LabelAtlasnil"},
    {"return cc.LabelAtlas:_create('1')",
     "error: case:1: cc.LabelAtlas:create has wrong number of arguments: 1, was expecting 2"},
    {"local l = cc.LabelAtlas:new() local a = l:initWithString('12', wp .. 'digits.png', 2, 2, 48) "
     "local b = l:initWithString('3', tex, 1, 1, 48) local c = l:initWithString('0', nil, 1, 1, 48) "
     "local d = l:initWithString('2', wp .. 'digits.plist') l:setString('0000') "
     "return tostring(a) .. tostring(b) .. tostring(c) .. tostring(d) .. l:getString() .. l:getContentSize().width",
     "truetruefalsetrue00008"},
    {"return cc.LabelAtlas:new():initWithString('1', 'x', 1)",
     "error: case:1: cc.LabelAtlas:initWithString has wrong number of arguments: 3, was expecting 5 \n"},
    {"return cc.LabelAtlas:new(1)",
     "error: case:1: cc.LabelAtlas:LabelAtlas has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- the menu items
    {"local i = cc.MenuItemLabel:new() local l = cc.LabelAtlas:_create('12', wp .. 'digits.png', 2, 2, 48) "
     "local ok = i:initWithLabel(l, function() clicked = true end) i:activate() "
     "return tostring(ok) .. tostring(i:getLabel() == l) .. i:getString() .. i:getContentSize().width .. tostring(clicked)",
     "truetrue124nil"},
    {"return cc.MenuItemLabel:new():initWithLabel(cc.Node:create())",
     "error: case:1: cc.MenuItemLabel:initWithLabel has wrong number of arguments: 1, was expecting 2 \n"},
    {"local i = cc.MenuItemLabel:new() i:initWithLabel(cc.LabelAtlas:_create('1', wp .. 'digits.png', 2, 2, 48), nil) "
     "i:setString('0123') i:setDisabledColor({r = 1, g = 2, b = 3}) local c = i:getDisabledColor() "
     "i:setEnabled(false) local lc = i:getLabel():getColor() local s1 = i:getString() i:setLabel(cc.Node:create()) "
     "return s1 .. c.r .. c.g .. c.b .. lc.b .. '|' .. i:getString() .. tostring(cc.MenuItemLabel:new():getLabel())",
     "01231233|nil"},
    {"return cc.MenuItemLabel:new(1)",
     "error: case:1: cc.MenuItemLabel:MenuItemLabel has wrong number of arguments: 1, was expecting 0 \n"},
    // The map's first character 321 arrives as 65 ('A'): "AB" shows cells 0 and 1.
    {"local i = cc.MenuItemAtlasFont:new() local ok = i:initWithString('AB', wp .. 'digits.png', 2, 2, 321, nil) "
     "local bad = cc.MenuItemAtlasFont:new():initWithString('A', wp .. 'none.png', 2, 2, 65, 7) "
     "return tostring(ok) .. i:getString() .. i:getContentSize().width .. tostring(bad) .. tolua.type(i)",
     "trueAB4falsecc.MenuItemAtlasFont"},
    {"return cc.MenuItemAtlasFont:new():initWithString('A', 'b', 1, 2, 3)",
     "error: case:1: cc.MenuItemAtlasFont:initWithString has wrong number of arguments: 5, was expecting 6 \n"},
    {"local n, s = cc.MenuItemFont:getFontName(), cc.MenuItemFont:getFontSize() "
     "local t = cc.MenuItemFont:setFontSize(20) == cc.MenuItemFont and cc.MenuItemFont:setFontName('Sans') == cc.MenuItemFont "
     "local i = cc.MenuItemFont:new() local ok = i:initWithString('go', nil) "
     "local a = i:getFontSizeObj() .. i:getFontNameObj() cc.MenuItemFont:setFontSize(s) cc.MenuItemFont:setFontName(n) "
     "i:setFontSizeObj(12) i:setFontNameObj('Serif') "
     "return tostring(t) .. tostring(ok) .. a .. i:getFontSizeObj() .. i:getFontNameObj() .. s .. i:getString()",
     "truetrue20Sans12Serif32go"},
    {"return cc.MenuItemFont:new():initWithString('x')",
     "error: case:1: cc.MenuItemFont:initWithString has wrong number of arguments: 1, was expecting 2 \n"},
    {"return cc.MenuItemFont:setFontSize()",
     "error: case:1: cc.MenuItemFont:setFontSize has wrong number of arguments: 0, was expecting 1\n "},
    {"local i = cc.MenuItemSprite:new() local b, c = cc.Node:create(), cc.Node:create() "
     "local a = cc.LabelAtlas:_create('012', wp .. 'digits.png', 2, 2, 48) local ok = i:initWithNormalSprite(a, b, nil, 5) local v1 = tostring(a:isVisible()) .. tostring(b:isVisible()) "
     "i:selected() local v2 = tostring(a:isVisible()) .. tostring(b:isVisible()) i:unselected() i:setDisabledImage(c) "
     "i:setEnabled(false) local v3 = tostring(c:isVisible()) .. tostring(a:isVisible()) "
     "return tostring(ok) .. v1 .. v2 .. v3 .. i:getContentSize().width .. tostring(i:getNormalImage() == a) .. "
     "tostring(i:getSelectedImage() == b) .. tostring(i:getDisabledImage() == c)",
     "truetruefalsefalsetruetruefalse6truetruetrue"},
    {"local i = cc.MenuItemSprite:new() local n = cc.Node:create() i:setNormalImage(n) i:setSelectedImage(nil) "
     "return tostring(i:getNormalImage() == n) .. tostring(i:getSelectedImage()) .. tostring(i:getDisabledImage())",
     "truenilnil"},
    {"return cc.MenuItemSprite:new():initWithNormalSprite(nil, nil, nil)",
     "error: case:1: cc.MenuItemSprite:initWithNormalSprite has wrong number of arguments: 3, was expecting 4 \n"},
    {"local i = cc.MenuItemImage:new() local a = i:init() "
     "local b = i:initWithNormalImage(wp .. 'digits.png', wp .. 'sheet.png', '', nil) "
     "local w = i:getNormalImage():getContentSize().width .. tostring(i:getDisabledImage()) "
     "local f = cc.SpriteFrame:createWithTexture(tex, {x = 0, y = 0, width = 1, height = 1}) "
     "i:setNormalSpriteFrame(f) i:setSelectedSpriteFrame(f) i:setDisabledSpriteFrame(f) i:setDisabledSpriteFrame(nil) "
     "return tostring(a) .. tostring(b) .. w .. tolua.type(i:getDisabledImage()) .. i:getContentSize().width",
     "truetrue8nilcc.Sprite1"},
    {"return cc.MenuItemImage:new():initWithNormalImage('a', 'b')",
     "error: case:1: cc.MenuItemImage:initWithNormalImage has wrong number of arguments: 2, was expecting 4 \n"},
    {"local t = cc.MenuItemToggle:new() local a, b = cc.MenuItem:new(), cc.MenuItem:new() "
     "local ok = t:initWithItem(a) t:addSubItem(b) local first = t:getSelectedIndex() t:setSelectedIndex(1) "
     "local second = t:getSelectedItem() == b t:setSelectedIndex(5) t:activate() "
     "return tostring(ok) .. first .. tostring(second) .. t:getSelectedIndex() .. tostring(t:getSelectedItem() == a)",
     "true0true0true"},
    {"local t = cc.MenuItemToggle:new() local a, b = cc.MenuItem:new(), cc.MenuItem:new() "
     "t:setSubItems({a, 'x', b}) t:setSelectedIndex(1) local one = t:getSelectedItem() == b t:setSubItems({}) "
     "return tostring(one) .. tostring(t:getSelectedItem()) .. tostring(t:getSelectedIndex() == 4294967295)",
     "trueniltrue"},
    {"return cc.MenuItemToggle:new():setSubItems(3)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_MenuItemToggle_setSubItems'"},
    {"return cc.MenuItemToggle:new(1)",
     "error: case:1: cc.MenuItemToggle:MenuItemToggle has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- cc.Sprite
    {"local s = cc.Sprite:new() return tolua.type(s) .. s:getReferenceCount() .. s:getAtlasIndex() .. s:getResourceType()",
     "cc.Sprite1-10"},
    {"return cc.Sprite:new(1)", "error: case:1: cc.Sprite:Sprite has wrong number of arguments: 1, was expecting 0 \n"},
    {"local a = cc.Sprite:createWithTexture(tex, {x = 0, y = 0, width = 1, height = 2}) "
     "local b = cc.Sprite:createWithTexture(tex, {x = 0, y = 0, width = 1, height = 2}, true) "
     "local c = cc.Sprite:createWithTexture(tex, {x = 0, y = 0, width = 1, height = 2}, nil) local d = cc.Sprite:createWithTexture(tex) "
     "return tostring(a:isTextureRectRotated()) .. tostring(b:isTextureRectRotated()) .. tostring(c:isTextureRectRotated()) .. "
     "d:getTextureRect().width .. tostring(d:getTexture() == tex)",
     "falsetruefalse2true"},
    {"local f = cc.SpriteFrame:createWithTexture(tex, {x = 1, y = 0, width = 1, height = 1}) local s = cc.Sprite:createWithSpriteFrame(f) "
     "local g = cc.SpriteFrame:createWithTexture(tex, {x = 0, y = 1, width = 1, height = 1}) "
     "local a = tostring(s:isFrameDisplayed(f)) .. tostring(s:isFrameDisplayed(g)) s:setSpriteFrame(g) "
     "return a .. tostring(s:getSpriteFrame() == g) .. s:getTextureRect().y .. tostring(s:isFrameDisplayed(nil))",
     "truefalsetrue1false"},
    {"local s = cc.Sprite:createWithTexture(tex) s:setSpriteFrame(nil) s:setTexture(nil) "
     "return tostring(s:getSpriteFrame()) .. tostring(s:getTexture())",
     "nilnil"},
    {"return cc.Sprite:createWithTexture(tex):setSpriteFrame({})",
     "error: case:1: cc.Sprite:setSpriteFrame has wrong number of arguments: 1, was expecting 1 \n"},
    {"local c = cc.SpriteFrameCache:getInstance() c:removeSpriteFrames() c:addSpriteFrames(wp .. 'sheet.plist') "
     "local s = cc.Sprite:createWithSpriteFrameName('green.png') local t = cc.Sprite:new() "
     "local ok = t:initWithSpriteFrameName('red.png') local no = t:initWithSpriteFrameName('none') t:setSpriteFrame('green.png') "
     "local u = cc.Sprite:new() local byFile = u:initWithFile(wp .. 'digits.png') "
     "local v = cc.Sprite:new() local part = v:initWithFile(wp .. 'digits.png', {x = 2, y = 0, width = 2, height = 2}) "
     "return tostring(s:isTextureRectRotated()) .. s:getResourceName() .. s:getResourceType() .. tostring(ok) .. tostring(no) .. "
     "tostring(t:getSpriteFrame() == c:getSpriteFrame('green.png')) .. tostring(byFile) .. u:getResourceType() .. "
     "tostring(part) .. v:getTextureRect().x .. tostring(cc.Sprite:createWithSpriteFrameName('none'))",
     "truegreen.png2truefalsetruetrue1true2nil"},
    {"local s = cc.Sprite:new() local a = s:initWithTexture(tex, {x = 0, y = 0, width = 2, height = 1}) local b = s:initWithTexture(tex) "
     "local c = s:initWithTexture(tex, {x = 0, y = 0, width = 1, height = 2}, true) local d = s:initWithTexture(tex, "
     "{x = 0, y = 0, width = 9, height = 9}) local e = s:initWithSpriteFrame(nil) "
     "return tostring(a) .. tostring(b) .. tostring(c) .. tostring(s:isTextureRectRotated()) .. tostring(d) .. tostring(e)",
     "truetruetruetruefalsefalse"},
    // Field rows: the atlas index is the sprite's own field.
    {"local s = cc.Sprite:createWithTexture(tex) s:setAtlasIndex(7) s:setDirty(true) s:setStretchEnabled(false) "
     "s:setFlippedX(true) s:setFlippedY(true) s:setTextureAtlas(nil) s:setBlendFunc({src = 1, dst = 0}) "
     "s:setCenterRectNormalized({x = 0.25, y = 0.25, width = 0.5, height = 0.5}) local n = s:getCenterRectNormalized() "
     "s:setCenterRect({x = 0, y = 0, width = 1, height = 1}) local c = s:getCenterRect() "
     "return s:getAtlasIndex() .. tostring(s:isDirty()) .. tostring(s:isStretchEnabled()) .. tostring(s:isFlippedX()) .. "
     "tostring(s:isFlippedY()) .. tostring(s:getTextureAtlas()) .. s:getBlendFunc().src .. n.x .. c.width .. "
     "s:getOffsetPosition().x .. tostring(s:getBatchNode())",
     "7truefalsetruetruenil10.2510nil"},
    {"local s = cc.Sprite:createWithTexture(tex) s:setTextureRect({x = 0, y = 0, width = 1, height = 1}) local a = s:getContentSize() "
     "s:setTextureRect({x = 1, y = 1, width = 1, height = 1}, true, {width = 5, height = 6}) local b = s:getContentSize() "
     "s:setVertexRect({x = 0, y = 0, width = 2, height = 2}) s:setTexture(wp .. 'digits.png') "
     "s:addChild(cc.Node:create()) s:removeAllChildrenWithCleanup(true) "
     "return a.width .. b.width .. b.height .. tostring(s:isTextureRectRotated()) .. s:getTextureRect().width .. "
     "s:getChildrenCount() .. tostring(s:getTexture() ~= tex)",
     "156true20true"},
    {"local s = cc.Sprite:createWithTexture(tex) s:setDisplayFrameWithAnimationName('none', 0) return s:getTextureRect().width",
     "2"},
    // ---- cc.SpriteBatchNode
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) local c = cc.SpriteBatchNode:create(wp .. 'digits.png', 3) "
     "return tolua.type(b) .. tostring(b:getTexture() == tex) .. tolua.type(b:getTextureAtlas()) .. tostring(c ~= nil) .. "
     "tostring(cc.SpriteBatchNode:create(wp .. 'none.png'))",
     "cc.SpriteBatchNodetruecc.TextureAtlastruenil"},
    {"local b = cc.SpriteBatchNode:create(wp .. 'digits.png') local s1, s2 = cc.Sprite:createWithTexture(tex), "
     "cc.Sprite:createWithTexture(tex) b:addChild(s1) b:appendChild(s2) "
     "return s1:getAtlasIndex() .. s2:getAtlasIndex() .. tostring(s1:getBatchNode() == b) .. b:highestAtlasIndexInChild(s1) .. "
     "b:lowestAtlasIndexInChild(s2) .. b:atlasIndexForChild(s2, 5) .. tostring(s2:setBatchNode(nil):getBatchNode())",
     "0-1true0-11nil"},
    // The batch node lists only its children, and a sprite names only the batch
    // node that is its parent: no link outlives the object it names.
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) local s = cc.Sprite:createWithTexture(tex) s:retain() "
     "s:setBatchNode(b) local before = tostring(s:getBatchNode()) b = nil drawDrain() collectgarbage() "
     "local after = tostring(s:getBatchNode()) s:release() return before .. after",
     "nilnil"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) b:retain() local s = cc.Sprite:createWithTexture(tex) "
     "b:appendChild(s) s = nil drawDrain() collectgarbage() local n = #b:getDescendants() b:release() return n",
     "0"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) b:retain() local p = cc.Node:create() local s = cc.Sprite:createWithTexture(tex) "
     "p:addChild(s) local r = b:addSpriteWithoutQuad(s, 1, 1) == b local linked = tostring(s:getBatchNode()) p = nil s = nil "
     "drawDrain() collectgarbage() local n = #b:getDescendants() b:release() return tostring(r) .. linked .. n",
     "truenil0"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) local t = cc.Sprite:createWithTexture(tex) t:retain() "
     "b:insertQuadFromSprite(t, 0) b = nil drawDrain() collectgarbage() "
     "local r = tostring(t:getBatchNode()) .. t:getAtlasIndex() .. tolua.type(t:getTextureAtlas()) t:release() return r",
     "nil0cc.TextureAtlas"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) local s = cc.Sprite:createWithTexture(tex) b:addChild(s) "
     "b:retain() drawDrain() local n = #b:getDescendants() local held = s:getBatchNode() == b b:release() return n .. tostring(held)",
     "1true"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex, 1) local s = cc.Sprite:createWithTexture(tex) "
     "local r = b:addSpriteWithoutQuad(s, 2, 9) == b local t = cc.Sprite:createWithTexture(tex) b:insertQuadFromSprite(t, 0) "
     "b:insertQuadFromSprite(t, 99) b:insertQuadFromSprite(nil, 0) local n = b:rebuildIndexInOrder(s, 4) "
     "b:removeSpriteFromAtlas(s) b:reorderBatch(true) b:reserveCapacity(50) b:increaseAtlasCapacity() "
     "return tostring(r) .. s:getAtlasIndex() .. t:getAtlasIndex() .. n .. b:getChildrenCount() .. tostring(s:getBatchNode() == b)",
     "true0051true"},
    {"local b = cc.SpriteBatchNode:createWithTexture(tex) b:addChild(cc.Sprite:createWithTexture(tex)) b:addChild(cc.Node:create()) "
     "b:removeChildAtIndex(5, true) b:removeChildAtIndex(-1, true) local n = b:getChildrenCount() b:removeChildAtIndex(0, true) "
     "local m = b:getChildrenCount() b:addChild(cc.Sprite:createWithTexture(tex)) b:removeAllChildrenWithCleanup(true) "
     "b:setBlendFunc({src = 1, dst = 1}) b:setTexture(tex) b:setTextureAtlas(nil) "
     "return n .. m .. b:getChildrenCount() .. b:getBlendFunc().dst .. tostring(b:getTextureAtlas() ~= nil)",
     "1001true"},
    {"local b = cc.SpriteBatchNode:new() local x = b:initWithTexture(tex) local y = b:initWithFile(wp .. 'none.png', 3) "
     "local z = b:initWithTexture(tex, -1) return tostring(x) .. tostring(y) .. tostring(z)",
     "truefalsefalse"},
    {"return cc.SpriteBatchNode:create()",
     "error: case:1: cc.SpriteBatchNode:create has wrong number of arguments: 0, was expecting 1\n "},
    // ---- cc.PolygonInfo and cc.AutoPolygon (owned by their Lua values)
    {"local p = cc.PolygonInfo:new() local r = p:getRect() p:setRect({x = 1, y = 2, width = 3, height = 4}) p:setFilename('a.png') "
     "local q = p:getRect() return tolua.type(p) .. r.width .. q.x .. q.y .. q.width .. q.height .. p:getFilename() .. "
     "p:getVertCount() .. p:getTrianglesCount() .. p:getArea()",
     "cc.PolygonInfo01234a.png000"},
    {"return cc.PolygonInfo:new():setQuad({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_PolygonInfo_setQuad'"},
    {"return cc.PolygonInfo:new():setQuads({}, 2)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_PolygonInfo_setQuads'"},
    {"return cc.PolygonInfo:new():setTriangles(nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_PolygonInfo_setTriangles'"},
    {"return cc.PolygonInfo:new():setQuads({})",
     "error: case:1: cc.PolygonInfo:setQuads has wrong number of arguments: 1, was expecting 2 \n"},
    {"local a = cc.AutoPolygon:new(wp .. 'digits.png') local b = cc.AutoPolygon:new('none.png') "
     "return tolua.type(a) .. tolua.type(b)",
     "cc.AutoPolygoncc.AutoPolygon"},
    {"return cc.AutoPolygon:new()",
     "error: case:1: cc.AutoPolygon:AutoPolygon has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.AutoPolygon:new({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_AutoPolygon_constructor'"},
    // ---- cc.Label
    {"local l = cc.Label:create() return tolua.type(l) .. tostring(l:getFontAtlas()) .. l:getLabelType() .. l:getLabelEffectType()",
     "cc.Labelnil00"},
    {"local l = cc.Label:createWithSystemFont('abc', '', 20) "
     "return tolua.type(l) .. l:getSystemFontSize() .. l:getHorizontalAlignment() .. l:getVerticalAlignment() .. "
     "l:getDimensions().width .. l:getLabelType() .. l:getString() .. l:getStringLength() .. l:getStringNumLines() .. "
     "tostring(l:getFontAtlas() ~= nil and l:getFontAtlas() ~= l) .. l:getSystemFontName() .. l:getRenderingFontSize()",
     "cc.Label20000" "3abc31true20"},
    {"return cc.Label:createWithSystemFont('a', 'b')",
     "error: case:1: cc.Label:createWithSystemFont has wrong number of arguments: 2, was expecting 3\n "},
    {"return cc.Label:createWithSystemFont('a', 'b', 'big')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_Label_createWithSystemFont'"},
    {"local l = cc.Label:createWithSystemFont('a', '', 12, {width = 40, height = 30}, 1, 2) "
     "return l:getDimensions().height .. l:getHorizontalAlignment() .. l:getVerticalAlignment() .. l:getTextAlignment()",
     "30121"},
    // Character maps: a texture, a file or a description.
    {"local a = cc.Label:createWithCharMap(wp .. 'digits.png', 2, 2, 48) a:setString('0123') "
     "local b = cc.Label:createWithCharMap(tex, 1, 1, 48) local c = cc.Label:createWithCharMap(wp .. 'digits.plist') "
     "c:setString('32') return a:getContentSize().width .. a:getLabelType() .. tostring(b ~= nil) .. c:getContentSize().width .. "
     "tostring(cc.Label:createWithCharMap(wp .. 'none.png', 2, 2, 48)) .. tostring(cc.Label:createWithCharMap(tex, 0, 1, 0))",
     "82true4nilnil"},
    {"return cc.Label:createWithCharMap('a', 1)",
     "error: case:1: cc.Label:createWithCharMap has wrong number of arguments: 2, was expecting 1"},
    {"return cc.Label:createWithCharMap({}, 1, 2, 3)",
     "error: case:1: cc.Label:createWithCharMap has wrong number of arguments: 4, was expecting 1"},
    {"local l = cc.Label:create() local a = l:setCharMap(tex, 1, 1, 65) local b = l:setCharMap(wp .. 'digits.png', 2, 2, 48) "
     "local c = l:setCharMap(wp .. 'digits.plist') local d = l:setCharMap(wp .. 'escape.plist') "
     "return tostring(a) .. tostring(b) .. tostring(c) .. tostring(d)",
     "truetruetruefalse"},
    {"return cc.Label:create():setCharMap(1, 2)",
     "error: case:1: cc.Label:setCharMap has wrong number of arguments: 2, was expecting 1 \n"},
    {"return tostring(cc.Label:createWithBMFont(wp .. 'none.fnt', 'x'))", "nil"},
    // Two arguments: alignment 0, width 0, offset (0, 0).
    {"local l = cc.Label:createWithBMFont(wp .. 'font.fnt', 'AB') local m = cc.Label:createWithBMFont(wp .. 'font.fnt', 'A', 2, 50, "
     "{x = 0, y = 0}) return tolua.type(l) .. l:getLabelType() .. l:getHorizontalAlignment() .. l:getMaxLineWidth() .. "
     "tostring(l:getContentSize().width >= 17) .. l:getBMFontFilePath():sub(-8) .. m:getHorizontalAlignment() .. m:getMaxLineWidth() .. "
     "tostring(l:getFontAtlas() ~= nil) .. tostring(m:setBMFontFilePath(wp .. 'font.fnt', {x = 0, y = 0}, 20)) .. m:getBMFontSize()",
     "cc.Label100truefont.fnt250truetrue20"},
    {"return cc.Label:createWithBMFont('a')",
     "error: case:1: cc.Label:createWithBMFont has wrong number of arguments: 1, was expecting 2\n "},
    // Effects: shadow black at (2, -2) blur 0; outline with a colour only.
    {"local l = cc.Label:createWithSystemFont('a', '', 12) l:enableShadow() local c, o = l:getShadowColor(), l:getShadowOffset() "
     "local a = c.r .. c.a .. o.width .. o.height .. l:getShadowBlurRadius() .. tostring(l:isShadowEnabled()) "
     "l:enableShadow({r = 255, g = 0, b = 0, a = 255}) local d = l:getShadowColor() "
     "l:enableShadow({r = 0, g = 0, b = 255, a = 255}, {width = 4, height = 5}, 1) "
     "return a .. ',' .. d.r .. l:getShadowOffset().width .. ',' .. l:getShadowOffset().height .. l:getShadowBlurRadius() .. "
     "l:getLabelEffectType()",
     "012-20true,14,512"},
    {"return cc.Label:create():enableShadow(nil, nil, nil, nil)",
     "error: case:1: cc.Label:enableShadow has wrong number of arguments: 4, was expecting 0 \n"},
    {"local l = cc.Label:createWithSystemFont('a', '', 12) l:enableOutline({r = 0, g = 255, b = 0, a = 255}) "
     "local e = l:getEffectColor() local a = e.g .. l:getLabelEffectType() l:enableOutline({r = 1, g = 1, b = 1, a = 255}, 2) "
     "return a .. l:getOutlineSize()",
     "112"},
    {"return cc.Label:create():enableOutline()",
     "error: case:1: cc.Label:enableOutline has wrong number of arguments: 0, was expecting 1 \n"},
    {"local l = cc.Label:createWithSystemFont('a', '', 12) l:enableGlow({r = 1, g = 2, b = 3, a = 255}) local g = l:getLabelEffectType() "
     "l:enableBold() l:enableItalics() l:enableUnderline() l:enableStrikethrough() local s = l:getLabelEffectType() "
     "l:disableEffect(4) l:disableEffect() return g .. s .. l:getLabelEffectType() .. tostring(l:isShadowEnabled())",
     "370false"},
    {"return cc.Label:create():disableEffect('x')",
     "error: case:1: cc.Label:disableEffect has wrong number of arguments: 1, was expecting 0 \n"},
    // Alignment and dimensions keep the other value.
    {"local l = cc.Label:createWithSystemFont('a', '', 12) l:setAlignment(1, 2) l:setAlignment(2) "
     "local a = l:getHorizontalAlignment() .. l:getVerticalAlignment() l:setVerticalAlignment(0) l:setHorizontalAlignment(1) "
     "local b = l:getHorizontalAlignment() .. l:getVerticalAlignment() l:setDimensions(50, 60) l:setWidth(70) "
     "local c = l:getWidth() .. l:getHeight() l:setHeight(80) "
     "return a .. b .. c .. l:getWidth() .. l:getHeight() .. l:getTextAlignment()",
     "2210706070801"},
    {"return cc.Label:create():setAlignment('a')",
     "error: case:1: cc.Label:setAlignment has wrong number of arguments: 1, was expecting 1 \n"},
    {"local l = cc.Label:createWithSystemFont('a b c', '', 12) l:setAdditionalKerning(3) l:setLineHeight(20) l:setLineSpacing(2) "
     "l:setMaxLineWidth(10) l:setOverflow(2) l:enableWrap(false) l:setLineBreakWithoutSpace(true) l:setClipMarginEnabled(false) "
     "l:setTextColor({r = 1, g = 2, b = 3, a = 4}) l:setBlendFunc({src = 1, dst = 0}) l:setSystemFontSize(14) "
     "l:setSystemFontName('') l:requestSystemFontRefresh() l:setBMFontSize(5) l:updateContent() "
     "return l:getAdditionalKerning() .. l:getLineHeight() .. l:getLineSpacing() .. l:getMaxLineWidth() .. l:getOverflow() .. "
     "tostring(l:isWrapEnabled()) .. tostring(l:isClipMarginEnabled()) .. l:getTextColor().a .. l:getBlendFunc().src .. "
     "l:getSystemFontSize() .. l:getBMFontSize()",
     "3202102falsefalse41145"},
    {"local l = cc.Label:createWithSystemFont('ab', '', 12) local s = l:getLetter(0) "
     "return tolua.type(s) .. tostring(l:getLetter(99)) .. tostring(l:getLetter(-1))",
     "cc.Spritenilnil"},
    {"local l = cc.Label:createWithSystemFont('ab', '', 12) l:setString('xyz') l:addChild(cc.Node:create()) "
     "l:removeAllChildrenWithCleanup(true) return l:getString() .. l:getChildrenCount()",
     "xyz0"},
    // TrueType: a table first takes the configuration form, a string the file form.
    {"local l = cc.Label:create() local a = l:initWithTTF({fontFilePath = ttfFile, fontSize = 16}, 'x', 2) "
     "local h = l:getHorizontalAlignment() local c = l:getTTFConfig() "
     "local b = l:initWithTTF('hi', ttfFile, 18) local d = l:getDimensions() "
     "return tostring(a) .. h .. c.fontSize .. tostring(c.fontFilePath == ttfFile) .. tostring(b) .. l:getTTFConfig().fontSize .. "
     "d.width .. l:getString() .. l:getRenderingFontSize()",
     "true216truetrue180hi18"},
    {"local l = cc.Label:create() local a = l:initWithTTF({fontFilePath = ttfFile, fontSize = 10}, 'x') "
     "local b = l:initWithTTF({fontFilePath = ttfFile, fontSize = 10}, 'y', 1, 30) "
     "local c = l:initWithTTF('z', ttfFile, 11, {width = 5, height = 6}) "
     "local d = l:initWithTTF('z', ttfFile, 11, {width = 5, height = 6}, 2) "
     "local e = l:initWithTTF('z', ttfFile, 11, {width = 7, height = 6}, 2, 1) "
     "local f = l:initWithTTF('z', 'missing.ttf', 11) local g = l:setTTFConfig({fontFilePath = ttfFile, fontSize = 9}) "
     "return tostring(a) .. tostring(b) .. tostring(c) .. tostring(d) .. tostring(e) .. l:getDimensions().width .. "
     "l:getVerticalAlignment() .. tostring(f) .. tostring(g)",
     "truetruetruetruetrue71falsetrue"},
    // The label keeps its own copy of the custom glyphs: the script's text is
    // made at run time (no constant holds it), collected once the next
    // conversion lets go of it, and its memory reused by texts of its size.
    {"local l1, l2 = cc.Label:create(), cc.Label:create() "
     "l1:setTTFConfig({fontFilePath = ttfFile, fontSize = 9, customGlyphs = string.rep('ab', 40)}) "
     "l2:setTTFConfig({fontFilePath = ttfFile, fontSize = 9, customGlyphs = string.rep('cd', 40)}) "
     "collectgarbage() collectgarbage() local fill = {} for i = 1, 2000 do fill[i] = string.format('%079dz', i) end "
     "local g = l1:getTTFConfig().customGlyphs return tostring(g == string.rep('ab', 40)) .. #fill",
     "true2000"},
    {"return cc.Label:create():initWithTTF('a')",
     "error: case:1: cc.Label:initWithTTF has wrong number of arguments: 1, was expecting 3 \n"},
    {"return cc.Label:create():initWithTTF(1, 2, 3, 4, 5, 6, 7)",
     "error: case:1: cc.Label:initWithTTF has wrong number of arguments: 7, was expecting 3 \n"},
    {"local l = cc.Label:create() return tostring(l:setBMFontFilePath(wp .. 'none.fnt')) .. l:getBMFontFilePath()", "false"},
    // ---- the TMX data classes
    {"local m = cc.TMXMapInfo:create(wp .. 'map.tmx') local s, t = m:getMapSize(), m:getTileSize() "
     "local tp = m:getTileProperties() "
     "return tolua.type(m) .. m:getOrientation() .. s.width .. s.height .. t.width .. #m:getLayers() .. #m:getTilesets() .. "
     "#m:getObjectGroups() .. m:getProperties().mood .. tp['2'].solid .. tostring(m:getTMXFileName() ~= '') .. "
     "tolua.type(m:getLayers()[1]) .. tolua.type(m:getTilesets()[1])",
     "cc.TMXMapInfo0322111calmyestruecc.TMXLayerInfocc.TMXTilesetInfo"},
    {"local m = cc.TMXMapInfo:create(wp .. 'map.tmx') m:setTileProperties(m:getTileProperties()) local a = m:getTileProperties() "
     "m:setTileProperties({['7abc'] = {}}) local b = m:getTileProperties() m:setTileProperties({x = {}}) local c = m:getTileProperties() "
     "m:setTileProperties({[12] = {}}) local d = m:getTileProperties() "
     "return a['2'].solid .. tostring(b['7'] ~= nil) .. tostring(c['0'] ~= nil) .. tostring(d['12'] ~= nil)",
     "yestruetruetrue"},
    {"local m = cc.TMXMapInfo:new() local a, b = cc.TMXLayerInfo:new(), cc.TMXLayerInfo:new() m:setLayers({a, 5, 'x', b}) "
     "local l = m:getLayers() local n = #l .. tostring(l[1] == a) .. tostring(l[2] == b) m:setLayers({}) "
     "m:setTilesets({cc.TMXTilesetInfo:new()}) m:setObjectGroups({cc.TMXObjectGroup:new(), cc.TMXObjectGroup:new()}) "
     "return n .. #m:getLayers() .. #m:getTilesets() .. #m:getObjectGroups()",
     "2truetrue012"},
    {"return cc.TMXMapInfo:new():setLayers(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_TMXMapInfo_setLayers'"},
    {"local m = cc.TMXMapInfo:new() m:setMapSize({width = 10}) m:setTileSize({width = 3, height = 4}) m:setOrientation(1) "
     "m:setStaggerAxis(1) m:setStaggerIndex(1) m:setHexSideLength(5) m:setParentElement(6) m:setParentGID(7) m:setLayerAttribs(8) "
     "m:setStoringCharacters(true) m:setCurrentString('cs') m:setTMXFileName('f.tmx') m:setProperties({a = 'b'}) "
     "local s = m:getMapSize() return s.width .. s.height .. m:getTileSize().height .. m:getOrientation() .. m:getStaggerAxis() .. "
     "m:getStaggerIndex() .. m:getHexSideLength() .. m:getParentElement() .. m:getParentGID() .. m:getLayerAttribs() .. "
     "tostring(m:isStoringCharacters()) .. m:getCurrentString() .. m:getTMXFileName() .. m:getProperties().a .. "
     "m:getExternalTilesetFileName()",
     "10041115678truecsf.tmxb"},
    {"local m = cc.TMXMapInfo:new() local ok = pcall(function() m:getReferenceCount() end) return tostring(ok)", "false"},
    {"local m = cc.TMXMapInfo:new() local a = m:initWithTMXFile(wp .. 'extmap.tmx') local e = m:getExternalTilesetFileName() "
     "local b = m:initWithXML(mapText, wp) local c = m:parseXMLString('<map') local d = m:parseXMLFile(wp .. 'short.tmx') "
     "local f = m:parseXMLFile(wp .. 'map.tmx') "
     "return tostring(a) .. tostring(e:sub(-7) == 'ext.tsx') .. tostring(b) .. tostring(c) .. tostring(d) .. tostring(f) .. "
     "tostring(cc.TMXMapInfo:create(wp .. 'outside.tmx')) .. tostring(cc.TMXMapInfo:createWithXML(mapText, wp) ~= nil)",
     "truetruetruefalsefalsetrueniltrue"},
    {"return cc.TMXMapInfo:createWithXML('x')",
     "error: case:1: cc.TMXMapInfo:createWithXML has wrong number of arguments: 1, was expecting 2\n "},
    {"local l = cc.TMXLayerInfo:new() l:setProperties({k = 'v', n = 3}) local p = l:getProperties() return p.k .. p.n",
     "v3"},
    {"local t = cc.TMXMapInfo:create(wp .. 'map.tmx'):getTilesets()[1] local r = t:getRectForGID(2) local f = t:getRectForGID(2147483650) "
     "return r.x .. r.y .. r.width .. r.height .. f.x",
     "20222"},
    {"local g = cc.TMXMapInfo:create(wp .. 'map.tmx'):getObjectGroups()[1] local o = g:getObjects() local p = g:getPositionOffset() "
     "local d = g:getObject('chest') g:setObjects(o) g:setGroupName('new') g:setPositionOffset({x = 5, y = 6}) "
     "g:setProperties({q = 'r'}) return #o .. o[1].name .. d.width .. p.x .. p.y .. #g:getObjects() .. g:getGroupName() .. "
     "g:getPositionOffset().y .. g:getProperties().q .. g:getProperty('q') .. tostring(g:getProperty('none')) .. "
     "tostring(next(g:getObject('none')))",
     "2door2122new6rrnilnil"},
    {"return cc.TMXObjectGroup:new():setObjects(4)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TMXObjectGroup_setObjects'"},
    // ---- cc.TMXTiledMap, cc.TMXLayer, cc.TileMapAtlas
    {"local m = cc.TMXTiledMap:create(wp .. 'map.tmx') local g = m:getLayer('ground') local s = m:getMapSize() "
     "return tolua.type(m) .. m:getLayerNum() .. tolua.type(g) .. s.width .. m:getTileSize().width .. m:getMapOrientation() .. "
     "m:getProperty('mood') .. m:getProperties().mood .. tolua.type(m:getObjectGroup('things')) .. #m:getObjectGroups() .. "
     "tostring(m:getObjectGroup('none')) .. tostring(m:getLayer('none')) .. m:getResourceFile():sub(-7)",
     "cc.TMXTiledMap1cc.TMXLayer320calmcalmcc.TMXObjectGroup1nilnilmap.tmx"},
    {"local m = cc.TMXTiledMap:create(wp .. 'zmap.tmx') local a, b = m:getLayer('plain'), m:getLayer('packed') "
     "return m:getLayerNum() .. tolua.type(a:getTileAt({x = 0, y = 0})) .. tolua.type(b:getTileAt({x = 2, y = 0})) .. "
     "tostring(b:getTileAt({x = 0, y = 1})) .. tostring(b:getTileAt({x = 9, y = 9}))",
     "2cc.Spritecc.Spritenilnil"},
    {"return tostring(cc.TMXTiledMap:create(wp .. 'short.tmx')) .. tostring(cc.TMXTiledMap:create(wp .. 'outside.tmx')) .. "
     "tostring(cc.TMXTiledMap:create(wp .. 'none.tmx')) .. tostring(cc.TMXTiledMap:create(wp .. 'extmap.tmx') ~= nil) .. "
     "tostring(cc.TMXTiledMap:createWithXML(mapText, wp) ~= nil)",
     "nilnilniltruetrue"},
    {"local m = cc.TMXTiledMap:new() local a = m:initWithTMXFile(wp .. 'map.tmx') local b = m:initWithXML(mapText, wp) "
     "m:setMapOrientation(2) m:setMapSize({width = 7, height = 1}) m:setTileSize({width = 9, height = 9}) m:setProperties({z = 'y'}) "
     "m:setObjectGroups({}) return tostring(a) .. tostring(b) .. m:getMapOrientation() .. m:getMapSize().width .. "
     "m:getTileSize().width .. m:getProperty('z') .. #m:getObjectGroups()",
     "truetrue279y0"},
    {"return cc.TMXTiledMap:new():setObjectGroups(5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TMXTiledMap_setObjectGroups'"},
    {"return cc.TMXTiledMap:create()", "error: case:1: cc.TMXTiledMap:create has wrong number of arguments: 0, was expecting 1\n "},
    {"return cc.TMXLayer:create(nil, nil, nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_TMXLayer_create'"},
    {"return cc.TMXLayer:new():initWithTilesetInfo(nil, nil, nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_TMXLayer_initWithTilesetInfo'"},
    {"return cc.TMXLayer:create(1, 2)", "error: case:1: cc.TMXLayer:create has wrong number of arguments: 2, was expecting 3\n "},
    {"local i = cc.TMXMapInfo:create(wp .. 'map.tmx') local l = cc.TMXLayer:create(i:getTilesets()[1], i:getLayers()[1], i) "
     "local k = cc.TMXLayer:new() local ok = k:initWithTilesetInfo(i:getTilesets()[1], i:getLayers()[1], i) "
     "local p = l:getPositionAt({x = 1, y = 0}) local ts = l:getTileSet() "
     "return tolua.type(l) .. l:getLayerName() .. l:getLayerOrientation() .. l:getLayerSize().width .. l:getMapTileSize().height .. "
     "p.x .. p.y .. tostring(ts == i:getTilesets()[1]) .. tostring(ok) .. tostring(cc.TMXLayer:new():getTileSet())",
     "cc.TMXLayerground03222truetruenil"},
    // setTileGID: two forms; the count text names 2; field rows rebuild nothing.
    {"local l = cc.TMXTiledMap:create(wp .. 'map.tmx'):getLayer('ground') l:setTileGID(2, {x = 0, y = 0}) "
     "l:setTileGID(1, {x = 1, y = 0}, 0) l:setTileGID(1, {x = 2, y = 0}, 2147483648) l:setTileGID(-1, {x = 0, y = 1}) "
     "l:setTileGID(1, {x = 1, y = 1}, -1) l:setTileGID(1, {x = 40, y = 1}) l:removeTileAt({x = 0, y = 0}) "
     "l:setLayerSize({width = 4, height = 3}) local s = l:getLayerSize() l:setMapTileSize({width = 5, height = 5}) "
     "l:setLayerOrientation(1) l:setLayerName('renamed') l:setProperties({w = 'v'}) l:setTileSet(nil) l:setupTiles() l:releaseMap() "
     "return s.width .. s.height .. l:getMapTileSize().width .. l:getLayerOrientation() .. l:getLayerName() .. "
     "l:getProperty('w') .. l:getProperties().w .. tostring(l:getTileSet()) .. tostring(l:getTileAt({x = 1, y = 0}))",
     "4351renamedvvnilnil"},
    {"return cc.TMXLayer:new():setTileGID(5, {x = 1, y = 2}, 'h')",
     "error: case:1: cc.TMXLayer:setTileGID has wrong number of arguments: 3, was expecting 2 \n"},
    {"return cc.TMXLayer:new():setTileGID(5)",
     "error: case:1: cc.TMXLayer:setTileGID has wrong number of arguments: 1, was expecting 2 \n"},
    {"local a = cc.TileMapAtlas:create(wp .. 'sheet.png', wp .. 'cells.tga', 2, 2) local c = a:getTileAt({x = 1, y = 0}) "
     "a:setTile({r = 0, g = 0, b = 0}, {x = 1, y = 0}) local d = a:getTileAt({x = 1, y = 0}) a:setTile({r = 9, g = 0, b = 0}, {x = 5, y = 5}) "
     "local o = a:getTileAt({x = 5, y = 0}) local n = a:getQuadsToDraw() a:releaseMap() "
     "return tolua.type(a) .. c.r .. d.r .. o.r .. n .. a:getTileAt({x = 0, y = 0}).r .. "
     "tostring(cc.TileMapAtlas:create(wp .. 'sheet.png', wp .. 'sheet.png', 2, 2))",
     "cc.TileMapAtlas20020nil"},
    {"local a = cc.TileMapAtlas:new() return tostring(a:initWithTileFile(wp .. 'sheet.png', wp .. 'cells.tga', 2, 2)) .. "
     "tostring(a:initWithTileFile(wp .. 'sheet.png', wp .. 'none.tga', 2, 2))",
     "truefalse"},
    {"return cc.TileMapAtlas:create('a', 'b', 1)",
     "error: case:1: cc.TileMapAtlas:create has wrong number of arguments: 3, was expecting 4\n "},
};

}  // namespace drawcases
