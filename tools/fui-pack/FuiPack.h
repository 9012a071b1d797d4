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
// blocks; an empty block is written as absent (offset 0). Blocks reaching
// past 16-bit offsets get the wide table.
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

// One gear block of a child (slot 0..9) bound to the parent's controller
// at `controller`. Display gears (0, 8) write the page ids only; the others
// write a record per page (empty ids carry none) and an optional default.
struct Gear {
    int slot = 1;
    int controller = 0;
    std::vector<std::pair<std::string, Bytes>> pages;  // page id, value record
    bool hasDefault = false;
    Bytes defaultValue;
    bool tween = false;
    int ease = 5;
    float duration = 0.3f;
    float delay = 0;
    // Version 2: position ratios per page (same order as `pages`), display-2 condition.
    bool percent = false;
    std::vector<std::pair<float, float>> percentValues;
    bool hasPercentDefault = false;
    float percentDefaultX = 0, percentDefaultY = 0;
    int condition = 0;
};

// Value records of the gears, field by field.
Bytes gearXY(int x, int y);
Bytes gearSize(int width, int height, float scaleX, float scaleY);
Bytes gearLook(float alpha, float rotation, bool grayed, bool touchable);

struct PathPoint {
    int curve = 3;  // 0 spline, 1 quadratic, 2 cubic, 3 straight
    float x = 0, y = 0;
    float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
};

// One action of a transition. Tweened actions write `start` and `end` (and
// a path in version 2); the others write `value`.
struct TransitionItem {
    int type = 0;
    float time = 0;
    int target = -1;  // child index, -1 the owner
    std::string label;
    bool tween = false;
    float duration = 0;
    int ease = 5;
    int repeat = 0;
    bool yoyo = false;
    std::string endLabel;
    Bytes start, end, value;
    std::vector<PathPoint> path;
};

struct Transition {
    std::string name;
    int options = 0;
    bool autoPlay = false;
    int autoPlayTimes = 1;
    float autoPlayDelay = 0;
    std::vector<TransitionItem> items;
};

// The value record of an XY action (the ratio flag only in version 2).
Bytes transitionXY(float x, float y, bool version2, bool xGiven = true, bool yGiven = true, bool ratios = false);
// The transition block as components store it.
std::vector<uint8_t> writeTransition(Strings& strings, const Transition& t, int version);

struct Child {
    int kind = 9;  // object kind of the entry
    std::string src;  // source item id (empty: none)
    std::string pkg;  // package id of the source (empty: this package)
    std::string id, name;
    // The UI-block module the object belongs to (empty: none).
    std::string functionName;
    int x = 0, y = 0;
    bool hasSize = false;
    int width = 0, height = 0;
    bool visible = true;
    int group = -1;
    std::vector<Relation> relations;
    std::vector<Gear> gears;
    // Group kinds: the group's own block (layout, gaps ...), written as block 5.
    Bytes extra;
    // Component kinds: the late setup (page controller, controller pages,
    // property settings), written as block 4; empty: absent.
    Bytes componentSetup;
    // Block 6, read after the object is added (a text field's text ...).
    Bytes late;
    // Block 4: a text input's own settings.
    Bytes input;
    // Blocks 7, 8, ... of the entry (lists: scroll pane settings, items).
    std::vector<Bytes> moreBlocks;
};

// One action of a controller, run when its page changes from one of
// `fromPages` to one of `toPages` (empty: any page). Type 0 plays a
// transition of the controller's component, type 1 turns another controller
// (of the child `objectId`, empty: the same component) to `targetPage` ("~1"
// the same index, "~2" the page of the same name).
struct ControllerAction {
    int type = 1;
    std::vector<std::string> fromPages, toPages;
    std::string transition;
    int playTimes = 1;
    float delay = 0;
    bool stopOnExit = false;
    std::string objectId, controller, targetPage;
};

