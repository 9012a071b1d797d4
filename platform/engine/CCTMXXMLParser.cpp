/*
 * Turns TMX map text into the layers, tilesets, object groups and properties that a TMXMapInfo
 * holds. The file and string entry points both end in parseDocument, which drops the earlier
 * content, reads the map's own attributes and then walks its child elements in document order.
 * Sizes and counts are checked before the arrays they govern are allocated, and a refused element
 * makes the whole load fail with the lists emptied. The info owns one reference to each layer,
 * tileset and group, taken at creation or in the setters and given back in clearAll. Tile ids keep
 * their flip flags in the top bits, so getRectForGID masks them off before computing a position.
 */
#include "engine/CCTMXXMLParser.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrameCache.h"

namespace cocos2d {

namespace {

// A missing attribute and one that is not a number both give the fallback, so callers cannot tell
// the two apart.
int TmxInt(const tinyxml2::XMLElement* e, const char* name, int fallback = 0) {
    int v = fallback;
    return e->QueryIntAttribute(name, &v) == tinyxml2::XML_SUCCESS ? v : fallback;
}

// Text that parses to infinity or NaN also gives the fallback, since a NaN would pass through
// std::clamp and reach lround in the opacity conversion.
float TmxFloat(const tinyxml2::XMLElement* e, const char* name, float fallback = 0.0f) {
    float v = fallback;
    if (e->QueryFloatAttribute(name, &v) != tinyxml2::XML_SUCCESS || !std::isfinite(v)) return fallback;
    return v;
}

// A missing attribute reads the same as an empty one. Code that must tell them apart, such as the
// object loop, tests Attribute() itself.
std::string TmxText(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v != nullptr ? v : std::string();
}

// <properties><property name value [type]/>...</properties> under `e`.
ValueMap TmxProperties(const tinyxml2::XMLElement* e) {
    // Every value is stored as a string, and the type attribute is not consulted. When a name
    // occurs twice, the later property replaces the earlier one.
    ValueMap out;
    const tinyxml2::XMLElement* props = e->FirstChildElement("properties");
    if (props == nullptr) return out;
    for (const auto* p = props->FirstChildElement("property"); p != nullptr; p = p->NextSiblingElement("property")) {
        const char* value = p->Attribute("value");
        // Multi-line values are written as element text instead of a value attribute. GetText
        // gives null for an empty element, which becomes an empty string below.
        if (value == nullptr) value = p->GetText();
        out[TmxText(p, "name")] = Value(std::string(value != nullptr ? value : ""));
    }
    return out;
}

// Layer data into w * h global ids; false (with the reason logged) for
// anything that does not give exactly that many.
bool TmxLayerData(const tinyxml2::XMLElement* data, size_t count, std::vector<uint32_t>& tiles) {
    const std::string encoding = TmxText(data, "encoding");
    const std::string compression = TmxText(data, "compression");
    // GetText is null when the first child is an element, as with <tile> cells, so the null must
    // be replaced before building the string.
    const char* raw = data->GetText();
    std::string text = raw != nullptr ? raw : "";
    if (encoding == "csv") {
        tiles.clear();
        tiles.reserve(count);
        const char* p = text.c_str();
        // Any run of commas and whitespace counts as one separator, so line breaks between rows
        // and a trailing comma add no ids.
        while (*p != '\0') {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
            if (*p == '\0') break;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(p, &end, 10);
            // With no digits, as for "x", strtoull leaves end at p. Ids may use all 32 bits
            // because of the flip flags, but not more: "-1" wraps to the largest 64-bit value and
            // is refused, as is a number too long for 64 bits. The count test comes before the
            // push, so the vector does not outgrow its reserve.
            if (end == p || v > 0xFFFFFFFFull || tiles.size() >= count) {
                log("TMX: bad or too many CSV tile ids");
                return false;
            }
            tiles.push_back(static_cast<uint32_t>(v));
            // end lies past p here, so each round consumes text and the loop ends.
            p = end;
        }
        if (tiles.size() != count) {
            log("TMX: CSV layer has %zu tile ids, %zu expected", tiles.size(), count);
            return false;
        }
        return true;
    }
    // Any encoding other than csv and base64, including none, is read as tile elements; the count
    // test is what refuses data that has no such elements.
    if (encoding != "base64") {
        // One <tile gid="..."/> element per cell.
        tiles.clear();
        tiles.reserve(count);
        for (const auto* t = data->FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile")) {
            if (tiles.size() >= count) {
                log("TMX: too many tile elements");
                return false;
            }
            // A tile element without a readable gid leaves v at 0, an empty cell, and still counts
            // as one cell.
            unsigned v = 0;
            t->QueryUnsignedAttribute("gid", &v);
            tiles.push_back(v);
        }
        if (tiles.size() != count) {
            log("TMX: layer has %zu tile elements, %zu expected", tiles.size(), count);
            return false;
        }
        return true;
    }
    // Map files indent and wrap the encoded text, so whitespace is removed throughout, not just at
    // the ends.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
               text.end());
    std::string bytes;
    if (!DecodeBase64Text(text, bytes)) {
        log("TMX: layer data is not base64");
        return false;
    }
    // Each id takes four bytes: a 2 x 2 layer must give exactly 16.
    const size_t want = count * 4;
    std::string plain;
    if (compression.empty()) {
        plain = std::move(bytes);
    } else if (compression == "zlib" || compression == "gzip") {
        // Inflated into exactly w * h * 4 bytes: more is an error, not a bigger buffer.
        plain.assign(want, '\0');
        z_stream z{};
        // 15 is the largest window, and adding 32 makes zlib detect a zlib or gzip header by
        // itself, so the two compression names share this path.
        if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
        z.next_in = reinterpret_cast<Bytef*>(bytes.data());
        z.avail_in = static_cast<uInt>(bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(plain.data());
        z.avail_out = static_cast<uInt>(want);
        // One call with Z_FINISH must do all the work. A truncated stream, or one with more than
        // want bytes, does not return Z_STREAM_END; a stream that ends early does, and is caught
        // by the produced count.
        const int rc = inflate(&z, Z_FINISH);
        const size_t produced = want - z.avail_out;
        // Ended before the result is judged, so that the failing return below releases zlib's
        // state too.
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != want) {
            log("TMX: compressed layer data does not inflate to %zu bytes", want);
            return false;
        }
    } else {
        log("TMX: unknown compression '%s'", compression.c_str());
        return false;
    }
    // This is the length check for uncompressed data; inflated data already has the right size.
    if (plain.size() != want) {
        log("TMX: layer data has %zu bytes, %zu expected", plain.size(), want);
        return false;
    }
    tiles.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(plain.data() + i * 4);
        // The ids are little-endian in the file and are assembled byte by byte, so the host's byte
        // order does not matter. Bytes 01 00 00 80 give 0x80000001, id 1 with the top bit set.
        // Reading through unsigned char keeps bytes above 0x7F from being sign-extended.
        tiles[i] = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
    }
    return true;
}

}  // namespace

