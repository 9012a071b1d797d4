/*
 * Serialises a package description to the big-endian bytes of a .fui file, and builds two packages
 * with it: a demo, saved with its two atlas images, and one of chained transitions and
 * controllers. Small writers turn each structure into Bytes, and blocks() joins such pieces behind
 * an offset table; the results nest, from gear to child to component to package. Strings are
 * written as indexes into one shared Strings table, so everything in a package must be built with
 * that package's table. writePackage() therefore comes last: it writes out the table once the
 * other segments have added their strings.
 */
#include "FuiPack.h"

#include "DemoChat.h"

#include "DemoBuilders.h"
#include "DemoScroll.h"
#include "DemoLists.h"
#include "FuiRich.h"
#include "DemoMenus.h"
#include "DemoWorldMap.h"

#include <cstring>
#include <fstream>

#include "engine/CCTexture2D.h"

namespace fuipack {

// Keeps the low 8 bits only, which lets the wider writers pass shifted values without masking them
// first.
Bytes& Bytes::u8(int x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
}
// High byte first: 0x1234 gives 12 34. A negative value keeps its low 16 bits, so -1 gives FF FF,
// the form in which absent indexes are written below.
Bytes& Bytes::u16(int x) { return u8(x >> 8).u8(x); }
// Shifts an unsigned copy, so that negative numbers do not depend on how the compiler shifts a
// sign bit. 258 gives 00 00 01 02.
Bytes& Bytes::i32(int32_t x) {
    const auto u = static_cast<uint32_t>(x);
    return u8(static_cast<int>(u >> 24)).u8(static_cast<int>(u >> 16)).u8(static_cast<int>(u >> 8)).u8(static_cast<int>(u));
}
// Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and goes out as 3F
// 80 00 00.
Bytes& Bytes::f32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return i32(static_cast<int32_t>(bits));
}
// The 16-bit prefix counts bytes, not characters, so a string must stay within 65535 bytes of
// UTF-8 for a reader to find what follows it.
Bytes& Bytes::utf8(const std::string& s) {
    u16(static_cast<int>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
}
Bytes& Bytes::raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
}
// Length-prefixed bytes: the 32-bit size lets a reader skip or slice the data. Empty data still
// writes four zero bytes.
Bytes& Bytes::sub(const std::vector<uint8_t>& b) { return i32(static_cast<int32_t>(b.size())).raw(b); }

// Joins parts behind a header: one byte for the count, one for the offset width, then one offset
// per part, measured from the start of this result. Three parts of 3, 0 and 5 bytes with narrow
// offsets have an 8-byte header and the offsets 8, 0 and 11. Readers find a part by its position,
// so callers must keep the order and pass an empty part for a gap. The count byte limits a call to
// 255 parts.
std::vector<uint8_t> blocks(const std::vector<Bytes>& parts, bool wideOffsets) {
    Bytes out;
    const int count = static_cast<int>(parts.size());
    // Offsets past 16 bits need the wide table whatever the caller asked.
    int total = 2 + 2 * count;
    for (const Bytes& b : parts) total += b.size();
    // The total is the end of the last part with a narrow table, so if it fits 16 bits, so does
    // every offset.
    if (total > 0xFFFF) wideOffsets = true;
    out.u8(count).u8(wideOffsets ? 2 : 1);
    int offset = 2 + (wideOffsets ? 4 : 2) * count;
    for (const Bytes& b : parts) {
        // Zero marks an absent part. It cannot be mistaken for a real offset, because the header
        // occupies the first bytes.
        const int at = b.v.empty() ? 0 : offset;
        if (wideOffsets)
            out.i32(at);
        else
            out.u16(at);
        offset += b.size();
    }
    for (const Bytes& b : parts) out.raw(b.v);
    return out.v;
}

// Gives each distinct string the index of its first use: "a", "b", "a" returns 0, 1, 0. The list
// only grows here, so indexes already written into finished bytes stay valid. Empty strings return
// EMPTY and take no place in the list.
int Strings::ref(const std::string& s) {
    if (s.empty()) return EMPTY;
    auto it = _index.find(s);
    if (it != _index.end()) return it->second;
    const int index = static_cast<int>(_list.size());
    _list.push_back(s);
    _index[s] = index;
    return index;
}

