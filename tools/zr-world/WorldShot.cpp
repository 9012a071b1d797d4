/*
 * Builds a small generated game world on disk and renders one picture of a world off screen.
 * WriteDemoWorld lays out two maps and writes the libraries, fonts, bars and Config files that the
 * client code loads. WorldScene loads such a root, connects the game's static services to members
 * of its Impl, and advances actors, effects and the map layer by one Step per frame. Its calls
 * have an order: Open, then SetView, then the spawns, then StartEffects and Step, because spawning
 * searches around the view and flights need monsters. RunShot is the command line over this, from
 * parsing options to writing the PNG.
 */
#include "tools/zr-world/WorldShot.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/ZRIO.h"
#include "core/ZRStringHelper.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"
#include "logic/ZREquip.h"
#include "messages/MessageIdConstants.h"
#include "messages/MessageIds.h"
#include "play/LookTableServicesFake.h"
#include "res/ZRRes.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/BitmapFontWriter.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"
#include "tools/map-writer/MapWriter.h"
#include "tools/zr-world/NameFont.h"
#include "world/MapLayerTestHost.h"
#include "world/WorldTestHost.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRAnimationRender.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"

namespace worldshot {

namespace {

constexpr int32_t kDemoWidth = 64;
constexpr int32_t kDemoHeight = 48;
constexpr int32_t kDemo2Width = 40;
constexpr int32_t kDemo2Height = 30;
// Both ids must exist in kEffects with the stage that StartMore plays: 2 has the "fly" stages, 1
// has "start".
constexpr int32_t kFlightEffect = 2;
constexpr int32_t kCellEffect = 1;
// Ids are the base plus the index in the scene's vector. The bases lie far enough apart for
// RunShot's limit of 5000: monsters end at 5999 at the latest, well below the first human.
constexpr uint64_t kFirstMonsterId = 1000;
constexpr uint64_t kFirstHumanId = 100000;

// The demo looks of the players (ids of Config/Equip.xml).
constexpr int32_t kDemoDress = 100;   // body, and wings as its map effect
// These ids tie three places together: the Item entries of kEquip, the feature values set in
// SpawnHumans, and the libraries written by WriteDemoWorld. Change one and the others have to
// follow.
constexpr int32_t kDemoHair = 200;
constexpr int32_t kDemoHelmet = 300;  // worn by every third player, over the hair
constexpr int32_t kDemoWeapon = 400;  // blade, and a blended glow as its map effect
// The look of the demo peer's monsters (its scenario's "look" of race 80).
constexpr uint32_t kDemoMonsterLook = 1;
// Stand frames of direction d: 8d .. 8d + 3 (start 0, 4 frames, 4 skipped).
constexpr int kLookFrames = 64;

// A frame of one colour (24-bit; black would be transparent).
imglib::Entry Solid(int w, int h, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    return imglib::SolidRgbEntry(w, h, x, y, r, g, b);
}

// The folder error is dropped on purpose: if the folder cannot be made, the stream does not open,
// the output does nothing and the result is false. An empty text still creates an empty file and
// counts as success, which the password list needs.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

// The image is written opaque, with alpha 255 in every pixel. The path should end in ".png",
// because the engine picks the file format by the extension; a caller that wants another name
// renames the file afterwards.
bool WriteSolidPng(const std::filesystem::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    auto* picture = new cocos2d::Image();
    const bool ok = picture->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h) &&
                    picture->saveToFile(path.string());
    // A new Image starts with one reference, so this release frees it whether or not the save
    // worked.
    picture->release();
    return ok;
}

// Replaces out only when the file opens; on failure out keeps its old content. An empty file is a
// success with an empty text.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// Every action the demo's play reaches (hitting, casting, being struck,
// dying) has frames: the stand frames of the looks, so no action asks a
// library for a frame before its first.
const char kActions[] =
    "<Actions><HumanAction id='Human'><Stand start='0' frame='4' skip='4' ftime='200'/>"
    "<Walk start='0' frame='4' skip='4' ftime='100'/><Run start='0' frame='4' skip='4' ftime='90'/>"
    "<Hit start='0' frame='4' skip='4' ftime='100'/><Spell start='0' frame='4' skip='4' ftime='100'/>"
    "<Struck start='0' frame='4' skip='4' ftime='100'/><Die start='0' frame='4' skip='4' ftime='150'/>"
    "</HumanAction></Actions>\n";

// A direction's frames repeat every frame + skip numbers, here 4 + 6 and 2 + 8, so ten each time.
// Direction 3 therefore stands on frames 30 to 33 with its overlay on 110 and 111; the "mon1"
// library must be filled to match.
const char kAvatars[] = R"(<Avatars>
  <Avatar id="40" desc="Demo">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="stand" pkg="mon1" start="0" frame="4" skip="6" ftime="150"/>
      <Effect type="stand" pkg="mon1" start="80" frame="2" skip="8" ftime="150"/>
    </Config>
  </Avatar>
</Avatars>
)";

// Sex 0 and sex 1 wear differently coloured bodies (two columns); the other
// looks serve both.
const char kEquip[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <Item id="100">
    <Config type="outside" pkg="demo_dress" start="0" sex="0"/>
    <Config type="outside" pkg="demo_dress" start="64" sex="1"/>
    <Config type="outside_effect" pkg="demo_wings" start="0"/>
  </Item>
  <Item id="200">
    <Config type="outside" pkg="demo_hair" start="0"/>
  </Item>
  <Item id="300">
    <Config type="outside" pkg="demo_helmet" start="0"/>
  </Item>
  <Item id="400">
    <Config type="outside" pkg="demo_weapon" start="0"/>
    <Config type="outside_effect" pkg="demo_weaponfx" start="0" blend="1"/>
  </Item>
</Settings>
)";

// One library of look frames: every direction its own shade of the colour.
std::vector<imglib::Entry> LookFrames(int count, int w, int h, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<imglib::Entry> frames;
    for (int i = 0; i < count; ++i) {
        // Eight frames in a row share a direction, so the four skipped ones get a picture too. The
        // shade runs from -28 for direction 0 to +28 for direction 7: a red of 200 becomes 172 and
        // 228.
        const int dir = (i / 8) % 8;
        const int shade = dir * 8 - 28;
        // The lower limit keeps a dark channel off zero, since black would be transparent: the
        // hair's blue of 30 would drop to 2 in direction 0 and is held at 16.
        auto tone = [&](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + shade, 16, 255)); };
        frames.push_back(Solid(w, h, x, y, tone(r), tone(g), tone(b)));
    }
    return frames;
}

