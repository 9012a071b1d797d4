#pragma once
// A map view put together from a resource root the way the game scene does:
// the map service on the root's map, the resource service on its image
// libraries, the actor looks, actions and spell effects from its Config/
// files, a map layer around a viewer standing at a cell, monsters and looping
// effects placed around it. Used by `zr-world shot` and by the map-view
// benchmark; WriteDemoWorld writes a root it can show.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class ZRMapLayer;

namespace worldshot {

// The back-tile colour of the map "demo2" (RGB); "demo"'s tiles are two
// greens, the library "tiles" 1 and 2.
inline constexpr uint8_t kDemo2Tile[3] = {150, 110, 170};
inline constexpr uint8_t kDemoTiles[2][3] = {{60, 110, 50}, {70, 120, 60}};

// The mini-map numbers the demo peer gives for the maps "demo" and "demo2":
// number N is picture N - 1 of the library "mmap", drawn from the map's tiles.
inline constexpr int kDemoMiniMapNumber = 1;
inline constexpr int kDemo2MiniMapNumber = 2;

// The door of the map "demo": two cells of door index 1 two rows above the
// log-on cell (32, 24), drawn from the library "objects" in kDemoDoorClosed
// while shut and in kDemoDoorOpen once open (RGB).
inline constexpr int32_t kDemoDoorCells[2][2] = {{32, 21}, {33, 21}};
inline constexpr uint8_t kDemoDoorClosed[3] = {30, 190, 190};
inline constexpr uint8_t kDemoDoorOpen[3] = {100, 50, 230};

// The colours of the skill icons 1, 2 and 3 of the library "magicon" (RGB).
inline constexpr uint8_t kDemoSkillIcons[3][3] = {{220, 60, 200}, {60, 200, 220}, {240, 140, 40}};

// The item icons of the library "items": the demo item table's icons
// kDemoItemIconFirst .. kDemoItemIconLast, 32 x 32 squares, each in its own colour.
inline constexpr int kDemoItemIconFirst = 1001;
inline constexpr int kDemoItemIconLast = 1012;
inline constexpr int kDemoItemIconSize = 32;
struct DemoRgb {
    uint8_t r, g, b;
};
inline constexpr DemoRgb DemoItemIconColour(int icon) {
    const int k = icon - (kDemoItemIconFirst - 1);
    return {static_cast<uint8_t>(40 + k * 17), static_cast<uint8_t>(200 - k * 11), 90};
}

// Writes Maps/demo.map (64 x 48 cells, with the door above),
// Maps/demo2.map (40 x 30 cells,
// plain tiles of the library tiles2 in kDemo2Tile), the libraries tiles, smtiles,
// objects, mon1, fx and the player looks demo_dress, demo_wings, demo_hair,
// demo_helmet, demo_weapon and demo_weaponfx (solid-colour frames), the item
// icons "items", the skill icons "magicon" and both maps' mini-map pictures "mmap" under
// Pak/data/, and Config/Actions.xml, Config/Avatar.xml, Config/Effects.xml and
// Config/Equip.xml.
bool WriteDemoWorld(const std::string& root, std::string& error);

class WorldScene {
public:
    WorldScene();
    ~WorldScene();
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    // Loads the root's configuration and map; false with the reason.
    bool Open(const std::string& root, const std::string& mapName, std::string& error);
    // The viewer (the local player) stands at (x, y); false outside the map.
    bool SetView(int32_t x, int32_t y);
    // Monsters of the first look on cells around the view (distinct cells,
    // the view's own excepted, in a fixed order); returns how many stand.
    int32_t SpawnMonsters(int32_t count, uint32_t now);
    // Players on the next free cells, standing, in every direction and both
    // sexes, wearing the root's looks (dress with wings, hair or helmet,
    // weapon with its glow); none without Config/Equip.xml.
    int32_t SpawnHumans(int32_t count, uint32_t now);
    // Looping effects: every other one flies between two monsters, the
    // others play on a cell; returns how many started.
    int32_t StartEffects(int32_t count, uint32_t now);
    // One frame: actors, effects, then the layer's animation, view and camera.
    void Step(uint32_t now);

    ZRMapLayer* GetLayer() const;
    size_t GetActorCount() const;  // monsters and players
    size_t GetHumanCount() const;
    // Config/Equip.xml loaded: players can be dressed.
    bool HasLooks() const;
    size_t GetEffectCount() const;

private:
    int32_t StartMore(int32_t count, uint32_t now);
    std::vector<std::pair<int32_t, int32_t>> FreeCells(int32_t count);
    struct Impl;
    std::unique_ptr<Impl> m;
};

// zr-world shot --root DIR --map NAME --view X,Y [--monsters N] [--humans N]
//               [--effects K] [--frames F] --png OUT.png
int RunShot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace worldshot