// ---- TMXTilesetInfo ----

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    // Finds the tile's place in the tileset image, counted from the top left. With 16 x 16 tiles,
    // spacing 1, margin 1 and an image 52 wide, step is 17 and perRow is (52 - 2 + 1) / 17 = 3;
    // the tile at index 4 is in column 1 of row 1, at (18, 18). A gid below this tileset's range
    // gives a rect with the tile size and the default origin. The row is not compared with the
    // image height, so a caller that needs that bound must check it.
    Rect rect;
    rect.size = _tileSize;
    // A flipped tile carries flags in its top bits, which would otherwise turn into a huge index.
    gid &= kTMXFlippedMask;
    if (gid < _firstGid || _tileSize.width <= 0 || _tileSize.height <= 0) return rect;
    gid -= _firstGid;
    const float step = _tileSize.width + static_cast<float>(_spacing);
    // The last column has no gap after it, so one spacing is added back before dividing by the
    // step.
    const int perRow = step > 0 ? static_cast<int>((_imageSize.width - static_cast<float>(_margin) * 2 + _spacing) / step) : 0;
    if (perRow <= 0) return rect;
    rect.origin.x = static_cast<float>(gid % static_cast<uint32_t>(perRow)) * step + static_cast<float>(_margin);
    rect.origin.y = static_cast<float>(gid / static_cast<uint32_t>(perRow)) * (_tileSize.height + static_cast<float>(_spacing)) +
                    static_cast<float>(_margin);
    return rect;
}

// ---- TMXObjectGroup ----

