// Writer of UI package files (and the component data inside them), for test
// fixtures, fuzz seeds and the demo package. Laid out field by field from the
// package format tables; big-endian throughout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fuipack {

// Big-endian byte sink.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(int x);
    Bytes& u16(int x);
    Bytes& i32(int32_t x);
    Bytes& f32(float f);
    Bytes& utf8(const std::string& s);
    Bytes& raw(const std::vector<uint8_t>& b);
    // A 32-bit length, then the bytes (what sub-readers are made from).
    Bytes& sub(const std::vector<uint8_t>& b);
    int size() const { return static_cast<int>(v.size()); }
};

// A block table (count, offset width, one offset per block) followed by the
// blocks; an empty block is written as absent (offset 0).
std::vector<uint8_t> blocks(const std::vector<Bytes>& parts, bool wideOffsets = false);

// The package's string list; `ref` gives a string's index, adding it once.
// The empty string is written as the reserved "empty" index.
class Strings {
public:
    static constexpr int EMPTY = 65533;
    static constexpr int NONE = 65534;
    int ref(const std::string& s);
    const std::vector<std::string>& list() const { return _list; }

private:
    std::vector<std::string> _list;
    std::map<std::string, int> _index;
};

struct Relation {
    int target = -1;                        // child index, -1 the parent
    std::vector<std::pair<int, bool>> rules;  // kind, percent
};

struct Child {
    int kind = 9;  // object kind of the entry
    std::string src;  // source item id (empty: none)
    std::string pkg;  // package id of the source (empty: this package)
    std::string id, name;
    int x = 0, y = 0;
    bool hasSize = false;
    int width = 0, height = 0;
    bool visible = true;
    int group = -1;
    std::vector<Relation> relations;
    // Group kinds: the group's own block (layout, gaps ...), written as block 5.
    Bytes extra;
};

struct Controller {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pages;  // id, name
};

struct Component {
    int width = 0, height = 0;
    int overflow = 0;
    std::vector<Controller> controllers;
    std::vector<Child> children;
    std::vector<Relation> relations;  // the component's own, against its children
    bool opaque = true;
    int maskIndex = -1;
    std::string hitTestId;
    int hitX = 0, hitY = 0;
};

// The sub-buffer bytes of a component item.
std::vector<uint8_t> writeComponent(Strings& strings, const Component& c);

// A bitmap font's glyph: its image item (fonts cut from several images) or
// its rectangle inside the font's own sprite (single-texture fonts).
struct Glyph {
    int code = 0;
    std::string image;
    int x = 0, y = 0;
    int offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    int advance = 0;
};

struct Font {
    bool singleTexture = false;
    bool tintable = false;
    bool resizable = false;
    int size = 0;
    int defaultAdvance = 0;
    int lineHeight = 0;
    std::vector<Glyph> glyphs;
};

// The sub-buffer bytes of a font item.
std::vector<uint8_t> writeFont(Strings& strings, const Font& f);

struct Item {
    int type = 0;
    std::string id, name, file;
    int width = 0, height = 0;
    // images
    int scaleOption = 0;  // 1 nine-grid, 2 tiled
    int grid[4] = {0, 0, 0, 0};
    int tileGridIndex = 0;
    // components
    int objectKind = 0;
    // movie clips, fonts and components: the sub-buffer
    std::vector<uint8_t> data;
    // skeletons
    float anchorX = 0, anchorY = 0;
    // version 2 tail
    std::string branch;
    std::vector<std::string> branchIds;  // per package branch, or one extra id
    std::vector<std::string> highResIds;
};

struct Sprite {
    std::string id, atlas;
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    bool trimmed = false;  // version 2
    int offsetX = 0, offsetY = 0, sourceW = 0, sourceH = 0;
};

struct HitMask {
    std::string itemId;
    int rowWidth = 0;
    int divisor = 1;
    std::vector<uint8_t> bits;
};

struct Package {
    int version = 2;
    std::string id, name;
    std::vector<std::pair<std::string, std::string>> dependencies;  // id, name
    std::vector<std::string> branches;                                // version 2
    std::vector<Item> items;
    std::vector<Sprite> sprites;
    std::vector<HitMask> hitMasks;  // segment 3 is left out when empty
    Strings strings;                // component data adds to it before writing
};

std::vector<uint8_t> writePackage(Package& p);

// Writes DIR/Demo.fui and DIR/Demo_atlas0.png: an atlas, two images, a group
// and the component "Main" with a controller, relations and a hit mask.
// False with `error` set when a file cannot be written.
bool writeDemo(const std::string& dir, std::string* error);

}  // namespace fuipack