namespace {

// Both counts are single bytes, so a list holds at most 255 relations of at most 255 rules. A
// target of -1, the parent, goes out as FF FF; the demo panel's relation becomes FF FF 02 00 00 07
// 00 after the leading count.
void writeRelations(Bytes& b, const std::vector<Relation>& relations) {
    b.u8(static_cast<int>(relations.size()));
    for (const Relation& r : relations) {
        b.u16(r.target).u8(static_cast<int>(r.rules.size()));
        for (const auto& rule : r.rules) b.u8(rule.first).u8(rule.second ? 1 : 0);
    }
}

// The slot decides the layout. Slots 0 and 8 list page ids alone; the others follow each id with a
// value the caller has already encoded, and may add a default. At version 2 the demo's move gear,
// without default or percentages, takes 37 bytes: 5 of header, 20 for two pages, 1 default flag,
// 10 for the tween and 1 percent flag.
std::vector<uint8_t> writeGear(Strings& s, const Gear& g, int version) {
    Bytes b;
    b.u8(g.slot).u16(g.controller).u16(static_cast<int>(g.pages.size()));
    const bool display = g.slot == 0 || g.slot == 8;
    for (const auto& page : g.pages) {
        b.u16(s.ref(page.first));
        // A page with an empty id is still counted and its id written, but no value follows; the
        // percent loop below skips it in the same way.
        if (!display && !page.first.empty()) b.raw(page.second.v);
    }
    if (!display) {
        b.u8(g.hasDefault ? 1 : 0);
        if (g.hasDefault) b.raw(g.defaultValue.v);
    }
    b.u8(g.tween ? 1 : 0);
    if (g.tween) b.u8(g.ease).f32(g.duration).f32(g.delay);
    if (version >= 2) {
        if (g.slot == 1) {
            b.u8(g.percent ? 1 : 0);
            if (g.percent) {
                for (size_t i = 0; i < g.pages.size(); ++i) {
                    b.u16(s.ref(g.pages[i].first));
                    if (g.pages[i].first.empty()) continue;
                    // The percent list may be shorter than the page list; pages past its end get
                    // zeros, so the bytes still match the page count.
                    const auto v = i < g.percentValues.size() ? g.percentValues[i] : std::make_pair(0.0f, 0.0f);
                    b.f32(v.first).f32(v.second);
                }
                b.u8(g.hasPercentDefault ? 1 : 0);
                if (g.hasPercentDefault) b.f32(g.percentDefaultX).f32(g.percentDefaultY);
            }
        } else if (g.slot == 8) {
            b.u8(g.condition);
        }
    }
    return b.v;
}

// Writes seven blocks in fixed places: base properties, tooltip and group, gears, relations,
// setup, extra and late. Empty ones keep their place in the offset table, so the numbering does
// not depend on what a child uses. Optional values in block 0 are a flag byte, followed by data
// only when the flag is 1.
std::vector<uint8_t> writeChild(Strings& s, const Child& c, int version) {
    Bytes b0;
    b0.u8(c.kind).u16(s.ref(c.src)).u16(s.ref(c.pkg));
    b0.u16(s.ref(c.id)).u16(s.ref(c.name)).i32(c.x).i32(c.y);
    b0.u8(c.hasSize ? 1 : 0);
    if (c.hasSize) b0.i32(c.width).i32(c.height);
    b0.u8(0).u8(0).u8(0).u8(0);                // no min/max, scale, skew, pivot
    b0.f32(1.0f).f32(0.0f);                    // alpha, rotation
    b0.u8(c.visible ? 1 : 0).u8(1).u8(0);      // visible, touchable, grayed
    b0.u8(0).u8(0);                            // blend mode, filter
    b0.u16(Strings::EMPTY).u16(c.functionName.empty() ? Strings::EMPTY : s.ref(c.functionName));  // data, function
    b0.u16(Strings::EMPTY);                                                                        // Lua
    Bytes b1;
    b1.u16(Strings::EMPTY).u16(c.group);       // tooltips, group
    Bytes b2;
    b2.u16(static_cast<int>(c.gears.size()));
    for (const Gear& g : c.gears) {
        const std::vector<uint8_t> gear = writeGear(s, g, version);
        // Each gear carries its own 16-bit size, so its bytes must not exceed 65535.
        b2.u16(static_cast<int>(gear.size())).raw(gear);
    }
    Bytes b3;
    writeRelations(b3, c.relations);
    // Block 4 holds a component's late setup or a text input's settings.
    std::vector<Bytes> parts{b0, b1, b2, b3, c.componentSetup.v.empty() ? c.input : c.componentSetup, c.extra, c.late};
    // Additional blocks are numbered from 7, after the seven fixed ones.
    parts.insert(parts.end(), c.moreBlocks.begin(), c.moreBlocks.end());
    return blocks(parts);
}

}  // namespace