// The frame ranges share the one library "fx" and must agree with the pictures put there by
// WriteDemoWorld: 0-3 glow, 4-5 fire wall, 6-7 hero spell, 10-11 bolt. Frames 8 and 9 belong to no
// effect.
const char kEffects[] = R"(<Effects>
  <Effect id="1" desc="glow">
    <Config type="start" pkg="fx" start="0" frame="4" ftime="100"/>
  </Effect>
  <Effect id="2" desc="bolt">
    <Config type="fly" pkg="fx" start="10" frame="2" ftime="100" speed="40"/>
    <Config type="fly1" pkg="fx" start="10" frame="2" ftime="100" speed="40"/>
  </Effect>
  <Effect id="2002" desc="fire wall">
    <Config type="event" pkg="fx" start="4" frame="2" ftime="150"/>
  </Effect>
  <Effect id="5000" desc="hero spell">
    <Config type="fly" pkg="fx" start="6" frame="2" ftime="100" speed="40"/>
    <Config type="fire" pkg="fx" start="0" frame="4" ftime="100"/>
  </Effect>
</Effects>
)";

// The viewer: a figure that draws nothing of its own.
struct Viewer : ZRActorObject {
    // It is of the human kind because it serves as the local player. Its cell is the centre of the
    // view and the origin for FreeCells and the cell effects.
    Viewer() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Accepts a whole decimal number within low to high and leaves out untouched otherwise. The limits
// must themselves fit 32 bits, since the cast below relies on them.
bool ParseInt(const std::string& text, int64_t low, int64_t high, int32_t& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old value would make a good number
    // fail.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The first test catches text without digits, the second a tail such as the "x" of "12x".
    if (end == text.c_str() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseCell(const std::string& text, int32_t& x, int32_t& y) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // Splits at the first comma, so "1,2,3" fails on its second part "2,3". x may already be
    // written when y turns out bad, so the result must be checked before either is used. 65535 is
    // only a coarse limit; SetView checks against the map itself.
    return ParseInt(text.substr(0, comma), 0, 65535, x) && ParseInt(text.substr(comma + 1), 0, 65535, y);
}

bool WritePng(const zrtest::PixelImage& image, const std::string& path) {
    // An image without pixels has no row to take an address from, so it has to leave before the
    // copy.
    if (image.empty()) return false;
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> topFirst(image.rgba.size());
    // The rendered picture has its lowest row first and a PNG its highest, so rows are swapped end
    // for end: with 768 rows, output row 0 comes from input row 767.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[static_cast<size_t>(image.height - 1 - y) * row], row,
                    &topFirst[static_cast<size_t>(y) * row]);
    auto* picture = new cocos2d::Image();
    const bool ok = picture->initWithRawData(topFirst.data(), static_cast<ssize_t>(topFirst.size()), image.width,
                                             image.height) &&
                    picture->saveToFile(path);
    picture->release();
    return ok;
}

// The colours of the demo's objects (RGB), by number.
constexpr uint8_t kDemoObjects[5][3] = {{90, 60, 30},   {150, 150, 150}, {40, 40, 120},
                                        {kDemoDoorClosed[0], kDemoDoorClosed[1], kDemoDoorClosed[2]},
                                        {kDemoDoorOpen[0], kDemoDoorOpen[1], kDemoDoorOpen[2]}};

// A map's mini-map picture drawn from its tiles, as an install ships it: the
// minimap puts cell (x, y) at x * 48 / 32 across and y down, so the picture
// is 1.5 pixels a cell wide and one high. Each pixel takes the colour of the
// back tile over its cell (a tile covers the 2 x 2 cells from its even
// corner), half of an object's colour where one stands, darker where it
// blocks the way; ground without a tile is dark grey (black reads as clear).
imglib::Entry MiniMapPicture(const mapwriter::MapLayout& map) {
    // Multiplying before dividing keeps the half pixels: 64 * 48 / 32 is 96, while 48 / 32 first
    // would give 1 and a width of 64.
    const int width = map.width * 48 / 32, height = map.height;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Looks a cell up without adding it, and gives null for a cell the layout does not hold, so
    // each use below tests the pointer first.
    auto cellAt = [&](int x, int y) -> const mapwriter::CellLayout* {
        auto it = map.cells.find({x, y});
        return it != map.cells.end() ? &it->second : nullptr;
    };
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // The inverse of the 1.5 scale, rounded down: pixels 0 and 1 show cell 0, pixel 2
            // shows cell 1, pixels 3 and 4 show cell 2. Even cells are two pixels wide and odd
            // ones one.
            const int x = px * 32 / 48, y = py;
            uint8_t colour[3] = {40, 40, 40};
            // x / 2 * 2 rounds down to the even corner that holds the tile: cell (5, 3) looks at
            // (4, 2).
            const mapwriter::CellLayout* tile = cellAt(x / 2 * 2, y / 2 * 2);
            if (tile != nullptr && tile->backTile != 0) {
                // Tile numbers count from one, with 0 for no tile, hence the minus one. Library 1
                // is "tiles2" with its single colour; otherwise the two colours of "tiles" apply.
                const uint8_t* c = tile->backLib == 1 ? kDemo2Tile : kDemoTiles[(tile->backTile - 1) % 2];
                std::copy_n(c, 3, colour);
            }
            const mapwriter::CellLayout* cell = cellAt(x, y);
            // The range test guards the index into the five entries of kDemoObjects; object 0
            // means none.
            if (cell != nullptr && cell->object >= 1 && cell->object <= 5) {
                const uint8_t* c = kDemoObjects[cell->object - 1];
                for (int i = 0; i < 3; ++i) colour[i] = static_cast<uint8_t>((colour[i] + c[i]) / 2);
            }
            // Applied last, so it darkens the mixed colour: 120 becomes 60. The floor of 20 keeps
            // the pixel from reaching black, which reads as clear: 30 would fall to 15 and is held
            // at 20.
            if (cell != nullptr && (cell->objectBlocked || cell->backBlocked))
                for (uint8_t& v : colour) v = static_cast<uint8_t>(std::max(20, v / 2));
            std::copy_n(colour, 3, &rgb[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 3]);
        }
    }
    imglib::Entry e;
    e.format = 6;
    // The entry holds its size in 16 bits, so a map's scaled width must stay below 32768.
    e.width = static_cast<int16_t>(width);
    e.height = static_cast<int16_t>(height);
    // Stored as B, G, R.
    for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
    // Rows are stored with the padding of a 24-bit picture, so the stride passed here must match
    // the three bytes a pixel of rgb.
    e.data = imglib::StoreRows(rgb, width, height, 3, imglib::PaddedStride(24, width));
    return e;
}