Value TMXObjectGroup::getProperty(const std::string& propertyName) const {
    // An absent name gives a default-constructed Value, not an error.
    const auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

// Searches in file order and returns a copy of the first match, so changing the result does not
// change the group. An empty map means no object has that name.
ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& v : _objects) {
        if (v.getType() != Value::Type::MAP) continue;
        const ValueMap& m = v.asValueMap();
        const auto it = m.find("name");
        if (it != m.end() && it->second.asString() == objectName) return m;
    }
    return ValueMap();
}

// ---- TMXMapInfo ----

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    // The result is autoreleased, so a caller that keeps it must retain it. On failure it has not
    // entered the pool yet and is deleted directly.
    auto* info = new TMXMapInfo();
    if (!info->initWithTMXFile(tmxFile)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* info = new TMXMapInfo();
    if (!info->initWithXML(tmxString, resourcePath)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo::~TMXMapInfo() { clearAll(); }

// Gives back the one reference held on each entry and empties the lists, so a second call does
// nothing. Map size, tile size and orientation are left as they were.
void TMXMapInfo::clearAll() {
    for (auto* l : _layers) l->release();
    for (auto* t : _tilesets) t->release();
    for (auto* g : _objectGroups) g->release();
    _layers.clear();
    _tilesets.clear();
    _objectGroups.clear();
    _properties.clear();
    _tileProperties.clear();
}

// The new items are retained before the old ones are released, so an object present in both lists
// does not drop to zero references in between. Null entries are left out.
template <typename T>
static void TmxReplaceList(std::vector<T*>& list, const std::vector<T*>& items) {
    for (T* i : items)
        if (i != nullptr) i->retain();
    for (T* i : list) i->release();
    list.clear();
    for (T* i : items)
        if (i != nullptr) list.push_back(i);
}

void TMXMapInfo::setLayers(const std::vector<TMXLayerInfo*>& layers) { TmxReplaceList(_layers, layers); }
void TMXMapInfo::setTilesets(const std::vector<TMXTilesetInfo*>& tilesets) { TmxReplaceList(_tilesets, tilesets); }
void TMXMapInfo::setObjectGroups(const std::vector<TMXObjectGroup*>& groups) { TmxReplaceList(_objectGroups, groups); }

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    // An unresolved name is kept as given, so that parseXMLFile logs the name the caller used.
    _TMXFileName = full.empty() ? tmxFile : full;
    _resources.clear();
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    _resources = resourcePath;
    // Resource names are appended by plain concatenation, so the folder needs its slash: "maps"
    // becomes "maps/". An empty path stays empty and leaves the names without a prefix.
    if (!_resources.empty() && _resources.back() != '/') _resources += '/';
    return parseXMLString(tmxString);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPathForFilename(xmlFilename);
    // The size is tested before the file is read, so an oversized one is not loaded into memory.
    if (full.empty() || fu->getFileSize(full) > static_cast<int64_t>(kMaxFileBytes)) {
        log("TMX: cannot read '%s'", xmlFilename.c_str());
        return false;
    }
    return parseDocument(fu->getStringFromFile(full), ResourceFolderOf(full));
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString) {
    if (xmlString.size() > kMaxFileBytes) {
        log("TMX: map text too large");
        return false;
    }
    return parseDocument(xmlString, _resources);
}

bool TMXMapInfo::parseDocument(const std::string& xml, const std::string& folder) {
    // The old content goes before the text is parsed, so the early returns below also leave the
    // lists empty.
    clearAll();
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("TMX: not an XML map");
        return false;
    }
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    if (map == nullptr) {
        log("TMX: no <map> element");
        return false;
    }
    const std::string orientation = TmxText(map, "orientation");
    // A missing or unknown orientation counts as orthogonal.
    _orientation = orientation == "isometric"   ? TMXOrientationIso
                   : orientation == "hexagonal" ? TMXOrientationHex
                   : orientation == "staggered" ? TMXOrientationStaggered
                                                : TMXOrientationOrtho;
    _staggerAxis = TmxText(map, "staggeraxis") == "x" ? 1 : 0;
    _staggerIndex = TmxText(map, "staggerindex") == "even" ? 1 : 0;
    _hexSideLength = TmxInt(map, "hexsidelength");
    const int mw = TmxInt(map, "width"), mh = TmxInt(map, "height");
    const int tw = TmxInt(map, "tilewidth"), th = TmxInt(map, "tileheight");
    // The product is taken in 64 bits, since 100000 x 100000 does not fit in an int. The signs are
    // tested separately because two negative sides would give a positive product.
    if (mw < 0 || mh < 0 || int64_t{mw} * mh > kMaxTiles || tw < 0 || th < 0 || tw > kMaxTileSide || th > kMaxTileSide) {
        log("TMX: map size %d x %d or tile size %d x %d out of bounds", mw, mh, tw, th);
        return false;
    }
    _mapSize = Size(static_cast<float>(mw), static_cast<float>(mh));
    _tileSize = Size(static_cast<float>(tw), static_cast<float>(th));
    _properties = TmxProperties(map);

    // A failing branch clears ok and breaks out; every failure inside the loop then meets the
    // single clean-up after it. Tags without a branch are skipped.
    bool ok = true;
    // Counts objects over all groups of the map, so splitting them into many groups does not raise
    // the limit.
    size_t objectsSeen = 0;
    for (const auto* e = map->FirstChildElement(); e != nullptr && ok; e = e->NextSiblingElement()) {
        const std::string tag = e->Name();
        if (tag == "tileset") {
            if (_tilesets.size() >= kMaxTilesets) {
                log("TMX: too many tilesets");
                ok = false;
                break;
            }
            // firstgid is read from the map's own element, because it depends on the map and an
            // external tileset file does not carry it.
            const auto firstGid = static_cast<uint32_t>(std::max(0, TmxInt(e, "firstgid", 1)));
            const tinyxml2::XMLElement* ts = e;
            // Declared at this level because ts may point into it for the rest of the branch.
            tinyxml2::XMLDocument external;
            std::string tsFolder = folder;
            const std::string source = TmxText(e, "source");
            if (!source.empty()) {
                // External tileset: a name under the map's folder only.
                if (!ResourceNameStaysInside(source)) {
                    log("TMX: tileset '%s' is outside the map's folder", source.c_str());
                    ok = false;
                    break;
                }
                _externalTilesetFilename = folder + source;
                FileUtils* fu = FileUtils::getInstance();
                const std::string path = fu->fullPathForFilename(_externalTilesetFilename);
                // A file that is missing or too large becomes empty text and takes the same
                // failure path as an unreadable one.
                const std::string text =
                    !path.empty() && fu->getFileSize(path) <= static_cast<int64_t>(kMaxFileBytes) ? fu->getStringFromFile(path) : "";
                // The assignment to ts happens only after a successful parse. From here on, name,
                // sizes, image and tiles come from the external file's root element.
                if (text.empty() || external.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
                    (ts = external.FirstChildElement("tileset")) == nullptr) {
                    log("TMX: cannot read the tileset '%s'", source.c_str());
                    ok = false;
                    break;
                }
                // Image names in an external tileset are relative to that tileset's file, not to
                // the map.
                tsFolder = ResourceFolderOf(_externalTilesetFilename);
            }
            auto* info = new TMXTilesetInfo();
            // Listed as soon as it is created, so that clearAll releases it if a later check
            // fails.
            _tilesets.push_back(info);
            info->_name = TmxText(ts, "name");
            info->_firstGid = firstGid;
            const int stw = TmxInt(ts, "tilewidth", tw), sth = TmxInt(ts, "tileheight", th);
            // Spacing and margin are clamped where sizes are refused: a spacing of -3 is read as
            // 0.
            info->_spacing = std::clamp(TmxInt(ts, "spacing"), 0, kMaxTileSide);
            info->_margin = std::clamp(TmxInt(ts, "margin"), 0, kMaxTileSide);
            // Zero is refused here although the map itself may have it, since getRectForGID needs
            // a positive tile size. A tileset without its own size has taken the map's.
            if (stw <= 0 || sth <= 0 || stw > kMaxTileSide || sth > kMaxTileSide) {
                log("TMX: tileset tile size out of bounds");
                ok = false;
                break;
            }
            info->_tileSize = Size(static_cast<float>(stw), static_cast<float>(sth));
            if (const auto* off = ts->FirstChildElement("tileoffset"))
                info->_tileOffset = Vec2(TmxFloat(off, "x"), TmxFloat(off, "y"));
            if (const auto* image = ts->FirstChildElement("image")) {
                const std::string name = TmxText(image, "source");
                if (!ResourceNameStaysInside(name)) {
                    log("TMX: tileset image '%s' is outside the map's folder", name.c_str());
                    ok = false;
                    break;
                }
                info->_sourceImage = tsFolder + name;
                // A missing width is stored as 0, and getRectForGID then finds no columns and
                // returns its default origin.
                info->_imageSize = Size(static_cast<float>(std::clamp(TmxInt(image, "width"), 0, 65536)),
                                        static_cast<float>(std::clamp(TmxInt(image, "height"), 0, 65536)));
            }
            for (const auto* t = ts->FirstChildElement("tile"); t != nullptr; t = t->NextSiblingElement("tile")) {
                const int id = TmxInt(t, "id", -1);
                // A tile without an id reads as -1 and is skipped. The sum is tested in 64 bits
                // because the map's keys are ints.
                if (id < 0 || int64_t{id} + firstGid > INT32_MAX) continue;
                ValueMap props = TmxProperties(t);
                // Keys are global ids: with firstgid 1, tile id 0 is stored under 1. Tiles without
                // properties get no entry.
                if (!props.empty()) _tileProperties[static_cast<int>(firstGid + static_cast<uint32_t>(id))] = Value(props);
            }
        } else if (tag == "layer") {
            if (_layers.size() >= kMaxLayers) {
                log("TMX: too many layers");
                ok = false;
                break;
            }
            const int lw = TmxInt(e, "width"), lh = TmxInt(e, "height");
            if (lw < 0 || lh < 0 || int64_t{lw} * lh > kMaxTiles) {
                log("TMX: layer size %d x %d out of bounds", lw, lh);
                ok = false;
                break;
            }
            auto* layer = new TMXLayerInfo();
            _layers.push_back(layer);
            layer->_name = TmxText(e, "name");
            layer->_layerSize = Size(static_cast<float>(lw), static_cast<float>(lh));
            layer->_visible = TmxInt(e, "visible", 1) != 0;
            // Clamping first keeps the result within one byte: 0.5 gives 127.5, rounded to 128,
            // and 3.0 gives 255.
            layer->_opacity = static_cast<unsigned char>(std::lround(std::clamp(TmxFloat(e, "opacity", 1.0f), 0.0f, 1.0f) * 255));
            layer->_offset = Vec2(TmxFloat(e, "offsetx"), TmxFloat(e, "offsety"));
            layer->_properties = TmxProperties(e);
            const tinyxml2::XMLElement* data = e->FirstChildElement("data");
            // The bound on the 64-bit product above keeps this size, and the allocation made from
            // it, limited.
            const size_t count = static_cast<size_t>(lw) * static_cast<size_t>(lh);
            if (data == nullptr) {
                // A layer without data still gets a full array of empty cells, so its length
                // matches the layer size as it does for decoded data.
                layer->_tiles.assign(count, 0);
            } else if (!TmxLayerData(data, count, layer->_tiles)) {
                ok = false;
                break;
            }
        } else if (tag == "objectgroup") {
            auto* group = new TMXObjectGroup();
            _objectGroups.push_back(group);
            group->setGroupName(TmxText(e, "name"));
            group->setPositionOffset(Vec2(TmxFloat(e, "offsetx"), TmxFloat(e, "offsety")));
            group->setProperties(TmxProperties(e));
            for (const auto* o = e->FirstChildElement("object"); o != nullptr; o = o->NextSiblingElement("object")) {
                if (++objectsSeen > kMaxObjects) {
                    log("TMX: too many objects");
                    ok = false;
                    // Leaves only the object loop; the outer loop stops because its condition
                    // tests ok.
                    break;
                }
                // Custom properties go in first, so the object's own attributes replace those of
                // the same name, such as a custom "x".
                ValueMap obj = TmxProperties(o);
                // Keys are added only for attributes that are present, so a reader can tell a
                // missing width from a width of 0.
                for (const char* key : {"name", "type"})
                    if (o->Attribute(key) != nullptr) obj[key] = Value(TmxText(o, key));
                for (const char* key : {"id", "gid"})
                    if (o->Attribute(key) != nullptr) obj[key] = Value(TmxInt(o, key));
                for (const char* key : {"x", "y", "width", "height", "rotation"})
                    if (o->Attribute(key) != nullptr) obj[key] = Value(TmxFloat(o, key));
                group->getObjects().push_back(Value(obj));
            }
        }
    }
    if (!ok) {
        // Releases whatever was read before the failure, so a refused map leaves no partial lists
        // or properties behind.
        clearAll();
        return false;
    }
    return true;
}

}  // namespace cocos2d