// Produces the nested blocks of one component: size and display settings, controllers, children,
// relations, hit testing, transitions, then optionally extension and scroll data. Names go into s
// as a side effect, so s must be the table of the package that will hold the result. Controllers,
// children and transitions are each preceded by a 16-bit size, which limits one entry to 65535
// bytes.
std::vector<uint8_t> writeComponent(Strings& s, const Component& c) {
    Bytes b0;
    b0.i32(c.width).i32(c.height);
    b0.u8(0);  // no min/max
    b0.u8(c.hasPivot ? 1 : 0);
    if (c.hasPivot) b0.f32(c.pivotX).f32(c.pivotY).u8(0);
    b0.u8(0);  // no margin
    b0.u8(c.overflow);
    b0.u8(0);              // no clip soft edges
    Bytes b1;
    b1.u16(static_cast<int>(c.controllers.size()));
    for (const Controller& ctl : c.controllers) {
        Bytes cb0;
        cb0.u16(s.ref(ctl.name)).u8(0);
        Bytes cb1;
        cb1.u16(static_cast<int>(ctl.pages.size()));
        for (const auto& page : ctl.pages) cb1.u16(s.ref(page.first)).u16(s.ref(page.second));
        cb1.u8(0);  // home page: the first
        Bytes cb2;
        if (!ctl.actions.empty()) {
            cb2.u16(static_cast<int>(ctl.actions.size()));
            for (const ControllerAction& a : ctl.actions) {
                Bytes ab;
                ab.u8(a.type);
                // The pages being left come first, then the pages being entered, each list with
                // its own count.
                for (const auto* list : {&a.fromPages, &a.toPages}) {
                    ab.u16(static_cast<int>(list->size()));
                    for (const std::string& page : *list) ab.u16(s.ref(page));
                }
                // The type selects the tail: 0 starts a transition, any other value sets a
                // controller's page. A reader needs the type to know which fields follow.
                if (a.type == 0) {
                    ab.u16(s.ref(a.transition)).i32(a.playTimes).f32(a.delay).u8(a.stopOnExit ? 1 : 0);
                } else {
                    ab.u16(s.ref(a.objectId)).u16(s.ref(a.controller)).u16(s.ref(a.targetPage));
                }
                cb2.u16(ab.size()).raw(ab.v);
            }
        }
        // Without actions the controller has two blocks instead of an empty third.
        const std::vector<uint8_t> entry = ctl.actions.empty() ? blocks({cb0, cb1}) : blocks({cb0, cb1, cb2});
        b1.u16(static_cast<int>(entry.size())).raw(entry);
    }
    Bytes b2;
    b2.u16(static_cast<int>(c.children.size()));
    for (const Child& child : c.children) {
        const std::vector<uint8_t> entry = writeChild(s, child, c.version);
        b2.u16(static_cast<int>(entry.size())).raw(entry);
    }
    Bytes b3;
    writeRelations(b3, c.relations);
    Bytes b4;
    b4.u16(0).u8(c.opaque ? 1 : 0).u16(c.maskIndex);
    // An index of -1 means no mask and is written as FF FF; the extra byte exists only when there
    // is one.
    if (c.maskIndex != -1) b4.u8(0);
    b4.u16(s.ref(c.hitTestId)).i32(c.hitX).i32(c.hitY);
    Bytes b5;
    // An extension forces the transition count to be written even when it is zero, giving 00 00.
    // With neither, the block stays empty and gets offset 0.
    if (!c.transitions.empty() || !c.extension.v.empty()) {
        b5.u16(static_cast<int>(c.transitions.size()));
        for (const Transition& t : c.transitions) {
            const std::vector<uint8_t> entry = writeTransition(s, t, c.version);
            b5.u16(static_cast<int>(entry.size())).raw(entry);
        }
    }
    // Extension and scroll are added as a pair. With scroll data alone, the empty extension still
    // holds place 6, which keeps scroll at 7.
    if (c.extension.v.empty() && c.scroll.v.empty()) return blocks({b0, b1, b2, b3, b4, b5});
    return blocks({b0, b1, b2, b3, b4, b5, c.extension, c.scroll});
}

Bytes gearXY(int x, int y) { return Bytes().i32(x).i32(y); }

Bytes gearSize(int width, int height, float scaleX, float scaleY) {
    return Bytes().i32(width).i32(height).f32(scaleX).f32(scaleY);
}

Bytes gearLook(float alpha, float rotation, bool grayed, bool touchable) {
    return Bytes().f32(alpha).f32(rotation).u8(grayed ? 1 : 0).u8(touchable ? 1 : 0);
}

// Writes both coordinates even when a flag says one is not given, so the length is fixed: 10
// bytes, or 11 with the version 2 ratio flag. version2 must agree with the version later passed to
// writeTransition(), which copies these bytes unchanged.
Bytes transitionXY(float x, float y, bool version2, bool xGiven, bool yGiven, bool ratios) {
    Bytes b;
    b.u8(xGiven ? 1 : 0).u8(yGiven ? 1 : 0).f32(x).f32(y);
    if (version2) b.u8(ratios ? 1 : 0);
    return b;
}

// Each item becomes its own set of blocks. A tween has four: header, timing, start value and end
// value; a plain item has three. Block 2 thus holds the start value or the single value, depending
// on the tween flag in block 0.
std::vector<uint8_t> writeTransition(Strings& s, const Transition& t, int version) {
    Bytes b;
    b.u16(s.ref(t.name)).i32(t.options).u8(t.autoPlay ? 1 : 0).i32(t.autoPlayTimes).f32(t.autoPlayDelay);
    b.u16(static_cast<int>(t.items.size()));
    for (const TransitionItem& it : t.items) {
        Bytes b0;
        b0.u8(it.type).f32(it.time).u16(it.target & 0xFFFF).u16(s.ref(it.label)).u8(it.tween ? 1 : 0);
        std::vector<uint8_t> item;
        if (it.tween) {
            Bytes b1;
            b1.f32(it.duration).u8(it.ease).i32(it.repeat).u8(it.yoyo ? 1 : 0).u16(s.ref(it.endLabel));
            // A copy, because version 2 appends the path to the end value. The point count is
            // written even for an empty path.
            Bytes b3 = it.end;
            if (version >= 2) {
                b3.i32(static_cast<int32_t>(it.path.size()));
                for (const PathPoint& p : it.path) {
                    // The curve type sets a point's length: 9 bytes plain, 17 for type 1 with one
                    // control point, 25 for type 2 with two.
                    b3.u8(p.curve).f32(p.x).f32(p.y);
                    if (p.curve == 1) b3.f32(p.c1x).f32(p.c1y);
                    if (p.curve == 2) b3.f32(p.c1x).f32(p.c1y).f32(p.c2x).f32(p.c2y);
                }
            }
            item = blocks({b0, b1, it.start, b3});
        } else {
            // The empty middle part keeps the value at index 2, where a tween has its start.
            item = blocks({b0, Bytes(), it.value});
        }
        b.u16(static_cast<int>(item.size())).raw(item);
    }
    return b.v;
}