// The second demo map, "demo2" (the demo's map change leads there): 40 x 30
// cells of back tiles from the library "tiles2", in a colour of its own, and
// nothing on them.
bool WriteDemoMap2(const std::filesystem::path& base, mapwriter::MapLayout& map, std::string& error) {
    // The layout is filled in for the caller as well, which draws the mini-map picture from it
    // after this returns.
    map.width = kDemo2Width;
    map.height = kDemo2Height;
    map.cellSize = 14;
    // One 96 x 64 picture covers 2 x 2 cells, so only even corners get a tile: 20 x 15 of them for
    // this map.
    for (int y = 0; y < kDemo2Height; y += 2) {
        for (int x = 0; x < kDemo2Width; x += 2) {
            mapwriter::CellLayout& c = map.at(x, y);
            c.backTile = 1;
            c.backLib = 1;  // "tiles2"
        }
    }
    if (!mapwriter::WriteMapFile(map, (base / "Maps/demo2.map").string())) {
        error = "cannot write the demo2 map";
        return false;
    }
    const std::filesystem::path path = base / "Pak/data/tiles2.wzl";
    std::error_code ec;
    // This library is written before the loop in WriteDemoWorld that makes the same folder, so the
    // folder has to be made here.
    std::filesystem::create_directories(path.parent_path(), ec);
    // A library of one picture is enough: backTile 1 refers to the first picture, index 0.
    if (!imglib::WriteFiles(path.string(),
                            imglib::BuildWzl({Solid(96, 64, 0, 0, kDemo2Tile[0], kDemo2Tile[1], kDemo2Tile[2])}))) {
        error = "cannot write the library tiles2";
        return false;
    }
    return true;
}

}  // namespace