struct Controller {
    Controller() = default;
    Controller(std::string name_, std::vector<std::pair<std::string, std::string>> pages_)
        : name(std::move(name_)), pages(std::move(pages_)) {}
    std::string name;
    std::vector<std::pair<std::string, std::string>> pages;  // id, name
    std::vector<ControllerAction> actions;                   // none: no block 2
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
    std::vector<Transition> transitions;
    // Format version of the package the data goes into (gear and transition tails).
    int version = 2;
    bool hasPivot = false;
    float pivotX = 0, pivotY = 0;
    // Block 6 (the class's own data: buttons, bars, sliders ...) written right
    // behind block 5's content, and block 7 (scroll pane settings, read when
    // overflow is 2); empty ones are written as absent.
    Bytes extension;
    Bytes scroll;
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

// Adds the demo's text items (see FuiTexts.h).
void addDemoTexts(Package& p);
// Adds the demo's text input form (see FuiInputs.h).
void addDemoForm(Package& p);

// ----- movie clips and the class blocks (block 5) of child entries -----

struct ClipFrame {
    int x = 0, y = 0, width = 0, height = 0;  // inside the clip
    int addDelayMs = 0;
    std::string spriteId;  // empty: a blank frame
};
// The sub-buffer bytes of a movie-clip item.
std::vector<uint8_t> writeMovieClip(Strings& s, int intervalMs, bool swing, int repeatDelayMs,
                                    const std::vector<ClipFrame>& frames);

struct Rgba {
    int r = 255, g = 255, b = 255, a = 255;
};

// Four bytes r, g, b, a.
void rgba(Bytes& b, const Rgba& c);


struct ImageSetup {
    bool hasColor = false;
    Rgba color;
    int flip = 0;
    int fillMethod = 0, fillOrigin = 0;
    bool fillClockwise = false;
    float fillAmount = 0;
};
Bytes imageBlock(const ImageSetup& v);

struct MovieClipSetup {
    bool hasColor = false;
    Rgba color;
    int flip = 0;
    int frame = 0;
    bool playing = true;
};
Bytes movieClipBlock(const MovieClipSetup& v);

struct GraphSetup {
    int type = 1;  // 0 empty, 1 rectangle, 2 ellipse, 3 polygon, 4 regular polygon
    int lineSize = 1;
    Rgba lineColor{0, 0, 0, 255};
    Rgba fillColor;
    bool hasCorners = false;
    float corners[4] = {0, 0, 0, 0};
    std::vector<float> points;  // type 3: x, y pairs (top-down)
    int sides = 0;              // type 4
    float startAngle = 0;
    std::vector<float> distances;
};
Bytes graphBlock(const GraphSetup& v);

struct LoaderSetup {
    std::string url;
    int align = 0, verticalAlign = 0, fill = 0;
    bool shrinkOnly = false, autoSize = false, playing = true;
    int frame = 0;
    bool hasColor = false;
    Rgba color;
    int fillMethod = 0, fillOrigin = 0;
    bool fillClockwise = false;
    float fillAmount = 0;
};
Bytes loaderBlock(Strings& s, const LoaderSetup& v);

// Writes DIR/Demo.fui, DIR/Demo_atlas0.png and DIR/Demo_atlas1.png: two
// atlases, images, a group, the component "Main" with a controller,
// relations and a hit mask; the component "Anim": controller c1 moving "Box"
// by a tweening position gear, and the transition t0 with labelled actions;
// and the component "Images" with a plain, a nine-grid and a tiled image, a
// movie clip, graphs and a loader (the colours each shows are listed by
// demoImagesColours); and the component "Window", a window's content pane
// whose "frame" (the component "WindowFrame") holds "dragArea" and
// "contentArea", with a "button" above them.
// False with `error` set when a file cannot be written.
bool writeDemo(const std::string& dir, std::string* error);

// The package "Chains" (id "chains01") with the component "Chains": `count`
// transitions t0, t1 ..., each but the last playing the next one at its start,
// and `count` controllers c0, c1 ... of two pages, each but the last turning
// the next one to its own page index (hostile chains of toolkit work).
std::vector<uint8_t> writeChainsPackage(int count);

// Adds the demo's "Buttons" (push, check, radio and scale buttons, a label)
// and "Bars" (a progress bar at 50 %, a slider at 3 of 10, a reversed
// filling bar at 30 %) with their items.
void addDemoButtons(Package& p);

// Name and the colour at the centre of each child of the demo's "Images".
std::vector<std::pair<std::string, Rgba>> demoImagesColours();

}  // namespace fuipack