// Takes the package by non-const reference because writing adds to its string table. Component,
// clip and font data must already be encoded with p.strings, since their indexes are copied as
// they stand. A second call on an unchanged package finds its strings present and gives the same
// bytes.
std::vector<uint8_t> writePackage(Package& p) {
    Strings& s = p.strings;
    const bool v2 = p.version >= 2;

    Bytes seg0;
    seg0.u16(static_cast<int>(p.dependencies.size()));
    for (const auto& dep : p.dependencies) seg0.u16(s.ref(dep.first)).u16(s.ref(dep.second));
    if (v2) {
        seg0.u16(static_cast<int>(p.branches.size()));
        for (const std::string& b : p.branches) seg0.u16(s.ref(b));
    }

    Bytes seg1;
    seg1.u16(static_cast<int>(p.items.size()));
    for (const Item& it : p.items) {
        Bytes r;
        r.u8(it.type).u16(s.ref(it.id)).u16(s.ref(it.name)).u16(0).u16(s.ref(it.file)).u8(0);
        r.i32(it.width).i32(it.height);
        switch (it.type) {
            case 0:
                r.u8(it.scaleOption);
                // Only scale option 1 carries the grid: four numbers and the tile index, 20 bytes
                // in all.
                if (it.scaleOption == 1) r.i32(it.grid[0]).i32(it.grid[1]).i32(it.grid[2]).i32(it.grid[3]).i32(it.tileGridIndex);
                r.u8(0);
                break;
            case 1:
                r.u8(0).sub(it.data);
                break;
            case 3:
                r.u8(it.objectKind).sub(it.data);
                break;
            case 5:
                r.sub(it.data);
                break;
            case 9:
            case 10:
                r.f32(it.anchorX).f32(it.anchorY);
                break;
            default:
                break;
        }
        if (v2) {
            r.u16(s.ref(it.branch)).u8(static_cast<int>(it.branchIds.size()));
            for (const std::string& id : it.branchIds) r.u16(s.ref(id));
            r.u8(static_cast<int>(it.highResIds.size()));
            for (const std::string& id : it.highResIds) r.u16(s.ref(id));
        }
        // Items use a 32-bit size because they can contain a whole component; sprite records are
        // short, 22 or 38 bytes at version 2, and use 16 bits.
        seg1.i32(r.size()).raw(r.v);
    }

    Bytes seg2;
    seg2.u16(static_cast<int>(p.sprites.size()));
    for (const Sprite& sp : p.sprites) {
        Bytes r;
        r.u16(s.ref(sp.id)).u16(s.ref(sp.atlas)).i32(sp.x).i32(sp.y).i32(sp.w).i32(sp.h).u8(sp.rotated ? 1 : 0);
        if (v2) {
            r.u8(sp.trimmed ? 1 : 0);
            if (sp.trimmed) r.i32(sp.offsetX).i32(sp.offsetY).i32(sp.sourceW).i32(sp.sourceH);
        }
        seg2.u16(r.size()).raw(r.v);
    }

    Bytes seg3;
    // With no masks the segment stays empty, so its table entry is 0 rather than pointing at a
    // zero count.
    if (!p.hitMasks.empty()) {
        seg3.u16(static_cast<int>(p.hitMasks.size()));
        for (const HitMask& m : p.hitMasks) {
            Bytes r;
            r.u16(s.ref(m.itemId)).i32(0).i32(m.rowWidth).u8(m.divisor).i32(static_cast<int32_t>(m.bits.size())).raw(m.bits);
            seg3.i32(r.size()).raw(r.v);
        }
    }

    // Last: every segment above has added its strings.
    Bytes seg4;
    seg4.i32(static_cast<int32_t>(s.list().size()));
    for (const std::string& str : s.list()) seg4.utf8(str);

    Bytes file;
    // The id and name are written in full, ahead of the string table. For the demo the header
    // takes 4 + 4 + 1 + 10 + 6 + 20 = 45 bytes.
    file.i32(0x46475549).i32(p.version).u8(0).utf8(p.id).utf8(p.name);
    for (int i = 0; i < 20; i++) file.u8(0);
    // Offsets count from the start of this table, not of the file. In the demo the table begins at
    // byte 45 and is 22 bytes long, so the first segment has offset 22 and lies at byte 67.
    file.raw(blocks({seg0, seg1, seg2, seg3, seg4}, true));
    return file.v;
}