// Writes everything under root in sequence and stops at the first failure, with error saying which
// part failed. Files written up to then stay on disk, so a false result can leave a partial root
// behind.
bool WriteDemoWorld(const std::string& root, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path base(root);
    mapwriter::MapLayout map;
    map.width = kDemoWidth;
    map.height = kDemoHeight;
    map.cellSize = 14;
    for (int y = 0; y < kDemoHeight; ++y) {
        for (int x = 0; x < kDemoWidth; ++x) {
            mapwriter::CellLayout& c = map.at(x, y);
            // The two tiles form a checkerboard: corner (0, 0) gets tile 1, (2, 0) gets tile 2 and
            // (2, 2) gets tile 1 again.
            if (x % 2 == 0 && y % 2 == 0) c.backTile = static_cast<uint16_t>(1 + ((x / 2 + y / 2) % 2));
            // The remainder tests here and below scatter things by cell position alone, so each
            // run writes the same map. This one hits one cell in eleven along a row.
            if ((x * 7 + y * 3) % 11 == 0) c.middleTile = 1;
            // The chain gives a cell one object at most, and a post wins over a stone or a patch.
            // (0, 0) satisfies all three tests and becomes a post, so that corner is blocked; (0,
            // 29) gives 203, a multiple of 29, and becomes a stone.
            if ((x * 5 + y * 11) % 23 == 0) {
                c.object = 1;  // a tall post
                c.objectBlocked = true;
            } else if ((x * 3 + y * 7) % 29 == 0) {
                c.object = 2;  // a flat stone
            } else if ((x + y * 13) % 37 == 0) {
                c.object = 3;  // a glowing patch, drawn blended
                c.animation = 0x80;
            }
        }
    }
    // The door: objects 4 (shut) and 5 (open, the state's offset 1).
    for (const auto& cell : kDemoDoorCells) {
        // Runs after the scatter because a door cell may already hold a post or a patch. Object,
        // blocking and animation are therefore all set again; a post's blocked flag would
        // otherwise stay on the door.
        mapwriter::CellLayout& c = map.at(cell[0], cell[1]);
        c.object = 4;
        c.objectBlocked = false;
        c.animation = 0;
        c.isDoor = true;
        c.door = 1;
        // State 1 is the offset added to object 4, so the door starts on picture 5, the open one.
        c.doorState = 1;
    }
    // The maps go to the root's "Maps" folder, where the client's first look-up
    // (the file "Maps/<name>.map") finds them.
    std::error_code created;
    // No error is raised here: an existing folder is fine, and without a folder the map file below
    // cannot be written, which is reported.
    fs::create_directories(base / "Maps", created);
    if (!mapwriter::WriteMapFile(map, (base / "Maps/demo.map").string())) {
        error = "cannot write the demo map";
        return false;
    }
    // Kept until the mini-map pictures are made, which need both layouts.
    mapwriter::MapLayout map2;
    if (!WriteDemoMap2(base, map2, error)) return false;
    // Pairs a library's file name, without its extension, with its pictures. The order of the
    // pictures matters, as maps, avatars, effects and looks refer to them by index; the order of
    // the libraries does not.
    struct Library {
        const char* name;
        std::vector<imglib::Entry> entries;
    };
    std::vector<Library> libraries;
    // Picture 0 here is tile 1 of the map, picture 1 is tile 2. The colours come from the same
    // table the mini-map reads, so ground and mini-map agree.
    libraries.push_back({"tiles", {Solid(96, 64, 0, 0, kDemoTiles[0][0], kDemoTiles[0][1], kDemoTiles[0][2]),
                                   Solid(96, 64, 0, 0, kDemoTiles[1][0], kDemoTiles[1][1], kDemoTiles[1][2])}});
    libraries.push_back({"smtiles", {Solid(48, 32, 0, 0, 120, 100, 70)}});
    libraries.push_back(
        {"objects",
         {Solid(40, 96, 0, 0, kDemoObjects[0][0], kDemoObjects[0][1], kDemoObjects[0][2]),
          Solid(44, 20, 0, 0, kDemoObjects[1][0], kDemoObjects[1][1], kDemoObjects[1][2]),
          Solid(40, 24, 4, 6, kDemoObjects[2][0], kDemoObjects[2][1], kDemoObjects[2][2]),
          Solid(44, 60, 0, 0, kDemoObjects[3][0], kDemoObjects[3][1], kDemoObjects[3][2]),
          Solid(44, 60, 0, 0, kDemoObjects[4][0], kDemoObjects[4][1], kDemoObjects[4][2])}});
    // The mini-map pictures of both maps: the server's mini-map number N is picture N - 1.
    {
        // The list is just long enough for the higher of the two numbers, with 1 x 1 fillers in
        // unused places. Both numbers must be at least 1 and differ, or the second picture would
        // replace the first.
        std::vector<imglib::Entry> minimaps(static_cast<size_t>(std::max(kDemoMiniMapNumber, kDemo2MiniMapNumber)),
                                            Solid(1, 1, 0, 0, 1, 1, 1));
        minimaps[static_cast<size_t>(kDemoMiniMapNumber - 1)] = MiniMapPicture(map);
        minimaps[static_cast<size_t>(kDemo2MiniMapNumber - 1)] = MiniMapPicture(map2);
        libraries.push_back({"mmap", minimaps});
    }
    // Per direction k: stand frames at 10k..10k+3, overlay frames at 80+10k, 81+10k.
    std::vector<imglib::Entry> monster(160, Solid(1, 1, 0, 0, 1, 1, 1));
    // Red tells the frame (170 to 230) and green the direction (30 to 170), so a screenshot shows
    // which frame is drawn. The highest index reached is 80 + 70 + 1 = 151, inside the 160
    // fillers.
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 4; ++i)
            monster[static_cast<size_t>(10 * k + i)] =
                Solid(36, 56, -18, 50, static_cast<uint8_t>(170 + i * 20), static_cast<uint8_t>(30 + k * 20), 40);
        for (int i = 0; i < 2; ++i)
            monster[static_cast<size_t>(80 + 10 * k + i)] =
                Solid(20, 12, -10, 64, 240, 220, static_cast<uint8_t>(40 + i * 80));
    }
    // The demo peer's monsters wear look kDemoMonsterLook, which has no avatar
    // entry: the client plays it from its own generated layout. Every frame of
    // every action and direction of that layout is drawn, each action in its
    // own shade; the death frames sink to the ground.
    {
        // A configuration with nothing parsed into it, so the look comes from the generated
        // layout. It draws into the same list as the frames above; where both use a frame number,
        // the picture made here is the one that stays.
        ZRActorConfig layout;
        AvatarConfig* look = layout.GetAvatarConfig(kDemoMonsterLook);
        for (uint32_t d = 0; look != nullptr && d < 8; ++d) {
            const ActionSlots* slots = look->GetActionConfig(d);
            for (size_t a = 0; slots != nullptr && a < ActionSlots::kCount; ++a) {
                const AnimationConfig* r = slots->slots[a];
                // Only ranges in this library may be drawn here, and a negative start would turn
                // into a huge index when cast to size_t.
                if (r == nullptr || ToLowerCopy(r->pkg) != "mon1" || r->start < 0) continue;
                for (int32_t i = 0; i < r->frame; ++i) {
                    const size_t at = static_cast<size_t>(r->start) + static_cast<size_t>(i);
                    // The generated layout may reach past the 160 frames prepared above; the gap
                    // is filled with 1 x 1 pictures so that each index keeps its place.
                    if (at >= monster.size()) monster.resize(at + 1, Solid(1, 1, 0, 0, 1, 1, 1));
                    // A death frame loses 5 pixels of height per step, down to 12: frame 3 is 41
                    // high, frame 9 would be 11 and becomes 12. The offset h - 6 below shrinks
                    // with it, so the lower edge stays put and only the top sinks.
                    const int h = a == ActionSlots::kDeath ? std::max(12, 56 - 5 * i) : 56;
                    // Blue stays low: no shade reads as the screen tests' magenta marker.
                    monster[at] = Solid(36, h, -18, h - 6, static_cast<uint8_t>(150 + (i % 4) * 25),
                                        static_cast<uint8_t>(30 + d * 20), static_cast<uint8_t>(30 + a * 8));
                }
            }
        }
    }
    libraries.push_back({"mon1", monster});
    std::vector<imglib::Entry> fx;
    for (int i = 0; i < 12; ++i) fx.push_back(Solid(1, 1, 0, 0, 1, 1, 1));
    // Offsets of half the size, here -15 and 15 for a 30 x 30 picture, centre the glow on its
    // point. The flames further down use 40 of their 50 pixels as the offset instead, so most of
    // the flame stands above it.
    for (int i = 0; i < 4; ++i) fx[i] = Solid(30, 30, -15, 15, 60, 160, static_cast<uint8_t>(200 + i * 10));
    for (int i = 0; i < 2; ++i) fx[10 + i] = Solid(16, 16, -8, 8, 250, 250, static_cast<uint8_t>(100 + i * 50));
    // The fire wall's flames (orange) and the hero spell's flight (pink).
    for (int i = 0; i < 2; ++i) fx[4 + i] = Solid(40, 50, -20, 40, 255, static_cast<uint8_t>(120 + i * 20), 0);
    for (int i = 0; i < 2; ++i) fx[6 + i] = Solid(20, 20, -10, 10, 255, 0, static_cast<uint8_t>(190 + i * 20));
    libraries.push_back({"fx", fx});
    // The player looks: five layers, each in its own colour.
    std::vector<imglib::Entry> dress = LookFrames(kLookFrames, 30, 58, -15, 54, 200, 60, 50);
    const std::vector<imglib::Entry> dress1 = LookFrames(kLookFrames, 30, 58, -15, 54, 60, 80, 210);
    // Appending puts the second body at frames 64 to 127, where the start="64" entry for sex 1 in
    // kEquip looks for it.
    dress.insert(dress.end(), dress1.begin(), dress1.end());
    libraries.push_back({"demo_dress", dress});
    libraries.push_back({"demo_wings", LookFrames(kLookFrames, 50, 26, -25, 50, 230, 210, 40)});
    libraries.push_back({"demo_hair", LookFrames(kLookFrames, 16, 10, -8, 62, 120, 70, 30)});
    libraries.push_back({"demo_helmet", LookFrames(kLookFrames, 20, 14, -10, 66, 180, 180, 190)});
    libraries.push_back({"demo_weapon", LookFrames(kLookFrames, 6, 44, 14, 60, 40, 190, 70)});
    libraries.push_back({"demo_weaponfx", LookFrames(kLookFrames, 12, 12, 11, 66, 90, 240, 240)});
    // The item icons (the demo item table's icons), each its own colour.
    std::vector<imglib::Entry> icons(kDemoItemIconLast + 1, Solid(1, 1, 0, 0, 1, 1, 1));
    for (int i = kDemoItemIconFirst; i <= kDemoItemIconLast; ++i) {
        const DemoRgb c = DemoItemIconColour(i);
        icons[static_cast<size_t>(i)] = Solid(kDemoItemIconSize, kDemoItemIconSize, 0, 0, c.r, c.g, c.b);
    }
    libraries.push_back({"items", icons});
    // The skill icons 1-3 the demo skills show (kDemoSkillIcons), 32 x 32.
    std::vector<imglib::Entry> skillIcons(1, Solid(1, 1, 0, 0, 1, 1, 1));
    for (const auto& c : kDemoSkillIcons) skillIcons.push_back(Solid(32, 32, 0, 0, c[0], c[1], c[2]));
    libraries.push_back({"magicon", skillIcons});
    for (const Library& lib : libraries) {
        const fs::path path = base / "Pak/data" / (std::string(lib.name) + ".wzl");
        std::error_code ec;
        // Repeating this for each library costs little: a folder that already exists is not an
        // error.
        fs::create_directories(path.parent_path(), ec);
        if (!imglib::WriteFiles(path.string(), imglib::BuildWzl(lib.entries))) {
            error = std::string("cannot write the library ") + lib.name;
            return false;
        }
    }
    // Name labels and health bars of the overhead display: the names in the
    // system face's glyphs with their outline, the numbers as plain boxes.
    std::error_code fontDir;
    fs::create_directories(base / "Font/PC", fontDir);
    if (!WriteNameFont((base / "Font/PC").string(), "zh-cn.fnt", "zh-cn_0.png", 12, error)) return false;
    std::vector<zrtest::FntGlyph> glyphs;
    // The 95 printable ASCII characters, in a grid of 16 a row with cells of 8 x 12 pixels. "A" is
    // 65, so i is 33 and its box starts at (8, 24). The last one starts at (112, 60), inside the
    // 128 x 128 page.
    for (char32_t c = 32; c < 127; ++c) {
        const int i = static_cast<int>(c - 32);
        glyphs.push_back({c, (i % 16) * 8, (i / 16) * 12, 6, 10, 0, 2, 7, 0});
    }
    zrtest::FntDescription font;
    font.size = 12;
    font.lineHeight = 12;
    font.base = 10;
    font.scaleW = 128;
    font.scaleH = 128;
    font.glyphs = glyphs;
    // The bitmap font writer reports failure by throwing, while this function returns false with a
    // text, so the exception is turned into one here.
    try {
        // The floating damage numbers: white ones take their tint, the local
        // player's own are red.
        font.pages = {"Number_0.png"};
        zrtest::WriteBitmapFont((base / "Font/PC").string(), "Number.fnt", font, cocos2d::Color4B(255, 255, 255, 255));
        // Both fonts share the glyph table and differ only in page and colour. The page name must
        // be changed before the second write, or the red font would name the white picture.
        font.pages = {"NumberRed_0.png"};
        zrtest::WriteBitmapFont((base / "Font/PC").string(), "NumberRed.fnt", font, cocos2d::Color4B(240, 40, 40, 255));
    } catch (const std::exception& e) {
        error = std::string("cannot write the label font: ") + e.what();
        return false;
    }
    // The overhead bars of every kind the client draws (other players green,
    // team members blue, mana, the rest red) and their background.
    if (!WriteSolidPng(base / "Image/Bar/blood_bar_red.png", 40, 5, 220, 30, 30) ||
        !WriteSolidPng(base / "Image/Bar/blood_bar_green.png", 40, 5, 40, 200, 60) ||
        !WriteSolidPng(base / "Image/Bar/blood_bar_blue.png", 40, 5, 40, 140, 230) ||
        !WriteSolidPng(base / "Image/Bar/blood_bar_mp.png", 40, 5, 70, 80, 220) ||
        !WriteSolidPng(base / "Image/Bar/blood_bar_bg.png", 42, 7, 20, 20, 20)) {
        error = "cannot write the bar images";
        return false;
    }
    // The stall's bag and the stall looks the client keeps ready. The engine
    // takes a picture by its content: the looks are PNG pictures under the
    // names the client asks for.
    if (!WriteSolidPng(base / "Image/Stall/StallBag.png", 24, 20, 150, 100, 50)) {
        error = "cannot write the stall bag";
        return false;
    }
    for (const int look : {5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}) {
        const fs::path png = base / "Image/Stall" / ("StallLooks" + std::to_string(look) + ".png");
        std::error_code renamed;
        // The colour depends on the look number so the stalls can be told apart. The highest look,
        // 18, gives 228 and 162, so neither cast overflows a byte.
        if (!WriteSolidPng(png, 60, 40, static_cast<uint8_t>(120 + look * 6), static_cast<uint8_t>(90 + look * 4), 60)) {
            error = "cannot write the stall looks";
            return false;
        }
        // The picture is saved as ".png" first because the engine's writer goes by the extension,
        // and only then gets its final name. Renaming replaces an earlier file, so the demo can be
        // written again over an old root.
        fs::rename(png, fs::path(png).replace_extension(".webp"), renamed);
        if (renamed) {
            error = "cannot write the stall looks";
            return false;
        }
    }
    // No packed archives: an empty password list.
    if (!WriteText(base / "Pak/pak.txt", "") || !WriteText(base / "Config/Actions.xml", kActions) || !WriteText(base / "Config/Avatar.xml", kAvatars) ||
        !WriteText(base / "Config/Effects.xml", kEffects) || !WriteText(base / "Config/Equip.xml", kEquip)) {
        error = "cannot write the Config files";
        return false;
    }
    return true;
}