// Block 0 holds the timing, block 1 the frames, each a 22-byte record with a 16-bit size before
// it. A frame names its picture by sprite id, which must match an entry in the package's sprites.
std::vector<uint8_t> writeMovieClip(Strings& s, int intervalMs, bool swing, int repeatDelayMs,
                                    const std::vector<ClipFrame>& frames) {
    Bytes b0;
    b0.i32(intervalMs).u8(swing ? 1 : 0).i32(repeatDelayMs);
    Bytes b1;
    b1.u16(static_cast<int>(frames.size()));
    for (const ClipFrame& f : frames) {
        Bytes r;
        r.i32(f.x).i32(f.y).i32(f.width).i32(f.height).i32(f.addDelayMs).u16(s.ref(f.spriteId));
        b1.u16(r.size()).raw(r.v);
    }
    return blocks({b0, b1});
}

// Block 0 holds the font-wide settings and block 1 the glyphs. Character codes are written as 16
// bits, and each glyph record is 33 bytes after its size prefix.
std::vector<uint8_t> writeFont(Strings& s, const Font& f) {
    Bytes b0;
    b0.u8(f.singleTexture ? 1 : 0).u8(f.tintable ? 1 : 0).u8(f.resizable ? 1 : 0).u8(0);
    b0.i32(f.size).i32(f.defaultAdvance).i32(f.lineHeight);
    Bytes b1;
    b1.i32(static_cast<int32_t>(f.glyphs.size()));
    for (const Glyph& g : f.glyphs) {
        Bytes r;
        r.u16(g.code).u16(s.ref(g.image));
        r.i32(g.x).i32(g.y).i32(g.offsetX).i32(g.offsetY).i32(g.width).i32(g.height).i32(g.advance);
        r.u8(0);
        b1.u16(r.size()).raw(r.v);
    }
    return blocks({b0, b1});
}

void rgba(Bytes& b, const Rgba& c) { b.u8(c.r).u8(c.g).u8(c.b).u8(c.a); }

// Optional parts are left out altogether: an untinted image with fill method 0 takes 3 bytes, one
// with a colour and a fill 13.
Bytes imageBlock(const ImageSetup& v) {
    Bytes b;
    b.u8(v.hasColor ? 1 : 0);
    if (v.hasColor) rgba(b, v.color);
    b.u8(v.flip).u8(v.fillMethod);
    if (v.fillMethod != 0) b.u8(v.fillOrigin).u8(v.fillClockwise ? 1 : 0).f32(v.fillAmount);
    return b;
}

Bytes movieClipBlock(const MovieClipSetup& v) {
    Bytes b;
    b.u8(v.hasColor ? 1 : 0);
    if (v.hasColor) rgba(b, v.color);
    b.u8(v.flip).i32(v.frame).u8(v.playing ? 1 : 0);
    return b;
}

// Type 0 ends after its own byte. The other types share line, colours and corners; types 3 and 4
// then add their own data.
Bytes graphBlock(const GraphSetup& v) {
    Bytes b;
    b.u8(v.type);
    if (v.type == 0) return b;
    b.i32(v.lineSize);
    rgba(b, v.lineColor);
    rgba(b, v.fillColor);
    b.u8(v.hasCorners ? 1 : 0);
    if (v.hasCorners)
        for (float c : v.corners) b.f32(c);
    if (v.type == 3) {
        // Counts floats, not points.
        b.u16(static_cast<int>(v.points.size()));
        for (float f : v.points) b.f32(f);
    } else if (v.type == 4) {
        b.u16(v.sides).f32(v.startAngle).u16(static_cast<int>(v.distances.size()));
        for (float f : v.distances) b.f32(f);
    }
    return b;
}

// Unlike the other drawing blocks this one needs the string table, for its URL; pass the table of
// the package the child will belong to.
Bytes loaderBlock(Strings& s, const LoaderSetup& v) {
    Bytes b;
    b.u16(s.ref(v.url)).u8(v.align).u8(v.verticalAlign).u8(v.fill);
    b.u8(v.shrinkOnly ? 1 : 0).u8(v.autoSize ? 1 : 0).u8(0).u8(v.playing ? 1 : 0).i32(v.frame);
    b.u8(v.hasColor ? 1 : 0);
    if (v.hasColor) rgba(b, v.color);
    b.u8(v.fillMethod);
    if (v.fillMethod != 0) b.u8(v.fillOrigin).u8(v.fillClockwise ? 1 : 0).f32(v.fillAmount);
    return b;
}

namespace {

// Atlas 1 (32 x 16): four 8 x 16 bands, green, yellow, cyan, magenta.
const Rgba kBands[4] = {{0, 255, 0, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};

// Derives the id from the name, so names must differ within a component for the ids to differ.
Child demoChild(int kind, const std::string& src, const std::string& name, int x, int y, int w, int h) {
    return sizedChild(kind, src, "i_" + name, name, x, y, w, h);
}

}  // namespace

// The colours by child name that the "Images" component shows, kept in step by hand with the
// sprites and fills set in writeDemo(). Bands are 8 pixels wide: the clip's first frame starts at
// x = 8, band 1; the loader's sprite at 24, band 3; the tiled image's centre is 20 pixels in, and
// 20 / 8 is band 2.
std::vector<std::pair<std::string, Rgba>> demoImagesColours() {
    return {{"plain", {255, 0, 0, 255}},       {"nine", {0, 0, 255, 255}},
            {"tiled", kBands[2]},              {"clip", kBands[1]},
            {"rect", {255, 128, 0, 255}},      {"ellipse", {255, 255, 255, 255}},
            {"loader", kBands[3]}};
}

// Builds the demo in memory, then writes Demo.fui and the two atlas images into dir, which must
// exist. It stops at the first failure and returns false, leaving files already written in place.
// error may be null; otherwise it receives the path that failed.
bool writeDemo(const std::string& dir, std::string* error) {
    Package p;
    p.version = 2;
    p.id = "demo0001";
    p.name = "Demo";

    Item atlas;
    atlas.type = 4;
    atlas.id = "atlas0";
    atlas.name = "";
    atlas.file = "atlas0.png";
    atlas.width = 32;
    atlas.height = 16;
    Item red;
    red.type = 0;
    red.id = "img1";
    red.name = "red";
    red.width = 16;
    red.height = 16;
    Item blue = red;
    blue.id = "img2";
    blue.name = "blue";
    blue.scaleOption = 1;
    // On the 16 x 16 picture this leaves a 4-pixel border on each side: 4 + 8 + 4.
    blue.grid[0] = blue.grid[1] = 4;
    blue.grid[2] = blue.grid[3] = 8;

    Component button;
    button.width = 80;
    button.height = 30;
    const Item buttonItem = componentItem(p.strings, "cmp1", "Panel", 0, button);

    Component main;
    main.width = 400;
    main.height = 300;
    // Pages are pairs of id and name. Gears refer to the id.
    main.controllers.push_back({"c1", {{"0", "up"}, {"1", "down"}}});
    Child group;
    group.kind = 5;
    group.id = "n0";
    group.name = "box";
    group.x = 10;
    group.y = 10;
    group.hasSize = true;
    group.width = 200;
    group.height = 100;
    group.extra.u8(0).i32(0).i32(0).u8(0).u8(0).u16(0xFFFF);
    Child panel;
    panel.kind = 9;
    panel.src = "cmp1";
    panel.id = "n1";
    panel.name = "panel";
    panel.x = 20;
    panel.y = 40;
    panel.group = 0;
    panel.relations.push_back({-1, {{0, false}, {7, false}}});  // left-left, top-top of the parent
    Child plain;
    plain.kind = 9;
    plain.id = "n2";
    plain.name = "area";
    plain.x = 300;
    plain.y = 200;
    plain.hasSize = true;
    plain.width = 50;
    plain.height = 40;
    plain.relations.push_back({1, {{2, false}}});  // left to the panel's right
    // The order matters: the panel's group 0 and the area's relation target 1 are indexes into
    // this list.
    main.children = {group, panel, plain};
    // Matches the itemId of the hit mask added further down; change both together.
    main.hitTestId = "img1";
    const Item mainItem = componentItem(p.strings, "cmp2", "Main", 0, main);

    // "Anim": page 1 of c1 moves Box (position gear, 0.4 s QuadOut); t0 moves,
    // fades and renames with a hook label at each action.
    Component anim;
    anim.width = 300;
    anim.height = 200;
    anim.controllers.push_back({"c1", {{"0", "home"}, {"1", "away"}}});
    Child box;
    box.kind = 9;
    box.id = "n0";
    box.name = "Box";
    box.x = 10;
    box.y = 20;
    box.hasSize = true;
    box.width = 40;
    box.height = 30;
    Gear move;
    move.slot = 1;
    // Page "0" repeats the box's own position, so the home page leaves it where it was placed.
    move.pages = {{"0", gearXY(10, 20)}, {"1", gearXY(130, 90)}};
    move.tween = true;
    move.ease = 5;
    move.duration = 0.4f;
    box.gears.push_back(move);
    anim.children = {box};
    Transition t0;
    t0.name = "t0";
    TransitionItem slide;
    slide.type = 0;
    slide.time = 0;
    slide.target = 0;
    slide.label = "slide";
    slide.tween = true;
    slide.duration = 0.5f;
    slide.start = transitionXY(10, 20, true);
    slide.end = transitionXY(60, 20, true);
    slide.endLabel = "slid";
    TransitionItem fade;
    fade.type = 4;
    fade.time = 0.6f;
    fade.target = 0;
    fade.label = "fade";
    fade.value.f32(0.5f);
    TransitionItem hide;
    hide.type = 8;
    hide.time = 0.8f;
    hide.target = 0;
    hide.label = "hide";
    hide.value.u8(0);
    // The slide ends at 0.5 s, before the fade at 0.6 s and the hide at 0.8 s, so the labels come
    // up in the order slide, slid, fade, hide.
    t0.items = {slide, fade, hide};
    anim.transitions.push_back(t0);
    const Item animItem = componentItem(p.strings, "cmp3", "Anim", 0, anim);

    // ----- "Images": every drawing class on the second atlas -----
    Item atlas1 = atlas;
    atlas1.id = "atlas1";
    atlas1.file = "atlas1.png";
    Item tile;
    tile.type = 0;
    tile.id = "img3";
    tile.name = "tile";
    tile.width = 8;
    tile.height = 16;
    tile.scaleOption = 2;
    Item clip;
    clip.type = 1;
    clip.id = "mc1";
    clip.name = "clip";
    clip.width = 8;
    clip.height = 16;
    // Yellow, then cyan after one 100 ms interval; then magenta.
    clip.data = writeMovieClip(p.strings, 100, false, 0,
                               {{0, 0, 8, 16, 0, "mc1_0"}, {0, 0, 8, 16, 0, "mc1_1"}, {0, 0, 8, 16, 0, "mc1_2"}});
    Item magenta;
    magenta.type = 0;
    magenta.id = "img4";
    magenta.name = "magenta";
    magenta.width = 8;
    magenta.height = 16;

    Component images;
    images.width = 256;
    images.height = 128;
    Child plainImage = demoChild(0, "img1", "plain", 8, 8, 32, 32);
    Child nineImage = demoChild(0, "img2", "nine", 48, 8, 64, 32);
    // The tile repeats its whole atlas: 40 wide, its centre is in the cyan band.
    Child tiledImage = demoChild(0, "img3", "tiled", 120, 8, 40, 16);
    Child clipChild = demoChild(1, "mc1", "clip", 168, 8, 8, 16);
    clipChild.extra = movieClipBlock(MovieClipSetup());
    Child rect = demoChild(3, "", "rect", 8, 56, 64, 40);
    GraphSetup rectSetup;
    rectSetup.lineSize = 2;
    rectSetup.lineColor = {0, 0, 0, 255};
    rectSetup.fillColor = {255, 128, 0, 255};
    rect.extra = graphBlock(rectSetup);
    Child ellipse = demoChild(3, "", "ellipse", 80, 56, 40, 40);
    GraphSetup ellipseSetup;
    ellipseSetup.type = 2;
    ellipseSetup.lineSize = 0;
    ellipseSetup.fillColor = {255, 255, 255, 255};
    ellipse.extra = graphBlock(ellipseSetup);
    Child loader = demoChild(4, "", "loader", 128, 56, 32, 32);
    LoaderSetup loaderSetup;
    // The package id followed directly by the item id, demo0001 and img4; it must change if either
    // does.
    loaderSetup.url = "ui://demo0001img4";
    loaderSetup.fill = 4;
    loader.extra = loaderBlock(p.strings, loaderSetup);
    images.children = {plainImage, nineImage, tiledImage, clipChild, rect, ellipse, loader};
    const Item imagesItem = componentItem(p.strings, "cmp4", "Images", 0, images);

    // ----- "Window": a window's content pane; its "frame" names the drag
    // area (the top 24 rows) and the content area, with a button above them.
    Component frame;
    frame.width = 200;
    frame.height = 150;
    Child dragArea = demoChild(3, "", "dragArea", 0, 0, 200, 24);
    GraphSetup barSetup;
    barSetup.lineSize = 0;
    barSetup.fillColor = {64, 64, 160, 255};
    dragArea.extra = graphBlock(barSetup);
    // Starts where the drag area ends and fills the rest of the frame: 24 + 126 = 150.
    Child contentArea = demoChild(3, "", "contentArea", 0, 24, 200, 126);
    GraphSetup paneSetup;
    paneSetup.lineSize = 0;
    paneSetup.fillColor = {96, 96, 96, 255};
    contentArea.extra = graphBlock(paneSetup);
    frame.children = {dragArea, contentArea};
    const Item frameItem = componentItem(p.strings, "cmp5", "WindowFrame", 0, frame);

    Component window;
    window.width = 200;
    window.height = 150;
    Child frameChild = demoChild(9, "cmp5", "frame", 0, 0, 200, 150);
    Child okButton = demoChild(3, "", "button", 80, 80, 60, 40);
    GraphSetup buttonSetup;
    buttonSetup.lineSize = 1;
    buttonSetup.fillColor = {0, 160, 0, 255};
    okButton.extra = graphBlock(buttonSetup);
    window.children = {frameChild, okButton};
    const Item windowItem = componentItem(p.strings, "cmp6", "Window", 0, window);

    // This assignment replaces the whole list, so the calls that extend the package have to come
    // after it.
    p.items = {atlas, red, blue, buttonItem, mainItem, animItem, atlas1, tile, clip, magenta, imagesItem,
               frameItem, windowItem};
    addScrollDemo(p);
    p.sprites.push_back({"img1", "atlas0", 0, 0, 16, 16});
    p.sprites.push_back({"img2", "atlas0", 16, 0, 16, 16});
    p.sprites.push_back({"img3", "atlas1", 0, 0, 8, 16});
    p.sprites.push_back({"mc1_0", "atlas1", 8, 0, 8, 16});
    p.sprites.push_back({"mc1_1", "atlas1", 16, 0, 8, 16});
    p.sprites.push_back({"mc1_2", "atlas1", 24, 0, 8, 16});
    // Covers the same pixels as mc1_2 under a second id, so the loader has a picture independent
    // of the clip.
    p.sprites.push_back({"img4", "atlas1", 24, 0, 8, 16});
    HitMask mask;
    mask.itemId = "img1";
    mask.rowWidth = 16;
    // 32 bytes are 256 bits, one for each pixel of the 16 x 16 image, all set.
    mask.bits.assign(32, 0xFF);
    p.hitMasks.push_back(mask);
    addDemoButtons(p);
    addDemoTexts(p);
    addDemoForm(p);
    addDemoLists(p);
    addDemoMenus(p);
    addDemoRich(p);
    addDemoWorldMap(p);
    addDemoChat(p);
    // Everything must have been added to p by now; later changes would not reach the file.
    const std::vector<uint8_t> bytes = writePackage(p);
    const std::string fui = dir + "/Demo.fui";
    std::ofstream out(fui, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so the check below catches a failed open, write
    // or flush alike.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + fui;
        return false;
    }

    // Left half red, right half blue.
    std::vector<unsigned char> pixels(32 * 16 * 4);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) {
            // Rows of RGBA from the top: x = 16, y = 1 is pixel 48, byte 192. Green is not written
            // because the vector starts out as zeros.
            unsigned char* px = &pixels[static_cast<size_t>((y * 32 + x) * 4)];
            px[0] = x < 16 ? 255 : 0;
            px[2] = x < 16 ? 0 : 255;
            px[3] = 255;
        }
    auto* image = new cocos2d::Image();
    bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 32, 16) &&
              image->saveToFile(dir + "/Demo_atlas0.png");
    // Gives up the reference that new created, ahead of the early return, so the image is freed on
    // success and failure.
    image->release();
    if (!ok) {
        if (error) *error = "cannot write " + dir + "/Demo_atlas0.png";
        return false;
    }
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) {
            unsigned char* px = &pixels[static_cast<size_t>((y * 32 + x) * 4)];
            // x runs from 0 to 31, so the index stays within 0 to 3. The buffer still holds the
            // first atlas, which is why green is written this time.
            const Rgba& c = kBands[x / 8];
            px[0] = static_cast<unsigned char>(c.r);
            px[1] = static_cast<unsigned char>(c.g);
            px[2] = static_cast<unsigned char>(c.b);
            px[3] = 255;
        }
    image = new cocos2d::Image();
    ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 32, 16) &&
         image->saveToFile(dir + "/Demo_atlas1.png");
    image->release();
    if (!ok && error) *error = "cannot write " + dir + "/Demo_atlas1.png";
    return ok;
}

}  // namespace fuipack