// The state behind WorldScene. The game classes reach their services through static pointers, and
// Open points those at members of this object; the destructor takes them back. Since the pointers
// are shared by the whole process, only one opened scene can exist at a time.
struct WorldScene::Impl {
    ZRIO io;
    ValueSystem values;
    ZRSettings settings;
    ZRRes res;
    ZRMap map;
    ZRActor actors;
    ZREffect effects;
    ZREquip equip;
    // Takes the address of equip, which is declared above it and so is built earlier and destroyed
    // later.
    LookTableServicesFake looks{&equip};
    HumanDisplaySettings display;
    bool looksLoaded = false;
    worldtest::FakeHost world;
    maplayertest::LayerHost host;
    Viewer viewer;
    std::vector<std::unique_ptr<ZRATMonster>> monsters;
    std::vector<std::unique_ptr<ZRATHuman_Player>> humans;
    // Cells handed out by FreeCells, shared by monsters and humans so that no two spawned actors
    // get the same cell. Nothing is taken out again, not even when the view moves.
    std::set<std::pair<int32_t, int32_t>> taken;
    // Null until Open creates the layer. The scene holds one reference of its own, given back in
    // the destructor.
    ZRMapLayer* layer = nullptr;
    // Avatar 40 of the actor configuration, which owns it. It is null when the root's avatar file
    // has no such entry, and then no monsters can be spawned.
    AvatarConfig* look = nullptr;
    uint32_t lastStep = 0;
    // The number of effects Step keeps running; 0 means nothing is refilled.
    int32_t effectTarget = 0;
    // A running number over all starts, not the count now active. StartMore derives the kind and
    // place of each effect from it.
    int32_t effectsStarted = 0;

    // Takes the scene down in dependency order: first the references to the actors, then the
    // layer, the actors and the effects while the services are still connected, then the static
    // pointers, and the resources last. It also runs after an Open that failed halfway, so each
    // step must cope with parts that were never set up.
    ~Impl() {
        g_pLocalPlayer = nullptr;
        // The list holds bare pointers to the viewer and the spawned actors, so it is emptied
        // before they are destroyed.
        world.actors.clear();
        if (layer != nullptr) {
            // Called by hand because the layer never belongs to a running scene of the director;
            // it is the counterpart of the enter call in Open.
            layer->onExit();
            layer->release();
        }
        monsters.clear();
        humans.clear();
        effects.ReleaseAll();
        // Only removes the human services if they are still the ones of this scene; services
        // installed by someone else since then stay.
        if (InstalledHumanServices() == &looks) SetHumanServices(nullptr);
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
        ZRATHuman_Player::SetResources(nullptr);
        equip.ClearEquipConfig();
        ZRMapLayer::SetHost(nullptr);
        ZRMapLayer::SetServices(nullptr, nullptr);
        ZRATMonster::SetActorService(nullptr);
        ZRActorObject::SetEffects(nullptr);
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
        ZRAnimationRender::SetResources(nullptr);
        ZREffect::SetServices(nullptr, nullptr);
        res.appWillTerminate();
    }
};

WorldScene::WorldScene() : m(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete; unique_ptr cannot delete an incomplete type.
WorldScene::~WorldScene() = default;

// Loads the configuration and the map from a root and connects the services. On failure error is
// set and the scene is not usable: Step would find no layer. The destructor clears whatever was
// connected by then, so the caller just drops the object.
bool WorldScene::Open(const std::string& rootIn, const std::string& mapName, std::string& error) {
    std::error_code ec;
    std::string root = std::filesystem::absolute(rootIn, ec).string();
    // The paths below are made by plain concatenation, such as root + "Config/Actions.xml", so the
    // root must end in a slash.
    if (root.empty() || root.back() != '/') root += '/';
    if (!ZRMap::IsPlainMapName(mapName)) {
        error = "map names are plain file names: " + mapName;
        return false;
    }
    // The display options the actors and the map read every frame.
    for (const char* key : {"CXX-基础-平滑模式", "CXX-基础-隐藏尸体", "CXX-基础-怪物简装", "CXX-基础-声音开关",
                            "CXX-提示-角色标记显示", "CXX-基础-隐藏其他效果", "CXX-RAIN-隐藏顶戴花翎",
                            "CXX-RAIN-显示切割飘血", "CXX-RAIN-显示红字飘血", "CXX-基础-以万、亿显示血值",
                            "CXX-基础-全名显示", "CXX-基础-显示阵营", "CXX-基础-显示飘血", "CXX-基础-百分比显示血值",
                            "CXX-提示-角色范围", "CXX-基础-显示施法目标", "CXX-基础-显示目标",
                            "CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
                            "CXX-基础-隐藏武器效果", "CXX-基础-冰咆哮简化", "CXX-基础-显示称号", "CXX-基础-显示封号",
                            "CXX-基础-玩家显示等级", "CXX-RAIN-开启仇人变色"})
        m->values.SetBool(key, false);
    // Names and health numbers are switched on so that the overhead display has text to draw.
    // Together with the list above, each of these options gets a fixed value and the picture does
    // not depend on defaults.
    for (const char* key : {"CXX-基础-数字显血", "CXX-基础-怪物显示名字", "CXX-基础-玩家显示名字"})
        m->values.SetBool(key, true);
    m->settings.GetLaunchParameters().resourceRoot = root;
    // Fonts and pictures by relative name, as the client finds them.
    cocos2d::FileUtils::getInstance()->addSearchPath(root, true);
    // The settings, which carry the resource root set above, and the connections are handed over
    // before SetupPaks uses the resources.
    m->res.SetSettings(&m->settings);
    m->res.SetResourceConnection(&m->io.m_cloudRes, &m->io.m_sqlite);
    m->res.SetupPaks();
    std::string actions, avatars, effects;
    if (!ReadText(root + "Config/Actions.xml", actions) || !ReadText(root + "Config/Avatar.xml", avatars)) {
        error = "no Config/Actions.xml or Config/Avatar.xml under " + root;
        return false;
    }
    ZRActorConfig& config = m->actors.GetConfig();
    if (!config.ParseActions(actions.data(), actions.size()) ||
        !config.ParseAvatarFile("Config/Avatar.xml", avatars.data(), avatars.size())) {
        error = "the actor configuration does not load";
        return false;
    }
    // Unlike the two files above, a missing effects file is accepted; only one that is there but
    // does not parse ends the load.
    if (ReadText(root + "Config/Effects.xml", effects) && !m->effects.ParseEffectsXml(effects.data(), effects.size())) {
        error = "Config/Effects.xml does not load";
        return false;
    }
    m->map.SetResources(&m->res);
    m->map.SetMap(mapName, "");
    // SetMap's outcome is read from the map itself, and the resources must be connected before it
    // to find the file.
    if (!m->map.IsLoaded()) {
        error = "no map " + mapName + " under " + root;
        return false;
    }
    m->look = config.GetAvatarConfig(40);
    // The player looks: Config/Equip.xml (and EquipOther.xml) through the
    // equipment service, the images from the root's libraries.
    m->equip.SetServices(&m->res, &m->settings);
    // A failure is remembered, not reported: a root without equipment can still show its map and
    // monsters. SpawnHumans then places nobody, and HasLooks tells the caller why.
    m->looksLoaded = m->equip.LoadEquipConfig();
    ZRATHuman_Player::SetActorService(&m->actors);
    ZRATHuman_Player::SetDisplaySettings(&m->display);
    ZRATHuman_Player::SetResources(&m->res);
    SetHumanServices(&m->looks);
    m->world.map = &m->map;
    ZRAnimationRender::SetResources(&m->res);
    ZREffect::SetServices(&m->res, &m->map);
    ZRActorObject::SetServices(&m->res, &m->map, &m->settings);
    ZRActorObject::SetEffects(&m->effects);
    ZRATMonster::SetActorService(&m->actors);
    ZRMapLayer::SetServices(&m->res, &m->map, &m->effects, nullptr);
    // The view centred on the viewer, as the lock-map option has it.
    m->host.options[MapOption::LockMapMode] = true;
    // The host is set before the layer is created, and its lock-map option before that, so the
    // layer finds both from its first call on.
    ZRMapLayer::SetHost(&m->host);
    m->layer = ZRMapLayer::create();
    // create returns an object the autorelease pool will let go, so the scene takes its own
    // reference.
    m->layer->retain();
    m->layer->onEnterTransitionDidFinish();
    if (!m->layer->Refresh()) {
        error = "the map layer does not take the map";
        return false;
    }
    // The viewer becomes the local player only once everything has loaded. Its cell is still to be
    // chosen with SetView.
    g_pLocalPlayer = &m->viewer;
    m->world.actors.push_back(&m->viewer);
    return true;
}

// Cells count from zero, so (63, 47) is the last valid one on a 64 x 48 map; outside the map the
// view stays as it was. Logical and drawn cell are set together so the viewer stands still instead
// of being between two cells. Call it before spawning, because FreeCells starts from here.
bool WorldScene::SetView(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= m->map.GetWidth() || y >= m->map.GetHeight()) return false;
    m->viewer.m_nCellX = m->viewer.m_nDrawCellX = x;
    m->viewer.m_nCellY = m->viewer.m_nDrawCellY = y;
    return true;
}