namespace fuipack {

// Builds one component with count transitions and count controllers, each setting off the next.
// With count 3, t0 plays t1 and t1 plays t2, while c0 turns c1 and c1 turns c2; t2 and c2 do
// nothing further, which ends the chain. Zero gives an empty component. The bytes are returned,
// not saved.
std::vector<uint8_t> writeChainsPackage(int count) {
    Package p;
    p.version = 2;
    p.id = "chains01";
    p.name = "Chains";
    Component chains;
    chains.width = 100;
    chains.height = 100;
    for (int i = 0; i < count; ++i) {
        // For the last link this is its own index, but the guards below keep it from being used,
        // so no link points at itself.
        const std::string next = std::to_string(i + 1 < count ? i + 1 : i);
        Transition t;
        t.name = "t" + std::to_string(i);
        if (i + 1 < count) {
            TransitionItem play;
            play.type = 10;  // plays a transition
            // The name is interned here, before the transition bearing it exists. When that name
            // is written later, ref() returns the same index, so forward references work. The
            // value is 6 bytes: the index and a 1.
            play.value.u16(p.strings.ref("t" + next)).i32(1);
            t.items.push_back(play);
        }
        chains.transitions.push_back(t);
        Controller c;
        c.name = "c" + std::to_string(i);
        c.pages = {{"0", "first"}, {"1", "second"}};
        if (i + 1 < count) {
            ControllerAction turn;
            turn.type = 1;
            // Kept as text, unlike the transition's name above; writeComponent() looks up its
            // index.
            turn.controller = "c" + next;
            turn.targetPage = "~1";
            c.actions.push_back(turn);
        }
        chains.controllers.push_back(c);
    }
    Item item;
    item.type = 3;
    item.id = "chain0";
    item.name = "Chains";
    item.objectKind = 9;
    // Must use p.strings and run before writePackage(), which writes that table out.
    item.data = writeComponent(p.strings, chains);
    p.items = {item};
    return writePackage(p);
}

}  // namespace fuipack