std::vector<std::pair<int32_t, int32_t>> WorldScene::FreeCells(int32_t count) {
    const int32_t vx = m->viewer.m_nCellX, vy = m->viewer.m_nCellY;
    // Cells in widening rings around the view, so every actor stands in it;
    // cells already given to an actor are passed over.
    std::vector<std::pair<int32_t, int32_t>> cells;
    // Ring r holds 8r cells, nearest first. Starting at 1 leaves the viewer's own cell free, and
    // stopping below 64 ends the search when the map is full. The result can therefore be shorter
    // than count: the 64 x 48 demo map has at most 3071 cells to give.
    for (int32_t r = 1; r < 64 && static_cast<int32_t>(cells.size()) < count; ++r)
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                // Keeps only the border of the square: for r = 2 the offset (1, 0) is skipped, as
                // it was already visited with r = 1.
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const int32_t x = vx + dx, y = vy + dy;
                if (x < 0 || y < 0 || x >= m->map.GetWidth() || y >= m->map.GetHeight()) continue;
                // The count is tested before the insert, because the insert marks the cell as
                // taken. The inner loops run on after the last cell is found, and would otherwise
                // reserve cells nobody uses.
                if (static_cast<int32_t>(cells.size()) < count && m->taken.insert({x, y}).second)
                    cells.emplace_back(x, y);
            }
    return cells;
}

// Returns how many were placed, which is less than count when cells run out and 0 without the
// avatar. Needs Open and SetView first.
int32_t WorldScene::SpawnMonsters(int32_t count, uint32_t now) {
    if (m->look == nullptr) return 0;
    const std::vector<std::pair<int32_t, int32_t>> cells = FreeCells(count);
    for (const auto& [x, y] : cells) {
        auto monster = std::make_unique<ZRATMonster>(m->look);
        // The index is read before the monster joins the vector, so the first is Demo0 with id
        // 1000 and direction 0, and the ninth faces direction 0 again.
        monster->m_nObjectId = kFirstMonsterId + m->monsters.size();
        monster->m_nCellX = monster->m_nDrawCellX = x;
        monster->m_nCellY = monster->m_nDrawCellY = y;
        monster->m_nDir = static_cast<int32_t>(m->monsters.size() % 8);
        monster->m_strName = "Demo" + std::to_string(m->monsters.size());
        // Health below its maximum leaves part of the overhead bar empty, so both the bar and its
        // background show.
        monster->m_Ability.m_nHP = 60;
        monster->m_Ability.m_nMaxHP = 100;
        monster->StartAction(now, MSG_MS2C_ACT_TURN, 0);
        // The host gets bare pointers while the scene's vector owns the monster. They stay valid
        // when the unique_ptr is moved or the vector grows, since the object itself does not move.
        m->world.actors.push_back(monster.get());
        m->world.byId[static_cast<int64_t>(monster->m_nObjectId)] = monster.get();
        m->monsters.push_back(std::move(monster));
    }
    return static_cast<int32_t>(cells.size());
}

// Works like SpawnMonsters, with its own id range and the shared set of taken cells, so the two
// can be called in either order without overlap. Returns 0 when the equipment did not load.
int32_t WorldScene::SpawnHumans(int32_t count, uint32_t now) {
    if (!m->looksLoaded) return 0;
    const std::vector<std::pair<int32_t, int32_t>> cells = FreeCells(count);
    for (const auto& [x, y] : cells) {
        const size_t i = m->humans.size();
        auto human = std::make_unique<ZRATHuman_Player>();
        human->m_nObjectId = kFirstHumanId + i;
        human->m_nCellX = human->m_nDrawCellX = x;
        human->m_nCellY = human->m_nDrawCellY = y;
        // Directions start at 3 and go round: human 0 faces 3, human 5 faces 0. Sex alternates
        // with the index, which brings both body colours into the picture.
        human->m_nDir = static_cast<int32_t>((i + 3) % 8);
        human->m_nSex = static_cast<int32_t>(i % 2);
        human->m_strName = "Hero" + std::to_string(i);
        human->m_Ability.m_nHP = 80;
        human->m_Ability.m_nMaxHP = 100;
        human->m_Feature.m_nValue0 = kDemoHair;
        // Humans 0, 3, 6 and so on wear the helmet; 0 leaves the place empty, so the others show
        // their hair.
        human->m_Feature.m_nValue1 = i % 3 == 0 ? kDemoHelmet : 0;
        human->m_Feature.m_nValue2 = kDemoDress;
        human->m_Feature.m_nValue3 = kDemoWeapon;
        // Standing: the first step picks the stand frame of the direction.
        human->UpdateAction(now, 0);
        human->UpdateLookImages(now);
        m->world.actors.push_back(human.get());
        m->world.byId[static_cast<int64_t>(human->m_nObjectId)] = human.get();
        m->humans.push_back(std::move(human));
    }
    return static_cast<int32_t>(cells.size());
}

int32_t WorldScene::StartEffects(int32_t count, uint32_t now) {
    // Stores the wanted number as well as starting the effects, so Step replaces the ones that end
    // even if fewer than count could be started now.
    m->effectTarget = count;
    return StartMore(count, now);
}

int32_t WorldScene::StartMore(int32_t count, uint32_t now) {
    int32_t started = 0;
    const size_t n = m->monsters.size();
    for (int32_t k = 0; k < count; ++k) {
        // The number moves on even if the start below fails, so a retry uses the next place or
        // pair instead of the same one.
        const int32_t i = m->effectsStarted++;
        EffectPlayer* player = nullptr;
        // Odd numbers are flights between two monsters, the rest glows on a cell. With fewer than
        // two monsters, every effect is a glow.
        if (i % 2 == 1 && n >= 2) {
            const ZRATMonster& from = *m->monsters[static_cast<size_t>(i) % n];
            // The factor and offset spread the targets: with ten monsters, effect 1 flies from
            // monster 1 to monster 0, and effect 3 from monster 3 to monster 4.
            const ZRATMonster& to = *m->monsters[static_cast<size_t>(i * 7 + 3) % n];
            player = m->effects.PlayFlight(nullptr, now, kFlightEffect, 0, from.m_nObjectId, to.m_nObjectId,
                                           to.m_nCellX, to.m_nCellY);
        } else {
            // Spreads the glows over 9 columns (-4 to 4) and 3 rows (-3, 0, 3) around the viewer,
            // repeating after 27 numbers. Effect 10 lands 3 cells to the left in the viewer's own
            // row.
            const int32_t x = m->viewer.m_nCellX + (i % 9) - 4, y = m->viewer.m_nCellY + (i / 9) % 3 * 3 - 3;
            player = m->effects.PlayStage(nullptr, now, kCellEffect, kEffectStart, 0, x, y, 0, nullptr);
        }
        if (player != nullptr) ++started;
    }
    return started;
}

// Advances the world to the time now, in the units of the caller's clock. The order matters: the
// host's frame times first, then actors, then effects, and the layer last, so that it shows what
// this step has changed.
void WorldScene::Step(uint32_t now) {
    // Unsigned subtraction, so the difference stays right if the clock wraps. The first step
    // measures from zero.
    m->world.frameDelta = now - m->lastStep;
    m->world.frameTime = now;
    m->lastStep = now;
    for (auto& monster : m->monsters) {
        // Queued messages are handled before the action advances, so a message that changes the
        // action takes effect in this same step.
        monster->ProcessMsgQueue(now);
        monster->UpdateAction(now, 0);
    }
    for (auto& human : m->humans) {
        human->ProcessMsgQueue(now);
        human->UpdateAction(now, 0);
    }
    m->effects.Update(now);
    // Finished effects are started again, so the count holds.
    const int32_t missing = m->effectTarget - static_cast<int32_t>(m->effects.m_Active.size());
    if (missing > 0) StartMore(missing, now);
    m->layer->AdvanceAnimCounter(now);
    m->layer->UpdateView(now);
    m->layer->UpdateCamera(now);
}

// The scene keeps its reference; a caller that adds the layer to a node must remove it again
// before the scene is destroyed.
ZRMapLayer* WorldScene::GetLayer() const { return m->layer; }
// Counts spawned monsters and humans; the viewer, though in the host's actor list, is left out.
size_t WorldScene::GetActorCount() const { return m->monsters.size() + m->humans.size(); }
size_t WorldScene::GetHumanCount() const { return m->humans.size(); }
bool WorldScene::HasLooks() const { return m->looksLoaded; }
size_t WorldScene::GetEffectCount() const { return m->effects.m_Active.size(); }

// Returns 0 when the picture was written, 2 for bad arguments and 1 for failures after that.
int RunShot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto usage = [&] {
        err << "usage: zr-world shot --root DIR --map NAME --view X,Y [--monsters N] [--humans N] [--effects K] "
               "[--frames F] --png OUT.png\n";
        return 2;
    };
    std::string root, mapName, png;
    // A view of -1 means none was given; ParseCell cannot produce it. Without further options the
    // shot has 20 effects, no actors and a single frame.
    int32_t viewX = -1, viewY = -1, monsters = 0, humans = 0, effects = 20, frames = 1;
    // Starts at 1 because args[0] is the name of the subcommand.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option takes a value, so a last word on its own leads to the usage text.
        if (i + 1 >= args.size()) return usage();
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--root") {
            root = v;
        } else if (a == "--map") {
            mapName = v;
        } else if (a == "--png") {
            png = v;
        } else if (a == "--view") {
            ok = ParseCell(v, viewX, viewY);
        } else if (a == "--monsters") {
            ok = ParseInt(v, 0, 5000, monsters);
        } else if (a == "--humans") {
            ok = ParseInt(v, 0, 5000, humans);
        } else if (a == "--effects") {
            ok = ParseInt(v, 0, 512, effects);
        } else if (a == "--frames") {
            ok = ParseInt(v, 1, 100000, frames);
        } else {
            ok = false;
        }
        if (!ok) {
            err << "zr-world: bad option " << a << " " << v << "\n";
            return 2;
        }
    }
    // Testing viewX is enough: a successful "--view" sets both numbers, and a failed one has
    // already returned.
    if (root.empty() || mapName.empty() || png.empty() || viewX < 0) return usage();
    // Stays 1 until the picture is on disk.
    int code = 1;
    {
        // The GL context is declared before the scene and so outlives it: the scene's pictures and
        // nodes are released while the context still exists.
        zrtest::OffscreenGL gl(1024, 768);
        if (!gl.ready()) {
            err << "zr-world: no GL context (try SDL_VIDEODRIVER=offscreen)\n";
            return 1;
        }
        WorldScene scene;
        std::string error;
        if (!scene.Open(root, mapName, error)) {
            err << "zr-world: " << error << "\n";
            return 1;
        }
        if (!scene.SetView(viewX, viewY)) {
            err << "zr-world: the view " << viewX << "," << viewY << " is outside the map\n";
            return 1;
        }
        // Checked ahead of time, because SpawnHumans would place nobody and the shot would come
        // out without players and without a message.
        if (humans > 0 && !scene.HasLooks()) {
            err << "zr-world: no player looks: Config/Equip.xml is missing or unreadable under " << root << "\n";
            return 1;
        }
        // A made-up clock: frame f is drawn at 1000 + 40f, so frame 1 is at 1040. Actions and
        // effects follow it instead of real time, however long the rendering takes.
        uint32_t now = 1000;
        // Monsters come before the effects, since StartMore needs at least two of them for its
        // flights.
        scene.SpawnMonsters(monsters, now);
        scene.SpawnHumans(humans, now);
        scene.StartEffects(effects, now);
        zrtest::PixelImage image;
        unsigned int quads = 0;
        cocos2d::Node* root2 = cocos2d::Node::create();
        // The node is held for the whole loop, as create alone gives no lasting ownership.
        root2->retain();
        root2->addChild(scene.GetLayer());
        for (int32_t f = 1; f <= frames; ++f) {
            now += 40;
            scene.Step(now);
            // Each frame is rendered, but image and quads are overwritten, so the file and the
            // printed numbers describe the last frame.
            image = gl.renderNode(root2);
            quads = gl.renderer()->getQuadCount();
        }
        // Detaches the layer from the node. The scene's own reference keeps it alive until the end
        // of this block, where the Impl destructor lets it go.
        root2->removeAllChildren();
        root2->release();
        out << "frame " << frames << ": " << quads << " quads, " << scene.GetActorCount() << " actors, "
            << scene.GetEffectCount() << " effects\n";
        if (!WritePng(image, png)) {
            err << "zr-world: cannot write " << png << "\n";
        } else {
            code = 0;
        }
    }
    // Comes after the block, when the scene and the GL context have been destroyed and nothing
    // here uses the director any more.
    cocos2d::Director::destroyInstance();
    return code;
}

}  // namespace worldshot
